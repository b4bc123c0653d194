// The exact bytes of the cubic filter, pinned by a checksum of each result: the filter's weights,
// their rounding and the order of its passes are part of what a loaded picture looks like, so a
// faster resampler must give the same bytes for every shape of scale, one after another on the
// same source (nothing computed for one size may leak into the next), with each set of row
// kernels the machine has.

#include "platform/imaging/cubic_kernels.h"
#include "platform/imaging/cubic_resampler.h"
#include "platform/imaging/wic.h"
#include "tests/platform/imaging/image_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace platform::imaging;

namespace {

// FNV-1a over the pixel bytes of every row (not the padding between rows).
quint64 checksum(const QImage &image)
{
    quint64 hash = 14695981039346656037ull;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        for (qsizetype i = 0; i < qsizetype(image.width()) * 4; ++i) {
            hash ^= row[i];
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

std::string hex(quint64 value)
{
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

struct PinnedCase
{
    QSize target;
    bool widen;
    quint64 opaque; // from an opaque (Format_RGB32) source
    quint64 premultiplied; // from a premultiplied source of the same size
};

// Down, up, both at once, one pixel wide or high or both, the source's own width or height, and
// the loader's halving of a photo. Each runs on the same two sources, in this order.
constexpr QSize kSource(173, 250);
const PinnedCase kCases[] = {
    { { 120, 173 }, true, 0x4b87c5c85d473776ull, 0x458ab6826274d1f5ull },
    { { 346, 500 }, true, 0x4d60c900a2da54b1ull, 0xc45576e4d39dec95ull },
    { { 120, 173 }, false, 0xe9eb3d7db4443af8ull, 0x08ceb0d6e9fd1d14ull },
    { { 61, 45 }, true, 0x24799f779fd0ac7eull, 0x4d18fe9b54b8d190ull },
    { { 61, 45 }, false, 0x078a7b1bd970e577ull, 0x4dc0e91e456a1365ull },
    { { 400, 17 }, true, 0xb747a8f28577f360ull, 0xca507e3d33433b34ull },
    { { 9, 777 }, true, 0x40ae5f69ae8be7a9ull, 0xb0ec66246ca70af4ull },
    { { 1, 1 }, true, 0x33221da989ed49c2ull, 0xd3e2378c5ae264a6ull },
    { { 1, 250 }, true, 0x257b9b9fc67d184dull, 0xcc7d509b49f2cb14ull },
    { { 173, 1 }, false, 0x6daa776f96dd0b7cull, 0x961cbb83bfab9c41ull },
    { { 173, 251 }, true, 0x7a4ef1560696a5e8ull, 0x2330088ccac7d221ull },
    { { 174, 250 }, false, 0xffe1fe67a1d73402ull, 0xe7b4eaffed0689a8ull },
    { { 87, 125 }, true, 0x6d33bbbe201c486dull, 0x59a0b6a8e19d410cull },
    { { 1000, 3 }, true, 0xd188b20a2a7f098full, 0xe9eb4fa766dc27a1ull },
};

// Runs each test with one set of row kernels, then goes back to the best the machine has.
class CubicResamplerBytes : public testing::TestWithParam<CubicKernels>
{
protected:
    void SetUp() override
    {
        if (!useCubicKernels(GetParam()))
            GTEST_SKIP() << "this processor lacks these kernels";
    }
    void TearDown() override
    {
        if (!useCubicKernels(CubicKernels::Avx2))
            useCubicKernels(CubicKernels::Baseline);
    }
};

std::string nameOf(const PinnedCase &c)
{
    return std::to_string(c.target.width()) + "x" + std::to_string(c.target.height())
        + (c.widen ? " widened" : "");
}

TEST_P(CubicResamplerBytes, EveryShapeOfScaleGivesItsPinnedBytesInAnyOrder)
{
    const QImage opaque = imagingtest::noisePicture(kSource, QImage::Format_RGB32);
    const QImage premultiplied = imagingtest::noisePicture(kSource, QImage::Format_ARGB32_Premultiplied);
    const auto check = [&](const PinnedCase &c) {
        const QImage fromOpaque = resampleCubic(opaque, c.target, c.widen);
        const QImage fromPremultiplied = resampleCubic(premultiplied, c.target, c.widen);
        ASSERT_EQ(fromOpaque.size(), c.target) << nameOf(c);
        ASSERT_EQ(fromPremultiplied.size(), c.target) << nameOf(c);
        EXPECT_EQ(hex(checksum(fromOpaque)), hex(c.opaque)) << nameOf(c) << " opaque";
        EXPECT_EQ(hex(checksum(fromPremultiplied)), hex(c.premultiplied)) << nameOf(c) << " premultiplied";
    };
    for (const PinnedCase &c : kCases)
        check(c);
    for (auto c = std::rbegin(kCases); c != std::rend(kCases); ++c)
        check(*c);
}

TEST_P(CubicResamplerBytes, OnePixelSourceSpreadsEvenly)
{
    QImage dot(1, 1, QImage::Format_ARGB32_Premultiplied);
    dot.setPixel(0, 0, qRgba(40, 80, 120, 160));
    const QImage result = resampleCubic(dot, { 5, 3 }, true);
    ASSERT_EQ(result.size(), QSize(5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(result.pixel(x, y), qRgba(40, 80, 120, 160)) << x << "," << y;
}

// The loader's own case, large enough to be computed in bands: a 900 x 700 photo-sized opaque
// picture halved with the widened filter, then a straight-alpha picture through the scaler in
// both cubic modes (converted to premultiplied and back), sizes one after another.
TEST_P(CubicResamplerBytes, LoaderSizesThroughTheScalerGiveTheirPinnedBytes)
{
    const QImage photo = imagingtest::noisePicture({ 900, 700 }, QImage::Format_RGB32);
    EXPECT_EQ(hex(checksum(resampleCubic(photo, { 450, 350 }, true))), hex(0x54b83576983711a7ull));

    const QImage straight = imagingtest::noisePicture(kSource, QImage::Format_ARGB32_Premultiplied)
                                .convertToFormat(QImage::Format_ARGB32);
    const auto frame = std::make_shared<WicBitmapFrame>(straight);
    struct ScalerCase
    {
        QSize target;
        WICBitmapInterpolationMode mode;
        quint64 pinned;
    };
    const ScalerCase cases[] = {
        { { 120, 173 }, WICBitmapInterpolationModeHighQualityCubic, 0x573675a5303ba3baull },
        { { 120, 173 }, WICBitmapInterpolationModeCubic, 0x51a2848249097d89ull },
        { { 346, 500 }, WICBitmapInterpolationModeHighQualityCubic, 0x1b21c3df6effb029ull },
        { { 1, 1 }, WICBitmapInterpolationModeHighQualityCubic, 0xf30d3ca31c627568ull },
        { { 33, 250 }, WICBitmapInterpolationModeCubic, 0x5b472b5042220571ull },
    };
    for (const ScalerCase &c : cases) {
        auto scaler = std::make_shared<WicBitmapScaler>();
        ASSERT_EQ(
            scaler->Initialize(frame, uint32_t(c.target.width()), uint32_t(c.target.height()), c.mode), S_OK);
        std::vector<uint8_t> pixels(size_t(c.target.width()) * size_t(c.target.height()) * 4);
        ASSERT_EQ(scaler->CopyPixels(
                      nullptr, uint32_t(c.target.width() * 4), uint32_t(pixels.size()), pixels.data()),
            S_OK);
        const QImage copied(pixels.data(), c.target.width(), c.target.height(), QImage::Format_ARGB32);
        EXPECT_EQ(hex(checksum(copied)), hex(c.pinned))
            << c.target.width() << "x" << c.target.height() << " mode " << int(c.mode);
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, CubicResamplerBytes,
    testing::Values(CubicKernels::Baseline, CubicKernels::Avx2),
    [](const testing::TestParamInfo<CubicKernels> &info) {
        return info.param == CubicKernels::Baseline ? "Baseline" : "Avx2";
    });

} // namespace
