#pragma once
// settings: the server address of the workstation, line 1 of SetupRede.Ini.
#include <QString>

namespace settings {

// Line 1 of the file as stored; empty when the file is missing or that line is blank.
QString ReadServerLine(const QString &path);

// Replaces the file with `address` as its only line. Throws vx::Error when it cannot be written.
void WriteServerLine(const QString &path, const QString &address);

} // namespace settings
