#pragma once

#include <cstdint>

namespace game {

// Colours the game sets on the board, as OLE colours (0x00BBGGRR, or a system colour with the top
// bit set).
constexpr uint32_t kStatusIdleColour = 0x8000000B; // the status line: the system's inactive border
constexpr uint32_t kStatusEnemyColour = 0x000000FF; // the status line during the enemy turn: red
constexpr uint32_t kSlotFrameColour = 0x0000FF00; // a slot's frame: green
constexpr uint32_t kShieldFrameColour = 0x0000FFFF; // a slot's frame while its shield is up: yellow

} // namespace game
