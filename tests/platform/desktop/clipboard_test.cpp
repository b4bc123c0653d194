/*
 * Tests the emulated Win32 clipboard calls against Qt's desktop clipboard. A block published
 * through open, empty, set and close appears in Qt as the raw DIB, as a BMP file and as an image
 * when it parses. Qt data set by another program comes back through GetClipboardData. The
 * process-wide clipboard and the desktopFaults() switch are shared by every test, so TearDown
 * resets both. The calls must come in order: open, empty, set, close.
 */
#include "platform/desktop/clipboard.h"
#include "platform/desktop/desktop_faults.h"
#include "tests/platform/desktop/dib_fixtures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace platform::desktop;
using desktoptest::dibBlock;
using desktoptest::smallPicture;

namespace {

// Allocates a moveable block of exactly the byte count and copies the bytes in. The lock and
// unlock pair leaves its lock count at zero, the state in which the clipboard takes it.
HGLOBAL blockWith(const QByteArray &bytes)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size_t(bytes.size()));
    void *address = GlobalLock(memory);
    RtlMoveMemory(address, bytes.constData(), size_t(bytes.size()));
    GlobalUnlock(memory);
    return memory;
}

// The picture control's sequence: open, empty, set, close. True when the clipboard took the block;
// the block is freed here when it did not.
bool copyToClipboard(uint32_t format, const QByteArray &bytes, HWND owner = 0)
{
    // The block exists before the clipboard is opened, so a failure at any later step still leaves
    // a block that the caller must free.
    HGLOBAL memory = blockWith(bytes);
    bool taken = false;
    if (OpenClipboard(owner)) {
        if (EmptyClipboard())
            taken = SetClipboardData(format, memory) == memory;
        CloseClipboard();
    }
    if (!taken) {
        // GlobalFree returns null only for a live block, so this also checks that the failed
        // attempt left the block with the caller.
        EXPECT_EQ(GlobalFree(memory), nullptr);
    }
    return taken;
}

const QMimeData *desktopData()
{
    // Qt's view of the clipboard is read here, which shows what the native calls published.
    return QGuiApplication::clipboard()->mimeData();
}

class Clipboard : public testing::Test
{
protected:
    void TearDown() override
    {
        // Faults are cleared first so that an armed fault cannot fail the close. The close catches
        // a clipboard left open by an assertion that returned early, and its result is ignored
        // because it is usually already closed.
        desktopFaults().clear();
        CloseClipboard();
    }
};

TEST_F(Clipboard, DibIsOfferedRawAsBmpFileAndAsPicture)
{
    const QByteArray block = dibBlock(smallPicture(), false);
    ASSERT_TRUE(copyToClipboard(CF_DIB, block));
    const QMimeData *mime = desktopData();
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->data(QStringLiteral("application/x-dib")), block);
    const QByteArray bmp = mime->data(QStringLiteral("image/bmp"));
    // A BMP file is the 14-byte file header followed by the unchanged block.
    EXPECT_EQ(bmp.mid(14), block);
    const QImage fromBmp = QImage::fromData(bmp, "BMP");
    ASSERT_FALSE(fromBmp.isNull());
    EXPECT_EQ(fromBmp.size(), QSize(3, 2));
    // The block is top-down, so row 1 of the BMP is smallPicture's second row, which starts with
    // (10, 20, 30).
    EXPECT_EQ(QColor(fromBmp.pixel(0, 1)), QColor(10, 20, 30));
    const QImage picture = qvariant_cast<QImage>(mime->imageData());
    ASSERT_FALSE(picture.isNull());
    // Pixel (1, 0) keeps alpha 128 with unpremultiplied colour, which shows that the image keeps
    // straight alpha.
    EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32).pixel(1, 0), qRgba(0, 255, 0, 128));
}

TEST_F(Clipboard, DibV5ComesBackWithItsAlpha)
{
    const QByteArray block = dibBlock(smallPicture(), true);
    ASSERT_TRUE(copyToClipboard(CF_DIBV5, block));
    const QImage fromBmp = QImage::fromData(desktopData()->data(QStringLiteral("image/bmp")), "BMP");
    ASSERT_TRUE(fromBmp.hasAlphaChannel());
    EXPECT_EQ(qAlpha(fromBmp.pixel(2, 0)), 0);
    EXPECT_EQ(qAlpha(fromBmp.pixel(0, 0)), 255);

    ASSERT_TRUE(OpenClipboard(0));
    HGLOBAL held = GetClipboardData(CF_DIBV5);
    ASSERT_TRUE(held);
    ASSERT_EQ(GlobalSize(held), size_t(block.size()));
    EXPECT_EQ(std::memcmp(GlobalLock(held), block.constData(), size_t(block.size())), 0);
    GlobalUnlock(held);
    // Only the format that was set is held; no CF_DIB is derived from the V5 block.
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(Clipboard, SecondCopyLeavesOnlyItsOwnData)
{
    ASSERT_TRUE(copyToClipboard(CF_DIB, dibBlock(smallPicture(), false)));
    ASSERT_TRUE(copyToClipboard(CF_DIBV5, dibBlock(smallPicture(), true)));
    // The second copy's EmptyClipboard removed the first copy's CF_DIB.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIBV5));
    EXPECT_FALSE(desktopData()->hasFormat(QStringLiteral("application/x-dib")));
}

TEST_F(Clipboard, TakenBlockBelongsToTheClipboardUntilEmptied)
{
    ASSERT_TRUE(OpenClipboard(0)); // no window: accepted
    ASSERT_TRUE(EmptyClipboard());
    const size_t before = globalBlockCount();
    HGLOBAL memory = blockWith(dibBlock(smallPicture(), false));
    ASSERT_EQ(SetClipboardData(CF_DIB, memory), memory);
    // Once set, the block belongs to the clipboard, so the caller's free is refused and returns
    // the handle.
    EXPECT_EQ(GlobalFree(memory), memory); // not ours to free any more
    ASSERT_TRUE(EmptyClipboard());
    // A size of zero shows that the handle is no longer known.
    EXPECT_EQ(GlobalSize(memory), 0u); // freed by the clipboard
    EXPECT_EQ(globalBlockCount(), before);
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(Clipboard, CallsOutOfOrderFail)
{
    HGLOBAL memory = blockWith(QByteArray("abc"));
    // Outside an open clipboard, empty, set and close each fail.
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_DIB, memory), nullptr);
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_FALSE(OpenClipboard(0)); // opens do not nest
    EXPECT_EQ(SetClipboardData(CF_DIB, memory), nullptr); // not emptied yet
    ASSERT_TRUE(EmptyClipboard());
    // A null handle is refused even after a proper open and empty.
    EXPECT_EQ(SetClipboardData(CF_DIB, nullptr), nullptr);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GlobalFree(memory), nullptr); // still the caller's
}

TEST_F(Clipboard, BytesThatAreNoPictureAreOfferedRawOnly)
{
    // These bytes do not parse as a DIB, so only the raw format is offered.
    ASSERT_TRUE(copyToClipboard(CF_DIB, QByteArray("not a bitmap at all, but some bytes")));
    EXPECT_TRUE(desktopData()->hasFormat(QStringLiteral("application/x-dib")));
    EXPECT_FALSE(desktopData()->hasFormat(QStringLiteral("image/bmp")));
    EXPECT_FALSE(desktopData()->hasImage());
}

TEST_F(Clipboard, OtherProgramsRawDataIsReadable)
{
    const QByteArray block = dibBlock(smallPicture(), false);
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("application/x-dib"), block);
    // QClipboard takes ownership of the QMimeData, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    ASSERT_TRUE(OpenClipboard(0));
    HGLOBAL held = GetClipboardData(CF_DIB);
    ASSERT_TRUE(held);
    EXPECT_EQ(QByteArray(static_cast<const char *>(GlobalLock(held)), qsizetype(GlobalSize(held))), block);
    GlobalUnlock(held);
    // The fetched block belongs to the clipboard, so freeing it is refused.
    EXPECT_EQ(GlobalFree(held), held);
    EXPECT_TRUE(CloseClipboard());
}

// Another program's block, taken while the clipboard is open, is published again with the next
// block set; one whose header claims more rows than it holds is offered raw only.
TEST_F(Clipboard, OtherProgramsBlockWithAHugeHeaderIsRepublishedRawOnly)
{
    const qint32 most = std::numeric_limits<qint32>::max();
    // The header claims 2^31-1 by 2^31-1 pixels at 32 bits, yet the block is only 41 bytes long.
    const QByteArray block = desktoptest::shortBlock(most, most, 32);
    ASSERT_TRUE(OpenClipboard(0));
    ASSERT_TRUE(EmptyClipboard());
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("application/x-dib"), block);
    QGuiApplication::clipboard()->setMimeData(mime);
    // The fetch happens while the clipboard is open, which is what makes the held block part of
    // the next publish.
    ASSERT_TRUE(GetClipboardData(CF_DIB));
    HGLOBAL text = blockWith(QByteArray("text"));
    // Setting an unrelated format triggers the republish of the held CF_DIB.
    ASSERT_EQ(SetClipboardData(CF_DIB + 100, text), text);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(desktopData()->data(QStringLiteral("application/x-dib")), block);
    EXPECT_FALSE(desktopData()->hasFormat(QStringLiteral("image/bmp")));
    EXPECT_FALSE(desktopData()->hasImage());
}

class ClipboardFaults : public Clipboard, public testing::WithParamInterface<DesktopOp>
{
};

TEST_P(ClipboardFaults, InjectedFailureLeavesTheClipboardAlone)
{
    // Earlier data is published first so that the test can see whether a failed step wiped it.
    ASSERT_TRUE(copyToClipboard(CF_DIB, QByteArray("earlier")));
    desktopFaults().arm(GetParam());
    const size_t before = globalBlockCount();
    HGLOBAL memory = blockWith(dibBlock(smallPicture(), true));
    bool taken = false;
    const bool opened = OpenClipboard(0);
    // The short-circuits mirror copyToClipboard: each step is tried only after the one before it
    // succeeded.
    const bool emptied = opened && EmptyClipboard();
    if (emptied)
        taken = SetClipboardData(CF_DIBV5, memory) == memory;
    const bool closed = opened && CloseClipboard();
    // With one of the four steps failing, the set and the close can never both succeed.
    EXPECT_FALSE(taken && closed);
    if (!taken) {
        EXPECT_EQ(GlobalFree(memory), nullptr);
    }
    // When the close fails, the set had already succeeded and the clipboard stays open.
    if (GetParam() == DesktopOp::CloseClipboard) {
        EXPECT_TRUE(taken);
        EXPECT_TRUE(CloseClipboard()); // the failed close left it open
    } else {
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIBV5));
        // The earlier data survives a failed open or empty.
        EXPECT_EQ(IsClipboardFormatAvailable(CF_DIB), !emptied);
        // Emptying freed the earlier block.
        EXPECT_EQ(globalBlockCount(), before - (emptied ? 1 : 0));
    }
    // And the next copy works again.
    EXPECT_TRUE(copyToClipboard(CF_DIB, QByteArray("later")));
}

// One case runs for each step of the copy sequence.
INSTANTIATE_TEST_SUITE_P(Operations, ClipboardFaults,
    testing::Values(DesktopOp::OpenClipboard, DesktopOp::EmptyClipboard, DesktopOp::SetClipboardData,
        DesktopOp::CloseClipboard));

} // namespace
