#pragma once

// Test seams of the runtime. Only tests include this header; the program's start-up reaches none
// of it, so a running game always has clock scale 1, the real generator, real message boxes and a
// real end.

#include <QString>
#include <functional>
#include <vector>

namespace rt {
class Form;
class Control;
}

namespace rt::test {

// Back to a clean runtime between tests: not ending, no dispatch running, every seam removed
// except the fault reporter, clock scale 1, the generator at its fixed start, pending deletions
// done, no error shown to the player yet, test mode ON.
// Forms stay owned by the tests (unload them or destroy them).
void resetForTests();

// Test mode: a wait that would block with no active timer, no event pending and no input script
// acting (none installed, or it returned false) aborts with a message instead of hanging; an
// unexpected exception at the dispatch point aborts. With a fault reporter installed, both go to
// the reporter instead (and so does every PlatformError that reaches the dispatch point), so the
// running test fails and the next one runs.
void setTestMode(bool on);
bool testMode();

// What the runtime hands the fault reporter.
enum class Fault {
    DispatchError, // an error reached the dispatch point (the handler's frames are unwound)
    BlockedWait, // a wait would block with nothing to wake it
};
// Called in test mode with the fault and its description (the text the log would carry). After a
// BlockedWait report the wait throws WaitCancelled(Reason::Blocked), which unwinds the waiting
// handler to the dispatch point. A test program installs it once (tests/support does it for
// GoogleTest); resetForTests() keeps it. Empty function: none (log and abort as described above).
using FaultReporter = std::function<void(Fault fault, const QString &description)>;
void setFaultReporter(FaultReporter reporter);

// Every timer interval is multiplied by this (0 fires at the next pass of the event loop).
void setClockScale(double scale);
double clockScale();

// Scripted random numbers: Rnd returns these in order (each must lie in [0, 1), otherwise
// std::invalid_argument), then falls back to the source, then to the generator.
void setRandomScript(std::vector<float> values);
int randomScriptRemaining();
// A callback consulted after the script (empty function: none).
void setRandomSource(std::function<float()> source);

// Answers message boxes instead of showing them: gets the text and title, returns the result.
using MsgBoxAnswerer = std::function<int(const QString &text, const QString &title)>;
void setMsgBoxAnswerer(MsgBoxAnswerer answerer);

// Called once by End(), before it throws (the forms are already closed).
using EndObserver = std::function<void()>;
void setEndObserver(EndObserver observer);

// Called by each pump before it would block; returning true means "I acted" (posted or made a
// click) and the pump then processes events without blocking. Returning false with no timer
// running and nothing pending is, in test mode, a wait that would block forever.
using InputScript = std::function<bool()>;
void setInputScript(InputScript script);

// Timers counting down now, over every loaded form.
int activeTimerCount();
// Raises Terminate on every form that was ever loaded (what the end of the event loop does).
void raiseTerminate();

} // namespace rt::test
