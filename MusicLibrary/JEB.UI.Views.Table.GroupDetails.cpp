/*
 * Lays out, draws and hit-tests an area to the left of a grouped table's rows, where a group shows
 * its picture and lines of field values, with an optional title above. Once the rows are
 * calculated, the area walks them, builds its cells and moves the rows apart where the details
 * need more room. Groups share one details view info and one title view info, so the details are
 * bound to a group again before they are measured or tested. The area's width is taken off the
 * column bar and the row area. The titled layout swaps in its own parts through the factory
 * methods.
 */
#include "JEB.UI.Views.Table.GroupDetails.h"

#include "JEB.Core.Fields.h"

#include "QUD.UI.RatingStars.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.TreeList.DragAndDrop.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include "Graphics.DC.h"
#include "RTL.Conversions.h"

#include <algorithm>

RTL_DEFINE_CLASS(TJEBTableViewGroupDetailsViewItem);
RTL_DEFINE_CLASS(TJEBTableViewGroupDetailsMarkViewItem);
RTL_REGISTER_CLASS(TJEBTableViewCustomGroupDetailsViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewGroupDetailsViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewGroupDetailsAreaViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewGroupDetailsAreaResizeDragObject);
RTL_REGISTER_CLASS(TJEBTableViewGroupDetailsContentViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewTitledGroupDetailsViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewTitledGroupDetailsAreaViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewTitledGroupViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewGroupDetailsDragObject);
RTL_REGISTER_CLASS(TJEBTableViewGroupDetailsGroupViewInfo);
RTL_DEFINE_CLASS(TJEBTableViewGroupDetails);
RTL_DEFINE_CLASS(TJEBTableViewGroupDetailsCells);
RTL_REGISTER_CLASS(TJEBTableViewGroupDetailsTitleViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewTitledGroupDetailsContentViewInfo);

namespace {

// At 96 DPI.
constexpr Integer LineGap = 2;
// Width of the strip at the area's right edge that starts a resize. It is scaled before use: 6
// becomes 9 pixels at 144 DPI.
constexpr Integer ResizeEdge = 6;

// Tests the three keys one by one instead of comparing the whole set, because a shift state can
// also hold mouse buttons, which are down when a drag begins.
bool HasShiftAlone(TShiftState AShift)
{
    return AShift.Contains(TShiftStateItem::ssShift) && !AShift.Contains(TShiftStateItem::ssCtrl) &&
           !AShift.Contains(TShiftStateItem::ssAlt);
}

} // namespace

// ---- Lines ----

UnicodeString TJEBTableViewGroupDetailsViewItem::Text() const
{
    // The owner is shared between groups and may have none at the moment, in which case the line
    // is empty. The text is fetched on each call, so it follows the group the owner is bound to.
    return FOwner->Group() ? FOwner->Group()->DetailsValue(FIndex) : UnicodeString();
}

Integer TJEBTableViewGroupDetailsViewItem::GetHeight()
{
    // The height is that of one text line in the details font and does not depend on the value,
    // which lets one layout fit different groups. The font has to be set first, since the
    // measuring canvas would otherwise answer for another one.
    TCanvas* Canvas = zoMeasureCanvas();
    FOwner->PrepareFont(Canvas);
    return zoCanvasTextHeight(Canvas);
}

void TJEBTableViewGroupDetailsViewItem::Draw(TCanvas* ACanvas)
{
    TJEBTableViewSubClass* View = FOwner->View();
    FOwner->PrepareFont(ACanvas);
    // Both the group and the line index have to match: the same index occurs in other groups too,
    // and their lines must not be underlined along with this one.
    const bool Hot = View->HotShortLinkOwner() == FOwner->Group() && View->HotShortLinkField() == FIndex;
    if (Hot) ACanvas->GetFont()->SetStyle({TFontStyle::fsUnderline});
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    // The canvas keeps a clear brush from an earlier text, which leaves the device context opaque.
    (void)SetBkMode(ACanvas->GetHandle(), TRANSPARENT);
    zoTextDraw(ACanvas, Text(), Bounds, TAlignment::taLeftJustify, TVerticalAlignment::taVerticalCenter, true, false,
               false);
}

// Bounds are relative to the details view, while hints and links need control coordinates, so the
// line is first moved by AOrigin, the cell's top left corner. The group is the hit object to begin
// with and gives way to its first link if the pointer is on link text.
void TJEBTableViewGroupDetailsViewItem::CalculateHitTest(TPoint P, TPoint AOrigin, TZOLHitTestInfo* AHitTest)
{
    TJEBTableViewSubClass* View = FOwner->View();
    TJEBTableViewGroup* Group = FOwner->Group();
    TRect Line = Bounds;
    Line.Offset(AOrigin.X, AOrigin.Y);
    AHitTest->HitObject = Group;
    AHitTest->SetHitObjectFlag(jebhtGroupDetailsItem, true);
    AHitTest->HintData.Rect = Line;
    // The column is passed on only if the line has a field and the table has a column for it;
    // otherwise the hit carries no column.
    if (FItem->Field)
        if (TJEBTableViewColumn* Column = View->TableColumns()->FindByField(FItem->Field))
            AHitTest->SetHitObjectData(SZOLHitDataColumn, Column);
    (void)P;
    TCanvas* Canvas = zoMeasureCanvas();
    FOwner->PrepareFont(Canvas);
    const UnicodeString Value = Text();
    // A hint is filled in only when the text is wider than its line, that is, when the drawn value
    // is cut short. It carries the same font and rectangle, so that it can cover the line exactly.
    if (AHitTest->CalcHint && zoMeasureText(Canvas, Value).cx > Line.Width()) {
        TFont* Font = Canvas->GetFont();
        AHitTest->HintData.Text = Value;
        AHitTest->HintData.Font = zoFontToString(Font->GetName(), Integer(Font->GetColor()), Font->GetHeight(), Font->GetStyle());
        AHitTest->HintData.TextRect = Line;
    }
    // Details lines are links at all times, whatever the field.
    if (View->CalculateShortLinkHitTest(AHitTest, Value, Canvas->GetFont(), Line, Line, FIndex, Group) &&
        Group->Links()->Count() > 0)
        AHitTest->HitObject = Group->Links()->GetFirst();
}

Integer TJEBTableViewGroupDetailsMarkViewItem::GetHeight()
{
    return FOwner->View()->Painter()->GetMarksSize().cy;
}

void TJEBTableViewGroupDetailsMarkViewItem::Draw(TCanvas* ACanvas)
{
    double Value = 0;
    // The rating arrives as display text and is parsed back to a number. Empty or non-numeric text
    // counts as 0.
    if (!TryStrToFloat(Text(), Value)) Value = 0;
    const TSize Stars = FOwner->View()->Painter()->GetMarksSize();
    FOwner->View()->Painter()->DrawMarks(ACanvas, Rect(Bounds.Left, Bounds.Top, Bounds.Left + Stars.cx, Bounds.Bottom),
                                         Value, FOwner->Group() && FOwner->Group()->GetSelected());
}

void TJEBTableViewGroupDetailsMarkViewItem::CalculateHitTest(TPoint P, TPoint, TZOLHitTestInfo* AHitTest)
{
    // The line's bounds span the whole content width but the stars fill only its left part. A
    // point to the right of them leaves the hit test untouched, so the area can still treat it as
    // its own.
    const Integer Width = FOwner->View()->Painter()->GetMarksSize().cx;
    if (P.X < Bounds.Left || P.X > Bounds.Left + Width) return;
    AHitTest->HitObject = FOwner->Group();
    AHitTest->SetHitObjectFlag(jebhtGroupDetailsItem, true);
    AHitTest->SetHitObjectFlag(jebhtMark, true);
    const Integer Rating = TQUDRatingStars::CalcRating(P.X - Bounds.Left, Width);
    // The number itself is stored in the pointer slot, in hundredths: a rating of 3 is stored as
    // 300. Readers must cast it back to an integer and never dereference it.
    AHitTest->SetHitObjectData(SJEBHitDataMark, reinterpret_cast<void*>(NativeInt(Rating * 100)));
    AHitTest->Cursor = crHandPoint;
}

// ---- TJEBTableViewCustomGroupDetailsViewInfo ----

TJEBTableViewCustomGroupDetailsViewInfo::TJEBTableViewCustomGroupDetailsViewInfo(
    IZOLCompoundControlSubClassContent* AContent, TJEBTableViewSubClass* AView)
    : TImplements(AContent), FView(AView)
{}

TJEBTableViewCustomGroupDetailsViewInfo::~TJEBTableViewCustomGroupDetailsViewInfo() = default;

Integer TJEBTableViewCustomGroupDetailsViewInfo::Scale(Integer AValue) const
{
    return zoScaleByDpi(AValue, FView->Style()->TargetDPI());
}

TClassOf<TJEBTableViewGroupDetailsViewItem> TJEBTableViewCustomGroupDetailsViewInfo::GetItemClass(
    TJEBDataStorageTableViewGroupDetailsItem* AItem)
{
    // A line without a field also ends up as a plain text line, since dynamic_cast of a null
    // pointer gives null.
    if (dynamic_cast<TJEBMarkField*>(AItem->Field)) return ClassOf<TJEBTableViewGroupDetailsMarkViewItem>();
    return ClassOf<TJEBTableViewGroupDetailsViewItem>();
}

void TJEBTableViewCustomGroupDetailsViewInfo::PrepareFont(TCanvas* ACanvas)
{
    FView->Painter()->PrepareGroupDetailsFont(ACanvas);
}

Integer TJEBTableViewCustomGroupDetailsViewInfo::GetPictureWidth()
{
    return FPictureRect.Width();
}

// Builds the picture rectangle and the lines under it. The side is chosen so that the part inside
// the texture's margins is square: with a content width of 200 and margins of 5 left, 5 right, 5
// top and 8 bottom, the inner width is 190 and the height 190 + 5 + 8 = 203. The bottom of R has
// no influence on the resulting height, so callers may pass a height of 0.
void TJEBTableViewCustomGroupDetailsViewInfo::CalculateLayout(const TRect& R)
{
    FItems.clear();
    const TRect Offsets = GetContentOffsets();
    const TRect Content = Rect(R.Left + Offsets.Left, R.Top + Offsets.Top, R.Right - Offsets.Right, R.Bottom - Offsets.Bottom);
    const TRect Margins = JEBTextureContentOffsets(FView->TableStyle()->GroupDetailsPreviewArea());
    const Integer Side = std::max(Content.Width() - Margins.Left - Margins.Right, 0) + Margins.Top + Margins.Bottom;
    FPictureRect = Rect(Content.Left, Content.Top, Content.Right, Content.Top + Side);
    // Without a data controller there are no lines and the layout ends at the picture.
    if (TJEBDataController* Controller = FView->DataController())
        CalculateItems(Rect(Content.Left, FPictureRect.Bottom + Scale(LineGap), Content.Right, Content.Bottom),
                       Controller->Storage()->GroupDetails());
    // The height is taken from the last line's bottom, so the gap after that line is not counted.
    const Integer Bottom = FItems.empty() ? FPictureRect.Bottom : FItems.back()->Bounds.Bottom;
    FLayoutHeight = Bottom + Offsets.Bottom - R.Top;
}

// Stacks the lines downwards from R.Top. R.Bottom is not looked at, so lines may run past it. The
// position in AItems becomes the line's index, which later selects the group's value, so the order
// here must stay that of the storage.
void TJEBTableViewCustomGroupDetailsViewInfo::CalculateItems(const TRect& R, TJEBDataStorageTableViewGroupDetails* AItems)
{
    Integer Top = R.Top;
    for (Integer I = 0; I < AItems->Count(); ++I) {
        auto& Item = FItems.emplace_back(GetItemClass(AItems->Items(I)).Create(this, I, AItems->Items(I)));
        Item->Bounds = Rect(R.Left, Top, R.Right, Top + Item->GetHeight());
        Top = Item->Bounds.Bottom + Scale(LineGap);
    }
}

void TJEBTableViewCustomGroupDetailsViewInfo::Calculate(Integer AWidth, Integer AHeight)
{
    inherited::Calculate(AWidth, AHeight);
    // The layout does not depend on the group: one calculation serves every group drawn after it.
    CalculateLayout(Rect(0, 0, AWidth, AHeight));
}

void TJEBTableViewCustomGroupDetailsViewInfo::DrawItems(TCanvas* ACanvas)
{
    for (const auto& Item : FItems)
        Item->Draw(ACanvas);
}

// With a texture of two or more frames, frame 0 goes below the image and frame 1 above it, so the
// second frame can lay a rim or gloss over the picture; without an image both frames are still
// drawn. With fewer frames the image fills the whole rectangle, or the default cover takes its
// place if there is one.
void TJEBTableViewCustomGroupDetailsViewInfo::DrawPicture(TCanvas* ACanvas, const TRect& R, TZOLImage* AImage)
{
    TZOLResourceTexture* Preview = FView->TableStyle()->GroupDetailsPreviewArea();
    if (Preview->Image() && Preview->Image()->FrameCount() >= 2) {
        Preview->Draw(ACanvas, R, 0);
        if (AImage) {
            const TRect Offsets = JEBTextureContentOffsets(Preview);
            AImage->Draw(ACanvas, Rect(R.Left + Offsets.Left, R.Top + Offsets.Top, R.Right - Offsets.Right,
                                       R.Bottom - Offsets.Bottom),
                         TZOLFitMode::afmStretch);
        }
        Preview->Draw(ACanvas, R, 1);
        return;
    }
    if (AImage) {
        AImage->Draw(ACanvas, R, TZOLFitMode::afmStretch);
    } else if (TZOLDib* Cover = FView->Painter()->GetDefaultCover(R.Size())) {
        Cover->DrawBlend(ACanvas, R, 255, true);
    }
}

void TJEBTableViewCustomGroupDetailsViewInfo::DoDraw(TCanvas* Canvas)
{
    TJEBTableViewGroup* G = Group();
    if (!G || IsCollapsed()) return;
    // The image is requested when the group is first drawn, so groups that are never scrolled into
    // view cost no loading. The flag is set before the request, so a repaint does not send a
    // second one while the image is still absent.
    if (!G->ImageRequested) {
        G->ImageRequested = true;
        FView->RequestGroupImage(G);
    }
    DrawPicture(Canvas, FPictureRect, G->Image());
    DrawItems(Canvas);
}

// P is relative to the cell, like the picture and the lines, and Bounds supplies the cell's
// position in the control. Only the picture inside its texture margins counts. Margins and the
// gaps between lines are left unclaimed, which lets the area test for its resize edge there.
void TJEBTableViewCustomGroupDetailsViewInfo::CalculateHitTest(TPoint P, const TRect& Bounds, TZOLHitTestInfo* HitTest)
{
    TJEBTableViewGroup* G = Group();
    if (!G || IsCollapsed()) return;
    const TRect Margins = JEBTextureContentOffsets(FView->TableStyle()->GroupDetailsPreviewArea());
    const TRect Picture = Rect(FPictureRect.Left + Margins.Left, FPictureRect.Top + Margins.Top,
                               FPictureRect.Right - Margins.Right, FPictureRect.Bottom - Margins.Bottom);
    if (Picture.Contains(P)) {
        HitTest->HitObject = G;
        HitTest->SetHitObjectFlag(jebhtGroupDetails, true);
        HitTest->SetHitObjectData(SZOLHitDataViewInfo, this);
        if (G->Image()) HitTest->Cursor = crHandPoint;
        return;
    }
    for (const auto& Item : FItems)
        if (Item->Bounds.Contains(P)) {
            Item->CalculateHitTest(P, Bounds.TopLeft(), HitTest);
            return;
        }
}

TZOLCompoundControlDragObject* TJEBTableViewCustomGroupDetailsViewInfo::CreateDragObject(TZOLHitTestInfo* HitTest)
{
    // A hit on a line may have put a link in place of the group. Anything that is not a group
    // gives null, and no drag object is made.
    auto* G = dynamic_cast<TJEBTableViewGroup*>(HitTest->HitObject);
    return G ? TZOLTreeListGroupDragObject::Create(G) : nullptr;
}

// ---- TJEBTableViewGroupDetailsViewInfo ----

TZOLCompoundControlDragObject* TJEBTableViewGroupDetailsViewInfo::CreateDragObject(TZOLHitTestInfo*)
{
    // In this layout a drag from the details starts a selection rectangle whatever was hit, where
    // the base class would drag the group.
    return TZOLTreeListSelectionRectDragObject::Create();
}

TRect TJEBTableViewGroupDetailsViewInfo::GetContentOffsets()
{
    return zoScaleRectByDpi(View()->TableStyle()->GroupDetailsContentOffsets()->GetValue(), View()->Style()->TargetDPI());
}

void TJEBTableViewGroupDetailsViewInfo::DoDraw(TCanvas* Canvas)
{
    const TRect R = GetBounds();
    // The separating line is one device pixel high at any DPI. It is drawn before the inherited
    // call, which returns early for a collapsed group, so such a group keeps its line.
    zoFillRectAlpha(Canvas, Rect(R.Left, R.Top, R.Right, R.Top + 1), View()->TableStyle()->GroupDetailsColorBorder()->GetValue());
    inherited::DoDraw(Canvas);
}

// ---- TJEBTableViewGroupDetailsAreaViewInfo ----

TJEBTableViewGroupDetailsAreaViewInfo::TJEBTableViewGroupDetailsAreaViewInfo(
    TJEBTableViewGroupDetailsContentViewInfo* AContent)
    : TImplements(AContent->TreeList()), FContent(AContent)
{}

// The parts are created here and not in the constructor because the factories are overridden in
// the titled area, and a virtual call from a base constructor would not reach the override.
void TJEBTableViewGroupDetailsAreaViewInfo::AfterConstruction()
{
    inherited::AfterConstruction();
    FCells = TJEBTableViewGroupDetailsCells::Create(static_cast<IZOLCompoundControlSubClassContent*>(this));
    FDetails = CreateDetailsViewInfo();
    FTitle = CreateTitleViewInfo();
}

TJEBTableViewCustomGroupDetailsViewInfo* TJEBTableViewGroupDetailsAreaViewInfo::CreateDetailsViewInfo()
{
    return TJEBTableViewGroupDetailsViewInfo::Create(static_cast<IZOLCompoundControlSubClassContent*>(this), View());
}

TJEBTableViewGroupDetailsAreaViewInfo::~TJEBTableViewGroupDetailsAreaViewInfo()
{
    // The cells go first because they were added with pointers to the two view infos. The title
    // may be null, which delete accepts.
    delete FCells;
    delete FTitle;
    delete FDetails;
}

TJEBTableViewSubClass* TJEBTableViewGroupDetailsAreaViewInfo::View() const
{
    return static_cast<TJEBTableViewSubClass*>(TreeList());
}

// Returns scaled pixels, though the style's and the user's widths are kept unscaled. A dragged
// width is limited to twice the style's width and then raised to the minimum: with a style width
// of 200 and a minimum of 120, a drag to 500 gives 400 and a drag to 50 gives 120.
Integer TJEBTableViewGroupDetailsAreaViewInfo::CalculateWidth() const
{
    TJEBStyleTableView* S = View()->TableStyle();
    Integer Width = S->GroupDetailsWidth();
    // Before any drag the user width is 0: the area starts at the style's width, not at its minimum.
    if (S->GroupDetailsAllowResize() && View()->GroupDetailsAreaWidth() > 0)
        Width = std::max(std::min(View()->GroupDetailsAreaWidth(), 2 * S->GroupDetailsWidth()), S->GroupDetailsMinWidth());
    return Scale(Width);
}

// Turns the row list into cells and then places cells and rows together. A group row opens a
// details cell that runs to the row before the next group row: with groups at rows 0 and 3 of 5,
// the cells cover 0 to 2 and 3 to 4. It overwrites the tops the rows had, so it has to run again
// after the rows are recalculated.
void TJEBTableViewGroupDetailsAreaViewInfo::ArrangeRows(TZOLCompoundControlContentCellList* ARows)
{
    FCells->Clear();
    const std::vector<TZOLTreeListRow>& Rows = View()->Rows();
    UnicodeString Caption;
    TJEBTableViewGroupDetails* Previous = nullptr;
    for (Integer I = 0; I < Integer(Rows.size()) && I < ARows->Count(); ++I)
        if (Rows[size_t(I)].Group) {
            if (Previous) Previous->Last = I - 1;
            auto* Group = static_cast<TJEBTableViewGroup*>(Rows[size_t(I)].Object);
            if (FTitle) {
                const UnicodeString Next = Group->GetDisplayCaption();
                // Neighbouring groups with the same caption share one title, which is added only
                // where the caption changes. The first group gets one in any case. The title is
                // added before the details cell, and the placing loop and the search for a group's
                // first cell both rely on that order.
                if (!Previous || Next != Caption) FCells->Add(Group, FTitle)->Title = true;
                Caption = Next;
            }
            Previous = FCells->Add(Group, FDetails);
            Previous->First = I;
        }
    if (Previous) Previous->Last = ARows->Count() - 1;
    const Integer Width = CalculateWidth();
    if (FTitle) FTitle->Calculate(Width, 0);
    Integer Y = 0;
    for (TJEBTableViewGroupDetails* Cell : *FCells) {
        Cell->SetTop(Y);
        Integer Height = 0;
        if (Cell->Title) {
            Height = Cell->MeasureHeight();
        } else {
            // The rows are set one below another from the cell's top, group row included. If they
            // add up to 60 pixels and the details need 150, the cell is 150 high and the next
            // group starts 90 pixels below the last row.
            for (Integer I = Cell->First; I <= Cell->Last; ++I) {
                TZOLCompoundControlBaseContentCell* Row = ARows->Cells(I);
                Row->SetTop(Y + Height);
                Height += Row->Height();
            }
            // The shared view info is bound to this group before it is measured, so that the
            // height is this group's and not that of the cell before.
            FDetails->Initialize(Cell->Group());
            FDetails->Calculate(Width, 0);
            Height = std::max(Height, FDetails->MeasureHeight());
        }
        // The cell keeps its height in 16 bits, so it is capped at 32767; a plain cast would turn
        // 40000 into -25536. Y still advances by the full height, which keeps the following cells
        // level with their rows.
        Cell->SetHeight(SmallInt(std::min<Integer>(Height, INT16_MAX)));
        Y += Height;
    }
    FArrangedHeight = Y;
    // The visible ranges depend on the tops and heights just changed, so both lists have to find
    // theirs again.
    ARows->UpdateVisibleBounds();
    FCells->UpdateVisibleBounds();
}

TPoint TJEBTableViewGroupDetailsAreaViewInfo::GetViewItemsOrigin()
{
    // The vertical origin is the content's, so the details scroll together with the rows. The
    // horizontal one is the area's own left edge, which keeps the area in place when the columns
    // scroll sideways.
    return {Bounds().Left, FContent->GetViewItemsOrigin().Y};
}

void TJEBTableViewGroupDetailsAreaViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    inherited::DoCalculateHitTest(HitTest);
    const TPoint P = HitTest->HitPoint;
    FCells->UpdateVisibleBounds();
    for (Integer I = FCells->FirstVisible(); I <= FCells->LastVisible(); ++I) {
        TJEBTableViewGroupDetails* Cell = FCells->Cells(I);
        const TRect R = Cell->GetAbsoluteBounds();
        if (!R.Contains(P)) continue;
        // The cell's view tests itself; what it does not claim stays the area's.
        TZOLCompoundControlBaseContentCellViewInfo* ViewInfo = Cell->ViewInfo();
        // The view info may still hold another group from drawing or measuring, so it is bound to
        // the cell under the pointer before it is asked.
        ViewInfo->Initialize(Cell->Group(), R.Height(), 0);
        if (!Cell->Title) HitTest->SetHitObjectData(SZOLHitDataViewInfo, ViewInfo);
        ViewInfo->CalculateHitTest(P - R.TopLeft(), R, HitTest);
        // A changed hit object means that the cell claimed the point, so a line or title reaching
        // the right edge wins over resizing there. If it is still the area, the search ends and
        // the edge test follows.
        if (HitTest->HitObject != this) return;
        break;
    }
    if (View()->TableStyle()->GroupDetailsAllowResize() && P.X >= Bounds().Right - Scale(ResizeEdge)) {
        HitTest->SetHitObjectFlag(jebhtGroupDetailsResize, true);
        HitTest->Cursor = crHSplit;
    }
}

void TJEBTableViewGroupDetailsAreaViewInfo::DoDraw(TCanvas* Canvas)
{
    TJEBTableViewSubClass* Engine = View();
    // The column header's texture under the area's colour, its top border left to the control's own.
    TZOLBorders Borders{TZOLBorder::mTop, TZOLBorder::mRight, TZOLBorder::mBottom};
    if (Engine->OptionsView()->Borders().Contains(TZOLBorder::mTop)) Borders = {TZOLBorder::mRight, TZOLBorder::mBottom};
    Engine->Style()->ColumnHeader()->DrawBordered(Canvas, Bounds(), 0, Borders);
    Engine->Painter()->DrawGroupDetailsBackground(Canvas, Bounds());
    FCells->UpdateVisibleBounds();
    FCells->Draw(Canvas);
}

TZOLCompoundControlDragObject* TJEBTableViewGroupDetailsAreaViewInfo::CreateDragObject(TZOLHitTestInfo* HitTest)
{
    // The resize flag has to be checked first: a hit on the edge beside a details cell also
    // carries that cell's view info, which would otherwise start a drag of its own.
    if (HitTest->GetHitObjectFlag(jebhtGroupDetailsResize)) return TJEBTableViewGroupDetailsAreaResizeDragObject::Create(this);
    if (HitTest->GetHitObjectData(SJEBHitDataTitle)) {
        if (HasShiftAlone(HitTest->Shift)) return TZOLTreeListSelectionRectDragObject::Create();
        return TZOLTreeListCustomDragSortingObject::Create();
    }
    auto Details = zoGetInterface<IZOLDraggableObject>(static_cast<TObject*>(HitTest->GetHitObjectData(SZOLHitDataViewInfo)));
    return Details ? Details->CreateDragObject(HitTest) : nullptr;
}

// ---- TJEBTableViewGroupDetailsAreaResizeDragObject ----

bool TJEBTableViewGroupDetailsAreaResizeDragObject::DragStart()
{
    // The width at the start is in scaled pixels, the same unit as the mouse position.
    FStartWidth = FArea->CalculateWidth();
    SetCursor(crHSplit);
    return true;
}

void TJEBTableViewGroupDetailsAreaResizeDragObject::DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY)
{
    DeltaX = 0;
    DeltaY = 0;
    TJEBTableViewSubClass* View = FArea->View();
    // The width is worked out from the starting width and the total mouse travel, so rounding does
    // not add up over many moves. At 192 DPI, a start of 400 and a move of 60 to the right give
    // 460, stored unscaled as 230. The minimum and maximum are applied later, in CalculateWidth.
    View->SetGroupDetailsAreaWidth(
        zoUnscaleByDpi(std::max(FStartWidth + P.X - MouseDownPoint().X, 0), View->Style()->TargetDPI()));
}

// ---- Group headers ----

void TJEBTableViewGroupDetailsDragObject::PrepareGroupSelection()
{
    TZOLTreeListSubClass* Engine = TreeList();
    // Clearing and selecting are done within one update, so the view does not show the state in
    // between. Afterwards the dragged group is the only thing selected.
    zoUpdating(*Engine, [&] {
        Engine->SelectNone();
        Engine->SelectObject(Group(), tlsaSelect, false);
    });
}

TZOLCompoundControlDragObject* TJEBTableViewGroupDetailsGroupViewInfo::CreateDragObject(TZOLHitTestInfo* HitTest)
{
    auto* G = dynamic_cast<TZOLTreeListGroup*>(HitTest->HitObject);
    if (!G) return nullptr;
    if (HasShiftAlone(HitTest->Shift)) return TZOLTreeListSelectionRectDragObject::Create();
    return TJEBTableViewGroupDetailsDragObject::Create(G);
}

// ---- TJEBTableViewGroupDetailsContentViewInfo ----

TJEBTableViewGroupDetailsContentViewInfo::TJEBTableViewGroupDetailsContentViewInfo(TZOLTreeListSubClass* ASubClass)
    : TJEBTableViewContentViewInfo(ASubClass)
{}

void TJEBTableViewGroupDetailsContentViewInfo::AfterConstruction()
{
    // The area must exist before the inherited step, because the overrides in this class use FArea
    // without a null check and may be called from there.
    FArea = CreateArea();
    inherited::AfterConstruction();
}

TJEBTableViewGroupDetailsAreaViewInfo* TJEBTableViewGroupDetailsContentViewInfo::CreateArea()
{
    return TJEBTableViewGroupDetailsAreaViewInfo::Create(this);
}

TJEBTableViewGroupDetailsContentViewInfo::~TJEBTableViewGroupDetailsContentViewInfo()
{
    delete FArea;
}

TZOLTreeListGroupViewInfo* TJEBTableViewGroupDetailsContentViewInfo::CreateGroupViewInfo()
{
    return TJEBTableViewGroupDetailsGroupViewInfo::Create(this);
}

TSize TJEBTableViewGroupDetailsContentViewInfo::GetAlbumImageSize()
{
    // The size covers the whole picture rectangle, texture margins included, and is known only
    // once a details layout has been calculated.
    return FArea->DetailsViewInfo()->PictureRect().Size();
}

TPoint TJEBTableViewGroupDetailsContentViewInfo::CalculateScrollDelta(TZOLCompoundControlBaseContentCell* ARow,
                                                                      Integer AMode, const TRect& AArea,
                                                                      TZOLTreeListColumnViewInfo* AColumn)
{
    // Scrolling up to a group row must also bring its title into view. With the title at 500 and
    // the group row at 524, a delta of -20 becomes -44. Rows that are not found among the cells,
    // and groups whose first cell is not a title, keep the inherited delta.
    TPoint Delta = inherited::CalculateScrollDelta(ARow, AMode, AArea, AColumn);
    TJEBTableViewGroupDetails* Title = nullptr;
    // The first cell of a group is its title, when it has one.
    if ((AMode == 1 || Delta.Y < 0) && FArea->Cells()->Find(ARow->Data(), Title) && Title->Title)
        Delta.Y -= ARow->Top() - Title->Top();
    return Delta;
}

// Tall details can leave a large empty space below a group's last row, and a step to the next row
// would jump over it. The step is therefore at most one node height: with nodes of 20, a next row
// 150 below the top gives 20, and one 8 below gives 8.
Integer TJEBTableViewGroupDetailsContentViewInfo::GetLineDownOffset()
{
    TZOLCompoundControlContentCellList* Rows = RowCells();
    const Integer Top = GetViewItemsArea().Top;
    // The first row that begins below the top: the next one, or the first visible row after the room.
    for (Integer I = Rows->FirstVisible(); I >= 0 && I < Rows->Count(); ++I)
        if (const Integer Next = Rows->Cells(I)->GetAbsoluteBounds().Top; Next > Top)
            return std::min(Next - Top, std::max(GetNodeHeight(), 1));
    return inherited::GetLineDownOffset();
}

// The counterpart for scrolling up: it looks backwards for the nearest row that begins above the
// top and again limits the step to one node height. The index check covers a first visible row
// that lies beyond the end of the list.
Integer TJEBTableViewGroupDetailsContentViewInfo::GetLineUpOffset()
{
    TZOLCompoundControlContentCellList* Rows = RowCells();
    const Integer Top = GetViewItemsArea().Top;
    for (Integer I = Rows->FirstVisible(); I >= 0; --I)
        if (I < Rows->Count())
            if (const Integer Start = Rows->Cells(I)->GetAbsoluteBounds().Top; Start < Top)
                return std::min(Top - Start, std::max(GetNodeHeight(), 1));
    return 0;
}

TRect TJEBTableViewGroupDetailsContentViewInfo::GetColumnBarBounds()
{
    TRect R = inherited::GetColumnBarBounds();
    R.Left += FArea->CalculateWidth();
    // When the view is narrower than the area, the bar becomes empty and does not get a negative
    // width.
    R.Right = std::max(R.Right, R.Left);
    return R;
}

// Besides returning the rows' rectangle, this positions the details area on its left as a side
// effect. Hit testing and drawing call it for that effect alone and drop the result. In a narrow
// view the area is cut off at the right edge and the rows get no width.
TRect TJEBTableViewGroupDetailsContentViewInfo::GetViewItemsArea()
{
    TRect R = inherited::GetViewItemsArea();
    const Integer Width = FArea->CalculateWidth();
    FArea->Calculate(Rect(R.Left, R.Top, std::min(R.Left + Width, R.Right), R.Bottom), cccnLayout);
    R.Left = std::min(R.Left + Width, R.Right);
    return R;
}

void TJEBTableViewGroupDetailsContentViewInfo::CalculateContentLayout()
{
    inherited::CalculateContentLayout();
    // The inherited sizes know nothing of the area. Its width is added, and the height is raised
    // to the arranged one where details are taller than their rows; the column bar is added
    // because the arranged height starts below it.
    SetContentWidth(ContentWidth() + FArea->CalculateWidth());
    SetContentHeight(std::max(ContentHeight(), FArea->ArrangedHeight() + ColumnBar()->Bounds().Height()));
}

bool TJEBTableViewGroupDetailsContentViewInfo::GetScrollInfo(TScrollBarKind Kind, TZOLScrollInfo& Info)
{
    const bool Result = inherited::GetScrollInfo(Kind, Info);
    if (Kind != TScrollBarKind::sbVertical) return Result;
    // Max is the last position and not a count, hence the - 1. With a page of 400, an arranged
    // height of 400 gives 399 and no scroll bar, while 401 gives 400 and shows one. The inherited
    // answer is replaced because it was reached before Max was raised.
    Info.Max = std::max(Info.Max, FArea->ArrangedHeight() - 1);
    return Info.Max >= Info.Page && Info.Max > Info.Min;
}

void TJEBTableViewGroupDetailsContentViewInfo::CalculateRows()
{
    // The inherited call has to come first: it builds the rows that ArrangeRows then moves.
    inherited::CalculateRows();
    FArea->ArrangeRows(RowCells());
}

void TJEBTableViewGroupDetailsContentViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    (void)GetViewItemsArea();
    // The area is asked before the rows, and a point it accepts does not reach them.
    if (FArea->CalculateHitTest(HitTest)) return;
    inherited::DoCalculateHitTest(HitTest);
}

void TJEBTableViewGroupDetailsContentViewInfo::DoDrawCells(TCanvas* Canvas)
{
    // The rows are drawn first and the area after them, so a row scrolled sideways ends up under
    // the area and not over it.
    inherited::DoDrawCells(Canvas);
    (void)GetViewItemsArea();
    FArea->Draw(Canvas);
    // The header strip above the area continues the column bar.
    const TRect Bar = ColumnBar()->Bounds();
    if (Bar.Height() > 0)
        TreeList()->Style()->DrawColumnHeader(Canvas, Rect(ClientBounds().Left, Bar.Top, FArea->Bounds().Right, Bar.Bottom),
                                              0);
}

// ---- The titled layout ----

void TJEBTableViewTitledGroupDetailsViewInfo::DoDraw(TCanvas* Canvas)
{
    // The background goes under this cell's own bounds before the inherited drawing adds the
    // picture and the lines.
    View()->Painter()->DrawGroupDetailsBackground(Canvas, GetBounds());
    inherited::DoDraw(Canvas);
}

TJEBTableViewCustomGroupDetailsViewInfo* TJEBTableViewTitledGroupDetailsAreaViewInfo::CreateDetailsViewInfo()
{
    return TJEBTableViewTitledGroupDetailsViewInfo::Create(static_cast<IZOLCompoundControlSubClassContent*>(this), View());
}

TJEBTableViewGroupDetailsTitleViewInfo* TJEBTableViewTitledGroupDetailsAreaViewInfo::CreateTitleViewInfo()
{
    return TJEBTableViewGroupDetailsTitleViewInfo::Create(static_cast<IZOLCompoundControlSubClassContent*>(this), View());
}

Integer TJEBTableViewGroupDetailsTitleViewInfo::MeasureHeight()
{
    TCanvas* Canvas = zoMeasureCanvas();
    FView->Painter()->PrepareGroupDetailsTitleFont(Canvas);
    const TRect Offsets = FView->Painter()->GetGroupDetailsTitleOffsets();
    // One text line plus the top and bottom offsets: a line of 16 with offsets of 4 and 4 gives
    // 24. The caption plays no part, so titles are equally high and no group is needed to measure
    // them.
    return zoCanvasTextHeight(Canvas) + Offsets.Top + Offsets.Bottom;
}

TRect TJEBTableViewGroupDetailsTitleViewInfo::TextRect()
{
    const TRect Offsets = FView->Painter()->GetGroupDetailsTitleOffsets();
    const TRect R = GetBounds();
    return Rect(R.Left + Offsets.Left, R.Top + Offsets.Top, R.Right - Offsets.Right, R.Bottom - Offsets.Bottom);
}

void TJEBTableViewGroupDetailsTitleViewInfo::DoDraw(TCanvas* Canvas)
{
    FView->Painter()->PrepareGroupDetailsTitleFont(Canvas);
    (void)SetBkMode(Canvas->GetHandle(), TRANSPARENT);
    zoTextDraw(Canvas, Group()->GetDisplayCaption(), TextRect(), TAlignment::taLeftJustify,
               TVerticalAlignment::taVerticalCenter, true, false, false);
}

void TJEBTableViewGroupDetailsTitleViewInfo::CalculateHitTest(TPoint P, const TRect&, TZOLHitTestInfo* HitTest)
{
    TCanvas* Canvas = zoMeasureCanvas();
    FView->Painter()->PrepareGroupDetailsTitleFont(Canvas);
    TRect Text = TextRect();
    // Only the caption itself can be hit, not the rest of its strip. With a text rectangle from 10
    // to 210 and a caption 80 wide, the hit range ends at 90; a longer caption is limited by the
    // rectangle.
    Text.Right = std::min(Text.Left + zoMeasureText(Canvas, Group()->GetDisplayCaption()).cx, Text.Right);
    if (!Text.Contains(P)) return;
    HitTest->HitObject = Group();
    HitTest->SetHitObjectData(SJEBHitDataTitle, Group());
    HitTest->Cursor = crHandPoint;
}

UnicodeString TJEBTableViewTitledGroupViewInfo::GetCaption()
{
    auto* G = static_cast<TJEBTableViewGroup*>(Group());
    TJEBDataController* Controller = static_cast<TJEBTableViewSubClass*>(SubClass())->DataController();
    // The header shows the second details value. With fewer than two items, or without a
    // controller, it is empty, and the check keeps index 1 from being read when it does not exist.
    return Controller && Controller->Storage()->GroupDetails()->Count() >= 2 ? G->DetailsValue(1) : UnicodeString();
}

TJEBTableViewGroupDetailsAreaViewInfo* TJEBTableViewTitledGroupDetailsContentViewInfo::CreateArea()
{
    // Creating this area is what switches the content to the titled layout, since the area's
    // factories supply the title and the matching details view.
    return TJEBTableViewTitledGroupDetailsAreaViewInfo::Create(this);
}

TZOLTreeListGroupViewInfo* TJEBTableViewTitledGroupDetailsContentViewInfo::CreateGroupViewInfo()
{
    return TJEBTableViewTitledGroupViewInfo::Create(this);
}
