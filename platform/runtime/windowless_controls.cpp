/*
 * Three concrete windowless controls: labels, picture boxes and rectangle outlines.
 * ClickableControl sits under Label and ImageBox and turns a left press and release inside the
 * control into Click, and a double click into DblClick. Each setter stores its value and calls
 * invalidate(), so a handler's changes are repainted together. applyDefinition fills a control
 * from its form definition, and copyPropertiesTo copies every property onto a control of the same
 * class. ImageBox can leave a resource picture undecoded and size itself from the picture's
 * header; picture(), image(), paint() and copyPropertiesTo decode it when they first need it.
 */
#include "platform/runtime/windowless_controls.h"

#include "platform/core/ole_color.h"
#include "platform/core/platform_error.h"
#include "platform/runtime/form.h"

#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <utility>

namespace rt {

// ---- ClickableControl ----

void ClickableControl::mousePress(int16_t button, int16_t, float, float)
{
    // Only a left press arms a Click; a right or middle press clears any earlier arming.
    m_pressed = button == LeftButton;
}

void ClickableControl::mouseRelease(int16_t button, int16_t, float x, float y)
{
    // The capture delivers the release even outside the control, in its own pixels, so the bounds
    // are checked here. For a 40 x 20 label, a release at (39.5, 0) is inside and one at (40, 0)
    // or (-3, 5) makes no Click.
    const bool inside = x >= 0 && y >= 0 && x < pixelWidth() && y < pixelHeight();
    const bool click = m_pressed && button == LeftButton && inside;
    // Disarmed before the event is raised, so a later release without a new press cannot raise
    // Click again.
    m_pressed = false;
    if (click)
        raiseEvent(QStringLiteral("Click"));
}

// The double click arrives in place of the second press, so a pair of clicks raises Click once and
// then DblClick.
void ClickableControl::mouseDoubleClick(int16_t button, int16_t, float, float)
{
    // The release that follows makes no Click.
    m_pressed = false;
    if (button == LeftButton)
        raiseEvent(QStringLiteral("DblClick"));
}

namespace {

// A function-local static, built on first use. It stays an empty std::function until
// setPictureResolver installs one.
PictureResolver &pictureResolver()
{
    static PictureResolver r;
    return r;
}

// JPEG, PNG, BMP and GIF headers give the size the decoded picture has.
bool headerGivesSize(const QByteArray &format)
{
    // Only these formats are left for later decoding, because their header size is the size of the
    // decoded picture.
    return format == "jpeg" || format == "png" || format == "bmp" || format == "gif";
}

// An empty path means no picture and returns a null image without a warning. An unreadable file
// logs a warning with the reader's reason and also returns a null image.
QImage readPicture(const QString &path, const QString &owner)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        qWarning("rt: picture %s of %s cannot be read: %s", qPrintable(path), qPrintable(owner),
            qPrintable(reader.errorString()));
    return image;
}

} // namespace

void setPictureResolver(PictureResolver resolver)
{
    // A later call replaces the earlier resolver; passing an empty function removes it, and
    // setPicture then rejects every variant that is not a QImage or a QPixmap.
    pictureResolver() = std::move(resolver);
}

// ---- Label ----

Label::Label(Form &form, Frame *container, const QString &name, int index)
    : ClickableControl(ControlKind::Label, form, container, name, index)
{
}

void Label::setCaption(const QString &caption)
{
    // An unchanged caption causes no repaint. The other setters repaint even when the value is
    // unchanged.
    if (m_caption == caption)
        return;
    m_caption = caption;
    invalidate();
}

void Label::setAlignment(Alignment alignment)
{
    m_alignment = alignment;
    invalidate();
}

void Label::setOpaque(bool opaque)
{
    m_opaque = opaque;
    invalidate();
}

void Label::setForeColor(uint32_t oleColor)
{
    m_foreColor = oleColor;
    invalidate();
}

void Label::setBackColor(uint32_t oleColor)
{
    m_backColor = oleColor;
    invalidate();
}

void Label::setFont(const QFont &font)
{
    m_font = font;
    invalidate();
}

void Label::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    invalidate();
}

void Label::paint(QPainter &painter)
{
    const QRect r(0, 0, pixelWidth(), pixelHeight());
    if (m_opaque)
        painter.fillRect(r, platform::oleColorToQColor(m_backColor));
    if (m_caption.isEmpty())
        return;
    painter.setFont(m_font);
    painter.setPen(platform::oleColorToQColor(m_foreColor));
    int flags = Qt::AlignTop | Qt::TextWordWrap;
    // Any alignment other than Right or Center is drawn left-aligned.
    flags |= m_alignment == Alignment::Right ? Qt::AlignRight
        : m_alignment == Alignment::Center   ? Qt::AlignHCenter
                                             : Qt::AlignLeft;
    painter.drawText(r, flags, m_caption);
}

void Label::applyDefinition(const ControlDef &def)
{
    WindowlessControl::applyDefinition(def);
    m_caption = def.caption;
    m_alignment = def.alignment;
    // Opaque unless the definition says otherwise. The colours keep the class defaults when the
    // definition gives none.
    m_opaque = def.opaque.value_or(true);
    if (def.foreColor)
        m_foreColor = *def.foreColor;
    if (def.backColor)
        m_backColor = *def.backColor;
    // A control without its own font uses the form's font.
    m_font = makeFont(def.font.value_or(form().definition().font));
    m_wordWrap = def.wordWrap;
}

void Label::copyPropertiesTo(Control &target) const
{
    WindowlessControl::copyPropertiesTo(target);
    // The target must be a Label; the cast is not checked.
    auto &t = static_cast<Label &>(target);
    t.m_caption = m_caption;
    t.m_alignment = m_alignment;
    t.m_opaque = m_opaque;
    t.m_foreColor = m_foreColor;
    t.m_backColor = m_backColor;
    t.m_font = m_font;
    t.m_wordWrap = m_wordWrap;
}

// ---- ImageBox ----

ImageBox::ImageBox(Form &form, Frame *container, const QString &name, int index)
    : ClickableControl(ControlKind::Image, form, container, name, index)
{
}

QVariant ImageBox::picture() const
{
    decodeDeferred();
    return m_picture;
}

const QImage &ImageBox::image() const
{
    decodeDeferred();
    return m_image;
}

void ImageBox::decodeDeferred() const
{
    // An empty path means nothing is pending: the picture was already decoded, replaced, or never
    // deferred.
    if (m_deferredPath.isEmpty())
        return;
    // The path is cleared before reading, so an unreadable resource is tried and reported only
    // once. m_picture and m_image then stay as they were.
    const QImage image = readPicture(std::exchange(m_deferredPath, QString()), name());
    if (image.isNull())
        return;
    m_picture = QVariant::fromValue(image);
    m_image = image;
}

void ImageBox::setPicture(const QVariant &picture)
{
    if (!picture.isValid()) {
        clearPicture();
        return;
    }
    QImage image;
    // QImage and QPixmap variants are taken directly. Any other kind goes to the resolver, and its
    // nullopt, like a missing resolver, raises typeMismatch before any member is changed.
    if (picture.canConvert<QImage>() && picture.metaType() == QMetaType::fromType<QImage>())
        image = picture.value<QImage>();
    else if (picture.metaType() == QMetaType::fromType<QPixmap>())
        image = picture.value<QPixmap>().toImage();
    else if (pictureResolver()) {
        const auto resolved = pictureResolver()(picture);
        if (!resolved)
            throw platform::PlatformError::typeMismatch();
        image = *resolved;
    } else {
        throw platform::PlatformError::typeMismatch();
    }
    // A newly assigned picture supersedes a resource still waiting to be decoded.
    m_deferredPath.clear();
    // The variant is stored as given, so picture() returns the same object that was assigned
    // rather than the converted image.
    m_picture = picture;
    m_image = image;
    fitToPicture();
    invalidate();
}

void ImageBox::setPicture(const QImage &image)
{
    // Wrapping the image in a variant takes it through the QImage branch above.
    setPicture(QVariant::fromValue(image));
}

void ImageBox::clearPicture()
{
    m_deferredPath.clear();
    m_picture = QVariant();
    m_image = QImage();
    invalidate();
}

void ImageBox::setStretch(bool stretch)
{
    m_stretch = stretch;
    fitToPicture();
    invalidate();
}

void ImageBox::fitToPicture()
{
    // While the resource is undecoded, its header size stands in for the image size, so the
    // control is sized without decoding.
    const QSize size = m_deferredPath.isEmpty() ? m_image.size() : m_deferredSize;
    // A stretching control keeps its own size, and an empty picture leaves the size unchanged.
    if (m_stretch || size.isEmpty())
        return;
    // The picture's pixel size is converted into the container's scale units. A 30 x 32 picture
    // therefore makes the control 30 x 32 pixels, whatever units the container uses.
    const ScaleMode mode = containerScaleMode();
    setWidth(scaleX(size.width(), ScaleMode::Pixels, mode));
    setHeight(scaleY(size.height(), ScaleMode::Pixels, mode));
}

void ImageBox::paint(QPainter &painter)
{
    // Painting is one of the points where a deferred resource is finally decoded.
    decodeDeferred();
    if (m_image.isNull())
        return;
    if (m_stretch)
        painter.drawImage(QRect(0, 0, pixelWidth(), pixelHeight()), m_image);
    else
        painter.drawImage(QPoint(0, 0), m_image);
}

void ImageBox::applyDefinition(const ControlDef &def)
{
    WindowlessControl::applyDefinition(def);
    m_stretch = def.stretch;
    // Only program resources (paths starting ":/") can be deferred; a resource cannot change
    // before it is decoded later.
    if (def.picture.startsWith(QLatin1String(":/"))) {
        QImageReader header(def.picture);
        // QImageReader::size() reads only the header. It returns an invalid size when the header
        // cannot give one, and that falls through to an immediate read below.
        const QSize size = header.size();
        if (!size.isEmpty() && headerGivesSize(header.format())) {
            m_deferredPath = def.picture;
            m_deferredSize = size;
            fitToPicture();
            // Returns early, so m_picture and m_image stay empty until decodeDeferred runs.
            return;
        }
    }
    // A file is read as it is now; so is a resource whose header cannot be read (which reports why).
    const QImage image = readPicture(def.picture, name());
    // A picture that cannot be read leaves the control with no picture and its size as defined.
    if (!image.isNull()) {
        m_picture = QVariant::fromValue(image);
        m_image = image;
        fitToPicture();
    }
}

void ImageBox::copyPropertiesTo(Control &target) const
{
    WindowlessControl::copyPropertiesTo(target);
    // The target must be an ImageBox. The pending path and size are not copied, which is why the
    // picture is decoded first.
    auto &t = static_cast<ImageBox &>(target);
    decodeDeferred(); // decoded once for both
    t.m_picture = m_picture;
    t.m_image = m_image;
    t.m_stretch = m_stretch;
}

// ---- Shape ----

Shape::Shape(Form &form, Frame *container, const QString &name, int index)
    : WindowlessControl(ControlKind::Shape, form, container, name, index)
{
}

void Shape::setBorderColor(uint32_t oleColor)
{
    m_borderColor = oleColor;
    invalidate();
}

void Shape::setBorderWidth(int width)
{
    // Widths below 1 or above 8192 raise invalidProcedureCall and leave the border unchanged.
    if (width < 1 || width > 8192)
        throw platform::PlatformError::invalidProcedureCall();
    m_borderWidth = width;
    invalidate();
}

void Shape::paint(QPainter &painter)
{
    const int w = pixelWidth();
    const int h = pixelHeight();
    // The border lies inside the shape's rectangle, as wide as asked.
    const int bw = std::min(m_borderWidth, std::max(1, std::min(w, h) / 2));
    const QColor color = platform::oleColorToQColor(m_borderColor);
    // Four bands along the top, bottom, left and right edges. They overlap at the corners, and the
    // inside is left unpainted.
    painter.fillRect(0, 0, w, bw, color);
    painter.fillRect(0, h - bw, w, bw, color);
    painter.fillRect(0, 0, bw, h, color);
    painter.fillRect(w - bw, 0, bw, h, color);
}

bool Shape::hitTest(float, float) const
{
    // Because it always returns false, controlAt skips every shape and the mouse reaches whatever
    // control lies behind it.
    return false;
}

void Shape::applyDefinition(const ControlDef &def)
{
    WindowlessControl::applyDefinition(def);
    // The colour keeps its default when the definition has none; the border width is always taken
    // from the definition.
    if (def.borderColor)
        m_borderColor = *def.borderColor;
    m_borderWidth = def.borderWidth;
}

void Shape::copyPropertiesTo(Control &target) const
{
    WindowlessControl::copyPropertiesTo(target);
    // The target must be a Shape; the cast is not checked.
    auto &t = static_cast<Shape &>(target);
    t.m_borderColor = m_borderColor;
    t.m_borderWidth = m_borderWidth;
}

} // namespace rt
