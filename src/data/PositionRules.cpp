/*
 * Keeps the product-position rules. A group code is compared through one six-character,
 * zero-padded key, built the same way in C++ (GroupKey) and in SQL (GroupKeySql,
 * GroupNumberKeySql), so "12" and "000012" name the same group. The same key drives GroupCondition
 * and the group filter of LoadProductRows. The file also starts the quick balance sums on a
 * connection of their own, zeroes the product work columns, and writes each product's whole-unit
 * balance into ESTGERAL in batched execute blocks.
 */
#include "data/PositionRules.h"
#include "core/DataScope.h"
#include "base/Locale.h"
#include "base/MemTable.h"
#include "data/LedgerRules.h"

namespace position {

QString GroupKey(const QString &code)
{
    // For example, " 12 " becomes "000012". A code longer than six characters is left as is:
    // "1234567" stays at seven.
    return code.trimmed().rightJustified(6, u'0');
}

QString GroupKeySql(const QString &column)
{
    return QStringLiteral("lpad(trim(") + column + QStringLiteral("), 6, '0')");
}

QString GroupNumberKeySql(const QString &column)
{
    // The cast lets a numeric column such as tipos.codigo take the same key: 12 becomes '000012'.
    return QStringLiteral("lpad(trim(cast(") + column + QStringLiteral(" as varchar(20))), 6, '0')");
}

Condition GroupCondition(const QString &selectedCode, const QString &column)
{
    // The stored form has six characters at most: a longer key names no group (bound, the
    // database would refuse it rather than find nothing).
    const QString key = GroupKey(selectedCode);
    // A seven-character key such as "1234567" turns into a condition that is never true, so no row
    // is selected.
    if (key.size() > 6)
        return {QStringLiteral("1 = 0"), {}};
    return {GroupKeySql(column) + QStringLiteral(" = ?"), {key}};
}

std::future<QHash<QString, double>> QuickBalancesAside()
{
    // ReadAside runs the read on the connection it supplies and returns a future, and the caller
    // takes the per-code sums of the eent and esai columns from it.
    return ReadAside([](fb::Connection &connection) {
        return ledger::ReadGroupedSums(connection, kQuickSumsSql, QStringLiteral("eent"), QStringLiteral("esai"));
    });
}

void ResetWorkColumns()
{
    // Only rows with some nonzero column are updated; "is distinct from" treats null as differing,
    // so null columns are also set to '0'.
    Exec(QStringLiteral("update produtos set estgeral = '0',estoque = '0',entrada = '0',saida = '0' "
                        "where estgeral is distinct from 0 or estoque is distinct from 0 "
                        "or entrada is distinct from 0 or saida is distinct from 0"));
}

double WholeUnits(double balance)
{
    // The balance is formatted with no decimals and read back. Adding 0.0 turns a -0.0, from "-0",
    // into 0.0.
    return vx::StrToFloatDef(vx::FormatFloat(QStringLiteral("0"), balance), 0) + 0.0;   // no -0
}

void StoreEstGerals(const QVector<StoredBalance> &balances, const std::function<void(int, int)> &progress)
{
    // A block holds at most 256 table contexts (an update takes more than one), and stays well
    // inside 64 KB of text. Its values come in as the block's input parameters; every full
    // block has the same text, so it is compiled once and executed again with each batch.
    constexpr int kPerBlock = 100;
    // Two statements give inputs v0, c0, v1 and c1, with an update using :v0/:c0 and another using
    // :v1/:c1, so each statement takes two bound values.
    const auto blockSql = [](int statements) {
        QStringList inputs, updates;
        for (int n = 0; n < statements; ++n) {
            inputs << QStringLiteral("v%1 varchar(20) = ?, c%1 varchar(60) = ?").arg(n);
            updates << QStringLiteral("update produtos set estgeral = :v%1 where codigo = :c%1;").arg(n);
        }
        return QStringLiteral("execute block (") + inputs.join(u',') + QStringLiteral(") as begin ")
               + updates.join(QString()) + QStringLiteral(" end");
    };
    RunInTransaction([&] {
        std::unique_ptr<PreparedStatement> fullBlock;
        QVariantList params;
        // A full block reuses the statement prepared on first use, a shorter remainder is built
        // and run once, and the values are cleared either way.
        const auto send = [&] {
            const int statements = int(params.size() / 2);
            if (statements == kPerBlock) {
                if (!fullBlock)
                    fullBlock = std::make_unique<PreparedStatement>(blockSql(kPerBlock));
                fullBlock->exec(params);
            } else if (statements > 0) {
                Exec(blockSql(statements), params);
            }
            params.clear();
        };
        const int count = int(balances.size());
        for (int i = 0; i < count; ++i) {
            const StoredBalance &b = balances[i];
            const QString whole = vx::FormatFloat(QStringLiteral("0"), b.balance);
            // Only nonzero whole balances are written: a product whose balance formats to "0" or
            // "-0" keeps its current ESTGERAL.
            if (whole.toInt() != 0) {   // "-0" included
                params << whole << b.code;
                // 200 values make 100 statements, one full block.
                if (params.size() == 2 * kPerBlock)
                    send();
            }
            // Progress is reported for every balance, skipped ones included, as (index, count).
            if (progress)
                progress(i, count);
        }
        // Writes the last partial block; with no values pending, nothing runs.
        send();
    });
}

void LoadProductRows(vx::MemTable &products, const ProductSelection &selection)
{
    // An explicit column list comes first, then the listing's fixed columns, and otherwise every
    // column.
    QString sql = !selection.columns.isEmpty()
                      ? QStringLiteral("select ") + selection.columns.join(u',') + QStringLiteral(" from produtos")
                  : selection.listingColumns
                      ? QStringLiteral("select Codigo,Nome,Estoque, Custo, Classe, fornecedor, valor, impfiscal, Unidade "
                                       "from produtos")
                      : QStringLiteral("select * from produtos");
    QStringList conditions;
    QVariantList params;
    if (selection.group) {
        // The stored classe goes through the same padding as the bound key, whatever form the code
        // was stored in.
        conditions << GroupKeySql(QStringLiteral("classe")) + QStringLiteral(" = ?");
        params << GroupKey(*selection.group);
    }
    if (selection.withMinimumOnly)
        conditions << QStringLiteral("minimo <> 0");
    if (selection.expiringBy.isValid()) {
        conditions << QStringLiteral("validade between ? and ?");
        // Expiry dates before 2001-01-01 never count, even if they are before expiringBy.
        params << QDate(2001, 1, 1) << selection.expiringBy;
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    // Order::Stored adds no order by, so rows come in the database's own order.
    switch (selection.order) {
    case ProductSelection::Order::GroupThenName: sql += QStringLiteral(" order by classe,nome"); break;
    case ProductSelection::Order::GroupThenCode: sql += QStringLiteral(" order by classe,codigo"); break;
    case ProductSelection::Order::Stored: break;
    }
    // A table keeps the columns of its first load: a narrower selection takes its own.
    if (!selection.columns.isEmpty())
        products.defineColumns({});
    // The conditions are joined with "and", and the values stay in the order of their marks: the
    // group key first, then the two dates.
    LoadTable(products, sql, params);
}

} // namespace position
