// Writes the seed corpora of the fuzz targets, one folder per target under the folder given:
//   varnok_fuzz_seeds <corpus folder> <assets folder>
// Pictures and DIB blocks are made in code (seed_pictures.h), each behind the parameter bytes its
// target reads (fuzz/support/input_layouts.h); window definitions are the program's own from the
// assets folder plus a few small ones that use every kind of control.

#include "fuzz/seeds/seed_pictures.h"
#include "fuzz/support/input_layouts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

namespace {

// Small definitions that reach the parts of the format the game's windows do not.
const char *const kDefinitions[] = {
    "form Tiny\n  client = 120, 80\n  scalemode = pixels\n",
    "# the widest client area a 32-bit pixel count holds\n"
    "form Wide\n  client = 2147483647, 1\n  scalemode = pixels\n",
    "# a client area past it: the load raises and leaves no window\n"
    "form Huge\n  client = 1e12, 1\n  scalemode = pixels\n",
    "# a control whose place and size fit an int but whose right edge does not\n"
    "form Edge\n  client = 10, 10\n  scalemode = pixels\n"
    "control label L\n  place = 2e9, 0\n  size = 2e9, 5\n  caption = x\n",
    "# every kind, in twips\n"
    "form Kinds\n  caption = \"Kinds \\\"all\\\"\"\n  client = 4800, 3600\n  scalemode = twips\n"
    "  backcolor = &H00C0C0C0&\n  font = \"MS Sans Serif\", 8.25, bold, italic, charset 204\n"
    "menu file(0)\n  caption = \"File\"\n  enabled = no\n"
    "control frame Box\n  place = 100, 100\n  size = 2000, 1500\n  caption = Box\n  borderstyle = none\n"
    "control option Pick(0)\n  container = Box\n  place = 60, 200\n  size = 900, 300\n  value = 1\n"
    "control option Pick(1)\n  container = Box\n  place = 60, 600\n  size = 900, 300\n"
    "control checkbox Tick\n  place = 2400, 100\n  size = 1200, 300\n  value = 2\n"
    "control textbox Words\n  place = 2400, 500\n  size = 1500, 300\n  text = \"one\\ntwo\"\n"
    "control label Note\n  place = 2400, 900\n  size = 1500, 600\n  caption = Note\n  alignment = center\n"
    "  wordwrap = true\n  backstyle = transparent\n  forecolor = &H800000FF&\n"
    "control shape Ring\n  place = 100, 1800\n  size = 600, 600\n  borderwidth = 3\n"
    "  bordercolor = 0x00FF00\n"
    "control image Face\n  place = 800, 1800\n  size = 900, 900\n  stretch = yes\n"
    "  picture = :/assets/dice.bmp\n"
    "control button Go\n  place = 2400, 1700\n  size = 1200, 500\n  caption = Go\n  style = graphical\n"
    "  picturemode = tile\n  picture = :/assets/button_face.jpg\n  tabindex = 1\n"
    "control timer Tick2\n  interval = 50\n",
    "form Host\n  client = 300, 200\n  scalemode = pixels\n"
    "control user Img(0)\n  class = Varnok_Trundeck.AlphaImage\n  place = 10, 10\n  size = 120, 90\n"
    "  bag.opacity = 0.5\n  bag.rotation = 30\n  bag.maskcolor = 16711935\n  bag.autoredraw = true\n"
    "  bag.picture = picture(:/assets/part_1.jpg)\n"
    "control user Sheet\n  class = PicClip.PictureClip\n  place = 0, 0\n  size = 30, 32\n  visible = false\n"
    "  bag.rows = 6\n  bag.cols = 1\n  bag.picture = picture(:/assets/dice.bmp)\n",
};

class CorpusWriter
{
public:
    explicit CorpusWriter(QString root)
        : m_root(std::move(root))
    {
    }

    void write(const char *target, const QString &name, const QByteArray &bytes)
    {
        const QString folder = m_root + QLatin1Char('/') + QLatin1String(target);
        QDir().mkpath(folder);
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            m_failed = true;
        }
        ++m_count;
    }
    bool failed() const { return m_failed; }
    int count() const { return m_count; }

private:
    QString m_root;
    bool m_failed = false;
    int m_count = 0;
};

void writePictureSeeds(CorpusWriter &out)
{
    for (const seeds::NamedBytes &file : seeds::pictureFiles()) {
        fuzz::LoadArrayLayout own; // the image's own size, frame 0, bounds from 0
        fuzz::LoadArrayLayout scaled { 9, 5, 0, 1 };
        out.write("fuzz_alpha_image_load_array", file.name, fuzz::writeInput(own, file.bytes));
        out.write("fuzz_alpha_image_load_array", QStringLiteral("scaled_") + file.name,
            fuzz::writeInput(scaled, file.bytes));

        fuzz::DecoderLayout whole; // converted to premultiplied BGRA, copied whole
        fuzz::DecoderLayout part;
        part.format = 1;
        part.scaleWidth = 7;
        part.scaleHeight = 3;
        part.mode = 4;
        part.useRect = 1;
        part.rectX = 1;
        part.rectY = 1;
        part.rectWidth = 4;
        part.rectHeight = 2;
        part.strideExtra = 8;
        out.write("fuzz_imaging_decoder", file.name, fuzz::writeInput(whole, file.bytes));
        out.write(
            "fuzz_imaging_decoder", QStringLiteral("part_") + file.name, fuzz::writeInput(part, file.bytes));
    }
}

// A wide picture asked for at a height whose 32-bpp DIB has more bytes than 32 signed bits count:
// the control records an overflow instead of making it.
void writeOverflowingTargetSeed(CorpusWriter &out)
{
    QImage wide(600000, 1, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !wide.save(&buffer, "PNG")) {
        std::fprintf(stderr, "cannot make the wide PNG seed\n");
        return;
    }
    const fuzz::LoadArrayLayout tall { 0, 1000, 0, 0 };
    out.write(
        "fuzz_alpha_image_load_array", QStringLiteral("overflowing_target.png"), fuzz::writeInput(tall, png));
}

void writeDefinitionSeeds(CorpusWriter &out, const QString &assets)
{
    for (const QString &name : QDir(assets).entryList({ QStringLiteral("*.frm") }, QDir::Files)) {
        QFile file(assets + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly))
            out.write("fuzz_window_definition", name, file.readAll());
    }
    int i = 0;
    for (const char *text : kDefinitions)
        out.write("fuzz_window_definition", QStringLiteral("small_%1.frm").arg(i++), QByteArray(text));
}

void writeClipboardSeeds(CorpusWriter &out)
{
    const QByteArray pixels = QByteArray::fromHex("ff000080"
                                                  "00ff00ff"
                                                  "0000ff00"
                                                  "102030ff"
                                                  "ffffffff"
                                                  "00000000");
    const int32_t keys[] = { -1, 0xFF00FF, int32_t(0x8000000F), 0x00FFFFFF };
    for (uint8_t kind = 0; kind < fuzz::ClipboardLayout::KindCount; ++kind) {
        for (uint8_t v5 = 0; v5 < 2; ++v5) {
            fuzz::ClipboardLayout layout;
            layout.kind = kind;
            layout.width = uint8_t(3 + kind);
            layout.height = uint8_t(2 + v5);
            layout.dibV5 = v5;
            layout.maskColor = keys[(kind + v5) % 4];
            layout.dibOptions = uint8_t(kind + v5);
            out.write("fuzz_alpha_image_clipboard", QStringLiteral("kind%1_v%2").arg(kind).arg(v5),
                fuzz::writeInput(layout, pixels));
        }
    }
}

void writeDibSeeds(CorpusWriter &out)
{
    for (const seeds::NamedBytes &block : seeds::dibBlocks())
        out.write("fuzz_dib_block", block.name, block.bytes);
}

// A 56-byte header of 2,046,820,355 x 2,097,153 pixels at 32 bits with compression 0xFFFF0003 and
// no rows: the DIB reader took it, and Qt's BMP reader, reading the header as a 12-byte one, made
// a 3 x 31232 picture of it. Now every reader refuses it.
void writeUnknownCompressionSeed(CorpusWriter &out)
{
    out.write("fuzz_dib_block", QStringLiteral("unknown_compression_v56.dib"),
        QByteArray::fromBase64(
            "OAAAAAMAAHoBACAAAQAgAAMA//8AADwAAAATCwAAEwsAAAAAAAAAAHQoAAAABQAAAAMAAAAAAAE="));
}

// A GIF of 57 bytes whose screen is 0 x 16896 pixels (a 4 x 3 frame; the picture comes out
// 4 x 16896), asked for at 1000 x 721 (the load-array target bounds the layout's 25600 x 25321 to
// that): the cubic scaler filters every one of those rows on all of the pool's threads. With the
// fuzzer's hooks in the pixel loops, that ran for minutes.
void writeTallScreenSeeds(CorpusWriter &out)
{
    const QByteArray gif = QByteArray::fromBase64(
        "R0lGODlhAAAAQvEAAAAAAP8AAAD/AAAA/yH5BAUKAAAALAAAAAAEAAMAAAIKBENxBENxBENxBQA7");
    const fuzz::LoadArrayLayout found { 25600, 25321, 0, int32_t(0xC3000000) };
    out.write("fuzz_alpha_image_load_array", QStringLiteral("tall_screen.gif"), fuzz::writeInput(found, gif));
    fuzz::DecoderLayout scaled;
    scaled.scaleWidth = 1000;
    scaled.scaleHeight = 721;
    scaled.mode = 4; // high-quality cubic
    out.write("fuzz_imaging_decoder", QStringLiteral("tall_screen.gif"), fuzz::writeInput(scaled, gif));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // the image writers need it
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <corpus folder> <assets folder>\n", argv[0]);
        return 2;
    }
    CorpusWriter out(QString::fromLocal8Bit(argv[1]));
    writePictureSeeds(out);
    writeOverflowingTargetSeed(out);
    writeDefinitionSeeds(out, QString::fromLocal8Bit(argv[2]));
    writeClipboardSeeds(out);
    writeDibSeeds(out);
    writeUnknownCompressionSeed(out);
    writeTallScreenSeeds(out);
    std::printf("%d seed files in %s\n", out.count(), argv[1]);
    return out.failed() ? 1 : 0;
}
