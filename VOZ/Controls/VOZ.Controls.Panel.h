#pragma once

// The panel: a skin control that holds controls. It paints its colour and texture, then its controls
// (clipped to its bounds only while one of them sticks out), serves "IsActive" (the pointer is over it)
// and, with HitTestByChildren, lets presses on its empty space through to what lies beneath.

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Controls.h"

class TVOZPanel : public TImplements<TVOZControl, IVOZControlContainer>
{
    RTL_CLASS(TVOZPanel, TVOZControl)
public:
    explicit TVOZPanel(TComponent* AOwner);
    ~TVOZPanel() override;
    void BeforeDestruction() override;

    // Answers IVOZBindingProvider with its binding side.
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;

    [[nodiscard]] TVOZControls* Controls() const noexcept { return FControls; }
    [[nodiscard]] TVOZBindingProvider* Provider() const noexcept { return FProvider.get(); }
    [[nodiscard]] bool ContentOutside() const noexcept { return FContentOutside; }
    [[nodiscard]] bool HitTestByChildren() const noexcept { return FHitTestByChildren; }
    void SetHitTestByChildren(bool AValue) { FHitTestByChildren = AValue; }
    [[nodiscard]] bool IsActive() const noexcept { return FIsActive; }
    // Tells "IsActive" when the value changes.
    void SetIsActive(bool AValue);

    // IVOZControlContainer
    void ControlAdd(TVOZControl* AControl) override;
    void ControlRemove(TVOZControl* AControl) override;
    void ControlChanged(TVOZControl* AControl) override;
    [[nodiscard]] TVOZControls* GetControls() override { return FControls; }

    // Controls
    void CollectFocusable(std::vector<TVOZCustomVisualItem*>& AList) override;
    void ApplyColorSchema(const TZOLColorSchema& ASchema) override;
    [[nodiscard]] bool IsChild(TVOZCustomVisualItem* AItem, bool ARecursive) const override;
    [[nodiscard]] Integer GetPaintOverhang() override { return FControls->GetMaxOverhang(); }
    void Refresh() override;
    bool HitTest(TVOZHitTestInfo& AInfo) override;
    void MouseHover(bool AEntered) override;
    void Load(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;
    void Save(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;

protected:
    void RegisterPins() override;
    void BoundsChanged() override;
    void DpiChanged() override;
    void PaintContent(TVOZRenderBuffer* ARenderer) override;

private:
    void UpdateContentOutside();

    bool FContentOutside = false;
    bool FHitTestByChildren = false;
    bool FIsActive = false;
    TInterfacePtr<TVOZBindingProvider> FProvider;
    TVOZControls* FControls;
};
