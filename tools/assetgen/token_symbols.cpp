/*
 * Draws the small token symbols for enemy and player letters and supplies the number text and
 * colour shown beside them. Each public draw function opens a GridScope, which saves the painter,
 * maps a 24 × 24 design grid onto the largest square centred in the box, and restores the painter
 * when the function returns. Inside the scope, a switch on the letter calls private glyph helpers
 * that draw in grid units and change pen, brush and transform freely, because the restore puts the
 * caller's state back. The same letter can mean different things for the two sides, so the symbol
 * depends on which function is called. The value-text functions turn the digit characters that
 * follow a letter into the printed numbers.
 */
#include "tools/assetgen/token_symbols.h"

#include "tools/assetgen/paint_kit.h"

#include <QPainterPath>
#include <QPolygonF>

namespace assetgen {

namespace {

const QColor kInk(35, 35, 35);
const QColor kHitRed(200, 28, 28);
const QColor kMoveViolet(106, 61, 154);
// kRetreatGreen and kRepairGreen hold the same colour.
const QColor kRetreatGreen(46, 125, 50);
const QColor kShotRed(170, 32, 24);
const QColor kSwapBlue(31, 79, 154);
const QColor kShieldBlue(42, 98, 184);
const QColor kRepairGreen(46, 125, 50);
const QColor kMissGrey(120, 120, 120);

// Prepares the painter so that the caller draws on a 24 x 24 grid inside `box`.
class GridScope
{
public:
    // Uses the shorter side of the box so the symbol stays square. For a 32 × 24 box at (0, 0),
    // side = 24: the grid is shifted 4 pixels right and drawn at scale 1, while a 48 × 48 box
    // draws at scale 2.
    GridScope(QPainter &p, const QRectF &box)
        : m_p(p)
    {
        m_p.save();
        m_p.setRenderHint(QPainter::Antialiasing);
        const double side = std::min(box.width(), box.height());
        m_p.translate(box.center().x() - side / 2, box.center().y() - side / 2);
        m_p.scale(side / 24.0, side / 24.0);
    }
    // Copying is deleted because each copy's destructor would call restore() again and pop a
    // painter state that no matching save() pushed.
    ~GridScope() { m_p.restore(); }
    GridScope(const GridScope &) = delete;
    GridScope &operator=(const GridScope &) = delete;

private:
    // Held by reference, so the painter must outlive the scope.
    QPainter &m_p;
};

enum class TankPart { None, Gun, Hull, Tracks };

// A small side view of the player's vehicle with one part marked: where an enemy hit lands.
void drawTankGlyph(QPainter &p, TankPart marked, QColor markColour)
{
    // Unmarked parts stay pale so that, even at 16 pixels, only the marked part catches the eye.
    const QColor body(196, 196, 190);
    const QPen outline(QColor(20, 20, 20), 0.9);
    auto fillFor = [&](TankPart part) { return part == marked ? markColour : body; };

    p.setPen(outline);
    p.setBrush(fillFor(TankPart::Tracks));
    p.drawRoundedRect(QRectF(1.5, 15.5, 19, 6), 3, 3);
    // When the tracks are marked red, the wheels turn pale pink so they still show against the
    // red.
    p.setBrush(marked == TankPart::Tracks ? QColor(255, 210, 200) : QColor(90, 90, 90));
    p.setPen(Qt::NoPen);
    for (double x : { 5.0, 9.0, 13.0, 17.0 })
        p.drawEllipse(QPointF(x, 18.5), 1.3, 1.3);

    p.setPen(outline);
    p.setBrush(fillFor(TankPart::Hull));
    p.drawPolygon(QPolygonF({ QPointF(2.5, 15.5), QPointF(4.5, 10), QPointF(18, 10), QPointF(21.5, 15.5) }));

    // The barrel is drawn before the turret, so the turret covers the point where they meet (x 14
    // to 15).
    p.setBrush(fillFor(TankPart::Gun));
    p.drawRect(QRectF(14, 6.6, 9.3, 2.0));
    p.drawRoundedRect(QRectF(6.5, 5, 8.5, 5.2), 1.6, 1.6);
}

void drawArrow(QPainter &p, QPointF from, QPointF to, double shaft, double head, QColor colour)
{
    const QLineF line(from, to);
    const double len = line.length();
    p.save();
    p.translate(from);
    // The arrow is built along the positive x axis and then rotated into place. QLineF::angle()
    // counts degrees counter-clockwise, while rotate() on a y-down painter turns clockwise, hence
    // the minus sign. From (22, 12) to (2, 12), the angle is 180, so the arrow points left.
    p.rotate(-line.angle());
    p.setPen(QPen(colour.darker(140), 0.8));
    p.setBrush(colour);
    // The shaft runs from 0 to len − head, and the head widens to head × 0.9 on each side. For len
    // = 20 and head = 9, the shaft ends at x = 11.
    QPolygonF arrow({ QPointF(0, -shaft / 2), QPointF(len - head, -shaft / 2),
        QPointF(len - head, -head * 0.9), QPointF(len, 0), QPointF(len - head, head * 0.9),
        QPointF(len - head, shaft / 2), QPointF(0, shaft / 2) });
    p.drawPolygon(arrow);
    p.restore();
}

void drawMiss(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kMissGrey, 2.6));
    p.drawEllipse(QPointF(12, 12), 8, 8);
    p.drawLine(QPointF(6.3, 17.7), QPointF(17.7, 6.3));
}

void drawSmallDie(QPainter &p, int pips)
{
    // The die keeps to the upper left of the grid, leaving the lower-right corner for a badge
    // centred at (17.5, 17.5).
    drawDieFace(p, QRectF(1.5, 1.5, 16, 16), pips, 3, Qt::white, kInk);
}

void drawBadge(QPainter &p, QColor colour)
{
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(colour);
    p.drawEllipse(QPointF(17.5, 17.5), 5.8, 5.8);
}

void drawCrosshair(QPainter &p, QPointF c, double r, QColor colour)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(c, r, r);
    // The ticks run from 0.45 r inside the ring to 3.2 units outside it. For r = 7 at (12, 12),
    // the top tick spans y = 1.8 to 8.85.
    const double in = r * 0.45, out = r + 3.2;
    p.drawLine(QPointF(c.x(), c.y() - out), QPointF(c.x(), c.y() - in));
    p.drawLine(QPointF(c.x(), c.y() + in), QPointF(c.x(), c.y() + out));
    p.drawLine(QPointF(c.x() - out, c.y()), QPointF(c.x() - in, c.y()));
    p.drawLine(QPointF(c.x() + in, c.y()), QPointF(c.x() + out, c.y()));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, 1.4, 1.4);
}

// Three front-row cells side by side (positions 4, 5, 6), the targeted one filled.
void drawFrontRow(QPainter &p, int target)
{
    // The cells are 6.3 wide, 7.7 apart, and start at x = 1, 8.7 and 16.4. A target outside 0..2
    // leaves every cell unfilled.
    for (int i = 0; i < 3; ++i) {
        const QRectF cell(1 + i * 7.7, 6, 6.3, 12);
        if (i == target) {
            p.setPen(QPen(kShotRed.darker(150), 0.9));
            p.setBrush(kShotRed);
            p.drawRoundedRect(cell, 1.2, 1.2);
            p.setPen(QPen(Qt::white, 1.3));
            p.drawLine(
                QPointF(cell.center().x(), cell.top() + 3), QPointF(cell.center().x(), cell.bottom() - 3));
            p.drawLine(QPointF(cell.left() + 1.5, cell.center().y()),
                QPointF(cell.right() - 1.5, cell.center().y()));
        } else {
            p.setPen(QPen(kInk, 1.1));
            p.setBrush(QColor(235, 235, 235));
            p.drawRoundedRect(cell, 1.2, 1.2);
        }
    }
}

void drawSwords(QPainter &p)
{
    const QColor blade(90, 96, 104);
    for (int mirror = 0; mirror < 2; ++mirror) {
        p.save();
        // The second pass mirrors around x = 12 (x becomes 24 − x). Save and restore keep the flip
        // from carrying over into anything drawn later.
        if (mirror) {
            p.translate(24, 0);
            p.scale(-1, 1);
        }
        p.setPen(QPen(blade, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 18.5), QPointF(21, 3));
        p.setPen(QPen(kShotRed, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 13.5), QPointF(10.5, 20.5));
        p.setPen(QPen(QColor(110, 70, 30), 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2.5, 21.5), QPointF(5, 19));
        p.restore();
    }
}

void drawShield(QPainter &p)
{
    // Four cubic curves, symmetric about x = 12, close into a shield with a point at the bottom.
    QPainterPath path;
    path.moveTo(12, 1.5);
    path.cubicTo(15, 3.5, 18, 4, 21, 4);
    path.cubicTo(21, 12, 18.5, 18, 12, 22.5);
    path.cubicTo(5.5, 18, 3, 12, 3, 4);
    path.cubicTo(6, 4, 9, 3.5, 12, 1.5);
    QLinearGradient g(3, 2, 21, 22);
    g.setColorAt(0, kShieldBlue.lighter(150));
    g.setColorAt(1, kShieldBlue.darker(130));
    p.setPen(QPen(kShieldBlue.darker(200), 1.1));
    p.setBrush(g);
    p.drawPath(path);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.6));
    p.drawLine(QPointF(12, 5), QPointF(12, 18.5));
    p.drawLine(QPointF(6.5, 9), QPointF(17.5, 9));
}

void drawWrench(QPainter &p)
{
    p.save();
    p.translate(12, 12);
    p.rotate(45);
    QPainterPath head;
    head.addEllipse(QPointF(0, -6.5), 5, 5);
    QPainterPath notch;
    notch.addRect(QRectF(-1.9, -12.5, 3.8, 6.5));
    QPainterPath handle;
    handle.addRoundedRect(QRectF(-1.9, -3, 3.8, 14.5), 1.9, 1.9);
    // The head circle, minus a slot cut into its top, is joined with the handle into one path. The
    // outline is then drawn once around the whole shape, with no seam where the handle meets the
    // head.
    const QPainterPath wrench = head.subtracted(notch).united(handle);
    p.setPen(QPen(kRepairGreen.darker(170), 1.0));
    p.setBrush(kRepairGreen);
    p.drawPath(wrench);
    p.restore();
}

void drawSwap(QPainter &p)
{
    drawArrow(p, QPointF(2, 7.5), QPointF(22, 7.5), 3.4, 6.5, kSwapBlue);
    drawArrow(p, QPointF(22, 16.5), QPointF(2, 16.5), 3.4, 6.5, kSwapBlue);
}

void drawRerollBadge(QPainter &p)
{
    drawBadge(p, kMoveViolet);
    p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // The arc starts at 60° and sweeps 270° around the badge centre (17.5, 17.5). Its start is
    // near (19.1, 14.7), where the white arrowhead triangle sits.
    p.drawArc(QRectF(14.3, 14.3, 6.4, 6.4), 60 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({ QPointF(19.6, 12.6), QPointF(21.9, 15.6), QPointF(18.3, 16.2) }));
}

} // namespace

void drawEnemySymbol(QPainter &p, const QRectF &box, char letter)
{
    GridScope scope(p, box);
    switch (letter) {
    case 'C':
        drawTankGlyph(p, TankPart::Gun, kHitRed);
        break;
    case 'H':
        drawTankGlyph(p, TankPart::Hull, kHitRed);
        break;
    case 'T':
        drawTankGlyph(p, TankPart::Tracks, kHitRed);
        break;
    case 'S':
        // Marked in orange rather than red. A helmet in the top-left corner sets this hull hit
        // apart from 'H'.
        drawTankGlyph(p, TankPart::Hull, QColor(226, 120, 0));
        // A helmet: the hit is stronger while the infantry stands in the front row.
        p.setPen(QPen(QColor(30, 40, 20), 0.8));
        p.setBrush(QColor(96, 112, 52));
        // The chord from 0° to 180° is the upper half of the circle, and the thin rectangle under
        // it forms the brim.
        p.drawChord(QRectF(0.5, 0.5, 8, 8), 0, 180 * 16);
        p.drawRect(QRectF(0, 4.2, 9, 1.3));
        break;
    case '1':
        drawSmallDie(p, 1);
        p.setPen(QPen(kHitRed, 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2.5, 21.5), QPointF(21.5, 2.5));
        break;
    case 'L':
        drawArrow(p, QPointF(22, 12), QPointF(2, 12), 6, 9, kMoveViolet);
        break;
    case 'R':
        drawArrow(p, QPointF(2, 12), QPointF(22, 12), 6, 9, kMoveViolet);
        break;
    case 'W':
        drawArrow(p, QPointF(12, 22.5), QPointF(12, 1.5), 6, 9, kRetreatGreen);
        break;
    // 'N' and any unlisted letter end here.
    default:
        drawMiss(p);
        break;
    }
}

void drawPlayerSymbol(QPainter &p, const QRectF &box, char letter)
{
    GridScope scope(p, box);
    switch (letter) {
    case 'A':
        drawCrosshair(p, QPointF(12, 12), 7, kShotRed);
        break;
    case 'B':
        // This crosshair sits lower and smaller than the one for 'A', leaving room for the upward
        // triangle above it.
        drawCrosshair(p, QPointF(12, 15), 5.6, kShotRed);
        p.setPen(Qt::NoPen);
        p.setBrush(kShotRed);
        p.drawPolygon(QPolygonF({ QPointF(12, 0.5), QPointF(17, 5.3), QPointF(7, 5.3) }));
        break;
    case 'L':
        drawFrontRow(p, 0);
        break;
    case 'C':
        drawFrontRow(p, 1);
        break;
    case 'R':
        drawFrontRow(p, 2);
        break;
    case 'U':
        drawSwords(p);
        break;
    case '4':
        drawSmallDie(p, 4);
        drawBadge(p, kRepairGreen);
        p.setPen(QPen(Qt::white, 1.8));
        p.drawLine(QPointF(17.5, 14.3), QPointF(17.5, 20.7));
        p.drawLine(QPointF(14.3, 17.5), QPointF(20.7, 17.5));
        break;
    case 'H':
        drawShield(p);
        break;
    case 'W':
        drawSwap(p);
        break;
    case 'F':
        drawWrench(p);
        break;
    case 'I':
        drawSmallDie(p, 2);
        drawBadge(p, kSwapBlue);
        p.setPen(QPen(Qt::white, 1.4));
        // A vertical and a horizontal stroke make a plus, and the second horizontal below it makes
        // a minus, so the badge shows ±.
        p.drawLine(QPointF(17.5, 13.8), QPointF(17.5, 18.2));
        p.drawLine(QPointF(15.3, 16), QPointF(19.7, 16));
        p.drawLine(QPointF(15.3, 19.8), QPointF(19.7, 19.8));
        break;
    case 'D':
        drawSmallDie(p, 6);
        drawRerollBadge(p);
        break;
    default:
        drawMiss(p);
        break;
    }
}

QString enemyValueText(QChar letter, QChar value)
{
    // Only the hit letters H, C and T carry a number, and only when the value is a digit: ('H',
    // '2') gives "2", while ('S', '2') or ('H', 'x') gives an empty string.
    if ((letter == u'H' || letter == u'C' || letter == u'T') && value.isDigit())
        return QString(value);
    return {};
}

QString playerValueText(QChar letter, QChar first, QChar second)
{
    static const QString withNumbers = QStringLiteral("ABLCRUF");
    // Letters outside "ABLCRUF", such as H, W or N, get no number.
    if (!withNumbers.contains(letter))
        return {};
    // Any non-digit prints as 0: ('A', '1', 'x') gives "1/0".
    auto digit = [](QChar c) { return c.isDigit() ? QString(c) : QStringLiteral("0"); };
    return digit(first) + u'/' + digit(second);
}

QColor enemyValueColour()
{
    return kHitRed.darker(115);
}

QColor playerValueColour(QChar letter)
{
    // Repair numbers take the wrench's green and every other letter takes the shot red, matching
    // the colours of their symbols.
    return letter == u'F' ? kRepairGreen.darker(120) : kShotRed;
}

} // namespace assetgen
