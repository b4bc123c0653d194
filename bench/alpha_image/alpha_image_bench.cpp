// Composing a 173 x 250 card (rotation and colour key) and painting the composed picture with
// opacity, through the real AlphaImage on a real form, each beside bare QPainter doing the same
// transform and opacity on the same pixels.
//
//   alpha_image_bench --benchmark_min_time=0.5
// Compare Control/* with BareQt/* of the same name: painting should stay within 1.2x, composing
// within 2x (the control also keys the picture and raises OwnerDraw).

#include "alpha_image/alpha_image.h"
#include "platform/graphics/gdi.h"
#include "platform/graphics/gdiplus.h"
#include "platform/picture/std_picture.h"
#include "platform/runtime/form.h"
#include "platform/runtime/test_seams.h"
#include "platform/runtime/window_definition.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

// The control's private steps, as the tests reach them.
struct AlphaImageTestAccess
{
    static bool compose(AlphaImage &c) { return c.pvPrepareBitmap(c.m_ComposedBitmap); }
    static bool attributes(AlphaImage &c) { return c.pvPrepareAttribs(c.m_Opacity, c.m_OpacityAttributes); }
    static bool paint(AlphaImage &c, platform::graphics::HDC hdc) { return c.pvPaintControl(hdc); }
    static platform::graphics::GpBitmap *composed(AlphaImage &c) { return c.m_ComposedBitmap; }
};

namespace {

constexpr int kWidth = 173;
constexpr int kHeight = 250;
constexpr float kRotation = 30;
constexpr float kOpacity = 0.5f;

// A card: a gradient with a magenta frame (the colour key) and some detail.
QImage cardImage()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, kWidth, kHeight);
    gradient.setColorAt(0, QColor(200, 180, 120));
    gradient.setColorAt(1, QColor(60, 80, 140));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(0, 0, kWidth, 8), QColor(255, 0, 255));
    painter.fillRect(QRect(0, kHeight - 8, kWidth, 8), QColor(255, 0, 255));
    painter.setPen(Qt::black);
    for (int y = 20; y < kHeight - 20; y += 12)
        painter.drawLine(12, y, kWidth - 12, y + 6);
    return image;
}

struct Fixture
{
    Fixture()
    {
        const QString text = QStringLiteral("form Bench\n  client = 400, 400\n  scalemode = pixels\n"
                                            "control user Card\n  class = Varnok_Trundeck.AlphaImage\n"
                                            "  place = 0, 0\n  size = %1, %2\n")
                                 .arg(kWidth)
                                 .arg(kHeight);
        form = std::make_unique<rt::Form>(std::move(*rt::parseWindowDefinition(text)));
        form->load();
        card = &dynamic_cast<AlphaImage &>(form->windowless(QStringLiteral("Card")));
        card->setPicture(platform::picture::pictureFromImageAsBitmap(cardImage(), false));
        card->setRotation(kRotation);
        card->setOpacity(kOpacity);
        AlphaImageTestAccess::compose(*card);
        AlphaImageTestAccess::attributes(*card);
    }
    std::unique_ptr<rt::Form> form;
    AlphaImage *card = nullptr;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The rotation about the centre that the control composes with.
QTransform cardTransform()
{
    QTransform t;
    t.translate(kWidth / 2.0, kHeight / 2.0);
    t.rotate(kRotation);
    t.translate(-kWidth / 2.0, -kHeight / 2.0);
    return t;
}

void Control_Compose(benchmark::State &state)
{
    AlphaImage &card = *fixture().card;
    for (auto _ : state)
        benchmark::DoNotOptimize(AlphaImageTestAccess::compose(card));
}

void BareQt_Compose(benchmark::State &state)
{
    const QImage source = cardImage();
    for (auto _ : state) {
        QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(cardTransform());
        painter.drawImage(0, 0, source);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

void Control_PaintComposed(benchmark::State &state)
{
    AlphaImage &card = *fixture().card;
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    platform::graphics::HDC hdc = platform::graphics::createImageDC(&target);
    for (auto _ : state)
        benchmark::DoNotOptimize(AlphaImageTestAccess::paint(card, hdc));
    platform::graphics::DeleteDC(hdc);
}

void BareQt_PaintComposed(benchmark::State &state)
{
    // the same composed pixels, drawn with the same opacity
    AlphaImage &card = *fixture().card;
    QImage composed(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            platform::graphics::ARGB argb = 0;
            platform::graphics::GdipBitmapGetPixel(AlphaImageTestAccess::composed(card), x, y, &argb);
            composed.setPixelColor(x, y, QColor::fromRgba(argb));
        }
    }
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.setOpacity(kOpacity);
        painter.drawImage(0, 0, composed);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

BENCHMARK(Control_Compose);
BENCHMARK(BareQt_Compose);
BENCHMARK(Control_PaintComposed);
BENCHMARK(BareQt_PaintComposed);

} // namespace
