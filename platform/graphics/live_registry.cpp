/*
 * Keeps one process-wide map from each object's address to its kind and to whether it counts as a
 * leak; constructors across the layer fill it and destructors empty it. isLive checks that a
 * pointer is a live object of the expected kind, and liveCount and test::liveObjects tally the
 * counted entries of each kind. graphicsFaults holds the single fault plan, whose default status
 * is GenericError.
 */
#include "platform/graphics/live_registry.h"

#include "platform/graphics/graphics_faults.h"
#include "platform/graphics/graphics_test.h"

#include <unordered_map>

namespace platform::graphics::detail {

namespace {

struct Entry
{
    LiveKind kind;
    bool counted;
};

std::unordered_map<const void *, Entry> &liveObjects()
{
    static std::unordered_map<const void *, Entry> objects;
    return objects;
}

} // namespace

void registerLive(const void *object, LiveKind kind, bool counted)
{
    // Assignment overwrites any entry at this address, so a new object placed where a freed one
    // was replaces its record.
    liveObjects()[object] = Entry { kind, counted };
}

void unregisterLive(const void *object)
{
    liveObjects().erase(object);
}

bool isLive(const void *object, LiveKind kind)
{
    if (object == nullptr)
        return false;
    const auto it = liveObjects().find(object);
    // The kind has to match as well, so a bitmap pointer passed where a graphics is expected is
    // refused.
    return it != liveObjects().end() && it->second.kind == kind;
}

int liveCount(LiveKind kind)
{
    int count = 0;
    for (const auto &[object, entry] : liveObjects()) {
        // Uncounted entries, such as stock objects, are alive but are skipped here.
        if (entry.kind == kind && entry.counted)
            ++count;
    }
    return count;
}

} // namespace platform::graphics::detail

namespace platform::graphics {

GraphicsFaultPlan &graphicsFaults()
{
    static GraphicsFaultPlan plan(GpStatus::GenericError);
    return plan;
}

} // namespace platform::graphics

namespace platform::graphics::test {

LiveCounts liveObjects()
{
    using detail::LiveKind;
    LiveCounts counts;
    counts.bitmaps = detail::liveCount(LiveKind::GpBitmap);
    counts.imageAttributes = detail::liveCount(LiveKind::GpAttributes);
    counts.graphics = detail::liveCount(LiveKind::GpGraphics);
    counts.deviceContexts = detail::liveCount(LiveKind::DeviceContext);
    counts.gdiBitmaps = detail::liveCount(LiveKind::GdiBitmap);
    counts.gdiOtherObjects = detail::liveCount(LiveKind::GdiOther);
    counts.icons = detail::liveCount(LiveKind::Icon);
    counts.metafiles = detail::liveCount(LiveKind::Metafile);
    return counts;
}

} // namespace platform::graphics::test
