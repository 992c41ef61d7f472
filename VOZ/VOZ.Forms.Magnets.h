#pragma once

// Skin windows stick together: the magnet rules that snap a moving rectangle to another one or to a
// screen edge, the set of windows glued to a window being dragged (they move with it and keep their
// place along the shared edge), and the small windows and helpers of window dragging and toolbars: the
// drag image, the screen-edge geometry and the float arrow of a hidden auto-hide toolbar.
//
// Lengths are pixels; the snap distance (7) and the overlap tolerance (1) are scaled from 96 DPI to the
// moving window's DPI. GUI thread only.

#include "VOZ.Forms.Base.h"

#include "ZOL.UI.DropTarget.h"
#include "ZOL.UI.Forms.h"
#include "ZOL.UI.Forms.Base.h"

#include <functional>
#include <memory>
#include <vector>

class TZOLDropTarget;
class TZOLSkinImageSetItem;
class TZOLTimer;

// ---- Magnets ----

// Sides of a snap: where the moving rectangle ends up against the other one.
inline constexpr Byte voSnapNone = 0;
inline constexpr Byte voSnapLeft = 1;
inline constexpr Byte voSnapAbove = 2;
inline constexpr Byte voSnapRight = 3;
inline constexpr Byte voSnapBelow = 4;

class TVOZMagnet
{
public:
    TVOZMagnet() = delete;

    static constexpr Integer SnapDistance = 7;
    static constexpr Integer Tolerance = 1;

    // The ranges overlap, or lie within the tolerance of each other.
    [[nodiscard]] static bool RangesMeet(Integer A1, Integer A2, Integer B1, Integer B2, Integer ADpi);
    // The move that aligns the starts, else the ends, when they are within the snap distance; else 0.
    [[nodiscard]] static Integer EdgeAlign(Integer A1, Integer A2, Integer B1, Integer B2, Integer ADpi);
    // Below, above, right of or left of AOther (tested in that order), with the move that gets there.
    [[nodiscard]] static Byte FindSnap(const TRect& AMoving, const TRect& AOther, Integer& DX, Integer& DY,
                                       Integer ADpi);
    static Byte SnapRect(TRect& AMoving, const TRect& AOther, Integer ADpi);
    static Byte SnapPosition(TPoint& ATopLeft, const TSize& ASize, const TRect& AOther, Integer ADpi);
    // AStart near APos, else AStop near the far end (which wins when both are near), else APos.
    [[nodiscard]] static Integer SnapCoordinate(Integer APos, Integer AStart, Integer ALength, Integer AStop,
                                                Integer ADpi);
    static void SnapToArea(TPoint& ATopLeft, Integer AWidth, Integer AHeight, const TRect& AArea, Integer ADpi);
    // Against every monitor's bounds, then its work area.
    static void SnapToScreens(TPoint& ATopLeft, const TRect& ARect, Integer ADpi);
};

// ---- Glued windows ----

// One window glued to another.
class TVOZGluedFormInfo : public TObject
{
    RTL_CLASS(TVOZGluedFormInfo, TObject)
public:
    TVOZGluedFormInfo(TVOZBaseForm* AForm, Byte ASide, TVOZBaseForm* ATarget);

    TVOZBaseForm* Form;
    TRect Bounds;
    TRect ContentRect;
    TVOZBaseForm* Target;
    UnicodeString TargetName;
    TSize TargetSize;
    UnicodeString FormName;
    TSize FormSize;
    // voSnapLeft .. voSnapBelow: where Form is against Target.
    Byte Side;
    // Form's place along the shared edge, as a fraction of Target's width (above, below) or height.
    float Ratio;
};

using TVOZFindFormByName = std::function<TVOZBaseForm*(const UnicodeString& AName)>;

// The windows that move with a window being dragged: those touching it and, recursively, those touching
// them, decided once when the drag starts.
class TVOZGluedForms : public TObject
{
    RTL_CLASS(TVOZGluedForms, TObject)
public:
    TVOZGluedForms(TVOZBaseForm* AForm, bool ACollect);

    // Adds every free-floating skin window that touches AForm and is not in the set, then theirs.
    void Collect(TVOZBaseForm* AForm);
    [[nodiscard]] bool IsGlued(TVOZBaseForm* AForm) const;
    // ADelta changed so that a snap of any member (to another window or a screen edge) moves all.
    void SnapMovement(TPoint& ADelta);
    // Every member at its bounds when the set was made, moved by ADelta, in one placement.
    void MoveBy(const TPoint& ADelta);
    // Each glued window against its target again, at its ratio along the edge.
    void Reattach();
    // After a skin reload: windows and targets found again by name; infos without them are dropped.
    void ResolveAll(const TVOZFindFormByName& AFindByName);

    [[nodiscard]] TVOZBaseForm* Form() const noexcept { return FForm; }
    [[nodiscard]] const std::vector<std::unique_ptr<TVOZGluedFormInfo>>& Items() const noexcept
    {
        return FItems;
    }

    // The window's rectangle less its content margins, in screen coordinates.
    [[nodiscard]] static TRect ContentRectOf(TVOZBaseForm* AForm);
    // Visible, not docked, not pinned, in the normal state.
    [[nodiscard]] static bool IsFreeFloating(TVOZBaseForm* AForm);

private:
    [[nodiscard]] bool InSet(TVOZBaseForm* AForm) const;
    [[nodiscard]] TPoint Snapped(const TRect& AContent, const TPoint& ADelta) const;

    TVOZBaseForm* FForm;
    TRect FBounds;
    TRect FContentRect;
    std::vector<std::unique_ptr<TVOZGluedFormInfo>> FItems;
};

// ---- Helpers ----

class TVOZToolbarHelper
{
public:
    TVOZToolbarHelper() = delete;

    // The bar of ASize's thickness along the edge of the monitor's work area grown by AContentMargins
    // (of its bounds when AUseBounds).
    [[nodiscard]] static TRect GetBarRect(TVOZMonitorRef& AMonitor, const TRect& AContentMargins,
                                          bool AUseBounds, const TSize& ASize);
    // The float arrow's place on the bar of the edge, beside APoint.
    [[nodiscard]] static TRect GetArrowRect(const TPoint& APoint, TVOZMonitorRef& AMonitor, const TSize& ASize);
    // APoint within AThreshold of (or beyond) an edge of the nearest monitor's work area: that monitor
    // and edge.
    static bool HitTestEdge(const TPoint& APoint, Integer AThreshold, TVOZMonitorRef& AMonitor);
};

// The translucent, click-through picture of a window being dragged: filled, or only a frame.
class TVOZDragImage : public TZOLDragImage
{
    RTL_CLASS(TVOZDragImage, TZOLDragImage)
public:
    static constexpr Integer FrameWidth = 4;

    TVOZDragImage(bool AFilled, TVOZBaseForm* AForm);

    [[nodiscard]] bool Filled() const noexcept { return FFilled; }
    [[nodiscard]] TVOZBaseForm* Form() const noexcept { return FForm; }

protected:
    void CreateWnd() override;
    void WndProc(TMessage& AMessage) override;

private:
    // Unfilled: only the frame is left of the window.
    void UpdateRegion();

    bool FFilled;
    bool FRegionDirty = true;
    TVOZBaseForm* FForm;
};

// A small window at the screen edge that stands for a hidden auto-hide toolbar: hovering it for a second
// (or dragging something over it) brings the toolbar back. The platform class paints and shows it.
class TVOZCustomFloatArrow : public TZOLBasicForm
{
    RTL_CLASS(TVOZCustomFloatArrow, TZOLBasicForm)
public:
    static constexpr Cardinal TimerInterval = 100;
    static constexpr Cardinal RevealDelay = 1000;

    TVOZCustomFloatArrow();
    ~TVOZCustomFloatArrow() override;

    // Stands for AToolbar from now on (nothing over a full-screen application unless the engine says so).
    void ArmFor(TVOZBaseForm* AToolbar);
    virtual void HideArrow() = 0;
    virtual void ShowArrow() = 0;
    // Forgets the toolbar and hides.
    virtual void Release();
    // The toolbar stands at the right or bottom edge.
    [[nodiscard]] bool IsFarEdge() const;

    [[nodiscard]] TVOZBaseForm* Toolbar() const noexcept { return FToolbar; }
    // 96 DPI.
    [[nodiscard]] TZOLSkinImageSetItem* Glyph() const noexcept { return FGlyph; }
    [[nodiscard]] TZOLTimer* Timer() const noexcept { return FTimer; }

protected:
    void CreateParams(TCreateParams& AParams) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void WndProc(TMessage& AMessage) override;

private:
    void TimerTick(TObject*);
    void DragOver(TZOLDropTarget* Sender, TShiftState Shift, const TPoint& P, UnicodeString& Hint, bool& Allow,
                  TZOLDropAction& Action);
    void RestoreToolbar();

    TZOLDropTarget* FDropTarget;
    TVOZBaseForm* FToolbar = nullptr;
    Cardinal FArmTime = 0;
    TZOLSkinImageSetItem* FGlyph;
    TZOLTimer* FTimer;
};
