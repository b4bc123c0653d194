#pragma once

// The rules of the battle that decide without waiting for the player, as functions of the battle
// state: who lives where, how many dice a turn has, what a hit does, which reserve card refills a
// front cell, where a card retreats to, and the thresholds of the final phase. No window: the game
// window's procedures call these and then log, pause and redraw.
//
// Column positions: 1 to 3 the back row, 4 to 6 the front row; the front cell p has the back cell
// p - 3 straight behind it.

#include "game/battle_state.h"
#include "game/battle_terms.h"
#include "game/face_tokens.h"

#include <cstdint>

namespace game {

// Does column position p (1 to 6) hold a living enemy?
bool livingEnemyAt(const BattleState &s, int p);
// Living enemies in the column (positions 1 to 6).
int livingEnemies(const BattleState &s);
bool livingInBackRow(const BattleState &s);

// Dice of a player turn before "-" takes any away: the base count, one more with adrenaline, one
// fewer with chaos.
int16_t fullDiceCount(const BattleState &s);
// Slots that can still take an emergency repair this turn: alive and not repaired yet this turn.
int repairableSlots(const BattleState &s);
// Is there a shown die other than `trigger` that a die pick can be answered with?
bool otherShownDie(const BattleState &s, int16_t trigger);
// The token of the face that slot k's die shows (the slot must hold a die).
PartToken slotToken(const BattleState &s, int16_t k);

// The player's damage to an enemy of this type from a token's two digits: d1 to armoured
// vehicles, d2 to artillery and infantry, nothing to static obstacles.
int16_t damageFor(EnemyType type, int16_t d1, int16_t d2);
// The position a shot at pos actually hits: with FinalPart the first living front enemy, else pos.
int16_t attackTarget(const BattleState &s, int16_t pos);

// The back cell whose enemy replaces a destroyed one at front position i: the cell straight
// behind when it lives, else the first living back cell; 0 when the reserve is spent.
int16_t reserveFor(const BattleState &s, int16_t i);
// The back cell whose enemy comes forward when the card at front position i retreats: the cell
// straight behind when it lives, else the first living back cell; 0 when the card is at full hit
// points or no living card stands behind.
int16_t retreatSource(const BattleState &s, int16_t i);
// May the player swap the cards at p1 and p2? Neighbours only (3 and 4 count), both alive, and
// neither a static obstacle.
bool swapAllowed(const BattleState &s, int16_t p1, int16_t p2);

// What the number of living enemies raises (each flag only ever goes up).
struct Thresholds
{
    bool finalPhaseBegins = false; // fewer than 4 alive, not yet in the final phase
    bool finalPart = false; // exactly 1 alive
    bool fewEnemies = false; // fewer than 3 alive: the AI stops
    bool victory = false; // none alive

    bool operator==(const Thresholds &) const = default;
};
Thresholds thresholdsFor(const BattleState &s, int living);

} // namespace game
