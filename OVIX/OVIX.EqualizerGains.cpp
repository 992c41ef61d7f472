/*
 * Converts equalizer gains to slider percentages and back, and builds the display texts from a
 * gain and the band table.
 */
#include "OVIX.EqualizerGains.h"

#include "RTL.Conversions.h"
#include "RTL.FloatFormat.h"
#include "RTL.FormatSettings.h"
#include "RTL.Math.h"

float GainToPercent(float AGain)
{
    // -15 gives 0, 0 gives 50 and 3 gives 60; nothing is clamped, so 18 gives 110.
    return float((double(AGain) + 15) * 100 / 30);
}

float PercentToGain(float APercent)
{
    return float(double(APercent) * 30 / 100 - 15);
}

UnicodeString EqualizerGainText(float AGain, bool AInvariant)
{
    const UnicodeString Number =
        AInvariant ? FormatFloat(u"0.00", AGain, TFormatSettings::Invariant()) : FormatFloat(u"0.00", AGain);
    return UnicodeString(AGain >= 0 ? u"+" : u"") + Number + u" dB";
}

UnicodeString EqualizerBandFrequencyText(Integer ABand, bool ARoundHertz)
{
    if (ABand < 0 || ABand >= EqualizerBandCount) return {};
    const float Frequency = EqualizerBandFrequencies[size_t(ABand)];
    if (Frequency < 1000) return IntToStr(Integer(ARoundHertz ? Round(Frequency) : Trunc(Frequency)));
    return FormatFloat(u"0.0", Frequency / 1000.0) + u" k";
}

UnicodeString EqualizerBandGainText(Integer ABand, float AGain)
{
    // The label's "k" meets "Hz" here: "1.0 k" becomes "1.0 kHz". A band outside the table leaves
    // just "Hz" and the gain.
    return EqualizerBandFrequencyText(ABand) + u"Hz [" + EqualizerGainText(AGain) + u"]";
}
