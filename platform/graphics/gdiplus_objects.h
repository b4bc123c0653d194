#pragma once

// The objects behind the GDI+ handles of gdiplus.h. Callers use the flat functions; these
// classes are for the layer itself and for tests that look inside. Every object registers itself
// while it lives, so a disposed handle is recognised.

#include "platform/graphics/gdiplus.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/graphics/surface.h"

#include <QImage>
#include <QTransform>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace platform::graphics {

class PaintSurface;

// A GDI+ bitmap: its pixels in one of the supported formats, either in a buffer of its own or in
// the caller's memory (GdipCreateBitmapFromScan0 with a scan0).
class Bitmap
{
public:
    // Owns zeroed pixels.
    Bitmap(int width, int height, PixelFormat format);
    // References the caller's rows: scan0 is the top row, stride may be negative.
    Bitmap(int width, int height, int stride, PixelFormat format, uint8_t *scan0);
    // Owns image converted to format. A 32-bit image already in that format becomes the bitmap's
    // memory without a copy when nobody else shares it (pass it with std::move).
    Bitmap(QImage image, PixelFormat format);
    ~Bitmap();
    Bitmap(const Bitmap &) = delete;
    Bitmap &operator=(const Bitmap &) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    PixelFormat pixelFormat() const { return m_format; }
    // Picture row y (0 = top).
    uint8_t *scanLine(int y) const;
    // A view over the pixels in memory order (lowest address first).
    QImage view() const;
    Surface surface() const;
    bool isBottomUp() const { return m_stride < 0; }
    // A top-down copy of the rectangle as ARGB32_Premultiplied (the whole bitmap by default).
    QImage toImage(const QRect &area = QRect()) const;

    ARGB pixel(int x, int y) const;
    void setPixel(int x, int y, ARGB color);

    bool isLocked() const { return m_lock.has_value(); }
    // The pixels are the bitmap's own memory (not the caller's, which may change unseen).
    bool ownsPixels() const { return m_owned.get() != nullptr || !m_ownedImage.isNull(); }
    // Every way of writing the pixels (a graphics drawing on the bitmap, a lock, a pixel set)
    // calls this first: it counts a new generation and lets a paint surface that noted the
    // bitmap take the pixels as they are.
    void aboutToChange() const;
    // Which bitmap this is, never reused, and how often its pixels may have changed: together
    // they tell whether something made from the pixels still holds.
    uint64_t serial() const { return m_serial; }
    uint64_t generation() const { return m_generation; }

    static bool isLive(const Bitmap *bitmap);
    // The QImage format that holds a pixel format; Format_Invalid for an unsupported one.
    static QImage::Format qtFormat(PixelFormat format);

private:
    friend GpStatus GdipBitmapLockBits(GpBitmap *, const GpRect *, uint32_t, PixelFormat, BitmapData *);
    friend GpStatus GdipBitmapUnlockBits(GpBitmap *, BitmapData *);

    struct Lock
    {
        QRect area;
        uint32_t flags;
        PixelFormat format;
        QImage buffer; // converted pixels when the lock is not a direct view
        bool direct;
        void *userScan0;
        int userStride;
    };

    int m_width;
    int m_height;
    // Bytes from one picture row to the next; negative for bottom-up memory.
    int m_stride;
    PixelFormat m_format;
    uint8_t *m_scan0; // the top row
    // Owner of the pixels: one of these, or neither for the caller's memory.
    PixelBuffer m_owned;
    QImage m_ownedImage;
    std::optional<Lock> m_lock;
    uint64_t m_serial;
    mutable uint64_t m_generation = 0;
    friend class PaintSurface;
    mutable PaintSurface *m_notedIn = nullptr; // the surface whose note reads the pixels
};

// Image attributes: an optional colour key and an optional colour matrix.
class ImageAttributes
{
public:
    ImageAttributes();
    ~ImageAttributes();
    ImageAttributes(const ImageAttributes &) = delete;
    ImageAttributes &operator=(const ImageAttributes &) = delete;

    struct ColorKey
    {
        ARGB low;
        ARGB high;
    };
    const std::optional<ColorKey> &colorKey() const { return m_colorKey; }
    void setColorKey(std::optional<ColorKey> key)
    {
        m_colorKey = key;
        m_keyedCopy = KeyedCopy();
    }
    const std::optional<ColorMatrix> &colorMatrix() const { return m_colorMatrix; }
    // skipGrays: pixels whose red, green and blue are equal keep their colour.
    void setColorMatrix(std::optional<ColorMatrix> matrix, bool skipGrays)
    {
        m_colorMatrix = matrix;
        m_skipGrays = skipGrays;
    }
    bool skipGrays() const { return m_skipGrays; }
    // The matrix is the identity apart from the alpha scale m[3][3]; *opacity receives it.
    bool matrixIsOpacityOnly(float *opacity) const;

    // The last keyed copy drawn with these attributes (gdiplus_draw.cpp), kept for the next draw
    // of the same pixels: the bitmap's serial and generation and the area it was made from.
    struct KeyedCopy
    {
        uint64_t serial = 0;
        uint64_t generation = 0;
        QRect area;
        QImage pixels;
    };
    KeyedCopy &keptKeyedCopy() const { return m_keyedCopy; }

    static bool isLive(const ImageAttributes *attributes);

private:
    mutable KeyedCopy m_keyedCopy;
    std::optional<ColorKey> m_colorKey;
    std::optional<ColorMatrix> m_colorMatrix;
    bool m_skipGrays = false;
};

// A drawing context on a bitmap or on what a device context shows. It keeps its settings and
// opens a painter on its target only while it draws, so the target stays readable between calls.
class Graphics
{
public:
    explicit Graphics(Bitmap *target);
    explicit Graphics(DeviceContext *target);
    ~Graphics();
    Graphics(const Graphics &) = delete;
    Graphics &operator=(const Graphics &) = delete;

    // The surface drawn on now; invalid when the target is gone.
    Surface surface() const;
    const QTransform &worldTransform() const { return m_transform; }
    void setWorldTransform(const QTransform &transform) { m_transform = transform; }
    InterpolationMode interpolationMode() const { return m_interpolation; }
    void setInterpolationMode(InterpolationMode mode) { m_interpolation = mode; }
    PixelOffsetMode pixelOffsetMode() const { return m_pixelOffset; }
    void setPixelOffsetMode(PixelOffsetMode mode) { m_pixelOffset = mode; }
    SmoothingMode smoothingMode() const { return m_smoothing; }
    void setSmoothingMode(SmoothingMode mode) { m_smoothing = mode; }
    Bitmap *targetBitmap() const { return m_bitmap; }
    DeviceContext *targetDC() const { return m_dc; }

    static bool isLive(const Graphics *graphics);

private:
    Bitmap *m_bitmap = nullptr;
    DeviceContext *m_dc = nullptr;
    QTransform m_transform;
    InterpolationMode m_interpolation = InterpolationModeBilinear;
    PixelOffsetMode m_pixelOffset = PixelOffsetModeDefault;
    SmoothingMode m_smoothing = SmoothingModeDefault;
};

// A premultiplied pixel as 0xAARRGGBB without premultiplication; colours above their alpha are
// clamped, so memory written by GDI converts without overflow.
ARGB unpremultiplyPixel(uint32_t premultiplied);
// image converted to format, going through unpremultiplyPixel where premultiplied pixels are
// taken apart.
QImage convertImage(const QImage &image, QImage::Format format);

} // namespace platform::graphics
