#pragma once

// Display geometry from audio analysis: the first spectrum band of each column of a spectrum display
// (edges on an exponential curve, so low frequencies get more columns), and the region of a waveform
// seek bar from a track's peak profile of 5120 points.

#include "RTL.Geometry.h"
#include "RTL.Objects.h"

#include <array>
#include <span>

class TZOLRegionData;

class TXEVVisualizer : public TObject
{
    RTL_CLASS(TXEVVisualizer, TObject)
public:
    // Writes ABands[0..ACount-1] (at most its size); a column from ABandCount on is -1. Nothing for a
    // AMaxFrequency of 0.
    static void CalculateBands(std::span<Integer> ABands, Integer ACount, Integer ABandCount, Integer AMaxFrequency,
                               float ACurve);
};

class TXEVWaveformVisualizer : public TObject
{
    RTL_CLASS(TXEVWaveformVisualizer, TObject)
public:
    static constexpr Integer PointCount = 5120;

    // The extents below and above the centre line; 65535 is the largest sample.
    struct TPoint
    {
        Word Below = 0;
        Word Above = 0;
    };

    TXEVWaveformVisualizer() = default;

    void Clear();
    // The largest extent of all points; 0: no waveform.
    void UpdatePeak();
    [[nodiscard]] Word Peak() const noexcept { return FPeak; }
    [[nodiscard]] std::array<TPoint, PointCount>& Points() noexcept { return FPoints; }

    // One rectangle per pixel column (AVertical: per pixel row, the track's start at the bottom); every
    // point counts in exactly one of them. Owned by the caller; empty extents without a peak.
    [[nodiscard]] TZOLRegionData* BuildRegion(const TRect& ARect, bool AVertical) const;

private:
    std::array<TPoint, PointCount> FPoints{};
    Word FPeak = 0;
};
