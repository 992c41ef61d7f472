/*
 * Turns mouse movement into window moves, docking and resizes, and builds a menu offering the same
 * targets by click. A drag object serves one gesture: its constructor records the grab, Track
 * follows the cursor through the virtual MoveTo, and Drop passes the last tracked point to DropAt,
 * which relies on the site MoveTo left behind. A resize works on its own rectangle and writes it
 * to the window in the destructor, so destruction is the commit. Menu items carry tags that the
 * click handlers turn back into edges, sites, states or DPI values.
 */
#include "VOZ.Forms.Impl.Utils.h"

#include "VOZ.Forms.Impl.h"
#include "VOZ.Forms.Magnets.h"
#include "VOZ.Manager.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Monitors.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Screen.h"

#include "RTL.Format.h"
#include "RTL.Math.h"

#include <algorithm>
#include <cmath>

RTL_DEFINE_CLASS(TVOZFormCustomDragger);
RTL_DEFINE_CLASS(TVOZFormDragger);
RTL_DEFINE_CLASS(TVOZFormDraggerDocked);
RTL_DEFINE_CLASS(TVOZFormResizer);
RTL_DEFINE_CLASS(TVOZToolbarPopup);

namespace {

TSize SizeOf(const TRect& R)
{
    return {R.Width(), R.Height()};
}

// AMargins is four distances, not a rectangle: 0..100 with a left margin of 8 and a right one of
// 10 gives 8..90. Nothing stops the result from turning inside out when the margins exceed the
// size.
TRect Inside(const TRect& R, const TRect& AMargins)
{
    return {R.Left + AMargins.Left, R.Top + AMargins.Top, R.Right - AMargins.Right, R.Bottom - AMargins.Bottom};
}

// Part AIndex of a text of parts separated by vertical bars.
UnicodeString PartOf(const UnicodeString& AText, Integer AIndex)
{
    size_t Start = 0;
    for (Integer I = 0; I < AIndex; ++I) {
        const size_t Bar = AText.find(u'|', Start);
        // Too few parts give an empty text, not an error, so a short translation leaves a blank
        // caption.
        if (Bar == UnicodeString::npos) return {};
        Start = Bar + 1;
    }
    // For index 1 of "a|b|c" Start is 2 and the next bar is at 3, so one character is taken. After
    // the last bar find returns npos, and the huge count that results is clipped by substr to the
    // end of the text.
    return AText.substr(Start, AText.find(u'|', Start) - Start);
}

} // namespace

// ---- TVOZFormCustomDragger ----

TVOZFormCustomDragger::TVOZFormCustomDragger(TVOZBaseForm* AForm, const TPoint& APoint)
    : FDragImage(TVOZDragImage::Create(true, AForm)), FForm(AForm), FContentMargins(AForm->ContentMargins())
{
    // The grab is kept as a fraction so that it still fits when the window changes size: x = 50 in
    // a width of 200 gives 0.25. The max with 1 avoids dividing by zero for an empty window.
    FGrabRatio = {float(APoint.X) / float(std::max(1, AForm->Width())),
                  float(APoint.Y) / float(std::max(1, AForm->Height()))};
    // Converted to the screen now, because a derived constructor may move the window, after which
    // APoint would name another place.
    FStartPoint = AForm->TControl::ClientToScreen(APoint);
    // Drop uses the current point, so a release without any Track lands where the button went
    // down.
    FCurrentPoint = FStartPoint;
    Screen()->SetCursor(crSizeAll);
}

TVOZFormCustomDragger::~TVOZFormCustomDragger()
{
    delete FDragImage;
    // Also puts back the bounds of the host windows that were recorded when their sites were
    // highlighted.
    Highlight(false);
    Screen()->SetCursor(crDefault);
}

void TVOZFormCustomDragger::Track()
{
    FCurrentPoint = MouseCursorPos();
    // The start point stays fixed through the drag, so an override of MoveTo can work out the
    // whole distance since the grab, not the step since the last call.
    MoveTo(FCurrentPoint, FStartPoint);
}

bool TVOZFormCustomDragger::HitTestEdge(const TPoint& APoint, TVOZMonitorRef& AMonitor)
{
    const Integer Threshold = zoScaleByDpi(EdgeThreshold, FForm->GetCurrentDpi());
    // AllowedEdges is a bit set indexed by edge, so edge 2 is tested with the value 4. Callers
    // read AMonitor only after a true answer.
    return TVOZToolbarHelper::HitTestEdge(APoint, Threshold, AMonitor) &&
           (FForm->ToolBar()->AllowedEdges() & (1 << AMonitor.Edge));
}

TSize TVOZFormCustomDragger::GetDragSize(const TPoint&, bool AIncludeMargins)
{
    TSize Size{FForm->Width(), FForm->Height()};
    if (!AIncludeMargins) {
        Size.cx -= FContentMargins.Left + FContentMargins.Right;
        Size.cy -= FContentMargins.Top + FContentMargins.Bottom;
    }
    return Size;
}

void TVOZFormCustomDragger::Highlight(bool AOn)
{
    if (AOn) {
        for (const TInterfacePtr<IVOZDockSite>& Site : FDockSites) {
            // Bounds are noted before the site is highlighted. emplace keeps the first entry, so a
            // second site of the same host cannot replace the original bounds with ones taken
            // after the first highlight.
            if (TVOZBaseForm* Host = Site->GetHostForm()) FHostBounds.emplace(Host, Host->BoundsRect());
            Site->SetHighlighted(true);
        }
        return;
    }
    for (const TInterfacePtr<IVOZDockSite>& Site : FDockSites) Site->SetHighlighted(false);
    // The map holds plain pointers, and a host may have been destroyed since. It is looked up by
    // address in the manager's list before it is touched, and the manager itself may already be
    // gone.
    for (const auto& [Host, Bounds] : FHostBounds)
        if (VOZManagerAssigned() && VOZManager()->AllForms()->Contains(Host)) Host->SetBoundsRect(Bounds);
    FHostBounds.clear();
}

void TVOZFormCustomDragger::MoveTo(const TPoint& APoint, const TPoint&)
{
    TRect R;
    TVOZMonitorRef Edge;
    // A screen edge takes precedence over windows beneath the cursor; clearing the target site
    // keeps a later drop from docking there.
    if (HitTestEdge(APoint, Edge)) {
        FTargetForm = nullptr;
        FTargetSite = nullptr;
        R = TVOZToolbarHelper::GetBarRect(Edge, FContentMargins, false, GetDragSize(APoint, false));
    } else {
        TVOZBaseForm* Target = nullptr;
        TVOZFormList* Forms = VOZManager()->AllForms();
        // The first match in the manager's list order wins. The dragged window is skipped, since
        // it lies under the cursor itself, and docked windows are reached through their host.
        for (Integer I = 0; I < Forms->Count() && !Target; ++I) {
            TVOZBaseForm* Other = Forms->GetItem(I);
            if (Other != FForm && Other->TControl::Visible() && !Other->Docked() &&
                Other->BoundsRect().Contains(APoint))
                Target = Other;
        }
        // Keeps the previous target while the cursor is just outside it, so that the highlight
        // does not flicker at the border: 100 unscaled pixels are 150 at 150 % scaling. Another
        // window directly under the cursor has already been chosen above and takes over at once.
        if (!Target && FTargetForm) {
            TRect Kept = FTargetForm->BoundsRect();
            const Integer Keep = zoScaleByDpi(TargetKeepDistance, zoGetSystemDpi());
            Kept.Inflate(Keep, Keep);
            if (Kept.Contains(APoint)) Target = FTargetForm;
        }
        // Sites are listed again when the target changes, not at each mouse move. The old
        // highlight has to go while FDockSites still holds the old sites, and the new one can come
        // only after the list is refilled.
        if (Target != FTargetForm) {
            Highlight(false);
            FTargetForm = Target;
            FDockSites.clear();
            if (Target) VOZManager()->EnumDockSites(FForm, FDockSites, Target);
            // A docked window's present site stays a candidate, so it can be dropped back where it
            // came from.
            if (FForm->Docked() && FForm->DockSite()) FDockSites.emplace_back(FForm->DockSite());
            Highlight(true);
        }
        FTargetSite = nullptr;
        for (const TInterfacePtr<IVOZDockSite>& Site : FDockSites)
            if (Site->GetScreenRect().Contains(APoint)) {
                FTargetSite = Site;
                break;
            }
        // With a single candidate the cursor need not be inside its rectangle; being over or near
        // the target is enough. With two or more, the rectangle has to be hit.
        if (!FTargetSite && FDockSites.size() == 1) FTargetSite = FDockSites.front();
        if (FTargetSite)
            R = FTargetSite->GetScreenRect();
        else
            GetDragRect(APoint, R);
    }
    // The base GetDragRect returns an empty rectangle, so a window that moves live shows no
    // outline away from edges and sites.
    if (R.IsEmpty()) {
        FDragImage->Hide();
        return;
    }
    FDragImage->SetBoundsRect(R);
    FDragImage->ShowNoActivate();
}

// The edge is tested afresh at APoint, while the site is the one the last MoveTo chose. With
// neither, nothing is done and the window stays where it is.
void TVOZFormCustomDragger::DropAt(const TPoint& APoint)
{
    TVOZMonitorRef Edge;
    if (HitTestEdge(APoint, Edge))
        FForm->SetToolbarMode(Edge, FForm->ToolBar()->State());
    else if (FTargetSite)
        FForm->Dock(FTargetSite.get());
}

// ---- TVOZFormDragger ----

TVOZFormDragger::TVOZFormDragger(TVOZBaseForm* AForm, const TPoint& APoint)
    : TVOZFormCustomDragger(AForm, APoint), FGluedForms(nullptr)
{
    const Integer State = AForm->GetFormState();
    if (State == voFormStateToolbar || State == voFormStateMaximized) {
        const TSize Normal = SizeOf(AForm->NormalBounds());
        // Places the normal window so that the cursor holds it at the same fraction: a maximized
        // window 1600 wide grabbed at 400 has the ratio 0.25, so a normal width of 800 puts the
        // left edge 200 pixels left of the cursor.
        const TPoint Offset{Integer(std::lround(GrabRatio().X * float(Normal.cx))),
                            Integer(std::lround(GrabRatio().Y * float(Normal.cy)))};
        AForm->RestoreNormal(StartPoint() - Offset, nullptr);
    }
    // Created after the restore, when the window already has its normal bounds.
    FGluedForms = TVOZGluedForms::Create(AForm, AForm == VOZManager()->MainForm());
}

TVOZFormDragger::~TVOZFormDragger()
{
    delete FGluedForms;
}

void TVOZFormDragger::MoveTo(const TPoint& APoint, const TPoint& AStartPoint)
{
    // The target is judged by the cursor itself, before snapping. SnapMovement may then alter
    // Delta, so the window can stand a little off the cursor without changing which site is
    // chosen.
    TVOZFormCustomDragger::MoveTo(APoint, AStartPoint);
    TPoint Delta = APoint - AStartPoint;
    FGluedForms->SnapMovement(Delta);
    FGluedForms->MoveBy(Delta);
}

// ---- TVOZFormDraggerDocked ----

TSize TVOZFormDraggerDocked::GetDragSize(const TPoint& APoint, bool AIncludeMargins)
{
    const TSize Size = TVOZFormCustomDragger::GetDragSize(APoint, AIncludeMargins);
    Integer DisplayDpi = 1, RenderDpi = 1;
    // Only the returned DPI matters here; the two other results exist because the call asks for
    // them.
    const Integer Dpi = Form()->ChooseDpi(zoGetMonitorDpi(APoint), DisplayDpi, RenderDpi, true);
    const Integer Current = Form()->GetCurrentDpi();
    // A window 300 wide at 96 DPI, dragged to where it would take 144, gets an outline 450 wide.
    // Both sizes of the base method, with and without margins, are scaled this way.
    return {MulDiv(Size.cx, Dpi, Current), MulDiv(Size.cy, Dpi, Current)};
}

TRect TVOZFormDraggerDocked::DragRect(const TPoint& APoint, bool AIncludeMargins)
{
    TPoint TopLeft = APoint - TPoint{Integer(std::lround(GrabRatio().X * float(Form()->Width()))),
                                     Integer(std::lround(GrabRatio().Y * float(Form()->Height())))};
    // Moves the corner in by the margins to match the smaller size, so the outline lies on the
    // content and not on the invisible border around it.
    if (!AIncludeMargins) TopLeft = TopLeft + StartContentMargins().TopLeft();
    const TSize Size = GetDragSize(APoint, AIncludeMargins);
    return Bounds(TopLeft.X, TopLeft.Y, Size.cx, Size.cy);
}

void TVOZFormDraggerDocked::GetDragRect(const TPoint& APoint, TRect& ARect)
{
    ARect = DragRect(APoint, false);
}

void TVOZFormDraggerDocked::DropAt(const TPoint& APoint)
{
    TVOZMonitorRef Edge;
    // The base method handles both of these cases and tests the edge again; what follows is for a
    // drop on neither.
    if (HitTestEdge(APoint, Edge) || TargetSite()) return TVOZFormCustomDragger::DropAt(APoint);
    // Window bounds include the margins, so this rectangle is larger than the outline shown during
    // the drag.
    const TRect Outline = DragRect(APoint, true);
    Form()->Undock(Outline);
    // The outline is sized for the monitor's DPI already; the DPI change of the move must not scale it
    // again.
    if (Form()->BoundsRect() != Outline) Form()->SetBoundsRect(Outline);
}

// ---- TVOZFormResizer ----

TVOZFormResizer::TVOZFormResizer(TVOZBaseForm* AForm, const TPoint& APoint, Integer AHitCode)
    : FForm(AForm), FTarget(AForm->GetRootForm()), FHitCode(AHitCode), FDragImage(nullptr)
{
    // APoint belongs to AForm, not to the root window being sized, so AForm has to do the
    // conversion.
    FLastPoint = AForm->TControl::ClientToScreen(APoint);
    FRect = FTarget->BoundsRect();
    const TSizeConstraints* C = FTarget->Constraints();
    FMinSize = {C->MinWidth(), C->MinHeight()};
    FMaxSize = {C->MaxWidth(), C->MaxHeight()};
    FContentMargins = FTarget->ContentMargins();
    // Paired with EndBoundsChange in the destructor, which also runs for a resize that was never
    // dropped.
    FTarget->BeginBoundsChange();
    FDragImage = TVOZDragImage::Create(false, FTarget);
    FDragImage->SetBoundsRect(Inside(FRect, FContentMargins));
    FDragImage->ShowNoActivate();
}

TVOZFormResizer::~TVOZFormResizer()
{
    delete FDragImage;
    // The window may have been destroyed during the resize, so the pointer is checked against the
    // manager's list before use.
    if (!VOZManagerAssigned() || !VOZManager()->AllForms()->Contains(FTarget)) return;
    // FPending is cleared by Drop alone. A cancelled resize skips the new bounds but still closes
    // the bounds change begun in the constructor.
    if (!FPending) {
        FTarget->Perform(VOZ_NOTIFY, VOZN_BOUNDSCHANGING, 0);
        FTarget->SetBoundsRect(FRect);
        FTarget->Perform(VOZ_NOTIFY, VOZN_BOUNDSCHANGED, 0);
    }
    FTarget->EndBoundsChange();
}

TCursor TVOZFormResizer::GetCursor(TPoint)
{
    return voSizingCursor(FHitCode);
}

// Runs once, at the first Track, so the lists do not follow windows that move later. FLastPoint is
// then still the grab point, and the work area is that of the monitor where the resize began.
void TVOZFormResizer::BuildSnapLists()
{
    FSnapListsBuilt = true;
    TZOLMonitorInfo Monitor;
    MonitorGetByPoint(Monitor, FLastPoint);
    FSnapX = {Monitor.WorkArea.Left, Monitor.WorkArea.Right};
    FSnapY = {Monitor.WorkArea.Top, Monitor.WorkArea.Bottom};
    TVOZFormList* Forms = VOZManager()->AllForms();
    for (Integer I = 0; I < Forms->Count(); ++I) {
        TVOZBaseForm* Other = Forms->GetItem(I);
        if (Other == FTarget || !Other->TControl::Visible() || Other->Docked()) continue;
        const TRect Content = TVOZGluedForms::ContentRectOf(Other);
        FSnapX.insert(FSnapX.end(), {Content.Left, Content.Right});
        FSnapY.insert(FSnapY.end(), {Content.Top, Content.Bottom});
    }
}

// The opposite edge stays put and the limits apply to the distance from it. With the right edge at
// 500 and a minimum of 200, a left edge asked for at 350 gives a size of 150, is raised to 200 and
// returns 300.
Integer TVOZFormResizer::AdjustEdge(Integer ASide, Integer AEdge)
{
    const bool Horizontal = ASide == 0 || ASide == 2;
    const bool Far = ASide >= 2;
    const Integer Opposite = Horizontal ? (Far ? FRect.Left : FRect.Right) : (Far ? FRect.Top : FRect.Bottom);
    const Integer Min = Horizontal ? FMinSize.cx : FMinSize.cy;
    const Integer Max = Horizontal ? FMaxSize.cx : FMaxSize.cy;
    // The edge for a size, and the size an edge gives, within the limits.
    const auto EdgeFor = [&](Integer ASize) { return Far ? Opposite + ASize : Opposite - ASize; };
    const auto Limited = [&](Integer AValue) {
        Integer Size = Far ? AValue - Opposite : Opposite - AValue;
        Size = std::max(Size, Min);
        // A maximum of zero or less means no limit. It is applied after the minimum, so it wins if
        // the two conflict.
        if (Max > 0) Size = std::min(Size, Max);
        return EdgeFor(Size);
    };
    AEdge = Limited(AEdge);
    // Signed so that adding it leads from the window edge to the content edge: inwards is
    // rightwards on the left side and leftwards on the right. A left margin of 8 snapped to 0 puts
    // the window edge at -8.
    const Integer Margin = ASide == 0   ? FContentMargins.Left
                           : ASide == 1 ? FContentMargins.Top
                           : ASide == 2 ? -FContentMargins.Right
                                        : -FContentMargins.Bottom;
    const Integer Content = AEdge + Margin;
    const Integer Distance = zoScaleByDpi(SnapDistance, FTarget->GetCurrentDpi());
    // The first value within reach decides, not the nearest, and the work area stands first in the
    // lists. The comparison is strict: with a distance of 7, a gap of 6 snaps and 7 does not.
    for (const Integer Value : Horizontal ? FSnapX : FSnapY)
        if (std::abs(Value - Content) < Distance) {
            const Integer Snapped = Value - Margin;
            // A snap never takes the window below its minimum.
            if (Limited(Snapped) == Snapped) return Snapped;
            // A snap that breaks either limit is given up without trying later values, and the
            // limited edge is used as it is.
            break;
        }
    return AEdge;
}

void TVOZFormResizer::Track()
{
    if (!FSnapListsBuilt) BuildSnapLists();
    const TPoint Cursor = MouseCursorPos();
    TPoint Delta = Cursor - FLastPoint;
    // Codes 1 to 4 move one edge and 5 to 8 a corner; 8, for instance, sets both Right and Bottom.
    // No code sets two opposite edges.
    const bool Right = FHitCode == 3 || FHitCode == 6 || FHitCode == 8;
    const bool Bottom = FHitCode == 1 || FHitCode == 7 || FHitCode == 8;
    const bool Left = FHitCode == 2 || FHitCode == 5 || FHitCode == 7;
    const bool Top = FHitCode == 4 || FHitCode == 5 || FHitCode == 6;
    TRect R = FRect;
    if (Right) {
        R.Right = AdjustEdge(2, FRect.Right + Delta.X);
        Delta.X = R.Right - FRect.Right;
    } else if (Left) {
        R.Left = AdjustEdge(0, FRect.Left + Delta.X);
        Delta.X = R.Left - FRect.Left;
    } else {
        Delta.X = 0;
    }
    if (Bottom) {
        R.Bottom = AdjustEdge(3, FRect.Bottom + Delta.Y);
        Delta.Y = R.Bottom - FRect.Bottom;
    } else if (Top) {
        R.Top = AdjustEdge(1, FRect.Top + Delta.Y);
        Delta.Y = R.Top - FRect.Top;
    } else {
        Delta.Y = 0;
    }
    FRect = R;
    // Advances by the movement really made, not to the cursor, so the distance between cursor and
    // edge survives snaps and limits. Edge and last point at 500, cursor at 504, snap value 510:
    // both become 510. With the cursor back at 502, Delta is -8 and the edge returns to 502.
    FLastPoint = FLastPoint + Delta;
    FDragImage->SetBoundsRect(Inside(FRect, FContentMargins));
}

// ---- Window menu ----

void TVOZToolbarPopup::Notification(TComponent* AComponent, TOperation Operation)
{
    TVOZPopupMenu::Notification(AComponent, Operation);
    // The click handlers test FForm, so a menu that outlives its window does nothing.
    if (Operation == TOperation::opRemove && AComponent == FForm) FForm = nullptr;
}

TMenuItem* TVOZToolbarPopup::AddItem(TMenuItem* AParent, const UnicodeString& ACaption, Integer ATag,
                                     const TNotifyEvent& AOnClick)
{
    TMenuItem* Item = TMenuItem::Create(this);
    Item->SetCaption(ACaption);
    Item->SetTag(ATag);
    Item->OnClick = AOnClick;
    AParent->Add(Item);
    return Item;
}

void TVOZToolbarPopup::Fill(TVOZBaseForm* AForm)
{
    // The one popup passes from window to window, so the notice from the previous one is withdrawn
    // before the new one is asked for.
    if (FForm) FForm->RemoveFreeNotification(this);
    FForm = AForm;
    FForm->FreeNotification(this);
    Items()->Clear();
    FSites.clear();
    const auto Text = [](const UnicodeString& AName) { return LangGetActionTextOf(u"Form", AName); };
    const auto Line = [this](TMenuItem* AParent) { AddItem(AParent, cLineCaption, 0, nullptr); };
    TVOZFormToolBar* Bar = AForm->ToolBar();

    const TVOZToolbarEdges Edges = Bar->AllowedEdges();
    VOZManager()->EnumDockSites(AForm, FSites, nullptr);
    if (Edges != 0 || !FSites.empty()) {
        TMenuItem* DockTo = AddItem(Items(), Text(u"DockTo"), -1, nullptr);
        const UnicodeString EdgeNames = Text(u"DockToEdges");
        for (Byte Edge = 0; Edge < 4; ++Edge) {
            if (!(Edges & (1 << Edge))) continue;
            TMenuItem* Item = AddItem(DockTo, PartOf(EdgeNames, Edge), Edge,
                                      TNotifyEvent(this, &TVOZToolbarPopup::DockToEdgeClick));
            Item->SetRadioItem(true);
            Item->SetGroupIndex(1);
            Item->SetChecked(Bar->Active() && Bar->Monitor().Edge == Edge);
        }
        if (DockTo->Count() > 0) Line(DockTo);
        // The tag is an index into FSites, so the list must stay as it is until the next Fill.
        // Edges and sites share radio group 1, being alternatives to each other.
        for (size_t I = 0; I < FSites.size(); ++I) {
            TVOZBaseForm* Host = FSites[I]->GetHostForm();
            UnicodeString Caption = Format(Text(u"DockToWindow"), {Host ? Host->Caption() : UnicodeString()});
            // Several sites, possibly of the same host, are told apart by a number counted from 1:
            // the second ends in "-#2".
            if (FSites.size() > 1) Caption += u"-#" + IntToStr(Integer(I) + 1);
            TMenuItem* Item =
                AddItem(DockTo, Caption, Integer(I), TNotifyEvent(this, &TVOZToolbarPopup::DockToSiteClick));
            Item->SetRadioItem(true);
            Item->SetGroupIndex(1);
        }
        if (!FSites.empty()) Line(DockTo);
        // The tags must agree with ToolbarStateClick, which takes 12 and 10 by value and treats
        // the rest as fixed.
        static constexpr struct
        {
            const char16_t* Name;
            Integer Tag;
            Byte State;
        } States[] = {{u"Float", 12, TVOZFormToolBar::StateFloating},
                      {u"AutoHide", 10, TVOZFormToolBar::StateAutoHide},
                      {u"Fixed", 11, TVOZFormToolBar::StateFixed}};
        for (const auto& S : States) {
            if (!Bar->IsStateSupported(S.State)) continue;
            TMenuItem* Item =
                AddItem(DockTo, Text(S.Name), S.Tag, TNotifyEvent(this, &TVOZToolbarPopup::ToolbarStateClick));
            Item->SetRadioItem(true);
            Item->SetGroupIndex(2);
            Item->SetChecked(Bar->State() == S.State);
            Item->SetEnabled(Bar->Active());
        }
    }
    if (AForm->CanMaximize())
        AddItem(Items(), Text(u"DoMaximize"), 6, TNotifyEvent(this, &TVOZToolbarPopup::MaximizeClick))
            ->SetChecked(AForm->WindowState() == TWindowState::wsMaximized);
    if (Items()->Count() > 0)
        AddItem(Items(), Text(u"Undock"), 13, TNotifyEvent(this, &TVOZToolbarPopup::UndockClick))
            ->SetChecked(AForm->GetFormState() == voFormStateNormal);
    if (AForm->HasWindowMenu()) {
        Line(Items());
        TMenuItem* OnTop =
            AddItem(Items(), Text(u"StayOnTop"), 7, TNotifyEvent(this, &TVOZToolbarPopup::StayOnTopClick));
        // The item flips its own check mark while the handler flips the window's state. Both start
        // from the same value here, so they stay in step.
        OnTop->SetAutoCheck(true);
        OnTop->SetChecked(AForm->StayOnTop());
        TMenuItem* Lock = AddItem(Items(), Text(u"LockPlacement"), 5,
                                  TNotifyEvent(this, &TVOZToolbarPopup::LockPlacementClick));
        Lock->SetAutoCheck(true);
        Lock->SetChecked(AForm->Locked());
    }
    TMenuItem* Scaling = AddItem(Items(), Text(u"Scaling"), 14, nullptr);
    for (const Integer Percent : {50, 75, 100, 150, 200, 0}) {
        // The tag holds a DPI, not the percentage: 75 gives 72 and 150 gives 144. The last entry
        // has percentage 0, so it carries 0 and takes its caption from the message table.
        const Integer Dpi = MulDiv(96, Percent, 100);
        TMenuItem* Item = AddItem(Scaling, Percent == 0 ? LangGetMsg(43) : IntToStr(Percent) + u"%", Dpi,
                                  TNotifyEvent(this, &TVOZToolbarPopup::ScalingClick));
        Item->SetRadioItem(true);
        Item->SetChecked(AForm->CustomDpi() == Dpi);
    }
}

void TVOZToolbarPopup::DockToEdgeClick(TObject* Sender)
{
    if (!FForm) return;
    TZOLMonitorInfo Monitor;
    const TRect R = FForm->BoundsRect();
    // The centre decides the monitor when a window spans two: one from 1800 to 2200 has its centre
    // at 2000 and belongs to a monitor starting at 1920.
    MonitorGetByPoint(Monitor, {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    FForm->SetToolbarMode({-1, Monitor.Index, Byte(static_cast<TMenuItem*>(Sender)->Tag())},
                          FForm->ToolBar()->State());
}

void TVOZToolbarPopup::DockToSiteClick(TObject* Sender)
{
    const size_t Index = size_t(static_cast<TMenuItem*>(Sender)->Tag());
    // A negative tag turns into a huge index and fails the same bounds check.
    if (FForm && Index < FSites.size()) FForm->Dock(FSites[Index].get());
}

void TVOZToolbarPopup::ToolbarStateClick(TObject* Sender)
{
    if (!FForm) return;
    const Integer Tag = static_cast<TMenuItem*>(Sender)->Tag();
    FForm->ToolBar()->SetState(Tag == 12   ? TVOZFormToolBar::StateFloating
                               : Tag == 10 ? TVOZFormToolBar::StateAutoHide
                                           : TVOZFormToolBar::StateFixed);
}

void TVOZToolbarPopup::MaximizeClick(TObject*)
{
    if (FForm) FForm->ToggleMaximize();
}

void TVOZToolbarPopup::UndockClick(TObject*)
{
    // Goes back to the stored normal position, unlike a drag, which restores the window beneath
    // the cursor.
    if (FForm) FForm->RestoreNormal(FForm->NormalBounds().TopLeft(), nullptr);
}

void TVOZToolbarPopup::StayOnTopClick(TObject*)
{
    if (FForm) FForm->SetStayOnTop(!FForm->StayOnTop());
}

void TVOZToolbarPopup::LockPlacementClick(TObject*)
{
    if (FForm) FForm->SetLocked(!FForm->Locked());
}

void TVOZToolbarPopup::ScalingClick(TObject* Sender)
{
    if (FForm) FForm->SetCustomDpi(static_cast<TMenuItem*>(Sender)->Tag());
}

// Finds or creates the popup and fills it; putting it on screen is left to the caller. The manager
// owns the result, so the caller must not delete it, and the next call replaces its contents.
TVOZToolbarPopup* ShowWindowMenu(TVOZBaseForm* AForm)
{
    // Owned by the engine, so that it goes with the theme its style reads.
    TVOZManager* Engine = VOZManager();
    TVOZToolbarPopup* Popup = nullptr;
    for (Integer I = 0; I < Engine->ComponentCount() && !Popup; ++I)
        Popup = dynamic_cast<TVOZToolbarPopup*>(Engine->Components(I));
    if (!Popup) Popup = TVOZToolbarPopup::Create(Engine);
    Popup->Fill(AForm);
    return Popup;
}
