#pragma once

// Internal to the graphics layer: the set of live objects behind every handle (so a dead handle is
// recognised and tests can count what exists), the armed failures of the test seam, and the
// start-up state of GDI+.

#include "platform/graphics/gdiplus.h"

namespace platform::graphics::detail {

enum class LiveKind {
    GpBitmap,
    GpAttributes,
    GpGraphics,
    DeviceContext,
    GdiBitmap,
    GdiOther,
    Icon,
    Metafile
};

// counted false: stock objects, alive but never reported as a leak.
void registerLive(const void *object, LiveKind kind, bool counted = true);
void unregisterLive(const void *object);
bool isLive(const void *object, LiveKind kind);
int liveCount(LiveKind kind);

// Consumes an armed failure of operation; true when this call must fail (status filled in).
bool shouldFail(const char *operation, GpStatus *status = nullptr);

bool gdiplusStarted();

} // namespace platform::graphics::detail
