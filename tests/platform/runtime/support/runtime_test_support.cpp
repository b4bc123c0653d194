/*
 * Test helpers that send simulated clicks to the widget Qt would really deliver mouse input to,
 * build forms from definition text, show them, and capture what was painted. Clicks go through
 * mouseTargetOf, which picks the receiving widget and the control's centre in that widget's
 * coordinates. To capture the painted client area, first call showPainted, so the window is mapped
 * and painted before shownClientArea grabs it.
 */
#include "tests/platform/runtime/support/runtime_test_support.h"

#include "platform/runtime/frame.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowless_control.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace rt::testsupport {

// A windowless control has no widget of its own, so its host widget gets the click at the centre
// of the control's pixel rectangle. A null widget means neither the control nor its host has a
// widget.
MouseTarget mouseTargetOf(const Control &control)
{
    if (control.isWindowless()) {
        const auto &wl = static_cast<const WindowlessControl &>(control);
        return { wl.hostWidget(), wl.pixelRect().center() };
    }
    if (QWidget *w = control.widget())
        return { w, w->rect().center() };
    return {};
}

bool mouseClick(Control &control, Qt::MouseButton button)
{
    // Menu items are not clicked through a widget: their action is triggered directly. The click
    // fails only when the item has no action.
    if (auto *menu = dynamic_cast<MenuItem *>(&control)) {
        if (!menu->action())
            return false;
        menu->action()->trigger();
        return true;
    }
    const MouseTarget target = mouseTargetOf(control);
    if (!target.widget)
        return false;
    QTest::mouseClick(target.widget, button, Qt::NoModifier, target.point);
    return true;
}

bool mouseClickAt(Form &form, const QPoint &clientPoint, Qt::MouseButton button)
{
    QWidget *w = form.clientWidget();
    if (!w)
        return false;
    // The deepest widget under the point gets the click, as on screen.
    QWidget *child = w->childAt(clientPoint);
    // mapFrom turns the client-area point into the child's own coordinates, so the click lands on
    // the same screen spot.
    if (child)
        QTest::mouseClick(child, button, Qt::NoModifier, child->mapFrom(w, clientPoint));
    else
        QTest::mouseClick(w, button, Qt::NoModifier, clientPoint);
    return true;
}

std::unique_ptr<Form> formFromText(const QString &text)
{
    DefinitionError error;
    auto def = parseWindowDefinition(text, QStringLiteral("test"), &error);
    // The failure is recorded, and a minimal one-line form takes the place of the broken
    // definition so the caller still gets a Form to work with.
    if (!def) {
        ADD_FAILURE() << "definition does not parse: " << error.toString().toStdString();
        def = parseWindowDefinition(QStringLiteral("form Broken\nclient = 10, 10\n"));
    }
    return std::make_unique<Form>(std::move(*def));
}

void showPainted(Form &form)
{
    form.show();
    // Pumps at most ten passes while the window is not mapped, so a window that never maps cannot
    // hang the test. The final pass delivers the paint events queued once mapping finished.
    for (int pass = 0; pass < 10 && !form.window()->testAttribute(Qt::WA_Mapped); ++pass)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QImage shownClientArea(const Form &form)
{
    QWidget *window = form.window();
    QWidget *client = form.clientWidget();
    if (!window || !client || !form.isShown())
        return {};
    // Grabs the window's on-screen pixels, then crops to the client widget's rectangle at its
    // offset inside the window.
    const QImage pixels = window->screen()->grabWindow(window->winId()).toImage();
    return pixels.copy(QRect(client->mapTo(window, QPoint(0, 0)), client->size()));
}

} // namespace rt::testsupport
