// AlphaImage: construction, the property procedures with their equality, clamping, re-convert,
// fit, invalidate and announce steps, pixel access, Refresh, Repaint and error recording.

#include "alpha_image/alpha_image.h"

#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/gdiplus_objects.h"

#include "platform/core/checked_convert.h"
#include "platform/core/platform_error.h"
#include "platform/runtime/control_events.h"
#include "platform/runtime/scale.h"

#include <cmath>
#include <exception>

using namespace platform::graphics;
using platform::PlatformError;
using platform::usercontrol::ControlExtender;

void AlphaImage::registerClass()
{
    declareEvents(QString::fromLatin1(ClassName));
    rt::registerUserControlClass(QString::fromLatin1(ClassName),
        [](const rt::UserControlInit &init) -> std::unique_ptr<rt::WindowlessControl> {
            return create(init);
        });
}

void AlphaImage::declareEvents(const QString &className)
{
    rt::declareUserControlEvents(className,
        { QStringLiteral("Click"), QStringLiteral("DblClick"), QStringLiteral("ContextMenu"),
            QStringLiteral("MouseDown"), QStringLiteral("MouseMove"), QStringLiteral("MouseUp"),
            QStringLiteral("OwnerDraw") });
}

std::unique_ptr<AlphaImage> AlphaImage::create(const rt::UserControlInit &init, bool newInstance)
{
    auto control = std::make_unique<AlphaImage>(init);
    control->setStartsNew(newInstance);
    control->startLifetime();
    return control;
}

AlphaImage::AlphaImage(const rt::UserControlInit &init)
    : UserControl(init)
{
}

AlphaImage::~AlphaImage()
{
    endLifetime();
}

platform::graphics::GpGraphics *AlphaImage::graphicsOf(const QVariant &hGraphics)
{
    return reinterpret_cast<GpGraphics *>(hGraphics.value<quintptr>());
}

AlphaImage::GpBitmap *AlphaImage::bitmapOf(const QVariant &hPicture)
{
    return reinterpret_cast<GpBitmap *>(hPicture.value<quintptr>());
}

// --- property procedures: no error handling, errors reach whoever used the property ---

ControlExtender *AlphaImage::fitExtender()
{
    return m_Stretch ? nullptr : Extender();
}

void AlphaImage::setPicture(const StdPicturePtr &oValue)
{
    if (oValue == m_Picture)
        return; // the same object (or none again): the game assigns it at every battle start
    m_Picture = oValue;
    pvPreparePicture(m_Picture, m_MaskColor, m_SourceBitmap, m_KeyAttributes);
    if (ControlExtender *extender = fitExtender())
        pvFitExtenderToPicture(m_SourceBitmap.get(), extender);
    pvInvalidate();
    PropertyChanged();
}

void AlphaImage::setMaskColor(int32_t clrValue)
{
    if (clrValue == m_MaskColor)
        return;
    m_MaskColor = clrValue;
    pvPreparePicture(m_Picture, m_MaskColor, m_SourceBitmap, m_KeyAttributes);
    pvInvalidate();
    PropertyChanged();
}

void AlphaImage::setAutoRedraw(bool bValue)
{
    if (bValue == m_AutoRedraw)
        return;
    m_AutoRedraw = bValue;
    pvInvalidate();
    PropertyChanged();
}

void AlphaImage::setOpacity(float sngValue)
{
    // Compared before clamping: 1.5 over a stored 1 still invalidates and announces.
    if (sngValue == m_Opacity)
        return;
    m_Opacity = sngValue < 0 ? 0.0f : (sngValue > 1 ? 1.0f : sngValue);
    pvInvalidate();
    PropertyChanged();
}

void AlphaImage::setRotation(float sngValue)
{
    if (sngValue == m_Rotation)
        return;
    m_Rotation = sngValue;
    pvInvalidate();
    PropertyChanged();
}

void AlphaImage::setZoom(float sngValue)
{
    if (sngValue == m_Zoom)
        return;
    m_Zoom = sngValue;
    if (ControlExtender *extender = fitExtender())
        pvFitExtenderToPicture(m_SourceBitmap.get(), extender);
    pvInvalidate();
    PropertyChanged();
}

void AlphaImage::setStretch(bool bValue)
{
    if (bValue == m_Stretch)
        return;
    m_Stretch = bValue;
    if (ControlExtender *extender = fitExtender())
        pvFitExtenderToPicture(m_SourceBitmap.get(), extender);
    pvInvalidate();
    PropertyChanged();
}

uint32_t AlphaImage::PixelARGB(int32_t lX, int32_t lY)
{
    if (!m_ComposedBitmap)
        pvPrepareBitmap(m_ComposedBitmap); // IsComposed stays as it was
    ARGB color = 0;
    GdipBitmapGetPixel(m_ComposedBitmap.get(), lX, lY, &color); // a failed read leaves 0
    return color;
}

void AlphaImage::setPixelARGB(int32_t lX, int32_t lY, int32_t clrValue)
{
    if (!m_ComposedBitmap)
        pvPrepareBitmap(m_ComposedBitmap);
    GdipBitmapSetPixel(m_ComposedBitmap.get(), lX, lY, ARGB(uint32_t(clrValue)));
}

// --- methods ---

void AlphaImage::Refresh()
{
    try {
        m_RedrawCache.reset();
        if (!m_AutoRedraw) {
            UserControl::Refresh();
            return;
        }
        const HdcPtr memDC(CreateCompatibleDC(nullptr));
        void *bits = nullptr;
        if (!memDC || !pvCreateDib(memDC.get(), clientPixelWidth(), clientPixelHeight(), m_RedrawCache, bits))
            return;
        SelectionGuard selection(memDC.get(), m_RedrawCache.get());
        pvPaintControl(memDC.get());
        // A bitmap sits in one device context at a time: the cache goes back before the
        // repaint, or the paint handler could not select it and would drop it.
        selection.restore();
        UserControl::Refresh();
    } catch (const std::exception &) {
        pvRecordError("Refresh");
    }
}

void AlphaImage::Repaint()
{
    try {
        if (!m_IsComposed)
            return; // never painted since the last invalidation: the next paint composes anyway
        pvPrepareBitmap(m_ComposedBitmap);
        pvPrepareAttribs(m_Opacity, m_OpacityAttributes);
        Refresh();
    } catch (const std::exception &) {
        pvRecordError("Repaint");
    }
}

// --- private procedures of the state ---

void AlphaImage::pvRecordError(const char *sProcName)
{
    Q_UNUSED(sProcName) // LastError reads as the platform's description alone
    try {
        throw;
    } catch (const PlatformError &error) {
        m_LastErrorText = error.description();
    } catch (const std::bad_alloc &) {
        m_LastErrorText
            = PlatformError(PlatformError::OutOfMemory, QStringLiteral("Out of memory")).description();
    } catch (const std::exception &error) {
        m_LastErrorText = QString::fromLocal8Bit(error.what());
    }
}

void AlphaImage::pvFitExtenderToPicture(GpBitmap *hBitmap, ControlExtender *oExtender)
{
    if (!hBitmap || !oExtender)
        return;
    float width = 0;
    float height = 0;
    if (GdipGetImageDimension(m_SourceBitmap.get(), &width, &height) != GpStatus::Ok)
        return;
    const int32_t pixels = int32_t(rt::ScaleMode::Pixels);
    // single-precision products; beyond the single range they are an overflow, not infinity
    const float zoomedWidth = platform::toSingle(double(std::fabs(m_Zoom)) * width);
    const float zoomedHeight = platform::toSingle(double(std::fabs(m_Zoom)) * height);
    oExtender->setWidth(platform::toSingle(ScaleX(zoomedWidth, pixels, m_HostScaleMode)));
    oExtender->setHeight(platform::toSingle(ScaleY(zoomedHeight, pixels, m_HostScaleMode)));
}

void AlphaImage::pvStorePress(int16_t iButton, int16_t iShift, float sngX, float sngY)
{
    m_PressButton = iButton;
    m_PressShift = iShift;
    m_PressX = sngX;
    m_PressY = sngY;
}
