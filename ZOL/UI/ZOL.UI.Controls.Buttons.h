#pragma once

// The push-button family: the button style (text colours and one framed texture), the button engines
// that keep a button's state, layout and drawing (hosted by the button controls and, as inner buttons,
// by edits), and the controls: the simple button with glyph, image list, ModalResult and the default
// and cancel roles, and the button that opens a menu or is split into a main part and an arrow part.
//
// The engine holds every state (pressed, hover, focus); the control forwards input and asks it to lay
// out and paint. Leaving the hover state fades; every other change shows at once. GUI thread only.

#include "ZOL.UI.Animation.h"
#include "ZOL.UI.Controls.Base.h"

#include "UI.Forms.h"

class TPopupMenu;

// The frame order of every button texture.
RTL_ENUM(TZOLButtonState, absNormal, absHover, absPressed, absDisabled, absActive);
// sbkDropDown: the whole button opens the menu and shows an arrow; sbkDropDownButton: a split button.
RTL_ENUM(TZOLButtonKind, sbkNormal, sbkDropDown, sbkDropDownButton);

inline constexpr const char16_t* SZOLDestroyInClick = u"Attempt to destroy the Form from OnClick handler";

class TZOLStyleButton : public TZOLStyle
{
    RTL_CLASS(TZOLStyleButton, TZOLStyle)
public:
    explicit TZOLStyleButton(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    [[nodiscard]] TZOLResourceColor* ColorText() const { return GetColor(0); }
    [[nodiscard]] TZOLResourceColor* ColorTextHover() const { return GetColor(1); }
    [[nodiscard]] TZOLResourceColor* ColorTextPressed() const { return GetColor(2); }
    [[nodiscard]] TZOLResourceColor* ColorTextDisabled() const { return GetColor(3); }
    [[nodiscard]] TZOLResourceTexture* Texture() const { return GetTexture(0); }

    // Frame State, or State + 5 x Part when the texture has the 15 frames of split buttons.
    virtual void Draw(TCanvas* Canvas, const TRect& R, TZOLButtonState State, Integer Part);
    // Frame State + 5 x CheckState.
    virtual void DrawCheckBox(TCanvas* Canvas, const TRect& R, TZOLButtonState State,
                              TCheckBoxState CheckState);
    // The state's colour; ColorText for the others and for a state colour left unset.
    [[nodiscard]] TColor GetTextColor(TZOLButtonState State) const;
    // At the style's DPI.
    [[nodiscard]] TRect GetContentOffsets() const;
    // One frame, at the texture's DPI.
    [[nodiscard]] TSize GetTextureSize() const;

protected:
    void InitializeResources() override;
    // The texture's default ID; the check-box styles name their own.
    virtual void InitializeTextures();
};

// ---- Engines ----

class TZOLSimpleButtonSubClass : public TImplements<TZOLControlSubClass, IZOLAnimateControl>
{
    RTL_CLASS(TZOLSimpleButtonSubClass, TZOLControlSubClass)
public:
    using TVirtualConstructor = TConstructorArgs<IZOLControl*, TZOLStyleButton*>;

    // Flag indexes.
    static constexpr Integer FlagPressed = 0;
    static constexpr Integer FlagHover = 1;
    static constexpr Integer FlagEnabled = 2;
    static constexpr Integer FlagFocused = 3;
    static constexpr Integer FlagDown = 4;
    static constexpr Integer FlagDefault = 5;
    static constexpr Integer FlagInClick = 6;

    // AStyle is not owned.
    TZOLSimpleButtonSubClass(IZOLControl* AOwner, TZOLStyleButton* AStyle);
    // Finishes the fade; refuses (EInvalidOperation) while the engine's click handler runs.
    void BeforeDestruction() override;

    [[nodiscard]] const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value);
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // False for an index outside 0..7.
    [[nodiscard]] bool HasFlag(Integer Index) const;
    // Losing the focus also ends a keyboard press.
    void SetFlag(Integer Index, bool Value);
    // The state last drawn.
    [[nodiscard]] TZOLButtonState State() const { return FState; }
    [[nodiscard]] TZOLStyleButton* Style() const { return FStyle; }
    [[nodiscard]] const TRect& ButtonRect() const { return FButtonRect; }
    [[nodiscard]] const TRect& FocusRect() const { return FFocusRect; }
    [[nodiscard]] const TRect& TextRect() const { return FTextRect; }

    // Takes the new state, fading out of the hover state.
    void UpdateState();
    // Fires OnClick with InClick set.
    void Click();

    [[nodiscard]] virtual TZOLButtonState GetState();
    [[nodiscard]] virtual TColor GetTextColor();
    // The texture has alpha.
    [[nodiscard]] virtual bool IsTransparent();
    [[nodiscard]] virtual bool CanAnimate() { return true; }
    virtual void GetPreferredSize(Integer& Width, Integer& Height);

    void Calculate(const TRect& R) override;
    void Draw(TCanvas* Canvas) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, TPoint P) override;
    void MouseMove(TShiftState Shift, TPoint P) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, TPoint P) override;
    // CM_ENABLEDCHANGED updates the state; CM_CANCELMODE (the capture was taken) ends a press.
    void Dispatch(TMessage& Message) override;
    void Animate() override;

    // The host sets it.
    TNotifyEvent OnClick;

protected:
    // Entering the hover state restarts the application's hint for this button.
    virtual void StateChanged();
    // The host's font at its pixel height, the text colour, a clear brush.
    virtual void PrepareCanvas(TCanvas* Canvas);
    virtual void DrawBackground(TCanvas* Canvas, const TRect& R);
    virtual void DrawContent(TCanvas* Canvas);
    virtual void DrawFocusRect(TCanvas* Canvas);

    void SetButtonRect(const TRect& R) { FButtonRect = R; }
    void SetFocusRect(const TRect& R) { FFocusRect = R; }
    void SetTextRect(const TRect& R) { FTextRect = R; }

private:
    void DrawStateBackground(TCanvas* Canvas, const TRect& R);

    TAlignment FAlignment = TAlignment::taCenter;
    TRect FButtonRect;
    UnicodeString FCaption;
    Byte FFlags = 1 << FlagEnabled;
    TRect FFocusRect;
    TZOLButtonState FState = TZOLButtonState::absNormal;
    TZOLStyleButton* FStyle;
    TRect FTextRect;
};

// With an image or glyph at the left of the caption and an optional drop-down arrow at the right.
class TZOLButtonSubClass : public TZOLSimpleButtonSubClass
{
    RTL_CLASS(TZOLButtonSubClass, TZOLSimpleButtonSubClass)
public:
    // The texture variant: the whole button, the main part or the arrow part of a split button.
    static constexpr Byte PartButton = 0;
    static constexpr Byte PartMain = 1;
    static constexpr Byte PartArrow = 2;

    TZOLButtonSubClass(IZOLControl* AOwner, TZOLStyleButton* AStyle);

    [[nodiscard]] bool HasArrow() const { return FHasArrow; }
    void SetHasArrow(bool Value) { FHasArrow = Value; }
    [[nodiscard]] Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    // Not owned.
    [[nodiscard]] TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value) { FImages = Value; }
    [[nodiscard]] Byte Part() const { return FPart; }
    void SetPart(Byte Value) { FPart = Value; }
    [[nodiscard]] const TRect& ArrowRect() const { return FArrowRect; }
    [[nodiscard]] const TRect& ImageRect() const { return FImageRect; }

    // The host's glyph, when it has one.
    [[nodiscard]] virtual TZOLGlyph* GetGlyph();
    [[nodiscard]] virtual bool HasImage();

    void Calculate(const TRect& R) override;
    void GetPreferredSize(Integer& Width, Integer& Height) override;
    // The arrow part also clicks on F4 and Alt+Down.
    void KeyDown(Word& Key, TShiftState Shift) override;

protected:
    virtual void CalculateArrowRect(TRect& R);
    virtual void CalculateImageRect(TRect& R);
    virtual void CalculateTextRect(TRect& R);
    void DrawBackground(TCanvas* Canvas, const TRect& R) override;
    void DrawContent(TCanvas* Canvas) override;

private:
    [[nodiscard]] TSize ImageSize();

    TRect FArrowRect;
    bool FHasArrow = false;
    Integer FImageIndex = -1;
    TRect FImageRect;
    TCustomImageList* FImages = nullptr;
    Byte FPart = PartButton;
};

// ---- Controls ----

class TZOLCustomButton : public TZOLCustomControl
{
    RTL_CLASS(TZOLCustomButton, TZOLCustomControl)
public:
    explicit TZOLCustomButton(TComponent* AOwner);
    ~TZOLCustomButton() override;
    // The style and the engine come from the virtual factories.
    void AfterConstruction() override;
    // Refused (EInvalidOperation) while one of the button's engines runs its click handler, before
    // anything is destroyed.
    void BeforeDestruction() override;

    [[nodiscard]] TAlignment Alignment() const { return FSubClass->Alignment(); }
    void SetAlignment(TAlignment Value) { FSubClass->SetAlignment(Value); }
    [[nodiscard]] bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    [[nodiscard]] TZOLStyleButton* Style() const { return FStyle; }
    void SetStyle(TZOLStyleButton* Value) { FStyle->Assign(Value); }
    [[nodiscard]] TZOLSimpleButtonSubClass* SubClass() const { return FSubClass; }

protected:
    // Gives R to the engine.
    virtual void Calculate(const TRect& R);
    [[nodiscard]] virtual TZOLStyleButton* CreateStyle() = 0;
    [[nodiscard]] virtual TZOLSimpleButtonSubClass* CreateSubClass() = 0;
    // The base frees the engines before anything else is destroyed, while focus and text messages may
    // still come: the control lets go of its references to them first.
    virtual void ForgetSubClasses();

    void BoundsChanged() override;
    bool DialogChar(TMessage& Message) override;
    void DoGetHint(TPoint P, UnicodeString& AHint) override;
    void FocusChanged() override;
    void SetTargetDPI(Integer Value) override { FStyle->SetTargetDPI(Value); }
    // Opaque unless the engine is transparent.
    void UpdateTransparency() override;
    void Paint() override;
    void CMHintShow(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;

private:
    void SubClassClick(TObject*) { Click(); }

    bool FShowCaption = true;
    TZOLStyleButton* FStyle = nullptr;
    TZOLSimpleButtonSubClass* FSubClass = nullptr;
};

class TZOLSimpleButton : public TImplements<TZOLCustomButton, IZOLGlyph>
{
    RTL_CLASS(TZOLSimpleButton, TZOLCustomButton)
public:
    explicit TZOLSimpleButton(TComponent* AOwner);
    ~TZOLSimpleButton() override;
    void BeforeDestruction() override;

    // Enter clicks the default button of the form, also while the focus is on another control.
    [[nodiscard]] bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    [[nodiscard]] bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    [[nodiscard]] bool Down() const { return Engine()->HasFlag(TZOLSimpleButtonSubClass::FlagDown); }
    void SetDown(bool Value) { Engine()->SetFlag(TZOLSimpleButtonSubClass::FlagDown, Value); }
    [[nodiscard]] TZOLGlyph* Glyph() const { return FGlyph; }
    void SetGlyph(TZOLGlyph* Value) { FGlyph->Assign(Value); }
    [[nodiscard]] bool IsGlyphStored() const;
    [[nodiscard]] Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    [[nodiscard]] bool IsImageIndexStored() const;
    [[nodiscard]] TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    // Set on the parent form after a click.
    [[nodiscard]] TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    [[nodiscard]] TZOLButtonSubClass* ButtonSubClass() const { return Engine(); }

    // The glyph while it holds an image.
    [[nodiscard]] TZOLGlyph* GetGlyph() override;

    // Fires after the button painted.
    TNotifyEvent OnPaint;

protected:
    // The platform's click: OnClick or the action.
    virtual void PerformClick();
    // While enabled: PerformClick, then the parent form takes ModalResult.
    void Click() override;
    [[nodiscard]] TZOLStyleButton* CreateStyle() override;
    [[nodiscard]] TZOLSimpleButtonSubClass* CreateSubClass() override;
    [[nodiscard]] TClassOf<TControlActionLink> GetActionLinkClass() const override;
    void ActionChange(TObject* Sender, bool CheckDefaults) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    void SetTargetDPI(Integer Value) override;
    void CMDialogKey(TMessage& Message) override;
    void CMFocusChanged(TMessage& Message) override;

private:
    [[nodiscard]] TZOLButtonSubClass* Engine() const { return static_cast<TZOLButtonSubClass*>(SubClass()); }
    void ImageListChange(TObject* Sender);

    bool FCancel = false;
    bool FDefault = false;
    TZOLGlyph* FGlyph;
    TChangeLink* FImageChangeLink;
    Integer FImageIndex = -1;
    TCustomImageList* FImages = nullptr;
    TModalResult FModalResult = 0;
};

// Links ImageIndex while the button shows the action's index.
class TZOLSimpleButtonActionLink : public TControlActionLink
{
    RTL_CLASS(TZOLSimpleButtonActionLink, TControlActionLink)
public:
    explicit TZOLSimpleButtonActionLink(TObject* AClient) : TControlActionLink(AClient) {}

    [[nodiscard]] bool IsImageIndexLinked() override;

protected:
    void SetImageIndex(Integer Value) override;
};

class TZOLButton : public TZOLSimpleButton
{
    RTL_CLASS(TZOLButton, TZOLSimpleButton)
public:
    explicit TZOLButton(TComponent* AOwner) : TZOLSimpleButton(AOwner) {}
    // The arrow part's engine, registered after the main one.
    void AfterConstruction() override;

    // Cleared when the menu is freed. The library's popup menu opens below the button's rectangle
    // (IZOLPopup), any other at the button's bottom-left corner.
    [[nodiscard]] TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
    void SetDropDownMenu(TPopupMenu* Value);
    [[nodiscard]] TZOLButtonSubClass* DropDownSubClass() const { return FDropDownSubClass; }
    [[nodiscard]] TZOLButtonKind Kind() const { return FKind; }
    // While designed, moving between sbkNormal and a drop-down kind widens or narrows the button by the
    // arrow part.
    void SetKind(TZOLButtonKind Value);
    void ShowDropDownMenu();

    // The arrow part's click; without it the menu opens.
    TNotifyEvent OnDropDownClick;

protected:
    void Calculate(const TRect& R) override;
    // Without OnClick, action or ModalResult a click opens the menu (sbkDropDownButton: clicks its
    // default item when it has one).
    void PerformClick() override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void ForgetSubClasses() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    void UpdateTransparency() override;

private:
    [[nodiscard]] Integer ArrowPartWidth() const;
    void DropDownClick(TObject*);

    TPopupMenu* FDropDownMenu = nullptr;
    TZOLButtonSubClass* FDropDownSubClass = nullptr;
    TZOLButtonKind FKind = TZOLButtonKind::sbkNormal;
};
