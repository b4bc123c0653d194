#pragma once

#include "game/one_based_array.h"

#include <QString>
#include <cstdint>

namespace game {

// Flags of the battle state are 16-bit integers holding 0 (false) or -1 (true).
constexpr int16_t kFlagFalse = 0;
constexpr int16_t kFlagTrue = -1;

// The enemy catalogue's size: EnemyCards and EnemyFaces hold catalogue numbers 1 to this, and the
// game window has one ImageEnemy picture for each. A new card needs this raised, its row in
// catalogues.cpp, its ImageEnemy in the window definition and its picture from the generator.
constexpr int16_t kEnemyCatalogueSize = 12;

// EnemyAt's declared size, kept on purpose: only the column's positions 1 to 6 are used and the
// cells after them stay 0. It is not the catalogue's size, though the two are equal today.
constexpr int16_t kEnemyAtSize = 12;
static_assert(kEnemyAtSize >= 6, "EnemyAt holds the column's six positions");

// A part card of the player's vehicle. The catalogue copies keep HP 0; only the copies fitted in
// the vehicle's slots carry hit points, which may fall below 0.
struct PartCard
{
    QString Name;
    int16_t Kind = 0; // 1 base card, 2 alternative; repairs across slots need equal Kind
    int16_t MaxHP = 0;
    int16_t HP = 0; // 0 or less: destroyed

    bool operator==(const PartCard &) const = default;
};

// An enemy card. Pos is the column position as of the last board redraw (0 for a card never
// placed; a destroyed card keeps its last place).
struct EnemyCard
{
    QString Name;
    int16_t Type = 0; // 1 armoured vehicle, 2 artillery, 3 infantry, 4 static obstacle
    int16_t MaxHP = 0;
    int16_t HP = 0; // 0 or less: destroyed
    int16_t Pos = 0;
    float Weight = 0.0f; // difficulty weight, summed into the window title

    bool operator==(const EnemyCard &) const = default;
};

// Everything one battle knows. Owned by the game window object for the whole life of the process
// (closing the window for a new game keeps it); the battle set-up clears it and refills the
// catalogues at the start of every battle. The rules read and write the fields directly, on the
// UI thread; the field names are the ones the rules use. Arrays are indexed from 1 and checked.
struct BattleState
{
    // Catalogues and tables: written by the set-up only.
    OneBasedArray<PartCard, 5> PartCards;
    OneBasedArray<QString, 5> PartFaces;
    OneBasedArray<EnemyCard, kEnemyCatalogueSize> EnemyCards;
    OneBasedArray<QString, kEnemyCatalogueSize> EnemyFaces;
    // Arrangements(r, k): the enemy die (1 to 3) handed to front position k + 3 in arrangement r.
    OneBasedArray2<int16_t, 6, 3> Arrangements;

    // The vehicle: slot 1 gun position, slot 2 hull, slot 3 side position.
    OneBasedArray<PartCard, 3> Vehicle;
    OneBasedArray<int16_t, 3> ChosenPart; // catalogue number of the card in each slot
    OneBasedArray<QString, 3> VehicleFaces;

    // The column: catalogue number at each position; only 1 to 6 are used, 0 is an empty back cell.
    OneBasedArray<int16_t, kEnemyAtSize> EnemyAt;

    // Dice and their placement. DieOnPart(i) = k exactly when PartDie(k) = i.
    OneBasedArray<int16_t, 4> Dice;
    OneBasedArray<int16_t, 4> DieOnPart;
    OneBasedArray<int16_t, 4> PartDie; // only 1 to 3 are used
    OneBasedArray<int16_t, 3> PartSpent; // flag: slot took an emergency repair this turn

    int16_t BaseDice = 0;
    int16_t DiceCount = 0;
    int16_t SelectedDie = 0;

    int16_t AdrenalineNext = kFlagFalse;
    int16_t ChaosNext = kFlagFalse;
    int16_t ShieldSlot2 = kFlagFalse;
    int16_t ShieldSlot3 = kFlagFalse;
    int16_t FinalPhase = kFlagFalse;
    int16_t FewEnemies = kFlagFalse;
    int16_t FinalPart = kFlagFalse;
    int16_t AIEnabled = kFlagFalse;

    int16_t PickedTarget = 0;
    int16_t PickedDie = 0;
    int16_t UIMode = 0; // 4 before the roll, 1 placing, 2 slot pick, 3 die pick, 0 pick ended

    // Every field back to 0 and every string empty, as at the first start of the program.
    void clear() { *this = BattleState {}; }

    bool operator==(const BattleState &) const = default;
};

} // namespace game
