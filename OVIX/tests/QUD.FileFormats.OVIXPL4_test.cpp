/*
 * Checks the sectioned UTF-16 playlist format in both directions. Most tests write a.ovixpl4 in
 * the test folder, through the format's writer or as literal text, and then read it back through a
 * reader from the TQUDPlaylistFormats registry into a receiver that records groups and items. The
 * writer lives in an inner block, so that it is committed and destroyed before the file is opened
 * again. Names below the test folder are written relative to it and come back in full.
 */
#include "QUD.FileFormats.OVIXPL4.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Utils.Encodings.h"

#include "PlaylistTestReceiver.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using TReceiver = TPlaylistTestReceiver;

// Puts the separator after each field, the last one included, as the writer does on item lines.
UnicodeString Join(std::initializer_list<UnicodeStringView> AFields)
{
    UnicodeString Result;
    for (UnicodeStringView Field : AFields)
        (Result += Field) += u'|';
    return Result;
}

// Gives the tests UTF-16 file access, items that live as long as the test, and readers and writers
// made by file name.
class OVIXPL4 : public TTestFolder
{
protected:
    // The file's text after its byte-order mark, which must be FF FE.
    [[nodiscard]] UnicodeString Text(std::string_view AName) const
    {
        const std::string Bytes = Content(AName);
        // A plain EXPECT, because the ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(Bytes.starts_with("\xFF\xFE"));
        UnicodeString Result;
        // Starts behind the mark and joins two bytes, low one first. The bound I + 1 leaves out an
        // odd last byte.
        for (size_t I = 2; I + 1 < Bytes.size(); I += 2)
            Result += Char(Byte(Bytes[I]) | Byte(Bytes[I + 1]) << 8);
        return Result;
    }
    void PutText(std::string_view AName, UnicodeStringView AText) const
    {
        // The counterpart of Text: writes the mark, then the low and high byte of each character.
        std::string Bytes = "\xFF\xFE";
        for (Char C : AText) {
            Bytes += char(C & 0xFF);
            Bytes += char(C >> 8);
        }
        Put(AName, Bytes);
    }
    [[nodiscard]] TQUDPlaylistItem* NewItem(const UnicodeString& AFileName)
    {
        // The vector holds pointers, so the item returned stays in place when later calls make the
        // vector grow.
        FItems.emplace_back(TQUDPlaylistItem::Create());
        FItems.back()->SetFileName(AFileName);
        return FItems.back().get();
    }
    [[nodiscard]] std::unique_ptr<TQUDPlaylistReader> Reader(std::string_view AName) const
    {
        // The registry hands out a plain pointer, and the caller becomes its owner through the
        // unique_ptr.
        TQUDPlaylistReader* Result = nullptr;
        EXPECT_TRUE(TQUDPlaylistFormats::CreateReader(At(AName), Result));
        return std::unique_ptr<TQUDPlaylistReader>(Result);
    }
    [[nodiscard]] std::unique_ptr<TQUDPlaylistWriter> Writer(std::string_view AName) const
    {
        TQUDPlaylistWriter* Result = nullptr;
        EXPECT_TRUE(TQUDPlaylistFormats::CreateWriter(At(AName), Result));
        // Without the base path the writer would have no folder against which to shorten the
        // names.
        Result->SetBasePath(Root());
        return std::unique_ptr<TQUDPlaylistWriter>(Result);
    }

    std::vector<std::unique_ptr<TQUDPlaylistItem>> FItems;
};

TEST_F(OVIXPL4, APlaylistWritesItsSectionsInTheLayout)
{
    TQUDPlaylistItem* First = NewItem(Root() + u"Music/a.mp3");
    First->SetValue(qivTitle, u"Song");
    First->SetValue(qivArtist, u"Band");
    First->StreamInfo.Bitrate = 320;
    First->StreamInfo.Channels = 2;
    First->StreamInfo.SampleRate = 44100;
    First->StreamInfo.Duration = 215000;
    First->StreamInfo.BitDepth = 16;
    First->SetFileSize(4000000);
    TQUDPlaylistItem* Second = NewItem(u"/Other/b.flac");
    // Shows up as 0 in the eighteenth field, where the first item has 1.
    Second->SetFlag(TQUDPlaylistItem::FlagPlayback, false);

    TQUDPlaylistSummary Summary;
    Summary.Name = u"x";
    std::unique_ptr<TZOLIniFileSection> Settings(TZOLIniFileSection::Create(u"S"));
    // The section name S must not reach the file; its values go below the fixed SETTINGS header.
    Settings->WriteInteger(u"Flags", 2047);
    {
        auto Output = Writer("a.ovixpl4");
        Output->WriteHeader();
        Output->WriteSummary(Summary);
        Output->WriteSettings(Settings.get());
        Output->WriteGroup(u"Rock", true);
        Output->WriteItem(First, 3);
        Output->WriteItem(Second, -1);
        Output->Commit();
    }
    // The CONTENT header is expected although no call asks for it: the first group or item brings
    // it. Here "-" marks the group written with true; false gives "+". An item line has 26 fields,
    // with empty texts left empty and unset numbers written as 0.
    const UnicodeString Expected =
        u"#-----SUMMARY-----#\r\nID=\r\nName=x\r\nNameIsAutoSet=0\r\nPlaybackCursor=-1\r\n"
        u"PlaybackCursorAutoBookmark=0\r\nShuffled=0\r\nUserReordered=0\r\n\r\n"
        u"#-----SETTINGS-----#\r\nFlags=2047\r\n\r\n"
        u"#-----CONTENT-----#\r\n-Rock\r\n" +
        Join({u"Music/a.mp3", u"Song", u"Band", u"", u"", u"", u"", u"", u"", u"", u"", u"320", u"2", u"44100",
              u"215000", u"4000000", u"0", u"1", u"3", u"", u"", u"", u"16", u"", u"", u""}) +
        u"\r\n" +
        Join({u"../Other/b.flac", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"0", u"0", u"0", u"0", u"0",
              u"0", u"0", u"-1", u"", u"", u"", u"0", u"", u"", u""}) +
        u"\r\n";
    // The second name climbs out of the test folder: compare it as the writer made it.
    UnicodeString Written = Text("a.ovixpl4");
    // The number of "../" steps depends on how deep the test folder lies, so the whole climb is
    // cut down to one step before the comparison.
    const size_t Climb = Written.find(u"../");
    ASSERT_NE(Climb, UnicodeString::npos);
    Written.replace(Climb, Written.find(u"Other/") - Climb, u"../");
    EXPECT_EQ(Written, Expected);
}

TEST_F(OVIXPL4, EveryFieldReadsBackAsWritten)
{
    TQUDPlaylistItem* Item = NewItem(Root() + u"Music/a.mp3");
    // The comment holds a line break on purpose: an item is one line of the file, so the break
    // must be escaped on writing and restored on reading.
    const std::pair<Integer, const char16_t*> Values[] = {
        {qivTitle, u"Title"},       {qivArtist, u"Artist"},     {qivAlbum, u"Album"},   {qivAlbumArtist, u"AA"},
        {qivGenre, u"Rock"},        {qivDate, u"1999"},         {qivComposer, u"Comp"}, {qivPublisher, u"Pub"},
        {qivLyricist, u"Lyricist"}, {qivMood, u"Calm"},         {qivLink, u"http://x"},
        {qivComment, u"first line\r\nsecond line"}};
    for (const auto& [Index, Value] : Values)
        Item->SetValue(Index, Value);
    Item->SetNumberPart(qnpTrackNumber, u"7");
    Item->SetNumberPart(qnpDiskNumber, u"2");
    // The values follow the order of the fields: bit depth, bitrate, channels, duration, sample
    // rate. The channel word carries the joint stereo flag on top of the count 2, and both must
    // survive.
    Item->StreamInfo = {24, 1411, Word(2 | QUDJointStereo), 61000, 96000, 0, {}};
    // 5 * 2^32 is 21474836480, a size that would be lost if it passed through 32 bits anywhere.
    Item->SetFileSize(Int64(5) << 32);
    Item->SetBPM(128);
    Item->SetCustom(u"plug-in");
    Item->SetFileFormat(u"WAVE");
    {
        auto Output = Writer("a.ovixpl4");
        // The item is written without a header or summary before it, and the file must still be
        // readable.
        Output->WriteItem(Item, 5);
        Output->Commit();
    }
    TReceiver Receiver;
    Reader("a.ovixpl4")->Read(nullptr, &Receiver);
    ASSERT_EQ(Receiver.Items.size(), 1u);
    const TReceiver::TEntry& Entry = Receiver.Items[0];
    TQUDPlaylistItem* Read = Entry.Item();
    EXPECT_EQ(Entry.FileName, Root() + u"Music/a.mp3");
    EXPECT_EQ(Read->GetFileName(), Entry.FileName);
    for (const auto& [Index, Value] : Values)
        EXPECT_EQ(Read->GetValue(Index), Value) << Index;
    EXPECT_EQ(Read->GetNumberPart(qnpTrackNumber), u"7");
    EXPECT_EQ(Read->GetNumberPart(qnpDiskNumber), u"2");
    EXPECT_EQ(Read->StreamInfo.BitDepth, 24);
    EXPECT_EQ(Read->StreamInfo.Bitrate, 1411);
    EXPECT_EQ(Read->StreamInfo.Channels, Word(2 | QUDJointStereo));
    EXPECT_EQ(Read->StreamInfo.Duration, 61000u);
    EXPECT_EQ(Read->StreamInfo.SampleRate, 96000u);
    EXPECT_EQ(Read->GetFileSize(), Int64(5) << 32);
    EXPECT_EQ(Read->GetBPM(), 128);
    EXPECT_EQ(Read->GetCustom(), u"plug-in");
    EXPECT_EQ(Read->StoredFileFormat(), u"WAVE");
    EXPECT_TRUE(Read->HasFlag(TQUDPlaylistItem::FlagPlayback));
    EXPECT_EQ(Entry.PlaybackIndex, 5);
}

TEST_F(OVIXPL4, TextsLoseWhatWouldBreakTheLine)
{
    TQUDPlaylistItem* Item = NewItem(Root() + u"a.mp3");
    Item->SetValue(qivTitle, u"a|b");
    // A lone CR and a lone LF are each a break. Both are stored as a backslash and an n, and both
    // come back as CR LF, so the kind of break is not kept.
    Item->SetValue(qivComment, u"one\rtwo\nthree|four");
    {
        auto Output = Writer("a.ovixpl4");
        // Group names have no escape: the separator, the CR and the LF each turn into one
        // underscore, which gives x_y__z.
        Output->WriteGroup(u"x|y\r\nz", false);
        Output->WriteItem(Item, -1);
        Output->Commit();
    }
    EXPECT_NE(Text("a.ovixpl4").find(u"one\\ntwo\\nthree_four|"), UnicodeString::npos);
    TReceiver Receiver;
    Reader("a.ovixpl4")->Read(nullptr, &Receiver);
    EXPECT_EQ(Receiver.Groups, (std::vector<UnicodeString>{u"+x_y__z"}));
    ASSERT_EQ(Receiver.Items.size(), 1u);
    EXPECT_EQ(Receiver.Items[0].Item()->GetValue(qivTitle), u"a_b");
    EXPECT_EQ(Receiver.Items[0].Item()->GetValue(qivComment), u"one\r\ntwo\r\nthree_four");
}

TEST_F(OVIXPL4, HandWrittenContentLines)
{
    // A line without a separator is a group, so "-Rock" is one while "-dash.mp3|Dash|" is an item
    // despite its dash. In the third item x, y and z stand in the bitrate, channel and sample rate
    // fields, and the comment is the 26th field. The blank line ends the section, so the last name
    // must not be delivered.
    PutText("a.ovixpl4", u"#-----CONTENT-----#\r\n"
                         u"-Rock\r\n"
                         u"only.mp3|\r\n"
                         u"-dash.mp3|Dash|\r\n"
                         u"c.mp3|||||||||||x|y|z|||-|||||||||with \\n break|\r\n"
                         u"\r\n"
                         u"after-the-end.mp3|\r\n");
    TReceiver Receiver;
    Reader("a.ovixpl4")->Read(nullptr, &Receiver);
    EXPECT_EQ(Receiver.Groups, (std::vector<UnicodeString>{u"-Rock"}));
    ASSERT_EQ(Receiver.Items.size(), 3u);
    TQUDPlaylistItem* Only = Receiver.Items[0].Item();
    EXPECT_EQ(Only->GetFileName(), Root() + u"only.mp3");
    // Fields that a short line lacks take their defaults: playback on, place -1 and numbers 0.
    EXPECT_TRUE(Only->HasFlag(TQUDPlaylistItem::FlagPlayback));
    EXPECT_EQ(Receiver.Items[0].PlaybackIndex, -1);
    EXPECT_EQ(Only->StreamInfo.Bitrate, 0);
    EXPECT_EQ(Only->GetFileSize(), 0);
    EXPECT_EQ(Receiver.Items[1].FileName, Root() + u"-dash.mp3");
    EXPECT_EQ(Receiver.Items[1].Item()->GetValue(qivTitle), u"Dash");
    // Bad numbers take the defaults of their fields.
    TQUDPlaylistItem* Bad = Receiver.Items[2].Item();
    EXPECT_EQ(Bad->StreamInfo.Bitrate, 0);
    EXPECT_EQ(Bad->StreamInfo.SampleRate, 0u);
    EXPECT_TRUE(Bad->HasFlag(TQUDPlaylistItem::FlagPlayback));
    EXPECT_EQ(Bad->GetValue(qivComment), u"with \r\n break");
}

TEST_F(OVIXPL4, AMarkerInsideATextSplitsNothing)
{
    // The relative name puts the marker at the very start of the item line, with a separator right
    // behind it. Only a line that consists of the marker alone may open a section.
    TQUDPlaylistItem* Item = NewItem(Root() + u"#-----PREIMAGE-----#");
    Item->SetValue(qivTitle, u"#-----SUMMARY-----#");
    TQUDPlaylistItem* Next = NewItem(Root() + u"next.mp3");
    TQUDPlaylistSummary Summary;
    Summary.Name = u"#-----CONTENT-----#";
    {
        auto Output = Writer("a.ovixpl4");
        Output->WriteSummary(Summary);
        Output->WriteItem(Item, -1);
        Output->WriteItem(Next, -1);
        Output->Commit();
    }
    TReceiver Receiver;
    TQUDPlaylistSummary Read;
    auto Input = Reader("a.ovixpl4");
    Input->Read(&Read, &Receiver);
    EXPECT_EQ(Read.Name, u"#-----CONTENT-----#");
    ASSERT_EQ(Receiver.Items.size(), 2u);
    EXPECT_EQ(Receiver.Items[0].FileName, Root() + u"#-----PREIMAGE-----#");
    EXPECT_EQ(Receiver.Items[0].Item()->GetValue(qivTitle), u"#-----SUMMARY-----#");
    // The item line that starts with the marker must not be taken for the section, so there is no
    // preimage. The unique_ptr would free a document returned by mistake.
    EXPECT_EQ(std::unique_ptr<TZOLXMLDocument>(Input->ReadPreimage()), nullptr);
}

TEST_F(OVIXPL4, APlaylistWithoutEntriesHasNoContent)
{
    {
        auto Output = Writer("a.ovixpl4");
        // Only a group or an item opens the content section, so a summary alone leaves the word
        // out of the file.
        Output->WriteSummary({});
        Output->Commit();
    }
    EXPECT_EQ(Text("a.ovixpl4").find(u"CONTENT"), UnicodeString::npos);
    TReceiver Receiver;
    auto Input = Reader("a.ovixpl4");
    Input->Read(nullptr, &Receiver);
    EXPECT_TRUE(Receiver.Items.empty());
    // A section that is absent gives null, not an empty section.
    EXPECT_EQ(std::unique_ptr<TZOLIniFileSection>(Input->ReadSettings()), nullptr);
}

TEST_F(OVIXPL4, ThePreimageIsOneLineOfHexadecimal)
{
    std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    Document->Add(u"a")->Add(u"b");
    {
        auto Output = Writer("a.ovixpl4");
        Output->WritePreimage(Document.get());
        Output->Commit();
    }
    const UnicodeString Written = Text("a.ovixpl4");
    ASSERT_TRUE(Written.starts_with(u"#-----PREIMAGE-----#\r\n"));
    // "<a" is the start of the document's element.
    EXPECT_NE(Written.find(u"3c61"), UnicodeString::npos);
    auto Input = Reader("a.ovixpl4");
    std::unique_ptr<TZOLXMLDocument> Read(Input->ReadPreimage());
    ASSERT_TRUE(Read);
    ASSERT_EQ(Read->Count(), 1);
    EXPECT_EQ(Read->Nodes(0)->NodeName().View(), u"a");

    // Without a line break after it, and once broken.
    PutText("b.ovixpl4", u"#-----PREIMAGE-----#\r\n" + Written.substr(22, Written.size() - 24));
    EXPECT_TRUE(std::unique_ptr<TZOLXMLDocument>(Reader("b.ovixpl4")->ReadPreimage()));
    // Three digits do not make whole bytes, so the reader must answer with null.
    PutText("c.ovixpl4", u"#-----PREIMAGE-----#\r\n3c6\r\n");
    EXPECT_FALSE(std::unique_ptr<TZOLXMLDocument>(Reader("c.ovixpl4")->ReadPreimage()));
}

TEST_F(OVIXPL4, TheRegistryFindsTheFormatByNameAndContent)
{
    // The extension counts in any letter case, but an address on the web is no playlist file even
    // with the right extension.
    EXPECT_TRUE(TQUDPlaylistFormats::CanRead(u"/x/list.OVIXPL4"));
    EXPECT_FALSE(TQUDPlaylistFormats::CanRead(u"/x/list.txt"));
    EXPECT_FALSE(IsPlaylistFile(u"http://host/list.ovixpl4"));
    EXPECT_NE(TQUDPlaylistFormats::GetReadableMasks().find(u"*.ovixpl4;"), UnicodeString::npos);
    TQUDPlaylistWriter* NoWriter = nullptr;
    EXPECT_FALSE(TQUDPlaylistFormats::CreateWriter(At("a.txt"), NoWriter));

    TZOLStringList* Names = TZOLStringList::Create();
    std::unique_ptr<TZOLStringList> Owner(Names);
    // An empty list does not count as playlists, and one other file among the names is enough to
    // make the answer false.
    EXPECT_FALSE(ArePlaylistFiles(Names));
    Names->Add(u"/a.ovixpl4");
    EXPECT_TRUE(ArePlaylistFiles(Names));
    Names->Add(u"/b.mp3");
    EXPECT_FALSE(ArePlaylistFiles(Names));

    TBytesStream Stream;
    zoSaveString(&Stream, u"#-----SUMMARY-----#\r\nName=Found\r\n\r\n", nullptr, true);
    TQUDPlaylistReader* Reader = nullptr;
    // There is no file name here, so the format has to be recognised by the section header in the
    // content.
    ASSERT_TRUE(TQUDPlaylistFormats::CreateReaderForStream(&Stream, Reader));
    // Declared after Stream and therefore destroyed before it, so the reader never outlives its
    // source.
    std::unique_ptr<TQUDPlaylistReader> Own(Reader);
    EXPECT_EQ(Reader->ClassType(), TOVIXPL4FormatReader::StaticClass());
    TQUDPlaylistSummary Summary;
    Reader->Read(&Summary, nullptr);
    EXPECT_EQ(Summary.Name, u"Found");

    TBytesStream Other(TBytes{'a', 'b', 'c'});
    TQUDPlaylistReader* None = nullptr;
    EXPECT_FALSE(TQUDPlaylistFormats::CreateReaderForStream(&Other, None));
}

TEST_F(OVIXPL4, LoadSummaryReadsOnlyTheSummary)
{
    PutText("a.ovixpl4", u"#-----SUMMARY-----#\r\nName=List\r\nContentFiles=3\r\n\r\n#-----CONTENT-----#\r\na|\r\n");
    TQUDPlaylistSummary Summary;
    // Set beforehand to show that loading resets the summary: the text has no ReadOnly line, and
    // the old true must not remain.
    Summary.ReadOnly = true;
    EXPECT_TRUE(TQUDPlaylistFormats::LoadSummary(At("a.ovixpl4"), Summary));
    EXPECT_EQ(Summary.Name, u"List");
    // The value comes from the summary line. The content section has just one item, so a count of
    // the items would give 1.
    EXPECT_EQ(Summary.ContentFiles, 3u);
    EXPECT_FALSE(Summary.ReadOnly);
    TReceiver Receiver;
    EXPECT_TRUE(TQUDPlaylistFormats::LoadPlaylist(At("a.ovixpl4"), &Receiver));
    EXPECT_EQ(Receiver.Items.size(), 1u);
    EXPECT_FALSE(TQUDPlaylistFormats::LoadSummary(At("a.none"), Summary));
}

} // namespace
