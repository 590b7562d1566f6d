#include "users/UserRules.h"

#include <gtest/gtest.h>

TEST(UserRulesTest, RightsMaskRoundTrips)
{
    for (int mask = 0; mask <= 127; ++mask)
        EXPECT_EQ(users::MaskFromTicks(users::TicksFromMask(mask)), mask);
    EXPECT_EQ(users::TicksFromMask(96), QVector<bool>({false, false, false, false, false, true, true}));
}

