/*
 * Tests WicBitmapFrame's CopyPixels. The whole frame or a rectangle of it is copied into a
 * caller's buffer at a given stride. Only each row's pixel bytes may be written, so stride padding
 * and everything outside the buffer stay untouched, and bad arguments are refused without writing
 * a byte. numberedFrame gives each pixel bytes that name its own coordinates. GuardedBuffer
 * surrounds the region it hands out with guard bytes, so a stray write shows.
 */
#include "platform/imaging/wic.h"

#include <gtest/gtest.h>

using namespace platform::imaging;

namespace {

constexpr uint8_t kGuard = 0xA5;

// A 5x3 frame whose pixel (x, y) holds the bytes x, y, 7, 255.
WicBitmapFramePtr numberedFrame()
{
    QImage pixels(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            pixels.setPixel(x, y, qRgba(7, y, x, 255));
    return std::make_shared<WicBitmapFrame>(pixels);
}

// A buffer with guard bytes before and after the part handed to CopyPixels.
struct GuardedBuffer
{
    // 32 extra bytes: 16 guard bytes before the handed-out region and 16 after.
    explicit GuardedBuffer(size_t size)
        : bytes(size + 32, kGuard)
    {
    }
    uint8_t *data() { return bytes.data() + 16; }
    size_t size() const { return bytes.size() - 32; }
    // Checks only the guards on each side; padding inside the region is checked by the tests
    // themselves.
    bool untouchedOutside() const
    {
        for (size_t i = 0; i < 16; ++i)
            if (bytes[i] != kGuard || bytes[bytes.size() - 1 - i] != kGuard)
                return false;
        return true;
    }
    bool untouched() const
    {
        return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == kGuard; });
    }
    std::vector<uint8_t> bytes;
};

TEST(WicBitmapSourceCopyPixels, WholeSourceWithPaddedStrideLeavesPaddingAlone)
{
    // A row is 5 * 4 = 20 bytes; stride 24 leaves 4 padding bytes, and 24 * 2 + 20 = 68 because
    // the last row needs only its pixels.
    GuardedBuffer buffer(24 * 2 + 20);
    ASSERT_EQ(numberedFrame()->CopyPixels(nullptr, 24, uint32_t(buffer.size()), buffer.data()), S_OK);
    EXPECT_TRUE(buffer.untouchedOutside());
    // Row 2 starts at 2 * 24 = 48, and pixel 4 sits 16 bytes into it.
    const uint8_t *row2 = buffer.data() + 48;
    EXPECT_EQ(row2[4 * 4 + 0], 4); // x
    EXPECT_EQ(row2[4 * 4 + 1], 2); // y
    EXPECT_EQ(row2[4 * 4 + 2], 7);
    EXPECT_EQ(row2[4 * 4 + 3], 255);
    EXPECT_EQ(buffer.data()[20], kGuard); // padding after row 0
}

TEST(WicBitmapSourceCopyPixels, RectangleCopiesOnlyItsPixels)
{
    // The rectangle is x 3, y 1, two pixels wide and two high; stride 8 is exactly 2 * 4, so the
    // 16 bytes hold pixels (3,1), (4,1), (3,2) and (4,2).
    GuardedBuffer buffer(8 * 2);
    const WICRect rect { 3, 1, 2, 2 };
    ASSERT_EQ(numberedFrame()->CopyPixels(&rect, 8, uint32_t(buffer.size()), buffer.data()), S_OK);
    EXPECT_TRUE(buffer.untouchedOutside());
    EXPECT_EQ(buffer.data()[0], 3);
    EXPECT_EQ(buffer.data()[1], 1);
    EXPECT_EQ(buffer.data()[8 + 4], 4);
    EXPECT_EQ(buffer.data()[8 + 5], 2);
}

// With wholeSource set, a null rectangle is passed and rect is ignored.
struct RefusedCopy
{
    const char *name;
    WICRect rect;
    bool wholeSource;
    uint32_t stride;
    uint32_t bufferSize;
    HRESULT expected;
};

class RefusedCopies : public testing::TestWithParam<RefusedCopy>
{
};

TEST_P(RefusedCopies, FailWithoutWritingAnything)
{
    const RefusedCopy &copy = GetParam();
    GuardedBuffer buffer(copy.bufferSize);
    EXPECT_EQ(numberedFrame()->CopyPixels(
                  copy.wholeSource ? nullptr : &copy.rect, copy.stride, copy.bufferSize, buffer.data()),
        copy.expected);
    // untouched covers the whole vector, the region handed to CopyPixels included.
    EXPECT_TRUE(buffer.untouched());
}

// Row 20 bytes, three rows: stride 19 is under a row; 59 is one short of 60; 67 is one short of
// 68; a stride of 2^31 times two rows wraps a 32-bit product to zero; 4 + 2 > 5 and 2 + 2 > 3 pass
// the edges; a negative origin and a zero width are refused; 0x7FFFFFFF + 1 overflows int.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedCopies,
    testing::Values(RefusedCopy { "StrideShorterThanARow", {}, true, 19, 400, E_INVALIDARG },
        RefusedCopy { "BufferOneByteShort", {}, true, 20, 59, WINCODEC_ERR_INSUFFICIENTBUFFER },
        RefusedCopy {
            "PaddedStrideBufferShortOfLastRow", {}, true, 24, 24 * 2 + 19, WINCODEC_ERR_INSUFFICIENTBUFFER },
        RefusedCopy { "HugeStrideWouldWrap", {}, true, 0x80000000u, 64, WINCODEC_ERR_INSUFFICIENTBUFFER },
        RefusedCopy { "RectPastRightEdge", { 4, 0, 2, 1 }, false, 8, 64, E_INVALIDARG },
        RefusedCopy { "RectPastBottom", { 0, 2, 1, 2 }, false, 8, 64, E_INVALIDARG },
        RefusedCopy { "NegativeOrigin", { -1, 0, 1, 1 }, false, 8, 64, E_INVALIDARG },
        RefusedCopy { "EmptyRect", { 0, 0, 0, 1 }, false, 8, 64, E_INVALIDARG },
        RefusedCopy { "RectNearIntLimit", { 0x7FFFFFFF, 0, 1, 1 }, false, 8, 64, E_INVALIDARG }),
    [](const testing::TestParamInfo<RefusedCopy> &info) { return std::string(info.param.name); });

TEST(WicBitmapSourceCopyPixels, NullBufferIsRefused)
{
    EXPECT_EQ(numberedFrame()->CopyPixels(nullptr, 20, 60, nullptr), E_INVALIDARG);
}

TEST(WicBitmapSourceCopyPixels, ExactBufferIsEnough)
{
    GuardedBuffer buffer(60);
    // Three rows of 20 bytes at stride 20 need exactly 60.
    EXPECT_EQ(numberedFrame()->CopyPixels(nullptr, 20, 60, buffer.data()), S_OK);
    EXPECT_TRUE(buffer.untouchedOutside());
}

} // namespace
