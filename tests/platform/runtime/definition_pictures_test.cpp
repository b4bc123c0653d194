// The pictures a window definition gives its image controls: sized at load, shown and read as
// they are, and a picture that cannot be read reported once with its path and control.

#include "platform/runtime/form.h"
#include "platform/runtime/frame.h"
#include "platform/runtime/test_seams.h"
#include "platform/runtime/windowless_controls.h"
#include "tests/platform/runtime/support/runtime_test_support.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

using namespace rt;

namespace {

const QString kCard = QStringLiteral(":/runtime_tests/card_7x5.png"); // 7 x 5, green

// Collects the warnings logged while it lives.
class Warnings
{
public:
    Warnings() { s_previous = qInstallMessageHandler(&collect); }
    ~Warnings()
    {
        qInstallMessageHandler(s_previous);
        s_logged.clear();
    }
    QStringList taken() { return std::exchange(s_logged, {}); }

private:
    static void collect(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            s_logged << message;
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_logged;
};

// A card on the form and another in a frame that starts hidden.
std::unique_ptr<Form> boardWith(const QString &picture)
{
    return testsupport::formFromText(QStringLiteral(R"(form Board
  client = 60, 40
  scalemode = pixels
  backcolor = &H00FFFFFF&
control image Card
  place = 10, 10
  size = 20, 20
  picture = %1
control frame Help
  place = 30, 0
  size = 30, 40
  visible = false
control image Legend
  container = Help
  place = 0, 0
  size = 20, 20
  picture = %1
)")
                                         .arg(picture));
}

class DefinitionPictures : public ::testing::Test
{
protected:
    void SetUp() override { test::resetForTests(); }
    void TearDown() override { test::resetForTests(); }
};

TEST_F(DefinitionPictures, SizeTheControlAtLoadAndShowAndReadTheDecodedPicture)
{
    const QImage card = QImageReader(kCard).read();
    ASSERT_EQ(card.size(), QSize(7, 5));
    Warnings warnings;
    auto board = boardWith(kCard);
    board->load();
    ImageBox &shown = board->image(QStringLiteral("Card"));
    ImageBox &hidden = board->image(QStringLiteral("Legend"));
    EXPECT_EQ(shown.pixelRect(), QRect(10, 10, 7, 5));
    EXPECT_EQ(hidden.pixelRect(), QRect(0, 0, 7, 5));

    testsupport::showPainted(*board);
    const QImage pixels = testsupport::shownClientArea(*board);
    EXPECT_EQ(pixels.pixelColor(16, 14), QColor(Qt::green));
    EXPECT_EQ(pixels.pixelColor(17, 14), QColor(Qt::white)); // right of the card

    // Read before it was ever painted, the hidden one gives the same picture.
    EXPECT_EQ(hidden.image(), card);
    EXPECT_EQ(hidden.picture().value<QImage>(), card);
    EXPECT_EQ(shown.picture().value<QImage>(), card);
    EXPECT_TRUE(warnings.taken().isEmpty());
}

TEST_F(DefinitionPictures, ARunTimeMemberOfAnArrayGetsItsTemplatesPicture)
{
    auto board = testsupport::formFromText(QStringLiteral(R"(form Board
  client = 60, 40
  scalemode = pixels
control image Die(1)
  place = 0, 0
  size = 20, 20
  picture = %1
)")
                                               .arg(kCard));
    auto &member = static_cast<ImageBox &>(board->loadMember(QStringLiteral("Die"), 2));
    EXPECT_EQ(member.pixelRect().size(), QSize(7, 5));
    EXPECT_EQ(member.image(), QImageReader(kCard).read());
}

struct BadPicture
{
    const char *what; // the case's name
    const char *path;
    bool reportedAtLoad; // otherwise when it is first needed
    QSize size; // of the control after load
};

class BadDefinitionPictures : public DefinitionPictures, public ::testing::WithParamInterface<BadPicture>
{
};

TEST_P(BadDefinitionPictures, AreReportedOnceWithThePathAndTheControlAndShowNothing)
{
    const BadPicture &c = GetParam();
    const QString path = QString::fromUtf8(c.path);
    Warnings warnings;
    auto board = boardWith(path);
    board->load();
    ImageBox &card = board->image(QStringLiteral("Card"));
    EXPECT_EQ(card.pixelRect().size(), c.size);
    const QString prefix = QStringLiteral("rt: picture %1 of %2 cannot be read: ").arg(path);
    const QStringList atLoad = warnings.taken();
    if (c.reportedAtLoad) {
        ASSERT_EQ(atLoad.size(), 2) << atLoad.join(u'\n').toStdString();
        EXPECT_TRUE(atLoad[0].startsWith(prefix.arg(QStringLiteral("Card")))) << atLoad[0].toStdString();
        EXPECT_TRUE(atLoad[1].startsWith(prefix.arg(QStringLiteral("Legend")))) << atLoad[1].toStdString();
    } else {
        EXPECT_TRUE(atLoad.isEmpty()) << atLoad.join(u'\n').toStdString();
    }

    EXPECT_FALSE(card.picture().isValid());
    EXPECT_TRUE(card.image().isNull());
    const QStringList atRead = warnings.taken();
    if (c.reportedAtLoad) {
        EXPECT_TRUE(atRead.isEmpty()) << atRead.join(u'\n').toStdString();
    } else {
        ASSERT_EQ(atRead.size(), 1) << atRead.join(u'\n').toStdString();
        EXPECT_TRUE(atRead[0].startsWith(prefix.arg(QStringLiteral("Card")))) << atRead[0].toStdString();
    }
    // Asked again, nothing more is reported.
    EXPECT_FALSE(card.picture().isValid());
    EXPECT_TRUE(warnings.taken().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadDefinitionPictures,
    ::testing::Values(BadPicture { "MissingResource", ":/runtime_tests/missing.png", true, QSize(20, 20) },
        BadPicture { "MissingFile", "/nonexistent/card.png", true, QSize(20, 20) },
        BadPicture { "ResourceNotAPicture", ":/runtime_tests/not_a_picture.png", true, QSize(20, 20) },
        // The header holds the size; the picture data it lacks shows only when decoded.
        BadPicture { "ResourceCutShort", ":/runtime_tests/cut_7x5.gif", false, QSize(7, 5) }),
    [](const ::testing::TestParamInfo<BadPicture> &info) { return std::string(info.param.what); });

} // namespace
