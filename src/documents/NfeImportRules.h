#pragma once
// nfe: the rules that turn a supplier's NF-e into receipt lines: the checks, the supplier, the
// match of each item to a product of the shop, the factor, the quantity and the landed unit cost.
// Nothing here writes until the receipt is processed.
#include "documents/NfeReader.h"

#include <QDate>
#include <QStringList>
#include <optional>

namespace vx {
class MemTable;
}

namespace nfe {

// ---------------------------------------------------------------- plain rules of texts and numbers

// GTIN-8, -12, -13 or -14 with its check digit right. "SEM GTIN", blanks, letters: false.
bool IsValidGtin(const QString &code);
// A GTIN-8 or GTIN-13 (what a shop uses as a product's own code).
bool IsValidEan(const QString &code);
QString DigitsOnly(const QString &text);
// Text as the program keeps it: what typing would give (a control character becomes a blank, a
// character outside Windows-1252 is taken out), blanks squeezed, cut to `width` characters.
QString SystemText(const QString &text, int width);
// A supplier's code as it is remembered: the same characters rule, within the 60 of the column.
QString SupplierCodeKey(const QString &cProd);
// The date of dhEmi as the supplier wrote it ("2025-12-20T10:15:00-03:00" is 20/12/2025);
// invalid when it is none.
QDate IssueDate(const QString &dhEmi);

// The observation of the receipt: "NF-e " and as many digits of the key as the 30 characters of
// the ledger's history leave after "NF:" + the number + " OBS:".
QString Observation(const QString &number, const QString &key);

struct Checks {
    QString refusal;          // the file cannot be imported; empty when it can
    QStringList warnings;     // said before the review; the user may go on
};
// `companyCnpj` as the company record holds it (any punctuation).
Checks CheckInvoice(const Invoice &invoice, const QString &companyCnpj, bool keyProcessed);

// ---------------------------------------------------------------- the review

enum class Match { None, Remembered, Barcode, Chosen };

struct ReviewLine {
    int item = 0;              // index into Invoice::items
    QString product;           // the shop's product; empty when none yet
    QString productName;
    double salePrice = 0;      // the product's VALOR, kept by the receipt
    Match match = Match::None;
    // My quantity is base × factor. The base is qCom, or qTrib when the item was matched by its
    // cEANTrib (whose unit is uTrib): a box of 12 sold by the box and taxed by the unit.
    Decimal base;
    Decimal factor = Decimal::whole(1);
    bool leftOut = false;

    qint64 quantityMilli() const { return (base * factor).milli(); }
};

struct Review {
    Invoice invoice;
    Checks checks;
    std::optional<int> supplier;   // the registered supplier whose CNPJ/CPF is the issuer's
    QString supplierName;
    QVector<ReviewLine> lines;     // one per item, in the invoice's order

    const Item &itemOf(const ReviewLine &l) const { return invoice.items[l.item]; }
    // My units per the supplier's commercial unit (what the factor column shows and is typed).
    Decimal shownFactor(const ReviewLine &l) const;
    // The landed total over my quantity, at 3 decimals; 0 when there is no quantity.
    qint64 unitCostMilli(const ReviewLine &l) const;
    // What keeps "Confirmar" from going on, in Portuguese; empty when nothing does.
    QString blocker() const;
    // The landed totals of the lines taken in, exact.
    Decimal landedTotal() const;
    // vNF less the landed totals of every item: what of the invoice is not goods.
    Decimal notGoods() const;
};

// Reads the company, the processed keys, the supplier and the matches (the supplier's remembered
// codes; then the product whose code or extra barcode is the item's valid cEAN or cEANTrib).
Review PrepareReview(const Invoice &invoice);
// Matches the lines again, after the supplier was registered: against `supplier` when given,
// else the registered supplier whose CNPJ/CPF is the issuer's.
void MatchLines(Review &review, std::optional<int> supplier = std::nullopt);
// The user's choice for a line; false when there is no such product.
bool ChooseProduct(Review &review, int line, const QString &code);
// The user's factor for a line (my units per the supplier's unit); false when it is not above 0.
bool SetFactor(Review &review, int line, Decimal factor);

// The receipt's lines from the review, in the invoice's order, left-out lines left out.
void FillReceiptLines(const Review &review, vx::MemTable &lines);

// The supplier and the product the registers are offered, pre-filled from the invoice.
struct SupplierDraft {
    QString name, address, city, state, cep, cnpj, stateRegistration;
};
SupplierDraft DraftSupplier(const Party &issuer);
struct ProductDraft {
    QString code;   // the item's EAN when it is a valid one, else empty (the next code)
    QString name, extended, unit, ncm;
};
ProductDraft DraftProduct(const Item &item);

// What the receipt remembers until it is processed: the key and the choices to remember.
struct PendingInvoice {
    QString key;
    QString number;
    int supplier = 0;
    struct Choice {
        QString supplierCode;
        QString product;
        double factor = 1;
    };
    QVector<Choice> choices;
};
PendingInvoice PendingFrom(const Review &review);

} // namespace nfe
