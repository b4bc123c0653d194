// Decoding and scaling through the imaging layer (decoder, converter to premultiplied BGRA,
// scaler, pixel copy into the caller's buffer, as the picture loader does it) against Qt doing the
// same decode with QImageReader and QImage::scaled, in the same run.
//
//   bench_imaging --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Compare Ours/* with Qt/* of the same picture and size. Arguments: picture (0: 900 x 700 JPEG,
// 1: 173 x 250 PNG), size (0: own, 1: shrunk, 2: doubled), mode (scaler interpolation: 3 Fant,
// 4 high-quality cubic; Qt always scales smooth). CPU time is the whole process's, wall time is
// "Time"; "faults" counts the minor page faults per iteration. Before timing, Ours/* checks its
// pixels against Qt's (see expectQtPixels).

#include "bench/common/bench_pictures.h"
#include "platform/imaging/wic.h"

#include <vector>

using namespace platform::imaging;

namespace {

QSize targetOf(const benchmark::State &state)
{
    const bench::Picture &p = bench::picture(int(state.range(0)));
    switch (state.range(1)) {
    case 1:
        return p.scaled;
    case 2:
        return p.own * 2;
    default:
        return p.own;
    }
}

// The imaging layer's load as the picture loader does it: decode, convert to premultiplied BGRA,
// scale unless the size is the picture's own, copy into `pixels` (target-sized).
HRESULT ourLoad(
    const WicImagingFactoryPtr &factory, const benchmark::State &state, std::vector<uint8_t> &pixels)
{
    const bench::Picture &picture = bench::picture(int(state.range(0)));
    const QSize target = targetOf(state);
    auto stream = std::make_shared<platform::MemoryStream>(picture.bytes);
    WicBitmapDecoderPtr decoder;
    WicBitmapFramePtr frame;
    WicFormatConverterPtr converter;
    WicBitmapScalerPtr scaler;
    HRESULT result
        = factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
    if (SUCCEEDED(result))
        result = decoder->GetFrame(0, &frame);
    if (SUCCEEDED(result))
        result = factory->CreateFormatConverter(&converter);
    if (SUCCEEDED(result))
        result = converter->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
            0.0, WICBitmapPaletteTypeCustom);
    WicBitmapSource *final = converter.get();
    if (SUCCEEDED(result) && target != picture.own) {
        factory->CreateBitmapScaler(&scaler);
        result = scaler->Initialize(converter, uint32_t(target.width()), uint32_t(target.height()),
            WICBitmapInterpolationMode(state.range(2)));
        final = scaler.get();
    }
    if (SUCCEEDED(result))
        result = final->CopyPixels(
            nullptr, uint32_t(target.width() * 4), uint32_t(pixels.size()), pixels.data());
    return result;
}

// Before timing: our pixels against Qt's. Exact at the own size. Scaled with Fant, an opaque
// picture goes through Qt's own smooth filter: within a few steps. Otherwise a mean channel
// difference: Fant filters a picture with alpha premultiplied, Qt straight, and the cubic
// differs from Qt's filter most at sharp edges.
bool expectQtPixels(benchmark::State &state, const std::vector<uint8_t> &pixels)
{
    const QSize target = targetOf(state);
    const QImage ours(pixels.data(), target.width(), target.height(), QImage::Format_ARGB32_Premultiplied);
    const QImage qt = bench::qtDecode(bench::picture(int(state.range(0))).bytes, target, false);
    if (state.range(1) == 0)
        return bench::expectSamePixels(state, ours, qt);
    if (state.range(2) == WICBitmapInterpolationModeFant && !qt.hasAlphaChannel())
        return bench::expectSamePixels(state, ours, qt, 4, 1.0);
    return bench::expectSamePixels(state, ours, qt, 255, 2.0);
}

void Ours(benchmark::State &state)
{
    const QSize target = targetOf(state);
    WicImagingFactoryPtr factory;
    WICCreateImagingFactory_Proxy(WINCODEC_SDK_VERSION2, &factory);
    std::vector<uint8_t> pixels(size_t(target.width()) * size_t(target.height()) * 4);
    if (FAILED(ourLoad(factory, state, pixels))) {
        state.SkipWithError("imaging call failed");
        return;
    }
    if (!expectQtPixels(state, pixels))
        return;
    bench::FaultCounter faults(state);
    for (auto _ : state) {
        if (FAILED(ourLoad(factory, state, pixels)))
            state.SkipWithError("imaging call failed");
        benchmark::DoNotOptimize(pixels.data());
    }
}

void Qt(benchmark::State &state)
{
    const QByteArray &bytes = bench::picture(int(state.range(0))).bytes;
    const QSize target = targetOf(state);
    bench::FaultCounter faults(state);
    for (auto _ : state) {
        const QImage image = bench::qtDecode(bytes, target, false);
        if (image.isNull())
            state.SkipWithError("Qt decode failed");
        benchmark::DoNotOptimize(image.constBits());
    }
}

constexpr int kFant = WICBitmapInterpolationModeFant;
constexpr int kCubic = WICBitmapInterpolationModeHighQualityCubic;

void ourArguments(benchmark::internal::Benchmark *b)
{
    b->ArgNames({ "picture", "size", "mode" });
    for (int picture = 0; picture < 2; ++picture) {
        b->Args({ picture, 0, kFant });
        for (int size = 1; size <= 2; ++size) {
            b->Args({ picture, size, kFant });
            b->Args({ picture, size, kCubic });
        }
    }
    // Qt scales and converts large images on worker threads: count their CPU time too.
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}

void qtArguments(benchmark::internal::Benchmark *b)
{
    b->ArgNames({ "picture", "size", "mode" });
    for (int picture = 0; picture < 2; ++picture) {
        for (int size = 0; size <= 2; ++size)
            b->Args({ picture, size, 0 });
    }
    // Qt scales and converts large images on worker threads: count their CPU time too.
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}

BENCHMARK(Qt)->Apply(qtArguments);
BENCHMARK(Ours)->Apply(ourArguments);

} // namespace

int main(int argc, char **argv)
{
    bench::tuneAllocator(); // as for the other benchmarks: freed pixel memory stays for both sides
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
