#pragma once

#include "game/battle_state.h"

namespace game {

// The constant data of every battle: the part and enemy catalogues with their face codes and the
// opponent AI's six dice arrangements. The battle set-up calls these in this order after clearing
// the state; they write only the fields named below and leave HP (and the rest) alone.

// PartCards(1..5): Name, MaxHP, Kind; then PartFaces(1..5).
void fillPartCatalogue(BattleState &state);
// EnemyCards(1..kEnemyCatalogueSize): Name, MaxHP, Type, Pos = 0, Weight; then EnemyFaces of the
// same numbers. HP is not set.
void fillEnemyCatalogue(BattleState &state);
// Arrangements(1..6, 1..3). The row order matters: the AI keeps the first of equal scores.
void fillArrangements(BattleState &state);

} // namespace game
