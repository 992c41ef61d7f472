/*
 * Runs the embedded visualizations and passes their picture and the audio levels to bound
 * displays. A frame fetches data through an event and marks it as new; the active visualization
 * draws it into one shared buffer, which the displays and the full-screen form stretch into their
 * own rectangles. Buffer size, data flags and frame timer are derived from the clients and the
 * visualizations, and are recomputed when these change. FLock guards frames, drawing and
 * switching; nested calls take it again on the same thread, so it has to be re-entrant.
 */
#include "VOZ.Providers.Visual.h"

#include "VOZ.Forms.Base.h"
#include "VOZ.Menus.h"
#include "VOZ.RenderBuffer.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"
#include "OVIX.Plugins.h"

#include "ZOL.Geometry.h"
#include "ZOL.MUI.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.Menus.h"
#include "ZOL.UI.Monitors.h"

#include "Graphics.Blits.h"
#include "Graphics.DC.h"
#include "RTL.Properties.h"
#include "UI.Application.h"
#include "UI.Cursors.h"
#include "UI.Input.h"
#include "UI.Screen.h"
#include "UI.Timers.h"

#include <algorithm>
#include <cmath>
#include <utility>

RTL_PUBLISH(TVOZProviderVisual)
{
    using T = TVOZProviderVisual;
    // Stored(false) keeps these settings out of a streamed form.
    P.Property(u"AutoSwitch", &T::AutoSwitch, &T::SetAutoSwitch).Stored(false);
    P.Property(u"AutoSwitchInterval", &T::AutoSwitchInterval, &T::SetAutoSwitchInterval).Stored(false);
    P.Property(u"FullScreenMonitorNumber", &T::FullScreenMonitorNumber, &T::SetFullScreenMonitorNumber)
        .Stored(false);
    P.Property(u"SmoothStretch", &T::SmoothStretch, &T::SetSmoothStretch).Stored(false);
}
RTL_DEFINE_CLASS(TVOZVisualBuffer);
RTL_DEFINE_CLASS(TVOZProviderVisualService);
RTL_DEFINE_CLASS(TVOZProviderVisualServiceMenu);
RTL_DEFINE_CLASS(TVOZProviderVisualServiceFullScreenState);
RTL_DEFINE_CLASS(TVOZProviderVisualServiceLevel);
RTL_DEFINE_CLASS(TVOZFullScreenVisualDisplay);

namespace {

constexpr Cardinal FrameInterval = 33;
constexpr Cardinal MinuteMs = 60000;
constexpr Integer ExitFullScreenImageIndex = 24;
// The cursor is hidden after this long without mouse movement.
constexpr UInt64 CursorHideDelay = 2000;

void FillOpaqueBlack(TZOLBaseDib* ATarget, const TRect& ARect)
{
    // Clipping to the bitmap first keeps the row writes below inside its pixel memory.
    const TRect R = TRect::Intersect(ARect, ATarget->GetClientRect());
    for (Integer Y = R.Top; Y < R.Bottom; ++Y) {
        TZOLPixel32* Row = ATarget->Colors() + size_t(Y) * size_t(ATarget->Width());
        std::fill(Row + R.Left, Row + R.Right, TZOLPixel32{0, 0, 0, 255});
    }
}

Word PeakToLevel(float APeak)
{
    // std::clamp passes NaN through, and converting that to Word would be undefined, so it is
    // caught first. Levels are percentages: a peak of 0.5 gives 50, 1.0 gives 100, a negative one
    // 0, and 30 or more stays at 3000.
    if (std::isnan(APeak)) return 0;
    return Word(std::nearbyint(std::clamp(double(APeak) * 100, 0.0, 3000.0)));
}

} // namespace

// ---- TVOZProviderVisual ----

TVOZProviderVisual::TVOZProviderVisual(TComponent* AOwner)
    : TImplements(AOwner), FAutoSwitchTimer(TZOLTimer::Create(nullptr)), FService(nullptr),
      FFrameTimer(TZOLTimer::Create(nullptr))
{
    FAutoSwitchTimer->SetEnabled(false);
    FAutoSwitchTimer->SetOnTimer(TNotifyEvent(this, &TVOZProviderVisual::AutoSwitchTimerHandler));
    // Stays off until UpdateFrameTimer finds a client or a custom visualization.
    FFrameTimer->SetEnabled(false);
    FFrameTimer->SetInterval(FrameInterval);
    FFrameTimer->SetHighResolution(true);
    FFrameTimer->SetOnTimer(TNotifyEvent(this, &TVOZProviderVisual::FrameTimerHandler));
    FService = TOVIXServiceVisual::Create();
    FService->OnChanged = TNotifyEvent(this, &TVOZProviderVisual::ServiceChanged);
    FService->OnEmbeddedRemoving =
        TOVIXEmbeddedVisualizationEvent(this, &TVOZProviderVisual::ServiceRemoving);
    SetAutoSwitchInterval(10);
    PluginManager()->RegisterPluginClass(nullptr, 4);
}

TVOZProviderVisual::~TVOZProviderVisual()
{
    // The timers stop first, so that no tick starts a frame or a switch while the parts below
    // disappear.
    FFrameTimer->Stop();
    FAutoSwitchTimer->Stop();
    // Freed now, not later: the window must not paint from a provider that is gone.
    if (TVOZFullScreenVisualDisplay* Display = std::exchange(FFullScreenDisplay, nullptr)) {
        UnregisterClient(Display);
        delete Display;
    }
    SetActiveVisualization(nullptr);
    delete FFrameTimer;
    delete FAutoSwitchTimer;
    // The handlers are detached before the service is deleted, so its teardown cannot call back
    // into a half-destroyed provider.
    FService->OnChanged = {};
    FService->OnEmbeddedRemoving = {};
    delete FService;
    FClients.clear();
    FreeBuffer();
}

void TVOZProviderVisual::AfterConstruction()
{
    TImplements::AfterConstruction();
    // The names are a contract: Changed must be called with exactly these strings to reach the
    // bound clients. The level services get the channel index, 0 for left and 1 for right.
    RegisterService(u"ContextMenu", TVOZProviderVisualServiceMenu::Create(this));
    RegisterService(u"DisplayValue", this);
    RegisterService(u"FullScreen", TVOZProviderVisualServiceFullScreenState::Create(this));
    RegisterService(u"LevelL", TVOZProviderVisualServiceLevel::Create(this, 0));
    RegisterService(u"LevelR", TVOZProviderVisualServiceLevel::Create(this, 1));
    // Hooked last, so that a core message finds the services in place. The result is kept because
    // only a successful hook may be undone.
    FHooked = ApiSucceeded(TOVIXCore::GetInstance()->Dispatcher()->Hook(this));
}

void TVOZProviderVisual::BeforeDestruction()
{
    // Unhooking here, ahead of the destructor, keeps core messages away from an object whose
    // members are already being freed.
    if (FHooked) (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(this);
    FHooked = false;
    TImplements::BeforeDestruction();
}

bool TVOZProviderVisual::Destroying() const
{
    return ComponentState().Contains(TComponentStateItem::csDestroying);
}

// ---- Published ----

bool TVOZProviderVisual::AutoSwitch() const
{
    return FAutoSwitchTimer->Enabled();
}

void TVOZProviderVisual::SetAutoSwitch(bool AValue)
{
    FAutoSwitchTimer->SetEnabled(AValue);
}

Integer TVOZProviderVisual::AutoSwitchInterval() const
{
    return Integer(FAutoSwitchTimer->Interval() / MinuteMs);
}

void TVOZProviderVisual::SetAutoSwitchInterval(Integer AValue)
{
    // Limited to 1 to 60 minutes: 10 becomes 600000 ms, 0 becomes 60000 ms and 90 becomes 3600000
    // ms.
    FAutoSwitchTimer->SetInterval(Cardinal(std::clamp(AValue, 1, 60)) * MinuteMs);
}

// ---- Visualizations ----

void TVOZProviderVisual::SetActiveVisualization(TOVIXEmbeddedVisualization* AValue)
{
    if (AValue == FActiveVisualization) return;
    TZOLSectionLock Lock(FLock);
    TOVIXEmbeddedVisualization* Old = FActiveVisualization;
    FActiveVisualization = AValue;
    if (!Destroying()) {
        UpdateBufferSize();
        if (AValue) {
            // SetBufferSize resizes the visualization only for a size that differs from the last
            // one, so a newcomer that inherits an unchanged size has to be told here.
            AValue->Resize(FBufferSize.cx, FBufferSize.cy);
            // Its maximum size is known only once it started.
            UpdateBufferSize();
            FRenderOnDemand = (AValue->GetFlags() & OVIXVisualDrawPerFrame) == 0;
        }
        (void)SendCoreMessage(OVIXE_VISUALIZATION_CHANGED, 0, nullptr);
    }
    // Finalized only after the field points elsewhere and still under the lock, so a frame cannot
    // draw the old visualization once it has been shut down.
    if (Old) Old->Finalize();
    // Full screen has nothing to show without a visualization, so deselecting the active one also
    // leaves full screen.
    if (!FActiveVisualization) SetFullScreen(false);
    if (!Destroying()) {
        Changed(u"DisplayValue");
        Changed(u"FullScreen");
        // Drops the predecessor's last image; GetBuffer makes a new buffer when a display next
        // paints.
        FreeBuffer();
        UpdateDataFlags();
    }
}

void TVOZProviderVisual::BuildMenu(TMenuItem* AParent)
{
    AParent->Clear();
    const TNotifyEvent OnClick(this, &TVOZProviderVisual::MenuItemClick);
    // The tag carries the choice: -1 for this "none" entry, otherwise the index in the service's
    // list. The entry stays the checked one unless the loop meets the active visualization.
    TMenuItem* Checked = MenuItemAddRadio(AParent, LangGetMsg(5), {}, -1, OnClick, 0);
    for (Integer I = 0; I < FService->Count(); ++I) {
        TOVIXEmbeddedVisualization* V = FService->Items(I);
        TMenuItem* Item = MenuItemAddRadio(AParent, V->GetName(), {}, I, OnClick, 0);
        if (V == FActiveVisualization) Checked = Item;
    }
    Checked->SetChecked(true);
    Checked->SetDefault(true);
}

void TVOZProviderVisual::MenuItemClick(TObject* Sender)
{
    const NativeInt Tag = static_cast<TComponent*>(Sender)->Tag();
    // The range check covers -1 as well as an index that has become too large because the list
    // shrank after the menu was built.
    SetActiveVisualization(Tag >= 0 && Tag < FService->Count() ? FService->Items(Integer(Tag)) : nullptr);
}

void TVOZProviderVisual::AutoSwitchTimerHandler(TObject* /*Sender*/)
{
    if (!FActiveVisualization || FService->Count() == 0) return;
    // Both bounds are inclusive, hence Count - 1; the empty list was ruled out above. The draw may
    // hit the active visualization, and then SetActiveVisualization returns at once and nothing
    // changes until the next tick.
    std::uniform_int_distribution<Integer> Index(0, FService->Count() - 1);
    SetActiveVisualization(FService->Items(Index(FRandom)));
}

void TVOZProviderVisual::ServiceChanged(TObject* /*Sender*/)
{
    // The number of custom visualizations enters both results, so both are recomputed when the
    // service's list changes.
    UpdateDataFlags();
    UpdateFrameTimer();
}

void TVOZProviderVisual::ServiceRemoving(TOVIXEmbeddedVisualization* AVisualization)
{
    if (AVisualization != FActiveVisualization) return;
    // GetNext can come back to the visualization being removed, for instance when it is the only
    // one. The next line then deselects it, so that it is finalized before it leaves the service.
    SetActiveVisualization(FService->GetNext(AVisualization, true));
    if (FActiveVisualization == AVisualization) SetActiveVisualization(nullptr);
}

// ---- Full screen ----

void TVOZProviderVisual::SetFullScreen(bool AValue)
{
    // The command comes back through CoreMessage, which selects a visualization. If there is still
    // none afterwards, Wanted is false and no window is opened.
    if (AValue && !FActiveVisualization) (void)SendCoreMessage(OVIXM_VISUALIZATION_NEXT, 0, nullptr);
    const bool Wanted = AValue && FActiveVisualization;
    if (Wanted == IsFullScreen()) return;
    // The pointer is cleared before the client is unregistered, so calls made on the way no longer
    // see the old form. Release, not delete, because the request may come from one of the form's
    // own event handlers, which has to return first.
    if (TVOZFullScreenVisualDisplay* Old = FFullScreenDisplay) {
        FFullScreenDisplay = nullptr;
        UnregisterClient(Old);
        Old->Release();
    }
    if (Wanted) {
        FFullScreenDisplay = TVOZFullScreenVisualDisplay::Create(this);
        RegisterClient(FFullScreenDisplay);
        // The bounds must be known before the form is shown, because its WndProc forces every move
        // and resize to them.
        FFullScreenDisplay->UpdateBounds();
        FFullScreenDisplay->ShowAndActivate(0);
    }
    // The core's boolean properties use -1 for true and 0 for false.
    Integer Value = Wanted ? -1 : 0;
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_VISUALIZATION_FULL_SCREEN, &Value);
    Changed(u"FullScreen");
}

// Goes through the core property instead of calling SetFullScreen, so the request takes the same
// path as one from elsewhere and arrives in CoreMessage.
void TVOZProviderVisual::ToggleFullScreen()
{
    (void)CorePropertySetInt(OVIXP_VISUALIZATION_FULL_SCREEN,
                             CorePropertyGetInt(OVIXP_VISUALIZATION_FULL_SCREEN, 0) != 0 ? 0 : -1);
}

// ---- Frames ----

void TVOZProviderVisual::Frame()
{
    TZOLSectionLock Lock(FLock);
    if (OnGetData) OnGetData(this, FData, FDataFlags);
    for (Integer I = 0; I < 2; ++I)
        FLevels[I] = PeakToLevel(FData.Peaks[I]);
    // Set before Render, which does nothing without it. For a visualization that renders on demand
    // the flag stays set until a display asks for the buffer.
    FDataChanged = true;
    if (!FRenderOnDemand) Render();
    // Receivers see the data as a bare array of floats, so the memory layout of FData is part of
    // the interface and must not be rearranged.
    FService->NotifyCustom(reinterpret_cast<const float*>(&FData));
    for (const auto& Client : FClients)
        Client->FrameReady(FData);
    Changed(u"LevelL");
    Changed(u"LevelR");
}

// The callers hold FLock.
void TVOZProviderVisual::Render()
{
    // Draws at most once per frame: when several displays paint between two frames, the first one
    // triggers the drawing and the others reuse the result.
    if (!FDataChanged) return;
    FDataChanged = false;
    if (!FBuffer || FBuffer->Empty()) return;
    if (FActiveVisualization)
        FActiveVisualization->Draw(FBuffer->Handle(), reinterpret_cast<const float*>(&FData));
    // GDI drawing can leave the alpha channel at 0, which would make the picture transparent on an
    // alpha-blended target.
    FBuffer->MakeOpaque();
}

// Gives the shared buffer, made on first need, and the rectangle to stretch it to. While no
// display has a size the result is null and ADrawRect is left untouched, so callers have to test
// the pointer first.
TVOZVisualBuffer* TVOZProviderVisual::GetBuffer(const TRect& ATargetRect, TRect& ADrawRect)
{
    TZOLSectionLock Lock(FLock);
    bool DoRender = FRenderOnDemand;
    if (!FBuffer && FBufferSize.cx > 0 && FBufferSize.cy > 0) {
        FBuffer = TVOZVisualBuffer::Create(FBufferSize);
        DoRender = true;
    }
    if (FBuffer) {
        if (DoRender) Render();
        ADrawRect = zoFitRect(ATargetRect, FBuffer->Width(), FBuffer->Height(), TZOLFitMode::afmFill, true);
    }
    return FBuffer;
}

void TVOZProviderVisual::DrawBuffer(TVOZVisualBuffer* ABuffer, HDC ADC, const TRect& ADrawRect) const
{
    // HALFTONE averages source pixels, which is slower, so it is set only where the rectangle
    // differs from the buffer's own. The old mode is put back because the DC belongs to the
    // caller.
    const bool Smooth = FSmoothStretch && ADrawRect != ABuffer->GetClientRect();
    const Integer OldMode = Smooth ? SetStretchBltMode(ADC, HALFTONE) : 0;
    (void)StretchBlt(ADC, ADrawRect.Left, ADrawRect.Top, ADrawRect.Width(), ADrawRect.Height(),
                     ABuffer->Handle(), 0, 0, ABuffer->Width(), ABuffer->Height(), SRCCOPY);
    if (Smooth) (void)SetStretchBltMode(ADC, OldMode);
}

void TVOZProviderVisual::Draw(TZOLBaseDib* ATarget, const TRect& ARect)
{
    if (!ATarget) return;
    auto* RenderBuffer = dynamic_cast<TVOZRenderBuffer*>(ATarget);
    auto* Dib = dynamic_cast<TZOLDib*>(ATarget);
    TRect DrawRect;
    // While the full-screen form is up, the ordinary displays get no buffer and go black. The same
    // happens to a target that is neither of the two supported kinds.
    TVOZVisualBuffer* Buffer =
        IsFullScreen() || (!RenderBuffer && !Dib) ? nullptr : GetBuffer(ARect, DrawRect);
    // The buffer is opaque, so the black shows only where it leaves some of the rectangle.
    if (!Buffer || TRect::Intersect(DrawRect, ARect) != ARect) {
        if (RenderBuffer)
            RenderBuffer->FillRectangle(ARect, TAlphaColor(0xFF000000));
        else
            FillOpaqueBlack(ATarget, ARect);
    }
    if (!Buffer) return;
    if (RenderBuffer) {
        TVOZSavedClip Saved;
        // The clip keeps a DrawRect larger than ARect from painting over neighbouring elements.
        // RestoreClip is paired only with an IntersectClip that succeeded.
        if (!RenderBuffer->IntersectClip(ARect, Saved)) return;
        RenderBuffer->DrawWithCanvas(
            ARect, false, [&](TCanvas* ACanvas) { DrawBuffer(Buffer, ACanvas->GetHandle(), DrawRect); });
        RenderBuffer->RestoreClip(Saved);
        return;
    }
    const TSavedDC Saved(Dib->Handle());
    (void)IntersectClipRect(Dib->Handle(), ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
    DrawBuffer(Buffer, Dib->Handle(), DrawRect);
}

// The coordinates are fractions of the display's size, as MouseUp of the full-screen form computes
// them, so they hold for any buffer size.
void TVOZProviderVisual::Click(float AX, float AY, TMouseButton AButton)
{
    TZOLSectionLock Lock(FLock);
    if (FActiveVisualization) FActiveVisualization->Click(AX, AY, AButton);
}

UnicodeString TVOZProviderVisual::GetText()
{
    return FActiveVisualization ? FActiveVisualization->GetName() : UnicodeString();
}

// ---- Sizes, flags and the timer ----

void TVOZProviderVisual::FreeBuffer()
{
    TZOLSectionLock Lock(FLock);
    delete FBuffer;
    FBuffer = nullptr;
}

void TVOZProviderVisual::UpdateBufferSize()
{
    TSize Size;
    // Width and height are maximized separately: displays of 300x100 and 200x150 give 300x150,
    // which may match neither of them. Clients without a display interface do not count.
    for (const auto& Client : FClients) {
        TInterfacePtr<IVOZBindingClientDisplay> Display;
        if (!Supports(Client, Display)) continue;
        const TSize S = Display->GetDisplaySize();
        Size.cx = std::max(Size.cx, S.cx);
        Size.cy = std::max(Size.cy, S.cy);
    }
    TSize Max;
    // A maximum with a zero side counts as no limit.
    if (FActiveVisualization && FActiveVisualization->GetMaxDisplaySize(Max) && Max.cx > 0 && Max.cy > 0)
        Size = zoFitSize(Max, Size.cx, Size.cy, TZOLFitMode::afmFit);
    SetBufferSize(Size);
}

void TVOZProviderVisual::SetBufferSize(const TSize& ASize)
{
    // Without this check each repeated size would make the visualization resize and cost a new
    // buffer.
    if (ASize == FBufferSize) return;
    TZOLSectionLock Lock(FLock);
    FBufferSize = ASize;
    if (FActiveVisualization) FActiveVisualization->Resize(ASize.cx, ASize.cy);
    // The old buffer has the wrong dimensions now; the next GetBuffer makes one of FBufferSize.
    FreeBuffer();
}

void TVOZProviderVisual::UpdateDataFlags()
{
    // The flags are the union of the needs, so OnGetData can skip what nobody reads. They have to
    // be recomputed whenever a client, the active visualization or the custom list changes.
    Integer Flags = FActiveVisualization ? FActiveVisualization->GetFlags() : 0;
    for (const auto& Client : FClients)
        Flags |= Client->GetRequiredData();
    // Custom visualizations name no needs: they read the float waveform and spectrum.
    if (FService->CustomCount() > 0) Flags |= OVIXVisualDataWaveform | OVIXVisualDataSpectrum;
    FDataFlags = Flags;
}

void TVOZProviderVisual::UpdateFrameTimer()
{
    // HasClients and not FClients, which holds only the clients with the visual interface: a
    // client bound to a level needs frames too.
    FFrameTimer->SetEnabled(HasClients() || FService->CustomCount() > 0);
}

void TVOZProviderVisual::ActiveChanged(bool AActive)
{
    TZOLSectionLock Lock(FLock);
    // Rebuilt from scratch under the lock, so Frame never walks a half-filled list. The three
    // updates follow because they depend on the clients. When inactive, the list stays empty, the
    // size falls to zero and the buffer is freed.
    FClients.clear();
    if (AActive)
        EnumClients([this](IVOZBindingClient* AClient) {
            TInterfacePtr<IVOZBindingClientVisual> Visual;
            if (Supports(AClient, Visual)) FClients.push_back(Visual.get());
        });
    UpdateBufferSize();
    UpdateDataFlags();
    UpdateFrameTimer();
}

// ---- Core messages ----

void TVOZProviderVisual::CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult)
{
    switch (AMessage) {
    case OVIXM_COMMAND_AVAILABLE:
        if (AParam1 == OVIXM_VISUALIZATION_NEXT || AParam1 == OVIXM_VISUALIZATION_PREVIOUS ||
            AParam1 == OVIXM_VISUALIZATION_START || AParam1 == OVIXM_VISUALIZATION_STOP)
            AResult = S_OK;
        break;
    case OVIXM_VISUALIZATION_NEXT:
    case OVIXM_VISUALIZATION_PREVIOUS:
        SetActiveVisualization(FService->GetNext(FActiveVisualization, AMessage == OVIXM_VISUALIZATION_NEXT));
        AResult = S_OK;
        break;
    case OVIXM_VISUALIZATION_START:
        if (!FActiveVisualization) {
            // Resumes the visualization that was active at the last stop. If its name is no longer
            // found, the first one offered by GetNext is taken.
            SetActiveVisualization(FService->FindByName(FLastVisualizationName));
            if (!FActiveVisualization) SetActiveVisualization(FService->GetNext(nullptr, true));
        }
        AResult = S_OK;
        break;
    case OVIXM_VISUALIZATION_STOP:
        if (FActiveVisualization) {
            // The name is kept and not the pointer, since the visualization may be gone from the
            // service by the next start.
            FLastVisualizationName = FActiveVisualization->GetName();
            SetActiveVisualization(nullptr);
        }
        AResult = S_OK;
        break;
    case OVIXP_VISUALIZATION_FULL_SCREEN:
        // A value equal to the present state ends in the early return of SetFullScreen, so it
        // triggers neither a new window nor a notification.
        SetFullScreen(
            ExchangePropertyValue((AParam1 & 0xFFFF) != 0, AParam2, AResult, IsFullScreen() ? -1 : 0) != 0);
        break;
    default:
        break;
    }
}

// ---- Services ----

TVOZProviderVisualServiceMenu::~TVOZProviderVisualServiceMenu()
{
    // The menu is created without an owner, so nothing else frees it; it is null if the menu was
    // never opened.
    delete FPopupMenu;
}

UnicodeString TVOZProviderVisualServiceMenu::GetHint()
{
    return LangGet(u"Visuals", u"VisualMenu");
}

TZOLPopupMenu* TVOZProviderVisualServiceMenu::PopupMenu()
{
    if (!FPopupMenu) FPopupMenu = PopupMenuClass.Create(nullptr);
    return FPopupMenu;
}

void TVOZProviderVisualServiceMenu::Popup(TMouseButton /*AButton*/, const TPoint& APoint,
                                          const TRect& /*AScreenRect*/, TControl* /*AControl*/,
                                          bool& AHandled)
{
    // Rebuilt for each popup, so that the entries, their index tags and the check mark fit the
    // current list.
    Provider()->BuildMenu(PopupMenu()->Items());
    VOZPopupMenu(PopupMenu(), Provider(), APoint);
    AHandled = true;
}

bool TVOZProviderVisualServiceFullScreenState::Execute()
{
    Provider()->SetFullScreen(!Provider()->IsFullScreen());
    return true;
}

// ---- TVOZFullScreenVisualDisplay ----

TVOZFullScreenVisualDisplay::TVOZFullScreenVisualDisplay(TVOZProviderVisual* AProvider)
    : TImplements(nullptr, 0), FProvider(AProvider), FPopupMenu(PopupMenuClass.Create(this)),
      FCursorTimer(TZOLTimer::Create(this))
{
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetColor(clBlack);
    FPopupMenu->OnPopup = TNotifyEvent(this, &TVOZFullScreenVisualDisplay::PopupMenuPopup);
    SetPopupMenu(FPopupMenu);
    // FTarget holds either a monitor number plus one or a window handle, and 0 means undecided:
    // monitor 0 is stored as 1. Without a configured number the active form is taken if it hosts
    // one of the provider's full-screen clients, so the picture opens on the monitor where the
    // user is.
    const Integer Number = AProvider->FullScreenMonitorNumber();
    if (Number >= 0) {
        FTarget = Number + 1;
    } else if (TCustomForm* Active = Screen()->ActiveForm()) {
        AProvider->EnumClients([&](IVOZBindingClient* AClient) {
            TInterfacePtr<IVOZBindingClientVisualFullScreen> Client;
            if (FTarget == 0 && Supports(AClient, Client) && Client->GetOwnerForm() == Active)
                FTarget = NativeInt(Active->Handle());
        });
    }
    // Registers the invisible cursor under crNoCursor, which the timer handler later selects.
    Screen()->SetCursors(Integer(crNoCursor), LoadCursor(HInstance(), u"NOCURSOR"));
    // The tag holds the clock of the last mouse movement. With 0 the whole clock counts as idle
    // time, so the first check can already hide the cursor.
    FCursorTimer->SetTag(0);
    FCursorTimer->SetOnTimer(TNotifyEvent(this, &TVOZFullScreenVisualDisplay::CursorTimerHandler));
    FCursorTimer->Restart(1000);
}

TVOZFullScreenVisualDisplay::~TVOZFullScreenVisualDisplay() = default;

TPopupMenu* TVOZFullScreenVisualDisplay::PopupMenuOfWindow() const noexcept
{
    return FPopupMenu;
}

void TVOZFullScreenVisualDisplay::CreateParams(TCreateParams& AParams)
{
    TImplements::CreateParams(AParams);
    // Without an owner window the form stays visible when the main form is minimized. This has to
    // follow the inherited call, which fills in the parameters.
    AParams.WndParent = nullptr;
}

void TVOZFullScreenVisualDisplay::UpdateBounds()
{
    TZOLMonitorInfo Info;
    // Only the numbers 0 to 9 choose a monitor; anything else counts as a window handle.
    if (FTarget >= 1 && FTarget <= 10)
        MonitorGetByIndex(Info, Integer(FTarget - 1));
    else if (HWND Window = reinterpret_cast<HWND>(FTarget);
             FTarget > 10 && IsWindow(Window) && IsWindowVisible(Window))
        MonitorGetByWindow(Info, Window);
    else
        MonitorGetByWindow(Info, Application()->MainFormHandle());
    // Stored before SetBoundsRect, because the resulting WM_WINDOWPOSCHANGING is rewritten from
    // this field.
    FMonitorBounds = Info.Bounds;
    SetBoundsRect(FMonitorBounds);
}

void TVOZFullScreenVisualDisplay::WndProc(TMessage& AMessage)
{
    switch (AMessage.Msg) {
    case WM_WINDOWPOSCHANGING:
        if (auto* Pos = reinterpret_cast<WINDOWPOS*>(AMessage.LParam)) {
            // Whatever was requested, the window stays topmost and covers its monitor exactly.
            // Clearing the three flags makes Windows apply these values even if the caller asked
            // to keep position, size or order.
            Pos->hwndInsertAfter = HWND_TOPMOST;
            Pos->x = FMonitorBounds.Left;
            Pos->y = FMonitorBounds.Top;
            Pos->cx = FMonitorBounds.Width();
            Pos->cy = FMonitorBounds.Height();
            Pos->flags &= ~(SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        }
        break;
    case WM_DISPLAYCHANGE:
        TImplements::WndProc(AMessage);
        UpdateBounds();
        return;
    case WM_ERASEBKGND:
        // Reports the background as erased, which avoids a flash of the form colour before each
        // frame.
        AMessage.Result = 1;
        return;
    default:
        break;
    }
    TImplements::WndProc(AMessage);
}

void TVOZFullScreenVisualDisplay::PaintWindow(HDC ADC)
{
    const TRect Client = GetClientRect();
    TRect DrawRect;
    if (TVOZVisualBuffer* Buffer = FProvider->GetBuffer(Client, DrawRect))
        FProvider->DrawBuffer(Buffer, ADC, DrawRect);
}

void TVOZFullScreenVisualDisplay::Resize()
{
    TImplements::Resize();
    FProvider->BoundsChanged();
}

void TVOZFullScreenVisualDisplay::CursorTimerHandler(TObject* /*Sender*/)
{
    // Checked once per timer period of 1000 ms: 1900 ms of idleness leaves the cursor visible, and
    // the next check at about 2900 ms hides it.
    if (GetTimerClock() - UInt64(FCursorTimer->Tag()) >= CursorHideDelay) SetCursor(crNoCursor);
}

void TVOZFullScreenVisualDisplay::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    FCursorTimer->SetTag(NativeInt(GetTimerClock()));
    SetCursor(crDefault);
    TImplements::MouseMove(Shift, X, Y);
}

void TVOZFullScreenVisualDisplay::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TImplements::MouseUp(Button, Shift, X, Y);
    // The right button is left to the popup menu. The size test guards the divisions; on a form
    // 1920 wide, X = 480 gives 0.25.
    if (Button != TMouseButton::mbRight && Width() > 0 && Height() > 0)
        FProvider->Click(float(X) / float(Width()), float(Y) / float(Height()), Button);
}

void TVOZFullScreenVisualDisplay::DblClick()
{
    TImplements::DblClick();
    ExitFullScreen();
}

bool TVOZFullScreenVisualDisplay::IsShortCut(TMessage& AMessage)
{
    // Handled before the inherited shortcut processing, so Escape works even if the popup menu
    // with its exit item was never opened.
    if (AMessage.WParam == VK_ESCAPE) {
        ExitFullScreen();
        return true;
    }
    return TImplements::IsShortCut(AMessage);
}

bool TVOZFullScreenVisualDisplay::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    // The main form gets the wheel as if it had happened there. The cast to 16 bits keeps a
    // negative delta within its word: -120 becomes 0xFF88 and WParam 0xFF880000. The low word with
    // the key state is sent as 0.
    if (auto* Main = dynamic_cast<TVOZBaseForm*>(Application()->MainForm()))
        return Main->Perform(WM_MOUSEWHEEL, WPARAM(Word(int16_t(WheelDelta))) << 16, PointToLParam(MousePos)),
               true;
    return TImplements::DoMouseWheel(Shift, WheelDelta, MousePos);
}

// Only sets the core property; the provider then releases this form from SetFullScreen.
void TVOZFullScreenVisualDisplay::ExitFullScreen(TObject* /*Sender*/)
{
    (void)CorePropertySetInt(OVIXP_VISUALIZATION_FULL_SCREEN, 0);
}

void TVOZFullScreenVisualDisplay::PopupMenuPopup(TObject* /*Sender*/)
{
    TMenuItem* Items = FPopupMenu->Items();
    // BuildMenu clears the menu, so the exit item and the separator have to be added again on each
    // popup.
    FProvider->BuildMenu(Items);
    TMenuItem* Exit = MenuItemAdd(Items, LangGet(u"OVIX", u"acVisualExitFromFullScreen"),
                                  TNotifyEvent(this, &TVOZFullScreenVisualDisplay::ExitFullScreen),
                                  ShortCut(VK_ESCAPE, {}));
    Exit->SetImageIndex(ExitFullScreenImageIndex);
    // Both were appended at the end and are moved to the top: exit first, the separator second,
    // then the visualizations.
    Exit->SetMenuIndex(0);
    MenuItemAddSeparator(Items)->SetMenuIndex(1);
}
