/*
 * Turns a press and the mouse moves after it into a drag run by one drag object, and tears it down
 * again on release, cancel or the end of a drop. MouseMove calls TryStart, which asks the hit
 * object for a drag object; later moves go to its DragMove, and Finish frees it. The drag object
 * calls back through its controller for auto-scrolling, the cursor and the hand-over to a drop
 * source. FIsActive and FDropSource decide who ends the drag: with a drop source set,
 * DropSourceEnd does, not MouseUp.
 */
#include "ZOL.UI.CompoundControl.DragAndDrop.h"

#include "ZOL.UI.CompoundControl.SubClass.h"
#include "ZOL.UI.HintWindow.h"
#include "ZOL.UI.Monitors.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.h"
#include "ZOL.Threading.h"
#include "ZOL.Timers.h"

#include "UI.Monitors.h"

#include <cstdlib>
#include <memory>

RTL_DEFINE_CLASS(TZOLCompoundControlDragObject);
RTL_DEFINE_CLASS(TZOLCompoundControlDragAndDropController);

// ---- TZOLCompoundControlDragObject ----

TZOLCompoundControlDragObject::~TZOLCompoundControlDragObject()
{
    delete FDragImage;
}

void TZOLCompoundControlDragObject::AutoScroll(Byte Direction)
{
    TZOLCompoundControlSubClass* Engine = SubClass();
    switch (Direction) {
    case zoAutoScrollUp:
        return Engine->ScrollVertically(TScrollCode::scLineUp);
    case zoAutoScrollDown:
        return Engine->ScrollVertically(TScrollCode::scLineDown);
    case zoAutoScrollLeft:
        return Engine->ScrollHorizontally(TScrollCode::scLineUp);
    case zoAutoScrollRight:
        return Engine->ScrollHorizontally(TScrollCode::scLineDown);
    default:
        return;
    }
}

void TZOLCompoundControlDragObject::StartDropSource(TZOLDropSourceActions Actions,
                                                    IZOLDropSourceOperation* Operation, TObject* Source)
{
    FController->StartDropSource(Actions, Operation, Source);
}

void TZOLCompoundControlDragObject::CreateDragImage(TZOLCompoundControlCustomViewInfo* ViewInfo)
{
    const TRect& R = ViewInfo->Bounds();
    // The field is null while the new picture is made, so an exception from Create leaves nothing
    // for the destructor to free twice.
    delete std::exchange(FDragImage, nullptr);
    // The picture has its own origin: a view info at (40, 60)-(140, 80) gives 100 x 20 pixels
    // drawn from (0, 0).
    FDragImage = TZOLDib::Create(R.Width(), R.Height());
    std::unique_ptr<TZOLStyleHint> Style(TZOLStyleHint::Create(nullptr));
    Style->SetCollection(SubClass()->GetCollection());
    Style->SetTargetDPI(CurrentDpi());
    TCanvas* Canvas = FDragImage->GetCanvas();
    Style->DrawBackground(Canvas, Rect(0, 0, R.Width(), R.Height()));
    ViewInfo->DrawTo(Canvas, 0, 0);
}

void TZOLCompoundControlDragObject::UpdateAutoScroll(TPoint P, const TRect& Area, TSize ContentSize)
{
    Cardinal Delay = 0;
    // An axis on which the content fits does not scroll: content of 500 x 100 in an area of 200 x
    // 150 allows left and right only.
    const Integer Direction = CalculateAutoScrollingDirection(
        P, Area, CurrentDpi(), Delay, ContentSize.cx > Area.Width(), ContentSize.cy > Area.Height());
    FController->UpdateAutoScrollTimer(Byte(Direction), Delay);
}

void TZOLCompoundControlDragObject::UpdateDropTarget(TObject* Target)
{
    FController->SetDropTarget(Target);
}

TZOLCompoundControlSubClass* TZOLCompoundControlDragObject::SubClass() const
{
    return FController->SubClass();
}

TZOLHitTestInfo* TZOLCompoundControlDragObject::HitTest() const
{
    return SubClass()->HitTest();
}

Integer TZOLCompoundControlDragObject::CurrentDpi() const
{
    return SubClass()->GetCurrentDpi();
}

TPoint TZOLCompoundControlDragObject::MouseDownPoint() const
{
    return FController->MouseDownPoint();
}

TCursor TZOLCompoundControlDragObject::Cursor() const
{
    return FController->Cursor();
}

void TZOLCompoundControlDragObject::SetCursor(TCursor Value)
{
    FController->SetCursor(Value);
}

// ---- TZOLCompoundControlDragAndDropController ----

TZOLCompoundControlDragAndDropController::TZOLCompoundControlDragAndDropController(
    TZOLCompoundControlSubClass* ASubClass)
    : TImplements(ASubClass), FDropSourceConfig(TZOLIniFile::Create())
{}

TZOLCompoundControlDragAndDropController::~TZOLCompoundControlDragAndDropController()
{
    // Cancel can still call the drag object, the engine and its container, so these must be alive
    // here. Unsubscribe then drops calls queued for this object, which would otherwise run on a
    // freed controller.
    Cancel();
    TZOLMainThread::Unsubscribe(this);
    delete FDropTarget;
    delete FDropSourceConfig;
}

void TZOLCompoundControlDragAndDropController::AfterConstruction()
{
    inherited::AfterConstruction();
    // Called here and not in the constructor, from which a descendant's override would not be
    // reached.
    FDropTarget = CreateDefaultDropTarget();
}

void TZOLCompoundControlDragAndDropController::MouseDown(TShiftState, TPoint P)
{
    FIsPressed = true;
    FStartAttempted = false;
    FMouseDownPoint = P;
    FLastPoint = P;
}

// The move that starts the drag also delivers the first DragMove, because FLastPoint is still the
// press point: pressed at X 100 and started at 106, an object that does not transform points gets
// a DeltaX of 6.
void TZOLCompoundControlDragAndDropController::MouseMove(TShiftState Shift, TPoint P)
{
    const bool OnlyLeft = Shift.Contains(TShiftStateItem::ssLeft) &&
                          !Shift.Contains(TShiftStateItem::ssRight) &&
                          !Shift.Contains(TShiftStateItem::ssMiddle);
    if (FIsPressed && !FIsActive && !FStartAttempted && OnlyLeft &&
        zoCheckStartDragDistance(P.X - FMouseDownPoint.X, P.Y - FMouseDownPoint.Y,
                                 SubClass()->GetCurrentDpi()))
        TryStart(Shift, P);
    if (FIsActive && !FDropSource) {
        const TPoint Moved = FDragObject->TransformPoint(P);
        Integer DX = Moved.X - FLastPoint.X, DY = Moved.Y - FLastPoint.Y;
        FDragObject->DragMove(Moved, DX, DY);
        // Advances by what the drag object accepted, not by the mouse. If the mouse goes from 50
        // to 150 and the object moves only 70, FLastPoint is 120; coming back to 130 still asks
        // for +10, and the object turns back only once the mouse is below 120.
        FLastPoint = {FLastPoint.X + DX, FLastPoint.Y + DY};
        if (FDragImage) FDragImage->MoveTo(MouseCursorPos());
    }
}

void TZOLCompoundControlDragAndDropController::TryStart(TShiftState Shift, TPoint P)
{
    TZOLCompoundControlSubClass* Engine = SubClass();
    // One attempt per press: after a refusal, further moves do not ask again until MouseDown
    // clears the flag.
    FStartAttempted = true;
    DragStarting();
    // The mouse has already left the press point, so the hit test goes back there to find what was
    // grabbed.
    Engine->UpdateHitTest(FLastPoint, Shift, false);
    TZOLHitTestInfo* Hit = Engine->HitTest();
    if (Hit->HitObject != Engine->PressedObject()) return Cancel();
    TZOLCompoundControlDragObject* Created = Hit->CreateDragObject();
    if (!Created) return Cancel();
    Created->SetController(this);
    FDragObject = Created;
    bool Started = false;
    try {
        Started = FDragObject->DragStart();
    } catch (...) {
        // FIsActive is still false, so Finish would return early and not free the object; it has
        // to go here.
        delete std::exchange(FDragObject, nullptr);
        throw;
    }
    if (!Started) {
        delete std::exchange(FDragObject, nullptr);
        return Cancel();
    }
    if (FDragObject->DragImage() && DragImageFactory) {
        FDragImage = DragImageFactory();
        if (FDragImage) FDragImage->BeginDrag(FDragObject->DragImage(), Hit->Cursor, MouseCursorPos());
    }
    FIsActive = true;
    Engine->ResetHotTrack();
    // Both ends of the first delta pass through TransformPoint, so an object that snaps does not
    // get the snap offset as movement.
    FLastPoint = FDragObject->TransformPoint(FLastPoint);
    // Brings the hit test back from the press point to the mouse, whose cursor is wanted next.
    Engine->UpdateHitTest(P, Shift, false);
    SetCursor(Engine->HitTest()->Cursor);
}

void TZOLCompoundControlDragAndDropController::MouseUp()
{
    // While a drop source exists, DropSourceEnd finishes the drag instead. Without an active drag
    // Finish does nothing, so a plain click passes through.
    if (!FDropSource) Finish(false);
    FIsPressed = false;
}

void TZOLCompoundControlDragAndDropController::Cancel()
{
    if (FIsActive) {
        // A source still waiting in the queue is deleted here, after its queued call is removed; a
        // running one is only released. Either way DropSourceEnd gets empty actions, which count
        // as cancelled, so an operation can hear an end without having heard a begin.
        if (FDropSource) {
            if (FDropSourceRunning)
                FDropSource->ReleaseOperation();
            else {
                TZOLMainThread::Unsubscribe(this);
                delete FDropSource;
            }
            DropSourceEnd({}, {});
        } else
            Finish(true);
    }
    FIsPressed = false;
}

void TZOLCompoundControlDragAndDropController::Finish(bool Canceled)
{
    if (!FIsActive) return;
    // Cleared before DragFinished, so a Cancel called from inside it does not tear the drag down a
    // second time.
    FIsActive = false;
    delete std::exchange(FAutoScrollTimer, nullptr);
    FAutoScrollDirection = zoAutoScrollNone;
    FDragObject->DragFinished(Canceled);
    // The default picture window paints from the drag object's DragImage, so it ends before the
    // object is freed. With the picture gone, SetCursor below reaches the control.
    EndDragImage();
    delete std::exchange(FDragObject, nullptr);
    SetCursor(crDefault);
}

void TZOLCompoundControlDragAndDropController::EndDragImage()
{
    if (!FDragImage) return;
    FDragImage->EndDrag();
    FDragImage.reset();
}

void TZOLCompoundControlDragAndDropController::Draw(TCanvas* Canvas)
{
    if (FDragObject) FDragObject->Draw(Canvas);
}

void TZOLCompoundControlDragAndDropController::SetCursor(TCursor Value)
{
    if (FCursor == Value) return;
    FCursor = Value;
    if (FDragImage)
        FDragImage->SetDragCursor(Value);
    else
        SubClass()->Container()->UpdateCursor();
}

void TZOLCompoundControlDragAndDropController::UpdateAutoScrollTimer(Byte Direction, Cardinal Delay)
{
    // Created at the first request and reused until Finish; the 1000 is replaced by SetInterval
    // below. Direction 0 stops the timer but keeps it.
    if (!FAutoScrollTimer)
        FAutoScrollTimer = TZOLTimer::CreateEx(
            TNotifyEvent(this, &TZOLCompoundControlDragAndDropController::AutoScrollStep), 1000);
    FAutoScrollDirection = Direction;
    FAutoScrollTimer->SetInterval(std::max<Cardinal>(Delay, 1));
    FAutoScrollTimer->SetEnabled(Direction >= zoAutoScrollUp && Direction <= zoAutoScrollRight);
}

void TZOLCompoundControlDragAndDropController::AutoScrollStep(TObject*)
{
    if (!FDragObject) return;
    TZOLCompoundControlSubClass* Engine = SubClass();
    Engine->BeginUpdate();
    try {
        FDragObject->AutoScroll(FAutoScrollDirection);
    } catch (...) {
        Engine->EndUpdate();
        throw;
    }
    Engine->EndUpdate();
    // The content has moved under a mouse that may be still, so a move is simulated to let the
    // drag object catch up and choose the next direction.
    Engine->MouseMove(zoGetShiftState(), Engine->ScreenToClient(MouseCursorPos()));
}

void TZOLCompoundControlDragAndDropController::SetDropTarget(TObject* Value)
{
    // Passing the current target again must not free it.
    if (FDropTarget == Value) return;
    delete std::exchange(FDropTarget, Value);
}

bool TZOLCompoundControlDragAndDropController::CanStartDropSource(TZOLDropSourceActions& Actions,
                                                                  TZOLIniFile* Config)
{
    return !SubClass()->DoDropSourceStart(Actions, Config);
}

void TZOLCompoundControlDragAndDropController::StartDropSource(TZOLDropSourceActions Actions,
                                                               IZOLDropSourceOperation* Operation,
                                                               TObject* Source)
{
    FDropSourceConfig->Clear();
    // A refusal leaves the drag going on inside the control, with moves still reaching the drag
    // object. The engine gets Actions by reference and can narrow it down to nothing.
    if (!CanStartDropSource(Actions, FDropSourceConfig) || Actions.IsEmpty()) return;
    FIsPressed = false;
    FDropSourceObject = Source;
    FDropSourceOperation = Operation;
    FDropSource = TZOLDropSource::New(this, SubClass()->Container()->GetControl());
    FDropSource->SetAllowedActions(Actions);
    // Added when the engine wrote something, and also when there is no provider yet, so the source
    // has at least one before DoDropSourceData.
    if (FDropSource->DataProviders()->Count() == 0 || !FDropSourceConfig->IsEmpty())
        FDropSource->DataProviders()->Add(TZOLDragDropDataProviderConfig::Create(FDropSourceConfig));
    SubClass()->DoDropSourceData(FDropSource);
    // After the mouse message that asked for it: the drag ends by freeing the drag object that started it.
    TZOLMainThread::RunPostponedProc([this] { ExecuteDropSource(); }, this);
}

void TZOLCompoundControlDragAndDropController::ExecuteDropSource()
{
    if (!FDropSource) return;
    FDropSource->Execute();
}

void TZOLCompoundControlDragAndDropController::DropSourceBegin()
{
    FDropSourceRunning = true;
    SubClass()->UpdateHitTest(FLastPoint, {}, false);
    if (FDropSourceOperation) FDropSourceOperation->DropSourceBegin();
}

void TZOLCompoundControlDragAndDropController::DropSourceEnd(TZOLDropSourceActions Actions, TShiftState Shift)
{
    // The operation is told first, while the drag object still exists; Finish below frees it. The
    // drop-source fields are cleared in between, so whatever Finish calls sees no source.
    if (TInterfacePtr<IZOLDropSourceOperation> Operation = std::move(FDropSourceOperation))
        Operation->DropSourceEnd(Actions, Shift);
    FDropSourceObject = nullptr;
    FDropSource = nullptr;
    FDropSourceRunning = false;
    const bool Canceled = Actions.IsEmpty();
    Finish(Canceled);
    SubClass()->DoDropSourceFinish(Canceled, Shift);
}
