/*
 * Encodes QImages as JPEG, 24-bit BMP and single-frame GIF files. The JPEG and BMP writers go
 * through QSaveFile, so the target only changes on commit. The GIF writer has giflib write a
 * sibling .tmp file and then renames it over the target. For GIF, writeGif blends and collects the
 * opaque pixels, medianCut reduces them to at most 255 colours, and the palette is laid out around
 * the reserved transparent index before each opaque pixel is mapped to its nearest entry. Each
 * writer reports failure by returning false with a message in error.
 */
#include "tools/assetgen/image_writers.h"

#include <QFile>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <gif_lib.h>
#include <memory>
#include <vector>

namespace assetgen {

bool writeJpeg(const QImage &image, const QString &path, int quality, QString *error)
{
    // QSaveFile writes to a temporary and replaces path only on commit(); cancelWriting discards
    // the temporary, so a failed encode leaves any earlier file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(quality);
    writer.setOptimizedWrite(true);
    // JPEG carries no alpha, so the image is converted to opaque RGB32 before it reaches the
    // writer.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
        *error = writer.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

namespace {

// Appends v low byte first, the byte order of every BMP header field written below.
void putLe16(QByteArray &out, uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void putLe32(QByteArray &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace

bool writeBmp24(const QImage &source, const QString &path, QString *error)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    // Each BMP row is padded to a multiple of 4 bytes. For w = 5, the 15 pixel bytes round up to
    // 16, so one zero byte follows each row.
    const int stride = (w * 3 + 3) & ~3;
    const uint32_t pixelBytes = uint32_t(stride) * uint32_t(h);
    QByteArray out;
    out.reserve(54 + int(pixelBytes));
    // The 14-byte file header and the 40-byte info header make up the 54 bytes before the pixels,
    // which is why both the file size and the data offset use 54.
    out.append("BM", 2);
    putLe32(out, 54 + pixelBytes);
    putLe32(out, 0);
    putLe32(out, 54);
    putLe32(out, 40); // BITMAPINFOHEADER
    putLe32(out, uint32_t(w));
    putLe32(out, uint32_t(h)); // positive: rows stored bottom-up
    putLe16(out, 1);
    putLe16(out, 24);
    putLe32(out, 0); // uncompressed
    putLe32(out, pixelBytes);
    putLe32(out, 3780); // 96 dpi
    putLe32(out, 3780);
    putLe32(out, 0);
    putLe32(out, 0);
    // Rows go out from the last scanline upwards to match the positive height, and each pixel is
    // written as blue, green, red.
    for (int y = h - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
        }
        out.append(QByteArray(stride - w * 3, '\0'));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

namespace {

// Ints rather than bytes, so that channel differences and sums in medianCut and writeGif can go
// negative or past 255.
struct Rgb
{
    int r, g, b;
};

// Median cut: splits the box with the widest channel at its median until `count` boxes exist.
std::vector<Rgb> medianCut(std::vector<Rgb> pixels, size_t count)
{
    // Each box is a half-open range [begin, end) of pixels. Splitting reorders the pixels so that
    // each box's members stay contiguous.
    struct Box
    {
        size_t begin, end;
    };
    auto channel = [](const Rgb &c, int ch) { return ch == 0 ? c.r : (ch == 1 ? c.g : c.b); };
    // Returns the channel (0 red, 1 green, 2 blue) with the largest spread inside box and stores
    // that spread in range; ties keep the lower channel.
    auto widest = [&](const Box &box, int *range) {
        int lo[3] = { 255, 255, 255 }, hi[3] = { 0, 0, 0 };
        for (size_t i = box.begin; i < box.end; ++i)
            for (int ch = 0; ch < 3; ++ch) {
                lo[ch] = std::min(lo[ch], channel(pixels[i], ch));
                hi[ch] = std::max(hi[ch], channel(pixels[i], ch));
            }
        int best = 0;
        for (int ch = 1; ch < 3; ++ch)
            if (hi[ch] - lo[ch] > hi[best] - lo[best])
                best = ch;
        *range = hi[best] - lo[best];
        return best;
    };
    std::vector<Box> boxes;
    if (!pixels.empty())
        boxes.push_back({ 0, pixels.size() });
    // Each round splits the box with the highest spread times pixel count. Boxes of fewer than two
    // pixels or with zero spread are never split; when none is left, the loop stops and fewer than
    // count colours come back. Empty input gives no boxes and an empty palette.
    while (boxes.size() < count) {
        size_t pick = boxes.size();
        long bestScore = 0;
        int pickChannel = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].end - boxes[i].begin < 2)
                continue;
            int range = 0;
            const int ch = widest(boxes[i], &range);
            const long score = long(range) * long(boxes[i].end - boxes[i].begin);
            if (range > 0 && score > bestScore) {
                bestScore = score;
                pick = i;
                pickChannel = ch;
            }
        }
        if (pick == boxes.size())
            break;
        const Box box = boxes[pick];
        const size_t mid = box.begin + (box.end - box.begin) / 2;
        // nth_element puts the median of the chosen channel at mid with no larger values before
        // it, so both halves, [begin, mid) and [mid, end), keep at least one pixel.
        std::nth_element(pixels.begin() + long(box.begin), pixels.begin() + long(mid),
            pixels.begin() + long(box.end),
            [&](const Rgb &a, const Rgb &b) { return channel(a, pickChannel) < channel(b, pickChannel); });
        boxes[pick] = { box.begin, mid };
        boxes.push_back({ mid, box.end });
    }
    std::vector<Rgb> palette;
    // Each palette colour is the integer mean of its box. n is never zero, because every box holds
    // at least one pixel.
    for (const Box &box : boxes) {
        long sum[3] = { 0, 0, 0 };
        for (size_t i = box.begin; i < box.end; ++i) {
            sum[0] += pixels[i].r;
            sum[1] += pixels[i].g;
            sum[2] += pixels[i].b;
        }
        const long n = long(box.end - box.begin);
        Rgb c { int(sum[0] / n), int(sum[1] / n), int(sum[2] / n) };
        if (c.r + c.g + c.b == 0)
            c = { 4, 4, 4 }; // pure black is the transparent key
        palette.push_back(c);
    }
    return palette;
}

// Lets unique_ptr close the GIF handle on an early return; the close error is dropped here.
struct GifCloser
{
    void operator()(GifFileType *gif) const
    {
        int err = 0;
        EGifCloseFile(gif, &err);
    }
};

} // namespace

bool writeGif(const QImage &source, const QString &path, int transparentIndex, QColor matte, QString *error)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();

    // opaque and colours are indexed y * w + x. samples holds only the kept pixels, in scan order,
    // for the quantiser.
    std::vector<int> opaque(size_t(w) * size_t(h), 0);
    std::vector<Rgb> colours(size_t(w) * size_t(h));
    std::vector<Rgb> samples;
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x];
            const int a = qAlpha(c);
            // Pixels under alpha 128 stay transparent; the rest are treated as fully opaque once
            // blended over matte.
            if (a < 128)
                continue;
            const double t = a / 255.0;
            // Example: alpha 200 gives t ≈ 0.784. Red 255 over matte red 110 gives 200 + 23.7 +
            // 0.5, which truncates to 224.
            const Rgb rgb { int(qRed(c) * t + matte.red() * (1 - t) + 0.5),
                int(qGreen(c) * t + matte.green() * (1 - t) + 0.5),
                int(qBlue(c) * t + matte.blue() * (1 - t) + 0.5) };
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            opaque[i] = 1;
            colours[i] = rgb;
            samples.push_back(rgb);
        }
    }
    const std::vector<Rgb> palette = medianCut(samples, 255);

    std::array<GifColorType, 256> map {};
    std::array<int, 255> slotOf {}; // palette entry -> colour index in the file
    // Walks all 256 file indices and skips transparentIndex, so palette slot s lands at index s
    // below it and s + 1 above it; with 83, slot 83 goes to index 84. Slots past the palette's end
    // repeat its last colour, or the near-black substitute when the palette is empty, and no pixel
    // refers to them.
    for (int i = 0, slot = 0; i < 256; ++i) {
        if (i == transparentIndex) {
            map[size_t(i)] = { 0, 0, 0 };
            continue;
        }
        const Rgb c = palette.empty() ? Rgb { 4, 4, 4 } : palette[std::min(size_t(slot), palette.size() - 1)];
        map[size_t(i)] = { GifByteType(c.r), GifByteType(c.g), GifByteType(c.b) };
        slotOf[size_t(slot)] = i;
        ++slot;
    }

    // Every pixel starts as the transparent index; only opaque ones are given a palette entry.
    std::vector<GifByteType> indices(size_t(w) * size_t(h), GifByteType(transparentIndex));
    for (size_t i = 0; i < indices.size(); ++i) {
        if (!opaque[i])
            continue;
        size_t best = 0;
        long bestDist = -1;
        for (size_t k = 0; k < palette.size(); ++k) {
            const long dr = colours[i].r - palette[k].r, dg = colours[i].g - palette[k].g,
                       db = colours[i].b - palette[k].b;
            // Squared distance weighted 3:4:2 for red, green and blue, so green differences count
            // most; ties keep the lower entry.
            const long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (bestDist < 0 || d < bestDist) {
                bestDist = d;
                best = k;
            }
        }
        // slotOf turns the palette entry into its file index, stepping over transparentIndex.
        indices[i] = GifByteType(slotOf[best]);
    }

    // giflib writes by file name, so the image goes to a sibling .tmp file, which replaces path
    // only after a complete write that closes without error.
    const QString tmpPath = path + QStringLiteral(".tmp");
    int err = 0;
    {
        std::unique_ptr<GifFileType, GifCloser> gif(
            EGifOpenFileName(QFile::encodeName(tmpPath).constData(), false, &err));
        if (!gif) {
            *error = QString::fromLatin1(GifErrorString(err));
            return false;
        }
        // true selects GIF89, the version that the graphics control extension carrying
        // transparency belongs to.
        EGifSetGifVersion(gif.get(), true);
        ColorMapObject *colourMap = GifMakeMapObject(256, map.data());
        // The single 256-entry map serves as the global colour map, and the background colour is
        // set to the transparent index.
        bool ok = colourMap && EGifPutScreenDesc(gif.get(), w, h, 8, transparentIndex, colourMap) == GIF_OK;
        GifFreeMapObject(colourMap);
        GraphicsControlBlock gcb {};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = 0;
        gcb.TransparentColor = transparentIndex;
        GifByteType extension[4];
        // The graphics control block, encoded as a four-byte extension, marks transparentIndex as
        // transparent for the frame that follows, so it is written before the image descriptor.
        const size_t extensionLength = EGifGCBToExtension(&gcb, extension);
        ok = ok
            && EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, int(extensionLength), extension) == GIF_OK;
        ok = ok && EGifPutImageDesc(gif.get(), 0, 0, w, h, false, nullptr) == GIF_OK;
        // Lines are written top to bottom, w indices each, and ok ends the loop at the first
        // failure.
        for (int y = 0; ok && y < h; ++y)
            ok = EGifPutLine(gif.get(), indices.data() + size_t(y) * size_t(w), w) == GIF_OK;
        if (!ok) {
            *error = QString::fromLatin1(GifErrorString(gif->Error));
            // Resetting closes the handle through GifCloser before the partial temporary is
            // removed.
            gif.reset();
            QFile::remove(tmpPath);
            return false;
        }
        // On success the handle is released and closed here instead, because the close flushes the
        // file and its result must be checked.
        const int closeResult = EGifCloseFile(gif.release(), &err);
        if (closeResult != GIF_OK) {
            *error = QString::fromLatin1(GifErrorString(err));
            QFile::remove(tmpPath);
            return false;
        }
    }
    // QFile::rename does not overwrite an existing file, so the old output is removed first.
    QFile::remove(path);
    if (!QFile::rename(tmpPath, path)) {
        *error = QStringLiteral("cannot rename %1").arg(tmpPath);
        return false;
    }
    // giflib creates the file private to its owner; these files are committed and shared.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

} // namespace assetgen
