/*
 * Keeps an INI text in memory as a list of sections, each a string list of raw "key=value" lines,
 * and reads and writes typed values in it. The methods of the file find the section by name and
 * hand the work to the method of the same name there. Reading does not create a section, while
 * writing does. A change in a section reaches the file through its change event, which sets
 * FModified, and UpdateFile saves only when that flag is set. Updates are counted, so a group of
 * changes notifies once, when the outermost one ends. TZOLSyncSafeIniFile saves through a second
 * file and keeps a backup to load from.
 */
#include "ZOL.FileFormats.Ini.h"

#include "RTL.Conversions.h"
#include "RTL.FloatFormat.h"
#include "RTL.FormatSettings.h"
#include "RTL.Resources.h"
#include "ZOL.Hashes.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include <memory>

RTL_REGISTER_CLASS(TZOLIniFileSection);
RTL_REGISTER_CLASS(TZOLIniFile);
RTL_REGISTER_CLASS(TZOLSyncSafeIniFile);

namespace {

// Both suffixes follow the full file name: "a.ini" gives "a.ini.new" and "a.ini.bak". UpdateFile
// and AfterConstruction of TZOLSyncSafeIniFile must agree on the backup suffix, or the backup
// would not be found.
constexpr UnicodeStringView NewFileSuffix = u".new";
constexpr UnicodeStringView BackupFileSuffix = u".bak";

// The value with every line break the loader counts (zoEnumLines) written as the two characters "\n",
// so that it stays on its line.
UnicodeString ValueOnOneLine(UnicodeStringView AValue)
{
    UnicodeString Result;
    Result.reserve(AValue.size());
    const Char* const End = AValue.data() + AValue.size();
    zoEnumLines(AValue.data(), Integer(AValue.size()), [&](const Char* AStart, const Char* ALineEnd) {
        Result.append(AStart, ALineEnd);
        // A line that stops before the end of the value was ended by a break. "a", CR LF, "b"
        // becomes a\nb on one line. Reading does not turn the two characters back into a break.
        if (ALineEnd != End) Result += u"\\n";
    });
    return Result;
}

// The ELF hash of a section or key name, folded as zoSameText compares names, so that equal names hash
// alike.
Integer NameHashOf(UnicodeStringView AName)
{
    Cardinal Hash = 0;
    zoCollationFold(AName, [&Hash](Char C) { Hash = zoElfHashStep(Hash, C); });
    return Integer(Hash);
}

// The name of a line: the text before its first "="; false for a line without one.
bool LineName(const UnicodeString& ALine, UnicodeStringView& AName)
{
    const size_t Equals = ALine.find(u'=');
    if (Equals == UnicodeString::npos) return false;
    // The name is a view into ALine and is valid only while that string lives unchanged. "a=b=c"
    // gives "a", and "=x" gives an empty name with the result true. Spaces are kept.
    AName = UnicodeStringView(ALine).substr(0, Equals);
    return true;
}

// Deletes the key when the value is the default, else writes it.
template <class TWrite>
void WriteUnlessDefault(TZOLIniFileSection& ASection, UnicodeStringView AKey, bool AIsDefault,
                        TWrite&& AWrite)
{
    // Only values that differ from the default stay in the file, so the reader has to pass the
    // same default to get the value back.
    if (AIsDefault)
        ASection.DeleteKey(AKey);
    else
        AWrite();
}

// Runs ARead on the section, or returns ADefault when there is no such section. Nothing is
// created, so a read leaves the file as it was.
template <class TValue, class TRead>
TValue ReadFrom(TZOLIniFile& AFile, UnicodeStringView ASection, TValue ADefault, TRead&& ARead)
{
    TZOLIniFileSection* Section = AFile.GetSection(ASection, false);
    return Section ? ARead(Section) : ADefault;
}

} // namespace

// TZOLIniFileSection

TZOLIniFileSection::TZOLIniFileSection(const UnicodeString& AName) : FName(AName) {}

void TZOLIniFileSection::SetName(const UnicodeString& Value)
{
    FName = Value;
    // Zero marks the hash as not computed. With the old hash left in place, GetSection would not
    // find the section under its new name.
    FNameHash = 0;
}

Integer TZOLIniFileSection::NameHash()
{
    // A name whose hash really is 0 is hashed again at each call, which costs time but gives the
    // same result.
    if (FNameHash == 0) FNameHash = NameHashOf(FName);
    return FNameHash;
}

// The hash of the key is kept in the object slot of the line, so the objects of a section's lines
// are not free for other use. An empty slot means not computed yet. A line without "=" leaves it
// empty and gives 0 each time.
Integer TZOLIniFileSection::LineHash(Integer AIndex)
{
    TZOLStringListItem& Line = Item(AIndex);
    if (!Line.FObject) {
        UnicodeStringView Name;
        if (LineName(Line.FString, Name)) Line.FObject = zoTagToObject(Cardinal(NameHashOf(Name)));
    }
    return Integer(zoObjectToTag(Line.FObject));
}

Integer TZOLIniFileSection::IndexOfKey(UnicodeStringView AKey)
{
    if (Count() == 0) return -1;
    const Integer Hash = NameHashOf(AKey);
    for (Integer I = 0; I < Count(); ++I) {
        UnicodeStringView Name;
        // The hash rules out most lines cheaply, and the two other tests decide. They are needed:
        // an empty key hashes to 0, as does a line without "=", and LineName then rejects that
        // line. Of several lines with the same key the first is found.
        if (LineHash(I) == Hash && LineName(Item(I).FString, Name) && zoSameText(Name, AKey)) return I;
    }
    return -1;
}

void TZOLIniFileSection::EndUpdate()
{
    // The outermost EndUpdate calls Changed even if nothing was altered in between.
    if (--FLockCount == 0) Changed();
}

void TZOLIniFileSection::PutString(Integer AIndex, const UnicodeString& S)
{
    // The cached hash belongs to the old text.
    if (ValidIndex(AIndex)) Item(AIndex).FObject = nullptr;
    inherited::PutString(AIndex, S);
}

void TZOLIniFileSection::Changed()
{
    // GetSection connects FOnChange to SectionChanged of the file, so an edit made directly on a
    // section also marks the file as modified.
    if (FLockCount == 0 && FOnChange) FOnChange(this);
}

// Reading

bool TZOLIniFileSection::TryReadString(UnicodeStringView AKey, UnicodeString& AValue)
{
    const Integer Index = IndexOfKey(AKey);
    if (Index < 0) return false;
    const UnicodeString& Line = Item(Index).FString;
    // IndexOfKey finds only lines with "=", so find can't fail here. The value is all that follows
    // the first one, untrimmed: "path=a=b" gives "a=b". When the key is absent, AValue is left
    // untouched.
    AValue = Line.substr(Line.find(u'=') + 1);
    return true;
}

UnicodeString TZOLIniFileSection::ReadString(UnicodeStringView AKey, const UnicodeString& ADefault)
{
    UnicodeString Value;
    // A key with nothing after "=" exists, so it gives an empty string and not the default.
    return TryReadString(AKey, Value) ? Value : ADefault;
}

Integer TZOLIniFileSection::ReadInteger(UnicodeStringView AKey, Integer ADefault)
{
    UnicodeString Text;
    Integer Value;
    // Value has no initial value and is read only after TryStrToInt has succeeded. A missing key
    // and a text that is no integer both give the default.
    return TryReadString(AKey, Text) && TryStrToInt(Text, Value) ? Value : ADefault;
}

Int64 TZOLIniFileSection::ReadInt64(UnicodeStringView AKey, Int64 ADefault)
{
    UnicodeString Text;
    Int64 Value;
    return TryReadString(AKey, Text) && TryStrToInt64(Text, Value) ? Value : ADefault;
}

bool TZOLIniFileSection::ReadBool(UnicodeStringView AKey, bool ADefault)
{
    UnicodeString Text;
    Integer Value;
    // Only numbers count: "0" is false and "5" is true, while a word such as "True" is no integer
    // and gives the default.
    return TryReadString(AKey, Text) && TryStrToInt(Text, Value) ? Value != 0 : ADefault;
}

double TZOLIniFileSection::ReadFloat(UnicodeStringView AKey, double ADefault)
{
    UnicodeString Text;
    double Value;
    if (!TryReadString(AKey, Text)) return ADefault;
    // The invariant format that WriteFloat uses is tried first. The second try takes numbers typed
    // in the format of the current settings, such as "1,5" where the comma is the decimal
    // separator.
    return TryStrToFloat(Text, Value, InvariantFormatSettings()) ||
                   TryStrToFloat(Text, Value, FormatSettings())
               ? Value
               : ADefault;
}

TRect TZOLIniFileSection::ReadRect(UnicodeStringView AKey, const TRect& ADefault)
{
    UnicodeString Text;
    // The default covers only a missing key. Any text found, even an empty one, goes to
    // zoStringToRect.
    return TryReadString(AKey, Text) ? zoStringToRect(Text) : ADefault;
}

TPoint TZOLIniFileSection::ReadPoint(UnicodeStringView AKey)
{
    UnicodeString Text;
    return TryReadString(AKey, Text) ? zoStringToPoint(Text) : TPoint();
}

Integer TZOLIniFileSection::ReadColor(UnicodeStringView AKey, Integer ADefault)
{
    UnicodeString Text;
    Integer Parts[3] = {0, 0, 0};
    if (!TryReadString(AKey, Text) || Text.empty()) return ADefault;
    // One part is the whole color value. Otherwise the parts are red, green and blue with red in
    // the lowest byte: "255,128,0" gives 255 + 128 * 256 = 33023. The mask keeps a part from
    // spilling into its neighbour, so 300 counts as 44.
    if (zoSplitStringAsIntegerArray(Text, u',', Parts, 3) == 1) return Parts[0];
    return (Parts[0] & 0xFF) | (Parts[1] & 0xFF) << 8 | (Parts[2] & 0xFF) << 16;
}

bool TZOLIniFileSection::ReadFont(UnicodeStringView AKey, UnicodeString& AName, Integer& AColor,
                                  Integer& AHeight, TFontStyles& AStyle)
{
    UnicodeString Text;
    // When the key is missing the four output arguments keep what the caller put in them.
    if (!TryReadString(AKey, Text)) return false;
    zoStringToFont(Text, AName, AColor, AHeight, AStyle);
    return true;
}

bool TZOLIniFileSection::ReadStream(UnicodeStringView AKey, TStream* AStream)
{
    UnicodeString Text;
    if (!TryReadString(AKey, Text) || !TZOLHexcode::DecodeToStream(Text, AStream)) return false;
    // Decoding leaves the stream behind the written data, so it is moved back for the caller to
    // read from the start.
    AStream->SetPosition(0);
    return true;
}

// Writing

void TZOLIniFileSection::WriteString(UnicodeStringView AKey, UnicodeStringView AValue)
{
    // The key goes into the line as it is. It must not contain "=", since "a=b" with the value "c"
    // would be read back as key "a" with the value "b=c", and a line break in it would split the
    // line on the next load.
    UnicodeString Line(AKey);
    Line.append(u"=").append(ValueOnOneLine(AValue));
    // An existing line is replaced where it stands, so the order of the keys is kept, and it takes
    // the spelling of AKey. For a new key the index is -1 and the line is added.
    zoUpdating(*this, [&] { PutStringOrAdd(IndexOfKey(AKey), Line); });
}

void TZOLIniFileSection::WriteInteger(UnicodeStringView AKey, Integer AValue)
{
    WriteString(AKey, IntToStr(AValue));
}

void TZOLIniFileSection::WriteInt64(UnicodeStringView AKey, Int64 AValue)
{
    WriteString(AKey, IntToStr(AValue));
}

void TZOLIniFileSection::WriteBool(UnicodeStringView AKey, bool AValue)
{
    WriteString(AKey, AValue ? u"1" : u"0");
}

void TZOLIniFileSection::WriteFloat(UnicodeStringView AKey, double AValue)
{
    // Fifteen significant digits drop the last bits of some doubles: 0.1 + 0.2 is written as 0.3.
    // The invariant format makes the file independent of the user's settings.
    WriteString(AKey, FloatToStrF(AValue, TFloatFormat::ffGeneral, 15, 0, InvariantFormatSettings()));
}

void TZOLIniFileSection::WriteRect(UnicodeStringView AKey, const TRect& AValue)
{
    WriteString(AKey, zoRectToString(AValue));
}

void TZOLIniFileSection::WritePoint(UnicodeStringView AKey, const TPoint& AValue)
{
    WriteString(AKey, zoPointToString(AValue));
}

void TZOLIniFileSection::WriteStream(UnicodeStringView AKey, TStream* AStream)
{
    const UnicodeString Text = TZOLHexcode::EncodeStream(AStream);
    // No data is stored as no key, so a later ReadStream returns false and does not give an empty
    // stream.
    if (Text.empty())
        DeleteKey(AKey);
    else
        WriteString(AKey, Text);
}

void TZOLIniFileSection::WriteStringDef(UnicodeStringView AKey, UnicodeStringView AValue,
                                        UnicodeStringView ADefault)
{
    // The comparison is exact, so a value that differs from the default only in case is written.
    WriteUnlessDefault(*this, AKey, AValue == ADefault, [&] { WriteString(AKey, AValue); });
}

void TZOLIniFileSection::WriteIntegerDef(UnicodeStringView AKey, Integer AValue, Integer ADefault)
{
    WriteUnlessDefault(*this, AKey, AValue == ADefault, [&] { WriteInteger(AKey, AValue); });
}

void TZOLIniFileSection::WriteInt64Def(UnicodeStringView AKey, Int64 AValue, Int64 ADefault)
{
    WriteUnlessDefault(*this, AKey, AValue == ADefault, [&] { WriteInt64(AKey, AValue); });
}

void TZOLIniFileSection::WriteBoolDef(UnicodeStringView AKey, bool AValue, bool ADefault)
{
    WriteUnlessDefault(*this, AKey, AValue == ADefault, [&] { WriteBool(AKey, AValue); });
}

bool TZOLIniFileSection::DeleteKey(UnicodeStringView AKey)
{
    // Only the first line with the key is removed; if the key occurs twice, the second line is
    // found from then on.
    const Integer Index = IndexOfKey(AKey);
    return Index >= 0 && DeleteRange(Index, 1);
}

// TZOLIniFile

TZOLIniFile::TZOLIniFile(const UnicodeString& AFileName, bool AAutoSave)
    : FAutoSave(AAutoSave), FEncoding(TEncoding::Unicode()), FFileName(AFileName),
      FSections(TZOLObjectListOf<TZOLIniFileSection>::Create(true))
{}

TZOLIniFile::~TZOLIniFile()
{
    delete FSections;
}

void TZOLIniFile::AfterConstruction()
{
    inherited::AfterConstruction();
    // Loading waits until the object is fully constructed. TZOLSyncSafeIniFile relies on it being
    // done when the inherited call returns.
    if (!FFileName.empty()) LoadFromFile(FFileName);
}

void TZOLIniFile::BeforeDestruction()
{
    // Saving happens here and not in the destructor, while the object is still whole and its
    // sections exist.
    if (FAutoSave) UpdateFile();
    inherited::BeforeDestruction();
}

void TZOLIniFile::Assign(const TZOLIniFile* ASource)
{
    if (ASource == this) return;
    // A nil source leaves this file empty; assigning a file to itself must return before this, or
    // its content would be lost.
    Clear();
    if (!ASource) return;
    TMemoryStream Text;
    // The content is copied as text, so sections without lines are not carried over, and the file
    // name of this object stays.
    ASource->SaveToStream(&Text);
    Text.SetPosition(0);
    LoadFromStream(&Text);
}

bool TZOLIniFile::Equals(const TObject* Obj) const
{
    const auto* Other = dynamic_cast<const TZOLIniFile*>(Obj);
    // The texts are compared exactly: the order of sections and keys and their case matter, while
    // file names and empty sections do not.
    return Other && (Other == this || Other->GetText() == GetText());
}

void TZOLIniFile::Merge(TZOLIniFile* ASource, bool AOverwrite)
{
    zoUpdating(*this, [&] {
        for (TZOLIniFileSection* Source : *ASource->FSections) {
            TZOLIniFileSection* Target = GetSection(Source->Name(), false);
            if (!Target) {
                // A section that is new here is copied whole, including lines that are not
                // "key=value".
                GetSection(Source->Name(), true)->Assign(Source);
                continue;
            }
            for (Integer I = 0; I < Source->Count(); ++I) {
                const UnicodeString& Line = Source->GetString(I);
                UnicodeStringView Key;
                // In a section both files have, only lines with a key are merged; others, such as
                // remarks without "=", are passed over.
                if (!LineName(Line, Key) || Key.empty() || (!AOverwrite && Target->ExistsKey(Key))) continue;
                // The value is looked up by key and not cut from Line, so for a key that occurs
                // twice in the source its first value is written both times.
                Target->WriteString(Key, Source->ReadString(Key, {}));
            }
        }
    });
}

void TZOLIniFile::Merge(const UnicodeString& AFileName, bool AOverwrite)
{
    // Auto-save is off, so freeing the temporary file can't write to the source. A file that can't
    // be opened gives no sections, and nothing is merged.
    const std::unique_ptr<TZOLIniFile> Source(TZOLIniFile::Create(AFileName, false));
    Merge(Source.get(), AOverwrite);
}

// Sections

TZOLIniFileSection* TZOLIniFile::GetSection(UnicodeStringView AName, bool ACreate)
{
    // Repeated access to one section skips the search. The current name is compared, so a rename
    // does no harm, but FLastSection must be cleared before its section is freed, as DeleteSection
    // and Clear do.
    if (FSections->Count() > 0 && FLastSection && zoSameText(FLastSection->Name(), AName))
        return FLastSection;
    const Integer Hash = NameHashOf(AName);
    for (TZOLIniFileSection* Section : *FSections) {
        if (Section->NameHash() == Hash && zoSameText(Section->Name(), AName)) {
            FLastSection = Section;
            return Section;
        }
    }
    if (!ACreate) return nullptr;
    TZOLIniFileSection* Section = TZOLIniFileSection::Create(UnicodeString(AName));
    // Without this connection, edits to the section would not set FModified, and UpdateFile would
    // skip them.
    Section->SetOnChange(TNotifyEvent(this, &TZOLIniFile::SectionChanged));
    FSections->Add(Section);
    return Section;
}

bool TZOLIniFile::ExistsSection(UnicodeStringView ASection)
{
    return GetSection(ASection, false) != nullptr;
}

bool TZOLIniFile::ExistsKey(UnicodeStringView ASection, UnicodeStringView AKey)
{
    return ReadFrom(*this, ASection, false, [&](TZOLIniFileSection* S) { return S->ExistsKey(AKey); });
}

UnicodeString TZOLIniFile::GetSectionName(Integer AIndex) const
{
    const TZOLIniFileSection* Section = GetSectionByIndex(AIndex);
    return Section ? Section->Name() : UnicodeString();
}

TZOLIniFileSection* TZOLIniFile::GetSectionByIndex(Integer AIndex) const
{
    // An index out of range gives nil and raises nothing; GetSectionName turns that into an empty
    // name.
    return AIndex >= 0 && AIndex < FSections->Count() ? FSections->Items(AIndex) : nullptr;
}

void TZOLIniFile::ReadKeys(UnicodeStringView ASection, TZOLStringList* AKeys)
{
    // Names are appended; what AKeys already holds stays.
    EnumKeys(ASection, [AKeys](const UnicodeString& AKey) { AKeys->Add(AKey); });
}

void TZOLIniFile::EnumKeys(UnicodeStringView ASection, const TZOLKeyProc& AProc)
{
    TZOLIniFileSection* Section = GetSection(ASection, false);
    if (!Section) return;
    for (Integer I = 0; I < Section->Count(); ++I) {
        // The line is copied, so Key stays valid even if AProc changes the section. AProc must not
        // delete the section itself, which the loop goes on using.
        const UnicodeString Line = Section->GetString(I);
        UnicodeStringView Key;
        if (LineName(Line, Key) && !Key.empty()) AProc(UnicodeString(Key));
    }
}

UnicodeString TZOLIniFile::ReadSectionText(UnicodeStringView ASection)
{
    return ReadFrom(*this, ASection, UnicodeString(), [](TZOLIniFileSection* S) { return S->GetText(); });
}

void TZOLIniFile::WriteSectionText(UnicodeStringView ASection, UnicodeStringView AText)
{
    // The text replaces all lines of the section. It should contain no line that starts with "[",
    // because the next load would take it for a section header.
    Write(ASection, [&](TZOLIniFileSection* S) { S->SetText(AText); });
}

bool TZOLIniFile::DeleteSection(UnicodeStringView ASection)
{
    TZOLIniFileSection* Section = GetSection(ASection, false);
    if (!Section) return false;
    // The list owns its sections, so Remove frees this one. A pointer left in FLastSection would
    // be used by the next GetSection.
    if (FLastSection == Section) FLastSection = nullptr;
    FSections->Remove(Section);
    Changed();
    return true;
}

void TZOLIniFile::RenameSection(UnicodeStringView ASection, const UnicodeString& ANewName)
{
    TZOLIniFileSection* Section = GetSection(ASection, false);
    // Names are compared exactly here, so a change of case alone is carried out, although
    // GetSection treats both spellings as the same name.
    if (!Section || Section->Name() == ANewName) return;
    Section->SetName(ANewName);
    Changed();
}

void TZOLIniFile::Clear()
{
    FLastSection = nullptr;
    FSections->Clear();
    Changed();
}

// Reading

bool TZOLIniFile::TryReadString(UnicodeStringView ASection, UnicodeStringView AKey, UnicodeString& AValue)
{
    return ReadFrom(*this, ASection, false,
                    [&](TZOLIniFileSection* S) { return S->TryReadString(AKey, AValue); });
}

UnicodeString TZOLIniFile::ReadString(UnicodeStringView ASection, UnicodeStringView AKey,
                                      const UnicodeString& ADefault)
{
    return ReadFrom(*this, ASection, ADefault,
                    [&](TZOLIniFileSection* S) { return S->ReadString(AKey, ADefault); });
}

Integer TZOLIniFile::ReadInteger(UnicodeStringView ASection, UnicodeStringView AKey, Integer ADefault)
{
    return ReadFrom(*this, ASection, ADefault,
                    [&](TZOLIniFileSection* S) { return S->ReadInteger(AKey, ADefault); });
}

Int64 TZOLIniFile::ReadInt64(UnicodeStringView ASection, UnicodeStringView AKey, Int64 ADefault)
{
    return ReadFrom(*this, ASection, ADefault,
                    [&](TZOLIniFileSection* S) { return S->ReadInt64(AKey, ADefault); });
}

bool TZOLIniFile::ReadBool(UnicodeStringView ASection, UnicodeStringView AKey, bool ADefault)
{
    return ReadFrom(*this, ASection, ADefault,
                    [&](TZOLIniFileSection* S) { return S->ReadBool(AKey, ADefault); });
}

TRect TZOLIniFile::ReadRect(UnicodeStringView ASection, UnicodeStringView AKey, const TRect& ADefault)
{
    return ReadFrom(*this, ASection, ADefault,
                    [&](TZOLIniFileSection* S) { return S->ReadRect(AKey, ADefault); });
}

TPoint TZOLIniFile::ReadPoint(UnicodeStringView ASection, UnicodeStringView AKey)
{
    return ReadFrom(*this, ASection, TPoint(), [&](TZOLIniFileSection* S) { return S->ReadPoint(AKey); });
}

Integer TZOLIniFile::ReadColor(UnicodeStringView ASection, UnicodeStringView AKey, Integer ADefault)
{
    return ReadFrom(*this, ASection, ADefault,
                    [&](TZOLIniFileSection* S) { return S->ReadColor(AKey, ADefault); });
}

bool TZOLIniFile::ReadFont(UnicodeStringView ASection, UnicodeStringView AKey, UnicodeString& AName,
                           Integer& AColor, Integer& AHeight, TFontStyles& AStyle)
{
    return ReadFrom(*this, ASection, false,
                    [&](TZOLIniFileSection* S) { return S->ReadFont(AKey, AName, AColor, AHeight, AStyle); });
}

bool TZOLIniFile::ReadStream(UnicodeStringView ASection, UnicodeStringView AKey, TStream* AStream)
{
    return ReadFrom(*this, ASection, false,
                    [&](TZOLIniFileSection* S) { return S->ReadStream(AKey, AStream); });
}

void TZOLIniFile::ReadStream(UnicodeStringView ASection, UnicodeStringView AKey, const TZOLStreamProc& AProc)
{
    TMemoryStream Data;
    // The section's ReadStream has moved Data to its start. AProc is not called for missing,
    // undecodable or empty data, and must not keep the stream, which ends with this method.
    if (ReadStream(ASection, AKey, &Data) && Data.GetSize() > 0) AProc(&Data);
}

// Writing

template <class TWrite> void TZOLIniFile::Write(UnicodeStringView ASection, TWrite&& AWrite)
{
    // The section is created if needed, even when a Def method then writes nothing; GetText leaves
    // out such an empty section. While the file is locked, changes in the section only set
    // FModified, and FOnChanged fires once when the lock ends.
    zoUpdating(*this, [&] { AWrite(GetSection(ASection, true)); });
}

void TZOLIniFile::WriteString(UnicodeStringView ASection, UnicodeStringView AKey, UnicodeStringView AValue)
{
    Write(ASection, [&](TZOLIniFileSection* S) { S->WriteString(AKey, AValue); });
}

void TZOLIniFile::WriteInteger(UnicodeStringView ASection, UnicodeStringView AKey, Integer AValue)
{
    Write(ASection, [&](TZOLIniFileSection* S) { S->WriteInteger(AKey, AValue); });
}

void TZOLIniFile::WriteInt64(UnicodeStringView ASection, UnicodeStringView AKey, Int64 AValue)
{
    Write(ASection, [&](TZOLIniFileSection* S) { S->WriteInt64(AKey, AValue); });
}

void TZOLIniFile::WriteBool(UnicodeStringView ASection, UnicodeStringView AKey, bool AValue)
{
    Write(ASection, [&](TZOLIniFileSection* S) { S->WriteBool(AKey, AValue); });
}

void TZOLIniFile::WriteRect(UnicodeStringView ASection, UnicodeStringView AKey, const TRect& AValue)
{
    Write(ASection, [&](TZOLIniFileSection* S) { S->WriteRect(AKey, AValue); });
}

void TZOLIniFile::WritePoint(UnicodeStringView ASection, UnicodeStringView AKey, const TPoint& AValue)
{
    Write(ASection, [&](TZOLIniFileSection* S) { S->WritePoint(AKey, AValue); });
}

void TZOLIniFile::WriteStream(UnicodeStringView ASection, UnicodeStringView AKey, TStream* AStream)
{
    Write(ASection, [&](TZOLIniFileSection* S) { S->WriteStream(AKey, AStream); });
}

void TZOLIniFile::WriteStringDef(UnicodeStringView ASection, UnicodeStringView AKey, UnicodeStringView AValue,
                                 UnicodeStringView ADefault)
{
    Write(ASection, [&](TZOLIniFileSection* S) { S->WriteStringDef(AKey, AValue, ADefault); });
}

void TZOLIniFile::WriteIntegerDef(UnicodeStringView ASection, UnicodeStringView AKey, Integer AValue,
                                  Integer ADefault)
{
    Write(ASection, [&](TZOLIniFileSection* S) { S->WriteIntegerDef(AKey, AValue, ADefault); });
}

void TZOLIniFile::WriteInt64Def(UnicodeStringView ASection, UnicodeStringView AKey, Int64 AValue,
                                Int64 ADefault)
{
    Write(ASection, [&](TZOLIniFileSection* S) { S->WriteInt64Def(AKey, AValue, ADefault); });
}

void TZOLIniFile::WriteBoolDef(UnicodeStringView ASection, UnicodeStringView AKey, bool AValue, bool ADefault)
{
    Write(ASection, [&](TZOLIniFileSection* S) { S->WriteBoolDef(AKey, AValue, ADefault); });
}

bool TZOLIniFile::DeleteKey(UnicodeStringView ASection, UnicodeStringView AKey)
{
    // Going through ReadFrom and not Write keeps a delete from creating the section it looks in.
    return ReadFrom(*this, ASection, false, [&](TZOLIniFileSection* S) { return S->DeleteKey(AKey); });
}

void TZOLIniFile::RenameKey(UnicodeStringView ASection, UnicodeStringView AKey, UnicodeStringView ANewKey)
{
    RenameKey(ASection, AKey, ASection, ANewKey);
}

void TZOLIniFile::RenameKey(UnicodeStringView ASection, UnicodeStringView AKey, UnicodeStringView ANewSection,
                            UnicodeStringView ANewKey)
{
    UnicodeString Value;
    if (!TryReadString(ASection, AKey, Value)) return;
    zoUpdating(*this, [&] {
        // The value is already saved in Value, so the delete comes first. When only the case
        // changes, "Key" to "KEY", writing first would replace the same line and the delete would
        // then remove it. The renamed key moves to the end, or takes the place of an existing line
        // with the new name.
        DeleteKey(ASection, AKey);
        WriteString(ANewSection, ANewKey, Value);
    });
}

// Loading and saving

void TZOLIniFile::LoadFromFile(const UnicodeString& AFileName)
{
    zoUpdating(*this, [&] {
        Clear();
        TZOLBufferedFileStream* Stream = nullptr;
        // A file that can't be opened is no error and leaves the object empty. The return leaves
        // only the lambda, so the update is still ended and FModified still reset.
        if (!TZOLBufferedFileStream::TryCreate(AFileName, fmOpenRead | fmShareDenyNone, Stream)) return;
        const std::unique_ptr<TZOLBufferedFileStream> Owner(Stream);
        LoadFromStream(Stream);
    });
    // Clearing, filling and ending the update all set FModified, so the reset must come last.
    // Without it UpdateFile would rewrite a file that was merely read.
    FModified = false;
}

void TZOLIniFile::LoadFromStream(TStream* AStream)
{
    const UnicodeString Text = zoLoadString(AStream, nullptr, FEncoding);
    // Unlike LoadFromFile this leaves FModified set, as the content now comes from somewhere other
    // than the named file.
    LoadFromText(Text.data(), Integer(Text.size()));
}

void TZOLIniFile::LoadFromText(const Char* ABuffer, Integer ALength)
{
    zoUpdating(*this, [&] {
        Clear();
        // Lines before the first header have no section to go to and are dropped.
        TZOLIniFileSection* Section = nullptr;
        zoEnumLines(ABuffer, ALength, [&](const Char* AStart, const Char* AEnd) {
            // Empty lines are not kept, so the blank lines GetText puts between sections do not
            // pile up with each load and save.
            if (AStart == AEnd) return;
            // The first and last characters are cut off: "[Main]" has 6, and 6 - 2 = 4 gives
            // "Main". A lone "[" would give -1, which is raised to 0 for an empty name. A header
            // that occurs again finds the existing section, and its lines are added there.
            if (*AStart == u'[')
                Section = GetSection(
                    UnicodeStringView(AStart + 1, size_t(std::max<ptrdiff_t>(AEnd - AStart - 2, 0))), true);
            else if (Section)
                Section->Add(UnicodeString(AStart, AEnd));
        });
    });
}

void TZOLIniFile::LoadFromResource(UnicodeStringView AName, UnicodeStringView AType)
{
    TResourceStream Stream(AName, AType);
    LoadFromStream(&Stream);
}

UnicodeString TZOLIniFile::GetText() const
{
    UnicodeString Result;
    for (const TZOLIniFileSection* Section : *FSections) {
        // A section without lines is left out and so does not survive saving and loading.
        if (Section->Count() == 0) continue;
        Result.append(u"[")
            .append(Section->Name())
            .append(u"]\r\n")
            .append(Section->GetText())
            .append(u"\r\n");
    }
    return Result;
}

void TZOLIniFile::SaveToStream(TStream* AStream, TEncoding* AEncoding) const
{
    zoSaveString(AStream, GetText(), zoIsUTF16(AEncoding) ? nullptr : AEncoding, true);
}

bool TZOLIniFile::SaveToFile(const UnicodeString& AFileName, TEncoding* AEncoding) const
{
    return zoSaveToFile(AFileName, [&](TStream* AStream) { SaveToStream(AStream, AEncoding); });
}

bool TZOLIniFile::UpdateFile()
{
    if (FFileName.empty()) return false;
    // Nothing to save counts as success, and the file is not touched.
    if (!FModified) return true;
    const bool Result = SaveToFile(FFileName, FEncoding);
    // After a failed save the flag stays set, so a later call tries again.
    if (Result) FModified = false;
    return Result;
}

// State

void TZOLIniFile::EndUpdate()
{
    if (--FLockCount == 0) Changed();
}

void TZOLIniFile::SetFileName(const UnicodeString& Value)
{
    // File names compare as the file system does.
    if (Value == FFileName) return;
    FFileName = Value;
    // Nothing is loaded from the new name. The current content counts as modified, so the next
    // UpdateFile writes it there.
    Changed();
}

void TZOLIniFile::Changed()
{
    // The flag is set even while updates are locked; only the event waits for the last EndUpdate.
    FModified = true;
    if (FLockCount == 0 && FOnChanged) FOnChanged(this);
}

void TZOLIniFile::SectionChanged(TObject*)
{
    Changed();
}

// TZOLSyncSafeIniFile

void TZOLSyncSafeIniFile::AfterConstruction()
{
    inherited::AfterConstruction();
    // The backup is tried only when the named file gave no content, for example because it is
    // missing.
    if (FileName().empty() || !IsEmpty()) return;
    const UnicodeString Backup = FileName() + UnicodeString(BackupFileSuffix);
    // LoadFromFile keeps FileName and clears FModified, so the restored content is written under
    // the main name only after a further change.
    if (zoFileExists(Backup)) LoadFromFile(Backup);
}

bool TZOLSyncSafeIniFile::UpdateFile()
{
    if (FileName().empty()) return false;
    if (!Modified()) return true;
    const UnicodeString NewFile = FileName() + UnicodeString(NewFileSuffix);
    // The new text is first written in full beside the old file and only then put in its place,
    // with the old file going to the backup name. If writing fails, the replacement is not tried
    // and the named file is left as it was. FModified stays set after either failure, so the next
    // call starts over.
    if (!SaveToFile(NewFile, Encoding()) ||
        !zoReplaceFile(NewFile, FileName(), FileName() + UnicodeString(BackupFileSuffix)))
        return false;
    SetModified(false);
    return true;
}
