#pragma once

// Bindings of skin objects. A binding client (a skin component) owns a TVOZBindings: a table of target
// pins and a list of links, each from a source pin of a data provider (answered by a service object of
// the provider, VOZ.Bindings.Provider) to one target pin, optionally through an expression and, for
// texts, a format with "%v". When a provider reports a changed source pin, the links that use it run
// their target pin's handler, which pulls the value through the link: it sets a published property of
// the client, runs a notification, or hands the source to the client.
//
// Every change of the links ends in a full refresh of the pins, once per outermost BeginUpdate/EndUpdate.
// A link keeps a weak reference to its source, cleared when the source is destroyed.
//
// Ownership: the client owns its bindings, the bindings own their links. Threads: the GUI thread only.

#include "VOZ.Expressions.h"
#include "VOZ.Schema.h"

#include "ZOL.Classes.h"
#include "ZOL.ObjectLinks.h"

#include "RTL.Sets.h"

#include <functional>
#include <vector>

class TControl;
class TCustomForm;
class TZOLBaseDib;
class TZOLFloatList;
class TZOLRegionData;
class TZOLStringList;
class TVOZCustomBindings;
struct TOVIXVisualData;
class TVOZBindings;
enum class TMouseButton : uint8_t;
struct TTypeInfo;

// ---- Provider and client interfaces ----

struct IVOZBindingClient : public IInterface
{
    RTL_INTERFACE(IVOZBindingClient, IInterface, "{A1F3C85E-6B27-4D0A-9E14-3C7B2D58F6A9}")
    // AProvider's pin ASourcePin has a new value.
    virtual void ProviderChanged(TObject* AProvider, const UnicodeString& ASourcePin) = 0;
};

using TVOZBindingClientEnumProc = std::function<void(IVOZBindingClient* AClient)>;

struct IVOZBindingProvider : public IInterface
{
    RTL_INTERFACE(IVOZBindingProvider, IInterface, "{3E7D9B14-C25A-4F68-8B03-D1A6E4F2C957}")
    // In registration order.
    virtual void EnumClients(const TVOZBindingClientEnumProc& AProc) = 0;
    // Appends every service name.
    virtual void GetServiceNames(TZOLStringList* AList) = 0;
    // The service registered under APinName (ignoring case), when it answers AIID; AService receives the
    // interface with a reference added, or nil.
    virtual bool QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService) = 0;
    virtual void RegisterClient(IVOZBindingClient* AClient) = 0;
    virtual void UnregisterClient(IVOZBindingClient* AClient) = 0;
};

// A provider whose answers stay the same for its whole life: it always answers IVOZBindingProvider, its
// services are registered before any link takes it as a source, and each answers the same interfaces
// throughout. Links keep the integer service they found, rather than asking again on every read.
struct IVOZBindingProviderStable : public IInterface
{
    RTL_INTERFACE(IVOZBindingProviderStable, IInterface, "{F12FB7E2-E4D7-4996-8640-C63EBD5E0954}")
};

// ---- Service interfaces ----

struct IVOZBindingServiceDataBoolean : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceDataBoolean, IInterface, "{0C5E2A47-91D3-4B6F-A8E2-7F4D1B9C3A60}")
    [[nodiscard]] virtual bool GetValue() = 0;
};

struct IVOZBindingServiceDataInteger : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceDataInteger, IInterface, "{6F2B8D13-4A7C-4E95-B1D0-29C8E5F3A714}")
    [[nodiscard]] virtual Integer GetValue() = 0;
};

struct IVOZBindingServiceDataText : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceDataText, IInterface, "{B84D1E62-3C9A-4F07-95E3-0A6F2D7C8B15}")
    [[nodiscard]] virtual UnicodeString GetText() = 0;
};

// Formats its text itself.
struct IVOZBindingServiceDataTextEx : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceDataTextEx, IInterface, "{E2A9C047-5D18-4B6E-A3F9-84C1B7D02E56}")
    [[nodiscard]] virtual UnicodeString GetText(const UnicodeString& AFormat) = 0;
};

struct IVOZBindingServiceAccessibility : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceAccessibility, IInterface, "{5A13F7C9-E062-4D8B-9B24-C6E0F1A83D72}")
    [[nodiscard]] virtual bool GetEnabled() = 0;
};

struct IVOZBindingServiceAction : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceAction, IInterface, "{91C6E3B8-2F4D-4A07-8E15-B3D9A6C72F40}")
    // Whether the action did something.
    virtual bool Execute() = 0;
};

// A slider; positions are percentages, 0..100.
struct IVOZBindingServiceActionSlider : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceActionSlider, IInterface, "{D7E04B2A-8C35-4F91-A6D2-1E9B5C83F067}")
    // The hint for APosition.
    [[nodiscard]] virtual UnicodeString GetPositionText(float APosition) = 0;
    // Bound controls apply the position while dragging.
    [[nodiscard]] virtual bool GetLiveTracking() = 0;
    [[nodiscard]] virtual float GetPosition() = 0;
    // False, APosition untouched, when the slider has no default.
    virtual bool GetDefaultPosition(float& APosition) = 0;
    // One small change.
    [[nodiscard]] virtual float GetStep() = 0;
    virtual void SetPosition(float APosition) = 0;
};

struct IVOZBindingServiceActionScroll : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceActionScroll, IInterface, "{2B6F9A31-D4E8-4C57-B0A3-F82E61C9D5B4}")
    virtual void GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage, Integer& ADelta,
                               Integer& AValue) = 0;
    virtual void Scroll(Integer AValue) = 0;
};

// Gains in dB.
struct IVOZBindingServiceActionEqualizer : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceActionEqualizer, IInterface, "{7C2E5F84-A913-4B06-8D7E-35F1C0B9A268}")
    [[nodiscard]] virtual float GetBandGain(Integer AIndex) = 0;
    [[nodiscard]] virtual float GetPreamp() = 0;
    virtual void SetBandGain(Integer AIndex, float AValue) = 0;
    virtual void SetPreamp(float AValue) = 0;
};

// A menu opened by a mouse button (mbLeft: the primary click).
struct IVOZBindingServiceMenu : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceMenu, IInterface, "{27B135EA-2AEE-4996-90C9-EAFF2A0D9C71}")
    [[nodiscard]] virtual bool HasMenu(TMouseButton AButton) = 0;
    // Shows the menu at APoint (screen) beside AScreenRect, at the DPI of AControl (may be nil); AHandled
    // becomes true when a menu was shown.
    virtual void Popup(TMouseButton AButton, const TPoint& APoint, const TRect& AScreenRect, TControl* AControl,
                       bool& AHandled) = 0;
};

struct IVOZBindingServiceHint : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceHint, IInterface, "{48B1E9D3-7F0C-4A65-B2E4-9C5D6A13F807}")
    [[nodiscard]] virtual UnicodeString GetHint() = 0;
};

struct IVOZBindingServiceImage : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceImage, IInterface, "{F3D6027B-C481-4E9A-85B7-0E2A9F4C6D13}")
    [[nodiscard]] virtual bool HasImage() = 0;
    // A bound display's size changed; the service may re-read the sizes through IVOZBindingClientDisplay.
    virtual void BoundsChanged() = 0;
    // Draws the image into ARect of a 32-bit picture.
    virtual void Draw(TZOLBaseDib* ATarget, const TRect& ARect) = 0;
    // Empty without an image.
    [[nodiscard]] virtual TSize GetImageSize() = 0;
};

// An image that shows a visualization.
struct IVOZBindingServiceVisual : public IVOZBindingServiceImage
{
    RTL_INTERFACE(IVOZBindingServiceVisual, IVOZBindingServiceImage, "{E7140C9A-4B3D-4F85-A6E2-8D5F1B27C039}")
    virtual void ToggleFullScreen() = 0;
    // AX, AY relative to the display, 0..1.
    virtual void Click(float AX, float AY, TMouseButton AButton) = 0;
};

// A rating in stars, 0..5.
struct IVOZBindingServiceRating : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceRating, IInterface, "{1E8C4B59-36A2-4F7D-9C01-D5B7E2F86A34}")
    // AAutomatic: the rating was set by the program, not the user.
    [[nodiscard]] virtual float GetRating(bool& AAutomatic) = 0;
    virtual void SetRating(float AValue) = 0;
};

struct IVOZBindingServiceSearchEdit : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceSearchEdit, IInterface, "{F0AF8722-84C7-4820-9678-FDD2A25C1103}")
    // The shared history; owned by the service.
    [[nodiscard]] virtual TZOLStringList* GetSearchHistory() = 0;
    virtual void GetSearchText(UnicodeString& AText) = 0;
    virtual void GetSearchHint(UnicodeString& AText) = 0;
    virtual void SelectNextMatch(bool ADown) = 0;
    virtual void FocusTarget() = 0;
    // Runs the search.
    virtual void SetSearchText(const UnicodeString& AText) = 0;
};

// Tabs are opaque keys; key nil stands for a new tab (CanDropFiles) or for every tab (TabChanged).
using TVOZTabKey = TObject*;
using TVOZTabEnumProc = std::function<void(TVOZTabKey AKey)>;

struct IVOZBindingServiceTabControl : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceTabControl, IInterface, "{15F57859-BCF1-445D-BE14-F18FB1C4C082}")
    [[nodiscard]] virtual bool CanCloseByDoubleClick() = 0;
    [[nodiscard]] virtual bool CanDropFiles(TVOZTabKey AKey) = 0;
    [[nodiscard]] virtual bool CanMoveTabs() = 0;
    [[nodiscard]] virtual TVOZTabKey GetActiveTab() = 0;
    [[nodiscard]] virtual TVOZTabKey GetPlayingTab() = 0;
    virtual void MoveTab(TVOZTabKey AKey, Integer ANewIndex) = 0;
    [[nodiscard]] virtual UnicodeString GetTabCaption(TVOZTabKey AKey) = 0;
    [[nodiscard]] virtual UnicodeString GetTabHint(TVOZTabKey AKey) = 0;
    // ADirection -1, 0 or 1: the side the user came from.
    virtual void ActivateTab(TVOZTabKey AKey, Integer ADirection) = 0;
    virtual void CloseTab(TVOZTabKey AKey) = 0;
    // Whether a tab was made.
    virtual bool CreateTab() = 0;
    virtual void DropFiles(TVOZTabKey AKey, TZOLStringList* AFiles) = 0;
    virtual void DropFilesAsNewTab(Integer AIndex, TZOLStringList* AFiles, const UnicodeString& AName) = 0;
    // In tab order.
    virtual void EnumTabs(const TVOZTabEnumProc& AProc) = 0;
};

struct IVOZBindingServiceDataMarkers : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceDataMarkers, IInterface, "{3C8A6F15-D07E-4B92-81F3-6E4B9D2A5C78}")
    virtual bool GetMarkerText(UnicodeString& AText, Integer AIndex) = 0;
    // AList receives the marker positions in percent.
    virtual bool GetMarkers(TZOLFloatList* AList) = 0;
};

// A range in percent.
struct IVOZBindingServiceDataRange : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceDataRange, IInterface, "{9F05B2E8-6A1D-4C37-B4E9-D2C8F3A6071B}")
    virtual bool GetRange(float& AStart, float& AFinish) = 0;
};

struct IVOZBindingServiceDataRegion : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceDataRegion, IInterface, "{62D7A4C1-E93F-4B58-8A06-1F5C9E3B7D24}")
    // The shape filling ARect, owned by the caller; nil when there is none.
    [[nodiscard]] virtual TZOLRegionData* GetRegion(const TRect& ARect, bool AVertical) = 0;
};

// Marks a pin as an event source.
struct IVOZBindingServiceEvent : public IInterface
{
    RTL_INTERFACE(IVOZBindingServiceEvent, IInterface, "{B2E85F3D-07C4-4A96-9D1B-E6A3C8F54027}")
};

// ---- Client interfaces, answered by the bound controls ----

struct IVOZBindingClientDisplay : public IInterface
{
    RTL_INTERFACE(IVOZBindingClientDisplay, IInterface, "{4A7E1C93-B06D-4F28-9E35-C81D2B6F0A47}")
    [[nodiscard]] virtual TSize GetDisplaySize() = 0;
};

struct IVOZBindingClientImage : public IInterface
{
    RTL_INTERFACE(IVOZBindingClientImage, IInterface, "{D0B3F6A2-5E19-4C84-A7D1-3F9E28C5B610}")
    // The service is about to change the image.
    virtual void ImageChanging() = 0;
};

struct IVOZBindingClientSearchEdit : public IInterface
{
    RTL_INTERFACE(IVOZBindingClientSearchEdit, IInterface, "{87C2E05B-1A4F-4D93-B6E8-0C5D7A39F2E1}")
    [[nodiscard]] virtual UnicodeString GetText() = 0;
    [[nodiscard]] virtual bool IsFocused() = 0;
    virtual void SetFocus() = 0;
    virtual void SelectAll() = 0;
    virtual void SetText(const UnicodeString& AText) = 0;
};

struct IVOZBindingClientTabControl : public IInterface
{
    RTL_INTERFACE(IVOZBindingClientTabControl, IInterface, "{15F57859-BCF1-445D-BE14-F18FB1C4C081}")
    virtual void TabAdded(TVOZTabKey AKey) = 0;
    // Also re-reads the active and the playing tab.
    virtual void TabChanged(TVOZTabKey AKey) = 0;
    virtual void TabMakeVisible(TVOZTabKey AKey) = 0;
    virtual void TabMoved(TVOZTabKey AKey, Integer ANewIndex) = 0;
    virtual void TabRemoved(TVOZTabKey AKey) = 0;
};

struct IVOZBindingClientVisual : public IInterface
{
    RTL_INTERFACE(IVOZBindingClientVisual, IInterface, "{B95A3E78-4D2C-4F61-8B07-16E9C2D5A3F4}")
    // Flags of the data the client needs: waveform 1, spectrum 8.
    [[nodiscard]] virtual Integer GetRequiredData() = 0;
    virtual void FrameReady(const TOVIXVisualData& AFrame) = 0;
};

struct IVOZBindingClientVisualFullScreen : public IInterface
{
    RTL_INTERFACE(IVOZBindingClientVisualFullScreen, IInterface, "{61E8C4D7-9F3A-4B25-A0C6-D2B57E1F8934}")
    // The skin form showing the display; nil while hidden.
    [[nodiscard]] virtual TCustomForm* GetOwnerForm() = 0;
};

// ---- Notification service ----

// Identifies the core's notification service; clients register as its extensions.
struct IVOZServiceNotificaion : public IInterface
{
    RTL_INTERFACE(IVOZServiceNotificaion, IInterface, "{1DA48EB2-3E0D-4E7B-85C9-5524D1B5E73C}")
};

struct IVOZServiceNotificaionClient : public IInterface
{
    RTL_INTERFACE(IVOZServiceNotificaionClient, IInterface, "{CA114474-947A-413D-8A0A-5BD714F98CC9}")
    // Empty: no notification is shown.
    virtual void SetText(const UnicodeString& AText) = 0;
};

// ---- Links ----

// One link from a provider's pin to a target pin of the client; scripts hold it by weak reference.
class TVOZBindingLink : public TImplements<TZOLUnknownPersistent, IVOZExpressionGlobalVariablesListener,
                                           IZOLObjectRemoveNotify, IZOLObjectLinksSupport>
{
    RTL_CLASS(TVOZBindingLink, TZOLUnknownPersistent)
public:
    using TVirtualConstructor = TConstructorArgs<TVOZCustomBindings*>;

    explicit TVOZBindingLink(TVOZCustomBindings* AOwner);
    ~TVOZBindingLink() override;
    void BeforeDestruction() override;

    // Copies Expression, Source, SourcePin, TargetPin and TextFormat of another link.
    void Assign(TPersistent* ASource) override;
    // "Client.TargetPin <-> Source.SourcePin" with the expression and the format on lines of their own;
    // empty without a source.
    [[nodiscard]] UnicodeString ToString() const override;

    [[nodiscard]] TVOZCustomBindings* Owner() const noexcept { return FOwner; }
    [[nodiscard]] const UnicodeString& Expression() const noexcept { return FExpression; }
    // A text that does not compile leaves the link without a compiled expression.
    void SetExpression(const UnicodeString& AValue);
    [[nodiscard]] TVOZBindingLinkExpression* CompiledExpression() const noexcept { return FCompiled; }
    [[nodiscard]] TComponent* Source() const noexcept { return FSource; }
    void SetSource(TComponent* AValue);
    [[nodiscard]] const UnicodeString& SourcePin() const noexcept { return FSourcePin; }
    void SetSourcePin(const UnicodeString& AValue);
    [[nodiscard]] const UnicodeString& TargetPin() const noexcept { return FTargetPin; }
    void SetTargetPin(const UnicodeString& AValue);
    [[nodiscard]] const UnicodeString& TextFormat() const noexcept { return FTextFormat; }
    void SetTextFormat(const UnicodeString& AValue);

    // The source's service for the link's source pin (or APinName when that is empty).
    bool QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService) const;
    // Value, CurrentValue through the compiled expression; Value without one.
    [[nodiscard]] Variant Evaluate(const Variant& AValue, const Variant& ACurrentValue) const;
    // The value of the source pin's integer service (APinName for an empty source pin); the service of a
    // stable source is kept once found.
    bool ReadInteger(const UnicodeString& APinName, Integer& AValue) const;
    // ReadInteger once a service is kept; false while none is.
    bool ReadKeptInteger(Integer& AValue) const
    {
        if (!FKeptInteger) return false;
        AValue = FKeptInteger->GetValue();
        return true;
    }

    // Interfaces
    void Changed(const UnicodeString& AName) override;
    void Removing(TObject* AObject) override;

private:
    void LinkChanged();
    void DropSource();
    void FreeCompiled();

    TVOZCustomBindings* FOwner;
    UnicodeString FExpression;
    TVOZBindingLinkExpression* FCompiled = nullptr;
    TComponent* FSource = nullptr;
    UnicodeString FSourcePin;
    UnicodeString FTargetPin;
    UnicodeString FTextFormat;
    bool FStableSource = false;
    // Found for FSourcePin of a stable source.
    mutable TInterfacePtr<IVOZBindingServiceDataInteger> FKeptInteger;
};

// ---- Bindings ----

// A pin executes an action; its expression receives the property's current value; an event pin, left
// out of full refreshes.
inline constexpr Cardinal vbpfAction = 1;
inline constexpr Cardinal vbpfCurrentValue = 2;
inline constexpr Cardinal vbpfEvent = 4;

using TVOZBindingPinEnumProc = std::function<void(const UnicodeString& AName, Cardinal AFlags)>;

class TVOZCustomBindings
    : public TImplements<TZOLUnknownPersistent, IVOZSchemaStoring, IVOZBindingClient, IZOLUpdateLock>
{
    RTL_CLASS(TVOZCustomBindings, TZOLUnknownPersistent)
public:
    using TVirtualConstructor = TConstructorArgs<TComponent*>;

    explicit TVOZCustomBindings(TComponent* AOwner);
    ~TVOZCustomBindings() override;
    void BeforeDestruction() override;

    // Copies the links of other bindings, in one update.
    void Assign(TPersistent* ASource) override;
    // Its own interfaces, else those of Owner.
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;

    // Hooks
    virtual void PinChanged(const UnicodeString& APinName);
    // At the start of every full refresh and on destruction.
    virtual void ResetState() {}
    virtual void RefreshDone() {}
    virtual void EnumPins(const TVOZBindingPinEnumProc& AProc);
    // Every pin without vbpfEvent, between ResetState and RefreshDone; nothing while a refresh runs.
    virtual void FullRefresh();
    // The pin's link and its action, scroll or slider service.
    virtual bool FindActionLink(const UnicodeString& APinName, TVOZBindingLink*& ALink,
                                TInterfacePtr<IInterface>& AService);
    // Whether "Action" or "ActionOnHold" has an action link.
    [[nodiscard]] virtual bool HasAction();

    // Links (pin names ignore ASCII case)
    bool FindLink(const UnicodeString& APinName, TVOZBindingLink*& ALink) const;
    // Grows with every change of the list or of a link (its source, pins, expression or format), so that
    // what was found about the links may be kept.
    [[nodiscard]] Cardinal LinksVersion() const noexcept { return FLinksVersion; }
    [[nodiscard]] bool HasLink(const UnicodeString& APinName) const;
    TVOZBindingLink* AddLink();
    TVOZBindingLink* AddLink(TComponent* AProvider, const UnicodeString& ASourcePin,
                             const UnicodeString& ATargetPin);
    // The provider by name in the list of providers; none when there is none.
    TVOZBindingLink* AddLink(const UnicodeString& AProviderName, const UnicodeString& ASourcePin,
                             const UnicodeString& ATargetPin);
    bool RemoveLink(TVOZBindingLink* ALink);
    bool RemoveLink(Integer AIndex);
    void Clear();
    [[nodiscard]] Integer LinkCount() const noexcept { return Integer(FLinks.size()); }
    [[nodiscard]] TVOZBindingLink* Links(Integer AIndex) const { return FLinks.at(size_t(AIndex)); }

    // The value of the link for APinName, its expression given ACurrentValue.
    bool PullBoolean(TVOZBindingLink* ALink, const UnicodeString& APinName, const Variant& ACurrentValue,
                     bool& AValue);
    bool PullInteger(TVOZBindingLink* ALink, const UnicodeString& APinName, const Variant& ACurrentValue,
                     Integer& AValue);
    // Values through the pin's link; false when it yields none (AFormat empty: the link's TextFormat).
    bool GetValueAsBoolean(const UnicodeString& APinName, bool& AValue);
    [[nodiscard]] bool GetValueAsBooleanDef(const UnicodeString& APinName, bool ADefault);
    bool GetValueAsInteger(const UnicodeString& APinName, Integer& AValue);
    [[nodiscard]] Integer GetValueAsIntegerDef(const UnicodeString& APinName, Integer ADefault);
    bool GetValueAsText(const UnicodeString& APinName, const UnicodeString& AFormat, UnicodeString& AText);
    [[nodiscard]] UnicodeString GetValueAsText(const UnicodeString& APinName,
                                               const UnicodeString& AFormat = {});
    bool GetAccessibility(bool& AEnabled);
    bool QueryService(const UnicodeString& APinName, const TGUID& AIID, TVOZBindingLink*& ALink,
                      TInterfacePtr<IInterface>& AService);
    // The menu service of "ContextMenu", else of "Action".
    bool GetMenu(TInterfacePtr<IVOZBindingServiceMenu>& AService);
    bool ExecuteAction(const UnicodeString& APinName);
    // The pin's link has an expression that does not use "CurrentValue".
    [[nodiscard]] bool IsAbsoluteLink(const UnicodeString& APinName) const;
    // Every link's text on a line of its own.
    [[nodiscard]] UnicodeString ToString() const override;

    [[nodiscard]] TComponent* Owner() const noexcept { return FOwner; }
    [[nodiscard]] bool Refreshing() const noexcept { return FRefreshing; }

    // Interfaces
    void BeginUpdate() override;
    void EndUpdate() override;
    void Load(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;
    void Save(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;
    void ProviderChanged(TObject* AProvider, const UnicodeString& ASourcePin) override;

protected:
    friend class TVOZBindingLink;

    // A link was added, removed or changed.
    void LinksChanged();
    // A single link from a provider with both pins "!" becomes one link per target pin that the provider
    // also serves.
    void ExpandWildcard();
    [[nodiscard]] bool IsDestroying() const noexcept { return FDestroying; }

private:
    void ClearLinks();

    TComponent* FOwner;
    std::vector<TVOZBindingLink*> FLinks;
    Cardinal FLinksVersion = 0;
    Integer FUpdateCount = 0;
    bool FRefreshing = false;
    bool FDestroying = false;
};

class TVOZBindings : public TImplements<TVOZCustomBindings, IVOZSchemaCustomStoring>
{
    RTL_CLASS(TVOZBindings, TVOZCustomBindings)
public:
    using TChangeHandler = std::function<void()>;
    using TSourceChangeHandler = std::function<void(TComponent* ASource)>;

    explicit TVOZBindings(TComponent* AOwner) : TImplements(AOwner) {}
    ~TVOZBindings() override;

    void PinChanged(const UnicodeString& APinName) override;
    void EnumPins(const TVOZBindingPinEnumProc& AProc) override;

    // Pins (a second registration of a name replaces the first)
    void RegisterPin(const UnicodeString& AName, Cardinal AFlags);
    void RegisterPin(const UnicodeString& AName, TChangeHandler AHandler, Cardinal AFlags);
    void RegisterPin(const UnicodeString& AName, TSourceChangeHandler AHandler, Cardinal AFlags);
    // A Boolean, ordinal or float property of Owner. Raises EVOZException "The %s was not found in Owner
    // class" or "Handler for the %s was not registered".
    void RegisterPropertyPin(const UnicodeString& AName, const UnicodeString& APropertyName, Cardinal AFlags);
    void UnregisterPin(const UnicodeString& AName);
    // Grows with every registration and removal of a pin.
    [[nodiscard]] Cardinal PinsVersion() const noexcept { return FPinsVersion; }

    void Load(TZOLXMLNode* ANode, TVOZSchema* ASchema) override { TVOZCustomBindings::Load(ANode, ASchema); }
    void Save(TZOLXMLNode* ANode, TVOZSchema* ASchema) override { TVOZCustomBindings::Save(ANode, ASchema); }
    [[nodiscard]] bool NeedsStoring() override { return LinkCount() > 0; }

private:
    struct TPinInfo
    {
        UnicodeString Name;
        Cardinal Flags = 0;
        const TPropInfo* PropInfo = nullptr;
        TChangeHandler ChangeHandler;
        TSourceChangeHandler SourceChangeHandler;
        // Running PinChanged calls; a pin replaced or dropped meanwhile is freed by the last of them.
        Integer Calls = 0;
        bool Retired = false;
        // The pin's link as found at LinksVersion() == LinkVersion.
        TVOZBindingLink* Link = nullptr;
        Cardinal LinkVersion = 0;
        bool LinkFound = false;
    };

    void AddPin(TPinInfo APin);
    [[nodiscard]] TPinInfo* FindPin(const UnicodeString& AName);
    bool FindPinLink(TPinInfo& APin, TVOZBindingLink*& ALink);
    static void RetirePin(TPinInfo* APin);
    void ApplyProperty(const TPinInfo& APin, TVOZBindingLink* ALink);

    std::vector<TPinInfo*> FPins;
    Cardinal FPinsVersion = 0;
};

// ---- Clients ----

// A skin object with annotations and bindings; its pins are registered right after construction.
class TVOZBindingClient : public TZOLComponent
{
    RTL_CLASS(TVOZBindingClient, TZOLComponent)
public:
    explicit TVOZBindingClient(TComponent* AOwner);
    ~TVOZBindingClient() override;
    void AfterConstruction() override;

    // Answers IVOZAnnotations with its annotations.
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;

    [[nodiscard]] TVOZBindings* Bindings() const noexcept { return FBindings; }
    [[nodiscard]] TVOZAnnotations* Annotations() const noexcept { return FAnnotations.get(); }

protected:
    // The bindings class of the client.
    [[nodiscard]] virtual TVOZBindings* CreateBindings();
    virtual void RegisterPins() {}

private:
    TInterfacePtr<TVOZAnnotations> FAnnotations;
    TVOZBindings* FBindings = nullptr;
};

// A non-visual skin component; a rename is told to the design desktop.
class TVOZComponent : public TVOZBindingClient
{
    RTL_CLASS(TVOZComponent, TVOZBindingClient)
public:
    explicit TVOZComponent(TComponent* AOwner) : TVOZBindingClient(AOwner) {}

    void SetName(const UnicodeString& ANewName) override;
};

// The names of the mouse buttons, so that Button is published.
[[maybe_unused]] constexpr size_t RTLEnumCount(TMouseButton*)
{
    return 5;
}
[[nodiscard]] const TTypeInfo* RTLTypeInfo(TMouseButton*);

// A mouse event handed to event handlers; scripts read it (Button, X, Y) and hold it weakly.
class TVOZMouseEventArguments : public TImplements<TZOLUnknownPersistent, IZOLObjectLinksSupport>
{
    RTL_CLASS(TVOZMouseEventArguments, TZOLUnknownPersistent)
public:
    TVOZMouseEventArguments() = default;
    void BeforeDestruction() override;

    TMouseButton Button{};
    Integer X = 0;
    Integer Y = 0;
};

// Runs when a provider reports its event pin "Handler" (never in a full refresh).
class TVOZEventHandler : public TVOZBindingClient
{
    RTL_CLASS(TVOZEventHandler, TVOZBindingClient)
public:
    explicit TVOZEventHandler(TComponent* AOwner) : TVOZBindingClient(AOwner) {}

    void Execute(TObject* ASender);
    // ATarget stays the caller's.
    void Execute(TObject* ASender, TPersistent* ATarget);
    void Execute(TObject* ASender, TMouseButton AButton, const TPoint& APoint);

protected:
    void RegisterPins() override;
    virtual void DoExecute(TObject* ASender, TPersistent* AArguments, bool AOwnsArguments) = 0;
};
