#pragma once

// Small valid picture files and DIB blocks for the seed corpora, made in code: BMP in every layout
// its readers know (bit depths, palettes, run-length data, bit fields and alpha bit fields, the core
// and the newer headers, rows both ways), GIF (one frame and animated) and whatever Qt's writers
// make (PNG, JPEG, ICO, CUR, the netpbm family, XBM, XPM).

#include <QByteArray>
#include <QString>
#include <vector>

namespace seeds {

struct NamedBytes
{
    QString name; // a file name with its extension
    QByteArray bytes;
};

std::vector<NamedBytes> pictureFiles();
// Packed DIBs as the clipboard holds them: a header (40, 52, 56, 108 or 124 bytes), masks or a
// colour table where the header asks for them, then the rows.
std::vector<NamedBytes> dibBlocks();

} // namespace seeds
