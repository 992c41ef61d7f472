#include "TestControls.h"
#include "TestPng.h"

#include "UI.HintWindow.h"
#include "UI.Screen.h"

#include "Graphics.Colors.h"

namespace {

using HintWindow = TControlTest;

// A colour as the screen's 0xRRGGBB.
uint32_t ScreenColor(TColor AColor)
{
    const auto V = uint32_t(ColorToRGB(AColor));
    return ((V & 0xFF) << 16) | (V & 0xFF00) | ((V >> 16) & 0xFF);
}

TEST_F(HintWindow, ALongHintBreaksIntoLinesAndTheWindowStaysOnTheDesktopWithoutTakingTheFocus)
{
    TTestForm* Form = NewForm(Bounds(100, 100, 300, 200));
    ShowAndPaint(Form);
    THintWindow* W = THintWindow::Create(Owner);
    const TRect One = W->CalcHintRect(200, u"Open", nullptr);
    EXPECT_EQ(One.TopLeft(), Point(0, 0));
    EXPECT_LT(One.Width(), 200);
    const UnicodeString Long = u"Opens a file of any kind that the program knows, from any folder";
    const TRect Lines = W->CalcHintRect(200, Long, nullptr);
    EXPECT_LE(Lines.Width(), 200 + 6);
    EXPECT_GE(Lines.Height(), 2 * One.Height() - 4);

    // Next to the bottom right corner of the screen: moved back onto it, and 4 pixels taller.
    const TRect Desktop = Screen()->DesktopRect();
    TRect R = Lines;
    R.Offset(Desktop.Right - 50, Desktop.Bottom - 10);
    W->ActivateHint(R, Long);
    EXPECT_EQ(W->BoundsRect(), Bounds(Desktop.Right - Lines.Width(), Desktop.Bottom - Lines.Height() - 4,
                                      Lines.Width(), Lines.Height() + 4));
    EXPECT_TRUE(IsWindowVisible(W->Handle()));
    EXPECT_EQ(GetActiveWindow(), Form->Handle());
    EXPECT_EQ(Null->Focus(), Null->NativeHandleOf(Form->Handle()));

    // The text on the hint colour, inside a frame.
    R = W->CalcHintRect(200, u"Save", nullptr);
    R.Offset(150, 150);
    W->ActivateHint(R, u"Save");
    PumpMessages();
    const TRect Shown = W->BoundsRect();
    WritePng("hint-window", Null->Compose(Shown), Shown.Width(), Shown.Height());
    EXPECT_EQ(ScreenAt(Shown.Left, Shown.Top), ScreenColor(clWindowFrame));
    EXPECT_EQ(ScreenAt(Shown.Right - 2, Shown.Bottom - 2), ScreenColor(clInfoBk));
    W->ReleaseHandle();
    EXPECT_FALSE(W->HandleAllocated());
}

} // namespace
