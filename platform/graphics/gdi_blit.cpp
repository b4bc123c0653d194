/*
 * Implements the GDI blit, icon and metafile calls on top of QImage surfaces. Each public call
 * first checks its handles against the live registry, then asks graphicsFaults() whether this
 * operation should fail, and only then touches pixels. Most pixel work goes through forEachMapped,
 * which maps each clipped destination pixel back to a source pixel by nearest neighbour. gdiCopy
 * stores raw values through it and gdiDraw blends premultiplied colour through it. AlphaBlend and
 * the alpha path of DrawIconEx paint with QPainter instead, and icons and metafiles are turned
 * into images before gdiDraw draws them.
 */
#include "platform/graphics/gdi.h"

#include "platform/graphics/gdi_internal.h"
#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/graphics_faults.h"
#include "platform/graphics/live_registry.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace platform::graphics {

namespace detail {

namespace {

// Calls visit(destination pixel pointer, destination row, source x, source y) for every pixel of
// the destination rectangle inside the surface's clip, sampling the source by nearest neighbour;
// a negative extent mirrors.
template <typename Visit>
void forEachMapped(const Surface &surface, int x, int y, int width, int height, int sourceWidth,
    int sourceHeight, Visit visit)
{
    // Extents are turned into magnitudes in 64 bits, so negating INT_MIN or adding corner and
    // extent cannot overflow; the sign is kept only to choose mirroring.
    const int64_t w = std::abs(int64_t(width)), h = std::abs(int64_t(height));
    if (w == 0 || h == 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    // A negative extent puts the rectangle on the other side of the corner: x = 10 and width = -4
    // cover columns 6 to 9.
    const int64_t left = width >= 0 ? x : int64_t(x) + width;
    const int64_t top = height >= 0 ? y : int64_t(y) + height;
    const QRect clip = surface.clip;
    // The rectangle is moved into surface pixels by the origin and cut to the clip, whose right
    // and bottom are inclusive, hence the +1; an empty intersection runs no loop.
    const int64_t fromY = std::max<int64_t>(top + surface.origin.y(), clip.top());
    const int64_t toY = std::min<int64_t>(top + h + surface.origin.y(), int64_t(clip.bottom()) + 1);
    const int64_t fromX = std::max<int64_t>(left + surface.origin.x(), clip.left());
    const int64_t toX = std::min<int64_t>(left + w + surface.origin.x(), int64_t(clip.right()) + 1);
    for (int64_t iy = fromY; iy < toY; ++iy) {
        const int64_t dy = iy - surface.origin.y() - top;
        // Samples the source at each destination pixel centre: 4 destination rows over a 2-row
        // source give dy = 0..3 as (1,3,5,7)*2/8 = 0,0,1,1.
        int sy = int(((2 * dy + 1) * sourceHeight) / (2 * h));
        // Mirroring flips the sampled row, so the top destination row reads the bottom source row.
        if (height < 0)
            sy = sourceHeight - 1 - sy;
        uchar *row = surface.scanLine(int(iy));
        for (int64_t ix = fromX; ix < toX; ++ix) {
            const int64_t dx = ix - surface.origin.x() - left;
            int sx = int(((2 * dx + 1) * sourceWidth) / (2 * w));
            if (width < 0)
                sx = sourceWidth - 1 - sx;
            visit(row, int(ix), sx, sy);
        }
    }
}

// Sets or clears the MSB-first bit for column x by luminance; the weights 299, 587 and 114 sum to
// 1000, so 128000 means an average brightness of 128: pure green (149685) sets the bit, pure red
// (76245) clears it.
void putMono(uchar *row, int x, uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    const uchar bit = uchar(0x80 >> (x & 7));
    if ((r * 299 + g * 587 + b * 114) >= 128000)
        row[x >> 3] |= bit;
    else
        row[x >> 3] &= uchar(~bit);
}

// A 1-bpp source gives 0x00FFFFFF for a set bit and 0 otherwise, both with a zero alpha byte;
// every other depth is read as 32 bits per pixel.
uint32_t sourcePixel(const QImage &source, int x, int y)
{
    if (source.depth() == 1)
        return (source.constScanLine(y)[x >> 3] & (0x80 >> (x & 7))) ? 0x00FFFFFFu : 0u;
    return reinterpret_cast<const uint32_t *>(source.constScanLine(y))[x];
}

} // namespace

void gdiDraw(DeviceContext &dc, const QImage &overlay, int x, int y, int width, int height)
{
    const Surface surface = dc.surface();
    if (!surface.isValid() || overlay.isNull())
        return;
    // The blend below assumes premultiplied colour, so any other format is converted once here
    // instead of per pixel.
    const QImage source = overlay.format() == QImage::Format_ARGB32_Premultiplied
        ? overlay
        : overlay.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool mono = surface.image.depth() == 1;
    // Only a 32-bpp memory bitmap keeps a zero alpha byte; every other 32-bpp surface gets 0xFF.
    const uint32_t alphaBits = dc.writesZeroAlpha() ? 0u : 0xFF000000u;
    forEachMapped(surface, x, y, width, height, source.width(), source.height(),
        [&](uchar *row, int ix, int sx, int sy) {
            const uint32_t o = sourcePixel(source, sx, sy);
            const uint32_t a = o >> 24;
            // Fully transparent overlay pixels leave the destination untouched.
            if (a == 0)
                return;
            // A 1-bpp target gets no blending: a pixel with alpha of at least 128 is thresholded
            // to black or white, and anything fainter is skipped.
            if (mono) {
                if (a >= 128)
                    putMono(row, ix, o & 0xFFFFFF);
                return;
            }
            uint32_t &d = reinterpret_cast<uint32_t *>(row)[ix];
            uint32_t out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t oc = (o >> shift) & 0xFF, dc8 = (d >> shift) & 0xFF;
                // Premultiplied source-over per channel with rounding: a = 128, oc = 128 and a
                // destination of 255 give 128 + (255*127 + 127)/255 = 128 + 127 = 255; the min
                // keeps a sum from spilling into the next channel.
                const uint32_t c = std::min<uint32_t>(255, oc + (dc8 * (255 - a) + 127) / 255);
                out |= c << shift;
            }
            d = out | alphaBits;
        });
}

void gdiCopy(DeviceContext &dc, const QImage &source, int x, int y, int width, int height)
{
    const Surface surface = dc.surface();
    if (!surface.isValid() || source.isNull())
        return;
    const bool mono = surface.image.depth() == 1;
    // Only an image DC forces the alpha byte to 0xFF; a memory DC receives the source value
    // unchanged, alpha included.
    const bool opaque = dc.type() == DeviceContext::Type::Image;
    forEachMapped(surface, x, y, width, height, source.width(), source.height(),
        [&](uchar *row, int ix, int sx, int sy) {
            const uint32_t value = sourcePixel(source, sx, sy);
            if (mono)
                putMono(row, ix, value & 0xFFFFFF);
            else
                reinterpret_cast<uint32_t *>(row)[ix] = opaque ? (value | 0xFF000000u) : value;
        });
}

} // namespace detail

namespace {

bool liveDC(HDC hdc)
{
    return DeviceContext::isLive(hdc);
}

// True when every value lies in the int range, so 64-bit intermediate coordinates can be narrowed
// without wrapping.
bool fitsInt(std::initializer_list<int64_t> values)
{
    return std::all_of(values.begin(), values.end(), [](int64_t value) {
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    });
}

// The source rectangle in user coordinates, or an empty image when it leaves the surface.
QImage sourceRect(DeviceContext &src, int x, int y, int width, int height)
{
    const Surface surface = src.surface();
    // The rectangle must lie wholly inside the source surface; one that is partly outside is
    // refused, not clipped.
    if (!surface.isValid() || x < 0 || y < 0 || width <= 0 || height <= 0
        || int64_t(x) + width > surface.width() || int64_t(y) + height > surface.height())
        return QImage();
    return copySurface(surface, QRect(x, y, width, height));
}

// Copies the first rows rows of from into a new bitmap of the requested depth. Equal depths are
// copied byte for byte, 1 bpp to 32 bpp gives white with zero alpha or black, and 32 bpp to 1 bpp
// sets a bit for each pixel whose colour bytes are not all zero.
std::unique_ptr<GdiBitmap> copyBitmap(const GdiBitmap &from, int bitsPerPixel, int rows)
{
    // Every byte is written below, except when a 1-bpp copy is made by setting single bits.
    const bool fillsEveryByte = bitsPerPixel == from.bitsPerPixel() || bitsPerPixel == 32;
    // The bit-setting path only ORs bits in, so that case uses the constructor's default fill
    // instead of an uninitialised buffer.
    auto copy = fillsEveryByte ? std::make_unique<GdiBitmap>(
                    from.width(), rows, bitsPerPixel, false, false, PixelBuffer::Fill::Uninitialised)
                               : std::make_unique<GdiBitmap>(from.width(), rows, bitsPerPixel, false, false);
    const Surface source = from.surface();
    for (int y = 0; y < rows; ++y) {
        const uchar *in = source.scanLine(y);
        auto *out = copy->bits() + size_t(y) * size_t(copy->bytesPerLine());
        if (bitsPerPixel == from.bitsPerPixel()) {
            // Same depth and width give equal row lengths; the min only bounds the copy.
            std::memcpy(out, in, size_t(std::min(copy->bytesPerLine(), from.bytesPerLine())));
        } else if (bitsPerPixel == 32) {
            auto *pixels = reinterpret_cast<uint32_t *>(out);
            for (int x = 0; x < from.width(); ++x)
                pixels[x] = (in[x >> 3] & (0x80 >> (x & 7))) ? 0x00FFFFFFu : 0u;
        } else {
            const auto *pixels = reinterpret_cast<const uint32_t *>(in);
            for (int x = 0; x < from.width(); ++x) {
                // Unlike putMono there is no brightness threshold: any non-black colour becomes a
                // set bit.
                if ((pixels[x] & 0xFFFFFF) != 0)
                    out[x >> 3] |= uchar(0x80 >> (x & 7));
            }
        }
    }
    return copy;
}

} // namespace

// --- blits ---------------------------------------------------------------------------------------

bool StretchBlt(HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc,
    int32_t ySrc, int32_t wSrc, int32_t hSrc, uint32_t rop)
{
    // Only SRCCOPY is supported; any other raster operation fails.
    if (!liveDC(dst) || !liveDC(src) || rop != SRCCOPY)
        return false;
    // When graphicsFaults() takes a pending entry for this operation, the call fails before
    // drawing.
    if (graphicsFaults().take(GraphicsOp::StretchBlt))
        return false;
    // A zero destination extent succeeds without drawing, even when the source rectangle would be
    // unusable.
    if (width == 0 || height == 0)
        return true;
    // A mirrored source is the same as a mirrored destination. Turned in 64 bits: a corner plus
    // a negative extent, or a negated extent, can leave the int range, and is then refused.
    int64_t sx = xSrc, sy = ySrc, sw = wSrc, sh = hSrc, dx = x, dy = y, dw = width, dh = height;
    // Example: xSrc = 10 and wSrc = -4 with a destination at 0 that is 8 wide become source 6, 4
    // wide and destination 8, -8 wide, so gdiCopy mirrors; when both extents are negative the two
    // flips cancel.
    if (sw < 0) {
        sx += sw;
        sw = -sw;
        dx += dw;
        dw = -dw;
    }
    if (sh < 0) {
        sy += sh;
        sh = -sh;
        dy += dh;
        dh = -dh;
    }
    if (!fitsInt({ sx, sy, sw, sh, dx, dy, dw, dh }))
        return false;
    const QImage source = sourceRect(*src, int(sx), int(sy), int(sw), int(sh));
    if (source.isNull())
        return false;
    detail::gdiCopy(*dst, source, int(dx), int(dy), int(dw), int(dh));
    return true;
}

bool BitBlt(HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc, int32_t ySrc,
    uint32_t rop)
{
    // BitBlt maps pixels one to one, so the negative extents that StretchBlt would mirror are
    // refused here.
    if (width < 0 || height < 0)
        return false;
    return StretchBlt(dst, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

bool AlphaBlend(HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc,
    int32_t ySrc, int32_t wSrc, int32_t hSrc, BLENDFUNCTION blend)
{
    // Accepts only AC_SRC_OVER with no flags, and an alpha format of either 0 or AC_SRC_ALPHA.
    if (!liveDC(dst) || !liveDC(src) || blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0
        || (blend.AlphaFormat != 0 && blend.AlphaFormat != AC_SRC_ALPHA))
        return false;
    if (width < 0 || height < 0 || wSrc < 0 || hSrc < 0)
        return false;
    if (graphicsFaults().take(GraphicsOp::AlphaBlend))
        return false;
    if (width == 0 || height == 0 || wSrc == 0 || hSrc == 0)
        return true;
    const Surface target = dst->surface();
    // Blending is done only onto a 32-bpp target; per-pixel alpha also needs a 32-bpp source.
    if (!target.isValid() || target.image.depth() != 32)
        return false;
    const Surface sourceSurface = src->surface();
    if (!sourceSurface.isValid() || (blend.AlphaFormat == AC_SRC_ALPHA && sourceSurface.image.depth() != 32))
        return false;
    QImage source = sourceRect(*src, xSrc, ySrc, wSrc, hSrc);
    if (source.isNull())
        return false;
    // Three source cases: a 1-bpp source is converted to premultiplied ARGB; without AC_SRC_ALPHA
    // the alpha byte is forced to 0xFF so only the constant alpha applies; with AC_SRC_ALPHA the
    // stored alpha is kept and the format converted if needed.
    if (source.depth() == 1) {
        source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else if (blend.AlphaFormat != AC_SRC_ALPHA) {
        for (int row = 0; row < source.height(); ++row) {
            auto *pixels = reinterpret_cast<uint32_t *>(source.scanLine(row));
            for (int column = 0; column < source.width(); ++column)
                pixels[column] |= 0xFF000000u;
        }
    } else if (source.format() != QImage::Format_ARGB32_Premultiplied) {
        source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QImage device;
    QPainter painter;
    target.beginPainter(painter, device);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // SourceConstantAlpha scales the whole source: 255 gives full strength, 128 about half.
    painter.setOpacity(blend.SourceConstantAlpha / 255.0);
    painter.drawImage(QRect(x, y, width, height), source);
    painter.end();
    return true;
}

// --- icons ---------------------------------------------------------------------------------------

namespace {

// source can give an icon its pixels: laid out as the icon keeps them, and no DC's.
bool givesPixels(const GdiBitmap &source, int bitsPerPixel, int rows)
{
    // Pixels can be taken only in exactly the icon's layout: same depth and row count, top-down,
    // not selected into a DC and not a stock object.
    return source.bitsPerPixel() == bitsPerPixel && source.height() == rows && !source.isBottomUp()
        && source.selectedInto() == nullptr && !source.isStock();
}

// An icon bitmap for pixels that move over later (GdiBitmap::swapPixels), or a copy of source.
std::unique_ptr<GdiBitmap> iconBitmap(const GdiBitmap &source, int bitsPerPixel, int rows, bool later)
{
    // A 0×0 bitmap stands in until swapPixels moves the caller's buffer into it.
    if (later)
        return std::make_unique<GdiBitmap>(
            0, 0, bitsPerPixel, false, false, PixelBuffer::Fill::Uninitialised);
    return copyBitmap(source, bitsPerPixel, rows);
}

HICON createIcon(const ICONINFO *info, bool takePixels)
{
    // The mask is required; a null info or a mask that is not a live bitmap gives null.
    if (info == nullptr || !detail::isLive(info->hbmMask, detail::LiveKind::GdiBitmap))
        return nullptr;
    GdiBitmap &mask = *info->hbmMask;
    GdiBitmap *color = info->hbmColor;
    // A colour bitmap must match the mask's width and be no taller than it; without one, the mask
    // holds both halves and needs at least two rows.
    if (color != nullptr) {
        if (!detail::isLive(color, detail::LiveKind::GdiBitmap) || mask.width() != color->width()
            || mask.height() < color->height())
            return nullptr;
    } else if (mask.height() < 2) {
        return nullptr;
    }
    if (graphicsFaults().take(GraphicsOp::CreateIconIndirect))
        return nullptr;
    // With a colour bitmap, only its height in mask rows is kept: a 32×64 mask beside a 32×32
    // colour bitmap gives a 32-row icon mask.
    const int rows = color != nullptr ? color->height() : mask.height();
    // Pixels are taken only when asked and when givesPixels allows it; otherwise a copy is made
    // and the caller's bitmap stays as it was.
    const bool takeMask = takePixels && givesPixels(mask, 1, rows);
    const bool takeColor = takePixels && color != nullptr && givesPixels(*color, 32, color->height());
    auto ownMask = iconBitmap(mask, 1, rows, takeMask);
    auto ownColor = color != nullptr ? iconBitmap(*color, 32, color->height(), takeColor) : nullptr;
    // Raw pointers are kept because the unique_ptrs are moved into the Icon on the next line.
    GdiBitmap *maskTarget = ownMask.get();
    GdiBitmap *colorTarget = ownColor.get();
    auto *icon = new Icon(std::move(ownMask), std::move(ownColor), info->fIcon,
        QPoint(int(info->xHotspot), int(info->yHotspot)));
    // Nothing throws from here on, so a call that fails leaves the caller's bitmaps whole.
    if (takeMask)
        maskTarget->swapPixels(mask);
    if (takeColor)
        colorTarget->swapPixels(*color);
    return icon;
}

} // namespace

// Copies the caller's bitmaps and leaves them with the caller.
HICON CreateIconIndirect(const ICONINFO *info)
{
    return createIcon(info, false);
}

// Where givesPixels allows, the caller's bitmap pixels are swapped into the icon instead of
// copied.
HICON createIconTakingPixels(const ICONINFO *info)
{
    return createIcon(info, true);
}

bool DestroyIcon(HICON icon)
{
    if (!Icon::isLive(icon) || graphicsFaults().take(GraphicsOp::DestroyIcon))
        return false;
    delete icon;
    return true;
}

bool GetIconInfo(HICON icon, ICONINFO *info)
{
    if (!Icon::isLive(icon) || info == nullptr || graphicsFaults().take(GraphicsOp::GetIconInfo))
        return false;
    const GdiBitmap &mask = icon->mask();
    info->fIcon = icon->isIcon();
    info->xHotspot = uint32_t(icon->hotspot().x());
    info->yHotspot = uint32_t(icon->hotspot().y());
    // Hands out new copies that the caller owns; the icon's own bitmaps are never returned.
    info->hbmMask = copyBitmap(mask, 1, mask.height()).release();
    info->hbmColor = icon->color() != nullptr
        ? copyBitmap(*icon->color(), 32, icon->color()->height()).release()
        : nullptr;
    return true;
}

bool DrawIconEx(HDC hdc, int32_t x, int32_t y, HICON icon, int32_t cx, int32_t cy, uint32_t /*step*/,
    HBRUSH /*flickerFree*/, uint32_t flags)
{
    // At least one DI_NORMAL bit must be set; the step and flicker-free brush are ignored.
    if (!liveDC(hdc) || !Icon::isLive(icon) || (flags & DI_NORMAL) == 0)
        return false;
    if (graphicsFaults().take(GraphicsOp::DrawIconEx))
        return false;
    const QSize size = icon->size();
    // A zero cx or cy means the icon's own width or height.
    const int width = cx == 0 ? size.width() : cx;
    const int height = cy == 0 ? size.height() : cy;
    const Surface target = hdc->surface();
    // A DC without usable pixels still counts as drawn.
    if (!target.isValid())
        return true;
    // An icon with alpha on a 32-bpp target is painted from its colour bitmap through QPainter;
    // every other case, 1-bpp targets included, goes through gdiDraw with the mask-composed image.
    if (icon->hasAlpha() && target.image.depth() == 32) {
        QImage device;
        QPainter painter;
        target.beginPainter(painter, device);
        painter.drawImage(QRect(x, y, width, height), icon->color()->toImage());
        painter.end();
        return true;
    }
    detail::gdiDraw(*hdc, icon->toImage(), x, y, width, height);
    return true;
}

// --- metafiles -----------------------------------------------------------------------------------

HENHMETAFILE createEnhMetaFile(const QPicture &recording, const QRectF &frame)
{
    // An invalid or empty frame is refused, because rendering divides by the frame's width and
    // height.
    if (!frame.isValid() || frame.isEmpty() || graphicsFaults().take(GraphicsOp::createEnhMetaFile))
        return nullptr;
    return new Metafile(recording, frame, true);
}

HMETAFILE createMetaFile(const QPicture &recording, const QRectF &frame)
{
    if (!frame.isValid() || frame.isEmpty() || graphicsFaults().take(GraphicsOp::createMetaFile))
        return nullptr;
    return new Metafile(recording, frame, false);
}

bool DeleteEnhMetaFile(HENHMETAFILE metafile)
{
    if (!Metafile::isLive(metafile) || graphicsFaults().take(GraphicsOp::DeleteEnhMetaFile))
        return false;
    delete metafile;
    return true;
}

bool DeleteMetaFile(HMETAFILE metafile)
{
    // Both kinds share the Metafile type, so one delete path serves them.
    return DeleteEnhMetaFile(metafile);
}

bool PlayEnhMetaFile(HDC hdc, HENHMETAFILE metafile, const RECT *rect)
{
    if (!liveDC(hdc) || !Metafile::isLive(metafile) || rect == nullptr
        || graphicsFaults().take(GraphicsOp::PlayEnhMetaFile))
        return false;
    // Differences are taken in 64 bits; a negative width or height mirrors the drawing.
    const int64_t width = int64_t(rect->right) - rect->left;
    const int64_t height = int64_t(rect->bottom) - rect->top;
    if (width == 0 || height == 0)
        return true;
    // Each side first: the rectangle's sides reach 2^32, and their product would overflow.
    if (std::abs(width) > 0x7FFF || std::abs(height) > 0x7FFF
        || std::abs(width) * std::abs(height) * 4 > 0x7FFFFFFF)
        return false;
    // Rendered at the absolute size and drawn with the signed extents: left 100 and right 40
    // render 60 wide and draw mirrored over columns 40 to 99. The limits keep the 4-byte-per-pixel
    // buffer below 2^31 bytes, so 20000×20000 passes and 30000×30000 fails.
    const QImage rendered = metafile->render(QSize(int(std::abs(width)), int(std::abs(height))));
    if (rendered.isNull())
        return false;
    detail::gdiDraw(*hdc, rendered, rect->left, rect->top, int(width), int(height));
    return true;
}

} // namespace platform::graphics
