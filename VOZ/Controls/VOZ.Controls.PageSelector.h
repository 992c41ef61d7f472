#pragma once

// One marker per page of a bound tab-control service, side by side, the active page's marker highlighted
// (texture frame 1; the others frame 0); pressing a marker makes its page active. The control is always
// exactly as large as its markers and draws nothing below two pages.

#include "VOZ.Controls.h"

#include "ZOL.Collections.h"

class TVOZPageSelector final
    : public TImplements<TVOZControl, IVOZBindingClientTabControl, IVOZActionServiceClient>
{
    RTL_CLASS(TVOZPageSelector, TVOZControl)
public:
    explicit TVOZPageSelector(TComponent* AOwner);
    ~TVOZPageSelector() override;

    [[nodiscard]] Integer ActiveIndex() const noexcept { return FActiveIndex; }
    [[nodiscard]] const TZOLList& Pages() const noexcept { return FPages; }
    [[nodiscard]] IVOZBindingServiceTabControl* Service() const noexcept { return FService.get(); }
    // The page under a local point; -1 below two pages. A boundary pixel belongs to the left marker.
    [[nodiscard]] Integer PageAt(const TPoint& APoint) const;
    // The "Action" pin's tab service is asked again and its pages listed.
    void ActionServiceChanged() override;
    void ActionServiceReset() override { FService.Reset(); }

    // ---- IVOZBindingClientTabControl ----
    void TabAdded(TVOZTabKey AKey) override;
    void TabChanged(TVOZTabKey AKey) override;
    void TabMakeVisible(TVOZTabKey AKey) override;
    void TabMoved(TVOZTabKey AKey, Integer ANewIndex) override;
    void TabRemoved(TVOZTabKey AKey) override;

    // ---- Control ----
    void GetSizeConstraints(TVOZSizeConstraints& AConstraints) override;
    [[nodiscard]] bool HasContextMenu(TMouseButton AButton) override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    // The caption of the page under the point.
    void GetHint(TVOZHintData& AData, const TPoint& APoint) override;

protected:
    [[nodiscard]] TVOZBindings* CreateBindings() override;
    void Paint(TVOZRenderBuffer* ARenderer) override;

private:
    void PagesChanged(TObject* Sender);
    void UpdateActive();

    Integer FActiveIndex = -1;
    TZOLList FPages;
    TInterfacePtr<IVOZBindingServiceTabControl> FService;
};

class TVOZPageSelectorBindings final : public TVOZActionServiceBindings
{
    RTL_CLASS(TVOZPageSelectorBindings, TVOZActionServiceBindings)
public:
    using TVOZActionServiceBindings::TVOZActionServiceBindings;
};
