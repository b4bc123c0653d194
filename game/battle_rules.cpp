/*
 * Decides battle rules straight from BattleState and never writes it: each function returns a
 * count, position, token or set of flags. livingEnemyAt is the base test that most of the others
 * build on. reserveFor serves both refills and retreats.
 */
#include "game/battle_rules.h"

#include <cstdlib>

namespace game {

bool livingEnemyAt(const BattleState &s, int p)
{
    const int16_t e = s.EnemyAt(p);
    // An EnemyAt value of 0 marks an empty cell; testing e first keeps catalogue number 0 from
    // ever indexing EnemyCards.
    return e != 0 && s.EnemyCards(e).HP >= 1;
}

int livingEnemies(const BattleState &s)
{
    int living = 0;
    for (int16_t p = 1; p <= 6; ++p)
        if (livingEnemyAt(s, p))
            ++living;
    return living;
}

bool livingInBackRow(const BattleState &s)
{
    return livingEnemyAt(s, 1) || livingEnemyAt(s, 2) || livingEnemyAt(s, 3);
}

int16_t fullDiceCount(const BattleState &s)
{
    int n = s.BaseDice;
    // Set flags hold -1, so they are tested as nonzero. For example, BaseDice 3 with both flags
    // set gives 3.
    if (s.AdrenalineNext)
        ++n;
    if (s.ChaosNext)
        --n;
    return static_cast<int16_t>(n);
}

int repairableSlots(const BattleState &s)
{
    int n = 0;
    for (int k = kGunSlot; k <= kSideSlot; ++k)
        if (s.Vehicle(k).HP >= 1 && !s.PartSpent(k))
            ++n;
    return n;
}

bool otherShownDie(const BattleState &s, int16_t trigger)
{
    // Returns at the first index other than trigger. So it is true whenever DiceCount is 2 or
    // more, true for DiceCount 1 only when trigger isn't 1, and false for DiceCount 0.
    for (int i = 1; i <= s.DiceCount; ++i)
        if (i != trigger)
            return true;
    return false;
}

PartToken slotToken(const BattleState &s, int16_t k)
{
    return partFaceToken(s.VehicleFaces(k), s.Dice(s.PartDie(k)));
}

int16_t damageFor(EnemyType type, int16_t d1, int16_t d2)
{
    switch (type) {
    case EnemyType::ArmouredVehicle:
        return d1;
    case EnemyType::Artillery:
    case EnemyType::Infantry:
        return d2;
    default:
        return 0;
    }
}

int16_t attackTarget(const BattleState &s, int16_t pos)
{
    if (s.FinalPart) {
        for (int16_t p = 4; p <= 6; ++p)
            if (livingEnemyAt(s, p))
                return p;
    }
    return pos;
}

int16_t reserveFor(const BattleState &s, int16_t i)
{
    // Front positions 4 to 6 map to back cells 1 to 3. For example, i = 5 with cell 2 dead and
    // cell 1 alive returns 1.
    const int16_t behind = static_cast<int16_t>(i - 3);
    if (livingEnemyAt(s, behind))
        return behind;
    for (int16_t k = 1; k <= 3; ++k)
        if (livingEnemyAt(s, k))
            return k;
    return 0;
}

int16_t retreatSource(const BattleState &s, int16_t i)
{
    const EnemyCard &card = s.EnemyCards(s.EnemyAt(i));
    if (card.HP >= card.MaxHP)
        return 0;
    return reserveFor(s, i);
}

bool swapAllowed(const BattleState &s, int16_t p1, int16_t p2)
{
    // Both picks are living cards by the click rules; the test keeps an empty cell from ever
    // reaching the front row all the same.
    return std::abs(p1 - p2) == 1 && livingEnemyAt(s, p1) && livingEnemyAt(s, p2)
        && enemyType(s.EnemyCards(s.EnemyAt(p1))) != EnemyType::StaticObstacle
        && enemyType(s.EnemyCards(s.EnemyAt(p2))) != EnemyType::StaticObstacle;
}

Thresholds thresholdsFor(const BattleState &s, int living)
{
    Thresholds t;
    // For example, living 2 with FinalPhase 0 gives finalPhaseBegins and fewEnemies, but neither
    // finalPart nor victory.
    t.finalPhaseBegins = s.FinalPhase == 0 && living < 4;
    t.finalPart = living == 1;
    t.fewEnemies = living < 3;
    t.victory = living == 0;
    return t;
}

} // namespace game
