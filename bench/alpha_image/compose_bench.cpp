// Composing a card through the real AlphaImage (rotation 30 about the centre, zoom 1, colour key,
// OwnerDraw raised to the form) against bare QPainter drawing the keyed card with the same
// transform into a fresh transparent picture, at four sizes. The script reports ns per pixel:
// the cost of a pixel must not grow with the size.
//
//   alpha_image_bench --benchmark_filter=Compose
// Before timing, both sides' pictures must match exactly.

#include "alpha_image/alpha_image.h"
#include "bench/alpha_image/card_form.h"
#include "bench/common/bench_support.h"

#include <QPainter>

// The control's composition step and its result, as the tests reach them.
struct AlphaImageTestAccess
{
    static bool compose(AlphaImage &c) { return c.pvPrepareBitmap(c.m_ComposedBitmap); }
    static platform::graphics::GpBitmap *composed(AlphaImage &c) { return c.m_ComposedBitmap.get(); }
};

namespace {

using namespace platform::graphics;

// The control's composed bitmap, read through a lock as premultiplied ARGB.
QImage composedPixels(AlphaImage &card)
{
    GpBitmap *bitmap = AlphaImageTestAccess::composed(card);
    BitmapData data {};
    if (!bitmap
        || GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &data)
            != GpStatus::Ok)
        return {};
    QImage copy = QImage(static_cast<const uchar *>(data.Scan0), int(data.Width), int(data.Height),
        data.Stride, QImage::Format_ARGB32_Premultiplied)
                      .copy();
    GdipBitmapUnlockBits(bitmap, &data);
    return copy;
}

void Control_Compose(benchmark::State &state)
{
    const QSize size = bench::sizeOf(state);
    AlphaImage &card = bench::CardForm::of(size).card();
    if (!AlphaImageTestAccess::compose(card)) {
        state.SkipWithError("the control did not compose");
        return;
    }
    if (!bench::expectSamePixels(state, composedPixels(card), bench::qtCompose(bench::keyedCard(size))))
        return;
    bench::FaultCounter faults(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(AlphaImageTestAccess::compose(card));
}

void BareQt_Compose(benchmark::State &state)
{
    const QSize size = bench::sizeOf(state);
    const QImage keyed = bench::keyedCard(size);
    // The same check as the control's side, so that both sides run the same set-up.
    AlphaImage &card = bench::CardForm::of(size).card();
    AlphaImageTestAccess::compose(card);
    if (!bench::expectSamePixels(state, composedPixels(card), bench::qtCompose(keyed)))
        return;
    bench::FaultCounter faults(state);
    for (auto _ : state) {
        const QImage composed = bench::qtCompose(keyed);
        benchmark::DoNotOptimize(composed.constBits());
    }
}

BENCHMARK(Control_Compose)->Apply(bench::applySizes);
BENCHMARK(BareQt_Compose)->Apply(bench::applySizes);

} // namespace
