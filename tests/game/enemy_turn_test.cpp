// The enemy turn: header, roll, AI, the three front positions acting on their tokens, the
// pauses, and the state the turn leaves for the player.

#include "battle_fixture.h"

#include "platform/runtime/test_seams.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowless_controls.h"

namespace {

using game::kFlagFalse;
using game::kFlagTrue;

// Status colours compared with each pump's statusColor and with the message label's foreground
// once the turn is over.
constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kInactiveBorder = 0x8000000B;

// Three lines every enemy turn log begins with; turnLog and the parametrised test put them in
// front of the expected lines.
const QStringList kHeader { QStringLiteral("  "), QStringLiteral("Враги"), QStringLiteral("---------") };

// The log of an enemy turn: the header, then these lines.
QStringList turnLog(std::initializer_list<const char16_t *> lines)
{
    QStringList all = kHeader;
    for (const char16_t *line : lines)
        all << QString::fromUtf16(line);
    return all;
}

// Catalogue faces, for reading the cases: 1 "Бур" H2_H1_1-_NN_WW_C1, 2 "Баджер" H1_H1_C1_WW_NN_LL,
// 3 "Баджер" NN_RR_WW_H1_C1_C1, 4 "Артиллерия" NN_SS_RR_SS_WW_T1, 5 "Пехота" NN_RR_C1_T1_T1_WW,
// 6 "Минное поле" (static) H2_NN_NN_H1_T1_NN, 8 "Рысь" RR_NN_WW_H1_C1_T1, 9 "Десант"
// H1_T1_T1_NN_LL_WW, 10 "Засада" (static, 1 point) H2_H2_NN_C2_H1_T2, 11 "Мортира" NN_RR_WW_T1_SS_SS.
struct TurnCase
{
    const char *name;
    // column lists the catalogue card at positions 1 to 6, 0 for an empty cell; positions 4 to 6
    // form the front row that acts.
    std::array<int16_t, 6> column;
    std::vector<std::pair<int, int>> hp; // (position, hit points) before the turn
    std::array<int, 3> dice; // the roll; sorted it goes to positions 4, 5, 6
    std::vector<const char16_t *> lines; // after the header
    std::array<int16_t, 6> columnAfter;
    // Hit points of vehicle slots 1 to 3 after the turn: by the logs slot 1 takes the "Пушка" (C)
    // hits, slot 2 the "Корпус" (H, S) hits and slot 3 the "Спонсоны" (T) hits; the default is the
    // 4, 6, 3 of a turn without damage.
    std::array<int, 3> vehicleAfter { 4, 6, 3 };
    std::vector<std::pair<int, int>> cardHpAfter {}; // (catalogue number, hit points)
    bool shield2 = false;
    bool shield3 = false;
    bool finalPart = false;
    bool finalPhase = false;
    bool chaosAfter = false;
};

std::vector<TurnCase> cases()
{
    std::vector<TurnCase> c;
    // In the plain column the front row holds cards 1, 3 and 4. With dice 1, 1, 1 card 1 shows
    // "H2" and takes the hull from 6 to 4, while face 1 of cards 3 and 4 is "NN" and misses.
    const std::array<int16_t, 6> plain { 2, 5, 6, 1, 3, 4 };
    // Hits.
    c.push_back({ "HitOnTheHull", plain, {}, { 1, 1, 1 },
        { u" 1: Бур (4) -  2 урон в Корпус", u" 1: - ПРОМАХ", u" 1: - ПРОМАХ" }, plain, { 4, 4, 3 } });
    TurnCase shielded { "HullShieldBlocksTheHit", plain, {}, { 1, 1, 1 },
        { u"Сработала защита!", u" 1: - ПРОМАХ", u" 1: - ПРОМАХ" }, plain, { 4, 6, 3 } };
    // A raised slot 2 shield turns the same "H2" into the shield line and keeps the hull at 6; the
    // test still expects ShieldSlot2 lowered after the turn.
    shielded.shield2 = true;
    c.push_back(shielded);
    const std::array<int16_t, 6> actorAt6 { 1, 6, 8, 4, 3, 2 };
    // Front row 4, 3, 2: die 3 puts card 2 on "C1", one point off the gun, 4 to 3.
    c.push_back({ "HitOnTheGun", actorAt6, {}, { 1, 1, 3 },
        { u" 1: - ПРОМАХ", u" 1: - ПРОМАХ", u" 3: Баджер (6) -  1 урон в Пушка" }, actorAt6, { 3, 6, 3 } });
    const std::array<int16_t, 6> infantryAt6 { 1, 2, 6, 4, 3, 5 };
    // Card 5 at 6 with die 4 shows "T1": the sponsons drop from 3 to 2.
    c.push_back({ "HitOnTheSide", infantryAt6, {}, { 1, 1, 4 },
        { u" 1: - ПРОМАХ", u" 1: - ПРОМАХ", u" 4: Пехота (6) -  1 урон в Спонсоны" }, infantryAt6,
        { 4, 6, 2 } });
    TurnCase sideShielded { "SideShieldBlocksTheHitAndStaysUp", infantryAt6, {}, { 1, 1, 4 },
        { u" 1: - ПРОМАХ", u" 1: - ПРОМАХ", u"Сработала защита!" }, infantryAt6, { 4, 6, 3 } };
    // The side shield blocks the "T1" and, unlike the slot 2 shield, is still raised when the turn
    // ends.
    sideShielded.shield3 = true;
    c.push_back(sideShielded);
    // "S" hits the hull for 2 only while card 5 stands alive in the front row.
    const std::array<int16_t, 6> infantryFront { 1, 2, 6, 5, 3, 11 };
    // Card 11 at 6 with die 5 shows "SS": with card 5 alive at position 4 it deals 2 to the hull,
    // with card 5 at position 1 or absent only 1.
    c.push_back({ "SWithInfantryAliveInFront", infantryFront, {}, { 1, 1, 5 },
        { u" 1: - ПРОМАХ", u" 1: - ПРОМАХ", u" 5: Мортира (6) -  2 урон в Корпус" }, infantryFront,
        { 4, 4, 3 } });
    const std::array<int16_t, 6> infantryBehind { 5, 2, 6, 4, 3, 11 };
    c.push_back({ "SWithInfantryBehind", infantryBehind, {}, { 1, 1, 5 },
        { u" 1: - ПРОМАХ", u" 1: - ПРОМАХ", u" 5: Мортира (6) -  1 урон в Корпус" }, infantryBehind,
        { 4, 5, 3 } });
    const std::array<int16_t, 6> noInfantry { 1, 2, 6, 4, 3, 11 };
    c.push_back({ "SWithoutInfantryInTheColumn", noInfantry, {}, { 1, 1, 5 },
        { u" 1: - ПРОМАХ", u" 1: - ПРОМАХ", u" 5: Мортира (6) -  1 урон в Корпус" }, noInfantry,
        { 4, 5, 3 } });
    // A destroyed front card with no reserve is skipped; the upkeep after it still runs.
    c.push_back({ "SWithInfantryDestroyedInFront", infantryFront, { { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 } },
        { 1, 1, 5 }, { u"Финал!!!", u" 1: - ПРОМАХ", u" 5: Мортира (6) -  1 урон в Корпус" }, infantryFront,
        { 4, 5, 3 } });
    // Built from actorAt6 with the column replaced, so card 1 stands at 6; its face 3 "1-" writes
    // the chaos line, deals no damage and leaves ChaosNext set.
    TurnCase chaos { "ChaosForTheNextPlayerTurn", actorAt6, {}, { 1, 1, 3 }, {}, actorAt6, { 4, 6, 3 } };
    chaos.column = { 2, 6, 8, 4, 3, 1 };
    chaos.columnAfter = chaos.column;
    chaos.lines = { u" 1: - ПРОМАХ", u" 1: - ПРОМАХ", u" 3: Бур(6) создал ХАОС в наших рядах!" };
    chaos.chaosAfter = true;
    c.push_back(chaos);
    // A static obstacle wears itself by one point with each action, a miss included.
    const std::array<int16_t, 6> mineAt6 { 1, 2, 5, 4, 3, 6 };
    // Card 6 at position 6 ends at 1 HP both when face 2 "NN" misses and, in the next case, when
    // face 1 "H2" hits.
    c.push_back({ "StaticObstacleWearsOnAMiss", mineAt6, {}, { 1, 1, 2 },
        { u" 1: - ПРОМАХ", u" 1: - ПРОМАХ", u" 2: - ПРОМАХ" }, mineAt6, { 4, 6, 3 }, { { 6, 1 } } });
    c.push_back({ "StaticObstacleWearsOnAHit", mineAt6, {}, { 1, 1, 1 },
        { u" 1: - ПРОМАХ", u" 1: - ПРОМАХ", u" 1: Минное поле (6) -  2 урон в Корпус" }, mineAt6, { 4, 4, 3 },
        { { 6, 1 } } });

    // Rotation left.
    c.push_back({ "LeftAtFourDoesNothingAndWritesNothing", { 1, 3, 4, 2, 5, 9 }, {}, { 6, 6, 6 },
        { u" 6: Пехота (5) пытается отойти", u" 6: Десант (6) пытается отойти" }, { 1, 3, 4, 2, 5, 9 } });
    // Sorted dice 1, 5, 5: card 9 at 5 shows "LL" and changes places with card 4 at 4; the card
    // now at 5 does not act again, and card 2 at 6 misses on face 5.
    TurnCase leftAt5 { "LeftAtFiveSwapsWithItsDie", { 1, 3, 5, 4, 9, 2 }, {}, { 1, 5, 5 },
        { u" 1: - ПРОМАХ", u" 5: Десант (5) ротировался влево", u" 5: - ПРОМАХ" }, { 1, 3, 5, 9, 4, 2 } };
    c.push_back(leftAt5);
    // With positions 1 to 4 at 0 HP the destroyed card at 4 writes no line; the rotation line is
    // still written, but the column stays as it was.
    c.push_back({ "LeftAtFiveNextToADestroyedCardIsRefusedButWritten", { 1, 3, 5, 4, 9, 2 },
        { { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 } }, { 1, 5, 5 },
        { u"Финал!!!", u" 5: Десант (5) ротировался влево", u" 5: - ПРОМАХ" }, { 1, 3, 5, 4, 9, 2 } });
    // Card 2 at 6 shows "LL" on die 6 and swaps with the living card 3 at 5.
    c.push_back({ "LeftAtSixSwapsWithALivingOrdinaryNeighbour", { 1, 5, 6, 4, 3, 2 }, {}, { 1, 1, 6 },
        { u" 1: - ПРОМАХ", u" 1: - ПРОМАХ", u" 6: Баджер (6) ротировался влево" }, { 1, 5, 6, 4, 2, 3 } });
    // With the mine field at 5 the rotation of card 2 at 6 writes nothing; the mine field still
    // acts with die 2, misses and wears down to 1.
    c.push_back({ "LeftAtSixNextToAStaticObstacleDoesNothing", { 1, 5, 3, 4, 6, 2 }, {}, { 1, 2, 6 },
        { u" 1: - ПРОМАХ", u" 2: - ПРОМАХ" }, { 1, 5, 3, 4, 6, 2 }, { 4, 6, 3 }, { { 6, 1 } } });
    c.push_back({ "LeftAtSixNextToADestroyedCardDoesNothing", { 1, 5, 6, 4, 3, 2 },
        { { 1, 0 }, { 2, 0 }, { 3, 0 }, { 5, 0 } }, { 1, 1, 6 }, { u" 1: - ПРОМАХ", u"Финал!!!" },
        { 1, 5, 6, 4, 3, 2 } });
    // In the final part the left rotation is written but refused: columnAfter equals column.
    TurnCase leftFinalPart { "LeftInTheFinalPartIsRefusedButWritten", { 1, 5, 6, 4, 3, 2 }, {}, { 1, 1, 6 },
        { u" 1: - ПРОМАХ", u" 1: - ПРОМАХ", u" 6: Баджер (6) ротировался влево" }, { 1, 5, 6, 4, 3, 2 } };
    leftFinalPart.finalPart = true;
    c.push_back(leftFinalPart);

    // Rotation right: the card that comes in acts at the same position with its own die.
    c.push_back({ "RightAtFourSwapsAndTheIncomingCardActsThere", { 1, 2, 6, 8, 3, 4 }, {}, { 1, 4, 5 },
        { u" 1: Рысь (4) ротировался вправо", u" 4: Баджер (4) -  1 урон в Корпус",
            u" 5: Артиллерия (6) пытается отойти" },
        { 1, 2, 6, 3, 8, 4 }, { 4, 5, 3 } });
    // The right rotation of card 8 at 4 brings in the mine field, which then acts at 4: "H2" takes
    // the hull from 6 to 4 and the mine field wears to 1.
    c.push_back({ "RightAtFourCanMoveAStaticObstacle", { 1, 2, 3, 8, 6, 4 }, {}, { 1, 1, 1 },
        { u" 1: Рысь (4) ротировался вправо", u" 1: Минное поле (4) -  2 урон в Корпус", u" 1: - ПРОМАХ" },
        { 1, 2, 3, 6, 8, 4 }, { 4, 4, 3 }, { { 6, 1 } } });
    // Dice 1, 2, 5: card 8 swaps with card 3, which acts at 4 with die 2; its face 2 "RR" swaps
    // the pair back, so the column ends as it began.
    c.push_back({ "DoubleRightOnFourAndFiveSwapsThereAndBack", { 1, 2, 6, 8, 3, 4 }, {}, { 1, 2, 5 },
        { u" 1: Рысь (4) ротировался вправо", u" 2: Баджер (4) ротировался вправо",
            u" 5: Артиллерия (6) пытается отойти" },
        { 1, 2, 6, 8, 3, 4 } });
    // Card 3 at 5 rotates right on die 2, then card 4, now at 5, acts with die 3, whose "RR"
    // rotates it right again, back to 6.
    c.push_back({ "DoubleRightOnFiveAndSix", { 1, 2, 5, 6, 3, 4 }, {}, { 2, 2, 3 },
        { u" 2: - ПРОМАХ", u" 2: Баджер (5) ротировался вправо", u" 3: Артиллерия (5) ротировался вправо" },
        { 1, 2, 5, 6, 3, 4 }, { 4, 6, 3 }, { { 6, 1 } } });
    // Card 3 at 5 shows "RR" beside the mine field at 6, and the log holds only two lines; the
    // mine field wears to 1.
    c.push_back({ "RightAtFiveBesideAStaticObstacleDoesNothing", { 1, 2, 5, 4, 3, 6 }, {}, { 1, 2, 2 },
        { u" 1: - ПРОМАХ", u" 2: - ПРОМАХ" }, { 1, 2, 5, 4, 3, 6 }, { 4, 6, 3 }, { { 6, 1 } } });
    c.push_back({ "RightAtFourNextToADestroyedCardDoesNothing", { 1, 2, 6, 8, 3, 4 },
        { { 1, 0 }, { 2, 0 }, { 3, 0 }, { 5, 0 } }, { 1, 1, 5 },
        { u"Финал!!!", u" 5: Артиллерия (6) пытается отойти" }, { 1, 2, 6, 8, 3, 4 } });
    // Card 8 at 6 shows "RR" on die 1 and writes nothing, as position 6 has no right neighbour.
    c.push_back({ "RightAtSixDoesNothing", { 1, 2, 6, 4, 3, 8 }, {}, { 1, 1, 1 },
        { u" 1: - ПРОМАХ", u" 1: - ПРОМАХ" }, { 1, 2, 6, 4, 3, 8 } });
    // In the final part the right rotation is written and the column stays; card 3 then acts at
    // its own position 5 with die 4, its "H1" taking the hull from 6 to 5.
    TurnCase rightFinalPart { "RightInTheFinalPartWritesOneLineAndTheNextPositionActs", { 1, 2, 6, 8, 3, 4 },
        {}, { 1, 4, 5 },
        { u" 1: Рысь (4) ротировался вправо", u" 4: Баджер (5) -  1 урон в Корпус",
            u" 5: Артиллерия (6) пытается отойти" },
        { 1, 2, 6, 8, 3, 4 }, { 4, 5, 3 } };
    rightFinalPart.finalPart = true;
    c.push_back(rightFinalPart);

    // Retreat, healing one point when it moved outside the final phase.
    const std::array<int16_t, 6> retreatAt6 { 1, 2, 6, 4, 3, 5 };
    // Card 5 at 6 shows "WW" on die 6; at full hit points it only tries to retreat.
    c.push_back({ "RetreatOfAnUndamagedCardOnlyTries", retreatAt6, {}, { 1, 1, 6 },
        { u" 1: - ПРОМАХ", u" 1: - ПРОМАХ", u" 6: Пехота (6) пытается отойти" }, retreatAt6 });
    // At 1 HP it swaps with card 6 at 3 and heals to 2.
    c.push_back({ "RetreatBehindHeals", retreatAt6, { { 6, 1 } }, { 1, 1, 6 },
        { u" 1: - ПРОМАХ", u" 1: - ПРОМАХ", u" 6: Пехота (6) пытается отойти", u"Отступает с  6 на  3" },
        { 1, 2, 5, 4, 3, 6 }, { 4, 6, 3 }, { { 5, 2 } } });
    // Position 3 is empty here: card 5 still goes to 3, and card 1 leaves position 1, now 0, to
    // fill position 6.
    c.push_back({ "RetreatFromAnotherCellHeals", { 1, 2, 0, 4, 3, 5 }, { { 6, 1 } }, { 1, 1, 6 },
        { u" 1: - ПРОМАХ", u" 1: - ПРОМАХ", u" 6: Пехота (6) пытается отойти", u"Отступает с  6 на  3" },
        { 0, 2, 5, 4, 3, 1 }, { 4, 6, 3 }, { { 5, 2 } } });
    // In FinalPhase the same retreat happens but card 5 stays at 1 HP.
    TurnCase retreatFinal { "RetreatInTheFinalPhaseDoesNotHeal", retreatAt6, { { 6, 1 } }, { 1, 1, 6 },
        { u" 1: - ПРОМАХ", u" 1: - ПРОМАХ", u" 6: Пехота (6) пытается отойти", u"Отступает с  6 на  3" },
        { 1, 2, 5, 4, 3, 6 }, { 4, 6, 3 }, { { 5, 1 } } };
    retreatFinal.finalPhase = true;
    c.push_back(retreatFinal);
    // With positions 1 to 3 destroyed there is no living card to trade with: only the attempt is
    // written and card 5 keeps 1 HP.
    c.push_back(
        { "RetreatImpossibleWithoutALivingReserve", retreatAt6, { { 1, 0 }, { 2, 0 }, { 3, 0 }, { 6, 1 } },
            { 1, 1, 6 }, { u" 1: - ПРОМАХ", u"Финал!!!", u" 1: - ПРОМАХ", u" 6: Пехота (6) пытается отойти" },
            retreatAt6, { 4, 6, 3 }, { { 5, 1 } } });
    return c;
}

void PrintTo(const TurnCase &c, std::ostream *os)
{
    *os << c.name;
}

class EnemyTurn : public BattleFixture, public testing::WithParamInterface<TurnCase>
{
protected:
    // Lays out the state before Enemy_Move: the column, the hit points, the four flags, UIMode 0
    // so that the later check of 1 shows the turn set it, and the scripted roll.
    void lay(const TurnCase &c)
    {
        craftBattle(c.column);
        for (const auto &[p, hp] : c.hp)
            setHpAt(p, hp);
        game::BattleState &s = state();
        s.ShieldSlot2 = c.shield2 ? kFlagTrue : kFlagFalse;
        s.ShieldSlot3 = c.shield3 ? kFlagTrue : kFlagFalse;
        s.FinalPart = c.finalPart ? kFlagTrue : kFlagFalse;
        s.FinalPhase = c.finalPhase ? kFlagTrue : kFlagFalse;
        s.UIMode = 0;
        scriptEnemyDice(c.dice[0], c.dice[1], c.dice[2]);
    }
};

TEST_P(EnemyTurn, FrontPositionsActOnTheirTokensInOrder)
{
    const TurnCase &c = GetParam();
    lay(c);
    // run returns true because this turn ends normally; the EnemyTurnRun cases below show it
    // returning false when the turn is cut short.
    ASSERT_TRUE(run([&] { game().Enemy_Move(); }));

    QStringList expected = kHeader;
    for (const char16_t *line : c.lines)
        expected << QString::fromUtf16(line);
    EXPECT_EQ(log(), expected);
    std::array<int16_t, 6> column {};
    for (int16_t p = 1; p <= 6; ++p)
        column[p - 1] = state().EnemyAt(p);
    EXPECT_EQ(column, c.columnAfter);
    for (int16_t k = 1; k <= 3; ++k)
        EXPECT_EQ(state().Vehicle(k).HP, c.vehicleAfter[k - 1]) << "slot " << k;
    for (const auto &[card, hp] : c.cardHpAfter)
        EXPECT_EQ(state().EnemyCards(int16_t(card)).HP, hp) << "card " << card;
    EXPECT_EQ(state().ChaosNext != 0, c.chaosAfter);
    // Every case expects the slot 2 shield down after the turn, whether it blocked a hit or was
    // never raised.
    EXPECT_EQ(state().ShieldSlot2, kFlagFalse);
    EXPECT_EQ(state().ShieldSlot3 != 0, c.shield3) << "the side shield stays up until the next \"Ход\"";
    // The turn hands control back: UIMode 1, the message label showing the player's turn in
    // kInactiveBorder, and no message box shown.
    EXPECT_EQ(state().UIMode, 1);
    EXPECT_EQ(game().LB_Mess().caption(), QStringLiteral("Ход игрока"));
    EXPECT_EQ(game().LB_Mess().foreColor(), kInactiveBorder);
    EXPECT_TRUE(m_boxes.isEmpty());
}

// The name generator uses each case's name, so those names must stay unique and made only of
// letters, digits and underscores for Google Test.
INSTANTIATE_TEST_SUITE_P(Tokens, EnemyTurn, testing::ValuesIn(cases()),
    [](const testing::TestParamInfo<TurnCase> &info) { return std::string(info.param.name); });

class EnemyTurnRun : public BattleFixture
{
};

TEST_F(EnemyTurnRun, EveryPositionIsFollowedByASecondInRedAndTheTurnEndsInThePlayersColour)
{
    // Position 4 rotates right and is resolved again: four position pauses, one explosion.
    craftBattle({ 1, 2, 6, 8, 3, 4 });
    scriptEnemyDice(5, 4, 1);
    ASSERT_TRUE(run([&] { game().Enemy_Move(); }));
    EXPECT_EQ(pauses(), (std::vector<int> { 10, 1000, 500, 1000, 1000, 1000, 10 }));
    // Seven pumps, one for each pause: the first comes before the status turns red and the last
    // already shows the player's turn.
    ASSERT_EQ(m_pumps.size(), 7u);
    EXPECT_EQ(m_pumps[0].status, QStringLiteral("Ход врагов"));
    EXPECT_NE(m_pumps[0].statusColor, kRed) << "red only once the turn is announced";
    for (std::size_t i = 1; i + 1 < m_pumps.size(); ++i) {
        EXPECT_EQ(m_pumps[i].status, QStringLiteral("Ход врагов")) << "pump " << i;
        EXPECT_EQ(m_pumps[i].statusColor, kRed) << "pump " << i;
    }
    EXPECT_EQ(m_pumps.back().status, QStringLiteral("Ход игрока"));
    // The position pauses come after the lines of their position.
    EXPECT_EQ(m_pumps[1].logLines, 4);
    EXPECT_EQ(m_pumps[3].logLines, 5);
    EXPECT_EQ(m_pumps[5].logLines, 6);
}

TEST_F(EnemyTurnRun, WithoutTheAiTheLowestDieGoesToPositionFourAndChaosIsSpent)
{
    // Without the AI the roll 6, 1, 3 is sorted to 1, 3, 6 for positions 4, 5, 6: card 4 misses on
    // "NN", card 5 hits the gun with "C1" and card 6 misses on face 6.
    craftBattle({ 1, 2, 3, 4, 5, 6 });
    state().ChaosNext = kFlagTrue;
    state().AIEnabled = kFlagFalse;
    scriptEnemyDice(6, 1, 3);
    ASSERT_TRUE(run([&] { game().Enemy_Move(); }));
    // ChaosNext, set before the turn, is false again after it.
    EXPECT_EQ(enemyDice(), (std::array<int, 3> { 1, 3, 6 }));
    EXPECT_EQ(state().ChaosNext, kFlagFalse);
    EXPECT_EQ(log(), turnLog({ u" 1: - ПРОМАХ", u" 3: Пехота (5) -  1 урон в Пушка", u" 6: - ПРОМАХ" }));
}

TEST_F(EnemyTurnRun, TheAiReordersTheDiceBeforeThePositionsAct)
{
    craftBattle({ 1, 2, 3, 4, 5, 6 });
    state().AIEnabled = kFlagTrue;
    scriptEnemyDice(4, 1, 2);
    ASSERT_TRUE(run([&] { game().Enemy_Move(); }));
    // The logged arrangements rise in score, 2, 6, 8 and 10; arrangement 6 gives the sorted 1, 2,
    // 4 out as 2, 4, 1, so card 4's "SS" with card 5 in front scores 4, card 5's "T1" 2 and the
    // mine field's "H2" 4, for 10.
    EXPECT_EQ(log(),
        turnLog({
            u"ИИ выбрал  1 расклад. Score= 2",
            u"ИИ выбрал  2 расклад. Score= 6",
            u"ИИ выбрал  3 расклад. Score= 8",
            u"ИИ выбрал  6 расклад. Score= 10",
            u" 2: Артиллерия (4) -  2 урон в Корпус",
            u" 4: Пехота (5) -  1 урон в Спонсоны",
            u" 1: Минное поле (6) -  2 урон в Корпус",
        }));
}

TEST_F(EnemyTurnRun, AStaticObstacleThatUsesItselfUpWinsTheBattleForThePlayer)
{
    // Card 10 stands alone at 6 with positions 1 to 5 destroyed; on die 3 its "NN" misses, it
    // wears to 0 HP and the battle is won.
    craftBattle({ 1, 2, 3, 4, 5, 10 });
    for (int p = 1; p <= 5; ++p)
        setHpAt(p, 0);
    scriptEnemyDice(1, 1, 3);
    state().UIMode = 0;
    QStringList logAtBox;
    // The answerer records the box text and the log at the moment the box is shown, then answers
    // OK.
    rt::test::setMsgBoxAnswerer([&](const QString &text, const QString &) {
        m_boxes << text;
        logAtBox = log();
        return rt::vbOK;
    });
    bool after = false;
    // run returns false and after stays false: once the battle ends, the code after Enemy_Move
    // never runs.
    EXPECT_FALSE(run([&] {
        game().Enemy_Move();
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(m_boxes, QStringList { QStringLiteral("Вы выиграли битву!") });
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(logAtBox, turnLog({ u"Финал!!!", u" 3: - ПРОМАХ" }));
    EXPECT_EQ(state().EnemyCards(10).HP, 0);
    EXPECT_EQ(state().UIMode, 0) << "the turn did not go on after the box";
}

TEST_F(EnemyTurnRun, ANewGameDuringThePauseAbandonsTheTurn)
{
    craftBattle({ 1, 2, 3, 4, 5, 6 });
    scriptEnemyDice(1, 1, 1);
    state().ShieldSlot2 = kFlagTrue;
    // The menu click happens during the first pause, so a new game starts while the turn waits.
    duringNextPump([&] { game().menuItem(QStringLiteral("new_game"), 0).click(); });
    EXPECT_FALSE(run([&] { game().Enemy_Move(); }));
    EXPECT_FALSE(game().isLoaded()) << "nothing after the cancelled wait touched the window";
    // ShieldSlot2 was raised before the turn, and a completed turn lowers it, so it still being
    // raised shows the rest of the turn never ran.
    EXPECT_EQ(state().ShieldSlot2, kFlagTrue) << "the rest of the turn did not run";
    EXPECT_EQ(m_ends, 0);
}

} // namespace
