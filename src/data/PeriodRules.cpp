#include "data/PeriodRules.h"

#include "core/DataScope.h"
#include "base/Locale.h"
#include "data/LedgerRules.h"
#include "data/PositionRules.h"

#include <optional>

namespace period {

namespace {

// A code typed as a whole number in decimal; nothing for other text, which can name no row of
// an integer column (the database would only refuse the statement).
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Lines of one invoice unless every invoice is asked for; an invoice that is no number, none.
bool addInvoice(Read &read, const QString &column, const QString &invoice)
{
    if (AllInvoices(invoice))
        return true;
    const std::optional<int> number = wholeNumber(invoice);
    if (!number)
        return false;
    read.sql += column + QStringLiteral(" = ? and ");
    read.params.append(*number);
    return true;
}

} // namespace

void ForEachRow(const Read &read, const std::function<void(const QueryScope &)> &row)
{
    if (read.sql.isEmpty())
        return;
    QueryScope q(read.sql, read.params);
    while (q.next())
        row(q);
}

Read EntryLines(const QString &invoice, const QDate &from, const QDate &to)
{
    Read r{QStringLiteral("Select codigo,DATA,entrada,saida,valor,nfiscal,historico from estfic where "), {}};
    if (!addInvoice(r, QStringLiteral("Nfiscal"), invoice))
        return {};
    r.sql += QStringLiteral("entrada <> 0 and data between ? and ?");
    r.params << from << to;
    return r;
}

Read ExitLines(const QString &invoice, const QDate &from, const QDate &to)
{
    Read r{QStringLiteral("Select a.codigo,a.DATA,a.entrada,a.saida,a.valor,a.nfiscal,a.historico,b.codigo,"
                          "b.nome,b.valor as venda from estfic  a left join produtoS  b on a.codigo = b.codigo "
                          "where "),
           {}};
    if (!addInvoice(r, QStringLiteral("a.Nfiscal"), invoice))
        return {};
    r.sql += QStringLiteral("a.saida <> 0 and a.data between ? and ?");
    r.params << from << to;
    return r;
}

Read CostCentreExits(const QDate &from, const QDate &to, const QString &costCentre)
{
    Read r{QStringLiteral("Select * from EstFic where ( data between ? and ?) and saida > 0"), {from, to}};
    if (costCentre.trimmed() != u"000000") {
        r.sql += QStringLiteral(" and CCusto = ?");
        r.params.append(vx::StrToIntDef(costCentre.trimmed(), 0));
    }
    return r;
}

Read ClientLines(const QString &client)
{
    const std::optional<int> number = wholeNumber(client);
    if (!number)
        return {};
    return {QStringLiteral("select codigo,entrada,data, historico,saida,nfiscal from estfic where cliente = ?"),
            {*number}};
}

Read CardLines(const QString &code, const QDate &from, const QDate &to, int supplier, int client)
{
    // ESTFIC.CODIGO holds 14 characters: a longer text names no line (bound, it would be refused).
    if (code.size() > 14)
        return {};
    // A product's lines are few: over a long window its code alone finds them, where the date's
    // index as well would walk most of the ledger. "+ 0" keeps the date out of any index.
    Read r{QStringLiteral("select * from estfic where codigo = ? and ") +
               (ScansInStorageOrder(from, to) ? QStringLiteral("data + 0") : QStringLiteral("data")) +
               QStringLiteral(" between ? and ?"),
           {code, from, to}};
    if (supplier > 0) {
        r.sql += QStringLiteral(" and pedido = ?");
        r.params.append(supplier);
    }
    if (client > 0) {
        r.sql += QStringLiteral(" and Cliente = ?");
        r.params.append(client);
    }
    return r;
}

Read BalanceProducts(bool bySupplier, int code)
{
    // The supplier's name beside each product, as the balance by supplier prints it.
    Read r{QStringLiteral("select p.*, (select first 1 f.nome from fornecedor f where f.codigo = p.fornecedor) "
                          "as nomeforne from Produtos p"),
           {}};
    if (code == 0)
        return r;
    if (bySupplier) {
        r.sql += QStringLiteral(" where p.fornecedor = ?");
        r.params.append(code);
    } else {
        const position::Condition group = position::GroupCondition(QString::number(code), QStringLiteral("p.classe"));
        r.sql += QStringLiteral(" where ") + group.sql;
        r.params += group.params;
    }
    return r;
}

QDate PreviousWindowStart() { return {2001, 1, 1}; }

bool ScansInStorageOrder(const QDate &from, const QDate &to)
{
    return !(from.isValid() && to.isValid() && from.daysTo(to) < kIndexedWindowDays);
}

QString PlanFor(const QDate &from, const QDate &to)
{
    return ScansInStorageOrder(from, to) ? QStringLiteral(" PLAN (ESTFIC NATURAL)") : QString();
}

Read PeriodSumsRead(const QDate &from, const QDate &to)
{
    return {QStringLiteral("select codigo,SUM(entrada) as eent, SUM(saida) as esai from estfic where ( data between ? "
                           "and ?) group by codigo") +
                PlanFor(from, to),
            {from, to}};
}

QHash<QString, Movement> PeriodSums(const QDate &from, const QDate &to)
{
    QHash<QString, Movement> out;
    ForEachRow(PeriodSumsRead(from, to), [&](const QueryScope &q) {
        out.insert(q.text(QStringLiteral("codigo")), Movement{ledger::SumValue(q.value(QStringLiteral("eent"))),
                                                              ledger::SumValue(q.value(QStringLiteral("esai")))});
    });
    return out;
}

bool AllInvoices(const QString &invoice) { return invoice.trimmed() == u"0"; }

Read PurchaseSummary(const QDate &from, const QDate &to)
{
    // Compared as text in the one stored form: a number comparison would make the database refuse
    // the whole summary over one group code that is not a number.
    return {QStringLiteral("select Estfic.*,produtos.nome,fornecedor.nome as nomeforne,tipos.nome as nometipo   from "
                           "Estfic left join produtos on EstFic.Codigo = produtos.codigo  LEFT JOIN fornecedor on "
                           "estfic.fornecedor = fornecedor.codigo  LEFT JOIN tipos on ") +
                position::GroupKeySql(QStringLiteral("produtos.classe")) + QStringLiteral(" = ") +
                position::GroupNumberKeySql(QStringLiteral("tipos.codigo")) +
                QStringLiteral(" where (ESTFIC.ENTRADA IS NOT NULL) AND  (ESTFIC.ENTRADA <> '0') AND (ESTFIC.data BETWEEN "
                               "? and ?)  order by estfic.data, estfic.id"),
            {from, to}};
}

} // namespace period
