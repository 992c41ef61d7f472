#pragma once

// Scroll bars that compound controls draw themselves, as view infos, with the engine's scroll-box style,
// and the scroll container: the base of every scrollable content view info, which keeps the viewport
// (the scroll position in pixels) and the content size and shrinks its client area by the visible bars.
// The thumb is dragged through the engine's drag-and-drop controller; held buttons repeat a line after
// 400 ms and then every 60 ms, a held track pages every 60 ms until the thumb passes the mouse. All
// texture sizes are at the style's target DPI. GUI thread only.

#include "ZOL.UI.CompoundControl.DragAndDrop.h"
#include "ZOL.UI.CompoundControl.SubClass.h"

#include "ZOL.UI.Animation.h"

struct TZOLScrollInfo
{
    Integer Min = 0;
    Integer Max = 0;
    Integer LineSize = 0;
    Integer Page = 0;
    Integer Position = 0;

    [[nodiscard]] Integer Range() const { return Max - Min + 1; }
    [[nodiscard]] Integer MaxScroll() const { return Range() - Page; }
};

using TZOLCompoundControlScrollEvent = TDelegate<void(TObject* Sender, Integer NewPosition)>;

class TZOLCompoundControlScrollBarPartViewInfo;
class TZOLCompoundControlScrollBarThumbnailViewInfo;

// ---- The scroll bar ----

class TZOLCompoundControlScrollBarViewInfo
    : public TImplements<TZOLCompoundControlContainerViewInfo, IZOLPressableObject>
{
    RTL_CLASS(TZOLCompoundControlScrollBarViewInfo, TZOLCompoundControlContainerViewInfo)
public:
    using TVirtualConstructor = TConstructorArgs<TZOLCompoundControlSubClass*, TScrollBarKind>;
    TZOLCompoundControlScrollBarViewInfo(TZOLCompoundControlSubClass* ASubClass, TScrollBarKind AKind);
    ~TZOLCompoundControlScrollBarViewInfo() override;

    [[nodiscard]] TScrollBarKind Kind() const { return FKind; }
    [[nodiscard]] bool Horizontal() const { return FKind == TScrollBarKind::sbHorizontal; }
    [[nodiscard]] const TZOLScrollInfo& ScrollInfo() const { return FScrollInfo; }
    [[nodiscard]] Integer ThumbnailSize() const { return FThumbnailSize; }
    [[nodiscard]] const TRect& ThumbnailExtends() const { return FThumbnailExtends; }
    [[nodiscard]] const TRect& TrackArea() const { return FTrackArea; }
    [[nodiscard]] bool Visible() const { return FVisible; }
    [[nodiscard]] TZOLStyleScrollBox* Style() const { return SubClass()->StyleScrollBox(); }
    [[nodiscard]] TZOLCompoundControlScrollBarPartViewInfo* FirstButton() const { return FFirstButton; }
    [[nodiscard]] TZOLCompoundControlScrollBarPartViewInfo* SecondButton() const { return FSecondButton; }
    [[nodiscard]] TZOLCompoundControlScrollBarThumbnailViewInfo* Thumb() const { return FThumb; }
    [[nodiscard]] TZOLTimer* ScrollTimer() const { return FScrollTimer; }

    // With a thumb that cannot stretch the page is folded into the range; visible when there is
    // something to scroll. Lays itself out again.
    void SetScrollParams(const TZOLScrollInfo& Info);
    // The thickness; 0 when hidden.
    [[nodiscard]] Integer GetSize() const;
    // Moves the thumb so that its centre lies at P.
    void ScrollTo(TPoint P);
    [[nodiscard]] virtual bool IsThumbResizable();
    // Fires OnScroll.
    void DoScroll(Integer NewPosition);

    // The track: Shift+left and middle jump the thumb to the point, left alone pages towards it.
    void MouseDown(TMouseButton Button, TShiftState Shift, TZOLHitTestInfo* HitTest) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, TZOLHitTestInfo* HitTest) override;

    // Set by the owner.
    TZOLCompoundControlScrollEvent OnScroll;

protected:
    // The second button, the first button, the thumb.
    void RecreateSubCells() override;
    void DoCalculate(TZOLCompoundControlChanges Changes) override;
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    // The track, then the parts.
    void DoDrawCells(TCanvas* Canvas) override;

private:
    // Along the axis, from the thumb's centre to P, no longer than ThumbnailSize.
    [[nodiscard]] Integer PageDelta(TPoint P) const;
    [[nodiscard]] TPoint ThumbCentre() const;
    void PageTimerTick(TObject*);
    void FreeScrollTimer();

    TScrollBarKind FKind;
    Integer FThumbnailSize = 1;
    TZOLScrollInfo FScrollInfo;
    TZOLTimer* FScrollTimer = nullptr;
    Integer FPageDelta = 0;
    TRect FThumbnailExtends;
    TRect FTrackArea;
    bool FVisible = false;
    TZOLCompoundControlScrollBarPartViewInfo* FFirstButton = nullptr;
    TZOLCompoundControlScrollBarPartViewInfo* FSecondButton = nullptr;
    TZOLCompoundControlScrollBarThumbnailViewInfo* FThumb = nullptr;
};

// ---- Its parts ----

// Part 1: the first button (line up or left), 2: the second, 3: the thumb. State 0 normal, 1 hover,
// 2 pressed; drawn disabled whenever the engine is. Leaving the hover state fades out when animations
// run.
class TZOLCompoundControlScrollBarPartViewInfo
    : public TImplements<TZOLCompoundControlCustomViewInfo, IZOLHotTrackObject, IZOLPressableObject,
                         IZOLAnimateControl>
{
    RTL_CLASS(TZOLCompoundControlScrollBarPartViewInfo, TZOLCompoundControlCustomViewInfo)
public:
    using TVirtualConstructor = TConstructorArgs<TZOLCompoundControlScrollBarViewInfo*, Byte>;
    TZOLCompoundControlScrollBarPartViewInfo(TZOLCompoundControlScrollBarViewInfo* AScrollBar, Byte APart);
    // Its animation ends with it.
    void BeforeDestruction() override;

    [[nodiscard]] TZOLCompoundControlScrollBarViewInfo* ScrollBar() const { return FScrollBar; }
    [[nodiscard]] Byte Part() const { return FPart; }
    [[nodiscard]] Byte State() const { return FState; }
    // 2 when the engine's pressed object, 1 when its hot object, else 0.
    void UpdateState();

    void HotTrackChanged(TZOLHotTrackChange) override { UpdateState(); }
    void MouseDown(TMouseButton, TShiftState, TZOLHitTestInfo*) override { UpdateState(); }
    void MouseUp(TMouseButton, TShiftState, TZOLHitTestInfo*) override { UpdateState(); }
    void Animate() override;

protected:
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDraw(TCanvas* Canvas) override;

private:
    void DrawState(TCanvas* Canvas, const TRect& R, Byte AState);
    void DrawCurrentState(TCanvas* Canvas, const TRect& R) { DrawState(Canvas, R, FState); }
    void DrawFadeFrom(TCanvas* Canvas, const TRect& R) { DrawState(Canvas, R, FFadeFrom); }

    TZOLCompoundControlScrollBarViewInfo* FScrollBar;
    Byte FPart;
    Byte FState = 0;
    // The state a fade starts from.
    Byte FFadeFrom = 0;
};

class TZOLCompoundControlScrollBarButtonViewInfo : public TZOLCompoundControlScrollBarPartViewInfo
{
    RTL_CLASS(TZOLCompoundControlScrollBarButtonViewInfo, TZOLCompoundControlScrollBarPartViewInfo)
public:
    using TZOLCompoundControlScrollBarPartViewInfo::TZOLCompoundControlScrollBarPartViewInfo;
    ~TZOLCompoundControlScrollBarButtonViewInfo() override;

    [[nodiscard]] TZOLTimer* RepeatTimer() const { return FRepeatTimer; }

    // The left button scrolls a line and starts repeating.
    void MouseDown(TMouseButton Button, TShiftState Shift, TZOLHitTestInfo* HitTest) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, TZOLHitTestInfo* HitTest) override;

private:
    void ScrollLine();
    void RepeatTick(TObject*);

    TZOLTimer* FRepeatTimer = nullptr;
};

class TZOLCompoundControlScrollBarThumbnailViewInfo
    : public TImplements<TZOLCompoundControlScrollBarPartViewInfo, IZOLDraggableObject>
{
    RTL_CLASS(TZOLCompoundControlScrollBarThumbnailViewInfo, TZOLCompoundControlScrollBarPartViewInfo)
public:
    TZOLCompoundControlScrollBarThumbnailViewInfo(TZOLCompoundControlScrollBarViewInfo* AScrollBar,
                                                  Byte APart)
        : TImplements(AScrollBar, APart)
    {}

    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;
};

// Drags the thumb along the track; more than 120 pixels away from the bar the thumb goes back to where
// the drag began, and comes along again when the mouse returns.
class TZOLCompoundControlScrollBarThumbnailDragObject : public TZOLCompoundControlDragObject
{
    RTL_CLASS(TZOLCompoundControlScrollBarThumbnailDragObject, TZOLCompoundControlDragObject)
public:
    explicit TZOLCompoundControlScrollBarThumbnailDragObject(
        TZOLCompoundControlScrollBarThumbnailViewInfo* AThumb)
        : FThumb(AThumb)
    {}

    [[nodiscard]] bool DragStart() override;
    void DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY) override;
    // A cancelled drag restores the position from before it.
    void DragFinished(bool Canceled) override;

private:
    TZOLCompoundControlScrollBarThumbnailViewInfo* FThumb;
    TRect FSavedBounds;
    Integer FSavedPosition = 0;
};

// ---- The scroll container ----

class TZOLCompoundControlScrollContainerViewInfo : public TZOLCompoundControlContainerViewInfo
{
    RTL_CLASS(TZOLCompoundControlScrollContainerViewInfo, TZOLCompoundControlContainerViewInfo)
public:
    explicit TZOLCompoundControlScrollContainerViewInfo(TZOLCompoundControlSubClass* ASubClass)
        : TZOLCompoundControlContainerViewInfo(ASubClass)
    {}
    ~TZOLCompoundControlScrollContainerViewInfo() override;
    // Creates both bars.
    void AfterConstruction() override;

    [[nodiscard]] TZOLCompoundControlScrollBarViewInfo* HScrollBar() const { return FHScrollBar; }
    [[nodiscard]] TZOLCompoundControlScrollBarViewInfo* VScrollBar() const { return FVScrollBar; }
    [[nodiscard]] const TRect& SizeGripArea() const { return FSizeGripArea; }
    // The area left for the content.
    [[nodiscard]] const TRect& ClientBounds() const { return FClientBounds; }
    [[nodiscard]] Integer ContentWidth() const { return FContentWidth; }
    [[nodiscard]] Integer ContentHeight() const { return FContentHeight; }

    // The bars first, then the content layout (layout or structure changes), then the scroll bars
    // (viewport, layout or structure changes).
    void Calculate(const TRect& R, TZOLCompoundControlChanges Changes) override;

    // The scroll position in pixels, held between 0 and the content size less the client size.
    [[nodiscard]] Integer ViewportX() const { return FViewportX; }
    [[nodiscard]] Integer ViewportY() const { return FViewportY; }
    [[nodiscard]] TPoint GetViewport() const { return {FViewportX, FViewportY}; }
    void SetViewport(TPoint P);
    void SetViewportX(Integer Value);
    void SetViewportY(Integer Value);
    // The wheel's lines for Shift, horizontally with Shift held.
    void ScrollByMouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift);
    // Line and page steps, top and bottom.
    void ScrollByCode(TScrollBarKind Kind, TScrollCode Code);

protected:
    [[nodiscard]] virtual TZOLCompoundControlScrollBarViewInfo* CreateScrollBar(TScrollBarKind Kind);
    // Whether the content is larger than the client area along that axis.
    virtual bool GetScrollInfo(TScrollBarKind Kind, TZOLScrollInfo& Info);
    virtual void CalculateContentLayout() = 0;
    virtual void UpdateScrollBar(TZOLCompoundControlScrollBarViewInfo* ScrollBar);
    // Reports the viewport change and paints now.
    virtual void ContentScrolled(Integer DeltaX, Integer DeltaY);
    // Again when the set of visible bars changed.
    virtual void UpdateScrollBars();

    // Lays the bars out and takes their room from the client area.
    void CalculateSubCells(TZOLCompoundControlChanges Changes) override;
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    // The content, the size grip, then the bars.
    void DoDrawCells(TCanvas* Canvas) override;

    void SetContentWidth(Integer Value) { FContentWidth = Value; }
    void SetContentHeight(Integer Value) { FContentHeight = Value; }

private:
    void HScrolled(TObject*, Integer NewPosition) { SetViewportX(NewPosition); }
    void VScrolled(TObject*, Integer NewPosition) { SetViewportY(NewPosition); }

    TZOLCompoundControlScrollBarViewInfo* FHScrollBar = nullptr;
    TZOLCompoundControlScrollBarViewInfo* FVScrollBar = nullptr;
    TRect FSizeGripArea;
    Integer FViewportX = 0;
    Integer FViewportY = 0;
    TRect FClientBounds;
    Integer FContentWidth = 0;
    Integer FContentHeight = 0;
};
