// The enemy's turn: the header, the roll and the optional AI, then the front positions 4, 5, 6
// act in turn on the token their die selects, each followed by the column upkeep and a pause.

#include "game/battle_terms.h"
#include "game/board_colours.h"
#include "game/varnok.h"

#include "game/enemy_rules.h"
#include "game/log_text.h"
#include "platform/runtime/windowless_controls.h"

#include <array>

namespace game {

namespace {

constexpr int32_t kPositionPause = 1000;

// Positions that have acted (or may no longer act) in this turn, indexed by column position 1
// to 6; only front positions are ever marked.
using ActedMarks = std::array<bool, 7>;

// The log lines of the tokens: the die with its blank, the card's name, the position without one.
QString chaosLine(int16_t die, const QString &name, int16_t p)
{
    return logNumber(die) + QStringLiteral(": ") + name + QStringLiteral("(") + QString::number(p)
        + QStringLiteral(") создал ХАОС в наших рядах!");
}

QString movementLine(int16_t die, const QString &name, int16_t p, const QString &what)
{
    return logNumber(die) + QStringLiteral(": ") + name + QStringLiteral(" (") + QString::number(p)
        + QStringLiteral(") ") + what;
}

// The token's action for the card e standing at p. Returns true when a right rotation brought
// another card into p, which then resolves p once more.
bool actOnToken(Varnok &game, int16_t p, int16_t e, ActedMarks &acted)
{
    BattleState &s = game.state();
    const int16_t die = s.Dice(p - 3);
    const EnemyToken token = frontToken(s, p);
    const EnemyCard &card = s.EnemyCards(e);

    switch (token.letter.unicode()) {
    case u'H':
        acted[p] = true;
        game.AttackE(kHullSlot, token.value, e, die);
        break;
    case u'C':
        acted[p] = true;
        game.AttackE(kGunSlot, token.value, e, die);
        break;
    case u'T':
        acted[p] = true;
        game.AttackE(kSideSlot, token.value, e, die);
        break;
    case u'S': {
        acted[p] = true;
        // The infantry card alive in the front row doubles the hit.
        game.AttackE(kHullSlot, infantryInFront(s) ? 2 : 1, e, die);
        break;
    }
    case u'1':
        acted[p] = true;
        s.ChaosNext = kFlagTrue;
        game.debug_txt(chaosLine(die, card.Name, p), 0);
        break;
    case u'L': {
        acted[p] = true;
        if (leftRotationApplies(s, p, card)) {
            game.Exchange(p, p - 1); // may refuse; the line is written all the same
            game.debug_txt(movementLine(die, card.Name, p, QStringLiteral("ротировался влево")), 0);
        }
        break;
    }
    case u'R': {
        if (!rightRotationApplies(s, p, card))
            break; // the position has not acted
        game.Exchange(p, p + 1);
        game.debug_txt(movementLine(die, card.Name, p, QStringLiteral("ротировался вправо")), 0);
        if (s.FinalPart != 0)
            break; // the exchange refused
        // The card that came in takes its old mark along; the one that moved right is done.
        acted[p] = acted[p + 1];
        acted[p + 1] = true;
        return true;
    }
    case u'W': {
        acted[p] = true;
        game.debug_txt(movementLine(die, card.Name, p, QStringLiteral("пытается отойти")), 0);
        if (game.Retreat_Enemy(p)) {
            EnemyCard &mover = s.EnemyCards(e);
            if (s.FinalPhase == 0)
                ++mover.HP;
            if (mover.HP > mover.MaxHP)
                mover.HP = mover.MaxHP;
        }
        break;
    }
    default:
        game.debug_txt(logNumber(die) + QStringLiteral(": - ПРОМАХ"), 0);
        break;
    }
    return false;
}

} // namespace

void Varnok::Enemy_Move()
{
    BattleState &s = m_state;
    debug_txt(QStringLiteral("  "), 0);
    debug_txt(QStringLiteral("Враги\r\n---------"), 0);
    sleep(kStatusOnly, QStringLiteral("Ход врагов"));
    LB_Mess().setForeColor(kStatusEnemyColour);
    Roll_and_Sort();
    AI();
    s.ChaosNext = kFlagFalse; // spent on the player turn just played
    Showall();

    ActedMarks acted {};
    int16_t p = 4;
    while (p <= 6) {
        bool resolveAgain = false;
        const int16_t e = s.EnemyAt(p);
        if (!acted[p] && s.EnemyCards(e).HP > 0) {
            resolveAgain = actOnToken(*this, p, e, acted);
            // A static obstacle uses itself up by one point with each of its own actions.
            EnemyCard &card = s.EnemyCards(e);
            if (enemyType(card) == EnemyType::StaticObstacle && card.HP > 0)
                --card.HP;
        }
        Test_Enemy();
        sleep(kPositionPause, QString());
        if (!resolveAgain)
            ++p;
    }

    s.ShieldSlot2 = kFlagFalse; // the slot-3 shield stays up until the next "Ход"
    setClickMode(s, ClickMode::PlacingDice);
    sleep(kStatusOnly, QStringLiteral("Ход игрока"));
    LB_Mess().setForeColor(kStatusIdleColour);
}

} // namespace game
