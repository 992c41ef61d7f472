/*
 * Shows a scrolling strip of tabs that mirrors a bound service: the service reports tabs as added,
 * changed, moved or removed, and clicks, drops and wheel turns go back to it as requests. Tabs are
 * placed in strip coordinates; the area's bounds and the scroll offset turn these into control
 * coordinates for painting and hit tests. Setters and notifications collect flags in Changed, and
 * ApplyChanges works them off once no update lock is held. Layout also yields the key positions,
 * the offsets at which scrolling comes to rest. Paint, PaintContent and PaintFrame must run in
 * that order, because they share a region.
 */
#include "VOZ.Controls.TabControl.h"

#include "VOZ.Animations.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Skins.Loader.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.Core.h"

#include "Graphics.Regions.h"
#include "UI.Application.h"
#include "UI.Messages.h"
#include "UI.Timers.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Geometry.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Animation.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.DropTarget.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Math.h"

#include <algorithm>
#include <memory>

RTL_PUBLISH(TVOZTabControlOptions)
{
    P.Property(u"Font", &TVOZTabControlOptions::Font, &TVOZTabControlOptions::SetFont);
    P.Property(u"FontHot", &TVOZTabControlOptions::FontHot, &TVOZTabControlOptions::SetFontHot);
    P.Property(u"FontActive", &TVOZTabControlOptions::FontActive, &TVOZTabControlOptions::SetFontActive);
    P.Property(u"FontActiveHot", &TVOZTabControlOptions::FontActiveHot, &TVOZTabControlOptions::SetFontActiveHot);
    P.Property(u"FontPlaying", &TVOZTabControlOptions::FontPlaying, &TVOZTabControlOptions::SetFontPlaying);
    P.Property(u"FontPlayingActive", &TVOZTabControlOptions::FontPlayingActive,
               &TVOZTabControlOptions::SetFontPlayingActive);
    P.Property(u"FontPlayingActiveHot", &TVOZTabControlOptions::FontPlayingActiveHot,
               &TVOZTabControlOptions::SetFontPlayingActiveHot);
    P.Property(u"FontPlayingHot", &TVOZTabControlOptions::FontPlayingHot,
               &TVOZTabControlOptions::SetFontPlayingHot);
    P.Property(u"AutoAlignTabs", &TVOZTabControlOptions::AutoAlignTabs, &TVOZTabControlOptions::SetAutoAlignTabs)
        .Default(true);
    P.Property(u"AutoSize", &TVOZTabControlOptions::AutoSize, &TVOZTabControlOptions::SetAutoSize).Default(false);
    P.Property(u"AutoSizeMaxWidth", &TVOZTabControlOptions::AutoSizeMaxWidth,
               &TVOZTabControlOptions::SetAutoSizeMaxWidth)
        .Default(0);
    P.Property(u"FillTheWidth", &TVOZTabControlOptions::FillTheWidth, &TVOZTabControlOptions::SetFillTheWidth)
        .Default(false);
    P.Property(u"IndentBetweenTabs", &TVOZTabControlOptions::IndentBetweenTabs,
               &TVOZTabControlOptions::SetIndentBetweenTabs)
        .Default(0);
    P.Property(u"ShowPartiallyVisibleTabs", &TVOZTabControlOptions::ShowPartiallyVisibleTabs,
               &TVOZTabControlOptions::SetShowPartiallyVisibleTabs)
        .Default(false);
    P.Property(u"Skin", &TVOZTabControlOptions::Skin, &TVOZTabControlOptions::SetSkin);
    P.Property(u"SkinFillMode", &TVOZTabControlOptions::SkinFillMode, &TVOZTabControlOptions::SetSkinFillMode)
        .Default(TVOZSkinFillMode::pfmOverlay);
    P.Property(u"TextAlignment", &TVOZTabControlOptions::TextAlignment, &TVOZTabControlOptions::SetTextAlignment)
        .Default(TAlignment::taCenter);
    P.Property(u"TextOffsets", &TVOZTabControlOptions::TextOffsets, &TVOZTabControlOptions::SetTextOffsets);
    P.Property(u"TextOffsetsActive", &TVOZTabControlOptions::TextOffsetsActive,
               &TVOZTabControlOptions::SetTextOffsetsActive);
    P.Property(u"ZOrderSorting", &TVOZTabControlOptions::ZOrderSorting, &TVOZTabControlOptions::SetZOrderSorting)
        .Default(TVOZTabControlTabsZOrder::tctzFromLeftAndRightToMain);
}

RTL_PUBLISH(TVOZTabControl)
{
    P.Property(u"AllowFading", &TVOZControl::AllowFading, &TVOZControl::SetAllowFading).Default(true);
    P.Property(u"DragDropIndicator", &TVOZTabControl::DragDropIndicator, &TVOZTabControl::SetDragDropIndicator);
    P.Property(u"DragDropIndicatorBorder", &TVOZTabControl::DragDropIndicatorBorder,
               &TVOZTabControl::SetDragDropIndicatorBorder);
    P.Property(u"DragDropIndicatorIndent", &TVOZTabControl::DragDropIndicatorIndent,
               &TVOZTabControl::SetDragDropIndicatorIndent)
        .Default(0);
    P.Property(u"TabsOffset", &TVOZTabControl::TabsOffset, &TVOZTabControl::SetTabsOffset);
    P.Property(u"TabsOptions", &TVOZTabControl::TabsOptions, &TVOZTabControl::SetTabsOptions);
    P.Property(u"VerticalLayout", &TVOZTabControl::VerticalLayout, &TVOZTabControl::SetVerticalLayout)
        .Default(false);
    P.Property(u"SkinDrawingIndex", &TVOZTabControl::SkinDrawingIndex, &TVOZTabControl::SetSkinDrawingIndex);
}
RTL_DEFINE_CLASS(TVOZTabControlPersistent);
RTL_DEFINE_CLASS(TVOZTabControlTab);
RTL_DEFINE_CLASS(TVOZTabControlTabList);
RTL_DEFINE_CLASS(TVOZTabControlKeyPositions);
RTL_DEFINE_CLASS(TVOZTabControlViewInfo);
RTL_DEFINE_CLASS(TVOZTabControlAnimationController);
RTL_DEFINE_CLASS(TVOZTabControlService);
RTL_DEFINE_CLASS(TVOZTabControlServiceAction);
RTL_DEFINE_CLASS(TVOZTabControlServiceViewport);
RTL_DEFINE_CLASS(TVOZTabControlBindings);

namespace {

// Width of the rim along the control's edge where a drag finds no target, before DPI scaling.
constexpr Integer DropZoneInset = 4;
// Length of the zone at either end of the tab area in which a resting drag scrolls the strip,
// before DPI scaling.
constexpr Integer ScrollZone = 20;
// A drop marker's fill that the skin left opaque is drawn at this alpha.
constexpr Byte IndicatorAlpha = 0x32;
// The longest playlist name taken from a dragged settings block.
constexpr size_t MaxDroppedNameLength = 260;

Integer Sign(Integer AValue)
{
    // The two comparisons give 1 or 0: 7 gives 1 - 0 = 1, -3 gives 0 - 1 = -1, and 0 gives 0.
    return (AValue > 0) - (AValue < 0);
}

// A rectangle's painted colour; an unset one (0 or the no-colour marker) is not painted.
bool IsSet(TAlphaColor AColor)
{
    return Cardinal(AColor) != 0 && Cardinal(AColor) != 0x00010203;
}

// A name from another program's data: no control characters, at most MaxDroppedNameLength.
UnicodeString CleanName(const UnicodeString& AName)
{
    UnicodeString Result;
    // Rejected characters are dropped, not replaced, so a tab character between A and B leaves
    // "AB"; the limit counts only the characters kept.
    for (const Char C : AName)
        if (C >= 0x20 && C != 0x7F && Result.size() < MaxDroppedNameLength) Result += C;
    return Result;
}

} // namespace

// ---- Tabs ----

TVOZTabControlTab::~TVOZTabControlTab()
{
    // The fade refers to this tab, so it ends before the control drops its own references to the
    // tab.
    TVOZAnimations::Stop(this);
    Control()->TabDestroying(this);
}

// The redraw request of a running fade. It invalidates just this tab's rectangle, converted from
// strip to control coordinates, and does nothing while an update is open.
void TVOZTabControlTab::Animate()
{
    if (Control()->Updating()) return;
    Control()->InvalidateClientRect(Control()->ViewInfo()->ToControl(Bounds), 0);
}

// The list owns the new tab, and adding it reaches Notify, which asks for a new layout.
TVOZTabControlTab* TVOZTabControlTabList::Add(TVOZTabKey AKey)
{
    auto* Tab = TVOZTabControlTab::Create(FViewInfo->Control(), AKey);
    TZOLObjectList::Add(Tab);
    return Tab;
}

// Searches from the end and returns -1 for an unknown key. TabAdded refuses a key that is already
// present, so a key names one tab.
Integer TVOZTabControlTabList::IndexOf(TVOZTabKey AKey) const
{
    for (Integer I = Count() - 1; I >= 0; --I)
        if (Tab(I)->Key == AKey) return I;
    return -1;
}

TVOZTabControlTab* TVOZTabControlTabList::Find(TVOZTabKey AKey) const
{
    const Integer Index = IndexOf(AKey);
    return Index >= 0 ? Tab(Index) : nullptr;
}

void TVOZTabControlTabList::Remove(TVOZTabKey AKey)
{
    // Runs backwards so that a deletion does not shift the tabs still to be checked.
    for (Integer I = Count() - 1; I >= 0; --I)
        if (Tab(I)->Key == AKey) Delete(I);
}

void TVOZTabControlTabList::StopAnimations()
{
    for (Integer I = 0; I < Count(); ++I)
        TVOZAnimations::Stop(Tab(I));
}

void TVOZTabControlTabList::Notify(void* Ptr, TListNotification Action)
{
    TZOLObjectList::Notify(Ptr, Action);
    // Only the owning list asks for a layout. The paint order is rebuilt by the layout itself, so
    // a request from there would come from inside the pass it asks for.
    if (OwnsObjects()) FViewInfo->Control()->Recalculate();
}

// ---- Key positions ----

Integer TVOZTabControlKeyPositions::Nearest(Integer AValue) const
{
    // An empty list also gives 0, so callers check Count before they use the index. A tie keeps
    // the lower index: with positions 0 and 100, the value 50 gives 0.
    Integer Result = 0;
    for (Integer I = 1; I < Count(); ++I)
        if (std::abs(Items(I) - AValue) < std::abs(Items(Result) - AValue)) Result = I;
    return Result;
}

// Rounds a wished offset to a key position in the direction of the movement. With positions 0, 100
// and 250, going from 0 to 30 gives 100 and going from 0 to 130 gives 250, while going from 250 to
// 130 gives 100. If the value equals the current offset there is no direction, and the nearest
// position wins. Without positions the value comes back unchanged.
Integer TVOZTabControlKeyPositions::Snap(Integer AValue, Integer ACurrent) const
{
    if (Count() == 0) return AValue;
    const Integer From = Nearest(ACurrent);
    Integer To = Nearest(AValue);
    const Integer S = Sign(AValue - ACurrent);
    const bool Acceptable = S == Sign(To - From) && (Sign(Items(To) - AValue) == S || Items(To) == AValue);
    // The nearest position lies short of the wished value or is the one being left, so it moves
    // one further along; the clamp below holds it at the ends.
    if (!Acceptable) To += S;
    return Items(std::clamp(To, 0, Count() - 1));
}

// ---- View info ----

TVOZTabControlViewInfo::TVOZTabControlViewInfo(TVOZTabControl* AControl)
    : TVOZTabControlPersistent(AControl), FTabs(TVOZTabControlTabList::Create(this, true)),
      FPaintOrder(TVOZTabControlTabList::Create(this, false))
{}

TVOZTabControlViewInfo::~TVOZTabControlViewInfo()
{
    delete FPaintOrder;
    // Deleting the tabs runs TabDestroying, which takes each tab out of the paint order; the null
    // tells it that this list is already gone.
    FPaintOrder = nullptr;
    delete FTabs;
}

Integer TVOZTabControlViewInfo::AreaLength() const
{
    return Vertical ? Bounds.Height() : Bounds.Width();
}

// Measured between the outer edges of the first and last tab, so the gaps between tabs count but
// no indent follows the last. Tabs at 0..100 and 110..200 give 200.
Integer TVOZTabControlViewInfo::ContentLength() const
{
    if (FTabs->Count() == 0) return 0;
    const TRect First = FTabs->First()->Bounds;
    const TRect Last = FTabs->Last()->Bounds;
    return std::max(EndOf(First), EndOf(Last)) - std::min(StartOf(First), StartOf(Last));
}

// Counts how many of the tab's two edges lie in the visible window. With a window of 100..300, a
// tab at 250..350 has one edge inside and is partly visible; tabs at 0..100 and 300..400 only
// touch the window and count as not visible.
Byte TVOZTabControlViewInfo::Visibility(const TVOZTabControlTab* ATab) const
{
    const Integer VisibleStart = ScrollOffset;
    const Integer VisibleEnd = ScrollOffset + AreaLength();
    const Integer Start = StartOf(ATab->Bounds);
    const Integer End = EndOf(ATab->Bounds);
    const Integer Inside = (Start >= VisibleStart && Start < VisibleEnd) + (End > VisibleStart && End <= VisibleEnd);
    return Inside == 2 ? vtvFully : Inside == 1 ? vtvPartly : vtvNone;
}

bool TVOZTabControlViewInfo::IsPainted(const TVOZTabControlTab* ATab) const
{
    switch (Visibility(ATab)) {
    case vtvFully:
        return true;
    case vtvPartly:
        // At rest a cut-off tab is left out unless the option allows it. During a pan or a scroll
        // animation it is painted, or tabs would pop in and out at the edges.
        return Control()->Panning() || Control()->Animation()->Running() ||
               Control()->TabsOptions()->ShowPartiallyVisibleTabs();
    default:
        return false;
    }
}

// With the area starting at 10 and a scroll offset of 100, strip position 120 lands at 10 - 100 +
// 120 = 30 in the control. ToStrip is the exact inverse and turns 30 back into 120.
TRect TVOZTabControlViewInfo::ToControl(const TRect& R) const
{
    TRect Result = R;
    Result.Offset(Bounds.Left - (Vertical ? 0 : ScrollOffset), Bounds.Top - (Vertical ? ScrollOffset : 0));
    return Result;
}

TPoint TVOZTabControlViewInfo::ToStrip(const TPoint& APoint) const
{
    return {APoint.X - Bounds.Left + (Vertical ? 0 : ScrollOffset),
            APoint.Y - Bounds.Top + (Vertical ? ScrollOffset : 0)};
}

// Walks the paint order backwards, because the tab painted last lies on top where tabs overlap. A
// tab that is not painted cannot be hit. Mouse input also respects the skin's hit test mode, while
// drags go by the plain rectangle.
TVOZTabControlTab* TVOZTabControlViewInfo::TabAt(const TPoint& APoint, bool AForMouse) const
{
    const TPoint P = ToStrip(APoint);
    for (Integer I = FPaintOrder->Count() - 1; I >= 0; --I) {
        TVOZTabControlTab* Tab = FPaintOrder->Tab(I);
        if (!IsPainted(Tab) || !Tab->Bounds.Contains(P)) continue;
        if (!AForMouse) return Tab;
        TVOZTexture* Skin = Control()->TabsOptions()->Skin();
        switch (Skin->GetHitTestMode()) {
        case TZOLSkinImageHitTestMode::ihtmOpaque:
            return Tab;
        case TZOLSkinImageHitTestMode::ihtmMask:
            // A point on a masked-out part of the skin falls through to the tab painted beneath.
            if (Skin->HitTestMask(Tab->Bounds, P)) return Tab;
            break;
        case TZOLSkinImageHitTestMode::ihtmTransparent:
            break;
        }
    }
    return nullptr;
}

// Starts from the skin's frame size, which is the result unless AutoSize is on. Font and text
// offsets depend on the tab's state, so a change of the active or playing tab needs a new layout,
// not just a repaint.
TSize TVOZTabControlViewInfo::TabSize(TVOZTabControlTab* ATab) const
{
    TVOZTabControl* C = Control();
    TVOZTabControlOptions* Options = C->TabsOptions();
    TSize Result = Options->Skin()->GetFrameSize();
    if (!Options->AutoSize()) return Result;
    const Byte State = C->TabState(ATab);
    const UnicodeString Caption = C->Service() ? C->Service()->GetTabCaption(ATab->Key) : UnicodeString();
    const TSize Text = Caption.empty() ? TSize() : Options->FontOf(State)->MeasureText(Caption);
    const TRect& Offsets = ((State & vtsActive) ? Options->TextOffsetsActive() : Options->TextOffsets())->Value();
    if (Vertical) {
        Result.cx = std::max(Result.cx, Bounds.Width());
        TZOLSkinImageSetItem* Image = Options->Skin()->Image();
        // Without an image, or with one in the default sizing mode, the height stays that of the
        // frame.
        if (Image && Image->GetActualSizingMode() != TZOLSkinImageSizingMode::ismDefault)
            Result.cy = std::max(Result.cy, Text.cy + C->Scaled(Offsets.Top) + C->Scaled(Offsets.Bottom));
    } else {
        Result.cy = std::max(Result.cy, Bounds.Height());
        Result.cx = std::max(Result.cx, Text.cx + C->Scaled(Offsets.Left) + C->Scaled(Offsets.Right));
        // The limit comes last, so it also cuts a skin frame that is wider. A text of 180 with
        // offsets of 10 on both sides asks for 200; a scaled limit of 150 makes it 150. Zero means
        // no limit.
        if (Options->AutoSizeMaxWidth() > 0) Result.cx = std::min(Result.cx, C->Scaled(Options->AutoSizeMaxWidth()));
    }
    return Result;
}

// Places the tabs one after another from 0 in strip coordinates; neither the scroll offset nor the
// area's position enters here. In a vertical strip, heights of 20 with an indent of 2 start at 0,
// 22 and 44. Needs an up-to-date Bounds, since the tab sizes read it.
void TVOZTabControlViewInfo::Calculate()
{
    TVOZTabControlOptions* Options = Control()->TabsOptions();
    const Integer Indent = Control()->Scaled(Options->IndentBetweenTabs());
    const Integer Count = FTabs->Count();
    if (Vertical) {
        Integer Y = 0;
        for (Integer I = 0; I < Count; ++I) {
            const TSize Size = TabSize(FTabs->Tab(I));
            FTabs->Tab(I)->Bounds = ::Bounds(0, Y, Size.cx, Size.cy);
            Y += Size.cy + Indent;
        }
    } else {
        TZOLAutoSizeCalculator Calculator(Count);
        std::vector<TSize> Sizes(static_cast<size_t>(Count));
        for (Integer I = 0; I < Count; ++I) {
            Sizes[size_t(I)] = TabSize(FTabs->Tab(I));
            const Integer Width = Sizes[size_t(I)].cx;
            // Without FillTheWidth the three widths are equal, so the tab keeps its own width;
            // with it the last one rises to 65535, which leaves the tab room to grow into the
            // available width.
            Calculator.Add(Width, Width, Options->FillTheWidth() ? 65535 : Width, true);
        }
        Calculator.AvailableSize = Bounds.Width();
        Calculator.Calculate();
        Integer X = 0;
        for (Integer I = 0; I < Count; ++I) {
            const Integer Width = Calculator.Items(I).Size;
            FTabs->Tab(I)->Bounds = ::Bounds(X, 0, Width, Sizes[size_t(I)].cy);
            X += Width + Indent;
        }
    }
    // The key positions come from the tab rectangles just set, so they have to follow them.
    CalculateKeyPositions();
}

// Builds the offsets at which scrolling may rest, in ascending order. Four tabs of 100 without
// indent in an area of 250 start at 0, 100, 200 and 300. From 200 on, the rest (400 - 200) already
// fits, so 300 goes and 0, 100, 200 remain. With partly visible tabs allowed, 400 - 250 = 150
// joins the list and the result is 0, 100, 150.
void TVOZTabControlViewInfo::CalculateKeyPositions()
{
    FKeyPositions.Clear();
    FKeyPositions.SetCapacity(FTabs->Count() * 2);
    for (Integer I = 0; I < FTabs->Count(); ++I)
        FKeyPositions.Add(StartOf(FTabs->Tab(I)->Bounds));
    const Integer Content = ContentLength();
    const Integer Area = AreaLength();
    // This offset puts the end of the last tab exactly at the end of the area, which may cut the
    // first visible tab.
    if (Control()->TabsOptions()->ShowPartiallyVisibleTabs() && Content - Area > 0) FKeyPositions.Add(Content - Area);
    // The clean-up below compares neighbours, so it depends on the sorted order.
    FKeyPositions.Sort([](const Integer& A, const Integer& B) { return Sign(A - B); });
    // Duplicates go; then every position from which the rest already fits but the first of them.
    for (Integer I = FKeyPositions.Count() - 1; I >= 1; --I)
        if (FKeyPositions.Items(I) == FKeyPositions.Items(I - 1) || Content - FKeyPositions.Items(I - 1) <= Area)
            FKeyPositions.Delete(I);
}

// Rebuilds the paint order from back to front. The active tab is added last in each sorting, so it
// covers its neighbours and is the first that TabAt tries.
void TVOZTabControlViewInfo::CalculateZOrder()
{
    FPaintOrder->Clear();
    const Integer Last = FTabs->Count() - 1;
    // The qualified call looks up the tab object itself; the list's own IndexOf takes a key.
    const Integer Active = Control()->ActiveTab() ? FTabs->TZOLObjectList::IndexOf(Control()->ActiveTab()) : -1;
    // Here too the base method is meant, since the list's own Add would create a new tab from a
    // key.
    const auto Add = [this](Integer AIndex) { FPaintOrder->TZOLObjectList::Add(FTabs->Tab(AIndex)); };
    switch (Control()->TabsOptions()->ZOrderSorting()) {
    case TVOZTabControlTabsZOrder::tctzFromLeftToRight:
        for (Integer I = 0; I <= Last; ++I)
            if (I != Active) Add(I);
        break;
    case TVOZTabControlTabsZOrder::tctzFromRightToLeft:
        for (Integer I = Last; I >= 0; --I)
            if (I != Active) Add(I);
        break;
    case TVOZTabControlTabsZOrder::tctzFromLeftAndRightToMain: {
        // With five tabs and tab 2 active the order becomes 0, 1, 4, 3, 2. Without an active tab
        // the split lies behind the last one, and the first loop takes them all.
        const Integer Split = Active >= 0 ? Active : Last + 1;
        for (Integer I = 0; I < Split; ++I)
            Add(I);
        for (Integer I = Last; I > Split; --I)
            Add(I);
        break;
    }
    }
    if (Active >= 0) Add(Active);
}

// Works out where the dragged tab would land. The index is the tab's final place, counted after it
// has left its old one, which is what MouseUp hands to MoveTab. No result is set if the service
// forbids moving, or if the pointer is over no tab or over the source itself.
void TVOZTabControlViewInfo::DragOverTab(const TPoint& APoint, TVOZTabControlDragDropHitTestInfo& AInfo)
{
    TVOZTabControl* C = Control();
    TVOZTabControlTab* Source = C->FDragSource;
    if (!C->Service() || !C->Service()->CanMoveTabs()) return;
    TVOZTabControlTab* Target = TabAt(APoint, false);
    if (!Target || Target == Source) return;
    const Integer SourceIndex = FTabs->TZOLObjectList::IndexOf(Source);
    const Integer TargetIndex = FTabs->TZOLObjectList::IndexOf(Target);
    const TRect R = ToControl(Target->Bounds);
    const Integer Along = Vertical ? APoint.Y : APoint.X;
    const bool After = Along > (StartOf(R) + EndOf(R)) / 2;
    AInfo.Tab = Target;
    AInfo.Position = After ? vtdAfter : vtdBefore;
    AInfo.Index = TargetIndex;
    // Taking the source out shifts the tabs behind it by one. Moving tab 1 before tab 3 gives 3 -
    // 1 = 2; moving tab 3 after tab 1 gives 1 + 1 = 2.
    if (TargetIndex >= SourceIndex && !After) --AInfo.Index;
    if (TargetIndex < SourceIndex && After) ++AInfo.Index;
    // Dropping tab 1 before tab 2 gives 2 - 1 = 1, its present place, so this is no target.
    if (AInfo.Index == SourceIndex) AInfo.Reset();
}

// For dragged data the outer fifths of a tab mean before or after it, and the middle means onto
// it. On a tab 100 long at 0, positions up to 19 are before, 20 to 79 onto, and 80 and up after.
// Index stays the target's own; DragDrop turns it into an insertion place.
void TVOZTabControlViewInfo::DragOverData(const TPoint& APoint, TVOZTabControlDragDropHitTestInfo& AInfo)
{
    TVOZTabControlTab* Target = TabAt(APoint, false);
    if (!Target) return;
    TRect Inner = ToControl(Target->Bounds);
    Inner.Inflate(-Inner.Width() / 5, -Inner.Height() / 5);
    AInfo.Tab = Target;
    AInfo.Index = FTabs->TZOLObjectList::IndexOf(Target);
    const Integer Along = Vertical ? APoint.Y : APoint.X;
    AInfo.Position = Along < StartOf(Inner) ? vtdBefore : Along >= EndOf(Inner) ? vtdAfter : vtdOnto;
}

// Fills in the shape that PaintFrame draws, in control coordinates. A drop onto a tab is marked by
// the tab's rectangle, a drop beside a tab by a line with an arrow, and a drop without a tab by
// the line alone.
void TVOZTabControlViewInfo::CalculateDropIndicator(TVOZTabControlDragDropHitTestInfo& AInfo)
{
    TVOZTabControl* C = Control();
    const Integer Thickness = C->Scaled(2);
    const Integer Half = Thickness / 2;
    const Integer Indent = C->Scaled(C->DragDropIndicatorIndent());
    // The line is centred on the given edge and held within the area: at unit scale an edge at 100
    // gives a line from 99 to 101.
    const auto Line = [&](Integer AAt) {
        if (Vertical) {
            const Integer Y = std::clamp(AAt - Half, Bounds.Top + Indent, Bounds.Bottom - Indent);
            return TRect(Bounds.Left, Y, Bounds.Right, Y + Thickness);
        }
        const Integer X = std::clamp(AAt - Half, Bounds.Left + Indent, Bounds.Right - Indent);
        return TRect(X, Bounds.Top, X + Thickness, Bounds.Bottom);
    };
    if (!AInfo.Tab) {
        // With no target the line stands behind the last tab if that is fully visible; otherwise,
        // or with no tabs, it stands at the start of the area.
        TVOZTabControlTab* Last = FTabs->Last();
        AInfo.Bounds = Last && Visibility(Last) == vtvFully ? Line(EndOf(ToControl(Last->Bounds)))
                                                             : Line(StartOf(Bounds));
        return;
    }
    const TRect R = ToControl(AInfo.Tab->Bounds);
    if (AInfo.Position == vtdOnto) {
        // A partly visible tab is marked only as far as it lies within the area.
        AInfo.Bounds = TRect::Intersect(R, Bounds);
        return;
    }
    const bool Before = AInfo.Position == vtdBefore;
    AInfo.Bounds = Line(Before ? StartOf(R) : EndOf(R));
    // The arrow lies over the target and points at the line.
    const TRect& L = AInfo.Bounds;
    const TPoint Tip = Vertical ? TPoint(L.CenterPoint().X, Before ? L.Bottom : L.Top)
                                : TPoint(Before ? L.Right : L.Left, L.CenterPoint().Y);
    const Integer A = C->Scaled(5);
    const Integer B = C->Scaled(4);
    const Integer Cc = C->Scaled(1);
    // D mirrors the arrow's X offsets. In a horizontal strip at unit scale, a tip at 101 before a
    // tab has the head's base at 106 and the shaft's end at 110; after a tab the same distances
    // run to the left.
    const Integer D = Before ? 1 : -1;
    AInfo.Polygon = {Tip,
                     {Tip.X + D * A, Tip.Y - A},
                     {Tip.X + D * A, Tip.Y - Cc},
                     {Tip.X + D * (A + B), Tip.Y - Cc},
                     {Tip.X + D * (A + B), Tip.Y + Cc + 1},
                     {Tip.X + D * A, Tip.Y + Cc + 1},
                     {Tip.X + D * A, Tip.Y + A}};
    AInfo.HasArrow = true;
}

// ---- Scroll animation ----

TVOZTabControlAnimationController::~TVOZTabControlAnimationController()
{
    delete FTimer;
}

// Brings the strip to a key position, either by a timed scroll or at once. It jumps while locked,
// while panning, when smooth scrolling is off, or when the target is already reached.
void TVOZTabControlAnimationController::AnimateTo(Integer ATarget)
{
    TVOZTabControlViewInfo* View = Control()->ViewInfo();
    FTargetOffset = View->KeyPositions().Snap(ATarget, View->ScrollOffset);
    if (FLockCount == 0 && SmoothScrolling && !Control()->Panning() && FTargetOffset != View->ScrollOffset) {
        // A running scroll keeps its clock and start; only FTargetOffset, stored above, has
        // changed, and Current aims at the new target from the next tick on.
        if (FTimer) return;
        FStartTick = Int64(GetTimerClock());
        FEndTick = FStartTick + Duration;
        FStartOffset = View->ScrollOffset;
        FTimer = TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZTabControlAnimationController::Tick), Step);
        FTimer->Start();
        return;
    }
    Finish();
}

// Locks nest by counting. While the count is above zero AnimateTo jumps to its target, so a caller
// can change offset or layout without a timer moving the strip in between.
void TVOZTabControlAnimationController::Lock()
{
    ++FLockCount;
    FinishRunning();
}

// Moves linearly in time: from 0 to 200, a quarter of the way through, it returns 50. The clock is
// capped at FEndTick, so a late call returns the target and does not overshoot.
Integer TVOZTabControlAnimationController::Current() const
{
    const Int64 Now = std::min(Int64(GetTimerClock()), FEndTick);
    return FStartOffset +
           MulDiv(FTargetOffset - FStartOffset, Integer(Now - FStartTick), Integer(FEndTick - FStartTick));
}

void TVOZTabControlAnimationController::Finish()
{
    delete std::exchange(FTimer, nullptr);
    Control()->SetScrollOffset(FTargetOffset);
    // SetScrollOffset does nothing if the offset is already right. A repaint is still needed,
    // because partly visible tabs that were shown during the animation may now have to disappear.
    Control()->Invalidate();
}

void TVOZTabControlAnimationController::Tick(TObject*)
{
    if (Int64(GetTimerClock()) < FEndTick)
        Control()->Changed(vtcScroll);
    else
        Finish();
}

// ---- Options ----

TVOZTabControlOptions::TVOZTabControlOptions(TVOZTabControl* AControl, TNotifyEvent AOnChange)
    : TVOZFonts(AControl, AOnChange), FControl(AControl), FSkin(TVOZTexture::Create(this)),
      FTextOffsets(TZOLRect::Create(TNotifyEvent(this, &TVOZTabControlOptions::OffsetsChanged))),
      FTextOffsetsActive(TZOLRect::Create(TNotifyEvent(this, &TVOZTabControlOptions::OffsetsChanged)))
{
    FSkin->SetAvailableValues({TVOZTextureAssignedValue::atavMask});
}

TVOZTabControlOptions::~TVOZTabControlOptions()
{
    delete FTextOffsetsActive;
    delete FTextOffsets;
    delete FSkin;
}

// Looks for the assigned font that suits the state: the hot variant first, then the state's own
// font, then the normal one. There is no step from playing to active: a tab that is both, with
// only FontActive assigned, uses the normal font.
TVOZFont* TVOZTabControlOptions::FontOf(Byte AState)
{
    const bool Hot = AState & vtsHot;
    Integer Primary = tfNormal;
    Integer HotVariant = tfHot;
    if ((AState & vtsPlaying) && (AState & vtsActive)) {
        Primary = tfPlayingActive;
        HotVariant = tfPlayingActiveHot;
    } else if (AState & vtsActive) {
        Primary = tfActive;
        HotVariant = tfActiveHot;
    } else if (AState & vtsPlaying) {
        Primary = tfPlaying;
        HotVariant = tfPlayingHot;
    }
    const auto Assigned = [this](Integer AIndex) { return !GetItem(AIndex)->GetAssignedValues().IsEmpty(); };
    if (Hot && Assigned(HotVariant)) return GetItem(HotVariant);
    if (Assigned(Primary)) return GetItem(Primary);
    return GetItem(tfNormal);
}

void TVOZTabControlOptions::SetAutoSize(bool AValue)
{
    if (AValue == FAutoSize) return;
    FAutoSize = AValue;
    FControl->Changed(vtcLayout);
}

void TVOZTabControlOptions::SetAutoSizeMaxWidth(Integer AValue)
{
    // Negative widths become 0, which TabSize takes as no limit.
    AValue = std::max(AValue, 0);
    if (AValue == FAutoSizeMaxWidth) return;
    FAutoSizeMaxWidth = AValue;
    FControl->Changed(vtcLayout);
}

void TVOZTabControlOptions::SetFillTheWidth(bool AValue)
{
    if (AValue == FFillTheWidth) return;
    FFillTheWidth = AValue;
    FControl->Recalculate();
}

void TVOZTabControlOptions::SetIndentBetweenTabs(Integer AValue)
{
    if (AValue == FIndentBetweenTabs) return;
    FIndentBetweenTabs = AValue;
    FControl->Recalculate();
}

void TVOZTabControlOptions::SetShowPartiallyVisibleTabs(bool AValue)
{
    if (AValue == FShowPartiallyVisibleTabs) return;
    FShowPartiallyVisibleTabs = AValue;
    // The option decides both which tabs are painted and which key positions exist, so a repaint
    // alone would leave the scroll stops out of date.
    FControl->Recalculate();
}

void TVOZTabControlOptions::SetZOrderSorting(TVOZTabControlTabsZOrder AValue)
{
    if (AValue == FZOrderSorting) return;
    FZOrderSorting = AValue;
    // The paint order is rebuilt only in a layout pass, so the change has to request one.
    FControl->Recalculate();
}

void TVOZTabControlOptions::SetSkin(TVOZTexture* AValue)
{
    // The options keep their own texture object and take over the contents, so pointers to it stay
    // valid.
    FSkin->Assign(AValue);
}

void TVOZTabControlOptions::SetSkinFillMode(TVOZSkinFillMode AValue)
{
    if (AValue == FSkinFillMode) return;
    FSkinFillMode = AValue;
    FControl->Invalidate();
}

void TVOZTabControlOptions::SetTextAlignment(TAlignment AValue)
{
    if (AValue == FTextAlignment) return;
    FTextAlignment = AValue;
    FControl->Invalidate();
}

void TVOZTabControlOptions::SetTextOffsets(TZOLRect* AValue)
{
    FTextOffsets->Assign(AValue);
}

void TVOZTabControlOptions::SetTextOffsetsActive(TZOLRect* AValue)
{
    FTextOffsetsActive->Assign(AValue);
}

// ---- Services ----

TVOZTabControlService::TVOZTabControlService(TVOZTabControl* AControl)
    : TVOZBindingProviderCustomService(AControl), FControl(AControl)
{}

// Direction 0 goes towards the first tab and 1 towards the last, as in ScrollStep.
bool TVOZTabControlServiceAction::Execute()
{
    Control()->ScrollStep(FDirection);
    return true;
}

// Scrolling makes sense while the outermost tab on that side is not fully visible. Without tabs
// there is no end to look at, and the action is disabled.
bool TVOZTabControlServiceAction::GetEnabled()
{
    TVOZTabControlViewInfo* View = Control()->ViewInfo();
    TVOZTabControlTab* End = FDirection == 0 ? View->Tabs()->First() : View->Tabs()->Last();
    return End && View->Visibility(End) != vtvFully;
}

UnicodeString TVOZTabControlServiceAction::GetHint()
{
    return LangGet(u"Actions", u"Tabs." + FName);
}

// Describes the strip to a scroll bar in one of two units. With AutoAlignTabs it counts key
// positions, so four positions give a range of 0 to 3 with a page of 1; otherwise it counts
// pixels. Scroll must read its value in the same unit.
void TVOZTabControlServiceViewport::GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage, Integer& ADelta,
                                                  Integer& AValue)
{
    TVOZTabControlViewInfo* View = Control()->ViewInfo();
    AMin = 0;
    if (Control()->TabsOptions()->AutoAlignTabs()) {
        AMax = View->KeyPositions().Count() - 1;
        APage = 1;
        ADelta = 1;
        AValue = View->KeyPositions().Nearest(View->ScrollOffset);
        return;
    }
    AMax = View->ContentLength();
    APage = View->AreaLength();
    ADelta = Control()->Scaled(5);
    AValue = View->ScrollOffset;
}

void TVOZTabControlServiceViewport::Scroll(Integer AValue)
{
    TVOZTabControlViewInfo* View = Control()->ViewInfo();
    // The lock ends the timed scroll first, since its next tick would overwrite the offset set
    // here.
    Control()->Animation()->Lock();
    if (Control()->TabsOptions()->AutoAlignTabs()) {
        // AValue is an index into the key positions here. It is clamped because tabs may have gone
        // since the range was read.
        if (View->KeyPositions().Count() > 0)
            Control()->SetScrollOffset(View->KeyPositions().Items(std::clamp(AValue, 0, View->KeyPositions().Count() - 1)));
    } else
        Control()->SetScrollOffset(AValue, false);
    Control()->Animation()->Unlock();
    Control()->Invalidate();
}

// In aligned mode one key position gives 0 - 0 >= 1, which is false: nothing to scroll. Two
// positions give 1 >= 1, and the viewport is enabled.
bool TVOZTabControlServiceViewport::GetEnabled()
{
    Integer Min = 0, Max = 0, Page = 0, Delta = 0, Value = 0;
    GetScrollInfo(Min, Max, Page, Delta, Value);
    return Max - Min >= Page;
}

// ---- Life ----

TVOZTabControl::TVOZTabControl(TComponent* AOwner)
    : TImplements(AOwner), FProvider(TVOZBindingProvider::Create(this))
{
    // The result is remembered so that BeforeDestruction unhooks only what was hooked.
    FHooked = ApiSucceeded(TOVIXCore::GetInstance()->Dispatcher()->Hook(this));
    FViewInfo = TVOZTabControlViewInfo::Create(this);
    FTabsOffset = TZOLRect::Create(TNotifyEvent(this, &TVOZTabControl::TabsOffsetChanged));
    FOptions = TVOZTabControlOptions::Create(this, TNotifyEvent(this, &TVOZTabControl::OptionsChanged));
    FDragDropIndicator = CreateResourceColor(this, claNone);
    FDragDropIndicatorBorder = CreateResourceColor(this, claNone);
    // Created after the options and colours. Until this pointer is set Changed merely collects
    // flags and Recalculate returns, so notifications raised while the parts are built cannot
    // start a layout.
    FAnimation = TVOZTabControlAnimationController::Create(this);
    FProvider->RegisterService(u"ScrollDown", TVOZTabControlServiceAction::Create(this, 0, u"ScrollDown"));
    FProvider->RegisterService(u"ScrollUp", TVOZTabControlServiceAction::Create(this, 1, u"ScrollUp"));
    FProvider->RegisterService(u"Viewport", TVOZTabControlServiceViewport::Create(this));
    SetAllowFading(true);
}

TVOZTabControl::~TVOZTabControl()
{
    if (FReplaceRegion) DeleteObject(FReplaceRegion);
    delete FViewInfo;
    FViewInfo = nullptr;
    delete FDragDropIndicatorBorder;
    delete FDragDropIndicator;
    delete FOptions;
    delete FTabsOffset;
    delete FAnimation;
    FProvider = nullptr;
}

// Shuts the control down while its parts still exist: drag timers and core messages stop first,
// then scrolling. Tabs are cleared here because their destructors call back into the control.
void TVOZTabControl::BeforeDestruction()
{
    EndDrag();
    if (FHooked) (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(this);
    FHooked = false;
    FAnimation->Lock();
    // Has no matching decrement: removing the tabs below requests layouts, and the lock keeps them
    // from being carried out.
    ++FUpdateLock;
    FViewInfo->Tabs()->Clear();
    TImplements::BeforeDestruction();
}

TVOZBindings* TVOZTabControl::CreateBindings()
{
    return TVOZTabControlBindings::Create(this);
}

void TVOZTabControl::RegisterPins()
{
    TImplements::RegisterPins();
    Bindings()->RegisterPropertyPin(u"SkinDrawingState", u"SkinDrawingIndex", 0);
}

// ---- Setters ----

void TVOZTabControl::SetDragDropIndicator(TZOLResourceColor* AValue)
{
    FDragDropIndicator->Assign(AValue);
}

void TVOZTabControl::SetDragDropIndicatorBorder(TZOLResourceColor* AValue)
{
    FDragDropIndicatorBorder->Assign(AValue);
}

void TVOZTabControl::SetTabsOffset(TZOLRect* AValue)
{
    FTabsOffset->Assign(AValue);
}

void TVOZTabControl::SetTabsOptions(TVOZTabControlOptions* AValue)
{
    FOptions->Assign(AValue);
}

void TVOZTabControl::SetSkinDrawingIndex(Integer AValue)
{
    if (AValue == FSkinDrawingIndex) return;
    FSkinDrawingIndex = AValue;
    Invalidate();
}

void TVOZTabControl::SetVerticalLayout(bool AValue)
{
    if (AValue == FViewInfo->Vertical) return;
    FViewInfo->Vertical = AValue;
    const auto Mode = AValue ? TZOLSkinImageTiledAreasMode::tpmVertical : TZOLSkinImageTiledAreasMode::tpmHorizontal;
    if (Skin()->Image() && Skin()->Image()->TiledAreasMode() != Mode) {
        // The image may be shared, so the skin gets its own before the tiling mode is changed, and
        // the pointer is fetched again afterwards.
        Skin()->MakeUnique();
        if (TZOLSkinImageSetItem* Image = Skin()->Image()) Image->SetTiledAreasMode(Mode);
    }
    Recalculate();
}

// ---- States ----

Byte TVOZTabControl::TabState(const TVOZTabControlTab* ATab) const
{
    Byte Result = 0;
    // The test for null matters, because a null tab would otherwise match a field that holds no
    // tab.
    if (ATab && ATab == FActiveTab) Result |= vtsActive;
    if (ATab && ATab == FHotTab) Result |= vtsHot;
    if (ATab && ATab == FPlayingTab) Result |= vtsPlaying;
    return Result;
}

// Picks the skin frame, falling back when the skin has too few. Even frames are inactive and odd
// ones active. An active, hot and playing tab gets frame 7 of 8; with 6 frames the hot look is
// dropped and it gets 5; with 4 the playing look is dropped and it gets 3; with 2 it gets 1.
Integer TVOZTabControl::FrameOf(Byte AState, Integer AFrameCount)
{
    const bool Active = AState & vtsActive;
    const bool Hot = AState & vtsHot;
    const bool Playing = AState & vtsPlaying;
    if (Hot && Playing && AFrameCount >= 8) return Active ? 7 : 6;
    if (Playing && AFrameCount >= 6) return Active ? 5 : 4;
    if (Hot && AFrameCount >= 4) return Active ? 3 : 2;
    return Active ? 1 : 0;
}

// Called from the tab's destructor. Clears each reference the control still holds, so that no
// later paint, click or drop reaches a deleted tab.
void TVOZTabControl::TabDestroying(TVOZTabControlTab* ATab)
{
    if (FActiveTab == ATab) FActiveTab = nullptr;
    if (FHotTab == ATab) FHotTab = nullptr;
    if (FPlayingTab == ATab) FPlayingTab = nullptr;
    if (FDragSource == ATab) FDragSource = nullptr;
    if (FDropInfo.Tab == ATab) FDropInfo.Reset();
    if (FViewInfo && FViewInfo->PaintOrder()) FViewInfo->PaintOrder()->Extract(ATab);
}

void TVOZTabControl::SetActiveTab(TVOZTabControlTab* ATab)
{
    if (ATab == FActiveTab) return;
    // Fades hold pictures of the old state, so they end on both the tab that loses the role and
    // the one that gains it.
    if (FActiveTab) TVOZAnimations::Stop(FActiveTab);
    if (ATab) TVOZAnimations::Stop(ATab);
    FActiveTab = ATab;
    Changed(vtcLayout | vtcLooks);
    // Comes after the change, so that it can use the new rectangles if the layout ran at once.
    if (ATab) ScrollIntoView(ATab);
}

void TVOZTabControl::SetPlayingTab(TVOZTabControlTab* ATab)
{
    if (ATab == FPlayingTab) return;
    FPlayingTab = ATab;
    Changed(vtcLayout | vtcLooks);
}

// Moves the hot state and lets the tab that loses it fade out; the newly hot tab changes at once.
// A null tab means that the pointer is over none.
void TVOZTabControl::SetHotTab(TVOZTabControlTab* ATab)
{
    if (ATab == FHotTab) return;
    // A hint on show belongs to the tab the pointer has just left.
    if (TApplication* App = Application()) App->CancelHint();
    TVOZTabControlTab* Old = FHotTab;
    if (Old && !Old->Bounds.IsEmpty() && IsFadingAllowed()) {
        // DrawTab would paint a running fade instead of the tab's real state, so the old one ends
        // before new frames are taken.
        TVOZAnimations::Stop(Old);
        auto* Fade = TVOZAnimation::Create(static_cast<IZOLAnimateControl*>(Old), TZOLAnimatorCrossFade::Create(), -1);
        const TRect R = Old->Bounds;
        PaintAt(Fade->Frame1(), R, [&](TVOZRenderBuffer* ABuffer) { DrawTab(ABuffer, Old, R); });
        // Must stand between the two pictures: the first shows the tab hot, the second without the
        // hot state.
        FHotTab = ATab;
        PaintAt(Fade->Frame2(), R, [&](TVOZRenderBuffer* ABuffer) { DrawTab(ABuffer, Old, R); });
        Fade->Run();
    }
    FHotTab = ATab;
    Changed(vtcLooks);
}

// ---- Changes ----

void TVOZTabControl::BeginUpdate()
{
    ++FUpdateLock;
    TImplements::BeginUpdate();
}

void TVOZTabControl::EndUpdate()
{
    TImplements::EndUpdate();
    // Works off what was collected during the update; with no flags pending Changed returns at
    // once.
    if (--FUpdateLock == 0) Changed(0);
}

// The single gate for changes: flags add up until no lock is held and both view info and animation
// exist. Zero as an argument means "apply what is pending".
void TVOZTabControl::Changed(Byte AFlags)
{
    FPendingChanges |= AFlags;
    if (FPendingChanges == 0 || FUpdateLock > 0 || !FViewInfo || !FAnimation) return;
    ApplyChanges();
}

// Carries out the collected changes in a fixed order: bounds, then tab layout and paint order,
// then the scroll offset, since each step reads the result of the one before.
void TVOZTabControl::ApplyChanges()
{
    const Byte Flags = FPendingChanges;
    const bool Layout = Flags & (vtcBounds | vtcLayout);
    // Nested calls to Changed, such as the one from SetScrollOffset, only set flags while this is
    // held, so the pass does not start itself again.
    ++FUpdateLock;
    if (Layout) {
        FAnimation->FinishRunning();
        FViewInfo->Tabs()->StopAnimations();
    }
    if (Flags & vtcBounds) {
        const TRect& Offsets = FTabsOffset->Value();
        const TRect Client = GetClientRect();
        FViewInfo->Bounds = TRect(Client.Left + Scaled(Offsets.Left), Client.Top + Scaled(Offsets.Top),
                                  Client.Right - Scaled(Offsets.Right), Client.Bottom - Scaled(Offsets.Bottom));
    }
    if (Flags & vtcLayout) {
        FViewInfo->Calculate();
        FViewInfo->CalculateZOrder();
    }
    // Passing the present offset moves it to the nearest of the new key positions: if 0, 100, 200
    // became 0, 90, 180, an offset of 100 turns into 90.
    if (Layout) SetScrollOffset(FViewInfo->ScrollOffset);
    if ((Flags & vtcScroll) && FAnimation->Running()) FViewInfo->ScrollOffset = FAnimation->Current();
    Invalidate();
    // Also drops the flags that the steps above have set themselves; they would otherwise cause a
    // second pass.
    FPendingChanges = 0;
    --FUpdateLock;
    // Comes after the lock is released, so bound scroll bars and buttons read finished values.
    // Plain animation ticks do not get here.
    if (Layout) FProvider->ChangedAll();
}

// Requests a full layout with scrolling locked, so that no timer works with positions that are
// about to change.
void TVOZTabControl::Recalculate()
{
    if (!FAnimation) return;
    FAnimation->Lock();
    Changed(vtcBounds | vtcLayout);
    FAnimation->Unlock();
}

void TVOZTabControl::Refresh()
{
    TImplements::Refresh();
    Recalculate();
}

void TVOZTabControl::BoundsChanged()
{
    TImplements::BoundsChanged();
    Recalculate();
    // A smaller area can push the active tab out of view, so it is brought back after the layout.
    ScrollIntoView(FActiveTab);
}

void TVOZTabControl::DpiChanged()
{
    TImplements::DpiChanged();
    Recalculate();
}

// ---- Scrolling ----

void TVOZTabControl::SetScrollOffset(Integer AValue, bool ASnap)
{
    // Free offsets are allowed while a pan or an animation is under way; otherwise the strip would
    // jump between key positions instead of following.
    if (ASnap && !FPanning && !FAnimation->Running())
        AValue = FViewInfo->KeyPositions().Snap(AValue, FViewInfo->ScrollOffset);
    if (AValue == FViewInfo->ScrollOffset) return;
    FViewInfo->ScrollOffset = AValue;
    Changed(vtcBounds);
}

// Steps to the neighbouring key position, counted from the one nearest to the present offset; at
// either end the clamp keeps it in place.
void TVOZTabControl::ScrollStep(Byte ADirection)
{
    TVOZTabControlKeyPositions& Keys = FViewInfo->KeyPositions();
    if (FViewInfo->Tabs()->Count() == 0 || Keys.Count() == 0) return;
    const Integer Index = std::clamp(Keys.Nearest(FViewInfo->ScrollOffset) + (ADirection == 0 ? -1 : 1), 0,
                                     Keys.Count() - 1);
    FAnimation->AnimateTo(Keys.Items(Index));
}

// Scrolls just far enough to show the tab; a null or fully visible tab changes nothing. With
// 0..300 visible, a tab at 280..380 needs a delta of 80, which AnimateTo then rounds to a key
// position.
void TVOZTabControl::ScrollIntoView(TVOZTabControlTab* ATab)
{
    if (!ATab || FViewInfo->Visibility(ATab) == vtvFully) return;
    const Integer Start = FViewInfo->StartOf(ATab->Bounds);
    const Integer End = FViewInfo->EndOf(ATab->Bounds);
    const Integer VisibleStart = FViewInfo->ScrollOffset;
    const Integer VisibleEnd = VisibleStart + FViewInfo->AreaLength();
    Integer Delta = 0;
    if (Start < VisibleStart)
        Delta = Start - VisibleStart;
    else if (End > VisibleEnd)
        Delta = std::min(End - VisibleEnd, Start - VisibleStart);
    if (Delta != 0) FAnimation->AnimateTo(FViewInfo->ScrollOffset + Delta);
}

// ---- Service ----

void TVOZTabControl::ActionServiceChanged()
{
    // Groups the exchange into one update, so the strip is laid out once for all tabs and not for
    // each of them.
    zoUpdating(*this, [&] {
        FViewInfo->Tabs()->Clear();
        FService.Reset();
        TVOZBindingLink* Link = nullptr;
        TInterfacePtr<IInterface> Service;
        if (Bindings()->QueryService(u"Action", IVOZBindingServiceTabControl::IID, Link, Service))
            (void)Supports(Service.get(), FService);
        if (!FService) return;
        FService->EnumTabs([this](TVOZTabKey AKey) { TabAdded(AKey); });
        // Called for its last step, which takes over the active and playing tab now that the tabs
        // exist.
        TabChanged(nullptr);
    });
}

// Reads both roles anew from the service. A key without a tab gives null, which clears the role.
void TVOZTabControl::UpdateActiveAndPlaying()
{
    if (!FService) return;
    SetActiveTab(FViewInfo->Tabs()->Find(FService->GetActiveTab()));
    SetPlayingTab(FViewInfo->Tabs()->Find(FService->GetPlayingTab()));
}

void TVOZTabControl::TabAdded(TVOZTabKey AKey)
{
    // A key reported twice is ignored, which keeps keys unique in the list.
    if (FService && FViewInfo->Tabs()->IndexOf(AKey) < 0) FViewInfo->Tabs()->Add(AKey);
}

void TVOZTabControl::TabChanged(TVOZTabKey AKey)
{
    if (TVOZTabControlTab* Tab = FViewInfo->Tabs()->Find(AKey)) {
        // Read before the layout: a changed caption can resize the tab and push it out. One that
        // was in view is kept there, while one out of view does not pull the strip towards itself.
        const bool Visible = FViewInfo->Visibility(Tab) != vtvNone;
        Changed(vtcLayout);
        if (Visible) ScrollIntoView(Tab);
    }
    UpdateActiveAndPlaying();
}

void TVOZTabControl::TabMakeVisible(TVOZTabKey AKey)
{
    ScrollIntoView(FViewInfo->Tabs()->Find(AKey));
}

void TVOZTabControl::TabMoved(TVOZTabKey AKey, Integer ANewIndex)
{
    TVOZTabControlTabList* Tabs = FViewInfo->Tabs();
    const Integer Index = Tabs->IndexOf(AKey);
    // An unknown key or an index outside the list leaves the order as it is.
    if (Index < 0 || ANewIndex < 0 || ANewIndex >= Tabs->Count()) return;
    Tabs->Move(Index, ANewIndex);
    Changed(vtcLayout);
}

void TVOZTabControl::TabRemoved(TVOZTabKey AKey)
{
    zoUpdating(*this, [&] { FViewInfo->Tabs()->Remove(AKey); });
}

void TVOZTabControl::CoreMessage(Integer AMessage, Integer, void*, HRESULT&)
{
    // A new skin can change the tab sizes, so the active tab may have left the visible part.
    if (AMessage == Integer(VOZ_CORE_SKINLOADED)) ScrollIntoView(FActiveTab);
}

// ---- Painting ----

TRect TVOZTabControl::TextRectOf(TVOZTabControlTab* ATab, const TRect& R) const
{
    // The same offsets as in TabSize, so a tab sized to its caption leaves the caption its
    // measured width unless the maximum cuts it.
    const TRect& Offsets =
        ((TabState(ATab) & vtsActive) ? FOptions->TextOffsetsActive() : FOptions->TextOffsets())->Value();
    return TRect(R.Left + Scaled(Offsets.Left), R.Top + Scaled(Offsets.Top), R.Right - Scaled(Offsets.Right),
                 R.Bottom - Scaled(Offsets.Bottom));
}

void TVOZTabControl::DrawTab(TVOZRenderBuffer* ARenderer, TVOZTabControlTab* ATab, const TRect& R)
{
    // A running fade paints its own frames in place of the tab.
    if (TVOZAnimations::Draw(ATab, ARenderer, R)) return;
    const Byte State = TabState(ATab);
    ARenderer->DrawTexture(R, FOptions->Skin(), FrameOf(State, FOptions->Skin()->FrameCount()), 255);
    if (!FService) return;
    const UnicodeString Caption = FService->GetTabCaption(ATab->Key);
    if (Caption.empty()) return;
    ARenderer->DrawText(TextRectOf(ATab, R), Caption, TVOZFont::GetTempFont(FOptions->FontOf(State)),
                        FOptions->TextAlignment(), TVerticalAlignment::taVerticalCenter, true);
}

// In overlay mode the skin is drawn here, beneath the tabs. In the other mode a region covering
// the whole client area is prepared instead: PaintContent cuts the painted tabs out of it, and
// PaintFrame fills what is left with the skin.
void TVOZTabControl::Paint(TVOZRenderBuffer* ARenderer)
{
    if (FOptions->SkinFillMode() == TVOZSkinFillMode::pfmOverlay) {
        ARenderer->DrawTexture(GetClientRect(), Skin(), FSkinDrawingIndex, 255);
        return;
    }
    // Releases a region left from a paint that did not get as far as PaintFrame.
    if (FReplaceRegion) DeleteObject(FReplaceRegion);
    const TRect Client = GetClientRect();
    FReplaceRegion = CreateRectRgn(Client.Left, Client.Top, Client.Right, Client.Bottom);
}

void TVOZTabControl::PaintContent(TVOZRenderBuffer* ARenderer)
{
    TVOZSavedClip Saved = nullptr;
    TRect Clip;
    if (FViewInfo->Bounds.IsEmpty() || !ARenderer->IntersectClip(FViewInfo->Bounds, Saved, &Clip)) return;
    // Moves the origin so that tabs can be drawn with their strip coordinates. With the area at 10
    // and an offset of 100 the shift is -90, and a tab at 120 appears at 30.
    const TPoint Shift = FViewInfo->ToControl({}).TopLeft();
    const TPoint Origin = ARenderer->MoveOrigin(Shift.X, Shift.Y);
    // The clip has to move the opposite way to be comparable with the tab rectangles.
    Clip.Offset(-Shift.X, -Shift.Y);
    TVOZTabControlTabList* Order = FViewInfo->PaintOrder();
    for (Integer I = 0; I < Order->Count(); ++I) {
        TVOZTabControlTab* Tab = Order->Tab(I);
        if (!FViewInfo->IsPainted(Tab) || !Tab->Bounds.IntersectsWith(Clip)) continue;
        DrawTab(ARenderer, Tab, Tab->Bounds);
        if (FReplaceRegion) {
            // The region is in control coordinates, unlike the tab rectangles, so each cut is
            // converted first.
            const TRect R = FViewInfo->ToControl(Tab->Bounds);
            const HRGN Cut = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
            CombineRgn(FReplaceRegion, FReplaceRegion, Cut, RGN_DIFF);
            // CombineRgn does not take over its source, so the cut is freed for each tab.
            DeleteObject(Cut);
        }
    }
    // Origin and clip go back in the reverse order of their setting.
    ARenderer->RestoreOrigin(Origin);
    ARenderer->RestoreClip(Saved);
}

// Finishes the skin left open by Paint, then draws the drop indicator last, on top of the tabs.
void TVOZTabControl::PaintFrame(TVOZRenderBuffer* ARenderer)
{
    if (FReplaceRegion) {
        ARenderer->FillRegion(GetClientRect(), FReplaceRegion, claNone, Skin(), FSkinDrawingIndex);
        DeleteObject(std::exchange(FReplaceRegion, nullptr));
    }
    TImplements::PaintFrame(ARenderer);
    const TAlphaColor Border = FDragDropIndicatorBorder->GetValue();
    if (!FDropInfo.Bounds.IsEmpty()) {
        if (FDropInfo.HasArrow) {
            if (IsSet(Border)) ARenderer->FillRectangle(FDropInfo.Bounds, Border);
        } else {
            TAlphaColor Fill = FDragDropIndicator->GetValue();
            // Only a fully opaque colour is thinned, so that the target stays readable: 0xFF336699
            // becomes 0x32336699. An alpha chosen by the skin is kept.
            if (IsSet(Fill) && (Cardinal(Fill) >> 24) == 255)
                Fill = TAlphaColor((Cardinal(Fill) & 0x00FFFFFF) | (Cardinal(IndicatorAlpha) << 24));
            if (IsSet(Fill)) ARenderer->FillRectangle(FDropInfo.Bounds, Fill);
            if (IsSet(Border)) ARenderer->FillRectangleWithFrame(FDropInfo.Bounds, claNone, Border);
        }
    }
    if (!FDropInfo.Polygon.empty() && IsSet(Border)) ARenderer->FillPolygon(FDropInfo.Polygon, Border);
}

// ---- Menus, hints, gestures ----

bool TVOZTabControl::HasContextMenu(TMouseButton AButton)
{
    return AButton == TMouseButton::mbRight && TImplements::HasContextMenu(AButton);
}

TObject* TVOZTabControl::GetContextTarget(const TPoint& APoint)
{
    // Over a tab there is no context target; elsewhere the control itself is it.
    return FViewInfo->TabAt(APoint, true) ? nullptr : this;
}

void TVOZTabControl::GetHint(TVOZHintData& AData, const TPoint& APoint)
{
    if (FHotTab && FService) {
        AData.Text = FService->GetTabHint(FHotTab->Key);
        // An empty hint from the service falls back to the control's own.
        if (!AData.Text.empty()) return;
    }
    TImplements::GetHint(AData, APoint);
}

void TVOZTabControl::GetGestureOptions(TInteractiveGestures& AGestures, TInteractiveGestureOptions& AOptions)
{
    AGestures = {TInteractiveGesture::igPan};
    AOptions = {FViewInfo->Vertical ? TInteractiveGestureOption::igoPanSingleFingerVertical
                                    : TInteractiveGestureOption::igoPanSingleFingerHorizontal};
}

void TVOZTabControl::Gesture(const TGestureEventInfo& AInfo, bool& AHandled)
{
    if (AInfo.GestureID != igiPan) return;
    AHandled = true;
    FPanning = true;
    // Storing the starting point first makes the first movement zero, so the strip does not jump
    // when the finger goes down.
    if (AInfo.Flags & gfBegin) FPanPoint = AInfo.Location;
    const Integer Moved = FViewInfo->Vertical ? AInfo.Location.Y - FPanPoint.Y : AInfo.Location.X - FPanPoint.X;
    FPanPoint = AInfo.Location;
    // The strip follows the finger: moving 15 to the right turns an offset of 100 into 85.
    if (Moved != 0) SetScrollOffset(FViewInfo->ScrollOffset - Moved, false);
    if (AInfo.Flags & gfEnd) {
        // Has to be cleared before the next call, since SetScrollOffset does not snap while
        // panning.
        FPanning = false;
        SetScrollOffset(FViewInfo->ScrollOffset);
        // Needed even if the offset did not change, because partly visible tabs were painted only
        // for the pan.
        Invalidate();
    }
}

// ---- Mouse ----

TVOZMouseButtons TVOZTabControl::GetMouseButtons()
{
    return voMouseButton(TMouseButton::mbLeft) | voMouseButton(TMouseButton::mbRight) |
           voMouseButton(TMouseButton::mbMiddle);
}

Integer TVOZTabControl::GetMouseHitMode(const TPoint& APoint)
{
    // A press outside the tabs lets the user move the window by the strip.
    return FViewInfo->TabAt(APoint, true) ? 1 : voPressMovesWindow;
}

void TVOZTabControl::MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    const bool Double = AShift.Contains(TShiftStateItem::ssDouble);
    TVOZTabControlTab* Tab = FViewInfo->TabAt(APoint, true);
    // A single left press arms a drag. It starts only when MouseMove sees the pointer travel far
    // enough, and an armed source of null means that there is nothing to drag.
    if (AButton == TMouseButton::mbLeft && !Double) {
        FDragState = 0;
        FDragSource = Tab;
    }
    // Double presses are answered here; MouseUp skips a release flagged as double, so the tab is
    // not activated as well.
    if (Double && FService && !ComponentState().Contains(TComponentStateItem::csDesigning)) {
        if (AButton == TMouseButton::mbLeft) {
            if (!Tab)
                (void)FService->CreateTab();
            else if (Tab == FActiveTab && FService->CanCloseByDoubleClick())
                FService->CloseTab(Tab->Key);
            else
                FService->ActivateTab(Tab->Key, 0);
        } else if (AButton == TMouseButton::mbMiddle && Tab)
            FService->CloseTab(Tab->Key);
    }
    TImplements::MouseDown(AButton, AShift, APoint);
}

void TVOZTabControl::MouseHover(bool AEntered)
{
    TImplements::MouseHover(AEntered);
    if (!AEntered) SetHotTab(nullptr);
}

// Serves both a tab dragged within the strip and data dragged in from outside. Timers that already
// run are kept.
void TVOZTabControl::StartDragTimers()
{
    FDragTimers = true;
    if (!FDragScrollTimer)
        FDragScrollTimer =
            TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZTabControl::DragScrollTimer), DragScrollInterval)->Start();
    if (!FDragActivateTimer)
        FDragActivateTimer =
            TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZTabControl::DragActivateTimer), DragActivateInterval)
                ->Start();
}

// FDragState is 0 before a drag, 1 during it and 2 after it was cancelled. While it is not 0 the
// pointer drives the drop target, and hot tracking rests.
void TVOZTabControl::MouseMove(TShiftState AShift, const TPoint& APoint)
{
    if (FDragSource && FDragState == 0 && CheckStartDrag(APoint, MouseDownPoint(), TargetDPI())) {
        FDragState = 1;
        StartDragTimers();
    }
    if (FDragState != 0) {
        DragOverUpdate(APoint);
        return;
    }
    SetHotTab(FViewInfo->TabAt(APoint, true));
    SetCursor(SmallInt(FHotTab && FHotTab != FActiveTab ? crHandPoint : crDefault));
    TImplements::MouseMove(AShift, APoint);
}

void TVOZTabControl::MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    // Inherited handling can run code that destroys this control, so no field is touched until the
    // guard has been checked.
    const TVOZScopedWeakReference<TVOZTabControl> Guard(this);
    TImplements::MouseUp(AButton, AShift, APoint);
    if (!Guard.Get()) return;
    if (FDragTimers && FDragSource) {
        // A cancelled drag (state 2) moves nothing but still ends below. The tabs themselves are
        // reordered when the service reports the move through TabMoved.
        if (FDropInfo.Tab && FDragState == 1 && FService) FService->MoveTab(FDragSource->Key, FDropInfo.Index);
        EndDrag();
        return;
    }
    // The press never became a drag, so it counts as a click on the tab now under the pointer.
    FDragSource = nullptr;
    TVOZTabControlTab* Tab = FViewInfo->TabAt(APoint, true);
    if (!Tab || !FService || AShift.Contains(TShiftStateItem::ssDouble)) return;
    if (AButton == TMouseButton::mbMiddle)
        FService->CloseTab(Tab->Key);
    else
        FService->ActivateTab(Tab->Key, 0);
}

void TVOZTabControl::CancelMode()
{
    // The source stays set until the button is released, so that MouseUp recognises the end of a
    // drag and does not take it for a click.
    if (FDragState == 1) FDragState = 2;
}

void TVOZTabControl::MouseWheel(TShiftState AShift, bool AUp)
{
    TVOZTabControlTabList* Tabs = FViewInfo->Tabs();
    if (Tabs->Count() <= 1) return;
    const bool Ctrl = AShift.Contains(TShiftStateItem::ssCtrl);
    // Ctrl reverses the setting: if the wheel normally switches tabs, it scrolls with Ctrl, and
    // the other way round. During a drag the wheel just scrolls.
    if (!FDragTimers && Ctrl != TZOLCustomTabControl::MouseWheelSwitchesTabs) {
        if (!FService) return;
        const Integer Active = FActiveTab ? Tabs->TZOLObjectList::IndexOf(FActiveTab) : -1;
        const Integer Next = Active + (AUp ? -1 : 1);
        // No wrap-around: at the first or last tab, or without an active one, the wheel has no
        // effect.
        if (Active >= 0 && Next >= 0 && Next < Tabs->Count()) FService->ActivateTab(Tabs->Tab(Next)->Key, AUp ? -1 : 1);
        return;
    }
    ScrollStep(AUp ? 0 : 1);
}

// ---- Dragging ----

void TVOZTabControl::DragOverUpdate(const TPoint& APoint)
{
    // Kept for comparison: without a change of target there is no repaint, and the activation
    // timer runs on.
    const TVOZTabControlDragDropHitTestInfo Old = FDropInfo;
    // The hit tests below fill in fields only when they find a target, so the old ones have to go
    // first.
    FDropInfo.Reset();
    FDragPoint = APoint;
    TRect Inside = GetClientRect();
    Inside.Inflate(-Scaled(DropZoneInset), -Scaled(DropZoneInset));
    if (Inside.Contains(APoint)) {
        if (FDragSource)
            FViewInfo->DragOverTab(APoint, FDropInfo);
        else
            FViewInfo->DragOverData(APoint, FDropInfo);
        // Outside data may be dropped beside the tabs and make a new one, so it gets an indicator
        // without a target; a dragged tab does not.
        if (!FDragSource || FDropInfo.Tab) FViewInfo->CalculateDropIndicator(FDropInfo);
    }
    SetCursor(SmallInt(FDropInfo.Tab ? crDrag : crNoDrop));
    if (FDropInfo == Old) return;
    // The waiting time starts anew with each new target, so tabs merely passed over are not
    // activated.
    if (FDragActivateTimer) FDragActivateTimer->Restart();
    Invalidate();
}

// Returns to the state without a drag. Used after a drop, a release, a leave and on destruction,
// and does no harm when no drag is under way.
void TVOZTabControl::EndDrag()
{
    delete std::exchange(FDragScrollTimer, nullptr);
    delete std::exchange(FDragActivateTimer, nullptr);
    FDragTimers = false;
    FDropInfo.Reset();
    FDragSource = nullptr;
    FDragState = 0;
    SetCursor(SmallInt(crDefault));
    Invalidate();
}

// Uses the last known point, since a pointer at rest sends no moves. With an area of 0..400 at
// unit scale, 0 to 19 scrolls back and 380 to 399 forward.
void TVOZTabControl::DragScrollTimer(TObject*)
{
    const Integer Zone = Scaled(ScrollZone);
    const TRect& Area = FViewInfo->Bounds;
    const Integer At = FViewInfo->Vertical ? FDragPoint.Y : FDragPoint.X;
    const Integer Start = FViewInfo->StartOf(Area);
    const Integer End = FViewInfo->EndOf(Area);
    if (At >= Start && At < Start + Zone) {
        ScrollStep(0);
        // The tabs may have moved beneath the resting pointer, so the target is worked out again.
        DragOverUpdate(FDragPoint);
    } else if (At >= End - Zone && At < End) {
        ScrollStep(1);
        DragOverUpdate(FDragPoint);
    }
}

void TVOZTabControl::DragActivateTimer(TObject*)
{
    // Opens the tab under dragged data, so the user can go on to drop into its contents; dragging
    // a tab itself activates nothing.
    if (DraggingData() && FDropInfo.Tab && FService) FService->ActivateTab(FDropInfo.Tab->Key, 0);
}

void TVOZTabControl::DragEnter(TZOLDropTarget*)
{
    StartDragTimers();
}

void TVOZTabControl::DragLeave(TZOLDropTarget*)
{
    EndDrag();
}

void TVOZTabControl::DragOver(TZOLDropTarget*, TShiftState, const TPoint& APoint, TZOLDropAction&, bool& AAccept)
{
    DragOverUpdate(APoint);
    const bool Onto = FDropInfo.Tab && FDropInfo.Position == vtdOnto;
    // A null key asks the service whether the files may go into a new tab, as the pointer is not
    // on the middle of one.
    AAccept = FService && FService->CanDropFiles(Onto ? FDropInfo.Tab->Key : nullptr);
}

void TVOZTabControl::DragDrop(TZOLDropTarget* AData, const TPoint& APoint)
{
    // Works out the target for the final point, which may differ from the last one seen by
    // DragOver.
    DragOverUpdate(APoint);
    // Copied because EndDrag resets the field.
    const TVOZTabControlDragDropHitTestInfo Info = FDropInfo;
    const TVOZScopedWeakReference<TVOZTabControl> Guard(this);
    EndDrag();
    if (!FService) return;
    TZOLStringList* Got = nullptr;
    if (!AData->GetFiles(Got)) return;
    // The list from GetFiles is owned here and freed on return, so the service has it only for the
    // length of the call.
    const std::unique_ptr<TZOLStringList> Files(Got);
    if (Info.Tab && Info.Position == vtdOnto) {
        FService->DropFiles(Info.Tab->Key, Files.get());
        return;
    }
    // Turns the target into an insertion place: before tab 2 gives 2, after it gives 3, and -1
    // stands for no target tab.
    const Integer Index = !Info.Tab ? -1 : Info.Position == vtdBefore ? Info.Index : Info.Index + 1;
    UnicodeString Name;
    TZOLIniFile* Got2 = nullptr;
    // The settings block is optional; without it the name stays empty.
    if (AData->GetConfig(Got2)) {
        const std::unique_ptr<TZOLIniFile> Config(Got2);
        Name = CleanName(Config->ReadString(u"OVIX:Playlists", u"Name", {}));
    }
    FService->DropFilesAsNewTab(Index, Files.get(), Name);
}
