// Faults at the dispatch point: in test mode they fail the running test with their description
// (an error in a handler, a wait with nothing to wake it); the shipped program logs them, shows
// the player each distinct one once and goes on. Also the log listener every test program installs.

#include "platform/core/platform_error.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/test_seams.h"
#include "platform/runtime/windowed_controls.h"
#include "tests/platform/runtime/support/runtime_test_support.h"
#include "tests/support/log_listener.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace rt;
using testguard::ExpectLog;

namespace {

const char *kForm = R"(form F
  client = 200, 100
  scalemode = pixels
control button Command1
  place = 0, 0
  size = 50, 20
control button Command2
  place = 60, 0
  size = 50, 20
)";

struct PlantedFault
{
    const char *name;
    std::function<void()> raise;
    const char *reported; // what the failure of the test says
    const char *shown; // what the player reads in the message box
};

void PrintTo(const PlantedFault &fault, std::ostream *os)
{
    *os << fault.name;
}

const PlantedFault kFaults[] = {
    { "SubscriptOutOfRange", [] { throw platform::PlatformError::subscriptOutOfRange(); },
        "rt: error 9 in Command1 Click: Subscript out of range", "Subscript out of range" },
    { "Overflow", [] { throw platform::PlatformError::overflow(); },
        "rt: error 6 in Command1 Click: Overflow", "Overflow" },
    { "StandardException", [] { throw std::runtime_error("the bound is off by one"); },
        "rt: unexpected exception in Command1 Click: the bound is off by one", "the bound is off by one" },
    { "AnythingElse", [] { throw 7; }, "rt: unexpected exception in Command1 Click",
        "Unexpected error in Command1 Click" },
};

class DispatchFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::resetForTests();
        form = rt::testsupport::formFromText(QString::fromUtf8(kForm));
        form->load();
        form->on(QStringLiteral("Command2"), QStringLiteral("Click"), [this](Event &) { ++laterClicks; });
    }
    void TearDown() override
    {
        form.reset();
        test::resetForTests();
    }
    void plant(std::function<void()> fault)
    {
        form->on(QStringLiteral("Command1"), QStringLiteral("Click"), [this, fault](Event &) {
            ++started;
            fault();
            ++finished;
        });
    }
    void click(const char *name) { form->button(QString::fromLatin1(name)).click(); }

    std::unique_ptr<Form> form;
    int started = 0;
    int finished = 0;
    int laterClicks = 0;
};

class DispatchErrors : public DispatchFaults, public ::testing::WithParamInterface<PlantedFault>
{
};

TEST_P(DispatchErrors, InTestModeAnErrorInAHandlerFailsTheRunningTestWithItsDescription)
{
    plant(GetParam().raise);
    EXPECT_NONFATAL_FAILURE(click("Command1"), GetParam().reported);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(dispatchDepth(), 0);
    click("Command2"); // the runtime goes on
    EXPECT_EQ(laterClicks, 1);
}

// The shipped program: logged as before, shown once per distinct error, and the loop goes on.
TEST_P(DispatchErrors, TheShippedProgramLogsTheErrorShowsItOnceAndGoesOn)
{
    test::setTestMode(false);
    QStringList boxes;
    test::setMsgBoxAnswerer([&](const QString &text, const QString &) {
        boxes << text;
        return vbOK;
    });
    plant(GetParam().raise);
    {
        const bool platformError
            = QString::fromLatin1(GetParam().reported).startsWith(QLatin1String("rt: error"));
        ExpectLog logged(platformError ? QtWarningMsg : QtCriticalMsg,
            QRegularExpression::escape(QString::fromLatin1(GetParam().reported)) + QLatin1Char('$'));
        click("Command1");
        click("Command1");
        EXPECT_EQ(logged.count(), 2);
    }
    EXPECT_EQ(boxes, QStringList { QString::fromLatin1(GetParam().shown) });
    EXPECT_EQ(finished, 0);
    click("Command2");
    EXPECT_EQ(laterClicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, DispatchErrors, ::testing::ValuesIn(kFaults),
    [](const ::testing::TestParamInfo<PlantedFault> &info) { return std::string(info.param.name); });

TEST_F(DispatchFaults, InTestModeAWaitWithNothingToWakeItFailsTheTestAndUnwindsItsHandler)
{
    plant([this] { waitWhile(*form, [] { return true; }); });
    EXPECT_NONFATAL_FAILURE(click("Command1"),
        "rt: a wait of form F would block forever: no timer is running, no input script is installed "
        "and no event is pending (waiting in Command1 Click)");
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(dispatchDepth(), 0);
    click("Command2");
    EXPECT_EQ(laterClicks, 1);
}

// A scripted player that has run out of answers: asked, it does nothing, and nothing else can
// end the wait.
TEST_F(DispatchFaults, InTestModeAWaitWhoseInputScriptHasNothingToDoFailsTheTestAtOnce)
{
    int asked = 0;
    test::setInputScript([&] {
        ++asked;
        return false;
    });
    plant([this] { waitWhile(*form, [] { return true; }); });
    EXPECT_NONFATAL_FAILURE(click("Command1"),
        "rt: a wait of form F would block forever: no timer is running, the input script had nothing "
        "to do and no event is pending (waiting in Command1 Click)");
    // Given up at the first pass where nothing at all happened, never spinning on.
    EXPECT_LE(asked, 3);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(dispatchDepth(), 0);
    click("Command2");
    EXPECT_EQ(laterClicks, 1);
}

TEST_F(DispatchFaults, AWaitOfTheTestItselfWithNothingToWakeItFailsTheTestAndThrows)
{
    EXPECT_NONFATAL_FAILURE(
        EXPECT_THROW(waitWhile(*form, [] { return true; }), WaitCancelled), "would block forever");
}

TEST_F(DispatchFaults, TheShippedProgramShowsNoBoxWhileTheProgramEnds)
{
    test::setTestMode(false);
    int boxes = 0;
    test::setMsgBoxAnswerer([&](const QString &, const QString &) { return ++boxes, vbOK; });
    form->on(QStringLiteral("Command1"), QStringLiteral("Click"), [](Event &) { End(); });
    // An error of a handler that runs while End() closes the forms (a Terminate, say).
    ExpectLog logged(QtWarningMsg, QStringLiteral("rt: error 9 in ending: Subscript out of range"));
    click("Command1");
    ASSERT_TRUE(isEnding());
    dispatch([] { throw platform::PlatformError::subscriptOutOfRange(); }, QStringLiteral("ending"));
    EXPECT_EQ(boxes, 0);
}

// ---- the log listener every test program installs ----

TEST(LogListener, AWarningOrCriticalMessageDuringATestFailsIt)
{
    EXPECT_NONFATAL_FAILURE(qWarning("a stray warning"), "a warning was logged: a stray warning");
    EXPECT_NONFATAL_FAILURE(qCritical("a stray error"), "a critical was logged: a stray error");
}

TEST(LogListener, AnExpectLogScopeTakesTheMessagesItExpectsAndNoOthers)
{
    ExpectLog outer(QtWarningMsg, QStringLiteral("^picture .* cannot be read$"));
    {
        ExpectLog inner(QtWarningMsg, QStringLiteral("cannot"));
        qWarning("picture a.png cannot be read");
        EXPECT_EQ(inner.count(), 1);
    }
    qWarning("picture b.png cannot be read");
    EXPECT_EQ(outer.count(), 1);
    EXPECT_NONFATAL_FAILURE(qCritical("picture c.png cannot be read"), "a critical was logged");
}

TEST(LogListener, AnExpectLogScopeThatSawNothingFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE({ ExpectLog never(QtWarningMsg, QStringLiteral("never logged")); },
        "no warning matching \"never logged\" came");
}

} // namespace
