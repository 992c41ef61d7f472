/*
 * Reads and writes the 128-byte block at a file's end and reads a Lyrics3 block lying before it.
 * TrailingBlock decides whether the 128-byte block exists, and Load, GetTagSize and through it
 * Save rely on that answer, so the bytes counted as tag and the bytes cut agree. Load takes the
 * block's short fields first and then lets ReadLyrics3 overwrite them with the longer Lyrics3
 * ones. Save cuts both blocks before it appends a new one, so repeated saves don't pile up blocks.
 */
#include "YUB.Tags.ID3v1.h"

#include "YUB.PredefinedValues.h"

#include "RTL.Conversions.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.Strings.h"

#include <cstring>

RTL_REGISTER_CLASS(TYUBTagID3v1);

namespace {

[[maybe_unused]] const bool TagNameRegistered = (TagsManager()->RegisterTag(u"ID3v1"), true);

constexpr Int64 BlockSize = 128;
// Six decimal digits followed by the nine characters "LYRICS200".
constexpr Int64 LyricsTrailerSize = 15;
// A three-character field ID followed by a five-digit length.
constexpr Int64 LyricsFieldHeaderSize = 8;
constexpr Int64 APEFooterSize = 32;

// The bytes at AOffset, fewer at the stream's end.
std::string ReadAt(TStream* AStream, Int64 AOffset, Int64 ACount)
{
    // Callers subtract sizes from the file's end without checking first; a file shorter than the
    // wanted block gives an empty string here.
    if (AOffset < 0) return {};
    AStream->SetPosition(AOffset);
    std::string Bytes(size_t(ACount), '\0');
    Bytes.resize(size_t(std::max<Int64>(AStream->Read(Bytes.data(), ACount), 0)));
    return Bytes;
}

// Digits only; -1 for anything else.
Int64 Decimal(std::string_view ADigits)
{
    Int64 Result = 0;
    for (const char C : ADigits) {
        if (C < '0' || C > '9') return -1;
        Result = Result * 10 + (C - '0');
    }
    return ADigits.empty() ? -1 : Result;
}

// A field up to its first zero byte, in the ANSI code page.
UnicodeString Field(std::string_view ABlock, size_t AOffset, size_t ASize)
{
    std::string_view Bytes = ABlock.substr(AOffset, ASize);
    // A value that fills its field has no zero byte; find then gives npos and the whole field is
    // kept.
    Bytes = Bytes.substr(0, Bytes.find('\0'));
    return zoStringFromAnsiString(Bytes);
}

// Cuts the value at ASize bytes and writes no terminator. The rest of the field keeps its bytes,
// so the destination must be zeroed beforehand, as Block is in Save.
void PutField(char* ADest, size_t ASize, const UnicodeString& AValue)
{
    const AnsiString Bytes = zoStringToAnsiString(AValue);
    std::memcpy(ADest, Bytes.data(), std::min(ASize, Bytes.size()));
}

bool SameAsciiText(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return (X >= 'a' && X <= 'z' ? X - 32 : X) == (Y >= 'a' && Y <= 'z' ? Y - 32 : Y);
           });
}

// Lyrics3 line breaks: every CR as CR LF, then CR LF LF as CR LF.
UnicodeString LyricsLineBreaks(const UnicodeString& AText)
{
    // The second pass repairs what the first does to existing pairs: CR LF becomes CR LF LF and
    // then CR LF again. A lone LF stays as it is.
    return zoStringReplace(zoStringReplace(AText, u"\r", u"\r\n", false, false), u"\r\n\n", u"\r\n", false, false);
}

// The 128-byte block at the end, if there is one. A file that ends with an APE footer has none: a "TAG"
// 128 bytes before its end lies inside the APE tag or the audio, and taking it for a block would cut the
// APE tag on the next save.
std::string TrailingBlock(TStream* AStream, Int64 ASize)
{
    if (ASize < BlockSize || ReadAt(AStream, ASize - APEFooterSize, 8) == "APETAGEX") return {};
    std::string Block = ReadAt(AStream, ASize - BlockSize, BlockSize);
    if (Block.size() != size_t(BlockSize) || !Block.starts_with("TAG")) return {};
    return Block;
}

} // namespace

TYUBTagID3v1::TYUBTagID3v1()
{
    TagName = u"ID3v1";
}

bool TYUBTagID3v1::IsEmpty()
{
    for (const TQUDInfoValue Index : {qivAlbum, qivArtist, qivComment, qivTitle, qivDate, qivGenre})
        if (!GetValue(Index).empty()) return false;
    // Lyrics aren't looked at, as the 128-byte block has no field for them: a tag holding nothing
    // but lyrics counts as empty and Save writes no block.
    return GetNumberPart(qnpTrackNumber).empty();
}

TYUBTagID3v1* TYUBTagID3v1::CreateFromStream(TStream* AStream)
{
    return YUBLoadTag<TYUBTagID3v1>(AStream);
}

Int64 TYUBTagID3v1::GetTagSize(TStream* AStream)
{
    const Int64 Size = AStream->GetSize();
    Int64 Result = TrailingBlock(AStream, Size).empty() ? 0 : BlockSize;
    // The trailer is looked for before the ID3v1 block, or at the file's end without one.
    // "000250LYRICS200" adds 250 + 15 bytes, which makes 393 together with the block. Digits that
    // don't parse add just the 15.
    if (Size - Result >= LyricsTrailerSize) {
        const std::string Trailer = ReadAt(AStream, Size - Result - LyricsTrailerSize, LyricsTrailerSize);
        if (Trailer.size() == size_t(LyricsTrailerSize) && Trailer.ends_with("LYRICS200"))
            Result += std::max<Int64>(Decimal(std::string_view(Trailer).substr(0, 6)), 0) + LyricsTrailerSize;
    }
    return std::min(Result, Size);
}

void TYUBTagID3v1::Load(TStream* AStream)
{
    BeginUpdate();
    TagSize = 0;
    const Int64 Size = AStream->GetSize();
    if (const std::string Block = TrailingBlock(AStream, Size); !Block.empty()) {
        TagSize = BlockSize;
        SetValue(qivTitle, TagsCleanValue(Field(Block, 3, 30)));
        SetValue(qivArtist, TagsCleanValue(Field(Block, 33, 30)));
        SetValue(qivAlbum, TagsCleanValue(Field(Block, 63, 30)));
        SetValue(qivDate, TagsCleanValue(Field(Block, 93, 4)));
        SetValue(qivGenre, GenreName(Byte(Block[127])));
        // A zero in byte 125 followed by a non-zero byte marks version 1.1: the comment then has
        // 28 bytes instead of 30, and byte 126 is the track, so 7 gives "07".
        const bool Version11 = Block[125] == 0 && Block[126] != 0;
        const Integer Track = Byte(Block[126]);
        SetNumberPart(qnpTrackNumber, Version11 ? (Track < 10 ? u"0" : u"") + IntToStr(Track) : UnicodeString());
        SetValue(qivComment, zoTrim(Field(Block, 97, Version11 ? 28 : 30)));
    }
    const Int64 End = Size - TagSize;
    if (End >= LyricsTrailerSize) {
        const std::string Trailer = ReadAt(AStream, End - LyricsTrailerSize, LyricsTrailerSize);
        if (Trailer.size() == size_t(LyricsTrailerSize) && Trailer.ends_with("LYRICS200")) {
            const Int64 Lyrics = std::max<Int64>(Decimal(std::string_view(Trailer).substr(0, 6)), 0);
            TagSize = Cardinal(std::min<Int64>(TagSize + Lyrics + LyricsTrailerSize, Size));
            ReadLyrics3(AStream, End - LyricsTrailerSize - Lyrics);
        }
    }
    EndUpdate();
}

void TYUBTagID3v1::ReadLyrics3(TStream* AStream, Int64 AStart)
{
    if (AStart < 0) return;
    const Int64 End = AStream->GetSize() - LyricsTrailerSize;
    const std::string Begin = ReadAt(AStream, AStart, 11);
    if (!SameAsciiText(Begin, "LYRICSBEGIN")) return;
    Int64 Position = AStart + 11;
    while (Position + LyricsFieldHeaderSize <= End) {
        const std::string Header = ReadAt(AStream, Position, LyricsFieldHeaderSize);
        // When an ID3v1 block follows, End lies behind the Lyrics3 trailer. The loop stops there
        // because a trailer such as "000250LY" leaves "250LY" as the length, which Decimal
        // rejects.
        const Int64 Length = Decimal(std::string_view(Header).substr(3));
        if (Header.size() != size_t(LyricsFieldHeaderSize) || Length < 0) return;
        Position += LyricsFieldHeaderSize;
        if (Length > End - Position) return;
        const UnicodeString Value = zoTrim(zoStringFromAnsiString(ReadAt(AStream, Position, Length)));
        Position += Length;
        const std::string_view ID = std::string_view(Header).substr(0, 3);
        if (ID == "IND") continue;
        if (ID == "INF")
            SetValue(qivComment, Value);
        else if (ID == "EAL")
            SetValue(qivAlbum, Value);
        else if (ID == "EAR")
            SetValue(qivArtist, Value);
        else if (ID == "ETT")
            SetValue(qivTitle, Value);
        else if (ID == "LYR")
            SetValue(qivLyrics, LyricsLineBreaks(Value));
        else
            return;
    }
}

void TYUBTagID3v1::Save(TStream* AStream)
{
    // The old blocks go first, even when nothing is written afterwards; this is also how a tag
    // gets deleted.
    AStream->SetSize(AStream->GetSize() - GetTagSize(AStream));
    if (DeleteTagOnSave || IsEmpty()) return;
    char Block[BlockSize] = {'T', 'A', 'G'};
    PutField(Block + 3, 30, GetValue(qivTitle));
    PutField(Block + 33, 30, GetValue(qivArtist));
    PutField(Block + 63, 30, GetValue(qivAlbum));
    PutField(Block + 93, 4, GetValue(qivDate));
    PutField(Block + 97, 30, GetValue(qivComment));
    const Integer Genre = GetValue(qivGenre).empty() ? -1 : GenreIndex(GetValue(qivGenre));
    Block[127] = char(Genre < 0 ? 255 : Genre);
    const UnicodeString Track = zoTrim(GetNumberPart(qnpTrackNumber));
    // The track takes the comment's last two bytes, so it must be stored after the comment.
    // Without a track the comment keeps its 30 bytes. Text that isn't a number is stored as 0,
    // which Load reads as no track.
    if (!Track.empty()) {
        const Integer Number = StrToIntDef(Track, 0);
        if (Number >= 0 && Number <= 255) {
            Block[125] = 0;
            Block[126] = char(Number);
        }
    }
    AStream->Seek(0, TSeekOrigin::soEnd);
    AStream->WriteBuffer(Block, BlockSize);
}
