/*
 * Locates the comment and setup header packets of a Vorbis stream in Ogg, hands the comment packet
 * to the tag and writes an edited tag back in its place. Saving depends on what loading recorded:
 * the packet locations, and the flag that the comment packet was really read. The container
 * therefore loads a new track for each operation and, on a save, uses it only for those positions,
 * while the values come from its own tag.
 */
#include "YUB.FileFormats.OggVorbis.h"

RTL_DEFINE_CLASS(TYUBOggVorbisTrack);
RTL_DEFINE_CLASS(TYUBTagsContainerOggVorbis);

namespace {

constexpr std::string_view IdentificationSignature("\x01vorbis", 7), CommentSignature("\x03vorbis", 7),
    SetupSignature("\x05vorbis", 7);

} // namespace

// ---- TYUBOggVorbisTrack ----

bool TYUBOggVorbisTrack::ProcessPage(TQUDOggStream* AOggStream)
{
    const TQUDOggPage* Page = AOggStream->Page();
    const std::string_view Payload = Page->PayloadView();
    // The first match is kept: once the location is set, the same bytes turning up in a later page
    // cannot move it.
    if (!Comment.IsSet())
        if (const size_t At = Payload.find(CommentSignature); At != std::string_view::npos)
            Comment = TQUDOggPacketLocation::Of(Page, Int64(At));
    const size_t At = Payload.find(SetupSignature);
    if (At == std::string_view::npos) return true;
    Setup = TQUDOggPacketLocation::Of(Page, Int64(At));
    return false;
}

bool TYUBOggVorbisTrack::ReadFirstPage(TQUDOggStream* AOggStream)
{
    if (!AOggStream->ReadPage(false, true)) return false;
    const TQUDOggPage* Page = AOggStream->Page();
    const std::string_view Payload = Page->PayloadView();
    // The 16 bytes cover the fields read below: channels at offset 11 and the little-endian sample
    // rate at 12 to 15, so 44 AC 00 00 gives 44100.
    if (!(Page->HeaderType() & TQUDOggPage::htBeginOfStream) || !Payload.starts_with(IdentificationSignature) ||
        Payload.size() < 16)
        return false;
    FirstPagePosition = Page->Position();
    ChannelCount = Page->Payload()[11];
    SampleRate = Cardinal(Page->Payload()[12]) | Cardinal(Page->Payload()[13]) << 8 |
                 Cardinal(Page->Payload()[14]) << 16 | Cardinal(Page->Payload()[15]) << 24;
    Identification = TQUDOggPacketLocation::Of(Page);
    return true;
}

void TYUBOggVorbisTrack::UpdateStreamInfo(TQUDOggStream* AOggStream)
{
    // Counts from the page's payload: a packet that starts its page gives 7, the signature alone,
    // and one that starts 100 bytes in gives 107.
    const Int64 Skip = Comment.PacketOffset - Comment.DataOffset + Int64(CommentSignature.size());
    if (Comment.IsSet()) {
        const auto Data = ReadPacket(AOggStream, Comment.PagePosition, Setup.PacketOffset, Skip);
        if (Data) {
            Tag()->LoadComments(Data.get(), Data->GetSize() - Data->GetPosition());
            // Unlocks SaveTag, which refuses to replace a comment packet whose old content never
            // reached the tag.
            FCommentRead = true;
        }
    }
    inherited::UpdateStreamInfo(AOggStream);
}

void TYUBOggVorbisTrack::Reset()
{
    inherited::Reset();
    Identification = Comment = Setup = {};
    FCommentRead = false;
}

bool TYUBOggVorbisTrack::SaveTag(TStream* AStream, TYUBTagVorbisComments* ATag, const TYUBProgressEvent& AOnProgress,
                                 TObject* ASender)
{
    // A comment packet that does not start its page, or one never read, cannot be replaced safely; nor can
    // the pages of a damaged file be re-paged.
    if (!FCommentRead || !Setup.IsSet() || Comment.PacketOffset != Comment.DataOffset || !PagesCheck)
        return false;
    const std::unique_ptr<TQUDOggStream> Ogg(TQUDOggStream::Create(AStream));
    Ogg->SerialNumber = SerialNumber;
    Ogg->OnReplaceRange = [&](TMemoryStream* AData, Int64 APosition, Int64 AOldSize) {
        TagsReplaceRange(AStream, AData, APosition, AOldSize, AOnProgress, ASender);
    };
    // When the setup packet starts its own page, the comment's pages end exactly where that page
    // begins and no tail is needed.
    Int64 End = Setup.PagePosition;
    std::unique_ptr<TMemoryStream> Tail;
    bool TailEndsPacket = false;
    if (Setup.PacketOffset != Setup.DataOffset) {
        // The setup packet begins in the comment's last page: its beginning is re-paged after the comment.
        Ogg->Seek(Setup.PagePosition);
        if (!Ogg->ReadPage(true, true)) return false;
        const TQUDOggPage* Page = Ogg->Page();
        const Int64 Skip = Setup.PacketOffset - Page->DataOffset();
        if (Skip < 0 || Skip > Page->PayloadSize()) return false;
        Tail.reset(TMemoryStream::Create());
        Tail->WriteBuffer(Page->Payload() + Skip, Page->PayloadSize() - Skip);
        Tail->SetPosition(0);
        // This read is for the position of the following page, which becomes the end of the
        // replaced range, and for its continuation flag.
        if (!Ogg->ReadPage(true, false)) return false;
        End = Ogg->Page()->Position();
        // The setup packet ended in that page unless the next one continues it.
        TailEndsPacket = !(Ogg->Page()->HeaderType() & TQUDOggPage::htContinued);
    }
    const auto Packet = ATag->BuildPacket(CommentSignature);
    Ogg->ReplaceData(Comment.PagePosition, End, Packet.get(), Tail.get(), TailEndsPacket);
    return true;
}

// ---- TYUBTagsContainerOggVorbis ----

TYUBTagsContainerOggVorbis::TYUBTagsContainerOggVorbis()
{
    AddTag(Tag);
}

bool TYUBTagsContainerOggVorbis::Load(TStream* AStream)
{
    const std::unique_ptr<TYUBOggVorbisTrack> Track(TYUBOggVorbisTrack::Create(nullptr));
    if (!Track->Load(AStream, AStream->GetPosition())) return false;
    Track->AssignTo(Tag, StreamInfo, Chapters());
    return true;
}

bool TYUBTagsContainerOggVorbis::Save(TStream* AStream)
{
    // Must come before SaveTag, which builds the packet from the tag's fields.
    TQUDOggChapters::Save(Tag, Chapters());
    const std::unique_ptr<TYUBOggVorbisTrack> Track(TYUBOggVorbisTrack::Create(nullptr));
    return Track->Load(AStream, AStream->GetPosition()) && Track->SaveTag(AStream, Tag, OnProgress, this);
}
