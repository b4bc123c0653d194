/*
 * Implements the painting clock. The constructor records the bounds of the constructing thread's
 * stack. notify times each outermost UpdateRequest in process CPU time and files it as synchronous
 * when the event object lies within those bounds, or as deferred otherwise. m_depth keeps nested
 * requests inside the outer request's time.
 */
#include "bench/game/paint_clock.h"

#include <QEvent>
#include <ctime>
#include <pthread.h>

namespace bench {

namespace {

double processCpuNs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // For example, 2 s and 500 ns give 2000000500.
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

} // namespace

PaintClockApplication::PaintClockApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    pthread_attr_t attributes;
    // If either call fails, the bounds stay null, onStack is false for every event, and every
    // request counts as deferred.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void *low = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
            m_stackLow = static_cast<const char *>(low);
            m_stackHigh = m_stackLow + size;
        }
        pthread_attr_destroy(&attributes);
    }
}

bool PaintClockApplication::onStack(const QEvent *event) const
{
    const auto *address = reinterpret_cast<const char *>(event);
    return address >= m_stackLow && address < m_stackHigh;
}

bool PaintClockApplication::notify(QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (m_depth > 0 || type != QEvent::UpdateRequest)
        return QApplication::notify(receiver, event);
    // Decided before dispatch: a sent event lives in the caller's stack frame, while a posted one
    // lives on the heap.
    const bool sent = onStack(event);
    ++m_depth;
    const double start = processCpuNs();
    const bool result = QApplication::notify(receiver, event);
    const double used = processCpuNs() - start;
    --m_depth;
    if (sent) {
        m_totals.syncPaintNs += used;
        ++m_totals.syncPaints;
    } else {
        m_totals.deferredUpdateNs += used;
        ++m_totals.deferredUpdates;
    }
    return result;
}

} // namespace bench
