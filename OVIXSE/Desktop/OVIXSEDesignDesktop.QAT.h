#pragma once

// The quick access toolbar: a column of image buttons, one per item with an action, that the design
// desktop shows beside the selection frame. Neighbouring buttons share their border line.

#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.Controls.Buttons.h"

#include "RTL.Classes.h"

#include <vector>

class TBasicAction;
class TCustomImageList;
class TOVIXSEDesignDesktopQuickAccessToolbar;

class TOVIXSEDesignDesktopQuickAccessToolbarItem final : public TCollectionItem
{
    RTL_CLASS(TOVIXSEDesignDesktopQuickAccessToolbarItem, TCollectionItem)
public:
    explicit TOVIXSEDesignDesktopQuickAccessToolbarItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
    void Assign(TPersistent* Source) override;

    // Held with a free notification through the toolbar; a change rebuilds the buttons.
    [[nodiscard]] TBasicAction* Action() const noexcept { return FAction; }
    void SetAction(TBasicAction* AValue);
    [[nodiscard]] Integer ImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(Integer AValue);

private:
    [[nodiscard]] TOVIXSEDesignDesktopQuickAccessToolbar* Toolbar() const;

    TBasicAction* FAction = nullptr;
    Integer FImageIndex = -1;
};

class TOVIXSEDesignDesktopQuickAccessToolbarItems final : public TOwnedCollection
{
    RTL_CLASS(TOVIXSEDesignDesktopQuickAccessToolbarItems, TOwnedCollection)
public:
    explicit TOVIXSEDesignDesktopQuickAccessToolbarItems(TOVIXSEDesignDesktopQuickAccessToolbar* AOwner);

    [[nodiscard]] TOVIXSEDesignDesktopQuickAccessToolbarItem* Items(Integer AIndex) const
    {
        return static_cast<TOVIXSEDesignDesktopQuickAccessToolbarItem*>(TCollection::Items(AIndex));
    }
    TOVIXSEDesignDesktopQuickAccessToolbarItem* Add()
    {
        return static_cast<TOVIXSEDesignDesktopQuickAccessToolbarItem*>(TCollection::Add());
    }
    // Every item whose action AComponent is loses it.
    void RemoveComponent(TComponent* AComponent);

protected:
    void Update(TCollectionItem* Item) override;
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
    [[nodiscard]] TOVIXSEDesignDesktopQuickAccessToolbar* Toolbar() const;
};

// Its background: light grey, light orange under the mouse, framed in black; no focus frame.
class TOVIXSEDesignDesktopQuickAccessToolbarButtonViewInfo final : public TZOLButtonSubClass
{
    RTL_CLASS(TOVIXSEDesignDesktopQuickAccessToolbarButtonViewInfo, TZOLButtonSubClass)
public:
    using TZOLButtonSubClass::TZOLButtonSubClass;

    [[nodiscard]] bool CanAnimate() override { return false; }

protected:
    void DrawBackground(TCanvas* Canvas, const TRect& R) override;
    void DrawFocusRect(TCanvas*) override {}
};

class TOVIXSEDesignDesktopQuickAccessToolbarButton final : public TZOLButton
{
    RTL_CLASS(TOVIXSEDesignDesktopQuickAccessToolbarButton, TZOLButton)
public:
    explicit TOVIXSEDesignDesktopQuickAccessToolbarButton(TComponent* AOwner);

protected:
    [[nodiscard]] TZOLSimpleButtonSubClass* CreateSubClass() override;
};

class TOVIXSEDesignDesktopQuickAccessToolbar : public TZOLCustomControl
{
    RTL_CLASS(TOVIXSEDesignDesktopQuickAccessToolbar, TZOLCustomControl)
public:
    explicit TOVIXSEDesignDesktopQuickAccessToolbar(TComponent* AOwner);
    ~TOVIXSEDesignDesktopQuickAccessToolbar() override;

    // Held with a free notification; a change rebuilds the buttons.
    [[nodiscard]] TCustomImageList* Images() const noexcept { return FImages; }
    void SetImages(TCustomImageList* AValue);
    [[nodiscard]] TOVIXSEDesignDesktopQuickAccessToolbarItems* Items() const noexcept { return FItems; }
    // A copy of AValue's items.
    void SetItems(TOVIXSEDesignDesktopQuickAccessToolbarItems* AValue) { FItems->Assign(AValue); }
    [[nodiscard]] Integer ButtonCount() const { return Integer(FButtons.size()); }
    [[nodiscard]] TOVIXSEDesignDesktopQuickAccessToolbarButton* Buttons(Integer AIndex) const
    {
        return FButtons[size_t(AIndex)];
    }
    // The image height at the current PPI (10 without images) plus 2 on each side.
    [[nodiscard]] Integer ButtonSize() const;
    void Rebuild();
    // Each item's action updates itself.
    void UpdateActions();
    // A changed item's image index.
    void ItemImageChanged(TOVIXSEDesignDesktopQuickAccessToolbarItem* AItem);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void AlignControls(TControl* AControl, TRect& ARect) override;

private:
    std::vector<TOVIXSEDesignDesktopQuickAccessToolbarButton*> FButtons;
    std::vector<TOVIXSEDesignDesktopQuickAccessToolbarItem*> FButtonItems;
    TCustomImageList* FImages = nullptr;
    TOVIXSEDesignDesktopQuickAccessToolbarItems* FItems;
    bool FRebuilding = false;
};
