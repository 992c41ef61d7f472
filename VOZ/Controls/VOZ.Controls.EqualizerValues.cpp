/*
 * Joins the band's frequency text and gain text into the hint string.
 */
#include "VOZ.Controls.EqualizerValues.h"

UnicodeString EqualizerValueText(float ADb, Integer ABand)
{
    const UnicodeString Gain = EqualizerGainText(ADb, true);
    if (ABand < 0) return Gain;
    return EqualizerBandFrequencyText(ABand, true) + u"Hz [" + Gain + u"]";
}
