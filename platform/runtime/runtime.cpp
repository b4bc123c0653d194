#include "platform/runtime/runtime.h"

#include "platform/core/platform_error.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime_internal.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

namespace detail {

RuntimeState &state()
{
    static RuntimeState s;
    return s;
}

void registerForm(Form *form)
{
    state().forms.push_back(form);
}

void unregisterForm(Form *form)
{
    auto &forms = state().forms;
    forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
}

void wakeUp()
{
    if (auto *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

int &activeTimers()
{
    static int count = 0;
    return count;
}

int scaledInterval(int milliseconds)
{
    const double scaled = double(milliseconds) * state().clockScale;
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(std::lround(scaled));
}

void purgeNow()
{
    for (Form *form : std::vector<Form *>(state().forms))
        form->purgeGraveyard();
}

void schedulePurge()
{
    auto &s = state();
    if (s.purgePosted || !QCoreApplication::instance())
        return;
    s.purgePosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            auto &st = state();
            st.purgePosted = false;
            if (st.depth == 0)
                purgeNow();
            // Otherwise the end of the outermost dispatch schedules it again.
        },
        Qt::QueuedConnection);
}

} // namespace detail

using detail::state;

namespace {

void finishEnd()
{
    if (state().running && QCoreApplication::instance())
        QCoreApplication::exit(0);
}

// Cancellation test after a pass of the event loop.
void checkCancelled(Form &form, quint64 generation)
{
    if (state().ending)
        throw WaitCancelled(WaitCancelled::Reason::ProgramEnd);
    if (!form.isLoaded() || form.loadGeneration() != generation)
        throw WaitCancelled(WaitCancelled::Reason::FormClosed);
}

// `scripted`: an input script was asked to act and did nothing.
[[noreturn]] void reportBlockedWait(const Form &form, bool scripted)
{
    const auto &s = state();
    const QString script = scripted ? QStringLiteral("the input script had nothing to do")
                                    : QStringLiteral("no input script is installed");
    const QString text = QStringLiteral(
        "rt: a wait of form %1 would block forever: no timer is running, %2 and no event is pending")
                             .arg(form.name(), script);
    if (!s.faultReporter)
        qFatal("%s", qPrintable(text));
    s.faultReporter(test::Fault::BlockedWait,
        s.handlers.empty() ? text : text + QStringLiteral(" (waiting in %1)").arg(s.handlers.back()));
    throw WaitCancelled(WaitCancelled::Reason::Blocked);
}

// Tells the player about an error that reached the dispatch point: each distinct text once, in
// a message box, never while another such box is open or the program ends. Nothing escapes.
void showErrorToPlayer(const QString &text)
{
    auto &s = state();
    if (s.ending || s.errorBoxOpen || !QCoreApplication::instance() || !s.shownErrors.insert(text).second)
        return;
    s.errorBoxOpen = true;
    try {
        MsgBox(text);
    } catch (...) {
        // The program ends under the box (WaitCancelled): nothing more to tell.
    }
    s.errorBoxOpen = false;
}

// An error that reached the dispatch point: `logText` is what the log carries, `shown` what the
// player reads. In test mode the fault reporter gets it (or, without one, a PlatformError is
// logged and anything else aborts).
void reportDispatchError(QtMsgType level, const QString &logText, const QString &shown)
{
    const auto &s = state();
    if (s.testMode) {
        if (s.faultReporter) {
            s.faultReporter(test::Fault::DispatchError, logText);
            return;
        }
        if (level != QtWarningMsg)
            qFatal("%s", qPrintable(logText));
    }
    if (level == QtWarningMsg)
        qWarning("%s", qPrintable(logText));
    else
        qCritical("%s", qPrintable(logText));
    if (!s.testMode)
        showErrorToPlayer(shown);
}

void pumpOnce(Form &form, quint64 generation)
{
    auto &s = state();
    if (s.ending || !form.isLoaded() || form.loadGeneration() != generation) {
        // Already cancelled: never block, just let pending events run and unwind.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        checkCancelled(form, generation);
        return;
    }
    // The board of the waiting form shows before the wait blocks or runs anything else: what its
    // handler marked for repainting is painted now.
    if (QWidget *window = form.window())
        QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    const bool scripted = bool(s.inputScript);
    if (scripted && s.inputScript()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } else if (s.testMode && detail::activeTimers() == 0) {
        // Nothing can wake a blocking pump, and a script that did nothing waits, like the pump,
        // for something to happen: run what is pending, and fail loudly when there is nothing at
        // all instead of hanging (or spinning in) the test.
        QCoreApplication::sendPostedEvents();
        auto *dispatcher = QAbstractEventDispatcher::instance();
        const bool processed = dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        if (!processed && !s.ending && form.isLoaded() && form.loadGeneration() == generation
            && detail::activeTimers() == 0)
            reportBlockedWait(form, scripted);
    } else {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    checkCancelled(form, generation);
}

} // namespace

void dispatch(const std::function<void()> &fn, const QString &what)
{
    auto &s = state();
    const QString name = what.isEmpty() ? QStringLiteral("handler") : what;
    ++s.depth;
    s.handlers.push_back(name);
    try {
        fn();
    } catch (const WaitCancelled &) {
        // The handler was unwound on purpose: its form closed or the program ends.
    } catch (const platform::PlatformError &e) {
        reportDispatchError(QtWarningMsg,
            QStringLiteral("rt: error %1 in %2: %3").arg(int(e.number())).arg(name, e.description()),
            e.description());
    } catch (const std::exception &e) {
        const QString text = QString::fromLocal8Bit(e.what());
        reportDispatchError(
            QtCriticalMsg, QStringLiteral("rt: unexpected exception in %1: %2").arg(what, text), text);
    } catch (...) {
        reportDispatchError(QtCriticalMsg, QStringLiteral("rt: unexpected exception in %1").arg(what),
            QStringLiteral("Unexpected error in %1").arg(name));
    }
    if (!s.handlers.empty()) // resetForTests() may have cleared it under a running handler
        s.handlers.pop_back();
    if (--s.depth == 0) {
        if (s.ending)
            finishEnd();
        detail::schedulePurge();
    }
}

int dispatchDepth()
{
    return state().depth;
}

void pump(Form &form)
{
    pumpOnce(form, form.loadGeneration());
}

void waitWhile(Form &form, const std::function<bool()> &condition)
{
    const quint64 generation = form.loadGeneration();
    do {
        pumpOnce(form, generation);
    } while (condition());
}

void End()
{
    auto &s = state();
    if (!s.ending) {
        s.ending = true;
        for (Form *form : std::vector<Form *>(s.forms))
            form->closeForEnd();
        if (s.openBox)
            s.openBox->done(QMessageBox::Ok);
        if (s.endObserver)
            s.endObserver();
        detail::wakeUp();
        if (s.depth == 0)
            finishEnd();
    }
    throw WaitCancelled(WaitCancelled::Reason::ProgramEnd);
}

bool isEnding()
{
    return state().ending;
}

int run(Form &startup)
{
    auto &s = state();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    s.running = true;
    dispatch([&] { startup.show(); }, QStringLiteral("start-up"));
    if (!s.ending)
        QCoreApplication::exec();
    s.running = false;
    if (!s.ending) {
        // The loop was quit by the desktop, not by End(): the form objects end with the program.
        for (Form *form : std::vector<Form *>(s.forms))
            form->raiseTerminate();
    }
    detail::purgeNow();
    return 0;
}

void setAppTitle(const QString &title)
{
    state().appTitle = title;
}

QString appTitle()
{
    return state().appTitle;
}

} // namespace rt
