/*
 * Turns the host control's size, paint, key, mouse, gesture and hint calls into work on one tree
 * of view infos. Change flags gather in FChanges while the update lock is held, may wait in
 * FDeferredChanges until something needs the layout, and end in ProcessChanges, which recalculates
 * the view info and repeats the hit test. Input goes the other way: most entries open an action
 * scope, mouse entries refresh the shared FHitTest, and a virtual Process method then acts on the
 * object found. FHotObject and FPressedObject are plain pointers into that tree, so a structure
 * change clears them before the tree is recalculated.
 */
#include "ZOL.UI.CompoundControl.SubClass.h"

#include "ZOL.UI.CompoundControl.DragAndDrop.h"
#include "ZOL.UI.HintWindow.h"
#include "ZOL.UI.Monitors.h"

#include "UI.Application.h"
#include "UI.Monitors.h"
#include "UI.Timers.h"

#include "RTL.Exceptions.h"

#include <cstdlib>

RTL_DEFINE_CLASS(TZOLCompoundControlSubClass);

// Sets the action state for the length of an input call, also when an exception passes.
class TZOLCompoundControlSubClass::TActionScope
{
public:
    // Deferred changes are applied before the state is set, so the input meets the current layout.
    // If applying them throws, the destructor does not run, and the state has not been touched
    // yet.
    TActionScope(TZOLCompoundControlSubClass* AOwner, Byte AState) : FOwner(AOwner)
    {
        FOwner->ApplyDeferredChanges();
        FOwner->FActionState = AState;
    }
    // Resets to 0 and not to the former state, so scopes must follow one another and not nest.
    ~TActionScope() { FOwner->FActionState = 0; }
    TActionScope(const TActionScope&) = delete;
    TActionScope& operator=(const TActionScope&) = delete;

private:
    TZOLCompoundControlSubClass* FOwner;
};

namespace {

constexpr Byte ActionMouse = 1;
constexpr Byte ActionGesture = 2;
constexpr Byte ActionKeyboard = 3;

// A null object gives a null pointer, so callers pass the hot, pressed or hit object unchecked.
template <class I> TInterfacePtr<I> InterfaceOf(TObject* AObject)
{
    return AObject ? zoGetInterface<I>(AObject) : TInterfacePtr<I>();
}

void NotifyHotTrack(TObject* AObject, TZOLHotTrackChange AChange)
{
    if (auto Item = InterfaceOf<IZOLHotTrackObject>(AObject)) Item->HotTrackChanged(AChange);
}

} // namespace

TZOLCompoundControlSubClass::TZOLCompoundControlSubClass(IZOLCompoundControlSubClassContainer* AContainer)
    : TImplements(AContainer), FContainer(AContainer)
{
    // The lock taken here is released at the end of AfterConstruction. Changes reported in between
    // only gather, as the view info and its helpers do not exist yet.
    BeginUpdate();
}

// The drag controller and the hit test can point at view infos, so they go before the tree. Each
// field is null before its object is deleted, so code running during a delete finds null and not a
// half-destroyed object.
TZOLCompoundControlSubClass::~TZOLCompoundControlSubClass()
{
    delete std::exchange(FDragAndDropController, nullptr);
    delete std::exchange(FHitTest, nullptr);
    delete std::exchange(FStyleScrollBox, nullptr);
    delete std::exchange(FViewInfo, nullptr);
}

void TZOLCompoundControlSubClass::AfterConstruction()
{
    inherited::AfterConstruction();
    // The factories are called here and not in the constructor, where a virtual call would not
    // reach a derived class's override.
    FViewInfo = CreateViewInfo();
    FHitTest = CreateHitTest();
    FDragAndDropController = CreateDragAndDropController();
    FStyleScrollBox = CreateStyleScrollBox();
    // Opens the lock from the constructor; all four objects must exist by now, since processing a
    // change uses the controller, the view info and the hit test.
    EndUpdate();
}

void TZOLCompoundControlSubClass::BeforeDestruction()
{
    // The mouse methods go on using the fields after a handler returns, so destruction from inside
    // one is refused. Keyboard and gesture actions do not block it.
    if (FActionState == ActionMouse)
        throw EInvalidOperation(UnicodeString(ClassName()) + SZOLCannotDestroyInMouseAction);
    OnUpdateState = {};
    inherited::BeforeDestruction();
}

void TZOLCompoundControlSubClass::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    FEnabled = Value;
    // Content only: being disabled alters the drawn state, 3 in CalculateState, but moves nothing,
    // so a repaint is enough.
    Changed(cccnContent);
}

// ---- Updates and changes ----

void TZOLCompoundControlSubClass::BeginUpdate()
{
    // Only the outermost lock reports; nested pairs just count.
    if (++FLockCount == 1 && OnUpdateState) OnUpdateState(this);
}

void TZOLCompoundControlSubClass::EndUpdate()
{
    if (--FLockCount > 0) return;
    // Adds no flag, but lets through what gathered under the lock. It runs before OnUpdateState,
    // so listeners hear of the unlocking after the changes were handled.
    Changed(0);
    if (OnUpdateState) OnUpdateState(this);
}

void TZOLCompoundControlSubClass::BeginLongOperation()
{
    // Long operations nest, and the cursor is refreshed only when the first begins and the last
    // ends; GetCursor answers with the hourglass in between.
    if (++FLongOperationCount == 1) FContainer->UpdateCursor();
}

void TZOLCompoundControlSubClass::EndLongOperation()
{
    if (--FLongOperationCount == 0) FContainer->UpdateCursor();
}

void TZOLCompoundControlSubClass::NotifyChanges(TZOLCompoundControlChanges Changes, bool ADeferrable)
{
    if (IsDestroying()) return;
    // One change that cannot wait makes the whole gathered batch urgent until ApplyChanges takes
    // it. A call with 0 has no say in this.
    if (Changes != 0 && !ADeferrable) FPendingDeferrable = false;
    FChanges |= Changes;
    if (IsUpdateLocked() || FChanges == 0) return;
    if (FPendingDeferrable && CanDeferChanges(FChanges)) {
        // The first deferred change asks for a paint, and Draw applies whatever waits by then.
        // Later ones just join it.
        if (FDeferredChanges == 0) Invalidate();
        FDeferredChanges |= std::exchange(FChanges, 0);
        return;
    }
    // What waited goes first, in its own round, which then processes these.
    if (FDeferredChanges != 0) return ApplyDeferred();
    ApplyChanges();
}

void TZOLCompoundControlSubClass::ApplyDeferred()
{
    if (IsDestroying()) return;
    // Counts the lock directly, so this round does not fire OnUpdateState as BeginUpdate would.
    ++FLockCount;
    FApplyingDeferred = true;
    try {
        // The flags are taken out before processing, because the hit test in ProcessChanges asks
        // for deferred changes again and must find none.
        ProcessChanges(std::exchange(FDeferredChanges, 0));
    } catch (...) {
        FApplyingDeferred = false;
        --FLockCount;
        throw;
    }
    FApplyingDeferred = false;
    // Processes what was reported during the round, or what was already in FChanges when
    // NotifyChanges sent the older changes ahead.
    if (--FLockCount == 0) Changed(0);
}

void TZOLCompoundControlSubClass::ApplyChanges()
{
    BeginUpdate();
    // Flags are taken before the work, so changes raised by the layout itself collect in FChanges
    // and get a further round from EndUpdate.
    const TZOLCompoundControlChanges Taken = std::exchange(FChanges, 0);
    FPendingDeferrable = true;
    try {
        ProcessChanges(Taken);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    // Tested after EndUpdate, so the further rounds are done. Taken still holds this round's
    // flags: a content-only round does not report, nor does any round while the host is loading.
    if (FChanges == 0 && (Taken & (cccnLayout | cccnStruct)) && !IsHostLoading() && OnCalculated)
        OnCalculated(this);
}

void TZOLCompoundControlSubClass::ProcessChanges(TZOLCompoundControlChanges Changes)
{
    if (Changes & cccnStruct) {
        // Cleared without htcLeft or MouseUp calls, since the objects may not survive the
        // recalculation.
        FPressedObject = nullptr;
        FHotObject = nullptr;
    }
    if (Changes & ~cccnContent) {
        FDragAndDropController->ProcessChanges(Changes);
        FViewInfo->Calculate(Bounds(), Changes);
        // The layout may have moved or replaced what FHitTest found, so it is looked up again
        // under the present cursor.
        UpdateHitTest(CursorClientPos(), {}, false);
    }
    if (Changes) Invalidate();
}

void TZOLCompoundControlSubClass::RecreateViewInfo()
{
    delete std::exchange(FViewInfo, nullptr);
    FViewInfo = CreateViewInfo();
    FullRefresh();
}

void TZOLCompoundControlSubClass::InvalidateRect(const TRect& R)
{
    FContainer->InvalidateRect(R);
}

void TZOLCompoundControlSubClass::Update()
{
    if (!IsUpdateLocked()) FContainer->Update();
}

bool TZOLCompoundControlSubClass::IsHostLoading() const
{
    const auto* Host = dynamic_cast<TComponent*>(FContainer.get());
    // A host that is not a component has no loading state and counts as loaded.
    if (!Host) return false;
    const TComponentState State = Host->ComponentState();
    return State.Contains(TComponentStateItem::csLoading) || State.Contains(TComponentStateItem::csReading);
}

// ---- Items and the mouse ----

Byte TZOLCompoundControlSubClass::CalculateState(TObject* Obj, NativeInt SubPart) const
{
    if (!FEnabled) return 3;
    // A sub part counts only while it is the hot one. With an object pressed and hot sub part 1,
    // asking for part 1 gives 2, for part 2 gives 0, and for 0, the object as a whole, gives 2.
    if (SubPart != 0 && SubPart != FHotSubPart) return 0;
    if (Obj == FPressedObject) return 2;
    if (Obj == FHotObject) return 1;
    return 0;
}

void TZOLCompoundControlSubClass::SetHotTrack(TObject* Obj, NativeInt SubPart)
{
    if (Obj != FHotObject) {
        // Both fields change before anyone is told, so a handler that reads the hot object sees
        // the new one. The old object hears of its sub part and then htcLeft; the new one hears
        // htcEntered first.
        TObject* const OldObject = std::exchange(FHotObject, Obj);
        const NativeInt OldSubPart = std::exchange(FHotSubPart, SubPart);
        if (OldSubPart != 0) NotifyHotTrack(OldObject, TZOLHotTrackChange::htcSubPartChanged);
        NotifyHotTrack(OldObject, TZOLHotTrackChange::htcLeft);
        NotifyHotTrack(Obj, TZOLHotTrackChange::htcEntered);
        if (SubPart != 0) NotifyHotTrack(Obj, TZOLHotTrackChange::htcSubPartChanged);
        DoHotTrackChanged();
    } else if (SubPart != FHotSubPart) {
        FHotSubPart = SubPart;
        NotifyHotTrack(Obj, TZOLHotTrackChange::htcSubPartChanged);
        DoHotTrackChanged();
    }
}

TCursor TZOLCompoundControlSubClass::GetCursor(TPoint P)
{
    ApplyDeferredChanges();
    // Ranked: a long operation beats a drag, a drag beats refused input, and only then does the
    // item under the point decide.
    if (FLongOperationCount > 0) return crHourGlass;
    if (FDragAndDropController->IsActive()) return FDragAndDropController->Cursor();
    if (!AcceptsInput()) return crDefault;
    if (P != FHitTest->HitPoint) UpdateHitTest(P, FHitTest->Shift, false);
    DoGetCursor(FHitTest);
    return FHitTest->Cursor;
}

void TZOLCompoundControlSubClass::UpdateHitTest(TPoint P, TShiftState Shift, bool CalcHint)
{
    // Must come first: the search below runs over the view infos' current positions.
    ApplyDeferredChanges();
    FHitTest->Reset();
    FHitTest->HitPoint = P;
    FHitTest->Shift = Shift;
    FHitTest->CalcHint = CalcHint;
    FViewInfo->CalculateHitTest(FHitTest);
}

TPoint TZOLCompoundControlSubClass::CursorClientPos()
{
    return FContainer->ScreenToClient(MouseCursorPos());
}

// ---- Entries of the host ----

void TZOLCompoundControlSubClass::Calculate(const TRect& R)
{
    // Equal bounds cost nothing, so the host may repeat the call freely.
    if (R == Bounds()) return;
    TZOLControlSubClass::Calculate(R);
    BoundsChanged();
}

void TZOLCompoundControlSubClass::Draw(TCanvas* Canvas)
{
    // The paint now running satisfies content changes, so they are dropped; left in, they would
    // only invalidate again. Layout changes remain and are processed before drawing.
    FDeferredChanges &= ~cccnContent;
    FChanges &= ~cccnContent;
    if (FChanges != 0) Changed(0);
    ApplyDeferredChanges();
    // Something is still pending, for example under an update lock, so the layout is out of date
    // and is not drawn.
    if (FChanges != 0) return;
    FViewInfo->Draw(Canvas);
    FDragAndDropController->Draw(Canvas);
}

void TZOLCompoundControlSubClass::KeyChar(Char& Key)
{
    if (!AcceptsInput()) return;
    const TActionScope Scope(this, ActionKeyboard);
    ProcessKeyChar(Key);
}

void TZOLCompoundControlSubClass::KeyDown(Word& Key, TShiftState Shift)
{
    if (!AcceptsInput()) return;
    const TActionScope Scope(this, ActionKeyboard);
    // Escape ends a drag and is still passed on to ProcessKeyDown.
    if (Key == VK_ESCAPE) FDragAndDropController->Cancel();
    ProcessKeyDown(Key, Shift);
}

void TZOLCompoundControlSubClass::KeyUp(Word& Key, TShiftState Shift)
{
    if (!AcceptsInput()) return;
    const TActionScope Scope(this, ActionKeyboard);
    ProcessKeyUp(Key, Shift);
}

void TZOLCompoundControlSubClass::CountClick(TMouseButton Button, TPoint P)
{
    // Unsigned 32-bit subtraction survives the clock's wrap: from 0xFFFFFF00 to 0x00000100 gives
    // 512 ms.
    const auto Now = Cardinal(GetTimerClock());
    const Integer Threshold = GetSystemMetrics(SM_CXDRAG);
    // The larger of the two distances decides: with a threshold of 4, a shift of 3 across and 5
    // down is far.
    const bool Far =
        std::max(std::abs(P.X - FLastClickPoint.X), std::abs(P.Y - FLastClickPoint.Y)) > Threshold;
    if (Button != TMouseButton::mbLeft || Now - FLastClickTime > GetDoubleClickTime() || Far)
        FClickCount = 1;
    else
        ++FClickCount;
    // A new sequence starts its time too, so that a far click can begin a double click.
    if (FClickCount == 1) {
        // Point and time are those of the sequence's first click. With a double-click time of 500
        // ms, clicks at 0, 300 and 600 ms count 1, 2, 1, as the third is measured from 0.
        FLastClickPoint = P;
        FLastClickTime = Now;
    }
}

void TZOLCompoundControlSubClass::MouseDown(TMouseButton Button, TShiftState Shift, TPoint P)
{
    if (!AcceptsInput()) return;
    const TActionScope Scope(this, ActionMouse);
    FDragAndDropController->Cancel();
    if (Application()) Application()->CancelHint();
    UpdateHitTest(P, Shift, false);
    CountClick(Button, P);
    if (FClickCount > 1) Shift.Include(TShiftStateItem::ssDouble);
    // Set before ProcessMouseDown, so a part that updates its state in its MouseDown already finds
    // itself pressed.
    FPressedObject = FHitTest->HitObject;
    ProcessMouseDown(Button, Shift);
}

void TZOLCompoundControlSubClass::ProcessMouseDown(TMouseButton Button, TShiftState Shift)
{
    if (auto Pressable = InterfaceOf<IZOLPressableObject>(FPressedObject))
        Pressable->MouseDown(Button, Shift, FHitTest);
    // Only a first click can begin a drag; the second press of a double click does not reach the
    // controller.
    if (Button == TMouseButton::mbLeft && FClickCount == 1)
        FDragAndDropController->MouseDown(Shift, FHitTest->HitPoint);
}

void TZOLCompoundControlSubClass::MouseMove(TShiftState Shift, TPoint P)
{
    if (!AcceptsInput()) return;
    const TActionScope Scope(this, ActionMouse);
    UpdateHitTest(P, Shift, false);
    FDragAndDropController->MouseMove(Shift, P);
    // Asked after the controller has seen the move, which may have started the drag. During a drag
    // hot tracking rests, and the zeroed count keeps the release from being a click.
    if (!FDragAndDropController->IsActive())
        ProcessMouseMove(Shift, P);
    else
        FClickCount = 0;
}

void TZOLCompoundControlSubClass::ProcessMouseMove(TShiftState, TPoint)
{
    if (!FDragAndDropController->IsActive()) SetHotTrack(FHitTest->HitObject, FHitTest->GetSubPart());
}

void TZOLCompoundControlSubClass::MouseUp(TMouseButton Button, TShiftState Shift, TPoint P)
{
    if (!AcceptsInput()) return;
    const TActionScope Scope(this, ActionMouse);
    // Must be read before the controller's MouseUp, which can end the drag and with it the sign
    // that this release is no click.
    if (FDragAndDropController->IsActive()) FClickCount = 0;
    FDragAndDropController->MouseUp();
    UpdateHitTest(P, Shift, false);
    // A click needs the press and the release on the same object.
    if (Button == TMouseButton::mbLeft && FClickCount > 0 && FPressedObject == FHitTest->HitObject)
        ProcessMouseClick(Shift);
    ProcessMouseUp(Button, Shift);
    FPressedObject = nullptr;
}

void TZOLCompoundControlSubClass::ProcessMouseUp(TMouseButton Button, TShiftState Shift)
{
    if (auto Pressable = InterfaceOf<IZOLPressableObject>(FPressedObject)) {
        // Cleared before the call, so the object's state update no longer sees it as pressed. The
        // interface was fetched beforehand.
        FPressedObject = nullptr;
        Pressable->MouseUp(Button, Shift, FHitTest);
    }
}

void TZOLCompoundControlSubClass::ProcessMouseClick(TShiftState)
{
    TObject* const Hit = FHitTest->HitObject;
    // Checkable wins: with that flag set the object is not expanded, even if CanCheck refuses.
    if (FHitTest->GetHitObjectFlag(cchtCheckable)) {
        if (auto Checkable = InterfaceOf<IZOLCheckableObject>(Hit); Checkable && Checkable->CanCheck()) {
            // The lock joins all changes the setter reports into one round.
            BeginUpdate();
            try {
                Checkable->SetChecked(!Checkable->GetChecked());
            } catch (...) {
                EndUpdate();
                throw;
            }
            EndUpdate();
        }
    } else if (FHitTest->GetHitObjectFlag(cchtExpandable)) {
        if (auto Expandable = InterfaceOf<IZOLExpandableObject>(Hit)) {
            BeginUpdate();
            try {
                Expandable->SetExpanded(!Expandable->GetExpanded());
            } catch (...) {
                EndUpdate();
                throw;
            }
            EndUpdate();
        }
    }
}

void TZOLCompoundControlSubClass::MouseLeave()
{
    ApplyDeferredChanges();
    FHitTest->Reset();
    if (Application()) Application()->CancelHint();
    // Goes through SetHotTrack so that the object left behind is told and can drop its hover
    // state.
    SetHotTrack(nullptr, 0);
    ProcessMouseLeave();
}

void TZOLCompoundControlSubClass::MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift)
{
    if (IsUpdateLocked()) return;
    {
        // The inner block ends this scope before MouseMove opens its own.
        const TActionScope Scope(this, ActionMouse);
        BeginUpdate();
        try {
            ProcessMouseWheel(Direction, Shift);
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
    }
    // The content may have moved under a resting mouse, so a move is played to find the new hot
    // object. It comes after EndUpdate has released the lock.
    MouseMove(Shift, CursorClientPos());
}

void TZOLCompoundControlSubClass::Gesture(const TGestureEventInfo& EventInfo, bool& Handled)
{
    if (!AcceptsInput()) return;
    const TActionScope Scope(this, ActionGesture);
    ProcessGesture(EventInfo, Handled);
}

void TZOLCompoundControlSubClass::ContextPopup(TPoint P, bool& Handled)
{
    if (!AcceptsInput()) return;
    UpdateHitTest(P, {}, false);
    // Over a scroll bar the request counts as handled, and ProcessContextPopup is not reached.
    if (FHitTest->GetHitObjectFlag(cchtScrollBar)) {
        Handled = true;
        return;
    }
    FPressedObject = nullptr;
    ProcessContextPopup(Handled);
}

void TZOLCompoundControlSubClass::Dispatch(TMessage& Message)
{
    // A drop source's drag loop takes the mouse: that loss of the capture is no cancel.
    if (Message.Msg == CM_CANCELMODE && !FDragAndDropController->DropSource())
        FDragAndDropController->Cancel();
    else if (Message.Msg == CM_HINTSHOW && Message.LParam)
        ShowHint(*reinterpret_cast<THintInfo*>(Message.LParam));
}

void TZOLCompoundControlSubClass::ShowHint(THintInfo& Info)
{
    UpdateHitTest(Info.CursorPos, {}, true);
    const TZOLHintData& Data = FHitTest->HintData;
    if (Data.Text.empty()) return;
    Info.HintStr = Data.Text;
    Info.CursorRect = Data.Rect;
    // Points into FHitTest, which every later hit test reuses, so the data holds only until the
    // next one.
    Info.HintData = &FHitTest->HintData;
    Info.HintWindowClass = TZOLHintWindow::StaticClass();
    // A top left of 0,0 stands for no position given, and the proposed HintPos is kept.
    if (Data.TextRect.TopLeft() != TPoint()) Info.HintPos = ClientToScreen(Data.TextRect.TopLeft());
}

// ---- Overridable operations ----

void TZOLCompoundControlSubClass::SetTargetDPI(Integer Value)
{
    FStyleScrollBox->SetTargetDPI(Value);
}

void TZOLCompoundControlSubClass::DoGetCursor(TZOLHitTestInfo* AHitTest)
{
    if (OnGetCursor) OnGetCursor(this, AHitTest);
}

bool TZOLCompoundControlSubClass::DoDropSourceStart(TZOLDropSourceActions& Actions, TZOLIniFile*)
{
    bool Handled = false;
    if (OnDropSourceStart) OnDropSourceStart(this, Handled, Actions);
    return Handled;
}

void TZOLCompoundControlSubClass::DoDropSourceFinish(bool Canceled, TShiftState Shift)
{
    if (OnDropSourceFinish) OnDropSourceFinish(this, Canceled, Shift);
}

void TZOLCompoundControlSubClass::DoDropSourceData(TZOLDropSource* Source)
{
    if (OnDropSourceData) OnDropSourceData(this, Source);
}

// ---- Factories ----

TZOLCompoundControlDragAndDropController* TZOLCompoundControlSubClass::CreateDragAndDropController()
{
    return TZOLCompoundControlDragAndDropController::Create(this);
}

TZOLHitTestInfo* TZOLCompoundControlSubClass::CreateHitTest()
{
    return TZOLHitTestInfo::Create();
}

TZOLStyleScrollBox* TZOLCompoundControlSubClass::CreateStyleScrollBox()
{
    return TZOLStyleScrollBox::Create(this);
}

// ---- Interfaces ----

TZOLCustomResourceCollection* TZOLCompoundControlSubClass::GetCollection()
{
    // The host need not offer a collection; without the interface the result is null.
    auto Offered = InterfaceOf<IZOLResourceCollection>(dynamic_cast<TObject*>(FContainer.get()));
    return Offered ? Offered->GetCollection() : nullptr;
}

Integer TZOLCompoundControlSubClass::GetCurrentDpi()
{
    // The style box is created last, so while the other objects are being created the answer is
    // 96.
    return FStyleScrollBox ? FStyleScrollBox->TargetDPI() : 96;
}

HRESULT TZOLCompoundControlSubClass::QueryInterface(const TGUID& AIID, void** Obj)
{
    // Own interfaces come first; the host is asked only for those not found here. If the host is
    // no TObject, the first failure code is returned.
    const HRESULT Result = TImplements::QueryInterface(AIID, Obj);
    if (Result == S_OK) return Result;
    auto* Host = dynamic_cast<TObject*>(FContainer.get());
    return Host ? Host->QueryInterface(AIID, Obj) : Result;
}
