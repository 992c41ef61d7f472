#pragma once

// The equalizer's gains as the displays and sliders show them: -15..+15 dB as 0..100 percent, and the
// gain texts with the band's frequency label ("31Hz [+3.00 dB]", "1.0 kHz [-1.50 dB]").

#include "RTL.Types.h"

#include <array>

inline constexpr Integer EqualizerBandCount = 20;
inline constexpr std::array<float, EqualizerBandCount> EqualizerBandFrequencies = {
    31.5f, 43,   63,   87,   125,  175,  250,  350,   500,   700,
    1000,  1400, 2000, 2800, 4000, 5600, 8000, 11200, 16000, 22000};

[[nodiscard]] float GainToPercent(float AGain);
[[nodiscard]] float PercentToGain(float APercent);
// "+3.00 dB", "-1.50 dB", in the user's number format (AInvariant: always with a decimal point).
[[nodiscard]] UnicodeString EqualizerGainText(float AGain, bool AInvariant = false);
// Whole hertz below 1000 Hz, truncated ("31") or rounded halves to even ("32"), else kilohertz in the
// user's number format ("1.0 k"); empty for a band outside the table.
[[nodiscard]] UnicodeString EqualizerBandFrequencyText(Integer ABand, bool ARoundHertz = false);
// The band's frequency label, "Hz [", the gain text, "]".
[[nodiscard]] UnicodeString EqualizerBandGainText(Integer ABand, float AGain);
