#pragma once

// The engine of a self-drawing control that shows many small items: it owns a tree of view infos that
// lay out and paint the items, a hit test that says what lies under a point, a drag-and-drop controller
// and the scroll-box style of the scroll bars it draws itself. It turns window input into calls on the
// items under the mouse and gathers change notifications into one bit set.
//
// Change processing: Changed ORs its flags into the pending set. Outside an update bracket the pending
// set is taken and ProcessChanges runs once (inside a bracket of its own, so that what it reports is
// processed right after); inside a bracket the flags wait for the outermost EndUpdate. Content-only
// changes repaint without recalculating, and painting never calculates when only content is pending.
// Changes an engine reports as deferrable (DeferrableChanged) may wait outside a bracket while the
// engine's CanDeferChanges says that nobody can tell: the control is invalidated at once, and they are
// processed as soon as the engine's state is read (view info, hit test, hot object, input, painting)
// or before the next change that cannot wait, in a round of their own that tells no one (neither
// OnUpdateState nor OnCalculated, which were unassigned when they came).
//
// The engine is not a window: it reaches its host only through IZOLCompoundControlSubClassContainer.
// Input is dropped while the engine is disabled or update-locked. GUI thread only.

#include "ZOL.UI.CompoundControl.ViewInfo.h"
#include "ZOL.UI.Controls.ScrollBar.h"
#include "ZOL.UI.DropSource.h"

class TZOLCompoundControlDragAndDropController;
class TZOLIniFile;

// What the engine asks of its host.
struct IZOLCompoundControlSubClassContainer : public IZOLControl
{
    RTL_INTERFACE(IZOLCompoundControlSubClassContainer, IZOLControl, "{6C0F2A17-0B5E-4B8E-A0D4-2E7C8F1B9D31}")
    [[nodiscard]] virtual TWinControl* GetControl() = 0;
    // The host's window or one of its children has the keyboard focus.
    [[nodiscard]] virtual bool GetFocused() = 0;
    virtual void SetFocus() = 0;
    // The window asks for the cursor again.
    virtual void UpdateCursor() = 0;
};

using TZOLCompoundControlDropSourceDataEvent = TDelegate<void(TObject* Sender, TZOLDropSource* ASource)>;
using TZOLCompoundControlDropSourceFinishEvent =
    TDelegate<void(TObject* Sender, bool Canceled, TShiftState Shift)>;
using TZOLCompoundControlDropSourceStartEvent =
    TDelegate<void(TObject* Sender, bool& AHandled, TZOLDropSourceActions& AAllowAction)>;
using TZOLCompoundControlGetCursorEvent = TDelegate<void(TObject* Sender, TZOLHitTestInfo* AHitTestInfo)>;

inline constexpr const char16_t* SZOLCannotDestroyInMouseAction = u" cannot be destroyed inside mouse action";

class TZOLCompoundControlSubClass : public TImplements<TZOLControlSubClass, IZOLResourceChangeListener,
                                                       IZOLResourceCollection, IZOLCurrentDpi>
{
    RTL_CLASS(TZOLCompoundControlSubClass, TZOLControlSubClass)
public:
    using TVirtualConstructor = TConstructorArgs<IZOLCompoundControlSubClassContainer*>;
    // Begins the update that AfterConstruction ends, once the parts exist.
    explicit TZOLCompoundControlSubClass(IZOLCompoundControlSubClassContainer* AContainer);
    ~TZOLCompoundControlSubClass() override;
    // Creates the view info, the hit test, the drag-and-drop controller and the scroll-box style
    // through the factories, then ends the first update.
    void AfterConstruction() override;
    // EInvalidOperation while a mouse action runs.
    void BeforeDestruction() override;

    // Parts
    [[nodiscard]] IZOLCompoundControlSubClassContainer* Container() const { return FContainer.get(); }
    [[nodiscard]] TZOLCompoundControlDragAndDropController* DragAndDropController() const
    {
        return FDragAndDropController;
    }
    [[nodiscard]] TZOLHitTestInfo* HitTest() const
    {
        ApplyDeferredChanges();
        return FHitTest;
    }
    [[nodiscard]] TZOLCompoundControlCustomViewInfo* ViewInfo() const
    {
        ApplyDeferredChanges();
        return FViewInfo;
    }
    [[nodiscard]] TZOLStyleScrollBox* StyleScrollBox() const { return FStyleScrollBox; }
    // Copies the style's values.
    void SetStyleScrollBox(TZOLStyleScrollBox* Value) { FStyleScrollBox->Assign(Value); }

    // State
    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    [[nodiscard]] TObject* HotObject() const
    {
        ApplyDeferredChanges();
        return FHotObject;
    }
    [[nodiscard]] NativeInt HotSubPart() const { return FHotSubPart; }
    [[nodiscard]] TObject* PressedObject() const
    {
        ApplyDeferredChanges();
        return FPressedObject;
    }
    [[nodiscard]] Integer ClickCount() const { return FClickCount; }
    [[nodiscard]] TPoint LastClickPoint() const { return FLastClickPoint; }
    [[nodiscard]] Cardinal LastClickTime() const { return FLastClickTime; }
    // Those that wait for the outermost EndUpdate and the deferred ones.
    [[nodiscard]] TZOLCompoundControlChanges Changes() const { return FChanges | FDeferredChanges; }
    // 0 none, 1 mouse action, 2 gesture, 3 keyboard.
    [[nodiscard]] Byte ActionState() const { return FActionState; }

    // Updates and changes
    void BeginUpdate();
    void EndUpdate();
    [[nodiscard]] bool IsUpdateLocked() const { return FLockCount > 0; }
    // The hourglass from the first begin to the last end.
    void BeginLongOperation();
    void EndLongOperation();
    virtual void Changed(TZOLCompoundControlChanges Changes) { NotifyChanges(Changes, false); }
    // Processes the deferred changes now, unless the engine is destroyed.
    void ApplyDeferredChanges() const
    {
        if (FDeferredChanges != 0) const_cast<TZOLCompoundControlSubClass*>(this)->ApplyDeferred();
    }
    void FullRefresh() { Changed(GetFullRefreshChanges()); }
    void RecreateViewInfo();
    void Invalidate() { InvalidateRect(Bounds()); }
    virtual void InvalidateRect(const TRect& R);
    // Asks the host to paint now, unless update-locked.
    void Update();
    [[nodiscard]] bool IsDestroying() const
    {
        return ComponentState().Contains(TComponentStateItem::csDestroying);
    }

    // Items and the mouse
    // 3 disabled; 0 for a sub-part other than the hot one; 2 pressed; 1 hot; else 0.
    [[nodiscard]] Byte CalculateState(TObject* Obj, NativeInt SubPart = 0) const;
    void SetHotTrack(TObject* Obj, NativeInt SubPart);
    [[nodiscard]] TCursor GetCursor(TPoint P);
    virtual void UpdateHitTest(TPoint P, TShiftState Shift, bool CalcHint);

    // The host
    [[nodiscard]] bool GetFocused() { return FContainer->GetFocused(); }
    [[nodiscard]] TFont* GetFont() { return FContainer->GetFont(); }
    [[nodiscard]] TPoint ClientToScreen(TPoint P) { return FContainer->ClientToScreen(P); }
    [[nodiscard]] TPoint ScreenToClient(TPoint P) { return FContainer->ScreenToClient(P); }

    // Entries of the host
    void Calculate(const TRect& R) override;
    void Draw(TCanvas* Canvas) override;
    void KeyChar(Char& Key) final;
    void KeyDown(Word& Key, TShiftState Shift) final;
    void KeyUp(Word& Key, TShiftState Shift) final;
    void MouseDown(TMouseButton Button, TShiftState Shift, TPoint P) final;
    void MouseLeave() final;
    void MouseMove(TShiftState Shift, TPoint P) final;
    void MouseUp(TMouseButton Button, TShiftState Shift, TPoint P) final;
    void MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift);
    void Gesture(const TGestureEventInfo& EventInfo, bool& Handled);
    // P: client coordinates.
    void ContextPopup(TPoint P, bool& Handled);
    // CM_CANCELMODE cancels a drag; CM_HINTSHOW fills the hint.
    void Dispatch(TMessage& Message) override;

    // Overridable operations of the engine
    virtual void BoundsChanged() { Changed(cccnLayout); }
    virtual void FocusChanged() { Changed(cccnContent); }
    [[nodiscard]] virtual TZOLCompoundControlChanges GetFullRefreshChanges() { return 15; }
    virtual void ResourceChanged() { FullRefresh(); }
    // Engines that size to their content change the inner size.
    virtual void CalculateAutoSize(Integer&, Integer&) {}
    virtual void SetTargetDPI(Integer Value);
    virtual void Localize(const UnicodeString&) {}
    [[nodiscard]] virtual bool WantSpecialKey(Word, TShiftState) { return false; }
    virtual void ScrollHorizontally(TScrollCode) {}
    virtual void ScrollVertically(TScrollCode) {}
    virtual void ResetHotTrack() { SetHotTrack(nullptr, 0); }

    // Interfaces
    void ResourceChanged(TObject*, TZOLResource*) override { ResourceChanged(); }
    // The host's collection when it offers one.
    [[nodiscard]] TZOLCustomResourceCollection* GetCollection() override;
    // The scroll-box style's target DPI.
    [[nodiscard]] Integer GetCurrentDpi() override;
    // What the engine cannot answer is asked of its host control.
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;

    // Events
    TNotifyEvent OnCalculated;
    TZOLCompoundControlDropSourceDataEvent OnDropSourceData;
    TZOLCompoundControlDropSourceFinishEvent OnDropSourceFinish;
    TZOLCompoundControlDropSourceStartEvent OnDropSourceStart;
    TZOLCompoundControlGetCursorEvent OnGetCursor;
    TNotifyEvent OnUpdateState;

    // Fired by the drag-and-drop controller
    // AHandled of OnDropSourceStart: whether the engine started the drag itself.
    [[nodiscard]] virtual bool DoDropSourceStart(TZOLDropSourceActions& Actions, TZOLIniFile* Config);
    virtual void DoDropSourceFinish(bool Canceled, TShiftState Shift);
    virtual void DoDropSourceData(TZOLDropSource* Source);

protected:
    // Factories
    [[nodiscard]] virtual TZOLCompoundControlDragAndDropController* CreateDragAndDropController();
    [[nodiscard]] virtual TZOLHitTestInfo* CreateHitTest();
    [[nodiscard]] virtual TZOLStyleScrollBox* CreateStyleScrollBox();
    [[nodiscard]] virtual TZOLCompoundControlCustomViewInfo* CreateViewInfo() = 0;

    // Changes that may wait for the next read of the state while CanDeferChanges allows it.
    void DeferrableChanged(TZOLCompoundControlChanges Changes) { NotifyChanges(Changes, true); }
    // Nothing that processing AChanges would run can be observed now; the engine may drop from AChanges
    // what processing would do nothing for now.
    [[nodiscard]] virtual bool CanDeferChanges(TZOLCompoundControlChanges&) { return false; }
    // ProcessChanges runs for deferred changes.
    [[nodiscard]] bool IsApplyingDeferred() const { return FApplyingDeferred; }

    // Hooks
    virtual void ProcessChanges(TZOLCompoundControlChanges Changes);
    virtual void ProcessGesture(const TGestureEventInfo&, bool&) {}
    virtual void ProcessKeyDown(Word&, TShiftState) {}
    virtual void ProcessKeyChar(Char&) {}
    virtual void ProcessKeyUp(Word&, TShiftState) {}
    virtual void ProcessContextPopup(bool&) {}
    // Toggles the checked or expanded state of the hit object by the hit flags.
    virtual void ProcessMouseClick(TShiftState Shift);
    virtual void ProcessMouseDown(TMouseButton Button, TShiftState Shift);
    virtual void ProcessMouseLeave() {}
    virtual void ProcessMouseMove(TShiftState Shift, TPoint P);
    virtual void ProcessMouseUp(TMouseButton Button, TShiftState Shift);
    virtual void ProcessMouseWheel(TZOLMouseWheelDirection, TShiftState) {}
    virtual void DoGetCursor(TZOLHitTestInfo* AHitTest);
    virtual void DoHotTrackChanged() {}

private:
    class TActionScope;

    // Input is taken only while enabled and not update-locked.
    [[nodiscard]] bool AcceptsInput() const { return FEnabled && !IsUpdateLocked(); }
    [[nodiscard]] TPoint CursorClientPos();
    void CountClick(TMouseButton Button, TPoint P);
    void ShowHint(THintInfo& Info);
    [[nodiscard]] bool IsHostLoading() const;
    void NotifyChanges(TZOLCompoundControlChanges Changes, bool ADeferrable);
    void ApplyDeferred();
    void ApplyChanges();

    TInterfacePtr<IZOLCompoundControlSubClassContainer> FContainer;
    TZOLCompoundControlDragAndDropController* FDragAndDropController = nullptr;
    bool FEnabled = true;
    TZOLHitTestInfo* FHitTest = nullptr;
    TObject* FHotObject = nullptr;
    NativeInt FHotSubPart = 0;
    Integer FClickCount = 0;
    TPoint FLastClickPoint;
    Cardinal FLastClickTime = 0;
    Integer FLockCount = 0;
    Integer FLongOperationCount = 0;
    TObject* FPressedObject = nullptr;
    TZOLCompoundControlCustomViewInfo* FViewInfo = nullptr;
    TZOLStyleScrollBox* FStyleScrollBox = nullptr;
    TZOLCompoundControlChanges FChanges = 0;
    // Outside a bracket: deferrable changes that wait for a read of the state.
    TZOLCompoundControlChanges FDeferredChanges = 0;
    // Every change pending in FChanges was reported as deferrable.
    bool FPendingDeferrable = true;
    bool FApplyingDeferred = false;
    Byte FActionState = 0;
};
