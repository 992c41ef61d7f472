/*
 * Checks the magnifier control by building a known picture on the screen and reading back the
 * pixels the glass has magnified. The fixture shows a red form, a blue square over it and a host
 * form with the glass beside them. Tests then set zoom, size or DPI, call UpdateBuffer with a
 * screen point and compare cells of the buffer with the expected colours. The pixel tests depend
 * on the exact window positions chosen in SetUp, since buffer coordinates are worked out from
 * them.
 */
#include "ZOL.UI.Controls.MagnifierGlass.h"

#include "CompoundControlTest.h"
#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.Graphics.h"
#include "ZOL.UI.Resources.h"

#include "UI.Forms.h"
#include "UI.Timers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The centre pixel of a buffer side at zoom F.
Integer RoundToCell(Integer ASize, Integer F)
{
    // For a side of 200 at F 4 this is 25 * 4 - 2 = 98, the middle of the cell 96..99.
    // std::nearbyint rounds halves to the even number by default, the same rounding the size test
    // expects of the glass.
    return Integer(std::nearbyint(double(ASize) / (2 * F))) * F - F / 2;
}

// A red form with a blue square at (300, 300)..(340, 340) of the screen, and a glass elsewhere.
class MagnifierGlass : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        Picture.reset(TForm::Create(nullptr));
        Picture->SetBorderStyle(TFormBorderStyle::bsNone);
        Picture->SetBounds(200, 200, 200, 200);
        Picture->SetColor(clRed);
        Picture->Show();
        // Shown after Picture so that it lies on top of it; the red form still surrounds it on
        // every side.
        Square.reset(TForm::Create(nullptr));
        Square->SetBorderStyle(TFormBorderStyle::bsNone);
        Square->SetBounds(300, 300, 40, 40);
        Square->SetColor(clBlue);
        Square->Show();
        Host.reset(TForm::Create(nullptr));
        Host->SetBorderStyle(TFormBorderStyle::bsNone);
        // Starts at x 600, well to the right of the picture, so the glass does not cover what it
        // is asked to capture.
        Host->SetBounds(600, 100, 300, 300);
        Glass = TZOLMagnifierGlass::Create(Host.get());
        Glass->SetBounds(0, 0, 200, 200);
        Glass->SetParent(Host.get());
        Host->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Host.reset();
        Square.reset();
        Picture.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    [[nodiscard]] TColor BufferAt(Integer X, Integer Y) const
    {
        // Puts the pixel's red in the lowest byte, the order of TColor, so results compare
        // directly with clRed or clBlue.
        const TZOLPixel32 P = PixelAt(Glass->Buffer(), X, Y);
        return TColor(P.R | P.G << 8 | P.B << 16);
    }

    std::unique_ptr<TForm> Picture;
    std::unique_ptr<TForm> Square;
    std::unique_ptr<TForm> Host;
    // Owned by Host, so it is gone once TearDown has reset Host.
    TZOLMagnifierGlass* Glass = nullptr;
};

TEST_F(MagnifierGlass, ZoomIsHeldBetweenTwoAndFifty)
{
    const std::pair<Integer, Integer> Cases[] = {{1, 2}, {80, 50}, {7, 7}, {2, 2}};
    for (const auto& [Set, Stored] : Cases) {
        Glass->SetZoom(Set);
        EXPECT_EQ(Glass->Zoom(), Stored) << Set;
    }
    // The last case left the zoom at 2, so setting 2 again is no change and the buffer object must
    // stay the same.
    const TZOLDib* Buffer = Glass->Buffer();
    Glass->SetZoom(2);
    EXPECT_EQ(Glass->Buffer(), Buffer) << "the same zoom keeps the buffer";
}

TEST_F(MagnifierGlass, TheSourceAndTheBufferFollowSizeAndZoom)
{
    Glass->SetZoom(4);
    // 101 / 4 = 25.25 gives 25 source pixels and a buffer of 100. 50 / 4 = 12.5 is a tie and goes
    // to the even 12, hence 48 and not 52.
    Glass->SetBounds(0, 0, 101, 50);
    EXPECT_EQ(Glass->ZoomFactor(), 4);
    EXPECT_EQ(Glass->SourceWidth(), 25);
    EXPECT_EQ(Glass->Buffer()->Width(), 100);
    EXPECT_EQ(Glass->SourceHeight(), 12);
    EXPECT_EQ(Glass->Buffer()->Height(), 48);
}

TEST_F(MagnifierGlass, AtOneAndAHalfTimesTheDpiZoomTwoIsThree)
{
    // 144 / 96 = 1.5, and 1.5 times the zoom of 2 gives a factor of 3. The buffer holds whole
    // cells, so its width divides by 3.
    Glass->ScaleForPPI(144);
    EXPECT_EQ(Glass->CurrentPPI(), 144);
    EXPECT_EQ(Glass->ZoomFactor(), 3);
    EXPECT_EQ(Glass->Buffer()->Width() % 3, 0);
    EXPECT_EQ(Glass->SourceWidth(), Integer(std::nearbyint(Glass->Width() / 3.0)));
}

TEST_F(MagnifierGlass, TheCentreCellIsThePixelUnderThePointer)
{
    Glass->SetZoom(4);
    // The pointer on the square's top-left pixel: the cell left of the centre is the form's red.
    Glass->UpdateBuffer(Point(300, 300));
    // Both centres are 98 here. CX - F = 94 lies in the cell for screen column 299, still red, and
    // CX + F + 1 = 103 in the cell for column 301, already blue.
    const Integer F = 4, CX = RoundToCell(Glass->Buffer()->Width(), F), CY = RoundToCell(Glass->Buffer()->Height(), F);
    EXPECT_EQ(Glass->ColorAtCursor(), clBlue);
    EXPECT_EQ(BufferAt(CX - F, CY + F), clRed);
    EXPECT_EQ(BufferAt(CX + F + 1, CY + F + 1), clBlue);
    // Grid lines at every cell edge, 1 pixel below f 5.
    const TColor Line = Glass->Style()->ColorGridLine()->GetAsColor();
    EXPECT_EQ(BufferAt(CX - F / 2, CY + F + 1), Line);
    EXPECT_NE(BufferAt(CX - F / 2 + 1, CY + F + 1), Line);
    // The crosshair in the colour opposite to blue's hue on the 0-255 scale: a yellow.
    EXPECT_EQ(BufferAt(CX + 3, CY), TColor(0x00FCFF));
    EXPECT_EQ(BufferAt(CX, CY - 5), TColor(0x00FCFF));
    // Painted for the pointer where it is.
    Null->MouseMove(Point(300, 300));
    PumpMessages();
    Glass->Repaint();
    EXPECT_EQ(Glass->ColorAtCursor(), clBlue);
    // This PixelAt reads the painted control as an RGB value, so the TColor has to be converted
    // first.
    EXPECT_EQ(PixelAt(Null, Glass, Point(CX - F, CY + F)), ColorToRgbPixel(clRed));
    WriteControlPng("magnifier-glass", Null, Glass);
}

TEST_F(MagnifierGlass, ZoomTwoDrawsNoGrid)
{
    // The square fills source pixels 29 .. 68 of the 100 captured around (320, 320).
    Glass->UpdateBuffer(Point(320, 320));
    // Source pixels 29 to 68 become buffer columns 58 to 137. A grid line at any cell edge would
    // break the run of blue.
    for (Integer X = 58; X < 138; ++X)
        EXPECT_EQ(BufferAt(X, 70), clBlue) << X;
}

TEST_F(MagnifierGlass, AnUnknownPointerCapturesAboveAndLeftOfTheScreen)
{
    Glass->SetZoom(10);
    Glass->UpdateBuffer(Point(-1, -1));
    EXPECT_EQ(Glass->SourceWidth(), 20);
    // (5, 5) is the middle of the first 10-pixel cell, clear of its edges. That cell lies outside
    // the screen and comes out black.
    EXPECT_EQ(BufferAt(5, 5), clBlack);
}

TEST_F(MagnifierGlass, TheTimerAsksTheOwnerThirtyTimesASecond)
{
    UseVirtualTimerClock(true);
    Integer Updates = 0;
    struct TCounter
    {
        Integer* Count;
        void Update(TObject*) { ++*Count; }
    } Counter{&Updates};
    Glass->OnUpdate = TNotifyEvent(&Counter, &TCounter::Update);
    // Time is read from the virtual clock, so the limit of 1000 ms for 30 updates does not depend
    // on the speed of the machine.
    const UInt64 Start = GetTimerClock();
    ASSERT_TRUE(PumpUntil([&] { return Updates >= 30; }));
    EXPECT_LE(GetTimerClock() - Start, 1000u);
    UseVirtualTimerClock(false);
}

TEST_F(MagnifierGlass, DesignedItShowsThePlainFill)
{
    Glass->SetDesigning(true);
    Glass->SetZoom(5);
    // The point is the middle of the blue square, so a real capture would not give the fill
    // colour.
    Glass->UpdateBuffer(Point(320, 320));
    EXPECT_EQ(BufferAt(2, 2), Glass->Style()->ColorContent1()->GetAsColor());
}

} // namespace
