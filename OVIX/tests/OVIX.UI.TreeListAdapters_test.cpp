/*
 * Drives the tree list and card view adapters through the interfaces a plug-in uses, then looks
 * behind them at the real controls to confirm that a call took effect. One fixture creates a form,
 * a list with a single column and its root node; a derived one adds a second list whose events go
 * to a recording handler. Tests usually act through interfaces and numeric property ids, let
 * queued messages run, and then compare results, focused objects, event logs or composed screen
 * pixels. Returned interface pointers carry a reference that the receiver must take over with
 * Attach or release. Adapters may outlive the node, column or group they stand for, and several
 * tests depend on what they answer then.
 */
#include "OVIX.UI.TreeListAdapters.h"

#include "UIAdapterTest.h"

#include "OVIX.Config.h"
#include "OVIX.Images.h"
#include "OVIX.Strings.h"
#include "OVIX.UI.Forms.h"
#include "OVIX.UI.Service.h"

#include "Graphics.Brushes.h"
#include "Graphics.Drawing.h"
#include "RTL.Variants.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.TreeList.ViewInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using TNode = TInterfacePtr<IOVIXUITreeListNode>;

// Base fixture. A test body starts with an unshown form, an empty list that already has column 0,
// and the root node, so AddTo can be used at once. Tests that need layout or painting must call
// ShowList themselves.
class UITreeListAdapters : public TModalTest
{
protected:
    // The steps depend on one another: the service makes the form, the form hosts the control, and
    // the column must exist before AddTo writes a value at index 0. A failed ASSERT ends this
    // method, and googletest then skips the test body but still calls TearDown.
    void SetUp() override
    {
        TModalTest::SetUp();
        Service = TInterfacePtr<IOVIXServiceUI>(TOVIXCoreServiceUI::Create());
        IOVIXUIForm* Made = nullptr;
        ASSERT_EQ(Service->CreateForm(nullptr, 0, CreateOVIXString(u"TreeForm").get(), nullptr, &Made), S_OK);
        // Attach takes over the reference handed out by CreateForm without adding one. Building
        // the pointer in a way that adds a reference would leave the form one count too high.
        Form = TInterfacePtr<IOVIXUIForm>::Attach(Made);
        void* Obj = nullptr;
        ASSERT_EQ(Service->CreateControl(Form.get(), Form.get(), nullptr, nullptr, IOVIXUITreeList::IID, &Obj), S_OK);
        List = TInterfacePtr<IOVIXUITreeList>::Attach(static_cast<IOVIXUITreeList*>(Obj));
        void* Column = nullptr;
        ASSERT_EQ(List->AddColumn(IOVIXUITreeListColumn::IID, &Column), S_OK);
        // The column is fetched again by index when a test wants it, so the reference returned
        // here is given back by hand. The list still has the column afterwards.
        static_cast<IOVIXUITreeListColumn*>(Column)->_Release();
        void* R = nullptr;
        ASSERT_EQ(List->GetRootNode(IOVIXUITreeListNode::IID, &R), S_OK);
        Root = TNode::Attach(static_cast<IOVIXUITreeListNode*>(R));
    }
    // Lets go of the node and the list before the form that hosts them, and runs the remaining
    // messages before the base class tears down its environment.
    void TearDown() override
    {
        Root.Reset();
        List.Reset();
        // The check matters when SetUp stopped before the form existed. Release(false) is the
        // form's own method, distinct from the reference count, which the Reset after it gives up.
        if (Form) (void)Form->Release(false);
        Form.Reset();
        Service.Reset();
        PumpMessages();
        TModalTest::TearDown();
    }
    // Adds a child and writes its text into column 0, the column that PathOf, ChildValues and the
    // event handler's NameOf read. EXPECT is used because ASSERT cannot appear in a function that
    // returns a value.
    static TNode AddTo(IOVIXUITreeListNode* AParent, const char16_t* AValue)
    {
        IOVIXUITreeListNode* Child = nullptr;
        EXPECT_EQ(AParent->Add(&Child), S_OK);
        TNode Node = TNode::Attach(Child);
        EXPECT_EQ(Node->SetValue(0, CreateOVIXString(AValue).get()), S_OK);
        return Node;
    }
    // Passes the result code back instead of checking it, so that tests can expect failures. Obj
    // starts as null, so a failed call that leaves it alone gives an empty AOut.
    static HRESULT Get(IOVIXUITreeListNode* ANode, Integer AIndex, TNode& AOut)
    {
        void* Obj = nullptr;
        const HRESULT Result = ANode->Get(AIndex, IOVIXUITreeListNode::IID, &Obj);
        AOut = TNode::Attach(static_cast<IOVIXUITreeListNode*>(Obj));
        return Result;
    }
    // Reads a property by its id. A failed read is reported together with the id, while an adapter
    // without the property list yields a default Variant, which the caller's comparison then has
    // to judge.
    static Variant Value(IInterface* AAdapter, Integer AID)
    {
        TInterfacePtr<IOVIXPropertyList2> L;
        Variant V;
        if (Supports(AAdapter, L)) EXPECT_EQ(L->GetValueAsVariant(AID, &V), S_OK) << AID;
        return V;
    }
    // Returns the adapter's own result, so refusals such as E_INVALIDARG or E_HANDLE can be
    // tested. E_NOINTERFACE here means that the object has no property list.
    static HRESULT SetValue(IInterface* AAdapter, Integer AID, const Variant& AValue)
    {
        TInterfacePtr<IOVIXPropertyList2> L;
        return Supports(AAdapter, L) ? L->SetValueAsVariant(AID, AValue) : E_NOINTERFACE;
    }
    // Shows the form with the list at (10, 10), 300 x 200.
    void ShowList(IOVIXUITreeList* AList)
    {
        (void)Form->SetValueAsInt32(42, 400);
        (void)Form->SetValueAsInt32(41, 300);
        ASSERT_EQ(Form->Show(), S_OK);
        ASSERT_EQ(AList->SetPlacement({0, {-1, -1, -1, -1}, {1, 1, 0, 0}, {10, 10, 310, 210}}), S_OK);
        // Lets the messages caused by showing and placing the list run, so callers can go on to
        // click, edit or compose pixels.
        PumpMessages();
    }
    UnicodeString PathOf(IOVIXUITreeListNode* ANode)
    {
        IOVIXString* Path = nullptr;
        EXPECT_EQ(List->GetPath(ANode, &Path), S_OK);
        return OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Path).get());
    }

    TInterfacePtr<IOVIXServiceUI> Service;
    TInterfacePtr<IOVIXUIForm> Form;
    TInterfacePtr<IOVIXUITreeList> List;
    TNode Root;
};

} // namespace

TEST_F(UITreeListAdapters, OptionIdsReachTheTreeListsOptionObjects)
{
    // Mixes Boolean and integer options. The loop writes and reads back each pair in turn, before
    // the control itself is examined.
    struct
    {
        Integer ID;
        Variant Value;
    } const Cases[] = {
        {31, Variant(true)}, {33, Variant(true)}, {35, Variant(true)}, {40, Variant(true)}, {42, Variant(30)},
        {44, Variant(false)}, {45, Variant(true)}, {52, Variant(true)}, {56, Variant(2)}, {57, Variant(26)},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(SetValue(List.get(), C.ID, C.Value), S_OK) << C.ID;
        // Comparing as strings lets one line serve Boolean and integer values alike.
        EXPECT_EQ(Value(List.get(), C.ID).AsString(), C.Value.AsString()) << C.ID;
    }
    // Reaches the control behind the adapter. A round trip through the adapter alone would also
    // pass if it merely remembered the values without applying them.
    auto* L = static_cast<TZOLTreeList*>(static_cast<TOVIXUITreeList*>(List.get())->GetObject());
    // These three match ids 31, 57 and 44 of the table: deleting was set to true, the node height
    // to 26 and the columns' visibility to false.
    EXPECT_TRUE(L->OptionsBehavior()->Deleting());
    EXPECT_EQ(L->OptionsView()->Nodes()->Height(), 26);
    EXPECT_FALSE(L->OptionsView()->Columns()->Visible());
    // Ids the list does not accept must be refused with E_INVALIDARG. The check after the loop
    // confirms that writing 1 to them did not switch on the drop target.
    for (Integer Unused : {47, 48, 49, 61})
        EXPECT_EQ(SetValue(List.get(), Unused, Variant(1)), E_INVALIDARG) << Unused;
    EXPECT_FALSE(L->OptionsBehavior()->DropTarget());
}

TEST_F(UITreeListAdapters, NavigatesAThreeLevelTree)
{
    const TNode A = AddTo(Root.get(), u"A");
    const TNode B = AddTo(A.get(), u"B");
    const TNode C = AddTo(B.get(), u"C");
    const TNode A2 = AddTo(Root.get(), u"A2");
    // A path holds the first value of each node from the top level down, with a separator after
    // every one, the last included. The root contributes nothing, so its own path is empty.
    EXPECT_EQ(PathOf(C.get()), u"A\\B\\C\\");
    EXPECT_EQ(PathOf(Root.get()), u"");

    // Non-negative indexes name children, and negative ones name relatives: -1 the parent, -2 the
    // next sibling, -3 the previous one. A missing relative gives E_NOINTERFACE, but a child index
    // past the end gives E_UNEXPECTED.
    struct
    {
        const char* Name;
        IOVIXUITreeListNode* From;
        Integer Index;
        HRESULT Result;
        IOVIXUITreeListNode* Expected;
    } const Cases[] = {
        {"parent of a top-level node", A.get(), -1, S_OK, Root.get()},
        {"parent of the root", Root.get(), -1, E_NOINTERFACE, nullptr},
        {"previous of a first child", A.get(), -3, E_NOINTERFACE, nullptr},
        {"next of a last child", A2.get(), -2, E_NOINTERFACE, nullptr},
        {"next sibling", A.get(), -2, S_OK, A2.get()},
        {"child", B.get(), 0, S_OK, C.get()},
        {"child out of range", B.get(), 1, E_UNEXPECTED, nullptr},
    };
    for (const auto& Case : Cases) {
        TNode Out;
        EXPECT_EQ(Get(Case.From, Case.Index, Out), Case.Result) << Case.Name;
        EXPECT_EQ(Out.get(), Case.Expected) << Case.Name; // one adapter per node
    }
    EXPECT_EQ(Root->GetCount(), 2);
    // Id 7 gives the depth counted from the top level: A is at 0, and C, two levels further down,
    // is at 2.
    EXPECT_EQ(Value(C.get(), 7).AsInteger(), 2);
    EXPECT_EQ(Value(A.get(), 7).AsInteger(), 0);
}

TEST_F(UITreeListAdapters, NodeIdsInCode)
{
    const TNode A = AddTo(Root.get(), u"A");
    const TNode B = AddTo(A.get(), u"B");
    const TNode A2 = AddTo(Root.get(), u"A2");
    // Id 4 is the expanded state and id 0 the position among visible nodes. With A collapsed, the
    // rows are A at 0 and A2 at 1, while B has none and answers -1. Expanding A puts B at 1.
    EXPECT_EQ(SetValue(A.get(), 4, Variant(false)), S_OK);
    PumpMessages();
    EXPECT_EQ(Value(B.get(), 0).AsInteger(), -1) << "under a collapsed parent";
    EXPECT_EQ(Value(A2.get(), 0).AsInteger(), 1);
    EXPECT_EQ(SetValue(A.get(), 4, Variant(true)), S_OK);
    EXPECT_EQ(Value(B.get(), 0).AsInteger(), 1);

    // 2 to the power of 40 does not fit in 32 bits, so a tag cut to an Integer anywhere on the way
    // would be noticed.
    const Int64 Tag = Int64(1) << 40;
    EXPECT_EQ(SetValue(B.get(), 9, Variant(Tag)), S_OK);
    EXPECT_EQ(Value(B.get(), 9).AsInt64(), Tag);
    void* Found = nullptr;
    // The second argument decides how deep the search goes: 0 looks at direct children only, 1
    // goes further down. B is a grandchild of the root, so only the second call finds it.
    EXPECT_EQ(Root->FindByTag(Tag, 0, IOVIXUITreeListNode::IID, &Found), E_FAIL) << "not a direct child";
    EXPECT_EQ(Root->FindByTag(Tag, 1, IOVIXUITreeListNode::IID, &Found), S_OK);
    EXPECT_EQ(TNode::Attach(static_cast<IOVIXUITreeListNode*>(Found)).get(), B.get());
    EXPECT_EQ(Root->FindByValue(0, CreateOVIXString(u"missing").get(), 1, IOVIXUITreeListNode::IID, &Found), E_FAIL);
    // Found still held B's address from the search before, as Attach does not clear the variable
    // it is given. Null therefore proves that a failed search resets its output.
    EXPECT_EQ(Found, nullptr);
    EXPECT_EQ(Root->FindByValue(0, CreateOVIXString(u"A2").get(), 0, IOVIXUITreeListNode::IID, &Found), S_OK);
    EXPECT_EQ(TNode::Attach(static_cast<IOVIXUITreeListNode*>(Found)).get(), A2.get());

    // Id 6 is the position among siblings, and writing it moves the node. A2 goes from 1 to 0,
    // which pushes A from 0 to 1.
    EXPECT_EQ(SetValue(A2.get(), 6, Variant(0)), S_OK) << "moves the node";
    EXPECT_EQ(Value(A.get(), 6).AsInteger(), 1);
    // Id 3 tells whether a node has children: A has B, while A2 has none.
    EXPECT_EQ(Value(A.get(), 3).AsBoolean(), true);
    EXPECT_EQ(Value(A2.get(), 3).AsBoolean(), false);
}

TEST_F(UITreeListAdapters, CheckingAParentChecksItsChildrenWhenAsked)
{
    const TNode A = AddTo(Root.get(), u"A");
    const TNode B = AddTo(A.get(), u"B");
    // Option 37 must be on before the parent is checked, since it is what carries the check down
    // to the children.
    EXPECT_EQ(SetValue(List.get(), 37, Variant(true)), S_OK);
    EXPECT_EQ(SetValue(A.get(), 2, Variant(true)), S_OK);
    Integer Checked = 0;
    EXPECT_EQ(B->GetValueAsInt32(2, &Checked), S_OK);
    // Read as an integer, the checked state is -1 and not 1, so callers should not compare it with
    // 1.
    EXPECT_EQ(Checked, -1);
}

TEST_F(UITreeListAdapters, DeletedObjectsLeaveTheirAdaptersAnsweringEHandle)
{
    const TNode A = AddTo(Root.get(), u"A");
    // B is a child of A, so deleting A removes both, while the pointers held here keep the two
    // adapters alive.
    const TNode B = AddTo(A.get(), u"B");
    void* Column = nullptr;
    ASSERT_EQ(List->GetColumn(0, IOVIXUITreeListColumn::IID, &Column), S_OK);
    const auto Col = TInterfacePtr<IOVIXUITreeListColumn>::Attach(static_cast<IOVIXUITreeListColumn*>(Column));
    EXPECT_EQ(SetValue(Col.get(), 2, Variant(u"Name")), S_OK);
    EXPECT_EQ(Value(Col.get(), 2).AsString(), u"Name");

    // The root cannot be deleted by a caller. Clearing its children is the way to empty the list.
    EXPECT_EQ(List->Delete(Root.get()), E_INVALIDARG);
    EXPECT_EQ(List->Delete(A.get()), S_OK);
    // GetCount returns a plain number and has no room for an error code, so a dead node answers
    // -1. Methods that return a result code answer E_HANDLE instead.
    EXPECT_EQ(B->GetCount(), -1);
    EXPECT_EQ(A->ClearChildren(), E_HANDLE);
    EXPECT_EQ(Root->GetCount(), 0);
    // An index past the end is a different failure from a dead object: E_UNEXPECTED here, but
    // E_HANDLE below for the held adapter of the deleted column.
    EXPECT_EQ(List->GetColumn(1, IOVIXUITreeListColumn::IID, &Column), E_UNEXPECTED);
    EXPECT_EQ(List->DeleteColumn(0), S_OK);
    EXPECT_EQ(Col->SetValueAsInt32(9, 50), E_HANDLE);
    EXPECT_EQ(List->GetColumnCount(), 0);
    // Clearing a list that has neither nodes nor columns left still succeeds.
    EXPECT_EQ(List->Clear(), S_OK);
}

namespace {

class TSettingsHandler final : public TImplements<TInterfacedObject, IOVIXUICardViewEvents>
{
    RTL_CLASS_INLINE(TSettingsHandler, TInterfacedObject)
public:
    void OnItemSettings(IInterface* ASender, IInterface* AItem) override
    {
        // Stored as plain pointers without a reference. They are only good for comparison while
        // the test itself still holds the card and the card view.
        Sender = ASender;
        Item = AItem;
    }
    IInterface* Sender = nullptr;
    IInterface* Item = nullptr;
};

} // namespace

TEST_F(UITreeListAdapters, TheCardViewMakesItsOwnItemsAndForwardsTheSettingsButton)
{
    TSettingsHandler* Handler = TSettingsHandler::Create();
    // Holds the reference that keeps the handler alive for the whole test. Handler is just a
    // second, typed way to reach its recorded fields.
    const TInterfacePtr<IInterface> HandlerRef(static_cast<IOVIXUICardViewEvents*>(Handler));
    void* Obj = nullptr;
    ASSERT_EQ(Service->CreateControl(Form.get(), Form.get(), nullptr, HandlerRef.get(), IID_IOVIXUICardView, &Obj),
              S_OK);
    // The card view is requested by its own interface id but used through the tree list interface,
    // and the next check confirms that it supports that one too.
    const auto Cards = TInterfacePtr<IOVIXUITreeList>::Attach(static_cast<IOVIXUITreeList*>(Obj));
    EXPECT_TRUE(Supports(Cards.get(), IOVIXUITreeList::IID));

    struct
    {
        Integer ID;
        Variant Value;
    } const Cases[] = {{91, Variant(180)}, {92, Variant(true)}, {94, Variant(true)}, {93, Variant(0x00300020)},
                       {31, Variant(true)}};
    for (const auto& C : Cases) {
        EXPECT_EQ(SetValue(Cards.get(), C.ID, C.Value), S_OK) << C.ID;
        EXPECT_EQ(Value(Cards.get(), C.ID).AsString(), C.Value.AsString()) << C.ID;
    }
    auto* View = static_cast<TOVIXCardView*>(static_cast<TOVIXUICardView*>(Cards.get())->GetObject());
    // Id 93 packs both sizes into one integer, the width in the low word and the height in the
    // high word: 0x00300020 gives 0x20 = 32 wide and 0x30 = 48 high.
    EXPECT_EQ(View->OptionsView()->GlyphSize(), TSize(32, 48));

    void* R = nullptr;
    ASSERT_EQ(Cards->GetRootNode(IOVIXUITreeListNode::IID, &R), S_OK);
    const TNode CardRoot = TNode::Attach(static_cast<IOVIXUITreeListNode*>(R));
    const TNode Card = AddTo(CardRoot.get(), u"Skin");
    EXPECT_TRUE(Supports(Card.get(), IID_IOVIXUICardViewItem));
    // The dynamic cast proves that adding a node to a card view creates the card view's own item
    // class and not a plain tree list node.
    auto* Impl = dynamic_cast<TOVIXUICardViewItemImpl*>(static_cast<TOVIXUICardViewItem*>(Card.get())->GetObject());
    ASSERT_NE(Impl, nullptr);
    // Id 20 is written as false and id 22 as true. Differing values would reveal the two ids being
    // swapped, which the checks on the item after the loop look for.
    for (Integer ID : {20, 22}) {
        EXPECT_EQ(SetValue(Card.get(), ID, Variant(ID == 22)), S_OK) << ID;
        EXPECT_EQ(Value(Card.get(), ID).AsBoolean(), ID == 22) << ID;
    }
    EXPECT_FALSE(Impl->AllowDelete());
    EXPECT_TRUE(Impl->SettingsButton());

    // Calls the event directly on the view, standing in for a click on the settings button, to
    // follow its way to the plug-in's handler.
    View->GetOnNodeSettings()(View, Impl);
    EXPECT_EQ(Handler->Item, static_cast<IInterface*>(Card.get()));
    TInterfacePtr<IOVIXUITreeList> SenderFace;
    // The sender arrives as a bare IInterface. One object can have different addresses for
    // different interfaces, so the matching interface is queried before the pointers are compared.
    EXPECT_TRUE(Supports(Handler->Sender, SenderFace));
    EXPECT_EQ(SenderFace.get(), Cards.get());
}

TEST_F(UITreeListAdapters, SetPathFocusesTheDeepestMatchAndGetFocusedAnswersByInterface)
{
    const TNode A = AddTo(Root.get(), u"A");
    const TNode B = AddTo(A.get(), u"B");
    const TNode C = AddTo(B.get(), u"C");
    struct
    {
        const char16_t* Path;
        IOVIXUITreeListNode* Focused;
    } const Cases[] = {
        {u"A\\B\\C\\", C.get()}, {u"A\\B\\C", B.get()}, {u"A/B/C/", C.get()},
        {u"a\\b\\c\\", C.get()}, {u"A\\X\\C\\", A.get()}, {u"X\\", nullptr},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(List->SetPath(CreateOVIXString(Case.Path).get()), S_OK);
        void* Obj = nullptr;
        const HRESULT Result = List->GetFocused(IOVIXUITreeListNode::IID, &Obj);
        const TNode Focused = TNode::Attach(static_cast<IOVIXUITreeListNode*>(Obj));
        // SetPath reports success even when nothing matches, so the focused node is what shows the
        // outcome. With no focused node, GetFocused answers E_NOINTERFACE.
        EXPECT_EQ(Result, Case.Focused ? S_OK : E_NOINTERFACE) << UTF8Encode(Case.Path);
        EXPECT_EQ(Focused.get(), Case.Focused) << UTF8Encode(Case.Path);
    }

    void* Column = nullptr;
    ASSERT_EQ(List->GetColumn(0, IOVIXUITreeListColumn::IID, &Column), S_OK);
    const auto Col = TInterfacePtr<IOVIXUITreeListColumn>::Attach(static_cast<IOVIXUITreeListColumn*>(Column));
    EXPECT_EQ(SetValue(List.get(), 33, Variant(true)), S_OK);
    EXPECT_EQ(List->SetFocused(C.get()), S_OK);
    EXPECT_EQ(List->SetFocused(Col.get()), S_OK);
    void* Obj = nullptr;
    // A node and a column can be focused at the same time. The interface id passed in chooses
    // which of the two comes back.
    ASSERT_EQ(List->GetFocused(IOVIXUITreeListColumn::IID, &Obj), S_OK) << "a node is focused too";
    EXPECT_EQ(TInterfacePtr<IOVIXUITreeListColumn>::Attach(static_cast<IOVIXUITreeListColumn*>(Obj)).get(), Col.get());

    EXPECT_EQ(List->GetVisibleNodeCount(), 3);
    // Id 34 allows several nodes to be selected and has to be set before SelectAll can reach all
    // three.
    EXPECT_EQ(SetValue(List.get(), 34, Variant(true)), S_OK);
    EXPECT_EQ(List->SelectAll(), S_OK);
    EXPECT_EQ(List->GetSelectedCount(), 3);
    // The selection holds A together with its descendants B and C, so deletion must cope with
    // nodes that disappear along with a selected parent.
    EXPECT_EQ(List->DeleteSelected(), S_OK);
    EXPECT_EQ(Root->GetCount(), 0);
    EXPECT_EQ(List->GetVisibleNode(0, IOVIXUITreeListNode::IID, &Obj), E_UNEXPECTED);
}

namespace {

using TColumn = TInterfacePtr<IOVIXUITreeListColumn>;

// The tree list's own objects behind the adapters.
TZOLCustomTreeList* TreeListOf(IOVIXUITreeList* AList)
{
    return static_cast<TOVIXUITreeList*>(AList)->TreeList();
}

// Fetches a column by index and takes over its reference. A bad index is reported as a test
// failure here, so this helper does not suit tests that expect one.
TColumn ColumnOf(IOVIXUITreeList* AList, Integer AIndex)
{
    void* Obj = nullptr;
    EXPECT_EQ(AList->GetColumn(AIndex, IOVIXUITreeListColumn::IID, &Obj), S_OK);
    return TColumn::Attach(static_cast<IOVIXUITreeListColumn*>(Obj));
}

// Joins the first values of the direct children in their current order, without separators and
// without going deeper. Single-letter nodes thus make an order readable as one string, such as
// abc.
UnicodeString ChildValues(IOVIXUITreeListNode* AParent)
{
    UnicodeString Result;
    for (Integer I = 0; I < AParent->GetCount(); ++I) {
        void* Obj = nullptr;
        EXPECT_EQ(AParent->Get(I, IOVIXUITreeListNode::IID, &Obj), S_OK);
        const TNode Child = TNode::Attach(static_cast<IOVIXUITreeListNode*>(Obj));
        IOVIXString* Value = nullptr;
        EXPECT_EQ(Child->GetValue(0, &Value), S_OK);
        Result += OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Value).get());
    }
    return Result;
}

} // namespace

TEST_F(UITreeListAdapters, SortCyclesWithDirectionZeroAndTakesTwoAsDescending)
{
    for (const char16_t* Value : {u"b", u"a", u"c"}) (void)AddTo(Root.get(), Value);
    const TColumn Col = ColumnOf(List.get(), 0);
    TZOLTreeListColumn* Column = TreeListOf(List.get())->Columns()->Items(0);
    // The order of the cases matters, as direction 0 steps on from the state before: ascending,
    // descending, then unsorted. 2 is descending, and both 7 and -1 are taken as ascending.
    // Dropping the sort leaves the nodes as they lie, cba, and does not bring back the order b, a,
    // c in which they were added.
    struct
    {
        Integer Direction;
        TZOLSortDirection Expected;
        const char16_t* Order;
    } const Cases[] = {
        {0, TZOLSortDirection::sdAscending, u"abc"}, {0, TZOLSortDirection::sdDescending, u"cba"},
        {0, TZOLSortDirection::sdDefault, u"cba"},   {2, TZOLSortDirection::sdDescending, u"cba"},
        {7, TZOLSortDirection::sdAscending, u"abc"}, {-1, TZOLSortDirection::sdAscending, u"abc"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(List->Sort(Col.get(), Case.Direction, 1), S_OK) << Case.Direction;
        EXPECT_EQ(Column->SortDirection, Case.Expected) << Case.Direction;
        EXPECT_EQ(ChildValues(Root.get()), Case.Order) << Case.Direction;
    }
    EXPECT_EQ(List->SortByReset(), S_OK);
    EXPECT_EQ(Column->SortDirection, TZOLSortDirection::sdDefault);
    EXPECT_EQ(TreeListOf(List.get())->SubClass()->GetSortByList()->Count(), 0);
    // With no column left to sort by, sorting again is still a successful call.
    EXPECT_EQ(List->Resort(), S_OK);

    // Another list's column, a node, nothing: refused.
    void* Obj = nullptr;
    ASSERT_EQ(Service->CreateControl(Form.get(), Form.get(), nullptr, nullptr, IOVIXUITreeList::IID, &Obj), S_OK);
    const auto Other = TInterfacePtr<IOVIXUITreeList>::Attach(static_cast<IOVIXUITreeList*>(Obj));
    ASSERT_EQ(Other->AddColumn(IOVIXUITreeListColumn::IID, &Obj), S_OK);
    const TColumn Foreign = TColumn::Attach(static_cast<IOVIXUITreeListColumn*>(Obj));
    EXPECT_EQ(List->Sort(Foreign.get(), 1, 1), E_INVALIDARG);
    EXPECT_EQ(List->GroupBy(Foreign.get(), 1), E_INVALIDARG);
    ASSERT_EQ(Other->GetRootNode(IOVIXUITreeListNode::IID, &Obj), S_OK);
    const TNode OtherRoot = TNode::Attach(static_cast<IOVIXUITreeListNode*>(Obj));
    const TNode ForeignNode = AddTo(OtherRoot.get(), u"x");
    EXPECT_EQ(List->SetFocused(ForeignNode.get()), S_OK);
    EXPECT_EQ(List->GetFocused(IOVIXUITreeListNode::IID, &Obj), E_NOINTERFACE) << "another list's node is ignored";
    // The same foreign node is refused here, although SetFocused above answered S_OK and simply
    // left the focus empty.
    EXPECT_EQ(List->MakeVisible(ForeignNode.get()), E_INVALIDARG);
    EXPECT_EQ(List->Sort(Root.get(), 1, 1), E_INVALIDARG);
    EXPECT_EQ(List->Sort(nullptr, 1, 1), E_INVALIDARG);
}

TEST_F(UITreeListAdapters, GroupingMakesGroupsThatPluginsReach)
{
    void* Obj = nullptr;
    ASSERT_EQ(List->AddColumn(IOVIXUITreeListColumn::IID, &Obj), S_OK);
    const TColumn Kind = TColumn::Attach(static_cast<IOVIXUITreeListColumn*>(Obj));
    const struct
    {
        const char16_t* Name;
        const char16_t* Kind;
    } Rows[] = {{u"a", u"fruit"}, {u"b", u"tool"}, {u"c", u"fruit"}};
    for (const auto& Row : Rows) EXPECT_EQ(AddTo(Root.get(), Row.Name)->SetValue(1, CreateOVIXString(Row.Kind).get()), S_OK);
    // Option 52 is switched on before the grouping call. Grouping the rows by their second column
    // should then give two groups: fruit with a and c, and tool with b.
    EXPECT_EQ(SetValue(List.get(), 52, Variant(true)), S_OK);
    EXPECT_EQ(List->GetGroupCount(), 0);
    EXPECT_EQ(List->GroupBy(Kind.get(), 1), S_OK);
    EXPECT_EQ(List->Regroup(), S_OK);
    ASSERT_EQ(List->GetGroupCount(), 2);

    ASSERT_EQ(List->GetGroup(0, IOVIXUITreeListGroup::IID, &Obj), S_OK);
    const auto Fruit = TInterfacePtr<IOVIXUITreeListGroup>::Attach(static_cast<IOVIXUITreeListGroup*>(Obj));
    EXPECT_EQ(Value(Fruit.get(), 1).AsString(), u"fruit");
    EXPECT_EQ(Value(Fruit.get(), 4).AsInteger(), 0);
    ASSERT_EQ(Fruit->GetNodeCount(), 2);
    // Indexes count within the group, not within the tree: c is the third node of the list but has
    // index 1 in fruit, because b belongs to the other group.
    ASSERT_EQ(Fruit->GetNode(1, IOVIXUITreeListNode::IID, &Obj), S_OK);
    const TNode C = TNode::Attach(static_cast<IOVIXUITreeListNode*>(Obj));
    IOVIXString* Text = nullptr;
    ASSERT_EQ(C->GetValue(0, &Text), S_OK);
    EXPECT_EQ(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Text).get()), u"c");
    ASSERT_EQ(C->GetGroup(IOVIXUITreeListGroup::IID, &Obj), S_OK);
    // Going from group to node and back must end at the same adapter, so a plug-in can compare
    // group pointers.
    EXPECT_EQ(TInterfacePtr<IOVIXUITreeListGroup>::Attach(static_cast<IOVIXUITreeListGroup*>(Obj)).get(), Fruit.get());
    EXPECT_EQ(Fruit->GetNode(2, IOVIXUITreeListNode::IID, &Obj), E_UNEXPECTED);
    EXPECT_EQ(List->GetGroup(2, IOVIXUITreeListGroup::IID, &Obj), E_UNEXPECTED);

    // The group's ids: collapsing, checking and selecting reach the group.
    TZOLTreeListGroup* Group = TreeListOf(List.get())->Group(0);
    EXPECT_EQ(SetValue(Fruit.get(), 3, Variant(false)), S_OK);
    EXPECT_FALSE(Group->GetExpanded());
    EXPECT_EQ(Value(Fruit.get(), 3).AsBoolean(), false);
    EXPECT_EQ(SetValue(Fruit.get(), 2, Variant(Integer(TCheckBoxState::cbChecked))), S_OK);
    EXPECT_EQ(Value(Fruit.get(), 2).AsInteger(), Integer(TCheckBoxState::cbChecked));
    EXPECT_EQ(SetValue(List.get(), 34, Variant(true)), S_OK);
    // Selecting a group selects its nodes. Fruit has two, which gives the selected count of 2 even
    // though the group was collapsed above.
    EXPECT_EQ(SetValue(Fruit.get(), 5, Variant(true)), S_OK);
    EXPECT_EQ(Value(Fruit.get(), 5).AsBoolean(), true);
    EXPECT_EQ(List->GetSelectedCount(), 2);

    EXPECT_EQ(List->SetFocused(Fruit.get()), S_OK);
    ASSERT_EQ(List->GetFocused(IOVIXUITreeListGroup::IID, &Obj), S_OK);
    EXPECT_EQ(TInterfacePtr<IOVIXUITreeListGroup>::Attach(static_cast<IOVIXUITreeListGroup*>(Obj)).get(), Fruit.get());

    EXPECT_EQ(List->GroupByReset(), S_OK);
    EXPECT_EQ(List->GetGroupCount(), 0);
    // Fruit is still held here, but the group behind it went away with the grouping. It answers as
    // a deleted node does: -1 for a count, E_HANDLE for a result code.
    EXPECT_EQ(Fruit->GetNodeCount(), -1) << "the group is gone";
    EXPECT_EQ(Fruit->GetNode(0, IOVIXUITreeListNode::IID, &Obj), E_HANDLE);
}

TEST_F(UITreeListAdapters, EditingOpensOnTheFocusedNodeAndStopsWithoutApplying)
{
    const TNode A = AddTo(Root.get(), u"A");
    const TNode B = AddTo(Root.get(), u"B");
    ShowList(List.get());
    const TColumn Col = ColumnOf(List.get(), 0);
    // 7 matches neither of the expected answers, column 0 and row 1, so a successful call that
    // wrote nothing would be caught.
    Integer Column = 7;
    Integer Row = 7;
    EXPECT_EQ(List->GetEditingCell(&Column, &Row), E_FAIL) << "no editor";
    EXPECT_EQ(List->SetFocused(B.get()), S_OK);
    // StartEditing answers S_OK even when editing is switched off and no editor opens.
    // GetEditingCell is the way to learn whether there is one.
    EXPECT_EQ(List->StartEditing(Col.get()), S_OK);
    EXPECT_EQ(List->GetEditingCell(&Column, &Row), E_FAIL) << "editing is off";

    // Id 32 allows editing. The same call now opens the editor on the focused node B, which is row
    // 1 below A at row 0.
    EXPECT_EQ(SetValue(List.get(), 32, Variant(true)), S_OK);
    EXPECT_EQ(List->StartEditing(Col.get()), S_OK);
    ASSERT_EQ(List->GetEditingCell(&Column, &Row), S_OK);
    EXPECT_EQ(Column, 0);
    EXPECT_EQ(Row, 1);
    // A null output pointer is refused even while an editor is open, so the refusal does not come
    // from the lack of one.
    EXPECT_EQ(List->GetEditingCell(nullptr, &Row), E_INVALIDARG);
    EXPECT_EQ(List->StopEditing(), S_OK);
    PumpMessages();
    EXPECT_EQ(List->GetEditingCell(&Column, &Row), E_FAIL);
    EXPECT_EQ(List->StartEditing(Root.get()), E_INVALIDARG) << "a node is no column";
}

namespace {

// A configuration with no settings file behind it.
class TNoFileConfig final : public TOVIXAbstractConfigAdapter<IOVIXConfig>
{
    RTL_CLASS_INLINE(TNoFileConfig, TOVIXAbstractConfigAdapter<IOVIXConfig>)
public:
    HRESULT Delete(IOVIXString*) override { return E_FAIL; }

protected:
    HRESULT DoReadString(IOVIXString*, UnicodeString&) override { return E_FAIL; }
    HRESULT DoWriteString(IOVIXString*, UnicodeStringView) override { return E_FAIL; }
};

} // namespace

TEST_F(UITreeListAdapters, TheColumnLayoutRoundTripsInASettingsFile)
{
    void* Obj = nullptr;
    ASSERT_EQ(List->AddColumn(IOVIXUITreeListColumn::IID, &Obj), S_OK);
    static_cast<IOVIXUITreeListColumn*>(Obj)->_Release();
    TZOLTreeListColumns* Columns = TreeListOf(List.get())->Columns();
    Columns->Items(0)->SetWidth(120);
    Columns->Items(1)->SetWidth(70);
    auto* File = TZOLIniFile::Create();
    const TInterfacePtr<IOVIXConfig> Config(static_cast<IOVIXConfig*>(TOVIXConfigAdapter::Create(File, true)));

    EXPECT_EQ(List->ConfigSave(Config.get(), CreateOVIXString(u"Plugin\\Tracks").get()), S_OK);
    // The key is split at its first backslash: the part before it becomes the section, and the
    // rest becomes the value name with .ColumnsData added.
    EXPECT_TRUE(File->ExistsKey(u"Plugin", u"Tracks.ColumnsData"));
    // Both widths are changed before loading, so finding 120 and 70 again can only be the work of
    // ConfigLoad.
    Columns->Items(0)->SetWidth(40);
    Columns->Items(1)->SetWidth(40);
    EXPECT_EQ(List->ConfigLoad(Config.get(), CreateOVIXString(u"Plugin\\Tracks").get()), S_OK);
    EXPECT_EQ(Columns->Items(0)->Width(), 120);
    EXPECT_EQ(Columns->Items(1)->Width(), 70);

    // The key's cases: a section alone names the value ".ColumnsData"; an empty section or name does nothing.
    struct
    {
        const char16_t* Key;
        HRESULT Result;
        const char16_t* Section;
        const char16_t* Value;
    } const Cases[] = {
        {u"Whole", S_OK, u"Whole", u".ColumnsData"},
        {u"Sec\\", S_OK, nullptr, nullptr},
        {u"\\Name", S_OK, nullptr, nullptr},
        {u"", S_OK, nullptr, nullptr},
        {u"Sec\\Sub\\Name", S_OK, u"Sec", u"Sub\\Name.ColumnsData"},
        {u"Sec\\Na=me", E_INVALIDARG, nullptr, nullptr},
        {u"Sec]\\Name", E_INVALIDARG, nullptr, nullptr},
        {u"Sec\\Na\nme", E_INVALIDARG, nullptr, nullptr},
    };
    // Puts all section names and their contents into one string, so comparing it before and after
    // a save shows a write anywhere in the file.
    const auto Text = [File] {
        UnicodeString Result;
        for (Integer I = 0; I < File->GetSectionCount(); ++I)
            Result += File->GetSectionName(I) + u":" + File->ReadSectionText(File->GetSectionName(I));
        return Result;
    };
    for (const auto& Case : Cases) {
        const UnicodeString Before = Text();
        EXPECT_EQ(List->ConfigSave(Config.get(), CreateOVIXString(Case.Key).get()), Case.Result) << UTF8Encode(Case.Key);
        if (Case.Section)
            EXPECT_TRUE(File->ExistsKey(Case.Section, Case.Value)) << UTF8Encode(Case.Key);
        else
            EXPECT_EQ(Text(), Before) << UTF8Encode(Case.Key);
        EXPECT_EQ(List->ConfigLoad(Config.get(), CreateOVIXString(Case.Key).get()), Case.Result) << UTF8Encode(Case.Key);
    }

    // A damaged or short value leaves the columns as they were or takes the whole records.
    File->WriteString(u"Plugin", u"Tracks.ColumnsData", u"zz-not-hex");
    // Text that is not valid hex is no error for the caller: the load succeeds and the width of
    // 120 stays.
    EXPECT_EQ(List->ConfigLoad(Config.get(), CreateOVIXString(u"Plugin\\Tracks").get()), S_OK);
    EXPECT_EQ(Columns->Items(0)->Width(), 120);
    File->WriteString(u"Plugin", u"Tracks.ColumnsData", u"00FFFFFF015000FF");
    EXPECT_EQ(List->ConfigLoad(Config.get(), CreateOVIXString(u"Plugin\\Tracks").get()), S_OK);
    // The first column gets its new width from the value just written, while the second keeps the
    // 70 it had from the earlier load.
    EXPECT_EQ(Columns->Items(0)->Width(), 80);
    EXPECT_EQ(Columns->Items(1)->Width(), 70) << "its record is not complete";

    const TInterfacePtr<IOVIXConfig> NoFile(static_cast<IOVIXConfig*>(TNoFileConfig::Create()));
    // The list answers E_UNEXPECTED when a configuration has no file behind it, instead of passing
    // on the E_FAIL that this class returns. No configuration at all is E_INVALIDARG.
    EXPECT_EQ(List->ConfigLoad(NoFile.get(), CreateOVIXString(u"Plugin\\Tracks").get()), E_UNEXPECTED);
    EXPECT_EQ(List->ConfigSave(NoFile.get(), CreateOVIXString(u"Plugin\\Tracks").get()), E_UNEXPECTED);
    EXPECT_EQ(List->ConfigSave(nullptr, CreateOVIXString(u"Plugin\\Tracks").get()), E_INVALIDARG);
}

namespace {

// Records the tree list's events as "Name Node Values" (the node by its first value) and answers them as
// it is told.
class TTreeListHandler final
    : public TImplements<TInterfacedObject, IOVIXUITreeListEvents, IOVIXUITreeListDeletionEvents,
                         IOVIXUITreeListDrawEvents, IOVIXUITreeListEditEvents, IOVIXUITreeListDragSortingEvents>
{
    RTL_CLASS_INLINE(TTreeListHandler, TInterfacedObject)
public:
    void OnColumnClick(IInterface*, Integer AColumnIndex) override { Note("ColumnClick " + std::to_string(AColumnIndex)); }
    void OnFocusedColumnChanged(IInterface*) override { Note("FocusedColumnChanged"); }
    void OnFocusedNodeChanged(IInterface*) override { Note("FocusedNodeChanged"); }
    void OnNodeChecked(IInterface*, IInterface* ANode) override { Note("NodeChecked " + NameOf(ANode)); }
    void OnNodeDblClicked(IInterface*, IInterface* ANode) override { Note("NodeDblClicked " + NameOf(ANode)); }
    void OnSelectionChanged(IInterface*) override { Note("SelectionChanged"); }
    void OnSorted(IInterface* ASender) override
    {
        Note("Sorted");
        // Kept without a reference, to be compared with the list's own interface later on.
        Sender = ASender;
    }
    void OnStructChanged(IInterface*) override { Note("StructChanged"); }
    void OnCanDelete(IInterface*, Integer& AAllow) override
    {
        // Notes the value that came in before overwriting it, so the log also shows the list's
        // default: -1, meaning allowed.
        Note("CanDelete " + std::to_string(AAllow));
        AAllow = AllowDelete;
    }
    void OnCustomDrawNode(IInterface*, HDC__* ADC, const TRect& R, IInterface* ANode, Integer& AHandled) override
    {
        // Answers -1 for drawn and 0 for not drawn. Without a callback the argument is left alone
        // and the list's own default applies.
        if (DrawNode) AHandled = DrawNode(ADC, R, NameOf(ANode)) ? -1 : 0;
    }
    void OnCustomDrawNodeCell(IInterface*, HDC__* ADC, const TRect& R, IInterface* ANode, IInterface* AColumn,
                              Integer& AHandled) override
    {
        // Counts the calls that name a column, which lets a test see that cells are offered for
        // drawing as well as whole rows.
        if (AColumn) ++CellDraws;
        if (DrawCell) AHandled = DrawCell(ADC, R, NameOf(ANode)) ? -1 : 0;
    }
    void OnGetNodeBackground(IInterface*, IInterface* ANode, Integer& AColor) override
    {
        // Throws before touching the colour, so the list must fall back to its own background.
        if (Raise) throw Exception(u"handler failed");
        if (NameOf(ANode) == Tinted) AColor = Integer(clYellow);
    }
    void OnEditing(IInterface*, IInterface* ANode, Integer AColumnIndex, Integer& AAllow) override
    {
        Note("Editing " + NameOf(ANode) + " " + std::to_string(AColumnIndex) + " " + std::to_string(AAllow));
        // The answer is set before the exception on purpose: a test combines a refusal with Raise
        // to show that the answer of a failing handler is dropped.
        AAllow = AllowEditing;
        if (Raise) throw Exception(u"handler failed");
    }
    void OnEdited(IInterface*, IInterface* ANode, Integer AColumnIndex, IOVIXString** AValue) override
    {
        Note("Edited " + NameOf(ANode) + " " + std::to_string(AColumnIndex) + " " +
             UTF8Encode(OVIXStringToString(*AValue)));
        // Swaps in another string and then throws. The list must store what the user typed and not
        // this half-finished replacement.
        if (Raise) {
            (*AValue)->_Release();
            *AValue = CreateOVIXString(u"half done").Detach();
            throw Exception(u"handler failed");
        }
        // With no replacement set, the typed text is left as it came. Otherwise the old string is
        // released and a new one handed over, Detach giving its reference to the caller.
        if (!Replacement) return;
        (*AValue)->_Release();
        *AValue = CreateOVIXString(Replacement).Detach();
    }
    void OnDragSorting(IInterface*) override { Note("DragSorting"); }
    void OnDragSortingNodeOver(IInterface*, IInterface* ANode, Integer AMode, Integer& AAllow) override
    {
        Note("DragOver " + NameOf(ANode) + " " + std::to_string(AMode) + " " + std::to_string(AAllow));
        AAllow = AllowDrop;
    }

    // The events whose names are listed, in order.
    [[nodiscard]] std::vector<std::string> Only(std::initializer_list<const char*> ANames) const
    {
        // Matches by the start of the text, so a name finds its events whatever node and values
        // follow. Two listed names must not begin the same way as one event, or that event would
        // be added twice.
        std::vector<std::string> Result;
        for (const std::string& Event : Events)
            for (const char* Name : ANames)
                if (Event.rfind(Name, 0) == 0) Result.push_back(Event);
        return Result;
    }

    std::vector<std::string> Events;
    IInterface* Sender = nullptr;
    // These three are the answers given to the list's questions: -1 allows and 0 refuses. Allowing
    // is the default, so a test sets them only to refuse.
    Integer AllowDelete = -1;
    Integer AllowEditing = -1;
    Integer AllowDrop = -1;
    const char16_t* Replacement = nullptr;
    std::string Tinted;
    bool Raise = false;
    Integer CellDraws = 0;
    // Optional drawing callbacks that get the canvas, the rectangle and the node's name. Returning
    // true tells the list that the drawing is done, false leaves it to the list.
    std::function<bool(HDC__*, const TRect&, const std::string&)> DrawNode;
    std::function<bool(HDC__*, const TRect&, const std::string&)> DrawCell;

private:
    // Gives a node's first value as UTF-8, or a question mark if the object is no node or the
    // value cannot be read. Events about other objects therefore remain visible in the log.
    static std::string NameOf(IInterface* ANode)
    {
        TInterfacePtr<IOVIXUITreeListNode> Node;
        IOVIXString* Value = nullptr;
        if (!Supports(ANode, Node) || Node->GetValue(0, &Value) != S_OK) return "?";
        return UTF8Encode(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Value).get()));
    }
    void Note(std::string AEvent) { Events.push_back(std::move(AEvent)); }
};

} // namespace

// Adds a second list to the same form, with its events sent to Handler. The inherited List gets an
// empty rectangle, so it does not cover the driven one on the screen.
class UITreeListEvents : public UITreeListAdapters
{
protected:
    void SetUp() override
    {
        UITreeListAdapters::SetUp();
        Handler = TTreeListHandler::Create();
        // This reference keeps the handler alive while tests use the plain Handler pointer, so it
        // is released only after the list in TearDown.
        HandlerRef = static_cast<IOVIXUITreeListEvents*>(Handler);
        void* Obj = nullptr;
        ASSERT_EQ(Service->CreateControl(Form.get(), Form.get(), nullptr, HandlerRef.get(), IOVIXUITreeList::IID, &Obj),
                  S_OK);
        Driven = TInterfacePtr<IOVIXUITreeList>::Attach(static_cast<IOVIXUITreeList*>(Obj));
        ASSERT_EQ(Driven->AddColumn(IOVIXUITreeListColumn::IID, &Obj), S_OK);
        // The line after this sets the column's width, id 9, to 200. The drawing test depends on
        // it: x = 100 lies inside the column and x = 250 to the right of it.
        Col = TColumn::Attach(static_cast<IOVIXUITreeListColumn*>(Obj));
        (void)SetValue(Col.get(), 9, Variant(200));
        ASSERT_EQ(Driven->GetRootNode(IOVIXUITreeListNode::IID, &Obj), S_OK);
        DrivenRoot = TNode::Attach(static_cast<IOVIXUITreeListNode*>(Obj));
        (void)List->SetPlacement({0, {-1, -1, -1, -1}, {1, 1, 0, 0}, {0, 0, 0, 0}});
    }
    // Releases what belongs to the second list first, because the base class goes on to release
    // the form hosting it.
    void TearDown() override
    {
        DrivenRoot.Reset();
        Col.Reset();
        Driven.Reset();
        HandlerRef.Reset();
        UITreeListAdapters::TearDown();
    }
    // Holds the modifiers down around the key stroke and then handles the resulting messages. Keys
    // go to whichever control has the focus, so tests call SetFocus on the list first.
    void Key(Word AKey, std::initializer_list<Word> AModifiers = {})
    {
        for (Word M : AModifiers) Null->KeyDown(M);
        Null->KeyDown(AKey);
        Null->KeyUp(AKey);
        for (Word M : AModifiers) Null->KeyUp(M);
        PumpMessages();
    }

    TTreeListHandler* Handler = nullptr;
    TInterfacePtr<IInterface> HandlerRef;
    TInterfacePtr<IOVIXUITreeList> Driven;
    TColumn Col;
    TNode DrivenRoot;
};

TEST_F(UITreeListEvents, CheckEditSortAndDragSortReachTheHandlerInOrder)
{
    const TNode A = AddTo(DrivenRoot.get(), u"A");
    const TNode B = AddTo(A.get(), u"B");
    const TNode C = AddTo(B.get(), u"C");
    const TNode A2 = AddTo(DrivenRoot.get(), u"A2");
    for (const auto& [ID, On] : {std::pair{40, true}, {32, true}, {45, true}})
        EXPECT_EQ(SetValue(Driven.get(), ID, Variant(On)), S_OK) << ID;
    ShowList(Driven.get());
    ASSERT_EQ(Driven->SetFocus(), S_OK);

    EXPECT_EQ(SetValue(C.get(), 2, Variant(true)), S_OK);
    EXPECT_EQ(Driven->SetFocused(B.get()), S_OK);
    PumpMessages();
    // Set before the editor opens. The log should show the text as typed, while the node stores
    // the handler's string.
    Handler->Replacement = u"B edited";
    EXPECT_EQ(Driven->StartEditing(Col.get()), S_OK);
    PumpMessages();
    Null->TypeText(u"typed");
    Key(VK_RETURN);
    EXPECT_EQ(ChildValues(A.get()), u"B edited") << "the handler's string is stored";

    // Descending order puts A2 before A. That arrangement stays after the reset and is the
    // starting point for moving A2 down with the keyboard.
    EXPECT_EQ(Driven->Sort(Col.get(), 2, 1), S_OK);
    EXPECT_EQ(ChildValues(DrivenRoot.get()), u"A2A");
    EXPECT_EQ(Driven->SortByReset(), S_OK);
    EXPECT_EQ(Driven->SetFocused(A2.get()), S_OK);
    PumpMessages();
    // Ctrl, Shift and Down move the focused A2 one place below A, which turns A2A into AA2.
    Key(VK_DOWN, {VK_LCONTROL, VK_LSHIFT});
    EXPECT_EQ(ChildValues(DrivenRoot.get()), u"AA2") << "moved by drag sorting's keys";

    // The -1 after Editing is the permission the list passes in. One Sorted is expected for the
    // sort and its reset together, and the keyboard move reports DragSorting followed by its own
    // Sorted.
    const std::vector<std::string> Expected = {
        "NodeChecked C", "Editing B 0 -1", "Edited B 0 typed", "Sorted", "DragSorting", "Sorted",
    };
    EXPECT_EQ(Handler->Only({"NodeChecked", "Editing", "Edited", "Sorted", "DragSorting"}), Expected);
    TInterfacePtr<IOVIXUITreeList> SenderFace;
    EXPECT_TRUE(Supports(Handler->Sender, SenderFace));
    EXPECT_EQ(SenderFace.get(), Driven.get());
    // Focus, selection and structure events are checked for presence only, so the test does not
    // depend on how often they fire.
    EXPECT_FALSE(Handler->Only({"FocusedNodeChanged"}).empty());
    EXPECT_FALSE(Handler->Only({"SelectionChanged"}).empty());
    EXPECT_FALSE(Handler->Only({"StructChanged"}).empty());
}

TEST_F(UITreeListEvents, TheHandlerCanRefuseTheEditorAndTheDeletion)
{
    const TNode A = AddTo(DrivenRoot.get(), u"A");
    const TNode B = AddTo(DrivenRoot.get(), u"B");
    for (Integer ID : {31, 32, 34}) EXPECT_EQ(SetValue(Driven.get(), ID, Variant(true)), S_OK);
    ShowList(Driven.get());
    ASSERT_EQ(Driven->SetFocus(), S_OK);
    EXPECT_EQ(Driven->SetFocused(A.get()), S_OK);

    Handler->AllowEditing = 0;
    // A refusal by the handler is no error for the caller either: the call returns S_OK and no
    // editor opens.
    EXPECT_EQ(Driven->StartEditing(Col.get()), S_OK);
    Integer Column = 0;
    Integer Row = 0;
    EXPECT_EQ(Driven->GetEditingCell(&Column, &Row), E_FAIL) << "refused";
    Handler->AllowEditing = -1;
    Handler->Replacement = nullptr;
    EXPECT_EQ(Driven->StartEditing(Col.get()), S_OK);
    ASSERT_EQ(Driven->GetEditingCell(&Column, &Row), S_OK);
    Null->TypeText(u"x");
    Key(VK_RETURN);
    // Typing replaced the whole text A with x, as the editor opens with its content ready to be
    // overwritten.
    EXPECT_EQ(ChildValues(DrivenRoot.get()), u"xB") << "stored as typed";

    // A handler that raises: the editor opens and stores as without a handler.
    Handler->AllowEditing = 0;
    // Combined with the refusal set just before: the editor must open all the same, because the
    // answer of a handler that throws does not count.
    Handler->Raise = true;
    EXPECT_EQ(Driven->StartEditing(Col.get()), S_OK);
    ASSERT_EQ(Driven->GetEditingCell(&Column, &Row), S_OK);
    Null->TypeText(u"y");
    Key(VK_RETURN);
    EXPECT_EQ(ChildValues(DrivenRoot.get()), u"yB");
    Handler->Raise = false;

    Handler->AllowDelete = 0;
    // Both nodes are selected, yet the handler is asked once per deletion and not once per node.
    // The refused call and the allowed one thus leave exactly two entries.
    EXPECT_EQ(Driven->SelectAll(), S_OK);
    EXPECT_EQ(Driven->DeleteSelected(), S_OK);
    EXPECT_EQ(DrivenRoot->GetCount(), 2);
    Handler->AllowDelete = -1;
    EXPECT_EQ(Driven->DeleteSelected(), S_OK);
    EXPECT_EQ(DrivenRoot->GetCount(), 0);
    EXPECT_EQ(Handler->Only({"CanDelete"}), (std::vector<std::string>{"CanDelete -1", "CanDelete -1"}));
}

TEST_F(UITreeListEvents, CustomDrawnRowsAndCellsAndATintedBackgroundReachTheScreen)
{
    for (const char16_t* Name : {u"Plain", u"Tinted", u"Drawn", u"Cell"}) (void)AddTo(DrivenRoot.get(), Name);
    std::map<std::string, TRect> Drawn;
    const auto Fill = [&](HDC__* ADC, const TRect& R, const std::string& ANode, COLORREF AColor) {
        const HBRUSH Brush = CreateSolidBrush(AColor);
        // Stays 2 pixels inside the rectangle, so the coloured area does not depend on what lies
        // at the row's edges.
        const TRect Inner(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
        FillRect(ADC, &Inner, Brush);
        DeleteObject(Brush);
        Drawn[ANode] = R;
    };
    Handler->DrawNode = [&](HDC__* ADC, const TRect& R, const std::string& ANode) {
        // Claims a single node by name. For the other rows false lets the list draw its own
        // content, including the tinted one.
        if (ANode != "Drawn") return false;
        Fill(ADC, R, ANode, RGB(200, 30, 30));
        return true;
    };
    Handler->DrawCell = [&](HDC__* ADC, const TRect& R, const std::string& ANode) {
        if (ANode != "Cell") return false;
        Fill(ADC, R, ANode, RGB(30, 30, 200));
        return true;
    };
    Handler->Tinted = "Tinted";
    ShowList(Driven.get());
    TControl* C = static_cast<TOVIXUITreeList*>(Driven.get())->Control();
    C->Invalidate();
    PumpMessages();
    const TPoint Origin = C->ClientToScreen({0, 0});
    const std::vector<uint32_t> Pixels = Null->Compose(Bounds(Origin.X, Origin.Y, C->Width(), C->Height()));
    // Writes the composed picture out as an image for looking at. The checks below work on the
    // pixels in memory.
    WritePng("plugin_treelist_custom_draw", Pixels, C->Width(), C->Height());
    // The rectangles are those of each row's own canvas: the rows are found on the screen by colour.
    const auto At = [&](const std::vector<uint32_t>& APixels, Integer X, Integer Y) {
        // Masks out the top byte, so that colours compare as plain red, green and blue.
        return APixels[size_t(Y * C->Width() + X)] & 0xFFFFFF;
    };
    const auto RowOf = [&](const std::vector<uint32_t>& APixels, Integer X, uint32_t AColor) {
        // Searches downwards at one x position and returns the first line with exactly this
        // colour, or -1 if there is none.
        for (Integer Y = 0; Y < C->Height(); ++Y)
            if (At(APixels, X, Y) == AColor) return Y;
        return -1;
    };
    ASSERT_TRUE(Drawn.count("Drawn") && Drawn.count("Cell"));
    EXPECT_EQ(Drawn["Cell"].Width(), 200) << "the cell of the 200 wide column";
    // RGB(200, 30, 30) appears as C81E1E, since 200 is C8 and 30 is 1E in hex. The search uses
    // screen order with red first, unlike a COLORREF, which keeps red in its lowest byte.
    const Integer Red = RowOf(Pixels, 150, 0xC81E1Eu);
    const Integer Blue = RowOf(Pixels, 100, 0x1E1EC8u);
    // x = 250 lies beyond the 200 wide column, so yellow found there shows that the tint fills the
    // row and not just its cell.
    const Integer Yellow = RowOf(Pixels, 250, 0xFFFF00u);
    ASSERT_GE(Red, 0) << "the row the handler drew";
    ASSERT_GE(Blue, 0) << "the cell the handler drew";
    ASSERT_GE(Yellow, 0) << "the tinted row, across the whole width";
    // The rows were added as Plain, Tinted, Drawn, Cell, so their colours must appear from top to
    // bottom in that order.
    EXPECT_LT(Yellow, Red);
    EXPECT_LT(Red, Blue);
    EXPECT_NE(At(Pixels, 250, Blue + 2), 0x1E1EC8u) << "only the first column's cell";
    EXPECT_GT(Handler->CellDraws, 0);

    // A handler that raises: the list draws its own background.
    Handler->Raise = true;
    C->Invalidate();
    PumpMessages();
    const std::vector<uint32_t> Again = Null->Compose(Bounds(Origin.X, Origin.Y, C->Width(), C->Height()));
    EXPECT_EQ(RowOf(Again, 250, 0xFFFF00u), -1);
    EXPECT_EQ(RowOf(Again, 150, 0xC81E1Eu), Red) << "the rows still draw";
}

TEST_F(UITreeListEvents, ClicksAndDragsOverNodesReachTheHandler)
{
    const TNode A = AddTo(DrivenRoot.get(), u"A");
    (void)AddTo(DrivenRoot.get(), u"B");
    ShowList(Driven.get());
    TControl* C = static_cast<TOVIXUITreeList*>(Driven.get())->Control();
    TZOLTreeListSubClass* S = TreeListOf(Driven.get())->SubClass();
    const Integer RowHeight = S->RowHeight();
    // Time passes between the clicks so that separate ones are not joined into a double click. The
    // two clicks on A further down have no pause between them because they should be.
    Wait(1000);
    // Half a row down hits the column header, which takes up the first row height. Node A lies in
    // the next one: with rows 20 high, the points would be 10 and 30.
    Null->Click(TMouseButton::mbLeft, C->ClientToScreen({100, RowHeight / 2}));
    PumpMessages();
    const TPoint OnA = C->ClientToScreen({100, RowHeight + RowHeight / 2});
    Wait(1000);
    Null->Click(TMouseButton::mbLeft, OnA);
    Null->Click(TMouseButton::mbLeft, OnA);
    PumpMessages();
    EXPECT_EQ(Handler->Only({"ColumnClick", "NodeDblClicked"}),
              (std::vector<std::string>{"ColumnClick 0", "NodeDblClicked A"}));

    // The list's insertion modes as the handler sees them, and its answer.
    TZOLTreeListNode* Node = static_cast<TOVIXUITreeListNode*>(A.get())->Node();
    struct
    {
        TZOLTreeListDropTargetInsertMode Mode;
        Integer Allow;
        const char* Seen;
    } const Cases[] = {
        {TZOLTreeListDropTargetInsertMode::dtimAfter, -1, "DragOver A 0 -1"},
        {TZOLTreeListDropTargetInsertMode::dtimBefore, 0, "DragOver A 1 -1"},
        {TZOLTreeListDropTargetInsertMode::dtimInto, -1, "DragOver A 2 -1"},
    };
    for (const auto& Case : Cases) {
        // Cleared for each case so that the comparison sees a single event.
        Handler->Events.clear();
        Handler->AllowDrop = Case.Allow;
        // Starts as true, which the handler sees as -1. After the call it must hold the handler's
        // answer, with 0 turned into false.
        bool Allowed = true;
        S->OnDragSortingNodeOver(S, Node, Case.Mode, Allowed);
        EXPECT_EQ(Allowed, Case.Allow != 0) << Case.Seen;
        EXPECT_EQ(Handler->Only({"DragOver"}), std::vector<std::string>{Case.Seen});
    }
}

namespace {

// An image container of a plug-in's own: only the interface, over bytes it keeps.
class TPluginContainer final : public TImplements<TInterfacedObject, IOVIXImageContainer>
{
    RTL_CLASS_INLINE(TPluginContainer, TInterfacedObject)
public:
    // Takes a copy of the bytes for itself. The pointer from GetData leads into that copy and is
    // valid only as long as the container lives.
    explicit TPluginContainer(std::string ABytes) : FBytes(std::move(ABytes)) {}
    // The methods that return a result code are left unimplemented, so the list can take the
    // picture only from GetData and GetDataSize.
    HRESULT CreateImage(IOVIXImage**) override { return E_NOTIMPL; }
    HRESULT GetInfo(TSize*, Integer*) override { return E_NOTIMPL; }
    void* GetData() override { return FBytes.data(); }
    Integer GetDataSize() override { return Integer(FBytes.size()); }
    HRESULT SetDataSize(Integer) override { return E_NOTIMPL; }

private:
    std::string FBytes;
};

TInterfacePtr<IOVIXImage> RedSquare(Integer ASide)
{
    // The third field is the red one: 220 is DC in hex, and the screen check below searches for
    // DC1E1E.
    const std::vector<TZOLPixel32> Pixels(size_t(ASide * ASide), TZOLPixel32{30, 30, 220, 255});
    return TInterfacePtr<IOVIXImage>(static_cast<IOVIXImage*>(TOVIXImageAdapter::Create(Pixels.data(), ASide, ASide)));
}

} // namespace

TEST_F(UITreeListAdapters, ACardsPictureGoesInAndComesOut)
{
    void* Obj = nullptr;
    ASSERT_EQ(Service->CreateControl(Form.get(), Form.get(), nullptr, nullptr, IID_IOVIXUICardView, &Obj), S_OK);
    const auto Cards = TInterfacePtr<IOVIXUITreeList>::Attach(static_cast<IOVIXUITreeList*>(Obj));
    ASSERT_EQ(Cards->AddColumn(IOVIXUITreeListColumn::IID, &Obj), S_OK);
    static_cast<IOVIXUITreeListColumn*>(Obj)->_Release();
    ASSERT_EQ(Cards->GetRootNode(IOVIXUITreeListNode::IID, &Obj), S_OK);
    const TNode CardRoot = TNode::Attach(static_cast<IOVIXUITreeListNode*>(Obj));
    const TNode Card = AddTo(CardRoot.get(), u"Skin");
    const TNode Other = AddTo(CardRoot.get(), u"Other");
    // Reads the picture from the item behind the adapter, so the checks do not rely on the
    // adapter's own getter.
    const auto PictureOf = [](IOVIXUITreeListNode* ANode) {
        return static_cast<TOVIXCardViewItem*>(static_cast<TOVIXUITreeListNode*>(ANode)->Node())->Image();
    };

    // A card without a picture is no failure: the call succeeds and hands back null, which callers
    // have to check for.
    ASSERT_EQ(Card->GetValueAsObject(21, IOVIXImageContainer::IID, &Obj), S_OK);
    EXPECT_EQ(Obj, nullptr) << "no picture yet";
    ASSERT_EQ(Card->SetValueAsObject(21, RedSquare(32).get()), S_OK);
    EXPECT_EQ(PictureOf(Card.get())->Width(), 32);

    ASSERT_EQ(Card->GetValueAsObject(21, IOVIXImageContainer::IID, &Obj), S_OK);
    const auto Out = TInterfacePtr<IOVIXImageContainer>::Attach(static_cast<IOVIXImageContainer*>(Obj));
    ASSERT_TRUE(Out);
    EXPECT_GT(Out->GetDataSize(), 32 * 32);
    EXPECT_EQ(Other->SetValueAsObject(21, Out.get()), S_OK) << "a container as it is";
    EXPECT_TRUE(PictureOf(Other.get())->Equals(PictureOf(Card.get())));

    // Copies the data while Out is alive, and gives it to a container of a foreign class that the
    // list can read only through the interface.
    const std::string Bytes(static_cast<const char*>(Out->GetData()), size_t(Out->GetDataSize()));
    const TInterfacePtr<IOVIXImageContainer> Foreign(static_cast<IOVIXImageContainer*>(TPluginContainer::Create(Bytes)));
    // Null removes the picture. Starting from empty, the width of 32 found afterwards must come
    // from the foreign container.
    EXPECT_EQ(Other->SetValueAsObject(21, nullptr), S_OK);
    EXPECT_TRUE(PictureOf(Other.get())->IsEmpty());
    EXPECT_EQ(Other->SetValueAsObject(21, Foreign.get()), S_OK) << "a plug-in's container by its data";
    EXPECT_EQ(PictureOf(Other.get())->Width(), 32);

    const TInterfacePtr<IOVIXImageContainer> Damaged(
        static_cast<IOVIXImageContainer*>(TPluginContainer::Create("\x89PNG\r\n\x1a\n broken")));
    EXPECT_NE(Other->SetValueAsObject(21, Damaged.get()), S_OK);
    EXPECT_EQ(PictureOf(Other.get())->Width(), 32) << "a damaged picture leaves the one there";
    // An object that is neither an image nor a container is refused, even if its text looks like a
    // file name.
    EXPECT_EQ(Other->SetValueAsObject(21, CreateOVIXString(u"picture.png").get()), E_INVALIDARG);
    EXPECT_EQ(Root->SetValueAsObject(21, RedSquare(8).get()), E_NOTIMPL) << "a tree list node has no picture";

    // The picture on the screen.
    (void)SetValue(Cards.get(), 91, Variant(140));
    (void)SetValue(Cards.get(), 93, Variant(0x00200020));
    // Before this the glyph size is set to 0x00200020, which is 32 by 32 and equals the picture's
    // own size.
    ShowList(Cards.get());
    TControl* C = static_cast<TOVIXUICardView*>(Cards.get())->Control();
    C->Invalidate();
    PumpMessages();
    const TPoint Origin = C->ClientToScreen({0, 0});
    const std::vector<uint32_t> Pixels = Null->Compose(Bounds(Origin.X, Origin.Y, C->Width(), C->Height()));
    WritePng("plugin_cardview_pictures", Pixels, C->Width(), C->Height());
    // The bound is 2 x 24 x 24 = 1152 pixels. One full picture has 32 x 32 = 1024 and cannot reach
    // it, so both must be visible, yet up to 896 of their 2048 pixels may be missing.
    EXPECT_GT(std::count_if(Pixels.begin(), Pixels.end(), [](uint32_t P) { return (P & 0xFFFFFF) == 0xDC1E1Eu; }),
              2 * 24 * 24)
        << "both cards show their picture";
}

TEST_F(UITreeListAdapters, ADisabledNodeDrawsItsTextDisabled)
{
    // Both nodes carry the same text, so a difference in their darkest pixel comes from the colour
    // used and not from the letters.
    const TNode On = AddTo(Root.get(), u"Same text");
    const TNode Off = AddTo(Root.get(), u"Same text");
    EXPECT_EQ(Value(Off.get(), 1).AsBoolean(), true);
    // Id 1 is the enabled state, which is true for a new node. It is switched off before the list
    // is first shown.
    EXPECT_EQ(SetValue(Off.get(), 1, Variant(false)), S_OK);
    EXPECT_EQ(Value(Off.get(), 1).AsBoolean(), false);
    ShowList(List.get());
    TControl* C = static_cast<TOVIXUITreeList*>(List.get())->Control();
    TZOLTreeListSubClass* S = TreeListOf(List.get())->SubClass();
    // The darkest pixel of the node's row: its text.
    const auto Darkest = [&](IOVIXUITreeListNode* ANode) {
        TZOLCompoundControlBaseContentCell* Row = nullptr;
        // Finds the row's cell by its node. The cell has to exist in the list's content, so this
        // works only after ShowList.
        EXPECT_TRUE(S->Content()->RowCells()->Find(static_cast<TOVIXUITreeListNode*>(ANode)->Node(), Row));
        const TRect R = Row->GetAbsoluteBounds();
        const TPoint Origin = C->ClientToScreen(R.TopLeft());
        const std::vector<uint32_t> Pixels = Null->Compose(Bounds(Origin.X, Origin.Y, R.Width(), R.Height()));
        // Starts at 765, the sum for white, and keeps the lowest sum of red, green and blue. Black
        // text would give 0.
        Integer Result = 3 * 255;
        for (uint32_t P : Pixels) Result = std::min<Integer>(Result, (P >> 16 & 0xFF) + (P >> 8 & 0xFF) + (P & 0xFF));
        return Result;
    };
    const TPoint Origin = C->ClientToScreen({0, 0});
    WritePng("plugin_treelist_disabled_node", Null->Compose(Bounds(Origin.X, Origin.Y, C->Width(), C->Height())),
             C->Width(), C->Height());
    // The margin of 100 on this scale of 0 to 765 asks for a clearly lighter text, not just a
    // slight difference in rendering.
    EXPECT_GT(Darkest(Off.get()), Darkest(On.get()) + 100) << "drawn in the disabled text colour";
    EXPECT_EQ(SetValue(Off.get(), 1, Variant(true)), S_OK);
    // Gives the list the chance to repaint. Without it, the comparison could still see the
    // disabled text.
    PumpMessages();
    EXPECT_EQ(Darkest(Off.get()), Darkest(On.get())) << "repainted once enabled again";
}
