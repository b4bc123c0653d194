#pragma once

// The enemy's decisions that need no window, as functions of the battle state: the token a front
// card shows, the sort of the enemy dice, the rotations and exchanges a token may make, and the
// opponent AI's scoring of the six dice arrangements. The game window's enemy turn calls these and
// then logs, pauses and redraws.

#include "game/battle_state.h"
#include "game/face_tokens.h"

#include <cstdint>

namespace game {

// The token of the card at front position p (4 to 6) for the enemy die of that position.
EnemyToken frontToken(const BattleState &s, int16_t p);
// Is the catalogue's infantry card alive in the front row (as of the last redraw)?
bool infantryInFront(const BattleState &s);

// Sorts the enemy dice Dice(1..3) ascending by exchange passes until a pass swaps nothing; equal
// values never swap.
void sortEnemyDice(BattleState &s);

// May the card at p and the card at j swap places (and their dice)? Not with FinalPart, and not
// with a destroyed card at j.
bool exchangeAllowed(const BattleState &s, int16_t j);
// Does the left rotation of the card `card` at front position p apply? At 5 always; at 6 when the
// card at 5 lives and neither is a static obstacle; at 4 never.
bool leftRotationApplies(const BattleState &s, int16_t p, const EnemyCard &card);
// Does the right rotation of the card `card` at front position p apply? Never at 6; at 4 when the
// card at 5 lives; at 5 when the card at 6 lives and neither is a static obstacle.
bool rightRotationApplies(const BattleState &s, int16_t p, const EnemyCard &card);

// The AI's points for the token that the catalogue card `card` would show for dieValue.
int tokenPoints(const BattleState &s, int16_t card, int16_t dieValue);
// The score of arrangement r (1 to 6): the points of every living front card for the die the
// arrangement hands it.
int arrangementScore(const BattleState &s, int16_t r);
// Hands the enemy dice out as arrangement r does: die Arrangements(r, k) to front position k + 3.
void applyArrangement(BattleState &s, int16_t r);

} // namespace game
