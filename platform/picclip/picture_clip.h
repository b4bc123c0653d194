#pragma once

#include "platform/picture/std_picture.h"

#include <QImage>
#include <cstdint>

namespace platform::picclip {

// The picture-clip component: one sheet picture cut into a grid of Rows x Cols equal cells,
// numbered row by row from 0 at the top left. Each cell is CellWidth x CellHeight pixels, the
// whole part of the sheet's size divided by the grid (rows or columns of pixels left over at the
// right or bottom belong to no cell). GraphicCell(i) gives cell i as a new bitmap picture object.
//
// Plain value owned by whoever holds it (the game window's PictureClip1 control); UI thread.
class PictureClip
{
public:
    int16_t Rows() const { return m_rows; }
    int16_t Cols() const { return m_cols; }
    // 1 or more; anything else raises PlatformError::invalidProcedureCall() and changes nothing.
    void setRows(int16_t rows);
    void setCols(int16_t cols);

    // The sheet (shared, never modified). An empty pointer or an empty picture clears it.
    const picture::StdPicturePtr &Picture() const { return m_picture; }
    void setPicture(const picture::StdPicturePtr &sheet);

    // Cell size in pixels; 0 while there is no sheet.
    int32_t CellWidth() const;
    int32_t CellHeight() const;

    // Cell index (0 to Rows*Cols-1) as a new CellWidth x CellHeight 32-bpp bitmap picture object
    // that owns its bitmap. An index outside the grid raises subscriptOutOfRange(); no sheet, or a
    // grid finer than the sheet's pixels (a cell of 0 pixels), raises error 481 "Invalid picture".
    picture::StdPicturePtr GraphicCell(int16_t index) const;

private:
    int16_t m_rows = 1;
    int16_t m_cols = 1;
    picture::StdPicturePtr m_picture;
    QImage m_sheet; // the sheet's pixels, read once when it is set
};

} // namespace platform::picclip
