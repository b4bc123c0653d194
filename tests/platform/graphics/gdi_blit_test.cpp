/*
 * Tests the GDI blitting calls on 32-bit pixels: AlphaBlend over a table of pixel pairs and
 * against bad arguments, BitBlt and StretchBlt copies including mirrored and out-of-range extents,
 * DrawIconEx with mask and alpha icons, and enhanced metafile playback. Pixels are written and
 * read as 0xAARRGGBB words with premultiplied colour. PixelDC gives each one-pixel case a memory
 * DC whose bitmap is read straight through its pointer, while createImageDC draws into a QImage;
 * the tests show image DCs come out opaque where memory bitmaps keep alpha 0.
 */
#include "graphics_fixture.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <limits>

namespace platform::graphics {
namespace {

// A memory DC with a one-pixel DIB selected, for pixel tables.
struct PixelDC
{
    PixelDC(uint32_t value)
    {
        BITMAPINFO info {};
        // The negative height makes a top-down DIB of one 32-bit pixel; the value is written
        // through the pointer the DIB section hands back, before the bitmap is selected.
        info.bmiHeader = { sizeof(BITMAPINFOHEADER), 1, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        void *bits = nullptr;
        dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixel = static_cast<uint32_t *>(bits);
        *pixel = value;
        dc = CreateCompatibleDC(nullptr);
        previous = SelectObject(dc, dib);
    }
    ~PixelDC()
    {
        // The previous object goes back into the DC first; a bitmap still selected cannot be
        // deleted, as ABitmapSitsInOneDeviceContextAtATime shows.
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(dib);
    }
    HBITMAP dib;
    uint32_t *pixel;
    HDC dc;
    HGDIOBJ previous;
};

// One AlphaBlend case: source and destination pixels, the blend's constant alpha and alpha format,
// and the destination expected afterwards.
struct BlendCase
{
    uint32_t source;
    uint32_t destination;
    uint8_t constantAlpha;
    uint8_t alphaFormat;
    uint32_t expected;
};

class AlphaBlendTable : public GraphicsTest, public ::testing::WithParamInterface<BlendCase>
{
};

TEST_P(AlphaBlendTable, BlendsPremultipliedSourceOverDestination)
{
    const BlendCase c = GetParam();
    {
        PixelDC source(c.source), destination(c.destination);
        ASSERT_TRUE(AlphaBlend(destination.dc, 0, 0, 1, 1, source.dc, 0, 0, 1, 1,
            BLENDFUNCTION { AC_SRC_OVER, 0, c.constantAlpha, c.alphaFormat }));
        // The source is scaled by constant alpha / 255, then result = source + destination × (255
        // − source alpha) / 255, with nearColor allowing 2 for rounding. First case: blue 255 ×
        // 127 / 255 = 127 = 0x7F and alpha 128 + 127 = 0xFF, giving 0xFF80007F.
        EXPECT_TRUE(nearColor(*destination.pixel, c.expected, 2));
        EXPECT_EQ(*source.pixel, c.source);
    }
}

// In the last case constant alpha 128 scales half red to 0x40 red and alpha 0x40; white then adds
// 255 × 191 / 255 = 191 = 0xBF to each channel, giving 0xFFFFBFBF.
INSTANTIATE_TEST_SUITE_P(Pixels, AlphaBlendTable,
    ::testing::Values(
        // Half red over opaque blue.
        BlendCase { 0x80800000, 0xFF0000FF, 255, AC_SRC_ALPHA, 0xFF80007F },
        // Opaque green at constant alpha 128 over nothing.
        BlendCase { 0xFF00FF00, 0x00000000, 128, AC_SRC_ALPHA, 0x80008000 },
        // A transparent source leaves the destination.
        BlendCase { 0x00000000, 0xFF112233, 255, AC_SRC_ALPHA, 0xFF112233 },
        // Without per-pixel alpha the source counts as opaque, whatever its fourth byte holds.
        BlendCase { 0x00FF0000, 0xFF0000FF, 255, 0, 0xFFFF0000 },
        // Both alphas together: half red at constant alpha 128 over white.
        BlendCase { 0x80800000, 0xFFFFFFFF, 128, AC_SRC_ALPHA, 0xFFFFBFBF }));

using GdiBlitTest = GraphicsTest;

TEST_F(GdiBlitTest, AlphaBlendRefusesWhatItCannotDo)
{
    PixelDC source(0xFFFFFFFF), destination(0);
    // fromValue takes the fields from the low byte up, so 0x01FF0000 is op 0, flags 0, constant
    // alpha 0xFF and alpha format 0x01.
    const BLENDFUNCTION blend = BLENDFUNCTION::fromValue(0x01FF0000);
    EXPECT_EQ(blend.SourceConstantAlpha, 255);
    EXPECT_EQ(blend.AlphaFormat, AC_SRC_ALPHA);
    // Refused: a negative width here, then a blend op other than AC_SRC_OVER, a null source DC and
    // an armed fault; the destination stays 0 through all of them.
    EXPECT_FALSE(AlphaBlend(destination.dc, 0, 0, -1, 1, source.dc, 0, 0, 1, 1, blend));
    EXPECT_FALSE(AlphaBlend(destination.dc, 0, 0, 1, 1, source.dc, 0, 0, 2, 1, blend)); // outside the source
    EXPECT_FALSE(
        AlphaBlend(destination.dc, 0, 0, 1, 1, source.dc, 0, 0, 1, 1, BLENDFUNCTION { 1, 0, 255, 1 }));
    EXPECT_FALSE(AlphaBlend(destination.dc, 0, 0, 1, 1, nullptr, 0, 0, 1, 1, blend));
    graphicsFaults().arm(GraphicsOp::AlphaBlend);
    EXPECT_FALSE(AlphaBlend(destination.dc, 0, 0, 1, 1, source.dc, 0, 0, 1, 1, blend));
    EXPECT_EQ(*destination.pixel, 0u);
}

TEST_F(GdiBlitTest, AlphaBlendOntoAnImageDCComposesWithTheControlOrigin)
{
    PixelDC source(0xFF00FF00);
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The image DC starts at (2, 1) in the image and is 2 x 2, so its (0, 0) lands on image pixel
    // (2, 1) and the image's own (0, 0) stays transparent.
    HDC dc = createImageDC(&image, QPoint(2, 1), QSize(2, 2));
    EXPECT_TRUE(AlphaBlend(dc, 0, 0, 1, 1, source.dc, 0, 0, 1, 1, BLENDFUNCTION::fromValue(0x01FF0000)));
    EXPECT_EQ(image.pixel(2, 1), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(0, 0), 0u);
    DeleteDC(dc);
}

TEST_F(GdiBlitTest, BitBltCopiesAllFourBytesBetweenMemoryBitmaps)
{
    PixelDC source(0x40102030), destination(0xFFFFFFFF);
    EXPECT_TRUE(BitBlt(destination.dc, 0, 0, 1, 1, source.dc, 0, 0, SRCCOPY));
    // The source alpha 0x40 arrives unchanged, so SRCCOPY between memory bitmaps copies all four
    // bytes as they are.
    EXPECT_EQ(*destination.pixel, 0x40102030u);
    EXPECT_FALSE(BitBlt(destination.dc, 0, 0, 1, 1, source.dc, 0, 0, 0x00EE0086 /* SRCPAINT */));
}

TEST_F(GdiBlitTest, StretchBltOntoAnImageDCIsOpaqueAndMirrorsNegativeExtents)
{
    uint32_t *bits = nullptr;
    HBITMAP dib = newDib(2, 1, &bits);
    // Both source pixels have alpha 0; the image DC still shows them with alpha 0xFF.
    bits[0] = 0x00FF0000;
    bits[1] = 0x000000FF;
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(source, dib);
    QImage image(4, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    HDC dc = createImageDC(&image);
    // Stretching 2 pixels over 4 doubles each, so image pixels 0 and 1 are red and 2 and 3 blue.
    EXPECT_TRUE(StretchBlt(dc, 0, 0, 4, 1, source, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(image.pixel(1, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(2, 0), 0xFF0000FFu);
    // Source x 2 with width -2 reads right to left, pixel 1 then pixel 0, so blue lands first.
    EXPECT_TRUE(StretchBlt(dc, 0, 0, 2, 1, source, 2, 0, -2, 1, SRCCOPY));
    EXPECT_EQ(image.pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(1, 0), 0xFFFF0000u);
    DeleteDC(dc);
    SelectObject(source, previous);
    DeleteDC(source);
    DeleteObject(dib);
}

// Mirroring turns a corner and a negative extent into another corner; where that, or the negated
// extent, leaves the int range the copy is refused and draws nothing.
TEST_F(GdiBlitTest, StretchBltRefusesMirroredExtentsBeyondTheIntRange)
{
    PixelDC source(0x00FF0000);
    PixelDC target(0x12345678);
    const int32_t least = std::numeric_limits<int32_t>::min();
    const int32_t most = std::numeric_limits<int32_t>::max();
    // The mirrored source corner is -724249388 + (-2144665601) = -2868914989, below INT32_MIN.
    EXPECT_FALSE(StretchBlt(target.dc, 0, 0, 1, 1, source.dc, -724249388, 0, -2144665601, 1, SRCCOPY));
    // Negating a width of INT32_MIN cannot be done in an int.
    EXPECT_FALSE(StretchBlt(target.dc, 0, 0, least, 1, source.dc, 1, 0, -1, 1, SRCCOPY));
    // INT32_MAX + 5 passes the int range.
    EXPECT_FALSE(StretchBlt(target.dc, most, 0, 5, 1, source.dc, 1, 0, -1, 1, SRCCOPY));
    // INT32_MIN plus a height of -1 falls below the int range.
    EXPECT_FALSE(StretchBlt(target.dc, 0, least, 1, -1, source.dc, 0, 1, 1, -1, SRCCOPY));
    EXPECT_EQ(*target.pixel, 0x12345678u);
    // A one-pixel mirror from x 1 with extent -1 reads pixel 0 and copies it, alpha 0 included.
    EXPECT_TRUE(StretchBlt(target.dc, 0, 0, 1, 1, source.dc, 1, 0, -1, 1, SRCCOPY));
    EXPECT_EQ(*target.pixel, 0x00FF0000u);
}

TEST_F(GdiBlitTest, DrawIconExCutsTheMaskOutOrBlendsAlpha)
{
    uint32_t *bits = nullptr;
    HBITMAP color = newDib(2, 1, &bits);
    bits[0] = 0x0000FF00;
    bits[1] = 0x00FFFFFF;
    const uint8_t maskBits[2] = { 0x40, 0x00 };
    // Mask bits are read from the top bit down: 0x40 leaves pixel 0 clear, so its colour is drawn,
    // and sets pixel 1, so the destination shows through there.
    HBITMAP mask = CreateBitmap(2, 1, 1, 1, maskBits);
    ICONINFO info { true, 0, 0, mask, color };
    HICON plain = CreateIconIndirect(&info);
    // The first icon keeps its own copy, so rewriting these bits and creating again gives a second
    // icon with per-pixel alpha while the first still draws green.
    bits[0] = 0x80008000; // premultiplied half green
    bits[1] = 0x00000000;
    HICON alpha = CreateIconIndirect(&info);
    DeleteObject(color);
    DeleteObject(mask);

    PixelDC target(0x000000FF);
    // This 2 x 1 bitmap takes the PixelDC's place in its DC; the PixelDC's own bitmap is selected
    // back below before wide is deleted, so the destructor finds the DC as it left it.
    HBITMAP wide = newDib(2, 1, &bits);
    bits[0] = bits[1] = 0x000000FF; // blue, alpha 0 as GDI wrote it
    SelectObject(target.dc, wide);
    ASSERT_TRUE(DrawIconEx(target.dc, 0, 0, plain, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(bits[0], 0x0000FF00u); // colour written, alpha byte 0
    EXPECT_EQ(bits[1], 0x000000FFu); // masked out
    bits[0] = bits[1] = 0xFF0000FF;
    ASSERT_TRUE(DrawIconEx(target.dc, 0, 0, alpha, 0, 0, 0, nullptr, DI_NORMAL));
    // Half green over opaque blue: blue 255 × 127 / 255 = 127 and alpha 128 + 127 = 255, giving
    // 0xFF00807F; pixel 1 has alpha 0 and is masked, so the destination stays.
    EXPECT_TRUE(nearColor(bits[0], 0xFF00807F, 2));
    EXPECT_EQ(bits[1], 0xFF0000FFu);
    SelectObject(target.dc, target.dib);
    DeleteObject(wide);
    DestroyIcon(plain);
    DestroyIcon(alpha);
}

// A 10 x 10 recording whose top-left quarter is red.
HENHMETAFILE redQuarterMetafile()
{
    QPicture recording;
    {
        QPainter painter(&recording);
        painter.fillRect(QRect(0, 0, 5, 5), Qt::red);
    }
    // The frame given to createEnhMetaFile is 10 x 10, so the red fill covers its top-left
    // quarter.
    return createEnhMetaFile(recording, QRectF(0, 0, 10, 10));
}

TEST_F(GdiBlitTest, MetafilePlaysIntoTheRectangleWithAlphaZeroOnAMemoryBitmap)
{
    HENHMETAFILE metafile = redQuarterMetafile();
    ASSERT_NE(metafile, nullptr);
    uint32_t *bits = nullptr;
    HBITMAP dib = newDib(4, 4, &bits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, dib);
    const RECT rect { 0, 0, 4, 4 };
    // Played into 4 x 4, the 5 x 5 quarter becomes the top-left 2 x 2; on a memory bitmap its
    // alpha stays 0, and the bottom-right pixel stays empty.
    ASSERT_TRUE(PlayEnhMetaFile(dc, metafile, &rect));
    EXPECT_EQ(bits[0], 0x00FF0000u); // the recording's top-left quarter, scaled
    EXPECT_EQ(bits[1 * 4 + 1], 0x00FF0000u);
    EXPECT_EQ(bits[3 * 4 + 3], 0u);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(dib);
    EXPECT_TRUE(DeleteEnhMetaFile(metafile));
    // A metafile handle already deleted is refused.
    EXPECT_FALSE(DeleteEnhMetaFile(metafile));
}

// A rectangle too large to play into is refused without drawing; its sides reach 2^32 - 1.
TEST_F(GdiBlitTest, MetafileRefusesARectangleBeyondItsLimits)
{
    HENHMETAFILE metafile = redQuarterMetafile();
    ASSERT_NE(metafile, nullptr);
    PixelDC target(0x12345678);
    const int32_t least = std::numeric_limits<int32_t>::min();
    const int32_t most = std::numeric_limits<int32_t>::max();
    // The cases: a rectangle over the whole int range, one running from INT32_MAX back to
    // INT32_MIN, a strip 0x8000 wide and one pixel high, and 30000 x 20000; the strip is refused
    // though its area is small.
    for (const RECT &rect : { RECT { least, least, most, most }, RECT { most, 0, least, 1 },
             RECT { 0, 0, 0x8000, 1 }, RECT { 0, 0, 30000, 20000 } }) {
        EXPECT_FALSE(PlayEnhMetaFile(target.dc, metafile, &rect));
        EXPECT_EQ(*target.pixel, 0x12345678u);
    }
    EXPECT_TRUE(DeleteEnhMetaFile(metafile));
}

} // namespace
} // namespace platform::graphics
