#pragma once

// Shared state of the runtime, for its own sources only (not a public header).

#include "platform/runtime/test_seams.h"

#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <set>
#include <vector>

class QMessageBox;

namespace rt {
class Form;
}

namespace rt::detail {

struct RuntimeState
{
    int depth = 0; // running dispatches
    bool ending = false; // End() was called
    bool running = false; // run() has an event loop going
    bool purgePosted = false;
    QString appTitle = QStringLiteral("Varnok_Trundeck");
    double clockScale = 1.0;
    bool testMode = false;
    std::deque<float> randomScript;
    std::function<float()> randomSource;
    test::MsgBoxAnswerer msgBoxAnswerer;
    test::EndObserver endObserver;
    test::InputScript inputScript;
    test::FaultReporter faultReporter; // kept by resetForTests()
    std::vector<QString> handlers; // what each running dispatch runs, innermost last
    std::set<QString> shownErrors; // errors the player was shown a message box for
    bool errorBoxOpen = false;
    std::vector<Form *> forms; // every live Form object, not owned
    QPointer<QMessageBox> openBox;
};

RuntimeState &state();
void registerForm(Form *form);
void unregisterForm(Form *form);
// Makes a blocked processEvents return.
void wakeUp();
// Frees unloaded controls and windows once no handler is running (from the event loop).
void schedulePurge();
void purgeNow();
// Runtime-wide timer bookkeeping: how many TimerControls count down now.
int &activeTimers();
// Resets the generator to its fixed start.
void resetRandom();
// The interval a timer really waits for, after the clock scale; never negative.
int scaledInterval(int milliseconds);

} // namespace rt::detail
