#pragma once
// products (store): the one rule that turns a typed product code into the stored code, and the
// one read of a product by its code. Every layer above that reads a product by code comes here,
// so a code typed on any screen finds the same product.
#include <QHash>
#include <QString>
#include <QVariantList>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <utility>
#include <optional>

namespace fb {
class Connection;
}
namespace vx {
class MemTable;
}

namespace products {

// The code as stored, from what was typed: blanks around it go; a whole number in decimal that
// fits 32 bits gets at least six digits ("12" -> "000012", "-5" -> "-000005"); anything else is
// kept as typed ("5,0", "$1F", 13-digit bar codes, letters), since it can only be a code of text.
QString NormaliseCode(const QString &typed);

// A product as read by its code; null numbers are 0.
struct Product {
    QString code;                  // CODIGO as stored
    QString name;                  // NOME
    QString unit;                  // UNIDADE
    QString location;              // LOCACAO
    QString group;                 // CLASSE
    double cost = 0;               // CUSTO, the last cost
    double average = 0;            // MEDIO
    double price = 0;              // VALOR, the sale price
    double minimum = 0;            // MINIMO
    std::optional<int> supplier;   // FORNECEDOR; none when null
    QString supplierName;          // the supplier's NOME; empty when none or unknown
};

// The product stored under `code` (already normalised, or taken from a list or the ledger).
// A blank code is no product, even where an old database holds products saved without a code.
// On `on` (a posting's own connection) when given.
std::optional<Product> ProductByCode(const QString &code, fb::Connection *on = nullptr);

// ---------------------------------------------------------------- the register's reads and writes

// How many product rows there are.
int Count();
// Probe of the table itself, not of a working set.
bool CodeExists(const QString &code);
// A new product row holding only ID and CODIGO. Returns false, inserting nothing, when a
// product with that code already exists (another workstation may have created it meanwhile).
bool InsertCode(const QString &code);
// Deletes the row with this id; false when it is gone already.
bool DeleteRow(qint64 id);
// Deletes every product row (the ledger is the caller's).
void DeleteAll();
// Widths in characters of the text columns of PRODUTOS, as the database declares them.
QHash<QString, int> TextColumnWidths();
// Every product in code order, for the register.
void LoadAll(vx::MemTable &set);
// Writes the pending rows of a set loaded by LoadAll (WritePendingRows).
void WritePending(vx::MemTable &set);
// `wanted` when no product has it (a barcode the product is to be known by), else the next free
// six-digit code. Codes longer than the column's 14 characters are not wanted.
QString FreeCode(const QString &wanted);
// Writes the current row, appended to a set loaded by LoadAll, as a new product: under its
// CODIGO, or FreeCode's answer when another workstation took that code meanwhile. Returns the code.
QString WriteNewRow(vx::MemTable &set);
// What a receipt writes when no average can be worked out: the cost paid and the sale price,
// to three decimals as the ledger writers write them.
void SetCostAndPrice(const QString &code, double cost, double price, fb::Connection *on = nullptr);

// The lookup: the first 20 by name, or the first 25 whose name or code holds `pattern` (LIKE).
void LoadFirstByName(vx::MemTable &set);
void Search(vx::MemTable &set, bool byCode, const QString &pattern);
// What the lookup's last list asked for: its statement and the values bound to it.
struct SearchRead {
    QString sql;
    QVariantList values;
};
SearchRead LastSearch();

// The lowest and the highest product code (empty texts without products).
std::pair<QString, QString> CodeRange();
// The products with codes from `first` to `last`, in code order.
void LoadCodeRange(vx::MemTable &set, const QString &first, const QString &last);

// Removes the products saved without a code (empty or null), as every start-up does.
void DeleteCodelessProducts();

// The export list of every product in code order: CODIGO, NOME, VALOR, GRUPO (CLASSE), UNIDADE,
// CUSTO, MEDIO. `columns` gets the names first, then `row` each row's values.
void ReadExport(const std::function<void(const QStringList &)> &columns,
                const std::function<void(const QVariantList &)> &row);

} // namespace products
