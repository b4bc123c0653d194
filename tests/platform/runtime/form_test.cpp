/*
 * Tests forms built from text definitions: showing builds a fixed-size window from the caption and
 * client size, twips become pixels, Activate comes once per showing, unloads by code and by the
 * close box are told apart and can be refused, run-time array members copy their template, menus
 * raise Click with their index, and overflowing loads or moves raise errors without leaving
 * windows. Each test starts from test::resetForTests() and a Game form that is parsed but not yet
 * loaded. Work that show() queues, such as Activate, runs only when drain() pumps the posted
 * events.
 */
#include "platform/core/platform_error.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/test_seams.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"
#include "platform/runtime/windowless_host.h"
#include "tests/platform/runtime/support/runtime_test_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace rt;

namespace {

// Pixel scale throughout, two menu arrays whose only members are 0 and 4, a hidden transparent
// LbPos array with just its template at index 0, a plain label and a button; the Cyrillic captions
// check that non-ASCII text reaches the window and menus unchanged.
const char *kGame = R"(form Game
  caption = "Varnok Trundeck"
  client = 300, 200
  scalemode = pixels
  backcolor = &H00FF0000&
menu new_game(0)
  caption = "Новая игра"
menu help(4)
  caption = "Помощь"
control label LbPos(0)
  place = 10, 20
  size = 16, 21
  caption = "0"
  backstyle = transparent
  visible = false
control label LB_Mess
  place = 50, 50
  size = 100, 20
  caption = "Ход игрока"
control button Command1
  place = 200, 150
  size = 60, 30
  caption = "Ход"
)";

// Returns the number of the PlatformError that fn throws, or 0 when fn returns normally; any other
// exception escapes and fails the test.
int errorNumber(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const platform::PlatformError &e) {
        return e.number();
    }
    return 0;
}

class Forms : public ::testing::Test
{
protected:
    // The reset runs before the form is built, and the form is only parsed here, so tests can
    // check isLoaded() from an unloaded start.
    void SetUp() override
    {
        test::resetForTests();
        game = testsupport::formFromText(QString::fromUtf8(kGame));
    }
    void TearDown() override
    {
        // The form is released before the second reset, so no window of this test is still alive
        // when the runtime state is cleared.
        game.reset();
        test::resetForTests();
    }
    void drain()
    {
        // Queued calls (Activate) run here; no timer is involved.
        QCoreApplication::sendPostedEvents();
        // Also handles whatever the posted calls queue in turn.
        QCoreApplication::processEvents();
    }
    std::unique_ptr<Form> game;
};

TEST_F(Forms, ShowBuildsAFixedSizeWindowWithTheDefinitionsCaptionAndClientSize)
{
    game->show();
    ASSERT_TRUE(game->isLoaded());
    EXPECT_EQ(game->window()->windowTitle(), QStringLiteral("Varnok Trundeck"));
    EXPECT_EQ(game->clientWidget()->size(), QSize(300, 200));
    EXPECT_FALSE(game->window()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(game->window()->minimumSize(), game->window()->maximumSize());
    game->setCaption(QStringLiteral("Varnok Trundeck - Сложность: 13.6"));
    EXPECT_EQ(game->window()->windowTitle(), QStringLiteral("Varnok Trundeck - Сложность: 13.6"));
}

TEST_F(Forms, ClientSizeInTwipsBecomesPixelsAtFifteenTwipsEach)
{
    // At fifteen twips a pixel: client 8160 x 5955 becomes 544 x 397, and the label's place 2880,
    // 1920 and size 150 x 300 become 192, 128 and 10 x 20.
    auto dialog = testsupport::formFromText(
        QStringLiteral("form D\nclient = 8160, 5955\nscalemode = twips\n"
                       "control label L\n place = 2880, 1920\n size = 150, 300\n"));
    dialog->show();
    EXPECT_EQ(dialog->clientWidget()->size(), QSize(544, 397));
    EXPECT_EQ(dialog->label(QStringLiteral("L")).pixelRect(), QRect(192, 128, 10, 20));
    EXPECT_EQ(dialog->scaleMode(), ScaleMode::Twips);
}

TEST_F(Forms, ActivateIsRaisedOncePerShowingWhateverTheDesktopDoes)
{
    int activations = 0;
    game->onActivate([&] { ++activations; });
    game->show();
    // The posted Activate runs in drain(), not inside show().
    EXPECT_EQ(activations, 0); // from the event loop, not inside show()
    drain();
    EXPECT_EQ(activations, 1);
    // The desktop re-activates the window after a message box or a switch of programs.
    for (int i = 0; i < 3; ++i) {
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(game->window(), &deactivate);
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(game->window(), &activate);
        game->show(); // showing a shown form is no new showing either
        drain();
    }
    EXPECT_EQ(activations, 1);
    // Hiding and showing again, or unloading and showing again, counts as a new showing, so the
    // count steps to 2 and then 3.
    game->hide();
    game->show();
    drain();
    EXPECT_EQ(activations, 2);
    game->unload();
    game->show();
    drain();
    EXPECT_EQ(activations, 3);
}

TEST_F(Forms, CloseBoxAndUnloadFromCodeAreToldApart)
{
    // Without this second shown form, the close box on Game would be the last visible window and
    // would end the program.
    auto other = testsupport::formFromText(QStringLiteral("form O\nclient = 10, 10\n"));
    other->show(); // keeps a window on screen, so the close box does not end the program
    std::vector<UnloadMode> modes;
    game->onQueryUnload([&](int &, UnloadMode mode) { modes.push_back(mode); });
    game->show();
    EXPECT_TRUE(game->unload());
    game->show();
    // Goes through the same path as the close box, so QueryUnload sees UnloadMode::User after the
    // earlier Code.
    game->requestUserClose();
    EXPECT_EQ(modes, (std::vector<UnloadMode> { UnloadMode::Code, UnloadMode::User }));
    EXPECT_FALSE(game->isLoaded());
    EXPECT_FALSE(isEnding());
}

TEST_F(Forms, AQueryUnloadHandlerCanKeepTheFormOpen)
{
    // Setting cancel to nonzero refuses both the unload from code, which then returns false, and
    // the close box.
    game->onQueryUnload([&](int &cancel, UnloadMode) { cancel = 1; });
    game->show();
    EXPECT_FALSE(game->unload());
    // Flushes anything the refused unload posted before the close box is tried.
    QCoreApplication::sendPostedEvents();
    game->window()->close(); // the close box
    EXPECT_TRUE(game->isLoaded());
    EXPECT_TRUE(game->isShown());
}

TEST_F(Forms, ThePlayerClosingTheLastVisibleWindowEndsTheProgram)
{
    int ends = 0;
    test::setEndObserver([&] { ++ends; });
    auto dialog = testsupport::formFromText(QStringLiteral("form D\nclient = 10, 10\n"));
    // A loaded but hidden form does not keep the program alive, and ending the program unloads it
    // too.
    dialog->load(); // loaded but hidden, as the new-game dialog during a battle
    game->show();
    game->window()->close();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(isEnding());
    EXPECT_FALSE(dialog->isLoaded());
}

TEST_F(Forms, UnloadDestroysControlsButHandlersAndTheFormObjectStay)
{
    int clicks = 0;
    // Names are matched without regard to case: "command1" and "CLICK" still reach Command1's
    // Click.
    game->on(QStringLiteral("command1"), QStringLiteral("CLICK"), [&](Event &) { ++clicks; });
    game->show();
    // Each load takes a new, larger generation, which is how the reload is told apart from the
    // first load.
    const quint64 firstLoad = game->loadGeneration();
    game->label(QStringLiteral("LB_Mess")).setCaption(QStringLiteral("changed"));
    game->unload();
    EXPECT_FALSE(game->hasControl(QStringLiteral("LB_Mess")));
    EXPECT_EQ(game->window(), nullptr);
    game->show();
    EXPECT_GT(game->loadGeneration(), firstLoad);
    // Controls are rebuilt from the definition on the new load, so the caption changed before the
    // unload is lost.
    EXPECT_EQ(game->label(QStringLiteral("LB_Mess")).caption(), QStringLiteral("Ход игрока")); // rebuilt
    testsupport::mouseClick(game->button(QStringLiteral("Command1")));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Forms, ReadingAControlOfAFormNeverShownLoadsItUnseen)
{
    EXPECT_FALSE(game->isLoaded());
    // Reading a control loads the form on demand; its window is built but stays hidden.
    EXPECT_EQ(game->label(QStringLiteral("LB_Mess")).caption(), QStringLiteral("Ход игрока"));
    EXPECT_TRUE(game->isLoaded());
    EXPECT_FALSE(game->isShown());
    EXPECT_FALSE(game->window()->isVisible());
}

TEST_F(Forms, MissingControlsAndWrongKindsRaiseTheirErrors)
{
    // Error numbers: an unknown name, an array index that is not loaded, and an array named
    // without an index give SubscriptOutOfRange; the wrong kind gives TypeMismatch.
    EXPECT_EQ(errorNumber([&] { game->control(QStringLiteral("Nothing")); }),
        platform::PlatformError::SubscriptOutOfRange);
    EXPECT_EQ(errorNumber([&] { game->label(QStringLiteral("LbPos"), 3); }),
        platform::PlatformError::SubscriptOutOfRange);
    EXPECT_EQ(errorNumber([&] { game->label(QStringLiteral("LbPos")); }),
        platform::PlatformError::SubscriptOutOfRange);
    EXPECT_EQ(
        errorNumber([&] { game->image(QStringLiteral("LB_Mess")); }), platform::PlatformError::TypeMismatch);
}

TEST_F(Forms, RunTimeMembersAreCopiesOfTheTemplateHiddenUntilShownAndInFrontOfTheirBand)
{
    Label &templ = game->label(QStringLiteral("LbPos"), 0);
    // Set at run time on the template, so the check below shows that members copy the template's
    // current state, not only the definition.
    templ.setForeColor(0x8000000Bu);
    for (int i = 1; i <= 6; ++i) {
        auto &member = static_cast<Label &>(game->loadMember(QStringLiteral("LbPos"), i));
        EXPECT_FALSE(member.isVisible());
        EXPECT_EQ(member.caption(), QStringLiteral("0"));
        EXPECT_EQ(member.foreColor(), 0x8000000Bu);
        EXPECT_FALSE(member.isOpaque());
        EXPECT_EQ(member.pixelRect(), templ.pixelRect());
        EXPECT_EQ(member.index(), i);
    }
    // Indices come back sorted, and the lowercase name still finds the array.
    EXPECT_EQ(game->memberIndices(QStringLiteral("lbpos")), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 }));
    // The newest member, index 6, is at the front of the windowless host's stack.
    EXPECT_EQ(game->host()->stack().front(), &game->windowless(QStringLiteral("LbPos"), 6));

    // An index already loaded, a control that is not an array, and unloading the definition's own
    // member 0 are each refused.
    EXPECT_EQ(errorNumber([&] { game->loadMember(QStringLiteral("LbPos"), 3); }),
        platform::PlatformError::InvalidProcedureCall);
    EXPECT_EQ(errorNumber([&] { game->loadMember(QStringLiteral("LB_Mess"), 1); }),
        platform::PlatformError::SubscriptOutOfRange);
    EXPECT_EQ(errorNumber([&] { game->unloadMember(QStringLiteral("LbPos"), 0); }),
        platform::PlatformError::InvalidProcedureCall);
    game->unloadMember(QStringLiteral("LbPos"), 3);
    EXPECT_FALSE(game->hasControl(QStringLiteral("LbPos"), 3));
    // A reload forgets the run-time members: the definition has only the template.
    game->unload();
    game->show();
    EXPECT_EQ(game->memberIndices(QStringLiteral("LbPos")), std::vector<int> { 0 });
}

// Both a mouse click on help(4) and a direct click() on new_game(0) deliver the member's index in
// Event::index.
TEST_F(Forms, MenuItemsRaiseClickWithTheirIndex)
{
    std::vector<int> indices;
    game->on(QStringLiteral("help"), QStringLiteral("Click"), [&](Event &e) { indices.push_back(e.index); });
    game->on(
        QStringLiteral("new_game"), QStringLiteral("Click"), [&](Event &e) { indices.push_back(e.index); });
    game->show();
    testsupport::mouseClick(game->menuItem(QStringLiteral("help"), 4));
    game->menuItem(QStringLiteral("new_game"), 0).click();
    EXPECT_EQ(indices, (std::vector<int> { 4, 0 }));
    EXPECT_EQ(game->menuItem(QStringLiteral("help"), 4).action()->text(), QStringLiteral("Помощь"));
}

TEST_F(Forms, AMenuHandlerMayUnloadItsOwnFormSafely)
{
    auto dialog = testsupport::formFromText(QStringLiteral("form D\nclient = 10, 10\n"));
    // The handler unloads the very form whose menu is dispatching it, then shows another form, so
    // the program is not ending.
    game->on(QStringLiteral("new_game"), QStringLiteral("Click"), [&](Event &) {
        game->unload();
        dialog->show();
    });
    game->show();
    testsupport::mouseClick(game->menuItem(QStringLiteral("new_game"), 0));
    EXPECT_FALSE(game->isLoaded());
    EXPECT_TRUE(dialog->isShown());
    EXPECT_FALSE(isEnding());
    // The old controls are freed only once the posted events run, after the handler has returned.
    QCoreApplication::sendPostedEvents(); // frees the old controls
    QCoreApplication::processEvents();
}

TEST_F(Forms, TheBackgroundPictureIsDrawnFromTheTopLeftCornerUnscaled)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bg.png"));
    // A 4 x 3 red picture on a 10 x 10 client: pixels (0,0) to (3,2) are red, while (4,2) and
    // (3,3) fall just outside and show the back color.
    QImage bg(4, 3, QImage::Format_RGB32);
    bg.fill(Qt::red);
    ASSERT_TRUE(bg.save(path));
    auto form = testsupport::formFromText(
        QStringLiteral("form B\nclient = 10, 10\nscalemode = pixels\nbackcolor = &H00FF0000&\npicture = %1\n")
            .arg(path));
    form->show();
    const QImage shot = form->clientWidget()->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(3, 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(4, 2)), QColor(Qt::blue)); // &H00FF0000& is blue
    EXPECT_EQ(QColor(shot.pixel(3, 3)), QColor(Qt::blue));
}

TEST_F(Forms, ALoadThatOverflowsRaisesAndLeavesNoWindowBehind)
{
    // A client area and a control place past the int range, and a control whose place and size
    // each fit but whose right edge does not: the first fails before the window is built, the
    // others after it.
    const char *const definitions[] = {
        "form Huge\nclient = 1e12, 1\nscalemode = pixels\n",
        "form Far\nclient = 10, 10\nscalemode = pixels\ncontrol label L\n place = 1e12, 0\n size = 5, 5\n",
        "form Edge\nclient = 10, 10\nscalemode = pixels\ncontrol label L\n place = 2e9, 0\n"
        " size = 2e9, 5\n",
    };
    // The top-level widget count is compared after each failed load, once the purge of unloaded
    // windows has run.
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    for (const char *text : definitions) {
        SCOPED_TRACE(text);
        auto form = testsupport::formFromText(QString::fromUtf8(text));
        EXPECT_EQ(errorNumber([&] { form->load(); }), platform::PlatformError::Overflow);
        EXPECT_FALSE(form->isLoaded());
        EXPECT_EQ(form->window(), nullptr);
        QCoreApplication::sendPostedEvents(); // the runtime's purge of unloaded windows
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
    }
}

TEST_F(Forms, MovingAControlsEdgePastTheIntRangeRaisesOverflowAndLeavesItWhereItWas)
{
    Control &label = game->control(QStringLiteral("LB_Mess"));
    const QRect before = label.pixelRect();
    // 2e9 + 100 still fits in an int, so this move succeeds; 2e9 + 2e9 = 4e9 does not, so the
    // second move raises Overflow and the rect stays where the first move put it.
    EXPECT_EQ(errorNumber([&] { label.move(2e9, 50, 100, 20); }), 0);
    EXPECT_EQ(errorNumber([&] { label.move(2e9, 50, 2e9, 20); }), platform::PlatformError::Overflow);
    // A negative height is refused with InvalidProcedureCall and also leaves the rect unchanged.
    EXPECT_EQ(errorNumber([&] { label.move(50, -2e9, 100, -2e9); }),
        platform::PlatformError::InvalidProcedureCall); // a negative size is refused as before
    EXPECT_EQ(label.pixelRect(), QRect(2000000000, 50, 100, 20));
    label.move(before.x(), before.y(), before.width(), before.height());
    EXPECT_EQ(label.pixelRect(), before);
}

TEST_F(Forms, ABadDefinitionFileRaisesAnErrorNamingItsLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.def"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("form F\nclient = 1, 1\ncontrol gadget G\n");
    f.close();
    // Built from a file path rather than text, so the error's description can name the file and
    // the third line, where the control of an unknown kind stands.
    Form form(path);
    try {
        form.load();
        FAIL() << "loaded";
    } catch (const platform::PlatformError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("bad.def:3:"))) << e.description().toStdString();
    }
    // A failed parse leaves the form unloaded.
    EXPECT_FALSE(form.isLoaded());
}

TEST_F(Forms, WidgetsForTheDesktopLayerExistWhileLoaded)
{
    game->show();
    EXPECT_NE(game->clientWidget(), nullptr);
    EXPECT_EQ(game->clientWidget()->window(), game->window());
    // The form's screen position is the global position of the client area's top-left corner, not
    // of the window frame.
    EXPECT_EQ(game->screenPosition(), game->clientWidget()->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(game->button(QStringLiteral("Command1")).widget()->parentWidget(), game->clientWidget());
    game->unload();
    // The client widget exists only while the form is loaded.
    EXPECT_EQ(game->clientWidget(), nullptr);
}

} // namespace

// The keyboard walks the windowed controls by their tab index, whatever their order in the file
// or their container, and the lowest index has the focus when the window is first shown.
TEST_F(Forms, TabKeyFollowsTheTabIndexAndTheLowestIndexHasTheFocus)
{
    // Tab indices: Start 0, the frame Box 1, Level 2, Extra 3, Ai 4; three of the controls sit
    // inside Box, and the file order differs from the tab order.
    auto dialog = testsupport::formFromText(QStringLiteral(
        "form D\nclient = 400, 300\nscalemode = pixels\n"
        "control frame Box\n place = 0, 0\n size = 200, 100\n tabindex = 1\n"
        "control checkbox Ai\n container = Box\n place = 0, 60\n size = 100, 20\n tabindex = 4\n"
        "control option Level(0)\n container = Box\n place = 0, 0\n size = 100, 20\n value = 1\n"
        " tabindex = 2\n"
        "control checkbox Extra\n container = Box\n place = 0, 30\n size = 100, 20\n tabindex = 3\n"
        "control button Start\n place = 100, 200\n size = 100, 30\n tabindex = 0\n"));
    dialog->show();
    drain();
    QWidget *start = dialog->button(QStringLiteral("Start")).widget();
    QWidget *level = dialog->option(QStringLiteral("Level"), 0).widget();
    QWidget *extra = dialog->checkBox(QStringLiteral("Extra")).widget();
    QWidget *ai = dialog->checkBox(QStringLiteral("Ai")).widget();
    // Start has the lowest index, so it holds the focus on the first showing.
    EXPECT_EQ(dialog->window()->focusWidget(), start);

    // The next widget that takes the focus by the Tab key, after w in the chain.
    auto nextTabStop = [](QWidget *w) {
        // One full turn of the focus chain from w, keeping only widgets that accept Tab focus and
        // are visible within the window, never the window itself; w comes back when there is no
        // other stop.
        for (QWidget *n = w->nextInFocusChain(); n != w; n = n->nextInFocusChain()) {
            if ((n->focusPolicy() & Qt::TabFocus) && n->isVisibleTo(w->window()) && n != w->window())
                return n;
        }
        return w;
    };
    // The frame Box, index 1, is passed over, and from Ai, the highest index, the chain wraps back
    // to Start.
    EXPECT_EQ(nextTabStop(start), level);
    EXPECT_EQ(nextTabStop(level), extra);
    EXPECT_EQ(nextTabStop(extra), ai);
    EXPECT_EQ(nextTabStop(ai), start);
}
