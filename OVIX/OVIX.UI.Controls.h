#pragma once

// The bases of the adapters that show the program's controls to plug-ins: TOVIXUIComponent over one
// component, TOVIXUIControl over a control (placement, DPI, mouse events), TOVIXUIWinControl over a
// windowed control (child adapters, focus, keyboard events); and the font, colour-schema and UI-mode
// objects.
//
// Construction. Create(EventsHandler, Owner) keeps the handler for the adapter's whole life; after the
// constructor, AfterConstruction makes the wrapped component (CreateComponent, owned by Owner), links the
// two both ways, maps the property ids (MapProperties) and hooks the component's events (BindEvents).
// When Owner frees the component first, the link clears and every later call answers E_HANDLE. A
// control stays with its owner when its adapter goes (the events are unbound); the non-visual adapters
// that own their object (AOwnsObject) free it with themselves.
//
// Events are asked of the handler at each firing (Fire): an interface it does not answer means the
// default; an exception from the handler goes to the core's plug-in exception slot and the event takes
// its default, so nothing unwinds through the control's message dispatch.
//
// Values that cross are 96-DPI units, converted with the adapter's DPI: 96 while DPIAware is set, else
// the control's current DPI. Main thread only, as the access check enforces.

#include "OVIX.API.UI.h"
#include "OVIX.Adapters.h"
#include "OVIX.Core.h"

#include "UI.Controls.h"

#include <type_traits>
#include <vector>

class TZOLSubControlOptions;

// An id and the published property it maps onto.
struct TOVIXUIPropertyName
{
    Integer ID;
    const char16_t* Name;
};

// ---- The component ----

class TOVIXUIComponent : public TOVIXMappedObjectAdapter
{
    RTL_CLASS(TOVIXUIComponent, TOVIXMappedObjectAdapter)
public:
    TOVIXUIComponent(IInterface* AEventsHandler, TComponent* AOwner, bool AOwnsObject = false);
    void AfterConstruction() override;
    void BeforeDestruction() override;

    [[nodiscard]] IInterface* EventsHandler() const { return FEventsHandler.get(); }
    // IOVIXUIChangeEvents.OnChanged, when the handler answers it.
    void NotifyChange();
    // Calls ACall(I*) when the handler answers I; false when it does not or when the handler raised.
    template <class I, class TCall> bool Fire(TCall&& ACall);
    // What events pass as their Sender.
    [[nodiscard]] virtual IInterface* Sender();

protected:
    // The wrapped component; the base makes none.
    [[nodiscard]] virtual TComponent* CreateComponent(TComponent* AOwner);
    // The ids onto published properties.
    virtual void MapProperties() {}
    // Hooks the wrapped object's events; UnbindEvents clears exactly those.
    virtual void BindEvents() {}
    virtual void UnbindEvents() {}
    // Maps the id onto the wrapped object's property of that name, else onto the adapter's own.
    void MapOwnOrObject(Integer APropertyID, UnicodeStringView AName);
    // Maps each id onto AInstance's property of its name, else onto the adapter's own.
    void MapIds(std::initializer_list<TOVIXUIPropertyName> AIds, TObject* AInstance);
    // ABody() behind the access check and the exception barrier: its HRESULT, or S_OK when it returns
    // nothing.
    template <class TBody> HRESULT RunChecked(TBody&& ABody);

private:
    TInterfacePtr<IInterface> FEventsHandler;
    TComponent* FOwner;
};

template <class I, class TCall> bool TOVIXUIComponent::Fire(TCall&& ACall)
{
    TInterfacePtr<I> Events;
    if (!Supports(FEventsHandler.get(), Events)) return false;
    // A handler may drop the last reference to the adapter; it stays until the call returns.
    TInterfacePtr<IInterface> Self;
    if (RefCount() > 0) Self = Sender();
    try {
        ACall(Events.get());
        return true;
    } catch (...) {
        TOVIXCore::HandlePluginException();
        return false;
    }
}

template <class TBody> HRESULT TOVIXUIComponent::RunChecked(TBody&& ABody)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    return ApiBarrier([&]() -> HRESULT {
        if constexpr (std::is_void_v<std::invoke_result_t<TBody&>>) {
            ABody();
            return S_OK;
        } else {
            return ABody();
        }
    });
}

// ---- The control ----

class TOVIXUIControl
    : public TOVIXPropertyListOf<TOVIXUIComponent, IOVIXUIControl, IOVIXUIDPIAwareness, IOVIXDPIAware>
{
    RTL_CLASS(TOVIXUIControl, TOVIXUIComponent)
public:
    TOVIXUIControl(IInterface* AEventsHandler, TComponent* AOwner);

    [[nodiscard]] TControl* Control() { return static_cast<TControl*>(GetObject()); }
    IInterface* Sender() override { return static_cast<IOVIXUIControl*>(this); }
    // 96 while DPIAware, else the control's current DPI.
    [[nodiscard]] Integer DPI();
    [[nodiscard]] bool DPIAware() const { return FDPIAware; }
    [[nodiscard]] TZOLSubControlOptions* SubControlOptions() const { return FSubControlOptions; }
    // Unbinds the events and drops the link to the control (its form is being destroyed).
    virtual void Detach();

    // IOVIXUIControl
    HRESULT GetPlacement(TOVIXUIControlPlacement* APlacement) override;
    HRESULT GetPlacementConstraints(TOVIXUIControlPlacementConstraints* AConstraints) override;
    HRESULT SetPlacement(const TOVIXUIControlPlacement& APlacement) override;
    HRESULT SetPlacementConstraints(const TOVIXUIControlPlacementConstraints& AConstraints) override;
    HRESULT ClientToScreen(TPoint* APoint) override;
    HRESULT ScreenToClient(TPoint* APoint) override;
    HRESULT PaintTo(HDC ADC, Integer X, Integer Y) override;
    HRESULT Invalidate() override;
    // IOVIXUIDPIAwareness
    Integer GetDPIAware() override { return FDPIAware ? -1 : 0; }
    HRESULT SetDPIAware(Integer AValue) override;
    // IOVIXDPIAware
    Integer GetDPI() override { return DPI(); }
    HRESULT SetDPI(Integer) override { return E_NOTIMPL; }

    // Published for controls that do not publish them themselves.
    [[nodiscard]] bool ControlEnabled() { return Control()->Enabled(); }
    void SetControlEnabled(bool AValue) { Control()->SetEnabled(AValue); }
    [[nodiscard]] bool ControlVisible() { return Control()->Visible(); }
    void SetControlVisible(bool AValue) { Control()->SetVisible(AValue); }
    [[nodiscard]] UnicodeString ControlHint() { return Control()->Hint(); }
    void SetControlHint(const UnicodeString& AValue) { Control()->SetHint(AValue); }

protected:
    void MapProperties() override;
    void BindEvents() override;
    void UnbindEvents() override;
    // SetPlacement without the access check.
    virtual void DoSetPlacement(const TOVIXUIControlPlacement& APlacement);
    // The control's event that BindEvents turns into OnChanged (a click or a change); nil for none.
    [[nodiscard]] virtual TNotifyEvent* ChangeEventSource() { return nullptr; }
    // Ids 4 (the parent) and 5 (the popup menu).
    TInterfacePtr<IInterface> DoGetValueAsObject(Integer APropertyID) override;
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override;

    // From 96-DPI units to the control's and back; values held within +-32767 first.
    [[nodiscard]] Integer Scale(Integer AValue);
    [[nodiscard]] Integer Unscale(Integer AValue);
    [[nodiscard]] TRect ScaleRect(const TRect& R);
    [[nodiscard]] TRect UnscaleRect(const TRect& R);

private:
    void SetParentControl(TControl* AParent);
    void NotifyParentAdapter(TControl* AParent, bool AAdding);

    // Event hooks
    void ContextPopup(TObject* Sender, TPoint MousePos, bool& Handled);
    void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void MouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
    void MouseLeave(TObject* Sender);
    void MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void MouseWheel(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled);
    void BoundsChanged(TObject* Sender);
    void ChangeEvent(TObject*) { NotifyChange(); }

    bool FDPIAware = false;
    TZOLSubControlOptions* FSubControlOptions = nullptr;
};

// A control adapter (TBase) that also answers I, an interface derived from IOVIXUIControl: I's control
// and property-list methods are the adapter's own.
template <class TBase, class I, class... IOthers>
class TOVIXUIControlOf : public TOVIXPropertyListOf<TBase, I, IOthers...>
{
public:
    using TOVIXPropertyListOf<TBase, I, IOthers...>::TOVIXPropertyListOf;

    HRESULT GetPlacement(TOVIXUIControlPlacement* P) override { return TBase::GetPlacement(P); }
    HRESULT GetPlacementConstraints(TOVIXUIControlPlacementConstraints* C) override
    {
        return TBase::GetPlacementConstraints(C);
    }
    HRESULT SetPlacement(const TOVIXUIControlPlacement& P) override { return TBase::SetPlacement(P); }
    HRESULT SetPlacementConstraints(const TOVIXUIControlPlacementConstraints& C) override
    {
        return TBase::SetPlacementConstraints(C);
    }
    HRESULT ClientToScreen(TPoint* P) override { return TBase::ClientToScreen(P); }
    HRESULT ScreenToClient(TPoint* P) override { return TBase::ScreenToClient(P); }
    HRESULT PaintTo(HDC ADC, Integer X, Integer Y) override { return TBase::PaintTo(ADC, X, Y); }
    HRESULT Invalidate() override { return TBase::Invalidate(); }
};

// ---- The windowed control ----

class TOVIXUIWinControl : public TOVIXUIControlOf<TOVIXUIControl, IOVIXUIWinControl, IOVIXUIControlContainer>
{
    RTL_CLASS(TOVIXUIWinControl, TOVIXUIControl)
public:
    TOVIXUIWinControl(IInterface* AEventsHandler, TComponent* AOwner);

    [[nodiscard]] TWinControl* WinControl() { return static_cast<TWinControl*>(GetObject()); }
    IInterface* Sender() override { return static_cast<IOVIXUIWinControl*>(this); }
    void Detach() override;
    [[nodiscard]] const std::vector<TInterfacePtr<IOVIXUIControl>>& Controls() const { return FControls; }

    // IOVIXUIWinControl
    HRESULT GetControl(Integer AIndex, const TGUID& AIID, void** AObj) override;
    Integer GetControlCount() override { return Integer(FControls.size()); }
    HWND GetHandle() override;
    Integer HasHandle() override;
    HRESULT SetFocus() override;
    // IOVIXUIControlContainer
    HRESULT ControlAdding(IOVIXUIControl* AControl) override;
    HRESULT ControlRemoving(IOVIXUIControl* AControl) override;

    // Published for controls that do not publish it themselves.
    [[nodiscard]] Integer ControlTabOrder() { return WinControl()->TabOrder(); }
    void SetControlTabOrder(Integer AValue) { WinControl()->SetTabOrder(AValue); }

protected:
    void MapProperties() override;
    void BindEvents() override;
    void UnbindEvents() override;
    // Children align once per batch.
    void DoBeginUpdate() override;
    void DoEndUpdate() override;
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;

private:
    void Enter(TObject* Sender);
    void Exit(TObject* Sender);
    void KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void KeyPress(TObject* Sender, Char& Key);
    void KeyUp(TObject* Sender, Word& Key, TShiftState Shift);
    void WinContextPopup(TObject* Sender, TPoint MousePos, bool& Handled);

    std::vector<TInterfacePtr<IOVIXUIControl>> FControls;
};

// A windowed adapter (TBase) that also answers I, an interface derived from IOVIXUIWinControl.
template <class TBase, class I, class... IOthers> class TOVIXUIWinControlOf : public TOVIXUIControlOf<TBase, I, IOthers...>
{
public:
    using TOVIXUIControlOf<TBase, I, IOthers...>::TOVIXUIControlOf;

    HRESULT GetControl(Integer AIndex, const TGUID& AIID, void** AObj) override
    {
        return TBase::GetControl(AIndex, AIID, AObj);
    }
    Integer GetControlCount() override { return TBase::GetControlCount(); }
    HWND GetHandle() override { return TBase::GetHandle(); }
    Integer HasHandle() override { return TBase::HasHandle(); }
    HRESULT SetFocus() override { return TBase::SetFocus(); }
};

// ---- Font, colour schema, UI mode ----

// A TFont (made at 96 pixels per inch) beside a plain component owned by Owner; GetObject hands out the
// font.
class TOVIXUIFont final : public TOVIXPropertyListOf<TOVIXUIComponent, IOVIXUIFont>
{
    RTL_CLASS(TOVIXUIFont, TOVIXUIComponent)
public:
    TOVIXUIFont(IInterface* AEventsHandler, TComponent* AOwner);
    ~TOVIXUIFont() override;

    TObject* GetObject() override;
    [[nodiscard]] TFont* Font() const { return FFont; }

    // Published: the colour as ARGB, and the font text form.
    [[nodiscard]] Cardinal Color() const;
    void SetColor(Cardinal AValue);
    [[nodiscard]] UnicodeString AsText() const;
    void SetAsText(const UnicodeString& AValue);

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;

private:
    TFont* FFont;
};

class TOVIXUIColorSchema final : public TOVIXPropertyListOf<TOVIXPropertyList, IOVIXUIColorSchema>
{
    RTL_CLASS(TOVIXUIColorSchema, TOVIXPropertyList)
public:
    TOVIXUIColorSchema() = default;

    HRESULT ApplyToAlphaColor(Cardinal* AColor) override;
    HRESULT ApplyToColor(Integer* AColor) override;
    HRESULT ApplyToPixels(void* APixels, Integer ACount) override;
    HRESULT ApplyToImage(IInterface* AImage) override;
};

class TOVIXUIMode final : public TOVIXPropertyListOf<TOVIXPropertyList, IOVIXUIMode>
{
    RTL_CLASS(TOVIXUIMode, TOVIXPropertyList)
public:
    TOVIXUIMode() = default;

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
};

// ---- Custom drawing ----

class TOVIXUICustomDraw
{
public:
    TOVIXUICustomDraw() = delete;

    // OnDraw(Sender, the canvas's context, R) when the handler answers IOVIXUIDrawEvents; false
    // otherwise (the caller paints by itself).
    static bool Draw(IInterface* ASender, IInterface* AEventsHandler, TCanvas* ACanvas, const TRect& R);
};

// ---- Conversions ----

// 1 Alt, 2 Ctrl, 4 Shift.
[[nodiscard]] Integer OVIXUIModifiers(TShiftState AShift);
// 0 left, 1 right, 2 middle.
[[nodiscard]] Integer OVIXUIMouseButton(TMouseButton AButton);
