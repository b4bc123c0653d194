/*
 * Tests the GDI object calls on their own: DIB sections and how their memory, row order and size
 * limits appear through GetDIBits and GetObject, which DC a bitmap may sit in, FillRect and LineTo
 * on memory bitmaps and image DCs, monochrome CreateBitmap rows, GetDIBits bounds and size
 * queries, icons, and injected faults. Pixels are 0xAARRGGBB words. Each test creates the objects
 * it uses and deletes them before it returns.
 */
#include "graphics_fixture.h"

#include <QImage>
#include <array>
#include <limits>

namespace platform::graphics {
namespace {

using GdiTest = GraphicsTest;

TEST_F(GdiTest, DibSectionPixelsAreVisibleThroughThePointer)
{
    uint32_t *bits = nullptr;
    HBITMAP dib = newDib(3, 2, &bits);
    ASSERT_NE(bits, nullptr);
    // Index 5 is row 1, column 2 of this 3-pixel-wide top-down bitmap, the pixel written next.
    EXPECT_EQ(bits[5], 0u); // zeroed
    bits[1 * 3 + 2] = 0x80112233;

    std::array<uint32_t, 6> read {};
    BITMAPINFO info {};
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    // The call answers the number of rows copied.
    EXPECT_EQ(GetDIBits(nullptr, dib, 0, 2, read.data(), &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(read[5], 0x80112233u);

    // The same rows asked for bottom-up come in the other order.
    info.bmiHeader.biHeight = 2;
    // A positive height asks for bottom-up rows, so row 1 comes first and the written pixel moves
    // to index 2.
    EXPECT_EQ(GetDIBits(nullptr, dib, 0, 2, read.data(), &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(read[2], 0x80112233u);

    BITMAP object {};
    // GetObject answers the bytes it wrote and gives the section's own pointer; bmHeight is 2 for
    // this top-down bitmap, not -2.
    ASSERT_EQ(GetObject(dib, sizeof(object), &object), int(sizeof(BITMAP)));
    EXPECT_EQ(object.bmBits, bits);
    EXPECT_EQ(object.bmWidth, 3);
    EXPECT_EQ(object.bmHeight, 2);
    DeleteObject(dib);
}

TEST_F(GdiTest, BottomUpDibSectionKeepsItsTopRowLast)
{
    uint32_t *bits = nullptr;
    HBITMAP dib = newDib(2, 2, &bits, false);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, dib);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    const RECT topRow { 0, 0, 2, 1 };
    FillRect(dc, &topRow, brush);
    // FillRect on a memory bitmap writes alpha 0.
    EXPECT_EQ(bits[2], 0x00FF0000u); // memory row 1 is the top row
    EXPECT_EQ(bits[0], 0u);
    SelectObject(dc, previous);
    DeleteObject(brush);
    DeleteDC(dc);
    DeleteObject(dib);
}

struct BadDibCase
{
    int width, height, bitCount;
    uint32_t compression;
};

class GdiDibRefusal : public GraphicsTest, public ::testing::WithParamInterface<BadDibCase>
{
};

TEST_P(GdiDibRefusal, GivesNoBitmapAndNoPointer)
{
    const BadDibCase c = GetParam();
    BITMAPINFO info {};
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), c.width, c.height, 1, uint16_t(c.bitCount), c.compression, 0,
        0, 0, 0, 0 };
    // The pointer starts non-null so the check below shows a refusal clears it.
    void *bits = reinterpret_cast<void *>(0x1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

// The refused headers: zero width, zero height, 8 bits a pixel, compression 1 instead of BI_RGB,
// 30000 x 30000 pixels, and a height of INT32_MIN, whose magnitude does not fit an int.
INSTANTIATE_TEST_SUITE_P(Cases, GdiDibRefusal,
    ::testing::Values(BadDibCase { 0, -4, 32, BI_RGB }, BadDibCase { 4, 0, 32, BI_RGB },
        BadDibCase { 4, -4, 8, BI_RGB }, BadDibCase { 4, -4, 32, 1 },
        BadDibCase { 30000, -30000, 32, BI_RGB }, BadDibCase { 4, INT32_MIN, 32, BI_RGB }));

// 2^26 pixels a row at 32 bits: 256 MB, within the bitmap limit, but 2^31 bits a row. The row's
// bytes are counted without overflow, and its last pixel is the bitmap's own memory.
TEST_F(GdiTest, ARowOfTwoToTheTwentySixPixelsHasItsBytesCountedRight)
{
    constexpr int kWidth = 1 << 26;
    uint32_t *bits = nullptr;
    HBITMAP dib = newDib(kWidth, 1, &bits);
    ASSERT_NE(dib, nullptr);
    // 2^26 × 4 = 2^28 bytes; counting bits first, 2^26 × 32 = 2^31, would pass INT32_MAX.
    EXPECT_EQ(dib->bytesPerLine(), kWidth * 4);
    bits[kWidth - 1] = 0x80112233u; // the sanitizer build checks that this is the bitmap's memory
    DeleteObject(dib);
}

TEST_F(GdiTest, ABitmapSitsInOneDeviceContextAtATime)
{
    HBITMAP dib = newDib(2, 2);
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HGDIOBJ stock = SelectObject(first, dib);
    ASSERT_NE(stock, nullptr);
    // While the first DC holds the bitmap, a second select answers nullptr and DeleteObject fails.
    EXPECT_EQ(SelectObject(second, dib), nullptr);
    EXPECT_FALSE(DeleteObject(dib)); // still selected
    // Putting the stock object back answers the bitmap and frees it for the second DC.
    EXPECT_EQ(SelectObject(first, stock), dib);
    EXPECT_NE(SelectObject(second, dib), nullptr);
    // Deleting the DC releases the bitmap without deleting it.
    EXPECT_TRUE(DeleteDC(second));
    EXPECT_TRUE(DeleteObject(dib));
    EXPECT_TRUE(DeleteDC(first));
    // A DC already deleted is refused.
    EXPECT_FALSE(DeleteDC(first));
}

TEST_F(GdiTest, FillRectOnAMemoryBitmapLeavesAlphaZeroAndOnAnImageIsOpaque)
{
    uint32_t *bits = nullptr;
    HBITMAP dib = newDib(3, 3, &bits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, dib);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 255));
    const RECT rect { 1, 1, 3, 3 };
    // The brush is RGB(255, 0, 255); the rectangle from 1 to 3 each way covers pixels (1, 1) to
    // (2, 2), and bits[0] outside it stays 0.
    EXPECT_NE(FillRect(dc, &rect, brush), 0);
    EXPECT_EQ(bits[0], 0u);
    EXPECT_EQ(bits[1 * 3 + 1], 0x00FF00FFu);
    EXPECT_EQ(bits[2 * 3 + 2], 0x00FF00FFu);
    SelectObject(dc, previous);
    DeleteDC(dc);

    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The image DC starts at (3, 3) and is 4 x 4, covering image pixels 3 to 6 each way.
    HDC imageDc = createImageDC(&image, QPoint(3, 3), QSize(4, 4));
    const RECT beyond { -2, -2, 10, 2 };
    // In DC coordinates the rectangle is clipped to x 0..3 and y 0..1, which is image x 3..6 and y
    // 3..4; image pixel (3, 5) is DC row 2, at the rectangle's exclusive bottom.
    FillRect(imageDc, &beyond, brush);
    EXPECT_EQ(image.pixel(3, 3), 0xFFFF00FFu);
    EXPECT_EQ(image.pixel(6, 4), 0xFFFF00FFu);
    EXPECT_EQ(image.pixel(7, 3), 0u); // clipped to the DC's size
    EXPECT_EQ(image.pixel(2, 3), 0u);
    EXPECT_EQ(image.pixel(3, 5), 0u);
    DeleteDC(imageDc);
    DeleteObject(brush);
    DeleteObject(dib);
}

TEST_F(GdiTest, LineToLeavesTheEndPointOut)
{
    QImage image(6, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    HDC dc = createImageDC(&image);
    POINT previous { -1, -1 };
    // The old position comes back through the last argument.
    MoveToEx(dc, 0, 1, &previous);
    EXPECT_EQ(previous.x, 0);
    EXPECT_TRUE(LineTo(dc, 5, 1));
    // With no pen selected lines are opaque black; LineTo draws from (0, 1) up to but not
    // including (5, 1).
    EXPECT_EQ(image.pixel(0, 1), 0xFF000000u);
    EXPECT_EQ(image.pixel(4, 1), 0xFF000000u);
    EXPECT_EQ(image.pixel(5, 1), 0u);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    LineTo(dc, 5, 3); // from the end of the last line on
    // The new line starts at (5, 1), so that pixel, left out before, is now blue, and so is (5,
    // 2).
    EXPECT_EQ(image.pixel(5, 1), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(5, 2), 0xFF0000FFu);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    DeleteDC(dc);
}

TEST_F(GdiTest, CreateBitmapTakesWordPaddedRowsAndMonochromeBits)
{
    // Bits are read from the top bit of each byte: 0xA0 gives row 0 set, clear, set and 0x40 gives
    // row 1 clear, set, clear. Each 3-pixel row fits one byte and is padded to 2.
    const uint8_t bits[] = { 0xA0, 0x00, 0x40, 0x00 }; // 3x2, rows padded to 2 bytes
    HBITMAP mono = CreateBitmap(3, 2, 1, 1, bits);
    ASSERT_NE(mono, nullptr);
    std::array<uint32_t, 6> read {};
    BITMAPINFO info {};
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    EXPECT_EQ(GetDIBits(nullptr, mono, 0, 2, read.data(), &info, DIB_RGB_COLORS), 2);
    // A set bit reads back as white with alpha 0, a clear bit as 0.
    EXPECT_EQ(read[0], 0x00FFFFFFu);
    EXPECT_EQ(read[1], 0u);
    EXPECT_EQ(read[2], 0x00FFFFFFu);
    EXPECT_EQ(read[4], 0x00FFFFFFu);
    // A depth of 8 bits is refused.
    EXPECT_EQ(CreateBitmap(3, 2, 1, 8, nullptr), nullptr);
    DeleteObject(mono);
}

TEST_F(GdiTest, GetDibitsNeverWritesBeyondTheRowsAsked)
{
    HBITMAP dib = newDib(2, 4);
    std::array<uint32_t, 6> read;
    read.fill(0xCDCDCDCD);
    BITMAPINFO info {};
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), 2, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    // The bitmap has rows 0 to 3, so starting at row 3 only one row exists: the call answers 1 and
    // writes read[0] and read[1], leaving read[2] as filled.
    EXPECT_EQ(GetDIBits(nullptr, dib, 3, 2, read.data(), &info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(read[1], 0u);
    EXPECT_EQ(read[2], 0xCDCDCDCDu);
    // Starting past the last row, or with no bitmap, copies nothing and answers 0.
    EXPECT_EQ(GetDIBits(nullptr, dib, 4, 1, read.data(), &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(nullptr, nullptr, 0, 1, read.data(), &info, DIB_RGB_COLORS), 0);
    DeleteObject(dib);
}

struct SizeQueryCase
{
    // Used as the suffix of the instantiated test's name.
    const char *name;
    int32_t width;
    int32_t height;
    uint16_t bitCount;
    uint32_t sizeImage;
};

class GetDibitsSizeQuery : public GdiTest, public ::testing::WithParamInterface<SizeQueryCase>
{
};

// Without a buffer GetDIBits only sizes the caller's header: a size beyond 32 bits is 0.
TEST_P(GetDibitsSizeQuery, GivesTheRowsSizeOrZero)
{
    const SizeQueryCase &c = GetParam();
    HBITMAP dib = newDib(2, 2);
    BITMAPINFO info {};
    info.bmiHeader
        = { sizeof(BITMAPINFOHEADER), c.width, c.height, 1, c.bitCount, BI_RGB, 0xDEAD, 0, 0, 0, 0 };
    // With no rows and no buffer the call still answers 1.
    EXPECT_EQ(GetDIBits(nullptr, dib, 0, 0, nullptr, &info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(info.bmiHeader.biSizeImage, c.sizeImage);
    DeleteObject(dib);
}

constexpr int32_t kMostPixels = std::numeric_limits<int32_t>::max();

// Row bytes are rounded up to 4: 3 pixels × 24 bits = 9 bytes, padded to 12, times 2 rows = 24; 1
// pixel at 32 bits is 4 bytes, times 0x1FFFFFFF rows = 0x7FFFFFFC.
INSTANTIATE_TEST_SUITE_P(Headers, GetDibitsSizeQuery,
    ::testing::Values(SizeQueryCase { "ThreeByTwoTopDown", 3, -2, 24, 24 },
        SizeQueryCase { "LargestThatFits", 1, 0x1FFFFFFF, 32, 0x7FFFFFFCu },
        SizeQueryCase { "HugeAtThirtyTwoBits", kMostPixels, kMostPixels, 32, 0 },
        SizeQueryCase { "HugeAtSixtyFiveThousandBits", kMostPixels, -kMostPixels, 0xFFFF, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GdiTest, IconKeepsCopiesAndHandsOutNewOnes)
{
    HBITMAP color = newDib(2, 2);
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, nullptr);
    ICONINFO info { true, 0, 0, mask, color };
    // CreateIconIndirect keeps copies, so the originals are deleted at once.
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    DeleteObject(color);
    DeleteObject(mask);

    ICONINFO out {};
    // GetIconInfo hands out bitmaps of its own; with the originals gone the live count is 2, and
    // the caller deletes both.
    ASSERT_TRUE(GetIconInfo(icon, &out));
    EXPECT_TRUE(out.fIcon);
    EXPECT_NE(out.hbmColor, nullptr);
    EXPECT_NE(out.hbmMask, nullptr);
    EXPECT_EQ(test::liveObjects().gdiBitmaps, 2);
    DeleteObject(out.hbmColor);
    DeleteObject(out.hbmMask);
    EXPECT_TRUE(DestroyIcon(icon));
    // After DestroyIcon, destroying again and GetIconInfo both fail.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(GetIconInfo(icon, &out));
}

TEST_F(GdiTest, MonochromeIconHasNoColourBitmap)
{
    HBITMAP mask = CreateBitmap(2, 4, 1, 1, nullptr);
    // A null colour bitmap makes a monochrome icon; GetIconInfo still returns a mask for the
    // caller to delete.
    ICONINFO info { true, 0, 0, mask, nullptr };
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    ASSERT_NE(icon, nullptr);
    ICONINFO out {};
    ASSERT_TRUE(GetIconInfo(icon, &out));
    EXPECT_EQ(out.hbmColor, nullptr);
    DeleteObject(out.hbmMask);
    DestroyIcon(icon);
}

TEST_F(GdiTest, InjectedFailuresGiveTheFailureValueOnce)
{
    // Each armed fault fails the next call of its operation once: CreateDIBSection answers nullptr
    // and clears the pointer, and the call after each failure succeeds.
    graphicsFaults().arm(GraphicsOp::CreateDIBSection);
    uint32_t *bits = reinterpret_cast<uint32_t *>(0x1);
    BITMAPINFO info {};
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), 1, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void **>(&bits), nullptr, 0),
        nullptr);
    EXPECT_EQ(bits, nullptr);
    graphicsFaults().arm(GraphicsOp::CreateCompatibleDC);
    EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_NE(dc, nullptr);
    HBITMAP dib = newDib(1, 1);
    graphicsFaults().arm(GraphicsOp::SelectObject);
    EXPECT_EQ(SelectObject(dc, dib), nullptr);
    // The select after the failed one works and answers the DC's previous object, which goes back
    // before the DC is deleted.
    HGDIOBJ previous = SelectObject(dc, dib);
    EXPECT_NE(previous, nullptr);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(dib);
}

} // namespace
} // namespace platform::graphics
