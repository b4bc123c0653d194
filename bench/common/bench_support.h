#pragma once

// What every benchmark pair shares: the four picture sizes, the same allocator conditions on both
// sides, a counter of the page faults an iteration costs (fresh pixel memory is paid for in faults,
// which CPU time alone hides), and the check that both sides produced the same pixels before
// anything is timed.

#include <QImage>
#include <QSize>
#include <QString>
#include <benchmark/benchmark.h>
#include <functional>

namespace bench {

// The sizes the composing and painting pairs run at; argument 0 to 3 of a benchmark picks one.
QSize sizeAt(int index);
// Registers the four sizes as the benchmark's argument "size", with the pixel count as a counter.
void applySizes(benchmark::internal::Benchmark *b);
// The size the argument names, and the counter "pixels" (the script reports ns per pixel).
QSize sizeOf(benchmark::State &state);

// Keeps freed memory in the process for both sides of a pair: without it a fresh multi-megabyte
// QImage is a fresh mmap, paid again in page faults at every iteration, while the platform layer's
// own pixel-buffer cache avoids them. Raising glibc's mmap and trim thresholds lets Qt's buffers be
// reused the same way. Call once, before any picture is made.
void tuneAllocator();

// Windows and forms kept for a whole run are destroyed by these, called by cleanUp() at the end of
// main() while the application still exists, last registered first.
void atCleanUp(std::function<void()> release);
void cleanUp();

// The largest difference of any channel between the two pictures (premultiplied ARGB), or -1 when
// their sizes differ. meanDifference gets the mean over all channels when not null.
int maxDifference(const QImage &a, const QImage &b, double *meanDifference = nullptr);

// Before timing: true when both sides' pictures match within the tolerances (largest channel
// difference, mean channel difference); otherwise the benchmark is skipped with an error that
// says by how much they differ.
bool expectSamePixels(benchmark::State &state, const QImage &ours, const QImage &qt, int maxTolerance = 0,
    double meanTolerance = 255.0);

// Reports the minor page faults per iteration as the counter "faults" when it goes out of scope.
class FaultCounter
{
public:
    explicit FaultCounter(benchmark::State &state);
    ~FaultCounter();
    FaultCounter(const FaultCounter &) = delete;
    FaultCounter &operator=(const FaultCounter &) = delete;

private:
    benchmark::State &m_state;
    long m_start;
};

} // namespace bench
