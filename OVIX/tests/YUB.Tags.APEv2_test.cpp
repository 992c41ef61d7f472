/*
 * Checks reading and writing of APEv2 tags at the end of MP3 and WavPack files. The reading tests
 * hand bytes to TYUBTagAPEv2 directly, either from fixtures or built by Item and Footer. The
 * writing tests edit a file through the common container and then look at the raw bytes, since the
 * position of the tag matters as much as its content: it stands behind the audio and before an
 * ID3v1 block. TagLib and mutagen read the same files as a second opinion.
 */
#include "YUB.Tags.APEv2.h"

#include "CommonTagsFixture.h"

#include <gtest/gtest.h>
#include <taglib/apefooter.h>
#include <taglib/apetag.h>
#include <taglib/id3v1tag.h>
#include <taglib/mpegfile.h>
#include <taglib/wavpackfile.h>

using TAPEv2Test = TCommonTagsTest;

namespace {

// The stream ends with this function, while the returned tag is used after it.
std::unique_ptr<TYUBTagAPEv2> ReadBytes(const std::string& ABytes)
{
    TBytesStream Stream;
    Stream.WriteBuffer(ABytes.data(), Int64(ABytes.size()));
    return std::unique_ptr<TYUBTagAPEv2>(TYUBTagAPEv2::CreateFromStream(&Stream));
}

// An item as it is stored: value size, flags, key, a zero byte and the value. The size covers the
// value alone, so Item("Title", "T") says 1 and has 4 + 4 + 5 + 1 + 1 = 15 bytes.
std::string Item(const std::string& AKey, const std::string& AValue, unsigned AFlags = 0)
{
    return TagFixtures::LE(AValue.size(), 4) + TagFixtures::LE(AFlags, 4) + AKey + '\0' + AValue;
}

// The 32 bytes at the end of a tag. Its size field counts the items and the footer itself, but
// never a header; the last 12 bytes are the flags and the reserved part, and zero flags say that
// there is no header. Both arguments may be false on purpose.
std::string Footer(size_t AItemsSize, unsigned ACount)
{
    return "APETAGEX" + TagFixtures::LE(2000, 4) + TagFixtures::LE(AItemsSize + 32, 4) + TagFixtures::LE(ACount, 4) +
           std::string(12, '\0');
}

} // namespace

TEST_F(TAPEv2Test, TheTaggersTagsReadAsTagLibReadsThem)
{
    const auto Mutagen = ReadBytes(Bytes("mutagen-ape.mp3"));
    EXPECT_EQ(Mutagen->GetValue(qivTitle), u"APE Title");
    // Several values of one item come out joined by semicolons.
    EXPECT_EQ(Mutagen->GetValue(qivGenre), u"Rock;Pop");
    EXPECT_EQ(Mutagen->GetValue(qivDisk), u"2") << "DiscNumber";
    TQUDFileInfoCustomField* Field = nullptr;
    ASSERT_TRUE(Mutagen->CustomFields()->Find("MyKey", Field));
    EXPECT_EQ(Field->Value, "my value");
    // An item without a field of its own is kept raw, so that a save can write it back.
    ASSERT_EQ(Mutagen->RawItems.size(), 1u);
    EXPECT_EQ(Mutagen->RawItems[0].Key, "Cover Art (Back)");
    // The second argument stops TagLib from reading audio properties, which no test here needs.
    TagLib::MPEG::File Mp3(Path("mutagen-ape.mp3").c_str(), false);
    ASSERT_NE(Mp3.APETag(), nullptr);
    EXPECT_EQ(Narrow8(Mutagen->GetValue(qivArtist)), Mp3.APETag()->artist().to8Bit(true));

    const auto WavPack = ReadBytes(Bytes("tone.wv"));
    TagLib::WavPack::File Wv(Path("tone.wv").c_str(), false);
    ASSERT_NE(Wv.APETag(), nullptr);
    EXPECT_EQ(Narrow8(WavPack->GetValue(qivTitle)), Wv.APETag()->title().to8Bit(true));
    EXPECT_EQ(Narrow8(WavPack->GetValue(qivArtist)), Wv.APETag()->artist().to8Bit(true));
    EXPECT_EQ(Narrow8(WavPack->GetValue(qivAlbum)), Wv.APETag()->album().to8Bit(true));
    // Our track number is a text, TagLib's a number; the default 0 equals what TagLib returns for
    // none.
    EXPECT_EQ(StrToIntDef(WavPack->GetNumberPart(qnpTrackNumber), 0), Integer(Wv.APETag()->track()));
}

TEST_F(TAPEv2Test, ANewTagGoesBetweenTheAudioAndTheID3v1Block)
{
    // The last 128 bytes are the ID3v1 block, so everything before them is the part that has to
    // stay in front of the new tag.
    const std::string Before = Bytes("id3v2-v1.mp3");
    Change("id3v2-v1.mp3", [](TTestCommonContainer& C) {
        C.APEv2->SetValue(qivTitle, u"Caf\u00e9");
        C.APEv2->SetValue(qivGenre, u"Rock;Pop");
        C.APEv2->SetValue(qivDisk, u"2");
    });
    const std::string After = Bytes("id3v2-v1.mp3");
    EXPECT_TRUE(After.substr(0, Before.size() - 128) == Before.substr(0, Before.size() - 128));
    EXPECT_TRUE(After.substr(After.size() - 128) == Before.substr(Before.size() - 128)) << "ID3v1 bytes unchanged";
    // In the file the semicolon has become a zero byte, the separator of APEv2 lists.
    EXPECT_NE(After.find(std::string("Rock\0Pop", 8)), std::string::npos);
    // The literal is split because "\02" would be read as a single octal escape. The six bytes are
    // the key, its zero byte and the value.
    EXPECT_NE(After.find(std::string("DISC\0" "2", 6)), std::string::npos);
    TagLib::MPEG::File File(Path("id3v2-v1.mp3").c_str(), false);
    ASSERT_NE(File.APETag(), nullptr);
    EXPECT_EQ(File.APETag()->title().to8Bit(true), "Caf\xc3\xa9");
    ASSERT_NE(File.ID3v1Tag(), nullptr);
    // Only the APEv2 tag was edited, so the older block keeps its own title.
    EXPECT_EQ(File.ID3v1Tag()->title().to8Bit(true), "Title One");
}

TEST_F(TAPEv2Test, AnOldHeaderGoesAndRawItemsStay)
{
    const std::string Audio = Bytes("base.mp3");
    Change("mutagen-ape.mp3", [](TTestCommonContainer& C) { C.APEv2->SetValue(qivTitle, u"New"); });
    const std::string After = Bytes("mutagen-ape.mp3");
    EXPECT_TRUE(After.substr(0, Audio.size()) == Audio) << "header and items of the old tag are gone";
    // The first mark stands right behind the audio. If any part of the old tag were left, this
    // offset or the comparison above would fail.
    EXPECT_EQ(After.find("APETAGEX"), Audio.size()) << "a new header";
    // The last mark is the footer's, and nothing follows its 32 bytes.
    EXPECT_EQ(After.rfind("APETAGEX"), After.size() - 32);
    const auto Tag = ReadBytes(After);
    EXPECT_EQ(Tag->GetValue(qivTitle), u"New");
    ASSERT_EQ(Tag->RawItems.size(), 1u);
    // A file name, a zero byte and the image: 8 + 1 + 9 = 18 bytes, unchanged by the save.
    EXPECT_EQ(Tag->RawItems[0].Value, std::string("back.jpg\0BACKIMAGE", 18));
    // Bits 1 and 2 give the kind of the value; 2 means binary. A raw item loses its meaning if its
    // flags are not kept with it.
    EXPECT_EQ(Tag->RawItems[0].Flags, 2u);
    TagLib::MPEG::File File(Path("mutagen-ape.mp3").c_str(), false);
    ASSERT_NE(File.APETag(), nullptr);
    EXPECT_EQ(File.APETag()->title().to8Bit(true), "New");
}

TEST_F(TAPEv2Test, TheTagHasAHeaderThatMatchesItsFooter)
{
    const std::string Audio = Bytes("id3v2-v1.mp3").substr(0, Bytes("id3v2-v1.mp3").size() - 128);
    Change("id3v2-v1.mp3", [](TTestCommonContainer& C) {
        C.APEv2->SetValue(qivTitle, u"Title");
        C.APEv2->SetValue(qivComment, UnicodeString(3000, u'c'));
    });
    const std::string After = Bytes("id3v2-v1.mp3");
    // The header starts where the audio ends, the footer 32 bytes before the ID3v1 block.
    const std::string Header = After.substr(Audio.size(), 32),
                      Footer = After.substr(After.size() - 128 - 32, 32);
    EXPECT_EQ(Header.substr(0, 8), "APETAGEX");
    EXPECT_EQ(Header.substr(8, 12), Footer.substr(8, 12)) << "version, size and item count";
    // Bit 31 says that the tag has a header and bit 29 that these 32 bytes are it. This is the one
    // difference from the footer.
    EXPECT_EQ(Header.substr(20, 4), TagFixtures::LE(0xA0000000u, 4)) << "has a header, is the header";
    EXPECT_EQ(Footer.substr(20, 4), TagFixtures::LE(0x80000000u, 4)) << "has a header";
    // TagSize counts items and footer, so the header's 32 bytes are added apart, and then the 128
    // of the ID3v1 block.
    EXPECT_EQ(After.size(), Audio.size() + 32 + ReadBytes(After)->TagSize + 128);

    TagLib::MPEG::File File(Path("id3v2-v1.mp3").c_str(), false);
    ASSERT_NE(File.APETag(), nullptr);
    EXPECT_TRUE(File.APETag()->footer()->headerPresent());
    EXPECT_EQ(File.APETag()->title().to8Bit(true), "Title");
    EXPECT_EQ(File.APETag()->comment().size(), 3000u);
    const auto [Output, Status] = TagFixtures::RunCommand(
        "/usr/bin/python3 -c \"import sys, mutagen.apev2 as a; print(a.APEv2(sys.argv[1])['Title'])\" " +
        Path("id3v2-v1.mp3"));
    EXPECT_EQ(Output, "Title\n");
}

TEST_F(TAPEv2Test, TheFrontCoverTravelsWithItsExtension)
{
    const std::string Png = Bytes("cover.png");
    Change("base.mp3", [&](TTestCommonContainer& C) {
        TMemoryStream Image;
        Image.WriteBuffer(Png.data(), Int64(Png.size()));
        C.APEv2->SetAlbumArt(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Image)));
    });
    // The value starts with a file name and a zero byte, and only then comes the image. The name's
    // extension is taken from the kind of image: 17 + 1 + 21 + 1 = 40 bytes with the key in front.
    EXPECT_NE(Bytes("base.mp3").find(std::string("Cover Art (Front)\0Cover Art (Front).png\0", 40)),
              std::string::npos);
    const auto Tag = ReadBytes(Bytes("base.mp3"));
    ASSERT_NE(Tag->GetAlbumArt(), nullptr);
    // The name before the image must be gone again, or the bytes would not be equal.
    EXPECT_TRUE(std::string(static_cast<const char*>(Tag->GetAlbumArt()->GetData()),
                            size_t(Tag->GetAlbumArt()->GetDataSize())) == Png);
}

TEST_F(TAPEv2Test, DeletingOnlyTheAPETagKeepsTheID3v1Block)
{
    // The first save creates the tag that the second one deletes.
    Change("id3v2-v1.mp3", [](TTestCommonContainer& C) { C.APEv2->SetValue(qivTitle, u"x"); });
    Change("id3v2-v1.mp3", [](TTestCommonContainer& C) { C.APEv2->DeleteTagOnSave = true; });
    // "TAG" opens an ID3v1 block. It stands directly behind the audio again, so no byte of the
    // APEv2 tag remains between them.
    EXPECT_EQ(Bytes("id3v2-v1.mp3").substr(Bytes("base.mp3").size(), 3), "TAG");
    EXPECT_EQ(Bytes("id3v2-v1.mp3").size(), Bytes("base.mp3").size() + 128);
}

TEST(APEv2Items, SizesAreCheckedAgainstTheTag)
{
    const std::string Good = Item("Title", "T") + Item("Artist", "A");
    // Each case pairs a file with the title and artist to expect. A count of 1000 does no harm, as
    // reading ends with the items. An item that claims 99,999 bytes is dropped, but the title
    // before it stays. A tag size beyond the file, or one that leaves 4 bytes for the items,
    // yields nothing at all.
    const struct
    {
        std::string File;
        const char16_t* Title;
        const char16_t* Artist;
    } Cases[] = {
        {"audio" + Good + Footer(Good.size(), 2), u"T", u"A"},
        {"audio" + Good + Footer(Good.size(), 1000), u"T", u"A"},
        {"audio" + Item("Title", "T") + TagFixtures::LE(99999, 4) + std::string(4, '\0') + "Artist" + '\0' + "A" +
             Footer(Item("Title", "T").size() + 16, 2),
         u"T", u""},
        {"audio" + Good + Footer(1u << 30, 2), u"", u""},
        {"audio" + Good + Footer(4, 2), u"", u""},
    };
    // Damaged sizes must lead to empty values, not to an exception, so the cases run through the
    // same calls as the good one.
    for (const auto& Case : Cases) {
        const auto Tag = ReadBytes(Case.File);
        EXPECT_EQ(Tag->GetValue(qivTitle), Case.Title);
        EXPECT_EQ(Tag->GetValue(qivArtist), Case.Artist);
    }
}
