/*
 * Builds the stock reports' in-memory tables: movement card, entries, exits, exits by cost centre
 * and by client, balances by group or supplier, and the purchase summary. Most builders go through
 * LedgerToRows, which defines the columns once, clears the table, feeds each row of a period read
 * to a callback, runs a final step and sorts. The final steps fill in product details through a
 * ProductCache, so each code is looked up once per build. ReadExitLines alone returns compact
 * structs instead of a table, to keep large exit periods small in memory.
 */
#include "data/builders/LedgerBuilders.h"

#include "core/DataScope.h"
#include "base/Locale.h"
#include "data/LedgerRules.h"
#include "data/PeriodRules.h"
#include "data/PositionRules.h"
#include "data/ProductStore.h"

#include <QSet>
#include <QVector>

namespace reports {

// ---- shared ----------------------------------------------------------------------------------------

void DefineColumns(vx::MemTable &table, ColumnList columns)
{
    // Columns are added in list order under their Latin-1 names.
    for (const auto &[name, type] : columns)
        table.addColumn(QString::fromLatin1(name), type);
}

void LedgerToRows(vx::MemTable &table, ColumnList columns, const period::Read &read,
                  const std::function<void(const QueryScope &)> &take, const std::function<void()> &then,
                  const QString &order)
{
    // Columns are defined only on the first build; later builds reuse them, and the table stays
    // bound to whatever column list it got first.
    if (table.columns().isEmpty())
        DefineColumns(table, columns);
    // The filter is cleared before the rows, so the refill and the sort see all the new rows and
    // no filter left by an earlier build.
    table.clearFilter();
    table.clear();
    period::ForEachRow(read, take);
    // `then` runs after the read is done and before the sort, so it sees every row appended by
    // `take`.
    if (then)
        then();
    if (!order.isEmpty())
        table.sortBy(order);
    table.first();
}

double ProductInfo::price(const QString &column) const
{
    // "VALOR" gives the sale price and "MEDIO" the average; any other column name, including
    // "CUSTO", gives the cost.
    return column == u"VALOR" ? valor : column == u"MEDIO" ? medio : custo;
}

const ProductInfo &ProductCache::get(const QString &code)
{
    // Cached under the code exactly as passed, so " 12" and "12" are looked up separately but both
    // resolve to the trimmed key.
    auto found = m_products.find(code);
    if (found != m_products.end())
        return *found;
    // A blank code is looked up as "0".
    const QString key = code.trimmed().isEmpty() ? QStringLiteral("0") : code.trimmed();
    ProductInfo p;
    // A code with no product is cached as a default ProductInfo with found false, empty texts and
    // zero prices, so it is not read again.
    if (const std::optional<products::Product> stored = products::ProductByCode(key)) {
        p.found = true;
        p.codigo = stored->code;
        p.nome = stored->name;
        p.unidade = stored->unit;
        p.locacao = stored->location;
        p.classe = stored->group;
        p.custo = stored->cost;
        p.valor = stored->price;
        p.medio = stored->average;
    }
    return *m_products.insert(code, p);
}

// ---- movement card ---------------------------------------------------------------------------------

double CardOpeningBalance(const QString &code, const QDate &from, int supplier, int client)
{
    double balance = 0;
    // Reads the card from 1980-01-01 up to `from` and keeps only the rows dated strictly before
    // it, since `from` itself belongs to the card body. Example: 10 in and 4 out before `from`
    // give an opening balance of 6.
    period::ForEachRow(period::CardLines(code, QDate(1980, 1, 1), from, supplier, client), [&](const QueryScope &q) {
        if (q.value(QStringLiteral("data")).toDate() < from)
            balance += ledger::SumValue(q.value(QStringLiteral("entrada"))) -
                       ledger::SumValue(q.value(QStringLiteral("saida")));
    });
    return balance;
}

void BuildCardTable(vx::MemTable &tabFicha, const QString &code, const QDate &from, const QDate &to, int supplier,
                    int client)
{
    LedgerToRows(
        tabFicha,
        {{"CODIGO", QMetaType::QString},
         {"DATA", QMetaType::QDate},
         {"HISTORICO", QMetaType::QString},
         {"ENTRADA", QMetaType::Double},
         {"SAIDA", QMetaType::Double},
         {"NFISCAL", QMetaType::QString},
         {"CCUSTO", QMetaType::Int},
         {"FORNEC", QMetaType::Int},
         {"CLIENTE", QMetaType::Int},
         {"LOTE", QMetaType::QString},
         {"ID", QMetaType::Int}},
        period::CardLines(code, from, to, supplier, client),
        [&](const QueryScope &q) {
            const QDate date = q.value(QStringLiteral("data")).toDate();
            // Rows outside from..to are dropped even though the read is asked for that period, so
            // the body and the opening balance never share a date.
            if (date < from || date > to)
                return;
            tabFicha.append();
            tabFicha.setValue(QStringLiteral("ID"), q.value(QStringLiteral("id")));
            tabFicha.setValue(QStringLiteral("CODIGO"), q.value(QStringLiteral("codigo")));
            tabFicha.setValue(QStringLiteral("DATA"), date);
            tabFicha.setValue(QStringLiteral("HISTORICO"), q.value(QStringLiteral("historico")));
            tabFicha.setValue(QStringLiteral("ENTRADA"), q.value(QStringLiteral("entrada")));
            tabFicha.setValue(QStringLiteral("SAIDA"), q.value(QStringLiteral("saida")));
            tabFicha.setValue(QStringLiteral("NFISCAL"), q.text(QStringLiteral("nfiscal")));
            tabFicha.setValue(QStringLiteral("FORNEC"), q.value(QStringLiteral("pedido")));
            tabFicha.setValue(QStringLiteral("CLIENTE"), q.value(QStringLiteral("cliente")));
            tabFicha.setValue(QStringLiteral("CCUSTO"), q.value(QStringLiteral("ccusto")));
            tabFicha.setValue(QStringLiteral("LOTE"), q.value(QStringLiteral("sdata")));
        },
        {}, QStringLiteral("ID"));
}

// ---- entry and exit listings -----------------------------------------------------------------------

void BuildEntryTable(vx::MemTable &table, const QString &invoice, const QDate &from, const QDate &to)
{
    LedgerToRows(
        table,
        {{"CODIGO", QMetaType::QString},
         {"DATA", QMetaType::QDate},
         {"ENTRADA", QMetaType::Double},
         {"SAIDA", QMetaType::Double},
         {"VALOR", QMetaType::Double},
         {"NFISCAL", QMetaType::QString},
         {"HISTORICO", QMetaType::QString},
         {"NOME", QMetaType::QString},
         {"LOCACAO", QMetaType::QString}},
        period::EntryLines(invoice, from, to),
        [&](const QueryScope &q) {
            table.append();
            table.setValue(QStringLiteral("CODIGO"), q.value(QStringLiteral("codigo")));
            table.setValue(QStringLiteral("DATA"), q.value(QStringLiteral("data")));
            table.setValue(QStringLiteral("ENTRADA"), q.value(QStringLiteral("entrada")));
            table.setValue(QStringLiteral("SAIDA"), q.value(QStringLiteral("saida")));
            table.setValue(QStringLiteral("VALOR"), q.value(QStringLiteral("valor")));
            table.setValue(QStringLiteral("NFISCAL"), q.text(QStringLiteral("nfiscal")));
            table.setValue(QStringLiteral("HISTORICO"), q.value(QStringLiteral("historico")));
        },
        [&] {
            // Name and location are filled in a second pass over the finished rows, with one cache
            // for the whole table; names are cut to 30 characters.
            ProductCache products;
            for (int row = 0; row < table.count(); ++row) {
                const ProductInfo &p = products.get(table.value(row, QStringLiteral("CODIGO")).toString());
                table.setValue(row, QStringLiteral("NOME"), p.nome.left(30));
                table.setValue(row, QStringLiteral("LOCACAO"), p.locacao);
            }
        });
}

std::vector<ExitLine> ReadExitLines(const QString &invoice, const QDate &from, const QDate &to,
                                    const std::function<void()> &tick)
{
    // Not a table: half a million lines are held as compact structs, not as rows of variants.
    std::vector<ExitLine> lines;
    // Codes and names repeat on every line of a product: one shared copy each.
    QSet<QString> texts;
    // QSet::insert returns the element already held for an equal text, so repeated codes and names
    // share one implicitly shared QString instead of one copy per line.
    const auto shared = [&texts](const QString &text) { return *texts.insert(text); };
    period::ForEachRow(period::ExitLines(invoice, from, to), [&](const QueryScope &q) {
        ExitLine l;
        l.codigo = shared(q.text(QStringLiteral("codigo")));
        l.nome = shared(q.text(QStringLiteral("nome")).left(30));
        l.data = q.value(QStringLiteral("data")).toDate();
        l.saida = ledger::SumValue(q.value(QStringLiteral("saida")));
        l.valor = ledger::SumValue(q.value(QStringLiteral("valor")));
        l.venda = ledger::SumValue(q.value(QStringLiteral("venda")));
        lines.push_back(std::move(l));
        // `tick` fires once every 4096 lines so a caller can show progress or keep its interface
        // alive during a long read.
        if (tick && lines.size() % 4096 == 0)
            tick();
    });
    return lines;
}

// ---- exits by cost centre and by client ------------------------------------------------------------

QString PriceColumn(ValueBasis basis)
{
    // Cost is also the fallback for any ValueBasis value not listed.
    switch (basis) {
    case ValueBasis::Sale: return QStringLiteral("VALOR");
    case ValueBasis::Average: return QStringLiteral("MEDIO");
    case ValueBasis::Cost: break;
    }
    return QStringLiteral("CUSTO");
}

void BuildCostCentreTable(vx::MemTable &table, const QDate &from, const QDate &to, const QString &costCentre,
                          ValueBasis basis, const std::function<void(int, int)> &progress)
{
    struct Line {
        QString code;
        double exits;
    };
    QVector<Line> lines;
    LedgerToRows(
        table,
        {{"CODIGO", QMetaType::QString},
         {"NOME", QMetaType::QString},
         {"CUSTO", QMetaType::Double},
         {"SAIDA", QMetaType::Double},
         {"CLASSE", QMetaType::Int},
         {"CCUSTO", QMetaType::QString},
         {"GRUPO", QMetaType::QString}},
        period::CostCentreExits(from, to, costCentre),
        [&](const QueryScope &q) {
            // The read only gathers code and exits; product lookups wait for the final step, once
            // all rows are in.
            lines.append({q.text(QStringLiteral("codigo")), ledger::SumValue(q.value(QStringLiteral("saida")))});
        },
        [&] {
            ProductCache products;
            QHash<QString, int> rowOf; // code and group -> row
            const QString price = PriceColumn(basis);
            for (int i = 0; i < lines.size(); ++i) {
                const Line &l = lines[i];
                // Lines with a blank code are skipped before progress is reported, so progress can
                // jump past them.
                if (l.code.trimmed().isEmpty())
                    continue;
                if (progress)
                    progress(i, int(lines.size()));
                const ProductInfo &p = products.get(l.code);
                // A group stored both ways ("5", "000005") is one group.
                const QString group = position::GroupKey(p.classe);
                // The QChar(0) separator keeps code and group apart in the key, so code "1" with
                // group "23" can't collide with code "12" with group "3".
                const QString key = l.code + QChar(0) + group;
                const auto found = rowOf.constFind(key);
                // A code already seen in the same group adds its exits to the existing row: two
                // lines of 3 and 2 give one row with SAIDA 5.
                if (found != rowOf.constEnd()) {
                    table.setValue(*found, QStringLiteral("SAIDA"),
                                   table.value(*found, QStringLiteral("SAIDA")).toDouble() + l.exits);
                    continue;
                }
                const int row = table.append();
                table.setValue(QStringLiteral("CODIGO"), l.code);
                table.setValue(QStringLiteral("NOME"), p.nome);
                table.setValue(QStringLiteral("SAIDA"), l.exits);
                table.setValue(QStringLiteral("CUSTO"), p.price(price));
                // The product's group goes into CCUSTO; CLASSE is defined but left empty.
                table.setValue(QStringLiteral("CCUSTO"), p.classe);
                table.setValue(QStringLiteral("GRUPO"), group);
                rowOf.insert(key, row);
            }
        },
        QStringLiteral("GRUPO;NOME"));
}

void BuildClientTable(vx::MemTable &table, const QString &client, const QDate &from, const QDate &to, ValueBasis basis,
                      const std::function<void(int, int)> &progress)
{
    // Checked before LedgerToRows, since that call adds the columns; this way the display formats
    // are set only on the table's first build.
    const bool fresh = table.columns().isEmpty();
    struct Line {
        QString code, history;
        QDate date;
        double exits;
    };
    QVector<Line> lines;
    LedgerToRows(
        table,
        {{"CODIGO", QMetaType::QString},
         {"NOME", QMetaType::QString},
         {"CUSTO", QMetaType::Double},
         {"SAIDA", QMetaType::Double},
         {"DATA", QMetaType::QDate},
         {"ENTRADA", QMetaType::Double},
         {"CLASSE", QMetaType::QString},
         {"UNIDADE", QMetaType::QString},
         {"HISTORICO", QMetaType::QString},
         {"LOCACAO", QMetaType::QString}},
        period::ClientLines(client),
        [&](const QueryScope &q) {
            const QDate date = q.value(QStringLiteral("data")).toDate();
            // The read takes every line of the client; the period is applied here, and lines with
            // no valid date are dropped.
            if (!date.isValid() || date < from || date > to)
                return;
            lines.append({q.text(QStringLiteral("codigo")), q.text(QStringLiteral("historico")), date,
                          ledger::SumValue(q.value(QStringLiteral("saida")))});
        },
        [&] {
            if (fresh) {
                table.setDisplayFormat(QStringLiteral("CUSTO"), QStringLiteral("0.00"));
                table.setDisplayFormat(QStringLiteral("SAIDA"), QStringLiteral("0.00"));
            }
            ProductCache products;
            const QString price = PriceColumn(basis);
            for (int i = 0; i < lines.size(); ++i) {
                const Line &l = lines[i];
                if (progress)
                    progress(i, int(lines.size()));
                const ProductInfo &p = products.get(l.code);
                table.append();
                table.setValue(QStringLiteral("CODIGO"), l.code);
                table.setValue(QStringLiteral("DATA"), l.date);
                table.setValue(QStringLiteral("NOME"), p.nome);
                table.setValue(QStringLiteral("SAIDA"), l.exits);
                table.setValue(QStringLiteral("HISTORICO"), l.history);
                table.setValue(QStringLiteral("UNIDADE"), p.unidade);
                table.setValue(QStringLiteral("LOCACAO"), p.locacao);
                table.setValue(QStringLiteral("CUSTO"), p.price(price));
                table.setValue(QStringLiteral("CLASSE"), p.classe);
            }
        },
        QStringLiteral("DATA"));
}

// ---- balances by group and by supplier -------------------------------------------------------------

void BuildBalanceTable(vx::MemTable &rela, BalanceBy by, int code, const QDate &from, const QDate &to,
                       const std::function<void(int, int)> &progress)
{
    struct Product {
        QString codigo, nome, unidade, referencia, nomeForne;
        int classe = 0, fornecedor = 0;
        double valor = 0, custo = 0;
    };
    QVector<Product> products;
    QHash<int, QString> supplierNames;
    LedgerToRows(
        rela,
        {{"CODIGO", QMetaType::QString},
         {"NOME", QMetaType::QString},
         {"CLASSE", QMetaType::Int},
         {"FORNECEDOR", QMetaType::Int},
         {"UNIDADE", QMetaType::QString},
         {"VALOR", QMetaType::Double},
         {"CUSTO", QMetaType::Double},
         {"ANTERIOR", QMetaType::Double},
         {"ENTRADA", QMetaType::Double},
         {"SAIDA", QMetaType::Double},
         {"CONTROLE", QMetaType::Double},
         {"ESTOQUE", QMetaType::Double},
         {"INDEX", QMetaType::QString},
         {"NOMEFORNE", QMetaType::QString},
         {"REFERENCIA", QMetaType::QString}},
        period::BalanceProducts(by == BalanceBy::Supplier, code),
        [&](const QueryScope &q) {
            Product p;
            p.codigo = q.text(QStringLiteral("codigo"));
            // Products with a blank code are left out before anything else is read from the row.
            if (p.codigo.trimmed().isEmpty())
                return;
            p.nome = q.text(QStringLiteral("nome"));
            p.unidade = q.text(QStringLiteral("unidade"));
            p.referencia = q.text(QStringLiteral("referencia"));
            // Grouped by the product's own group, so "all groups" still prints one group after another.
            p.classe = vx::StrToIntDef(q.text(QStringLiteral("classe")).trimmed(), 0);
            p.fornecedor = int(q.integer(QStringLiteral("fornecedor")));
            p.valor = q.number(QStringLiteral("valor"));
            p.custo = q.number(QStringLiteral("custo"));
            if (by == BalanceBy::Supplier) {
                auto found = supplierNames.find(p.fornecedor);
                // Each supplier's name is stored the first time that supplier is seen and then
                // reused for all of its products.
                if (found == supplierNames.end())
                    found = supplierNames.insert(p.fornecedor, q.text(QStringLiteral("NOMEFORNE")));
                p.nomeForne = *found;
            }
            products.append(p);
        },
        [&] {
            if (progress)
                progress(1, 4);
            // Stock before the period is summed from PreviousWindowStart() to the day before
            // `from`.
            const QHash<QString, period::Movement> previous =
                period::PeriodSums(period::PreviousWindowStart(), from.addDays(-1));
            if (progress)
                progress(2, 4);
            const QHash<QString, period::Movement> moved = period::PeriodSums(from, to);
            if (progress)
                progress(3, 4);
            // A database without keys may hold two products with one code: the period's sums
            // belong to the first of them, printed and counted once.
            QSet<QString> taken;
            for (const Product &p : products) {
                if (taken.contains(p.codigo))
                    continue;
                taken.insert(p.codigo);
                // Only products that moved in the period, and of those not the ones whose marker is 0.
                const auto m = moved.constFind(p.codigo);
                if (m == moved.constEnd())
                    continue;
                const auto before = previous.constFind(p.codigo);
                // A product with no movement before the period starts at 0; 7 in and 3 out before
                // it give ESTOQUE 4.
                const double estoque = before == previous.constEnd() ? 0.0 : before->entries - before->exits;
                // Entries and exits are both added: ESTOQUE 4 with 3 in and 2 out gives CONTROLE
                // 9.
                const double controle = estoque + m->entries + m->exits;
                if (controle == 0)
                    continue;
                // Group balances key rows by the product's group, supplier balances by its
                // supplier.
                const int key = by == BalanceBy::Group ? p.classe : p.fornecedor;
                rela.append();
                rela.setValue(QStringLiteral("CODIGO"), p.codigo);
                rela.setValue(QStringLiteral("NOME"), p.nome);
                rela.setValue(QStringLiteral("CLASSE"), p.classe);
                rela.setValue(QStringLiteral("FORNECEDOR"), p.fornecedor);
                rela.setValue(QStringLiteral("UNIDADE"), p.unidade);
                rela.setValue(QStringLiteral("VALOR"), p.valor);
                rela.setValue(QStringLiteral("CUSTO"), p.custo);
                rela.setValue(QStringLiteral("ENTRADA"), m->entries);
                rela.setValue(QStringLiteral("SAIDA"), m->exits);
                rela.setValue(QStringLiteral("CONTROLE"), controle);
                rela.setValue(QStringLiteral("ESTOQUE"), estoque);
                // The key is formatted to five digits and the name appended, so sorting by INDEX
                // lists key after key, each by name: key 7 and "PARAFUSO" give "00007PARAFUSO".
                rela.setValue(QStringLiteral("INDEX"), vx::FormatFloat(QStringLiteral("00000"), key) + p.nome);
                if (by == BalanceBy::Supplier) {
                    rela.setValue(QStringLiteral("NOMEFORNE"), p.nomeForne);
                    rela.setValue(QStringLiteral("REFERENCIA"), p.referencia);
                }
            }
        },
        QStringLiteral("INDEX"));
    // The last step is reported only after LedgerToRows has sorted the rows and moved to the first
    // one.
    if (progress)
        progress(4, 4);
}

void BuildPurchaseSummaryRows(vx::MemTable &table, const QDate &from, const QDate &to)
{
    // These names must match both the read's columns and the defined ones, since each value is
    // copied across under the same name.
    static const char *const columns[] = {"DATA", "CODIGO", "NOME", "ENTRADA", "VALOR", "NOMEFORNE", "NOMETIPO", "PAGAMENTO", "APLICACAO"};
    LedgerToRows(table,
                 {{"DATA", QMetaType::QDate},
                  {"CODIGO", QMetaType::QString},
                  {"NOME", QMetaType::QString},
                  {"ENTRADA", QMetaType::Double},
                  {"VALOR", QMetaType::Double},
                  {"NOMEFORNE", QMetaType::QString},
                  {"NOMETIPO", QMetaType::QString},
                  {"PAGAMENTO", QMetaType::QString},
                  {"APLICACAO", QMetaType::QString}},
                 period::PurchaseSummary(from, to), [&](const QueryScope &q) {
                     table.append();
                     for (const char *c : columns) {
                         const QString column = QString::fromLatin1(c);
                         table.setValue(column, q.value(column));
                     }
                 });
}

} // namespace reports
