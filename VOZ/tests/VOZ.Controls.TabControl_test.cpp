/*
 * Drives a tab strip control with a fake tab service behind it and checks what the service is told
 * and what the control shows. The fixture registers the fake with a provider named Player; Link
 * binds the control to it and shows the window. Input then reaches the control, and the calls it
 * makes come back as text lines in the fake's log. The strip is 250 pixels wide and a tab 100, so
 * the usual four tabs overflow it and the offsets and drop points can be worked out by hand.
 */
#include "VOZ.Controls.TabControl.h"

#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Skins.Loader.h"

#include "VOZControlFormTestSupport.h"

#include "OVIX.Core.Messages.h"

#include "UI.Timers.h"
#include "ZOL.UI.Controls.TabControl.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Tabs 1..Count with captions "Tab n"; notes every call that changes something and tells the clients as
// a real service would.
class TFakeTabs final : public TImplements<TInterfacedObject, IVOZBindingServiceTabControl>
{
    RTL_CLASS_INLINE(TFakeTabs, TInterfacedObject)
public:
    // A key is the index plus one, so tab 0 has key 1 and never the null key, which GetActiveTab
    // and GetPlayingTab return for no tab.
    static TVOZTabKey Key(Integer AIndex) { return reinterpret_cast<TVOZTabKey>(uintptr_t(AIndex + 1)); }
    static Integer IndexOf(TVOZTabKey AKey) { return Integer(reinterpret_cast<uintptr_t>(AKey)) - 1; }

    bool CanCloseByDoubleClick() override { return CloseByDoubleClick; }
    bool CanDropFiles(TVOZTabKey) override { return true; }
    bool CanMoveTabs() override { return true; }
    TVOZTabKey GetActiveTab() override { return Active >= 0 ? Key(Active) : nullptr; }
    TVOZTabKey GetPlayingTab() override { return Playing >= 0 ? Key(Playing) : nullptr; }
    // Only logs. The order of the tabs stays as it was, so a test can try several moves in a row
    // against the same positions.
    void MoveTab(TVOZTabKey AKey, Integer ANewIndex) override
    {
        Log.push_back("move " + std::to_string(IndexOf(AKey)) + " to " + std::to_string(ANewIndex));
    }
    UnicodeString GetTabCaption(TVOZTabKey AKey) override { return u"Tab " + IntToStr(IndexOf(AKey)); }
    UnicodeString GetTabHint(TVOZTabKey AKey) override { return u"Hint " + IntToStr(IndexOf(AKey)); }
    // Active is set before the clients are told, so a client that then asks for the active tab
    // gets the new one.
    void ActivateTab(TVOZTabKey AKey, Integer ADirection) override
    {
        Log.push_back("activate " + std::to_string(IndexOf(AKey)) + " " + std::to_string(ADirection));
        Active = IndexOf(AKey);
        Notify([](IVOZBindingClientTabControl* AClient) { AClient->TabChanged(nullptr); });
    }
    void CloseTab(TVOZTabKey AKey) override { Log.push_back("close " + std::to_string(IndexOf(AKey))); }
    bool CreateTab() override
    {
        Log.push_back("create");
        return true;
    }
    void DropFiles(TVOZTabKey AKey, TZOLStringList* AFiles) override
    {
        Log.push_back("drop " + std::to_string(IndexOf(AKey)) + " " + std::string(UTF8Encode(AFiles->GetText())));
    }
    void DropFilesAsNewTab(Integer AIndex, TZOLStringList* AFiles, const UnicodeString& AName) override
    {
        Log.push_back("new tab " + std::to_string(AIndex) + " \"" + std::string(UTF8Encode(AName)) + "\" " +
                      std::string(UTF8Encode(AFiles->GetText())));
    }
    void EnumTabs(const TVOZTabEnumProc& AProc) override
    {
        for (Integer I = 0; I < Count; ++I)
            AProc(Key(I));
    }
    void Notify(const TVOZTabControlClientProc& AProc) { NotifyTabControlClients(Provider, AProc); }

    // A plain field: changing it tells no client, so a test that changes it clears the links and
    // links again.
    Integer Count = 4;
    Integer Active = 0;
    Integer Playing = -1;
    bool CloseByDoubleClick = true;
    TVOZBindingProvider* Provider = nullptr;
    std::vector<std::string> Log;
};

// Frame colours of the tab texture: normal grey, active red, hot green, active-hot blue.
constexpr TZOLPixel32 FrameColors[] = {{128, 128, 128, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}};

class TabControl : public TControlFormTest
{
protected:
    void SetUp() override
    {
        TControlFormTest::SetUp();
        // Timers follow this clock, not real time, so a test can look at an animation after
        // exactly 100 ms.
        UseVirtualTimerClock(true);
        Provider = TTestServiceProvider::Create(VOZManager());
        Provider->SetName(u"Player");
        Provider->Side->RegisterService(u"Tabs", Tabs.get());
        Tabs->Provider = Provider->Side.get();
        // The margins put the control at (10, 10) in the window, which is why the mouse and pixel
        // positions below add 10 to a control coordinate; a window y of 15 is control y 5.
        Control = NewControl<TVOZTabControl>(Container, {10, 10, 0, 0}, {250, 20});
        Control->TabsOptions()->Skin()->ImportImage(
            MakeFramedImage(100, 20, 4, [](Integer AFrame, Integer, Integer) { return FrameColors[AFrame]; }).get(),
            96);
    }
    void TearDown() override
    {
        delete Control;
        delete Provider;
        // Both switches are static and would carry over into later tests. Resetting them here also
        // covers a test that an assertion ends early.
        TVOZTabControlAnimationController::SmoothScrolling = true;
        TZOLCustomTabControl::MouseWheelSwitchesTabs = true;
        TControlFormTest::TearDown();
    }
    void Link()
    {
        Control->Bindings()->AddLink(u"Player", u"Tabs", u"Action");
        Show();
    }
    [[nodiscard]] std::vector<Integer> Keys() const
    {
        const auto& Positions = Control->ViewInfo()->KeyPositions();
        std::vector<Integer> Result;
        for (const Integer Position : Positions)
            Result.push_back(Position);
        return Result;
    }
    [[nodiscard]] Integer Offset() const { return Control->ViewInfo()->ScrollOffset; }
    // A press, moves and a release at control points, far from the last press in time.
    void Drag(std::initializer_list<TPoint> APoints)
    {
        Wait(1000);
        const TPoint First = *APoints.begin();
        Null->MouseMove(At(10 + First.X, 10 + First.Y));
        Null->MouseDown(TMouseButton::mbLeft, At(10 + First.X, 10 + First.Y));
        // The button is still down on return, so DropInfo and DragState can be read before Drop
        // releases it. After CancelMode the tests still call Drop for the release.
        for (const TPoint& P : APoints)
            Null->MouseMove(At(10 + P.X, 10 + P.Y));
        PumpMessages();
    }
    void Drop(TPoint APoint)
    {
        Null->MouseUp(TMouseButton::mbLeft, At(10 + APoint.X, 10 + APoint.Y));
        PumpMessages();
    }

    TInterfacePtr<TFakeTabs> Tabs{TFakeTabs::Create()};
    TTestServiceProvider* Provider = nullptr;
    TVOZTabControl* Control = nullptr;
};

} // namespace

TEST_F(TabControl, KeyPositionsSnappingAndNearestKeys)
{
    // Four tabs are 400 wide in a strip of 250. Showing whole tabs only, the last stop is 200,
    // where tabs 2 and 3 fit; with cut tabs allowed it is 400 - 250 = 150. Two tabs fit entirely
    // and leave the single stop 0, and no tabs leave no stop.
    struct TCase
    {
        Integer Count;
        bool Partly;
        std::vector<Integer> Keys;
    } const Cases[] = {{4, false, {0, 100, 200}}, {4, true, {0, 100, 150}}, {0, false, {}}, {2, false, {0}}};
    for (const TCase& C : Cases) {
        Tabs->Count = C.Count;
        Control->TabsOptions()->SetShowPartiallyVisibleTabs(C.Partly);
        Control->Bindings()->Clear();
        Link();
        EXPECT_EQ(Keys(), C.Keys) << C.Count << " " << C.Partly;
    }
    TVOZTabControlKeyPositions Positions;
    for (const Integer K : {0, 100, 200})
        Positions.Add(K);
    // Nearest returns an index, not an offset. 50 lies midway between 0 and 100 and goes to the
    // lower key; 900 gives the last one.
    EXPECT_EQ(Positions.Nearest(50), 0);
    EXPECT_EQ(Positions.Nearest(51), 1);
    EXPECT_EQ(Positions.Nearest(900), 2);
    // Snap compares the value with the offset where the move began. A move forward goes on to the
    // next key however short it is (10 from 0 gives 100), a move back to the previous one (60 from
    // 100 gives 0). Without a move the nearest key wins: 40 gives 0, 60 gives 100. Values outside
    // the range end at the first or last key.
    struct TSnap
    {
        Integer Value, Current, Expected;
    } const Snaps[] = {{50, 0, 100}, {10, 0, 100}, {100, 0, 100}, {150, 100, 200}, {60, 100, 0},
                       {40, 40, 0},  {60, 60, 100}, {-50, 0, 0},   {900, 200, 200}};
    for (const TSnap& S : Snaps)
        EXPECT_EQ(Positions.Snap(S.Value, S.Current), S.Expected) << S.Value << " from " << S.Current;
    // Without tabs nothing scrolls and neither scroll action is enabled.
    Tabs->Count = 0;
    Control->Bindings()->Clear();
    Link();
    Control->ScrollStep(1);
    EXPECT_EQ(Offset(), 0);
    TInterfacePtr<IVOZBindingServiceAccessibility> Up;
    ASSERT_TRUE(Control->QueryService(u"ScrollUp", IVOZBindingServiceAccessibility::IID, Up.ReleaseAndGetAddressOf()));
    EXPECT_FALSE(Up->GetEnabled());
}

TEST_F(TabControl, FramesFollowTheStateAndTheFrameCount)
{
    // Active adds 1 to the frame and hot adds 2. Playing adds 4 if the texture has frames for it:
    // with 4 frames it is ignored, with 6 it drops hot, with 8 it keeps both. Playing and hot
    // together give 2, 4 and 6.
    struct TCase
    {
        Byte State;
        Integer Frames4, Frames6, Frames8;
    } const Cases[] = {
        {0, 0, 0, 0},
        {vtsActive, 1, 1, 1},
        {vtsHot, 2, 2, 2},
        {vtsHot | vtsActive, 3, 3, 3},
        {vtsPlaying, 0, 4, 4},
        {vtsPlaying | vtsActive, 1, 5, 5},
        {vtsPlaying | vtsHot, 2, 4, 6},
        {vtsPlaying | vtsHot | vtsActive, 3, 5, 7},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(TVOZTabControl::FrameOf(C.State, 4), C.Frames4) << Integer(C.State);
        EXPECT_EQ(TVOZTabControl::FrameOf(C.State, 6), C.Frames6) << Integer(C.State);
        EXPECT_EQ(TVOZTabControl::FrameOf(C.State, 8), C.Frames8) << Integer(C.State);
    }
    // Drawn: the active tab red even while it plays, a hot inactive one green.
    Tabs->Playing = 0;
    Link();
    Null->MouseMove(At(10 + 150, 15));
    PumpMessages();
    EXPECT_EQ(Control->HotTab(), Control->ViewInfo()->Tabs()->Tab(1));
    Wait(1000);
    Paint("tab-control");
    EXPECT_TRUE(SamePixel(At({10 + 5, 10 + 2}), FrameColors[1]));
    EXPECT_TRUE(SamePixel(At({10 + 105, 10 + 2}), FrameColors[2]));
    // The third tab ends past the strip and is not drawn.
    EXPECT_FALSE(SamePixel(At({10 + 205, 10 + 2}), FrameColors[0]));
}

TEST_F(TabControl, TheScrollAnimationLandsOnAKeyAfter200ms)
{
    Link();
    Control->ScrollStep(1);
    EXPECT_TRUE(Control->Animation()->Running());
    Wait(100);
    EXPECT_NEAR(Offset(), 50, 10);
    Wait(100);
    PumpMessages();
    EXPECT_EQ(Offset(), 100);
    EXPECT_FALSE(Control->Animation()->Running());
    // Without smooth scrolling the offset jumps.
    TVOZTabControlAnimationController::SmoothScrolling = false;
    Control->ScrollStep(1);
    EXPECT_EQ(Offset(), 200);
    // The viewport service scrolls by key positions.
    TInterfacePtr<IVOZBindingServiceActionScroll> Viewport;
    ASSERT_TRUE(Control->QueryService(u"Viewport", IVOZBindingServiceActionScroll::IID, Viewport.ReleaseAndGetAddressOf()));
    Integer Min = 0, Max = 0, Page = 0, Delta = 0, Value = 0;
    // The scroll range counts keys, not pixels: 0 to 2 for the keys 0, 100 and 200, a page and a
    // step of one key, and value 2 for offset 200.
    Viewport->GetScrollInfo(Min, Max, Page, Delta, Value);
    EXPECT_EQ(std::vector<Integer>({Min, Max, Page, Delta, Value}), std::vector<Integer>({0, 2, 1, 1, 2}));
    Viewport->Scroll(0);
    EXPECT_EQ(Offset(), 0);
}

TEST_F(TabControl, ClicksAndTheWheel)
{
    Link();
    ClickAt(At(10 + 150, 15));
    ClickAt(At(10 + 150, 15), TMouseButton::mbMiddle);
    EXPECT_EQ(Tabs->Log, (std::vector<std::string>{"activate 1 0", "close 1"}));
    EXPECT_EQ(Control->ActiveTab(), Control->ViewInfo()->Tabs()->Tab(1));
    Tabs->Log.clear();
    // A double click closes the active tab; on empty space it makes one.
    Wait(1000);
    // Two presses with no time between them make the double click; the wait above keeps the
    // earlier clicks out of it.
    for (Integer I = 0; I < 2; ++I) {
        Null->MouseDown(TMouseButton::mbLeft, At(10 + 150, 15));
        Null->MouseUp(TMouseButton::mbLeft, At(10 + 150, 15));
    }
    PumpMessages();
    EXPECT_NE(std::find(Tabs->Log.begin(), Tabs->Log.end(), "close 1"), Tabs->Log.end());
    Tabs->Log.clear();
    // The wheel switches tabs unless Ctrl is down; with Ctrl it scrolls.
    Control->MouseWheel({}, true);
    EXPECT_EQ(Tabs->Log, std::vector<std::string>{"activate 0 -1"});
    Control->MouseWheel({}, false);
    EXPECT_EQ(Tabs->Log.back(), "activate 1 1");
    Tabs->Log.clear();
    Control->MouseWheel({TShiftStateItem::ssCtrl}, false);
    Wait(300);
    EXPECT_TRUE(Tabs->Log.empty());
    EXPECT_EQ(Offset(), 100);
    // The library's option turned off reverses Ctrl.
    TZOLCustomTabControl::MouseWheelSwitchesTabs = false;
    Control->MouseWheel({TShiftStateItem::ssCtrl}, true);
    EXPECT_EQ(Tabs->Log, std::vector<std::string>{"activate 0 -1"});
}

TEST_F(TabControl, DraggingATabMovesItUnlessCancelled)
{
    Link();
    // Tab 0 spans 0 to 100 and tab 1 spans 100 to 200, and the half of the target under the mouse
    // decides between before and after: 160 is after tab 1, 120 before it. A result equal to the
    // tab's own index is no move.
    struct TCase
    {
        Integer From, To;
        std::string Expected; // empty: no move and no marker
    } const Cases[] = {
        {20, 160, "move 0 to 1"}, // after a target past the source: its index
        {20, 120, ""},            // before it: one less, the source's own index
        {150, 20, "move 1 to 0"}, // before a target ahead of the source: its index
        {150, 80, ""},            // after it: one more, the source's own index
    };
    // A press may log an activation too, so only entries that begin with "move" are counted.
    const auto Moves = [this] {
        return std::count_if(Tabs->Log.begin(), Tabs->Log.end(),
                             [](const std::string& S) { return S.rfind("move", 0) == 0; });
    };
    for (const TCase& C : Cases) {
        Tabs->Log.clear();
        Drag({{C.From, 10}, {C.From + 10, 10}, {C.To, 10}});
        EXPECT_EQ(Control->DropInfo().Bounds.IsEmpty(), C.Expected.empty()) << C.From << "->" << C.To;
        Drop({C.To, 10});
        if (C.Expected.empty())
            EXPECT_EQ(Moves(), 0) << C.From << "->" << C.To;
        else
            EXPECT_NE(std::find(Tabs->Log.begin(), Tabs->Log.end(), C.Expected), Tabs->Log.end())
                << C.From << "->" << C.To;
    }
    // A cancelled drag keeps the tab.
    Tabs->Log.clear();
    Drag({{20, 10}, {30, 10}, {160, 10}});
    EXPECT_EQ(Control->DragState(), 1);
    Control->CancelMode();
    Drop({160, 10});
    EXPECT_EQ(Moves(), 0);
    EXPECT_EQ(Control->DragState(), 0);
}

TEST_F(TabControl, DropMarkersLinesAndArrowsArePainted)
{
    Control->DragDropIndicator()->SetValue(TAlphaColor(0xFFFF0000));
    Control->DragDropIndicatorBorder()->SetValue(TAlphaColor(0xFFFFFFFF));
    Link();
    Drag({{20, 10}, {30, 10}, {160, 10}});
    ASSERT_TRUE(Control->DropInfo().HasArrow);
    // After the second tab: the line at its right edge, the arrow over the tab with its tip on the line's
    // left edge, pointing right.
    EXPECT_EQ(Control->DropInfo().Bounds, TRect(199, 0, 201, 20));
    const std::vector<TPoint> Arrow{{199, 10}, {194, 5}, {194, 9}, {190, 9}, {190, 12}, {194, 12}, {194, 15}};
    EXPECT_EQ(Control->DropInfo().Polygon, Arrow);
    Paint("tab-control-move-arrow");
    // The line and the arrow's shaft show the white border colour at these points, not the red.
    // The third point lies above the shaft and shows plain grey: the target tab is not drawn hot
    // during the drag.
    EXPECT_TRUE(SamePixel(At({10 + 200, 10 + 2}), {255, 255, 255, 255}));
    EXPECT_TRUE(SamePixel(At({10 + 192, 10 + 10}), {255, 255, 255, 255}));
    EXPECT_TRUE(SamePixel(At({10 + 192, 10 + 3}), FrameColors[0]));
    Control->CancelMode();
    Drop({160, 10});
}

TEST_F(TabControl, FilesFromAnotherProgramGoOntoOrBetweenTabs)
{
    Control->DragDropIndicator()->SetValue(TAlphaColor(0xFFFF0000));
    Link();
    const std::string Config = "[OVIX:Playlists]\nName=Mine\n";
    // Files dropped in the middle of a tab go onto it, near an edge into a new tab there. 105 is
    // just past the left edge of tab 1, which gives index 1; 195 is just short of its right edge,
    // which gives index 2.
    struct TCase
    {
        Integer X;
        bool WithName;
        std::string Expected;
    } const Cases[] = {
        {150, false, "drop 1"},
        {50, true, "drop 0"},
        {105, true, "new tab 1 \"\""},
        {195, false, "new tab 2 \"\""},
    };
    for (const TCase& C : Cases) {
        Tabs->Log.clear();
        TNullBackend::TTargets Data{{"text/uri-list", "file:///music/a.mp3\r\n"}};
        // Another program's settings block names no playlist.
        if (C.WithName) Data.push_back({"text/ovix-config", Config});
        Wait(1000);
        Null->OtherProgramDragTo(At(10 + C.X, 15), DROPEFFECT_COPY, Data);
        PumpMessages();
        Null->OtherProgramDragTo(At(10 + C.X, 15), DROPEFFECT_COPY);
        PumpMessages();
        if (C.X == 150) {
            EXPECT_EQ(Control->DropInfo().Position, vtdOnto);
            // The opaque red marker is drawn at alpha 50 over the grey tab.
            Paint("tab-control-drop-onto");
            // Red 255 at alpha 50 adds 50, and the grey 128 keeps 205/255 of itself, about 102. So
            // red comes out near 152 and green near 102.
            EXPECT_NEAR(At({10 + 150, 10 + 10}).R, 50 + 128 * 205 / 255, 2);
            EXPECT_NEAR(At({10 + 150, 10 + 10}).G, 128 * 205 / 255, 2);
        }
        Null->OtherProgramDrop();
        PumpMessages();
        ASSERT_FALSE(Tabs->Log.empty()) << C.X;
        EXPECT_EQ(Tabs->Log.back().substr(0, C.Expected.size()), C.Expected) << Tabs->Log.back();
        EXPECT_NE(Tabs->Log.back().find("a.mp3"), std::string::npos) << Tabs->Log.back();
    }
}

TEST_F(TabControl, ADragHeldOverATabActivatesItAndTheZonesScroll)
{
    Link();
    Null->OtherProgramDragTo(At(10 + 150, 15), DROPEFFECT_COPY, {{"text/uri-list", "file:///a.mp3\r\n"}});
    PumpMessages();
    Null->OtherProgramDragTo(At(10 + 150, 15), DROPEFFECT_COPY);
    PumpMessages();
    // The activation falls between 900 and 1050 ms of holding still: the log is empty at the first
    // check and has one entry at the second.
    Wait(900);
    EXPECT_TRUE(Tabs->Log.empty());
    Wait(150);
    EXPECT_EQ(Tabs->Log, std::vector<std::string>{"activate 1 0"});
    // In the end zone the strip scrolls a step every 200 ms.
    TVOZTabControlAnimationController::SmoothScrolling = false;
    Null->OtherProgramDragTo(At(10 + 240, 15), DROPEFFECT_COPY);
    PumpMessages();
    Wait(210);
    EXPECT_EQ(Offset(), 100);
    Wait(200);
    EXPECT_EQ(Offset(), 200);
    Null->OtherProgramDragAway();
    PumpMessages();
    EXPECT_TRUE(Control->DropInfo().Bounds.IsEmpty());
}

TEST_F(TabControl, PansMoveTheStripAndSnapAtTheEnd)
{
    Link();
    bool Handled = false;
    Control->Gesture({igiPan, gfBegin, {200, 10}}, Handled);
    EXPECT_TRUE(Handled);
    // The strip follows the finger: 60 pixels to the left, from 200 to 140, raise the offset by
    // 60.
    Control->Gesture({igiPan, 0, {140, 10}}, Handled);
    EXPECT_TRUE(Control->Panning());
    EXPECT_EQ(Offset(), 60);
    // The last point alone would make the offset 70. As a move forward from 0 it snaps to the next
    // key, 100.
    Control->Gesture({igiPan, gfEnd, {130, 10}}, Handled);
    EXPECT_FALSE(Control->Panning());
    EXPECT_EQ(Offset(), 100);
}

TEST_F(TabControl, TheSkinLoadedMessageScrollsTheActiveTabIntoView)
{
    Tabs->Active = 3;
    TVOZTabControlAnimationController::SmoothScrolling = false;
    Link();
    // Showing the control may have scrolled already, so the strip goes back to the start and the
    // message has something to do.
    Control->SetScrollOffset(0);
    EXPECT_EQ(Offset(), 0);
    (void)SendCoreMessage(Integer(VOZ_CORE_SKINLOADED), 0, nullptr);
    // Tab 3 spans 300 to 400. At key 100 the strip ends at 350 and cuts it; 200 is the first key
    // that shows it whole.
    EXPECT_EQ(Offset(), 200);
}

TEST_F(TabControl, ReplaceModeDrawsTheBackgroundAroundTheTabsAndUnsetColoursNothing)
{
    // The control's own skin is the background, apart from the tabs' skin in TabsOptions. No tab
    // frame is magenta, so a magenta point is background.
    Control->Skin()->ImportImage(MakeSolidImage(250, 20, {255, 0, 255, 255}).get(), 96);
    Control->TabsOptions()->SetSkinFillMode(TVOZSkinFillMode::pfmReplace);
    Link();
    Paint("tab-control-replace");
    // The tabs cover the background; the third tab, cut by the end, is not painted and not cut out.
    EXPECT_TRUE(SamePixel(At({10 + 5, 10 + 2}), FrameColors[1]));
    EXPECT_TRUE(SamePixel(At({10 + 105, 10 + 2}), FrameColors[0]));
    EXPECT_TRUE(SamePixel(At({10 + 240, 10 + 2}), {255, 0, 255, 255}));
    // Unset indicator colours: a marker is placed but nothing is drawn.
    Drag({{20, 10}, {30, 10}, {160, 10}});
    ASSERT_FALSE(Control->DropInfo().Bounds.IsEmpty());
    Paint();
    EXPECT_TRUE(SamePixel(At({10 + 100, 10 + 2}), FrameColors[0]));
    Control->CancelMode();
    Drop({160, 10});
}
