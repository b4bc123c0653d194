// Loading pictures through AlphaImage's array loaders (GDI+ and imaging paths: decode, resample
// into a 32-bpp DIB, icon, picture object) against Qt decoding the same bytes with QImageReader,
// scaling with QImage::scaled and converting to premultiplied ARGB, in the same run.
//
//   alpha_image_loading_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Compare Wic/* and Gdip/* with QtReader/* of the same arguments: the target is within 1.2x.
// Arguments: picture (0: 900 x 700 JPEG, 1: 173 x 250 PNG with alpha), scaled (0: own size, 1: a
// target size of its own). The counter "faults" is the minor page faults per load.

#include "alpha_image/alpha_image.h"
#include "bench/common/bench_pictures.h"
#include "platform/core/safe_array.h"
#include "platform/runtime/form.h"
#include "platform/runtime/test_seams.h"
#include "platform/runtime/window_definition.h"

#include <QApplication>

namespace {

QSize targetOf(const benchmark::State &state)
{
    const bench::Picture &p = bench::picture(int(state.range(0)));
    return state.range(1) ? p.scaled : p.own;
}

// One form holding one control, loaded once for the whole run.
AlphaImage &control()
{
    static std::unique_ptr<rt::Form> form;
    if (!form) {
        const QString text = QStringLiteral("form Bench\n  client = 200, 200\n  scalemode = pixels\n"
                                            "control user Img\n  class = Varnok_Trundeck.AlphaImage\n"
                                            "  place = 0, 0\n  size = 10, 10\n");
        form = std::make_unique<rt::Form>(std::move(*rt::parseWindowDefinition(text)));
        form->load();
    }
    return dynamic_cast<AlphaImage &>(form->windowless(QStringLiteral("Img")));
}

// One loader of the control over the picture and size the arguments name.
template <typename Load> void loadThrough(benchmark::State &state, Load load)
{
    AlphaImage &img = control();
    const auto array = platform::SafeByteArray::fromBytes(bench::picture(int(state.range(0))).bytes);
    const QSize size = state.range(1) ? targetOf(state) : QSize(0, 0); // 0: the own size
    bench::FaultCounter faults(state);
    for (auto _ : state) {
        auto result = load(img, array, size);
        if (!result)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(result.get());
    }
}

void Wic(benchmark::State &state)
{
    loadThrough(state, [](AlphaImage &img, const platform::SafeByteArray &array, QSize size) {
        return img.WicLoadPictureArray(array, size.width(), size.height());
    });
}

void Gdip(benchmark::State &state)
{
    loadThrough(state, [](AlphaImage &img, const platform::SafeByteArray &array, QSize size) {
        return img.GdipLoadPictureArray(array, size.width(), size.height());
    });
}

void QtReader(benchmark::State &state)
{
    const QByteArray &bytes = bench::picture(int(state.range(0))).bytes;
    const QSize size = targetOf(state);
    bench::FaultCounter faults(state);
    for (auto _ : state) {
        const QImage image = bench::qtDecode(bytes, size, true);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void arguments(benchmark::internal::Benchmark *b)
{
    b->ArgNames({ "picture", "scaled" })->Args({ 0, 0 })->Args({ 0, 1 })->Args({ 1, 0 })->Args({ 1, 1 });
    // Qt scales and converts large images on worker threads: count their CPU time too.
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}

BENCHMARK(QtReader)->Apply(arguments);
BENCHMARK(Wic)->Apply(arguments);
BENCHMARK(Gdip)->Apply(arguments);

} // namespace
