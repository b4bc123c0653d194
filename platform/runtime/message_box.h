#pragma once

#include <QFont>
#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

// The box rt::MsgBox shows (declared in runtime.h), built apart so that its size can be checked
// without a modal loop.

namespace rt {

// The font a window manager is taken to draw title bars in. No program can ask a window manager
// for its font; they draw titles bold and a little larger than the text of the windows.
QFont titleBarFont();

// The width a top-level window needs for a window manager to show `title` whole: the title in
// titleBarFont() plus room for the frame's icon and its three buttons, and never less than a
// message box of the desktop.
int widthForTitle(const QString &title);

// The message box, not shown: application modal, the title, the text, one OK button (taken by
// Return and by Escape), and at least widthForTitle(title) wide once shown, up to half the
// screen (a longer title is cut short, as on any window). Qt sizes its message boxes by their
// text alone, so that the window manager cut the title short ("Varn… eck").
// The caller owns it; a parent that is deleted first deletes it too.
std::unique_ptr<QMessageBox> makeMessageBox(const QString &text, const QString &title, QWidget *parent);

} // namespace rt
