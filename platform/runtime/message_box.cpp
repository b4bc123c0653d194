#include "platform/runtime/message_box.h"

#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_internal.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>

namespace rt {

namespace {

constexpr qreal kMinTitlePointSize = 11; // common window-manager title fonts are 10-11 pt bold
constexpr int kFrameIconWidth = 24; // the window's icon at the left of the title
constexpr int kFrameButtonWidth = 28; // minimise, maximise and close, with their gaps
constexpr int kFrameButtons = 3;
constexpr int kTitlePadding = 16; // both ends of the title bar
constexpr int kMinBoxWidth = 200;
constexpr int kMaxBoxWidth = 1000; // Qt's own bound for a message box on a large screen

// The widest a title may make a box: half the screen, so that Qt's message box, which never
// grows wider than its screen allows, does not squeeze its contents below their minimum.
int widestForTitle(const QWidget *parent)
{
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return kMaxBoxWidth;
    return std::max(kMinBoxWidth, std::min(screen->availableGeometry().width() / 2, kMaxBoxWidth));
}

} // namespace

QFont titleBarFont()
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pointSizeF() > 0 && font.pointSizeF() < kMinTitlePointSize)
        font.setPointSizeF(kMinTitlePointSize);
    return font;
}

int widthForTitle(const QString &title)
{
    const int text = QFontMetrics(titleBarFont()).horizontalAdvance(title);
    const int frame = kFrameIconWidth + kFrameButtons * kFrameButtonWidth + kTitlePadding;
    return std::max(text + frame, kMinBoxWidth);
}

std::unique_ptr<QMessageBox> makeMessageBox(const QString &text, const QString &title, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box->setWindowModality(Qt::ApplicationModal);
    box->setEscapeButton(QMessageBox::Ok);
    // QMessageBox fixes its size from its layout's minimum width whenever it is shown; a
    // zero-high strut across the first row (the text's) raises that minimum to the title's width.
    const int width = std::min(widthForTitle(title), widestForTitle(parent));
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        const QMargins margins = grid->contentsMargins();
        grid->addItem(new QSpacerItem(width - margins.left() - margins.right(), 0, QSizePolicy::Minimum,
                          QSizePolicy::Minimum),
            0, 0, 1, grid->columnCount());
    } else {
        box->setMinimumWidth(width);
    }
    return box;
}

int MsgBox(const QString &text)
{
    auto &s = detail::state();
    if (s.ending)
        throw WaitCancelled(WaitCancelled::Reason::ProgramEnd);
    if (s.msgBoxAnswerer)
        return s.msgBoxAnswerer(text, s.appTitle);
    if (s.testMode)
        qFatal("rt: MsgBox(\"%s\") in test mode without an answerer", qPrintable(text));
    std::unique_ptr<QMessageBox> box = makeMessageBox(text, s.appTitle, QApplication::activeWindow());
    const QPointer<QMessageBox> alive = box.get();
    s.openBox = box.get();
    box->exec();
    s.openBox = nullptr;
    if (!alive)
        box.release(); // its parent window was deleted meanwhile, and the box with it
    if (s.ending)
        throw WaitCancelled(WaitCancelled::Reason::ProgramEnd);
    return vbOK;
}

} // namespace rt
