/*
 * Builds windows on behalf of plug-ins and lets them be driven through reference-counted adapters.
 * The adapter creates the form, maps numeric property ids onto it and hangs its own methods on the
 * form's events and hooks; these pass what happens to the plug-in's handler through Fire. Calls go
 * the other way through an access check before they reach the form. Both sides share the form's
 * lifetime: the adapter keeps a reference to itself until the form's OnDestroy, and closing,
 * releasing and the modal loop meet in DoRelease, which decides when the form may go.
 */
#include "OVIX.UI.Forms.h"

#include "OVIX.Core.h"
#include "OVIX.Streams.h"

#include "Graphics.Icon.h"
#include "UI.Input.h"
#include "UI.Painting.h"
#include "RTL.Properties.h"
#include "RTL.Streams.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.ObjectLinks.h"
#include "ZOL.UI.Application.h"
#include "ZOL.Utils.DPIAware.h"

#include <algorithm>

// TOVIXUIFormControl::MapProperties finds these properties by their names, so a name changed here
// must change there too. Style has no setter and is read-only.
RTL_PUBLISH(TOVIXUIForm)
{
    using C = TOVIXUIForm;
    P.Property(u"BorderWidth", &C::BorderWidth96, &C::SetBorderWidth96);
    P.Property(u"ClientHeight", &C::ClientHeight96, &C::SetClientHeight96);
    P.Property(u"ClientWidth", &C::ClientWidth96, &C::SetClientWidth96);
    P.Property(u"CloseByEscape", &C::CloseByEscape, &C::SetCloseByEscape);
    P.Property(u"ModalResult", &C::FormModalResult, &C::SetFormModalResult);
    P.Property(u"Style", &C::StyleValue);
}

RTL_DEFINE_CLASS(TOVIXUILayeredForm);
RTL_DEFINE_CLASS(TOVIXUIFormControl);
RTL_DEFINE_CLASS(TOVIXUILayeredFormControl);

namespace {

// Ids 32's values, in the order of their numbers.
constexpr TFormBorderStyle BorderStyles[] = {TFormBorderStyle::bsSizeable,   TFormBorderStyle::bsSingle,
                                             TFormBorderStyle::bsDialog,     TFormBorderStyle::bsToolWindow,
                                             TFormBorderStyle::bsSizeToolWin, TFormBorderStyle::bsNone};

bool IsSizeable(TFormBorderStyle AStyle)
{
    return AStyle == TFormBorderStyle::bsSizeable || AStyle == TFormBorderStyle::bsSizeToolWin;
}

// A negative GetKeyState means that the key is down, since the high bit of its SHORT is set. The
// bits add up: Ctrl with Shift gives 2 | 4 = 6.
Integer ModifiersNow()
{
    Integer Result = 0;
    if (GetKeyState(VK_MENU) < 0) Result |= 1;
    if (GetKeyState(VK_CONTROL) < 0) Result |= 2;
    if (GetKeyState(VK_SHIFT) < 0) Result |= 4;
    return Result;
}

} // namespace

// ---- Icons ----

HRESULT OVIXUIIconFromObject(IInterface* AValue, TIcon& AIcon)
{
    // Emptied first, so that a null AValue succeeds with an empty icon.
    AIcon.Assign(nullptr);
    if (!AValue) return S_OK;
    TMemoryStream Bytes;
    TInterfacePtr<IZOLImage> Image;
    TInterfacePtr<IOVIXImageContainer> Container;
    TInterfacePtr<IOVIXStream> Stream;
    try {
        // The order decides for an object with several interfaces: image, then container, then
        // stream. An image object whose GetImage is null falls through to the later tests. The
        // picture is encoded as PNG in memory, so that the icon loads it by the same path as a
        // container's raw bytes.
        if (Supports(AValue, Image) && Image->GetImage()) {
            Image->GetImage()->SaveToStream(&Bytes, TZOLImageFormat::Of<TZOLImageFormatPNG>());
        } else if (Supports(AValue, Container)) {
            if (Container->GetData() && Container->GetDataSize() > 0)
                Bytes.WriteBuffer(Container->GetData(), Container->GetDataSize());
        } else if (Supports(AValue, Stream)) {
            // The stream is read directly through the wrapper and needs no copy in Bytes, hence
            // the early return.
            TOVIXStreamWrapper Wrapper(Stream.get());
            AIcon.LoadFromStream(&Wrapper);
            return S_OK;
        } else {
            return E_INVALIDARG;
        }
        // Writing left the position at the end; without the rewind the load would find nothing to
        // read.
        Bytes.SetPosition(0);
        AIcon.LoadFromStream(&Bytes);
    } catch (const Exception&) {
        return E_INVALIDARG;
    }
    return S_OK;
}

// ---- The form ----

TOVIXUIForm::TOVIXUIForm(TComponent* AOwner, Integer AFlags, HWND AOwnerWindow)
    : TZOLLocalizableForm(AOwner, 0), FFlags(AFlags), FOwnerWindow(AOwnerWindow)
{
    // When FindControl knows no control for the window, the form stays without a parent and
    // CreateParams treats it as a top-level window.
    if (FFlags & OVIXUIFormChild)
        if (TWinControl* Parent = FindControl(AOwnerWindow)) SetParent(Parent);
    SetBounds(Left(), Top(), 160, 100);
    // A negative height is the character height without internal leading. -11 is meant for 96 DPI;
    // at 192 DPI it becomes -22.
    Font()->SetHeight(zoScaleByDpi(-11, CurrentPPI()));
}

UnicodeString TOVIXUIForm::LangSection()
{
    return FLangSectionName.empty() ? Name() : FLangSectionName;
}

void TOVIXUIForm::Localize()
{
    inherited::Localize();
    if (OnLocalizeHook) OnLocalizeHook(this);
}

Integer TOVIXUIForm::BorderWidth96()
{
    return zoUnscaleByDpi(FBorderWidth, CurrentPPI());
}

// Takes 96-DPI units and stores pixels. At 144 DPI a 160 x 100 pixel form turns 8 into 12, while
// 40 would give 60 and is cut to the limit of 50. The outer max keeps the upper bound of
// std::clamp from falling below its lower one, which would be undefined.
void TOVIXUIForm::SetBorderWidth96(Integer AValue)
{
    // Never more than half the form, so that the sizing band leaves a caption.
    const Integer Limit = std::min(Width(), Height()) / 2;
    FBorderWidth = std::clamp(zoScaleByDpi(std::clamp(AValue, 0, 32767), CurrentPPI()), 0, std::max(0, Limit));
    Invalidate();
}

Integer TOVIXUIForm::ClientHeight96()
{
    return zoUnscaleByDpi(ClientHeight(), CurrentPPI());
}

void TOVIXUIForm::SetClientHeight96(Integer AValue)
{
    SetClientHeight(zoScaleByDpi(std::clamp(AValue, 0, 32767), CurrentPPI()));
}

Integer TOVIXUIForm::ClientWidth96()
{
    return zoUnscaleByDpi(ClientWidth(), CurrentPPI());
}

void TOVIXUIForm::SetClientWidth96(Integer AValue)
{
    SetClientWidth(zoScaleByDpi(std::clamp(AValue, 0, 32767), CurrentPPI()));
}

Integer TOVIXUIForm::StyleValue() const
{
    return TZOLApplication::IsDarkMode() ? 1 : 0;
}

void TOVIXUIForm::CreateParams(TCreateParams& AParams)
{
    inherited::CreateParams(AParams);
    if (FFlags & OVIXUIFormLayered) AParams.ExStyle |= WS_EX_LAYERED;
    // A borderless top-level form behaves like a popup: a click does not activate it, and without
    // an owner window it is neither kept above another window nor hidden when that one is
    // minimized. Forms with a parent are left out, since they need WndParent to be child windows.
    if (!Parent() && BorderStyle() == TFormBorderStyle::bsNone) {
        AParams.ExStyle |= WS_EX_NOACTIVATE;
        AParams.WndParent = nullptr;
    }
}

void TOVIXUIForm::DoShow()
{
    // Colours and texts are refreshed before the inherited call, so the plug-in's hooks have run
    // by the time the form's own show handling starts.
    UpdateColors();
    Localize();
    inherited::DoShow();
}

void TOVIXUIForm::UpdateColors()
{
    inherited::UpdateColors();
    if (OnColorsUpdatedHook) OnColorsUpdatedHook(this);
}

void TOVIXUIForm::DpiChanged()
{
    inherited::DpiChanged();
    if (OnRescaledHook) OnRescaledHook(this);
}

void TOVIXUIForm::Notification(TComponent* AComponent, TOperation AOperation)
{
    inherited::Notification(AComponent, AOperation);
    // A component owned by this form is going away, so its object link is released while the
    // pointer is still valid. Components of other owners also send notifications here and are left
    // alone.
    if (AOperation == TOperation::opRemove && AComponent->Owner() == this) TZOLObjectLinks::Release(AComponent);
}

void TOVIXUIForm::PaintWindow(HDC ADC)
{
    inherited::PaintWindow(ADC);
    if (OnDrawHook) OnDrawHook(ADC, ClientRect());
}

// ---- The layered form ----

TOVIXUILayeredForm::TOVIXUILayeredForm(TComponent* AOwner, HWND AOwnerWindow)
    : TOVIXUIForm(AOwner, OVIXUIFormLayered, AOwnerWindow), FDib(TZOLDib::Create())
{}

TOVIXUILayeredForm::~TOVIXUILayeredForm()
{
    // The form owns the DIB; Dib() only lends it, so a pointer from there must not outlive the
    // form.
    delete FDib;
}

// Redraws at once instead of waiting for a paint message, so each call costs a full drawing.
// Before the window exists there is nothing to update, and asking for Handle() could create it too
// early.
void TOVIXUILayeredForm::Invalidate()
{
    if (HandleAllocated()) UpdateLayer();
}

void TOVIXUILayeredForm::UpdateLayer()
{
    const TRect R = ClientRect();
    if (!FDib->Resize(R)) FDib->Reset();
    // A form without a client area ends here: the draw hook is not called and the window is not
    // updated.
    if (FDib->Empty()) return;
    if (OnDrawHook) OnDrawHook(FDib->Handle(), R);
    // 255 leaves the transparency to the picture's own alpha; with AlphaBlend set, AlphaBlendValue
    // fades the whole window on top of that.
    zoUpdateLayeredWindow(Handle(), FDib->Handle(), BoundsRect(), AlphaBlend() ? AlphaBlendValue() : 255);
}

// P is in client coordinates. Top and bottom are tested before the sides, so that the corners win.
// With a 160 x 100 form and a band of 8, (3, 4) gives HTTOPLEFT, (155, 50) gives HTRIGHT because
// 155 >= 152, and (80, 50) gives HTCAPTION, which lets the user drag the form by its inside.
Integer TOVIXUILayeredForm::HitTest(TPoint P)
{
    if (!IsSizeable(BorderStyle())) return HTCLIENT;
    // Clamped again, because the form may have shrunk since SetBorderWidth96 compared the width
    // with its size.
    const Integer Band = std::clamp(BorderWidthPixels(), 0, std::min(Width(), Height()) / 2);
    const bool Left = P.X < Band;
    const bool Right = P.X >= Width() - Band;
    const bool Top = P.Y < Band;
    const bool Bottom = P.Y >= Height() - Band;
    if (Top) return Left ? HTTOPLEFT : Right ? HTTOPRIGHT : HTTOP;
    if (Bottom) return Left ? HTBOTTOMLEFT : Right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (Left) return HTLEFT;
    if (Right) return HTRIGHT;
    return HTCAPTION;
}

void TOVIXUILayeredForm::WndProc(TMessage& AMessage)
{
    switch (AMessage.Msg) {
    case WM_PAINT: {
        // Marks the window as painted; otherwise Windows would keep sending WM_PAINT.
        ValidateRect(Handle(), nullptr);
        AMessage.Result = 0;
        return;
    }
    case WM_ERASEBKGND: AMessage.Result = 1; return;
    case WM_NCHITTEST:
        AMessage.Result = HitTest(ScreenToClient(PointFromLParam(AMessage.LParam)));
        return;
    // The inside of a sizeable form counts as caption, so a right click there arrives as a
    // non-client message. It is turned into a context menu request; LParam holds screen
    // coordinates in both messages.
    case WM_NCRBUTTONUP:
        Perform(WM_CONTEXTMENU, WPARAM(Handle()), AMessage.LParam);
        AMessage.Result = 0;
        return;
    case WM_SIZE:
        // The inherited handling comes first, so that the redraw works with the new size.
        inherited::WndProc(AMessage);
        Invalidate();
        return;
    default: inherited::WndProc(AMessage);
    }
}

// ---- The form adapter ----

TOVIXUIFormControl::TOVIXUIFormControl(IInterface* AEventsHandler, TComponent* AOwner, const UnicodeString& AName,
                                       HWND AOwnerWindow, Integer AFlags)
    : TOVIXUIWinControlOf(AEventsHandler, AOwner), FFlags(AFlags), FOwnerWindow(AOwnerWindow), FName(AName)
{}

TComponent* TOVIXUIFormControl::CreateComponent(TComponent* AOwner)
{
    return TOVIXUIForm::Create(AOwner, FFlags, FOwnerWindow);
}

// Common path of the simple calls: a refused access check returns its own code and ACall never
// runs, otherwise the result is S_OK once ACall has returned.
template <class TCall> HRESULT TOVIXUIFormControl::Checked(TCall&& ACall)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    return ApiBarrier([&] {
        ACall(Form());
        return S_OK;
    });
}

void TOVIXUIFormControl::MapProperties()
{
    inherited::MapProperties();
    TOVIXUIForm* F = Form();
    F->SetLangSectionName(FName);
    F->SetDoubleBuffered(true);
    F->SetShowHint(true);
    if (FFlags & OVIXUIFormChild) F->SetBorderStyle(TFormBorderStyle::bsNone);
    // Without an owner window the form is centred on the screen. With one, it is centred on its
    // owner if that is a top-level form, else on the main form. DoSetPlacement overrides this
    // choice later.
    if (!FOwnerWindow)
        F->SetPosition(TPosition::poScreenCenter);
    else if (auto* OwnerForm = dynamic_cast<TCustomForm*>(F->Owner()); OwnerForm && !OwnerForm->Parent())
        F->SetPosition(TPosition::poOwnerFormCenter);
    else
        F->SetPosition(TPosition::poMainFormCenter);
    // Ids 31, 32 and 35 are missing on purpose: the variant and object methods below translate
    // them in code.
    constexpr struct
    {
        Integer ID;
        const char16_t* Name;
    } FormIds[] = {{33, u"Caption"},       {34, u"CloseByEscape"}, {36, u"BorderWidth"},
                   {37, u"ShowInTaskBar"}, {38, u"Style"},         {39, u"StayOnTop"},
                   {40, u"ModalResult"},   {41, u"ClientHeight"},  {42, u"ClientWidth"}};
    for (const auto& Id : FormIds) MapProperty(Id.ID, Id.Name, F);
}

void TOVIXUIFormControl::BindEvents()
{
    inherited::BindEvents();
    // The hooks and the self reference are in place before OnCreated fires, so a handler that
    // already changes or releases the form there gets the resulting events.
    TOVIXUIForm* F = Form();
    F->OnActivate = TNotifyEvent(this, &TOVIXUIFormControl::FormActivate);
    F->OnDeactivate = TNotifyEvent(this, &TOVIXUIFormControl::FormDeactivate);
    F->OnCloseQuery = TCloseQueryEvent(this, &TOVIXUIFormControl::FormCloseQuery);
    F->OnDestroy = TNotifyEvent(this, &TOVIXUIFormControl::FormDestroy);
    F->OnShortCut = TShortCutEvent(this, &TOVIXUIFormControl::FormShortCut);
    F->OnDrawHook = TDelegate<void(HDC, const TRect&)>(this, &TOVIXUIFormControl::FormDraw);
    F->OnLocalizeHook = TNotifyEvent(this, &TOVIXUIFormControl::FormLocalized);
    F->OnColorsUpdatedHook = TNotifyEvent(this, &TOVIXUIFormControl::FormColorsUpdated);
    F->OnRescaledHook = TNotifyEvent(this, &TOVIXUIFormControl::FormRescaled);
    // Kept until the form is destroyed; the form is created now.
    FSelfReference = Sender();
    (void)Fire<IOVIXUIFormEvents>([this](IOVIXUIFormEvents* E) { E->OnCreated(Sender()); });
}

void TOVIXUIFormControl::UnbindEvents()
{
    TOVIXUIForm* F = Form();
    F->OnActivate = nullptr;
    F->OnDeactivate = nullptr;
    F->OnCloseQuery = nullptr;
    F->OnShortCut = nullptr;
    F->OnDrawHook = nullptr;
    F->OnLocalizeHook = nullptr;
    F->OnColorsUpdatedHook = nullptr;
    F->OnRescaledHook = nullptr;
    // OnDestroy may be the event that is running.
    if (!FDestroying) F->OnDestroy = nullptr;
    inherited::UnbindEvents();
}

void TOVIXUIFormControl::DoSetPlacement(const TOVIXUIControlPlacement& APlacement)
{
    inherited::DoSetPlacement(APlacement);
    // Without this the centring chosen in MapProperties would move the form away from the given
    // place when it is shown.
    Form()->SetPosition(TPosition::poDesigned);
}

// Properties in code

void TOVIXUIFormControl::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    TOVIXUIForm* F = Form();
    switch (APropertyID) {
    case 31: {
        // One bit for each icon: system menu with maximize reads as 1 | 4 = 5.
        const TBorderIcons Icons = F->BorderIcons();
        AValue = Variant((Icons.Contains(TBorderIcon::biSystemMenu) ? 1 : 0) |
                         (Icons.Contains(TBorderIcon::biMinimize) ? 2 : 0) |
                         (Icons.Contains(TBorderIcon::biMaximize) ? 4 : 0));
        return;
    }
    case 32: {
        // The number is the index in BorderStyles, so bsDialog reads as 2. A style that is not in
        // the table would read as 6, the table's size.
        const auto* Found = std::find(std::begin(BorderStyles), std::end(BorderStyles), F->BorderStyle());
        AValue = Variant(Integer(Found - std::begin(BorderStyles)));
        return;
    }
    // Icons have no handle that a plug-in could hold here: the integer form reads whether one is set.
    case 35: AValue = Variant(F->Icon()->GetEmpty() ? 0 : 1); return;
    default: inherited::DoGetValueAsVariant(APropertyID, AValue, AResult);
    }
}

void TOVIXUIFormControl::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult)
{
    TOVIXUIForm* F = Form();
    switch (APropertyID) {
    case 31: {
        // Other bits are ignored: 13 sets the same icons as 5.
        const Integer Flags = AValue.AsInteger();
        TBorderIcons Icons;
        if (Flags & 1) Icons.Include(TBorderIcon::biSystemMenu);
        if (Flags & 2) Icons.Include(TBorderIcon::biMinimize);
        if (Flags & 4) Icons.Include(TBorderIcon::biMaximize);
        F->SetBorderIcons(Icons);
        return;
    }
    case 32: {
        const Integer Value = AValue.AsInteger();
        // Numbers outside 0 to 5 fall back to bsSizeable instead of failing.
        F->SetBorderStyle(Value >= 0 && Value < Integer(std::size(BorderStyles)) ? BorderStyles[Value]
                                                                                : TFormBorderStyle::bsSizeable);
        return;
    }
    case 35:
        // A raw handle from outside is not taken; 0 gives the application's icon.
        if (AValue.AsInt64() == 0)
            F->SetIcon(nullptr);
        else
            AResult = E_INVALIDARG;
        return;
    default: inherited::DoSetValueAsVariant(APropertyID, AValue, AResult);
    }
}

void TOVIXUIFormControl::DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult)
{
    if (APropertyID != 35) return inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
    TIcon Icon;
    // The icon is built in a local first, so an unsuitable object leaves the form's present icon
    // unchanged.
    AResult = OVIXUIIconFromObject(AValue, Icon);
    if (ApiSucceeded(AResult)) Form()->SetIcon(AValue ? &Icon : nullptr);
}

// IOVIXUIForm

HRESULT TOVIXUIFormControl::Close()
{
    return Checked([](TOVIXUIForm* F) { F->Close(); });
}

// The result is cleared before the search, so the caller finds null on E_FAIL (no active control)
// and on E_NOINTERFACE (the active control has no adapter). On success Detach hands over the
// reference, which the caller must release.
HRESULT TOVIXUIFormControl::GetFocusedControl(IOVIXUIWinControl** AControl)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    if (!AControl) return E_POINTER;
    *AControl = nullptr;
    TWinControl* Active = Form()->ActiveControl();
    if (!Active) return E_FAIL;
    TInterfacePtr<IOVIXUIWinControl> Adapter;
    if (!TZOLObjectLinks::Supports(Active, Adapter)) return E_NOINTERFACE;
    *AControl = Adapter.Detach();
    return S_OK;
}

HRESULT TOVIXUIFormControl::Localize()
{
    return Checked([](TOVIXUIForm* F) { F->Localize(); });
}

HRESULT TOVIXUIFormControl::Release(bool ADeferred)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    DoRelease(ADeferred);
    return S_OK;
}

// Does nothing once destruction has begun. A modal form must not vanish inside its own loop, so
// the loop is ended, with mrCancel unless a result is already set, and ShowModal does the release.
// A visible form with a window is released deferred even if ADeferred is false. Otherwise Free
// destroys it now; that runs FormDestroy, which may drop the last reference to this adapter, so no
// member may be touched afterwards.
void TOVIXUIFormControl::DoRelease(bool ADeferred)
{
    if (FDestroying) return;
    TOVIXUIForm* F = Form();
    if (F->FormState().Contains(TFormStateItem::fsModal)) {
        FReleaseAfterModal = true;
        if (F->ModalResult() == mrNone) F->SetModalResult(mrCancel);
    } else if (ADeferred || (F->Visible() && F->HandleAllocated())) {
        F->Release();
    } else {
        Free(F);
    }
}

Integer TOVIXUIFormControl::ShowModal()
{
    HRESULT Result;
    if (!CheckAccess(Result)) return -1;
    // The form may be destroyed during the loop and drop FSelfReference; this reference keeps the
    // adapter alive until the call returns.
    const TInterfacePtr<IInterface> KeepAlive(Sender());
    return ApiBarrier(
        [this] {
            TOVIXUIForm* F = Form();
            // Cleared for each run, so that a request from an earlier run cannot release the form
            // now. Form() is asked again after the loop, because the form may be gone by then.
            FReleaseAfterModal = false;
            const Integer ModalResult = F->ShowModal();
            if (FReleaseAfterModal && Form()) Form()->Release();
            return ModalResult;
        },
        -1);
}

HRESULT TOVIXUIFormControl::BringToFront()
{
    return Checked([](TOVIXUIForm* F) { F->BringToFront(); });
}

HRESULT TOVIXUIFormControl::RestorePlacement()
{
    HRESULT Result;
    // Checked repeats this test, but Form() is already used on the next line and needs it first. A
    // form without a settings section has nowhere to read a position from and answers E_NOTIMPL.
    if (!CheckAccess(Result)) return Result;
    if (Form()->ConfigSection().empty()) return E_NOTIMPL;
    return Checked([](TOVIXUIForm* F) { F->LoadPosition(CoreConfig()); });
}

HRESULT TOVIXUIFormControl::SavePlacement()
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    if (Form()->ConfigSection().empty()) return E_NOTIMPL;
    return Checked([](TOVIXUIForm* F) { F->SavePosition(CoreConfig()); });
}

HRESULT TOVIXUIFormControl::Hide()
{
    return Checked([](TOVIXUIForm* F) { F->Hide(); });
}

HRESULT TOVIXUIFormControl::Show()
{
    return Checked([](TOVIXUIForm* F) { F->ShowAndActivate(1); });
}

HRESULT TOVIXUIFormControl::ShowWithoutActivation()
{
    return Checked([](TOVIXUIForm* F) { F->ShowAndActivate(2); });
}

// Event hooks

void TOVIXUIFormControl::FormActivate(TObject*)
{
    (void)Fire<IOVIXUIFormEvents>([this](IOVIXUIFormEvents* E) { E->OnActivated(Sender()); });
}

void TOVIXUIFormControl::FormDeactivate(TObject*)
{
    (void)Fire<IOVIXUIFormEvents>([this](IOVIXUIFormEvents* E) { E->OnDeactivated(Sender()); });
}

void TOVIXUIFormControl::FormCloseQuery(TObject*, bool& CanClose)
{
    // The answer is an integer flag: -1 is the usual true, but any value other than 0 allows
    // closing. With no form-events handler, Fire returns false and CanClose keeps its value.
    Integer Allowed = CanClose ? -1 : 0;
    if (!Fire<IOVIXUIFormEvents>([&](IOVIXUIFormEvents* E) { E->OnCloseQuery(Sender(), Allowed); })) {
        // A handler that raised keeps the form as it is.
        TInterfacePtr<IOVIXUIFormEvents> Events;
        if (Supports(EventsHandler(), Events)) CanClose = false;
        return;
    }
    // A modal form that may close gets CanClose = true, so that its loop ends and ShowModal
    // releases it. A non-modal one has its release queued by DoRelease and gets false, because the
    // usual closing would only hide it.
    const bool Modal = Form()->FormState().Contains(TFormStateItem::fsModal);
    if (Allowed != 0) DoRelease(true);
    CanClose = Allowed != 0 && Modal;
}

void TOVIXUIFormControl::FormDestroy(TObject*)
{
    // Set before the event, so that a Release called from OnDestroyed returns at once instead of
    // destroying the form twice, and so that UnbindEvents leaves the running OnDestroy alone.
    FDestroying = true;
    (void)Fire<IOVIXUIFormEvents>([this](IOVIXUIFormEvents* E) { E->OnDestroyed(Sender()); });
    Detach();
    // The last statement: dropping the reference may free the adapter.
    const TInterfacePtr<IInterface> Self = std::move(FSelfReference);
}

void TOVIXUIFormControl::FormShortCut(TMessage& Msg, bool& Handled)
{
    // The handler starts from the present state and may change it either way; if Fire returns
    // false, Handled stays as it was.
    Integer Result = Handled ? -1 : 0;
    if (Fire<IOVIXUIFormEvents>([&](IOVIXUIFormEvents* E) {
            E->OnShortCut(Sender(), Integer(Msg.WParam), ModifiersNow(), Result);
        }))
        Handled = Result != 0;
}

void TOVIXUIFormControl::FormDraw(HDC ADC, const TRect& R)
{
    (void)Fire<IOVIXUIDrawEvents>([&](IOVIXUIDrawEvents* E) { E->OnDraw(Sender(), ADC, UnscaleRect(R)); });
}

void TOVIXUIFormControl::FormLocalized(TObject*)
{
    (void)Fire<IOVIXUIFormEvents>([this](IOVIXUIFormEvents* E) { E->OnLocalize(Sender()); });
}

void TOVIXUIFormControl::FormColorsUpdated(TObject*)
{
    // The same value as the form's Style property, so a handler can use either.
    const Integer Style = TZOLApplication::IsDarkMode() ? 1 : 0;
    (void)Fire<IOVIXUIFormEvents3>([&](IOVIXUIFormEvents3* E) { E->OnStyleChanged(Sender(), Style); });
}

void TOVIXUIFormControl::FormRescaled(TObject*)
{
    // The new DPI is passed twice, as one value serves both directions.
    const Integer Dpi = Form()->CurrentPPI();
    (void)Fire<IOVIXUIFormEvents2>([&](IOVIXUIFormEvents2* E) { E->OnScaled(Sender(), Dpi, Dpi); });
}

// ---- The layered form adapter ----

TOVIXUILayeredFormControl::TOVIXUILayeredFormControl(IInterface* AEventsHandler, TComponent* AOwner,
                                                     const UnicodeString& AName, HWND AOwnerWindow)
    : TOVIXUIFormControl(AEventsHandler, AOwner, AName, AOwnerWindow, OVIXUIFormLayered)
{}

TComponent* TOVIXUILayeredFormControl::CreateComponent(TComponent* AOwner)
{
    // Form() casts to TOVIXUIForm, so whatever is created here must derive from it. The layered
    // form passes OVIXUIFormLayered to its own base, which makes CreateParams add WS_EX_LAYERED.
    return TOVIXUILayeredForm::Create(AOwner, OwnerWindow());
}
