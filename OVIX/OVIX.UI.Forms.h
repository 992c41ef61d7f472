#pragma once

// The forms that plug-ins create, and their adapters.
//
// TOVIXUIForm is a localizable form made without a form resource, 160 x 100 pixels at first, with its
// language section (also its settings section) given at creation. TOVIXUILayeredForm shows its picture
// through a per-pixel-alpha window: it never paints through WM_PAINT; each invalidation redraws its DIB
// through the creator's IOVIXUIDrawEvents and puts it on the screen.
//
// TOVIXUIFormControl wraps a form: it holds a reference to itself from its creation until the form is
// destroyed (OnDestroy: Destroying, OnDestroyed, Detach, the reference dropped), so that a shown form
// outlives the plug-in's references. Closing asks the handler's OnCloseQuery; a form allowed to close is
// released (deferred) instead of hidden. A form without a form-events handler closes as a library form
// does (it hides). Main thread only.

#include "OVIX.UI.Controls.h"

#include "ZOL.UI.Forms.h"

class TIcon;
class TZOLDib;

// AIcon := the icon of an image, an image container or a stream of icon data (empty for nil); E_INVALIDARG
// for any other object and for data that holds no icon.
HRESULT OVIXUIIconFromObject(IInterface* AValue, TIcon& AIcon);

// Flags of CreateForm.
inline constexpr Integer OVIXUIFormChild = 1;
inline constexpr Integer OVIXUIFormLayered = 2;

class TOVIXUIForm : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXUIForm, TZOLLocalizableForm)
public:
    // A child form goes into the control of AOwnerWindow when there is one.
    TOVIXUIForm(TComponent* AOwner, Integer AFlags, HWND AOwnerWindow);

    [[nodiscard]] Integer Flags() const { return FFlags; }
    [[nodiscard]] HWND OwnerWindow() const { return FOwnerWindow; }
    // The section given at creation, else the form's Name.
    UnicodeString LangSection() override;
    void SetLangSectionName(const UnicodeString& AValue) { FLangSectionName = AValue; }
    // Then OnLocalizeHook.
    void Localize() override;

    // Published in 96-DPI units.
    [[nodiscard]] Integer BorderWidth96();
    void SetBorderWidth96(Integer AValue);
    [[nodiscard]] Integer ClientHeight96();
    void SetClientHeight96(Integer AValue);
    [[nodiscard]] Integer ClientWidth96();
    void SetClientWidth96(Integer AValue);
    [[nodiscard]] bool CloseByEscape() const { return FCloseByEscape; }
    void SetCloseByEscape(bool AValue) { FCloseByEscape = AValue; }
    // 1 while the application shows the dark look.
    [[nodiscard]] Integer StyleValue() const;
    [[nodiscard]] Integer FormModalResult() const { return ModalResult(); }
    void SetFormModalResult(Integer AValue) { SetModalResult(AValue); }

    // The adapter's hooks: painting (the context and the client rectangle, after the form's own), after
    // localizing, after recolouring, after rescaling.
    TDelegate<void(HDC ADC, const TRect& R)> OnDrawHook;
    TNotifyEvent OnLocalizeHook;
    TNotifyEvent OnColorsUpdatedHook;
    TNotifyEvent OnRescaledHook;

protected:
    bool CanCloseByEscape() override { return FCloseByEscape; }
    void CreateParams(TCreateParams& AParams) override;
    // Colours and texts again each time it is shown.
    void DoShow() override;
    void UpdateColors() override;
    void DpiChanged() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    void PaintWindow(HDC ADC) override;
    [[nodiscard]] Integer BorderWidthPixels() const { return FBorderWidth; }

private:
    Integer FFlags;
    Integer FBorderWidth = 0;
    HWND FOwnerWindow;
    bool FCloseByEscape = false;
    UnicodeString FLangSectionName;
};

class TOVIXUILayeredForm final : public TOVIXUIForm
{
    RTL_CLASS(TOVIXUILayeredForm, TOVIXUIForm)
public:
    TOVIXUILayeredForm(TComponent* AOwner, HWND AOwnerWindow);
    ~TOVIXUILayeredForm() override;

    // Redraws the picture and shows it.
    void Invalidate() override;
    [[nodiscard]] TZOLDib* Dib() const { return FDib; }
    // A sizeable form answers its border band and the caption; others the client.
    [[nodiscard]] Integer HitTest(TPoint P);

protected:
    void WndProc(TMessage& AMessage) override;

private:
    void UpdateLayer();

    TZOLDib* FDib;
};

class TOVIXUIFormControl : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUIForm2>
{
    RTL_CLASS(TOVIXUIFormControl, TOVIXUIWinControl)
public:
    TOVIXUIFormControl(IInterface* AEventsHandler, TComponent* AOwner, const UnicodeString& AName,
                       HWND AOwnerWindow, Integer AFlags);

    [[nodiscard]] TOVIXUIForm* Form() { return static_cast<TOVIXUIForm*>(GetObject()); }
    IInterface* Sender() override { return static_cast<IOVIXUIForm2*>(this); }
    [[nodiscard]] bool Destroying() const { return FDestroying; }
    // The components created with this form as their owner: they live as long as the adapter.
    void AddOwnedObject(IInterface* AObject) { FOwnedObjects.emplace_back(AObject); }

    // IOVIXUIForm
    HRESULT Close() override;
    HRESULT GetFocusedControl(IOVIXUIWinControl** AControl) override;
    HRESULT Localize() override;
    HRESULT Release(bool ADeferred) override;
    Integer ShowModal() override;
    HRESULT BringToFront() override;
    HRESULT RestorePlacement() override;
    HRESULT SavePlacement() override;
    HRESULT Hide() override;
    HRESULT Show() override;
    // IOVIXUIForm2
    HRESULT ShowWithoutActivation() override;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    void BindEvents() override;
    void UnbindEvents() override;
    void DoSetPlacement(const TOVIXUIControlPlacement& APlacement) override;
    // Ids 31 and 32 (border icons and style) and 35 as an integer.
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
    // Id 35 as an object: an image, an image container or a stream; nil for the application's icon.
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override;

    [[nodiscard]] Integer Flags() const { return FFlags; }
    [[nodiscard]] HWND OwnerWindow() const { return FOwnerWindow; }

private:
    void DoRelease(bool ADeferred);
    template <class TCall> HRESULT Checked(TCall&& ACall);

    // Event hooks
    void FormActivate(TObject* Sender);
    void FormDeactivate(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormDestroy(TObject* Sender);
    void FormShortCut(TMessage& Msg, bool& Handled);
    void FormDraw(HDC ADC, const TRect& R);
    void FormLocalized(TObject* Sender);
    void FormColorsUpdated(TObject* Sender);
    void FormRescaled(TObject* Sender);

    Integer FFlags;
    HWND FOwnerWindow;
    UnicodeString FName;
    std::vector<TInterfacePtr<IInterface>> FOwnedObjects;
    TInterfacePtr<IInterface> FSelfReference;
    bool FDestroying = false;
    bool FReleaseAfterModal = false;
};

class TOVIXUILayeredFormControl final : public TOVIXUIFormControl
{
    RTL_CLASS(TOVIXUILayeredFormControl, TOVIXUIFormControl)
public:
    TOVIXUILayeredFormControl(IInterface* AEventsHandler, TComponent* AOwner, const UnicodeString& AName,
                              HWND AOwnerWindow);

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
};
