// Fuzz target: AlphaImage's two array loaders (GdipLoadPictureArray, WicLoadPictureArray) on any
// bytes, with the target size, frame and lower bound of the array read from the input
// (fuzz::LoadArrayLayout). Contract, per load:
//  - a picture that comes back is an icon picture of the target size asked for (each side given
//    as 0 keeps the image's own) and comes with no new error in LastError;
//  - the GDI+ loader fails with a status, never with a new error;
//  - the imaging loader, asked for frame 0 of a non-empty array at sizes that are not negative,
//    says why in LastError whenever it gives no picture (every decodable file has frame 0);
//  - no graphics object, picture, global block or window outlives the input.

#include "fuzz/support/alpha_image_support.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/input_layouts.h"

#include "platform/core/safe_array.h"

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

void checkLoad(const StdPicturePtr &picture, bool viaWic, const fuzz::LoadArrayLayout &p, int width,
    int height, bool emptyBytes, const QString &sentinel)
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
        if (img.LastError() != sentinel)
            fuzz::fail(QStringLiteral("the GDI+ loader turned a status into an error: ") + img.LastError());
        return;
    }
    if (p.frame == 0 && !emptyBytes && width >= 0 && height >= 0)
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
            checkLoad(picture, viaWic, p, width, height, bytes.isEmpty(), sentinel);
        }
    }
    fuzz::requireNothingLeft(before, "loading a picture");
    return 0;
}
