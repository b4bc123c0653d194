#pragma once

// Checks after each picture test that no picture and no graphics object is left alive.

#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/graphics_test.h"
#include "platform/picture/picture_faults.h"
#include "platform/picture/picture_test.h"
#include "platform/picture/std_picture.h"

#include <gtest/gtest.h>

namespace platform::picture {

class PictureTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(test::livePictures(), 0);
        EXPECT_EQ(graphics::test::liveObjects().total(), 0);
        pictureFaults().clear();
    }

    // A memory DC with a top-down DIB of the given size selected, filled with fill.
    struct Canvas
    {
        Canvas(int width, int height, uint32_t fill = 0)
            : width(width)
        {
            graphics::BITMAPINFO info {};
            info.bmiHeader = { sizeof(graphics::BITMAPINFOHEADER), width, -height, 1, 32, graphics::BI_RGB, 0,
                0, 0, 0, 0 };
            void *memory = nullptr;
            dib = graphics::CreateDIBSection(nullptr, &info, graphics::DIB_RGB_COLORS, &memory, nullptr, 0);
            bits = static_cast<uint32_t *>(memory);
            std::fill(bits, bits + width * height, fill);
            dc = graphics::CreateCompatibleDC(nullptr);
            previous = graphics::SelectObject(dc, dib);
        }
        ~Canvas()
        {
            graphics::SelectObject(dc, previous);
            graphics::DeleteDC(dc);
            graphics::DeleteObject(dib);
        }
        uint32_t at(int x, int y) const { return bits[y * width + x]; }

        int width;
        graphics::HBITMAP dib;
        uint32_t *bits;
        HDC dc;
        graphics::HGDIOBJ previous;
    };
};

} // namespace platform::picture
