// varnok_assetgen: draws every picture the game carries and writes it into assets/.
//
// The pictures are committed, so a normal build never runs this program. To regenerate them after
// changing a drawing:
//
//     cmake --build <build-dir> --target varnok_assetgen
//     QT_QPA_PLATFORM=offscreen <build-dir>/tools/varnok_assetgen [output-dir] [--contact-sheet file.png]
//
// The output directory defaults to the source tree's assets/ folder. The output is deterministic:
// every random choice comes from a fixed seed, so running it twice on the same machine gives the
// same bytes (JPEG bytes may differ between libjpeg versions; the pictures do not). Then rebuild:
// the resource library embeds the files by name (assets/CMakeLists.txt), so a new file must also be
// added to that list. Fonts: Liberation Serif/Sans and DejaVu Serif must be installed.

#include "tools/assetgen/cards.h"
#include "tools/assetgen/image_writers.h"
#include "tools/assetgen/scenes.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Output
{
    QString name;
    std::function<bool(const QString &path, QString *error)> write;
    QImage preview; // for the contact sheet
};

QImage onBackdrop(const QImage &withAlpha, QColor backdrop)
{
    QImage out(withAlpha.size(), QImage::Format_RGB32);
    out.fill(backdrop);
    QPainter p(&out);
    p.drawImage(0, 0, withAlpha);
    return out;
}

// Every card and small picture side by side, for review by eye.
QImage contactSheet(const std::vector<Output> &outputs)
{
    QImage sheet(1300, 1000, QImage::Format_RGB32);
    sheet.fill(QColor(60, 60, 60));
    QPainter p(&sheet);
    int x = 10, y = 10, rowHeight = 0;
    for (const Output &o : outputs) {
        const QImage &img = o.preview;
        if (img.width() > 400)
            continue;
        if (x + img.width() > sheet.width() - 10) {
            x = 10;
            y += rowHeight + 10;
            rowHeight = 0;
        }
        p.drawImage(x, y, img);
        x += img.width() + 10;
        rowHeight = std::max(rowHeight, img.height());
    }
    return sheet;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString outDir = QStringLiteral(VARNOK_ASSETS_SOURCE_DIR);
    QString sheetPath;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--contact-sheet") && i + 1 < args.size())
            sheetPath = args[++i];
        else
            outDir = args[i];
    }
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(outDir));
        return 1;
    }

    using namespace assetgen;
    std::vector<Output> outputs;
    auto jpeg = [&](const QString &name, const QImage &img) {
        outputs.push_back(
            { name, [img](const QString &path, QString *e) { return writeJpeg(img, path, 90, e); }, img });
    };
    jpeg(QStringLiteral("battlefield.jpg"), renderBattlefield());
    jpeg(QStringLiteral("button_face.jpg"), renderButtonFace());
    jpeg(QStringLiteral("help_legend.jpg"), renderHelpLegend());
    for (int n = 1; n <= int(kEnemyCards.size()); ++n)
        jpeg(QStringLiteral("enemy_%1.jpg").arg(n, 2, 10, QLatin1Char('0')), renderEnemyCard(n));
    for (int n = 1; n <= int(kPartCards.size()); ++n)
        jpeg(QStringLiteral("part_%1.jpg").arg(n), renderPartCard(n));

    const QImage dice = renderDieSheet();
    outputs.push_back({ QStringLiteral("dice.bmp"),
        [dice](const QString &path, QString *e) { return writeBmp24(dice, path, e); }, dice });
    // The matte colours are what half-covered edge pixels are blended with: the explosion shows
    // over cards and the battlefield, the title over the battlefield and the black dialog.
    const QImage explosion = renderExplosion();
    outputs.push_back({ QStringLiteral("explosion.gif"),
        [explosion](
            const QString &path, QString *e) { return writeGif(explosion, path, 83, QColor(110, 20, 6), e); },
        onBackdrop(explosion, QColor(40, 40, 40)) });
    const QImage title = renderTitlePlate();
    outputs.push_back({ QStringLiteral("title.gif"),
        [title](const QString &path, QString *e) { return writeGif(title, path, 255, QColor(30, 18, 8), e); },
        onBackdrop(title, QColor(20, 20, 24)) });

    int failures = 0;
    for (const Output &o : outputs) {
        QString error;
        const QString path = QDir(outDir).filePath(o.name);
        if (!o.write(path, &error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(error));
            ++failures;
        } else {
            std::printf("wrote %s\n", qPrintable(path));
        }
    }
    if (!sheetPath.isEmpty() && !contactSheet(outputs).save(sheetPath, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(sheetPath));
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
