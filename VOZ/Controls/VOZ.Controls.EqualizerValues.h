#pragma once

// The equalizer scale as the skin's equalizer display shows it: gains of -15..+15 dB as 0..100 percent,
// and the hint of a band's gain ("2.0 kHz [+3.50 dB]", the gain always with a decimal point).

#include "OVIX.EqualizerGains.h"

[[nodiscard]] inline float EqualizerDbToPercent(float ADb)
{
    return GainToPercent(ADb);
}

[[nodiscard]] inline float EqualizerPercentToDb(float APercent)
{
    return PercentToGain(APercent);
}

// The gain text alone for a negative band.
[[nodiscard]] UnicodeString EqualizerValueText(float ADb, Integer ABand);
