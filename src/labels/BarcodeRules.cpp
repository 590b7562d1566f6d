/*
 * Turns product codes into barcode geometry in two ways. Ean13Pattern builds an EAN-13 module
 * string from the set tables, and DrawPattern paints it as one-pixel lines for screen samples.
 * EncodeBarcode instead asks zint for a vector symbol and converts its rectangles into bar
 * positions counted in modules. BarElements then scales those positions into filled report boxes
 * in millimetres. LabelBarcode chains the last two for a label: EAN-13 for a 13-digit code,
 * otherwise (or when that is refused) the caller's fallback symbology.
 */
#include "labels/BarcodeRules.h"

#include "base/Errors.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <zint.h>

namespace labels {

namespace {

// ISO/IEC 15420: left-hand odd (A), left-hand even (B) and right-hand (C) codes.
const char *const kSetA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};
const char *const kSetB[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                               "0111001", "0000101", "0010001", "0001001", "0010111"};
const char *const kSetC[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                               "1001110", "1010000", "1000100", "1001000", "1110100"};
const char *const kParity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                 "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// Also true for an empty string; both callers check the length first.
bool allDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString Ean13Pattern(const QString &digits)
{
    // The leading digit only picks the parity word: any other character there picks digit 0's.
    if (digits.size() != 13 || !allDigits(digits.mid(1)))
        throw vx::ConversionError(QStringLiteral("'%1' não é um código EAN-13: informe exatamente 13 números").arg(digits));
    const int leading = digits[0] >= u'0' && digits[0] <= u'9' ? digits[0].digitValue() : 0;
    // Twelve set letters, one per encoded digit: the parity word for digits 2 to 7, then C for
    // digits 8 to 13.
    const QString sets = QString::fromLatin1(kParity[leading]) + QStringLiteral("CCCCCC");
    QString pattern = QStringLiteral("101");
    // Only digits 2 to 13 are written as bars; the leading digit shows only through the A/B
    // choice. The total is 3 + 6×7 + 5 + 6×7 + 3 = 95 modules.
    for (int i = 1; i <= 12; ++i) {
        const int d = digits[i].digitValue();
        const QChar set = sets[i - 1];
        pattern += QString::fromLatin1(set == u'A' ? kSetA[d] : set == u'B' ? kSetB[d] : kSetC[d]);
        if (i == 6)
            pattern += QStringLiteral("01010");
    }
    pattern += QStringLiteral("101");
    return pattern;
}

void DrawPattern(QPainter &painter, const QString &pattern)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::white);
    for (int i = 0; i < pattern.size(); ++i) {
        // Spaces are painted as white lines rather than skipped, so a pattern drawn over an
        // earlier one replaces it. Pen width 0 is Qt's cosmetic one-pixel pen, and with
        // antialiasing off each line fills exactly one pixel column.
        painter.setPen(QPen(pattern[i] == u'0' ? Qt::white : Qt::black, 0));
        const int x = 10 + i;
        painter.drawLine(QPoint(x, 0), QPoint(x, 85));
    }
    painter.restore();
}

void DrawEan13(QPainter &painter, const QString &digits)
{
    DrawPattern(painter, Ean13Pattern(digits));
}

std::optional<Bars> EncodeBarcode(Symbology symbology, const QString &text, double code39Ratio)
{
    if (text.isEmpty())
        return std::nullopt;
    // The unique_ptr frees the zint symbol on every return below.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol)
        return std::nullopt;
    symbol->symbology = symbology == Symbology::Ean13 ? BARCODE_EANX
                        : symbology == Symbology::Code39 ? BARCODE_CODE39
                                                         : BARCODE_CODE93;
    // zint is asked for no human-readable text, so only bar rectangles come back in the vector.
    symbol->show_hrt = 0;
    symbol->input_mode = UNICODE_MODE;
    const QByteArray data = text.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                                     int(data.size()), 0);
    // Any zint error, or a symbol with no rectangles, gives nothing so that LabelBarcode can try
    // its fallback; results below ZINT_ERROR (warnings) are accepted.
    if (rc >= ZINT_ERROR || !symbol->vector || !symbol->vector->rectangles || symbol->width <= 0)
        return std::nullopt;

    QList<Bars::Bar> raw;
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
        raw.append({r->x, r->width});
    // The rectangles are sorted by x so that the gap between one bar and the next is the space
    // between them.
    std::sort(raw.begin(), raw.end(), [](const Bars::Bar &a, const Bars::Bar &b) { return a.x < b.x; });
    const double first = raw.first().x;
    const double span = raw.last().x + raw.last().width - first;
    // span runs from the first bar's left edge to the last bar's right edge in vector units, so
    // one module is span / width. For example, 190 units over 95 modules gives 2 units per module.
    const double unit = span / symbol->width;   // vector units per module

    Bars out;
    double at = 0;      // modules drawn so far
    double edge = 0;    // modules of the symbol read so far
    // Code 39 has two element widths; its wide ones are redrawn at the chosen ratio.
    auto widthOf = [&](double modules) {
        const double m = std::round(modules);
        return symbology == Symbology::Code39 && m >= 2 ? code39Ratio * (m / 2) : modules;
    };
    for (const Bars::Bar &r : raw) {
        const double x = (r.x - first) / unit;
        const double w = r.width / unit;
        // The distance from the previous bar's right edge is the space, widened by the same rule
        // as the bars.
        at += widthOf(x - edge);   // the space before the bar
        out.bars.append({at, widthOf(w)});
        at += widthOf(w);
        edge = x + w;
    }
    // modules is the redrawn total, not symbol->width, so BarElements fits the stretched Code 39
    // symbol to the area.
    out.modules = at;
    return out;
}

QList<vx::report::Element> BarElements(const Bars &bars, const QSizeF &areaMm, double moduleMm)
{
    QList<vx::report::Element> out;
    if (bars.modules <= 0)
        return out;
    // The module narrows only when the default would overflow the area: 100 modules in 20 mm gives
    // min(0.2646, 0.2) = 0.2 mm.
    const double module = std::min(moduleMm, areaMm.width() / bars.modules);
    for (const Bars::Bar &b : bars.bars) {
        vx::report::Element e;
        e.kind = vx::report::Element::Kind::Box;
        e.rect = QRectF(b.x * module, 0, b.width * module, areaMm.height());
        e.penWidth = 0;
        e.fill = Qt::black;
        out.append(e);
    }
    return out;
}

QList<vx::report::Element> LabelBarcode(const QString &code, Symbology fallback, const QSizeF &areaMm)
{
    // The trimmed code is used for both the length test and the encoding.
    const QString trimmed = code.trimmed();
    std::optional<Bars> bars;
    if (trimmed.size() == 13 && allDigits(trimmed))
        bars = EncodeBarcode(Symbology::Ean13, trimmed);
    // This also catches a 13-digit code with a wrong check digit, which EAN-13 refuses; it is then
    // tried again in the fallback symbology.
    if (!bars)
        bars = EncodeBarcode(fallback, trimmed);
    return bars ? BarElements(*bars, areaMm) : QList<vx::report::Element>{};
}

} // namespace labels
