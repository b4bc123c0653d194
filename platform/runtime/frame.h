#pragma once

#include "platform/runtime/windowed_controls.h"

namespace rt {

class WindowlessHost;

// A frame: a child widget that groups controls. It clips its children, paints its back colour,
// optional single border with caption, and the windowless controls it holds (in their stacking
// order); its windowed children are child widgets of it. Option buttons inside one frame are one
// group.
class Frame : public WindowedControl
{
public:
    Frame(Form &form, Frame *container, const QString &name, int index);
    ~Frame() override;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool hasBorder() const { return m_border; }
    void setBorder(bool border);
    // The painter and mouse router of the windowless controls inside this frame.
    WindowlessHost &host() const;

protected:
    void applyDefinition(const ControlDef &def) override;
    void copyPropertiesTo(Control &target) const override;
    void visibilityChanged() override;

private:
    friend class FrameWidget;
    QString m_caption;
    bool m_border = true;
};

} // namespace rt
