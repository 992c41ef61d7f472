/*
 * Turns audio analysis into display geometry: spectrum columns into band indices, and a stored
 * peak profile into one rectangle per pixel along a bar. The waveform side has an order to keep:
 * fill the points, call UpdatePeak, then BuildRegion, which scales by the stored peak and does not
 * recompute it.
 */
#include "XEV.Visualizer.h"

#include "ZOL.Graphics.h"

#include "RTL.Math.h"

#include <algorithm>
#include <cmath>

RTL_DEFINE_CLASS(TXEVVisualizer);
RTL_DEFINE_CLASS(TXEVWaveformVisualizer);

void TXEVVisualizer::CalculateBands(std::span<Integer> ABands, Integer ACount, Integer ABandCount,
                                    Integer AMaxFrequency, float ACurve)
{
    if (AMaxFrequency == 0) return;
    // X still divides by ACount, so a shorter span gets the first columns of the full scale, not a
    // squeezed one.
    const Integer Count = std::min<Integer>(ACount, Integer(ABands.size()));
    for (Integer I = 0; I < Count; ++I) {
        float X = float(double(I) / ACount);
        // Keeps 0 at 0 and 1 at 1 and bends the values between downwards.
        if (ACurve > 0) X = float((std::exp(double(ACurve) * X) - 1) / (std::exp(double(ACurve)) - 1));
        const float Frequency = float(20 + 19980 * double(X));
        // With 4 columns, no curve, 1024 bands and a maximum of 22050, column 1 has X 0.25 and
        // frequency 5015, which gives band 232.
        ABands[size_t(I)] = Integer(std::trunc(double(Frequency) * ABandCount / AMaxFrequency));
    }
    for (Integer I = 0; I < Count; ++I)
        if (ABands[size_t(I)] >= ABandCount) ABands[size_t(I)] = -1;
}

void TXEVWaveformVisualizer::Clear()
{
    FPoints.fill({});
    FPeak = 0;
}

void TXEVWaveformVisualizer::UpdatePeak()
{
    Word Peak = 0;
    for (const TPoint& Point : FPoints)
        Peak = std::max({Peak, Point.Below, Point.Above});
    FPeak = Peak;
}

TZOLRegionData* TXEVWaveformVisualizer::BuildRegion(const TRect& ARect, bool AVertical) const
{
    // Along the track: the columns, or the rows of a vertical bar; across: the extents.
    const Integer Length = std::max(AVertical ? ARect.Height() : ARect.Width(), 0);
    const Integer Half = (AVertical ? ARect.Width() : ARect.Height()) / 2;
    const Integer Centre = (AVertical ? ARect.Left : ARect.Top) + Half;
    TZOLRegionData* Region = TZOLRegionData::Create(Length);
    TRect* Rects = Region->Rects();
    Integer Previous = -1;
    for (Integer C = 0; C < Length; ++C) {
        // The points up to this column's right edge, so that the last column ends at the last point.
        const Integer Index = std::min(MulDiv(C + 1, PointCount, Length) - 1, PointCount - 1);
        Word Below = 0, Above = 0;
        // Continues after the last point used. For 100 columns, column 0 takes points 0 to 50 and
        // column 99 ends at 5119.
        for (Integer P = Previous + 1; P <= Index; ++P) {
            Below = std::max(Below, FPoints[size_t(P)].Below);
            Above = std::max(Above, FPoints[size_t(P)].Above);
        }
        Previous = std::max(Previous, Index);
        // The largest extent fills Half; a peak of 0 gives flat rectangles instead of a division
        // by 0.
        const Integer Up = FPeak ? MulDiv(Half, Above, FPeak) : 0;
        const Integer Down = FPeak ? MulDiv(Half, Below, FPeak) : 0;
        if (AVertical) {
            const Integer Row = ARect.Bottom - 1 - C;
            Rects[C] = Rect(Centre - Up, Row, Centre + Down, Row + 1);
        } else
            Rects[C] = Rect(ARect.Left + C, Centre - Up, ARect.Left + C + 1, Centre + Down);
    }
    return Region;
}
