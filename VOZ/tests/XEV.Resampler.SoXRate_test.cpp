/*
 * Expects the loader to report its library missing, with null entry points and a status text that
 * names the file.
 */
#include "XEV.Resampler.SoXRate.h"

#include <gtest/gtest.h>

TEST(XEVResamplerSoXRate, TheUnpackagedLibraryIsReportedMissing)
{
    const TXEVResamplerSoXRate* Loader = XEVResamplerSoXRate();
    EXPECT_FALSE(Loader->IsAvailable());
    EXPECT_EQ(Loader->sox_rate_create(), nullptr);
    EXPECT_EQ(Loader->sox_rate_process(), nullptr);
    EXPECT_EQ(Loader->StatusText().rfind(u"libsoxrate.so.0: missing (", 0), 0u);
}
