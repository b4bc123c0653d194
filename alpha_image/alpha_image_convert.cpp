// AlphaImage: turning a picture object into the GDI+ source bitmap and colour-key attributes the
// composition draws from, and the small helpers around it.

#include "alpha_image/alpha_image.h"

#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/gdiplus_objects.h"

#include "platform/core/checked_convert.h"
#include "platform/core/platform_error.h"
#include "platform/imaging/wic_result.h"
#include "platform/runtime/scale.h"

#include <cmath>
#include <exception>
#include <limits>
#include <vector>

using namespace platform::graphics;
using platform::PlatformError;
using platform::picture::StdPicture;

namespace {

// width x 4 x height as the 32-bit signed byte count of a 32-bpp picture; overflow beyond it.
int32_t dibByteSize(int32_t width, int32_t height)
{
    return platform::checkedInt32(int64_t(width) * 4 * int64_t(height));
}

// A picture that cannot render is an error with the platform's text for the result code.
[[noreturn]] void raiseRenderFailure(platform::picture::HRESULT hr)
{
    throw PlatformError::fromResultCode(hr, platform::imaging::resultCodeMeaning(hr));
}

// The working header: 32 bpp, rows top-down.
BITMAPINFO dibHeader(int32_t width, int32_t height)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = uint32_t(dibByteSize(width, height));
    return info;
}

// Takes pixels that carry alpha as premultiplied and copies them into a bitmap of their own.
// The wrapping bitmap references buffer, so it must go before the buffer does.
bool cloneAlphaPixels(
    uint8_t *buffer, int32_t width, int32_t height, GpBitmapPtr &wrapBitmap, GpBitmapPtr &newBitmap)
{
    const int32_t stride = dibByteSize(width, 1);
    if (GdipCreateBitmapFromScan0(width, height, stride, PixelFormat32bppPARGB, buffer, outPtr(wrapBitmap))
        != GpStatus::Ok)
        return false;
    return GdipCloneBitmapAreaI(
               0, 0, width, height, PixelFormat32bppARGB, wrapBitmap.get(), outPtr(newBitmap))
        == GpStatus::Ok;
}

} // namespace

// What one conversion makes, released in reverse order of declaration when it ends: the new
// objects that did not reach the slots, the bitmap wrapping the pixels before the pixels, the
// selection before the DIB it selected, the icon's bitmap copies, and last the DC.
struct AlphaImage::PictureConversion
{
    HdcPtr dc;
    HBitmapPtr iconMask;
    HBitmapPtr iconColor;
    HBitmapPtr dib;
    SelectionGuard selection;
    std::vector<uint8_t> iconPixels;
    GpBitmapPtr wrapBitmap; // references iconPixels or the DIB's pixels
    GpImageAttributesPtr attributes;
    GpBitmapPtr bitmap;
    // the picture's size in pixels, and its 32-bpp header
    int32_t width = 0;
    int32_t height = 0;
    int32_t byteSize = 0;
    BITMAPINFO info {};
};

int32_t AlphaImage::pvHimetricToPixels(float sngValue)
{
    // The horizontal factor serves heights as well.
    const double pixels = std::floor(double(sngValue) * 1440.0 / 2540.0 / rt::kTwipsPerPixel + 0.5);
    if (std::isnan(pixels) || pixels < std::numeric_limits<int32_t>::min()
        || pixels > std::numeric_limits<int32_t>::max())
        throw PlatformError::overflow();
    return int32_t(pixels);
}

bool AlphaImage::pvBufferHasAlpha(const uint8_t *pBuffer, int32_t lSize)
{
    if (!pBuffer)
        return false;
    for (int32_t i = 3; i < lSize; i += 4) {
        if (pBuffer[i] != 0)
            return true;
    }
    return false;
}

void AlphaImage::pvColorToArgb(int32_t clrValue, float sngAlpha, uint32_t &lArgb)
{
    uint32_t rgb = 0; // a failed translation leaves black, and its result is not looked at
    platform::picture::OleTranslateColor(uint32_t(clrValue), nullptr, &rgb);
    int32_t alpha = platform::roundToInt32(double(sngAlpha) * 255.0);
    alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    const uint32_t red = rgb & 0xFF;
    const uint32_t green = (rgb >> 8) & 0xFF;
    const uint32_t blue = (rgb >> 16) & 0xFF;
    lArgb = (uint32_t(alpha) << 24) | (red << 16) | (green << 8) | blue;
}

bool AlphaImage::pvCreateDib(
    HDC hDC, int32_t lWidth, int32_t lHeight, HBitmapPtr &hDib, void *&lpBits, bool bFillsAll)
{
    try {
        const BITMAPINFO info = dibHeader(lWidth, lHeight);
        hDib.reset(bFillsAll ? createDIBSectionUnzeroed(hDC, &info, DIB_RGB_COLORS, &lpBits)
                             : CreateDIBSection(hDC, &info, DIB_RGB_COLORS, &lpBits, nullptr, 0));
        return hDib != nullptr;
    } catch (const std::exception &) {
        pvRecordError("pvCreateDib");
        return false;
    }
}

bool AlphaImage::pvPreparePicture(const StdPicturePtr &oPicture, int32_t clrKey, GpBitmapPtr &hSourceBitmap,
    GpImageAttributesPtr &hKeyAttributes)
{
    try {
        PictureConversion conversion;
        // No picture converts to none: both slots are emptied.
        if (oPicture && oPicture->Handle() != 0 && !convertPicture(*oPicture, clrKey, conversion))
            return false;
        // the slots release what they held only now, when both new objects are at hand
        hSourceBitmap = std::move(conversion.bitmap);
        hKeyAttributes = std::move(conversion.attributes);
        return true;
    } catch (const std::exception &) {
        pvRecordError("pvPreparePicture");
    }
    return false;
}

bool AlphaImage::convertPicture(StdPicture &picture, int32_t clrKey, PictureConversion &conversion)
{
    conversion.width = pvHimetricToPixels(float(picture.Width()));
    conversion.height = pvHimetricToPixels(float(picture.Height()));
    conversion.dc.reset(CreateCompatibleDC(nullptr));
    if (!conversion.dc)
        return false;
    conversion.info = dibHeader(conversion.width, conversion.height);
    conversion.byteSize = dibByteSize(conversion.width, conversion.height);
    const bool converted = picture.Type() == platform::picture::PICTYPE_ICON
        ? copyIconPixels(picture, conversion)
        : renderPicture(picture, clrKey, conversion);
    if (!converted)
        return false;
    if (clrKey == -1)
        return true;
    uint32_t low = 0;
    uint32_t high = 0;
    pvColorToArgb(clrKey, 1.0f, low);
    pvColorToArgb(clrKey, 1.0f, high);
    if (GdipCreateImageAttributes(outPtr(conversion.attributes)) != GpStatus::Ok)
        return false;
    return GdipSetImageAttributesColorKeys(
               conversion.attributes.get(), ColorAdjustTypeDefault, true, low, high)
        == GpStatus::Ok;
}

bool AlphaImage::copyIconPixels(StdPicture &picture, PictureConversion &conversion)
{
    ICONINFO iconInfo {};
    const bool gotInfo = GetIconInfo(picture.iconHandle(), &iconInfo);
    conversion.iconMask.reset(iconInfo.hbmMask);
    conversion.iconColor.reset(iconInfo.hbmColor);
    if (!gotInfo)
        return false;
    // an icon that converts to no pixels has no buffer to read into
    if (conversion.byteSize <= 0)
        throw PlatformError::subscriptOutOfRange();
    std::vector<uint8_t> &pixels = conversion.iconPixels;
    pixels.assign(size_t(conversion.byteSize), 0);
    if (GetDIBits(conversion.dc.get(), conversion.iconColor.get(), 0, uint32_t(conversion.height),
            pixels.data(), &conversion.info, DIB_RGB_COLORS)
        == 0)
        return false;
    if (pvBufferHasAlpha(pixels.data(), conversion.byteSize))
        return cloneAlphaPixels(
            pixels.data(), conversion.width, conversion.height, conversion.wrapBitmap, conversion.bitmap);
    return GdipCreateBitmapFromHICON(picture.iconHandle(), outPtr(conversion.bitmap)) == GpStatus::Ok;
}

bool AlphaImage::renderPicture(StdPicture &picture, int32_t &clrKey, PictureConversion &conversion)
{
    namespace pic = platform::picture;
    const int32_t width = conversion.width;
    const int32_t height = conversion.height;
    // A metafile only declares its extent: one too large to play is refused as Render refuses
    // it, before pixels of that size are made and filled for nothing.
    if (!picture.fitsRender(width, height, picture.Width(), -picture.Height()))
        raiseRenderFailure(pic::E_OUTOFMEMORY);
    void *bits = nullptr;
    conversion.dib.reset(
        CreateDIBSection(conversion.dc.get(), &conversion.info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!conversion.dib)
        return false;
    conversion.selection.select(conversion.dc.get(), conversion.dib.get());
    const int16_t type = picture.Type();
    if (type == pic::PICTYPE_METAFILE || type == pic::PICTYPE_ENHMETAFILE)
        clrKey = 0xFF00FF; // metafiles are drawn over magenta and keyed on it
    if (clrKey != -1) {
        uint32_t rgb = uint32_t(clrKey);
        pic::OleTranslateColor(uint32_t(clrKey), nullptr, &rgb);
        clrKey = int32_t(rgb);
        const HBrushPtr brush(CreateSolidBrush(COLORREF(rgb)));
        const RECT rect { 0, 0, width, height };
        FillRect(conversion.dc.get(), &rect, brush.get());
    }
    // HIMETRIC y points up: start at the top edge with a negative height
    const pic::HRESULT hr = picture.Render(conversion.dc.get(), 0, 0, width, height, 0, picture.Height(),
        picture.Width(), -picture.Height(), nullptr);
    if (hr < 0)
        raiseRenderFailure(hr);
    auto *pixels = static_cast<uint8_t *>(bits);
    if (pvBufferHasAlpha(pixels, conversion.byteSize))
        return cloneAlphaPixels(pixels, width, height, conversion.wrapBitmap, conversion.bitmap);
    if (type == pic::PICTYPE_BITMAP)
        return GdipCreateBitmapFromHBITMAP(
                   picture.bitmapHandle(), picture.paletteHandle(), outPtr(conversion.bitmap))
            == GpStatus::Ok;
    return GdipCreateBitmapFromHBITMAP(conversion.dib.get(), nullptr, outPtr(conversion.bitmap))
        == GpStatus::Ok;
}
