/*
 * Implements the GDI calls over the layer's own objects. Most calls first check that each handle
 * is live, then let the fault injector fail them, then work on a Surface: the image, origin and
 * clip that a DC or bitmap hands out. Drawing writes 0x00RRGGBB pixels one at a time through
 * putPixel or as row fills. The alpha byte is 0 or 0xFF, as the DC's writesZeroAlpha says. Bitmap
 * sizes are checked in 64 bits against a byte cap at 4 bytes a pixel. Pixel data moves by memcpy
 * between rows of differing pitch.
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

namespace platform::graphics {

namespace {

// Largest pixel buffer accepted, in bytes. E.g. 32768 x 16384 x 4 is 2^31, one byte too many.
constexpr int64_t kMaxBytes = 0x7FFFFFFF;

bool liveDC(HDC hdc)
{
    return DeviceContext::isLive(hdc);
}

bool liveBitmap(HBITMAP hbm)
{
    return detail::isLive(hbm, detail::LiveKind::GdiBitmap);
}

// Writes one pixel of a GDI drawing operation (colour 0x00RRGGBB).
void putPixel(const Surface &surface, bool zeroAlpha, int x, int y, uint32_t rgb)
{
    // The origin moves DC coordinates into the image; the clip is tested in image coordinates, and
    // a pixel outside it is dropped without error.
    const QPoint at = QPoint(x, y) + surface.origin;
    if (!surface.clip.contains(at))
        return;
    uchar *row = surface.scanLine(at.y());
    // Monochrome: a colour is white when its weighted luminance reaches 128000 of 255000. E.g.
    // 0x808080 gives 128 x 1000 = 128000, white, while 0x7F7F7F gives 127000, black. Bits run from
    // the high bit of each byte.
    if (surface.image.depth() == 1) {
        const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        const bool white = (r * 299 + g * 587 + b * 114) >= 128000;
        const uchar bit = uchar(0x80 >> (at.x() & 7));
        row[at.x() >> 3] = white ? (row[at.x() >> 3] | bit) : (row[at.x() >> 3] & ~bit);
        return;
    }
    // The RGB bytes are written as given; only the alpha byte depends on zeroAlpha.
    reinterpret_cast<uint32_t *>(row)[at.x()] = zeroAlpha ? rgb : (rgb | 0xFF000000u);
}

} // namespace

// --- device contexts ---------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC hdc)
{
    // A null DC stands for the screen and is allowed; any other must be live.
    if (hdc != nullptr && !liveDC(hdc))
        return nullptr;
    if (graphicsFaults().take(GraphicsOp::CreateCompatibleDC))
        return nullptr;
    return new DeviceContext();
}

bool DeleteDC(HDC hdc)
{
    if (!liveDC(hdc) || graphicsFaults().take(GraphicsOp::DeleteDC))
        return false;
    delete hdc;
    return true;
}

HDC createImageDC(QImage *target, QPoint origin, QSize size)
{
    if (target == nullptr || target->isNull())
        return nullptr;
    const auto format = target->format();
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32
        && format != QImage::Format_RGB32)
        return nullptr;
    if (graphicsFaults().take(GraphicsOp::createImageDC))
        return nullptr;
    // An invalid or empty size takes the rest of the image from origin: a 100x80 image with origin
    // (10, 5) gives 90x75.
    if (!size.isValid() || size.isEmpty())
        size = QSize(target->width() - origin.x(), target->height() - origin.y());
    return new DeviceContext(target, origin, size);
}

HDC createImageDC(PaintSurface *target)
{
    if (target == nullptr || target->isNull())
        return nullptr;
    if (graphicsFaults().take(GraphicsOp::createImageDC))
        return nullptr;
    return new DeviceContext(target);
}

HDC createScreenDC()
{
    if (graphicsFaults().take(GraphicsOp::createScreenDC))
        return nullptr;
    auto *screen = new QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    screen->fill(Qt::transparent);
    return new DeviceContext(screen, QPoint(0, 0), QSize(1, 1), true);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    if (!liveDC(hdc) || !GdiObject::isLive(object))
        return nullptr;
    if (graphicsFaults().take(GraphicsOp::SelectObject))
        return nullptr;
    return hdc->select(object);
}

bool DeleteObject(HGDIOBJ object)
{
    if (!GdiObject::isLive(object))
        return false;
    // Stock objects report success without being freed, so callers may delete whatever
    // SelectObject returned.
    if (object->isStock())
        return true;
    // A bitmap still selected into a DC is refused; it must be selected out first.
    if (object->kind() == GdiObject::Kind::Bitmap
        && static_cast<GdiBitmap *>(object)->selectedInto() != nullptr)
        return false;
    if (graphicsFaults().take(GraphicsOp::DeleteObject))
        return false;
    delete object;
    return true;
}

int GetObject(HGDIOBJ object, int size, void *out)
{
    if (!liveBitmap(static_cast<HBITMAP>(object)))
        return 0;
    // Size query: a null buffer asks how large a BITMAP buffer to pass.
    if (out == nullptr)
        return int(sizeof(BITMAP));
    if (size < int(sizeof(BITMAP)))
        return 0;
    auto *bitmap = static_cast<GdiBitmap *>(object);
    BITMAP info {};
    info.bmType = 0;
    info.bmWidth = bitmap->width();
    info.bmHeight = bitmap->height();
    info.bmWidthBytes = bitmap->bytesPerLine();
    info.bmPlanes = 1;
    info.bmBitsPixel = uint16_t(bitmap->bitsPerPixel());
    // Only a DIB section exposes its pixel pointer.
    info.bmBits = bitmap->isDibSection() ? bitmap->bits() : nullptr;
    std::memcpy(out, &info, sizeof(info));
    return int(sizeof(BITMAP));
}

// --- bitmaps -------------------------------------------------------------------------------------

HBITMAP CreateDIBSection(
    HDC hdc, const BITMAPINFO *info, uint32_t usage, void **bits, void *section, uint32_t offset)
{
    // Cleared first, so every failure path leaves *bits null.
    if (bits != nullptr)
        *bits = nullptr;
    if ((hdc != nullptr && !liveDC(hdc)) || info == nullptr || section != nullptr || offset != 0
        || usage != DIB_RGB_COLORS)
        return nullptr;
    const BITMAPINFOHEADER &header = info->bmiHeader;
    // Only uncompressed 32-bpp single-plane headers are accepted.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biBitCount != 32
        || header.biCompression != BI_RGB)
        return nullptr;
    const int64_t width = header.biWidth;
    // A negative height means top-down rows; the size check uses its magnitude, and a positive
    // height makes the section bottom-up below.
    const int64_t height = std::abs(int64_t(header.biHeight));
    if (width <= 0 || height <= 0 || width * 4 * height > kMaxBytes)
        return nullptr;
    if (graphicsFaults().take(GraphicsOp::CreateDIBSection))
        return nullptr;
    auto *bitmap = new GdiBitmap(int(width), int(height), 32, true, header.biHeight > 0);
    if (bits != nullptr)
        *bits = bitmap->bits();
    return bitmap;
}

HBITMAP CreateBitmap(int32_t width, int32_t height, uint32_t planes, uint32_t bitCount, const void *bits)
{
    if (planes != 1 || (bitCount != 1 && bitCount != 32) || width <= 0 || height <= 0
        || int64_t(width) * 4 * height > kMaxBytes)
        return nullptr;
    if (graphicsFaults().take(GraphicsOp::CreateBitmap))
        return nullptr;
    auto *bitmap = new GdiBitmap(width, height, int(bitCount), false, false);
    if (bits != nullptr) {
        // The caller's rows are padded to 2 bytes, ours to 4.
        const int sourceBytesPerLine = int(((int64_t(width) * bitCount + 15) / 16) * 2);
        const int rowBytes = int((int64_t(width) * bitCount + 7) / 8);
        for (int y = 0; y < height; ++y) {
            std::memcpy(bitmap->bits() + size_t(y) * size_t(bitmap->bytesPerLine()),
                static_cast<const uint8_t *>(bits) + size_t(y) * size_t(sourceBytesPerLine),
                size_t(rowBytes));
        }
    }
    return bitmap;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int32_t width, int32_t height)
{
    if (!liveDC(hdc) || width <= 0 || height <= 0 || int64_t(width) * 4 * height > kMaxBytes)
        return nullptr;
    if (graphicsFaults().take(GraphicsOp::CreateCompatibleBitmap))
        return nullptr;
    return new GdiBitmap(width, height, 32, false, false);
}

int GetDIBits(
    HDC hdc, HBITMAP hbm, uint32_t start, uint32_t lines, void *bits, BITMAPINFO *info, uint32_t usage)
{
    if ((hdc != nullptr && !liveDC(hdc)) || !liveBitmap(hbm) || info == nullptr || usage != DIB_RGB_COLORS)
        return 0;
    BITMAPINFOHEADER &header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    if (graphicsFaults().take(GraphicsOp::GetDIBits))
        return 0;
    // A null bits pointer is a query. With biBitCount 0 the header is first filled from the
    // bitmap; biSizeImage is then computed from whatever width and bit count the header holds.
    if (bits == nullptr) {
        if (header.biBitCount == 0) {
            header.biWidth = hbm->width();
            header.biHeight = hbm->height();
            header.biPlanes = 1;
            header.biBitCount = uint16_t(hbm->bitsPerPixel());
            header.biCompression = BI_RGB;
        }
        // A size beyond 32 bits is given as 0; compared by division, as 2^31 rows of 2^44 bytes
        // are more than 64 bits can count.
        const int64_t rowBytes = ((int64_t(header.biWidth) * header.biBitCount + 31) / 32) * 4;
        const int64_t rows = std::abs(int64_t(header.biHeight));
        header.biSizeImage = rowBytes <= 0 || rows > kMaxBytes / rowBytes ? 0 : uint32_t(rowBytes * rows);
        return 1;
    }
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth <= 0
        || header.biHeight == 0)
        return 0;
    const int64_t width = header.biWidth;
    const int64_t height = std::abs(int64_t(header.biHeight));
    const bool bottomUp = header.biHeight > 0;
    // Only rows that both the bitmap and the header have are copied; a start past them copies
    // nothing and fails.
    const int64_t available = std::min<int64_t>(height, hbm->height());
    if (int64_t(start) >= available)
        return 0;
    const int64_t count = std::min<int64_t>(int64_t(lines), available - int64_t(start));
    const Surface surface = hbm->surface();
    const int copyWidth = int(std::min<int64_t>(width, hbm->width()));
    auto *out = static_cast<uint8_t *>(bits);
    for (int64_t scan = start; scan < start + count; ++scan) {
        // For a bottom-up header scan lines count from the bitmap's last row: scan 0 of a 100-row
        // bitmap is row 99.
        const int row = int(bottomUp ? hbm->height() - 1 - scan : scan);
        auto *dst = reinterpret_cast<uint32_t *>(out + size_t(scan - start) * size_t(width * 4));
        const uchar *src = surface.scanLine(row);
        if (hbm->bitsPerPixel() == 32) {
            std::memcpy(dst, src, size_t(copyWidth) * 4);
        } else {
            // A 1-bpp bitmap is expanded: a set bit becomes white with alpha 0, a clear bit
            // becomes 0.
            for (int x = 0; x < copyWidth; ++x)
                dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 0x00FFFFFFu : 0u;
        }
        // Columns the bitmap lacks are zeroed out to the header width.
        std::fill(dst + copyWidth, dst + width, 0u);
    }
    return int(count);
}

// --- brushes, pens, drawing ----------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF color)
{
    if (graphicsFaults().take(GraphicsOp::CreateSolidBrush))
        return nullptr;
    return new GdiBrush(color);
}

int FillRect(HDC hdc, const RECT *rect, HBRUSH brush)
{
    if (!liveDC(hdc) || rect == nullptr || !detail::isLive(brush, detail::LiveKind::GdiOther)
        || brush->kind() != GdiObject::Kind::Brush)
        return 0;
    if (graphicsFaults().take(GraphicsOp::FillRect))
        return 0;
    const Surface surface = hdc->surface();
    // A DC with no surface still reports success, as does an empty rectangle below.
    if (!surface.isValid())
        return 1;
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return 1;
    // Right and bottom are exclusive, so the corners become an inclusive rectangle, then move into
    // image coordinates for the row loops.
    const QRect area = surface.toImageRect(
        QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)));
    const uint32_t rgb = detail::colorrefToRgb(brush->color());
    if (surface.image.depth() == 1) {
        // putPixel takes DC coordinates, so the origin is taken out here and added back inside it;
        // each pixel is thresholded to black or white.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                putPixel(surface, false, x - surface.origin.x(), y - surface.origin.y(), rgb);
        }
        return 1;
    }
    if (surface.image.format() == QImage::Format_ARGB32_Premultiplied
        || surface.image.format() == QImage::Format_ARGB32
        || surface.image.format() == QImage::Format_RGB32) {
        // One value for the whole fill, with alpha 0 or 0xFF as the DC asks, matching putPixel.
        const uint32_t value = hdc->writesZeroAlpha() ? rgb : (rgb | 0xFF000000u);
        for (int y = area.top(); y <= area.bottom(); ++y) {
            auto *row = reinterpret_cast<uint32_t *>(surface.scanLine(y));
            std::fill(row + area.left(), row + area.right() + 1, value);
        }
    }
    return 1;
}

HPEN CreatePen(int32_t style, int32_t width, COLORREF color)
{
    if (graphicsFaults().take(GraphicsOp::CreatePen))
        return nullptr;
    return new GdiPen(style, width, color);
}

bool MoveToEx(HDC hdc, int32_t x, int32_t y, POINT *previous)
{
    if (!liveDC(hdc))
        return false;
    // previous receives the position before the move.
    if (previous != nullptr)
        *previous = POINT { hdc->currentPosition().x(), hdc->currentPosition().y() };
    hdc->setCurrentPosition(QPoint(x, y));
    return true;
}

bool LineTo(HDC hdc, int32_t x, int32_t y)
{
    if (!liveDC(hdc) || graphicsFaults().take(GraphicsOp::LineTo))
        return false;
    const Surface surface = hdc->surface();
    const QPoint from = hdc->currentPosition();
    // The current point moves to the end even when nothing is drawn, so the next LineTo starts
    // there.
    hdc->setCurrentPosition(QPoint(x, y));
    if (!surface.isValid())
        return true;
    const GdiPen *pen = hdc->selectedPen();
    const uint32_t rgb = detail::colorrefToRgb(pen->color());
    const bool zeroAlpha = hdc->writesZeroAlpha();
    // The pen paints a square of width pixels at each point. Width 3 gives half 1 and offsets
    // -1..1; width 4 gives half 1 and offsets -1..2. A width of 0 or less paints nothing.
    const int half = (pen->width() - 1) / 2;
    // Bresenham from the current point up to, not including, the end point.
    int64_t px = from.x(), py = from.y();
    const int64_t dx = std::abs(int64_t(x) - px), dy = -std::abs(int64_t(y) - py);
    const int sx = px < x ? 1 : -1, sy = py < y ? 1 : -1;
    // error starts at dx + dy, where dy is negative. The step count is the longer axis, so the end
    // point is never plotted. E.g. (0, 0) to (4, 2) plots (0, 0), (1, 1), (2, 1), (3, 2).
    int64_t error = dx + dy;
    // Lines longer than any surface are cut short, so absurd coordinates cannot stall the UI.
    const int64_t steps = std::min<int64_t>(std::max(dx, -dy), int64_t(1) << 22);
    for (int64_t i = 0; i < steps; ++i) {
        for (int oy = -half; oy < pen->width() - half; ++oy) {
            for (int ox = -half; ox < pen->width() - half; ++ox)
                putPixel(surface, zeroAlpha, int(px + ox), int(py + oy), rgb);
        }
        const int64_t doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            px += sx;
        }
        if (doubled <= dx) {
            error += dx;
            py += sy;
        }
    }
    return true;
}

} // namespace platform::graphics
