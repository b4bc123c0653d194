// The enemy's actions: hits on the vehicle, retreat into the back row, the exchange of two front
// cards with their dice, and the roll of the enemy dice.

#include "battle_fixture.h"

#include "platform/runtime/windowless_controls.h"

namespace {

using game::kFlagFalse;
using game::kFlagTrue;

// Sets up the standard column and adds helpers that read the column back and compare the enemy
// dice images with reference pictures.
class EnemyActions : public BattleFixture
{
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        craftBattle(); // cards 1 to 6 at positions 1 to 6: "Артиллерия" (4) stands at position 4
    }

    std::vector<int> column()
    {
        std::vector<int> cards;
        for (int16_t p = 1; p <= 6; ++p)
            cards.push_back(state().EnemyAt(p));
        return cards;
    }

    // The picture a die of value v gets, drawn on a spare player die.
    QImage facePicture(int v)
    {
        // Image_cubic(4) is used as a scratch image: the face for v is drawn on it and read back
        // as the reference picture.
        game().setDiePicture(game().Image_cubic(4), int16_t(v));
        return game().Image_cubic(4).image();
    }

    // Each enemy die image must equal the reference picture for its current value, so pictures
    // follow values after swaps and rolls.
    void expectEnemyDicePictures()
    {
        for (int16_t k = 1; k <= 3; ++k)
            EXPECT_EQ(game().Image_cubic_enemy(k).image(), facePicture(state().Dice(k))) << "die " << k;
    }
};

// The slot hit and the damage, the shields in force, hit points before and after, the expected
// log, and whether the final phase is on afterwards.
struct Hit
{
    int pos;
    int damage;
    bool shield2;
    bool shield3;
    int hpBefore;
    int hpAfter;
    std::vector<const char16_t *> lines;
    bool finalPhase;
};

class EnemyActionsHit : public EnemyActions, public testing::WithParamInterface<Hit>
{
};

TEST_P(EnemyActionsHit, HitLowersTheSlotWritesItsLineAndShowsTheExplosionUnlessShielded)
{
    const Hit c = GetParam();
    state().ShieldSlot2 = c.shield2 ? kFlagTrue : kFlagFalse;
    state().ShieldSlot3 = c.shield3 ? kFlagTrue : kFlagFalse;
    state().Vehicle(c.pos).HP = int16_t(c.hpBefore);
    // The last two arguments, 4 and 3, show up in each expected line as card 4's name and the
    // leading " 3:".
    ASSERT_TRUE(run([&] { game().AttackE(int16_t(c.pos), int16_t(c.damage), 4, 3); }));

    EXPECT_EQ(state().Vehicle(c.pos).HP, c.hpAfter);
    QStringList expected;
    for (const char16_t *line : c.lines)
        expected << QString::fromUtf16(line);
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(state().FinalPhase != 0, c.finalPhase);
    // A hit counts as blocked when hit points are unchanged; only then is there no 500 ms pause
    // and no check of where the explosion was placed.
    const bool blocked = c.hpAfter == c.hpBefore;
    EXPECT_EQ(pauses(), blocked ? std::vector<int> {} : std::vector<int> { 500 }) << "the explosion's 500 ms";
    if (!blocked) {
        EXPECT_EQ(game().iExpl().left(), game().Image_tank(int16_t(c.pos)).left());
        EXPECT_EQ(game().iExpl().top(), game().Image_tank(int16_t(c.pos)).top());
    }
    EXPECT_FALSE(game().iExpl().isVisible());
}

// Each shield guards only its own slot: the fourth case hits slot 3 under ShieldSlot2 and goes
// through, and the fifth hits slot 1 under both shields.
INSTANTIATE_TEST_SUITE_P(Cases, EnemyActionsHit,
    testing::Values(Hit { 2, 2, false, false, 6, 4, { u" 3: Артиллерия (4) -  2 урон в Корпус" }, false },
        Hit { 2, 2, true, false, 6, 6, { u"Сработала защита!" }, false },
        Hit { 3, 1, false, true, 3, 3, { u"Сработала защита!" }, false },
        Hit { 3, 2, true, false, 3, 1, { u" 3: Артиллерия (4) -  2 урон в Спонсоны" }, false },
        Hit { 1, 2, true, true, 4, 2, { u" 3: Артиллерия (4) -  2 урон в Пушка" }, false },
        // Slot 3 left at 0 or less begins the final phase, and says so at every such hit.
        Hit { 3, 2, false, false, 1, -1, { u" 3: Артиллерия (4) -  2 урон в Спонсоны", u"Начинается финал!" },
            true },
        Hit { 3, 1, false, false, -1, -2,
            { u" 3: Артиллерия (4) -  1 урон в Спонсоны", u"Начинается финал!" }, true },
        // A destroyed hull takes further hits without a test.
        Hit { 2, 1, false, false, 0, -1, { u" 3: Артиллерия (4) -  1 урон в Корпус" }, false }));

struct Retreat
{
    int position;
    const char *back; // cells 1 to 3: 'L' living, 'D' destroyed, '0' empty
    bool damaged;
    bool moved;
    std::vector<int> column;
    const char16_t *line;
};

class EnemyActionsRetreat : public EnemyActions, public testing::WithParamInterface<Retreat>
{
};

TEST_P(EnemyActionsRetreat, DamagedCardMovesIntoTheBackRowWhenALivingCardCanComeForward)
{
    const Retreat c = GetParam();
    // Only back cells 1 to 3 are edited; front cells 4 to 6 keep cards 4 to 6 at full hit points.
    for (int p = 1; p <= 3; ++p) {
        if (c.back[p - 1] == 'D')
            setHpAt(p, 0);
        else if (c.back[p - 1] == '0')
            state().EnemyAt(p) = 0;
    }
    // 1 hit point marks a card as damaged but living; an undamaged card stays put, as the first
    // case shows.
    if (c.damaged)
        setHpAt(c.position, 1);
    state().Dice(1) = 2;
    state().Dice(2) = 4;
    state().Dice(3) = 6;
    bool moved = false;
    ASSERT_TRUE(run([&] { moved = game().Retreat_Enemy(int16_t(c.position)); }));
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(column(), c.column);
    EXPECT_EQ(log(), c.line ? QStringList { QString::fromUtf16(c.line) } : QStringList {});
    EXPECT_EQ(enemyDice(), (std::array<int, 3> { 2, 4, 6 })) << "the dice stay with their positions";
}

// A destroyed card in the back cell leaves the column. In "LDL" from 5, card 2 vanishes, card 5
// goes into cell 2 and card 1 comes forward from cell 1, leaving cell 1 empty.
INSTANTIATE_TEST_SUITE_P(Cases, EnemyActionsRetreat,
    testing::Values(Retreat { 5, "LLL", false, false, { 1, 2, 3, 4, 5, 6 }, nullptr },
        Retreat { 5, "LLL", true, true, { 1, 5, 3, 4, 2, 6 }, u"Отступает с  5 на  2" },
        // From another cell: the line still names the cell straight behind.
        Retreat { 5, "L0L", true, true, { 0, 5, 3, 4, 1, 6 }, u"Отступает с  5 на  2" },
        Retreat { 5, "LDL", true, true, { 0, 5, 3, 4, 1, 6 }, u"Отступает с  5 на  2" },
        Retreat { 4, "DDL", true, true, { 4, 2, 0, 3, 5, 6 }, u"Отступает с  4 на  1" },
        Retreat { 6, "DDD", true, false, { 1, 2, 3, 4, 5, 6 }, nullptr },
        Retreat { 6, "000", true, false, { 0, 0, 0, 4, 5, 6 }, nullptr }));

TEST_F(EnemyActions, ExchangeSwapsTheCardsWithTheirDiceAndRedrawsOnlyTheDiceFaces)
{
    state().Dice(1) = 1;
    state().Dice(2) = 5;
    state().Dice(3) = 3;
    ASSERT_TRUE(run([&] { game().Show_cubic_enemy(); }));
    // Die 3's image is hidden first to show that Exchange redraws faces without changing
    // visibility.
    game().Image_cubic_enemy(3).setVisible(false);

    ASSERT_TRUE(run([&] { game().Exchange(6, 4); })); // no test of neighbourhood or Type
    EXPECT_EQ(column(), (std::vector<int> { 1, 2, 3, 6, 5, 4 }));
    // Die k goes with position k + 3, so exchanging positions 6 and 4 swaps dice 3 and 1, turning
    // 1 5 3 into 3 5 1.
    EXPECT_EQ(enemyDice(), (std::array<int, 3> { 3, 5, 1 }));
    expectEnemyDicePictures();
    EXPECT_FALSE(game().Image_cubic_enemy(3).isVisible()) << "visibility is left as it is";
    EXPECT_TRUE(log().isEmpty());
}

// Neither refusal changes the column or the dice. The second shows that a partner at 0 hit points
// blocks the exchange even outside the final part.
TEST_F(EnemyActions, ExchangeRefusesInTheFinalPartAndWithADestroyedPartner)
{
    state().Dice(1) = 1;
    state().Dice(2) = 5;
    state().Dice(3) = 3;
    ASSERT_TRUE(run([&] { game().Show_cubic_enemy(); }));

    state().FinalPart = kFlagTrue;
    ASSERT_TRUE(run([&] { game().Exchange(4, 5); }));
    EXPECT_EQ(column(), (std::vector<int> { 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(enemyDice(), (std::array<int, 3> { 1, 5, 3 }));

    state().FinalPart = kFlagFalse;
    setHpAt(5, 0);
    ASSERT_TRUE(run([&] { game().Exchange(4, 5); }));
    EXPECT_EQ(column(), (std::vector<int> { 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(enemyDice(), (std::array<int, 3> { 1, 5, 3 }));
    expectEnemyDicePictures();
}

struct Roll
{
    std::array<int, 3> rolled;
    std::array<int, 3> sorted;
};

class EnemyActionsRoll : public EnemyActions, public testing::WithParamInterface<Roll>
{
};

TEST_P(EnemyActionsRoll, RollsThreeDiceSortsThemAscendingAndShowsThem)
{
    const Roll c = GetParam();
    // The three values are what the roll yields, in roll order; Roll_and_Sort must sort them
    // ascending and keep duplicates, so 5 2 5 becomes 2 5 5.
    scriptEnemyDice(c.rolled[0], c.rolled[1], c.rolled[2]);
    for (int16_t k = 1; k <= 3; ++k)
        game().Image_cubic_enemy(k).setVisible(false);
    ASSERT_TRUE(run([&] { game().Roll_and_Sort(); }));
    EXPECT_EQ(enemyDice(), c.sorted);
    expectEnemyDicePictures();
    for (int16_t k = 1; k <= 3; ++k)
        EXPECT_TRUE(game().Image_cubic_enemy(k).isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyActionsRoll,
    testing::Values(Roll { { 5, 2, 5 }, { 2, 5, 5 } }, Roll { { 6, 4, 1 }, { 1, 4, 6 } },
        Roll { { 3, 3, 1 }, { 1, 3, 3 } }, Roll { { 1, 2, 6 }, { 1, 2, 6 } }));

} // namespace
