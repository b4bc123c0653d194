#pragma once

// A player that follows a plan from the start-up window to the end of the program, on the one
// battle driver. Linked into tests only.

#include "battle_driver.h"

#include <QStringList>
#include <vector>

namespace game::test {

// One turn of a planned battle: the player's and then the enemy's dice, the slot of each player
// die (0: left free), the enemy positions clicked when a target is asked, and the log the turn
// leaves (at the message box, for the turn that ends the battle).
struct PlannedTurn
{
    std::vector<int> playerDice;
    std::vector<int> enemyDice;
    std::vector<int> placement;
    std::vector<int> picks;
    QStringList log;
};

// A player that follows a plan from the start-up window to the end of the program: every roll,
// every die laid, every target picked; after each "Ход" it compares the log with the plan's.
class ScriptedPlayer
{
public:
    ScriptedPlayer(BattleDriver &driver, std::vector<PlannedTurn> plan);
    void play();
    int turnsPlayed() const { return m_turn; }

private:
    void step();

    BattleDriver &m_d;
    std::vector<PlannedTurn> m_plan;
    int m_turn = 0;
};

} // namespace game::test
