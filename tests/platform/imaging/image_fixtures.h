#pragma once

// Small pictures made in code for the imaging tests, so that no binary fixture has to be kept.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace imagingtest {

// A picture with a colour gradient; with alpha, its left half is opaque and its right half has
// alpha 128 (so premultiplied colours differ visibly from straight ones).
QImage gradientPicture(QSize size, bool withAlpha);
// Pixels that differ everywhere, so that a pixel computed from the wrong source pixels or weights
// shows; premultiplied-valid (colour <= alpha) for Format_ARGB32_Premultiplied, opaque for
// Format_RGB32. The same size and format always give the same pixels.
QImage noisePicture(QSize size, QImage::Format format);
// The picture encoded by Qt's writer ("png", "jpeg", "bmp", "ico").
QByteArray encode(const QImage &picture, const char *format);
// An icon file holding two images, 16x16 red and 32x32 blue, in that order.
QByteArray twoImageIcon();
// A 62-byte BMP file that is all header: the 14-byte file header, a 40-byte info header with the
// size and bit count given (uncompressed rows), a two-colour table, and no pixel rows.
QByteArray bmpHeaderOnly(qint32 width, qint32 height, quint16 bitCount);
// An animated GIF of `frames` frames of 8x6 pixels: frame i is filled with frameColor(i), except
// that frame 0 leaves its left column transparent.
QByteArray animatedGif(int frames);
QColor frameColor(int frame);

} // namespace imagingtest
