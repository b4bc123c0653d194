/*
 * Tests the platform's checked numeric conversions. roundToInt32, roundToInt16 and roundToByte
 * round to the nearest integer with exact halves going to the even neighbour, and throw
 * PlatformError on NaN or when the rounded result is out of range. toSingle narrows to float,
 * throwing beyond float range and on infinity but passing NaN through, and checkedInt32 narrows
 * 64-bit values.
 */
#include "platform/core/checked_convert.h"

#include "platform/core/platform_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::PlatformError;

// One input to round and the 32-bit result it must give.
struct RoundCase
{
    double value;
    int32_t expected;
};

class RoundHalfToEven : public ::testing::TestWithParam<RoundCase>
{
};

TEST_P(RoundHalfToEven, RoundsToTheNearestAndAnExactHalfToEven)
{
    EXPECT_EQ(platform::roundToInt32(GetParam().value), GetParam().expected);
}

// Ties go to the even neighbour: 2.5 gives 2, 127.5 gives 128 and -1.5 gives -2, while 2.4999 and
// 191.25 round normally to 2 and 191.
INSTANTIATE_TEST_SUITE_P(Cases, RoundHalfToEven,
    ::testing::Values(RoundCase { 0.5, 0 }, RoundCase { 1.5, 2 }, RoundCase { 2.5, 2 }, RoundCase { -0.5, 0 },
        RoundCase { -1.5, -2 }, RoundCase { 2.4999, 2 }, RoundCase { 127.5, 128 },
        RoundCase { 191.25, 191 }));

TEST(CheckedConversions, NaNAndOutOfRangeRaiseOverflow)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(platform::roundToInt32(nan), PlatformError);
    EXPECT_THROW(platform::roundToInt32(3e9), PlatformError);
    // Rounding happens before the range check, so 32767.5 fails as 32768 while 32766.5 gives
    // 32766.
    EXPECT_THROW(platform::roundToInt16(32767.5), PlatformError); // rounds to 32768
    EXPECT_EQ(platform::roundToInt16(32766.5), 32766);
    EXPECT_THROW(platform::roundToByte(255.5), PlatformError); // rounds to 256
    EXPECT_EQ(platform::roundToByte(254.5), 254);
    EXPECT_THROW(platform::roundToByte(-0.51), PlatformError);
    // toSingle rejects finite doubles beyond float range and infinity, but returns NaN unchanged.
    EXPECT_THROW(platform::toSingle(1e300), PlatformError);
    EXPECT_THROW(platform::toSingle(std::numeric_limits<double>::infinity()), PlatformError);
    EXPECT_TRUE(std::isnan(platform::toSingle(nan)));
    EXPECT_FLOAT_EQ(platform::toSingle(1.8), 1.8f);
}

TEST(CheckedConversions, SixtyFourBitResultsBeyondThirtyTwoBitsRaiseOverflow)
{
    // Exact int32 bounds pass; one step past either bound throws.
    constexpr int64_t highest = std::numeric_limits<int32_t>::max();
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(platform::checkedInt32(highest), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(platform::checkedInt32(lowest), std::numeric_limits<int32_t>::min());
    EXPECT_THROW(platform::checkedInt32(highest + 1), PlatformError);
    EXPECT_THROW(platform::checkedInt32(lowest - 1), PlatformError);
}
