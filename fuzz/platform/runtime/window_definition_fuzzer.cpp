// Fuzz target: the window-definition parser on any text, and the form a definition describes
// loaded, shown and unloaded offscreen. Contract:
//  - the parser never throws; a refusal names a line of the text (or 0) and says why;
//  - a form either loads with a window and every control and menu item of its definition, or its
//    load raises the platform's error and leaves nothing loaded; a loaded form shows (up to
//    kMaxShownSide pixels a side) and unloads;
//  - after unloading, no window, graphics object, picture or global block outlives the form.
// Only definitions whose pictures are resources of the program are built: a file path would let
// the input read any file of the machine (a device among them).

#include "fuzz/support/fuzz_support.h"

#include "alpha_image/alpha_image.h"
#include "platform/core/platform_error.h"
#include "platform/picclip/picture_clip_control.h"
#include "platform/runtime/form.h"
#include "platform/runtime/window_definition.h"

#include <QCoreApplication>
#include <QWidget>
#include <exception>

namespace {

// Larger forms load and unload but are not shown: the window's pixels alone would take gigabytes,
// which the definition may ask for but a fuzzing run cannot give.
constexpr int kMaxShownSide = 4096;

bool isResourceOrNone(const QString &path)
{
    return path.isEmpty() || path.startsWith(QLatin1String(":/"));
}

bool picturesAreResources(const rt::FormDef &def)
{
    if (!isResourceOrNone(def.picture))
        return false;
    for (const rt::ControlDef &control : def.controls) {
        if (!isResourceOrNone(control.picture))
            return false;
        for (const QString &key : control.bag.keys()) {
            const rt::BagValue *value = control.bag.find(key);
            if (value->kind == rt::BagValue::Kind::Picture && !isResourceOrNone(value->text))
                return false;
        }
    }
    return true;
}

void loadShowUnload(rt::FormDef def)
{
    const size_t parts = def.controls.size() + def.menu.size();
    rt::Form form(std::move(def));
    try {
        form.load();
        fuzz::require(form.isLoaded() && form.window() != nullptr, "a loaded form has its window");
        fuzz::require(form.controls().size() == parts, "a loaded form has every control and menu item");
        const QSize client = form.clientWidget()->size();
        if (client.width() <= kMaxShownSide && client.height() <= kMaxShownSide) {
            form.show();
            QCoreApplication::processEvents();
        }
    } catch (const platform::PlatformError &) {
        fuzz::require(!form.isLoaded(), "a form whose load failed is not loaded");
    } catch (const std::exception &e) {
        fuzz::fail(QStringLiteral("loading a form raised another error than the platform's: ")
            + QString::fromUtf8(e.what()));
    }
    if (form.isLoaded())
        fuzz::require(form.unload(), "a form without handlers unloads");
    QCoreApplication::processEvents();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    AlphaImage::registerClass();
    platform::picclip::registerPictureClipClass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::LiveObjects before = fuzz::LiveObjects::now();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    rt::DefinitionError error;
    std::optional<rt::FormDef> def = rt::parseWindowDefinition(text, QStringLiteral("fuzz"), &error);
    if (!def) {
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        fuzz::require(error.line >= 0 && error.line <= lines, "a refusal names a line of the text");
        fuzz::require(!error.message.isEmpty(), "a refusal says why");
        return 0;
    }
    if (!picturesAreResources(*def))
        return 0;
    loadShowUnload(std::move(*def));
    fuzz::requireNothingLeft(before, "loading, showing and unloading a form");
    return 0;
}
