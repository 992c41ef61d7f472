/*
 * Checks the reader and writer of the INI-like PLS format. The reader tests parse literal bytes
 * from memory; the writer tests create a.pls in the test folder, compare its exact bytes and
 * partly load it again through the registry. NumberOfEntries is the link between the two sides:
 * the writer puts it after the entries, and the reader relies on it to know how many to deliver.
 */
#include "QUD.FileFormats.PLS.h"

#include "ZOL.Utils.Encodings.h"

#include "PlaylistTestReceiver.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TPlaylistTestReceiver ReadText(std::string_view ABytes)
{
    // The bytes go in as they are, without conversion, so a test can also pass text that is not
    // valid UTF-8.
    TBytesStream Stream(TBytes(ABytes.begin(), ABytes.end()));
    std::unique_ptr<TPLSPlaylistReader> Reader(TPLSPlaylistReader::Create(&Stream, false));
    TPlaylistTestReceiver Receiver;
    Reader->Read(nullptr, &Receiver);
    return Receiver;
}

TEST(PLSReader, EntriesAreNumberedThroughNumberOfEntries)
{
    const TPlaylistTestReceiver Receiver = ReadText("[playlist]\r\n"
                                                    "File1=/a.mp3\r\nTitle1=First\r\nLength1=215\r\n"
                                                    "File2=http://radio/stream\r\nLength2=-1\r\n"
                                                    "NumberOfEntries=2\r\nVersion=2\r\n");
    ASSERT_EQ(Receiver.Names(), (std::vector<UnicodeString>{u"/a.mp3", u"http://radio/stream"}));
    EXPECT_EQ(Receiver.Items[0].Item()->GetValue(qivTitle), u"First");
    // Lengths are whole seconds in the file and milliseconds in the item. The -1 of the radio
    // stream becomes 0.
    EXPECT_EQ(Receiver.Items[0].Item()->StreamInfo.Duration, 215000u);
    EXPECT_EQ(Receiver.Items[1].Item()->StreamInfo.Duration, 0u);
    EXPECT_EQ(Receiver.Items[1].PlaybackIndex, -1);
}

TEST(PLSReader, TheCountDecidesWhatIsRead)
{
    struct TCase
    {
        const char* Text;
        size_t Entries;
    };
    // Without a count, or in a section of another name, nothing is read, and a count below the
    // number of files cuts the list. In the last case the section has two lines, which limits the
    // two billion to 2 entries.
    const TCase Cases[] = {
        {"[playlist]\nFile1=/a.mp3\nFile2=/b.mp3\nNumberOfEntries=1\n", 1},
        {"[playlist]\nFile1=/a.mp3\n", 0},
        {"[other]\nFile1=/a.mp3\nNumberOfEntries=1\n", 0},
        {"", 0},
        // A count far beyond the section's lines gives no flood of empty entries.
        {"[playlist]\nFile1=/a.mp3\nNumberOfEntries=2000000000\n", 2},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(ReadText(Case.Text).Items.size(), Case.Entries) << Case.Text;
}

class PLSWriter : public TTestFolder
{
protected:
    // Commit comes last because the count is known only after the final item. The writer is gone
    // on return, so the tests can open the file at once.
    void Write(std::initializer_list<TQUDCustomFileInfo*> AItems)
    {
        std::unique_ptr<TPLSPlaylistWriter> Writer(TPLSPlaylistWriter::Create(At("a.pls")));
        Writer->SetBasePath(Root());
        Writer->WriteHeader();
        for (TQUDCustomFileInfo* Item : AItems)
            Writer->WriteItem(Item, 0);
        Writer->Commit();
    }
};

TEST_F(PLSWriter, TwoEntriesThenTheCountAndTheVersion)
{
    std::unique_ptr<TQUDPlaylistItem> First(TQUDPlaylistItem::Create());
    First->SetFileName(Root() + u"Music/a.mp3");
    First->SetValue(qivArtist, u"Band");
    // The "=" inside the title must stay, as only the first one on a line separates key and value.
    First->SetValue(qivTitle, u"Song = good");
    // 215999 ms must give 215: the rest of a second is cut off, not rounded.
    First->StreamInfo.Duration = 215999;
    std::unique_ptr<TQUDPlaylistItem> Second(TQUDPlaylistItem::Create());
    Second->SetFileName(u"http://radio/stream");
    std::unique_ptr<TQUDPlaylistItem> Third(TQUDPlaylistItem::Create());
    // An address must keep its "..", unlike a file path, which may be shortened. Without a title
    // the last part of the address, "stream", stands in.
    Third->SetFileName(u"http://radio/a/../stream");
    Write({First.get(), Second.get(), Third.get()});
    EXPECT_EQ(Content("a.pls"), "[playlist]\r\n"
                                "File1=Music/a.mp3\r\nLength1=215\r\nTitle1=Band - Song = good\r\n"
                                "File2=http://radio/stream\r\nLength2=0\r\nTitle2=stream\r\n"
                                "File3=http://radio/a/../stream\r\nLength3=0\r\nTitle3=stream\r\n"
                                "NumberOfEntries=3\r\nVersion=2\r\n");

    // Another INI reader agrees on every value.
    const std::string Script = "import configparser,sys\n"
                               "c=configparser.ConfigParser(interpolation=None)\n"
                               "c.read(sys.argv[1])\n"
                               "p=c['playlist']\n"
                               "ok=p['File1']=='Music/a.mp3' and p['Title1']=='Band - Song = good' and "
                               "p['Length2']=='0' and p['NumberOfEntries']=='3' and p['Version']=='2'\n"
                               "sys.exit(0 if ok else 1)\n";
    Put("check.py", Script);
    // Everything above has already been checked here, so a machine without Python skips just the
    // cross-check.
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    // The quotes keep paths with spaces together in the shell. The script ends with 0 only if all
    // values agree.
    EXPECT_EQ(std::system(("python3 '" + zoEncodeUTF8(At("check.py")) + "' '" + zoEncodeUTF8(At("a.pls")) + "'")
                              .c_str()),
              0);
}

TEST_F(PLSWriter, TextsBeyondTheCodePageAreWrittenInUTF8AndReadBack)
{
    std::unique_ptr<TQUDPlaylistItem> Item(TQUDPlaylistItem::Create());
    Item->SetFileName(Root() + u"ab\u65E5.mp3");
    Item->SetValue(qivTitle, u"\u65E5\u672C");
    Write({Item.get()});
    const std::string Bytes = Content("a.pls");
    // U+65E5 is E6 97 A5 in UTF-8 and U+672C is E6 9C AC.
    EXPECT_NE(Bytes.find("File1=ab\xE6\x97\xA5.mp3\r\n"), std::string::npos) << Bytes;
    EXPECT_NE(Bytes.find("Title1=\xE6\x97\xA5\xE6\x9C\xAC\r\n"), std::string::npos) << Bytes;
    EXPECT_EQ(Bytes.substr(0, 10), "[playlist]") << "no byte-order mark";
    TPlaylistTestReceiver Receiver;
    // The file has no mark, so the reader must recognise UTF-8 from the bytes themselves.
    ASSERT_TRUE(TQUDPlaylistFormats::LoadPlaylist(At("a.pls"), &Receiver));
    ASSERT_EQ(Receiver.Names(), (std::vector<UnicodeString>{Root() + u"ab\u65E5.mp3"}));
    EXPECT_EQ(Receiver.Items[0].Item()->GetValue(qivTitle), u"\u65E5\u672C");

    // Bytes that are not UTF-8 read in the 8-bit encoding, as before.
    const UnicodeString Name = zoStringFromAnsiString("/caf\xE9.mp3", 0);
    EXPECT_EQ(ReadText("[playlist]\r\nFile1=/caf\xE9.mp3\r\nNumberOfEntries=1\r\n").Names(),
              (std::vector<UnicodeString>{Name}));
}

TEST_F(PLSWriter, AnEmptyPlaylistIsTheHeaderTheCountAndTheVersion)
{
    // The count is written even when it is 0, and loading such a file succeeds with no entries.
    Write({});
    EXPECT_EQ(Content("a.pls"), "[playlist]\r\nNumberOfEntries=0\r\nVersion=2\r\n");
    TPlaylistTestReceiver Receiver;
    ASSERT_TRUE(TQUDPlaylistFormats::LoadPlaylist(At("a.pls"), &Receiver));
    EXPECT_TRUE(Receiver.Items.empty());
}

} // namespace
