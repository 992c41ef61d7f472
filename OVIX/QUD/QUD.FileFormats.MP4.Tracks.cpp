/*
 * Turns the atoms of an MP4 container into track descriptions, and a track's sample tables into
 * times, file offsets and sizes. GetTracks makes a TMP4Track from the trak atoms, whose
 * constructor reads the headers and the first sample description. TMP4TrackSeekTable loads the
 * tables once; FindSample then leads from a time to a sample number, GetSampleTime back again, and
 * ReadSample fetches the bytes. Sample, chunk and description numbers start at 1, so vectors are
 * indexed with the number less one. Data cut short raises EReadError, and tables that contradict
 * each other raise EMP4InvalidAtomStructure.
 */
#include "QUD.FileFormats.MP4.h"

#include "ZOL.Classes.ByteBuffer.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

RTL_DEFINE_CLASS(TMP4Track);
RTL_DEFINE_CLASS(TMP4TrackSeekTable);

namespace {

// Big-endian numbers from an atom's content; reading past its end raises EReadError.
class TContentReader
{
public:
    explicit TContentReader(std::string_view AData) : FData(AData) {}

    // The first byte ends up highest: 00 00 01 00 gives 256. The result holds 8 bytes, the largest
    // size asked for here.
    UInt64 Read(size_t ABytes)
    {
        Need(ABytes);
        UInt64 Result = 0;
        for (size_t I = 0; I < ABytes; ++I)
            Result = Result << 8 | Byte(FData[FPosition++]);
        return Result;
    }
    Cardinal Read32() { return Cardinal(Read(4)); }
    void Skip(size_t ABytes)
    {
        Need(ABytes);
        FPosition += ABytes;
    }
    [[nodiscard]] size_t Left() const { return FData.size() - FPosition; }
    [[nodiscard]] std::string_view Rest() const { return FData.substr(FPosition); }

private:
    void Need(size_t ABytes) const
    {
        // Compared with what is left instead of adding to the position, so a huge length cannot
        // wrap around. FPosition thus never passes the end, which Left and Rest rely on.
        if (ABytes > Left()) throw EReadError();
    }

    std::string_view FData;
    size_t FPosition = 0;
};

// The version and flags of a table, then its entry count, checked against the entries that fit.
Cardinal ReadTableCount(TContentReader& AReader, size_t AEntrySize)
{
    AReader.Skip(4);
    const Cardinal Count = AReader.Read32();
    // Checked before the callers size their vectors, so a false count cannot ask for a huge
    // allocation. Dividing avoids an overflow: 40 bytes hold 3 entries of 12, and a count of 4 is
    // refused.
    if (Count > AReader.Left() / AEntrySize) throw EReadError();
    return Count;
}

TMP4AtomRaw* RawAtom(const TMP4Track* ATrack, std::initializer_list<TMP4FourCC> APath)
{
    TMP4AtomRaw* Atom = nullptr;
    // Null for a missing atom, so callers skip an absent table instead of failing.
    return ATrack->GetAtom(APath, Atom) ? Atom : nullptr;
}

// A descriptor length: one byte, or a byte of 0x80, 0x81 or 0xFE followed by two ignored bytes and the
// length byte.
Cardinal ReadDescriptorLength(TContentReader& AReader)
{
    Cardinal Length = Cardinal(AReader.Read(1));
    // The bytes 80 80 80 22 give 0x22, 34; a lone 19 gives 0x19, 25.
    if (Length == 0x80 || Length == 0x81 || Length == 0xFE) {
        AReader.Skip(2);
        Length = Cardinal(AReader.Read(1));
    }
    return Length;
}

Cardinal ReadAudioObjectType(TZOLBitStream& ABits)
{
    const Cardinal Type = ABits.Read(5);
    // 31 is the escape value: the bits 11111 000010 give 32 + 2 = 34.
    return Type == 31 ? 32 + ABits.Read(6) : Type;
}

const std::unordered_map<TMP4FourCC, UnicodeStringView>& CodecTable()
{
    static std::once_flag Once;
    static std::unordered_map<TMP4FourCC, UnicodeStringView> Table;
    // Filled by the first caller, with others waiting until it is done. Afterwards the map is just
    // read, so lookups need no lock.
    std::call_once(Once, [] {
        // Codes are four characters long, so a shorter name carries its trailing blank, as in "raw
        // ". emplace keeps the first row should a code be listed twice.
        static constexpr std::pair<const char*, UnicodeStringView> Rows[] = {
            {"2dcc", u"2D Cartesian coordinates"},
            {"3glo", u"3GPP location-based timed metadata"},
            {"3gor", u"3GPP orientation timed metadata"},
            {"3gvo", u"3GPP video orientation timed metadata"},
            {"a3d1", u"Multiview Video Coding"},
            {"a3d2", u"Multiview Video Coding"},
            {"a3d3", u"Multiview Video Coding"},
            {"a3d4", u"Multiview Video Coding"},
            {"a3ds", u"Auro-Cx 3D audio"},
            {"ac-3", u"AC-3 audio"},
            {"ac-4", u"AC-4 audio"},
            {"alac", u"Apple lossless audio codec"},
            {"alaw", u"a-Law"},
            {"av01", u"AV1 video"},
            {"avc1", u"Advanced Video Coding"},
            {"avc2", u"Advanced Video Coding"},
            {"avc3", u"Advanced Video Coding"},
            {"avc4", u"Advanced Video Coding"},
            {"avcp", u"Advanced Video Coding Parameters"},
            {"avst", u"AVS video (the second part of AVS2)"},
            {"avs3", u"AVS3 video"},
            {"camm", u"Camera motion metadata"},
            {"dav1", u"Dolby Vision video with AV1"},
            {"dra1", u"DRA Audio"},
            {"drac", u"Dirac Video Coder"},
            {"dts+", u"Enhancement layer for DTS layered audio"},
            {"dts-", u"Dependent base layer for DTS layered audio"},
            {"dtsc", u"Core Substream"},
            {"dtse", u"Extension Substream containing only LBR"},
            {"dtsh", u"Core Substream + Extension Substream"},
            {"dtsl", u"Extension Substream containing only XLL"},
            {"dtsx", u"DTS-UHD profile 2"},
            {"dtsy", u"DTS-UHD profile 3 or higher"},
            {"dva1", u"Dolby Vision video with AVC"},
            {"dvav", u"Dolby Vision video with AVC"},
            {"dvh1", u"Dolby Vision video with HEVC"},
            {"dvhe", u"Dolby Vision video with HEVC"},
            {"ec-3", u"Enhanced AC-3 audio"},
            {"ec+3", u"withdrawn, unused, do not use (was enhanced AC-3 audio with JOC)"},
            {"enca", u"Encrypted/Protected audio"},
            {"encf", u"Encrypted/Protected font"},
            {"encm", u"Encrypted/Protected metadata stream"},
            {"encs", u"Encrypted Systems stream"},
            {"enct", u"Encrypted Text"},
            {"encv", u"Encrypted/protected video"},
            {"fdp ", u"File delivery hints"},
            {"g719", u"ITU-T Recommendation G.719 (2008)"},
            {"g726", u"ITU-T Recommendation G.726 (1990)"},
            {"hev1", u"High Efficiency Video Coding"},
            {"hev2", u"High Efficiency Video Coding"},
            {"hvc1", u"High Efficiency Video Coding"},
            {"hvc2", u"High Efficiency Video Coding"},
            {"hvt1", u"HEVC Tile Track"},
            {"icpv", u"Intra coded picture video"},
            {"ixse", u"DVB Track Level Index Track"},
            {"j2ki", u"Motion JPEG 2000 video"},
            {"jxsm", u"JPEG XS video"},
            {"lhe1", u"Layered HEVC"},
            {"lht1", u"Layered HEVC Tile Track"},
            {"lhv1", u"Layered HEVC"},
            {"m2ts", u"MPEG-2 Transport Stream for DMB"},
            {"m4ae", u"MPEG-4 Audio Enhancement"},
            {"mebx", u"Timed metadata in a boxed format"},
            {"mett", u"Text timed metadata that is not XML"},
            {"metx", u"XML timed metadata"},
            {"mha1", u"MPEG-H Audio (single stream, unencapsulated)"},
            {"mha2", u"MPEG-H Audio (multi-stream, unencapsulated)"},
            {"mhm1", u"MPEG-H Audio (single stream, MHAS encapsulated)"},
            {"mhm2", u"MPEG-H Audio (multi-stream, MHAS encapsulated)"},
            {"mjp2", u"Motion JPEG 2000"},
            {"mjpg", u"JPEG image sequences"},
            {"mlix", u"DVB Movie level index track"},
            {"mlpa", u"MLP Audio"},
            {"mp4a", u"MPEG-4 Audio (AAC)"},
            {"mp4s", u"MPEG-4 Systems"},
            {"mp4v", u"MPEG-4 Visual"},
            {"mvc1", u"Multiview coding"},
            {"mvc2", u"Multiview coding"},
            {"mvc3", u"Multiview coding"},
            {"mvc4", u"Multiview coding"},
            {"mvd1", u"Multiview coding with depth"},
            {"mvd2", u"Multiview coding with depth"},
            {"mvd3", u"Multiview coding with depth"},
            {"mvd4", u"Multiview coding with depth"},
            {"oksd", u"OMA Keys"},
            {"Opus", u"Opus audio coding"},
            {"pm2t", u"Protected MPEG-2 Transport"},
            {"prtp", u"Protected RTP Reception"},
            {"raw ", u"Uncompressed audio"},
            {"resv", u"Restricted Video"},
            {"rm2t", u"MPEG-2 Transport Reception"},
            {"rrtp", u"RTP reception"},
            {"rsrp", u"SRTP Reception"},
            {"rtcp", u"RTCP reception hint track"},
            {"rtmd", u"Real Time Metadata Sample Entry (XAVC Format)"},
            {"rtp ", u"RTP Hints"},
            {"rv60", u"RealVideo Codec 11"},
            {"s263", u"ITU H.263 video (3GPP format)"},
            {"samr", u"Narrowband AMR voice"},
            {"sawb", u"Wideband AMR voice"},
            {"sawp", u"Extended AMR-WB (AMR-WB+)"},
            {"sbtt", u"Text subtitles"},
            {"sevc", u"EVRC Voice"},
            {"sevs", u"Enhanced Voice Services (EVS)"},
            {"sm2t", u"MPEG-2 Transport Server"},
            {"sqcp", u"13K Voice"},
            {"srtp", u"SRTP Hints"},
            {"ssmv", u"SMV Voice"},
            {"stcp", u"Timed text in a sequence of captions or overlay"},
            {"STGS", u"Subtitle Sample Entry (HMMP)"},
            {"stpp", u"Subtitles (Timed Text)"},
            {"stxt", u"Simple timed text"},
            {"svc1", u"Scalable Video Coding"},
            {"svc2", u"Scalable Video Coding"},
            {"svcM", u"SVC metadata"},
            {"tc64", u"64 bit timecode samples"},
            {"tmcd", u"32 bit timecode samples"},
            {"twos", u"Uncompressed 16-bit audio"},
            {"tx3g", u"Timed Text stream"},
            {"ulaw", u"Samples have been compressed using uLaw 2:1."},
            {"unid", u"Dynamic Range Control (DRC) data"},
            {"urim", u"Binary timed metadata identified by URI"},
            {"vc-1", u"SMPTE VC-1"},
            {"vp08", u"VP8 video"},
            {"vp09", u"VP9 video"},
            {"wvtt", u"WebVTT data"},
        };
        for (const auto& [Code, Description] : Rows)
            Table.emplace(MP4Code(Code), Description);
    });
    return Table;
}

} // namespace

// ---- TMP4Codecs ----

UnicodeString TMP4Codecs::GetDescription(TMP4FourCC ACode)
{
    const auto& Table = CodecTable();
    const auto Found = Table.find(ACode);
    if (Found != Table.end()) return UnicodeString(Found->second);
    // A code missing from the table is shown as its own text in capitals, "xyz1" as "XYZ1". Just
    // the letters a to z are changed.
    UnicodeString Result = FourCCToString(ACode);
    for (Char& C : Result)
        if (C >= u'a' && C <= u'z') C = Char(C - u'a' + u'A');
    return Result;
}

// ---- TMP4Container.GetTracks ----

std::unique_ptr<TMP4Tracks> TMP4Container::GetTracks()
{
    auto Result = std::make_unique<TMP4Tracks>();
    TMP4Atom* Moov;
    // Without a moov atom the result is an empty list, not null. A child that is named trak but is
    // no atom list is passed over.
    if (Find(MP4Code("moov"), Moov))
        if (auto* List = dynamic_cast<TMP4AtomList*>(Moov))
            for (const auto& Child : List->Children)
                if (Child->Name == MP4Code("trak"))
                    if (auto* Trak = dynamic_cast<TMP4AtomList*>(Child.get()))
                        Result->Items.emplace_back(TMP4Track::Create(Trak));
    return Result;
}

// ---- TMP4Track ----

TMP4Track::TMP4Track(TMP4AtomList* ATrakAtom) : Atom(ATrakAtom)
{
    if (const TMP4AtomRaw* Tkhd = RawAtom(this, {MP4Code("tkhd")})) {
        TContentReader Reader(Tkhd->Data());
        const auto Version = Reader.Read(1);
        // After the version byte and 3 flag bytes come the creation and modification times, 8
        // bytes each in version 1 and 4 each before. The track number follows them.
        Reader.Skip(3 + (Version == 1 ? 16 : 8));
        TrackID = Reader.Read32();
    }
    if (const TMP4AtomRaw* Chap = RawAtom(this, {MP4Code("tref"), MP4Code("chap")}))
        ChapterTrackID = TContentReader(Chap->Data()).Read32();
    if (const TMP4AtomRaw* Hdlr = RawAtom(this, {MP4Code("mdia"), MP4Code("hdlr")})) {
        TContentReader Reader(Hdlr->Data());
        // Passes the version and flags and a 4-byte field that stands before the handler type.
        Reader.Skip(8);
        switch (Reader.Read32()) {
        case MP4Code("soun"):
            Kind = tkAudio;
            break;
        case MP4Code("text"):
            Kind = tkText;
            break;
        case MP4Code("vide"):
            Kind = tkVideo;
            break;
        default:
            Kind = tkOther;
        }
    }
    if (const TMP4AtomRaw* Mdhd = RawAtom(this, {MP4Code("mdia"), MP4Code("mdhd")})) {
        TContentReader Reader(Mdhd->Data());
        const auto Version = Reader.Read(1);
        Reader.Skip(3 + (Version == 1 ? 16 : 8));
        // This is the media timescale, the units per second in which Duration counts; for audio it
        // is normally the sample rate. ReadALACConfig may replace it later.
        SampleRate = Reader.Read32();
        Duration = Int64(Reader.Read(Version == 1 ? 8 : 4));
    }
    TMP4AtomTable* Stsd = nullptr;
    // Must come after the handler and the media header: ReadSampleDescription tests Kind, and an
    // ALAC configuration overrides SampleRate.
    if (GetAtom({MP4Code("mdia"), MP4Code("minf"), MP4Code("stbl"), MP4Code("stsd")}, Stsd))
        ReadSampleDescription(Stsd);
}

void TMP4Track::ReadSampleDescription(TMP4AtomTable* ATable)
{
    if (ATable->Count() == 0) return;
    // The first description alone decides the codec and the audio values.
    TMP4Atom* Entry = ATable->Items(0);
    Codec = TMP4Codecs::GetDescription(Entry->Name);
    auto* RawEntry = dynamic_cast<TMP4AtomRaw*>(Entry);
    if (Kind == tkAudio && RawEntry) {
        TContentReader Reader(RawEntry->Data());
        // Passes 6 reserved bytes, the 2-byte data reference index and 8 more bytes up to the
        // channel count.
        Reader.Skip(16);
        Channels = Cardinal(Reader.Read(2));
        SampleSize = Cardinal(Reader.Read(2));
        // The fixed audio fields take 16 + 2 + 2 = 20 bytes, so the search starts behind them.
        // Looking for the name instead of walking the atoms also finds an esds that lies deeper
        // inside the entry.
        const size_t Esds = RawEntry->Data().find("esds", 20);
        if (Esds != RawEntry->Data().npos) ReadElementaryStreamDescriptor(std::string_view(RawEntry->Data()).substr(Esds + 4));
    }
    TMP4Atom* Alac;
    if (ATable->Find(MP4Code("alac"), Alac))
        if (auto* RawAlac = dynamic_cast<TMP4AtomRaw*>(Alac)) ReadALACConfig(RawAlac->Data());
}

void TMP4Track::ReadElementaryStreamDescriptor(std::string_view AData)
{
    TContentReader Reader(AData);
    Reader.Skip(4);
    // The descriptors are nested, 3 around 4 around 5. Just the fixed head of the outer ones is
    // skipped, so the next pass meets the inner tag. An unexpected tag ends the walk and keeps
    // what was read so far.
    while (Reader.Left() > 0) {
        switch (Reader.Read(1)) {
        case 3:
            ReadDescriptorLength(Reader);
            Reader.Skip(3);
            break;
        case 4:
            ReadDescriptorLength(Reader);
            // One byte of object type, one of stream type, 3 of buffer size and 4 of maximum bit
            // rate precede the average bit rate.
            Reader.Skip(9);
            AvgBitrate = Reader.Read32();
            break;
        case 5: {
            const Cardinal Length = ReadDescriptorLength(Reader);
            // substr would quietly shorten the range, so a length beyond the data is refused
            // first.
            if (Length > Reader.Left()) throw EReadError();
            ReadAudioSpecificConfig(Reader.Rest().substr(0, Length));
            return;
        }
        default:
            return;
        }
    }
}

void TMP4Track::ReadAudioSpecificConfig(std::string_view AData)
{
    // The stream's length is given in bits, hence the factor 8.
    TZOLBitStream Bits(AData.data(), Integer(AData.size() * 8));
    const Cardinal ObjectType = ReadAudioObjectType(Bits);
    Bits.Skip(8);
    if (ObjectType != 5 && ObjectType != 29) {
        // The fields up to the extension marker are not kept. They are stepped over bit by bit,
        // since one bit too many or too few would make the marker unreadable.
        Bits.Skip(1);
        // The 14-bit delay is present only when the flag before it is set.
        if (Bits.Read(1)) Bits.Skip(14);
        const bool Extension = Bits.Read(1);
        if (ObjectType == 6 || ObjectType == 20) Bits.Skip(3);
        if (Extension) {
            if (ObjectType == 17 || ObjectType == 19 || ObjectType == 20 || ObjectType == 23) Bits.Skip(3);
            if (ObjectType == 22) Bits.Skip(16);
            if (Bits.Read(1)) return;
        }
    }
    // The marker takes 11 bits and the object type 5. The common two-byte configuration 12 10 is
    // used up by now (5 + 8 + 1 + 1 + 1 bits), so Codec keeps the description from the table.
    if (Bits.Available() < 16) return;
    // 0x2B7 announces an appended extension; object type 5 after it is spectral band replication,
    // and the next bit tells whether it is in use.
    if (Bits.Read(11) != 0x2B7) return;
    if (ReadAudioObjectType(Bits) != 5) return;
    SBR = Bits.Read(1);
    Codec = SBR ? u"MPEG-4 Audio (AAC LC SBR)" : u"MPEG-4 Audio (AAC LC)";
}

void TMP4Track::ReadALACConfig(std::string_view AData)
{
    const size_t Found = AData.substr(0, 65535).find("alac");
    // Measured from the name, the fields read below end at 4 + 9 + 1 + 3 + 1 + 10 + 4 = 32 bytes.
    if (Found == AData.npos || AData.size() - Found < 32) return;
    TContentReader Reader(AData.substr(Found));
    Reader.Skip(4 + 9);
    BitsPerSample = Cardinal(Reader.Read(1));
    Reader.Skip(3);
    const auto AlacChannels = Cardinal(Reader.Read(1));
    Reader.Skip(6 + 4);
    const Cardinal Rate = Reader.Read32();
    // A zero here keeps the rate from the media header, and likewise the channel count from the
    // sample entry.
    if (Rate > 0) SampleRate = Rate;
    if (AlacChannels > 0) Channels = AlacChannels;
}

// ---- TMP4TrackSeekTable ----

TMP4TrackSeekTable::TMP4TrackSeekTable(TMP4Track* ATrack) : Track(ATrack)
{
    // Bytes of one uncompressed frame: 2 channels of 16 bits give 4. It is at least 1, so that
    // GetSampleSize does not multiply a constant size by zero when the track states no channels or
    // sample size.
    FrameSize = std::max<Cardinal>(1, ATrack->Channels * ATrack->SampleSize / 8);
    const auto Table = [&](std::string_view ACode) {
        return RawAtom(ATrack, {MP4Code("mdia"), MP4Code("minf"), MP4Code("stbl"), MP4Code(ACode)});
    };
    // Without this table SyncSamples stays empty, and FindSample then takes each sample as a valid
    // entry point.
    if (const TMP4AtomRaw* Stss = Table("stss")) {
        TContentReader Reader(Stss->Data());
        SyncSamples.resize(ReadTableCount(Reader, 4));
        for (TMP4SampleID& Sample : SyncSamples)
            Sample = Reader.Read32();
    }
    if (const TMP4AtomRaw* Stsc = Table("stsc")) {
        TContentReader Reader(Stsc->Data());
        ChunkMap.resize(ReadTableCount(Reader, 12));
        for (size_t I = 0; I < ChunkMap.size(); ++I) {
            TSTSCEntry& Entry = ChunkMap[I];
            Entry.FirstChunk = Reader.Read32();
            Entry.SamplesPerChunk = Reader.Read32();
            Entry.SampleDescriptionIndex = Reader.Read32();
            if (I == 0)
                Entry.FirstSample = 1;
            else {
                const TSTSCEntry& Previous = ChunkMap[I - 1];
                // The table names chunks; the first sample of each run is derived once, so
                // GetSampleOffset can search by sample. If chunks 1 to 4 hold 10 samples each and
                // a new run starts at chunk 5, that run starts at sample 1 + (5 - 1) x 10 = 41.
                Entry.FirstSample =
                    Previous.FirstSample + (Entry.FirstChunk - Previous.FirstChunk) * Previous.SamplesPerChunk;
            }
        }
    }
    if (const TMP4AtomRaw* Stsz = Table("stsz")) {
        TContentReader Reader(Stsz->Data());
        Reader.Skip(4);
        ConstantSampleSize = Reader.Read32();
        const Cardinal Count = Reader.Read32();
        // With a constant size no list follows, so the count is kept by itself and SampleSizes
        // stays empty. A size of 0 means that the sizes are listed one by one.
        if (ConstantSampleSize > 0)
            FConstantSampleCount = Count;
        else {
            if (Count > Reader.Left() / 4) throw EReadError();
            SampleSizes.resize(Count);
            for (Cardinal& SampleSize : SampleSizes)
                SampleSize = Reader.Read32();
        }
    }
    if (const TMP4AtomRaw* Stts = Table("stts")) {
        TContentReader Reader(Stts->Data());
        TimeToSample.resize(ReadTableCount(Reader, 8));
        for (TSTTSEntry& Entry : TimeToSample) {
            Entry.SampleCount = Reader.Read32();
            Entry.SampleDelta = Reader.Read32();
        }
    }
}

void TMP4TrackSeekTable::Fail()
{
    // Callers rely on this not returning: they go on to use the pointers and iterators they have
    // just tested.
    throw EMP4InvalidAtomStructure(u"TMP4TrackSeekTable");
}

// Walks the runs of equal duration, with First and Start as the number and time of the current
// run's first sample. With 3 samples of 1024 and then 2 of 512, time 3500 leaves 428 in the second
// run and gives sample 4. ATime is in the track's timescale. A track without time entries gives 0,
// which is no valid sample number.
TMP4SampleID TMP4TrackSeekTable::FindSample(Int64 ATime, bool AUseSyncSamples) const
{
    if (TimeToSample.empty()) return 0;
    UInt64 First = 1;
    Int64 Start = 0;
    for (const TSTTSEntry& Entry : TimeToSample) {
        const Int64 Length = Int64(Entry.SampleCount) * Entry.SampleDelta;
        if (ATime - Start < Length) {
            UInt64 Sample = First + (Entry.SampleDelta ? UInt64(ATime - Start) / Entry.SampleDelta : 0);
            if (AUseSyncSamples && !SyncSamples.empty()) {
                // Moves forward to the first listed sync sample at or after the one found, not
                // back to the one before. Having none left is an error.
                const auto Sync = std::ranges::find_if(SyncSamples, [&](TMP4SampleID S) { return S >= Sample; });
                if (Sync == SyncSamples.end()) Fail();
                Sample = *Sync;
            }
            return TMP4SampleID(Sample);
        }
        First += Entry.SampleCount;
        Start += Length;
    }
    // A time at or past the end gives the number after the last sample, without a sync lookup.
    // GetSampleTime refuses that number, so callers must expect it.
    return TMP4SampleID(First);
}

void TMP4TrackSeekTable::GetSampleTime(TMP4SampleID ASample, Int64& ATime, Int64& ADelta) const
{
    UInt64 First = 1;
    Int64 Start = 0;
    for (const TSTTSEntry& Entry : TimeToSample) {
        // Testing the lower bound first keeps the unsigned difference from wrapping. In the runs 3
        // x 1024 and 2 x 512, sample 5 starts at 3072 + 512 = 3584 and lasts 512. Sample 0 matches
        // no run and fails.
        if (ASample >= First && ASample - First < Entry.SampleCount) {
            ADelta = Entry.SampleDelta;
            ATime = Start + Int64(ASample - First) * Entry.SampleDelta;
            return;
        }
        First += Entry.SampleCount;
        Start += Int64(Entry.SampleCount) * Entry.SampleDelta;
    }
    Fail();
}

// Makes sure that the samples of this run lie in this very file. The run names a sample
// description, the description names a data reference, and that reference must be marked as
// self-contained; otherwise the chunk offsets would belong to another file.
void TMP4TrackSeekTable::CheckDataReference(const TSTSCEntry& AEntry) const
{
    TMP4AtomTable* Stsd = nullptr;
    TMP4AtomTable* Dref = nullptr;
    if (!Track->GetAtom({MP4Code("mdia"), MP4Code("minf"), MP4Code("stbl"), MP4Code("stsd")}, Stsd) ||
        !Track->GetAtom({MP4Code("mdia"), MP4Code("minf"), MP4Code("dinf"), MP4Code("dref")}, Dref))
        Fail();
    if (AEntry.SampleDescriptionIndex < 1 || AEntry.SampleDescriptionIndex > Cardinal(Stsd->Count())) Fail();
    const auto* Entry = dynamic_cast<TMP4AtomRaw*>(Stsd->Items(Integer(AEntry.SampleDescriptionIndex - 1)));
    if (!Entry || Entry->Data().size() < 8) Fail();
    // The 2-byte reference index stands behind 6 reserved bytes, high byte first, and counts from
    // 1.
    const Cardinal Reference = Cardinal(Byte(Entry->Data()[6])) << 8 | Byte(Entry->Data()[7]);
    if (Reference < 1 || Reference > Cardinal(Dref->Count())) Fail();
    const auto* Url = dynamic_cast<TMP4AtomRaw*>(Dref->Items(Integer(Reference - 1)));
    // Byte 3 is the lowest flag byte, and its bit 0 says that the data is in the same file.
    if (!Url || Url->Data().size() < 4 || !(Byte(Url->Data()[3]) & 1)) Fail();
}

Int64 TMP4TrackSeekTable::GetSampleOffset(TMP4SampleID ASample) const
{
    if (ASample == 0 || ChunkMap.empty()) Fail();
    // Finds the first run that starts after the sample; the one before it holds the sample. This
    // needs FirstSample in ascending order.
    const auto Next = std::ranges::upper_bound(ChunkMap, ASample, {}, &TSTSCEntry::FirstSample);
    if (Next == ChunkMap.begin()) Fail();
    const TSTSCEntry& Entry = *(Next - 1);
    CheckDataReference(Entry);
    TMP4AtomSTCO* Stco = nullptr;
    // Chunk offsets come as 32 bits in stco or 64 bits in co64. Both are read through the same
    // class, so the code below need not tell them apart.
    if (!Track->GetAtom({MP4Code("mdia"), MP4Code("minf"), MP4Code("stbl"), MP4Code("stco")}, Stco))
        if (!Track->GetAtom({MP4Code("mdia"), MP4Code("minf"), MP4Code("stbl"), MP4Code("co64")}, Stco)) Fail();
    if (Entry.SamplesPerChunk == 0) Fail();
    const Cardinal K = ASample - Entry.FirstSample;
    // With a run from chunk 5, sample 41 and 8 samples per chunk, sample 45 has K = 4 and lies in
    // chunk 5 + 4 / 8 = 5.
    const UInt64 Chunk = UInt64(Entry.FirstChunk) + K / Entry.SamplesPerChunk;
    if (Chunk < 1 || Chunk > Stco->Offsets().size()) Fail();
    Int64 Offset = Int64(Stco->Offsets()[Chunk - 1]);
    // Only the chunk's start is stored, so the sizes of the samples before this one in the chunk
    // are added: for sample 45 those of 41 to 44.
    for (TMP4SampleID Sample = ASample - K % Entry.SamplesPerChunk; Sample < ASample; ++Sample)
        Offset += GetSampleSize(Sample);
    return Offset;
}

Integer TMP4TrackSeekTable::GetSampleSize(TMP4SampleID ASample) const
{
    if (ConstantSampleSize > 0) return Integer(FrameSize * ConstantSampleSize);
    // Listed sizes are bytes already; only a constant size can count frames of uncompressed audio.
    if (ASample < 1 || ASample > SampleSizes.size()) Fail();
    return Integer(SampleSizes[ASample - 1]);
}

Integer TMP4TrackSeekTable::ReadSample(TStream* AStream, TMP4SampleID ASample, RawByteString& ABuffer) const
{
    const Integer Size = GetSampleSize(ASample);
    // A listed size of 0x80000000 or more turns negative as an Integer. Refusing it, and sizes
    // above the whole stream, comes before the buffer grows.
    if (Size < 0 || Size > AStream->GetSize()) throw EReadError();
    // The buffer grows but never shrinks, so it can be reused from sample to sample. The valid
    // length is the returned size, not the buffer's.
    if (ABuffer.size() < size_t(Size)) ABuffer.resize(size_t(Size));
    AStream->SetPosition(GetSampleOffset(ASample));
    AStream->ReadBuffer(ABuffer.data(), Size);
    return Size;
}
