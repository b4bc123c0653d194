// main() of the AlphaImage benchmarks: the allocator tuned alike for both sides of every pair, a
// headless QApplication, the runtime in test mode (no real message boxes), the control's class
// registered, then Google Benchmark; forms and windows kept for the run go before the application.

#include "alpha_image/alpha_image.h"
#include "bench/common/bench_support.h"
#include "platform/runtime/test_seams.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    bench::tuneAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::test::setTestMode(true);
    AlphaImage::registerClass();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::cleanUp();
    return 0;
}
