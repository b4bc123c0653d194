// What the enemy turn decides, carried out: a hit on a vehicle slot, a retreat into the back row,
// the swap of two front cards with their dice, and the roll of the three enemy dice.

#include "game/battle_terms.h"
#include "game/varnok.h"

#include "game/player_support.h"
#include "platform/runtime/windowless_controls.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace game {

using player::livingEnemyAt;
using player::logNumber;

void Varnok::AttackE(int16_t pos, int16_t d, int16_t t, int16_t cub)
{
    BattleState &s = m_state;
    if ((pos == kHullSlot && s.ShieldSlot2 != 0) || (pos == kSideSlot && s.ShieldSlot3 != 0)) {
        debug_txt(QStringLiteral("Сработала защита!"), 0);
        return;
    }
    PartCard &slot = s.Vehicle(pos);
    // A destroyed slot goes on taking hits; its points only stop at the bottom of their range.
    slot.HP = static_cast<int16_t>(std::max<int>(slot.HP - d, std::numeric_limits<int16_t>::min()));
    const EnemyCard &attacker = s.EnemyCards(t);
    debug_txt(logNumber(cub) + QStringLiteral(": ") + attacker.Name + QStringLiteral(" (")
            + QString::number(attacker.Pos) + QStringLiteral(") - ") + logNumber(d)
            + QStringLiteral(" урон в ") + slot.Name,
        0);
    if (pos == kSideSlot && slot.HP < 1) {
        s.FinalPhase = kFlagTrue;
        debug_txt(QStringLiteral("Начинается финал!"), 0);
    }
    Explosion(pos, kFlagFalse);
}

bool Varnok::Retreat_Enemy(int16_t i)
{
    BattleState &s = m_state;
    const int16_t e = s.EnemyAt(i);
    if (s.EnemyCards(e).HP >= s.EnemyCards(e).MaxHP)
        return false;
    const int16_t j = static_cast<int16_t>(i - 3);
    const QString line
        = QStringLiteral("Отступает с ") + logNumber(i) + QStringLiteral(" на ") + logNumber(j);
    if (livingEnemyAt(s, j)) {
        debug_txt(line, 0);
        std::swap(s.EnemyAt(i), s.EnemyAt(j));
        return true;
    }
    for (int16_t k = 1; k <= 3; ++k) {
        if (!livingEnemyAt(s, k))
            continue;
        // The line names the cell straight behind even though the replacement comes from cell k
        // (kept on purpose); a destroyed card that stood in cell j leaves the column.
        debug_txt(line, 0);
        s.EnemyAt(i) = s.EnemyAt(k);
        s.EnemyAt(j) = e;
        s.EnemyAt(k) = 0;
        return true;
    }
    return false;
}

void Varnok::Exchange(int16_t i, int16_t j)
{
    BattleState &s = m_state;
    if (s.FinalPart != 0)
        return;
    if (s.EnemyCards(s.EnemyAt(j)).HP < 1)
        return;
    std::swap(s.EnemyAt(i), s.EnemyAt(j));
    std::swap(s.Dice(i - 3), s.Dice(j - 3));
    // Only the faces change: the die pictures stay over their positions, so each die shown
    // follows its card. Visibility and stacking are left as they are.
    for (int16_t k = 1; k <= 3; ++k)
        setDiePicture(Image_cubic_enemy(k), s.Dice(k));
}

void Varnok::Roll_and_Sort()
{
    BattleState &s = m_state;
    for (int16_t k = 1; k <= 3; ++k)
        s.Dice(k) = player::rollDie();
    // Exchange passes until one pass swaps nothing; equal values never swap.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int16_t k = 2; k <= 3; ++k) {
            if (s.Dice(k) < s.Dice(k - 1)) {
                std::swap(s.Dice(k), s.Dice(k - 1));
                swapped = true;
            }
        }
    }
    Show_cubic_enemy();
}

} // namespace game
