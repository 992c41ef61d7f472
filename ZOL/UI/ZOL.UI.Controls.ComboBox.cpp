/*
 * Implements an edit control with a drop-down list, together with the popup window that hosts the
 * list and the string collection behind it. When the list opens, the popup's constructor has the
 * combo box fill it, and each row added through AddItem carries its position in its Tag, which is
 * how rows, custom drawing and selection refer back to items. Input arrives at the combo box first
 * and is routed to the list while that is open; an accepted row comes back through PostValue,
 * after the popup has begun to close. Index and text are kept in step in two ways: SetItemIndex
 * rewrites the text and notifies, while StoreItemIndex only records the match for text being
 * typed.
 */
#include "ZOL.UI.Controls.ComboBox.h"

#include "ZOL.MUI.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.TreeList.ViewInfo.h"

#include "UI.ImageList.h"
#include "UI.Input.h"
#include "UI.Painting.h"

#include "RTL.Exceptions.h"
#include "RTL.Properties.h"

#include <algorithm>

RTL_REGISTER_CLASS(TZOLStyleDropDownList);
RTL_DEFINE_CLASS(TZOLComboBoxDropDownButton);
RTL_DEFINE_CLASS(TZOLAbstractComboBox);
RTL_DEFINE_CLASS(TZOLBasicDropDownList);
RTL_DEFINE_CLASS(TZOLBasicComboBoxDropDown);
RTL_DEFINE_CLASS(TZOLComboBoxStrings);
RTL_DEFINE_CLASS(TZOLComboBoxDropDown);

RTL_PUBLISH(TZOLBasicComboBox)
{
    using C = TZOLBasicComboBox;
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(true);
    P.Property(u"Buttons", &C::Buttons, &C::SetButtons);
    P.Property(u"ButtonsImages", &C::ButtonsImages, &C::SetButtonsImages);
    P.Property(u"DropDownListSize", &C::DropDownListSize, &C::SetDropDownListSize)
        .Default(C::DefaultDropDownListSize);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"StyleButton", &C::StyleButton, &C::SetStyleButton);
    P.Property(u"StyleDropDownList", &C::StyleDropDownList, &C::SetStyleDropDownList);
    P.Property(u"StyleDropDownListScrollBox", &C::StyleDropDownListScrollBox,
               &C::SetStyleDropDownListScrollBox);
    P.Property(u"OnCustomDrawItem", &C::OnCustomDrawItem, &C::OnCustomDrawItem);
    P.Property(u"OnDeleteItemObject", &C::OnDeleteItemObject, &C::OnDeleteItemObject);
    P.Property(u"OnDropDown", &C::OnDropDown, &C::OnDropDown);
    P.Property(u"OnGetDisplayItemGroupName", &C::OnGetDisplayItemGroupName, &C::OnGetDisplayItemGroupName);
    P.Property(u"OnGetDisplayItemName", &C::OnGetDisplayItemName, &C::OnGetDisplayItemName);
    P.Property(u"OnGetDisplayText", &C::OnGetDisplayText, &C::OnGetDisplayText);
    P.Property(u"OnSelect", &C::OnSelect, &C::OnSelect);
}

RTL_PUBLISH(TZOLComboBox)
{
    using C = TZOLComboBox;
    P.Property(u"AutoComplete", &C::AutoComplete, &C::SetAutoComplete)
        .Default(TZOLComboBoxAutoCompleteMode::Standard);
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
    P.Property(u"NumbersOnly", &C::NumbersOnly, &C::SetNumbersOnly).Default(TZOLEditNumberOptions());
    // The cast picks the const overload of Items. Items stands before ItemIndex because
    // SetItemIndex clamps to the item count even while loading: in a stream that keeps this order,
    // the strings are there when the index arrives.
    P.Property(u"Items", static_cast<TZOLComboBoxStrings* (C::*)() const>(&C::Items), &C::SetItems);
    P.Property(u"ItemIndex", &C::ItemIndex, &C::SetItemIndex).Default(-1);
    P.Property(u"MaxLength", &C::MaxLength, &C::SetMaxLength).Default(0);
    P.Property(u"Mode", &C::Mode, &C::SetMode).Default(TZOLComboBoxMode::cbmEdit);
    P.Property(u"ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(false);
    P.Property(u"Text", &C::Text, &C::SetText);
    P.Property(u"TextHint", &C::TextHint, &C::SetTextHint);
    P.Property(u"OnCustomDraw", &C::OnCustomDraw, &C::OnCustomDraw);
    P.Property(u"OnPrepareDropDownList", &C::OnPrepareDropDownList, &C::OnPrepareDropDownList);
}

RTL_REGISTER_CLASS(TZOLBasicComboBoxUIInsightAdapter);
RTL_REGISTER_CLASS(TZOLComboBoxUIInsightAdapter);

namespace {

bool HasState(const TComponent* AComponent, TComponentStateItem AItem)
{
    return AComponent->ComponentState().Contains(AItem);
}

bool NoModifiers(TShiftState Shift)
{
    // Looks at these three keys alone, so a mouse button in the shift state does not count as a
    // modifier.
    return !Shift.Contains(TShiftStateItem::ssShift) && !Shift.Contains(TShiftStateItem::ssCtrl) &&
           !Shift.Contains(TShiftStateItem::ssAlt);
}

// The constant exists for its initialiser, which runs the two registrations when the program's
// static objects are set up.
const bool Registered = [] {
    TZOLUIInsight::Register(TZOLBasicComboBox::StaticClass(), ClassOf<TZOLBasicComboBoxUIInsightAdapter>());
    TZOLUIInsight::Register(TZOLComboBox::StaticClass(), ClassOf<TZOLComboBoxUIInsightAdapter>());
    return true;
}();

} // namespace

// ---- TZOLStyleDropDownList ----

void TZOLStyleDropDownList::InitializeResources()
{
    TZOLStyleTreeList::InitializeResources();
    BorderColor()->InitializeDefaults(u"EditBox.Colors.BorderFocused", true);
}

// ---- TZOLComboBoxDropDownButton ----

TZOLComboBoxDropDownButton::TZOLComboBoxDropDownButton(IZOLControl* AOwner, TZOLStyleButton* AStyle)
    : TZOLButtonSubClass(AOwner, AStyle)
{
    SetPart(PartArrow);
}

void TZOLComboBoxDropDownButton::DrawBackground(TCanvas* Canvas, const TRect& R)
{
    // The arrow frames follow an offset in the style's texture, so a state with ordinal 2 draws
    // frame ArrowFrames + 2. The order of the states has to match the order of the frames.
    Style()->Texture()->Draw(Canvas, R, Integer(State()) + ArrowFrames);
}

// ---- TZOLAbstractComboBox ----

TZOLAbstractComboBox::TZOLAbstractComboBox(TComponent* AOwner, const TZOLInplaceInfo* AInplace)
    : TZOLAbstractDropDownEdit(AOwner, TParts(), AInplace, ClassOf<TZOLComboBoxDropDownButton>())
{}

TZOLAbstractComboBox::TZOLAbstractComboBox(TComponent* AOwner, const TParts& AParts,
                                           TClassOf<TZOLButtonSubClass> AButton)
    : TZOLAbstractDropDownEdit(AOwner, AParts, nullptr, AButton)
{}

void TZOLAbstractComboBox::CalculateButtons(TRect& R, Integer Indent)
{
    // The base takes its own buttons out of R first, and the drop-down button gets the right end
    // of what is left. With R at (0, 0, 200, 24), an indent of 2 and a texture 15 wide, the button
    // spans 183 to 198 and R.Right becomes 183, which keeps the editor clear of it.
    TZOLCustomTextEdit::CalculateButtons(R, Indent);
    if (!DropDownAllowed()) {
        // An empty rectangle leaves the button no area, and R keeps its full width for the editor.
        DropDownButton()->Calculate({});
        return;
    }
    const TRect Inner(R.Left + Indent, R.Top + Indent, R.Right - Indent, R.Bottom - Indent);
    const Integer Width = StyleButton()->GetTextureSize().cx;
    DropDownButton()->Calculate(TRect(Inner.Right - Width, Inner.Top, Inner.Right, Inner.Bottom));
    R.Right = DropDownButton()->Bounds().Left;
}

// ---- TZOLBasicDropDownList ----

TZOLTreeListNode* TZOLBasicDropDownList::AddItem(const UnicodeString& AText)
{
    TZOLTreeListNode* Root = GetRootNode();
    // The count is read before the node is added, so the first row gets 0, the second 1 and so on.
    // PostValue and the item events take this number as the item index.
    const Integer Tag = Root->GetChildrenCount();
    TZOLTreeListNode* Node = Root->AddChildValues({AText});
    Node->Tag = Tag;
    return Node;
}

// ---- TZOLBasicComboBoxDropDown ----

namespace {

// Checked before the popup joins its owner's form.
TZOLBasicComboBox* ComboBoxOf(TComponent* AOwner)
{
    // A null owner fails the cast too and raises the same exception.
    auto* Result = dynamic_cast<TZOLBasicComboBox*>(AOwner);
    if (!Result) throw EInvalidCast();
    return Result;
}

} // namespace

// The base initialiser runs ComboBoxOf before the members are set, so the static_cast on the same
// owner is already checked when FComboBox is stored.
TZOLBasicComboBoxDropDown::TZOLBasicComboBoxDropDown(TComponent* AOwner)
    : TImplements(ComboBoxOf(AOwner)), FComboBox(static_cast<TZOLBasicComboBox*>(AOwner)),
      FCanvas(TControlCanvas::Create(this))
{
    SetCaptureMode(true);
    FList = TZOLBasicDropDownList::Create(static_cast<IZOLCompoundControlSubClassContainer*>(this));
    zoUpdating(*FList, [&] {
        // Hooked up only if the combo box has a handler, because ListCustomDrawNode calls that
        // handler without testing it.
        if (FComboBox->OnCustomDrawItem)
            FList->OnCustomDrawNode =
                TZOLTreeListCustomDrawNodeEvent(this, &TZOLBasicComboBoxDropDown::ListCustomDrawNode);
        if (FComboBox->OnGetDisplayItemGroupName) {
            FList->OnGetNodeGroup =
                TZOLTreeListGetNodeGroupEvent(this, &TZOLBasicComboBoxDropDown::ListGetNodeGroup);
            FList->OptionsBehavior()->SetGroups(true);
        }
        FList->OnIncSearch = TNotifyEvent(this, &TZOLBasicComboBoxDropDown::ListIncSearch);
        TZOLTreeListOptionsBehavior* Behavior = FList->OptionsBehavior();
        Behavior->SetGroupsFocus(false);
        Behavior->SetHotTrack(true);
        // Column 0 is the one AddItem fills. In filter mode a search changes the number of rows,
        // which ListIncSearch answers by resizing the popup.
        Behavior->SetIncSearchColumnIndex(0);
        Behavior->SetIncSearchMode(TZOLIncrementalSearchMode::ismFilter);
        Behavior->SetSortingMode(TZOLTreeListSortingMode::tlsmDisabled);
        FList->OptionsView()->Columns()->SetVisible(false);
        FList->OptionsView()->Nodes()->SetGridLines({});
        FList->SetStyle(FComboBox->StyleDropDownList());
        FList->SetStyleInplaceEdit(FComboBox->Style());
        FList->SetStyleScrollBox(FComboBox->StyleDropDownListScrollBox());
        FList->SetTargetDPI(FComboBox->CurrentPPI());
        // Comes last in the batch, so the rows are added to a configured list and an
        // OnPrepareDropDownList handler can still override the options set above.
        FComboBox->PrepareDropDownList(FList);
    });
}

TZOLBasicComboBoxDropDown::~TZOLBasicComboBoxDropDown()
{
    delete FCanvas;
}

void TZOLBasicComboBoxDropDown::BeforeDestruction()
{
    // The list goes first: what it asks of the popup while it goes finds it gone.
    delete std::exchange(FList, nullptr);
    inherited::BeforeDestruction();
}

Integer TZOLBasicComboBoxDropDown::GetCurrentDpi()
{
    return FComboBox->CurrentPPI();
}

void TZOLBasicComboBoxDropDown::InvalidateRect(const TRect& R)
{
    // Without a window handle there is nothing to repaint, and asking for the handle would create
    // it. The background is not erased, since the list paints over it.
    if (HandleAllocated()) ::InvalidateRect(Handle(), &R, false);
}

void TZOLBasicComboBoxDropDown::UpdateCursor()
{
    // Sends the window a cursor message as if the mouse were over its client area, so the cursor
    // is chosen anew without a mouse move. BeforeDestruction sets FList to null before deleting
    // the list, hence the test here and in the painting, resizing and font code.
    if (FList && HandleAllocated()) Perform(WM_SETCURSOR, WPARAM(Handle()), HTCLIENT);
}

Integer TZOLBasicComboBoxDropDown::CalculateHeight()
{
    // Laid out high enough for every row, so that the rows' area shows the list's own edges.
    FList->Calculate(Rect(0, 0, ClientWidth(), 32767));
    TZOLTreeListContentViewInfo* Content = FList->Content();
    // Example with 20 items and a DropDownListSize of 8: if the rows' area comes out 32765 high,
    // Outside is 2, and with the eighth row ending at 160 the result is 162. An empty list gets a
    // height of 2.
    const Integer Rows = std::min(Content->RowCells()->Count(), FComboBox->DropDownListSize());
    const Integer Outside = FList->Bounds().Height() - Content->GetViewItemsArea().Height();
    const Integer Result = Rows == 0 ? 2 : Content->RowCells()->Cells(Rows - 1)->GetBounds().Bottom + Outside;
    // Puts the list back to the window's real size. It must follow the calculation above, which
    // reads row bounds from the oversized layout.
    LayOutList();
    return Result;
}

void TZOLBasicComboBoxDropDown::LayOutList()
{
    FList->Calculate(ClientRect());
    // A smaller client area could leave the focused row out of sight, so it is scrolled back into
    // view after each layout.
    if (TZOLTreeListNode* Node = FList->FocusedNode()) FList->MakeVisible(Node);
}

void TZOLBasicComboBoxDropDown::CloseUp(bool AAccept)
{
    // The value is posted while the list and its node still exist; closing comes afterwards.
    // Without a focused node an accept just closes.
    if (AAccept)
        if (TZOLTreeListNode* Node = FList->FocusedNode()) FComboBox->PostValue(Node);
    ClosePopup();
}

void TZOLBasicComboBoxDropDown::DoPopup()
{
    // The width is set on its own first, because CalculateHeight lays the rows out in the current
    // client width.
    SetBounds(Left(), Top(), FComboBox->Width(), Height());
    SetBounds(Left(), Top(), Width(), CalculateHeight());
    TZOLPopupWindow::DoPopup();
}

TZOLTreeListNode* TZOLBasicComboBoxDropDown::HitNode() const
{
    // Takes no point but reads the list's current hit test, so callers must hand the mouse event
    // to the list before asking.
    return static_cast<TZOLTreeListHitTest*>(FList->HitTest())->Node();
}

void TZOLBasicComboBoxDropDown::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TZOLPopupWindow::MouseDown(Button, Shift, X, Y);
    FList->MouseDown(Button, Shift, {X, Y});
    FMouseDownNode = HitNode();
}

void TZOLBasicComboBoxDropDown::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TZOLPopupWindow::MouseMove(Shift, X, Y);
    FList->MouseMove(Shift, {X, Y});
}

void TZOLBasicComboBoxDropDown::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TZOLPopupWindow::MouseUp(Button, Shift, X, Y);
    FList->MouseUp(Button, Shift, {X, Y});
    TZOLTreeListNode* Node = HitNode();
    // A click counts if the left button went down and up on the same row; pressing on one row and
    // releasing on the next does nothing. Where the comparison is reached, it also forgets the
    // pressed row.
    if (!Node || Node != std::exchange(FMouseDownNode, nullptr) || Button != TMouseButton::mbLeft) return;
    // With check boxes a click on the text checks; a click on the box the list handled itself.
    if (FList->OptionsView()->CheckBoxes()) {
        // Returns without closing, so several rows can be checked in one go.
        if (!FList->HitTest()->GetHitObjectFlag(cchtCheckable)) Node->SetChecked(!Node->GetChecked());
        return;
    }
    // What gets posted is the list's focused node, not Node, so the list must have handled the
    // click before this call.
    CloseUp(true);
}

void TZOLBasicComboBoxDropDown::PaintWindow(HDC DC)
{
    if (FList) FCanvas->PaintOn(DC, [this] { FList->Draw(FCanvas); });
}

void TZOLBasicComboBoxDropDown::Resize()
{
    TZOLPopupWindow::Resize();
    if (FList) LayOutList();
}

void TZOLBasicComboBoxDropDown::ListIncSearch(TObject*)
{
    if (FList->OptionsBehavior()->IncSearchMode() != TZOLIncrementalSearchMode::ismFilter) return;
    const Integer NewHeight = CalculateHeight();
    if (NewHeight == Height()) return;
    // A popup that starts higher than the combo box was opened above it and has to keep its bottom
    // edge in place. With Top at 300, a height of 200 and a new height of 80, the top moves to 420
    // and the bottom stays at 500. Below the combo box the top stays instead.
    const bool Above = Top() < FComboBox->ClientToScreen({0, 0}).Y;
    SetBounds(Left(), Above ? Top() + Height() - NewHeight : Top(), Width(), NewHeight);
}

void TZOLBasicComboBoxDropDown::ListCustomDrawNode(TObject*, TCanvas* ACanvas, const TRect& R,
                                                   TZOLTreeListNode* ANode, bool& AHandled)
{
    FComboBox->OnCustomDrawItem(FComboBox, ACanvas, R, Integer(ANode->Tag), AHandled);
}

void TZOLBasicComboBoxDropDown::ListGetNodeGroup(TObject*, TZOLTreeListNode* ANode, UnicodeString& AGroupName)
{
    FComboBox->DoGetDisplayItemGroupName(Integer(ANode->Tag), AGroupName);
}

void TZOLBasicComboBoxDropDown::WndProc(TMessage& AMessage)
{
    switch (AMessage.Msg) {
    case WM_MOUSEWHEEL:
        // The wheel is handed to the combo box, whose MouseWheel decides whether the open list
        // scrolls or the index moves.
        AMessage.Result = FComboBox->Perform(CM_MOUSEWHEEL, AMessage.WParam, AMessage.LParam);
        return;
    case WM_SETCURSOR:
        if (TZOLControls::HandleSetCursor(this, AMessage)) return;
        break;
    case CM_FONTCHANGED:
        // The base handles the message first, so the refreshed list measures its rows with the new
        // font.
        TZOLPopupWindow::WndProc(AMessage);
        if (FList) FList->FullRefresh();
        return;
    default:
        break;
    }
    TZOLPopupWindow::WndProc(AMessage);
}

// ---- TZOLBasicComboBox ----

TZOLBasicComboBox::TZOLBasicComboBox(TComponent* AOwner) : TZOLAbstractComboBox(AOwner)
{
    Initialize();
}

TZOLBasicComboBox::TZOLBasicComboBox(TComponent* AOwner, const TParts& AParts,
                                     TClassOf<TZOLButtonSubClass> AButton)
    : TZOLAbstractComboBox(AOwner, AParts, AButton)
{
    Initialize();
}

TZOLBasicComboBox::TZOLBasicComboBox(const TZOLInplaceInfo& AParams)
    : TZOLAbstractComboBox(AParams.Parent, &AParams)
{
    Initialize();
    // For an in-place editor, choosing an item is what applies the edit, so the apply callback
    // takes the place of OnSelect.
    OnSelect = AParams.OnApply;
}

void TZOLBasicComboBox::Initialize()
{
    // Lets the editor show something other than the stored text; EditorGetDisplayText decides
    // what.
    Editor()->OnGetDisplayText = TZOLEditGetDisplayTextEvent(this, &TZOLBasicComboBox::EditorGetDisplayText);
    FStyleDropDownList = TZOLStyleDropDownList::Create(static_cast<TPersistent*>(this));
    FStyleDropDownListScrollBox = TZOLStyleScrollBox::Create(static_cast<TPersistent*>(this));
}

TZOLBasicComboBox::~TZOLBasicComboBox()
{
    delete FStyleDropDownListScrollBox;
    delete FStyleDropDownList;
}

void TZOLBasicComboBox::SetDropDownListSize(Integer Value)
{
    // At least one row is kept, so 0 or a negative size becomes 1, and CalculateHeight can rely on
    // a positive limit.
    FDropDownListSize = std::clamp(Value, 1, MaxDropDownListSize);
}

bool TZOLBasicComboBox::TryGetDropDownList(TZOLBasicDropDownList*& AList) const
{
    TZOLBasicComboBoxDropDown* DropDown = ListDropDown();
    // AList is set to null on failure as well, so callers need not initialise it.
    AList = DropDown ? DropDown->List() : nullptr;
    return AList != nullptr;
}

TZOLBasicComboBoxDropDown* TZOLBasicComboBox::ListDropDown() const
{
    // A popup that closed itself stays until its queued free; it no longer takes input.
    auto* DropDown = dynamic_cast<TZOLBasicComboBoxDropDown*>(DropDownWindow());
    return DropDown && DropDown->Visible() ? DropDown : nullptr;
}

UnicodeString TZOLBasicComboBox::DoGetDisplayItemName(Integer AIndex, const UnicodeString& AText)
{
    // The handler works on a copy, so a changed display name leaves the item's own string alone.
    UnicodeString Result = AText;
    if (OnGetDisplayItemName) OnGetDisplayItemName(this, AIndex, Result);
    return Result;
}

void TZOLBasicComboBox::DoGetDisplayItemGroupName(Integer AIndex, UnicodeString& AText)
{
    if (OnGetDisplayItemGroupName) OnGetDisplayItemGroupName(this, AIndex, AText);
}

void TZOLBasicComboBox::DoDeleteItemObject(TObject* AObject)
{
    if (OnDeleteItemObject) OnDeleteItemObject(this, AObject);
}

void TZOLBasicComboBox::DoSelect()
{
    if (OnSelect) OnSelect(this);
}

void TZOLBasicComboBox::DoPrepareDropDownList(TZOLBasicDropDownList* AList)
{
    if (OnPrepareDropDownList) OnPrepareDropDownList(this, AList);
}

void TZOLBasicComboBox::RequestItems()
{
    // Items are fetched on demand, when the list opens, a key or the wheel moves the index, or
    // typing is completed. A handler that adds nothing is asked again the next time.
    if (GetItemCount() == 0 && OnRequestItems) OnRequestItems(this);
}

void TZOLBasicComboBox::SetItemIndex(Integer Value)
{
    // With 5 items, 9 becomes 4 and -7 becomes -1. With no items both limits are -1, so the result
    // is no selection.
    Value = std::clamp(Value, -1, GetItemCount() - 1);
    if (Value != FItemIndex) SetItemIndexCore(Value);
}

void TZOLBasicComboBox::SetItemIndexCore(Integer Value)
{
    if (HasState(this, TComponentStateItem::csLoading)) {
        // While the form is loading the index is only parked, and Loaded applies it later.
        FLoadedItemIndex = Value;
        return;
    }
    // Stored before the notification, because ItemIndexChanged and the handlers it calls read the
    // new value.
    FItemIndex = Value;
    ItemIndexChanged();
    Invalidate();
}

void TZOLBasicComboBox::StoreItemIndex(Integer Value)
{
    // The quiet counterpart of SetItemIndexCore: it neither rewrites the text nor fires OnSelect,
    // so matching an item during typing does not disturb what the user has entered.
    if (Value == FItemIndex) return;
    FItemIndex = Value;
    Invalidate();
}

void TZOLBasicComboBox::ItemIndexChanged()
{
    if (TZOLBasicDropDownList * List; TryGetDropDownList(List)) {
        TZOLTreeListNode* Node = nullptr;
        // Rows are looked up by Tag, not by position, so a row still matches its item if the two
        // differ.
        if (List->GetRootNode()->TryFindByTag(Node, FItemIndex, true)) List->SetFocusedNode(Node);
    }
    // A lock or loading holds back the notifications, but the open list has already followed the
    // index by this point.
    if (FSelectLock > 0 || HasState(this, TComponentStateItem::csLoading)) return;
    DoSelect();
    Perform(CM_CHANGED, 0, LPARAM(this));
}

void TZOLBasicComboBox::PostValue(TZOLTreeListNode* ANode)
{
    // Tag and caption are copied out because the node belongs to the popup's list and may be gone
    // when the postponed call runs.
    const Int64 Tag = ANode->Tag;
    const UnicodeString Caption = ANode->GetValue(0);
    TZOLMainThread::RunPostponedProc(
        [this, Tag, Caption] {
            // The range is tested when the call runs, against the items present then. With 5
            // items, tag 3 selects that item, while a row tagged -1 or 7 has no item and its
            // caption is taken as plain text.
            if (Tag >= 0 && Tag < GetItemCount())
                SetItemIndex(Integer(Tag));
            else
                SetText(Caption);
            Select(0, Integer(Text().size()), true);
        },
        this);
}

TZOLPopupWindow* TZOLBasicComboBox::CreateDropDownWindow()
{
    TZOLBasicComboBoxDropDown* DropDown = CreateListDropDown();
    TZOLBasicDropDownList* List = DropDown->List();
    TZOLTreeListNode* Node = nullptr;
    // The popup's constructor has already filled the list, so the current item can be focused at
    // once. An index of -1 matches no row made by AddItem, and then the focus is left as it is.
    if (List->GetRootNode()->TryFindByTag(Node, FItemIndex, true)) List->SetFocusedNode(Node);
    return DropDown;
}

TZOLBasicComboBoxDropDown* TZOLBasicComboBox::CreateListDropDown()
{
    return TZOLBasicComboBoxDropDown::Create(this);
}

void TZOLBasicComboBox::DoDropDown()
{
    // Must precede the base call: the list is filled while the popup is constructed, and items
    // that arrive later would not be in it.
    RequestItems();
    TZOLAbstractComboBox::DoDropDown();
}

void TZOLBasicComboBox::EditorGetDisplayText(UnicodeString& AText)
{
    // OnGetDisplayText takes precedence over the item name event, which is asked only when an item
    // is selected.
    if (OnGetDisplayText)
        OnGetDisplayText(this, AText);
    else if (FItemIndex >= 0 && OnGetDisplayItemName)
        OnGetDisplayItemName(this, FItemIndex, AText);
}

void TZOLBasicComboBox::CalculateEditor(const TRect& R)
{
    // Kept for DrawContent, which passes it to OnCustomDraw as the area to draw in.
    FEditorRect = R;
    TZOLAbstractComboBox::CalculateEditor(R);
}

void TZOLBasicComboBox::DrawContent()
{
    TZOLAbstractComboBox::DrawContent();
    if (OnCustomDraw) OnCustomDraw(this, Canvas(), FEditorRect);
}

void TZOLBasicComboBox::Loaded()
{
    TZOLAbstractComboBox::Loaded();
    // Runs after the base has ended the loading state; otherwise SetItemIndexCore would park the
    // index again. The exchange empties the parked value before the setter runs.
    if (FLoadedItemIndex >= 0) SetItemIndex(std::exchange(FLoadedItemIndex, -1));
}

void TZOLBasicComboBox::SetTargetDPI(Integer Value)
{
    TZOLAbstractComboBox::SetTargetDPI(Value);
    FStyleDropDownList->SetTargetDPI(Value);
    FStyleDropDownListScrollBox->SetTargetDPI(Value);
}

void TZOLBasicComboBox::KeyChar(Char& Key)
{
    if (TZOLBasicDropDownList * List; TryGetDropDownList(List) && CanRouteCharToList(Key))
        return List->KeyChar(Key);
    TZOLAbstractComboBox::KeyChar(Key);
}

void TZOLBasicComboBox::KeyDown(Word& Key, TShiftState Shift)
{
    if (TZOLBasicDropDownList * List; TryGetDropDownList(List) && CanRouteKeyToList(Key, Shift))
        return List->KeyDown(Key, Shift);
    TZOLAbstractComboBox::KeyDown(Key, Shift);
    // The base sees the key first and may consume it by zeroing it, in which case nothing moves
    // here.
    if ((Key != VK_UP && Key != VK_DOWN) || !NoModifiers(Shift)) return;
    RequestItems();
    // From -1 both arrows lead to item 0. At the first item Up stays, and at the last one Down
    // stays. With no items, Up asks for 0, which SetItemIndex clamps back to -1. Clearing Key
    // afterwards marks the keystroke as handled.
    MoveItemIndex(Key == VK_UP ? std::max(FItemIndex - 1, 0) : std::min(FItemIndex + 1, GetItemCount() - 1));
    Key = 0;
}

void TZOLBasicComboBox::MoveItemIndex(Integer AIndex)
{
    // Returning early also leaves the user's text selection as it was at either end of the list.
    if (AIndex == FItemIndex) return;
    SetItemIndex(AIndex);
    Select(0, Integer(Text().size()), true);
}

void TZOLBasicComboBox::KeyUp(Word& Key, TShiftState Shift)
{
    TZOLBasicComboBoxDropDown* DropDown = ListDropDown();
    if (!DropDown || !CanRouteKeyToList(Key, Shift)) return TZOLAbstractComboBox::KeyUp(Key, Shift);
    DropDown->List()->KeyUp(Key, Shift);
    // The popup closes on release, after the list has had both press and release. Return accepts
    // the focused row; Escape leaves the value unchanged.
    if (Key == VK_RETURN || Key == VK_ESCAPE) DropDown->CloseUp(Key == VK_RETURN);
}

void TZOLBasicComboBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // When typing is disabled, as in list mode, a left click in the editor area opens the list
    // just as the button does.
    if (Button == TMouseButton::mbLeft && !Editor()->GetOption(TZOLEditSubClass::eoInputEnabled) &&
        Editor()->Bounds().Contains({X, Y})) {
        SetDroppedDown(true);
        return;
    }
    TZOLAbstractComboBox::MouseDown(Button, Shift, X, Y);
}

bool TZOLBasicComboBox::MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift, TPoint MousePos)
{
    if (TZOLBasicDropDownList * List; TryGetDropDownList(List)) {
        List->MouseWheel(Direction, Shift);
        return true;
    }
    if (TZOLAbstractComboBox::MouseWheel(Direction, Shift, MousePos)) return true;
    RequestItems();
    // Downwards there is no limit here because SetItemIndex clamps: with 5 items and index 4, the
    // requested 5 becomes 4 again. Upwards the limit of 0 keeps the wheel from clearing the
    // selection.
    SetItemIndex(Direction == TZOLMouseWheelDirection::mwdDown ? FItemIndex + 1
                                                               : std::max(FItemIndex - 1, 0));
    return true;
}

void TZOLBasicComboBox::CMExit(TMessage& Message)
{
    // Calls ClosePopup, not CloseUp, so leaving the control does not take over the focused row.
    if (TZOLBasicComboBoxDropDown* DropDown = ListDropDown()) DropDown->ClosePopup();
    TZOLAbstractComboBox::CMExit(Message);
}

// Return and Escape close the open list instead of reaching the form.
void TZOLBasicComboBox::CMWantSpecialKey(TMessage& Message)
{
    if (ListDropDown() && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
        Message.Result = 1;
        return;
    }
    TZOLAbstractComboBox::CMWantSpecialKey(Message);
}

// ---- TZOLComboBoxStrings ----

void TZOLComboBoxStrings::EndUpdate()
{
    // The pending flag is read and cleared only when the outermost update ends. With the count at
    // 2 and three changes made, the first call returns and the second reports a single change.
    if (--FUpdateCount > 0 || !std::exchange(FChangePending, false)) return;
    Changed();
}

void TZOLComboBoxStrings::Changed()
{
    if (FUpdateCount > 0) {
        FChangePending = true;
        return;
    }
    // The index is matched to the new strings before the base notifies, so listeners see both in
    // step. This is skipped during destruction, when the owner's destructor clears the items.
    if (!HasState(FOwner, TComponentStateItem::csDestroying)) FOwner->SyncItemIndexWithText();
    TZOLStringList::Changed();
}

void TZOLComboBoxStrings::Clear()
{
    // Objects go to the owner's OnDeleteItemObject while the strings still hold them; they are not
    // freed here.
    for (Integer I = 0; I < Count(); ++I)
        if (TObject* Object = GetObject(I)) FOwner->DoDeleteItemObject(Object);
    TZOLStringList::Clear();
}

void TZOLComboBoxStrings::Delete(Integer AIndex)
{
    // The object has to be fetched before the base call, after which the index would stand for the
    // following item.
    if (TObject* Object = GetObject(AIndex)) FOwner->DoDeleteItemObject(Object);
    TZOLStringList::Delete(AIndex);
}

Integer TZOLComboBoxStrings::FindPrefix(UnicodeStringView AText) const
{
    // An empty prefix would match the first item, so it is turned away. Otherwise the lowest
    // matching index wins and case counts: among Apple, Abacus and Abbey, the prefix Ab gives 1.
    if (AText.empty()) return -1;
    for (Integer I = 0; I < Count(); ++I)
        if (UnicodeStringView(Item(I).FString).substr(0, AText.size()) == AText) return I;
    return -1;
}

// ---- TZOLComboBox ----

TZOLComboBox::TZOLComboBox(TComponent* AOwner) : TZOLBasicComboBox(AOwner)
{
    Initialize();
}

TZOLComboBox::TZOLComboBox(const TZOLInplaceInfo& AParams) : TZOLBasicComboBox(AParams)
{
    Initialize();
    // Follows Initialize because list mode may request items, and the collection must exist by
    // then.
    SetMode(TZOLComboBoxMode::cbmList);
}

void TZOLComboBox::Initialize()
{
    Editor()->SetOption(TZOLEditSubClass::eoInputEnabled, true);
    FItems = TZOLComboBoxStrings::Create(this);
}

TZOLComboBox::~TZOLComboBox()
{
    // Hands the remaining objects to OnDeleteItemObject while the combo box is still intact enough
    // to raise its event.
    FItems->Clear();
    delete FItems;
}

void TZOLComboBox::SetMode(TZOLComboBoxMode Value)
{
    if (FMode == Value) return;
    FMode = Value;
    // List mode shows no text that is missing from the items, so they are requested as soon as the
    // mode is entered.
    if (FMode == TZOLComboBoxMode::cbmList) RequestItems();
    Editor()->SetOption(TZOLEditSubClass::eoInputEnabled, FMode == TZOLComboBoxMode::cbmEdit);
    Select(0, 0, false);
}

TObject* TZOLComboBox::GetSelectedObject() const
{
    return HasSelection() ? FItems->GetObject(ItemIndex()) : nullptr;
}

void TZOLComboBox::SetItemIndex(Integer Value)
{
    const Integer Clamped = std::clamp(Value, -1, GetItemCount() - 1);
    // Setting the same valid index again still writes the item's text back, which undoes typed
    // changes and picks up a renamed item. A repeated -1 changes nothing, so free text stays.
    if (Clamped != ItemIndex() || Clamped < 0) return TZOLBasicComboBox::SetItemIndex(Clamped);
    ApplyItemText();
}

void TZOLComboBox::ItemIndexChanged()
{
    // The text is updated first, so an OnSelect handler already reads the new one.
    ApplyItemText();
    TZOLBasicComboBox::ItemIndexChanged();
}

void TZOLComboBox::ApplyItemText()
{
    // Calls the base setter directly, since this class's SetTextCore would look up the index
    // again.
    WithoutTextHandling([&] { TZOLBasicComboBox::SetTextCore(FItems->GetString(ItemIndex())); });
}

bool TZOLComboBox::CanRouteKeyToList(Word Key, TShiftState Shift)
{
    if (FAutoComplete != TZOLComboBoxAutoCompleteMode::Lookup)
        return TZOLBasicComboBox::CanRouteKeyToList(Key, Shift);
    // During lookup the user goes on typing in the editor, so the list gets just the keys that
    // move in it or close it.
    return Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_UP || Key == VK_DOWN;
}

bool TZOLComboBox::CanRouteCharToList(Char C)
{
    if (FAutoComplete != TZOLComboBoxAutoCompleteMode::Lookup)
        return TZOLBasicComboBox::CanRouteCharToList(C);
    return C == u'\r' || C == u'\x1B';
}

void TZOLComboBox::PrepareDropDownList(TZOLBasicDropDownList* AList)
{
    // Adding the items in order to an empty list makes each row's Tag equal to its item index. The
    // event follows, so a handler finds the list filled.
    for (Integer I = 0; I < FItems->Count(); ++I)
        AList->AddItem(DoGetDisplayItemName(I, FItems->GetString(I)));
    DoPrepareDropDownList(AList);
}

TZOLBasicComboBoxDropDown* TZOLComboBox::CreateListDropDown()
{
    return TZOLComboBoxDropDown::Create(this);
}

void TZOLComboBox::SetTextCore(const UnicodeString& AText)
{
    // If the selected item already has this text, its index is kept, since a search could land on
    // another item with the same string.
    if (!HasSelection() || FItems->GetString(ItemIndex()) != AText) SetItemIndex(FItems->IndexOf(AText));
    // With the items Red and Green, setting Blue gives index -1 in both modes; edit mode shows
    // Blue, list mode shows nothing.
    const UnicodeString Shown =
        FMode == TZOLComboBoxMode::cbmList && ItemIndex() < 0 ? UnicodeString() : AText;
    if (Shown == Text()) return;
    // A text set by code is never completed.
    WithoutTextHandling([&] { TZOLBasicComboBox::SetTextCore(Shown); });
    // The base version is called because this class's own TextChanged would start completion.
    TZOLBasicComboBox::TextChanged();
}

void TZOLComboBox::TextChanged()
{
    if (FUpdateCount > 0) return;
    // Without completion the index simply follows an exact match of the text, or becomes -1.
    if (FMode == TZOLComboBoxMode::cbmEdit && FAutoComplete != TZOLComboBoxAutoCompleteMode::False) {
        RequestItems();
        if (FAutoComplete == TZOLComboBoxAutoCompleteMode::Standard)
            AutoCompleteStandard();
        else
            AutoCompleteLookup();
    } else
        StoreItemIndex(FItems->IndexOf(Text()));
    TZOLBasicComboBox::TextChanged();
}

void TZOLComboBox::AutoCompleteStandard()
{
    // KeyDown records 0 for keys pressed with Ctrl or Alt, so shortcuts that change the text are
    // not completed.
    if (FLastKey == 0) return;
    // Deleting never completes, yet the index follows what is left.
    if (FLastKey == VK_DELETE || FLastKey == VK_BACK) return StoreItemIndex(FItems->IndexOf(Text()));
    // Taken before the text is replaced. Typing Gr with the item Green gives Typed 2, then a text
    // of length 5, and Select(2, 3) marks the added een, so the next character typed overwrites
    // it.
    const Integer Typed = Integer(Text().size());
    const Integer Found = FItems->FindPrefix(Text());
    StoreItemIndex(Found);
    if (Found < 0) return;
    WithoutTextHandling([&] {
        Editor()->ApplyText(FItems->GetString(Found), 0);
        const Integer Length = Integer(Text().size());
        Select(Typed, Length - Typed, true);
    });
}

void TZOLComboBox::AutoCompleteLookup()
{
    // The list exists only while the popup is open, so it is opened before the search text is
    // passed on. The filter then shrinks or grows the popup through ListIncSearch.
    SetDroppedDown(true);
    if (TZOLBasicDropDownList * List; TryGetDropDownList(List)) List->IncSearch()->SetText(Text());
}

void TZOLComboBox::KeyDown(Word& Key, TShiftState Shift)
{
    // Recorded before the base call, which may set Key to 0 while handling it.
    FLastKey = Shift.Contains(TShiftStateItem::ssAlt) || Shift.Contains(TShiftStateItem::ssCtrl) ? 0 : Key;
    TZOLBasicComboBox::KeyDown(Key, Shift);
}

void TZOLComboBox::Localize(const UnicodeString& ASection)
{
    // The index is saved because translated strings no longer match the old text, and syncing by
    // text could lose the selection. Setting it again also shows the translated string. The lock
    // keeps OnSelect quiet, since the user chose nothing, and is released on an exception too.
    const Integer Index = ItemIndex();
    LockSelect(true);
    try {
        TZOLBasicComboBox::Localize(ASection);
        LangApplyToItems(LangSubSection(ASection, Name()), FItems);
        SetItemIndex(Index);
    } catch (...) {
        LockSelect(false);
        throw;
    }
    LockSelect(false);
}

// ---- TZOLComboBoxDropDown ----

TZOLComboBoxDropDown::TZOLComboBoxDropDown(TComponent* AOwner) : TZOLBasicComboBoxDropDown(AOwner)
{
    // The base constructor checks only for a TZOLBasicComboBox, so this popup must be created for
    // a TZOLComboBox, as CreateListDropDown does.
    auto* Combo = static_cast<TZOLComboBox*>(ComboBox());
    TZOLTreeListOptionsBehavior* Behavior = List()->OptionsBehavior();
    // Replaces column 0, set by the base constructor, so that without completion the list has no
    // column to search.
    if (Combo->AutoComplete() == TZOLComboBoxAutoCompleteMode::False) Behavior->SetIncSearchColumnIndex(-1);
    if (Combo->AutoComplete() == TZOLComboBoxAutoCompleteMode::Lookup)
        Behavior->SetIncSearchAutoSelect(false);
}

// ---- Settings search ----

bool TZOLBasicComboBoxUIInsightAdapter::GetCaption(TObject* AObject, UnicodeString& AText) const
{
    auto* Combo = static_cast<TZOLBasicComboBox*>(AObject);
    // The text serves as a caption only when no item is selected; otherwise the caption is emptied
    // and false is returned.
    AText = Combo->ItemIndex() < 0 ? Combo->Text() : UnicodeString();
    return Combo->ItemIndex() < 0;
}

void TZOLComboBoxUIInsightAdapter::AddChildren(TObject* AObject,
                                               TZOLUIInsightSearchQueueBuilder* ABuilder) const
{
    auto* Combo = static_cast<TZOLComboBox*>(AObject);
    // Each string is registered with the combo box as its target, so a hit on an item leads to the
    // control. The stored strings are used, not the display names, and no items are requested for
    // the search.
    for (Integer I = 0; I < Combo->Items()->Count(); ++I)
        ABuilder->AddCandidate(Combo, Combo->Items()->GetString(I));
}
