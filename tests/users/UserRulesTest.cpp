/*
 * Rights mask against eight tick boxes: box i stands for bit i-1, so mask 96 is boxes 6 and 7.
 */
#include "users/UserRules.h"

#include <gtest/gtest.h>

TEST(UserRulesTest, RightsMaskRoundTrips)
{
    for (int mask = 0; mask <= 255; ++mask)
        EXPECT_EQ(users::MaskFromTicks(users::TicksFromMask(mask)), mask);
    EXPECT_EQ(users::TicksFromMask(96), QVector<bool>({false, false, false, false, false, true, true, false}));
    EXPECT_EQ(users::TicksFromMask(128), QVector<bool>({false, false, false, false, false, false, false, true}));
}

