/*
 * Lets a layout item hold a docked window in its rectangle and limits which windows may dock
 * there. Accept and Release set and clear the docked window, on which layout, hit testing and
 * painting depend. Realign passes the size limits of the window's root layout to the site and the
 * site's bounds back to the window. A message hook on the window keeps the site's visibility and
 * size in step. The list of allowed windows notices when one is destroyed and has the site undock
 * it.
 */
#include "VOZ.Layout.DockSite.h"

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Layout.Calculator.h"
#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>

RTL_DEFINE_CLASS(TVOZLayoutDockSiteForms);

RTL_PUBLISH(TVOZLayoutDockSite)
{
    P.Property(u"InitialDocked", &TVOZLayoutDockSite::InitialDocked, &TVOZLayoutDockSite::SetInitialDocked)
        .Default(true);
    P.Property(u"ContentExtends", &TVOZLayoutDockSite::ContentExtends);
    P.Property(u"AllowedForms", &TVOZLayoutDockSite::AllowedForms);
    P.Property(u"Restriction", &TVOZLayoutDockSite::Restriction, &TVOZLayoutDockSite::SetRestriction)
        .Default(TVOZLayoutDockSiteRestriction::None);
}

// ---- Allowed windows ----

TVOZLayoutDockSiteForms::~TVOZLayoutDockSiteForms()
{
    for (TVOZBaseForm* Form : FForms)
        TZOLObjectLinks::UnregisterRemoveListener(this, Form);
}

void TVOZLayoutDockSiteForms::Add(TVOZBaseForm* AForm)
{
    // A window is listed once, so it has exactly one listener registration for Delete, Clear or
    // the destructor to take back.
    if (!AForm || Contains(AForm)) return;
    FForms.push_back(AForm);
    TZOLObjectLinks::RegisterRemoveListener(AForm, this);
}

bool TVOZLayoutDockSiteForms::Contains(TVOZBaseForm* AForm) const
{
    return std::find(FForms.begin(), FForms.end(), AForm) != FForms.end();
}

void TVOZLayoutDockSiteForms::Delete(Integer AIndex)
{
    TVOZBaseForm* Form = Items(AIndex);
    TZOLObjectLinks::UnregisterRemoveListener(this, Form);
    Removing(Form);
}

void TVOZLayoutDockSiteForms::Clear()
{
    // Unlike Removing, this does not tell the site: a window docked there stays docked.
    FDefault = nullptr;
    for (TVOZBaseForm* Form : FForms)
        TZOLObjectLinks::UnregisterRemoveListener(this, Form);
    FForms.clear();
}

void TVOZLayoutDockSiteForms::SetDefault(TVOZBaseForm* AForm)
{
    // nullptr clears the default. A window outside the list is ignored, which together with Clear
    // and Removing keeps the default one of the listed windows.
    if (!AForm || Contains(AForm)) FDefault = AForm;
}

void TVOZLayoutDockSiteForms::Removing(TObject* AObject)
{
    const auto It = std::find(FForms.begin(), FForms.end(), AObject);
    if (It == FForms.end()) return;
    TVOZBaseForm* Form = *It;
    // Erased before the site is told: CanRelease refuses only listed windows, so it permits this
    // undocking even under NoUndocking.
    FForms.erase(It);
    if (FDefault == Form) FDefault = nullptr;
    FSite->AllowedFormRemoved(Form);
}

// The skin window of the loaded skin named AName, or nullptr.
static TVOZBaseForm* FindSkinForm(UnicodeStringView AName)
{
    if (AName.empty()) return nullptr;
    TVOZFormList* Forms = VOZManager()->Forms();
    for (Integer I = 0; I < Forms->Count(); ++I)
        if (SameText(Forms->GetItem(I)->Name(), AName)) return Forms->GetItem(I);
    return nullptr;
}

void TVOZLayoutDockSiteForms::Load(TZOLXMLNode* ANode, TVOZSchema*)
{
    Clear();
    for (Integer I = 0; I < ANode->Count(); ++I) {
        TZOLXMLNode* Node = ANode->Nodes(I);
        if (zoSameText(Node->NodeName(), u"form")) Add(FindSkinForm(Node->Attributes()->GetValue(u"name")));
    }
    // Set after the list is filled, since SetDefault ignores unlisted windows. An unknown name
    // yields nullptr, which means no default here and is skipped by Add.
    SetDefault(FindSkinForm(ANode->Attributes()->GetValue(u"default")));
}

void TVOZLayoutDockSiteForms::Save(TZOLXMLNode* ANode, TVOZSchema*)
{
    ANode->Clear();
    if (FDefault) ANode->Attributes()->SetValue(u"default", FDefault->Name());
    for (TVOZBaseForm* Form : FForms)
        ANode->Add(u"form")->Attributes()->SetValue(u"name", Form->Name());
}

// ---- Construction ----

TVOZLayoutDockSite::TVOZLayoutDockSite()
    : FAllowedForms(TVOZLayoutDockSiteForms::Create(this)),
      FContentExtends(TZOLRect::Create(TNotifyEvent(this, &TVOZLayoutDockSite::ContentExtendsChanged))),
      FProvider(TVOZBindingProvider::Create(this))
{
    FProvider->RegisterService(u"Visibility", this);
    SetVisible(false);
}

TVOZLayoutDockSite::~TVOZLayoutDockSite()
{
    delete FContentExtends;
    delete FAllowedForms;
}

void TVOZLayoutDockSite::AfterConstruction()
{
    TVOZLayoutItem::AfterConstruction();
    VOZManager()->RegisterDockSite(this);
}

void TVOZLayoutDockSite::BeforeDestruction()
{
    // Marked first, so that the window goes even from a NoUndocking site.
    Destroying();
    if (FDockedForm) FDockedForm->Undock(GetScreenRect());
    FAllowedForms->Clear();
    if (VOZManagerAssigned()) VOZManager()->UnregisterDockSite(this);
    TVOZLayoutItem::BeforeDestruction();
}

bool TVOZLayoutDockSite::IsDestroying() const
{
    return ComponentState().Contains(TComponentStateItem::csDestroying);
}

// The binding provider answers first, then the site itself, and the docked window only for
// interfaces the site lacks. The result thus changes with docking, and a pointer obtained here may
// belong to the window.
HRESULT TVOZLayoutDockSite::QueryInterface(const TGUID& AIID, void** AObj)
{
    if (AIID == IVOZBindingProvider::IID && FProvider) return FProvider->QueryInterface(AIID, AObj);
    const HRESULT Own = TImplements::QueryInterface(AIID, AObj);
    if (Own == S_OK || !FDockedForm) return Own;
    return FDockedForm->QueryInterface(AIID, AObj);
}

// ---- Properties ----

void TVOZLayoutDockSite::SetRestriction(TVOZLayoutDockSiteRestriction AValue)
{
    if (AValue == FRestriction) return;
    // Stored before the switch because CanAccept and CanRelease read it: going from NoUndocking to
    // NoDocking, the old value would still hold the docked window back.
    FRestriction = AValue;
    switch (AValue) {
    case TVOZLayoutDockSiteRestriction::None:
        TVOZDesigner::NotifyObjectChanged(this);
        break;
    case TVOZLayoutDockSiteRestriction::NoDocking:
        if (FDockedForm) FDockedForm->Undock(GetScreenRect());
        break;
    case TVOZLayoutDockSiteRestriction::NoUndocking:
        // A default window the site cannot take yet (not registered while the skin loads) stays floating.
        if (TVOZBaseForm* Default = FAllowedForms->Default(); !FDockedForm && Default && CanAccept(Default))
            Default->Dock(this);
        break;
    }
}

TRect TVOZLayoutDockSite::ScaledExtents() const
{
    // The stored extents are unscaled: 10 becomes 15 at 144 DPI.
    const TRect& E = FContentExtends->Value();
    const Integer Dpi = TargetDPI();
    return {zoScaleByDpi(E.Left, Dpi), zoScaleByDpi(E.Top, Dpi), zoScaleByDpi(E.Right, Dpi),
            zoScaleByDpi(E.Bottom, Dpi)};
}

void TVOZLayoutDockSite::ContentExtendsChanged(TObject*)
{
    if (FDockedForm) {
        FDockedForm->SetContentExtends(FContentExtends->Value());
        Realign();
    }
    Changed(voLayoutSize);
}

// ---- Docking ----

bool TVOZLayoutDockSite::CanAccept(TVOZBaseForm* AForm)
{
    if (!AForm || !AForm->IsRegistered() || !FAllowedForms->Contains(AForm) ||
        FRestriction == TVOZLayoutDockSiteRestriction::NoDocking)
        return false;
    // Docking the host, or a window that holds the host, would make a cycle of parents.
    for (TWinControl* P = GetHostForm(); P; P = P->Parent())
        if (P == AForm) return false;
    return true;
}

bool TVOZLayoutDockSite::CanRelease()
{
    // Only a registered and still allowed window is held, and not when the site itself is going;
    // in other cases release is permitted, also with nothing docked.
    return !(FRestriction == TVOZLayoutDockSiteRestriction::NoUndocking && FDockedForm && !IsDestroying() &&
             FDockedForm->IsRegistered() && FAllowedForms->Contains(FDockedForm));
}

TVOZBaseForm* TVOZLayoutDockSite::GetHostForm()
{
    return dynamic_cast<TVOZBaseForm*>(GetForm());
}

void TVOZLayoutDockSite::Accept(TVOZBaseForm* AForm)
{
    if (!CanAccept(AForm))
        throw EVOZDockSiteCannotAcceptForm(SVOZDockSiteCannotAcceptForm,
                                           {Name(), AForm ? AForm->Name() : UnicodeString()});
    FDockedForm = AForm;
    AForm->SetContentExtends(FContentExtends->Value());
    AForm->SetParent(GetHostForm());
    AForm->SetDockedWndProcHook(TVOZDockedWndProcHook(this, &TVOZLayoutDockSite::DockedFormMessage));
    // Needed even though the hook follows the window's visibility: it was installed after
    // SetParent, so messages sent during the change of parent did not reach DockedFormMessage.
    UpdateDockState();
}

void TVOZLayoutDockSite::Release()
{
    if (!FDockedForm) return;
    if (!CanRelease()) throw EVOZDockSiteCannotReleaseForm(SVOZDockSiteCannotReleaseForm, {FDockedForm->Name()});
    TVOZBaseForm* Form = FDockedForm;
    Form->SetContentExtends({});
    // Taken off before the parent changes, so that the messages this causes no longer reach the
    // site.
    Form->SetDockedWndProcHook({});
    if (!Form->ComponentState().Contains(TComponentStateItem::csDestroying)) {
        // The rectangle is read before UpdateDockState can hide the site, and applied after the
        // parent is gone, when the window's bounds are screen coordinates.
        const TRect R = GetScreenRect();
        Form->SetParent(nullptr);
        Form->SetBoundsRect(R);
    }
    FDockedForm = nullptr;
    UpdateDockState();
}

void TVOZLayoutDockSite::AllowedFormRemoved(TVOZBaseForm* AForm)
{
    if (AForm == FDockedForm) AForm->Undock({});
}

void TVOZLayoutDockSite::UpdateDockState()
{
    zoUpdating(*this, [&] {
        Changed(voLayoutStructure);
        TVOZDesigner::NotifyStructureChanged();
        UpdateVisibility();
    });
}

void TVOZLayoutDockSite::UpdateVisibility()
{
    if (!IsDestroying()) SetVisible(FHighlighted || (FDockedForm && FDockedForm->Visible()));
}

void TVOZLayoutDockSite::SetHighlighted(bool AValue)
{
    if (AValue == FHighlighted) return;
    // The site is shown or hidden under the lock, and both ways out release it; a lock left behind
    // would keep IsLocked true from then on.
    TVOZLayoutCalculator::LockLayouts(true);
    try {
        FHighlighted = AValue;
        UpdateVisibility();
    } catch (...) {
        TVOZLayoutCalculator::LockLayouts(false);
        throw;
    }
    TVOZLayoutCalculator::LockLayouts(false);
}

void TVOZLayoutDockSite::DockedFormMessage(TMessage& AMessage)
{
    switch (AMessage.Msg) {
    case WM_CREATE:
        UpdateVisibility();
        break;
    case VOZ_NOTIFY:
        // While the site is hidden, a resize only updates the remembered size; a visible site
        // reports a layout change. Other notifications may mean that the window was shown or
        // hidden, so they recompute the visibility.
        if (AMessage.WParam != VOZN_RESIZED)
            UpdateVisibility();
        else if (!Visible())
            RememberSize();
        else
            Changed(voLayoutSize | voLayoutStructure);
        break;
    case WM_NCHITTEST:
        // HTNOWHERE keeps the mouse off a window whose site, or an item above it, is hidden.
        if (!IsVisibleInTree()) AMessage.Result = HTNOWHERE;
        break;
    default:
        break;
    }
}

// ---- Layout ----

void TVOZLayoutDockSite::Realign()
{
    TVOZLayoutItem::Realign();
    if (!FDockedForm) return;
    const TRect E = ScaledExtents();
    if (TVOZLayout* Root = FDockedForm->RootLayout()) {
        TVOZSizeConstraints C;
        Root->GetSizeConstraints(C);
        // Site lengths exclude the extents. A maximum of 0 means no limit, and the clamp keeps it
        // 0 instead of negative. At 144 DPI a minimal width of 330 with extents of 15 on each side
        // gives 300 pixels, stored unscaled as 200.
        const auto Less = [](Integer AValue, Integer AExtent) { return std::max(AValue - AExtent, 0); };
        const Integer Dpi = TargetDPI();
        zoUpdating(*this, [&] {
            SizeMaximal()->SetValue({zoUnscaleByDpi(Less(C.MaxWidth, E.Left + E.Right), Dpi),
                                     zoUnscaleByDpi(Less(C.MaxHeight, E.Top + E.Bottom), Dpi)});
            SizeMinimal()->SetValue({zoUnscaleByDpi(Less(C.MinWidth, E.Left + E.Right), Dpi),
                                     zoUnscaleByDpi(Less(C.MinHeight, E.Top + E.Bottom), Dpi)});
        });
    }
    if (Visible()) {
        const TRect B = GetBounds();
        // The window is larger than the site by the extents: bounds from 100 to 400 with extents
        // of 10 give 90 to 410.
        FDockedForm->SetBoundsRect({B.Left - E.Left, B.Top - E.Top, B.Right + E.Right, B.Bottom + E.Bottom});
    }
}

void TVOZLayoutDockSite::RememberSize()
{
    if (!FDockedForm) return TVOZLayoutItem::RememberSize();
    const TRect E = ScaledExtents();
    SetRememberedSize({FDockedForm->Width() - E.Left - E.Right, FDockedForm->Height() - E.Top - E.Bottom});
}

void TVOZLayoutDockSite::UpdateSizeForVisibility()
{
    TVOZLayoutItem::UpdateSizeForVisibility();
    FProvider->Changed(u"Visibility");
}

// ---- Hit testing ----

Integer TVOZLayoutDockSite::HitTestSelf(const TPoint& APoint)
{
    return FHighlighted ? 2 : TVOZLayoutItem::HitTestSelf(APoint);
}

bool TVOZLayoutDockSite::HitTestChildren(TVOZHitTestInfo& AInfo)
{
    if (TVOZLayoutItem::HitTestChildren(AInfo)) return true;
    // While highlighted, the window's items are passed over and HitTestSelf answers for the site.
    if (FHighlighted || !GetBounds().Contains(AInfo.Point)) return false;
    AInfo.Item = this;
    TVOZLayout* Root = FDockedForm ? FDockedForm->RootLayout() : nullptr;
    if (!Root) return true;
    const TRect E = ScaledExtents();
    // Moves the point into the window, which starts before the site by the extents: with the site
    // at 100 and an extent of 10, x = 120 becomes 30.
    TVOZHitTestInfo Inner{AInfo.Point - TPoint{GetBounds().Left - E.Left, GetBounds().Top - E.Top}};
    Root->HitTest(Inner);
    if (Inner.Item) AInfo.Item = Inner.Item;
    return true;
}

bool TVOZLayoutDockSite::IsChild(TVOZCustomVisualItem* AItem, bool ARecursive) const
{
    if (TVOZLayoutItem::IsChild(AItem, ARecursive)) return true;
    TVOZLayout* Root = FDockedForm ? FDockedForm->RootLayout() : nullptr;
    // Items of the docked window count at any depth even when ARecursive is false, so a caller
    // asking for direct children finds them as well.
    return Root && (Root == AItem || Root->IsChild(AItem, true));
}

void TVOZLayoutDockSite::CollectFocusable(std::vector<TVOZCustomVisualItem*>& AList)
{
    TVOZLayoutItem::CollectFocusable(AList);
    if (TVOZLayout* Root = FDockedForm ? FDockedForm->RootLayout() : nullptr) Root->CollectFocusable(AList);
}

// ---- Painting ----

void TVOZLayoutDockSite::PaintContent(TVOZRenderBuffer* ARenderer, Integer ALayer)
{
    // The site's own content goes under the window on layer 0 and over it on layer 1.
    if (ALayer == 0) TVOZLayoutItem::PaintContent(ARenderer, ALayer);
    if (TVOZLayout* Root = FDockedForm ? FDockedForm->RootLayout() : nullptr) {
        TVOZSavedClip Saved = nullptr;
        // Clipped in the site's coordinates before the origin moves, which cuts off the extents;
        // undone in the reverse order.
        if (ARenderer->IntersectClip(GetBounds(), Saved)) {
            const TPoint Origin = ARenderer->MoveOrigin(FDockedForm->Left(), FDockedForm->Top());
            Root->Paint(ARenderer, ALayer);
            ARenderer->RestoreOrigin(Origin);
            ARenderer->RestoreClip(Saved);
        }
    } else if (FHighlighted && ALayer == 1) {
        // Cleared first, so that the highlight is the same over any background.
        const TPoint Origin = ARenderer->MoveOrigin(0, 0);
        TRect Device = GetBounds();
        // The move by nothing above serves only to read the current origin, by which the bounds
        // are shifted for Reset.
        Device.Offset(-Origin.X, -Origin.Y);
        ARenderer->Reset(Device);
        ARenderer->FillRectangle(GetBounds(), zoColorToAlphaColor(HighlightColor, HighlightAlpha));
    }
    if (ALayer == 1) TVOZLayoutItem::PaintContent(ARenderer, ALayer);
}
