/*
 * Paints the enemy and part card pictures that the game later overlays with numbers. Each render
 * function looks up its 1-based card in the catalogue and lays down the textured parchment base
 * with paintCardBase. It then opens its own painter for the name, the illustration with its frame,
 * and six face rows. drawTokenRows walks those rows and hands each die value's slice of the faces
 * string to a callback that draws the symbol and text. The wells, medallion and socket are painted
 * at fixed pixel rectangles that must keep enclosing the number and die offsets listed in cards.h.
 */
#include "tools/assetgen/cards.h"

#include "tools/assetgen/illustrations.h"
#include "tools/assetgen/paint_kit.h"
#include "tools/assetgen/token_symbols.h"

#include <QPainterPath>
#include <QPolygonF>

namespace assetgen {

namespace {

// Card ground colour; drawTypeEmblem also strokes the obstacle's mark in it, so the mark reads as
// cut out of the triangle.
const QColor kParchment(231, 221, 196);
const QColor kInk(30, 26, 22);

// Each of the four EnemyType values has its own frame colour; the grey after the switch is reached
// only for a value outside those four enumerators.
QColor frameColour(EnemyType type)
{
    switch (type) {
    case EnemyType::Armour:
        return QColor(52, 64, 78);
    case EnemyType::Artillery:
        return QColor(92, 62, 36);
    case EnemyType::Infantry:
        return QColor(62, 78, 36);
    case EnemyType::Obstacle:
        return QColor(104, 36, 36);
    }
    return QColor(60, 60, 60);
}

// Parchment ground with a dark frame and a header band; returns the painter ready on `image`.
void paintCardBase(QImage &image, QColor frame, int headerHeight, uint32_t seed)
{
    // The incoming pixels are discarded: image is replaced by a noise texture of the same size, so
    // only its size matters to the caller.
    image = noiseTexture(image.size(), kParchment, 10, 18, seed);
    // This painter is local and ends when the function returns, which is why both render functions
    // open a fresh QPainter on the image afterwards.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, image.width(), image.height());

    // The header runs from a lighter to a darker frame colour; the gold rule at headerHeight - 0.5
    // centres a 1.2 px line on the header's last pixel row.
    QLinearGradient header(0, 0, 0, headerHeight);
    header.setColorAt(0, frame.lighter(125));
    header.setColorAt(1, frame.darker(150));
    p.fillRect(QRectF(0, 0, all.width(), headerHeight), header);
    p.setPen(QPen(QColor(214, 176, 96), 1.2));
    p.drawLine(QPointF(3, headerHeight - 0.5), QPointF(all.width() - 3, headerHeight - 0.5));

    // A 3 px pen centred 1.5 px inside the edge covers exactly pixels 0 to 3 on every side, and
    // the faint gold line at 3.5 falls on the next row in, so the two touch without a gap.
    p.setPen(QPen(frame.darker(160), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(all.adjusted(1.5, 1.5, -1.5, -1.5));
    p.setPen(QPen(QColor(214, 176, 96, 150), 1));
    p.drawRect(all.adjusted(3.5, 3.5, -3.5, -3.5));
}

void framePanel(QPainter &p, const QRectF &panel)
{
    p.save();
    // Antialiasing is off and the rectangle is shifted half a pixel up and left so the 1 px
    // outline lands crisply on whole pixels around the panel; save/restore hands the caller's
    // hints, pen and brush back unchanged.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 18, 16), 1));
    p.drawRect(panel.adjusted(-0.5, -0.5, -0.5, -0.5));
    // A translucent white line one pixel under the bottom edge gives the frame a bevelled lower
    // lip.
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawLine(panel.bottomLeft() + QPointF(0, 1), panel.bottomRight() + QPointF(0, 1));
    p.restore();
}

// A sunken square where the game writes a number.
void drawNumberWell(QPainter &p, const QRectF &well, QColor fill)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The shadow is the same rounded rectangle moved 1.5 px down and right, drawn first so the
    // well hides all of it except a thin lower-right rim.
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(well.translated(1.5, 1.5), 4, 4);
    QLinearGradient g(well.topLeft(), well.bottomLeft());
    // Darker at the top and plain fill at the bottom, which makes the square read as pressed in.
    g.setColorAt(0, fill.darker(108));
    g.setColorAt(1, fill);
    p.setPen(QPen(QColor(40, 36, 32), 1.4));
    p.setBrush(g);
    p.drawRoundedRect(well, 4, 4);
    p.restore();
}

void drawTypeEmblem(QPainter &p, const QRectF &box, EnemyType type, QColor colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = box.center();
    // Emblems are laid out on a 24-unit grid around the box centre, and s converts units to
    // pixels: the 28 px box on enemy cards gives s ≈ 1.17, and no shape reaches past ±11 units, so
    // each stays inside the box.
    const double s = box.width() / 24.0;
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    switch (type) {
    case EnemyType::Armour:
        p.drawRoundedRect(QRectF(c.x() - 11 * s, c.y() + 1 * s, 22 * s, 6 * s), 3 * s, 3 * s);
        p.drawRect(QRectF(c.x() - 9 * s, c.y() - 3 * s, 18 * s, 4 * s));
        p.drawRoundedRect(QRectF(c.x() - 5 * s, c.y() - 8 * s, 9 * s, 5 * s), 1.5 * s, 1.5 * s);
        p.drawRect(QRectF(c.x() + 4 * s, c.y() - 6.5 * s, 8 * s, 1.8 * s));
        break;
    case EnemyType::Artillery: {
        QPainterPath shell;
        shell.moveTo(c.x() - 4 * s, c.y() + 10 * s);
        shell.lineTo(c.x() - 4 * s, c.y() - 3 * s);
        shell.cubicTo(c.x() - 4 * s, c.y() - 8 * s, c.x(), c.y() - 11 * s, c.x(), c.y() - 11 * s);
        shell.cubicTo(c.x(), c.y() - 11 * s, c.x() + 4 * s, c.y() - 8 * s, c.x() + 4 * s, c.y() - 3 * s);
        shell.lineTo(c.x() + 4 * s, c.y() + 10 * s);
        shell.closeSubpath();
        p.drawPath(shell);
        break;
    }
    case EnemyType::Infantry:
        // Chord angles are in sixteenths of a degree, so 0 to 180*16 keeps the upper half of the
        // ellipse as the helmet dome above the brim.
        p.drawChord(QRectF(c.x() - 9 * s, c.y() - 8 * s, 18 * s, 16 * s), 0, 180 * 16);
        p.drawRoundedRect(QRectF(c.x() - 11 * s, c.y() - 1 * s, 22 * s, 3 * s), 1.5 * s, 1.5 * s);
        break;
    case EnemyType::Obstacle:
        p.drawPolygon(QPolygonF({ QPointF(c.x(), c.y() - 10 * s), QPointF(c.x() + 11 * s, c.y() + 9 * s),
            QPointF(c.x() - 11 * s, c.y() + 9 * s) }));
        // Round-capped strokes scaled by s; the line and the dot below it form the mark inside the
        // triangle.
        p.setPen(QPen(kParchment, 2.2 * s, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x(), c.y() - 3 * s), QPointF(c.x(), c.y() + 3 * s));
        p.drawPoint(QPointF(c.x(), c.y() + 6.5 * s));
        break;
    }
    p.restore();
}

// One row per die value: a little die face, the token's symbol, its numbers.
template <typename DrawSymbol>
void drawTokenRows(QPainter &p, const QRectF &area, int tokenWidth, const char *faces, DrawSymbol &&row)
{
    // The area is split into six equal bands, one per die value 1 to 6 from top to bottom.
    const double h = area.height() / 6.0;
    // Every even die value gets a faint band fill, so the rows alternate.
    for (int v = 1; v <= 6; ++v) {
        const QRectF band(area.left(), area.top() + (v - 1) * h, area.width(), h);
        if (v % 2 == 0)
            p.fillRect(band, QColor(120, 96, 60, 34));
        // Tokens are tokenWidth characters followed by one separator. With width 2 and v = 3 the
        // offset is 2 * 3 = 6, the third token of "H2_H1_1-_...". faces must therefore hold six
        // tokens.
        const char *token = faces + (v - 1) * (tokenWidth + 1);
        // The pointer is not terminated after the token; the callbacks read only token[0] up to
        // token[tokenWidth - 1].
        row(band, v, token);
    }
    // The border goes on after all rows so the band fills cannot cover it, and it is widened by
    // half a pixel so the line sits just outside the area.
    p.save();
    p.setPen(QPen(QColor(120, 96, 60, 140), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area.adjusted(-0.5, -0.5, 0.5, 0.5));
    p.restore();
}

} // namespace

// The token's first letter alone picks the word; letters not listed, such as the 'N' of "NNN"
// tokens, get the default word.
QString playerTokenWord(char letter)
{
    switch (letter) {
    case 'A':
        return QStringLiteral("выстрел");
    case 'B':
        return QStringLiteral("по тылу");
    case 'L':
        return QStringLiteral("позиция 4");
    case 'C':
        return QStringLiteral("позиция 5");
    case 'R':
        return QStringLiteral("позиция 6");
    case 'U':
        return QStringLiteral("штурм");
    case '4':
        return QStringLiteral("адреналин");
    case 'H':
        return QStringLiteral("щит");
    case 'W':
        return QStringLiteral("обмен");
    case 'F':
        return QStringLiteral("ремонт");
    case 'I':
        return QStringLiteral("кубик ±1");
    case 'D':
        return QStringLiteral("переброс");
    default:
        return QStringLiteral("осечка");
    }
}

QImage renderEnemyCard(int number)
{
    // at() throws std::out_of_range for any number outside 1 to 12; 0 becomes a huge size_t after
    // the subtraction and throws as well.
    const EnemyCardInfo &card = kEnemyCards.at(size_t(number - 1));
    const QColor frame = frameColour(card.type);
    QImage image(kEnemyCardSize, QImage::Format_RGB32);
    // Enemy base textures use seeds 1000 + n and part cards 2000 + n, so no enemy and part card
    // share a texture seed; the header band is 30 px tall.
    paintCardBase(image, frame, 30, 1000u + uint32_t(number));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Position medallion: the game writes the column position here in near-white.
    QRadialGradient medal(QPointF(23, 17), 13);
    medal.setColorAt(0, frame.darker(250));
    medal.setColorAt(1, frame.darker(170));
    p.setPen(QPen(QColor(214, 176, 96), 1.4));
    p.setBrush(medal);
    // The circle spans x 10.5 to 35.5 and y 5 to 30, enclosing the 16 x 21 area at +15,+7 where
    // the game writes the position number.
    p.drawEllipse(QPointF(23, 17.5), 12.5, 12.5);

    const QString name = QString::fromUtf8(card.name);
    const QRectF nameBox(38, 2, 118, 27);
    drawHaloText(p, nameBox, name, fittedFont("Liberation Serif", name, nameBox.width(), 19, true),
        QColor(250, 240, 214), QColor(0, 0, 0, 150), Qt::AlignCenter, 1.2);

    const QRectF panel(8, 35, 80, 76);
    // The illustration seed 77 * n is separate from the base seed, so the two random streams
    // differ for the same card.
    drawEnemyIllustration(p, panel, card.look, 77u * uint32_t(number));
    // The frame is drawn after the picture so its outline sits over the illustration's edge.
    framePanel(p, panel);

    // Weight plaque under the picture.
    const QRectF plaque(8, 115, 80, 20);
    p.setPen(QPen(frame.darker(150), 1));
    p.setBrush(mix(kParchment, frame, 0.18));
    p.drawRoundedRect(plaque, 3, 3);
    p.setPen(kInk);
    p.setFont(pixelFont("Liberation Sans", 12));
    // The label is left-aligned in x 14 to 54 and the value right-aligned in x 36 to 83; the boxes
    // overlap, but the opposite alignments keep the two texts apart.
    p.drawText(QRectF(14, 115, 40, 20), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("вес"));
    p.setFont(pixelFont("Liberation Sans", 14, true));
    p.drawText(QRectF(36, 115, 47, 20), Qt::AlignVCenter | Qt::AlignRight, QString::fromLatin1(card.weight));

    // Face rows, one per die value.
    const QRectF rows(92, 34, 58, 102);
    const QFont valueFont = pixelFont("Liberation Sans", 14, true);
    // Width 2 matches the enemy faces format of six two-character tokens.
    drawTokenRows(p, rows, 2, card.faces, [&](const QRectF &band, int v, const char *token) {
        const double cy = band.center().y();
        drawDieFace(p, QRectF(band.left() + 2, cy - 6.5, 13, 13), v, 2.5);
        drawEnemySymbol(p, QRectF(band.left() + 18, cy - 9, 19, 19), token[0]);
        const QString value = enemyValueText(QChar::fromLatin1(token[0]), QChar::fromLatin1(token[1]));
        // A token with no value text still shows its die face and symbol; only the number is left
        // out.
        if (!value.isEmpty()) {
            p.setPen(enemyValueColour());
            p.setFont(valueFont);
            p.drawText(QRectF(band.left() + 39, band.top(), 16, band.height()), Qt::AlignCenter, value);
        }
    });

    // The emblem spans y 52 to 80, below the area around +160,+7 (30 x 32, so y 7 to 39) where the
    // game sets a die while the card stands in the front row.
    drawTypeEmblem(p, QRectF(159, 52, 28, 28), card.type, frame);
    // The well covers x 151 to 186 and y 97.5 to 128.5, enclosing the 29 x 25 hit-point text at
    // +153,+100 with about 2 to 4 px to spare on each side.
    drawNumberWell(p, QRectF(151, 97.5, 35, 31), QColor(168, 168, 164));
    return image;
}

QImage renderPartCard(int number)
{
    const PartCardInfo &card = kPartCards.at(size_t(number - 1));
    const QColor frame(58, 70, 38);
    QImage image(kPartCardSize, QImage::Format_RGB32);
    // Every part card shares one frame colour and a 33 px header; only the base seed 2000 + n
    // differs.
    paintCardBase(image, frame, 33, 2000u + uint32_t(number));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QString name = QString::fromUtf8(card.name);
    const QRectF nameBox(8, 2, 157, 30);
    drawHaloText(p, nameBox, name, fittedFont("Liberation Serif", name, nameBox.width(), 24, true),
        QColor(250, 240, 214), QColor(0, 0, 0, 150), Qt::AlignCenter, 1.2);

    const QRectF panel(7, 37, 159, 70);
    drawPartIllustration(p, panel, card.look, 91u * uint32_t(number));
    framePanel(p, panel);

    // Socket for the placed die.
    p.setPen(QPen(QColor(240, 230, 200, 200), 1.2, Qt::DashLine));
    p.setBrush(QColor(0, 0, 0, 80));
    // The socket spans x 8 to 42 and y 38.5 to 74.5, enclosing the 30 x 32 placed die at +10,+40.
    // It is painted after framePanel, so it lies over the illustration's top-left corner.
    p.drawRoundedRect(QRectF(8, 38.5, 34, 36), 4, 4);

    // The white well spans x 121 to 162 and y 57.5 to 89.5, enclosing the 33 x 25 hit-point text
    // at about +125,+61.
    drawNumberWell(p, QRectF(121, 57.5, 41, 32), Qt::white);

    const QRectF rows(7, 111, 159, 133);
    const QFont valueFont = pixelFont("Liberation Sans", 15, true);
    const QFont wordFont = pixelFont("Liberation Sans", 12, false);
    // Width 3 matches the part faces format of six three-character tokens; all three characters
    // feed playerValueText.
    drawTokenRows(p, rows, 3, card.faces, [&](const QRectF &band, int v, const char *token) {
        const double cy = band.center().y();
        const char letter = token[0];
        drawDieFace(p, QRectF(band.left() + 3, cy - 8.5, 17, 17), v, 3);
        drawPlayerSymbol(p, QRectF(band.left() + 24, cy - 10, 20, 20), letter);
        const QString value = playerValueText(
            QChar::fromLatin1(letter), QChar::fromLatin1(token[1]), QChar::fromLatin1(token[2]));
        // The word column starts at x + 49 and moves 36 px right only when a value was printed, so
        // rows without a number show their word right after the symbol.
        double x = band.left() + 49;
        if (!value.isEmpty()) {
            p.setPen(playerValueColour(QChar::fromLatin1(letter)));
            p.setFont(valueFont);
            p.drawText(QRectF(x, band.top(), 34, band.height()), Qt::AlignVCenter | Qt::AlignLeft, value);
            x += 36;
        }
        p.setPen(kInk);
        p.setFont(wordFont);
        // The word box runs from x to 2 px short of the band's right edge.
        p.drawText(QRectF(x, band.top(), band.right() - x - 2, band.height()),
            Qt::AlignVCenter | Qt::AlignLeft, playerTokenWord(letter));
    });
    return image;
}

} // namespace assetgen
