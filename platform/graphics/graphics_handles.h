#pragma once

// Owning handles for the objects the flat graphics functions hand out, so that a caller releases
// each one exactly once, on every path, with the function that matches how it was made:
//
//     GpBitmapPtr bitmap;                // declared first, released last
//     GpGraphicsPtr graphics;            // draws on bitmap, so it is released before it
//     GdipCreateBitmapFromScan0(w, h, stride, format, nullptr, outPtr(bitmap));
//
// Members of a struct and locals of a scope are released in reverse order of declaration, so the
// declaration order states the release order. A handle that is handed on (to a picture, to the
// clipboard) is release()d by the one who hands it on. Picture objects need no type here: they are
// shared by counted reference already (platform::picture::StdPicturePtr). UI thread only, as the
// functions themselves.

#include "platform/graphics/gdi.h"
#include "platform/graphics/gdi_objects.h" // the handle types as complete classes
#include "platform/graphics/gdiplus.h"

#include <memory>

namespace platform::graphics {

// A deleter that hands the object to the layer's release function for its kind.
template <auto Release> struct ReleaseWith
{
    template <typename T> void operator()(T *object) const { Release(object); }
};

using GdipImageDeleter = ReleaseWith<GdipDisposeImage>;
using GdipGraphicsDeleter = ReleaseWith<GdipDeleteGraphics>;
using GdipImageAttributesDeleter = ReleaseWith<GdipDisposeImageAttributes>;
using GdiObjectDeleter = ReleaseWith<DeleteObject>;
using DeviceContextDeleter = ReleaseWith<DeleteDC>;
using IconDeleter = ReleaseWith<DestroyIcon>;

// Every image of the layer is a bitmap, so one handle serves both.
using GpBitmapPtr = std::unique_ptr<GpBitmap, GdipImageDeleter>;
using GpImagePtr = GpBitmapPtr;
using GpGraphicsPtr = std::unique_ptr<GpGraphics, GdipGraphicsDeleter>;
using GpImageAttributesPtr = std::unique_ptr<GpImageAttributes, GdipImageAttributesDeleter>;
using HBitmapPtr = std::unique_ptr<GdiBitmap, GdiObjectDeleter>;
using HBrushPtr = std::unique_ptr<GdiBrush, GdiObjectDeleter>;
// A memory or image DC (DeleteDC); not for a window's DC, which goes back with ReleaseDC.
using HdcPtr = std::unique_ptr<DeviceContext, DeviceContextDeleter>;
using HIconPtr = std::unique_ptr<Icon, IconDeleter>;

// Receives a handle from a function's out parameter and hands it to an empty owning handle when
// the full expression ends, so use it as a statement of its own: within the same expression the
// owning handle does not hold the new object yet.
template <typename Ptr> class OutPtr
{
public:
    explicit OutPtr(Ptr &owner)
        : m_owner(owner)
    {
    }
    OutPtr(const OutPtr &) = delete;
    OutPtr &operator=(const OutPtr &) = delete;
    ~OutPtr() { m_owner.reset(m_raw); }

    operator typename Ptr::pointer *() { return &m_raw; }

private:
    Ptr &m_owner;
    typename Ptr::pointer m_raw = nullptr;
};

template <typename Ptr> OutPtr<Ptr> outPtr(Ptr &owner)
{
    return OutPtr<Ptr>(owner);
}

// Selects an object into a DC and, when it goes, selects back the object it replaced. A selection
// that failed (select() false) leaves nothing to restore.
class SelectionGuard
{
public:
    SelectionGuard() = default;
    SelectionGuard(HDC dc, HGDIOBJ object) { select(dc, object); }
    SelectionGuard(const SelectionGuard &) = delete;
    SelectionGuard &operator=(const SelectionGuard &) = delete;
    ~SelectionGuard() { restore(); }

    // Restores an earlier selection first; true when object is selected now.
    bool select(HDC dc, HGDIOBJ object)
    {
        restore();
        m_dc = dc;
        m_previous = SelectObject(dc, object);
        return m_previous != nullptr;
    }

    explicit operator bool() const { return m_previous != nullptr; }

    // Puts the replaced object back now (a bitmap sits in one DC at a time); later calls do nothing.
    void restore()
    {
        if (m_previous)
            SelectObject(m_dc, m_previous);
        m_previous = nullptr;
    }

private:
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
};

} // namespace platform::graphics
