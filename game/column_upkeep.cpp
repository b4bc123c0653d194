// Upkeep between actions: refilling the front row from the reserve with the thresholds of the
// final phase and the victory test (Test_Enemy), and the end of each player turn with the defeat
// test and the loss of the side position (Reset).

#include "game/battle_terms.h"
#include "game/board_colours.h"
#include "game/varnok.h"

#include "game/battle_rules.h"
#include "game/log_text.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/windowless_controls.h"

#include <utility>

namespace game {

void Varnok::Test_Enemy()
{
    BattleState &s = m_state;
    for (int16_t i = 4; i <= 6; ++i) {
        if (livingEnemyAt(s, i))
            continue;
        const int16_t j = reserveFor(s, i);
        if (j == 0)
            continue; // no reserve: the destroyed card keeps its cell and is not drawn
        debug_txt(s.EnemyCards(s.EnemyAt(i)).Name + QStringLiteral(" уничтожен. Заменяем резервом ")
                + logNumber(i) + QStringLiteral(" -> ") + logNumber(j),
            0);
        // The destroyed card goes back to cell j; the enemy dice stay with their positions.
        std::swap(s.EnemyAt(i), s.EnemyAt(j));
    }

    const Thresholds reached = thresholdsFor(s, livingEnemies(s));
    if (reached.finalPhaseBegins) {
        s.FinalPhase = kFlagTrue;
        debug_txt(QStringLiteral("Финал!!!"), 0);
    }
    if (reached.finalPart)
        s.FinalPart = kFlagTrue;
    if (reached.fewEnemies)
        s.FewEnemies = kFlagTrue;
    if (reached.victory) {
        // The board is left as it was before the final hit; the program ends with the box.
        rt::MsgBox(QStringLiteral("Вы выиграли битву!"));
        rt::End();
    }
    Showall();
}

void Varnok::Reset()
{
    BattleState &s = m_state;
    if (s.Vehicle(kGunSlot).HP < 1 || s.Vehicle(kHullSlot).HP < 1) {
        Showall();
        rt::MsgBox(QStringLiteral("Вы проиграли битву!"));
        rt::End();
    }
    if (s.Vehicle(kSideSlot).HP < 1) {
        // A destroyed slot never recovers, so this runs again at every later turn end.
        s.BaseDice = 2;
        Image_tank(kSideSlot).setVisible(false);
        s.FinalPart = kFlagTrue;
        debug_txt(QStringLiteral("Финальная часть!!!"), 0);
    }
    for (int16_t k = 1; k <= 3; ++k) {
        s.PartDie(k) = 0;
        rt::Shape &frame = Sh_Hull(k);
        frame.setVisible(false);
        frame.setBorderColor(kSlotFrameColour);
        s.PartSpent(k) = 0;
    }
    for (int16_t i = 1; i <= 4; ++i)
        s.DieOnPart(i) = 0;
}

} // namespace game
