/*
 * Reads and writes the empresa table as a single company row. ReadCompany maps the first row into
 * a Record and tolerates missing columns, while the smaller readers query one column directly.
 * WriteCompany updates every row and inserts one when the update touched none. TakeOrderNumber
 * locks the row in a transaction on the given connection, derives the next number from SCL5 and
 * the caller's highest number, writes it back and commits.
 */
#include "data/CompanyStore.h"
#include "core/DataScope.h"

#include <algorithm>

namespace company {

Record ReadCompany(fb::Connection *on)
{
    Record r;
    QueryScope q(QStringLiteral("select first 1 * from empresa"), {}, on);
    if (!q.next())
        return r;
    // An older database may lack a column; it reads as empty.
    const auto text = [&q](const char *column) {
        const QString c = QString::fromLatin1(column);
        return q.hasColumn(c) ? q.text(c) : QString();
    };
    const auto number = [&q](const char *column) {
        const QString c = QString::fromLatin1(column);
        // A missing column and a null both read as 0, through integer() or this fallback.
        return q.hasColumn(c) ? int(q.integer(c)) : 0;
    };
    r.found = true;
    r.name = text("EMPRESA");
    r.address = text("ENDERECO");
    r.city = text("CIDADE");
    r.state = text("ESTADO");
    r.cnpj = text("CNPJ");
    r.registration = text("IESTADUAL");
    r.negativeStockSwitch = number("SCL1");
    r.saleNumbering = number("VENDA");
    return r;
}

QString CompanyName() { return ReadCompany().name; }

int NegativeStockSwitch(fb::Connection *on)
{
    // With no row, Scalar's value converts to 0 through toInt().
    return Scalar(QStringLiteral("select first 1 scl1 from empresa"), {}, on).toInt();
}

void LoadCompany(vx::MemTable &copy) { LoadTable(copy, QStringLiteral("select * from empresa")); }

void WriteCompany(const QStringList &columns, const QVariantList &values)
{
    // An empty list would build an update with an empty set clause, so the function returns before
    // any SQL.
    if (columns.isEmpty())
        return;
    QStringList sets, marks;
    for (const QString &c : columns) {
        sets << c + QStringLiteral(" = ?");
        marks << QStringLiteral("?");
    }
    RunInTransaction([&] {
        // No WHERE: the company record is the table's one row.
        if (Exec(QStringLiteral("update empresa set ") + sets.join(QStringLiteral(", ")), values) > 0)
            return;
        // The new row's SCL1, SCL5 and VENDA start at 0 next to the given columns, and the same
        // values list binds the placeholders.
        Exec(QStringLiteral("insert into empresa (") + columns.join(u',') + QStringLiteral(", SCL1, SCL5, VENDA) values (")
                 + marks.join(u',') + QStringLiteral(", 0, 0, 0)"),
             values);
    });
}

void StoreNegativeStockSwitch(int value) { Exec(QStringLiteral("update empresa set SCL1 = ?"), {value}); }

// Any nonzero VENDA counts as set, and a null VENDA or a missing row reads as 0.
bool SalePriceFollowsCost() { return Scalar(QStringLiteral("select first 1 venda from empresa")).toInt() != 0; }

int TakeOrderNumber(fb::Connection *connection, const std::function<int()> &highestInUse)
{
    TransactionScope scope(connection);
    // The lock waits for another workstation's numbering and then reads what it wrote.
    if (scope.lock(QStringLiteral("select scl5 from empresa with lock")) == 0)
        Exec(QStringLiteral("insert into empresa (scl5) values (0)"), {}, connection);
    const int last = Scalar(QStringLiteral("select max(coalesce(scl5, 0)) from empresa"), {}, connection).toInt();
    // For example, SCL5 41 with highestInUse() returning 45 gives 46, while SCL5 41 with no
    // callback gives 42.
    const int number = std::max(last, highestInUse ? highestInUse() : 0) + 1;
    // Every row receives the number, so the max read next time starts from it.
    Exec(QStringLiteral("update empresa set scl5 = ?"), {number}, connection);
    scope.commit();
    return number;
}

} // namespace company
