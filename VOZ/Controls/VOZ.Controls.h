#pragma once

// The skin controls' base: TVOZControl, what holds controls (IVOZControlContainer, TVOZControls) and the
// place info that positions a control inside its container.
//
// Placement. A control takes no part in the layout calculator: its place info (anchors, margins and size,
// at 96 DPI) and its container's client rectangle give its Bounds (TVOZPlaceHelper).
//
// Changes. Property changes are flags (vcc*) gathered while the control's update lock is held and sent
// once to DoChanged, which re-places the control, tells the container, the global state controller and
// the designer, and repaints.
//
// Painting. A control paints straight into its form's renderer; a layer buffer, kept between paints,
// is made only for mirroring or blending. A texture with a mask frame cuts the picture through the
// render buffer's masked pass.
//
// Ownership. A container's control list owns its controls, except shared ones: those are registered
// with the skin manager, which owns them, and the list only detaches them.
//
// GUI thread only.

#include "VOZ.Forms.Handlers.h"
#include "VOZ.Layout.h"

#include "ZOL.Classes.h"
#include "ZOL.Collections.h"

#include "UI.Controls.h"

class TVOZControl;
class TVOZControls;
class TVOZFont;
class TVOZTexture;
class TZOLPopupMenu;

// ---- Place info ----

// Anchors, margins and size of a control at 96 DPI; each change reports change 1, once per update.
class TVOZPlaceInfo : public TZOLLockablePersistent
{
    RTL_CLASS(TVOZPlaceInfo, TZOLLockablePersistent)
public:
    TVOZPlaceInfo();
    ~TVOZPlaceInfo() override;

    [[nodiscard]] TAnchors Anchors() const noexcept { return FAnchors; }
    void SetAnchors(TAnchors AValue);
    [[nodiscard]] TZOLRect* Margins() const noexcept { return FMargins; }
    [[nodiscard]] TZOLSize* Size() const noexcept { return FSize; }

protected:
    void DoAssign(TPersistent* Source) override;
    void DoChanged(TZOLChanges AChanges) override;

private:
    void PartChanged(TObject* Sender);

    TAnchors FAnchors;
    TZOLRect* FMargins;
    TZOLSize* FSize;
};

// A control's own place info: its changes re-place the control.
class TVOZControlPlaceInfo final : public TVOZPlaceInfo
{
    RTL_CLASS(TVOZControlPlaceInfo, TVOZPlaceInfo)
public:
    explicit TVOZControlPlaceInfo(TVOZControl* AOwner) : FOwner(AOwner) {}

    [[nodiscard]] TVOZControl* Owner() const noexcept { return FOwner; }
    // The owner's size at 96 DPI.
    [[nodiscard]] Integer ActualWidth() const;
    [[nodiscard]] Integer ActualHeight() const;

protected:
    void DoChanged(TZOLChanges AChanges) override;

private:
    TVOZControl* FOwner;
};

// The place info as attributes of its property element: "anchors" (four 0 or 1, left, top, right, bottom),
// "margins" (four integers) and "Size" (width, height), read in one update; missing ones read as zeros.
class TVOZPlaceInfoSchemaAdapter final : public TVOZSchemaClassAdapter
{
    RTL_CLASS(TVOZPlaceInfoSchemaAdapter, TVOZSchemaClassAdapter)
public:
    [[nodiscard]] TClass GetClass() const override;
    void Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const override;
    void Save(TObject* AObject, TVOZSchemaWriter& AWriter, TVOZSchema* ASchema,
              const UnicodeString& APath) const override;
};

// Class-level placement arithmetic. Sizes are clamped as TVOZSizeConstraints does (the minimum wins),
// then capped at PlaceCap pixels of the target DPI.
class TVOZPlaceHelper
{
public:
    TVOZPlaceHelper() = delete;

    static constexpr Integer PlaceCap = 0x3FFF;

    // The control's bounds from its place info, constraints and TargetDPI inside AParentRect.
    static void Calculate(TRect& ABounds, const TRect& AParentRect, TVOZControl* AControl);
    static void CalculateBounds(TRect& ABounds, const TRect& AParentRect, const TVOZPlaceInfo* APlaceInfo,
                                const TVOZSizeConstraints& AConstraints, Integer ADpi);
    // One axis: ALo and AHi enter as the container's edges after margins and leave as the control's.
    static void PlaceAxis(Integer& ALo, Integer& AHi, Integer ASize, Integer AMin, Integer AMax,
                          bool AAnchorLo, bool AAnchorHi);
    // Margins and size that put the control at ATopLeft with ASize; the anchors stay.
    static void PlaceInfoFromBounds(TVOZPlaceInfo* APlaceInfo, const TRect& AParentRect,
                                    const TPoint& ATopLeft, TSize ASize,
                                    const TVOZSizeConstraints& AConstraints, Integer ADpi);
    // Moves bounds that leave the container back inside (a side that cannot fit stays out on the far side).
    static void KeepInside(TVOZPlaceInfo* APlaceInfo, const TRect& AParentRect, const TRect& ABounds,
                           const TVOZSizeConstraints& AConstraints, Integer ADpi);
    static void KeepControlInside(TVOZControl* AControl);
};

// ---- Containers ----

// What holds controls: a layout container or a panel.
struct IVOZControlContainer : public IInterface
{
    RTL_INTERFACE(IVOZControlContainer, IInterface, "{6B1D0E84-27A9-4C3F-9E52-D8A4F7C1B036}")
    virtual void ControlAdd(TVOZControl* AControl) = 0;
    // The control leaves the list alive.
    virtual void ControlRemove(TVOZControl* AControl) = 0;
    // The control's place or overhang changed.
    virtual void ControlChanged(TVOZControl* AControl) = 0;
    [[nodiscard]] virtual TVOZControls* GetControls() = 0;
};

// ---- The control ----

// Change flags.
inline constexpr Byte vccEnabled = 1;
inline constexpr Byte vccContent = 2;
inline constexpr Byte vccParent = 4;
inline constexpr Byte vccPlaceInfo = 8;
inline constexpr Byte vccVisibility = 16;
inline constexpr Byte vccOrder = 32;

// Style flags, set by descendants' constructors.
RTL_ENUM(TVOZControlStyleFlag, vcsFixedSize, vcsShared, vcsNeedsBackground, vcsMaskedPass);
using TVOZControlStyleFlags = TSet<TVOZControlStyleFlag>;

// How a progress part is drawn over a track: over the whole track, or in place of the remainder.
RTL_ENUM(TVOZSkinFillMode, pfmOverlay, pfmReplace);

class TVOZControl
    : public TImplements<TVOZCustomVisualItem, IVOZSchemaStoring, IVOZHandlerMouse, IVOZHandlerMouseHover,
                         IVOZHandlerKeyboard, IVOZHandlerContextMenu, IVOZHandlerHint, IVOZHandlerGestures>
{
    RTL_CLASS(TVOZControl, TVOZCustomVisualItem)
public:
    using TVirtualConstructor = TConstructorArgs<TComponent*>;

    explicit TVOZControl(TComponent* AOwner);
    ~TVOZControl() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // ---- Tree ----
    [[nodiscard]] TComponent* GetForm() override;
    [[nodiscard]] TVOZCustomVisualItem* GetParent() const override { return FParent; }
    [[nodiscard]] TVOZCustomVisualItem* Parent() const noexcept { return FParent; }
    // Raises EInvalidOperation with the class name for the control itself, an object that holds no
    // controls, or a control of its own subtree.
    void SetParent(TVOZCustomVisualItem* AValue);
    [[nodiscard]] bool CanSetParent(TVOZCustomVisualItem* AValue) const;
    // The index in the container's list; -1 without container. A value past the end is the last index;
    // a negative one moves nothing.
    [[nodiscard]] Integer ZOrder() const;
    void SetZOrder(Integer AValue);
    [[nodiscard]] Integer GetMaxZOrder() const;
    [[nodiscard]] static IVOZControlContainer* FindControlContainer(TVOZCustomVisualItem* AItem);
    [[nodiscard]] static TVOZLayoutCustomItem* FindLayoutItem(TVOZCustomVisualItem* AItem);
    [[nodiscard]] static TVOZControl* AsControl(const TVOZHitTestInfo& AInfo);

    // ---- State ----
    void SetEnabled(bool AValue) override;
    void SetVisible(bool AValue) override;
    [[nodiscard]] bool IsEnabledInTree() override;
    [[nodiscard]] bool IsVisibleInTree() override;
    [[nodiscard]] bool IsFocused() const;
    [[nodiscard]] bool IsHot() const;
    [[nodiscard]] bool IsPressed() const;
    void SetFocused(bool AValue);
    [[nodiscard]] bool IsFadingAllowed() const;
    [[nodiscard]] bool IsShared() const { return FStyle.Contains(TVOZControlStyleFlag::vcsShared); }
    [[nodiscard]] TVOZControlStyleFlags Style() const noexcept { return FStyle; }
    void CollectFocusable(std::vector<TVOZCustomVisualItem*>& AList) override;
    void MakeVisible(const TRect& R, Cardinal AFlags) override;
    virtual void FocusChanged();
    virtual void Refresh() { Invalidate(); }
    // A shared control's hook, run once after a skin was applied; nothing here.
    virtual void SkinApplied() {}

    // ---- Placement ----
    [[nodiscard]] TVOZControlPlaceInfo* PlaceInfo() const noexcept { return FPlaceInfo; }
    [[nodiscard]] TVOZPlaceInfo* GetPlaceInfo() const noexcept { return FPlaceInfo; }
    void SetPlaceInfo(TVOZPlaceInfo* AValue);
    void GetSizeConstraints(TVOZSizeConstraints& AConstraints) override;
    virtual void UpdateBoundsFromPlaceInfo();
    // PlaceInfo.Size := one texture frame, at 96 DPI.
    void ApplyTextureSize();
    // The client rectangle less the texture image's content offsets.
    [[nodiscard]] TRect GetContentRect() const;
    // Pixels the control may paint past its bounds.
    [[nodiscard]] virtual Integer GetPaintOverhang() { return 0; }
    // Mirrors a point by the flips inside Bounds, or the client rectangle when ALocal.
    void MirrorPoint(Integer& X, Integer& Y, bool ALocal) const;

    // ---- Updates ----
    void BeginUpdate() override { ++FUpdateCount; }
    void EndUpdate() override;
    void Changed(Byte AFlags);
    void FreeResources() override;
    void EndLoading() override;
    void SetDefaults() override;

    // ---- Painting ----
    // The control at its place in ARenderer (form coordinates), through the layer buffer when mirrored or
    // blended.
    void PaintTo(TVOZRenderBuffer* ARenderer);
    // In local coordinates: the mask, then Paint, PaintContent and PaintFrame.
    virtual void Draw(TVOZRenderBuffer* ARenderer);
    [[nodiscard]] TVOZRenderBuffer* LayerBuffer() const noexcept { return FLayerBuffer; }

    // ---- Hit testing ----
    virtual bool HitTest(TVOZHitTestInfo& AInfo);
    [[nodiscard]] virtual bool HitTestPoint(const TVOZHitTestInfo& AInfo);

    // ---- Input ----
    [[nodiscard]] TPoint ClientToScreen(const TPoint& APoint) override;
    [[nodiscard]] TPoint ScreenToClient(const TPoint& APoint) override;
    [[nodiscard]] TVOZMouseButtons GetMouseButtons() override;
    [[nodiscard]] Integer GetMouseHitMode(const TPoint& APoint) override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void MouseMove(TShiftState AShift, const TPoint& APoint) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void MouseHover(bool AEntered) override;
    void KeyChar(Char AChar) override { (void)AChar; }
    void KeyDown(Word& AKey, TShiftState AShift) override
    {
        (void)AKey;
        (void)AShift;
    }
    void IsShortCut(Word AKey, TShiftState AShift, bool& AHandled) override
    {
        (void)AKey;
        (void)AShift;
        (void)AHandled;
    }
    void KeyUp(Word& AKey, TShiftState AShift) override
    {
        (void)AKey;
        (void)AShift;
    }
    void Gesture(const TGestureEventInfo& AInfo, bool& AHandled) override
    {
        (void)AInfo;
        (void)AHandled;
    }
    void GetGestureOptions(TInteractiveGestures& AGestures, TInteractiveGestureOptions& AOptions) override
    {
        AGestures = {};
        AOptions = {};
    }
    [[nodiscard]] TPoint MouseDownPoint() const noexcept { return FMouseDownPoint; }
    [[nodiscard]] TPoint GetCursorPos();
    // Unless designing: the "Action" pin, then OnClick.
    virtual void Click();

    // ---- Menus and hints ----
    [[nodiscard]] bool HasContextMenu(TMouseButton AButton) override;
    void PopupContextMenu(TMouseButton AButton, const TPoint& AScreenPoint) override;
    void GetHint(TVOZHintData& AData, const TPoint& APoint) override;
    [[nodiscard]] virtual bool HasBuiltInMenu() { return false; }
    [[nodiscard]] virtual bool HasPopupMenu(TMouseButton AButton);
    [[nodiscard]] virtual UnicodeString GetHintText();
    [[nodiscard]] virtual UnicodeString GetContextMenuHint();
    [[nodiscard]] virtual TObject* GetContextTarget(const TPoint& APoint);
    virtual void ShowBuiltInMenu(const TPoint& APoint) { (void)APoint; }
    // APoint local.
    virtual void ShowContextMenu(TMouseButton AButton, const TPoint& APoint);

    // ---- Storage ----
    void Load(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;
    void Save(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;

    // ---- Published ----
    [[nodiscard]] bool AllowFading() const noexcept { return FAllowFading; }
    void SetAllowFading(bool AValue) { FAllowFading = AValue; }
    [[nodiscard]] TZOLBlendMode BlendingMode() const noexcept { return FBlendingMode; }
    void SetBlendingMode(TZOLBlendMode AValue);
    [[nodiscard]] Integer BlendingModeOpacity() const noexcept { return FBlendingModeOpacity; }
    void SetBlendingModeOpacity(Integer AValue);
    [[nodiscard]] TZOLResourceColor* Color() const noexcept { return FColor; }
    void SetColor(TZOLResourceColor* AValue);
    [[nodiscard]] SmallInt Cursor() const noexcept { return FCursor; }
    void SetCursor(SmallInt AValue);
    [[nodiscard]] bool FlipHorizontally() const noexcept { return FFlipHorizontally; }
    void SetFlipHorizontally(bool AValue);
    [[nodiscard]] bool FlipVertically() const noexcept { return FFlipVertically; }
    void SetFlipVertically(bool AValue);
    [[nodiscard]] TVOZFont* Font() const noexcept { return FFont; }
    void SetFont(TVOZFont* AValue);
    [[nodiscard]] const UnicodeString& Hint() const noexcept { return FHint; }
    void SetHint(const UnicodeString& AValue) { FHint = AValue; }
    [[nodiscard]] TZOLPopupMenu* PopupMenu() const noexcept { return FPopupMenu; }
    void SetPopupMenu(TZOLPopupMenu* AValue);
    [[nodiscard]] TVOZTexture* Skin() const noexcept { return FSkin; }
    [[nodiscard]] TVOZEventHandler* OnClick() const noexcept { return FOnClick; }
    void SetOnClick(TVOZEventHandler* AValue);
    [[nodiscard]] TVOZEventHandler* OnMouseDown() const noexcept { return FOnMouseDown; }
    void SetOnMouseDown(TVOZEventHandler* AValue);
    [[nodiscard]] TVOZEventHandler* OnMouseEnter() const noexcept { return FOnMouseEnter; }
    void SetOnMouseEnter(TVOZEventHandler* AValue);
    [[nodiscard]] TVOZEventHandler* OnMouseLeave() const noexcept { return FOnMouseLeave; }
    void SetOnMouseLeave(TVOZEventHandler* AValue);
    [[nodiscard]] TVOZEventHandler* OnMouseMove() const noexcept { return FOnMouseMove; }
    void SetOnMouseMove(TVOZEventHandler* AValue);
    [[nodiscard]] TVOZEventHandler* OnMouseUp() const noexcept { return FOnMouseUp; }
    void SetOnMouseUp(TVOZEventHandler* AValue);

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    void RegisterPins() override;
    void DpiChanged() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void DoChanged(Byte AChanges);
    // The client rectangle: the colour, then texture frame 0.
    virtual void Paint(TVOZRenderBuffer* ARenderer);
    virtual void PaintContent(TVOZRenderBuffer* ARenderer) { (void)ARenderer; }
    // The texture's cover frame.
    virtual void PaintFrame(TVOZRenderBuffer* ARenderer);
    virtual void TextureChanged(TObject* Sender);
    void SetStyleFlag(TVOZControlStyleFlag AFlag, bool AValue);
    // The hint service's text of the pin's source; empty without one.
    [[nodiscard]] UnicodeString PinHint(const UnicodeString& APinName);

private:
    void SetEventHandler(TVOZEventHandler*& AField, TVOZEventHandler* AValue);
    void FireMouse(TVOZEventHandler* AHandler, TMouseButton AButton, const TPoint& APoint);
    void AccessibilityChanged();
    void ReleaseStates();
    [[nodiscard]] TInterfacePtr<IVOZBindingServiceMenu> FindMenuService();

    bool FAllowFading = true;
    TZOLBlendMode FBlendingMode = TZOLBlendMode::bmNormal;
    Integer FBlendingModeOpacity = 255;
    TVOZRenderBuffer* FLayerBuffer = nullptr;
    // What lies under the control while a blend mode combines the layer with it.
    TVOZRenderBuffer* FBlendBuffer = nullptr;
    TVOZRenderBuffer* FMaskBuffer = nullptr;
    TPoint FMouseDownPoint;
    Byte FPendingChanges = 0;
    TZOLResourceColor* FColor;
    SmallInt FCursor = 0;
    bool FFlipHorizontally = false;
    bool FFlipVertically = false;
    TVOZFont* FFont;
    UnicodeString FHint;
    TVOZCustomVisualItem* FParent = nullptr;
    TVOZControlPlaceInfo* FPlaceInfo;
    TZOLPopupMenu* FPopupMenu = nullptr;
    TVOZTexture* FSkin;
    Integer FUpdateCount = 0;
    TVOZEventHandler* FOnClick = nullptr;
    TVOZEventHandler* FOnMouseDown = nullptr;
    TVOZEventHandler* FOnMouseEnter = nullptr;
    TVOZEventHandler* FOnMouseLeave = nullptr;
    TVOZEventHandler* FOnMouseMove = nullptr;
    TVOZEventHandler* FOnMouseUp = nullptr;
    TVOZControlStyleFlags FStyle;
};

using TVOZControlClass = TClassOf<TVOZControl>;

// ---- The control list ----

// A container's controls in Z-order (index 0 at the bottom). It owns them, but a shared control that
// leaves it is only detached.
class TVOZControls final : public TZOLObjectList
{
    RTL_CLASS(TVOZControls, TZOLObjectList)
public:
    TVOZControls() : TZOLObjectList(true) {}

    [[nodiscard]] TVOZControl* GetItem(Integer AIndex) const
    {
        return static_cast<TVOZControl*>(Items(AIndex));
    }

    void ApplyColorSchema(const TZOLColorSchema& ASchema);
    // Visible controls within the renderer's clip.
    void PaintControls(TVOZRenderBuffer* ARenderer);
    // Whether a visible control is not wholly inside R.
    [[nodiscard]] bool AnyOutside(const TRect& R) const;
    // Top first; disabled controls only for hit kind 1.
    bool HitTest(TVOZHitTestInfo& AInfo);
    [[nodiscard]] bool Contains(TVOZCustomVisualItem* AItem, bool ARecursive) const;
    void RefreshAll();
    void UpdateBounds();
    [[nodiscard]] Integer GetMaxOverhang() const;
    void ApplyParentDpi();
    void CollectFocusable(std::vector<TVOZCustomVisualItem*>& AList);
    // Clears the list, then the "control" elements of ANode's "controls": a class (with either prefix)
    // descending from TVOZControl is made with the skin manager as owner, a "link" names a shared control.
    // Anything else is skipped.
    void Load(TZOLXMLNode* ANode, TVOZSchema* ASchema, TVOZCustomVisualItem* AContainer);
    void Save(TZOLXMLNode* ANode, TVOZSchema* ASchema);

protected:
    void Notify(void* Ptr, TListNotification Action) override;
};

// ---- Controls that follow the service of their "Action" pin ----

// What such a control is told by its bindings (TVOZActionServiceBindings).
struct IVOZActionServiceClient : public IInterface
{
    RTL_INTERFACE(IVOZActionServiceClient, IInterface, "{0E6B3F52-7A1C-4D98-B2E5-93C4A8D1F607}")
    // The pin's link was set or its provider reported a change: the service is asked again.
    virtual void ActionServiceChanged() = 0;
    // The links are being refreshed or cleared: the service is let go.
    virtual void ActionServiceReset() = 0;
};

// Bindings of a control answering IVOZActionServiceClient.
class TVOZActionServiceBindings : public TVOZBindings
{
    RTL_CLASS(TVOZActionServiceBindings, TVOZBindings)
public:
    explicit TVOZActionServiceBindings(TComponent* AOwner) : TVOZBindings(AOwner) {}

    void PinChanged(const UnicodeString& APinName) override;
    void ResetState() override;

private:
    [[nodiscard]] IVOZActionServiceClient* Client() const;
};
