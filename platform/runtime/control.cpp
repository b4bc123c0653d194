/*
 * Base behaviour shared by runtime controls: geometry kept in the form's scale mode and converted
 * to pixels on demand, visibility, enabled state, z-order and raising events through the owning
 * form. Every geometry setter funnels into setPixelGeometry, which checks all four values in
 * pixels before storing any and calls geometryChanging and geometryChanged around a real change.
 * Windowless controls are reordered through the host of their frame or form, and windowed ones
 * through their widget. makeFont maps a font specification onto installed families.
 */
#include "platform/runtime/control.h"

#include "platform/core/checked_convert.h"
#include "platform/core/platform_error.h"
#include "platform/runtime/form.h"
#include "platform/runtime/frame.h"
#include "platform/runtime/windowless_control.h"
#include "platform/runtime/windowless_host.h"

#include <QFontDatabase>
#include <QWidget>
#include <cmath>

namespace rt {

// container may be null; zOrder then uses the form's host.
Control::Control(ControlKind kind, Form &form, Frame *container, const QString &name, int index)
    : m_kind(kind)
    , m_form(&form)
    , m_container(container)
    , m_name(name)
    , m_index(index)
{
}

Control::~Control() = default;

ScaleMode Control::containerScaleMode() const
{
    // Even a control inside a frame takes the form's scale mode.
    return m_form->scaleMode();
}

namespace {

int toPixels(double value, ScaleMode mode, bool vertical)
{
    const double px
        = vertical ? scaleY(value, mode, ScaleMode::Pixels) : scaleX(value, mode, ScaleMode::Pixels);
    return platform::roundToInt32(px); // raises overflow for NaN and out-of-range values
}

} // namespace

QRect Control::pixelRect() const
{
    const ScaleMode mode = containerScaleMode();
    // Both edges are rounded, so that adjacent controls stay adjacent in any scale.
    const int x = toPixels(m_left, mode, false);
    const int y = toPixels(m_top, mode, true);
    const int w = toPixels(m_width, mode, false);
    const int h = toPixels(m_height, mode, true);
    // A negative pixel size is shown as 0 wide or high.
    return QRect(x, y, std::max(0, w), std::max(0, h));
}

void Control::setPixelGeometry(double left, double top, double width, double height)
{
    const ScaleMode mode = containerScaleMode();
    // Validate everything before anything changes.
    const int x = toPixels(left, mode, false);
    const int y = toPixels(top, mode, true);
    const int w = toPixels(width, mode, false);
    const int h = toPixels(height, mode, true);
    // This check comes after the conversions, so NaN or an out-of-range value raises overflow
    // first, and only a negative size raises invalid procedure call.
    if (width < 0 || height < 0)
        throw platform::PlatformError::invalidProcedureCall();
    // The far edges too: pixelRect's QRect sums them in int.
    platform::checkedInt32(int64_t(x) + w);
    platform::checkedInt32(int64_t(y) + h);
    // Compared in the container's units, so a change too small to move a pixel still counts.
    const bool sizeChanged = width != m_width || height != m_height;
    const bool changed = sizeChanged || left != m_left || top != m_top;
    // geometryChanging runs before the fields change, so an override can still read the old
    // geometry.
    if (changed)
        geometryChanging();
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    // sizeChanged tells an override whether to resize or only move.
    if (changed)
        geometryChanged(sizeChanged);
}

void Control::setLeft(double v)
{
    // Each single-property setter passes the other three current values, so it goes through the
    // same checks as a full move.
    setPixelGeometry(v, m_top, m_width, m_height);
}

void Control::setTop(double v)
{
    setPixelGeometry(m_left, v, m_width, m_height);
}

void Control::setWidth(double v)
{
    setPixelGeometry(m_left, m_top, v, m_height);
}

void Control::setHeight(double v)
{
    setPixelGeometry(m_left, m_top, m_width, v);
}

void Control::move(double left, double top)
{
    setPixelGeometry(left, top, m_width, m_height);
}

void Control::move(double left, double top, double width, double height)
{
    setPixelGeometry(left, top, width, height);
}

void Control::setVisible(bool visible)
{
    // The hooks run only on a real change.
    if (m_visible == visible)
        return;
    m_visible = visible;
    visibilityChanged();
}

void Control::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    enabledChanged();
}

void Control::zOrder(int position)
{
    // 0 brings the control to the front and 1 sends it to the back; any other value raises.
    if (position != 0 && position != 1)
        throw platform::PlatformError::invalidProcedureCall();
    if (isWindowless()) {
        // The static cast relies on isWindowless being true only for WindowlessControl objects.
        auto *self = static_cast<WindowlessControl *>(this);
        // A control in a frame uses the frame's host, otherwise the form's host; when that is null
        // nothing happens.
        if (WindowlessHost *host = m_container ? &m_container->host() : m_form->host()) {
            if (position == 0)
                host->bringToFront(self);
            else
                host->sendToBack(self);
            // Repainted after reordering, since a windowless control has no window of its own to
            // restack.
            self->invalidate();
        }
        return;
    }
    // A windowed control with no widget is left as it is.
    if (QWidget *w = widget()) {
        if (position == 0)
            w->raise();
        else
            w->lower();
    }
}

void Control::raiseEvent(const QString &event, std::vector<QVariant> &args)
{
    // A control marked dead raises no events.
    if (m_dead)
        return;
    m_form->raise(m_name, m_index, event, args);
}

void Control::raiseEvent(const QString &event)
{
    // A named empty list, because the other overload takes args by non-const reference.
    std::vector<QVariant> none;
    raiseEvent(event, none);
}

void Control::click()
{
    // A disabled control ignores click().
    if (m_enabled)
        raiseEvent(QStringLiteral("Click"));
}

void Control::geometryChanged(bool) { }

// Only geometry, enabled state and tab index are copied, not visibility; the target's hooks are
// called directly, without setPixelGeometry's checks.
void Control::copyPropertiesTo(Control &target) const
{
    target.m_left = m_left;
    target.m_top = m_top;
    target.m_width = m_width;
    target.m_height = m_height;
    target.m_enabled = m_enabled;
    target.m_tabIndex = m_tabIndex;
    target.geometryChanged(true);
    target.enabledChanged();
}

void Control::applyDefinition(const ControlDef &def)
{
    // Geometry goes first, so a bad definition raises before visibility, enabled state or tab
    // index change.
    setPixelGeometry(def.left, def.top, def.width, def.height);
    m_visible = def.visible;
    m_enabled = def.enabled;
    m_tabIndex = def.tabIndex;
    // Both hooks always run, since the fields were set directly.
    visibilityChanged();
    enabledChanged();
}

QFont makeFont(const FontSpec &spec)
{
    // Read once, on first use; fonts installed later are not seen.
    static const QStringList families = QFontDatabase::families();
    auto installed = [](const QString &f) { return families.contains(f, Qt::CaseInsensitive); };
    QStringList wanted;
    const QString face = spec.face.trimmed();
    // Windows face names map to the metric-compatible Liberation fonts and then DejaVu; any other
    // face is tried as given, with DejaVu Sans after it.
    if (face.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        wanted << QStringLiteral("Liberation Serif") << QStringLiteral("DejaVu Serif");
    else if (face.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0
        || face.compare(QLatin1String("Microsoft Sans Serif"), Qt::CaseInsensitive) == 0
        || face.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        wanted << QStringLiteral("Liberation Sans") << QStringLiteral("DejaVu Sans");
    else
        wanted << face << QStringLiteral("DejaVu Sans");
    QStringList present;
    for (const QString &f : wanted) {
        if (installed(f))
            present << f;
    }
    // When none of them is installed, the whole list is passed on and Qt's font matching makes the
    // choice.
    if (present.isEmpty())
        present = wanted;
    QFont font;
    font.setFamilies(present);
    // A zero, negative, NaN or infinite size keeps the default point size.
    if (spec.pointSize > 0 && std::isfinite(spec.pointSize))
        font.setPointSizeF(spec.pointSize);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    return font;
}

} // namespace rt
