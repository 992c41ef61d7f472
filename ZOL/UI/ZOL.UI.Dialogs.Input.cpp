/*
 * Builds the query dialogs on the common input dialog: a base that makes and stacks label and
 * editor pairs, two descendants that choose the editor class and decide when OK is allowed, and a
 * separate memo dialog. The static Execute functions fill the controls, run the dialog modally and
 * write to the caller's variables only after OK. The memo dialog also keeps its client size
 * between runs in a static shared by its instances.
 */
#include "ZOL.UI.Dialogs.Input.h"

#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.Memo.h"
#include "ZOL.UI.Controls.TextEdit.h"

#include "UI.Input.h"

#include "RTL.Exceptions.h"
#include "RTL.Math.h"

#include <memory>

RTL_REGISTER_CLASS(TZOLCustomInputQueryDialog);
RTL_REGISTER_CLASS(TZOLInputQueryDialog);
RTL_REGISTER_CLASS(TZOLSelectQueryDialog);
RTL_REGISTER_CLASS(TZOLMemoQueryDialog);

namespace {

// Layout at 96 DPI.
constexpr Integer LabelToEditor = 2;
constexpr Integer EditorToLabel = 5;
constexpr Integer ContentToButtons = 10;
constexpr Integer MemoButtonStrip = 36;
constexpr TSize MemoDefaultClientSize{360, 230};

// The memo dialog's client size at 96 DPI when it last closed; empty before the first run.
TSize& MemoClientSize()
{
    // Kept at 96 DPI so that the next dialog can scale it to its own monitor, whatever the DPI of
    // the last one.
    static TSize Size;
    return Size;
}

} // namespace

// ---- TZOLCustomInputQueryDialog ----

TZOLCustomInputQueryDialog::TZOLCustomInputQueryDialog(HWND AOwner, Integer AEditorCount)
    : TZOLCustomInputDialog(AOwner, true), FEditorCount(AEditorCount)
{}

// The editors are made here and not in the constructor, because CreateEditors calls
// GetEditorClass, which is pure virtual in this class and needs the descendant's override.
void TZOLCustomInputQueryDialog::AfterCreate()
{
    inherited::AfterCreate();
    CreateEditors(FEditorCount);
    CreateButtons();
    // The cast is unchecked, so GetEditorClass must name a class that descends from TWinControl.
    if (!FEditors.empty()) SetFirstControl(static_cast<TWinControl*>(FEditors.front()));
}

void TZOLCustomInputQueryDialog::CreateEditors(Integer ACount)
{
    for (Integer I = 0; I < ACount; ++I) {
        TZOLLabel* Label = TZOLLabel::Create(this);
        Label->SetAutoSize(true);
        Label->SetParent(this);
        FLabels.push_back(Label);
        TControl* Editor = GetEditorClass().Create(this);
        Editor->SetParent(this);
        FEditors.push_back(Editor);
        // Runs before the Tag is set, so an override cannot read the editor's index from it.
        InitializeEditor(Editor);
        Editor->SetTag(I);
    }
}

void TZOLCustomInputQueryDialog::PlaceEditors(TRect& ARect)
{
    // Counts by FEditors, which grows after FLabels; a layout that runs while the pairs are still
    // being made thus finds a label for each editor.
    for (size_t I = 0; I < FEditors.size(); ++I) {
        PlaceStrip(FLabels[I], ARect, Scaled(LabelToEditor));
        PlaceStrip(FEditors[I], ARect, Scaled(EditorToLabel));
    }
}

void TZOLCustomInputQueryDialog::PlaceControls(TRect& ARect)
{
    PlaceEditors(ARect);
    // The last editor has already left EditorToLabel below it, so only the rest is added: 5 + (10
    // - 5) makes 10 at 96 DPI.
    ARect.Top += Scaled(ContentToButtons - EditorToLabel);
    inherited::PlaceControls(ARect);
}

// ---- TZOLInputQueryDialog ----

bool TZOLInputQueryDialog::Execute(const UnicodeString& ACaption, const UnicodeString& APrompt,
                                   UnicodeString& AValue, HWND AOwner,
                                   TZOLInputQueryValidateEvent AOnValidate)
{
    // Wrapped as a string Variant, which SetValue treats as free text, so even "12" may be edited
    // into words.
    std::vector<Variant> Values{Variant(AValue)};
    if (!ExecuteEx(ACaption, {APrompt}, Values, AOwner, std::move(AOnValidate))) return false;
    AValue = VarToStr(Values[0]);
    return true;
}

bool TZOLInputQueryDialog::ExecuteEx(const UnicodeString& ACaption,
                                     const std::vector<UnicodeString>& APrompts,
                                     std::vector<Variant>& AValues, HWND AOwner,
                                     TZOLInputQueryValidateEvent AOnValidate)
{
    // Checked before the dialog is made, since the loops below use one index for both arrays.
    if (APrompts.size() != AValues.size()) throw EInvalidArgument(StaticClass()->ClassName());
    const std::unique_ptr<TZOLInputQueryDialog> Dialog(
        TZOLInputQueryDialog::Create(AOwner, Integer(APrompts.size())));
    Dialog->SetCaption(ACaption);
    Dialog->OnValidate = std::move(AOnValidate);
    for (size_t I = 0; I < APrompts.size(); ++I)
        Dialog->SetValue(Integer(I), APrompts[I], AValues[I]);
    if (Dialog->ShowModal() != mrOk) return false;
    for (size_t I = 0; I < AValues.size(); ++I)
        AValues[I] = Dialog->Edits(Integer(I))->Value();
    return true;
}

TZOLEdit* TZOLInputQueryDialog::Edits(Integer AIndex) const
{
    return static_cast<TZOLEdit*>(Editors(AIndex));
}

void TZOLInputQueryDialog::SetValue(Integer AIndex, const UnicodeString& APrompt, const Variant& AValue)
{
    using enum TZOLEditNumberOption;
    Labels(AIndex)->SetCaption(APrompt);
    TZOLEdit* Edit = Edits(AIndex);
    // The kind of the initial value picks the filter: 1.5 allows decimals, 3 only digits, sign and
    // zeros, and a string lifts the restriction.
    if (VarIsFloat(AValue))
        Edit->SetNumbersOnly({Digits, Decimals, Signs, Zeros});
    else if (VarIsOrdinal(AValue))
        Edit->SetNumbersOnly({Digits, Signs, Zeros});
    else
        Edit->SetNumbersOnly({});
    Edit->SetText(VarToStr(AValue));
}

bool TZOLInputQueryDialog::CanApply()
{
    if (!OnValidate) return true;
    for (Integer I = 0; I < EditorCount(); ++I) {
        // Starts true for each editor, so a handler that leaves the flag alone accepts the text.
        bool Valid = true;
        OnValidate(this, Integer(Editors(I)->Tag()), Edits(I)->Text(), Valid);
        if (!Valid) return false;
    }
    return true;
}

TClassOf<TControl> TZOLInputQueryDialog::GetEditorClass()
{
    return ClassOf<TZOLEdit>();
}

void TZOLInputQueryDialog::InitializeEditor(TControl* AEditor)
{
    static_cast<TZOLEdit*>(AEditor)->OnChange = TNotifyEvent(this, &TZOLInputQueryDialog::DoModified);
}

// ---- TZOLSelectQueryDialog ----

bool TZOLSelectQueryDialog::Execute(const UnicodeString& ACaption, const UnicodeString& APrompt,
                                    TZOLStringList* AItems, Integer& AItemIndex, HWND AOwner)
{
    const std::unique_ptr<TZOLSelectQueryDialog> Dialog(TZOLSelectQueryDialog::Create(AOwner));
    Dialog->SetCaption(ACaption);
    Dialog->Labels(0)->SetCaption(APrompt);
    TZOLComboBox* Combo = Dialog->ComboBox();
    // The combo box gets the texts, not the caller's list object; they go in before the index that
    // refers to them.
    Combo->Items()->SetText(AItems->GetText());
    Combo->SetItemIndex(AItemIndex);
    Combo->SetEnabled(Combo->Items()->Count() > 0);
    if (Dialog->ShowModal() != mrOk) return false;
    AItemIndex = Combo->ItemIndex();
    return true;
}

TZOLComboBox* TZOLSelectQueryDialog::ComboBox() const
{
    return static_cast<TZOLComboBox*>(Editors(0));
}

bool TZOLSelectQueryDialog::CanApply()
{
    // With an empty list nothing can be selected, so OK stays refused and the caller's index is
    // not touched.
    return ComboBox()->HasSelection();
}

TClassOf<TControl> TZOLSelectQueryDialog::GetEditorClass()
{
    return ClassOf<TZOLComboBox>();
}

void TZOLSelectQueryDialog::InitializeEditor(TControl* AEditor)
{
    auto* Combo = static_cast<TZOLComboBox*>(AEditor);
    Combo->SetMode(TZOLComboBoxMode::cbmList);
    Combo->OnSelect = TNotifyEvent(this, &TZOLSelectQueryDialog::DoModified);
}

// ---- TZOLMemoQueryDialog ----

bool TZOLMemoQueryDialog::Execute(const UnicodeString& ACaption, UnicodeString& AText, TFont* AFont,
                                  HWND AOwner)
{
    const std::unique_ptr<TZOLMemoQueryDialog> Dialog(TZOLMemoQueryDialog::Create(AOwner));
    Dialog->SetCaption(ACaption);
    Dialog->Memo()->SetText(AText);
    if (AFont) Dialog->Memo()->SetFont(AFont);
    const bool Result = Dialog->ShowModal() == mrOk;
    if (Result) AText = Dialog->Memo()->Text();
    const Integer Dpi = Dialog->CurrentPPI();
    // Stored after Cancel as well as OK. At 144 DPI a client area of 540 x 345 is kept as 360 x
    // 230, using the DPI the dialog has on closing.
    MemoClientSize() = TSize{MulDiv(Dialog->ClientWidth(), 96, Dpi), MulDiv(Dialog->ClientHeight(), 96, Dpi)};
    return Result;
}

void TZOLMemoQueryDialog::AfterCreate()
{
    inherited::AfterCreate();
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    SetBorderIcons({TBorderIcon::biSystemMenu});
    Constraints()->SetMinHeight(240);
    Constraints()->SetMinWidth(320);
    // A width of zero means that no memo dialog has closed yet.
    const TSize Size = MemoClientSize().cx > 0 ? MemoClientSize() : MemoDefaultClientSize;
    SetClientWidth(Scaled(Size.cx));
    SetClientHeight(Scaled(Size.cy));
    CreateButtons();
}

void TZOLMemoQueryDialog::CreateButtons()
{
    FMemo = TZOLMemo::Create(this);
    FMemo->SetAlign(TAlign::alCustom);
    FMemo->OnKeyDown = TKeyEvent(this, &TZOLMemoQueryDialog::MemoKeyDown);
    FMemo->SetParent(this);
    SetFirstControl(FMemo);
    inherited::CreateButtons();
}

void TZOLMemoQueryDialog::MemoKeyDown(TObject*, Word& AKey, TShiftState AShift)
{
    // Ctrl must be the only modifier; plain Enter and Ctrl+Shift+Enter stay with the memo.
    if (AKey != VK_RETURN || AShift != TShiftState{TShiftStateItem::ssCtrl}) return;
    // Clearing the key keeps the memo from handling the Enter as well.
    AKey = 0;
    SetModalResult(mrOk);
}

void TZOLMemoQueryDialog::PlaceControls(TRect& ARect)
{
    // AfterCreate sets the client size before CreateButtons makes the memo, so a layout can come
    // here without one.
    if (!FMemo) return;
    // With 226 pixels of height at 96 DPI the memo gets 190; the gap of 10 then leaves 26 for the
    // buttons. The max keeps a very low window from giving a negative height.
    FMemo->SetBounds(ARect.Left, ARect.Top, ARect.Width(),
                     std::max(0, ARect.Height() - Scaled(MemoButtonStrip)));
    ARect.Top = FMemo->BoundsRect().Bottom + Scaled(ContentToButtons);
    inherited::PlaceControls(ARect);
}
