/*
 * Exercises drawing through GDI+ graphics contexts: colour keys, colour matrices, world
 * transforms, scaling, clearing, drawing onto a device context, and the refusals for bad units,
 * modes and dead handles. The fixture gives each test a fresh 10 x 10 transparent target with a
 * graphics context on it, plus a helper that builds one-row ARGB sources. Tests draw, then read
 * the target back with the fixture's pixel. The parameterised one-to-one draw has Qt's QPainter
 * compose the same picture over the same random background and compares the two exactly.
 */
#include "graphics_fixture.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <cstring>
#include <string>

namespace platform::graphics {
namespace {

class GdiplusDrawTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        // newBitmap's default format starts fully transparent, so untouched target pixels read 0,
        // which the nothing-drawn checks rely on.
        m_target = newBitmap(10, 10);
        ASSERT_EQ(GdipGetImageGraphicsContext(m_target, &m_graphics), GpStatus::Ok);
    }
    void TearDown() override
    {
        // The context is deleted before the bitmap it draws into.
        EXPECT_EQ(GdipDeleteGraphics(m_graphics), GpStatus::Ok);
        EXPECT_EQ(GdipDisposeImage(m_target), GpStatus::Ok);
        GraphicsTest::TearDown();
    }

    // A bitmap of the given ARGB pixels, one row.
    GpBitmap *row(std::initializer_list<ARGB> pixels)
    {
        // ARGB stores straight colours, so half-transparent source pixels are kept as given rather
        // than premultiplied.
        GpBitmap *bitmap = newBitmap(int(pixels.size()), 1, PixelFormat32bppARGB);
        int x = 0;
        for (ARGB color : pixels)
            GdipBitmapSetPixel(bitmap, x++, 0, color);
        return bitmap;
    }

    GpBitmap *m_target = nullptr;
    GpGraphics *m_graphics = nullptr;
};

TEST_F(GdiplusDrawTest, KeyedDrawLeavesKeyPixelsTransparent)
{
    GpBitmap *source = row({ 0xFFFF00FF, 0xFFFF0000, 0xFFFF00FF, 0xFF0000FF });
    GpImageAttributes *key = nullptr;
    ASSERT_EQ(GdipCreateImageAttributes(&key), GpStatus::Ok);
    // Low and high are both magenta, so only exact magenta matches: pixels 0 and 2 are skipped and
    // the target keeps its transparent 0 there.
    ASSERT_EQ(GdipSetImageAttributesColorKeys(key, ColorAdjustTypeDefault, true, 0xFFFF00FF, 0xFFFF00FF),
        GpStatus::Ok);
    ASSERT_EQ(
        GdipDrawImageRectRect(m_graphics, source, 0, 0, 4, 1, 0, 0, 4, 1, UnitPixel, key), GpStatus::Ok);
    EXPECT_EQ(pixel(m_target, 0, 0), 0u);
    EXPECT_EQ(pixel(m_target, 1, 0), 0xFFFF0000u);
    EXPECT_EQ(pixel(m_target, 2, 0), 0u);
    EXPECT_EQ(pixel(m_target, 3, 0), 0xFF0000FFu);
    // The source itself is not changed by the key.
    EXPECT_EQ(pixel(source, 0, 0), 0xFFFF00FFu);
    GdipDisposeImageAttributes(key);
    GdipDisposeImage(source);
}

class KeyedDrawFormats : public GdiplusDrawTest, public ::testing::WithParamInterface<PixelFormat>
{
};

TEST_P(KeyedDrawFormats, KeyWorksOnEverySourceFormat)
{
    // Each parameter format stores opaque black and green, and the key must match black whether or
    // not the format has alpha or premultiplies.
    GpBitmap *source = newBitmap(3, 1, GetParam());
    GdipBitmapSetPixel(source, 0, 0, 0xFF000000);
    GdipBitmapSetPixel(source, 1, 0, 0xFF00FF00);
    GdipBitmapSetPixel(source, 2, 0, 0xFF000000);
    GpImageAttributes *key = nullptr;
    GdipCreateImageAttributes(&key);
    // This test sets the key under ColorAdjustTypeBitmap, where the others use
    // ColorAdjustTypeDefault.
    GdipSetImageAttributesColorKeys(key, ColorAdjustTypeBitmap, true, 0xFF000000, 0xFF000000);
    ASSERT_EQ(
        GdipDrawImageRectRectI(m_graphics, source, 0, 0, 3, 1, 0, 0, 3, 1, UnitPixel, key), GpStatus::Ok);
    EXPECT_EQ(pixel(m_target, 0, 0), 0u);
    EXPECT_EQ(pixel(m_target, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(pixel(m_target, 2, 0), 0u);
    GdipDisposeImageAttributes(key);
    GdipDisposeImage(source);
}

INSTANTIATE_TEST_SUITE_P(Formats, KeyedDrawFormats,
    ::testing::Values(PixelFormat32bppARGB, PixelFormat32bppPARGB, PixelFormat32bppRGB, PixelFormat24bppRGB));

TEST_F(GdiplusDrawTest, KeyComparesTheColourOfHalfTransparentPremultipliedPixels)
{
    GpBitmap *source = newBitmap(2, 1, PixelFormat32bppPARGB);
    GdipBitmapSetPixel(source, 0, 0, 0x80FF00FF); // magenta at half alpha: keyed
    GdipBitmapSetPixel(source, 1, 0, 0x80800080); // a darker colour at half alpha: kept
    GpImageAttributes *key = nullptr;
    GdipCreateImageAttributes(&key);
    GdipSetImageAttributesColorKeys(key, ColorAdjustTypeDefault, true, 0xFFFF00FF, 0xFFFF00FF);
    // Premultiplied storage holds the magenta as 0x80800080 and the darker colour as 0x80400040.
    // The key must compare the unpremultiplied FF00FF to match pixel 0, while pixel 1 comes
    // through within 2 per channel.
    GdipDrawImageRectRectI(m_graphics, source, 0, 0, 2, 1, 0, 0, 2, 1, UnitPixel, key);
    EXPECT_EQ(pixel(m_target, 0, 0), 0u);
    EXPECT_TRUE(nearColor(pixel(m_target, 1, 0), 0x80800080, 2));
    GdipDisposeImageAttributes(key);
    GdipDisposeImage(source);
}

TEST_F(GdiplusDrawTest, KeyRangeCoversEveryChannelBetweenLowAndHigh)
{
    GpBitmap *source = row({ 0xFF101010, 0xFF202020, 0xFF301010, 0xFF101030 });
    GpImageAttributes *key = nullptr;
    GdipCreateImageAttributes(&key);
    // Each channel must lie within its own 00..20 range: 101010 and 202020 fall inside, while
    // 301010 fails on red and 101030 on blue.
    GdipSetImageAttributesColorKeys(key, ColorAdjustTypeDefault, true, 0xFF000000, 0xFF202020);
    GdipDrawImageRectRectI(m_graphics, source, 0, 0, 4, 1, 0, 0, 4, 1, UnitPixel, key);
    EXPECT_EQ(pixel(m_target, 0, 0), 0u);
    EXPECT_EQ(pixel(m_target, 1, 0), 0u);
    EXPECT_EQ(pixel(m_target, 2, 0), 0xFF301010u);
    EXPECT_EQ(pixel(m_target, 3, 0), 0xFF101030u);
    GdipDisposeImageAttributes(key);
    GdipDisposeImage(source);
}

TEST_F(GdiplusDrawTest, OpacityMatrixHalvesAlpha)
{
    GpBitmap *source = row({ 0xFFFF0000, 0x8000FF00 });
    GpImageAttributes *attributes = nullptr;
    GdipCreateImageAttributes(&attributes);
    ColorMatrix matrix {};
    // Identity matrix with alpha scaled by 0.5, so alpha 0xFF becomes about 0x80 and 0x80 becomes
    // 0x40.
    for (int i = 0; i < 5; ++i)
        matrix.m[i][i] = 1.0f;
    matrix.m[3][3] = 0.5f;
    ASSERT_EQ(GdipSetImageAttributesColorMatrix(
                  attributes, ColorAdjustTypeDefault, true, &matrix, &matrix, ColorMatrixFlagsDefault),
        GpStatus::Ok);
    ASSERT_EQ(GdipDrawImageRectRect(m_graphics, source, 0, 0, 2, 1, 0, 0, 2, 1, UnitPixel, attributes),
        GpStatus::Ok);
    EXPECT_TRUE(nearColor(pixel(m_target, 0, 0), 0x80FF0000, 2));
    EXPECT_TRUE(nearColor(pixel(m_target, 1, 0), 0x4000FF00, 2));
    GdipDisposeImageAttributes(attributes);
    GdipDisposeImage(source);
}

TEST_F(GdiplusDrawTest, GeneralColorMatrixMapsEveryPixel)
{
    GpBitmap *source = row({ 0xFFFF0000 });
    GpImageAttributes *attributes = nullptr;
    GdipCreateImageAttributes(&attributes);
    ColorMatrix swap {}; // red to blue, blue to red, alpha kept, green from the translation row
    // Rows are input channels and columns output channels, with row 4 adding a fraction of 255.
    // Red 1 goes to blue, green gets 0.5 x 255 ≈ 0x80 and red gets 0, giving 0xFF0080FF.
    swap.m[0][2] = 1;
    swap.m[2][0] = 1;
    swap.m[3][3] = 1;
    swap.m[4][1] = 0.5f;
    GdipSetImageAttributesColorMatrix(
        attributes, ColorAdjustTypeDefault, true, &swap, nullptr, ColorMatrixFlagsDefault);
    GdipDrawImageRectRect(m_graphics, source, 0, 0, 1, 1, 0, 0, 1, 1, UnitPixel, attributes);
    EXPECT_TRUE(nearColor(pixel(m_target, 0, 0), 0xFF0080FF));
    GdipDisposeImageAttributes(attributes);
    GdipDisposeImage(source);
}

// The picture control's composition: rotate about the origin, move to the middle, zoom; the
// picture drawn centred on the origin.
TEST_F(GdiplusDrawTest, RotationBy90MovesAMarkedPixelClockwise)
{
    GpBitmap *source = newBitmap(10, 10, PixelFormat32bppARGB);
    GdipBitmapSetPixel(source, 1, 0, 0xFFFF0000);
    ASSERT_EQ(GdipSetInterpolationMode(m_graphics, InterpolationModeNearestNeighbor), GpStatus::Ok);
    ASSERT_EQ(GdipRotateWorldTransform(m_graphics, 90, MatrixOrderAppend), GpStatus::Ok);
    ASSERT_EQ(GdipTranslateWorldTransform(m_graphics, 5, 5, MatrixOrderAppend), GpStatus::Ok);
    // Scale 1 changes nothing but keeps the rotate, translate, zoom sequence of the composition.
    ASSERT_EQ(GdipScaleWorldTransform(m_graphics, 1, 1, MatrixOrderAppend), GpStatus::Ok);
    // The destination -5, -5, 10, 10 centres the 10 x 10 picture on the origin before the
    // transform moves it to the middle.
    ASSERT_EQ(GdipDrawImageRectRect(m_graphics, source, -5, -5, 10, 10, 0, 0, 10, 10, UnitPixel, nullptr),
        GpStatus::Ok);
    // Pixel centre (1.5, 0.5) is (-3.5, -4.5) from the middle; turned by 90 degrees clockwise on
    // the screen it lies at (4.5, -3.5), that is pixel (9, 1).
    EXPECT_EQ(pixel(m_target, 9, 1), 0xFFFF0000u);
    // The pixel's unrotated position must stay empty.
    EXPECT_EQ(pixel(m_target, 1, 0), 0u);
    GdipDisposeImage(source);
}

TEST_F(GdiplusDrawTest, MatrixOrderDecidesWhetherATranslationIsRotated)
{
    float e[6];
    GdipTranslateWorldTransform(m_graphics, 10, 0, MatrixOrderPrepend);
    GdipRotateWorldTransform(m_graphics, 90, MatrixOrderAppend); // rotates the translation too
    // Elements 4 and 5 are the translation; appending a 90 degree rotation after the shift turns
    // (10, 0) into (0, 10).
    GdipGetWorldTransformElements(m_graphics, e);
    EXPECT_NEAR(e[4], 0.0f, 1e-4);
    EXPECT_NEAR(e[5], 10.0f, 1e-4);

    GdipResetWorldTransform(m_graphics);
    GdipTranslateWorldTransform(m_graphics, 10, 0, MatrixOrderPrepend);
    GdipRotateWorldTransform(m_graphics, 90, MatrixOrderPrepend); // rotation first, then the shift
    GdipGetWorldTransformElements(m_graphics, e);
    EXPECT_NEAR(e[4], 10.0f, 1e-4);
    EXPECT_NEAR(e[5], 0.0f, 1e-4);
}

TEST_F(GdiplusDrawTest, ScaledDrawFillsTheDestinationRectangle)
{
    GpBitmap *source = row({ 0xFF00FF00 });
    GdipSetInterpolationMode(m_graphics, InterpolationModeNearestNeighbor);
    // Destination x 2, y 3, width 4, height 2 covers pixels x 2..5 and y 3..4, so (6, 4) and (2,
    // 5) lie just outside.
    ASSERT_EQ(GdipDrawImageRectI(m_graphics, source, 2, 3, 4, 2), GpStatus::Ok);
    EXPECT_EQ(pixel(m_target, 2, 3), 0xFF00FF00u);
    EXPECT_EQ(pixel(m_target, 5, 4), 0xFF00FF00u);
    EXPECT_EQ(pixel(m_target, 6, 4), 0u);
    EXPECT_EQ(pixel(m_target, 2, 5), 0u);
    GdipDisposeImage(source);
}

TEST_F(GdiplusDrawTest, ClearReplacesEveryPixelWhateverTheTransform)
{
    GdipRotateWorldTransform(m_graphics, 45, MatrixOrderAppend);
    // Both far corners take the colour despite the 45 degree rotation, so Clear fills device
    // pixels rather than a transformed rectangle.
    ASSERT_EQ(GdipGraphicsClear(m_graphics, 0x80FF0000), GpStatus::Ok);
    EXPECT_TRUE(nearColor(pixel(m_target, 0, 0), 0x80FF0000));
    EXPECT_TRUE(nearColor(pixel(m_target, 9, 9), 0x80FF0000));
    ASSERT_EQ(GdipGraphicsClear(m_graphics, 0), GpStatus::Ok);
    EXPECT_EQ(pixel(m_target, 5, 5), 0u);
}

TEST_F(GdiplusDrawTest, DrawingOnADeviceContextReachesItsBitmap)
{
    uint32_t *bits = nullptr;
    HBITMAP dib = newDib(4, 4, &bits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, dib);
    GpGraphics *graphics = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(dc, &graphics), GpStatus::Ok);
    GpBitmap *source = row({ 0x80FF0000 });
    // The 1 x 1 source area is stretched over 4 x 4, so the checked pixel at index 2 * 4 + 1 is
    // covered by the single half-red source pixel.
    ASSERT_EQ(
        GdipDrawImageRectRect(graphics, source, 0, 0, 4, 4, 0, 0, 1, 1, UnitPixel, nullptr), GpStatus::Ok);
    EXPECT_TRUE(nearColor(bits[2 * 4 + 1], 0x80800000)); // premultiplied in the DIB
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(source);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(dib);
}

// Offsets far beyond any bitmap (past the int range) draw nothing and are no error.
TEST_F(GdiplusDrawTest, APictureFarOutsideTheTargetLeavesItAlone)
{
    GpBitmap *source = row({ 0xFF00FF00 });
    // 3e9 and 1e20 lie beyond the int range of about 2.1e9; each draw returns Ok, and the loop
    // below finds all 100 target pixels still 0.
    for (const QPointF &at : { QPointF(3e9, 0), QPointF(0, -3e9), QPointF(-1e20, 1e20) }) {
        EXPECT_EQ(GdipDrawImageRectRect(
                      m_graphics, source, float(at.x()), float(at.y()), 1, 1, 0, 0, 1, 1, UnitPixel, nullptr),
            GpStatus::Ok);
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(pixel(m_target, x, y), 0u) << x << ", " << y;
    GdipDisposeImage(source);
}

// One placement: a test name, whether the DIB stores rows bottom-up, where the picture's top-left
// lands, and the source format.
struct OneToOneCase
{
    const char *name;
    bool bottomUp;
    QPoint offset;
    PixelFormat format;
};

class OneToOneDraw : public GdiplusDrawTest, public ::testing::WithParamInterface<OneToOneCase>
{
};

// A picture drawn pixel for pixel over half-transparent content must come out exactly as Qt's
// painter composes it, whatever part of it lands outside the bitmap and however its rows run.
TEST_P(OneToOneDraw, MatchesThePainterPixelForPixel)
{
    const OneToOneCase &param = GetParam();
    constexpr int kWidth = 24, kHeight = 16;
    // Fixed seed 5 makes the background and picture the same on every run.
    QRandomGenerator random(5);
    QImage expected(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            expected.setPixel(x, y, qPremultiply(random.generate()));
    QImage picture(13, 9, param.format == PixelFormat32bppRGB ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y,
                (x + y) % 5 == 0       ? 0u
                    : (x + y) % 5 == 1 ? 0xFF123456u
                                       : random.generate());

    uint32_t *bits = nullptr;
    HBITMAP dib = newDib(kWidth, kHeight, &bits, !param.bottomUp);
    // Maps image row y to DIB memory; bottom-up storage puts row 0 last, at kHeight - 1 = 15.
    const auto memoryRow = [&](int y) { return bits + (param.bottomUp ? kHeight - 1 - y : y) * kWidth; };
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(memoryRow(y), expected.constScanLine(y), kWidth * 4);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, dib);
    GpGraphics *graphics = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(dc, &graphics), GpStatus::Ok);
    GpBitmap *source = new Bitmap(picture, param.format);
    ASSERT_EQ(GdipDrawImageRectRect(graphics, source, float(param.offset.x()), float(param.offset.y()), 13, 9,
                  0, 0, 13, 9, UnitPixel, nullptr),
        GpStatus::Ok);

    // The reference is composed after the GDI+ draw, from the same starting content, so both hold
    // the background with the picture drawn over it at the offset.
    QPainter painter(&expected);
    painter.drawImage(param.offset, picture);
    painter.end();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(memoryRow(y)[x], reinterpret_cast<const uint32_t *>(expected.constScanLine(y))[x])
                << x << ", " << y;
    }
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(source);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(dib);
}

// cut_bottom_right puts the 13 x 9 picture at x 20..32 and y 12..20, so only a 4 x 4 corner lands
// on the 24 x 16 target; cut_top_left drops four columns and two rows.
INSTANTIATE_TEST_SUITE_P(Placements, OneToOneDraw,
    ::testing::Values(OneToOneCase { "inside", false, { 5, 3 }, PixelFormat32bppARGB },
        OneToOneCase { "corner", false, { 0, 0 }, PixelFormat32bppARGB },
        OneToOneCase { "cut_top_left", false, { -4, -2 }, PixelFormat32bppARGB },
        OneToOneCase { "cut_bottom_right", true, { 20, 12 }, PixelFormat32bppARGB },
        OneToOneCase { "bottom_up", true, { 5, 3 }, PixelFormat32bppARGB },
        OneToOneCase { "opaque", false, { 3, 4 }, PixelFormat32bppRGB },
        OneToOneCase { "opaque_bottom_up", true, { -2, 10 }, PixelFormat32bppRGB }),
    [](const ::testing::TestParamInfo<OneToOneCase> &info) { return std::string(info.param.name); });

TEST_F(GdiplusDrawTest, DrawRefusesOtherUnitsDeadHandlesAndHonoursAbort)
{
    GpBitmap *source = row({ 0xFFFFFFFF });
    // Only UnitPixel is implemented and a NaN width is refused. An abort callback returning true
    // yields Aborted with the target still 0, and the disposed source is refused at the end.
    EXPECT_EQ(GdipDrawImageRectRect(m_graphics, source, 0, 0, 1, 1, 0, 0, 1, 1, UnitInch, nullptr),
        GpStatus::NotImplemented);
    EXPECT_EQ(GdipDrawImageRectRect(m_graphics, source, 0, 0, NAN, 1, 0, 0, 1, 1, UnitPixel, nullptr),
        GpStatus::InvalidParameter);
    const DrawImageAbort abort = [](void *) { return true; };
    EXPECT_EQ(
        GdipDrawImageRectRect(m_graphics, source, 0, 0, 1, 1, 0, 0, 1, 1, UnitPixel, nullptr, abort, nullptr),
        GpStatus::Aborted);
    EXPECT_EQ(pixel(m_target, 0, 0), 0u);
    GdipDisposeImage(source);
    EXPECT_EQ(GdipDrawImageI(m_graphics, source, 0, 0), GpStatus::InvalidParameter);
}

TEST_F(GdiplusDrawTest, GraphicsOnADisposedBitmapFailsInsteadOfDrawing)
{
    GpBitmap *other = newBitmap(2, 2);
    GpGraphics *graphics = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(other, &graphics), GpStatus::Ok);
    // Disposing the bitmap under a live context makes drawing fail with InvalidParameter, while
    // deleting the context still succeeds.
    GdipDisposeImage(other);
    EXPECT_EQ(GdipGraphicsClear(graphics, 0xFFFFFFFF), GpStatus::InvalidParameter);
    EXPECT_EQ(GdipDeleteGraphics(graphics), GpStatus::Ok);
}

TEST_F(GdiplusDrawTest, InvalidModesAreRefused)
{
    EXPECT_EQ(GdipSetInterpolationMode(m_graphics, InterpolationModeInvalid), GpStatus::InvalidParameter);
    // InterpolationModeHighQualityBicubic is 7, the last valid mode, so 8 is one past the range;
    // an infinite angle and MatrixOrder 2, beyond Prepend 0 and Append 1, are refused too.
    EXPECT_EQ(GdipSetInterpolationMode(m_graphics, InterpolationMode(8)), GpStatus::InvalidParameter);
    EXPECT_EQ(GdipSetInterpolationMode(m_graphics, InterpolationModeHighQualityBicubic), GpStatus::Ok);
    InterpolationMode mode;
    GdipGetInterpolationMode(m_graphics, &mode);
    EXPECT_EQ(mode, InterpolationModeHighQualityBicubic);
    EXPECT_EQ(GdipRotateWorldTransform(m_graphics, INFINITY, MatrixOrderAppend), GpStatus::InvalidParameter);
    EXPECT_EQ(GdipScaleWorldTransform(m_graphics, 1, 1, MatrixOrder(2)), GpStatus::InvalidParameter);
}

} // namespace
} // namespace platform::graphics
