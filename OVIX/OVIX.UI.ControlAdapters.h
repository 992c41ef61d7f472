#pragma once

// The adapters of the basic controls that plug-ins create through the GUI service: each makes its
// library control with its start-up values, maps its property ids and forwards its own events (a click
// or change as OnChanged, custom painting as OnDraw). The controls stay with the owner the service
// passed; the unit registers every adapter with the service by its interface id.

#include "OVIX.UI.Controls.h"

class TZOLLabel;

// ---- Graphic controls ----

// 21 Borders (of the style).
class TOVIXUIBevelControl final : public TOVIXUIControlOf<TOVIXUIControl, IOVIXUIBevel>
{
    RTL_CLASS(TOVIXUIBevelControl, TOVIXUIControl)
public:
    using TOVIXUIControlOf::TOVIXUIControlOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
};

// 21 AutoSize, 22 ShowLine, 23 Caption, 24 Alignment, 25 AlignmentVert, 26 the text colour (a string
// sets its resource ID), 27 the font's Style, 28 Transparent, 29 URL, 30 WordWrap, 31 the font's Height.
// A click opens the URL (as a web address when it holds no "//" and is no mail address; a folder never;
// only http, https and mailto open; at most 2048 characters; "_" never), then OnChanged.
class TOVIXUILabelControl : public TOVIXUIControlOf<TOVIXUIControl, IOVIXUILabel>
{
    RTL_CLASS(TOVIXUILabelControl, TOVIXUIControl)
public:
    using TOVIXUIControlOf::TOVIXUIControlOf;

    [[nodiscard]] TZOLLabel* Label();

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    void BindEvents() override;
    void UnbindEvents() override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;

private:
    void Clicked(TObject* Sender);
};

// The label's ids and 41 Icon.
class TOVIXUIValidationLabelControl final : public TOVIXUIControlOf<TOVIXUILabelControl, IOVIXUIValidationLabel>
{
    RTL_CLASS(TOVIXUIValidationLabelControl, TOVIXUILabelControl)
public:
    using TOVIXUIControlOf::TOVIXUIControlOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
};

// 31 WaitingMode, 32 Max, 33 Min, 34 Progress, 35 AutoSize.
class TOVIXUIProgressBarControl final : public TOVIXUIControlOf<TOVIXUIControl, IOVIXUIProgressBar>
{
    RTL_CLASS(TOVIXUIProgressBarControl, TOVIXUIControl)
public:
    using TOVIXUIControlOf::TOVIXUIControlOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
};

// 31 CanToggle, 32 Control (the plug-in control it resizes, kept as given); its painting reaches OnDraw.
class TOVIXUISplitterControl final : public TOVIXUIControlOf<TOVIXUIControl, IOVIXUISplitter>
{
    RTL_CLASS(TOVIXUISplitterControl, TOVIXUIControl)
public:
    using TOVIXUIControlOf::TOVIXUIControlOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    void BindEvents() override;
    void UnbindEvents() override;
    TInterfacePtr<IInterface> DoGetValueAsObject(Integer APropertyID) override;
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override;

private:
    void Painted(TObject* Sender);

    TInterfacePtr<IInterface> FTarget;
};

// Its painting reaches OnDraw.
class TOVIXUIPaintBoxControl : public TOVIXUIControlOf<TOVIXUIControl, IOVIXUIPaintBox>
{
    RTL_CLASS(TOVIXUIPaintBoxControl, TOVIXUIControl)
public:
    using TOVIXUIControlOf::TOVIXUIControlOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void BindEvents() override;
    void UnbindEvents() override;
    // The paint box's canvas and client rectangle, at each paint; hands both to OnDraw.
    virtual void DoPaint(TCanvas* ACanvas, const TRect& R);

private:
    void Painted(TObject* Sender);
};

// ---- Windowed controls ----

// Formatted text (markup only), not following the text's end, wrapped, transparent, no tab stop. 31
// Borders, 32 Text, 33 Transparent, 34 WordWrap, 35 AutoScroll, 36 Alignment, 37 the text colour, 38 the
// padding on all sides; 26 set from a string sets the text colour's resource ID.
class TOVIXUIBBCControl final : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUIBBCBox>
{
    RTL_CLASS(TOVIXUIBBCControl, TOVIXUIWinControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
};

// 31 Caption.
class TOVIXUIBrandBox final : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUIBrandBox>
{
    RTL_CLASS(TOVIXUIBrandBox, TOVIXUIWinControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
};

// 31 Caption, 32 Focusable, 33 Default, 34 DropDownMenu, 35 ImageIndex, 36 Images, 37 ModalResult, 38 Kind,
// 39 the font's Style, 40 Down. A click is OnChanged when a handler was given. The images are the dialogs'
// small glyphs for the button's DPI and look.
class TOVIXUIButtonControl : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUIButton>
{
    RTL_CLASS(TOVIXUIButtonControl, TOVIXUIWinControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

    // E_FAIL without a drop-down menu.
    HRESULT ShowDropDownMenu() override;

    // Published: FocusOnClick; setting it sets TabStop too.
    [[nodiscard]] bool Focusable() const;
    void SetFocusable(bool AValue);

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    TNotifyEvent* ChangeEventSource() override;
    void BindEvents() override;
};

// The button with the tool-button texture.
class TOVIXUIToolButtonControl final : public TOVIXUIWinControlOf<TOVIXUIButtonControl, IOVIXUIToolButton>
{
    RTL_CLASS(TOVIXUIToolButtonControl, TOVIXUIButtonControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

    HRESULT ShowDropDownMenu() override { return TOVIXUIButtonControl::ShowDropDownMenu(); }

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
};

// 31 Caption, 32 the font's Style, 33 Color. A click is OnChanged.
class TOVIXUIColorButtonControl final : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUIColorButton>
{
    RTL_CLASS(TOVIXUIColorButtonControl, TOVIXUIWinControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    TNotifyEvent* ChangeEventSource() override;
};

// Padding 5. 31 AutoSize, 32 Caption.
class TOVIXUICategoryControl final : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUICategory>
{
    RTL_CLASS(TOVIXUICategoryControl, TOVIXUIWinControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
};

// 31 AutoSize, 32 Caption, 33 State, 34 WordWrap. A click is OnChanged.
class TOVIXUICheckBoxControl : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUICheckBox>
{
    RTL_CLASS(TOVIXUICheckBoxControl, TOVIXUIWinControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    TNotifyEvent* ChangeEventSource() override;
};

class TOVIXUIRadioBoxControl final : public TOVIXUIWinControlOf<TOVIXUICheckBoxControl, IOVIXUIRadioBox>
{
    RTL_CLASS(TOVIXUIRadioBoxControl, TOVIXUICheckBoxControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
};

// Padding 5. 31 AutoSize, 32 Borders, 33 Transparent, 34 CheckBoxMode, 35 Checked, 36 Caption, 37 the
// padding on all sides. A state change of the caption check box is OnChanged.
class TOVIXUIGroupBoxControl final : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUIGroupBox>
{
    RTL_CLASS(TOVIXUIGroupBoxControl, TOVIXUIWinControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

    // Published: 0 no caption check box, 1 one that does nothing, 2 one that enables and disables the
    // children, 3 one that minimizes the box.
    [[nodiscard]] Integer CheckBoxMode() const;
    void SetCheckBoxMode(Integer AValue);

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    TNotifyEvent* ChangeEventSource() override;
};

// Padding 0. 31 AutoSize, 32 Borders, 33 Transparent, 34 the padding on all sides. Its painting is
// followed by OnDraw.
class TOVIXUIPanelControl final : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUIPanel>
{
    RTL_CLASS(TOVIXUIPanelControl, TOVIXUIWinControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    void BindEvents() override;
    void UnbindEvents() override;

private:
    void Painted(TCanvas* ACanvas, const TRect& R);
};

// 31 BorderStyle.
class TOVIXUIScrollBoxControl final : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUIScrollBox>
{
    RTL_CLASS(TOVIXUIScrollBoxControl, TOVIXUIWinControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

    // E_INVALIDARG for a control that is not ours or not inside the box.
    HRESULT MakeVisible(IOVIXUIControl* AControl) override;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
};

// Auto size on. 31 Horizontal, 32 MarkVisible, 33 Page, 34 Transparent, 35 Position, 36 Default, 37 Max,
// 38 Min, 39 AutoSize, 40 Layout, 41-46 the value labels. A change is OnChanged; a handler that draws takes
// over the background.
class TOVIXUISliderControl final : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUISlider>
{
    RTL_CLASS(TOVIXUISliderControl, TOVIXUIWinControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

    // Published: the orientation is horizontal.
    [[nodiscard]] bool Horizontal() const;
    void SetHorizontal(bool AValue);

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    TNotifyEvent* ChangeEventSource() override;
    void BindEvents() override;
    void UnbindEvents() override;

private:
    void DrawBackground(TObject* Sender, TCanvas* ACanvas, const TRect& R, bool& AHandled);
};

// 31 DisplayFormat, 32 IncCount, 33 MaxValue, 34 MinValue, 35 Value, 36 ValueType. A change is OnChanged.
class TOVIXUISpinEdit final : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUISpinEdit>
{
    RTL_CLASS(TOVIXUISpinEdit, TOVIXUIWinControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    TNotifyEvent* ChangeEventSource() override;
};

// 31 Time. A change is OnChanged.
class TOVIXUITimeEdit final : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUITimeEdit>
{
    RTL_CLASS(TOVIXUITimeEdit, TOVIXUIWinControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    TNotifyEvent* ChangeEventSource() override;
};
