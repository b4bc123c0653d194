/*
 * Keeps the process's module list by name. LoadLibraryA creates or reuses one counted tag per
 * normalised name and returns the tag's address as the handle, and GetModuleHandleA looks the name
 * up without loading it. FreeLibrary lowers the count and erases the entry at zero.
 */
#include "platform/graphics/module_registry.h"

#include <QString>
#include <map>
#include <memory>

namespace platform::graphics {

struct ModuleTag
{
    int loadCount = 0;
};

namespace {

// Keyed by the normalised name; the tag's address is the module handle and stays put.
std::map<QString, std::unique_ptr<ModuleTag>> &modules()
{
    static std::map<QString, std::unique_ptr<ModuleTag>> loaded;
    return loaded;
}

QString normalised(const char *name)
{
    // " GdiPlus.DLL " becomes "gdiplus", so it matches a plain "gdiplus".
    QString key = QString::fromLatin1(name).trimmed().toLower();
    if (key.endsWith(QLatin1String(".dll")))
        key.chop(4);
    return key;
}

} // namespace

HMODULE GetModuleHandleA(const char *name)
{
    if (name == nullptr)
        return nullptr;
    const auto it = modules().find(normalised(name));
    return it == modules().end() ? nullptr : it->second.get();
}

HMODULE LoadLibraryA(const char *name)
{
    // A name that normalises to empty, such as ".dll", loads nothing.
    if (name == nullptr || normalised(name).isEmpty())
        return nullptr;
    auto &tag = modules()[normalised(name)];
    if (!tag)
        tag = std::make_unique<ModuleTag>();
    ++tag->loadCount;
    return tag.get();
}

bool FreeLibrary(HMODULE module)
{
    // Searches by handle; an unknown or already freed handle returns false.
    for (auto it = modules().begin(); it != modules().end(); ++it) {
        if (it->second.get() == module) {
            // Two loads need two frees before the name disappears.
            if (--it->second->loadCount <= 0)
                modules().erase(it);
            return true;
        }
    }
    return false;
}

} // namespace platform::graphics
