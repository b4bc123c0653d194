#pragma once

// The pictures that are not cards: the battlefield, the button face, the die-face sheet, the help
// legend, the explosion and the title plate.

#include <QImage>

namespace assetgen {

/// 900 x 700, dark enough for near-white text; its lowest 62 rows are never on screen.
QImage renderBattlefield();

/// 300 x 100 light parchment, stretched behind button captions.
QImage renderButtonFace();

/// 30 x 193: faces 1 to 6 from the top, one per band of 32 rows; the last row is left over.
QImage renderDieSheet();

/// 915 x 424: black on white, enemy symbols left, player symbols right, each with its meaning.
QImage renderHelpLegend();

/// 75 x 75 with alpha: an orange-red burst in the lower half, the rest fully transparent.
QImage renderExplosion();

/// 210 x 85 with alpha: the program's name in decorative lettering.
QImage renderTitlePlate();

} // namespace assetgen
