// The EAN-13 encoder against zint's own module patterns, the drawing of a pattern, and the
// label barcodes with their fallbacks.
#include "labels/BarcodeRules.h"
#include "base/Errors.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <zint.h>

using labels::Symbology;

namespace {

// The modules zint encodes for the same digits, read from its symbol rows.
QString zintModules(const QString &digits)
{
    zint_symbol *s = ZBarcode_Create();
    s->symbology = BARCODE_EANX;
    const QByteArray data = digits.toLatin1();
    EXPECT_LT(ZBarcode_Encode(s, reinterpret_cast<const unsigned char *>(data.constData()), int(data.size())), ZINT_ERROR)
        << s->errtxt;
    QString out;
    for (int i = 0; i < s->width; ++i)
        out += (s->encoded_data[0][i >> 3] >> (i & 7)) & 1 ? u'1' : u'0';
    ZBarcode_Delete(s);
    return out;
}

} // namespace

TEST(Ean13, PatternsMatchZint)
{
    // Leading 9 uses the sets ABBABA for digits 2 to 7; a leading 0 uses set A throughout (UPC-A).
    const struct {
        const char *digits;
        const char *leftSets;
    } cases[] = {{"9123435456721", "ABBABA"}, {"0012345678905", "AAAAAA"}, {"7891234567895", "ABABAB"}};
    for (const auto &c : cases) {
        const QString digits = QString::fromLatin1(c.digits);
        const QString pattern = labels::Ean13Pattern(digits);
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(pattern, zintModules(digits));
        ASSERT_EQ(pattern.size(), 95);
        EXPECT_TRUE(pattern.startsWith(QStringLiteral("101")));
        EXPECT_EQ(pattern.mid(45, 5), QStringLiteral("01010"));
        EXPECT_TRUE(pattern.endsWith(QStringLiteral("101")));
        // Set A codes have odd parity (an odd count of bar modules), set B even.
        for (int i = 0; i < 6; ++i) {
            const int bars = pattern.mid(3 + 7 * i, 7).count(u'1');
            EXPECT_EQ(bars % 2 == 1 ? 'A' : 'B', c.leftSets[i]) << "digit " << i + 2;
        }
    }
}

TEST(Ean13, TheCheckDigitIsEncodedAsGiven)
{
    // A wrong check digit changes only the last symbol: the encoder does not correct it.
    const QString good = labels::Ean13Pattern(QStringLiteral("9123435456721"));
    const QString bad = labels::Ean13Pattern(QStringLiteral("9123435456722"));
    EXPECT_EQ(good.left(85), bad.left(85));
    EXPECT_EQ(bad.mid(85, 7), QStringLiteral("1101100"));
}

TEST(Ean13, AnythingButThirteenDigitsIsRefused)
{
    for (const char *text : {"", "912343545672", "91234354567210", "912343545672A", "9A23435456721", "A12343545672"}) {
        try {
            labels::Ean13Pattern(QString::fromLatin1(text));
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const vx::ConversionError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("13 números"))) << e.message().toStdString();
        }
    }
}

TEST(Ean13, AFirstCharacterThatIsNoDigitCountsAsZero)
{
    // It only picks the parity word: the twelve digits after it are encoded as with a leading 0.
    const QString asZero = labels::Ean13Pattern(QStringLiteral("0123435456721"));
    for (const char *text : {"A123435456721", " 123435456721", "-123435456721", "\xc3\x89" "123435456721"})
        EXPECT_EQ(labels::Ean13Pattern(QString::fromUtf8(text)), asZero) << text;
}

TEST(Ean13, DrawingCoversColumns10To104AndRows0To85)
{
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
        QPainter painter(&image);
        labels::DrawEan13(painter, QStringLiteral("9123435456721"));
    }
    const QString pattern = labels::Ean13Pattern(QStringLiteral("9123435456721"));
    for (int x = 0; x < image.width(); ++x) {
        for (int y : {0, 40, 85, 86}) {
            const QColor c = image.pixelColor(x, y);
            if (x < 10 || x > 104 || y > 85)
                EXPECT_EQ(c, QColor(Qt::gray)) << x << "," << y;
            else
                EXPECT_EQ(c, pattern[x - 10] == u'1' ? QColor(Qt::black) : QColor(Qt::white)) << x << "," << y;
        }
    }
}

TEST(LabelBarcode, SymbologyAndFallbacks)
{
    const QSizeF area(42.6, 4.5);
    auto modules = [](Symbology s, const char *text) {
        const auto bars = labels::EncodeBarcode(s, QString::fromLatin1(text));
        return bars ? bars->modules : -1.0;
    };
    // 13 digits with a good check digit: EAN-13, 95 modules.
    EXPECT_EQ(modules(Symbology::Ean13, "9123435456721"), 95);
    EXPECT_EQ(modules(Symbology::Ean13, "9123435456722"), -1);   // zint refuses the check digit
    // Code 39 of "000123": *000123*, 8 symbols of 6 narrow and 3 wide elements, narrow gaps.
    EXPECT_DOUBLE_EQ(modules(Symbology::Code39, "000123"), 8 * (6 + 3 * labels::kCode39Ratio) + 7);
    EXPECT_DOUBLE_EQ(labels::EncodeBarcode(Symbology::Code39, QStringLiteral("000123"), 2.0)->modules, 8 * 12 + 7);
    EXPECT_EQ(modules(Symbology::Code93, "000123"), 91);
    EXPECT_EQ(modules(Symbology::Code39, "ÁGUA"), -1);

    struct Case {
        const char *code;
        Symbology fallback;
        double modules;   // of the symbol drawn; 0 when nothing is drawn
    };
    const double code39Of12 = 14 * (6 + 3 * labels::kCode39Ratio) + 13;
    const Case cases[] = {
        {"9123435456721", Symbology::Code39, 95},          // EAN-13
        {" 9123435456721 ", Symbology::Code39, 95},        // trimmed first
        {"912343545672", Symbology::Code39, code39Of12},   // 12 digits: Code 39
        {"9123435456722", Symbology::Code39, 15 * (6 + 3 * labels::kCode39Ratio) + 14},   // refused check digit
        {"91234354567AB", Symbology::Code39, 15 * (6 + 3 * labels::kCode39Ratio) + 14},   // 13, not a number
        {"000123", Symbology::Code93, 91},
        {"", Symbology::Code93, 0},
        {"ÇÃO", Symbology::Code39, 0},   // nothing Code 39 can carry: nothing drawn
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QList<vx::report::Element> bars = labels::LabelBarcode(QString::fromUtf8(c.code), c.fallback, area);
        if (c.modules == 0) {
            EXPECT_TRUE(bars.isEmpty());
            continue;
        }
        ASSERT_FALSE(bars.isEmpty());
        const double module = std::min(labels::kModuleMm, area.width() / c.modules);
        EXPECT_NEAR(bars.last().rect.right(), c.modules * module, 1e-6);
        EXPECT_NEAR(bars.first().rect.left(), 0, 1e-9);
        EXPECT_LE(bars.last().rect.right(), area.width() + 1e-9);
        for (const auto &b : bars)
            EXPECT_DOUBLE_EQ(b.rect.height(), area.height());
    }
}
