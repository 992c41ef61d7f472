/*
 * Hosts child controls inside a skin control and ties the provider's "IsActive" service to the
 * pointer. Bounds, DPI, colours, refresh, focus, hit tests and storage are handled by the base
 * class for the panel itself and passed on to FControls for the children. Adding, removing or
 * changing a child, or moving the panel, recomputes FContentOutside, which PaintContent reads to
 * decide whether it needs a clip.
 */
#include "VOZ.Controls.Panel.h"

#include "VOZ.RenderBuffer.h"

#include <utility>

RTL_PUBLISH(TVOZPanel)
{
    P.Property(u"IsActive", &TVOZPanel::IsActive, &TVOZPanel::SetIsActive);
    P.Property(u"Color", &TVOZPanel::Color, &TVOZPanel::SetColor);
    P.Property(u"HitTestByChildren", &TVOZPanel::HitTestByChildren, &TVOZPanel::SetHitTestByChildren)
        .Default(false);
}

TVOZPanel::TVOZPanel(TComponent* AOwner)
    : TImplements(AOwner), FProvider(TVOZBindingProvider::Create(this)), FControls(TVOZControls::Create())
{
    FProvider->RegisterService(u"IsActive",
                               TVOZBindingProviderBooleanPropertyBasedService::Create(this, u"IsActive"));
    SetStyleFlag(TVOZControlStyleFlag::vcsNeedsBackground, true);
}

TVOZPanel::~TVOZPanel()
{
    // With the provider gone, QueryInterface falls back to the base class. The exchange nulls
    // FControls before the list is deleted, so UpdateContentOutside sees null if it is reached
    // meanwhile.
    FProvider = nullptr;
    delete std::exchange(FControls, nullptr);
}

void TVOZPanel::BeforeDestruction()
{
    TVOZControl::BeforeDestruction();
    // Owned controls go, shared ones are detached, while the panel still answers for them.
    FControls->Clear();
}

HRESULT TVOZPanel::QueryInterface(const TGUID& AIID, void** Obj)
{
    if (AIID == IVOZBindingProvider::IID && FProvider) return FProvider->QueryInterface(AIID, Obj);
    return TImplements::QueryInterface(AIID, Obj);
}

void TVOZPanel::RegisterPins()
{
    TVOZControl::RegisterPins();
    // Has to follow the base call, which registers the pins that "Action" is then taken from.
    Bindings()->UnregisterPin(u"Action");
}

void TVOZPanel::SetIsActive(bool AValue)
{
    if (AValue == FIsActive) return;
    FIsActive = AValue;
    FProvider->Changed(u"IsActive");
}

// ---- Controls ----

void TVOZPanel::ControlAdd(TVOZControl* AControl)
{
    FControls->Add(AControl);
    UpdateContentOutside();
    Invalidate();
}

void TVOZPanel::ControlRemove(TVOZControl* AControl)
{
    (void)FControls->Extract(AControl);
    UpdateContentOutside();
}

void TVOZPanel::ControlChanged(TVOZControl*)
{
    UpdateContentOutside();
}

void TVOZPanel::UpdateContentOutside()
{
    FContentOutside = FControls && FControls->AnyOutside(GetBounds());
}

void TVOZPanel::CollectFocusable(std::vector<TVOZCustomVisualItem*>& AList)
{
    TVOZControl::CollectFocusable(AList);
    FControls->CollectFocusable(AList);
}

void TVOZPanel::BoundsChanged()
{
    TVOZControl::BoundsChanged();
    FControls->UpdateBounds();
    UpdateContentOutside();
}

void TVOZPanel::DpiChanged()
{
    TVOZControl::DpiChanged();
    FControls->ApplyParentDpi();
}

void TVOZPanel::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    FControls->ApplyColorSchema(ASchema);
    TVOZControl::ApplyColorSchema(ASchema);
}

bool TVOZPanel::IsChild(TVOZCustomVisualItem* AItem, bool ARecursive) const
{
    return FControls->Contains(AItem, ARecursive);
}

void TVOZPanel::Refresh()
{
    TVOZControl::Refresh();
    FControls->RefreshAll();
}

// ---- Painting and input ----

void TVOZPanel::PaintContent(TVOZRenderBuffer* ARenderer)
{
    if (FControls->Count() == 0) return;
    // Draw runs at the panel's top-left; the controls' bounds are in form coordinates.
    const TPoint Origin = ARenderer->MoveOrigin(-GetBounds().Left, -GetBounds().Top);
    TVOZSavedClip Saved = nullptr;
    // If IntersectClip returns false, the children are not painted and there is no clip to
    // restore; the origin is put back on either path.
    const bool Clipped = FContentOutside && ARenderer->IntersectClip(GetBounds(), Saved);
    if (!FContentOutside || Clipped) FControls->PaintControls(ARenderer);
    if (Clipped) ARenderer->RestoreClip(Saved);
    ARenderer->RestoreOrigin(Origin);
}

bool TVOZPanel::HitTest(TVOZHitTestInfo& AInfo)
{
    // In the designer the flag is ignored, so the panel's empty space can still be hit.
    if (FHitTestByChildren && !TVOZDesigner::IsActive()) return FControls->HitTest(AInfo);
    // Once the panel itself is hit, the answer is true whether or not a child is; the children
    // only get their chance to fill in AInfo.
    if (!TVOZControl::HitTest(AInfo)) return false;
    (void)FControls->HitTest(AInfo);
    return true;
}

void TVOZPanel::MouseHover(bool AEntered)
{
    // Set before the base handler on entry and cleared after it on leaving, so that handler finds
    // IsActive true both times.
    if (AEntered) SetIsActive(true);
    TVOZControl::MouseHover(AEntered);
    if (!AEntered) SetIsActive(false);
}

// ---- Storage ----

void TVOZPanel::Load(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    // Existing children go first, so loading replaces them instead of adding to them.
    FControls->Clear();
    TVOZControl::Load(ANode, ASchema);
    FControls->Load(ANode, ASchema, this);
}

void TVOZPanel::Save(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    TVOZControl::Save(ANode, ASchema);
    FControls->Save(ANode, ASchema);
}
