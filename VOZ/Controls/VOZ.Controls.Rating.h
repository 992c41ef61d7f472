#pragma once

// The rating display: the playing track's rating in five stars from a rating service of "DisplayValue"
// (or any integer), set with a click. The Skin frames are star states (empty, filled, automatic, a
// partly filled background) or one whole picture per rating.

#include "VOZ.Controls.Displays.h"

RTL_ENUM(TVOZRatingSkinLayout, States, StatesAndValues);

class TVOZRating final : public TVOZCustomDisplay
{
    RTL_CLASS(TVOZRating, TVOZCustomDisplay)
public:
    explicit TVOZRating(TComponent* AOwner);

    // The shown rating and whether it is automatic, read again after each change of the pin.
    [[nodiscard]] float Rating();
    [[nodiscard]] bool Automatic();

    void GetSizeConstraints(TVOZSizeConstraints& AConstraints) override;
    [[nodiscard]] bool HitTestPoint(const TVOZHitTestInfo&) override { return true; }
    // A left release without action sets the rating under the pointer through the rating service.
    void MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;

    // ---- Published ----
    // At 96 DPI.
    [[nodiscard]] Integer IndentBetweenFrames() const noexcept { return FIndentBetweenFrames; }
    void SetIndentBetweenFrames(Integer AValue);
    [[nodiscard]] TVOZRatingSkinLayout SkinLayout() const noexcept { return FSkinLayout; }
    void SetSkinLayout(TVOZRatingSkinLayout AValue);

protected:
    void DisplayValueChanged() override;
    void Paint(TVOZRenderBuffer* ARenderer) override;

private:
    [[nodiscard]] bool FindRatingService(TInterfacePtr<IVOZBindingServiceRating>& AService);
    void ReadRating();

    Integer FIndentBetweenFrames = 0;
    TVOZRatingSkinLayout FSkinLayout = TVOZRatingSkinLayout::States;
    float FRating = 0;
    bool FAutomatic = false;
    bool FRefreshNeeded = true;
};
