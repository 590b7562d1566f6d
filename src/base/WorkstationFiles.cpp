/*
 * Converts text between QString and the workstation's files: Windows-1252 by hand through the
 * Windows1252High table, and UTF-8 through Qt. Reading decodes a file as UTF-8 when it has
 * non-ASCII bytes that form valid UTF-8, and otherwise as Windows-1252. It then splits the text on
 * CR, LF or CRLF. Writing encodes each line as Windows-1252 when it fits and as UTF-8 otherwise.
 * It ends every line with CRLF and replaces the file in one step through QSaveFile, turning a
 * failure into a Portuguese reason.
 */
#include "base/WorkstationFiles.h"
#include "base/Locale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

namespace vx {

namespace {


// Characters below 0x80 and from 0xA0 to 0xFF are their own byte. The rest are searched among the
// 32 table entries that stand for bytes 0x80 to 0x9F, and -1 means no byte.
int byteFor(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int j = 0; j < 32; ++j) {
        if (Windows1252High[j] == c)
            return 0x80 + j;
    }
    return -1;
}

} // namespace

QString FromWindows1252(const char *data, qsizetype size)
{
    QString s(size, Qt::Uninitialized);
    QChar *out = s.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        // (b & 0xE0) == 0x80 holds exactly for 0x80 to 0x9F, so 0x85, for example, reads table
        // entry 5.
        out[i] = QChar((b & 0xE0) == 0x80 ? Windows1252High[b - 0x80] : char16_t(b));
    }
    return s;
}

QByteArray ToWindows1252(QStringView text)
{
    // Sized for one byte per UTF-16 unit; a surrogate pair yields one byte for two units, hence
    // the truncate at the end.
    QByteArray out(text.size(), Qt::Uninitialized);
    char *p = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const int b = byteFor(c);
        // A character outside the BMP is one character, so one '?'.
        if (b < 0 && QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        *p++ = b < 0 ? '?' : char(b);
    }
    out.truncate(p - out.data());
    return out;
}

bool FitsWindows1252(QStringView text)
{
    for (QChar c : text) {
        if (byteFor(c.unicode()) < 0)
            return false;
    }
    return true;
}

QString DecodeWorkstationText(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    const bool bom = view.startsWith("\xEF\xBB\xBF");
    if (bom)
        view = view.sliced(3);
    // A BOM-less or BOM-stripped pure ASCII file takes the Windows-1252 path, which gives the same
    // characters.
    const bool ascii = std::all_of(view.begin(), view.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString s = utf8(view);
        // Bytes that are not valid UTF-8, such as a lone 0xE9, fall back to Windows-1252.
        if (!utf8.hasError())
            return s;
    }
    return FromWindows1252(view.data(), view.size());
}

QByteArray EncodeWorkstationText(const QString &text)
{
    // Chosen per line, so a line with a character outside Windows-1252 is UTF-8 while the other
    // lines of the same file stay Windows-1252.
    return FitsWindows1252(text) ? ToWindows1252(text) : text.toUtf8();
}

QStringList ReadWorkstationLines(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty list, just as an empty file does.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = DecodeWorkstationText(f.readAll());
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        // "a\r\n\nb\n" gives "a", "" and "b": CRLF counts once, and a final terminator adds no
        // empty line.
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QString WriteFailureReason(const QString &path)
{
    // Qt's own reason is English: say in Portuguese what stands in the way, as far as it shows.
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    // Checked in this order, so a missing folder is reported before permissions; the disk message
    // is the remaining case.
    if (!folder.exists())
        return QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    if (file.isDir())
        return QStringLiteral("Existe uma pasta com esse nome no lugar do arquivo.");
    if (!folder.isWritable() || (file.exists() && !file.isWritable()))
        return QStringLiteral("Este usuário não tem permissão para gravar nesse arquivo ou na pasta dele.");
    return QStringLiteral("O disco pode estar cheio ou indisponível.");
}

bool WriteWorkstationLines(const QString &path, const QStringList &lines, QString *error)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += EncodeWorkstationText(line) + "\r\n";
    // Written beside and renamed over: a full disk or a cut power never leaves half a file.
    QSaveFile f(path);
    // A short write counts as a failure too, and the target is left untouched unless commit
    // succeeds.
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    // The reason is optional; a null pointer just gets false.
    if (error)
        *error = WriteFailureReason(path);
    return false;
}

} // namespace vx
