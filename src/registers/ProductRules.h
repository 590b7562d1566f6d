#pragma once
// products: the rules of the product register as plain functions of texts and the database, so
// they can be driven without the screen.
#include "data/ProductStore.h"   // NormaliseCode and the product reads every screen shares

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace products {

// The code proposed by automatic numbering: the last code (highest in text order) plus one,
// without leading zeros. Nothing when that code is not a whole number or there is none.
std::optional<QString> NextAutomaticCode(const QString &lastCode);

QString MarginText(double price, double cost);       // "25,0%"; "0.0%" when the cost is 0
QString AverageCostText(double average);             // width 12, leading blanks kept
QString CountText(int products);                     // "Prod Cadastrado.:005"
QString StockText(double balance);                   // "0.0##"

// Size a stored photo is drawn at, for a picture of W x H pixels: 268 wide, or 198 high when
// that would be taller. Pictures narrower than 134 pixels are scaled up by proportion.
QSize PhotoSize(int width, int height);

// The photo file of a code; empty when the code cannot be a file name inside the images
// folder (a slash, a colon or another character no file name may hold).
QString PhotoFile(const QString &code);

// Stores `chosen` as the photo of `code`, scaled to PhotoSize. The picture is read before the old
// photo is touched, and the new file replaces the old one only once fully written. Returns what
// went wrong, in Portuguese, or an empty text; `shown` gets the scaled picture once it was read.
QString StorePhoto(const QString &code, const QString &chosen, QImage *shown);

// The product row and every ledger line of its code, in one unit. The lines go only with the
// row: when the row is gone already (deleted at another workstation, its code perhaps given to
// a new product), nothing is deleted and false is returned.
bool DeleteProduct(int id, const QString &code);

} // namespace products
