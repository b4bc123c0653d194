#include "platform/runtime/windowed_controls.h"

#include "platform/core/ole_color.h"
#include "platform/core/platform_error.h"
#include "platform/runtime/form.h"
#include "platform/runtime/frame.h"

#include <QCheckBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <qdrawutil.h>

namespace rt {

// ---- WindowedControl ----

WindowedControl::WindowedControl(
    ControlKind kind, Form &form, Frame *container, const QString &name, int index)
    : Control(kind, form, container, name, index)
{
}

WindowedControl::~WindowedControl()
{
    // A frame's widget may have deleted this widget with its children already.
    delete m_widget.data();
}

void WindowedControl::adoptWidget(QWidget *widget)
{
    m_widget = widget;
    QWidget *parent = container() ? container()->widget() : form().clientWidget();
    widget->setParent(parent);
    widget->setObjectName(index() >= 0 ? QStringLiteral("%1(%2)").arg(name()).arg(index()) : name());
    widget->setGeometry(pixelRect());
    widget->setVisible(isVisible());
}

void WindowedControl::setForeColor(uint32_t oleColor)
{
    m_foreColor = oleColor;
    applyColors();
}

void WindowedControl::setBackColor(uint32_t oleColor)
{
    m_backColor = oleColor;
    applyColors();
}

QFont WindowedControl::font() const
{
    return m_widget ? m_widget->font() : QFont();
}

void WindowedControl::setFont(const QFont &font)
{
    if (m_widget)
        m_widget->setFont(font);
}

void WindowedControl::geometryChanged(bool)
{
    if (m_widget)
        m_widget->setGeometry(pixelRect());
}

void WindowedControl::visibilityChanged()
{
    if (m_widget)
        m_widget->setVisible(isVisible());
}

void WindowedControl::enabledChanged()
{
    if (m_widget)
        m_widget->setEnabled(isEnabled());
}

void WindowedControl::applyColors()
{
    if (!m_widget)
        return;
    QPalette pal = m_widget->palette();
    const QColor fore = platform::oleColorToQColor(m_foreColor);
    const QColor back = platform::oleColorToQColor(m_backColor);
    for (auto role : { QPalette::Window, QPalette::Button, QPalette::Base })
        pal.setColor(role, back);
    for (auto role : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text })
        pal.setColor(QPalette::Active, role, fore), pal.setColor(QPalette::Inactive, role, fore);
    m_widget->setPalette(pal);
    m_widget->setAutoFillBackground(true);
}

void WindowedControl::applyDefinition(const ControlDef &def)
{
    Control::applyDefinition(def);
    if (def.foreColor)
        m_foreColor = *def.foreColor;
    if (def.backColor)
        m_backColor = *def.backColor;
    setFont(makeFont(def.font.value_or(form().definition().font)));
    applyColors();
}

void WindowedControl::copyPropertiesTo(Control &target) const
{
    Control::copyPropertiesTo(target);
    auto &t = static_cast<WindowedControl &>(target);
    t.m_foreColor = m_foreColor;
    t.m_backColor = m_backColor;
    t.setFont(font());
    t.applyColors();
}

// ---- CommandButton ----

// A push button that can draw a face picture behind its caption.
class GraphicalButtonWidget : public QPushButton
{
public:
    explicit GraphicalButtonWidget(CommandButton *owner)
        : m_owner(owner)
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!m_owner->m_graphical) {
            QPushButton::paintEvent(event);
            return;
        }
        QPainter p(this);
        const QRect r = rect();
        p.fillRect(r, platform::oleColorToQColor(m_owner->m_backColor));
        if (!m_owner->m_face.isNull()) {
            if (m_owner->m_tiled)
                p.drawTiledPixmap(r, QPixmap::fromImage(m_owner->m_face));
            else
                p.drawImage(r, m_owner->m_face);
        }
        qDrawShadePanel(&p, r, palette(), isDown(), 2);
        QRect textRect = r.adjusted(2, 2, -2, -2);
        if (isDown())
            textRect.translate(1, 1);
        p.setFont(font());
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        if (isEnabled()) {
            p.setPen(platform::oleColorToQColor(m_owner->m_foreColor));
        } else {
            // Disabled, the desktop embosses the caption: a highlight one pixel down and right,
            // the grey text over it. Flat grey alone is hard to read on a light face picture.
            p.setPen(platform::oleColorToQColor(0x80000014u)); // button highlight
            p.drawText(textRect.translated(1, 1), flags, text());
            p.setPen(platform::oleColorToQColor(0x80000011u)); // grey text
        }
        p.drawText(textRect, flags, text());
        if (hasFocus()) {
            QStyleOptionFocusRect opt;
            opt.initFrom(this);
            opt.rect = r.adjusted(4, 4, -4, -4);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
        }
    }

    // On the desktop Return (or the keypad's Enter) presses the focused command button at once,
    // as Space does on its release; Qt's push buttons take Return only inside dialogs. A held key
    // presses once: its auto-repeats are swallowed, as Space's are.
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool enterKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (!enterKey || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            QPushButton::keyPressEvent(event);
            return;
        }
        event->accept();
        if (!event->isAutoRepeat())
            click(); // nothing while disabled
    }

private:
    CommandButton *m_owner; // owns this widget
};

CommandButton::CommandButton(Form &form, Frame *container, const QString &name, int index)
    : WindowedControl(ControlKind::Button, form, container, name, index)
{
    auto *b = new GraphicalButtonWidget(this);
    adoptWidget(b);
    QObject::connect(b, &QPushButton::clicked, b, [this] { raiseEvent(QStringLiteral("Click")); });
}

QPushButton *CommandButton::button() const
{
    return static_cast<QPushButton *>(widget());
}

QString CommandButton::caption() const
{
    return button()->text();
}

void CommandButton::setCaption(const QString &caption)
{
    button()->setText(caption);
}

void CommandButton::setGraphical(bool graphical)
{
    m_graphical = graphical;
    button()->update();
}

void CommandButton::setFacePicture(const QImage &face, bool tiled)
{
    m_face = face;
    m_tiled = tiled;
    button()->update();
}

void CommandButton::click()
{
    button()->click(); // does nothing while disabled, as the mouse would
}

void CommandButton::applyColors()
{
    WindowedControl::applyColors();
    if (widget())
        widget()->setAutoFillBackground(false);
}

void CommandButton::applyDefinition(const ControlDef &def)
{
    WindowedControl::applyDefinition(def);
    button()->setText(def.caption);
    m_graphical = def.graphical;
    m_tiled = def.tilePicture;
    if (!def.picture.isEmpty()) {
        QImageReader reader(def.picture);
        m_face = reader.read();
        if (m_face.isNull())
            qWarning("rt: face picture %s of %s cannot be read: %s", qPrintable(def.picture),
                qPrintable(name()), qPrintable(reader.errorString()));
    }
}

void CommandButton::copyPropertiesTo(Control &target) const
{
    WindowedControl::copyPropertiesTo(target);
    auto &t = static_cast<CommandButton &>(target);
    t.setCaption(caption());
    t.m_graphical = m_graphical;
    t.m_tiled = m_tiled;
    t.m_face = m_face;
}

// ---- TextBox ----

namespace {

// The desktop's multi-line text box: Tab and Shift+Tab move the focus on along the window's tab
// order instead of typing, and Ctrl+Tab types the tab character. Return still starts a new line.
class TextBoxWidget : public QPlainTextEdit
{
public:
    TextBoxWidget() { setTabChangesFocus(true); }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Qt's editors refuse text typed with Ctrl held, the tab included.
        if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier && !isReadOnly()) {
            insertPlainText(QStringLiteral("\t"));
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

} // namespace

TextBox::TextBox(Form &form, Frame *container, const QString &name, int index)
    : WindowedControl(ControlKind::TextBox, form, container, name, index)
{
    auto *e = new TextBoxWidget;
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setFrameShape(QFrame::Box);
    adoptWidget(e);
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] {
        if (m_settingText)
            return;
        // The player typed: read the text back with the line ends the program uses.
        m_text = editor()->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    });
}

QPlainTextEdit *TextBox::editor() const
{
    return static_cast<QPlainTextEdit *>(widget());
}

void TextBox::setText(const QString &text)
{
    m_text = text;
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_settingText = true;
    editor()->setPlainText(shown);
    m_settingText = false;
}

void TextBox::applyColors()
{
    WindowedControl::applyColors();
}

void TextBox::applyDefinition(const ControlDef &def)
{
    WindowedControl::applyDefinition(def);
    setText(def.text);
}

void TextBox::copyPropertiesTo(Control &target) const
{
    WindowedControl::copyPropertiesTo(target);
    static_cast<TextBox &>(target).setText(m_text);
}

// ---- OptionButton ----

namespace {

// The desktop draws the round and square marks of option buttons and check boxes in its own
// window colours, never in the control's back colour: a mark on a black dialog would otherwise
// vanish, and a white one on a white dialog would have no ring. Only the colours handed to the
// style for this painting change, so the control's palette keeps its back and fore colours.
void giveMarkDesktopColours(QPalette &pal)
{
    auto ole = [](uint32_t c) { return platform::oleColorToQColor(c); };
    for (auto group : { QPalette::Active, QPalette::Inactive }) {
        pal.setColor(group, QPalette::Base, ole(0x80000005u)); // window background: the inside
        pal.setColor(group, QPalette::Text, ole(0x80000008u)); // window text: the dot or tick
    }
    pal.setColor(QPalette::Disabled, QPalette::Base, ole(0x8000000Fu)); // button face
    pal.setColor(QPalette::Disabled, QPalette::Text, ole(0x80000011u)); // grey text
    // The ring: the 3-D shades for styles that draw a sunken frame, and a mid grey Window for
    // those that draw it a shade darker than Window (Fusion: the window frame grey, 0x646464).
    pal.setColor(QPalette::Light, ole(0x80000014u));
    pal.setColor(QPalette::Midlight, ole(0x80000016u));
    pal.setColor(QPalette::Dark, ole(0x80000010u));
    pal.setColor(QPalette::Shadow, ole(0x80000015u));
    pal.setColor(QPalette::Mid, ole(0x80000010u));
    pal.setColor(QPalette::Window, QColor(0x8C, 0x8C, 0x8C));
}

// An option button or a check box: the whole rectangle takes the click, not only the mark and
// the caption as Qt's styles would have it, and the mark keeps the desktop's colours. The
// control's own back colour is painted by the widget's background fill before this.
template <class Base, QStyle::ControlElement element> class ChoiceWidget : public Base
{
protected:
    bool hitButton(const QPoint &pos) const override { return this->rect().contains(pos); }
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton opt;
        this->initStyleOption(&opt);
        giveMarkDesktopColours(opt.palette); // the caption keeps WindowText, the fore colour
        p.drawControl(element, opt);
    }
};
} // namespace

OptionButton::OptionButton(Form &form, Frame *container, const QString &name, int index)
    : WindowedControl(ControlKind::Option, form, container, name, index)
{
    // Qt makes the radio buttons of one parent widget exclusive: one group per container.
    auto *r = new ChoiceWidget<QRadioButton, QStyle::CE_RadioButton>;
    adoptWidget(r);
    QObject::connect(r, &QRadioButton::clicked, r, [this](bool checked) {
        if (checked)
            raiseEvent(QStringLiteral("Click"));
    });
}

QRadioButton *OptionButton::radio() const
{
    return static_cast<QRadioButton *>(widget());
}

QString OptionButton::caption() const
{
    return radio()->text();
}

void OptionButton::setCaption(const QString &caption)
{
    radio()->setText(caption);
}

bool OptionButton::value() const
{
    return radio()->isChecked();
}

void OptionButton::setValue(bool chosen)
{
    if (chosen) {
        radio()->setChecked(true);
        return;
    }
    // Clearing the chosen one of an exclusive group needs the exclusivity lifted for a moment.
    radio()->setAutoExclusive(false);
    radio()->setChecked(false);
    radio()->setAutoExclusive(true);
}

void OptionButton::click()
{
    radio()->click();
}

void OptionButton::applyDefinition(const ControlDef &def)
{
    WindowedControl::applyDefinition(def);
    radio()->setText(def.caption);
    if (def.value)
        radio()->setChecked(true);
}

void OptionButton::copyPropertiesTo(Control &target) const
{
    WindowedControl::copyPropertiesTo(target);
    static_cast<OptionButton &>(target).setCaption(caption());
}

// ---- CheckBox ----

CheckBox::CheckBox(Form &form, Frame *container, const QString &name, int index)
    : WindowedControl(ControlKind::CheckBox, form, container, name, index)
{
    auto *c = new ChoiceWidget<QCheckBox, QStyle::CE_CheckBox>;
    adoptWidget(c);
    QObject::connect(c, &QCheckBox::clicked, c, [this] { raiseEvent(QStringLiteral("Click")); });
}

QCheckBox *CheckBox::box() const
{
    return static_cast<QCheckBox *>(widget());
}

QString CheckBox::caption() const
{
    return box()->text();
}

void CheckBox::setCaption(const QString &caption)
{
    box()->setText(caption);
}

int CheckBox::value() const
{
    switch (box()->checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    }
    return 0;
}

void CheckBox::setValue(int value)
{
    if (value < 0 || value > 2)
        throw platform::PlatformError::invalidProcedureCall();
    box()->setTristate(value == 2);
    box()->setCheckState(value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

void CheckBox::click()
{
    box()->setTristate(false);
    box()->click();
}

void CheckBox::applyDefinition(const ControlDef &def)
{
    WindowedControl::applyDefinition(def);
    box()->setText(def.caption);
    setValue(def.value);
}

void CheckBox::copyPropertiesTo(Control &target) const
{
    WindowedControl::copyPropertiesTo(target);
    auto &t = static_cast<CheckBox &>(target);
    t.setCaption(caption());
    t.setValue(value());
}

} // namespace rt
