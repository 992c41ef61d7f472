/*
 * Checks the adapter that offers a file info record as numbered properties, and the file name
 * templates filled from such a record. The fixture installs a fake music library in the manager,
 * then wraps a record and names it /music/played.mp3, the key under which the library holds its
 * mark, statistics and text. Most checks write through the interface and look at the record or the
 * library directly, then read the value back through the interface.
 */
#include "OVIX.FileManager.Adapters.h"

#include "OVIX.FileManager.FileURI.h"
#include "OVIX.Images.h"

#include "FileManagerFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class TFileInfoAdapterTest : public TFileManagerTest
{
protected:
    void SetUp() override
    {
        TFileManagerTest::SetUp();
        Library = TFakeMusicLibrary::Create();
        Manager()->SetMusicLibrary(Library.get());
        Info = NewInfo();
        Record()->SetFileName(u"/music/played.mp3");
    }
    // Undoes SetUp backwards: the adapter goes first, and the manager is told to forget the
    // library before the fixture drops its own reference.
    void TearDown() override
    {
        Info = nullptr;
        Manager()->SetMusicLibrary(nullptr);
        Library = nullptr;
        TFileManagerTest::TearDown();
    }
    // The pointer is borrowed from Info and the cast is unchecked, so Info must wrap a
    // TQUDFileInfo.
    TQUDFileInfo* Record() { return static_cast<TQUDFileInfo*>(RecordOf(Info.get())); }
    double Float(Integer AID)
    {
        // If a read leaves Value alone the helper returns -1, which no test here expects.
        double Value = -1;
        EXPECT_EQ(Info->GetValueAsFloat(AID, &Value), S_OK) << AID;
        return Value;
    }
    UnicodeString Text(Integer AID) { return GetPropertyAsString(Info.get(), AID); }

    TInterfacePtr<TFakeMusicLibrary> Library;
    TInterfacePtr<IOVIXFileInfo> Info;
};

// A plug-in file info of another kind.
class TForeign : public TOVIXPropertyListOf<TOVIXPropertyList, IOVIXFileInfo>
{
    RTL_CLASS_INLINE(TForeign, TOVIXPropertyList)
public:
    HRESULT Assign(IOVIXFileInfo*) override { return E_NOTIMPL; }
    HRESULT Clone(IOVIXFileInfo**) override { return E_NOTIMPL; }
};

} // namespace

TEST_F(TFileInfoAdapterTest, MappedIdsReachTheRecordsProperties)
{
    const struct
    {
        Integer ID;
        TQUDInfoValue Value;
    } Texts[] = {{1, qivAlbum},     {3, qivAlbumArtist}, {6, qivArtist},    {35, qivCatalog},  {10, qivComment},
                 {11, qivComposer}, {33, qivConductor},  {12, qivCopyright}, {13, qivCueSheet}, {14, qivDate},
                 {38, qivEncodedBy}, {20, qivGenre},     {36, qivISRC},      {46, qivKey},      {37, qivLyricist},
                 {21, qivLyrics},   {34, qivMood},       {23, qivPublisher}, {25, qivTitle},    {30, qivLink}};
    for (const auto& Case : Texts) {
        // The text differs for each id, so a value left behind by an earlier row can't satisfy a
        // later one.
        const UnicodeString Value = u"v" + IntToStr(Case.ID);
        EXPECT_EQ(Info->SetValueAsObject(Case.ID, CreateOVIXString(Value).get()), S_OK) << Case.ID;
        EXPECT_EQ(Record()->GetValue(Case.Value), Value) << Case.ID;
        EXPECT_EQ(Text(Case.ID), Value) << Case.ID;
    }
    // Two ids share one text: 27 writes the part before the slash and 29 the part after it, which
    // gives 3/12.
    EXPECT_EQ(Info->SetValueAsInt32(27, 3), S_OK);
    EXPECT_EQ(Info->SetValueAsInt32(29, 12), S_OK);
    EXPECT_EQ(Record()->GetValue(qivTrack), u"3/12");
    EXPECT_EQ(Info->SetValueAsInt32(8, 120), S_OK);
    EXPECT_EQ(Record()->GetBPM(), 120);
    EXPECT_EQ(Info->SetValueAsFloat(26, -6.5), S_OK);
    EXPECT_DOUBLE_EQ(Float(26), -6.5);
    // An id without a mapping is refused in both directions.
    EXPECT_EQ(Info->SetValueAsInt32(99, 1), E_INVALIDARG);
    Integer Unknown = 0;
    EXPECT_EQ(Info->GetValueAsInt32(99, &Unknown), E_INVALIDARG);
}

TEST_F(TFileInfoAdapterTest, TechnicalValuesAreTheStreamInfo)
{
    EXPECT_EQ(Info->SetValueAsInt32(7, 320), S_OK);
    // The joint stereo flag may come along with the channel count; the read further down still
    // gives a plain 2.
    EXPECT_EQ(Info->SetValueAsInt32(9, 2 | QUDJointStereo), S_OK);
    EXPECT_EQ(Info->SetValueAsInt32(24, 48000), S_OK);
    EXPECT_EQ(Info->SetValueAsInt32(31, -32), S_OK);
    EXPECT_EQ(Info->SetValueAsObject(32, CreateOVIXString(u"FLAC").get()), S_OK);
    EXPECT_EQ(Info->SetValueAsInt64(19, 12345), S_OK);
    // A reference into the record, so the duration writes below show through it without fetching
    // it again.
    const TQUDStreamInfo& Stream = Record()->StreamInfo;
    EXPECT_EQ(Stream.Bitrate, 320);
    EXPECT_EQ(Stream.SampleRate, 48000u);
    EXPECT_EQ(Stream.BitDepth, -32);
    EXPECT_EQ(Stream.Format, u"FLAC");
    EXPECT_EQ(Stream.StreamSize, 12345);
    EXPECT_EQ(Record()->GetFileSize(), 12345);
    Integer Channels = 0;
    EXPECT_EQ(Info->GetValueAsInt32(9, &Channels), S_OK);
    EXPECT_EQ(Channels, 2);

    // Seconds become whole milliseconds, with an exact half going to the even neighbour: 1062.5
    // gives 1062 and 1187.5 gives 1188. Both fractions are exact in binary, so the halves are
    // real.
    const struct
    {
        double Seconds;
        Cardinal Ms;
    } Durations[] = {{2.5, 2500}, {1.0625, 1062}, {1.1875, 1188}};
    for (const auto& Case : Durations) {
        EXPECT_EQ(Info->SetValueAsFloat(17, Case.Seconds), S_OK);
        EXPECT_EQ(Stream.Duration, Case.Ms) << Case.Seconds;
    }
    EXPECT_EQ(Info->SetValueAsFloat(17, 2.5), S_OK);
    EXPECT_DOUBLE_EQ(Float(17), 2.5);
}

TEST_F(TFileInfoAdapterTest, TheMarkIsTheLibrarysInStars)
{
    EXPECT_EQ(Info->SetValueAsFloat(22, 3.5), S_OK);
    // The library holds ten times the stars plus 128, so 3.5 is stored as 163 and read back as
    // 3.5.
    EXPECT_EQ(Library->Marks[u"/music/played.mp3"], 35 + 128);
    EXPECT_DOUBLE_EQ(Float(22), 3.5);
    HRESULT FromWorker = S_OK;
    // The mark can't be set from another thread: the call is denied and the stored mark stays as
    // it was. Joining before the checks makes FromWorker readable without a race.
    std::thread([&] { FromWorker = Info->SetValueAsFloat(22, 1); }).join();
    EXPECT_EQ(FromWorker, E_ACCESSDENIED);
    EXPECT_EQ(Library->Marks[u"/music/played.mp3"], 35 + 128);
}

TEST_F(TFileInfoAdapterTest, StatisticsAreReadOnceUntilTheNameChanges)
{
    EXPECT_DOUBLE_EQ(Float(40), 45000.5);
    EXPECT_DOUBLE_EQ(Float(41), 45001.25);
    Integer PlayCount = 0;
    EXPECT_EQ(Info->GetValueAsInt32(43, &PlayCount), S_OK);
    EXPECT_EQ(PlayCount, 7);
    EXPECT_DOUBLE_EQ(Float(44), 3.5);
    // The first read fetched the whole set, and the three ids after it were answered from that
    // copy.
    EXPECT_EQ(Library->StatisticsReads, 1);

    // A new name makes the kept statistics worthless, so the next read asks the library again. It
    // knows nothing of this name, and that failure is remembered as well: the second attempt
    // leaves the count at 2.
    EXPECT_EQ(Info->SetValueAsObject(18, CreateOVIXString(u"/music/new.mp3").get()), S_OK);
    EXPECT_EQ(Info->GetValueAsInt32(43, &PlayCount), E_FAIL);
    EXPECT_EQ(Library->StatisticsReads, 2);
    EXPECT_EQ(Info->GetValueAsInt32(43, &PlayCount), E_FAIL);
    EXPECT_EQ(Library->StatisticsReads, 2);
}

TEST_F(TFileInfoAdapterTest, TheLibraryTextGoesBothWays)
{
    EXPECT_EQ(Text(45), u"text of /music/played.mp3");
    EXPECT_EQ(Info->SetValueAsObject(45, CreateOVIXString(u"kept").get()), S_OK);
    EXPECT_EQ(Library->Values[u"/music/played.mp3"], u"kept");
}

TEST_F(TFileInfoAdapterTest, AlbumArtTravelsAsAnImageContainer)
{
    TInterfacePtr<IOVIXImageContainer> Image;
    // A record without art and an object that is no image container give the same error code.
    EXPECT_EQ(Info->GetValueAsObject(2, IOVIXImageContainer::IID, Image.ReleaseAndGetAddressOf()), E_INVALIDARG);
    EXPECT_EQ(Info->SetValueAsObject(2, CreateOVIXString(u"no image").get()), E_INVALIDARG);

    const TInterfacePtr<IOVIXImageContainer> Source(TOVIXImageContainerAdapter::Create());
    ASSERT_EQ(Source->SetDataSize(4), S_OK);
    // These four bytes make no complete picture and must still come back unchanged, so neither
    // direction may insist on decoding them.
    std::memcpy(Source->GetData(), "\x89PNG", 4);
    EXPECT_EQ(Info->SetValueAsObject(2, Source.get()), S_OK);
    ASSERT_NE(Record()->GetAlbumArt(), nullptr);
    EXPECT_EQ(Info->GetValueAsObject(2, IOVIXImageContainer::IID, Image.ReleaseAndGetAddressOf()), S_OK);
    // The size is asserted first because the comparison below reads four bytes.
    ASSERT_EQ(Image->GetDataSize(), 4);
    EXPECT_EQ(std::memcmp(Image->GetData(), "\x89PNG", 4), 0);
}

TEST_F(TFileInfoAdapterTest, AssignCloneAndTheCoresEmptyFileInfo)
{
    Record()->SetValue(qivTitle, u"Song");
    TInterfacePtr<IOVIXFileInfo> Copy;
    ASSERT_EQ(Info->Clone(OVIXOut(Copy)), S_OK);
    EXPECT_EQ(RecordOf(Copy.get())->GetValue(qivTitle), u"Song");
    // The clone has a record of its own, so later changes to one don't show in the other.
    EXPECT_NE(RecordOf(Copy.get()), Record());

    TInterfacePtr<IOVIXFileInfo> Empty;
    ASSERT_EQ(TOVIXCore::GetInstance()->CreateObject(IOVIXFileInfo::IID, Empty.ReleaseAndGetAddressOf()),
              S_OK);
    EXPECT_EQ(Empty->Assign(Info.get()), S_OK);
    EXPECT_EQ(RecordOf(Empty.get())->GetValue(qivTitle), u"Song");

    // It has the right interface but not the adapter's record behind it. Assign refuses it, and
    // the template comes back with its macro unfilled.
    const TInterfacePtr<IOVIXFileInfo> Foreign(static_cast<IOVIXFileInfo*>(TForeign::Create()));
    EXPECT_EQ(Info->Assign(Foreign.get()), E_INVALIDARG);
    EXPECT_EQ(FormatFileNameTemplate(u"%title%", Foreign.get()), u"%title%");
}

TEST(FileNameTemplate, FillsTheFourMacros)
{
    // The values after the template are album, artist, title and file name. A semicolon inside a
    // value turns into a comma, and an empty title becomes Unknown.
    EXPECT_EQ(FormatFileNameTemplate(u"%artist% - %title%", u"", u"A;B", u"", u"/m/x.mp3"), u"A,B - Unknown");
    // Macro names are case-sensitive, so this one stays as plain text.
    EXPECT_EQ(FormatFileNameTemplate(u"%Artist%", u"", u"A", u"", u""), u"%Artist%");
    EXPECT_EQ(FormatFileNameTemplate(u"%album%/%filename%", u"Al", u"", u"", u"/m/x.mp3"), u"Al/x");
    const std::unique_ptr<TQUDFileInfo> Record(TQUDFileInfo::Create());
    // Both the part number and the extension are cut from the name: /m/album.cue:3 gives album.
    Record->SetFileName(u"/m/album.cue:3");
    Record->SetValue(qivTitle, u"T");
    EXPECT_EQ(FormatFileNameTemplate(u"%filename% %title%", Record.get()), u"album T");
}
