#pragma once

// Display and behaviour settings of playlists, in two layers: one common object holds the defaults and
// the program-wide options, and each playlist's own object answers a group of settings from the common
// one while its "follow" flag for that group is set. Listeners hear which kinds of setting changed; a
// playlist passes on the common object's changes that it follows. Main thread only.

#include "ZOL.Classes.h"

#include <array>

class TQUDRecentList;
class TZOLIniFileSection;
class TZOLListenerList;

// The kinds of change, as bits of the set told to listeners.
inline constexpr Byte OVIXPlaylistChangedView = 1;
inline constexpr Byte OVIXPlaylistChangedGrouping = 2;
inline constexpr Byte OVIXPlaylistChangedFormatting = 4;
inline constexpr Byte OVIXPlaylistChangedOption = 16;

struct IOVIXPlaylistSettingsListener : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylistSettingsListener, IInterface, "{6F5C3A52-2B1E-4C1D-9E3A-5B8E1D7A4C21}")
    virtual void SettingsChanged(Byte AKinds) = 0;
};

class TOVIXPlaylistSettings : public TImplements<TZOLUnknownObject, IOVIXPlaylistSettingsListener>
{
    RTL_CLASS(TOVIXPlaylistSettings, TZOLUnknownObject)
public:
    // Flags. View flags: 1 numbers through the whole list, 4 durations, 8 numbers, 16 and 8192 for the
    // view's layout, 32 the second line, 512 room for expand buttons, 1024 the mark column. Grouping
    // flags: 2 grouped, 2048 the second way of grouping, 4096 one expanded group at a time. Follow flags:
    // 64 the common line templates, 128 the common group template and grouping, 256 the common view.
    static constexpr Cardinal FollowFormatting = 64;
    static constexpr Cardinal FollowGrouping = 128;
    static constexpr Cardinal FollowView = 256;
    static constexpr Cardinal DefaultFlags = 0x7FF;

    static inline const UnicodeString DefaultFormatMainLine = u"%IF(%Artist,%Artist - %Title,%Title)";
    static inline const UnicodeString DefaultFormatSecondLine = u"%FileFormat :: %SampleRate, %BitRate, %FileSize";
    static inline const UnicodeString DefaultGroupFormatLine = u"%FileDir";

    TOVIXPlaylistSettings();
    ~TOVIXPlaylistSettings() override;
    // Listens to the common object, unless this is it.
    void AfterConstruction() override;
    void BeforeDestruction() override;

    void AddListener(IOVIXPlaylistSettingsListener* AListener);
    void RemoveListener(IOVIXPlaylistSettingsListener* AListener);
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    // Copies the stored flags and templates (not the effective ones) and tells of every kind but options.
    virtual void Assign(TOVIXPlaylistSettings* ASource);
    virtual void Load(TZOLIniFileSection* ASection);
    // Writes the effective templates.
    virtual void Save(TZOLIniFileSection* ASection);

    // Effective templates and flags, by the follow rules.
    [[nodiscard]] const UnicodeString& GetFormatMainLine() const;
    [[nodiscard]] const UnicodeString& GetFormatSecondLine() const;
    [[nodiscard]] const UnicodeString& GetGroupFormatLine() const;
    [[nodiscard]] bool GetViewFlag(Cardinal ABit) const;
    [[nodiscard]] bool GetGroupingFlag(Cardinal ABit) const;
    // The own flags.
    [[nodiscard]] bool HasFlag(Cardinal ABit) const { return (FFlags & ABit) != 0; }
    [[nodiscard]] Cardinal Flags() const noexcept { return FFlags; }
    void SetFlag(Cardinal ABit, bool AValue);
    void SetFormatMainLine(const UnicodeString& AValue);
    void SetFormatSecondLine(const UnicodeString& AValue);
    void SetGroupFormatLine(const UnicodeString& AValue);
    // While no common object exists, or for the common object itself.
    [[nodiscard]] bool IsCommon() const;

    // The kind a flag's change signals; 0 for a bit of no kind.
    [[nodiscard]] static Byte FlagChangeKind(Cardinal ABit);

    // From the common object.
    void SettingsChanged(Byte AKinds) override;

protected:
    // Tells the listeners what is pending, unless an update runs.
    virtual void Changed();
    void NoteChange(Byte AKinds);
    // The flags, then the templates through their setters.
    void LoadTemplates(TZOLIniFileSection* ASection);

private:
    void SetTemplate(UnicodeString& AField, const UnicodeString& AValue, Byte AKind);
    // The object that answers for a group.
    [[nodiscard]] const TOVIXPlaylistSettings* Source(Cardinal AFollowFlag) const;

    Byte FPendingChanges = 0;
    Cardinal FFlags = DefaultFlags;
    UnicodeString FFormatMainLine = DefaultFormatMainLine;
    UnicodeString FFormatSecondLine = DefaultFormatSecondLine;
    UnicodeString FGroupFormatLine = DefaultGroupFormatLine;
    TZOLListenerList* FListeners;
    Integer FUpdateCount = 0;
};

class TOVIXPlaylistCommonSettings final : public TOVIXPlaylistSettings
{
    RTL_CLASS(TOVIXPlaylistCommonSettings, TOVIXPlaylistSettings)
public:
    enum TOption : Integer
    {
        AllowUndo,
        AutoScanPlaylists,
        AutoSortAddingFiles,
        AutoSortPlaylists,
        DeleteStorageOnClosing,
        SaveAbsoluteFileNames,
        SaveDefaultPlaylist,
        SaveEmptyPlaylists,
        AllowIncrementalSearch,
        ShowInfoAboutSelectedFiles,
        ShowRemainingDuration,
    };
    static constexpr Integer OptionCount = 11;

    TOVIXPlaylistCommonSettings();

    // Also the options and the mouse wheel's scroll speeds.
    void Load(TZOLIniFileSection* ASection) override;
    // Options and speeds at their defaults are deleted from the section.
    void Save(TZOLIniFileSection* ASection) override;

    [[nodiscard]] bool GetOption(Integer AIndex) const;
    void SetOption(Integer AIndex, bool AValue);

    [[nodiscard]] static UnicodeStringView OptionKey(Integer AIndex);
    [[nodiscard]] static bool OptionDefault(Integer AIndex);

private:
    std::array<bool, OptionCount> FOptions{};
};

// Created on first use; freed at exit.
[[nodiscard]] TOVIXPlaylistCommonSettings* PlaylistCommonSettings();
// The playlists' shared list of recent texts (capacity 10).
[[nodiscard]] TQUDRecentList* PlaylistRecentList();
