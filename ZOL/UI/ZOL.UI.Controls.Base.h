#pragma once

// The control base: four-side spacings and the ordered child alignment, the free routines that controls,
// forms and the drag-and-drop code share, and the controls' own bases.

#include "UI.Controls.h"

#include "RTL.Geometry.h"
#include "RTL.TypInfo.h"
#include "ZOL.Classes.h"
#include "ZOL.Collections.h"
#include "ZOL.Generics.Dictionary.h"
#include "ZOL.Graphics.h"
#include "ZOL.MUI.h"
#include "ZOL.ObjectLinks.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Styles.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.DPIAware.h"

RTL_ENUM(TZOLMouseWheelDirection, mwdDown, mwdUp);

// ---- Padding and margins ----

// Four sides, held by index: Bottom 0, Left 1, Right 2, Top 3. Only what differs from DefaultValue is
// stored: All when the four sides are equal, else each side that differs.
class TZOLPadding : public TPersistent
{
    RTL_CLASS(TZOLPadding, TPersistent)
public:
    static constexpr Integer BottomIndex = 0;
    static constexpr Integer LeftIndex = 1;
    static constexpr Integer RightIndex = 2;
    static constexpr Integer TopIndex = 3;

    explicit TZOLPadding(Integer ADefaultValue = 0);

    // A TZOLPadding gives its four sides (not Scalable) with one change; the platform's margins each side.
    void Assign(TPersistent* Source) override;
    // "(Left,Top,Right,Bottom)".
    [[nodiscard]] UnicodeString ToString() const override;

    [[nodiscard]] Integer GetValue(Integer Index) const { return FValues[Index & 3]; }
    void SetValue(Integer Index, Integer Value);
    [[nodiscard]] Integer Bottom() const { return FValues[BottomIndex]; }
    void SetBottom(Integer Value) { SetValue(BottomIndex, Value); }
    [[nodiscard]] Integer Left() const { return FValues[LeftIndex]; }
    void SetLeft(Integer Value) { SetValue(LeftIndex, Value); }
    [[nodiscard]] Integer Right() const { return FValues[RightIndex]; }
    void SetRight(Integer Value) { SetValue(RightIndex, Value); }
    [[nodiscard]] Integer Top() const { return FValues[TopIndex]; }
    void SetTop(Integer Value) { SetValue(TopIndex, Value); }
    // The common value of the four sides, 0 when they differ.
    [[nodiscard]] Integer GetAll() const { return IsAllEqual() ? FValues[0] : 0; }
    void SetAll(Integer Value);
    [[nodiscard]] bool IsAllEqual() const;
    [[nodiscard]] bool Scalable() const { return FScalable; }
    void SetScalable(bool Value);
    [[nodiscard]] Integer DefaultValue() const { return FDefaultValue; }

    // (Left, Top, Right, Bottom).
    [[nodiscard]] TRect GetMargins() const;
    void SetMargins(const TRect& R);
    // Each side times TargetDPI / 96, truncated; unchanged when not Scalable.
    [[nodiscard]] TRect GetScaledMargins(Integer TargetDPI) const;

    // Stored tests.
    [[nodiscard]] virtual bool IsStored() const;
    [[nodiscard]] bool IsAllStored() const;
    [[nodiscard]] bool IsValueStored(Integer Index) const;

    TNotifyEvent OnChanged;

protected:
    virtual void DoChanged();

private:
    Integer FValues[4];
    Integer FDefaultValue;
    bool FScalable = true;
};

class TZOLMargins : public TZOLPadding
{
    RTL_CLASS(TZOLMargins, TZOLPadding)
public:
    explicit TZOLMargins(Integer ADefaultValue = 0) : TZOLPadding(ADefaultValue) {}
};

// ---- Ordered alignment and deferred placement ----

// Places the children of a windowed control in a fixed order: by Align (top, bottom, left, right, client,
// none, custom), then by their published AlignOrder, then by position (top and left ones first from the
// near edge, bottom and right ones from the far edge). GUI thread only.
class TZOLOrderedAlign
{
public:
    TZOLOrderedAlign() = delete;

    // R: the remaining client rectangle, consumed by the top, bottom, left and right children.
    static void Align(TWinControl* Control, TRect& R);
};

// Gathers new bounds for many controls and moves those whose bounds change, all at once.
class TZOLDeferPlacementUpdate : public TObject
{
    RTL_CLASS(TZOLDeferPlacementUpdate, TObject)
public:
    TZOLDeferPlacementUpdate() = default;

    // Records or replaces the control's new bounds.
    void Add(TControl* Control, const TRect& R) { FBounds.AddOrSetValue(Control, R); }
    void Add(TControl* Control, Integer X, Integer Y, Integer Width, Integer Height)
    {
        Add(Control, Rect(X, Y, X + Width, Y + Height));
    }
    virtual void Apply();

private:
    TZOLDictionary<TControl*, TRect> FBounds;
};

// A base for option objects: the setters store a differing value and report their change kinds.
class TZOLCustomOptionsPersistent : public TZOLLockablePersistent
{
    RTL_CLASS(TZOLCustomOptionsPersistent, TZOLLockablePersistent)
public:
    TZOLCustomOptionsPersistent() = default;

protected:
    void SetBooleanFieldValue(bool& Field, bool Value, TZOLChanges ChangeKinds);
    void SetIntegerFieldValue(Integer& Field, Integer Value, TZOLChanges ChangeKinds);
    void SetSingleFieldValue(float& Field, float Value, TZOLChanges ChangeKinds);
};

// ---- Control utility routines ----

RTL_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed);
RTL_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom);

using TZOLHyperlinkEvent = TDelegate<void(TObject* Sender, const UnicodeString& URL, bool& Handled)>;

// ---- Control interfaces ----

// What an engine object asks of the control that hosts it.
struct IZOLControl : public IZOLCurrentDpi
{
    RTL_INTERFACE(IZOLControl, IZOLCurrentDpi, "{D41EBD0F-D2EE-4517-AD7E-EEE8FC0ACFD4}")
    [[nodiscard]] virtual TFont* GetFont() = 0;
    [[nodiscard]] virtual bool GetEnabled() = 0;
    virtual void InvalidateRect(const TRect& R) = 0;
    virtual void Update() = 0;
    [[nodiscard]] virtual TPoint ClientToScreen(TPoint P) = 0;
    [[nodiscard]] virtual TPoint ScreenToClient(TPoint P) = 0;
};

struct IZOLMouseTracking : public IInterface
{
    RTL_INTERFACE(IZOLMouseTracking, IInterface, "{38A56452-B7C5-4B72-B872-84BAC2163EC7}")
    [[nodiscard]] virtual bool IsMouseAtControl() = 0;
    virtual void MouseEnter() = 0;
    virtual void MouseLeave() = 0;
};

struct IZOLFocusableControl : public IInterface
{
    RTL_INTERFACE(IZOLFocusableControl, IInterface, "{789F1399-A5A1-4096-9DEE-8A788489F75E}")
    [[nodiscard]] virtual bool CanFocus() = 0;
    virtual void SetFocus() = 0;
};

// A control that takes the focus a search box hands over.
struct IZOLFocusableControl2 : public IInterface
{
    RTL_INTERFACE(IZOLFocusableControl2, IInterface, "{AB5AF65A-6996-48AF-A881-F3A3CC1CB662}")
    virtual void FocusFromSearch() = 0;
};

struct IZOLCursorProvider : public IInterface
{
    RTL_INTERFACE(IZOLCursorProvider, IInterface, "{2FCA84BF-1DFE-40AC-88C8-893791B1AB8F}")
    // P: in the control's client coordinates.
    [[nodiscard]] virtual TCursor GetCursor(TPoint P) = 0;
};

struct IZOLPopup : public IInterface
{
    RTL_INTERFACE(IZOLPopup, IInterface, "{EDDF3E8C-C4DA-4AE7-9CED-78F068DDB8AE}")
    // AControlRect: the invoking control's screen rectangle.
    virtual void Popup(const TRect& AControlRect) = 0;
};

struct IZOLInplaceControl : public IInterface
{
    RTL_INTERFACE(IZOLInplaceControl, IInterface, "{494D7949-6E70-6C61-6365-436F6E74726F}")
    [[nodiscard]] virtual UnicodeString GetValueAsText() = 0;
    [[nodiscard]] virtual bool IsFocused() = 0;
    virtual void SetFocus() = 0;
    virtual void SetValueAsText(const UnicodeString& Value) = 0;
};

// What the tree list gives an in-place editor; the controls read these fields, the others are the tree
// list's.
struct TZOLInplaceInfo
{
    TRect Bounds;
    TWinControl* Parent = nullptr;
    // Only its left edge is used.
    TRect TextBounds;
    TNotifyEvent OnApply;
    TKeyEvent OnKeyDown;
    void* Data = nullptr;

    void Reset() { *this = TZOLInplaceInfo(); }
};

// The scaling bracket a control and its form send around a DPI change.
inline constexpr UINT CM_SCALECHANGING = 0xBF00;
inline constexpr UINT CM_SCALECHANGED = 0xBF01;

// ---- Engine objects ----

// One visual part of a control: its state, layout and drawing. The host forwards input to it and is asked
// back through IZOLControl; when the host is a component it owns the engine.
class TZOLControlSubClass : public TComponent
{
    RTL_CLASS(TZOLControlSubClass, TComponent)
public:
    explicit TZOLControlSubClass(IZOLControl* AOwner);

    [[nodiscard]] IZOLControl* OwnerControl() const { return FOwnerControl; }
    // In the host's client coordinates.
    [[nodiscard]] const TRect& Bounds() const { return FBounds; }

    virtual void Calculate(const TRect& R) { FBounds = R; }
    virtual void Draw(TCanvas*) {}
    virtual void KeyChar(Char&) {}
    virtual void KeyDown(Word&, TShiftState) {}
    virtual void KeyUp(Word&, TShiftState) {}
    virtual void MouseDown(TMouseButton, TShiftState, TPoint) {}
    // A move to (-1, -1): hot states clear on the path that sets them.
    virtual void MouseLeave() { MouseMove({}, {-1, -1}); }
    virtual void MouseMove(TShiftState, TPoint) {}
    virtual void MouseUp(TMouseButton, TShiftState, TPoint) {}
    // Control messages forwarded by the host (CM_CANCELMODE, CM_ENABLEDCHANGED).
    virtual void Dispatch(TMessage&) {}

    void Invalidate();
    // Calculate with the same bounds, then Invalidate.
    void Refresh();
    // Refresh, then the auto-sized host sizes itself again.
    void FullRefresh();

private:
    IZOLControl* FOwnerControl;
    TRect FBounds;
};

// The registered engines of a control, owned, in registration order.
class TZOLControlSubClasses : public TZOLObjectList
{
    RTL_CLASS(TZOLControlSubClasses, TZOLObjectList)
public:
    TZOLControlSubClasses() : TZOLObjectList(true) {}

    [[nodiscard]] TZOLControlSubClass* Items(Integer Index) const
    {
        return static_cast<TZOLControlSubClass*>(Get(Index));
    }
    // The last registered engine whose bounds hold P, or nullptr.
    [[nodiscard]] TZOLControlSubClass* FindAt(TPoint P) const;

    void Draw(TCanvas* Canvas);
    void KeyChar(Char& Key);
    void KeyDown(Word& Key, TShiftState Shift);
    void KeyUp(Word& Key, TShiftState Shift);
    void MouseDown(TMouseButton Button, TShiftState Shift, TPoint P);
    void MouseLeave();
    void MouseMove(TShiftState Shift, TPoint P);
    void MouseUp(TMouseButton Button, TShiftState Shift, TPoint P);
    void Dispatch(TMessage& Message);

private:
    template <class F> void ForEach(F&& AProc) const
    {
        for (Integer I = 0; I < Count(); ++I)
            AProc(Items(I));
    }
};

// ---- Control bases ----

using TZOLGetHintEvent = TDelegate<void(TObject* Sender, Integer X, Integer Y, UnicodeString& AHint)>;

// A windowed control whose ScaleForPPI is bracketed by CM_SCALECHANGING and CM_SCALECHANGED.
class TCustomScalableControl : public TCustomControl
{
    RTL_CLASS(TCustomScalableControl, TCustomControl)
public:
    explicit TCustomScalableControl(TComponent* AOwner) : TCustomControl(AOwner) {}

    void ScaleForPPI(Integer NewPPI) override;
};

// The windowed base of the library's controls: margins at the control's DPI, a resource collection for
// its styles, mouse enter and leave without capture, one resource refresh per DPI change, and engines
// that see the control's input in registration order.
class TZOLCustomControl
    : public TImplements<TCustomScalableControl, IZOLResourceCollection, IZOLResourceChangeListener,
                         IZOLObjectLinksSupport, IZOLMouseTracking, IZOLLocalizableComponent,
                         IZOLFocusableControl, IZOLControl, IZOLColorSchema>
{
    RTL_CLASS(TZOLCustomControl, TCustomScalableControl)
    friend class TZOLSubControlOptions;

public:
    explicit TZOLCustomControl(TComponent* AOwner);
    ~TZOLCustomControl() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Properties
    [[nodiscard]] Integer AlignOrder() const { return FAlignOrder; }
    // Negative values are stored as 0; a change realigns the parent.
    void SetAlignOrder(Integer Value);
    [[nodiscard]] bool FocusOnClick() const { return FFocusOnClick; }
    void SetFocusOnClick(bool Value) { FFocusOnClick = Value; }
    [[nodiscard]] TZOLMargins* Margins() const { return FMargins; }
    void SetMargins(TZOLMargins* Value) { FMargins->Assign(Value); }
    [[nodiscard]] bool IsMarginsStored() const { return FMargins->IsStored(); }
    [[nodiscard]] TZOLPadding* Padding() const { return FPadding; }
    void SetPadding(TZOLPadding* Value) { FPadding->Assign(Value); }
    [[nodiscard]] bool IsPaddingStored() const { return FPadding->IsStored(); }
    // Read from older streams only: on gives margins of 3, off of 0.
    void SetLegacyAlignWithMargins(bool Value) { FMargins->SetAll(Value ? 3 : 0); }
    [[nodiscard]] bool MouseInControl() const { return FMouseInControl; }
    [[nodiscard]] TZOLCustomResourceCollection* ResourceCollection() const { return FResourceCollection; }
    void SetResourceCollection(TZOLCustomResourceCollection* Value);
    [[nodiscard]] bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    [[nodiscard]] TZOLControlSubClasses* SubClasses() const { return FSubClasses; }
    [[nodiscard]] static constexpr TSize DefaultSize() { return {200, 150}; }

    // Operations
    // Calculates, auto-sizes and repaints; nothing while loading or being destroyed.
    void FullRefresh();
    void UpdateCursor();
    // While a scaling bracket is open or the platform scales the control.
    [[nodiscard]] bool IsScaleChanging() const { return FScaleChangeCount > 0 || IsScaling(); }
    // The platform margins follow Margins at the current DPI.
    void UpdateMargins();
    // Reads the control's texts from the language file's section; nothing here.
    virtual void Localize(const UnicodeString&) {}

    // Interfaces
    void Localize(const UnicodeString& ASection, const UnicodeString&) override { Localize(ASection); }
    [[nodiscard]] Integer GetCurrentDpi() override { return CurrentPPI(); }
    [[nodiscard]] TFont* GetFont() override { return Font(); }
    [[nodiscard]] bool GetEnabled() override { return Enabled(); }
    void InvalidateRect(const TRect& R) override;
    void Update() override { TCustomScalableControl::Update(); }
    [[nodiscard]] TPoint ClientToScreen(TPoint P) override { return TControl::ClientToScreen(P); }
    [[nodiscard]] TPoint ScreenToClient(TPoint P) override { return TControl::ScreenToClient(P); }
    [[nodiscard]] bool CanFocus() override { return TCustomScalableControl::CanFocus(); }
    void SetFocus() override { TCustomScalableControl::SetFocus(); }
    [[nodiscard]] bool IsMouseAtControl() override;
    void MouseEnter() override;
    void MouseLeave() override;
    [[nodiscard]] TZOLCustomResourceCollection* GetCollection() override { return FResourceCollection; }
    // A change in the control's collection refreshes its styles first.
    void ResourceChanged(TObject* Sender, TZOLResource* Resource) override;
    void ApplyColorSchema(const TZOLColorSchema& Schema) override;
    void Invalidate() override { InvalidateRect(ClientRect()); }

    TNotifyEvent OnBoundsChanged;
    TZOLGetHintEvent OnGetHint;

protected:
    // Registers an engine once, from the descendant's constructor; the list owns it.
    template <class T> void RegisterSubClass(T*& Field, T* SubClass)
    {
        if (!FSubClasses) FSubClasses = TZOLControlSubClasses::Create();
        FSubClasses->Add(SubClass);
        Field = SubClass;
    }

    // Own operations
    // Fires OnBoundsChanged; descendants lay their engines out in the client rectangle.
    virtual void BoundsChanged();
    [[nodiscard]] virtual TZOLPadding* CreatePadding();
    // An accelerator of CM_DIALOGCHAR.
    virtual bool DialogChar(TMessage&) { return false; }
    // Inner offsets of drawn borders.
    [[nodiscard]] virtual TRect GetContentOffset() { return {}; }
    virtual void DoFullRefresh() {}
    virtual void DoGetHint(TPoint P, UnicodeString& AHint);
    virtual void DoLoaded() {}
    virtual void FocusChanged() {}
    // Whether the control has the focus after a click.
    virtual bool SetFocusOnClick();
    virtual void SetTargetDPI(Integer) {}
    // Opaque unless Transparent.
    virtual void UpdateTransparency();
    virtual void KeyChar(Char& Key);
    virtual bool MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift, TPoint MousePos);
    // Nothing while destroying or scaling; else transparency, FullRefresh and a realignment.
    virtual void ResourceChanged();
    virtual void RefreshStyles() { TZOLStyle::Refresh(this); }

    // Platform operations
    void WndProc(TMessage& Message) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    [[nodiscard]] TRect GetClientRect() override;
    void AdjustClientRect(TRect& R) override;
    void AlignControls(TControl* AControl, TRect& R) override;
    void PaintWindow(HDC DC) override;
    void Paint() override;
    void AdjustSize() override;
    void ChangeScale(Integer M, Integer D) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;

    void CMCancelMode(TMessage& Message) override;
    void CMDialogChar(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMHintShow(TMessage& Message) override;
    void WMCaptureChanged(TMessage& Message) override;
    void WMEraseBkgnd(TMessage& Message) override { Message.Result = 1; }
    void WMKillFocus(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMLButtonDown(TMessage& Message) override;
    void WMLButtonUp(TMessage& Message) override;
    void WMRButtonDown(TMessage& Message) override;
    void WMRButtonUp(TMessage& Message) override;
    void WMMButtonUp(TMessage& Message) override;
    void WMMouseMove(TMessage& Message) override;
    void WMMouseHWheel(TMessage& Message) override;
    // The bounds changed: BoundsChanged, OnResize, then an auto-sized parent sizes itself again.
    void Resize() override;

private:
    void ScaleChanging();
    void ScaleChanged();
    // The engines finish the release before the platform's handler fires OnMouseUp and OnClick.
    void ButtonReleased(TMessage& Message, TMouseButton Button);
    void MarginsChanged(TObject*) { UpdateMargins(); }
    void PaddingChanged(TObject*) { ResourceChanged(); }

    Integer FAlignOrder = 0;
    bool FFocusOnClick = false;
    TZOLMargins* FMargins;
    bool FMouseInControl = false;
    TZOLPadding* FPadding = nullptr;
    TZOLCustomResourceCollection* FResourceCollection = nullptr;
    Integer FScaleChangeCount = 0;
    bool FSavedAutoSize = false;
    bool FProcessingLeftButtonUp = false;
    TZOLControlSubClasses* FSubClasses = nullptr;
    bool FTransparent = false;
};

// The non-windowed base: labels, image boxes and progress bars that paint on their parent.
class TZOLGraphicControl
    : public TImplements<TGraphicControl, IZOLResourceCollection, IZOLResourceChangeListener,
                         IZOLObjectLinksSupport, IZOLMouseTracking, IZOLControl, IZOLColorSchema>
{
    RTL_CLASS(TZOLGraphicControl, TGraphicControl)
    friend class TZOLSubControlOptions;

public:
    explicit TZOLGraphicControl(TComponent* AOwner);
    ~TZOLGraphicControl() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    [[nodiscard]] Integer AlignOrder() const { return FAlignOrder; }
    void SetAlignOrder(Integer Value);
    [[nodiscard]] TZOLMargins* Margins() const { return FMargins; }
    void SetMargins(TZOLMargins* Value) { FMargins->Assign(Value); }
    [[nodiscard]] bool IsMarginsStored() const { return FMargins->IsStored(); }
    void SetLegacyAlignWithMargins(bool Value) { FMargins->SetAll(Value ? 3 : 0); }
    [[nodiscard]] bool MouseInControl() const { return FMouseInControl; }
    [[nodiscard]] TZOLCustomResourceCollection* ResourceCollection() const { return FResourceCollection; }
    void SetResourceCollection(TZOLCustomResourceCollection* Value);
    [[nodiscard]] static constexpr TSize DefaultSize() { return {200, 30}; }
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    void UpdateMargins();

    [[nodiscard]] Integer GetCurrentDpi() override { return CurrentPPI(); }
    [[nodiscard]] TFont* GetFont() override { return Font(); }
    [[nodiscard]] bool GetEnabled() override { return Enabled(); }
    // R: in the control's coordinates, invalidated in the parent's window.
    void InvalidateRect(const TRect& R) override;
    void Update() override { TGraphicControl::Update(); }
    [[nodiscard]] TPoint ClientToScreen(TPoint P) override { return TControl::ClientToScreen(P); }
    [[nodiscard]] TPoint ScreenToClient(TPoint P) override { return TControl::ScreenToClient(P); }
    [[nodiscard]] bool IsMouseAtControl() override;
    void MouseEnter() override;
    void MouseLeave() override;
    [[nodiscard]] TZOLCustomResourceCollection* GetCollection() override { return FResourceCollection; }
    void ResourceChanged(TObject* Sender, TZOLResource* Resource) override;
    void ApplyColorSchema(const TZOLColorSchema& Schema) override;

    // OnMouseEnter and OnMouseLeave fire when the mouse tracker says so.
    TNotifyEvent OnBoundsChanged;
    TZOLGetHintEvent OnGetHint;

protected:
    virtual void BoundsChanged();
    virtual void DoGetHint(TPoint P, UnicodeString& AHint);
    virtual void SetTargetDPI(Integer) {}
    virtual void UpdateTransparency() {}
    virtual void ResourceChanged();
    virtual void RefreshStyles() { TZOLStyle::Refresh(this); }

    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void AdjustSize() override;
    void ChangeScale(Integer M, Integer D) override;
    void Resize() override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void CMFontChanged(TMessage& Message) override;
    void CMHintShow(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    void CMMouseEnter(TMessage& Message) override { DefaultHandler(Message); }
    void CMMouseLeave(TMessage& Message) override { DefaultHandler(Message); }
    void WMEraseBkgnd(TMessage& Message) override { Message.Result = 1; }

private:
    void MarginsChanged(TObject*) { UpdateMargins(); }

    Integer FAlignOrder = 0;
    TZOLMargins* FMargins;
    bool FMouseInControl = false;
    TZOLCustomResourceCollection* FResourceCollection = nullptr;
};

// ---- Containers and background styles ----

// Borders and a background in two colours: a solid fill of the first, or a vertical gradient when either
// has alpha.
class TZOLStyleBackground : public TZOLStyle
{
    RTL_CLASS(TZOLStyleBackground, TZOLStyle)
public:
    explicit TZOLStyleBackground(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    [[nodiscard]] TZOLResourceColor* ColorBorder1() const { return GetColor(0); }
    [[nodiscard]] TZOLResourceColor* ColorBorder2() const { return GetColor(1); }
    [[nodiscard]] TZOLResourceColor* ColorContent1() const { return GetColor(2); }
    [[nodiscard]] TZOLResourceColor* ColorContent2() const { return GetColor(3); }

    // The content unless Transparent, then the borders.
    void Draw(TCanvas* Canvas, const TRect& R, bool Transparent, TZOLBorders Borders);
    // A double frame on those sides: ColorBorder1 outside, ColorBorder2 inside.
    void DrawBorder(TCanvas* Canvas, const TRect& R, TZOLBorders Borders);
    void DrawContent(TCanvas* Canvas, const TRect& R);
    // Whether the content colours are translucent.
    [[nodiscard]] bool IsTransparent();

protected:
    void InitializeResources() override;
};

class TZOLStyleContent : public TZOLStyleBackground
{
    RTL_CLASS(TZOLStyleContent, TZOLStyleBackground)
public:
    explicit TZOLStyleContent(TPersistent* AOwner) : TZOLStyleBackground(AOwner) {}

    [[nodiscard]] TZOLResourceColor* ColorText() const { return GetColor(4); }
    [[nodiscard]] TZOLResourceColor* ColorTextDisabled() const { return GetColor(5); }
    [[nodiscard]] TColor GetTextColor(bool Enabled);

protected:
    void InitializeResources() override;
};

// A checkerboard in two colours with a frame, the ground of colour swatches and transparent images.
class TZOLStyleHatch : public TZOLStyle
{
    RTL_CLASS(TZOLStyleHatch, TZOLStyle)
public:
    explicit TZOLStyleHatch(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    [[nodiscard]] TZOLResourceColor* ColorBorder() const { return GetColor(0); }
    [[nodiscard]] TZOLResourceColor* ColorContent1() const { return GetColor(1); }
    [[nodiscard]] TZOLResourceColor* ColorContent2() const { return GetColor(2); }

    // Cells of CellSize pixels anchored at R's top-left corner.
    void Draw(TCanvas* Canvas, const TRect& R, Integer CellSize);
    // The same with a one-pixel ColorBorder frame on those sides.
    void DrawWithBorders(TCanvas* Canvas, const TRect& R, TZOLBorders Borders, Integer CellSize);
    void DrawColorPreview(TCanvas* Canvas, const TRect& R, TAlphaColor Color);

protected:
    void InitializeResources() override;
};

using TAlignControlsEvent = TDelegate<void(TObject* Sender, TRect& Rect)>;

// A windowed control that holds others on its background and borders.
class TZOLContainer : public TZOLCustomControl
{
    RTL_CLASS(TZOLContainer, TZOLCustomControl)
public:
    explicit TZOLContainer(TComponent* AOwner);
    ~TZOLContainer() override;
    // The style comes from the most derived CreateStyle.
    void AfterConstruction() override;

    [[nodiscard]] TZOLBorders Borders() const { return FBorders; }
    void SetBorders(TZOLBorders Value);
    [[nodiscard]] TZOLStyleBackground* Style() const { return FStyle; }
    void SetStyle(TZOLStyleBackground* Value) { FStyle->Assign(Value); }
    void SetAutoSize(bool Value) override;

    // Replaces the ordered alignment of the children.
    TAlignControlsEvent OnAlignControls;

protected:
    [[nodiscard]] virtual TZOLStyleBackground* CreateStyle();

    // 2 pixels on each side with a border.
    [[nodiscard]] TRect GetContentOffset() override;
    void SetTargetDPI(Integer Value) override
    {
        if (FStyle) FStyle->SetTargetDPI(Value);
    }
    // Opaque only when neither Transparent nor translucent.
    void UpdateTransparency() override;
    void AlignControls(TControl* AControl, TRect& R) override;
    void Paint() override;
    void CMShowingChanged(TMessage& Message) override;

private:
    TZOLBorders FBorders = zoAllBorders;
    TZOLStyleBackground* FStyle = nullptr;
};

// ---- Sub-control attachment ----

inline constexpr const char16_t* SZOLInvalidSubControl = u"The control cannot be set as sub-control";

// A control of the owner's parent that sits on one side of the owner (a label or a check box): the owner
// gives up a strip with an indent there, and the two stay together when either moves, resizes or hides.
// The owner calls AlignControls from its layout, ExcludeSize and IncludeSize around its auto size,
// Notification and UpdateVisibility.
class TZOLSubControlOptions : public TPersistent
{
    RTL_CLASS(TZOLSubControlOptions, TPersistent)
public:
    explicit TZOLSubControlOptions(TControl* AOwner);
    ~TZOLSubControlOptions() override;

    // Whether the control stretches along the owner's side; Default: centred on the left and right,
    // stretched on the top and bottom.
    [[nodiscard]] TZOLBoolean Align() const { return FAlign; }
    void SetAlign(TZOLBoolean Value);
    [[nodiscard]] TControl* Control() const { return FControl; }
    // EInvalidArgument for the owner, one of its parents, or a control that cannot join the owner's parent.
    void SetControl(TControl* Value);
    // -1: automatic (5 on the left and right, 2 on the top and bottom).
    [[nodiscard]] Integer Indent() const { return FIndent; }
    void SetIndent(Integer Value);
    [[nodiscard]] TZOLBorder Position() const { return FPosition; }
    void SetPosition(TZOLBorder Value);
    [[nodiscard]] TControl* Owner() const { return FOwner; }

    // The indent at the owner's DPI.
    [[nodiscard]] Integer GetIndent() const;
    // The owner's size without and with the control's share.
    void ExcludeSize(Integer& W, Integer& H);
    void IncludeSize(Integer& W, Integer& H);
    // Places the control in its strip of R (the owner's content rectangle), which keeps the rest.
    virtual void AlignControls(TRect& R);
    virtual void UpdateVisibility();
    // Focuses a windowed control that can take the focus.
    bool TrySetFocus();
    void Notification(TComponent* AComponent, TOperation Operation);

    // The options in the control's published "SubControl", or nullptr.
    [[nodiscard]] static TZOLSubControlOptions* FromControl(TControl* Control);

protected:
    void AssignTo(TPersistent* Dest) override;
    // The owner sizes, lays out and paints itself again.
    virtual void Changed();
    virtual void WindowProc(TMessage& Message);

private:
    // Keeps the control only while it shares the owner's parent; takes its alignment and margins.
    bool Prepare();
    void Detach();

    TZOLBoolean FAlign = TZOLBoolean::Default;
    TRect FLastAutoSize;
    TControl* FControl = nullptr;
    Integer FIndent = -1;
    TControl* FOwner;
    TZOLBorder FPosition = TZOLBorder::mRight;
    TWndMethod FPreviousWindowProc;
};

// ---- Control helpers ----

// Class functions on controls of either base.
class TZOLControls
{
public:
    TZOLControls() = delete;

    // A windowed control: its window exists and is visible; another: it and its parents are visible.
    [[nodiscard]] static bool IsControlVisible(TControl* Control);
    // Control holds the capture, or the pointer is over its client area and it answers CM_HITTEST there;
    // false when WindowControl has no window.
    [[nodiscard]] static bool IsMouseAtControl(TControl* Control, TWinControl* WindowControl);
    // The margins of a library control.
    static bool GetMargins(TControl* Control, TZOLMargins*& Margins);
    // The platform margins := R, aligned with margins unless R is empty.
    static void ApplyMargins(TControl* Control, const TRect& R);
    // BoundsRect := R as the parent's aligning would set it.
    static void SetBoundsLocked(TControl* Control, const TRect& R);
    // Alignment off, AutoSize off (kept in SavedAutoSize), the children's anchor rules held.
    static void BeginScaling(TWinControl* Control, bool& SavedAutoSize);
    static void EndScaling(TWinControl* Control, bool SavedAutoSize);
    // WM_SETCURSOR of the control's own window: the screen's cursor, else the capturing control's or the
    // child's under the pointer, else the control's own. True when handled.
    static bool HandleSetCursor(TWinControl* Control, TMessage& Message);
    // A windowed control paints with its children; another paints through WM_PAINT at (X, Y).
    static void PaintTo(TControl* Control, TCanvas* Canvas, Integer X, Integer Y);
    static void SetChildrenEnabled(TWinControl* Control, bool Value);
};

// The controls the pointer is in: every 50 ms each is asked whether the pointer is still there, and the
// ones it left hear MouseLeave. GUI thread only.
class TZOLMouseTracker
{
public:
    TZOLMouseTracker() = delete;

    // Listed, with MouseEnter, when the pointer is at the item.
    static void Start(IZOLMouseTracking* Item);
    // Off the list without MouseLeave.
    static void Stop(TObject* Object);
};

class TZOLMouseWheel
{
public:
    TZOLMouseWheel() = delete;

    [[nodiscard]] static TZOLMouseWheelDirection GetDirection(Integer WheelDelta)
    {
        return WheelDelta >= 0 ? TZOLMouseWheelDirection::mwdUp : TZOLMouseWheelDirection::mwdDown;
    }
    // Lines per notch: with Ctrl ScrollLinesCtrl, with Alt ScrollLinesAlt, else ScrollLines; 0 or less
    // means the system's setting.
    [[nodiscard]] static Integer GetScrollLines(TShiftState Shift);
    // A horizontal wheel message as a vertical one with Shift held and the opposite sign.
    static void HWheelToWheel(TMessage& Message);

    static inline Integer ScrollLines = 1;
    static inline Integer ScrollLinesAlt = 2;
    static inline Integer ScrollLinesCtrl = 4;
};

// Paints the parent of Control (or the control of its parent window) into DC under R of Control's
// coordinates; with WithSiblings also the visible windowed siblings below Control.
void zoDrawParentBackground(TControl* Control, HDC DC, const TRect& R, bool WithSiblings);

// Focus and windows
// Focuses a visible control that can take the focus; false otherwise, also when focusing raises.
bool SafeSetFocus(TWinControl* Control);
// False for no window; a window of this program takes the focus, another becomes the foreground window.
bool zoFocusWindow(HWND Wnd);
// The window with the keyboard focus, else the foreground window.
[[nodiscard]] HWND zoGetFocusedWindow();
[[nodiscard]] HWND zoGetFocus();
HWND zoSetFocus(HWND Wnd);
[[nodiscard]] bool IsChildOrSelf(const TControl* Parent, const TControl* Control);
// Between the client areas of the two controls.
[[nodiscard]] TPoint MapPointBetweenControls(TControl* From, TControl* To, TPoint P);
[[nodiscard]] TRect MapRectBetweenControls(TControl* From, TControl* To, const TRect& R);
// The cursor position in Control's client coordinates.
[[nodiscard]] TPoint ControlCursorPos(TControl* Control);
// A control of AClass owned by and placed in Parent; Anchors apply only to an unaligned control.
TControl* CreateControl(TClassOf<TControl> AClass, TWinControl* Parent, const TRect& R,
                        TAlign Align = TAlign::alNone, TAnchors Anchors = AnchorAlign[0]);
template <class T>
T* CreateControlTo(T*& Variable, TWinControl* Parent, const TRect& R, TAlign Align = TAlign::alNone,
                   TAnchors Anchors = AnchorAlign[0])
{
    Variable = static_cast<T*>(CreateControl(ClassOf<T>(), Parent, R, Align, Anchors));
    return Variable;
}

// Keyboard and mouse state
// Shift, Ctrl, Alt and the left, middle and right buttons as they are now.
[[nodiscard]] TShiftState zoGetShiftState();
// Actual holds all of Required and no Shift, Alt or Ctrl beyond it; mouse buttons are free.
[[nodiscard]] bool ShiftStateMatches(TShiftState Required, TShiftState Actual);
[[nodiscard]] bool zoIsShiftPressed(TShiftState Required);
// The MK_ flags of the state.
[[nodiscard]] Cardinal ShiftStateToKeys(TShiftState Shift);
// F4 alone, or Alt+Down.
[[nodiscard]] bool zoIsDropDownShortcut(Word Key, TShiftState Shift);
// Handled of the event, false when it is not assigned.
bool CallMouseWheelUpDownEvent(TObject* Sender, const TMouseWheelUpDownEvent& Event, TShiftState Shift,
                               TPoint MousePos);
// Unless the event handles it, the URL opens later on the main thread: only an http, https or mailto
// address (trimmed of blanks and control characters); other schemes, "time:" links and paths are left to
// the event, since a link's text may come from a skin or a file.
void zoCallHyperlinkEvent(TObject* Sender, const TZOLHyperlinkEvent& Event, const UnicodeString& URL);

// Drag and scroll calculations
// Whether a move of (DX, DY) reaches the system's drag threshold at DPI.
[[nodiscard]] bool zoCheckStartDragDistance(Integer DX, Integer DY, Integer DPI);
[[nodiscard]] bool CheckStartDrag(TPoint P1, TPoint P2, Integer DPI);
// Waits for the pointer pressed at (X, Y) to leave the drag threshold (see zoCheckStartDrag).
[[nodiscard]] bool zoDragDetect(TWinControl* Control, Integer X, Integer Y);
// Where dragging at P scrolls an area with Bounds at DPI: 0 none, 1 up, 2 down, 3 left, 4 right, with
// ADelay the milliseconds until the next step (300 for none). The zone is 32 pixels at 96 DPI inside each
// edge; the delay runs from 300 ms at the zone's inner border to 10 ms at the edge and beyond it.
[[nodiscard]] Integer CalculateAutoScrollingDirection(TPoint P, const TRect& Bounds, Integer DPI,
                                                      Cardinal& ADelay, bool AllowHorz, bool AllowVert);
// How far a view must scroll to show an item: Mode 0 as little as possible, 1 the item at the start,
// 2 the item in the centre.
[[nodiscard]] Integer CalculateScrollToDelta(Integer ItemStart, Integer ItemEnd, Integer ViewStart,
                                             Integer ViewEnd, Integer Mode);
[[nodiscard]] TPoint CalculateScrollToDeltaXY(const TRect& ItemRect, const TRect& ViewRect, Integer Mode);
// The focused index after PageUp (ADown false) or PageDown when AFirstVisible..ALastVisible show: AIndex
// for a negative bound, the visible edge when AIndex is not there yet, else one page past it; the caller
// clamps it.
[[nodiscard]] Integer CalculatePageTarget(Integer AIndex, Integer AFirstVisible, Integer ALastVisible,
                                          bool ADown);

// Painting and invalidation
void zoInvalidateRect(TWinControl* Control, const TRect& R, bool Erase);
// Only the frame of the side widths Borders inside R, when R is larger than they are.
void zoInvalidateBorders(TWinControl* Control, const TRect& R, const TRect& Borders, bool Erase);
// R grown by 5 pixels at 96 DPI on each side; an empty R stays as it is.
[[nodiscard]] TRect InflateRectByScaledIndent(const TRect& R, Integer DPI);
[[nodiscard]] Integer SaveCanvasDC(TCanvas* Canvas);
// Back to the state saved; the canvas selects its tools again on next use.
void RestoreCanvasDC(TCanvas* Canvas, Integer Index);
// Whether either colour is a real colour with alpha below 255.
[[nodiscard]] bool zoColorsTranslucent(TZOLResourceColor* Color1, TZOLResourceColor* Color2);
// 15 at 0 %, 255 at 100 %.
[[nodiscard]] Byte zoAlphaFromPercent(Integer Percent);
// The system sound of a message type (the MB_ icon flags). This window layer has no sounds: the value is
// what a sound player would be given.
[[nodiscard]] UINT MessageBeepByType(TMsgDlgType DialogType);

// Check-box states
[[nodiscard]] TCheckBoxState CheckBoxStateFromBoolean(bool Value);
[[nodiscard]] TCheckBoxState CheckBoxStateFromZOLBoolean(TZOLBoolean Value);
[[nodiscard]] TZOLBoolean ZOLBooleanFromCheckBoxState(TCheckBoxState State);
// The state of a parent from its children's.
[[nodiscard]] TCheckBoxState CheckBoxStateFromFlags(bool HasChecked, bool HasUnchecked);
