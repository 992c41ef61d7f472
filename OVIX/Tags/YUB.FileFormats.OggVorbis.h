#pragma once

// Ogg Vorbis files: the identification, comment and setup header packets of the first logical stream.
// The comment packet is the tag; saving replaces its pages by new ones (the beginning of the setup
// packet re-paged after it when the two shared a page) and renumbers the pages behind.

#include "YUB.Tags.VorbisComments.h"

#include "QUD.FileFormats.OGG.h"

class TYUBOggVorbisTrack : public TQUDOggTrack
{
    RTL_CLASS(TYUBOggVorbisTrack, TQUDOggTrack)
public:
    using TQUDOggTrack::TQUDOggTrack;

    // Writes ATag as the comment packet. False (the file unchanged) when the comment and setup packets
    // were never located, the pages around them cannot be read or the header pages do not check.
    bool SaveTag(TStream* AStream, TYUBTagVorbisComments* ATag, const TYUBProgressEvent& AOnProgress,
                 TObject* ASender);

    [[nodiscard]] TYUBTagVorbisComments* Tag() const { return static_cast<TYUBTagVorbisComments*>(FileInfo()); }

    TQUDOggPacketLocation Identification, Comment, Setup;

protected:
    bool ProcessPage(TQUDOggStream* AOggStream) override;
    [[nodiscard]] TQUDFileInfo* CreateFileInfo() override { return TYUBTagVorbisComments::Create(); }
    [[nodiscard]] Int64 GetDataSize() override { return EndOffset - Setup.PacketOffset; }
    bool ReadFirstPage(TQUDOggStream* AOggStream) override;
    void UpdateStreamInfo(TQUDOggStream* AOggStream) override;
    void Reset() override;

private:
    bool FCommentRead = false;
};

class TYUBTagsContainerOggVorbis : public TYUBTagsContainer
{
    RTL_CLASS(TYUBTagsContainerOggVorbis, TYUBTagsContainer)
public:
    TYUBTagsContainerOggVorbis();

    [[nodiscard]] static UnicodeString GetFileMask() { return u"*.ogg;*.oga;"; }
    [[nodiscard]] static Byte GetCapabilities() { return 31; }
    [[nodiscard]] const TYUBTagsContainerClass& ClassInfo() const override
    {
        return TYUBTagsContainerClass::Of<TYUBTagsContainerOggVorbis>();
    }

    // From the stream's position; false without a Vorbis identification page there.
    bool Load(TStream* AStream) override;
    // Writes the chapters into the tag as CHAPTERnnn fields, then the tag.
    bool Save(TStream* AStream) override;

    TYUBTagVorbisComments* Tag = nullptr;
};
