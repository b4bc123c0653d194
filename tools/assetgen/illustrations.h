#pragma once

// The drawings on the cards and in the battle scene: vehicles, guns, soldiers, obstacles. Each
// drawing works in its own unit frame (ground at y = 0, up is negative) placed by `at` and `scale`,
// so one drawing serves a 90-pixel card panel and the 900-pixel battlefield alike.

#include "tools/assetgen/catalogue.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace assetgen {

struct TankStyle
{
    QColor body;
    QColor rim; // light from the fires catching the upper edges
    double turretScale = 1.0; // 0 for none
    int barrels = 1;
    double barrelLength = 55;
    bool drill = false;
    bool wheels = false;
    int sponsons = 0;
};

/// A tracked (or wheeled) armoured vehicle facing right, about 100 units long and 45 high.
void drawTank(QPainter &p, QPointF at, double scale, const TankStyle &style, bool facingLeft = false);

/// A tall two-legged walking war machine, about 60 units wide and 150 high.
void drawWalker(QPainter &p, QPointF at, double scale, QColor body, QColor rim);

/// A soldier about 30 units tall; `kneeling` changes the pose; `flash` draws a muzzle flash.
void drawSoldier(
    QPainter &p, QPointF at, double scale, QColor body, bool kneeling, bool flash, bool facingLeft = false);

/// A muzzle flash or burst centred at `at` with radius `r`.
void drawFlash(QPainter &p, QPointF at, double r, int rays = 8);

/// The picture in the panel of an enemy card.
void drawEnemyIllustration(QPainter &p, const QRectF &panel, EnemyLook look, uint32_t seed);

/// The picture in the panel of a part card.
void drawPartIllustration(QPainter &p, const QRectF &panel, PartLook look, uint32_t seed);

} // namespace assetgen
