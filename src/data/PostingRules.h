#pragma once
// posting: one stock movement (a product, or a kit whose components move instead) turned into
// ledger lines, audit lines and the product's cost and supplier. What "Confirme" of the movement
// screen does, as plain functions of the screen's texts and the database.
//
// Two steps, so that no transaction is open while a notice waits for the user:
//   const posting::Movement m = posting::Prepare(fields);   // reads only
//   if (m.refusal) { show it; stop; }
//   for (notice : m.notices) show it;                        // the minimum-stock warning
//   if (const auto refused = posting::Post(m)) show it;      // one unit, committed once
// Post locks the products first (kit components in code order), reads balance and costs under
// the lock, checks the negative-stock rule again, then writes. A database refusal (DbError)
// reaches the caller with nothing of the movement kept.
#include "data/LedgerRules.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace fb {
class Connection;
}

namespace posting {

// The texts of the movement screen the posting reads.
struct MovementFields {
    QString product;        // Edit1: a product code, or "/" and a kit code
    QString lot;            // Edit8
    QString date;           // MaskEdit1, dd/mm/yy
    QString history;        // Edit2
    QString kind;           // MaskEdit2: "0" exit, anything else an entry ("1" also sets the supplier)
    QString quantity;       // Edit3
    QString cost;           // Edit4
    QString payment;        // Edit9, captioned "Aplicação", stored in PAGAMENTO
    QString application;    // Edit10, captioned "Pagamento", stored in APLICACAO
    QString supplier;       // Edit6
    QString costCentre;     // Edit7
    QString client;         // Edit5
    QString shownName;      // Label2: the product's name or "[KIT] " and the kit's
    QString shownStock;     // Label13: the all-time balance as shown ("0.#")
};

struct Notice {
    QString title;
    QString text;
    enum class Box { Product, Quantity, Cost } box = Box::Product;   // where the user mends it
};

// Kits are typed "/" and their code, which follows the product code rule (products::NormaliseCode):
// "/7" -> "000007"; empty when the text does not name a kit.
QString KitCode(const QString &productField);

// Widths of the text columns a posting writes; the screen's boxes hold no more.
constexpr int kHistoryWidth = 30;      // HISTORICO
constexpr int kFreeTextWidth = 15;     // PAGAMENTO, APLICACAO
constexpr int kLotWidth = 9;           // SDATA

struct Component {
    QString code;           // KITPROD.CODPROD
    double perKit = 0;      // KITPROD.QUANT
};

// A movement worked out and checked, ready to be written.
struct Movement {
    std::optional<Notice> refusal;    // nothing may be written; tell the user
    QVector<Notice> notices;          // to show before Post (the minimum-stock warning)

    bool exit = false;                // kind "0"
    bool setsSupplier = false;        // kind exactly "1"
    bool kit = false;
    QString code;                     // the product's stored code, or the kit's code
    QVector<Component> components;    // of a kit, in their stored order
    QString lot;                      // trimmed
    QDate date;                       // the date typed, today when it is none
    QString history;
    double quantity = 0;
    QString quantityText;             // as typed, "0" when it is no number: the audit quotes it
    double cost = 0;
    QString payment, application;
    int supplier = 0, costCentre = 0, client = 0;
    QString shownName;
    QDate today;                      // the day the negative-stock window ends
    int negativeStockSwitch = 0;      // SCL1 as read by Prepare
};

// Reads what the movement needs (the product or kit, the switch, the balances of an exit) and
// checks every number before anything is written: an unknown product, a code field that is no
// whole number, a quantity or cost that is no number, a text longer than its column, or an exit
// the negative-stock rule forbids comes back as the refusal. A blank quantity or cost counts as 0.
// With the negative-stock switch on, an exit's quantity must be a number (ConversionError).
Movement Prepare(const MovementFields &fields, fb::Connection *on = nullptr);

// Writes the movement in one unit: per line the audit line, the id drawn ahead, the ledger line,
// and for a product entry the average and last cost (and the supplier for kind "1"). Returns the
// refusal when the negative-stock rule, checked again under the lock, now forbids the exit (or the
// product was deleted meanwhile); nothing is written then.
std::optional<Notice> Post(const Movement &movement, fb::Connection *on = nullptr);

// The audit text of one line, cut to what the audit keeps: "Movimentou Produdo " + what + " " + name.
QString AuditText(const QString &what, const QString &shownName);

} // namespace posting
