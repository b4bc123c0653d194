#pragma once

// Helpers for tests that drive forms of the runtime: simulated mouse clicks through the real
// mouse path, and forms made from definition text. Linked only into tests (runtime_test_support).

#include "platform/runtime/form.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <memory>

namespace rt::testsupport {

// Where a control's centre lies in the widget that receives its mouse: the form's client area
// or the frame holding a windowless control, or the control's own widget for windowed ones.
struct MouseTarget
{
    QWidget *widget = nullptr;
    QPoint point;
};
MouseTarget mouseTargetOf(const Control &control);

// Clicks the control at its centre with QTest::mouseClick on the widget that really gets the
// mouse, so hit testing, stacking and capture take part. For a menu item this triggers its action.
// Returns false when there is no widget to click (form not loaded).
bool mouseClick(Control &control, Qt::MouseButton button = Qt::LeftButton);
// The same at a point of the form's client area (pixels).
bool mouseClickAt(Form &form, const QPoint &clientPoint, Qt::MouseButton button = Qt::LeftButton);

// A form from definition text; the test fails (ADD_FAILURE) and a minimal form is returned when
// the text does not parse.
std::unique_ptr<Form> formFromText(const QString &text);

// Shows the form and pumps until its window is mapped and has been painted.
void showPainted(Form &form);
// The form's client area as its window shows it now: what was painted into the window's backing
// store (QWidget::grab() would paint the widget afresh, whatever was shown). Null when not shown.
QImage shownClientArea(const Form &form);

} // namespace rt::testsupport
