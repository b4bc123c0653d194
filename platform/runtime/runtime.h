#pragma once

#include <QString>
#include <functional>

// The runtime's procedures: the dispatch point, pumping and waits, the end of the program and
// the message box. One UI thread; every handler runs through dispatch().

namespace rt {

class Form;

// Thrown by a wait whose form was closed or re-loaded, or when the program ends; also by End().
// It unwinds the waiting handler and is caught at the dispatch point. Deliberately not a
// std::exception, so that no catch (const std::exception &) of a handler swallows it.
class WaitCancelled
{
public:
    // Blocked: in test mode, the wait would have blocked with nothing to wake it (the test fails).
    enum class Reason { FormClosed, ProgramEnd, Blocked };
    explicit WaitCancelled(Reason reason)
        : m_reason(reason)
    {
    }
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// The one dispatch point: runs fn, catching WaitCancelled (silently) and platform::PlatformError
// (logged with qWarning); any other exception is logged with qCritical, so nothing ever crosses a
// Qt frame. `what` names the handler in the log. The player is shown each distinct error once in
// a message box (MsgBox, never while one is open or the program ends), and the event loop goes
// on. In test mode every error goes to the fault reporter instead (rt::test::setFaultReporter);
// without one a PlatformError is logged and any other exception aborts.
void dispatch(const std::function<void()> &fn, const QString &what = QString());
// How many dispatches are running (nested handlers count each).
int dispatchDepth();

// One pass of the event loop on behalf of `form`'s handler: processEvents(WaitForMoreEvents),
// then throws WaitCancelled when the form was closed or re-loaded meanwhile or the program ends.
void pump(Form &form);
// Pumps at least once, then again while condition() holds. The condition is never evaluated
// once the wait is cancelled (the form's controls may be gone). Waits nest: handlers run inside.
void waitWhile(Form &form, const std::function<bool()> &condition);

// Ends the program: stops every timer, closes every form (no events), closes an open message
// box, marks the runtime as ending and throws WaitCancelled(ProgramEnd), so nothing after it in
// the handler runs. Every wait unwinds; the event loop of run() quits once no handler runs.
[[noreturn]] void End();
bool isEnding();

// Shows the start-up form and runs the event loop until End(). Requires a QApplication; sets
// quitOnLastWindowClosed(false). Returns the exit code (0).
int run(Form &startup);

// The title of message boxes ("Varnok_Trundeck" unless set).
void setAppTitle(const QString &title);
QString appTitle();

// Message box results.
constexpr int vbOK = 1;
// A modal message box with the text, an OK button and the application title. Returns vbOK.
int MsgBox(const QString &text);

} // namespace rt
