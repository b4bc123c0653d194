/*
 * Shared helpers of the benchmark pairs: a table of four sizes registered as benchmark arguments,
 * glibc allocator thresholds, a list of clean-up callbacks run newest first, a pixel comparison
 * that gates each benchmark before timing, and a scoped counter of minor page faults read through
 * getrusage. sizeOf maps a benchmark's argument to a size through sizeAt. expectSamePixels calls
 * maxDifference and records both of its results as counters.
 */
#include "bench/common/bench_support.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <sys/resource.h>
#include <vector>

namespace bench {

namespace {

// Index 0 to 3 is the benchmark argument "size"; entry 1 doubles entry 0 on both axes, and entry 3
// doubles entry 2.
constexpr QSize kSizes[] = { { 173, 250 }, { 346, 500 }, { 900, 700 }, { 1800, 1400 } };

long minorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Minor faults are page faults served without disk I/O, such as the first touch of freshly
    // mapped memory.
    return usage.ru_minflt;
}

std::vector<std::function<void()>> &cleanUps()
{
    static std::vector<std::function<void()>> all;
    return all;
}

} // namespace

void atCleanUp(std::function<void()> release)
{
    cleanUps().push_back(std::move(release));
}

void cleanUp()
{
    auto &all = cleanUps();
    while (!all.empty()) {
        // The callback is moved out and popped before it runs. A callback that registers another
        // one therefore only appends, and that new one runs next.
        auto release = std::move(all.back());
        all.pop_back();
        release();
    }
}

QSize sizeAt(int index)
{
    // The index must be 0 to 3, since the array is indexed directly.
    return kSizes[index];
}

void applySizes(benchmark::internal::Benchmark *b)
{
    b->ArgName("size");
    for (int i = 0; i < int(std::size(kSizes)); ++i)
        b->Arg(i);
    // Qt hands large blits and scaling to worker threads: CPU time is the whole process's.
    b->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
}

QSize sizeOf(benchmark::State &state)
{
    const QSize size = sizeAt(int(state.range(0)));
    // For 900 x 700 the counter is 630000.
    state.counters["pixels"] = double(size.width()) * size.height();
    return size;
}

void tuneAllocator()
{
    // Larger than the largest picture (1800 x 1400 x 4 bytes), and never given back.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    // 512 << 20 is 512 MiB: free memory at the top of the heap below that amount is not returned
    // to the system.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

int maxDifference(const QImage &a, const QImage &b, double *meanDifference)
{
    if (a.size() != b.size())
        return -1;
    // Comparing in premultiplied form makes fully transparent pixels equal whatever their colour
    // channels held.
    const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    double sum = 0;
    for (int y = 0; y < pa.height(); ++y) {
        const auto *ra = reinterpret_cast<const QRgb *>(pa.constScanLine(y));
        const auto *rb = reinterpret_cast<const QRgb *>(pb.constScanLine(y));
        for (int x = 0; x < pa.width(); ++x) {
            // Shifts 0, 8, 16 and 24 cover blue, green, red and alpha of a QRgb.
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = std::abs(int((ra[x] >> shift) & 0xFF) - int((rb[x] >> shift) & 0xFF));
                worst = std::max(worst, d);
                sum += d;
            }
        }
    }
    if (meanDifference)
        *meanDifference = pa.isNull() ? 0.0 : sum / (double(pa.width()) * pa.height() * 4);
    return worst;
}

bool expectSamePixels(
    benchmark::State &state, const QImage &ours, const QImage &qt, int maxTolerance, double meanTolerance)
{
    double mean = 0;
    const int worst = maxDifference(ours, qt, &mean);
    // The counters are written before the checks, so they appear even when the benchmark is
    // skipped.
    state.counters["max_diff"] = worst;
    state.counters["mean_diff"] = mean;
    // This check is needed because two null images have equal sizes and a difference of 0, so they
    // would pass the tolerance test.
    if (ours.isNull() || qt.isNull()) {
        state.SkipWithError("a side produced no picture");
        return false;
    }
    // A worst of -1 means the sizes differ.
    if (worst < 0 || worst > maxTolerance || mean > meanTolerance) {
        const QString message
            = QStringLiteral("pixels differ: %1x%2 against %3x%4, largest channel difference "
                             "%5 (allowed %6), mean %7 (allowed %8)")
                  .arg(ours.width())
                  .arg(ours.height())
                  .arg(qt.width())
                  .arg(qt.height())
                  .arg(worst)
                  .arg(maxTolerance)
                  .arg(mean, 0, 'f', 3)
                  .arg(meanTolerance, 0, 'f', 3);
        state.SkipWithError(message.toUtf8().constData());
        return false;
    }
    return true;
}

FaultCounter::FaultCounter(benchmark::State &state)
    : m_state(state)
    , m_start(minorFaults())
{
}

FaultCounter::~FaultCounter()
{
    // kAvgIterations divides the fault total by the number of iterations.
    m_state.counters["faults"]
        = benchmark::Counter(double(minorFaults() - m_start), benchmark::Counter::kAvgIterations);
}

} // namespace bench
