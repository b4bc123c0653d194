// The optional opponent AI of the enemy turn: scores the six arrangements of the sorted enemy
// dice over the front row and hands the dice out in the best one.

#include "game/battle_terms.h"
#include "game/varnok.h"

#include "game/face_tokens.h"
#include "game/player_support.h"

namespace game {

namespace {

// Points of the token that a front enemy would show for a die value.
int tokenPoints(const BattleState &s, int16_t card, int16_t dieValue)
{
    const EnemyToken token = enemyFaceToken(s.EnemyFaces(card), dieValue);
    const char16_t letter = token.letter.unicode();
    switch (letter) {
    case u'H':
        return s.ShieldSlot2 != 0 ? 0 : 2 * token.value;
    case u'C':
        return 2 * token.value;
    case u'T':
        return s.ShieldSlot3 != 0 ? 0 : 2 * token.value;
    case u'S': {
        if (s.ShieldSlot2 != 0)
            return 0;
        // The infantry card strengthens "S" only while it stands alive in the front row.
        const EnemyCard &infantry = s.EnemyCards(kInfantryCard);
        return infantry.Pos > 3 && infantry.HP > 0 ? 4 : 2;
    }
    case u'1':
        return 2;
    case u'W': {
        const EnemyCard &enemy = s.EnemyCards(card);
        return 2 * enemy.HP < enemy.MaxHP && s.FinalPhase == 0 ? 4 : 0;
    }
    default:
        return 0; // rotations and misses
    }
}

} // namespace

void Varnok::AI()
{
    BattleState &s = m_state;
    if (s.FewEnemies != 0 || s.AIEnabled == 0)
        return;
    int bestScore = 0;
    int16_t best = 1;
    for (int16_t r = 1; r <= 6; ++r) {
        int score = 0;
        for (int16_t p = 4; p <= 6; ++p) {
            const int16_t e = s.EnemyAt(p);
            if (s.EnemyCards(e).HP <= 0)
                continue;
            score += tokenPoints(s, e, s.Dice(s.Arrangements(r, p - 3)));
        }
        // Strictly better only: of equal scores the earlier row stands.
        if (score > bestScore) {
            bestScore = score;
            best = r;
            debug_txt(QStringLiteral("ИИ выбрал ") + player::logNumber(r) + QStringLiteral(" расклад. Score=")
                    + player::logNumber(score),
                0);
        }
    }
    // All three are read before any is written.
    const int16_t toFour = s.Dice(s.Arrangements(best, 1));
    const int16_t toFive = s.Dice(s.Arrangements(best, 2));
    const int16_t toSix = s.Dice(s.Arrangements(best, 3));
    s.Dice(1) = toFour;
    s.Dice(2) = toFive;
    s.Dice(3) = toSix;
    Show_cubic_enemy();
}

} // namespace game
