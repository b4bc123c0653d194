#pragma once

// The card pictures. The game writes numbers over them at fixed offsets, so each card keeps a
// quiet, legible ground exactly there:
//   enemy card (200 x 141): position number at +15,+7 (16 x 21, near-white text) -> dark medallion;
//     hit points at +153,+100 (29 x 25, black text) -> grey square; an enemy die (30 x 32) at about
//     +160,+7 while the card stands in the front row -> nothing important under it.
//   part card (173 x 250): hit points at about +125,+61 (33 x 25, black text) -> white square; a
//     placed die (30 x 32) at +10,+40 -> a die socket.

#include "tools/assetgen/catalogue.h"

#include <QImage>

namespace assetgen {

inline constexpr QSize kEnemyCardSize(200, 141);
inline constexpr QSize kPartCardSize(173, 250);

/// Card n (1-based) of the enemy catalogue.
QImage renderEnemyCard(int number);

/// Card n (1-based) of the part catalogue.
QImage renderPartCard(int number);

/// The short word printed after a player token on a part card (also used by the legend).
QString playerTokenWord(char letter);

} // namespace assetgen
