// main() of the AlphaImage benchmarks: a headless QApplication, the runtime in test mode (no real
// message boxes), the control's class registered, then Google Benchmark.

#include "alpha_image/alpha_image.h"
#include "platform/runtime/test_seams.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::test::setTestMode(true);
    AlphaImage::registerClass();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
