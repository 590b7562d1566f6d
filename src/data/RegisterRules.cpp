/*
 * Reads the text of a code box as a whole-number code, then writes a numbered name under that
 * code: an existing code is renamed and a new one is inserted.
 */
#include "data/RegisterRules.h"

#include <QRegularExpression>

namespace registers {

std::optional<int> WholeCode(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern alone lets through digit strings too long for an int, such as "99999999999";
    // toInt then fails and there is no code.
    const int v = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

int ConfirmNumberedName(const NumberedNames &t, const QString &codeText, const QString &name)
{
    // Text that is not a whole number becomes code 0, so the name is written under 0.
    const int code = WholeCode(codeText).value_or(0);
    if (groups::CodeExists(t, code))
        groups::Rename(t, code, name);
    else
        groups::Insert(t, code, name);
    return code;
}

} // namespace registers
