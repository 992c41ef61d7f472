#pragma once

// Settings files: a text of sections, each a list of name=value lines.
//
// Format. A UTF-8, UTF-16LE or UTF-16BE preamble decides the encoding and is skipped; without one the
// text is in the system ANSI code page. A loaded file is saved back in the encoding it was read in; a
// new one is UTF-16LE with FF FE. Lines end as in a string list; empty lines are skipped and nothing is
// trimmed. A line beginning with "[" opens the section named by the line without its first and last
// character; a section named again (ignoring case) continues the first one. Every other line belongs to
// the last section opened, stored as it is (comments and malformed lines too); lines before the first
// section are dropped. A line's name is the text before its first "=", its value the rest of the line.
// Names of sections and keys compare ignoring case in the user's locale; of two lines with one key the
// first counts. Written form: for every section with lines, "[name]" CR LF, each line CR LF, then CR LF.
//
// Values never hold a line break in a file: writing a value turns each break (CR LF, CR, LF, U+2028)
// into the two characters "\n" that zoDecodeLineBreaks reads, so that no value can add lines.
//
// Typed values are stored as text: integers in decimal, Booleans as 0 and 1, floats in the invariant
// general format with 15 digits, rectangles as "l,t,r,b", points as "x,y", colours as an integer or
// "r,g,b", fonts as zoFontToString writes them, binary data as lower-case hexadecimal. A value that does
// not parse reads as the default; nothing raises for bad text. The Def writes delete the key when the
// value equals the default, so a file holds only what differs from the defaults.
//
// No locking: one thread at a time uses a settings file.

#include "RTL.Conversions.h"
#include "RTL.Encoding.h"
#include "RTL.FontStyles.h"
#include "RTL.Geometry.h"
#include "RTL.Sets.h"
#include "RTL.Streams.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Generics.Collections.h"

#include <algorithm>
#include <functional>
#include <type_traits>

using TZOLStreamProc = std::function<void(TStream* AStream)>;
using TZOLKeyProc = std::function<void(const UnicodeString& AKey)>;

// Enumeration values as their ordinals, for RTL_ENUM types of a storage width of 1, 2 or 4 bytes (others
// do not compile). Ordinals outside the type's range are clamped to its nearest end.
template <class T> class TZOLEnumHelper
{
    static_assert(CNamedEnum<T>, "Unexpected type");
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4, "Unexpected ordinal type");

public:
    TZOLEnumHelper() = delete;

    [[nodiscard]] static Integer ToOrdinal(T AValue)
    {
        return Integer(std::make_unsigned_t<std::underlying_type_t<T>>(AValue));
    }
    [[nodiscard]] static T FromOrdinal(Integer AOrdinal)
    {
        return T(std::clamp<Integer>(AOrdinal, 0, Integer(EnumCount<T>) - 1));
    }
};

// One section: a string list of its lines, whose object slots cache the hash of each line's name.
class TZOLIniFileSection : public TZOLStringList
{
    RTL_CLASS(TZOLIniFileSection, TZOLStringList)
public:
    explicit TZOLIniFileSection(const UnicodeString& AName);

    [[nodiscard]] const UnicodeString& Name() const noexcept { return FName; }
    void SetName(const UnicodeString& Value);
    // The ELF hash of the name as names compare (zoCollationFold).
    [[nodiscard]] Integer NameHash();
    // The first line of the key, or -1.
    [[nodiscard]] Integer IndexOfKey(UnicodeStringView AKey);

    void BeginUpdate() override { ++FLockCount; }
    void EndUpdate() override;
    void PutString(Integer AIndex, const UnicodeString& S) override;

    // Reading
    [[nodiscard]] bool ExistsKey(UnicodeStringView AKey) { return IndexOfKey(AKey) >= 0; }
    virtual bool TryReadString(UnicodeStringView AKey, UnicodeString& AValue);
    [[nodiscard]] UnicodeString ReadString(UnicodeStringView AKey, const UnicodeString& ADefault);
    [[nodiscard]] virtual Integer ReadInteger(UnicodeStringView AKey, Integer ADefault);
    [[nodiscard]] Int64 ReadInt64(UnicodeStringView AKey, Int64 ADefault);
    [[nodiscard]] bool ReadBool(UnicodeStringView AKey, bool ADefault);
    [[nodiscard]] double ReadFloat(UnicodeStringView AKey, double ADefault);
    [[nodiscard]] TRect ReadRect(UnicodeStringView AKey, const TRect& ADefault = {});
    [[nodiscard]] TPoint ReadPoint(UnicodeStringView AKey);
    [[nodiscard]] Integer ReadColor(UnicodeStringView AKey, Integer ADefault);
    // False, the font untouched, when the key is absent.
    bool ReadFont(UnicodeStringView AKey, UnicodeString& AName, Integer& AColor, Integer& AHeight,
                  TFontStyles& AStyle);
    // Decodes into the stream at its position and sets it back to 0; false when the key is absent or the
    // text does not decode.
    bool ReadStream(UnicodeStringView AKey, TStream* AStream);
    template <class T> [[nodiscard]] T ReadEnum(UnicodeStringView AKey, T ADefault)
    {
        UnicodeString Text;
        Integer Ordinal;
        return TryReadString(AKey, Text) && TryStrToInt(Text, Ordinal)
                   ? TZOLEnumHelper<T>::FromOrdinal(Ordinal)
                   : ADefault;
    }

    // Writing: the first line of the key is rewritten (its name as given here), else a line is added.
    virtual void WriteString(UnicodeStringView AKey, UnicodeStringView AValue);
    void WriteInteger(UnicodeStringView AKey, Integer AValue);
    void WriteInt64(UnicodeStringView AKey, Int64 AValue);
    void WriteBool(UnicodeStringView AKey, bool AValue);
    void WriteFloat(UnicodeStringView AKey, double AValue);
    void WriteRect(UnicodeStringView AKey, const TRect& AValue);
    void WritePoint(UnicodeStringView AKey, const TPoint& AValue);
    // The whole stream from position 0; an empty stream deletes the key.
    void WriteStream(UnicodeStringView AKey, TStream* AStream);
    void WriteStringDef(UnicodeStringView AKey, UnicodeStringView AValue, UnicodeStringView ADefault);
    void WriteIntegerDef(UnicodeStringView AKey, Integer AValue, Integer ADefault);
    void WriteInt64Def(UnicodeStringView AKey, Int64 AValue, Int64 ADefault);
    void WriteBoolDef(UnicodeStringView AKey, bool AValue, bool ADefault);
    // True when a line was deleted.
    bool DeleteKey(UnicodeStringView AKey);

    // Fires for every change outside BeginUpdate and EndUpdate, and once when they end.
    [[nodiscard]] const TNotifyEvent& OnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

protected:
    void Changed() override;

private:
    [[nodiscard]] Integer LineHash(Integer AIndex);

    UnicodeString FName;
    Integer FNameHash = 0;
    Integer FLockCount = 0;
    TNotifyEvent FOnChange;
};

class TZOLIniFile : public TZOLUnknownObject
{
    RTL_CLASS(TZOLIniFile, TZOLUnknownObject)
public:
    using TVirtualConstructor = TConstructorArgs<const UnicodeString&, bool>;

    // A file created with a name loads it (a missing or unreadable file gives an empty one); with auto
    // save it writes itself back when freed, if modified.
    explicit TZOLIniFile(const UnicodeString& AFileName = {}, bool AAutoSave = false);
    ~TZOLIniFile() override;
    TZOLIniFile(const TZOLIniFile&) = delete;
    TZOLIniFile& operator=(const TZOLIniFile&) = delete;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Copies the sections; the encoding becomes UTF-16LE.
    void Assign(const TZOLIniFile* ASource);
    // Whether Obj is a settings file with the same saved text.
    [[nodiscard]] bool Equals(const TObject* Obj) const override;
    // Adds the sections of ASource; keys present here keep their value unless AOverwrite.
    void Merge(TZOLIniFile* ASource, bool AOverwrite);
    void Merge(const UnicodeString& AFileName, bool AOverwrite);

    // Sections
    // The named section; a missing one is created when ACreate, else nil.
    [[nodiscard]] TZOLIniFileSection* GetSection(UnicodeStringView AName, bool ACreate);
    [[nodiscard]] virtual bool ExistsSection(UnicodeStringView ASection);
    [[nodiscard]] virtual bool ExistsKey(UnicodeStringView ASection, UnicodeStringView AKey);
    [[nodiscard]] virtual bool IsEmpty() const { return FSections->Count() == 0; }
    [[nodiscard]] Integer GetSectionCount() const { return FSections->Count(); }
    [[nodiscard]] UnicodeString GetSectionName(Integer AIndex) const;
    [[nodiscard]] TZOLIniFileSection* GetSectionByIndex(Integer AIndex) const;
    // The names of the section's named lines, in order, duplicates included.
    void ReadKeys(UnicodeStringView ASection, TZOLStringList* AKeys);
    void EnumKeys(UnicodeStringView ASection, const TZOLKeyProc& AProc);
    // Every line followed by CR LF; empty for a missing section.
    [[nodiscard]] UnicodeString ReadSectionText(UnicodeStringView ASection);
    void WriteSectionText(UnicodeStringView ASection, UnicodeStringView AText);
    bool DeleteSection(UnicodeStringView ASection);
    void RenameSection(UnicodeStringView ASection, const UnicodeString& ANewName);
    void Clear();

    // Reading: a missing section or key gives the default.
    virtual bool TryReadString(UnicodeStringView ASection, UnicodeStringView AKey, UnicodeString& AValue);
    [[nodiscard]] UnicodeString ReadString(UnicodeStringView ASection, UnicodeStringView AKey,
                                           const UnicodeString& ADefault);
    [[nodiscard]] virtual Integer ReadInteger(UnicodeStringView ASection, UnicodeStringView AKey,
                                              Integer ADefault);
    [[nodiscard]] Int64 ReadInt64(UnicodeStringView ASection, UnicodeStringView AKey, Int64 ADefault);
    [[nodiscard]] bool ReadBool(UnicodeStringView ASection, UnicodeStringView AKey, bool ADefault);
    [[nodiscard]] TRect ReadRect(UnicodeStringView ASection, UnicodeStringView AKey,
                                 const TRect& ADefault = {});
    [[nodiscard]] TPoint ReadPoint(UnicodeStringView ASection, UnicodeStringView AKey);
    [[nodiscard]] Integer ReadColor(UnicodeStringView ASection, UnicodeStringView AKey, Integer ADefault);
    bool ReadFont(UnicodeStringView ASection, UnicodeStringView AKey, UnicodeString& AName, Integer& AColor,
                  Integer& AHeight, TFontStyles& AStyle);
    bool ReadStream(UnicodeStringView ASection, UnicodeStringView AKey, TStream* AStream);
    // Calls AProc with a memory stream at position 0 when the key decodes to data.
    void ReadStream(UnicodeStringView ASection, UnicodeStringView AKey, const TZOLStreamProc& AProc);
    template <class T>
    [[nodiscard]] T ReadEnum(UnicodeStringView ASection, UnicodeStringView AKey, T ADefault)
    {
        TZOLIniFileSection* Section = GetSection(ASection, false);
        return Section ? Section->ReadEnum<T>(AKey, ADefault) : ADefault;
    }

    // Writing: the section is created when missing; every write reports one change.
    virtual void WriteString(UnicodeStringView ASection, UnicodeStringView AKey, UnicodeStringView AValue);
    void WriteInteger(UnicodeStringView ASection, UnicodeStringView AKey, Integer AValue);
    void WriteInt64(UnicodeStringView ASection, UnicodeStringView AKey, Int64 AValue);
    void WriteBool(UnicodeStringView ASection, UnicodeStringView AKey, bool AValue);
    void WriteRect(UnicodeStringView ASection, UnicodeStringView AKey, const TRect& AValue);
    void WritePoint(UnicodeStringView ASection, UnicodeStringView AKey, const TPoint& AValue);
    void WriteStream(UnicodeStringView ASection, UnicodeStringView AKey, TStream* AStream);
    void WriteStringDef(UnicodeStringView ASection, UnicodeStringView AKey, UnicodeStringView AValue,
                        UnicodeStringView ADefault);
    void WriteIntegerDef(UnicodeStringView ASection, UnicodeStringView AKey, Integer AValue,
                         Integer ADefault);
    void WriteInt64Def(UnicodeStringView ASection, UnicodeStringView AKey, Int64 AValue, Int64 ADefault);
    void WriteBoolDef(UnicodeStringView ASection, UnicodeStringView AKey, bool AValue, bool ADefault);
    template <class T>
    void WriteEnum(UnicodeStringView ASection, UnicodeStringView AKey, T AValue, T ADefault)
    {
        if (TZOLEnumHelper<T>::ToOrdinal(AValue) == TZOLEnumHelper<T>::ToOrdinal(ADefault))
            DeleteKey(ASection, AKey);
        else
            WriteInteger(ASection, AKey, TZOLEnumHelper<T>::ToOrdinal(AValue));
    }
    bool DeleteKey(UnicodeStringView ASection, UnicodeStringView AKey);
    void RenameKey(UnicodeStringView ASection, UnicodeStringView AKey, UnicodeStringView ANewKey);
    void RenameKey(UnicodeStringView ASection, UnicodeStringView AKey, UnicodeStringView ANewSection,
                   UnicodeStringView ANewKey);

    // Loading and saving. The file forms report a file that cannot be opened or written by their result
    // and never raise for it.
    // Replaces the content; a missing or locked file leaves the settings empty. Clears Modified.
    virtual void LoadFromFile(const UnicodeString& AFileName);
    // Reads the rest of the stream; its encoding becomes Encoding.
    virtual void LoadFromStream(TStream* AStream);
    virtual void LoadFromText(const Char* ABuffer, Integer ALength);
    void LoadFromText(UnicodeStringView AText) { LoadFromText(AText.data(), Integer(AText.size())); }
    void LoadFromResource(UnicodeStringView AName, UnicodeStringView AType);
    // The encoding's preamble and the written form; UTF-16LE for nil.
    virtual void SaveToStream(TStream* AStream, TEncoding* AEncoding = nullptr) const;
    bool SaveToFile(const UnicodeString& AFileName, TEncoding* AEncoding) const;
    // Saves to FileName in Encoding when modified: false without a name or when saving fails.
    virtual bool UpdateFile();
    [[nodiscard]] UnicodeString GetText() const;

    // State
    void BeginUpdate() { ++FLockCount; }
    void EndUpdate();
    [[nodiscard]] bool AutoSave() const noexcept { return FAutoSave; }
    void SetAutoSave(bool Value) { FAutoSave = Value; }
    [[nodiscard]] TEncoding* Encoding() const noexcept { return FEncoding; }
    void SetEncoding(TEncoding* Value) { FEncoding = Value; }
    [[nodiscard]] const UnicodeString& FileName() const noexcept { return FFileName; }
    // A name that differs ignoring case is stored and counts as a change.
    void SetFileName(const UnicodeString& Value);
    [[nodiscard]] bool Modified() const noexcept { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    // Fires after every change outside BeginUpdate and EndUpdate, and once when they end.
    [[nodiscard]] const TNotifyEvent& OnChanged() const noexcept { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = Value; }

protected:
    // Sets Modified; fires OnChanged outside an update.
    virtual void Changed();

private:
    void SectionChanged(TObject* Sender);
    template <class TWrite> void Write(UnicodeStringView ASection, TWrite&& AWrite);

    bool FAutoSave;
    Integer FLockCount = 0;
    TEncoding* FEncoding;
    UnicodeString FFileName;
    TZOLIniFileSection* FLastSection = nullptr;
    TNotifyEvent FOnChanged;
    bool FModified = false;
    TZOLObjectListOf<TZOLIniFileSection>* FSections;
};

// A settings file whose save never leaves a half-written file in place: the text goes to FileName + ".new",
// which then replaces the file in one step, the previous file staying as FileName + ".bak". A file that
// loads without sections is taken from the ".bak" file when there is one.
class TZOLSyncSafeIniFile : public TZOLIniFile
{
    RTL_CLASS(TZOLSyncSafeIniFile, TZOLIniFile)
public:
    using TZOLIniFile::TZOLIniFile;

    void AfterConstruction() override;
    bool UpdateFile() override;
};
