#include "platform/core/platform_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::PlatformError;

TEST(PlatformError, ResultCodeTextNamesTheCodeInHexadecimal)
{
    const PlatformError error = PlatformError::fromResultCode(int32_t(0x88982F50), QStringLiteral("component not found"));
    EXPECT_EQ(error.number(), PlatformError::ResultCode);
    EXPECT_EQ(error.resultCode(), int32_t(0x88982F50));
    EXPECT_EQ(error.description(), QStringLiteral("Result code 0x88982F50: component not found"));
    EXPECT_EQ(PlatformError::fromResultCode(int32_t(0x80004005)).description(), QStringLiteral("Result code 0x80004005"));
}

TEST(PlatformError, NamedErrorsCarryTheirNumbers)
{
    EXPECT_EQ(PlatformError::overflow().number(), PlatformError::Overflow);
    EXPECT_EQ(PlatformError::subscriptOutOfRange().number(), PlatformError::SubscriptOutOfRange);
    EXPECT_EQ(PlatformError::typeMismatch().number(), PlatformError::TypeMismatch);
    EXPECT_FALSE(PlatformError::overflow().description().isEmpty());
}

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

INSTANTIATE_TEST_SUITE_P(Cases, RoundHalfToEven,
                         ::testing::Values(RoundCase { 0.5, 0 }, RoundCase { 1.5, 2 }, RoundCase { 2.5, 2 },
                                           RoundCase { -0.5, 0 }, RoundCase { -1.5, -2 }, RoundCase { 2.4999, 2 },
                                           RoundCase { 127.5, 128 }, RoundCase { 191.25, 191 }));

TEST(CheckedConversions, NaNAndOutOfRangeRaiseOverflow)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(platform::roundToInt32(nan), PlatformError);
    EXPECT_THROW(platform::roundToInt32(3e9), PlatformError);
    EXPECT_THROW(platform::roundToInt16(32767.5), PlatformError); // rounds to 32768
    EXPECT_EQ(platform::roundToInt16(32766.5), 32766);
    EXPECT_THROW(platform::roundToByte(255.5), PlatformError); // rounds to 256
    EXPECT_EQ(platform::roundToByte(254.5), 254);
    EXPECT_THROW(platform::roundToByte(-0.51), PlatformError);
    EXPECT_THROW(platform::toSingle(1e300), PlatformError);
    EXPECT_THROW(platform::toSingle(std::numeric_limits<double>::infinity()), PlatformError);
    EXPECT_TRUE(std::isnan(platform::toSingle(nan)));
    EXPECT_FLOAT_EQ(platform::toSingle(1.8), 1.8f);
}
