#pragma once

// The file model under every playlist format: the entry record, the summary a playlist file carries about
// itself, the bases of readers and writers, the interfaces between them and their callers, and the
// registry of formats.
//
// Writers write a temporary file beside the destination (created exclusively, never through a link) and
// put it in place only in Commit; a writer freed without Commit leaves the destination untouched and
// removes its temporary file.

#include "QUD.FileInfo.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Utils.Strings.h"

#include <limits>
#include <span>
#include <vector>

class TEncoding;
class TZOLFileStream;
class TZOLIniFileSection;
class TZOLXMLDocument;

// ---- The entry ----

class TQUDPlaylistItem : public TQUDCustomFileInfo
{
    RTL_CLASS(TQUDPlaylistItem, TQUDCustomFileInfo)
public:
    // State bits; the storage's items add their own.
    static constexpr Word FlagPlayback = 4;
    static constexpr Word FlagURL = 16;

    TQUDPlaylistItem() = default;
    // Switches playback on.
    void AfterConstruction() override;
    // A plain TQUDCustomFileInfo with the values; the entry's own fields stay behind.
    [[nodiscard]] TQUDCustomFileInfo* Clone() override;

    [[nodiscard]] const UnicodeString& GetCustom() const { return FCustom; }
    void SetCustom(const UnicodeString& AValue);
    // Through the file-format hook on first use after a name change.
    [[nodiscard]] const UnicodeString& GetFileFormat();
    // The field as it is, without the hook (writers of stored playlists).
    [[nodiscard]] const UnicodeString& StoredFileFormat() const { return FFileFormat; }
    // Stores the text as it is (readers of stored playlists).
    void SetFileFormat(const UnicodeString& AValue) { FFileFormat = AValue; }
    // Of the lower-cased name; 0 for an empty name. Inline: name searches call it for every entry.
    [[nodiscard]] Cardinal GetFileNameHash()
    {
        if (FFileNameHash == 0 && !GetFileName().empty()) FFileNameHash = HashFileName(GetFileName());
        return FFileNameHash;
    }
    // lookup3 (initial value 0) of the UTF-16LE bytes of the name lower-cased code point by code point.
    [[nodiscard]] static Cardinal HashFileName(UnicodeStringView AFileName);

    [[nodiscard]] bool HasFlag(Word AFlag) const { return (FFlags & AFlag) != 0; }
    // Reports a change through the flag-change hook with the bit.
    void SetFlag(Word AFlag, bool AValue);

protected:
    // Also forgets what belongs to the old name: the record copies the name without a refresh.
    void AssignCore(TQUDCustomFileInfo* ASource) override;
    // The name changed: the URL bit, the dates, the format and the hash follow.
    void ResetFileDates() override;

private:
    UnicodeString FCustom;
    UnicodeString FFileFormat;
    Cardinal FFileNameHash = 0;
    Word FFlags = 0;
};

// ---- The summary ----

struct TQUDPlaylistSummary
{
    Cardinal ContentFiles = 0;
    // Milliseconds.
    Int64 ContentDuration = 0;
    Int64 ContentSize = 0;
    UnicodeString ID;
    UnicodeString Name;
    bool NameIsAutoSet = false;
    Integer PlaybackCursor = -1;
    // Milliseconds; stored in seconds.
    Integer PlaybackCursorAutoBookmark = 0;
    Integer PlaybackTempo = 0;
    bool Preimage = false;
    bool PreimageAutoSync = false;
    bool ReadOnly = false;
    bool Shuffled = false;
    UnicodeString SortingTemplate;
    // "Name=Value" entries, stored as lines "CustomName=Value".
    std::vector<UnicodeString> Custom;
    bool UserReordered = false;

    void Clear() { *this = {}; }
    // Missing or unparsable values take the defaults.
    void LoadFromSection(TZOLIniFileSection* ASection);
    // Values at their defaults are left out where they may be.
    void SaveToSection(TZOLIniFileSection* ASection) const;
    // "12 / 00:01:02:05 / 3.50 MB".
    [[nodiscard]] UnicodeString ToString() const;
};

// ---- Line fields of the text formats ----

// Cuts ALine at each "|" into AFields in order; fields beyond the line stay empty, text beyond the last
// field is ignored.
void SplitPlaylistFields(UnicodeStringView ALine, std::span<UnicodeStringView> AFields);

// ADefault for a field that is empty, not a decimal integer or out of T's range.
template <class T> [[nodiscard]] T PlaylistFieldNumber(UnicodeStringView AText, T ADefault)
{
    Int64 Value;
    if (AText.empty() || !zoTryStrToInt64(AText.data(), int(AText.size()), Value) ||
        Value < Int64(std::numeric_limits<T>::min()) || Value > Int64(std::numeric_limits<T>::max()))
        return ADefault;
    return T(Value);
}

// ---- Interfaces ----

// Turns the names of a playlist file into full names (reading) or stored names (writing).
struct IQUDPlaylistFilerContext : public IInterface
{
    RTL_INTERFACE(IQUDPlaylistFilerContext, IInterface, "{5394D1AC-F54F-4539-A7E1-9D7E2FEE5068}")
    [[nodiscard]] virtual UnicodeString TranslateFileName(const UnicodeString& AName) = 0;
};

// Receives what a reader finds, in file order.
struct IQUDPlaylistItemsReceiver : public IInterface
{
    RTL_INTERFACE(IQUDPlaylistItemsReceiver, IInterface, "{F5E9BEA9-617F-4C22-9E79-14BDD06D3A88}")
    // The items that follow belong to this group.
    virtual void AddGroup(const UnicodeString& AName, bool AExpanded) = 0;
    // AFileInfo wraps a TQUDPlaylistItem, or is nil when the file stored only the name; APlaybackIndex
    // is the entry's place in the play order, -1 for none.
    virtual void AddItem(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, Integer APlaybackIndex) = 0;
};

// ---- Readers and writers ----

class TQUDPlaylistFiler : public TZOLUnknownObject
{
    RTL_CLASS(TQUDPlaylistFiler, TZOLUnknownObject)
public:
    TQUDPlaylistFiler(TStream* AStream, bool AOwnsStream) : Stream(AStream), OwnsStream(AOwnsStream) {}
    ~TQUDPlaylistFiler() override;

    TStream* Stream;
    bool OwnsStream;
    // Writer: the folder names are made relative to; reader: the folder chosen for relative names.
    UnicodeString BasePath;
    // The playlist file; empty for a reader on a stream.
    UnicodeString FileName;
};

class TQUDPlaylistReader : public TImplements<TQUDPlaylistFiler, IQUDPlaylistFilerContext>
{
    RTL_CLASS(TQUDPlaylistReader, TQUDPlaylistFiler)
public:
    // The largest playlist file read.
    static constexpr Int64 MaxFileSize = Int64(512) << 20;

    // Opens the file for reading (any sharing); raises the stream's error.
    explicit TQUDPlaylistReader(const UnicodeString& AFileName);
    TQUDPlaylistReader(TStream* AStream, bool AOwnsStream);
    ~TQUDPlaylistReader() override;
    // The drive, then the file's folder, as candidate base folders.
    void AfterConstruction() override;

    // Inserts APath as the most preferred base folder; empty paths are ignored.
    void AddBasePath(const UnicodeString& APath);
    // A relative name against the base folder that the first relative name chose.
    [[nodiscard]] virtual UnicodeString ExpandFileName(const UnicodeString& AName);
    // Either may be nil.
    virtual void Read(TQUDPlaylistSummary* ASummary, IQUDPlaylistItemsReceiver* AReceiver) = 0;
    // New objects owned by the caller, or nil.
    [[nodiscard]] virtual TZOLXMLDocument* ReadPreimage() { return nullptr; }
    [[nodiscard]] virtual TZOLIniFileSection* ReadSettings() { return nullptr; }

    UnicodeString TranslateFileName(const UnicodeString& AName) override { return ExpandFileName(AName); }

    [[nodiscard]] TZOLStringList* BasePaths() const noexcept { return FBasePaths; }

private:
    TZOLStringList* FBasePaths = nullptr;
};

// Decodes the whole stream at construction: by its byte-order mark, else with GetDefaultEncoding. A
// stream above MaxFileSize raises EReadError before anything is decoded.
class TQUDPlaylistTextReader : public TQUDPlaylistReader
{
    RTL_CLASS(TQUDPlaylistTextReader, TQUDPlaylistReader)
public:
    using TQUDPlaylistReader::TQUDPlaylistReader;
    void AfterConstruction() override;

    [[nodiscard]] const UnicodeString& Text() const noexcept { return FText; }

protected:
    [[nodiscard]] virtual TEncoding* GetDefaultEncoding();
    // UTF-8 when the stream's bytes from its position are UTF-8, else the default 8-bit encoding: for
    // the formats written in UTF-8 when their text does not fit the code page.
    [[nodiscard]] TEncoding* UTF8OrDefaultEncoding();
    [[nodiscard]] UnicodeString& TextRef() noexcept { return FText; }

private:
    UnicodeString FText;
};

class TQUDPlaylistWriter : public TImplements<TQUDPlaylistFiler, IQUDPlaylistFilerContext>
{
    RTL_CLASS(TQUDPlaylistWriter, TQUDPlaylistFiler)
public:
    // Creates the temporary file "~" + name beside AFileName (a unique variant when that name is
    // taken); raises EFCreateError when the folder refuses it.
    explicit TQUDPlaylistWriter(const UnicodeString& AFileName);
    // Writes into AStream; Commit then only finishes the output.
    TQUDPlaylistWriter(TStream* AStream, bool AOwnsStream);
    // Without Commit: the temporary file is removed and the destination stays as it was.
    ~TQUDPlaylistWriter() override;

    // Marks the output as failed: nothing will replace the destination.
    void Cancel() { FCancelled = true; }
    // Finishes the output, writes it to disk and puts it in place of the destination. A failure removes
    // the temporary file and raises EWriteError; the destination stays as it was.
    void Commit();

    // Relative to BasePath when one is set ("../Music/a.mp3"); otherwise unchanged.
    [[nodiscard]] virtual UnicodeString RelativeFileName(const UnicodeString& AName);
    // Whether the format records its base folder.
    [[nodiscard]] virtual bool SupportsBasePath() { return false; }
    virtual void SetBasePath(const UnicodeString& APath) { BasePath = APath; }
    virtual void WriteHeader() {}
    virtual void WriteGroup(const UnicodeString&, bool) {}
    virtual void WriteItem(TQUDCustomFileInfo* AItem, Integer APlaybackIndex) = 0;
    virtual void WritePreimage(TZOLXMLDocument*) {}
    virtual void WriteSettings(TZOLIniFileSection*) {}
    virtual void WriteSummary(const TQUDPlaylistSummary&) {}

    UnicodeString TranslateFileName(const UnicodeString& AName) override { return RelativeFileName(AName); }

    [[nodiscard]] const UnicodeString& TempFileName() const noexcept { return FTempFileName; }
    [[nodiscard]] bool Cancelled() const noexcept { return FCancelled; }

protected:
    // Trailers and closing elements, before Commit writes the file out.
    virtual void Finish() {}

private:
    void DiscardTempFile();

    UnicodeString FTempFileName;
    // The temporary file under the buffer; owned by Stream.
    TZOLFileStream* FFile = nullptr;
    bool FCancelled = false;
    bool FCommitted = false;
};

// Text output in Encoding; nil means raw UTF-16LE code units.
class TQUDPlaylistTextWriter : public TQUDPlaylistWriter
{
    RTL_CLASS(TQUDPlaylistTextWriter, TQUDPlaylistWriter)
public:
    using TQUDPlaylistWriter::TQUDPlaylistWriter;
    // Takes the encoding and writes its preamble.
    void AfterConstruction() override;

    // CR LF after the text with ANewLine.
    void WriteText(UnicodeStringView AText, bool ANewLine);

    [[nodiscard]] TEncoding* Encoding() const noexcept { return FEncoding; }

protected:
    [[nodiscard]] virtual TEncoding* GetEncoding();
    virtual void WritePreamble();
    // Encoding (the default 8-bit one for UTF-16) when AText survives it, else UTF-8.
    [[nodiscard]] TEncoding* FittingEncoding(UnicodeStringView AText) const;

private:
    TEncoding* FEncoding = nullptr;
};

// ---- The registry ----

class TQUDPlaylistFormats
{
public:
    TQUDPlaylistFormats() = delete;

    using TFileReaderFactory = TQUDPlaylistReader* (*)(const UnicodeString& AFileName);
    using TStreamReaderFactory = TQUDPlaylistReader* (*)(TStream* AStream);
    using TWriterFactory = TQUDPlaylistWriter* (*)(const UnicodeString& AFileName);

    struct TFormatInfo
    {
        // The place in the lookup order: the format units register at start-up in no fixed order.
        Integer Order = 0;
        // "*.m3u;"
        UnicodeString Masks;
        // Text that the first 256 bytes hold; empty when the content tells nothing.
        UnicodeString Signature;
        UnicodeString Description;
        // Nil when the format cannot be read (or written).
        TFileReaderFactory FileReader = nullptr;
        TStreamReaderFactory StreamReader = nullptr;
        TWriterFactory Writer = nullptr;
    };

    template <class T> static TQUDPlaylistReader* ReaderOf(const UnicodeString& AFileName)
    {
        return T::Create(AFileName);
    }
    template <class T> static TQUDPlaylistReader* StreamReaderOf(TStream* AStream)
    {
        return T::Create(AStream, false);
    }
    template <class T> static TQUDPlaylistWriter* WriterOf(const UnicodeString& AFileName)
    {
        return T::Create(AFileName);
    }

    // The formats in lookup order.
    [[nodiscard]] static const std::vector<TFormatInfo>& Formats();
    // Behind the formats of a lower or equal Order.
    static void Register(const TFormatInfo& AInfo);

    [[nodiscard]] static const TFormatInfo* FindByExtension(UnicodeStringView AExt);
    // Case-sensitive.
    [[nodiscard]] static const TFormatInfo* FindBySignature(UnicodeStringView AText);
    // The masks of the readable formats, joined.
    [[nodiscard]] static UnicodeString GetReadableMasks();
    [[nodiscard]] static bool CanRead(const UnicodeString& AFileName);
    // False, AReader untouched, for a format without reader; a file that cannot be opened raises.
    [[nodiscard]] static bool CreateReader(const UnicodeString& AFileName, TQUDPlaylistReader*& AReader);
    // By the first 256 bytes; the caller keeps the stream.
    [[nodiscard]] static bool CreateReaderForStream(TStream* AStream, TQUDPlaylistReader*& AReader);
    [[nodiscard]] static bool CreateWriter(const UnicodeString& AFileName, TQUDPlaylistWriter*& AWriter);
    // Whether a reader was found.
    static bool LoadPlaylist(const UnicodeString& AFileName, IQUDPlaylistItemsReceiver* AReceiver);
    static bool LoadSummary(const UnicodeString& AFileName, TQUDPlaylistSummary& ASummary);
};

// False for a URL.
[[nodiscard]] bool IsPlaylistFile(const UnicodeString& AName);
[[nodiscard]] bool ArePlaylistFiles(const TZOLStringList* AList);
