/*
 * Reads and writes the tag of ASF files, whose header is a list of objects, each a 16-byte GUID, a
 * 64-bit size and data. Loading walks these objects and the ones nested in the header extension,
 * filling the tag and the stream values, from which the duration and bitrate are worked out at the
 * end. Saving builds a whole new header in memory from the tag and the old objects, then replaces
 * the old header in one step. IsKeptRaw links the two directions: it decides which old attributes
 * are copied as they are because the tag does not carry them.
 */
#include "YUB.FileFormats.WMA.h"

#include "YUB.PredefinedValues.h"
#include "YUB.Tags.ID3v2.h"

#include "RTL.Conversions.h"
#include "ZOL.Classes.ByteBuffer.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.Utils.Encodings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

RTL_DEFINE_CLASS(TYUBTagWMA);
RTL_DEFINE_CLASS(TYUBTagsContainerWMA);
RTL_DEFINE_CLASS(TYUBTagWMAFieldMap);
RTL_DEFINE_CLASS(TYUBTagWMAFiller);
RTL_DEFINE_CLASS(TYUBTagWMAReader);
RTL_DEFINE_CLASS(TYUBTagWMAWriter);

namespace {

// Only the side effect matters: the name is registered during static initialisation.
[[maybe_unused]] const bool TagNameRegistered = (TagsManager()->RegisterTag(u"WMA"), true);

constexpr TYUBAsfGuid HeaderObject = AsfGuid("75B22630-668E-11CF-A6D9-00AA0062CE6C"),
                      FileProperties = AsfGuid("8CABDCA1-A947-11CF-8EE4-00C00C205365"),
                      StreamProperties = AsfGuid("B7DC0791-A9B7-11CF-8EE6-00C00C205365"),
                      HeaderExtension = AsfGuid("5FBF03B5-A92E-11CF-8EE3-00C00C205365"),
                      HeaderExtensionReserved = AsfGuid("ABD3D211-A9BA-11CF-8EE6-00C00C205365"),
                      ContentDescription = AsfGuid("75B22633-668E-11CF-A6D9-00AA0062CE6C"),
                      ExtendedContent = AsfGuid("D2D0A440-E307-11D2-97F0-00A0C95EA850"),
                      MetadataLibrary = AsfGuid("44231C94-9498-49D1-A141-1D134E457054"),
                      Padding = AsfGuid("1806D474-CADF-4509-A4BA-9AABCB96AAE8");

// 24 is the GUID (16) and the size (8); 46 adds the extension's own reserved GUID (16), a 16-bit
// field and the 32-bit length of the nested objects.
constexpr Integer ObjectHeadSize = 24, ExtensionHeadSize = 46;
// An attribute value of the extended content description has a 16-bit length.
constexpr size_t MaxShortValue = 0xFFFF;
// Attributes of other types are not decoded on reading; IsKeptRaw carries them over on saving
// unless the tag's field map knows their name.
constexpr Word atText = 0, atBytes = 1, atNumber = 3;

bool IsGuid(std::string_view AData, const TYUBAsfGuid& AGuid)
{
    return AData.size() >= 16 && std::memcmp(AData.data(), AGuid.data(), 16) == 0;
}

// Folds just a to z, so characters outside ASCII must match exactly.
bool SameAscii(UnicodeStringView A, UnicodeStringView B)
{
    return std::ranges::equal(A, B, [](Char X, Char Y) {
        const auto Fold = [](Char C) { return C >= u'a' && C <= u'z' ? Char(C - 32) : C; };
        return Fold(X) == Fold(Y);
    });
}

// ALength bytes of UTF-16LE, trimmed of characters below 33 (the terminating NUL with them).
UnicodeString ReadText(TYUBLittleEndianReader& AReader, size_t ALength)
{
    const std::string_view Bytes = AReader.Take(ALength);
    // An odd length rounds down: 5 bytes give 2 characters, though all 5 are consumed, which keeps
    // the reader in step with the fields that follow.
    UnicodeString Result(ALength / 2, u'\0');
    for (size_t I = 0; I < Result.size(); ++I)
        Result[I] = Char(Byte(Bytes[2 * I]) | Byte(Bytes[2 * I + 1]) << 8);
    const auto Blank = [](Char C) { return C < 33; };
    const auto First = std::ranges::find_if_not(Result, Blank);
    const auto Last = std::find_if_not(Result.rbegin(), Result.rend(), Blank).base();
    // In a text of blanks alone First ends up behind Last, hence the comparison before the range
    // is built.
    return First < Last ? UnicodeString(First, Last) : UnicodeString();
}

// Appends the low ABytes bytes, lowest first: 0x1234 in 2 bytes becomes 34 12. Higher bytes are
// dropped without notice, so callers must make sure that a length fits its field.
void Put(RawByteString& AOut, UInt64 AValue, size_t ABytes)
{
    for (size_t I = 0; I < ABytes; ++I, AValue >>= 8)
        AOut += char(AValue);
}

// Fills in a size or count that is known only after the data behind it was appended; the bytes
// must already exist.
void PatchLE(RawByteString& AOut, size_t AAt, UInt64 AValue, size_t ABytes)
{
    for (size_t I = 0; I < ABytes; ++I, AValue >>= 8)
        AOut[AAt + I] = char(AValue);
}

// UTF-16LE with the terminating NUL.
RawByteString Wide(const UnicodeString& AText)
{
    RawByteString Result;
    for (const Char C : AText)
        Put(Result, C, 2);
    Result.append(2, '\0');
    return Result;
}

RawByteString Guid(const TYUBAsfGuid& AGuid)
{
    return {reinterpret_cast<const char*>(AGuid.data()), AGuid.size()};
}

// The header objects from offset 30: (GUID view, the whole object).
std::vector<std::string_view> Objects(std::string_view AHeader, Cardinal ACount, size_t AStart)
{
    // The results are views into AHeader, whose buffer must outlive them. AStart must not exceed
    // the size of AHeader, or the unsigned subtraction in the loop condition would wrap.
    std::vector<std::string_view> Result;
    for (size_t At = AStart; Result.size() < ACount && AHeader.size() - At >= size_t(ObjectHeadSize);) {
        UInt64 Size = 0;
        for (size_t I = 24; I-- > 16;)
            Size = Size << 8 | Byte(AHeader[At + I]);
        // A size below 24 would stall or misplace the walk and one beyond the data would run out
        // of it, so the list ends before such an object.
        if (Size < UInt64(ObjectHeadSize) || Size > AHeader.size() - At) break;
        Result.push_back(AHeader.substr(At, size_t(Size)));
        At += size_t(Size);
    }
    return Result;
}

} // namespace

Integer WMARatingToStars(Integer APercent)
{
    // Halves round to even in the default rounding mode: 12 gives 0.48 and 1 star, 50 gives 3
    // stars, 99 gives 3.96 and 5 stars. Zero percent is one star, not "unrated".
    return Integer(std::nearbyint(APercent / 25.0)) + 1;
}

Integer StarsToWMARating(Integer AStars)
{
    // The steps are 0, 25, 50, 75 and 100 for 1 to 5 stars. An unrated 0 would give -25, so the
    // writer calls this for ratings above 0 only.
    return (AStars - 1) * 25;
}

// ---- TYUBTagsContainerWMA ----

TYUBTagsContainerWMA::TYUBTagsContainerWMA()
{
    AddTag(Tag);
}

bool TYUBTagsContainerWMA::Load(TStream* AStream)
{
    // A file may lack the objects that set these, and values left from an earlier load would then
    // distort the duration estimate.
    SDKVersion.clear();
    MaxBitrate = AvgBytesPerSecond = 0;
    if (!TYUBTagWMAFiller::Execute<TYUBTagWMAReader>(AStream, this)) return false;
    // Has to wait until the whole header is read, since the version, bitrate and stream size come
    // from different objects in any order.
    CompleteStreamInfo();
    return true;
}

bool TYUBTagsContainerWMA::Save(TStream* AStream)
{
    return TYUBTagWMAFiller::Execute<TYUBTagWMAWriter>(AStream, this);
}

void TYUBTagsContainerWMA::CompleteStreamInfo()
{
    double Seconds = StreamInfo.Duration / 1000.0;
    const size_t Dot = SDKVersion.find(u'.');
    // "9.00.00.2980" gives 9. A text without a dot gives 0 and so falls under the estimate for
    // versions below 9.
    const Integer Major = Dot == UnicodeString::npos ? 0 : StrToIntDef(SDKVersion.substr(0, Dot).c_str(), 0);
    // The estimates correct what old encoders wrote; a file that names no encoder version (as ffmpeg's)
    // keeps the duration of its file properties.
    const bool Named = !SDKVersion.empty();
    // Bytes times 8 over bits per second: 4,800,000 bytes at 128000 give 300 seconds. An unknown
    // bitrate gives 0 rather than a division by zero.
    if (Named && Major < 9 && MaxBitrate < 320000)
        Seconds = MaxBitrate > 0 ? double(StreamInfo.StreamSize) * 8 / MaxBitrate : 0;
    else if (Named && Major == 9 && MaxBitrate < 256000)
        Seconds = AvgBytesPerSecond > 0
                      ? double(StreamInfo.StreamSize - Int64(MaxBitrate / 8)) / AvgBytesPerSecond - 2.0
                      : 0;
    // The version 9 formula can go below zero for a very short stream, and converting a double
    // outside the range of Cardinal is undefined, so both ends are limited before the cast.
    Seconds = std::max(0.0, std::isfinite(Seconds) ? Seconds : 0.0);
    StreamInfo.Duration = Cardinal(std::min(Seconds * 1000, 4294967295.0));
    StreamInfo.Bitrate = Integer(MaxBitrate / 1000);
}

// ---- TYUBTagWMAFieldMap ----

UnicodeString TYUBTagWMAFieldMap::GetGenreID(TYUBTag* ATag, const TPropInfo*)
{
    Integer Index;
    // Gives the index in parentheses, such as "(17)", or an empty text for a genre without an
    // index, which the writer then leaves out.
    return TryGenreIndex(ATag->GetValue(qivGenre), Index) ? u"(" + IntToStr(Index) + u")" : UnicodeString();
}

void TYUBTagWMAFieldMap::SetGenreID(TYUBTag* ATag, const TPropInfo*, const UnicodeString& AValue)
{
    // Anything shorter than the two parentheses would make the size minus 2 below wrap around. The
    // first and last characters are cut off unseen; if the rest is no number the genre stays as it
    // was.
    if (AValue.size() < 2) return;
    Integer Index;
    if (TryStrToInt(AValue.substr(1, AValue.size() - 2), Index)) ATag->SetValue(qivGenre, GenreName(Index));
}

void TYUBTagWMAFieldMap::Populate()
{
    // A name in this map counts as held by the tag: IsKeptRaw stops copying its old non-text
    // attribute, so its value survives a save only if the writer puts it out from the tag. Keep
    // this table and the one in BuildExtendedContent in step.
    inherited::Populate();
    static constexpr std::pair<const char*, const char16_t*> Keys[] = {
        {"WM/AlbumArtist", u"AlbumArtist"},   {"WM/AlbumTitle", u"Album"},
        {"WM/Author", u"Artist"},             {"WM/BeatsPerMinute", u"BPM"},
        {"WM/CatalogNumber", u"Catalog"},     {"WM/PartOfACompilation", u"PartOfCompilation"},
        {"WM/Composer", u"Composer"},         {"WM/Conductor", u"Conductor"},
        {"WM/Copyright", u"Copyright"},       {"WM/Description", u"Comment"},
        {"WM/EncodedBy", u"EncodedBy"},       {"WM/Genre", u"Genre"},
        {"WM/ISRC", u"ISRC"},                 {"WM/InitialKey", u"Key"},
        {"WM/Writer", u"Lyricist"},           {"WM/Lyrics", u"Lyrics"},
        {"WM/Mood", u"Mood"},                 {"WM/PartOfSet", u"Disk"},
        {"WM/Publisher", u"Publisher"},       {"WM/Title", u"Title"},
        {"WM/Track", u"Track"},               {"WM/TrackNumber", u"Track"},
        {"WM/URL", u"Link"},                  {"WM/Year", u"Date"}};
    for (const auto& [Key, Property] : Keys)
        Add(Key, Property, false);
    // Shares the Genre property with WM/Genre but needs its own accessors, because the file holds
    // an index in parentheses instead of the name.
    Add("WM/GenreID", u"Genre", false, &GetGenreID, &SetGenreID);
}

// ---- TYUBTagWMAFiller ----

TYUBTagWMAFiller::TYUBTagWMAFiller(TYUBTagsContainerWMA* AOwner, TStream* AStream)
    : TYUBTagMappedFiler(AOwner->Tag, AStream), FOwner(AOwner)
{}

UnicodeString TYUBTagWMAFiller::DecodeValue(const RawByteString& AValue, TYUBTagFieldMapItem*)
{
    // Matches ReadAttribute, which turns UTF-16 texts and numbers alike into UTF-8 before they
    // reach the field map.
    return zoDecodeUTF8(AValue);
}

bool TYUBTagWMAFiller::ReadHeader()
{
    Stream()->SetPosition(0);
    // Leaves the stream just behind the fixed header, where the reader's Run expects the first
    // object.
    if (Stream()->Read(FHeader.data(), HeaderSize) != HeaderSize) return false;
    const std::string_view View(reinterpret_cast<const char*>(FHeader.data()), HeaderSize);
    UInt64 Size = 0;
    // The object size is at bytes 16 to 23, lowest first, so the loop runs from 23 down.
    for (size_t I = 24; I-- > 16;)
        Size = Size << 8 | FHeader[I];
    return IsGuid(View, HeaderObject) && Size > 0;
}

bool TYUBTagWMAFiller::IsKeptRaw(const TYUBAsfAttribute& AAttribute)
{
    // Has to precede the text test: the encoder version is a text but goes to the container, not
    // to the tag, so it would be lost on saving.
    if (SameAscii(AAttribute.Name, u"WMFSDKVersion") || SameAscii(AAttribute.Name, u"ID3")) return true;
    // These are rebuilt from the tag: a text became a mapped or custom field, and the picture and
    // the rating have their own properties. Keeping them too would write them twice.
    if (AAttribute.Type == atText || SameAscii(AAttribute.Name, u"WM/Picture") ||
        AAttribute.Name == u"WM/SharedUserRating")
        return false;
    // A number or flag under an unmapped name never reached the tag, so the raw copy is the only
    // way it survives.
    return !TYUBTagFieldMap::Instance<TYUBTagWMAFieldMap>()->Find(zoStringToAnsiString(AAttribute.Name));
}

// ---- TYUBTagWMAReader ----

bool TYUBTagWMAReader::Run()
{
    UInt64 Size = 0;
    for (size_t I = 24; I-- > 16;)
        Size = Size << 8 | FHeader[I];
    // Must be set before the objects are read, as ReadStreamProperties subtracts it from the file
    // size to get the size of the audio.
    SetTagSize(Cardinal(Size));
    // Limited to INT64_MAX first, so that the cast cannot turn a huge declared size negative, and
    // then to the real end of the file.
    const Int64 End = std::min<Int64>(Int64(std::min<UInt64>(Size, UInt64(INT64_MAX))), Stream()->GetSize());
    // The top byte is widened before its shift; as an int, a value of 128 or more would reach the
    // sign bit.
    const Cardinal Count = Cardinal(FHeader[24] | FHeader[25] << 8 | FHeader[26] << 16 | UInt64(FHeader[27]) << 24);
    // An unreadable object ends the walk early, but the result is still true and what was read
    // until then is kept.
    for (Cardinal I = 0; I < Count && ReadObject(End); ++I) {
    }
    return true;
}

// Reads one object that must end by AEnd and moves to the next one; false when no further object
// fits. ReadHeaderExtension calls it again for the nested objects, with the extension's end as the
// limit.
bool TYUBTagWMAReader::ReadObject(Int64 AEnd)
{
    const Int64 Start = Stream()->GetPosition();
    if (AEnd - Start < ObjectHeadSize) return false;
    char Head[ObjectHeadSize];
    Stream()->ReadBuffer(Head, ObjectHeadSize);
    TYUBLittleEndianReader HeadReader({Head + 16, 8});
    const UInt64 Size = HeadReader.Read(8);
    // The size includes the 24-byte head. Checking it against AEnd also bounds the buffer
    // allocated below by what the file really holds.
    if (Size < UInt64(ObjectHeadSize) || Size > UInt64(AEnd - Start)) return false;
    const std::string_view Guid(Head, 16);
    if (IsGuid(Guid, HeaderExtension))
        ReadHeaderExtension(Start, Start + Int64(Size));
    else if (IsGuid(Guid, FileProperties) || IsGuid(Guid, StreamProperties) || IsGuid(Guid, MetadataLibrary) ||
             IsGuid(Guid, ContentDescription) || IsGuid(Guid, ExtendedContent)) {
        std::string Data(size_t(Size) - ObjectHeadSize, '\0');
        Stream()->ReadBuffer(Data.data(), Int64(Data.size()));
        if (IsGuid(Guid, FileProperties))
            ReadFileProperties(Data);
        else if (IsGuid(Guid, StreamProperties))
            ReadStreamProperties(Data);
        else if (IsGuid(Guid, MetadataLibrary))
            ReadMetadataLibrary(Data);
        else if (IsGuid(Guid, ContentDescription))
            ReadContentDescription(Data);
        else
            ReadExtendedContent(Data);
    }
    // The handlers may stop anywhere, a nested walk in particular, so the next object is found
    // from this one's start and size.
    Stream()->SetPosition(Start + Int64(Size));
    return true;
}

void TYUBTagWMAReader::ReadFileProperties(std::string_view AData)
{
    TYUBLittleEndianReader Reader(AData);
    // Passes over the file GUID, the file size and two more 8-byte fields to the play duration in
    // units of 100 ns.
    Reader.Skip(16 + 8 + 16);
    Cardinal Duration = Cardinal(Reader.Read(8) / 10000);
    Reader.Skip(8);
    // The play duration includes the preroll, given in milliseconds: 2,030,000,000 units are
    // 203000 ms, and a preroll of 3000 leaves 200000.
    Duration -= Cardinal(Reader.Read(8));
    FOwner->StreamInfo.Duration = Duration;
    Reader.Skip(12);
    FOwner->MaxBitrate = Reader.Number();
}

void TYUBTagWMAReader::ReadStreamProperties(std::string_view AData)
{
    TYUBLittleEndianReader Reader(AData);
    // 54 bytes of stream fields and the 2-byte format tag of the wave format that follows; the
    // channel count comes next.
    Reader.Skip(56);
    TQUDStreamInfo& Info = FOwner->StreamInfo;
    Info.StreamSize = Stream()->GetSize() - Tag()->TagSize;
    Info.Channels = TQUDChannelsHelper::Make(Word(Reader.Read(2)));
    Info.SampleRate = Reader.Number();
    FOwner->AvgBytesPerSecond = Reader.Number();
    Reader.Skip(2);
    // The limit keeps an arbitrary 16-bit value within the range of SmallInt.
    Info.BitDepth = SmallInt(std::min<UInt64>(Reader.Read(2), 256));
}

void TYUBTagWMAReader::ReadHeaderExtension(Int64 AStart, Int64 AEnd)
{
    if (AEnd - AStart < ExtensionHeadSize) return;
    Stream()->SetPosition(AStart + ExtensionHeadSize);
    while (ReadObject(AEnd)) {
    }
}

void TYUBTagWMAReader::ReadMetadataLibrary(std::string_view AData)
{
    TYUBLittleEndianReader Reader(AData);
    for (UInt64 Count = Reader.Read(2); Count > 0; --Count) {
        // Both lengths stand before the name here, unlike in the extended content description, so
        // they are read first and the name and value taken in that order.
        Reader.Skip(4);
        const size_t NameLength = size_t(Reader.Read(2));
        const Word Type = Word(Reader.Read(2));
        const size_t DataLength = Reader.Number();
        const UnicodeString Name = ReadText(Reader, NameLength);
        const std::string_view Value = Reader.Take(DataLength);
        // Texts and numbers too long for the extended content description are kept here.
        if (Type == atBytes && SameAscii(Name, u"WM/Picture"))
            ReadPicture(Value, true);
        else if (Type == atText || Type == atNumber)
            ReadAttribute({Name, Type, RawByteString()}, Value);
    }
}

// The five lengths come first and the texts follow without separators, so each text is located by
// reading those before it. The fifth, the rating, is not read; it comes from WM/SharedUserRating.
void TYUBTagWMAReader::ReadContentDescription(std::string_view AData)
{
    TYUBLittleEndianReader Reader(AData);
    size_t Lengths[5];
    for (size_t& Length : Lengths)
        Length = size_t(Reader.Read(2));
    static constexpr Integer Indexes[4] = {qivTitle, qivArtist, qivCopyright, qivComment};
    for (size_t I = 0; I < 4; ++I)
        if (Lengths[I] > 0) {
            const UnicodeString Text = ReadText(Reader, Lengths[I]);
            Tag()->SetValue(Indexes[I], Text);
        }
}

void TYUBTagWMAReader::ReadExtendedContent(std::string_view AData)
{
    TYUBLittleEndianReader Reader(AData);
    for (UInt64 Count = Reader.Read(2); Count > 0; --Count) {
        TYUBAsfAttribute Attribute;
        Attribute.Name = ReadText(Reader, size_t(Reader.Read(2)));
        Attribute.Type = Word(Reader.Read(2));
        const size_t Length = size_t(Reader.Read(2));
        // Taken whatever the type is, so that the next attribute starts at the right place even
        // when this one is ignored.
        const std::string_view Value = Reader.Take(Length);
        if (Attribute.Type != atBytes)
            ReadAttribute(Attribute, Value);
        else if (SameAscii(Attribute.Name, u"WM/Picture"))
            ReadPicture(Value, false);
        else if (SameAscii(Attribute.Name, u"ID3") && !Value.empty()) {
            TCustomMemoryStream Id3(Value.data(), Int64(Value.size()));
            const std::unique_ptr<TYUBTagID3v2> Embedded(TYUBTagID3v2::CreateFromStream(&Id3));
            if (Embedded) Tag()->Merge(Embedded.get(), true);
        }
    }
}

void TYUBTagWMAReader::ReadAttribute(TYUBAsfAttribute AAttribute, std::string_view AValue)
{
    TYUBLittleEndianReader Value(AValue);
    if (AAttribute.Type == atText)
        AAttribute.Value = zoEncodeUTF8(ReadText(Value, AValue.size()));
    else if (AAttribute.Type == atNumber) {
        const size_t Length = AValue.size();
        // The length is also the number of bytes to read as an integer. A valid number becomes
        // decimal text, so a track stored as 05 00 00 00 reaches the field map as "5", just like a
        // text.
        if (Length != 1 && Length != 2 && Length != 4 && Length != 8) throw EReadError(u"Incorrect Field Size");
        AAttribute.Value = zoEncodeUTF8(IntToStr(Int64(Value.Read(Length))));
    } else
        return;
    ApplyAttribute(AAttribute);
}

// The order of the tests decides where a value ends up: mapped field, rating, encoder version, and
// custom field last. An encoder version taken as a custom field would be written twice, since it
// is also kept raw. Unmapped numbers are passed over here for the same reason.
void TYUBTagWMAReader::ApplyAttribute(const TYUBAsfAttribute& AAttribute)
{
    const AnsiString Name = zoStringToAnsiString(AAttribute.Name);
    if (FieldMap()->Find(Name))
        ReadValue(Name, AAttribute.Value);
    else if (AAttribute.Name == u"WM/SharedUserRating")
        Tag()->Rating = SmallInt(WMARatingToStars(StrToIntDef(zoDecodeUTF8(AAttribute.Value).c_str(), 0)));
    else if (SameAscii(AAttribute.Name, u"WMFSDKVersion"))
        FOwner->SDKVersion = zoDecodeUTF8(AAttribute.Value);
    else if (AAttribute.Type == atText)
        Tag()->CustomFields()->Add(Name, AAttribute.Value);
}

void TYUBTagWMAReader::ReadPicture(std::string_view AValue, bool AWideLength)
{
    // The first picture found wins, whichever object holds it.
    if (Tag()->GetAlbumArt()) return;
    TYUBLittleEndianReader Reader(AValue);
    Reader.Skip(1);
    // The length field has 32 bits in both places, but a value in the extended content description
    // cannot exceed 65535 bytes, so its low half is enough there and the high half is skipped.
    const size_t Length = AWideLength ? Reader.Number() : size_t(Reader.Read(2));
    if (!AWideLength) Reader.Skip(2);
    // Guards the subtraction below, which would wrap if the stated length left no room for the 5
    // bytes in front.
    if (Length > AValue.size() || AValue.size() - Length < 5) return;
    // The image ends the value, so the two texts before it are skipped by size, without parsing.
    // In a value of 1029 bytes with an image of 1000, that is 24 bytes: "image/jpeg" with its NUL
    // and an empty description.
    Reader.Skip(AValue.size() - Length - 5);
    const std::string_view Image = Reader.Take(Length);
    if (Image.empty()) return;
    TCustomMemoryStream Bytes(Image.data(), Int64(Image.size()));
    Tag()->SetAlbumArt(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Bytes)));
}

// ---- TYUBTagWMAWriter ----

namespace {

// The attributes of an extended content description or metadata library object's data.
std::vector<TYUBAsfAttribute> ReadAttributes(std::string_view AData, bool ALibrary)
{
    // Values stay as raw bytes, so that a kept attribute is written back exactly, whatever its
    // type.
    std::vector<TYUBAsfAttribute> Result;
    TYUBLittleEndianReader Reader(AData);
    for (UInt64 Count = Reader.Read(2); Count > 0; --Count) {
        TYUBAsfAttribute Attribute;
        if (ALibrary) {
            Reader.Skip(4);
            const size_t NameLength = size_t(Reader.Read(2));
            Attribute.Type = Word(Reader.Read(2));
            const size_t Length = Reader.Number();
            Attribute.Name = ReadText(Reader, NameLength);
            Attribute.Value = RawByteString(Reader.Take(Length));
        } else {
            Attribute.Name = ReadText(Reader, size_t(Reader.Read(2)));
            Attribute.Type = Word(Reader.Read(2));
            Attribute.Value = RawByteString(Reader.Take(size_t(Reader.Read(2))));
        }
        Result.push_back(std::move(Attribute));
    }
    return Result;
}

// The counterpart of ReadAttributes. The library form puts both lengths before the name and gives
// the value 32 bits; the other form has 16 bits, so a value above MaxShortValue must never come
// here with ALibrary false.
void PutAttribute(RawByteString& AOut, const TYUBAsfAttribute& AAttribute, bool ALibrary)
{
    const RawByteString Name = Wide(AAttribute.Name);
    if (ALibrary) {
        Put(AOut, 0, 4);
        Put(AOut, Name.size(), 2);
        Put(AOut, AAttribute.Type, 2);
        Put(AOut, AAttribute.Value.size(), 4);
        AOut += Name;
    } else {
        Put(AOut, Name.size(), 2);
        AOut += Name;
        Put(AOut, AAttribute.Type, 2);
        Put(AOut, AAttribute.Value.size(), 2);
    }
    AOut += AAttribute.Value;
}

// An object of the GUID with its attributes.
RawByteString AttributeObject(const TYUBAsfGuid& AGuid, const std::vector<TYUBAsfAttribute>& AAttributes,
                              bool ALibrary)
{
    RawByteString Result = Guid(AGuid);
    Put(Result, 0, 8);
    Put(Result, AAttributes.size(), 2);
    for (const TYUBAsfAttribute& Attribute : AAttributes)
        PutAttribute(Result, Attribute, ALibrary);
    // The size was written as 0 and is filled in now that the attributes are in place; it counts
    // the head too.
    PatchLE(Result, 16, Result.size(), 8);
    return Result;
}

UInt64 ObjectSize(std::string_view AObject)
{
    TYUBLittleEndianReader Reader(AObject.substr(16, 8));
    return Reader.Read(8);
}

} // namespace

bool TYUBTagWMAWriter::Run()
{
    const UInt64 OldSize = ObjectSize({reinterpret_cast<const char*>(FHeader.data()), HeaderSize});
    // Refuses a header that claims to reach beyond the file or to be smaller than its fixed part,
    // before anything is changed.
    if (OldSize > UInt64(Stream()->GetSize()) || OldSize < UInt64(HeaderSize)) return false;
    std::string Old(size_t(OldSize), '\0');
    Stream()->SetPosition(0);
    Stream()->ReadBuffer(Old.data(), Int64(Old.size()));
    const Cardinal Count = Cardinal(FHeader[24] | FHeader[25] << 8 | FHeader[26] << 16 | UInt64(FHeader[27]) << 24);
    // These are views into Old, which must stay unchanged until the new header is complete.
    const auto OldObjects = Objects(Old, Count, HeaderSize);

    std::vector<TYUBAsfAttribute> Kept;
    for (const std::string_view Object : OldObjects)
        if (IsGuid(Object, ExtendedContent))
            for (TYUBAsfAttribute& Attribute : ReadAttributes(Object.substr(ObjectHeadSize), false))
                if (IsKeptRaw(Attribute)) Kept.push_back(std::move(Attribute));
    const bool Delete = Tag()->DeleteTagOnSave;
    // Has to be built before the header objects are copied: BuildExtendedContent fills FLibrary
    // and sets PictureInExtendedContent, and both decide what BuildHeaderExtension writes.
    const RawByteString Descriptions = Delete ? RawByteString() : BuildContentDescription() + BuildExtendedContent(Kept);

    RawByteString Header(reinterpret_cast<const char*>(FHeader.data()), HeaderSize);
    Cardinal NewCount = 0;
    bool HasExtension = false;
    size_t FilePropertiesAt = 0;
    for (const std::string_view Object : OldObjects) {
        // The old descriptions are left out and not counted; new ones are appended below, or none
        // when the tag is deleted.
        if (IsGuid(Object, ContentDescription) || IsGuid(Object, ExtendedContent)) continue;
        // The file size field takes bytes 40 to 47 of this object, so a shorter one must not be
        // patched.
        if (IsGuid(Object, FileProperties) && Object.size() >= size_t(ObjectHeadSize + 24)) FilePropertiesAt = Header.size();
        // Only the first extension is rebuilt; a further one is copied, or the tag's library
        // records would be written twice.
        if (IsGuid(Object, HeaderExtension) && !HasExtension && Object.size() >= size_t(ExtensionHeadSize)) {
            Header += BuildHeaderExtension(Object);
            HasExtension = true;
        } else
            Header += Object;
        ++NewCount;
    }
    const bool NeedsLibrary = !Delete && (!FLibrary.empty() || (Tag()->GetAlbumArt() && !PictureInExtendedContent));
    // Without an extension there is nowhere to put oversized values or a large picture, so a new
    // one is made, but only when there is something for it.
    if (!HasExtension && NeedsLibrary) {
        Header += BuildHeaderExtension({});
        ++NewCount;
    }
    if (!Delete) {
        Header += Descriptions;
        NewCount += 2;
    }
    PatchLE(Header, 16, Header.size(), 8);
    PatchLE(Header, 24, NewCount, 4);
    // Zero can stand for "not found" because the fixed header always comes first. The new file
    // size is the old one with the headers exchanged: 5,000,000 - 6,000 + 7,500 = 5,001,500.
    if (FilePropertiesAt > 0)
        PatchLE(Header, FilePropertiesAt + ObjectHeadSize + 16, UInt64(Stream()->GetSize()) - OldSize + Header.size(), 8);
    TCustomMemoryStream Data(Header.data(), Int64(Header.size()));
    // The first and only write to the stream; an exception before this point leaves the file as it
    // was.
    TagsReplaceRange(Stream(), &Data, 0, Int64(OldSize), FOwner->OnProgress, FOwner);
    return true;
}

// Lays out the object as head, five 16-bit lengths, then the texts in the same order. An absent
// text has length 0 and no bytes, while "Abc" takes 8 with its NUL.
RawByteString TYUBTagWMAWriter::BuildContentDescription()
{
    const UnicodeString Texts[5] = {Tag()->GetValue(qivTitle), Tag()->GetValue(qivArtist),
                                    Tag()->GetValue(qivCopyright), Tag()->GetValue(qivComment),
                                    Tag()->Rating > 0 ? IntToStr(Integer(Tag()->Rating)) : UnicodeString()};
    RawByteString Lengths, Body;
    for (const UnicodeString& Text : Texts) {
        // A text too long for its 16-bit length is left out here; the extended description holds it.
        const RawByteString Bytes = Text.empty() || Text.size() * 2 + 2 > MaxShortValue ? RawByteString() : Wide(Text);
        Put(Lengths, Bytes.size(), 2);
        Body += Bytes;
    }
    RawByteString Result = Guid(ContentDescription);
    // 24 bytes of head and 10 of lengths; the size is known already, so nothing is patched later.
    Put(Result, ObjectHeadSize + 10 + Body.size(), 8);
    return Result + Lengths + Body;
}

RawByteString TYUBTagWMAWriter::BuildExtendedContent(const std::vector<TYUBAsfAttribute>& AKept)
{
    TYUBTag* T = Tag();
    std::vector<TYUBAsfAttribute> Attributes;
    // Leaves out empty values and sends those too long for a 16-bit length to FLibrary, which
    // BuildHeaderExtension writes into the metadata library.
    const auto AddText = [&](UnicodeStringView AName, const UnicodeString& AValue) {
        if (AValue.empty()) return;
        TYUBAsfAttribute Attribute{UnicodeString(AName), atText, Wide(AValue)};
        (Attribute.Value.size() > MaxShortValue ? FLibrary : Attributes).push_back(std::move(Attribute));
    };
    static constexpr std::pair<const char16_t*, Integer> Texts[] = {
        {u"WM/AlbumTitle", qivAlbum},     {u"WM/Conductor", qivConductor},    {u"WM/Writer", qivLyricist},
        {u"WM/AlbumArtist", qivAlbumArtist}, {u"WM/URL", qivLink},         {u"WM/Genre", qivGenre},
        {u"WM/Track", qivTrack},          {u"WM/TrackNumber", qivTrack},      {u"WM/Composer", qivComposer},
        {u"WM/Lyrics", qivLyrics},        {u"WM/Title", qivTitle},            {u"WM/Author", qivArtist},
        {u"WM/Year", qivDate},            {u"WM/Copyright", qivCopyright},    {u"WM/CatalogNumber", qivCatalog},
        {u"WM/ISRC", qivISRC},            {u"WM/InitialKey", qivKey},         {u"WM/EncodedBy", qivEncodedBy},
        {u"WM/PartOfSet", qivDisk},       {u"WM/Publisher", qivPublisher},    {u"WM/Mood", qivMood},
        {u"replaygain_track_gain", qivTrackGain}, {u"replaygain_track_peak", qivTrackPeak},
        {u"replaygain_album_gain", qivAlbumGain}, {u"replaygain_album_peak", qivAlbumPeak}};
    for (const auto& [Name, Index] : Texts)
        AddText(Name, T->GetValue(Index));
    if (T->GetPartOfCompilation()) AddText(u"WM/PartOfACompilation", u"1");
    if (T->GetBPM() > 0) AddText(u"WM/BeatsPerMinute", IntToStr(Integer(T->GetBPM())));
    // Zero means unrated and writes no attribute; reading a 0 percent back would turn it into one
    // star.
    if (T->Rating > 0) {
        RawByteString Percent;
        Put(Percent, Cardinal(StarsToWMARating(T->Rating)), 4);
        Attributes.push_back({u"WM/SharedUserRating", atNumber, Percent});
    }
    AddText(u"WM/GenreID", TYUBTagWMAFieldMap::GetGenreID(T, nullptr));
    for (Integer I = 0; I < T->CustomFields()->Count(); ++I) {
        const TQUDFileInfoCustomField* Field = T->CustomFields()->Items(I);
        AddText(zoStringFromAnsiString(Field->Name), zoDecodeUTF8(Field->Value));
    }
    // A larger image is left to the metadata library with its 32-bit lengths. The flag set here
    // keeps it from being written in both places.
    if (T->GetAlbumArt() && T->GetAlbumArt()->GetDataSize() < 61439) {
        Attributes.push_back({u"WM/Picture", atBytes, PictureValue()});
        PictureInExtendedContent = true;
    }
    for (const TYUBAsfAttribute& Attribute : AKept)
        (Attribute.Value.size() > MaxShortValue ? FLibrary : Attributes).push_back(Attribute);
    return AttributeObject(ExtendedContent, Attributes, false);
}

RawByteString TYUBTagWMAWriter::BuildHeaderExtension(std::string_view AOld)
{
    RawByteString Result = Guid(HeaderExtension);
    // A placeholder: the size at offset 16 and the data length at 42 are patched at the end.
    Put(Result, 0, 8);
    std::vector<TYUBAsfAttribute> Records;
    if (AOld.empty()) {
        Result += Guid(HeaderExtensionReserved);
        Put(Result, 6, 2);
    } else
        Result += AOld.substr(ObjectHeadSize, 18);
    Put(Result, 0, 4);
    if (!AOld.empty())
        for (const std::string_view Object : Objects(AOld, UINT32_MAX, ExtensionHeadSize)) {
            // Old padding is dropped, so it does not pile up in the new header.
            if (IsGuid(Object, Padding)) continue;
            if (!IsGuid(Object, MetadataLibrary)) {
                Result += Object;
                continue;
            }
            // Records the tag does not hold stay; the others are written from the tag.
            try {
                // Kept records of several libraries are gathered into the single one written
                // below.
                for (TYUBAsfAttribute& Record : ReadAttributes(Object.substr(ObjectHeadSize), true))
                    if (IsKeptRaw(Record)) Records.push_back(std::move(Record));
            } catch (const EReadError&) {
                // A damaged library loses the records after the damage.
            }
        }
    // When the tag is deleted, the kept records remain but nothing from the tag is added.
    if (!Tag()->DeleteTagOnSave) {
        Records.insert(Records.end(), FLibrary.begin(), FLibrary.end());
        if (Tag()->GetAlbumArt() && !PictureInExtendedContent)
            Records.push_back({u"WM/Picture", atBytes, PictureValue()});
    }
    if (!Records.empty()) Result += AttributeObject(MetadataLibrary, Records, true);
    PatchLE(Result, 16, Result.size(), 8);
    // The length of the nested objects alone, without the 46 bytes in front of them.
    PatchLE(Result, 42, Result.size() - ExtensionHeadSize, 4);
    return Result;
}

// Builds the layout ReadPicture expects: one byte, the 32-bit image length, the MIME type and
// description as NUL-terminated wide texts, then the image. Callers check first that the tag has
// an album art.
RawByteString TYUBTagWMAWriter::PictureValue()
{
    IZOLDataContainer* Art = Tag()->GetAlbumArt().get();
    UnicodeString Mime = TZOLImageFormatRepository::GetMimeType(Art);
    if (Mime == u"image/jpg") Mime = u"image/jpeg";
    RawByteString Result(1, '\x03');
    Put(Result, Cardinal(Art->GetDataSize()), 4);
    Result += Wide(Mime);
    // The empty description is just its terminating NUL.
    Result.append(2, '\0');
    Result.append(static_cast<const char*>(Art->GetData()), size_t(Art->GetDataSize()));
    return Result;
}
