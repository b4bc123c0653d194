#pragma once

#include <QPointF>
#include <QWidget>
#include <vector>

class QPainter;
class QMouseEvent;

namespace rt {

class WindowlessControl;

// Paints and routes the mouse for the windowless controls of one container (the form's client
// area or a frame). Keeps them in stacking order, front-most first; windowed controls are child
// widgets of the same container and therefore always above them. Owned by the container's widget.
class WindowlessHost
{
public:
    explicit WindowlessHost(QWidget *widget);
    ~WindowlessHost();
    WindowlessHost(const WindowlessHost &) = delete;
    WindowlessHost &operator=(const WindowlessHost &) = delete;

    QWidget *widget() const { return m_widget; }
    // Stacking order, front-most first.
    const std::vector<WindowlessControl *> &stack() const { return m_stack; }
    void addAtBack(WindowlessControl *control);
    void addAtFront(WindowlessControl *control);
    void remove(WindowlessControl *control);
    void bringToFront(WindowlessControl *control);
    void sendToBack(WindowlessControl *control);

    // The front-most visible, enabled control whose hitTest takes the point (container pixels).
    WindowlessControl *controlAt(const QPointF &point) const;
    // Paints every visible control back to front, each clipped to its rectangle.
    void paint(QPainter &painter);
    bool isPainting() const { return m_painting; }
    // Mouse routing from the container widget's handlers; false when no control took the event.
    bool mousePress(QMouseEvent *event);
    bool mouseMove(QMouseEvent *event);
    bool mouseRelease(QMouseEvent *event);
    bool mouseDoubleClick(QMouseEvent *event);
    // The control holding the mouse capture (between a press and its release), or nullptr.
    WindowlessControl *captured() const { return m_capture; }
    void releaseCapture(WindowlessControl *control)
    {
        if (m_capture == control)
            m_capture = nullptr;
    }
    // Tells every control it was hidden (the container or the form was hidden).
    void notifyHidden();

private:
    QWidget *m_widget; // not owned
    std::vector<WindowlessControl *> m_stack; // not owned: the form owns the controls
    WindowlessControl *m_capture = nullptr;
    bool m_painting = false;
};

// A container's widget (the form's client area, a frame) that owns the host of its windowless
// controls and routes its mouse to them. A subclass paints, ending with host().paint().
class WindowlessHostWidget : public QWidget
{
public:
    explicit WindowlessHostWidget(QWidget *parent = nullptr);
    WindowlessHost &host() { return m_host; }

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    WindowlessHost m_host;
};

} // namespace rt
