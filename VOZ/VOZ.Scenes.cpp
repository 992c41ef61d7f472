/*
 * Implements a skin's windows: how they publish and store their properties, keep their placement,
 * and report their state to bound controls. Construction builds the bindings and the provider,
 * after which the schema fills the published properties and the placement is read from the
 * settings. State then flows two ways: a value on the "Visibility" pin shows or hides the window,
 * while overridden form events tell the provider by service name that something changed. The
 * services compute their values from the scene when asked, so a notification carries no value. The
 * names registered in CreateBindings and those passed to NotifyService must stay equal.
 */
#include "VOZ.Scenes.h"

#include "VOZ.Manager.h"
#include "VOZ.Schema.Writer.h"
#include "VOZ.Types.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.UI.Monitors.h"
#include "ZOL.Utils.RTTI.h"

#include "RTL.Format.h"
#include "RTL.Math.h"
#include "UI.Application.h"
#include "UI.Windows.h"

RTL_PUBLISH(TVOZSceneMonitor)
{
    P.Property(u"Top", &TVOZSceneMonitor::Top);
    P.Property(u"Left", &TVOZSceneMonitor::Left);
    P.Property(u"Height", &TVOZSceneMonitor::Height);
    P.Property(u"Width", &TVOZSceneMonitor::Width);
}
RTL_PUBLISH(TVOZScenePlacement)
{
    P.Property(u"PinnedToMaster", &TVOZScenePlacement::PinnedToMaster);
}
RTL_DEFINE_CLASS(TVOZFormPlacementSchemaAdapter);
RTL_DEFINE_CLASS(TVOZSceneBindingCustomService);
RTL_DEFINE_CLASS(TVOZSceneBindingCustomActionService);
RTL_DEFINE_CLASS(TVOZSceneBindingStateHintService);
RTL_DEFINE_CLASS(TVOZSceneBindingOnOffHintService);
RTL_DEFINE_CLASS(TVOZSceneBindingDockedService);
RTL_DEFINE_CLASS(TVOZSceneBindingCurrentDpiService);
RTL_DEFINE_CLASS(TVOZSceneBindingLayerStateService);
RTL_DEFINE_CLASS(TVOZSceneBindingMasterPortService);
RTL_DEFINE_CLASS(TVOZSceneBindingStateService);
RTL_DEFINE_CLASS(TVOZSceneBindingMaximizeService);
RTL_DEFINE_CLASS(TVOZSceneBindingStayOnTopService);
RTL_DEFINE_CLASS(TVOZSceneBindingToolBarPinService);
RTL_DEFINE_CLASS(TVOZSceneBindingVisibilityService);
RTL_DEFINE_CLASS(TVOZSceneNightModeService);
RTL_DEFINE_CLASS(TVOZCustomMainScene);
// OnLoaded is published here and not on TVOZScene, so Save skips that name for a scene that is not
// a main scene.
RTL_PUBLISH(TVOZMainScene)
{
    P.Property(u"OnLoaded", &TVOZMainScene::OnLoaded);
}
RTL_PUBLISH(TVOZScene)
{
    // Active, Docked, Monitor and Visible describe the running window and are marked as not
    // stored, so a skin is not saved with the state it happened to be in.
    P.Property(u"Active", &TVOZBaseForm::Active).Stored(false);
    P.Property(u"Docked", &TVOZBaseForm::Docked, &TVOZBaseForm::SetDocked).Stored(false);
    P.Property(u"Monitor", &TVOZScene::Monitor).Stored(false);
    // Published without a setter, like MagnetRectOffsets and Placement: the object itself is
    // handed out and filled in place, so it has to exist before properties are loaded.
    P.Property(u"Bindings", &TVOZScene::Bindings);
    // The Default values here for BorderWidth, CaptionAreaHeight and Scaled match what SetDefaults
    // assigns. Change both together, or a value left out of the schema as a default comes back
    // different.
    P.Property(u"BorderWidth", &TVOZBaseForm::BorderWidth, &TVOZBaseForm::SetBorderWidth).Default(0);
    P.Property(u"CaptionAreaHeight", &TVOZBaseForm::CaptionAreaHeight, &TVOZBaseForm::SetCaptionAreaHeight)
        .Default(0);
    P.Property(u"DisplayName", &TVOZScene::DisplayName, &TVOZScene::SetDisplayName);
    P.Property(u"InitialSize", &TVOZBaseForm::InitialSize, &TVOZBaseForm::SetInitialSize);
    P.Property(u"InitialVisible", &TVOZBaseForm::InitialVisible, &TVOZBaseForm::SetInitialVisible)
        .Default(true);
    P.Property(u"MagnetRectOffsets", &TVOZBaseForm::MagnetRectOffsets);
    P.Property(u"Placement", &TVOZScene::Placement);
    P.Property(u"RegisterInMenu", &TVOZScene::RegisterInMenu, &TVOZScene::SetRegisterInMenu).Default(false);
    P.Property(u"Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true);
    P.Property(u"Visible", &TVOZBaseForm::Visible, &TVOZBaseForm::SetVisible).Stored(false);
}

namespace {

// Scenes are what the engine makes for a skin's forms, and their placement is stored through the adapter.
[[maybe_unused]] const bool Registered = [] {
    // Runs during static initialization, for its side effects; the bool exists only to give the
    // lambda something to initialize.
    VOZDefaultSceneClass = ClassOf<TVOZScene>();
    TVOZSchema::RegisterClassAdapter(TVOZFormPlacementSchemaAdapter::Create());
    return true;
}();

// In the order the schema keeps them.
constexpr const char16_t* StoredProperties[] = {u"Bindings",
                                                u"BorderWidth",
                                                u"CaptionAreaHeight",
                                                u"MagnetRectOffsets",
                                                u"Scaled",
                                                u"SizingHitTestAreaTakeMagnetOffsetsIntoAccount",
                                                u"SizingHitTestAreaWidth",
                                                u"DisplayName",
                                                u"InitialSize",
                                                u"OnLoaded"};
// Written after the stored ones, and only when IsRegistered() holds.
constexpr const char16_t* RegisteredProperties[] = {u"Placement", u"InitialVisible", u"RegisterInMenu"};

// Looks a published property up by name, ignoring case, in the object's RTTI list. Returns nullptr
// when the object has no list or the name is not in it.
const TPropInfo* FindProperty(TObject* AObject, UnicodeStringView AName)
{
    std::span<const TPropInfo* const> List;
    if (!TRTTI::GetProperties(AObject, List)) return nullptr;
    for (const TPropInfo* Prop : List)
        if (SameText(Prop->Name(), AName)) return Prop;
    return nullptr;
}

} // namespace

// ---- Monitor and placement ----

TRect TVOZSceneMonitor::Bounds() const
{
    // The window belongs to the monitor under its centre, so one that straddles two monitors
    // reports the one holding its middle. A form from 100 to 500 across and 0 to 300 down is
    // looked up at (300, 150). Nothing is cached, so the answer follows the window as it moves.
    TZOLMonitorInfo Info;
    const TRect R = Form()->BoundsRect();
    MonitorGetByPoint(Info, {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    return Info.Bounds;
}

TClass TVOZFormPlacementSchemaAdapter::GetClass() const
{
    return TVOZScenePlacement::StaticClass();
}

bool TVOZFormPlacementSchemaAdapter::IsStored(TObject* AObject) const
{
    return static_cast<TVOZScenePlacement*>(AObject)->PinnedToMaster()->Pinned();
}

void TVOZFormPlacementSchemaAdapter::Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema*) const
{
    TVOZFormMasterFormPin* Pin = static_cast<TVOZScenePlacement*>(AObject)->PinnedToMaster();
    // A missing attribute reads as -1 and so fails the range check below, just like a bad value;
    // the return comes before the first setter, so the pin is never half changed.
    const Integer Side = ANode->Attributes()->GetValueAsInteger(u"value", -1);
    if (Side < 0 || Side > 3) return;
    Pin->SetPreventExceedScreenEdges(ANode->Attributes()->GetValueAsBoolean(u"PreventExceedScreenEdges"));
    Pin->SetSide(Byte(Side));
    Pin->SetMargins(ANode->Attributes()->GetValueAsRect(u"margins"));
    // Pinning comes last, when the side and margins it works with are already in place.
    Pin->SetPinned(true);
}

void TVOZFormPlacementSchemaAdapter::Save(TObject* AObject, TVOZSchemaWriter& AWriter, TVOZSchema*,
                                          const UnicodeString&) const
{
    TVOZFormMasterFormPin* Pin = static_cast<TVOZScenePlacement*>(AObject)->PinnedToMaster();
    // Checked again here because TVOZScene::Save does not ask IsStored when the schema stores
    // everything; an unpinned form then writes no attributes.
    if (!Pin->Pinned()) return;
    AWriter.AttributeRect(u"margins", Pin->Margins());
    AWriter.AttributeInteger(u"value", Pin->Side());
    AWriter.Attribute(u"PreventExceedScreenEdges", Pin->PreventExceedScreenEdges() ? u"1" : u"0");
}

// ---- TVOZScene ----

TVOZScene::~TVOZScene()
{
    delete FMonitor;
    delete FPlacement;
    // Drops the scene's reference to the provider before the bindings go. The deletes also cope
    // with null pointers, for a scene that never reached AfterConstruction.
    FProvider = nullptr;
    delete FBindings;
}

void TVOZScene::AfterConstruction()
{
    TVOZForm::AfterConstruction();
    // CreateBindings is virtual and called from here, not from the constructor, where C++ would
    // not yet reach an override such as the one in TVOZMainScene.
    CreateBindings();
    FPlacement = TVOZScenePlacement::Create(this);
    FMonitor = TVOZSceneMonitor::Create(this);
}

// Takes the scene out of the menu while it is still whole, then deletes the layout items from the
// last to the first. The loop reads the count afresh each time and ends only because a deleted
// item leaves the layout.
void TVOZScene::BeforeDestruction()
{
    SetRegisterInMenu(false);
    TVOZForm::BeforeDestruction();
    // The items go while the window still exists.
    while (Layout()->GetCount() > 0)
        delete Layout()->GetItem(Layout()->GetCount() - 1);
}

void TVOZScene::CreateBindings()
{
    FBindings = TVOZBindings::Create(nullptr);
    // The handler captures the scene; the scene owns the bindings and deletes them in its
    // destructor.
    FBindings->RegisterPin(u"Visibility", TVOZBindings::TChangeHandler([this] { VisibilityPinChanged(); }),
                           0);
    FProvider = TVOZBindingProvider::Create(this);
    FProvider->RegisterService(u"Active",
                               TVOZBindingProviderBooleanPropertyBasedService::Create(this, u"Active"));
    FProvider->RegisterService(u"CurrentDPI", TVOZSceneBindingCurrentDpiService::Create(this));
    FProvider->RegisterService(u"Docked", TVOZSceneBindingDockedService::Create(this));
    FProvider->RegisterService(u"IsLayered", TVOZSceneBindingLayerStateService::Create(this));
    FProvider->RegisterService(u"MasterPort", TVOZSceneBindingMasterPortService::Create(this));
    FProvider->RegisterService(u"Maximize", TVOZSceneBindingMaximizeService::Create(this));
    FProvider->RegisterService(u"State", TVOZSceneBindingStateService::Create(this));
    FProvider->RegisterService(u"StayOnTop", TVOZSceneBindingStayOnTopService::Create(this));
    FProvider->RegisterService(u"Pin", TVOZSceneBindingToolBarPinService::Create(this));
    FProvider->RegisterService(u"Visible", TVOZSceneBindingVisibilityService::Create(this));
}

void TVOZScene::VisibilityPinChanged()
{
    bool Value = false;
    // Without a Boolean value on the pin the window keeps its present visibility.
    if (!FBindings->GetValueAsBoolean(u"Visibility", Value)) return;
    // The design desktop shows every scene.
    if (!Value && TVOZDesigner::IsActive()) Value = true;
    SetVisible(Value);
}

void TVOZScene::SetDefaults()
{
    SetBorderWidth(0);
    SetCaptionAreaHeight(0);
    SetCustomDpi(0);
    InitialSize()->SetValue({});
    MagnetRectOffsets()->SetValue({});
    UpdateMagnetRectOffsets();
    FBindings->Clear();
    // Cleared directly and not through SetDisplayName, so OnDisplayNameChanged is not raised by a
    // reset; the caption is refreshed at the end instead.
    FDisplayName.clear();
    SetScaled(true);
    UpdateCaption();
}

void TVOZScene::SetName(const UnicodeString& NewName)
{
    TVOZForm::SetName(NewName);
    // The name is a fallback for the display text, so a new name can change the caption.
    UpdateCaption();
}

void TVOZScene::SetDisplayName(const UnicodeString& AValue)
{
    if (AValue == FDisplayName) return;
    FDisplayName = AValue;
    // The caption is refreshed before the event, so a listener finds both the new name and the new
    // caption. Setting the same name again does nothing.
    UpdateCaption();
    if (OnDisplayNameChanged) OnDisplayNameChanged(this);
}

UnicodeString TVOZScene::GetDisplayText() const
{
    // The test is on the localized text, so a DisplayName that localizes to nothing falls through
    // to the next source too.
    UnicodeString Text = LocalizeSkinText(FDisplayName);
    if (Text.empty()) Text = LangGetActionText(Name());
    return Text.empty() ? Name() : Text;
}

void TVOZScene::UpdateCaption()
{
    // The application's main form is left out, so its caption is not set from the display text.
    if (Application()->MainForm() != this) SetCaption(GetDisplayText());
}

void TVOZScene::SetRegisterInMenu(bool AValue)
{
    if (AValue == FRegisterInMenu) return;
    // The flag changes before the manager is told, so a menu rebuilt in the handler reads the new
    // value. With no manager, the flag still changes and nobody is told.
    FRegisterInMenu = AValue;
    if (VOZManagerAssigned() && VOZManager()->OnScenesMenuChanged) VOZManager()->OnScenesMenuChanged(this);
}

void TVOZScene::NotifyService(const UnicodeString& AName)
{
    // There is no provider before CreateBindings has run or once the destructor has dropped it. A
    // change reported then is lost without harm to later readers, since the services read the
    // scene afresh.
    if (FProvider) FProvider->Changed(AName);
}

void TVOZScene::NotifyWindowState()
{
    // One window event can alter several of these, so all four are told without working out which
    // really changed.
    for (const char16_t* Name : {u"Maximize", u"State", u"Pin", u"Visible"})
        NotifyService(Name);
}

TVOZScene* TVOZScene::SceneOf(TVOZCustomVisualItem* AItem)
{
    // Gives nullptr for a null item, and also for an item whose form is not a scene.
    return AItem ? dynamic_cast<TVOZScene*>(AItem->GetForm()) : nullptr;
}

// ---- State ----

void TVOZScene::LoadPlacement(TZOLIniFile* AIni)
{
    Layout()->LoadStateTree(AIni, Name() + u".Layout");
    TVOZForm::LoadPlacement(AIni);
}

void TVOZScene::SavePlacement(TZOLIniFile* AIni)
{
    TVOZForm::SavePlacement(AIni);
    Layout()->SaveStateTree(AIni, Name() + u".Layout");
}

// ---- Services ----

void TVOZScene::CreateWnd()
{
    TVOZForm::CreateWnd();
    NotifyService(u"Docked");
    NotifyService(u"MasterPort");
}

void TVOZScene::ChangeDpi(Integer ANewDpi, const TRect* ASuggestedRect)
{
    // As in the neighbouring overrides, the base goes first: a listener that reads the service on
    // being notified must find the new state.
    TVOZForm::ChangeDpi(ANewDpi, ASuggestedRect);
    NotifyService(u"CurrentDPI");
}

void TVOZScene::StayOnTopChanged()
{
    TVOZForm::StayOnTopChanged();
    NotifyService(u"StayOnTop");
}

void TVOZScene::UpdateShape(TVOZRenderBuffer* ABuffer)
{
    TVOZForm::UpdateShape(ABuffer);
    NotifyService(u"IsLayered");
}

void TVOZScene::PinChanged()
{
    TVOZForm::PinChanged();
    NotifyService(u"MasterPort");
}

void TVOZScene::LockedChanged()
{
    TVOZForm::LockedChanged();
    NotifyWindowState();
}

void TVOZScene::VisibleChanged()
{
    TVOZForm::VisibleChanged();
    NotifyWindowState();
}

void TVOZScene::HandleNotification(WPARAM ACode, LPARAM AValue)
{
    TVOZForm::HandleNotification(ACode, AValue);
    switch (ACode) {
    case VOZN_RESIZED:
        UpdateLayoutBounds();
        NotifyWindowState();
        Invalidate();
        break;
    case VOZN_LANGUAGECHANGED:
        UpdateCaption();
        break;
    case VOZN_SCREENCHANGED:
        // The frame is refreshed only when the value is nonzero and the scene has no master form,
        // is in the menu, is locked and is showing.
        if (AValue != 0 && !MasterForm() && FRegisterInMenu && Locked() && IsShowing()) UpdateFrame();
        break;
    case VOZN_SKINAPPLIED:
        // Calculated layout values are dropped first, so the bounds that follow are not built on
        // those from before the skin was applied.
        Layout()->ResetCalculated();
        UpdateLayoutBounds();
        AutoSize();
        break;
    default:
        break;
    }
}

bool TVOZScene::AnimationsEnabled()
{
    return VOZSceneSwitches.Animations && TVOZForm::AnimationsEnabled();
}

void TVOZScene::ApplyStayOnTop()
{
    // While the switch is off the request is dropped, not queued; turning the switch back on does
    // not by itself apply it.
    if (VOZSceneSwitches.StayOnTop) TVOZForm::ApplyStayOnTop();
}

void TVOZScene::WndProc(TMessage& AMessage)
{
    TVOZForm::WndProc(AMessage);
    // Windows sends this message both when the window becomes active and when it stops being so.
    // The base has handled it by now.
    if (AMessage.Msg == WM_NCACTIVATE) NotifyService(u"Active");
}

// ---- Schema ----

void TVOZScene::Load(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    // Without a "properties" element nothing is loaded and the scene keeps the values it has.
    if (TZOLXMLNode* Properties = ANode->FindNode(u"properties")) ASchema->LoadProperties(this, Properties);
}

void TVOZScene::Save(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    TZOLXMLNode* Properties = ANode->Add(u"properties");
    const auto Write = [&](const char16_t* AName) {
        const TPropInfo* Prop = FindProperty(this, AName);
        // A name this class does not publish is skipped, which lets one list serve plain and main
        // scenes. A published property is skipped when it need not be stored, unless the schema
        // stores everything.
        if (!Prop || (!ASchema->StoreAll() && !Prop->IsStored(this))) return;
        ASchema->SaveProperty(this, Properties, Prop, Name() + u".");
    };
    for (const char16_t* Name : StoredProperties)
        Write(Name);
    if (IsRegistered())
        for (const char16_t* Name : RegisteredProperties)
            Write(Name);
    // The element was added before it was known whether anything would go into it, so it is
    // removed if empty; do not use Properties after this.
    TVOZSchema::RemoveIfEmpty(Properties, true);
}

// ---- Binding services ----

TVOZSceneBindingCustomActionService::TVOZSceneBindingCustomActionService(TVOZScene* AScene,
                                                                         UnicodeString AName)
    : TImplements(AScene), FName(std::move(AName))
{}

UnicodeString TVOZSceneBindingCustomActionService::GetActionText()
{
    return LangGetActionTextOf(u"Form", FName);
}

UnicodeString TVOZSceneBindingCustomActionService::GetHint()
{
    const UnicodeString Text = GetActionText();
    // Text without the placeholder bypasses Format, so other percent signs in it are left alone.
    // GetActionText is virtual, so a state hint has already chosen its part: from "Show %s|Hide
    // %s" with True it gets "Hide %s", which for a scene shown as "Playlist" becomes "Hide
    // Playlist".
    if (Text.find(u"%s") == UnicodeString::npos) return Text;
    return Format(Text, {Scene()->GetDisplayText()});
}

UnicodeString TVOZSceneBindingStateHintService::GetActionText()
{
    // The qualified call fetches the whole text from the base; an unqualified one would call this
    // method again without end. Parts count from 0, so "Maximize|Restore" gives "Restore" while
    // the value is True.
    return LangExtractPart(TVOZSceneBindingCustomActionService::GetActionText(), GetValue() ? 1 : 0);
}

UnicodeString TVOZSceneBindingOnOffHintService::GetHint()
{
    // The suffix is added after the base has formatted the hint, so it does not pass through
    // Format.
    return TVOZSceneBindingCustomActionService::GetHint() + FormatMsgPart(GetValue() ? 1 : 0);
}

TVOZSceneBindingDockedService::TVOZSceneBindingDockedService(TVOZScene* AScene)
    : TImplements(AScene, u"Docked"), FScene(AScene)
{}

bool TVOZSceneBindingDockedService::Execute()
{
    FScene->SetDocked(!FScene->Docked());
    return true;
}

UnicodeString TVOZSceneBindingDockedService::GetHint()
{
    return LangGetActionTextOf(u"Form", u"DockTo") + FormatMsgPart(GetValue() ? 1 : 0);
}

Integer TVOZSceneBindingCurrentDpiService::GetValue()
{
    // Scales the window's DPI from display to render pixels; MulDiv multiplies first in a wider
    // type and rounds. With 144 for the window, 96 for render and 144 for display, the result is
    // 96.
    return MulDiv(Scene()->CurrentPPI(), Scene()->RenderDpi(), Scene()->DisplayDpi());
}

bool TVOZSceneBindingLayerStateService::GetValue()
{
    return Scene()->IsLayered();
}

Integer TVOZSceneBindingMasterPortService::GetValue()
{
    TVOZFormMasterFormPin* Pin = Scene()->MasterFormPin();
    // Side 0 is a real side, so sides are shifted up by one to keep 0 for "not pinned": side 2
    // reports 3.
    return Pin->IsPinned() ? Pin->Side() + 1 : 0;
}

Integer TVOZSceneBindingStateService::GetValue()
{
    TVOZScene* S = Scene();
    // The order sets the priority: docked wins over pinned, and both win over the form state, so a
    // docked window reports 3 even if it is maximized as well.
    if (S->Docked()) return 3;
    if (S->MasterFormPin()->IsPinned()) return 4;
    switch (S->GetFormState()) {
    case voFormStateMaximized:
        return 1;
    case voFormStateMinimized:
        return 2;
    case voFormStateToolbar:
        // Edges start at 10 to stay clear of the fixed codes 0 to 4: edge 2 reports 12.
        return 10 + S->ToolBar()->Monitor().Edge;
    default:
        return 0;
    }
}

TVOZSceneBindingMaximizeService::TVOZSceneBindingMaximizeService(TVOZScene* AScene)
    : TVOZSceneBindingStateHintService(AScene, u"Maximize")
{}

bool TVOZSceneBindingMaximizeService::Execute()
{
    // Does not consult GetEnabled; a caller that cares whether the window can be maximized has to
    // ask first.
    Scene()->ToggleMaximize();
    return true;
}

bool TVOZSceneBindingMaximizeService::GetEnabled()
{
    return Scene()->CanMaximize();
}

bool TVOZSceneBindingMaximizeService::GetValue()
{
    return Scene()->WindowState() == TWindowState::wsMaximized;
}

TVOZSceneBindingStayOnTopService::TVOZSceneBindingStayOnTopService(TVOZScene* AScene)
    : TVOZSceneBindingOnOffHintService(AScene, u"StayOnTop")
{}

bool TVOZSceneBindingStayOnTopService::Execute()
{
    // The provider is not told here; that is done by the scene's StayOnTopChanged.
    Scene()->SetStayOnTop(!Scene()->StayOnTop());
    return true;
}

bool TVOZSceneBindingStayOnTopService::GetValue()
{
    return Scene()->StayOnTop();
}

TVOZSceneBindingToolBarPinService::TVOZSceneBindingToolBarPinService(TVOZScene* AScene)
    : TVOZSceneBindingOnOffHintService(AScene, u"Pin")
{}

bool TVOZSceneBindingToolBarPinService::Execute()
{
    TVOZFormToolBar* Bar = Scene()->ToolBar();
    Bar->SetState(Bar->State() == TVOZFormToolBar::StateFixed ? TVOZFormToolBar::StateAutoHide
                                                              : TVOZFormToolBar::StateFixed);
    return true;
}

bool TVOZSceneBindingToolBarPinService::GetEnabled()
{
    return Scene()->ToolBar()->Active();
}

bool TVOZSceneBindingToolBarPinService::GetValue()
{
    return Scene()->ToolBar()->IsFixed();
}

TVOZSceneBindingVisibilityService::TVOZSceneBindingVisibilityService(TVOZScene* AScene)
    : TVOZSceneBindingStateHintService(AScene, u"Visible")
{}

bool TVOZSceneBindingVisibilityService::Execute()
{
    // Sets the window's visibility without writing to the "Visibility" pin, so a later change on
    // the pin decides again.
    Scene()->SetVisible(!Scene()->Visible());
    return true;
}

bool TVOZSceneBindingVisibilityService::GetValue()
{
    return Scene()->Visible();
}

bool TVOZSceneNightModeService::GetValue()
{
    return TZOLApplication::IsDarkMode();
}

// ---- Main scenes ----

TVOZCustomMainScene::TVOZCustomMainScene()
{
    SetPopupMode(TPopupMode::pmNone);
}

void TVOZCustomMainScene::LoadPlacement(TZOLIniFile* AIni)
{
    TVOZScene::LoadPlacement(AIni);
    // Read after the placement, and a missing key counts as False, so each load sets both states
    // whatever they were before.
    SetStayOnTop(AIni->ReadBool(u"shared", Name() + u".StayOnTop", false));
    SetLocked(AIni->ReadBool(u"shared", Name() + u".Locked", false));
}

void TVOZCustomMainScene::SavePlacement(TZOLIniFile* AIni)
{
    TVOZScene::SavePlacement(AIni);
    AIni->WriteBool(u"shared", Name() + u".Locked", Locked());
    AIni->WriteBool(u"shared", Name() + u".StayOnTop", StayOnTop());
}

// The script is made in the constructor, so it is there before AfterConstruction runs and
// properties are loaded into it.
TVOZMainScene::TVOZMainScene() : FOnLoaded(TVOZScript::Create(this)) {}

void TVOZMainScene::BeforeDestruction()
{
    // The pointer is cleared as well as freed, because SetDefaults tests it before use.
    FreeAndNil(FOnLoaded);
    TVOZCustomMainScene::BeforeDestruction();
}

void TVOZMainScene::CreateBindings()
{
    // The base must run first, as it creates the provider that the next line registers with.
    TVOZCustomMainScene::CreateBindings();
    Provider()->RegisterService(u"NightMode", TVOZSceneNightModeService::Create());
}

void TVOZMainScene::SetDefaults()
{
    TVOZCustomMainScene::SetDefaults();
    if (FOnLoaded) FOnLoaded->Clear();
}

void TVOZMainScene::LoadPlacement(TZOLIniFile* AIni)
{
    TVOZCustomMainScene::LoadPlacement(AIni);
    // Runs last, after the layout, the window placement and the shared stay-on-top and locked
    // states, so the script sees them restored and what it changes is not overwritten by this
    // load.
    FOnLoaded->Execute(this);
}

void TVOZMainScene::UpdateColors()
{
    TVOZCustomMainScene::UpdateColors();
    // Told on each colour update, whether or not dark mode itself has changed.
    NotifyService(u"NightMode");
}
