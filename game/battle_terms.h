#pragma once

// Names for the numbers of the battle: click modes, enemy types, vehicle slots, catalogue cards
// the rules name, and the two short waits of the log and the status line. The battle state keeps
// its 16-bit fields; these give them meaning where they are read and written.

#include "game/battle_state.h"

#include <cstdint>

namespace game {

// What a click on a die, a vehicle slot, an enemy card or "-"/"+" means (BattleState::UIMode).
enum class ClickMode : int16_t {
    PickEnded = 0, // a die pick or a "-"/"+" step has just been answered
    PlacingDice = 1, // dice are laid on slots and taken back
    SlotPick = 2, // a vehicle slot is awaited (repairs)
    DiePick = 3, // a die is awaited, then "-" or "+"
    BeforeRoll = 4, // "-" and "+" change the number of dice to roll
};

inline ClickMode clickMode(const BattleState &s)
{
    return static_cast<ClickMode>(s.UIMode);
}

inline void setClickMode(BattleState &s, ClickMode mode)
{
    s.UIMode = static_cast<int16_t>(mode);
}

// EnemyCard::Type.
enum class EnemyType : int16_t {
    ArmouredVehicle = 1,
    Artillery = 2,
    Infantry = 3,
    StaticObstacle = 4, // mine fields and ambushes: never move, never take the player's damage
};

inline EnemyType enemyType(const EnemyCard &card)
{
    return static_cast<EnemyType>(card.Type);
}

// The vehicle's slots, indices of Vehicle, ChosenPart, PartDie and the slot controls. Plain
// constants rather than an enum class: they index arrays and count loops everywhere.
constexpr int16_t kGunSlot = 1;
constexpr int16_t kHullSlot = 2;
constexpr int16_t kSideSlot = 3;

// Part catalogue numbers (PartCards, ChosenPart).
constexpr int16_t kCannonCard = 1; // "Пушка"
constexpr int16_t kHullCard = 2; // "Корпус"
constexpr int16_t kSponsonsCard = 3; // "Спонсоны"
constexpr int16_t kLandingCard = 4; // "Десант"
constexpr int16_t kCorvetteCard = 5; // "Корвет"

// The enemy catalogue's infantry card ("Пехота"), which strengthens the "S" token.
constexpr int16_t kInfantryCard = 5;

// sleep(kStatusOnly, text): shows text on the status line with the shortest pause there is.
constexpr int32_t kStatusOnly = 10;
// The second argument of debug_txt: only the sign counts.
constexpr int16_t kLogOnly = 0;
constexpr int16_t kLogAndPause = 10; // the line, then a pause of 500 ms

} // namespace game
