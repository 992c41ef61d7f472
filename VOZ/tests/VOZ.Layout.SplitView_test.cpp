/*
 * Checks how a split view divides its space between two panes and a splitter, mostly on a 400 x
 * 200 form at 96 DPI. The mode follows from the visible panes: 0 leaves the standard layout, 1
 * sizes one pane beside a client pane, and 2 shares the space between two client panes. The split
 * value is a pixel offset in mode 1 and a percentage in mode 2, and the panes' minimums limit it
 * in both. The last test loads a whole skin and looks at painted pixels.
 */
#include "VOZ.Layout.SplitView.h"

#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "VOZControlsTestSupport.h"

#include "ZOL.FileFormats.Ini.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SplitViews : public TSkinControlTest
{
protected:
    // A split view filling a 400 x 200 form, its splitter texture AThickness pixels wide and high.
    TVOZLayoutSplitView* NewView(Integer AThickness = 8)
    {
        auto* View = AddItem<TVOZLayoutSplitView>(Container, TVOZLayoutAlignment::laClient, {}, u"Split");
        // The picture's size becomes the splitter's thickness: with the default 8 a pane ending at
        // 100 is followed by a splitter from 100 to 108.
        View->TextureSplitter()->ImportImage(MakeSolidImage(AThickness, AThickness, {0, 200, 0, 255}).get(),
                                             96);
        return View;
    }
    // Tests call this again after changing panes: the messages are pumped first, then the layout
    // bounds are updated explicitly, so the checks that follow see the new arrangement.
    void Show400()
    {
        Form->SetBoundsRect(Bounds(100, 100, 400, 200));
        Form->SetVisible(true);
        PumpMessages();
        Form->UpdateLayoutBounds();
    }
};

} // namespace

TEST_F(SplitViews, WithoutTwoVisiblePanesAndAClientOneTheStandardLayoutHolds)
{
    TVOZLayoutSplitView* View = NewView();
    auto* A = AddItem(View, TVOZLayoutAlignment::laLeft, {100, 0});
    auto* B = AddItem(View, TVOZLayoutAlignment::laTop, {0, 30});
    Show400();
    // Two panes are visible, but neither is a client pane, so there is no pane to take up the
    // rest.
    EXPECT_EQ(View->Mode(), 0);
    EXPECT_FALSE(View->Splitter()->Visible());
    B->SetAlignment(TVOZLayoutAlignment::laClient);
    Show400();
    EXPECT_EQ(View->Mode(), 1);
    EXPECT_TRUE(View->Splitter()->Visible());
    // Hiding one pane leaves a single visible one, which is enough to drop back to mode 0.
    A->SetVisible(false);
    Show400();
    EXPECT_EQ(View->Mode(), 0);
    EXPECT_FALSE(View->Splitter()->Visible());
    A->SetVisible(true);
    // The third visible pane ends the split, even though a sized and a client pane are still among
    // them.
    AddItem(View, TVOZLayoutAlignment::laClient);
    Show400();
    EXPECT_EQ(View->Mode(), 0);
}

TEST_F(SplitViews, ASizedPaneGrowsByTheSplitValueWithinTheRoomLeft)
{
    TVOZLayoutSplitView* View = NewView();
    auto* Left = AddItem(View, TVOZLayoutAlignment::laLeft, {100, 0});
    auto* Rest = AddItem(View, TVOZLayoutAlignment::laClient, {50, 0});
    Show400();
    ASSERT_EQ(View->Mode(), 1);
    EXPECT_FALSE(View->Vertical());
    EXPECT_EQ(Left->GetBounds(), TRect(0, 0, 100, 200));
    EXPECT_EQ(View->Splitter()->GetBounds(), TRect(100, 0, 108, 200));
    EXPECT_EQ(Rest->GetBounds(), TRect(108, 0, 400, 200));
    EXPECT_EQ(View->Splitter()->Cursor(), -14);
    EXPECT_EQ(View->ClampSplitValue(-5), 0);
    EXPECT_EQ(View->ClampSplitValue(242), 242);
    // The upper limit is the room the client pane can give up: 400 - 100 - 8 - 50 = 242. The lower
    // limit of 0 keeps the sized pane at its own minimum of 100.
    EXPECT_EQ(View->ClampSplitValue(1000), 242);
    // The setter clamps as well: 100 + 242 = 342 for the left pane, then 8 for the splitter, which
    // leaves the other pane exactly its 50.
    View->SetSplitValue(1000);
    EXPECT_EQ(Left->GetBounds(), TRect(0, 0, 342, 200));
    EXPECT_EQ(Rest->GetBounds(), TRect(350, 0, 400, 200));

    // Dragging the splitter 30 pixels back.
    Wait(1000);
    // The splitter now lies from 342 to 350, so a press at 345 lands on it. Moving to 315 is 30
    // pixels back: 242 - 30 = 212, and the left pane ends at 100 + 212 = 312.
    Null->MouseMove(At(345, 50));
    Null->MouseDown(TMouseButton::mbLeft, At(345, 50));
    Null->MouseMove(At(330, 50));
    Null->MouseMove(At(315, 50));
    Null->MouseUp(TMouseButton::mbLeft, At(315, 50));
    PumpMessages();
    EXPECT_EQ(View->SplitValue(), 212);
    EXPECT_EQ(Left->GetBounds().Right, 312);

    // The state keeps it at 96 DPI; at 144 DPI a value of 150 is stored as 100.
    View->SetTargetDPI(144);
    // Stored as 150 * 96 / 144 = 100, and scaled back up when it is read.
    View->SetSplitValue(150);
    EXPECT_EQ(View->StoredSplitValue(), 100);
    EXPECT_EQ(View->SplitValue(), 150);
}

TEST_F(SplitViews, TwoClientPanesShareTheSpaceByTheirMinimumsShiftedByPercent)
{
    TVOZLayoutSplitView* View = NewView();
    // Of two client panes the first is the client pane, the second the sized one, which leads.
    auto* Client = AddItem(View, TVOZLayoutAlignment::laClient, {50, 0});
    auto* Sized = AddItem(View, TVOZLayoutAlignment::laClient, {50, 0});
    // Two client panes have no side that would tell the direction, so it is set explicitly.
    View->SetLayoutDirection(TVOZLayoutDirection::ldHorizontal);
    Show400();
    ASSERT_EQ(View->Mode(), 2);
    EXPECT_EQ(View->SizedPane(), Sized);
    // The splitter leaves 400 - 8 = 392 pixels, and equal minimums give each pane 196.
    EXPECT_EQ(Sized->GetBounds(), TRect(0, 0, 196, 200));
    EXPECT_EQ(View->Splitter()->GetBounds(), TRect(196, 0, 204, 200));
    EXPECT_EQ(Client->GetBounds(), TRect(204, 0, 400, 200));
    View->SetSplitValue(50);
    // The value is a percentage of the pane's unshifted share: 196 + 50 percent of 196 = 294.
    EXPECT_EQ(Sized->GetBounds().Width(), 294);
    // The reverse calculation, from a splitter position plus an offset to a value. An offset of
    // -98 brings the pane back to 196, which is 0 percent.
    EXPECT_EQ(View->SplitValueForSplitterAt(View->Splitter()->GetBounds(), 0), 50);
    EXPECT_EQ(View->SplitValueForSplitterAt(View->Splitter()->GetBounds(), -98), 0);
    View->SetSplitValue(-300);
    // Minus 100 percent alone would leave a width of 0; the pane's minimum holds it at 50.
    EXPECT_EQ(Sized->GetBounds().Width(), 50); // clamped to -100: the pane's minimum
}

TEST_F(SplitViews, AnOverlaySplitterLiesHalfOverEachPaneAndAThinOneIsHitEightPixelsWide)
{
    TVOZLayoutSplitView* View = NewView(2);
    auto* Left = AddItem(View, TVOZLayoutAlignment::laLeft, {100, 0});
    auto* Rest = AddItem(View, TVOZLayoutAlignment::laClient, {50, 0});
    Show400();
    EXPECT_EQ(View->Splitter()->GetBounds(), TRect(100, 0, 102, 200));
    // The splitter is 2 pixels wide but reacts 3 pixels further on both sides, so x 97 to 104 hit,
    // while 96 and 105 miss.
    for (const auto& [X, Hit] : {std::pair{96, false}, {97, true}, {101, true}, {104, true}, {105, false}}) {
        TVOZHitTestInfo Info{{X, 50}, nullptr, 0};
        EXPECT_EQ(View->Splitter()->HitTest(Info), Hit) << X;
    }
    View->SetSplitterStyle(TVOZLayoutSpliterStyle::Overlay);
    Show400();
    EXPECT_EQ(Left->GetBounds(), TRect(0, 0, 100, 200));
    // An overlay splitter takes no room: the panes meet at 100, and its 2 pixels are centred on
    // that edge, from 99 to 101.
    EXPECT_EQ(Rest->GetBounds(), TRect(100, 0, 400, 200));
    EXPECT_EQ(View->Splitter()->GetBounds(), TRect(99, 0, 101, 200));
}

TEST_F(SplitViews, TheVisibilityActionHidesTheSplitterAndTheStateKeepsIt)
{
    TVOZLayoutSplitView* View = NewView();
    AddItem(View, TVOZLayoutAlignment::laTop, {0, 40});
    auto* Rest = AddItem(View, TVOZLayoutAlignment::laClient, {0, 20});
    Show400();
    EXPECT_TRUE(View->Vertical());
    EXPECT_EQ(View->Splitter()->Cursor(), -15);
    // The top pane's 40 plus the splitter's 8; once the splitter is hidden, the client pane moves
    // up to 40.
    EXPECT_EQ(Rest->GetBounds().Top, 48);
    TInterfacePtr<IVOZBindingServiceAction> Toggle;
    // The action is found by its service name, the way a bound control would reach it, and
    // executing it toggles the splitter off.
    ASSERT_TRUE(View->QueryService(u"SplitterVisibility", IVOZBindingServiceAction::IID,
                                   reinterpret_cast<void**>(Toggle.ReleaseAndGetAddressOf())));
    EXPECT_TRUE(Toggle->Execute());
    Show400();
    EXPECT_FALSE(View->ShowSplitter());
    EXPECT_FALSE(View->Splitter()->Visible());
    EXPECT_EQ(Rest->GetBounds().Top, 40);
    View->SetSplitValue(10);
    const std::unique_ptr<TZOLIniFile> State(TZOLIniFile::Create());
    View->SaveState(State.get(), u"Split");
    // The empty default makes a missing key fail the check instead of passing for a hidden
    // splitter.
    EXPECT_EQ(State->ReadString(u"Split", u"Splitter", u""), u"0");
    EXPECT_EQ(State->ReadInteger(u"Split", u"SplitValue", 0), 10);
    // Both stored entries are changed to differ from the view's current state, so the checks after
    // LoadState can pass only if the values were really read.
    State->WriteInteger(u"Split", u"SplitValue", 0);
    State->WriteBool(u"Split", u"Splitter", true);
    View->LoadState(State.get(), u"Split");
    EXPECT_TRUE(View->ShowSplitter());
    EXPECT_EQ(View->StoredSplitValue(), 0);
}

TEST_F(TMainRoadSkinTest, ASplitViewHoldsATitleAndAButtonBesideIt)
{
    AddImage(u"Splitter", MakeSolidImage(4, 4, {0, 160, 230, 255}));
    // The red channel tells the frames apart: frame 0 has 80, frame 1 has 120, and so on.
    AddImage(u"Button", MakeFramedImage(50, 20, 4, [](Integer AFrame, Integer, Integer) {
                 return TZOLPixel32{Byte(80 + 40 * AFrame), 60, 40, 255};
             }));
    // The left pane's minimum of 120 and the 4 pixel splitter place the right pane at x 124. The
    // button's margins of 10 then put its corner at (134, 10).
    const std::string Layout =
        R"(<layout><items><item class="LayoutSplitView" name="Split"><properties>)"
        R"(<property name="Alignment" value="laClient"/><property name="TextureSplitter" value="Splitter"/>)"
        R"(</properties><items>)"
        R"(<item class="LayoutContainer" name="Left"><properties><property name="Alignment" value="laLeft"/>)"
        R"(<property name="SizeMinimal" value="120,0"/><property name="Color" value="4281348144"/></properties><controls>)"
        R"(<control class="TextDisplay" name="Title"><properties><property name="Template" value="Night and Day"/>)"
        R"(<property name="PlaceInfo" anchors="1,1,1,0" margins="5,5,5,0" Size="0,20"/></properties></control>)"
        R"(</controls></item>)"
        R"(<item class="LayoutContainer" name="Right"><properties><property name="Alignment" value="laClient"/>)"
        R"(<property name="Color" value="4280295456"/></properties><controls>)"
        R"(<control class="Button" name="Play"><properties><property name="Skin" value="Button"/>)"
        R"(<property name="Caption" value="Play"/><property name="AllowFading" value="False"/>)"
        R"(<property name="PlaceInfo" anchors="1,1,0,0" margins="10,10,0,0" Size="50,20"/></properties></control>)"
        R"(</controls></item></items></item></items></layout>)";
    auto Skin = WriteSkin(Layout, 240, 60);
    TVOZScene* Main = Load(Skin.get());
    auto* Split = Find<TVOZLayoutSplitView>(Main, u"Split");
    ASSERT_NE(Split, nullptr);
    ASSERT_EQ(Split->Mode(), 1);
    EXPECT_EQ(Split->Splitter()->GetBounds(), TRect(120, 0, 124, 60));
    auto* Title = Find<TVOZTextDisplay>(Main, u"Title");
    ASSERT_NE(Title, nullptr);
    EXPECT_EQ(Title->GetBounds(), TRect(5, 5, 115, 25));
    Paint(Main, "splitview-mainroad");
    EXPECT_TRUE(SamePixel(At(122, 30), {0, 160, 230, 255}));
    // The point is 2 pixels inside the button, and red 80 shows that frame 0 is drawn.
    EXPECT_TRUE(SamePixel(At(136, 12), {80, 60, 40, 255}));
    // Counts dark pixels within the title's bounds. The pane's colour has green 0x30, which is 48,
    // so the background stays above the limit of 20 and only text adds to the sum. The low
    // threshold avoids depending on exact glyph shapes.
    Integer Ink = 0;
    for (Integer X = 5; X < 115; ++X)
        for (Integer Y = 5; Y < 25; ++Y)
            Ink += At(X, Y).G < 20 ? 1 : 0; // black text on dark grey
    EXPECT_GT(Ink, 30);
}
