/*
 * These tests pin down what the editor's helper classes do to a live scene: registering skin
 * formats, and adding, grouping, cloning, deleting and dragging items or whole forms. The fixture
 * builds one form with a client container in it, and the tests hang controls and layout items
 * below that container. Nothing is mocked, so the checks read parents, z-order, names and bounds
 * back from the objects themselves. The manager, the skin format list and the clone offset switch
 * are shared by all tests, so whatever a test changes there has to be put back.
 */
#include "OVIXSE.Helpers.h"
#include "OVIXSE.Providers.h"

#include "VOZFormsTestSupport.h"
#include "VOZLayoutTestSupport.h"

#include "VOZ.Controls.h"
#include "VOZ.Forms.Impl.h"
#include "VOZ.Layout.Container.h"
#include "VOZ.Layout.DockSite.h"
#include "VOZ.Layout.Views.h"
#include "VOZ.Manager.h"
#include "VOZ.Scenes.h"
#include "VOZ.Skins.Fonts.h"
#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.Projects.h"

#include "ZOL.UI.Controls.TreeList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class OVIXSEHelpers : public TSkinFormTest
{
protected:
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        // This is the first form made in the test, and the form tests rely on that: new forms take
        // it as their master.
        Form = static_cast<TVOZForm*>(VOZManager()->CreateScene(u"Main", ClassOf<TVOZScene>()));
        Form->SetBounds(0, 0, 400, 300);
        Box = AddItem<TVOZLayoutContainer>(Form->Layout(), TVOZLayoutAlignment::laClient, {}, u"Box");
    }
    void TearDown() override
    {
        // The clone test leaves this global switch at false after its last pass, so it is set
        // again for the tests that follow.
        OffsetClonnedElements = true;
        // The nodes hold plain pointers to the form and its items, so the tree goes before the
        // base class tears the scene down.
        Tree.reset();
        TSkinFormTest::TearDown();
    }
    TVOZControl* NewControl(TVOZCustomVisualItem* AParent, const UnicodeString& AName, TRect AMargins)
    {
        auto* Control = TVOZControl::Create(VOZManager());
        Control->SetName(AName);
        // Left and Top of the margins serve as the position, and the size is a fixed 40 by 20 that
        // the clone test counts on.
        Control->PlaceInfo()->Margins()->SetValue(AMargins);
        Control->PlaceInfo()->Size()->SetValue({40, 20});
        Control->SetParent(AParent);
        return Control;
    }
    // Bounds are worked out by the layout pass, so call this before reading GetBounds and again
    // after adding items.
    void Place() { Form->Layout()->SetBoundsConstrained(Rect(0, 0, 400, 300)); }
    // Makes the tree on first use, and a null parent puts the node under the root. Data only
    // refers to the object; the tree here stands in for the editor's object tree.
    TZOLTreeListNode* Node(TZOLTreeListNode* AParent, TObject* AObject)
    {
        if (!Tree) Tree.reset(TZOLTreeList::Create(nullptr));
        TZOLTreeListNode* Node = (AParent ? AParent : Tree->RootNode())->AddChild();
        Node->Data = AObject;
        return Node;
    }

    TVOZForm* Form = nullptr;
    TVOZLayoutContainer* Box = nullptr;
    std::unique_ptr<TZOLTreeList> Tree;
};

TEST_F(OVIXSEHelpers, TheEditorReadsProjectsAndTheTwoOldestSkinFormats)
{
    TVOZSkinFormatList* Formats = VOZSkinFormats();
    std::vector<TVOZSkinFormatClass> Saved;
    for (Integer I = 0; I < Formats->Count(); ++I)
        Saved.push_back(Formats->Items(I));
    // A failed ASSERT returns from the test at once, so the old list is restored by a destructor
    // and not by code at the end.
    struct TRestore
    {
        TVOZSkinFormatList* List;
        std::vector<TVOZSkinFormatClass>& Items;
        ~TRestore()
        {
            List->Clear();
            for (TVOZSkinFormatClass Format : Items)
                List->Add(Format);
        }
    } Restore{Formats, Saved};
    TOVIXSEHelper::RegisterSkinFormats();
    // The count is asserted first because the next lines index the list; a format's position is
    // part of what is checked.
    ASSERT_EQ(Formats->Count(), 8);
    EXPECT_EQ(Formats->Items(0), TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX6>());
    EXPECT_EQ(Formats->Items(5), TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX3v3>());
    EXPECT_TRUE(VOZManager()->Fonts()->KeepData());
}

TEST_F(OVIXSEHelpers, LayoutItemsAreAddedToFormsAndItemsButNotToDockSites)
{
    // Kind 3, the split view, is missing here because it depends on a class that may not be
    // registered; it has its own check below.
    const struct
    {
        Integer Kind;
        TClass Class;
    } Table[] = {{0, ClassOf<TVOZLayoutContainer>()},   {1, ClassOf<TVOZLayoutTexture>()},
                 {2, ClassOf<TVOZLayoutTabbedGroup>()}, {4, ClassOf<TVOZLayoutScrollView>()},
                 {5, ClassOf<TVOZLayoutDockSite>()},    {6, ClassOf<TVOZLayoutRootView>()}};
    for (const auto& Row : Table) {
        const Integer Before = Box->GetCount();
        TVOZLayoutCustomItem* Item = TOVIXSELayoutHelper::Add(Box, Row.Kind);
        ASSERT_NE(Item, nullptr) << Row.Kind;
        EXPECT_EQ(Item->ClassType(), Row.Class);
        EXPECT_EQ(Item->Parent(), Box);
        EXPECT_EQ(Box->GetCount(), Before + 1);
        // Finding the item by its name shows that the new name is known to the manager and leads
        // to this item and no other.
        EXPECT_EQ(VOZManager()->FindObject(Item->Name()), Item);
    }
    // Two of a kind get two names.
    TVOZLayoutCustomItem* Second = TOVIXSELayoutHelper::Add(Form, 0);
    ASSERT_NE(Second, nullptr);
    // A form can be passed as the parent, but the item ends up in the form's layout.
    EXPECT_EQ(Second->Parent(), Form->Layout());
    // Item 0 of Box is the container from the first table row, so both items compared here are of
    // kind 0.
    EXPECT_NE(Second->Name(), Box->GetItem(0)->Name());

    auto* Site = AddItem<TVOZLayoutDockSite>(Box, TVOZLayoutAlignment::laLeft);
    // CanAdd and Add have to agree: where the first says no, the second returns null and does not
    // throw.
    EXPECT_FALSE(TOVIXSELayoutHelper::CanAdd(Site, 0));
    EXPECT_EQ(TOVIXSELayoutHelper::Add(Site, 0), nullptr);
    TVOZControl* Control = NewControl(Box, u"Button", Rect(0, 0, 0, 0));
    EXPECT_FALSE(TOVIXSELayoutHelper::CanAdd(Control, 0));
    EXPECT_EQ(TOVIXSELayoutHelper::Add(Control, 0), nullptr);
    // Box accepts children, so the null comes from the kind alone: 7 lies past the last known
    // kind, 6.
    EXPECT_EQ(TOVIXSELayoutHelper::Add(Box, 7), nullptr);

    // A split view comes with its two client containers once its class is linked in.
    const Integer Before = Box->GetCount();
    TVOZLayoutCustomItem* Split = TOVIXSELayoutHelper::Add(Box, 3);
    if (GetClass(u"TVOZLayoutSplitView")) {
        ASSERT_NE(Split, nullptr);
        ASSERT_EQ(Split->GetCount(), 2);
        EXPECT_EQ(Split->GetItem(1)->Alignment(), TVOZLayoutAlignment::laClient);
        EXPECT_NE(Split->GetItem(0)->Name(), Split->GetItem(1)->Name());
    } else {
        EXPECT_EQ(Split, nullptr);
        // A refused kind must not leave a half-made item in the parent.
        EXPECT_EQ(Box->GetCount(), Before);
    }
}

TEST_F(OVIXSEHelpers, AGroupTakesTheItemsPlaceAndAlignment)
{
    EXPECT_FALSE(TOVIXSELayoutHelper::CanGroup(Form));
    EXPECT_EQ(TOVIXSELayoutHelper::Group(Form->Layout()), nullptr);

    // The three items get z-orders 0, 1 and 2. Left stands in the middle, so a group that was
    // merely appended would show up with the wrong z-order.
    AddItem(Box, TVOZLayoutAlignment::laLeft, {}, u"First");
    auto* Left = AddItem(Box, TVOZLayoutAlignment::laLeft, {}, u"Left");
    AddItem(Box, TVOZLayoutAlignment::laBottom, {}, u"Last");
    // Left is the second item aligned to the left, hence level 1. A level other than 0 is needed
    // to see that the group really takes it over.
    ASSERT_EQ(Left->AlignmentLevel(), 1);
    TVOZLayoutCustomItem* Group = TOVIXSELayoutHelper::Group(Left);
    ASSERT_NE(Group, nullptr);
    EXPECT_EQ(Group->ClassType(), ClassOf<TVOZLayoutItem>());
    EXPECT_EQ(Group->Parent(), Box);
    EXPECT_EQ(Group->ZOrder(), 1);
    EXPECT_EQ(Group->Alignment(), TVOZLayoutAlignment::laLeft);
    EXPECT_EQ(Group->AlignmentLevel(), 1);
    EXPECT_EQ(Left->Parent(), Group);
    // Inside the group the item fills the whole area, while the group now holds the old alignment
    // outside.
    EXPECT_EQ(Left->Alignment(), TVOZLayoutAlignment::laClient);
    // The count stays at 3: the group came in and Left moved down into it.
    EXPECT_EQ(Box->GetCount(), 3);
}

TEST_F(OVIXSEHelpers, FormLayoutsAndThePlayersOwnControlsCannotBeDeletedOrCloned)
{
    TVOZControl* Control = NewControl(Box, u"Button", Rect(0, 0, 0, 0));
    EXPECT_FALSE(TOVIXSEDeletionHelper::CanDelete(Form->Layout()));
    EXPECT_FALSE(TOVIXSEDeletionHelper::CanDelete(Form));
    EXPECT_TRUE(TOVIXSEDeletionHelper::CanDelete(Box));
    EXPECT_TRUE(TOVIXSEDeletionHelper::CanDelete(Control));
    EXPECT_FALSE(TOVIXSECloneHelper::CanClone(Form));
    // The two rules differ for a form's layout: it can be cloned but not deleted.
    EXPECT_TRUE(TOVIXSECloneHelper::CanClone(Form->Layout()));
    EXPECT_TRUE(TOVIXSECloneHelper::CanClone(Control));
    EXPECT_EQ(TOVIXSECloneHelper::Clone(nullptr), nullptr);
    // It sits in Box just like Button, yet both helpers refuse it. What differs is its class and
    // that it is created with the form, not the manager.
    auto* Shared = TOVIXDropWheelButton::Create(Form);
    Shared->SetParent(Box);
    EXPECT_FALSE(TOVIXSEDeletionHelper::CanDelete(Shared));
    EXPECT_FALSE(TOVIXSECloneHelper::CanClone(Shared));
}

TEST_F(OVIXSEHelpers, AClonedControlLiesBesideItsSourceAndNextInZOrder)
{
    for (const bool Offset : {true, false}) {
        OffsetClonnedElements = Offset;
        // The first pass leaves its controls in Box, so the second pass needs other names for the
        // expected copy names to hold.
        TVOZControl* Source = NewControl(Box, Offset ? u"Play" : u"Stop", Rect(30, 20, 0, 0));
        // This neighbour shows that the copy is inserted and not appended: with Source at n, the
        // copy takes n + 1 and Above moves on to n + 2.
        TVOZControl* Above = NewControl(Box, Offset ? u"Over" : u"Over2", Rect(0, 0, 0, 0));
        Place();
        auto* Copy = dynamic_cast<TVOZControl*>(TOVIXSECloneHelper::Clone(Source));
        ASSERT_NE(Copy, nullptr);
        Place();
        EXPECT_EQ(Copy->ClassType(), Source->ClassType());
        EXPECT_EQ(Copy->Parent(), Box);
        EXPECT_EQ(Copy->Name(), Source->Name() + u"1");
        EXPECT_EQ(Copy->ZOrder(), Source->ZOrder() + 1);
        EXPECT_EQ(Above->ZOrder(), Copy->ZOrder() + 1);
        // With the switch on, the copy lies 8 to the right and 8 below its source; with it off,
        // exactly on top. The size is 40 by 20 either way.
        const Integer Shift = Offset ? 8 : 0;
        EXPECT_EQ(Copy->GetBounds(),
                  Bounds(Source->GetBounds().Left + Shift, Source->GetBounds().Top + Shift, 40, 20));
    }
}

TEST_F(OVIXSEHelpers, AClonedLayoutItemKeepsItsPropertiesUnderANewName)
{
    auto* Source = AddItem(Box, TVOZLayoutAlignment::laRight, {}, u"Panel");
    Source->SetAutoHide(true);
    Source->AlignmentMargins()->SetValue(Rect(1, 2, 3, 4));
    auto* Copy = dynamic_cast<TVOZLayoutCustomItem*>(TOVIXSECloneHelper::Clone(Source));
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->Parent(), Box);
    // The copy's name is the source's name with a number after it.
    EXPECT_EQ(Copy->Name(), u"Panel1");
    EXPECT_EQ(Copy->Alignment(), TVOZLayoutAlignment::laRight);
    EXPECT_TRUE(Copy->AutoHide());
    EXPECT_EQ(Copy->AlignmentMargins()->Value(), Rect(1, 2, 3, 4));
}

TEST_F(OVIXSEHelpers, DropIndices)
{
    const struct
    {
        // Modes 0 and 1 drop before and after the target, mode 2 into it. The index counts after
        // the source has been taken out: moving 1 before 4 shifts the target to 3, so the result
        // is 3; moving 5 after 2 shifts nothing and gives 3. Mode 2 ignores both positions and
        // returns Into.
        Integer Source, Target, Mode, Into, Expected;
    } Table[] = {{1, 4, 0, 9, 3}, {5, 2, 1, 9, 3}, {4, 1, 0, 9, 1}, {2, 5, 1, 9, 5}, {3, 0, 2, 7, 7}};
    for (const auto& Row : Table)
        EXPECT_EQ(TOVIXSEDragDropHelper::DropIndex(Row.Source, Row.Target, Row.Mode, Row.Into), Row.Expected)
            << Row.Source << " " << Row.Target << " " << Row.Mode;
}

TEST_F(OVIXSEHelpers, DragSortingKeepsKindsApartAndMovesIntoItems)
{
    auto* Left = AddItem<TVOZLayoutContainer>(Box, TVOZLayoutAlignment::laLeft, {}, u"Left");
    auto* Right = AddItem<TVOZLayoutContainer>(Box, TVOZLayoutAlignment::laRight, {}, u"Right");
    TVOZControl* First = NewControl(Left, u"First", Rect(0, 0, 0, 0));
    TVOZControl* Second = NewControl(Left, u"Second", Rect(0, 0, 0, 0));
    // The nodes repeat the nesting of the objects, scene, Box, Left and Right, then the controls,
    // since the drag helper is given nodes and not objects.
    TZOLTreeListNode* SceneNode = Node(nullptr, Form);
    TZOLTreeListNode* BoxNode = Node(SceneNode, Box);
    TZOLTreeListNode* LeftNode = Node(BoxNode, Left);
    TZOLTreeListNode* RightNode = Node(BoxNode, Right);
    TZOLTreeListNode* FirstNode = Node(LeftNode, First);
    TZOLTreeListNode* SecondNode = Node(LeftNode, Second);

    // Across kinds only into an item.
    EXPECT_FALSE(TOVIXSEDragDropHelper::CanDrop(FirstNode, RightNode, 0));
    // The ban holds in both directions: a layout item cannot be sorted among controls either.
    EXPECT_FALSE(TOVIXSEDragDropHelper::CanDrop(RightNode, FirstNode, 1));
    EXPECT_TRUE(TOVIXSEDragDropHelper::CanDrop(FirstNode, RightNode, 2));
    EXPECT_TRUE(TOVIXSEDragDropHelper::CanDrop(SecondNode, FirstNode, 0));
    EXPECT_TRUE(TOVIXSEDragDropHelper::CanDrop(RightNode, LeftNode, 0));
    // The scene's layout stands for the scene.
    EXPECT_TRUE(TOVIXSEDragDropHelper::CanDrop(LeftNode, SceneNode, 2));

    // Second goes from 1 to 0, and First has to make room.
    TOVIXSEDragDropHelper::Drop(SecondNode, FirstNode, 0);
    EXPECT_EQ(Second->ZOrder(), 0);
    EXPECT_EQ(First->ZOrder(), 1);
    TOVIXSEDragDropHelper::Drop(FirstNode, RightNode, 2);
    EXPECT_EQ(First->Parent(), Right);
    // The same sorting for layout items: Right moves before Left within Box.
    TOVIXSEDragDropHelper::Drop(RightNode, LeftNode, 0);
    EXPECT_EQ(Right->ZOrder(), 0);
    EXPECT_EQ(Left->ZOrder(), 1);
}

TEST_F(OVIXSEHelpers, NewFormsFollowTheFirstFormAndDeletedOnesHandTheirDependentsOn)
{
    TVOZScene* Playlist = TOVIXSEFormsHelper::CreateForm(u"Playlist");
    EXPECT_EQ(Playlist->MasterForm(), Form);
    EXPECT_TRUE(VOZManager()->Forms()->Contains(Playlist));
    ASSERT_EQ(Playlist->Layout()->GetCount(), 1);
    TVOZLayoutCustomItem* Client = Playlist->Layout()->GetItem(0);
    EXPECT_EQ(Client->ClassType(), ClassOf<TVOZLayoutContainer>());
    // The client's name is built from the form's name, which keeps the clients of several forms
    // apart.
    EXPECT_EQ(Client->Name(), u"PlaylistClient");
    EXPECT_EQ(Client->Alignment(), TVOZLayoutAlignment::laClient);

    TVOZScene* Child = TOVIXSEFormsHelper::CreateForm(u"Child");
    // This replaces the master that CreateForm had set, so that Child depends on the form about to
    // be deleted.
    Child->SetMasterForm(Playlist);
    TOVIXSEFormsHelper::DeleteForm(Playlist);
    // Child passes to the master of the deleted form, so the chain Child, Playlist, Main closes up
    // to Child, Main.
    EXPECT_EQ(Child->MasterForm(), Form);
    // The lookup goes by name because the Playlist pointer must not be used after the deletion.
    EXPECT_FALSE(VOZManager()->Forms()->FindComponent(u"Playlist", false));
}

} // namespace
