#pragma once

// Dragging inside a compound control: one controller per engine and one short-lived drag object that
// knows what is dragged (a scroll-bar thumb, a column, nodes, a rubber band).
//
// The controller watches the mouse after a left-button press: idle -> pressed (MouseDown) -> start
// attempted (the mouse left the system drag threshold) -> active (the item under the press point gave a
// drag object that accepted DragStart) -> idle (finished or cancelled). While active it feeds the drag
// object the mouse moves, scrolls the view on a timer while the drag object asks for it, shows the drag
// object's picture under the cursor and ends or cancels the drag. A drag object can hand the drag over
// to the drag source of the display (ZOL.UI.DropSource), which starts from the message loop once the
// current mouse message is done; while it runs the controller stays active and passes no moves on.
// GUI thread only.

#include "ZOL.UI.CompoundControl.ViewInfo.h"
#include "ZOL.UI.DropSource.h"

#include <functional>
#include <memory>

class TZOLDib;
class TZOLIniFile;
class TZOLTimer;
class TZOLCompoundControlDragAndDropController;

// The picture that follows the cursor during a drag. The display layer has no drag image list, so the
// controller shows one through DragImageFactory: by default a translucent click-through window with the
// picture (zoDragImageWindow); without a factory no picture is shown.
class TZOLCompoundControlDragImage
{
public:
    virtual ~TZOLCompoundControlDragImage() = default;
    // AImage stays the drag object's; the picture's hot spot is the cursor's.
    virtual void BeginDrag(TZOLDib* AImage, TCursor ACursor, TPoint AScreenPos) = 0;
    virtual void MoveTo(TPoint AScreenPos) = 0;
    virtual void SetDragCursor(TCursor ACursor) = 0;
    virtual void EndDrag() = 0;
};

using TZOLCompoundControlDragImageFactory = std::function<std::unique_ptr<TZOLCompoundControlDragImage>()>;

// The default drag image: the picture in a translucent window (TZOLDragImage) whose top-left corner
// follows the cursor, and the drag cursor shown meanwhile.
[[nodiscard]] std::unique_ptr<TZOLCompoundControlDragImage> zoDragImageWindow();

// ---- Drag objects ----

// Auto-scroll directions.
inline constexpr Byte zoAutoScrollNone = 0;
inline constexpr Byte zoAutoScrollUp = 1;
inline constexpr Byte zoAutoScrollDown = 2;
inline constexpr Byte zoAutoScrollLeft = 3;
inline constexpr Byte zoAutoScrollRight = 4;

class TZOLCompoundControlDragObject : public TZOLUnknownObject
{
    RTL_CLASS(TZOLCompoundControlDragObject, TZOLUnknownObject)
public:
    TZOLCompoundControlDragObject() = default;
    ~TZOLCompoundControlDragObject() override;
    TZOLCompoundControlDragObject(const TZOLCompoundControlDragObject&) = delete;
    TZOLCompoundControlDragObject& operator=(const TZOLCompoundControlDragObject&) = delete;

    // Owned; set before the drag starts, it is shown under the cursor.
    [[nodiscard]] TZOLDib* DragImage() const { return FDragImage; }
    [[nodiscard]] TZOLCompoundControlDragAndDropController* Controller() const { return FController; }
    // Set by the controller before DragStart.
    void SetController(TZOLCompoundControlDragAndDropController* Value) { FController = Value; }

    // One step: up and down scroll the engine vertically by a line, left and right horizontally.
    virtual void AutoScroll(Byte Direction);
    // Hands the drag to the display's drag source (see the controller).
    virtual void StartDropSource(TZOLDropSourceActions Actions, IZOLDropSourceOperation* Operation,
                                 TObject* Source);
    virtual void DragFinished(bool) {}
    // Moves what is dragged by the deltas, which it may change to what it really moved.
    virtual void DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY) = 0;
    // Prepares the drag; false refuses it.
    [[nodiscard]] virtual bool DragStart() = 0;
    // Marks over the control, painted after the view infos.
    virtual void Draw(TCanvas*) {}
    // Maps the mouse point (to snap it, for example).
    [[nodiscard]] virtual TPoint TransformPoint(TPoint P) { return P; }

protected:
    // A picture of the view info on the hint's background and frame, at the engine's DPI.
    void CreateDragImage(TZOLCompoundControlCustomViewInfo* ViewInfo);
    // Starts, changes or stops auto-scrolling for the mouse at P over Area, in a zone of 32 pixels at
    // 96 DPI along the edges along which the content is larger than Area.
    void UpdateAutoScroll(TPoint P, const TRect& Area, TSize ContentSize);
    // Replaces the controller's drop-target object (owned by the controller).
    void UpdateDropTarget(TObject* Target);

    [[nodiscard]] TZOLCompoundControlSubClass* SubClass() const;
    [[nodiscard]] TZOLHitTestInfo* HitTest() const;
    [[nodiscard]] Integer CurrentDpi() const;
    [[nodiscard]] TPoint MouseDownPoint() const;
    [[nodiscard]] TCursor Cursor() const;
    void SetCursor(TCursor Value);

private:
    TZOLCompoundControlDragAndDropController* FController = nullptr;
    TZOLDib* FDragImage = nullptr;
};

// ---- The controller ----

class TZOLCompoundControlDragAndDropController
    : public TImplements<TZOLCompoundControlPersistent, IZOLDropSourceOperation>
{
    RTL_CLASS(TZOLCompoundControlDragAndDropController, TZOLCompoundControlPersistent)
public:
    explicit TZOLCompoundControlDragAndDropController(TZOLCompoundControlSubClass* ASubClass);
    // A running drag is cancelled first.
    ~TZOLCompoundControlDragAndDropController() override;
    void AfterConstruction() override;
    TZOLCompoundControlDragAndDropController(const TZOLCompoundControlDragAndDropController&) = delete;
    TZOLCompoundControlDragAndDropController&
    operator=(const TZOLCompoundControlDragAndDropController&) = delete;

    // Shown instead of no picture when set (a test's, or a display's that can show one).
    static inline TZOLCompoundControlDragImageFactory DragImageFactory = &zoDragImageWindow;

    // State
    [[nodiscard]] bool IsActive() const { return FIsActive; }
    [[nodiscard]] bool IsPressed() const { return FIsPressed; }
    [[nodiscard]] TCursor Cursor() const { return FCursor; }
    [[nodiscard]] TZOLCompoundControlDragObject* DragObject() const { return FDragObject; }
    [[nodiscard]] TObject* DropTarget() const { return FDropTarget; }
    // Emptied before each drop-source start; what the engine writes travels with the data.
    [[nodiscard]] TZOLIniFile* DropSourceConfig() const { return FDropSourceConfig; }
    [[nodiscard]] TZOLDropSource* DropSource() const { return FDropSource; }
    [[nodiscard]] TObject* DropSourceObject() const { return FDropSourceObject; }
    [[nodiscard]] Byte AutoScrollDirection() const { return FAutoScrollDirection; }
    [[nodiscard]] TZOLTimer* AutoScrollTimer() const { return FAutoScrollTimer; }
    [[nodiscard]] TPoint LastPoint() const { return FLastPoint; }
    [[nodiscard]] TPoint MouseDownPoint() const { return FMouseDownPoint; }

    // From the engine: a left press (first click only), every mouse move and release, and the cancel
    // of a new press, of Escape and of the cancel-mode message.
    void MouseDown(TShiftState Shift, TPoint P);
    void MouseMove(TShiftState Shift, TPoint P);
    void MouseUp();
    void Cancel();
    // The drag object's marks.
    virtual void Draw(TCanvas* Canvas);
    // Before the engine recalculates.
    virtual void ProcessChanges(TZOLCompoundControlChanges) {}

    // From drag objects
    void SetCursor(TCursor Value);
    // Enabled exactly for directions 1 to 4; a delay of 0 is 1 ms.
    void UpdateAutoScrollTimer(Byte Direction, Cardinal Delay);
    // Owned; the previous one is freed.
    void SetDropTarget(TObject* Value);
    // Hands the drag to a drop source of the host control allowing Actions, unless the engine refuses;
    // Operation hears its start and end. The drag runs from the message loop.
    void StartDropSource(TZOLDropSourceActions Actions, IZOLDropSourceOperation* Operation, TObject* Source);

    // IZOLDropSourceOperation
    void DropSourceBegin() override;
    void DropSourceEnd(TZOLDropSourceActions Actions, TShiftState Shift) override;

protected:
    // The threshold was crossed.
    virtual void DragStarting() {}
    // True unless the engine's DoDropSourceStart handles the start itself.
    [[nodiscard]] virtual bool CanStartDropSource(TZOLDropSourceActions& Actions, TZOLIniFile* Config);
    [[nodiscard]] virtual TObject* CreateDefaultDropTarget() { return nullptr; }

    // Ends an active drag: DragFinished, the picture ends, the drag object goes, the default cursor.
    void Finish(bool Canceled);

private:
    void TryStart(TShiftState Shift, TPoint P);
    void AutoScrollStep(TObject*);
    void ExecuteDropSource();
    void EndDragImage();

    Byte FAutoScrollDirection = zoAutoScrollNone;
    TZOLTimer* FAutoScrollTimer = nullptr;
    TCursor FCursor = crDefault;
    TZOLCompoundControlDragObject* FDragObject = nullptr;
    std::unique_ptr<TZOLCompoundControlDragImage> FDragImage;
    TZOLDropSource* FDropSource = nullptr;
    // The drop source's drag began (it is no longer waiting in the queue).
    bool FDropSourceRunning = false;
    TZOLIniFile* FDropSourceConfig;
    TObject* FDropSourceObject = nullptr;
    TInterfacePtr<IZOLDropSourceOperation> FDropSourceOperation;
    TObject* FDropTarget = nullptr;
    bool FIsActive = false;
    bool FIsPressed = false;
    bool FStartAttempted = false;
    TPoint FLastPoint;
    TPoint FMouseDownPoint;
};
