/*
 * Gives each graphics test a fixture. SetUp starts GDI+ and keeps the token. TearDown then does
 * four things in order: it reads the live-object counts, checks that no armed failure is pending,
 * clears the faults, and only then shuts GDI+ down with that token. Static helpers make a GDI+
 * bitmap, read one pixel, and make a 32-bpp DIB section; each reports a failing call as a
 * non-fatal expectation and still returns what it got. nearColor compares two colours channel by
 * channel within a tolerance.
 */
#pragma once

// Starts GDI+ for each test and checks afterwards that the test left no object alive and no
// armed failure behind.

#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/gdiplus.h"
#include "platform/graphics/gdiplus_objects.h"
#include "platform/graphics/graphics_faults.h"
#include "platform/graphics/graphics_test.h"

#include <gtest/gtest.h>

namespace platform::graphics {

class GraphicsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&m_token, &input, nullptr), GpStatus::Ok);
    }

    void TearDown() override
    {
        const test::LiveCounts live = test::liveObjects();
        // The message lists every count, so a failing test shows which kind of object it left
        // alive.
        EXPECT_EQ(live.total(), 0) << "bitmaps " << live.bitmaps << ", attributes " << live.imageAttributes
                                   << ", graphics " << live.graphics << ", DCs " << live.deviceContexts
                                   << ", GDI bitmaps " << live.gdiBitmaps << ", other GDI "
                                   << live.gdiOtherObjects << ", icons " << live.icons << ", metafiles "
                                   << live.metafiles;
        EXPECT_EQ(graphicsFaults().pending(), 0);
        // Clearing runs even when the check above failed, so a failure armed but never used is not
        // carried into the next test.
        graphicsFaults().clear();
        GdiplusShutdown(m_token);
    }

    // A new PARGB bitmap, transparent.
    static GpBitmap *newBitmap(int width, int height, PixelFormat format = PixelFormat32bppPARGB)
    {
        GpBitmap *bitmap = nullptr;
        // A stride of 0 with a null scan0 lets GDI+ allocate the pixels itself; the caller owns
        // and must dispose the result.
        EXPECT_EQ(GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &bitmap), GpStatus::Ok);
        return bitmap;
    }

    static ARGB pixel(GpBitmap *bitmap, int x, int y)
    {
        // This value comes back unchanged if the call leaves color unwritten, so a failed read is
        // unlikely to match an expected colour.
        ARGB color = 0xDEADBEEF;
        EXPECT_EQ(GdipBitmapGetPixel(bitmap, x, y, &color), GpStatus::Ok);
        return color;
    }

    // A top-down 32-bpp DIB section and its pixels.
    static HBITMAP newDib(int width, int height, uint32_t **pixels = nullptr, bool topDown = true)
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height puts the top row first in memory: a height of 3 gives -3 when topDown
        // and 3 otherwise.
        info.bmiHeader.biHeight = topDown ? -height : height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *bits = nullptr;
        HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        EXPECT_NE(dib, nullptr);
        // pixels is optional; callers that only need the handle pass nothing and the bits pointer
        // is dropped.
        if (pixels != nullptr)
            *pixels = static_cast<uint32_t *>(bits);
        return dib;
    }

    uintptr_t m_token = 0;
};

// Channels of two 0xAARRGGBB values differ by at most tolerance.
inline ::testing::AssertionResult nearColor(uint32_t actual, uint32_t expected, int tolerance = 1)
{
    // Shifts 0, 8, 16 and 24 reach blue, green, red and alpha. For example, 0xFF102030 against
    // 0xFF10201F differs by 1 in blue and passes at tolerance 1, while 0xFF10202E differs by 2 and
    // fails.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            return ::testing::AssertionFailure()
                << std::hex << "0x" << actual << " is not near 0x" << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace platform::graphics
