/*
 * Installs an event filter on qApp that watches every event. On the first paint event of any
 * widget, it compares that widget's window with the expected size, optionally grabs a region of it
 * into a PNG, and then ends the process with std::_Exit. A ten-second single-shot timer ends the
 * process with code 3 if no paint arrives. savePathArgument takes the save path from the command
 * line.
 */
#include "bench/game/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace bench {

namespace {

constexpr int kGiveUpMs = 10000;

class FirstPaintWatcher : public QObject
{
public:
    FirstPaintWatcher(QSize expected, const QString &savePath, std::function<QWidget *()> savedArea)
        : m_expected(expected)
        , m_savePath(savePath)
        , m_savedArea(std::move(savedArea))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // m_seen makes only the first paint act. Returning false never consumes the event, so
        // painting goes on as usual.
        if (m_seen || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        m_seen = true;
        QWidget *window = static_cast<QWidget *>(watched)->window();
        const QSize size = window->size();
        // The window must be at least as large on both axes: 900 x 700 against an expected 900 x
        // 700 gives 0, while 899 x 700 gives 2.
        const int code = size.width() >= m_expected.width() && size.height() >= m_expected.height() ? 0 : 2;
        // Runs once the paint pass that this event belongs to has finished.
        QTimer::singleShot(0, [this, window, code] {
            // Only a correctly sized window (code 0) is saved; a failed save exits with 4 instead.
            if (!m_savePath.isEmpty() && code == 0 && !save(window))
                std::_Exit(4);
            std::_Exit(code);
        });
        return false;
    }

private:
    // What was painted into the window's backing store, not a fresh rendering.
    bool save(QWidget *window) const
    {
        QWidget *area = m_savedArea ? m_savedArea() : window;
        // The area must belong to the painted window, since the grab uses that window's id with
        // coordinates relative to it.
        if (!area || area->window() != window)
            return false;
        const QPoint at = area->mapTo(window, QPoint(0, 0));
        const QImage shown = window->screen()
                                 ->grabWindow(window->winId(), at.x(), at.y(), area->width(), area->height())
                                 .toImage();
        return !shown.isNull() && shown.save(m_savePath, "PNG");
    }

    QSize m_expected;
    QString m_savePath;
    std::function<QWidget *()> m_savedArea;
    bool m_seen = false;
};

} // namespace

void exitAtFirstPaint(QSize smallestWindowSize, const QString &savePath, std::function<QWidget *()> savedArea)
{
    // The filter is not deleted, because the process always ends through std::_Exit, which runs no
    // destructors or atexit handlers.
    qApp->installEventFilter(new FirstPaintWatcher(smallestWindowSize, savePath, std::move(savedArea)));
    QTimer::singleShot(kGiveUpMs, [] { std::_Exit(3); });
}

QString savePathArgument(int argc, char **argv)
{
    constexpr const char *kSave = "--save=";
    for (int i = 1; i < argc; ++i) {
        // The first argument with the prefix wins.
        if (std::strncmp(argv[i], kSave, std::strlen(kSave)) == 0)
            return QString::fromLocal8Bit(argv[i] + std::strlen(kSave));
    }
    return QString();
}

} // namespace bench
