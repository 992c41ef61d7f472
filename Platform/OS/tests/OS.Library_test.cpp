/*
 * Loads a real system library, calls a function from it, and checks the error text after successes
 * and failures.
 */
#include "OS.Library.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Library, LoadsResolvesAndFrees)
{
    HMODULE Module = LoadLibrary(u"libm.so.6");
    ASSERT_NE(Module, nullptr) << testing::PrintToString(LibraryErrorText());
    // A successful load leaves no message, so the text found further down comes from the failed
    // symbol lookup.
    EXPECT_EQ(LibraryErrorText(), u"");
    auto* Cos = reinterpret_cast<double (*)(double)>(GetProcAddress(Module, "cos"));
    ASSERT_NE(Cos, nullptr);
    EXPECT_DOUBLE_EQ(Cos(0.0), 1.0);
    EXPECT_EQ(GetProcAddress(Module, "no_such_export_here"), nullptr);
    EXPECT_NE(LibraryErrorText().find(u"no_such_export_here"), UnicodeString::npos);
    EXPECT_TRUE(FreeLibrary(Module));
}

TEST(Library, FailureLeavesTheLoadersMessage)
{
    EXPECT_EQ(LoadLibrary(u"/nonexistent/libnothing.so"), nullptr);
    EXPECT_NE(LibraryErrorText().find(u"libnothing.so"), UnicodeString::npos);
}

TEST(Library, FindsSymbolsAlreadyLoadedWithoutLoading)
{
    // The C library is already in the process, so its symbols are found without a module handle.
    EXPECT_NE(FindLoadedSymbol("malloc"), nullptr);
    EXPECT_EQ(FindLoadedSymbol("wine_get_version"), nullptr);
}

} // namespace
