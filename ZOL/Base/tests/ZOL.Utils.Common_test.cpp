#include "ZOL.Utils.Common.h"

#include "RTL.FloatFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(InvariantFormatSettings, IndependentOfTheUserLocale)
{
    const TFormatSettings& S = InvariantFormatSettings();
    EXPECT_EQ(S.DecimalSeparator, u'.');
    EXPECT_EQ(&S, &InvariantFormatSettings());
    EXPECT_EQ(FloatToStr(0.25, S), u"0.25");
}

} // namespace
