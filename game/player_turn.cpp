// The player's turn up to "Ход": preparing the dice, "-" and "+" before the roll, the roll with
// its emergency repairs, and what a click on a die, a vehicle slot, an enemy card or "-"/"+" means
// in each click mode (ClickMode).

#include "game/battle_rules.h"
#include "game/battle_terms.h"
#include "game/die_roll.h"
#include "game/varnok.h"

#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"

namespace game {

void Varnok::PreparePlayer()
{
    BattleState &s = m_state;
    s.DiceCount = fullDiceCount(s);
    setClickMode(s, ClickMode::BeforeRoll);
    for (int i = 1; i <= s.DiceCount; ++i)
        s.Dice(i) = 1;
    // A die picked up but not laid when "Ход" was pressed would otherwise stay selected into this
    // turn, where it may name a die that is not shown. A new turn starts with nothing in hand.
    s.SelectedDie = 0;
    Show_cubic();
    sleep(kStatusOnly, QStringLiteral("Ход игрока"));
    Command2().setEnabled(true);
    Command1().setEnabled(false);
}

void Varnok::Roll()
{
    BattleState &s = m_state;
    for (int i = 1; i <= s.DiceCount; ++i)
        s.Dice(i) = rollDie();
    Show_cubic();
}

void Varnok::Command2_Click()
{
    BattleState &s = m_state;
    // The window definition leaves "Бросить" enabled until the set-up prepares the first turn; a
    // press during the opening move is not a roll.
    if (setupRunning() || !Command2().isEnabled())
        return;
    setClickMode(s, ClickMode::PlacingDice);
    Roll();
    Command2().setEnabled(false);
    if (s.FinalPhase) {
        debug_txt(QStringLiteral("Ремонт недоступен в финале!"), kLogAndPause);
    } else if (const int wanted = fullDiceCount(s) - s.DiceCount; wanted > 0) {
        setClickMode(s, ClickMode::SlotPick);
        // Every repair needs a slot that is alive and not yet repaired this turn. With more dice
        // kept back than such slots the last pick could never be answered, so the surplus buys
        // nothing.
        for (int r = 0; r < wanted && repairableSlots(s) > 0; ++r) {
            sleep(kStatusOnly, QStringLiteral("Выберите карту для экстр. ремонта"));
            const int16_t slot = Sub_Fix_mode();
            PartCard &card = s.Vehicle(slot);
            card.HP = static_cast<int16_t>(card.HP + 1);
            if (card.HP > card.MaxHP)
                card.HP = card.MaxHP;
            debug_txt(
                QStringLiteral("Экстренный ремонт ") + card.Name + QStringLiteral(" на 1"), kLogAndPause);
            s.PartSpent(slot) = kFlagTrue;
            Showall();
        }
    }
    setClickMode(s, ClickMode::PlacingDice);
    Showall();
    sleep(kStatusOnly, QStringLiteral("Ход игрока"));
    Command1().setEnabled(true);
}

void Varnok::Image_cubic_Click(int16_t Index)
{
    BattleState &s = m_state;
    const int16_t i = Index;
    // Only the dice of this turn count. Before the first redraw of a battle the window still
    // shows the four die pictures of its definition; such a die has no value to act on.
    if (i < 1 || i > s.DiceCount)
        return;
    switch (clickMode(s)) {
    case ClickMode::PlacingDice:
        if (s.DieOnPart(i) != 0) {
            s.PartDie(s.DieOnPart(i)) = 0;
            s.DieOnPart(i) = 0;
        } else if (s.SelectedDie != 0) {
            s.SelectedDie = 0;
        } else {
            s.SelectedDie = i;
        }
        break;
    case ClickMode::DiePick:
        // PickedDie is already set only while "-" or "+" is awaited for the die picked before: a
        // die click then picks nothing. The die that started the pick is disabled and not taken.
        if (s.PickedDie == 0 && Image_cubic(i).isEnabled()) {
            s.PickedDie = i;
            setClickMode(s, ClickMode::PickEnded);
        }
        break;
    default:
        break;
    }
    Show_cubic();
}

void Varnok::Image_tank_Click(int16_t Index)
{
    BattleState &s = m_state;
    const int16_t k = Index;
    // The holders 4 and 5 and destroyed slots are hidden and take no click.
    if (k < 1 || k > 3 || s.Vehicle(k).HP < 1)
        return;
    switch (clickMode(s)) {
    case ClickMode::PlacingDice: {
        const int16_t die = s.SelectedDie;
        if (s.PartDie(k) == 0 && die >= 1 && die <= s.DiceCount && s.DieOnPart(die) == 0) {
            s.DieOnPart(die) = k;
            s.PartDie(k) = die;
            s.SelectedDie = 0;
        } else if (s.PartDie(k) != 0 && die == 0) {
            s.DieOnPart(s.PartDie(k)) = 0;
            s.PartDie(k) = 0;
        }
        break;
    }
    case ClickMode::SlotPick:
        s.PickedTarget = k;
        break;
    default:
        break;
    }
    Show_cubic();
}

void Varnok::ImageEnemy_Click(int16_t Index)
{
    BattleState &s = m_state;
    // An enemy never answers a slot pick.
    if (Index < 1 || Index > kEnemyCatalogueSize || clickMode(s) == ClickMode::SlotPick)
        return;
    const EnemyCard &card = s.EnemyCards(Index);
    // Destroyed cards and cards out of the column are hidden and take no click.
    if (card.HP < 1 || card.Pos < 1 || card.Pos > 6)
        return;
    s.PickedTarget = card.Pos;
}

void Varnok::CMD_plus_minus_Click(int16_t Index)
{
    BattleState &s = m_state;
    const bool minus = Index == kMinusButton;
    if (clickMode(s) == ClickMode::BeforeRoll) {
        if (minus && s.DiceCount > 0)
            --s.DiceCount;
        else if (!minus && s.DiceCount < fullDiceCount(s))
            ++s.DiceCount;
        Show_cubic();
        Showall();
    } else if (clickMode(s) == ClickMode::DiePick && s.PickedDie != 0) {
        int16_t &v = s.Dice(s.PickedDie);
        if (minus && v > 1)
            --v;
        else if (!minus && v < 6)
            ++v;
        // One press is the whole change: it ends the step that awaits it, as a pick does.
        setClickMode(s, ClickMode::PickEnded);
    }
}

} // namespace game
