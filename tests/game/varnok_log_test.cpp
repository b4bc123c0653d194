// The battle log, the status line, the explosion and the timed waits on Timer1.

#include "varnok_fixture.h"

#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"
#include "platform/runtime/windowless_host.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>

namespace {

// The log tests only need the loaded window, so no battle is set up and Timer1 starts idle.
class VarnokLog : public VarnokFixture
{
protected:
    void SetUp() override
    {
        VarnokFixture::SetUp();
        loadBoard();
    }
};

TEST_F(VarnokLog, DebugTxtAppendsLinesEndedByCrLfAndReturnsAtOnceWithoutPause)
{
    bool pumped = false;
    // The flag is set only if some wait pumps events during the handler, which is how a pause is
    // detected.
    duringNextPump([&] { pumped = true; });
    handler([&] {
        game().debug_txt(QStringLiteral("ИИ режим активирован!"));
        // A pause argument of 0 or -5 means no pause, the same as leaving it out.
        game().debug_txt(QStringLiteral("Продолжим..."), 0);
        game().debug_txt(QStringLiteral("x"), -5);
    });
    // Each call appends one line that ends in CR LF, including the last, and none of them replaces
    // earlier text.
    EXPECT_EQ(game().TXT_Debug().text(), QStringLiteral("ИИ режим активирован!\r\nПродолжим...\r\nx\r\n"));
    EXPECT_FALSE(pumped) << "no pause, so no event was processed";
    EXPECT_FALSE(game().Timer1().isEnabled());
}

TEST_F(VarnokLog, DebugTxtWithPositiveTPausesFiveHundredMilliseconds)
{
    bool pumped = false;
    duringNextPump([&] { pumped = true; });
    handler([&] { game().debug_txt(QStringLiteral("Защита на следующий ход!"), 10); });
    EXPECT_TRUE(pumped);
    // debug_txt turns any positive t into a fixed 500 ms pause; the value 10 is not used as a
    // length.
    EXPECT_EQ(game().Timer1().interval(), 500) << "10 means 500 ms, not 10 ms";
    // With the clock scale at 0 the tick fires on the first pump, and the timer is off again once
    // the wait returns.
    EXPECT_FALSE(game().Timer1().isEnabled()) << "the tick ended the pause";
    EXPECT_EQ(game().TXT_Debug().text(), QStringLiteral("Защита на следующий ход!\r\n"));
}

TEST_F(VarnokLog, StatusLineIsHiddenUntilTheFirstMessageAndKeepsTheLastOne)
{
    rt::Label &status = game().LB_Mess();
    EXPECT_FALSE(status.isVisible());
    // sleep uses its milliseconds unchanged as Timer1's interval, unlike debug_txt, and an empty
    // message leaves the status line as it was.
    handler([&] { game().sleep(1000, QString()); });
    EXPECT_FALSE(status.isVisible()) << "an empty message shows nothing";
    EXPECT_EQ(game().Timer1().interval(), 1000);

    handler([&] { game().sleep(10, QStringLiteral("Ход врагов")); });
    EXPECT_TRUE(status.isVisible());
    EXPECT_EQ(status.caption(), QStringLiteral("Ход врагов"));
    EXPECT_EQ(game().Timer1().interval(), 10);

    // A later empty message keeps the last caption on screen and does not clear it.
    handler([&] { game().sleep(1000, QString()); });
    EXPECT_TRUE(status.isVisible());
    EXPECT_EQ(status.caption(), QStringLiteral("Ход врагов"));
    EXPECT_FALSE(game().Timer1().isEnabled());
}

TEST_F(VarnokLog, SleepOfZeroOrLessStillEnds)
{
    // Zero and negative lengths still reach the timer's end, and the message is shown even when
    // there is no real wait.
    handler([&] { game().sleep(0, QStringLiteral("a")); });
    handler([&] { game().sleep(-20, QString()); });
    EXPECT_FALSE(game().Timer1().isEnabled());
    EXPECT_EQ(game().LB_Mess().caption(), QStringLiteral("a"));
}

// What the player sees of the log: light grey text on black, painted by the real game window
// (with the picture controls and the picture-clip sheet of the game), not by a bare form.
struct LogLook
{
    const char *name;
    // When true, the editor gets the keyboard focus before the shot, to check that focus does not
    // change the colours.
    bool focused; // the player clicked into the log
};

void PrintTo(const LogLook &look, std::ostream *os)
{
    *os << look.name;
}

class VarnokLogLook : public VarnokLog, public testing::WithParamInterface<LogLook>
{
};

TEST_P(VarnokLogLook, LogIsPaintedLightGreyOnBlackInTheGameWindow)
{
    handler([&] {
        game().debug_txt(QStringLiteral("Игрок"));
        game().debug_txt(QStringLiteral("Пушка наносит урон Бур : 1"));
    });
    QPlainTextEdit *editor = game().TXT_Debug().editor();
    if (GetParam().focused)
        editor->setFocus();
    QCoreApplication::processEvents();
    // The grab takes the whole game window, so the log is seen as painted among the real controls.
    const QImage shot = form().window()->grab().toImage();
    // The editor's origin is mapped into window coordinates, so its rectangle can index the
    // grabbed image.
    const QRect log(editor->mapTo(form().window(), QPoint(0, 0)), editor->size());
    ASSERT_TRUE(shot.rect().contains(log));

    // Below the two lines: nothing but the back colour.
    EXPECT_EQ(QColor(shot.pixel(log.center().x(), log.bottom() - 20)), QColor(Qt::black));

    // The band of the first line, inside the frame: mostly black, the strokes light grey.
    const QRect band = QRect(log.left() + 3, log.top() + 3, log.width() - 6, 16);
    int dark = 0, total = 0, brightest = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const int grey = qGray(shot.pixel(x, y));
            dark += grey < 0x40;
            brightest = std::max(brightest, grey);
            ++total;
        }
    }
    // More than 70 percent of the band must be dark (grey below 0x40): dark × 10 > total × 7.
    EXPECT_GT(dark * 10, total * 7) << "the log's back is black, not "
                                    << qPrintable(QColor(shot.pixel(band.center())).name());
    EXPECT_GE(brightest, 0xC0) << "the text is light";
    // The brightest pixel must lie between 0xC0 and 0xE8, bright enough for text yet below pure
    // white.
    EXPECT_LE(brightest, 0xE8) << "light grey (E0E0E0), not white";
}

INSTANTIATE_TEST_SUITE_P(States, VarnokLogLook,
    testing::Values(LogLook { "Loaded", false }, LogLook { "Focused", true }),
    [](const testing::TestParamInfo<LogLook> &info) { return std::string(info.param.name); });

struct BurstSeen
{
    bool visible = false;
    // The -1 defaults show that no snapshot was taken if the pump never ran.
    double left = -1, top = -1;
    bool front = false;
};

BurstSeen seeBurst(game::Varnok &g)
{
    rt::WindowlessControl &burst = g.iExpl();
    const auto &stack = g.form().host()->stack();
    // The burst counts as in front only when it heads the stacking list; an empty list gives
    // false.
    return BurstSeen { burst.isVisible(), burst.left(), burst.top(),
        !stack.empty() && stack.front() == &burst };
}

TEST_F(VarnokLog, ExplosionOverAnEnemyCoversTheCardsTopLeftCornerInFrontThenHides)
{
    state().EnemyAt(5) = 9;
    game().ImageEnemy(9).move(240, 181);
    BurstSeen seen;
    // The burst is hidden again by the time the handler returns, so it has to be seen from inside
    // the pause.
    duringNextPump([&] { seen = seeBurst(game()); });
    handler([&] { game().Explosion(5, game::kFlagTrue); });
    EXPECT_TRUE(seen.visible);
    // The burst takes the top-left corner of the card that stands at the position, here card 9 at
    // (240, 181).
    EXPECT_EQ(seen.left, 240);
    EXPECT_EQ(seen.top, 181);
    EXPECT_TRUE(seen.front) << "in front of the cards";
    EXPECT_EQ(game().Timer1().interval(), 500);
    EXPECT_FALSE(game().iExpl().isVisible());
}

TEST_F(VarnokLog, ExplosionOverAVehicleSlotUsesTheSlotPictureAndAnyNonZeroFlagMeansEnemy)
{
    BurstSeen seen;
    duringNextPump([&] { seen = seeBurst(game()); });
    // A flag of 0 picks vehicle slot 2, whose picture is at (250, 375).
    handler([&] { game().Explosion(2, 0); });
    EXPECT_TRUE(seen.visible);
    EXPECT_EQ(seen.left, 250);
    EXPECT_EQ(seen.top, 375);
    EXPECT_FALSE(game().iExpl().isVisible());

    state().EnemyAt(1) = 1;
    game().ImageEnemy(1).move(20, 20);
    duringNextPump([&] { seen = seeBurst(game()); });
    // The flag is 1 and not kFlagTrue, yet it still picks the enemy at position 1.
    handler([&] { game().Explosion(1, 1); });
    EXPECT_EQ(seen.left, 20);
    EXPECT_EQ(seen.top, 20);
}

TEST_F(VarnokLog, InnerTimedWaitEndsTheOuterOneAsSoonAsTheInnerHandlerReturns)
{
    // At a scale of 0.01 the outer sleep of 3,600,000 ms lasts 36 s and the inner 500 ms pause
    // lasts 5 ms; finishing under 10 s shows that the inner return ended the outer wait.
    rt::test::setClockScale(0.01); // outer: 36 s; inner: 5 ms
    QStringList order;
    duringNextPump([&] {
        game().debug_txt(QStringLiteral("inner"), 10);
        order << QStringLiteral("inner returned");
    });
    QElapsedTimer clock;
    clock.start();
    handler([&] {
        game().sleep(3600000, QString());
        order << QStringLiteral("outer returned");
    });
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(order, (QStringList { QStringLiteral("inner returned"), QStringLiteral("outer returned") }));
}

TEST_F(VarnokLog, ClosingTheWindowDuringAPauseUnwindsTheWaitingHandler)
{
    bool after = false;
    // Unloading from inside the pause must unwind the waiting handler without letting its next
    // line run.
    duringNextPump([&] { game().form().unload(); });
    handler([&] {
        game().sleep(1000, QStringLiteral("Ход игрока"));
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_FALSE(game().isLoaded());
    // Only a user close or Exit counts as an end of the program; an unload from code does not.
    EXPECT_EQ(m_ends, 0) << "closing from code does not end the program";
}

} // namespace
