/*
 * Keeps one AlphaImage on a host that is made on the first call and never freed, and plants a
 * known LastError so later errors show as changes.
 */
#include "fuzz/support/alpha_image_support.h"

#include "tests/alpha_image/alpha_image_host.h"

#include "platform/core/safe_array.h"

namespace fuzz {

AlphaImage &fuzzedImage()
{
    static AlphaImageHost *host = [] {
        AlphaImage::registerClass();
        return new AlphaImageHost;
    }();
    return host->image();
}

QString markLastError(AlphaImage &image)
{
    image.GdipLoadPictureArray(platform::SafeByteArray()); // an unallocated array: subscript out of range
    return image.LastError();
}

} // namespace fuzz
