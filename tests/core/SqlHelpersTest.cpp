/*
 * Checks the small text helpers that answer "S" or "N" instead of a boolean, the left-padding
 * number formatter and the accent stripper, each against a table of inputs and expected outputs.
 * The date and number answers follow dd/mm/yy dates and a comma decimal separator, so "12,5"
 * counts as a number and "12.5" does not.
 */
#include "core/SqlHelpers.h"
#include "base/Errors.h"
#include "platform/Seams.h"

#include <gtest/gtest.h>

TEST(HelpersTest, YesNoAnswers)
{
    // Each row gives the text, then whether it is a date, then whether it is a number. "31/02/25"
    // fails on the day, the blank mask "  /  /  " is no date, and an empty text is neither.
    struct { const char *text; const char *date; const char *number; } cases[] = {
        {"24/12/25", "S", "N"}, {"31/02/25", "N", "N"}, {"  /  /  ", "N", "N"}, {"12,5", "N", "S"},
        {"12.5", "N", "N"}, {"", "N", "N"}, {"7", "N", "S"}, {"abc", "N", "N"},
    };
    for (const auto &c : cases) {
        // The text itself is streamed into the failure message, so a failing row names itself.
        EXPECT_EQ(IsDateSN(QString::fromUtf8(c.text)), QString::fromLatin1(c.date)) << c.text;
        EXPECT_EQ(IsNumberSN(QString::fromUtf8(c.text)), QString::fromLatin1(c.number)) << c.text;
    }
}

TEST(HelpersTest, RightBits)
{
    for (int bit : {1, 2, 4, 8, 16, 32, 64, 128})
        EXPECT_EQ(TestRightBit(0, bit), QStringLiteral("N")) << bit;
    // 96 is 64 + 32, so bits 32 and 64 answer "S" and bit 16 answers "N".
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
    // Output uses a comma for decimals and a dot for thousands. 5 formatted with "0.00" gives
    // "5,00", four characters, so 8 blanks bring it to width 12.
    EXPECT_EQ(PadNumberLeft(QStringLiteral("0.00"), 12, 5), QStringLiteral("        5,00"));
    // "1.234,50" is 8 characters, so two blanks reach width 10.
    EXPECT_EQ(PadNumberLeft(QStringLiteral("##,##0.00"), 10, 1234.5), QStringLiteral("  1.234,50"));
    EXPECT_EQ(PadNumberLeft(QStringLiteral("0.00"), 3, 1234.5), QStringLiteral("1234,50")) << "never cut";
    // Width 30 with a one-character result would call for 29 blanks, but the padding stops at 19.
    EXPECT_EQ(PadNumberLeft(QStringLiteral("0"), 30, 1), QString(19, u' ') + u'1') << "at most 19 blanks";
    EXPECT_EQ(PadNumberLeft(QStringLiteral("000000"), 6, 42), QStringLiteral("000042"));
}

TEST(HelpersTest, StripAccents)
{
    // Besides dropping accents, the apostrophe becomes a dot.
    EXPECT_EQ(StripAccents(QStringLiteral("Conceição d'Ávila")), QStringLiteral("Conceicao d.Avila"));
    EXPECT_EQ(StripAccents(QStringLiteral("JOÃO D'ÁVILA")), QStringLiteral("JOAO D.AVILA"));
    EXPECT_EQ(StripAccents(QStringLiteral("àáâãäåçèéêëìíîïñòóôõöùüúÿ")), QStringLiteral("aaaaaaceeeeiiiinooooouuuy"));
    EXPECT_EQ(StripAccents(QStringLiteral("ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÜÚ")), QStringLiteral("AAAAAACEEEEIIIINOOOOOUUU"));
    // The circumflex u is left alone in both cases, so only the listed letters are mapped.
    EXPECT_EQ(StripAccents(QStringLiteral("ûÛ")), QStringLiteral("ûÛ")) << "not in the list";
}

