/*
 * Reads and writes the comment tags and loudness gains of Opus audio in an Ogg stream. Loading
 * takes the first page for the header fields, then scans pages until it knows where the comment
 * packet starts and where audio begins; the comments and gains are read from that span. Saving
 * loads the stream again for fresh page positions and old gains, patches the header page in place
 * and then replaces the span between comments and audio. The gains, the header and the comment
 * packet must be handled in that order, since each step uses the result of the one before.
 */
#include "YUB.FileFormats.OPUS.h"

#include "RTL.Conversions.h"
#include "ZOL.Utils.Encodings.h"

#include <algorithm>
#include <cmath>

RTL_DEFINE_CLASS(TYUBTagOpusFieldMap);
RTL_DEFINE_CLASS(TYUBTagOpusReader);
RTL_DEFINE_CLASS(TYUBTagOpusWriter);
RTL_DEFINE_CLASS(TYUBTagOpus);
RTL_DEFINE_CLASS(TYUBOpusTrack);
RTL_DEFINE_CLASS(TYUBTagsContainerOpus);

namespace {

constexpr std::string_view HeadSignature = "OpusHead", TagsSignature = "OpusTags";
constexpr std::string_view R128AlbumGain = "R128_ALBUM_GAIN", R128TrackGain = "R128_TRACK_GAIN";
// Byte offset in the "OpusHead" packet of the output gain, a signed little-endian 16-bit number in
// 1/256 dB.
constexpr size_t GainOffset = 16;

bool FindField(TQUDFileInfo* AInfo, std::string_view AName, UnicodeString& AValue)
{
    TQUDFileInfoCustomField* Field;
    if (!AInfo->CustomFields()->Find(AName, Field)) return false;
    AValue = zoDecodeUTF8(Field->Value);
    return true;
}

// A missing field and a text that is no number both give 0.
Integer FieldAsInteger(TQUDFileInfo* AInfo, std::string_view AName)
{
    UnicodeString Value;
    return FindField(AInfo, AName, Value) ? StrToIntDef(Value.c_str(), 0) : 0;
}

void RemoveFields(TQUDFileInfo* AInfo, std::string_view AName)
{
    TQUDFileInfoCustomField* Field;
    // Loops because a name can occur more than once in the comments.
    while (AInfo->CustomFields()->Find(AName, Field))
        AInfo->CustomFields()->Remove(AName);
}

} // namespace

// ---- TYUBTagOpusFieldMap ----

void TYUBTagOpusFieldMap::Populate()
{
    // The two gains must not be mapped like ordinary fields: ReadGains looks them up among the
    // custom fields and weighs them against the R128 values.
    inherited::Populate();
    Remove("replaygain_album_gain");
    Remove("replaygain_track_gain");
}

// ---- TYUBOpusTrack ----

Integer TYUBOpusTrack::DecibelsToGain(double ADecibels)
{
    // R128 gains refer to a level 5 dB below ReplayGain's, so 0 dB becomes (0 - 5) * 256 = -1280
    // and 5 dB becomes 0. Clamping before the conversion keeps the result within 16 bits.
    const double Raw = std::max(std::min((ADecibels - 5.0) * 256.0, 32767.0), -32768.0);
    return Integer(std::nearbyint(Raw));
}

bool TYUBOpusTrack::ProcessPage(TQUDOggStream* AOggStream)
{
    const TQUDOggPage* Page = AOggStream->Page();
    if (Tags.IsSet()) {
        // A continued page still carries part of the comment packet; the first page without that
        // flag is where audio starts, and returning false ends the scan.
        if (Page->HeaderType() & TQUDOggPage::htContinued) return true;
        Audio = TQUDOggPacketLocation::Of(Page);
        return false;
    }
    if (Page->PayloadView().starts_with(TagsSignature)) Tags = TQUDOggPacketLocation::Of(Page);
    return true;
}

bool TYUBOpusTrack::ReadFirstPage(TQUDOggStream* AOggStream)
{
    if (!AOggStream->ReadPage(true, true)) return false;
    const TQUDOggPage* Page = AOggStream->Page();
    const std::string_view Payload = Page->PayloadView();
    if (!(Page->HeaderType() & TQUDOggPage::htBeginOfStream) || !Payload.starts_with(HeadSignature) ||
        Payload.size() < 19)
        return false;
    FirstPagePosition = Page->Position();
    Head = TQUDOggPacketLocation::Of(Page);
    const Byte* Bytes = Page->Payload();
    OutputGain = SmallInt(Bytes[GainOffset] | Bytes[GainOffset + 1] << 8);
    PreSkip = Integer(Bytes[10] | Bytes[11] << 8);
    ChannelCount = Bytes[9];
    // Opus positions count at 48 kHz whatever the rate of the source was.
    SampleRate = 48000;
    return true;
}

void TYUBOpusTrack::UpdateStreamInfo(TQUDOggStream* AOggStream)
{
    if (Tags.IsSet() && Audio.IsSet()) {
        const auto Data =
            ReadPacket(AOggStream, Tags.PagePosition, Audio.PagePosition, Int64(TagsSignature.size()));
        // FTagsRead is set only here, and SaveTag refuses to write without it.
        if (Data) {
            Tag()->LoadComments(Data.get(), Data->GetSize() - Data->GetPosition());
            FTagsRead = true;
            ReadGains();
        }
    }
    // The first PreSkip samples are decoded but not played.
    SampleCount = SampleCount > PreSkip ? SampleCount - PreSkip : 0;
    inherited::UpdateStreamInfo(AOggStream);
}

void TYUBOpusTrack::ReadGains()
{
    TYUBTagOpus* Info = Tag();
    UnicodeString Value;
    // A header gain counts as the album gain, and the R128 track gain is relative to it: a header
    // of -1280 with a track value of 256 converts -1024. The other gain comments are ignored in
    // this case.
    if (OutputGain != 0) {
        Info->SetGainAsSingle(qivAlbumGain, float(GainToDecibels(OutputGain)));
        if (FindField(Info, R128TrackGain, Value))
            Info->SetGainAsSingle(qivTrackGain,
                                  float(GainToDecibels(OutputGain + FieldAsInteger(Info, R128TrackGain))));
        return;
    }
    if (FindField(Info, "replaygain_album_gain", Value)) Info->SetGainAsSingle(qivAlbumGain, float(ParseGain(Value)));
    if (FindField(Info, "replaygain_track_gain", Value)) Info->SetGainAsSingle(qivTrackGain, float(ParseGain(Value)));
    // Read after the ReplayGain fields so that R128 values win when both exist.
    if (FindField(Info, R128AlbumGain, Value))
        Info->SetGainAsSingle(qivAlbumGain, float(GainToDecibels(FieldAsInteger(Info, R128AlbumGain))));
    if (FindField(Info, R128TrackGain, Value))
        Info->SetGainAsSingle(qivTrackGain, float(GainToDecibels(FieldAsInteger(Info, R128TrackGain))));
}

void TYUBOpusTrack::Reset()
{
    inherited::Reset();
    Audio = Head = Tags = {};
    OutputGain = PreSkip = 0;
    FTagsRead = false;
}

bool TYUBOpusTrack::SaveTag(TStream* AStream, TYUBTagOpus* ATag, const TYUBProgressEvent& AOnProgress,
                            TObject* ASender)
{
    if (!FTagsRead || !PagesCheck) return false;
    const std::unique_ptr<TQUDOggStream> Ogg(TQUDOggStream::Create(AStream));
    Ogg->SerialNumber = SerialNumber;
    Ogg->OnReplaceRange = [&](TMemoryStream* AData, Int64 APosition, Int64 AOldSize) {
        TagsReplaceRange(AStream, AData, APosition, AOldSize, AOnProgress, ASender);
    };
    // Sets OutputGain and the R128 comments, so it has to precede both the header update and
    // BuildPacket.
    PrepareGains(ATag);
    SaveChangesToHeader(Ogg.get());
    const auto Packet = ATag->BuildPacket(TagsSignature);
    Ogg->ReplaceData(Tags.PagePosition, Audio.PagePosition, Packet.get(), nullptr);
    return true;
}

void TYUBOpusTrack::PrepareGains(TYUBTagOpus* ATag)
{
    // Unchanged gains keep the output gain and the R128 comments as they were: rewriting them would
    // change the loudness for decoders that ignore the comments.
    if (ATag->GetValue(qivAlbumGain) == Tag()->GetValue(qivAlbumGain) &&
        ATag->GetValue(qivTrackGain) == Tag()->GetValue(qivTrackGain))
        return;
    // With the header gain at zero, ReadGains takes the values from the R128 comments added below.
    // An empty gain gets no comment.
    OutputGain = 0;
    RemoveFields(ATag, R128AlbumGain);
    RemoveFields(ATag, R128TrackGain);
    for (const auto& [Index, Name] : {std::pair{qivAlbumGain, R128AlbumGain}, std::pair{qivTrackGain, R128TrackGain}})
        if (!ATag->GetValue(Index).empty())
            ATag->CustomFields()->Add(AnsiString(Name),
                                      zoEncodeUTF8(IntToStr(DecibelsToGain(ATag->GetValueAsSingle(Index)))));
}

void TYUBOpusTrack::SaveChangesToHeader(TQUDOggStream* AOggStream)
{
    AOggStream->Seek(Head.PagePosition);
    if (!AOggStream->ReadPage(false, true))
        throw Exception(u"Synchronization Error at %s.%s", {ClassName(), UnicodeString(u"SaveChangesToHeader.1")});
    TQUDOggPage* Page = AOggStream->Page();
    Byte* Bytes = Page->Payload();
    // An unchanged gain leaves the header page unwritten.
    if (SmallInt(Bytes[GainOffset] | Bytes[GainOffset + 1] << 8) == OutputGain) return;
    Bytes[GainOffset] = Byte(OutputGain);
    Bytes[GainOffset + 1] = Byte(OutputGain >> 8);
    // The page is overwritten where it stands, so a different size would run into the next page or
    // leave stale bytes.
    if (Page->PageSize() != Head.PageSize)
        throw Exception(u"Synchronization Error at %s.%s", {ClassName(), UnicodeString(u"SaveChangesToHeader.2")});
    Page->WriteTo(AOggStream->Stream(), Page->Position());
}

// ---- TYUBTagsContainerOpus ----

TYUBTagsContainerOpus::TYUBTagsContainerOpus()
{
    AddTag(Tag);
}

bool TYUBTagsContainerOpus::Load(TStream* AStream)
{
    const std::unique_ptr<TYUBOpusTrack> Track(TYUBOpusTrack::Create(nullptr));
    if (!Track->Load(AStream, 0)) return false;
    Track->AssignTo(Tag, StreamInfo, Chapters());
    return true;
}

bool TYUBTagsContainerOpus::Save(TStream* AStream)
{
    const std::unique_ptr<TYUBOpusTrack> Track(TYUBOpusTrack::Create(nullptr));
    if (!Track->Load(AStream, 0)) return false;
    // Chapters go into the tag's fields before SaveTag builds the packet from them.
    TQUDOggChapters::Save(Tag, Chapters());
    return Track->SaveTag(AStream, Tag, OnProgress, this);
}
