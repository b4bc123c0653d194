/*
 * Tests waitWhile, the runtime's wait that pumps events while its condition holds, on a form with
 * a button, an image and two timers. The tests cover nested timed waits, clock scaling, input
 * scripts, and cancellation by unload, reload and End. They also cover handler errors caught at
 * dispatch, detection of waits that can never end, the message box answerer, run, and Terminate.
 * Each test starts from reset runtime state and a fresh form, whose Timer1 handler counts ticks
 * and disables itself; that is what ends every sleep.
 */
#include "platform/core/platform_error.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/test_seams.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"
#include "tests/platform/runtime/support/runtime_test_support.h"
#include "tests/support/runtime_fault_listener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace rt;

namespace {

// Coordinates are in pixels. Both timers start disabled, so nothing ticks until a test arms one.
// Timer2's 1 ms interval makes it fire on almost the next pump.
const char *kForm = R"(form W
  client = 200, 100
  scalemode = pixels
control button Command1
  place = 100, 0
  size = 50, 20
control image Pic
  place = 0, 0
  size = 20, 20
control timer Timer1
  interval = 1000
  enabled = false
control timer Timer2
  interval = 1
  enabled = false
)";

class Waits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resetting before the form is built keeps ending state, scripts and clock scale left by
        // an earlier test from reaching this one.
        test::resetForTests();
        form = testsupport::formFromText(QString::fromUtf8(kForm));
        form->show();
        // The tick of Timer1 ends every timed wait, as the game's one timer does.
        form->on(QStringLiteral("Timer1"), QStringLiteral("Timer"), [this](Event &) {
            ++ticks;
            form->timer(QStringLiteral("Timer1")).setEnabled(false);
        });
    }
    void TearDown() override
    {
        // The form is destroyed before the reset, so its teardown runs while the runtime state it
        // was made under still exists.
        form.reset();
        test::resetForTests();
    }

    // A timed wait on Timer1: set the interval, enable, pump until the tick disables it.
    void sleep(int ms)
    {
        TimerControl &t = form->timer(QStringLiteral("Timer1"));
        t.setInterval(ms);
        t.setEnabled(true);
        // The wait holds only while Timer1 is enabled, so the tick handler disabling it is the one
        // thing that ends the sleep.
        waitWhile(*form, [&] { return t.isEnabled(); });
    }

    std::unique_ptr<Form> form;
    // Records handler steps in order, so tests can check which code ran before and after a wait.
    QStringList log;
    // Counts Timer1 ticks. Each completed sleep adds one.
    int ticks = 0;
};

TEST_F(Waits, EveryWaitPumpsAtLeastOnceEvenWhenItsConditionNeverHeld)
{
    bool ran = false;
    // The queued call can only run if the wait pumps the event loop, even though its condition is
    // already false.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    waitWhile(*form, [] { return false; });
    EXPECT_TRUE(ran);
}

TEST_F(Waits, NestedTimedWaitsShareOneTimerAndEndLastInFirstOut)
{
    // Runs inside the outer ten-minute sleep. Re-arming Timer1 at 1 ms replaces the long interval,
    // and because the one tick disables Timer1, the outer wait's condition is false too. That is
    // why ticks is 1.
    form->on(QStringLiteral("Timer2"), QStringLiteral("Timer"), [this](Event &) {
        form->timer(QStringLiteral("Timer2")).setEnabled(false);
        log << QStringLiteral("inner start");
        sleep(1); // re-arms the shared timer
        log << QStringLiteral("inner end");
    });
    form->on(QStringLiteral("Command1"), QStringLiteral("Click"), [this](Event &) {
        log << QStringLiteral("outer start");
        form->timer(QStringLiteral("Timer2")).setEnabled(true);
        sleep(600000); // ten minutes: only the inner tick can end it
        log << QStringLiteral("outer end");
    });
    QElapsedTimer clock;
    clock.start();
    form->button(QStringLiteral("Command1")).click();
    EXPECT_EQ(log, (QStringList { "outer start", "inner start", "inner end", "outer end" }));
    EXPECT_EQ(ticks, 1);
    // Finishing well under a minute shows the ten-minute interval never ran out.
    EXPECT_LT(clock.elapsed(), 60000);
    // Zero depth shows every nested dispatch returned.
    EXPECT_EQ(dispatchDepth(), 0);
}

TEST_F(Waits, ClockScaleZeroMakesTimedWaitsInstant)
{
    // With the clock scaled to zero, both sleeps tick at once regardless of their intervals: two
    // ticks in well under ten seconds.
    test::setClockScale(0);
    QElapsedTimer clock;
    clock.start();
    sleep(600000);
    sleep(1000);
    EXPECT_EQ(ticks, 2);
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST_F(Waits, ClickWaitEndsWhenAHandlerRunInsideItStoresTheAnswer)
{
    int answer = 0;
    int scriptCalls = 0;
    form->on(QStringLiteral("Pic"), QStringLiteral("Click"), [&](Event &) { answer = 5; });
    form->on(QStringLiteral("Command1"), QStringLiteral("Click"), [&](Event &) {
        log << QStringLiteral("waiting");
        waitWhile(*form, [&] { return answer == 0; });
        log << QStringLiteral("answered %1").arg(answer);
    });
    // The wait calls the input script when it needs input. Clicking Pic runs Pic's handler inside
    // the wait, which stores the answer and ends it.
    test::setInputScript([&] {
        ++scriptCalls;
        // The player clicks the picture through the real mouse path.
        return testsupport::mouseClick(form->image(QStringLiteral("Pic")));
    });
    testsupport::mouseClick(form->button(QStringLiteral("Command1")));
    EXPECT_EQ(log, (QStringList { "waiting", "answered 5" }));
    EXPECT_GE(scriptCalls, 1);
}

TEST_F(Waits, ClosingTheFormUnwindsItsWaitingHandlerAndNothingAfterTheWaitRuns)
{
    form->on(QStringLiteral("Command1"), QStringLiteral("Click"), [&](Event &) {
        log << QStringLiteral("before");
        waitWhile(*form, [] { return true; });
        log << QStringLiteral("after");
    });
    // Unloading the form from inside the wait unwinds the waiting handler, so "after" is never
    // logged.
    test::setInputScript([&] { return form->unload(); });
    form->button(QStringLiteral("Command1")).click();
    EXPECT_EQ(log, QStringList { "before" });
    EXPECT_FALSE(form->isLoaded());
    EXPECT_FALSE(isEnding()); // closing a window is not the end of the program
    EXPECT_EQ(dispatchDepth(), 0);
}

TEST_F(Waits, ReloadingTheFormCancelsAWaitStartedBeforeTheReload)
{
    form->on(QStringLiteral("Command1"), QStringLiteral("Click"), [&](Event &) {
        waitWhile(*form, [] { return true; });
        log << QStringLiteral("after");
    });
    // The form is loaded again by the time the wait resumes, yet the wait started before the
    // unload is still cancelled.
    test::setInputScript([&] {
        form->unload();
        form->show(); // a new battle in the same window: the old wait must not go on
        return true;
    });
    form->button(QStringLiteral("Command1")).click();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(form->isLoaded());
}

TEST_F(Waits, EndingTheProgramUnwindsEveryNestedWait)
{
    int ends = 0;
    // The observer shows End takes effect exactly once, even though it unwinds two nested waits.
    test::setEndObserver([&] { ++ends; });
    form->on(QStringLiteral("Timer2"), QStringLiteral("Timer"), [&](Event &) {
        form->timer(QStringLiteral("Timer2")).setEnabled(false);
        log << QStringLiteral("inner");
        // End unwinds the Timer2 handler, its caller's sleep and the click handler. After it, the
        // form is unloaded and no timer is active.
        End();
        log << QStringLiteral("after End"); // never
    });
    form->on(QStringLiteral("Command1"), QStringLiteral("Click"), [&](Event &) {
        form->timer(QStringLiteral("Timer2")).setEnabled(true);
        sleep(600000);
        log << QStringLiteral("after outer wait"); // never
    });
    form->button(QStringLiteral("Command1")).click();
    EXPECT_EQ(log, QStringList { "inner" });
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(isEnding());
    EXPECT_FALSE(form->isLoaded());
    EXPECT_EQ(test::activeTimerCount(), 0);
    EXPECT_EQ(dispatchDepth(), 0);
    // Nothing can bring a form back once the program ends.
    EXPECT_THROW(form->show(), WaitCancelled);
}

TEST_F(Waits, EndOutsideAnyHandlerThrowsTheCancellationToItsCaller)
{
    // No handler surrounds this call, so the cancellation End throws reaches the caller directly,
    // and a repeated End throws again.
    EXPECT_THROW(End(), WaitCancelled);
    EXPECT_TRUE(isEnding());
    EXPECT_THROW(End(), WaitCancelled); // a second End only unwinds
}

TEST_F(Waits, AnErrorRaisedByAHandlerIsCaughtAtTheDispatchPoint)
{
    form->on(QStringLiteral("Command1"), QStringLiteral("Click"), [&](Event &) {
        log << QStringLiteral("first");
        // Looking up a missing label raises error 9. The click dispatch catches it, so the handler
        // stops but the next click runs it afresh.
        form->label(QStringLiteral("NoSuchLabel")); // subscript out of range
        log << QStringLiteral("not reached");
    });
    // Expects exactly two DispatchError faults matching this message, one for each click.
    const testguard::ExpectFault planted(test::Fault::DispatchError,
        QStringLiteral("^rt: error 9 in Command1 Click: Subscript out of range$"), 2);
    form->button(QStringLiteral("Command1")).click();
    form->button(QStringLiteral("Command1")).click();
    EXPECT_EQ(log, (QStringList { "first", "first" }));
    EXPECT_EQ(dispatchDepth(), 0);
}

TEST_F(Waits, AnErrorRaisedByAPropertySetterInAHandlerIsCaughtAtTheDispatchPoint)
{
    form->on(QStringLiteral("Command1"), QStringLiteral("Click"),
        [&](Event &) { form->image(QStringLiteral("Pic")).setLeft(std::nan("")); });
    const testguard::ExpectFault planted(
        test::Fault::DispatchError, QStringLiteral("^rt: error 6 in Command1 Click: Overflow$"));
    EXPECT_NO_THROW(form->button(QStringLiteral("Command1")).click());
    EXPECT_EQ(form->image(QStringLiteral("Pic")).left(), 0);
}

TEST_F(Waits, AWaitThatCouldNeverEndFailsLoudlyUnderTestMode)
{
    // The threadsafe style runs the death statement in a fresh run of the test binary, so the
    // parent's Qt state is not forked.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without a fault reporter (a program that installs none) the runtime aborts; with one the
    // test fails and the wait unwinds (dispatch_faults_test.cpp).
    EXPECT_DEATH(
        {
            test::setFaultReporter(nullptr);
            waitWhile(*form, [] { return true; });
        },
        "would block forever");
}

TEST_F(Waits, AWaitWhoseInputScriptHasNothingToDoEndsTheProgramWithoutAFaultReporter)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The input script returns false, meaning it did nothing, and no timer runs, so nothing could
    // ever end this wait.
    EXPECT_DEATH(
        {
            test::setFaultReporter(nullptr);
            test::setInputScript([] { return false; });
            waitWhile(*form, [] { return true; });
        },
        "would block forever: no timer is running, the input script had nothing to do");
}

TEST_F(Waits, MessageBoxesGoToTheAnswererWithTheApplicationTitle)
{
    QStringList seen;
    // The answerer stands in for the dialog and receives the text and title. The first message
    // shows the default application title; the second shows the one set by setAppTitle.
    test::setMsgBoxAnswerer([&](const QString &text, const QString &title) {
        seen << title + QStringLiteral(": ") + text;
        return vbOK;
    });
    EXPECT_EQ(MsgBox(QStringLiteral("Вы выиграли битву!")), vbOK);
    setAppTitle(QStringLiteral("Other"));
    MsgBox(QStringLiteral("b"));
    EXPECT_EQ(seen, (QStringList { "Varnok_Trundeck: Вы выиграли битву!", "Other: b" }));
}

TEST_F(Waits, RunReturnsOnceTheProgramEndsAndRaisesNoTerminate)
{
    bool terminated = false;
    form->hide();
    // Ending the program from Activate makes run return 0. Terminate is not raised when the
    // program ends this way.
    form->onActivate([&] { End(); });
    form->onTerminate([&] { terminated = true; });
    EXPECT_EQ(run(*form), 0);
    EXPECT_TRUE(isEnding());
    EXPECT_FALSE(terminated);
}

TEST_F(Waits, TerminateIsRaisedOnceForEveryFormEverLoaded)
{
    int terminated = 0;
    form->onTerminate([&] { ++terminated; });
    // Raising Terminate twice calls the form's handler only once.
    test::raiseTerminate();
    test::raiseTerminate();
    EXPECT_EQ(terminated, 1);
}

} // namespace
