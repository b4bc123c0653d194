/*
 * Exercises WicBitmapScaler over a WicBitmapFrame made from a QImage. Initialize takes a source, a
 * target width and height and an interpolation mode; GetSize, CopyPixels and image then report the
 * scaled picture. Each mode is run on a uniform colour, and filtered averaging is compared with
 * nearest sampling on a one-pixel checkerboard. Transparent pixels must not bleed their straight
 * colour. The remaining tests cover Initialize's refusals: an unknown mode, zero, wrapped or
 * oversized sizes, a null source, a second call, and a failure armed through wicFaults. A refused
 * Initialize leaves the scaler uninitialised, so a later valid call still succeeds.
 */
#include "platform/imaging/wic.h"
#include "platform/imaging/wic_faults.h"

#include <gtest/gtest.h>

using namespace platform::imaging;

namespace {

WicBitmapSourcePtr frameOf(const QImage &pixels)
{
    return std::make_shared<WicBitmapFrame>(pixels);
}

// One-pixel black and white checks: every pixel differs from its neighbours.
QImage checkerboard(QSize size)
{
    QImage pixels(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            pixels.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return pixels;
}

// EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function returning a
// value; a failure is recorded and a possibly null image returned.
QImage scaledBy(const WicBitmapSourcePtr &source, QSize size, WICBitmapInterpolationMode mode)
{
    auto scaler = std::make_shared<WicBitmapScaler>();
    EXPECT_EQ(scaler->Initialize(source, uint32_t(size.width()), uint32_t(size.height()), mode), S_OK);
    QImage result;
    EXPECT_EQ(scaler->image(&result), S_OK);
    return result;
}

class ScalerModes : public testing::TestWithParam<WICBitmapInterpolationMode>
{
};

TEST_P(ScalerModes, UniformColourStaysExactAndFormatIsKept)
{
    QImage straight(40, 20, QImage::Format_ARGB32);
    // With one colour everywhere, any filter whose weights sum to one gives that colour back
    // exactly; the sizes shrink, grow and do both at once.
    straight.fill(qRgba(10, 200, 30, 255));
    for (const QSize size : { QSize(10, 5), QSize(97, 61), QSize(40, 7) }) {
        const QImage result = scaledBy(frameOf(straight), size, GetParam());
        ASSERT_EQ(result.size(), size);
        EXPECT_EQ(result.format(), QImage::Format_ARGB32);
        EXPECT_EQ(result.pixel(0, 0), qRgba(10, 200, 30, 255));
        EXPECT_EQ(result.pixel(size.width() - 1, size.height() - 1), qRgba(10, 200, 30, 255));
        EXPECT_EQ(result.pixel(size.width() / 2, size.height() / 2), qRgba(10, 200, 30, 255));
    }
}

TEST_P(ScalerModes, CopiedPixelsHaveTheTargetSize)
{
    auto scaler = std::make_shared<WicBitmapScaler>();
    ASSERT_EQ(scaler->Initialize(frameOf(checkerboard({ 30, 30 })), 7, 9, GetParam()), S_OK);
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_EQ(scaler->GetSize(&width, &height), S_OK);
    EXPECT_EQ(width, 7u);
    EXPECT_EQ(height, 9u);
    // 7 * 9 * 4 = 252 bytes, plus four trailing bytes preset to 0xEE; the stride 28 is 7 * 4, and
    // the byte at 252 must survive.
    std::vector<uint8_t> pixels(7 * 9 * 4 + 4, 0xEE);
    ASSERT_EQ(scaler->CopyPixels(nullptr, 28, 7 * 9 * 4, pixels.data()), S_OK);
    EXPECT_EQ(pixels[7 * 9 * 4], 0xEE);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScalerModes,
    testing::Values(WICBitmapInterpolationModeNearestNeighbor, WICBitmapInterpolationModeLinear,
        WICBitmapInterpolationModeCubic, WICBitmapInterpolationModeFant,
        WICBitmapInterpolationModeHighQualityCubic));

TEST(WicBitmapScaler, FantAndHighQualityCubicAverageWhenShrinking)
{
    const auto source = frameOf(checkerboard({ 64, 64 }));
    // 64 to 16 averages 4x4 checks, half black and half white, so the grey lands near 128.
    for (const auto mode : { WICBitmapInterpolationModeFant, WICBitmapInterpolationModeHighQualityCubic }) {
        const QImage result = scaledBy(source, { 16, 16 }, mode);
        for (const QPoint at : { QPoint(0, 0), QPoint(8, 8), QPoint(15, 3) })
            EXPECT_NEAR(qGray(result.pixel(at)), 128, 12) << "mode " << mode;
    }
    // Sampling without a filter lands on black or white.
    const int nearest
        = qGray(scaledBy(source, { 16, 16 }, WICBitmapInterpolationModeNearestNeighbor).pixel(8, 8));
    EXPECT_TRUE(nearest == 0 || nearest == 255);
}

TEST(WicBitmapScaler, TransparentNeighboursDoNotBleedTheirColour)
{
    // Left half opaque red; right half fully transparent but carrying green in its straight colour.
    QImage straight(16, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            straight.setPixel(x, y, x < 8 ? qRgba(255, 0, 0, 255) : qRgba(0, 255, 0, 0));
    for (const auto mode : { WICBitmapInterpolationModeCubic, WICBitmapInterpolationModeHighQualityCubic }) {
        const QImage result = scaledBy(frameOf(straight), { 7, 3 }, mode);
        for (int x = 0; x < 7; ++x) {
            const QRgb pixel = result.pixel(x, 1);
            // Fully transparent results are skipped, since their colour carries no weight.
            if (qAlpha(pixel) > 0) {
                EXPECT_LE(qGreen(pixel), 2) << "x " << x;
            }
        }
    }
}

TEST(WicBitmapScaler, UnknownModeFailsAndLeavesItUninitialised)
{
    const auto source = frameOf(checkerboard({ 8, 8 }));
    auto scaler = std::make_shared<WicBitmapScaler>();
    // 5 is one past the last WIC interpolation mode and -1 below the first.
    EXPECT_EQ(scaler->Initialize(source, 4, 4, WICBitmapInterpolationMode(5)), E_INVALIDARG);
    EXPECT_EQ(scaler->Initialize(source, 4, 4, WICBitmapInterpolationMode(-1)), E_INVALIDARG);
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_EQ(scaler->GetSize(&width, &height), WINCODEC_ERR_NOTINITIALIZED);
    EXPECT_EQ(scaler->Initialize(source, 4, 4, WICBitmapInterpolationModeFant), S_OK);
}

TEST(WicBitmapScaler, RefusedHighQualityCubicCanFallBackToFant)
{
    const auto source = frameOf(checkerboard({ 8, 8 }));
    auto scaler = std::make_shared<WicBitmapScaler>();
    // Cleared at the end, and only EXPECTs come between, so the armed fault cannot reach later
    // tests.
    wicFaults().arm(WicOp::BitmapScalerInitialize, WINCODEC_ERR_UNSUPPORTEDOPERATION);
    EXPECT_EQ(scaler->Initialize(source, 4, 4, WICBitmapInterpolationModeHighQualityCubic),
        WINCODEC_ERR_UNSUPPORTEDOPERATION);
    EXPECT_EQ(scaler->Initialize(source, 4, 4, WICBitmapInterpolationModeFant), S_OK);
    wicFaults().clear();
}

TEST(WicBitmapScaler, ImpossibleSizesAreRefused)
{
    const auto source = frameOf(checkerboard({ 8, 8 }));
    auto scaler = std::make_shared<WicBitmapScaler>();
    EXPECT_EQ(scaler->Initialize(source, 0, 4, WICBitmapInterpolationModeFant), E_INVALIDARG);
    EXPECT_EQ(scaler->Initialize(source, 4, 0, WICBitmapInterpolationModeFant), E_INVALIDARG);
    // A negative size handed on unchanged arrives as a huge unsigned one.
    EXPECT_EQ(scaler->Initialize(source, uint32_t(-20), 4, WICBitmapInterpolationModeFant), E_INVALIDARG);
    // 40000 * 40000 is 1.6 billion pixels, 6.4 billion bytes at four per pixel, more than a 32-bit
    // byte count holds.
    EXPECT_EQ(scaler->Initialize(source, 40000, 40000, WICBitmapInterpolationModeFant), E_INVALIDARG);
    EXPECT_EQ(scaler->Initialize(nullptr, 4, 4, WICBitmapInterpolationModeFant), E_INVALIDARG);
}

TEST(WicBitmapScaler, SecondInitializeIsRefused)
{
    const auto source = frameOf(checkerboard({ 8, 8 }));
    auto scaler = std::make_shared<WicBitmapScaler>();
    ASSERT_EQ(scaler->Initialize(source, 4, 4, WICBitmapInterpolationModeFant), S_OK);
    EXPECT_EQ(scaler->Initialize(source, 2, 2, WICBitmapInterpolationModeFant), WINCODEC_ERR_WRONGSTATE);
}

} // namespace
