/*
 * Helpers for the small registers that reach the database through named shared queries. Each
 * builds an SQL text and runs it with ExecNamedQuery in "open" or "exec" mode, and a read closes
 * its query before returning. ConfirmNumberedName joins the code parsing and the existence probe
 * to choose between an insert, which draws its ID from a generator, and an update by code.
 */
#include "registers/RegisterRules.h"
#include "core/DataModule.h"
#include "core/SqlHelpers.h"
#include "platform/MemTable.h"

#include <QRegularExpression>

namespace registers {

std::optional<int> WholeCode(const QString &text)
{
    // Only an optional sign followed by digits passes, so "1,5", hex text and inner spaces are
    // rejected here. The pattern is built once and reused on every call.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    // Digits alone may still not fit an int: "99999999999" passes the pattern, but toInt clears
    // ok, so it has no code.
    const int v = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

int HighestCode(const QString &table)
{
    NamedQuery &q = ExecNamedQuery(QStringLiteral("pesquisa"),
                                   QStringLiteral("select max(codigo) as codigo from ") + table, QStringLiteral("open"));
    // No row gives 0; otherwise the CODIGO column of the single result row is read.
    const int code = q.eof() ? 0 : q.integer(QStringLiteral("CODIGO"));
    q.close();
    return code;
}

bool CodeExists(const QString &table, int code)
{
    NamedQuery &q = ExecNamedQuery(QStringLiteral("Atualiza3"),
                                   QStringLiteral("select * from ") + table + QStringLiteral(" where codigo = ")
                                       + IntToSqlText(code),
                                   QStringLiteral("open"));
    const bool found = !q.eof();
    q.close();
    return found;
}

void DeleteById(const QString &table, int id)
{
    ExecNamedQuery(QStringLiteral("Atualiza"), QStringLiteral("delete from ") + table + QStringLiteral(" where id = ") + IntToSqlText(id),
                   QStringLiteral("exec"));
}

int ConfirmNumberedName(const NumberedNames &t, const QString &codeText, const QString &name)
{
    const int code = WholeCode(codeText).value_or(0);
    // With nameWidth 30, a 40-character name keeps its first 30 characters; a nameWidth left at 0
    // writes an empty name.
    const QString shortName = name.left(t.nameWidth);
    // The probe covers the whole table, so an invalid code, read as 0, renames an existing code-0
    // row if there is one.
    if (!CodeExists(t.table, code)) {
        ExecNamedQuery(QStringLiteral("atualiza"),
                       QStringLiteral("insert into ") + t.table + QStringLiteral(" (id,codigo,") + t.nameColumn
                           + QStringLiteral(") values (GEN_ID(") + t.generator + QStringLiteral(",1),") + IntToSqlText(code)
                           + u',' + QuotedSql(shortName) + u')',
                       QStringLiteral("exec"));
    } else {
        ExecNamedQuery(QStringLiteral("atualiza"),
                       QStringLiteral("update ") + t.table + QStringLiteral(" set ") + t.nameColumn + QStringLiteral(" = ")
                           + QuotedSql(shortName) + QStringLiteral(" where codigo  = ") + IntToSqlText(code),
                       QStringLiteral("exec"));
    }
    return code;
}

void InsertPartyCode(const QString &table, const QString &generator, int code)
{
    ExecNamedQuery(QStringLiteral("atualiza"),
                   QStringLiteral("insert into ") + table + QStringLiteral(" (id,codigo) values (GEN_ID(") + generator
                       + QStringLiteral(",1),") + IntToSqlText(code) + u')',
                   QStringLiteral("exec"));
}

} // namespace registers
