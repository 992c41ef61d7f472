// Toolbar mode, maximizing and restoring of skin windows.

#include "VOZ.Forms.Base.h"

#include "VOZ.Forms.Magnets.h"
#include "VOZ.Manager.h"

#include "UI.Screen.h"
#include "ZOL.Utils.Common.h"

#include <algorithm>

RTL_DEFINE_CLASS(TVOZFormToolBar);

// ---- Monitor references ----

Integer TVOZMonitorRef::LookUp()
{
    // Index keeps the monitor that was asked for; the one found goes into Cached, so each call
    // looks again at the monitors present.
    TZOLMonitorInfo Info;
    MonitorGetByIndex(Info, Index);
    Cached = Info.Index;
    return Cached;
}

void TVOZMonitorRef::GetMonitor(TZOLMonitorInfo& AInfo)
{
    MonitorGetByIndex(AInfo, LookUp());
}

bool TVOZMonitorRef::SameAs(TVOZMonitorRef& AOther)
{
    // Compares the monitors found rather than the stored indexes. LookUp writes Cached, which is
    // why neither side is const.
    return Edge == AOther.Edge && LookUp() == AOther.LookUp();
}

// ---- Toolbar ----

TVOZToolbarEdges TVOZFormToolBar::AllowedEdges()
{
    // Builds a mask with bit 1 << edge for each edge the window may dock to. A pinned window, a
    // design child and a bar without a supported state get 0.
    TVOZBaseForm* W = Form();
    if (!FAllowed || W->MasterFormPin()->IsPinned() || W->IsDesignChild()) return 0;
    if (!IsStateSupported(StateAutoHide) && !IsStateSupported(StateFixed) && !IsStateSupported(StateFloating))
        return 0;
    const TSizeConstraints* C = W->Constraints();
    TVOZToolbarEdges Edges = 0;
    // A bar at the left or right is laid out along the height, so the height must be sizable and
    // without a maximum; 0 means no limit.
    if ((W->SizingSides() & vossHeight) && C->MaxHeight() == 0)
        Edges |= (1 << TVOZMonitorRef::EdgeLeft) | (1 << TVOZMonitorRef::EdgeRight);
    if ((W->SizingSides() & vossWidth) && C->MaxWidth() == 0)
        Edges |= (1 << TVOZMonitorRef::EdgeTop) | (1 << TVOZMonitorRef::EdgeBottom);
    return Edges;
}

void TVOZFormToolBar::Activate(const TVOZMonitorRef& ARef)
{
    // Must be set before Reactivate, because SetState turns any state into auto-hide while the bar
    // is inactive.
    FActive = true;
    FMonitor = ARef;
    Reactivate();
}

void TVOZFormToolBar::Reactivate()
{
    // Setting the same state again would return at once in SetState, so the fixed state is left
    // and asked for anew to make UpdateAppBar run.
    if (FState != StateFixed) return;
    SetState(StateFloating);
    SetState(StateFixed);
}

void TVOZFormToolBar::Deactivate()
{
    // The fixed state is given up while the bar still counts as active, so UpdateAppBar runs
    // before the flag falls.
    if (FState == StateFixed) SetState(StateAutoHide);
    FActive = false;
}

void TVOZFormToolBar::SetState(Byte AValue)
{
    // Auto-hide is the fallback for an inactive bar and for an unsupported state, even where
    // auto-hide itself isn't supported.
    if (!FActive || !IsStateSupported(AValue)) AValue = StateAutoHide;
    if (AValue == FState) return;
    FState = AValue;
    UpdateAppBar();
    Form()->LockedChanged();
}

void TVOZFormToolBar::Register()
{
    TVOZFormList* List = VOZManager()->Toolbars();
    // Relies on the form state, so the bar must be active and the window neither minimized nor
    // maximized. A window already listed isn't added twice.
    if (Form()->GetFormState() == voFormStateToolbar && !List->Contains(Form())) List->Add(Form());
}

void TVOZFormToolBar::Unregister()
{
    // The manager may be gone already when windows are torn down.
    if (VOZManagerAssigned()) VOZManager()->Toolbars()->Remove(Form());
    if (FState == StateFixed) SetState(StateAutoHide);
}

TSize TVOZFormToolBar::BarSize() const
{
    const TVOZBaseForm* W = Form();
    const TSizeConstraints* C = W->Constraints();
    // The larger of the window's size, the least thickness and the constraint wins, so a bar can't
    // shrink to nothing.
    return {std::max({W->Width(), MinThickness, C->MinWidth()}),
            std::max({W->Height(), MinThickness, C->MinHeight()})};
}

void TVOZFormToolBar::GetBarRect(TRect& ARect)
{
    // The space a fixed bar reserves is the platform class's (UpdateAppBar).
    ARect = TVOZToolbarHelper::GetBarRect(FMonitor, Form()->ContentMargins(), false, BarSize());
}

bool TVOZFormToolBar::IsStateSupported(Byte AState)
{
    return !IsWine() && AState != StateFixed && AState <= StateFloating;
}

// ---- The window's states ----

void TVOZBaseForm::SaveNormalBounds()
{
    // Called before a state change: once the bar is active or the window maximized, its bounds are
    // no longer the ones to return to. Bounds in the middle of a drag don't count either.
    if (GetFormState() == voFormStateNormal && !IsDragging()) FNormalBounds = BoundsRect();
}

void TVOZBaseForm::ConstrainBounds()
{
    if (WindowState() != TWindowState::wsNormal || (FFlags & voffSnapPending)) return;
    const TSizeConstraints* C = Constraints();
    TRect R = BoundsRect();
    // The minimum is applied before the maximum, so the maximum wins if they conflict: a minimum
    // of 300 and a maximum of 200 give 200. A maximum of 0 means none.
    R.Right = R.Left + std::max(R.Width(), C->MinWidth());
    R.Bottom = R.Top + std::max(R.Height(), C->MinHeight());
    if (C->MaxWidth() > 0) R.Right = R.Left + std::min(R.Width(), C->MaxWidth());
    if (C->MaxHeight() > 0) R.Bottom = R.Top + std::min(R.Height(), C->MaxHeight());
    // Runs after the limits, so the rectangle of a pin or a bar has the last word.
    AdjustBounds(R);
    SetBoundsRect(R);
    UpdatePinnedForms();
}

void TVOZBaseForm::AdjustBounds(TRect& ARect)
{
    if (FMasterFormPin->IsPinned())
        FMasterFormPin->CalcBounds(ARect, FMasterForm->BoundsRect());
    else if (FToolBar->Active())
        FToolBar->GetBarRect(ARect);
}

void TVOZBaseForm::Relayout()
{
    // The margins come first, since the bar rectangle that ConstrainBounds asks for is worked out
    // from them.
    CalculateContentMargins();
    ConstrainBounds();
    FToolBar->Register();
    LockedChanged();
}

void TVOZBaseForm::SetToolbarMode(const TVOZMonitorRef& ARef, Byte AState)
{
    // The steps below move and resize the window and may lead back here; the flag ends such a
    // nested call.
    if (FFlags & voffToolbarSwitching) return;
    // A copy, because SameAs needs a reference it may change, and ARef must hold its value while
    // the bar's own reference is replaced.
    TVOZMonitorRef Ref = ARef;
    if (!(FToolBar->AllowedEdges() & (1 << Ref.Edge))) return;
    FFlags |= voffToolbarSwitching;
    const auto Done = [this] { FFlags &= Byte(~voffToolbarSwitching); };
    try {
        if (FToolBar->Active() && FToolBar->Monitor().SameAs(Ref)) return Done();
        if (FDocked && WindowState() == TWindowState::wsNormal) SetDocked(false);
        // The old place is given up and the normal bounds are saved before Activate, after which
        // the form state is no longer normal and SaveNormalBounds would do nothing.
        FToolBar->Unregister();
        SaveNormalBounds();
        FToolBar->Activate(Ref);
        SetWindowState(TWindowState::wsNormal);
        Relayout();
        FToolBar->SetState(AState);
    } catch (...) {
        Done();
        throw;
    }
    Done();
}

void TVOZBaseForm::LeaveSpecialStates()
{
    FToolBar->Unregister();
    FToolBar->Deactivate();
    if (WindowState() == TWindowState::wsMaximized) SetWindowState(TWindowState::wsNormal);
}

void TVOZBaseForm::RestoreNormal(const TPoint& APoint, IVOZDockSite* ADockSite)
{
    if (GetFormState() == voFormStateNormal) return;
    FToolBar->Unregister();
    FToolBar->Deactivate();
    SetWindowState(TWindowState::wsNormal);
    if (ADockSite) {
        // With a dock site only the normal size is restored, as the position is the site's
        // concern.
        SetBounds(Left(), Top(), FNormalBounds.Width(), FNormalBounds.Height());
        Dock(ADockSite);
    } else {
        // The margins must be those of the normal state before the rectangle is moved into the
        // work area by its visible content.
        CalculateContentMargins();
        TRect R = Bounds(APoint.X, APoint.Y, FNormalBounds.Width(), FNormalBounds.Height());
        voMoveIntoWorkArea(R, FContentMargins);
        SetBoundsRect(R);
    }
    Relayout();
    SetVisible(true);
}

void TVOZBaseForm::Maximize()
{
    if (!CanMaximize()) return;
    if (FDocked) SetDocked(false);
    FToolBar->Unregister();
    // Saved before the state changes, since SaveNormalBounds ignores a window that is already
    // maximized.
    SaveNormalBounds();
    SetWindowState(TWindowState::wsMaximized);
    Relayout();
}

void TVOZBaseForm::ToggleMaximize()
{
    if (WindowState() == TWindowState::wsMaximized)
        RestoreNormal(FNormalBounds.TopLeft(), nullptr);
    else
        Maximize();
}

void TVOZBaseForm::ValidateState()
{
    // A newly applied skin may bring constraints that rule out the bar's edge or a maximized
    // window; either sends the window back to its normal bounds.
    const bool LostEdge =
        FToolBar->Active() && !(FToolBar->AllowedEdges() & (1 << FToolBar->Monitor().Edge));
    const bool LostMaximize = WindowState() == TWindowState::wsMaximized && !CanMaximize();
    if (LostEdge || LostMaximize) RestoreNormal(FNormalBounds.TopLeft(), nullptr);
}
