/*
 * Checks runInBands, which calls a callback once for each band index. For counts 0 to 64, each
 * index must run exactly once. When every thread of the global pool is held busy, the call must
 * still finish, which means the bands run on the calling thread instead of waiting for the pool.
 */
#include "platform/imaging/parallel_bands.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <vector>

using platform::imaging::runInBands;

namespace {

// How often each band ran.
std::vector<int> runCounts(int count)
{
    // Atomic counters, since bands may run on several threads at once; std::max keeps a negative
    // count from becoming a huge size.
    std::vector<std::atomic<int>> runs(size_t(std::max(count, 0)));
    runInBands(count, [&](int band) { ++runs[size_t(band)]; });
    std::vector<int> counts;
    for (const std::atomic<int> &run : runs)
        counts.push_back(run.load());
    return counts;
}

TEST(ParallelBands, EveryBandRunsExactlyOnce)
{
    for (const int count : { 0, 1, 2, 7, 64 }) {
        const std::vector<int> counts = runCounts(count);
        ASSERT_EQ(int(counts.size()), count);
        for (int band = 0; band < count; ++band)
            EXPECT_EQ(counts[size_t(band)], 1) << "band " << band << " of " << count;
    }
}

TEST(ParallelBands, BusyPoolLeavesTheWorkToTheCaller)
{
    // Every thread of the pool waits until the bands are done: they can only run on this thread.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    QSemaphore started;
    QSemaphore release;
    for (int i = 0; i < threads; ++i) {
        pool->start([&] {
            started.release();
            release.acquire();
        });
    }
    // Waits until every pool thread is blocked before runInBands is called, so none can pick up a
    // band.
    started.acquire(threads);
    const std::vector<int> counts = runCounts(16);
    // Released only after runInBands returns; if it waited on the pool, the test would hang here.
    release.release(threads);
    pool->waitForDone();
    for (int band = 0; band < 16; ++band)
        EXPECT_EQ(counts[size_t(band)], 1) << "band " << band;
}

} // namespace
