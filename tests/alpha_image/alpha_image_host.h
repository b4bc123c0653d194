#pragma once

// A real form of the runtime hosting AlphaImage instances, with a log of the events the
// instances raise, and the test access to the control's fields and private procedures.

#include "alpha_image/alpha_image.h"
#include "platform/runtime/form.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

struct AlphaImageTestAccess
{
    static bool isComposed(const AlphaImage &c) { return c.m_IsComposed; }
    static AlphaImage::GpBitmap *sourceBitmap(const AlphaImage &c) { return c.m_SourceBitmap.get(); }
    static AlphaImage::GpImageAttributes *keyAttributes(const AlphaImage &c)
    {
        return c.m_KeyAttributes.get();
    }
    static AlphaImage::GpBitmap *composedBitmap(const AlphaImage &c) { return c.m_ComposedBitmap.get(); }
    static AlphaImage::GpImageAttributes *opacityAttributes(const AlphaImage &c)
    {
        return c.m_OpacityAttributes.get();
    }
    static AlphaImage::HBITMAP redrawCache(const AlphaImage &c) { return c.m_RedrawCache.get(); }
    static int32_t hostScaleMode(const AlphaImage &c) { return c.m_HostScaleMode; }
    static int16_t pressButton(const AlphaImage &c) { return c.m_PressButton; }

    // The slots are the test's raw handles: owned for the call, handed back after it.
    static bool pvPreparePicture(AlphaImage &c, const AlphaImage::StdPicturePtr &picture, int32_t key,
        AlphaImage::GpBitmap *&bitmap, AlphaImage::GpImageAttributes *&attributes)
    {
        platform::graphics::GpBitmapPtr ownedBitmap(bitmap);
        platform::graphics::GpImageAttributesPtr ownedAttributes(attributes);
        const bool result = c.pvPreparePicture(picture, key, ownedBitmap, ownedAttributes);
        bitmap = ownedBitmap.release();
        attributes = ownedAttributes.release();
        return result;
    }
    static int32_t pvHimetricToPixels(float value) { return AlphaImage::pvHimetricToPixels(value); }
    static bool pvBufferHasAlpha(const uint8_t *buffer, int32_t size)
    {
        return AlphaImage::pvBufferHasAlpha(buffer, size);
    }
    static uint32_t pvColorToArgb(int32_t color, float alpha)
    {
        uint32_t argb = 0xDEADBEEF;
        AlphaImage::pvColorToArgb(color, alpha, argb);
        return argb;
    }
    static bool pvCreateDib(AlphaImage &c, int32_t w, int32_t h, AlphaImage::HBITMAP &dib, void *&bits)
    {
        platform::graphics::HBitmapPtr ownedDib(dib);
        const bool result = c.pvCreateDib(nullptr, w, h, ownedDib, bits);
        dib = ownedDib.release();
        return result;
    }
    static int32_t pvScaleModeFromUnits(const QString &units)
    {
        return AlphaImage::pvScaleModeFromUnits(units);
    }
    static bool pvPrepareBitmap(AlphaImage &c) { return c.pvPrepareBitmap(c.m_ComposedBitmap); }
    static bool pvPrepareAttribs(AlphaImage &c, float opacity)
    {
        return c.pvPrepareAttribs(opacity, c.m_OpacityAttributes);
    }
};

using Access = AlphaImageTestAccess;

// Where the instance stands and how it starts.
struct HostOptions
{
    bool twips = false; // the form works in twips (15 per pixel) instead of pixels
    QSize controlPixels { 173, 250 };
    QPoint place { 10, 10 }; // pixels
    bool newInstance = false; // InitProperties instead of the (empty or given) saved properties
    QStringList bagLines; // "key = value" lines of the saved-property bag
};

/**
 * One form with one AlphaImage "Img", shown offscreen. Events of "Img" are logged by name; a test
 * may add its own handler for an event before or after (handlers run after the log entry).
 */
class AlphaImageHost
{
public:
    explicit AlphaImageHost(const HostOptions &options = HostOptions());
    ~AlphaImageHost();

    rt::Form &form() { return *m_form; }
    AlphaImage &image();
    // The events raised so far, in order; clear() forgets them.
    QStringList events;
    // Called after an event of this name is logged, with its by-reference arguments.
    void onEvent(const QString &name, std::function<void(std::vector<QVariant> &)> handler);
    // Paints the form now and returns its client area.
    QImage grab();
    // The control's part of the last painted surface.
    QImage controlSurface();

private:
    std::unique_ptr<rt::Form> m_form;
    std::map<QString, std::function<void(std::vector<QVariant> &)>> m_handlers;
};

// Test pictures.
// A w x h image: opaque green, with an opaque blue block in the top-left corner (a tenth of
// each side, at least 1 pixel).
QImage markedImage(int w, int h);
// Class name under which instances start as new ones (InitProperties).
extern const char *const kNewInstanceClass;
