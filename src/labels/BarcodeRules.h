#pragma once
// labels: the EAN-13 encoder and the barcodes the labels print (EAN-13, Code 39, Code 93).
// Plain functions of texts and painters; no widgets.
#include "platform/report/PageModel.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <optional>

class QPainter;

namespace labels {

// 13 decimal digits to the 95-module pattern ("1" a bar, "0" a space): start guard, six
// digits from sets A/B as the leading digit's parity word says, centre guard, six digits from
// set C, end guard. The check digit is encoded as given, not verified. A first character that
// is not a digit counts as 0; anything else than 13 characters, or a non-digit after the first,
// throws vx::ConversionError with a Portuguese message.
QString Ean13Pattern(const QString &digits);

// One pixel per module from x = 10, each a line from y = 0 to y = 85; the canvas is not cleared.
void DrawPattern(QPainter &painter, const QString &pattern);
void DrawEan13(QPainter &painter, const QString &digits);

enum class Symbology { Ean13, Code39, Code93 };

// The bars of a symbol in modules from its first bar; `modules` is the whole width.
struct Bars {
    struct Bar {
        double x;
        double width;
    };
    QList<Bar> bars;
    double modules = 0;
};

// A module of the label barcodes: one pixel of the report design (96 per inch).
constexpr double kModuleMm = 25.4 / 96.0;
// Wide-to-narrow ratio of the Code 39 labels; a ratio of 1 cannot be scanned.
constexpr double kCode39Ratio = 3.0;

// Encodes through zint; nothing when the symbology cannot carry the text (a wrong EAN-13
// check digit, a character Code 39 lacks). Code 39 wide elements are drawn `code39Ratio`
// modules wide.
std::optional<Bars> EncodeBarcode(Symbology symbology, const QString &text, double code39Ratio = kCode39Ratio);

// The bars as filled boxes in mm from the area's top-left corner, the full height of the
// area, `moduleMm` wide per module, narrower when the symbol would not fit the width.
QList<vx::report::Element> BarElements(const Bars &bars, const QSizeF &areaMm, double moduleMm = kModuleMm);

// What a label prints for a product code: a code of exactly 13 digits as EAN-13, any other
// code (or one EAN-13 refuses) as the fallback symbology; nothing when that fails too.
QList<vx::report::Element> LabelBarcode(const QString &code, Symbology fallback, const QSizeF &areaMm);

} // namespace labels
