#pragma once

// Check boxes and radio buttons: buttons whose engine draws a mark from a texture (button state + 5 x
// check state) with the caption beside it, optionally word-wrapped or followed by the labels' separator
// line, and an attached control that is enabled only while the box is checked. A check box may have a
// third, grayed state; checking a radio button unchecks the others of its group on the same parent; the
// in-place check box edits Boolean cells of the tree list. Only the mark, the caption and the line are
// hits: the rest of the box lets the mouse through to what lies beneath. GUI thread only.

#include "ZOL.UI.Controls.Buttons.h"

class TZOLStyleCheckBox : public TZOLStyleButton
{
    RTL_CLASS(TZOLStyleCheckBox, TZOLStyleButton)
public:
    explicit TZOLStyleCheckBox(TPersistent* AOwner) : TZOLStyleButton(AOwner) {}

    [[nodiscard]] TZOLResourceColor* ColorLine1() const { return GetColor(10); }
    [[nodiscard]] TZOLResourceColor* ColorLine2() const { return GetColor(11); }

protected:
    void InitializeResources() override;
    void InitializeTextures() override;
};

class TZOLStyleRadioButton : public TZOLStyleCheckBox
{
    RTL_CLASS(TZOLStyleRadioButton, TZOLStyleCheckBox)
public:
    explicit TZOLStyleRadioButton(TPersistent* AOwner) : TZOLStyleCheckBox(AOwner) {}

protected:
    void InitializeTextures() override;
};

// Its ButtonRect holds the mark. Always transparent: the parent shows around the mark and the text.
class TZOLCheckBoxSubClass : public TZOLSimpleButtonSubClass
{
    RTL_CLASS(TZOLCheckBoxSubClass, TZOLSimpleButtonSubClass)
public:
    // AStyle: a TZOLStyleCheckBox.
    TZOLCheckBoxSubClass(IZOLControl* AOwner, TZOLStyleButton* AStyle);

    [[nodiscard]] TCheckBoxState CheckState() const { return FCheckState; }
    void SetCheckState(TCheckBoxState Value);
    // The setters refresh the engine fully; ShowLine and WordWrap exclude each other.
    [[nodiscard]] bool ShowCheckMark() const { return FShowCheckMark; }
    void SetShowCheckMark(bool Value);
    [[nodiscard]] bool ShowLine() const { return FShowLine; }
    void SetShowLine(bool Value);
    [[nodiscard]] bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // The mark, the caption, the focus rectangle, or with the line anywhere in the engine.
    [[nodiscard]] bool IsHit(TPoint P) const;

    [[nodiscard]] bool IsTransparent() override { return true; }
    // Width < 0: as wide as the caption needs.
    void GetPreferredSize(Integer& Width, Integer& Height) override;
    void Calculate(const TRect& R) override;

protected:
    // R becomes the caption's rectangle when laid out from R's top-left corner.
    virtual void MeasureText(TRect& R);
    void DrawBackground(TCanvas* Canvas, const TRect& R) override;
    void DrawContent(TCanvas* Canvas) override;

private:
    [[nodiscard]] TZOLStyleCheckBox* CheckBoxStyle() const
    {
        return static_cast<TZOLStyleCheckBox*>(Style());
    }
    // The gap between the mark and the caption.
    [[nodiscard]] Integer MarkIndent() const;

    TCheckBoxState FCheckState = TCheckBoxState::cbUnchecked;
    bool FShowCheckMark = true;
    bool FShowLine = false;
    bool FWordWrap = false;
};

// The attachment options of check boxes: the attached control takes the enabled state the box gives it,
// and keeps it when enabled or disabled from outside.
class TZOLCheckBoxSubControlOptions : public TZOLSubControlOptions
{
    RTL_CLASS(TZOLCheckBoxSubControlOptions, TZOLSubControlOptions)
public:
    explicit TZOLCheckBoxSubControlOptions(TControl* AOwner) : TZOLSubControlOptions(AOwner) {}

    [[nodiscard]] bool EnabledState() const { return FEnabledState; }
    void SetEnabledState(bool Value);

protected:
    void Changed() override;
    void WindowProc(TMessage& Message) override;

private:
    void Apply();

    bool FEnabledState = true;
};

class TZOLCustomCheckBox : public TZOLCustomButton
{
    RTL_CLASS(TZOLCustomCheckBox, TZOLCustomButton)
public:
    explicit TZOLCustomCheckBox(TComponent* AOwner);
    ~TZOLCustomCheckBox() override;
    // The attachment options from their factory, then auto size.
    void AfterConstruction() override;

    [[nodiscard]] bool Checked() const { return State() == TCheckBoxState::cbChecked; }
    void SetChecked(bool Value) { SetState(CheckBoxStateFromBoolean(Value)); }
    [[nodiscard]] TCheckBoxState State() const { return Engine()->CheckState(); }
    virtual void SetState(TCheckBoxState Value);
    // As a user would: the new state, then the click (OnClick or the action).
    void ChangeState(bool Value);
    void ChangeState(TCheckBoxState Value);
    // The next state of a click.
    virtual void Toggle();

    [[nodiscard]] bool ShowCheckMark() const { return Engine()->ShowCheckMark(); }
    // Also switches a default cursor between the hand (with the mark) and the default one.
    void SetShowCheckMark(bool Value);
    [[nodiscard]] bool ShowLine() const { return Engine()->ShowLine(); }
    void SetShowLine(bool Value) { Engine()->SetShowLine(Value); }
    [[nodiscard]] bool WordWrap() const { return Engine()->WordWrap(); }
    void SetWordWrap(bool Value) { Engine()->SetWordWrap(Value); }
    [[nodiscard]] bool IsCursorStored() const;
    [[nodiscard]] TZOLCheckBoxSubControlOptions* SubControl() const { return FSubControl; }
    void SetSubControl(TZOLCheckBoxSubControlOptions* Value) { FSubControl->Assign(Value); }
    [[nodiscard]] TZOLStyleCheckBox* Style() const
    {
        return static_cast<TZOLStyleCheckBox*>(TZOLCustomButton::Style());
    }
    void SetStyle(TZOLStyleCheckBox* Value) { Style()->Assign(Value); }
    [[nodiscard]] TZOLCheckBoxSubClass* Engine() const
    {
        return static_cast<TZOLCheckBoxSubClass*>(SubClass());
    }

    // The attached control is enabled while the box is, and, with a mark, only while it is checked.
    void UpdateSubControlEnabled();

protected:
    [[nodiscard]] virtual TZOLCheckBoxSubControlOptions* CreateSubControlOptions();
    [[nodiscard]] TZOLStyleButton* CreateStyle() override;
    [[nodiscard]] TZOLSimpleButtonSubClass* CreateSubClass() override;
    void Calculate(const TRect& R) override;
    // Toggles (with a mark), then the platform's click.
    void Click() override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    [[nodiscard]] TClassOf<TControlActionLink> GetActionLinkClass() const override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMHitTest(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;
    void WMMove(TMessage& Message) override;
    void WMNCHitTest(TMessage& Message) override;

private:
    TZOLCheckBoxSubControlOptions* FSubControl = nullptr;
};

// Links Checked while the box shows the action's value.
class TZOLCheckBoxActionLink : public TControlActionLink
{
    RTL_CLASS(TZOLCheckBoxActionLink, TControlActionLink)
public:
    explicit TZOLCheckBoxActionLink(TObject* AClient) : TControlActionLink(AClient) {}

    [[nodiscard]] bool IsCheckedLinked() override;

protected:
    void SetChecked(bool Value) override;
};

class TZOLCheckBox : public TZOLCustomCheckBox
{
    RTL_CLASS(TZOLCheckBox, TZOLCustomCheckBox)
public:
    explicit TZOLCheckBox(TComponent* AOwner) : TZOLCustomCheckBox(AOwner) {}

    // Clicks run through unchecked, checked and grayed; without it a click checks a grayed box.
    [[nodiscard]] bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
    void Toggle() override;

private:
    bool FAllowGrayed = false;
};

class TZOLRadioButton : public TZOLCustomCheckBox
{
    RTL_CLASS(TZOLRadioButton, TZOLCustomCheckBox)
public:
    explicit TZOLRadioButton(TComponent* AOwner) : TZOLCustomCheckBox(AOwner) {}

    // Checking the button unchecks the other radio buttons of its parent with its GroupIndex, quietly.
    void SetState(TCheckBoxState Value) override;
    [[nodiscard]] Integer GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Integer Value);
    // A click checks the button.
    void Toggle() override { SetChecked(true); }

protected:
    [[nodiscard]] TZOLStyleButton* CreateStyle() override;

private:
    void UncheckGroup();

    Integer FGroupIndex = 0;
};

// The tree list's editor of Boolean cells: its value as text is "True" or "False".
class TZOLInplaceCheckBox : public TImplements<TZOLCustomCheckBox, IZOLInplaceControl>
{
    RTL_CLASS(TZOLInplaceCheckBox, TZOLCustomCheckBox)
public:
    explicit TZOLInplaceCheckBox(TComponent* AOwner) : TImplements(AOwner) {}
    // Without owner, in the cell the record describes, starting at its text; a click applies the value.
    [[nodiscard]] static TZOLInplaceCheckBox* CreateInplace(const TZOLInplaceInfo& Info);

    [[nodiscard]] UnicodeString GetValueAsText() override;
    [[nodiscard]] bool IsFocused() override { return CanFocus(); }
    void SetFocus() override { TZOLCustomCheckBox::SetFocus(); }
    // "True" (any letter case) or a non-zero number checks the box, anything else unchecks it.
    void SetValueAsText(const UnicodeString& Value) override;

protected:
    // The whole box is a hit.
    void CMHitTest(TMessage& Message) override { Message.Result = 1; }
    void WMNCHitTest(TMessage& Message) override { Message.Result = HTCLIENT; }
};
