/*
 * Loads Opus files through the tag container, edits titles, gains, lyrics and chapters, saves, and
 * reads the result back with the container, opusinfo and TagLib. Gains meet in two places: the
 * output gain in the "OpusHead" packet and the R128 comments, both counted in 1/256 dB. The gain
 * shown is their sum plus 5 dB, the distance between the R128 and ReplayGain reference levels.
 * PatchGain prepares a file before it is loaded, and DecodedHash tells whether a save altered the
 * decoded sound.
 */
#include "YUB.FileFormats.OPUS.h"

#include "OggFixtures.h"

#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>

using namespace TagFixtures;

namespace {

std::unique_ptr<TYUBTagsContainerOpus> LoadFile(const std::filesystem::path& APath)
{
    return LoadContainer<TYUBTagsContainerOpus>(APath);
}

// Gives "-" for an absent field, so a test can tell it from one that is present but empty.
std::string Field(TYUBTag* ATag, std::string_view AName)
{
    TQUDFileInfoCustomField* Found;
    return ATag->CustomFields()->Find(AName, Found) ? std::string(Found->Value) : "-";
}

// The output gain of "OpusHead" set to ARaw, the page's CRC recomputed.
void PatchGain(const std::filesystem::path& APath, int ARaw)
{
    std::string File = ReadAll(APath);
    // An Ogg page header is 27 bytes, the last of them the length of the segment table that
    // follows. With one segment the payload starts at 28, and the gain, at offset 16 of
    // "OpusHead", at 44, low byte first.
    const size_t Payload = 27 + Byte(File[26]);
    File[Payload + 16] = char(ARaw);
    File[Payload + 17] = char(ARaw >> 8);
    const std::string Page = File.substr(0, Payload + 19);
    // Flags, serial number and the single lacing value are taken over from the old page, so the
    // new one has the same length and the rest of the file stays in place.
    const std::string Fixed = OggPage(Byte(Page[5]), 0, {Byte(File[27])}, Page.substr(Payload), 0,
                                      Cardinal(Byte(File[14]) | Byte(File[15]) << 8 | Byte(File[16]) << 16 |
                                               Cardinal(Byte(File[17])) << 24));
    File.replace(0, Fixed.size(), Fixed);
    WriteAll(APath, File);
}

class OpusFiles : public OggFixtureFiles
{
protected:
    static std::string DecodedHash(const std::filesystem::path& APath)
    {
        // Without --no-dither the samples could differ from run to run. The decoder applies the
        // output gain, so a change to it changes the hash too.
        return RunCommand("opusdec --quiet --no-dither " + APath.string() + " - | md5sum").first;
    }
};

TEST_F(OpusFiles, ReadsTagsAndStreamInfo)
{
    auto Container = LoadFile(Folder / "opus.opus");
    ASSERT_TRUE(Container->Loaded());
    EXPECT_EQ(U8(Container->Tag->GetValue(qivTitle)), "Title");
    EXPECT_EQ(U8(Container->Tag->GetValue(qivAlbum)), "Album");
    EXPECT_EQ(Container->StreamInfo.SampleRate, 48000u);
    EXPECT_EQ(TQUDChannelsHelper::Count(Container->StreamInfo.Channels), 2);
    // The pre-skip is not played: 3 s exactly.
    EXPECT_EQ(Container->StreamInfo.Duration, 3000u);
    // No gain comment and an output gain of 0 give an empty gain, not 5.00 dB.
    EXPECT_EQ(U8(Container->Tag->GetValue(qivAlbumGain)), "");

    // After leading junk the first page is found again.
    WriteAll(Folder / "junk.opus", std::string(1000, 'j') + ReadAll(Folder / "opus.opus"));
    EXPECT_TRUE(LoadFile(Folder / "junk.opus")->Loaded());
    WriteAll(Folder / "vorbis.opus", ReadAll(Folder / "vorbis.ogg"));
    EXPECT_FALSE(LoadFile(Folder / "vorbis.opus")->Loaded());
}

TEST_F(OpusFiles, GainsFromTheHeaderAndTheComments)
{
    PatchGain(Folder / "opus.opus", 256);
    auto Gained = LoadFile(Folder / "opus.opus");
    // 256 / 256 = 1 dB of output gain, plus 5. The header alone supplies an album gain; the track
    // gain stays empty without a comment.
    EXPECT_EQ(U8(Gained->Tag->GetValue(qivAlbumGain)), "6.00 dB");
    EXPECT_EQ(U8(Gained->Tag->GetValue(qivTrackGain)), "");
    PatchGain(Folder / "r128.opus", 256);
    // The track comment holds -512, which is -2 dB: -2 + 1 + 5 = 4.
    EXPECT_EQ(U8(LoadFile(Folder / "r128.opus")->Tag->GetValue(qivTrackGain)), "4.00 dB");
    // Output gain 0: the R128 comment wins over the replay-gain one.
    auto Commented = LoadFile(Folder / "replaygain.opus");
    EXPECT_EQ(U8(Commented->Tag->GetValue(qivAlbumGain)), "5.00 dB");
    EXPECT_EQ(Field(Commented->Tag, "replaygain_album_gain"), "-3.50 dB");
}

TEST_F(OpusFiles, SavingGains)
{
    const auto Path = Folder / "r128.opus";
    PatchGain(Path, 256);
    const std::string Hash = DecodedHash(Path);
    // The whole first page: 27 header bytes, one lacing value and the 19 bytes of "OpusHead".
    const std::string Head = ReadAll(Path).substr(0, 47);

    // The gains as read stay as they were, output gain included.
    auto Container = LoadFile(Path);
    Container->Tag->SetValue(qivTitle, u"T\u00EDtle");
    Container->SaveToFile();
    EXPECT_EQ(ReadAll(Path).substr(0, 47), Head);
    auto Kept = LoadFile(Path);
    EXPECT_EQ(U8(Kept->Tag->GetValue(qivTrackGain)), "4.00 dB");
    EXPECT_EQ(Field(Kept->Tag, "R128_TRACK_GAIN"), "-512");
    EXPECT_EQ(DecodedHash(Path), Hash);

    // An edited gain: output gain 0 and both gains in R128 comments.
    for (const auto& [Gain, Text] : std::initializer_list<std::pair<float, const char*>>{{-6.0f, "-2816"}, {200.0f, "32767"}}) {
        auto Edited = LoadFile(Path);
        // The comment stores (gain - 5) * 256: -6 dB gives -2816. For 200 dB that would be 49920,
        // beyond a signed 16-bit value, so 32767 is written.
        Edited->Tag->SetGainAsSingle(qivAlbumGain, Gain);
        Edited->SaveToFile();
        const std::string File = ReadAll(Path);
        EXPECT_EQ(File.substr(27 + 1 + 16, 2), std::string(2, '\0'));
        Pages(File);
        auto Again = LoadFile(Path);
        EXPECT_EQ(Field(Again->Tag, "R128_ALBUM_GAIN"), Text);
        // 4 dB relative to output gain 0.
        EXPECT_EQ(Field(Again->Tag, "R128_TRACK_GAIN"), "-256");
        EXPECT_EQ(U8(Again->Tag->GetValue(qivTrackGain)), "4.00 dB");
        EXPECT_EQ(U8(Again->Tag->GetValue(qivTitle)), "T\xC3\xADtle");
    }
    const auto [Info, Status] = RunCommand("opusinfo " + Path.string());
    EXPECT_EQ(Status, 0) << Info;
    EXPECT_EQ(Info.find("WARNING"), std::string::npos) << Info;
    TagLib::Ogg::Opus::File Peer(Path.c_str());
    ASSERT_TRUE(Peer.isValid());
    EXPECT_EQ(Peer.tag()->title().to8Bit(true), "T\xC3\xADtle");
    EXPECT_EQ(Peer.tag()->properties()["R128_ALBUM_GAIN"].toString().to8Bit(), "32767");
}

TEST_F(OpusFiles, LargerTagsAndChapters)
{
    const auto Path = Folder / "opus.opus";
    const std::string Hash = DecodedHash(Path);
    const std::string Head = ReadAll(Path).substr(0, 47);
    auto Container = LoadFile(Path);
    // A page holds at most 255 * 255 = 65025 payload bytes, so these lyrics spread the tags over
    // several pages and the pages behind them need new sequence numbers.
    Container->Tag->SetValue(qivLyrics, UnicodeString(120000, u'l'));
    // An edited gain with output gain 0 leaves "OpusHead" alone.
    Container->Tag->SetGainAsSingle(qivTrackGain, -1.5f);
    Container->Chapters()->Add(u"One", 0);
    Container->Chapters()->Add(u"Two", 1.25);
    Container->SaveToFile();
    Pages(ReadAll(Path));
    EXPECT_EQ(ReadAll(Path).substr(0, 47), Head);
    EXPECT_EQ(DecodedHash(Path), Hash);
    auto Again = LoadFile(Path);
    // (-1.5 - 5) * 256 = -1664.
    EXPECT_EQ(Field(Again->Tag, "R128_TRACK_GAIN"), "-1664");
    EXPECT_EQ(Again->Tag->GetValue(qivLyrics).size(), 120000u);
    ASSERT_EQ(Again->Chapters()->Count(), 2);
    EXPECT_DOUBLE_EQ(Again->Chapters()->Items(1)->Start, 1.25);
    // The last chapter has no successor to end it, so its end is that of the stream.
    EXPECT_NEAR(Again->Chapters()->Items(1)->Finish, 3.0, 0.001);
    const auto [Info, Status] = RunCommand("opusinfo " + Path.string());
    EXPECT_EQ(Status, 0) << Info;
}

} // namespace
