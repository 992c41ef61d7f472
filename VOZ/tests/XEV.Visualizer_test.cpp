/*
 * Checks how spectrum columns are spread over the bands and how a waveform's points become
 * rectangles. The waveform tests share one sequence: fill the points, call UpdatePeak, then build
 * a region for a rectangle and inspect its strips. The last test also paints the strips into a
 * pixel buffer and hands that to WritePng.
 */
#include "XEV.Visualizer.h"

#include "ZOL.Graphics.h"

#include "TestPng.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

std::vector<Integer> Bands(Integer ACount, Integer AMaxFrequency, float ACurve)
{
    // 99 is none of the expected starts, so a slot that CalculateBands leaves alone can be told
    // from a written one.
    std::vector<Integer> Result(size_t(ACount), 99);
    TXEVVisualizer::CalculateBands(Result, ACount, 255, AMaxFrequency, ACurve);
    return Result;
}

std::unique_ptr<TZOLRegionData> Region(const TXEVWaveformVisualizer& AWave, const TRect& ARect, bool AVertical = false)
{
    return std::unique_ptr<TZOLRegionData>(AWave.BuildRegion(ARect, AVertical));
}

} // namespace

TEST(XEVVisualizer, ColumnsStartOnAnExponentialCurve)
{
    EXPECT_EQ(Bands(20, 20000, 1.5f), (std::vector<Integer>{0, 5, 12, 18, 25, 33, 41, 50, 60, 70, 81, 94, 107, 121,
                                                            136, 152, 170, 188, 209, 231}));
    EXPECT_EQ(Bands(1, 20000, 1.5f), std::vector<Integer>{0});
    // Curve 0 gives even steps: 255 * 1 / 4 is 63, 255 * 2 / 4 is 127 and 255 * 3 / 4 is 191, each
    // rounded down.
    EXPECT_EQ(Bands(4, 20000, 0), (std::vector<Integer>{0, 63, 127, 191}));
    // Half the frequency range doubles the starts. Column 6 of 10 lies where column 12 of 20 does
    // above, 107 there and 214 here; column 7 would come to about 272, past 255, and so gets -1.
    EXPECT_EQ(Bands(10, 10000, 1.5f), (std::vector<Integer>{0, 24, 51, 83, 120, 163, 214, -1, -1, -1}));
    EXPECT_EQ(Bands(3, 0, 1.5f), (std::vector<Integer>{99, 99, 99})) << "no frequency range: nothing written";
}

TEST(XEVWaveformVisualizer, EveryPointCountsInExactlyOneColumn)
{
    TXEVWaveformVisualizer Wave;
    for (Integer Width : {5120, 2560, 1920, 7000, 64}) {
        std::vector<Integer> Hits(size_t(Width), 0);
        Integer Total = 0;
        for (Integer P = 0; P < TXEVWaveformVisualizer::PointCount; P += 3) {
            // One point is set at a time, so exactly one column may have a height, whether a
            // column holds several points or there are more columns than points.
            Wave.Clear();
            Wave.Points()[size_t(P)] = {65535, 0};
            Wave.UpdatePeak();
            const auto Data = Region(Wave, Rect(0, 0, Width, 20));
            Integer Columns = 0;
            for (Integer C = 0; C < Data->Count(); ++C)
                if (Data->Rects()[C].Height() > 0) ++Columns;
            EXPECT_EQ(Columns, 1) << Width << " " << P;
            ++Total;
        }
        EXPECT_GT(Total, 0);
    }
}

TEST(XEVWaveformVisualizer, ExtentsBelowAndAboveTheCentre)
{
    TXEVWaveformVisualizer Wave;
    EXPECT_EQ(Wave.Peak(), 0);
    Wave.Points()[0] = {65535, 0};
    Wave.Points()[1] = {0, 32768};
    Wave.UpdatePeak();
    // The peak is the largest of both directions: 65535 below against 32768 above.
    EXPECT_EQ(Wave.Peak(), 65535);

    const auto Wide = Region(Wave, Rect(10, 100, 10 + 5120, 200));
    ASSERT_EQ(Wide->Count(), 5120);
    // The centre is at 150 with 50 px on each side. A full 65535 takes all 50 of them downwards;
    // 32768 in the next column takes 25 upwards, from 125 to 150.
    EXPECT_EQ(Wide->Rects()[0], Rect(10, 150, 11, 200)) << "50 px below, nothing above";
    EXPECT_EQ(Wide->Rects()[1], Rect(11, 125, 12, 150));
    EXPECT_EQ(Wide->Rects()[2], Rect(12, 150, 13, 150));

    const auto Half = Region(Wave, Rect(0, 0, 2560, 100));
    // Points that share a column give their largest extents and not their average: 50 px below
    // from the first, 25 above from the second.
    EXPECT_EQ(Half->Rects()[0], Rect(0, 25, 1, 100)) << "the two first points in one column";
    EXPECT_EQ(Half->Rects()[1].Height(), 0);

    // Vertical: one strip per row, the track's start in the bottom row.
    const auto Tall = Region(Wave, Rect(0, 0, 100, 2560), true);
    ASSERT_EQ(Tall->Count(), 2560);
    // Turned, "below" goes to the right of the centre at 50 and "above" to the left, which gives
    // 25 to 100.
    EXPECT_EQ(Tall->Rects()[0], Rect(25, 2559, 100, 2560));
    for (Integer R = 0; R < Tall->Count(); ++R)
        EXPECT_EQ(Tall->Rects()[R].Top, 2559 - R);
}

TEST(XEVWaveformVisualizer, ARandomProfileLooksLikeAWaveform)
{
    TXEVWaveformVisualizer Wave;
    // A fixed seed, so the engine yields the same numbers in each run.
    std::mt19937 Random(7);
    double Envelope = 0.2;
    for (auto& Point : Wave.Points()) {
        // The loudness wanders by at most 0.02 a point and stays within 0.05 and 1, so
        // neighbouring points have similar heights and none is silent.
        Envelope = std::clamp(Envelope + std::uniform_real_distribution<double>(-0.02, 0.02)(Random), 0.05, 1.0);
        Point.Below = Word(Envelope * std::uniform_int_distribution<int>(20000, 65535)(Random));
        Point.Above = Word(Envelope * std::uniform_int_distribution<int>(20000, 65535)(Random));
    }
    Wave.UpdatePeak();
    const Integer W = 480, H = 64;
    // Twice as wide as the bar: the horizontal waveform fills the left 480 px, and the vertical
    // one takes a 64 x 64 square from X = 480.
    std::vector<uint32_t> Pixels(size_t(W * 2 * H), 0xFF202020);
    for (const auto& [Bounds, Vertical] : {std::pair{Rect(0, 0, W, H), false}, std::pair{Rect(W, 0, W + H, H), true}}) {
        const auto Data = Region(Wave, Bounds, Vertical);
        for (Integer I = 0; I < Data->Count(); ++I) {
            const TRect R = Data->Rects()[I];
            for (Integer Y = R.Top; Y < R.Bottom; ++Y)
                for (Integer X = R.Left; X < R.Right; ++X)
                    Pixels[size_t(Y * W * 2 + X)] = Vertical ? 0xFFE0A040 : 0xFF40A0E0;
        }
    }
    // Every column of the horizontal bar holds some signal around the centre.
    for (Integer X = 0; X < W; ++X)
        EXPECT_TRUE(Pixels[size_t((H / 2) * W * 2 + X)] != 0xFF202020 ||
                    Pixels[size_t((H / 2 - 1) * W * 2 + X)] != 0xFF202020)
            << X;
    WritePng("xev-waveform-region", Pixels, W * 2, H);
}
