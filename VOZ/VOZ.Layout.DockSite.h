#pragma once

// A dock site: the place in one skin window's layout that another skin window docks into (a playlist
// panel inside the main window). The site names the windows it accepts, takes one of them as a child
// window of its host, sizes its own slot from the docked window's size limits, places the window over
// its bounds grown by ContentExtends, paints the docked window's layout as part of its own and passes
// hit tests, focus collection and interface queries into it. It shows while it is highlighted as a drop
// target or holds a visible window.
//
// The window side of docking (Dock, Undock, the errors) is TVOZBaseForm's: the site's Accept and Release
// are called by the window, and the site undocks through the window (TVOZBaseForm::Undock).
//
// GUI thread only.

#include "VOZ.Bindings.h"
#include "VOZ.Forms.Base.h"
#include "VOZ.Layout.h"

#include "ZOL.ObjectLinks.h"

#include <vector>

class TVOZBindingProvider;
class TVOZLayoutDockSite;

RTL_ENUM(TVOZLayoutDockSiteRestriction, None, NoDocking, NoUndocking);

// The windows a dock site accepts, and the one it is meant for (Default). A freed window leaves the
// list (and its site when docked there). Stored as a "default" attribute and one "form" element with a
// "name" per window; names that find no skin window are dropped.
class TVOZLayoutDockSiteForms final
    : public TImplements<TZOLUnknownPersistent, IVOZSchemaCustomStoring, IZOLObjectRemoveNotify>
{
    RTL_CLASS(TVOZLayoutDockSiteForms, TZOLUnknownPersistent)
public:
    using TVirtualConstructor = TConstructorArgs<TVOZLayoutDockSite*>;

    explicit TVOZLayoutDockSiteForms(TVOZLayoutDockSite* ASite) : FSite(ASite) {}
    ~TVOZLayoutDockSiteForms() override;

    // Nothing for nullptr or a window of the list.
    void Add(TVOZBaseForm* AForm);
    [[nodiscard]] bool Contains(TVOZBaseForm* AForm) const;
    [[nodiscard]] Integer Count() const { return Integer(FForms.size()); }
    [[nodiscard]] TVOZBaseForm* Items(Integer AIndex) const { return FForms[size_t(AIndex)]; }
    // The window leaves the list, and its site when docked there.
    void Delete(Integer AIndex);
    void Clear();
    [[nodiscard]] TVOZBaseForm* Default() const noexcept { return FDefault; }
    // Ignored unless AForm is nullptr or in the list.
    void SetDefault(TVOZBaseForm* AForm);

    // IVOZSchemaCustomStoring
    void Load(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;
    void Save(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;
    [[nodiscard]] bool NeedsStoring() override { return !FForms.empty(); }

    // IZOLObjectRemoveNotify
    void Removing(TObject* AObject) override;

private:
    TVOZLayoutDockSite* FSite;
    TVOZBaseForm* FDefault = nullptr;
    std::vector<TVOZBaseForm*> FForms;
};

class TVOZLayoutDockSite final
    : public TImplements<TVOZLayoutItem, IVOZDockSite, IVOZBindingServiceDataBoolean>
{
    RTL_CLASS(TVOZLayoutDockSite, TVOZLayoutItem)
public:
    TVOZLayoutDockSite();
    ~TVOZLayoutDockSite() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    [[nodiscard]] TVOZLayoutDockSiteForms* AllowedForms() const noexcept { return FAllowedForms; }
    // 96-DPI units the docked window reaches beyond the site's bounds on each side.
    [[nodiscard]] TZOLRect* ContentExtends() const noexcept { return FContentExtends; }
    [[nodiscard]] bool InitialDocked() const noexcept { return FInitialDocked; }
    void SetInitialDocked(bool AValue) { FInitialDocked = AValue; }
    [[nodiscard]] TVOZLayoutDockSiteRestriction Restriction() const noexcept { return FRestriction; }
    // NoDocking undocks the docked window; NoUndocking docks the default window at once.
    void SetRestriction(TVOZLayoutDockSiteRestriction AValue);
    [[nodiscard]] bool Highlighted() const noexcept { return FHighlighted; }
    // Visible while highlighted, or while it holds a window whose Visible is set.
    void UpdateVisibility();

    // IVOZDockSite
    // Registered for placement, allowed, not NoDocking, and not the host or a window holding the host.
    [[nodiscard]] bool CanAccept(TVOZBaseForm* AForm) override;
    [[nodiscard]] bool CanRelease() override;
    [[nodiscard]] bool IsSiteOf(TVOZBaseForm* AForm) override { return AForm && AForm == FAllowedForms->Default(); }
    [[nodiscard]] TVOZBaseForm* GetDockedForm() override { return FDockedForm; }
    // Raises EVOZDockSiteCannotAcceptForm when CanAccept refuses.
    void Accept(TVOZBaseForm* AForm) override;
    // Raises EVOZDockSiteCannotReleaseForm when CanRelease refuses; the window floats at the site.
    void Release() override;
    [[nodiscard]] TVOZBaseForm* GetHostForm() override;
    [[nodiscard]] bool GetDefaultDocked() override { return FInitialDocked; }
    [[nodiscard]] TRect GetScreenRect() override { return GetScreenBounds(); }
    void SetHighlighted(bool AValue) override;

    // IVOZBindingServiceDataBoolean: the service "Visibility".
    [[nodiscard]] bool GetValue() override { return Visible(); }

    // The site's own interfaces and its provider's, else the docked window's.
    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override;

    void Realign() override;
    [[nodiscard]] Integer HitTestSelf(const TPoint& APoint) override;
    bool HitTestChildren(TVOZHitTestInfo& AInfo) override;
    [[nodiscard]] bool IsChild(TVOZCustomVisualItem* AItem, bool ARecursive) const override;
    void CollectFocusable(std::vector<TVOZCustomVisualItem*>& AList) override;
    void PaintContent(TVOZRenderBuffer* ARenderer, Integer ALayer) override;

    // The colour of an empty highlighted site, drawn at HighlightAlpha.
    static constexpr TColor HighlightColor = TColor(9382185);
    static constexpr Byte HighlightAlpha = 150;

protected:
    void RememberSize() override;
    void UpdateSizeForVisibility() override;

private:
    friend class TVOZLayoutDockSiteForms;

    [[nodiscard]] bool IsDestroying() const;
    // The extents at the site's DPI.
    [[nodiscard]] TRect ScaledExtents() const;
    // Changed(4), the design desktop told and the visibility updated, in one update.
    void UpdateDockState();
    void ContentExtendsChanged(TObject*);
    // The docked window's messages.
    void DockedFormMessage(TMessage& AMessage);
    // A window of AllowedForms was freed.
    void AllowedFormRemoved(TVOZBaseForm* AForm);

    TVOZLayoutDockSiteForms* FAllowedForms;
    TZOLRect* FContentExtends;
    bool FHighlighted = false;
    bool FInitialDocked = true;
    TInterfacePtr<TVOZBindingProvider> FProvider;
    TVOZLayoutDockSiteRestriction FRestriction = TVOZLayoutDockSiteRestriction::None;
    TVOZBaseForm* FDockedForm = nullptr;
};
