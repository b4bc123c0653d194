// Loading pictures through AlphaImage's loaders (GDI+ and imaging paths, from bytes in memory or
// from a file: decode, resample into a 32-bpp DIB, icon, picture object) against Qt decoding the
// same bytes with QImageReader, scaling with QImage::scaled (smooth) and converting to
// premultiplied ARGB, in the same run.
//
//   alpha_image_loading_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// Compare Wic/* and Gdip/* with QtReader/* of the same arguments. Arguments: picture (0: 900 x 700
// JPEG, 1: 173 x 250 PNG with alpha), scaled (0: own size, 1: a target size of its own), file (0:
// the array loaders, 1: the file loaders; Qt reads the same file). Both sides run with the
// allocator tuned alike (bench::tuneAllocator), so neither pays fresh page faults for pixel memory
// the other keeps; the counter "faults" shows the minor page faults per load of each side.
// Before timing, the loaded picture must match Qt's: exactly at the own size; at a scaled size
// within a mean channel difference, and for the GDI+ loaders (which scale with Qt's own smooth
// filter) within a few steps per channel; the imaging loaders resample with a cubic filter, which
// differs most at sharp alpha edges.

#include "alpha_image/alpha_image.h"
#include "bench/common/bench_pictures.h"
#include "platform/core/safe_array.h"
#include "platform/runtime/form.h"
#include "platform/runtime/window_definition.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

namespace {

// Largest and mean channel difference allowed at a scaled size.
struct Tolerance
{
    int largest;
    double mean;
};
constexpr Tolerance kCubicScaled { 255, 2.0 };
constexpr Tolerance kSmoothScaled { 4, 1.0 };

QSize targetOf(const benchmark::State &state)
{
    const bench::Picture &p = bench::picture(int(state.range(0)));
    return state.range(1) ? p.scaled : p.own;
}

bool fromFile(const benchmark::State &state)
{
    return state.range(2) != 0;
}

// The picture of the arguments written to a file, once per picture.
QString fileOf(int picture)
{
    static QTemporaryDir *dir = nullptr;
    if (!dir) {
        dir = new QTemporaryDir;
        bench::atCleanUp([] {
            delete dir;
            dir = nullptr;
        });
    }
    const QString path
        = dir->filePath(picture == 0 ? QStringLiteral("photo.jpg") : QStringLiteral("card.png"));
    if (!QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bench::picture(picture).bytes);
    }
    return path;
}

// Qt's side: the reader over the bytes or the file, scaled when the size differs, premultiplied.
QImage qtLoad(const benchmark::State &state)
{
    const int picture = int(state.range(0));
    const QSize target = targetOf(state);
    if (!fromFile(state))
        return bench::qtDecode(bench::picture(picture).bytes, target, true);
    QImageReader reader(fileOf(picture));
    QImage image = reader.read();
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
        bench::atCleanUp([] { form.reset(); });
    }
    return dynamic_cast<AlphaImage &>(form->windowless(QStringLiteral("Img")));
}

bool expectQtPixels(benchmark::State &state, const QImage &ours, Tolerance scaled)
{
    if (state.range(1))
        return bench::expectSamePixels(state, ours, qtLoad(state), scaled.largest, scaled.mean);
    return bench::expectSamePixels(state, ours, qtLoad(state));
}

// One loader of the control (array or file, as the arguments say) over the picture and size.
template <typename FromArray, typename FromPath>
void loadThrough(benchmark::State &state, Tolerance scaled, FromArray fromArray, FromPath fromPath)
{
    AlphaImage &img = control();
    const int picture = int(state.range(0));
    const auto array = platform::SafeByteArray::fromBytes(bench::picture(picture).bytes);
    const QString path = fileOf(picture);
    const QSize size = state.range(1) ? targetOf(state) : QSize(0, 0); // 0: the own size
    const auto load
        = [&] { return fromFile(state) ? fromPath(img, path, size) : fromArray(img, array, size); };
    const auto first = load();
    if (!first) {
        state.SkipWithError("load failed");
        return;
    }
    if (!expectQtPixels(state, first->toImage(), scaled))
        return;
    bench::FaultCounter faults(state);
    for (auto _ : state) {
        auto result = load();
        benchmark::DoNotOptimize(result.get());
    }
}

void Wic(benchmark::State &state)
{
    loadThrough(
        state, kCubicScaled,
        [](AlphaImage &img, const platform::SafeByteArray &array, QSize size) {
            return img.WicLoadPictureArray(array, size.width(), size.height());
        },
        [](AlphaImage &img, const QString &path, QSize size) {
            return img.WicLoadPicture(path, size.width(), size.height());
        });
}

void Gdip(benchmark::State &state)
{
    loadThrough(
        state, kSmoothScaled,
        [](AlphaImage &img, const platform::SafeByteArray &array, QSize size) {
            return img.GdipLoadPictureArray(array, size.width(), size.height());
        },
        [](AlphaImage &img, const QString &path, QSize size) {
            return img.GdipLoadPicture(path, size.width(), size.height());
        });
}

void QtReader(benchmark::State &state)
{
    // The same check as the loaders' side, against the imaging loader from memory.
    const QSize size = state.range(1) ? targetOf(state) : QSize(0, 0);
    const auto loaded = control().WicLoadPictureArray(
        platform::SafeByteArray::fromBytes(bench::picture(int(state.range(0))).bytes), size.width(),
        size.height());
    if (!loaded || !expectQtPixels(state, loaded->toImage(), kCubicScaled))
        return;
    bench::FaultCounter faults(state);
    for (auto _ : state) {
        const QImage image = qtLoad(state);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void arguments(benchmark::internal::Benchmark *b)
{
    b->ArgNames({ "picture", "scaled", "file" });
    // The JPEG shrunk and the PNG at its own size, from memory and from a file; the other two
    // from memory.
    b->Args({ 0, 1, 0 })->Args({ 1, 0, 0 })->Args({ 0, 1, 1 })->Args({ 1, 0, 1 });
    b->Args({ 0, 0, 0 })->Args({ 1, 1, 0 });
    // Qt scales and converts large images on worker threads: count their CPU time too.
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}

BENCHMARK(QtReader)->Apply(arguments);
BENCHMARK(Wic)->Apply(arguments);
BENCHMARK(Gdip)->Apply(arguments);

} // namespace
