/*
 * Implements a texture item that carries skin controls next to its child layout items. Most
 * overrides pair the inherited behaviour for the child items with the same operation on the
 * control collection, and the order of the two halves often matters. Controls may reach beyond the
 * container, so their largest overhang is cached whenever a control changes and widens later
 * repaints. Hover and visibility changes go out through the binding provider, and visibility and
 * remembered size are kept in the form state. A parent tabbed group may override a requested
 * visibility, so code here reads the result back instead of trusting the request.
 */
#include "VOZ.Layout.Container.h"

#include "VOZ.Forms.Base.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Conversions.h"

#include <algorithm>

RTL_PUBLISH(TVOZLayoutContainer)
{
    P.Property(u"ActualDisplayName", &TVOZLayoutContainer::ActualDisplayName).Stored(false);
    P.Property(u"ClipChildren", &TVOZLayoutContainer::ClipChildren, &TVOZLayoutContainer::SetClipChildren)
        .Default(false);
    P.Property(u"DisplayName", &TVOZLayoutContainer::DisplayName, &TVOZLayoutContainer::SetDisplayName);
    // The default must agree with FInitialVisible's initialiser. LoadState falls back on this
    // value when no visibility is stored.
    P.Property(u"InitialVisible", &TVOZLayoutContainer::InitialVisible,
               &TVOZLayoutContainer::SetInitialVisible)
        .Default(true);
    P.Property(u"PopupMenu", &TVOZLayoutContainer::PopupMenu, &TVOZLayoutContainer::SetPopupMenu);
    P.Property(u"OnResize", &TVOZLayoutContainer::OnResize, &TVOZLayoutContainer::SetOnResize);
}

RTL_DEFINE_CLASS(TVOZLayoutContainerVisibilityService);

// ---- TVOZLayoutContainer ----

TVOZLayoutContainer::TVOZLayoutContainer()
    : FControls(TVOZControls::Create()), FProvider(TVOZBindingProvider::Create(this))
{
    FProvider->RegisterService(u"IsActive", this);
    // "Visibility" needs an object of its own because the container's GetValue already answers for
    // "IsActive".
    FProvider->RegisterService(u"Visibility", TVOZLayoutContainerVisibilityService::Create(this));
}

TVOZLayoutContainer::~TVOZLayoutContainer()
{
    FProvider = nullptr;
    // The field is null before the deletion starts, and UpdateOverflow and ChildrenOverflow test
    // for that.
    delete std::exchange(FControls, nullptr);
}

void TVOZLayoutContainer::BeforeDestruction()
{
    SetPopupMenu(nullptr);
    TVOZLayoutTexture::BeforeDestruction();
    // Owned controls go, shared ones are detached, while the container still answers for them.
    FControls->Clear();
}

void TVOZLayoutContainer::RegisterPins()
{
    TVOZLayoutTexture::RegisterPins();
    // The handler updates the enabled state, which also decides whether the container counts as a
    // page of a tabbed group.
    Bindings()->RegisterPin(u"Accessibility",
                            TVOZBindings::TChangeHandler([this] { UpdateEnabledFromAccessibility(); }), 0);
}

void TVOZLayoutContainer::Notification(TComponent* AComponent, TOperation Operation)
{
    TVOZLayoutTexture::Notification(AComponent, Operation);
    // The menu belongs to someone else, so the pointer is dropped when the menu goes;
    // HasContextMenu relies on it being null then.
    if (Operation == TOperation::opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

UnicodeString TVOZLayoutContainer::ActualDisplayName() const
{
    if (!FDisplayName.empty()) return LocalizeSkinText(FDisplayName);
    const UnicodeString Localized = LocalizeSkinText(Name());
    // A Name without a translation is shown as it is. A DisplayName has no such fallback: its
    // localized text is returned even if empty.
    return Localized.empty() ? Name() : Localized;
}

void TVOZLayoutContainer::SetDisplayName(const UnicodeString& AValue)
{
    if (AValue == FDisplayName) return;
    FDisplayName = AValue;
    // A parent tabbed group passes this on to its tab clients, so the caption follows.
    if (Parent()) Parent()->ChildChanged(this);
}

void TVOZLayoutContainer::SetPopupMenu(TZOLPopupMenu* AValue)
{
    (void)zoComponentFieldSet(FPopupMenu, this, AValue);
}

bool TVOZLayoutContainer::IsStateless() const
{
    // A page's visibility follows the group's active page, so a stored value would compete with
    // the group's own state.
    return AutoHide() || dynamic_cast<TVOZLayoutTabbedGroup*>(Parent());
}

// ---- Controls ----

void TVOZLayoutContainer::ControlAdd(TVOZControl* AControl)
{
    FControls->Add(AControl);
}

void TVOZLayoutContainer::ControlRemove(TVOZControl* AControl)
{
    (void)FControls->Extract(AControl);
    // The extracted control may have been the one reaching out furthest, so the overhang is worked
    // out again without it.
    ControlChanged(AControl);
}

void TVOZLayoutContainer::ControlChanged(TVOZControl*)
{
    UpdateOverflow();
}

void TVOZLayoutContainer::UpdateOverflow()
{
    // Refreshed before the inherited update, so that whatever it repaints already uses the new
    // margin.
    FMaxOverhang = FControls ? FControls->GetMaxOverhang() : 0;
    TVOZLayoutTexture::UpdateOverflow();
}

bool TVOZLayoutContainer::ChildrenOverflow(const TRect& R) const
{
    return TVOZLayoutTexture::ChildrenOverflow(R) || (FControls && FControls->AnyOutside(R));
}

void TVOZLayoutContainer::BoundsChanged()
{
    TVOZLayoutTexture::BoundsChanged();
    // The inherited call comes first, so the controls are placed after the container has dealt
    // with its own new bounds.
    FControls->UpdateBounds();
}

void TVOZLayoutContainer::DpiChanged()
{
    TVOZLayoutTexture::DpiChanged();
    FControls->ApplyParentDpi();
}

void TVOZLayoutContainer::CollectFocusable(std::vector<TVOZCustomVisualItem*>& AList)
{
    // The container's own controls enter the list ahead of whatever the inherited call adds.
    FControls->CollectFocusable(AList);
    TVOZLayoutTexture::CollectFocusable(AList);
}

void TVOZLayoutContainer::InvalidateRect(const TRect& R, Byte AFlags)
{
    TRect Area = R;
    // Controls may draw outside the area, so it grows by the largest overhang: with 8, the
    // rectangle 10,10-50,50 becomes 2,2-58,58. Without it their outer parts would keep stale
    // pixels.
    Area.Inflate(FMaxOverhang, FMaxOverhang);
    TVOZLayoutTexture::InvalidateRect(Area, AFlags);
}

void TVOZLayoutContainer::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    FControls->ApplyColorSchema(ASchema);
    TVOZLayoutTexture::ApplyColorSchema(ASchema);
}

bool TVOZLayoutContainer::IsChild(TVOZCustomVisualItem* AItem, bool ARecursive) const
{
    return TVOZLayoutTexture::IsChild(AItem, ARecursive) || FControls->Contains(AItem, ARecursive);
}

void TVOZLayoutContainer::InvalidateControls()
{
    TVOZLayoutTexture::InvalidateControls();
    FControls->RefreshAll();
}

void TVOZLayoutContainer::SetVisible(bool AValue)
{
    const bool Old = Visible();
    TVOZLayoutTexture::SetVisible(AValue);
    // The outcome is compared, not AValue, since a parent tabbed group can refuse the change.
    // Hiding its active page leaves Visible() as it was, and clients hear nothing.
    if (Visible() != Old) FProvider->Changed(u"Visibility");
}

// ---- Painting and hit testing ----

void TVOZLayoutContainer::PaintContent(TVOZRenderBuffer* ARenderer, Integer ALayer)
{
    // Controls come first, so inherited content of the same layer is painted over them.
    if (ALayer == 1) FControls->PaintControls(ARenderer);
    TVOZLayoutTexture::PaintContent(ARenderer, ALayer);
}

bool TVOZLayoutContainer::HitTest(TVOZHitTestInfo& AInfo)
{
    const bool Hit = TVOZLayoutTexture::HitTest(AInfo);
    // If the inherited test already found a control, for instance in a nested container, that
    // result stands and this container's controls do not replace it.
    if (!Visible() || dynamic_cast<TVOZControl*>(AInfo.Item)) return Hit;
    if (ClipChildren() && !GetBounds().Contains(AInfo.Point)) return Hit;
    // The controls are asked first on purpose: with Hit in front, the short circuit would skip
    // them whenever the container itself was hit, and AInfo would miss the control.
    return FControls->HitTest(AInfo) || Hit;
}

// ---- Input ----

void TVOZLayoutContainer::MouseHover(bool AEntered)
{
    // Repeated calls with the same state are dropped, so clients hear of actual entries and exits.
    if (AEntered == FIsActive) return;
    FIsActive = AEntered;
    FProvider->Changed(u"IsActive");
}

bool TVOZLayoutContainer::HasContextMenu(TMouseButton AButton)
{
    return AButton == TMouseButton::mbRight && FPopupMenu;
}

void TVOZLayoutContainer::PopupContextMenu(TMouseButton AButton, const TPoint& AScreenPoint)
{
    if (!HasContextMenu(AButton)) return;
    // Set before the menu opens, so its handlers can tell which container it was opened for even
    // if several share it.
    FPopupMenu->SetPopupComponent(this);
    FPopupMenu->PopupAtPoint(AScreenPoint);
}

// ---- Storage ----

void TVOZLayoutContainer::LoadFromSchema(TZOLXMLNode* ANode, TVOZSchema* ALoader)
{
    // Controls from an earlier load go first, so loading again does not mix them with the new
    // ones.
    FControls->Clear();
    TVOZLayoutTexture::LoadFromSchema(ANode, ALoader);
    FControls->Load(ANode, ALoader, this);
}

void TVOZLayoutContainer::SaveToSchema(TZOLXMLNode* ANode, TVOZSchema* AWriter)
{
    TVOZLayoutTexture::SaveToSchema(ANode, AWriter);
    FControls->Save(ANode, AWriter);
}

void TVOZLayoutContainer::LoadState(TZOLIniFile* ASettings, const UnicodeString& ASection)
{
    TVOZLayoutTexture::LoadState(ASettings, ASection);
    const UnicodeString Stored = ASettings->ReadString(ASection, u"SizeStored", {});
    if (const auto Comma = Stored.find(u','); Comma != UnicodeString::npos) {
        Integer W = 0;
        Integer H = 0;
        // Both parts must be numbers, else the remembered size stays. The stored size is unscaled:
        // at 144 DPI "200,100" is restored as 300 by 150.
        if (TryStrToInt(Stored.substr(0, Comma), W) && TryStrToInt(Stored.substr(Comma + 1), H))
            SetRememberedSize(zoScaleSizeByDpi({W, H}, TargetDPI()));
    }
    if (!IsStateless()) SetVisible(ASettings->ReadBool(ASection, u"Visible", FInitialVisible));
}

void TVOZLayoutContainer::SaveState(TZOLIniFile* ASettings, const UnicodeString& ASection)
{
    TVOZLayoutTexture::SaveState(ASettings, ASection);
    if (!IsStateless()) ASettings->WriteBoolDef(ASection, u"Visible", Visible(), FInitialVisible);
    const TSize Size = RememberedSize();
    // A size of 0 by 0 counts as nothing remembered and is not written; one dimension other than 0
    // is enough to store both.
    if (Size.cx != 0 || Size.cy != 0)
        ASettings->WriteString(ASection, u"SizeStored",
                               IntToStr(zoUnscaleByDpi(Size.cx, TargetDPI())) + u"," +
                                   IntToStr(zoUnscaleByDpi(Size.cy, TargetDPI())));
}

// ---- TVOZLayoutContainerVisibilityService ----

bool TVOZLayoutContainerVisibilityService::GetValue()
{
    // The constructor accepts just a TVOZLayoutContainer as owner, which is what the static cast
    // relies on.
    return static_cast<TVOZLayoutContainer*>(Owner())->Visible();
}

bool TVOZLayoutContainerVisibilityService::Execute()
{
    auto* Container = static_cast<TVOZLayoutContainer*>(Owner());
    // On an inactive page of a tabbed group this activates the page; on the active one the group
    // turns the request back. The result is true in both cases.
    Container->SetVisible(!Container->Visible());
    return true;
}
