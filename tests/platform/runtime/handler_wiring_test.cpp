// Handler registration: a handler that could never fire (a misspelt control or event) is refused
// at registration, and typed handlers get and give back their events' arguments.

#include "platform/core/platform_error.h"
#include "platform/runtime/control_events.h"
#include "platform/runtime/event_args.h"
#include "platform/runtime/form.h"
#include "platform/runtime/test_seams.h"
#include "tests/platform/runtime/support/runtime_test_support.h"
#include "tests/support/log_listener.h"

#include <gtest/gtest.h>

using namespace rt;
using platform::PlatformError;

namespace {

const char *kForm = R"(form Wired
  client = 200, 100
  scalemode = pixels
menu mnu(0)
  caption = "Game"
control button Command1
  place = 0, 0
  size = 50, 20
control label Tally(3)
  place = 0, 30
  size = 50, 20
control image Pic
  place = 60, 30
  size = 20, 20
control shape Edge
  place = 0, 60
  size = 20, 20
control textbox Notes
  place = 100, 0
  size = 50, 20
control timer Tick
  interval = 10
control user Gauge
  class = Test.Gauge
  place = 100, 60
  size = 20, 20
control user Stray
  class = Test.Undeclared
  place = 130, 60
  size = 20, 20
)";

// One registration case. An empty control names the form itself. A refusal of 0 means the
// registration must not throw. Otherwise the error must carry that number, and `text` need only
// appear somewhere in its description.
struct Wiring
{
    const char *control;
    const char *event;
    int refusal; // 0: accepted, otherwise the error number
    const char *text; // a part of the refusal's description
};

// gtest uses this overload to print a failing case as its control and event instead of as raw
// bytes.
void PrintTo(const Wiring &w, std::ostream *os)
{
    *os << '"' << w.control << "\" " << w.event;
}

// The accepted cases match control and event names without regard to case ("command1", "CLICK",
// "activate"), and they name an array member (Tally) or a menu (mnu) without an index. An unknown
// control is refused with SubscriptOutOfRange. An unknown event is refused with
// InvalidProcedureCall, and the description lists the events the target does raise, or "none".
const Wiring kWirings[] = {
    { "", "activate", 0, "" },
    { "", "QueryUnload", 0, "" },
    { "", "Terminate", 0, "" },
    { "command1", "CLICK", 0, "" },
    { "Tally", "DblClick", 0, "" },
    { "Pic", "Click", 0, "" },
    { "Notes", "Click", 0, "" },
    { "Tick", "Timer", 0, "" },
    { "mnu", "Click", 0, "" },
    { "Gauge", "OwnerDraw", 0, "" },
    { "Comand1", "Click", PlatformError::SubscriptOutOfRange, "Wired: no control named \"Comand1\"" },
    { "Command1", "Clik", PlatformError::InvalidProcedureCall,
        "Wired: Command1 (button) raises no event \"Clik\" (it raises: Click)" },
    { "", "Load", PlatformError::InvalidProcedureCall,
        "the form raises no event \"Load\" (it raises: Activate, QueryUnload, Terminate)" },
    { "Edge", "Click", PlatformError::InvalidProcedureCall,
        "Edge (shape) raises no event \"Click\" (it raises: none)" },
    { "Tick", "Click", PlatformError::InvalidProcedureCall, "(it raises: Timer)" },
    { "mnu", "DblClick", PlatformError::InvalidProcedureCall, "mnu (menu) raises no event" },
    { "Gauge", "Ping", PlatformError::InvalidProcedureCall, "Gauge (Test.Gauge) raises no event \"Ping\"" },
    { "Stray", "Click", PlatformError::InvalidProcedureCall, "(it raises: none)" },
};

class HandlerWiring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::resetForTests();
        // Gauge's class gets its events declared in lower case, but the form text spells it
        // "Test.Gauge". The accepted Gauge cases show the lookup ignores case. Stray's class is
        // never declared, so Stray raises nothing.
        declareUserControlEvents(QStringLiteral("test.gauge"),
            { QStringLiteral("OwnerDraw"), QStringLiteral("MouseUp"), QStringLiteral("Click") });
        form = rt::testsupport::formFromText(QString::fromUtf8(kForm));
    }
    void TearDown() override
    {
        // The form is destroyed before the runtime is reset again, the reverse of the order SetUp
        // builds them in.
        form.reset();
        test::resetForTests();
    }
    std::unique_ptr<Form> form;
};

class Wirings : public HandlerWiring, public ::testing::WithParamInterface<Wiring>
{
};

TEST_P(Wirings, AHandlerThatCouldNeverFireIsRefusedNamingWhatIsWrong)
{
    const Wiring &w = GetParam();
    // The handler takes a plain `Event &`, so only the control and event names are checked here,
    // never the argument type.
    const auto registration
        = [&] { form->on(QString::fromLatin1(w.control), QString::fromLatin1(w.event), [](Event &) {}); };
    if (w.refusal == 0) {
        EXPECT_NO_THROW(registration());
        return;
    }
    try {
        registration();
        // Reaching this line means a case that should be refused was accepted.
        ADD_FAILURE() << "accepted";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.number(), w.refusal);
        // The full description is streamed on failure, so a mismatch shows what was actually said.
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(w.text))) << e.description().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Wirings, ::testing::ValuesIn(kWirings));

TEST_F(HandlerWiring, ARefusedRegistrationLeavesTheEarlierHandlerInPlace)
{
    int clicks = 0;
    form->on(QStringLiteral("Command1"), QStringLiteral("Click"), [&](ClickArgs &) { ++clicks; });
    // Click takes ClickArgs, so a MouseArgs handler is refused. The raise below then proves the
    // first handler is still registered and fires exactly once.
    EXPECT_THROW(
        form->on(QStringLiteral("Command1"), QStringLiteral("Click"), [](MouseArgs &) {}), PlatformError);
    // An index of -1 raises the event on a control that is not an array member.
    form->raise(QStringLiteral("Command1"), -1, QStringLiteral("Click"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(HandlerWiring, ATypedHandlerForAnEventWithOtherArgumentsIsRefused)
{
    try {
        form->on(QStringLiteral("Gauge"), QStringLiteral("OwnerDraw"), [](ClickArgs &) {});
        ADD_FAILURE() << "accepted";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.number(), PlatformError::InvalidProcedureCall);
        // The exact description is prefixed with the form's name, "Wired".
        EXPECT_EQ(e.description(),
            QStringLiteral("Wired: the handler of Gauge OwnerDraw takes the arguments of another event"));
    }
    // The form's own events are checked the same way: Activate does not take QueryUnload's
    // arguments.
    EXPECT_THROW(form->on(QString(), QStringLiteral("Activate"), [](QueryUnloadArgs &) {}), PlatformError);
}

TEST_F(HandlerWiring, AClickHandlerGetsTheMembersIndex)
{
    std::vector<int> indices;
    form->on(
        QStringLiteral("Tally"), QStringLiteral("Click"), [&](ClickArgs &a) { indices.push_back(a.index); });
    form->on(
        QStringLiteral("Pic"), QStringLiteral("Click"), [&](ClickArgs &a) { indices.push_back(a.index); });
    form->raise(QStringLiteral("Tally"), 3, QStringLiteral("Click"));
    form->raise(QStringLiteral("Pic"), -1, QStringLiteral("Click"));
    // The array member's index 3 reaches the handler, and a control outside any array gets -1.
    EXPECT_EQ(indices, (std::vector<int> { 3, -1 }));
}

TEST_F(HandlerWiring, AMouseHandlerReadsTheMouseAndGivesButtonAndShiftBack)
{
    MouseArgs seen;
    form->on(QStringLiteral("Gauge"), QStringLiteral("MouseUp"), [&](MouseArgs &a) {
        // Copied before the handler's writes, so `seen` holds what was raised.
        seen = a;
        a.button = -1;
        a.shift = 42;
        a.x = 99; // a copy: not given back
    });
    // The raised arguments are in the order button, shift, x, y. Only button and shift are written
    // back into the vector.
    std::vector<QVariant> args { QVariant(2), QVariant(1), QVariant(3.5f), QVariant(4.25f) };
    form->raise(QStringLiteral("Gauge"), -1, QStringLiteral("MouseUp"), args);
    EXPECT_EQ(seen.button, 2);
    EXPECT_EQ(seen.shift, 1);
    EXPECT_EQ(seen.x, 3.5f);
    EXPECT_EQ(seen.y, 4.25f);
    EXPECT_EQ(args[0].toInt(), -1);
    EXPECT_EQ(args[1].toInt(), 42);
    EXPECT_EQ(args[2].toFloat(), 3.5f);
}

TEST_F(HandlerWiring, AQueryUnloadHandlerReadsTheModeAndCancelsByReference)
{
    UnloadMode mode = UnloadMode::Code;
    form->on(QString(), QStringLiteral("QueryUnload"), [&](QueryUnloadArgs &a) {
        mode = a.mode;
        a.cancel = 1;
    });
    // QueryUnload's arguments are cancel then mode. Cancel is the one the handler gives back.
    std::vector<QVariant> args { QVariant(0), QVariant(int(UnloadMode::User)) };
    form->raise(QString(), -1, QStringLiteral("QueryUnload"), args);
    EXPECT_EQ(mode, UnloadMode::User);
    EXPECT_EQ(args[0].toInt(), 1);
    {
        // Loading warns once about Stray's undeclared user-control class. ExpectLog expects that
        // warning within this scope.
        testguard::ExpectLog placeholders(QtWarningMsg, QStringLiteral("no user-control class"));
        form->load();
    }
    // Unload runs the same typed handler, which sets cancel again, so the close is refused and the
    // mode reads Code.
    EXPECT_FALSE(form->unload()) << "the typed handler cancels a close from code too";
    EXPECT_EQ(mode, UnloadMode::Code);
}

TEST_F(HandlerWiring, AnOwnerDrawHandlerGetsTheHandlesAndMovesTheClientRectangle)
{
    OwnerDrawArgs seen;
    form->on(QStringLiteral("Gauge"), QStringLiteral("OwnerDraw"), [&](OwnerDrawArgs &a) {
        seen = a;
        a.left = 5;
        a.top = 6;
        a.width -= 10;
        a.height -= 12;
    });
    // OwnerDraw's arguments are graphics, left, top, width, height, picture. The handler's changes
    // become left 5, top 6, width 100 − 10 = 90 and height 50 − 12 = 38.
    std::vector<QVariant> args { QVariant::fromValue(quintptr(0x1234)), QVariant(0), QVariant(0),
        QVariant(100), QVariant(50), QVariant::fromValue(quintptr(0x99)) };
    form->raise(QStringLiteral("Gauge"), -1, QStringLiteral("OwnerDraw"), args);
    EXPECT_EQ(seen.graphics, quintptr(0x1234));
    EXPECT_EQ(seen.picture, quintptr(0x99));
    EXPECT_EQ(seen.width, 100);
    EXPECT_EQ(seen.height, 50);
    EXPECT_EQ((std::vector<int> { args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt() }),
        (std::vector<int> { 5, 6, 90, 38 }));
    // The picture handle the handler never touched comes back unchanged.
    EXPECT_EQ(args[5].value<quintptr>(), quintptr(0x99));
}

TEST_F(HandlerWiring, ArgumentsTheRaiserDidNotPassReadAsDefaultsAndAreNotAdded)
{
    // Every field starts at 7, so zeros afterwards prove the missing arguments were read as
    // defaults.
    MouseArgs seen { 7, 7, 7, 7, 7 };
    form->on(QStringLiteral("Gauge"), QStringLiteral("MouseUp"), [&](MouseArgs &a) {
        seen = a;
        a.button = 1;
    });
    std::vector<QVariant> none;
    form->raise(QStringLiteral("Gauge"), -1, QStringLiteral("MouseUp"), none);
    EXPECT_EQ(seen.button, 0);
    EXPECT_EQ(seen.x, 0.0f);
    // The handler's write to button is not appended to an empty argument list.
    EXPECT_TRUE(none.empty());
}

} // namespace
