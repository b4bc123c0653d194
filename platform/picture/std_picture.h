#pragma once

// Picture objects: a bitmap, icon or metafile handle with its type and its size in HIMETRIC
// (0.01 mm), shared by counted reference (StdPicturePtr), as the window definitions, the game and
// the picture control pass pictures around. One thread: the user-interface thread.

#include "platform/graphics/gdi.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>

class QPicture;

namespace platform::picture {

using graphics::HBITMAP;
using graphics::HDC;
using graphics::HENHMETAFILE;
using graphics::HICON;
using graphics::HMETAFILE;
using graphics::HPALETTE;
using graphics::RECT;

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = int32_t(0x80004005);
constexpr HRESULT E_POINTER = int32_t(0x80004003);
constexpr HRESULT E_INVALIDARG = int32_t(0x80070057);
constexpr HRESULT E_OUTOFMEMORY = int32_t(0x8007000E);
constexpr HRESULT E_UNEXPECTED = int32_t(0x8000FFFF);
// A picture object without a picture cannot render.
constexpr HRESULT CTL_E_INVALIDPICTURE = int32_t(0x800A01E1);

// The handle as the automation interface shows it: 0 for none.
using OLE_HANDLE = uintptr_t;
using OLE_COLOR = uint32_t;

enum PictureType : int16_t {
    PICTYPE_UNINITIALIZED = -1,
    PICTYPE_NONE = 0,
    PICTYPE_BITMAP = 1,
    PICTYPE_METAFILE = 2,
    PICTYPE_ICON = 3,
    PICTYPE_ENHMETAFILE = 4,
};

struct PictDescBitmap
{
    HBITMAP hbitmap;
    HPALETTE hpal;
};
struct PictDescMetafile
{
    HMETAFILE hmeta;
    int32_t xExt; // HIMETRIC
    int32_t yExt;
};
struct PictDescIcon
{
    HICON hicon;
};
struct PictDescEnhMetafile
{
    HENHMETAFILE hemf;
};

struct PICTDESC
{
    uint32_t cbSizeofstruct = sizeof(PICTDESC);
    int16_t picType = PICTYPE_NONE;
    union {
        PictDescBitmap bmp;
        PictDescMetafile wmf;
        PictDescIcon icon;
        PictDescEnhMetafile emf;
    };
};

// Pixels <-> HIMETRIC at 96 pixels per inch: himetric = pixels * 2540 / 96, rounded to the
// nearest (a half to even); pixels = himetric * 96 / 2540 rounded the same way.
int32_t pixelsToHimetric(int32_t pixels);
int32_t himetricToPixels(int32_t himetric);

// A picture object. Made by OleCreatePictureIndirect, the from* helpers or LoadPicture; shared
// through StdPicturePtr. When it owns its handle (fOwn) it destroys the handle with itself.
class StdPicture
{
public:
    StdPicture(const StdPicture &) = delete;
    StdPicture &operator=(const StdPicture &) = delete;
    ~StdPicture();

    // --- the automation interface ---
    OLE_HANDLE Handle() const;
    OLE_HANDLE hPal() const;
    int16_t Type() const { return m_type; }
    int32_t Width() const { return m_width; } // HIMETRIC
    int32_t Height() const { return m_height; }
    // Draws the source rectangle (HIMETRIC, y measured upwards: ySrc is the bottom edge when cySrc
    // is negative, so (0, Height, Width, -Height) is the whole picture upright) into the
    // destination rectangle (pixels; a negative extent mirrors). Bitmaps are copied as StretchBlt
    // copies (alpha bytes included); icons are drawn as DrawIconEx draws them; metafiles are
    // played into the rectangle. bounds is not needed and may be null.
    // No picture: CTL_E_INVALIDPICTURE; a null or dead hdc, or a rectangle whose far edge is no
    // int: E_INVALIDARG.
    HRESULT Render(HDC hdc, int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t xSrc, int32_t ySrc,
        int32_t cxSrc, int32_t cySrc, const RECT *bounds = nullptr) const;

    // --- for C++ callers ---
    // False when Render would refuse to draw the source extent (cxSrc, cySrc) into a cx x cy
    // rectangle as too large (E_OUTOFMEMORY): a metafile is played whole, in memory, at the scale
    // asked before the source rectangle is cut out. Asking costs nothing; bitmaps and icons fit.
    bool fitsRender(int32_t cx, int32_t cy, int32_t cxSrc, int32_t cySrc) const;
    HBITMAP bitmapHandle() const { return m_bitmap; }
    HICON iconHandle() const { return m_icon; }
    HENHMETAFILE metafileHandle() const { return m_metafile; } // types 2 and 4
    HPALETTE paletteHandle() const { return m_palette; }
    bool ownsHandle() const { return m_owns; }
    // Size in whole pixels (from HIMETRIC for metafiles).
    QSize pixelSize() const;
    // The picture as an ARGB32_Premultiplied image of its pixel size, for showing it on a
    // window; a null image when there is no picture, or for a metafile larger than Render plays.
    QImage toImage() const;

private:
    friend HRESULT OleCreatePictureIndirect(const PICTDESC *, bool, std::shared_ptr<StdPicture> *);
    StdPicture() = default;

    int16_t m_type = PICTYPE_NONE;
    int32_t m_width = 0;
    int32_t m_height = 0;
    HBITMAP m_bitmap = nullptr;
    HPALETTE m_palette = nullptr;
    HICON m_icon = nullptr;
    HENHMETAFILE m_metafile = nullptr;
    bool m_owns = false;
};

using StdPicturePtr = std::shared_ptr<StdPicture>;

// Makes a picture object from the description. PICTYPE_NONE (or UNINITIALIZED) gives an empty
// picture. A bitmap, icon or metafile handle that is null or dead, a metafile extent below 1, a
// handle that another picture already owns (fOwn twice would destroy it twice), or a
// cbSizeofstruct other than 8, 12, 16 or sizeof(PICTDESC): E_INVALIDARG; null desc or out:
// E_POINTER. With fOwn the picture destroys the handle when it goes (DeleteObject, DestroyIcon,
// DeleteEnhMetaFile); a bitmap still selected into a device context then stays alive.
HRESULT OleCreatePictureIndirect(const PICTDESC *desc, bool fOwn, StdPicturePtr *picture);

// OLE colour to COLORREF: 0x00BBGGRR as it is, 0x800000nn the system colour nn, 0x02BBGGRR its
// colour. Anything else (an unknown system index, a palette index) gives E_INVALIDARG and leaves
// *colorref as it was; colorref may be null to only validate. The palette is not needed.
HRESULT OleTranslateColor(OLE_COLOR color, HPALETTE palette, uint32_t *colorref);

// --- making pictures from Qt images (each picture owns its handle) ---
// A 32-bpp bitmap picture. keepAlpha and an image with alpha: premultiplied pixels with their
// alpha; otherwise the colours with alpha bytes 0, as a GDI bitmap without alpha holds them.
StdPicturePtr pictureFromImageAsBitmap(const QImage &image, bool keepAlpha);
// An icon picture: colour bits as above plus a mask set where the image is transparent
// (alpha below 128).
StdPicturePtr pictureFromImageAsIcon(const QImage &image, bool keepAlpha);
// A metafile picture (PICTYPE_ENHMETAFILE, or PICTYPE_METAFILE when enhanced is false) of the
// recording, whose frame rectangle is sizePixels at 96 pixels per inch.
StdPicturePtr pictureFromRecording(const QPicture &recording, QSize sizePixels, bool enhanced = true);

// Loads a picture from a file or resource path (":/assets/x.jpg"): JPEG, PNG, BMP, GIF become
// bitmap pictures, ICO an icon picture, ".qpic" (a saved QPicture) an enhanced metafile. An image
// with transparent pixels (a GIF's transparent index, a PNG's alpha) becomes a bitmap that keeps
// its alpha, so its transparent pixels stay transparent wherever it is drawn with alpha. An empty
// path gives an empty picture (Type 0). A missing file raises platform::PlatformError 53 ("File
// not found"); unreadable data 481 ("Invalid picture").
StdPicturePtr LoadPicture(const QString &path);

} // namespace platform::picture
