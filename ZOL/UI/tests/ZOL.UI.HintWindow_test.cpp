/*
 * Shows the hint window on simulated monitors and checks where it lands, when it goes away and
 * what it paints. The fixture builds a host form and one hint under a common owner. A test then
 * shows the hint, pumps messages where painting matters, and reads back either the window
 * rectangle or the composed screen pixels. Text sizes are measured at run time, while insets, gaps
 * and colours are fixed numbers. One more test reaches the same window through the factory that
 * drop targets use.
 */
#include "ZOL.UI.HintWindow.h"

#include "TestWindows.h"

#include "ZOL.UI.DropTarget.h"
#include "ZOL.UI.Styles.h"

#include "ZOL.Graphics.TextLayout.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Forms.h"
#include "UI.Screen.h"

namespace {

class HintWindows : public TWindowTest
{
protected:
    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so the simulated window system is
        // there for the whole life of the windows.
        TWindowTest::SetUp();
        // A 1920 x 1080 monitor and, right of it, one at 150 %.
        Null->SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, 96},
                           {Rect(1920, 0, 3840, 1080), Rect(1920, 0, 3840, 1080), false, 144}});
        PumpMessages();
        Owner = TComponent::Create(nullptr);
        Host = TCustomForm::Create(Owner);
        Host->SetBounds(100, 100, 400, 300);
        Host->SetVisible(true);
        PumpMessages();
        Hint = TZOLHintWindow::Create(Owner);
        Hint->OnHide = TDelegate<void()>(this, &HintWindows::Hidden);
    }
    void TearDown() override
    {
        // Host and Hint are owned components, so this one delete frees both of them.
        delete Owner;
        TWindowTest::TearDown();
    }

    void Hidden() { ++Hides; }
    // HandleAllocated is asked first: a hint that has no window yet counts as hidden, and Handle()
    // is not called for it.
    [[nodiscard]] bool Shown() const { return Hint->HandleAllocated() && IsWindowVisible(Hint->Handle()); }
    [[nodiscard]] TRect Placed() const
    {
        TRect R;
        GetWindowRect(Hint->Handle(), R);
        return R;
    }

    TComponent* Owner = nullptr;
    TCustomForm* Host = nullptr;
    TZOLHintWindow* Hint = nullptr;
    Integer Hides = 0;
};

TEST_F(HintWindows, InsetsAndGapScaleWithTheMonitorsDpi)
{
    struct TCase
    {
        TRect Target;
        Integer InsetX, InsetY, Gap;
    };
    // At 150 %: 8 and 5 become 12 and 8 (7.5 rounded away from zero), the gap 9.
    const TCase Cases[] = {{Bounds(200, 200, 100, 20), 8, 5, 6}, {Bounds(2200, 200, 100, 20), 12, 8, 9}};
    std::vector<Integer> TextWidths;
    for (const TCase& C : Cases) {
        // Horz 0 and Vert 2 mean left-aligned and below. The first target gives left 200 - 8 = 192
        // and top 220 + 6 = 226, the second left 2200 - 12 = 2188 and top 220 + 9 = 229. The same
        // window is used for both, so it has to take on the new DPI when it changes monitor.
        Hint->ShowHintNear(u"", C.Target, 0, 2, 0);
        const Integer Dpi = zoGetMonitorDpi(C.Target.TopLeft());
        EXPECT_EQ(Hint->CurrentPPI(), Dpi);
        const TRect R = Placed();
        EXPECT_EQ(R.Left, C.Target.Left - C.InsetX) << Dpi;
        EXPECT_EQ(R.Top, C.Target.Bottom + C.Gap) << Dpi;
        // An empty text still gets the insets.
        const TRect Empty = Hint->CalcHintRect(500, u"", nullptr);
        EXPECT_EQ(Empty.Width(), 2 * C.InsetX) << Dpi;
        EXPECT_GE(Empty.Height(), 2 * C.InsetY - 4) << Dpi;
        // The window is 4 pixels taller than the calculated rectangle at both DPIs; this part does
        // not scale.
        EXPECT_EQ(R.Height(), Empty.Height() + 4) << Dpi;

        // Placed on a text: the text lands on the text rectangle.
        TZOLHintData Data;
        Data.TextRect = Bounds(10, 10, 40, 12);
        // The rectangle starts one inset up and left of the origin, so that the text itself begins
        // at the origin. Without a text rectangle, as after Reset, it starts at (0, 0).
        EXPECT_EQ(Hint->CalcHintRect(500, u"Text", &Data).TopLeft(), (TPoint{-C.InsetX, -C.InsetY})) << Dpi;
        Data.Reset();
        EXPECT_EQ(Data.TextRect, TRect());
        EXPECT_EQ(Hint->CalcHintRect(500, u"Text", &Data).TopLeft(), (TPoint{0, 0})) << Dpi;
        // The insets are taken off, so that the comparison after the loop is about the text alone.
        TextWidths.push_back(Hint->CalcHintRect(500, u"A longer hint text", nullptr).Width() - 2 * C.InsetX);
    }
    // The text grows with the DPI too.
    EXPECT_NEAR(TextWidths[1], TextWidths[0] * 3 / 2, TextWidths[0] / 10);
}

TEST_F(HintWindows, HintsArePlacedBesideTheirTargetAndInsideTheMonitor)
{
    const TRect Target = Bounds(400, 300, 200, 40);
    const TRect Size = Hint->CalcHintRect(1920 / 3, u"A hint", nullptr);
    // Measured instead of written down, because the size depends on the font.
    const Integer W = Size.Width(), H = Size.Height();
    struct TCase
    {
        Byte Horz, Vert;
        TPoint Expected;
    };
    // The target spans 400 to 600 across and 300 to 340 down, and the window is H + 4 tall. Vert 0
    // puts its bottom edge at 300 - 6, Vert 2 its top at 340 + 6, and Vert 1 lies halfway between
    // these two. Horz 0 starts one inset left of the target, Horz 1 is centred, and Horz 2 ends at
    // the target's right edge.
    const TCase Cases[] = {
        {0, 0, {400 - 8, 300 - 6 - H - 4}},
        {1, 1, {(400 + 600 - W) / 2, (300 - 6 + 340 + 6 - H - 4) / 2}},
        {2, 2, {600 - W, 340 + 6}},
    };
    for (const TCase& C : Cases) {
        Hint->ShowHintNear(u"A hint", Target, C.Horz, C.Vert, 0);
        EXPECT_EQ(Placed(), Bounds(C.Expected.X, C.Expected.Y, W, H + 4)) << int(C.Horz) << int(C.Vert);
    }

    // Past the right edge: moved left.
    Hint->ShowHintAt(u"A hint", {1900, 100}, 0);
    // Starting at 1900 the hint would cross 1920, so its right edge is put there; the top stays as
    // asked.
    EXPECT_EQ(Placed().TopLeft(), (TPoint{1920 - W, 100}));

    // Past the bottom: above the pointer, by half the cursor's height.
    Null->MouseMove({300, 1070});
    PumpMessages();
    Hint->ShowHintAt(u"A hint", {300, 1070}, 0);
    // The bottom edge ends at 1070 - 16 = 1054. That is below the work area's 1040, so the limit
    // is the whole monitor and not its work area.
    EXPECT_EQ(Placed().TopLeft(), (TPoint{300, 1070 - 16 - (H + 4)}));

    // Wider than the monitor: at its left edge.
    Null->SetMonitors({{Rect(0, 0, 90, 600), Rect(0, 0, 90, 600), true, 96}});
    PumpMessages();
    Hint->ShowHintAt(u"Unbreakablewordwiderthanthemonitor", {10, 100}, 0);
    EXPECT_GT(Placed().Width(), 90);
    // Aligning the right edge would give a negative left, so the left edge wins.
    EXPECT_EQ(Placed().Left, 0);
}

TEST_F(HintWindows, AHintShowsWithoutTakingTheFocusAndHidesAfterItsDelay)
{
    ASSERT_EQ(GetActiveWindow(), Host->Handle());
    // Times are read from the timer clock, which is why the delay can be compared for exactly 1500
    // below.
    const UInt64 Start = GetTimerClock();
    Hint->ShowHintAt(u"Saved", {300, 300}, 1500);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Placed().TopLeft(), (TPoint{300, 300}));
    EXPECT_EQ(GetActiveWindow(), Host->Handle());
    EXPECT_EQ(Null->Focus(), Null->NativeHandleOf(Host->Handle()));
    EXPECT_EQ(Null->Native(Null->NativeHandleOf(Hint->Handle()))->Params.Kind, TNativeKind::nkPopup);
    // The mouse goes through it.
    EXPECT_EQ(WindowFromPoint({310, 305}), Host->Handle());
    ASSERT_TRUE(PumpUntil([&] { return !Shown(); }));
    EXPECT_EQ(GetTimerClock() - Start, 1500u);
    EXPECT_EQ(Hides, 1);

    // A new show replaces the running delay; no delay stays until hidden.
    Hint->ShowHintAt(u"Saved", {300, 300}, 1000);
    Hint->ShowHintAt(u"Saved", {300, 300}, 0);
    // A click on the host, away from the hint, must not hide it.
    Null->Click(TMouseButton::mbLeft, {200, 200});
    const UInt64 Later = GetTimerClock();
    // A hint without delay runs no timer, so a helper window supplies one to wait for. Its 3000 is
    // longer than the replaced delay of 1000, which would have hidden the hint by then.
    HWND Clock = this->Form(Bounds(0, 0, 10, 10), WS_POPUP);
    SetTimer(Clock, 1, 3000, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return GetTimerClock() - Later >= 3000; }));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Hides, 1);

    // The wheel on it hides it.
    SendMessage(Hint->Handle(), WM_MOUSEWHEEL, WPARAM(120) << 16, 0);
    EXPECT_FALSE(Shown());
    // One hide came from the delay and one from the wheel; showing the hint again while it was
    // visible added none.
    EXPECT_EQ(Hides, 2);
}

TEST_F(HintWindows, TheTextIsMarkupWithoutLinksOnTheStylesGradient)
{
    Hint->ShowHintAt(u"[b]Bold[/b] see http://example.org", {300, 300}, 0);
    PumpMessages();
    Integer Styled = 0, Links = 0;
    TZOLTextLayoutBlockList* Blocks = Hint->TextLayout()->Blocks();
    for (Integer I = 0; I < Blocks->Count(); ++I) {
        // Links are tested first, so a link block would count as a link even if it were a font
        // style block too.
        if (dynamic_cast<TZOLTextLayoutBlockHyperlink*>(Blocks->Items(I)))
            ++Links;
        else if (dynamic_cast<TZOLTextLayoutBlockFontStyle*>(Blocks->Items(I)))
            ++Styled;
    }
    EXPECT_GT(Styled, 0);
    EXPECT_EQ(Links, 0);

    const TRect R = Placed();
    const std::vector<uint32_t> Pixels = Null->Compose(R);
    WritePng("zol-hint-window", Pixels, R.Width(), R.Height());
    // The pixels lie row by row; the mask drops the alpha byte.
    const auto At = [&](Integer X, Integer Y) { return Pixels[size_t(Y * R.Width() + X)] & 0xFFFFFF; };
    EXPECT_EQ(At(0, 0), 0x969696u);
    EXPECT_EQ(At(R.Width() - 1, R.Height() - 1), 0x969696u);
    // Column 2 is inside the frame and left of the text, so this is pure background: near white at
    // the top, slightly darker at the bottom.
    EXPECT_GE(At(2, 1) & 0xFF, 0xFAu);
    const uint32_t Bottom = At(2, R.Height() - 2);
    EXPECT_LT(Bottom & 0xFF, 0xF0u);
    EXPECT_GE(Bottom & 0xFF, 0xE6u);
    // Frame and background have a blue byte well above 0x40, so the dark pixels counted here
    // belong to the text.
    Integer Dark = 0;
    for (uint32_t P : Pixels)
        if ((P & 0xFF) < 0x40) ++Dark;
    EXPECT_GT(Dark, 10);
    // Square corners: no window region.
    EXPECT_FALSE(Null->Native(Null->NativeHandleOf(Hint->Handle()))->Shape.has_value());
}

TEST_F(HintWindows, ACornerRadiusRoundsTheWindow)
{
    Hint->Style()->CornerRadius = 3;
    // This place is clear of the host form, which ends at (500, 400), so the bare screen is behind
    // the corners.
    Hint->ShowHintAt(u"Round", {1000, 700}, 0);
    PumpMessages();
    EXPECT_TRUE(Null->Native(Null->NativeHandleOf(Hint->Handle()))->Shape.has_value());
    const TRect R = Placed();
    const std::vector<uint32_t> Pixels = Null->Compose(R);
    WritePng("zol-hint-window-round", Pixels, R.Width(), R.Height());
    // The corner is outside the window: the screen's black shows; the frame is inside.
    EXPECT_EQ(Pixels[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixels[size_t(R.Width() / 2)] & 0xFFFFFF, 0u);
    // Same column, one row further down: with a radius the frame begins in row 1, while a square
    // hint has it in row 0.
    EXPECT_EQ(Pixels[size_t(R.Width() + R.Width() / 2)] & 0xFFFFFF, 0x969696u);
}

TEST_F(HintWindows, TheColoursFollowTheResourceCollections)
{
    TZOLRootResourceCollectionImpl* Root = TZOLRootResourceCollection::GetInstance();
    // Both background colours are the same blue, which makes the gradient flat and lets a pixel be
    // compared exactly.
    for (const auto& [ID, Value] : {std::pair{u"Hint.Colors.Border", 0xFFFF0000u},
                                    {u"Hint.Colors.Background1", 0xFF0000FFu},
                                    {u"Hint.Colors.Background2", 0xFF0000FFu}})
        static_cast<TZOLResourceColor*>(Root->Items()->Add(ID, ClassOf<TZOLResourceColor>()))
            ->SetValue(TAlphaColor(Value));
    TZOLHintWindow* Styled = TZOLHintWindow::Create(Owner);
    Styled->ShowHintAt(u"Blue", {1000, 700}, 0);
    PumpMessages();
    // The root collection is shared, so the entries are removed before an assertion can leave the
    // test. The window has been painted by then.
    Root->Items()->Clear();
    const std::vector<uint32_t> Pixels = Null->Compose(Bounds(1000, 700, 3, 3));
    EXPECT_EQ(Pixels[0] & 0xFFFFFF, 0xFF0000u);
    // Index 4 of the 3 x 3 cut is (1, 1), the first pixel inside the frame.
    EXPECT_EQ(Pixels[4] & 0xFFFFFF, 0x0000FFu);
    // The text keeps its own default.
    EXPECT_EQ(Styled->Style()->ColorText(), TColor(0));

    // The published colours are the style's slots.
    const TPropInfo* Prop = TZOLStyleHint::StaticClass()->FindProperty(u"ColorBorder");
    ASSERT_NE(Prop, nullptr);
    EXPECT_EQ(Prop->GetObject(Styled->Style()), Styled->Style()->GetColor(0));
}

TEST_F(HintWindows, DropTargetsShowTheirHintsInIt)
{
    // Nothing in this test sets the factory; it has to be in place already.
    ASSERT_TRUE(TZOLDropTargetHook::HintWindowFactory);
    std::unique_ptr<TZOLDropHintWindow> Window = TZOLDropTargetHook::HintWindowFactory();
    Window->ShowHintAt(u"Drop here", {500, 400});
    PumpMessages();
    const std::vector<uint32_t> Pixels = Null->Compose(Bounds(500, 400, 1, 1));
    EXPECT_EQ(Pixels[0] & 0xFFFFFF, 0x969696u);
    EXPECT_EQ(GetActiveWindow(), Host->Handle());
}

} // namespace
