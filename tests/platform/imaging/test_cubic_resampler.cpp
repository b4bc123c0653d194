/*
 * Checks resampleCubic on small pictures. Premultiplied output must keep colour at or below alpha
 * at a hard white-to-transparent edge, opaque RGB32 input must stay opaque, and an enlarged ramp
 * must keep its order with little end overshoot. Straight-alpha, empty-size and null inputs must
 * give a null image.
 */
#include "platform/imaging/cubic_resampler.h"

#include <gtest/gtest.h>

using platform::imaging::resampleCubic;

namespace {

TEST(CubicResampler, PremultipliedResultStaysValidAtSharpEdges)
{
    // White opaque next to transparent: the cubic's overshoot must not push colour above alpha.
    QImage edge(12, 12, QImage::Format_ARGB32_Premultiplied);
    // Filling first leaves the right six columns all zero, so the edge is opaque white against
    // fully transparent.
    edge.fill(Qt::transparent);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 6; ++x)
            edge.setPixel(x, y, qRgba(255, 255, 255, 255));
    // One size enlarges and one shrinks, covering both paths at the edge.
    for (const QSize size : { QSize(30, 30), QSize(5, 5) }) {
        const QImage result = resampleCubic(edge, size, true);
        ASSERT_EQ(result.size(), size);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb pixel = result.pixel(x, y);
                EXPECT_LE(qRed(pixel), qAlpha(pixel));
                EXPECT_LE(qBlue(pixel), qAlpha(pixel));
            }
        }
    }
}

TEST(CubicResampler, OpaqueImageStaysOpaque)
{
    // Alternating 250 and 5 columns give the largest jumps for overshoot, which must not lower
    // alpha below 255.
    QImage stripes(9, 9, QImage::Format_RGB32);
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(250, 250, 250) : qRgb(5, 5, 5));
    const QImage result = resampleCubic(stripes, { 20, 4 }, true);
    ASSERT_EQ(result.format(), QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(qAlpha(result.pixel(x, y)), 255);
}

TEST(CubicResampler, EnlargedGradientStaysMonotonic)
{
    // Values 0, 30, ..., 210 enlarged four times.
    QImage ramp(8, 1, QImage::Format_RGB32);
    for (int x = 0; x < 8; ++x)
        ramp.setPixel(x, 0, qRgb(x * 30, x * 30, x * 30));
    const QImage result = resampleCubic(ramp, { 32, 1 }, true);
    for (int x = 1; x < 32; ++x)
        EXPECT_GE(qRed(result.pixel(x, 0)), qRed(result.pixel(x - 1, 0))) << x;
    // The ends overshoot by the cubic's small negative lobe, no more.
    EXPECT_LE(qRed(result.pixel(0, 0)), 2);
    // The last source value is 7 * 30 = 210.
    EXPECT_NEAR(qRed(result.pixel(31, 0)), 210, 3);
}

TEST(CubicResampler, OtherFormatsAndEmptySizesGiveNoImage)
{
    // ARGB32 with straight alpha is refused, as are a zero width and a null source.
    EXPECT_TRUE(resampleCubic(QImage(4, 4, QImage::Format_ARGB32), { 2, 2 }, true).isNull());
    EXPECT_TRUE(resampleCubic(QImage(4, 4, QImage::Format_RGB32), { 0, 2 }, true).isNull());
    EXPECT_TRUE(resampleCubic(QImage(), { 2, 2 }, true).isNull());
}

} // namespace
