/*
 * Fills a BattleState with fillPartCatalogue, fillEnemyCatalogue and fillArrangements and compares
 * each row with literal expectations, one parameterised case per row. Enemy weights are compared
 * by their exact float bit patterns, and runs of six consecutive weights are summed against fixed
 * totals. The arrangement table must hold six different permutations of 1 to 3. Last, the picture
 * generator's own card tables are compared field for field with what the game fills in, so the two
 * copies cannot drift apart.
 */
#include "game/catalogues.h"
#include "tools/assetgen/catalogue.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>

using namespace game;

namespace {

struct PartExpectation
{
    int n;
    const char *name;
    int kind;
    int maxHp;
    const char *faces;
};

// gtest calls this to name a failing parameter, so a failure reads "card n" instead of a byte dump
// of the struct.
void PrintTo(const PartExpectation &e, std::ostream *os)
{
    *os << "card " << e.n;
}

class PartCatalogueRow : public testing::TestWithParam<PartExpectation>
{
};

TEST_P(PartCatalogueRow, HoldsTheCardAndItsFaces)
{
    const PartExpectation &want = GetParam();
    BattleState state;
    fillPartCatalogue(state);
    const PartCard &card = state.PartCards(want.n);
    EXPECT_EQ(card.Name, QString::fromUtf8(want.name));
    EXPECT_EQ(card.Kind, want.kind);
    EXPECT_EQ(card.MaxHP, want.maxHp);
    EXPECT_EQ(card.HP, 0) << "the catalogue copy carries no hit points";
    EXPECT_EQ(state.PartFaces(want.n), QString::fromLatin1(want.faces));
    // Six three-character faces joined by five underscores give 6 × 3 + 5 = 23 characters.
    EXPECT_EQ(state.PartFaces(want.n).size(), 23);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PartCatalogueRow,
    testing::Values(PartExpectation { 1, "Пушка", 1, 4, "A10_C20_A11_A11_NNN_F21" },
        PartExpectation { 2, "Корпус", 1, 6, "Hul_Int_NNN_F21_4++_A01" },
        PartExpectation { 3, "Спонсоны", 1, 3, "NNN_F21_L12_C12_R12_Die" },
        PartExpectation { 4, "Десант", 2, 3, "F21_Hul_A01_B11_A01_U02" },
        PartExpectation { 5, "Корвет", 2, 5, "A10_A10_WWW_A11_NNN_F20" }));

struct EnemyExpectation
{
    int n;
    const char *name;
    int type;
    int maxHp;
    uint32_t weightBits; // the exact single-precision value
    const char *faces;
};

// Copies the float's bytes with memcpy, which is well defined where a pointer cast is not.
// Comparing bits rejects even the one-unit rounding difference that EXPECT_FLOAT_EQ would let
// pass.
uint32_t bitsOf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

void PrintTo(const EnemyExpectation &e, std::ostream *os)
{
    *os << "card " << e.n;
}

class EnemyCatalogueRow : public testing::TestWithParam<EnemyExpectation>
{
};

TEST_P(EnemyCatalogueRow, HoldsTheCardItsWeightAndItsFaces)
{
    const EnemyExpectation &want = GetParam();
    BattleState state;
    // Stale values are planted before the fill, so the case proves the fill resets Pos to 0 and
    // leaves HP untouched.
    state.EnemyCards(want.n).Pos = 4; // left over from a previous battle
    state.EnemyCards(want.n).HP = -2;
    fillEnemyCatalogue(state);
    const EnemyCard &card = state.EnemyCards(want.n);
    EXPECT_EQ(card.Name, QString::fromUtf8(want.name));
    EXPECT_EQ(card.Type, want.type);
    EXPECT_EQ(card.MaxHP, want.maxHp);
    EXPECT_EQ(bitsOf(card.Weight), want.weightBits);
    EXPECT_EQ(card.Pos, 0);
    EXPECT_EQ(card.HP, -2) << "hit points are the set-up's business, not the catalogue's";
    EXPECT_EQ(state.EnemyFaces(want.n), QString::fromLatin1(want.faces));
    // Six two-character faces joined by five underscores give 6 × 2 + 5 = 17 characters.
    EXPECT_EQ(state.EnemyFaces(want.n).size(), 17);
}

// 0x3FE66666 is 1.7999999523, 0x3FA66666 is 1.2999999523.
INSTANTIATE_TEST_SUITE_P(Catalogue, EnemyCatalogueRow,
    testing::Values(EnemyExpectation { 1, "Бур", 1, 6, 0x40800000, "H2_H1_1-_NN_WW_C1" },
        EnemyExpectation { 2, "Баджер", 1, 5, 0x40200000, "H1_H1_C1_WW_NN_LL" },
        EnemyExpectation { 3, "Баджер", 1, 5, 0x40200000, "NN_RR_WW_H1_C1_C1" },
        EnemyExpectation { 4, "Артиллерия", 2, 3, 0x3FE66666, "NN_SS_RR_SS_WW_T1" },
        EnemyExpectation { 5, "Пехота", 3, 3, 0x3FC00000, "NN_RR_C1_T1_T1_WW" },
        EnemyExpectation { 6, "Минное поле", 4, 2, 0x3FA66666, "H2_NN_NN_H1_T1_NN" },
        EnemyExpectation { 7, "Бизон", 1, 7, 0x40C00000, "WW_H2_T1_1-_NN_C2" },
        EnemyExpectation { 8, "Рысь", 1, 4, 0x40000000, "RR_NN_WW_H1_C1_T1" },
        EnemyExpectation { 9, "Десант", 3, 4, 0x40000000, "H1_T1_T1_NN_LL_WW" },
        EnemyExpectation { 10, "Засада", 4, 1, 0x3FA66666, "H2_H2_NN_C2_H1_T2" },
        EnemyExpectation { 11, "Мортира", 2, 4, 0x40200000, "NN_RR_WW_T1_SS_SS" },
        EnemyExpectation { 12, "Баджер", 1, 5, 0x40200000, "H1_H1_C1_WW_LL_NN" }));

TEST(EnemyCatalogue, SixConsecutiveCardsSumToTheTitleDifficulties)
{
    BattleState state;
    fillEnemyCatalogue(state);
    // Adds the six weights from offset upward in float. EXPECT_FLOAT_EQ tolerates the few units of
    // rounding that a different order of additions could give.
    auto sumFrom = [&](int offset) {
        float sum = 0.0f;
        for (int n = offset; n < offset + 6; ++n)
            sum = state.EnemyCards(n).Weight + sum;
        return sum;
    };
    EXPECT_FLOAT_EQ(sumFrom(1), 13.6f);
    // Cards 3 to 8 and cards 6 to 11 must give the same total.
    EXPECT_FLOAT_EQ(sumFrom(3), 15.1f);
    EXPECT_FLOAT_EQ(sumFrom(6), 15.1f);
}

TEST(Arrangements, SixRowsInTheOrderTheAiScoresThem)
{
    BattleState state;
    fillArrangements(state);
    const int16_t want[6][3]
        = { { 1, 2, 3 }, { 2, 1, 3 }, { 3, 2, 1 }, { 1, 3, 2 }, { 3, 1, 2 }, { 2, 3, 1 } };
    // Rows and positions start at 1; the failure message reports column k as position k + 3, that
    // is, 4 to 6.
    for (int r = 1; r <= 6; ++r)
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(state.Arrangements(r, k), want[r - 1][k - 1]) << "row " << r << " position " << k + 3;
}

TEST(Arrangements, EveryRowIsAPermutationAndNoTwoRowsAreEqual)
{
    BattleState state;
    fillArrangements(state);
    for (int r = 1; r <= 6; ++r) {
        int seen = 0;
        for (int k = 1; k <= 3; ++k)
            seen |= 1 << state.Arrangements(r, k);
        EXPECT_EQ(seen, 0b1110) << "row " << r;
        // Takes each pair of rows once, with s above r, which makes 15 comparisons.
        for (int s = r + 1; s <= 6; ++s) {
            bool same = true;
            for (int k = 1; k <= 3; ++k)
                same = same && state.Arrangements(r, k) == state.Arrangements(s, k);
            EXPECT_FALSE(same) << "rows " << r << " and " << s;
        }
    }
}

} // namespace

// The picture generator keeps its own copy of what a card picture prints (it may not depend on
// the game library); the two must agree, card for card.
static_assert(assetgen::kEnemyCards.size() == kEnemyCatalogueSize,
    "the picture generator draws one picture for each enemy catalogue card");
// The weight is compared as text with one decimal, as a picture prints it, so a stored
// 1.7999999523 must match "1.8".
TEST(CataloguePictures, ThePictureGeneratorPrintsTheGamesCards)
{
    BattleState state;
    fillPartCatalogue(state);
    fillEnemyCatalogue(state);
    for (int n = 1; n <= 5; ++n) {
        // The generator's tables start at 0 and catalogue numbers at 1, hence n - 1.
        const assetgen::PartCardInfo &printed = assetgen::kPartCards[size_t(n - 1)];
        EXPECT_EQ(QString::fromUtf8(printed.name), state.PartCards(n).Name) << "part " << n;
        EXPECT_EQ(QString::fromUtf8(printed.faces), state.PartFaces(n)) << "part " << n;
    }
    for (int n = 1; n <= kEnemyCatalogueSize; ++n) {
        const assetgen::EnemyCardInfo &printed = assetgen::kEnemyCards[size_t(n - 1)];
        const EnemyCard &card = state.EnemyCards(n);
        EXPECT_EQ(QString::fromUtf8(printed.name), card.Name) << "enemy " << n;
        EXPECT_EQ(int(printed.type), card.Type) << "enemy " << n;
        EXPECT_EQ(QString::fromUtf8(printed.weight), QString::number(double(card.Weight), 'f', 1))
            << "enemy " << n;
        EXPECT_EQ(QString::fromUtf8(printed.faces), state.EnemyFaces(n)) << "enemy " << n;
    }
}
