/*
 * Splits a tab strip into a control that receives events and helper objects that each hold a plain
 * pointer back to it. Tab service callbacks, mouse and drop handlers and option setters enter
 * through the control. The view info holds the geometry that painting and hit testing share: tab
 * rectangles in unscrolled strip coordinates, the paint order, the resting offsets and the current
 * scroll offset. The animation controller moves that offset over time, and the small service
 * classes pass commands and scroll positions from other controls back in. Tabs are referred to by
 * raw pointers in several places, so a tab that goes away must be reported through TabDestroying
 * before its memory is released.
 */
#pragma once

// The skinned tab strip: it mirrors the tabs of the tab service bound to its "Action" pin (keys by
// identity), lays them out in a row or a column, draws each in one of eight states from one multi-frame
// texture and one of eight fonts, scrolls in steps that land on tab boundaries (smoothly, over 200 ms),
// reorders tabs by dragging, takes files dragged onto or between tabs, and serves "ScrollDown",
// "ScrollUp" and "Viewport" to skin buttons and scroll bars.

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Controls.h"
#include "VOZ.Resources.h"

#include "OVIX.API.h"

#include "ZOL.Collections.h"
#include "ZOL.UI.Animation.h"

#include "RTL.Math.h"

#include <vector>

// Incomplete types are enough here because the classes below store only pointers to each other.
// Inline bodies that dereference such a pointer must come after the full definition, as
// VerticalLayout does with the view info.
class TVOZTabControl;
class TVOZTabControlViewInfo;
class TZOLRect;
class TZOLTimer;

// The order matters where tab rectangles overlap: it decides which tab covers its neighbour on
// screen and also which one TabAt reports, since that picks the topmost painted tab.
RTL_ENUM(TVOZTabControlTabsZOrder, tctzFromLeftToRight, tctzFromRightToLeft, tctzFromLeftAndRightToMain);

// Tab states (bits).
inline constexpr Byte vtsHot = 1;
// The states combine by OR into a value from 0 to 7: a hot active tab is 1 + 4 = 5. These values
// are not font indexes. State 2 is playing, while font index 2 is tfActive, so a state has to go
// through FontOf to reach its font.
inline constexpr Byte vtsPlaying = 2;
inline constexpr Byte vtsActive = 4;

// Change flags of the tab control.
inline constexpr Byte vtcScroll = 1;
// Each flag is a separate bit, so several changes can be held together in the one Byte of
// FPendingChanges. A new flag needs an unused bit.
inline constexpr Byte vtcBounds = 2;
inline constexpr Byte vtcLayout = 4;
inline constexpr Byte vtcLooks = 8;

// Common base of the helpers that need their control. The pointer is set once by the constructor,
// has no setter and is not checked for null, and it does not keep the control alive, so no helper
// may be used after its control is gone.
class TVOZTabControlPersistent : public TZOLUnknownPersistent
{
    RTL_CLASS(TVOZTabControlPersistent, TZOLUnknownPersistent)
public:
    explicit TVOZTabControlPersistent(TVOZTabControl* AControl) : FControl(AControl) {}

    [[nodiscard]] TVOZTabControl* Control() const noexcept { return FControl; }

private:
    TVOZTabControl* FControl;
};

// One tab; its animation repaints its rectangle.
class TVOZTabControlTab final : public TImplements<TVOZTabControlPersistent, IZOLAnimateControl>
{
    RTL_CLASS(TVOZTabControlTab, TVOZTabControlPersistent)
public:
    // The tab starts with its key only. Bounds holds no useful position until a layout pass has
    // filled it in, so a newly added tab must not be hit tested or drawn before that.
    TVOZTabControlTab(TVOZTabControl* AControl, TVOZTabKey AKey) : TImplements(AControl), Key(AKey) {}
    ~TVOZTabControlTab() override;

    // Called by the animation machinery rather than by the control, possibly at any moment while
    // an animation is active. That is why animations have to be stopped before the tab is freed.
    void Animate() override;

    TVOZTabKey Key;
    // In strip coordinates, before scrolling.
    TRect Bounds;
};

// A list created with AOwnsObjects set frees its items when they are removed, so a tab may be in
// at most one such list; any further list of the same tabs has to be created without ownership.
class TVOZTabControlTabList final : public TZOLObjectList
{
    RTL_CLASS(TVOZTabControlTabList, TZOLObjectList)
public:
    // The owning list tells its control of every change.
    TVOZTabControlTabList(TVOZTabControlViewInfo* AViewInfo, bool AOwnsObjects)
        : TZOLObjectList(AOwnsObjects), FViewInfo(AViewInfo)
    {}

    // Wraps the key in a new tab object bound to the control of this list's view info. The key
    // identifies a tab everywhere else in the class, so callers look tabs up by key instead of
    // keeping their own index.
    TVOZTabControlTab* Add(TVOZTabKey AKey);
    // From the end; -1 when absent.
    [[nodiscard]] Integer IndexOf(TVOZTabKey AKey) const;
    // Since the search runs from the end, a key that is present twice yields its last tab here,
    // whereas Remove takes out all of them.
    [[nodiscard]] TVOZTabControlTab* Find(TVOZTabKey AKey) const;
    // The cast is unchecked, so nothing but TVOZTabControlTab objects may be put into the list.
    // The index must be valid too: a result of -1 from IndexOf has to be tested before it is
    // passed on.
    [[nodiscard]] TVOZTabControlTab* Tab(Integer AIndex) const { return static_cast<TVOZTabControlTab*>(Items(AIndex)); }
    // An empty strip gives null rather than an index error, so layout code can ask for the first
    // or last tab without testing the count, but must test the pointer.
    [[nodiscard]] TVOZTabControlTab* First() const { return Count() > 0 ? Tab(0) : nullptr; }
    [[nodiscard]] TVOZTabControlTab* Last() const { return Count() > 0 ? Tab(Count() - 1) : nullptr; }
    // Every tab of the key.
    void Remove(TVOZTabKey AKey);
    void StopAnimations();

protected:
    // The base list calls this for items that are added, extracted or deleted, whichever method
    // caused it. Hooking in here covers bulk operations such as Clear, which do not pass through
    // Add or Remove.
    void Notify(void* Ptr, TListNotification Action) override;

private:
    TVOZTabControlViewInfo* FViewInfo;
};

// Offsets at which the strip may rest, ascending.
class TVOZTabControlKeyPositions final : public TZOLListOfInteger
{
    RTL_CLASS(TVOZTabControlKeyPositions, TZOLListOfInteger)
public:
    TVOZTabControlKeyPositions() = default;

    // The index of the value nearest to AValue (the first on ties); 0 when empty.
    [[nodiscard]] Integer Nearest(Integer AValue) const;
    // AValue moved onto a key at or beyond it in the direction from ACurrent.
    [[nodiscard]] Integer Snap(Integer AValue, Integer ACurrent) const;
};

// Position of a drop.
inline constexpr Byte vtdOnto = 0;
// Onto is 0 and therefore also the value of a freshly reset drop info. Position alone cannot show
// that there is a target; the Tab pointer or the marker rectangle has to be looked at as well.
inline constexpr Byte vtdBefore = 1;
inline constexpr Byte vtdAfter = 2;

// Describes one drop target completely, so that two successive mouse positions can be compared as
// whole values. Equality covers the arrow's points one by one and Tab by address, and a field
// added here joins the comparison by itself.
struct TVOZTabControlDragDropHitTestInfo
{
    // The arrow of a tab move, in control coordinates.
    std::vector<TPoint> Polygon;
    // The marker; empty for none.
    TRect Bounds;
    bool HasArrow = false;
    // Not owned. The pointer outlives a single mouse move, so it must be cleared when the tab is
    // destroyed during a drag.
    TVOZTabControlTab* Tab = nullptr;
    Byte Position = vtdOnto;
    // The target index of a tab move.
    Integer Index = -1;

    // Assigning a default value restores the initializers written above, so Index returns to -1
    // and not to 0, which would be a valid target.
    void Reset() { *this = {}; }
    friend bool operator==(const TVOZTabControlDragDropHitTestInfo&,
                           const TVOZTabControlDragDropHitTestInfo&) = default;
};

// Visibility of a tab along the layout axis.
inline constexpr Byte vtvNone = 0;
// The values rise with visibility, from hidden through cut off to complete, so they may be
// compared by order as well as by equality.
inline constexpr Byte vtvPartly = 1;
inline constexpr Byte vtvFully = 2;

// Geometry of the strip, written once for both orientations: code works with start, end and length
// along the layout axis and leaves the choice of coordinate to StartOf and EndOf. Bounds, Vertical
// and ScrollOffset are plain public fields, so writing them directly neither recalculates nor
// repaints; the setters of the control are the route for that.
class TVOZTabControlViewInfo : public TVOZTabControlPersistent
{
    RTL_CLASS(TVOZTabControlViewInfo, TVOZTabControlPersistent)
public:
    explicit TVOZTabControlViewInfo(TVOZTabControl* AControl);
    ~TVOZTabControlViewInfo() override;

    // The tab area in control coordinates.
    TRect Bounds;
    [[nodiscard]] TVOZTabControlTabList* Tabs() const noexcept { return FTabs; }
    [[nodiscard]] TVOZTabControlTabList* PaintOrder() const noexcept { return FPaintOrder; }
    bool Vertical = false;
    // Returns the live list and not a copy. It is valid only for the layout that produced it, so
    // an index into it must not be kept across a recalculation.
    [[nodiscard]] TVOZTabControlKeyPositions& KeyPositions() noexcept { return FKeyPositions; }
    Integer ScrollOffset = 0;
    [[nodiscard]] TSize Size() const { return Bounds.Size(); }

    virtual void Calculate();
    virtual void CalculateZOrder();
    virtual void CalculateDropIndicator(TVOZTabControlDragDropHitTestInfo& AInfo);
    // Both drag methods fill the same structure but for different drags: this one for moving a tab
    // within the strip, where Index is the result, the next one for dragged data, which may land
    // on a tab or beside it.
    virtual void DragOverTab(const TPoint& APoint, TVOZTabControlDragDropHitTestInfo& AInfo);
    virtual void DragOverData(const TPoint& APoint, TVOZTabControlDragDropHitTestInfo& AInfo);

    // Along the layout axis.
    [[nodiscard]] Integer AreaLength() const;
    [[nodiscard]] Integer ContentLength() const;
    // For a rectangle with left 10, top 20, right 110 and bottom 50, a row gives start 10 and end
    // 110, a length of 100. A column gives 20 and 50, a length of 30.
    [[nodiscard]] Integer StartOf(const TRect& R) const { return Vertical ? R.Top : R.Left; }
    [[nodiscard]] Integer EndOf(const TRect& R) const { return Vertical ? R.Bottom : R.Right; }
    [[nodiscard]] Byte Visibility(const TVOZTabControlTab* ATab) const;
    [[nodiscard]] bool IsPainted(const TVOZTabControlTab* ATab) const;
    // A tab's rectangle in control coordinates at the scroll offset.
    [[nodiscard]] TRect ToControl(const TRect& R) const;
    // The opposite of ToControl. Mouse points arrive in control coordinates and tab bounds are
    // kept in strip coordinates, so one of the two has to be converted before they are compared.
    [[nodiscard]] TPoint ToStrip(const TPoint& APoint) const;
    // The topmost painted tab at a control point; AForMouse adds the texture's hit test.
    [[nodiscard]] TVOZTabControlTab* TabAt(const TPoint& APoint, bool AForMouse) const;
    // The size of a tab at the control's DPI.
    [[nodiscard]] TSize TabSize(TVOZTabControlTab* ATab) const;

private:
    void CalculateKeyPositions();

    TVOZTabControlTabList* FTabs;
    TVOZTabControlTabList* FPaintOrder;
    TVOZTabControlKeyPositions FKeyPositions;
};

// The smooth scroll: 200 ms in 10 ms steps from the offset to a key position.
class TVOZTabControlAnimationController final : public TVOZTabControlPersistent
{
    RTL_CLASS(TVOZTabControlAnimationController, TVOZTabControlPersistent)
public:
    // With a step of 10 this allows at most about 20 ticks for one scroll. The end is fixed by
    // time and not by counting ticks, which is why both end points are stored as clock values.
    static constexpr Integer Duration = 200;
    static constexpr Integer Step = 10;
    // The process-wide smooth-scrolling switch.
    static inline bool SmoothScrolling = true;

    explicit TVOZTabControlAnimationController(TVOZTabControl* AControl) : TVOZTabControlPersistent(AControl) {}
    ~TVOZTabControlAnimationController() override;

    // Takes an offset, not an index into the key positions.
    void AnimateTo(Integer ATarget);
    // Finishes a running animation.
    void Lock();
    // The lock is a counter so that locked sections can nest. Each call must match an earlier
    // Lock; the counter is not checked here, and an extra call would take it below zero.
    void Unlock() { --FLockCount; }
    // The timer pointer doubles as the running flag. Whoever ends the animation must therefore set
    // it back to null and not merely stop the timer.
    [[nodiscard]] bool Running() const noexcept { return FTimer != nullptr; }
    // The offset at the clock's time.
    [[nodiscard]] Integer Current() const;
    // May be called at any time, since it does nothing when no animation runs. Finish has no such
    // test in this wrapper's favour and relies on being called with a timer present.
    void FinishRunning()
    {
        if (FTimer) Finish();
    }

private:
    void Finish();
    void Tick(TObject* Sender);

    Integer FLockCount = 0;
    Int64 FStartTick = 0;
    Integer FStartOffset = 0;
    Int64 FEndTick = 0;
    Integer FTargetOffset = 0;
    TZOLTimer* FTimer = nullptr;
};

// Fonts 0..7 by state and the look of the tabs; every change is a layout change of the control.
class TVOZTabControlOptions final : public TVOZFonts
{
    RTL_CLASS(TVOZTabControlOptions, TVOZFonts)
public:
    TVOZTabControlOptions(TVOZTabControl* AControl, TNotifyEvent AOnChange);
    ~TVOZTabControlOptions() override;

    // Font indexes.
    static constexpr Integer tfNormal = 0, tfHot = 1, tfActive = 2, tfActiveHot = 3, tfPlaying = 4,
                             tfPlayingActive = 5, tfPlayingActiveHot = 6, tfPlayingHot = 7;

    [[nodiscard]] TVOZFont* Font() { return GetItem(tfNormal); }
    void SetFont(TVOZFont* AValue) { SetItem(tfNormal, AValue); }
    [[nodiscard]] TVOZFont* FontHot() { return GetItem(tfHot); }
    void SetFontHot(TVOZFont* AValue) { SetItem(tfHot, AValue); }
    [[nodiscard]] TVOZFont* FontActive() { return GetItem(tfActive); }
    void SetFontActive(TVOZFont* AValue) { SetItem(tfActive, AValue); }
    [[nodiscard]] TVOZFont* FontActiveHot() { return GetItem(tfActiveHot); }
    void SetFontActiveHot(TVOZFont* AValue) { SetItem(tfActiveHot, AValue); }
    [[nodiscard]] TVOZFont* FontPlaying() { return GetItem(tfPlaying); }
    void SetFontPlaying(TVOZFont* AValue) { SetItem(tfPlaying, AValue); }
    [[nodiscard]] TVOZFont* FontPlayingActive() { return GetItem(tfPlayingActive); }
    void SetFontPlayingActive(TVOZFont* AValue) { SetItem(tfPlayingActive, AValue); }
    [[nodiscard]] TVOZFont* FontPlayingActiveHot() { return GetItem(tfPlayingActiveHot); }
    void SetFontPlayingActiveHot(TVOZFont* AValue) { SetItem(tfPlayingActiveHot, AValue); }
    [[nodiscard]] TVOZFont* FontPlayingHot() { return GetItem(tfPlayingHot); }
    void SetFontPlayingHot(TVOZFont* AValue) { SetItem(tfPlayingHot, AValue); }
    // The font of a tab state: the hot variant when hot and assigned, else the primary when assigned,
    // else Font.
    [[nodiscard]] TVOZFont* FontOf(Byte AState);

    [[nodiscard]] bool AutoAlignTabs() const noexcept { return FAutoAlignTabs; }
    // Only stores the flag; no change is raised, so this call by itself does not lay out the strip
    // again. The flag also selects the unit used by the viewport service.
    void SetAutoAlignTabs(bool AValue) { FAutoAlignTabs = AValue; }
    [[nodiscard]] bool AutoSize() const noexcept { return FAutoSize; }
    void SetAutoSize(bool AValue);
    [[nodiscard]] Integer AutoSizeMaxWidth() const noexcept { return FAutoSizeMaxWidth; }
    // Negative values are 0 (no limit).
    void SetAutoSizeMaxWidth(Integer AValue);
    [[nodiscard]] bool FillTheWidth() const noexcept { return FFillTheWidth; }
    void SetFillTheWidth(bool AValue);
    [[nodiscard]] Integer IndentBetweenTabs() const noexcept { return FIndentBetweenTabs; }
    void SetIndentBetweenTabs(Integer AValue);
    [[nodiscard]] bool ShowPartiallyVisibleTabs() const noexcept { return FShowPartiallyVisibleTabs; }
    void SetShowPartiallyVisibleTabs(bool AValue);
    [[nodiscard]] TVOZTexture* Skin() const noexcept { return FSkin; }
    void SetSkin(TVOZTexture* AValue);
    [[nodiscard]] TVOZSkinFillMode SkinFillMode() const noexcept { return FSkinFillMode; }
    void SetSkinFillMode(TVOZSkinFillMode AValue);
    [[nodiscard]] TAlignment TextAlignment() const noexcept { return FTextAlignment; }
    void SetTextAlignment(TAlignment AValue);
    [[nodiscard]] TZOLRect* TextOffsets() const noexcept { return FTextOffsets; }
    void SetTextOffsets(TZOLRect* AValue);
    [[nodiscard]] TZOLRect* TextOffsetsActive() const noexcept { return FTextOffsetsActive; }
    void SetTextOffsetsActive(TZOLRect* AValue);
    [[nodiscard]] TVOZTabControlTabsZOrder ZOrderSorting() const noexcept { return FZOrderSorting; }
    void SetZOrderSorting(TVOZTabControlTabsZOrder AValue);

private:
    // Handler for the offset rectangles, which are objects that callers can edit in place through
    // TextOffsets and TextOffsetsActive. Such an edit bypasses the setters, so this is how it
    // becomes a change of the options.
    void OffsetsChanged(TObject*) { Changed(); }

    // Kept separately because this class descends from the font collection and not from the helper
    // base that already stores a control.
    TVOZTabControl* FControl;
    bool FAutoAlignTabs = true;
    bool FAutoSize = false;
    Integer FAutoSizeMaxWidth = 0;
    bool FFillTheWidth = false;
    Integer FIndentBetweenTabs = 0;
    bool FShowPartiallyVisibleTabs = false;
    TVOZTexture* FSkin;
    TVOZSkinFillMode FSkinFillMode = TVOZSkinFillMode::pfmOverlay;
    TAlignment FTextAlignment = TAlignment::taCenter;
    TZOLRect* FTextOffsets;
    TZOLRect* FTextOffsetsActive;
    TVOZTabControlTabsZOrder FZOrderSorting = TVOZTabControlTabsZOrder::tctzFromLeftAndRightToMain;
};

// ---- The control's own services ----

class TVOZTabControlService : public TVOZBindingProviderCustomService
{
    RTL_CLASS(TVOZTabControlService, TVOZBindingProviderCustomService)
public:
    explicit TVOZTabControlService(TVOZTabControl* AControl);

    [[nodiscard]] TVOZTabControl* Control() const noexcept { return FControl; }

private:
    // A plain pointer: holding a reference to the service does not keep the control alive, so the
    // control must withdraw its services before it goes.
    TVOZTabControl* FControl;
};

// "ScrollDown" (direction 0, towards the first tab) and "ScrollUp" (1, towards the last).
class TVOZTabControlServiceAction final
    : public TImplements<TVOZTabControlService, IVOZBindingServiceAction, IVOZBindingServiceAccessibility,
                         IVOZBindingServiceHint>
{
    RTL_CLASS(TVOZTabControlServiceAction, TVOZTabControlService)
public:
    TVOZTabControlServiceAction(TVOZTabControl* AControl, Byte ADirection, const UnicodeString& AName)
        : TImplements(AControl), FDirection(ADirection), FName(AName)
    {}

    bool Execute() override;
    [[nodiscard]] bool GetEnabled() override;
    [[nodiscard]] UnicodeString GetHint() override;

private:
    Byte FDirection;
    UnicodeString FName;
};

// "Viewport": the scroll position by key positions (AutoAlignTabs) or by pixels.
class TVOZTabControlServiceViewport final
    : public TImplements<TVOZTabControlService, IVOZBindingServiceActionScroll, IVOZBindingServiceAccessibility>
{
    RTL_CLASS(TVOZTabControlServiceViewport, TVOZTabControlService)
public:
    explicit TVOZTabControlServiceViewport(TVOZTabControl* AControl) : TImplements(AControl) {}

    void GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage, Integer& ADelta, Integer& AValue) override;
    void Scroll(Integer AValue) override;
    [[nodiscard]] bool GetEnabled() override;
};

// ---- The control ----

class TVOZTabControl final
    : public TImplements<TVOZControl, IVOZBindingClientTabControl, IVOZActionServiceClient, IOVIXMessageHook,
                         IVOZHandlerMouseWheel, IVOZHandlerCancelMode, IVOZDropTarget, IVOZBindingProvider>
{
    RTL_CLASS(TVOZTabControl, TVOZControl)
public:
    static constexpr Integer DragScrollInterval = 200;
    // Five times the scroll interval, so a strip under a drag can scroll several steps before a
    // tab the pointer rests on is activated.
    static constexpr Integer DragActivateInterval = 1000;

    explicit TVOZTabControl(TComponent* AOwner);
    ~TVOZTabControl() override;
    void BeforeDestruction() override;

    // ---- Published ----
    [[nodiscard]] TZOLResourceColor* DragDropIndicator() const noexcept { return FDragDropIndicator; }
    void SetDragDropIndicator(TZOLResourceColor* AValue);
    [[nodiscard]] TZOLResourceColor* DragDropIndicatorBorder() const noexcept { return FDragDropIndicatorBorder; }
    void SetDragDropIndicatorBorder(TZOLResourceColor* AValue);
    [[nodiscard]] Integer DragDropIndicatorIndent() const noexcept { return FDragDropIndicatorIndent; }
    void SetDragDropIndicatorIndent(Integer AValue) { FDragDropIndicatorIndent = AValue; }
    [[nodiscard]] TZOLRect* TabsOffset() const noexcept { return FTabsOffset; }
    void SetTabsOffset(TZOLRect* AValue);
    [[nodiscard]] TVOZTabControlOptions* TabsOptions() const noexcept { return FOptions; }
    void SetTabsOptions(TVOZTabControlOptions* AValue);
    // Reads through the view info, which is null until the constructor has created it, so the
    // property cannot be used before that point.
    [[nodiscard]] bool VerticalLayout() const noexcept { return FViewInfo->Vertical; }
    void SetVerticalLayout(bool AValue);
    [[nodiscard]] Integer SkinDrawingIndex() const noexcept { return FSkinDrawingIndex; }
    void SetSkinDrawingIndex(Integer AValue);

    // ---- State ----
    [[nodiscard]] TVOZTabControlViewInfo* ViewInfo() const noexcept { return FViewInfo; }
    [[nodiscard]] TVOZTabControlAnimationController* Animation() const noexcept { return FAnimation; }
    [[nodiscard]] TVOZTabControlTab* ActiveTab() const noexcept { return FActiveTab; }
    [[nodiscard]] TVOZTabControlTab* HotTab() const noexcept { return FHotTab; }
    [[nodiscard]] TVOZTabControlTab* PlayingTab() const noexcept { return FPlayingTab; }
    // Null while no service is bound, for instance after ActionServiceReset, so callers have to
    // test the result.
    [[nodiscard]] IVOZBindingServiceTabControl* Service() const noexcept { return FService.get(); }
    [[nodiscard]] const TVOZTabControlDragDropHitTestInfo& DropInfo() const noexcept { return FDropInfo; }
    // 0 none, 1 moving a tab, 2 cancelled.
    [[nodiscard]] Byte DragState() const noexcept { return FDragState; }
    [[nodiscard]] bool Panning() const noexcept { return FPanning; }
    [[nodiscard]] Byte TabState(const TVOZTabControlTab* ATab) const;
    // Texture frame of a state for a texture of AFrameCount frames.
    [[nodiscard]] static Integer FrameOf(Byte AState, Integer AFrameCount);
    [[nodiscard]] TVOZBindingProvider* Provider() const noexcept { return FProvider.get(); }

    // ---- Layout and scrolling ----
    void Changed(Byte AFlags);
    void Recalculate();
    // ASnap: onto a key position (never while panning or animating).
    void SetScrollOffset(Integer AValue, bool ASnap = true);
    void ScrollStep(Byte ADirection);
    void ScrollIntoView(TVOZTabControlTab* ATab);
    void SetActiveTab(TVOZTabControlTab* ATab);
    void SetPlayingTab(TVOZTabControlTab* ATab);
    void SetHotTab(TVOZTabControlTab* ATab);
    // A tab is going: references to it are cleared.
    void TabDestroying(TVOZTabControlTab* ATab);
    // Converts a size given for 96 DPI, with rounding to the nearest integer: at 144 DPI a value
    // of 10 becomes 15, and at 120 DPI a value of 5 becomes 6.25 and so 6.
    [[nodiscard]] Integer Scaled(Integer AValue) const { return MulDiv(AValue, TargetDPI(), 96); }
    // True from the outermost BeginUpdate to its EndUpdate, since the lock is a count and nested
    // pairs do not end it early.
    [[nodiscard]] bool Updating() const noexcept { return FUpdateLock > 0; }

    // ---- IVOZBindingClientTabControl ----
    void TabAdded(TVOZTabKey AKey) override;
    void TabChanged(TVOZTabKey AKey) override;
    void TabMakeVisible(TVOZTabKey AKey) override;
    void TabMoved(TVOZTabKey AKey, Integer ANewIndex) override;
    void TabRemoved(TVOZTabKey AKey) override;
    // ---- IVOZActionServiceClient ----
    void ActionServiceChanged() override;
    void ActionServiceReset() override { FService.Reset(); }
    // ---- IOVIXMessageHook ----
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;
    // ---- IVOZBindingProvider ----
    void EnumClients(const TVOZBindingClientEnumProc& AProc) override { FProvider->EnumClients(AProc); }
    void GetServiceNames(TZOLStringList* AList) override { FProvider->GetServiceNames(AList); }
    bool QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService) override
    {
        return FProvider->QueryService(APinName, AIID, AService);
    }
    void RegisterClient(IVOZBindingClient* AClient) override { FProvider->RegisterClient(AClient); }
    void UnregisterClient(IVOZBindingClient* AClient) override { FProvider->UnregisterClient(AClient); }

    // ---- Control ----
    void BeginUpdate() override;
    void EndUpdate() override;
    void Refresh() override;
    [[nodiscard]] bool HasContextMenu(TMouseButton AButton) override;
    [[nodiscard]] TObject* GetContextTarget(const TPoint& APoint) override;
    void Gesture(const TGestureEventInfo& AInfo, bool& AHandled) override;
    void GetGestureOptions(TInteractiveGestures& AGestures, TInteractiveGestureOptions& AOptions) override;
    [[nodiscard]] TVOZMouseButtons GetMouseButtons() override;
    [[nodiscard]] Integer GetMouseHitMode(const TPoint& APoint) override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void MouseHover(bool AEntered) override;
    void MouseMove(TShiftState AShift, const TPoint& APoint) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void MouseWheel(TShiftState AShift, bool AUp) override;
    void GetHint(TVOZHintData& AData, const TPoint& APoint) override;
    // ---- IVOZDropTarget ----
    void DragDrop(TZOLDropTarget* AData, const TPoint& APoint) override;
    void DragEnter(TZOLDropTarget* AData) override;
    void DragLeave(TZOLDropTarget* AData) override;
    void DragOver(TZOLDropTarget* AData, TShiftState AKeyState, const TPoint& APoint, TZOLDropAction& AEffect,
                  bool& AAccept) override;
    // The class name in the call is essential: an unqualified ClientToScreen would find this same
    // method and recurse without end. The same holds for ScreenToClient.
    [[nodiscard]] TPoint ClientToScreen(const TPoint& APoint) override { return TVOZControl::ClientToScreen(APoint); }
    [[nodiscard]] TPoint ScreenToClient(const TPoint& APoint) override { return TVOZControl::ScreenToClient(APoint); }
    // A running tab drag is cancelled: its release moves nothing.
    void CancelMode() override;

protected:
    [[nodiscard]] TVOZBindings* CreateBindings() override;
    void RegisterPins() override;
    void BoundsChanged() override;
    void DpiChanged() override;
    void Paint(TVOZRenderBuffer* ARenderer) override;
    void PaintContent(TVOZRenderBuffer* ARenderer) override;
    void PaintFrame(TVOZRenderBuffer* ARenderer) override;

private:
    friend class TVOZTabControlViewInfo;

    void ApplyChanges();
    // Option changes go through Changed with the layout flag, while a change of the tab area's
    // offsets calls Recalculate directly.
    void OptionsChanged(TObject*) { Changed(vtcLayout); }
    void TabsOffsetChanged(TObject*) { Recalculate(); }
    void DrawTab(TVOZRenderBuffer* ARenderer, TVOZTabControlTab* ATab, const TRect& R);
    [[nodiscard]] TRect TextRectOf(TVOZTabControlTab* ATab, const TRect& R) const;
    void UpdateActiveAndPlaying();
    void DragOverUpdate(const TPoint& APoint);
    void StartDragTimers();
    void EndDrag();
    void DragScrollTimer(TObject* Sender);
    void DragActivateTimer(TObject* Sender);
    // The drag timers serve both kinds of drag, and the missing source tab tells them apart:
    // timers on with FDragSource null means data from outside. FDragSource must therefore be set
    // before this is asked during a tab move.
    [[nodiscard]] bool DraggingData() const noexcept { return FDragTimers && !FDragSource; }

    TVOZTabControlAnimationController* FAnimation = nullptr;
    TZOLTimer* FDragScrollTimer = nullptr;
    TZOLTimer* FDragActivateTimer = nullptr;
    bool FDragTimers = false;
    TInterfacePtr<TVOZBindingProvider> FProvider;
    Byte FPendingChanges = 0;
    TVOZTabControlDragDropHitTestInfo FDropInfo;
    // Like the active, hot and playing tabs below, this is a borrowed pointer. A new field of this
    // kind must also be cleared in TabDestroying, or it would dangle once the tab is freed.
    TVOZTabControlTab* FDragSource = nullptr;
    // Cancelled is a state of its own because the mouse button may still be down after CancelMode;
    // the release that follows must find something other than 1.
    Byte FDragState = 0;
    TPoint FDragPoint;
    TVOZTabControlTab* FActiveTab = nullptr;
    TVOZTabControlTab* FHotTab = nullptr;
    TVOZTabControlTab* FPlayingTab = nullptr;
    TPoint FPanPoint;
    bool FPanning = false;
    Integer FUpdateLock = 0;
    // A raw GDI handle without a wrapper, so nothing releases it automatically when the field is
    // overwritten or the control is destroyed.
    HRGN FReplaceRegion = nullptr;
    TVOZTabControlViewInfo* FViewInfo = nullptr;
    TInterfacePtr<IVOZBindingServiceTabControl> FService;
    TZOLResourceColor* FDragDropIndicator = nullptr;
    TZOLResourceColor* FDragDropIndicatorBorder = nullptr;
    Integer FDragDropIndicatorIndent = 0;
    TZOLRect* FTabsOffset = nullptr;
    TVOZTabControlOptions* FOptions = nullptr;
    Integer FSkinDrawingIndex = 0;
    bool FHooked = false;
};

// Adds no behaviour: it takes over the inherited constructors and gives the bindings of this
// control a class of their own.
class TVOZTabControlBindings final : public TVOZActionServiceBindings
{
    RTL_CLASS(TVOZTabControlBindings, TVOZActionServiceBindings)
public:
    using TVOZActionServiceBindings::TVOZActionServiceBindings;
};
