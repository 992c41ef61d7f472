/*
 * Holds the tag values of one media file as an array of texts plus a few numbers, and publishes,
 * copies, merges and streams them. Setters compare first, then store and call Changed, which
 * signals at once or waits for the outermost EndUpdate. Assign and Merge open such an update and
 * leave the work to AssignCore and MergeMissing, which the richer records extend with custom
 * fields, album art and playing values after the inherited part. The binary form has no field
 * markers, so SaveToStream and LoadFromStream must keep the same order. Helpers at the end handle
 * chapters, track numbers and titles.
 */
#include "QUD.FileInfo.h"

#include "QUD.FileOps.h"

#include "ZOL.Classes.Streams.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.RTTI.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>

// ReadValue and WriteValue copy raw memory, so the byte order of the host becomes that of the
// stored form.
static_assert(std::endian::native == std::endian::little, "the binary forms are little-endian");

namespace {

constexpr size_t DefaultLimit = 360;
constexpr size_t LongTextLimit = 524288;
constexpr size_t LinkLimit = 2048;

// The position of a name is the index under which its text lies in FValues, so the order must
// follow the qiv constants. The binary form stores the texts in index order too, without names:
// moving an entry would change the meaning of saved data.
constexpr const char16_t* ValueNames[QUDInfoValueCount] = {
    u"Album",     u"AlbumArtist", u"Artist",    u"Comment",   u"Composer",  u"Copyright", u"Date",
    u"EncodedBy", u"Genre",       u"CueSheet",  u"Link",      u"Lyrics",    u"Title",     u"Track",
    u"Disk",      u"Publisher",   u"AlbumGain", u"AlbumPeak", u"TrackGain", u"TrackPeak", u"Mood",
    u"ISRC",      u"Catalog",     u"Lyricist",  u"Conductor", u"Key"};

template <class T> T ReadValue(TStream* AStream)
{
    T Value;
    AStream->ReadBuffer(&Value, sizeof(T));
    return Value;
}

template <class T> void WriteValue(TStream* AStream, T AValue)
{
    AStream->WriteBuffer(&AValue, sizeof(T));
}

// A count read from a form: negative counts are as broken as those beyond the bytes left.
Integer ReadCount(TStream* AStream, Int64 AUnitSize)
{
    // The product is taken in 64 bits: a count of 1,200,000,000 two-byte characters is
    // 2,400,000,000 bytes, more than an Integer holds. Checking here, before a caller resizes its
    // buffer, keeps a broken count from asking for a huge block of memory.
    const Integer Count = ReadValue<Integer>(AStream);
    if (Count < 0) throw EReadError();
    StreamCheckRemaining(AStream, Int64(Count) * AUnitSize);
    return Count;
}

void ReadBytes(TStream* AStream, RawByteString& ABytes, Integer ACount)
{
    // ACount must not be negative, as the cast would turn it into a huge size. Callers pass a Word
    // or a result of ReadCount.
    ABytes.resize(size_t(ACount));
    AStream->ReadBuffer(ABytes.data(), ACount);
}

bool IsGainIndex(Integer AIndex)
{
    return AIndex == qivAlbumGain || AIndex == qivTrackGain;
}

bool IsPeakIndex(Integer AIndex)
{
    return AIndex == qivAlbumPeak || AIndex == qivTrackPeak;
}

// The limits count characters, not bytes, and NormalizeValue applies them to texts other than
// gains and peaks.
size_t LimitOf(Integer AIndex)
{
    switch (AIndex) {
    case qivComment:
    case qivCueSheet:
    case qivLyrics:
        return LongTextLimit;
    case qivLink:
        return LinkLimit;
    default:
        return DefaultLimit;
    }
}

// Folds the letters a to z and compares other bytes exactly, so the result doesn't depend on a
// locale: 'a' (97) becomes 'A' (65). Texts of different length are never equal.
bool SameAsciiText(std::string_view A, std::string_view B)
{
    return std::ranges::equal(A, B, [](char X, char Y) {
        const auto Fold = [](char C) { return C >= 'a' && C <= 'z' ? char(C - 32) : C; };
        return Fold(X) == Fold(Y);
    });
}

} // namespace

// ---- TQUDCustomFileInfo ----

RTL_PUBLISH(TQUDCustomFileInfo)
{
    // One getter and setter pair serves the whole array; the index given here tells it which text
    // is meant.
    for (Integer Index = 0; Index < QUDInfoValueCount; ++Index)
        P.Property(ValueNames[Index], &TQUDCustomFileInfo::GetValue, &TQUDCustomFileInfo::SetValue)
            .Index(Index);
    P.Property(u"BPM", &TQUDCustomFileInfo::GetBPM, &TQUDCustomFileInfo::SetBPM);
    P.Property(u"Rating", &TQUDCustomFileInfo::Rating, &TQUDCustomFileInfo::Rating);
    // The four number properties have no storage of their own: they read and rewrite parts of the
    // Track and Disk texts.
    P.Property(u"TrackNumber", &TQUDCustomFileInfo::GetNumberPart, &TQUDCustomFileInfo::SetNumberPart)
        .Index(qnpTrackNumber);
    P.Property(u"TrackTotal", &TQUDCustomFileInfo::GetNumberPart, &TQUDCustomFileInfo::SetNumberPart)
        .Index(qnpTrackTotal);
    P.Property(u"DiskNumber", &TQUDCustomFileInfo::GetNumberPart, &TQUDCustomFileInfo::SetNumberPart)
        .Index(qnpDiskNumber);
    P.Property(u"DiskTotal", &TQUDCustomFileInfo::GetNumberPart, &TQUDCustomFileInfo::SetNumberPart)
        .Index(qnpDiskTotal);
    // The AsSingle properties are numeric views of the gain and peak texts, so a change through
    // either shows in both.
    P.Property(u"AlbumGainAsSingle", &TQUDCustomFileInfo::GetValueAsSingle,
               &TQUDCustomFileInfo::SetGainAsSingle)
        .Index(qivAlbumGain);
    P.Property(u"AlbumPeakAsSingle", &TQUDCustomFileInfo::GetValueAsSingle,
               &TQUDCustomFileInfo::SetPeakAsSingle)
        .Index(qivAlbumPeak);
    P.Property(u"TrackGainAsSingle", &TQUDCustomFileInfo::GetValueAsSingle,
               &TQUDCustomFileInfo::SetGainAsSingle)
        .Index(qivTrackGain);
    P.Property(u"TrackPeakAsSingle", &TQUDCustomFileInfo::GetValueAsSingle,
               &TQUDCustomFileInfo::SetPeakAsSingle)
        .Index(qivTrackPeak);
    // Index 0 picks the creation date and 1 the modification date in GetFileDate. There is no
    // setter here; SetFileDates stores both together.
    P.Property(u"FileDateOfCreation", &TQUDCustomFileInfo::GetFileDate).Index(0).TypeAs(DateTimeTypeInfo());
    P.Property(u"FileDateOfModification", &TQUDCustomFileInfo::GetFileDate)
        .Index(1)
        .TypeAs(DateTimeTypeInfo());
    P.Property(u"FileName", &TQUDCustomFileInfo::GetFileName, &TQUDCustomFileInfo::SetFileName);
    P.Property(u"FileSize", &TQUDCustomFileInfo::GetFileSize, &TQUDCustomFileInfo::SetFileSize);
}

TQUDCustomFileInfo::TQUDCustomFileInfo() = default;

void TQUDCustomFileInfo::BeforeDestruction()
{
    // This has no matching EndUpdate on purpose of the count: with it above zero, Changed merely
    // marks the change as pending, so setters that run during teardown don't call DoChanged.
    ++FUpdateCount;
    inherited::BeforeDestruction();
}

// Copying and comparing

void TQUDCustomFileInfo::Assign(TQUDCustomFileInfo* ASource)
{
    if (!ASource) {
        Clear();
        return;
    }
    // FAssigning makes SetValue and SetFileName take texts as they are. It is reset before
    // EndUpdate because that may call DoChanged, and a handler that sets a value there must get
    // the normal treatment again.
    BeginUpdate();
    FAssigning = true;
    try {
        AssignCore(ASource);
    } catch (...) {
        FAssigning = false;
        EndUpdate();
        throw;
    }
    FAssigning = false;
    EndUpdate();
}

void TQUDCustomFileInfo::AssignCore(TQUDCustomFileInfo* ASource)
{
    // Marks the change up front, so EndUpdate signals even if the setters find equal values;
    // StreamInfo and Rating are written directly and wouldn't signal by themselves. The dates must
    // be copied after SetFileName, which resets them when the name differs. A source whose dates
    // haven't been read passes on the -1, and the copy reads them itself on demand.
    FChangePending = true;
    SetFileName(ASource->FFileName);
    StreamInfo = ASource->StreamInfo;
    FFileDateOfCreation = ASource->FFileDateOfCreation;
    FFileDateOfModification = ASource->FFileDateOfModification;
    for (Integer Index = 0; Index < QUDInfoValueCount; ++Index)
        SetValue(Index, ASource->FValues[size_t(Index)]);
    SetFileSize(ASource->FFileSize);
    Rating = ASource->Rating;
    SetBPM(ASource->FBPM);
}

void TQUDCustomFileInfo::Merge(TQUDCustomFileInfo* ASource, bool APreferBetter)
{
    // ASource must not be null here, unlike in Assign. MergeMissing writes texts straight into the
    // array, so Changed is called explicitly; the surrounding update turns it and the signals of
    // the setters into one.
    BeginUpdate();
    try {
        MergeMissing(ASource, APreferBetter);
        Changed();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TQUDCustomFileInfo::MergeValue(UnicodeString& ADest, const UnicodeString& ASource, bool AWeak,
                                    bool APreferBetter)
{
    // An empty source never replaces anything. With APreferBetter and a source that isn't weak,
    // non-ASCII text beats plain ASCII, and within the same kind the longer text wins: "Björk"
    // replaces "Bjork", but "Bjork Live" doesn't replace "Björk". An equal length keeps the
    // present text. In the other cases the source just fills an empty value.
    if (ASource.empty()) return;
    if (APreferBetter && !AWeak) {
        const bool SourceWide = zoHasNonASCIIChars(ASource);
        const bool DestWide = zoHasNonASCIIChars(ADest);
        if ((SourceWide && !DestWide) || (SourceWide == DestWide && ASource.size() > ADest.size()))
            ADest = ASource;
    } else if (ADest.empty())
        ADest = ASource;
}

void TQUDCustomFileInfo::MergeMissing(TQUDCustomFileInfo* ASource, bool APreferBetter)
{
    // The lyrics of a weak tag (ID3v1 with Lyrics3) are as good as any other tag's.
    const bool Weak = ASource->IsWeakTag();
    for (Integer Index = 0; Index < QUDInfoValueCount; ++Index)
        MergeValue(FValues[size_t(Index)], ASource->FValues[size_t(Index)], Weak && Index != qivLyrics,
                   APreferBetter);
    // Zero means unset for both numbers. They are filled in when missing, whatever APreferBetter
    // says.
    if (FBPM == 0) SetBPM(ASource->FBPM);
    if (Rating == 0) Rating = ASource->Rating;
}

void TQUDCustomFileInfo::KeepCommonValues(TQUDCustomFileInfo* AOther)
{
    // Can be applied to one record after another: a text emptied by a difference stays empty, so
    // what remains is what they share. Where zoSameText accepts two spellings, this record's own
    // is kept.
    for (size_t Index = 0; Index < FValues.size(); ++Index)
        if (!zoSameText(FValues[Index], AOther->FValues[Index])) FValues[Index].clear();
    if (FBPM != AOther->FBPM) SetBPM(0);
    if (Rating != AOther->Rating) Rating = 0;
}

TQUDCustomFileInfo* TQUDCustomFileInfo::Clone()
{
    // Creates an object of the actual class, not of the base, so the AssignCore of that class can
    // copy its extra members too. The caller owns the result; if copying fails, it is freed here.
    TQUDCustomFileInfo* Result = TClassOf<TQUDCustomFileInfo>(ClassType()).Create();
    try {
        Result->Assign(this);
    } catch (...) {
        delete Result;
        throw;
    }
    return Result;
}

void TQUDCustomFileInfo::Clear()
{
    // The file name and the file dates stay. SetFileSize and the setters in ClearValues may signal
    // on their own unless the caller holds an update; the final Changed covers the texts and
    // StreamInfo, which are emptied directly.
    TQUDStreamInfoUtils::Reset(StreamInfo);
    SetFileSize(0);
    ClearValues();
    Changed();
}

void TQUDCustomFileInfo::ClearValues()
{
    Rating = 0;
    SetBPM(0);
    for (UnicodeString& Value : FValues)
        Value.clear();
}

// Looks at tag values alone: a record with a file name, a size or stream data still counts as
// empty.
bool TQUDCustomFileInfo::IsEmpty()
{
    return FBPM == 0 && Rating == 0 &&
           std::ranges::all_of(FValues, [](const UnicodeString& Value) { return Value.empty(); });
}

// Binary form

void TQUDCustomFileInfo::LoadFromStream(TStream* AStream)
{
    // Reads in the order SaveToStream writes. BPM and rating take a full Integer in the stream
    // though they are held as SmallInt. The file name and the dates aren't part of the form, and
    // the texts are taken as saved, without normalising.
    TQUDStreamInfoUtils::LoadFromStream(AStream, StreamInfo);
    FBPM = SmallInt(ReadValue<Integer>(AStream));
    Rating = SmallInt(ReadValue<Integer>(AStream));
    FFileSize = ReadValue<Int64>(AStream);
    for (UnicodeString& Value : FValues) {
        // The stored count is in characters, so the bytes to read are that count times the
        // character size. ReadCount has already checked that this many bytes are left.
        Value.resize(size_t(ReadCount(AStream, sizeof(Char))));
        AStream->ReadBuffer(Value.data(), Int64(Value.size() * sizeof(Char)));
    }
}

void TQUDCustomFileInfo::SaveToStream(TStream* AStream)
{
    TQUDStreamInfoUtils::SaveToStream(AStream, StreamInfo);
    WriteValue<Integer>(AStream, FBPM);
    WriteValue<Integer>(AStream, Rating);
    WriteValue<Int64>(AStream, FFileSize);
    for (const UnicodeString& Value : FValues) {
        // The count goes before the characters without a terminator: "Am" is stored as the number
        // 2 and four bytes of text, an empty value as the number 0 alone.
        WriteValue<Integer>(AStream, Integer(Value.size()));
        AStream->WriteBuffer(Value.data(), Int64(Value.size() * sizeof(Char)));
    }
}

// Change signalling

void TQUDCustomFileInfo::BeginUpdate()
{
    ++FUpdateCount;
}

void TQUDCustomFileInfo::EndUpdate()
{
    // Must pair with BeginUpdate. In nested updates the inner calls just lower the count; the one
    // that reaches zero signals, and only if something was marked as changed.
    if (--FUpdateCount == 0 && FChangePending) Changed();
}

void TQUDCustomFileInfo::Changed()
{
    FChangePending = true;
    if (FUpdateCount == 0) {
        // The flag is cleared before DoChanged runs, so a handler that opens and closes an update
        // without changing anything doesn't cause a second signal.
        FChangePending = false;
        DoChanged();
    }
}

// Values

size_t TQUDCustomFileInfo::CheckedIndex(Integer AIndex)
{
    // The test comes before the cast, since -1 as size_t would be a huge index.
    if (AIndex < 0 || AIndex >= QUDInfoValueCount) throw EArgumentOutOfRangeException();
    return size_t(AIndex);
}

const UnicodeString& TQUDCustomFileInfo::GetValue(Integer AIndex) const
{
    return FValues[CheckedIndex(AIndex)];
}

void TQUDCustomFileInfo::SetValue(Integer AIndex, const UnicodeString& AValue)
{
    UnicodeString& Stored = FValues[CheckedIndex(AIndex)];
    if (Stored == AValue) return;
    // During Assign the text is stored verbatim, so that the copy equals its source. Otherwise a
    // local copy is normalised, as AValue is const.
    if (FAssigning)
        Stored = AValue;
    else {
        UnicodeString Value = AValue;
        NormalizeValue(AIndex, Value);
        Stored = std::move(Value);
    }
    Changed();
}

void TQUDCustomFileInfo::NormalizeValue(Integer AIndex, UnicodeString& AValue)
{
    // Zeros and tabs become spaces before trimming, so those at the ends disappear as well: "Rock"
    // followed by two zero characters ends up as "Rock".
    std::ranges::replace_if(
        AValue, [](Char C) { return C == 0 || C == u'\t'; }, u' ');
    AValue = zoTrim(AValue);
    // Gains and peaks are parsed and written anew, which gives them one spelling; an empty one
    // stays empty and so isn't turned into a number. Other texts are cut after trimming, so outer
    // blanks don't use up the limit: a title of 400 characters keeps its first 360.
    if (IsGainIndex(AIndex)) {
        if (!AValue.empty()) AValue = GainToText(ParseGain(AValue));
    } else if (IsPeakIndex(AIndex)) {
        if (!AValue.empty()) AValue = PeakToText(ParseGain(AValue));
    } else if (AValue.size() > LimitOf(AIndex))
        AValue.resize(LimitOf(AIndex));
}

float TQUDCustomFileInfo::GetValueAsSingle(Integer AIndex) const
{
    return float(ParseGain(GetValue(AIndex)));
}

void TQUDCustomFileInfo::SetGainAsSingle(Integer AIndex, float AValue)
{
    SetValue(AIndex, GainToText(AValue));
}

void TQUDCustomFileInfo::SetPeakAsSingle(Integer AIndex, float AValue)
{
    SetValue(AIndex, PeakToText(AValue));
}

UnicodeString TQUDCustomFileInfo::GetNumberPart(Integer APart) const
{
    // The comparison relies on the track parts being numbered below the disk parts. From a Track
    // of "3/12" the number part is "3" and the total "12".
    UnicodeString Number, Total;
    TQUDFileInfoTrackNumbersHelper::Split(GetValue(APart < qnpDiskNumber ? qivTrack : qivDisk), Number,
                                          Total);
    return APart == qnpTrackNumber || APart == qnpDiskNumber ? Number : Total;
}

void TQUDCustomFileInfo::SetNumberPart(Integer APart, const UnicodeString& AValue)
{
    // Splits the stored text, swaps one part and joins them again, so the other part survives:
    // with "3/12", setting the number to "4" gives "4/12", and setting the total to an empty text
    // gives "3".
    const Integer Index = APart < qnpDiskNumber ? qivTrack : qivDisk;
    UnicodeString Number, Total;
    TQUDFileInfoTrackNumbersHelper::Split(GetValue(Index), Number, Total);
    if (APart == qnpTrackNumber || APart == qnpDiskNumber)
        SetValue(Index, TQUDFileInfoTrackNumbersHelper::Combine(AValue, Total));
    else
        SetValue(Index, TQUDFileInfoTrackNumbersHelper::Combine(Number, AValue));
}

UnicodeString TQUDCustomFileInfo::GetPropValue(UnicodeStringView AName)
{
    return TRTTI::GetPropValue(this, AName);
}

void TQUDCustomFileInfo::SetBPM(SmallInt AValue)
{
    // Zero stands for unknown, and negative input is folded into it before the comparison, so
    // setting -5 on a record without BPM changes nothing.
    if (AValue < 1) AValue = 0;
    if (FBPM == AValue) return;
    FBPM = AValue;
    Changed();
}

// File data

void TQUDCustomFileInfo::SetFileName(const UnicodeString& AValue)
{
    if (FFileName == AValue) return;
    BeginUpdate();
    // Only local names are expanded: the dot segments of a URL are the server's to resolve.
    if (FAssigning || AValue.empty())
        FFileName = AValue;
    else if (const UnicodeString Trimmed = zoTrim(AValue); zoIsUrlFileName(Trimmed))
        FFileName = Trimmed;
    else
        FFileName = zoTrim(zoExpandFileName(AValue));
    // The dates belong to the old name. They are reset before Changed, so a listener that asks for
    // them gets those of the new file.
    ResetFileDates();
    Changed();
    EndUpdate();
}

void TQUDCustomFileInfo::SetFileSize(Int64 AValue)
{
    if (FFileSize == AValue) return;
    FFileSize = AValue;
    Changed();
}

TDateTime TQUDCustomFileInfo::GetFileDate(Integer AIndex)
{
    // A negative creation date means that neither date has been read. Both are set to 0 before the
    // read, so if ReadFileDates finds nothing the answer is 0 and the file isn't asked again until
    // the dates are reset.
    if (FFileDateOfCreation < 0) {
        FFileDateOfCreation = 0;
        FFileDateOfModification = 0;
        ReadFileDates();
    }
    return AIndex == 0 ? FFileDateOfCreation : FFileDateOfModification;
}

void TQUDCustomFileInfo::ResetFileDates()
{
    FFileDateOfCreation = -1;
    FFileDateOfModification = -1;
}

void TQUDCustomFileInfo::ReadFileDates()
{
    // Without a hook the dates keep the 0 that GetFileDate gave them.
    if (QUDFileDatesHook) QUDFileDatesHook(FFileName, FFileDateOfCreation, FFileDateOfModification);
}

void TQUDCustomFileInfo::SetFileDates(TDateTime ACreated, TDateTime AModified)
{
    // Dates given here spare the later read, provided ACreated isn't negative, which would count
    // as not yet read. A change of the file name discards them.
    FFileDateOfCreation = ACreated;
    FFileDateOfModification = AModified;
}

// ---- TQUDFileInfoCustomFields ----

RTL_DEFINE_CLASS(TQUDFileInfoCustomField);
RTL_DEFINE_CLASS(TQUDFileInfoCustomFields);

void TQUDFileInfoCustomFields::Add(const AnsiString& AName, const RawByteString& AValue)
{
    // No check for an existing field of that name is made, so duplicates are possible; IndexOf
    // decides which one counts.
    TZOLObjectList::Add(TQUDFileInfoCustomField::Create(AName, AValue));
}

bool TQUDFileInfoCustomFields::Find(std::string_view AName, TQUDFileInfoCustomField*& AField) const
{
    const Integer Index = IndexOf(AName);
    // AField is null when the name isn't found, and the pointer itself serves as the Boolean
    // result. The field stays in the list, so the caller must not free it.
    AField = Index >= 0 ? Items(Index) : nullptr;
    return AField;
}

Integer TQUDFileInfoCustomFields::IndexOf(std::string_view AName) const
{
    // Searching from the end makes the last of several fields with the same name the one that is
    // found.
    for (Integer Index = Count() - 1; Index >= 0; --Index)
        if (SameAsciiText(Items(Index)->Name, AName)) return Index;
    return -1;
}

void TQUDFileInfoCustomFields::Remove(std::string_view AName)
{
    // Takes out one field. If the name occurs twice, the earlier field is the one found
    // afterwards.
    const Integer Index = IndexOf(AName);
    if (Index >= 0) Delete(Index);
}

void TQUDFileInfoCustomFields::Assign(const TQUDFileInfoCustomFields* AOther)
{
    // Without this test, Clear would empty the source as well.
    if (AOther == this) return;
    Clear();
    for (Integer Index = 0; Index < AOther->Count(); ++Index)
        Add(AOther->Items(Index)->Name, AOther->Items(Index)->Value);
}

void TQUDFileInfoCustomFields::Merge(const TQUDFileInfoCustomFields* AOther)
{
    const Integer OtherCount = AOther->Count();
    for (Integer Index = 0; Index < OtherCount; ++Index) {
        const TQUDFileInfoCustomField* Field = AOther->Items(Index);
        // Present fields win. IndexOf also sees fields added by this loop, so a name that AOther
        // holds twice is added once, with the first of its values.
        if (IndexOf(Field->Name) < 0) Add(Field->Name, Field->Value);
    }
}

void TQUDFileInfoCustomFields::KeepCommon(const TQUDFileInfoCustomFields* AOther)
{
    // Runs backwards because Delete moves the later items down; going forwards would skip the one
    // after a deleted field. Names match without regard to ASCII case, values must match byte for
    // byte.
    for (Integer Index = Count() - 1; Index >= 0; --Index) {
        TQUDFileInfoCustomField* Other;
        if (!AOther->Find(Items(Index)->Name, Other) || Other->Value != Items(Index)->Value) Delete(Index);
    }
}

// ---- TQUDFileInfo ----

RTL_PUBLISH(TQUDFileInfo)
{
    P.Property(u"PartOfCompilation", &TQUDFileInfo::GetPartOfCompilation,
               &TQUDFileInfo::SetPartOfCompilation);
}

TQUDFileInfo::TQUDFileInfo() : FCustomFields(TQUDFileInfoCustomFields::Create())
{
    // Changes made directly in the list thus reach Changed and follow the same update counting as
    // the record's own values.
    FCustomFields->SetOnChanged(TNotifyEvent(this, &TQUDFileInfo::CustomFieldsChanged));
}

TQUDFileInfo::~TQUDFileInfo()
{
    // Detached before the delete, so signals from the list while it is being freed no longer reach
    // this record.
    FCustomFields->SetOnChanged(nullptr);
    delete FCustomFields;
}

void TQUDFileInfo::CustomFieldsChanged(TObject*)
{
    Changed();
}

void TQUDFileInfo::AssignCore(TQUDCustomFileInfo* ASource)
{
    inherited::AssignCore(ASource);
    // A source of the plain base class has no such members, and those of this record then stay as
    // they are. The album art is handed over as a pointer to the container, not as a copy of its
    // data.
    if (auto* Source = dynamic_cast<TQUDFileInfo*>(ASource)) {
        SetAlbumArt(Source->FAlbumArt);
        FCustomFields->Assign(Source->FCustomFields);
        SetPartOfCompilation(Source->FPartOfCompilation);
    }
}

void TQUDFileInfo::DoChanged()
{
    if (OnChange) OnChange(this);
}

void TQUDFileInfo::KeepCommonValues(TQUDCustomFileInfo* AOther)
{
    inherited::KeepCommonValues(AOther);
    if (auto* Other = dynamic_cast<TQUDFileInfo*>(AOther)) {
        FCustomFields->KeepCommon(Other->FCustomFields);
        if (FPartOfCompilation != Other->FPartOfCompilation) SetPartOfCompilation(false);
        // The pointer test comes first, so a container used by both records isn't compared byte by
        // byte. One of the two pointers may be null in the call, but not both.
        if (FAlbumArt != Other->FAlbumArt && !DataContainerEquals(FAlbumArt.get(), Other->FAlbumArt.get()))
            SetAlbumArt(nullptr);
    }
}

void TQUDFileInfo::MergeMissing(TQUDCustomFileInfo* ASource, bool APreferBetter)
{
    inherited::MergeMissing(ASource, APreferBetter);
    if (auto* Source = dynamic_cast<TQUDFileInfo*>(ASource)) {
        // The flag is set if either record has it. Album art is taken only where there is none,
        // regardless of APreferBetter, and custom fields only under new names.
        SetPartOfCompilation(FPartOfCompilation || Source->FPartOfCompilation);
        if (!FAlbumArt) SetAlbumArt(Source->FAlbumArt);
        FCustomFields->Merge(Source->FCustomFields);
    }
}

void TQUDFileInfo::ClearValues()
{
    inherited::ClearValues();
    ClearAlbumArt();
    SetPartOfCompilation(false);
    FCustomFields->Clear();
}

bool TQUDFileInfo::IsEmpty()
{
    return inherited::IsEmpty() && FCustomFields->Count() == 0 && !FAlbumArt && !FPartOfCompilation;
}

void TQUDFileInfo::LoadFromStream(TStream* AStream)
{
    inherited::LoadFromStream(AStream);
    FCustomFields->Clear();
    SetPartOfCompilation(ReadValue<Byte>(AStream) != 0);
    // A pair takes at least its two counts.
    const Integer FieldCount = ReadCount(AStream, 6);
    AnsiString Name;
    RawByteString Value;
    for (Integer Index = 0; Index < FieldCount; ++Index) {
        // A name has a two-byte size and a value a four-byte count: the field "MOOD" with the
        // value "Calm" takes 2 + 4 + 4 + 4 = 14 bytes. A Word can't be negative, so checking the
        // bytes left is enough for the name.
        const Word NameSize = ReadValue<Word>(AStream);
        StreamCheckRemaining(AStream, NameSize);
        ReadBytes(AStream, Name, NameSize);
        ReadBytes(AStream, Value, ReadCount(AStream, 1));
        FCustomFields->Add(Name, Value);
    }
    // A size of 0 stands for no album art and sets a null pointer rather than an empty container.
    const Integer ArtSize = ReadCount(AStream, 1);
    SetAlbumArt(ArtSize > 0 ? TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(AStream, ArtSize))
                            : nullptr);
}

void TQUDFileInfo::SaveToStream(TStream* AStream)
{
    inherited::SaveToStream(AStream);
    WriteValue<Byte>(AStream, FPartOfCompilation ? 1 : 0);
    WriteValue<Integer>(AStream, FCustomFields->Count());
    for (Integer Index = 0; Index < FCustomFields->Count(); ++Index) {
        const TQUDFileInfoCustomField* Field = FCustomFields->Items(Index);
        // The size must fit in a Word. For a name of 70,000 bytes the cast alone would store 4,464
        // while 70,000 bytes followed, and the reader would lose its place.
        const std::string_view Name = std::string_view(Field->Name).substr(0, 65535);
        WriteValue<Word>(AStream, Word(Name.size()));
        AStream->WriteBuffer(Name.data(), Int64(Name.size()));
        WriteValue<Integer>(AStream, Integer(Field->Value.size()));
        AStream->WriteBuffer(Field->Value.data(), Int64(Field->Value.size()));
    }
    if (!FAlbumArt) {
        // The zero must be written, as LoadFromStream expects a size here in either case.
        WriteValue<Integer>(AStream, 0);
        return;
    }
    // The data stays locked while it is written, and the handler below releases the lock if the
    // stream fails.
    TMemoryStream* Art = FAlbumArt->LockData();
    try {
        WriteValue<Integer>(AStream, Integer(Art->GetSize()));
        AStream->WriteBuffer(Art->Memory(), Art->GetSize());
    } catch (...) {
        FAlbumArt->UnlockData();
        throw;
    }
    FAlbumArt->UnlockData();
}

UnicodeString TQUDFileInfo::GetPropValue(UnicodeStringView AName)
{
    // Published properties take precedence, so a custom field can't hide one of the same name. An
    // unknown name gives an empty text, not an error.
    if (TRTTI::FindProperty(this, AName)) return inherited::GetPropValue(AName);
    TQUDFileInfoCustomField* Field;
    if (!FCustomFields->Find(zoStringToAnsiString(AName), Field)) return {};
    return zoTrim(TQUDTagsEncoding::Decode(Field->Value));
}

void TQUDFileInfo::SetAlbumArt(const TInterfacePtr<IZOLDataContainer>& AValue)
{
    // Compares the pointers, not the pictures: a different container with the same bytes counts as
    // a change.
    if (FAlbumArt == AValue) return;
    FAlbumArt = AValue;
    Changed();
}

void TQUDFileInfo::SetPartOfCompilation(bool AValue)
{
    if (FPartOfCompilation == AValue) return;
    FPartOfCompilation = AValue;
    Changed();
}

// ---- TQUDPlayingFileInfo ----

RTL_REGISTER_CLASS(TQUDPlayingFileInfo);

size_t TQUDPlayingFileInfo::CheckedPlayingIndex(Integer AIndex)
{
    // The bound comes from the array itself, so it follows a change of its size.
    if (AIndex < 0 || AIndex >= Integer(std::tuple_size_v<decltype(FPlayingValues)>))
        throw EArgumentOutOfRangeException();
    return size_t(AIndex);
}

const UnicodeString& TQUDPlayingFileInfo::GetPlayingValue(Integer AIndex) const
{
    return FPlayingValues[CheckedPlayingIndex(AIndex)];
}

void TQUDPlayingFileInfo::SetPlayingValue(Integer AIndex, const UnicodeString& AValue)
{
    UnicodeString& Stored = FPlayingValues[CheckedPlayingIndex(AIndex)];
    if (Stored == AValue) return;
    // Unlike SetValue, this stores the text as given, without trimming or cutting it.
    Stored = AValue;
    Changed();
}

void TQUDPlayingFileInfo::AssignCore(TQUDCustomFileInfo* ASource)
{
    inherited::AssignCore(ASource);
    if (auto* Source = dynamic_cast<TQUDPlayingFileInfo*>(ASource)) {
        for (size_t Index = 0; Index < FPlayingValues.size(); ++Index)
            SetPlayingValue(Integer(Index), Source->FPlayingValues[Index]);
        PlayingIndex = Source->PlayingIndex;
        PlayingTotal = Source->PlayingTotal;
    }
}

void TQUDPlayingFileInfo::MergeMissing(TQUDCustomFileInfo* ASource, bool APreferBetter)
{
    inherited::MergeMissing(ASource, APreferBetter);
    if (auto* Source = dynamic_cast<TQUDPlayingFileInfo*>(ASource)) {
        // The false means that playing values aren't treated as weak, so APreferBetter alone
        // decides whether a better text may replace a present one.
        for (size_t Index = 0; Index < FPlayingValues.size(); ++Index)
            MergeValue(FPlayingValues[Index], Source->FPlayingValues[Index], false, APreferBetter);
        // Negative means unknown, which is why Clear uses -1: an index or total of 0 is a real
        // value and is kept.
        if (PlayingIndex < 0) PlayingIndex = Source->PlayingIndex;
        if (PlayingTotal < 0) PlayingTotal = Source->PlayingTotal;
    }
}

void TQUDPlayingFileInfo::Clear()
{
    inherited::Clear();
    PlayingIndex = -1;
    PlayingTotal = -1;
    for (UnicodeString& Value : FPlayingValues)
        Value.clear();
}

// ---- Chapters ----

RTL_DEFINE_CLASS(TQUDChapter);
RTL_DEFINE_CLASS(TQUDChapters);

bool TQUDChapter::SameAs(const TQUDChapter& AOther) const
{
    // Times are compared exactly, without a tolerance, and titles by zoSameText.
    return Start == AOther.Start && Finish == AOther.Finish && zoSameText(Title, AOther.Title);
}

TQUDChapter* TQUDChapters::Add(const UnicodeString& ATitle, double AStart)
{
    // A finish of -1 leaves the chapter open until the next Add closes it.
    return Add(ATitle, AStart, -1.0);
}

TQUDChapter* TQUDChapters::Add(const UnicodeString& ATitle, double AStart, double AFinish)
{
    // Closes an open predecessor at the new start: after "Intro" at 0 and "Verse" at 30, "Intro"
    // finishes at 30 and "Verse" is open. A finish that is already 0 or more is left alone, so
    // chapters should be added in order of time.
    if (Count() > 0 && Items(Count() - 1)->Finish < 0) Items(Count() - 1)->Finish = AStart;
    TQUDChapter* Chapter = TQUDChapter::Create(this, ATitle, AStart, AFinish);
    inherited::Add(Chapter);
    return Chapter;
}

void TQUDChapters::Assign(const TQUDChapters* ASource)
{
    if (ASource == this) return;
    Clear();
    SetCapacity(0);
    SetCapacity(ASource->Capacity());
    for (Integer Index = 0; Index < ASource->Count(); ++Index) {
        const TQUDChapter* Chapter = ASource->Items(Index);
        // Going through Add gives the copies this list as their parent. It also closes open
        // chapters on the way, so in the copy just the last one can stay open.
        Add(Chapter->Title, Chapter->Start, Chapter->Finish);
    }
}

bool TQUDChapters::Equals(const TObject* AObj) const
{
    const auto* Other = dynamic_cast<const TQUDChapters*>(AObj);
    // Lists of different classes are unequal even with the same chapters, and the order of the
    // chapters matters.
    if (!Other || Other->ClassType() != ClassType() || Other->Count() != Count()) return false;
    for (Integer Index = 0; Index < Count(); ++Index)
        if (!Items(Index)->SameAs(*Other->Items(Index))) return false;
    return true;
}

// ---- TQUDFileInfoKeeper ----

RTL_DEFINE_CLASS(TQUDFileInfoKeeper);

// The keeper creates its record and frees it in the destructor, so the record must not be used
// after the keeper is gone.
TQUDFileInfoKeeper::TQUDFileInfoKeeper() : FData(TQUDFileInfo::Create()) {}

TQUDFileInfoKeeper::~TQUDFileInfoKeeper()
{
    delete FData;
}

// ---- TQUDFileInfoTrackNumbersHelper ----

void TQUDFileInfoTrackNumbersHelper::Split(UnicodeStringView AText, UnicodeString& ANumber,
                                           UnicodeString& ATotal)
{
    // Splits at the first slash: "3/12" gives "3" and "12", while "7" gives "7" and an empty
    // total. Without a slash, npos makes substr take the whole text.
    const size_t Slash = AText.find(u'/');
    ANumber = AText.substr(0, Slash);
    ATotal = Slash == UnicodeStringView::npos ? UnicodeString() : UnicodeString(AText.substr(Slash + 1));
}

UnicodeString TQUDFileInfoTrackNumbersHelper::Combine(const UnicodeString& ANumber,
                                                      const UnicodeString& ATotal)
{
    // A number that already has a slash brings its own total and wins: "5/10" with the total "12"
    // stays "5/10". An empty total leaves out the slash.
    if (ATotal.empty() || ANumber.find(u'/') != UnicodeString::npos) return ANumber;
    return ANumber + u"/" + ATotal;
}

// ---- TQUDFileInfoUtils ----

UnicodeString TQUDFileInfoUtils::MakeTitle(const UnicodeString& AFileName, const UnicodeString& AArtist,
                                           const UnicodeString& ATitle)
{
    // An artist without a title isn't used; the name then comes from the file, without its
    // extension.
    if (!AArtist.empty() && !ATitle.empty()) return AArtist + u" - " + ATitle;
    if (!ATitle.empty()) return ATitle;
    return zoExtractFileNameWithoutExt(AFileName);
}

UnicodeString TQUDFileInfoUtils::MakeTitle(TQUDCustomFileInfo* AInfo)
{
    return MakeTitle(AInfo->GetFileName(), AInfo->GetValue(qivArtist), AInfo->GetValue(qivTitle));
}

bool TQUDFileInfoUtils::IsImageFile(UnicodeStringView AName)
{
    static constexpr UnicodeStringView Extensions[] = {u".bmp",  u".gif", u".jpg",
                                                       u".jpeg", u".png", u".webp"};
    const size_t Dot = AName.rfind(u'.');
    if (Dot == UnicodeStringView::npos) return false;
    UnicodeStringView Ext = AName.substr(Dot);
    // Cuts query parts off the end until an extension matches. For "cover.jpg?w=300&h=200" the
    // tries are ".jpg?w=300&h=200", ".jpg?w=300" and ".jpg", which matches. The text gets shorter
    // in each round, so the loop ends.
    for (;;) {
        if (std::ranges::any_of(Extensions,
                                [Ext](UnicodeStringView Known) { return zoSameText(Ext, Known); }))
            return true;
        size_t Cut = Ext.rfind(u'&');
        if (Cut == UnicodeStringView::npos) Cut = Ext.rfind(u'?');
        if (Cut == UnicodeStringView::npos) return false;
        Ext = Ext.substr(0, Cut);
    }
}
