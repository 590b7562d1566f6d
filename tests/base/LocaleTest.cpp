/*
 * Tests the Brazilian-Portuguese text conversions. FormatFloat is checked against a table of
 * masks. TryStrToFloat, StrToFloatDef and StrToFloat are checked on decimal-comma input with a
 * fifteen-whole-digit ceiling. TryStrToDate and StrToDate read two-digit years relative to a
 * pinned clock. The last test turns dates, times and numbers into text. The date test pins the
 * clock through setClock and clears it again at its end, so later tests never run at its fixed
 * moment.
 */
#include "base/Errors.h"
#include "base/Locale.h"
#include "base/Seams.h"

#include <gtest/gtest.h>

using namespace vx;

// One row of the parameterised table: the mask, the number to format and the exact text
// FormatFloat must give.
struct FormatCase { const char *mask; double value; const char *expected; };

class FormatFloatTest : public ::testing::TestWithParam<FormatCase> {};

// Runs once per FormatCase; the streamed mask and value name the failing row, since the parameter
// index alone would not.
TEST_P(FormatFloatTest, FormatsWithBrazilianSeparators)
{
    const auto &c = GetParam();
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected))
        << c.mask << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Masks, FormatFloatTest, ::testing::Values(
    FormatCase{"0.00", 5, "5,00"},
    FormatCase{"0.00", 0, "0,00"},
    FormatCase{"0.00", 2.675, "2,68"},          // rounds the typed value, not its binary neighbour
    FormatCase{"0.00", -0.001, "0,00"},         // no "-0,00"
    FormatCase{"0.000", 1234.5678, "1234,568"},
    FormatCase{"0.000", -0.25, "-0,250"},
    FormatCase{"##,##0.00", 1234567.891, "1.234.567,89"},
    FormatCase{"##,##0.00", 0.5, "0,50"},
    FormatCase{"##,##0.0", -1234.56, "-1.234,6"},
    FormatCase{"000000", 42, "000042"},
    FormatCase{"000000", 1234567, "1234567"},
    FormatCase{"0.0##", 12, "12,0"},
    FormatCase{"0.0##", 12.5, "12,5"},
    FormatCase{"0.0##", 1.23456, "1,235"},
    FormatCase{"#000", 7, "007"},
    FormatCase{"0.0%", 12.345, "12,3%"},
    FormatCase{"0", 2.5, "3"},
    FormatCase{"0.00;(0.00)", -3, "(3,00)"}));

TEST(LocaleTest, TextToNumberUsesTheDecimalComma)
{
    // Each row gives the text, whether TryStrToFloat accepts it and the value it must then
    // produce. Only ',' separates decimals, so "12.5" is refused outright. Surrounding spaces and
    // exponents are accepted. Fifteen whole digits still pass ("999999999999999,5"), but 1e15 and
    // -1000000000000000 have sixteen and fail like any larger value.
    struct { const char *text; bool ok; double value; } cases[] = {
        {"12,5", true, 12.5}, {" 3 ", true, 3}, {"-0,25", true, -0.25}, {"1e3", true, 1000}, {",5", true, 0.5},
        {"12.5", false, 0}, {"abc", false, 0}, {"", false, 0}, {"1,2,3", false, 0}, {"12a", false, 0},
        // Beyond fifteen whole digits the database cannot take it: not converted, never another number.
        {"999999999999999,5", true, 999999999999999.5}, {"1e15", false, 0}, {"1e308", false, 0},
        {"-1000000000000000", false, 0}, {"1e999", false, 0}, {"1e", false, 0},
    };
    for (const auto &c : cases) {
        double v = -1;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    // StrToFloatDef hands back the given default for bad text. StrToFloat throws ConversionError
    // quoting the text, and FAIL() catches the case where nothing is thrown.
    EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("12a"), 0), 0);
    try {
        StrToFloat(QStringLiteral("12a"));
        FAIL();
    } catch (const ConversionError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("'12a' não é um número válido"));
    }
}

TEST(LocaleTest, ShortDatesUseTheFiftyYearWindow)
{
    // The clock is pinned to 1 June 2025, so two-digit years fall in 1975..2074. As traced: 74
    // gives 2074, 75 gives 1975, 80 gives 1980 and 24 gives 2024. "24/12" without a year takes the
    // clock's 2025.
    setClock([] { return QDateTime(QDate(2025, 6, 1), QTime(10, 0)); });
    struct { const char *text; QDate expected; } cases[] = {
        {"24/12/25", QDate(2025, 12, 24)}, {"01/01/24", QDate(2024, 1, 1)}, {"01/01/80", QDate(1980, 1, 1)},
        {"01/01/74", QDate(2074, 1, 1)},   {"01/01/75", QDate(1975, 1, 1)}, {"24/12/2025", QDate(2025, 12, 24)},
        {"5/3/25", QDate(2025, 3, 5)},     {"24/12", QDate(2025, 12, 24)},  {"31/02/25", QDate()},
        {"  /  /  ", QDate()},             {"ab/cd/ef", QDate()},           {"32/01/25", QDate()},
        {"", QDate()},
    };
    for (const auto &c : cases) {
        QDate d;
        const bool ok = TryStrToDate(QString::fromUtf8(c.text), d);
        // An invalid QDate in the table means the text must be refused, so success is compared
        // with isValid() and the date is checked only on success.
        EXPECT_EQ(ok, c.expected.isValid()) << c.text;
        if (ok) {
            EXPECT_EQ(d, c.expected) << c.text;
        }
    }
    try {
        StrToDate(QStringLiteral("  /  /  "));
        FAIL();
    } catch (const ConversionError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("'  /  /  ' não é uma data válida"));
    }
    setClock({});
}

TEST(LocaleTest, DatesAndTimesAsText)
{
    const QDateTime dt(QDate(2025, 12, 24), QTime(14, 3, 7));
    // DateToStr writes dd/mm/yy and DateTimeToStr adds hh:nn:ss. In FormatDate, "mmmm" is the
    // Portuguese month name and "mm" is the month number, not minutes. FloatToStr drops a zero
    // fraction (3 gives "3") and uses the comma.
    EXPECT_EQ(DateToStr(dt.date()), QStringLiteral("24/12/25"));
    EXPECT_EQ(DateTimeToStr(dt), QStringLiteral("24/12/25 14:03:07"));
    EXPECT_EQ(FormatDate(QStringLiteral("mmmm, yyyy"), dt.date()), QStringLiteral("dezembro, 2025"));
    EXPECT_EQ(FormatDate(QStringLiteral("mm/dd/yyyy"), dt.date()), QStringLiteral("12/24/2025"));
    EXPECT_EQ(FloatToStr(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(FloatToStr(3), QStringLiteral("3"));
}
