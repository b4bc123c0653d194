// Fuzz target: AlphaImage's two array loaders (GdipLoadPictureArray, WicLoadPictureArray) on any
// bytes, with the target size, frame and lower bound of the array read from the input
// (fuzz::LoadArrayLayout). Contract, per load:
//  - a picture that comes back is an icon picture of the target size asked for (each side given
//    as 0 keeps the image's own) and comes with no new error in LastError;
//  - the GDI+ loader fails with a status, never with a new error, except the overflow the control
//    records for a picture whose 32-bpp DIB would hold more than 2^31 - 1 bytes;
//  - the imaging loader, asked for frame 0 of a non-empty array at sizes that are not negative,
//    says why in LastError whenever it gives no picture (every decodable file has frame 0);
//  - no graphics object, picture, global block or window outlives the input.

#include "fuzz/support/alpha_image_support.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/input_layouts.h"

#include "platform/core/memory_stream.h"
#include "platform/core/safe_array.h"
#include "platform/graphics/gdiplus.h"

#include <QSize>
#include <algorithm>
#include <limits>

using platform::SafeByteArray;
using platform::picture::StdPicturePtr;

namespace {

// Target sides are kept below this, so that a run spends its time decoding, not resampling.
constexpr int kMaxTargetSide = 1024;

int boundedSide(int16_t side)
{
    return side % (kMaxTargetSide + 1); // the sign stays: negative sizes are part of the contract
}

// A lower bound whose last index still fits in 32 bits (the array itself refuses others).
int32_t fittingLowerBound(int32_t lowerBound, qsizetype count)
{
    const int64_t highest = int64_t(std::numeric_limits<int32_t>::max()) - std::max<qsizetype>(count, 1) + 1;
    return int32_t(std::min<int64_t>(lowerBound, highest));
}

// Whether the picture's 32-bpp DIB, at the target size with a side given as 0 taken from the
// image as GDI+ decodes it, holds more bytes than 32 signed bits count.
bool dibOverflows(const QByteArray &bytes, int width, int height)
{
    namespace gfx = platform::graphics;
    const platform::MemoryStreamPtr stream
        = platform::SHCreateMemStream(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
    gfx::GpImage *image = nullptr;
    if (!stream || gfx::GdipLoadImageFromStream(stream.get(), &image) != gfx::GpStatus::Ok)
        return false;
    float ownWidth = 0;
    float ownHeight = 0;
    const bool measured = gfx::GdipGetImageDimension(image, &ownWidth, &ownHeight) == gfx::GpStatus::Ok;
    gfx::GdipDisposeImage(image);
    const int64_t w = width != 0 ? width : int64_t(ownWidth);
    const int64_t h = height != 0 ? height : int64_t(ownHeight);
    return measured && w * 4 * h > std::numeric_limits<int32_t>::max();
}

void checkLoad(const StdPicturePtr &picture, bool viaWic, const fuzz::LoadArrayLayout &p, int width,
    int height, const QByteArray &bytes, const QString &sentinel)
{
    AlphaImage &img = fuzz::fuzzedImage();
    if (picture) {
        fuzz::require(picture->Type() == platform::picture::PICTYPE_ICON, "a loaded picture is an icon");
        if (width > 0)
            fuzz::require(picture->pixelSize().width() == width, "a loaded picture has the width asked for");
        if (height > 0)
            fuzz::require(
                picture->pixelSize().height() == height, "a loaded picture has the height asked for");
        if (img.LastError() != sentinel)
            fuzz::fail(QStringLiteral("a picture came with an error: ") + img.LastError());
        return;
    }
    if (!viaWic) {
        const bool overflowed
            = img.LastError() == QLatin1String("Overflow") && dibOverflows(bytes, width, height);
        if (img.LastError() != sentinel && !overflowed)
            fuzz::fail(QStringLiteral("the GDI+ loader turned a status into an error: ") + img.LastError());
        return;
    }
    if (p.frame == 0 && !bytes.isEmpty() && width >= 0 && height >= 0)
        fuzz::require(img.LastError() != sentinel, "the imaging loader gave no picture and no reason");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    fuzz::fuzzedImage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::LiveObjects before = fuzz::LiveObjects::now();
    fuzz::InputReader reader(data, size);
    const auto p = fuzz::readLayout<fuzz::LoadArrayLayout>(reader);
    const QByteArray bytes = reader.rest();
    const int width = boundedSide(p.targetWidth);
    const int height = boundedSide(p.targetHeight);
    AlphaImage &img = fuzz::fuzzedImage();
    {
        const SafeByteArray array
            = SafeByteArray::fromBytes(bytes, fittingLowerBound(p.lowerBound, bytes.size()));
        for (const bool viaWic : { false, true }) {
            const QString sentinel = fuzz::markLastError(img);
            const StdPicturePtr picture = viaWic ? img.WicLoadPictureArray(array, width, height, p.frame)
                                                 : img.GdipLoadPictureArray(array, width, height);
            checkLoad(picture, viaWic, p, width, height, bytes, sentinel);
        }
    }
    fuzz::requireNothingLeft(before, "loading a picture");
    return 0;
}
