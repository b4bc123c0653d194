// Loading pictures through AlphaImage's array loaders (GDI+ and imaging paths: decode, resample
// into a 32-bpp DIB, icon, picture object) against Qt decoding the same bytes with QImageReader,
// scaling with QImage::scaled and converting to premultiplied ARGB, in the same run.
//
//   alpha_image_loading_bench --benchmark_min_time=0.5
// Compare Wic/* and Gdip/* with QtReader/* of the same arguments: the target is within 1.2x.
// Arguments: picture (0: 900 x 700 JPEG, 1: 173 x 250 PNG with alpha), scaled (0: own size, 1: a
// target size of its own).

#include "alpha_image/alpha_image.h"
#include "platform/core/safe_array.h"
#include "platform/runtime/form.h"
#include "platform/runtime/test_seams.h"
#include "platform/runtime/window_definition.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

struct Picture
{
    QByteArray bytes;
    QSize own;
    QSize scaled;
};

// Photo-like content (gradients, noise, a shape), so that the codecs have real work.
QImage photoLike(QSize size, bool alpha)
{
    QImage picture(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int noise = int(random.bounded(24));
            row[x] = qRgba((x * 255 / size.width() + noise) & 0xFF, (y * 255 / size.height() + noise) & 0xFF,
                ((x + y) / 3 + noise) & 0xFF, alpha ? (y < size.height() / 2 ? 255 : 120) : 255);
        }
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(30, 60, 200, 200));
    painter.drawEllipse(
        QRectF(size.width() * 0.2, size.height() * 0.2, size.width() * 0.5, size.height() * 0.4));
    return picture;
}

QByteArray encoded(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    writer.write(picture);
    return bytes;
}

const Picture &picture(int index)
{
    static const Picture pictures[] = {
        { encoded(photoLike(QSize(900, 700), false), "jpeg"), QSize(900, 700), QSize(450, 350) },
        { encoded(photoLike(QSize(173, 250), true), "png"), QSize(173, 250), QSize(120, 173) },
    };
    return pictures[index];
}

QSize targetOf(const benchmark::State &state)
{
    const Picture &p = picture(int(state.range(0)));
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

void Wic(benchmark::State &state)
{
    AlphaImage &img = control();
    const auto array = platform::SafeByteArray::fromBytes(picture(int(state.range(0))).bytes);
    const QSize size = state.range(1) ? targetOf(state) : QSize(0, 0); // 0: the own size
    for (auto _ : state) {
        auto result = img.WicLoadPictureArray(array, size.width(), size.height());
        if (!result)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(result.get());
    }
}

void Gdip(benchmark::State &state)
{
    AlphaImage &img = control();
    const auto array = platform::SafeByteArray::fromBytes(picture(int(state.range(0))).bytes);
    const QSize size = state.range(1) ? targetOf(state) : QSize(0, 0); // 0: the own size
    for (auto _ : state) {
        auto result = img.GdipLoadPictureArray(array, size.width(), size.height());
        if (!result)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(result.get());
    }
}

void QtReader(benchmark::State &state)
{
    QByteArray bytes = picture(int(state.range(0))).bytes;
    const QSize size = targetOf(state);
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        QImage image = reader.read();
        if (image.size() != size)
            image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void arguments(benchmark::internal::Benchmark *b)
{
    b->ArgNames({ "picture", "scaled" })->Args({ 0, 0 })->Args({ 0, 1 })->Args({ 1, 0 })->Args({ 1, 1 });
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(QtReader)->Apply(arguments);
BENCHMARK(Wic)->Apply(arguments);
BENCHMARK(Gdip)->Apply(arguments);

} // namespace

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
