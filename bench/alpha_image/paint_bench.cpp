// The whole paint event of a form for one AlphaImage, against bare Qt painting the same composed
// picture onto an equal widget, at four sizes and opacity 0.5.
//
// Ours: the form's client area repaints (QWidget::repaint, synchronous, into the offscreen backing
// store): background, then the windowless host gives the control its surface and device context,
// the control's Paint draws the composed picture with its opacity, and the surface goes onto the
// window (straight from the surface's note of that draw, see platform/graphics/paint_surface.h).
// Bare Qt: a QMainWindow whose central widget of the same size fills the same background and calls
// QPainter::drawImage with opacity 0.5 on the same composed picture. Both windows are shown
// offscreen; both pay the same backing store.
//
//   alpha_image_bench --benchmark_filter=PaintEvent
// Before timing, both windows' pixels must match exactly.

#include "alpha_image/alpha_image.h"
#include "bench/alpha_image/card_form.h"
#include "bench/common/bench_support.h"

#include <QApplication>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPainter>
#include <map>

namespace {

// Counts the paint events a widget receives, so that a repaint that painted nothing is caught.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    ~PaintCounter() override { m_widget->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    QWidget *m_widget;
    int m_count = 0;
};

class ComposedWidget : public QWidget
{
public:
    explicit ComposedWidget(QImage composed)
        : m_composed(std::move(composed))
    {
        setFixedSize(m_composed.size());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), bench::CardForm::background());
        painter.setOpacity(bench::kOpacity);
        painter.drawImage(0, 0, m_composed);
    }

private:
    QImage m_composed;
};

// The bare Qt window of a size, shown offscreen; one per size, kept for the run.
QWidget *bareWindow(QSize size)
{
    static std::map<std::pair<int, int>, std::unique_ptr<QMainWindow>> windows;
    static const bool released = (bench::atCleanUp([] { windows.clear(); }), true);
    Q_UNUSED(released)
    auto &window = windows[{ size.width(), size.height() }];
    if (!window) {
        window = std::make_unique<QMainWindow>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setCentralWidget(new ComposedWidget(bench::qtCompose(bench::keyedCard(size))));
        window->show();
        QApplication::processEvents();
    }
    return window->centralWidget();
}

// Both windows for the size, checked to show the same pixels and to repaint when asked.
bool prepare(benchmark::State &state, QWidget *&ours, QWidget *&qt)
{
    const QSize size = bench::sizeOf(state);
    ours = bench::CardForm::of(size).surface();
    qt = bareWindow(size);
    if (ours->size() != size || qt->size() != size) {
        state.SkipWithError("a window did not get the size asked for");
        return false;
    }
    for (QWidget *widget : { ours, qt }) {
        PaintCounter counter(widget);
        widget->repaint();
        if (counter.count() != 1) {
            state.SkipWithError("repaint() did not paint the window once");
            return false;
        }
    }
    return bench::expectSamePixels(state, ours->grab().toImage(), qt->grab().toImage());
}

// Repaints one of the two windows, ours or bare Qt's, after both were checked.
void repaintLoop(benchmark::State &state, bool ours)
{
    QWidget *control = nullptr, *qt = nullptr;
    if (!prepare(state, control, qt))
        return;
    QWidget *widget = ours ? control : qt;
    bench::FaultCounter faults(state);
    for (auto _ : state)
        widget->repaint();
}

void Control_PaintEvent(benchmark::State &state)
{
    repaintLoop(state, true);
}

void BareQt_PaintEvent(benchmark::State &state)
{
    repaintLoop(state, false);
}

BENCHMARK(Control_PaintEvent)->Apply(bench::applySizes);
BENCHMARK(BareQt_PaintEvent)->Apply(bench::applySizes);

} // namespace
