/*
 * Edits a font in a modal dialog and shows a live sample of it. The name and size edits, the style
 * boxes and the colour button hold the current choice; the two lists only feed the edits and
 * follow them. LoadControls copies a font into these controls, and SaveControls writes them to the
 * target font on Apply or to the preview's canvas on each paint. Initialize has to run before the
 * dialog is shown, since it builds the controls and keeps the copy that Cancel restores.
 */
#include "ZOL.UI.Dialogs.FontPicker.h"

#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.Edit.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.ColorPicker.h"
#include "ZOL.UI.TreeList.h"

#include "ZOL.Graphics.Fonts.h"
#include "ZOL.Graphics.h"

#include "RTL.Conversions.h"
#include "RTL.Strings.h"

#include <memory>

RTL_DEFINE_CLASS(TZOLFontPickerPreview);
RTL_REGISTER_CLASS(TZOLFontPickerDialog);

namespace {

// At 96 DPI.
constexpr Integer Gap = 6;
// The two edit widths set the width of the whole content: 276 + 6 + 96 = 378 at 96 DPI, which the
// style panel and the preview take over.
constexpr Integer NameWidth = 276;
constexpr Integer SizeWidth = 96;
constexpr Integer ListHeight = 260;
constexpr Integer PanelHeight = 25;
constexpr Integer PreviewHeight = 72;
constexpr Integer ColorButtonWidth = 40;
constexpr Integer StyleMargin = 3;

constexpr Integer Sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// Captions, Styles and FStyleBoxes share one index, so their order and length must stay the same.
constexpr const char16_t* StyleCaptions[] = {u"B", u"I", u"U", u"S"};
constexpr TFontStyle Styles[] = {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline,
                                 TFontStyle::fsStrikeOut};

Integer SignOf(Integer AValue)
{
    // Gives -1 for -12, 0 for 0 and 1 for 12.
    return (AValue > 0) - (AValue < 0);
}

} // namespace

TZOLFontPickerDialog::~TZOLFontPickerDialog()
{
    delete FSavedFont;
}

void TZOLFontPickerDialog::AfterConstruction()
{
    inherited::AfterConstruction();
    // Owned by the dialog and freed in the destructor; Initialize assigns into it, so it has to
    // exist by then.
    FSavedFont = TFont::Create();
    SetCaption(u"Font");
}

bool TZOLFontPickerDialog::Execute(TFont* AFont, HWND AOwner, TZOLFontPickerApplyProc AApplyProc)
{
    const std::unique_ptr<TZOLFontPickerDialog> Dialog(TZOLFontPickerDialog::Create(AOwner));
    Dialog->Initialize(AFont, std::move(AApplyProc));
    return Dialog->ShowModal() == mrOk;
}

// Keeps the pointer, so AFont must not be null and must outlive the dialog. The saved copy is
// taken before anything can write to the font. CreateButtons has to precede ButtonApply and
// LoadControls, which use the controls it makes. The modified flag is cleared last, because
// loading the controls can raise their change events and set it.
void TZOLFontPickerDialog::Initialize(TFont* AFont, TZOLFontPickerApplyProc AApplyProc)
{
    FTargetFont = AFont;
    FSavedFont->Assign(AFont);
    FApplyProc = std::move(AApplyProc);
    CreateButtons();
    ButtonApply()->SetVisible(bool(FApplyProc));
    HandleNeeded();
    LoadControls(AFont);
    SetModified(false);
}

// ---- Controls ----

TZOLTreeList* TZOLFontPickerDialog::CreateList(TNotifyEvent AOnSelectionChanged)
{
    // A tree list used as a plain list box: one hidden-header column as wide as the list, no grid
    // lines, and typing searches that column.
    TZOLTreeList* List = TZOLTreeList::Create(this);
    List->SetAlign(TAlign::alCustom);
    TZOLTreeListColumn* Column = List->Columns()->Add(u"");
    List->OptionsBehavior()->SetIncSearchColumnIndex(0);
    List->OptionsView()->Columns()->SetAutoWidth(true);
    List->OptionsView()->Columns()->SetVisible(false);
    List->OptionsView()->Nodes()->SetGridLines({});
    List->SubClass()->Sort(Column, TZOLSortDirection::sdAscending, true);
    List->SetOnSelectionChanged(AOnSelectionChanged);
    List->SetParent(this);
    return List;
}

// FPreview is made after the other controls of this class, and ControlsChanged does nothing while
// it is null. Change events raised during construction are therefore ignored.
void TZOLFontPickerDialog::CreateButtons()
{
    const TNotifyEvent Changed(this, &TZOLFontPickerDialog::ControlsChanged);
    FNameEdit = TZOLEdit::Create(this);
    FNameEdit->SetAlign(TAlign::alCustom);
    FNameEdit->SetWidth(Scaled(NameWidth));
    FNameEdit->OnChange = Changed;
    FNameEdit->SetParent(this);

    FNameList = CreateList(TNotifyEvent(this, &TZOLFontPickerDialog::NameListSelectionChanged));
    FNameList->SetOnCustomDrawNodeCell(
        TZOLTreeListCustomDrawNodeCellEvent(this, &TZOLFontPickerDialog::DrawNameCell));
    FillNames();

    FSizeEdit = TZOLEdit::Create(this);
    FSizeEdit->SetAlign(TAlign::alCustom);
    FSizeEdit->SetWidth(Scaled(SizeWidth));
    FSizeEdit->OnChange = Changed;
    FSizeEdit->SetParent(this);

    FSizeList = CreateList(TNotifyEvent(this, &TZOLFontPickerDialog::SizeListSelectionChanged));
    FillSizes();

    FStylePanel = TZOLContainer::Create(this);
    FStylePanel->SetAlign(TAlign::alCustom);
    FStylePanel->SetBorders({});
    FStylePanel->SetParent(this);
    for (Integer I = 0; I < StyleCount; ++I) {
        TZOLCheckBox* Box = TZOLCheckBox::Create(this);
        Box->SetCaption(StyleCaptions[I]);
        Box->SetParentFont(false);
        Box->Font()->SetStyle({Styles[I]});
        Box->SetTag(I);
        Box->Margins()->SetAll(StyleMargin);
        Box->OnClick = Changed;
        // Each box joins at the right end of the ones before it.
        Box->SetLeft(Scaled(100) * (I + 1));
        // The starting positions 100, 200, 300 and 400 at 96 DPI are set before the alignment and
        // the parent, so the boxes line up as B, I, U, S.
        Box->SetAlign(TAlign::alLeft);
        Box->SetParent(FStylePanel);
        FStyleBoxes[size_t(I)] = Box;
    }
    FColorButton = TZOLColorButton::Create(this);
    // A font colour has no alpha; LoadControls passes 255 for it.
    FColorButton->SetColorAllowEditAlpha(false);
    FColorButton->SetWidth(Scaled(ColorButtonWidth));
    FColorButton->Margins()->SetLeft(StyleMargin);
    FColorButton->SetAlign(TAlign::alRight);
    FColorButton->OnClick = TNotifyEvent(this, &TZOLFontPickerDialog::ColorButtonClicked);
    FColorButton->SetParent(FStylePanel);

    FPreview = TZOLFontPickerPreview::Create(this);
    FPreview->OnPaint = TNotifyEvent(this, &TZOLFontPickerDialog::PaintPreview);
    FPreview->SetParent(this);

    inherited::CreateButtons();
    SetFirstControl(FNameList);
}

void TZOLFontPickerDialog::FillNames()
{
    FNameList->BeginUpdate();
    try {
        TZOLTreeListNode* Root = FNameList->RootNode();
        TInterfacePtr<IZOLEnumerable<UnicodeString>> Families = TZOLFontRepository::GetFamilies();
        std::vector<UnicodeString> Names;
        for (auto It = Families->GetEnumerator(); It->MoveNext();)
            Names.push_back(It->GetCurrent());
        Families = nullptr;
        // Sorting without regard to case puts equal names side by side, so the loop below finds
        // duplicates by looking at the previous name only.
        std::sort(Names.begin(), Names.end(), [](const UnicodeString& A, const UnicodeString& B) {
            return CompareText(A, B) < 0;
        });
        for (size_t I = 0; I < Names.size(); ++I) {
            // Names starting with @ are the Windows variants of a family for vertical text. Of
            // names that differ only in case, the first after sorting is kept.
            if (Names[I].starts_with(u'@') || (I > 0 && SameText(Names[I], Names[I - 1]))) continue;
            Root->AddChildValues({Names[I]});
        }
    } catch (...) {
        // BeginUpdate needs its EndUpdate on this path too, before the exception goes on.
        FNameList->EndUpdate();
        throw;
    }
    FNameList->EndUpdate();
}

void TZOLFontPickerDialog::FillSizes()
{
    FSizeList->BeginUpdate();
    for (Integer Size : Sizes)
        FSizeList->RootNode()->AddChildValues({IntToStr(Size)});
    FSizeList->EndUpdate();
}

// ---- Fonts and controls ----

void TZOLFontPickerDialog::LoadControls(TFont* AFont)
{
    // The edit shows the size without its sign, and the sign is kept aside for SaveControls. A
    // font of size -10 shows 10; typing 12 then gives -12.
    FSizeSign = SignOf(AFont->GetSize());
    FSizeEdit->SetText(IntToStr(std::abs(AFont->GetSize())));
    FNameEdit->SetText(AFont->GetName());
    FColorButton->SetColor(zoColorToAlphaColor(AFont->GetColor(), 255));
    for (Integer I = 0; I < StyleCount; ++I)
        FStyleBoxes[size_t(I)]->SetChecked(AFont->GetStyle().Contains(Styles[I]));
}

// Overwrites name, style, size and colour of whichever font it gets, the caller's or a canvas's.
// The style starts from an empty set, so an unchecked box removes its style.
void TZOLFontPickerDialog::SaveControls(TFont* AFont)
{
    AFont->SetName(FNameEdit->Text());
    TFontStyles Style;
    for (Integer I = 0; I < StyleCount; ++I)
        if (FStyleBoxes[size_t(I)]->Checked()) Style.Include(Styles[I]);
    AFont->SetStyle(Style);
    // Text that is not a whole number, such as an empty edit, gives size 0.
    AFont->SetSize(FSizeSign * StrToIntDef(FSizeEdit->Text(), 0));
    AFont->SetColor(zoAlphaColorToColor(FColorButton->Color()));
}

// Focuses the first entry equal to the text apart from case. Without a match the focus is cleared:
// size 13 is not among the entries, so no size stays focused.
void TZOLFontPickerDialog::FocusMatchingNode(TZOLTreeList* AList, const UnicodeString& AText)
{
    TZOLTreeListNode* Root = AList->RootNode();
    TZOLTreeListNode* Match = nullptr;
    for (Integer I = 0; I < Root->GetChildrenCount() && !Match; ++I)
        if (SameText(Root->GetChild(I)->GetValue(0), AText)) Match = Root->GetChild(I);
    AList->SetFocusedNode(Match);
}

void TZOLFontPickerDialog::ControlsChanged(TObject*)
{
    if (!FPreview) return;
    DoModified(this);
    // Moving the focus in the lists can raise their selection events, whose handlers would write
    // the entry back into the edit: typing "arial" would turn into "Arial" under the cursor. The
    // flag is reset on an exception as well, or the lists would stop responding.
    FSyncing = true;
    try {
        FocusMatchingNode(FNameList, FNameEdit->Text());
        FocusMatchingNode(FSizeList, FSizeEdit->Text());
    } catch (...) {
        FSyncing = false;
        throw;
    }
    FSyncing = false;
    FPreview->Invalidate();
}

// The colour has no list to match, so marking the change and repainting is enough.
void TZOLFontPickerDialog::ColorButtonClicked(TObject*)
{
    DoModified(this);
    FPreview->Invalidate();
}

void TZOLFontPickerDialog::NameListSelectionChanged(TObject*)
{
    if (FSyncing) return;
    if (TZOLTreeListNode* Node = FNameList->FocusedNode()) {
        DoModified(this);
        // The edit's change event then does the rest through ControlsChanged: it matches the lists
        // again and repaints the sample.
        FNameEdit->SetText(Node->GetValue(0));
    }
}

void TZOLFontPickerDialog::SizeListSelectionChanged(TObject*)
{
    if (FSyncing) return;
    if (TZOLTreeListNode* Node = FSizeList->FocusedNode()) {
        DoModified(this);
        FSizeEdit->SetText(Node->GetValue(0));
    }
}

void TZOLFontPickerDialog::DrawNameCell(TObject*, TCanvas* ACanvas, TZOLTreeListNodeCustomDrawData& AData,
                                        bool& AHandled)
{
    ACanvas->GetFont()->SetColor(FNameList->Style()->RowColorText()->GetAsColor());
    ACanvas->GetFont()->SetName(AData.Node->GetValue(0));
    // Each family name appears in its own typeface: only the canvas font is changed here, and
    // false leaves the drawing itself to the list.
    AHandled = false;
}

void TZOLFontPickerDialog::PaintPreview(TObject*)
{
    TCanvas* Canvas = FPreview->Canvas();
    TRect R = FPreview->ClientRect();
    // Puts the current choice straight into the canvas font, so the sample shows it without
    // touching the target font.
    SaveControls(Canvas->GetFont());
    TZOLStyleEdit* Style = FNameEdit->Style();
    TColor Background = Style->ColorContent()->GetAsColor();
    TColor Alternative = Style->ColorText()->GetAsColor();
    // A sample as dark (or as light) as its ground would not be readable.
    if (TZOLColors::IsDark(Canvas->GetFont()->GetColor()) == TZOLColors::IsDark(Background))
        std::swap(Background, Alternative);
    zoDrawFrame(Canvas, R, Style->ColorBorder()->GetAsColor());
    // One pixel in on each side, so the fill leaves the frame visible.
    R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    zoFillRect(Canvas, R, Background);
    // A clear brush keeps the text from painting a background of its own over the fill.
    Canvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    zoTextDraw(Canvas, u"Sample", R, TAlignment::taCenter, TVerticalAlignment::taVerticalCenter, false, false,
               false);
}

// ---- Apply, cancel and layout ----

void TZOLFontPickerDialog::DoApply(TObject* ASender)
{
    // Tells DoCancel that the target font may have been changed. The callback comes last, so the
    // caller already sees the new font.
    FApplied = true;
    if (FTargetFont) SaveControls(FTargetFont);
    inherited::DoApply(ASender);
    if (FApplyProc) FApplyProc();
}

void TZOLFontPickerDialog::DoCancel(TObject* ASender)
{
    // Goes back to the font as it was at Initialize, not to the previous Apply, and calls the
    // callback again so that the caller can redraw with it. Without an earlier Apply there is
    // nothing to undo.
    if (FApplyProc && FApplied && FTargetFont) {
        FTargetFont->Assign(FSavedFont);
        FApplyProc();
    }
    inherited::DoCancel(ASender);
}

void TZOLFontPickerDialog::PlaceControls(TRect& ARect)
{
    // Before CreateButtons has made the controls, only the inherited layout runs.
    if (FPreview) {
        const Integer G = Scaled(Gap);
        FNameEdit->SetBounds(ARect.Left, ARect.Top, FNameEdit->Width(), FNameEdit->Height());
        FSizeEdit->SetBounds(FNameEdit->BoundsRect().Right + G, ARect.Top, FSizeEdit->Width(), FSizeEdit->Height());
        // Both lists start below the taller of the two edits, which keeps their tops level.
        const Integer ListTop = std::max(FNameEdit->BoundsRect().Bottom, FSizeEdit->BoundsRect().Bottom) + G;
        FNameList->SetBounds(ARect.Left, ListTop, FNameEdit->Width(), Scaled(ListHeight));
        FSizeList->SetBounds(FSizeEdit->Left(), ListTop, FSizeEdit->Width(), Scaled(ListHeight));
        // ARect shrinks to the width of the two columns, which the style panel, the preview and
        // the inherited button layout then use.
        ARect.Left = FNameList->Left();
        ARect.Right = FSizeList->BoundsRect().Right;
        FStylePanel->SetBounds(ARect.Left, FNameList->BoundsRect().Bottom + G, ARect.Width(), Scaled(PanelHeight));
        FPreview->SetBounds(ARect.Left, FStylePanel->BoundsRect().Bottom + G, ARect.Width(), Scaled(PreviewHeight));
        // The inherited code places the buttons from here on. At 96 DPI this is 375 below the top
        // of the lists: 260 + 6 + 25 + 6 + 72 + 6.
        ARect.Top = FPreview->BoundsRect().Bottom + G;
    }
    inherited::PlaceControls(ARect);
}
