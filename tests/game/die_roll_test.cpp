/*
 * Checks that dieFromRandom maps [0, 1) onto 1 to 6 in bands of width 1/6; for example, 0.5 falls
 * in the fourth band. Anything outside, including 1.0, NaN and infinity, throws PlatformError.
 */
#include "game/die_roll.h"

#include "platform/core/platform_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using game::dieFromRandom;

TEST(DieFromRandom, SixEqualBandsOfTheUnitInterval)
{
    EXPECT_EQ(dieFromRandom(0.0f), 1);
    EXPECT_EQ(dieFromRandom(0.1666f), 1);
    EXPECT_EQ(dieFromRandom(1.0f / 6.0f + 1e-6f), 2);
    EXPECT_EQ(dieFromRandom(0.5f), 4);
    EXPECT_EQ(dieFromRandom(0.8334f), 6);
    EXPECT_EQ(dieFromRandom(std::nextafter(1.0f, 0.0f)), 6);
}

TEST(DieFromRandom, NumbersOutsideTheUnitIntervalAreRejected)
{
    for (float bad : { -0.0001f, 1.0f, 7.5f, std::numeric_limits<float>::quiet_NaN(),
             std::numeric_limits<float>::infinity() })
        EXPECT_THROW(dieFromRandom(bad), platform::PlatformError) << bad;
}
