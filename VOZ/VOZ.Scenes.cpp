#include "VOZ.Scenes.h"

#include "VOZ.Manager.h"
#include "VOZ.Types.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.UI.Monitors.h"
#include "ZOL.Utils.RTTI.h"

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
RTL_PUBLISH(TVOZScene)
{
    P.Property(u"Active", &TVOZBaseForm::Active).Stored(false);
    P.Property(u"Docked", &TVOZBaseForm::Docked, &TVOZBaseForm::SetDocked).Stored(false);
    P.Property(u"Monitor", &TVOZScene::Monitor).Stored(false);
    P.Property(u"Bindings", &TVOZScene::Bindings);
    P.Property(u"BorderWidth", &TVOZBaseForm::BorderWidth, &TVOZBaseForm::SetBorderWidth).Default(0);
    P.Property(u"CaptionAreaHeight", &TVOZBaseForm::CaptionAreaHeight, &TVOZBaseForm::SetCaptionAreaHeight)
        .Default(0);
    P.Property(u"DisplayName", &TVOZScene::DisplayName, &TVOZScene::SetDisplayName);
    P.Property(u"InitialSize", &TVOZBaseForm::InitialSize, &TVOZBaseForm::SetInitialSize);
    P.Property(u"InitialVisible", &TVOZBaseForm::InitialVisible, &TVOZBaseForm::SetInitialVisible).Default(true);
    P.Property(u"MagnetRectOffsets", &TVOZBaseForm::MagnetRectOffsets);
    P.Property(u"Placement", &TVOZScene::Placement);
    P.Property(u"RegisterInMenu", &TVOZScene::RegisterInMenu, &TVOZScene::SetRegisterInMenu).Default(false);
    P.Property(u"Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true);
    P.Property(u"Visible", &TVOZBaseForm::Visible, &TVOZBaseForm::SetVisible).Stored(false);
}

namespace {

// Scenes are what the engine makes for a skin's forms, and their placement is stored through the adapter.
[[maybe_unused]] const bool Registered = [] {
    VOZDefaultSceneClass = ClassOf<TVOZScene>();
    TVOZSchema::RegisterClassAdapter(TVOZFormPlacementSchemaAdapter::Create());
    return true;
}();

// In the order the schema keeps them.
constexpr const char16_t* StoredProperties[] = {
    u"Bindings",    u"BorderWidth", u"CaptionAreaHeight", u"MagnetRectOffsets", u"Scaled",
    u"SizingHitTestAreaTakeMagnetOffsetsIntoAccount", u"SizingHitTestAreaWidth", u"DisplayName",
    u"InitialSize", u"OnLoaded"};
constexpr const char16_t* RegisteredProperties[] = {u"Placement", u"InitialVisible", u"RegisterInMenu"};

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
    const Integer Side = ANode->Attributes()->GetValueAsInteger(u"value", -1);
    if (Side < 0 || Side > 3) return;
    Pin->SetPreventExceedScreenEdges(ANode->Attributes()->GetValueAsBoolean(u"PreventExceedScreenEdges"));
    Pin->SetSide(Byte(Side));
    Pin->SetMargins(ANode->Attributes()->GetValueAsRect(u"margins"));
    Pin->SetPinned(true);
}

void TVOZFormPlacementSchemaAdapter::Save(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema*,
                                          const UnicodeString&) const
{
    TVOZFormMasterFormPin* Pin = static_cast<TVOZScenePlacement*>(AObject)->PinnedToMaster();
    if (!Pin->Pinned()) return;
    ANode->Attributes()->SetValueAsRect(u"margins", Pin->Margins());
    ANode->Attributes()->SetValueAsInteger(u"value", Pin->Side());
    ANode->Attributes()->SetValueAsBoolean(u"PreventExceedScreenEdges", Pin->PreventExceedScreenEdges());
}

// ---- TVOZScene ----

TVOZScene::~TVOZScene()
{
    delete FMonitor;
    delete FPlacement;
    FProvider = nullptr;
    delete FBindings;
}

void TVOZScene::AfterConstruction()
{
    TVOZForm::AfterConstruction();
    CreateBindings();
    FPlacement = TVOZScenePlacement::Create(this);
    FMonitor = TVOZSceneMonitor::Create(this);
}

void TVOZScene::BeforeDestruction()
{
    SetRegisterInMenu(false);
    TVOZForm::BeforeDestruction();
    // The items go while the window still exists.
    while (Layout()->GetCount() > 0) delete Layout()->GetItem(Layout()->GetCount() - 1);
}

void TVOZScene::CreateBindings()
{
    FBindings = TVOZBindings::Create(nullptr);
    FBindings->RegisterPin(u"Visibility", TVOZBindings::TChangeHandler([this] { VisibilityPinChanged(); }), 0);
    FProvider = TVOZBindingProvider::Create(this);
}

void TVOZScene::VisibilityPinChanged()
{
    bool Value = false;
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
    FDisplayName.clear();
    SetScaled(true);
    UpdateCaption();
}

void TVOZScene::SetName(const UnicodeString& NewName)
{
    TVOZForm::SetName(NewName);
    UpdateCaption();
}

void TVOZScene::SetDisplayName(const UnicodeString& AValue)
{
    if (AValue == FDisplayName) return;
    FDisplayName = AValue;
    UpdateCaption();
    if (OnDisplayNameChanged) OnDisplayNameChanged(this);
}

UnicodeString TVOZScene::GetDisplayText() const
{
    UnicodeString Text = LocalizeSkinText(FDisplayName);
    if (Text.empty()) Text = LangGetActionText(Name());
    return Text.empty() ? Name() : Text;
}

void TVOZScene::UpdateCaption()
{
    if (Application()->MainForm() != this) SetCaption(GetDisplayText());
}

void TVOZScene::SetRegisterInMenu(bool AValue)
{
    if (AValue == FRegisterInMenu) return;
    FRegisterInMenu = AValue;
    if (VOZManagerAssigned() && VOZManager()->OnScenesMenuChanged) VOZManager()->OnScenesMenuChanged(this);
}

void TVOZScene::NotifyService(const UnicodeString& AName)
{
    if (FProvider) FProvider->Changed(AName);
}

void TVOZScene::NotifyWindowState()
{
    for (const char16_t* Name : {u"Maximize", u"State", u"Pin", u"Visible"}) NotifyService(Name);
}

TVOZScene* TVOZScene::SceneOf(TVOZCustomVisualItem* AItem)
{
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
        if (AValue != 0 && !MasterForm() && FRegisterInMenu && Locked() && IsShowing()) UpdateFrame();
        break;
    case VOZN_SKINAPPLIED:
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
    if (VOZSceneSwitches.StayOnTop) TVOZForm::ApplyStayOnTop();
}

void TVOZScene::WndProc(TMessage& AMessage)
{
    TVOZForm::WndProc(AMessage);
    if (AMessage.Msg == WM_NCACTIVATE) NotifyService(u"Active");
}

// ---- Schema ----

void TVOZScene::Load(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    if (TZOLXMLNode* Properties = ANode->FindNode(u"properties")) ASchema->LoadProperties(this, Properties);
}

void TVOZScene::Save(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    TZOLXMLNode* Properties = ANode->Add(u"properties");
    const auto Write = [&](const char16_t* AName) {
        const TPropInfo* Prop = FindProperty(this, AName);
        if (!Prop || (!ASchema->StoreAll() && !Prop->IsStored(this))) return;
        ASchema->SaveProperty(this, Properties, Prop, Name() + u".");
    };
    for (const char16_t* Name : StoredProperties) Write(Name);
    if (IsRegistered())
        for (const char16_t* Name : RegisteredProperties) Write(Name);
    TVOZSchema::RemoveIfEmpty(Properties, true);
}
