#pragma once

// Ogg bitstreams at the level of pages: reading pages (with one resynchronisation over junk), finding the
// last page, gathering payloads, and replacing a run of pages by new pages that carry new packets, with
// the pages after them renumbered. A codec track (Vorbis, Opus) walks the header pages of its stream and
// measures the audio; chapters travel as CHAPTERnnn comments. Nothing here decodes audio.

#include "QUD.FileInfo.h"

#include "RTL.Streams.h"

#include <array>
#include <functional>
#include <memory>

class TQUDOggPage : public TObject
{
    RTL_CLASS(TQUDOggPage, TObject)
public:
    TQUDOggPage();

    static constexpr Integer HeaderSize = 27;
    static constexpr Integer BufferSize = 65535;
    static constexpr Int64 MaxPreparedSize = 51000;
    static constexpr Byte htContinued = 1, htBeginOfStream = 2, htEndOfStream = 4;

    // Reads the header and the lacing table at the stream's position (the page's position); the payload
    // stays unread. A short read is no error. True when the header starts with "OggS".
    bool ReadHeader(TStream* AStream);
    // Fills the page with up to 51,000 bytes of ASource; false when nothing is left. The closing 0
    // lacing value of a packet that ends on a segment boundary is added only with ACanTerminate. Version,
    // granule position and serial number stay those of the page last read.
    bool PrepareFrom(TStream* ASource, Cardinal ASequence, bool AContinued, bool ACanTerminate);
    // The page with its CRC, at position 0.
    [[nodiscard]] std::unique_ptr<TMemoryStream> Build();
    // Whether the stored CRC is that of the page read with its payload.
    [[nodiscard]] bool CrcAgrees() const { return Cardinal(ReadLE(22, 4)) == ComputeCrc(); }
    // At APosition, or at the stream's position when APosition is negative.
    void WriteTo(TStream* AStream, Int64 APosition);

    [[nodiscard]] Byte HeaderType() const { return FHeader[5]; }
    [[nodiscard]] Int64 GranulePosition() const { return Int64(ReadLE(6, 8)); }
    void SetGranulePosition(Int64 AValue) { WriteLE(6, UInt64(AValue), 8); }
    [[nodiscard]] Cardinal SerialNumber() const { return Cardinal(ReadLE(14, 4)); }
    void SetSerialNumber(Cardinal AValue) { WriteLE(14, AValue, 4); }
    [[nodiscard]] Cardinal SequenceNumber() const { return Cardinal(ReadLE(18, 4)); }
    void SetSequenceNumber(Cardinal AValue) { WriteLE(18, AValue, 4); }
    [[nodiscard]] Byte SegmentCount() const { return FHeader[26]; }
    [[nodiscard]] const Byte* LacingValues() const { return FLacing.data(); }
    [[nodiscard]] Word PayloadSize() const { return FPayloadSize; }
    [[nodiscard]] const Byte* Payload() const { return FPayload.get(); }
    [[nodiscard]] Byte* Payload() { return FPayload.get(); }
    [[nodiscard]] std::string_view PayloadView() const
    {
        return {reinterpret_cast<const char*>(FPayload.get()), FPayloadSize};
    }
    [[nodiscard]] Int64 Position() const { return FPosition; }
    [[nodiscard]] Int64 DataOffset() const { return FPosition + HeaderSize + SegmentCount(); }
    [[nodiscard]] Int64 EndOffset() const { return DataOffset() + FPayloadSize; }
    [[nodiscard]] Cardinal PageSize() const { return Cardinal(HeaderSize + SegmentCount() + FPayloadSize); }

private:
    [[nodiscard]] Cardinal ComputeCrc() const;
    [[nodiscard]] UInt64 ReadLE(size_t AOffset, size_t ABytes) const;
    void WriteLE(size_t AOffset, UInt64 AValue, size_t ABytes);

    std::unique_ptr<Byte[]> FPayload;
    Word FPayloadSize = 0;
    std::array<Byte, HeaderSize> FHeader{};
    std::array<Byte, 255> FLacing{};
    Int64 FPosition = 0;
};

// Where a header packet lies: its page and the packet's first byte. Unset while PageSize is 0.
struct TQUDOggPacketLocation
{
    Cardinal SequenceNumber = 0;
    Int64 PagePosition = 0;
    Int64 DataOffset = 0;
    Cardinal PageSize = 0;
    Int64 PacketOffset = 0;

    // The page, with the packet AIndex bytes into its payload.
    [[nodiscard]] static TQUDOggPacketLocation Of(const TQUDOggPage* APage, Int64 AIndex = 0)
    {
        return {APage->SequenceNumber(), APage->Position(), APage->DataOffset(), APage->PageSize(),
                APage->DataOffset() + AIndex};
    }
    [[nodiscard]] bool IsSet() const { return PageSize > 0; }
};

// Replaces AOldSize bytes at APosition of the stream by AData, moving what follows.
using TQUDOggRangeReplacer = std::function<void(TMemoryStream* AData, Int64 APosition, Int64 AOldSize)>;

// A cursor over the pages of one stream (not owned); made for one load or save.
class TQUDOggStream : public TObject
{
    RTL_CLASS(TQUDOggStream, TObject)
public:
    explicit TQUDOggStream(TStream* AStream);

    static constexpr Integer ResyncDistance = 65535;
    static constexpr Int64 LastPageDistance = 131070;

    void Seek(Int64 APosition) { FStream->SetPosition(APosition); }
    // The page at the position (with AResync, the next "OggS" within 65,535 bytes when there is none);
    // the stream then stands at the page's end. A payload cut short raises EReadError.
    bool ReadPage(bool AResync, bool AReadData);
    // Loads the last readable page of the stream into the page object.
    void SeekToLastPage();
    // The payloads of the pages from AFrom on, cut at offset ATo; positioned at its end.
    [[nodiscard]] std::unique_ptr<TMemoryStream> ReadData(Int64 AFrom, Int64 ATo);
    // Replaces the whole pages AStartPos..AEndPos - 1 by pages carrying AData1, then AData2 (may be nil),
    // and renumbers the pages of the stream after them until one is numbered right already; pages of
    // other streams stay as they are. The new pages take SerialNumber and the version of the region's
    // pages. AData2 is the beginning of a packet that goes on after AEndPos unless ATerminateData2 is
    // set. Raises "Synchronization Error" when no page stands at AStartPos, and an error when a page to
    // renumber is damaged (its CRC does not agree): the stream is then left to be discarded.
    void ReplaceData(Int64 AStartPos, Int64 AEndPos, TStream* AData1, TStream* AData2,
                     bool ATerminateData2 = false);

    [[nodiscard]] TQUDOggPage* Page() const noexcept { return FPage.get(); }
    [[nodiscard]] TStream* Stream() const noexcept { return FStream; }
    [[nodiscard]] Int64 StreamSize() const noexcept { return FStreamSize; }

    // The serial number of the last beginning-of-stream page read, or the one set for ReplaceData.
    Cardinal SerialNumber = 0;
    // How ReplaceData replaces the range; the base library's region replacement when unset.
    TQUDOggRangeReplacer OnReplaceRange;

private:
    std::unique_ptr<TQUDOggPage> FPage;
    TStream* FStream;
    Int64 FStreamSize;
};

// The base of a codec's track: the header phase of its logical stream, its length and size, and the
// stream information of its file info. Lives for one load and the save after it.
class TQUDOggTrack : public TObject
{
    RTL_CLASS(TQUDOggTrack, TObject)
public:
    using TVirtualConstructor = TConstructorArgs<TStream*>;

    explicit TQUDOggTrack(TStream* AStream) : FStream(AStream) {}
    void AfterConstruction() override;

    // Reads the first page and the header phase from APosition, then measures the stream. The result
    // is ReadFirstPage's; the stream info stays unset when the header phase never completes.
    bool Load(TStream* AStream, Int64 APosition);
    // Made on first use from the file info's CHAPTERnnn fields.
    [[nodiscard]] TQUDChapters* GetChapters();
    void NotePage(const TQUDOggPage* APage);
    // Clears PagesCheck unless the page (read with its payload) is the stream's next sound page.
    void CheckPage(const TQUDOggPage* APage);

    // The file info, its stream info and the chapters into a container's.
    void AssignTo(TQUDFileInfo* AInfo, TQUDStreamInfo& AStreamInfo, TQUDChapters* AChapters);

    [[nodiscard]] TQUDFileInfo* FileInfo() const noexcept { return FFileInfo.get(); }

    // Header packets above this size are neither read nor rewritten.
    static constexpr Int64 MaxPacketSize = 16 << 20;

    Integer ChannelCount = 0;
    // The end of the last page noted, and its granule position.
    Int64 EndOffset = 0;
    Int64 SampleCount = 0;
    Cardinal SampleRate = 0;
    Int64 FirstPagePosition = 0;
    // The stream's serial number, and whether every page read by Load checks (its CRC, the serial,
    // consecutive numbers, no unknown header flags): the tag of a damaged file is not saved.
    Cardinal SerialNumber = 0;
    bool PagesCheck = false;

protected:
    // For each page of the header phase; false when the phase is complete.
    virtual bool ProcessPage(TQUDOggStream* AOggStream) = 0;
    [[nodiscard]] virtual TQUDFileInfo* CreateFileInfo() { return TQUDFileInfo::Create(); }
    [[nodiscard]] virtual Int64 GetDataSize() { return EndOffset - FirstPagePosition; }
    // Reads and checks the codec's first page.
    virtual bool ReadFirstPage(TQUDOggStream* AOggStream) = 0;
    virtual void UpdateStreamInfo(TQUDOggStream* AOggStream);
    virtual void Reset();
    // The payloads from AFrom to ATo without their first ASkip bytes; nullptr above MaxPacketSize.
    [[nodiscard]] static std::unique_ptr<TMemoryStream> ReadPacket(TQUDOggStream* AOggStream, Int64 AFrom,
                                                                   Int64 ATo, Int64 ASkip);

    TStream* FStream;

private:
    std::unique_ptr<TQUDChapters> FChapters;
    std::unique_ptr<TQUDFileInfo> FFileInfo;
    Cardinal FNextSequence = 0;
};

// Chapters as the fields "CHAPTER" + a number of at least three digits (the times "start-->end") and
// the same name + "NAME" (the title).
class TQUDOggChapters
{
public:
    TQUDOggChapters() = delete;

    // From CHAPTER000 (or CHAPTER001 when it is missing) up to the first number missing; a last chapter
    // without an end ends at the file info's duration.
    static void Load(TQUDChapters* AChapters, TQUDFileInfo* AFileInfo);
    // Replaces every CHAPTER field by the chapters.
    static void Save(TQUDFileInfo* AFileInfo, TQUDChapters* AChapters);
};
