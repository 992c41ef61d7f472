#pragma once

// XSPF playlists (version 1). Besides the standard elements a file written here carries what a playlist
// holds: per-track technical data and state, groups, the summary, the settings and the preimage, in
// "extension" elements and in elements of the player's namespace (prefix "ovix"). Reading streams through
// a shared table of element loaders; elements are matched by their qualified name as written.
//
// Names: absolute file names are written as "file:" URIs, relative ones as relative references, both with
// "%", blanks, "#", "?", control and non-ASCII characters percent-encoded (UTF-8). Texts that XML 1.0
// cannot hold are written as U+FFFD, so that the file stays well-formed.

#include "QUD.Playlists.h"

#include "ZOL.FileFormats.XML.Writer.h"

#include <memory>

class TZOLXMLNode;

// The XSPF namespace; its host name is the format's signature.
inline constexpr UnicodeStringView XSPFNamespace = u"http://xspf.org/ns/0/";
inline constexpr UnicodeStringView XSPFSignature = u"xspf.org";
// The player's URIs: one base that can never resolve, then the paths of each use.
inline constexpr UnicodeStringView XSPFPlayerNamespace = u"https://ovix.invalid/playlist/ns/0/";
inline constexpr UnicodeStringView XSPFPlayerPrefix = u"ovix";
inline constexpr UnicodeStringView XSPFTrackExtension = u"https://ovix.invalid/playlist/track/0";
inline constexpr UnicodeStringView XSPFGroupExtension = u"https://ovix.invalid/playlist/group/0";
inline constexpr UnicodeStringView XSPFPreimageExtension = u"https://ovix.invalid/playlist/preimage/0";
inline constexpr UnicodeStringView XSPFSettingsExtension = u"https://ovix.invalid/playlist/settings/0";
inline constexpr UnicodeStringView XSPFSummaryExtension = u"https://ovix.invalid/playlist/summary/0";

class TXSPFSchema
{
public:
    TXSPFSchema() = delete;

    // "file:///" and "file://localhost/" give local names, percent-escapes of other names are decoded; a
    // "%" that starts no escape stays.
    [[nodiscard]] static UnicodeString DecodeURI(UnicodeStringView S);
    // URLs unchanged; "\" becomes "/"; an absolute name (also "C:/...") becomes a "file:" URI.
    [[nodiscard]] static UnicodeString EncodeURI(UnicodeStringView AName, bool ARelative);
};

RTL_DECLARE_EXCEPTION(EOVIXXSPFError, Exception);

// "Unexpected state: %d (%s)".
class EOVIXXSPFUnexpectedState : public EOVIXXSPFError
{
    RTL_CLASS_INLINE(EOVIXXSPFUnexpectedState, EOVIXXSPFError)
public:
    EOVIXXSPFUnexpectedState(Integer AState, const UnicodeString& AText);
};

class TXSPFReader final : public TQUDPlaylistReader
{
    RTL_CLASS(TXSPFReader, TQUDPlaylistReader)
public:
    using TQUDPlaylistReader::TQUDPlaylistReader;
    ~TXSPFReader() override;

    // The XML reader's errors pass on; what reached the receiver before stays delivered.
    void Read(TQUDPlaylistSummary* ASummary, IQUDPlaylistItemsReceiver* AReceiver) override;
    // Hand over what Read collected, once; EOVIXXSPFError "Content was not loaded" before Read.
    [[nodiscard]] TZOLXMLDocument* ReadPreimage() override;
    [[nodiscard]] TZOLIniFileSection* ReadSettings() override;
    // Decodes the URI, expands it, and moves names of the old folder to the new one while relocating.
    [[nodiscard]] UnicodeString ExpandFileName(const UnicodeString& AName) override;

    // What the loaders fill.
    void SetLocation(const UnicodeString& AURI);
    [[nodiscard]] TZOLXMLDocument* PreimageDocument();
    [[nodiscard]] TZOLIniFileSection* SettingsSection();

private:
    bool FLoaded = false;
    UnicodeString FNewFolder;
    UnicodeString FOldFolder;
    // 0 off, 1 to be decided at the first entry of the old folder, 2 on.
    Byte FRelocation = 0;
    TZOLXMLDocument* FPreimage = nullptr;
    TZOLIniFileSection* FSettings = nullptr;
};

class TXSPFWriter final : public TQUDPlaylistWriter
{
    RTL_CLASS(TXSPFWriter, TQUDPlaylistWriter)
public:
    using TQUDPlaylistWriter::TQUDPlaylistWriter;
    ~TXSPFWriter() override;

    // Relative to BasePath as a relative reference, else a "file:" URI; URLs unchanged.
    [[nodiscard]] UnicodeString RelativeFileName(const UnicodeString& AName) override;
    [[nodiscard]] bool SupportsBasePath() override { return true; }
    void WriteHeader() override;
    // Emitted with the next track.
    void WriteGroup(const UnicodeString& AName, bool AExpanded) override;
    // EOVIXXSPFUnexpectedState (2, "Tracklist is already created") once the track list was closed.
    void WriteItem(TQUDCustomFileInfo* AItem, Integer APlaybackIndex) override;
    void WritePreimage(TZOLXMLDocument* ADocument) override;
    void WriteSettings(TZOLIniFileSection* ASection) override;
    void WriteSummary(const TQUDPlaylistSummary& ASummary) override;

protected:
    // Closes the track list and the root.
    void Finish() override;

private:
    void CloseTrackList();
    void WriteExtensionOfLines(UnicodeStringView AApplication, TZOLStringList* ALines);
    void WriteNode(TZOLXMLNode* ANode);
    void WriteText(UnicodeStringView APrefix, UnicodeStringView AName, UnicodeStringView AText);
    void WriteMeta(UnicodeStringView ARel, UnicodeStringView AText);
    // Nothing for 0 or less.
    void WriteNumber(UnicodeStringView APrefix, UnicodeStringView AName, Int64 AValue);

    // 0 none, 1 a group starts at the next track, expanded, 2 collapsed.
    Byte FPendingGroup = 0;
    UnicodeString FPendingGroupName;
    // 0 not opened, 1 open, 2 closed.
    Byte FTrackListState = 0;
    std::unique_ptr<TZOLXMLWriter> FWriter;
};
