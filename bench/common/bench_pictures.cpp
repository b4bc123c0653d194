/*
 * Builds the benchmark pictures and the Qt reference decode. photoLike paints noisy gradients
 * under a translucent ellipse, and encoded writes an image through QImageWriter into an in-memory
 * byte array. picture() keeps the two encoded fixtures in a function-local static that is built on
 * first call. qtDecode reads such bytes back, then scales and optionally premultiplies them,
 * giving the image the loaders are compared with.
 */
#include "bench/common/bench_pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

namespace bench {

QImage photoLike(QSize size, bool alpha)
{
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A fixed seed gives the same noise on every run, so the encoded bytes, and with them the
    // timings, are comparable between runs.
    QRandomGenerator random(11);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int noise = int(random.bounded(24));
            // Each channel is a gradient plus noise of 0 to 23, wrapped with & 0xFF; for example x
            // = 450 of width 900 gives red 127 plus noise. With alpha, the top half is opaque and
            // the bottom half has alpha 120.
            row[x] = qRgba((x * 255 / size.width() + noise) & 0xFF, (y * 255 / size.height() + noise) & 0xFF,
                ((x + y) / 3 + noise) & 0xFF, alpha ? (y < size.height() / 2 ? 255 : 120) : 255);
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(30, 60, 200, 200));
    painter.drawEllipse(
        QRectF(size.width() * 0.2, size.height() * 0.2, size.width() * 0.5, size.height() * 0.4));
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

const Picture &picture(int index)
{
    // index must be 0 or 1, since the array has two entries and is indexed directly.
    static const Picture pictures[] = {
        { encoded(photoLike(QSize(900, 700), false), "jpeg"), QSize(900, 700), QSize(450, 350) },
        { encoded(photoLike(QSize(173, 250), true), "png"), QSize(173, 250), QSize(120, 173) },
    };
    return pictures[index];
}

QImage qtDecode(const QByteArray &bytes, QSize target, bool premultiplied)
{
    QBuffer buffer;
    buffer.setData(bytes); // shared, not copied
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    // The image is scaled only when the decoded size differs from target, so asking for the
    // picture's own size times the decode alone.
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace bench
