#include "YUB.FileFormats.OggVorbis.h"

#include "OggFixtures.h"

#include <taglib/vorbisfile.h>

using namespace TagFixtures;

namespace {

std::unique_ptr<TYUBTagsContainerOggVorbis> LoadFile(const std::filesystem::path& APath)
{
    return LoadContainer<TYUBTagsContainerOggVorbis>(APath);
}

class OggVorbisFiles : public OggFixtureFiles
{
protected:
    static std::string DecodedHash(const std::filesystem::path& APath)
    {
        return RunCommand("oggdec -Q -o - " + APath.string() + " | md5sum").first;
    }

    // Every page's CRC agrees with libogg's, ogginfo finds nothing wrong, and the audio decodes the same.
    static void ExpectSound(const std::filesystem::path& APath, const std::string& AHash)
    {
        const auto Listed = Pages(ReadAll(APath));
        EXPECT_GT(Listed.size(), 2u);
        const auto [Info, Status] = RunCommand("ogginfo " + APath.string());
        EXPECT_EQ(Status, 0) << Info;
        EXPECT_EQ(Info.find("WARNING"), std::string::npos) << Info;
        EXPECT_EQ(DecodedHash(APath), AHash) << APath;
    }
};

TEST_F(OggVorbisFiles, ReadsTagsChaptersAndStreamInfo)
{
    for (const char* Name : {"vorbis.ogg", "ffmpeg.ogg", "long.ogg"}) {
        auto Container = LoadFile(Folder / Name);
        ASSERT_TRUE(Container->Loaded()) << Name;
        EXPECT_EQ(U8(Container->Tag->GetValue(qivTitle)), "Title") << Name;
        EXPECT_EQ(U8(Container->Tag->GetValue(qivArtist)), "Artist");
        EXPECT_EQ(Container->StreamInfo.SampleRate, 44100u);
        EXPECT_EQ(TQUDChannelsHelper::Count(Container->StreamInfo.Channels), 2);
        EXPECT_NEAR(Container->StreamInfo.Duration, 3000, 30) << Name;
        EXPECT_GT(Container->StreamInfo.Bitrate, 0);
    }
    auto Long = LoadFile(Folder / "long.ogg");
    EXPECT_EQ(Long->Tag->GetValue(qivComment).size(), 70000u);
    ASSERT_EQ(Long->Chapters()->Count(), 2);
    EXPECT_EQ(U8(Long->Chapters()->Items(1)->Title), "Two");
    EXPECT_DOUBLE_EQ(Long->Chapters()->Items(1)->Start, 1.5);
    EXPECT_NEAR(Long->Chapters()->Items(1)->Finish, 3.0, 0.03);

    // Without a setup packet the header phase never ends: nothing is read, and nothing may be saved.
    const std::string Identification = std::string("\x01vorbis", 7) + std::string(4, '\0') + "\x02" + LE(44100, 4) +
                                       std::string(14, '\0');
    WriteAll(Folder / "headless.ogg", OggPage(TQUDOggPage::htBeginOfStream, 0, Lacing(30), Identification) +
                                          OggPage(0, 1, Lacing(20), std::string("\x03vorbis", 7) + std::string(13, '\0')));
    auto Headless = LoadFile(Folder / "headless.ogg");
    EXPECT_TRUE(Headless->Loaded());
    EXPECT_EQ(Headless->StreamInfo.Duration, 0u);
    EXPECT_THROW(Headless->SaveToFile(), EYUBError);

    // Not a Vorbis stream.
    WriteAll(Folder / "other.ogg", OggPage(TQUDOggPage::htBeginOfStream, 0, Lacing(8), "OpusHead"));
    EXPECT_FALSE(LoadFile(Folder / "other.ogg")->Loaded());
}

TEST_F(OggVorbisFiles, SavedTagsReadBackEverywhere)
{
    for (const char* Name : {"vorbis.ogg", "ffmpeg.ogg", "long.ogg"}) {
        const auto Path = Folder / Name;
        const std::string Hash = DecodedHash(Path);
        // Longer (more pages), shorter, and again on the setup packet that now starts its own page.
        for (const size_t Size : {100000u, 10u, 20u}) {
            auto Container = LoadFile(Path);
            Container->Tag->SetValue(qivTitle, u"T\u00EDtle");
            Container->Tag->SetValue(qivComment, UnicodeString(Size, u'c'));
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
        EXPECT_NE(Listing.find("CHAPTER001NAME=Second"), std::string::npos) << Listing;
        TagLib::Ogg::Vorbis::File Peer(Path.c_str());
        ASSERT_TRUE(Peer.isValid()) << Name;
        EXPECT_EQ(Peer.tag()->title().to8Bit(true), "T\xC3\xADtle");
        EXPECT_EQ(Peer.tag()->artist().to8Bit(true), "Artist");
    }
}

TEST_F(OggVorbisFiles, EqualPageCountsLeaveTheAudioPagesAlone)
{
    // The first save puts the setup packet on pages of its own after the comment's.
    const auto Path = Folder / "vorbis.ogg";
    LoadFile(Path)->SaveToFile();
    const std::string Before = ReadAll(Path);
    auto Container = LoadFile(Path);
    Container->Tag->SetValue(qivTitle, u"Eltit");
    Container->SaveToFile();
    const std::string After = ReadAll(Path);
    const auto Listed = Pages(Before);
    ASSERT_GT(Listed.size(), 4u);
    ASSERT_EQ(Pages(After).size(), Listed.size());
    const std::string Audio = Before.substr(size_t(Listed[3].Position));
    EXPECT_TRUE(After.ends_with(Audio));
}

} // namespace
