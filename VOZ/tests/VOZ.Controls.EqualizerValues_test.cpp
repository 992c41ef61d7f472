/*
 * Checks the conversion between gain and percent and the text built from a gain and a band.
 */
#include "VOZ.Controls.EqualizerValues.h"

#include "RTL.FormatSettings.h"

#include <gtest/gtest.h>

// The scale is linear, with 0 dB in the middle: 30 dB span 100 percent.
TEST(EqualizerValues, PercentsAndDecibelsMapOneOntoTheOther)
{
    EXPECT_EQ(EqualizerDbToPercent(-15), 0.0f);
    EXPECT_EQ(EqualizerDbToPercent(0), 50.0f);
    EXPECT_EQ(EqualizerDbToPercent(15), 100.0f);
    EXPECT_EQ(EqualizerPercentToDb(50), 0.0f);
    EXPECT_EQ(EqualizerPercentToDb(100), 15.0f);
}

// Band -1 leaves out the frequency and its brackets. The gain keeps its point under either
// separator.
TEST(EqualizerValues, TheGainIsInvariantAndTheKilohertzFollowTheUsersLocale)
{
    struct TCase
    {
        float Db;
        Integer Band;
        const char16_t* Point;
        const char16_t* Comma;
    };
    const TCase Cases[] = {
        {3.5f, 12, u"2.0 kHz [+3.50 dB]", u"2,0 kHz [+3.50 dB]"},
        {3.5f, 0, u"32Hz [+3.50 dB]", u"32Hz [+3.50 dB]"},
        {3.5f, -1, u"+3.50 dB", u"+3.50 dB"},
        {-2, -1, u"-2.00 dB", u"-2.00 dB"},
        {0, -1, u"+0.00 dB", u"+0.00 dB"},
        {-15, 19, u"22.0 kHz [-15.00 dB]", u"22,0 kHz [-15.00 dB]"},
        {1, 3, u"87Hz [+1.00 dB]", u"87Hz [+1.00 dB]"},
    };
    // This is a reference to shared settings, so the loop changes them for other code too; the old
    // separator is put back afterwards.
    TFormatSettings& User = FormatSettings();
    const Char Separator = User.DecimalSeparator;
    for (const TCase& C : Cases) {
        User.DecimalSeparator = u'.';
        EXPECT_EQ(EqualizerValueText(C.Db, C.Band), UnicodeString(C.Point));
        User.DecimalSeparator = u',';
        EXPECT_EQ(EqualizerValueText(C.Db, C.Band), UnicodeString(C.Comma));
    }
    User.DecimalSeparator = Separator;
    // The provider's hints keep their whole hertz truncated.
    EXPECT_EQ(EqualizerBandFrequencyText(0), u"31");
}
