/*
 * Copies fixed tables into BattleState: five part rows, twelve enemy rows and six dice
 * arrangements, each row n - 1 going to the state's 1-based index n. The fill functions convert
 * the UTF-16 literals to QString and write only names, limits, type or kind, weight, position and
 * face strings. Hit points set elsewhere are left as they are.
 */
#include "game/catalogues.h"

#include <array>

namespace game {

namespace {

struct PartRow
{
    const char16_t *name;
    int16_t kind;
    int16_t maxHp;
    const char16_t *faces;
};

// Row n - 1 is part catalogue number n, so this order fixes numbers such as kCannonCard. The last
// field is the face string stored in PartFaces.
constexpr std::array<PartRow, 5> kParts { {
    { u"Пушка", 1, 4, u"A10_C20_A11_A11_NNN_F21" },
    { u"Корпус", 1, 6, u"Hul_Int_NNN_F21_4++_A01" },
    { u"Спонсоны", 1, 3, u"NNN_F21_L12_C12_R12_Die" },
    { u"Десант", 2, 3, u"F21_Hul_A01_B11_A01_U02" },
    { u"Корвет", 2, 5, u"A10_A10_WWW_A11_NNN_F20" },
} };

struct EnemyRow
{
    const char16_t *name;
    int16_t type;
    int16_t maxHp;
    float weight; // the single-precision value nearest the decimal, as the title sums it
    const char16_t *faces;
};

// Sized by its rows, so that a row added or missing fails the check below.
constexpr auto kEnemies = std::to_array<EnemyRow>({
    { u"Бур", 1, 6, 4.0f, u"H2_H1_1-_NN_WW_C1" },
    { u"Баджер", 1, 5, 2.5f, u"H1_H1_C1_WW_NN_LL" },
    { u"Баджер", 1, 5, 2.5f, u"NN_RR_WW_H1_C1_C1" },
    { u"Артиллерия", 2, 3, 1.8f, u"NN_SS_RR_SS_WW_T1" },
    { u"Пехота", 3, 3, 1.5f, u"NN_RR_C1_T1_T1_WW" },
    { u"Минное поле", 4, 2, 1.3f, u"H2_NN_NN_H1_T1_NN" },
    { u"Бизон", 1, 7, 6.0f, u"WW_H2_T1_1-_NN_C2" },
    { u"Рысь", 1, 4, 2.0f, u"RR_NN_WW_H1_C1_T1" },
    { u"Десант", 3, 4, 2.0f, u"H1_T1_T1_NN_LL_WW" },
    { u"Засада", 4, 1, 1.3f, u"H2_H2_NN_C2_H1_T2" },
    { u"Мортира", 2, 4, 2.5f, u"NN_RR_WW_T1_SS_SS" },
    { u"Баджер", 1, 5, 2.5f, u"H1_H1_C1_WW_LL_NN" },
});
static_assert(kEnemies.size() == kEnemyCatalogueSize, "one row for each enemy catalogue number");

// Each row is one permutation of the three enemy dice, read as Arrangements(r, k). All six
// permutations of 1, 2, 3 appear exactly once.
constexpr int16_t kArrangements[6][3] = {
    { 1, 2, 3 },
    { 2, 1, 3 },
    { 3, 2, 1 },
    { 1, 3, 2 },
    { 3, 1, 2 },
    { 2, 3, 1 },
};

} // namespace

void fillPartCatalogue(BattleState &state)
{
    // The bound 5 matches both the size of kParts and the size of PartCards.
    for (int n = 1; n <= 5; ++n) {
        const PartRow &row = kParts[n - 1];
        PartCard &card = state.PartCards(n);
        card.Name = QString::fromUtf16(row.name);
        card.MaxHP = row.maxHp;
        card.Kind = row.kind;
        state.PartFaces(n) = QString::fromUtf16(row.faces);
    }
}

void fillEnemyCatalogue(BattleState &state)
{
    for (int n = 1; n <= kEnemyCatalogueSize; ++n) {
        const EnemyRow &row = kEnemies[n - 1];
        EnemyCard &card = state.EnemyCards(n);
        card.Name = QString::fromUtf16(row.name);
        card.MaxHP = row.maxHp;
        card.Type = row.type;
        card.Pos = 0;
        card.Weight = row.weight;
        state.EnemyFaces(n) = QString::fromUtf16(row.faces);
    }
}

void fillArrangements(BattleState &state)
{
    for (int r = 1; r <= 6; ++r)
        for (int k = 1; k <= 3; ++k)
            state.Arrangements(r, k) = kArrangements[r - 1][k - 1];
}

} // namespace game
