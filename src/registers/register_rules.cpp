/*
 * Rules for the small registers, run against the database through named shared queries with no
 * screen involved. Code parsing, the highest-code and existence probes, delete by ID and the
 * insert-or-rename of numbered names each build an SQL text and run it once, closing any query
 * they open. A working set is loaded from a statement that is also placed in a named query and is
 * edited in memory. WritePendingRows writes it back only after checking that every modified row
 * still exists, and RefusalMessage turns a refused write into text for the user.
 */
#include "registers/register_rules.h"
#include "core/SqlHelpers.h"
#include "core/UnitLogON.h"
#include "platform/MemTable.h"

#include <QRegularExpression>

namespace registers {

std::optional<int> WholeCode(const QString &text)
{
    // Only an optional sign followed by digits passes, so "1,5" and hex text fail; the pattern is
    // built once and reused.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    // A digit string too large for int, such as "99999999999", passes the pattern, but toInt
    // clears ok, so it still has no code.
    const int v = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

void LoadWorkingSet(vx::MemTable &set, const QString &queryName, const QString &sql)
{
    // The named query receives the statement first; the working set then loads on its own from the
    // database with the same SQL, not through the named query.
    ExecNamedQuery(queryName, sql, QString());
    set.load(DataModule().database(), sql);
}

int HighestCode(const QString &table)
{
    NamedQuery &q = ExecNamedQuery(QStringLiteral("pesquisa"),
                                   QStringLiteral("select max(codigo) as codigo from ") + table, QStringLiteral("open"));
    // An empty result gives 0; otherwise the single row's CODIGO is read.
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
    // Closing before returning frees the "Atualiza3" query for the next probe, such as the per-row
    // checks in WritePendingRows.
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
    // With nameWidth 30, a 40-character name keeps its first 30 characters; a width of 0 writes an
    // empty name.
    const QString shortName = name.left(t.nameWidth);
    // An invalid code is read as 0, so it renames an existing code-0 row or inserts one.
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
    // Only ID and CODIGO are written; GEN_ID(generator,1) advances the generator by one for each
    // call.
    ExecNamedQuery(QStringLiteral("atualiza"),
                   QStringLiteral("insert into ") + table + QStringLiteral(" (id,codigo) values (GEN_ID(") + generator
                       + QStringLiteral(",1),") + IntToSqlText(code) + u')',
                   QStringLiteral("exec"));
}

void WritePendingRows(vx::MemTable &set, const QString &table)
{
    // An UPDATE of a vanished ID succeeds on no row; probe first so the user hears of it.
    for (int r = 0; r < set.count(); ++r) {
        // Rows the user did not change are neither probed nor written.
        if (!set.isModified(r))
            continue;
        NamedQuery &q = ExecNamedQuery(QStringLiteral("Atualiza3"),
                                       QStringLiteral("select id from ") + table + QStringLiteral(" where id = ")
                                           + IntToSqlText(set.value(r, QStringLiteral("ID")).toInt()),
                                       QStringLiteral("open"));
        // No row for that ID means it was deleted elsewhere. The throw comes before applyUpdates,
        // so no pending row is written: with rows 2 and 4 modified and row 4's ID gone, row 2
        // stays unwritten too.
        const bool gone = q.eof();
        q.close();
        if (gone)
            throw RowGone(QStringLiteral("O registro foi excluído por outra estação."));
    }
    // Reached only when every modified row has passed its probe.
    set.applyUpdates(DataModule().database(), table);
}

QString RefusalMessage(const QString &what, const vx::DbError &error)
{
    const QString raw = error.message().simplified();
    // RowGone already carries a message for the user, so it gets the short form with no reason or
    // database line.
    if (dynamic_cast<const RowGone *>(&error))
        return QStringLiteral("%1 não foram gravadas.\n%2").arg(what, raw);
    // Keywords are matched in lowercase on the whitespace-collapsed text, and the first hit wins,
    // in this order: truncation, conversion or overflow, lock or conflict, connection or network,
    // then a generic reason. A message naming both truncation and a lock conflict is reported as a
    // field that is too long.
    const QString low = raw.toLower();
    QString why;
    if (low.contains(QStringLiteral("truncation")))
        why = QStringLiteral("Um dos campos tem mais caracteres do que o permitido.");
    else if (low.contains(QStringLiteral("conversion error")) || low.contains(QStringLiteral("numeric overflow")))
        why = QStringLiteral("Um dos campos tem um valor inválido.");
    else if (low.contains(QStringLiteral("lock conflict")) || low.contains(QStringLiteral("deadlock"))
             || low.contains(QStringLiteral("update conflict")))
        why = QStringLiteral("O registro está sendo alterado em outra estação. Tente novamente.");
    else if (low.contains(QStringLiteral("connection")) || low.contains(QStringLiteral("network")))
        why = QStringLiteral("A conexão com o banco de dados falhou.");
    else
        why = QStringLiteral("O banco de dados recusou a gravação.");
    // With what = "As alterações", the result is "As alterações não foram gravadas." followed by
    // the reason and then the database's own text.
    return QStringLiteral("%1 não foram gravadas.\n%2\nMensagem do banco de dados: %3").arg(what, why, raw);
}

} // namespace registers
