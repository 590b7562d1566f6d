#pragma once
// barcodes (store): the extra barcodes of a product, each with the units it counts (a box's
// GTIN-14 that counts 12). A product's own code is often its unit barcode; these are the others.
#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

namespace barcodes {

struct Barcode {
    QString barcode;    // CODBARRAS
    QString product;    // PRODUTO, the product's CODIGO
    double factor = 1;  // FATOR: units of the product one reading counts
    bool operator==(const Barcode &) const = default;
};

// The product a barcode names, with its factor; none when it is no extra barcode.
std::optional<Barcode> ByBarcode(const QString &barcode);
// Every extra barcode, by barcode (one read for a whole invoice or a count).
QHash<QString, Barcode> All();
// The extra barcodes of one product, in barcode order.
QVector<Barcode> OfProduct(const QString &product);

// Replaces the product's extra barcodes by `list`, in one unit. Throws StatedRefusal (nothing
// written) when a barcode is empty, longer than 20 characters, repeated, has a factor not above 0,
// is another product's extra barcode, or is another product's code.
void Replace(const QString &product, const QVector<Barcode> &list);

} // namespace barcodes
