#pragma once

// For the start-up probes: ends the process as soon as the first window has been painted (the
// pass of the repaint manager that painted it is over, so the frame is in the backing store),
// with exit code 0, or with code 2 when that window is smaller than expected, or with code 3
// when nothing was painted within ten seconds. The process ends at once (no teardown), so that a
// probe measures start-up only.

#include <QSize>

namespace bench {

// Call after the QApplication exists and before the event loop runs.
void exitAtFirstPaint(QSize smallestWindowSize);

} // namespace bench
