#pragma once

// The modules the process has loaded, by name: the stand-in for the module list behind
// GetModuleHandleA, so that a component can start a library once per process ("is gdiplus
// loaded?"). Names compare without case and without a trailing ".dll". One thread.

#include <cstdint>

namespace platform::graphics {

struct ModuleTag;
// Non-null while the module is loaded.
using HMODULE = const ModuleTag *;

HMODULE GetModuleHandleA(const char *name);
// Loads (counts) the module; GdiplusStartup loads "gdiplus" this way.
HMODULE LoadLibraryA(const char *name);
// Undoes one LoadLibraryA; the module is gone when the count reaches 0.
bool FreeLibrary(HMODULE module);

} // namespace platform::graphics
