#pragma once

// Test seams of the graphics layer; included by tests only. Failures are armed through the
// layer's fault plan (graphics_faults.h).
//
// liveObjects counts the objects that exist now, so a test can assert that nothing leaks.

#include "platform/graphics/gdiplus.h"

#include <cstddef>

namespace platform::graphics::test {

struct LiveCounts
{
    int bitmaps = 0; // GDI+ bitmaps
    int imageAttributes = 0;
    int graphics = 0;
    int deviceContexts = 0; // memory, image and screen DCs
    int gdiBitmaps = 0;
    int gdiOtherObjects = 0; // brushes, pens, palettes
    int icons = 0;
    int metafiles = 0;

    int total() const
    {
        return bitmaps + imageAttributes + graphics + deviceContexts + gdiBitmaps + gdiOtherObjects + icons
            + metafiles;
    }
};
LiveCounts liveObjects();

// Bytes of freed pixel memory kept for reuse (pixel_buffer.h), and a way to hand them back.
size_t pixelBufferCacheBytes();
void dropPixelBufferCache();

// Start-ups of GDI+ not yet shut down.
int gdiplusStartCount();

} // namespace platform::graphics::test
