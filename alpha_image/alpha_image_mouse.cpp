// AlphaImage: the mouse events with the synthesised Click, ContextMenu and DblClick, the hit
// test, and the reactions to being resized and hidden.

#include "alpha_image/alpha_image.h"

#include "platform/core/checked_convert.h"
#include "platform/core/platform_error.h"

#include <QVariant>
#include <exception>
#include <vector>

using platform::PlatformError;

namespace {

// A by-reference 16-bit argument as the container's handler left it.
int16_t int16Of(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw PlatformError::typeMismatch();
    return platform::roundToInt16(number);
}

} // namespace

void AlphaImage::raiseMouseEvent(const QString &eventName, int16_t &Button, int16_t &Shift, float X, float Y)
{
    // Only lengths are converted: the origin stays the control's top-left corner.
    const float containerX = platform::toSingle(ScaleX(X, ScaleMode(), m_HostScaleMode));
    const float containerY = platform::toSingle(ScaleY(Y, ScaleMode(), m_HostScaleMode));
    std::vector<QVariant> args { QVariant(int(Button)), QVariant(int(Shift)), QVariant(containerX),
        QVariant(containerY) };
    RaiseEvent(eventName, args);
    // Button and Shift are the control's own and come back; X and Y were copies.
    Button = int16Of(args.at(0));
    Shift = int16Of(args.at(1));
}

void AlphaImage::MouseDown(int16_t Button, int16_t Shift, float X, float Y)
{
    raiseMouseEvent(QStringLiteral("MouseDown"), Button, Shift, X, Y);
    pvStorePress(Button, Shift, X, Y);
}

void AlphaImage::MouseMove(int16_t Button, int16_t Shift, float X, float Y)
{
    raiseMouseEvent(QStringLiteral("MouseMove"), Button, Shift, X, Y);
}

void AlphaImage::MouseUp(int16_t Button, int16_t Shift, float X, float Y)
{
    try {
        raiseMouseEvent(QStringLiteral("MouseUp"), Button, Shift, X, Y);
        if (Button == -1)
            return; // the container took the release over: no click, the press stays stored
        const bool inside = X >= 0 && X < ScaleWidth() && Y >= 0 && Y < ScaleHeight() && Button != 0;
        if (inside) {
            const int16_t pressedAndReleased = int16_t(m_PressButton & Button);
            if (pressedAndReleased & 1)
                RaiseEvent(QStringLiteral("Click"));
            else if (pressedAndReleased & 2)
                RaiseEvent(QStringLiteral("ContextMenu"));
        }
        m_PressButton = 0;
    } catch (const std::exception &) {
        pvRecordError("MouseUp");
    }
}

void AlphaImage::DblClick()
{
    // The double click counts as a left press, so the release after it clicks too.
    pvStorePress(1, m_PressShift, m_PressX, m_PressY);
    RaiseEvent(QStringLiteral("DblClick"));
}

void AlphaImage::HitTest(float X, float Y, int16_t &HitResult)
{
    Q_UNUSED(X)
    Q_UNUSED(Y)
    // The whole rectangle takes the mouse, also where the picture is transparent or absent.
    HitResult = platform::usercontrol::vbHitResultHit;
}

void AlphaImage::Resize()
{
    pvInvalidate();
}

void AlphaImage::Hide()
{
    m_IsComposed = false;
}
