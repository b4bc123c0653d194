/*
 * Implements the generator's deterministic drawing helpers: an xorshift64* random source, hashed
 * value noise layered into fractal noise, in-place image filters, font helpers and a die-face
 * painter. noiseTexture and brushGrain sample fractalNoise at every pixel. fractalNoise sums
 * valueNoise octaves, and valueNoise blends hashed lattice corners, so a given seed always yields
 * the same pixels. The filters read and write scanlines as 32-bit QRgb values. The only state that
 * lasts between calls is each Rng's own.
 */
#include "tools/assetgen/paint_kit.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen {

// The three shift-xor steps advance the state. The returned value is the state times a constant,
// while the stored state itself stays unmultiplied.
uint64_t Rng::next()
{
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return m_state * 0x2545F4914F6CDD1Dull;
}

double Rng::uniform()
{
    // Keeps the top 53 bits and divides by 2^53, so each result is a multiple of 2^-53 in [0, 1)
    // and 1.0 is never returned.
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

namespace {

// Hashes a lattice point and the seed to a value in [0, 1]. The low 24 bits are divided by their
// maximum, so both 0 and 1 can occur, and equal arguments always give equal values.
double latticeValue(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

double smooth(double t)
{
    // Smoothstep, 3t² − 2t³: it is 0 and 1 at the ends with zero slope there, so the interpolated
    // noise has no creases along lattice lines; smooth(0.5) = 0.5.
    return t * t * (3.0 - 2.0 * t);
}

double valueNoise(double x, double y, uint32_t seed)
{
    // floor rather than truncation keeps negative coordinates in the right cell: x = −0.25 gives
    // cell −1 and fraction 0.75.
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = int32_t(fx), iy = int32_t(fy);
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const double a = latticeValue(ix, iy, seed), b = latticeValue(ix + 1, iy, seed);
    const double c = latticeValue(ix, iy + 1, seed), d = latticeValue(ix + 1, iy + 1, seed);
    // Bilinear blend of the four corner values with smoothed weights, so the result never leaves
    // the range of those corners.
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

} // namespace

double fractalNoise(double x, double y, double scale, int octaves, uint32_t seed)
{
    // Octave 0 has blobs of about scale pixels. Each later octave halves both the blob size and
    // the weight, and adds 101 to the seed per octave so the layers differ. Dividing by the summed
    // weights keeps the result in [0, 1]; for three octaves the weights are 1, 0.5 and 0.25, and
    // norm is 1.75.
    double sum = 0, norm = 0, amp = 1, freq = 1.0 / scale;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(x * freq, y * freq, seed + uint32_t(o) * 101u);
        norm += amp;
        amp *= 0.5;
        freq *= 2.0;
    }
    return sum / norm;
}

QImage noiseTexture(QSize size, QColor base, int amplitude, double scale, uint32_t seed)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double n = fractalNoise(x, y, scale, 5, seed) - 0.5;
            const double grain = latticeValue(x, y, seed + 7u) - 0.5;
            // n spans ±0.5, so the noise term moves lightness by up to ±amplitude, and the
            // per-pixel grain adds up to ±0.175 × amplitude more. Example: amplitude 20, n = 0.25
            // and grain 0.1 give 10 + 0.7, which rounds to 11. Blue moves 80% as far, with integer
            // division.
            const int delta = int(std::lround(n * 2 * amplitude + grain * amplitude * 0.35));
            line[x] = qRgb(std::clamp(base.red() + delta, 0, 255), std::clamp(base.green() + delta, 0, 255),
                std::clamp(base.blue() + delta * 8 / 10, 0, 255));
        }
    }
    return image;
}

void vignette(QImage &image, double strength)
{
    // r is the distance from the centre divided by the half-diagonal, 0 at the centre and 1 at the
    // corners. The factor falls from 1 to 1 − strength at the corners, and the 2.2 power keeps
    // most of the falloff near the edges. Alpha is kept.
    const double cx = image.width() / 2.0, cy = image.height() / 2.0;
    const double maxR = std::hypot(cx, cy);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double r = std::hypot(x - cx, y - cy) / maxR;
            const double f = 1.0 - strength * std::pow(r, 2.2);
            const QRgb c = line[x];
            line[x] = qRgba(int(qRed(c) * f), int(qGreen(c) * f), int(qBlue(c) * f), qAlpha(c));
        }
    }
}

void boxBlur(QImage &image, int radius)
{
    // The conversion drops alpha and gives the 32-bit pixels that the passes read directly.
    image = image.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    std::vector<QRgb> tmp(size_t(w) * size_t(h));
    // Even passes average along rows and odd ones along columns, so the four passes apply the 2D
    // box twice. Samples past the border repeat the edge pixel, so every average has 2r + 1 terms.
    // Results go to tmp first; writing in place would feed already-blurred pixels into their
    // neighbours.
    for (int pass = 0; pass < 4; ++pass) {
        const bool horizontal = pass % 2 == 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sr = 0, sg = 0, sb = 0, n = 0;
                for (int d = -radius; d <= radius; ++d) {
                    const int xx = horizontal ? std::clamp(x + d, 0, w - 1) : x;
                    const int yy = horizontal ? y : std::clamp(y + d, 0, h - 1);
                    const QRgb c = reinterpret_cast<const QRgb *>(image.constScanLine(yy))[xx];
                    sr += qRed(c);
                    sg += qGreen(c);
                    sb += qBlue(c);
                    ++n;
                }
                tmp[size_t(y) * size_t(w) + size_t(x)] = qRgb(sr / n, sg / n, sb / n);
            }
        for (int y = 0; y < h; ++y)
            std::copy_n(tmp.begin() + long(y) * w, w, reinterpret_cast<QRgb *>(image.scanLine(y)));
    }
}

void brushGrain(QImage &image, double strength, uint32_t seed)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Strokes run diagonally: sample the noise in a rotated, stretched frame.
            const double u = (x + y) * 0.7071, v = (x - y) * 0.7071;
            const double n = fractalNoise(u * 0.25, v * 2.0, 24, 3, seed) - 0.5;
            const double f = 1.0 + n * 2 * strength;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(int(qRed(c) * f), 0, 255), std::clamp(int(qGreen(c) * f), 0, 255),
                std::clamp(int(qBlue(c) * f), 0, 255));
        }
    }
}

QFont pixelFont(const char *family, int pixelSize, bool bold, bool italic)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void drawHaloText(QPainter &p, const QRectF &rect, const QString &text, const QFont &font, QColor fill,
    QColor halo, int flags, double haloWidth)
{
    // Draw the text as a path so that the halo is an even stroke round every glyph.
    const QFontMetricsF fm(font);
    // The bounding rectangle of the text laid out in rect with flags gives its top-left corner;
    // adding the ascent moves down to the baseline that addText expects.
    const QRectF bounds = fm.boundingRect(rect, flags, text);
    QPointF origin(bounds.left(), bounds.top() + fm.ascent());
    QPainterPath path;
    path.addText(origin, font, text);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (haloWidth > 0) {
        // The stroke is centred on the glyph outline, so a pen twice haloWidth wide reaches
        // haloWidth outside it. The fill drawn afterwards covers the inner half, which is why the
        // halo comes first.
        p.setPen(QPen(halo, haloWidth * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

QFont fittedFont(const char *family, const QString &text, double width, int maxPixels, bool bold)
{
    // Tries each size from maxPixels down to 9. If none fits, it returns 8 pixels even when the
    // text is still too wide.
    for (int px = maxPixels; px > 8; --px) {
        QFont font = pixelFont(family, px, bold);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width)
            return font;
    }
    return pixelFont(family, 8, bold);
}

void drawDieFace(QPainter &p, const QRectF &rect, int value, double cornerRadius, QColor body, QColor edge)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is 1/22 of the width but at least 1, and the face is inset by half of it so the
    // stroke stays inside rect: a 44-pixel rect gets a 2-pixel edge and a 1-pixel inset.
    const double penWidth = std::max(1.0, rect.width() / 22.0);
    const QRectF face = rect.adjusted(penWidth / 2, penWidth / 2, -penWidth / 2, -penWidth / 2);
    QLinearGradient shade(face.topLeft(), face.bottomRight());
    shade.setColorAt(0, body);
    shade.setColorAt(1, mix(body, QColor(200, 200, 200), 0.5));
    p.setPen(QPen(edge, penWidth));
    p.setBrush(shade);
    p.drawRoundedRect(face, cornerRadius, cornerRadius);

    // Pip places on a 3 x 3 grid: (column, row) with 0..2 each.
    static const int pips[6][6][2] = {
        { { 1, 1 } },
        { { 0, 0 }, { 2, 2 } },
        { { 0, 0 }, { 1, 1 }, { 2, 2 } },
        { { 0, 0 }, { 2, 0 }, { 0, 2 }, { 2, 2 } },
        { { 0, 0 }, { 2, 0 }, { 1, 1 }, { 0, 2 }, { 2, 2 } },
        { { 0, 0 }, { 2, 0 }, { 0, 1 }, { 2, 1 }, { 0, 2 }, { 2, 2 } },
    };
    // Out-of-range values are clamped, so 0 draws one pip and 9 draws six.
    const int v = std::clamp(value, 1, 6);
    // Grid columns and rows 0, 1 and 2 map to offsets of −1, 0 and +1 cells from the centre. On a
    // 36-pixel face a cell is 10 pixels and each pip has radius 3.6.
    const double cell = std::min(face.width(), face.height()) / 3.6;
    const double pipR = cell * 0.36;
    const QPointF c = face.center();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(15, 15, 15));
    for (int i = 0; i < v; ++i) {
        const double px = c.x() + (pips[v - 1][i][0] - 1) * cell;
        const double py = c.y() + (pips[v - 1][i][1] - 1) * cell;
        p.drawEllipse(QPointF(px, py), pipR, pipR);
    }
    p.restore();
}

} // namespace assetgen
