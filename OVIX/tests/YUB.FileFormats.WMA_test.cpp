/*
 * Checks how WMA tags and stream properties are read and saved, using files that a shell script
 * makes anew for each test of the fixture. A test loads a file into a container, edits the tag,
 * saves and loads again, so both directions of the code are covered. The saved file also goes
 * through mutagen, TagLib and ffmpeg, because a reader and a writer that share one mistake would
 * still agree with each other. The bytes behind the header are taken before the first save and
 * compared after it. Some tests patch headers by hand, and then every size that counts the changed
 * bytes has to be corrected too.
 */
#include "YUB.FileFormats.WMA.h"

#include "TagFixtures.h"

#include "ZOL.Classes.ByteBuffer.h"
#include "ZOL.Utils.Encodings.h"

#include <taglib/asffile.h>

using namespace TagFixtures;

namespace {

using TContainer = std::unique_ptr<TYUBTagsContainerWMA>;

// The downcast holds because the class passed to CreateFromFile is the same one the pointer is
// cast to. The caller owns the container, and with it the Tag pointer that the tests borrow.
TContainer LoadFile(const std::filesystem::path& APath)
{
    return TContainer(static_cast<TYUBTagsContainerWMA*>(TYUBTagsContainer::CreateFromFile(
        TYUBTagsContainerClass::Of<TYUBTagsContainerWMA>(), UnicodeString(APath.u16string()), 0)));
}

std::string U8(const UnicodeString& AText)
{
    // The expected values are UTF-8 literals, and gtest can print a std::string when a comparison
    // fails.
    return zoEncodeUTF8(AText);
}

// The size field of the object at the start: for the file, its header's size.
UInt64 SizeField(const std::string& AFile)
{
    // The field is little-endian, so the loop runs from byte 23 down to byte 16 and shifts what it
    // has: 32 00 00 00 00 00 00 00 gives 0x32, or 50. Byte() keeps values from 0x80 up from being
    // sign-extended. The text needs at least 24 bytes.
    UInt64 Result = 0;
    for (size_t I = 24; I-- > 16;)
        Result = Result << 8 | Byte(AFile[I]);
    return Result;
}

// The bytes after the header: the data object and what follows.
std::string Data(const std::filesystem::path& APath)
{
    const std::string File = ReadAll(APath);
    // The header's size counts from the first byte of the file, so it is also the offset of the
    // data object.
    return File.substr(size_t(SizeField(File)));
}

std::string Utf16(const std::string& AAscii)
{
    // Enough for ASCII only: each character becomes its code and a zero byte, little-endian. The
    // braces matter, as they make a string of two characters and not one of C repetitions.
    std::string Result;
    for (const char C : AAscii)
        Result += std::string{C, '\0'};
    return Result;
}

// gtest builds a new object for each test, and SetUp fills its folder again, so a test may
// overwrite the fixtures without disturbing the next one.
class WMAFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        // Exit status 77 is the script's sign for a missing tool and skips the test; any other
        // status but 0 fails it and shows what the script printed.
        const auto [Output, Status] =
            RunCommand(std::string(OVIX_TEST_TOOLS_DIR) + "/make-wma-fixtures.sh " + Folder.Path().string());
        if (Status == 77) GTEST_SKIP() << "sox, ffmpeg or mutagen is not installed";
        ASSERT_EQ(Status, 0) << Output;
    }

    // Prints the tags as a sorted list of names with "type:value" texts, such as ('MyNumber',
    // ['ASFDWordAttribute:42']), so a test can search for both the stored type and the value. For
    // a picture only the length is printed.
    static std::string Mutagen(const std::filesystem::path& APath)
    {
        return RunCommand("PATH=/usr/bin:$PATH python3 -c \"import sys; from mutagen.asf import ASF; f = ASF(sys.argv[1]); "
                          "print(sorted((k, [type(x).__name__ + ':' + (str(len(x.value)) if k == 'WM/Picture' "
                          "else str(x.value)) for x in v]) for k, v in f.tags.items()))\" " +
                          APath.string())
            .first;
    }

    // The audio decodes (the test's pictures are no real images), and the data object stayed as it was.
    static void ExpectSound(const std::filesystem::path& APath, const std::string& AData)
    {
        // EXPECT_TRUE with == keeps the binary data out of the failure message, which EXPECT_EQ
        // would print in full.
        EXPECT_TRUE(Data(APath) == AData) << APath;
        // ffmpeg is told to report errors only, and grep drops the lines about the picture stream.
        // Empty output is therefore the success. Status is of no use here: it is grep's, and grep
        // returns 1 when it has no line to print.
        const auto [Output, Status] =
            RunCommand("ffmpeg -v error -i " + APath.string() + " -map 0:a -f null - 2>&1 | grep -v mjpeg");
        EXPECT_EQ(Output, "") << APath;
    }

    TTempFolder Folder;
};

TEST_F(WMAFiles, ReadsTheFilesOfOtherTaggers)
{
    auto Plain = LoadFile(Folder / "plain.wma");
    ASSERT_TRUE(Plain->Loaded());
    EXPECT_EQ(U8(Plain->Tag->GetValue(qivTitle)), "Title");
    EXPECT_EQ(U8(Plain->Tag->GetValue(qivArtist)), "Artist");
    EXPECT_EQ(U8(Plain->Tag->GetValue(qivAlbum)), "Album");
    EXPECT_EQ(U8(Plain->Tag->GetValue(qivTrack)), "3");
    EXPECT_EQ(U8(Plain->Tag->GetValue(qivGenre)), "Rock");
    EXPECT_EQ(Plain->StreamInfo.SampleRate, 44100u);
    // Channels is not a plain number, so the helper turns it into a count.
    EXPECT_EQ(TQUDChannelsHelper::Count(Plain->StreamInfo.Channels), 2);
    // In kbit/s; the file's own field holds bits per second.
    EXPECT_EQ(Plain->StreamInfo.Bitrate, 128);
    EXPECT_EQ(U8(Plain->StreamInfo.Format), "");
    // Without an SDK version the duration is that of the file properties, as TagLib reads it.
    EXPECT_NEAR(Plain->StreamInfo.Duration, 3018, 30);
    // TagLib reads the same file on its own, so the duration does not rest on the constant above
    // alone.
    TagLib::ASF::File Peer((Folder / "plain.wma").c_str());
    ASSERT_TRUE(Peer.isValid());
    EXPECT_NEAR(Plain->StreamInfo.Duration, Peer.audioProperties()->lengthInMilliseconds(), 30);

    // The two files differ in where the picture has to be stored. A descriptor of the extended
    // content description has a 16-bit length, so 10,000 bytes fit there, while 70,000 exceed
    // 65,535 and need the metadata library.
    for (const char* Name : {"tagged.wma", "large.wma"}) {
        auto Tagged = LoadFile(Folder / Name);
        ASSERT_TRUE(Tagged->Loaded());
        TYUBTagWMA* Tag = Tagged->Tag;
        EXPECT_EQ(U8(Tag->GetValue(qivAlbumArtist)), "Band") << Name;
        EXPECT_EQ(U8(Tag->GetValue(qivGenre)), "Rock");
        EXPECT_EQ(Tag->Rating, 5);
        EXPECT_EQ(U8(Tagged->SDKVersion), "12.0.7601.17514");
        // Version 12: the play duration minus the preroll.
        EXPECT_NEAR(Tagged->StreamInfo.Duration, 3018, 30);
        TQUDFileInfoCustomField* Field;
        // A name that the tag has no field for has to turn up among the custom fields.
        ASSERT_TRUE(Tag->CustomFields()->Find("MyText", Field));
        EXPECT_EQ(Field->Value, "kept");
        ASSERT_TRUE(Tag->GetAlbumArt());
        EXPECT_EQ(Tag->GetAlbumArt()->GetDataSize(), std::string(Name) == "large.wma" ? 70000 : 10000);
    }
}

TEST_F(WMAFiles, SdkVersionsAndOddTexts)
{
    // SDK 8 with a maximum bitrate of 128,000 and 4,000,000 bytes after the header: 250 s.
    const auto Path = Folder / "sdk8.wma";
    // Works on a copy and lets mutagen replace the SDK version, which decides how the duration is
    // computed.
    RunCommand("cp " + (Folder / "plain.wma").string() + " " + Path.string() +
               " && PATH=/usr/bin:$PATH python3 -c \"import sys; from mutagen.asf import ASF; f = ASF(sys.argv[1]); "
               "f['WMFSDKVersion'] = '8.00.00.4487'; f.save()\" " +
               Path.string());
    std::string File = ReadAll(Path);
    // Cuts or extends the file so that exactly 4,000,000 bytes follow the header.
    File.resize(size_t(SizeField(File)) + 4000000, '\0');
    WriteAll(Path, File);
    auto Old = LoadFile(Path);
    // 4,000,000 * 8 / 128,000 = 250 seconds. The sound itself lasts about three, so this value can
    // only come from the size and the bitrate.
    EXPECT_EQ(Old->StreamInfo.Duration, 250000u);
    EXPECT_EQ(Old->StreamInfo.Bitrate, 128);

    // A content description with texts of odd byte lengths.
    File = ReadAll(Folder / "plain.wma");
    // The identifier of the content description object. It contains zero bytes, hence the explicit
    // length of 16.
    const std::string Guid("\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
    const size_t At = File.find(Guid);
    ASSERT_NE(At, std::string::npos);
    // Every ASF object starts with a 16-byte identifier and an 8-byte size, so SizeField works on
    // an inner object as well as on the file.
    const UInt64 OldSize = SizeField(File.substr(At));
    const std::string Texts = Utf16("Odd") + "x" + Utf16("Name") + "y";
    // 24 bytes of object header, five 16-bit lengths and the texts. The title has 6 + 1 = 7 bytes,
    // the author 8 + 1 = 9, and the other three lengths are the 6 zero bytes. With 16 bytes of
    // text the object has 50.
    const std::string Description = Guid + LE(24 + 10 + Texts.size(), 8) + LE(7, 2) + LE(9, 2) + LE(0, 6) + Texts;
    File.replace(At, size_t(OldSize), Description);
    // The header contains the object, so its size changes by the same difference. Without this the
    // data object would be looked for at the wrong offset.
    File.replace(16, 8, LE(SizeField(File) + Description.size() - OldSize, 8));
    WriteAll(Folder / "odd.wma", File);
    auto Odd = LoadFile(Folder / "odd.wma");
    ASSERT_TRUE(Odd->Loaded());
    // The odd last byte is half a character and is dropped; it must not shift the text that
    // follows.
    EXPECT_EQ(U8(Odd->Tag->GetValue(qivTitle)), "Odd");
    EXPECT_EQ(U8(Odd->Tag->GetValue(qivArtist)), "Name");
}

TEST_F(WMAFiles, SavedTagsReadBackEverywhere)
{
    const auto Path = Folder / "tagged.wma";
    // Taken before the first save, as the reference for all three saves below.
    const std::string Sound = Data(Path);
    const std::string Small = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(9996, '\0');
    {
        // The block ends the container's life before the file is read again.
        auto Container = LoadFile(Path);
        TYUBTagWMA* Tag = Container->Tag;
        Tag->SetValue(qivTitle, u"T\u00EDtle");
        Tag->SetValue(qivArtist, u"Singer");
        Tag->SetValue(qivGenre, u"Jazz");
        // 40,000 characters are 80,000 bytes in UTF-16, again more than a 16-bit length can
        // express.
        Tag->SetValue(qivLyrics, UnicodeString(40000, u'l'));
        Tag->Rating = 4;
        TMemoryStream Image;
        Image.WriteBuffer(Small.data(), Int64(Small.size()));
        Tag->SetAlbumArt(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Image)));
        Container->SaveToFile();
    }
    ExpectSound(Path, Sound);
    auto Again = LoadFile(Path);
    TYUBTagWMA* Tag = Again->Tag;
    EXPECT_EQ(U8(Tag->GetValue(qivTitle)), "T\xC3\xADtle");
    EXPECT_EQ(U8(Tag->GetValue(qivArtist)), "Singer");
    // Never set above, so it has to survive the save, as do the My... values further down.
    EXPECT_EQ(U8(Tag->GetValue(qivAlbumArtist)), "Band");
    EXPECT_EQ(U8(Tag->GetValue(qivGenre)), "Jazz");
    EXPECT_EQ(Tag->GetValue(qivLyrics).size(), 40000u);
    EXPECT_EQ(Tag->Rating, 4);
    EXPECT_EQ(Again->SDKVersion, u"12.0.7601.17514");
    EXPECT_EQ(Tag->GetAlbumArt()->GetDataSize(), 10000);

    const std::string Peer = Mutagen(Path);
    // Four stars are stored as 75.
    EXPECT_NE(Peer.find("('WM/SharedUserRating', ['ASFDWordAttribute:75'])"), std::string::npos) << Peer;
    // Jazz has number 8 in the ID3v1 genre list; the number is written next to the genre's name.
    EXPECT_NE(Peer.find("('WM/GenreID', ['ASFUnicodeAttribute:(8)'])"), std::string::npos) << Peer;
    // The image has 10,000 bytes and 29 come before it: the type (1), the size (4), "image/jpeg"
    // in UTF-16 with its terminator (22) and an empty description (2).
    EXPECT_NE(Peer.find("('WM/Picture', ['ASFByteArrayAttribute:10029'])"), std::string::npos) << Peer;
    EXPECT_NE(Peer.find("('MyBytes', [\"ASFByteArrayAttribute:b'\\\\x01\\\\x02\\\\x03'\"])"), std::string::npos) << Peer;
    EXPECT_NE(Peer.find("('MyNumber', ['ASFDWordAttribute:42'])"), std::string::npos) << Peer;
    EXPECT_NE(Peer.find("('MyText', ['ASFUnicodeAttribute:kept'])"), std::string::npos) << Peer;
    EXPECT_NE(Peer.find("('WM/AlbumArtist', ['ASFUnicodeAttribute:Band'])"), std::string::npos) << Peer;
    // The album artist is not also a first "WM/Author".
    EXPECT_NE(Peer.find("('WM/Author', ['ASFUnicodeAttribute:Singer'])"), std::string::npos) << Peer;

    TagLib::ASF::File Reader(Path.c_str());
    ASSERT_TRUE(Reader.isValid());
    EXPECT_EQ(Reader.tag()->title().to8Bit(true), "T\xC3\xADtle");
    EXPECT_EQ(Reader.tag()->artist().to8Bit(true), "Singer");
    EXPECT_EQ(Reader.tag()->genre().to8Bit(true), "Jazz");
    EXPECT_EQ(Reader.tag()->attribute("WM/Lyrics").front().toString().size(), 40000u);
    const auto Pictures = Reader.tag()->attribute("WM/Picture");
    // One picture exactly: the old one was replaced, not joined by the new one.
    ASSERT_EQ(Pictures.size(), 1u);
    EXPECT_EQ(Pictures.front().toPicture().picture().size(), 10000u);

    // Rating 5 as 100; a 70,000-byte picture into the metadata library.
    {
        auto Container = LoadFile(Path);
        Container->Tag->Rating = 5;
        TMemoryStream Image;
        const std::string Large = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(69996, '\0');
        Image.WriteBuffer(Large.data(), Int64(Large.size()));
        Container->Tag->SetAlbumArt(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Image)));
        Container->SaveToFile();
    }
    ExpectSound(Path, Sound);
    const std::string Large = Mutagen(Path);
    EXPECT_NE(Large.find("('WM/SharedUserRating', ['ASFDWordAttribute:100'])"), std::string::npos) << Large;
    // 70,000 bytes and the same 29 in front of them.
    EXPECT_NE(Large.find("('WM/Picture', ['ASFByteArrayAttribute:70029'])"), std::string::npos) << Large;
    EXPECT_EQ(LoadFile(Path)->Tag->GetAlbumArt()->GetDataSize(), 70000);

    {
        auto Container = LoadFile(Path);
        // Deleting removes the tag values, yet the file must stay playable with its sound
        // unchanged.
        Container->Tag->DeleteTagOnSave = true;
        Container->SaveToFile();
    }
    ExpectSound(Path, Sound);
    auto Emptied = LoadFile(Path);
    EXPECT_EQ(U8(Emptied->Tag->GetValue(qivTitle)), "");
    EXPECT_FALSE(Emptied->Tag->GetAlbumArt());
}

TEST_F(WMAFiles, AHeaderExtensionIsMadeForALargePicture)
{
    // plain.wma without its header extension object.
    std::string File = ReadAll(Folder / "plain.wma");
    // The identifier of the header extension object, which is the parent of the metadata library.
    const std::string Guid("\xB5\x03\xBF\x5F\x2E\xA9\xCF\x11\x8E\xE3\x00\xC0\x0C\x20\x53\x65", 16);
    const size_t At = File.find(Guid);
    ASSERT_NE(At, std::string::npos);
    const UInt64 Size = SizeField(File.substr(At));
    File.erase(At, size_t(Size));
    File.replace(16, 8, LE(SizeField(File) - Size, 8));
    // The header also counts its objects, in the four bytes from offset 24. One object is gone, so
    // the count drops by one; the patch reads the lowest byte only and so needs a count from 1 to
    // 255.
    File.replace(24, 4, LE(Byte(File[24]) - 1, 4));
    const auto Path = Folder / "bare.wma";
    WriteAll(Path, File);
    // The shortened header must load before the save, or a later failure could come from the
    // patching above.
    ASSERT_TRUE(LoadFile(Path)->Loaded());
    const std::string Sound = Data(Path);
    {
        auto Container = LoadFile(Path);
        const std::string Large = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(69996, '\0');
        TMemoryStream Image;
        Image.WriteBuffer(Large.data(), Int64(Large.size()));
        Container->Tag->SetAlbumArt(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Image)));
        Container->SaveToFile();
    }
    ExpectSound(Path, Sound);
    const std::string Saved = ReadAll(Path);
    // The object is back, since a picture of this size has nowhere else to go.
    EXPECT_NE(Saved.find(Guid), std::string::npos);
    // The file properties carry the new file size.
    const size_t Properties = Saved.find(std::string("\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16));
    ASSERT_NE(Properties, std::string::npos);
    // The size field follows the identifier (16), the object's size (8) and the file identifier
    // (16), thus offset 40.
    EXPECT_EQ(Saved.substr(Properties + 40, 8), LE(Saved.size(), 8));
    const std::string Peer = Mutagen(Path);
    EXPECT_NE(Peer.find("('WM/Picture', ['ASFByteArrayAttribute:70029'])"), std::string::npos) << Peer;
    EXPECT_EQ(LoadFile(Path)->Tag->GetAlbumArt()->GetDataSize(), 70000);
}

TEST(WMARating, StarsAndPercentages)
{
    // The values lie on the steps and between them: 12 still gives one star and 25 gives two. Both
    // 0 and 12 read as one star. 99 reads as five stars although five are written as 100, so a
    // rating keeps its stars over a save but not always its number.
    for (const auto& [Percent, Stars] : std::initializer_list<std::pair<int, int>>{{0, 1}, {12, 1}, {25, 2}, {50, 3}, {75, 4}, {99, 5}})
        EXPECT_EQ(WMARatingToStars(Percent), Stars) << Percent;
    EXPECT_EQ(StarsToWMARating(5), 100);
}

} // namespace
