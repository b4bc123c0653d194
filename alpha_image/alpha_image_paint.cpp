// AlphaImage: composition of the picture into a control-sized bitmap (rotation, zoom or stretch,
// colour key, OwnerDraw), the opacity attributes, and painting, directly or from the AutoRedraw
// cache, with the design-mode outline when nothing could be painted.

#include "alpha_image/alpha_image.h"

#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/gdiplus_objects.h"

#include "platform/core/checked_convert.h"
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

// The client rectangle an OwnerDraw handler left, in pixels.
struct AlphaImage::ClientArea
{
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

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
    m_RedrawCache.reset();
    UserControl::Refresh();
}

bool AlphaImage::pvPrepareAttribs(float sngAlpha, GpImageAttributesPtr &hAttributes)
{
    try {
        GpImageAttributesPtr newAttributes;
        if (GdipCreateImageAttributes(outPtr(newAttributes)) != GpStatus::Ok)
            return false;
        ColorMatrix matrix {};
        matrix.m[0][0] = 1;
        matrix.m[1][1] = 1;
        matrix.m[2][2] = 1;
        matrix.m[3][3] = sngAlpha;
        matrix.m[4][4] = 1;
        if (GdipSetImageAttributesColorMatrix(
                newAttributes.get(), ColorAdjustTypeDefault, true, &matrix, &matrix, ColorMatrixFlagsDefault)
            != GpStatus::Ok)
            return false;
        hAttributes = std::move(newAttributes);
        return true;
    } catch (const std::exception &) {
        pvRecordError("pvPrepareAttribs");
    }
    return false;
}

bool AlphaImage::pvPrepareBitmap(GpBitmapPtr &hBitmap)
{
    try {
        const int32_t width = clientPixelWidth();
        const int32_t height = clientPixelHeight();
        const int32_t stride = platform::roundToInt32(double(width) * 4);
        GpBitmapPtr newBitmap;
        GpGraphicsPtr graphics; // draws on newBitmap, so it goes first
        if (GdipCreateBitmapFromScan0(
                width, height, stride, PixelFormat32bppPARGB, nullptr, outPtr(newBitmap))
            != GpStatus::Ok)
            return false;
        if (GdipGetImageGraphicsContext(newBitmap.get(), outPtr(graphics)) != GpStatus::Ok)
            return false;
        if (GdipSetInterpolationMode(graphics.get(), InterpolationModeHighQualityBicubic) != GpStatus::Ok)
            return false;
        const ClientArea client = raiseOwnerDraw(graphics.get(), width, height);
        if (client.width >= 1 && client.height >= 1) {
            if (m_SourceBitmap) {
                if (!drawSource(graphics.get(), client))
                    return false;
            } else if (!Ambient().UserMode) {
                // designing: no picture, no composed bitmap, so the paint draws the outline
                graphics.reset();
                newBitmap.reset();
            }
        }
        hBitmap = std::move(newBitmap);
        return true;
    } catch (const std::exception &) {
        pvRecordError("pvPrepareBitmap");
    }
    return false;
}

AlphaImage::ClientArea AlphaImage::raiseOwnerDraw(GpGraphics *graphics, int32_t width, int32_t height)
{
    std::vector<QVariant> args { QVariant::fromValue(quintptr(graphics)), QVariant(0), QVariant(0),
        QVariant(width), QVariant(height), QVariant::fromValue(quintptr(m_SourceBitmap.get())) };
    RaiseEvent(QStringLiteral("OwnerDraw"), args);
    return ClientArea { int32Of(args.at(1)), int32Of(args.at(2)), int32Of(args.at(3)), int32Of(args.at(4)) };
}

bool AlphaImage::drawSource(GpGraphics *graphics, const ClientArea &client)
{
    float width = 0;
    float height = 0;
    if (GdipGetImageDimension(m_SourceBitmap.get(), &width, &height) != GpStatus::Ok)
        return false;
    const float absZoom = std::fabs(m_Zoom);
    // NaN and the bound itself fall back to 1, as does stretching
    const float zoom = (absZoom > 0.0001f && !m_Stretch) ? absZoom : 1.0f;
    if (GdipRotateWorldTransform(graphics, m_Rotation, MatrixOrderAppend) != GpStatus::Ok
        || GdipTranslateWorldTransform(graphics, platform::toSingle(double(client.width) / 2 / zoom),
               platform::toSingle(double(client.height) / 2 / zoom), MatrixOrderAppend)
            != GpStatus::Ok
        || GdipScaleWorldTransform(graphics, zoom, zoom, MatrixOrderAppend) != GpStatus::Ok)
        return false;
    // a 173-pixel client gives -86.5, which goes to the even -86
    const int32_t left = platform::roundToInt32(double(client.left) - double(client.width) / 2);
    const int32_t top = platform::roundToInt32(double(client.top) - double(client.height) / 2);
    const float dstX
        = m_Stretch ? float(left) : platform::toSingle(left + (double(client.width) - width) / 2);
    const float dstY
        = m_Stretch ? float(top) : platform::toSingle(top + (double(client.height) - height) / 2);
    const float dstWidth = m_Stretch ? float(client.width) : width;
    const float dstHeight = m_Stretch ? float(client.height) : height;
    return GdipDrawImageRectRect(graphics, m_SourceBitmap.get(), dstX, dstY, dstWidth, dstHeight, 0, 0, width,
               height, UnitPixel, m_KeyAttributes.get())
        == GpStatus::Ok;
}

bool AlphaImage::pvPaintControl(HDC hDC)
{
    try {
        if (!m_IsComposed) {
            m_IsComposed = true; // set first: a failing composition is not retried on every paint
            pvPrepareBitmap(m_ComposedBitmap);
            pvPrepareAttribs(m_Opacity, m_OpacityAttributes);
        }
        GpGraphicsPtr graphics;
        if (!m_ComposedBitmap || GdipCreateFromHDC(hDC, outPtr(graphics)) != GpStatus::Ok)
            return false;
        const float width = ScaleWidth();
        const float height = ScaleHeight();
        return GdipDrawImageRectRect(graphics.get(), m_ComposedBitmap.get(), 0, 0, width, height, 0, 0, width,
                   height, UnitPixel, m_OpacityAttributes.get())
            == GpStatus::Ok;
    } catch (const std::exception &) {
        pvRecordError("pvPaintControl");
    }
    return false;
}

void AlphaImage::Paint()
{
    try {
        // The cache's DC and its selection last until the end of the paint.
        HdcPtr cacheDC;
        SelectionGuard cacheSelection;
        const bool painted = m_AutoRedraw ? paintFromCache(cacheDC, cacheSelection) : pvPaintControl(hDC());
        if (!painted) {
            // drop the cache so the next paint builds it anew, and mark the control
            if (m_RedrawCache) {
                cacheSelection.restore();
                m_RedrawCache.reset();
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
}

bool AlphaImage::paintFromCache(HdcPtr &cacheDC, SelectionGuard &cacheSelection)
{
    const HDC targetDC = hDC();
    cacheDC.reset(CreateCompatibleDC(targetDC));
    if (!cacheDC)
        return false;
    if (m_RedrawCache) {
        // the cache is blended as it is: no new composition, no OwnerDraw
        if (!cacheSelection.select(cacheDC.get(), m_RedrawCache.get()))
            return false;
    } else {
        void *bits = nullptr;
        if (!pvCreateDib(cacheDC.get(), clientPixelWidth(), clientPixelHeight(), m_RedrawCache, bits)
            || !cacheSelection.select(cacheDC.get(), m_RedrawCache.get()) || !pvPaintControl(cacheDC.get()))
            return false;
    }
    const int32_t width = clientPixelWidth();
    const int32_t height = clientPixelHeight();
    return AlphaBlend(targetDC, 0, 0, width, height, cacheDC.get(), 0, 0, width, height,
        BLENDFUNCTION::fromValue(kBlendSourceAlpha));
}

bool AlphaImage::pvContainerIsLayered() const
{
    using namespace platform::desktop;
    return (GetWindowLongA(ContainerHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}
