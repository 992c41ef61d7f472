/*
 * Lays out, draws and scrolls a bar of letter cells for the grouping tree, with two scroll buttons
 * that take up room only when the rows exceed a limit. RecreateSubCells makes the cells from the
 * controller's index, CalculateSubCells wraps them into rows and settles the buttons, and the
 * painter measures and draws with the style's textures and fonts. Cells pass their letter or
 * scroll direction on through hit-test data. A new scroll position or row limit raises a layout
 * change, which places the cells again. The two buttons must remain the last cells, because the
 * layout takes all but the last two as letters.
 */
#include "JEB.UI.Views.GroupingTree.AlphabeticIndex.h"

#include "JEB.UI.Views.GroupingTree.h"
#include "JEB.UI.Views.Custom.h"

#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Graphics.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Properties.h"

#include <algorithm>
#include <memory>

// One getter and setter pair serves the textures and another the fonts, and the index tells them
// which resource is meant. Two properties of the same kind must therefore not share an index;
// textures use 5 to 8 here and fonts 2 to 4.
RTL_PUBLISH(TJEBGroupingTreeViewStyle)
{
    using C = TJEBGroupingTreeViewStyle;
    P.Property(u"AlphabeticIndex", &C::GetTexture, &C::SetTexture).Index(5).Stored(&C::IsTextureStored);
    P.Property(u"AlphabeticIndexCell", &C::GetTexture, &C::SetTexture).Index(6).Stored(&C::IsTextureStored);
    P.Property(u"AlphabeticIndexCellFont", &C::GetFont, &C::SetFont).Index(2).Stored(&C::IsFontStored);
    P.Property(u"AlphabeticIndexCellFontHot", &C::GetFont, &C::SetFont).Index(3).Stored(&C::IsFontStored);
    P.Property(u"AlphabeticIndexCellFontSelected", &C::GetFont, &C::SetFont).Index(4).Stored(&C::IsFontStored);
    // Default does not set the value; it only tells the streaming code which value may be left
    // out.
    P.Property(u"AlphabeticIndexIndentBetweenCells", &C::AlphabeticIndexIndentBetweenCells,
               &C::SetAlphabeticIndexIndentBetweenCells)
        .Default(1);
    P.Property(u"AlphabeticIndexScroller", &C::GetTexture, &C::SetTexture).Index(7).Stored(&C::IsTextureStored);
    P.Property(u"AlphabeticIndexScrollerGlyph", &C::GetTexture, &C::SetTexture)
        .Index(8)
        .Stored(&C::IsTextureStored);
}
RTL_REGISTER_CLASS(TJEBGroupingTreeViewAlphabeticIndexViewInfo);
RTL_REGISTER_CLASS(TJEBGroupingTreeViewAlphabeticIndexCustomCellViewInfo);
RTL_REGISTER_CLASS(TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo);
RTL_REGISTER_CLASS(TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo);
RTL_REGISTER_CLASS(TJEBGroupingTreeViewAlphabeticIndexDragObject);
RTL_REGISTER_CLASS(TJEBGroupingTreeViewAlphabeticIndexValueCellDragObject);
RTL_REGISTER_CLASS(TJEBGroupingTreeViewAlphabeticIndexPainter);

namespace {

constexpr const char16_t* SCellImage = u"TJEBGROUPPINGTREE-ALPHABETICINDEX-CELL";
// Timer intervals for a held scroll button: the first runs before the first step, the second
// between later steps.
constexpr Cardinal RepeatDelay = 400;
constexpr Cardinal RepeatInterval = 60;
// The strip along the bottom edge that resizes the bar, at 96 DPI.
constexpr Integer ResizeEdge = 6;

} // namespace

// ---- TJEBGroupingTreeViewStyle ----

void TJEBGroupingTreeViewStyle::SetAlphabeticIndexIndentBetweenCells(Integer AValue)
{
    if (AValue == FIndentBetweenCells) return;
    FIndentBetweenCells = AValue;
    Changed(zoResourceValueChange);
}

void TJEBGroupingTreeViewStyle::DoAssign(TPersistent* Source)
{
    // The field is copied directly, so the setter's change notice is not raised here. A source of
    // another class is left to the inherited method.
    if (auto* Style = dynamic_cast<TJEBGroupingTreeViewStyle*>(Source))
        FIndentBetweenCells = Style->FIndentBetweenCells;
    inherited::DoAssign(Source);
}

void TJEBGroupingTreeViewStyle::InitializeResources()
{
    inherited::InitializeResources();
    using enum TZOLSkinImageLayout;
    AlphabeticIndex()->LoadFromResource(u"TJEBGROUPPINGTREE-ALPHABETICINDEX", Rect(0, 0, 0, 4), Rect(2, 2, 2, 4), 1,
                                        ilVertical, TZOLStretchMode::isStretch);
    // The four frames follow the cell states: 0 normal, 1 hot, 2 selected or pressed, 3 a button
    // that cannot scroll.
    AlphabeticIndexCell()->LoadFromResource(SCellImage, Rect(2, 2, 2, 2), Rect(2, 2, 2, 2), 4, ilVertical,
                                            TZOLStretchMode::isStretch);
    AlphabeticIndexScroller()->LoadFromResource(SCellImage, Rect(2, 2, 2, 2), Rect(2, 2, 2, 2), 4, ilVertical,
                                                TZOLStretchMode::isStretch);
    // Eight frames make two sets of four states, first for the up button, then for the down
    // button; DrawScroller computes its frame from this order.
    AlphabeticIndexScrollerGlyph()->LoadFromResource(u"TJEBGROUPPINGTREE-ALPHABETICINDEX-SCROLLERS", {}, {}, 8,
                                                     ilVertical, TZOLStretchMode::isCenter);
    AlphabeticIndexCellFont()->InitializeDefaults(u"Common.Fonts.Default");
    AlphabeticIndexCellFontHot()->InitializeDefaults(u"Common.Fonts.Default");
    AlphabeticIndexCellFontSelected()->InitializeDefaults(u"Common.Fonts.Bold");
}

// ---- TJEBGroupingTreeViewAlphabeticIndexViewInfo ----

TJEBGroupingTreeViewAlphabeticIndexViewInfo::TJEBGroupingTreeViewAlphabeticIndexViewInfo(
    TJEBGroupingTreeViewSubClass* AOwner)
    : TImplements(AOwner), FOwner(AOwner),
      FPainter(TJEBGroupingTreeViewAlphabeticIndexPainter::Create(AOwner))
{}

TJEBGroupingTreeViewAlphabeticIndexViewInfo::~TJEBGroupingTreeViewAlphabeticIndexViewInfo()
{
    // The painter is created in the constructor and belongs to this object, while FOwner is only
    // referred to.
    delete FPainter;
}

TJEBGroupingTreeViewStyle* TJEBGroupingTreeViewAlphabeticIndexViewInfo::Style() const
{
    return FPainter->Style();
}

Integer TJEBGroupingTreeViewAlphabeticIndexViewInfo::Scale(Integer AValue) const
{
    return zoScaleByDpi(AValue, Style()->TargetDPI());
}

Integer TJEBGroupingTreeViewAlphabeticIndexViewInfo::Indent() const
{
    return Scale(Style()->AlphabeticIndexIndentBetweenCells());
}

// Layout, clipping and hit testing share this rectangle, so they agree on where cells can show.
TRect TJEBGroupingTreeViewAlphabeticIndexViewInfo::ContentArea() const
{
    TRect R = Bounds();
    const TRect Offsets = JEBTextureContentOffsets(Style()->AlphabeticIndex());
    R.Left += Offsets.Left;
    R.Top += Offsets.Top;
    R.Right -= Offsets.Right;
    R.Bottom -= Offsets.Bottom;
    return R;
}

void TJEBGroupingTreeViewAlphabeticIndexViewInfo::Changed()
{
    // No cccnStruct is raised, because neither scrolling nor a new row limit alters the set of
    // cells.
    FOwner->Changed(cccnContent | cccnLayout);
}

void TJEBGroupingTreeViewAlphabeticIndexViewInfo::SetScrollPosition(Integer AValue)
{
    // The outer max comes last because the upper bound can be negative: 2 rows under a limit of 4
    // give -2, which becomes 0. std::clamp would not do, as it requires its bounds to be in order.
    AValue = std::max(std::min(AValue, FRowCount - FVisibleRowLimit), 0);
    if (AValue == FScrollPosition) return;
    FScrollPosition = AValue;
    Changed();
}

bool TJEBGroupingTreeViewAlphabeticIndexViewInfo::CanScroll(Integer ADirection) const
{
    // Scrolling up needs a hidden row above, scrolling down a hidden row below. With 5 rows and a
    // limit of 3, position 2 is the last one: 2 + 3 is not less than 5.
    return ADirection < 0 ? FScrollPosition > 0 : FScrollPosition + FVisibleRowLimit < FRowCount;
}

void TJEBGroupingTreeViewAlphabeticIndexViewInfo::SetVisibleRowLimit(Integer AValue)
{
    AValue = std::clamp(AValue, JEBAlphabeticIndexMinRows, JEBAlphabeticIndexMaxRows);
    if (AValue == FVisibleRowLimit) return;
    FVisibleRowLimit = AValue;
    // The scroll position is not adjusted here; the layout that follows pulls it back if a larger
    // limit leaves it too far down.
    Changed();
}

void TJEBGroupingTreeViewAlphabeticIndexViewInfo::RecreateSubCells()
{
    inherited::RecreateSubCells();
    // The old button pointers must not outlive the cells they referred to. Without a controller
    // they stay null, and the layout stops at a cell count of zero before using them.
    FDownButton = FUpButton = nullptr;
    TJEBDataController* Controller = FOwner->DataController();
    if (!Controller) return;
    TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo* Cell = nullptr;
    // The cell for character 0 comes first and is added even while the index is being fetched. It
    // counts as selected when the controller's index character is 0.
    AddCell(TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo::Create(this, Char(0)), Cell);
    // The index is rebuilt by the grouping-tree task: it is read only while none runs.
    if (!Controller->IsFetchingGroupingTree())
        for (const Char Letter : *Controller->GroupingTree()->AlphabeticIndex())
            AddCell(TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo::Create(this, Letter), Cell);
    // The buttons go in after the letters, since PlaceValueCells leaves out the last two cells.
    AddCell(TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo::Create(this, 1), FDownButton);
    AddCell(TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo::Create(this, -1), FUpButton);
}

void TJEBGroupingTreeViewAlphabeticIndexViewInfo::UpdateHeight()
{
    TRect R = Bounds();
    if (CellCount() == 0) {
        R.Bottom = R.Top;
    } else {
        const TRect Offsets = JEBTextureContentOffsets(Style()->AlphabeticIndex());
        const Integer Rows = VisibleRowCount();
        // There is an indent after each row and one more for the bar. Three rows of 20 pixels with
        // an indent of 1 and offsets of 0 and 4 give 3 * 21 + 1 + 4 = 68. Only the bottom edge
        // moves.
        R.Bottom = R.Top + Rows * (FCellSize + Indent()) + (Rows > 0 ? Indent() : 0) + Offsets.Top + Offsets.Bottom;
    }
    SetBounds(R);
}

void TJEBGroupingTreeViewAlphabeticIndexViewInfo::PlaceButtons(Integer AWidth)
{
    // The strip takes its height from the bar's bounds, so these must match the current row count
    // first.
    UpdateHeight();
    const TRect Area = ContentArea();
    const TRect Strip = Rect(Area.Right - AWidth, Area.Top, Area.Right, Area.Bottom);
    // In a strip 64 pixels high with an indent of 1, the down button gets the lower 32 pixels and
    // the up button the upper 31. A width of 0 gives both buttons empty rectangles, which hides
    // them.
    const Integer Half = Strip.Height() / 2;
    FDownButton->Calculate(Rect(Strip.Left, Strip.Bottom - Half, Strip.Right, Strip.Bottom), cccnLayout);
    FUpButton->Calculate(Rect(Strip.Left, Strip.Top, Strip.Right, Strip.Top + Half - Indent()), cccnLayout);
}

// Returns the count of all rows, including those scrolled out of view, which is what the limit is
// compared with.
Integer TJEBGroupingTreeViewAlphabeticIndexViewInfo::PlaceValueCells(const TRect& AArea)
{
    const Integer Step = FCellSize + Indent();
    // Scrolling moves the first row above the area: at position 2 with a step of 21 it starts 42
    // pixels higher. Clipping hides what falls outside.
    Integer X = AArea.Left, Y = AArea.Top - FScrollPosition * Step, Rows = 1;
    for (Integer I = 0; I < CellCount() - 2; ++I) {
        // The first cell spans two letters and the gap between them, so the letters after it line
        // up with the rows below: 2 * 20 + 1 = 41.
        const Integer Width = I == 0 ? 2 * FCellSize + Indent() : FCellSize;
        // A cell at the left edge does not wrap, so one wider than the area still gets a place and
        // adds no empty row. In an area 100 wide with cells of 20 and an indent of 1, letters fit
        // at 42 and 63; the next would end at 104 and starts a new row.
        if (X > AArea.Left && X + Width > AArea.Right) {
            X = AArea.Left;
            Y += Step;
            ++Rows;
        }
        Cells(I)->Calculate(Rect(X, Y, X + Width, Y + FCellSize), cccnLayout);
        X += Width + Indent();
    }
    return Rows;
}

void TJEBGroupingTreeViewAlphabeticIndexViewInfo::CalculateSubCells(TZOLCompoundControlChanges Changes)
{
    if ((Changes & (cccnLayout | cccnStruct)) == 0 || CellCount() == 0) return;
    // The cell size has to be known first, since the bar's height and the row step are built from
    // it.
    FCellSize = FPainter->MeasureCellSize();
    PlaceButtons(0);
    bool ButtonsVisible = false;
    // The buttons narrow the area, which may need another row: until their visibility settles.
    for (Integer Pass = 0; Pass < 3; ++Pass) {
        TRect Area = ContentArea();
        if (ButtonsVisible) Area.Right = FDownButton->Bounds().Left;
        FRowCount = PlaceValueCells(Area);
        const bool Visible = FRowCount > FVisibleRowLimit;
        PlaceButtons(Visible ? FPainter->MeasureButtonWidth() : 0);
        // Say the limit is 3 and the full width gives 4 rows: the first pass turns the buttons on,
        // and the second places the cells in the narrower area. Less width cannot lead to fewer
        // rows, so the buttons stay and the loop ends.
        if (Visible == ButtonsVisible) break;
        ButtonsVisible = Visible;
    }
    // The row count may have dropped or the limit grown since the last scroll. With a limit of 3,
    // position 5 of 8 rows becomes 3 when only 6 rows are left. The field is set directly, because
    // SetScrollPosition would raise another layout change from inside the layout.
    const Integer Position = std::max(std::min(FScrollPosition, FRowCount - FVisibleRowLimit), 0);
    if (Position != FScrollPosition) {
        FScrollPosition = Position;
        TRect Area = ContentArea();
        if (ButtonsVisible) Area.Right = FDownButton->Bounds().Left;
        (void)PlaceValueCells(Area);
    }
}

void TJEBGroupingTreeViewAlphabeticIndexViewInfo::DoCalculate(TZOLCompoundControlChanges Changes)
{
    inherited::DoCalculate(Changes);
    // The height is taken again from the row count once the inherited calculation is done.
    UpdateHeight();
}

void TJEBGroupingTreeViewAlphabeticIndexViewInfo::DoDraw(TCanvas* Canvas)
{
    if (Bounds().IsEmpty()) return;
    FPainter->DrawBackground(Canvas, Bounds());
    HRGN Saved = nullptr;
    // Rows scrolled out keep bounds outside the content area and would otherwise be painted over
    // the border. The background is drawn before this because it fills the whole bar.
    if (!zoBeginClippedDraw(Canvas, ContentArea(), Saved)) return;
    try {
        DoDrawCells(Canvas);
    } catch (...) {
        // The saved clip region is put back on both paths, so an exception from a cell does not
        // leave the canvas clipped.
        zoEndClippedDraw(Canvas, Saved);
        throw;
    }
    zoEndClippedDraw(Canvas, Saved);
}

void TJEBGroupingTreeViewAlphabeticIndexViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    TZOLCompoundControlCustomViewInfo::DoCalculateHitTest(HitTest);
    HitTest->SetHitObjectFlag(jebhtAlphabeticIndex, true);
    const TPoint P = HitTest->HitPoint;
    // The resize strip is tested before the cells and ends the test, so a cell reaching into it
    // does not react there. At 144 DPI the strip is 9 pixels high.
    if (P.Y >= Bounds().Bottom - Scale(ResizeEdge)) {
        HitTest->SetHitObjectFlag(jebhtAlphabeticIndexResize, true);
        HitTest->Cursor = crVSplit;
        return;
    }
    // Cells scrolled out of view still have bounds, so a point outside the content area must not
    // reach them.
    if (!ContentArea().Contains(P)) return;
    for (Integer I = 0; I < CellCount(); ++I)
        if (Cells(I)->CalculateHitTest(HitTest)) return;
}

TZOLCompoundControlDragObject* TJEBGroupingTreeViewAlphabeticIndexViewInfo::CreateDragObject(TZOLHitTestInfo* HitTest)
{
    // Relies on the flag set by DoCalculateHitTest; elsewhere on the bar itself no resize begins.
    if (!HitTest->GetHitObjectFlag(jebhtAlphabeticIndexResize)) return nullptr;
    return TJEBGroupingTreeViewAlphabeticIndexDragObject::Create(this);
}

// ---- Cells ----

TJEBGroupingTreeViewAlphabeticIndexCustomCellViewInfo::TJEBGroupingTreeViewAlphabeticIndexCustomCellViewInfo(
    TJEBGroupingTreeViewAlphabeticIndexViewInfo* ABar)
    : TImplements(ABar->Owner()), FBar(ABar)
{}

bool TJEBGroupingTreeViewAlphabeticIndexCustomCellViewInfo::IsHot() const
{
    return SubClass()->HotObject() == this;
}

Byte TJEBGroupingTreeViewAlphabeticIndexCustomCellViewInfo::State() const
{
    return IsHot() ? 1 : 0;
}

TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo::TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo(
    TJEBGroupingTreeViewAlphabeticIndexViewInfo* ABar, Char AValue)
    : TImplements(ABar), FValue(AValue)
{}

bool TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo::IsSelected() const
{
    TJEBDataController* Controller = Bar()->Owner()->DataController();
    // Without a controller no cell is selected, not even the one for character 0.
    return Controller && Controller->AlphabeticIndexChar() == FValue;
}

Byte TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo::State() const
{
    // Selection takes precedence over hot, so a selected letter looks the same under the mouse.
    return IsSelected() ? 2 : inherited::State();
}

void TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    inherited::DoCalculateHitTest(HitTest);
    HitTest->Cursor = crHandPoint;
    // The selected letter keeps the hand cursor but reports no value, so a hit on it does not
    // offer the same letter again.
    if (IsSelected()) return;
    HitTest->SetHitObjectFlag(jebhtAlphabeticIndexValue, true);
    // The pointer carries the character code itself, not an address. It has to be cast back
    // through NativeInt and never dereferenced.
    HitTest->SetHitObjectData(SJEBHitDataValue, reinterpret_cast<void*>(NativeInt(FValue)));
}

void TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo::DoDraw(TCanvas* Canvas)
{
    Bar()->Painter()->DrawValueCell(Canvas, Bounds(), Text(), State());
}

TZOLCompoundControlDragObject* TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo::CreateDragObject(TZOLHitTestInfo*)
{
    return TJEBGroupingTreeViewAlphabeticIndexValueCellDragObject::Create(this);
}

TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo::TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo(
    TJEBGroupingTreeViewAlphabeticIndexViewInfo* ABar, Integer ADirection)
    : TImplements(ABar), FDirection(ADirection)
{}

TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo::~TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo()
{
    // The timer calls back into this cell, so it must be gone before the cell is.
    StopTimer();
}

Byte TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo::State() const
{
    // This test comes before the pressed one, so a button held down until the last row changes to
    // the disabled look.
    if (!Bar()->CanScroll(FDirection)) return 3;
    return FPressed ? 2 : inherited::State();
}

void TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    inherited::DoCalculateHitTest(HitTest);
    if (!Bar()->CanScroll(FDirection)) return;
    HitTest->Cursor = crHandPoint;
    HitTest->SetHitObjectFlag(jebhtAlphabeticIndexScroll, true);
    // The direction, 1 or -1, travels inside the pointer; going through NativeInt preserves its
    // sign.
    HitTest->SetHitObjectData(SJEBHitDataDelta, reinterpret_cast<void*>(NativeInt(FDirection)));
}

void TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo::DoDraw(TCanvas* Canvas)
{
    Bar()->Painter()->DrawScroller(Canvas, Bounds(), FDirection, State());
}

void TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo::MouseDown(TMouseButton Button, TShiftState,
                                                                        TZOLHitTestInfo*)
{
    if (Button != TMouseButton::mbLeft) return;
    FPressed = true;
    // Removes a timer left from an earlier press, so that one press has one timer.
    StopTimer();
    // The press itself does not scroll here; the first step comes when the timer fires after
    // RepeatDelay.
    FTimer = TZOLTimer::CreateEx(TNotifyEvent(this, &TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo::TimerFired),
                                 RepeatDelay);
    FTimer->SetEnabled(true);
    Invalidate();
}

void TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo::MouseUp(TMouseButton, TShiftState, TZOLHitTestInfo*)
{
    // Releasing a button of either kind ends the repeat, even if the cell was not marked as
    // pressed.
    StopTimer();
    if (!FPressed) return;
    FPressed = false;
    Invalidate();
}

void TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo::TimerFired(TObject*)
{
    // The timer starts with the long delay and from its first firing on runs at the short
    // interval.
    FTimer->SetInterval(RepeatInterval);
    Bar()->ScrollBy(FDirection);
}

void TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo::StopTimer()
{
    // The field is null before the timer is deleted, and deleting null does nothing, so repeated
    // calls are harmless.
    delete std::exchange(FTimer, nullptr);
}

// ---- Drag objects ----

bool TJEBGroupingTreeViewAlphabeticIndexDragObject::DragStart()
{
    // DragMove divides by the cell size, which is not positive until a layout has measured it.
    if (FBar->CellSize() <= 0) return false;
    // The drag starts from the rows that make up the bar's present height, not from the limit,
    // which may be larger.
    FStartRowCount = FBar->VisibleRowCount();
    SetCursor(crVSplit);
    return true;
}

void TJEBGroupingTreeViewAlphabeticIndexDragObject::DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY)
{
    DeltaX = 0;
    DeltaY = 0;
    // The limit is computed from the start of the drag on each move, so rounding does not add up.
    // From 3 rows with cells of 20, moving 45 pixels down gives 3 + 2 = 5 and 15 up still gives 3;
    // SetVisibleRowLimit then clamps the result.
    FBar->SetVisibleRowLimit(FStartRowCount + (P.Y - MouseDownPoint().Y) / FBar->CellSize());
}

bool TJEBGroupingTreeViewAlphabeticIndexValueCellDragObject::DragStart()
{
    // The tree's DropSource option must be on for a letter to be dragged out, and the drag offers
    // only a copy.
    if (!TreeList()->OptionsBehavior()->DropSource()) return false;
    StartDropSource({TZOLDropSourceAction::dsaCopy}, this, FCell);
    return true;
}

// ---- TJEBGroupingTreeViewAlphabeticIndexPainter ----

TJEBGroupingTreeViewStyle* TJEBGroupingTreeViewAlphabeticIndexPainter::Style() const
{
    return FOwner->GroupingTreeStyle();
}

Integer TJEBGroupingTreeViewAlphabeticIndexPainter::MeasureCellSize() const
{
    // A copy is made bold, so the style's own font is not altered. Measuring in bold leaves room
    // for heavier text and keeps the cell size independent of the selection.
    std::unique_ptr<TFont> Font(TFont::Create());
    Font->Assign(Style()->AlphabeticIndexCellFont()->GetFont());
    TFontStyles Styles = Font->GetStyle();
    Styles.Include(TFontStyle::fsBold);
    Font->SetStyle(Styles);
    const TSize Size = zoMeasureText(Font.get(), u"W");
    const TRect Offsets = JEBTextureContentOffsets(Style()->AlphabeticIndexCell());
    // The larger side serves for both directions, because cells are square: a W of 12 by 16 with
    // offsets of 2 and 2 gives 20.
    return std::max(Size.cx, Size.cy) + Offsets.Top + Offsets.Bottom;
}

Integer TJEBGroupingTreeViewAlphabeticIndexPainter::MeasureButtonWidth() const
{
    const TRect Offsets = JEBTextureContentOffsets(Style()->AlphabeticIndexCell());
    return Style()->AlphabeticIndexScrollerGlyph()->GetFrameSize().cx + Offsets.Left + Offsets.Right;
}

void TJEBGroupingTreeViewAlphabeticIndexPainter::DrawBackground(TCanvas* ACanvas, const TRect& R)
{
    Style()->AlphabeticIndex()->Draw(ACanvas, R, 0);
}

void TJEBGroupingTreeViewAlphabeticIndexPainter::DrawValueCell(TCanvas* ACanvas, const TRect& R,
                                                               const UnicodeString& AText, Byte AState)
{
    Style()->AlphabeticIndexCell()->Draw(ACanvas, R, AState);
    TZOLResourceFont* Font = AState == 2   ? Style()->AlphabeticIndexCellFontSelected()
                             : AState == 1 ? Style()->AlphabeticIndexCellFontHot()
                                           : Style()->AlphabeticIndexCellFont();
    ACanvas->GetFont()->Assign(Font);
    // A clear brush lets the cell texture show behind the letter.
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    zoTextDraw(ACanvas, AText, R, TAlignment::taCenter, TVerticalAlignment::taVerticalCenter, false, false, false);
}

void TJEBGroupingTreeViewAlphabeticIndexPainter::DrawScroller(TCanvas* ACanvas, const TRect& R, Integer ADirection,
                                                              Byte AState)
{
    // Buttons that are not needed have a width of 0 and end here.
    if (R.IsEmpty()) return;
    Style()->AlphabeticIndexScroller()->Draw(ACanvas, R, AState);
    // The up button uses frames 0 to 3 and the down button 4 to 7: down and hot is 4 + 1 = 5, up
    // and disabled is 3.
    Style()->AlphabeticIndexScrollerGlyph()->Draw(ACanvas, R, 4 * (ADirection > 0 ? 1 : 0) + AState);
}
