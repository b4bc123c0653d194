// "Ход": every vehicle slot that holds a die and took no emergency repair acts on the face token
// its die selects, in slot order, with the column kept playable after each slot; then the enemy
// turn, the turn end and the next player turn. Also Attack, the player's hit on one enemy.

#include "game/battle_rules.h"
#include "game/battle_terms.h"
#include "game/log_text.h"
#include "game/varnok.h"

#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"

namespace game {

namespace {

// The repair token: d1 points on the acting slot k, or d2 points on another slot of the same Kind
// chosen by the player (d2 0: no choice, the acting slot).
void repair(Varnok &w, int16_t k, int16_t d1, int16_t d2)
{
    BattleState &s = w.state();
    int16_t target = k;
    int16_t amount = d1;
    if (d2 != 0) {
        amount = 0;
        while (amount == 0) {
            w.sleep(kStatusOnly, QStringLiteral("Карта для ремонта"));
            target = w.Sub_Fix_mode();
            if (target == k)
                amount = d1;
            else if (s.Vehicle(target).Kind == s.Vehicle(k).Kind)
                amount = d2;
            else
                w.debug_txt(QStringLiteral("Выберите для ремонта другую карту"), 0);
            // The acting slot itself is alive, unspent and always answers with d1, so this ends
            // as soon as the player picks it (every repair token of the cards has d1 above 0).
            if (target == k && amount == 0)
                break;
        }
    }
    if (s.FinalPhase)
        return; // no repairs in the final phase; the choice was asked all the same
    PartCard &card = s.Vehicle(target);
    // Capped before the line's pause, so that nothing drawn meanwhile shows more than MaxHP; the
    // line names the whole amount all the same.
    card.HP = static_cast<int16_t>(card.HP + amount);
    if (card.HP > card.MaxHP)
        card.HP = card.MaxHP;
    w.debug_txt(card.Name + QStringLiteral(" отремонтирован на ") + logNumber(amount), kLogAndPause);
}

// What slot k does with the token its die selects.
void actOnToken(Varnok &w, int16_t k, const PartToken &token)
{
    BattleState &s = w.state();
    const QString &name = s.Vehicle(k).Name;
    const QChar letter = token.letter;
    if (letter == u'A') {
        w.debug_txt(name + QStringLiteral(" готов выстрелить. Выберите врага"), 0);
        w.Attack(w.Sub_Attack_mode(false), token.d1, token.d2, k);
    } else if (letter == u'B') {
        // With no living enemy in the back row the pick could never be answered. With FinalPart
        // the shot goes to the first living front enemy anyway; otherwise it finds no target.
        if (livingInBackRow(s)) {
            w.debug_txt(name + QStringLiteral(" готов выстрелить. Выберите врага"), 0);
            w.Attack(w.Sub_Attack_mode(true), token.d1, token.d2, k);
        } else if (s.FinalPart) {
            w.Attack(4, token.d1, token.d2, k);
        } else {
            w.debug_txt(name + QStringLiteral(": нет целей в тылу"), 0);
        }
    } else if (letter == u'L') {
        w.Attack(4, token.d1, token.d2, k);
    } else if (letter == u'C') {
        w.Attack(5, token.d1, token.d2, k);
    } else if (letter == u'R') {
        w.Attack(6, token.d1, token.d2, k);
    } else if (letter == u'U') {
        w.debug_txt(name + QStringLiteral(" готов атаковать. Выберите врага"), 0);
        w.Attack(w.Sub_Attack_mode(false), token.d1, token.d2, k);
        PartCard &card = s.Vehicle(k);
        card.HP = static_cast<int16_t>(card.HP - 1);
        w.debug_txt(QStringLiteral("Потери -1"), 0);
    } else if (letter == u'4') {
        s.AdrenalineNext = kFlagTrue;
        w.debug_txt(QStringLiteral("Андреналин на следующий ход!"), kLogAndPause);
    } else if (letter == u'H') {
        // Slot 1 has no shield: there the token only writes its line.
        if (k == kHullSlot)
            s.ShieldSlot2 = kFlagTrue;
        else if (k == kSideSlot)
            s.ShieldSlot3 = kFlagTrue;
        w.debug_txt(QStringLiteral("Защита на следующий ход!"), kLogAndPause);
    } else if (letter == u'W') {
        w.Change_mode();
    } else if (letter == u'F') {
        repair(w, k, token.d1, token.d2);
    }
    // Any other letter ("NNN", "Int", "Die") does nothing here.
}

} // namespace

void Varnok::Command1_Click()
{
    BattleState &s = m_state;
    // "Ход" is enabled by the window definition until the set-up prepares the first turn.
    if (setupRunning() || !Command1().isEnabled())
        return;
    Command1().setEnabled(false);
    s.AdrenalineNext = kFlagFalse;
    s.ShieldSlot2 = kFlagFalse;
    s.ShieldSlot3 = kFlagFalse;
    TXT_Debug().setText(QStringLiteral("Игрок\r\n------\r\n"));
    Test_Reroll();
    if (s.PickedDie > 0) {
        s.PickedDie = 0;
        debug_txt(QStringLiteral("Продолжим..."), 0);
    }
    const int16_t lastSlot = s.BaseDice;
    for (int16_t k = 1; k <= lastSlot; ++k) {
        // The die is read when the slot's turn comes: dice may be laid or taken back meanwhile.
        const int16_t die = s.PartDie(k);
        if (die != 0 && !s.PartSpent(k)) {
            Sh_Hull(k).setVisible(true);
            actOnToken(*this, k, slotToken(s, k));
        }
        Sh_Hull(k).setVisible(false);
        Test_Enemy();
        Showall();
    }
    Enemy_Move();
    Reset();
    PreparePlayer();
    Showall();
}

void Varnok::Attack(int16_t pos, int16_t d1, int16_t d2, int16_t t)
{
    BattleState &s = m_state;
    pos = attackTarget(s, pos);
    const int16_t e = s.EnemyAt(pos);
    if (e == 0)
        return; // an empty back cell: nothing stands there to hit
    EnemyCard &enemy = s.EnemyCards(e);
    // No lower bound: a fixed shot at a destroyed card left in a front cell lowers its HP further.
    const int16_t damage = damageFor(enemyType(enemy), d1, d2);
    enemy.HP = static_cast<int16_t>(enemy.HP - damage);
    debug_txt(s.Vehicle(t).Name + QStringLiteral(" наносит урон ") + enemy.Name + QStringLiteral(" :")
        + logNumber(damage));
    Explosion(pos, -1);
}

} // namespace game
