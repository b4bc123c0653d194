/*
 * Exercises the bitmap side of the GDI+ layer. Bitmaps are created from a size, caller memory, Qt
 * images, GDI bitmaps, icons, files and streams. They are then read and written through single
 * pixels, clones, locked bits and GDI bitmaps made back from them. Each test builds bitmaps with
 * the fixture helpers newBitmap, pixel, newDib and nearColor, checks status codes and pixel
 * values, and disposes the handles it made. Much of it pins down three things: conversions between
 * premultiplied and straight alpha, refusals that must leave outputs null, and the lock state that
 * blocks pixel access until unlock.
 */
#include "graphics_fixture.h"

#include "platform/core/memory_stream.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <cstring>
#include <limits>

namespace platform::graphics {
namespace {

using GdiplusBitmapTest = GraphicsTest;

TEST_F(GdiplusBitmapTest, OwnedBitmapStartsTransparentAndReportsItsSize)
{
    // newBitmap with no format argument gives the fixture default, which the format check below
    // expects to be premultiplied ARGB; the far corner (172, 249) reading 0 shows that new pixels
    // start fully transparent.
    GpBitmap *bitmap = newBitmap(173, 250);
    float width = 0, height = 0;
    EXPECT_EQ(GdipGetImageDimension(bitmap, &width, &height), GpStatus::Ok);
    EXPECT_EQ(width, 173.0f);
    EXPECT_EQ(height, 250.0f);
    uint32_t w = 0, h = 0;
    EXPECT_EQ(GdipGetImageWidth(bitmap, &w), GpStatus::Ok);
    EXPECT_EQ(GdipGetImageHeight(bitmap, &h), GpStatus::Ok);
    EXPECT_EQ(w, 173u);
    EXPECT_EQ(h, 250u);
    PixelFormat format = 0;
    EXPECT_EQ(GdipGetImagePixelFormat(bitmap, &format), GpStatus::Ok);
    EXPECT_EQ(format, PixelFormat32bppPARGB);
    EXPECT_EQ(pixel(bitmap, 172, 249), 0u);
    EXPECT_EQ(GdipDisposeImage(bitmap), GpStatus::Ok);
}

// One refused GdipCreateBitmapFromScan0 call: its arguments, whether the 64-byte buffer is passed
// as scan0, and the status the call must return.
struct BadScan0Case
{
    int width, height, stride;
    PixelFormat format;
    bool withMemory;
    GpStatus expected;
};

// Largest int32 value, used as a width, height or rectangle extent so that size arithmetic and int
// sums go past what they can hold.
constexpr int kMostPixels = std::numeric_limits<int32_t>::max();

class GdiplusScan0Refusal : public GraphicsTest, public ::testing::WithParamInterface<BadScan0Case>
{
};

TEST_P(GdiplusScan0Refusal, RefusesAndLeavesNoBitmap)
{
    const BadScan0Case c = GetParam();
    std::array<uint8_t, 64> memory {};
    // A non-null sentinel, so the null check below passes only if a refusal actively writes
    // nullptr rather than leaving the output untouched.
    GpBitmap *bitmap = reinterpret_cast<GpBitmap *>(0x1);
    EXPECT_EQ(GdipCreateBitmapFromScan0(
                  c.width, c.height, c.stride, c.format, c.withMemory ? memory.data() : nullptr, &bitmap),
        c.expected);
    EXPECT_EQ(bitmap, nullptr);
}

// Zero width and negative height are refused outright, and so is the indexed format. With memory
// given, width 4 at 32 bits needs 16 bytes per row, so stride 12 is too short and 18 is not a
// multiple of four. For 40000 x 40000 x 4 = 6.4e9 bytes the call reports OutOfMemory rather than
// InvalidParameter.
INSTANTIATE_TEST_SUITE_P(Cases, GdiplusScan0Refusal,
    ::testing::Values(BadScan0Case { 0, 4, 16, PixelFormat32bppARGB, false, GpStatus::InvalidParameter },
        BadScan0Case { 4, -1, 16, PixelFormat32bppARGB, false, GpStatus::InvalidParameter },
        BadScan0Case { 4, 4, 16, 0x30803 /* 8bppIndexed */, false, GpStatus::InvalidParameter },
        BadScan0Case { 4, 4, 12, PixelFormat32bppARGB, true, GpStatus::InvalidParameter },
        BadScan0Case { 4, 4, 18, PixelFormat32bppARGB, true, GpStatus::InvalidParameter },
        BadScan0Case { 40000, 40000, 0, PixelFormat32bppARGB, false, GpStatus::OutOfMemory },
        // rows and row bytes whose product is beyond 64 bits
        BadScan0Case { kMostPixels, kMostPixels, 0, PixelFormat32bppARGB, false, GpStatus::OutOfMemory },
        BadScan0Case { kMostPixels, kMostPixels, 0, PixelFormat24bppRGB, false, GpStatus::OutOfMemory }));

TEST_F(GdiplusBitmapTest, CallerMemoryIsReferencedNotCopied)
{
    // Stride 16 is four 32-bit pixels, so pixel (x, y) lives at memory[y * 4 + x]. A write through
    // the bitmap shows in the array, and a write to the array shows through the bitmap.
    std::array<uint32_t, 4 * 3> memory {};
    GpBitmap *bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(
                  4, 3, 16, PixelFormat32bppARGB, reinterpret_cast<uint8_t *>(memory.data()), &bitmap),
        GpStatus::Ok);
    EXPECT_EQ(GdipBitmapSetPixel(bitmap, 2, 1, 0x80FF0000), GpStatus::Ok);
    EXPECT_EQ(memory[1 * 4 + 2], 0x80FF0000u);
    memory[2 * 4 + 3] = 0xFF00FF00;
    EXPECT_EQ(pixel(bitmap, 3, 2), 0xFF00FF00u);
    EXPECT_EQ(GdipDisposeImage(bitmap), GpStatus::Ok);
}

TEST_F(GdiplusBitmapTest, BitmapFromASharedImageLeavesTheOtherHolderUntouched)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    const QImage keep = image; // a second holder of the same pixels
    // The bitmap is built from a QImage that keep also holds, so writing a pixel must give the
    // bitmap its own copy; keep still sees the fill colour.
    GpBitmap *bitmap = new Bitmap(image, PixelFormat32bppARGB);
    EXPECT_EQ(GdipBitmapSetPixel(bitmap, 0, 0, 0xFFFF0000u), GpStatus::Ok);
    EXPECT_EQ(keep.pixel(0, 0), qRgba(10, 20, 30, 255));
    EXPECT_EQ(pixel(bitmap, 0, 0), 0xFFFF0000u);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusBitmapTest, BitmapTakesAnImageHandedOverWithoutCopying)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    const uchar *memory = image.constBits();
    // Moving the image hands its buffer over. scanLine(0) equalling the pointer taken before the
    // move shows no copy was made, and RGB32 pixels read back with alpha FF.
    GpBitmap *bitmap = new Bitmap(std::move(image), PixelFormat32bppRGB);
    EXPECT_EQ(bitmap->scanLine(0), memory);
    EXPECT_EQ(pixel(bitmap, 39, 29), 0xFF010203u);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusBitmapTest, NegativeStrideAddressesBottomUpRows)
{
    std::array<uint32_t, 2 * 3> memory {};
    // Top row at the highest address, as a bottom-up DIB keeps it.
    auto *top = reinterpret_cast<uint8_t *>(memory.data() + 2 * 2);
    GpBitmap *bitmap = nullptr;
    // Stride -8 is two pixels stepping downward. With the top row starting at index 4, row 1
    // starts at index 2 and row 2 at index 0, so pixel (1, 0) is index 5 as checked below.
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 3, -8, PixelFormat32bppARGB, top, &bitmap), GpStatus::Ok);
    EXPECT_EQ(GdipBitmapSetPixel(bitmap, 1, 0, 0xFF0000FF), GpStatus::Ok);
    EXPECT_EQ(memory[2 * 2 + 1], 0xFF0000FFu);
    memory[0] = 0xFFFF0000; // lowest address: the bottom row
    EXPECT_EQ(pixel(bitmap, 0, 2), 0xFFFF0000u);

    GpBitmap *clone = nullptr;
    // The clone must walk the same negative stride, so it carries both marked pixels at their
    // logical positions.
    ASSERT_EQ(GdipCloneBitmapAreaI(0, 0, 2, 3, PixelFormat32bppARGB, bitmap, &clone), GpStatus::Ok);
    EXPECT_EQ(pixel(clone, 1, 0), 0xFF0000FFu);
    EXPECT_EQ(pixel(clone, 0, 2), 0xFFFF0000u);
    GdipDisposeImage(clone);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusBitmapTest, PixelOutsideTheBitmapIsInvalidAndUntouched)
{
    GpBitmap *bitmap = newBitmap(3, 2);
    ARGB color = 0x12345678;
    // Each point lies one step outside the 3 x 2 bitmap on one side; both getter and setter refuse
    // it, and the getter must not write color.
    for (auto [x, y] : { std::pair { -1, 0 }, { 3, 0 }, { 0, 2 }, { 0, -1 } }) {
        EXPECT_EQ(GdipBitmapGetPixel(bitmap, x, y, &color), GpStatus::InvalidParameter);
        EXPECT_EQ(GdipBitmapSetPixel(bitmap, x, y, 0xFFFFFFFF), GpStatus::InvalidParameter);
    }
    EXPECT_EQ(color, 0x12345678u);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusBitmapTest, PremultipliedBitmapReturnsPixelsUnpremultiplied)
{
    GpBitmap *bitmap = newBitmap(1, 1);
    // On a premultiplied bitmap the colour is stored scaled by alpha and scaled back on read, so
    // rounding can shift a channel, hence nearColor rather than an exact compare.
    ASSERT_EQ(GdipBitmapSetPixel(bitmap, 0, 0, 0x80FF0000), GpStatus::Ok);
    EXPECT_TRUE(nearColor(pixel(bitmap, 0, 0), 0x80FF0000));
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusBitmapTest, CloneOfPremultipliedPixelsAsArgbUndoesThePremultiplication)
{
    // Premultiplied half-transparent red, as a DIB with alpha holds it.
    std::array<uint32_t, 2> memory { 0x80800000u, 0x00000000u };
    GpBitmap *wrapper = nullptr;
    // 0x80800000 is red 0x80 at alpha 0x80, and straight red is 0x80 * 255 / 0x80 = 0xFF, which
    // gives the expected 0x80FF0000 once cloned to ARGB.
    ASSERT_EQ(GdipCreateBitmapFromScan0(
                  2, 1, 8, PixelFormat32bppPARGB, reinterpret_cast<uint8_t *>(memory.data()), &wrapper),
        GpStatus::Ok);
    GpBitmap *clone = nullptr;
    ASSERT_EQ(GdipCloneBitmapAreaI(0, 0, 2, 1, PixelFormat32bppARGB, wrapper, &clone), GpStatus::Ok);
    GdipDisposeImage(wrapper);
    memory.fill(0); // the clone owns its pixels
    PixelFormat format = 0;
    GdipGetImagePixelFormat(clone, &format);
    EXPECT_EQ(format, PixelFormat32bppARGB);
    EXPECT_TRUE(nearColor(pixel(clone, 0, 0), 0x80FF0000));
    // A fully transparent zero has no colour to scale back out and stays zero.
    EXPECT_EQ(pixel(clone, 1, 0), 0u);
    GdipDisposeImage(clone);
}

TEST_F(GdiplusBitmapTest, CloneAreaOutsideTheSourceIsRefused)
{
    GpBitmap *bitmap = newBitmap(4, 4);
    GpBitmap *clone = nullptr;
    // The area spans x 2..4, one column past the 4-wide source, so the clone is refused and its
    // output stays null.
    EXPECT_EQ(
        GdipCloneBitmapAreaI(2, 2, 3, 1, PixelFormat32bppARGB, bitmap, &clone), GpStatus::InvalidParameter);
    EXPECT_EQ(clone, nullptr);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusBitmapTest, LockBitsRoundTripConvertsBothWays)
{
    GpBitmap *bitmap = newBitmap(3, 2); // PARGB
    BitmapData data {};
    ASSERT_EQ(
        GdipBitmapLockBits(bitmap, nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data), GpStatus::Ok);
    EXPECT_EQ(data.Width, 3u);
    EXPECT_EQ(data.Height, 2u);
    EXPECT_EQ(data.PixelFormat, PixelFormat32bppARGB);
    // Scan0 plus one Stride is row 1, so row[2] is pixel (2, 1).
    auto *row = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(data.Scan0) + data.Stride);
    row[2] = 0x80FF0000; // non-premultiplied half red at (2, 1)
    ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &data), GpStatus::Ok);
    EXPECT_TRUE(nearColor(pixel(bitmap, 2, 1), 0x80FF0000));

    // Read it back in the bitmap's own format: the stored, premultiplied value.
    const GpRect area { 2, 1, 1, 1 };
    // The area is x, y, width, height, so Scan0 points straight at pixel (2, 1), read without
    // conversion.
    ASSERT_EQ(
        GdipBitmapLockBits(bitmap, &area, ImageLockModeRead, PixelFormat32bppPARGB, &data), GpStatus::Ok);
    EXPECT_TRUE(nearColor(*static_cast<uint32_t *>(data.Scan0), 0x80800000));
    ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &data), GpStatus::Ok);
    GdipDisposeImage(bitmap);
}

// A corner and extent whose sum leaves the int range are refused, and leave the bitmap unlocked.
TEST_F(GdiplusBitmapTest, LockBitsRefusesARectangleBeyondTheIntRange)
{
    GpBitmap *bitmap = newBitmap(2, 2);
    BitmapData data {};
    // Every rectangle overflows int: x plus width in the first, y plus height (kMostPixels + 2) in
    // the second, and both sums in the third. The whole-bitmap lock that follows succeeds only if
    // none of them left a lock behind.
    for (const GpRect &area : { GpRect { kMostPixels, 0, kMostPixels, 1 }, GpRect { 0, kMostPixels, 1, 2 },
             GpRect { 1, 1, kMostPixels, kMostPixels } }) {
        EXPECT_EQ(GdipBitmapLockBits(bitmap, &area, ImageLockModeRead, PixelFormat32bppARGB, &data),
            GpStatus::InvalidParameter);
    }
    ASSERT_EQ(
        GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), GpStatus::Ok);
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), GpStatus::Ok);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusBitmapTest, LockedBitmapRefusesASecondLockAndPixelAccess)
{
    GpBitmap *bitmap = newBitmap(2, 2);
    BitmapData data {}, second {};
    ASSERT_EQ(
        GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), GpStatus::Ok);
    // While locked, a second lock and single-pixel access both return WrongState; after the one
    // unlock, a repeated unlock is WrongState too.
    EXPECT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &second),
        GpStatus::WrongState);
    ARGB color;
    EXPECT_EQ(GdipBitmapGetPixel(bitmap, 0, 0, &color), GpStatus::WrongState);
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), GpStatus::Ok);
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), GpStatus::WrongState);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusBitmapTest, LockWithUserBufferFillsAndTakesTheCallersRows)
{
    GpBitmap *bitmap = newBitmap(2, 2, PixelFormat32bppARGB);
    GdipBitmapSetPixel(bitmap, 1, 1, 0xFF112233);
    std::array<uint32_t, 3 * 2> buffer {}; // stride 12: a padded row
    BitmapData data {};
    // With ImageLockModeUserInputBuf the caller's Scan0 and Stride are used. Stride 12 is three
    // pixels per row, so read mode copies pixel (1, 1) to buffer[3 + 1], and write mode copies
    // buffer[0] back to (0, 0) at unlock.
    data.Scan0 = buffer.data();
    data.Stride = 12;
    ASSERT_EQ(
        GdipBitmapLockBits(bitmap, nullptr,
            ImageLockModeRead | ImageLockModeWrite | ImageLockModeUserInputBuf, PixelFormat32bppARGB, &data),
        GpStatus::Ok);
    EXPECT_EQ(buffer[3 + 1], 0xFF112233u);
    buffer[0] = 0xFF445566;
    ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &data), GpStatus::Ok);
    EXPECT_EQ(pixel(bitmap, 0, 0), 0xFF445566u);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusBitmapTest, BitmapFromGdiBitmapIgnoresItsAlphaBytes)
{
    uint32_t *bits = nullptr;
    HBITMAP dib = newDib(2, 1, &bits);
    bits[0] = 0x00FF0000; // red, alpha byte 0 as GDI leaves it
    // The alpha byte 0x40 is ignored as well: the bitmap is 32bppRGB, so both pixels read back
    // opaque.
    bits[1] = 0x400000FF;
    GpBitmap *bitmap = nullptr;
    // The DIB is deleted straight after creation, so the checks below only pass if the bitmap
    // holds its own pixels.
    ASSERT_EQ(GdipCreateBitmapFromHBITMAP(dib, nullptr, &bitmap), GpStatus::Ok);
    DeleteObject(dib);
    PixelFormat format = 0;
    GdipGetImagePixelFormat(bitmap, &format);
    EXPECT_EQ(format, PixelFormat32bppRGB);
    EXPECT_EQ(pixel(bitmap, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixel(bitmap, 1, 0), 0xFF0000FFu);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusBitmapTest, BitmapFromIconIsTransparentWhereTheMaskIsSet)
{
    uint32_t *bits = nullptr;
    HBITMAP color = newDib(2, 1, &bits);
    bits[0] = 0x0000FF00;
    bits[1] = 0x0000FF00;
    const uint8_t maskBits[2] = { 0x40, 0x00 }; // second pixel masked out
    // Monochrome rows are padded to two bytes and the leftmost pixel is the high bit, so 0x40 sets
    // the mask for pixel 1 only.
    HBITMAP mask = CreateBitmap(2, 1, 1, 1, maskBits);
    // ICONINFO holds the icon flag, hotspot x and y, mask and colour; CreateIconIndirect copies
    // the bitmaps, so both are deleted before the icon is used.
    ICONINFO info { true, 0, 0, mask, color };
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(color);
    DeleteObject(mask);
    ASSERT_NE(icon, nullptr);
    GpBitmap *bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromHICON(icon, &bitmap), GpStatus::Ok);
    DestroyIcon(icon);
    EXPECT_EQ(pixel(bitmap, 0, 0), 0xFF00FF00u);
    // Only the alpha of the masked pixel is checked, since the mask does not fix its colour bits.
    EXPECT_EQ(pixel(bitmap, 1, 0) >> 24, 0u);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusBitmapTest, HbitmapFromBitmapKeepsPremultipliedAlphaOverATransparentBackground)
{
    GpBitmap *bitmap = newBitmap(2, 1, PixelFormat32bppARGB);
    GdipBitmapSetPixel(bitmap, 0, 0, 0x80FF0000);
    HBITMAP hbm = nullptr;
    // With background 0, the half-red pixel keeps its premultiplied value 0x80800000 and the empty
    // pixel stays 0.
    ASSERT_EQ(GdipCreateHBITMAPFromBitmap(bitmap, &hbm, 0), GpStatus::Ok);
    BITMAP info {};
    ASSERT_EQ(GetObject(hbm, sizeof(info), &info), int(sizeof(info)));
    EXPECT_EQ(info.bmBitsPixel, 32);
    const auto *pixels = static_cast<const uint32_t *>(info.bmBits);
    EXPECT_TRUE(nearColor(pixels[0], 0x80800000));
    EXPECT_EQ(pixels[1], 0u);
    DeleteObject(hbm);

    // With an opaque blue background, the transparent pixel 1 takes the background colour.
    ASSERT_EQ(GdipCreateHBITMAPFromBitmap(bitmap, &hbm, 0xFF0000FF), GpStatus::Ok);
    GetObject(hbm, sizeof(info), &info);
    EXPECT_EQ(static_cast<const uint32_t *>(info.bmBits)[1], 0xFF0000FFu);
    DeleteObject(hbm);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusBitmapTest, DecodesFilesAndStreamsAndNamesWhatWentWrong)
{
    QTemporaryDir dir;
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(255, 0, 0, 128));
    const QString png = dir.filePath("half.png");
    ASSERT_TRUE(image.save(png));

    GpBitmap *bitmap = nullptr;
    // A PNG saved at alpha 128 decodes to straight ARGB; nearColor allows for rounding in the save
    // and load.
    ASSERT_EQ(GdipLoadImageFromFile(png, &bitmap), GpStatus::Ok);
    PixelFormat format = 0;
    GdipGetImagePixelFormat(bitmap, &format);
    EXPECT_EQ(format, PixelFormat32bppARGB);
    EXPECT_TRUE(nearColor(pixel(bitmap, 2, 1), 0x80FF0000));
    GdipDisposeImage(bitmap);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    MemoryStream stream(bytes);
    ASSERT_EQ(GdipLoadImageFromStream(&stream, &bitmap), GpStatus::Ok);
    EXPECT_TRUE(nearColor(pixel(bitmap, 0, 0), 0x80FF0000));
    GdipDisposeImage(bitmap);

    // Each failure reports its own status: a missing file, bytes with no known signature, and a
    // half PNG that may fail with any non-Ok status. The last call must still leave the output
    // null.
    EXPECT_EQ(GdipCreateBitmapFromFile(dir.filePath("missing.png"), &bitmap), GpStatus::FileNotFound);
    MemoryStream garbage(QByteArray("not an image at all"));
    EXPECT_EQ(GdipCreateBitmapFromStream(&garbage, &bitmap), GpStatus::UnknownImageFormat);
    MemoryStream truncated(bytes.left(bytes.size() / 2));
    EXPECT_NE(GdipCreateBitmapFromStream(&truncated, &bitmap), GpStatus::Ok);
    EXPECT_EQ(bitmap, nullptr);
}

TEST_F(GdiplusBitmapTest, DisposedHandlesAreRecognised)
{
    GpBitmap *bitmap = newBitmap(1, 1);
    // A disposed handle is recognised: disposing it again and querying it both return
    // InvalidParameter, and disposed image attributes are refused the same way.
    ASSERT_EQ(GdipDisposeImage(bitmap), GpStatus::Ok);
    EXPECT_EQ(GdipDisposeImage(bitmap), GpStatus::InvalidParameter);
    float w, h;
    EXPECT_EQ(GdipGetImageDimension(bitmap, &w, &h), GpStatus::InvalidParameter);
    GpImageAttributes *attributes = nullptr;
    ASSERT_EQ(GdipCreateImageAttributes(&attributes), GpStatus::Ok);
    ASSERT_EQ(GdipDisposeImageAttributes(attributes), GpStatus::Ok);
    EXPECT_EQ(GdipSetImageAttributesColorKeys(attributes, ColorAdjustTypeDefault, true, 0, 0),
        GpStatus::InvalidParameter);
}

TEST_F(GdiplusBitmapTest, InjectedFailureHitsExactlyTheChosenCall)
{
    // skip = 1 lets the first call through, fails the second with OutOfMemory and leaves the third
    // alone; two live bitmaps afterwards show the failed call built nothing.
    graphicsFaults().arm(GraphicsOp::GdipCreateBitmapFromScan0, GpStatus::OutOfMemory, { .skip = 1 });
    GpBitmap *first = nullptr, *second = nullptr, *third = nullptr;
    EXPECT_EQ(GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppPARGB, nullptr, &first), GpStatus::Ok);
    // Non-null sentinel, so the null check proves the failed call cleared the output.
    second = reinterpret_cast<GpBitmap *>(0x1);
    EXPECT_EQ(
        GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppPARGB, nullptr, &second), GpStatus::OutOfMemory);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppPARGB, nullptr, &third), GpStatus::Ok);
    EXPECT_EQ(test::liveObjects().bitmaps, 2);
    GdipDisposeImage(first);
    GdipDisposeImage(third);
}

TEST_F(GdiplusBitmapTest, ColorMatrixNeedsAMatrixWhenEnabled)
{
    GpImageAttributes *attributes = nullptr;
    ASSERT_EQ(GdipCreateImageAttributes(&attributes), GpStatus::Ok);
    // Enabling with a null matrix is refused, and so is a NaN entry; neither call may leave a
    // matrix set on the attributes.
    EXPECT_EQ(GdipSetImageAttributesColorMatrix(
                  attributes, ColorAdjustTypeDefault, true, nullptr, nullptr, ColorMatrixFlagsDefault),
        GpStatus::InvalidParameter);
    ColorMatrix matrix {};
    matrix.m[0][0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(GdipSetImageAttributesColorMatrix(
                  attributes, ColorAdjustTypeDefault, true, &matrix, &matrix, ColorMatrixFlagsDefault),
        GpStatus::InvalidParameter);
    EXPECT_FALSE(attributes->colorMatrix().has_value());
    GdipDisposeImageAttributes(attributes);
}

} // namespace
} // namespace platform::graphics
