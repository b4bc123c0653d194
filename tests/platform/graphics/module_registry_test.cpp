/*
 * Checks how the module registry matches names and counts loads. It also checks that
 * GdiplusStartup loads the gdiplus module and counts one start, that shutdown undoes both, and
 * that GDI+ calls are refused before startup. These are plain TESTs, not fixture tests, so GDI+ is
 * not running when each begins. They rely on no earlier test leaving a module loaded or a start
 * counted.
 */
#include "platform/graphics/gdiplus.h"
#include "platform/graphics/graphics_faults.h"
#include "platform/graphics/graphics_test.h"
#include "platform/graphics/module_registry.h"

#include <gtest/gtest.h>

namespace platform::graphics {
namespace {

TEST(ModuleRegistry, NamesCompareWithoutCaseAndWithoutDllSuffix)
{
    // The case and the .DLL suffix here differ from the later lookups, which may drop the suffix
    // or spell it in another case.
    HMODULE module = LoadLibraryA("Widgets.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandleA("widgets"), module);
    EXPECT_EQ(GetModuleHandleA("WIDGETS.dll"), module);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleA("widgets"), nullptr);
    // Once the only load is freed the handle is unknown, so a second free fails.
    EXPECT_FALSE(FreeLibrary(module));
}

TEST(ModuleRegistry, ModuleStaysUntilEveryLoadIsFreed)
{
    HMODULE first = LoadLibraryA("codec");
    HMODULE second = LoadLibraryA("codec");
    // A second load of the same name returns the same handle and adds a load, not a module.
    EXPECT_EQ(first, second);
    FreeLibrary(first);
    // Freeing one of two loads leaves the module in place.
    EXPECT_NE(GetModuleHandleA("codec"), nullptr);
    FreeLibrary(second);
    EXPECT_EQ(GetModuleHandleA("codec"), nullptr);
}

TEST(GdiplusStartup, LoadsTheModuleAndEnablesCallsUntilShutdown)
{
    EXPECT_EQ(GetModuleHandleA("gdiplus"), nullptr);
    GpBitmap *bitmap = nullptr;
    // Without a started GDI+ the call is refused with its own status, not run.
    EXPECT_EQ(GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppARGB, nullptr, &bitmap),
        GpStatus::GdiplusNotInitialized);

    uintptr_t token = 0;
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), GpStatus::Ok);
    EXPECT_NE(GetModuleHandleA("gdiplus"), nullptr);
    // One successful startup counts as exactly one start.
    EXPECT_EQ(test::gdiplusStartCount(), 1);
    ASSERT_EQ(GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppARGB, nullptr, &bitmap), GpStatus::Ok);
    EXPECT_EQ(GdipDisposeImage(bitmap), GpStatus::Ok);

    GdiplusShutdown(token);
    EXPECT_EQ(test::gdiplusStartCount(), 0);
    EXPECT_EQ(GetModuleHandleA("gdiplus"), nullptr);
    // Shutdown forgot the token, so a second shutdown changes neither the count nor the module.
    GdiplusShutdown(token); // an unknown token does nothing
    EXPECT_EQ(test::gdiplusStartCount(), 0);
}

TEST(GdiplusStartup, RefusesOtherVersionsAndMissingArguments)
{
    uintptr_t token = 0;
    GdiplusStartupInput input;
    // Only version 1 is accepted; the two checks after it use a valid version so that only the
    // null argument is wrong.
    input.GdiplusVersion = 2;
    EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), GpStatus::UnsupportedGdiplusVersion);
    input.GdiplusVersion = 1;
    EXPECT_EQ(GdiplusStartup(nullptr, &input, nullptr), GpStatus::InvalidParameter);
    EXPECT_EQ(GdiplusStartup(&token, nullptr, nullptr), GpStatus::InvalidParameter);
    EXPECT_EQ(test::gdiplusStartCount(), 0);
}

TEST(GdiplusStartup, InjectedFailureLeavesGdiplusStopped)
{
    // The armed failure is taken by this startup call itself, so neither the module nor a start is
    // left behind.
    graphicsFaults().arm(GraphicsOp::GdiplusStartup, GpStatus::Win32Error);
    uintptr_t token = 0;
    GdiplusStartupInput input;
    EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), GpStatus::Win32Error);
    EXPECT_EQ(GetModuleHandleA("gdiplus"), nullptr);
    EXPECT_EQ(test::gdiplusStartCount(), 0);
}

} // namespace
} // namespace platform::graphics
