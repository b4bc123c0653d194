#include "scripted_player.h"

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
    return (float(v - 1) + 0.5f) / 6.0f;
}

BattleDriver::BattleDriver()
{
    rt::test::setClockScale(0.0);
    rt::test::setMsgBoxAnswerer([this](const QString &text, const QString &) {
        m_boxes << text;
        m_logAtBox = log();
        return rt::vbOK;
    });
    rt::test::setEndObserver([this] { m_ended = true; });
    // The set-up draws each column position until it finds a card not yet placed: cycling through
    // the six values places the cards in catalogue order and keeps the enemy from opening. After
    // the set-up every unscripted number is 0, a die showing 1.
    rt::test::setRandomSource([this]() -> float {
        if (m_setupDone)
            return 0.0f;
        return rndForDie(1 + (m_cycle++ % 6));
    });
    rt::test::setInputScript([this] { return inputScript(); });
    m_game = std::make_unique<Varnok>();
}

BattleDriver::~BattleDriver()
{
    rt::test::setInputScript(nullptr);
    rt::test::setEndObserver(nullptr);
    rt::test::setMsgBoxAnswerer(nullptr);
    rt::test::setRandomSource(nullptr);
    if (m_game->isLoaded() && !rt::isEnding())
        m_game->form().unload();
    m_game.reset();
    settle();
}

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
    ++m_clickWaits;
    std::function<void()> action;
    if (!m_actions.empty()) {
        action = std::move(m_actions.front());
        m_actions.pop_front();
    } else if (m_idleChooser) {
        action = m_idleChooser;
    } else {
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
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void BattleDriver::run(const std::function<void()> &fn)
{
    rt::dispatch(fn, QStringLiteral("test"));
}

void BattleDriver::start()
{
    m_setupDone = false;
    m_cycle = 0;
    m_game->Show();
    settle();
    m_setupDone = true;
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
    rt::Form &form = m_game->form();
    for (int p = 1; p <= 6; ++p) {
        const int16_t e = static_cast<int16_t>(setup.column[p - 1]);
        s.EnemyAt(p) = e;
        s.EnemyCards(e).Pos = static_cast<int16_t>(p);
        s.EnemyCards(e).HP = s.EnemyCards(e).MaxHP;
        if (!form.hasControl(QStringLiteral("LbPos"), p)) {
            form.loadMember(QStringLiteral("LbPos"), p);
            m_game->LbPos(int16_t(p)).setCaption(QString::number(p));
            m_game->LbPos(int16_t(p)).setVisible(true);
        }
    }
    s.UIMode = 1;
    run([this] {
        m_game->PreparePlayer();
        m_game->Showall();
    });
    m_game->TXT_Debug().setText(QString());
}

void BattleDriver::scriptDice(std::initializer_list<int> values)
{
    std::vector<float> script;
    for (int v : values)
        script.push_back(rndForDie(v));
    rt::test::setRandomScript(script);
}

void BattleDriver::rollAndPlace(std::initializer_list<Die> dice)
{
    std::vector<float> script;
    for (const Die &die : dice)
        script.push_back(rndForDie(die.value));
    rt::test::setRandomScript(script);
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
    auto &windowless = static_cast<rt::WindowlessControl &>(control);
    if (!windowless.isShown())
        return;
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
    clickControl(m_game->CMD_plus_minus(1));
}

void BattleDriver::pressPlus()
{
    if (rt::isEnding())
        return;
    clickControl(m_game->CMD_plus_minus(2));
}

void BattleDriver::clickMenu(const QString &name, int index)
{
    clickControl(m_game->menuItem(name, int16_t(index)));
}

void BattleDriver::atEnemyTurn(std::function<void()> check)
{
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
    if (rt::isEnding() || !m_game->isLoaded())
        return {};
    QStringList lines = m_game->TXT_Debug().text().split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList BattleDriver::playerLog()
{
    QStringList lines = log();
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
    QObject::connect(&idle, &QTimer::timeout, [&step] {
        if (rt::dispatchDepth() == 0 && !rt::isEnding())
            step();
    });
    idle.start();
    m_setupDone = false;
    m_cycle = 0;
    rt::run(m_game->form());
}

ScriptedPlayer::ScriptedPlayer(BattleDriver &driver, std::vector<PlannedTurn> plan)
    : m_d(driver)
    , m_plan(std::move(plan))
{
}

void ScriptedPlayer::play()
{
    m_d.runProgram([this] { step(); });
}

void ScriptedPlayer::step()
{
    BattleState &s = m_d.state();
    Varnok &game = m_d.game();
    if (m_turn >= int(m_plan.size())) {
        ADD_FAILURE() << "the battle outlasted its plan of " << m_plan.size() << " turns";
        m_d.clickMenu(QStringLiteral("exit"), 2);
        return;
    }
    const PlannedTurn &turn = m_plan[size_t(m_turn)];
    if (s.UIMode == 4 && game.Command2().isEnabled()) {
        std::vector<float> script;
        for (int v : turn.playerDice)
            script.push_back(rndForDie(v));
        for (int v : turn.enemyDice)
            script.push_back(rndForDie(v));
        rt::test::setRandomScript(script);
        m_d.pressRoll();
    } else if (s.UIMode == 1 && game.Command1().isEnabled()) {
        for (size_t i = 0; i < turn.placement.size(); ++i) {
            if (turn.placement[i] != 0) {
                m_d.clickDie(int(i) + 1);
                m_d.clickSlot(turn.placement[i]);
            }
        }
        for (int p : turn.picks)
            m_d.thenEnemyAt(p);
        ++m_turn;
        m_d.pressGo();
        const QStringList log = m_d.ended() ? m_d.logAtBox() : m_d.log();
        EXPECT_EQ(log, turn.log) << "turn " << m_turn;
        EXPECT_EQ(m_d.pendingActions(), 0) << "turn " << m_turn;
        EXPECT_EQ(rt::test::randomScriptRemaining(), 0) << "turn " << m_turn;
    }
}

} // namespace game::test
