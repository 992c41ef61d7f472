#pragma once

// Ogg Opus files: "OpusHead" (channels, pre-skip, output gain) and "OpusTags" (Vorbis comments) of the
// first logical stream. The album and track gains come from the output gain with R128_TRACK_GAIN, or
// from the replay-gain and R128 comments; an edited gain is saved as output gain 0 with the R128 comments.

#include "YUB.Tags.VorbisComments.h"

#include "QUD.FileFormats.OGG.h"

// The replay-gain gain comments are not mapped: they arrive as custom fields.
class TYUBTagOpusFieldMap : public TYUBTagVorbisCommentsFieldMap
{
    RTL_CLASS(TYUBTagOpusFieldMap, TYUBTagVorbisCommentsFieldMap)
public:
    TYUBTagOpusFieldMap() = default;

protected:
    void Populate() override;
};

class TYUBTagOpusReader : public TYUBTagVorbisCommentsReader
{
    RTL_CLASS(TYUBTagOpusReader, TYUBTagVorbisCommentsReader)
public:
    using TYUBTagVorbisCommentsReader::TYUBTagVorbisCommentsReader;

protected:
    TYUBTagFieldMap* GetFieldMap() override { return TYUBTagFieldMap::Instance<TYUBTagOpusFieldMap>(); }
};

class TYUBTagOpusWriter : public TYUBTagVorbisCommentsWriter
{
    RTL_CLASS(TYUBTagOpusWriter, TYUBTagVorbisCommentsWriter)
public:
    using TYUBTagVorbisCommentsWriter::TYUBTagVorbisCommentsWriter;

protected:
    TYUBTagFieldMap* GetFieldMap() override { return TYUBTagFieldMap::Instance<TYUBTagOpusFieldMap>(); }
};

class TYUBTagOpus : public TYUBTagVorbisComments
{
    RTL_CLASS(TYUBTagOpus, TYUBTagVorbisComments)
public:
    TYUBTagOpus() = default;

    void GetDefaultVendor(RawByteString& AVendor) override { AVendor = "libopus 1.3.1"; }

protected:
    TYUBTagVorbisCommentsReader* CreateReader(TStream* AStream) override
    {
        return TYUBTagOpusReader::Create(this, AStream);
    }
    TYUBTagVorbisCommentsWriter* CreateWriter(TStream* AStream) override
    {
        return TYUBTagOpusWriter::Create(this, AStream);
    }
};

class TYUBOpusTrack : public TQUDOggTrack
{
    RTL_CLASS(TYUBOpusTrack, TQUDOggTrack)
public:
    using TQUDOggTrack::TQUDOggTrack;

    // Output gain (1/256 dB, signed 16 bits) and decibels; raw values are limited to 16 bits, halves to even.
    [[nodiscard]] static double GainToDecibels(Integer ARaw) { return SmallInt(ARaw) / 256.0 + 5.0; }
    [[nodiscard]] static Integer DecibelsToGain(double ADecibels);

    // Writes ATag as "OpusTags"; an edited gain first goes into its R128 comments with output gain 0.
    // False (the file unchanged) when "OpusTags" or the first audio page was never located, or when the
    // pages up to it do not check.
    bool SaveTag(TStream* AStream, TYUBTagOpus* ATag, const TYUBProgressEvent& AOnProgress, TObject* ASender);

    [[nodiscard]] TYUBTagOpus* Tag() const { return static_cast<TYUBTagOpus*>(FileInfo()); }

    Integer OutputGain = 0;
    Integer PreSkip = 0;
    TQUDOggPacketLocation Audio, Head, Tags;

protected:
    bool ProcessPage(TQUDOggStream* AOggStream) override;
    [[nodiscard]] TQUDFileInfo* CreateFileInfo() override { return TYUBTagOpus::Create(); }
    [[nodiscard]] Int64 GetDataSize() override { return EndOffset - Audio.PagePosition; }
    bool ReadFirstPage(TQUDOggStream* AOggStream) override;
    void UpdateStreamInfo(TQUDOggStream* AOggStream) override;
    void Reset() override;

private:
    void ReadGains();
    void PrepareGains(TYUBTagOpus* ATag);
    void SaveChangesToHeader(TQUDOggStream* AOggStream);

    bool FTagsRead = false;
};

class TYUBTagsContainerOpus : public TYUBTagsContainer
{
    RTL_CLASS(TYUBTagsContainerOpus, TYUBTagsContainer)
public:
    TYUBTagsContainerOpus();

    [[nodiscard]] static UnicodeString GetFileMask() { return u"*.opus;"; }
    [[nodiscard]] static Byte GetCapabilities() { return inherited::GetCapabilities() | 2 | 16; }
    [[nodiscard]] const TYUBTagsContainerClass& ClassInfo() const override
    {
        return TYUBTagsContainerClass::Of<TYUBTagsContainerOpus>();
    }

    // From the start of the stream; false without an "OpusHead" page.
    bool Load(TStream* AStream) override;
    // The chapters as CHAPTERnnn fields, the gains, then the tag.
    bool Save(TStream* AStream) override;

    TYUBTagOpus* Tag = nullptr;
};
