#include "platform/graphics/paint_surface.h"

#include "platform/graphics/gdiplus_objects.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>

namespace platform::graphics {

PaintSurface::~PaintSurface()
{
    dropNote();
}

void PaintSurface::begin(QSize size, const QColor &fill)
{
    dropNote();
    if (m_image.size() != size)
        m_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_fill = fill;
    m_pending = !m_image.isNull();
}

QImage &PaintSurface::pixels()
{
    carryOut();
    return m_image;
}

bool PaintSurface::canNote(const Bitmap &bitmap, float opacity) const
{
    return m_pending && !m_hasNote && bitmap.m_notedIn == nullptr && bitmap.ownsPixels()
        && !bitmap.isBottomUp() && bitmap.pixelFormat() == PixelFormat32bppPARGB
        && QSize(bitmap.width(), bitmap.height()) == m_image.size() && opacity >= 0.0f && opacity <= 1.0f;
}

void PaintSurface::noteDraw(const Bitmap &bitmap, float opacity)
{
    m_noted = &bitmap;
    bitmap.m_notedIn = this;
    m_notedPixels = bitmap.view();
    m_notedOpacity = opacity;
    m_hasNote = true;
}

void PaintSurface::carryOut()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_image.fill(m_fill);
    if (m_hasNote) {
        // As GdipDrawImageRectRect draws a bitmap one to one at an opacity.
        QPainter painter(&m_image);
        if (m_notedOpacity < 1.0f)
            painter.setOpacity(qreal(m_notedOpacity));
        const QRectF whole(QPointF(0, 0), QSizeF(m_image.size()));
        painter.drawImage(whole, m_notedPixels, whole);
    }
    dropNote();
}

void PaintSurface::dropNote()
{
    if (m_noted != nullptr)
        m_noted->m_notedIn = nullptr;
    m_noted = nullptr;
    m_hasNote = false;
    m_notedPixels = QImage();
    m_adoptedBuffer = PixelBuffer();
    m_adoptedImage = QImage();
}

void PaintSurface::adoptPixels(PixelBuffer buffer, QImage image)
{
    // m_notedPixels views this memory, which moves here without moving in memory.
    m_adoptedBuffer = std::move(buffer);
    m_adoptedImage = std::move(image);
    m_noted = nullptr;
}

bool PaintSurface::straightOnto(const QPainter &painter) const
{
    // Source-over of the filled surface equals the fill then the picture at its opacity, when
    // the fill is opaque or clear and the painter blends image pixels one to one, in whole
    // pixels, as the raster engine does.
    const QPaintEngine *engine = painter.paintEngine();
    const QTransform device = painter.deviceTransform();
    return (m_fill.alpha() == 0 || m_fill.alpha() == 255) && engine != nullptr
        && engine->type() == QPaintEngine::Raster && painter.opacity() == 1.0
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver
        && device.type() <= QTransform::TxTranslate && device.dx() == std::round(device.dx())
        && device.dy() == std::round(device.dy());
}

void PaintSurface::drawOnto(QPainter &painter)
{
    if (!m_pending || !straightOnto(painter)) {
        painter.drawImage(0, 0, pixels());
        return;
    }
    if (m_fill.alpha() == 255)
        painter.fillRect(QRect(QPoint(0, 0), m_image.size()), m_fill);
    if (!m_hasNote)
        return;
    painter.setOpacity(qreal(m_notedOpacity));
    painter.drawImage(0, 0, m_notedPixels);
    painter.setOpacity(1.0);
}

} // namespace platform::graphics
