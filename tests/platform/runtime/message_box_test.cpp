// The message box: wide enough for a window manager to show its whole title, with its text, its
// one OK button and its modality.

#include "platform/runtime/message_box.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/test_seams.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace rt;

namespace {

const QString kWon = QStringLiteral("Вы выиграли битву!");
constexpr int kFrameButtonRoom = 3 * 24; // minimise, maximise and close at their narrowest

// The offscreen platform cannot hand a fixed size on to a window manager and says so each time
// a shown box fixes its size; a desktop platform does. Only that notice is dropped.
class OffscreenSizeHintNotice
{
public:
    OffscreenSizeHintNotice() { s_previous = qInstallMessageHandler(&filter); }
    ~OffscreenSizeHintNotice() { qInstallMessageHandler(s_previous); }

private:
    static void filter(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg
            && message == QLatin1String("This plugin does not support propagateSizeHints()"))
            return;
        s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

class MessageBox : public ::testing::Test
{
protected:
    void SetUp() override { test::resetForTests(); }
    void TearDown() override { test::resetForTests(); }
    OffscreenSizeHintNotice m_notice;
};

class MessageBoxTitles : public MessageBox, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(MessageBoxTitles, TheShownBoxHoldsItsTitleInTheTitleBarFontBesideTheFrameButtons)
{
    const QString title = QString::fromUtf8(GetParam());
    auto box = makeMessageBox(kWon, title, nullptr);
    box->show(); // not exec(): Qt fixes the size on showing
    QCoreApplication::processEvents();
    const int titleText = QFontMetrics(titleBarFont()).horizontalAdvance(title);
    EXPECT_GE(box->width(), titleText + kFrameButtonRoom);
    EXPECT_GE(box->width(), widthForTitle(title));
    EXPECT_GE(box->width(), 200) << "narrower than any desktop message box";
    box->hide();
}

INSTANTIATE_TEST_SUITE_P(
    Titles, MessageBoxTitles, ::testing::Values("Varnok_Trundeck", "A", "Varnok_Trundeck — 3"));

// A title too long for the screen is cut short, as on any window: the box stays on the screen
// and is never narrower than its own contents need.
TEST_F(MessageBox, ATitleLongerThanTheScreenKeepsTheBoxOnTheScreenAndItsContentsWhole)
{
    const QString title = QStringLiteral("Varnok_Trundeck — ").repeated(12);
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    ASSERT_GT(widthForTitle(title), screenWidth);
    auto box = makeMessageBox(kWon, title, nullptr);
    box->show();
    QCoreApplication::processEvents();
    EXPECT_LE(box->width(), screenWidth);
    EXPECT_GE(box->width(), box->minimumSizeHint().width());
    box->hide();
}

TEST_F(MessageBox, TheTitleBarFontIsBoldAndNoSmallerThanTheWindowsText)
{
    const QFont font = titleBarFont();
    EXPECT_TRUE(font.bold());
    EXPECT_GE(font.pointSizeF(), QApplication::font().pointSizeF());
    EXPECT_GT(widthForTitle(QStringLiteral("Varnok_Trundeck")), widthForTitle(QStringLiteral("Varnok")));
}

TEST_F(MessageBox, ALongTextStillWidensTheBoxBeyondTheTitle)
{
    const QString text = QStringLiteral("Битва окончена: все враги колонны уничтожены, танк уцелел");
    auto box = makeMessageBox(text, appTitle(), nullptr);
    box->show();
    QCoreApplication::processEvents();
    EXPECT_GT(box->width(), widthForTitle(appTitle()));
    EXPECT_GE(box->width(), QFontMetrics(box->font()).horizontalAdvance(text));
    box->hide();
}

TEST_F(MessageBox, TheBoxKeepsTextTitleOneOkButtonAndModality)
{
    auto box = makeMessageBox(kWon, QStringLiteral("Varnok_Trundeck"), nullptr);
    EXPECT_EQ(box->text(), kWon);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Varnok_Trundeck"));
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    ASSERT_EQ(box->buttons().size(), 1);
    QAbstractButton *ok = box->buttons().front();
    EXPECT_EQ(box->standardButton(ok), QMessageBox::Ok);
    EXPECT_EQ(box->escapeButton(), ok);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
}

// The real box, without an answerer: shown modal at the title's width, closed by Return.
TEST_F(MessageBox, MsgBoxShowsTheBuiltBoxModalAndReturnsOkOnReturn)
{
    test::setTestMode(false);
    QString title;
    QString text;
    int width = 0;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        width = box->width();
        modal = box->isModal();
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(MsgBox(kWon), vbOK);
    EXPECT_EQ(title, QStringLiteral("Varnok_Trundeck"));
    EXPECT_EQ(text, kWon);
    EXPECT_TRUE(modal);
    EXPECT_GE(width, widthForTitle(title));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
