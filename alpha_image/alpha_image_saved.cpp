// AlphaImage: the life cycle (Initialize, InitProperties, ReadProperties, WriteProperties,
// AmbientChanged, Terminate) and the saved properties with their keys, order and defaults.

#include "alpha_image/alpha_image.h"

#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/gdiplus_objects.h"

#include "platform/graphics/module_registry.h"
#include "platform/runtime/scale.h"

#include <exception>

using namespace platform::graphics;
using platform::usercontrol::PropertyBag;

namespace {

// Keys and defaults of the saved properties, in the order they are read and written.
const QString kAutoRedraw = QStringLiteral("AutoRedraw");
const QString kOpacity = QStringLiteral("Opacity");
const QString kRotation = QStringLiteral("Rotation");
const QString kZoom = QStringLiteral("Zoom");
const QString kMaskColor = QStringLiteral("MaskColor");
const QString kStretch = QStringLiteral("Stretch");
const QString kPicture = QStringLiteral("Picture");

constexpr bool kDefaultAutoRedraw = false;
constexpr float kDefaultOpacity = 1.0f;
constexpr float kDefaultRotation = 0.0f;
constexpr float kDefaultZoom = 1.0f;
constexpr int32_t kDefaultMaskColor = 0xFF00FF; // magenta
constexpr bool kDefaultStretch = false;

} // namespace

int32_t AlphaImage::pvScaleModeFromUnits(const QString &sUnits)
{
    // Compared exactly, with case; anything else is twips.
    static const QString kUnits[] = { QStringLiteral("Twip"), QStringLiteral("Point"),
        QStringLiteral("Pixel"), QStringLiteral("Character"), QStringLiteral("Inch"),
        QStringLiteral("Millimeter"), QStringLiteral("Centimeter") };
    for (int32_t i = 0; i < 7; ++i) {
        if (sUnits == kUnits[i])
            return i + 1;
    }
    return 1;
}

void AlphaImage::Initialize()
{
    // GDI+ is started once per process and never shut down: instances come and go with their
    // forms, and the first start loads the library, so later instances find it loaded.
    if (!GetModuleHandleA("gdiplus")) {
        uintptr_t token = 0;
        GdiplusStartupInput input;
        input.GdiplusVersion = 1;
        GdiplusStartup(&token, &input, nullptr);
    }
    m_HostScaleMode = int32_t(rt::ScaleMode::Twips);
}

void AlphaImage::InitProperties()
{
    try {
        m_HostScaleMode = pvScaleModeFromUnits(Ambient().ScaleUnits);
        setBackStyle(hWnd() == 0 ? platform::usercontrol::BackStyleTransparent
                                 : platform::usercontrol::BackStyleOpaque);
        setAutoRedraw(kDefaultAutoRedraw);
        setOpacity(kDefaultOpacity);
        setRotation(kDefaultRotation);
        setZoom(kDefaultZoom);
        setMaskColor(kDefaultMaskColor);
        setStretch(kDefaultStretch);
    } catch (const std::exception &) {
        pvRecordError("InitProperties");
    }
}

void AlphaImage::ReadProperties(PropertyBag &PropBag)
{
    try {
        m_HostScaleMode = pvScaleModeFromUnits(Ambient().ScaleUnits);
        setBackStyle(hWnd() == 0 ? platform::usercontrol::BackStyleTransparent
                                 : platform::usercontrol::BackStyleOpaque);
        // Straight into the fields: no equality test, no change notice, and a saved Opacity
        // is taken as it was saved. A value that does not convert stops the read at its key.
        m_AutoRedraw
            = platform::usercontrol::variantToBoolean(PropBag.ReadProperty(kAutoRedraw, kDefaultAutoRedraw))
            != 0;
        m_Opacity = platform::usercontrol::variantToSingle(PropBag.ReadProperty(kOpacity, kDefaultOpacity));
        m_Rotation
            = platform::usercontrol::variantToSingle(PropBag.ReadProperty(kRotation, kDefaultRotation));
        m_Zoom = platform::usercontrol::variantToSingle(PropBag.ReadProperty(kZoom, kDefaultZoom));
        m_MaskColor
            = platform::usercontrol::variantToLong(PropBag.ReadProperty(kMaskColor, kDefaultMaskColor));
        m_Stretch
            = platform::usercontrol::variantToBoolean(PropBag.ReadProperty(kStretch, kDefaultStretch)) != 0;
        m_Picture = platform::usercontrol::variantToPicture(PropBag.ReadProperty(kPicture));
        // converted, fitted and invalidated once, after every key was read
        pvPreparePicture(m_Picture, m_MaskColor, m_SourceBitmap, m_KeyAttributes);
        if (platform::usercontrol::ControlExtender *extender = fitExtender())
            pvFitExtenderToPicture(m_SourceBitmap.get(), extender);
        pvInvalidate();
    } catch (const std::exception &) {
        pvRecordError("ReadProperties");
    }
}

void AlphaImage::WriteProperties(PropertyBag &PropBag)
{
    try {
        PropBag.WriteProperty(kAutoRedraw, m_AutoRedraw, kDefaultAutoRedraw);
        PropBag.WriteProperty(kOpacity, m_Opacity, kDefaultOpacity);
        PropBag.WriteProperty(kRotation, m_Rotation, kDefaultRotation);
        PropBag.WriteProperty(kZoom, m_Zoom, kDefaultZoom);
        PropBag.WriteProperty(kMaskColor, m_MaskColor, kDefaultMaskColor);
        PropBag.WriteProperty(kStretch, m_Stretch, kDefaultStretch);
        PropBag.WriteProperty(kPicture, QVariant::fromValue(m_Picture), QVariant());
    } catch (const std::exception &) {
        pvRecordError("WriteProperties");
    }
}

void AlphaImage::AmbientChanged(const QString &PropertyName)
{
    // The extender is not fitted again: the size stays what the last fit gave.
    if (PropertyName == QLatin1String("ScaleUnits"))
        m_HostScaleMode = pvScaleModeFromUnits(Ambient().ScaleUnits);
}

void AlphaImage::Terminate()
{
    m_OpacityAttributes.reset();
    m_ComposedBitmap.reset();
    m_SourceBitmap.reset();
    m_KeyAttributes.reset();
    m_RedrawCache.reset();
}
