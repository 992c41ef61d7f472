/*
 * Checks the equalizer display's geometry, painting and mouse handling, most of it against real
 * pixels. The fixture gives the painter a stub provider with twenty bands and paints it into an
 * off-screen buffer, from which tests read single pixels or whole columns. Draw creates that
 * buffer, so it has to run before At or InkRows.
 */
#include "OVIX.UI.EqualizerDisplay.h"

#include "VOZ.RenderBuffer.h"

#include "VOZControlsTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// Holds the values the painter asks for, starting at 0.5, the middle. Values.at throws for an
// index outside 0 to 19, so a request for one band too many fails the test.
class TBands final : public TImplements<TInterfacedObject, IQUDEqualizerDisplayDataProvider>
{
    RTL_CLASS_INLINE(TBands, TInterfacedObject)
public:
    TBands() { Values.fill(0.5f); }

    float GetBandValue(Integer AIndex) override { return Values.at(size_t(AIndex)); }
    void SetBandValue(Integer AIndex, float AValue) override { Values.at(size_t(AIndex)) = AValue; }
    TPoint ClientToScreen(const TPoint& APoint) override { return APoint; }
    float GetPreampValue() override { return Preamp; }

    std::array<float, 20> Values;
    float Preamp = 0.5f;
};

class EqualizerPainter : public ::testing::Test
{
protected:
    static constexpr Integer W = 191;
    static constexpr Integer H = 50;

    void SetUp() override
    {
        Bands = TBands::Create();
        Painter.reset(TOVIXEqualizerDisplaySubClass::Create(Bands.get()));
        Painter->SetBounds(Rect(0, 0, W, H));
        // The preamp line stays off unless a test wants it, since InkRows could not tell its ink
        // from the curve's.
        Painter->ColorPreamp()->SetValue(claNone);
    }
    void Draw(const std::string& APngName)
    {
        Buffer.reset(CreateRenderBuffer(W, H));
        static_cast<TVOZRenderBufferWin32*>(Buffer.get())
            ->DrawWithCanvas(Rect(0, 0, W, H), false, [&](TCanvas* ACanvas) { Painter->Draw(ACanvas); });
        WriteRenderBufferPng(APngName, Buffer.get());
    }
    [[nodiscard]] TZOLPixel32 At(Integer X, Integer Y) const { return Buffer->Colors()[Y * W + X]; }
    // The rows of column X that carry some of the curve's colour.
    [[nodiscard]] std::vector<Integer> InkRows(Integer X) const
    {
        std::vector<Integer> Rows;
        for (Integer Y = 0; Y < H; ++Y)
            if (At(X, Y).A > 100) Rows.push_back(Y);
        return Rows;
    }

    // Declared before the painter, which gets a bare pointer to it, so that it is destroyed after
    // the painter.
    TInterfacePtr<TBands> Bands;
    std::unique_ptr<TOVIXEqualizerDisplaySubClass> Painter;
    std::unique_ptr<TVOZRenderBuffer> Buffer;
};

} // namespace

TEST_F(EqualizerPainter, BandsAtTheMiddleDrawAStraightLineInTheMiddleOfTheUsableHeight)
{
    // The height of 50 leaves 50 - 2 * 4 - 1 = 41 rows, and 0.5 lands at 4 + 20.5, taken as row
    // 24. Twenty bands over 191 columns stand 10 apart, so column 95 belongs to band 9; columns
    // outside the control go to the first or last band.
    EXPECT_EQ(Painter->Margin(), 4);
    EXPECT_EQ(Painter->UsableHeight(), 41);
    EXPECT_EQ(Painter->CurvePoint(0), TPoint(0, 24));
    EXPECT_EQ(Painter->CurvePoint(19).X, 190);
    EXPECT_EQ(Painter->BandAt(-5), 0);
    EXPECT_EQ(Painter->BandAt(95), 9);
    EXPECT_EQ(Painter->BandAt(400), 19);
    Draw("equalizer-flat");
    for (const Integer X : {5, 60, 95, 150, 185})
        EXPECT_EQ(InkRows(X), (std::vector<Integer>{24})) << X;
}

TEST_F(EqualizerPainter, AreaColoursFillAboveAndBelowTheCurve)
{
    // Band 9 sits at column 90, and the value 1 lifts the curve there to row 4.
    Bands->Values[9] = 1;
    Painter->ColorCurveArea1()->SetValue(TAlphaColor(0xFFFF0000));
    Painter->ColorCurveArea2()->SetValue(TAlphaColor(0xFF0000FF));
    Painter->ColorCurve()->SetValue(TAlphaColor(0xFFFFFFFF));
    Draw("equalizer-areas");
    EXPECT_TRUE(SamePixel(At(30, 10), {0, 0, 255, 255}));
    EXPECT_TRUE(SamePixel(At(30, 40), {255, 0, 0, 255}));
    EXPECT_TRUE(SamePixel(At(30, 0), {0, 0, 255, 255}));
    EXPECT_TRUE(SamePixel(At(30, 49), {255, 0, 0, 255}));
    // The raised band pulls the curve and the area below it up to the top margin.
    EXPECT_TRUE(SamePixel(At(90, 10), {255, 0, 0, 255}));
    EXPECT_TRUE(SamePixel(At(90, 2), {0, 0, 255, 255}));
}

TEST_F(EqualizerPainter, TheDefaultColourMarkerDrawsNothing)
{
    // Areas without a default that hold the marker, a curve of colour 0.
    Painter->ColorCurveArea1()->SetValue(claDefault);
    Painter->ColorCurveArea2()->SetValue(claDefault);
    Painter->ColorCurve()->SetValue(claNone);
    Draw("equalizer-nothing");
    for (Integer Y = 0; Y < H; ++Y)
        for (Integer X = 0; X < W; ++X)
            ASSERT_EQ(At(X, Y).A, 0) << X << "," << Y;
}

TEST_F(EqualizerPainter, APreampOfPlusFiveLiesTwoThirdsDownWhereMinusFiveIsDrawn)
{
    // The preamp counts from the top down: 4 + 41 * 20 / 30 = 31.3, row 31. Bands count from the
    // bottom up, so 10 / 30 reaches the same row.
    Bands->Preamp = 20.0f / 30;
    Painter->ColorPreamp()->SetValue(TAlphaColor(0xFF00FF00));
    Painter->ColorCurve()->SetValue(claNone);
    Draw("equalizer-preamp");
    EXPECT_EQ(InkRows(60), (std::vector<Integer>{31}));
    EXPECT_EQ(At(60, 31).G, 255);
    Bands->Values.fill(10.0f / 30);
    EXPECT_EQ(Painter->CurvePoint(4).Y, 31);
}

TEST_F(EqualizerPainter, OnlyASinglePressOfTheLeftButtonTracks)
{
    EXPECT_FALSE(Painter->MouseDown(TMouseButton::mbRight, {}));
    EXPECT_FALSE(Painter->MouseDown(TMouseButton::mbLeft, TShiftState{TShiftStateItem::ssDouble}));
    EXPECT_FALSE(Painter->Tracking());
    // Column 20 is band 2, which must keep its 0.5 because no press started tracking.
    Painter->MouseMove({}, 20, 0);
    EXPECT_EQ(Bands->Values[2], 0.5f);
}
