/*
 * Renders the images that are not cards: a battlefield backdrop, a parchment button face, a strip
 * of die faces, a two-column help legend, an explosion sprite and a title plate. Each render
 * function creates its own QImage, paints it with a local QPainter and returns it by value, and no
 * state passes from one function to another. The battlefield is built in layers: a noise-painted
 * ground first, then glows, ruins, craters, machines, fog, bursts, soldiers and smoke, each
 * painted over the layers before it, and finally filters over the whole image once the painter has
 * ended. The help legend calls the same symbol painters and value colours as the token symbols, so
 * the legend shows each symbol as it is drawn elsewhere.
 */
#include "tools/assetgen/scenes.h"

#include "tools/assetgen/cards.h"
#include "tools/assetgen/illustrations.h"
#include "tools/assetgen/paint_kit.h"
#include "tools/assetgen/token_symbols.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Sky and ground of the battlefield, painted pixel by pixel from noise so it has a brushed look.
QImage battlefieldGround(QSize size, double horizon)
{
    // Opaque format; the loop below writes every pixel, so the image needs no fill.
    QImage image(size, QImage::Format_RGB32);
    const QColor skyTop(10, 13, 19), skyLow(78, 44, 26), earthNear(14, 12, 9), earthFar(44, 34, 24);
    for (int y = 0; y < size.height(); ++y) {
        // Writing QRgb values straight into the scan line is valid because Format_RGB32 stores one
        // 32-bit value per pixel.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            QColor base;
            double n;
            if (y < horizon) {
                // t runs from 0 at the top row to 1 at the horizon, and the exponent 1.6 keeps the
                // sky dark for longer: with a horizon of 360, row 180 gives 0.5^1.6 ≈ 0.33.
                const double t = std::pow(y / horizon, 1.6);
                base = mix(skyTop, skyLow, t);
                n = fractalNoise(x * 0.7, y * 1.6, 140, 5, 11u); // clouds stretched sideways
                // Only noise above 0.45 becomes smoke: n = 0.6 gives (0.15 × 2.2) = 0.33, and the
                // smoke is full from n ≈ 0.905 upward.
                const double smoke = std::clamp((n - 0.45) * 2.2, 0.0, 1.0);
                base = mix(base, QColor(34, 30, 30), smoke * 0.6);
            } else {
                // t is 0 at the horizon and reaches about 0.997 on the last row of 700. The
                // exponent 0.6 makes the ground darken quickly below the horizon: t = 0.25 already
                // mixes 0.435 of the way toward earthNear.
                const double t = (y - horizon) / (size.height() - horizon);
                base = mix(earthFar, earthNear, std::pow(t, 0.6));
                n = fractalNoise(x, y * 2.0, 60, 5, 23u);
                // The 0.45 cap keeps the lighter earth patches from ever fully replacing the base
                // colour.
                base = mix(base, QColor(58, 46, 30), std::clamp((n - 0.5) * 1.2, 0.0, 0.45));
            }
            // A fine grain term, centred by subtracting 0.5, darkens and lightens pixels by a few
            // levels. Each channel gets a slightly different weight, and clamping holds the result
            // to 0..255.
            const double grain = fractalNoise(x, y, 3, 2, 5u) - 0.5;
            line[x] = qRgb(std::clamp(int(base.red() + grain * 10), 0, 255),
                std::clamp(int(base.green() + grain * 9), 0, 255),
                std::clamp(int(base.blue() + grain * 8), 0, 255));
        }
    }
    return image;
}

// The gradient runs from the full colour at the centre to the same colour with zero alpha at
// radius r, so the glow fades out with no visible edge. It leaves the painter with no pen and the
// gradient brush, so later drawing has to set its own.
void drawGlow(QPainter &p, QPointF c, double r, QColor colour)
{
    QRadialGradient g(c, r);
    g.setColorAt(0, colour);
    QColor edge = colour;
    edge.setAlpha(0);
    g.setColorAt(1, edge);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

// Builds one closed outline of broken buildings across the 900-pixel width. Each block rises to a
// random height and ends at 60–100% of that height, which gives the tops their slant. The outline
// starts and ends 2 pixels below the horizon, so the silhouette's base hides the seam.
void drawRuins(QPainter &p, double horizon, Rng &rng)
{
    QPainterPath skyline;
    skyline.moveTo(0, horizon + 2);
    double x = 0;
    // The last block can run past x = 900; the image edge clips it, and the outline then returns
    // to x = 900 before closing.
    while (x < 900) {
        const double w = rng.range(18, 60);
        const double h = rng.range(8, 46);
        skyline.lineTo(x, horizon - h);
        if (rng.uniform() < 0.4)
            skyline.lineTo(x + w * 0.4, horizon - h - rng.range(4, 16)); // broken top
        skyline.lineTo(x + w, horizon - h * rng.range(0.6, 1.0));
        x += w;
    }
    skyline.lineTo(900, horizon + 2);
    skyline.closeSubpath();
    p.fillPath(skyline, QColor(18, 15, 15));
}

// Draws a dark, flattened hole with a height of 0.3 r. The arc, in Qt's sixteenths of a degree,
// runs from 200° to 340° counter-clockwise from three o'clock, which lights only the lower rim.
void drawCrater(QPainter &p, QPointF c, double r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(8, 7, 5, 200));
    p.drawEllipse(c, r, r * 0.3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(70, 54, 36, 150), 2));
    p.drawArc(QRectF(c.x() - r, c.y() - r * 0.3, 2 * r, r * 0.6), 200 * 16, 140 * 16);
}

// The gradient is transparent at a and full at b, so the streak fades in toward its head at b.
void drawTracer(QPainter &p, QPointF a, QPointF b, QColor colour)
{
    QLinearGradient g(a, b);
    QColor tail = colour;
    tail.setAlpha(0);
    g.setColorAt(0, tail);
    g.setColorAt(1, colour);
    p.setPen(QPen(QBrush(g), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
}

} // namespace

QImage renderBattlefield()
{
    const QSize size(900, 700);
    const double horizon = 360;
    QImage image = battlefieldGround(size, horizon);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Every random placement in this picture draws from this one generator in call order, so
    // adding or moving a draw shifts all the placements that come after it.
    Rng rng(4242);

    // Fires along the horizon light the smoke from below.
    for (const QPointF &fire :
        { QPointF(120, horizon - 4), QPointF(430, horizon - 2), QPointF(780, horizon - 6) })
        drawGlow(p, fire, 150, QColor(200, 80, 20, 70));
    // The ruins are painted after the wide glows, so their dark outline stands against the lit
    // smoke. The small fires after them sit on top of the ruins.
    drawRuins(p, horizon, rng);
    for (const QPointF &fire : { QPointF(130, horizon - 10), QPointF(790, horizon - 14) }) {
        drawGlow(p, fire, 26, QColor(255, 140, 40, 150));
        drawFlash(p, fire, 6, 7);
    }

    // Nine craters, each placed at least 30 pixels below the horizon, with radii from 18 to 55.
    for (int i = 0; i < 9; ++i)
        drawCrater(p, QPointF(rng.range(20, 880), rng.range(horizon + 30, 690)), rng.range(18, 55));

    // The walking war machine strides over the field on the left.
    const QColor walkerBody(44, 48, 54), rim(230, 120, 50);
    drawWalker(p, QPointF(250, 520), 3.2, walkerBody, rim);
    // The muzzle glow and flash sit at about (510–530, 133). The tracer on the next lines runs
    // from (370, 220) up to (500, 135) and ends just short of them.
    drawGlow(p, QPointF(530, 133), 22, QColor(255, 190, 90, 140));
    drawFlash(p, QPointF(510, 133), 9, 8);
    drawTracer(p, QPointF(370, 220), QPointF(500, 135), QColor(255, 200, 120, 200));

    // The big tracked vehicle on the right, firing across the field.
    TankStyle heavy;
    // Only these fields are set; the rest of the style keeps whatever TankStyle default-constructs
    // to.
    heavy.body = QColor(52, 56, 50);
    heavy.rim = QColor(240, 140, 60);
    heavy.turretScale = 1.3;
    heavy.barrels = 2;
    heavy.barrelLength = 44;
    heavy.sponsons = 2;
    drawTank(p, QPointF(660, 560), 2.6, heavy, true);
    // A second flash and glow well to the left of the vehicle at x = 660, at the spot its shot
    // reaches.
    drawFlash(p, QPointF(428, 432), 12, 9);
    drawGlow(p, QPointF(428, 432), 40, QColor(255, 170, 70, 110));

    // Ground fog along the horizon, thick enough to swallow the machines' feet in the distance.
    QLinearGradient fog(0, horizon - 40, 0, horizon + 90);
    // The fog is transparent at both ends and reaches 110 alpha at its middle, 25 pixels below the
    // horizon.
    fog.setColorAt(0, QColor(60, 40, 30, 0));
    fog.setColorAt(0.5, QColor(60, 42, 32, 110));
    fog.setColorAt(1, QColor(60, 40, 30, 0));
    // The filled rectangle spans exactly the gradient's 130 rows, from horizon − 40 to horizon +
    // 90.
    p.fillRect(QRectF(0, horizon - 40, 900, 130), fog);

    // A shell bursting on the field, and embers drifting up from the fires.
    drawGlow(p, QPointF(150, 455), 70, QColor(255, 110, 30, 90));
    drawFlash(p, QPointF(150, 455), 16, 11);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        // Sixty ember dots, each with its own orange-to-yellow green channel (90–200) and alpha
        // (90–220). The colour draws come before the position draws.
        p.setBrush(QColor(255, int(rng.range(90, 200)), 40, int(rng.range(90, 220))));
        p.drawEllipse(QPointF(rng.range(0, 900), rng.range(60, 600)), 1.1, 1.1);
    }

    // Soldiers firing in the foreground.
    const QColor uniform(58, 56, 42);
    // One foreground figure: its position, its scale, whether it kneels, whether it is firing, and
    // whether it faces left.
    struct Trooper
    {
        double x, y, scale;
        bool kneeling, flash, left;
    };
    const Trooper troopers[] = { { 60, 610, 2.2, false, true, false }, { 120, 628, 2.4, true, true, false },
        { 420, 600, 2.0, true, true, true }, { 480, 630, 2.3, false, false, true },
        { 560, 612, 2.1, false, true, true }, { 760, 632, 2.5, true, true, true },
        { 840, 616, 2.2, false, true, true } };
    for (const Trooper &t : troopers) {
        drawSoldier(p, QPointF(t.x, t.y), t.scale, uniform, t.kneeling, t.flash, t.left);
        if (t.flash) {
            // Left-facing figures fire toward negative x. For the first trooper (60, 610, scale
            // 2.2, standing, facing right), the muzzle is at (60 + 39.6, 610 − 53.9) = (99.6,
            // 556.1).
            const double dir = t.left ? -1 : 1;
            const QPointF muzzle(t.x + dir * 18 * t.scale, t.y - (t.kneeling ? 19.5 : 24.5) * t.scale);
            // The tracer reaches 80–160 pixels forward and rises 10–60 pixels, since negative y is
            // up.
            drawTracer(p, muzzle, muzzle + QPointF(dir * rng.range(80, 160), -rng.range(10, 60)),
                QColor(255, 220, 140, 170));
        }
    }

    // Drifting smoke over everything, and a dark band where the status line is written.
    for (int i = 0; i < 14; ++i)
        drawGlow(
            p, QPointF(rng.range(0, 900), rng.range(80, 560)), rng.range(60, 150), QColor(20, 18, 18, 70));
    // The band is fully dark (alpha 90) between 35% and 65% of its height, rows 335 to 365, which
    // straddles the horizon at 360.
    QLinearGradient band(0, 300, 0, 400);
    band.setColorAt(0, QColor(0, 0, 0, 0));
    band.setColorAt(0.35, QColor(0, 0, 0, 90));
    band.setColorAt(0.65, QColor(0, 0, 0, 90));
    band.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, 300, 900, 100), band);
    // The painter must end before the filters below work on the image's pixels, so that nothing
    // still paints into the image while it is filtered.
    p.end();
    // Soften the drawn edges and lay a brush grain over them: painted, not vector-sharp.
    boxBlur(image, 1);
    // The grain goes on after the blur, so the blur does not soften it.
    brushGrain(image, 0.06, 91u);
    vignette(image, 0.55);
    return image;
}

QImage renderButtonFace()
{
    QImage image = noiseTexture(QSize(300, 100), QColor(234, 222, 190), 9, 30, 77u);
    vignette(image, 0.18);
    QPainter p(&image);
    p.setPen(QPen(QColor(150, 124, 84), 2));
    // A 2-pixel pen is centred on the rectangle's path, so the border at (1, 1) with size 298 × 98
    // lands on the outermost pixels of the 300 × 100 face.
    p.drawRect(QRectF(1, 1, 298, 98));
    return image;
}

QImage renderDieSheet()
{
    // 193 rows hold six 32-row bands (192 rows), which leaves the bottom row blank.
    QImage image(30, 193, QImage::Format_RGB32);
    image.fill(QColor(34, 34, 34));
    QPainter p(&image);
    for (int v = 1; v <= 6; ++v)
        drawDieFace(p, QRectF(0, (v - 1) * 32, 30, 32), v, 5, Qt::white, QColor(70, 70, 70));
    return image;
}

QImage renderHelpLegend()
{
    QImage image(915, 424, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont heading = pixelFont("Liberation Serif", 20, true);
    const QFont note = pixelFont("Liberation Sans", 12, false, true);
    const QFont body = pixelFont("Liberation Sans", 13);
    const QFont value = pixelFont("Liberation Sans", 14, true);

    // Lays out one legend row with three columns: the 24 × 24 symbol centred vertically (offset
    // 3.5 when h = 31), an optional number at x + 28, and the description at x + 64.
    auto row = [&](double x, double y, double h, bool enemy, char letter, const QString &number,
                   const QString &text) {
        const QRectF symbol(x, y + (h - 24) / 2, 24, 24);
        if (enemy)
            drawEnemySymbol(p, symbol, letter);
        else
            drawPlayerSymbol(p, symbol, letter);
        // Rows whose number is an empty string show no value column.
        if (!number.isEmpty()) {
            p.setFont(value);
            // The enemy number always uses one colour, while the player number colour depends on
            // the letter.
            p.setPen(enemy ? enemyValueColour() : playerValueColour(QChar::fromLatin1(letter)));
            p.drawText(QRectF(x + 28, y, 34, h), Qt::AlignVCenter | Qt::AlignLeft, number);
        }
        p.setFont(body);
        p.setPen(Qt::black);
        p.drawText(QRectF(x + 64, y, 380, h), Qt::AlignVCenter | Qt::AlignLeft, text);
    };

    // Left: the enemy.
    p.setFont(heading);
    p.setPen(Qt::black);
    p.drawText(QRectF(14, 6, 420, 28), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Действия врагов"));
    p.setFont(note);
    p.drawText(QRectF(14, 32, 420, 16), Qt::AlignVCenter | Qt::AlignLeft,
        QStringLiteral("Число у символа — урон, который получит ваша часть"));
    // One legend entry. An empty number means the symbol carries no value.
    struct Line
    {
        char letter;
        const char *number;
        const char *text;
    };
    // The 'N' entry matches no case in drawEnemySymbol, so it is drawn by that function's default
    // miss symbol.
    static const Line enemyLines[] = {
        { 'C', "1", "Попадание в орудие («Пушка» или «Корвет»)" },
        { 'H', "2", "Попадание в корпус" },
        { 'T', "1", "Попадание в борт («Спонсоны» или «Десант»)" },
        { 'S', "", "Корпус: урон 2, пока «Пехота» в первом ряду, иначе 1" },
        { '1', "", "Хаос: в ваш следующий ход на один кубик меньше" },
        { 'L', "", "Враг меняется местами с соседом слева" },
        { 'R', "", "Враг меняется местами с соседом справа" },
        { 'W', "", "Отход в задний ряд; вне финала враг чинится на 1" },
        { 'N', "", "Промах: ничего не происходит" },
    };
    // Nine rows of 31 pixels starting at y = 52 end at y = 331. The notes below then follow at 339
    // (rule), 347 (die line) and 373 (position line), and the last text ends at 397, inside the
    // 424 rows.
    double y = 52;
    for (const Line &l : enemyLines) {
        row(14, y, 31, true, l.letter, QString::fromUtf8(l.number), QString::fromUtf8(l.text));
        y += 31;
    }

    // How to read a card, under the enemy column.
    y += 8;
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.drawLine(QPointF(14, y), QPointF(430, y));
    y += 8;
    drawDieFace(p, QRectF(16, y + 3, 18, 18), 3, 3);
    p.setFont(body);
    p.setPen(Qt::black);
    p.drawText(QRectF(42, y, 400, 24), Qt::AlignVCenter | Qt::AlignLeft,
        QStringLiteral("Кубик на карте выбирает строку с той же гранью"));
    y += 26;
    // A sample position marker: a dark disc with a gold ring and a white digit.
    p.setBrush(QColor(40, 48, 58));
    p.setPen(QPen(QColor(214, 176, 96), 1.4));
    p.drawEllipse(QPointF(25, y + 12), 9, 9);
    p.setPen(Qt::white);
    p.setFont(pixelFont("Liberation Serif", 12, true));
    p.drawText(QRectF(16, y + 3, 18, 18), Qt::AlignCenter, QStringLiteral("4"));
    p.setFont(body);
    p.setPen(Qt::black);
    p.drawText(QRectF(42, y, 400, 24), Qt::AlignVCenter | Qt::AlignLeft,
        QStringLiteral("Позиция врага: 1–3 задний ряд, 4–6 первый ряд"));

    p.setPen(QPen(QColor(160, 160, 160), 1));
    // A vertical rule at x = 446 separates the enemy column from the player column that starts at
    // x = 458.
    p.drawLine(QPointF(446, 10), QPointF(446, 400));

    // Right: the player's vehicle.
    const double rx = 458;
    p.setFont(heading);
    p.setPen(Qt::black);
    p.drawText(
        QRectF(rx, 6, 420, 28), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Действия вашей машины"));
    p.setFont(note);
    p.drawText(QRectF(rx, 32, 420, 16), Qt::AlignVCenter | Qt::AlignLeft,
        QStringLiteral("Числа у выстрела: урон технике / артиллерии и пехоте"));
    // 'L', 'C', 'R', 'H', 'W' and 'N' appear in both tables. Which symbol they get depends only on
    // whether row() calls the enemy or the player painter.
    static const Line playerLines[] = {
        { 'A', "1/0", "Выстрел по выбранному врагу первого ряда" },
        { 'B', "1/1", "Выстрел по выбранному врагу заднего ряда" },
        { 'L', "1/2", "Выстрел по позиции 4 (слева в первом ряду)" },
        { 'C', "2/0", "Выстрел по позиции 5 (в центре первого ряда)" },
        { 'R', "1/2", "Выстрел по позиции 6 (справа в первом ряду)" },
        { 'U', "0/2", "Штурм: выстрел по врагу, часть теряет 1" },
        { 'F', "2/1", "Ремонт: этой части / другой части её класса" },
        { 'H', "", "Щит: часть не получает урона в ход врага" },
        { '4', "", "Адреналин: в следующий ход на кубик больше" },
        { 'W', "", "Обмен: поменять местами двух врагов" },
        { 'I', "", "Кубик 2 на корпусе: изменить другой кубик на 1" },
        { 'D', "", "Кубик 6 на «Спонсонах»: перебросить кубик" },
        { 'N', "", "Осечка: ничего не происходит" },
    };
    // Thirteen rows of 27 pixels starting at y = 50 end at y = 401, just inside the image height.
    y = 50;
    for (const Line &l : playerLines) {
        row(rx, y, 27, false, l.letter, QString::fromUtf8(l.number), QString::fromUtf8(l.text));
        y += 27;
    }
    return image;
}

QImage renderExplosion()
{
    // Premultiplied alpha on a transparent fill leaves every pixel that is not drawn fully
    // transparent.
    QImage image(75, 75, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Rng rng(31337);
    // The centre is at y = 57, so a burst with ry = 20 and k = 1 reaches up to exactly y = 37, the
    // top of the clip below.
    const QPointF c(37.5, 57);

    // Builds a star with 2 × spikes points. Even points sit at 85–100% of the radii and odd points
    // at jag to jag + 0.15. The first point faces straight up (−π/2), and points are π/spikes
    // apart: 13 spikes place 26 points about 13.85° apart.
    auto burst = [&](double rx, double ry, QColor colour, int spikes, double jag) {
        QPolygonF poly;
        for (int i = 0; i < spikes * 2; ++i) {
            const double a = M_PI * i / spikes - M_PI / 2;
            const double k = (i % 2 == 0) ? rng.range(0.85, 1.0) : rng.range(jag, jag + 0.15);
            poly << QPointF(c.x() + std::cos(a) * rx * k, c.y() + std::sin(a) * ry * k);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(poly);
    };
    // Clipped to the lower half: the burst rises from the ground.
    p.setClipRect(QRectF(0, 37, 75, 38));
    // Layers go from largest to smallest, so each hotter colour sits inside the one before it. The
    // rising jag values make the inner layers less spiky.
    burst(36, 20, QColor(150, 22, 6), 13, 0.55);
    burst(29, 16, QColor(222, 58, 12), 11, 0.58);
    burst(21, 12, QColor(250, 128, 24), 9, 0.6);
    burst(12, 7.5, QColor(255, 204, 70), 7, 0.62);
    burst(5.5, 3.6, QColor(255, 246, 200), 6, 0.7);
    p.setBrush(QColor(200, 60, 14));
    for (int i = 0; i < 10; ++i) {
        // Angles between 1.05π and 1.95π have negative sine, which puts every fragment above the
        // centre. With d = 30 straight up (1.5π), a fragment lands at (37.5, 40.5). The clip is
        // still active, so nothing shows above y = 37.
        const double a = rng.range(M_PI * 1.05, M_PI * 1.95);
        const double d = rng.range(24, 34);
        p.drawEllipse(QPointF(c.x() + std::cos(a) * d, c.y() + std::sin(a) * d * 0.55), 1.6, 1.6);
    }
    return image;
}

QImage renderTitlePlate()
{
    QImage image(210, 85, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Draws one line of gold lettering centred across the 210-pixel plate, with its baseline at
    // the given y, and returns the text's outline bounds.
    auto lettering = [&](const QString &text, const QFont &font, double baseline, double spacing) -> QRectF {
        QFont f = font;
        f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        QPainterPath path;
        // One spacing is taken off the measured advance, the gap after the last letter, so that
        // only the visible letters are centred.
        const double w = QFontMetricsF(f).horizontalAdvance(text) - spacing;
        path.addText(QPointF((210 - w) / 2, baseline), f, text);
        const QRectF b = path.boundingRect();
        // The gradient spans the glyph bounds from top to bottom. The dark step between 0.45 and
        // 0.55 gives the letters a sharp band across their middle.
        QLinearGradient gold(0, b.top(), 0, b.bottom());
        gold.setColorAt(0, QColor(255, 246, 196));
        gold.setColorAt(0.45, QColor(232, 180, 72));
        gold.setColorAt(0.55, QColor(170, 108, 30));
        gold.setColorAt(1, QColor(238, 196, 96));
        p.setPen(QPen(QColor(36, 20, 8), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The thick dark stroke is drawn twice: once offset by (1.5, 2) as a shadow, then in
        // place. The gold fill and thin pen on top then cover the inner half of the 4-pixel
        // stroke, which leaves about a 2-pixel dark rim outside the letters.
        p.drawPath(path.translated(1.5, 2));
        p.drawPath(path);
        p.setPen(QPen(QColor(110, 60, 16), 1.0));
        p.setBrush(gold);
        p.drawPath(path);
        return b;
    };
    lettering(QStringLiteral("VARNOK"), pixelFont("DejaVu Serif", 38, true), 42, 3);
    const QRectF second = lettering(QStringLiteral("TRUNDECK"), pixelFont("DejaVu Serif", 20, true), 72, 3);

    // A diamond either side of the second line.
    const double midY = second.center().y();
    // One diamond on each side, 11 pixels beyond the second line's bounds and centred on its
    // middle, 8 pixels wide and 10 pixels tall.
    for (double x : { second.left() - 11, second.right() + 11 }) {
        QPolygonF diamond(
            { QPointF(x, midY - 5), QPointF(x + 4, midY), QPointF(x, midY + 5), QPointF(x - 4, midY) });
        p.setPen(QPen(QColor(36, 20, 8), 1.5));
        p.setBrush(QColor(232, 180, 72));
        p.drawPolygon(diamond);
    }
    return image;
}

} // namespace assetgen
