#include "settings/NetworkRules.h"
#include "base/Errors.h"
#include "base/WorkstationFiles.h"

#include <QDir>

namespace settings {

QString ReadServerLine(const QString &path)
{
    const QString line = vx::ReadWorkstationLines(path).value(0);
    return line.trimmed().isEmpty() ? QString() : line;
}

void WriteServerLine(const QString &path, const QString &address)
{
    // One line in the workstation's code page: the old program reads this file too.
    QString why;
    if (!vx::WriteWorkstationLines(path, {address}, &why))
        throw vx::Error(QStringLiteral("O IP do servidor não foi gravado: não foi possível gravar o arquivo \"%1\".\n%2\n"
                                       "Corrija isso e confirme novamente.")
                            .arg(QDir::toNativeSeparators(path), why));
}

} // namespace settings
