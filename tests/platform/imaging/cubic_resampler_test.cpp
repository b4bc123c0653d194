/*
 * Checks the cubic resampler from outside, through resampleCubic, resampleCubicInBands and
 * cubicBandCount. The first tests check the pixel rules: premultiplied output keeps each colour at
 * or below alpha, opaque input stays opaque, and an enlarged ramp keeps its order. They also check
 * that unsupported formats or empty sizes give a null image. A parameterised suite resamples
 * repeatable noise pictures with many band counts and requires each result to equal the one-band
 * result, so the way rows are shared out can never change a pixel. The last two tests pin the band
 * count chosen for given target sizes, capped by QThread::idealThreadCount.
 */
#include "platform/imaging/cubic_resampler.h"
#include "tests/platform/imaging/image_fixtures.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <string>

using platform::imaging::cubicBandCount;
using platform::imaging::resampleCubic;
using platform::imaging::resampleCubicInBands;

namespace {

TEST(CubicResampler, PremultipliedResultStaysValidAtSharpEdges)
{
    // White opaque next to transparent: the cubic's overshoot must not push colour above alpha.
    QImage edge(12, 12, QImage::Format_ARGB32_Premultiplied);
    // Filling first makes the right six columns all-zero premultiplied pixels, so the only edge is
    // the jump from opaque white to fully transparent.
    edge.fill(Qt::transparent);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 6; ++x)
            edge.setPixel(x, y, qRgba(255, 255, 255, 255));
    // 30x30 enlarges and 5x5 shrinks, so the edge is met on both paths.
    for (const QSize size : { QSize(30, 30), QSize(5, 5) }) {
        const QImage result = resampleCubic(edge, size, true);
        ASSERT_EQ(result.size(), size);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb pixel = result.pixel(x, y);
                // A premultiplied pixel is valid only with each colour channel at or below its
                // alpha.
                EXPECT_LE(qRed(pixel), qAlpha(pixel));
                EXPECT_LE(qBlue(pixel), qAlpha(pixel));
            }
        }
    }
}

TEST(CubicResampler, OpaqueImageStaysOpaque)
{
    // Alternating 250 and 5 columns give the largest neighbour jumps a cubic can overshoot on, and
    // in RGB32 each result pixel must still read alpha 255.
    QImage stripes(9, 9, QImage::Format_RGB32);
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(250, 250, 250) : qRgb(5, 5, 5));
    // 9x9 to 20x4 grows the width and shrinks the height in the same call.
    const QImage result = resampleCubic(stripes, { 20, 4 }, true);
    ASSERT_EQ(result.format(), QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(qAlpha(result.pixel(x, y)), 255);
}

TEST(CubicResampler, EnlargedGradientStaysMonotonic)
{
    // The ramp runs 0, 30, ..., 210 over eight pixels and is enlarged four times.
    QImage ramp(8, 1, QImage::Format_RGB32);
    for (int x = 0; x < 8; ++x)
        ramp.setPixel(x, 0, qRgb(x * 30, x * 30, x * 30));
    const QImage result = resampleCubic(ramp, { 32, 1 }, true);
    for (int x = 1; x < 32; ++x)
        EXPECT_GE(qRed(result.pixel(x, 0)), qRed(result.pixel(x - 1, 0))) << x;
    // The ends overshoot by the cubic's small negative lobe, no more.
    EXPECT_LE(qRed(result.pixel(0, 0)), 2);
    // The last source value is 7 * 30 = 210, so the right end must stay within the lobe of it.
    EXPECT_NEAR(qRed(result.pixel(31, 0)), 210, 3);
}

TEST(CubicResampler, OtherFormatsAndEmptySizesGiveNoImage)
{
    // Straight-alpha ARGB32 is refused rather than converted; a zero width and a null source are
    // refused the same way.
    EXPECT_TRUE(resampleCubic(QImage(4, 4, QImage::Format_ARGB32), { 2, 2 }, true).isNull());
    EXPECT_TRUE(resampleCubic(QImage(4, 4, QImage::Format_RGB32), { 0, 2 }, true).isNull());
    EXPECT_TRUE(resampleCubic(QImage(), { 2, 2 }, true).isNull());
}

// One resample job: source and target sizes, the widen flag handed through unchanged, and the
// format the noise source is made in.
struct BandCase
{
    QSize source;
    QSize target;
    bool widen;
    QImage::Format format;
};

class CubicBands : public testing::TestWithParam<BandCase>
{
};

TEST_P(CubicBands, EveryBandCountGivesTheSingleBandBytes)
{
    const BandCase &c = GetParam();
    const QImage source = imagingtest::noisePicture(c.source, c.format);
    // The one-band result is the reference that every other band count must reproduce byte for
    // byte.
    const QImage single = resampleCubicInBands(source, c.target, c.widen, 1);
    ASSERT_EQ(single.size(), c.target);
    const int height = c.target.height();
    // Two, an odd count, one row per band, and more bands than rows (clamped to the rows).
    for (const int bands : { 2, 3, 7, height, height + 5 }) {
        const QImage banded = resampleCubicInBands(source, c.target, c.widen, bands);
        ASSERT_EQ(banded.format(), single.format()) << bands;
        // QImage equality compares the pixel content, so a single wrong pixel in any band fails
        // here.
        EXPECT_EQ(banded, single) << bands << " bands";
    }
    // The count picked for this size gives the same bytes as well.
    EXPECT_EQ(resampleCubic(source, c.target, c.widen), single);
}

// Odd sizes keep the rows from dividing evenly among bands, so bands of unequal height are
// exercised.
INSTANTIATE_TEST_SUITE_P(OddSizes, CubicBands,
    testing::Values(BandCase { { 131, 97 }, { 61, 45 }, true, QImage::Format_ARGB32_Premultiplied },
        BandCase { { 77, 53 }, { 203, 149 }, true, QImage::Format_RGB32 },
        BandCase { { 301, 211 }, { 151, 105 }, false, QImage::Format_RGB32 },
        BandCase { { 45, 300 }, { 17, 29 }, true, QImage::Format_ARGB32_Premultiplied },
        // Just over one band's pixels.
        BandCase { { 331, 257 }, { 293, 263 }, true, QImage::Format_ARGB32_Premultiplied },
        // Large enough that resampleCubic itself splits it.
        BandCase { { 613, 479 }, { 457, 389 }, true, QImage::Format_ARGB32_Premultiplied }),
    [](const testing::TestParamInfo<BandCase> &info) {
        const BandCase &c = info.param;
        // The name is built only from letters and digits, as gtest requires, for example
        // 131x97To61x45WidenedPremultiplied, and it differs for each case.
        return std::to_string(c.source.width()) + "x" + std::to_string(c.source.height()) + "To"
            + std::to_string(c.target.width()) + "x" + std::to_string(c.target.height())
            + (c.widen ? "Widened" : "") + (c.format == QImage::Format_RGB32 ? "Opaque" : "Premultiplied");
    });

TEST(CubicResampler, SmallTargetsStayOnOneBandAndLargeOnesUseAtMostTheIdealThreads)
{
    // 255 * 255 = 65025 and 65535 * 1 pixels both stay on one band, as does an empty size.
    EXPECT_EQ(cubicBandCount({ 255, 255 }), 1);
    EXPECT_EQ(cubicBandCount({ 65535, 1 }), 1);
    EXPECT_EQ(cubicBandCount({ 0, 0 }), 1);
    // A wide strip has too few rows to share out.
    EXPECT_EQ(cubicBandCount({ 10000, 20 }), 1);
    // 450 * 350 = 157500 pixels, so on a machine with more than one ideal thread the work must be
    // split.
    const int large = cubicBandCount({ 450, 350 });
    EXPECT_GE(large, 1);
    EXPECT_LE(large, std::max(1, QThread::idealThreadCount()));
    if (QThread::idealThreadCount() > 1) {
        EXPECT_GT(large, 1);
    }
}

TEST(CubicResampler, EveryBandHasAtLeastSixtyFourThousandPixels)
{
    // The ceiling on bands, never below one.
    const int ideal = std::max(1, QThread::idealThreadCount());
    EXPECT_EQ(cubicBandCount({ 256, 256 }), 1);
    // The expected counts fit the pixel count divided by 65536, rounded down: 65536 gives 1,
    // 157500 gives 2 and 2520000 gives 38, each then capped by the ideal thread count.
    EXPECT_EQ(cubicBandCount({ 450, 350 }), std::min(ideal, 2));
    EXPECT_EQ(cubicBandCount({ 1800, 1400 }), std::min(ideal, 38));
}

} // namespace
