#pragma once

// The window control that hosts a compound-control engine: it creates the engine through CreateSubClass,
// forwards painting, input, scrolling, dialog codes, focus, DPI, resources and auto size to it, and lets
// the engine reach the window through IZOLCompoundControlSubClassContainer. The tree list, the memo, the
// calendar and the other self-drawing controls derive from it.
//
// The engine is created in AfterConstruction (a virtual factory cannot be reached from a constructor):
// descendants configure it in their own AfterConstruction, after the inherited one. It is registered
// with the control base, which owns it and frees it with the control.

#include "ZOL.UI.CompoundControl.SubClass.h"

class TZOLCompoundControl
    : public TImplements<TZOLCustomControl, IZOLCompoundControlSubClassContainer, IZOLCursorProvider>
{
    RTL_CLASS(TZOLCompoundControl, TZOLCustomControl)
public:
    // 320 x 240 unless the bounds were set.
    explicit TZOLCompoundControl(TComponent* AOwner);
    void AfterConstruction() override;

    [[nodiscard]] TZOLCompoundControlSubClass* SubClass() const { return FSubClass; }

    // Forwarded to the engine
    void BeginUpdate() { FSubClass->BeginUpdate(); }
    void EndUpdate() { FSubClass->EndUpdate(); }
    [[nodiscard]] bool IsUpdateLocked() const { return FSubClass->IsUpdateLocked(); }
    void BeginLongOperation() { FSubClass->BeginLongOperation(); }
    void EndLongOperation() { FSubClass->EndLongOperation(); }
    // With no shift state and no hint request.
    void UpdateHitTest(TPoint P) { FSubClass->UpdateHitTest(P, {}, false); }

    // Stored in the engine, for descendants to publish
    [[nodiscard]] TZOLStyleScrollBox* StyleScrollBox() const { return FSubClass->StyleScrollBox(); }
    void SetStyleScrollBox(TZOLStyleScrollBox* Value) { FSubClass->SetStyleScrollBox(Value); }
    [[nodiscard]] TNotifyEvent OnCalculated() const { return FSubClass->OnCalculated; }
    void SetOnCalculated(TNotifyEvent Value) { FSubClass->OnCalculated = Value; }
    [[nodiscard]] TZOLCompoundControlDropSourceDataEvent OnDropSourceData() const
    {
        return FSubClass->OnDropSourceData;
    }
    void SetOnDropSourceData(TZOLCompoundControlDropSourceDataEvent Value)
    {
        FSubClass->OnDropSourceData = Value;
    }
    [[nodiscard]] TZOLCompoundControlDropSourceFinishEvent OnDropSourceFinish() const
    {
        return FSubClass->OnDropSourceFinish;
    }
    void SetOnDropSourceFinish(TZOLCompoundControlDropSourceFinishEvent Value)
    {
        FSubClass->OnDropSourceFinish = Value;
    }
    [[nodiscard]] TZOLCompoundControlDropSourceStartEvent OnDropSourceStart() const
    {
        return FSubClass->OnDropSourceStart;
    }
    void SetOnDropSourceStart(TZOLCompoundControlDropSourceStartEvent Value)
    {
        FSubClass->OnDropSourceStart = Value;
    }
    [[nodiscard]] TZOLCompoundControlGetCursorEvent OnGetCursor() const { return FSubClass->OnGetCursor; }
    void SetOnGetCursor(TZOLCompoundControlGetCursorEvent Value) { FSubClass->OnGetCursor = Value; }
    [[nodiscard]] TNotifyEvent OnUpdateState() const { return FSubClass->OnUpdateState; }
    void SetOnUpdateState(TNotifyEvent Value) { FSubClass->OnUpdateState = Value; }

    // IZOLCompoundControlSubClassContainer
    [[nodiscard]] Integer GetCurrentDpi() override { return CurrentPPI(); }
    [[nodiscard]] TFont* GetFont() override { return Font(); }
    [[nodiscard]] bool GetEnabled() override { return Enabled(); }
    void InvalidateRect(const TRect& R) override { TZOLCustomControl::InvalidateRect(R); }
    void Update() override { TZOLCustomControl::Update(); }
    // Unchanged while the window does not exist.
    [[nodiscard]] TPoint ClientToScreen(TPoint P) override;
    [[nodiscard]] TPoint ScreenToClient(TPoint P) override;
    [[nodiscard]] TWinControl* GetControl() override { return this; }
    // The window with the keyboard focus is the control's or one of its children.
    [[nodiscard]] bool GetFocused() override;
    void SetFocus() override { TZOLCustomControl::SetFocus(); }
    void UpdateCursor() override { TZOLCustomControl::UpdateCursor(); }
    // IZOLCursorProvider
    [[nodiscard]] TCursor GetCursor(TPoint P) override { return DoGetCursor(P); }

protected:
    [[nodiscard]] virtual TZOLCompoundControlSubClass* CreateSubClass() = 0;
    [[nodiscard]] virtual TCursor DoGetCursor(TPoint P) { return FSubClass->GetCursor(P); }

    void BoundsChanged() override;
    // Also after loading: the base's Loaded refreshes in full.
    void DoFullRefresh() override { FSubClass->FullRefresh(); }
    void FocusChanged() override;
    void SetTargetDPI(Integer Value) override;
    void ResourceChanged() override;
    void Localize(const UnicodeString& Section) override;
    bool MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift, TPoint MousePos) override;
    void Paint() override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void DoContextPopup(TPoint MousePos, bool& Handled) override;
    // When OnGesture leaves it, the engine's gesture entry.
    void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) override;
    void WndProc(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMHintShow(TMessage& Message) override;
    void CMWantSpecialKey(TMessage& Message) override;

private:
    [[nodiscard]] bool IsDestroying() const
    {
        return ComponentState().Contains(TComponentStateItem::csDestroying);
    }
    // The client rectangle less the client adjustments.
    [[nodiscard]] TRect InnerRect();

    TZOLCompoundControlSubClass* FSubClass = nullptr;
};
