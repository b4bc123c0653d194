#pragma once

// Small helpers shared by the files of the player's turn (player_turn.cpp, player_prompts.cpp,
// player_resolution.cpp). Internal to the game library.

#include "game/battle_state.h"
#include "game/die_roll.h"
#include "platform/runtime/random.h"

#include <QString>

namespace game::player {

// A number joined into a log line: one leading blank when it is not negative.
inline QString logNumber(int n)
{
    return n >= 0 ? QStringLiteral(" ") + QString::number(n) : QString::number(n);
}

// A fresh die, 1 to 6, from the runtime's generator.
inline int16_t rollDie()
{
    return dieFromRandom(rt::Rnd());
}

// Dice of a player turn before "-" takes any away: the base count, one more with adrenaline, one
// fewer with chaos.
inline int16_t fullDiceCount(const BattleState &s)
{
    int n = s.BaseDice;
    if (s.AdrenalineNext)
        ++n;
    if (s.ChaosNext)
        --n;
    return static_cast<int16_t>(n);
}

// Does column position p (1 to 6) hold a living enemy?
inline bool livingEnemyAt(const BattleState &s, int p)
{
    const int16_t e = s.EnemyAt(p);
    return e != 0 && s.EnemyCards(e).HP >= 1;
}

} // namespace game::player
