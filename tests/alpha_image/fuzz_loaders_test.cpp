// Deterministic mutation test of the two array loaders: valid pictures of every format, cut short
// at many lengths and corrupted with a fixed pseudo-random sequence, go through both decoders.
// Nothing may crash or write outside a buffer (run under AddressSanitizer in CI), nothing may
// leak, a returned picture has the size asked for, and a load that fails in the imaging path says
// why in LastError. Bounded in time as well as in count.

#include "alpha_image_host.h"

#include "platform/core/safe_array.h"
#include "platform/graphics/graphics_test.h"
#include "platform/picture/picture_test.h"
#include "tests/platform/imaging/image_fixtures.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <random>

using platform::SafeByteArray;
using platform::picture::StdPicturePtr;

namespace {

constexpr uint32_t kSeed = 20261217;
constexpr int kMutantsPerSeed = 2000;
constexpr int kTruncationsPerSeed = 96;
// Far below the CTest time-out, also under the sanitizers.
constexpr qint64 kBudgetMs = 25000;
const QSize kTarget(9, 5);

struct Seed
{
    const char *name;
    QByteArray bytes;
};

std::vector<Seed> seeds()
{
    using namespace imagingtest;
    return {
        { "jpeg", encode(gradientPicture(QSize(24, 16), false), "jpeg") },
        { "png", encode(gradientPicture(QSize(24, 16), true), "png") },
        { "gif", animatedGif(3) },
        { "bmp", encode(gradientPicture(QSize(12, 9), true), "bmp") },
        { "ico", twoImageIcon() },
    };
}

// One corruption: a few bytes overwritten, a bit flipped, a run deleted or duplicated.
QByteArray mutate(QByteArray bytes, std::mt19937 &random)
{
    const int edits = 1 + int(random() % 4);
    for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
        const qsizetype at = qsizetype(random() % uint32_t(bytes.size()));
        switch (random() % 4) {
        case 0:
            bytes[at] = char(random());
            break;
        case 1:
            bytes[at] = char(bytes[at] ^ char(1 << (random() % 8)));
            break;
        case 2:
            bytes.remove(at, qsizetype(1 + random() % 16));
            break;
        default:
            bytes.insert(at, bytes.mid(at, qsizetype(1 + random() % 16)));
            break;
        }
    }
    return bytes;
}

class FuzzLoaders : public ::testing::Test
{
protected:
    // The image readers complain about every corrupt file; thousands of lines would bury the
    // test's own output.
    void SetUp() override
    {
        m_previousHandler
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    }
    void TearDown() override { qInstallMessageHandler(m_previousHandler); }

    // Loads the bytes every way; checks each outcome.
    void loadEveryWay(const QByteArray &bytes, const char *what)
    {
        const SafeByteArray array = SafeByteArray::fromBytes(bytes, 1);
        for (int way = 0; way < 5; ++way) {
            ASSERT_FALSE(img().GdipLoadPictureArray(SafeByteArray())); // a known text in LastError
            const QString sentinel = img().LastError();
            const bool scaled = way == 1 || way == 3;
            const int w = scaled ? kTarget.width() : 0;
            const int h = scaled ? kTarget.height() : 0;
            const bool viaWic = way >= 2;
            StdPicturePtr picture = viaWic ? img().WicLoadPictureArray(array, w, h, way == 4 ? 1 : 0)
                                           : img().GdipLoadPictureArray(array, w, h);
            if (picture) {
                ++m_pictures;
                EXPECT_EQ(picture->Type(), platform::picture::PICTYPE_ICON) << what;
                if (scaled) {
                    EXPECT_EQ(picture->pixelSize(), kTarget) << what;
                }
                EXPECT_EQ(img().LastError(), sentinel) << what << ": a picture came with an error";
            } else if (viaWic && way != 4) {
                // frame 0 exists in every decodable file; a refusal is a recorded result code
                EXPECT_NE(img().LastError(), sentinel) << what << ": none without a reason";
            } else if (!viaWic) {
                EXPECT_EQ(img().LastError(), sentinel) << what << ": a status became an error";
            }
        }
    }

    AlphaImage &img() { return host.image(); }
    AlphaImageHost host;
    int m_pictures = 0;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(FuzzLoaders, TruncatedAndCorruptedBytesNeverCrashLeakOrMisreport)
{
    QElapsedTimer clock;
    clock.start();
    std::mt19937 random(kSeed);
    const int graphicsBefore = platform::graphics::test::liveObjects().total();
    const int picturesBefore = platform::picture::test::livePictures();
    int inputs = 0;

    for (const Seed &seed : seeds()) {
        loadEveryWay(seed.bytes, seed.name);
        const qsizetype size = seed.bytes.size();
        for (int i = 1; i <= kTruncationsPerSeed && clock.elapsed() < kBudgetMs; ++i) {
            const qsizetype length = std::max<qsizetype>(1, size * i / (kTruncationsPerSeed + 1));
            loadEveryWay(seed.bytes.left(length), seed.name);
            ++inputs;
        }
        for (int i = 0; i < kMutantsPerSeed && clock.elapsed() < kBudgetMs; ++i) {
            loadEveryWay(mutate(seed.bytes, random), seed.name);
            ++inputs;
        }
        if (HasFatalFailure())
            return;
    }

    EXPECT_EQ(platform::graphics::test::liveObjects().total(), graphicsBefore);
    EXPECT_EQ(platform::picture::test::livePictures(), picturesBefore);
    EXPECT_GT(m_pictures, 0); // the seeds themselves load
    RecordProperty("inputs", inputs);
    std::printf("%d mutated inputs, %d pictures, %lld ms\n", inputs, m_pictures, (long long)clock.elapsed());
}

} // namespace
