/*
 * Feeds hand-built sound frames to the spectrum, spectrogram and waveform displays and checks
 * their state and painted pixels, then drives the visualization display through its transitions
 * with a fake service. A frame goes in through FrameReady, or UpdateColumns for the bare column
 * arithmetic, and comes out as heights, a history picture or pixels read after Paint. Fixtures
 * place the controls at known offsets, so form coordinates are the display's origin plus a local
 * point. The manager's compatibility mode and VOZVisualizationsEnabled are shared state that
 * outlives a display, so tests set them before relying on them.
 */
#include "VOZ.Controls.Displays.SignalVisuals.h"

#include "VOZ.Layout.h"
#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"
#include "VOZ.Skins.Settings.h"

#include "VOZControlFormTestSupport.h"
#include "VOZLayoutTestSupport.h"

#include "OVIX.Visualization.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using TFrame = std::unique_ptr<TOVIXVisualData>;

// A frame whose mixed levels are all ALevel.
TFrame Frame(Word ALevel, bool ASound)
{
    // The braces value-initialise the frame, so both single channels and the waveform are zero
    // until a test fills them.
    TFrame Result(new TOVIXVisualData{});
    std::fill(std::begin(Result->LogarithmicSpectrum[2]), std::end(Result->LogarithmicSpectrum[2]), ALevel);
    // FrameReady gets no separate sound argument, so the flag travels in Reserved; UpdateColumns
    // takes it as a parameter instead.
    Result->Reserved = ASound ? 1 : 0;
    return Result;
}

class SpectrumDisplay : public TControlFormTest
{
protected:
    void SetUp() override
    {
        TControlFormTest::SetUp();
        // Pins the mode in which a requested column count is kept as given; the first test moves
        // to cmv300 to see it recounted.
        VOZManager()->Manifest()->SetCompatibilityMode(TVOZCompatibilityMode::cmv500);
        Display = NewControl<TVOZSpectrumDisplay>(Container, {10, 10, 0, 0}, {100, 100});
    }
    void TearDown() override
    {
        delete Display;
        // The flag is global and one test clears it. Restoring it here, not at the end of that
        // test, keeps later tests from starting with a frozen display.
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
    // 100 px over 30 columns gives a pitch of 100 / 30 = 3, of which 2 px are drawn and 1 px is
    // the gap.
    EXPECT_EQ(Display->ColumnPitch(), 3);
    EXPECT_EQ(Display->ColumnWidth(), 2);
    EXPECT_EQ(Display->ColumnsCount(), 30);
    EXPECT_EQ(Display->BandEdges()[30], 255);
    // Neighbouring edges may be equal but must not go backwards, or a column would cover a
    // negative range of bands.
    for (Integer I = 1; I <= 30; ++I)
        EXPECT_LE(Display->BandEdges()[size_t(I - 1)], Display->BandEdges()[size_t(I)]) << I;
    VOZManager()->Manifest()->SetCompatibilityMode(TVOZCompatibilityMode::cmv300);
    // The count is requested again after the mode change. The old mode fills the width at the 3 px
    // pitch, 100 / 3 = 33 columns, whatever the 30 asked for.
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
        // The result must be true for the last step too, where the peak stays at 100 and only the
        // column moves.
        EXPECT_TRUE(Display->UpdateColumns(Frame(S.Level, S.Sound)->LogarithmicSpectrum[2], S.Sound));
        EXPECT_EQ(Display->ColumnHeight(0), S.Column);
        EXPECT_EQ(Display->PeakHeight(0), S.Peak);
    }
    // The speed runs out; then 1 px a frame in the upper half and 2 px in the lower one.
    const TFrame Silence = Frame(0, false);
    // After the six steps the speed is 11, so eleven more frames bring it to 0 while the peak is
    // still held at the top.
    for (Integer I = 0; I < 11; ++I)
        (void)Display->UpdateColumns(Silence->LogarithmicSpectrum[2], false);
    EXPECT_EQ(Display->PeakHeight(0), 100);
    (void)Display->UpdateColumns(Silence->LogarithmicSpectrum[2], false);
    (void)Display->UpdateColumns(Silence->LogarithmicSpectrum[2], false);
    EXPECT_EQ(Display->PeakHeight(0), 98);
    // 98 less 49 single pixels is 49, just past the middle. The next two frames take 3 px
    // together, one step of each size, which places the change of speed here.
    for (Integer I = 0; I < 49; ++I)
        (void)Display->UpdateColumns(Silence->LogarithmicSpectrum[2], false);
    EXPECT_EQ(Display->PeakHeight(0), 49);
    (void)Display->UpdateColumns(Silence->LogarithmicSpectrum[2], false);
    (void)Display->UpdateColumns(Silence->LogarithmicSpectrum[2], false);
    EXPECT_EQ(Display->PeakHeight(0), 46);
    // The column had 37 px left and 64 silent frames to fall in, so it must stop at zero and not
    // go negative.
    EXPECT_EQ(Display->ColumnHeight(0), 0);
}

TEST_F(SpectrumDisplay, SegmentedPeaksMoveInStepsAndTheSwitchFreezesTheDisplay)
{
    Display->Color()->SetValue(TAlphaColor(0xFF00FF00));
    // Peak heights are cut down to a multiple of 3, so the 50 px column below gets its peak at 48.
    Display->SetPeakLimitsSegmentation(3);
    Show();
    Display->SetColumnsCount(10);
    Display->FrameReady(*Frame(32768, true));
    EXPECT_EQ(Display->PeakHeight(0), 48);
    Paint("spectrum-display");
    // Columns of 9 px every 10 px, 50 px high in green; the peak a 3 px yellow mark at 48 px.
    const TZOLPixel32 Green{0, 255, 0, 255};
    // Pixel fields are listed blue, green, red, alpha, which makes 0, 255, 255 yellow.
    const TZOLPixel32 Yellow{0, 255, 255, 255};
    // The display covers rows 10 to 109, so 110 - N is the row N px above its bottom edge. Column
    // 0 fills x 10 to 18 and x 19 is the gap.
    EXPECT_TRUE(SamePixel(At({10 + 4, 110 - 10}), Green));
    EXPECT_FALSE(SamePixel(At({10 + 9, 110 - 10}), Green));
    EXPECT_TRUE(SamePixel(At({10 + 4, 110 - 47}), Yellow));
    EXPECT_TRUE(SamePixel(At({10 + 4, 110 - 46}), Yellow));
    // The mark takes the rows 48, 47 and 46 px above the bottom and lies over the 50 px column, so
    // 44 px up the column's own colour shows again.
    EXPECT_FALSE(SamePixel(At({10 + 4, 110 - 44}), Yellow));

    VOZVisualizationsEnabled = false;
    // A silent frame would lower the peak if it were processed; an unchanged 48 shows that the
    // switch drops the frame before any arithmetic.
    Display->FrameReady(*Frame(0, false));
    EXPECT_EQ(Display->PeakHeight(0), 48);
    Paint();
    EXPECT_FALSE(SamePixel(At({10 + 4, 110 - 10}), Green));
}

// ---- Scrolling signal pictures ----

namespace {

// A frame whose mixed levels are ALevel below the band AFrom and zero from it, with first waveform
// samples ALeft and ARight.
TFrame SignalFrame(Word ALevel, float ALeft = 0, float ARight = 0)
{
    // The sound flag follows the level: SignalFrame(0) is a silent frame even when it carries
    // waveform samples.
    TFrame Result = Frame(ALevel, ALevel != 0);
    Result->Waveform[0][0] = ALeft;
    Result->Waveform[1][0] = ARight;
    return Result;
}

class SignalDisplays : public TControlFormTest
{
protected:
    void SetUp() override
    {
        TControlFormTest::SetUp();
        // Both displays are 60 by 40 px, one above the other, so the newest history column is 59
        // and the rows run from 0 to 39.
        Spectrogram = NewControl<TVOZSpectrogramDisplay>(Container, {10, 10, 0, 0}, {60, 40});
        Waveform = NewControl<TVOZWaveformDisplay>(Container, {10, 60, 0, 0}, {60, 40});
    }
    void TearDown() override
    {
        delete Waveform;
        delete Spectrogram;
        TControlFormTest::TearDown();
    }
    // The history's column X at row Y.
    static TZOLPixel32 History(TVOZCustomSignalDisplay* ADisplay, Integer X, Integer Y)
    {
        // Pixels are stored row by row from the top, so X and Y must lie inside the picture as it
        // is now; its width changes when the control is resized.
        return ADisplay->Picture()->Colors()[Y * ADisplay->Picture()->Width() + X];
    }
    // Columns of the history's top row that are not background.
    static std::vector<Integer> LitColumns(TVOZCustomSignalDisplay* ADisplay)
    {
        // One row is enough because the frames used with it have the same level in every band. The
        // comparison uses the current background, so changing that colour changes what counts as
        // lit.
        std::vector<Integer> Result;
        for (Integer X = 0; X < ADisplay->Picture()->Width(); ++X)
            if (!SamePixel(History(ADisplay, X, 0), ADisplay->BackgroundPixel())) Result.push_back(X);
        return Result;
    }

    TVOZSpectrogramDisplay* Spectrogram = nullptr;
    TVOZWaveformDisplay* Waveform = nullptr;
};

constexpr TZOLPixel32 White{255, 255, 255, 255};
constexpr TZOLPixel32 Black{0, 0, 0, 255};

} // namespace

TEST_F(SignalDisplays, TheHistoryScrollsLeftAndStaysRightAlignedOnResize)
{
    Show();
    Spectrogram->FrameReady(*SignalFrame(65535));
    for (Integer I = 0; I < 9; ++I)
        Spectrogram->FrameReady(*SignalFrame(0));
    // Each frame adds one column at the right edge: the lit one starts at 59 and nine silent
    // frames push it to 59 - 9 = 50.
    EXPECT_EQ(LitColumns(Spectrogram), std::vector<Integer>{50});
    EXPECT_TRUE(SamePixel(History(Spectrogram, 50, 39), White));
    EXPECT_EQ(Spectrogram->IdleCount(), 9);
    // The widths are applied in turn to the same history, whose lit column is the tenth from the
    // right: 80 - 10 = 70, then 30 - 10 = 20. At width 5 it is cut off, and widening to 60 does
    // not bring it back.
    struct TCase
    {
        Integer Width;
        std::vector<Integer> Lit;
    } const Cases[] = {{80, {70}}, {30, {20}}, {5, {}}, {60, {}}};
    for (const TCase& C : Cases) {
        Spectrogram->PlaceInfo()->Size()->SetValue({C.Width, 40});
        Form->UpdateLayoutBounds();
        Paint();
        EXPECT_EQ(Spectrogram->Picture()->Width(), C.Width);
        EXPECT_EQ(LitColumns(Spectrogram), C.Lit) << C.Width;
        // Nine idle frames were counted, more than a width of 5 can hold, so shrinking has to
        // lower the counter as well.
        EXPECT_LE(Spectrogram->IdleCount(), C.Width);
    }
}

TEST_F(SignalDisplays, SpectrogramIntensitiesBlendTheColoursAsPremultipliedPixels)
{
    Show();
    // Opaque: intensity 128 of white over black is grey 128.
    Spectrogram->FrameReady(*SignalFrame(0x8000));
    EXPECT_TRUE(SamePixel(History(Spectrogram, 59, 20), {128, 128, 128, 255}));
    Spectrogram->FrameReady(*SignalFrame(0xFFFF));
    EXPECT_TRUE(SamePixel(History(Spectrogram, 59, 20), White));
    EXPECT_TRUE(SamePixel(History(Spectrogram, 58, 20), {128, 128, 128, 255}));
    // Half-opaque red over quarter-opaque black: red premultiplied to 128; k = 255 - 128 * 128 / 255 = 191;
    // red 0 * 191 / 255 + 128 * 128 / 255 = 64, alpha 64 * 191 / 255 + 128 * 128 / 255 = 48 + 64.
    Spectrogram->ColorContent()->SetValue(TAlphaColor(0x80FF0000));
    Spectrogram->ColorBackground()->SetValue(TAlphaColor(0x40000000));
    // Colours are given as alpha, red, green, blue and pixels start with blue. Red 255 times alpha
    // 128 / 255 is 128, hence 0, 0, 128, 128.
    EXPECT_TRUE(SamePixel(Spectrogram->ContentPixel(), {0, 0, 128, 128}));
    EXPECT_TRUE(SamePixel(Spectrogram->BackgroundPixel(), {0, 0, 0, 64}));
    Spectrogram->FrameReady(*SignalFrame(0x8000));
    EXPECT_TRUE(SamePixel(History(Spectrogram, 59, 20), {0, 0, 64, 112}));
    // Full intensity of a translucent colour still blends: k = 255 - 128 = 127; alpha 64 * 127 / 255 + 128.
    Spectrogram->FrameReady(*SignalFrame(0xFFFF));
    EXPECT_TRUE(SamePixel(History(Spectrogram, 59, 20), {0, 0, 128, 160}));
    Paint("spectrogram-translucent");
    // The painted pixel equals the history's, alpha included, so painting must not multiply by the
    // alpha a second time.
    EXPECT_TRUE(SamePixel(At({10 + 59, 10 + 20}), {0, 0, 128, 160}));
    // A transparent colour is all zero.
    Spectrogram->ColorBackground()->SetValue(TAlphaColor(0x00FF00FF));
    EXPECT_TRUE(SamePixel(Spectrogram->BackgroundPixel(), {0, 0, 0, 0}));
}

TEST_F(SignalDisplays, TheTopRowShowsTheHighestBand)
{
    Show();
    TFrame Levels = Frame(0, true);
    Levels->LogarithmicSpectrum[2][255] = 0xFFFF;
    // 40 rows: the bottom one shows band 255 - MulDiv(255, 39, 40) = 6.
    Levels->LogarithmicSpectrum[2][6] = 0x4000;
    Spectrogram->FrameReady(*Levels);
    EXPECT_TRUE(SamePixel(History(Spectrogram, 59, 0), White));
    // Row 1 maps to band 255 - MulDiv(255, 1, 40) = 249, which is zero; the single lit band must
    // not spread beyond its row.
    EXPECT_TRUE(SamePixel(History(Spectrogram, 59, 1), Black));
    EXPECT_TRUE(SamePixel(History(Spectrogram, 59, 39), {64, 64, 64, 255}));
    // The left channel is all silence.
    Spectrogram->SetSource(TVOZSignalSource::ssLeft);
    // The same frame is sent again, so only the change of source can turn the top row black: Frame
    // fills the mixed levels alone.
    Spectrogram->FrameReady(*Levels);
    EXPECT_TRUE(SamePixel(History(Spectrogram, 59, 0), Black));
}

TEST_F(SignalDisplays, WaveformBarsAreCentredAndClipped)
{
    Show();
    // The bar reaches the sample's magnitude times 20 px to each side of row 20: 0.5 gives rows 10
    // to 29. The common source takes the greater signed sample, not the louder one, so 0.25 and
    // -0.5 give 5 px. A sample of 3.0 is held to the full height, and a NaN draws nothing.
    struct TCase
    {
        TVOZSignalSource Source;
        float Left, Right;
        Integer Top, Bottom; // rows of the bar; Top == Bottom: none
    } const Cases[] = {
        {TVOZSignalSource::ssCommon, 0.5f, 0.25f, 10, 30},
        {TVOZSignalSource::ssCommon, 0.25f, -0.5f, 15, 25},
        {TVOZSignalSource::ssLeft, -0.5f, 0.9f, 10, 30},
        {TVOZSignalSource::ssRight, 0.5f, 0.1f, 18, 22},
        {TVOZSignalSource::ssLeft, 3.0f, 0, 0, 40},
        {TVOZSignalSource::ssLeft, std::numeric_limits<float>::quiet_NaN(), 0, 20, 20},
        {TVOZSignalSource::ssLeft, 0, 0, 20, 20},
    };
    for (const TCase& C : Cases) {
        Waveform->SetSource(C.Source);
        Waveform->FrameReady(*SignalFrame(0, C.Left, C.Right));
        for (Integer Y = 0; Y < 40; ++Y)
            EXPECT_TRUE(SamePixel(History(Waveform, 59, Y), Y >= C.Top && Y < C.Bottom ? White : Black))
                << C.Left << " " << C.Right << " row " << Y;
        // All these frames have the sound flag off, so a drawn bar alone resets the counter; the
        // NaN case counts as idle.
        EXPECT_EQ(Waveform->IdleCount() == 0, C.Top < C.Bottom);
    }
    Paint("waveform");
}

TEST_F(SignalDisplays, AWidthOfSilenceStopsScrollingAndRepainting)
{
    // A layout of its own is used because its window records invalidated areas, which the test
    // needs to see that repainting stops.
    const std::unique_ptr<TTestLayoutWindow> Window(TTestLayoutWindow::Create());
    const std::unique_ptr<TVOZLayout> Root(TVOZLayout::Create(Window.get()));
    auto* Box = AddItem<TVOZLayoutContainer>(Root.get(), TVOZLayoutAlignment::laClient);
    auto* Display = NewControl<TVOZSpectrogramDisplay>(Box, {0, 0, 0, 0}, {60, 40});
    Root->SetBounds({0, 0, 300, 200});
    Display->FrameReady(*SignalFrame(65535));
    // Sixty silent frames are exactly the width, so the last of them pushes the lit column out of
    // the picture.
    for (Integer I = 0; I < 60; ++I)
        Display->FrameReady(*SignalFrame(0));
    EXPECT_EQ(Display->IdleCount(), 60);
    EXPECT_TRUE(LitColumns(Display).empty());
    // The scrolling so far has invalidated the window, and only what follows should count.
    Window->Invalidated.clear();
    for (Integer I = 0; I < 100; ++I)
        Display->FrameReady(*SignalFrame(0));
    // The counter halts at 61, one past the width, instead of running on to 160; from there a
    // silent frame changes nothing visible.
    EXPECT_EQ(Display->IdleCount(), 61);
    EXPECT_TRUE(Window->Invalidated.empty());
    Display->FrameReady(*SignalFrame(65535));
    EXPECT_EQ(Display->IdleCount(), 0);
    EXPECT_FALSE(Window->Invalidated.empty());
    EXPECT_EQ(LitColumns(Display), std::vector<Integer>{59});
    // The display goes first; the root and then the window follow as the scope ends, in reverse
    // order of declaration, since the layout was created on the window.
    delete Display;
}

TEST_F(SignalDisplays, ContentOffsetsShrinkThePictureAndEmptyOnesIgnoreFrames)
{
    Show();
    Spectrogram->ContentOffsets()->SetValue({5, 2, 5, 2});
    EXPECT_EQ(Spectrogram->ContentRect(), TRect(5, 2, 55, 38));
    Spectrogram->FrameReady(*SignalFrame(65535));
    // The offsets leave 60 - 5 - 5 = 50 by 40 - 2 - 2 = 36 px. The size is read after a frame has
    // arrived for the new content area.
    EXPECT_EQ(Spectrogram->Picture()->Size(), TSize(50, 36));
    Paint();
    // The newest picture column is 49 and the content starts 5 px in, so it is painted at 10 + 5 +
    // 49 = 10 + 54.
    EXPECT_TRUE(SamePixel(At({10 + 54, 10 + 20}), White));
    EXPECT_FALSE(SamePixel(At({10 + 56, 10 + 20}), White));
    // Offsets of 30 on both sides use up all 60 px. The frame must then be ignored and painting
    // must cope with an empty picture.
    Spectrogram->ContentOffsets()->SetValue({30, 0, 30, 0});
    Spectrogram->FrameReady(*SignalFrame(65535));
    EXPECT_TRUE(Spectrogram->Picture()->Empty());
    Paint();
}

// ---- The visualization's frame ----

namespace {

// A visualization of one colour that notes the clicks and full-screen toggles it receives.
class TFakeVisual final : public TImplements<TInterfacedObject, IVOZBindingServiceVisual>
{
    RTL_CLASS_INLINE(TFakeVisual, TInterfacedObject)
public:
    bool HasImage() override { return Shown; }
    void BoundsChanged() override { ++BoundsChanges; }
    void Draw(TZOLBaseDib* ATarget, const TRect& ARect) override
    {
        // Targets other than a render buffer are left untouched.
        if (auto* Buffer = dynamic_cast<TVOZRenderBuffer*>(ATarget)) Buffer->FillRectangle(ARect, Color);
    }
    TSize GetImageSize() override { return {}; }
    void ToggleFullScreen() override { Log.push_back("full screen"); }
    void Click(float AX, float AY, TMouseButton AButton) override
    {
        // Positions arrive as fractions of the display and are logged in rounded hundredths, so on
        // a 100 px display they read as pixels and float noise drops out.
        Log.push_back("click " + std::to_string(std::lround(AX * 100)) + "," + std::to_string(std::lround(AY * 100)) +
                      " " + std::to_string(Integer(AButton)));
    }

    bool Shown = false;
    TAlphaColor Color = TAlphaColor(0xFF0000FF);
    Integer BoundsChanges = 0;
    std::vector<std::string> Log;
};

class VisualDisplay : public TControlFormTest
{
protected:
    void SetUp() override
    {
        TControlFormTest::SetUp();
        // The transitions run on timers; with the virtual clock, Wait decides how far they have
        // come, not the speed of the machine.
        UseVirtualTimerClock(true);
        Provider = TTestServiceProvider::Create(VOZManager());
        Provider->SetName(u"Player");
        // The link below finds the service by the names Player and Visual, so both are set before
        // it is added.
        Provider->Side->RegisterService(u"Visual", Visual.get());
        Display = NewControl<TVOZVisualDisplay>(Container, {10, 10, 0, 0}, {100, 100});
        // The idle picture: green.
        Display->Skin()->ImportImage(MakeSolidImage(100, 100, Green).get(), 96);
        Display->Bindings()->AddLink(u"Player", u"Visual", u"DisplayValue");
        Show();
    }
    void TearDown() override
    {
        // The display is bound to the provider's service, so it is deleted while the provider
        // still exists.
        delete Display;
        delete Provider;
        TControlFormTest::TearDown();
    }
    void Switch(bool AShown, TAlphaColor AColor)
    {
        // State and colour are set before the change is announced, because the display may ask the
        // visual for them during that call.
        Visual->Shown = AShown;
        Visual->Color = AColor;
        Provider->Side->Changed(u"Visual");
    }
    // The painted pixel at a point of the display.
    TZOLPixel32 Pixel(Integer X, Integer Y)
    {
        Paint();
        return At({10 + X, 10 + Y});
    }

    static constexpr TZOLPixel32 Green{0, 255, 0, 255};
    static constexpr TZOLPixel32 Red{0, 0, 255, 255};
    static constexpr TZOLPixel32 Blue{255, 0, 0, 255};
    TInterfacePtr<TFakeVisual> Visual{TFakeVisual::Create()};
    TTestServiceProvider* Provider = nullptr;
    TVOZVisualDisplay* Display = nullptr;
};

} // namespace

TEST_F(VisualDisplay, StartSlidesUpSwitchFadesAndStopSlidesDown)
{
    EXPECT_EQ(Display->State(), TVOZVisualDisplay::vdsIdle);
    EXPECT_TRUE(SamePixel(Pixel(50, 50), Green));
    // Start: the idle picture moves up by the progress while the visualization fades in.
    Switch(true, TAlphaColor(0xFFFF0000));
    EXPECT_EQ(Display->State(), TVOZVisualDisplay::vdsStarting);
    EXPECT_TRUE(Display->Active());
    // 150 ms is about half of the transition: the idle picture has moved up some 50 px, so row 40
    // still shows it and row 60 is uncovered. The 200 ms that follow run past the end.
    Wait(150);
    Paint("visual-display-starting");
    EXPECT_TRUE(SamePixel(At({10 + 50, 10 + 40}), Green));
    const TZOLPixel32 Uncovered = At({10 + 50, 10 + 60});
    EXPECT_NEAR(Uncovered.R, 128, 20);
    EXPECT_EQ(Uncovered.G, 0);
    Wait(200);
    EXPECT_EQ(Display->State(), TVOZVisualDisplay::vdsShowing);
    EXPECT_TRUE(SamePixel(Pixel(50, 50), Red));
    // Frames repaint only while a visualization shows.
    Display->FrameReady(*Frame(0, false));
    // Switch: the old picture under the new one fading in. The provider announces the change before the
    // new visualization draws.
    Switch(true, TAlphaColor(0xFFFF0000));
    // Red is still set while Switch announces the change, so the old picture has to be red
    // already; the new one draws blue. Half way, both channels are near 128.
    Visual->Color = TAlphaColor(0xFF0000FF);
    EXPECT_EQ(Display->State(), TVOZVisualDisplay::vdsSwitching);
    Wait(150);
    Paint("visual-display-switching");
    const TZOLPixel32 Mixed = At({10 + 50, 10 + 50});
    EXPECT_NEAR(Mixed.R, 128, 20);
    EXPECT_NEAR(Mixed.B, 128, 20);
    Wait(200);
    EXPECT_EQ(Display->State(), TVOZVisualDisplay::vdsShowing);
    EXPECT_TRUE(SamePixel(Pixel(50, 50), Blue));
    // Stop: the idle picture comes back down over the fading last picture.
    Switch(false, TAlphaColor(0xFF0000FF));
    EXPECT_EQ(Display->State(), TVOZVisualDisplay::vdsStopping);
    // Active turns false as soon as stopping begins, although the last picture is still fading
    // out.
    EXPECT_FALSE(Display->Active());
    Wait(150);
    Paint("visual-display-stopping");
    EXPECT_TRUE(SamePixel(At({10 + 50, 10 + 40}), Green));
    EXPECT_NEAR(At({10 + 50, 10 + 60}).B, 128, 20);
    Wait(200);
    EXPECT_EQ(Display->State(), TVOZVisualDisplay::vdsIdle);
    EXPECT_TRUE(SamePixel(Pixel(50, 50), Green));
    // A finished transition must not leave its animation object behind.
    EXPECT_EQ(Display->Animation(), nullptr);
}

TEST_F(VisualDisplay, AFullRefreshChangesAtOnceAndNoServiceShowsBlack)
{
    Visual->Shown = true;
    // Shown was set without an announcement, so the refresh itself has to read the service, and it
    // goes to showing without passing through the starting state.
    Display->Bindings()->FullRefresh();
    EXPECT_EQ(Display->State(), TVOZVisualDisplay::vdsShowing);
    EXPECT_TRUE(SamePixel(Pixel(50, 50), {255, 0, 0, 255}));
    // The links go: the service is dropped and the display stops, its last picture black.
    Display->Bindings()->Clear();
    Display->Bindings()->FullRefresh();
    EXPECT_EQ(Display->State(), TVOZVisualDisplay::vdsIdle);
    Display->Bindings()->AddLink(u"Player", u"Visual", u"DisplayValue");
    Switch(true, TAlphaColor(0xFFFF0000));
    Wait(400);
    Display->DropImageService();
    EXPECT_EQ(Display->State(), TVOZVisualDisplay::vdsStopping);
    // Early in the transition the idle picture has come down only a little, so row 95 still
    // belongs to the last picture, which is black without a service to draw it.
    Wait(30);
    EXPECT_TRUE(SamePixel(Pixel(50, 95), Black));
    Wait(400);
    EXPECT_EQ(Display->State(), TVOZVisualDisplay::vdsIdle);
    // An idle display that is told again that nothing shows stays as it is.
    Switch(false, TAlphaColor(0xFFFF0000));
    EXPECT_EQ(Display->State(), TVOZVisualDisplay::vdsIdle);
}

TEST_F(VisualDisplay, ClicksGoToTheVisualizationAndOldSkinsHitEverywhere)
{
    Display->Skin()->SetHitTestMode(TZOLSkinImageHitTestMode::ihtmTransparent);
    // With a transparent skin the old mode misses the idle display but hits it once a
    // visualization shows; from cmv400 on the skin's hit test mode decides even then.
    VOZManager()->Manifest()->SetCompatibilityMode(TVOZCompatibilityMode::cmv350);
    EXPECT_NE(Form->HitTestItem({50, 50}, vohkPress), Display);
    Switch(true, TAlphaColor(0xFFFF0000));
    EXPECT_EQ(Form->HitTestItem({50, 50}, vohkPress), Display);
    VOZManager()->Manifest()->SetCompatibilityMode(TVOZCompatibilityMode::cmv400);
    EXPECT_NE(Form->HitTestItem({50, 50}, vohkPress), Display);
    Display->Skin()->SetHitTestMode(TZOLSkinImageHitTestMode::ihtmOpaque);
    EXPECT_EQ(Display->GetDisplaySize(), TSize(100, 100));
    ClickAt(At(10 + 25, 10 + 75));
    ClickAt(At(10 + 50, 10 + 10), TMouseButton::mbMiddle);
    // The right button is the context menu's.
    Display->MouseUp(TMouseButton::mbRight, {}, {50, 10});
    EXPECT_EQ(Visual->Log, (std::vector<std::string>{"click 25,75 0", "click 50,10 2"}));
    Visual->Log.clear();
    // Two presses and releases at one point make a double click, which is what toggles the full
    // screen.
    Null->MouseMove(At(10 + 40, 10 + 40));
    Null->MouseDown(TMouseButton::mbLeft, At(10 + 40, 10 + 40));
    Null->MouseUp(TMouseButton::mbLeft, At(10 + 40, 10 + 40));
    Null->MouseDown(TMouseButton::mbLeft, At(10 + 40, 10 + 40));
    Null->MouseUp(TMouseButton::mbLeft, At(10 + 40, 10 + 40));
    PumpMessages();
    // Searches the log instead of comparing it whole, since the presses may log plain clicks as
    // well.
    EXPECT_NE(std::find(Visual->Log.begin(), Visual->Log.end(), "full screen"), Visual->Log.end());
    EXPECT_EQ(Display->GetOwnerForm(), Form.get());
    // Earlier layout passes may have been counted already, so only the increase matters.
    const Integer Before = Visual->BoundsChanges;
    Display->SetBounds(Bounds(10, 10, 80, 80));
    EXPECT_GT(Visual->BoundsChanges, Before);
}
