#pragma once
// company (store): every read and write of the company record EMPRESA, the table's one row (an
// older database may hold more; the first counts). Values are bound, never spliced. It sits in
// core because the login, the posting, the settings screens and the report headers all read it.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace fb {
class Connection;
}
namespace vx {
class MemTable;
}

namespace company {

// The record as readers use it; null texts are "", null numbers 0.
struct Record {
    bool found = false;   // false for an empty table
    QString name;         // EMPRESA
    QString address;      // ENDERECO
    QString city;         // CIDADE
    QString state;        // ESTADO
    QString cnpj;         // CNPJ
    QString registration; // IESTADUAL
    int negativeStockSwitch = 0;   // SCL1: 1 refuses exits below zero
    int saleNumbering = 0;         // VENDA
};

// The first row, read afresh; on `on` when given (a posting's own connection).
Record ReadCompany(fb::Connection *on = nullptr);
// EMPRESA of the first row; "" without one.
QString CompanyName();
// SCL1 of the first row; 0 when null or without a row.
int NegativeStockSwitch(fb::Connection *on = nullptr);

// The whole record into a screen's working copy; no select stays open.
void LoadCompany(vx::MemTable &copy);
// Writes the given columns of the one row in one unit. A database without the row gets it,
// rather than the values vanishing into an UPDATE of nothing. Refusals reach the caller.
void WriteCompany(const QStringList &columns, const QVariantList &values);
// Sets SCL1 of every row to `value`.
void StoreNegativeStockSwitch(int value);

// VENDA of the first row set: the sale price typed on a receipt follows the unit cost.
bool SalePriceFollowsCost();

// The next purchase order number, written back to SCL5, as a part of the caller's unit on
// `connection`: one above SCL5 (a null counting as 0) and above `highestInUse()`, the highest
// number the orders already hold, asked once the row is locked (an old database's SCL5 may be
// null or behind its orders). The company row is locked first, so two workstations never take
// the same number; a database without the row gets one.
int TakeOrderNumber(fb::Connection *connection = nullptr, const std::function<int()> &highestInUse = {});

} // namespace company
