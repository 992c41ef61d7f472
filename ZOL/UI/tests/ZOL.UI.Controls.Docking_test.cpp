/*
 * Drives a family of docking controls through a null display backend and checks where they end up.
 * Each test builds a tree of panels and groups inside a dock site on a 300 by 200 form, then lays
 * it out directly or shows it and feeds mouse, key and timer input. Input takes effect when
 * messages are pumped, so nearly every step is followed by a pump before a result is read. The
 * tests run from plain layout through resizing, pinning to side bars, floating forms and saved
 * layouts to drag and drop. Sides are numbered 0 left, 1 top, 2 right and 3 bottom throughout.
 */
#include "ZOL.UI.Controls.Docking.h"

#include "ZOL.UI.Controls.Base.h"

#include "TestPng.h"
#include "TestUtils.h"
#include "TestWindows.h"

#include "UI.Forms.h"

#include "ZOL.Classes.Streams.h"
#include "ZOL.FileFormats.XML.h"

#include "RTL.Math.h"

#include <memory>

namespace {

// The fixture holds one form and one site. Panels, groups and the site are created with the form
// as their owner, so tests keep plain pointers and delete a control only when its removal is part
// of the scenario.
class Docking : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 300, 200);
        // The client size is set after the outer bounds so that the site gets exactly 300 by 200
        // pixels whatever frame the form has; the expected rectangles below depend on it.
        Form->SetClientWidth(300);
        Form->SetClientHeight(200);
        Site = TZOLDockSite::Create(Form.get());
        Site->SetParent(Form.get());
    }
    void TearDown() override
    {
        // The form goes while the display of the base class still exists, and the pump then
        // handles whatever its destruction posted.
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    // Uses one size for width and height, so the same call serves horizontal and vertical groups.
    // The parent comes last: the group then sees the final Align when the panel is inserted, and
    // the alignment decides the panel's place among its siblings.
    TZOLDockPanel* Panel(TZOLDockGroup* AParent, const UnicodeString& AName, TAlign AAlign,
                         Integer ASize = 100)
    {
        auto* P = TZOLDockPanel::Create(Form.get());
        P->SetName(AName);
        P->SetAlign(AAlign);
        P->SetCustomSize(ASize, ASize);
        P->SetParent(AParent);
        return P;
    }
    // Leaves the name alone, so groups carry the automatic names that the naming test expects and
    // that saved layouts refer to. As with panels, layout and alignment are set before the group
    // is inserted.
    TZOLDockGroup* Group(TZOLDockGroup* AParent, TZOLDockGroupLayout ALayout,
                         TAlign AAlign = TAlign::alClient)
    {
        auto* G = TZOLDockGroup::Create(Form.get());
        G->SetLayout(ALayout);
        G->SetAlign(AAlign);
        G->SetParent(AParent);
        return G;
    }
    // Needed before any test that clicks or reads pixels: the window must be on the screen and its
    // pending messages handled.
    void Show()
    {
        Form->Show();
        Form->Repaint();
        PumpMessages();
    }
    TPoint At(TControl* C, TPoint P) { return C->ClientToScreen(P); }
    TZOLDockSiteSideBars* Bars() { return Site->SideBars(); }
    // Presses the panel's header and drags it to APos (screen), leaving the button down.
    TZOLDockEngine* DragHeader(TZOLDockPanel* APanel, TPoint APos)
    {
        // Ten pixels from the left keeps the press away from the header buttons, which sit at the
        // right end.
        const TPoint Start = At(APanel, {10, APanel->HeaderRect().CenterPoint().Y});
        Null->MouseMove(Start);
        Null->MouseDown(TMouseButton::mbLeft, Start);
        // The first short move carries the cursor past the drag threshold, so the drag exists
        // before the cursor goes to its destination. The engine returned below is null if no drag
        // began, and it ends with the drag, so callers must not keep it after a drop or Escape.
        Null->MouseMove(Start + TPoint{20, 20});
        PumpMessages();
        Null->MouseMove(APos);
        PumpMessages();
        return APanel->Engine();
    }
    // Finds a zone by its owner and its exact class; a zone of a derived class does not match.
    // With ASide left at -1 the side is ignored, otherwise only side zones with that number
    // qualify. The result is null when nothing matches, and CentreOf does not check for that.
    TZOLDockZone* ZoneOf(TZOLDockEngine* AEngine, TZOLDockControl* AOwner, TClass AClass, Integer ASide = -1)
    {
        for (TZOLDockZone* Z : *AEngine->Zones()) {
            if (Z->DockOwner() != AOwner || Z->ClassType() != AClass) continue;
            auto* Side = dynamic_cast<TZOLDockZoneSide*>(Z);
            if (ASide < 0 || (Side && Side->Side() == ASide)) return Z;
        }
        return nullptr;
    }
    TPoint CentreOf(TZOLDockZone* AZone) { return AZone->BoundsRect().CenterPoint(); }
    // A point of the form's window (window coordinates) on the screen.
    static TPoint OnWindow(TZOLFloatDockForm* AForm, TPoint P)
    {
        // Window coordinates count from the outer top left corner, frame and caption included, so
        // the window rectangle is used and not the client origin.
        TRect Window;
        GetWindowRect(AForm->Handle(), Window);
        return Window.TopLeft() + P;
    }
    // Presses the floating form's caption at AAt (window coordinates) and moves the cursor by ABy.
    void DragCaption(TZOLFloatDockForm* AForm, TPoint AAt, TPoint ABy)
    {
        // Like DragHeader, this leaves the button down; the test must finish with DropAt or a
        // release.
        const TPoint Start = OnWindow(AForm, AAt);
        Null->MouseMove(Start);
        Null->MouseDown(TMouseButton::mbLeft, Start);
        PumpMessages();
        Null->MouseMove(Start + ABy);
        PumpMessages();
    }
    void DropAt(TPoint APos)
    {
        // The move is pumped before the release so that the engine has already chosen the zone
        // under the cursor when the button comes up.
        Null->MouseMove(APos);
        PumpMessages();
        Null->MouseUp(TMouseButton::mbLeft, APos);
        PumpMessages();
    }
    // Returns the site's layout as text, which lets two layouts be compared with a plain string
    // comparison.
    std::string Save()
    {
        std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
        Site->LayoutSave(Document.get());
        return Text(Document.get());
    }
    static std::string Text(TZOLXMLDocument* ADocument)
    {
        std::unique_ptr<TZOLMemoryStream> Stream(TZOLMemoryStream::Create());
        ADocument->SaveToStream(Stream.get());
        // The length is passed explicitly because the stream's memory is raw bytes without a
        // terminating zero.
        return std::string(static_cast<const char*>(Stream->Memory()), size_t(Stream->GetSize()));
    }
    void Load(const std::string& AText)
    {
        std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
        std::unique_ptr<TZOLMemoryStream> Stream(TZOLMemoryStream::Create());
        Stream->WriteBuffer(AText.data(), Integer(AText.size()));
        // Writing left the position at the end of the stream; without going back to 0 the document
        // would read nothing.
        Stream->SetPosition(0);
        Document->LoadFromStream(Stream.get());
        Site->LayoutLoad(Document.get());
        PumpMessages();
    }
    // Where each panel is: its parent, place, Align, sizes, visibility and side bar.
    std::string Arrangement()
    {
        std::string Result;
        // Walks the form's components, not the site's tree, so panels that are pinned or in a
        // floating form are listed too. The order is that of the component list, which moving a
        // panel between parents does not change.
        for (Integer I = 0; I < Form->ComponentCount(); ++I) {
            auto* P = dynamic_cast<TZOLDockPanel*>(Form->Components(I));
            if (!P) continue;
            auto* Parent = dynamic_cast<TZOLDockGroup*>(P->Parent());
            Result += UTF8Encode(P->Name()) + ":";
            // Follows the chain of groups outwards until a parent is not a group. Group names are
            // part of the text, so a loaded layout matches only if its groups get their old names
            // back.
            for (TZOLDockGroup* G = Parent; G; G = dynamic_cast<TZOLDockGroup*>(G->Parent()))
                Result += UTF8Encode(G->Name()) + "." + std::to_string(Integer(G->Layout())) + "." +
                          std::to_string(Integer(G->Align())) + "/";
            // An index of -1 means the parent is not a dock group, and a side of -1 means the
            // panel is not pinned.
            Result += std::to_string(Parent ? Parent->IndexOf(P) : -1) + "," +
                      std::to_string(Integer(P->Align())) + "," + std::to_string(P->CustomWidth()) + "x" +
                      std::to_string(P->CustomHeight()) + "," + (P->Visible() ? "v" : "h") + "," +
                      std::to_string(P->SideBar() ? P->SideBar()->Side() : -1) + ";";
        }
        return Result + "floats=" + std::to_string(Site->FloatFormCount());
    }

    std::unique_ptr<TForm> Form;
    // Owned by the form, so it dangles once TearDown has reset the form.
    TZOLDockSite* Site = nullptr;
};

// The two fixed children ask for 400 pixels, but the fill child must keep 120 of the 300, which
// leaves 180. Each fixed child is scaled by 180/400, so 200 becomes 90 and the middle runs from 90
// to 210.
TEST_F(Docking, FixedChildrenShrinkSoThatTheFillChildKeeps120Pixels)
{
    ASSERT_EQ(Site->Width(), 300);
    TZOLDockPanel* Right = Panel(Site, u"Right", TAlign::alRight, 200);
    TZOLDockPanel* Middle = Panel(Site, u"Middle", TAlign::alClient, 100);
    TZOLDockPanel* Left = Panel(Site, u"Left", TAlign::alLeft, 200);
    Site->Realign();
    EXPECT_EQ(Left->BoundsRect(), Rect(0, 0, 90, 200));
    EXPECT_EQ(Middle->BoundsRect(), Rect(90, 0, 210, 200));
    EXPECT_EQ(Right->BoundsRect(), Rect(210, 0, 300, 200));
    // Right was added first and Left last, yet the order follows the alignment and not the order
    // of insertion.
    EXPECT_EQ(Site->IndexOf(Left), 0) << "start, fill, end";
    EXPECT_EQ(Site->IndexOf(Right), 2);
    EXPECT_EQ(Left->Neighbour(2), Middle);
    EXPECT_EQ(Middle->Neighbour(0), Left);
    EXPECT_EQ(Middle->Neighbour(2), Right);
    EXPECT_EQ(Right->Neighbour(0), Middle);
    EXPECT_EQ(Left->Neighbour(0), nullptr);
    EXPECT_EQ(Site->ToString(), u"Left / Middle / Right");

    // Vertically the fill child keeps its header and margins instead.
    Site->SetLayout(TZOLDockGroupLayout::Vertical);
    // The alignments have to follow the new layout: left and right are the ends of a row, top and
    // bottom the ends of a column.
    Left->SetAlign(TAlign::alTop);
    Right->SetAlign(TAlign::alBottom);
    const TRect M = Middle->GetContentMargins();
    const Integer Kept = Middle->GetHeaderHeight() + M.Top + M.Bottom;
    // The share is first rounded to a whole percentage and then applied, so the test must round
    // twice as well. Were Kept 30, 170 of 400 would give 43 percent and a height of 86, where a
    // single division gives 85.
    EXPECT_EQ(Left->Height(), MulDiv(200, MulDiv(100, 200 - Kept, 400), 100));
    EXPECT_EQ(Middle->Top(), Left->Height());
    EXPECT_EQ(Middle->Neighbour(1), Left);
    EXPECT_EQ(Middle->Neighbour(3), Right);
}

// The strip depends on the number of visible children, so this starts with one child, which fills
// the whole group, and then adds a second.
TEST_F(Docking, ATabbedGroupShowsItsStripOnlyWithTwoVisibleChildren)
{
    TZOLDockGroup* Tabs = Group(Site, TZOLDockGroupLayout::Tabbed);
    TZOLDockPanel* One = Panel(Tabs, u"One", TAlign::alClient);
    Site->Realign();
    EXPECT_EQ(Tabs->ActiveControlIndex(), 0);
    EXPECT_TRUE(Tabs->TabsRect().IsEmpty());
    EXPECT_EQ(One->BoundsRect(), Tabs->ClientRect());

    TZOLDockPanel* Two = Panel(Tabs, u"Two", TAlign::alClient);
    // The form is not shown yet, so the layout is asked for explicitly before the rectangles are
    // read.
    Tabs->Realign();
    ASSERT_FALSE(Tabs->TabsRect().IsEmpty());
    EXPECT_EQ(Tabs->Tabs().size(), 2u);
    EXPECT_EQ(One->Top() + One->Height(), Tabs->TabsRect().Top) << "the active child sits on the strip";
    // An inactive child is moved far off the screen and not hidden, so Visible can still tell an
    // open panel from a closed one.
    EXPECT_LT(Two->Top(), -30000) << "the others are out of sight";
    // A negative margin makes the panel's content area reach two pixels beyond its own bottom
    // edge.
    EXPECT_EQ(One->GetContentMargins().Bottom, -2) << "the panel overlaps the strip";
    EXPECT_EQ(Tabs->Tabs()[0].Control, One);
    // A smaller Top means higher on the screen.
    EXPECT_LT(Tabs->Tabs()[0].Bounds.Top, Tabs->Tabs()[1].Bounds.Top) << "the active tab stands up";

    Show();
    Null->Click(TMouseButton::mbLeft, At(Tabs, Tabs->Tabs()[1].Bounds.CenterPoint()));
    PumpMessages();
    EXPECT_EQ(Tabs->ActiveControlIndex(), 1);
    EXPECT_EQ(Tabs->ActiveControl(), Two);
    // The picture is written for looking at; the test compares nothing with it.
    WritePng("docking-tabs", Null->Compose(Bounds(Site->ClientOrigin().X, Site->ClientOrigin().Y, 300, 200)),
             300, 200);
}

// With children 1 and 3 hidden only 0 and 2 can be active. Asking for 1 moves on to 2, asking for
// 3 finds nothing behind it and falls back to 2, 9 is beyond the end and also gives 2, and -5
// gives 0.
TEST_F(Docking, TheActiveIndexSkipsHiddenChildren)
{
    TZOLDockGroup* Tabs = Group(Site, TZOLDockGroupLayout::Tabbed);
    TZOLDockPanel* P[4];
    for (Integer I = 0; I < 4; ++I)
        P[I] = Panel(Tabs, u"P" + IntToStr(I), TAlign::alClient);
    P[1]->Hide();
    P[3]->Hide();
    struct TCase
    {
        Integer Asked, Expected;
    };
    // A tabbed group always shows a child: -1 is taken as 0 when it aligns.
    for (const TCase& C : {TCase{1, 2}, TCase{3, 2}, TCase{0, 0}, TCase{9, 2}, TCase{-5, 0}}) {
        Tabs->SetActiveControlIndex(C.Asked);
        EXPECT_EQ(Tabs->ActiveControlIndex(), C.Expected) << C.Asked;
    }
}

// A group's visibility follows its children: it hides with the last visible one and returns with
// the first one shown again.
TEST_F(Docking, HidingChildrenResetsTheActiveIndexAndHidesTheGroup)
{
    TZOLDockGroup* Row = Group(Site, TZOLDockGroupLayout::Horizontal);
    TZOLDockPanel* A = Panel(Row, u"A", TAlign::alLeft);
    TZOLDockPanel* B = Panel(Row, u"B", TAlign::alClient);
    Show();
    Row->SetActiveControlIndex(1);
    B->Hide();
    // Unlike a tabbed group, a row may have no active child, so hiding the active one leaves -1
    // and does not pass the role to A.
    EXPECT_EQ(Row->ActiveControlIndex(), -1);
    EXPECT_TRUE(Row->Visible());
    A->Hide();
    EXPECT_FALSE(Row->Visible());
    A->Show();
    EXPECT_TRUE(Row->Visible());
}

TEST_F(Docking, GroupsAreNamedWithTheFirstFreeNumber)
{
    // A plain component with the same owner takes the name DockGroup2, since names must be unique
    // within an owner whatever the class. The first group gets 1 and the second has to skip to 3.
    auto* Taken = TComponent::Create(Form.get());
    Taken->SetName(u"DockGroup2");
    TZOLDockGroup* First = Group(Site, TZOLDockGroupLayout::Horizontal);
    TZOLDockGroup* Second = Group(Site, TZOLDockGroupLayout::Horizontal);
    EXPECT_EQ(First->Name(), u"DockGroup1");
    EXPECT_EQ(Second->Name(), u"DockGroup3");
    // The site is numbered under its own prefix, apart from the ordinary groups.
    EXPECT_EQ(Site->Name(), u"DockSite1");
}

TEST_F(Docking, PlacesAreCheckedOnInsert)
{
    auto* Other = TZOLContainer::Create(Form.get());
    EXPECT_EQ(MessageOf<EInvalidInsert>([&] { Other->SetParent(Site); }),
              u"Only DockPanel and DockGroup are allowed here");
    TZOLDockPanel* P = Panel(Site, u"P", TAlign::alClient);
    EXPECT_EQ(MessageOf<EInvalidInsert>([&] { P->SetParent(Form.get()); }),
              u"DockPanel can be hosted on DockGroup only");
    // The refused move must leave the panel where it was, not without a parent.
    EXPECT_EQ(P->Parent(), Site);
    // Created by hand because Group accepts only a dock group as the parent, and here the parent
    // is a panel.
    auto* Inner = TZOLDockGroup::Create(Form.get());
    EXPECT_EQ(MessageOf<EInvalidInsert>([&] { Inner->SetParent(P); }), u"DockControls are not allowed here");
    Other->SetParent(P);
    EXPECT_EQ(Other->Parent(), P) << "ordinary controls go into panels";
}

TEST_F(Docking, TidyingGivesTheLastChildOfANestedGroupToItsParent)
{
    TZOLDockPanel* Left = Panel(Site, u"Left", TAlign::alLeft);
    TZOLDockGroup* Column = Group(Site, TZOLDockGroupLayout::Vertical, TAlign::alRight);
    TZOLDockPanel* Top = Panel(Column, u"Top", TAlign::alTop);
    TZOLDockPanel* Rest = Panel(Column, u"Rest", TAlign::alClient);
    Show();
    // Taking Top out leaves Column with Rest as its single child, the situation that tidying
    // resolves.
    Top->SetParent(Site);
    Top->SetAlign(TAlign::alClient);
    // Puts Top between Left at 0 and Column at 2, so that the index checked for Rest is really the
    // place the group had.
    Site->SetDockChildOrder(Top, 1);
    // Asks the group to tidy itself. Column gives up its place in the site here, so the pointer
    // must not be used afterwards.
    Column->Perform(CM_DOCKING_PACK);
    PumpMessages();
    EXPECT_EQ(Rest->Parent(), Site);
    // Rest takes over the alignment of the group it replaces; its own alClient described its place
    // inside Column only.
    EXPECT_EQ(Rest->Align(), TAlign::alRight);
    EXPECT_EQ(Site->DockControlCount(), 3);
    EXPECT_EQ(Site->IndexOf(Rest), 2) << "at the group's place";
    EXPECT_EQ(Site->IndexOf(Left), 0);

    // A site with one group takes the group's children and layout.
    TZOLDockGroup* Only = TZOLDockGroup::Create(Form.get());
    Only->SetParent(Site);
    Only->SetLayout(TZOLDockGroupLayout::Vertical);
    for (TZOLDockPanel* P : {Left, Top, Rest})
        P->SetParent(Only);
    // The panels have all moved into Only, which makes it the site's single child. The site then
    // dissolves it and takes its vertical layout in exchange.
    Site->Perform(CM_DOCKING_PACK);
    PumpMessages();
    EXPECT_EQ(Site->Layout(), TZOLDockGroupLayout::Vertical);
    EXPECT_EQ(Left->Parent(), Site);
    EXPECT_EQ(Site->DockControlCount(), 3);
}

TEST_F(Docking, DraggingTheEdgeBetweenTwoPanelsMovesSize)
{
    TZOLDockPanel* Left = Panel(Site, u"Left", TAlign::alLeft, 100);
    TZOLDockPanel* Rest = Panel(Site, u"Rest", TAlign::alClient, 100);
    Show();
    ASSERT_EQ(Left->Width(), 100);
    TZOLDockControl* Owner = nullptr;
    Integer Side = -1;
    // Left is 100 pixels wide, so x = 99 is its last column and lies on the edge shared with Rest.
    // The two reference arguments return who owns the edge and which side it is.
    EXPECT_TRUE(Left->HitTestSizingEdge({99, 100}, Owner, Side));
    EXPECT_EQ(std::make_pair(Owner, Side), std::make_pair(static_cast<TZOLDockControl*>(Left), 2));
    // The outer left edge has no neighbour to trade size with, so it is not a sizing edge.
    EXPECT_FALSE(Left->HitTestSizingEdge({1, 100}, Owner, Side)) << "the site's edge";
    EXPECT_EQ(Left->GetCursor({99, 100}), crHSplit);
    EXPECT_EQ(Left->GetCursor({50, 100}), crDefault);
    // The same edge can be gripped from the other side, although Left is the panel that gets
    // resized.
    EXPECT_EQ(Rest->GetCursor({1, 100}), crHSplit) << "the neighbour's edge";

    Null->MouseMove(At(Left, {99, 100}));
    Null->MouseDown(TMouseButton::mbLeft, At(Left, {99, 100}));
    PumpMessages();
    // Drag state 2 is a resize, 1 a move by the header and 0 no drag.
    EXPECT_EQ(Left->DragState(), 2);
    EXPECT_EQ(GetCaptureControl(), Left);
    EXPECT_EQ(Left->GetCursor({99, 100}), crHSplit);
    // The point is relative to Left's origin, which stays put while its right edge moves. The
    // cursor travels 30 pixels, so the width goes from 100 to 130.
    Null->MouseMove(At(Left, {129, 100}));
    PumpMessages();
    EXPECT_EQ(Left->Width(), 130);
    EXPECT_EQ(Rest->Left(), 130);
    // The fill child keeps its 120 pixels.
    Null->MouseMove(At(Left, {400, 100}));
    PumpMessages();
    EXPECT_GE(Rest->Width(), 120);
    // Together with the minimum of 120 for Rest, this caps Left at 180 however far the cursor
    // goes.
    EXPECT_EQ(Left->Width() + Rest->Width(), 300);
    Null->MouseUp(TMouseButton::mbLeft, At(Left, {400, 100}));
    PumpMessages();
    EXPECT_EQ(Left->DragState(), 0);
    EXPECT_EQ(GetCaptureControl(), nullptr);

    // Escape ends a resize where it is.
    Null->MouseDown(TMouseButton::mbLeft, At(Left, {Left->Width() - 1, 100}));
    PumpMessages();
    EXPECT_EQ(Left->DragState(), 2);
    // The drag state is back at 0 while the button is still down, so Escape alone ends the resize.
    Null->KeyDown(VK_ESCAPE);
    PumpMessages();
    EXPECT_EQ(Left->DragState(), 0);
}

// Setting a custom size on a laid out panel resizes it at once. Left is anchored at the left end,
// so its right edge moves, and 5000 is cut down to what the neighbour can give up.
TEST_F(Docking, CustomSizesInAGroupMoveTheFarEdge)
{
    TZOLDockPanel* Left = Panel(Site, u"Left", TAlign::alLeft, 100);
    Panel(Site, u"Rest", TAlign::alClient, 100);
    Show();
    Left->SetCustomWidth(150);
    EXPECT_EQ(Left->Width(), 150);
    Left->SetCustomWidth(5000);
    EXPECT_LT(Left->Width(), 300) << "the neighbour keeps its minimum";
}

TEST_F(Docking, APanelHeaderHasCloseAndPinButtons)
{
    // A gets 150 pixels so that its header has room for a caption and both buttons.
    TZOLDockPanel* A = Panel(Site, u"A", TAlign::alLeft, 150);
    TZOLDockPanel* B = Panel(Site, u"B", TAlign::alClient);
    B->SetCaption(u"Object inspector");
    Show();
    EXPECT_EQ(A->Caption(), u"A");
    ASSERT_FALSE(A->HeaderRect().IsEmpty());
    EXPECT_EQ(A->HeaderRect().Height(), A->GetHeaderHeight());
    const TRect Close = A->ButtonRect(TZOLDockPanel::CloseButton);
    const TRect Pin = A->ButtonRect(TZOLDockPanel::PinButton);
    EXPECT_FALSE(Close.IsEmpty());
    EXPECT_FALSE(Pin.IsEmpty()) << "a horizontal site pins";
    // Index 1 has no button in this header, and its rectangle is empty, which is how a missing
    // button is reported.
    EXPECT_TRUE(A->ButtonRect(1).IsEmpty());
    EXPECT_LT(Pin.Right, Close.Left);
    // The caption stops short of the leftmost button by 2 pixels at 96 dpi, scaled with the
    // panel's own resolution, so 3 at 144 dpi.
    EXPECT_EQ(A->CaptionRect().Right, Pin.Left - MulDiv(2, A->CurrentPPI(), 96));
    EXPECT_EQ(A->GetCursor(Close.CenterPoint()), crHandPoint);
    WritePng("docking-panels",
             Null->Compose(Bounds(Site->ClientOrigin().X, Site->ClientOrigin().Y, 300, 200)), 300, 200);

    // Pressed, moved off and released: no click.
    Null->MouseMove(At(A, Close.CenterPoint()));
    Null->MouseDown(TMouseButton::mbLeft, At(A, Close.CenterPoint()));
    PumpMessages();
    EXPECT_EQ(A->PressedButton(), TZOLDockPanel::CloseButton);
    // The point (20, 100) is in the panel's content, well away from the button that was pressed.
    // The press must be forgotten there without closing the panel.
    Null->MouseMove(At(A, {20, 100}));
    Null->MouseUp(TMouseButton::mbLeft, At(A, {20, 100}));
    PumpMessages();
    EXPECT_TRUE(A->Visible());
    EXPECT_EQ(A->PressedButton(), -1);
    Null->Click(TMouseButton::mbLeft, At(A, Close.CenterPoint()));
    PumpMessages();
    EXPECT_FALSE(A->Visible());
    EXPECT_EQ(B->Left(), 0) << "the other panel takes the room";

    // Directly in a tabbed site a panel cannot pin.
    Site->SetLayout(TZOLDockGroupLayout::Tabbed);
    Site->Realign();
    // A is closed by now, so B is the panel to ask. The button goes because of the site's layout,
    // without any change to B itself.
    EXPECT_TRUE(B->ButtonRect(TZOLDockPanel::PinButton).IsEmpty());
}

// The same press is tried with and without a caption, so the difference in drag state can come
// only from the header.
TEST_F(Docking, WithoutACaptionAPanelHasNoHeaderToDrag)
{
    TZOLDockPanel* A = Panel(Site, u"A", TAlign::alLeft, 150);
    Panel(Site, u"B", TAlign::alClient);
    Show();
    Null->MouseDown(TMouseButton::mbLeft, At(A, {20, A->HeaderRect().CenterPoint().Y}));
    PumpMessages();
    EXPECT_EQ(A->DragState(), 1) << "the header starts a move";
    // Releasing without having moved ends the drag state before the caption is switched off.
    Null->MouseUp(TMouseButton::mbLeft, At(A, {20, 10}));
    PumpMessages();
    A->SetShowCaption(false);
    EXPECT_TRUE(A->HeaderRect().IsEmpty());
    // With the caption off the header rectangle is empty and cannot supply a position, so a fixed
    // y of 10, which used to be inside the header, is used.
    Null->MouseDown(TMouseButton::mbLeft, At(A, {20, 10}));
    PumpMessages();
    EXPECT_EQ(A->DragState(), 0);
    Null->MouseUp(TMouseButton::mbLeft, At(A, {20, 10}));
    PumpMessages();
}

TEST_F(Docking, AResizeLeavesTheNeighbourItsMinimum)
{
    TZOLDockGroup* Column = Group(Site, TZOLDockGroupLayout::Vertical);
    TZOLDockPanel* Top = Panel(Column, u"Top", TAlign::alTop, 60);
    TZOLDockPanel* Rest = Panel(Column, u"Rest", TAlign::alClient, 100);
    Show();
    ASSERT_EQ(Top->Neighbour(3), Rest);
    // The result is the change actually made, not the one asked for. Top goes from 60 to 80 and
    // Rest is left with 120.
    EXPECT_EQ(Column->ResizeChild(Top, 3, 20), 20);
    EXPECT_EQ(Top->Height(), 80);
    // Of the 1000 asked for, only the part of Rest's 120 pixels above its minimum can be taken.
    EXPECT_EQ(Column->ResizeChild(Top, 3, 1000), 120 - Rest->GetMinimalSize());
    EXPECT_EQ(Rest->Height(), Rest->GetMinimalSize());
    EXPECT_EQ(Column->ResizeChild(Top, 3, 10), 0) << "nothing left to take";
    EXPECT_EQ(Column->ResizeChild(Top, 3, -10), -10) << "growing the neighbour back";
    // The change is also written to the custom size; otherwise the next alignment would restore
    // the old height.
    EXPECT_EQ(Top->CustomHeight(), Top->Height());
    // Without a neighbour the size stays between the minimum and the group's size.
    const Integer Before = Rest->Height();
    // The last step left Rest 10 pixels above its minimum, so shrinking it by 1000 can take only
    // 10 and the result is -10.
    EXPECT_EQ(Column->ResizeChild(Rest, 3, -1000), Rest->GetMinimalSize() - Before);
}

// The bar follows from the control's own alignment and not from where its group stands: Top is in
// the right column but goes to the top bar. Controls with alClient have no edge of their own and
// go to the bottom bar.
TEST_F(Docking, ControlsPinToTheBarOfTheirPlace)
{
    TZOLDockGroup* Column = Group(Site, TZOLDockGroupLayout::Vertical, TAlign::alRight);
    TZOLDockPanel* Top = Panel(Column, u"Top", TAlign::alTop);
    TZOLDockPanel* Rest = Panel(Column, u"Rest", TAlign::alClient);
    TZOLDockPanel* Left = Panel(Site, u"Left", TAlign::alLeft);
    TZOLDockPanel* Middle = Panel(Site, u"Middle", TAlign::alClient);
    struct TCase
    {
        TZOLDockControl* Control;
        Integer Side;
    };
    for (const TCase& C : {TCase{Top, 1}, TCase{Rest, 3}, TCase{Left, 0}, TCase{Middle, 3}, TCase{Column, 2}})
        EXPECT_EQ(Bars()->GetSideBarFor(C.Control)->Side(), C.Side) << C.Side;
    Site->SetLayout(TZOLDockGroupLayout::Horizontal);
}

TEST_F(Docking, PinningMovesAControlToATabAndUnpinningBringsItBack)
{
    TZOLDockGroup* Column = Group(Site, TZOLDockGroupLayout::Vertical, TAlign::alRight);
    TZOLDockPanel* Top = Panel(Column, u"Top", TAlign::alTop);
    TZOLDockPanel* Rest = Panel(Column, u"Rest", TAlign::alClient);
    TZOLDockPanel* Main = Panel(Site, u"Main", TAlign::alClient);
    Show();
    TZOLDockSiteSideBar* Bar = Bars()->Bars(1);
    // Pinning takes the panel out of its group and hangs it, hidden, directly under the site. Its
    // alignment alCustom keeps it out of the ordinary layout.
    Top->SetSideBar(Bar);
    EXPECT_EQ(Top->Parent(), Site);
    EXPECT_EQ(Top->Align(), TAlign::alCustom);
    EXPECT_FALSE(Top->Visible());
    EXPECT_TRUE(Top->IsPinned());
    // The group counts the tabs whose controls came from it, which is what keeps it alive while
    // they are away.
    EXPECT_EQ(Column->PinnedTabs(), 1);
    ASSERT_EQ(Bar->TabCount(), 1);
    const Integer Thickness = Site->Style()->GetTabHeight();
    EXPECT_EQ(Bar->Bounds, Rect(0, 0, 300, Thickness));
    // The first tab starts one bar thickness in, which leaves the corner free for a bar on the
    // left side.
    EXPECT_EQ(Bar->Tabs(0)->Bounds.Left, Thickness) << "clear of the corner";
    EXPECT_TRUE(Bars()->Bars(0)->Bounds.IsEmpty()) << "an empty bar takes no room";
    EXPECT_EQ(Main->Top(), Thickness);
    EXPECT_EQ(MessageOf<EInvalidArgument>([&] { Bar->Pin(Top); }), u"The controls is already pinned");
    EXPECT_EQ(MessageOf<EInvalidArgument>([&] { Bar->Pin(Site); }), u"Unable to pin DockSite to side bar");

    // Unpinning restores parent, index and alignment from what the tab remembered when Top was
    // pinned.
    Top->SetSideBar(nullptr);
    EXPECT_EQ(Top->Parent(), Column);
    EXPECT_EQ(Column->IndexOf(Top), 0);
    EXPECT_EQ(Top->Align(), TAlign::alTop);
    EXPECT_TRUE(Top->Visible());
    EXPECT_EQ(Column->PinnedTabs(), 0);
    EXPECT_EQ(Bar->TabCount(), 0);

    // A tab whose home group went returns its control to the site.
    Rest->SetSideBar(Bars()->Bars(3));
    // Column now has no children at all, only the pinned tab of Rest that calls it home.
    Top->SetParent(Site);
    Column->Perform(CM_DOCKING_PACK);
    EXPECT_EQ(Column->Parent(), Site) << "a group with pinned tabs stays";
    // Deleted outright this time, so the tab loses its home group while the panel is still pinned.
    delete Column;
    Rest->SetSideBar(nullptr);
    EXPECT_EQ(Rest->Parent(), Site);
    EXPECT_TRUE(Rest->Visible());
}

// A panel's children keep inside its frame on every side.
TEST_F(Docking, APanelsContentKeepsClearOfItsFrame)
{
    // Each pass builds the panel anew under the same name, which is why it is deleted at the end:
    // two components of one owner cannot share a name.
    for (const bool Caption : {true, false}) {
        TZOLDockPanel* Main = Panel(Site, u"Main", TAlign::alClient);
        Main->SetShowCaption(Caption);
        auto* Content = TZOLContainer::Create(Form.get());
        Content->SetAlign(TAlign::alClient);
        Content->SetParent(Main);
        Show();
        // The frame is the client area reduced by the content margins; the distances below are
        // measured from it.
        const TRect Frame = zoRectContent(Main->ClientRect(), Main->GetContentMargins());
        const TRect Inside = Content->BoundsRect();
        EXPECT_EQ(Inside.Left, Frame.Left + 2) << Caption;
        EXPECT_EQ(Inside.Right, Frame.Right - 2) << Caption;
        EXPECT_EQ(Inside.Bottom, Frame.Bottom - 2) << Caption;
        // With a caption the content starts one pixel below the header, and without one it keeps
        // the same two pixels as on the other sides.
        EXPECT_EQ(Inside.Top, Caption ? Main->HeaderRect().Bottom + 1 : Frame.Top + 2) << Caption;
        delete Main;
    }
}

// Each tab has its frame but on the site's outer edge, and the shown tab stands out from the others.
TEST_F(Docking, SideBarTabsDrawTheirFrames)
{
    Panel(Site, u"Main", TAlign::alClient);
    TZOLDockPanel* One = Panel(Site, u"One", TAlign::alLeft);
    TZOLDockPanel* Two = Panel(Site, u"Two", TAlign::alLeft);
    Show();
    TZOLDockSiteSideBar* Bar = Bars()->Bars(0);
    One->SetSideBar(Bar);
    Two->SetSideBar(Bar);
    // Showing a pinned control opens its tab, which gives the bar one active tab and one ordinary
    // tab to compare.
    Two->Show();
    Site->Repaint();
    PumpMessages();
    WritePng("docking-side-bar-tabs",
             Null->Compose(Bounds(Site->ClientOrigin().X, Site->ClientOrigin().Y, 120, 200)), 120, 200);
    ASSERT_EQ(Bars()->ActiveTab(), Bar->Tabs(1));
    // Hides the fixture's At within this test. It composes a single screen pixel and drops the top
    // byte, so only the colour is compared.
    const auto At = [&](TPoint P) {
        const TPoint S = Site->ClientToScreen(P);
        return Null->Compose(Bounds(S.X, S.Y, 1, 1))[0] & 0xFFFFFF;
    };
    const TRect Strip = Bar->Bounds;
    // The background colour of the strip, sampled one pixel below its top, serves as the reference
    // for the borders.
    const uint32_t Fill = At({Strip.CenterPoint().X, Strip.Top + 1});
    for (Integer I : {0, 1}) {
        const TRect Tab = Bar->Tabs(I)->Bounds;
        // Four pixels down is below the top border, so the side borders are sampled on their own.
        const Integer Y = Tab.Top + 4;
        EXPECT_NE(At({Tab.Right - 1, Y}), Fill) << I << ": the inner border";
        EXPECT_NE(At({Tab.Left + 3, Tab.Top}), Fill) << I << ": the top border";
        EXPECT_EQ(At({Tab.Left, Y}), At({Tab.Left + 2, Y})) << I << ": no border on the outer edge";
    }
    // The two tabs are compared at the same offset inside each, away from the borders, so the
    // difference is their fill.
    EXPECT_NE(At({Bar->Tabs(0)->Bounds.Left + 2, Bar->Tabs(0)->Bounds.Top + 4}),
              At({Bar->Tabs(1)->Bounds.Left + 2, Bar->Tabs(1)->Bounds.Top + 4}));
}

TEST_F(Docking, HoveringATabSlidesItsControlOutAndLeavingHidesIt)
{
    TZOLDockPanel* Main = Panel(Site, u"Main", TAlign::alClient);
    // The panel asks for far more width than the site has, so that the limit on a slid out control
    // takes effect.
    TZOLDockPanel* Tool = Panel(Site, u"Tool", TAlign::alLeft, 1000);
    Show();
    Tool->SetSideBar(Bars()->Bars(0));
    TZOLDockSiteSideBarTab* Tab = Bars()->Bars(0)->Tabs(0);
    const TPoint OnTab = At(Site, Tab->Bounds.CenterPoint());
    Null->MouseMove(OnTab);
    PumpMessages();
    Wait(200);
    // One pixel of movement is enough to restart the wait. After this, 400 ms have passed since
    // the mouse came to the tab but only 200 since the last move, so nothing opens; the 150 ms
    // that follow bring it to 350 and the tab opens.
    Null->MouseMove(OnTab + TPoint{0, 1});
    PumpMessages();
    Wait(200);
    EXPECT_EQ(Bars()->ActiveTab(), nullptr) << "the move restarted the wait";
    Wait(150);
    ASSERT_EQ(Bars()->ActiveTab(), Tab);
    EXPECT_TRUE(Bars()->Sliding());
    EXPECT_TRUE(Tool->Visible());
    Wait(100);
    // Taken in the middle of the slide, so it must be smaller than the final width read below.
    const Integer Half = Tool->Width();
    WritePng("docking-side-bar-sliding",
             Null->Compose(Bounds(Site->ClientOrigin().X, Site->ClientOrigin().Y, 300, 200)), 300, 200);
    Wait(150);
    EXPECT_FALSE(Bars()->Sliding());
    const TRect Area = Site->AlignRect();
    // The share is taken of the area left beside the bar, not of the whole site. With a bar 20
    // pixels wide that would be 80 percent of 280, or 224.
    EXPECT_EQ(Tool->Width(), MulDiv(80, Area.Width(), 100)) << "at most 80 % of the site";
    EXPECT_LT(Half, Tool->Width());
    EXPECT_EQ(Tool->Left(), Area.Left);
    WritePng("docking-side-bar",
             Null->Compose(Bounds(Site->ClientOrigin().X, Site->ClientOrigin().Y, 300, 200)), 300, 200);

    // Without the focus inside, the hide timer closes it once the mouse has left.
    Null->MouseMove(At(Main, {Main->Width() - 10, 100}));
    PumpMessages();
    // Main continues under the slid out panel, and only its right end is uncovered, so the cursor
    // was put 10 pixels from that end. The wait must outlast the hide timer and the closing.
    Wait(600);
    EXPECT_EQ(Bars()->ActiveTab(), nullptr);
    EXPECT_FALSE(Tool->Visible());

    // Clicked, the tab shows again; a click inside keeps it, also when the mouse leaves with the focus
    // inside; a click elsewhere on the site hides it.
    Null->Click(TMouseButton::mbLeft, OnTab);
    PumpMessages();
    EXPECT_EQ(Bars()->ActiveTab(), Tab);
    // Lets the slide finish, so that the following click lands inside the panel and moves the
    // focus there.
    Wait(300);
    Null->Click(TMouseButton::mbLeft, At(Tool, {Tool->Width() / 2, 100}));
    PumpMessages();
    Null->MouseMove(At(Main, {Main->Width() - 10, 100}));
    PumpMessages();
    // The same wait as before now changes nothing, because the focus is inside the panel.
    Wait(600);
    EXPECT_EQ(Bars()->ActiveTab(), Tab);
    Null->Click(TMouseButton::mbLeft, At(Main, {Main->Width() - 10, 100}));
    PumpMessages();
    EXPECT_EQ(Bars()->ActiveTab(), nullptr);

    // Made visible, a pinned control opens at once.
    Tool->Show();
    EXPECT_EQ(Bars()->ActiveTab(), Tab);
    // Opening from code skips both the hover delay and the slide.
    EXPECT_FALSE(Bars()->Sliding());
    Tool->Hide();
    EXPECT_EQ(Bars()->ActiveTab(), nullptr);
}

TEST_F(Docking, ThePinButtonPinsThePanelOrItsTabbedGroup)
{
    TZOLDockGroup* Tabs = Group(Site, TZOLDockGroupLayout::Tabbed, TAlign::alRight);
    TZOLDockPanel* One = Panel(Tabs, u"One", TAlign::alClient);
    Panel(Tabs, u"Two", TAlign::alClient);
    TZOLDockPanel* Main = Panel(Site, u"Main", TAlign::alClient);
    Show();
    // The button is pressed on One, but a tabbed group is pinned as a unit, so the tab belongs to
    // the group and goes to the right bar after the group's alRight.
    Null->Click(TMouseButton::mbLeft, At(One, One->ButtonRect(TZOLDockPanel::PinButton).CenterPoint()));
    PumpMessages();
    EXPECT_EQ(Tabs->SideBar(), Bars()->Bars(2)) << "the whole group";
    // A panel counts as pinned when the group around it is, even though it has no tab of its own.
    EXPECT_TRUE(One->IsPinned());
    Tabs->SetSideBar(nullptr);
    Null->Click(TMouseButton::mbLeft, At(Main, Main->ButtonRect(TZOLDockPanel::PinButton).CenterPoint()));
    PumpMessages();
    EXPECT_EQ(Main->SideBar(), Bars()->Bars(3));
}

TEST_F(Docking, AFloatingFormShowsItsPanelsAndHidesThemOnClose)
{
    auto* Float = TZOLFloatDockForm::Create(Site);
    EXPECT_EQ(Site->FloatFormCount(), 1);
    TZOLDockPanel* A = Panel(Float->Group(), u"A", TAlign::alClient);
    Float->SetBounds(500, 100, 200, 150);
    Float->Show();
    PumpMessages();
    EXPECT_EQ(Float->Caption(), u"A");
    // A form with one panel already shows that panel's name, so the panel's own header is dropped.
    // It comes back as soon as a second panel joins.
    EXPECT_FALSE(A->HasHeader()) << "the form's caption serves instead";
    TZOLDockPanel* B = Panel(Float->Group(), u"B", TAlign::alLeft);
    PumpMessages();
    // Names are joined in layout order, so B with alLeft precedes A although it was added later.
    EXPECT_EQ(Float->Caption(), u"B / A");
    EXPECT_TRUE(A->HasHeader());

    Float->Close();
    PumpMessages();
    EXPECT_FALSE(A->Visible());
    EXPECT_FALSE(B->Visible());
    EXPECT_FALSE(Float->Visible());
    EXPECT_EQ(Site->FloatFormCount(), 1) << "closing only hides";
    A->SetParent(Site);
    B->SetParent(Site);
    // Emptying the form is not enough; its group has to be told to tidy. The form is released by
    // the pump that follows, so Float must not be used after it.
    Float->Group()->Perform(CM_DOCKING_PACK);
    PumpMessages();
    EXPECT_EQ(Site->FloatFormCount(), 0) << "an emptied form releases itself";
}

// Builds one example of each state a layout has to carry: a hidden panel, nested groups, a hidden
// tab, an active index, a floating form and a pinned panel.
TEST_F(Docking, ALayoutSavedAndLoadedGivesTheSameArrangement)
{
    TZOLDockPanel* Left = Panel(Site, u"Left", TAlign::alLeft, 120);
    TZOLDockGroup* Column = Group(Site, TZOLDockGroupLayout::Vertical, TAlign::alClient);
    Panel(Column, u"Top", TAlign::alTop, 80);
    TZOLDockGroup* Tabs = Group(Column, TZOLDockGroupLayout::Tabbed, TAlign::alClient);
    Panel(Tabs, u"Tab1", TAlign::alClient);
    Panel(Tabs, u"Tab2", TAlign::alClient)->Hide();
    Panel(Tabs, u"Tab3", TAlign::alClient);
    // Tab2 at index 1 is hidden, so 2 picks Tab3 and the stored index has to count hidden children
    // too.
    Tabs->SetActiveControlIndex(2);
    TZOLDockPanel* Tool = Panel(Site, u"Tool", TAlign::alRight, 90);
    auto* Float = TZOLFloatDockForm::Create(Site);
    Panel(Float->Group(), u"Floating", TAlign::alClient, 150);
    Float->SetBounds(600, 300, 220, 180);
    Float->Show();
    Show();
    Tool->SetSideBar(Bars()->GetSideBarFor(Tool));
    Left->Hide();

    // Both are taken from the same state: the arrangement checks the live controls, the document
    // what is written.
    const std::string Before = Arrangement(), Document = Save();
    EXPECT_NE(Document.find("<docking>"), std::string::npos) << Document;
    EXPECT_NE(Document.find("name=\"Left\" align=\"alLeft\" h=\"120\" w=\"120\" visible=\"0\""),
              std::string::npos)
        << Document;
    // The second round loads the document over an arrangement that a load has already built, so
    // groups, forms and tabs left over or doubled by the first would show.
    for (Integer Round = 0; Round < 2; ++Round) {
        Load(Document);
        EXPECT_EQ(Arrangement(), Before) << Round;
        EXPECT_EQ(Save(), Document) << Round;
    }
    ASSERT_EQ(Site->FloatFormCount(), 1);
    // The form was placed at (600, 300) with a size of 220 by 180, which gives 820 and 480 as
    // right and bottom.
    EXPECT_EQ(Site->FloatForms(0)->BoundsRect(), Rect(600, 300, 820, 480));
    EXPECT_TRUE(Site->FloatForms(0)->Visible());
    EXPECT_EQ(Bars()->Bars(2)->TabCount(), 1);
}

TEST_F(Docking, ALoadedDocumentSavesAsItLoadsAgain)
{
    // The panels get alNone so that their place comes from the documents, which give no alignment
    // either.
    for (const char16_t* Name : {u"A", u"B", u"C"})
        Panel(Site, Name, TAlign::alNone);
    Show();
    // These documents leave out layouts or alignments, or give an index with no child behind it.
    // What is saved may differ from them, since missing values are filled in.
    for (const char* Doc : {
             "<docking><embedded layout=\"Tabbed\" idx=\"1\"><item name=\"A\"/><item "
             "name=\"B\"/></embedded></docking>",
             "<docking><embedded idx=\"1\"><item name=\"A\"/><item name=\"B\"/></embedded></docking>",
             "<docking><embedded idx=\"1\"/></docking>",
             "<docking><embedded layout=\"Tabbed\" idx=\"1\"/></docking>",
             "<docking><embedded layout=\"Vertical\" idx=\"1\"><item name=\"A\"/><item name=\"B\" "
             "visible=\"0\"/><item name=\"C\"/></embedded></docking>",
             "<docking><embedded idx=\"1\"><item layout=\"Tabbed\" idx=\"1\"><item name=\"A\"/><item "
             "name=\"B\"/></item></embedded></docking>",
         }) {
        Load(Doc);
        const std::string First = Save();
        Load(First);
        const std::string Second = Save();
        // Only the two saves are compared: whatever the first load made of the document must
        // survive another save and load unchanged.
        EXPECT_EQ(Second, First) << Doc;
    }
}

TEST_F(Docking, SizesAreStoredAt96Dpi)
{
    TZOLDockPanel* A = Panel(Site, u"A", TAlign::alLeft);
    TZOLDockPanel* B = Panel(Site, u"B", TAlign::alClient);
    Form->ScaleForPPI(144);
    ASSERT_EQ(A->CurrentPPI(), 144);
    // Set after scaling, so these are pixels at 144 dpi. Stored at 96 dpi they are divided by 1.5:
    // 150 becomes 100 and 30 becomes 20.
    A->SetCustomSize(150, 0);
    B->SetCustomSize(0, 30);
    const std::string Document = Save();
    // A size of zero is left out of the document, so A has no height attribute between its
    // alignment and the end of the match.
    EXPECT_NE(Document.find("name=\"A\" align=\"alLeft\" w=\"100\""), std::string::npos) << Document;
    EXPECT_NE(Document.find("name=\"B\" align=\"alClient\" h=\"20\""), std::string::npos) << Document;
    // Changes both sizes so that the load has something to restore. The absent height must come
    // back as 0 and not stay at 1.
    A->SetCustomSize(1, 1);
    Load(Document);
    EXPECT_EQ(A->CustomWidth(), 150);
    EXPECT_EQ(A->CustomHeight(), 0);
    EXPECT_EQ(B->CustomWidth(), 0);
}

TEST_F(Docking, LayoutDocumentsFromOutsideAreReadWithCare)
{
    TZOLDockPanel* A = Panel(Site, u"A", TAlign::alLeft);
    TZOLDockPanel* B = Panel(Site, u"B", TAlign::alClient);
    const std::string Before = Arrangement();
    // A document with another root must be ignored as a whole, before anything is hidden or moved.
    Load("<other/>");
    EXPECT_EQ(Arrangement(), Before) << "no docking root: nothing changes";

    // Panels are found again by name, so saving refuses a panel without one instead of writing an
    // item that could not be matched.
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] {
                  auto* Nameless = TZOLDockPanel::Create(Form.get());
                  Nameless->SetParent(Site);
                  Save();
              }),
              u"TZOLDockPanel.Name must be set!");
    // The nameless panel had already been inserted when the save failed and sits behind A and B at
    // index 2. It is deleted so that it does not disturb the next load.
    delete Site->DockControls(2);

    // Mixes unknown layout, alignment and index values, a name nobody has, the site named as an
    // item, A listed twice, sizes below zero and very large, unusable group ids, and positions
    // that are incomplete or far off the screen.
    Load("<docking><embedded layout=\"Diagonal\" align=\"alBogus\" idx=\"x\">"
         "<item name=\"Nobody\"/><item name=\"DockSite1\"/><item name=\"A\" w=\"-5\" h=\"99999999\"/>"
         "<item layout=\"Vertical\" id=\"1 bad name\"><item name=\"A\"/></item>"
         "<item id=\"DockSite1\"/></embedded>"
         "<float><item pos=\"1,2\"/><item pos=\"-99999999,0,99999999,5\"><item name=\"Zed\"/></item></float>"
         "<sideBar><item><item idx=\"99\"/><item/><item idx=\"0\"><pos id=\"A\" idx=\"-7\" "
         "align=\"?\"/></item>"
         "</item></sideBar></docking>");
    EXPECT_TRUE(A->Visible()) << "\"visible\" absent means visible";
    EXPECT_FALSE(B->Visible()) << "a panel the document does not name stays hidden";
    EXPECT_EQ(B->Parent(), Site);
    // One form in the document has no items and the other names only an unknown panel, so neither
    // is kept.
    EXPECT_EQ(Site->FloatFormCount(), 0) << "forms without panels go";
    Site->Realign();
}

TEST_F(Docking, ADraggedPanelSeesTheZonesOfTheSiteAndOfThePanelUnderTheCursor)
{
    // Both panels use alClient, which matters for the zone count: the site offers no client zone
    // while it has such a child.
    TZOLDockPanel* Left = Panel(Site, u"Left", TAlign::alClient, 120);
    TZOLDockPanel* Rest = Panel(Site, u"Rest", TAlign::alClient, 180);
    Show();
    TZOLDockEngine* Engine = DragHeader(Left, At(Left, {60, 100}));
    ASSERT_NE(Engine, nullptr);
    EXPECT_EQ(Engine->TargetSite(), Site);
    EXPECT_EQ(Engine->Target(), nullptr) << "no zones over the dragged panel itself";
    EXPECT_EQ(Engine->Zones()->Count(), 4) << "a child with alClient: no client zone of the site";
    EXPECT_TRUE(Engine->Selection()->Visible());

    Null->MouseMove(At(Rest, {90, 100}));
    PumpMessages();
    EXPECT_EQ(Engine->Target(), Rest);
    // Five more zones than over the dragged panel: those of Rest are added to the four of the
    // site.
    ASSERT_EQ(Engine->Zones()->Count(), 9);
    TZOLDockZone* Client = ZoneOf(Engine, Rest, TZOLDockZoneClient::StaticClass());
    ASSERT_NE(Client, nullptr);
    EXPECT_TRUE(Client->Enabled());
    EXPECT_TRUE(Client->Visible());
    // The left client-side zone would drop the panel where it already is.
    EXPECT_FALSE(ZoneOf(Engine, Rest, TZOLDockZoneClientSide::StaticClass(), 0)->Enabled());
    // Left already stands to the left of Rest, so only a drop on the other side would change
    // anything.
    EXPECT_TRUE(ZoneOf(Engine, Rest, TZOLDockZoneClientSide::StaticClass(), 2)->Enabled());
    Null->MouseMove(CentreOf(Client));
    PumpMessages();
    EXPECT_EQ(Engine->ActiveZone(), Client);
    EXPECT_TRUE(Client->Active());
    // The zone computes where the dragged panel would land, and the selection frame must show
    // exactly that rectangle.
    TRect Preview;
    Client->GetDockRect(Left, Preview);
    EXPECT_EQ(Engine->Selection()->BoundsRect(), Preview);
    WritePng("docking-zones", Null->Compose(Bounds(Form->Left(), Form->Top(), 320, 240)), 320, 240);

    // Escape drops nothing.
    const TPoint OnClient = CentreOf(Client);
    // The centre was copied beforehand because the zones belong to the drag that Escape ends.
    Null->KeyDown(VK_ESCAPE);
    PumpMessages();
    EXPECT_EQ(Left->Engine(), nullptr);
    EXPECT_EQ(Left->Parent(), Site);
    // Escape ends the drag but the simulated button is still down, so it is released here, and
    // that release must not dock anything.
    Null->MouseUp(TMouseButton::mbLeft, OnClient);
    PumpMessages();
}

TEST_F(Docking, DroppingOnAPanelsClientZoneMakesTabs)
{
    TZOLDockPanel* Left = Panel(Site, u"Left", TAlign::alLeft, 120);
    TZOLDockPanel* Rest = Panel(Site, u"Rest", TAlign::alClient);
    // A third panel keeps the site from being left with a single group, which it would dissolve
    // into itself; the new tabbed group can then be checked as a separate control.
    Panel(Site, u"Other", TAlign::alRight, 60);
    Show();
    TZOLDockEngine* Engine = DragHeader(Left, At(Rest, {90, 100}));
    DropAt(CentreOf(ZoneOf(Engine, Rest, TZOLDockZoneClient::StaticClass())));
    auto* Tabs = dynamic_cast<TZOLDockGroup*>(Rest->Parent());
    ASSERT_NE(Tabs, nullptr);
    EXPECT_EQ(Tabs->Layout(), TZOLDockGroupLayout::Tabbed);
    EXPECT_EQ(Left->Parent(), Tabs);
    EXPECT_EQ(Tabs->ActiveControl(), Left) << "the dropped panel shows";
    EXPECT_NE(Tabs, Site);
    EXPECT_EQ(Site->DockControlCount(), 2);
    // Tabs take no client-side drops, and a group is no tab.
    Engine = DragHeader(Left, At(Left, {90, 100}));
    // While Left is dragged over its own tabbed group, zones of the site may be enabled, but no
    // zone of another owner may be.
    for (TZOLDockZone* Z : *Engine->Zones())
        EXPECT_TRUE(Z->DockOwner() == Site || !Z->Enabled());
    Null->KeyDown(VK_ESCAPE);
    Null->MouseUp(TMouseButton::mbLeft, At(Left, {90, 100}));
    PumpMessages();
}

TEST_F(Docking, DroppingBesideTheOtherPanelOfAPairTurnsThePair)
{
    TZOLDockGroup* Column = Group(Site, TZOLDockGroupLayout::Vertical);
    TZOLDockPanel* Top = Panel(Column, u"Top", TAlign::alTop, 90);
    TZOLDockPanel* Bottom = Panel(Column, u"Bottom", TAlign::alClient);
    Show();
    // The cursor first goes over Bottom, because the zones of a panel exist only while it is the
    // target.
    TZOLDockEngine* Engine = DragHeader(Top, At(Bottom, {150, 50}));
    DropAt(CentreOf(ZoneOf(Engine, Bottom, TZOLDockZoneClientSide::StaticClass(), 2)));
    // The group is looked up through the panels and not through Column, since the drop may replace
    // or dissolve the original group.
    TZOLDockGroup* Pair = Top->ParentGroup();
    EXPECT_EQ(Pair, Bottom->ParentGroup());
    EXPECT_EQ(Pair->Layout(), TZOLDockGroupLayout::Horizontal);
    EXPECT_LT(Pair->IndexOf(Bottom), Pair->IndexOf(Top)) << "the dragged panel on the right";
    EXPECT_GT(Top->Left(), Bottom->Left());
}

TEST_F(Docking, DroppingOnTheSitesSideWrapsTheOldContent)
{
    // The site starts as a column, so a drop on its right side cannot simply add a child; it needs
    // a row.
    Site->SetLayout(TZOLDockGroupLayout::Vertical);
    TZOLDockPanel* Top = Panel(Site, u"Top", TAlign::alTop, 80);
    TZOLDockPanel* Bottom = Panel(Site, u"Bottom", TAlign::alClient);
    TZOLDockPanel* Moved = Panel(Site, u"Moved", TAlign::alBottom, 60);
    Show();
    TZOLDockEngine* Engine = DragHeader(Moved, At(Top, {150, 40}));
    DropAt(CentreOf(ZoneOf(Engine, Site, TZOLDockZoneSide::StaticClass(), 2)));
    PumpMessages();
    EXPECT_EQ(Site->Layout(), TZOLDockGroupLayout::Horizontal);
    EXPECT_EQ(Moved->Parent(), Site);
    EXPECT_EQ(Moved->Align(), TAlign::alRight);
    // The site itself becomes the row, and the old column lives on in a new vertical group that
    // holds Top and Bottom in their former arrangement.
    auto* Inner = dynamic_cast<TZOLDockGroup*>(Top->Parent());
    ASSERT_NE(Inner, nullptr);
    EXPECT_EQ(Inner->Parent(), Site);
    EXPECT_EQ(Inner->Layout(), TZOLDockGroupLayout::Vertical);
    EXPECT_EQ(Bottom->Parent(), Inner);
}

TEST_F(Docking, ReleasedOverNothingAPanelFloatsAndDocksBack)
{
    TZOLDockPanel* Left = Panel(Site, u"Left", TAlign::alLeft, 120);
    TZOLDockPanel* Rest = Panel(Site, u"Rest", TAlign::alClient);
    Show();
    // The point (700, 500) is outside the form, which starts at (100, 100) with a client area of
    // 300 by 200, so there is no zone to drop on.
    DragHeader(Left, {700, 500});
    const TRect Selection = Left->Engine()->Selection()->BoundsRect();
    // Selection and insets are read before the drop: the engine goes with the drag, and the insets
    // change once the lone panel loses its header.
    const TRect Insets = Left->GetClientInsets();
    DropAt({700, 500});
    ASSERT_EQ(Site->FloatFormCount(), 1);
    TZOLFloatDockForm* Float = Site->FloatForms(0);
    EXPECT_EQ(Left->Parent(), Float->Group());
    EXPECT_TRUE(Float->Visible());
    EXPECT_EQ(Float->Caption(), u"Left");
    // The panel's content stays where it was; the form's caption takes the header's place.
    TRect Window;
    GetWindowRect(Float->Handle(), Window);
    // Where the content would begin if the panel lay exactly on the selection frame, header
    // included. The form has to place its group there.
    const TPoint Content = Selection.TopLeft() + TPoint{Insets.Left, Insets.Top};
    EXPECT_EQ(Float->Group()->ClientOrigin(), Content)
        << Window.Left << "," << Window.Top << " " << Insets.Left << "," << Insets.Top;
    EXPECT_EQ(Rest->Left(), 0);

    // The lone panel of the form is dragged back onto the site's left side by the form's caption.
    DragCaption(Float, Float->CaptionRect().CenterPoint() - TPoint{20, 0}, {20, 20});
    Null->MouseMove(At(Rest, {90, 100}));
    PumpMessages();
    // A drag by the form's caption is run by the form's group, yet with a single panel inside the
    // control being docked is the panel.
    TZOLDockEngine* Engine = Float->Group()->Engine();
    ASSERT_NE(Engine, nullptr);
    EXPECT_EQ(Engine->Control(), Left);
    DropAt(CentreOf(ZoneOf(Engine, Site, TZOLDockZoneSide::StaticClass(), 0)));
    PumpMessages();
    EXPECT_EQ(Left->Parent(), Site);
    EXPECT_EQ(Left->Align(), TAlign::alLeft);
    EXPECT_EQ(Site->FloatFormCount(), 0) << "the emptied form went";
}

TEST_F(Docking, AFloatingFormOfTwoPanelsDraggedOverNothingJustMoves)
{
    auto* Float = TZOLFloatDockForm::Create(Site);
    Panel(Float->Group(), u"A", TAlign::alLeft);
    Panel(Float->Group(), u"B", TAlign::alClient);
    Panel(Site, u"Main", TAlign::alClient);
    Float->SetBounds(500, 400, 240, 160);
    Float->Show();
    Show();
    TZOLDockGroup* Group = Float->Group();
    const TPoint Start = OnWindow(Float, {50, Float->CaptionRect().CenterPoint().Y});
    // DragCaption expects window coordinates, so the window's screen origin is subtracted from the
    // screen point again.
    DragCaption(Float, Start - OnWindow(Float, {}), {20, 20});
    ASSERT_NE(Group->Engine(), nullptr);
    EXPECT_EQ(Group->Engine()->Control(), Group) << "the whole group moves";
    DropAt(Start + TPoint{100, 60});
    EXPECT_EQ(Site->FloatFormCount(), 1);
    EXPECT_EQ(Group->Parent(), Float);
    // Moved by the cursor's way since the drag began past the threshold.
    EXPECT_EQ(Float->Left(), 580);
    // The cursor travelled (100, 60), of which the first (20, 20) only started the drag. The
    // remaining (80, 40) take the form from (500, 400) to (580, 440).
    EXPECT_EQ(Float->Top(), 440);
}

TEST_F(Docking, AFloatingFormDrawsItsOwnCaptionCloseBoxAndSizingBorder)
{
    auto* Float = TZOLFloatDockForm::Create(Site);
    Panel(Float->Group(), u"Properties", TAlign::alClient);
    Float->SetBounds(500, 300, 200, 150);
    Float->Show();
    PumpMessages();
    ASSERT_EQ(Null->NativeOf(Float->Handle())->Params.Kind, TNativeKind::nkBorderless)
        << "the window manager draws no frame of its own";
    // The border is 4 pixels on every side and the caption 20 high. That puts the client origin at
    // (504, 324) and leaves 200 - 8 = 192 by 150 - 24 - 4 = 122 pixels for the client.
    EXPECT_EQ(Float->CaptionRect(), Rect(4, 4, 196, 24));
    EXPECT_EQ(Float->ClientOrigin(), TPoint(504, 324));
    EXPECT_EQ(Float->ClientWidth(), 192);
    EXPECT_EQ(Float->ClientHeight(), 122);
    const struct
    {
        // A point in window coordinates with the hit code expected there. The corners reach
        // further along the edges than the border is thick: (1, 10) still counts as top left,
        // while (1, 80) is plain left.
        TPoint At;
        LRESULT Code;
    } Cases[] = {{{100, 14}, HTCAPTION},   {Float->CloseBoxRect().CenterPoint(), HTCLOSE},
                 {{100, 80}, HTCLIENT},    {{1, 80}, HTLEFT},
                 {{198, 80}, HTRIGHT},     {{100, 1}, HTTOP},
                 {{100, 148}, HTBOTTOM},   {{1, 10}, HTTOPLEFT},
                 {{10, 1}, HTTOPLEFT},     {{199, 0}, HTTOPRIGHT},
                 {{2, 140}, HTBOTTOMLEFT}, {{190, 148}, HTBOTTOMRIGHT}};
    // The hit test message carries screen coordinates, so each point is converted first.
    for (const auto& C : Cases)
        EXPECT_EQ(SendMessage(Float->Handle(), WM_NCHITTEST, 0, PointToLParam(OnWindow(Float, C.At))), C.Code)
            << C.At.X << "," << C.At.Y;

    const TRect Window = Rect(500, 300, 700, 450);
    const std::vector<uint32_t> Pixels = Null->Compose(Window);
    WritePng("docking-float-form", Pixels, Window.Width(), Window.Height());
    // Pixels are stored row by row, so (2, 80) in a window 200 wide is element 16002. The mask
    // drops the top byte.
    const auto At = [&](Integer X, Integer Y) { return Pixels[size_t(Y * Window.Width() + X)] & 0xFFFFFF; };
    // A TColor has red in its lowest byte and the picture has it in the highest of three, so red
    // and blue change places: 0x0000FF becomes 0xFF0000. ColorToRGB turns system colours into real
    // ones first.
    const auto Rgb = [](TColor C) {
        const auto V = Cardinal(ColorToRGB(C));
        return ((V & 0xFF) << 16) | (V & 0xFF00) | ((V >> 16) & 0xFF);
    };
    // The caption colour depends on whether the form is active, so the expected colour is chosen
    // at run time.
    const TColor CaptionColor = Float->Active() ? clActiveCaption : clInactiveCaption;
    EXPECT_EQ(At(150, 6), Rgb(CaptionColor)) << "the caption";
    EXPECT_EQ(At(2, 80), Rgb(CaptionColor)) << "the sizing border";
    EXPECT_EQ(At(0, 80), Rgb(clBtnShadow)) << "the outline";
    // Looks for a single pixel that differs from the caption colour near the left end, which
    // proves that text is there without depending on the font.
    bool Title = false;
    for (Integer X = 8; X < 60 && !Title; ++X)
        for (Integer Y = 8; Y < 20 && !Title; ++Y)
            Title = At(X, Y) != Rgb(CaptionColor);
    EXPECT_TRUE(Title) << "the title is written on the caption";
}

TEST_F(Docking, TheCloseBoxClosesTheFloatingFormWhenReleasedOnIt)
{
    auto* Float = TZOLFloatDockForm::Create(Site);
    TZOLDockPanel* A = Panel(Float->Group(), u"A", TAlign::alClient);
    Float->SetBounds(500, 300, 200, 150);
    Float->Show();
    PumpMessages();
    const TPoint Box = OnWindow(Float, Float->CloseBoxRect().CenterPoint());
    // Pressed on the box, released away from it: nothing.
    Null->MouseMove(Box);
    Null->MouseDown(TMouseButton::mbLeft, Box);
    PumpMessages();
    Null->MouseMove(Box + TPoint{-60, 40});
    Null->MouseUp(TMouseButton::mbLeft, Box + TPoint{-60, 40});
    PumpMessages();
    EXPECT_TRUE(Float->Visible());
    // The press captured the mouse, and the release must give it back even though no click
    // results.
    EXPECT_EQ(GetCapture(), nullptr);

    Null->MouseMove(Box);
    Null->Click(TMouseButton::mbLeft, Box);
    PumpMessages();
    EXPECT_FALSE(Float->Visible());
    EXPECT_FALSE(A->Visible());
    EXPECT_EQ(Site->FloatFormCount(), 1) << "closing only hides";
}

// What the window manager's size loop of the floating form saw, from a timer inside the loop.
struct TSizeLoopProbe
{
    // The members are static because the timer calls a plain function that gets no object; the
    // test fills them in before the loop starts.
    static inline TZOLFloatDockForm* Form = nullptr;
    static inline TNullBackend* Display = nullptr;
    static inline TPoint End;
    static inline bool SizingAllowed = false;
    static void Tick(HWND, UINT, UINT_PTR AId, Cardinal)
    {
        // The timer has no window and is known only by its id. It is stopped first so that it runs
        // just once.
        KillTimer(nullptr, AId);
        // Read while the size loop is running, the only moment at which the value is expected to
        // be true.
        SizingAllowed = Form->Group()->SizingAllowed();
        Display->MouseMove(End);
        // The release ends the size loop and lets the test's pump return.
        Display->MouseUp(TMouseButton::mbLeft, End);
    }
};

TEST_F(Docking, AFloatingFormsEdgeSizesItWithTheGroupTakingTheNewSize)
{
    auto* Float = TZOLFloatDockForm::Create(Site);
    Panel(Float->Group(), u"A", TAlign::alClient);
    Float->SetBounds(500, 300, 200, 150);
    Float->Show();
    PumpMessages();
    const TPoint Edge = OnWindow(Float, {198, 80});
    TSizeLoopProbe::Form = Float;
    TSizeLoopProbe::Display = Null;
    TSizeLoopProbe::End = Edge + TPoint{50, 0};
    // Set before the press, because handling the press enters the loop and the test gets no
    // further chance to act until it ends.
    SetTimer(nullptr, 0, 10, &TSizeLoopProbe::Tick);
    Null->MouseMove(Edge);
    Null->MouseDown(TMouseButton::mbLeft, Edge);
    PumpMessages();
    PumpMessages();
    EXPECT_TRUE(TSizeLoopProbe::SizingAllowed);
    // The permission is lifted again once the loop is over.
    EXPECT_FALSE(Float->Group()->SizingAllowed());
    EXPECT_EQ(Float->Width(), 250);
    // The edge moved 50 pixels to the right, so the form is 250 wide, and the two borders of 4
    // pixels leave 242 for the group.
    EXPECT_EQ(Float->Group()->Width(), 242);
}

TEST_F(Docking, ASelectionCrossingToAMonitorOfOtherDpiIsResizedAroundTheCursor)
{
    // Two monitors side by side, the left at 96 dpi and the right at 192, which makes the scale
    // factor between them exactly 2.
    Null->SetMonitors({{Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 800), true, 96},
                       {Rect(1000, 0, 2000, 800), Rect(1000, 0, 2000, 800), false, 192}});
    TZOLDockPanel* Left = Panel(Site, u"Left", TAlign::alLeft, 100);
    Panel(Site, u"Rest", TAlign::alClient);
    Show();
    ASSERT_EQ(Left->CurrentPPI(), 96);
    // The drop point lies on the second monitor, while the panel itself still belongs to the first
    // and keeps its 96 dpi size.
    TZOLDockEngine* Engine = DragHeader(Left, {1500, 400});
    ASSERT_NE(Engine, nullptr);
    const TRect R = Engine->Selection()->BoundsRect();
    EXPECT_EQ(R.Width(), 2 * Left->Width());
    EXPECT_EQ(R.Height(), 2 * Left->Height());
    // Doubling the frame in place could leave the cursor outside it, so it must also be positioned
    // around the cursor.
    EXPECT_TRUE(R.Contains({1500, 400}));
    Null->KeyDown(VK_ESCAPE);
    Null->MouseUp(TMouseButton::mbLeft, {1500, 400});
    PumpMessages();
}

} // namespace
