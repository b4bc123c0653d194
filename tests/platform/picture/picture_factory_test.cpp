/*
 * Drives LoadPicture with files written to a temporary directory (a JPEG, a hand-built GIF, an ICO
 * and a QPicture recording) and checks which picture type each becomes, its HIMETRIC size and how
 * its pixels read back. An empty path gives an empty picture rather than an error. A missing file
 * and a truncated GIF each raise a PlatformError with its own number. Every test uses the shared
 * PictureTest fixture, whose teardown expects that no picture and no graphics object outlives the
 * test.
 */
#include "picture_fixture.h"

#include "platform/core/platform_error.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>

namespace platform::picture {
namespace {

using PictureFactoryTest = PictureTest;

// A 2x1 GIF: pixel 0 is the transparent index (black), pixel 1 red.
QByteArray transparentGif()
{
    const unsigned char bytes[] = {
        'G',
        'I',
        'F',
        '8',
        '9',
        'a',
        0x02,
        0x00,
        0x01,
        0x00,
        0x80,
        0x00,
        0x00, // screen, 2-colour table
        0x00,
        0x00,
        0x00,
        0xFF,
        0x00,
        0x00, // black, red
        0x21,
        0xF9,
        0x04,
        0x01,
        0x00,
        0x00,
        0x00,
        0x00, // transparent index 0
        0x2C,
        0x00,
        0x00,
        0x00,
        0x00,
        0x02,
        0x00,
        0x01,
        0x00,
        0x00, // image 2x1
        0x02,
        0x02,
        0x44,
        0x0A,
        0x00, // LZW: clear, 0, 1, end
        0x3B,
    };
    // The array is copied into the QByteArray, so the returned bytes outlive the local table.
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof(bytes));
}

TEST_F(PictureFactoryTest, JpegBecomesAnOpaqueBitmapOfItsSize)
{
    QTemporaryDir dir;
    QImage image(173, 250, QImage::Format_RGB32);
    image.fill(qRgb(200, 100, 50));
    const QString path = dir.filePath("card.jpg");
    ASSERT_TRUE(image.save(path, "JPEG"));
    StdPicturePtr picture = LoadPicture(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Type(), PICTYPE_BITMAP);
    // 4577 and 6615 are the 173 x 250 pixel size in HIMETRIC at 2540 units per 96 pixels: 173 x
    // 2540 / 96 = 4577.3, which rounds to 4577.
    EXPECT_EQ(picture->Width(), 4577);
    EXPECT_EQ(picture->Height(), 6615);
    // Like a GDI bitmap without alpha: every alpha byte is 0.
    EXPECT_EQ(picture->bitmapHandle()->toImage().pixel(10, 10) >> 24, 0u);
    // toImage supplies full alpha for a bitmap that stores none, so the same pixel reads opaque
    // here.
    EXPECT_EQ(picture->toImage().pixel(10, 10) >> 24, 0xFFu);
}

TEST_F(PictureFactoryTest, GifTransparentIndexStaysTransparent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("burst.gif");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(transparentGif());
    file.close();
    StdPicturePtr picture = LoadPicture(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Type(), PICTYPE_BITMAP);
    const QImage pixels = picture->toImage();
    EXPECT_EQ(qAlpha(pixels.pixel(0, 0)), 0);
    EXPECT_EQ(pixels.pixel(1, 0), 0xFFFF0000u);

    // Rendered over a black key fill, the transparent pixel shows the fill.
    Canvas canvas(2, 1, 0x00000000);
    // The source starts at the picture's height with a negative extent, which draws it upright.
    ASSERT_EQ(
        picture->Render(canvas.dc, 0, 0, 2, 1, 0, picture->Height(), picture->Width(), -picture->Height()),
        S_OK);
    // Only the colour bytes are compared. The key fill is black, so the transparent pixel has to
    // leave it black.
    EXPECT_EQ(canvas.at(0, 0) & 0xFFFFFF, 0u);
}

TEST_F(PictureFactoryTest, IcoBecomesAnIconAndARecordingAMetafile)
{
    QTemporaryDir dir;
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(qRgba(0, 0, 255, 128));
    ASSERT_TRUE(icon.save(dir.filePath("i.ico"), "ICO"));
    StdPicturePtr loadedIcon = LoadPicture(dir.filePath("i.ico"));
    EXPECT_EQ(loadedIcon->Type(), PICTYPE_ICON);
    EXPECT_TRUE(loadedIcon->iconHandle()->hasAlpha());

    QPicture recording;
    {
        QPainter painter(&recording);
        painter.fillRect(QRect(0, 0, 10, 20), Qt::green);
    }
    ASSERT_TRUE(recording.save(dir.filePath("r.qpic")));
    StdPicturePtr metafile = LoadPicture(dir.filePath("r.qpic"));
    EXPECT_EQ(metafile->Type(), PICTYPE_ENHMETAFILE);
    // The metafile takes the 10 x 20 area that the one fillRect covered.
    EXPECT_EQ(metafile->pixelSize(), QSize(10, 20));
}

TEST_F(PictureFactoryTest, EmptyPathGivesAnEmptyPicture)
{
    StdPicturePtr picture = LoadPicture(QString());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Type(), PICTYPE_NONE);
    // With no file to read, the result is PICTYPE_NONE with a zero handle, and nothing is thrown.
    EXPECT_EQ(picture->Handle(), 0u);
}

TEST_F(PictureFactoryTest, MissingOrCorruptFilesRaiseTheirErrors)
{
    QTemporaryDir dir;
    try {
        LoadPicture(dir.filePath("none.jpg"));
        FAIL() << "no error";
    } catch (const PlatformError &error) {
        EXPECT_EQ(error.number(), 53);
    }
    QFile file(dir.filePath("bad.gif"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the first 20 bytes are written, which cuts the image short.
    file.write(transparentGif().left(20));
    file.close();
    try {
        LoadPicture(file.fileName());
        FAIL() << "no error";
    } catch (const PlatformError &error) {
        // A file that exists but cannot be decoded raises a different number from the missing file
        // above.
        EXPECT_EQ(error.number(), 481);
    }
}

} // namespace
} // namespace platform::picture
