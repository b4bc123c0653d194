// AlphaImage: the life cycle and the saved properties, with instances made by a real form from
// its window definition.

#include "alpha_image_host.h"

#include "platform/graphics/graphics_test.h"
#include "platform/picture/std_picture.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::usercontrol::PropertyBag;

namespace {

// A 173 x 250 PNG card with a black 10 x 10 block at (150, 230), written once for the bag lines
// that name it.
QString cardFile()
{
    // Both statics live for the whole test run, so the directory and the file outlast every test
    // that names the path, and the empty-path check makes the image get written only on the first
    // call.
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("card.png"));
        // Converting to RGB32 saves the card with no alpha channel, so any transparency seen later
        // comes from the mask color and not from the file.
        QImage image = markedImage(173, 250).convertToFormat(QImage::Format_RGB32);
        QPainter(&image).fillRect(QRect(150, 230, 10, 10), Qt::black);
        image.save(path);
    }
    return path;
}

// The expected scale mode 3 is the mode the ScaleUnitsText table below gives for "Pixel". A new
// instance announces three changes, but a saved instance read from the bag announces none.
TEST(AlphaImageLifeCycle, ANewInstanceTakesTheDefaultsAndAnnouncesThreeChanges)
{
    HostOptions options;
    options.newInstance = true;
    AlphaImageHost host(options);
    AlphaImage &img = host.image();
    EXPECT_FALSE(img.AutoRedraw());
    EXPECT_FLOAT_EQ(img.Opacity(), 1);
    EXPECT_FLOAT_EQ(img.Rotation(), 0);
    EXPECT_FLOAT_EQ(img.Zoom(), 1);
    EXPECT_EQ(img.MaskColor(), 0xFF00FF);
    EXPECT_FALSE(img.Stretch());
    EXPECT_EQ(img.Picture(), nullptr);
    EXPECT_EQ(img.BackStyle(), 0); // no window of its own: transparent
    EXPECT_EQ(img.propertyChangedCount(), 3); // Opacity, Zoom and MaskColor
    EXPECT_EQ(Access::hostScaleMode(img), 3);
}

// Saving writes a key only where a value differs from its default, so a fresh instance with no
// picture leaves the bag empty.
TEST(AlphaImageLifeCycle, SavingDefaultsWithoutAPictureWritesNoKey)
{
    HostOptions options;
    options.newInstance = true;
    AlphaImageHost host(options);
    PropertyBag bag;
    host.image().saveProperties(bag);
    EXPECT_TRUE(bag.isEmpty()) << bag.keys().join(QLatin1Char(',')).toStdString();
}

// The saved 2 is above the range that setOpacity clamps to, yet the read keeps it as is. The key
// is written as "Opacity" and then read back as "opacity", so this check relies on the bag
// matching keys without regard to case.
TEST(AlphaImageLifeCycle, ASavedOpacityOfTwoIsReadAndWrittenAsTwo)
{
    HostOptions options;
    options.bagLines = { QStringLiteral("opacity = 2") };
    AlphaImageHost host(options);
    AlphaImage &img = host.image();
    EXPECT_FLOAT_EQ(img.Opacity(), 2);
    EXPECT_EQ(img.propertyChangedCount(), 0); // read straight into the fields

    PropertyBag bag;
    img.saveProperties(bag);
    EXPECT_EQ(bag.keys(), QStringList { QStringLiteral("Opacity") });
    EXPECT_FLOAT_EQ(bag.ReadProperty(QStringLiteral("opacity")).toFloat(), 2);
}

// The control starts at 50 x 50, and loading the picture fits it to the card's 173 x 250 at the
// default zoom of 1.
TEST(AlphaImageLifeCycle, LowerCaseKeysAreFoundAndThePictureIsConvertedAndFitted)
{
    HostOptions options;
    options.controlPixels = { 50, 50 };
    options.bagLines
        = { QStringLiteral("maskcolor = 0"), QStringLiteral("picture = picture(%1)").arg(cardFile()) };
    AlphaImageHost host(options);
    AlphaImage &img = host.image();
    EXPECT_EQ(img.MaskColor(), 0);
    ASSERT_NE(img.Picture(), nullptr);
    EXPECT_NE(Access::sourceBitmap(img), nullptr);
    EXPECT_DOUBLE_EQ(img.width(), 173);
    EXPECT_DOUBLE_EQ(img.height(), 250);
    // black is the key: the black block is transparent, green stays
    EXPECT_EQ(img.PixelARGB(155, 235) >> 24, 0u);
    EXPECT_EQ(img.PixelARGB(100, 100), 0xFF00FF00u);

    PropertyBag bag;
    img.saveProperties(bag);
    EXPECT_EQ(bag.keys(), (QStringList { QStringLiteral("MaskColor"), QStringLiteral("Picture") }));
    EXPECT_EQ(
        platform::usercontrol::variantToPicture(bag.ReadProperty(QStringLiteral("picture"))), img.Picture());
}

TEST(AlphaImageLifeCycle, AnAbsentMaskColorReadsMagenta)
{
    AlphaImageHost host;
    EXPECT_EQ(host.image().MaskColor(), 0xFF00FF);
}

// name becomes the test's name, line is the bag line added after a good opacity line, and error is
// the prefix expected at the start of LastError.
struct BadValueCase
{
    const char *name;
    const char *line;
    const char *error;
};

class BadSavedValue : public ::testing::TestWithParam<BadValueCase>
{
};

// The read stops at the bad key, so the opacity line before it is kept, no picture is loaded and
// the size is never fitted.
TEST_P(BadSavedValue, StopsTheReadAtItsKeyAndIsRecorded)
{
    const BadValueCase &c = GetParam();
    HostOptions options;
    options.controlPixels = { 50, 50 };
    options.bagLines = { QStringLiteral("opacity = 0.5"), QString::fromLatin1(c.line) };
    AlphaImageHost host(options);
    AlphaImage &img = host.image();
    EXPECT_TRUE(img.LastError().startsWith(QString::fromLatin1(c.error))) << img.LastError().toStdString();
    EXPECT_FLOAT_EQ(img.Opacity(), 0.5f); // read before the bad key
    EXPECT_EQ(img.Picture(), nullptr);
    EXPECT_EQ(Access::sourceBitmap(img), nullptr);
    EXPECT_DOUBLE_EQ(img.width(), 50); // not fitted
}

// The lambda names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(Table, BadSavedValue,
    ::testing::Values(BadValueCase { "WordForZoom", "zoom = abc", "Type mismatch" },
        BadValueCase { "HugeRotation", "rotation = 1e300", "Overflow" },
        BadValueCase { "TextForPicture", "picture = \"not a picture\"", "Type mismatch" },
        BadValueCase { "MissingPictureFile", "picture = picture(/nonexistent/card.png)", "File not found" }),
    [](const auto &info) { return std::string(info.param.name); });

// After "zoom = abc" the read stops, so zoom stays 0 rather than its default of 1, and the later
// maskcolor line is never read: MaskColor stays 0, not 255 and not magenta.
TEST(AlphaImageLifeCycle, ABadValueLeavesTheLaterKeysAtTheirZeroValues)
{
    HostOptions options;
    options.bagLines = { QStringLiteral("zoom = abc"), QStringLiteral("maskcolor = 255") };
    AlphaImageHost host(options);
    AlphaImage &img = host.image();
    EXPECT_FLOAT_EQ(img.Zoom(), 0);
    EXPECT_EQ(img.MaskColor(), 0);
    EXPECT_FALSE(img.Stretch());
}

struct UnitsCase
{
    const char *text;
    int32_t mode;
};

class ScaleUnitsText : public ::testing::TestWithParam<UnitsCase>
{
};

// The table shows that matching is case-sensitive: "pixel" in lower case, the empty string and
// "User" all fall back to 1, the mode for "Twip".
TEST_P(ScaleUnitsText, MapsToItsScaleModeWithCase)
{
    EXPECT_EQ(Access::pvScaleModeFromUnits(QString::fromLatin1(GetParam().text)), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleUnitsText,
    ::testing::Values(UnitsCase { "Twip", 1 }, UnitsCase { "Point", 2 }, UnitsCase { "Pixel", 3 },
        UnitsCase { "Character", 4 }, UnitsCase { "Inch", 5 }, UnitsCase { "Millimeter", 6 },
        UnitsCase { "Centimeter", 7 }, UnitsCase { "pixel", 1 }, UnitsCase { "", 1 },
        UnitsCase { "User", 1 }));

// With the twips option the container reports "Twip", which maps to mode 1.
TEST(AlphaImageLifeCycle, TheContainersScaleUnitsNameItsMode)
{
    HostOptions options;
    options.twips = true;
    AlphaImageHost host(options);
    AlphaImage &img = host.image();
    EXPECT_EQ(img.Ambient().ScaleUnits, QStringLiteral("Twip"));
    EXPECT_EQ(Access::hostScaleMode(img), 1);
}

// "scaleunits" in lower case is ignored and the mode stays 1. Only the exact name "ScaleUnits"
// rereads the units and gives 7, the mode for "Centimeter".
TEST(AlphaImageLifeCycle, AmbientChangedRereadsTheScaleOnlyForTheExactName)
{
    HostOptions options;
    options.twips = true;
    AlphaImageHost host(options);
    AlphaImage &img = host.image();
    img.setAmbientScaleUnits(QStringLiteral("Centimeter"));
    img.ambientChanged(QStringLiteral("scaleunits"));
    EXPECT_EQ(Access::hostScaleMode(img), 1);
    img.ambientChanged(QStringLiteral("ScaleUnits"));
    EXPECT_EQ(Access::hostScaleMode(img), 7);
}

// Two instances are alive at once, yet the start count is 1, so the start is shared and not
// repeated for each instance.
TEST(AlphaImageLifeCycle, GdiplusIsStartedOnceForEveryInstance)
{
    AlphaImageHost first;
    AlphaImageHost second;
    EXPECT_EQ(platform::graphics::test::gdiplusStartCount(), 1);
}

// AutoRedraw together with a grab makes a redraw cache, and ASSERT_GT proves that objects were
// made. The check after the scope then proves that the cache, the picture bitmaps and everything
// else were released.
TEST(AlphaImageLifeCycle, TheEndOfAnInstanceReleasesEveryObjectItMade)
{
    const int before = platform::graphics::test::liveObjects().total();
    {
        HostOptions options;
        options.bagLines = { QStringLiteral("picture = picture(%1)").arg(cardFile()) };
        AlphaImageHost host(options);
        host.image().setAutoRedraw(true);
        host.grab();
        ASSERT_NE(Access::redrawCache(host.image()), nullptr);
        ASSERT_GT(platform::graphics::test::liveObjects().total(), before);
    }
    EXPECT_EQ(platform::graphics::test::liveObjects().total(), before);
}

// A hidden form never paints, so only the objects made without painting exist, and ending the
// instance must still bring the count back.
TEST(AlphaImageLifeCycle, TheEndOfANeverPaintedInstanceReleasesWhatExists)
{
    const int before = platform::graphics::test::liveObjects().total();
    {
        AlphaImageHost host;
        host.form().hide();
    }
    EXPECT_EQ(platform::graphics::test::liveObjects().total(), before);
}

} // namespace
