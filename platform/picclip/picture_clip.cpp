/*
 * Cuts one sheet into equal grid cells: setters keep the grid at 1 or more, setPicture caches the
 * sheet's pixels, and GraphicCell copies a cell into a new bitmap picture, transparent only when
 * its alpha varies.
 */
#include "platform/picclip/picture_clip.h"

#include "platform/core/platform_error.h"

namespace platform::picclip {

namespace {

PlatformError invalidPicture()
{
    return PlatformError(481, QStringLiteral("Invalid picture"));
}

// Does the cell carry real transparency? A sheet without alpha (a 24-bit bitmap) may come back
// as all-opaque or, from a bitmap whose alpha bytes are 0, as all-transparent: both are opaque.
bool hasRealAlpha(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return false;
    // All-0 alpha leaves anyOpaque false and all-255 leaves anyTransparent false; one pixel at 128
    // sets both.
    bool anyOpaque = false;
    bool anyTransparent = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            anyOpaque = anyOpaque || alpha != 0;
            anyTransparent = anyTransparent || alpha != 255;
        }
    return anyOpaque && anyTransparent;
}

} // namespace

void PictureClip::setRows(int16_t rows)
{
    if (rows < 1)
        throw PlatformError::invalidProcedureCall();
    m_rows = rows;
}

void PictureClip::setCols(int16_t cols)
{
    if (cols < 1)
        throw PlatformError::invalidProcedureCall();
    m_cols = cols;
}

void PictureClip::setPicture(const picture::StdPicturePtr &sheet)
{
    m_picture = sheet;
    m_sheet = sheet ? sheet->toImage() : QImage();
}

int32_t PictureClip::CellWidth() const
{
    // setCols keeps m_cols at 1 or more, so this never divides by zero; 100 pixels over 3 columns
    // gives 33, leaving one column in no cell.
    return m_sheet.isNull() ? 0 : m_sheet.width() / m_cols;
}

int32_t PictureClip::CellHeight() const
{
    return m_sheet.isNull() ? 0 : m_sheet.height() / m_rows;
}

picture::StdPicturePtr PictureClip::GraphicCell(int16_t index) const
{
    // Multiplied in 32 bits, since 32767 x 32767 overflows int16_t.
    if (index < 0 || int32_t(index) >= int32_t(m_rows) * m_cols)
        throw PlatformError::subscriptOutOfRange();
    const int32_t width = CellWidth();
    const int32_t height = CellHeight();
    if (width < 1 || height < 1)
        throw invalidPicture();
    // For a 100x50 sheet in 2 rows and 3 columns, index 4 is row 1, column 1, copied from (33, 25)
    // at 33x25.
    const int32_t row = index / m_cols;
    const int32_t column = index % m_cols;
    const QImage cell = m_sheet.copy(column * width, row * height, width, height);
    picture::StdPicturePtr result = picture::pictureFromImageAsBitmap(cell, hasRealAlpha(cell));
    if (!result)
        throw invalidPicture();
    return result;
}

} // namespace platform::picclip
