#include "YUB.Tags.VorbisComments.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"
#include "RTL.FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace {

[[maybe_unused]] const bool TagNameRegistered = (TagsManager()->RegisterTag(u"Vorbis"), true);

constexpr Cardinal MaxPictureText = 512;

bool SameAscii(std::string_view A, std::string_view B)
{
    return std::ranges::equal(A, B, [](char X, char Y) {
        const auto Fold = [](char C) { return C >= 'a' && C <= 'z' ? char(C - 32) : C; };
        return Fold(X) == Fold(Y);
    });
}

Cardinal BigEndian32(std::string_view ABytes, size_t AOffset)
{
    Cardinal Result = 0;
    for (size_t I = 0; I < 4; ++I)
        Result = Result << 8 | Byte(ABytes[AOffset + I]);
    return Result;
}

void WriteLittleEndian(TStream* AStream, Cardinal AValue)
{
    const char Bytes[4] = {char(AValue), char(AValue >> 8), char(AValue >> 16), char(AValue >> 24)};
    AStream->WriteBuffer(Bytes, 4);
}

void WriteBigEndian(TStream* AStream, Cardinal AValue)
{
    const char Bytes[4] = {char(AValue >> 24), char(AValue >> 16), char(AValue >> 8), char(AValue)};
    AStream->WriteBuffer(Bytes, 4);
}

// The bytes from the stream's position, at most ASize and what the stream still has.
std::string ReadAtMost(TStream* AStream, Int64 ASize)
{
    const Int64 Count =
        std::clamp<Int64>(AStream->GetSize() - AStream->GetPosition(), 0, std::max<Int64>(ASize, 0));
    std::string Result(size_t(Count), '\0');
    AStream->ReadBuffer(Result.data(), Count);
    return Result;
}

bool PictureFromBytes(std::string_view ABlock, Cardinal& APictureType,
                      TInterfacePtr<IZOLDataContainer>& AData)
{
    AData = nullptr;
    size_t Offset = 0;
    const auto Number = [&]() {
        if (ABlock.size() - Offset < 4) return false;
        Offset += 4;
        return true;
    };
    if (!Number()) return false;
    APictureType = BigEndian32(ABlock, 0);
    std::string_view Description;
    for (int Text = 0; Text < 2; ++Text) {
        if (!Number()) return false;
        const Cardinal Length = BigEndian32(ABlock, Offset - 4);
        if (Length > MaxPictureText || Length > ABlock.size() - Offset) return false;
        Description = ABlock.substr(Offset, Length);
        Offset += Length;
    }
    if (APictureType == 0) {
        if (SameAscii(Description, "Front"))
            APictureType = 3;
        else if (SameAscii(Description, "Back"))
            APictureType = 4;
        else if (SameAscii(Description, "Leaflet"))
            APictureType = 5;
    }
    // Width, height, colour depth and colour count.
    if (ABlock.size() - Offset < 16) return false;
    Offset += 16;
    if (!Number()) return false;
    const Cardinal Length = BigEndian32(ABlock, Offset - 4);
    if (Length == 0 || Length > ABlock.size() - Offset) return false;
    TCustomMemoryStream Image(ABlock.data() + Offset, Int64(Length));
    AData = TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Image));
    return true;
}

} // namespace

// ---- TYUBTagVorbisComments ----

RTL_DEFINE_CLASS(TYUBTagVorbisComments);

TYUBTagVorbisComments::TYUBTagVorbisComments()
{
    TagName = u"Vorbis";
}

void TYUBTagVorbisComments::AssignCore(TQUDCustomFileInfo* ASource)
{
    inherited::AssignCore(ASource);
    if (auto* Source = dynamic_cast<TYUBTagVorbisComments*>(ASource)) {
        Vendor = Source->Vendor;
        ReadKeys = Source->ReadKeys;
    }
}

TYUBTagVorbisCommentsReader* TYUBTagVorbisComments::CreateReader(TStream* AStream)
{
    return TYUBTagVorbisCommentsReader::Create(this, AStream);
}

TYUBTagVorbisCommentsWriter* TYUBTagVorbisComments::CreateWriter(TStream* AStream)
{
    return TYUBTagVorbisCommentsWriter::Create(this, AStream);
}

void TYUBTagVorbisComments::LoadComments(TStream* AStream, Int64 ASize)
{
    std::unique_ptr<TYUBTagVorbisCommentsReader> Reader(CreateReader(AStream));
    Reader->Read(ASize);
}

void TYUBTagVorbisComments::SaveComments(TStream* AStream)
{
    std::unique_ptr<TYUBTagVorbisCommentsWriter> Writer(CreateWriter(AStream));
    Writer->Write();
}

std::unique_ptr<TMemoryStream> TYUBTagVorbisComments::BuildPacket(std::string_view APrefix)
{
    std::unique_ptr<TMemoryStream> Packet(TMemoryStream::Create());
    Packet->WriteBuffer(APrefix.data(), Int64(APrefix.size()));
    SaveComments(Packet.get());
    const char Framing = 1;
    Packet->WriteBuffer(&Framing, 1);
    Packet->SetPosition(0);
    return Packet;
}

// ---- TYUBTagVorbisCommentsFieldMap ----

RTL_DEFINE_CLASS(TYUBTagVorbisCommentsFieldMap);

UnicodeString TYUBTagVorbisCommentsFieldMap::GetRating(TYUBTag* ATag, const TPropInfo*)
{
    return ATag->Rating > 0 ? IntToStr(Integer(ATag->Rating) * 20) : UnicodeString();
}

void TYUBTagVorbisCommentsFieldMap::SetRating(TYUBTag* ATag, const TPropInfo*, const UnicodeString& AValue)
{
    double Number = 0;
    if (!TryStrToFloat(AValue, Number, TFormatSettings::Invariant()) || !std::isfinite(Number)) Number = 0;
    if (Number < 1 || Number > 5) Number /= 20;
    // The current rounding mode: to the nearest, halves to the even neighbour.
    ATag->Rating = SmallInt(std::clamp(std::nearbyint(Number), -32768.0, 32767.0));
}

void TYUBTagVorbisCommentsFieldMap::Populate()
{
    inherited::Populate();
    Add("Album", u"Album", true);
    Add("AlbumArtist", u"AlbumArtist", true);
    Add("Album Artist", u"AlbumArtist", true);
    Add("Artist", u"Artist", true);
    Add("BPM", u"BPM", false);
    Add("LABELNO", u"Catalog", false);
    Add("Comment", u"Comment", false);
    Add("Compilation", u"PartOfCompilation", false);
    Add("Composer", u"Composer", true);
    Add("CONDUCTOR", u"Conductor", false);
    Add("Copyright", u"Copyright", true);
    Add("Date", u"Date", false);
    Add("Year", u"Date", false);
    Add("Description", u"Comment", false);
    Add("DiscNumber", u"DiskNumber", false);
    Add("TotalDiscs", u"DiskTotal", false);
    Add("DISCTOTAL", u"DiskTotal", false);
    Add("EncodedBy", u"EncodedBy", true);
    Add("Genre", u"Genre", true);
    Add("ISRC", u"ISRC", false);
    Add("Lyricist", u"Lyricist", true);
    Add("Lyrics", u"Lyrics", false);
    Add("Mood", u"Mood", true);
    Add("Organization", u"Publisher", true);
    Add("Title", u"Title", false);
    Add("TrackNumber", u"TrackNumber", false);
    Add("TotalTracks", u"TrackTotal", false);
    Add("TRACKTOTAL", u"TrackTotal", false);
    Add("Url", u"Link", true);
    Add("UNSYNCEDLYRICS", u"Lyrics", false);
    Add("Rating", u"Rating", false, &GetRating, &SetRating);
    Add("INITIALKEY", u"Key", false);
    Add("KEY", u"Key", false);
}

// ---- TYUBTagVorbisCommentsFiler ----

RTL_DEFINE_CLASS(TYUBTagVorbisCommentsFiler);

AnsiString TYUBTagVorbisCommentsFiler::WrittenKey(TYUBTagFieldMapItem* AItem)
{
    const AnsiString Key = inherited::WrittenKey(AItem);
    const auto Found = FTag->ReadKeys.find(AItem->PropInfo);
    // Names are compared ignoring case: a difference in case alone is no other key.
    return Found != FTag->ReadKeys.end() && !SameAscii(Found->second, Key) ? Found->second : Key;
}

// ---- TYUBTagVorbisCommentsReader ----

RTL_DEFINE_CLASS(TYUBTagVorbisCommentsReader);

void TYUBTagVorbisCommentsReader::Read(Int64 ASize)
{
    SetTagSize(0);
    FTag->ReadKeys.clear();
    const std::string Data = ReadAtMost(Stream(), ASize);
    TYUBLittleEndianReader Reader(Data);
    FTag->Vendor = RawByteString(Reader.Take(Reader.Number()));
    Cardinal Count = Reader.Number();
    // Every comment takes at least its length.
    if (Count > Reader.Left() / 4) throw EReadError();
    while (Count-- > 0) {
        const std::string_view Comment = Reader.Take(Reader.Number());
        const size_t Equals = Comment.find('=');
        if (Equals == std::string_view::npos) continue;
        ReadValue(AnsiString(Comment.substr(0, Equals)), RawByteString(Comment.substr(Equals + 1)));
    }
    SetTagSize(Cardinal(Reader.Offset()));
}

void TYUBTagVorbisCommentsReader::ReadValue(const AnsiString& AName, const RawByteString& AValue)
{
    if (SameAscii(AName, "METADATA_BLOCK_PICTURE"))
        ReadPicture(AValue);
    else if (SameAscii(AName, "CoverArt"))
        ReadCoverArt(AValue);
    else {
        if (const TYUBTagFieldMapItem* Item = FieldMap()->Find(AName)) FTag->ReadKeys[Item->PropInfo] = AName;
        inherited::ReadValue(AName, AValue);
    }
}

void TYUBTagVorbisCommentsReader::ReadPicture(const RawByteString& AValue)
{
    Cardinal Type = 0;
    TInterfacePtr<IZOLDataContainer> Image;
    // A damaged picture leaves the art read before it.
    if (!TYUBTagVorbisPicture::ReadBase64(AValue, Type, Image)) return;
    if (FTag->GetAlbumArt() && Type != TYUBTagVorbisPicture::FrontCover) return;
    FTag->SetAlbumArt(Image);
}

void TYUBTagVorbisCommentsReader::ReadCoverArt(const RawByteString& AValue)
{
    TMemoryStream Image;
    if (!TZOLMimecode::DecodeToStream(AValue, &Image) || Image.GetSize() == 0) return;
    FTag->SetAlbumArt(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Image)));
}

// ---- TYUBTagVorbisCommentsWriter ----

RTL_DEFINE_CLASS(TYUBTagVorbisCommentsWriter);

void TYUBTagVorbisCommentsWriter::Write()
{
    RawByteString Vendor = FTag->Vendor;
    if (Vendor.empty()) FTag->GetDefaultVendor(Vendor);
    WriteLittleEndian(Stream(), Cardinal(Vendor.size()));
    Stream()->WriteBuffer(Vendor.data(), Int64(Vendor.size()));
    const Int64 CountPosition = Stream()->GetPosition();
    WriteLittleEndian(Stream(), 0);
    if (FTag->DeleteTagOnSave) return;
    WriteFields();
    const Int64 End = Stream()->GetPosition();
    Stream()->SetPosition(CountPosition);
    WriteLittleEndian(Stream(), Cardinal(ItemCount));
    Stream()->SetPosition(End);
}

void TYUBTagVorbisCommentsWriter::WriteFields()
{
    EnumValues([&](const AnsiString& AKey, const RawByteString& AValue) { WriteComment(AKey, AValue); },
               true);
    WritePicture();
}

void TYUBTagVorbisCommentsWriter::WritePicture()
{
    IZOLDataContainer* Art = FTag->GetAlbumArt().get();
    if (!Art || Art->GetDataSize() == 0) return;
    const std::unique_ptr<TMemoryStream> Text = TYUBTagVorbisPicture::EncodeBase64(Art);
    WriteComment("METADATA_BLOCK_PICTURE",
                 std::string_view(static_cast<const char*>(Text->Memory()), size_t(Text->GetSize())));
}

void TYUBTagVorbisCommentsWriter::WriteComment(std::string_view AName, std::string_view AValue)
{
    WriteLittleEndian(Stream(), Cardinal(AName.size() + AValue.size() + 1));
    Stream()->WriteBuffer(AName.data(), Int64(AName.size()));
    Stream()->WriteBuffer("=", 1);
    Stream()->WriteBuffer(AValue.data(), Int64(AValue.size()));
    ++ItemCount;
}

// ---- TYUBTagVorbisPicture ----

bool TYUBTagVorbisPicture::Read(TStream* AStream, Int64 ASize, Cardinal& APictureType,
                                TInterfacePtr<IZOLDataContainer>& AData)
{
    return PictureFromBytes(ReadAtMost(AStream, ASize), APictureType, AData);
}

bool TYUBTagVorbisPicture::ReadBase64(std::string_view AText, Cardinal& APictureType,
                                      TInterfacePtr<IZOLDataContainer>& AData)
{
    TMemoryStream Block;
    if (!TZOLMimecode::DecodeToStream(AText, &Block)) return false;
    return PictureFromBytes(
        std::string_view(static_cast<const char*>(Block.Memory()), size_t(Block.GetSize())), APictureType,
        AData);
}

void TYUBTagVorbisPicture::Write(TStream* AStream, const void* AImage, Int64 ASize,
                                 const UnicodeString& AMime)
{
    if (ASize <= 0) return;
    const AnsiString Mime =
        zoStringToAnsiString(AMime == u"image/jpg" ? UnicodeString(u"image/jpeg") : AMime);
    WriteBigEndian(AStream, FrontCover);
    WriteBigEndian(AStream, Cardinal(Mime.size()));
    AStream->WriteBuffer(Mime.data(), Int64(Mime.size()));
    // The description's length, width, height, colour depth and colour count.
    for (int Field = 0; Field < 5; ++Field)
        WriteBigEndian(AStream, 0);
    WriteBigEndian(AStream, Cardinal(ASize));
    AStream->WriteBuffer(AImage, ASize);
}

void TYUBTagVorbisPicture::Write(TStream* AStream, IZOLDataContainer* AImage)
{
    const UnicodeString Mime = TZOLImageFormatRepository::GetMimeType(AImage);
    TMemoryStream* Image = AImage->LockData();
    try {
        Write(AStream, Image->Memory(), Image->GetSize(), Mime);
    } catch (...) {
        AImage->UnlockData();
        throw;
    }
    AImage->UnlockData();
}

std::unique_ptr<TMemoryStream> TYUBTagVorbisPicture::EncodeBase64(IZOLDataContainer* AImage)
{
    TMemoryStream Block;
    Write(&Block, AImage);
    return TZOLMimecode::EncodeToStream(Block.Memory(), Integer(Block.GetSize()));
}
