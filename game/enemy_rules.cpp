/*
 * Battle-state helpers for the enemy turn: front position p reads its token with the enemy die
 * Dice(p - 3), the rotation and exchange checks look at neighbouring column cards, and the AI sums
 * tokenPoints over the living front cards for each arrangement. Only sortEnemyDice and
 * applyArrangement write the state.
 */
#include "game/enemy_rules.h"

#include "game/battle_terms.h"

#include <utility>

namespace game {

EnemyToken frontToken(const BattleState &s, int16_t p)
{
    return enemyFaceToken(s.EnemyFaces(s.EnemyAt(p)), s.Dice(p - 3));
}

bool infantryInFront(const BattleState &s)
{
    // Catalogue card 5 counts whatever this battle's column holds; its Pos is current since every
    // position of the enemy turn ends with a redraw.
    const EnemyCard &infantry = s.EnemyCards(kInfantryCard);
    return infantry.HP > 0 && infantry.Pos > 3;
}

void sortEnemyDice(BattleState &s)
{
    bool swapped = true;
    // For example 5,3,1 becomes 3,1,5 after the first pass and 1,3,5 after the second; a third
    // pass swaps nothing and ends the loop.
    while (swapped) {
        swapped = false;
        for (int16_t k = 2; k <= 3; ++k) {
            if (s.Dice(k) < s.Dice(k - 1)) {
                std::swap(s.Dice(k), s.Dice(k - 1));
                swapped = true;
            }
        }
    }
}

bool exchangeAllowed(const BattleState &s, int16_t j)
{
    return s.FinalPart == 0 && s.EnemyCards(s.EnemyAt(j)).HP >= 1;
}

namespace {

bool obstacle(const EnemyCard &card)
{
    return enemyType(card) == EnemyType::StaticObstacle;
}

} // namespace

bool leftRotationApplies(const BattleState &s, int16_t p, const EnemyCard &card)
{
    if (p == 6) {
        const EnemyCard &left = s.EnemyCards(s.EnemyAt(5));
        return left.HP > 0 && !obstacle(card) && !obstacle(left);
    }
    // At 4 there is no front neighbour to the left, so only 5 applies without further checks.
    return p == 5;
}

bool rightRotationApplies(const BattleState &s, int16_t p, const EnemyCard &card)
{
    if (p == 6)
        return false;
    // At 4 the obstacle test is skipped; either way the card at p + 1 must still be alive.
    const bool applies = p == 4 || (!obstacle(card) && !obstacle(s.EnemyCards(s.EnemyAt(6))));
    return applies && s.EnemyCards(s.EnemyAt(p + 1)).HP > 0;
}

int tokenPoints(const BattleState &s, int16_t card, int16_t dieValue)
{
    const EnemyToken token = enemyFaceToken(s.EnemyFaces(card), dieValue);
    switch (token.letter.unicode()) {
    case u'H':
        return s.ShieldSlot2 != 0 ? 0 : 2 * token.value;
    case u'C':
        return 2 * token.value;
    case u'T':
        return s.ShieldSlot3 != 0 ? 0 : 2 * token.value;
    case u'S':
        if (s.ShieldSlot2 != 0)
            return 0;
        // The infantry card strengthens "S" only while it stands alive in the front row.
        return infantryInFront(s) ? 4 : 2;
    case u'1':
        return 2;
    case u'W': {
        const EnemyCard &enemy = s.EnemyCards(card);
        // A retreat scores only below half of MaxHP, for example 2 of 5 (4 < 5), and never in the
        // final phase.
        return 2 * enemy.HP < enemy.MaxHP && s.FinalPhase == 0 ? 4 : 0;
    }
    default:
        return 0; // rotations and misses
    }
}

int arrangementScore(const BattleState &s, int16_t r)
{
    int score = 0;
    for (int16_t p = 4; p <= 6; ++p) {
        const int16_t e = s.EnemyAt(p);
        if (s.EnemyCards(e).HP <= 0)
            continue;
        // Arrangements(r, k) names the sorted die that goes to front position k + 3.
        score += tokenPoints(s, e, s.Dice(s.Arrangements(r, p - 3)));
    }
    return score;
}

void applyArrangement(BattleState &s, int16_t r)
{
    // All three are read before any is written.
    const int16_t toFour = s.Dice(s.Arrangements(r, 1));
    const int16_t toFive = s.Dice(s.Arrangements(r, 2));
    const int16_t toSix = s.Dice(s.Arrangements(r, 3));
    s.Dice(1) = toFour;
    s.Dice(2) = toFive;
    s.Dice(3) = toSix;
}

} // namespace game
