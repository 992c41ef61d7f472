// The memo's visible side: style, text layout, selection painter, lines and the view.

#include "ZOL.UI.Controls.Memo.h"

#include "ZOL.Geometry.h"

#include "RTL.Properties.h"
#include "UI.Monitors.h"

#include <memory>

RTL_REGISTER_CLASS(TZOLStyleMemo);
RTL_DEFINE_CLASS(TZOLMemoTextLayout);
RTL_DEFINE_CLASS(TZOLMemoTextSelectionPainter);
RTL_DEFINE_CLASS(TZOLMemoLines);
RTL_DEFINE_CLASS(TZOLMemoViewInfo);

// ---- TZOLStyleMemo ----

void TZOLStyleMemo::InitializeResources()
{
    TZOLStyleEdit::InitializeResources();
    // The default is the labels' link colour, so links look alike in both controls.
    GetColor(20)->InitializeDefaults(u"Labels.Colors.TextHyperlink", false);
}

// ---- TZOLMemoTextLayout ----

TZOLMemoTextLayout::TZOLMemoTextLayout(TZOLMemoSubClass* AOwner)
    : TZOLTextLayout(AOwner->GetFont()), FOwner(AOwner)
{}

TColor TZOLMemoTextLayout::GetDefaultHyperlinkColor() const
{
    // Read from the style at each call, so a change of Enabled needs no copying. In a disabled
    // memo links take the disabled text colour.
    TZOLStyleMemo* Style = FOwner->Style();
    return (FOwner->Enabled() ? Style->ColorTextHyperlink() : Style->ColorTextDisabled())->GetAsColor();
}

TColor TZOLMemoTextLayout::GetDefaultTextColor() const
{
    return FOwner->Style()->GetTextColor(FOwner->Enabled());
}

// ---- TZOLMemoTextSelectionPainter ----

void TZOLMemoTextSelectionPainter::UpdateTextColor()
{
    Font()->SetColor(FStyle->ColorTextSelected()->GetAsColor());
}

// ---- TZOLMemoLines ----

UnicodeString TZOLMemoLines::Get(Integer AIndex) const
{
    // Raises while the layout is not calculated.
    (void)Count();
    return FOwner->TextLayout()->Layout()->Items(AIndex)->ToString();
}

Integer TZOLMemoLines::Count() const
{
    // Counts rows of the layout, not lines of the text: a wrapped paragraph counts once for each
    // of its rows, so indexes can shift with the width.
    return FOwner->TextLayout()->GetRowCount();
}

UnicodeString TZOLMemoLines::GetText() const
{
    return FOwner->Text();
}

void TZOLMemoLines::SetText(const UnicodeString& AText)
{
    FOwner->SetText(AText);
}

void TZOLMemoLines::Assign(TPersistent* ASource)
{
    // The source's text replaces the whole memo text; other classes are left to the base.
    if (auto* Lines = dynamic_cast<TZOLMemoLines*>(ASource)) return SetText(Lines->GetText());
    if (auto* Strings = dynamic_cast<TZOLStringList*>(ASource)) return SetText(Strings->GetText());
    TPersistent::Assign(ASource);
}

void TZOLMemoLines::RowRange(Integer AIndex, bool AWithLineBreak, Integer& AStart, Integer& AEnd) const
{
    // The rows point into the text's own buffer, so subtracting its start gives character offsets.
    // This holds only while the layout belongs to the current text.
    const TZOLTextLayoutRow* Row = FOwner->TextLayout()->Layout()->Items(AIndex);
    const Char* Base = FOwner->Text().data();
    AStart = Integer(Row->PositionInText - Base);
    AEnd = Integer(Row->GetEnd(AWithLineBreak) - Base);
}

void TZOLMemoLines::Insert(Integer AIndex, const UnicodeString& S)
{
    // An index equal to Count() is allowed and appends.
    if (AIndex < 0 || AIndex > Count()) throw EInvalidArgument(u"Index out of bounds");
    const UnicodeString& Old = FOwner->Text();
    // There is no row before index 0 to insert after. An empty memo gets S alone, without a break
    // that would add an empty row.
    if (AIndex == 0) return SetText(Old.empty() ? S : S + u"\r\n" + Old);
    Integer Start, End;
    // Inserts behind the previous row's text and before its break: "a\r\nb" with "x" at 1 becomes
    // "a\r\nx\r\nb".
    RowRange(AIndex - 1, false, Start, End);
    SetText(Old.substr(0, End) + u"\r\n" + S + Old.substr(End));
}

void TZOLMemoLines::Put(Integer AIndex, const UnicodeString& S)
{
    Integer Start, End;
    // Without the break, so the row stays separate from the next one.
    RowRange(AIndex, false, Start, End);
    const UnicodeString& Old = FOwner->Text();
    SetText(Old.substr(0, Start) + S + Old.substr(End));
}

void TZOLMemoLines::Delete(Integer AIndex)
{
    Integer Start, End;
    // With the break, so that deleting row 0 of "a\r\nb" leaves "b" and no empty row.
    RowRange(AIndex, true, Start, End);
    const UnicodeString& Old = FOwner->Text();
    SetText(Old.substr(0, Start) + Old.substr(End));
}

// ---- TZOLMemoViewInfo ----

namespace {

Integer CaretWidth()
{
    UINT Width = 0;
    SystemParametersInfo(SPI_GETCARETWIDTH, 0, &Width, 0);
    // At least 1 pixel; a failed query leaves 0 and ends here too.
    return Width < 2 ? 1 : Integer(Width);
}

} // namespace

TZOLMemoViewInfo::TZOLMemoViewInfo(TZOLCompoundControlSubClass* ASubClass)
    : TZOLCompoundControlScrollContainerViewInfo(ASubClass), FSelectionRegion(TZOLRegion::Create())
{}

TZOLMemoViewInfo::~TZOLMemoViewInfo()
{
    delete FSelectionRegion;
}

TZOLMemoSubClass* TZOLMemoViewInfo::Memo() const
{
    return static_cast<TZOLMemoSubClass*>(SubClass());
}

TPoint TZOLMemoViewInfo::ContentOrigin() const
{
    // The client position of the text's point (0, 0). With the client area at 4 and 30 pixels
    // scrolled it is -26. Adding it turns text coordinates into client ones, subtracting it does
    // the reverse.
    return {ClientBounds().Left - ViewportX(), ClientBounds().Top - ViewportY()};
}

void TZOLMemoViewInfo::Calculate(const TRect& R, TZOLCompoundControlChanges Changes)
{
    TZOLCompoundControlScrollContainerViewInfo::Calculate(R, Changes);
    if (Changes & (cccnLayout | cccnStruct | mccnSelection)) {
        // The caret comes first, because CalculateSelection takes FCaretRect as one end of the
        // selection.
        CalculateCaret();
        CalculateSelection();
    }
}

bool TZOLMemoViewInfo::GetScrollInfo(TScrollBarKind Kind, TZOLScrollInfo& Info)
{
    const bool Result = TZOLCompoundControlScrollContainerViewInfo::GetScrollInfo(Kind, Info);
    // One scroll step moves by one line of text.
    Info.LineSize = zoFontTextHeight(Memo()->TextLayout()->Font());
    return Result;
}

void TZOLMemoViewInfo::CalculateContentLayout()
{
    TZOLMemoSubClass* M = Memo();
    TZOLMemoTextLayout* Layout = M->TextLayout();
    // Laid out from (0, 0), so scrolling changes just the origin and not the rows.
    Layout->SetBounds(Rect(0, 0, ClientBounds().Width(), ClientBounds().Height()));
    TZOLTextLayoutOptions Options = Layout->Options();
    Options.Include(TZOLTextLayoutOption::tloEditControl);
    // With scrolling the text may grow beyond the client area; without it the height is fixed and
    // an ellipsis marks the cut.
    if (M->AutoScroll()) {
        Options.Include(TZOLTextLayoutOption::tloAutoHeight);
        Options.Exclude(TZOLTextLayoutOption::tloEndEllipsis);
    } else {
        Options.Exclude(TZOLTextLayoutOption::tloAutoHeight);
        Options.Include(TZOLTextLayoutOption::tloEndEllipsis);
    }
    Layout->SetOptions(Options);
    Layout->Calculate(zoMeasureCanvas());
    const TSize Size = Layout->MeasureSize();
    SetContentWidth(Size.cx);
    SetContentHeight(Size.cy);
}

void TZOLMemoViewInfo::CalculateCaret()
{
    // The rectangle is in text coordinates and stays empty while the layout is dirty, which
    // callers take as "no caret".
    const TZOLMemoSubClass* M = Memo();
    const TZOLMemoTextLayout* Layout = M->TextLayout();
    const Integer W = CaretWidth();
    const Integer Caret = M->Caret();
    FCaretRect = {};
    TRect R;
    if (Layout->IsDirty()) {
    } else if (M->CaretAtRowEnd() && Layout->FindCharBounds(Caret - 1, R)) {
        // At a soft wrap one index means both the end of a row and the start of the next. The flag
        // chooses the right edge of the character before the caret.
        FCaretRect = R;
        FCaretRect.Left = R.Right - W;
    } else if (Layout->FindCharBounds(Caret, R)) {
        FCaretRect = R;
        FCaretRect.Right = R.Left + W;
    } else if (Layout->GetRowCount() == 0) {
        // Without rows the alignment alone places the caret: centred in 200 pixels with a width of
        // 1 it stands at 99.
        const TRect& B = Layout->Bounds();
        FCaretRect = ::Bounds(B.Left, B.Top, W, zoFontTextHeight(Layout->Font()));
        if (Layout->HorzAlignment() == TAlignment::taRightJustify)
            FCaretRect.Offset(B.Right - W, 0);
        else if (Layout->HorzAlignment() == TAlignment::taCenter)
            FCaretRect.Offset((B.Right - W) / 2, 0);
    } else {
        // Behind the last character there is nothing to measure, so the caret follows the last
        // row, pulled back by its width when that row ends beyond the bounds.
        FCaretRect = Layout->Layout()->Items(Layout->GetRowCount() - 1)->Bounds;
        FCaretRect.Left = FCaretRect.Right;
        if (FCaretRect.Left > Layout->Bounds().Width()) FCaretRect.Left -= W;
        FCaretRect.Right = FCaretRect.Left + W;
    }
    // The aim of vertical moves. MoveRow and MovePage set it again after moving, since this line
    // resets it.
    FCaretPoint = {FCaretRect.Left, (FCaretRect.Top + FCaretRect.Bottom) / 2};
}

void TZOLMemoViewInfo::CalculateSelection()
{
    FSelectionRegion->Reset();
    const TZOLMemoSubClass* M = Memo();
    const TZOLMemoTextLayout* Layout = M->TextLayout();
    if (M->SelDelta() == 0 || Layout->IsDirty()) return;
    const auto Length = Integer(M->Text().size());
    // E - 1 is the selection's other end. With 10 characters, caret 4 and delta 6, E is 11: there
    // is no character 10, so character 9 is measured and its right edge used below.
    const Integer E = M->Caret() + M->SelDelta() + 1;
    TRect R1 = FCaretRect, R2;
    if (!Layout->FindCharBounds(std::min(E, Length) - 1, R2)) return;
    // From here R1 is the first end and R2 the last, whichever of them holds the caret.
    if (M->SelDelta() < 0) std::swap(R1, R2);
    if (E > Length) R2.Left = R2.Right;
    TZOLTextLayoutRows* Rows = Layout->Layout();
    for (Integer I = 0; I < Rows->Count(); ++I) {
        TRect Row = Rows->Items(I)->Bounds;
        const Integer Centre = (Row.Top + Row.Bottom) / 2;
        if (Centre < R1.Top || Centre > R2.Bottom) continue;
        // An empty row gets 4 pixels so that its selection shows.
        if (Row.Width() == 0) Row.Right = Row.Left + 4;
        // The first row is trimmed on the left and the last on the right; rows between them keep
        // their full width.
        if (R1.Top >= Row.Top && R1.Bottom <= Row.Bottom) Row.Left = R1.Left;
        if (R2.Top >= Row.Top && R2.Bottom <= Row.Bottom) Row.Right = R2.Left;
        FSelectionRegion->CombineRect(Row, TZOLRegionCombineFunc::rcmOr);
    }
}

void TZOLMemoViewInfo::SetCaretVisible(bool Value)
{
    if (Value == FCaretVisible) return;
    FCaretVisible = Value;
    if (!FCaretRect.IsEmpty()) Memo()->InvalidateRect(zoRectOffset(FCaretRect, ContentOrigin()));
}

void TZOLMemoViewInfo::MakeVisible(const TRect& R)
{
    // R has to be in client coordinates, like ClientBounds.
    const TPoint Delta = CalculateScrollToDeltaXY(R, ClientBounds(), 0);
    SetViewport({ViewportX() + Delta.X, ViewportY() + Delta.Y});
}

void TZOLMemoViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    TZOLCompoundControlScrollContainerViewInfo::DoCalculateHitTest(HitTest);
    TZOLMemoSubClass* M = Memo();
    TZOLTextLayoutHitTest* Text = M->TextHitTest();
    if (HitTest->HitObject != this || M->TextLayout()->IsDirty()) {
        // Clears the previous result, because the mouse handlers read TextHitTest directly and
        // would act on an old position.
        Text->Calculate({-1, -1}, false);
        return;
    }
    const TPoint O = ContentOrigin();
    Text->Calculate({HitTest->HitPoint.X - O.X, HitTest->HitPoint.Y - O.Y}, true);
    // The engine makes the drag object of a press on the text.
    HitTest->SetHitObjectData(SZOLHitDataViewInfo, M);
    if (Text->HitObject()) HitTest->HitObject = Text->HitObject();
    if (Text->GetHyperlink())
        HitTest->Cursor = crHandPoint;
    else if (M->Interactive())
        HitTest->Cursor = crIBeam;
}

void TZOLMemoViewInfo::DoDrawCells(TCanvas* Canvas)
{
    TZOLMemoSubClass* M = Memo();
    const HDC DC = Canvas->GetHandle();
    HRGN Clip;
    if (zoBeginClippedDraw(Canvas, ClientBounds(), Clip)) {
        // From here text coordinates apply to the layout, the selection and the caret alike.
        const TPoint Previous = zoMoveWindowOrg(DC, ContentOrigin());
        try {
            M->TextLayout()->Draw(Canvas);
            // The selection is hidden without focus but not dropped, so it shows again when focus
            // returns.
            if (M->Enabled() && !FSelectionRegion->IsEmpty() && M->GetFocused()) DrawSelection(Canvas);
            if (FCaretVisible) zoFillRect(Canvas, FCaretRect, M->Style()->ColorText()->GetAsColor());
        } catch (...) {
            // Undone in reverse order on both paths, or the canvas would stay shifted and clipped
            // for later drawing.
            zoRestoreWindowOrg(DC, Previous);
            zoEndClippedDraw(Canvas, Clip);
            throw;
        }
        zoRestoreWindowOrg(DC, Previous);
        zoEndClippedDraw(Canvas, Clip);
    }
    TZOLCompoundControlScrollContainerViewInfo::DoDrawCells(Canvas);
}

void TZOLMemoViewInfo::DrawSelection(TCanvas* Canvas)
{
    TZOLMemoSubClass* M = Memo();
    const HDC DC = Canvas->GetHandle();
    const HRGN Saved = zoSaveClipRegion(DC);
    try {
        // Limits drawing to the selection, so filling its bounding box colours the selected parts
        // only. The text is then drawn a second time in the selection's colours.
        if (zoCombineClipRegion(DC, FSelectionRegion->Handle(), RGN_AND)) {
            zoFillRect(Canvas, FSelectionRegion->GetBox(), M->Style()->ColorContentSelected()->GetAsColor());
            TZOLMemoTextLayout* Layout = M->TextLayout();
            // Keeps the changes the second drawing makes to the canvas from reaching what is drawn
            // afterwards.
            const Integer State = SaveCanvasDC(Canvas);
            try {
                const std::unique_ptr<TZOLTextLayoutRender> Render(Layout->GetDefaultRender().Create(Canvas));
                Layout->Layout()->Export(
                    TZOLMemoTextSelectionPainter::Create(Layout, Render.get(), M->Style()), true);
            } catch (...) {
                RestoreCanvasDC(Canvas, State);
                throw;
            }
            RestoreCanvasDC(Canvas, State);
        }
    } catch (...) {
        zoRestoreClipRegion(DC, Saved);
        throw;
    }
    zoRestoreClipRegion(DC, Saved);
}
