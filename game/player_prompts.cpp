// The prompts of the player's turn: an enemy to attack, a vehicle slot to repair, two enemies to
// swap, and the two die effects of the hull and the sponsons. Each clears its answer field, shows
// its prompt and waits, pumping events, until a click handler of the player's turn stores the
// answer (PickedTarget or PickedDie) or ends the click mode it waits in.

#include "game/battle_rules.h"
#include "game/battle_terms.h"
#include "game/die_roll.h"
#include "game/log_text.h"
#include "game/varnok.h"

#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/windowless_controls.h"

#include <utility>

namespace game {

int16_t Varnok::Sub_Attack_mode(bool backline)
{
    BattleState &s = m_state;
    // One row of the board: a card picture and the gap below it.
    const double rowHeight = ImageEnemy(1).height() + 20;
    s.PickedTarget = 0;
    Sh_Attack().setVisible(true);
    if (backline)
        Sh_Attack().setTop(Sh_Attack().top() - rowHeight);
    for (;;) {
        sleep(kStatusOnly, QStringLiteral("Выберите врага для атаки"));
        rt::waitWhile(*m_form, [&s] { return s.PickedTarget == 0; });
        const bool inRow = backline ? s.PickedTarget <= 3 : s.PickedTarget >= 4;
        if (inRow)
            break;
        // A pick in the other row is refused without a word; the frame stays where it is.
        s.PickedTarget = 0;
    }
    Sh_Attack().setVisible(false);
    if (backline)
        Sh_Attack().setTop(Sh_Attack().top() + rowHeight);
    return s.PickedTarget;
}

int16_t Varnok::Sub_Fix_mode()
{
    BattleState &s = m_state;
    do {
        s.PickedTarget = 0;
        setClickMode(s, ClickMode::SlotPick);
        rt::waitWhile(*m_form, [&s] { return s.PickedTarget == 0; });
        // A slot already repaired this turn is refused silently and the wait goes on.
    } while (s.PartSpent(s.PickedTarget));
    setClickMode(s, ClickMode::PickEnded);
    return s.PickedTarget;
}

void Varnok::Change_mode()
{
    BattleState &s = m_state;
    s.PickedTarget = 0;
    // The frame stays over the front row although either row may be picked.
    Sh_Attack().setVisible(true);
    sleep(kStatusOnly, QStringLiteral("Выберите врага #1 для обмена"));
    rt::waitWhile(*m_form, [&s] { return s.PickedTarget == 0; });
    const int16_t p1 = s.PickedTarget;
    s.PickedTarget = 0;
    sleep(kStatusOnly, QStringLiteral("Выберите врага #2 для обмена"));
    rt::waitWhile(*m_form, [&s] { return s.PickedTarget == 0; });
    const int16_t p2 = s.PickedTarget;
    if (swapAllowed(s, p1, p2))
        std::swap(s.EnemyAt(p1), s.EnemyAt(p2));
    else
        debug_txt(QStringLiteral("Обмен невозможен!"), 0);
    Sh_Attack().setVisible(false);
}

void Varnok::Test_Reroll()
{
    BattleState &s = m_state;

    // A 6 on the sponsons: another die is rolled again.
    const int16_t onSponsons = s.PartDie(kSideSlot);
    if (onSponsons != 0 && s.ChosenPart(kSideSlot) == kSponsonsCard && s.Dice(onSponsons) == 6
        && otherShownDie(s, onSponsons)) {
        sleep(kStatusOnly, QStringLiteral("Выберите куб для переброса"));
        setClickMode(s, ClickMode::DiePick);
        s.PickedDie = 0;
        Image_cubic(onSponsons).setEnabled(false);
        rt::waitWhile(*m_form, [&s] { return s.PickedDie == 0; });
        const int16_t v = rollDie();
        s.Dice(s.PickedDie) = v;
        debug_txt(QStringLiteral("Выбран ") + logNumber(s.PickedDie)
                + QStringLiteral(" кубик. Новое значение: ") + logNumber(v),
            0);
        Image_cubic(onSponsons).setEnabled(true);
        Showall();
    }
    Show_cubic();

    // A 2 on the hull: another die goes up or down by one.
    const int16_t onHull = s.PartDie(kHullSlot);
    if (onHull != 0 && s.Dice(onHull) == 2 && otherShownDie(s, onHull)) {
        sleep(kStatusOnly, QStringLiteral("Выберите кубик для изменения"));
        setClickMode(s, ClickMode::DiePick);
        s.PickedDie = 0;
        Image_cubic(onHull).setEnabled(false);
        rt::waitWhile(*m_form, [&s] { return s.PickedDie == 0; });
        sleep(kStatusOnly, QStringLiteral("Нажмите на + или -"));
        // The die click left mode 0. Mode 3 with a picked die is the step itself: the first press
        // of "-" or "+" changes the die by one (within 1 to 6) and sets mode 0, which ends it.
        setClickMode(s, ClickMode::DiePick);
        rt::waitWhile(*m_form, [&s] { return clickMode(s) == ClickMode::DiePick; });
        debug_txt(QStringLiteral("Кубик ") + logNumber(s.Dice(s.PickedDie)), 0);
        Image_cubic(onHull).setEnabled(true);
        Showall();
    }
    Show_cubic();
}

} // namespace game
