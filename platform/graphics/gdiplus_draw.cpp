/*
 * Implements GDI+ style graphics calls on Qt images: making a Graphics for a device context or
 * bitmap, setting its modes and world transform, clearing it and drawing bitmaps. Each entry point
 * first returns any status detail::failsEarly gives for its operation, then checks that its
 * handles are live, then acts. A draw tries three paths in turn: handing the whole draw to the
 * device context's paint surface, a hand-written one-to-one blend, and a QPainter draw. Between
 * the last two it clips the source to the bitmap, copies and recolours pixels when a key or colour
 * matrix needs it, and mirrors for negative extents.
 */
#include "platform/graphics/gdiplus.h"

#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/gdiplus_objects.h"
#include "platform/graphics/graphics_faults.h"
#include "platform/graphics/live_registry.h"
#include "platform/graphics/paint_surface.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::graphics {

namespace {

// True only when every value is finite; an empty list counts as finite. Entry points use it to
// turn NaN or infinite arguments into InvalidParameter before they reach a transform.
bool finite(std::initializer_list<float> values)
{
    return std::all_of(values.begin(), values.end(), [](float value) { return std::isfinite(value); });
}

// Append runs the operation after the current transform, Prepend before it. Example: with a
// current translate by (10, 0) and a scale by 2, Append maps (1, 0) to (11, 0) then (22, 0);
// Prepend maps it to (2, 0) then (12, 0).
void combine(Graphics *graphics, const QTransform &operation, MatrixOrder order)
{
    // Row vectors, as GDI+: "a * b" applies a first.
    const QTransform &current = graphics->worldTransform();
    graphics->setWorldTransform(order == MatrixOrderAppend ? current * operation : operation * current);
}

// The area of the bitmap as premultiplied pixels with the colour key applied, in one pass over
// the bitmap's own rows: keyed pixels become transparent.
QImage keyedCopy(const Bitmap &bitmap, const QRect &area, const ImageAttributes::ColorKey &key)
{
    const PixelFormat format = bitmap.pixelFormat();
    // The recursion ends because the copy is 32bppRGB. The copy holds only the area, so the area
    // is rebased to its origin.
    if (format == PixelFormat24bppRGB) {
        // Rare: through an opaque 32-bpp copy, keyed like an RGB bitmap.
        Bitmap opaque(bitmap.toImage(area), PixelFormat32bppRGB);
        return keyedCopy(opaque, QRect(QPoint(0, 0), area.size()), key);
    }
    QImage pixels(area.size(), QImage::Format_ARGB32_Premultiplied);
    // A null image goes back to the draw, which reports it as OutOfMemory.
    if (pixels.isNull())
        return pixels;
    // Each channel matches when low <= value <= high, bounds included. If low exceeds high in any
    // channel, no pixel matches.
    const uint32_t lowR = qRed(key.low), lowG = qGreen(key.low), lowB = qBlue(key.low);
    const uint32_t highR = qRed(key.high), highG = qGreen(key.high), highB = qBlue(key.high);
    const int width = area.width(), height = area.height();
    uchar *out = pixels.bits();
    const qsizetype outStride = pixels.bytesPerLine();
    for (int y = 0; y < height; ++y) {
        // Reads four bytes per pixel, starting at the area's left edge on the bitmap's own row.
        const auto *in = reinterpret_cast<const uint32_t *>(bitmap.scanLine(area.top() + y)) + area.left();
        auto *row = reinterpret_cast<uint32_t *>(out + y * outStride);
        for (int x = 0; x < width; ++x) {
            uint32_t c = in[x];
            uint32_t alpha = c >> 24;
            // The fourth byte of a 32bppRGB pixel is ignored; the pixel counts as opaque whatever
            // it holds.
            if (format == PixelFormat32bppRGB) {
                alpha = 255;
                c |= 0xFF000000u;
            } else if (alpha == 0) {
                row[x] = 0;
                continue;
            }
            // The key compares colours without premultiplication.
            const uint32_t plain
                = format == PixelFormat32bppPARGB && alpha != 255 ? unpremultiplyPixel(c) : c;
            const uint32_t r = (plain >> 16) & 0xFF, g = (plain >> 8) & 0xFF, b = plain & 0xFF;
            if (r >= lowR && r <= highR && g >= lowG && g <= highG && b >= lowB && b <= highB)
                row[x] = 0;
            else if (format == PixelFormat32bppARGB && alpha != 255)
                row[x] = qPremultiply(c);
            else
                row[x] = c;
        }
    }
    return pixels;
}

// x's four bytes times a / 255, rounded as Qt's raster engine rounds.
inline uint32_t byteMul(uint32_t x, uint32_t a)
{
    // Works on two channels per step: red and blue sit in the 0xFF00FF lanes here, alpha and green
    // in the next step. Each lane computes (t + t / 256 + 128) / 256 for t = x * a. Example: x =
    // 255, a = 255 gives (65025 + 254 + 128) >> 8 = 255.
    uint32_t t = (x & 0xFF00FFu) * a;
    t = ((t + ((t >> 8) & 0xFF00FFu) + 0x800080u) >> 8) & 0xFF00FFu;
    x = ((x >> 8) & 0xFF00FFu) * a;
    // Alpha and green are left in the high byte of their lanes by masking with 0xFF00FF00 instead
    // of shifting back, so the final OR needs no shift.
    x = (x + ((x >> 8) & 0xFF00FFu) + 0x800080u) & 0xFF00FF00u;
    return x | t;
}

// A colour matrix other than a plain opacity: one pass over unpremultiplied colours.
void applyColorMatrix(QImage &image, const ColorMatrix &matrix, bool skipGrays)
{
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Each pixel is read as premultiplied and unpremultiplied so that the matrix sees
            // straight colours.
            const uint32_t color = unpremultiplyPixel(row[x]);
            // The trailing 1 makes the matrix's fifth row a constant offset added to every output
            // channel.
            const float in[5] = { qRed(color) / 255.0f, qGreen(color) / 255.0f, qBlue(color) / 255.0f,
                qAlpha(color) / 255.0f, 1.0f };
            // With skipGrays, pixels whose red, green and blue are equal are left exactly as they
            // were, alpha included.
            if (skipGrays && qRed(color) == qGreen(color) && qGreen(color) == qBlue(color))
                continue;
            int out[4];
            // Row vector times matrix: output channel column is the sum of in[k] * m[k][column].
            // Only the first four columns are read.
            for (int column = 0; column < 4; ++column) {
                float value = 0;
                for (int k = 0; k < 5; ++k)
                    value += in[k] * matrix.m[k][column];
                // Clamped before the conversion, so no value can overflow the integer.
                value = std::clamp(value, 0.0f, 1.0f);
                // Example: 0.5 becomes 127.5 and rounds to 128.
                out[column] = int(std::lround(value * 255.0f));
            }
            // Premultiplied again, so the image keeps the layout the painter and blend read it in.
            row[x] = qPremultiply(qRgba(out[0], out[1], out[2], out[3]));
        }
    }
}

// Source-over of a row of straight-alpha pixels on premultiplied ones: colour times its alpha,
// plus what was there times the rest. One formula covers alpha 0 and 255 as well (they keep the
// old pixel and replace it), so the vector loop needs no branches.
void blendRow(const uint32_t *in, uint32_t *out, int count)
{
    // x is shared by both loops. The vector loop takes groups of four pixels, and the scalar loop
    // finishes the remainder, or the whole row without SSE2.
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaBytes = _mm_set1_epi32(int32_t(0xFF000000u));
    // Each 16-bit channel times its factor / 255, rounded as byteMul rounds.
    const auto scale = [&](__m128i channels, __m128i factors) {
        // Both factors are at most 255, so t is at most 65025. With t >> 8 and 128 added it stays
        // below 65536, so no 16-bit lane overflows.
        __m128i t = _mm_mullo_epi16(channels, factors);
        t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half);
        return _mm_srli_epi16(t, 8);
    };
    // Copies lane 3 of each pixel into all four of its lanes. On these little-endian pixels lane 3
    // is alpha (bytes B, G, R, A).
    const auto alphas = [](__m128i channels) {
        return _mm_shufflehi_epi16(
            _mm_shufflelo_epi16(channels, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    };
    for (; x + 4 <= count; x += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x));
        const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i *>(out + x));
        const __m128i sourceLow = _mm_unpacklo_epi8(source, zero);
        const __m128i sourceHigh = _mm_unpackhi_epi8(source, zero);
        const __m128i alphaLow = alphas(sourceLow);
        const __m128i alphaHigh = alphas(sourceHigh);
        // Premultiplies every channel by its pixel's alpha, alpha itself included. The next line
        // puts the source's own alpha byte back.
        __m128i color = _mm_packus_epi16(scale(sourceLow, alphaLow), scale(sourceHigh, alphaHigh));
        color = _mm_or_si128(_mm_andnot_si128(alphaBytes, color), _mm_and_si128(source, alphaBytes));
        // The old pixel's channels times 255 - alpha.
        const __m128i rest
            = _mm_packus_epi16(scale(_mm_unpacklo_epi8(target, zero), _mm_sub_epi16(full, alphaLow)),
                scale(_mm_unpackhi_epi8(target, zero), _mm_sub_epi16(full, alphaHigh)));
        // A premultiplied channel is at most the alpha a, and a remainder channel at most 255 - a.
        // Each byte's sum is therefore at most 255, so adding whole 32-bit pixels carries nothing
        // into the next byte.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), _mm_add_epi32(color, rest));
    }
#endif
    // The same formula per pixel, for the remainder and for builds without SSE2.
    for (; x < count; ++x) {
        const uint32_t color = qPremultiply(in[x]);
        out[x] = color + byteMul(out[x], 255 - (color >> 24));
    }
}

// Source-over of straight-alpha or opaque 32-bit pixels placed one to one (whole-pixel offset) on
// a premultiplied surface, with the arithmetic of Qt's raster engine, so the pixels come out
// exactly as a painter's would; without a painter's set-up, nor its worker threads for a blit
// the size of a picture. False (nothing drawn) where the painter has to do it.
bool blendOneToOne(
    const Surface &target, const QImage &pixels, const QRectF &source, const QTransform &mapping)
{
    const QImage::Format format = pixels.format();
    // Only straight ARGB32 or RGB32 sources onto an ARGB32_Premultiplied surface, with a source
    // rectangle on whole pixels. Anything else goes back to the painter.
    if ((format != QImage::Format_ARGB32 && format != QImage::Format_RGB32)
        || target.image.format() != QImage::Format_ARGB32_Premultiplied || source != QRectF(source.toRect()))
        return false;
    // An offset beyond this lands on no surface; it stays out of int arithmetic, whose sums with
    // bitmap coordinates (below 2^29) then cannot overflow.
    constexpr qreal kMostOffset = 1 << 30;
    if (std::abs(mapping.dx()) > kMostOffset || std::abs(mapping.dy()) > kMostOffset)
        return false;
    // The draw passes a mapping whose offsets are whole numbers, so int() loses nothing here.
    const QPoint offset(int(mapping.dx()), int(mapping.dy()));
    // The area is in the surface image's coordinates. Intersecting with the bitmap's extent,
    // placed at the same offset plus the surface origin, keeps every read inside pixels.
    const QRect area = target.toImageRect(source.toRect().translated(offset))
        & pixels.rect().translated(offset + target.origin);
    // An empty area runs no rows and still counts as drawn.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *out = reinterpret_cast<uint32_t *>(target.scanLine(y)) + area.left();
        // Undoes the placement: the surface origin and the offset are subtracted to find the
        // bitmap's row and column.
        const auto *in
            = reinterpret_cast<const uint32_t *>(pixels.constScanLine(y - target.origin.y() - offset.y()))
            + (area.left() - target.origin.x() - offset.x());
        if (format == QImage::Format_RGB32) {
            // Opaque: copied as they are, fourth byte included, as the painter copies them.
            std::memcpy(out, in, size_t(area.width()) * 4);
            continue;
        }
        // Straight-alpha rows are blended over the surface's existing pixels.
        blendRow(in, out, area.width());
    }
    return true;
}

// The key pass's result for the area, from the one the attributes kept when it was made from the
// same pixels with the same key: a picture drawn again and again is keyed once.
QImage keyedPixels(const Bitmap &bitmap, const QRect &area, const ImageAttributes &attributes)
{
    // The attributes object holds one kept copy, reachable through a const reference and replaced
    // by each new one. It matches on bitmap serial, generation and area.
    ImageAttributes::KeyedCopy &kept = attributes.keptKeyedCopy();
    if (!kept.pixels.isNull() && kept.serial == bitmap.serial() && kept.generation == bitmap.generation()
        && kept.area == area)
        return kept.pixels;
    QImage pixels = keyedCopy(bitmap, area, *attributes.colorKey());
    // The caller's memory can change without the bitmap knowing: its keyed pixels are not kept.
    if (bitmap.ownsPixels() && !pixels.isNull())
        kept = ImageAttributes::KeyedCopy { bitmap.serial(), bitmap.generation(), area, pixels };
    return pixels;
}

// The opacity of attributes that change nothing but that (no key; no colour matrix, or one that
// only scales alpha by 0 to 1); false for any other.
bool plainOpacityOf(const ImageAttributes *attributes, float *opacity)
{
    *opacity = 1.0f;
    // No attributes means opacity 1 and no other change.
    if (attributes == nullptr)
        return true;
    // Any colour key rules the draw out, since a key changes pixels one by one.
    if (attributes->colorKey().has_value())
        return false;
    if (!attributes->colorMatrix().has_value())
        return true;
    // matrixIsOpacityOnly writes the opacity. A value outside 0 to 1 is refused, so a matrix that
    // scales alpha up is not treated as a plain opacity.
    return attributes->matrixIsOpacityOnly(opacity) && *opacity >= 0.0f && *opacity <= 1.0f;
}

// The paint surface under graphics when this draw is one it can note instead (paint_surface.h):
// the whole bitmap one to one over the whole surface, untransformed, at a plain opacity.
PaintSurface *notingSurface(const Graphics *graphics, const Bitmap &image, const ImageAttributes *attributes,
    const QRectF &destination, const QRectF &source, float *opacity)
{
    DeviceContext *dc = graphics->targetDC();
    // Needs a live device context with a paint surface, an identity world transform and attributes
    // that change only opacity.
    if (dc == nullptr || !DeviceContext::isLive(dc) || dc->paintSurface() == nullptr
        || !graphics->worldTransform().isIdentity() || !plainOpacityOf(attributes, opacity))
        return nullptr;
    PaintSurface *paint = dc->paintSurface();
    const QRectF whole(QPointF(0, 0), QSizeF(paint->size()));
    // Both rectangles must equal the surface exactly: for a 640 x 480 surface, destination and
    // source must both be (0, 0, 640, 480). canNote has the final say for this bitmap and opacity.
    if (destination != whole || source != whole || !paint->canNote(image, *opacity))
        return nullptr;
    return paint;
}

} // namespace

GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics **graphics)
{
    // The out pointer is cleared before anything can fail, so every failure leaves it null.
    if (graphics != nullptr)
        *graphics = nullptr;
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipCreateFromHDC))
        return *failure;
    if (graphics == nullptr || !DeviceContext::isLive(hdc))
        return GpStatus::InvalidParameter;
    *graphics = new Graphics(hdc);
    return GpStatus::Ok;
}

GpStatus GdipGetImageGraphicsContext(GpImage *image, GpGraphics **graphics)
{
    if (graphics != nullptr)
        *graphics = nullptr;
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipGetImageGraphicsContext))
        return *failure;
    if (graphics == nullptr || !Bitmap::isLive(image))
        return GpStatus::InvalidParameter;
    // A locked bitmap cannot take a graphics context and gives WrongState.
    if (image->isLocked())
        return GpStatus::WrongState;
    *graphics = new Graphics(image);
    return GpStatus::Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics *graphics)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipDeleteGraphics))
        return *failure;
    // Only a live Graphics is deleted; any other pointer gives InvalidParameter.
    if (!Graphics::isLive(graphics))
        return GpStatus::InvalidParameter;
    delete graphics;
    return GpStatus::Ok;
}

GpStatus GdipSetInterpolationMode(GpGraphics *graphics, InterpolationMode mode)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipSetInterpolationMode))
        return *failure;
    // Values outside the enumeration's range give InvalidParameter, as in the other mode setters
    // below.
    if (!Graphics::isLive(graphics) || mode < InterpolationModeDefault
        || mode > InterpolationModeHighQualityBicubic)
        return GpStatus::InvalidParameter;
    graphics->setInterpolationMode(mode);
    return GpStatus::Ok;
}

GpStatus GdipGetInterpolationMode(GpGraphics *graphics, InterpolationMode *mode)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipGetInterpolationMode))
        return *failure;
    if (!Graphics::isLive(graphics) || mode == nullptr)
        return GpStatus::InvalidParameter;
    *mode = graphics->interpolationMode();
    return GpStatus::Ok;
}

GpStatus GdipSetPixelOffsetMode(GpGraphics *graphics, PixelOffsetMode mode)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipSetPixelOffsetMode))
        return *failure;
    if (!Graphics::isLive(graphics) || mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf)
        return GpStatus::InvalidParameter;
    graphics->setPixelOffsetMode(mode);
    return GpStatus::Ok;
}

GpStatus GdipSetSmoothingMode(GpGraphics *graphics, SmoothingMode mode)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipSetSmoothingMode))
        return *failure;
    if (!Graphics::isLive(graphics) || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias)
        return GpStatus::InvalidParameter;
    graphics->setSmoothingMode(mode);
    return GpStatus::Ok;
}

GpStatus GdipRotateWorldTransform(GpGraphics *graphics, float angle, MatrixOrder order)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipRotateWorldTransform))
        return *failure;
    // Any order other than Prepend or Append gives InvalidParameter, and the transform is
    // unchanged.
    if (!Graphics::isLive(graphics) || !finite({ angle })
        || (order != MatrixOrderPrepend && order != MatrixOrderAppend))
        return GpStatus::InvalidParameter;
    // QTransform::rotate takes degrees.
    combine(graphics, QTransform().rotate(qreal(angle)), order);
    return GpStatus::Ok;
}

GpStatus GdipTranslateWorldTransform(GpGraphics *graphics, float dx, float dy, MatrixOrder order)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipTranslateWorldTransform))
        return *failure;
    if (!Graphics::isLive(graphics) || !finite({ dx, dy })
        || (order != MatrixOrderPrepend && order != MatrixOrderAppend))
        return GpStatus::InvalidParameter;
    combine(graphics, QTransform::fromTranslate(qreal(dx), qreal(dy)), order);
    return GpStatus::Ok;
}

GpStatus GdipScaleWorldTransform(GpGraphics *graphics, float sx, float sy, MatrixOrder order)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipScaleWorldTransform))
        return *failure;
    if (!Graphics::isLive(graphics) || !finite({ sx, sy })
        || (order != MatrixOrderPrepend && order != MatrixOrderAppend))
        return GpStatus::InvalidParameter;
    combine(graphics, QTransform::fromScale(qreal(sx), qreal(sy)), order);
    return GpStatus::Ok;
}

GpStatus GdipResetWorldTransform(GpGraphics *graphics)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipResetWorldTransform))
        return *failure;
    if (!Graphics::isLive(graphics))
        return GpStatus::InvalidParameter;
    // An identity transform.
    graphics->setWorldTransform(QTransform());
    return GpStatus::Ok;
}

GpStatus GdipGetWorldTransformElements(GpGraphics *graphics, float elements[6])
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipGetWorldTransformElements))
        return *failure;
    if (!Graphics::isLive(graphics) || elements == nullptr)
        return GpStatus::InvalidParameter;
    const QTransform &t = graphics->worldTransform();
    // The GDI+ element order. Example: a translate by (5, 7) gives {1, 0, 0, 1, 5, 7}. Each value
    // is narrowed to float.
    const qreal values[6] = { t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy() };
    for (int i = 0; i < 6; ++i)
        elements[i] = float(values[i]);
    return GpStatus::Ok;
}

GpStatus GdipGraphicsClear(GpGraphics *graphics, ARGB color)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipGraphicsClear))
        return *failure;
    if (!Graphics::isLive(graphics))
        return GpStatus::InvalidParameter;
    const Surface surface = graphics->surface();
    if (!surface.isValid())
        return GpStatus::InvalidParameter;
    // Surfaces under 24 bits per pixel give GenericError instead of being cleared.
    if (surface.image.depth() < 24)
        return GpStatus::GenericError;
    QImage device;
    QPainter painter;
    surface.beginPainter(painter, device);
    // Source mode replaces pixels, alpha included, instead of blending the colour over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The fill is in device coordinates: the clip's size at the surface origin, whatever the world
    // transform.
    painter.resetTransform();
    painter.fillRect(
        QRect(QPoint(0, 0), surface.clip.size()).translated(surface.origin), QColor::fromRgba(color));
    painter.end();
    return GpStatus::Ok;
}

GpStatus GdipDrawImageRectRect(GpGraphics *graphics, GpImage *image, float dstx, float dsty, float dstwidth,
    float dstheight, float srcx, float srcy, float srcwidth, float srcheight, Unit srcUnit,
    const GpImageAttributes *attributes, DrawImageAbort callback, void *callbackData)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipDrawImageRectRect))
        return *failure;
    // Every rectangle value must be finite; negative extents pass this check.
    if (!Graphics::isLive(graphics) || !Bitmap::isLive(image)
        || (attributes != nullptr && !ImageAttributes::isLive(attributes))
        || !finite({ dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight }))
        return GpStatus::InvalidParameter;
    if (srcUnit != UnitPixel)
        return GpStatus::NotImplemented;
    if (image->isLocked())
        return GpStatus::WrongState;
    float notedOpacity = 1.0f;
    // When the paint surface can note the draw, the callback is asked first, then the draw is
    // noted and no pixels change here.
    if (PaintSurface *paint
        = notingSurface(graphics, *image, attributes, QRectF(dstx, dsty, dstwidth, dstheight),
            QRectF(srcx, srcy, srcwidth, srcheight), &notedOpacity)) {
        if (callback != nullptr && callback(callbackData))
            return GpStatus::Aborted;
        paint->noteDraw(*image, notedOpacity);
        return GpStatus::Ok;
    }
    const Surface target = graphics->surface();
    if (!target.isValid())
        return GpStatus::InvalidParameter;
    if (target.image.depth() < 24)
        return GpStatus::GenericError;
    // The callback is asked once, before drawing; true aborts with nothing drawn.
    if (callback != nullptr && callback(callbackData))
        return GpStatus::Aborted;
    // A zero destination extent or a non-positive source extent draws nothing but succeeds. A
    // negative destination extent goes on to be mirrored.
    if (dstwidth == 0 || dstheight == 0 || srcwidth <= 0 || srcheight <= 0)
        return GpStatus::Ok;

    // The source rectangle within the image; the destination shrinks with it.
    const QRectF wanted(srcx, srcy, srcwidth, srcheight);
    const QRectF source = wanted & QRectF(0, 0, image->width(), image->height());
    if (source.isEmpty())
        return GpStatus::Ok;
    const qreal scaleX = dstwidth / srcwidth, scaleY = dstheight / srcheight;
    // Example: wanted (-10, 0, 100, 50) on an image 80 wide clips to (0, 0, 80, 50). With dstwidth
    // 200 the scale is 2, so the destination starts at dstx + 20 and is 160 wide.
    QRectF destination(dstx + (source.left() - wanted.left()) * scaleX,
        dsty + (source.top() - wanted.top()) * scaleY, source.width() * scaleX, source.height() * scaleY);

    float opacity = 1.0f;
    const ImageAttributes *attrs = attributes;
    const bool keyed = attrs != nullptr && attrs->colorKey().has_value();
    // plainOpacity means only a uniform opacity alters the pixels, which the painter can apply;
    // otherwise a colour matrix pass runs on a copy.
    bool plainOpacity = attrs == nullptr || !attrs->colorMatrix().has_value();
    if (!plainOpacity && attrs->matrixIsOpacityOnly(&opacity) && opacity >= 0.0f && opacity <= 1.0f)
        plainOpacity = true;
    else if (plainOpacity)
        opacity = 1.0f;

    // Pixels to draw: the bitmap's own memory when nothing has to change them, else a copy of
    // the part that is drawn.
    QImage pixels;
    QRectF sourceInPixels = source;
    const bool sameTarget = graphics->targetBitmap() == image;
    // The bitmap's own memory is drawn only when nothing recolours it, its rows are top-down and
    // it is not the surface being drawn on.
    if (!keyed && plainOpacity && !image->isBottomUp() && !sameTarget) {
        pixels = image->view();
    } else {
        // The aligned rectangle covers fractional source edges. The source is then rebased to the
        // copy's origin.
        const QRect area = source.toAlignedRect() & QRect(0, 0, image->width(), image->height());
        pixels = keyed ? keyedPixels(*image, area, *attrs) : image->toImage(area);
        if (pixels.isNull())
            return GpStatus::OutOfMemory;
        sourceInPixels.translate(-area.topLeft());
        if (!plainOpacity)
            applyColorMatrix(pixels, *attrs->colorMatrix(), attrs->skipGrays());
    }

    QTransform transform = graphics->worldTransform();
    // A negative destination extent mirrors the image about the rectangle's middle.
    if (destination.width() < 0 || destination.height() < 0) {
        const QPointF middle = destination.center();
        // Moves the middle to the origin, flips the negative axes and moves back. It is applied
        // before the world transform.
        const QTransform mirror = QTransform::fromTranslate(-middle.x(), -middle.y())
            * QTransform::fromScale(destination.width() < 0 ? -1 : 1, destination.height() < 0 ? -1 : 1)
            * QTransform::fromTranslate(middle.x(), middle.y());
        transform = mirror * transform;
        destination = destination.normalized();
    }

    // Filtering only matters where pixels do not map one to one; an unfiltered copy is much faster.
    const QTransform mapping = QTransform::fromTranslate(destination.left() - sourceInPixels.left(),
                                   destination.top() - sourceInPixels.top())
        * transform;
    const bool oneToOne = destination.size() == sourceInPixels.size()
        && mapping.type() <= QTransform::TxTranslate && mapping.dx() == std::round(mapping.dx())
        && mapping.dy() == std::round(mapping.dy());
    // Needs full opacity. blendOneToOne may still refuse on format, and then the painter draws.
    if (oneToOne && opacity >= 1.0f && blendOneToOne(target, pixels, sourceInPixels, mapping))
        return GpStatus::Ok;

    QImage device;
    QPainter painter;
    target.beginPainter(painter, device);
    if (!transform.isIdentity())
        painter.setWorldTransform(transform, true);
    // Smoothing only where pixels are scaled or rotated and the mode is not nearest neighbour.
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
        !oneToOne && graphics->interpolationMode() != InterpolationModeNearestNeighbor);
    if (opacity < 1.0f)
        painter.setOpacity(qreal(opacity));
    painter.drawImage(destination, pixels, sourceInPixels);
    painter.end();
    return GpStatus::Ok;
}

GpStatus GdipDrawImageRectRectI(GpGraphics *graphics, GpImage *image, int32_t dstx, int32_t dsty,
    int32_t dstwidth, int32_t dstheight, int32_t srcx, int32_t srcy, int32_t srcwidth, int32_t srcheight,
    Unit srcUnit, const GpImageAttributes *attributes, DrawImageAbort callback, void *callbackData)
{
    // Integer arguments become floats; values beyond 2^24 may round.
    return GdipDrawImageRectRect(graphics, image, float(dstx), float(dsty), float(dstwidth), float(dstheight),
        float(srcx), float(srcy), float(srcwidth), float(srcheight), srcUnit, attributes, callback,
        callbackData);
}

GpStatus GdipDrawImageI(GpGraphics *graphics, GpImage *image, int32_t x, int32_t y)
{
    // The image is checked here because its size is read for the call below. Without GDI+ started,
    // a dead image gives GdiplusNotInitialized.
    if (!Bitmap::isLive(image))
        return detail::gdiplusStarted() ? GpStatus::InvalidParameter : GpStatus::GdiplusNotInitialized;
    return GdipDrawImageRectRectI(graphics, image, x, y, image->width(), image->height(), 0, 0,
        image->width(), image->height(), UnitPixel, nullptr);
}

GpStatus GdipDrawImageRectI(
    GpGraphics *graphics, GpImage *image, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!Bitmap::isLive(image))
        return detail::gdiplusStarted() ? GpStatus::InvalidParameter : GpStatus::GdiplusNotInitialized;
    // The whole image, scaled to fill the given rectangle.
    return GdipDrawImageRectRectI(
        graphics, image, x, y, width, height, 0, 0, image->width(), image->height(), UnitPixel, nullptr);
}

} // namespace platform::graphics
