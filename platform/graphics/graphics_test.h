#pragma once

// Test seams of the graphics layer; included by tests only.
//
// failNext makes one chosen operation fail once, so that every failure path of a caller can be
// run on the real code: the skip-th next call of that operation (0: the very next) answers the
// status given (GDI+ calls) or its failure value (GDI calls: null handle, false, 0). Operations
// are named as the functions are ("GdipCreateBitmapFromScan0", "CreateDIBSection", ...).
//
// liveObjects counts the objects that exist now, so a test can assert that nothing leaks.

#include "platform/graphics/gdiplus.h"

#include <cstddef>
#include <string>

namespace platform::graphics::test {

void failNext(const std::string &operation, GpStatus status = GpStatus::GenericError, int skip = 0);
// Forgets every armed failure.
void clearFailures();
// Failures armed and not yet triggered.
int pendingFailures();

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
