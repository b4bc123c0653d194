// Binding a form's controls once after each load: a missing or mistyped control fails with its
// name, arrays find members loaded at run time, and a closed form is loaded again on first use.

#include "game/control_binding.h"
#include "game/frm_new.h"
#include "game/varnok.h"
#include "game/varnok_controls.h"

#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"

#include <gtest/gtest.h>

namespace {

using platform::PlatformError;

// Parses a form definition from text. A syntax error fails the case with the parser's message, and
// an empty FormDef is returned so the case can continue.
rt::FormDef definition(const char *text)
{
    rt::DefinitionError error;
    auto def = rt::parseWindowDefinition(QString::fromUtf8(text), QStringLiteral("test.frm"), &error);
    EXPECT_TRUE(def) << qPrintable(error.toString());
    return def.value_or(rt::FormDef {});
}

// One label plus a label array Cell with members 0 and 1.
constexpr const char *kSmall = R"(form Small
  client = 200, 100
control label Caption
  place = 0, 0
  size = 50, 20
control label Cell(0)
  place = 0, 30
  size = 20, 20
control label Cell(1)
  place = 20, 30
  size = 20, 20
)";

// Binding happens in the member initialisers, so a missing control throws from the constructor and
// no partly bound object is left.
struct SmallControls
{
    explicit SmallControls(rt::Form &form)
        : caption(game::bindControl<rt::Label>(form, QStringLiteral("Caption")))
        , cells(form, QStringLiteral("Cell"))
    {
    }
    rt::Label &caption;
    game::ControlArray<rt::Label> cells;
};

// Runs bind and returns the PlatformError it throws. If nothing is thrown, the case fails and a
// placeholder error with number 0 is returned.
PlatformError bindingError(const std::function<void()> &bind)
{
    try {
        bind();
    } catch (const PlatformError &error) {
        return error;
    }
    ADD_FAILURE() << "the binding did not fail";
    return PlatformError(0, QString());
}

struct BadBinding
{
    const char *name;
    // -1 binds a plain control; any other value binds that member of an array, as the "Cell(2)"
    // description shows.
    int index;
    bool typed; // bound as a command button: the control exists as a label
    int number;
    const char *description;
};

class BindingFailure : public testing::TestWithParam<BadBinding>
{
};

TEST_P(BindingFailure, NamesTheFormAndTheControl)
{
    const BadBinding c = GetParam();
    rt::Form form(definition(kSmall));
    form.load();
    const PlatformError error = bindingError([&] {
        if (c.typed)
            game::bindControl<rt::CommandButton>(form, QString::fromLatin1(c.name), c.index);
        else
            game::bindControl<rt::Label>(form, QString::fromLatin1(c.name), c.index);
    });
    EXPECT_EQ(error.number(), c.number);
    EXPECT_EQ(error.description(), QString::fromUtf8(c.description));
}

INSTANTIATE_TEST_SUITE_P(Cases, BindingFailure,
    testing::Values(BadBinding { "Captoin", -1, false, PlatformError::SubscriptOutOfRange,
                        "Subscript out of range: no control Captoin in Small" },
        BadBinding { "Cell", 2, false, PlatformError::SubscriptOutOfRange,
            "Subscript out of range: no control Cell(2) in Small" },
        BadBinding { "Caption", -1, true, PlatformError::TypeMismatch,
            "Type mismatch: another kind of control Caption in Small" }));

TEST(ControlArray, AnUnknownArrayFailsAtBindingWithItsName)
{
    rt::Form form(definition(kSmall));
    form.load();
    const PlatformError error
        = bindingError([&] { game::ControlArray<rt::Label> cells(form, QStringLiteral("Cells")); });
    EXPECT_EQ(error.number(), PlatformError::SubscriptOutOfRange);
    EXPECT_TRUE(error.description().contains(QStringLiteral("Cells"))) << qPrintable(error.description());
}

TEST(ControlArray, FindsMembersOfTheDefinitionAndThoseLoadedLater)
{
    rt::Form form(definition(kSmall));
    form.load();
    SmallControls ui(form);
    // Members are matched by address against the form's own control, not by equal contents.
    EXPECT_EQ(&ui.cells(1), &form.label(QStringLiteral("Cell"), 1));
    EXPECT_FALSE(ui.cells.has(5));
    EXPECT_THROW(ui.cells(5), PlatformError);

    // A member loaded at run time is seen at once, through the array's loadMember and also when
    // loaded through the form directly, as member 6 shows.
    rt::Label &loaded = ui.cells.loadMember(5);
    EXPECT_TRUE(ui.cells.has(5));
    EXPECT_EQ(&ui.cells(5), &loaded);
    form.loadMember(QStringLiteral("Cell"), 6); // by someone else
    EXPECT_EQ(&ui.cells(6), &form.label(QStringLiteral("Cell"), 6));
}

TEST(BoundControls, LoadsAClosedFormAndBindsAfreshAfterEachLoad)
{
    rt::Form form(definition(kSmall));
    // The form is not loaded yet. The first get loads it without showing it and binds, and later
    // gets return the same binding until the form is unloaded.
    game::BoundControls<SmallControls> ui(form);
    rt::Label &first = ui.get().caption;
    EXPECT_TRUE(form.isLoaded());
    EXPECT_FALSE(form.isShown());
    EXPECT_EQ(&ui.get().caption, &first);

    form.unload();
    rt::Label &second = ui.get().caption;
    EXPECT_TRUE(form.isLoaded());
    EXPECT_EQ(&second, &form.label(QStringLiteral("Caption")));
}

TEST(VarnokControls, TheGameWindowsBindEveryControlTheyUse)
{
    game::registerControlClasses(); // as the game window's constructor does
    rt::Form game(QStringLiteral(":/assets/varnok.frm"));
    game.load();
    // Constructing each controls struct binds every control it names, so a name missing from the
    // resource form throws here.
    EXPECT_NO_THROW(game::VarnokControls { game });
    rt::Form dialog(QStringLiteral(":/assets/frm_new.frm"));
    dialog.load();
    EXPECT_NO_THROW(game::FrmNewControls { dialog });
}

} // namespace
