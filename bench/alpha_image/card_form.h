#pragma once

// A card picture on a real form through the real AlphaImage (rotation 30 about the centre, zoom 1,
// magenta colour key, opacity 0.5), and bare Qt composing the same picture with the same transform,
// for the composing and painting pairs. UI thread only.

#include <QImage>
#include <QSize>
#include <memory>

class AlphaImage;
class QWidget;

namespace rt {
class Form;
}

namespace bench {

constexpr float kRotation = 30;
constexpr float kOpacity = 0.5f;
constexpr int kMaskColor = 0xFF00FF; // magenta, an OLE colour (same bytes either way round)

// A card of the given size: a gradient with a magenta (keyed) frame and diagonal lines.
QImage cardImage(QSize size);
// The card with the colour key applied once (keyed pixels transparent), premultiplied: what a
// bare Qt program would keep after loading the picture.
QImage keyedCard(QSize size);
// Bare Qt composing the keyed card into a transparent picture of its size, rotated about the
// centre with smooth filtering, placed as the control places it.
QImage qtCompose(const QImage &keyed);

// A form whose client area is exactly one AlphaImage of the given size showing the card; shown
// offscreen and painted once, so the control has composed. One per size, kept for the run.
class CardForm
{
public:
    static CardForm &of(QSize size);
    ~CardForm();

    AlphaImage &card() { return *m_card; }
    rt::Form &form() { return *m_form; }
    QWidget *surface() const;
    // The form's background colour, which the bare Qt window fills with too.
    static QColor background();

private:
    explicit CardForm(QSize size);
    std::unique_ptr<rt::Form> m_form;
    AlphaImage *m_card = nullptr; // owned by the form
};

} // namespace bench
