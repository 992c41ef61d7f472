/*
 * Runs the life of a skin window: setting up, showing, linking to a master window, docking into a
 * host, converting coordinates and sorting messages. What was asked for is kept apart from what is
 * on screen: FVisible is the wish, IsShowing weighs it against docking, the master and a running
 * skin update, and SetShowing carries it out. Dependent windows hang on their master, which passes
 * on opacity, visibility and, to pinned ones, its moves. Docking ends in SetParent, which sets
 * FDocked from the new parent. Bounds changes and skin updates are bracketed by paired calls or
 * notifications, whose counts and flags decide when anchors are captured and painting resumes.
 */
#include "VOZ.Forms.Base.h"

#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"

#include "UI.Application.h"
#include "UI.Painting.h"
#include "ZOL.Graphics.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Monitors.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Math.h"

RTL_DEFINE_CLASS(TVOZFormPersistent);
RTL_DEFINE_CLASS(TVOZFormList);

RTL_PUBLISH(TVOZBaseForm)
{
    // Written through the window's own setters, so a size set by property counts as a deliberate
    // bounds change and reaches the anchors.
    P.Property(u"Height", &TControl::Height, &TVOZBaseForm::SetHeight);
    P.Property(u"Width", &TControl::Width, &TVOZBaseForm::SetWidth);
}

// ---- Form list ----

TVOZBaseForm* TVOZFormList::GetItem(Integer AIndex) const
{
    // The list holds untyped pointers, so entries must have been added as TVOZBaseForm pointers
    // for this cast to be right.
    return static_cast<TVOZBaseForm*>(Items(AIndex));
}

void TVOZFormList::Notify(void* Ptr, TListNotification Action)
{
    inherited::Notify(Ptr, Action);
    if (OnChanged) OnChanged(this);
}

void TVOZFormList::SetVisibleOfPinned(bool AValue)
{
    for (Integer I = 0; I < Count(); ++I)
        if (GetItem(I)->MasterFormPin()->IsPinned()) GetItem(I)->SetVisible(AValue);
}

void TVOZFormList::LoadPlacement(TZOLIniFile* AIni)
{
    // Counting down keeps the remaining indexes valid if loading takes the current window out of
    // the list.
    for (Integer I = Count() - 1; I >= 0; --I)
        GetItem(I)->LoadPlacement(AIni);
}

void TVOZFormList::SavePlacement(TZOLIniFile* AIni)
{
    for (Integer I = 0; I < Count(); ++I)
        GetItem(I)->SavePlacement(AIni);
}

void TVOZFormList::ApplyAlphaSettings()
{
    for (Integer I = 0; I < Count(); ++I)
        GetItem(I)->ApplyAlphaSettings();
}

void TVOZFormList::SyncAlphaWithMaster()
{
    for (Integer I = 0; I < Count(); ++I)
        if (TVOZBaseForm* Master = GetItem(I)->MasterForm()) GetItem(I)->SetAlpha(Master->Alpha());
}

void TVOZFormList::FollowMaster(const TRect& AMasterBounds)
{
    for (Integer I = 0; I < Count(); ++I) {
        TVOZBaseForm* Form = GetItem(I);
        if (!Form->MasterFormPin()->IsPinned()) continue;
        TRect R;
        // Works from the bounds passed in rather than asking the master for them.
        Form->MasterFormPin()->CalcBounds(R, AMasterBounds);
        Form->SetBoundsRect(R);
    }
}

void TVOZFormList::UpdateVisibility()
{
    for (Integer I = 0; I < Count(); ++I)
        GetItem(I)->UpdateVisibility();
}

// ---- Construction ----

TVOZBaseForm::TVOZBaseForm()
    : TImplements(nullptr, 0), FInitialSize(TZOLSize::Create()), FRenderBuffer(CreateRenderBuffer(0, 0)),
      FMagnetRectOffsets(TZOLRect::Create()), FMasterFormPin(TVOZFormMasterFormPin::Create(this)),
      FPlaceAnchors(TVOZFormPlaceAnchors::Create(this)), FUpdateRegion(TZOLRegion::Create())
{
    FMagnetRectOffsets->OnValidate = TZOLRectValidateEvent(this, &TVOZBaseForm::MagnetRectOffsetsValidate);
    FMagnetRectOffsets->OnChange = TNotifyEvent(this, &TVOZBaseForm::MagnetRectOffsetsChanged);
}

void TVOZBaseForm::AfterConstruction()
{
    // The steps that need the descendant's slots run once the object is whole.
    FToolBar = CreateToolBar();
    SetPosition(TPosition::poDesigned);
    FInitialVisible = true;
    // A window starts hidden. FInitialVisible is a different thing: the default for a window whose
    // settings hold no Visible value.
    FVisible = false;
    FSizingSides = vossWidth | vossHeight;
    FDependentForms = TVOZFormList::Create();
    FAlphaBlendAnimation = CreateAlphaBlendAnimation();
    TControlStyle Style = ControlStyle();
    Style.Exclude(TControlStyleItem::csAcceptsControls);
    SetControlStyle(Style);
    SetBorderIcons({TBorderIcon::biSystemMenu, TBorderIcon::biMinimize});
    SetDefaultMonitor(TDefaultMonitor::dmDesktop);
    UpdateMagnetRectOffsets();
    // Registered before the first visibility update, since IsRegistered, and with it docking and
    // the stored visibility, depends on the manager's list.
    VOZManager()->AddForm(this);
    UpdateMaximizedInset();

    inherited::AfterConstruction();
    if (TVOZDesigner::IsActive()) SetParent(TVOZDesigner::GetControl());
    UpdateVisibility();
}

void TVOZBaseForm::BeforeDestruction()
{
    // Leaves the master first, while the links on both sides are still whole.
    SetMasterForm(nullptr);
    if (VOZManagerAssigned()) VOZManager()->RemoveForm(this);
    delete FAlphaBlendAnimation;
    FAlphaBlendAnimation = nullptr;
    // The free notification is shared with the popup parent's link, which the platform drops first.
    while (FDependentForms->Count() > 0)
        FDependentForms->GetItem(FDependentForms->Count() - 1)->SetMasterForm(nullptr);
    delete FDependentForms;
    // Set to null because UpdatePinnedForms and SetMasterForm test it, and both can still be
    // reached during the rest of the destruction.
    FDependentForms = nullptr;
    // Docked windows are the engine's: they float off instead of going with their host.
    for (Integer I = ControlCount() - 1; I >= 0; --I)
        if (auto* Docked = dynamic_cast<TVOZBaseForm*>(Controls(I))) Docked->SetParent(nullptr);
    inherited::BeforeDestruction();
}

TVOZBaseForm::~TVOZBaseForm()
{
    // These parts last until the destructor, since messages that arrive while the window is being
    // torn down still use them.
    delete FMasterFormPin;
    delete FPlaceAnchors;
    delete FInitialSize;
    delete FMagnetRectOffsets;
    delete FUpdateRegion;
    delete FToolBar;
    delete FScaledBuffer;
    delete FRenderBuffer;
}

TVOZFormAlphaBlendAnimation* TVOZBaseForm::CreateAlphaBlendAnimation()
{
    return TVOZFormAlphaBlendAnimation::Create(this);
}

TVOZFormToolBar* TVOZBaseForm::CreateToolBar()
{
    return TVOZFormToolBar::Create(this);
}

bool TVOZBaseForm::IsDestroying() const
{
    return ComponentState().Contains(TComponentStateItem::csDestroying);
}

void TVOZBaseForm::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // A master that is destroyed reports itself here, so FMasterForm doesn't keep pointing at it.
    if (Operation == TOperation::opRemove && AComponent == FMasterForm) SetMasterForm(nullptr);
}

// ---- Visibility ----

void TVOZBaseForm::SetVisible(bool AValue)
{
    if (AValue == FVisible || !TVOZDesigner::AllowFormChange(this)) return;
    FInSetVisible = true;
    FVisible = AValue;
    try {
        VisibleChanged();
    } catch (...) {
        FInSetVisible = false;
        throw;
    }
    FInSetVisible = false;
}

bool TVOZBaseForm::IsShowing()
{
    // A docked window isn't shown on its own account, and a skin update hides it for a time.
    // Otherwise a dependent window goes with its master, unless it is an active bar or the
    // designer is running.
    return !FDocked && !FSkinUpdating && FVisible &&
           (TVOZDesigner::IsActive() || FToolBar->Active() || !FMasterForm ||
            FMasterForm->TControl::Visible());
}

void TVOZBaseForm::UpdateVisibility()
{
    if (!IsDestroying()) SetShowing(IsShowing());
}

void TVOZBaseForm::VisibleChanged()
{
    UpdateVisibility();
    Perform(VOZ_NOTIFY, VOZN_VISIBILITYCHANGED, LPARAM(this));
}

void TVOZBaseForm::SetShowing(bool AValue)
{
    // Showing a window can lead back here through messages and broadcasts; the flag turns such
    // calls away until this one is through.
    if (AValue == TControl::Visible() || (FFlags & voffVisibilityChanging)) return;
    FFlags |= voffVisibilityChanging;
    try {
        AnimateShowing(AValue);
        TControl::SetVisible(AValue);
        VOZManager()->SetFormVisible(this);
        VOZManager()->Broadcast(VOZN_VISIBILITYCHANGED, LPARAM(this), true);
        if (AValue && FToolBar->Active()) zoForceForegroundWindow(Handle());
        // Follows the change of TControl::Visible, which IsShowing of the dependent windows reads.
        FDependentForms->UpdateVisibility();
        TVOZDesigner::FormStateChanged(this);
    } catch (...) {
        FFlags &= Byte(~voffVisibilityChanging);
        throw;
    }
    FFlags &= Byte(~voffVisibilityChanging);
    // Changes asked for while the flag was set were turned away, so the state is checked once
    // more. This ends when the wish and the screen agree.
    UpdateVisibility();
}

void TVOZBaseForm::Show()
{
    SetVisible(true);
    BringToFront();
}

void TVOZBaseForm::DoClose(TCloseAction& AAction)
{
    // Keeps FVisible in step for a dependent window, or the next visibility update would show it
    // again.
    if (FMasterForm) SetVisible(false);
    inherited::DoClose(AAction);
}

// ---- Master form ----

bool TVOZBaseForm::IsInMasterChain(TVOZBaseForm* AForm) const
{
    // Starts with the window itself, so a window counts as part of its own chain.
    for (const TVOZBaseForm* F = this; F; F = F->FMasterForm)
        if (F == AForm) return true;
    return false;
}

void TVOZBaseForm::SetMasterForm(TVOZBaseForm* AForm)
{
    // A master that already depends on this window is refused silently, as is the window itself.
    // If B follows A, making B the master of A does nothing. Without this, SetAlpha and
    // GetAlphaBlendAnimation could go round in circles.
    if (AForm == FMasterForm || (AForm && AForm->IsInMasterChain(this))) return;
    const bool Destroying = IsDestroying();
    if (TVOZBaseForm* Old = FMasterForm) {
        if (!Destroying) SetShowInTaskBar(TShowInTaskbar::stDefault);
        Old->RemoveFreeNotification(this);
        // The old master may be in destruction with its list already deleted.
        if (Old->FDependentForms) Old->FDependentForms->Remove(this);
    }
    FMasterForm = AForm;
    if (AForm) {
        AForm->FreeNotification(this);
        AForm->FDependentForms->Add(this);
        SetShowInTaskBar(TShowInTaskbar::stNever);
    }
    if (!Destroying) {
        if (!AForm) {
            SetPopupParent(nullptr);
            SetPopupMode(TPopupMode::pmNone);
        } else if (TVOZBaseForm* Top = AForm->GetRootForm(); !Top || Top == this) {
            // The popup parent is the root of the master, since a docked master has no native
            // window of its own. If that root is this very window, it can't be its own parent and
            // the choice is left to pmAuto.
            SetPopupParent(nullptr);
            SetPopupMode(TPopupMode::pmAuto);
        } else {
            SetPopupParent(Top);
        }
        // The owner is given to Windows in CreateParams, so an existing window has to be created
        // again to get the new one.
        if (HandleAllocated()) RecreateWnd();
        Realign();
    }
    if (AForm) SetAlpha(AForm->Alpha());
    UpdateVisibility();
}

void TVOZBaseForm::CreateParams(TCreateParams& AParams)
{
    inherited::CreateParams(AParams);
    // For a top-level window this is the owner, and Windows keeps an owned window above its owner.
    if (FMasterForm && !Parent()) AParams.WndParent = FMasterForm->Handle();
}

void TVOZBaseForm::CreateWnd()
{
    FActive = false;
    inherited::CreateWnd();
    UpdateBorderIcons();
}

// ---- Opacity ----

void TVOZBaseForm::SetAlpha(Byte AValue)
{
    if (AValue == FAlpha) return;
    FAlpha = AValue;
    // Passes the value down through all levels. FAlpha is set before the loop, so a call that
    // comes back with the same value stops at once.
    for (Integer I = 0; I < FDependentForms->Count(); ++I)
        FDependentForms->GetItem(I)->SetAlpha(AValue);
    AlphaChanged();
}

TVOZFormAlphaBlendAnimation* TVOZBaseForm::GetAlphaBlendAnimation() const
{
    // Climbs to the topmost master, so a whole group of windows shares one animation.
    return FMasterForm ? FMasterForm->GetAlphaBlendAnimation() : FAlphaBlendAnimation;
}

// ---- State ----

Integer TVOZBaseForm::GetFormState() const
{
    switch (WindowState()) {
    case TWindowState::wsMinimized:
        return voFormStateMinimized;
    case TWindowState::wsMaximized:
        return voFormStateMaximized;
    default:
        // An active bar counts only while the window is neither minimized nor maximized.
        return FToolBar->Active() ? voFormStateToolbar : voFormStateNormal;
    }
}

void TVOZBaseForm::SetLocked(bool AValue)
{
    if (AValue == FLocked) return;
    FLocked = AValue;
    LockedChanged();
}

void TVOZBaseForm::SetDocked(bool AValue)
{
    if (AValue == FDocked) return;
    if (AValue) {
        // FDocked isn't set here: it changes when the site gives the window its new parent, and
        // stays false if no site is found.
        DockToDefault();
        return;
    }
    TRect R;
    if (!IsDestroying()) {
        TZOLMonitorInfo Info;
        // Floats the window off to the centre of the monitor its host is on: 300 wide on a monitor
        // from 0 to 1920 starts at 810. During destruction the rectangle stays empty, as Undock
        // then doesn't use it.
        MonitorGetByPoint(Info, GetRootForm()->BoundsRect().CenterPoint());
        R = Bounds(Info.Bounds.Left + (Info.Bounds.Width() - Width()) / 2,
                   Info.Bounds.Top + (Info.Bounds.Height() - Height()) / 2, Width(), Height());
    }
    Undock(R);
}

// The site's component name, for the error texts.
static UnicodeString DockSiteName(IVOZDockSite* ASite)
{
    auto* Component = dynamic_cast<TComponent*>(ASite);
    return Component ? Component->Name() : UnicodeString();
}

void TVOZBaseForm::Dock(IVOZDockSite* ASite)
{
    if (!ASite || ASite == FDockSite.get()) return;
    // Both refusals come before the old site is released, so a failed attempt leaves the window
    // docked where it was.
    if (!IsRegistered()) throw EVOZDockingError(SVOZFormCannotBeDocked, {Name()});
    if (!ASite->CanAccept(this))
        throw EVOZDockSiteCannotAcceptForm(SVOZDockSiteCannotAcceptForm, {DockSiteName(ASite), Name()});
    if (TInterfacePtr<IVOZDockSite> Old = FDockSite) {
        Old->Release();
        FDockSite = nullptr;
    }
    LeaveSpecialStates();
    // Set before Accept, since code that runs meanwhile, such as SizingSides, reads it. A failing
    // Accept takes it back, but the window doesn't return to its former site.
    FDockSite = ASite;
    try {
        ASite->Accept(this);
    } catch (...) {
        FDockSite = nullptr;
        throw;
    }
}

void TVOZBaseForm::DockToDefault()
{
    TInterfacePtr<IVOZDockSite> Site;
    if (VOZManager()->FindDockSite(this, Site)) Dock(Site.get());
}

void TVOZBaseForm::Undock(const TRect& ARect)
{
    // A local reference is used for the release, and the bounds are set last, once the window is
    // out of the site.
    TInterfacePtr<IVOZDockSite> Site = FDockSite;
    if (!Site) return;
    Site->Release();
    FDockSite = nullptr;
    if (!IsDestroying()) SetBoundsRect(ARect);
}

void TVOZBaseForm::SetParent(TWinControl* AParent)
{
    if (IsDestroying()) {
        inherited::SetParent(AParent);
        return;
    }
    TWinControl* Target = AParent;
    // In the designer a window without a parent goes back to the design surface instead of the
    // desktop.
    if (!Target && IsDesignChild()) Target = TVOZDesigner::GetControl();
    // Raises FBoundsChangeCount through HandleNotification. The matching VOZN_BOUNDSCHANGED must
    // follow on the failing path too, or the count would stay raised and later changes would all
    // count as deliberate.
    Perform(VOZ_NOTIFY, VOZN_BOUNDSCHANGING, 0);
    // A top-level window becomes a child window of our own, without a native window.
    if (!Parent() && Target && HandleAllocated()) DestroyHandle();
    // Set ahead of the change, because handlers that run inside it already ask whether the window
    // is docked. After a failure it is worked out again from the actual parent.
    FDocked = dynamic_cast<TVOZBaseForm*>(Target) != nullptr;
    try {
        inherited::SetParent(Target);
    } catch (...) {
        FDocked = dynamic_cast<TVOZBaseForm*>(Parent()) != nullptr;
        Perform(VOZ_NOTIFY, VOZN_BOUNDSCHANGED, 0);
        throw;
    }
    Perform(VOZ_NOTIFY, VOZN_BOUNDSCHANGED, 0);
    // Needs the new parent and FDocked in place, as a docked window takes its host's DPI.
    ScaleForCurrentDPI();
    UpdateVisibility();
    // A child's handle waits for its parent's.
    if (!Target || Target->HandleAllocated()) HandleNeeded();
    FRenderBuffer->Resize(0, 0);
}

bool TVOZBaseForm::IsRegistered() const
{
    return VOZManager()->Forms()->Contains(const_cast<TVOZBaseForm*>(this));
}

bool TVOZBaseForm::IsDesignChild() const
{
    TWinControl* Desktop = TVOZDesigner::GetControl();
    if (!Desktop) return false;
    for (TWinControl* P = Parent(); P; P = P->Parent())
        if (P == Desktop) return true;
    return false;
}

bool TVOZBaseForm::CanMove() const
{
    return !FDocked && !FMasterFormPin->IsPinned();
}

TVOZBaseForm* TVOZBaseForm::GetRootForm()
{
    TVOZBaseForm* Form = this;
    // Climbs from host to host, passing over ordinary controls in between. A docked window without
    // a skin window above it ends the search.
    while (Form->FDocked) {
        TVOZBaseForm* Host = nullptr;
        for (TWinControl* P = Form->Parent(); P && !Host; P = P->Parent())
            Host = dynamic_cast<TVOZBaseForm*>(P);
        if (!Host) break;
        Form = Host;
    }
    return Form;
}

bool TVOZBaseForm::IsStayOnTop()
{
    return inherited::IsStayOnTop() || FToolBar->IsAutoHide();
}

bool TVOZBaseForm::CanMaximize()
{
    const TSizeConstraints* C = Constraints();
    // Needs both sides sizable and without a maximum, as a maximized window takes whatever size
    // the monitor has.
    return SizingSides() == (vossWidth | vossHeight) && C->MaxWidth() == 0 && C->MaxHeight() == 0 &&
           !FToolBar->Active() && !FMasterFormPin->IsPinned() && !IsDesignChild();
}

bool TVOZBaseForm::CanMinimize()
{
    return Application()->MainForm() == this &&
           (!FToolBar->Active() || FToolBar->State() == TVOZFormToolBar::StateFloating);
}

bool TVOZBaseForm::CanDrag()
{
    return !FMasterFormPin->IsPinned() && !IsDesignChild() && !FLocked;
}

bool TVOZBaseForm::CanResize()
{
    // A docked window depends on its root here: inside a maximized host it can't be resized,
    // though it is in the normal state itself.
    return CanDrag() && GetRootForm()->WindowState() == TWindowState::wsNormal && !FToolBar->IsFixed();
}

void TVOZBaseForm::UpdateBorderIcons()
{
    TBorderIcons Icons = {TBorderIcon::biSystemMenu};
    if (CanMaximize()) Icons.Include(TBorderIcon::biMaximize);
    if (CanMinimize()) Icons.Include(TBorderIcon::biMinimize);
    SetBorderIcons(Icons);
}

// ---- Geometry ----

void TVOZBaseForm::SetBorderWidth(Integer AValue)
{
    if (AValue < 1) AValue = 0;
    if (AValue == FBorderWidth) return;
    FBorderWidth = AValue;
    CalculateContentMargins();
}

void TVOZBaseForm::SetContentOffset(const TPoint& AValue)
{
    if (AValue == FContentOffset) return;
    FContentOffset = AValue;
    Invalidate();
    UpdatePinnedForms();
}

Byte TVOZBaseForm::SizingSides() const
{
    // While docked, the host's sides apply. FSizingSides keeps the window's own value for when it
    // floats again.
    if (FDocked && FDockSite)
        if (TVOZBaseForm* Host = FDockSite->GetHostForm()) return Host->SizingSides();
    return FSizingSides;
}

void TVOZBaseForm::SetSizingSides(Byte AValue)
{
    if (AValue == SizingSides()) return;
    FSizingSides = AValue;
    UpdateBorderIcons();
}

void TVOZBaseForm::SetWidth(Integer AValue)
{
    // Marks the change as deliberate until EndBoundsChange, which has to run after an exception as
    // well.
    BeginBoundsChange();
    try {
        TControl::SetWidth(AValue);
    } catch (...) {
        EndBoundsChange();
        throw;
    }
    EndBoundsChange();
}

void TVOZBaseForm::SetHeight(Integer AValue)
{
    BeginBoundsChange();
    try {
        TControl::SetHeight(AValue);
    } catch (...) {
        EndBoundsChange();
        throw;
    }
    EndBoundsChange();
}

void TVOZBaseForm::EndBoundsChange()
{
    // Must come before the count drops, since BoundsChanged captures anchors only while it is
    // above zero.
    BoundsChanged();
    --FBoundsChangeCount;
}

void TVOZBaseForm::BoundsChanged()
{
    // Anchors follow deliberate changes to a free window in its normal state. Bounds set outside
    // such a bracket, during a snap or while settings load leave them alone.
    if (FBoundsChangeCount > 0 && !FDocked && GetFormState() == voFormStateNormal &&
        !(FFlags & (voffSnapPending | voffPlacementLoading)))
        FPlaceAnchors->Capture(BoundsRect());
}

void TVOZBaseForm::MagnetRectOffsetsValidate(TObject*, TRect& AValue)
{
    AValue.Left = std::max(AValue.Left, 0);
    AValue.Top = std::max(AValue.Top, 0);
    AValue.Right = std::max(AValue.Right, 0);
    AValue.Bottom = std::max(AValue.Bottom, 0);
}

void TVOZBaseForm::UpdateMagnetRectOffsets()
{
    FMagnetRectOffsets->SetValue({});
    UpdateBorderIcons();
}

void TVOZBaseForm::ConstrainSize()
{
    const TSizeConstraints* C = Constraints();
    TVOZSizeConstraints Limits{C->MinWidth(), C->MinHeight(), C->MaxWidth(), C->MaxHeight()};
    SetBounds(Left(), Top(), Limits.ClampWidth(Width()), Limits.ClampHeight(Height()));
}

// ---- Pinned windows ----

void TVOZBaseForm::PinChanged()
{
    Realign();
    Invalidate();
}

void TVOZBaseForm::UpdatePinnedForms()
{
    // Can be called after BeforeDestruction has deleted the list, hence the test.
    if (FDependentForms) FDependentForms->FollowMaster(BoundsRect());
}

// ---- DPI ----

void TVOZBaseForm::SetCustomDpi(Integer AValue)
{
    // 0 means no DPI of its own; anything else is brought into 48 to 480, so 20 becomes 48.
    if (AValue != 0) AValue = std::clamp(AValue, 48, 480);
    if (AValue == FCustomDpi) return;
    FCustomDpi = AValue;
    ScaleForCurrentDPI();
}

// ---- Painting ----

void TVOZBaseForm::RepaintFully()
{
    Invalidate();
    if (HandleAllocated()) UpdateWindow(Handle());
}

// ---- Coordinates ----

TPoint TVOZBaseForm::ClientToScreen(const TPoint& APoint)
{
    // A docked window adds its position and lets the host convert. A free one goes from render to
    // display pixels first: at 144 over 96 a point at 100 lies 150 display pixels from the origin.
    if (FDocked)
        if (auto* Host = dynamic_cast<TVOZBaseForm*>(Parent()))
            return Host->ClientToScreen(APoint + TPoint{Left(), Top()});
    const TPoint Scaled{MulDiv(APoint.X, FDisplayDpi, FRenderDpi), MulDiv(APoint.Y, FDisplayDpi, FRenderDpi)};
    return TControl::ClientToScreen(Scaled);
}

TPoint TVOZBaseForm::ScreenToClient(const TPoint& APoint)
{
    if (FDocked)
        if (auto* Host = dynamic_cast<TVOZBaseForm*>(Parent()))
            return Host->ScreenToClient(APoint) - TPoint{Left(), Top()};
    // The reverse order of ClientToScreen: the window's origin is taken off first, then display
    // pixels become render pixels.
    const TPoint P = TControl::ScreenToClient(APoint);
    return {MulDiv(P.X, FRenderDpi, FDisplayDpi), MulDiv(P.Y, FRenderDpi, FDisplayDpi)};
}

TRect TVOZBaseForm::ClientToScreenRect(const TRect& ARect)
{
    // Both corners are converted, so the size is scaled along with the position.
    const TPoint TopLeft = ClientToScreen(TPoint{ARect.Left, ARect.Top});
    const TPoint BottomRight = ClientToScreen(TPoint{ARect.Right, ARect.Bottom});
    return {TopLeft.X, TopLeft.Y, BottomRight.X, BottomRight.Y};
}

TPoint TVOZBaseForm::WindowClientToScreen(const TPoint& APoint)
{
    // For points already in display pixels, as Windows gives them; a free window doesn't scale
    // them. A docked one has no native window and goes through its host.
    return FDocked ? ClientToScreen(APoint) : TControl::ClientToScreen(APoint);
}

TPoint TVOZBaseForm::WindowScreenToClient(const TPoint& APoint)
{
    return FDocked ? ScreenToClient(APoint) : TControl::ScreenToClient(APoint);
}

// ---- Input ----

bool TVOZBaseForm::MouseWheel(TShiftState, Integer, const TPoint&)
{
    return false;
}

// The application's main form when it is a skin window other than AForm.
static TVOZBaseForm* OtherMainSkinForm(TVOZBaseForm* AForm)
{
    // The cast gives null for a main form that isn't a skin window, so callers have one case to
    // test.
    auto* Main = dynamic_cast<TVOZBaseForm*>(Application()->MainForm());
    return Main == AForm ? nullptr : Main;
}

void TVOZBaseForm::DoMiddleClick()
{
    // Goes up the masters and then to the main window. It ends there, because OtherMainSkinForm
    // gives null for the main window itself.
    if (FMasterForm)
        FMasterForm->DoMiddleClick();
    else if (TVOZBaseForm* Main = OtherMainSkinForm(this))
        Main->DoMiddleClick();
}

void TVOZBaseForm::ForwardMouseWheel(TMessage& AMessage)
{
    // The wheel distance is the signed high word; without the cast to 16 bits a turn of -120 would
    // arrive as 65416.
    if (MouseWheel(KeysToShiftState(LOWORD(AMessage.WParam)), Integer(int16_t(HIWORD(AMessage.WParam))),
                   PointFromLParam(AMessage.LParam))) {
        AMessage.Result = 1;
        return;
    }
    TVOZBaseForm* Target = FMasterForm ? FMasterForm : OtherMainSkinForm(this);
    if (Target) AMessage.Result = Target->Perform(WM_MOUSEWHEEL, AMessage.WParam, AMessage.LParam);
}

void TVOZBaseForm::UpdateCursor()
{
    // A docked window gets no cursor messages from Windows, so the root is told to choose the
    // cursor anew.
    TVOZBaseForm* Root = GetRootForm();
    if (Root->HandleAllocated()) Root->Perform(WM_SETCURSOR, WPARAM(Root->Handle()), HTCLIENT);
}

// ---- Messages ----

void TVOZBaseForm::HandleNotification(WPARAM ACode, LPARAM AValue)
{
    switch (ACode) {
    case VOZN_APPACTIVATE:
        FAlphaBlendAnimation->SetApplicationActive(AValue != 0);
        if (AValue == 0) FToolBar->HideAutoHide();
        break;
    case VOZN_SCREENCHANGED:
        FToolBar->HideAutoHide();
        ReapplyAnchors();
        UpdatePinnedForms();
        Invalidate();
        break;
    case VOZN_SKINAPPLIED:
        // During a skin update the new skin may offer other scales, so the DPI pair is chosen
        // again before the state is checked.
        if (FSkinUpdating) ScaleForCurrentDPI();
        ValidateState();
        break;
    case VOZN_SKINFRAME:
        UpdateFrameStyle();
        RepaintFully();
        if (!IsLayered()) Invalidate();
        break;
    case VOZN_SKINBEGIN:
        // Set first, so that UpdateVisibility hides the window and CanPaint refuses to paint while
        // the skin is replaced.
        FSkinUpdating = true;
        if (WindowState() == TWindowState::wsMaximized) SetWindowState(TWindowState::wsNormal);
        UpdateVisibility();
        // Held until VOZN_SKINEND, so the two notifications must come in pairs.
        BeginPaintLock();
        FRenderBuffer->Resize(0, 0);
        break;
    case VOZN_SKINEND:
        FSkinUpdating = false;
        // Runs after FSkinUpdating is cleared but still under the paint lock, so the changes of
        // this step end in one repaint when EndPaintLock lets go.
        ScaleForCurrentDPI();
        RepaintFully();
        EndPaintLock();
        UpdateVisibility();
        UpdateBorderIcons();
        ConstrainSize();
        break;
    case VOZN_BOUNDSCHANGED:
        --FBoundsChangeCount;
        break;
    case VOZN_BOUNDSCHANGING:
        ++FBoundsChangeCount;
        break;
    default:
        break;
    }
}

void TVOZBaseForm::WndProc(TMessage& AMessage)
{
    HandleMessage(AMessage);
    // Runs after the window's own handling, so the hook sees the message with its result filled
    // in.
    if (FDockedWndProcHook) FDockedWndProcHook(AMessage);
}

void TVOZBaseForm::HandleMessage(TMessage& AMessage)
{
    switch (AMessage.Msg) {
    case VOZ_NOTIFY:
        HandleNotification(AMessage.WParam, AMessage.LParam);
        return;
    case VOZ_BEGINUPDATE:
        ++FUpdateCount;
        return;
    case VOZ_ENDUPDATE:
        // Updates nest, and the layout is done once, when the last one ends.
        if (--FUpdateCount == 0) Realign();
        return;
    case WM_MOUSEWHEEL:
        ForwardMouseWheel(AMessage);
        return;
    case WM_WINDOWPOSCHANGING:
        // Adjusted before the inherited handler sees it and before Windows moves anything, so a
        // bar or a pinned window doesn't jump.
        if (auto* Pos = reinterpret_cast<WINDOWPOS*>(AMessage.LParam)) AdjustWindowPos(*Pos);
        inherited::WndProc(AMessage);
        return;
    case WM_WINDOWPOSCHANGED:
        inherited::WndProc(AMessage);
        // Runs after the inherited handler, which has taken over the new bounds that the anchors
        // and the pinned windows need.
        BoundsChanged();
        UpdatePinnedForms();
        return;
    case WM_SETFOCUS:
        if (FDocked && Parent()) {
            // Focus goes on to the parent, as a docked window has no native window to hold it.
            AMessage.Result = Parent()->Perform(WM_SETFOCUS, AMessage.WParam, AMessage.LParam);
            return;
        }
        inherited::WndProc(AMessage);
        return;
    case CM_VISIBLECHANGED:
        inherited::WndProc(AMessage);
        if (TControl::Visible()) RepaintFully();
        return;
    default:
        inherited::WndProc(AMessage);
    }
}

// ---- Text helpers ----

UnicodeString LocalizeSkinText(const UnicodeString& AText)
{
    UnicodeString Result = LangExpandLinks(AText, u"SkinCustoms");
    // Turns a backslash followed by the letter n into a real line break. Both are two characters
    // long, so the search goes on right after the break at At + 2.
    for (size_t At = Result.find(u"\\n"); At != UnicodeString::npos; At = Result.find(u"\\n", At + 2))
        Result.replace(At, 2, u"\r\n");
    return Result;
}

UnicodeString LangGetActionText(const UnicodeString& AId)
{
    return LangGet(u"Actions", AId);
}

UnicodeString LangGetActionTextOf(const UnicodeString& AGroup, const UnicodeString& AName)
{
    return LangGetActionText(AGroup + u"." + AName);
}

UnicodeString FormatMsgPart(Integer AIndex)
{
    return u" [" + LangGetMsgPart(17, AIndex) + u"]";
}
