/*
 * Implements the timer control and the menu-bar item. A TimerControl owns a QTimer whose timeout
 * raises the Timer event. Each change that can decide whether it runs goes through rearm: the
 * interval, Enabled, a definition or a property copy. setCounted keeps the runtime's count of
 * running timers in step with m_counted, so one timer adds at most one to it. MenuItem copies its
 * caption, visibility and enabled state onto its QAction whenever one is attached.
 */
#include "platform/runtime/timer_control.h"

#include "platform/core/platform_error.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_internal.h"

#include <QAction>
#include <QTimer>

namespace rt {

// ---- TimerControl ----

TimerControl::TimerControl(Form &form, Frame *container, const QString &name, int index)
    : Control(ControlKind::Timer, form, container, name, index)
    , m_timer(std::make_unique<QTimer>())
{
    QObject::connect(
        m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { raiseEvent(QStringLiteral("Timer")); });
    // The base setter is named directly so that the override, and with it rearm, does not run
    // while the control is still being built; the timer starts stopped.
    Control::setEnabled(false);
}

TimerControl::~TimerControl()
{
    m_timer->stop();
    // Takes this timer out of the runtime's count if it was counted, so a destroyed running timer
    // does not leave the total too high.
    setCounted(false);
}

void TimerControl::setCounted(bool active)
{
    if (active == m_counted)
        return;
    m_counted = active;
    detail::activeTimers() += active ? 1 : -1;
}

bool TimerControl::isActive() const
{
    return m_timer->isActive();
}

void TimerControl::setInterval(int milliseconds)
{
    if (milliseconds < 0)
        throw platform::PlatformError::invalidProcedureCall();
    m_interval = milliseconds;
    rearm();
}

void TimerControl::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    rearm(); // also when it was enabled already: the countdown starts again
}

void TimerControl::stopForUnload()
{
    m_timer->stop();
    setCounted(false);
}

void TimerControl::rearm()
{
    // For example, interval 0, a form that is not loaded, or a dead or ending control makes run
    // false: the QTimer stays stopped and the timer is not counted.
    const bool run = isEnabled() && m_interval > 0 && form().isLoaded() && !isDead() && !isEnding();
    m_timer->stop();
    if (run)
        m_timer->start(detail::scaledInterval(m_interval));
    setCounted(run);
}

void TimerControl::click()
{
    raiseEvent(QStringLiteral("Timer"));
}

void TimerControl::applyDefinition(const ControlDef &def)
{
    Control::applyDefinition(def);
    m_interval = def.interval;
    rearm();
}

void TimerControl::copyPropertiesTo(Control &target) const
{
    Control::copyPropertiesTo(target);
    auto &t = static_cast<TimerControl &>(target);
    t.m_interval = m_interval;
    t.rearm();
}

// ---- MenuItem ----

MenuItem::MenuItem(Form &form, const QString &name, int index)
    : Control(ControlKind::Menu, form, nullptr, name, index)
{
}

MenuItem::~MenuItem() = default;

void MenuItem::setCaption(const QString &caption)
{
    m_caption = caption;
    if (m_action)
        m_action->setText(caption);
}

void MenuItem::setVisible(bool visible)
{
    Control::setVisible(visible);
    if (m_action)
        m_action->setVisible(visible);
}

void MenuItem::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (m_action)
        m_action->setEnabled(enabled);
}

void MenuItem::click()
{
    // With no action yet, the enabled check stands in for the one the action makes itself.
    if (m_action)
        m_action->trigger(); // does nothing while disabled, as the menu bar would
    else if (isEnabled())
        raiseEvent(QStringLiteral("Click"));
}

} // namespace rt
