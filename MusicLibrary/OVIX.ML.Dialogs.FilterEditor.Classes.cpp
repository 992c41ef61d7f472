/*
 * Shows a filter's condition tree as rows of controls and turns the edited rows back into a
 * filter. Loading walks the filter recursively and creates a row per item under the matching group
 * row; saving walks the rows the same way and skips incomplete ones. In a condition row, choosing
 * a field fills the operations, and choosing an operation rebuilds the value editors, so values
 * are set last. Rows ask the control for fields, operations and values through virtual methods,
 * which keeps the row classes independent of the data provider. Changes to the tree run inside an
 * update bracket and are followed by UpdateLayout, which positions all rows from the root
 * downwards.
 */
#include "OVIX.ML.Dialogs.FilterEditor.Classes.h"

#include "JEB.Core.Fields.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.DateTimeEdit.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Resources.h"
#include "UI.MessageQueue.h"
#include "UI.Messages.h"

#include <algorithm>
#include <memory>

RTL_DEFINE_CLASS(TJEBFilterControlCustomRow);
RTL_DEFINE_CLASS(TJEBFilterControlDataRow);
RTL_DEFINE_CLASS(TJEBFilterControlGroupRow);
RTL_DEFINE_CLASS(TJEBCustomFilterControl);
RTL_DEFINE_CLASS(TJEBFilterControl);

namespace {

constexpr Integer ImageAddCondition = 0;
constexpr Integer ImageAddGroup = 1;
constexpr Integer ImageRemove = 2;

// The index is the number that the group row stores as the item's tag and later casts to
// TJEBFieldFilterGroupOperation, so the order has to match that enumeration.
constexpr const char16_t* GroupOperationTexts[] = {u"OR", u"AND", u"NOT OR", u"NOT AND"};
// Indexed by the numeric value of TJEBFieldFilterOperation, and by the number in the localization
// keys: entry 2 is the default for "Op2". Reordering the entries would put wrong texts on the
// operations.
constexpr const char16_t* OperationDefaults[] = {u"=",      u"<>",   u"BETWEEN",  u"<",
                                                 u"<=",     u">",    u">=",       u"CONTAINS",
                                                 u"BEGINS", u"ENDS", u"LASTDAYS", u"NOTCONTAINS"};

// A combo box item's carried number.
[[nodiscard]] NativeInt ItemTag(const TZOLComboBox* ABox, Integer AIndex)
{
    // The item's object slot holds a plain number here, not an object, so it must not be
    // dereferenced or freed as one.
    return NativeInt(zoObjectToTag(ABox->Items()->GetObject(AIndex)));
}

[[nodiscard]] Integer IndexOfTag(const TZOLComboBox* ABox, NativeInt ATag)
{
    // Callers take a negative result to mean that no item carries the tag.
    return ABox->IndexOfObject(zoTagToObject(NativeUInt(ATag)));
}

// Selects AIndex without the box's events.
void SelectQuietly(TZOLComboBox* ABox, Integer AIndex)
{
    // The lock has to be released on the exception path too, or the box would stay locked. Callers
    // that need the effect of a selection call the handler themselves afterwards.
    ABox->LockSelect(true);
    try {
        ABox->SetItemIndex(AIndex);
    } catch (...) {
        ABox->LockSelect(false);
        throw;
    }
    ABox->LockSelect(false);
}

[[nodiscard]] bool IsListBox(const TZOLCustomTextEdit* AEditor)
{
    const auto* Box = dynamic_cast<const TZOLComboBox*>(AEditor);
    // A combo box in edit mode does not count: its text is the value, as in a plain edit, while a
    // list-mode box carries the value in the selected item's tag.
    return Box && Box->Mode() == TZOLComboBoxMode::cbmList;
}

[[nodiscard]] bool HasValue(const Variant& AValue)
{
    // Zero and an empty string do count as values; Empty and Null do not.
    return !VarIsEmpty(AValue) && !VarIsNull(AValue);
}

// A stored value that the editor's number kind cannot show is left out rather than raised.
void ShowValue(TZOLCustomTextEdit* AEditor, const Variant& AValue)
{
    try {
        // Only a failed conversion is swallowed; any other exception still reaches the caller.
        AEditor->SetValue(AValue);
    } catch (const EConvertError&) {
    }
}

} // namespace

// ---- TJEBFilterControlCustomRow ----

TJEBFilterControlCustomRow::TJEBFilterControlCustomRow(TJEBCustomFilterControl* AControl,
                                                       TJEBFilterControlGroupRow* AParent)
    : FControl(AControl), FParent(AParent)
{
    FAddConditionButton = CreateButton(ImageAddCondition);
    FAddConditionButton->OnClick = TNotifyEvent(this, &TJEBFilterControlCustomRow::AddConditionClick);
    FAddGroupButton = CreateButton(ImageAddGroup);
    FAddGroupButton->OnClick = TNotifyEvent(this, &TJEBFilterControlCustomRow::AddGroupClick);
    FRemoveButton = CreateButton(ImageRemove);
    FRemoveButton->OnClick = TNotifyEvent(this, &TJEBFilterControlCustomRow::RemoveClick);
    FOperationBox = CreateRowControl<TZOLComboBox>();
    FOperationBox->SetMode(TZOLComboBoxMode::cbmList);
    // A new row starts as the last child. The click handlers then move it to its place with
    // InsertAfter, while LoadGroup relies on the appending to keep the filter's order.
    if (FParent) FParent->AddChild(this, -1);
}

TJEBFilterControlCustomRow::~TJEBFilterControlCustomRow()
{
    // Leaving the parent's list here is what lets ClearChildren finish, since its loop runs until
    // the list is empty.
    if (FParent) FParent->RemoveChild(this);
    delete FOperationBox;
    delete FRemoveButton;
    delete FAddGroupButton;
    delete FAddConditionButton;
}

template <class T> T* TJEBFilterControlCustomRow::CreateRowControl()
{
    T* Result = T::Create(FControl);
    Result->SetParent(FControl);
    return Result;
}

TZOLButton* TJEBFilterControlCustomRow::CreateButton(Integer AImageIndex)
{
    TZOLButton* Result = CreateRowControl<TZOLButton>();
    Result->SetShowCaption(false);
    Result->SetImages(FControl->Images());
    Result->SetImageIndex(AImageIndex);
    Result->SetShowHint(true);
    return Result;
}

Integer TJEBFilterControlCustomRow::RowHeight() const
{
    // The other controls of the row take this height as well, and the buttons use it as their
    // width too.
    return FOperationBox->Height();
}

void TJEBFilterControlCustomRow::GetTabControls(std::vector<TWinControl*>& AControls) const
{
    AControls.push_back(FOperationBox);
}

void TJEBFilterControlCustomRow::UpdateTabOrder()
{
    std::vector<TWinControl*> Controls;
    GetTabControls(Controls);
    Controls.insert(Controls.end(), {FAddConditionButton, FAddGroupButton, FRemoveButton});
    // Each control in turn goes to the end of the tab order, so the last one handled ends up last.
    // As Place visits the rows from top to bottom, the tab order of the whole control follows the
    // picture.
    for (TWinControl* Item : Controls)
        Item->SetTabOrder(-1);
}

void TJEBFilterControlCustomRow::CalculateButtons(TZOLDeferPlacementUpdate* APlacement, TRect& R)
{
    const Integer Size = RowHeight();
    Integer Right = R.Right;
    // Goes from right to left. With R.Right 500, a row height of 20 and a gap of 5, the buttons
    // land at 480, 455 and 430, and R.Right becomes 425, which already leaves a gap before the
    // next control.
    for (TZOLButton* Button : {FRemoveButton, FAddGroupButton, FAddConditionButton}) {
        APlacement->Add(Button, Right - Size, R.Top, Size, Size);
        Right -= Size + Gap;
    }
    R.Right = Right;
}

void TJEBFilterControlCustomRow::Calculate(TZOLDeferPlacementUpdate*, const TRect&) {}

TJEBFilterControlGroupRow* TJEBFilterControlCustomRow::InsertionGroup()
{
    // The cast relies on the rule that a row without a parent is the root, and that the root is a
    // group row.
    return FParent ? FParent : static_cast<TJEBFilterControlGroupRow*>(this);
}

void TJEBFilterControlCustomRow::InsertAfter(TJEBFilterControlCustomRow* ARow)
{
    TJEBFilterControlGroupRow* Group = InsertionGroup();
    // The row is detached before the index is taken, so its old position cannot shift the result.
    // With children A, B and the new row N at the end, inserting after A first gives A, B, then
    // index 0 + 1, and so A, N, B.
    if (ARow->FParent) ARow->FParent->RemoveChild(ARow);
    ARow->FParent = Group;
    Group->AddChild(ARow, FParent ? Group->IndexOf(this) + 1 : -1);
}

void TJEBFilterControlCustomRow::Place(TRect& R)
{
    const Integer Height = RowHeight();
    TRect Row(R.Left, R.Top, R.Right, R.Top + Height);
    TZOLDeferPlacementUpdate Placement;
    // The buttons come first because they shrink Row; Calculate then lays out the remaining
    // controls in what is left.
    CalculateButtons(&Placement, Row);
    Calculate(&Placement, Row);
    Placement.Apply();
    UpdateTabOrder();
    R.Top += Height + Gap;
}

bool TJEBFilterControlCustomRow::IsValid() const
{
    // SaveGroup skips a child row that is not valid.
    return FOperationBox->HasSelection();
}

void TJEBFilterControlCustomRow::Localize(const UnicodeString& ASection)
{
    FAddConditionButton->SetHint(LangGet(ASection, u"C", FAddConditionButton->Hint()));
    FAddGroupButton->SetHint(LangGet(ASection, u"G", FAddGroupButton->Hint()));
    FRemoveButton->SetHint(LangGet(ASection, u"R", FRemoveButton->Hint()));
}

void TJEBFilterControlCustomRow::AddConditionClick(TObject*)
{
    // The constructor appends the row to the group and InsertAfter moves it behind this one. The
    // layout follows after the update, as the new controls have no position of their own yet.
    zoUpdating(*FControl, [&] { InsertAfter(TJEBFilterControlDataRow::Create(FControl, InsertionGroup())); });
    FControl->UpdateLayout();
}

void TJEBFilterControlCustomRow::AddGroupClick(TObject*)
{
    zoUpdating(*FControl, [&] {
        // The group gets an empty condition at once: without a valid child a group is itself not
        // valid and would not be saved.
        TJEBFilterControlGroupRow* Group = TJEBFilterControlGroupRow::Create(FControl, InsertionGroup());
        (void)TJEBFilterControlDataRow::Create(FControl, Group);
        InsertAfter(Group);
    });
    FControl->UpdateLayout();
}

void TJEBFilterControlCustomRow::RemoveClick(TObject*)
{
    FControl->DeleteRow(this);
}

// ---- TJEBFilterControlDataRow ----

TJEBFilterControlDataRow::TJEBFilterControlDataRow(TJEBCustomFilterControl* AControl,
                                                   TJEBFilterControlGroupRow* AParent)
    : TJEBFilterControlCustomRow(AControl, AParent)
{
    FFieldBox = CreateRowControl<TZOLComboBox>();
    FFieldBox->SetMode(TZOLComboBoxMode::cbmList);
    AControl->FillFields(FFieldBox);
    // Without a provider or usable fields the box stays disabled, and so does the operation box,
    // which FieldSelected enables.
    FFieldBox->SetEnabled(FFieldBox->GetItemCount() > 0);
    FFieldBox->OnSelect = TNotifyEvent(this, &TJEBFilterControlDataRow::FieldSelected);
    OperationBox()->SetEnabled(false);
    OperationBox()->OnSelect = TNotifyEvent(this, &TJEBFilterControlDataRow::OperationSelected);
}

TJEBFilterControlDataRow::~TJEBFilterControlDataRow()
{
    // The editors may still be null here, as none exist until an operation has been selected. The
    // base destructor frees the operation box and the buttons.
    delete FValueEditor2;
    delete FValueEditor;
    delete FFieldBox;
}

TJEBField* TJEBFilterControlDataRow::Field() const
{
    // FillFields stores the field pointer itself as the item's object, which makes this cast
    // valid.
    return static_cast<TJEBField*>(FFieldBox->GetSelectedObject());
}

bool TJEBFilterControlDataRow::HasOperation() const
{
    return OperationBox()->HasSelection();
}

TJEBFieldFilterOperation TJEBFilterControlDataRow::Operation() const
{
    // Without a selection the result is ffoEquals, so it does not tell whether the user chose
    // anything; HasOperation does.
    return HasOperation() ? TJEBFieldFilterOperation(ItemTag(OperationBox(), OperationBox()->ItemIndex()))
                          : TJEBFieldFilterOperation::ffoEquals;
}

bool TJEBFilterControlDataRow::SelectField(TJEBField* AField)
{
    const Integer Index = FFieldBox->IndexOfObject(AField);
    // A field that FillFields left out, such as one with the jebffKey flag, ends here; the row
    // then stays as it was.
    if (Index < 0) return false;
    SelectQuietly(FFieldBox, Index);
    // The quiet selection raises no event, so the handler is called by hand, exactly once.
    FieldSelected(FFieldBox);
    return true;
}

bool TJEBFilterControlDataRow::SelectOperation(TJEBFieldFilterOperation AOperation)
{
    // The box holds just the operations that suit the current field, so the field has to be
    // selected first.
    const Integer Index = IndexOfTag(OperationBox(), NativeInt(AOperation));
    if (Index < 0) return false;
    SelectQuietly(OperationBox(), Index);
    OperationSelected(OperationBox());
    return true;
}

void TJEBFilterControlDataRow::FieldSelected(TObject*)
{
    TZOLComboBox* Box = OperationBox();
    // The selection goes before the items do, so that no index is left pointing into an emptied
    // list.
    SelectQuietly(Box, -1);
    Box->Items()->Clear();
    Control()->FillOperations(this, Box);
    Box->SetEnabled(Box->GetItemCount() > 0);
    // Item 0 is "equals" in TJEBFilterControl, as FillOperations adds it first. The call to
    // OperationSelected then replaces the editors, so values entered for the previous field are
    // gone.
    SelectQuietly(Box, 0);
    OperationSelected(Box);
}

void TJEBFilterControlDataRow::OperationSelected(TObject*)
{
    // The control works out which editors are needed and calls back into RecreateEditors.
    Control()->OperationChanged(this);
}

TZOLCustomTextEdit* TJEBFilterControlDataRow::CreateEditor(const TJEBFilterControlFieldInfo& AInfo)
{
    using O = TZOLEditNumberOption;
    TZOLEditNumberOptions Numbers;
    if (AInfo.EditorKind == TJEBFilterControlFieldInfo::ekInteger)
        Numbers = {O::Digits, O::Signs, O::Zeros};
    else if (AInfo.EditorKind == TJEBFilterControlFieldInfo::ekFloat)
        Numbers = {O::Digits, O::Decimals, O::Signs, O::Zeros};

    // Tested before LookupList, so a date and time condition gets its own editor even if the field
    // could offer a list.
    if (AInfo.EditorKind == TJEBFilterControlFieldInfo::ekDateTime) {
        TZOLDateTimeEdit* Result = CreateRowControl<TZOLDateTimeEdit>();
        Result->SetMode(TZOLDateTimeEditMode::dtmDateAndTime);
        return Result;
    }
    if (AInfo.LookupList) {
        TZOLComboBox* Result = CreateRowControl<TZOLComboBox>();
        Result->SetNumbersOnly(Numbers);
        // With plain text the user may type a value that is not in the list. Otherwise the items
        // show display texts for numbers, and a typed text could not be turned back into its
        // number.
        Result->SetMode(AInfo.PlainText ? TZOLComboBoxMode::cbmEdit : TZOLComboBoxMode::cbmList);
        // The items are fetched when the box asks for them, so creating a row does not query the
        // provider for values.
        Result->OnRequestItems = TNotifyEvent(this, &TJEBFilterControlDataRow::ValuesRequested);
        Result->OnSelect = TNotifyEvent(this, &TJEBFilterControlDataRow::ValuePicked);
        Result->OnGetDisplayText =
            TZOLComboBoxGetDisplayTextEvent(this, &TJEBFilterControlDataRow::ValueDisplayText);
        return Result;
    }
    TZOLEdit* Result = CreateRowControl<TZOLEdit>();
    Result->SetReadOnly(false);
    Result->SetNumbersOnly(Numbers);
    return Result;
}

void TJEBFilterControlDataRow::RecreateEditors(const TJEBFilterControlFieldInfo& AInfo)
{
    delete FValueEditor2;
    // Cleared at once, so that an exception from CreateEditor below does not leave a pointer that
    // the destructor would free again.
    FValueEditor2 = nullptr;
    delete FValueEditor;
    FValueEditor = nullptr;
    // The kept values belonged to the old editors. Nothing is carried over to the new ones, so
    // SetValues has to come after this.
    FUnlistedValue = Variant();
    FUnlistedValue2 = Variant();
    FValueEditor = CreateEditor(AInfo);
    if (AInfo.TwoValues) FValueEditor2 = CreateEditor(AInfo);
}

void TJEBFilterControlDataRow::ValuesRequested(TObject* Sender)
{
    // FillValues returns at once when the box already has items, so repeated requests do not fetch
    // again.
    Control()->FillValues(static_cast<TZOLComboBox*>(Sender), this);
}

// Sender decides which of the two kept values is dropped; the value kept for the other editor
// stays. Quiet selections do not come through here, so loading a filter does not clear them.
void TJEBFilterControlDataRow::ValuePicked(TObject* Sender)
{
    (Sender == FValueEditor ? FUnlistedValue : FUnlistedValue2) = Variant();
}

void TJEBFilterControlDataRow::ValueDisplayText(TObject* Sender, UnicodeString& AText)
{
    const auto* Box = static_cast<TZOLComboBox*>(Sender);
    const Variant& Unlisted = Box == FValueEditor ? FUnlistedValue : FUnlistedValue2;
    // Once an item is selected, the box's own text stands.
    if (!Box->HasSelection() && HasValue(Unlisted)) AText = VarToStr(Unlisted);
}

void TJEBFilterControlDataRow::SetEditorValue(TZOLCustomTextEdit* AEditor, const Variant& AValue)
{
    // The second editor exists only for operations with two values, so null is a normal case.
    if (!AEditor) return;
    Variant& Unlisted = AEditor == FValueEditor ? FUnlistedValue : FUnlistedValue2;
    Unlisted = Variant();
    if (IsListBox(AEditor)) {
        auto* Box = static_cast<TZOLComboBox*>(AEditor);
        // The box is normally filled on request, but the search for the tag below needs the items
        // now.
        Control()->FillValues(Box, this);
        Integer Index = -1;
        // Suppose the items carry 3 and 7. The value 7 gives index 1 and nothing is kept aside;
        // the value 9 gives -1 and is kept as unlisted. A value that is not numeric cannot match
        // and is kept too.
        if (HasValue(AValue) && VarIsNumeric(AValue)) Index = IndexOfTag(Box, NativeInt(AValue.AsInt64()));
        SelectQuietly(Box, Index);
        if (Index < 0 && HasValue(AValue)) {
            Unlisted = AValue;
            // The kept value is set after the selection changed, so the box has to repaint to ask
            // ValueDisplayText for it.
            Box->Invalidate();
        }
        return;
    }
    // Without a value the editor is left as it is, which means empty when it has just been
    // created.
    if (HasValue(AValue)) ShowValue(AEditor, AValue);
}

Variant TJEBFilterControlDataRow::GetEditorValue(const TZOLCustomTextEdit* AEditor) const
{
    if (!AEditor) return {};
    if (IsListBox(AEditor)) {
        const auto* Box = static_cast<const TZOLComboBox*>(AEditor);
        // A selected item wins over the kept value. With neither, the result is an empty Variant.
        if (!Box->HasSelection()) return AEditor == FValueEditor ? FUnlistedValue : FUnlistedValue2;
        // The tag is the value itself, as FillValues stored it.
        return Variant(Integer(ItemTag(Box, Box->ItemIndex())));
    }
    return const_cast<TZOLCustomTextEdit*>(AEditor)->Value();
}

void TJEBFilterControlDataRow::SetValues(const Variant& AValue, const Variant& AValue2)
{
    SetEditorValue(FValueEditor, AValue);
    SetEditorValue(FValueEditor2, AValue2);
}

void TJEBFilterControlDataRow::GetValues(Variant& AValue, Variant& AValue2) const
{
    AValue = GetEditorValue(FValueEditor);
    AValue2 = GetEditorValue(FValueEditor2);
}

void TJEBFilterControlDataRow::Calculate(TZOLDeferPlacementUpdate* APlacement, const TRect& R)
{
    const Integer Dpi = Control()->CurrentPPI();
    const Integer Height = R.Height();
    Integer Left = R.Left;
    const Integer FieldWidth = zoScaleByDpi(FieldBoxWidth, Dpi);
    APlacement->Add(FFieldBox, Left, R.Top, FieldWidth, Height);
    Left += FieldWidth + Gap;
    const Integer OperationWidth = zoScaleByDpi(OperationBoxWidth, Dpi);
    APlacement->Add(OperationBox(), Left, R.Top, OperationWidth, Height);
    Left += OperationWidth + Gap;
    // R.Right already excludes the buttons. At a scale of 1 with R from 0 to 700, the operation
    // box starts at 255 and the editors at 396, leaving 304: one editor takes it all, two get 147
    // each at 396 and 548. The lower limit of 0 keeps a narrow control from producing negative
    // widths.
    const Integer Rest = std::max(0, R.Right - Left);
    if (FValueEditor2) {
        const Integer Width = std::max(0, Rest / 2 - Gap);
        APlacement->Add(FValueEditor, Left, R.Top, Width, Height);
        APlacement->Add(FValueEditor2, Left + Width + Gap, R.Top, Width, Height);
    } else if (FValueEditor)
        APlacement->Add(FValueEditor, Left, R.Top, Rest, Height);
}

bool TJEBFilterControlDataRow::IsValid() const
{
    // The values are not checked: a condition with empty editors is valid and is saved with empty
    // values.
    return Field() && HasOperation();
}

void TJEBFilterControlDataRow::GetTabControls(std::vector<TWinControl*>& AControls) const
{
    // The field box stands to the left of the operation box that the base class adds, so it goes
    // in first.
    AControls.push_back(FFieldBox);
    TJEBFilterControlCustomRow::GetTabControls(AControls);
    for (TZOLCustomTextEdit* Editor : {FValueEditor, FValueEditor2})
        if (Editor) AControls.push_back(Editor);
}

// ---- TJEBFilterControlGroupRow ----

TJEBFilterControlGroupRow::TJEBFilterControlGroupRow(TJEBCustomFilterControl* AControl,
                                                     TJEBFilterControlGroupRow* AParent)
    : TJEBFilterControlCustomRow(AControl, AParent)
{
    TZOLComboBox* Box = OperationBox();
    // The item's position, its tag and the number in its "Go" key are the same, which Localize
    // depends on.
    for (Integer I = 0; I < GroupOperationCount; ++I)
        Box->AddItem(GroupOperationTexts[I], zoTagToObject(NativeUInt(I)));
    SelectQuietly(Box, 0);
}

TJEBFilterControlGroupRow::~TJEBFilterControlGroupRow()
{
    // Has to happen in this destructor, while FChildren still exists, because each child removes
    // itself from that list.
    ClearChildren();
}

Integer TJEBFilterControlGroupRow::IndexOf(const TJEBFilterControlCustomRow* ARow) const
{
    const auto Found = std::find(FChildren.begin(), FChildren.end(), ARow);
    return Found == FChildren.end() ? -1 : Integer(Found - FChildren.begin());
}

void TJEBFilterControlGroupRow::AddChild(TJEBFilterControlCustomRow* ARow, Integer AIndex)
{
    // An index equal to the count inserts at the end, and a larger one appends instead of failing.
    // The row's parent pointer is not touched here; InsertAfter sets it itself.
    if (AIndex < 0 || AIndex > ChildCount())
        FChildren.push_back(ARow);
    else
        FChildren.insert(FChildren.begin() + AIndex, ARow);
}

void TJEBFilterControlGroupRow::RemoveChild(TJEBFilterControlCustomRow* ARow)
{
    // Takes the row out of the list without freeing it, and does nothing if the row is not there.
    std::erase(FChildren, ARow);
}

void TJEBFilterControlGroupRow::ClearChildren()
{
    // Each deleted child erases itself from FChildren through its destructor, so the loop takes
    // the last one until none is left. An iterator over the list would become invalid on the way.
    while (!FChildren.empty())
        delete FChildren.back();
}

bool TJEBFilterControlGroupRow::Contains(const TJEBFilterControlCustomRow* ARow) const
{
    // ARow is compared by address and not dereferenced, here or further down the tree.
    // DeletePostedRow depends on this, as its pointer may belong to a row that is already freed.
    if (ARow == this) return true;
    for (const TJEBFilterControlCustomRow* Child : FChildren) {
        if (Child == ARow) return true;
        if (const auto* Group = dynamic_cast<const TJEBFilterControlGroupRow*>(Child);
            Group && Group->Contains(ARow))
            return true;
    }
    return false;
}

TJEBFieldFilterGroupOperation TJEBFilterControlGroupRow::Operation() const
{
    return OperationBox()->HasSelection()
               ? TJEBFieldFilterGroupOperation(ItemTag(OperationBox(), OperationBox()->ItemIndex()))
               : TJEBFieldFilterGroupOperation::fgoOR;
}

void TJEBFilterControlGroupRow::SelectOperation(TJEBFieldFilterGroupOperation AOperation)
{
    // An operation that the box does not list leaves it without a selection, and Operation then
    // returns fgoOR.
    SelectQuietly(OperationBox(), IndexOfTag(OperationBox(), NativeInt(AOperation)));
}

void TJEBFilterControlGroupRow::Calculate(TZOLDeferPlacementUpdate* APlacement, const TRect& R)
{
    APlacement->Add(OperationBox(), R.Left, R.Top, zoScaleByDpi(OperationBoxWidth, Control()->CurrentPPI()),
                    R.Height());
}

void TJEBFilterControlGroupRow::Place(TRect& R)
{
    const Integer Indent = 2 * RowHeight();
    TJEBFilterControlCustomRow::Place(R);
    // Children are indented by two row heights, and each one moves Inner.Top below itself. With a
    // height of 20, a gap of 5 and two conditions, the group's own row is at 0, the children at 25
    // and 50 with a left offset of 40, and R.Top ends at 75.
    TRect Inner(R.Left + Indent, R.Top, R.Right, R.Bottom);
    for (TJEBFilterControlCustomRow* Child : FChildren)
        Child->Place(Inner);
    R.Top = Inner.Top;
}

bool TJEBFilterControlGroupRow::IsValid() const
{
    // One valid child at any depth is enough. Incomplete siblings do not make the group invalid;
    // they are left out on their own when saving.
    return TJEBFilterControlCustomRow::IsValid() &&
           std::any_of(FChildren.begin(), FChildren.end(),
                       [](const auto* Child) { return Child->IsValid(); });
}

void TJEBFilterControlGroupRow::Localize(const UnicodeString& ASection)
{
    TJEBFilterControlCustomRow::Localize(ASection);
    TZOLComboBox* Box = OperationBox();
    const Integer Index = Box->ItemIndex();
    for (Integer I = 0; I < Box->GetItemCount(); ++I)
        Box->Items()->PutString(I, LangGet(ASection, u"Go" + IntToStr(I), Box->Items()->GetString(I)));
    // Deselecting and selecting again makes the box take up the changed text. Both steps are
    // quiet, and an index of -1 simply stays unselected.
    SelectQuietly(Box, -1);
    SelectQuietly(Box, Index);
    for (TJEBFilterControlCustomRow* Child : FChildren)
        Child->Localize(ASection);
}

// ---- TJEBCustomFilterControl ----

TJEBCustomFilterControl::TJEBCustomFilterControl(TComponent* AOwner) : TZOLCustomControl(AOwner)
{
    SetControlStyle(ControlStyle() + TControlStyle{TControlStyleItem::csAcceptsControls});
    FImages = TZOLImageList::Create(this);
    // LoadImages picks a separate picture set for the DPI, so the list does not scale the images
    // itself.
    FImages->SetScalable(false);
    LoadImages();
    // The images have to exist by now, as the row's buttons take them on creation. The root is a
    // group row, whose constructor calls none of the virtual row services; overrides in a derived
    // class would not be reached yet.
    FRoot = TJEBFilterControlGroupRow::Create(this, nullptr);
}

TJEBCustomFilterControl::~TJEBCustomFilterControl() = default;

void TJEBCustomFilterControl::BeforeDestruction()
{
    // The rows free their controls before the control frees its children.
    delete FRoot;
    // UpdateLayout and DeletePostedRow test for null, so a late size change or message does
    // nothing during the rest of the destruction.
    FRoot = nullptr;
    TZOLCustomControl::BeforeDestruction();
}

Integer TJEBCustomFilterControl::ImageSize(Integer ADPI)
{
    // The limits have to match those in ImagesResourceName, or the pictures would not fit the size
    // set for the list. For example, 120 DPI gives 16, 144 gives 24 and 192 gives 32.
    return ADPI < 144 ? ImageSizes[0] : ADPI < 192 ? ImageSizes[1] : ImageSizes[2];
}

UnicodeString TJEBCustomFilterControl::ImagesResourceName(Integer ADPI)
{
    return ADPI < 144   ? u"CUSTOMFILTER_EDITOR_IMAGES"
           : ADPI < 192 ? u"CUSTOMFILTER_EDITOR_IMAGES_150"
                        : u"CUSTOMFILTER_EDITOR_IMAGES_200";
}

void TJEBCustomFilterControl::LoadImages()
{
    const Integer Dpi = CurrentPPI();
    // Zero means that nothing is loaded yet. A change from 96 to 120 DPI keeps the images, as both
    // use size 16, while one from 120 to 144 reloads them.
    if (FImagesDPI > 0 && ImageSize(Dpi) == ImageSize(FImagesDPI)) return;
    FImagesDPI = Dpi;
    ImageListSetSize(FImages, ImageSize(Dpi));
    TResourceStream Stream(ImagesResourceName(Dpi), u"PNG");
    ImageListLoadFromImage(FImages, &Stream);
}

void TJEBCustomFilterControl::BeginUpdate()
{
    // Brackets may be nested: only the first one pauses alignment and only the last one resumes
    // it, so each BeginUpdate needs its EndUpdate.
    if (FUpdateCount++ == 0) DisableAlign();
}

void TJEBCustomFilterControl::EndUpdate()
{
    if (--FUpdateCount > 0) return;
    EnableAlign();
    Invalidate();
}

void TJEBCustomFilterControl::UpdateLayout()
{
    // Setting the height below can lead back here through BoundsChanged; the flag ends that second
    // call. FRoot is null until the constructor has created it.
    if (!FRoot || FPlacing) return;
    FPlacing = true;
    try {
        zoUpdating(*this, [&] {
            TRect R = ClientRect();
            const Integer Top = R.Top;
            FRoot->Place(R);
            // Each row leaves a gap below itself, and the last one is taken off again. Three rows
            // of 20 with a gap of 5 move R.Top to 75, which gives a height of 70.
            const Integer ContentHeight = R.Top - TJEBFilterControlCustomRow::Gap - Top;
            // With other alignments the height is left to the parent, and the rows just take the
            // width they are given.
            const TAlign A = Align();
            if ((A == TAlign::alTop || A == TAlign::alBottom || A == TAlign::alNone) &&
                ClientHeight() != ContentHeight)
                SetClientHeight(ContentHeight);
        });
    } catch (...) {
        // Without this reset, one failed layout would turn every later one into a no-op.
        FPlacing = false;
        throw;
    }
    FPlacing = false;
}

void TJEBCustomFilterControl::DeleteRow(TJEBFilterControlCustomRow* ARow)
{
    if (ARow == FRoot) {
        zoUpdating(*this, [&] { FRoot->ClearChildren(); });
        UpdateLayout();
        return;
    }
    // The message carries the bare address of the row, which may be gone when it arrives;
    // DeletePostedRow checks for that.
    PostMessage(Handle(), WM_USER, 0, LPARAM(ARow));
}

void TJEBCustomFilterControl::DeletePostedRow(TJEBFilterControlCustomRow* ARow)
{
    // A second click before the first message arrived, or a reload, may have freed the row already.
    if (!FRoot || ARow == FRoot || !FRoot->Contains(ARow)) return;
    // Read now, because ARow no longer exists when the parent is needed below.
    TJEBFilterControlGroupRow* Parent = ARow->Parent();
    DisableAlign();
    try {
        delete ARow;
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
    UpdateLayout();
    // An emptied group is posted in its turn, so a chain of groups that held nothing else
    // disappears one message at a time, up to but not including the root.
    if (Parent != FRoot && Parent->ChildCount() == 0) DeleteRow(Parent);
}

void TJEBCustomFilterControl::Localize(const UnicodeString& ASection, const UnicodeString& AName)
{
    FLocalizationSection = LangSubSection(ASection, AName);
    TZOLCustomControl::Localize(ASection, AName);
    FRoot->Localize(FLocalizationSection);
}

void TJEBCustomFilterControl::BoundsChanged()
{
    TZOLCustomControl::BoundsChanged();
    // A new width changes the space for the value editors and the position of the buttons.
    UpdateLayout();
}

void TJEBCustomFilterControl::SetTargetDPI(Integer Value)
{
    // The base class goes first, as both LoadImages and the rows' layout read the current DPI from
    // the control.
    TZOLCustomControl::SetTargetDPI(Value);
    LoadImages();
    UpdateLayout();
}

void TJEBCustomFilterControl::WndProc(TMessage& Message)
{
    // This message is reserved for deleting rows, with the row's address in LParam, and is not
    // passed on to the base class.
    if (Message.Msg == WM_USER) {
        DeletePostedRow(reinterpret_cast<TJEBFilterControlCustomRow*>(Message.LParam));
        return;
    }
    TZOLCustomControl::WndProc(Message);
}

// ---- TJEBFilterControl ----

TJEBFilterControl::TJEBFilterControl(TJEBDataProvider* ADataProvider)
    : TJEBCustomFilterControl(nullptr), FDataProvider(ADataProvider)
{
    // These texts serve until Localize replaces them.
    for (Integer I = 0; I < OperationCount; ++I)
        FOperationTexts[size_t(I)] = OperationDefaults[I];
}

void TJEBFilterControl::Localize(const UnicodeString& ASection, const UnicodeString& AName)
{
    TJEBCustomFilterControl::Localize(ASection, AName);
    // Rows copy these texts when a field is chosen, so a change shows up in boxes filled after
    // this call.
    for (Integer I = 0; I < OperationCount; ++I)
        FOperationTexts[size_t(I)] =
            LangGet(LocalizationSection(), u"Op" + IntToStr(I), OperationDefaults[I]);
}

TJEBFilterControlFieldInfo TJEBFilterControl::GetFieldInfo(TJEBField* AField,
                                                           TJEBFieldFilterOperation AOperation) const
{
    TJEBFilterControlFieldInfo Result;
    // Without a field the defaults stand: a single plain text editor and no list.
    if (!AField) return Result;
    const TJEBFieldKind Kind = AField->GetKind();
    const bool Numeric = Kind == TJEBFieldKind::fkInteger || Kind == TJEBFieldKind::fkFloat;
    Result.PlainText = AField->DisplayTextProvider() == nullptr;
    // Order goes by the number kinds, plus one field that is recognized by its name whatever its
    // kind.
    Result.Ordered = Numeric || AField->Name() == u"Year";
    // The class is tested before the kind, so a date field gets its date editor even if its kind
    // is a number. The last-days operation takes a count of days instead of a date, hence the
    // integer editor.
    if (dynamic_cast<const TJEBDateTimeField*>(AField))
        Result.EditorKind = AOperation == TJEBFieldFilterOperation::ffoLastDays
                                ? TJEBFilterControlFieldInfo::ekInteger
                                : TJEBFilterControlFieldInfo::ekDateTime;
    else if (Kind == TJEBFieldKind::fkInteger)
        Result.EditorKind = TJEBFilterControlFieldInfo::ekInteger;
    else if (Kind == TJEBFieldKind::fkFloat)
        Result.EditorKind = TJEBFilterControlFieldInfo::ekFloat;
    Result.LookupList = !Result.PlainText || Kind == TJEBFieldKind::fkIndexedString;
    Result.TwoValues = AOperation == TJEBFieldFilterOperation::ffoBetween;
    return Result;
}

void TJEBFilterControl::FillOperations(TJEBFilterControlDataRow* ARow, TZOLComboBox* ABox)
{
    using O = TJEBFieldFilterOperation;
    // Asked with ffoEquals on purpose: with ffoLastDays a date field would report an integer
    // editor, and the test for ekDateTime below would fail.
    const TJEBFilterControlFieldInfo Info = GetFieldInfo(ARow->Field(), O::ffoEquals);
    std::vector<O> Operations{O::ffoEquals, O::ffoNotEquals};
    // The tests add up. A plain integer field gets seven operations, the two basic ones and five
    // for order; a plain text field that is not ordered gets six.
    if (Info.Ordered)
        Operations.insert(Operations.end(), {O::ffoBetween, O::ffoLessThan, O::ffoLessThanOrEquals,
                                             O::ffoGreaterThan, O::ffoGreaterThanOrEquals});
    if (Info.PlainText && Info.EditorKind == TJEBFilterControlFieldInfo::ekText)
        Operations.insert(Operations.end(),
                          {O::ffoContains, O::ffoNotContains, O::ffoBeginsWith, O::ffoEndsWith});
    if (Info.EditorKind == TJEBFilterControlFieldInfo::ekDateTime) Operations.push_back(O::ffoLastDays);
    for (O Operation : Operations)
        ABox->AddItem(OperationText(Operation), zoTagToObject(NativeUInt(Operation)));
}

void TJEBFilterControl::OperationChanged(TJEBFilterControlDataRow* ARow)
{
    const TJEBFilterControlFieldInfo Info = GetFieldInfo(ARow->Field(), ARow->Operation());
    // Old editors are freed and new ones created within one update; the layout afterwards gives
    // the new ones their place.
    zoUpdating(*this, [&] { ARow->RecreateEditors(Info); });
    UpdateLayout();
}

void TJEBFilterControl::FillFields(TZOLComboBox* ABox)
{
    // A preimage whose storage is gone has no provider: nothing to offer.
    if (!FDataProvider) return;
    const std::unique_ptr<TZOLStringList> Items(TZOLStringList::Create());
    // The item's object is the field itself, which Field and SelectField rely on. Key fields are
    // not offered.
    for (TJEBField* Field : *FDataProvider->Fields())
        if (!Field->HasFlag(jebffKey)) Items->Add(Field->Caption(), Field);
    Items->Sort([](const TZOLStringListItem& A,
                   const TZOLStringListItem& B) { return CompareText(A.FString, B.FString); },
                false);
    ABox->SetItems(Items.get());
}

void TJEBFilterControl::FillValues(TZOLComboBox* ABox, TJEBFilterControlDataRow* ARow)
{
    TJEBField* Field = ARow->Field();
    // A box that has items is not filled again, and an editor made for another operation starts
    // empty and fetches anew.
    if (ABox->GetItemCount() > 0 || !Field || !FDataProvider) return;
    const std::unique_ptr<TJEBUniqueValues> Values(TJEBUniqueValues::Create());
    FDataProvider->FetchValues(Field, Values.get(), nullptr);
    const std::unique_ptr<TZOLStringList> Items(TZOLStringList::Create());
    for (Integer I = 0; I < Values->Count(); ++I) {
        const Variant& Value = Values->Items(I);
        // Only values that carry a number can be told apart by the item's carried number.
        if (!VarIsNumeric(Value)) continue;
        // The item shows the display text and carries the number: a value of 5 appears as the
        // field's text for 5 and has the tag 5, which GetEditorValue later returns as the value.
        Items->Add(Field->GetDisplayText(Value), zoTagToObject(NativeUInt(NativeInt(Value.AsInt64()))));
    }
    Items->Sort();
    ABox->SetItems(Items.get());
}

void TJEBFilterControl::LoadFromFilter(const TJEBFilter* AFilter)
{
    // The filter is itself the top group, so it maps onto the root row. The rows are placed once,
    // after the whole tree has been built.
    zoUpdating(*this, [&] { LoadGroup(AFilter, Root()); });
    UpdateLayout();
}

void TJEBFilterControl::LoadGroup(const TJEBFieldFilterGroup* AGroup, TJEBFilterControlGroupRow* ARow)
{
    ARow->SelectOperation(AGroup->Operation());
    for (Integer I = 0; I < AGroup->Count(); ++I) {
        TJEBCustomFieldFilter* Item = AGroup->Items(I);
        // A nested group gets its own row under ARow and is then loaded the same way, so the rows
        // nest as deeply as the filter does.
        if (const auto* Group = dynamic_cast<const TJEBFieldFilterGroup*>(Item))
            LoadGroup(Group, TJEBFilterControlGroupRow::Create(this, ARow));
        else if (const auto* Condition = dynamic_cast<const TJEBFieldFilter*>(Item)) {
            TJEBFilterControlDataRow* Row = TJEBFilterControlDataRow::Create(this, ARow);
            // The order matters: SelectField fills the operations, SelectOperation creates the
            // editors, and SetValues needs both. For a "between" condition the second editor
            // exists only after the second step.
            if (Row->SelectField(Condition->Field()) && Row->SelectOperation(Condition->Operation()))
                Row->SetValues(Condition->Value(), Condition->Value2());
        }
    }
}

void TJEBFilterControl::SaveToFilter(TJEBFilter* AFilter) const
{
    zoUpdating(*AFilter, [&] {
        // The qualified name calls the group's own Clear even if TJEBFilter overrides it.
        AFilter->TJEBFieldFilterGroup::Clear();
        SaveGroup(Root(), AFilter);
    });
}

void TJEBFilterControl::SaveGroup(const TJEBFilterControlGroupRow* ARow, TJEBFieldFilterGroup* AGroup) const
{
    AGroup->SetOperation(ARow->Operation());
    for (Integer I = 0; I < ARow->ChildCount(); ++I) {
        TJEBFilterControlCustomRow* Child = ARow->Children(I);
        // Skipping here also keeps empty groups out of the filter, as a valid group has at least
        // one valid condition somewhere below it. The root is not tested, so its operation is
        // saved even when no condition is.
        if (!Child->IsValid()) continue;
        if (const auto* Group = dynamic_cast<const TJEBFilterControlGroupRow*>(Child))
            SaveGroup(Group, AGroup->AddGroup());
        else {
            const auto* Row = static_cast<const TJEBFilterControlDataRow*>(Child);
            Variant Value, Value2;
            Row->GetValues(Value, Value2);
            // Value2 is an empty Variant unless the operation has a second editor.
            AGroup->Add(Row->Field(), Value, Value2, Row->Operation());
        }
    }
}
