/*
 * Checks M3U reading, writing and format lookup against hand-made text. Reader tests push raw
 * bytes through ReadText and look at the names and records a receiver collected; writer tests
 * build items in a fixture, write a file into a test folder and compare its bytes. The Cyrillic
 * test joins both halves by loading what it wrote, and a further test starts the test program
 * again under two locales so that the Cyrillic one can meet both encodings.
 */
#include "QUD.FileFormats.M3U.h"

#include "ZOL.Utils.Encodings.h"

#include "RTL.Locale.h"

#include "PlaylistTestReceiver.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace {

// The receiver is returned by value, so its entries can be checked after the stream and the reader
// are gone.
TPlaylistTestReceiver ReadText(std::string_view ABytes)
{
    TBytesStream Stream(TBytes(ABytes.begin(), ABytes.end()));
    std::unique_ptr<TM3UPlaylistReader> Reader(TM3UPlaylistReader::Create(&Stream, false));
    TPlaylistTestReceiver Receiver;
    Reader->Read(nullptr, &Receiver);
    return Receiver;
}

TEST(M3UReader, ExtendedLinesDescribeTheNextEntry)
{
    // Line endings are mixed, and tags gather until a name line closes the entry: 215 seconds
    // become 215000 ms, while -1 becomes 0. EXTGRP replaces the group News with Live, which then
    // carries on to later entries.
    const TPlaylistTestReceiver Receiver = ReadText(
        "#EXTM3U\r\n"
        "#EXTINF:215,Artist - Song\r\n"
        "/a.mp3\r\n"
        "#EXTINF:-1 tvg-logo=\"http://host/logo.png\" group-title=\"News\",Channel 1\n"
        "http://host/one\n"
        "#EXTINF:30,Channel 2\n"
        "http://host/two\n"
        "#EXTGRP:Live\n"
        "#EXTINF:10\n"
        "/b.mp3\n"
        "#EXTALBUMARTURL:http://host/cover.jpg\n"
        "   /c.mp3  \n"
        "#extinf:10,ignored\n"
        "/d.mp3\n");
    ASSERT_EQ(Receiver.Names(), (std::vector<UnicodeString>{u"/a.mp3", u"http://host/one", u"http://host/two",
                                                             u"/b.mp3", u"/c.mp3", u"/d.mp3"}));
    struct TExpected
    {
        const char16_t* Title;
        Cardinal Duration;
        const char16_t* Album;
        const char16_t* Link;
    };
    const TExpected Expected[] = {
        {u"Artist - Song", 215000, u"", u""},
        {u"Channel 1", 0, u"News", u"http://host/logo.png"},
        // Without attributes of its own the album stays and the link is gone.
        {u"Channel 2", 30000, u"News", u""},
        // Without a comma the whole text is the title and the duration stays unset.
        {u"10", 0, u"Live", u""},
        {u"", 0, u"Live", u"http://host/cover.jpg"},
    };
    for (size_t I = 0; I < std::size(Expected); ++I) {
        ASSERT_TRUE(Receiver.Items[I].Info) << I;
        TQUDPlaylistItem* Item = Receiver.Items[I].Item();
        EXPECT_EQ(Item->GetValue(qivTitle), Expected[I].Title) << I;
        EXPECT_EQ(Item->StreamInfo.Duration, Expected[I].Duration) << I;
        EXPECT_EQ(Item->GetValue(qivAlbum), Expected[I].Album) << I;
        EXPECT_EQ(Item->GetValue(qivLink), Expected[I].Link) << I;
        EXPECT_EQ(Receiver.Items[I].PlaybackIndex, -1);
    }
    // The tag is matched by case, so #extinf counts as a comment, and the group Live carried over
    // from before does not create a record by itself.
    EXPECT_FALSE(Receiver.Items[5].Info);
}

TEST(M3UReader, APlainListGivesNamesWithoutRecords)
{
    const TPlaylistTestReceiver Receiver = ReadText("/a.mp3\n\n\t/b.mp3\r\n#comment\r\n");
    ASSERT_EQ(Receiver.Names(), (std::vector<UnicodeString>{u"/a.mp3", u"/b.mp3"}));
    EXPECT_FALSE(Receiver.Items[0].Info);
    EXPECT_FALSE(Receiver.Items[1].Info);
}

TEST(M3UReader, DurationRunsThatAreNoNumberGiveNone)
{
    // A sign in front, a sign in the middle and an empty run give 0, yet the record is still made,
    // since Item() is read for the duration.
    for (const char* Line : {"#EXTINF:+5,x\n/a.mp3\n", "#EXTINF:1-2,x\n/a.mp3\n", "#EXTINF:,x\n/a.mp3\n"}) {
        const TPlaylistTestReceiver Receiver = ReadText(Line);
        ASSERT_EQ(Receiver.Items.size(), 1u);
        EXPECT_EQ(Receiver.Items[0].Item()->StreamInfo.Duration, 0u) << Line;
    }
}

TEST(M3UReader, BytesThatAreNotUTF8ReadInTheEightBitEncoding)
{
    // "é" in the 8-bit encoding; the same name as UTF-8.
    const UnicodeString Name = u"/caf\u00E9.mp3";
    const AnsiString Ansi = zoStringToAnsiString(Name);
    if (zoStringFromAnsiString(Ansi) != Name) GTEST_SKIP() << "the 8-bit encoding lacks the letter";
    EXPECT_EQ(ReadText(std::string(Ansi) + "\n").Names(), (std::vector<UnicodeString>{Name}));
    EXPECT_EQ(ReadText(zoEncodeUTF8(Name) + "\n").Names(), (std::vector<UnicodeString>{Name}));
}

class M3UWriter : public TTestFolder
{
protected:
    // Keeps the order the writers are driven in: base path before the items, header first, Commit
    // last. The writer is destroyed on return, so Content reads the file afterwards.
    template <class TWriter> void Write(std::string_view AName, std::initializer_list<TQUDCustomFileInfo*> AItems)
    {
        std::unique_ptr<TWriter> Writer(TWriter::Create(At(AName)));
        Writer->SetBasePath(Root());
        Writer->WriteHeader();
        for (TQUDCustomFileInfo* Item : AItems)
            Writer->WriteItem(Item, 3);
        Writer->Commit();
    }
    // FItems owns the item. The returned pointer stays valid when the vector grows, because the
    // unique_ptr moves and not the item it holds.
    TQUDPlaylistItem* NewItem(const UnicodeString& AFileName, Cardinal ADuration)
    {
        FItems.emplace_back(TQUDPlaylistItem::Create());
        FItems.back()->SetFileName(AFileName);
        FItems.back()->StreamInfo.Duration = ADuration;
        return FItems.back().get();
    }

    std::vector<std::unique_ptr<TQUDPlaylistItem>> FItems;
};

TEST_F(M3UWriter, WritesDurationsTitlesCoversAndRelativeNames)
{
    // Durations are cut to whole seconds, so 999 ms gives 0 and 61500 gives 61, while an unset 0
    // is written as -1. Items without a title take the file name without its extension. The link
    // to a .jpg becomes a cover line; the one to a .html page does not.
    TQUDPlaylistItem* First = NewItem(Root() + u"Music/a.mp3", 999);
    First->SetValue(qivArtist, u"Band");
    First->SetValue(qivTitle, u"Song");
    First->SetValue(qivLink, u"http://host/cover.jpg");
    TQUDPlaylistItem* Second = NewItem(u"http://radio/stream", 0);
    Second->SetValue(qivLink, u"http://host/page.html");
    TQUDPlaylistItem* Third = NewItem(Root() + u"b.flac", 61500);
    Write<TM3U8PlaylistWriter>("a.m3u8", {First, Second, Third});
    EXPECT_EQ(Content("a.m3u8"), "#EXTM3U\r\n"
                                 "#EXTINF:0,Band - Song\r\n"
                                 "#EXTALBUMARTURL:http://host/cover.jpg\r\n"
                                 "Music/a.mp3\r\n"
                                 "#EXTINF:-1,stream\r\n"
                                 "http://radio/stream\r\n"
                                 "#EXTINF:61,b\r\n"
                                 "b.flac\r\n");
}

TEST_F(M3UWriter, M3U8IsUTF8WithoutByteOrderMark)
{
    TQUDPlaylistItem* Item = NewItem(Root() + u"\u041F\u0435\u0441\u043D\u044F.mp3", 1000);
    Write<TM3U8PlaylistWriter>("a.m3u8", {Item});
    EXPECT_TRUE(Content("a.m3u8").starts_with("#EXTM3U\r\n"));
    EXPECT_NE(Content("a.m3u8").find(zoEncodeUTF8(u"\u041F\u0435\u0441\u043D\u044F.mp3")), std::string::npos);
}

// Run by itself under each locale below: Cyrillic names written to a .m3u read back, in the 8-bit
// encoding when it has the letters and in UTF-8 when it does not.
TEST_F(M3UWriter, CyrillicNamesReadBackInTheLocalesEncoding)
{
    const UnicodeString Name = u"\u041F\u0435\u0441\u043D\u044F.mp3";
    TQUDPlaylistItem* Item = NewItem(Root() + Name, 1000);
    Item->SetValue(qivTitle, u"\u0414\u043E\u0436\u0434\u044C");
    Write<TM3UPlaylistWriter>("a.m3u", {Item});
    const std::string Bytes = Content("a.m3u");
    const bool Russian = GetACP() == 1251;
    // One comparison covers both cases: under code page 1251 the UTF-8 form must be absent,
    // otherwise it must be present.
    EXPECT_EQ(Bytes.find(zoEncodeUTF8(Name)) == std::string::npos, Russian);
    if (Russian) EXPECT_NE(Bytes.find("\xCF\xE5\xF1\xED\xFF.mp3"), std::string::npos);

    TPlaylistTestReceiver Receiver;
    ASSERT_TRUE(TQUDPlaylistFormats::LoadPlaylist(At("a.m3u"), &Receiver));
    ASSERT_EQ(Receiver.Items.size(), 1u);
    // The file holds a relative name; loading by path joins it to the playlist's folder again.
    EXPECT_EQ(Receiver.Items[0].FileName, Root() + Name);
    EXPECT_EQ(Receiver.Items[0].Item()->GetValue(qivTitle), u"\u0414\u043E\u0436\u0434\u044C");
}

TEST(M3ULocales, CyrillicNamesRoundTripUnderRussianAndEnglishLocales)
{
    char Self[4096] = {};
    // readlink adds no terminator, so one byte of the zeroed buffer is held back for it.
    ASSERT_GT(readlink("/proc/self/exe", Self, sizeof(Self) - 1), 0);
    for (const char* Locale : {"ru_RU.UTF-8", "en_US.UTF-8"}) {
        // A child process gets the locale through its environment. The filter names one other
        // test, which keeps the child from running this one and starting further children.
        const std::string Command = std::string("LC_ALL=") + Locale + " LANG=" + Locale + " '" + Self +
                                    "' --gtest_filter=M3UWriter.CyrillicNamesReadBackInTheLocalesEncoding"
                                    " > /dev/null 2>&1";
        EXPECT_EQ(std::system(Command.c_str()), 0) << Locale;
    }
}

TEST(M3URegistry, BothExtensionsShareTheReaderAndTheSignature)
{
    const auto* M3U = TQUDPlaylistFormats::FindByExtension(u".M3U");
    const auto* M3U8 = TQUDPlaylistFormats::FindByExtension(u".m3u8");
    ASSERT_TRUE(M3U && M3U8);
    EXPECT_EQ(M3U->Description, u"M3U Playlists");
    EXPECT_EQ(M3U8->Description, u"M3U Playlists (Unicode)");
    // Both formats begin with the same signature, and the lookup by signature is expected to give
    // the .m3u entry.
    EXPECT_EQ(TQUDPlaylistFormats::FindBySignature(u"#EXTM3U\r\n"), M3U);
    EXPECT_TRUE(TQUDPlaylistFormats::CanRead(u"/x/list.M3U8"));
    EXPECT_FALSE(IsPlaylistFile(u"http://host/list.m3u"));
}

} // namespace
