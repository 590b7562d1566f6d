#pragma once
// supplierinvoices (store): what this shop learnt from its suppliers' NF-e files: which product
// of the shop each supplier code is (with the factor, my units per the supplier's unit), and which
// invoices were already processed into a receipt.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace fb {
class Connection;
}

namespace supplierinvoices {

struct RememberedCode {
    QString product;     // PRODUTOS.CODIGO
    double factor = 1;
};

// The codes remembered for one supplier, by the supplier's code (one read for a whole invoice).
// Never another supplier's: the same code means different goods at different suppliers.
QHash<QString, RememberedCode> RememberedFor(int supplier);

bool IsProcessed(const QString &key);

struct Choice {
    QString supplierCode;   // cProd
    QString product;
    double factor = 1;
};
struct ProcessedInvoice {
    QString key;
    QString number;
    int supplier = 0;
    QString user;
    QVector<Choice> choices;
};
// Records the key as processed and remembers the choices, in one unit, before the receipt's lines
// are written: two workstations processing the same invoice at once cannot both pass. Throws
// StatedRefusal, writing nothing, when the key was processed already.
void RecordProcessed(const ProcessedInvoice &invoice, fb::Connection *on = nullptr);
// Takes the key back when not one line of its receipt was written.
void ForgetProcessed(const QString &key, fb::Connection *on = nullptr);

// The products with these codes (as stored), read in a few statements for a whole invoice; codes
// that name no product are not in the answer.
struct ProductBrief {
    QString code, name;
    double price = 0;   // VALOR
};
QHash<QString, ProductBrief> ProductsByCodes(const QStringList &codes);

// The registered supplier whose CNPJ (or CPF) has these digits, compared digits only; the
// lowest code when there are several.
std::optional<int> SupplierByDocument(const QString &digits);

} // namespace supplierinvoices
