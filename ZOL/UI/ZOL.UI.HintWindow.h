#pragma once

// The library's hint window: a popup that never takes the activation, the focus nor the mouse, draws a
// gradient background with a frame and lays its text out with bracket markup and word wrap. It scales
// with the DPI of the monitor it is shown on, keeps inside that monitor, and can hide itself after a
// delay. Controls, the drop targets and the skin engine show their hints through it. GUI thread only.
//
// Metrics, designed for 96 DPI and scaled to the window's current PPI: the text sits 8 pixels from the
// sides and 5 from the top and bottom; a hint placed next to a target area keeps 6 pixels from it.

#include "ZOL.UI.Styles.h"

#include "UI.HintWindow.h"

#include "RTL.Classes.h"
#include "RTL.Delegates.h"

class TZOLTextLayout;
class TZOLTimer;

// The look of a hint: a vertical gradient from ColorContent1 to ColorContent2 inside a one-pixel frame in
// ColorBorder (a rounded one with a corner radius), and the text in ColorText. The colours are the
// resources "Hint.Colors.Border", "Hint.Colors.Background1", "Hint.Colors.Background2" and
// "Hint.Colors.Text", opaque, with the light set's values as their own defaults.
class TZOLStyleHint : public TZOLStyle
{
    RTL_CLASS(TZOLStyleHint, TZOLStyle)
public:
    explicit TZOLStyleHint(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    // 0 (square corners, no window region) after construction.
    Integer CornerRadius = 0;

    [[nodiscard]] TColor ColorBorder() const { return GetColor(0)->GetAsColor(); }
    [[nodiscard]] TColor ColorContent1() const { return GetColor(1)->GetAsColor(); }
    [[nodiscard]] TColor ColorContent2() const { return GetColor(2)->GetAsColor(); }
    [[nodiscard]] TColor ColorText() const { return GetColor(3)->GetAsColor(); }

    void DrawBackground(TCanvas* ACanvas, const TRect& R) const;
    // The window region for a window of R's size; nullptr (a plain rectangle) without a corner radius.
    [[nodiscard]] HRGN CreateRegion(const TRect& R) const;

protected:
    void InitializeResources() override;
};

// What a control hands a hint window with its hint.
struct TZOLHintData
{
    TRect Rect;
    // A font as zoFontToString writes it; empty for the screen's hint font.
    UnicodeString Font;
    UnicodeString Text;
    // Where the hint's text stands, when the hint is to cover exactly that text.
    TRect TextRect;

    void Reset() { *this = {}; }
};

class TZOLHintWindow : public THintWindow
{
    RTL_CLASS(TZOLHintWindow, THintWindow)
public:
    // Hidden; at the screen's DPI with the screen's hint font.
    explicit TZOLHintWindow(TComponent* AOwner);
    ~TZOLHintWindow() override;

    // THintWindow. AData is a TZOLHintData or nullptr. The hint shows at the DPI of the monitor at the
    // rectangle's top-left corner.
    void ActivateHint(TRect Rect, const UnicodeString& AHint) override;
    void ActivateHintData(const TRect& Rect, const UnicodeString& AHint, void* AData) override;
    // The size AHint needs at (0, 0) with its text no wider than MaxWidth; with a text rectangle in
    // AData, moved so that the text lands on that rectangle's place.
    [[nodiscard]] TRect CalcHintRect(Integer MaxWidth, const UnicodeString& AHint, void* AData) override;

    virtual void SetTargetDPI(Integer ADpi);
    // The font (AData's, else the screen's hint font) and the text as bracket markup.
    virtual void SetHintText(const UnicodeString& AHint, const TZOLHintData* AData);
    // Shows the hint at Rect's top-left corner, kept inside the monitor there (above the pointer when it
    // would pass the monitor's bottom), above every window, without activating it.
    virtual void ActivateHintAtDpi(TRect Rect, const UnicodeString& AHint, TZOLHintData* AData, Integer ADpi);

    // Next to a target area (screen): AHorzPlacement 0 at its left, 1 centred, 2 at its right;
    // AVertPlacement 0 above it, 1 centred, 2 below it. Hides after AHideDelay ms (0: stays).
    void ShowHintNear(const UnicodeString& AHint, TRect ATargetRect, Byte AHorzPlacement, Byte AVertPlacement,
                      Integer AHideDelay);
    // ShowHintNear with the control's client area.
    void ShowHintForControl(const UnicodeString& AHint, TControl* AControl, Byte AHorzPlacement,
                            Byte AVertPlacement, Integer AHideDelay);
    // The hint's top-left corner at APoint (screen).
    void ShowHintAt(const UnicodeString& AHint, const TPoint& APoint, Integer AHideDelay);
    // Hides the window, then fires OnHide.
    void Hide();
    // A delay above 0 hides the hint that many ms from now; it replaces a running one.
    void SetHideDelay(Integer ADelay);

    [[nodiscard]] TZOLStyleHint* Style() const { return FStyle; }
    [[nodiscard]] TZOLTextLayout* TextLayout() const { return FTextLayout; }

    TDelegate<void()> OnHide;

protected:
    // A descendant's style takes the place of the window's own (freed), at the window's DPI.
    void ReplaceStyle(TZOLStyleHint* AStyle);
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void CMTextChanged(TMessage& Message) override;
    // Transparent for the mouse.
    void WMNCHitTest(TMessage& Message) override;
    void WMMouseWheel(TMessage& Message) override;
    void WMSize(TMessage& Message) override;

private:
    void HideTimer(TObject*) { Hide(); }
    [[nodiscard]] TZOLTextLayout* NewTextLayout();
    // Sets the window's and the canvas's font from a description, else from the screen's hint font.
    void UpdateFont(const UnicodeString& AFont);
    void AssignCanvasFont();
    [[nodiscard]] Integer Scaled(Integer AValue) const;
    // The width a hint takes at most: a third of the screen.
    [[nodiscard]] static Integer MaxHintWidth();

    TZOLTimer* FHideTimer = nullptr;
    TZOLTextLayout* FTextLayout;
    TZOLStyleHint* FStyle;
};
