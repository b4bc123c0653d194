// Pixel memory kept for reuse between bitmaps: reuse must never show an earlier bitmap's pixels
// where fresh ones are promised, nor hold memory without bound.

#include "graphics_fixture.h"
#include "platform/graphics/pixel_buffer.h"

#include <algorithm>
#include <vector>

namespace platform::graphics {
namespace {

class PixelBufferTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        // The cache is emptied before each test so no block left by an earlier test can be handed
        // out or counted.
        test::dropPixelBufferCache();
    }
    void TearDown() override
    {
        // The cache is emptied here too, before GDI+ shuts down, so the next test starts with none
        // kept.
        test::dropPixelBufferCache();
        GraphicsTest::TearDown();
    }
};

// Large enough to be kept: a 400 x 300 picture.
constexpr int kWidth = 400;
// This is 400 x 300 x 4 = 480,000 bytes per 32-bpp picture.
constexpr int kHeight = 300;

TEST_F(PixelBufferTest, DibSectionOverAnEarlierDirtyOneOfTheSameSizeStartsZeroed)
{
    uint32_t *bits = nullptr;
    HBITMAP first = newDib(kWidth, kHeight, &bits);
    ASSERT_NE(bits, nullptr);
    // Every pixel is dirtied, so any leftover value in the reused block would show.
    std::fill(bits, bits + kWidth * kHeight, 0xDEADBEEFu);
    const uint32_t *firstBits = bits;
    ASSERT_TRUE(DeleteObject(first));

    HBITMAP second = newDib(kWidth, kHeight, &bits);
    ASSERT_NE(bits, nullptr);
    // The test only means something if the freed block comes back, hence this check of the
    // address.
    EXPECT_EQ(bits, firstBits) << "the freed memory is reused";
    EXPECT_TRUE(std::all_of(bits, bits + kWidth * kHeight, [](uint32_t pixel) { return pixel == 0; }));
    DeleteObject(second);
}

TEST_F(PixelBufferTest, GdiplusBitmapOverReusedMemoryStartsTransparentOrBlack)
{
    for (const PixelFormat format : { PixelFormat32bppPARGB, PixelFormat32bppRGB }) {
        GpBitmap *dirty = newBitmap(kWidth, kHeight, format);
        // This writes width x height pixels from row 0 as one run, so the rows are taken as
        // contiguous at 4 bytes per pixel. The alpha of 0x7F makes leftovers visible in both
        // formats.
        std::fill_n(reinterpret_cast<uint32_t *>(dirty->scanLine(0)), kWidth * kHeight, 0x7F102030u);
        GdipDisposeImage(dirty);
        GpBitmap *fresh = newBitmap(kWidth, kHeight, format);
        // RGB pixels read as opaque black and PARGB pixels as fully transparent zero, at both
        // corners.
        EXPECT_EQ(pixel(fresh, 0, 0), format == PixelFormat32bppRGB ? 0xFF000000u : 0u);
        EXPECT_EQ(pixel(fresh, kWidth - 1, kHeight - 1), format == PixelFormat32bppRGB ? 0xFF000000u : 0u);
        GdipDisposeImage(fresh);
    }
}

TEST_F(PixelBufferTest, KeptMemoryIsBoundedWhateverIsFreed)
{
    std::vector<PixelBuffer> buffers;
    // Twelve buffers of 5 MiB free 60 MiB at once; the cache must keep some but at most 24 MiB.
    for (int i = 0; i < 12; ++i)
        buffers.emplace_back(size_t(5) << 20, PixelBuffer::Fill::Uninitialised);
    buffers.clear();
    EXPECT_GT(test::pixelBufferCacheBytes(), 0u);
    EXPECT_LE(test::pixelBufferCacheBytes(), size_t(24) << 20);
}

TEST_F(PixelBufferTest, SmallAndMuchLargerBlocksAreNotHandedOut)
{
    {
        PixelBuffer small(1024, PixelBuffer::Fill::Uninitialised);
    }
    // 1024 bytes is below the size the cache keeps.
    EXPECT_EQ(test::pixelBufferCacheBytes(), 0u) << "small buffers go back to the allocator";

    const uint8_t *large = nullptr;
    {
        PixelBuffer buffer(size_t(4) << 20, PixelBuffer::Fill::Uninitialised);
        large = buffer.get();
    }
    // The 4 MiB block just freed must not serve a 1 MiB request, and the buffer's size is the
    // requested one.
    PixelBuffer quarter(size_t(1) << 20, PixelBuffer::Fill::Zero);
    EXPECT_NE(quarter.get(), large) << "a small bitmap must not pin a block four times its size";
    EXPECT_EQ(quarter.size(), size_t(1) << 20);
}

TEST_F(PixelBufferTest, MovedBufferOwnsTheMemoryOnce)
{
    PixelBuffer first(size_t(1) << 20, PixelBuffer::Fill::Zero);
    const uint8_t *memory = first.get();
    PixelBuffer second(std::move(first));
    // After the move, the source holds nothing, so only one buffer frees the memory.
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(second.get(), memory);
    PixelBuffer third;
    // Move assignment carries the memory and the size on to third.
    third = std::move(second);
    EXPECT_EQ(third.get(), memory);
    EXPECT_EQ(third.size(), size_t(1) << 20);
}

} // namespace
} // namespace platform::graphics
