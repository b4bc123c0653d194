#pragma once

#include "platform/graphics/gdi.h"
#include "platform/graphics/paint_surface.h"
#include "platform/runtime/windowless_control.h"
#include "platform/usercontrol/property_bag.h"

#include <QImage>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace platform::usercontrol {

// Window handle as the framework hands it out; 0 for none (a windowless control has no window).
using HWND = uintptr_t;

// Hit-test answers of the HitTest event.
enum HitResult : int16_t {
    vbHitResultOutside = 0,
    vbHitResultTransparent = 1,
    vbHitResultClose = 2,
    vbHitResultHit = 3
};
// BackStyle values.
enum BackStyleValue : int16_t { BackStyleTransparent = 0, BackStyleOpaque = 1 };
// Option flags of Line: 0x02 draws the rectangle whose corners are the two points (an outline),
// 0x04 with the colour given (otherwise the fore colour), 0x08 filled, 0x10 both points given
// (otherwise the line starts at the current point). Other bits are ignored.
enum LineFlags : int32_t { LineBox = 0x02, LineColor = 0x04, LineFill = 0x08, LineTwoPoints = 0x10 };

class UserControl;

/**
 * The container's extender of one instance: the members a container adds to every control it
 * holds. Through the control-extender interface Left, Top, Width and Height are in the
 * container's scale units. Owned by its UserControl; valid as long as the control.
 */
class ControlExtender
{
public:
    explicit ControlExtender(UserControl &control)
        : m_control(control)
    {
    }

    double Left() const;
    void setLeft(double value);
    double Top() const;
    void setTop(double value);
    double Width() const;
    void setWidth(double value);
    double Height() const;
    void setHeight(double value);
    bool Visible() const;
    void setVisible(bool value);
    // 0 brings the control to the front of its band, 1 sends it to the back.
    void ZOrder(int position = 0);

private:
    UserControl &m_control; // the extended control, which owns this extender
};

// The container's ambient properties as a control sees them.
struct AmbientProperties
{
    // The container's scale mode by name: "Twip", "Point", "Pixel", "Character", "Inch",
    // "Millimeter", "Centimeter".
    QString ScaleUnits;
    // False while the container is being designed, true at run time.
    bool UserMode = true;
};

/**
 * The user-control framework: the base of a windowless control of our own hosted by a form of the
 * runtime. It turns the runtime's windowless notices into the framework's events (Initialize,
 * InitProperties, ReadProperties, WriteProperties, AmbientChanged, Terminate, Resize, Paint, Hide,
 * MouseDown, MouseMove, MouseUp, DblClick, HitTest), offers the framework's members (ScaleWidth,
 * ScaleHeight, ScaleMode, ScaleX/ScaleY, hWnd, hDC, ContainerHwnd, Extender, Ambient, BackStyle,
 * Refresh, PropertyChanged, RaiseEvent, Line) and paints through a device context of the graphics
 * layer over an offscreen premultiplied surface the size of the control, which is then composited
 * onto the container (straight from the paint's note where it can, see paint_surface.h).
 *
 * Life cycle: a factory constructs the subclass and calls startLifetime() (Initialize); the
 * runtime hands the saved properties (ReadProperties), or a host starting a new instance calls
 * initNew() (InitProperties). A subclass's destructor must call endLifetime() (Terminate), since a
 * base destructor cannot reach the subclass's handler. Owned by its Form; UI thread only.
 */
class UserControl : public rt::WindowlessControl
{
public:
    ~UserControl() override;

    // --- framework members, for the control's own code ---
    // Client size in the control's own scale (pixels unless ScaleMode was changed).
    float ScaleWidth() const;
    float ScaleHeight() const;
    int32_t ScaleMode() const { return m_scaleMode; }
    // Raises invalidProcedureCall() for a mode outside 1..7.
    void setScaleMode(int32_t mode);
    // A length converted between scale modes (1..7; invalidProcedureCall() otherwise).
    double ScaleX(double width, int32_t fromScale, int32_t toScale) const;
    double ScaleY(double height, int32_t fromScale, int32_t toScale) const;
    HWND hWnd() const { return 0; } // windowless: no window of its own
    // The device context of the control's surface while Paint runs; null outside Paint.
    graphics::HDC hDC() const { return m_hdc; }
    // The window of the container (its form); 0 while the form has no window.
    HWND ContainerHwnd() const;
    // The container's extender through the control-extender interface, or nullptr when the
    // container does not offer that interface.
    ControlExtender *Extender();
    AmbientProperties Ambient() const;
    int16_t BackStyle() const { return m_backStyle; }
    void setBackStyle(int16_t value);
    // OLE colour filling an opaque control before Paint.
    uint32_t BackColor() const { return m_backColor; }
    void setBackColor(uint32_t oleColor);
    // The colour of lines drawn without LineColor.
    uint32_t ForeColor() const { return m_foreColor; }
    void setForeColor(uint32_t oleColor) { m_foreColor = oleColor; }
    // Repaints the control now when it is on screen (Paint runs before this returns), otherwise
    // when it next shows.
    void Refresh();
    // Tells the container that saved properties changed; the name is informational.
    void PropertyChanged(const QString &propertyName = QString());
    // Raises one of the control's events to the container's handler (the form's handler for this
    // control and event); args are by reference and may come back changed.
    void RaiseEvent(const QString &eventName, std::vector<QVariant> &args);
    void RaiseEvent(const QString &eventName);
    // Draws a line or rectangle (LineFlags) in the control's own scale onto the surface of the
    // running Paint; outside Paint it draws nothing.
    void Line(int32_t flags, float x1, float y1, float x2, float y2, int32_t color);

    // --- host side: the container and tests ---
    // Starts the instance (Initialize); called once by the factory right after construction.
    void startLifetime();
    // Gives a new instance its initial properties (InitProperties).
    void initNew();
    // A host that creates a new instance (not one restored from saved properties) says so before
    // the runtime hands over the bag: the instance then gets InitProperties instead.
    void setStartsNew(bool startsNew) { m_startsNew = startsNew; }
    // Asks the instance to save itself into bag (WriteProperties).
    void saveProperties(PropertyBag &bag);
    // Ends the instance (Terminate), once; later calls do nothing.
    void endLifetime();
    // The container changed an ambient property (AmbientChanged with its name).
    void ambientChanged(const QString &propertyName);
    // Design mode: UserMode false. Changing it raises AmbientChanged("UserMode").
    void setUserMode(bool userMode);
    // Whether the container's extender offers the control-extender interface (it does unless a
    // host says otherwise).
    void setOffersControlExtender(bool offers) { m_offersControlExtender = offers; }
    // Overrides the container's ScaleUnits text (a null string: the form's mode, the default).
    // The host then tells the control with ambientChanged(), as a container does.
    void setAmbientScaleUnits(const QString &scaleUnits) { m_scaleUnitsOverride = scaleUnits; }
    // How many change notices PropertyChanged has given.
    int propertyChangedCount() const { return m_propertyChangedCount; }
    // The offscreen surface of the last paint (premultiplied, the control's pixel size).
    const QImage &lastPaintedSurface() const { return m_surface.pixels(); }

    // The ScaleUnits text of a scale mode number ("User" for another number).
    static QString scaleUnitsName(int32_t mode);

protected:
    explicit UserControl(const rt::UserControlInit &init);

    // --- the framework's events; the defaults do nothing ---
    virtual void Initialize() { }
    virtual void InitProperties() { }
    virtual void ReadProperties(PropertyBag &PropBag) { Q_UNUSED(PropBag) }
    virtual void WriteProperties(PropertyBag &PropBag) { Q_UNUSED(PropBag) }
    virtual void AmbientChanged(const QString &PropertyName) { Q_UNUSED(PropertyName) }
    virtual void Terminate() { }
    virtual void Resize() { }
    virtual void Paint() { }
    virtual void Hide() { }
    virtual void MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    virtual void MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    virtual void MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    virtual void DblClick() { }
    // The default answers a hit everywhere in the rectangle.
    virtual void HitTest(float X, float Y, int16_t &HitResult);

    // --- the runtime's windowless notices, turned into the events above ---
    void paint(QPainter &painter) override;
    void mousePress(int16_t button, int16_t shift, float x, float y) override;
    void mouseMove(int16_t button, int16_t shift, float x, float y) override;
    void mouseRelease(int16_t button, int16_t shift, float x, float y) override;
    void mouseDoubleClick(int16_t button, int16_t shift, float x, float y) override;
    bool hitTest(float x, float y) const override;
    void resized() override;
    void hidden() override;
    void readProperties(const rt::PropertyBag &bag) override;

private:
    // The bag as the control reads it: every picture the definition names by resource path
    // loaded as a picture object (a picture that cannot be loaded is read as an error by
    // ReadProperty); numbers and texts as they are.
    static PropertyBag withPicturesLoaded(PropertyBag bag);
    // Control pixels to the control's own scale.
    float toOwnX(float pixels) const;
    float toOwnY(float pixels) const;
    void runPaint(QPainter *painter);

    ControlExtender m_extender { *this };
    graphics::HDC m_hdc = nullptr; // the DC over m_surface while Paint runs; owned then
    // Its pixels are made when someone reads them (paint_surface.h): mutable for that.
    mutable graphics::PaintSurface m_surface;
    int32_t m_scaleMode = 3; // pixels
    int16_t m_backStyle = BackStyleOpaque;
    uint32_t m_backColor = 0x8000000F; // button face
    uint32_t m_foreColor = 0x80000012; // button text
    bool m_userMode = true;
    bool m_offersControlExtender = true;
    QString m_scaleUnitsOverride;
    QPointF m_currentPoint;
    int m_propertyChangedCount = 0;
    bool m_startsNew = false;
    bool m_started = false;
    bool m_ended = false;
};

} // namespace platform::usercontrol
