#pragma once

#include "platform/runtime/control.h"

#include <memory>

class QTimer;
class QAction;

namespace rt {

// A periodic timer raising Timer every Interval milliseconds while Enabled (Interval 0 never
// fires). Every interval is multiplied by the runtime's clock scale (a test seam; 0 fires at the
// next pass of the event loop). Setting Interval, or Enabled to true, while it runs restarts the
// countdown. The tick is raised through the dispatch point like any handler.
class TimerControl : public Control
{
public:
    TimerControl(Form &form, Frame *container, const QString &name, int index);
    ~TimerControl() override;

    bool isWindowless() const final { return false; }
    int interval() const { return m_interval; }
    // Milliseconds, 0 to 2^31-1; a negative value raises invalidProcedureCall().
    void setInterval(int milliseconds);
    void setEnabled(bool enabled) override;
    // Counting down now (enabled, interval > 0, form loaded).
    bool isActive() const;
    void click() override; // raises Timer at once

protected:
    void applyDefinition(const ControlDef &def) override;
    void copyPropertiesTo(Control &target) const override;

private:
    friend class Form;
    void rearm();
    void setCounted(bool active);
    void stopForUnload();
    int m_interval = 0;
    bool m_counted = false; // counted in the runtime's number of running timers
    std::unique_ptr<QTimer> m_timer;
};

// One item of a form's menu bar. Each item is the only member of its own control array, so its
// Click handler receives its index.
class MenuItem : public Control
{
public:
    MenuItem(Form &form, const QString &name, int index);
    ~MenuItem() override;

    bool isWindowless() const final { return false; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    void setVisible(bool visible) override;
    void setEnabled(bool enabled) override;
    void click() override; // as if chosen from the bar
    // The QAction on the form's menu bar (nullptr while the form is not loaded).
    QAction *action() const { return m_action; }

private:
    friend class Form;
    QString m_caption;
    QAction *m_action = nullptr; // owned by the menu bar
};

} // namespace rt
