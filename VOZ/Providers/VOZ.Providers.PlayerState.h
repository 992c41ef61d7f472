#pragma once

// The player state provider: a slider over the track position in seconds (a seek bar binds to
// "Action"), with the playback state, the position, remaining and duration texts, buffering, the
// selected part of the track with chapter and bookmark markers, and the track start and finish events.
// It follows the core's messages and announces the current chapter's name under the named message
// "prvPlayingFileInfo.UpdateChapter". The seek actions show state 1 while they are repeated within
// 250 ms. GUI thread only.

#include "VOZ.Providers.Actions.h"
#include "VOZ.Providers.Slider.h"
#include "VOZ.Schema.h"

#include "XEV.Types.h"

#include <vector>

class TZOLTimer;
class TVOZProviderPlayerStateTrackSelection;

// Named markers at whole seconds, sorted by position.
class TVOZPlayerPositionMarkers : public TObject
{
    RTL_CLASS(TVOZPlayerPositionMarkers, TObject)
public:
    TVOZPlayerPositionMarkers() = default;

    // Before the markers of the same second.
    void Add(float APosition, const UnicodeString& AName);
    void Clear() { FItems.clear(); }
    [[nodiscard]] Integer Count() const noexcept { return Integer(FItems.size()); }
    // 0 outside the list.
    [[nodiscard]] Integer Position(Integer AIndex) const;
    [[nodiscard]] UnicodeString Name(Integer AIndex) const;
    // The last marker not after APosition; -1 for none.
    [[nodiscard]] Integer IndexAt(float APosition) const;

private:
    struct TMarker
    {
        Integer Position;
        UnicodeString Name;
    };
    std::vector<TMarker> FItems;
};

using TVOZProviderPlayerGetBookmarksEvent =
    TDelegate<void(TObject* ASender, TVOZPlayerPositionMarkers* ABookmarks, TVOZPlayerPositionMarkers* AChapters)>;

class TVOZProviderPlayerState : public TVOZProviderSlider
{
    RTL_CLASS(TVOZProviderPlayerState, TVOZProviderSlider)
public:
    explicit TVOZProviderPlayerState(TComponent* AOwner);
    ~TVOZProviderPlayerState() override;
    // Refreshes and reads the selection.
    void AfterConstruction() override;
    void BeforeDestruction() override;

    [[nodiscard]] TVOZPlayerPositionMarkers* Bookmarks() const noexcept { return FBookmarks; }
    [[nodiscard]] TVOZPlayerPositionMarkers* Chapters() const noexcept { return FChapters; }
    [[nodiscard]] bool CountdownTime() const noexcept { return FCountdownTime; }
    void SetCountdownTime(bool AValue);
    [[nodiscard]] TXEVPlaybackState State() const noexcept { return FState; }
    void SetState(TXEVPlaybackState AValue);
    [[nodiscard]] Integer ChapterIndex() const noexcept { return FChapterIndex; }
    [[nodiscard]] Integer TrackBuffering() const noexcept { return FTrackBuffering; }
    [[nodiscard]] float TrackDuration() const noexcept { return FTrackDuration; }
    [[nodiscard]] float TrackPosition() const noexcept { return FTrackPosition; }
    [[nodiscard]] float SelectionStart() const noexcept { return FSelection[0]; }
    [[nodiscard]] float SelectionFinish() const noexcept { return FSelection[1]; }
    // Seconds of the playing playlist; 0 without one.
    [[nodiscard]] Int64 PlaylistDuration() const;
    [[nodiscard]] Int64 PlaylistPosition() const;
    [[nodiscard]] bool IsNoDefaultStored() const { return !VOZSameSingle(PositionDefault(), -1); }

    TVOZProviderPlayerGetBookmarksEvent OnGetBookmarks;

    // "m:ss (-m:ss) / m:ss" with a duration, else the elapsed time.
    [[nodiscard]] UnicodeString GetFormattedValue(float AValue) override;
    void Refresh() override;
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;
    // The bookmarks and chapters anew from OnGetBookmarks.
    void ReloadMarkers();

protected:
    void DoChanged() override;
    // Seeks the core unless the value came from it.
    void DoPositionChanged() override;

private:
    void UpdateTrackState(float APosition, float ABuffering, float ADuration);
    void UpdateChapter();
    void ApplySelection(const void* AValue);

    TVOZPlayerPositionMarkers* FBookmarks;
    TVOZPlayerPositionMarkers* FChapters;
    bool FCountdownTime = false;
    Integer FChapterIndex = -1;
    Integer FChapterMessageID = 0;
    TVOZProviderPlayerStateTrackSelection* FTrackSelection;
    TXEVPlaybackState FState = TXEVPlaybackState::opsStop;
    Integer FTrackBuffering = 0;
    float FTrackDuration = -1;
    float FTrackPosition = -1;
    float FSelection[2] = {-1, -1};
    bool FHooked = false;
};

// ---- Services ----

class TVOZProviderPlayerStateService
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZProviderPlayerStateService, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;
    // 0 stopped, 1 playing, 2 paused.
    [[nodiscard]] Integer GetValue() override;
};

class TVOZProviderPlayerStateEvent : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceEvent>
{
    RTL_CLASS(TVOZProviderPlayerStateEvent, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;
};

class TVOZProviderPlayerStateTrackBufferingService
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZProviderPlayerStateTrackBufferingService, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;
    [[nodiscard]] Integer GetValue() override;
};

class TVOZProviderPlayerStateTrackDurationService : public TVOZProviderTimeCustomService
{
    RTL_CLASS(TVOZProviderPlayerStateTrackDurationService, TVOZProviderTimeCustomService)
public:
    using TVOZProviderTimeCustomService::TVOZProviderTimeCustomService;
    [[nodiscard]] float GetTimeValue() override;
};

// Elapsed whole seconds, or the negative time left while the countdown differs from IsRemaining; its
// action toggles the countdown (core property 4120).
class TVOZProviderPlayerStateTrackPositionService
    : public TImplements<TVOZProviderTimeCustomService, IVOZBindingServiceHint, IVOZBindingServiceAccessibility,
                         IVOZBindingServiceAction>
{
    RTL_CLASS(TVOZProviderPlayerStateTrackPositionService, TVOZProviderTimeCustomService)
public:
    using TImplements::TImplements;
    [[nodiscard]] float GetTimeValue() override;
    [[nodiscard]] virtual bool IsRemaining() { return false; }
    [[nodiscard]] UnicodeString GetHint() override;
    [[nodiscard]] bool GetEnabled() override { return true; }
    bool Execute() override;
};

class TVOZProviderPlayerStateTrackRemainingService : public TVOZProviderPlayerStateTrackPositionService
{
    RTL_CLASS(TVOZProviderPlayerStateTrackRemainingService, TVOZProviderPlayerStateTrackPositionService)
public:
    using TVOZProviderPlayerStateTrackPositionService::TVOZProviderPlayerStateTrackPositionService;
    [[nodiscard]] bool IsRemaining() override { return true; }
};

// The selection as a range and the markers in percent of the duration (chapters first).
class TVOZProviderPlayerStateTrackSelection
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceHint, IVOZBindingServiceDataRange,
                         IVOZBindingServiceDataMarkers>
{
    RTL_CLASS(TVOZProviderPlayerStateTrackSelection, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;

    // The markers are read again on the next demand.
    void DropMarkers();

    bool GetRange(float& AStart, float& AFinish) override;
    // The sorted marker's position and, on a line of its own, its name.
    bool GetMarkerText(UnicodeString& AText, Integer AIndex) override;
    bool GetMarkers(TZOLFloatList* AList) override;
    // "start - finish"; empty without a selection.
    [[nodiscard]] UnicodeString GetHint() override;

private:
    [[nodiscard]] TVOZProviderPlayerState* State() const { return static_cast<TVOZProviderPlayerState*>(Owner()); }
    // Percent per second; false without a duration.
    [[nodiscard]] bool GetScale(double& AScale) const;

    std::vector<float> FMarkerValues;
    std::vector<float> FSortedMarkers;
};

// ---- Seek actions ----

class TVOZSeekForwardAction : public TVOZAction
{
    RTL_CLASS(TVOZSeekForwardAction, TVOZAction)
public:
    static constexpr Cardinal SeekInterval = 250;

    explicit TVOZSeekForwardAction(TComponent* AOwner);
    ~TVOZSeekForwardAction() override;

    [[nodiscard]] bool Seeking() const noexcept { return FSeeking; }
    bool Execute() override;
    // 8198 ends seeking; a position change sets the state while this action seeks.
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;

private:
    void EndSeeking();
    void SeekTimerFired(TObject* ASender);

    bool FSeeking = false;
    TZOLTimer* FSeekTimer = nullptr;
};

class TVOZSeekBackwardAction : public TImplements<TVOZSeekForwardAction, IVOZSchemaDefaults>
{
    RTL_CLASS(TVOZSeekBackwardAction, TVOZSeekForwardAction)
public:
    explicit TVOZSeekBackwardAction(TComponent* AOwner) : TImplements(AOwner) {}

    [[nodiscard]] bool Continuous() const noexcept { return FContinuous; }
    void SetContinuous(bool AValue) { FContinuous = AValue; }
    void ResetToDefaults() override { FContinuous = false; }

private:
    bool FContinuous = false;
};
