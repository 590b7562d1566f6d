#pragma once
// The period reports' builders: filter values in, rows out, no widgets. Each reads the ledger
// through the stock rules (bound values only) and fills the table its band layout walks; all of
// them go through LedgerToRows, the one "columns, read, copy, order" loop.
#include "base/MemTable.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QueryScope;
namespace period {
struct Read;
}

namespace reports {

// ---- what the builders share ---------------------------------------------------------------------

// The columns of a report's in-memory table, in order.
using ColumnList = std::initializer_list<std::pair<const char *, QMetaType::Type>>;
void DefineColumns(vx::MemTable &table, ColumnList columns);

// The shared loop: the table gets its columns on first use and loses its filter and rows; each
// row of `read` goes to `take` (which appends, sums or skips it); then `then` runs (product
// names, sums), and the table is put in `order` (none when empty) at its first row.
void LedgerToRows(vx::MemTable &table, ColumnList columns, const period::Read &read,
                  const std::function<void(const QueryScope &row)> &take, const std::function<void()> &then = {},
                  const QString &order = {});

// The product of a ledger line, read from the products store once per code for the length of a
// run; a code not found gives empty texts.
struct ProductInfo {
    bool found = false;
    QString codigo, nome, unidade, locacao, classe;
    double custo = 0, valor = 0, medio = 0;
    double price(const QString &column) const; // "CUSTO", "VALOR", "MEDIO"
};
class ProductCache {
public:
    const ProductInfo &get(const QString &code);

private:
    QHash<QString, ProductInfo> m_products;
};

// ---- movement card -------------------------------------------------------------------------------

// The balance before `from`: every line of the product from 1 January 1980 up to the day before,
// of the supplier (PEDIDO) and client given when above 0.
double CardOpeningBalance(const QString &code, const QDate &from, int supplier, int client);
// "TabFicha": the product's lines from `from` to `to`, in ID order.
void BuildCardTable(vx::MemTable &tabFicha, const QString &code, const QDate &from, const QDate &to, int supplier,
                    int client);

// ---- entry and exit listings ---------------------------------------------------------------------

// The entry lines of a period with each product's name and location.
void BuildEntryTable(vx::MemTable &table, const QString &invoice, const QDate &from, const QDate &to);

// One exit line as the exit report prints it. Held compactly: a five-year report reads about
// half a million of them.
struct ExitLine {
    QString codigo, nome;
    QDate data;
    double saida = 0, valor = 0, venda = 0;
};
// The exit lines of a period, read row by row; `tick` runs now and then so the screen repaints.
std::vector<ExitLine> ReadExitLines(const QString &invoice, const QDate &from, const QDate &to,
                                    const std::function<void()> &tick = {});

// ---- exits by cost centre and by client ----------------------------------------------------------

// Which product price a report values its exits at.
enum class ValueBasis { Cost, Sale, Average };
QString PriceColumn(ValueBasis basis); // "CUSTO", "VALOR", "MEDIO"

// "TabCenCusto" of the cost-centre report: one row per product and group, exits summed.
void BuildCostCentreTable(vx::MemTable &table, const QDate &from, const QDate &to, const QString &costCentre,
                          ValueBasis basis, const std::function<void(int, int)> &progress = {});
// "TabCenCusto" of the client report: every line of the client in the period.
void BuildClientTable(vx::MemTable &table, const QString &client, const QDate &from, const QDate &to, ValueBasis basis,
                      const std::function<void(int, int)> &progress = {});

// ---- balances by group and by supplier -----------------------------------------------------------

// What tells the two balances apart.
enum class BalanceBy { Group, Supplier };

// The product balance table "Rela": builds it from the products and the period's grouped sums.
// `code` is the group or supplier code chosen ("0" for all).
void BuildBalanceTable(vx::MemTable &rela, BalanceBy by, int code, const QDate &from, const QDate &to,
                       const std::function<void(int, int)> &progress = {});

// ---- purchase summary ----------------------------------------------------------------------------

// Every entry line of the period (ENTRADA neither null nor 0), in date and line order, with its
// product's name and its supplier's and group's names: DATA, CODIGO, NOME, ENTRADA, VALOR (the
// unit value), NOMEFORNE, NOMETIPO, PAGAMENTO, APLICACAO, as read (nulls kept).
void BuildPurchaseSummaryRows(vx::MemTable &table, const QDate &from, const QDate &to);

} // namespace reports
