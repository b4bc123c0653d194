// What the enemy turn decides, carried out: a hit on a vehicle slot, a retreat into the back row,
// the swap of two front cards with their dice, the roll of the three enemy dice and the optional
// opponent AI, which hands the dice out in the best of the six arrangements.

#include "game/battle_terms.h"
#include "game/varnok.h"

#include "game/battle_rules.h"
#include "game/die_roll.h"
#include "game/enemy_rules.h"
#include "game/log_text.h"
#include "platform/runtime/windowless_controls.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace game {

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
    const int16_t k = retreatSource(s, i);
    if (k == 0)
        return false;
    const int16_t e = s.EnemyAt(i);
    const int16_t j = static_cast<int16_t>(i - 3);
    // The line names the cell straight behind even when the replacement comes from another back
    // cell (kept on purpose).
    debug_txt(QStringLiteral("Отступает с ") + logNumber(i) + QStringLiteral(" на ") + logNumber(j), 0);
    if (k == j) {
        std::swap(s.EnemyAt(i), s.EnemyAt(j));
    } else {
        // A destroyed card that stood in cell j leaves the column.
        s.EnemyAt(i) = s.EnemyAt(k);
        s.EnemyAt(j) = e;
        s.EnemyAt(k) = 0;
    }
    return true;
}

void Varnok::Exchange(int16_t i, int16_t j)
{
    BattleState &s = m_state;
    if (!exchangeAllowed(s, j))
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
        s.Dice(k) = rollDie();
    sortEnemyDice(s);
    Show_cubic_enemy();
}

void Varnok::AI()
{
    BattleState &s = m_state;
    if (s.FewEnemies != 0 || s.AIEnabled == 0)
        return;
    int bestScore = 0;
    int16_t best = 1;
    for (int16_t r = 1; r <= 6; ++r) {
        const int score = arrangementScore(s, r);
        // Strictly better only: of equal scores the earlier row stands.
        if (score > bestScore) {
            bestScore = score;
            best = r;
            debug_txt(QStringLiteral("ИИ выбрал ") + logNumber(r) + QStringLiteral(" расклад. Score=")
                    + logNumber(score),
                0);
        }
    }
    applyArrangement(s, best);
    Show_cubic_enemy();
}

} // namespace game
