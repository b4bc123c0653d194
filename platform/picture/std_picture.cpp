/*
 * Implements picture objects and their factory. OleCreatePictureIndirect checks a PICTDESC,
 * records the handle, the type and the size in HIMETRIC, and with fOwn registers the handle so
 * that the destructor frees it. Render maps a HIMETRIC source rectangle to pixels and draws it:
 * bitmaps are copied, icons are drawn with or without alpha blending, and metafiles are played
 * whole into memory at the requested scale before the source part is cut out. fitsRender and
 * toImage apply the same size limit that Render uses. The set of owned handles, the live-picture
 * counter and the fault plan are shared by all pictures.
 */
#include "platform/picture/std_picture.h"

#include "platform/core/checked_convert.h"
#include "platform/core/ole_color.h"
#include "platform/graphics/gdi_internal.h"
#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/live_registry.h"
#include "platform/picture/picture_faults.h"
#include "platform/picture/picture_test.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace platform::picture {

using graphics::DeviceContext;
using graphics::GdiBitmap;
using graphics::Icon;
using graphics::Metafile;

namespace {

// Every object made is counted, including objects dropped after a failed check, whose destructor
// takes the count back down; test::livePictures reads it.
int g_livePictures = 0;

// Handles some picture owns; a second owner would destroy them twice.
std::set<const void *> &ownedHandles()
{
    static std::set<const void *> handles;
    return handles;
}

// Source extent in HIMETRIC to a pixel extent of the picture; start and end, before ordering.
double toPixels(double himetric, int32_t extentHimetric, int pixels)
{
    // With an extent of 2540 HIMETRIC over 96 pixels, 1270 maps to 48.0; any fraction is left for
    // the caller to round.
    return himetric * pixels / extentHimetric;
}

// Whether a rectangle's far edge (start + extent) and the extent's size are ints: Render works
// on both in int arithmetic.
bool edgeFits(int32_t start, int32_t extent)
{
    // Summed in 64 bits so the check itself cannot overflow; INT32_MIN is refused because Render
    // takes std::abs of extents, and that does not fit in an int.
    const int64_t end = int64_t(start) + extent;
    return extent != std::numeric_limits<int32_t>::min() && end >= std::numeric_limits<int32_t>::min()
        && end <= std::numeric_limits<int32_t>::max();
}

// Where a cut of `extent` pixels out of the played picture starts. A start beyond either end of
// the picture cuts only transparent pixels wherever it lies, so it is brought that near: as an int
// it neither wraps into the picture nor puts the cut's far edge past the int range.
int cutStart(double start, int extent, int playedExtent)
{
    // The upper bound keeps start + extent - 1 within INT32_MAX, and the lower bound -extent
    // places the cut just left of the picture, e.g. a start of -1e12 with extent 50 becomes -50.
    const double highest
        = std::min(double(playedExtent), double(std::numeric_limits<int32_t>::max()) - extent + 1);
    return int(std::lround(std::clamp(start, -double(extent), highest)));
}

// Whether a metafile played whole at this many pixels fits the memory Render allows itself.
bool playedSizeFits(double width, double height)
{
    // At 4 bytes a pixel the played image stays under 2^31 bytes, with each side at most 32767
    // pixels; e.g. 30000 x 30000 needs 3.6e9 bytes and is refused.
    return width * height * 4 < 0x7FFFFFFF && width <= 0x7FFF && height <= 0x7FFF;
}

} // namespace

int32_t pixelsToHimetric(int32_t pixels)
{
    // 2540 HIMETRIC per inch over 96 pixels per inch: 100 pixels give 2645.83, rounded to 2646; a
    // result outside int32 raises, as pictureFromRecording relies on.
    return roundToInt32(double(pixels) * 2540.0 / 96.0);
}

int32_t himetricToPixels(int32_t himetric)
{
    // 2646 HIMETRIC gives 100.01, so 100 pixels: at this size the two conversions return to their
    // start.
    return roundToInt32(double(himetric) * 96.0 / 2540.0);
}

// --- StdPicture ----------------------------------------------------------------------------------

StdPicture::~StdPicture()
{
    // Counted down even for pictures that own nothing.
    --g_livePictures;
    // Pictures made without fOwn leave their handles to the caller.
    if (!m_owns)
        return;
    if (m_bitmap != nullptr) {
        // Erased before destroying, so a handle later made at the same address can be owned again.
        ownedHandles().erase(m_bitmap);
        graphics::DeleteObject(m_bitmap);
    }
    if (m_icon != nullptr) {
        ownedHandles().erase(m_icon);
        graphics::DestroyIcon(m_icon);
    }
    if (m_metafile != nullptr) {
        ownedHandles().erase(m_metafile);
        graphics::DeleteEnhMetaFile(m_metafile);
    }
}

OLE_HANDLE StdPicture::Handle() const
{
    // OleCreatePictureIndirect sets at most one of the three handle fields, so the first non-null
    // one is the picture's handle; an empty picture gives 0.
    if (m_bitmap != nullptr)
        return reinterpret_cast<OLE_HANDLE>(m_bitmap);
    if (m_icon != nullptr)
        return reinterpret_cast<OLE_HANDLE>(m_icon);
    return reinterpret_cast<OLE_HANDLE>(m_metafile);
}

OLE_HANDLE StdPicture::hPal() const
{
    return reinterpret_cast<OLE_HANDLE>(m_palette);
}

QSize StdPicture::pixelSize() const
{
    // Liveness is checked so that a handle destroyed elsewhere gives an empty size.
    if (m_bitmap != nullptr && GdiBitmap::isLive(m_bitmap))
        return QSize(m_bitmap->width(), m_bitmap->height());
    if (m_icon != nullptr && Icon::isLive(m_icon))
        return m_icon->size();
    // A metafile's size comes from the stored HIMETRIC extent, not from the handle.
    if (m_metafile != nullptr)
        return QSize(himetricToPixels(m_width), himetricToPixels(m_height));
    return QSize();
}

QImage StdPicture::toImage() const
{
    if (m_bitmap != nullptr && GdiBitmap::isLive(m_bitmap)) {
        QImage image = m_bitmap->toImage();
        // A bitmap whose alpha bytes are all 0 is a plain GDI bitmap: opaque.
        bool anyAlpha = false;
        // The scan stops at the first non-zero alpha byte.
        for (int y = 0; y < image.height() && !anyAlpha; ++y) {
            const auto *row = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (row[x] >> 24) {
                    anyAlpha = true;
                    break;
                }
            }
        }
        // All-zero alpha means a bitmap without alpha, such as one from pictureFromImageAsBitmap
        // with keepAlpha false; forcing 255 shows it opaque instead of fully transparent.
        if (!anyAlpha) {
            for (int y = 0; y < image.height(); ++y) {
                auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    row[x] |= 0xFF000000u;
            }
        }
        return image;
    }
    if (m_icon != nullptr && Icon::isLive(m_icon))
        return m_icon->toImage();
    if (m_metafile != nullptr && Metafile::isLive(m_metafile)) {
        // A metafile only declares its size: one Render would refuse is not played either.
        const QSize size = pixelSize();
        return playedSizeFits(size.width(), size.height()) ? m_metafile->render(size) : QImage();
    }
    return QImage();
}

HRESULT StdPicture::Render(HDC hdc, int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t xSrc, int32_t ySrc,
    int32_t cxSrc, int32_t cySrc, const RECT * /*bounds*/) const
{
    // An armed fault answers before any check, so tests reach callers' failure paths with valid
    // arguments.
    if (const auto failure = pictureFaults().take(PictureOp::Render))
        return *failure;
    // The order of the checks fixes which code a call with several problems gets: picture, then
    // device context, then zero extents and sizes, then int ranges.
    if (m_type == PICTYPE_NONE || m_type == PICTYPE_UNINITIALIZED || Handle() == 0)
        return CTL_E_INVALIDPICTURE;
    if (!DeviceContext::isLive(hdc))
        return E_INVALIDARG;
    // A zero source extent would divide by zero in the scales below.
    if (cxSrc == 0 || cySrc == 0 || m_width <= 0 || m_height <= 0)
        return E_INVALIDARG;
    if (!edgeFits(x, cx) || !edgeFits(y, cy) || !edgeFits(xSrc, cxSrc) || !edgeFits(ySrc, cySrc))
        return E_INVALIDARG;
    // A zero destination draws nothing but succeeds once the arguments have passed.
    if (cx == 0 || cy == 0)
        return S_OK;

    if (m_type == PICTYPE_METAFILE || m_type == PICTYPE_ENHMETAFILE) {
        if (!Metafile::isLive(m_metafile))
            return E_FAIL;
        // Render the whole picture at the scale the source rectangle asks for, then cut it out.
        const double scaleX = std::abs(double(cx)) / std::abs(double(cxSrc));
        const double scaleY = std::abs(double(cy)) / std::abs(double(cySrc));
        const double fullW = m_width * scaleX, fullH = m_height * scaleY;
        if (!playedSizeFits(fullW, fullH))
            return E_OUTOFMEMORY;
        // At least 1 pixel each way, so a tiny scale still plays.
        const QSize full(std::max(1, int(std::lround(fullW))), std::max(1, int(std::lround(fullH))));
        QImage rendered = m_metafile->render(full);
        if (rendered.isNull())
            return E_OUTOFMEMORY;
        const double left = std::min(xSrc, xSrc + cxSrc) * scaleX;
        // HIMETRIC y grows upward, so the top in the image is the height minus the higher source
        // edge; ySrc = Height with cySrc = -Height gives top 0.
        const double top = (m_height - double(std::max(ySrc, ySrc + cySrc))) * scaleY;
        // The cut always has the destination's size, so nothing is scaled again when drawing;
        // QImage::copy fills any part outside the played image with zero pixels.
        const QRect cut(cutStart(left, std::abs(cx), rendered.width()),
            cutStart(top, std::abs(cy), rendered.height()), std::abs(cx), std::abs(cy));
        rendered = rendered.copy(cut);
        const bool mirrorX = (cxSrc < 0) != (cx < 0);
        // An upright source has a negative cySrc; a positive cySrc or a negative cy flips
        // vertically, and the two together cancel.
        const bool mirrorY = (cySrc > 0) != (cy < 0);
        const int left0 = std::min(x, x + cx), top0 = std::min(y, y + cy);
        // For each mirrored axis the origin moves to the far edge and the extent turns negative,
        // so the image still fills the same rectangle.
        graphics::detail::gdiDraw(*hdc, rendered, mirrorX ? left0 + std::abs(cx) : left0,
            mirrorY ? top0 + std::abs(cy) : top0, mirrorX ? -std::abs(cx) : std::abs(cx),
            mirrorY ? -std::abs(cy) : std::abs(cy));
        return S_OK;
    }

    QImage source;
    bool alphaIcon = false;
    if (m_type == PICTYPE_BITMAP) {
        if (!GdiBitmap::isLive(m_bitmap))
            return E_FAIL;
        const graphics::Surface surface = m_bitmap->surface();
        // Copied through the bitmap surface's clip.
        source = graphics::copySurface(surface, surface.clip);
    } else {
        if (!Icon::isLive(m_icon))
            return E_FAIL;
        source = m_icon->toImage();
        // Whether the icon carries alpha chooses the drawing path below.
        alphaIcon = m_icon->hasAlpha();
    }
    if (source.isNull())
        return E_OUTOFMEMORY;
    // The source rectangle in the picture's pixels; y measured from the top.
    const int pw = source.width(), ph = source.height();
    // Edges are taken in the pixels of the actual image, which can differ by rounding from the
    // size derived from HIMETRIC.
    const double sx0 = toPixels(xSrc, m_width, pw), sx1 = toPixels(double(xSrc) + cxSrc, m_width, pw);
    // Flipped to top-down y: with Height 2646 over 100 pixels, ySrc 2646 and cySrc -2646 give sy0
    // 0 and sy1 100.
    const double sy0 = toPixels(m_height - double(ySrc), m_height, ph);
    const double sy1 = toPixels(m_height - (double(ySrc) + cySrc), m_height, ph);
    // Edges are rounded, and the far QPoint is inclusive, hence the -1; clipping to the image
    // keeps only the part of the source that lies inside it.
    const QRect cut
        = QRect(QPoint(int(std::lround(std::min(sx0, sx1))), int(std::lround(std::min(sy0, sy1)))),
            QPoint(int(std::lround(std::max(sx0, sx1))) - 1, int(std::lround(std::max(sy0, sy1))) - 1))
              .intersected(source.rect());
    // A source wholly outside the picture draws nothing but succeeds.
    if (cut.isEmpty())
        return S_OK;
    if (cut != source.rect())
        source = source.copy(cut);
    // Here the source direction is read from the pixel edges, where an upright source has sy1 >
    // sy0.
    const bool mirrorX = (sx1 < sx0) != (cx < 0);
    const bool mirrorY = (sy1 < sy0) != (cy < 0);
    const int left = std::min(x, x + cx), top = std::min(y, y + cy);
    const int dx = mirrorX ? left + std::abs(cx) : left, dy = mirrorY ? top + std::abs(cy) : top;
    const int dw = mirrorX ? -std::abs(cx) : std::abs(cx), dh = mirrorY ? -std::abs(cy) : std::abs(cy);
    if (m_type == PICTYPE_BITMAP) {
        graphics::detail::gdiCopy(*hdc, source, dx, dy, dw, dh);
    } else if (alphaIcon && hdc->surface().image.depth() == 32) {
        const graphics::Surface target = hdc->surface();
        QImage device;
        QPainter painter;
        target.beginPainter(painter, device);
        // QPainter gets the positive rectangle, so mirroring is applied to the image instead.
        painter.drawImage(QRect(left, top, std::abs(cx), std::abs(cy)), source.mirrored(mirrorX, mirrorY));
        painter.end();
    } else {
        graphics::detail::gdiDraw(*hdc, source, dx, dy, dw, dh);
    }
    return S_OK;
}

bool StdPicture::fitsRender(int32_t cx, int32_t cy, int32_t cxSrc, int32_t cySrc) const
{
    // The same sums as Render's, so that the answer is Render's to the last bit.
    if ((m_type != PICTYPE_METAFILE && m_type != PICTYPE_ENHMETAFILE) || cx == 0 || cy == 0 || cxSrc == 0
        || cySrc == 0)
        return true;
    const double scaleX = std::abs(double(cx)) / std::abs(double(cxSrc));
    const double scaleY = std::abs(double(cy)) / std::abs(double(cySrc));
    return playedSizeFits(m_width * scaleX, m_height * scaleY);
}

// --- OleCreatePictureIndirect --------------------------------------------------------------------

HRESULT OleCreatePictureIndirect(const PICTDESC *desc, bool fOwn, StdPicturePtr *picture)
{
    // The out pointer is cleared before any other check, so every failure after this point leaves
    // it null.
    if (picture == nullptr)
        return E_POINTER;
    picture->reset();
    if (desc == nullptr)
        return E_POINTER;
    const uint32_t size = desc->cbSizeofstruct;
    // The size is only checked against the accepted values; it never limits which fields are read.
    if (size != 8 && size != 12 && size != 16 && size != sizeof(PICTDESC))
        return E_INVALIDARG;
    // The fault plan is consulted after the argument checks, so an armed fault never hides an
    // argument error.
    if (const auto failure = pictureFaults().take(PictureOp::OleCreatePictureIndirect))
        return *failure;

    // Made before the type checks; after a failed check it is dropped, and with m_owns still false
    // its destructor frees nothing.
    std::shared_ptr<StdPicture> made(new StdPicture());
    ++g_livePictures;
    made->m_type = desc->picType;
    const void *handle = nullptr;
    switch (desc->picType) {
    // An empty picture has no handle and a size of 0, and no ownership is recorded for it.
    case PICTYPE_UNINITIALIZED:
    case PICTYPE_NONE:
        *picture = made;
        return S_OK;
    case PICTYPE_BITMAP:
        // A palette is optional, but when given it must be a live GDI object of the palette kind.
        if (!GdiBitmap::isLive(desc->bmp.hbitmap)
            || (desc->bmp.hpal != nullptr
                && (!graphics::detail::isLive(desc->bmp.hpal, graphics::detail::LiveKind::GdiOther)
                    || desc->bmp.hpal->kind() != graphics::GdiObject::Kind::Palette)))
            return E_INVALIDARG;
        made->m_bitmap = desc->bmp.hbitmap;
        made->m_palette = desc->bmp.hpal;
        made->m_width = pixelsToHimetric(desc->bmp.hbitmap->width());
        made->m_height = pixelsToHimetric(desc->bmp.hbitmap->height());
        handle = made->m_bitmap;
        break;
    case PICTYPE_METAFILE:
        // Here the extents come from the description in HIMETRIC and must be at least 1.
        if (!Metafile::isLive(desc->wmf.hmeta) || desc->wmf.xExt < 1 || desc->wmf.yExt < 1)
            return E_INVALIDARG;
        made->m_metafile = desc->wmf.hmeta;
        made->m_width = desc->wmf.xExt;
        made->m_height = desc->wmf.yExt;
        handle = made->m_metafile;
        break;
    case PICTYPE_ICON:
        if (!Icon::isLive(desc->icon.hicon))
            return E_INVALIDARG;
        made->m_icon = desc->icon.hicon;
        made->m_width = pixelsToHimetric(made->m_icon->size().width());
        made->m_height = pixelsToHimetric(made->m_icon->size().height());
        handle = made->m_icon;
        break;
    case PICTYPE_ENHMETAFILE: {
        if (!Metafile::isLive(desc->emf.hemf))
            return E_INVALIDARG;
        made->m_metafile = desc->emf.hemf;
        // The frame of our recordings is measured in pixels at 96 per inch.
        const QRectF frame = made->m_metafile->frame();
        // The frame is rounded to whole pixels first, e.g. 99.6 becomes 100 and then 2646
        // HIMETRIC.
        made->m_width = pixelsToHimetric(int32_t(std::lround(frame.width())));
        made->m_height = pixelsToHimetric(int32_t(std::lround(frame.height())));
        handle = made->m_metafile;
        break;
    }
    default:
        return E_INVALIDARG;
    }
    if (fOwn) {
        // The insert fails when another picture already owns the handle, and this second owner is
        // refused.
        if (!ownedHandles().insert(handle).second) {
            made->m_bitmap = nullptr;
            made->m_icon = nullptr;
            made->m_metafile = nullptr;
            return E_INVALIDARG;
        }
        made->m_owns = true;
    }
    *picture = made;
    return S_OK;
}

// --- OleTranslateColor ---------------------------------------------------------------------------

HRESULT OleTranslateColor(OLE_COLOR color, HPALETTE palette, uint32_t *colorref)
{
    if (const auto failure = pictureFaults().take(PictureOp::OleTranslateColor))
        return *failure;
    uint32_t result = 0;
    // The top byte picks the kind: 0x00 and 0x02 pass the RGB through as 0x00BBGGRR, 0x80 is a
    // system colour and 0x01 a palette index.
    switch (color >> 24) {
    case 0x00:
    case 0x02:
        result = color & 0xFFFFFF;
        break;
    case 0x80:
        // Fails for system colour indexes that oleColorToBgr does not know.
        if (!oleColorToBgr(color, &result))
            return E_INVALIDARG;
        break;
    case 0x01: {
        const uint32_t index = color & 0xFFFF;
        // The index is the low 16 bits; the next byte must be zero, and the palette must be a live
        // palette that holds the index, e.g. 0x01000003 needs at least 4 entries.
        if ((color & 0xFF0000) != 0 || palette == nullptr
            || !graphics::detail::isLive(palette, graphics::detail::LiveKind::GdiOther)
            || palette->kind() != graphics::GdiObject::Kind::Palette || index >= palette->colors().size())
            return E_INVALIDARG;
        const QRgb rgb = palette->colors()[index];
        result = graphics::RGB(uint8_t(qRed(rgb)), uint8_t(qGreen(rgb)), uint8_t(qBlue(rgb)));
        break;
    }
    default:
        return E_INVALIDARG;
    }
    // Written only on success, so a failure leaves *colorref untouched.
    if (colorref != nullptr)
        *colorref = result;
    return S_OK;
}

// --- test seams ----------------------------------------------------------------------------------

PictureFaultPlan &pictureFaults()
{
    // E_FAIL is the result that arm(op) without a code arms.
    static PictureFaultPlan plan(E_FAIL);
    return plan;
}

int test::livePictures()
{
    return g_livePictures;
}

} // namespace platform::picture
