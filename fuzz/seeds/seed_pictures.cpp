/*
 * Builds the seed pictures: DIB blocks and BMP files from a list of specs, plus PNG, JPEG, GIF,
 * ICO, CUR and netpbm, XBM and XPM files. dibSpecs names each DIB shape as a changed default
 * DibSpec; dib lays out its header, masks, colour table and rows (packedRows or runLengthRows),
 * and bmpFile puts a 14-byte file header in front. pictureFiles turns the specs into BMP files,
 * skipping 52- and 56-byte headers, then adds Qt-encoded and hand-made GIF files and drops any
 * that came out empty. dibBlocks returns every spec as a bare block.
 */
#include "fuzz/seeds/seed_pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

namespace seeds {

namespace {

// The BMP file header: "BM", the file size, four zero bytes and the offset of the rows.
constexpr int kFileHeaderSize = 14;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// Little-endian is the byte order of every BMP, DIB and GIF field written here.
void put16(QByteArray &bytes, uint16_t value)
{
    char b[2];
    qToLittleEndian(value, b);
    bytes.append(b, 2);
}

void put32(QByteArray &bytes, uint32_t value)
{
    char b[4];
    qToLittleEndian(value, b);
    bytes.append(b, 4);
}

// A pixel's colour in every seed: a small gradient with some transparency on the right.
QRgb seedColour(int x, int y)
{
    // Example: x = 4, y = 2 gives red 160, green 120, blue 120 and alpha 128; columns 3 and up are
    // half transparent.
    return qRgba(40 * x % 256, 60 * y % 256, 120, x >= 3 ? 128 : 255);
}

// The defaults are a 40-byte header and a 5 x 3 picture at 24 bits, uncompressed and bottom-up;
// each spec changes only what it names.
struct DibSpec
{
    int headerSize = 40;
    int width = 5;
    int height = 3;
    bool topDown = false;
    int bitCount = 24;
    uint32_t compression = kRgb;
    std::vector<QRgb> palette;
    // Written only with bit-field compression on a 40-byte header, or inside a longer header.
    uint32_t masks[4] = { 0, 0, 0, 0 }; // red, green, blue, alpha
};

// The rows of an uncompressed picture, bottom-up unless topDown, each padded to 4 bytes.
QByteArray packedRows(const DibSpec &spec)
{
    QByteArray rows;
    // Each row's bits are rounded up to whole 32-bit words: 5 pixels at 24 bits take (120 + 31) /
    // 32 * 4 = 16 bytes, 15 used and 1 of padding.
    const int stride = (spec.width * spec.bitCount + 31) / 32 * 4;
    for (int r = 0; r < spec.height; ++r) {
        const int y = spec.topDown ? r : spec.height - 1 - r;
        QByteArray row(stride, '\0');
        for (int x = 0; x < spec.width; ++x) {
            const QRgb c = seedColour(x, y);
            // The index runs along the diagonals; the max keeps the modulo off zero for
            // true-colour specs, whose palette is empty.
            const int index = (x + y) % std::max<int>(1, int(spec.palette.size()));
            switch (spec.bitCount) {
            case 1:
                // At 1 bit the leftmost pixel is the byte's highest bit.
                row[x / 8] = char(row[x / 8] | (index << (7 - x % 8)));
                break;
            case 4:
                // At 4 bits the left pixel is the high nibble.
                row[x / 2] = char(row[x / 2] | (index << (x % 2 ? 0 : 4)));
                break;
            case 8:
                row[x] = char(index);
                break;
            case 16: {
                // A green mask of 0x07E0 selects 5-6-5; otherwise 5-5-5 with the top bit clear,
                // the layout of 16-bit uncompressed data. Red 160 becomes 20 in the top five bits.
                const uint16_t v = spec.masks[1] == 0x07E0
                    ? uint16_t(((qRed(c) >> 3) << 11) | ((qGreen(c) >> 2) << 5) | (qBlue(c) >> 3))
                    : uint16_t(((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3));
                qToLittleEndian(v, row.data() + 2 * x);
                break;
            }
            case 24:
                row[3 * x] = char(qBlue(c));
                row[3 * x + 1] = char(qGreen(c));
                row[3 * x + 2] = char(qRed(c));
                break;
            default:
                // A QRgb is 0xAARRGGBB, so its little-endian bytes are blue, green, red, alpha.
                qToLittleEndian(uint32_t(c), row.data() + 4 * x);
                break;
            }
        }
        rows += row;
    }
    return rows;
}

// Run-length rows: each row one run of two colours and an end of line, then the end of the data.
QByteArray runLengthRows(const DibSpec &spec)
{
    QByteArray data;
    for (int y = 0; y < spec.height; ++y) {
        // A run of the whole row width: a count byte, then the colour byte.
        data += char(spec.width);
        // For RLE4 the byte 0x12 alternates indices 1 and 2 along the run; for RLE8 the row has
        // the one index y % 4.
        data += char(spec.compression == kRle4 ? 0x12 : y % 4);
        data += QByteArray("\0\0", 2); // end of line
    }
    data += QByteArray("\0\1", 2); // end of picture
    return data;
}

// The packed DIB: header, masks (BI_BITFIELDS with the 40-byte header), colour table, rows.
QByteArray dib(const DibSpec &spec)
{
    // The rows are made first because their size goes into the header's image-size field.
    const QByteArray pixels
        = spec.compression == kRle4 || spec.compression == kRle8 ? runLengthRows(spec) : packedRows(spec);
    QByteArray block;
    // The core header has 16-bit sizes, no compression field, no top-down form and 3-byte colour
    // entries.
    if (spec.headerSize == 12) { // the core header
        put32(block, 12);
        put16(block, uint16_t(spec.width));
        put16(block, uint16_t(spec.height));
        put16(block, 1);
        put16(block, uint16_t(spec.bitCount));
        for (QRgb c : spec.palette)
            block += QByteArray(1, char(qBlue(c))) + char(qGreen(c)) + char(qRed(c));
        return block + pixels;
    }
    put32(block, uint32_t(spec.headerSize));
    put32(block, uint32_t(spec.width));
    // A negative height marks top-down rows; the cast keeps its two's-complement bits.
    put32(block, uint32_t(spec.topDown ? -spec.height : spec.height));
    put16(block, 1);
    put16(block, uint16_t(spec.bitCount));
    put32(block, spec.compression);
    put32(block, uint32_t(pixels.size()));
    put32(block, 2835); // 72 dpi
    put32(block, 2835);
    // Colours used: the palette's length, 0 for true colour.
    put32(block, uint32_t(spec.palette.size()));
    put32(block, 0);
    // With a 40-byte header the masks follow it only for bit fields (3) or alpha bit fields (4).
    const int masksBehind
        = spec.compression == kBitFields ? 3 : (spec.compression == kAlphaBitFields ? 4 : 0);
    // Longer headers hold the masks inside: 52 gives (52 - 40) / 4 = 3, 56 gives 4, and 108 or 124
    // are capped at 4.
    const int maskCount = spec.headerSize == 40 ? masksBehind : std::min(4, (spec.headerSize - 40) / 4);
    for (int i = 0; i < maskCount; ++i)
        put32(block, spec.masks[i]);
    if (spec.headerSize >= 108) {
        put32(block, 0x73524742); // 'sRGB'
        // At this point the block is 40 + 16 + 4 = 60 bytes; zeros fill the rest of a 108- or
        // 124-byte header.
        block += QByteArray(spec.headerSize - block.size(), '\0');
    }
    for (QRgb c : spec.palette)
        put32(block, c & 0x00FFFFFFu);
    return block + pixels;
}

QByteArray bmpFile(const QByteArray &block, int pixelOffset)
{
    QByteArray file("BM");
    put32(file, uint32_t(block.size() + kFileHeaderSize));
    put32(file, 0);
    // The offset counts from the start of the file, so the file header's 14 bytes are added to the
    // block's offset.
    put32(file, uint32_t(pixelOffset + kFileHeaderSize));
    return file + block;
}

std::vector<QRgb> palette(int count)
{
    std::vector<QRgb> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back(qRgb(255 * i / std::max(1, count - 1), 80, 255 - 255 * i / std::max(1, count - 1)));
    return colours;
}

std::vector<std::pair<QString, DibSpec>> dibSpecs()
{
    std::vector<std::pair<QString, DibSpec>> specs;
    // Builds a default spec, lets the lambda change it and stores it under the name; files come
    // out in the order of the calls.
    auto add = [&](const char *name, auto change) {
        DibSpec spec;
        change(spec);
        specs.emplace_back(QString::fromLatin1(name), spec);
    };
    add("1bpp", [](DibSpec &s) { s.bitCount = 1, s.palette = palette(2); });
    add("4bpp", [](DibSpec &s) { s.bitCount = 4, s.palette = palette(16); });
    add("8bpp", [](DibSpec &s) { s.bitCount = 8, s.palette = palette(5); });
    add("rle4", [](DibSpec &s) { s.bitCount = 4, s.compression = kRle4, s.palette = palette(16); });
    add("rle8", [](DibSpec &s) { s.bitCount = 8, s.compression = kRle8, s.palette = palette(4); });
    add("16bpp_555", [](DibSpec &s) { s.bitCount = 16; });
    add("16bpp_565", [](DibSpec &s) {
        s.bitCount = 16, s.compression = kBitFields;
        s.masks[0] = 0xF800, s.masks[1] = 0x07E0, s.masks[2] = 0x001F;
    });
    add("24bpp", [](DibSpec &) {});
    add("24bpp_topdown", [](DibSpec &s) { s.topDown = true; });
    add("32bpp", [](DibSpec &s) { s.bitCount = 32; });
    add("32bpp_bitfields", [](DibSpec &s) {
        s.bitCount = 32, s.compression = kBitFields, s.topDown = true;
        s.masks[0] = 0x00FF0000, s.masks[1] = 0x0000FF00, s.masks[2] = 0x000000FF;
    });
    // Versioned 32-bit headers with all four masks; the 52-byte one holds only three, so its alpha
    // mask is left out.
    for (const int header : { 52, 56, 108, 124 }) {
        specs.emplace_back(QStringLiteral("32bpp_v%1").arg(header), DibSpec {});
        DibSpec &s = specs.back().second;
        s.headerSize = header, s.bitCount = 32, s.compression = kBitFields;
        s.masks[0] = 0x00FF0000, s.masks[1] = 0x0000FF00, s.masks[2] = 0x000000FF, s.masks[3] = 0xFF000000;
    }
    // Shapes Qt's BMP reader does not take as they are: the 52- and 56-byte headers below 32 bits,
    // alpha bit fields, an alpha mask of all 32 bits, top-down run-length data.
    add("24bpp_v56", [](DibSpec &s) { s.headerSize = 56; });
    add("8bpp_v52", [](DibSpec &s) { s.headerSize = 52, s.bitCount = 8, s.palette = palette(5); });
    add("16bpp_1555_alphabitfields", [](DibSpec &s) {
        s.bitCount = 16, s.compression = kAlphaBitFields;
        s.masks[0] = 0x7C00, s.masks[1] = 0x03E0, s.masks[2] = 0x001F, s.masks[3] = 0x8000;
    });
    add("32bpp_alphabitfields", [](DibSpec &s) {
        s.bitCount = 32, s.compression = kAlphaBitFields;
        s.masks[0] = 0x00FF0000, s.masks[1] = 0x0000FF00, s.masks[2] = 0x000000FF, s.masks[3] = 0xFF000000;
    });
    add("32bpp_bgr_whole_alpha_mask_v124", [](DibSpec &s) {
        s.headerSize = 124, s.bitCount = 32, s.compression = kBitFields;
        // Red and blue masks are swapped, and the alpha mask covers every bit, overlapping the
        // colours.
        s.masks[0] = 0x000000FF, s.masks[1] = 0x0000FF00, s.masks[2] = 0x00FF0000, s.masks[3] = 0xFFFFFFFF;
    });
    add("rle8_topdown",
        [](DibSpec &s) { s.bitCount = 8, s.compression = kRle8, s.topDown = true, s.palette = palette(4); });
    add("rle4_v108", [](DibSpec &s) {
        s.headerSize = 108, s.bitCount = 4, s.compression = kRle4, s.palette = palette(16);
    });
    return specs;
}

QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // -1 keeps the writer's default quality.
    writer.setQuality(quality);
    // An empty result stands for a failed write; pictureFiles drops those.
    return writer.write(image) ? bytes : QByteArray();
}

QImage seedImage(int w, int h, bool alpha)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, alpha ? seedColour(x, y) : (seedColour(x, y) | 0xFF000000u));
    return image;
}

// GIF image data with a clear code before every pixel, so that the code size never grows and no
// compressor is needed: 2-bit colours, 3-bit codes.
QByteArray gifImageData(int w, int h, int frame)
{
    // Codes 0-3 are the colours, 4 clears and 5 ends; after each clear the table holds 6 codes,
    // and one colour code adds at most one more before the next clear, so it never reaches 8 and
    // codes stay 3 bits wide.
    constexpr int kClear = 4, kEnd = 5, kCodeBits = 3;
    QByteArray packed;
    uint32_t bits = 0;
    int count = 0;
    auto putCode = [&](int code) {
        // Codes are packed least significant bit first, as GIF's LZW data is.
        bits |= uint32_t(code) << count;
        count += kCodeBits;
        while (count >= 8) {
            packed += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i = 0; i < w * h; ++i) {
        putCode(kClear);
        // Shifting by the frame number makes each frame's pixels differ.
        putCode((i + frame) % 4);
    }
    putCode(kEnd);
    // Flushes the last partial byte.
    if (count)
        packed += char(bits & 0xFF);
    QByteArray data(1, char(2)); // minimum code size
    // Data goes in sub-blocks of at most 255 bytes, each after its length; the zero byte at the
    // end closes them.
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray chunk = packed.mid(at, 255);
        data += char(chunk.size());
        data += chunk;
    }
    return data + char(0);
}

QByteArray gif(int frames)
{
    const int w = 4, h = 3;
    QByteArray file("GIF89a");
    put16(file, w);
    put16(file, h);
    // Global table flag, colour resolution 7 and a table size field of 1, meaning 2^(1 + 1) = 4
    // entries.
    file += char(0xF1); // a global table of 4 colours
    file += QByteArray("\0\0", 2);
    file += QByteArray::fromHex("000000ff0000"
                                "00ff000000ff");
    if (frames > 1)
        file += QByteArray::fromHex("21ff0b4e45545343415045322e300301000000");
    for (int f = 0; f < frames; ++f) {
        file += QByteArray::fromHex("21f904"); // graphic control: delay 10, colour 0 transparent
        file += char(0x05);
        put16(file, 10);
        file += QByteArray::fromHex("0000");
        file += char(0x2C);
        put16(file, 0);
        put16(file, 0);
        put16(file, w);
        put16(file, h);
        // No local colour table, not interlaced.
        file += char(0);
        file += gifImageData(w, h, f);
    }
    // 0x3B is the GIF trailer.
    return file + char(0x3B);
}

} // namespace

std::vector<NamedBytes> pictureFiles()
{
    std::vector<NamedBytes> files;
    for (const auto &[name, spec] : dibSpecs()) {
        if (spec.headerSize == 52 || spec.headerSize == 56)
            continue; // headers only the clipboard knows; no BMP reader does
        const QByteArray block = dib(spec);
        // The rows start where the block minus the rows ends. For 24bpp: a 40-byte header and 48
        // bytes of rows give offset 40, written as 54 in the file.
        const int pixelsAt = int(block.size()
            - (spec.compression == kRle4 || spec.compression == kRle8 ? runLengthRows(spec).size()
                                                                      : packedRows(spec).size()));
        files.push_back({ name + QStringLiteral(".bmp"), bmpFile(block, pixelsAt) });
    }
    DibSpec core;
    core.headerSize = 12;
    core.bitCount = 8;
    // 256 entries of 3 bytes: 768 bytes of table.
    core.palette = palette(256); // the core header has no colour count: the table is whole
    files.push_back({ QStringLiteral("core_8bpp.bmp"),
        bmpFile(dib(core), int(dib(core).size() - packedRows(core).size())) });

    const QImage opaque = seedImage(6, 4, false);
    const QImage alpha = seedImage(6, 4, true);
    files.push_back({ QStringLiteral("rgb.png"), encoded(opaque, "png") });
    files.push_back({ QStringLiteral("rgba.png"), encoded(alpha, "png") });
    files.push_back(
        { QStringLiteral("indexed.png"), encoded(opaque.convertToFormat(QImage::Format_Indexed8), "png") });
    files.push_back(
        { QStringLiteral("grey.png"), encoded(opaque.convertToFormat(QImage::Format_Grayscale8), "png") });
    files.push_back({ QStringLiteral("colour.jpg"), encoded(seedImage(16, 9, false), "jpeg", 80) });
    files.push_back(
        { QStringLiteral("grey.jpg"), encoded(opaque.convertToFormat(QImage::Format_Grayscale8), "jpeg") });
    files.push_back({ QStringLiteral("one.gif"), gif(1) });
    files.push_back({ QStringLiteral("animated.gif"), gif(3) });
    files.push_back({ QStringLiteral("alpha.ico"), encoded(alpha, "ico") });
    files.push_back({ QStringLiteral("opaque.cur"), encoded(opaque, "cur") });
    for (const char *format : { "pbm", "pgm", "ppm", "xbm", "xpm" })
        files.push_back({ QStringLiteral("small.") + QLatin1String(format), encoded(opaque, format) });
    // Formats this Qt build cannot write give empty bytes, so the set of files depends on the
    // image plugins present.
    std::erase_if(files, [](const NamedBytes &f) { return f.bytes.isEmpty(); });
    return files;
}

std::vector<NamedBytes> dibBlocks()
{
    std::vector<NamedBytes> blocks;
    // Unlike pictureFiles, this keeps the 52- and 56-byte headers.
    for (const auto &[name, spec] : dibSpecs())
        blocks.push_back({ name + QStringLiteral(".dib"), dib(spec) });
    return blocks;
}

} // namespace seeds
