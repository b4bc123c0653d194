/*
 * Plays one battle through the battle driver by following a list of planned turns. play() scripts
 * the set-up draws in catalogue order and runs the program, which calls step() between handlers.
 * Each step acts only when the game waits for a roll (UIMode 4 with Command2 enabled) or for the
 * dice to be laid (UIMode 1 with Command1 enabled). A planned turn therefore spans two steps, and
 * m_turn advances only in the second. A battle that outlives its plan fails the test and leaves
 * through the exit menu.
 */
#include "scripted_player.h"

#include "platform/runtime/runtime.h"
#include "platform/runtime/test_seams.h"
#include "platform/runtime/windowed_controls.h"

#include <gtest/gtest.h>

namespace game::test {

ScriptedPlayer::ScriptedPlayer(BattleDriver &driver, std::vector<PlannedTurn> plan)
    : m_d(driver)
    , m_plan(std::move(plan))
{
}

void ScriptedPlayer::play()
{
    BattleDriver::scriptSetupInCatalogueOrder();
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
        // Counting the turn before pressing go makes the failure messages below name turns from
        // one, and turnsPlayed() includes a turn whose go ends the battle.
        ++m_turn;
        m_d.pressGo();
        // The turn that ends the battle is checked against the log as it stood at the message box,
        // since that is what the plan records for it.
        const QStringList log = m_d.ended() ? m_d.logAtBox() : m_d.log();
        EXPECT_EQ(log, turn.log) << "turn " << m_turn;
        EXPECT_EQ(m_d.pendingActions(), 0) << "turn " << m_turn;
        EXPECT_EQ(rt::test::randomScriptRemaining(), 0) << "turn " << m_turn;
    }
}

} // namespace game::test
