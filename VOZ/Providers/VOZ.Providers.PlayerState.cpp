/*
 * Mirrors the core's playback into a slider and a set of binding services, and sends slider
 * movements back to the core as seeks. Core messages arrive in CoreMessage, which updates the
 * state, the selection or, through UpdateTrackState, the position, duration and buffering; Changed
 * then makes the named pins read the stored values again. FLockCount separates the two directions,
 * so that a position read from the core is not written back to it. Chapters and bookmarks are
 * refilled when a track starts or finishes, and the selection service caches them as percentages
 * until DropMarkers. The seek actions follow the same messages to show whether seeking is in
 * progress.
 */
#include "VOZ.Providers.PlayerState.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"
#include "OVIX.Playlists.Controller.h"
#include "OVIX.Playlists.Storage.h"

#include "ZOL.Collections.h"
#include "ZOL.Timers.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Properties.h"

#include <algorithm>
#include <cmath>

RTL_PUBLISH(TVOZProviderPlayerState)
{
    using T = TVOZProviderPlayerState;
    // Written out just when it differs from -1, the value set by the constructor.
    P.Property(u"PositionDefault", &T::PositionDefault, &T::SetPositionDefault).Stored(&T::IsNoDefaultStored);
    // Countdown and state mirror the running player, so they are not stored.
    P.Property(u"CountdownTime", &T::CountdownTime, &T::SetCountdownTime).Stored(false);
    P.Property(u"State", &T::State, &T::SetState).Stored(false);
    P.Property(u"OnGetBookmarks", &T::OnGetBookmarks, &T::OnGetBookmarks);
    P.Property(u"PlaylistDuration", &T::PlaylistDuration);
    P.Property(u"PlaylistPosition", &T::PlaylistPosition);
}
RTL_DEFINE_CLASS(TVOZPlayerPositionMarkers);
RTL_DEFINE_CLASS(TVOZProviderPlayerStateService);
RTL_DEFINE_CLASS(TVOZProviderPlayerStateEvent);
RTL_DEFINE_CLASS(TVOZProviderPlayerStateTrackBufferingService);
RTL_DEFINE_CLASS(TVOZProviderPlayerStateTrackDurationService);
RTL_DEFINE_CLASS(TVOZProviderPlayerStateTrackPositionService);
RTL_DEFINE_CLASS(TVOZProviderPlayerStateTrackRemainingService);
RTL_DEFINE_CLASS(TVOZProviderPlayerStateTrackSelection);
RTL_REGISTER_CLASS(TVOZSeekForwardAction);
RTL_PUBLISH(TVOZSeekBackwardAction)
{
    P.Property(u"Continuous", &TVOZSeekBackwardAction::Continuous, &TVOZSeekBackwardAction::SetContinuous)
        .Default(false);
}

namespace {

constexpr UnicodeStringView ChapterMessageName = u"prvPlayingFileInfo.UpdateChapter";

// Hours only when there are some, no leading zero: 1:05, 1:02:05.
UnicodeString FormatSeconds(double ASeconds)
{
    return TZOLTimeFormat::Format(float(ASeconds), u"HMS;:;Z");
}

bool SameWithin(float A, float B, float ATolerance)
{
    return std::fabs(double(A) - double(B)) <= ATolerance;
}

} // namespace

// ---- TVOZPlayerPositionMarkers ----

void TVOZPlayerPositionMarkers::Add(float APosition, const UnicodeString& AName)
{
    // Fractions are cut off first: with markers at 10 and 20, adding 10.7 becomes 10 and lands at
    // index 0, before the existing 10. IndexAt relies on this order.
    const Integer Second = Integer(std::trunc(APosition));
    const auto Place = std::find_if(FItems.begin(), FItems.end(),
                                    [&](const TMarker& AMarker) { return AMarker.Position >= Second; });
    FItems.insert(Place, {Second, AName});
}

Integer TVOZPlayerPositionMarkers::Position(Integer AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)].Position : 0;
}

UnicodeString TVOZPlayerPositionMarkers::Name(Integer AIndex) const
{
    // UpdateChapter passes -1 when no chapter applies and counts on the empty name.
    return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)].Name : UnicodeString();
}

Integer TVOZPlayerPositionMarkers::IndexAt(float APosition) const
{
    // The list is sorted, so the last match is the nearest marker behind the position: with 0, 60
    // and 120, position 75 gives index 1.
    Integer Result = -1;
    for (Integer I = 0; I < Count(); ++I)
        if (float(FItems[size_t(I)].Position) <= APosition) Result = I;
    return Result;
}

// ---- TVOZProviderPlayerState ----

TVOZProviderPlayerState::TVOZProviderPlayerState(TComponent* AOwner)
    : TVOZProviderSlider(AOwner), FBookmarks(TVOZPlayerPositionMarkers::Create()),
      FChapters(TVOZPlayerPositionMarkers::Create()),
      FTrackSelection(TVOZProviderPlayerStateTrackSelection::Create(this))
{
    SetPositionDefault(-1);
    IOVIXServiceMessageDispatcher* Dispatcher = TOVIXCore::GetInstance()->Dispatcher();
    FChapterMessageID = Dispatcher->Register(UnicodeString(ChapterMessageName).c_str());
    // Remembered so that BeforeDestruction unhooks just what was really hooked.
    FHooked = ApiSucceeded(Dispatcher->Hook(this));
    RegisterService(u"State", TVOZProviderPlayerStateService::Create(this));
    // Both events share one class; the registered name alone tells them apart in Changed.
    RegisterService(u"OnTrackFinished", TVOZProviderPlayerStateEvent::Create(this));
    RegisterService(u"OnTrackStarted", TVOZProviderPlayerStateEvent::Create(this));
    RegisterService(u"TrackBuffering", TVOZProviderPlayerStateTrackBufferingService::Create(this));
    RegisterService(u"TrackDuration", TVOZProviderPlayerStateTrackDurationService::Create(this));
    RegisterService(u"TrackPosition", TVOZProviderPlayerStateTrackPositionService::Create(this));
    RegisterService(u"TrackPositionRemaining", TVOZProviderPlayerStateTrackRemainingService::Create(this));
    // The pointer is also kept as a field, because ReloadMarkers has to empty this service's
    // cache.
    RegisterService(u"TrackSelection", FTrackSelection);
}

TVOZProviderPlayerState::~TVOZProviderPlayerState()
{
    delete FChapters;
    delete FBookmarks;
}

void TVOZProviderPlayerState::AfterConstruction()
{
    TVOZProviderSlider::AfterConstruction();
    Refresh();
    float Selection[2];
    if (SendCoreMessage(OVIXP_SELECTION, 0, Selection) == S_OK) ApplySelection(Selection);
}

void TVOZProviderPlayerState::BeforeDestruction()
{
    // Leaves the dispatcher before the base teardown and the destructor, so no core message
    // reaches an object whose marker lists are gone.
    if (FHooked) (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(this);
    FHooked = false;
    TVOZProviderSlider::BeforeDestruction();
}

void TVOZProviderPlayerState::SetCountdownTime(bool AValue)
{
    if (AValue == FCountdownTime) return;
    FCountdownTime = AValue;
    Changed(u"TrackPosition");
}

void TVOZProviderPlayerState::SetState(TXEVPlaybackState AValue)
{
    if (AValue == FState) return;
    FState = AValue;
    Changed(u"State");
    // The new state may come with another position or duration, so these are read at once instead
    // of at the next tick.
    Refresh();
}

Int64 TVOZProviderPlayerState::PlaylistDuration() const
{
    TOVIXPlaylistStorage* Playing = PlaylistController()->PlayingStorage();
    return Playing ? Playing->GetStatistics().TotalDuration / 1000 : 0;
}

Int64 TVOZProviderPlayerState::PlaylistPosition() const
{
    TOVIXPlaylistStorage* Playing = PlaylistController()->PlayingStorage();
    if (!Playing) return 0;
    const TOVIXPlaylistStatistics& Statistics = Playing->GetStatistics();
    // The played part is the total less what remains, turned from milliseconds into seconds.
    return (Statistics.TotalDuration - Statistics.RemainingDuration) / 1000;
}

UnicodeString TVOZProviderPlayerState::GetFormattedValue(float AValue)
{
    // The value is cut to whole seconds before subtracting: 65.4 in a track of 200 seconds gives
    // "1:05 (-2:15) / 3:20".
    const double Whole = std::trunc(AValue);
    if (FTrackDuration <= 0) return FormatSeconds(Whole);
    const double Duration = std::trunc(double(FTrackDuration) * 1000);
    return FormatSeconds(Whole) + u" (-" + FormatSeconds((Duration - Whole * 1000) / 1000) + u") / " +
           FormatSeconds(Duration / 1000);
}

void TVOZProviderPlayerState::Refresh()
{
    const float Position = CorePropertyGetFloat(OVIXP_POSITION, 0);
    const float Buffering = CorePropertyGetFloat(OVIXP_BUFFERING, 0);
    UpdateTrackState(Position, Buffering, CorePropertyGetFloat(OVIXP_DURATION, 0));
}

void TVOZProviderPlayerState::UpdateTrackState(float APosition, float ABuffering, float ADuration)
{
    // Differences of up to 0.01 seconds in both values count as no change, which keeps repeated
    // ticks from reporting the pins again.
    if (!SameWithin(ADuration, FTrackDuration, 0.01f) || !SameWithin(APosition, FTrackPosition, 0.01f)) {
        // While the count is raised, DoPositionChanged does not seek. Without it, each position
        // read from the core would be sent back as a seek.
        ++FLockCount;
        FTrackDuration = ADuration;
        FTrackPosition = APosition;
        SetEnabled(FTrackDuration > 0);
        SetPositionMax(FTrackDuration);
        SetPositionValue(Enabled() ? FTrackPosition : 0);
        Changed(u"TrackDuration");
        // The slider can differ from the track: with no duration it is given 0 while the track may
        // be at 12 seconds. The position pins are then reported here.
        if (Position() != FTrackPosition) {
            Changed(u"TrackPosition");
            Changed(u"TrackPositionRemaining");
        }
        --FLockCount;
    }
    // Rounded before comparing, so a change from 41.2 to 41.4 is not reported.
    const Integer Buffering = Integer(std::nearbyint(ABuffering));
    if (Buffering == FTrackBuffering) return;
    FTrackBuffering = Buffering;
    Changed(u"TrackBuffering");
}

void TVOZProviderPlayerState::CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult)
{
    switch (AMessage) {
    case OVIXE_PLAYBACK_STATE_CHANGED:
        // The range is checked before the cast because the state later indexes the three-entry
        // table in TVOZProviderPlayerStateService::GetValue.
        if (AParam1 >= 0 && AParam1 <= Integer(TXEVPlaybackState::opsPlay)) SetState(TXEVPlaybackState(AParam1));
        break;
    case OVIXP_COUNTDOWN_DISPLAY:
        // The flag travels as -1 or 0, and a non-zero result means countdown. An unchanged result
        // ends at the early return in SetCountdownTime.
        SetCountdownTime(ExchangePropertyValue(AParam1 != 0, AParam2, AResult, FCountdownTime ? -1 : 0) != 0);
        break;
    case OVIXE_TRACK_STARTED: {
        float Position = CorePropertyGetFloat(OVIXP_POSITION, 0);
        // A start within the first second counts as the very beginning: 0.6 is shown as 0, while
        // 1.5 is kept.
        if (Position < 1.0f) Position = 0;
        const float Buffering = CorePropertyGetFloat(OVIXP_BUFFERING, 0);
        UpdateTrackState(Position, Buffering, CorePropertyGetFloat(OVIXP_DURATION, 0));
        // Comes after the position update, since the chapter is looked up at the current slider
        // position, and before the event, so its receivers find the new markers.
        ReloadMarkers();
        Changed(u"OnTrackStarted");
        break;
    }
    case OVIXE_TRACK_FINISHED:
        ReloadMarkers();
        Changed(u"OnTrackFinished");
        break;
    case OVIXE_PROPERTY_CHANGED:
        if (AParam1 == OVIXP_SELECTION) ApplySelection(AParam2);
        break;
    case OVIXE_POSITION_TICK:
        Refresh();
        break;
    default:
        break;
    }
}

void TVOZProviderPlayerState::ApplySelection(const void* AValue)
{
    float Start, Finish;
    HRESULT Result;
    const auto* Values = static_cast<const float*>(AValue);
    // Both floats are read before either is stored, so a failed read leaves the previous selection
    // whole.
    if (!TryReadFloatParam(Values, Start, Result) || !TryReadFloatParam(Values + 1, Finish, Result)) return;
    if (Start == FSelection[0] && Finish == FSelection[1]) return;
    FSelection[0] = Start;
    FSelection[1] = Finish;
    Changed(u"TrackSelection");
}

void TVOZProviderPlayerState::ReloadMarkers()
{
    // Emptied first because the handler adds to these lists; without a handler both stay empty.
    FChapters->Clear();
    FBookmarks->Clear();
    if (OnGetBookmarks) OnGetBookmarks(this, FBookmarks, FChapters);
    // GetMarkers rebuilds its percentages just when the cache is empty, so without this call the
    // old track's markers would remain.
    FTrackSelection->DropMarkers();
    Changed(u"TrackSelection");
    UpdateChapter();
}

void TVOZProviderPlayerState::UpdateChapter()
{
    const Integer Index = FChapters->IndexAt(Position());
    // Runs on every slider movement, so staying within a chapter must not send the message again.
    if (Index == FChapterIndex) return;
    FChapterIndex = Index;
    // The message carries the address of this local string, which is valid only until the send
    // returns. Before the first chapter the name is empty.
    UnicodeString Name = FChapters->Name(Index);
    (void)SendCoreMessage(FChapterMessageID, 0, &Name);
}

void TVOZProviderPlayerState::DoChanged()
{
    TVOZProviderSlider::DoChanged();
    Changed(u"TrackPosition");
    Changed(u"TrackPositionRemaining");
}

void TVOZProviderPlayerState::DoPositionChanged()
{
    // A zero lock count means the movement did not come from UpdateTrackState, so the core has to
    // follow it.
    if (FLockCount == 0 && Enabled()) (void)CorePropertySetFloat(OVIXP_POSITION, Position());
    TVOZProviderSlider::DoPositionChanged();
    // Outside the condition above, because the chapter changes during normal playback as well as
    // after a seek.
    UpdateChapter();
}

// ---- Services ----

Integer TVOZProviderPlayerStateService::GetValue()
{
    // Indexed by the playback state, whose paused value comes before playing, while the pin
    // reports playing as 1 and paused as 2.
    static constexpr Integer Values[] = {0, 2, 1};
    return Values[Integer(static_cast<TVOZProviderPlayerState*>(Owner())->State())];
}

Integer TVOZProviderPlayerStateTrackBufferingService::GetValue()
{
    return static_cast<TVOZProviderPlayerState*>(Owner())->TrackBuffering();
}

float TVOZProviderPlayerStateTrackDurationService::GetTimeValue()
{
    return static_cast<TVOZProviderPlayerState*>(Owner())->TrackDuration();
}

float TVOZProviderPlayerStateTrackPositionService::GetTimeValue()
{
    const auto* State = static_cast<TVOZProviderPlayerState*>(Owner());
    // Elapsed time is rounded down and the duration up: at 65.4 of 200.5 seconds the countdown
    // gives 65 - 201 = -136. IsRemaining inverts the choice, so the two pins show opposite times.
    // Without a duration both give the elapsed time.
    const double Elapsed = std::trunc(State->TrackPosition());
    if (State->CountdownTime() != IsRemaining() && State->TrackDuration() > 0)
        return float(Elapsed - std::ceil(State->TrackDuration()));
    return float(Elapsed);
}

UnicodeString TVOZProviderPlayerStateTrackPositionService::GetHint()
{
    auto* State = static_cast<TVOZProviderPlayerState*>(Owner());
    // Without a duration the slider is held at 0, so the position reported by the core is used
    // instead.
    return State->GetHintText(State->TrackDuration() > 0 ? State->Position() : State->TrackPosition());
}

// Sets the core property rather than the provider's field; the field is updated by the countdown
// case in CoreMessage.
bool TVOZProviderPlayerStateTrackPositionService::Execute()
{
    (void)CorePropertySetInt(OVIXP_COUNTDOWN_DISPLAY, CorePropertyGetInt(OVIXP_COUNTDOWN_DISPLAY, 0) == 0 ? -1 : 0);
    return true;
}

void TVOZProviderPlayerStateTrackSelection::DropMarkers()
{
    FMarkerValues.clear();
    FSortedMarkers.clear();
}

bool TVOZProviderPlayerStateTrackSelection::GetScale(double& AScale) const
{
    const float Duration = State()->TrackDuration();
    if (std::fabs(Duration) <= 0.0001f) return false;
    // A track of 200 seconds gives 0.5 percent per second.
    AScale = 100.0 / Duration;
    return true;
}

bool TVOZProviderPlayerStateTrackSelection::GetRange(float& AStart, float& AFinish)
{
    const float Start = State()->SelectionStart();
    const float Finish = State()->SelectionFinish();
    double Scale;
    // An unset selection starts at -1 and is refused, as is an empty or reversed one. From 50 to
    // 100 seconds of 200 the range is 25 to 50.
    if (Start < 0 || Finish <= Start || !GetScale(Scale)) return false;
    AStart = float(Start * Scale);
    AFinish = float(Finish * Scale);
    return true;
}

bool TVOZProviderPlayerStateTrackSelection::GetMarkers(TZOLFloatList* AList)
{
    double Scale;
    // Built on first demand and kept. Chapters must go in before bookmarks, because GetMarkerText
    // tells them apart by index.
    if (FMarkerValues.empty() && GetScale(Scale)) {
        for (TVOZPlayerPositionMarkers* Markers : {State()->Chapters(), State()->Bookmarks()})
            for (Integer I = 0; I < Markers->Count(); ++I)
                FMarkerValues.push_back(float(Markers->Position(I) * Scale));
        // The sorted copy is what the caller sees; the unsorted one leads back to the source list.
        FSortedMarkers = FMarkerValues;
        std::sort(FSortedMarkers.begin(), FSortedMarkers.end());
    }
    if (FSortedMarkers.empty()) return false;
    AList->Clear();
    for (float Value : FSortedMarkers)
        AList->Add(Value);
    return true;
}

bool TVOZProviderPlayerStateTrackSelection::GetMarkerText(UnicodeString& AText, Integer AIndex)
{
    AText.clear();
    // AIndex refers to the list last built by GetMarkers, so after DropMarkers this fails until
    // GetMarkers has run again.
    if (AIndex < 0 || AIndex >= Integer(FSortedMarkers.size())) return false;
    // Exact comparison works because both vectors hold the same floats. Chapters at 0 and 60 and a
    // bookmark at 30 in 200 seconds give 0, 30, 15, sorted 0, 15, 30; sorted index 1 is found at
    // 2, and less two chapters that is bookmark 0.
    const auto Found = std::find(FMarkerValues.begin(), FMarkerValues.end(), FSortedMarkers[size_t(AIndex)]);
    const Integer Index = Integer(Found - FMarkerValues.begin());
    TVOZPlayerPositionMarkers* Chapters = State()->Chapters();
    TVOZPlayerPositionMarkers* Markers = Index < Chapters->Count() ? Chapters : State()->Bookmarks();
    const Integer Local = Index < Chapters->Count() ? Index : Index - Chapters->Count();
    AText = State()->GetFormattedValue(float(Markers->Position(Local))) + u"\r\n" + Markers->Name(Local);
    return true;
}

UnicodeString TVOZProviderPlayerStateTrackSelection::GetHint()
{
    const float Start = State()->SelectionStart();
    if (Start < 0) return {};
    return TZOLTimeFormat::FormatAuto(Start) + u" - " + TZOLTimeFormat::FormatAuto(State()->SelectionFinish());
}

// ---- Seek actions ----

TVOZSeekForwardAction::TVOZSeekForwardAction(TComponent* AOwner) : TVOZAction(AOwner)
{
    HookAlways();
}

TVOZSeekForwardAction::~TVOZSeekForwardAction()
{
    delete FSeekTimer;
}

bool TVOZSeekForwardAction::Execute()
{
    // Set just for the duration of the base Execute, so a position message arriving during it
    // switches to state 1 and one arriving at another time switches back to 0.
    FSeeking = true;
    if (!FSeekTimer)
        FSeekTimer = TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZSeekForwardAction::SeekTimerFired), SeekInterval);
    // Each repetition starts the 250 ms anew, so state 1 lasts until the repeats stop.
    FSeekTimer->Restart();
    const bool Result = TVOZAction::Execute();
    FSeeking = false;
    return Result;
}

void TVOZSeekForwardAction::SeekTimerFired(TObject* /*ASender*/)
{
    EndSeeking();
}

void TVOZSeekForwardAction::EndSeeking()
{
    // The timer may not exist yet, since a playback state message can come before the first
    // Execute.
    if (FSeekTimer) FSeekTimer->SetEnabled(false);
    SetStateIndex(0);
}

void TVOZSeekForwardAction::CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult)
{
    if (AMessage == OVIXE_PLAYBACK_STATE_CHANGED)
        EndSeeking();
    else if (AMessage == OVIXE_PROPERTY_CHANGED && AParam1 == OVIXP_POSITION)
        SetStateIndex(FSeeking ? 1 : 0);
    TVOZAction::CoreMessage(AMessage, AParam1, AParam2, AResult);
}
