// Fuzz target: the reader of packed DIB blocks (parseDib, bmpFileFromDib, imageFromDib) on any
// bytes, directly and through the clipboard: as another program's data that GetClipboardData
// turns into a block of ours, and as a block of ours that SetClipboardData offers to the desktop.
// Contract:
//  - a block is either refused by all three readers or read by all: its compression is one they
//    know for its bit count, its layout lies inside the bytes (uncompressed rows complete), the BMP
//    file is a file header in front of the unchanged block, and a picture that comes out has the
//    layout's size; below a few million pixels (far from any allocation bound) one comes out;
//  - GetClipboardData gives foreign bytes back unchanged; SetClipboardData takes any block and
//    offers "image/bmp" exactly when the block reads;
//  - once the clipboard is emptied, no global block or window is left.

#include "fuzz/support/fuzz_support.h"

#include "platform/desktop/clipboard.h"
#include "platform/desktop/dib_format.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtEndian>
#include <cstring>

namespace desk = platform::desktop;

namespace {

constexpr int kFileHeaderSize = 14;
// Pixels a picture may have and still be sure to come out: 16 MB at 32 bits.
constexpr qint64 kSurePixels = qint64(1) << 22;

void checkReaders(const QByteArray &bytes)
{
    desk::DibLayout layout;
    const bool parsed = desk::parseDib(bytes, &layout);
    const QByteArray file = desk::bmpFileFromDib(bytes);
    const QImage image = desk::imageFromDib(bytes);
    fuzz::require(file.isEmpty() != parsed, "the BMP file exists exactly for a block that parses");
    if (!parsed) {
        fuzz::require(image.isNull(), "a block that does not parse gives no picture");
        return;
    }
    fuzz::require(layout.width > 0 && layout.height > 0, "a parsed block has a size");
    const uint32_t c = layout.compression;
    const int bits = layout.bitCount;
    fuzz::require(c == 0 || (c == 1 && bits == 8) || (c == 2 && bits == 4)
            || ((c == 3 || c == 6) && (bits == 16 || bits == 32)),
        "a parsed block's compression is one the readers know for its bit count");
    fuzz::require(layout.pixelOffset >= layout.headerSize && layout.pixelOffset <= bytes.size(),
        "a parsed block's rows start inside it");
    if (layout.compression == 0 || layout.compression == 3 || layout.compression == 6) {
        const qint64 stride = (qint64(layout.width) * layout.bitCount + 31) / 32 * 4;
        fuzz::require(
            layout.pixelOffset + stride * layout.height <= bytes.size(), "a parsed block holds all its rows");
    }
    fuzz::require(file.size() == bytes.size() + kFileHeaderSize && file.startsWith("BM")
            && file.mid(kFileHeaderSize) == bytes
            && qFromLittleEndian<quint32>(file.constData() + 2) == quint32(file.size())
            && qFromLittleEndian<quint32>(file.constData() + 10)
                == quint32(layout.pixelOffset + kFileHeaderSize),
        "the BMP file is its header in front of the block");
    if (!image.isNull())
        fuzz::require(image.size() == QSize(layout.width, layout.height), "the picture has the block's size");
    else
        fuzz::require(qint64(layout.width) * layout.height > kSurePixels,
            "a parsed block of up to 4 million pixels has a picture");
}

void checkClipboard(const QByteArray &bytes, bool parsed)
{
    // Another program's data, then our own block of the same bytes.
    auto *foreign = new QMimeData;
    foreign->setData(desk::clipboardMimeType(desk::CF_DIB), bytes);
    QGuiApplication::clipboard()->setMimeData(foreign);
    fuzz::require(desk::OpenClipboard(0), "the clipboard opens");
    desk::HGLOBAL taken = desk::GetClipboardData(desk::CF_DIB);
    fuzz::require((taken != nullptr) == !bytes.isEmpty(), "foreign bytes come back as a block");
    if (taken) {
        const void *address = desk::GlobalLock(taken);
        fuzz::require(address && desk::GlobalSize(taken) == size_t(bytes.size())
                && std::memcmp(address, bytes.constData(), size_t(bytes.size())) == 0,
            "foreign bytes come back unchanged");
        desk::GlobalUnlock(taken);
    }

    fuzz::require(desk::EmptyClipboard(), "the clipboard empties");
    desk::HGLOBAL ours = desk::GlobalAlloc(desk::GMEM_MOVEABLE, size_t(bytes.size()));
    fuzz::require(ours != nullptr, "a small block is made");
    if (void *address = desk::GlobalLock(ours)) {
        desk::RtlMoveMemory(address, bytes.constData(), size_t(bytes.size()));
        desk::GlobalUnlock(ours);
    }
    fuzz::require(desk::SetClipboardData(desk::CF_DIBV5, ours) == ours, "the clipboard takes any block");
    const QMimeData *offered = QGuiApplication::clipboard()->mimeData();
    fuzz::require(offered && offered->hasFormat(QStringLiteral("image/bmp")) == parsed,
        "the desktop is offered a BMP file exactly for a block that reads");
    fuzz::require(desk::EmptyClipboard(), "the clipboard empties");
    desk::CloseClipboard();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::LiveObjects before = fuzz::LiveObjects::now();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkReaders(bytes);
    desk::DibLayout layout;
    checkClipboard(bytes, desk::parseDib(bytes, &layout));
    fuzz::requireNothingLeft(before, "reading a block");
    return 0;
}
