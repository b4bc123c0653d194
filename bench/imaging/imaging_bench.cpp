// Decoding and scaling through the imaging layer (decoder, converter to premultiplied BGRA,
// scaler, pixel copy into the caller's buffer, as the picture loader does it) against Qt doing the
// same decode with QImageReader and QImage::scaled. Compare each Ours/Qt pair of the same arguments.

#include "platform/imaging/wic.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <vector>

using namespace platform::imaging;

namespace {

// A photo-like picture: gradients, shapes and a little noise, so that the JPEG has real content.
QImage photoLike(QSize size, bool alpha)
{
    QImage picture(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int noise = int(random.bounded(24));
            row[x] = qRgba((x * 255 / size.width() + noise) & 0xFF, (y * 255 / size.height() + noise) & 0xFF,
                ((x + y) / 3 + noise) & 0xFF, alpha ? (x < size.width() / 2 ? 255 : 140) : 255);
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

const QByteArray &jpeg900x700()
{
    static const QByteArray bytes = encoded(photoLike({ 900, 700 }, false), "jpeg");
    return bytes;
}

const QByteArray &png173x250()
{
    static const QByteArray bytes = encoded(photoLike({ 173, 250 }, true), "png");
    return bytes;
}

void ours(benchmark::State &state, const QByteArray &bytes, QSize target, WICBitmapInterpolationMode mode)
{
    WicImagingFactoryPtr factory;
    WICCreateImagingFactory_Proxy(WINCODEC_SDK_VERSION2, &factory);
    std::vector<uint8_t> pixels(size_t(target.width()) * size_t(target.height()) * 4);
    for (auto _ : state) {
        auto stream = std::make_shared<platform::MemoryStream>(bytes);
        WicBitmapDecoderPtr decoder;
        WicBitmapFramePtr frame;
        WicFormatConverterPtr converter;
        WicBitmapScalerPtr scaler;
        HRESULT result
            = factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
        result = decoder->GetFrame(0, &frame);
        factory->CreateFormatConverter(&converter);
        result = converter->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
            0.0, WICBitmapPaletteTypeCustom);
        uint32_t width = 0;
        uint32_t height = 0;
        frame->GetSize(&width, &height);
        WicBitmapSource *final = converter.get();
        if (QSize(int(width), int(height)) != target) {
            factory->CreateBitmapScaler(&scaler);
            result = scaler->Initialize(converter, uint32_t(target.width()), uint32_t(target.height()), mode);
            final = scaler.get();
        }
        result = final->CopyPixels(
            nullptr, uint32_t(target.width() * 4), uint32_t(pixels.size()), pixels.data());
        if (FAILED(result))
            state.SkipWithError("imaging call failed");
        benchmark::DoNotOptimize(pixels.data());
    }
}

void qt(benchmark::State &state, const QByteArray &bytes, QSize target)
{
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        QImage image = reader.read();
        if (image.size() != target)
            image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.isNull())
            state.SkipWithError("Qt decode failed");
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_Ours_Jpeg_Own(benchmark::State &s)
{
    ours(s, jpeg900x700(), { 900, 700 }, WICBitmapInterpolationModeFant);
}
void BM_Qt___Jpeg_Own(benchmark::State &s)
{
    qt(s, jpeg900x700(), { 900, 700 });
}
void BM_Ours_Jpeg_Half_Fant(benchmark::State &s)
{
    ours(s, jpeg900x700(), { 450, 350 }, WICBitmapInterpolationModeFant);
}
void BM_Ours_Jpeg_Half_HQCubic(benchmark::State &s)
{
    ours(s, jpeg900x700(), { 450, 350 }, WICBitmapInterpolationModeHighQualityCubic);
}
void BM_Qt___Jpeg_Half(benchmark::State &s)
{
    qt(s, jpeg900x700(), { 450, 350 });
}
void BM_Ours_Png_Own(benchmark::State &s)
{
    ours(s, png173x250(), { 173, 250 }, WICBitmapInterpolationModeFant);
}
void BM_Qt___Png_Own(benchmark::State &s)
{
    qt(s, png173x250(), { 173, 250 });
}
void BM_Ours_Png_Double_Fant(benchmark::State &s)
{
    ours(s, png173x250(), { 346, 500 }, WICBitmapInterpolationModeFant);
}
void BM_Ours_Png_Double_HQCubic(benchmark::State &s)
{
    ours(s, png173x250(), { 346, 500 }, WICBitmapInterpolationModeHighQualityCubic);
}
void BM_Qt___Png_Double(benchmark::State &s)
{
    qt(s, png173x250(), { 346, 500 });
}

} // namespace

BENCHMARK(BM_Ours_Jpeg_Own)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qt___Jpeg_Own)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Jpeg_Half_Fant)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Jpeg_Half_HQCubic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qt___Jpeg_Half)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Png_Own)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qt___Png_Own)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Png_Double_Fant)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Png_Double_HQCubic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qt___Png_Double)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
