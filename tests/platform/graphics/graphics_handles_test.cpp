// The owning handles and the selection guard: each object is released once, in reverse order of
// declaration, and a DC gets back what it had selected. The fixture checks that nothing is left.

#include "graphics_fixture.h"
#include "platform/graphics/graphics_handles.h"

namespace platform::graphics {
namespace {

using GraphicsHandlesTest = GraphicsTest;

TEST_F(GraphicsHandlesTest, OutPtrHandsTheNewObjectOverWhenTheStatementEnds)
{
    GpBitmapPtr bitmap;
    ASSERT_EQ(
        GdipCreateBitmapFromScan0(4, 3, 0, PixelFormat32bppPARGB, nullptr, outPtr(bitmap)), GpStatus::Ok);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(test::liveObjects().bitmaps, 1);
    GpGraphicsPtr graphics; // draws on bitmap: declared after it, released before it
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap.get(), outPtr(graphics)), GpStatus::Ok);
    EXPECT_EQ(test::liveObjects().graphics, 1);
}

TEST_F(GraphicsHandlesTest, AFailedCallLeavesTheHandleEmpty)
{
    graphicsFaults().arm(GraphicsOp::GdipCreateImageAttributes, GpStatus::OutOfMemory);
    GpImageAttributesPtr attributes;
    EXPECT_EQ(GdipCreateImageAttributes(outPtr(attributes)), GpStatus::OutOfMemory);
    EXPECT_EQ(attributes, nullptr);
}

TEST_F(GraphicsHandlesTest, TheGuardSelectsTheReplacedBitmapBack)
{
    const HdcPtr dc(CreateCompatibleDC(nullptr));
    const HBitmapPtr dib(newDib(2, 2));
    {
        const SelectionGuard selection(dc.get(), dib.get());
        ASSERT_TRUE(selection);
        EXPECT_EQ(dc->selectedBitmap(), dib.get());
        EXPECT_FALSE(DeleteObject(dib.get())); // still selected
    }
    EXPECT_NE(dc->selectedBitmap(), dib.get());
    EXPECT_EQ(dib->selectedInto(), nullptr);
}

TEST_F(GraphicsHandlesTest, RestoreIsOnceAndAFailedSelectionRestoresNothing)
{
    const HdcPtr dc(CreateCompatibleDC(nullptr));
    const HBitmapPtr dib(newDib(2, 2));
    SelectionGuard selection(dc.get(), dib.get());
    ASSERT_TRUE(selection);
    selection.restore();
    EXPECT_EQ(dib->selectedInto(), nullptr);

    graphicsFaults().arm(GraphicsOp::SelectObject);
    EXPECT_FALSE(selection.select(dc.get(), dib.get()));
    EXPECT_FALSE(selection);
    // Nothing armed is left over: the guard did not call SelectObject again.
    graphicsFaults().arm(GraphicsOp::SelectObject);
    selection.restore();
    EXPECT_EQ(graphicsFaults().pending(), 1);
    graphicsFaults().clear();
}

TEST_F(GraphicsHandlesTest, AnIconHandedOnIsNotDestroyed)
{
    const HBitmapPtr mask(CreateBitmap(2, 2, 1, 1, nullptr));
    const HBitmapPtr color(newDib(2, 2));
    const ICONINFO info { true, 0, 0, mask.get(), color.get() };
    HIconPtr icon(CreateIconIndirect(&info));
    ASSERT_NE(icon, nullptr);
    Icon *const handedOn = icon.release();
    EXPECT_EQ(test::liveObjects().icons, 1);
    EXPECT_TRUE(DestroyIcon(handedOn)); // the new owner's release
}

} // namespace
} // namespace platform::graphics
