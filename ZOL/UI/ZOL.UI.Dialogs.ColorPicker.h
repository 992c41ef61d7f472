#pragma once

// The modal colour dialog (a colour picker over a colour palette, with OK, Cancel and, for a caller that
// previews applied colours, Apply) and the colour button, a push button with a swatch of its colour that
// opens the dialog. GUI thread only.

#include "ZOL.UI.Dialogs.Base.h"

#include <functional>

class TZOLColorPalette;
class TZOLColorPicker;

// Called after Apply (and after Cancel undid an applied colour).
using TZOLColorPickerApplyProc = std::function<void()>;

class TZOLColorPickerDialog : public TZOLCustomInputDialog
{
    RTL_CLASS(TZOLColorPickerDialog, TZOLCustomInputDialog)
public:
    explicit TZOLColorPickerDialog(HWND AOwner) : TZOLCustomInputDialog(AOwner, true) {}

    // Shows the dialog modally over AOwner with ACaption ("Color" when empty); true after OK, AColor then
    // holds the chosen colour. With AOnApply the Apply button shows and writes AColor at once.
    static bool Execute(TAlphaColor& AColor, bool AAllowEditAlpha, HWND AOwner, const UnicodeString& ACaption,
                        TZOLColorPickerApplyProc AOnApply);
    // With alpha editing and without Apply.
    static bool Execute(TAlphaColor& AColor, HWND AOwner, const UnicodeString& ACaption);
    // The chosen colour after OK, else AColor.
    [[nodiscard]] static TAlphaColor ExecuteValue(TAlphaColor AColor, bool AAllowEditAlpha, HWND AOwner,
                                                  const UnicodeString& ACaption);
    [[nodiscard]] static TAlphaColor ExecuteValue(TAlphaColor AColor, HWND AOwner, const UnicodeString& ACaption);

    [[nodiscard]] TZOLColorPalette* Palette() const { return FPalette; }
    [[nodiscard]] TZOLColorPicker* Picker() const { return FPicker; }
    [[nodiscard]] TAlphaColor OriginalColor() const { return FOriginalColor; }

    // The controls for AColor (which the dialog writes on OK and Apply), the modified flag cleared.
    void Initialize(bool AAllowEditAlpha, TAlphaColor& AColor, TZOLColorPickerApplyProc AOnApply);

    // Writes the picker's colour into the caller's variable, then OnApply.
    void DoApply(TObject* ASender) override;

protected:
    // Fixed dialog frame with the system menu only, sized around its content.
    void AfterCreate() override;
    // The picker and the palette, then the buttons.
    void CreateButtons() override;
    // With OnApply, an applied colour is set back and OnApply runs once more.
    void DoCancel(TObject* ASender) override;
    // The picker at its size, the palette below it as wide, then the buttons, 8 pixels apart.
    void PlaceControls(TRect& ARect) override;

private:
    // Picker and palette follow each other.
    void ColorChanged(TObject* ASender);

    TZOLColorPalette* FPalette = nullptr;
    TZOLColorPicker* FPicker = nullptr;
    TAlphaColor* FTargetColor = nullptr;
    TAlphaColor FOriginalColor = claNone;
    TZOLColorPickerApplyProc FOnApply;
};

// ---- The colour button ----

class TZOLColorButtonSubClass : public TZOLButtonSubClass
{
    RTL_CLASS(TZOLColorButtonSubClass, TZOLButtonSubClass)
public:
    using TZOLButtonSubClass::TZOLButtonSubClass;

    [[nodiscard]] TAlphaColor Color() const { return FColor; }
    // A change repaints.
    void SetColor(TAlphaColor Value);
    [[nodiscard]] const TRect& SwatchRect() const { return FSwatchRect; }

    // Room for the swatch is always kept.
    [[nodiscard]] bool HasImage() override { return true; }

protected:
    // The swatch takes a square at the right end of the content and the caption ends 5 pixels before it;
    // without a caption the swatch takes the whole content.
    void CalculateTextRect(TRect& R) override;
    void DrawContent(TCanvas* Canvas) override;

private:
    TRect FSwatchRect;
    TAlphaColor FColor = claNone;
};

class TZOLColorButton : public TZOLCustomButton
{
    RTL_CLASS(TZOLColorButton, TZOLCustomButton)
public:
    explicit TZOLColorButton(TComponent* AOwner);
    void AfterConstruction() override;

    [[nodiscard]] TZOLColorButtonSubClass* Engine() const
    {
        return static_cast<TZOLColorButtonSubClass*>(SubClass());
    }
    [[nodiscard]] TAlphaColor Color() const { return Engine()->Color(); }
    void SetColor(TAlphaColor Value) { Engine()->SetColor(Value); }
    [[nodiscard]] bool ColorAllowEditAlpha() const { return FColorAllowEditAlpha; }
    void SetColorAllowEditAlpha(bool Value) { FColorAllowEditAlpha = Value; }

    // Opens the dialog with the button's caption; only after OK the colour is taken and OnClick fires.
    void Click() override;

protected:
    [[nodiscard]] TZOLStyleButton* CreateStyle() override;
    [[nodiscard]] TZOLSimpleButtonSubClass* CreateSubClass() override;

private:
    bool FColorAllowEditAlpha = true;
};
