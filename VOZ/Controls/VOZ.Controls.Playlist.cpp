/*
 * Publishes a playlist control's state through named pins that other controls can bind to, such as
 * totals, scan progress, search text and scroll position. Services registered in the control's
 * constructor read live values back from the playlist on request and keep no copies of them. When
 * something changes, the playlist's notification overrides call Changed with a pin name. Those
 * names must match the registered strings exactly. The rest of the control pairs resource updates
 * with its own update lock and keeps the viewport across a schema load.
 */
#include "VOZ.Controls.Playlist.h"

#include "VOZ.Forms.Base.h"

#include "OVIX.Playlists.Settings.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.MUI.h"

#include "RTL.FloatFormat.h"
#include "RTL.Math.h"

#include <cmath>
#include <memory>

RTL_REGISTER_CLASS(TVOZPlaylist);
RTL_DEFINE_CLASS(TVOZPlaylistService);
RTL_DEFINE_CLASS(TVOZPlaylistServiceContentInfo);
RTL_DEFINE_CLASS(TVOZPlaylistServiceCount);
RTL_DEFINE_CLASS(TVOZPlaylistServiceDuration);
RTL_DEFINE_CLASS(TVOZPlaylistServiceQuickSearch);
RTL_DEFINE_CLASS(TVOZPlaylistServiceScanningProgress);
RTL_DEFINE_CLASS(TVOZPlaylistServiceSize);
RTL_DEFINE_CLASS(TVOZPlaylistServiceViewport);
RTL_DEFINE_CLASS(TVOZPlaylistServiceViewportPosition);

namespace {

bool CommonOption(Integer AOption)
{
    return PlaylistCommonSettings()->GetOption(AOption);
}

} // namespace

// The list is created on the first call and then shared by callers. The static unique_ptr owns it,
// so callers must not delete the returned pointer.
TZOLStringList* VOZSearchHistory()
{
    static const std::unique_ptr<TZOLStringList> History(TZOLStringList::Create());
    return History.get();
}

// Negative input is expected: with the remaining option on, 5 remaining files arrive as -5 and the
// text starts with "-5 / ".
UnicodeString VOZFormatContentInfo(Integer ACount, Int64 ADuration, Int64 ASize)
{
    return IntToStr(ACount) + u" / " + FormatPlaylistDuration(ADuration) + u" / " + zoFormatSize(ASize, true);
}

// ---- Services ----

TVOZPlaylistService::TVOZPlaylistService(TVOZPlaylist* AOwner)
    : TVOZBindingProviderCustomService(AOwner), FPlaylist(AOwner)
{}

// Tests scanning, then selection, then the remaining option, the same order that decides the text
// in GetText and GetStatistics. Keep them in step, or the hint will describe a different figure
// from the one displayed.
UnicodeString TVOZPlaylistServiceContentInfo::GetHint()
{
    if (Playlist()->IsScanning()) return LangGetMsg(TVOZPlaylistView::MessageBusy);
    if (Playlist()->ShowsSelection()) return LangGet(u"OVIX", u"N143");
    return LangGet(u"OVIX", CommonOption(TOVIXPlaylistCommonSettings::ShowRemainingDuration) ? u"N142" : u"N141");
}

UnicodeString TVOZPlaylistServiceContentInfo::GetText()
{
    if (Playlist()->IsScanning()) return Playlist()->ScanningText();
    const TVOZPlaylistStatistics S = Playlist()->GetStatistics(true);
    return VOZFormatContentInfo(S.Count, S.Duration, S.Size);
}

// Flips between total and remaining figures. GetStatistics reads the option on every call, so the
// next read uses the new mode, though a multiple selection still takes precedence.
bool TVOZPlaylistServiceContentInfo::Execute()
{
    PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::ShowRemainingDuration,
                                        !CommonOption(TOVIXPlaylistCommonSettings::ShowRemainingDuration));
    return true;
}

Integer TVOZPlaylistServiceCount::GetValue()
{
    return Playlist()->GetStatistics(false).Count;
}

TVOZPlaylistServiceDuration::TVOZPlaylistServiceDuration(TVOZPlaylist* AOwner)
    : TVOZProviderTimeCustomService(AOwner), FPlaylist(AOwner)
{}

UnicodeString TVOZPlaylistServiceDuration::FormatValue(const UnicodeString& ATimeFormat)
{
    if (FPlaylist->IsScanning()) return FPlaylist->ScanningText();
    return TZOLTimeFormat::Format(GetTimeValue(), ATimeFormat.empty() ? UnicodeStringView(u"DHMS") : ATimeFormat);
}

// Converts by dividing by 1000 in double before narrowing to float, so 90500 gives 90.5 rather
// than a truncated 90.
float TVOZPlaylistServiceDuration::GetTimeValue()
{
    return float(double(FPlaylist->GetStatistics(false).Duration) / 1000.0);
}

void TVOZPlaylistServiceQuickSearch::GetSearchText(UnicodeString& AText)
{
    AText = Playlist()->SearchString();
}

void TVOZPlaylistServiceQuickSearch::GetSearchHint(UnicodeString& AText)
{
    AText = LangGetActionText(u"QuickSearch");
}

// Moves one row from the focused index without comparing any text here. If GetItem returns null
// for that index, the selection stays as it is.
void TVOZPlaylistServiceQuickSearch::SelectNextMatch(bool ADown)
{
    TVOZPlaylistViewNavigator* Navigator = Playlist()->Navigator();
    if (TVOZPlaylistViewItem* Row = Playlist()->Rows()->GetItem(Navigator->FocusedIndex() + (ADown ? 1 : -1)))
        Navigator->Select(Row, 3);
}

void TVOZPlaylistServiceQuickSearch::FocusTarget()
{
    Playlist()->SetFocused(true);
}

void TVOZPlaylistServiceQuickSearch::SetSearchText(const UnicodeString& AText)
{
    Playlist()->SetSearchString(AText);
}

Integer TVOZPlaylistServiceScanningProgress::GetValue()
{
    TOVIXPlaylistStorage* Storage = Playlist()->Storage();
    if (!Playlist()->IsScanning()) return 0;
    // Storage is dereferenced only here, after IsScanning has proved it non-null. Progress is
    // rounded down but kept at 1 or more, so 0.4 gives 1 and 57.9 gives 57, while 0 is left to
    // mean that no scan is running.
    return std::max(1, Integer(std::floor(Storage->ScanProgress)));
}

TVOZPlaylistServiceSize::TVOZPlaylistServiceSize(TVOZPlaylist* AOwner)
    : TVOZProviderSizeCustomService(AOwner), FPlaylist(AOwner)
{}

Int64 TVOZPlaylistServiceSize::GetSize()
{
    return FPlaylist->GetStatistics(false).Size;
}

void TVOZPlaylistServiceViewport::GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage, Integer& ADelta,
                                                Integer& AValue)
{
    // The playlist's method takes the maximum before the minimum, the reverse of this method's own
    // parameters.
    Playlist()->GetScrollInfo(AMax, AMin, APage, AValue);
    ADelta = Playlist()->Painter()->LineHeight();
}

void TVOZPlaylistServiceViewport::Scroll(Integer AValue)
{
    Playlist()->SetViewport({0, AValue});
}

bool TVOZPlaylistServiceViewport::GetEnabled()
{
    Integer Max = 0, Min = 0, Page = 0, Position = 0;
    Playlist()->GetScrollInfo(Max, Min, Page, Position);
    return Page <= Max - Min;
}

// Gives the scroll position as a percentage of the scrollable distance. With Min 0, Max 1000, Page
// 200 and Position 400 the result is 100 * 400 / 800 = 50. The Page test keeps the divisor above
// zero when the content fits.
Integer TVOZPlaylistServiceViewportPosition::GetValue()
{
    Integer Max = 0, Min = 0, Page = 0, Position = 0;
    Playlist()->GetScrollInfo(Max, Min, Page, Position);
    return Page < Max - Min ? MulDiv(100, Position - Min, Max - Min - Page) : 0;
}

// ---- TVOZPlaylist ----

TVOZPlaylist::TVOZPlaylist(TComponent* AOwner) : TImplements(AOwner), FProvider(TVOZBindingProvider::Create(this))
{
    SetStyleFlag(TVOZControlStyleFlag::vcsShared, true);
    FProvider->RegisterService(u"ContentInfo", TVOZPlaylistServiceContentInfo::Create(this));
    FProvider->RegisterService(u"Count", TVOZPlaylistServiceCount::Create(this));
    FProvider->RegisterService(u"Duration", TVOZPlaylistServiceDuration::Create(this));
    FProvider->RegisterService(u"QuickSearch", TVOZPlaylistServiceQuickSearch::Create(this));
    FProvider->RegisterService(u"ScanningProgress", TVOZPlaylistServiceScanningProgress::Create(this));
    FProvider->RegisterService(u"Size", TVOZPlaylistServiceSize::Create(this));
    FProvider->RegisterService(u"Viewport", TVOZPlaylistServiceViewport::Create(this));
    FProvider->RegisterService(u"ViewportPosition", TVOZPlaylistServiceViewportPosition::Create(this));
}

TVOZPlaylist::~TVOZPlaylist()
{
    // Runs before the base destructors, by which time virtual calls no longer reach the overrides
    // here that use FProvider.
    FProvider = nullptr;
}

// Needs at least two selected files, so a single selected row leaves the totals on display.
bool TVOZPlaylist::ShowsSelection()
{
    return CommonOption(TOVIXPlaylistCommonSettings::ShowInfoAboutSelectedFiles) && GetSummary().SelectedCount > 1;
}

// Picks selection figures first, then remaining, then totals. Remaining values are negated to set
// them apart from totals. Only ContentInfo passes true, so the Count, Duration and Size pins never
// receive these negated figures.
TVOZPlaylistStatistics TVOZPlaylist::GetStatistics(bool AAllowRemaining)
{
    const TOVIXPlaylistStatistics S = GetSummary();
    if (ShowsSelection()) return {S.SelectedCount, S.SelectedDuration, S.SelectedSize};
    if (AAllowRemaining && CommonOption(TOVIXPlaylistCommonSettings::ShowRemainingDuration))
        return {-S.RemainingCount, -S.RemainingDuration, -S.RemainingSize};
    return {S.TotalCount, S.TotalDuration, S.TotalSize};
}

bool TVOZPlaylist::IsScanning() const
{
    return Storage() && Storage()->HasState(OVIXPlaylistState::Scanning);
}

UnicodeString TVOZPlaylist::ScanningText() const
{
    return FormatFloat(u"00%", Storage() ? Storage()->ScanProgress : 0.0) + u" " + LangGetMsg(MessageBusy);
}

// ---- Notifications ----

void TVOZPlaylist::StatisticsChanged()
{
    for (const char16_t* Pin : {u"ContentInfo", u"Count", u"Duration", u"Size"})
        FProvider->Changed(Pin);
    TImplements::StatisticsChanged();
}

void TVOZPlaylist::ViewportChanged()
{
    TImplements::ViewportChanged();
    FProvider->Changed(u"Viewport");
    FProvider->Changed(u"ViewportPosition");
}

void TVOZPlaylist::SearchStringChanged()
{
    TImplements::SearchStringChanged();
    FProvider->Changed(u"QuickSearch");
}

void TVOZPlaylist::Refresh()
{
    TImplements::Refresh();
    FProvider->Changed(u"QuickSearch");
}

void TVOZPlaylist::ScanningChanged()
{
    // ContentInfo and Duration are included because they show the scanning text during a scan.
    // Count and Size do not depend on the scanning state.
    for (const char16_t* Pin : {u"ContentInfo", u"Duration", u"ScanningProgress"})
        FProvider->Changed(Pin);
}

// ---- Updates and loading ----

void TVOZPlaylist::BeginUpdate()
{
    TImplements::BeginUpdate();
    Resources()->BeginUpdate();
}

void TVOZPlaylist::EndUpdate()
{
    // Unlocks in the reverse order of BeginUpdate, so the resources finish their update while the
    // control is still locked.
    Resources()->EndUpdate();
    TImplements::EndUpdate();
}

void TVOZPlaylist::ReadState(TReader* Reader)
{
    BeginUpdate();
    try {
        TImplements::ReadState(Reader);
    } catch (...) {
        // Balances BeginUpdate before rethrowing, otherwise a failed load would leave the control
        // and its resources locked.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TVOZPlaylist::SetDefaults()
{
    TImplements::SetDefaults();
    Resources()->BeginUpdate();
    Resources()->ResetToDefaults();
    Resources()->EndUpdate();
    SetVisible(true);
}

void TVOZPlaylist::SchemaLoadBegin()
{
    // The viewport must be saved before the inherited call starts the load, and SchemaLoadEnd
    // restores it only after the inherited call has finished. Both steps are skipped without a
    // storage.
    if (Storage()) StoreViewport();
    TImplements::SchemaLoadBegin();
}

void TVOZPlaylist::SchemaLoadEnd()
{
    TImplements::SchemaLoadEnd();
    if (Storage()) RestoreViewport();
}
