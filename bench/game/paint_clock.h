#pragma once

// The application of the game benchmarks: a QApplication that clocks the process CPU spent in
// painting, split into synchronous repaints (QWidget::repaint sends its update request at once,
// from an event object on the caller's stack) and deferred updates (update requests the event
// loop delivers from its queue of posted events, heap objects, for what update() marked). Each
// update request paints and flushes a window. UI thread only.

#include <QApplication>

namespace bench {

class PaintClockApplication : public QApplication
{
public:
    PaintClockApplication(int &argc, char **argv);

    struct Totals
    {
        double syncPaintNs = 0;
        double deferredUpdateNs = 0;
        int syncPaints = 0;
        int deferredUpdates = 0;
    };
    const Totals &totals() const { return m_totals; }
    void resetTotals() { m_totals = {}; }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    // Is the event on this thread's stack, that is, sent rather than posted?
    bool onStack(const QEvent *event) const;

    Totals m_totals;
    int m_depth = 0; // nested paint or update handling: only the outermost is clocked
    const char *m_stackLow = nullptr;
    const char *m_stackHigh = nullptr;
};

} // namespace bench
