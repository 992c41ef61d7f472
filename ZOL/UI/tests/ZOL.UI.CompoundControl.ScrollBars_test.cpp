/*
 * Checks how a scroll container lays out, clamps, paints and scrolls, with the real bars driven by
 * simulated mouse and timer input. The fixture gives the bars textures of known size and
 * calculates the engine at 200 by 150, so expected positions can be worked out by hand. Each test
 * sets a content size, which triggers a layout, and then acts through the engine. Key, wheel and
 * scroll-code input goes engine first, then to the content view info, which moves the viewport.
 * Time is virtual, so repeats and fades advance only when a test waits.
 */
#include "ZOL.UI.CompoundControl.ScrollBars.h"

#include "CompoundControlTest.h"

#include "TestFrames.h"

#include <memory>

namespace {

// Content of a given size over the whole client area, painted as a gradient of rows.
class TTestContent : public TZOLCompoundControlScrollContainerViewInfo
{
    RTL_CLASS_INLINE(TTestContent, TZOLCompoundControlScrollContainerViewInfo)
public:
    using TZOLCompoundControlScrollContainerViewInfo::TZOLCompoundControlScrollContainerViewInfo;

    // A plain field, so a new value has no effect until the next layout reads it in
    // CalculateContentLayout.
    TSize Size{100, 100};
    Integer Layouts = 0;

protected:
    void CalculateContentLayout() override
    {
        ++Layouts;
        SetContentWidth(Size.cx);
        SetContentHeight(Size.cy);
    }
    void DoDrawCells(TCanvas* Canvas) override
    {
        const TRect& C = ClientBounds();
        // Each row's red value is its content row modulo 256, so scrolling visibly shifts the
        // picture: row 10 with the viewport at 250 gives 260, which wraps to 4.
        for (Integer Y = C.Top; Y < C.Bottom; ++Y)
            zoFillRect(Canvas, Rect(C.Left, Y, C.Right, Y + 1), TColor(RGB(Byte(Y + ViewportY()), 120, 200)));
        // The inherited drawing runs after the gradient fill, which would otherwise cover whatever
        // it paints.
        TZOLCompoundControlScrollContainerViewInfo::DoDrawCells(Canvas);
    }
};

class TScrollEngine : public TZOLCompoundControlSubClass
{
    RTL_CLASS_INLINE(TScrollEngine, TZOLCompoundControlSubClass)
public:
    using TZOLCompoundControlSubClass::TZOLCompoundControlSubClass;

    // The unchecked cast holds because CreateViewInfo below makes nothing but a TTestContent.
    [[nodiscard]] TTestContent* Content() const { return static_cast<TTestContent*>(ViewInfo()); }
    void ScrollVertically(TScrollCode Code) override
    {
        Content()->ScrollByCode(TScrollBarKind::sbVertical, Code);
    }

protected:
    TZOLCompoundControlCustomViewInfo* CreateViewInfo() override { return TTestContent::Create(this); }
    void ProcessMouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift) override
    {
        Content()->ScrollByMouseWheel(Direction, Shift);
    }
};

class TScrollBars : public TEngineTest<TScrollEngine>
{
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        TZOLStyleScrollBox* S = Engine->StyleScrollBox();
        // The textures go in before the first calculation because the expected rectangles follow
        // their sizes: bars 20 pixels thick and buttons 16 long. The last argument shows up as the
        // red value of the painted part, 120 for buttons and 250 for thumbs, which lets a test
        // tell them apart by one pixel.
        S->TextureBackground(TScrollBarKind::sbHorizontal)->ImportImage(TestFrames(1, 4, 20, 0).get(), 96);
        S->TextureBackground(TScrollBarKind::sbVertical)->ImportImage(TestFrames(1, 20, 4, 0).get(), 96);
        S->TextureButtons(TScrollBarKind::sbHorizontal)->ImportImage(TestFrames(8, 16, 20, 120).get(), 96);
        S->TextureButtons(TScrollBarKind::sbVertical)->ImportImage(TestFrames(8, 20, 16, 120).get(), 96);
        S->TextureThumb(TScrollBarKind::sbHorizontal)->ImportImage(TestFrames(4, 20, 20, 250).get(), 96);
        S->TextureThumb(TScrollBarKind::sbVertical)->ImportImage(TestFrames(4, 20, 20, 250).get(), 96);
        Engine->Calculate(Rect(0, 0, 200, 150));
        // A window under the engine's place, so that the pressed buttons show in the key state.
        ShowWindow(Form(Rect(100, 100, 300, 250), WS_POPUP), SW_SHOWNOACTIVATE);
        PumpMessages();
    }

    void SetContent(Integer W, Integer H)
    {
        // The size must be stored before the layout change is announced, since that change
        // recalculates at once when no update bracket is open.
        Content()->Size = {W, H};
        Engine->Changed(cccnLayout);
    }
    [[nodiscard]] TTestContent* Content() const { return Engine->Content(); }
    [[nodiscard]] TZOLCompoundControlScrollBarViewInfo* VBar() const { return Content()->VScrollBar(); }
    void Wait(Cardinal Ms)
    {
        // Moves the virtual clock relative to its present value, then pumps so that timers now due
        // can fire. No real time has to pass, which makes 399 ms and 400 ms distinguishable.
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + Ms);
        PumpMessages();
    }
    // The pointer of the display and the engine's mouse together, in the engine's coordinates.
    void Press(TPoint P, TShiftState Extra = {})
    {
        // The display is told first and its messages pumped, so the button already shows as down
        // when the engine handles its own MouseDown. MoveTo and Release keep the same order.
        Null->MouseMove(Host->ClientToScreen(P));
        Null->MouseDown(TMouseButton::mbLeft, Host->ClientToScreen(P));
        PumpMessages();
        Extra.Include(TShiftStateItem::ssLeft);
        Engine->MouseDown(TMouseButton::mbLeft, Extra, P);
    }
    void MoveTo(TPoint P)
    {
        Null->MouseMove(Host->ClientToScreen(P));
        PumpMessages();
        Engine->MouseMove({TShiftStateItem::ssLeft}, P);
    }
    void Release(TPoint P)
    {
        Null->MouseUp(TMouseButton::mbLeft, Host->ClientToScreen(P));
        PumpMessages();
        Engine->MouseUp(TMouseButton::mbLeft, {}, P);
    }
};

// The vertical bar takes 20 of the 200 pixels, leaving 180. Content 180 wide still fits there, so
// no horizontal bar follows; at 190 it does, and that bar in turn cuts the height from 150 to 130.
TEST_F(TScrollBars, BarsAppearFromTheFirstPixelOfOverflowAndTakeTheirRoom)
{
    SetContent(180, 150);
    EXPECT_FALSE(VBar()->Visible()) << "exactly as tall as the client area";
    EXPECT_EQ(Content()->ClientBounds(), Rect(0, 0, 200, 150));
    SetContent(180, 151);
    EXPECT_TRUE(VBar()->Visible());
    EXPECT_FALSE(Content()->HScrollBar()->Visible());
    EXPECT_EQ(VBar()->Bounds(), Rect(180, 0, 200, 150));
    EXPECT_EQ(Content()->ClientBounds(), Rect(0, 0, 180, 150));
    // 190 fits beside no bar, not beside the vertical one: both appear in one pass.
    SetContent(190, 151);
    EXPECT_TRUE(Content()->HScrollBar()->Visible());
    EXPECT_EQ(Content()->ClientBounds(), Rect(0, 0, 180, 130));
    EXPECT_EQ(Content()->SizeGripArea(), Rect(180, 130, 200, 150));
    EXPECT_EQ(VBar()->FirstButton()->Bounds(), Rect(180, 0, 200, 16));
    // The vertical bar now ends above the size grip, so its last button spans 130 - 16 = 114 to
    // 130.
    EXPECT_EQ(VBar()->SecondButton()->Bounds(), Rect(180, 114, 200, 130));

    TZOLDib* Dib = TZOLDib::Create(200, 150);
    Engine->Draw(Dib->GetCanvas());
    WriteDibPng("CompoundControl_scrollbars", Dib);
    EXPECT_EQ(PixelAt(Dib, 190, 5).R, 120) << "the first button's texture";
    EXPECT_EQ(PixelAt(Dib, 190, 20).R, 250) << "the thumb right below it";
    delete Dib;
}

// The largest position is the content height less the client height: 1000 - 150 = 850, and 400 -
// 150 = 250 after shrinking. Content that fits again forces the position to 0 and hides the bar.
TEST_F(TScrollBars, TheViewportIsClampedAndPulledBackWhenTheContentShrinks)
{
    SetContent(180, 1000);
    Content()->SetViewportY(5000);
    EXPECT_EQ(Content()->ViewportY(), 850);
    Content()->SetViewportY(-3);
    EXPECT_EQ(Content()->ViewportY(), 0);
    Content()->SetViewportY(700);
    SetContent(180, 400);
    EXPECT_EQ(Content()->ViewportY(), 250);
    EXPECT_EQ(VBar()->ScrollInfo().Position, 250);
    SetContent(180, 100);
    EXPECT_EQ(Content()->ViewportY(), 0);
    EXPECT_FALSE(VBar()->Visible());
}

TEST_F(TScrollBars, CodesAndTheWheelMoveByLinesAndPages)
{
    SetContent(180, 1000);
    // The expected values are cumulative, so the order of the rows matters. A line is 5 pixels and
    // a page is the client height of 150: 0, 5, 155, 150, then the end at 850, back a page to 700,
    // and 0. The wheel check below relies on ending at 0.
    const std::pair<TScrollCode, Integer> Steps[] = {
        {TScrollCode::scLineDown, 5}, {TScrollCode::scPageDown, 155}, {TScrollCode::scLineUp, 150},
        {TScrollCode::scBottom, 850}, {TScrollCode::scPageUp, 700},   {TScrollCode::scTop, 0},
    };
    for (const auto& [Code, Expected] : Steps) {
        Engine->ScrollVertically(Code);
        EXPECT_EQ(Content()->ViewportY(), Expected) << Integer(Code);
    }
    // The line count per wheel notch is read at run time, so the expectation follows the setting
    // instead of assuming a number.
    const Integer Lines = TZOLMouseWheel::GetScrollLines({});
    Engine->MouseWheel(TZOLMouseWheelDirection::mwdDown, {});
    EXPECT_EQ(Content()->ViewportY(), 5 * Lines);
}

TEST_F(TScrollBars, ButtonsRepeatAfter400ThenEvery60Ms)
{
    SetContent(180, 1000);
    // The second button covers rows 134 to 150. The press itself scrolls one line, before any
    // timer runs.
    Press({190, 140});
    EXPECT_EQ(Content()->ViewportY(), 5);
    Wait(399);
    EXPECT_EQ(Content()->ViewportY(), 5);
    Wait(1);
    EXPECT_EQ(Content()->ViewportY(), 10);
    Wait(60);
    EXPECT_EQ(Content()->ViewportY(), 15);
    Release({190, 140});
    Wait(500);
    EXPECT_EQ(Content()->ViewportY(), 15);
    // Releasing must also drop the repeat timer, not just stop the scrolling.
    EXPECT_EQ(static_cast<TZOLCompoundControlScrollBarButtonViewInfo*>(VBar()->SecondButton())->RepeatTimer(),
              nullptr);
}

TEST_F(TScrollBars, HoldingTheTrackPagesUntilTheThumbPassesTheMouse)
{
    SetContent(180, 1000);
    const Integer Thumb = VBar()->ThumbnailSize();
    // Row 110 lies on the track between the thumb and the second button, so the press pages
    // downwards. The next page comes after 60 ms, without the 400 ms delay the buttons have.
    Press({190, 110});
    const Integer First = Content()->ViewportY();
    EXPECT_GT(First, 0) << "the first page at the press";
    Wait(60);
    EXPECT_GT(Content()->ViewportY(), First);
    for (Integer I = 0; I < 10; ++I)
        Wait(60);
    const TRect& T = VBar()->Thumb()->Bounds();
    // Paging moves in whole steps and seldom lands exactly on the mouse, so the thumb may rest up
    // to one thumb length to either side of row 110.
    EXPECT_LE(T.Top, 110 + Thumb);
    EXPECT_GE(T.Bottom, 110 - Thumb) << "the thumb stopped at the mouse";
    const Integer Stopped = Content()->ViewportY();
    Wait(300);
    EXPECT_EQ(Content()->ViewportY(), Stopped);
    Release({190, 110});
}

TEST_F(TScrollBars, DraggingTheThumbSnapsBackFarAwayAndEscapeRestores)
{
    SetContent(180, 1000);
    const TRect Start = VBar()->Thumb()->Bounds();
    // Gripping 5 pixels below the thumb's top shows that the drag keeps the grip offset: the thumb
    // later moves by exactly the 30 pixels the mouse moved.
    const TPoint Grip = {190, Start.Top + 5};
    Press(Grip);
    MoveTo({Grip.X, Grip.Y + 3});
    EXPECT_FALSE(Engine->DragAndDropController()->IsActive()) << "inside the drag threshold";
    MoveTo({Grip.X, Grip.Y + 30});
    ASSERT_TRUE(Engine->DragAndDropController()->IsActive());
    EXPECT_EQ(VBar()->Thumb()->Bounds().Top, Start.Top + 30);
    const Integer Dragged = Content()->ViewportY();
    EXPECT_GT(Dragged, 0);
    // This puts the mouse at x = 331, which is 131 pixels right of the bar's edge at 200. The drag
    // stays active but shows the starting position until the mouse returns.
    MoveTo({Grip.X + 20 + 121, Grip.Y + 30});
    EXPECT_EQ(Content()->ViewportY(), 0) << "more than 120 pixels away";
    EXPECT_EQ(VBar()->Thumb()->Bounds(), Start);
    MoveTo({Grip.X, Grip.Y + 30});
    EXPECT_EQ(Content()->ViewportY(), Dragged) << "back near the bar";
    Word Escape = VK_ESCAPE;
    Engine->KeyDown(Escape, {});
    EXPECT_FALSE(Engine->DragAndDropController()->IsActive());
    EXPECT_EQ(Content()->ViewportY(), 0);
    EXPECT_EQ(Engine->DragAndDropController()->Cursor(), crDefault);
    // The drag has already been cancelled by Escape; this lets the simulated button go before the
    // next press.
    Release({Grip.X, Grip.Y + 30});

    // Shift+click jumps the thumb's centre to the point.
    Press({190, 100}, {TShiftStateItem::ssShift});
    Release({190, 100});
    const TRect Jumped = VBar()->Thumb()->Bounds();
    EXPECT_EQ((Jumped.Top + Jumped.Bottom) / 2, 100);
}

TEST_F(TScrollBars, PartsLightUpUnderTheMouseAndFadeWhenItLeaves)
{
    SetContent(180, 1000);
    TZOLCompoundControlScrollBarPartViewInfo* Thumb = VBar()->Thumb();
    const TPoint Over = Thumb->Bounds().CenterPoint();
    Engine->MouseMove({}, Over);
    // The states seen here are 0 for normal, 1 for hot and 2 for pressed.
    EXPECT_EQ(Thumb->State(), 1);
    EXPECT_TRUE(Engine->HitTest()->GetHitObjectFlag(cchtScrollBar));
    Press(Over);
    EXPECT_EQ(Thumb->State(), 2);
    Release(Over);
    Engine->MouseMove({}, {50, 50});
    EXPECT_EQ(Thumb->State(), 0);
    // The animation is looked up by the part it belongs to. State drops to 0 immediately, while
    // the fade runs on until the virtual clock passes its end.
    TZOLAnimation* Fade = nullptr;
    EXPECT_TRUE(AnimationManager()->Find(Thumb, Fade)) << "from hover to normal";
    Wait(1000);
    EXPECT_FALSE(AnimationManager()->Find(Thumb, Fade));
}

TEST_F(TScrollBars, AThumbThatCannotStretchKeepsItsSizeAndTheRangeLosesThePage)
{
    // The stretch mode is changed before SetContent so that the following layout sees it.
    VBar()
        ->Style()
        ->TextureThumb(TScrollBarKind::sbVertical)
        ->Image()
        ->SetStretchMode(TZOLStretchMode::isCenter);
    SetContent(180, 1000);
    EXPECT_EQ(VBar()->ScrollInfo().Page, 0);
    // With a fixed thumb the page is reported as 0, so the range itself gives up the 150 visible
    // pixels: 999 - 150 = 849. The thumb keeps the 20 pixels of its texture and, at the end of the
    // content, touches the second button at 134.
    EXPECT_EQ(VBar()->ScrollInfo().Max, 999 - 150);
    EXPECT_EQ(VBar()->Thumb()->Bounds().Height(), 20);
    Content()->SetViewportY(850);
    EXPECT_EQ(VBar()->Thumb()->Bounds().Bottom, 150 - 16);
}

} // namespace
