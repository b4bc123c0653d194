#pragma once

// Small drawing helpers shared by every picture of the generator: a seeded random source that does
// not depend on the standard library's distributions (so the output is the same on every machine),
// value noise for painted textures, the fonts, and a few recurring shapes.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <cstdint>

namespace assetgen {

/// Deterministic pseudo-random source (xorshift64*). Same seed, same numbers, everywhere.
class Rng
{
public:
    explicit Rng(uint64_t seed)
        : m_state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull)
    {
    }
    uint64_t next();
    double uniform(); // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return int(uniform() * n); }

private:
    uint64_t m_state;
};

/// Smooth fractal value noise in [0, 1] at (x, y) in pixels; `scale` is the size of the largest blob.
double fractalNoise(double x, double y, double scale, int octaves, uint32_t seed);

/// A texture of `size` whose colour wanders around `base` by up to `amplitude` (0..255) of lightness.
QImage noiseTexture(QSize size, QColor base, int amplitude, double scale, uint32_t seed);

/// Darkens the picture towards its edges (a painted, vignetted look).
void vignette(QImage &image, double strength);

/// Blurs in place with a (2r+1)-wide box, twice (close to a Gaussian).
void boxBlur(QImage &image, int radius);

/// Modulates lightness by stretched noise, like the strokes of a brush; `strength` 0..1.
void brushGrain(QImage &image, double strength, uint32_t seed);

/// A font by family, pixel size and weight; hinting off so that glyphs are the same at every run.
QFont pixelFont(const char *family, int pixelSize, bool bold = false, bool italic = false);

/// Text centred in `rect`, with a soft dark (or light) halo so it reads on any ground.
void drawHaloText(QPainter &p, const QRectF &rect, const QString &text, const QFont &font, QColor fill,
    QColor halo, int flags = Qt::AlignCenter, double haloWidth = 2.0);

/// The largest font of `family` not above `maxPixels` whose rendering of `text` fits `width`.
QFont fittedFont(const char *family, const QString &text, double width, int maxPixels, bool bold);

/// A white die face with black pips for `value` (1..6), filling `rect`.
void drawDieFace(QPainter &p, const QRectF &rect, int value, double cornerRadius, QColor body = Qt::white,
    QColor edge = QColor(60, 60, 60));

inline QColor mix(QColor a, QColor b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t),
        float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace assetgen
