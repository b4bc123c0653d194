#include "platform/imaging/parallel_bands.h"

#include <QThreadPool>

#include <atomic>
#include <latch>
#include <memory>
#include <new>

namespace platform::imaging {

namespace {

// Shared by the caller and the pool tasks it starts; a task keeps it alive, so one that starts
// late reads only `next`.
struct Bands
{
    explicit Bands(int count, const std::function<void(int)> &work)
        : count(count)
        , done(count)
        , work(&work)
    {
    }

    // Takes and runs bands until none is left.
    void takeAll()
    {
        for (int band = next.fetch_add(1); band < count; band = next.fetch_add(1)) {
            (*work)(band);
            done.count_down();
        }
    }

    const int count;
    std::atomic<int> next = 0;
    std::latch done;
    const std::function<void(int)> *work; // the caller's; read only while a band is left
};

} // namespace

void runInBands(int count, const std::function<void(int band)> &work)
{
    if (count <= 0)
        return;
    if (count == 1) {
        work(0);
        return;
    }
    const auto bands = std::make_shared<Bands>(count, work);
    QThreadPool *pool = QThreadPool::globalInstance();
    try {
        for (int helper = 1; helper < count; ++helper) {
            // A refused start (no thread to spare) only leaves more bands to this thread.
            if (!pool->tryStart([bands] { bands->takeAll(); }))
                break;
        }
    } catch (const std::bad_alloc &) {
        // No memory for another task: the same, and the helpers already started go on.
    }
    bands->takeAll();
    bands->done.wait();
}

} // namespace platform::imaging
