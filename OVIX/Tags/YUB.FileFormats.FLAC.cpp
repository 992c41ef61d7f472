/*
 * Reads and writes the metadata at the head of a FLAC file. Load walks the blocks after "fLaC",
 * fills the stream information and the tag from them, and collects in KeptBlocks those a save must
 * put back. Save builds a new head from these blocks, the tag's comments, the art and fresh
 * padding, and puts it in place of everything before AudioStart, so it needs a successful Load of
 * the same file first.
 */
#include "YUB.FileFormats.FLAC.h"

#include "YUB.Tags.ID3v2.h"

#include "ZOL.Utils.Encodings.h"

#include <cstring>

namespace {

// A 24-bit big-endian length follows the type byte: 00 01 02 gives 258.
Cardinal BlockSize(const Byte* AHeader)
{
    return Cardinal(AHeader[1]) << 16 | Cardinal(AHeader[2]) << 8 | AHeader[3];
}

// UTF-8 text without NUL or other control characters than TAB, CR and LF.
bool IsPlainText(std::string_view AData)
{
    if (!zoIsUTF8(AData.data(), Integer(AData.size()))) return false;
    return std::ranges::none_of(AData, [](char C) {
        // char may be signed; without the cast a UTF-8 byte such as 0xC3 would be negative and
        // count as below 0x20.
        const Byte B = Byte(C);
        return (B < 0x20 && B != '\t' && B != '\r' && B != '\n') || B == 0x7F;
    });
}

void AppendBlock(RawByteString& AOut, Byte AHeader, std::string_view AData)
{
    if (AData.size() > TYUBTagsContainerFLAC::MaxBlockSize)
        throw EInvalidArgument(u"Block #%d size (%d) is too big!", {Integer(AHeader), Int64(AData.size())});
    const size_t Size = AData.size();
    AOut += char(AHeader);
    // Each cast keeps the low byte, so a size of 4096 is written as 00 10 00.
    AOut += char(Size >> 16);
    AOut += char(Size >> 8);
    AOut += char(Size);
    AOut += AData;
}

// The view points into the stream's memory and is valid only until the stream is written to or
// destroyed.
std::string_view View(TMemoryStream& AStream)
{
    return {static_cast<const char*>(AStream.Memory()), size_t(AStream.GetSize())};
}

} // namespace

// ---- TYUBTagFLAC ----

RTL_DEFINE_CLASS(TYUBTagFLAC);

void TYUBTagFLAC::GetDefaultVendor(RawByteString& AVendor)
{
    AVendor = "reference libFLAC 1.1.0 20030126";
}

TYUBTagVorbisCommentsReader* TYUBTagFLAC::CreateReader(TStream* AStream)
{
    return TYUBTagFlacReader::Create(this, AStream);
}

TYUBTagVorbisCommentsWriter* TYUBTagFLAC::CreateWriter(TStream* AStream)
{
    return TYUBTagFlacWriter::Create(this, AStream);
}

// ---- TYUBTagFlacFieldMap, the filers ----

RTL_DEFINE_CLASS(TYUBTagFlacFieldMap);

void TYUBTagFlacFieldMap::Populate()
{
    Add("DISCTOTAL", u"DiskTotal", false);
    Add("TRACKTOTAL", u"TrackTotal", false);
    inherited::Populate();
}

RTL_DEFINE_CLASS(TYUBTagFlacReader);
RTL_DEFINE_CLASS(TYUBTagFlacWriter);

void TYUBTagFlacWriter::WriteFields()
{
    inherited::WriteFields();
    const UnicodeString& Comment = FTag->GetValue(qivComment);
    // The comment goes under both keys, unless it was read, and so written already, under "Description".
    TYUBTagFieldMap* Map = FieldMap();
    if (!Comment.empty() && Map->Find(WrittenKey(Map->Find("Comment"))) != Map->Find("Description"))
        WriteComment("Description", zoEncodeUTF8(Comment));
}

// ---- TYUBTagsContainerFLAC ----

RTL_DEFINE_CLASS(TYUBTagsContainerFLAC);

TYUBTagsContainerFLAC::TYUBTagsContainerFLAC()
{
    AddTag(Tag);
}

bool TYUBTagsContainerFLAC::Load(TStream* AStream)
{
    KeptBlocks.clear();
    const Int64 Size = AStream->GetSize();
    AStream->SetPosition(TYUBTagID3v2::GetTagSize(AStream, 0));
    char Magic[4];
    if (AStream->Read(Magic, 4) != 4 || std::memcmp(Magic, "fLaC", 4) != 0) return false;
    try {
        Byte Header[4];
        do {
            AStream->ReadBuffer(Header, 4);
            const Cardinal Length = BlockSize(Header);
            // Tested before the buffer is allocated, so a damaged length does not claim up to 16
            // MB for data the stream does not have.
            if (Length > Size - AStream->GetPosition()) return false;
            // The last-block flag is stripped: a save puts other blocks after this one, and a flag
            // left here would end the metadata too early.
            TYUBFlacBlock Block{Byte(Header[0] & ~LastBlockFlag), RawByteString(Length, '\0')};
            AStream->ReadBuffer(Block.Data.data(), Length);
            // True for the first block alone, since that one is kept whatever its type byte says.
            if (KeptBlocks.empty()) {
                // The first block is the stream information.
                ReadStreamInfo(Block.Data);
                KeptBlocks.push_back(std::move(Block));
            } else
                ReadBlock(Block);
        } while (!(Header[0] & LastBlockFlag));
    } catch (const Exception&) {
        return false;
    }
    // Counted from the start of the file, so a save also replaces an ID3v2 tag in front of "fLaC".
    AudioStart = AStream->GetPosition();
    StreamInfo.StreamSize = Size - AudioStart;
    TQUDStreamInfoUtils::CalculateDuration(StreamInfo, FTotalSamples);
    TQUDStreamInfoUtils::CalculateBitrate(StreamInfo);
    return true;
}

void TYUBTagsContainerFLAC::ReadBlock(const TYUBFlacBlock& ABlock)
{
    switch (ABlock.Header) {
    case btPadding:
        return;
    case btStreamInfo:
        ReadStreamInfo(ABlock.Data);
        break;
    // Not kept: BuildMetadata writes the comments from the tag, and keeping the old block would
    // store them twice.
    case btVorbisComment: {
        TCustomMemoryStream Data(ABlock.Data.data(), Int64(ABlock.Data.size()));
        Tag->LoadComments(&Data, Data.GetSize());
        return;
    }
    case btCueSheet:
        ReadCueSheet(ABlock.Data);
        break;
    case btPicture:
        if (!ReadPicture(ABlock)) return;
        break;
    default:
        break;
    }
    KeptBlocks.push_back(ABlock);
}

void TYUBTagsContainerFLAC::ReadStreamInfo(std::string_view AData)
{
    // Index 17 is the highest read below; a shorter block leaves the values as they were.
    if (AData.size() < 18) return;
    const auto B = [&](size_t AIndex) { return Cardinal(Byte(AData[AIndex])); };
    // The fields are packed without regard to bytes. 0A C4 42 F0 gives the rate 0xAC44, which is
    // 44100, then 1 + 1 = 2 channels and 15 + 1 = 16 bits.
    StreamInfo.SampleRate = B(10) << 12 | B(11) << 4 | B(12) >> 4;
    StreamInfo.Channels = TQUDChannelsHelper::Make(Word(((B(12) >> 1) & 7) + 1));
    StreamInfo.BitDepth = TQUDBitDepthHelper::Make(Integer(((B(12) & 1) << 4 | B(13) >> 4) + 1), false);
    // A 36-bit count. Its upper four bits are widened to Int64 first, because a 32-bit value
    // cannot be shifted by 32.
    FTotalSamples = Int64(B(13) & 15) << 32 | Int64(B(14) << 24 | B(15) << 16 | B(16) << 8 | B(17));
}

void TYUBTagsContainerFLAC::ReadCueSheet(const RawByteString& AData)
{
    // The block is binary; some writers store a text sheet in it instead.
    if (Tag->GetValue(qivCueSheet).empty() && IsPlainText(AData))
        Tag->SetValue(qivCueSheet, zoDecodeUTF8(AData));
}

bool TYUBTagsContainerFLAC::ReadPicture(const TYUBFlacBlock& ABlock)
{
    TCustomMemoryStream Data(ABlock.Data.data(), Int64(ABlock.Data.size()));
    Cardinal Type = 0;
    TInterfacePtr<IZOLDataContainer> Image;
    // A damaged block is dropped and leaves the art read before it.
    if (!TYUBTagVorbisPicture::Read(&Data, Data.GetSize(), Type, Image)) return false;
    // A front cover replaces art taken from another picture and is not kept, as BuildMetadata
    // writes it from the tag.
    if (Type == TYUBTagVorbisPicture::FrontCover) {
        Tag->SetAlbumArt(Image);
        return false;
    }
    // Another picture serves as the art only while there is none. It stays a kept block, and
    // remembering it stops BuildMetadata from writing it a second time.
    if (!Tag->GetAlbumArt()) {
        Tag->SetAlbumArt(Image);
        FArtOfKeptPicture = Image;
    }
    return true;
}

bool TYUBTagsContainerFLAC::Save(TStream* AStream)
{
    const RawByteString Metadata = BuildMetadata();
    TCustomMemoryStream Data(Metadata.data(), Int64(Metadata.size()));
    TagsReplaceRange(AStream, &Data, 0, AudioStart, OnProgress, this);
    // The audio now follows the new metadata, so another save without a load replaces the right
    // range.
    AudioStart = Int64(Metadata.size());
    return true;
}

RawByteString TYUBTagsContainerFLAC::BuildMetadata()
{
    RawByteString Result = "fLaC";
    // The stream information was the first block kept, so it comes first again, as the format
    // requires.
    for (const TYUBFlacBlock& Block : KeptBlocks)
        AppendBlock(Result, Block.Header, Block.Data);
    TMemoryStream Comments;
    Tag->SaveComments(&Comments);
    AppendBlock(Result, btVorbisComment, View(Comments));
    IZOLDataContainer* Art = Tag->GetAlbumArt().get();
    // Compared by identity: once another image has been set as the art, it gets a block of its own
    // beside the kept picture.
    if (Art && !Tag->DeleteTagOnSave && Art != FArtOfKeptPicture.get()) {
        TMemoryStream Picture;
        TYUBTagVorbisPicture::Write(&Picture, Art);
        if (Picture.GetSize() > 0) AppendBlock(Result, btPicture, View(Picture));
    }
    // Padding is written on every save, so this block can carry the last-block flag for the whole
    // list.
    AppendBlock(Result, btPadding | LastBlockFlag, std::string(PaddingSize, '\0'));
    return Result;
}
