#pragma once
// products (store): the one rule that turns a typed product code into the stored code, and the
// one read of a product by its code. Every layer above that reads a product by code comes here,
// so a code typed on any screen finds the same product.
#include <QString>
#include <optional>

namespace fb {
class Connection;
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

// Removes the products saved without a code (empty or null), as every start-up does.
void DeleteCodelessProducts();

} // namespace products
