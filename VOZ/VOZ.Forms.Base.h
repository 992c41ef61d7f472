#pragma once

// The skin window base: what every window a skin defines shares (scenes, the main scene, previews).
//
// Visibility. Visible is what the skin or the user asked for; the window's effective (platform)
// visibility follows IsShowing: not docked, not between the engine's notifications 9 and 10, Visible,
// and its master form effectively visible (unless it is a toolbar or the design desktop is active).
// Every change of the effective visibility is told to the skin windows (notification 14, posted) and
// to the dependent windows, which re-evaluate theirs.
//
// Master forms. A window may belong to a master form (a playlist to the main window): it has no taskbar
// button, is owned by the master's top form, takes the master's opacity and shows only while the master
// shows. The master chain never closes a cycle. A pinned window (TVOZFormMasterFormPin) also sits on one
// side of its master and follows it.
//
// Ownership. The skin engine (VOZ.Manager.h) creates skin windows without owner, keeps every live one in
// its form list and frees them; the master form does not own its dependents.
//
// Engine notifications. The engine sends (or posts) VOZ_NOTIFY to every skin window with a code in
// WParam (VOZN_...) and a value in LParam; the base handles its share, descendants add theirs.
//
// GUI thread only.

#include "VOZ.Forms.Handlers.h"
#include "VOZ.Layout.h"
#include "VOZ.Types.h"

#include "ZOL.Collections.h"
#include "ZOL.UI.Animation.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.Geometry.h"
#include "ZOL.UI.Forms.h"
#include "ZOL.UI.Monitors.h"

#include <optional>

class TVOZBaseForm;
class TVOZRenderBuffer;
class TZOLIniFile;
class TZOLIniFileSection;
class TZOLRegion;

// ---- Engine notifications ----

inline constexpr UINT VOZ_NOTIFY = 5120;
// LParam 1: the application became active, 0: inactive.
inline constexpr WPARAM VOZN_APPACTIVATE = 1;
// Sent by a window to itself when it was resized or its display changed.
inline constexpr WPARAM VOZN_RESIZED = 2;
inline constexpr WPARAM VOZN_LANGUAGECHANGED = 3;
inline constexpr WPARAM VOZN_SCREENCHANGED = 4;
// Twice at the end of loading: before the per-skin settings are restored and once the skin is loaded.
inline constexpr WPARAM VOZN_SKINAPPLIED = 5;
inline constexpr WPARAM VOZN_SKINFRAME = 6;
inline constexpr WPARAM VOZN_LAYOUTENDUPDATE = 7;
inline constexpr WPARAM VOZN_LAYOUTBEGINUPDATE = 8;
inline constexpr WPARAM VOZN_SKINBEGIN = 9;
inline constexpr WPARAM VOZN_SKINEND = 10;
inline constexpr WPARAM VOZN_LANGFILECHANGED = 11;
// After and before the program moves or sizes a window on the user's behalf.
inline constexpr WPARAM VOZN_BOUNDSCHANGED = 12;
inline constexpr WPARAM VOZN_BOUNDSCHANGING = 13;
// LParam: the window whose effective visibility changed.
inline constexpr WPARAM VOZN_VISIBILITYCHANGED = 14;

// Raise and lower a window's update count; at 0 again it re-evaluates its layout.
inline constexpr UINT VOZ_BEGINUPDATE = 48896;
inline constexpr UINT VOZ_ENDUPDATE = 48897;

// The largest picture and window side, in pixels.
inline constexpr Integer VOZMaxPictureSize = 8200;

// ---- Window state and flags ----

// GetFormState, stored as "WindowState".
inline constexpr Integer voFormStateNormal = 0;
inline constexpr Integer voFormStateToolbar = 1;
inline constexpr Integer voFormStateMinimized = 2;
inline constexpr Integer voFormStateMaximized = 3;

// Flags bits.
inline constexpr Byte voffVisibilityChanging = 1;
inline constexpr Byte voffSnapPending = 2;
inline constexpr Byte voffPlacementLoading = 4;
inline constexpr Byte voffToolbarSwitching = 8;

// SizingSides bits.
inline constexpr Byte vossWidth = 1;
inline constexpr Byte vossHeight = 2;

// ---- Interfaces ----

// A dock site: a layout item of a skin window that another skin window can be docked into.
struct IVOZDockSite : public IInterface
{
    RTL_INTERFACE(IVOZDockSite, IInterface, "{46F5B88D-C2A2-465B-BE26-9F72A8332FCF}")
    // The site would take AForm now.
    [[nodiscard]] virtual bool CanAccept(TVOZBaseForm* AForm) = 0;
    // The site lets its docked window go now.
    [[nodiscard]] virtual bool CanRelease() = 0;
    // The site is meant for AForm.
    [[nodiscard]] virtual bool IsSiteOf(TVOZBaseForm* AForm) = 0;
    // The window docked now, or nullptr.
    [[nodiscard]] virtual TVOZBaseForm* GetDockedForm() = 0;
    virtual void Accept(TVOZBaseForm* AForm) = 0;
    virtual void Release() = 0;
    [[nodiscard]] virtual TVOZBaseForm* GetHostForm() = 0;
    [[nodiscard]] virtual bool GetDefaultDocked() = 0;
    [[nodiscard]] virtual TRect GetScreenRect() = 0;
    virtual void SetHighlighted(bool AValue) = 0;
};

// ---- Docking errors ----

RTL_DECLARE_EXCEPTION(EVOZDockingError, EInvalidOperation);
RTL_DECLARE_EXCEPTION(EVOZDockSiteCannotAcceptForm, EVOZDockingError);
RTL_DECLARE_EXCEPTION(EVOZDockSiteCannotReleaseForm, EVOZDockingError);

inline constexpr UnicodeStringView SVOZFormCannotBeDocked = u"The \"%s\" form cannot be docked";
inline constexpr UnicodeStringView SVOZDockSiteCannotAcceptForm = u"The \"%s\" docksite cannot accept the \"%s\" form";
inline constexpr UnicodeStringView SVOZDockSiteCannotReleaseForm = u"Docksite cannot release the \"%s\" form";

// The messages a dock site sees of the window docked into it, after the window handled them.
using TVOZDockedWndProcHook = TDelegate<void(TMessage& AMessage)>;

// ---- Persistent companions ----

// The base of the objects a skin window owns that keep a part of its state.
class TVOZFormPersistent : public TZOLUnknownPersistent
{
    RTL_CLASS(TVOZFormPersistent, TZOLUnknownPersistent)
public:
    using TVirtualConstructor = TConstructorArgs<TVOZBaseForm*>;

    explicit TVOZFormPersistent(TVOZBaseForm* AForm) : FForm(AForm) {}

    [[nodiscard]] TVOZBaseForm* Form() const noexcept { return FForm; }

private:
    TVOZBaseForm* FForm;
};

// Which work-area edges the window's content hugs and at what distance, so that it keeps hugging them
// when the work area changes.
class TVOZFormPlaceAnchors : public TVOZFormPersistent
{
    RTL_CLASS(TVOZFormPlaceAnchors, TVOZFormPersistent)
public:
    using TVOZFormPersistent::TVOZFormPersistent;

    // Content closer than this to a work-area edge, or beyond it, hugs the edge; physical pixels.
    static constexpr Integer HugDistance = 20;

    // The keys "PositionMagnets", "PositionMagnetOffsets", "ScreenSize" and "ScreenIndex" of ASection.
    void Load(TZOLIniFileSection* ASection);
    void Save(TZOLIniFileSection* ASection) const;
    // From the window's bounds, as the program or the user left them.
    void Capture(const TRect& ABounds);
    // ABounds moved (or stretched) to the captured edges of the current work area, within the window's
    // constraints and, but for its content margins, inside the nearest monitor's work area.
    [[nodiscard]] TRect Apply(const TRect& ABounds) const;

    [[nodiscard]] TZOLBorders Sides() const noexcept { return FSides; }
    [[nodiscard]] const TRect& Offsets() const noexcept { return FOffsets; }
    [[nodiscard]] Integer ScreenIndex() const noexcept { return FScreenIndex; }
    [[nodiscard]] const TSize& ScreenSize() const noexcept { return FScreenSize; }

private:
    TZOLBorders FSides;
    TRect FOffsets;
    Integer FScreenIndex = -1;
    TSize FScreenSize;
};

RTL_ENUM(TVOZFormDefaultHorzPort, dhpUndefined, dhpRight, dhpLeft);

// Keeps a window on one side of its master form (0 left, 1 above, 2 right, 3 below), moving with it and
// flipping to the other side where it would leave the screen.
class TVOZFormMasterFormPin : public TVOZFormPersistent
{
    RTL_CLASS(TVOZFormMasterFormPin, TVOZFormPersistent)
public:
    using TVOZFormPersistent::TVOZFormPersistent;

    // Pinned, not docked, and the window has a master.
    [[nodiscard]] bool IsPinned() const;
    // The window's bounds beside AMasterBounds.
    void CalcBounds(TRect& ARect, const TRect& AMasterBounds);
    // Out from behind the visible master while the window is being shown or hidden on request.
    [[nodiscard]] virtual bool GetSlideDirection(Byte& ADirection);

    [[nodiscard]] Byte ActualSide() const noexcept { return FActualSide; }
    [[nodiscard]] Byte Side() const noexcept { return FSide; }
    void SetSide(Byte AValue);
    [[nodiscard]] TVOZFormDefaultHorzPort DefaultPort() const noexcept { return FDefaultPort; }
    void SetDefaultPort(TVOZFormDefaultHorzPort AValue);
    // Unscaled pixels from the master's edges.
    [[nodiscard]] const TRect& Margins() const noexcept { return FMargins; }
    void SetMargins(const TRect& AValue);
    [[nodiscard]] bool Pinned() const noexcept { return FPinned; }
    void SetPinned(bool AValue);
    [[nodiscard]] bool PreventExceedScreenEdges() const noexcept { return FPreventExceedScreenEdges; }
    void SetPreventExceedScreenEdges(bool AValue);

private:
    [[nodiscard]] TRect PlaceBeside(Byte ASide, const TRect& AMasterBounds) const;
    template <class T> void Change(T& AField, const T& AValue);

    Byte FActualSide = 0;
    Byte FSide = 0;
    TVOZFormDefaultHorzPort FDefaultPort = TVOZFormDefaultHorzPort::dhpUndefined;
    TRect FMargins;
    bool FPinned = false;
    bool FPreventExceedScreenEdges = false;
};

// A monitor and one of its edges, where a toolbar stands.
struct TVOZMonitorRef
{
    static constexpr Byte EdgeLeft = 0;
    static constexpr Byte EdgeRight = 1;
    static constexpr Byte EdgeTop = 2;
    static constexpr Byte EdgeBottom = 3;

    // The monitor index as looked up last; -1 until then.
    Integer Cached = -1;
    Integer Index = -1;
    Byte Edge = EdgeLeft;

    // The index looked up (cached): one that no longer exists is the default monitor's.
    Integer LookUp();
    void GetMonitor(TZOLMonitorInfo& AInfo);
    // Equal edges and equal looked-up monitors.
    [[nodiscard]] bool SameAs(TVOZMonitorRef& AOther);
    // Right and bottom.
    [[nodiscard]] bool IsFarEdge() const noexcept { return (Edge & 1) != 0; }
};

// Edges as bits: 1 shl TVOZMonitorRef's edge.
using TVOZToolbarEdges = Byte;

// The window's toolbar mode: a bar along one edge of a monitor's work area, floating, fixed (the space is
// reserved for it) or auto-hide. The platform layer decides which states it supports and keeps the
// reserved space (UpdateAppBar).
class TVOZFormToolBar : public TVOZFormPersistent
{
    RTL_CLASS(TVOZFormToolBar, TVOZFormPersistent)
public:
    static constexpr Byte StateAutoHide = 0;
    static constexpr Byte StateFixed = 1;
    static constexpr Byte StateFloating = 2;
    // Thinner bars are made this thick.
    static constexpr Integer MinThickness = 20;

    using TVOZFormPersistent::TVOZFormPersistent;

    [[nodiscard]] bool Active() const noexcept { return FActive; }
    [[nodiscard]] bool Allowed() const noexcept { return FAllowed; }
    void SetAllowed(bool AValue) { FAllowed = AValue; }
    [[nodiscard]] Byte State() const noexcept { return FState; }
    [[nodiscard]] TVOZMonitorRef& Monitor() noexcept { return FMonitor; }
    [[nodiscard]] bool IsAutoHide() const noexcept { return FActive && FState == StateAutoHide; }
    [[nodiscard]] bool IsFixed() const noexcept { return FActive && FState == StateFixed; }

    // The edges the window can stand at: none while pinned, on the design desktop or not allowed.
    [[nodiscard]] TVOZToolbarEdges AllowedEdges();
    void Activate(const TVOZMonitorRef& ARef);
    // A fixed bar gives its space back first.
    void Deactivate();
    // A fixed bar reserves its space again at its new place.
    void Reactivate();
    // 0 while inactive and for an unsupported state; UpdateAppBar and the border icons on a change.
    void SetState(Byte AValue);
    // Into the engine's toolbar list while the window is a toolbar.
    void Register();
    // Out of it; a fixed bar gives its space back.
    void Unregister();
    // Hides an active auto-hide bar.
    virtual void HideAutoHide() {}
    // An auto-hide bar slides out of its edge.
    [[nodiscard]] bool GetSlideDirection(Byte& ADirection);

    virtual void UpdateAppBar() {}
    // The bar on the monitor's edge, at least MinThickness and the window's minimum size thick.
    virtual void GetBarRect(TRect& ARect);
    // No fixed bars here; the platform class supports them.
    [[nodiscard]] virtual bool IsStateSupported(Byte AState);

protected:
    // The window's size, at least MinThickness and its minimum size.
    [[nodiscard]] TSize BarSize() const;

private:
    bool FActive = false;
    bool FAllowed = true;
    Byte FState = StateAutoHide;
    TVOZMonitorRef FMonitor;
};

// Slides a window's content out of an edge when it is shown and back when it is hidden (directions:
// 0 along x positive, 1 along x negative, 2 along y positive, 3 along y negative), by its ContentOffset.
// Made, run and freed by the window.
class TVOZFormShowHideAnimation : public TZOLAnimation
{
    RTL_CLASS(TVOZFormShowHideAnimation, TZOLAnimation)
public:
    static constexpr Cardinal SlideDuration = 250;

    explicit TVOZFormShowHideAnimation(TVOZBaseForm* AForm);

    // Shows or hides the window, sliding unless it shows and hides without animation; a window without
    // parent slides to the end before this returns.
    void Run(bool AShow, Byte ADirection);
    void Animate() override;
    // The content offset at AProgress 0..1.
    void Step(float AProgress);
    [[nodiscard]] static TPoint OffsetAt(Byte ADirection, bool AShowing, const TSize& ASize, float AProgress);

private:
    TVOZBaseForm* FForm;
    Byte FDirection = 0;
    bool FShowing = false;
};

// The window's translucency at the level the engine's settings give, faded to opaque while the
// application is active or the mouse is over the window (as the options say). A window with a master
// uses its master's, so the two fade together.
class TVOZFormAlphaBlendAnimation : public TImplements<TVOZFormPersistent, IZOLMouseTracking>
{
    RTL_CLASS(TVOZFormAlphaBlendAnimation, TVOZFormPersistent)
public:
    // Options bits.
    static constexpr Byte Fade = 1;
    static constexpr Byte OpaqueWhileActive = 2;
    static constexpr Byte OpaqueOnHover = 4;

    explicit TVOZFormAlphaBlendAnimation(TVOZBaseForm* AForm);
    ~TVOZFormAlphaBlendAnimation() override;

    // Changes inside one bracket are applied once, at its end.
    void BeginUpdate();
    void EndUpdate();

    [[nodiscard]] bool ApplicationActive() const noexcept { return FApplicationActive; }
    void SetApplicationActive(bool AValue);
    [[nodiscard]] Byte Options() const noexcept { return FOptions; }
    void SetOptions(Byte AValue);
    // Percent, 0..100.
    [[nodiscard]] Integer Level() const noexcept { return FLevel; }
    void SetLevel(Integer AValue);
    [[nodiscard]] bool Enabled() const noexcept { return FEnabled; }
    void SetEnabled(bool AValue);
    // Milliseconds.
    [[nodiscard]] Integer Duration() const noexcept { return FDuration; }
    void SetDuration(Integer AValue) { FDuration = AValue; }

    // 255, or the level's alpha (15 at level 0) while translucent.
    [[nodiscard]] Byte TargetAlpha() const;
    [[nodiscard]] bool IsFading() const noexcept { return FFading; }
    // One step of a running fade.
    void Tick();
    // While a popup menu is open, or the captured or hovered control is on the window or a dependent.
    [[nodiscard]] bool IsMouseInside();
    void StartMouseTracking();
    virtual void SetAlphaNow(Byte AValue);

    // IZOLMouseTracking
    [[nodiscard]] bool IsMouseAtControl() override;
    void MouseEnter() override;
    void MouseLeave() override;

protected:
    virtual void DoChanged();

private:
    void Changed();
    void Update();
    void AnimateTo(Byte ATarget);
    void StopFade();
    void TimerTick(TObject*);

    bool FApplicationActive;
    Byte FOptions = 0;
    Integer FDuration = 200;
    bool FEnabled = true;
    UInt64 FEndTime = 0;
    bool FMouseInside = false;
    Integer FLevel = 100;
    UInt64 FStartTime = 0;
    Byte FStartAlpha = 255;
    Byte FTargetAlpha = 255;
    TZOLTimer* FTimer = nullptr;
    bool FFading = false;
    Integer FUpdateCount = 0;
};

// ---- Form list ----

// A non-owning list of skin windows; a freed window leaves it.
class TVOZFormList : public TZOLComponentList
{
    RTL_CLASS(TVOZFormList, TZOLComponentList)
public:
    TVOZFormList() : TZOLComponentList(false) {}

    // No bounds check.
    [[nodiscard]] TVOZBaseForm* GetItem(Integer AIndex) const;
    [[nodiscard]] bool Contains(TVOZBaseForm* AForm) const { return IndexOf(AForm) >= 0; }

    void SetVisibleOfPinned(bool AValue);
    // From the last window to the first.
    void LoadPlacement(TZOLIniFile* AIni);
    // From the first window to the last.
    void SavePlacement(TZOLIniFile* AIni);
    void ApplyAlphaSettings();
    void SyncAlphaWithMaster();
    void FollowMaster(const TRect& AMasterBounds);
    void UpdateVisibility();

    // After every addition and removal.
    TNotifyEvent OnChanged;

protected:
    void Notify(void* Ptr, TListNotification Action) override;
};

// ---- The window ----

class TVOZBaseForm : public TImplements<TZOLForm, IVOZRenderer, IVOZCoordsConverter>
{
    RTL_CLASS(TVOZBaseForm, TZOLForm)
public:
    // Skin windows are made by class, without owner.
    using TVirtualConstructor = TConstructorArgs<>;

    // Without owner and without form resource; the engine's form list gets the window.
    TVOZBaseForm();
    ~TVOZBaseForm() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // ---- Visibility ----
    [[nodiscard]] bool Visible() const noexcept { return FVisible; }
    // Asked for; the designer may refuse. The effective visibility follows IsShowing.
    void SetVisible(bool AValue);
    [[nodiscard]] virtual bool IsShowing();
    virtual void UpdateVisibility();
    virtual void Hide() { SetVisible(false); }
    virtual void Show();
    [[nodiscard]] bool InSetVisible() const noexcept { return FInSetVisible; }
    // The pin's slide, else the auto-hide toolbar's; false for none.
    [[nodiscard]] bool GetSlideDirection(Byte& ADirection);
    [[nodiscard]] bool InitialVisible() const noexcept { return FInitialVisible; }
    void SetInitialVisible(bool AValue) { FInitialVisible = AValue; }

    // ---- Master form ----
    [[nodiscard]] TVOZBaseForm* MasterForm() const noexcept { return FMasterForm; }
    // Nothing for the current master or one that has this window in its master chain.
    void SetMasterForm(TVOZBaseForm* AForm);
    // This window or one of its masters, recursively, is AForm.
    [[nodiscard]] bool IsInMasterChain(TVOZBaseForm* AForm) const;
    [[nodiscard]] TVOZFormList* DependentForms() const noexcept { return FDependentForms; }
    [[nodiscard]] TVOZFormMasterFormPin* MasterFormPin() const noexcept { return FMasterFormPin; }
    [[nodiscard]] TVOZFormPlaceAnchors* PlaceAnchors() const noexcept { return FPlaceAnchors; }
    // The anchors applied anew for the window's state; nothing for a docked or pinned window.
    void ReapplyAnchors();

    // ---- Opacity ----
    [[nodiscard]] Byte Alpha() const noexcept { return FAlpha; }
    // Goes to the dependent windows too.
    void SetAlpha(Byte AValue);
    // The master's, recursively, else the window's own.
    [[nodiscard]] TVOZFormAlphaBlendAnimation* GetAlphaBlendAnimation() const;

    // ---- State ----
    [[nodiscard]] Integer GetFormState() const;
    void SetFormState(TWindowState AState) { SetWindowState(AState); }
    [[nodiscard]] TVOZFormToolBar* ToolBar() const noexcept { return FToolBar; }
    // Into toolbar mode at ARef's edge with AState; nothing for an edge the window cannot take or the
    // monitor and edge it stands at already.
    void SetToolbarMode(const TVOZMonitorRef& ARef, Byte AState);
    // From a toolbar, maximized or minimized window to a normal one: docked into ADockSite when given,
    // else at APoint with NormalBounds' size.
    void RestoreNormal(const TPoint& APoint, IVOZDockSite* ADockSite);
    // Only when CanMaximize.
    void Maximize();
    void ToggleMaximize();
    // A toolbar whose edge is no longer allowed, and a maximized window that can no longer be maximized,
    // become normal.
    void ValidateState();
    // In the normal state and while not dragged: NormalBounds := the bounds.
    void SaveNormalBounds();
    // The bounds within the constraints and through AdjustBounds.
    void ConstrainBounds();
    // Margins, bounds, the toolbar list and the border icons after a change of state.
    void Relayout();
    [[nodiscard]] bool Locked() const noexcept { return FLocked; }
    void SetLocked(bool AValue);
    [[nodiscard]] bool Docked() const noexcept { return FDocked; }
    // True docks into the engine's site for the window; false undocks to the centre of its monitor.
    virtual void SetDocked(bool AValue);
    [[nodiscard]] IVOZDockSite* DockSite() const noexcept { return FDockSite.get(); }
    // Nothing for nullptr or the current site. Raises EVOZDockingError for a window whose placement the
    // engine does not keep and EVOZDockSiteCannotAcceptForm for a site that refuses; DockSite stays then.
    void Dock(IVOZDockSite* ASite);
    // Into the engine's first site that is meant for the window and takes it; nothing without one.
    void DockToDefault();
    // The root layout of the window's content, or nullptr; dock sites paint and hit-test through it.
    [[nodiscard]] virtual TVOZLayout* RootLayout() { return nullptr; }
    // Set by the dock site that holds the window.
    void SetDockedWndProcHook(const TVOZDockedWndProcHook& AHook) { FDockedWndProcHook = AHook; }
    [[nodiscard]] bool SkinUpdating() const noexcept { return FSkinUpdating; }
    [[nodiscard]] Byte Flags() const noexcept { return FFlags; }
    // The engine keeps the window's placement.
    [[nodiscard]] bool IsRegistered() const;
    // The design desktop holds the window.
    [[nodiscard]] bool IsDesignChild() const;
    // Not docked and not pinned.
    [[nodiscard]] bool CanMove() const;
    // This window, or its first undocked ancestor.
    [[nodiscard]] TVOZBaseForm* GetRootForm();
    // What "Position" stores: the bounds when normal or minimized, else NormalBounds.
    [[nodiscard]] TRect GetPlacementBounds() const;
    [[nodiscard]] const TRect& NormalBounds() const noexcept { return FNormalBounds; }
    void SetNormalBounds(const TRect& AValue) { FNormalBounds = AValue; }

    // ---- Geometry ----
    [[nodiscard]] Integer BorderWidth() const noexcept { return FBorderWidth; }
    // Below 1 is 0.
    void SetBorderWidth(Integer AValue);
    [[nodiscard]] Integer CaptionAreaHeight() const noexcept { return FCaptionAreaHeight; }
    void SetCaptionAreaHeight(Integer AValue) { FCaptionAreaHeight = AValue; }
    [[nodiscard]] const TRect& ContentMargins() const noexcept { return FContentMargins; }
    [[nodiscard]] const TRect& ContentExtends() const noexcept { return FContentExtends; }
    void SetContentExtends(const TRect& AValue) { FContentExtends = AValue; }
    [[nodiscard]] const TPoint& ContentOffset() const noexcept { return FContentOffset; }
    void SetContentOffset(const TPoint& AValue);
    [[nodiscard]] TZOLRect* MagnetRectOffsets() const noexcept { return FMagnetRectOffsets; }
    [[nodiscard]] TZOLSize* InitialSize() const noexcept { return FInitialSize; }
    void SetInitialSize(TZOLSize* AValue) { FInitialSize->Assign(AValue); }
    // vossWidth, vossHeight; a docked window answers its host's.
    [[nodiscard]] Byte SizingSides() const;
    void SetSizingSides(Byte AValue);
    void SetWidth(Integer AValue);
    void SetHeight(Integer AValue);
    void BeginBoundsChange() { ++FBoundsChangeCount; }
    // Re-captures the anchors after a change of the bounds by the program or the user.
    void EndBoundsChange();

    // ---- DPI ----
    [[nodiscard]] Integer CustomDpi() const noexcept { return FCustomDpi; }
    // 0 is automatic; else 48..480.
    void SetCustomDpi(Integer AValue);
    [[nodiscard]] Integer RenderDpi() const noexcept { return FRenderDpi; }
    [[nodiscard]] Integer DisplayDpi() const noexcept { return FDisplayDpi; }

    // ---- Painting ----
    [[nodiscard]] TVOZRenderBuffer* RenderBuffer() const noexcept { return FRenderBuffer; }
    [[nodiscard]] TZOLRegion* UpdateRegion() const noexcept { return FUpdateRegion; }
    [[nodiscard]] Integer PaintLock() const noexcept { return FPaintLock; }
    // The picture scaled to the display DPI, while the two DPIs differ; brought up to date.
    [[nodiscard]] TVOZRenderBuffer* ScaledBuffer();
    // The picture that goes on screen: the scaled one, brought up to date, when there is one.
    [[nodiscard]] TVOZRenderBuffer* Picture();
    // The part of the window (client coordinates) that PaintCopy with a ground draws by itself, that
    // ground included, as the picture stands after RenderAndPresent; none when it cannot.
    [[nodiscard]] TRect GroundArea();
    // The picture into ADC at its logical (0, 0), as WM_PAINT with a context draws it; with AGround the
    // pixels of GroundArea are taken to be that opaque colour and replaced without being read.
    void PaintCopy(HDC ADC, const std::optional<TAlphaColor>& AGround = {});
    [[nodiscard]] bool LayeredPresented() const noexcept { return FLayeredPresented; }
    // How far the skin content reaches beyond the client rectangle on each side.
    [[nodiscard]] const TRect& ContentOverhang() const noexcept { return FContentOverhang; }
    // Renders the dirty part (everything with AFull) of the picture and puts it on screen.
    void RenderAndPresent(bool AFull);
    // Inside a lock invalidations only gather; the outermost end invalidates their box or presents the
    // layered picture once.
    void BeginPaintLock();
    void EndPaintLock();
    // ARect in render pixels; through the parent's IVOZRenderer when it has one.
    void InvalidateRect(const TRect& ARect, bool AUpdateNow);
    void InvalidateAll();
    // The whole content joins the dirty region; an update paints what is dirty now.
    void Invalidate() override;
    void Update() override;
    // The DPI to scale to for ANewDpi (the monitor's or host's), with the render and display DPI pair.
    [[nodiscard]] Integer ChooseDpi(Integer ANewDpi, Integer& ADisplayDpi, Integer& ARenderDpi, bool AProbeOnly);
    // Chooses the DPI and its pair, then rescales; the picture starts anew.
    void ChangeDpi(Integer ANewDpi, const TRect* ASuggestedRect) override;
    // A toolbar takes its monitor's DPI, a docked window its host's, a window on the design desktop the
    // desktop's, one that does not scale 96; else the form library's rule.
    void ScaleForCurrentDPI() override;
    [[nodiscard]] Integer UpdateCount() const noexcept { return FUpdateCount; }
    [[nodiscard]] bool Active() const noexcept { return FActive; }
    void InvalidateControlRect(TControl* AControl, const TRect& R, Byte AFlags) override;

    // ---- Coordinates ----
    // Content points in render pixels, through the dock chain and the DPI ratio.
    [[nodiscard]] TPoint ClientToScreen(const TPoint& APoint) override;
    [[nodiscard]] TPoint ScreenToClient(const TPoint& APoint) override;
    [[nodiscard]] TRect ClientToScreenRect(const TRect& ARect);
    // Window client points, without DPI scaling.
    [[nodiscard]] TPoint WindowClientToScreen(const TPoint& APoint);
    [[nodiscard]] TPoint WindowScreenToClient(const TPoint& APoint);

    // ---- Window slots ----
    virtual void UpdateShape(TVOZRenderBuffer* ABuffer) = 0;
    virtual void PresentLayered(TVOZRenderBuffer* ABuffer) = 0;
    [[nodiscard]] virtual bool RestoresToMaximized() { return false; }
    virtual void ApplyNormalBounds() {}
    virtual void UpdateMaximizedInset() = 0;
    virtual void UpdateFrameStyle() = 0;
    [[nodiscard]] virtual TVOZFormAlphaBlendAnimation* CreateAlphaBlendAnimation();
    [[nodiscard]] virtual TVOZFormShowHideAnimation* CreateShowHideAnimation();
    [[nodiscard]] virtual TVOZFormToolBar* CreateToolBar();
    // The client area in render pixels, extended by ContentOverhang.
    virtual void GetContentRect(TRect& ARect);
    // The window's default size centred on AArea.
    virtual void GetDefaultBounds(const TRect& AArea, TRect& ARect);
    // A pinned window's requested bounds become its pinned bounds.
    virtual void AdjustBounds(TRect& ARect);
    // A toolbar's, pinned window's or snapping window's position goes through AdjustBounds; sizes are cut
    // to a picture's.
    virtual void AdjustWindowPos(WINDOWPOS& AWindowPos);
    virtual void RestoreFocus() = 0;
    virtual void SaveFocus() = 0;
    [[nodiscard]] virtual bool MouseWheel(TShiftState AShift, Integer AWheelDelta, const TPoint& APos);
    // To the master form, else to the application's main form when that is another skin window.
    virtual void DoMiddleClick();
    virtual void AlphaChanged() { Invalidate(); }
    virtual void UpdateMagnetRectOffsets();
    // MagnetRectOffsets, BorderWidth around a maximized window and a toolbar's outer sides, and the
    // overhang of both.
    virtual void CalculateContentMargins();
    // The engine's transparency options and level.
    virtual void ApplyAlphaSettings();
    [[nodiscard]] virtual bool CanPaint();
    virtual void PinChanged();
    virtual void LockedChanged() { UpdateBorderIcons(); }
    [[nodiscard]] virtual bool AnimationsEnabled() { return true; }
    virtual void UpdatePinnedForms();
    virtual void VisibleChanged();
    [[nodiscard]] virtual bool HasWindowMenu() { return true; }
    [[nodiscard]] virtual bool CanMaximize();
    [[nodiscard]] virtual bool CanMinimize();
    [[nodiscard]] virtual bool CanDrag();
    [[nodiscard]] virtual bool CanResize();
    [[nodiscard]] virtual bool IsDragging() { return false; }
    // To the window itself, then the master form, then the application's main skin window.
    virtual void ForwardMouseWheel(TMessage& AMessage);
    virtual void UpdateCursor();
    // The section named after the window (made when missing).
    virtual void LoadPlacement(TZOLIniFile* AIni);
    virtual void LoadPlacementFromSection(TZOLIniFileSection* ASection);
    virtual void SavePlacement(TZOLIniFile* AIni);
    // Clears the section, then writes every key.
    virtual void SavePlacementToSection(TZOLIniFileSection* ASection);
    [[nodiscard]] virtual bool IsLayered() = 0;
    [[nodiscard]] virtual bool ShowHideWithoutAnimation() = 0;
    virtual void PaintTo(TVOZRenderBuffer* ABuffer) { (void)ABuffer; }
    virtual void ApplyStayOnTop() = 0;
    virtual void Restore() = 0;
    virtual void UpdateFrame() = 0;
    // Releases the window from its dock site and, unless it is being destroyed, gives it ARect; nothing
    // without a site. The site's EVOZDockSiteCannotReleaseForm leaves the window docked.
    virtual void Undock(const TRect& ARect);

    [[nodiscard]] bool IsStayOnTop() override;
    // Docked while the new parent is a skin window; without parent a design-desktop child goes back to
    // the desktop. The window is rescaled, re-evaluates its visibility and starts an empty picture.
    void SetParent(TWinControl* AParent) override;

protected:
    // Runs before the effective visibility changes: the slide, when there is one, shows or hides.
    virtual void AnimateShowing(bool AShowing);
    // The window's share of an engine notification.
    virtual void HandleNotification(WPARAM ACode, LPARAM AValue);
    void UpdateBorderIcons();
    // A repaint of the whole window.
    void RepaintFully();
    void SetActive(bool AValue) { FActive = AValue; }
    // The size within the constraints again.
    void ConstrainSize();
    // The picture at ADC's logical (0, 0) as BitBlt (AlphaBlend when layered) draws it, taken straight
    // from the render buffer when the scaled picture is its double; false, with nothing drawn, otherwise.
    bool DrawDoubledPicture(HDC ADC);
    // The picture's size, without bringing it up to date.
    [[nodiscard]] TSize PictureSize() const;

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void DoClose(TCloseAction& AAction) override;
    void WndProc(TMessage& AMessage) override;

private:
    // "Position" scaled from its "DPI" and corrected by the anchors; without it the default bounds on the
    // main window's monitor.
    [[nodiscard]] TRect ReadPosition(TZOLIniFileSection* ASection);
    // Twice, since the first move may bring the window to a monitor of another DPI.
    void ApplyStoredBounds(TZOLIniFileSection* ASection);
    void ReadVisible(TZOLIniFileSection* ASection);
    // The stored toolbar mode; false when the window cannot take it.
    bool LoadToolbarMode(TZOLIniFileSection* ASection);
    void LoadDockedState(TZOLIniFileSection* ASection);
    void HandleMessage(TMessage& AMessage);
    // A pinned window clears what its master covers.
    void ClearMasterCover();
    // Whether the scaled picture is the render buffer's bilinear double, without content offset.
    [[nodiscard]] bool IsScaledPictureDouble() const;
    // The stale part of the scaled picture stretched again.
    void StretchStalePart();
    // The scaled buffer for the DPI pair.
    void ApplyDpiPair();
    // Out of the toolbar and maximized states before docking.
    void LeaveSpecialStates();
    void SetShowing(bool AValue);
    // While the program or the user sets the bounds of a normal, undocked window: the anchors follow.
    void BoundsChanged();
    void MagnetRectOffsetsValidate(TObject* Sender, TRect& AValue);
    void MagnetRectOffsetsChanged(TObject*) { UpdateMagnetRectOffsets(); }
    [[nodiscard]] bool IsDestroying() const;

    TRect FContentMargins;
    TVOZFormAlphaBlendAnimation* FAlphaBlendAnimation = nullptr;
    Byte FAlpha = 255;
    Integer FBorderWidth = 0;
    Integer FCaptionAreaHeight = 0;
    TVOZFormList* FDependentForms = nullptr;
    TRect FContentExtends;
    TPoint FContentOffset;
    Integer FCustomDpi = 0;
    bool FDocked = false;
    TInterfacePtr<IVOZDockSite> FDockSite;
    TVOZDockedWndProcHook FDockedWndProcHook;
    TZOLSize* FInitialSize;
    bool FInitialVisible = true;
    Byte FFlags = 0;
    TVOZRenderBuffer* FRenderBuffer;
    TVOZRenderBuffer* FScaledBuffer = nullptr;
    // The part of the scaled picture behind the render buffer, in display pixels: a window painted as a
    // copy draws its doubled picture straight from the render buffer and stretches this part later.
    TRect FScaledStale;
    // The colour under the picture during PaintCopy.
    std::optional<TAlphaColor> FPaintGround;
    bool FLayeredPresented = false;
    TRect FContentOverhang;
    // Where the system puts a maximized window's frame outside the monitor; none here.
    Integer FMaximizedInset = 0;
    TZOLRect* FMagnetRectOffsets;
    TVOZBaseForm* FMasterForm = nullptr;
    TVOZFormMasterFormPin* FMasterFormPin;
    Integer FPaintLock = 0;
    TVOZFormPlaceAnchors* FPlaceAnchors;
    bool FLocked = false;
    Integer FBoundsChangeCount = 0;
    TRect FNormalBounds;
    Integer FUpdateCount = 0;
    Byte FSizingSides = vossWidth | vossHeight;
    bool FSkinUpdating = false;
    TVOZFormToolBar* FToolBar = nullptr;
    TZOLRegion* FUpdateRegion;
    bool FVisible = false;
    Integer FRenderDpi = 1;
    Integer FDisplayDpi = 1;
    bool FActive = false;
    bool FInSetVisible = false;
};

// ARect, keeping its size, moved inside the work area of the monitor nearest to it; AMargins may lie
// outside.
void voMoveIntoWorkArea(TRect& ARect, const TRect& AMargins);

// ---- Text helpers ----

// The language references expanded (default section "SkinCustoms"), then every "\n" a CR LF.
[[nodiscard]] UnicodeString LocalizeSkinText(const UnicodeString& AText);
// Key AId of the section "Actions"; empty when missing.
[[nodiscard]] UnicodeString LangGetActionText(const UnicodeString& AId);
// LangGetActionText(AGroup + "." + AName).
[[nodiscard]] UnicodeString LangGetActionTextOf(const UnicodeString& AGroup, const UnicodeString& AName);
// " [" + part AIndex of message 17 + "]".
[[nodiscard]] UnicodeString FormatMsgPart(Integer AIndex);
