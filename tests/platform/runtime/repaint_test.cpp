// Repainting of windowless controls: a property change marks the control, the changes of a
// handler are painted together when events are next pumped, and a wait shows them on the window
// before it blocks. The window's pixels are read from what was painted into its backing store
// (QScreen::grabWindow); QWidget::grab() would paint the widget afresh and show any state.

#include "platform/runtime/control.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/test_seams.h"
#include "platform/runtime/windowless_controls.h"
#include "tests/platform/runtime/support/runtime_test_support.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace rt;

namespace {

// Front-most first: Cover hides Back until Back is brought to the front.
const char *kBoard = R"(form Board
  client = 140, 40
  scalemode = pixels
  backcolor = &H00FFFFFF&
control label Status
  place = 10, 10
  size = 30, 20
  backcolor = &H00FFFFFF&
control image Card
  place = 50, 10
  size = 20, 20
control label Cover
  place = 80, 10
  size = 20, 20
  backcolor = &H00FFFFFF&
control shape Back
  place = 80, 10
  size = 20, 20
  bordercolor = &H000000FF&
  borderwidth = 10
control shape Mark
  place = 110, 10
  size = 20, 20
  bordercolor = &H000000FF&
  borderwidth = 10
)";

// Counts the paint events of one widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class Repaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::resetForTests();
        board = testsupport::formFromText(QString::fromUtf8(kBoard));
        // Painted once, so that what follows is a change of a board already shown.
        testsupport::showPainted(*board);
        board->clientWidget()->installEventFilter(&counter);
    }
    void TearDown() override
    {
        board.reset();
        test::resetForTests();
    }

    // The colour painted at a point of the client area, as the window shows it now.
    QColor shown(QPoint point) const { return testsupport::shownClientArea(*board).pixelColor(point); }

    std::unique_ptr<Form> board;
    PaintCounter counter;
};

struct Change
{
    const char *what; // the case's name
    std::function<void(Form &)> make;
    QPoint where; // client pixels
    QColor before;
    QColor after;
};

QImage greenCard()
{
    QImage card(20, 20, QImage::Format_RGB32);
    card.fill(Qt::green);
    return card;
}

class RepaintBeforeWait : public Repaint, public ::testing::WithParamInterface<Change>
{
};

TEST_P(RepaintBeforeWait, AWaitShowsTheChangeBeforeItsFirstBlock)
{
    const Change &change = GetParam();
    ASSERT_EQ(shown(change.where), change.before);
    QColor atFirstBlock;
    int blocks = 0;
    test::setInputScript([&] {
        if (blocks++ == 0)
            atFirstBlock = shown(change.where);
        return true;
    });
    dispatch(
        [&] {
            change.make(*board);
            waitWhile(*board, [] { return false; });
        },
        QStringLiteral("change and wait"));
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(atFirstBlock, change.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepaintBeforeWait,
    ::testing::Values(
        Change { "LabelColour", [](Form &f) { f.label(QStringLiteral("Status")).setBackColor(0x000000FF); },
            QPoint(12, 12), Qt::white, Qt::red },
        Change { "Picture", [](Form &f) { f.image(QStringLiteral("Card")).setPicture(greenCard()); },
            QPoint(60, 20), Qt::white, Qt::green },
        Change { "Hidden", [](Form &f) { f.control(QStringLiteral("Mark")).setVisible(false); },
            QPoint(120, 20), Qt::red, Qt::white },
        Change { "BroughtToTheFront", [](Form &f) { f.control(QStringLiteral("Back")).zOrder(0); },
            QPoint(90, 20), Qt::white, Qt::red }),
    [](const ::testing::TestParamInfo<Change> &info) { return std::string(info.param.what); });

TEST_F(Repaint, ThePropertyChangesOfAHandlerArePaintedTogetherWhenEventsArePumped)
{
    Label &status = board->label(QStringLiteral("Status"));
    dispatch(
        [&] {
            status.setBackColor(0x000000FF);
            status.setCaption(QStringLiteral("12"));
            board->image(QStringLiteral("Card")).setPicture(greenCard());
            board->control(QStringLiteral("Back")).zOrder(0);
            EXPECT_EQ(counter.paints, 0);
        },
        QStringLiteral("changes"));
    EXPECT_EQ(shown(QPoint(38, 28)), Qt::white); // not painted yet
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(shown(QPoint(38, 28)), Qt::red);
    EXPECT_EQ(shown(QPoint(60, 20)), Qt::green);
    EXPECT_EQ(shown(QPoint(90, 20)), Qt::red);
}

} // namespace
