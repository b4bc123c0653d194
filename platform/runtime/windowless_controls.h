#pragma once

#include "platform/runtime/windowless_control.h"

#include <QColor>
#include <QImage>
#include <QVariant>
#include <optional>

namespace rt {

// A windowless control that makes Click from a left press and release inside it, as labels and
// picture boxes do. The second press of a double click raises DblClick instead, so a player's
// double click on a die picks it up once rather than picking it up and dropping it again.
class ClickableControl : public WindowlessControl
{
public:
    using WindowlessControl::WindowlessControl;

    void mousePress(int16_t button, int16_t shift, float x, float y) override;
    void mouseRelease(int16_t button, int16_t shift, float x, float y) override;
    void mouseDoubleClick(int16_t button, int16_t shift, float x, float y) override;

private:
    bool m_pressed = false;
};

// A text label, painted by its container. Transparent labels show what lies beneath them.
// Caption text wraps at word boundaries within the label's width (a label never grows).
class Label : public ClickableControl
{
public:
    Label(Form &form, Frame *container, const QString &name, int index);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque);
    uint32_t foreColor() const { return m_foreColor; } // OLE colours
    void setForeColor(uint32_t oleColor);
    uint32_t backColor() const { return m_backColor; }
    void setBackColor(uint32_t oleColor);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);

    void paint(QPainter &painter) override;

protected:
    void applyDefinition(const ControlDef &def) override;
    void copyPropertiesTo(Control &target) const override;

private:
    QString m_caption;
    Alignment m_alignment = Alignment::Left;
    bool m_opaque = true;
    uint32_t m_foreColor = 0x80000012u; // button text
    uint32_t m_backColor = 0x8000000Fu; // button face
    QFont m_font;
    bool m_wordWrap = false;
};

// Turns a picture object of another layer (held in a QVariant) into the image to show. The
// picture layer installs one; QImage and QPixmap variants need none.
using PictureResolver = std::function<std::optional<QImage>(const QVariant &picture)>;
void setPictureResolver(PictureResolver resolver);

// A picture box without a window (an image control). Unless it stretches, its size follows the
// picture: a 25 x 25 empty control that gets a 30 x 32 picture becomes 30 x 32 and shows it whole.
// A definition's picture that is a resource of the program is sized from its header at load and
// decoded when first painted or read (many start hidden and some are never shown); a resource
// cannot change meanwhile. One that cannot be read is reported as it is found.
class ImageBox : public ClickableControl
{
public:
    ImageBox(Form &form, Frame *container, const QString &name, int index);

    // The picture object as last assigned (identity kept: a QImage, a QPixmap or another layer's
    // picture object), or an invalid QVariant for none.
    QVariant picture() const;
    // Assigns a picture; raises typeMismatch() for a variant that is no picture (nothing changes).
    void setPicture(const QVariant &picture);
    void setPicture(const QImage &image);
    void clearPicture();
    // The image shown (null for none).
    const QImage &image() const;
    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);

    void paint(QPainter &painter) override;

protected:
    void applyDefinition(const ControlDef &def) override;
    void copyPropertiesTo(Control &target) const override;

private:
    void fitToPicture();
    // Reads the picture of the definition when it was left for later.
    void decodeDeferred() const;
    // Decoded on first use: the picture as last assigned and the image shown.
    mutable QVariant m_picture;
    mutable QImage m_image;
    mutable QString m_deferredPath; // a resource of the definition not decoded yet
    QSize m_deferredSize; // its size, from its header
    bool m_stretch = false;
};

// A rectangle outline. It takes no mouse at all: clicks pass to whatever lies beneath it.
class Shape : public WindowlessControl
{
public:
    Shape(Form &form, Frame *container, const QString &name, int index);

    uint32_t borderColor() const { return m_borderColor; }
    void setBorderColor(uint32_t oleColor);
    int borderWidth() const { return m_borderWidth; }
    // 1 or more pixels; other values raise invalidProcedureCall().
    void setBorderWidth(int width);

    void paint(QPainter &painter) override;
    bool hitTest(float x, float y) const override;

protected:
    void applyDefinition(const ControlDef &def) override;
    void copyPropertiesTo(Control &target) const override;

private:
    uint32_t m_borderColor = 0x80000008u; // window text
    int m_borderWidth = 1;
};

} // namespace rt
