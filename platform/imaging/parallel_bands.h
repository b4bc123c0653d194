#pragma once

#include <functional>

namespace platform::imaging {

// Runs work(0) .. work(count - 1), each exactly once, on the calling thread and on the threads of
// Qt's global pool, and returns when every call has returned. The calling thread takes bands
// itself until none is left, so the work is done even when the pool is busy or has no thread to
// spare (or this runs on one of its threads); a pool thread that starts after the last band was
// taken finds nothing to do and touches nothing of the caller's. `work` must be safe to call from
// several threads at once on different bands; it must not throw.
void runInBands(int count, const std::function<void(int band)> &work);

} // namespace platform::imaging
