/*
 * Tests the text format for window definitions. A full sample is read into form properties, menus
 * and controls in file order; quoting and escapes are checked; and file loading is checked, where
 * anything but UTF-8 is rejected. Also checked are word splitting, indices and how bag values are
 * typed. A table of malformed inputs checks each reported error for its line number and a part of
 * its message. parseWindowDefinition takes text, loadWindowDefinition takes a file path, and both
 * report failures through a DefinitionError that holds the line, the message and a file-prefixed
 * toString.
 */
#include "platform/runtime/window_definition.h"

#include <QFile>
#include <QTemporaryDir>
#include <cctype>
#include <gtest/gtest.h>

using namespace rt;

namespace {

// Exercises a comment line, quoted and unquoted captions, hex colours including system colours
// with the high bit set, indexed menus and controls, a container, and a property bag with
// mixed-case keys and typed values.
const char *kGood = R"(# The dialog of a test.
form FRM_Test
  caption = "Новая игра"
  client = 8160, 5955
  scalemode = twips
  backcolor = &H00000000&
  font = "MS Sans Serif", 8.25

menu new_game(0)
  caption = Новая игра
menu help(4)
  caption = "Помощь"
  enabled = false

control frame Frame3
  place = 4560, 3900
  size = 2115, 1095
  borderstyle = none
  backcolor = &H80000007&
control option Option2(0)
  container = Frame3
  place = 0, 0
  size = 2775, 555
  caption = "Пушка"
  value = true
control option Option2(1)
  container = Frame3
  place = 0, -60
  size = 2775, 555
  caption = "Корвет"
control label LB_Enemy_D(5)
  place = 392, 264
  size = 29, 25
  backstyle = transparent
  alignment = center
  forecolor = &H80000008&
  font = "Times New Roman", 15.75, bold, charset 204
control button Command1
  place = 2760, 5100
  size = 2880, 525
  style = graphical
  picturemode = tile
  tabindex = 0
control timer Timer1
  interval = 1000
  enabled = false
control user iExpl
  class = Varnok_Trundeck.AlphaImage
  place = 365, 15
  visible = false
  bag._ExtentX = 1984
  bag._extenty = 1984
  bag.MaskColor = 0
  bag.opacity = 0.5
  bag.name = "взрыв"
  bag.picture = picture(:/forms/explosion.gif)
)";

TEST(WindowDefinition, ParsesFormMenusAndEveryControlInFileOrder)
{
    DefinitionError error;
    const auto def = parseWindowDefinition(QString::fromUtf8(kGood), QStringLiteral("good"), &error);
    // Stops the test on a parse failure, printing the reported error.
    ASSERT_TRUE(def) << error.toString().toStdString();
    EXPECT_EQ(def->name, QStringLiteral("FRM_Test"));
    EXPECT_EQ(def->caption, QStringLiteral("Новая игра"));
    EXPECT_EQ(def->clientWidth, 8160);
    EXPECT_EQ(def->clientHeight, 5955);
    EXPECT_EQ(def->scaleMode, ScaleMode::Twips);
    EXPECT_EQ(def->backColor.value(), 0u);
    EXPECT_EQ(def->font.pointSize, 8.25);

    // Menus form their own list, each with its own index, and are not counted among the controls.
    ASSERT_EQ(def->menu.size(), 2u);
    EXPECT_EQ(def->menu[0].name, QStringLiteral("new_game"));
    EXPECT_EQ(def->menu[0].caption, QStringLiteral("Новая игра"));
    EXPECT_EQ(def->menu[1].index, 4);
    EXPECT_FALSE(def->menu[1].enabled);

    // Seven controls in file order: frame, two options, label, button, timer and user control.
    ASSERT_EQ(def->controls.size(), 7u);
    const ControlDef &frame = def->controls[0];
    EXPECT_EQ(frame.kind, ControlKind::Frame);
    EXPECT_FALSE(frame.border);
    // A system colour is kept as its raw value, 0x80000007, not resolved to a colour.
    EXPECT_EQ(frame.backColor.value(), 0x80000007u);

    const ControlDef &opt1 = def->controls[2];
    EXPECT_EQ(opt1.name, QStringLiteral("Option2"));
    EXPECT_EQ(opt1.index, 1);
    EXPECT_EQ(opt1.containerName, QStringLiteral("Frame3"));
    // Negative positions are allowed.
    EXPECT_EQ(opt1.top, -60);
    // value = true becomes 1, and an option without a value line gets 0.
    EXPECT_EQ(def->controls[1].value, 1);
    EXPECT_EQ(opt1.value, 0);

    const ControlDef &label = def->controls[3];
    EXPECT_EQ(label.index, 5);
    // opaque is optional and is set here: a transparent backstyle makes it false.
    EXPECT_FALSE(label.opaque.value());
    EXPECT_EQ(label.alignment, Alignment::Center);
    ASSERT_TRUE(label.font);
    EXPECT_EQ(label.font->face, QStringLiteral("Times New Roman"));
    EXPECT_DOUBLE_EQ(label.font->pointSize, 15.75);
    EXPECT_TRUE(label.font->bold);

    EXPECT_TRUE(def->controls[4].graphical);
    EXPECT_TRUE(def->controls[4].tilePicture);
    EXPECT_EQ(def->controls[5].interval, 1000);
    EXPECT_FALSE(def->controls[5].enabled);

    const ControlDef &user = def->controls[6];
    EXPECT_EQ(user.className, QStringLiteral("Varnok_Trundeck.AlphaImage"));
    EXPECT_FALSE(user.visible);
    // The user control gives a place but no size, so hasSize stays false.
    EXPECT_FALSE(user.hasSize);
    // Bag keys are looked up case-insensitively. MaskColor = 0 becomes an Integer, 0.5 a Float,
    // quoted text a string, and picture(...) a Picture that keeps its path as text.
    EXPECT_EQ(user.bag.size(), 6);
    EXPECT_EQ(user.bag.find(QStringLiteral("_extentx"))->integer, 1984);
    EXPECT_EQ(user.bag.find(QStringLiteral("maskcolor"))->kind, BagValue::Kind::Integer);
    EXPECT_EQ(user.bag.find(QStringLiteral("Opacity"))->kind, BagValue::Kind::Float);
    EXPECT_EQ(user.bag.find(QStringLiteral("NAME"))->text, QStringLiteral("взрыв"));
    const BagValue *pic = user.bag.find(QStringLiteral("Picture"));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->kind, BagValue::Kind::Picture);
    EXPECT_EQ(pic->text, QStringLiteral(":/forms/explosion.gif"));
}

TEST(WindowDefinition, QuotedTextKeepsBlanksAndEscapes)
{
    const auto def = parseWindowDefinition(
        QStringLiteral("form F\nclient = 1, 1\ncaption = \"  a \\\"b\\\" \\\\ c\\n\"\n"));
    ASSERT_TRUE(def);
    EXPECT_EQ(def->caption, QStringLiteral("  a \"b\" \\ c\n"));
}

TEST(WindowDefinition, LoadsFromAFileAsUtf8AndRejectsOtherBytes)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.def"));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(kGood));
    f.close();
    // The same text that parses from memory also loads from a UTF-8 file.
    EXPECT_TRUE(loadWindowDefinition(good));

    const QString bad = dir.filePath(QStringLiteral("bad.def"));
    QFile b(bad);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("form F\nclient = 1, 1\ncaption = \xcd\xee\xe2\xe0\xff\n"); // code page 1251
    b.close();
    DefinitionError error;
    // Bytes that are not valid UTF-8 fail the load with a message naming UTF-8.
    EXPECT_FALSE(loadWindowDefinition(bad, &error));
    EXPECT_TRUE(error.message.contains(QStringLiteral("UTF-8")));

    EXPECT_FALSE(loadWindowDefinition(dir.filePath(QStringLiteral("missing.def")), &error));
    EXPECT_EQ(error.line, 0);
}

TEST(WindowDefinition, SplitsWordsAtAsciiBlanksAndReadsIndicesAndBagValues)
{
    // Tab, vertical tab and form feed all separate words. The index "( -0 )" with blanks reads as
    // 0. The PICTURE keyword is matched whatever its case, with blanks inside the parentheses. +12
    // and -0 are Integers, 1e3 is a Float, and an unclosed "picture(" stays a plain string.
    const auto def = parseWindowDefinition(QStringLiteral("form\tF\nclient = 1, 1\n"
                                                          "menu m( -0 )\n"
                                                          "control\vlabel\f L(0)\n"
                                                          "control user U\n"
                                                          " class = C\n"
                                                          " bag.a = PICTURE( \":/x.gif\" )\n"
                                                          " bag.b = +12\n"
                                                          " bag.c = -0\n"
                                                          " bag.d = 1e3\n"
                                                          " bag.e = picture(\n"));
    ASSERT_TRUE(def);
    EXPECT_EQ(def->name, QStringLiteral("F"));
    ASSERT_EQ(def->menu.size(), 1u);
    EXPECT_EQ(def->menu[0].name, QStringLiteral("m"));
    EXPECT_EQ(def->menu[0].index, 0);
    ASSERT_EQ(def->controls.size(), 2u);
    EXPECT_EQ(def->controls[0].kind, ControlKind::Label);
    EXPECT_EQ(def->controls[0].name, QStringLiteral("L"));
    EXPECT_EQ(def->controls[0].index, 0);
    const PropertyBag &bag = def->controls[1].bag;
    EXPECT_EQ(bag.find(QStringLiteral("a"))->kind, BagValue::Kind::Picture);
    EXPECT_EQ(bag.find(QStringLiteral("a"))->text, QStringLiteral(":/x.gif"));
    EXPECT_EQ(bag.find(QStringLiteral("b"))->kind, BagValue::Kind::Integer);
    EXPECT_EQ(bag.find(QStringLiteral("b"))->integer, 12);
    EXPECT_EQ(bag.find(QStringLiteral("c"))->kind, BagValue::Kind::Integer);
    EXPECT_EQ(bag.find(QStringLiteral("d"))->kind, BagValue::Kind::Float);
    EXPECT_EQ(bag.find(QStringLiteral("e"))->kind, BagValue::Kind::String); // no closing parenthesis
    EXPECT_EQ(bag.find(QStringLiteral("e"))->text, QStringLiteral("picture("));
}

// One malformed input, the line where its first error should be reported (0 when not tied to a
// line), and a part of the expected message.
struct BadCase
{
    const char *what;
    const char *text;
    int line;
    const char *message; // a part of the message
};

// Short names in test listings instead of a byte dump.
void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << c.what;
}

class WindowDefinitionError : public ::testing::TestWithParam<BadCase>
{
};

// Each case must fail to parse and report the expected line and message part, and toString must
// prefix the file name and that line.
TEST_P(WindowDefinitionError, ReportsTheLineOfTheFirstError)
{
    const BadCase c = GetParam();
    DefinitionError error;
    EXPECT_FALSE(parseWindowDefinition(QString::fromUtf8(c.text), QStringLiteral("t"), &error));
    EXPECT_EQ(error.line, c.line) << error.message.toStdString();
    EXPECT_TRUE(error.message.contains(QString::fromUtf8(c.message))) << error.message.toStdString();
    EXPECT_TRUE(error.toString(QStringLiteral("x.def")).startsWith(QStringLiteral("x.def:%1:").arg(c.line))
        || c.line == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowDefinitionError,
    ::testing::Values(BadCase { "no form", "# nothing\n", 0, "no form" },
        BadCase { "form not first", "control label L\nform F\n", 1, "must come first" },
        BadCase { "property outside", "caption = x\n", 1, "outside a section" },
        BadCase { "no client", "form F\ncaption = x\n", 1, "client size" },
        BadCase { "unknown kind", "form F\nclient = 1,1\ncontrol gadget G\n", 3, "unknown control kind" },
        BadCase { "unknown key", "form F\nclient = 1,1\ncontrol label L\n  colour = 1\n", 4,
            "unknown control key" },
        BadCase { "duplicate key", "form F\nclient = 1,1\ncontrol label L\n caption = a\n Caption = b\n", 5,
            "twice" },
        BadCase { "duplicate control", "form F\nclient = 1,1\ncontrol label L(1)\ncontrol label L(1)\n", 4,
            "twice" },
        BadCase { "kind clash", "form F\nclient = 1,1\ncontrol label L(1)\ncontrol image L(2)\n", 4,
            "already a label" },
        BadCase { "index and none", "form F\nclient = 1,1\ncontrol label L(1)\ncontrol label L\n", 4,
            "with and without" },
        BadCase { "bad number", "form F\nclient = 1,1\ncontrol label L\n place = 1, x\n", 4, "not a number" },
        BadCase { "bad pair", "form F\nclient = 1\n", 2, "two numbers" },
        BadCase { "bad colour", "form F\nclient = 1,1\nbackcolor = &HZZ&\n", 3, "not a colour" },
        BadCase {
            "unknown system colour", "form F\nclient = 1,1\nbackcolor = &H800000FF&\n", 3, "unknown colour" },
        BadCase {
            "bad boolean", "form F\nclient = 1,1\ncontrol label L\n visible = maybe\n", 4, "not a boolean" },
        BadCase { "unterminated", "form F\nclient = 1,1\ncaption = \"abc\n", 3, "unterminated" },
        BadCase { "bad font", "form F\nclient = 1,1\nfont = Arial\n", 3, "face and a size" },
        BadCase { "font attribute", "form F\nclient = 1,1\nfont = Arial, 8, shiny\n", 3, "font attribute" },
        BadCase { "unknown container", "form F\nclient = 1,1\ncontrol label L\n container = Frame9\n", 3,
            "frame listed earlier" },
        BadCase { "container no frame",
            "form F\nclient = 1,1\ncontrol label A\ncontrol label L\n container = A\n", 4, "no frame" },
        BadCase { "user without class", "form F\nclient = 1,1\ncontrol user U\n", 3, "no class" },
        BadCase { "bag on a label", "form F\nclient = 1,1\ncontrol label L\n bag.x = 1\n", 4,
            "user controls only" },
        BadCase { "menu without index", "form F\nclient = 1,1\nmenu exit\n", 3, "needs an index" },
        BadCase {
            "negative interval", "form F\nclient = 1,1\ncontrol timer T\n interval = -5\n", 4, "negative" },
        BadCase { "bad scale mode", "form F\nclient = 1,1\nscalemode = furlongs\n", 3, "scale mode" },
        BadCase { "no equals", "form F\nclient = 1,1\njust words\n", 3, "key = value" },
        BadCase { "empty index", "form F\nclient = 1,1\ncontrol label L()\n", 3, "bad name \"L()\"" },
        BadCase { "text after index", "form F\nclient = 1,1\ncontrol label L(1)x\n", 3, "bad name" },
        BadCase {
            "index too large", "form F\nclient = 1,1\nmenu m(40000)\n", 3, "out of range 0..32767: 40000" },
        BadCase { "negative index", "form F\nclient = 1,1\ncontrol label L\n container = F( -1 )\n", 4,
            "out of range 0..32767: -1" },
        BadCase { "bad form name", "form 9F\n", 1, "bad form name \"9F\"" },
        BadCase { "no-break space is no blank", "form F\nclient = 1,1\ncontrol label\u00a0L\n", 3,
            "control KIND NAME" },
        BadCase { "three words", "form F\nclient = 1,1\ncontrol label L extra\n", 3, "control KIND NAME" },
        BadCase { "empty picture path",
            "form F\nclient = 1,1\ncontrol user U\n class = C\n bag.p = picture( )\n", 5,
            "empty picture path" }),
    [](const ::testing::TestParamInfo<BadCase> &info) {
        // Test names may contain only letters, digits and underscores, so every other character
        // becomes '_': "no form" becomes "no_form". The cast to unsigned char keeps isalnum
        // defined for bytes above 127.
        std::string name = info.param.what;
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
