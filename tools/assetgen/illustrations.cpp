/*
 * Draws the small scenes on the card panels. Figure functions such as drawTank, drawSoldier and
 * drawHowitzer enter a unit frame through enterFrame, draw in fixed unit coordinates and restore
 * the painter. That frame puts the origin on the figure's ground point, makes negative y point up
 * and can be mirrored, so callers place a figure only by origin and pixels per unit. drawFlash,
 * drawMine and drawBush instead take pixel positions and radii directly. drawEnemyIllustration and
 * drawPartIllustration clip to the panel, paint a seeded backdrop and choose figures, scales and
 * positions by look. drawTank is steered by a TankStyle, which enemyArmour fills for enemy looks
 * and the part switch fills inline.
 */
#include "tools/assetgen/illustrations.h"

#include "tools/assetgen/paint_kit.h"

#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace assetgen {

namespace {

// Places the unit frame: origin at `at`, `scale` pixels per unit, mirrored when facing left.
void enterFrame(QPainter &p, QPointF at, double scale, bool facingLeft)
{
    // This save pairs with the p.restore() at the end of every function that calls enterFrame.
    // Screen y grows downward, so figure shapes use negative y above the ground point.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(at);
    // A negative x scale mirrors the figure about its origin. Pen widths scale with the frame too:
    // a 1.2 pen at 0.5 px per unit strokes 0.6 px.
    p.scale(facingLeft ? -scale : scale, scale);
}

QBrush bodyShade(QColor body, double top, double bottom)
{
    // Gradient coordinates are taken in the current frame, so top and bottom are unit y values and
    // the shading follows the figure through scaling and mirroring. It is lighter at the top, the
    // plain body colour at 45 % and darker at the bottom.
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, body.lighter(135));
    g.setColorAt(0.45, body);
    g.setColorAt(1, body.darker(170));
    return g;
}

void rimLine(QPainter &p, QColor rim, QPointF a, QPointF b, double width)
{
    // The rim pen stays set after the call; later shapes in the same frame are stroked with it
    // until another pen is set.
    p.setPen(QPen(rim, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
}

// Sky, far hills and ground of a small card panel; `sky` sets the mood of the scene.
void drawBackdrop(QPainter &p, const QRectF &r, QColor skyTop, QColor skyLow, QColor ground, uint32_t seed,
    double horizon = 0.62)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // hy is the horizon in pixels. The sky fill runs one pixel past it so no seam shows against
    // the ground, which starts at hy.
    const double hy = r.top() + r.height() * horizon;
    QLinearGradient sky(0, r.top(), 0, hy);
    sky.setColorAt(0, skyTop);
    sky.setColorAt(1, skyLow);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), hy - r.top() + 1), sky);

    // Smoke: a few soft blobs.
    Rng rng(seed);
    for (int i = 0; i < 6; ++i) {
        const QPointF c(r.left() + rng.range(0, r.width()), r.top() + rng.range(0.1, 0.5) * r.height());
        const double rad = rng.range(0.12, 0.3) * r.width();
        QRadialGradient g(c, rad);
        g.setColorAt(0, QColor(40, 36, 34, 90));
        g.setColorAt(1, QColor(40, 36, 34, 0));
        // Each blob fills the whole panel with a radial gradient that is transparent past rad, so
        // only a soft dark patch shows.
        p.fillRect(r, g);
    }

    QPainterPath hills;
    hills.moveTo(r.left(), hy);
    // Nine points at 0, 1/8 … 1 of the width, each 2 % to 10 % of the panel height above the
    // horizon; the path closes back along hy.
    for (int i = 0; i <= 8; ++i) {
        const double x = r.left() + r.width() * i / 8.0;
        hills.lineTo(x, hy - rng.range(0.02, 0.1) * r.height());
    }
    hills.lineTo(r.right(), hy);
    hills.closeSubpath();
    // Hills are the lower sky colour moved 60 % of the way to near-black, so they stay darker than
    // the sky behind them.
    p.fillPath(hills, mix(skyLow, QColor(20, 20, 24), 0.6));

    QLinearGradient earth(0, hy, 0, r.bottom());
    earth.setColorAt(0, ground.lighter(115));
    earth.setColorAt(1, ground.darker(160));
    p.fillRect(QRectF(r.left(), hy, r.width(), r.bottom() - hy), earth);
    // Fourteen dark dashes, 3 to 9 px long, scattered between the horizon and the bottom to
    // texture the ground.
    for (int i = 0; i < 14; ++i) {
        const double x = r.left() + rng.range(0, r.width());
        const double y = hy + rng.range(0.1, 1.0) * (r.bottom() - hy);
        p.setPen(QPen(ground.darker(190), 1));
        p.drawLine(QPointF(x, y), QPointF(x + rng.range(3, 9), y));
    }
    p.restore();
}

void drawHowitzer(QPainter &p, QPointF at, double scale, QColor body, QColor rim)
{
    enterFrame(p, at, scale, false);
    p.setPen(QPen(QColor(15, 15, 15), 1.2));
    // Split trail on the ground.
    p.setBrush(body.darker(130));
    // The split trail lies on the ground behind the gun and is drawn first, so the barrel, shield
    // and wheel overlap it.
    p.drawPolygon(QPolygonF({ QPointF(-45, -2), QPointF(-6, -16), QPointF(-2, -11), QPointF(-42, 2) }));
    // Long barrel raised towards the enemy.
    p.save();
    // The nested save limits the pivot and rotation to the barrel. rotate(-24) turns
    // counter-clockwise on screen, so the muzzle rises.
    p.translate(0, -22);
    p.rotate(-24);
    p.setBrush(bodyShade(body, -4, 4));
    p.drawRect(QRectF(-10, -3.5, 62, 7));
    // The wider block at the barrel's far end is the muzzle.
    p.drawRect(QRectF(48, -5, 9, 10));
    rimLine(p, rim, QPointF(-8, -3.5), QPointF(48, -3.5), 1.4);
    p.restore();
    // Gun shield and cradle.
    p.setBrush(bodyShade(body, -38, -10));
    p.drawPolygon(QPolygonF({ QPointF(-4, -10), QPointF(-2, -36), QPointF(10, -40), QPointF(12, -12) }));
    rimLine(p, rim, QPointF(-2, -36), QPointF(10, -40), 1.5);
    // Wheel.
    p.setBrush(QColor(28, 28, 28));
    // The wheel is drawn last so it covers the feet of the shield and the trail.
    p.drawEllipse(QPointF(2, -11), 11, 11);
    p.setBrush(body.darker(110));
    p.drawEllipse(QPointF(2, -11), 5, 5);
    p.restore();
}

void drawMortar(QPainter &p, QPointF at, double scale, QColor body, QColor rim)
{
    enterFrame(p, at, scale, false);
    p.setPen(QPen(QColor(15, 15, 15), 1.2));
    p.setBrush(body.darker(140));
    p.drawRoundedRect(QRectF(-26, -5, 30, 6), 2, 2); // base plate
    p.save();
    p.translate(-10, -4);
    // A steeper -58° tilt than the howitzer's barrel gives the mortar its high firing angle.
    p.rotate(-58);
    p.setBrush(bodyShade(body, -8, 8));
    p.drawRoundedRect(QRectF(0, -7, 50, 14), 3, 3);
    p.drawRect(QRectF(46, -8.5, 6, 17));
    rimLine(p, rim, QPointF(2, -7), QPointF(46, -7), 1.6);
    p.restore();
    // Bipod.
    p.setPen(QPen(QColor(20, 20, 20), 2.4));
    p.drawLine(QPointF(8, -30), QPointF(0, 0));
    p.drawLine(QPointF(8, -30), QPointF(20, 0));
    // Stacked shells.
    p.setPen(QPen(QColor(15, 15, 15), 0.8));
    p.setBrush(QColor(150, 120, 60));
    // Three shells stand 7 units apart beside the base plate.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(26 + i * 7, -14, 6, 14), 3, 3);
    p.restore();
}

void drawParachute(QPainter &p, QPointF top, double scale, QColor canopy, QColor body)
{
    enterFrame(p, top, scale, false);
    QPainterPath dome;
    dome.moveTo(-18, 0);
    // The outer edge is one arch; the two shallower curves back along y 0 give the canopy a
    // scalloped lower rim.
    dome.cubicTo(-18, -16, 18, -16, 18, 0);
    dome.cubicTo(12, -3, 6, -3, 0, 0);
    dome.cubicTo(-6, -3, -12, -3, -18, 0);
    p.setPen(QPen(canopy.darker(180), 1));
    p.setBrush(bodyShade(canopy, -14, 0));
    p.drawPath(dome);
    p.setPen(QPen(QColor(200, 200, 190, 160), 0.7));
    // Four shroud lines run from the canopy rim to one point 20 units below, where the soldier
    // hangs.
    for (double x : { -18.0, -6.0, 6.0, 18.0 })
        p.drawLine(QPointF(x, 0), QPointF(0, 20));
    p.restore();
    // The soldier is drawn after the restore, in the caller's pixels: 44 * scale below the canopy
    // base, at 0.85 of its scale, standing and not firing.
    drawSoldier(p, QPointF(top.x(), top.y() + 44 * scale), scale * 0.85, body, false, false);
}

void drawMine(QPainter &p, QPointF at, double r)
{
    p.setPen(QPen(QColor(10, 10, 10), 1));
    p.setBrush(QColor(58, 62, 48));
    // The mine body is an ellipse only 0.76 r tall, so it reads as a flat disc seen from the side;
    // the small chord on top and the red dot form its fuse.
    p.drawEllipse(QRectF(at.x() - r, at.y() - r * 0.38, 2 * r, r * 0.76));
    p.setBrush(QColor(90, 94, 78));
    p.drawChord(QRectF(at.x() - r * 0.45, at.y() - r * 0.55, r * 0.9, r * 0.6), 0, 180 * 16);
    p.setBrush(QColor(170, 30, 20));
    p.drawEllipse(QPointF(at.x(), at.y() - r * 0.5), r * 0.14, r * 0.1);
}

void drawBush(QPainter &p, QPointF at, double r, QColor leaf, Rng &rng)
{
    // Nine overlapping blobs within ±1.1 r sideways and up to 0.9 r above the base point. rng is
    // taken by reference, so successive bushes continue the caller's sequence rather than
    // repeating it.
    for (int i = 0; i < 9; ++i) {
        const QPointF c(at.x() + rng.range(-1.1, 1.1) * r, at.y() - rng.range(0.1, 0.9) * r);
        const double rr = r * rng.range(0.35, 0.6);
        // The gradient centre is moved up and left of the blob, so each leaf clump looks lit from
        // that side.
        QRadialGradient g(c - QPointF(rr * 0.3, rr * 0.4), rr * 1.2);
        g.setColorAt(0, leaf.lighter(140));
        g.setColorAt(1, leaf.darker(170));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, rr, rr * 0.85);
    }
}

TankStyle enemyArmour(EnemyLook look)
{
    // Shared defaults for every enemy tank. Looks not listed, such as Badger, keep them and
    // TankStyle's own field defaults.
    TankStyle s;
    s.body = QColor(84, 92, 102);
    s.rim = QColor(255, 160, 80);
    switch (look) {
    case EnemyLook::Drill:
        s.body = QColor(104, 88, 66);
        s.drill = true;
        s.turretScale = 0.8;
        s.barrelLength = 28;
        break;
    case EnemyLook::Bison:
        s.body = QColor(70, 76, 86);
        s.turretScale = 1.25;
        s.barrels = 2;
        s.barrelLength = 62;
        break;
    case EnemyLook::Lynx:
        s.body = QColor(110, 104, 80);
        s.wheels = true;
        s.turretScale = 0.75;
        s.barrelLength = 40;
        break;
    default:
        break;
    }
    return s;
}

} // namespace

void drawFlash(QPainter &p, QPointF at, double r, int rays)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(at, r * 1.6);
    glow.setColorAt(0, QColor(255, 220, 120, 200));
    glow.setColorAt(1, QColor(255, 120, 20, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(at, r * 1.6, r * 1.6);
    QPolygonF star;
    for (int i = 0; i < rays * 2; ++i) {
        // Points alternate between r and 0.42 r at angle steps of π / rays; for rays = 6 that is
        // 12 points 30° apart, giving six spikes.
        const double a = M_PI * i / rays;
        const double rr = (i % 2 == 0) ? r : r * 0.42;
        star << QPointF(at.x() + std::cos(a) * rr, at.y() + std::sin(a) * rr);
    }
    p.setBrush(QColor(255, 236, 170));
    p.drawPolygon(star);
    p.restore();
}

void drawTank(QPainter &p, QPointF at, double scale, const TankStyle &s, bool facingLeft)
{
    // The origin is the ground point under the middle of the hull; the hull spans about x -50 to
    // 52 and y -34 to 0.
    enterFrame(p, at, scale, facingLeft);
    const QPen edge(QColor(12, 12, 12), 1.2);
    p.setPen(edge);

    // The wheeled hull rides on four wheels of radius 9 centred at y -9, so each touches the
    // ground line at y 0.
    if (s.wheels) {
        p.setBrush(bodyShade(s.body, -34, -12));
        p.drawPolygon(QPolygonF(
            { QPointF(-46, -14), QPointF(-42, -32), QPointF(34, -32), QPointF(48, -20), QPointF(46, -14) }));
        for (double x : { -32.0, -12.0, 12.0, 32.0 }) {
            p.setBrush(QColor(22, 22, 22));
            p.drawEllipse(QPointF(x, -9), 9, 9);
            p.setBrush(s.body.darker(120));
            p.drawEllipse(QPointF(x, -9), 3.5, 3.5);
        }
        rimLine(p, s.rim, QPointF(-42, -32), QPointF(34, -32), 1.6);
    } else {
        // Tracks with road wheels.
        p.setBrush(QColor(30, 30, 30));
        // The track is a 94-unit rounded band with seven road wheels 12 units apart, from x -36 to
        // 36.
        p.drawRoundedRect(QRectF(-47, -16, 94, 16), 8, 8);
        p.setBrush(QColor(70, 70, 66));
        for (int i = 0; i < 7; ++i)
            p.drawEllipse(QPointF(-36 + i * 12, -8), 5, 5);
        p.setBrush(bodyShade(s.body, -34, -14));
        p.drawPolygon(
            QPolygonF({ QPointF(-50, -15), QPointF(-44, -34), QPointF(38, -34), QPointF(52, -15) }));
        rimLine(p, s.rim, QPointF(-44, -34), QPointF(38, -34), 1.6);
        // Thin seam lines are drawn with their own pen, and the edge pen is restored afterwards
        // for the following parts.
        p.setPen(QPen(QColor(20, 20, 20, 150), 0.8));
        for (double x : { -30.0, -10.0, 10.0, 30.0 })
            p.drawLine(QPointF(x, -33), QPointF(x + 2, -16));
        p.setPen(edge);
    }

    for (int i = 0; i < s.sponsons; ++i) {
        // Sponsons sit 30 units apart starting at x -26, so two land at -26 and 4, each a round
        // mount with a short gun pointing forward.
        const double x = -26 + i * 30;
        p.setBrush(bodyShade(s.body, -30, -16));
        p.drawEllipse(QPointF(x, -23), 8, 7);
        p.drawRect(QRectF(x + 6, -25, 14, 3.5));
    }

    if (s.drill) {
        QPainterPath cone;
        cone.moveTo(50, -33);
        cone.lineTo(80, -24);
        cone.lineTo(50, -15);
        cone.closeSubpath();
        QLinearGradient g(50, -33, 50, -15);
        g.setColorAt(0, QColor(200, 200, 205));
        g.setColorAt(1, QColor(70, 70, 78));
        p.setBrush(g);
        p.drawPath(cone);
        p.setPen(QPen(QColor(30, 30, 30), 1.1));
        for (int i = 0; i < 4; ++i) {
            const double x = 54 + i * 6.5;
            // Spiral strokes shorten towards the tip: at x 54, h = 9 × (1 − 4/30) = 7.8, and at x
            // 73.5, h ≈ 1.95, following the cone's narrowing outline.
            const double h = 9 * (1 - (x - 50) / 30.0);
            p.drawLine(QPointF(x, -24 - h), QPointF(x + 4, -24 + h));
        }
        p.setPen(edge);
    }

    // A turretScale of 0 skips the turret and leaves a bare hull. Otherwise the turret frame
    // starts on the hull top at (-4, -34), and every turret shape scales by turretScale.
    if (s.turretScale > 0) {
        p.save();
        p.translate(-4, -34);
        p.scale(s.turretScale, s.turretScale);
        // Barrels are drawn before the turret body so it covers their breeches. One barrel sits at
        // y -10; two sit at -13 and -7.
        for (int b = 0; b < s.barrels; ++b) {
            const double y = (s.barrels == 1) ? -10 : -13 + b * 6;
            p.setBrush(bodyShade(s.body.darker(110), y - 2, y + 2));
            p.drawRect(QRectF(14, y - 2, s.barrelLength, 4));
            p.drawRect(QRectF(14 + s.barrelLength - 6, y - 3, 7, 6));
        }
        p.setBrush(bodyShade(s.body, -20, 0));
        p.drawPolygon(QPolygonF(
            { QPointF(-22, 0), QPointF(-20, -16), QPointF(8, -19), QPointF(20, -9), QPointF(20, 0) }));
        rimLine(p, s.rim, QPointF(-20, -16), QPointF(8, -19), 1.6);
        p.setPen(QPen(QColor(12, 12, 12), 1.5));
        // A short vertical stroke above the turret roof.
        p.drawLine(QPointF(-12, -19), QPointF(-12, -25));
        p.restore();
    }
    p.restore();
}

void drawWalker(QPainter &p, QPointF at, double scale, QColor body, QColor rim)
{
    enterFrame(p, at, scale, false);
    const QPen edge(QColor(10, 10, 10), 1.4);
    p.setPen(edge);
    // Legs: thigh forward, shin back (a bird-like knee), wide feet.
    for (int side = 0; side < 2; ++side) {
        // Side 1 is the far leg, shaded darker. Both legs are drawn before the body so the hull
        // hides the hip joints.
        const double sx = side ? 14 : -14;
        const QColor leg = side ? body.darker(125) : body;
        p.setBrush(bodyShade(leg, -100, 0));
        p.drawPolygon(QPolygonF(
            { QPointF(sx - 6, -96), QPointF(sx + 6, -96), QPointF(sx + 16, -56), QPointF(sx + 8, -52) }));
        p.drawPolygon(QPolygonF(
            { QPointF(sx + 8, -58), QPointF(sx + 16, -56), QPointF(sx + 2, -8), QPointF(sx - 5, -10) }));
        p.drawEllipse(QPointF(sx + 12, -55), 5, 5);
        p.drawPolygon(QPolygonF(
            { QPointF(sx - 14, 0), QPointF(sx - 8, -10), QPointF(sx + 8, -10), QPointF(sx + 16, 0) }));
    }
    // Body with a cockpit slit and two gun arms.
    p.setBrush(bodyShade(body, -140, -90));
    // The body spans y -96 to -146, above the tops of the legs at -96.
    p.drawPolygon(QPolygonF({ QPointF(-30, -96), QPointF(-34, -126), QPointF(-18, -146), QPointF(24, -146),
        QPointF(38, -126), QPointF(32, -96) }));
    rimLine(p, rim, QPointF(-18, -146), QPointF(24, -146), 2.0);
    rimLine(p, rim, QPointF(24, -146), QPointF(38, -126), 1.6);
    // Armour seams and the glowing vision slit.
    p.setPen(QPen(QColor(10, 10, 10, 160), 0.8));
    p.drawLine(QPointF(-31, -112), QPointF(33, -112));
    p.drawLine(QPointF(-6, -146), QPointF(-10, -96));
    p.drawLine(QPointF(-33, -126), QPointF(-6, -126));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 70, 40));
    p.drawRoundedRect(QRectF(4, -134, 26, 5), 2, 2);
    p.setBrush(QColor(255, 160, 60));
    p.drawEllipse(QPointF(-22, -104), 1.8, 1.8);
    p.drawEllipse(QPointF(-14, -104), 1.8, 1.8);
    p.setPen(edge);
    for (int side = 0; side < 2; ++side) {
        // Two gun arms stand out on the forward side at y -122 and -112; the lower one is darker,
        // as the farther arm.
        const double y = side ? -112 : -122;
        p.setBrush(bodyShade(body.darker(side ? 130 : 105), y - 6, y + 6));
        p.drawRect(QRectF(28, y - 5, 16, 10));
        p.drawRect(QRectF(44, y - 2.5, 36, 5));
    }
    // Antenna.
    p.setPen(QPen(QColor(10, 10, 10), 1.2));
    p.drawLine(QPointF(-20, -146), QPointF(-26, -168));
    p.restore();
}

void drawSoldier(
    QPainter &p, QPointF at, double scale, QColor body, bool kneeling, bool flash, bool facingLeft)
{
    enterFrame(p, at, scale, facingLeft);
    p.setPen(QPen(QColor(10, 10, 10), 0.9));
    const QBrush cloth = bodyShade(body, -30, 0);
    p.setBrush(cloth);
    // Kneeling lowers the hip from -14 to -9 units, and the torso, head and rifle follow through
    // shoulderY.
    const double hipY = kneeling ? -9 : -14;
    // Legs.
    if (kneeling) {
        p.drawPolygon(QPolygonF({ QPointF(-4, hipY), QPointF(1, hipY), QPointF(9, -5), QPointF(8, 0),
            QPointF(4, 0), QPointF(4, -3) }));
        p.drawPolygon(QPolygonF({ QPointF(-4, hipY), QPointF(0, hipY), QPointF(-6, 0), QPointF(-14, 0),
            QPointF(-13, -2.5), QPointF(-7, -3) }));
    } else {
        p.drawPolygon(QPolygonF({ QPointF(-4, hipY), QPointF(1, hipY), QPointF(-4, 0), QPointF(-8, 0) }));
        p.drawPolygon(QPolygonF({ QPointF(-2, hipY), QPointF(3, hipY), QPointF(8, 0), QPointF(4, 0) }));
    }
    // Torso, leaning into the rifle.
    const double shoulderY = hipY - 12;
    p.drawPolygon(QPolygonF(
        { QPointF(-5, hipY + 1), QPointF(3, hipY + 1), QPointF(5, shoulderY), QPointF(-3, shoulderY - 1) }));
    // Head and helmet.
    p.setBrush(QColor(190, 150, 120));
    p.drawEllipse(QPointF(2, shoulderY - 3.5), 2.6, 2.8);
    p.setBrush(body.darker(140));
    p.drawChord(QRectF(-2, shoulderY - 8.5, 8.5, 7), 0, 180 * 16);
    // Rifle and arm.
    p.setPen(QPen(QColor(25, 20, 15), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-1, shoulderY + 4), QPointF(16, shoulderY + 1.5));
    p.setPen(QPen(body.darker(120), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2, shoulderY + 1), QPointF(9, shoulderY + 3));
    p.restore();
    // The flash is drawn after the restore in the caller's pixels, so the shoulder height is
    // recomputed with the same formula. For a standing soldier the shoulder is -26, putting the
    // flash at y -24.5 × scale and 18 × scale ahead, just past the rifle tip at 16 units.
    if (flash) {
        const double dir = facingLeft ? -1 : 1;
        const double shoulder = (kneeling ? -9 : -14) - 12;
        drawFlash(p, QPointF(at.x() + dir * 18 * scale, at.y() + (shoulder + 1.5) * scale), 3.2 * scale, 6);
    }
}

void drawEnemyIllustration(QPainter &p, const QRectF &r, EnemyLook look, uint32_t seed)
{
    p.save();
    // The clip cuts off figures that reach past the panel; the final restore also undoes the clip
    // and the render hints set inside the cases.
    p.setClipRect(r);
    const QColor duskTop(40, 46, 62), duskLow(150, 84, 48), field(74, 66, 46);
    const double groundY = r.top() + r.height() * 0.86;
    // Figure scales are given per 1 % of panel width, so an 80 px panel makes unit 0.8 px.
    const double unit = r.width() / 100.0;
    Rng rng(seed);
    switch (look) {
    case EnemyLook::Drill:
    case EnemyLook::Badger:
    case EnemyLook::Bison:
    case EnemyLook::Lynx: {
        drawBackdrop(p, r, duskTop, duskLow, field, seed);
        const TankStyle s = enemyArmour(look);
        const double k = look == EnemyLook::Bison ? 0.86 : (look == EnemyLook::Lynx ? 0.76 : 0.8);
        const double x = look == EnemyLook::Drill ? 0.6 : (look == EnemyLook::Bison ? 0.56 : 0.5);
        // The drill cone tip lies 80 units ahead of the origin. At 0.8 × 0.68 ≈ 0.544 px per unit
        // that is about 43.5 px; mirrored leftward from an origin 48 px into the panel, the tip
        // ends about 4.5 px inside the left edge.
        drawTank(p, QPointF(r.left() + r.width() * x, groundY), unit * (look == EnemyLook::Drill ? 0.68 : k),
            s, true);
        break;
    }
    case EnemyLook::Howitzer:
        drawBackdrop(p, r, duskTop, duskLow, field, seed);
        drawHowitzer(p, QPointF(r.left() + r.width() * 0.55, groundY), unit * 1.05, QColor(92, 98, 84),
            QColor(255, 170, 90));
        drawFlash(p, QPointF(r.left() + r.width() * 0.93, r.top() + r.height() * 0.22), unit * 7, 9);
        break;
    case EnemyLook::Mortar:
        drawBackdrop(p, r, duskTop, duskLow, field, seed);
        drawMortar(p, QPointF(r.left() + r.width() * 0.42, groundY), unit * 1.05, QColor(86, 92, 80),
            QColor(255, 170, 90));
        break;
    case EnemyLook::Infantry:
        drawBackdrop(p, r, duskTop, duskLow, field, seed);
        for (int i = 0; i < 4; ++i) {
            // Four soldiers step back 19 % of the width each and shrink by 0.06 in scale. Odd ones
            // kneel and stand 5 units higher, and the first three fire.
            const double x = r.left() + r.width() * (0.68 - i * 0.19);
            const double y = groundY - (i % 2) * unit * 5;
            drawSoldier(
                p, QPointF(x, y), unit * (1.15 - i * 0.06), QColor(96, 92, 70), i % 2 == 1, i < 3, true);
        }
        break;
    case EnemyLook::Paratroopers:
        // A lower horizon at 74 % leaves more sky for the two canopies.
        drawBackdrop(p, r, QColor(30, 38, 58), QColor(120, 90, 70), field, seed, 0.74);
        drawParachute(p, QPointF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.2), unit * 0.9,
            QColor(150, 150, 130), QColor(96, 92, 70));
        drawParachute(p, QPointF(r.left() + r.width() * 0.72, r.top() + r.height() * 0.12), unit * 0.7,
            QColor(130, 136, 116), QColor(96, 92, 70));
        drawSoldier(p, QPointF(r.left() + r.width() * 0.75, groundY + unit * 2), unit * 1.0,
            QColor(96, 92, 70), true, true, true);
        break;
    case EnemyLook::Minefield: {
        // A high horizon at 45 % leaves most of the panel as ground for the six mines placed by
        // fractional panel coordinates.
        drawBackdrop(p, r, duskTop, QColor(120, 76, 50), QColor(86, 74, 50), seed, 0.45);
        const QPointF places[]
            = { { 0.18, 0.62 }, { 0.45, 0.55 }, { 0.75, 0.6 }, { 0.3, 0.82 }, { 0.62, 0.85 }, { 0.9, 0.8 } };
        for (const QPointF &pl : places)
            drawMine(p, QPointF(r.left() + r.width() * pl.x(), r.top() + r.height() * pl.y()), unit * 9);
        // A warning sign on a post.
        const QPointF post(r.left() + r.width() * 0.14, r.top() + r.height() * 0.48);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(50, 36, 20), unit * 2.2));
        p.drawLine(post, post + QPointF(0, -unit * 22));
        p.setPen(QPen(QColor(20, 20, 20), 1));
        p.setBrush(QColor(230, 190, 40));
        // The sign's apex is 36 units above the post base and its lower edge at -19, so the
        // 22-unit post reaches 3 units into the triangle.
        const QPointF t = post + QPointF(0, -unit * 36);
        p.drawPolygon(
            QPolygonF({ t, t + QPointF(unit * 10, unit * 17), t + QPointF(-unit * 10, unit * 17) }));
        p.setPen(QPen(QColor(20, 20, 20), unit * 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(t + QPointF(0, unit * 6), t + QPointF(0, unit * 11));
        p.drawPoint(t + QPointF(0, unit * 14.5));
        break;
    }
    case EnemyLook::Ambush: {
        drawBackdrop(p, r, QColor(26, 34, 40), QColor(70, 80, 60), QColor(50, 60, 36), seed, 0.55);
        // Both bushes draw from this function's rng, so the second bush continues where the first
        // stopped.
        drawBush(p, QPointF(r.left() + r.width() * 0.25, groundY), unit * 24, QColor(52, 78, 40), rng);
        drawBush(
            p, QPointF(r.left() + r.width() * 0.75, groundY + unit * 2), unit * 26, QColor(46, 70, 36), rng);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(15, 15, 15), unit * 2.4, Qt::SolidLine, Qt::RoundCap));
        // Two dark strokes poke out between the bushes as barrels; the flash sits just past the
        // end of the first, at 0.54 against its 0.52.
        p.drawLine(QPointF(r.left() + r.width() * 0.38, groundY - unit * 16),
            QPointF(r.left() + r.width() * 0.52, groundY - unit * 19));
        p.drawLine(QPointF(r.left() + r.width() * 0.62, groundY - unit * 12),
            QPointF(r.left() + r.width() * 0.48, groundY - unit * 15));
        drawFlash(p, QPointF(r.left() + r.width() * 0.54, groundY - unit * 19.3), unit * 4, 7);
        // Eyes glinting in the leaves.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 220, 120));
        // Pairs of eyes 4 % apart glint above each bush, 22 units over the ground line.
        for (double x : { 0.2, 0.24, 0.78, 0.82 })
            p.drawEllipse(QPointF(r.left() + r.width() * x, groundY - unit * 22), unit * 1.1, unit * 0.7);
        break;
    }
    }
    p.restore();
}

void drawPartIllustration(QPainter &p, const QRectF &r, PartLook look, uint32_t seed)
{
    p.save();
    p.setClipRect(r);
    const QColor own(96, 108, 62), rim(255, 214, 140);
    // Every part look shares this backdrop with its horizon at 70 %.
    drawBackdrop(p, r, QColor(52, 62, 80), QColor(170, 120, 70), QColor(80, 72, 50), seed, 0.7);
    const double groundY = r.top() + r.height() * 0.9;
    // The panel is divided into 110 units, so the 159 px part panel gives about 1.45 px per unit.
    const double unit = r.width() / 110.0;
    TankStyle s;
    s.body = own;
    s.rim = rim;
    switch (look) {
    case PartLook::Cannon: {
        // Close view of the turret: the hull cut off by the panel edge.
        s.barrelLength = 64;
        s.turretScale = 1.35;
        // A large 1.35 turret on a 0.62 scale, placed left of centre so the long barrel and the
        // flash fit on the right.
        drawTank(p, QPointF(r.left() + r.width() * 0.42, groundY), unit * 0.62, s);
        drawFlash(p, QPointF(r.left() + r.width() * 0.87, groundY - unit * 37), unit * 5, 9);
        break;
    }
    case PartLook::Hull:
        // turretScale 0 leaves the hull alone as the part being shown.
        s.turretScale = 0;
        drawTank(p, QPointF(r.left() + r.width() * 0.5, groundY), unit * 0.72, s);
        break;
    case PartLook::Sponsons:
        s.turretScale = 0;
        s.sponsons = 2;
        drawTank(p, QPointF(r.left() + r.width() * 0.47, groundY), unit * 0.72, s);
        drawFlash(p, QPointF(r.left() + r.width() * 0.7, groundY - unit * 17), unit * 3.5, 7);
        break;
    case PartLook::Troops:
        s.turretScale = 0;
        drawTank(p, QPointF(r.left() + r.width() * 0.5, groundY), unit * 0.72, s);
        // The hull top at -34 tank units × 0.72 ≈ -24.5 units puts these soldiers on the deck. The
        // outer two kneel, the middle one stands, and only the rightmost fires.
        for (int i = 0; i < 3; ++i)
            drawSoldier(p, QPointF(r.left() + r.width() * (0.36 + i * 0.13), groundY - unit * 24), unit * 0.7,
                QColor(150, 140, 96), i != 1, i == 2);
        break;
    case PartLook::Corvette:
        // A 1.5 turret with two 58-unit barrels, on the same smaller scale and left-of-centre
        // origin as the cannon.
        s.turretScale = 1.5;
        s.barrels = 2;
        s.barrelLength = 58;
        drawTank(p, QPointF(r.left() + r.width() * 0.42, groundY), unit * 0.62, s);
        break;
    }
    p.restore();
}

} // namespace assetgen
