/*
 * Converts values between the runtime's scale modes on both axes, and checks each conversion
 * through both the enum and the integer entry points. Also checks that unknown mode numbers are
 * rejected with an invalid-procedure-call error, and that himetric extents round to whole pixels
 * half to even. The table rows follow from 15 twips per pixel and 1440 twips per inch: 173 px × 15
 * = 2595 twips, and 8160 twips / 15 = 544 px.
 */
#include "platform/runtime/scale.h"

#include "platform/core/platform_error.h"

#include <gtest/gtest.h>
#include <string>

using rt::ScaleMode;

namespace {

// One conversion: the value, its source and target modes, and the result expected on each axis.
struct ScaleCase
{
    double value;
    ScaleMode from, to;
    double x, y; // expected results on the two axes
};

// Google Test prints parameters with this function in failure messages and test listings, so a
// failing row shows readable modes instead of a byte dump.
void PrintTo(const ScaleCase &c, std::ostream *os)
{
    *os << c.value << " in mode " << int(c.from) << " to mode " << int(c.to);
}

class ScaleConversion : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(ScaleConversion, ConvertsOnBothAxes)
{
    const ScaleCase c = GetParam();
    EXPECT_NEAR(rt::scaleX(c.value, c.from, c.to), c.x, 1e-9);
    EXPECT_NEAR(rt::scaleY(c.value, c.from, c.to), c.y, 1e-9);
    // The integer overload is checked only on the X axis, for the same result as the enum
    // overload.
    EXPECT_NEAR(rt::scaleX(c.value, int32_t(c.from), int32_t(c.to)), c.x, 1e-9);
}

// Characters are 120 twips across and 240 down, so 16 px = 240 twips gives 2 characters on X and 1
// on Y. A negative value keeps its sign: -30 twips / 15 = -2 px.
INSTANTIATE_TEST_SUITE_P(Modes, ScaleConversion,
    ::testing::Values(ScaleCase { 173, ScaleMode::Pixels, ScaleMode::Twips, 2595, 2595 },
        ScaleCase { 8160, ScaleMode::Twips, ScaleMode::Pixels, 544, 544 },
        ScaleCase { 1, ScaleMode::Points, ScaleMode::Twips, 20, 20 },
        ScaleCase { 1, ScaleMode::Inches, ScaleMode::Pixels, 96, 96 },
        ScaleCase { 25.4, ScaleMode::Millimetres, ScaleMode::Inches, 1, 1 },
        ScaleCase { 2.54, ScaleMode::Centimetres, ScaleMode::Twips, 1440, 1440 },
        ScaleCase { 1, ScaleMode::Characters, ScaleMode::Twips, 120, 240 },
        ScaleCase { 16, ScaleMode::Pixels, ScaleMode::Characters, 2, 1 },
        ScaleCase { -30, ScaleMode::Twips, ScaleMode::Pixels, -2, -2 }),
    [](const ::testing::TestParamInfo<ScaleCase> &info) {
        // Test names use the mode numbers plus the row index, so rows that share a pair of modes
        // still get distinct names.
        return "mode" + std::to_string(int(info.param.from)) + "to" + std::to_string(int(info.param.to)) + "_"
            + std::to_string(info.index);
    });

TEST(Scale, UnknownModeNumberIsAnInvalidProcedureCall)
{
    // Each bad number is checked twice: rejected by the validity query, and thrown as
    // InvalidProcedureCall when passed as the source mode.
    for (int bad : { 0, 8, -1 }) {
        EXPECT_FALSE(rt::isValidScaleMode(bad));
        try {
            rt::scaleX(1, bad, 3);
            FAIL() << "mode " << bad << " accepted";
        } catch (const platform::PlatformError &e) {
            EXPECT_EQ(e.number(), platform::PlatformError::InvalidProcedureCall);
        }
    }
}

TEST(Scale, HimetricExtentsBecomeWholePixelsRoundedHalfToEven)
{
    // At 2540 himetric and 96 px per inch, 4577 gives 172.99 px and 6615 gives 250.02 px, so both
    // round to the nearest whole pixel.
    EXPECT_EQ(rt::himetricToPixels(4577), 173);
    EXPECT_EQ(rt::himetricToPixels(6615), 250);
    EXPECT_EQ(rt::himetricToPixels(1984), 75);
    // 2540 / 96 * 0.5 = 13.229...: 13.229 himetric is 0.5 px exactly only in theory; use exact halves.
    EXPECT_EQ(rt::himetricToPixels(2540.0 * 2.5 / 96.0), 2);
    EXPECT_EQ(rt::himetricToPixels(2540.0 * 3.5 / 96.0), 4);
    // An extent this large cannot be held as a pixel count, so the call throws instead of
    // returning a value.
    EXPECT_THROW(rt::himetricToPixels(1e300), platform::PlatformError);
}

} // namespace
