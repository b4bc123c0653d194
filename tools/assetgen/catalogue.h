#pragma once

// The card data the pictures show. The generator may not depend on the game library, so it keeps its
// own copy of the few fields a card picture prints; if the game's catalogue changes, change it here
// too and regenerate. tests/game/catalogues_test.cpp checks that the two agree.

#include <array>

namespace assetgen {

enum class EnemyType { Armour = 1, Artillery = 2, Infantry = 3, Obstacle = 4 };

// Which drawing stands on an enemy card: several cards share a type but not a look.
enum class EnemyLook {
    Drill,
    Badger,
    Bison,
    Lynx,
    Howitzer,
    Mortar,
    Infantry,
    Paratroopers,
    Minefield,
    Ambush
};

struct EnemyCardInfo
{
    const char *name; // UTF-8
    EnemyType type;
    EnemyLook look;
    const char *weight; // as printed on the card
    const char *faces; // six two-character tokens joined by '_'
};

inline constexpr std::array<EnemyCardInfo, 12> kEnemyCards = { {
    { "Бур", EnemyType::Armour, EnemyLook::Drill, "4.0", "H2_H1_1-_NN_WW_C1" },
    { "Баджер", EnemyType::Armour, EnemyLook::Badger, "2.5", "H1_H1_C1_WW_NN_LL" },
    { "Баджер", EnemyType::Armour, EnemyLook::Badger, "2.5", "NN_RR_WW_H1_C1_C1" },
    { "Артиллерия", EnemyType::Artillery, EnemyLook::Howitzer, "1.8", "NN_SS_RR_SS_WW_T1" },
    { "Пехота", EnemyType::Infantry, EnemyLook::Infantry, "1.5", "NN_RR_C1_T1_T1_WW" },
    { "Минное поле", EnemyType::Obstacle, EnemyLook::Minefield, "1.3", "H2_NN_NN_H1_T1_NN" },
    { "Бизон", EnemyType::Armour, EnemyLook::Bison, "6.0", "WW_H2_T1_1-_NN_C2" },
    { "Рысь", EnemyType::Armour, EnemyLook::Lynx, "2.0", "RR_NN_WW_H1_C1_T1" },
    { "Десант", EnemyType::Infantry, EnemyLook::Paratroopers, "2.0", "H1_T1_T1_NN_LL_WW" },
    { "Засада", EnemyType::Obstacle, EnemyLook::Ambush, "1.3", "H2_H2_NN_C2_H1_T2" },
    { "Мортира", EnemyType::Artillery, EnemyLook::Mortar, "2.5", "NN_RR_WW_T1_SS_SS" },
    { "Баджер", EnemyType::Armour, EnemyLook::Badger, "2.5", "H1_H1_C1_WW_LL_NN" },
} };

enum class PartLook { Cannon, Hull, Sponsons, Troops, Corvette };

struct PartCardInfo
{
    const char *name; // UTF-8
    PartLook look;
    const char *faces; // six three-character tokens joined by '_'
};

inline constexpr std::array<PartCardInfo, 5> kPartCards = { {
    { "Пушка", PartLook::Cannon, "A10_C20_A11_A11_NNN_F21" },
    { "Корпус", PartLook::Hull, "Hul_Int_NNN_F21_4++_A01" },
    { "Спонсоны", PartLook::Sponsons, "NNN_F21_L12_C12_R12_Die" },
    { "Десант", PartLook::Troops, "F21_Hul_A01_B11_A01_U02" },
    { "Корвет", PartLook::Corvette, "A10_A10_WWW_A11_NNN_F20" },
} };

} // namespace assetgen
