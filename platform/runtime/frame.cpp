/*
 * Implements the frame control. Frame keeps the caption and the border flag, and its widget, a
 * FrameWidget that Frame creates and owns, reads them back through friendship each time it paints.
 * Each setter stores its value and asks the widget to repaint. The widget also carries the frame's
 * WindowlessHost, so the windowless children are painted after the frame's own background and
 * border, and the mouse reaches them through it.
 */
#include "platform/runtime/frame.h"

#include "platform/core/ole_color.h"
#include "platform/runtime/form.h"
#include "platform/runtime/windowless_host.h"

#include <QPainter>
#include <QWidget>

namespace rt {

// The frame's widget: clips and paints its windowless children and routes the mouse to them.
class FrameWidget : public WindowlessHostWidget
{
public:
    explicit FrameWidget(Frame *owner)
        : m_owner(owner)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), platform::oleColorToQColor(m_owner->backColor()));
        if (m_owner->m_border) {
            const QFontMetrics fm(font());
            // With a caption, the box starts half a text line down, so the border runs through the
            // middle of the caption text.
            const int top = m_owner->m_caption.isEmpty() ? 0 : fm.height() / 2;
            // The right and bottom edges come in by one pixel so that the grey rectangle stays
            // inside the widget.
            const QRect box = rect().adjusted(0, top, -1, -1);
            p.setPen(QColor(160, 160, 160));
            p.drawRect(box);
            p.setPen(Qt::white);
            // A white copy one pixel lower and to the right of the grey line gives the etched
            // look.
            p.drawRect(box.adjusted(1, 1, 1, 1));
            if (!m_owner->m_caption.isEmpty()) {
                const int w = fm.horizontalAdvance(m_owner->m_caption) + 4;
                // The caption sits 6 pixels in, with 4 pixels of padding, over a patch filled with
                // the back colour that hides the border behind the text.
                const QRect textRect(6, 0, w, fm.height());
                p.fillRect(textRect, platform::oleColorToQColor(m_owner->backColor()));
                p.setPen(platform::oleColorToQColor(m_owner->foreColor()));
                p.drawText(textRect, Qt::AlignCenter, m_owner->m_caption);
            }
        }
        // Painted last, so windowless children cover the background and the border.
        host().paint(p);
    }

private:
    Frame *m_owner; // owns this widget
};

Frame::Frame(Form &form, Frame *container, const QString &name, int index)
    : WindowedControl(ControlKind::Frame, form, container, name, index)
{
    m_foreColor = 0x80000012u;
    m_backColor = 0x8000000Fu;
    adoptWidget(new FrameWidget(this));
}

Frame::~Frame() = default;

WindowlessHost &Frame::host() const
{
    return static_cast<FrameWidget *>(widget())->host();
}

void Frame::setCaption(const QString &caption)
{
    m_caption = caption;
    widget()->update();
}

void Frame::setBorder(bool border)
{
    m_border = border;
    widget()->update();
}

void Frame::visibilityChanged()
{
    WindowedControl::visibilityChanged();
    // Hiding the frame also tells its host, since the windowless controls inside it stop being
    // visible too.
    if (!isVisible())
        host().notifyHidden();
}

void Frame::applyDefinition(const ControlDef &def)
{
    WindowedControl::applyDefinition(def);
    m_caption = def.caption;
    m_border = def.border;
}

void Frame::copyPropertiesTo(Control &target) const
{
    WindowedControl::copyPropertiesTo(target);
    // The static_cast relies on the target being a Frame; loadMember creates the target from the
    // same definition as the source.
    auto &t = static_cast<Frame &>(target);
    t.m_caption = m_caption;
    t.m_border = m_border;
}

} // namespace rt
