/*
 * Reads and rewrites the pages of an Ogg stream, gathers a track's length and page consistency
 * from them, and turns chapter fields into a chapter list and back. A stream object holds a single
 * page buffer that reading a page and building new ones both overwrite, so values needed later are
 * copied out first. Loading a track passes its pages on in order until ProcessPage returns false,
 * then jumps to the last page, whose granule position gives the sample count and so the duration.
 * Chapters are parsed from the custom fields on first request, and a missing end of the last one
 * is taken from that duration.
 */
#include "QUD.FileFormats.OGG.h"

#include "ZOL.Hashes.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.Streams.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"

#include <algorithm>
#include <cstring>
#include <limits>

RTL_DEFINE_CLASS(TQUDOggPage);
RTL_DEFINE_CLASS(TQUDOggStream);
RTL_DEFINE_CLASS(TQUDOggTrack);

// ---- TQUDOggPage ----

TQUDOggPage::TQUDOggPage() : FPayload(new Byte[BufferSize]) {}

// Goes from the highest byte down, so the bytes 34 12 (hex) give 0x1234. The test I-- > 0 lets the
// unsigned index stop after 0 without wrapping.
UInt64 TQUDOggPage::ReadLE(size_t AOffset, size_t ABytes) const
{
    UInt64 Result = 0;
    for (size_t I = ABytes; I-- > 0;)
        Result = Result << 8 | FHeader[AOffset + I];
    return Result;
}

void TQUDOggPage::WriteLE(size_t AOffset, UInt64 AValue, size_t ABytes)
{
    for (size_t I = 0; I < ABytes; ++I, AValue >>= 8)
        FHeader[AOffset + I] = Byte(AValue);
}

bool TQUDOggPage::ReadHeader(TStream* AStream)
{
    // Everything is cleared first because Read may deliver fewer bytes than asked for. At the end
    // of the stream the header then stays zero and the signature test fails, instead of passing on
    // what the previous page left behind.
    FPayloadSize = 0;
    FLacing.fill(0);
    FHeader.fill(0);
    FPosition = AStream->GetPosition();
    AStream->Read(FHeader.data(), HeaderSize);
    AStream->Read(FLacing.data(), SegmentCount());
    Cardinal Sum = 0;
    // Summing the whole table is right only because the entries after the last segment were
    // zeroed. At most 255 segments of 255 bytes make 65025, which fits a Word.
    for (const Byte Value : FLacing)
        Sum += Value;
    FPayloadSize = Word(Sum);
    return std::memcmp(FHeader.data(), "OggS", 4) == 0;
}

// Fills the page with the next bytes of ASource and returns false when none are left. Granule
// position and serial number are not set here, so the caller sets them before the page is written.
bool TQUDOggPage::PrepareFrom(TStream* ASource, Cardinal ASequence, bool AContinued, bool ACanTerminate)
{
    const Int64 Count = std::min(ASource->GetSize() - ASource->GetPosition(), MaxPreparedSize);
    if (Count <= 0) return false;
    ASource->ReadBuffer(FPayload.get(), Count);
    FPayloadSize = Word(Count);
    const bool Exhausted = ACanTerminate && ASource->GetPosition() == ASource->GetSize();
    FLacing.fill(0);
    Integer Segments = 0;
    // One lacing value is stored per started 255 bytes: 600 bytes give 255, 255, 90. The limit
    // leaves room for the extra zero entry that may follow.
    for (Int64 Rest = Count; Rest > 0; Rest -= 255) {
        FLacing[size_t(Segments++)] = Byte(std::min<Int64>(Rest, 255));
        if (Segments >= 254) throw Exception(u"OggPage: too much data");
    }
    // A packet ends only at a lacing value below 255. Data of 510 bytes gives 255, 255, which
    // would run on into the next page, so a closing 0 is added once the source is used up and the
    // caller allows it.
    if (Segments > 0 && FLacing[size_t(Segments - 1)] == 255 && Exhausted) FLacing[size_t(Segments++)] = 0;
    FHeader[26] = Byte(Segments);
    // The whole flag byte is replaced, so begin and end marks of a page read earlier into this
    // object do not carry over.
    FHeader[5] = AContinued ? htContinued : 0;
    SetSequenceNumber(ASequence);
    std::memcpy(FHeader.data(), "OggS", 4);
    return true;
}

Cardinal TQUDOggPage::ComputeCrc() const
{
    std::array<Byte, HeaderSize> Header = FHeader;
    // The checksum is defined over the page with its own four bytes taken as zero. They are
    // cleared in a copy, so the stored value stays available for comparison.
    std::fill_n(Header.begin() + 22, 4, Byte(0));
    TZOLHashState State;
    TZOLHashCRC32::Initialize(State);
    TZOLHashCRC32::Update(State, Header.data(), HeaderSize);
    TZOLHashCRC32::Update(State, FLacing.data(), SegmentCount());
    TZOLHashCRC32::Update(State, FPayload.get(), FPayloadSize);
    return Cardinal(TZOLHashCRC32::Finalize(State).AsUInt64());
}

std::unique_ptr<TMemoryStream> TQUDOggPage::Build()
{
    // The checksum goes in last, as it covers the other header fields, the lacing values and the
    // payload. A field changed after this needs another Build.
    WriteLE(22, ComputeCrc(), 4);
    std::unique_ptr<TMemoryStream> Result(TMemoryStream::Create());
    Result->WriteBuffer(FHeader.data(), HeaderSize);
    Result->WriteBuffer(FLacing.data(), SegmentCount());
    Result->WriteBuffer(FPayload.get(), FPayloadSize);
    Result->SetPosition(0);
    return Result;
}

void TQUDOggPage::WriteTo(TStream* AStream, Int64 APosition)
{
    const auto Image = Build();
    // A negative position means writing where the stream stands, which is how ReplaceData appends
    // page after page.
    if (APosition >= 0) AStream->SetPosition(APosition);
    AStream->WriteBuffer(Image->Memory(), Image->GetSize());
}

// ---- TQUDOggStream ----

TQUDOggStream::TQUDOggStream(TStream* AStream)
    : FPage(TQUDOggPage::Create()), FStream(AStream), FStreamSize(AStream->GetSize())
{}

// On success the stream stands at the end of the page, ready for the next call, whether or not the
// payload was read. On failure FPage no longer holds the earlier page, so callers that still need
// that one must seek back and read it again.
bool TQUDOggStream::ReadPage(bool AResync, bool AReadData)
{
    bool Ok = FPage->ReadHeader(FStream);
    if (!Ok && AResync && FPage->Position() < FStreamSize) {
        // The search starts one byte further on, so that it cannot find the same rejected position
        // again.
        FStream->SetPosition(FPage->Position() + 1);
        if (StreamSeekToPattern(FStream, "OggS", ResyncDistance)) Ok = FPage->ReadHeader(FStream);
    }
    if (!Ok) return false;
    // The serial number is taken over only from a page that begins a stream; the other methods
    // compare against it or stamp it on new pages.
    if (FPage->HeaderType() & TQUDOggPage::htBeginOfStream) SerialNumber = FPage->SerialNumber();
    if (AReadData) {
        FStream->SetPosition(FPage->DataOffset());
        FStream->ReadBuffer(FPage->Payload(), FPage->PayloadSize());
    }
    FStream->SetPosition(FPage->EndOffset());
    return true;
}

void TQUDOggStream::SeekToLastPage()
{
    const Int64 Held = FPage->Position(), After = FStream->GetPosition();
    Seek(std::max<Int64>(FStreamSize - LastPageDistance, 0));
    // The jump close to the end saves reading the whole file. If it finds no page, or one with
    // another serial number, the walk starts right after the page held on entry instead.
    if (!ReadPage(true, false) || FPage->SerialNumber() != SerialNumber) {
        Seek(After);
        if (!ReadPage(true, false)) {
            // Nothing readable after the page held: it is the last one.
            Seek(Held);
            ReadPage(false, false);
            return;
        }
    }
    Int64 Last = FPage->Position();
    // Walks on to the page marked as the end of the stream. If the pages run out first, the last
    // good one is read again, because the failed attempt has overwritten FPage.
    while (!(FPage->HeaderType() & TQUDOggPage::htEndOfStream)) {
        if (!ReadPage(true, false)) {
            Seek(Last);
            ReadPage(true, false);
            return;
        }
        Last = FPage->Position();
    }
}

std::unique_ptr<TMemoryStream> TQUDOggStream::ReadData(Int64 AFrom, Int64 ATo)
{
    std::unique_ptr<TMemoryStream> Result(TMemoryStream::Create());
    Seek(AFrom);
    while (ReadPage(true, true) && FPage->Position() < ATo) {
        // A page that reaches past ATo is cut: with ATo at 1000 and the payload starting at 900,
        // only 100 bytes are taken. When ATo falls inside the header the size is not positive and
        // nothing is added.
        const Int64 Size = std::min<Int64>(FPage->PayloadSize(), ATo - FPage->DataOffset());
        if (Size > 0) Result->WriteBuffer(FPage->Payload(), Size);
    }
    return Result;
}

// Puts newly paged AData1 and AData2 in place of the pages between the two positions and renumbers
// the pages behind them. AStartPos must be the start of a page, since no search for one is made.
// Either data stream may be null, and each is read from its current position.
void TQUDOggStream::ReplaceData(Int64 AStartPos, Int64 AEndPos, TStream* AData1, TStream* AData2,
                                bool ATerminateData2)
{
    Seek(AStartPos);
    if (!ReadPage(false, false))
        throw Exception(u"Synchronization Error at %s.%s", {ClassName(), UnicodeString(u"ReplaceData")});
    Cardinal Sequence = FPage->SequenceNumber();
    // A new page on which a packet ends takes the granule position of the region's last page (the
    // terminal header page has 0), a page on which none ends that of its first page.
    const Int64 OpenGranule = FPage->GranulePosition();
    Int64 ClosedGranule = OpenGranule;
    while (FPage->EndOffset() < AEndPos && ReadPage(false, false))
        ClosedGranule = FPage->GranulePosition();
    std::unique_ptr<TMemoryStream> Pages(TMemoryStream::Create());
    for (TStream* Data : {AData1, AData2}) {
        if (!Data) continue;
        // Only the end of AData2 can be left open: without the closing zero a final lacing value
        // of 255 lets its packet continue on the page after the region.
        const bool CanTerminate = Data != AData2 || ATerminateData2;
        for (bool Continued = false; FPage->PrepareFrom(Data, Sequence, Continued, CanTerminate); Continued = true) {
            const Integer Segments = FPage->SegmentCount();
            FPage->SetGranulePosition(Segments > 0 && FPage->LacingValues()[Segments - 1] < 255 ? ClosedGranule
                                                                                                : OpenGranule);
            FPage->SetSerialNumber(SerialNumber);
            FPage->WriteTo(Pages.get(), -1);
            ++Sequence;
        }
    }
    // The following pages are renumbered in place while the old region is still there, so their
    // positions hold. Pages with another serial number are skipped.
    Seek(AEndPos);
    while (ReadPage(true, true)) {
        if (FPage->SerialNumber() == SerialNumber) {
            // The check has to come before WriteTo, which computes a new checksum and would make a
            // damaged page look intact.
            if (!FPage->CrcAgrees())
                throw Exception(u"Ogg: the page at " + IntToStr(FPage->Position()) + u" is damaged");
            // When as many pages were built as were replaced, the first following page already has
            // the expected number and nothing behind it needs rewriting.
            if (FPage->SequenceNumber() == Sequence) break;
            FPage->SetSequenceNumber(Sequence);
            FPage->WriteTo(FStream, FPage->Position());
            if (FPage->HeaderType() & TQUDOggPage::htEndOfStream) break;
            ++Sequence;
        }
        Seek(FPage->EndOffset());
    }
    Pages->SetPosition(0);
    if (OnReplaceRange)
        OnReplaceRange(Pages.get(), AStartPos, AEndPos - AStartPos);
    else
        StreamReplaceRegion(FStream, Pages.get(), AStartPos, AEndPos - AStartPos, nullptr, this);
}

// ---- TQUDOggTrack ----

void TQUDOggTrack::AfterConstruction()
{
    inherited::AfterConstruction();
    // Later methods use FFileInfo without testing it, so it is made before they run; Reset leaves
    // it in place.
    FFileInfo.reset(CreateFileInfo());
}

bool TQUDOggTrack::Load(TStream* AStream, Int64 APosition)
{
    Reset();
    FStream = AStream;
    AStream->SetPosition(APosition);
    const std::unique_ptr<TQUDOggStream> Ogg(TQUDOggStream::Create(AStream));
    if (!ReadFirstPage(Ogg.get())) return false;
    SerialNumber = Ogg->Page()->SerialNumber();
    FNextSequence = Ogg->Page()->SequenceNumber();
    // Set before the first check because CheckPage can only turn it from true to false.
    PagesCheck = true;
    CheckPage(Ogg->Page());
    while (Ogg->ReadPage(true, true)) {
        NotePage(Ogg->Page());
        CheckPage(Ogg->Page());
        if (!ProcessPage(Ogg.get())) {
            // The position after the page just processed is restored once the last page has
            // supplied the sample count and end offset. NotePage must run before UpdateStreamInfo,
            // which computes the duration from that count.
            const Int64 Position = AStream->GetPosition();
            Ogg->SeekToLastPage();
            NotePage(Ogg->Page());
            UpdateStreamInfo(Ogg.get());
            AStream->SetPosition(Position);
            break;
        }
        if (Ogg->Page()->HeaderType() & TQUDOggPage::htEndOfStream) break;
    }
    return true;
}

TQUDChapters* TQUDOggTrack::GetChapters()
{
    // The list is built once and kept until Reset, so later changes to the custom fields do not
    // show in it.
    if (!FChapters) {
        FChapters.reset(TQUDChapters::Create());
        TQUDOggChapters::Load(FChapters.get(), FFileInfo.get());
    }
    return FChapters.get();
}

void TQUDOggTrack::AssignTo(TQUDFileInfo* AInfo, TQUDStreamInfo& AStreamInfo, TQUDChapters* AChapters)
{
    AInfo->Assign(FFileInfo.get());
    AStreamInfo = FFileInfo->StreamInfo;
    AChapters->Assign(GetChapters());
}

std::unique_ptr<TMemoryStream> TQUDOggTrack::ReadPacket(TQUDOggStream* AOggStream, Int64 AFrom, Int64 ATo,
                                                        Int64 ASkip)
{
    // A span above the limit gives nullptr, which callers must test for. The span counts page
    // headers too, whereas ASkip counts bytes of the joined payloads and is held to their size.
    if (ATo - AFrom > MaxPacketSize) return nullptr;
    auto Data = AOggStream->ReadData(AFrom, ATo);
    Data->SetPosition(std::min(ASkip, Data->GetSize()));
    return Data;
}

void TQUDOggTrack::NotePage(const TQUDOggPage* APage)
{
    SampleCount = APage->GranulePosition();
    EndOffset = APage->EndOffset();
}

void TQUDOggTrack::CheckPage(const TQUDOggPage* APage)
{
    constexpr Byte KnownFlags =
        TQUDOggPage::htContinued | TQUDOggPage::htBeginOfStream | TQUDOggPage::htEndOfStream;
    const bool First = APage->Position() == FirstPagePosition;
    // The begin flag must be set on the first page and on no other. The checksum stands last, so
    // its pass over the payload is made only when the cheaper tests hold.
    const bool Sound = APage->SerialNumber() == SerialNumber && APage->SequenceNumber() == FNextSequence &&
                       !(APage->HeaderType() & ~KnownFlags) &&
                       bool(APage->HeaderType() & TQUDOggPage::htBeginOfStream) == First &&
                       APage->CrcAgrees();
    PagesCheck = PagesCheck && Sound;
    // Counts on from the number found, not the one expected, so after a gap the next page is
    // compared with its real predecessor; PagesCheck stays false all the same.
    FNextSequence = APage->SequenceNumber() + 1;
}

void TQUDOggTrack::UpdateStreamInfo(TQUDOggStream*)
{
    TQUDStreamInfo& Info = FFileInfo->StreamInfo;
    Info.Channels = TQUDChannelsHelper::Make(Word(ChannelCount));
    Info.SampleRate = SampleRate;
    Info.StreamSize = GetDataSize();
    // A granule position whose milliseconds do not fit (above 2^63 / 1000 samples, or beyond 32 bits of
    // milliseconds) is damaged: the duration stays unknown.
    constexpr Int64 MaxSampleCount = std::numeric_limits<Int64>::max() / 1000;
    // The test for a positive count also leaves out -1, the granule position Ogg gives a page on
    // which no packet ends. As an example, 441000 samples at 44100 Hz give 10000 ms.
    if (SampleRate > 0 && SampleCount > 0 && SampleCount <= MaxSampleCount) {
        const Int64 Milliseconds = SampleCount * 1000 / SampleRate;
        if (Milliseconds <= Int64(std::numeric_limits<Cardinal>::max()))
            Info.Duration = Cardinal(Milliseconds);
    }
    TQUDStreamInfoUtils::CalculateBitrate(Info);
}

void TQUDOggTrack::Reset()
{
    ChannelCount = 0;
    SampleRate = 0;
    FirstPagePosition = 0;
    EndOffset = 0;
    SerialNumber = 0;
    PagesCheck = false;
    FNextSequence = 0;
    FChapters.reset();
}

// ---- TQUDOggChapters ----

namespace {

// Pads to three digits: 7 gives CHAPTER007. Longer numbers are not cut.
AnsiString ChapterKey(Integer AIndex)
{
    AnsiString Number = std::to_string(AIndex);
    if (Number.size() < 3) Number.insert(0, 3 - Number.size(), '0');
    return "CHAPTER" + Number;
}

// Leading characters below 33 are skipped; false when no time follows.
bool ParseTime(UnicodeStringView AText, double& ASeconds)
{
    const Char* Position = AText.data();
    const Char* End = Position + AText.size();
    while (Position < End && *Position < 33)
        ++Position;
    float Seconds = 0;
    if (!TZOLTimeFormat::Parse(Position, End, Seconds)) return false;
    ASeconds = Seconds;
    return true;
}

UnicodeString FormatTime(double ASeconds)
{
    using enum TZOLTimeFormatPart;
    return TZOLTimeFormat::Format(float(ASeconds), {tfpHours, tfpMinutes, tfpSeconds, tfpMilliseconds}, u":",
                                  false);
}

// Folds only ASCII letters of AName, so the prefix has to be in capitals. Longer names match as
// well, such as "chapter001name".
bool StartsWithChapter(std::string_view AName)
{
    constexpr std::string_view Prefix = "CHAPTER";
    return AName.size() >= Prefix.size() && std::ranges::equal(AName.substr(0, Prefix.size()), Prefix, [](char A, char B) {
               return (A >= 'a' && A <= 'z' ? char(A - 'a' + 'A') : A) == B;
           });
}

} // namespace

void TQUDOggChapters::Load(TQUDChapters* AChapters, TQUDFileInfo* AFileInfo)
{
    TQUDFileInfoCustomFields* Fields = AFileInfo->CustomFields();
    TQUDFileInfoCustomField* Field;
    // Numbering may start at 0 or 1, and the first missing number ends the list. A chapter whose
    // start cannot be parsed is skipped without ending it.
    for (Integer Index = Fields->Find(ChapterKey(0), Field) ? 0 : 1; Index <= 999; ++Index) {
        const AnsiString Key = ChapterKey(Index);
        if (!Fields->Find(Key, Field)) break;
        const UnicodeString Times = zoDecodeUTF8(Field->Value);
        UnicodeString Name;
        if (TQUDFileInfoCustomField* NameField; Fields->Find(Key + "NAME", NameField))
            Name = zoDecodeUTF8(NameField->Value);
        const size_t Arrow = Times.find(u"-->");
        double Start = 0, Finish = -1;
        if (Arrow == UnicodeString::npos) {
            if (!ParseTime(Times, Start)) continue;
        } else {
            if (!ParseTime(UnicodeStringView(Times).substr(0, Arrow), Start)) continue;
            // An arrow at the very end is fine, as substr at the text's length gives an empty
            // view. A finish of -1 stands for an unknown end.
            if (!ParseTime(UnicodeStringView(Times).substr(Arrow + 3), Finish)) Finish = -1;
        }
        AChapters->Add(Name, Start, Finish);
    }
    // Only the last chapter gets its end from the track's duration, converted from milliseconds to
    // seconds, so StreamInfo has to be filled in before this runs.
    if (AChapters->Count() > 0 && AChapters->Items(AChapters->Count() - 1)->Finish < 0)
        AChapters->Items(AChapters->Count() - 1)->Finish = AFileInfo->StreamInfo.Duration / 1000.0;
}

void TQUDOggChapters::Save(TQUDFileInfo* AFileInfo, TQUDChapters* AChapters)
{
    TQUDFileInfoCustomFields* Fields = AFileInfo->CustomFields();
    // Old chapter fields go first so that none is left beside the new ones. Counting down keeps
    // the remaining indexes valid after each deletion.
    for (Integer I = Fields->Count() - 1; I >= 0; --I)
        if (StartsWithChapter(Fields->Items(I)->Name)) Fields->Delete(I);
    for (Integer I = 0; I < AChapters->Count(); ++I) {
        const TQUDChapter* Chapter = AChapters->Items(I);
        // Numbers start at 0, which Load recognises by finding CHAPTER000.
        const AnsiString Key = ChapterKey(I);
        Fields->Add(Key, zoEncodeUTF8(FormatTime(Chapter->Start) + u"-->" + FormatTime(Chapter->Finish)));
        Fields->Add(Key + "NAME", zoEncodeUTF8(Chapter->Title));
    }
}
