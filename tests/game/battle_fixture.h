#pragma once

// Battles on the real game window for the tests of the set-up, the column upkeep, the enemy turn
// and the opponent AI: the driver's set-up scripts, crafted columns, the log as lines, and a record
// of every pump of the game's waits. The test posts its own clicks (VarnokFixture).

#include "varnok_fixture.h"

#include <QStringList>
#include <array>
#include <initializer_list>
#include <vector>

class BattleFixture : public VarnokFixture
{
protected:
    BattleFixture()
        : m_pumps(m_driver.pumps())
    {
        m_driver.recordPumps();
    }

    // The random number whose integer part of six times it is `sixth` (0 to 5): a die showing
    // sixth + 1, or the card `offset + sixth` in the column draw.
    static float rndForSixth(int sixth) { return game::test::rndForDie(sixth + 1); }
    static float rndForDie(int v) { return game::test::rndForDie(v); }
    static std::vector<float> setupScript(
        std::initializer_list<int> draws, int offset, bool opens, std::initializer_list<float> after = {})
    {
        return game::test::setupScript(draws, offset, opens, after);
    }

    void chooseInDialog(int level, bool ai, bool corvette, bool landing)
    {
        m_driver.chooseInDialog(level, ai, corvette, landing);
    }
    bool runSetup(std::vector<float> script) { return m_driver.runSetup(std::move(script)); }
    void craftBattle(std::array<int16_t, 6> column = { 1, 2, 3, 4, 5, 6 }) { m_driver.craftColumn(column); }

    // Hit points of the card at column position p.
    void setHpAt(int p, int hp) { state().EnemyCards(state().EnemyAt(p)).HP = int16_t(hp); }
    int hpAt(int p) { return state().EnemyCards(state().EnemyAt(p)).HP; }
    // Redraws the board, which brings every living card's Pos up to date.
    void redraw()
    {
        ASSERT_TRUE(run([this] { game().Showall(); }));
    }

    // The next enemy roll gives these three values (before sorting).
    static void scriptEnemyDice(int a, int b, int c) { game::test::BattleDriver::scriptDice({ a, b, c }); }
    std::array<int, 3> enemyDice() { return { state().Dice(1), state().Dice(2), state().Dice(3) }; }

    static bool run(const std::function<void()> &fn) { return game::test::BattleDriver::run(fn); }
    QStringList log() { return m_driver.log(); }
    void clearLog() { m_driver.clearLog(); }

    using Pump = game::test::BattleDriver::Pump;
    std::vector<Pump> &m_pumps; // the driver's record
    std::vector<int> pauses() const { return m_driver.pauses(); }
};
