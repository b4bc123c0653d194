#pragma once

#include "platform/core/safe_array.h"
#include "platform/graphics/gdi.h"
#include "platform/graphics/gdiplus.h"
#include "platform/graphics/graphics_handles.h"
#include "platform/imaging/wic.h"
#include "platform/picture/std_picture.h"
#include "platform/usercontrol/user_control.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

/**
 * AlphaImage: a windowless picture control. It shows one picture object (`Picture`) with its
 * per-pixel alpha, a whole-picture opacity (`Opacity`), a colour key (`MaskColor`), a rotation
 * about its centre (`Rotation`) and a zoom factor (`Zoom`) or stretching to its size (`Stretch`),
 * and can paint from a cached copy (`AutoRedraw`). It raises `Click`, `DblClick`, `ContextMenu`,
 * `MouseDown`, `MouseMove`, `MouseUp` and, while it composes its picture, `OwnerDraw` to its
 * container, and keeps its settings in the container's saved-property bag. Containers know the
 * class as "Varnok_Trundeck.AlphaImage" (registerClass()).
 *
 * Ownership: the instance owns the GDI+ objects in SourceBitmap, KeyAttributes, ComposedBitmap
 * and OpacityAttributes and the DIB section in RedrawCache (owning handles, graphics_handles.h)
 * and releases them when it ends (Terminate);
 * `Picture` is shared with whoever assigned it. Owned by its form; UI thread only.
 *
 * Errors: the methods Refresh and Repaint, the painting, the mouse release, the saved-property
 * handlers and the pv procedures that prepare, convert and paint catch every platform error and
 * keep its description in LastError (never cleared); the property procedures let errors reach
 * their caller. Failing graphics status codes are no errors: they only end the procedure.
 *
 * Events, as the container's handler receives them (arguments by reference, read back after the
 * handler returns):
 *   Click, DblClick, ContextMenu: no arguments.
 *   OwnerDraw: hGraphics (quintptr of a GpGraphics*), ClientLeft, ClientTop, ClientWidth,
 *     ClientHeight (int, changes count), hPicture (quintptr of the source GpBitmap*, 0 for none).
 *   MouseDown, MouseMove, MouseUp: Button, Shift (int; changes count), X, Y (float, in the
 *     container's scale; changes are dropped).
 */
class AlphaImage : public platform::usercontrol::UserControl
{
public:
    using StdPicturePtr = platform::picture::StdPicturePtr;
    using GpBitmap = platform::graphics::GpBitmap;
    using GpImage = platform::graphics::GpImage;
    using GpImageAttributes = platform::graphics::GpImageAttributes;
    using HBITMAP = platform::graphics::HBITMAP;
    using HDC = platform::graphics::HDC;
    using HWND = platform::usercontrol::HWND;

    static constexpr const char *ClassName = "Varnok_Trundeck.AlphaImage";
    // Registers the class with the runtime, so that window definitions can hold instances, and
    // declares its events (declareEvents(ClassName)).
    static void registerClass();
    // Declares the events above for a class name holding instances of this control, so that a
    // container's handlers for them are accepted (rt::declareUserControlEvents).
    static void declareEvents(const QString &className);
    // Builds an instance for a container: started (Initialize); with newInstance it takes its
    // initial properties (InitProperties) instead of the container's saved ones.
    static std::unique_ptr<AlphaImage> create(const rt::UserControlInit &init, bool newInstance = false);

    explicit AlphaImage(const rt::UserControlInit &init);
    ~AlphaImage() override;

    // --- the automation interface, in the order of its dispatch table ---
    StdPicturePtr Picture() const { return m_Picture; } // 1
    void setPicture(const StdPicturePtr &oValue); // 2
    int32_t MaskColor() const { return m_MaskColor; } // 3
    void setMaskColor(int32_t clrValue); // 4
    bool AutoRedraw() const { return m_AutoRedraw; } // 5
    void setAutoRedraw(bool bValue); // 6
    float Opacity() const { return m_Opacity; } // 7
    void setOpacity(float sngValue); // 8
    float Rotation() const { return m_Rotation; } // 9
    void setRotation(float sngValue); // 10
    float Zoom() const { return m_Zoom; } // 11
    void setZoom(float sngValue); // 12
    bool Stretch() const { return m_Stretch; } // 13
    void setStretch(bool bValue); // 14
    uint32_t PixelARGB(int32_t lX, int32_t lY); // 15
    void setPixelARGB(int32_t lX, int32_t lY, int32_t clrValue); // 16
    QString LastError() const { return m_LastErrorText; } // 17
    void Refresh(); // 18
    void Repaint(); // 19
    // 20 to 26: the picture loaders (alpha_image_loading.cpp), the clipboard export
    // (alpha_image_clipboard.cpp) and the layered-window painting (alpha_image_layered.cpp).
    // None of them fails towards its caller: an error is kept in LastError and the result is
    // none (nullptr) or false. A loaded picture is a new icon picture of the target size (0: the
    // image's own) that keeps the image's per-pixel alpha; it does not touch Picture.
    StdPicturePtr GdipLoadPicture(
        const QString &sFileName, int32_t TargetWidth = 0, int32_t TargetHeight = 0); // 20
    StdPicturePtr GdipLoadPictureArray(
        const platform::SafeByteArray &baBuffer, int32_t TargetWidth = 0, int32_t TargetHeight = 0); // 21
    // Put oPic, converted as Picture is, on the clipboard as a 32-bpp DIB with its alpha: CF_DIB
    // with three colour masks, or CF_DIBV5 with an alpha mask as well. True when the clipboard
    // took the data.
    bool GdipSetClipboardDib(const StdPicturePtr &oPic); // 22
    bool GdipSetClipboardDibV5(const StdPicturePtr &oPic); // 23
    // Makes hWnd layered and shows the composed picture on it at Opacity; true once the window
    // has been given the picture, whether or not it took it.
    bool GdipUpdateLayeredWindow(HWND hWnd); // 24
    StdPicturePtr WicLoadPicture(const QString &sFileName, int32_t TargetWidth = 0, int32_t TargetHeight = 0,
        int32_t ImageFrame = 0); // 25
    StdPicturePtr WicLoadPictureArray(const platform::SafeByteArray &baBuffer, int32_t TargetWidth = 0,
        int32_t TargetHeight = 0, int32_t ImageFrame = 0); // 26

    // The GDI+ graphics and picture handles of an OwnerDraw event's arguments.
    static platform::graphics::GpGraphics *graphicsOf(const QVariant &hGraphics);
    static GpBitmap *bitmapOf(const QVariant &hPicture);

protected:
    // --- the framework's events ---
    void Initialize() override;
    void InitProperties() override;
    void ReadProperties(platform::usercontrol::PropertyBag &PropBag) override;
    void WriteProperties(platform::usercontrol::PropertyBag &PropBag) override;
    void AmbientChanged(const QString &PropertyName) override;
    void Terminate() override;
    void Resize() override;
    void Paint() override;
    void Hide() override;
    void MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;
    void DblClick() override;
    void HitTest(float X, float Y, int16_t &HitResult) override;

private:
    friend struct AlphaImageTestAccess; // tests read the fields and call the pv procedures

    // Owning handles (graphics_handles.h): declaration order is release order, reversed.
    using GpBitmapPtr = platform::graphics::GpBitmapPtr;
    using GpImageAttributesPtr = platform::graphics::GpImageAttributesPtr;
    using HBitmapPtr = platform::graphics::HBitmapPtr;
    using HdcPtr = platform::graphics::HdcPtr;

    // --- state and properties (alpha_image_state.cpp) ---
    // Keeps the description of the error being handled; call only inside a catch block.
    void pvRecordError(const char *sProcName);
    void pvFitExtenderToPicture(GpBitmap *hBitmap, platform::usercontrol::ControlExtender *oExtender);
    void pvStorePress(int16_t iButton, int16_t iShift, float sngX, float sngY);
    // The extender when the container offers the control-extender interface and Stretch is off.
    platform::usercontrol::ControlExtender *fitExtender();

    // --- mouse (alpha_image_mouse.cpp) ---
    // Raises a mouse event with Button and Shift by reference, X and Y converted to the
    // container's scale.
    void raiseMouseEvent(const QString &eventName, int16_t &Button, int16_t &Shift, float X, float Y);

    // --- saved properties and life cycle (alpha_image_saved.cpp) ---
    static int32_t pvScaleModeFromUnits(const QString &sUnits);

    // --- conversion (alpha_image_convert.cpp) ---
    // Converts oPicture into the two slots; they are replaced only once both new objects exist.
    bool pvPreparePicture(const StdPicturePtr &oPicture, int32_t clrKey, GpBitmapPtr &hSourceBitmap,
        GpImageAttributesPtr &hKeyAttributes);
    // The handles and sizes of one conversion, in the order they are released.
    struct PictureConversion;
    // A picture with a handle into the conversion's bitmap (and key attributes unless clrKey is
    // -1); false when a step fails. The two kinds read their pixels differently.
    bool convertPicture(
        platform::picture::StdPicture &picture, int32_t clrKey, PictureConversion &conversion);
    static bool copyIconPixels(platform::picture::StdPicture &picture, PictureConversion &conversion);
    // Renders over the key colour, which it translates (metafiles: magenta) for the attributes.
    static bool renderPicture(
        platform::picture::StdPicture &picture, int32_t &clrKey, PictureConversion &conversion);
    static int32_t pvHimetricToPixels(float sngValue);
    static bool pvBufferHasAlpha(const uint8_t *pBuffer, int32_t lSize);
    static void pvColorToArgb(int32_t clrValue, float sngAlpha, uint32_t &lArgb);
    // A 32-bpp top-down DIB section into hDib (left as it was on failure).
    bool pvCreateDib(HDC hDC, int32_t lWidth, int32_t lHeight, HBitmapPtr &hDib, void *&lpBits);

    // --- picture loading (alpha_image_loading.cpp) ---
    // Turns the image (GDI+ image, or else the WIC source) into an icon picture of the target
    // size; disposes hImage; none on failure.
    StdPicturePtr pvLoadPicture(platform::graphics::GpImagePtr hImage,
        const platform::imaging::WicBitmapSourcePtr &oSource, float sngTargetWidth, float sngTargetHeight);
    // The sizes and handles of one load, in the order they are released.
    struct PictureLoad;
    // The steps of pvLoadPicture: the source's size (false when GDI+ cannot tell), then the DIB
    // filled by GDI+ or by the imaging component, then the icon picture made from it.
    static bool measureSource(const platform::imaging::WicBitmapSourcePtr &oSource, PictureLoad &load);
    static bool drawImage(PictureLoad &load);
    bool copyWicPixels(const platform::imaging::WicBitmapSourcePtr &oSource, PictureLoad &load);
    static StdPicturePtr wrapAsIconPicture(PictureLoad &load);
    // Raises a failing result code as an error; 0 otherwise.
    static int32_t pvRaiseOnFailure(platform::imaging::HRESULT hr);
    // The first byte of a one-dimensional array with at least one element, and the element
    // count; subscript out of range otherwise.
    static const uint8_t *pvArrayBytes(const platform::SafeByteArray &baBuffer, int32_t &lCount);
    // Makes ImagingFactory on the first WIC load; later loads reuse it.
    void pvEnsureImagingFactory();
    // Decodes frame ImageFrame of the decoder into a picture (none when there is no such frame).
    StdPicturePtr pvLoadFrame(platform::imaging::WicBitmapDecoder *oDecoder, int32_t TargetWidth,
        int32_t TargetHeight, int32_t ImageFrame);

    // --- clipboard export (alpha_image_clipboard.cpp) ---
    // Both clipboard methods: oPic as a CF_DIB or CF_DIBV5 block; sProcName names the caller for
    // the error record.
    bool pvSetClipboardDib(const StdPicturePtr &oPic, uint32_t lFormat, const char *sProcName);

    // --- composition and painting (alpha_image_paint.cpp) ---
    void pvInvalidate();
    bool pvPrepareBitmap(GpBitmapPtr &hBitmap);
    bool pvPrepareAttribs(float sngAlpha, GpImageAttributesPtr &hAttributes);
    struct ClientArea;
    // Raises OwnerDraw with the new bitmap's graphics; the client rectangle its handler left.
    ClientArea raiseOwnerDraw(platform::graphics::GpGraphics *graphics, int32_t width, int32_t height);
    // Draws the source bitmap rotated about the client's centre, zoomed or stretched, keyed.
    bool drawSource(platform::graphics::GpGraphics *graphics, const ClientArea &client);
    bool pvPaintControl(HDC hDC);
    // AutoRedraw: blends the cache (made and painted first when there is none) onto the target;
    // the cache's DC and selection are the caller's, to last until the paint ends.
    bool paintFromCache(HdcPtr &cacheDC, platform::graphics::SelectionGuard &cacheSelection);
    // The control's client size in whole pixels (overflow for a size beyond 32 bits).
    int32_t clientPixelWidth() const;
    int32_t clientPixelHeight() const;
    // Is the container's window layered (its extended style has WS_EX_LAYERED)?
    bool pvContainerIsLayered() const;

    // Instance fields, in declaration order; every one starts 0, false, empty or none.
    StdPicturePtr m_Picture;
    int32_t m_MaskColor = 0;
    bool m_AutoRedraw = false;
    float m_Opacity = 0;
    float m_Rotation = 0;
    float m_Zoom = 0;
    bool m_Stretch = false;
    int32_t m_HostScaleMode = 0;
    bool m_IsComposed = false;
    GpImageAttributesPtr m_OpacityAttributes;
    GpBitmapPtr m_ComposedBitmap;
    GpBitmapPtr m_SourceBitmap;
    GpImageAttributesPtr m_KeyAttributes;
    HBitmapPtr m_RedrawCache;
    int16_t m_PressButton = 0;
    int16_t m_PressShift = 0;
    float m_PressX = 0;
    float m_PressY = 0;
    platform::imaging::WicImagingFactoryPtr m_ImagingFactory;
    QString m_LastErrorText;
};
