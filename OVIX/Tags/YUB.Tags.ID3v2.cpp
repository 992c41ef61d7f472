/*
 * Loads versions 2.2 to 2.4 of the tag at a given stream position and saves it at the stream's
 * start in the form TYUBTagID3v2Builder makes. On loading, TYUBTagID3v2Reader checks the header,
 * undoes unsynchronisation, cuts the data into frames and hands pictures, chapters and values to
 * their own methods. Values reach the tag's properties through the field map, by frame ID or by a
 * text key, and keyed frames without a map entry stay raw among the custom fields. The encoding
 * helpers at the top accept text whose encoding byte doesn't fit its content.
 */
#include "YUB.Tags.ID3v2.h"

#include "YUB.PredefinedValues.h"

#include "ZOL.Classes.Streams.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>

namespace {

// Tags beyond this size are not loaded.
constexpr Cardinal MaxTagSize = 256u << 20;
// How many bytes behind the picture's description are tried as the start of an image.
constexpr size_t PictureSearchLength = 256;

// The array size must match the number of names: a missing one would leave a null pointer for IdOf
// to read. The order is free, since KnownFrames sorts the IDs.
constexpr std::array<const char*, 111> FourCharFrames = {
    "XHD3", "AENC", "APIC", "ASPI", "COMM", "COMR", "ENCR", "EQU2", "EQUA", "ETCO", "GEOB", "GRID", "IPLS",
    "LINK", "MCDI", "MLLT", "OWNE", "PCNT", "POPM", "POSS", "PRIV", "RBUF", "RGAD", "RVA2", "RVRB", "SEEK",
    "SIGN", "SYLT", "SYTC", "TALB", "TBPM", "TCMP", "TCOM", "TCON", "TCOP", "TDAT", "TDEN", "TDLY", "TDOR",
    "TDRC", "TDRL", "TDTG", "TENC", "TEXT", "TFLT", "TIME", "TIPL", "TIT1", "TIT2", "TIT3", "TKEY", "TLAN",
    "TLEN", "TMCL", "TMED", "TMOO", "TOAL", "TOFN", "TOLY", "TOPE", "TORY", "TOWN", "TPE1", "TPE2", "TPE3",
    "TPE4", "TPOS", "TPRO", "TPUB", "TRCK", "TRDA", "TRSN", "TRSO", "TSIZ", "TSO2", "TSOA", "TSOC", "TSOP",
    "TSOT", "TSRC", "TSSE", "TSST", "TXXX", "TYER", "UFID", "USER", "USLT", "WCOM", "WCOP", "WOAF", "WOAR",
    "WOAS", "WORS", "WPAY", "WPUB", "WXXX", "XRVA", "TGID", "TDES", "TCAT", "WFED", "ISRC", "RVAD", "PCST",
    "CTOC", "CHAP", "NCON", "GRP1", "TT22", "MVNM", "MVIN"};
constexpr std::array<const char*, 71> ThreeCharFrames = {
    "BUF", "CNT", "COM", "CRA", "CRM", "EQU", "ETC", "GEO", "IPL", "LNK", "MCI", "MLL", "PIC", "POP", "REV",
    "RVA", "SLT", "STC", "TAL", "TBP", "TCM", "TCO", "TCP", "TCR", "TDA", "TDY", "TEN", "TFT", "TIM", "TKE",
    "TLA", "TLE", "TMT", "TOA", "TOF", "TOL", "TOR", "TOT", "TP1", "TP2", "TP3", "TP4", "TPA", "TPB", "TRC",
    "TRD", "TRK", "TSI", "TSS", "TT1", "TT2", "TT3", "TXT", "TXX", "TYE", "UFI", "ULT", "WAF", "WAR", "WAS",
    "WCM", "WCP", "WPB", "WXX", "TDR", "GP1", "TS2", "TSA", "TSP", "TSC", "TST"};

// Packs the first character into the lowest byte: "TIT2" gives 0x32544954 and "TT2" gives
// 0x00325454. The zero top byte keeps three-character IDs apart from four-character ones. The
// packing must agree with ID3v2FrameID, whose values are looked up among these.
constexpr Cardinal IdOf(const char* AName, size_t ALength)
{
    Cardinal Result = 0;
    for (size_t I = 0; I < ALength; ++I)
        Result |= Cardinal(Byte(AName[I])) << (8 * I);
    return Result;
}

// Built on first use and sorted, which the binary search in ID3v2IsKnownFrame depends on.
const std::vector<Cardinal>& KnownFrames()
{
    static const std::vector<Cardinal> Frames = [] {
        std::vector<Cardinal> Result;
        for (const char* Name : FourCharFrames)
            Result.push_back(IdOf(Name, 4));
        for (const char* Name : ThreeCharFrames)
            Result.push_back(IdOf(Name, 3));
        std::ranges::sort(Result);
        return Result;
    }();
    return Frames;
}

constexpr Cardinal idAPIC = ID3v2FrameID("APIC"), idPIC = ID3v2FrameID("PIC"), idCHAP = ID3v2FrameID("CHAP"),
                   idCTOC = ID3v2FrameID("CTOC"), idCOMM = ID3v2FrameID("COMM"), idCOM = ID3v2FrameID("COM"),
                   idPRIV = ID3v2FrameID("PRIV"), idTXXX = ID3v2FrameID("TXXX"), idTXX = ID3v2FrameID("TXX"),
                   idPOPM = ID3v2FrameID("POPM"), idTCON = ID3v2FrameID("TCON"), idTCO = ID3v2FrameID("TCO"),
                   idUSLT = ID3v2FrameID("USLT"), idULT = ID3v2FrameID("ULT"), idWXXX = ID3v2FrameID("WXXX"),
                   idWXX = ID3v2FrameID("WXX"), idTPE1 = ID3v2FrameID("TPE1"), idTPE2 = ID3v2FrameID("TPE2"),
                   idTIT2 = ID3v2FrameID("TIT2"), idTT2 = ID3v2FrameID("TT2");

// The caller makes sure that ACount bytes exist at AOffset; beyond four bytes the upper ones would
// be shifted out.
Cardinal BigEndian(std::string_view ABytes, size_t AOffset, size_t ACount)
{
    Cardinal Result = 0;
    for (size_t I = 0; I < ACount; ++I)
        Result = Result << 8 | Byte(ABytes[AOffset + I]);
    return Result;
}

// Takes seven bits from each of four bytes: 00 00 1F 76 gives 31 * 128 + 118 = 4086. The top bits
// are masked off, not checked.
Cardinal SyncSafe(std::string_view ABytes, size_t AOffset)
{
    Cardinal Result = 0;
    for (size_t I = 0; I < 4; ++I)
        Result = Result << 7 | (Byte(ABytes[AOffset + I]) & 0x7F);
    return Result;
}

// Every 00 that follows an FF dropped.
std::string Resynchronised(std::string_view AData)
{
    std::string Result;
    Result.reserve(AData.size());
    // The test looks at the input, not at the result, so FF 00 00 loses just its first zero and
    // becomes FF 00.
    for (size_t I = 0; I < AData.size(); ++I)
        if (!(AData[I] == '\0' && I > 0 && Byte(AData[I - 1]) == 0xFF)) Result += AData[I];
    return Result;
}

// The offset behind the byte-order mark that follows a 00 or 01 byte, and its order; npos without one.
size_t FindByteOrderMark(std::string_view ABytes, bool& ABigEndian)
{
    for (size_t I = 0; I + 2 < ABytes.size(); ++I) {
        if (ABytes[I] != '\0' && ABytes[I] != '\x01') continue;
        const Byte A = Byte(ABytes[I + 1]), B = Byte(ABytes[I + 2]);
        if ((A == 0xFF && B == 0xFE) || (A == 0xFE && B == 0xFF)) {
            ABigEndian = A == 0xFE;
            return I + 3;
        }
        // A mark that unsynchronisation split with a zero, FF 00 FE or FE 00 FF. A ^ 1 turns
        // either half into the other, and the offset returned lies one byte further.
        if (I + 3 < ABytes.size() && B == 0 && (A == 0xFF || A == 0xFE) && Byte(ABytes[I + 3]) == (A ^ 1)) {
            ABigEndian = A == 0xFE;
            return I + 4;
        }
    }
    return std::string_view::npos;
}

// UTF-16 without the marks met before each value; an odd last byte is dropped.
UnicodeString DecodeUTF16(std::string_view ABytes, bool ABigEndian)
{
    UnicodeString Result;
    Result.reserve(ABytes.size() / 2);
    for (size_t I = 0; I + 1 < ABytes.size(); I += 2) {
        const Byte Low = Byte(ABytes[I + (ABigEndian ? 1 : 0)]),
                   High = Byte(ABytes[I + (ABigEndian ? 0 : 1)]);
        const Char C = Char(High << 8 | Low);
        // Marks are dropped wherever they stand, because a description and its text may each bring
        // one. Zero characters stay, as SplitAtNul and DecodeMultiValue need them as separators.
        if (C != 0xFEFF) Result += C;
    }
    return Result;
}

// UTF-8 (a UTF-8 mark skipped, trailing blanks and control characters dropped); empty for invalid bytes.
UnicodeString DecodeUTF8(std::string_view ABytes)
{
    if (ABytes.starts_with("\xEF\xBB\xBF")) ABytes.remove_prefix(3);
    UnicodeString Result = zoDecodeUTF8(ABytes);
    // Zero characters count as control characters here, so terminators at the end go too, while
    // those between values stay.
    while (!Result.empty() && Result.back() <= 32)
        Result.pop_back();
    return Result;
}

// The text before the first NUL, and the rest behind it.
void SplitAtNul(const UnicodeString& AText, UnicodeString& AFirst, UnicodeString& ARest)
{
    // "a", NUL, "b", NUL, "c" gives "a" and, as the rest, "b", NUL, "c". Without a NUL the whole
    // text is the first part and the rest is empty.
    const size_t Nul = AText.find(u'\0');
    AFirst = AText.substr(0, Nul);
    ARest = Nul == UnicodeString::npos ? UnicodeString() : AText.substr(Nul + 1);
}

// The offset behind the NUL that ends a string of the encoding at AOffset (two NUL bytes at an even
// distance for the UTF-16 encodings); the end when there is none.
size_t SkipString(std::string_view AData, size_t AOffset, Byte AEncoding)
{
    if (AEncoding == 1 || AEncoding == 2) {
        // Steps by whole UTF-16 units: in 61 00 00 00 the terminator is the second pair and 4 is
        // returned, while a bytewise search would stop in the middle of the "a".
        for (size_t I = AOffset; I + 1 < AData.size(); I += 2)
            if (AData[I] == '\0' && AData[I + 1] == '\0') return I + 2;
        return AData.size();
    }
    // An offset at or behind the end finds nothing and gives the size, so calls can be chained
    // without a check between them.
    const size_t Nul = AData.find('\0', AOffset);
    return Nul == std::string_view::npos ? AData.size() : Nul + 1;
}

// The host of a link "scheme://host/rest" as its start and end.
template <class TView> void FindHost(TView ALink, size_t& AStart, size_t& AEnd)
{
    using C = typename TView::value_type;
    // Zero-terminated arrays of the view's own character type, so the search works for both narrow
    // and wide links.
    static constexpr C SchemeEnd[] = {':', '/', '/', 0};
    static constexpr C HostEnds[] = {'/', ':', '?', '#', 0};
    const size_t Scheme = ALink.find(SchemeEnd);
    AStart = Scheme == TView::npos ? 0 : Scheme + 3;
    AEnd = std::min(ALink.find_first_of(HostEnds, AStart), ALink.size());
}

} // namespace

// Just the host is turned into Punycode; scheme, port and path go through the ANSI conversion.
// ID3v2DecodeLink cuts at the same places to reverse this.
AnsiString ID3v2EncodeLink(UnicodeStringView ALink)
{
    size_t Start, End;
    FindHost(ALink, Start, End);
    return zoStringToAnsiString(ALink.substr(0, Start)) +
           TZOLPunycode::EncodeDomain(ALink.substr(Start, End - Start)) +
           zoStringToAnsiString(ALink.substr(End));
}

UnicodeString ID3v2DecodeLink(std::string_view ALink)
{
    size_t Start, End;
    FindHost(ALink, Start, End);
    return zoStringFromAnsiString(ALink.substr(0, Start), 0) +
           TZOLPunycode::DecodeDomain(ALink.substr(Start, End - Start)) +
           zoStringFromAnsiString(ALink.substr(End), 0);
}

bool ID3v2IsKnownFrame(Cardinal AID)
{
    return std::ranges::binary_search(KnownFrames(), AID);
}

// ---- TID3v2Encoding ----

UnicodeString TID3v2Encoding::Decode(std::string_view ABytes)
{
    if (ABytes.empty()) return {};
    bool BigEndian = false;
    const size_t Mark = FindByteOrderMark(ABytes, BigEndian);
    // The first byte names the encoding and isn't part of the text, except in the default branch,
    // where it is no known encoding and is decoded along with the rest.
    const std::string_view Rest = ABytes.substr(1);
    switch (Byte(ABytes[0])) {
    case 0:
    case 3: {
        // UTF-16 stored under encoding byte 0: a mark found in the data outweighs the byte.
        if (Byte(ABytes[0]) == 0 && Mark != std::string_view::npos)
            return DecodeUTF16(ABytes.substr(Mark), BigEndian);
        // UTF-8 is tried first for both encodings. An empty result from bytes that aren't empty is
        // taken as a failed decoding, and the bytes are read as ANSI text instead.
        UnicodeString Text = DecodeUTF8(Rest);
        return Text.empty() && !Rest.empty() ? zoStringFromAnsiString(Rest, 0) : Text;
    }
    case 1:
        // Without a mark the text is taken as little-endian.
        return Mark != std::string_view::npos ? DecodeUTF16(ABytes.substr(Mark), BigEndian)
                                              : DecodeUTF16(Rest, false);
    case 2: {
        UnicodeString Result;
        for (size_t I = 1; I + 1 < ABytes.size(); I += 2) {
            if (ABytes[I] == '\0' && ABytes[I + 1] == '\0') break;
            if (Byte(ABytes[I + 1]) == 0xFF) continue;
            Result += Char(Byte(ABytes[I]) << 8 | Byte(ABytes[I + 1]));
        }
        return zoTrim(Result);
    }
    default: {
        if (Mark != std::string_view::npos) return DecodeUTF16(ABytes.substr(Mark), BigEndian);
        UnicodeString Text = DecodeUTF8(ABytes);
        return Text.empty() ? TQUDTagsEncoding::Decode(ABytes) : Text;
    }
    }
}

// Writes little-endian units in every case; the options just put the encoding byte and the mark in
// front. With 0 the result is the bare text, as the mood in a PRIV frame needs it.
RawByteString TID3v2Encoding::Encode(UnicodeStringView AText, Byte AOptions)
{
    RawByteString Result;
    Result.reserve(AText.size() * 2 + 3);
    if (AOptions & eoEncodingByte) Result += '\x01';
    if (AOptions & eoByteOrderMark) Result += "\xFF\xFE";
    for (const Char C : AText) {
        Result += char(C & 0xFF);
        Result += char(C >> 8);
    }
    return Result;
}

// ---- TID3v2BytesStream ----

RTL_DEFINE_CLASS(TID3v2BytesStream);

void TID3v2BytesStream::WriteCardinal(Cardinal AValue)
{
    const Byte Bytes[4] = {Byte(AValue >> 24), Byte(AValue >> 16), Byte(AValue >> 8), Byte(AValue)};
    WriteBuffer(Bytes, 4);
}

// The counterpart of SyncSafe: 4086 is written as 00 00 1F 76. Four times seven bits hold values
// below 2^28; higher bits are lost.
void TID3v2BytesStream::WriteSyncSafe(Cardinal AValue)
{
    const Byte Bytes[4] = {Byte(AValue >> 21 & 0x7F), Byte(AValue >> 14 & 0x7F), Byte(AValue >> 7 & 0x7F),
                           Byte(AValue & 0x7F)};
    WriteBuffer(Bytes, 4);
}

// ---- TYUBTagID3v2 ----

RTL_REGISTER_CLASS(TYUBTagID3v2);

namespace {
[[maybe_unused]] const bool TagNameRegistered = (TagsManager()->RegisterTag(u"ID3v2"), true);
} // namespace

TYUBTagID3v2::TYUBTagID3v2() : FChapters(TQUDChapters::Create())
{
    TagName = u"ID3v2";
}

TYUBTagID3v2::~TYUBTagID3v2()
{
    delete FChapters;
}

bool TYUBTagID3v2::IsEmpty()
{
    // Chapters count as content, so a tag holding nothing else is still written by SaveToStream.
    return inherited::IsEmpty() && FChapters->Count() == 0;
}

void TYUBTagID3v2::AssignCore(TQUDCustomFileInfo* ASource)
{
    inherited::AssignCore(ASource);
    // Chapters are taken over from a tag of this class; with another source the present ones stay.
    if (auto* Source = dynamic_cast<TYUBTagID3v2*>(ASource)) FChapters->Assign(Source->FChapters);
}

// The size with header and footer, 0 where no tag starts. The stream position is put back, which
// Read relies on: it calls this between the header and the data. A stored size of 4086 gives 4096,
// or 4106 with a footer.
Cardinal TYUBTagID3v2::GetTagSize(TStream* AStream, Int64 APosition)
{
    const Int64 Saved = AStream->GetPosition();
    char Header[10];
    AStream->SetPosition(APosition);
    const Int64 Read = AStream->Read(Header, 10);
    AStream->SetPosition(Saved);
    if (Read != 10 || std::string_view(Header, 3) != "ID3") return 0;
    const std::string_view View(Header, 10);
    // A version 2.4 footer repeats the header behind the frames.
    return SyncSafe(View, 6) + 10 + (Header[3] == 4 && (Byte(Header[5]) & 0x10) ? 10 : 0);
}

void TYUBTagID3v2::SkipTag(TStream* AStream, Int64 APosition)
{
    // Without a tag the size is 0 and the stream ends up at APosition.
    AStream->SetPosition(APosition + GetTagSize(AStream, APosition));
}

TYUBTagID3v2* TYUBTagID3v2::CreateFromStream(TStream* AStream)
{
    // The pointer owns the tag until loading has succeeded, so an exception on the way doesn't
    // leak it.
    std::unique_ptr<TYUBTagID3v2> Tag(Create());
    Tag->LoadFromStream(AStream, 0);
    return Tag.release();
}

void TYUBTagID3v2::LoadFromStream(TStream* AStream, Int64 APosition)
{
    AStream->SetPosition(APosition);
    std::unique_ptr<TYUBTagID3v2Reader> Reader(TYUBTagID3v2Reader::Create(this, AStream));
    Reader->Read();
}

void TYUBTagID3v2::SaveToStream(TStream* AStream, const TYUBProgressEvent& AOnProgress)
{
    const Cardinal OldSize = GetTagSize(AStream, 0);
    TMemoryStream Data;
    if (DeleteTagOnSave) {
        // Replacing the old range with an empty stream removes the tag.
        if (OldSize > 0) TagsReplaceRange(AStream, &Data, 0, OldSize, AOnProgress, this);
        return;
    }
    // An empty tag isn't added to a file without one. Over an old tag it is still written, then as
    // a header with padding and no frames.
    if (OldSize == 0 && IsEmpty()) return;
    const RawByteString Tag = TYUBTagID3v2Builder(this).Build(OldSize);
    Data.WriteBuffer(Tag.data(), Int64(Tag.size()));
    Data.SetPosition(0);
    // An OldSize of 0 inserts the tag at the start. The minimum guards against an old header that
    // claims more bytes than the file has.
    TagsReplaceRange(AStream, &Data, 0, std::min<Int64>(OldSize, AStream->GetSize()), AOnProgress, this);
}

// ---- TYUBTagID3v2FieldMap ----

RTL_DEFINE_CLASS(TYUBTagID3v2FieldMap);

// Maps both the three-character IDs of version 2.2 and the four-character ones to the same
// properties. An ID that is known but has no entry here can still be cut out by ReadFrames.
void TYUBTagID3v2FieldMap::Populate()
{
    inherited::Populate();
    Add(ID3v2FrameID("TP2"), u"AlbumArtist", false);
    Add(ID3v2FrameID("TPE2"), u"AlbumArtist", true);
    Add(ID3v2FrameID("TP3"), u"Conductor", false);
    Add(ID3v2FrameID("TPE3"), u"Conductor", false);
    Add(ID3v2FrameID("TAL"), u"Album", false);
    Add(ID3v2FrameID("TALB"), u"Album", false);
    Add(ID3v2FrameID("TMOO"), u"Mood", false);
    Add(ID3v2FrameID("TP1"), u"Artist", false);
    Add(ID3v2FrameID("TPE1"), u"Artist", true);
    Add(ID3v2FrameID("TCM"), u"Composer", true);
    Add(ID3v2FrameID("TCOM"), u"Composer", true);
    Add(ID3v2FrameID("TCR"), u"Copyright", false);
    Add(ID3v2FrameID("TCOP"), u"Copyright", false);
    Add(ID3v2FrameID("TEN"), u"EncodedBy", false);
    Add(ID3v2FrameID("TENC"), u"EncodedBy", false);
    Add(ID3v2FrameID("TCO"), u"Genre", true);
    Add(ID3v2FrameID("TCON"), u"Genre", true);
    Add(ID3v2FrameID("WXX"), u"Link", false);
    Add(ID3v2FrameID("WXXX"), u"Link", false);
    Add(ID3v2FrameID("TT2"), u"Title", false);
    Add(ID3v2FrameID("TIT2"), u"Title", false);
    Add(ID3v2FrameID("TRK"), u"Track", false);
    Add(ID3v2FrameID("TRCK"), u"Track", false);
    Add(ID3v2FrameID("TYE"), u"Date", false);
    Add(ID3v2FrameID("TYER"), u"Date", false);
    Add(ID3v2FrameID("TDRC"), u"Date", false);
    Add(ID3v2FrameID("ULT"), u"Lyrics", false);
    Add(ID3v2FrameID("USLT"), u"Lyrics", false);
    Add(ID3v2FrameID("POPM"), u"Rating", false);
    Add(ID3v2FrameID("TBPM"), u"BPM", false);
    Add(ID3v2FrameID("TCMP"), u"PartOfCompilation", false);
    Add(ID3v2FrameID("TPA"), u"DiskNumber", false);
    Add(ID3v2FrameID("TPOS"), u"DiskNumber", false);
    Add(ID3v2FrameID("TPUB"), u"Publisher", true);
    Add(ID3v2FrameID("TEXT"), u"Lyricist", true);
    Add(ID3v2FrameID("TSRC"), u"ISRC", false);
    Add(ID3v2FrameID("TKE"), u"Key", false);
    Add(ID3v2FrameID("TKEY"), u"Key", false);
    // From here on the keys are texts, matched by ReadKeyedFrame against a frame's description or
    // owner. "COMM" itself is the key of a comment without a description.
    Add("COMM", u"Comment", false);
    Add("Catalog Number", u"Catalog", false);
    Add("MusicMatch_Mood", u"Mood", false);
    Add("WM/Mood", u"Mood", false);
    Add("Mood", u"Mood", false);
    Add("Band", u"AlbumArtist", false);
    Add("BPM (beats per minute)", u"BPM", false);
    Add("Composer", u"Composer", true);
    Add("Publisher", u"Publisher", true);
    Add("Copyright message", u"Copyright", false);
    Add("Lyrics", u"Lyrics", false);
}

// ---- TYUBTagID3v2Reader ----

RTL_DEFINE_CLASS(TYUBTagID3v2Reader);

TYUBTagID3v2Reader::TYUBTagID3v2Reader(TYUBTagID3v2* ATag, TStream* AStream)
    : TYUBTagMappedFiler(ATag, AStream), FTag(ATag)
{
    JoinValues = false;
    ConvertValues = true;
}

void TYUBTagID3v2Reader::Read()
{
    // Set first, so that every early return before the real size is known leaves 0.
    SetTagSize(0);
    const Int64 Start = Stream()->GetPosition();
    char Header[10];
    if (Stream()->Read(Header, 10) != 10 || std::string_view(Header, 3) != "ID3") return;
    FMajor = Byte(Header[3]);
    const Byte Flags = Byte(Header[5]);
    const Cardinal Total = SyncSafe(std::string_view(Header, 10), 6) + 10;
    // Checked before the data is allocated: the size comes from the file and can be up to 256 MB
    // of claimed content. Total leaves out a footer, which the tag size set next includes.
    if (FMajor < 2 || FMajor > 4 || Total > MaxTagSize || Start + Total > Stream()->GetSize()) return;
    SetTagSize(TYUBTagID3v2::GetTagSize(Stream(), Start));
    // Lets DecodeMultiValue split values at '/', which it does for versions before 2.4.
    OldVersion = FMajor < 4;
    // A whole version 2.2 tag compressed (this flag there) is not readable.
    if (FMajor == 2 && (Flags & 0x40)) return;
    std::string Data(Total - 10, '\0');
    Stream()->ReadBuffer(Data.data(), Int64(Data.size()));
    // Before 2.4 the sizes inside count the bytes before unsynchronisation, so it is undone over the whole
    // tag first; 2.4 sizes count the stored bytes and each frame is resynchronised on its own.
    if (Flags & 0x80) {
        if (FMajor == 4)
            FUnsynchronised = true;
        else
            Data = Resynchronised(Data);
    }
    std::string_view Frames = Data;
    if (Flags & 0x40) {
        // The extended header's own size: 2.3 counts the bytes after its size field, 2.4 all of them.
        if (Frames.size() < 4) return;
        const size_t Size = FMajor == 3 ? size_t(BigEndian(Frames, 0, 4)) + 4 : SyncSafe(Frames, 0);
        if (Size > Frames.size()) return;
        Frames.remove_prefix(Size);
    }
    ReadFrames(Frames);
}

// Returns false, which ends the callers' loops, when the header doesn't fit, the size is negative
// or the ID is unknown. In the first case AFrame and ASize are left untouched.
bool TYUBTagID3v2Reader::ReadFrameHeader(std::string_view AData, size_t AOffset, TFrame& AFrame,
                                         Int64& ASize) const
{
    const size_t HeaderSize = FMajor == 2 ? 6 : 10;
    if (AOffset + HeaderSize > AData.size()) return false;
    if (FMajor == 2) {
        AFrame.ID = IdOf(AData.data() + AOffset, 3);
        ASize = BigEndian(AData, AOffset + 3, 3);
        AFrame.Flags = 0;
    } else {
        AFrame.ID = IdOf(AData.data() + AOffset, 4);
        // Version 2.4 stores the size with seven bits per byte, 2.3 as a plain number. The cast to
        // Integer makes 0x80000000 and above negative, so the check at the end rejects them.
        ASize = FMajor == 4 ? Int64(SyncSafe(AData, AOffset + 4))
                            : Int64(Integer(BigEndian(AData, AOffset + 4, 4)));
        // The status byte is the low one, the format byte the high one.
        AFrame.Flags = Word(Byte(AData[AOffset + 8]) | Byte(AData[AOffset + 9]) << 8);
    }
    // Padding has the ID 0, which isn't in the list, so reading frames stops where padding begins.
    return ASize >= 0 && ID3v2IsKnownFrame(AFrame.ID);
}

// Tries every byte offset from AFrom on, to get back in step after a wrong size. The known-frame
// list is what keeps arbitrary data from passing as a header.
size_t TYUBTagID3v2Reader::FindFrameHeader(std::string_view AData, size_t AFrom) const
{
    TFrame Frame;
    Int64 Size;
    for (size_t Offset = AFrom; Offset < AData.size(); ++Offset)
        if (ReadFrameHeader(AData, Offset, Frame, Size)) return Offset;
    return std::string_view::npos;
}

void TYUBTagID3v2Reader::ReadFrames(std::string_view AData)
{
    const size_t HeaderSize = FMajor == 2 ? 6 : 10;
    size_t Offset = 0;
    TFrame Frame;
    Int64 Size;
    while (ReadFrameHeader(AData, Offset, Frame, Size)) {
        const size_t DataStart = Offset + HeaderSize;
        size_t Length = size_t(Size);
        if (Size > Int64(AData.size() - DataStart)) {
            // Runs past the end: up to the next frame header, else to the end.
            const size_t Next = FindFrameHeader(AData, DataStart);
            Length = (Next == std::string_view::npos ? AData.size() : Next) - DataStart;
        } else if (AData.size() - (DataStart + Length) > 10) {
            // Sizes written in the wrong form: the next header is searched for where this one points.
            TFrame Following{};
            Int64 FollowingSize;
            const size_t End = DataStart + Length;
            const bool Readable = ReadFrameHeader(AData, End, Following, FollowingSize);
            // A 2.4 frame of 200 bytes whose size was written plainly as 00 00 00 C8 reads as 72.
            // No header is found at 72, so the search goes on to the one at 200 and corrects the
            // length. An ID of 0 means padding or no room for a header, and the length stands.
            if (!Readable && Following.ID != 0) {
                const size_t Next = FindFrameHeader(AData, End);
                if (Next != std::string_view::npos) Length = Next - DataStart;
            }
        }
        // The tag-wide flag of version 2.4 is passed on to the frame, where ReadFrame handles it
        // like the frame's own.
        if (FUnsynchronised) Frame.Flags |= 0x0200;
        Frame.Data = AData.substr(DataStart, Length);
        ReadFrame(Frame);
        Offset = DataStart + Length;
    }
}

void TYUBTagID3v2Reader::ReadFrame(const TFrame& AFrame)
{
    std::string_view Data = AFrame.Data;
    // The format byte sits in the high half of Flags, so its bit 0x08 in version 2.4 is tested as
    // 0x0800 and 0x80 in 2.3 as 0x8000. Compressed frames are skipped.
    const bool Compressed = FMajor == 4 ? AFrame.Flags & 0x0800 : AFrame.Flags & 0x8000;
    if (Data.empty() || Compressed) return;
    // A group identifier byte, and the data length of version 2.4, come before the data.
    if (AFrame.Flags & (FMajor == 4 ? 0x4000 : 0x2000)) Data.remove_prefix(std::min<size_t>(1, Data.size()));
    if (FMajor == 4 && (AFrame.Flags & 0x0100)) Data.remove_prefix(std::min<size_t>(4, Data.size()));
    // Must come after the extra bytes are removed: they precede the data and would otherwise end
    // up in the value.
    const std::string Bytes = AFrame.Flags & 0x0200 ? Resynchronised(Data) : std::string(Data);
    // CTOC is dropped on purpose of the chain below: the builder makes a new table of contents
    // from the chapters.
    if (AFrame.ID == idAPIC || AFrame.ID == idPIC)
        ReadPicture(AFrame, Bytes);
    else if (AFrame.ID == idCHAP)
        ReadChapter(Bytes);
    else if (AFrame.ID != idCTOC)
        ReadValue(AFrame.ID, Bytes);
}

void TYUBTagID3v2Reader::ReadPicture(const TFrame& AFrame, std::string_view AData)
{
    const Byte Encoding = Byte(AData[0]);
    size_t Offset = 1;
    // Version 2.2 has a three-character image format here, the later versions a zero-terminated
    // MIME type in single bytes, whatever the frame's encoding.
    if (AFrame.ID == idPIC || FMajor == 2)
        Offset += 3;
    else
        Offset = SkipString(AData, Offset, 0);
    if (Offset >= AData.size()) return;
    const Byte PictureType = Byte(AData[Offset++]);
    Offset = SkipString(AData, Offset, Encoding);
    // Some taggers leave bytes before the image: it starts where an image format is recognised.
    const size_t Limit = std::min(AData.size(), Offset + PictureSearchLength);
    for (size_t At = Offset; At < Limit; ++At)
        if (TZOLImageFormatRepository::GetFormat(reinterpret_cast<const Byte*>(AData.data()) + At,
                                                 Integer(AData.size() - At))) {
            Offset = At;
            break;
        }
    // The first picture of any type is taken, and after that just one of type 3 replaces it. The
    // order of pictures in the tag therefore doesn't keep such a picture from winning.
    if (FTag->GetAlbumArt() && PictureType != 3) return;
    if (Offset >= AData.size()) {
        FTag->SetAlbumArt(nullptr);
        return;
    }
    TCustomMemoryStream Image(AData.data() + Offset, Int64(AData.size() - Offset));
    FTag->SetAlbumArt(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Image)));
}

void TYUBTagID3v2Reader::ReadChapter(std::string_view AData)
{
    size_t Offset = SkipString(AData, 0, 0);
    // Behind the zero-terminated element name stand four 32-bit values: start, finish and two more
    // that are skipped. Times are milliseconds, so 90500 gives 90.5 seconds.
    if (Offset + 16 > AData.size()) return;
    const double Start = BigEndian(AData, Offset, 4) / 1000.0;
    const double Finish = BigEndian(AData, Offset + 4, 4) / 1000.0;
    Offset += 16;
    TFrame Sub;
    Int64 Size;
    // The title is one of the sub-frames.
    while (ReadFrameHeader(AData, Offset, Sub, Size)) {
        const size_t DataStart = Offset + 10;
        const size_t Length = size_t(std::min<Int64>(Size, Int64(AData.size() - DataStart)));
        if (Sub.ID == idTIT2 || Sub.ID == idTT2) {
            UnicodeString Title, Rest;
            SplitAtNul(TID3v2Encoding::Decode(AData.substr(DataStart, Length)), Title, Rest);
            // A chapter is added when its title is found and not empty; one without a title
            // sub-frame is left out.
            if (!Title.empty()) FTag->Chapters()->Add(Title, Start, Finish);
            return;
        }
        Offset = DataStart + Length;
    }
}

// Frames that carry a description or owner are looked up by that text, since their ID alone
// doesn't tell which property they belong to. Other frames go to the base class by ID.
void TYUBTagID3v2Reader::ReadValue(Cardinal AID, const RawByteString& AValue)
{
    if (AID == idCOMM || AID == idCOM || AID == idPRIV || AID == idTXXX || AID == idTXX)
        ReadKeyedFrame(AID, AValue);
    else
        TYUBTagMappedFiler::ReadValue(AID, AValue);
}

void TYUBTagID3v2Reader::ReadKeyedFrame(Cardinal AID, const RawByteString& AValue)
{
    UnicodeString Description, Text;
    if (AID == idPRIV) {
        // An owner text up to the first zero byte, then the value as UTF-16 without an encoding
        // byte or mark, the form the builder writes for "WM/Mood".
        const size_t Nul = AValue.find('\0');
        Description = zoStringFromAnsiString(std::string_view(AValue).substr(0, Nul), 0);
        if (Nul != RawByteString::npos)
            Text = TagsCleanValue(DecodeUTF16(std::string_view(AValue).substr(Nul + 1), false));
    } else if (AID == idTXXX || AID == idTXX)
        SplitAtNul(TID3v2Encoding::Decode(AValue), Description, Text);
    else {
        // The encoding byte, the language, then description and text.
        if (AValue.size() < 4) return;
        // Cutting out the three language bytes leaves the encoding byte directly before the
        // strings, which is the form Decode expects.
        SplitAtNul(TID3v2Encoding::Decode(AValue.substr(0, 1) + AValue.substr(4)), Description, Text);
    }
    // The comment of version 2.2 is keyed as its 2.3 counterpart.
    const AnsiString Key =
        Description.empty() ? IDToName(AID == idCOM ? idCOMM : AID) : zoEncodeUTF8(Description);
    // A described frame such as a TXXX named "Band" goes to its mapped property. Others keep their
    // raw bytes under the frame name, from where the builder writes back those with four-character
    // names.
    if (FieldMap()->Find(Key))
        TYUBTagMappedFiler::ReadValue(Key, zoEncodeUTF8(Text));
    else
        FTag->CustomFields()->Add(IDToName(AID), AValue);
}

UnicodeString TYUBTagID3v2Reader::DecodeValue(const RawByteString& AValue, TYUBTagFieldMapItem* AItem)
{
    const Cardinal ID = AItem->ID;
    // Items with a text key have no ID; ReadKeyedFrame has already decoded their value and passes
    // it on as UTF-8.
    if (ID == 0) return zoTrim(zoDecodeUTF8(AValue));
    if (ID == idPOPM) {
        // The rating byte follows the e-mail text; 0 means unrated.
        const size_t Nul = AValue.find('\0');
        if (Nul == RawByteString::npos || Nul + 1 >= AValue.size()) return u"0";
        const Byte Rating = Byte(AValue[Nul + 1]);
        // Reverses the builder's table: 1 gives 1, 64 gives 2, 128 gives 3, 196 gives 4 and 255
        // gives 5.
        return IntToStr(Rating == 0 ? 0 : Rating / 63 + 1);
    }
    if (ID == idTCON || ID == idTCO) {
        UnicodeString Text = TID3v2Encoding::Decode(AValue);
        const size_t Close = Text.find(u')');
        // "(17)" becomes the name of genre 17, "(17)Text" keeps "Text", and "Text (more)" stays
        // whole because it doesn't start with a parenthesis.
        if (Close == UnicodeString::npos || Text[0] != u'(') return Text;
        Integer Number = 0;
        if (!TryStrToInt(UnicodeStringView(Text).substr(1, Close - 1), Number)) Number = 0;
        Text.erase(0, Close + 1);
        return Text.empty() ? GenreName(Number) : Text;
    }
    if (ID == idUSLT || ID == idULT) return DecodeLyrics(AValue);
    if (ID == idWXXX || ID == idWXX) {
        if (AValue.empty()) return {};
        // The description in the frame's encoding, then the link in Latin-1 or its domain in Punycode.
        const size_t Link = SkipString(AValue, 1, Byte(AValue[0]));
        return zoTrim(ID3v2DecodeLink(std::string_view(AValue).substr(Link)));
    }
    // Numbers and flags end at the first NUL, as text values do in ConvertValue.
    UnicodeString Text = TID3v2Encoding::Decode(AValue);
    return AItem->IsTextProperty() ? Text : TagsCleanValue(Text);
}

UnicodeString TYUBTagID3v2Reader::DecodeLyrics(const RawByteString& AValue)
{
    if (AValue.size() < 4) return {};
    UnicodeString Descriptor, Text;
    SplitAtNul(TID3v2Encoding::Decode(AValue.substr(0, 1) + AValue.substr(4)), Descriptor, Text);
    // The descriptor fills the lyricist as a side effect, but doesn't replace one that is already
    // set.
    if (FTag->GetValue(qivLyricist).empty()) FTag->SetValue(qivLyricist, Descriptor);
    return TagsNormalizeLineBreaks(TagsCleanValue(Text), true);
}

UnicodeString TYUBTagID3v2Reader::DecodeMultiValue(const UnicodeString& AValue, TYUBTagFieldMapItem* AItem)
{
    // A zero character outweighs a slash: once one is present, slashes belong to the values.
    // Artist and album artist are never split at '/', which matches the builder separating them
    // with zeros.
    if (AValue.find(u'\0') != UnicodeString::npos) return TagsDecodeValues(AValue, u'\0');
    if (OldVersion && AItem->ID != idTPE1 && AItem->ID != idTPE2) return TagsDecodeValues(AValue, u'/');
    return AValue;
}

AnsiString TYUBTagID3v2Reader::IDToName(Cardinal AID)
{
    AnsiString Name;
    // Reverses IdOf, taking characters from the low byte up. The zero top byte ends a
    // three-character name on its own.
    for (; AID != 0; AID >>= 8)
        Name += char(AID & 0xFF);
    return Name;
}

UnicodeString TYUBTagID3v2Reader::ConvertValue(const UnicodeString& AValue)
{
    return TagsCleanValue(AValue);
}
