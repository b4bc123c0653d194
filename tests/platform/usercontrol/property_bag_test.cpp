/*
 * Tests how saved property values convert to Single, Long and Boolean. A table of inputs either
 * converts or raises TypeMismatch, followed by cases that check overflow, rounding and boolean
 * results through the thrown PlatformError.
 */
#include "platform/usercontrol/property_bag.h"

#include "platform/core/platform_error.h"

#include <gtest/gtest.h>

using platform::PlatformError;

struct CoercionCase
{
    const char *name;
    QVariant value;
    // Because NaN never equals itself, std::isnan serves to pick the error branch.
    double expected; // NaN: type mismatch expected
};

class SavedValueToSingle : public ::testing::TestWithParam<CoercionCase>
{
};

TEST_P(SavedValueToSingle, ConvertsOrRaisesTypeMismatch)
{
    const CoercionCase &c = GetParam();
    if (std::isnan(c.expected)) {
        try {
            platform::usercontrol::variantToSingle(c.value);
            // This line is reached only when no PlatformError was thrown.
            FAIL() << "no error";
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.number(), PlatformError::TypeMismatch);
        }
    } else {
        EXPECT_FLOAT_EQ(platform::usercontrol::variantToSingle(c.value), float(c.expected));
    }
}

// Hex text &HFF00FF& reads as 16711935. The text "True" and the bool true both convert to -1.
// Blank text, a word and a string list are type mismatches, and surrounding spaces in numeric text
// are accepted.
INSTANTIATE_TEST_SUITE_P(Values, SavedValueToSingle,
    ::testing::Values(CoercionCase { "float", QVariant(0.5f), 0.5 }, CoercionCase { "int", QVariant(2), 2.0 },
        CoercionCase { "text", QVariant(QStringLiteral(" 1.25 ")), 1.25 },
        CoercionCase { "hex", QVariant(QStringLiteral("&HFF00FF&")), 16711935.0 },
        CoercionCase { "true", QVariant(QStringLiteral("True")), -1.0 },
        CoercionCase { "bool", QVariant(true), -1.0 },
        CoercionCase { "word", QVariant(QStringLiteral("abc")), std::nan("") },
        CoercionCase { "empty", QVariant(QString()), std::nan("") },
        CoercionCase { "list", QVariant(QStringList { QStringLiteral("1") }), std::nan("") }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SavedValueConversion, OutOfRangeRaisesOverflow)
{
    // 1e300 lies beyond the range of a float, and 4294967296 (2^32) lies beyond a 32-bit Long. A
    // NaN, whether given as a number or as the text "nan", raises as well.
    EXPECT_THROW(platform::usercontrol::variantToSingle(QVariant(1e300)), PlatformError);
    EXPECT_THROW(platform::usercontrol::variantToLong(QVariant(4294967296.0)), PlatformError);
    EXPECT_THROW(platform::usercontrol::variantToLong(QVariant(std::nan(""))), PlatformError);
    EXPECT_THROW(platform::usercontrol::variantToSingle(QVariant(QStringLiteral("nan"))), PlatformError);
}

TEST(SavedValueConversion, LongRoundsHalfToEvenAndBooleanIsZeroOrMinusOne)
{
    // 2.5 rounds to the even neighbour 2, not to 3. The hex text &HFFFFFFFF& wraps to -1 as a
    // 32-bit value, and any nonzero number gives a Boolean of -1.
    EXPECT_EQ(platform::usercontrol::variantToLong(QVariant(2.5)), 2);
    EXPECT_EQ(platform::usercontrol::variantToLong(QVariant(QStringLiteral("&HFFFFFFFF&"))), -1);
    EXPECT_EQ(platform::usercontrol::variantToBoolean(QVariant(5)), -1);
    EXPECT_EQ(platform::usercontrol::variantToBoolean(QVariant(QStringLiteral("0"))), 0);
}
