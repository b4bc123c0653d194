// AlphaImage: turning a picture object into the GDI+ source bitmap and colour-key attributes the
// composition draws from, and the small helpers around it.

#include "alpha_image/alpha_image.h"

#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/gdiplus_objects.h"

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
int32_t dibByteSize(int32_t lWidth, int32_t lHeight)
{
    const int64_t size = int64_t(lWidth) * 4 * int64_t(lHeight);
    if (size < std::numeric_limits<int32_t>::min() || size > std::numeric_limits<int32_t>::max())
        throw PlatformError::overflow();
    return int32_t(size);
}

// A picture that cannot render is an error with the platform's text for the result code.
[[noreturn]] void raiseRenderFailure(platform::picture::HRESULT hr)
{
    throw PlatformError::fromResultCode(hr, platform::imaging::resultCodeMeaning(hr));
}

// The working header: 32 bpp, rows top-down.
BITMAPINFO dibHeader(int32_t lWidth, int32_t lHeight)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = lWidth;
    info.bmiHeader.biHeight = -lHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = uint32_t(dibByteSize(lWidth, lHeight));
    return info;
}

// Takes pixels that carry alpha as premultiplied and copies them into a bitmap of their own.
// The wrapping bitmap references buffer, so the caller disposes it before freeing the buffer.
GpStatus cloneAlphaPixels(
    uint8_t *buffer, int32_t lWidth, int32_t lHeight, GpBitmap *&hWrapBitmap, GpBitmap *&hNewBitmap)
{
    const int32_t lStride = dibByteSize(lWidth, 1);
    GpStatus status
        = GdipCreateBitmapFromScan0(lWidth, lHeight, lStride, PixelFormat32bppPARGB, buffer, &hWrapBitmap);
    if (status != GpStatus::Ok)
        return status;
    return GdipCloneBitmapAreaI(0, 0, lWidth, lHeight, PixelFormat32bppARGB, hWrapBitmap, &hNewBitmap);
}

} // namespace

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
    uint32_t lRgb = 0; // a failed translation leaves black, and its result is not looked at
    platform::picture::OleTranslateColor(uint32_t(clrValue), nullptr, &lRgb);
    int32_t lAlpha = platform::roundToInt32(double(sngAlpha) * 255.0);
    lAlpha = lAlpha < 0 ? 0 : (lAlpha > 255 ? 255 : lAlpha);
    const uint32_t lRed = lRgb & 0xFF;
    const uint32_t lGreen = (lRgb >> 8) & 0xFF;
    const uint32_t lBlue = (lRgb >> 16) & 0xFF;
    lArgb = (uint32_t(lAlpha) << 24) | (lRed << 16) | (lGreen << 8) | lBlue;
}

bool AlphaImage::pvCreateDib(HDC hDC, int32_t lWidth, int32_t lHeight, HBITMAP &hDib, void *&lpBits)
{
    try {
        const BITMAPINFO info = dibHeader(lWidth, lHeight);
        hDib = CreateDIBSection(hDC, &info, DIB_RGB_COLORS, &lpBits, nullptr, 0);
        return hDib != nullptr;
    } catch (const std::exception &) {
        pvRecordError("pvCreateDib");
        return false;
    }
}

bool AlphaImage::pvPreparePicture(const StdPicturePtr &oPicture, int32_t clrKey, GpBitmap *&hSourceBitmap,
    GpImageAttributes *&hKeyAttributes)
{
    bool bResult = false;
    GpBitmap *hNewBitmap = nullptr;
    GpBitmap *hWrapBitmap = nullptr; // references baBuffer or the DIB's pixels
    GpImageAttributes *hNewAttributes = nullptr;
    HDC hMemDC = nullptr;
    HGDIOBJ hPrevBitmap = nullptr;
    HBITMAP hDib = nullptr;
    ICONINFO uIconInfo {};
    std::vector<uint8_t> baBuffer;

    try {
        bool bConverted = true;
        if (oPicture && oPicture->Handle() != 0) {
            bConverted = false;
            const int32_t lWidth = pvHimetricToPixels(float(oPicture->Width()));
            const int32_t lHeight = pvHimetricToPixels(float(oPicture->Height()));
            hMemDC = CreateCompatibleDC(nullptr);
            if (hMemDC) {
                BITMAPINFO uInfo = dibHeader(lWidth, lHeight);
                const int32_t lByteSize = dibByteSize(lWidth, lHeight);
                GpStatus status = GpStatus::GenericError;
                bool bStep = true;

                if (oPicture->Type() == platform::picture::PICTYPE_ICON) {
                    bStep = GetIconInfo(oPicture->iconHandle(), &uIconInfo);
                    if (bStep) {
                        // an icon that converts to no pixels has no buffer to read into
                        if (lByteSize <= 0)
                            throw PlatformError::subscriptOutOfRange();
                        baBuffer.assign(size_t(lByteSize), 0);
                        bStep = GetDIBits(hMemDC, uIconInfo.hbmColor, 0, uint32_t(lHeight), baBuffer.data(),
                                    &uInfo, DIB_RGB_COLORS)
                            != 0;
                    }
                    if (bStep) {
                        if (pvBufferHasAlpha(baBuffer.data(), lByteSize))
                            status
                                = cloneAlphaPixels(baBuffer.data(), lWidth, lHeight, hWrapBitmap, hNewBitmap);
                        else
                            status = GdipCreateBitmapFromHICON(oPicture->iconHandle(), &hNewBitmap);
                    }
                } else {
                    // A metafile only declares its extent: one too large to play is refused as
                    // Render refuses it, before pixels of that size are made and filled for nothing.
                    if (!oPicture->fitsRender(lWidth, lHeight, oPicture->Width(), -oPicture->Height()))
                        raiseRenderFailure(platform::picture::E_OUTOFMEMORY);
                    void *lpBits = nullptr;
                    hDib = CreateDIBSection(hMemDC, &uInfo, DIB_RGB_COLORS, &lpBits, nullptr, 0);
                    bStep = hDib != nullptr;
                    if (bStep) {
                        hPrevBitmap = SelectObject(hMemDC, hDib);
                        const int16_t iType = oPicture->Type();
                        if (iType == platform::picture::PICTYPE_METAFILE
                            || iType == platform::picture::PICTYPE_ENHMETAFILE)
                            clrKey = 0xFF00FF; // metafiles are drawn over magenta and keyed on it
                        if (clrKey != -1) {
                            uint32_t lRgb = uint32_t(clrKey);
                            platform::picture::OleTranslateColor(uint32_t(clrKey), nullptr, &lRgb);
                            clrKey = int32_t(lRgb);
                            HBRUSH hBrush = CreateSolidBrush(COLORREF(lRgb));
                            const RECT uRect { 0, 0, lWidth, lHeight };
                            FillRect(hMemDC, &uRect, hBrush);
                            DeleteObject(hBrush);
                        }
                        // HIMETRIC y points up: start at the top edge with a negative height
                        const platform::picture::HRESULT hr = oPicture->Render(hMemDC, 0, 0, lWidth, lHeight,
                            0, oPicture->Height(), oPicture->Width(), -oPicture->Height(), nullptr);
                        if (hr < 0)
                            raiseRenderFailure(hr);
                        if (pvBufferHasAlpha(static_cast<uint8_t *>(lpBits), lByteSize))
                            status = cloneAlphaPixels(
                                static_cast<uint8_t *>(lpBits), lWidth, lHeight, hWrapBitmap, hNewBitmap);
                        else if (iType == platform::picture::PICTYPE_BITMAP)
                            status = GdipCreateBitmapFromHBITMAP(
                                oPicture->bitmapHandle(), oPicture->paletteHandle(), &hNewBitmap);
                        else
                            status = GdipCreateBitmapFromHBITMAP(hDib, nullptr, &hNewBitmap);
                    }
                }

                if (bStep && status == GpStatus::Ok) {
                    bConverted = true;
                    if (clrKey != -1) {
                        uint32_t lLow = 0;
                        uint32_t lHigh = 0;
                        pvColorToArgb(clrKey, 1.0f, lLow);
                        pvColorToArgb(clrKey, 1.0f, lHigh);
                        bConverted = GdipCreateImageAttributes(&hNewAttributes) == GpStatus::Ok
                            && GdipSetImageAttributesColorKeys(
                                   hNewAttributes, ColorAdjustTypeDefault, true, lLow, lHigh)
                                == GpStatus::Ok;
                    }
                }
            }
        }
        if (bConverted) {
            // the slots release what they held only now, when both new objects are at hand
            if (hSourceBitmap)
                GdipDisposeImage(hSourceBitmap);
            hSourceBitmap = hNewBitmap;
            hNewBitmap = nullptr;
            if (hKeyAttributes)
                GdipDisposeImageAttributes(hKeyAttributes);
            hKeyAttributes = hNewAttributes;
            hNewAttributes = nullptr;
            bResult = true;
        }
    } catch (const std::exception &) {
        pvRecordError("pvPreparePicture");
    }

    if (hNewBitmap)
        GdipDisposeImage(hNewBitmap);
    if (hNewAttributes)
        GdipDisposeImageAttributes(hNewAttributes);
    if (hWrapBitmap)
        GdipDisposeImage(hWrapBitmap); // before the pixels it references go
    if (hMemDC && hPrevBitmap)
        SelectObject(hMemDC, hPrevBitmap);
    if (hDib)
        DeleteObject(hDib);
    if (uIconInfo.hbmColor)
        DeleteObject(uIconInfo.hbmColor);
    if (uIconInfo.hbmMask)
        DeleteObject(uIconInfo.hbmMask);
    if (hMemDC)
        DeleteDC(hMemDC);
    return bResult;
}
