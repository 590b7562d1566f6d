/*
 * Reads and writes the two numbered-name registers, tipos and genero, each described by a
 * NumberedNames record. The SQL text is built from the record's table, column and generator names,
 * while codes and names are bound as parameters. Groups() and CostCentres() return function-local
 * statics built on first use. GroupNames and GroupNameByCode address tipos directly.
 */
#include "data/GroupStore.h"
#include "core/DataScope.h"
#include "base/Errors.h"

namespace groups {

const NumberedNames &Groups()
{
    static const NumberedNames t{QStringLiteral("tipos"), QStringLiteral("nome"), QStringLiteral("TIPO"), 40};
    return t;
}

const NumberedNames &CostCentres()
{
    static const NumberedNames t{QStringLiteral("genero"), QStringLiteral("genero"), QStringLiteral("GENERO"), 20};
    return t;
}

void LoadAll(vx::MemTable &set, const NumberedNames &t)
{
    LoadTable(set, QStringLiteral("select * from %1 order by codigo").arg(t.table));
}

int HighestCode(const NumberedNames &t)
{
    // max is null on an empty table, and QVariant's toInt turns that into 0.
    return Scalar(QStringLiteral("select max(codigo) from %1").arg(t.table)).toInt();
}

bool CodeExists(const NumberedNames &t, int code)
{
    // A valid value means at least one row matched; no row gives an invalid QVariant.
    return Scalar(QStringLiteral("select first 1 id from %1 where codigo = ?").arg(t.table), {code}).isValid();
}

void DeleteById(const NumberedNames &t, int id) { Exec(QStringLiteral("delete from %1 where id = ?").arg(t.table), {id}); }

void Insert(const NumberedNames &t, int code, const QString &name)
{
    // The name is cut to the register's width: a 45-character group name keeps its first 40
    // characters.
    Exec(QStringLiteral("insert into %1 (id,codigo,%2) values (GEN_ID(%3,1),?,?)").arg(t.table, t.nameColumn, t.generator),
         {code, name.left(t.nameWidth)});
}

void Rename(const NumberedNames &t, int code, const QString &name)
{
    Exec(QStringLiteral("update %1 set %2 = ? where codigo = ?").arg(t.table, t.nameColumn), {name.left(t.nameWidth), code});
}

QList<QPair<QString, QString>> GroupNames()
{
    QList<QPair<QString, QString>> out;
    QueryScope q(QStringLiteral("select codigo, nome from tipos order by codigo"));
    while (q.next())
        out.append({q.text(QStringLiteral("CODIGO")), q.text(QStringLiteral("NOME"))});
    return out;
}

QList<QPair<QVariant, QString>> Entries(const NumberedNames &t, EntryOrder order)
{
    QString sql = QStringLiteral("select codigo, %1 as nome from %2").arg(t.nameColumn, t.table);
    // EntryOrder::Stored adds no order clause, so rows come as the engine returns them.
    if (order == EntryOrder::Code)
        sql += QStringLiteral(" order by codigo");
    else if (order == EntryOrder::Name)
        sql += QStringLiteral(" order by ") + t.nameColumn;
    QList<QPair<QVariant, QString>> out;
    QueryScope q(sql);
    while (q.next())
        out.append({q.value(QStringLiteral("CODIGO")), q.text(QStringLiteral("NOME"))});
    return out;
}

std::optional<QString> GroupNameByCode(const QString &code)
{
    try {
        // A code the column cannot convert makes the statement throw. The catch below turns that
        // into "no group".
        QueryScope q(QStringLiteral("select first 1 nome from tipos where codigo = ?"), {code});
        if (q.next())
            return q.text(QStringLiteral("NOME"));
    } catch (const vx::DbError &) {
        // A text the column cannot take names no group.
    }
    return std::nullopt;
}

} // namespace groups
