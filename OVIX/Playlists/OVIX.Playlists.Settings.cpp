/*
 * Holds the display settings of playlists and the common ones behind them, and loads and saves
 * both in ini sections. Setters store into the object itself, while the template, view and
 * grouping getters go through Source, which picks the common object or this one by the follow
 * flag. Changes run through NoteChange and Changed to the listeners. A playlist's object listens
 * to the common one, so common changes arrive in SettingsChanged, are filtered by the follow flags
 * and go on to its own listeners. Loads run between BeginUpdate and EndUpdate, so listeners hear
 * of them in one call at most.
 */
#include "OVIX.Playlists.Settings.h"

#include "QUD.RecentList.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Listeners.h"
#include "ZOL.UI.Controls.Base.h"

#include <memory>

RTL_REGISTER_CLASS(TOVIXPlaylistSettings);
RTL_REGISTER_CLASS(TOVIXPlaylistCommonSettings);

namespace {

TOVIXPlaylistCommonSettings* CommonSettings = nullptr;

// The destructor's body runs before the Settings member is freed, so CommonSettings is already
// null while the common object goes. Playlist settings that outlive it then skip RemoveListener
// and answer from their own values.
struct TCommonSettingsHolder
{
    std::unique_ptr<TOVIXPlaylistCommonSettings> Settings;
    ~TCommonSettingsHolder() { CommonSettings = nullptr; }
};

struct TOptionInfo
{
    UnicodeStringView Key;
    bool Default;
};

// TOption values index this table, so its order must match the enum. Save keeps no key for an
// option at its default, so changing a Default here also flips the option for settings saved at
// the old one.
constexpr std::array<TOptionInfo, TOVIXPlaylistCommonSettings::OptionCount> Options = {{
    {u"AllowUndo", true},
    {u"AutoScanPlaylists", true},
    {u"AutoSortAddingFiles", true},
    {u"AutoSortPlaylists", true},
    {u"DeleteStorageOnClosing", false},
    {u"SaveAbsoluteFileNames", true},
    {u"SaveDefaultPlaylist", true},
    {u"SaveEmptyPlaylists", false},
    {u"AllowIncrementalSearch", true},
    {u"ShowInfoAboutSelectedFiles", true},
    {u"ShowRemainingDuration", false},
}};

struct TScrollSpeed
{
    UnicodeStringView Key;
    Integer* Lines;
    Integer Default;
};

// The values live in static fields of TZOLMouseWheel, so loading them acts on the whole program
// and tells no settings listener.
const std::array<TScrollSpeed, 3> ScrollSpeeds = {{
    {u"ScrollSpeedNormal", &TZOLMouseWheel::ScrollLines, 1},
    {u"ScrollSpeedFast", &TZOLMouseWheel::ScrollLinesAlt, 2},
    {u"ScrollSpeedVeryFast", &TZOLMouseWheel::ScrollLinesCtrl, 4},
}};

using TOption = TOVIXPlaylistCommonSettings::TOption;

} // namespace

// ---- TOVIXPlaylistSettings ----

TOVIXPlaylistSettings::TOVIXPlaylistSettings() : FListeners(TZOLListenerList::Create()) {}

TOVIXPlaylistSettings::~TOVIXPlaylistSettings()
{
    delete FListeners;
}

void TOVIXPlaylistSettings::AfterConstruction()
{
    inherited::AfterConstruction();
    // The class is compared because CommonSettings is still null while the common object is being
    // created. Going on would enter PlaylistCommonSettings again, which would find its holder
    // empty and create another object.
    if (ClassType() == TOVIXPlaylistCommonSettings::StaticClass()) return;
    PlaylistCommonSettings()->AddListener(this);
}

void TOVIXPlaylistSettings::BeforeDestruction()
{
    // An object left in the common list would still be called after it is freed.
    if (CommonSettings && CommonSettings != this) CommonSettings->RemoveListener(this);
    inherited::BeforeDestruction();
}

void TOVIXPlaylistSettings::AddListener(IOVIXPlaylistSettingsListener* AListener)
{
    FListeners->Add(AListener);
}

void TOVIXPlaylistSettings::RemoveListener(IOVIXPlaylistSettingsListener* AListener)
{
    FListeners->Remove(AListener);
}

void TOVIXPlaylistSettings::EndUpdate()
{
    // Only the outermost of nested updates reaches 0 and tells. Each call needs its BeginUpdate:
    // an extra one leaves the count at -1, and Changed then stays silent.
    if (--FUpdateCount == 0) Changed();
}

void TOVIXPlaylistSettings::Changed()
{
    if (FUpdateCount != 0 || FPendingChanges == 0) return;
    // The set is cleared before the walk, so a setting changed by a listener starts a new set and
    // is told in a call of its own. A grouping and a formatting change within one update arrive
    // together as 2 | 4 = 6.
    const Byte Kinds = FPendingChanges;
    FPendingChanges = 0;
    for (auto Walk = FListeners->Enumerate<IOVIXPlaylistSettingsListener>()->GetEnumerator(); Walk->MoveNext();)
        Walk->GetCurrent()->SettingsChanged(Kinds);
}

void TOVIXPlaylistSettings::NoteChange(Byte AKinds)
{
    FPendingChanges |= AKinds;
    Changed();
}

void TOVIXPlaylistSettings::Assign(TOVIXPlaylistSettings* ASource)
{
    FFlags = ASource->FFlags;
    FFormatMainLine = ASource->FFormatMainLine;
    FFormatSecondLine = ASource->FFormatSecondLine;
    FGroupFormatLine = ASource->FGroupFormatLine;
    NoteChange(OVIXPlaylistChangedView | OVIXPlaylistChangedGrouping | OVIXPlaylistChangedFormatting);
}

void TOVIXPlaylistSettings::LoadTemplates(TZOLIniFileSection* ASection)
{
    // Without a stored value the flags are 0x7FF, the bits 1 to 1024. These include 64, 128 and
    // 256, so such a playlist follows the common object in all three groups.
    FFlags = Cardinal(ASection->ReadInteger(u"Flags", Integer(DefaultFlags)));
    SetFormatMainLine(ASection->ReadString(u"FormatMainLine", DefaultFormatMainLine));
    SetGroupFormatLine(ASection->ReadString(u"GroupFormatLine", DefaultGroupFormatLine));
    SetFormatSecondLine(ASection->ReadString(u"FormatSecondLine", DefaultFormatSecondLine));
}

void TOVIXPlaylistSettings::Load(TZOLIniFileSection* ASection)
{
    BeginUpdate();
    LoadTemplates(ASection);
    EndUpdate();
}

void TOVIXPlaylistSettings::Save(TZOLIniFileSection* ASection)
{
    ASection->WriteInteger(u"Flags", Integer(FFlags));
    // While a playlist follows, the getter gives the common text, so that text is saved here and
    // becomes the playlist's own at the next Load.
    ASection->WriteString(u"FormatMainLine", GetFormatMainLine());
    ASection->WriteString(u"FormatSecondLine", GetFormatSecondLine());
    ASection->WriteString(u"GroupFormatLine", GetGroupFormatLine());
}

const TOVIXPlaylistSettings* TOVIXPlaylistSettings::Source(Cardinal AFollowFlag) const
{
    // IsCommon is also true while CommonSettings is null, so a null pointer is never returned.
    return !IsCommon() && HasFlag(AFollowFlag) ? CommonSettings : this;
}

const UnicodeString& TOVIXPlaylistSettings::GetFormatMainLine() const
{
    return Source(FollowFormatting)->FFormatMainLine;
}

const UnicodeString& TOVIXPlaylistSettings::GetFormatSecondLine() const
{
    return Source(FollowFormatting)->FFormatSecondLine;
}

const UnicodeString& TOVIXPlaylistSettings::GetGroupFormatLine() const
{
    return Source(FollowGrouping)->FGroupFormatLine;
}

bool TOVIXPlaylistSettings::GetViewFlag(Cardinal ABit) const
{
    return Source(FollowView)->HasFlag(ABit);
}

bool TOVIXPlaylistSettings::GetGroupingFlag(Cardinal ABit) const
{
    return Source(FollowGrouping)->HasFlag(ABit);
}

Byte TOVIXPlaylistSettings::FlagChangeKind(Cardinal ABit)
{
    switch (ABit) {
    // The follow flags 256, 128 and 64 count as a change of their group, since flipping one can
    // swap the group's effective values.
    case 1: case 4: case 8: case 16: case 32: case 256: case 512: case 1024: case 8192:
        return OVIXPlaylistChangedView;
    case 2: case 128: case 2048: case 4096:
        return OVIXPlaylistChangedGrouping;
    case 64:
        return OVIXPlaylistChangedFormatting;
    default:
        return 0;
    }
}

void TOVIXPlaylistSettings::SetFlag(Cardinal ABit, bool AValue)
{
    // Takes one bit at a time: HasFlag is true when any bit of a mask is set, and FlagChangeKind
    // answers 0 for a combination.
    if (HasFlag(ABit) == AValue) return;
    FFlags = AValue ? FFlags | ABit : FFlags & ~ABit;
    NoteChange(FlagChangeKind(ABit));
}

void TOVIXPlaylistSettings::SetTemplate(UnicodeString& AField, const UnicodeString& AValue, Byte AKind)
{
    // The stored text is compared and set, even while a follow flag makes the getter answer with
    // the common one.
    if (AField == AValue) return;
    AField = AValue;
    NoteChange(AKind);
}

void TOVIXPlaylistSettings::SetFormatMainLine(const UnicodeString& AValue)
{
    SetTemplate(FFormatMainLine, AValue, OVIXPlaylistChangedFormatting);
}

void TOVIXPlaylistSettings::SetFormatSecondLine(const UnicodeString& AValue)
{
    SetTemplate(FFormatSecondLine, AValue, OVIXPlaylistChangedFormatting);
}

void TOVIXPlaylistSettings::SetGroupFormatLine(const UnicodeString& AValue)
{
    SetTemplate(FGroupFormatLine, AValue, OVIXPlaylistChangedGrouping);
}

bool TOVIXPlaylistSettings::IsCommon() const
{
    return !CommonSettings || CommonSettings == this;
}

void TOVIXPlaylistSettings::SettingsChanged(Byte AKinds)
{
    // Options have no follow flag, so their bit 16 passes. With the view not followed, 1 | 16 = 17
    // goes on as 16.
    if (!HasFlag(FollowView)) AKinds &= Byte(~OVIXPlaylistChangedView);
    if (!HasFlag(FollowFormatting)) AKinds &= Byte(~OVIXPlaylistChangedFormatting);
    if (!HasFlag(FollowGrouping)) AKinds &= Byte(~OVIXPlaylistChangedGrouping);
    NoteChange(AKinds);
}

// ---- TOVIXPlaylistCommonSettings ----

TOVIXPlaylistCommonSettings::TOVIXPlaylistCommonSettings()
{
    for (Integer I = 0; I < OptionCount; ++I)
        FOptions[size_t(I)] = Options[size_t(I)].Default;
}

bool TOVIXPlaylistCommonSettings::GetOption(Integer AIndex) const
{
    // A negative index becomes a huge size_t, so at() raises for it as for one past the end.
    return FOptions.at(size_t(AIndex));
}

void TOVIXPlaylistCommonSettings::SetOption(Integer AIndex, bool AValue)
{
    bool& Option = FOptions.at(size_t(AIndex));
    if (Option == AValue) return;
    Option = AValue;
    NoteChange(OVIXPlaylistChangedOption);
}

UnicodeStringView TOVIXPlaylistCommonSettings::OptionKey(Integer AIndex)
{
    return Options.at(size_t(AIndex)).Key;
}

bool TOVIXPlaylistCommonSettings::OptionDefault(Integer AIndex)
{
    return Options.at(size_t(AIndex)).Default;
}

void TOVIXPlaylistCommonSettings::Load(TZOLIniFileSection* ASection)
{
    const auto LoadOption = [this, ASection](TOption AIndex) {
        SetOption(AIndex, ASection->ReadInteger(OptionKey(AIndex), OptionDefault(AIndex) ? 1 : 0) != 0);
    };
    BeginUpdate();
    LoadTemplates(ASection);
    for (TOption Index : {AllowUndo, AutoScanPlaylists, AutoSortAddingFiles, AutoSortPlaylists,
                          DeleteStorageOnClosing, SaveAbsoluteFileNames, SaveDefaultPlaylist, SaveEmptyPlaylists,
                          ShowRemainingDuration})
        LoadOption(Index);
    for (const TScrollSpeed& Speed : ScrollSpeeds)
        *Speed.Lines = ASection->ReadInteger(Speed.Key, Speed.Default);
    LoadOption(AllowIncrementalSearch);
    LoadOption(ShowInfoAboutSelectedFiles);
    EndUpdate();
}

void TOVIXPlaylistCommonSettings::Save(TZOLIniFileSection* ASection)
{
    inherited::Save(ASection);
    const auto SaveOption = [this, ASection](TOption AIndex) {
        ASection->WriteIntegerDef(OptionKey(AIndex), GetOption(AIndex) ? 1 : 0, OptionDefault(AIndex) ? 1 : 0);
    };
    for (TOption Index : {AllowUndo, AutoScanPlaylists, AutoSortPlaylists, AutoSortAddingFiles,
                          DeleteStorageOnClosing, SaveAbsoluteFileNames, SaveDefaultPlaylist, SaveEmptyPlaylists,
                          ShowRemainingDuration})
        SaveOption(Index);
    // The numbers are positions in ScrollSpeeds, here fast, normal, very fast; reordering that
    // table changes this sequence.
    for (const size_t Index : {1, 0, 2})
        ASection->WriteIntegerDef(ScrollSpeeds[Index].Key, *ScrollSpeeds[Index].Lines, ScrollSpeeds[Index].Default);
    SaveOption(AllowIncrementalSearch);
    SaveOption(ShowInfoAboutSelectedFiles);
}

// ---- Shared objects ----

TOVIXPlaylistCommonSettings* PlaylistCommonSettings()
{
    static TCommonSettingsHolder Holder;
    if (!Holder.Settings) {
        Holder.Settings.reset(TOVIXPlaylistCommonSettings::Create());
        CommonSettings = Holder.Settings.get();
    }
    return CommonSettings;
}

TQUDRecentList* PlaylistRecentList()
{
    // The static keeps ownership, so callers must not free the list.
    static const std::unique_ptr<TQUDRecentList> List(TQUDRecentList::Create(10));
    return List.get();
}
