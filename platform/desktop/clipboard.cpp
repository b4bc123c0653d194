/*
 * Emulates the Win32 clipboard calls on top of QClipboard so other programs can paste what this
 * program copies. One static state records whether the clipboard is open and emptied, the blocks
 * handed over by format, and the QMimeData last published. Callers go OpenClipboard,
 * EmptyClipboard, any number of SetClipboardData, then CloseClipboard. Each SetClipboardData
 * rebuilds one QMimeData from every held block and publishes it. GetClipboardData hands back held
 * blocks while that object is still on the desktop clipboard; otherwise it copies another
 * program's raw bytes into a new clipboard-owned block.
 */
#include "platform/desktop/clipboard.h"

#include "platform/desktop/desktop_faults.h"
#include "platform/desktop/dib_format.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <map>

namespace platform::desktop {

namespace {

// SetClipboardData needs both open and emptied; CloseClipboard resets both, so each opening needs
// its own EmptyClipboard before data can be set.
struct ClipboardState
{
    bool open = false;
    bool emptied = false;
    HWND owner = 0;
    // Blocks the clipboard owns, by format.
    std::map<uint32_t, HGLOBAL> held;
    // The mime data we last published; the desktop clipboard owns and deletes it.
    QPointer<QMimeData> published;
};

// One UI thread.
ClipboardState &state()
{
    static ClipboardState instance;
    return instance;
}

// Null when there is no application or it is only a QCoreApplication, since
// QGuiApplication::clipboard needs a GUI application; every caller treats null as failure.
QClipboard *desktopClipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                         : nullptr;
}

// An unknown handle or 0-byte block has GlobalSize 0, so it gives an empty array without locking;
// the unlock after the copy leaves the lock count as it was.
QByteArray blockBytes(HGLOBAL memory)
{
    const size_t size = GlobalSize(memory);
    void *address = size ? GlobalLock(memory) : nullptr;
    if (!address)
        return QByteArray();
    QByteArray bytes(static_cast<const char *>(address), qsizetype(size));
    GlobalUnlock(memory);
    return bytes;
}

// releaseOwned erases each block whatever its ownership mark, so the caller's handles to them
// become unknown.
void releaseHeld(ClipboardState &clipboard)
{
    for (const auto &[format, memory] : clipboard.held)
        globalmemory::releaseOwned(memory);
    clipboard.held.clear();
}

// Everything the clipboard holds, as one mime data for the desktop.
QMimeData *mimeDataFor(const std::map<uint32_t, HGLOBAL> &held)
{
    auto *mime = new QMimeData;
    QByteArray pictureBlock;
    for (const auto &[format, memory] : held) {
        const QByteArray bytes = blockBytes(memory);
        mime->setData(clipboardMimeType(format), bytes);
        // CF_DIBV5 always replaces the chosen bytes, CF_DIB only fills an empty slot: the map
        // visits 8 before 17, so with both held CF_DIB is taken first and then overwritten.
        if (format == CF_DIBV5 || (format == CF_DIB && pictureBlock.isEmpty()))
            pictureBlock = bytes;
    }
    if (!pictureBlock.isEmpty()) {
        // Empty when parseDib rejects the bytes, so an invalid DIB is still offered raw but gets
        // no image/bmp and no image data.
        const QByteArray bmp = bmpFileFromDib(pictureBlock);
        if (!bmp.isEmpty()) {
            mime->setData(QStringLiteral("image/bmp"), bmp);
            const QImage picture = imageFromDib(pictureBlock);
            if (!picture.isNull())
                mime->setImageData(picture);
        }
    }
    return mime;
}

} // namespace

QString clipboardMimeType(uint32_t format)
{
    switch (format) {
    case CF_DIB:
        return QStringLiteral("application/x-dib");
    case CF_DIBV5:
        return QStringLiteral("application/x-dibv5");
    default:
        return QStringLiteral("application/x-clipboard-format-%1").arg(format);
    }
}

bool OpenClipboard(HWND owner)
{
    // Checked before any state is read, so an armed failure changes nothing.
    if (desktopFaults().take(DesktopOp::OpenClipboard))
        return false;
    ClipboardState &clipboard = state();
    // Opens do not nest: a second open, even by the same owner, fails until CloseClipboard.
    if (clipboard.open || !desktopClipboard())
        return false;
    clipboard.open = true;
    clipboard.emptied = false;
    clipboard.owner = owner;
    return true;
}

bool EmptyClipboard()
{
    if (desktopFaults().take(DesktopOp::EmptyClipboard))
        return false;
    ClipboardState &clipboard = state();
    QClipboard *desktop = desktopClipboard();
    if (!clipboard.open || !desktop)
        return false;
    releaseHeld(clipboard);
    desktop->clear();
    clipboard.emptied = true;
    return true;
}

HGLOBAL SetClipboardData(uint32_t format, HGLOBAL memory)
{
    if (desktopFaults().take(DesktopOp::SetClipboardData))
        return nullptr;
    ClipboardState &clipboard = state();
    QClipboard *desktop = desktopClipboard();
    // A block already marked clipboard-owned is refused, so one handle cannot be handed over
    // twice. The ownership mark is set last in the condition, so every earlier refusal leaves the
    // caller's block unmarked.
    if (!clipboard.open || !clipboard.emptied || !desktop || format == 0 || !memory
        || globalmemory::isClipboardOwned(memory) || !globalmemory::setClipboardOwned(memory, true))
        return nullptr;
    const auto previous = clipboard.held.find(format);
    // Any handle the caller kept to the replaced block is unknown from here on.
    if (previous != clipboard.held.end())
        globalmemory::releaseOwned(previous->second);
    clipboard.held[format] = memory;
    // The whole set is republished on each call: after formats 8 and 13 the desktop sees both mime
    // types plus the DIB's picture forms.
    QMimeData *mime = mimeDataFor(clipboard.held);
    desktop->setMimeData(mime);
    // Kept so GetClipboardData can recognise its own data by pointer; the QPointer turns null once
    // the desktop clipboard deletes the object.
    clipboard.published = mime;
    return memory;
}

bool CloseClipboard()
{
    if (desktopFaults().take(DesktopOp::CloseClipboard))
        return false;
    ClipboardState &clipboard = state();
    if (!clipboard.open)
        return false;
    // Held blocks survive the close; only EmptyClipboard frees them.
    clipboard.open = false;
    clipboard.emptied = false;
    clipboard.owner = 0;
    return true;
}

HGLOBAL GetClipboardData(uint32_t format)
{
    ClipboardState &clipboard = state();
    QClipboard *desktop = desktopClipboard();
    if (!clipboard.open || !desktop)
        return nullptr;
    const QMimeData *mime = desktop->mimeData();
    // True only while the desktop clipboard still holds the exact object last published; after
    // another program copies, the pointer differs or the QPointer is null.
    const bool ours = mime && clipboard.published && mime == clipboard.published.data();
    const auto held = clipboard.held.find(format);
    if (ours)
        return held == clipboard.held.end() ? nullptr : held->second;
    // Another program's data: a block of ours from its raw bytes, owned by the clipboard.
    if (!mime || !mime->hasFormat(clipboardMimeType(format)))
        return nullptr;
    const QByteArray bytes = mime->data(clipboardMimeType(format));
    // Empty foreign data makes a 0-byte block, which GlobalLock refuses, so that case frees it and
    // returns null.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size_t(bytes.size()));
    void *address = memory ? GlobalLock(memory) : nullptr;
    if (!address) {
        GlobalFree(memory);
        return nullptr;
    }
    RtlMoveMemory(address, bytes.constData(), size_t(bytes.size()));
    GlobalUnlock(memory);
    // Reading the same foreign format twice frees the block returned the first time.
    if (held != clipboard.held.end())
        globalmemory::releaseOwned(held->second);
    globalmemory::setClipboardOwned(memory, true);
    clipboard.held[format] = memory;
    return memory;
}

// Needs no open clipboard and asks the desktop's current data, ours or another program's.
bool IsClipboardFormatAvailable(uint32_t format)
{
    QClipboard *desktop = desktopClipboard();
    const QMimeData *mime = desktop ? desktop->mimeData() : nullptr;
    return mime && mime->hasFormat(clipboardMimeType(format));
}

} // namespace platform::desktop
