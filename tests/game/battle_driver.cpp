/*
 * Drives a Varnok game from tests by replacing the runtime's seams: message boxes are answered
 * with OK and recorded with the log at that moment, ends are counted, and random numbers come from
 * scripts. When the game waits for input, inputScript first calls the pump observer and any
 * chatter, lets a running timer count down, and otherwise posts the next queued action, the idle
 * chooser, or fails and ends the program. Battles are either set up through the real set-up with
 * scripted numbers or written straight into the state by craft. Results are read back from the
 * debug text box and the status label.
 */
#include "battle_driver.h"

#include "game/catalogues.h"
#include "platform/runtime/form.h"
#include "platform/runtime/frame.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/test_seams.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"
#include "platform/runtime/windowless_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMetaObject>
#include <QTimer>

namespace game::test {

float rndForDie(int v)
{
    // Gives the midpoint of the v-th sixth of [0,1): v = 3 gives 2.5/6 ≈ 0.4167, and 0.4167 * 6
    // rounded down is 2, that is v - 1.
    return (float(v - 1) + 0.5f) / 6.0f;
}

std::vector<float> setupScript(
    std::initializer_list<int> draws, int offset, bool opens, std::initializer_list<float> after)
{
    // Each drawn card becomes die value card - offset + 1 (offset 1, card 3 gives value 3),
    // followed by one number picked by `opens` and then the `after` numbers unchanged.
    std::vector<float> script;
    for (int card : draws)
        script.push_back(rndForDie(card - offset + 1));
    script.push_back(opens ? 0.75f : 0.25f);
    script.insert(script.end(), after.begin(), after.end());
    return script;
}

BattleDriver::BattleDriver()
{
    rt::test::setClockScale(0.0);
    // Every box is answered with vbOK, and its text and the log as it stood when the box appeared
    // are kept.
    rt::test::setMsgBoxAnswerer([this](const QString &text, const QString &) {
        m_boxes << text;
        m_logAtBox = log();
        return rt::vbOK;
    });
    rt::test::setEndObserver([this] { ++m_ends; });
    // With no script set, the default random source always yields 0.0f.
    rt::test::setRandomSource([]() -> float { return 0.0f; });
    rt::test::setInputScript([this] { return inputScript(); });
    // The game is created only after every seam is in place.
    m_game = std::make_unique<Varnok>();
}

BattleDriver::~BattleDriver()
{
    // The seams are removed before the game is unloaded and destroyed.
    rt::test::setInputScript(nullptr);
    rt::test::setEndObserver(nullptr);
    rt::test::setMsgBoxAnswerer(nullptr);
    rt::test::setRandomSource(nullptr);
    // Unloads only a window that is still open and only while the program is not ending.
    if (m_game->isLoaded() && !rt::isEnding())
        m_game->form().unload();
    m_game.reset();
    // Flushes the events that the unload and destruction posted.
    settle();
}

void BattleDriver::letTheTestAnswer()
{
    rt::test::setInputScript(nullptr);
    rt::test::setRandomSource(nullptr);
}

void BattleDriver::recordPumps()
{
    // Replaces inputScript: from now on each pump only takes a snapshot and returns false, so
    // queued actions are no longer posted.
    rt::test::setInputScript([this] {
        recordPump();
        return false;
    });
}

void BattleDriver::recordPump()
{
    // Never touch a control of a closed window: reading one would load the window again.
    if (!m_game->isLoaded() || rt::isEnding())
        return;
    rt::TimerControl &timer = m_game->Timer1();
    const rt::Label &status = m_game->LB_Mess();
    // An inactive timer is stored with interval 0, which pauses() then filters out.
    m_pumps.push_back(Pump {
        timer.isActive() ? timer.interval() : 0, int(log().size()), status.caption(), status.foreColor() });
}

std::vector<int> BattleDriver::pauses() const
{
    std::vector<int> intervals;
    for (const Pump &pump : m_pumps)
        if (pump.interval > 0)
            intervals.push_back(pump.interval);
    return intervals;
}

// Returns true when chatter claims the pump or an action has been posted, and false while the
// program is ending or a timer is running.
bool BattleDriver::inputScript()
{
    if (m_pumpObserver)
        m_pumpObserver();
    if (rt::isEnding())
        return false;
    if (m_chatter && m_chatter())
        return true;
    // A timed pause runs out by itself; only a wait with no timer counting down awaits a click.
    if (rt::test::activeTimerCount() > 0)
        return false;
    // Counts only the waits that need a click.
    ++m_clickWaits;
    std::function<void()> action;
    if (!m_actions.empty()) {
        action = std::move(m_actions.front());
        m_actions.pop_front();
    } else if (m_idleChooser) {
        action = m_idleChooser;
    } else {
        // With nothing left to give, the test is marked failed and stuck, and the program is ended
        // rather than left waiting.
        m_stuck = true;
        ADD_FAILURE() << "the game waits for a click the test does not give; status line: "
                      << qPrintable(status());
        rt::End();
    }
    post(std::move(action));
    return true;
}

void BattleDriver::post(std::function<void()> action)
{
    // Posted, so that the click runs from the event loop as a real one would.
    QMetaObject::invokeMethod(qApp, std::move(action), Qt::QueuedConnection);
}

void BattleDriver::settle()
{
    // Handling one posted event can post more, so four rounds of sending and processing deal with
    // chains up to that depth.
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void BattleDriver::duringNextPump(std::function<void()> fn)
{
    // Runs fn through rt::dispatch, labelled "queued", on the next pass of the event loop.
    QTimer::singleShot(0, qApp, [fn] { rt::dispatch(fn, QStringLiteral("queued")); });
}

// finished is set only after fn returns inside dispatch, so false means dispatch came back without
// fn completing.
bool BattleDriver::run(const std::function<void()> &fn)
{
    bool finished = false;
    rt::dispatch(
        [&] {
            fn();
            finished = true;
        },
        QStringLiteral("test"));
    return finished;
}

void BattleDriver::loadBoard()
{
    m_game->form().load();
}

void BattleDriver::scriptSetupInCatalogueOrder()
{
    rt::test::setRandomScript(setupScript({ 1, 2, 3, 4, 5, 6 }, 1, false));
}

void BattleDriver::start()
{
    if (rt::test::randomScriptRemaining() == 0) // a test may script the set-up's numbers itself
        scriptSetupInCatalogueOrder();
    m_game->Show();
    settle();
}

void BattleDriver::chooseInDialog(int level, bool ai, bool corvette, bool landing)
{
    FRM_New &dialog = m_game->frmNew();
    // Option index 1 is chosen for corvette or landing, 0 otherwise.
    dialog.Option_level(int16_t(level)).setValue(true);
    dialog.Check_AI().setValue(ai ? 1 : 0);
    dialog.Option2(corvette ? 1 : 0).setValue(true);
    dialog.Option1(landing ? 1 : 0).setValue(true);
}

bool BattleDriver::runSetup(std::vector<float> script)
{
    if (!m_game->isLoaded())
        loadBoard();
    rt::test::setRandomScript(std::move(script));
    return run([this] { m_game->Form_Activate(); });
}

void BattleDriver::craft(const Setup &setup)
{
    if (!m_game->isLoaded())
        start();
    BattleState &s = state();
    s.clear();
    fillPartCatalogue(s);
    fillEnemyCatalogue(s);
    fillArrangements(s);
    s.BaseDice = 3;
    s.ChosenPart(1) = static_cast<int16_t>(setup.gun);
    s.ChosenPart(2) = 2;
    s.ChosenPart(3) = static_cast<int16_t>(setup.side);
    for (int k = 1; k <= 3; ++k) {
        s.Vehicle(k) = s.PartCards(s.ChosenPart(k));
        s.Vehicle(k).HP = s.Vehicle(k).MaxHP;
        s.VehicleFaces(k) = s.PartFaces(s.ChosenPart(k));
    }
    m_game->copyTankPicture(s.ChosenPart(1), 1);
    m_game->copyTankPicture(s.ChosenPart(3), 3);
    ControlArray<rt::Label> &positions = m_game->ui().positions;
    for (int p = 1; p <= 6; ++p) {
        const int16_t e = static_cast<int16_t>(setup.column[p - 1]);
        s.EnemyAt(p) = e;
        s.EnemyCards(e).Pos = static_cast<int16_t>(p);
        s.EnemyCards(e).HP = s.EnemyCards(e).MaxHP;
        // Only missing position labels are loaded, so crafting again reuses the existing ones.
        if (!positions.has(p)) {
            rt::Label &position = positions.loadMember(p);
            position.setCaption(QString::number(p));
            position.setVisible(true);
        }
    }
    s.UIMode = 1;
    run([this] {
        m_game->PreparePlayer();
        m_game->Showall();
    });
    // Drops the lines that PreparePlayer and Showall wrote, so checks see only the test's own
    // steps.
    clearLog();
}

void BattleDriver::craftColumn(std::array<int16_t, 6> column)
{
    // The real set-up runs first; afterwards every enemy card is taken off the board and the given
    // column is laid, with a 0 leaving its position empty and Pos left at 0.
    ASSERT_TRUE(runSetup(setupScript({ 1, 2, 3, 4, 5, 6 }, 1, false)));
    BattleState &s = state();
    for (int16_t n = 1; n <= kEnemyCatalogueSize; ++n) {
        s.EnemyCards(n).HP = 0;
        s.EnemyCards(n).Pos = 0;
    }
    for (int16_t p = 1; p <= 6; ++p) {
        s.EnemyAt(p) = column[p - 1];
        if (column[p - 1] != 0)
            s.EnemyCards(column[p - 1]).HP = s.EnemyCards(column[p - 1]).MaxHP;
    }
    ASSERT_TRUE(run([this] { m_game->Showall(); }));
    clearLog();
    // Recorded pumps are cleared, so pauses() covers only what follows.
    m_pumps.clear();
}

void BattleDriver::scriptDice(std::initializer_list<int> values)
{
    std::vector<float> script;
    for (int v : values)
        script.push_back(rndForDie(v));
    rt::test::setRandomScript(script);
}

// The dice are scripted in order and rolled, then die i (counted from 1) with a non-zero slot is
// clicked and laid, and the slot must then hold i; slot 0 leaves the die where it is.
void BattleDriver::rollAndPlace(std::initializer_list<Die> dice)
{
    std::vector<float> script;
    for (const Die &die : dice)
        script.push_back(rndForDie(die.value));
    rt::test::setRandomScript(std::move(script));
    pressRoll();
    int i = 0;
    for (const Die &die : dice) {
        ++i;
        if (die.slot != 0) {
            clickDie(i);
            clickSlot(die.slot);
            EXPECT_EQ(state().PartDie(die.slot), i) << "die " << i << " was not laid on slot " << die.slot;
        }
    }
}

void BattleDriver::clickWindowless(rt::Control &control)
{
    // A control that is not shown is ignored.
    auto &windowless = static_cast<rt::WindowlessControl &>(control);
    if (!windowless.isShown())
        return;
    // The click goes to whatever control the host finds at the centre, so a control drawn on top
    // receives it instead.
    rt::WindowlessHost *host = control.container() ? &control.container()->host() : control.form().host();
    const QPointF centre = QRectF(control.pixelRect()).center();
    if (rt::WindowlessControl *hit = host ? host->controlAt(centre) : nullptr)
        hit->click();
}

void BattleDriver::clickControl(rt::Control &control)
{
    if (rt::isEnding())
        return;
    if (control.isWindowless())
        clickWindowless(control);
    else
        control.click(); // buttons, menu items: nothing while disabled
}

void BattleDriver::clickDie(int i)
{
    if (rt::isEnding())
        return;
    clickControl(m_game->Image_cubic(int16_t(i)));
}

void BattleDriver::clickSlot(int k)
{
    if (rt::isEnding())
        return;
    clickControl(m_game->Image_tank(int16_t(k)));
}

void BattleDriver::clickEnemyAt(int p)
{
    if (rt::isEnding())
        return;
    // An empty position (enemy 0) gets no click.
    const int16_t e = state().EnemyAt(p);
    if (e != 0)
        clickControl(m_game->ImageEnemy(e));
}

void BattleDriver::pressRoll()
{
    if (rt::isEnding())
        return;
    clickControl(m_game->Command2());
}

void BattleDriver::pressGo()
{
    if (rt::isEnding())
        return;
    clickControl(m_game->Command1());
}

void BattleDriver::pressMinus()
{
    if (rt::isEnding())
        return;
    clickControl(m_game->CMD_plus_minus(kMinusButton));
}

void BattleDriver::pressPlus()
{
    if (rt::isEnding())
        return;
    clickControl(m_game->CMD_plus_minus(kPlusButton));
}

void BattleDriver::clickMenu(const QString &name, int index)
{
    clickControl(m_game->menuItem(name, int16_t(index)));
}

void BattleDriver::atEnemyTurn(std::function<void()> check)
{
    // The flag is shared by every copy of the lambda, so check runs once, at the first pump whose
    // log holds a line that is exactly two spaces, the marker playerLog splits at.
    auto done = std::make_shared<bool>(false);
    onPump([this, done, check = std::move(check)] {
        if (!*done && log().contains(QStringLiteral("  "))) {
            *done = true;
            check();
        }
    });
}

void BattleDriver::then(std::function<void()> action)
{
    // The queue is first in, first out and is drained one entry per click wait by inputScript.
    m_actions.push_back(std::move(action));
}

void BattleDriver::thenDie(int i)
{
    then([this, i] { clickDie(i); });
}

void BattleDriver::thenSlot(int k)
{
    then([this, k] { clickSlot(k); });
}

void BattleDriver::thenEnemyAt(int p)
{
    then([this, p] { clickEnemyAt(p); });
}

void BattleDriver::thenMinus()
{
    then([this] { pressMinus(); });
}

void BattleDriver::thenPlus()
{
    then([this] { pressPlus(); });
}

QStringList BattleDriver::log()
{
    // Gives an empty list once the program is ending or the window is closed.
    if (rt::isEnding() || !m_game->isLoaded())
        return {};
    QStringList lines = m_game->TXT_Debug().text().split(QStringLiteral("\r\n"));
    // The trailing CRLF leaves an empty last element, which is dropped: "a\r\nb\r\n" gives ["a",
    // "b"].
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void BattleDriver::clearLog()
{
    m_game->TXT_Debug().setText(QString());
}

QStringList BattleDriver::playerLog()
{
    QStringList lines = log();
    // Keeps the lines before the first line that is exactly two spaces, or every line when there
    // is none.
    const int enemy = lines.indexOf(QStringLiteral("  "));
    if (enemy >= 0)
        lines = lines.mid(0, enemy);
    return lines;
}

QString BattleDriver::status()
{
    if (rt::isEnding() || !m_game->isLoaded())
        return {};
    return m_game->LB_Mess().caption();
}

void BattleDriver::runProgram(const std::function<void()> &step)
{
    QTimer idle;
    idle.setInterval(0);
    // The zero-interval timer calls step only when no dispatch is running and the program is not
    // ending; it lives only for the rt::run call.
    QObject::connect(&idle, &QTimer::timeout, [&step] {
        if (rt::dispatchDepth() == 0 && !rt::isEnding())
            step();
    });
    idle.start();
    rt::run(m_game->form());
}

} // namespace game::test
