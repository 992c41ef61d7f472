#pragma once

// The visualization provider: once per frame it asks its host for the visual data (OnGetData), hands the
// frame to the custom visualizations and the bound visual clients, publishes the channel levels and lets
// the active embedded visualization draw into one buffer that every display shares, sized to the
// largest of them. It answers the core's visualization commands and the full-screen property, owns the
// full-screen window and the visualization menu, and can switch to a random visualization now and then.
//
// The frame timer (33 ms, high resolution) runs only while a client is bound or a custom visualization
// exists. Lock (recursive) guards the frame, the buffer and the active visualization, so that a host may
// deliver frames or paint re-entrantly. GUI thread only.

#include "VOZ.Providers.h"

#include "OVIX.API.h"
#include "OVIX.Visualization.h"

#include "VOZ.Forms.Handlers.h"

#include "ZOL.Graphics.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Forms.h"

#include <random>
#include <vector>

class TMenuItem;
class TPopupMenu;
class TZOLPopupMenu;
class TZOLTimer;
class TVOZFullScreenVisualDisplay;

// The bitmap the active visualization draws into.
class TVOZVisualBuffer final : public TZOLDib
{
    RTL_CLASS(TVOZVisualBuffer, TZOLDib)
public:
    using TZOLDib::TZOLDib;
};

// AData is the provider's frame, to be filled; AFlags the data flags the clients need.
using TVOZProviderVisualGetDataEvent =
    TDelegate<void(TObject* Sender, TOVIXVisualData& AData, Integer AFlags)>;

class TVOZProviderVisual
    : public TImplements<TVOZCustomProvider, IVOZBindingServiceVisual, IVOZBindingServiceDataText,
                         IVOZBindingServiceAccessibility, IOVIXMessageHook>
{
    RTL_CLASS(TVOZProviderVisual, TVOZCustomProvider)
public:
    explicit TVOZProviderVisual(TComponent* AOwner);
    ~TVOZProviderVisual() override;
    // Registers the pins and hooks the core.
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // ---- Published ----
    [[nodiscard]] bool AutoSwitch() const;
    void SetAutoSwitch(bool AValue);
    // Minutes, 1..60.
    [[nodiscard]] Integer AutoSwitchInterval() const;
    void SetAutoSwitchInterval(Integer AValue);
    // 0..9 picks a monitor; a negative value the monitor of the display's form or of the main window.
    [[nodiscard]] Integer FullScreenMonitorNumber() const noexcept { return FFullScreenMonitorNumber; }
    void SetFullScreenMonitorNumber(Integer AValue) { FFullScreenMonitorNumber = AValue; }
    [[nodiscard]] bool SmoothStretch() const noexcept { return FSmoothStretch; }
    void SetSmoothStretch(bool AValue) { FSmoothStretch = AValue; }
    TVOZProviderVisualGetDataEvent OnGetData;

    // ---- Visualizations ----
    [[nodiscard]] TOVIXServiceVisual* Service() const noexcept { return FService; }
    [[nodiscard]] TOVIXEmbeddedVisualization* ActiveVisualization() const noexcept
    {
        return FActiveVisualization;
    }
    [[nodiscard]] bool HasActiveVisualization() const noexcept { return FActiveVisualization != nullptr; }
    void SetActiveVisualization(TOVIXEmbeddedVisualization* AValue);
    // Clears AParent and adds the radio items: none, then every visualization; the active one checked.
    void BuildMenu(TMenuItem* AParent);
    // The automatic switch draws its index from this generator.
    void SeedAutoSwitch(uint32_t ASeed) { FRandom.seed(ASeed); }

    // ---- Full screen ----
    [[nodiscard]] bool IsFullScreen() const noexcept { return FFullScreenDisplay != nullptr; }
    void SetFullScreen(bool AValue);
    [[nodiscard]] TVOZFullScreenVisualDisplay* FullScreenDisplay() const noexcept
    {
        return FFullScreenDisplay;
    }

    // ---- Frames ----
    // The frame timer's work: data, levels, rendering, clients, level pins.
    void Frame();
    [[nodiscard]] TZOLTimer* FrameTimer() const noexcept { return FFrameTimer; }
    [[nodiscard]] const TOVIXVisualData& Data() const noexcept { return FData; }
    [[nodiscard]] Word Levels(Integer AChannel) const { return FLevels[AChannel & 1]; }
    [[nodiscard]] Integer DataFlags() const noexcept { return FDataFlags; }
    [[nodiscard]] TSize BufferSize() const noexcept { return FBufferSize; }
    // The buffer (nil while a side of BufferSize is 0) and where it goes in ATargetRect.
    [[nodiscard]] TVOZVisualBuffer* GetBuffer(const TRect& ATargetRect, TRect& ADrawRect);
    // The buffer stretched into ADrawRect of ADC (half-tone when SmoothStretch and the size differs).
    void DrawBuffer(TVOZVisualBuffer* ABuffer, HDC ADC, const TRect& ADrawRect) const;

    void ActiveChanged(bool AActive) override;

    // IVOZBindingServiceImage, IVOZBindingServiceVisual
    [[nodiscard]] bool HasImage() override { return HasActiveVisualization(); }
    void BoundsChanged() override { UpdateBufferSize(); }
    // Opaque black, then the buffer unless full screen is on. ATarget is a render buffer or a TZOLDib.
    void Draw(TZOLBaseDib* ATarget, const TRect& ARect) override;
    [[nodiscard]] TSize GetImageSize() override { return FBufferSize; }
    void ToggleFullScreen() override;
    void Click(float AX, float AY, TMouseButton AButton) override;
    // IVOZBindingServiceDataText: the active visualization's name.
    [[nodiscard]] UnicodeString GetText() override;
    // IVOZBindingServiceAccessibility
    [[nodiscard]] bool GetEnabled() override { return HasActiveVisualization(); }
    // IOVIXMessageHook
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;

protected:
    // The current frame, for a host that fills it outside the frame timer.
    [[nodiscard]] TOVIXVisualData& FrameData() noexcept { return FData; }

private:
    void AutoSwitchTimerHandler(TObject* Sender);
    void FrameTimerHandler(TObject*) { Frame(); }
    void MenuItemClick(TObject* Sender);
    void ServiceChanged(TObject* Sender);
    void ServiceRemoving(TOVIXEmbeddedVisualization* AVisualization);
    void FreeBuffer();
    void Render();
    void SetBufferSize(const TSize& ASize);
    void UpdateBufferSize();
    void UpdateDataFlags();
    void UpdateFrameTimer();
    [[nodiscard]] bool Destroying() const;

    TZOLTimer* FAutoSwitchTimer;
    TVOZVisualBuffer* FBuffer = nullptr;
    TSize FBufferSize;
    bool FRenderOnDemand = true;
    TVOZFullScreenVisualDisplay* FFullScreenDisplay = nullptr;
    Integer FFullScreenMonitorNumber = -1;
    TZOLCriticalSection FLock{this, u"Lock"};
    UnicodeString FLastVisualizationName;
    TOVIXServiceVisual* FService;
    bool FSmoothStretch = true;
    // Not counted: every client leaves the binding (and so this list, through ActiveChanged) before it
    // dies, and a release during its destruction would call into a half-destroyed object.
    std::vector<IVOZBindingClientVisual*> FClients;
    bool FDataChanged = false;
    TOVIXEmbeddedVisualization* FActiveVisualization = nullptr;
    TZOLTimer* FFrameTimer;
    TOVIXVisualData FData{};
    Word FLevels[2] = {0, 0};
    Integer FDataFlags = 0;
    bool FHooked = false;
    std::mt19937 FRandom;
};

class TVOZProviderVisualService : public TVOZBindingProviderCustomService
{
    RTL_CLASS(TVOZProviderVisualService, TVOZBindingProviderCustomService)
public:
    explicit TVOZProviderVisualService(TVOZProviderVisual* AOwner) : TVOZBindingProviderCustomService(AOwner)
    {}

protected:
    [[nodiscard]] TVOZProviderVisual* Provider() const { return static_cast<TVOZProviderVisual*>(Owner()); }
};

class TVOZProviderVisualServiceMenu final
    : public TImplements<TVOZProviderVisualService, IVOZBindingServiceHint, IVOZBindingServiceMenu>
{
    RTL_CLASS(TVOZProviderVisualServiceMenu, TVOZProviderVisualService)
public:
    using TImplements::TImplements;
    ~TVOZProviderVisualServiceMenu() override;

    // Section "Visuals", key "VisualMenu".
    [[nodiscard]] UnicodeString GetHint() override;
    [[nodiscard]] bool HasMenu(TMouseButton) override { return true; }
    void Popup(TMouseButton AButton, const TPoint& APoint, const TRect& AScreenRect, TControl* AControl,
               bool& AHandled) override;
    // Made on first use, of PopupMenuClass; owned.
    [[nodiscard]] TZOLPopupMenu* PopupMenu();

private:
    TZOLPopupMenu* FPopupMenu = nullptr;
};

class TVOZProviderVisualServiceFullScreenState final
    : public TImplements<TVOZProviderVisualService, IVOZBindingServiceDataBoolean,
                         IVOZBindingServiceAccessibility, IVOZBindingServiceAction>
{
    RTL_CLASS(TVOZProviderVisualServiceFullScreenState, TVOZProviderVisualService)
public:
    using TImplements::TImplements;
    [[nodiscard]] bool GetValue() override { return Provider()->IsFullScreen(); }
    [[nodiscard]] bool GetEnabled() override { return Provider()->HasActiveVisualization(); }
    bool Execute() override;
};

class TVOZProviderVisualServiceLevel final
    : public TImplements<TVOZProviderVisualService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZProviderVisualServiceLevel, TVOZProviderVisualService)
public:
    TVOZProviderVisualServiceLevel(TVOZProviderVisual* AOwner, Integer AChannel)
        : TImplements(AOwner), FChannel(AChannel)
    {}
    [[nodiscard]] Integer GetValue() override { return Provider()->Levels(FChannel); }

private:
    Integer FChannel;
};

// The full-screen window: borderless, stay-on-top, without owner, over one whole monitor. The mouse
// cursor hides after two seconds without movement; Escape, a double click and the menu's first item
// switch full screen off through the core.
class TVOZFullScreenVisualDisplay final
    : public TImplements<TZOLForm, IVOZBindingClientVisual, IVOZBindingClientDisplay, IVOZBindingClient,
                         IVOZForm>
{
    RTL_CLASS(TVOZFullScreenVisualDisplay, TZOLForm)
public:
    explicit TVOZFullScreenVisualDisplay(TVOZProviderVisual* AProvider);
    ~TVOZFullScreenVisualDisplay() override;

    // The bounds of the target monitor, then the window takes them.
    void UpdateBounds();
    [[nodiscard]] const TRect& MonitorBounds() const noexcept { return FMonitorBounds; }
    [[nodiscard]] TPopupMenu* PopupMenuOfWindow() const noexcept;

    // IVOZBindingClientVisual
    [[nodiscard]] Integer GetRequiredData() override { return 0; }
    void FrameReady(const TOVIXVisualData&) override { Invalidate(); }
    // IVOZBindingClientDisplay
    [[nodiscard]] TSize GetDisplaySize() override { return {Width(), Height()}; }
    // IVOZBindingClient
    void ProviderChanged(TObject*, const UnicodeString&) override {}

    // The cursor slot the hidden cursor goes in.
    static constexpr TCursor crNoCursor = TCursor(-25);

protected:
    void CreateParams(TCreateParams& AParams) override;
    void WndProc(TMessage& AMessage) override;
    void PaintWindow(HDC ADC) override;
    void Resize() override;
    void DblClick() override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
    bool IsShortCut(TMessage& AMessage) override;

private:
    void CursorTimerHandler(TObject* Sender);
    void ExitFullScreen(TObject* Sender = nullptr);
    void PopupMenuPopup(TObject* Sender);

    TVOZProviderVisual* FProvider;
    TZOLPopupMenu* FPopupMenu;
    NativeInt FTarget = 0;
    TZOLTimer* FCursorTimer;
    TRect FMonitorBounds;
};
