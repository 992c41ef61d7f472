#pragma once

// The file-info record: the one description of an audio file, a playlist entry, a tag or a stream that
// the player model passes around. Tag readers fill it, playlists store it, format strings and providers
// read it.
//
// Change signalling: every public setter calls Changed when the value really changes; inside
// BeginUpdate/EndUpdate the signals collapse into one at the outermost EndUpdate. The records are not
// locked: one thread uses a record at a time.

#include "QUD.AudioTypes.h"

#include "ZOL.Classes.ByteBuffer.h"
#include "ZOL.Classes.h"
#include "ZOL.Collections.h"

#include "RTL.DateTime.h"

#include <array>

// The indices of the 26 texts; format strings, tags and plug-ins use the numbers.
enum TQUDInfoValue : Integer
{
    qivAlbum,
    qivAlbumArtist,
    qivArtist,
    qivComment,
    qivComposer,
    qivCopyright,
    qivDate,
    qivEncodedBy,
    qivGenre,
    qivCueSheet,
    qivLink,
    qivLyrics,
    qivTitle,
    qivTrack,
    qivDisk,
    qivPublisher,
    qivAlbumGain,
    qivAlbumPeak,
    qivTrackGain,
    qivTrackPeak,
    qivMood,
    qivISRC,
    qivCatalog,
    qivLyricist,
    qivConductor,
    qivKey,
};

inline constexpr Integer QUDInfoValueCount = 26;

// The parts of the number texts (Track, Disk) as "3/12".
enum TQUDNumberPart : Integer
{
    qnpTrackNumber,
    qnpTrackTotal,
    qnpDiskNumber,
    qnpDiskTotal,
};

class TQUDCustomFileInfo : public TZOLUnknownObject
{
    RTL_CLASS(TQUDCustomFileInfo, TZOLUnknownObject)
public:
    // Both file dates unread (-1), everything else empty.
    TQUDCustomFileInfo();
    // Raises the update count: a dying record signals nothing.
    void BeforeDestruction() override;

    // Copying and comparing
    // Nil clears; otherwise copies everything verbatim (no normalisation, the file name unexpanded).
    void Assign(TQUDCustomFileInfo* ASource);
    // Fills what is missing from ASource and signals once.
    void Merge(TQUDCustomFileInfo* ASource, bool APreferBetter);
    virtual void KeepCommonValues(TQUDCustomFileInfo* AOther);
    virtual void MergeMissing(TQUDCustomFileInfo* ASource, bool APreferBetter);
    // A new record of the same class holding the same values.
    [[nodiscard]] virtual TQUDCustomFileInfo* Clone();
    // Empties the values and the stream info; the file name and the dates stay.
    virtual void Clear();
    virtual void ClearValues();
    // No values, BPM or rating (the file data and the stream info do not count).
    [[nodiscard]] virtual bool IsEmpty();
    // A tag whose values only fill gaps when merged.
    [[nodiscard]] virtual bool IsWeakTag() { return false; }

    // Binary form (caches, playlists, the clipboard): the stream info, BPM and Rating as 32 bits, the
    // file size, then the 26 values, each a 32-bit count of UTF-16LE code units. Counts are checked
    // against the bytes left: a form that does not fit raises EReadError, leaving the record partly
    // loaded. Loading stores the values as they are.
    virtual void LoadFromStream(TStream* AStream);
    virtual void SaveToStream(TStream* AStream);

    // Change signalling
    void BeginUpdate();
    void EndUpdate();
    void Changed();

    // Values. An index outside 0..25 raises EArgumentOutOfRangeException.
    [[nodiscard]] const UnicodeString& GetValue(Integer AIndex) const;
    // Normalised unless an assignment runs; signals when the text differs from the stored one.
    void SetValue(Integer AIndex, const UnicodeString& AValue);
    // Trims, replaces NUL and TAB by blanks, cuts to the index's limit and rewrites the gain and peak
    // texts.
    virtual void NormalizeValue(Integer AIndex, UnicodeString& AValue);
    [[nodiscard]] float GetValueAsSingle(Integer AIndex) const;
    void SetGainAsSingle(Integer AIndex, float AValue);
    // Empty for a value of 0 or less.
    void SetPeakAsSingle(Integer AIndex, float AValue);
    [[nodiscard]] UnicodeString GetNumberPart(Integer APart) const;
    void SetNumberPart(Integer APart, const UnicodeString& AValue);
    // The published property of that name as text; empty when there is none.
    [[nodiscard]] virtual UnicodeString GetPropValue(UnicodeStringView AName);
    [[nodiscard]] virtual UnicodeString GetArtistVirtual() { return FValues[qivArtist]; }
    [[nodiscard]] virtual UnicodeString GetTitleVirtual() { return FValues[qivTitle]; }

    [[nodiscard]] SmallInt GetBPM() const { return FBPM; }
    // Values below 1 become 0.
    void SetBPM(SmallInt AValue);
    // A plain field: writing it signals nothing.
    SmallInt Rating = 0;

    // File data
    [[nodiscard]] const UnicodeString& GetFileName() const { return FFileName; }
    // Outside an assignment the name is trimmed and, unless it is a URL, expanded; the dates become
    // unread.
    void SetFileName(const UnicodeString& AValue);
    [[nodiscard]] Int64 GetFileSize() const { return FFileSize; }
    void SetFileSize(Int64 AValue);
    // 0 creation, 1 modification; read through the file-dates hook on first use (0 when the file is
    // absent).
    [[nodiscard]] TDateTime GetFileDate(Integer AIndex);
    TQUDStreamInfo StreamInfo;

protected:
    // Copies everything; descendants copy their own fields after the inherited call.
    virtual void AssignCore(TQUDCustomFileInfo* ASource);
    virtual void DoChanged() {}
    virtual void ResetFileDates();
    // Reads both dates through the file-dates hook; an override stores its own with SetFileDates.
    virtual void ReadFileDates();
    void SetFileDates(TDateTime ACreated, TDateTime AModified);
    // The playlist item's flag changes; nothing here.
    virtual void DoFlagChanged(Integer) {}

    // Fills ADest from ASource by the merge rules; values are written directly.
    static void MergeValue(UnicodeString& ADest, const UnicodeString& ASource, bool AWeak,
                           bool APreferBetter);
    // The values themselves, written without normalisation or signal.
    [[nodiscard]] UnicodeString& ValueRef(Integer AIndex) { return FValues[CheckedIndex(AIndex)]; }
    [[nodiscard]] bool IsAssigning() const noexcept { return FAssigning; }

private:
    [[nodiscard]] static size_t CheckedIndex(Integer AIndex);

    SmallInt FBPM = 0;
    bool FAssigning = false;
    bool FChangePending = false;
    Word FUpdateCount = 0;
    std::array<UnicodeString, QUDInfoValueCount> FValues;
    TDateTime FFileDateOfCreation = -1;
    TDateTime FFileDateOfModification = -1;
    Int64 FFileSize = 0;
    UnicodeString FFileName;
};

// A name/value pair kept from a tag: the name in the ANSI code page, the value as raw bytes whose
// encoding TQUDTagsEncoding guesses when it is read as text.
class TQUDFileInfoCustomField : public TObject
{
    RTL_CLASS(TQUDFileInfoCustomField, TObject)
public:
    TQUDFileInfoCustomField(AnsiString AName, RawByteString AValue)
        : Name(std::move(AName)), Value(std::move(AValue))
    {}

    AnsiString Name;
    RawByteString Value;
};

// Names compare ignoring the case of ASCII letters; lookups search from the last pair to the first.
class TQUDFileInfoCustomFields : public TZOLObjectList
{
    RTL_CLASS(TQUDFileInfoCustomFields, TZOLObjectList)
public:
    TQUDFileInfoCustomFields() : TZOLObjectList(true) {}

    // Appends without looking for the name.
    void Add(const AnsiString& AName, const RawByteString& AValue);
    [[nodiscard]] bool Find(std::string_view AName, TQUDFileInfoCustomField*& AField) const;
    [[nodiscard]] Integer IndexOf(std::string_view AName) const;
    // The last pair of that name.
    void Remove(std::string_view AName);
    [[nodiscard]] TQUDFileInfoCustomField* Items(Integer AIndex) const
    {
        return static_cast<TQUDFileInfoCustomField*>(TZOLObjectList::Items(AIndex));
    }
    void Assign(const TQUDFileInfoCustomFields* AOther);
    // Appends the pairs whose name is missing here.
    void Merge(const TQUDFileInfoCustomFields* AOther);
    // Drops every pair whose name is missing in AOther or whose value differs byte for byte.
    void KeepCommon(const TQUDFileInfoCustomFields* AOther);
};

// Adds album art, custom fields, the compilation flag and OnChange. Its binary form appends the flag
// (1 byte), the custom fields (a 32-bit count, then each name with a 16-bit and each value with a 32-bit
// byte count) and the album art (a 32-bit size, 0 for none, and the bytes).
class TQUDFileInfo : public TQUDCustomFileInfo
{
    RTL_CLASS(TQUDFileInfo, TQUDCustomFileInfo)
public:
    TQUDFileInfo();
    ~TQUDFileInfo() override;

    void KeepCommonValues(TQUDCustomFileInfo* AOther) override;
    void MergeMissing(TQUDCustomFileInfo* ASource, bool APreferBetter) override;
    void ClearValues() override;
    [[nodiscard]] bool IsEmpty() override;
    void LoadFromStream(TStream* AStream) override;
    void SaveToStream(TStream* AStream) override;
    // Published properties first, then the custom fields by name (decoded, trimmed).
    [[nodiscard]] UnicodeString GetPropValue(UnicodeStringView AName) override;

    // Shared between records, never copied.
    [[nodiscard]] const TInterfacePtr<IZOLDataContainer>& GetAlbumArt() const { return FAlbumArt; }
    void SetAlbumArt(const TInterfacePtr<IZOLDataContainer>& AValue);
    // Drops the reference without a signal (readers, before they read again).
    void ClearAlbumArt() { FAlbumArt = nullptr; }
    [[nodiscard]] TQUDFileInfoCustomFields* CustomFields() const noexcept { return FCustomFields; }
    [[nodiscard]] bool GetPartOfCompilation() const { return FPartOfCompilation; }
    void SetPartOfCompilation(bool AValue);

    // Fired by DoChanged with the record as sender.
    TNotifyEvent OnChange;

protected:
    void AssignCore(TQUDCustomFileInfo* ASource) override;
    void DoChanged() override;

private:
    void CustomFieldsChanged(TObject* ASender);

    TInterfacePtr<IZOLDataContainer> FAlbumArt;
    TQUDFileInfoCustomFields* FCustomFields;
    bool FPartOfCompilation = false;
};

// The file being played: eight playing-state texts (1 the playlist name, 7 the station name) and its
// position in its list. Neither is part of the binary form.
class TQUDPlayingFileInfo : public TQUDFileInfo
{
    RTL_CLASS(TQUDPlayingFileInfo, TQUDFileInfo)
public:
    TQUDPlayingFileInfo() = default;

    void MergeMissing(TQUDCustomFileInfo* ASource, bool APreferBetter) override;
    void Clear() override;

    [[nodiscard]] const UnicodeString& GetPlayingValue(Integer AIndex) const;
    void SetPlayingValue(Integer AIndex, const UnicodeString& AValue);

    // Zero-based; -1 = unknown. Users see the position + 1.
    Integer PlayingIndex = -1;
    Integer PlayingTotal = -1;

protected:
    void AssignCore(TQUDCustomFileInfo* ASource) override;

private:
    [[nodiscard]] static size_t CheckedPlayingIndex(Integer AIndex);

    std::array<UnicodeString, 8> FPlayingValues;
};

// ---- Chapters ----

class TQUDChapters;

class TQUDChapter : public TObject
{
    RTL_CLASS(TQUDChapter, TObject)
public:
    TQUDChapter(TQUDChapters* AOwner, UnicodeString ATitle, double AStart, double AFinish)
        : Owner(AOwner), Finish(AFinish), Start(AStart), Title(std::move(ATitle))
    {}

    // Both times exactly, the titles ignoring case.
    [[nodiscard]] bool SameAs(const TQUDChapter& AOther) const;

    TQUDChapters* Owner;
    // Seconds; -1 = open: the chapter runs to the next one or the end.
    double Finish;
    double Start;
    UnicodeString Title;
};

class TQUDChapters : public TZOLObjectListOf<TQUDChapter>
{
    RTL_CLASS(TQUDChapters, TZOLObjectListOf<TQUDChapter>)
public:
    TQUDChapters() = default;

    // An open chapter.
    TQUDChapter* Add(const UnicodeString& ATitle, double AStart);
    // Closes an open last chapter at AStart first.
    TQUDChapter* Add(const UnicodeString& ATitle, double AStart, double AFinish);
    void Assign(const TQUDChapters* ASource);
    // The same class and count, and each pair of chapters the same.
    [[nodiscard]] bool Equals(const TObject* AObj) const override;
};

// ---- Helpers ----

struct IQUDFileInfo : public IInterface
{
    RTL_INTERFACE(IQUDFileInfo, IInterface, "{51554446-494E-464F-4B65-657065720001}")
    [[nodiscard]] virtual TQUDCustomFileInfo* GetData() = 0;
};

// Owns its record and frees it with itself.
class TQUDFileInfoKeeper : public TImplements<TInterfacedObject, IQUDFileInfo>
{
    RTL_CLASS(TQUDFileInfoKeeper, TInterfacedObject)
public:
    // A new TQUDFileInfo.
    TQUDFileInfoKeeper();
    explicit TQUDFileInfoKeeper(TQUDCustomFileInfo* AData) : FData(AData) {}
    ~TQUDFileInfoKeeper() override;

    TQUDCustomFileInfo* GetData() override { return FData; }

private:
    TQUDCustomFileInfo* FData;
};

// Number and total texts such as "3/12".
class TQUDFileInfoTrackNumbersHelper
{
public:
    TQUDFileInfoTrackNumbersHelper() = delete;

    // At the first "/"; without one the whole text is the number.
    static void Split(UnicodeStringView AText, UnicodeString& ANumber, UnicodeString& ATotal);
    // "3/12"; the number alone when the total is empty or the number holds a "/" already.
    [[nodiscard]] static UnicodeString Combine(const UnicodeString& ANumber, const UnicodeString& ATotal);
};

class TQUDFileInfoUtils
{
public:
    TQUDFileInfoUtils() = delete;

    // "Artist - Title", the title alone, or the file name without folder and extension.
    [[nodiscard]] static UnicodeString MakeTitle(const UnicodeString& AFileName, const UnicodeString& AArtist,
                                                 const UnicodeString& ATitle);
    [[nodiscard]] static UnicodeString MakeTitle(TQUDCustomFileInfo* AInfo);
    // A picture's extension, also before the query of a link ("cover.jpg?size=2&t=1").
    [[nodiscard]] static bool IsImageFile(UnicodeStringView AName);
};

// Text of tag bytes whose encoding is not known: UTF-8, UTF-8 encoded twice, or 8-bit text in the
// language's code page, repaired word by word where it was read as Latin-1. Never reads past the bytes.
class TQUDTagsEncoding
{
public:
    TQUDTagsEncoding() = delete;

    [[nodiscard]] static UnicodeString Decode(std::string_view ABytes);
    // The bytes as 8-bit text (no UTF-8 attempt).
    [[nodiscard]] static UnicodeString DecodeBuffer(const void* ABuffer, Integer ALength);
    // 255 for a multi-byte language code page, 2 for 1251, else 1; follows the language's "ANSICP".
    [[nodiscard]] static Byte EncodingMode();
};
