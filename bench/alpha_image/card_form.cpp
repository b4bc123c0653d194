/*
 * Builds the shared inputs for the compose and paint benchmarks: a drawn card picture, that card
 * with the colour key applied, and bare Qt's rotated composition of it, plus one cached CardForm
 * per size holding a real AlphaImage. CardForm::of looks a size up in a map keyed by width and
 * height and builds the form only on the first request, so every benchmark of that size shares one
 * form. Building a form parses a definition, loads it, sets up the control, shows it and repaints
 * once. The map is emptied through atCleanUp, so forms are released at the benchmark's clean-up
 * rather than at static destruction.
 */
#include "bench/alpha_image/card_form.h"
#include "bench/common/bench_support.h"

#include "alpha_image/alpha_image.h"
#include "platform/picture/std_picture.h"
#include "platform/runtime/form.h"
#include "platform/runtime/window_definition.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <map>

namespace bench {

namespace {

// As the form definition gives it: &H00204060& is red 0x60, green 0x40, blue 0x20.
constexpr QRgb kBackground = 0xFF604020;

std::map<std::pair<int, int>, std::unique_ptr<CardForm>> &forms()
{
    static std::map<std::pair<int, int>, std::unique_ptr<CardForm>> all;
    // The comma expression registers the clearing callback once, when the static is first
    // initialised on the first call.
    static const bool released = (atCleanUp([] { all.clear(); }), true);
    Q_UNUSED(released)
    return all;
}

} // namespace

QImage cardImage(QSize size)
{
    const int w = size.width(), h = size.height();
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor(200, 180, 120));
    gradient.setColorAt(1, QColor(60, 80, 140));
    painter.fillRect(image.rect(), gradient);
    // The keyed frame is at least 4 pixels tall: 250 / 30 gives 8, while 60 / 30 gives 2, which
    // becomes 4.
    const int frame = std::max(4, h / 30);
    painter.fillRect(QRect(0, 0, w, frame), QColor(255, 0, 255));
    painter.fillRect(QRect(0, h - frame, w, frame), QColor(255, 0, 255));
    painter.setPen(Qt::black);
    for (int y = 20; y < h - 20; y += 12)
        painter.drawLine(12, y, w - 12, y + 6);
    return image;
}

QImage keyedCard(QSize size)
{
    QImage keyed = cardImage(size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < keyed.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            // Only the colour bits are compared, so any pixel whose RGB is 0xFF00FF becomes 0,
            // fully transparent.
            if ((row[x] & 0xFFFFFF) == 0xFF00FF)
                row[x] = 0;
        }
    }
    return keyed;
}

QImage qtCompose(const QImage &keyed)
{
    const int w = keyed.width(), h = keyed.height();
    QImage target(keyed.size(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Rotation first, then the move to the centre; the picture's corner at minus half the size,
    // rounded half to even as the control rounds it.
    painter.setTransform(QTransform().rotate(kRotation) * QTransform::fromTranslate(w / 2.0, h / 2.0));
    // For a width of 173 the corner lands at nearbyint(-86.5) = -86.
    painter.drawImage(QRectF(std::nearbyint(-w / 2.0), std::nearbyint(-h / 2.0), w, h), keyed);
    painter.end();
    return target;
}

CardForm &CardForm::of(QSize size)
{
    // operator[] inserts an empty slot for an unseen size, which the next line fills.
    auto &slot = forms()[{ size.width(), size.height() }];
    if (!slot)
        slot.reset(new CardForm(size));
    return *slot;
}

CardForm::CardForm(QSize size)
{
    const QString text = QStringLiteral("form Bench\n  client = %1, %2\n  scalemode = pixels\n"
                                        "  backcolor = &H00204060&\n"
                                        "control user Card\n  class = Varnok_Trundeck.AlphaImage\n"
                                        "  place = 0, 0\n  size = %1, %2\n")
                             .arg(size.width())
                             .arg(size.height());
    m_form = std::make_unique<rt::Form>(std::move(*rt::parseWindowDefinition(text)));
    m_form->load();
    m_card = &dynamic_cast<AlphaImage &>(m_form->windowless(QStringLiteral("Card")));
    m_card->setMaskColor(kMaskColor);
    m_card->setZoom(1);
    m_card->setPicture(platform::picture::pictureFromImageAsBitmap(cardImage(size), false));
    m_card->setRotation(kRotation);
    m_card->setOpacity(kOpacity);
    m_form->show();
    // Pending show and resize events are delivered first, so the synchronous repaint paints a
    // shown widget at its final size.
    QApplication::processEvents();
    surface()->repaint(); // composes
}

CardForm::~CardForm() = default;

QWidget *CardForm::surface() const
{
    return m_form->clientWidget();
}

QColor CardForm::background()
{
    return QColor::fromRgb(kBackground);
}

} // namespace bench
