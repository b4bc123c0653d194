#pragma once

#include "platform/runtime/property_bag.h"
#include "platform/runtime/scale.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Window definitions: the text that describes one form and every control on it. The runtime
// builds a form from it on every load. The format is ours; it is documented here and in
// platform/runtime/FORMAT.md (keep the two in step).
//
//   # A comment. Blank lines are ignored. The file is UTF-8.
//   form Varnok                       <- exactly one, first section of the file
//     caption = "Varnok Trundeck"
//     client = 900, 638               <- client-area width, height in the form's scale units
//     scalemode = pixels              <- pixels (3) or twips (1), or any number 1..7
//     picture = :/forms/battlefield.jpg
//     backcolor = &H00000000&
//     font = "Times New Roman", 9.75, bold, italic, charset 204
//   menu new_game(0)                  <- a menu-bar item; its (index) is required
//     caption = "Новая игра"
//   control button Command2           <- control KIND NAME or control KIND NAME(INDEX)
//     place = 730, 455                <- left, top in the container's scale units
//     size = 98, 33                   <- width, height
//     caption = "Бросить"
//   control user Image_tank(1)
//     class = Varnok_Trundeck.AlphaImage
//     place = 35, 375
//     bag._extentx = 4577             <- saved property: bag.KEY = VALUE (KEY without case)
//     bag.picture = picture(:/forms/part1.jpg)
//
// Sections: a header line starts a section and the indented `key = value` lines below it belong
// to it (indentation is only for the eye). Keys are case-insensitive; a key given twice in one
// section is an error. Control kinds: label, image, button, textbox, frame, shape, timer, option,
// checkbox, user. Stacking order: controls are listed front-most first within their container.
//
// Values:
//   text      "quoted" (escapes \" \\ \n \t) or the bare rest of the line, trimmed
//   number    integer or decimal (1, -4, 9.75)
//   pair      two numbers separated by a comma
//   colour    an OLE colour: &H00BBGGRR& / &H800000nn& (the & at the end optional), 0x..., decimal
//   boolean   true / false / yes / no / 1 / 0
//   picture   a Qt resource path (":/..."), or a file path in tests
//   bag value integer, decimal, "string", bare text (a string), or picture(PATH)
//
// Control keys (all optional unless noted):
//   container = NAME or NAME(INDEX)  a frame listed EARLIER in the file; default: the form
//   place, size                      pair; size may be absent for a user control (see _extentx)
//   caption, text                    text (text: the text box's contents)
//   font                             "face", size[, bold][, italic][, charset N]
//   forecolor, backcolor, bordercolor  colour
//   backstyle                        transparent | opaque | 0 | 1
//   alignment                        left | right | center | 0 | 1 | 2
//   borderstyle                      none | single | 0 | 1
//   borderwidth                      integer, pixels
//   visible, enabled, wordwrap, stretch  boolean
//   style                            standard | graphical (buttons)
//   picturemode                      stretch | tile (the face picture of a graphical button)
//   picture                          picture
//   tabindex, interval               integer
//   value                            integer (check box 0/1/2, option button 0/1 or boolean)
//   class                            user control class name (required for kind user)
//   bag.KEY                          saved property of a user control
// Form keys: caption, client (required), scalemode, picture, backcolor, forecolor, font.
// Menu keys: caption, visible, enabled.

namespace rt {

enum class ControlKind {
    Label,
    Image,
    Button,
    TextBox,
    Frame,
    Shape,
    Timer,
    Option,
    CheckBox,
    User,
    Menu,
};

// The name used in definition files ("label", "image", ...).
QString controlKindName(ControlKind kind);

enum class Alignment { Left = 0, Right = 1, Center = 2 };

// A font as a definition gives it; the face is mapped to an installed one by fonts.h.
struct FontSpec
{
    QString face;
    double pointSize = 8.25;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec &) const = default;
};

// One control entry of a definition. Optional fields absent from the file keep the kind's default.
struct ControlDef
{
    ControlKind kind = ControlKind::Label;
    QString name;
    int index = -1; // -1: not a member of a control array
    QString containerName; // empty: the form
    int containerIndex = -1;
    double left = 0, top = 0, width = 0, height = 0;
    bool hasSize = false;
    QString caption;
    QString text;
    std::optional<FontSpec> font; // absent: the form's font
    std::optional<uint32_t> foreColor, backColor, borderColor; // OLE colours
    std::optional<bool> opaque; // back style
    Alignment alignment = Alignment::Left;
    bool border = true; // frames draw a border unless `borderstyle = none`
    bool hasBorderStyle = false;
    int borderWidth = 1;
    bool visible = true;
    bool enabled = true;
    bool wordWrap = false;
    bool stretch = false;
    bool graphical = false;
    bool tilePicture = false;
    QString picture; // resource path, empty for none
    int tabIndex = -1;
    int value = 0;
    int interval = 0;
    QString className; // kind User
    PropertyBag bag; // kind User
    int line = 0; // line of the header, for messages
};

struct MenuItemDef
{
    QString name;
    int index = 0;
    QString caption;
    bool visible = true;
    bool enabled = true;
    int line = 0;
};

struct FormDef
{
    QString name;
    QString caption;
    double clientWidth = 0, clientHeight = 0; // in scaleMode units
    ScaleMode scaleMode = ScaleMode::Twips;
    QString picture;
    std::optional<uint32_t> backColor, foreColor;
    FontSpec font { QStringLiteral("MS Sans Serif"), 8.25, false, false };
    std::vector<MenuItemDef> menu; // in bar order
    std::vector<ControlDef> controls; // in file order (front-most first within a container)
    QString source; // resource path or a label for messages
};

struct DefinitionError
{
    int line = 0; // 1-based; 0 when the error concerns the whole text (e.g. an unreadable resource)
    QString message;
    // "SOURCE:LINE: MESSAGE"
    QString toString(const QString &source = QString()) const;
};

// Parses a definition. On failure returns nullopt and fills *error (when given) with the first
// error and its line. Never throws.
std::optional<FormDef> parseWindowDefinition(
    const QString &text, const QString &source = QString(), DefinitionError *error = nullptr);
// Reads a definition from a Qt resource path (":/...") or a file path, as UTF-8.
std::optional<FormDef> loadWindowDefinition(const QString &path, DefinitionError *error = nullptr);

} // namespace rt
