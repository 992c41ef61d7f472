#include "VOZ.Controls.Displays.SignalVisuals.h"

#include "VOZ.Manager.h"
#include "VOZ.Resources.h"
#include "VOZ.Skins.Settings.h"

#include "VOZControlFormTestSupport.h"

#include "OVIX.Visualization.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using TFrame = std::unique_ptr<TOVIXVisualData>;

// A frame whose mixed levels are all ALevel.
TFrame Frame(Word ALevel, bool ASound)
{
    TFrame Result(new TOVIXVisualData{});
    std::fill(std::begin(Result->LogarithmicSpectrum[2]), std::end(Result->LogarithmicSpectrum[2]), ALevel);
    Result->Reserved = ASound ? 1 : 0;
    return Result;
}

class SpectrumDisplay : public TControlFormTest
{
protected:
    void SetUp() override
    {
        TControlFormTest::SetUp();
        VOZManager()->Manifest()->SetCompatibilityMode(TVOZCompatibilityMode::cmv500);
        Display = NewControl<TVOZSpectrumDisplay>(Container, {10, 10, 0, 0}, {100, 100});
    }
    void TearDown() override
    {
        delete Display;
        VOZVisualizationsEnabled = true;
        TControlFormTest::TearDown();
    }

    TVOZSpectrumDisplay* Display = nullptr;
};

} // namespace

TEST_F(SpectrumDisplay, ColumnsShareTheWidthAndOldSkinsRecountThem)
{
    Show();
    Display->SetColumnsCount(30);
    EXPECT_EQ(Display->ColumnPitch(), 3);
    EXPECT_EQ(Display->ColumnWidth(), 2);
    EXPECT_EQ(Display->ColumnsCount(), 30);
    EXPECT_EQ(Display->BandEdges()[30], 255);
    for (Integer I = 1; I <= 30; ++I)
        EXPECT_LE(Display->BandEdges()[size_t(I - 1)], Display->BandEdges()[size_t(I)]) << I;
    VOZManager()->Manifest()->SetCompatibilityMode(TVOZCompatibilityMode::cmv300);
    Display->SetColumnsCount(30);
    EXPECT_EQ(Display->ColumnsCount(), 33);
    Display->SetColumnsCount(1000);
    EXPECT_LE(Display->ColumnsCount(), TVOZSpectrumDisplay::MaxColumns);
}

TEST_F(SpectrumDisplay, ABeatThrowsThePeakUpWhichSlowsAndThenFalls)
{
    Show();
    Display->SetColumnsCount(10);
    struct TStep
    {
        Word Level;
        bool Sound;
        SmallInt Column, Peak;
    };
    // Half the height on a beat: the peak rises 50 / 3 = 16 px a frame less one each frame.
    const TStep Steps[] = {{32768, true, 50, 50}, {0, false, 48, 65},  {0, false, 46, 79},
                           {0, false, 44, 92},    {0, false, 42, 100}, {0, true, 37, 100}};
    for (const TStep& S : Steps) {
        EXPECT_TRUE(Display->UpdateColumns(Frame(S.Level, S.Sound)->LogarithmicSpectrum[2], S.Sound));
        EXPECT_EQ(Display->ColumnHeight(0), S.Column);
        EXPECT_EQ(Display->PeakHeight(0), S.Peak);
    }
    // The speed runs out; then 1 px a frame in the upper half and 2 px in the lower one.
    const TFrame Silence = Frame(0, false);
    for (Integer I = 0; I < 11; ++I)
        (void)Display->UpdateColumns(Silence->LogarithmicSpectrum[2], false);
    EXPECT_EQ(Display->PeakHeight(0), 100);
    (void)Display->UpdateColumns(Silence->LogarithmicSpectrum[2], false);
    (void)Display->UpdateColumns(Silence->LogarithmicSpectrum[2], false);
    EXPECT_EQ(Display->PeakHeight(0), 98);
    for (Integer I = 0; I < 49; ++I)
        (void)Display->UpdateColumns(Silence->LogarithmicSpectrum[2], false);
    EXPECT_EQ(Display->PeakHeight(0), 49);
    (void)Display->UpdateColumns(Silence->LogarithmicSpectrum[2], false);
    (void)Display->UpdateColumns(Silence->LogarithmicSpectrum[2], false);
    EXPECT_EQ(Display->PeakHeight(0), 46);
    EXPECT_EQ(Display->ColumnHeight(0), 0);
}

TEST_F(SpectrumDisplay, SegmentedPeaksMoveInStepsAndTheSwitchFreezesTheDisplay)
{
    Display->Color()->SetValue(TAlphaColor(0xFF00FF00));
    Display->SetPeakLimitsSegmentation(3);
    Show();
    Display->SetColumnsCount(10);
    Display->FrameReady(*Frame(32768, true));
    EXPECT_EQ(Display->PeakHeight(0), 48);
    Paint("spectrum-display");
    // Columns of 9 px every 10 px, 50 px high in green; the peak a 3 px yellow mark at 48 px.
    const TZOLPixel32 Green{0, 255, 0, 255};
    const TZOLPixel32 Yellow{0, 255, 255, 255};
    EXPECT_TRUE(SamePixel(At({10 + 4, 110 - 10}), Green));
    EXPECT_FALSE(SamePixel(At({10 + 9, 110 - 10}), Green));
    EXPECT_TRUE(SamePixel(At({10 + 4, 110 - 47}), Yellow));
    EXPECT_TRUE(SamePixel(At({10 + 4, 110 - 46}), Yellow));
    EXPECT_FALSE(SamePixel(At({10 + 4, 110 - 44}), Yellow));

    VOZVisualizationsEnabled = false;
    Display->FrameReady(*Frame(0, false));
    EXPECT_EQ(Display->PeakHeight(0), 48);
    Paint();
    EXPECT_FALSE(SamePixel(At({10 + 4, 110 - 10}), Green));
}
