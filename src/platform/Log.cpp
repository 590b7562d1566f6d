/*
 * Appends one timestamped line to the program's log file, UTF-8 encoded. The line is silently
 * dropped when the file cannot be opened.
 */
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Seams.h"

#include <QFile>

namespace vx {

QString LogFile() { return Paths::inEstoque(QStringLiteral("vardenix.log")); }

void WriteLog(const QString &line)
{
    QFile f(LogFile());
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    // The time comes from now(), not the system clock directly.
    f.write((now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + u' ' + line + u'\n').toUtf8());
}

} // namespace vx
