#pragma once

// Internal to the graphics layer: the set of live objects behind every handle (so a dead handle is
// recognised and tests can count what exists), the armed failures of the test seam, and the
// start-up state of GDI+.

#include "platform/graphics/gdiplus.h"
#include "platform/graphics/graphics_faults.h"

#include <optional>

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

// The first step of every GDI+ call: GdiplusNotInitialized before start-up, else the failure
// armed for this call (graphics_faults.h), if any.
std::optional<GpStatus> failsEarly(GraphicsOp operation);

bool gdiplusStarted();

} // namespace platform::graphics::detail
