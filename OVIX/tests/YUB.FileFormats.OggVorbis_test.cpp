/*
 * Tests the Ogg Vorbis container, and in part the Opus one, on two kinds of input: fixture files
 * from real encoders and small streams built byte by byte in SyntheticOgg. The synthetic streams
 * carry damage that encoders do not produce, such as impossible granules, a wrong CRC or a gap in
 * the page numbers; such a file may load but must not be rewritten. The fixture tests save new
 * tags and let ogginfo, oggdec, vorbiscomment and TagLib judge the result. Decoded audio is
 * compared by hash, so the hash has to be taken before the first save.
 */
#include "YUB.FileFormats.OPUS.h"
#include "YUB.FileFormats.OggVorbis.h"

#include "OggFixtures.h"

#include <limits>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>

using namespace TagFixtures;

namespace {

std::unique_ptr<TYUBTagsContainerOggVorbis> LoadFile(const std::filesystem::path& APath)
{
    return LoadContainer<TYUBTagsContainerOggVorbis>(APath);
}

// The defaults describe an intact three-second Vorbis stream, and a test names just the fields it
// wants to spoil. Designated initializers must follow the order of declaration, so moving a field
// can break the callers.
struct TSyntheticOgg
{
    Byte SecondFlags = 0;
    Int64 SecondGranule = 0;
    Int64 LastGranule = 3 * 44100;
    // Repeats the final page byte for byte, so sequence number 3 and the end-of-stream flag occur
    // twice.
    bool CopyOfTheLastPage = false;
    bool Opus = false;
    // The pages after it are numbered 2 and 3 regardless, so a value other than 1 breaks the
    // sequence.
    Cardinal SecondSequence = 1;
};

// A small stream: the identification page, the comment and setup packets sharing a page (Opus: the
// tags alone), an audio page and the last page.
std::string SyntheticOgg(const TSyntheticOgg& ASpec)
{
    std::string Head, Tags;
    std::vector<Byte> TagsLacing;
    if (ASpec.Opus) {
        // The explicit length 10 covers the magic, version 1 and two channels. Pre-skip 312, input
        // rate, gain 0 and mapping family 0 bring the packet to 19 bytes.
        Head = std::string("OpusHead\x01\x02", 10) + LE(312, 2) + LE(48000, 4) + LE(0, 2) + '\0';
        Tags = "OpusTags" + LE(0, 4) + LE(0, 4);
        TagsLacing = Lacing(Tags.size());
    } else {
        // Adds up to 30 bytes: 7 + 4 + 1 + 4 + 13 + 1, the final 1 being the framing bit Vorbis
        // requires.
        Head =
            std::string("\x01vorbis", 7) + LE(0, 4) + "\x02" + LE(44100, 4) + std::string(13, '\0') + '\x01';
        const std::string Comment = std::string("\x03vorbis", 7) + LE(0, 4) + LE(0, 4) + '\x01';
        const std::string Setup = std::string("\x05vorbis", 7) + std::string(40, 's');
        Tags = Comment + Setup;
        // Lacing is worked out per packet and then joined, since the table is what separates
        // packets on a page. Here it is 16 and 47; the lacing of the joined 63 bytes would make
        // them a single packet.
        TagsLacing = Lacing(Comment.size());
        for (const Byte Value : Lacing(Setup.size()))
            TagsLacing.push_back(Value);
    }
    const std::string Last =
        OggPage(TQUDOggPage::htEndOfStream, 3, Lacing(100), std::string(100, 'z'), ASpec.LastGranule);
    return OggPage(TQUDOggPage::htBeginOfStream, 0, Lacing(Head.size()), Head) +
           OggPage(ASpec.SecondFlags, ASpec.SecondSequence, TagsLacing, Tags, ASpec.SecondGranule) +
           OggPage(0, 2, Lacing(100), std::string(100, 'a'), 44100) + Last +
           (ASpec.CopyOfTheLastPage ? Last : std::string());
}

// Returns the base class so that one test body can serve both formats; tags are then reached
// through GetTag(0).
std::unique_ptr<TYUBTagsContainer> LoadEither(const std::filesystem::path& APath, bool AOpus)
{
    return std::unique_ptr<TYUBTagsContainer>(
        TYUBTagsContainer::CreateFromFile(AOpus ? TYUBTagsContainerClass::Of<TYUBTagsContainerOpus>()
                                                : TYUBTagsContainerClass::Of<TYUBTagsContainerOggVorbis>(),
                                          UnicodeString(APath.u16string()), 0));
}

class OggVorbisFiles : public OggFixtureFiles
{
protected:
    static std::string DecodedHash(const std::filesystem::path& APath)
    {
        // The decoder's output goes straight to md5sum, so the text returned depends on the
        // decoded audio and not on the tags or the page layout.
        return RunCommand("oggdec -Q -o - " + APath.string() + " | md5sum").first;
    }

    // Every page's CRC agrees with libogg's, ogginfo finds nothing wrong, and the audio decodes the same.
    static void ExpectSound(const std::filesystem::path& APath, const std::string& AHash)
    {
        const auto Listed = Pages(ReadAll(APath));
        // Three pages are the least for a stream whose headers and audio are all there, as the
        // audio may not share a page with the headers.
        EXPECT_GT(Listed.size(), 2u);
        const auto [Info, Status] = RunCommand("ogginfo " + APath.string());
        EXPECT_EQ(Status, 0) << Info;
        EXPECT_EQ(Info.find("WARNING"), std::string::npos) << Info;
        EXPECT_EQ(DecodedHash(APath), AHash) << APath;
    }
};

TEST(OggGranules, ABeyondTheDurationRangeIsDamaged)
{
    TTempFolder Folder;
    const Int64 Max = std::numeric_limits<Int64>::max();
    const struct
    {
        Int64 Granule;
        Cardinal Vorbis;
        Cardinal Opus;
    } Cases[] = {{3 * 44100, 3000, 2749},
                 {Max / 1000 + 1, 0, 0},
                 {Max, 0, 0},
                 {std::numeric_limits<Int64>::min(), 0, 0},
                 {-1, 0, 0},
                 {Int64(44100) * 5000000, 0, 0}};
    for (const auto& Case : Cases)
        for (const bool Opus : {false, true}) {
            const auto Path = Folder / "granule.ogg";
            WriteAll(Path, SyntheticOgg({.LastGranule = Case.Granule, .Opus = Opus}));
            auto Container = LoadEither(Path, Opus);
            // A useless granule costs only the duration, which becomes 0; the file still counts as
            // loaded.
            ASSERT_TRUE(Container->Loaded()) << Case.Granule;
            EXPECT_EQ(Container->StreamInfo.Duration, Opus ? Case.Opus : Case.Vorbis) << Case.Granule << Opus;
        }
}

TEST(OggPages, ADamagedFileIsRefusedForSaving)
{
    TTempFolder Folder;
    std::string BadCrc = SyntheticOgg({});
    // Alters one filler byte of the setup packet and leaves the stored CRC as it was, so the page
    // no longer matches its checksum.
    BadCrc[size_t(BadCrc.find("sss"))] = 't';
    const struct
    {
        const char* Name;
        std::string Bytes;
    } Cases[] = {
        {"flags and granule",
         SyntheticOgg({.SecondFlags = 0xCD, .SecondGranule = Int64(1) << 62, .CopyOfTheLastPage = true})},
        {"bad CRC", BadCrc},
        {"sequence gap", SyntheticOgg({.SecondSequence = 5})},
    };
    for (const auto& Case : Cases) {
        const auto Path = Folder / "damaged.ogg";
        WriteAll(Path, Case.Bytes);
        auto Container = LoadFile(Path);
        ASSERT_TRUE(Container->Loaded()) << Case.Name;
        Container->Tag->SetValue(qivTitle, u"Changed");
        // Loading tolerates the damage, saving does not. The refusal has to come before anything
        // is written, which the byte comparison after it confirms.
        EXPECT_THROW(Container->SaveToFile(), EYUBError) << Case.Name;
        EXPECT_TRUE(ReadAll(Path) == Case.Bytes) << Case.Name;
    }

    // The sound file saves, every page in the stream's serial number.
    const auto Path = Folder / "sound.ogg";
    WriteAll(Path, SyntheticOgg({}));
    auto Container = LoadFile(Path);
    Container->Tag->SetValue(qivComment, UnicodeString(70000, u'c'));
    Container->SaveToFile();
    const std::string Saved = ReadAll(Path);
    const auto Listed = Pages(Saved);
    // The 70000-byte comment needs two pages of at most 65025 bytes. With the identification,
    // setup, audio and last pages that makes six.
    ASSERT_GT(Listed.size(), 5u);
    for (const TPageInfo& Page : Listed)
        EXPECT_EQ(Saved.substr(size_t(Page.Position) + 14, 4), LE(7, 4)) << Page.Sequence;
    EXPECT_EQ(LoadFile(Path)->Tag->GetValue(qivComment).size(), 70000u);
}

TEST_F(OggVorbisFiles, ReadsTagsChaptersAndStreamInfo)
{
    for (const char* Name : {"vorbis.ogg", "ffmpeg.ogg", "long.ogg"}) {
        auto Container = LoadFile(Folder / Name);
        ASSERT_TRUE(Container->Loaded()) << Name;
        EXPECT_EQ(U8(Container->Tag->GetValue(qivTitle)), "Title") << Name;
        EXPECT_EQ(U8(Container->Tag->GetValue(qivArtist)), "Artist");
        EXPECT_EQ(Container->StreamInfo.SampleRate, 44100u);
        EXPECT_EQ(TQUDChannelsHelper::Count(Container->StreamInfo.Channels), 2);
        // The duration follows from the last granule, and the fixtures come from different
        // encoders, hence the 30 ms of tolerance.
        EXPECT_NEAR(Container->StreamInfo.Duration, 3000, 30) << Name;
        EXPECT_GT(Container->StreamInfo.Bitrate, 0);
    }
    auto Long = LoadFile(Folder / "long.ogg");
    EXPECT_EQ(Long->Tag->GetValue(qivComment).size(), 70000u);
    ASSERT_EQ(Long->Chapters()->Count(), 2);
    EXPECT_EQ(U8(Long->Chapters()->Items(1)->Title), "Two");
    EXPECT_DOUBLE_EQ(Long->Chapters()->Items(1)->Start, 1.5);
    // Nothing follows the second chapter, so its end is taken from the stream's length.
    EXPECT_NEAR(Long->Chapters()->Items(1)->Finish, 3.0, 0.03);

    // Without a setup packet the header phase never ends: nothing is read, and nothing may be saved.
    const std::string Identification = std::string("\x01vorbis", 7) + std::string(4, '\0') + "\x02" + LE(44100, 4) +
                                       std::string(14, '\0');
    // The lacing values equal the packet lengths, 30 and 20, so both packets end on their pages
    // and the stream stops before a third header packet.
    WriteAll(Folder / "headless.ogg", OggPage(TQUDOggPage::htBeginOfStream, 0, Lacing(30), Identification) +
                                          OggPage(0, 1, Lacing(20), std::string("\x03vorbis", 7) + std::string(13, '\0')));
    auto Headless = LoadFile(Folder / "headless.ogg");
    EXPECT_TRUE(Headless->Loaded());
    EXPECT_EQ(Headless->StreamInfo.Duration, 0u);
    EXPECT_THROW(Headless->SaveToFile(), EYUBError);

    // Not a Vorbis stream.
    WriteAll(Folder / "other.ogg", OggPage(TQUDOggPage::htBeginOfStream, 0, Lacing(8), "OpusHead"));
    // Unlike the headless file, this one is not even loaded: its first packet does not identify
    // Vorbis.
    EXPECT_FALSE(LoadFile(Folder / "other.ogg")->Loaded());
}

TEST_F(OggVorbisFiles, SavedTagsReadBackEverywhere)
{
    for (const char* Name : {"vorbis.ogg", "ffmpeg.ogg", "long.ogg"}) {
        const auto Path = Folder / Name;
        // Taken once, before the first of three saves, so that each later state is measured
        // against the untouched audio.
        const std::string Hash = DecodedHash(Path);
        // Longer (more pages), shorter, and again on the setup packet that now starts its own page.
        for (const size_t Size : {100000u, 10u, 20u}) {
            auto Container = LoadFile(Path);
            Container->Tag->SetValue(qivTitle, u"T\u00EDtle");
            Container->Tag->SetValue(qivComment, UnicodeString(Size, u'c'));
            // The file is reused from pass to pass and "long.ogg" brings two chapters of its own;
            // without clearing, the count of 2 below would not hold.
            Container->Chapters()->Clear();
            Container->Chapters()->Add(u"First", 0);
            Container->Chapters()->Add(u"Second", 2);
            Container->SaveToFile();
            ExpectSound(Path, Hash);
            auto Again = LoadFile(Path);
            EXPECT_EQ(U8(Again->Tag->GetValue(qivTitle)), "T\xC3\xADtle") << Name << Size;
            EXPECT_EQ(Again->Tag->GetValue(qivComment).size(), Size);
            ASSERT_EQ(Again->Chapters()->Count(), 2);
            EXPECT_DOUBLE_EQ(Again->Chapters()->Items(1)->Start, 2);
        }
        const std::string Listing = RunCommand("vorbiscomment -l " + Path.string()).first;
        EXPECT_NE(Listing.find("Title=T\xC3\xADtle"), std::string::npos) << Listing;
        // Chapter keys count from 000, so the second chapter is 001.
        EXPECT_NE(Listing.find("CHAPTER001NAME=Second"), std::string::npos) << Listing;
        TagLib::Ogg::Vorbis::File Peer(Path.c_str());
        ASSERT_TRUE(Peer.isValid()) << Name;
        EXPECT_EQ(Peer.tag()->title().to8Bit(true), "T\xC3\xADtle");
        // The artist is never set here, so it shows that fields nobody touched survive three
        // saves.
        EXPECT_EQ(Peer.tag()->artist().to8Bit(true), "Artist");
    }
}

TEST_F(OggVorbisFiles, KeysAreWrittenBackUnderTheirOwnNames)
{
    for (const char* Name : {"totals.ogg", "totals.opus"}) {
        const auto Path = Folder / Name;
        auto Container = LoadEither(Path, std::string_view(Name).ends_with(".opus"));
        ASSERT_TRUE(Container->Loaded()) << Name;
        EXPECT_EQ(U8(Container->GetTag(0)->GetNumberPart(qnpTrackTotal)), "12") << Name;
        // Only the title is edited. The totals have to pass through load and save under the key
        // they were read from, not under the synonymous TOTALTRACKS and TOTALDISCS.
        Container->GetTag(0)->SetValue(qivTitle, u"Changed");
        Container->SaveToFile();

        TagLib::FileRef Peer(Path.c_str());
        ASSERT_FALSE(Peer.isNull()) << Name;
        const TagLib::PropertyMap Properties = Peer.file()->properties();
        EXPECT_EQ(Properties["TITLE"].toString().to8Bit(true), "Changed") << Name;
        EXPECT_EQ(Properties["TRACKTOTAL"].toString().to8Bit(true), "12") << Name;
        EXPECT_EQ(Properties["DISCTOTAL"].toString().to8Bit(true), "2") << Name;
        EXPECT_FALSE(Properties.contains("TOTALTRACKS")) << Name;
        EXPECT_FALSE(Properties.contains("TOTALDISCS")) << Name;
    }
}

TEST_F(OggVorbisFiles, EqualPageCountsLeaveTheAudioPagesAlone)
{
    // The first save puts the setup packet on pages of its own after the comment's.
    const auto Path = Folder / "vorbis.ogg";
    LoadFile(Path)->SaveToFile();
    const std::string Before = ReadAll(Path);
    auto Container = LoadFile(Path);
    // "Eltit" is as long as "Title", so the comment packet keeps its size and the page count
    // cannot change.
    Container->Tag->SetValue(qivTitle, u"Eltit");
    Container->SaveToFile();
    const std::string After = ReadAll(Path);
    const auto Listed = Pages(Before);
    ASSERT_GT(Listed.size(), 4u);
    ASSERT_EQ(Pages(After).size(), Listed.size());
    // Pages 0 to 2 hold the identification, comment and setup packets, so the audio begins at
    // index 3. With the count unchanged, the later pages keep their sequence numbers and therefore
    // their CRCs, and must match byte for byte.
    const std::string Audio = Before.substr(size_t(Listed[3].Position));
    EXPECT_TRUE(After.ends_with(Audio));
}

} // namespace
