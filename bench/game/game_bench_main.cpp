// main() of the game benchmarks: the allocator tuned as for the other benchmarks, a headless
// application that clocks painting, the runtime in test mode, the game's control classes
// registered, then Google Benchmark.

#include "bench/common/bench_support.h"
#include "bench/game/paint_clock.h"
#include "game/varnok.h"
#include "platform/runtime/test_seams.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    bench::tuneAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::PaintClockApplication app(argc, argv);
    rt::test::setTestMode(true);
    game::registerControlClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::cleanUp();
    return 0;
}
