#include "settings/NetworkRules.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>

namespace settings {

QString ReadServerLine(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A line ends at CR LF, LF or a lone CR, as the system's text files may.
    const QByteArray bytes = f.readAll();
    qsizetype end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    const QString line = QString::fromLocal8Bit(bytes.left(end));
    return line.trimmed().isEmpty() ? QString() : line;
}

void WriteServerLine(const QString &path, const QString &address)
{
    QFile f(path);
    const QByteArray bytes = address.toLocal8Bit() + "\r\n";
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        const QString why = f.errorString();
        f.close();
        throw vx::Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\".\n%2")
                            .arg(QDir::toNativeSeparators(path), why));
    }
    f.close();
}

} // namespace settings
