#pragma once

// The displays: skin controls that show a value bound to their "DisplayValue" pin. A display whose
// value's source can act is clickable when nothing is bound to "Action", and the source's hint stands in
// for a missing one. The digits and time displays draw glyphs cut from a texture strip, the state
// display one texture frame, the equalizer display the curve of the equalizer bound to "Action"; the
// blurred glass (not a display) blurs what lies beneath it.

#include "OVIX.UI.EqualizerDisplay.h"
#include "VOZ.Bindings.h"
#include "VOZ.Controls.h"

class TZOLBlurFilter;

// ---- The display base ----

class TVOZCustomDisplayBindings : public TVOZBindings
{
    RTL_CLASS(TVOZCustomDisplayBindings, TVOZBindings)
public:
    explicit TVOZCustomDisplayBindings(TComponent* AOwner) : TVOZBindings(AOwner) {}

    // Without an own link, "Action" is the action of the "DisplayValue" pin's source (which so also
    // counts for HasAction).
    bool FindActionLink(const UnicodeString& APinName, TVOZBindingLink*& ALink,
                        TInterfacePtr<IInterface>& AService) override;
};

class TVOZCustomDisplay : public TVOZControl
{
    RTL_CLASS(TVOZCustomDisplay, TVOZControl)
public:
    explicit TVOZCustomDisplay(TComponent* AOwner) : TVOZControl(AOwner) {}

    void GetHint(TVOZHintData& AData, const TPoint& APoint) override;

protected:
    [[nodiscard]] TVOZBindings* CreateBindings() override;
    void RegisterPins() override;
    // The "DisplayValue" pin's handler: Enabled from the accessibility, then a repaint.
    virtual void DisplayValueChanged();
    // The hand point while the bindings have an action, else the default cursor.
    void UpdateActionCursor();
};

// ---- Digits ----

// Glyphs in the strip's frame order.
inline constexpr UnicodeStringView VOZDigitsStrip = u"0123456789:- ";

// Shows DisplayText as glyphs of its texture strip; its size is always that of Digits glyphs.
class TVOZDigitsDisplay : public TVOZCustomDisplay
{
    RTL_CLASS(TVOZDigitsDisplay, TVOZCustomDisplay)
public:
    explicit TVOZDigitsDisplay(TComponent* AOwner) : TVOZDigitsDisplay(AOwner, 3) {}

    // A text fitted to ADigits characters: blanks in front of a short one; one plus sign too many
    // dropped; else the first ADigits - 1 characters and "-".
    [[nodiscard]] static UnicodeString FitText(const UnicodeString& AText, Integer ADigits);
    // The strip frame of a character; 0 for one outside the strip.
    [[nodiscard]] static Integer GlyphIndex(Char AChar);

    [[nodiscard]] Integer Digits() const noexcept { return FDigits; }
    // Values below 2 become 1; the text is fitted again.
    void SetDigits(Integer AValue);
    [[nodiscard]] const UnicodeString& DisplayText() const noexcept { return FDisplayText; }
    // Fitted to Digits.
    void SetDisplayText(const UnicodeString& AValue);
    [[nodiscard]] Integer IndentBetweenDigits() const noexcept { return FIndentBetweenDigits; }
    // At 96 DPI; at least 1 - the glyph width.
    void SetIndentBetweenDigits(Integer AValue);

    void GetSizeConstraints(TVOZSizeConstraints& AConstraints) override;
    void MouseHover(bool AEntered) override;

protected:
    TVOZDigitsDisplay(TComponent* AOwner, Integer ADigits) : TVOZCustomDisplay(AOwner), FDigits(ADigits) {}

    void DisplayValueChanged() override;
    void Paint(TVOZRenderBuffer* ARenderer) override;
    // The bound integer as decimal text; empty without one.
    [[nodiscard]] virtual UnicodeString GetDigitsText();

private:
    Integer FDigits;
    UnicodeString FDisplayText;
    Integer FIndentBetweenDigits = 0;
};

// Seconds as minutes and seconds (with hours when there is room), the separators blinking through the
// "Flashing" pin.
class TVOZTimeDisplay : public TVOZDigitsDisplay
{
    RTL_CLASS(TVOZTimeDisplay, TVOZDigitsDisplay)
public:
    explicit TVOZTimeDisplay(TComponent* AOwner) : TVOZDigitsDisplay(AOwner, 6) {}

    [[nodiscard]] bool HideDots() const noexcept { return FHideDots; }
    void SetHideDots(bool AValue);

protected:
    void RegisterPins() override;
    [[nodiscard]] UnicodeString GetDigitsText() override;

private:
    bool FHideDots = false;
};

// ---- State ----

// Texture frame State.
class TVOZStateDisplay : public TVOZCustomDisplay
{
    RTL_CLASS(TVOZStateDisplay, TVOZCustomDisplay)
public:
    explicit TVOZStateDisplay(TComponent* AOwner) : TVOZCustomDisplay(AOwner) {}

    [[nodiscard]] Integer State() const noexcept { return FState; }
    // Clamped to 0..States - 1.
    void SetState(Integer AValue);
    [[nodiscard]] Integer States() const;

    void MouseHover(bool AEntered) override;

protected:
    void DisplayValueChanged() override;
    void Paint(TVOZRenderBuffer* ARenderer) override;

private:
    Integer FState = 0;
};

// ---- Equalizer ----

// The painter with the skin's hint window.
class TVOZEqualizerDisplaySubClass final : public TOVIXEqualizerDisplaySubClass
{
    RTL_CLASS(TVOZEqualizerDisplaySubClass, TOVIXEqualizerDisplaySubClass)
public:
    using TOVIXEqualizerDisplaySubClass::TOVIXEqualizerDisplaySubClass;

protected:
    [[nodiscard]] TZOLHintWindow* CreateHintWindow() override;
};

// The bands of the equalizer service bound to "Action", drawn and dragged; without one, zeros that
// ignore edits.
class TVOZEqualizerDisplay : public TImplements<TVOZCustomDisplay, IQUDEqualizerDisplayDataProvider>
{
    RTL_CLASS(TVOZEqualizerDisplay, TVOZCustomDisplay)
public:
    explicit TVOZEqualizerDisplay(TComponent* AOwner);
    ~TVOZEqualizerDisplay() override;

    [[nodiscard]] TVOZEqualizerDisplaySubClass* Painter() const noexcept { return FPainter; }
    [[nodiscard]] TZOLResourceColor* ColorCurve() const { return FPainter->ColorCurve(); }
    void SetColorCurve(TZOLResourceColor* AValue) { FPainter->ColorCurve()->Assign(AValue); }
    [[nodiscard]] TZOLResourceColor* ColorCurveArea1() const { return FPainter->ColorCurveArea1(); }
    void SetColorCurveArea1(TZOLResourceColor* AValue) { FPainter->ColorCurveArea1()->Assign(AValue); }
    [[nodiscard]] TZOLResourceColor* ColorCurveArea2() const { return FPainter->ColorCurveArea2(); }
    void SetColorCurveArea2(TZOLResourceColor* AValue) { FPainter->ColorCurveArea2()->Assign(AValue); }
    [[nodiscard]] TZOLResourceColor* ColorPreamp() const { return FPainter->ColorPreamp(); }
    void SetColorPreamp(TZOLResourceColor* AValue) { FPainter->ColorPreamp()->Assign(AValue); }

    // IQUDEqualizerDisplayDataProvider
    [[nodiscard]] float GetBandValue(Integer AIndex) override;
    void SetBandValue(Integer AIndex, float AValue) override;
    [[nodiscard]] TPoint ClientToScreen(const TPoint& APoint) override
    {
        return TVOZControl::ClientToScreen(APoint);
    }
    [[nodiscard]] float GetPreampValue() override;

    [[nodiscard]] Integer GetMouseHitMode(const TPoint&) override { return voPressUse; }
    void MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void MouseMove(TShiftState AShift, const TPoint& APoint) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;

protected:
    void RegisterPins() override;
    void BoundsChanged() override;
    void PaintContent(TVOZRenderBuffer* ARenderer) override;
    void TextureChanged(TObject* Sender) override;

private:
    // Asked of the "Action" pin each time, so that a link that changes or dies is never held.
    [[nodiscard]] TInterfacePtr<IVOZBindingServiceActionEqualizer> Equalizer();

    TVOZEqualizerDisplaySubClass* FPainter;
};

// ---- Blurred glass ----

// Blurs what lies beneath it (radius BlurLevel / 10), then paints its colour and texture over it.
class TVOZBlurredGlass : public TVOZControl
{
    RTL_CLASS(TVOZBlurredGlass, TVOZControl)
public:
    explicit TVOZBlurredGlass(TComponent* AOwner);
    ~TVOZBlurredGlass() override;

    [[nodiscard]] Integer BlurLevel() const noexcept { return FBlurLevel; }
    // Clamped to 0..100.
    void SetBlurLevel(Integer AValue);
    [[nodiscard]] TZOLBlurFilter* Filter() const noexcept { return FFilter; }
    // The filter's extent: a change beneath the glass that far from it changes the blur.
    [[nodiscard]] Integer GetPaintOverhang() override;
    void FreeResources() override;

protected:
    void BoundsChanged() override;
    void Paint(TVOZRenderBuffer* ARenderer) override;

private:
    void PaintBlur(TVOZRenderBuffer* ARenderer);

    TZOLBlurFilter* FFilter;
    Integer FBlurLevel = 0;
    TVOZRenderBuffer* FBlurBuffer = nullptr;
};
