#include "bench/game/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace bench {

namespace {

constexpr int kGiveUpMs = 10000;

class FirstPaintWatcher : public QObject
{
public:
    explicit FirstPaintWatcher(QSize expected)
        : m_expected(expected)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_seen || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        m_seen = true;
        const QWidget *window = static_cast<QWidget *>(watched)->window();
        const QSize size = window->size();
        const int code = size.width() >= m_expected.width() && size.height() >= m_expected.height() ? 0 : 2;
        // Runs once the paint pass that this event belongs to has finished.
        QTimer::singleShot(0, [code] { std::_Exit(code); });
        return false;
    }

private:
    QSize m_expected;
    bool m_seen = false;
};

} // namespace

void exitAtFirstPaint(QSize smallestWindowSize)
{
    qApp->installEventFilter(new FirstPaintWatcher(smallestWindowSize));
    QTimer::singleShot(kGiveUpMs, [] { std::_Exit(3); });
}

} // namespace bench
