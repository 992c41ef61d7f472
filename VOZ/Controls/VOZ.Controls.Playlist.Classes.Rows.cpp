/*
 * Sizes, lays out, hit-tests and draws the rows of a playlist view, which are either group headers
 * or items. A view info holds the geometry for one kind of row in coordinates relative to the
 * row's own top left corner, while a row object adds an origin, a data pointer and an item index.
 * Calculate has to fill in sizes and rectangles before drawing or hit testing reads them. Rows
 * translate points and the renderer's origin into that local space, then hand over to the view
 * info with their data.
 */
#include "VOZ.Controls.Playlist.Classes.h"

#include "VOZ.RenderBuffer.h"

namespace {

// ASize at ALeft, centred vertically in R; with AParityDown an odd difference of heights puts the spare
// pixel above.
TRect CenterVertically(const TRect& R, Integer ALeft, TSize ASize, bool AParityDown = false)
{
    // With a height of 20 and a size of 15, Spare is 5: the top moves down by 2, or by 3 with
    // AParityDown. An even Spare gives the same result either way.
    const Integer Spare = R.Height() - ASize.cy;
    const Integer Top = R.Top + Spare / 2 + (AParityDown && (Spare & 1) != 0 ? 1 : 0);
    return Bounds(ALeft, Top, ASize.cx, ASize.cy);
}

// AOffsets is four margins rather than a rectangle. Nothing is clamped, so margins larger than R
// give a result whose edges cross.
TRect Deflated(const TRect& R, const TRect& AOffsets)
{
    return Rect(R.Left + AOffsets.Left, R.Top + AOffsets.Top, R.Right - AOffsets.Right, R.Bottom - AOffsets.Bottom);
}

} // namespace

RTL_DEFINE_CLASS(TVOZPlaylistViewItemCustomViewInfo);
RTL_DEFINE_CLASS(TVOZPlaylistViewItemGroupViewInfo);
RTL_DEFINE_CLASS(TVOZPlaylistViewItemViewInfo);
RTL_DEFINE_CLASS(TVOZPlaylistViewItem);
RTL_DEFINE_CLASS(TVOZPlaylistViewItemList);

// ---- TVOZPlaylistViewItemCustomViewInfo ----

TVOZPlaylistViewPainter* TVOZPlaylistViewItemCustomViewInfo::Painter() const
{
    return Owner()->Painter();
}

bool TVOZPlaylistViewItemCustomViewInfo::Flag(Cardinal ABit) const
{
    return Owner()->DisplayFlag(ABit);
}

// Relies on the enumerators of the mode being ordered from oldest to newest.
bool TVOZPlaylistViewItemCustomViewInfo::AtLeast(TVOZCompatibilityMode AMode) const
{
    return Owner()->CompatibilityMode() >= AMode;
}

// The width is reserved only while expand buttons are shown. Item rows in a grouped list ask the
// group view info for the same value, which keeps them aligned with their headers.
Integer TVOZPlaylistViewItemCustomViewInfo::GetIndent()
{
    return Flag(VOZPlaylistDisplay::ExpandButtons) ? Painter()->GetExpandButtonSize().cx : 0;
}

void TVOZPlaylistViewItemCustomViewInfo::CalculateWidth()
{
    const TRect Offsets = Painter()->GetContentOffsets();
    // Clamped so that a view narrower than its content offsets yields zero rather than a negative
    // width.
    Width = std::max(Owner()->Width() - Offsets.Left - Offsets.Right, 0);
}

// ---- TVOZPlaylistViewItemGroupViewInfo ----

Integer TVOZPlaylistViewItemGroupViewInfo::BottomMargin() const
{
    // A skin texture decides the margin when there is one; the mode-dependent fallback applies
    // only without it.
    if (!Painter()->IsTextureEmpty(TVOZPlaylistViewResources::txHeaderBackground))
        return Painter()->GetImageMargins(TVOZPlaylistViewResources::txHeaderBackground).Bottom;
    return AtLeast(TVOZCompatibilityMode::cmv500) ? 0 : Painter()->ScaleValue(3);
}

// The bottom margin belongs to the row's height but stays outside the focus frame. Before cmv400
// the frame also starts to the right of the switch, so it depends on the layout step having placed
// Switch.
TRect TVOZPlaylistViewItemGroupViewInfo::GetFocusRect() const
{
    TRect R = Rect(0, 0, Width, Height - BottomMargin());
    if (!AtLeast(TVOZCompatibilityMode::cmv400)) R.Left = Switch.Right;
    return R;
}

// The size step must have run before the layout step, at the latest in the same call, because
// layout reads Width and Height. A change of layout alone reuses the stored size.
void TVOZPlaylistViewItemGroupViewInfo::Calculate(Byte AChanges)
{
    TVOZPlaylistViewPainter* P = Painter();
    const TRect Indents = P->GetHeaderIndents();
    if ((AChanges & vpcSize) != 0) {
        CalculateWidth();
        Height = Indents.Top + Indents.Bottom + P->HeaderContentHeight() + BottomMargin();
        // The row grows to the full height of the background frame if that is taller. The added
        // height ends up in Content, where the buttons are centred.
        if (AtLeast(TVOZCompatibilityMode::cmv500))
            Height = std::max(Height, P->GetFrameSize(TVOZPlaylistViewResources::txHeaderBackground).cy);
    }
    if ((AChanges & vpcLayout) == 0) return;
    Content = Deflated(Rect(0, 0, Width, Height), Indents);
    Content.Bottom -= BottomMargin();
    const TSize SwitchSize = P->GetFrameSize(TVOZPlaylistViewResources::txHeaderSwitches);
    const TSize ButtonSize = P->GetExpandButtonSize();
    const Integer Indent = GetIndent();
    const Integer Spacing = P->ScaleValue(3);
    Text = Content;
    // Starts with zero width, so its left and right edges still mark a valid position when
    // switches are hidden.
    Switch = CenterVertically(Content, Content.Left, {0, SwitchSize.cy});
    if (Owner()->Resources()->HeaderExpandButtonPosition() == TOVIXPlaylistHeaderExpandButtonPosition::ebpRight) {
        // Indent is zero when expand buttons are off, so the button collapses to nothing and the
        // text keeps the full width on that side.
        ExpandButton = CenterVertically(Content, Content.Right - Indent, {Indent, ButtonSize.cy});
        Text.Right = ExpandButton.Left;
    } else {
        ExpandButton = CenterVertically(Content, Content.Left, {Indent, ButtonSize.cy});
        Switch = CenterVertically(Content, ExpandButton.Right, {0, SwitchSize.cy});
    }
    if (Flag(VOZPlaylistDisplay::Switches)) {
        Switch.Right = Switch.Left + SwitchSize.cx;
        Text.Left = Switch.Right + Spacing;
        Text.Right -= Spacing;
    } else {
        // Switch has no width here, so the text begins right at the content edge, or right after
        // an expand button on the left.
        Text.Left = Switch.Left;
    }
}

void TVOZPlaylistViewItemGroupViewInfo::Draw(TVOZRenderBuffer* ARenderer, TObject* AData, Byte AState)
{
    Painter()->DrawHeader(ARenderer, static_cast<TOVIXPlaylistGroup*>(AData), AState);
}

TVOZPlaylistViewHitCode TVOZPlaylistViewItemGroupViewInfo::HitTest(const TPoint& P, TObject*)
{
    // P is relative to the row. The whole height counts, so a point in the bottom margin still
    // reports the header.
    if (!Rect(0, 0, Width, Height).Contains(P)) return TVOZPlaylistViewHitCode::phcNone;
    if (Switch.Contains(P)) return TVOZPlaylistViewHitCode::phcHeaderSwitch;
    if (ExpandButton.Contains(P)) return TVOZPlaylistViewHitCode::phcHeaderExpandButton;
    return TVOZPlaylistViewHitCode::phcHeader;
}

// ---- TVOZPlaylistViewItemViewInfo ----

void TVOZPlaylistViewItemViewInfo::Calculate(Byte AChanges)
{
    TVOZPlaylistViewPainter* P = Painter();
    if ((AChanges & vpcSize) != 0) {
        CalculateWidth();
        const Integer Line = P->LineHeight();
        // With a line height of 16 and a second-line offset of 2, two lines need 34 pixels.
        const Integer ContentHeight = Flag(VOZPlaylistDisplay::TwoLines) ? 2 * Line + P->GetItemLine2Offset() : Line;
        Indents = P->GetItemIndents();
        if (Flag(VOZPlaylistDisplay::Grouped)) {
            // The indent goes on the side where the header has its expand button, so that items
            // clear that column.
            const Integer Indent = Owner()->GroupViewInfo()->GetIndent();
            if (Owner()->Resources()->HeaderExpandButtonPosition() == TOVIXPlaylistHeaderExpandButtonPosition::ebpRight)
                Indents.Right += Indent;
            else
                Indents.Left += Indent;
        }
        Height = ContentHeight + Indents.Top + Indents.Bottom;
        // A taller background frame is absorbed by the indents, not by the content. If the frame
        // exceeds the height by 5, the top gets 2 and the bottom 3, so Height minus both indents
        // still equals ContentHeight, which the layout relies on.
        if (AtLeast(TVOZCompatibilityMode::cmv500))
            if (const Integer Frame = P->GetFrameSize(TVOZPlaylistViewResources::txItemBackground).cy; Frame > Height) {
                const Integer Extra = Frame - Height;
                Indents.Top += Extra / 2;
                Indents.Bottom += Extra - Extra / 2;
                Height = Frame;
            }
    }
    if ((AChanges & vpcLayout) != 0) CalculateLayout();
}

// Takes the horizontal centre from AColumn and the vertical centre from ALine, which lets the
// indicator sit on the second line beneath a switch or number placed on the first.
TRect TVOZPlaylistViewItemViewInfo::CenteredIndicator(const TRect& AColumn, const TRect& ALine) const
{
    const TSize Size = Painter()->GetFrameSize(TVOZPlaylistViewResources::txItemIndicators);
    return CenterVertically(ALine, AColumn.Left + (AColumn.Width() - Size.cx) / 2, Size, true);
}

// R is the space still free on the first line. Each column takes its part from the left or right
// edge and narrows R, so the order of the blocks is the order of the columns; what remains becomes
// Line1. Needs Width, Height and Indents from the size step.
void TVOZPlaylistViewItemViewInfo::CalculateLayout()
{
    TVOZPlaylistViewPainter* P = Painter();
    const Integer Spacing = P->ScaleValue(3);
    const Integer Line = P->LineHeight();
    const bool TwoLines = Flag(VOZPlaylistDisplay::TwoLines);
    const bool Numbers = Flag(VOZPlaylistDisplay::Numbers);
    const bool Switches = Flag(VOZPlaylistDisplay::Switches);
    const TSize IndicatorSize = P->GetFrameSize(TVOZPlaylistViewResources::txItemIndicators);
    TRect R = Deflated(Rect(0, 0, Width, Height), Indents);

    // 0 means no indicator, 1 a column of its own at the left, 2 below the switch and 3 below the
    // number. Numbers win over switches, and one-line rows can only use 0 or 1.
    IndicatorMode = 0;
    if (!P->IsTextureEmpty(TVOZPlaylistViewResources::txItemIndicators))
        IndicatorMode = TwoLines && Numbers ? 3 : TwoLines && Switches ? 2 : 1;
    Line2 = {};
    if (TwoLines) {
        Line2 = R;
        R.Bottom = R.Top + Line;
        Line2.Top = R.Bottom + P->GetItemLine2Offset();
    }
    Indicator = {};
    if (IndicatorMode == 1) {
        Indicator = CenterVertically(R, R.Left, IndicatorSize, true);
        R.Left = Indicator.Right + Spacing;
    }
    // Keeps a zero-width place when switches are off, because the older focus rectangle starts at
    // Switch.Right. Number below is prepared the same way.
    Switch = Rect(R.Left, R.Top, R.Left, R.Bottom);
    if (Switches) {
        const TSize Size = P->GetFrameSize(TVOZPlaylistViewResources::txItemSwitches);
        Switch = CenterVertically(R, R.Left, Size);
        R.Left = Switch.Right + Spacing;
    }
    Number = Rect(R.Left, R.Top, R.Left, R.Bottom);
    if (Numbers) {
        // Measured with the highest number instead of the row's own, so every row gets the same
        // column: if the highest is 120, row 7 also reserves room for "120.".
        Integer NumberWidth = P->MeasureNumberText(IntToStr(Owner()->HighestNumber()) + u".");
        if (IndicatorMode == 3) NumberWidth = std::max(NumberWidth, IndicatorSize.cx);
        Number.Right = R.Left + NumberWidth;
        R.Left = Number.Right + Spacing;
    }
    Thumbnail = {};
    if (TwoLines && Flag(VOZPlaylistDisplay::Thumbnails)) {
        // Equals the content height across both lines, so the thumbnail is a square spanning them,
        // although R covers just the first line by now.
        const Integer Side = Height - Indents.Top - Indents.Bottom;
        Thumbnail = Bounds(R.Left, R.Top, Side, Side);
        R.Left = Thumbnail.Right + Spacing;
        // Shrunk only after R.Left has moved on, so the frame's offsets reduce the picture and not
        // the column.
        Thumbnail = Deflated(Thumbnail, P->GetImageContentOffsets(TVOZPlaylistViewResources::txDefaultThumbnail));
    }
    Duration = Rect(R.Right - P->GetDurationWidth(), R.Top, R.Right, R.Bottom);
    R.Right = Duration.Left;
    const Integer RatingWidth = P->GetRatingWidth();
    // With two lines the rating moves to the right end of the second, leaving the first to
    // duration and queue. On one line all three share it: with R ending at 300, duration 40,
    // spacing 3, rating 50 and queue 20, Line1 ends at 187.
    if (TwoLines) {
        Rating = Rect(Line2.Right - RatingWidth, Line2.Top, Line2.Right, Line2.Bottom);
        Line2.Right = Rating.Left;
        // Aligns the second line with the first, past the thumbnail and all left-hand columns.
        Line2.Left = R.Left;
    } else {
        R.Right -= Spacing;
        Rating = CenterVertically(R, R.Right - RatingWidth, {RatingWidth, P->GetMarkSize().cy});
        R.Right = Rating.Left;
    }
    Queue = Rect(R.Right - P->GetQueueWidth(), R.Top, R.Right, R.Bottom);
    R.Right = Queue.Left;
    Line1 = R;
    // Modes 2 and 3 are placed last, since they need the finished switch or number column.
    if (IndicatorMode == 2) Indicator = CenteredIndicator(Switch, Line2);
    if (IndicatorMode == 3) Indicator = CenteredIndicator(Number, Line2);
    FocusRect = Rect(0, 0, Width, Height);
    if (!AtLeast(TVOZCompatibilityMode::cmv400)) FocusRect.Left = Switch.Right;
}

void TVOZPlaylistViewItemViewInfo::Draw(TVOZRenderBuffer* ARenderer, TObject* AData, Byte AState)
{
    // RowIndex must have been set by the row just before this call, as it is the only link back to
    // the row being drawn. An index without a row passes -1 as the item index.
    TVOZPlaylistViewItem* Row = Owner()->Rows()->GetItem(RowIndex);
    Painter()->DrawItem(ARenderer, static_cast<TOVIXPlaylistItem*>(AData), Row ? Row->ItemIndex() : -1, AState);
}

TVOZPlaylistViewHitCode TVOZPlaylistViewItemViewInfo::HitTest(const TPoint& P, TObject* AData)
{
    if (!Rect(0, 0, Width, Height).Contains(P)) return TVOZPlaylistViewHitCode::phcNone;
    if (Switch.Contains(P)) return TVOZPlaylistViewHitCode::phcItemSwitch;
    // Items flagged as URL don't offer the rating; a click there counts as a plain item hit.
    if (Rating.Contains(P) && !static_cast<TOVIXPlaylistItem*>(AData)->HasFlag(TQUDPlaylistItem::FlagURL))
        return TVOZPlaylistViewHitCode::phcItemRating;
    return TVOZPlaylistViewHitCode::phcItem;
}

// ---- TVOZPlaylistViewItem ----

TVOZPlaylistViewItem::TVOZPlaylistViewItem(TVOZPlaylistViewItemList* AOwner, TObject* AData, const TPoint& AOrigin,
                                           TVOZPlaylistViewItemCustomViewInfo* AViewInfo, Integer AItemIndex)
    : FData(AData), FOwner(AOwner), FViewInfo(AViewInfo), FOrigin(AOrigin), FItemIndex(AItemIndex),
      FIsItem(AItemIndex >= 0)
{}

// The item index given to the constructor fixes the kind of row: zero or above is an item,
// negative a group. The cast of FData depends on that, so callers must pass an index matching the
// data. Group mirrors this, and each returns null for the other kind.
TOVIXPlaylistItem* TVOZPlaylistViewItem::Item() const
{
    return FIsItem ? static_cast<TOVIXPlaylistItem*>(FData) : nullptr;
}

TOVIXPlaylistGroup* TVOZPlaylistViewItem::Group() const
{
    return FIsItem ? nullptr : static_cast<TOVIXPlaylistGroup*>(FData);
}

TRect TVOZPlaylistViewItem::Bounds() const
{
    return ::Bounds(FOrigin.X, FOrigin.Y, FViewInfo->Width, FViewInfo->Height);
}

// Converts P from the row list's coordinates to row-local ones, undoing the same origin that Draw
// applies.
TVOZPlaylistViewHitCode TVOZPlaylistViewItem::HitTest(const TPoint& P) const
{
    return FViewInfo->HitTest({P.X - FOrigin.X, P.Y - FOrigin.Y}, FData);
}

void TVOZPlaylistViewItem::Draw(TVOZRenderBuffer* ARenderer, Integer AIndex)
{
    // Everything up to RestoreOrigin draws in row-local coordinates; skipping the restore would
    // shift whatever is drawn next.
    const TPoint Saved = ARenderer->MoveOrigin(FOrigin.X, FOrigin.Y);
    // Has to precede the view info's Draw, which looks up the row by this index.
    FViewInfo->RowIndex = AIndex;
    const Byte State = StateFlags();
    FViewInfo->Draw(ARenderer, FData, State);
    TVOZPlaylistView* View = FOwner->View();
    const TVOZPlaylistViewDragDropHelper* Drag = View->Navigator()->DragDrop();
    // The target is matched by data object, not by row. Drop mark and focus frame come after the
    // content so that they lie on top of it.
    if (Drag->DropTarget() == FData && Drag->DropPosition() != TVOZPlaylistViewDragDropHelper::dpNone)
        View->Painter()->DrawDropMark(ARenderer, Rect(0, 0, FViewInfo->Width, FViewInfo->Height),
                                      Drag->DropPosition() == TVOZPlaylistViewDragDropHelper::dpBelow);
    if ((State & VOZPlaylistRowState::Focused) != 0)
        View->Painter()->DrawFocusRect(ARenderer, FViewInfo->GetFocusRect());
    ARenderer->RestoreOrigin(Saved);
}

bool TVOZPlaylistViewItem::IsSelected() const
{
    return FIsItem ? Item()->IsSelected() : Group()->IsAllSelected();
}

// Selecting a group during a search affects only its entries that have a row in the list, so
// hidden ones stay as they were. Deselecting, or selecting without a search, applies to the whole
// group.
void TVOZPlaylistViewItem::SetSelected(bool AValue)
{
    if (FIsItem) {
        Item()->SetSelected(AValue);
        return;
    }
    TOVIXPlaylistGroup* G = Group();
    if (!AValue || !FOwner->View()->IsSearchActive()) {
        G->SetSelected(AValue);
        return;
    }
    TOVIXPlaylistStorage* Storage = G->GetStorage();
    // Encloses the loop so that the storage sees the selection changes as one update; each begin
    // needs its matching end.
    Storage->BeginUpdate();
    for (Integer I = 0; I < G->Items()->Count(); ++I)
        if (TOVIXPlaylistItem* Entry = G->Items()->GetItem(I); FOwner->FindByData(Entry)) Entry->SetSelected(true);
    Storage->EndUpdate();
}

// Playing and Dead can be set only for item rows. Selected on a group means that all of it is
// selected, as IsSelected defines it.
Byte TVOZPlaylistViewItem::StateFlags() const
{
    Byte Result = 0;
    if (FIsItem) {
        if (Item()->IsPlaying()) Result |= VOZPlaylistRowState::Playing;
        if (Item()->HasFlag(TOVIXPlaylistItem::FlagNotFound)) Result |= VOZPlaylistRowState::Dead;
    }
    if (IsSelected()) Result |= VOZPlaylistRowState::Selected;
    if (FOwner->View()->Navigator()->FocusedRow() == this) Result |= VOZPlaylistRowState::Focused;
    return Result;
}

// ---- TVOZPlaylistViewItemList ----

TVOZPlaylistViewItem* TVOZPlaylistViewItemList::FindByData(TObject* AData) const
{
    // Without this check a null argument could match a row whose data is null. Otherwise the rows
    // are searched in order and the first match is returned.
    if (!AData) return nullptr;
    for (Integer I = 0; I < Count(); ++I)
        if (TVOZPlaylistViewItem* Row = GetItem(I); Row->Data() == AData) return Row;
    return nullptr;
}
