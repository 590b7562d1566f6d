#include "base/Log.h"
#include "base/Paths.h"
#include "base/Seams.h"

#include <QFile>

namespace vx {

QString LogFile() { return Paths::inEstoque(QStringLiteral("vardenix.log")); }

void WriteLog(const QString &line)
{
    QFile f(LogFile());
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    f.write((now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + u' ' + line + u'\n').toUtf8());
}

void WriteLogOnce(const QString &line)
{
    QFile f(LogFile());
    if (f.open(QIODevice::ReadOnly)) {
        // The log only grows; its recent part is enough to know whether this was said.
        constexpr qint64 kTail = 1 << 20;
        if (f.size() > kTail)
            f.seek(f.size() - kTail);
        const QByteArray seen = f.readAll();
        const QByteArray said = (u' ' + line).toUtf8();
        if (seen.contains(said + '\n') || seen.contains(said + "\r\n"))
            return;
    }
    WriteLog(line);
}

} // namespace vx
