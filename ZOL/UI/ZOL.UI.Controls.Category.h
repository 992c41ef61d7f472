#pragma once

// A container with a caption bar at its top: a titled group of child controls.

#include "ZOL.UI.Controls.Base.h"

// The header: a vertical gradient from HeaderColorContent1 to HeaderColorContent2, framed in ColorBorder1,
// with the caption in HeaderTextFont.
class TZOLStyleCategory : public TZOLStyleBackground
{
    RTL_CLASS(TZOLStyleCategory, TZOLStyleBackground)
public:
    explicit TZOLStyleCategory(TPersistent* AOwner) : TZOLStyleBackground(AOwner) {}

    [[nodiscard]] TZOLResourceColor* HeaderColorContent1() const { return GetColor(4); }
    [[nodiscard]] TZOLResourceColor* HeaderColorContent2() const { return GetColor(5); }
    [[nodiscard]] TZOLResourceFont* HeaderTextFont() const { return GetFont(0); }
    [[nodiscard]] TAlignment HeaderTextAlignment() const { return FHeaderTextAlignment; }
    void SetHeaderTextAlignment(TAlignment AValue);

    // The height of "Qq" in the header font + 8, at least 22, at the style's DPI.
    [[nodiscard]] Integer GetHeaderHeight();
    void DrawHeader(TCanvas* ACanvas, const TRect& R);
    // Single-line with an end ellipsis, in R less 4 pixels on the left and right.
    void DrawHeaderText(TCanvas* ACanvas, const TRect& R, const UnicodeString& AText);

protected:
    // Where a descendant keeps another default alignment.
    TZOLStyleCategory(TPersistent* AOwner, TAlignment AAlignment)
        : TZOLStyleBackground(AOwner), FHeaderTextAlignment(AAlignment)
    {}
    void DoAssign(TPersistent* Source) override;
    void InitializeResources() override;

private:
    TAlignment FHeaderTextAlignment = TAlignment::taCenter;
};

class TZOLCategory : public TZOLContainer
{
    RTL_CLASS(TZOLCategory, TZOLContainer)
public:
    explicit TZOLCategory(TComponent* AOwner);
    // A padding of 8 on every side.
    void AfterConstruction() override;

    [[nodiscard]] TZOLStyleCategory* Style() const
    {
        return static_cast<TZOLStyleCategory*>(TZOLContainer::Style());
    }
    void SetStyle(TZOLStyleCategory* AValue) { TZOLContainer::SetStyle(AValue); }
    [[nodiscard]] const TRect& HeaderRect() const { return FHeaderRect; }
    // The caption follows the name while the two are equal.
    void SetName(const UnicodeString& NewName) override;

protected:
    [[nodiscard]] TZOLStyleBackground* CreateStyle() override;
    void BoundsChanged() override;
    // The children start 1 pixel below the header.
    [[nodiscard]] TRect GetContentOffset() override;
    void Paint() override;
    void CMTextChanged(TMessage& Message) override;

private:
    TRect FHeaderRect;
};
