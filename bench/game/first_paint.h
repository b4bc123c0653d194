#pragma once

// For the start-up probes: ends the process as soon as the first window has been painted (the
// pass of the repaint manager that painted it is over, so the frame is in the backing store),
// with exit code 0, or with code 2 when that window is smaller than expected, or with code 3
// when nothing was painted within ten seconds. The process ends at once (no teardown), so that a
// probe measures start-up only. Given a path, it first saves there (PNG) what the window shows of
// one of its widgets (by default the whole window), exiting with code 4 when it cannot.

#include <QSize>
#include <QString>
#include <functional>

class QWidget;

namespace bench {

// Call after the QApplication exists and before the event loop runs. savedArea gives the widget
// whose area is saved when the first frame is there.
void exitAtFirstPaint(
    QSize smallestWindowSize, const QString &savePath = QString(), std::function<QWidget *()> savedArea = {});

// The path after "--save=" among a probe's arguments, or an empty string.
QString savePathArgument(int argc, char **argv);

} // namespace bench
