#pragma once

// One symbol per face-token letter, drawn the same on the cards and on the help legend so that a
// player learns each symbol once. Every symbol is designed on a 24 x 24 grid and scaled to its box.

#include <QPainter>
#include <QRectF>
#include <QString>

namespace assetgen {

/// Enemy token letters: H C T S 1 L R W N. An unknown letter draws the miss symbol, as it acts.
void drawEnemySymbol(QPainter &p, const QRectF &box, char letter);

/// Player token letters: A B L C R U 4 H W F N I D. An unknown letter draws the "nothing" symbol.
void drawPlayerSymbol(QPainter &p, const QRectF &box, char letter);

/// The number printed beside an enemy symbol ("2" for "H2"); empty where the value means nothing.
QString enemyValueText(QChar letter, QChar value);

/// The numbers printed beside a player symbol ("1/0" for "A10", "2/1" for "F21"); empty for words.
QString playerValueText(QChar letter, QChar first, QChar second);

/// Colour of the number beside an enemy symbol or a player symbol.
QColor enemyValueColour();
QColor playerValueColour(QChar letter);

} // namespace assetgen
