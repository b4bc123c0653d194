#pragma once

#include "platform/runtime/control.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>

class QPushButton;
class QPlainTextEdit;
class QRadioButton;
class QCheckBox;

namespace rt {

// Base of the controls that are child widgets of their container: they lie above every
// windowless control of the same container. The widget is owned by the control.
class WindowedControl : public Control
{
public:
    ~WindowedControl() override;
    bool isWindowless() const final { return false; }
    QWidget *widget() const override { return m_widget.data(); }

    uint32_t foreColor() const { return m_foreColor; }
    void setForeColor(uint32_t oleColor);
    uint32_t backColor() const { return m_backColor; }
    void setBackColor(uint32_t oleColor);
    QFont font() const;
    void setFont(const QFont &font);

protected:
    WindowedControl(ControlKind kind, Form &form, Frame *container, const QString &name, int index);
    // Takes ownership of the widget and parents it to the container's widget.
    void adoptWidget(QWidget *widget);
    void geometryChanged(bool sizeChanged) override;
    void visibilityChanged() override;
    void enabledChanged() override;
    void applyDefinition(const ControlDef &def) override;
    void copyPropertiesTo(Control &target) const override;
    virtual void applyColors();

    uint32_t m_foreColor = 0x80000012u; // button text
    uint32_t m_backColor = 0x8000000Fu; // button face

private:
    QPointer<QWidget> m_widget; // owned; a frame's widget may delete it first with its children
};

// A push button; "graphical" buttons draw their face picture (stretched or tiled) on the back
// colour behind the caption. Raises Click: on a mouse click, and when it has the focus, on Space
// and on Return or the keypad's Enter.
class CommandButton : public WindowedControl
{
public:
    CommandButton(Form &form, Frame *container, const QString &name, int index);
    QString caption() const;
    void setCaption(const QString &caption);
    bool isGraphical() const { return m_graphical; }
    void setGraphical(bool graphical);
    const QImage &facePicture() const { return m_face; }
    void setFacePicture(const QImage &face, bool tiled = false);
    bool isFaceTiled() const { return m_tiled; }
    QPushButton *button() const;
    void click() override;

protected:
    void applyDefinition(const ControlDef &def) override;
    void copyPropertiesTo(Control &target) const override;
    void applyColors() override;

private:
    friend class GraphicalButtonWidget;
    bool m_graphical = false;
    bool m_tiled = false;
    QImage m_face;
};

// A multi-line, editable text box without scroll bars. Text keeps the CR LF line ends it was
// given; an edit by the player is read back with CR LF. Tab and Shift+Tab move the focus on,
// Ctrl+Tab types a tab, Return a new line.
class TextBox : public WindowedControl
{
public:
    TextBox(Form &form, Frame *container, const QString &name, int index);
    QString text() const { return m_text; }
    void setText(const QString &text);
    QPlainTextEdit *editor() const;

protected:
    void applyDefinition(const ControlDef &def) override;
    void copyPropertiesTo(Control &target) const override;
    void applyColors() override;

private:
    QString m_text;
    bool m_settingText = false;
};

// An option button; the option buttons of one container form one group with exactly one chosen.
// Raises Click when the player (or click()) chooses it. The back and fore colours paint the
// control and its caption; the round mark keeps the desktop's window colours whatever they are,
// so it stays readable on any back colour.
class OptionButton : public WindowedControl
{
public:
    OptionButton(Form &form, Frame *container, const QString &name, int index);
    QString caption() const;
    void setCaption(const QString &caption);
    bool value() const;
    // True chooses this one and clears the others of its container; false only clears it.
    void setValue(bool chosen);
    void click() override;

protected:
    void applyDefinition(const ControlDef &def) override;
    void copyPropertiesTo(Control &target) const override;

private:
    QRadioButton *radio() const;
};

// A check box with Value 0 (clear), 1 (checked) or 2 (greyed). Raises Click when the player
// (or click()) toggles it. Its square mark, like the option button's, keeps the desktop's window
// colours whatever the back colour.
class CheckBox : public WindowedControl
{
public:
    CheckBox(Form &form, Frame *container, const QString &name, int index);
    QString caption() const;
    void setCaption(const QString &caption);
    int value() const;
    // 0, 1 or 2; other values raise invalidProcedureCall().
    void setValue(int value);
    void click() override;

protected:
    void applyDefinition(const ControlDef &def) override;
    void copyPropertiesTo(Control &target) const override;

private:
    QCheckBox *box() const;
};

} // namespace rt
