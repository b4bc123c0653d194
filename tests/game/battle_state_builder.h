#pragma once

// A battle state for the rule tests: the catalogues, the standard vehicle at full hit points and a
// column of the given catalogue numbers (0: an empty back cell) at full hit points.

#include "game/battle_state.h"
#include "game/catalogues.h"

#include <array>

namespace game::test {

inline BattleState battleWith(std::array<int16_t, 6> column = { 1, 2, 3, 4, 5, 6 })
{
    BattleState s;
    fillPartCatalogue(s);
    fillEnemyCatalogue(s);
    fillArrangements(s);
    s.BaseDice = 3;
    for (int16_t k = 1; k <= 3; ++k) {
        s.ChosenPart(k) = k;
        s.Vehicle(k) = s.PartCards(k);
        s.Vehicle(k).HP = s.Vehicle(k).MaxHP;
        s.VehicleFaces(k) = s.PartFaces(k);
    }
    for (int16_t p = 1; p <= 6; ++p) {
        const int16_t e = column[size_t(p - 1)];
        s.EnemyAt(p) = e;
        if (e != 0) {
            s.EnemyCards(e).HP = s.EnemyCards(e).MaxHP;
            s.EnemyCards(e).Pos = p;
        }
    }
    return s;
}

// Hit points of the card at column position p.
inline void setHpAt(BattleState &s, int p, int hp)
{
    s.EnemyCards(s.EnemyAt(p)).HP = int16_t(hp);
}

} // namespace game::test
