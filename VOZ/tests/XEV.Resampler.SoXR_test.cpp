/*
 * Checks the loader of the soxr library in two situations: the default library, where the test is
 * skipped if it isn't installed, and names that must leave the loader unavailable. In both,
 * availability, texts and entry points have to agree.
 */
#include "XEV.Resampler.SoXR.h"

#include <gtest/gtest.h>

#include <memory>

TEST(XEVResamplerSoXR, TheInstalledLibraryResolvesItsFourEntryPoints)
{
    const TXEVResamplerSoXR* Loader = XEVResamplerSoXR();
    if (!Loader->IsAvailable()) GTEST_SKIP() << "libsoxr0 is not installed: " << Loader->StatusText().size();
    EXPECT_EQ(Loader->ErrorText(), u"");
    EXPECT_NE(Loader->soxr_create(), nullptr);
    EXPECT_NE(Loader->soxr_delete(), nullptr);
    EXPECT_NE(Loader->soxr_process(), nullptr);
    EXPECT_NE(Loader->soxr_quality_spec(), nullptr);
    EXPECT_EQ(Loader->StatusText(), u"libsoxr.so.0: available");
}

TEST(XEVResamplerSoXR, MissingLibrariesAndPathsAreUnavailable)
{
    // A name with a folder is never opened, not even one that exists.
    for (const UnicodeString Name :
         {u"libsoxr-no-such.so.0", u"/usr/lib/x86_64-linux-gnu/libsoxr.so.0", u""}) {
        // A loader of its own for each name, so the shared one used above isn't affected.
        const std::unique_ptr<TXEVResamplerSoXR> Loader(TXEVResamplerSoXR::Create(Name));
        EXPECT_FALSE(Loader->IsAvailable());
        EXPECT_NE(Loader->ErrorText(), u"");
        EXPECT_EQ(Loader->soxr_create(), nullptr);
        EXPECT_EQ(Loader->soxr_quality_spec(), nullptr);
    }
    // A library without the entry points counts as missing, with none resolved.
    const std::unique_ptr<TXEVResamplerSoXR> Other(TXEVResamplerSoXR::Create(u"libz.so.1"));
    // zlib is a real library but exports no soxr functions, so the result is the same as for a
    // library that can't be found.
    EXPECT_FALSE(Other->IsAvailable());
    EXPECT_EQ(Other->soxr_create(), nullptr);
}
