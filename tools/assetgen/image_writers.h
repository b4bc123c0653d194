#pragma once

// Writers for the three file kinds the game carries. Each returns false and fills `error` when the
// file cannot be written; none leaves a half-written file behind on a failed encode.

#include <QImage>
#include <QString>

namespace assetgen {

/// Baseline JPEG at the given quality.
bool writeJpeg(const QImage &image, const QString &path, int quality, QString *error);

/// Uncompressed bottom-up BMP, 24 bits per pixel (BITMAPINFOHEADER), rows padded to 4 bytes.
bool writeBmp24(const QImage &image, const QString &path, QString *error);

/// GIF89a, one frame, 256-colour palette. Pixels with alpha below one half become
/// `transparentIndex`, whose palette entry is black; the other pixels are blended over `matte`
/// and reduced to the remaining 255 colours (median cut), none of which is pure black.
bool writeGif(const QImage &image, const QString &path, int transparentIndex, QColor matte, QString *error);

} // namespace assetgen
