/*
 * Checks registers::WholeCode: trimmed text holding an optional sign and decimal digits that fit
 * in 32 bits gives that number; any other text gives none.
 */
#include "data/RegisterRules.h"

#include <gtest/gtest.h>

TEST(RulesTest, WholeCodes)
{
    const struct {
        const char *text;
        std::optional<int> code;
    } cases[] = {{"7", 7},      {" 12 ", 12},     {"000043", 43},    {"-3", -3},  {"+5", 5},
                 {"", {}},      {"X1", {}},       {"1,5", {}},       {"1.5", {}}, {"$1F", {}},
                 {"1e3", {}},   {"2147483647", 2147483647},          {"2147483648", {}}};
    for (const auto &c : cases)
        EXPECT_EQ(registers::WholeCode(QString::fromLatin1(c.text)), c.code) << c.text;
}

