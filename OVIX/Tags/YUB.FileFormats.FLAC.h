#pragma once

// FLAC files: "fLaC" (after an ID3v2 tag, which saving removes), metadata blocks, then the audio frames.
// The Vorbis comments and the front cover are the tag; the other blocks are written back as they were,
// except padding, which a save replaces by one block of 4096 bytes at the end.

#include "YUB.Tags.VorbisComments.h"

#include <vector>

class TYUBTagFLAC : public TYUBTagVorbisComments
{
    RTL_CLASS(TYUBTagFLAC, TYUBTagVorbisComments)
public:
    TYUBTagFLAC() = default;

    void GetDefaultVendor(RawByteString& AVendor) override;

protected:
    TYUBTagVorbisCommentsReader* CreateReader(TStream* AStream) override;
    TYUBTagVorbisCommentsWriter* CreateWriter(TStream* AStream) override;
};

// "DISCTOTAL" and "TRACKTOTAL" are the keys written for the totals.
class TYUBTagFlacFieldMap : public TYUBTagVorbisCommentsFieldMap
{
    RTL_CLASS(TYUBTagFlacFieldMap, TYUBTagVorbisCommentsFieldMap)
public:
    TYUBTagFlacFieldMap() = default;

protected:
    void Populate() override;
};

class TYUBTagFlacReader : public TYUBTagVorbisCommentsReader
{
    RTL_CLASS(TYUBTagFlacReader, TYUBTagVorbisCommentsReader)
public:
    using TYUBTagVorbisCommentsReader::TYUBTagVorbisCommentsReader;

protected:
    TYUBTagFieldMap* GetFieldMap() override { return TYUBTagFieldMap::Instance<TYUBTagFlacFieldMap>(); }
};

// Writes "Description" beside the comment; the picture is a block of its own.
class TYUBTagFlacWriter : public TYUBTagVorbisCommentsWriter
{
    RTL_CLASS(TYUBTagFlacWriter, TYUBTagVorbisCommentsWriter)
public:
    using TYUBTagVorbisCommentsWriter::TYUBTagVorbisCommentsWriter;

protected:
    TYUBTagFieldMap* GetFieldMap() override { return TYUBTagFieldMap::Instance<TYUBTagFlacFieldMap>(); }
    void WritePicture() override {}
    void WriteFields() override;
};

// One metadata block: the header's first byte (last-block flag and type) and the data.
struct TYUBFlacBlock
{
    Byte Header;
    RawByteString Data;
};

class TYUBTagsContainerFLAC : public TYUBTagsContainer
{
    RTL_CLASS(TYUBTagsContainerFLAC, TYUBTagsContainer)
public:
    TYUBTagsContainerFLAC();

    static constexpr Byte btStreamInfo = 0, btPadding = 1, btVorbisComment = 4, btCueSheet = 5, btPicture = 6;
    static constexpr Byte LastBlockFlag = 0x80;
    static constexpr Cardinal MaxBlockSize = 0xFFFFFF;
    static constexpr Cardinal PaddingSize = 4096;

    [[nodiscard]] static UnicodeString GetFileMask() { return u"*.flac;*.fla;"; }
    [[nodiscard]] static Byte GetCapabilities() { return inherited::GetCapabilities() | 18; }
    [[nodiscard]] const TYUBTagsContainerClass& ClassInfo() const override
    {
        return TYUBTagsContainerClass::Of<TYUBTagsContainerFLAC>();
    }

    // False for a stream without "fLaC" and for damaged metadata (what the tag read by then stays).
    bool Load(TStream* AStream) override;
    // Writes the metadata from the start of the file up to the audio, which moves when the size changes.
    // A block above 16,777,215 bytes raises EInvalidArgument before the file is changed.
    bool Save(TStream* AStream) override;

    // The position after the last metadata block.
    Int64 AudioStart = 0;
    // Blocks written back as they were, in the order read: the first block (the stream information),
    // any further stream information, seek tables, applications, cue sheets and the pictures other than
    // the front cover.
    std::vector<TYUBFlacBlock> KeptBlocks;
    TYUBTagFLAC* Tag = nullptr;

private:
    void ReadBlock(const TYUBFlacBlock& ABlock);
    void ReadStreamInfo(std::string_view AData);
    void ReadCueSheet(const RawByteString& AData);
    // Whether the block stays in KeptBlocks.
    [[nodiscard]] bool ReadPicture(const TYUBFlacBlock& ABlock);
    [[nodiscard]] RawByteString BuildMetadata();

    Int64 FTotalSamples = 0;
    // Album art taken from a kept picture: not written again as a front cover while it stays the art.
    TInterfacePtr<IZOLDataContainer> FArtOfKeptPicture;
};
