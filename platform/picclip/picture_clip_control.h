#pragma once

#include "platform/picclip/picture_clip.h"
#include "platform/runtime/windowless_control.h"

namespace platform::picclip {

// The class name a window definition gives a picture-clip control.
inline const QString kPictureClipClassName = QStringLiteral("PicClip.PictureClip");

// A picture-clip component placed on a form. It is never seen and takes no mouse: it only holds
// its sheet for code to read cells from. Its saved properties: "Rows" and "Cols" (integers, 1 by
// default) and "Picture" (a picture path); keys without regard to case. Owned by its form.
class PictureClipControl : public rt::WindowlessControl
{
public:
    explicit PictureClipControl(const rt::UserControlInit &init);

    PictureClip &clip() { return m_clip; }
    const PictureClip &clip() const { return m_clip; }
    // Shortcut for clip().GraphicCell(index).
    picture::StdPicturePtr GraphicCell(int16_t index) const { return m_clip.GraphicCell(index); }

    void paint(QPainter &painter) override;
    bool hitTest(float x, float y) const override;
    void readProperties(const rt::PropertyBag &bag) override;
    // Stays invisible whatever is asked.
    void setVisible(bool visible) override;

private:
    PictureClip m_clip;
};

// Registers the class with the runtime (once per process; repeating it is harmless).
void registerPictureClipClass();

} // namespace platform::picclip
