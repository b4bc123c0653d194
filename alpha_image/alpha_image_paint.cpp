// AlphaImage: composition of the picture into a control-sized bitmap (rotation, zoom or stretch,
// colour key, OwnerDraw), the opacity attributes, and painting, directly or from the AutoRedraw
// cache, with the design-mode outline when nothing could be painted.

#include "alpha_image/alpha_image.h"

#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/gdiplus_objects.h"

#include "platform/core/platform_error.h"
#include "platform/desktop/window_handles.h"

#include <cmath>
#include <exception>
#include <vector>

using namespace platform::graphics;
using platform::PlatformError;

namespace {

// A by-reference 32-bit argument as the container's handler left it.
int32_t int32Of(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw PlatformError::typeMismatch();
    return platform::roundToInt32(number);
}

constexpr uint32_t kBlendSourceAlpha = 0x01FF0000; // AC_SRC_OVER, constant alpha 255, AC_SRC_ALPHA
constexpr int32_t kOutlineFlags = 0x16; // the framework's outline of the client rectangle

} // namespace

int32_t AlphaImage::clientPixelWidth() const
{
    return platform::roundToInt32(ScaleWidth());
}

int32_t AlphaImage::clientPixelHeight() const
{
    return platform::roundToInt32(ScaleHeight());
}

void AlphaImage::pvInvalidate()
{
    m_IsComposed = false;
    if (m_RedrawCache) {
        DeleteObject(m_RedrawCache);
        m_RedrawCache = nullptr;
    }
    UserControl::Refresh();
}

bool AlphaImage::pvPrepareAttribs(float sngAlpha, GpImageAttributes *&hAttributes)
{
    GpImageAttributes *hNewAttributes = nullptr;
    bool bResult = false;
    try {
        if (GdipCreateImageAttributes(&hNewAttributes) == GpStatus::Ok) {
            ColorMatrix uMatrix {};
            uMatrix.m[0][0] = 1;
            uMatrix.m[1][1] = 1;
            uMatrix.m[2][2] = 1;
            uMatrix.m[3][3] = sngAlpha;
            uMatrix.m[4][4] = 1;
            if (GdipSetImageAttributesColorMatrix(
                    hNewAttributes, ColorAdjustTypeDefault, true, &uMatrix, &uMatrix, ColorMatrixFlagsDefault)
                == GpStatus::Ok) {
                if (hAttributes)
                    GdipDisposeImageAttributes(hAttributes);
                hAttributes = hNewAttributes;
                hNewAttributes = nullptr;
                bResult = true;
            }
        }
    } catch (const std::exception &) {
        pvRecordError("pvPrepareAttribs");
    }
    if (hNewAttributes)
        GdipDisposeImageAttributes(hNewAttributes);
    return bResult;
}

bool AlphaImage::pvPrepareBitmap(GpBitmap *&hBitmap)
{
    GpBitmap *hNewBitmap = nullptr;
    GpGraphics *hGraphics = nullptr;
    bool bResult = false;
    try {
        const int32_t lWidth = clientPixelWidth();
        const int32_t lHeight = clientPixelHeight();
        const int32_t lStride = platform::roundToInt32(double(lWidth) * 4);
        bool bOk
            = GdipCreateBitmapFromScan0(lWidth, lHeight, lStride, PixelFormat32bppPARGB, nullptr, &hNewBitmap)
                == GpStatus::Ok
            && GdipGetImageGraphicsContext(hNewBitmap, &hGraphics) == GpStatus::Ok
            && GdipSetInterpolationMode(hGraphics, InterpolationModeHighQualityBicubic) == GpStatus::Ok;

        if (bOk) {
            std::vector<QVariant> args { QVariant::fromValue(quintptr(hGraphics)), QVariant(0), QVariant(0),
                QVariant(lWidth), QVariant(lHeight), QVariant::fromValue(quintptr(m_SourceBitmap)) };
            RaiseEvent(QStringLiteral("OwnerDraw"), args);
            int32_t lClientLeft = int32Of(args.at(1));
            int32_t lClientTop = int32Of(args.at(2));
            const int32_t lClientWidth = int32Of(args.at(3));
            const int32_t lClientHeight = int32Of(args.at(4));

            if (lClientWidth >= 1 && lClientHeight >= 1) {
                if (!m_SourceBitmap) {
                    if (!Ambient().UserMode) {
                        // designing: no picture, no composed bitmap, so the paint draws the outline
                        GdipDeleteGraphics(hGraphics); // the graphics goes before its bitmap
                        hGraphics = nullptr;
                        GdipDisposeImage(hNewBitmap);
                        hNewBitmap = nullptr;
                    }
                } else {
                    float sngWidth = 0;
                    float sngHeight = 0;
                    bOk = GdipGetImageDimension(m_SourceBitmap, &sngWidth, &sngHeight) == GpStatus::Ok;
                    if (bOk) {
                        const float sngAbsZoom = std::fabs(m_Zoom);
                        // NaN and the bound itself fall back to 1, as does stretching
                        const float sngZoom = (sngAbsZoom > 0.0001f && !m_Stretch) ? sngAbsZoom : 1.0f;
                        bOk = GdipRotateWorldTransform(hGraphics, m_Rotation, MatrixOrderAppend)
                                == GpStatus::Ok
                            && GdipTranslateWorldTransform(hGraphics,
                                   platform::toSingle(double(lClientWidth) / 2 / sngZoom),
                                   platform::toSingle(double(lClientHeight) / 2 / sngZoom), MatrixOrderAppend)
                                == GpStatus::Ok
                            && GdipScaleWorldTransform(hGraphics, sngZoom, sngZoom, MatrixOrderAppend)
                                == GpStatus::Ok;
                    }
                    if (bOk) {
                        // a 173-pixel client gives -86.5, which goes to the even -86
                        lClientLeft = platform::roundToInt32(double(lClientLeft) - double(lClientWidth) / 2);
                        lClientTop = platform::roundToInt32(double(lClientTop) - double(lClientHeight) / 2);
                        const float sngDstX = m_Stretch
                            ? float(lClientLeft)
                            : platform::toSingle(lClientLeft + (double(lClientWidth) - sngWidth) / 2);
                        const float sngDstY = m_Stretch
                            ? float(lClientTop)
                            : platform::toSingle(lClientTop + (double(lClientHeight) - sngHeight) / 2);
                        const float sngDstWidth = m_Stretch ? float(lClientWidth) : sngWidth;
                        const float sngDstHeight = m_Stretch ? float(lClientHeight) : sngHeight;
                        bOk = GdipDrawImageRectRect(hGraphics, m_SourceBitmap, sngDstX, sngDstY, sngDstWidth,
                                  sngDstHeight, 0, 0, sngWidth, sngHeight, UnitPixel, m_KeyAttributes)
                            == GpStatus::Ok;
                    }
                }
            }
        }
        if (bOk) {
            if (hNewBitmap != hBitmap) {
                if (hBitmap)
                    GdipDisposeImage(hBitmap);
                hBitmap = hNewBitmap;
            }
            hNewBitmap = nullptr;
            bResult = true;
        }
    } catch (const std::exception &) {
        pvRecordError("pvPrepareBitmap");
    }
    // the graphics draws on the new bitmap, so it is deleted first
    if (hGraphics)
        GdipDeleteGraphics(hGraphics);
    if (hNewBitmap)
        GdipDisposeImage(hNewBitmap);
    return bResult;
}

bool AlphaImage::pvPaintControl(HDC hDC)
{
    GpGraphics *hGraphics = nullptr;
    bool bResult = false;
    try {
        if (!m_IsComposed) {
            m_IsComposed = true; // set first: a failing composition is not retried on every paint
            pvPrepareBitmap(m_ComposedBitmap);
            pvPrepareAttribs(m_Opacity, m_OpacityAttributes);
        }
        if (m_ComposedBitmap && GdipCreateFromHDC(hDC, &hGraphics) == GpStatus::Ok) {
            const float sngWidth = ScaleWidth();
            const float sngHeight = ScaleHeight();
            bResult = GdipDrawImageRectRect(hGraphics, m_ComposedBitmap, 0, 0, sngWidth, sngHeight, 0, 0,
                          sngWidth, sngHeight, UnitPixel, m_OpacityAttributes)
                == GpStatus::Ok;
        }
    } catch (const std::exception &) {
        pvRecordError("pvPaintControl");
    }
    if (hGraphics)
        GdipDeleteGraphics(hGraphics);
    return bResult;
}

void AlphaImage::Paint()
{
    HDC hMemDC = nullptr;
    HGDIOBJ hPrevBitmap = nullptr;
    try {
        bool bPainted = false;
        const HDC hTargetDC = hDC();
        if (m_AutoRedraw) {
            hMemDC = CreateCompatibleDC(hTargetDC);
            if (hMemDC) {
                bool bCacheReady = false;
                if (!m_RedrawCache) {
                    void *lpBits = nullptr;
                    if (pvCreateDib(hMemDC, clientPixelWidth(), clientPixelHeight(), m_RedrawCache, lpBits)) {
                        hPrevBitmap = SelectObject(hMemDC, m_RedrawCache);
                        bCacheReady = hPrevBitmap != nullptr && pvPaintControl(hMemDC);
                    }
                } else {
                    // the cache is blended as it is: no new composition, no OwnerDraw
                    hPrevBitmap = SelectObject(hMemDC, m_RedrawCache);
                    bCacheReady = hPrevBitmap != nullptr;
                }
                if (bCacheReady) {
                    const int32_t lWidth = clientPixelWidth();
                    const int32_t lHeight = clientPixelHeight();
                    bPainted = AlphaBlend(hTargetDC, 0, 0, lWidth, lHeight, hMemDC, 0, 0, lWidth, lHeight,
                        BLENDFUNCTION::fromValue(kBlendSourceAlpha));
                }
            }
        } else {
            bPainted = pvPaintControl(hTargetDC);
        }

        if (!bPainted) {
            // drop the cache so the next paint builds it anew, and mark the control
            if (m_RedrawCache) {
                if (hMemDC && hPrevBitmap) {
                    SelectObject(hMemDC, hPrevBitmap);
                    hPrevBitmap = nullptr;
                }
                DeleteObject(m_RedrawCache);
                m_RedrawCache = nullptr;
            }
            Line(kOutlineFlags, 0, 0, ScaleWidth() - 1, ScaleHeight() - 1, 0);
        }

        if (hWnd() != 0)
            GdipUpdateLayeredWindow(hWnd());
        if (pvContainerIsLayered())
            GdipUpdateLayeredWindow(ContainerHwnd());
    } catch (const std::exception &) {
        pvRecordError("UserControl_Paint");
    }
    if (hMemDC) {
        if (hPrevBitmap)
            SelectObject(hMemDC, hPrevBitmap);
        DeleteDC(hMemDC);
    }
}

bool AlphaImage::pvContainerIsLayered() const
{
    using namespace platform::desktop;
    return (GetWindowLongA(ContainerHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}
