#pragma once

// Moving and sizing skin windows with the mouse, and their window menu.
//
// A drag moves the window live with its glued neighbours (the main window only collects them); over a
// screen edge it becomes a toolbar there, over a dock site of another window it docks there. A docked
// window is dragged as an outline and floats where the outline was. A resize moves the edges the sizing
// hit code names, snapping the content edges to the work area and to other windows within 7 pixels, and
// takes the new bounds only when the button is released.
//
// GUI thread only.

#include "VOZ.Forms.Base.h"
#include "VOZ.Menus.h"

#include "ZOL.UI.Controls.Base.h"

#include <map>
#include <memory>
#include <vector>

class TVOZDragImage;
class TVOZGluedForms;

// The running drag or resize of a window.
struct IVOZFormDragger : public IZOLCursorProvider
{
    RTL_INTERFACE(IVOZFormDragger, IZOLCursorProvider, "{58A4E343-399A-4F57-9B5A-ED50FDE3B2F6}")
    // The button was released.
    virtual void Drop() = 0;
    // The cursor moved.
    virtual void Track() = 0;
};

class TVOZFormCustomDragger : public TImplements<TInterfacedObject, IVOZFormDragger>
{
    RTL_CLASS(TVOZFormCustomDragger, TInterfacedObject)
public:
    // Unscaled pixels from a screen edge at which a drag turns into a toolbar.
    static constexpr Integer EdgeThreshold = 10;
    // Unscaled pixels around a window that keep it the drag's target.
    static constexpr Integer TargetKeepDistance = 100;

    // APoint in the window's client coordinates.
    TVOZFormCustomDragger(TVOZBaseForm* AForm, const TPoint& APoint);
    ~TVOZFormCustomDragger() override;

    [[nodiscard]] TCursor GetCursor(TPoint) override { return crSizeAll; }
    void Drop() override { DropAt(FCurrentPoint); }
    void Track() override;

    [[nodiscard]] TVOZBaseForm* Form() const noexcept { return FForm; }
    [[nodiscard]] TVOZBaseForm* TargetForm() const noexcept { return FTargetForm; }
    [[nodiscard]] IVOZDockSite* TargetSite() const noexcept { return FTargetSite.get(); }
    [[nodiscard]] TVOZDragImage* DragImage() const noexcept { return FDragImage; }
    [[nodiscard]] const TPointF& GrabRatio() const noexcept { return FGrabRatio; }

    // The screen edge at APoint that the window may stand at as a toolbar.
    [[nodiscard]] bool HitTestEdge(const TPoint& APoint, TVOZMonitorRef& AMonitor);
    // Where the window would go, without a site or an edge; empty for none.
    virtual void GetDragRect(const TPoint& APoint, TRect& ARect) { (void)APoint; ARect = {}; }
    // The window's size, without its content margins unless AIncludeMargins.
    [[nodiscard]] virtual TSize GetDragSize(const TPoint& APoint, bool AIncludeMargins);
    // Toolbar at an edge, else docked into the target site.
    virtual void DropAt(const TPoint& APoint);
    // Screen points.
    virtual void MoveTo(const TPoint& APoint, const TPoint& AStartPoint);

protected:
    [[nodiscard]] const TPoint& StartPoint() const noexcept { return FStartPoint; }
    [[nodiscard]] const TRect& StartContentMargins() const noexcept { return FContentMargins; }

private:
    void Highlight(bool AOn);

    TPointF FGrabRatio;
    std::vector<TInterfacePtr<IVOZDockSite>> FDockSites;
    std::map<TVOZBaseForm*, TRect> FHostBounds;
    TVOZDragImage* FDragImage;
    TVOZBaseForm* FForm;
    TInterfacePtr<IVOZDockSite> FTargetSite;
    TVOZBaseForm* FTargetForm = nullptr;
    TRect FContentMargins;
    TPoint FStartPoint;
    TPoint FCurrentPoint;
};

// Moves the window itself, live, with the windows glued to it.
class TVOZFormDragger : public TVOZFormCustomDragger
{
    RTL_CLASS(TVOZFormDragger, TVOZFormCustomDragger)
public:
    // A toolbar or maximized window becomes normal under the same grab ratio.
    TVOZFormDragger(TVOZBaseForm* AForm, const TPoint& APoint);
    ~TVOZFormDragger() override;

    void MoveTo(const TPoint& APoint, const TPoint& AStartPoint) override;
    [[nodiscard]] TVOZGluedForms* GluedForms() const noexcept { return FGluedForms; }

private:
    TVOZGluedForms* FGluedForms;
};

// Drags a docked window out of its site as an outline.
class TVOZFormDraggerDocked : public TVOZFormCustomDragger
{
    RTL_CLASS(TVOZFormDraggerDocked, TVOZFormCustomDragger)
public:
    using TVOZFormCustomDragger::TVOZFormCustomDragger;

    // Scaled to the DPI the window would take at APoint.
    [[nodiscard]] TSize GetDragSize(const TPoint& APoint, bool AIncludeMargins) override;
    void GetDragRect(const TPoint& APoint, TRect& ARect) override;
    // Edge, site, else floating at the outline.
    void DropAt(const TPoint& APoint) override;

    [[nodiscard]] TRect DragRect(const TPoint& APoint, bool AIncludeMargins);
};

// Sizes the window (its host when docked) from a sizing hit code.
class TVOZFormResizer : public TImplements<TInterfacedObject, IVOZFormDragger>
{
    RTL_CLASS(TVOZFormResizer, TInterfacedObject)
public:
    // Unscaled pixels within which a content edge snaps.
    static constexpr Integer SnapDistance = 7;

    // APoint in the window's client coordinates.
    TVOZFormResizer(TVOZBaseForm* AForm, const TPoint& APoint, Integer AHitCode);
    // The new bounds go to the window only after a drop.
    ~TVOZFormResizer() override;

    [[nodiscard]] TCursor GetCursor(TPoint) override;
    void Drop() override { FPending = false; }
    void Track() override;

    [[nodiscard]] const TRect& Rect() const noexcept { return FRect; }
    [[nodiscard]] bool Pending() const noexcept { return FPending; }

private:
    void BuildSnapLists();
    // The new edge AEdge (of side 0 left, 1 top, 2 right, 3 bottom) kept within the size limits and
    // snapped.
    [[nodiscard]] Integer AdjustEdge(Integer ASide, Integer AEdge);

    bool FPending = true;
    TVOZBaseForm* FForm;
    TVOZBaseForm* FTarget;
    Integer FHitCode;
    TPoint FLastPoint;
    TRect FRect;
    TSize FMinSize;
    TSize FMaxSize;
    TRect FContentMargins;
    std::vector<Integer> FSnapX;
    std::vector<Integer> FSnapY;
    bool FSnapListsBuilt = false;
    TVOZDragImage* FDragImage;
};

// The window menu, one for the program, filled anew for each window.
class TVOZToolbarPopup : public TVOZPopupMenu
{
    RTL_CLASS(TVOZToolbarPopup, TVOZPopupMenu)
public:
    explicit TVOZToolbarPopup(TComponent* AOwner) : TVOZPopupMenu(AOwner) {}

    void Fill(TVOZBaseForm* AForm);
    [[nodiscard]] TVOZBaseForm* Form() const noexcept { return FForm; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TMenuItem* AddItem(TMenuItem* AParent, const UnicodeString& ACaption, Integer ATag,
                       const TNotifyEvent& AOnClick);
    void DockToEdgeClick(TObject* Sender);
    void DockToSiteClick(TObject* Sender);
    void ToolbarStateClick(TObject* Sender);
    void MaximizeClick(TObject*);
    void UndockClick(TObject*);
    void StayOnTopClick(TObject*);
    void LockPlacementClick(TObject*);
    void ScalingClick(TObject* Sender);

    TVOZBaseForm* FForm = nullptr;
    std::vector<TInterfacePtr<IVOZDockSite>> FSites;
};

// The program's window menu filled for AForm.
[[nodiscard]] TVOZToolbarPopup* ShowWindowMenu(TVOZBaseForm* AForm);
