/*
 * Gives several actions live data or a live target. The capture action pulls its figures from
 * OnGetStats into fields, and its services read those fields when asked. The visibility actions
 * hold a form pointer that SetForm attaches and Notification drops when the form goes; Update
 * copies the form's state into the action, and Execute flips the form's visibility. The container
 * variant works out that form anew from its item in each Update.
 */
#include "VOZ.Providers.Actions.Special.h"

#include "VOZ.Forms.Base.h"
#include "VOZ.Layout.h"
#include "VOZ.Scenes.h"

#include "OVIX.API.Messages.h"

#include "OS.Shell.h"
#include "ZOL.UI.Version.h"
#include "ZOL.Utils.FileSystem.h"

#include "RTL.Properties.h"

RTL_PUBLISH(TVOZAboutAction)
{
    P.Property(u"Version", &TVOZAboutAction::Version);
}
RTL_PUBLISH(TVOZRadioCapAction)
{
    P.Property(u"RecordingDuration", &TVOZRadioCapAction::RecordingDuration);
    P.Property(u"RecordingFileName", &TVOZRadioCapAction::RecordingFileName);
    P.Property(u"RecordingSize", &TVOZRadioCapAction::RecordingSize);
    P.Property(u"OnGetStats", &TVOZRadioCapAction::OnGetStats, &TVOZRadioCapAction::OnGetStats);
}
RTL_DEFINE_CLASS(TVOZToggleFormVisibilityAction);
RTL_PUBLISH(TVOZToggleContainerVisibilityAction)
{
    P.Property(u"Item", &TVOZToggleContainerVisibilityAction::Item, &TVOZToggleContainerVisibilityAction::SetItem);
}
RTL_PUBLISH(TVOZPlaybackModeAction)
{
    P.Property(u"GlobalStateIndex", &TVOZPlaybackModeAction::GlobalStateIndex,
               &TVOZPlaybackModeAction::SetGlobalStateIndex)
        .Default(0);
}
RTL_DEFINE_CLASS(TVOZRadioCapDurationService);
RTL_DEFINE_CLASS(TVOZRadioCapFileSizeService);
RTL_DEFINE_CLASS(TVOZRadioCapFileNameService);

// ---- Radio capture ----

TVOZRadioCapAction::TVOZRadioCapAction(TComponent* AOwner) : TVOZFlashingAction(AOwner)
{
    Provider()->RegisterService(u"RecordingDuration", TVOZRadioCapDurationService::Create(this));
    // The pin is called RecordingFileSize but the published property RecordingSize; FlashTick has
    // to announce the pin names.
    Provider()->RegisterService(u"RecordingFileSize", TVOZRadioCapFileSizeService::Create(this));
    Provider()->RegisterService(u"RecordingFileName", TVOZRadioCapFileNameService::Create(this));
}

void TVOZRadioCapAction::UpdateStats()
{
    if (!OnGetStats) return;
    // The handler gets the fields by reference. A name it leaves alone thus ends up empty, while
    // duration and size keep their last values; without a handler nothing changes.
    FRecordingFileName.clear();
    OnGetStats(this, FRecordingFileName, FRecordingDuration, FRecordingSize);
}

void TVOZRadioCapAction::Change()
{
    UpdateStats();
    TVOZFlashingAction::Change();
}

void TVOZRadioCapAction::FlashTick()
{
    // Figures first, so that the pins announced below read the new ones.
    UpdateStats();
    TVOZFlashingAction::FlashTick();
    for (const char16_t* Pin : {u"RecordingDuration", u"RecordingFileName", u"RecordingFileSize"})
        Provider()->Changed(Pin);
}

float TVOZRadioCapDurationService::GetTimeValue()
{
    return static_cast<TVOZRadioCapAction*>(Owner())->RecordingDuration();
}

Int64 TVOZRadioCapFileSizeService::GetSize()
{
    return static_cast<TVOZRadioCapAction*>(Owner())->RecordingSize();
}

const UnicodeString& TVOZRadioCapFileNameService::FileName() const
{
    return static_cast<TVOZRadioCapAction*>(Owner())->RecordingFileName();
}

UnicodeString TVOZRadioCapFileNameService::GetText()
{
    return zoExtractFileName(FileName());
}

bool TVOZRadioCapFileNameService::GetEnabled()
{
    return !FileName().empty();
}

bool TVOZRadioCapFileNameService::Execute()
{
    // A copy, because FileName() refers to the action's field, which UpdateStats clears and
    // refills.
    const UnicodeString Name = FileName();
    if (Name.empty()) return false;
    // The name goes to the file manager as one argument, never through a shell.
    return ShellShowItems({Name}) || ShellOpenDocument(zoExtractFilePath(Name));
}

// ---- Playback mode ----

TVOZPlaybackModeAction::TVOZPlaybackModeAction(TComponent* AOwner) : TVOZFlashingAction(AOwner)
{
    // The service is given the property by its published name, so the two strings must agree.
    Provider()->RegisterService(u"GlobalState",
                                TVOZBindingProviderIntegerPropertyBasedService::Create(this, u"GlobalStateIndex"));
}

void TVOZPlaybackModeAction::SetGlobalStateIndex(Integer AValue)
{
    if (AValue == FGlobalStateIndex) return;
    FGlobalStateIndex = AValue;
    Provider()->Changed(u"GlobalState");
}

// ---- About ----

TVOZAboutAction::TVOZAboutAction(TComponent* AOwner) : TVOZAction(AOwner)
{
    SetCommandID(OVIXM_ABOUT);
    Provider()->RegisterService(u"Version", TVOZBindingProviderIntegerPropertyBasedService::Create(this, u"Version"));
}

Integer TVOZAboutAction::Version() const
{
    return GetAppVersionNumber();
}

// ---- Form visibility ----

void TVOZToggleFormVisibilityAction::AfterConstruction()
{
    TImplements::AfterConstruction();
    SetAutoCheck(true);
    TZOLLocalization::ListenerAdd(this);
}

void TVOZToggleFormVisibilityAction::BeforeDestruction()
{
    TImplements::BeforeDestruction();
    // The localization listeners and the scene's event both refer to this action, so both ties are
    // cut before it is freed.
    TZOLLocalization::ListenerRemove(this);
    SetForm(nullptr);
}

void TVOZToggleFormVisibilityAction::SetForm(TVOZBaseForm* AValue)
{
    if (AValue == FForm) return;
    // The event is taken off the old scene while FForm still points to it, and set on the new one
    // after the switch. A form that is not a TVOZScene has its caption read only here and on a
    // language change.
    if (auto* Scene = dynamic_cast<TVOZScene*>(FForm)) Scene->OnDisplayNameChanged = {};
    zoComponentFieldSet(FForm, this, AValue);
    if (auto* Scene = dynamic_cast<TVOZScene*>(FForm))
        Scene->OnDisplayNameChanged = TVOZSceneEvent(this, &TVOZToggleFormVisibilityAction::FormCaptionChanged);
    UpdateCaption();
    Change();
}

void TVOZToggleFormVisibilityAction::UpdateCaption()
{
    // An empty caption or a missing form leaves the action's present caption in place.
    FHasCaption = FForm && !FForm->Caption().empty();
    if (FHasCaption) SetCaption(LocalizeSkinText(FForm->Caption()));
}

void TVOZToggleFormVisibilityAction::FormCaptionChanged(TVOZScene* /*AScene*/)
{
    UpdateCaption();
}

void TVOZToggleFormVisibilityAction::Loaded()
{
    TImplements::Loaded();
    FLoaded = true;
}

bool TVOZToggleFormVisibilityAction::Update()
{
    SetEnabled(FForm != nullptr);
    SetVisible(FForm != nullptr);
    const bool Result = Visible() && Enabled();
    if (Result && (FHasCaption || FLoaded)) {
        SetChecked(FForm->Visible());
        SetStateIndex(FForm->Visible() ? 1 : 0);
    }
    return Result;
}

bool TVOZToggleFormVisibilityAction::Execute()
{
    if (!FForm) return false;
    // Checked and StateIndex are not set here; they follow in the next Update.
    FForm->SetVisible(!FForm->Visible());
    return true;
}

void TVOZToggleFormVisibilityAction::Notification(TComponent* AComponent, TOperation Operation)
{
    TImplements::Notification(AComponent, Operation);
    // The dying form is not touched any more.
    if (Operation == TOperation::opRemove && AComponent == FForm) {
        // Not done through SetForm, which would write to the event of a scene already being
        // destroyed.
        FForm = nullptr;
        UpdateCaption();
        Change();
    }
}

// ---- Container visibility ----

void TVOZToggleContainerVisibilityAction::BeforeDestruction()
{
    SetItem(nullptr);
    TVOZToggleFormVisibilityAction::BeforeDestruction();
}

void TVOZToggleContainerVisibilityAction::SetItem(TVOZCustomVisualItem* AValue)
{
    // The form is not looked up here but in Update, which therefore also follows an item that
    // moved to another scene.
    if (zoComponentFieldSet(FItem, this, AValue)) Change();
}

bool TVOZToggleContainerVisibilityAction::Update()
{
    TVOZScene* Scene = FItem ? TVOZScene::SceneOf(FItem) : nullptr;
    // SetForm returns at once for the same scene, so repeated updates raise no Change. The main
    // scene counts as no form: the base Update then disables and hides the action, and Execute
    // returns false.
    SetForm(dynamic_cast<TVOZCustomMainScene*>(Scene) ? nullptr : Scene);
    return TVOZToggleFormVisibilityAction::Update();
}

void TVOZToggleContainerVisibilityAction::Notification(TComponent* AComponent, TOperation Operation)
{
    TVOZToggleFormVisibilityAction::Notification(AComponent, Operation);
    // Clearing the pointer is enough: the next Update finds no scene and lets the form go.
    if (Operation == TOperation::opRemove && AComponent == FItem) FItem = nullptr;
}
