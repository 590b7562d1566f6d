#pragma once
// vx::FromWindows1252, ReadWorkstationLines, WriteWorkstationLines: the code page older installations write.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// The workstation's small settings files (SetupRede.Ini, templogo.ini, ...) and the text older
// installations stored were written in the Windows ANSI code page, Windows-1252 on a Brazilian
// workstation.
namespace vx {

// Bytes 0x80..0x9F follow Windows-1252; the five it leaves undefined keep their C1 code point, so
// whatever an old program stored comes back unchanged.
QString FromWindows1252(const char *data, qsizetype size);
inline QString FromWindows1252(const QByteArray &bytes) { return FromWindows1252(bytes.constData(), bytes.size()); }
// A character Windows-1252 lacks becomes one '?'.
QByteArray ToWindows1252(QStringView text);
bool FitsWindows1252(QStringView text);

// A settings file's text: Windows-1252, unless the bytes are UTF-8 holding more than ASCII (a file
// saved by a text editor, a UTF-8 byte-order mark dropped), which no real ANSI text is.
QString DecodeWorkstationText(const QByteArray &bytes);
// Windows-1252, which the old program reads; UTF-8 only for text it cannot hold, so nothing is lost.
QByteArray EncodeWorkstationText(const QString &text);

// The file's lines, ended by CR LF, LF or a lone CR; empty when it is missing or unreadable.
QStringList ReadWorkstationLines(const QString &path);
// Replaces the file with these lines, each ended by CR LF. Returns false with the reason, in
// Portuguese, in `error`.
bool WriteWorkstationLines(const QString &path, const QStringList &lines, QString *error = nullptr);
// Why a file could not be written there, in Portuguese: a missing folder, a folder in its
// place, no permission, else a full or missing disk.
QString WriteFailureReason(const QString &path);

} // namespace vx
