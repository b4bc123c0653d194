/*
 * Runs battles on the real game window for tests and records what the game does while it waits.
 * SetUp installs an input script that is consulted on each pass of the game's waits; it records
 * one Pump per pass and TearDown removes it before the base class tears down. Random-number
 * scripts are built from card numbers and fed to runSetup, which loads the board if needed and
 * runs the window's activation as a handler. craftBattle runs that set-up, then overwrites the
 * column and clears the log and the pump record. run reports whether a handler finished, and log
 * turns the debug text box into lines.
 */
#include "battle_fixture.h"

#include "platform/runtime/test_seams.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"

void BattleFixture::SetUp()
{
    VarnokFixture::SetUp();
    // The script returns false every time, so it only records and never answers a wait itself; the
    // test posts its own clicks.
    rt::test::setInputScript([this] {
        // Never touch a control of a closed window: reading one would load the window again.
        if (!game().isLoaded() || rt::isEnding())
            return false;
        rt::TimerControl &timer = game().Timer1();
        const rt::Label &status = game().LB_Mess();
        // The interval is 0 whenever Timer1 is not active, so pauses() can tell timed pauses from
        // click waits.
        m_pumps.push_back(Pump { timer.isActive() ? timer.interval() : 0, int(log().size()), status.caption(),
            status.foreColor() });
        return false;
    });
}

void BattleFixture::TearDown()
{
    rt::test::setInputScript(nullptr);
    VarnokFixture::TearDown();
}

float BattleFixture::rndForSixth(int sixth)
{
    // Takes the centre of the sixth rather than its edge, so six times the value keeps the right
    // integer part despite float rounding: sixth 2 gives 2.5 / 6 ≈ 0.4167, and six times that is
    // 2.5, whose integer part is 2.
    return (float(sixth) + 0.5f) / 6.0f;
}

std::vector<float> BattleFixture::setupScript(
    std::initializer_list<int> draws, int offset, bool opens, std::initializer_list<float> after)
{
    std::vector<float> script;
    // Card numbers are made relative to the offset: with offset 1, card 3 gives sixth 2 and the
    // value 0.4167.
    for (int card : draws)
        script.push_back(rndForSixth(card - offset));
    // The opening roll is 0.75 when the enemy should open and 0.25 when it should not.
    script.push_back(opens ? 0.75f : 0.25f);
    script.insert(script.end(), after.begin(), after.end());
    return script;
}

void BattleFixture::chooseInDialog(int level, bool ai, bool corvette, bool landing)
{
    game::FRM_New &dialog = game().frmNew();
    dialog.Option_level(int16_t(level)).setValue(true);
    dialog.Check_AI().setValue(ai ? 1 : 0);
    dialog.Option2(corvette ? 1 : 0).setValue(true);
    dialog.Option1(landing ? 1 : 0).setValue(true);
}

bool BattleFixture::runSetup(std::vector<float> script)
{
    if (!game().isLoaded())
        loadBoard();
    rt::test::setRandomScript(std::move(script));
    // The activation runs through run(), so an unwound set-up or an ended program yields false.
    return run([this] { game().Form_Activate(); });
}

void BattleFixture::craftBattle(std::array<int16_t, 6> column)
{
    ASSERT_TRUE(runSetup(setupScript({ 1, 2, 3, 4, 5, 6 }, 1, false)));
    game::BattleState &s = state();
    // Every catalogue card 1 to 12 is first put out of play (HP 0, Pos 0), so only the cards
    // placed below take part.
    for (int16_t n = 1; n <= 12; ++n) {
        s.EnemyCards(n).HP = 0;
        s.EnemyCards(n).Pos = 0;
    }
    for (int16_t p = 1; p <= 6; ++p) {
        s.EnemyAt(p) = column[p - 1];
        // A 0 in the column leaves that cell empty and revives no card.
        if (column[p - 1] != 0)
            s.EnemyCards(column[p - 1]).HP = s.EnemyCards(column[p - 1]).MaxHP;
    }
    // Redrawing brings Pos up to date for the living cards; the log and the pump record are then
    // emptied so the set-up's traces do not show in the test.
    redraw();
    clearLog();
    m_pumps.clear();
}

void BattleFixture::setHpAt(int p, int hp)
{
    state().EnemyCards(state().EnemyAt(p)).HP = int16_t(hp);
}

void BattleFixture::redraw()
{
    ASSERT_TRUE(run([this] { game().Showall(); }));
}

void BattleFixture::scriptEnemyDice(int a, int b, int c)
{
    rt::test::setRandomScript({ rndForDie(a), rndForDie(b), rndForDie(c) });
}

std::array<int, 3> BattleFixture::enemyDice()
{
    return { state().Dice(1), state().Dice(2), state().Dice(3) };
}

bool BattleFixture::run(const std::function<void()> &fn)
{
    bool finished = false;
    // finished is set only after fn returns normally, so a handler that unwinds or ends the
    // program leaves it false.
    handler([&] {
        fn();
        finished = true;
    });
    return finished;
}

QStringList BattleFixture::log()
{
    QStringList lines = game().TXT_Debug().text().split(QStringLiteral("\r\n"));
    // Text ending in CRLF splits into a final empty element, which is dropped; an empty text box
    // gives one empty line and so an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void BattleFixture::clearLog()
{
    game().TXT_Debug().setText(QString());
}

std::vector<int> BattleFixture::pauses() const
{
    std::vector<int> intervals;
    // Every recorded pass with an active timer contributes its interval.
    for (const Pump &pump : m_pumps)
        if (pump.interval > 0)
            intervals.push_back(pump.interval);
    return intervals;
}
