#pragma once

// GDI and msimg32 as far as the picture control, its loaders and the user-control framework call
// them, over QImage and QPainter.
//
// Handles are pointers to the layer's own objects (gdi_objects.h); null means none or failure.
// A handle that was already deleted is recognised: the call fails as it would for null.
//
// Surfaces: a memory device context draws on the bitmap selected into it; a device context made
// with createImageDC draws on a QImage the caller owns (a window's or control's offscreen
// picture). Like GDI on a 32-bpp bitmap, FillRect, line drawing, icon masks and metafile playback
// leave the alpha byte of the pixels they write 0 on a memory bitmap; on an image DC they write
// opaque pixels. Copies between 32-bpp surfaces copy all four bytes; AlphaBlend blends.
// One thread: the user-interface thread.

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>
#include <cstdint>

class QPicture;

namespace platform::graphics {

class GdiObject;
class GdiBitmap;
class GdiBrush;
class GdiPen;
class Palette;
class DeviceContext;
class PaintSurface;
class Icon;
class Metafile;

using HGDIOBJ = GdiObject *;
using HBITMAP = GdiBitmap *;
using HBRUSH = GdiBrush *;
using HPEN = GdiPen *;
using HPALETTE = Palette *;
using HDC = DeviceContext *;
using HICON = Icon *;
using HENHMETAFILE = Metafile *;
using HMETAFILE = Metafile *;

// 0x00BBGGRR.
using COLORREF = uint32_t;
constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b)
{
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}

struct RECT
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct POINT
{
    int32_t x;
    int32_t y;
};

struct RGBQUAD
{
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};

struct BITMAPINFOHEADER
{
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight; // negative: rows top-down
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};

struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// What GetObject reports for a bitmap.
struct BITMAP
{
    int32_t bmType;
    int32_t bmWidth;
    int32_t bmHeight;
    int32_t bmWidthBytes;
    uint16_t bmPlanes;
    uint16_t bmBitsPixel;
    void *bmBits; // the pixels of a DIB section, null otherwise
};

// Four bytes in this order; as a 32-bit value BlendOp is the lowest byte (0x01FF0000 is
// AC_SRC_OVER, constant alpha 255, AC_SRC_ALPHA).
struct BLENDFUNCTION
{
    uint8_t BlendOp;
    uint8_t BlendFlags;
    uint8_t SourceConstantAlpha;
    uint8_t AlphaFormat;

    static constexpr BLENDFUNCTION fromValue(uint32_t value)
    {
        return { uint8_t(value & 0xFF), uint8_t((value >> 8) & 0xFF), uint8_t((value >> 16) & 0xFF),
            uint8_t((value >> 24) & 0xFF) };
    }
};

struct ICONINFO
{
    bool fIcon;
    uint32_t xHotspot;
    uint32_t yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t DIB_RGB_COLORS = 0;
constexpr uint8_t AC_SRC_OVER = 0;
constexpr uint8_t AC_SRC_ALPHA = 1;
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr int32_t PS_SOLID = 0;
constexpr uint32_t DI_MASK = 1;
constexpr uint32_t DI_IMAGE = 2;
constexpr uint32_t DI_NORMAL = 3;

// --- device contexts -------------------------------------------------------------------------
// A memory DC with a 1x1 monochrome stock bitmap selected; hdc may be null (the screen).
HDC CreateCompatibleDC(HDC hdc);
// Deletes a memory DC or an image DC; the bitmap selected into it is released from it, not
// deleted.
bool DeleteDC(HDC hdc);
// A DC drawing on target, the caller's image (ARGB32_Premultiplied, RGB32 or ARGB32), which
// must outlive the DC. origin is where the DC's (0, 0) lies in the image; drawing is clipped to
// size (an empty size: the rest of the image from origin on). Deleted with DeleteDC.
HDC createImageDC(QImage *target, QPoint origin = QPoint(0, 0), QSize size = QSize());
// A DC drawing on a control's paint surface (paint_surface.h), which must outlive it; null for
// a null surface. Deleted with DeleteDC.
HDC createImageDC(PaintSurface *target);
// The screen's DC stand-in: a DC on a 1x1 image of its own. Deleted with DeleteDC.
HDC createScreenDC();

// Selects a bitmap, brush or pen; returns the object of that kind it replaces, or null on
// failure. A bitmap can be selected into one memory DC at a time; selecting a bitmap that sits in
// another DC fails, and an image DC takes no bitmap.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// Deletes a bitmap, brush, pen or palette. An object still selected into a DC is not deleted
// (false); stock objects are left alone (true).
bool DeleteObject(HGDIOBJ object);
// For a bitmap: fills a BITMAP (size must be at least sizeof(BITMAP)); returns the bytes written,
// 0 on failure. out null: returns the size needed.
int GetObject(HGDIOBJ object, int size, void *out);

// --- bitmaps ---------------------------------------------------------------------------------
// 32 bpp BI_RGB (or BI_BITFIELDS with the masks 0xFF0000, 0xFF00, 0xFF), either row order.
// *bits receives the zeroed pixels, owned by the section and valid until it is deleted. The file
// mapping must be null. Size 0 or a byte size beyond 2^31: null.
HBITMAP CreateDIBSection(
    HDC hdc, const BITMAPINFO *info, uint32_t usage, void **bits, void *section, uint32_t offset);
// planes 1; bitCount 1 (monochrome: bit set = white) or 32. bits (rows padded to 2 bytes) may be
// null: zeroed (black) pixels.
HBITMAP CreateBitmap(int32_t width, int32_t height, uint32_t planes, uint32_t bitCount, const void *bits);
// A 32-bpp bitmap, zeroed.
HBITMAP CreateCompatibleBitmap(HDC hdc, int32_t width, int32_t height);
// Copies rows of the bitmap as 32-bpp BI_RGB pixels into bits, in the row order of the header,
// header-width pixels a row (columns beyond the bitmap written 0). bits null: fills the header's
// size fields and returns 1. Returns the rows copied, 0 on failure (also for a null bitmap).
int GetDIBits(
    HDC hdc, HBITMAP hbm, uint32_t start, uint32_t lines, void *bits, BITMAPINFO *info, uint32_t usage);

// --- brushes, pens, drawing ------------------------------------------------------------------
HBRUSH CreateSolidBrush(COLORREF color);
// Fills left..right-1, top..bottom-1 (DC coordinates); non-zero on success.
int FillRect(HDC hdc, const RECT *rect, HBRUSH brush);
HPEN CreatePen(int32_t style, int32_t width, COLORREF color);
// Lines use the selected pen (a black 1-pixel pen until one is selected); LineTo leaves the last
// point out, as GDI does.
bool MoveToEx(HDC hdc, int32_t x, int32_t y, POINT *previous);
bool LineTo(HDC hdc, int32_t x, int32_t y);

// --- blits -----------------------------------------------------------------------------------
// SRCCOPY only; the source rectangle must lie inside the source surface.
bool BitBlt(HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc, int32_t ySrc,
    uint32_t rop);
bool StretchBlt(HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc,
    int32_t ySrc, int32_t wSrc, int32_t hSrc, uint32_t rop);
// Blends the source rectangle over the destination rectangle (scaled when the sizes differ):
// AC_SRC_ALPHA takes the source as premultiplied 32-bpp pixels, otherwise it is opaque; the
// constant alpha multiplies both. Fails for negative sizes, a source rectangle outside the
// source surface, BlendOp other than AC_SRC_OVER, or AC_SRC_ALPHA on a source that is not 32 bpp.
bool AlphaBlend(HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc,
    int32_t ySrc, int32_t wSrc, int32_t hSrc, BLENDFUNCTION blend);

// --- icons -----------------------------------------------------------------------------------
// The icon keeps its own copies of both bitmaps. hbmColor null: a monochrome icon whose mask is
// twice as high (AND half over XOR half).
HICON CreateIconIndirect(const ICONINFO *info);
bool DestroyIcon(HICON icon);
// New copies of the icon's mask and colour bitmaps (colour null for a monochrome icon); the
// caller deletes both.
bool GetIconInfo(HICON icon, ICONINFO *info);
// DI_NORMAL: an icon whose colour bits carry alpha is blended; otherwise the mask cuts the
// colour bits out. cx, cy 0: the icon's own size.
bool DrawIconEx(HDC hdc, int32_t x, int32_t y, HICON icon, int32_t cx, int32_t cy, uint32_t step,
    HBRUSH flickerFree, uint32_t flags);

// --- metafiles -------------------------------------------------------------------------------
// Our metafiles are recorded Qt drawing commands. frame: the logical rectangle the recording
// covers, which playback maps onto the target rectangle.
HENHMETAFILE createEnhMetaFile(const QPicture &recording, const QRectF &frame);
HMETAFILE createMetaFile(const QPicture &recording, const QRectF &frame);
bool DeleteEnhMetaFile(HENHMETAFILE metafile);
bool DeleteMetaFile(HMETAFILE metafile);
// Plays the recording into the rectangle (left..right, top..bottom; reversed edges mirror).
bool PlayEnhMetaFile(HDC hdc, HENHMETAFILE metafile, const RECT *rect);

} // namespace platform::graphics
