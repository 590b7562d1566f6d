#include "core/SqlHelpers.h"
#include "platform/Errors.h"
#include "platform/Seams.h"

#include <gtest/gtest.h>

TEST(HelpersTest, SqlTexts)
{
    EXPECT_EQ(QuotedSql(QStringLiteral("d'agua")), QStringLiteral("'d''agua'"));
    EXPECT_EQ(QuotedSql(QString()), QStringLiteral("''"));
    EXPECT_EQ(IntToSqlText(12), QStringLiteral("'12'"));
    struct { double v; const char *sql; } numbers[] = {
        {0, "0.000"}, {1234.5678, "1234.568"}, {12.5, "12.500"}, {-0.25, "-0.250"}, {1e6, "1000000.000"}, {-12, "-12.000"},
    };
    for (const auto &c : numbers)
        EXPECT_EQ(FloatToSqlText(c.v), QString::fromLatin1(c.sql)) << c.v;
    // A number whose text the database would truncate is refused before any SQL runs.
    EXPECT_EQ(FloatToSqlText(-999999999999999.0), QStringLiteral("-999999999999999.000"));
    EXPECT_THROW(FloatToSqlText(1e308), vx::ConversionError);
    EXPECT_THROW(FloatToSqlText(-1e15), vx::ConversionError);
}

TEST(HelpersTest, DatesForSql)
{
    vx::setClock([] { return QDateTime(QDate(2025, 6, 1), QTime(9, 0)); });
    EXPECT_EQ(DateToSqlText(QStringLiteral("24/12/25")), QStringLiteral("'12/24/2025'"));
    EXPECT_EQ(DateToSqlText(QStringLiteral("05/03/2024")), QStringLiteral("'03/05/2024'"));
    EXPECT_EQ(DateToSqlText(QStringLiteral("01/01/80")), QStringLiteral("'01/01/1980'"));
    EXPECT_EQ(DateToSqlTextSep(QStringLiteral("24/12/25")), QStringLiteral("'12/24/2025'"));
    EXPECT_THROW(DateToSqlText(QStringLiteral("31/02/25")), vx::ConversionError);
    EXPECT_THROW(DateToSqlTextSep(QStringLiteral("  /  /  ")), vx::ConversionError);
    vx::setClock({});
}

TEST(HelpersTest, YesNoAnswers)
{
    struct { const char *text; const char *date; const char *number; } cases[] = {
        {"24/12/25", "S", "N"}, {"31/02/25", "N", "N"}, {"  /  /  ", "N", "N"}, {"12,5", "N", "S"},
        {"12.5", "N", "N"}, {"", "N", "N"}, {"7", "N", "S"}, {"abc", "N", "N"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsDateSN(QString::fromUtf8(c.text)), QString::fromLatin1(c.date)) << c.text;
        EXPECT_EQ(IsNumberSN(QString::fromUtf8(c.text)), QString::fromLatin1(c.number)) << c.text;
    }
}

TEST(HelpersTest, RightBits)
{
    for (int bit : {1, 2, 4, 8, 16, 32, 64, 128})
        EXPECT_EQ(TestRightBit(0, bit), QStringLiteral("N")) << bit;
    EXPECT_EQ(TestRightBit(96, 32), QStringLiteral("S"));
    EXPECT_EQ(TestRightBit(96, 64), QStringLiteral("S"));
    EXPECT_EQ(TestRightBit(96, 16), QStringLiteral("N"));
    // every mask 0..255 agrees with the plain bit test
    for (int mask = 0; mask < 256; ++mask)
        for (int bit : {1, 2, 4, 8, 16, 32, 64, 128})
            ASSERT_EQ(TestRightBit(mask, bit), (mask & bit) ? QStringLiteral("S") : QStringLiteral("N")) << mask << " " << bit;
}

TEST(HelpersTest, PadNumberLeft)
{
    EXPECT_EQ(PadNumberLeft(QStringLiteral("0.00"), 12, 5), QStringLiteral("        5,00"));
    EXPECT_EQ(PadNumberLeft(QStringLiteral("##,##0.00"), 10, 1234.5), QStringLiteral("  1.234,50"));
    EXPECT_EQ(PadNumberLeft(QStringLiteral("0.00"), 3, 1234.5), QStringLiteral("1234,50")) << "never cut";
    EXPECT_EQ(PadNumberLeft(QStringLiteral("0"), 30, 1), QString(19, u' ') + u'1') << "at most 19 blanks";
    EXPECT_EQ(PadNumberLeft(QStringLiteral("000000"), 6, 42), QStringLiteral("000042"));
}

TEST(HelpersTest, StripAccents)
{
    EXPECT_EQ(StripAccents(QStringLiteral("Conceição d'Ávila")), QStringLiteral("Conceicao d.Avila"));
    EXPECT_EQ(StripAccents(QStringLiteral("JOÃO D'ÁVILA")), QStringLiteral("JOAO D.AVILA"));
    EXPECT_EQ(StripAccents(QStringLiteral("àáâãäåçèéêëìíîïñòóôõöùüúÿ")), QStringLiteral("aaaaaaceeeeiiiinooooouuuy"));
    EXPECT_EQ(StripAccents(QStringLiteral("ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÜÚ")), QStringLiteral("AAAAAACEEEEIIIINOOOOOUUU"));
    EXPECT_EQ(StripAccents(QStringLiteral("ûÛ")), QStringLiteral("ûÛ")) << "not in the list";
}

