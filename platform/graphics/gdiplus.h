#pragma once

// The GDI+ flat interface, as far as the picture control and its neighbours call it, over QImage
// and QPainter. Status codes are return values; nothing here throws.
//
// Handles are pointers to the layer's own RAII objects (gdiplus_objects.h); null means none. A
// handle that was already disposed is recognised and answered with InvalidParameter.
// Every call except GdiplusStartup answers GdiplusNotInitialized while GDI+ is not started.
// One thread: the user-interface thread.

#include "platform/core/memory_stream.h"
#include "platform/graphics/gdi.h"

#include <QString>
#include <cstdint>

namespace platform::graphics {

class Bitmap;
class ImageAttributes;
class Graphics;

// Every image of this layer is a raster bitmap, so an image handle and a bitmap handle are one.
using GpImage = Bitmap;
using GpBitmap = Bitmap;
using GpImageAttributes = ImageAttributes;
using GpGraphics = Graphics;

enum class GpStatus : int32_t {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

// 0xAARRGGBB, alpha not premultiplied.
using ARGB = uint32_t;

using PixelFormat = int32_t;
constexpr PixelFormat PixelFormatUndefined = 0;
constexpr PixelFormat PixelFormat24bppRGB = 0x21808;
constexpr PixelFormat PixelFormat32bppRGB = 0x22009;
constexpr PixelFormat PixelFormat32bppARGB = 0x26200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0xE200B;

enum InterpolationMode : int32_t {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum PixelOffsetMode : int32_t {
    PixelOffsetModeInvalid = -1,
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};

enum SmoothingMode : int32_t {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
};

enum MatrixOrder : int32_t {
    MatrixOrderPrepend = 0,
    MatrixOrderAppend = 1,
};

enum Unit : int32_t {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};

enum ColorAdjustType : int32_t {
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
    ColorAdjustTypeBrush = 2,
    ColorAdjustTypePen = 3,
    ColorAdjustTypeText = 4,
};

enum ColorMatrixFlags : int32_t {
    ColorMatrixFlagsDefault = 0,
    ColorMatrixFlagsSkipGrays = 1,
    ColorMatrixFlagsAltGray = 2,
};

enum ImageLockMode : uint32_t {
    ImageLockModeRead = 1,
    ImageLockModeWrite = 2,
    ImageLockModeUserInputBuf = 4,
};

// Rows and columns red, green, blue, alpha, translation; a colour is a row vector multiplied
// from the left, its components between 0 and 1 and not premultiplied.
struct ColorMatrix
{
    float m[5][5];
};

struct GpRect
{
    int32_t X;
    int32_t Y;
    int32_t Width;
    int32_t Height;
};

// What a lock hands out. Scan0 addresses the top row; Stride may be negative (bottom-up rows).
struct BitmapData
{
    uint32_t Width;
    uint32_t Height;
    int32_t Stride;
    ::platform::graphics::PixelFormat PixelFormat;
    void *Scan0;
    uintptr_t Reserved;
};

struct GdiplusStartupInput
{
    uint32_t GdiplusVersion = 1;
    void *DebugEventCallback = nullptr;
    int32_t SuppressBackgroundThread = 0;
    int32_t SuppressExternalCodecs = 0;
};

// Called between drawing steps; returning true aborts the drawing with GpStatus::Aborted.
using DrawImageAbort = bool (*)(void *callbackData);

// --- start-up --------------------------------------------------------------------------------
// Starts GDI+ (counted: every successful start-up needs its shut-down) and registers the module
// "gdiplus" with the module registry (module_registry.h). Version other than 1:
// UnsupportedGdiplusVersion. output may be null; the start-up never needs one here.
GpStatus GdiplusStartup(uintptr_t *token, const GdiplusStartupInput *input, void *output);
// Ends the start-up the token stands for; an unknown token does nothing.
void GdiplusShutdown(uintptr_t token);

// --- bitmaps ---------------------------------------------------------------------------------
// scan0 null: the bitmap owns a zeroed buffer (stride ignored). Otherwise the bitmap references
// the caller's memory, which must outlive it; stride must hold a row in either direction and may
// be negative (scan0 is then the top row at the highest address). Formats: 32bppPARGB,
// 32bppARGB, 32bppRGB, 24bppRGB.
GpStatus GdipCreateBitmapFromScan0(
    int32_t width, int32_t height, int32_t stride, PixelFormat format, uint8_t *scan0, GpBitmap **bitmap);
// A new bitmap owning a copy of the area, converted to format.
GpStatus GdipCloneBitmapAreaI(int32_t x, int32_t y, int32_t width, int32_t height, PixelFormat format,
    GpBitmap *source, GpBitmap **clone);
// 32bppARGB: the colour bits where the mask is clear, transparent where it is set.
GpStatus GdipCreateBitmapFromHICON(HICON icon, GpBitmap **bitmap);
// 32bppRGB copy of a GDI bitmap (its alpha bytes are not looked at); a 1-bpp bitmap gives black
// and white. The palette is accepted and not needed by the bitmaps this layer makes.
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE hpal, GpBitmap **bitmap);
// A new 32-bpp top-down DIB section holding the bitmap drawn over background (premultiplied
// pixels, so a background of 0 keeps the bitmap's alpha). The caller deletes it (DeleteObject).
GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap *bitmap, HBITMAP *hbmReturn, ARGB background);
// Decoders over Qt's image readers: FileNotFound, UnknownImageFormat (also corrupt data),
// OutOfMemory. The image is a 32bppARGB bitmap (32bppRGB for an image without alpha).
GpStatus GdipCreateBitmapFromFile(const QString &fileName, GpBitmap **bitmap);
GpStatus GdipCreateBitmapFromStream(MemoryStream *stream, GpBitmap **bitmap);
GpStatus GdipLoadImageFromFile(const QString &fileName, GpImage **image);
GpStatus GdipLoadImageFromStream(MemoryStream *stream, GpImage **image);
GpStatus GdipDisposeImage(GpImage *image);

GpStatus GdipGetImageDimension(GpImage *image, float *width, float *height);
GpStatus GdipGetImageWidth(GpImage *image, uint32_t *width);
GpStatus GdipGetImageHeight(GpImage *image, uint32_t *height);
GpStatus GdipGetImagePixelFormat(GpImage *image, PixelFormat *format);

// ARGB not premultiplied; a point outside the bitmap: InvalidParameter, *color untouched.
GpStatus GdipBitmapGetPixel(GpBitmap *bitmap, int32_t x, int32_t y, ARGB *color);
GpStatus GdipBitmapSetPixel(GpBitmap *bitmap, int32_t x, int32_t y, ARGB color);

// rect null: the whole bitmap. Modes: Read and/or Write, with UserInputBuf the caller's
// lockedData->Scan0/Stride receive (read) or provide (write) the pixels. A second lock before the
// unlock: WrongState. Format conversion on lock and, for Write, back on unlock.
GpStatus GdipBitmapLockBits(
    GpBitmap *bitmap, const GpRect *rect, uint32_t flags, PixelFormat format, BitmapData *lockedData);
GpStatus GdipBitmapUnlockBits(GpBitmap *bitmap, BitmapData *lockedData);

// --- image attributes ------------------------------------------------------------------------
GpStatus GdipCreateImageAttributes(GpImageAttributes **attributes);
GpStatus GdipDisposeImageAttributes(GpImageAttributes *attributes);
// Pixels whose red, green and blue each lie between those of low and high become transparent
// when drawn (low == high keys exactly one colour). enable false removes the key.
GpStatus GdipSetImageAttributesColorKeys(
    GpImageAttributes *attributes, ColorAdjustType type, bool enable, ARGB colorLow, ARGB colorHigh);
// enable false removes the matrix; grayMatrix is only used with ColorMatrixFlagsAltGray.
GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes *attributes, ColorAdjustType type, bool enable,
    const ColorMatrix *colorMatrix, const ColorMatrix *grayMatrix, ColorMatrixFlags flags);

// --- graphics --------------------------------------------------------------------------------
// A graphics on what the device context shows (its selected bitmap, or the image it wraps).
GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics **graphics);
// A graphics drawing on the bitmap. While it exists the bitmap may still be read and drawn.
GpStatus GdipGetImageGraphicsContext(GpImage *image, GpGraphics **graphics);
GpStatus GdipDeleteGraphics(GpGraphics *graphics);

// Nearest neighbour draws unfiltered; every other mode filters (bilinear).
GpStatus GdipSetInterpolationMode(GpGraphics *graphics, InterpolationMode mode);
GpStatus GdipGetInterpolationMode(GpGraphics *graphics, InterpolationMode *mode);
GpStatus GdipSetPixelOffsetMode(GpGraphics *graphics, PixelOffsetMode mode);
GpStatus GdipSetSmoothingMode(GpGraphics *graphics, SmoothingMode mode);

// Angles in degrees, clockwise on the screen (y points down). Prepend applies the new operation
// before the existing transform, Append after it.
GpStatus GdipRotateWorldTransform(GpGraphics *graphics, float angle, MatrixOrder order);
GpStatus GdipTranslateWorldTransform(GpGraphics *graphics, float dx, float dy, MatrixOrder order);
GpStatus GdipScaleWorldTransform(GpGraphics *graphics, float sx, float sy, MatrixOrder order);
GpStatus GdipResetWorldTransform(GpGraphics *graphics);
// The six elements m11, m12, m21, m22, dx, dy of the world transform.
GpStatus GdipGetWorldTransformElements(GpGraphics *graphics, float elements[6]);

// Fills the whole surface with the colour (replacing, not blending), whatever the transform.
GpStatus GdipGraphicsClear(GpGraphics *graphics, ARGB color);

// Draws the source rectangle of the image into the destination rectangle through the world
// transform, honouring the attributes (colour key first, then colour matrix). srcUnit must be
// UnitPixel. A negative destination size mirrors the image.
GpStatus GdipDrawImageRectRect(GpGraphics *graphics, GpImage *image, float dstx, float dsty, float dstwidth,
    float dstheight, float srcx, float srcy, float srcwidth, float srcheight, Unit srcUnit,
    const GpImageAttributes *attributes, DrawImageAbort callback = nullptr, void *callbackData = nullptr);
GpStatus GdipDrawImageRectRectI(GpGraphics *graphics, GpImage *image, int32_t dstx, int32_t dsty,
    int32_t dstwidth, int32_t dstheight, int32_t srcx, int32_t srcy, int32_t srcwidth, int32_t srcheight,
    Unit srcUnit, const GpImageAttributes *attributes, DrawImageAbort callback = nullptr,
    void *callbackData = nullptr);
GpStatus GdipDrawImageI(GpGraphics *graphics, GpImage *image, int32_t x, int32_t y);
GpStatus GdipDrawImageRectI(
    GpGraphics *graphics, GpImage *image, int32_t x, int32_t y, int32_t width, int32_t height);

} // namespace platform::graphics
