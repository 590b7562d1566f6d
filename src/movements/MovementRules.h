#pragma once
// movements: what the movement and ledger-correction screens show, as plain functions of codes
// and the database: the product or kit chosen, the names of supplier, cost centre and client.
#include <QString>
#include <QStringList>
#include "data/LedgerRules.h"
#include <optional>

namespace movements {

// A product as the movement screen shows it once its code is left.
struct ProductShown {
    bool found = false;
    QString code;            // CODIGO as stored
    QString name;
    QString cost;            // CUSTO, "0.0000"
    QString supplier;        // FORNECEDOR as text, empty when none
    QString supplierName;    // empty when none or unknown
    QString stock;           // all-time balance, "0.#"
    QString location;        // LOCACAO
};
ProductShown ShowProduct(const QString &code);

struct KitShown {
    bool found = false;
    QString name;            // "[KIT] " and the kit's name
    QString value;           // VALOT, "0.0000"
};
KitShown ShowKit(const QString &kitCode);

// Names by code; none when no row has the code.
std::optional<QString> SupplierName(int code);
std::optional<QString> CostCentreName(int code);
std::optional<QString> ClientName(int code);

// The cost-centre list: the code right-aligned in ten characters, " - ", the name; in code order.
QStringList CostCentreItems();
// The code of a list item: its first ten characters.
QString CostCentreOfItem(const QString &item);

// The lot's balance, "0.0".
QString LotStockText(const QString &code, const QString &lot);

// The code's ledger lines of the period, as the line editor reads them. A period box that holds
// no date throws, so the editor does not open.
ledger::LinePeriod ChoosePeriodLines(const QString &code, const QString &firstDay, const QString &lastDay);

} // namespace movements
