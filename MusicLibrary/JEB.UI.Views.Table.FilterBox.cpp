/*
 * Shows a popup with a check box for each distinct value of a field and turns the checked ones
 * into that field's filter. DoPopup applies the styles and fills the list through
 * ListGetNodeChildren, each check updates the OK button, and Apply writes the values to the
 * filter, closes the popup and has the controller fetch again. The nodes live from one popup to
 * its closing, so they must be read before ClosePopup. An empty filter list means no filter, both
 * when the boxes are first set and when they are stored.
 */
#include "JEB.UI.Views.Table.FilterBox.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Dialogs.Strings.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Properties.h"
#include "UI.Messages.h"

#include <memory>

RTL_REGISTER_CLASS(TJEBTableViewFilterBoxNode);
RTL_PUBLISH(TJEBTableViewButtonStyle)
{
    using C = TJEBTableViewButtonStyle;
    // All four colours share one getter and setter and differ by this index, from 0 for TextColor
    // to 3 for TextColorDisabled, so the order of the names decides which colour each one reaches.
    Integer Index = 0;
    for (const char16_t* Name : {u"TextColor", u"TextColorHover", u"TextColorPressed", u"TextColorDisabled"})
        P.Property(Name, &C::GetColor, &C::SetColor).Index(Index++).Stored(&C::IsColorStored);
}
RTL_REGISTER_CLASS(TJEBTableViewFilterBoxTreeListStyle);
RTL_REGISTER_CLASS(TJEBTableViewFilterBoxScrollBoxStyle);
RTL_PUBLISH(TJEBTableViewFilterBoxStyle)
{
    using C = TJEBTableViewFilterBoxStyle;
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"StyleButton", &C::StyleButton, &C::SetStyleButton);
    P.Property(u"StyleTreeList", &C::StyleTreeList, &C::SetStyleTreeList);
    P.Property(u"StyleTreeListScrollBox", &C::StyleTreeListScrollBox, &C::SetStyleTreeListScrollBox);
}
RTL_REGISTER_CLASS(TJEBTableViewFilterBox);

namespace {

// At 96 DPI.
constexpr Integer Indent = 6;
constexpr Integer ButtonWidth = 85;
constexpr Integer ButtonHeight = 25;
// ButtonWidth plus Indent, 85 + 6: the distance from one button's left edge to the next one's.
constexpr Integer ButtonStep = 91;
// ButtonHeight plus Indent, 25 + 6: what the list gives up at the bottom for the buttons and the
// gap above them.
constexpr Integer ButtonsStrip = 31;
constexpr Integer MinHeight = 242;

} // namespace

// ---- TJEBTableViewFilterBoxNode ----

UnicodeString TJEBTableViewFilterBoxNode::GetValue(Integer AIndex) const
{
    // An empty result, such as for a node without a field, can still be replaced by the "None"
    // text in ListGetNodeCellDisplayText.
    return AIndex == 0 && Field ? Field->GetDisplayText(Value) : UnicodeString();
}

// ---- TJEBTableViewFilterBoxStyle ----

TJEBTableViewFilterBoxStyle::TJEBTableViewFilterBoxStyle(TPersistent* AOwner)
    : FStyle(TZOLStyleContent::Create(AOwner)), FStyleButton(TJEBTableViewButtonStyle::Create(AOwner)),
      FStyleTreeList(TJEBTableViewFilterBoxTreeListStyle::Create(AOwner)),
      FStyleTreeListScrollBox(TJEBTableViewFilterBoxScrollBoxStyle::Create(AOwner))
{}

// The four parts were created with the caller's AOwner, but it is this object that deletes them.
TJEBTableViewFilterBoxStyle::~TJEBTableViewFilterBoxStyle()
{
    delete FStyle;
    delete FStyleButton;
    delete FStyleTreeList;
    delete FStyleTreeListScrollBox;
}

void TJEBTableViewFilterBoxStyle::Assign(TPersistent* ASource)
{
    auto* Source = dynamic_cast<TJEBTableViewFilterBoxStyle*>(ASource);
    // A source of another class goes to the inherited Assign. Otherwise each part takes over its
    // counterpart's settings and the part objects themselves stay, so pointers already handed to
    // the controls remain good.
    if (!Source) return inherited::Assign(ASource);
    FStyle->Assign(Source->FStyle);
    FStyleButton->Assign(Source->FStyleButton);
    FStyleTreeList->Assign(Source->FStyleTreeList);
    FStyleTreeListScrollBox->Assign(Source->FStyleTreeListScrollBox);
}

void TJEBTableViewFilterBoxStyle::Reset()
{
    FStyle->Reset();
    FStyleButton->Reset();
    FStyleTreeList->Reset();
    FStyleTreeListScrollBox->Reset();
}

// ---- TJEBTableViewFilterBox ----

TJEBTableViewFilterBox::TJEBTableViewFilterBox(TWinControl* AOwner, TJEBDataController* AController,
                                               TJEBField* AField, TJEBFieldFilterByArray* AFilter)
    : TZOLPopupWindow(AOwner), FController(AController), FField(AField), FFilter(AFilter), FOwnerControl(AOwner),
      FStyle(TJEBTableViewFilterBoxStyle::Create(nullptr)), FCanvas(TControlCanvas::Create(this))
{
    SetCaptureMode(true);
    FList = TZOLTreeList::Create(this);
    FList->SetParent(this);
    TZOLTreeListSubClass* Engine = FList->SubClass();
    zoUpdating(*Engine, [&] {
        // Set before any value node is added: ListGetNodeChildren and Apply cast the nodes to
        // TJEBTableViewFilterBoxNode without a check.
        Engine->SetOnGetNodeClass(TZOLTreeListGetNodeClassEvent(this, &TJEBTableViewFilterBox::ListGetNodeClass));
        Engine->OnGetNodeCellDisplayText =
            TZOLTreeListGetNodeCellDisplayTextEvent(this, &TJEBTableViewFilterBox::ListGetNodeCellDisplayText);
        Engine->OnGetNodeChildren = TZOLTreeListNodeEvent(this, &TJEBTableViewFilterBox::ListGetNodeChildren);
        Engine->OnNodeChecked = TZOLTreeListNodeEvent(this, &TJEBTableViewFilterBox::ListNodeChecked);
        TZOLTreeListOptionsBehavior* Behavior = Engine->OptionsBehavior();
        // Column 0 is the single column added at the end of this block, and the one DoPopup sorts
        // by.
        Behavior->SetIncSearchColumnIndex(0);
        Behavior->SetHotTrack(true);
        Engine->OptionsView()->SetCheckBoxes(true);
        Engine->OptionsView()->Nodes()->SetGridLines({});
        Engine->OptionsView()->Columns()->SetAutoWidth(true);
        Engine->OptionsView()->Columns()->SetVisible(false);
        Engine->OptionsSelection()->SetMultiSelect(true);
        Engine->Columns()->Add(u"");
    });
    FCancelButton = TZOLButton::Create(this);
    FCancelButton->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel));
    FCancelButton->OnClick = TNotifyEvent(this, &TJEBTableViewFilterBox::CancelClick);
    FCancelButton->SetParent(this);
    FOKButton = TZOLButton::Create(this);
    FOKButton->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbOK));
    FOKButton->SetDefault(true);
    FOKButton->OnClick = TNotifyEvent(this, &TJEBTableViewFilterBox::OKClick);
    FOKButton->SetParent(this);
    // Two outer margins, the gap and two buttons: 12 + 6 + 170 = 188 pixels at 96 DPI. Size
    // changes come after the buttons are created, because a resize leads to PlaceControls, which
    // tests just the list before it uses both buttons.
    Constraints()->SetMinWidth(Scaled(Indent + 2 * Indent + 2 * ButtonWidth));
    Constraints()->SetMinHeight(Scaled(MinHeight));
    SetBounds(0, 0, Scaled(Indent + 2 * Indent + 2 * ButtonWidth), Scaled(MinHeight));
}

Integer TJEBTableViewFilterBox::Scaled(Integer AValue) const
{
    return zoScaleByDpi(AValue, CurrentPPI());
}

void TJEBTableViewFilterBox::SetLanguageSection(const UnicodeString& AValue)
{
    // Kept as well as passed on, because the "None" text is looked up in this section each time it
    // is needed.
    FLanguageSection = AValue;
    static_cast<TZOLCompoundControlSubClass*>(FList->SubClass())->Localize(AValue);
}

// In a client area of 188 by 242 at 96 DPI the list takes (6, 6, 182, 205), Cancel (97, 211, 182,
// 236) and OK (6, 211, 91, 236). The buttons keep their size and stay at the bottom right; the
// list takes up any extra room.
void TJEBTableViewFilterBox::PlaceControls()
{
    // A resize can arrive before the constructor has created the list.
    if (!FList) return;
    TRect Client = ClientRect();
    const Integer Inset = Scaled(Indent);
    Client.Left += Inset;
    Client.Top += Inset;
    Client.Right -= Inset;
    Client.Bottom -= Inset;
    FList->SetBoundsRect(Rect(Client.Left, Client.Top, Client.Right, Client.Bottom - Scaled(ButtonsStrip)));
    const TRect Cancel = Rect(Client.Right - Scaled(ButtonWidth), Client.Bottom - Scaled(ButtonHeight), Client.Right,
                              Client.Bottom);
    FCancelButton->SetBoundsRect(Cancel);
    FOKButton->SetBoundsRect(
        Rect(Cancel.Left - Scaled(ButtonStep), Cancel.Top, Cancel.Right - Scaled(ButtonStep), Cancel.Bottom));
}

void TJEBTableViewFilterBox::Resize()
{
    inherited::Resize();
    PlaceControls();
}

void TJEBTableViewFilterBox::DoPopup()
{
    inherited::DoPopup();
    // Styles are handed over at each popup, so parts set on FStyle since the last one are picked
    // up.
    FOKButton->SetStyle(FStyle->StyleButton());
    FCancelButton->SetStyle(FStyle->StyleButton());
    FList->SubClass()->SetStyle(FStyle->StyleTreeList());
    FList->SubClass()->SetStyleScrollBox(FStyle->StyleTreeListScrollBox());
    TZOLTreeListNode* Root = FList->RootNode();
    zoUpdating(*FList->SubClass(), [&] {
        // Whatever an earlier popup left is removed first, so each popup starts from the current
        // data and filter.
        Root->DeleteChildren();
        Root->SetHasChildren(true);
        // Opens the gate in ListGetNodeChildren for just this load. The catch closes it again on
        // failure; otherwise a later request from the list would read the values outside a popup.
        FLoading = true;
        try {
            Root->LoadChildrenOnDemand();
        } catch (...) {
            FLoading = false;
            throw;
        }
        FLoading = false;
        FList->SubClass()->Sort(FList->Columns()->Items(0), TZOLSortDirection::sdAscending, true);
    });
    PlaceControls();
    // The check boxes were set from the filter during the load, so OK is brought in line with them
    // before the user touches anything.
    UpdateOK();
}

void TJEBTableViewFilterBox::DoClosePopup()
{
    FList->RootNode()->DeleteChildren();
    inherited::DoClosePopup();
}

void TJEBTableViewFilterBox::ListGetNodeChildren(TObject*, TZOLTreeListNode* ANode)
{
    // The list asks for the root's children as soon as it exists; the values are read only for a popup.
    if (!FLoading || ANode != FList->RootNode()) return;
    // The value list returned by the controller belongs to this method and is freed on leaving it,
    // even by an exception.
    const std::unique_ptr<TJEBUniqueValues> Values(FController->GetUniqueValues(FField));
    // Filter values that the data lacks are added, so they stay visible and are not lost on OK:
    // with A and B in the data and C in the filter, the list shows A, B and C, with C checked.
    for (Integer I = 0; I < FFilter->Values()->Count(); ++I)
        if (Values->IndexOf(FFilter->Values()->Items(I)) < 0) Values->Add(FFilter->Values()->Items(I));
    // With no filter everything passes, so every box starts checked; Apply does the reverse and
    // stores nothing when all are checked.
    const bool NoFilter = FFilter->Values()->Count() == 0;
    ANode->ReserveChildren(Values->Count());
    for (Integer I = 0; I < Values->Count(); ++I) {
        auto* Node = static_cast<TJEBTableViewFilterBoxNode*>(ANode->AddChild());
        Node->Field = FField;
        Node->Value = Values->Items(I);
        Node->SetChecked(NoFilter || FFilter->Values()->IndexOf(Node->Value) >= 0);
    }
}

void TJEBTableViewFilterBox::ListNodeChecked(TObject*, TZOLTreeListNode*)
{
    UpdateOK();
}

// OK needs at least one checked value. With none checked, Apply would leave the filter list empty,
// which means no filter and would show everything instead of nothing.
void TJEBTableViewFilterBox::UpdateOK()
{
    if (!FOKButton) return;
    TZOLTreeListNodeList* Nodes = FList->RootNode()->Children();
    bool Any = false;
    for (Integer I = 0; Nodes && I < Nodes->Count() && !Any; ++I)
        Any = Nodes->Items(I)->Checked();
    FOKButton->SetEnabled(Any);
}

void TJEBTableViewFilterBox::Apply()
{
    TZOLTreeListNodeList* Nodes = FList->RootNode()->Children();
    // The values are collected first and the filter is changed afterwards. Of A, B and C with A
    // and C checked, the filter becomes A and C; with all three checked it becomes empty. A list
    // without nodes also counts as all checked.
    std::vector<Variant> Checked;
    bool AllChecked = true;
    for (Integer I = 0; Nodes && I < Nodes->Count(); ++I) {
        auto* Node = static_cast<TJEBTableViewFilterBoxNode*>(Nodes->Items(I));
        if (Node->Checked())
            Checked.push_back(Node->Value);
        else
            AllChecked = false;
    }
    FFilter->Values()->Clear();
    if (!AllChecked) {
        FFilter->Values()->SetCapacity(Integer(Checked.size()));
        for (const Variant& Value : Checked)
            FFilter->Values()->Add(Value);
    }
    // Closing deletes the nodes through DoClosePopup, so it has to follow the loop above. The
    // fetch comes last, when the filter is complete.
    ClosePopup();
    FController->FetchData(false);
}

void TJEBTableViewFilterBox::OKClick(TObject*)
{
    Apply();
}

void TJEBTableViewFilterBox::CancelClick(TObject*)
{
    ClosePopup();
}

void TJEBTableViewFilterBox::WndProc(TMessage& AMessage)
{
    // Lets the user resize the popup by its right and bottom edges. The left and top edges give no
    // handle, so the top left corner stays put. Results other than HTCLIENT are left as they are.
    if (AMessage.Msg == WM_NCHITTEST) {
        inherited::WndProc(AMessage);
        if (AMessage.Result != HTCLIENT) return;
        // The message carries screen coordinates as signed 16-bit halves. On a monitor left of the
        // primary one X is negative: 0xFFF6 has to become -10, not 65526.
        const TPoint P{SmallInt(Word(AMessage.LParam)), SmallInt(Word(AMessage.LParam >> 16))};
        TRect Inner = BoundsRect();
        Inner.Left += Indent;
        Inner.Top += Indent;
        Inner.Right -= Indent;
        Inner.Bottom -= Indent;
        const bool Right = P.X >= Inner.Right, Below = P.Y >= Inner.Bottom;
        // With bounds from (100, 50) to (288, 292) the inner edges are 282 and 286: the point
        // (285, 100) gives HTRIGHT and (285, 290) gives HTBOTTOMRIGHT. The corner is tested first,
        // as it meets both conditions.
        AMessage.Result = Right && Below ? HTBOTTOMRIGHT : Right ? HTRIGHT : Below ? HTBOTTOM : HTCLIENT;
        return;
    }
    inherited::WndProc(AMessage);
}

TJEBTableViewFilterBox::~TJEBTableViewFilterBox()
{
    // The list and the buttons are not deleted here; they were created with this window as their
    // owner.
    delete FCanvas;
    delete FStyle;
}

void TJEBTableViewFilterBox::PaintWindow(HDC DC)
{
    // The drawing runs inside PaintOn, which ties the canvas to the DC passed in.
    FCanvas->PaintOn(DC, [this] { FStyle->Style()->Draw(FCanvas, ClientRect(), false, zoAllBorders); });
}

void TJEBTableViewFilterBox::ListGetNodeClass(TObject*, TZOLTreeListNodeClass& AClass)
{
    AClass = ClassOf<TJEBTableViewFilterBoxNode>();
}

void TJEBTableViewFilterBox::ListGetNodeCellDisplayText(TObject*, TZOLTreeListNode*, Integer, UnicodeString& AText)
{
    // Entries whose value has no text would look like blank lines, so they show the localized
    // "None". The node's value is untouched, and Apply stores the value, not this text.
    if (AText.empty()) AText = LangGet(FLanguageSection, u"None");
}
