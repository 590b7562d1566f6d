/*
 * Builds group keys, reads quick balances and writes the products' work columns for position
 * reports. Group codes are compared as trimmed text left-padded with zeros to six characters, both
 * in C++ and in SQL, so a group typed "12" matches one stored as "000012". QuickBalancesAside
 * hands its read to ReadAside and returns a future. StoreEstGerals writes only balances that are
 * not zero, so ResetWorkColumns or ClearEstGeral must run first for every other product to read 0.
 */
#include "stock/PositionRules.h"
#include "core/DataScope.h"
#include "core/SqlHelpers.h"
#include "platform/Locale.h"
#include "stock/LedgerRules.h"

namespace position {

QString GroupKey(const QString &code)
{
    // rightJustified pads on the left only, so " 12 " becomes "000012".
    return code.trimmed().rightJustified(6, u'0');
}

QString GroupKeySql(const QString &column)
{
    // The SQL form of GroupKey, so a column and a typed code are compared under the same padding.
    return QStringLiteral("lpad(trim(") + column + QStringLiteral("), 6, '0')");
}

QString GroupNumberKeySql(const QString &column)
{
    // A numeric column is cast to text first, so that trim and lpad can work on it.
    return QStringLiteral("lpad(trim(cast(") + column + QStringLiteral(" as varchar(20))), 6, '0')");
}

QString GroupCondition(const QString &selectedCode)
{
    return GroupKeySql(QStringLiteral("classe")) + QStringLiteral(" = ") + QuotedSql(GroupKey(selectedCode));
}

std::future<QHash<QString, double>> QuickBalancesAside()
{
    return ReadAside([](fb::Connection &connection) {
        // The same grouped-sum reader the ledger uses, here taking its entry and exit sums from
        // the columns eent and esai.
        return ledger::ReadGroupedSums(connection, kQuickSumsSql, QStringLiteral("eent"), QStringLiteral("esai"));
    });
}

void ResetWorkColumns()
{
    // "is distinct from 0" also matches nulls, so a null becomes '0', and rows that are already
    // all zero are not rewritten.
    Exec(QStringLiteral("update produtos set estgeral = '0',estoque = '0',entrada = '0',saida = '0' "
                        "where estgeral is distinct from 0 or estoque is distinct from 0 "
                        "or entrada is distinct from 0 or saida is distinct from 0"));
}

void ClearEstGeral()
{
    Exec(QStringLiteral("update produtos set estgeral = '0' where estgeral is distinct from 0"));
}

double WholeUnits(double balance)
{
    // Formats the balance with no decimals and reads it back; adding 0.0 turns -0.0 into +0.0, so
    // -0.4 gives "-0", then -0.0, and stores 0.
    return vx::StrToFloatDef(vx::FormatFloat(QStringLiteral("0"), balance), 0) + 0.0;   // no -0
}

void StoreEstGerals(const QVector<StoredBalance> &balances, const std::function<void(int, int)> &progress)
{
    // A block holds at most 256 table contexts (an update takes more than one), and stays well
    // inside 64 KB of text.
    constexpr int kPerBlock = 100;
    // Every block goes out inside this one RunInTransaction call.
    RunInTransaction([&] {
        QString block;
        int inBlock = 0;
        // Sends the gathered updates and empties the buffer; an empty block is never sent.
        const auto send = [&] {
            if (inBlock > 0)
                Exec(QStringLiteral("execute block as begin ") + block + QStringLiteral(" end"));
            block.clear();
            inBlock = 0;
        };
        const int count = int(balances.size());
        for (int i = 0; i < count; ++i) {
            const StoredBalance &b = balances[i];
            const QString whole = vx::FormatFloat(QStringLiteral("0"), b.balance);
            // 0.3 formats as "0" and is skipped, while 5.7 gives a non-zero whole number and is
            // written.
            if (whole.toInt() != 0) {   // "-0" included
                block += QStringLiteral("update produtos set estgeral = ") + QuotedSql(whole)
                         + QStringLiteral(" where codigo = ") + QuotedSql(b.code) + u';';
                // With 250 non-zero balances the blocks hold 100, then 100, and the last 50 go out
                // through the send after the loop.
                if (++inBlock == kPerBlock)
                    send();
            }
            // Progress is reported for every balance, skipped or not, as the index and the total.
            if (progress)
                progress(i, count);
        }
        send();
    });
}

} // namespace position
