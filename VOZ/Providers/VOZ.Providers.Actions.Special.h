#pragma once

// Actions with pins or behaviour of their own: radio capture statistics, the playback mode's global
// state, the about command with the program's version, and the visibility toggles of a skin form and of
// the form that holds a skin item (never the main scene). The toggles follow the form's visibility in
// Update; only their captions follow the form's events. GUI thread only.

#include "VOZ.Providers.Actions.h"
#include "VOZ.Providers.h"

#include "ZOL.MUI.h"

class TVOZBaseForm;
class TVOZCustomVisualItem;
class TVOZScene;

using TVOZRadioCapActionGetStatsEvent =
    TDelegate<void(TObject* ASender, UnicodeString& AFileName, float& ADuration, Int64& ASize)>;

// "RecordingDuration", "RecordingFileSize", "RecordingFileName" from OnGetStats.
class TVOZRadioCapAction : public TVOZFlashingAction
{
    RTL_CLASS(TVOZRadioCapAction, TVOZFlashingAction)
public:
    explicit TVOZRadioCapAction(TComponent* AOwner);

    [[nodiscard]] float RecordingDuration() const noexcept { return FRecordingDuration; }
    [[nodiscard]] const UnicodeString& RecordingFileName() const noexcept { return FRecordingFileName; }
    [[nodiscard]] Int64 RecordingSize() const noexcept { return FRecordingSize; }
    TVOZRadioCapActionGetStatsEvent OnGetStats;

    void UpdateStats();
    // The stats, the blink, then the three recording pins in order.
    void FlashTick() override;

protected:
    void Change() override;

private:
    float FRecordingDuration = 0;
    UnicodeString FRecordingFileName;
    Int64 FRecordingSize = 0;
};

class TVOZRadioCapDurationService : public TVOZProviderTimeCustomService
{
    RTL_CLASS(TVOZRadioCapDurationService, TVOZProviderTimeCustomService)
public:
    using TVOZProviderTimeCustomService::TVOZProviderTimeCustomService;
    [[nodiscard]] float GetTimeValue() override;
};

class TVOZRadioCapFileSizeService : public TVOZProviderSizeCustomService
{
    RTL_CLASS(TVOZRadioCapFileSizeService, TVOZProviderSizeCustomService)
public:
    using TVOZProviderSizeCustomService::TVOZProviderSizeCustomService;
    [[nodiscard]] Int64 GetSize() override;
};

// The name without its folder; its action shows the file selected in its folder.
class TVOZRadioCapFileNameService
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataText,
                         IVOZBindingServiceAccessibility, IVOZBindingServiceAction>
{
    RTL_CLASS(TVOZRadioCapFileNameService, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;
    [[nodiscard]] UnicodeString GetText() override;
    [[nodiscard]] bool GetEnabled() override;
    bool Execute() override;

private:
    [[nodiscard]] const UnicodeString& FileName() const;
};

// "GlobalState" (GlobalStateIndex).
class TVOZPlaybackModeAction : public TVOZFlashingAction
{
    RTL_CLASS(TVOZPlaybackModeAction, TVOZFlashingAction)
public:
    explicit TVOZPlaybackModeAction(TComponent* AOwner);

    [[nodiscard]] Integer GlobalStateIndex() const noexcept { return FGlobalStateIndex; }
    void SetGlobalStateIndex(Integer AValue);

private:
    Integer FGlobalStateIndex = 0;
};

// Core command 6; "Version": the program's version number.
class TVOZAboutAction : public TVOZAction
{
    RTL_CLASS(TVOZAboutAction, TVOZAction)
public:
    explicit TVOZAboutAction(TComponent* AOwner);

    [[nodiscard]] Integer Version() const;
};

// Shows or hides Form; Checked follows the form's visibility.
class TVOZToggleFormVisibilityAction : public TImplements<TVOZAction, IZOLLocalizationListener>
{
    RTL_CLASS(TVOZToggleFormVisibilityAction, TVOZAction)
public:
    explicit TVOZToggleFormVisibilityAction(TComponent* AOwner) : TImplements(AOwner) {}
    void AfterConstruction() override;
    void BeforeDestruction() override;

    [[nodiscard]] TVOZBaseForm* Form() const noexcept { return FForm; }
    // Held weakly.
    void SetForm(TVOZBaseForm* AValue);

    // Enabled and visible with a form; Checked then takes its visibility once the form gave a caption or
    // the action was loaded.
    bool Update() override;
    bool Execute() override;
    void LangChanged() override { UpdateCaption(); }

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void UpdateCaption();
    void FormCaptionChanged(TVOZScene* AScene);

    bool FLoaded = false;
    TVOZBaseForm* FForm = nullptr;
    bool FHasCaption = false;
};

// Toggles the scene that holds Item; disabled and hidden on the main scene.
class TVOZToggleContainerVisibilityAction : public TVOZToggleFormVisibilityAction
{
    RTL_CLASS(TVOZToggleContainerVisibilityAction, TVOZToggleFormVisibilityAction)
public:
    explicit TVOZToggleContainerVisibilityAction(TComponent* AOwner) : TVOZToggleFormVisibilityAction(AOwner) {}
    void BeforeDestruction() override;

    [[nodiscard]] TVOZCustomVisualItem* Item() const noexcept { return FItem; }
    // Held weakly.
    void SetItem(TVOZCustomVisualItem* AValue);

    bool Update() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TVOZCustomVisualItem* FItem = nullptr;
};
