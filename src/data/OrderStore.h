#pragma once
// purchasing (store): the purchase orders (COMPRAS) and their items (COMPPED); the only place
// that names those tables. Values are bound, never spliced.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <optional>

namespace fb {
class Connection;
}
namespace vx {
class MemTable;
}

namespace purchasing {

// Takes the next order number from EMPRESA.SCL5 and creates the order's header row, in one unit:
// the company row is locked first, so two workstations never get the same number. A null SCL5
// counts as 0 (the first order is 1); a database without the company row gets one; a number an
// order or an item already holds is never given again, whatever SCL5 says.
int TakeNewOrder(fb::Connection *connection = nullptr);

// The header of one order (every column of COMPRAS); no row when there is none.
void LoadOrder(vx::MemTable &header, int number);
// The first order the database gives, as the screen shows on opening; its number, or 0.
int LoadFirstOrder(vx::MemTable &header);
bool OrderExists(int number);
// What a receipt takes from an order's header.
struct OrderHead {
    int supplier = 0;   // FORNE; 0 when none
    QString aplicacao, pagamento;
};
std::optional<OrderHead> ReadOrderHead(int number);
// Every order, newest first: CODIGO, DATA, OBS and the supplier's NOME.
void LoadOrderList(vx::MemTable &rows);

// The items of one order in the order they were written: ID, CODIGO, QUANT, CUSTO, IPI, ICM,
// TOTAL = QUANT x CUSTO, and the product's NOME.
void LoadItemRows(vx::MemTable &items, int number);

// One item as written; product code as stored.
void WriteItem(int order, const QString &code, double quant, double cost, double icm, double ipi);
void DeleteItem(int itemId);
// Header and items go together.
void DeleteOrder(int number);
// Every order and every item (the clean-up).
void DeleteAllOrders();
// Writes the pending changes of a header LoadOrder or LoadFirstOrder read.
void WritePendingHeader(vx::MemTable &header);

// ---- orders made by the program and orders received ---------------------------------------

struct NewItem {
    QString code;   // as stored
    double quant = 0;
    double cost = 0;
};
// A whole order in the caller's unit on `connection` (or one of its own): the number taken as
// TakeNewOrder takes it, under the company row's lock, the header with its supplier, date and
// observation, and the items. Returns the number.
int WriteNewOrder(int supplier, const QDate &date, const QString &observation, const QVector<NewItem> &items,
                  fb::Connection *connection = nullptr);

// Records that these orders were received by a processed receipt (document number `document`),
// each header row once; an order recorded already keeps its first record.
void MarkReceived(const QList<int> &orders, int document, const QString &user, fb::Connection *connection = nullptr);
// True when every header row of the order is recorded as received (false without the order).
bool IsReceived(int order, fb::Connection *connection = nullptr);
// What is on order per product code (as the items hold it): the items of every order dated from
// `since` on and not received. An order without a date, or dated before `since`, does not count.
QHash<QString, double> OnOrder(const QDate &since, fb::Connection *connection = nullptr);

} // namespace purchasing
