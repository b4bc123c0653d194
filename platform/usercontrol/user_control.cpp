/*
 * Implements the user-control base on top of the runtime's windowless control. Each runtime notice
 * (paint, mouse, hit test, resize, hide, read properties) passes through rt::dispatch into a
 * virtual event that a subclass overrides, with pixel coordinates converted to the control's own
 * scale mode on the way. A paint fills an offscreen surface with the back colour when opaque, or
 * with transparency otherwise, and opens a graphics DC over it for the length of Paint so that hDC
 * and Line can draw. The surface is then composited onto the painter. ControlExtender forwards
 * position, size, visibility and z-order unchanged to its owning control, and flags make
 * startLifetime and endLifetime raise Initialize and Terminate at most once each.
 */
#include "platform/usercontrol/user_control.h"

#include "platform/core/checked_convert.h"
#include "platform/core/ole_color.h"
#include "platform/core/platform_error.h"
#include "platform/graphics/gdi_objects.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scale.h"

#include <QPainter>
#include <QtGlobal>

namespace platform::usercontrol {

namespace {

// Turns an OLE colour, which may name a system colour, into the BGR COLORREF that the graphics
// calls take; Line uses it for both pen and brush.
graphics::COLORREF colorRefOf(uint32_t oleColor)
{
    uint32_t bgr = 0;
    if (!platform::oleColorToBgr(oleColor, &bgr))
        return 0; // an unknown colour draws black rather than nothing
    return bgr;
}

// Deletes the paint DC however Paint ends, so that a failing handler leaves no DC behind.
struct PaintDcGuard
{
    // A reference to the control's m_hdc, not a copy, so the reset below also makes hDC() null
    // again and lets the next runPaint pass its check for a running Paint.
    graphics::HDC &hdc;
    ~PaintDcGuard()
    {
        if (hdc)
            graphics::DeleteDC(hdc);
        hdc = nullptr;
    }
};

} // namespace

// --- ControlExtender ---------------------------------------------------------------------------

double ControlExtender::Left() const
{
    // Each extender member forwards to the control unchanged, with no unit conversion of its own,
    // so reads and writes here and on the control always agree.
    return m_control.left();
}

void ControlExtender::setLeft(double value)
{
    m_control.setLeft(value);
}

double ControlExtender::Top() const
{
    return m_control.top();
}

void ControlExtender::setTop(double value)
{
    m_control.setTop(value);
}

double ControlExtender::Width() const
{
    return m_control.width();
}

void ControlExtender::setWidth(double value)
{
    m_control.setWidth(value);
}

double ControlExtender::Height() const
{
    return m_control.height();
}

void ControlExtender::setHeight(double value)
{
    m_control.setHeight(value);
}

bool ControlExtender::Visible() const
{
    return m_control.isVisible();
}

void ControlExtender::setVisible(bool value)
{
    m_control.setVisible(value);
}

void ControlExtender::ZOrder(int position)
{
    // The position value is passed through as given; nothing here checks it.
    m_control.zOrder(position);
}

// --- UserControl -------------------------------------------------------------------------------

UserControl::UserControl(const rt::UserControlInit &init)
    : rt::WindowlessControl(rt::ControlKind::User, init.form, init.container, init.name, init.index)
{
}

// In normal use m_hdc is already null here, because PaintDcGuard clears it when each Paint
// returns.
UserControl::~UserControl()
{
    // The subclass's destructor has ended the lifetime; a subclass that forgot it still must not
    // leave a paint DC behind.
    if (m_hdc)
        graphics::DeleteDC(m_hdc);
}

// The control's pixel width converted into the current ScaleMode; in the default pixel mode the
// result is the pixel width itself.
float UserControl::ScaleWidth() const
{
    return float(ScaleX(pixelWidth(), int32_t(rt::ScaleMode::Pixels), m_scaleMode));
}

float UserControl::ScaleHeight() const
{
    return float(ScaleY(pixelHeight(), int32_t(rt::ScaleMode::Pixels), m_scaleMode));
}

// Validating before storing keeps an unknown mode out of ScaleWidth, Line and the mouse coordinate
// conversions, all of which read m_scaleMode.
void UserControl::setScaleMode(int32_t mode)
{
    if (!rt::isValidScaleMode(mode))
        throw PlatformError::invalidProcedureCall();
    m_scaleMode = mode;
}

// ScaleX and ScaleY use no state of the control; both defer to the runtime's conversion, which
// checks the two mode numbers.
double UserControl::ScaleX(double width, int32_t fromScale, int32_t toScale) const
{
    return rt::scaleX(width, fromScale, toScale);
}

double UserControl::ScaleY(double height, int32_t fromScale, int32_t toScale) const
{
    return rt::scaleY(height, fromScale, toScale);
}

HWND UserControl::ContainerHwnd() const
{
    // A window handle is its widget's address as a number, the value the desktop layer's hwndOf
    // gives, which checks it against the live widgets before any use.
    QWidget *window = form().window();
    // A form without a window gives 0, the same value hWnd() always returns, so callers test for 0
    // in both cases.
    return window ? HWND(reinterpret_cast<uintptr_t>(window)) : 0;
}

ControlExtender *UserControl::Extender()
{
    // Callers must handle nullptr, which appears after a host calls
    // setOffersControlExtender(false).
    return m_offersControlExtender ? &m_extender : nullptr;
}

AmbientProperties UserControl::Ambient() const
{
    AmbientProperties ambient;
    // A non-null override wins even when it is empty, because isNull is false for an empty but
    // constructed QString; only a default-constructed string falls back to the container's mode
    // name.
    ambient.ScaleUnits = m_scaleUnitsOverride.isNull() ? scaleUnitsName(int32_t(containerScaleMode()))
                                                       : m_scaleUnitsOverride;
    ambient.UserMode = m_userMode;
    return ambient;
}

void UserControl::setBackStyle(int16_t value)
{
    // Only 0 and 1 are accepted; any other value raises and leaves the previous BackStyle in
    // place.
    if (value != BackStyleTransparent && value != BackStyleOpaque)
        throw PlatformError::invalidProcedureCall();
    m_backStyle = value;
}

void UserControl::setBackColor(uint32_t oleColor)
{
    // Stored as given; it only takes effect at the next paint, and only while BackStyle is opaque.
    m_backColor = oleColor;
}

void UserControl::Refresh()
{
    // Delegates to the windowless base's update().
    update();
}

// Only the count changes; hosts and tests read it back through propertyChangedCount().
void UserControl::PropertyChanged(const QString &propertyName)
{
    Q_UNUSED(propertyName) // the container saves every property anyway
    ++m_propertyChangedCount;
}

void UserControl::RaiseEvent(const QString &eventName, std::vector<QVariant> &args)
{
    // Forwards to the runtime's raiseEvent; the args vector is shared by reference, so values
    // changed by the handler are visible to the caller.
    raiseEvent(eventName, args);
}

void UserControl::RaiseEvent(const QString &eventName)
{
    raiseEvent(eventName);
}

// Lines and boxes are drawn in pixels. The points are converted out of the control's scale and
// rounded, and the end point becomes the next start point.
void UserControl::Line(int32_t flags, float x1, float y1, float x2, float y2, int32_t color)
{
    // Returning before m_currentPoint is touched means a call outside Paint does not move the
    // current point either.
    if (!m_hdc)
        return;
    const int32_t pixels = int32_t(rt::ScaleMode::Pixels);
    // m_currentPoint is kept in pixels, so it can serve as the start without being converted
    // again.
    const QPointF from = (flags & LineTwoPoints)
        ? QPointF(ScaleX(x1, m_scaleMode, pixels), ScaleY(y1, m_scaleMode, pixels))
        : m_currentPoint;
    const QPointF to(ScaleX(x2, m_scaleMode, pixels), ScaleY(y2, m_scaleMode, pixels));
    const int32_t left = roundToInt32(from.x());
    const int32_t top = roundToInt32(from.y());
    const int32_t right = roundToInt32(to.x());
    const int32_t bottom = roundToInt32(to.y());
    // Updated before drawing, so every Line that reaches this point moves the current point to its
    // end.
    m_currentPoint = to;
    // LineColor picks the colour argument; otherwise the fore colour is used. Both pass through
    // colorRefOf, so an unknown colour draws black.
    const graphics::COLORREF rgb = colorRefOf((flags & LineColor) ? uint32_t(color) : m_foreColor);

    if (flags & LineBox) {
        if (flags & LineFill) {
            graphics::HBRUSH brush = graphics::CreateSolidBrush(rgb);
            // RECT excludes its right and bottom edges, hence +1. For example, corners (5,2) and
            // (1,4) give {1, 2, 6, 5}, covering pixels 1..5 by 2..4 in whichever order the points
            // come.
            const graphics::RECT rect { qMin(left, right), qMin(top, bottom), qMax(left, right) + 1,
                qMax(top, bottom) + 1 };
            graphics::FillRect(m_hdc, &rect, brush);
            graphics::DeleteObject(brush);
            // A filled box is done with the brush alone, so it returns before any pen is created.
            return;
        }
    }
    graphics::HPEN pen = graphics::CreatePen(graphics::PS_SOLID, 1, rgb);
    // The previous pen is restored below before this one is deleted, so the DC never keeps a
    // handle that no longer exists.
    graphics::HGDIOBJ previous = graphics::SelectObject(m_hdc, pen);
    if (flags & LineBox) {
        // LineTo leaves its end point out, so the closed path covers all four corners once
        graphics::MoveToEx(m_hdc, left, top, nullptr);
        graphics::LineTo(m_hdc, right, top);
        graphics::LineTo(m_hdc, right, bottom);
        graphics::LineTo(m_hdc, left, bottom);
        graphics::LineTo(m_hdc, left, top);
    } else {
        graphics::MoveToEx(m_hdc, left, top, nullptr);
        graphics::LineTo(m_hdc, right, bottom);
    }
    // The old object is put back only when SelectObject returned one.
    if (previous)
        graphics::SelectObject(m_hdc, previous);
    graphics::DeleteObject(pen);
}

void UserControl::startLifetime()
{
    // A second call does nothing, so Initialize runs at most once for each instance.
    if (m_started)
        return;
    m_started = true;
    Initialize();
}

void UserControl::initNew()
{
    // Not guarded, so each call raises InitProperties again.
    InitProperties();
}

void UserControl::saveProperties(PropertyBag &bag)
{
    WriteProperties(bag);
}

void UserControl::endLifetime()
{
    // Guarded like startLifetime, so Terminate runs at most once whoever calls first.
    if (m_ended)
        return;
    m_ended = true;
    Terminate();
}

void UserControl::ambientChanged(const QString &propertyName)
{
    AmbientChanged(propertyName);
}

void UserControl::setUserMode(bool userMode)
{
    // An unchanged value raises no AmbientChanged.
    if (m_userMode == userMode)
        return;
    m_userMode = userMode;
    AmbientChanged(QStringLiteral("UserMode"));
}

QString UserControl::scaleUnitsName(int32_t mode)
{
    // Maps mode numbers 1..7 to their names; any other number, such as 0 or 8, gives "User". For
    // example, the default mode 3 gives "Pixel".
    switch (mode) {
    case 1:
        return QStringLiteral("Twip");
    case 2:
        return QStringLiteral("Point");
    case 3:
        return QStringLiteral("Pixel");
    case 4:
        return QStringLiteral("Character");
    case 5:
        return QStringLiteral("Inch");
    case 6:
        return QStringLiteral("Millimeter");
    case 7:
        return QStringLiteral("Centimeter");
    default:
        return QStringLiteral("User");
    }
}

void UserControl::MouseDown(int16_t Button, int16_t Shift, float X, float Y)
{
    // The three mouse handlers do nothing by default; a subclass overrides the ones it needs.
    Q_UNUSED(Button)
    Q_UNUSED(Shift)
    Q_UNUSED(X)
    Q_UNUSED(Y)
}

void UserControl::MouseMove(int16_t Button, int16_t Shift, float X, float Y)
{
    Q_UNUSED(Button)
    Q_UNUSED(Shift)
    Q_UNUSED(X)
    Q_UNUSED(Y)
}

void UserControl::MouseUp(int16_t Button, int16_t Shift, float X, float Y)
{
    Q_UNUSED(Button)
    Q_UNUSED(Shift)
    Q_UNUSED(X)
    Q_UNUSED(Y)
}

// The default reports a hit at every point, so hitTest treats the whole rectangle as the control.
void UserControl::HitTest(float X, float Y, int16_t &HitResult)
{
    Q_UNUSED(X)
    Q_UNUSED(Y)
    HitResult = vbHitResultHit;
}

void UserControl::paint(QPainter &painter)
{
    runPaint(&painter);
}

void UserControl::runPaint(QPainter *painter)
{
    // Zero or negative sizes return before a surface or DC is made.
    const int width = pixelWidth();
    const int height = pixelHeight();
    if (width <= 0 || height <= 0 || m_hdc)
        return; // nothing to paint on, or a Paint handler asked for a repaint of itself
    // A transparent control starts from fully transparent pixels, so whatever Paint leaves
    // untouched shows the container beneath.
    m_surface.begin(QSize(width, height),
        m_backStyle == BackStyleOpaque ? platform::oleColorToQColor(m_backColor) : QColor(Qt::transparent));

    // m_hdc is assigned before Paint runs. That makes hDC() and Line work inside the handler, and
    // makes any nested runPaint return early.
    m_hdc = graphics::createImageDC(&m_surface);
    {
        // The guard lives in an inner scope, so the DC is deleted before the surface is composited
        // below, even when Paint raises through dispatch.
        PaintDcGuard guard { m_hdc };
        rt::dispatch([&] { Paint(); }, name() + QStringLiteral(" Paint"));
    }
    // paint() always passes a painter; with none, the surface is still refreshed but nothing is
    // composited.
    if (painter)
        m_surface.drawOnto(*painter);
}

// The framework's events run through the runtime's dispatch point: an error that a handler lets
// out is logged there and never crosses the Qt frames of the container's mouse or paint handling.

void UserControl::mousePress(int16_t button, int16_t shift, float x, float y)
{
    // Conversion from pixels to the control's scale happens inside the lambda, so anything it
    // raises is handled by dispatch like a handler error.
    rt::dispatch(
        [&] { MouseDown(button, shift, toOwnX(x), toOwnY(y)); }, name() + QStringLiteral(" MouseDown"));
}

void UserControl::mouseMove(int16_t button, int16_t shift, float x, float y)
{
    rt::dispatch(
        [&] { MouseMove(button, shift, toOwnX(x), toOwnY(y)); }, name() + QStringLiteral(" MouseMove"));
}

void UserControl::mouseRelease(int16_t button, int16_t shift, float x, float y)
{
    rt::dispatch([&] { MouseUp(button, shift, toOwnX(x), toOwnY(y)); }, name() + QStringLiteral(" MouseUp"));
}

void UserControl::mouseDoubleClick(int16_t button, int16_t shift, float x, float y)
{
    // DblClick takes no arguments, so the position and buttons are dropped.
    Q_UNUSED(button)
    Q_UNUSED(shift)
    Q_UNUSED(x)
    Q_UNUSED(y)
    rt::dispatch([&] { DblClick(); }, name() + QStringLiteral(" DblClick"));
}

float UserControl::toOwnX(float pixels) const
{
    // With the default pixel mode the value passes through unchanged.
    return float(ScaleX(pixels, int32_t(rt::ScaleMode::Pixels), m_scaleMode));
}

float UserControl::toOwnY(float pixels) const
{
    return float(ScaleY(pixels, int32_t(rt::ScaleMode::Pixels), m_scaleMode));
}

bool UserControl::hitTest(float x, float y) const
{
    // Starting from Outside means that a handler which raises, and is logged by dispatch, counts
    // as a miss.
    int16_t result = vbHitResultOutside;
    // The HitTest event belongs to the control's non-const interface; asking it changes nothing
    // the runtime relies on.
    auto *self = const_cast<UserControl *>(this);
    rt::dispatch([&] { self->HitTest(toOwnX(x), toOwnY(y), result); }, name() + QStringLiteral(" HitTest"));
    // Transparent and Close count as hits here, as does Hit; only Outside misses.
    return result != vbHitResultOutside;
}

void UserControl::resized()
{
    rt::dispatch([&] { Resize(); }, name() + QStringLiteral(" Resize"));
}

void UserControl::hidden()
{
    rt::dispatch([&] { Hide(); }, name() + QStringLiteral(" Hide"));
}

void UserControl::readProperties(const rt::PropertyBag &bag)
{
    rt::dispatch(
        [&] {
            // A host that called setStartsNew(true) gets InitProperties, and the saved bag is not
            // read at all.
            if (m_startsNew) {
                InitProperties();
                return;
            }
            // ReadProperties receives a copy with the pictures loaded; the runtime's own bag is
            // left unchanged.
            PropertyBag loaded = withPicturesLoaded(bag);
            ReadProperties(loaded);
        },
        name() + QStringLiteral(" ReadProperties"));
}

PropertyBag UserControl::withPicturesLoaded(PropertyBag bag)
{
    // The bag arrives by value, so rewriting entries changes only this copy.
    for (const QString &key : bag.keys()) {
        const rt::BagValue *value = bag.find(key);
        // Only entries of picture kind are rewritten; numbers and texts pass through as stored.
        if (!value || value->kind != rt::BagValue::Kind::Picture)
            continue;
        try {
            // The entry's text is the resource path given to LoadPicture, and the loaded picture
            // object replaces it under the same key.
            bag.WriteProperty(key, QVariant::fromValue(picture::LoadPicture(value->text)));
        } catch (const PlatformError &error) {
            // A failed load is recorded on its own key, so the other pictures still load and
            // ReadProperty later reports this one's error.
            bag.writeUnreadable(key, error);
        }
    }
    return bag;
}

} // namespace platform::usercontrol
