#pragma once
// vx::WriteLog: the workstation's log of what the program did on its own.
#include <QString>

namespace vx {

// Appends one dated line to Estoque/vardenix.log (UTF-8). For what the user need not be told
// (a start-up step that will be tried again); never fails the caller.
void WriteLog(const QString &line);
// The same, unless the log already says it: a standing condition found at every start is
// written once, not once a start.
void WriteLogOnce(const QString &line);
QString LogFile();

} // namespace vx
