#include "platform/graphics/live_registry.h"

#include "platform/graphics/graphics_test.h"

#include <map>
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

struct ArmedFailure
{
    GpStatus status;
    int skip;
};

std::multimap<std::string, ArmedFailure> &armedFailures()
{
    static std::multimap<std::string, ArmedFailure> failures;
    return failures;
}

} // namespace

void registerLive(const void *object, LiveKind kind, bool counted)
{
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
    return it != liveObjects().end() && it->second.kind == kind;
}

int liveCount(LiveKind kind)
{
    int count = 0;
    for (const auto &[object, entry] : liveObjects()) {
        if (entry.kind == kind && entry.counted)
            ++count;
    }
    return count;
}

bool shouldFail(const char *operation, GpStatus *status)
{
    auto &failures = armedFailures();
    auto [first, last] = failures.equal_range(operation);
    bool fail = false;
    for (auto it = first; it != last;) {
        if (it->second.skip > 0) {
            --it->second.skip;
        } else if (!fail) {
            fail = true;
            if (status != nullptr)
                *status = it->second.status;
            it = failures.erase(it);
            continue;
        }
        ++it;
    }
    return fail;
}

} // namespace platform::graphics::detail

namespace platform::graphics::test {

void failNext(const std::string &operation, GpStatus status, int skip)
{
    detail::armedFailures().emplace(operation, detail::ArmedFailure { status, skip < 0 ? 0 : skip });
}

void clearFailures()
{
    detail::armedFailures().clear();
}

int pendingFailures()
{
    return int(detail::armedFailures().size());
}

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
