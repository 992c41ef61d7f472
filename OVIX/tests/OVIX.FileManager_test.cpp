/*
 * Checks reading of file information, ratings, extension lists, names, marks, services and streams
 * against a manager set up by the shared fixture. A read goes from the manager to the registered
 * extensions or to a decoder, and the answer lands in the info record handed in. The tests count
 * decoders created and extension calls, which shows which source was asked and whether the cache
 * answered instead. Most of them first put small files of plain bytes on disk, so what is found
 * there comes from the fakes, not from real audio.
 */
#include "OVIX.FileManager.h"

#include "OVIX.FileManager.Cache.h"
#include "OVIX.FileManager.Formatter.h"
#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.FileManager.Services.Lyrics.h"

#include "FileManagerFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The start value of -1 is no valid duration, so a read that leaves the variable untouched also
// fails the caller's comparison.
double DurationOf(IOVIXFileInfo* AInfo)
{
    double Value = -1;
    EXPECT_EQ(AInfo->GetValueAsFloat(17, &Value), S_OK);
    return Value;
}

// Leaves the manager's list while it is asked.
class TLeaving : public TImplements<TInterfacedObject, IOVIXExtensionFileInfo>
{
    RTL_CLASS_INLINE(TLeaving, TInterfacedObject)
public:
    using TExtension = IOVIXExtensionFileInfo;
    // Turns success around on purpose: E_FAIL means the extension did get itself off the list
    // during the call, while S_OK would mean that it is still registered. The caller can therefore
    // tell from the read's result alone whether leaving worked.
    HRESULT GetFileInfo(IOVIXString*, IOVIXStream*, IOVIXFileInfo*) override
    {
        return FileManager()->UnregisterExtension(static_cast<IOVIXExtensionFileInfo*>(this)) == S_OK ? E_FAIL : S_OK;
    }
};

} // namespace

// A plain test without the fixture, because the fixture would start a manager. It holds only while
// no other test in the process leaves one behind.
TEST(FileManagerInstance, IsNilBeforeItStarts)
{
    EXPECT_EQ(FileManagerOrNil(), nullptr);
    try {
        (void)FileManager();
        FAIL() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"File Manager is nil");
    }
}

TEST_F(TFileManagerTest, AQuickReadNeverDecodesAFullReadFillsTheStreamValues)
{
    Put("song.mp3", std::string(4000, 'x'));
    const auto Info = NewInfo();
    // 15 is 31 without the bit 16. Without that bit no decoder is created, and plain bytes offer
    // nothing else to read, so the read fails.
    EXPECT_EQ(Manager()->GetFileInfo(At("song.mp3"), Info.get(), 15), E_FAIL);
    EXPECT_EQ(Decoders->Created, 0);

    // The fake decoder stands for 300 seconds, which the record keeps in milliseconds: 300 * 1000
    // = 300000. The size of 4000 comes from the file itself.
    EXPECT_EQ(Manager()->GetFileInfo(At("song.mp3"), Info.get(), 31), S_OK);
    EXPECT_EQ(Decoders->Created, 1);
    const TQUDStreamInfo& Stream = RecordOf(Info.get())->StreamInfo;
    EXPECT_EQ(Stream.Duration, 300000u);
    EXPECT_EQ(Stream.Channels, 2);
    EXPECT_EQ(Stream.SampleRate, 44100u);
    EXPECT_EQ(RecordOf(Info.get())->GetFileSize(), 4000);
    EXPECT_EQ(RecordOf(Info.get())->GetFileName(), At("song.mp3"));
}

TEST_F(TFileManagerTest, ARepeatedReadComesFromTheCacheWithTheNameAsAsked)
{
    Put("song.mp3", "data");
    const auto Extension = Register(TFakeInfoExtension::Create());
    const auto Info = NewInfo();
    EXPECT_EQ(Manager()->GetFileInfo(At("song.mp3"), Info.get(), 31), S_OK);
    // The second read must not reach the extension, so its call count stays at 1, yet the record
    // must still carry the title and the full name that was asked for.
    EXPECT_EQ(Manager()->GetFileInfo(At("song.mp3"), Info.get(), 31), S_OK);
    EXPECT_EQ(Extension->Calls, 1);
    EXPECT_EQ(RecordOf(Info.get())->GetValue(qivTitle), u"From extension");
    EXPECT_EQ(RecordOf(Info.get())->GetFileName(), At("song.mp3"));
}

TEST_F(TFileManagerTest, AnInternetAddressIsReadOnlyThroughExtensionsAndNeverCached)
{
    const auto Refusing = Register(TFakeInfoExtension::Create(false));
    const auto Info = NewInfo();
    EXPECT_EQ(Manager()->GetFileInfo(u"http://radio.example/stream", Info.get(), 31), E_FAIL);
    // An address that the extensions refuse ends there. No decoder is tried, even though the flags
    // are the same that make one for a local file.
    EXPECT_EQ(Decoders->Created, 0);
    EXPECT_EQ(Refusing->Calls, 1);

    // Registered last and asked first. It answers both reads, so the refusing extension keeps its
    // single call from before. Two calls for two equal reads show that nothing was kept between
    // them.
    const auto Answering = Register(TFakeInfoExtension::Create());
    EXPECT_EQ(Manager()->GetFileInfo(u"http://radio.example/stream", Info.get(), 31), S_OK);
    EXPECT_EQ(Manager()->GetFileInfo(u"http://radio.example/stream", Info.get(), 31), S_OK);
    EXPECT_EQ(Answering->Calls, 2) << "the newest extension first, and no cache";
    EXPECT_EQ(Refusing->Calls, 1);
    EXPECT_EQ(Manager()->Cache()->Count(), 0);
}

TEST_F(TFileManagerTest, AnExtensionMayUnregisterWhileItIsCalled)
{
    Put("a.mp3");
    const Integer Before = Manager()->Extensions()->Count();
    // The manager must survive a change of its extension list in the middle of walking it. The
    // count taken before registering is the one expected afterwards.
    const auto Leaving = Register(TLeaving::Create());
    EXPECT_EQ(Manager()->GetFileInfo(At("a.mp3"), NewInfo().get(), fmrExtensions), E_FAIL);
    EXPECT_EQ(Manager()->Extensions()->Count(), Before);
}

TEST_F(TFileManagerTest, AClipGetsItsShareOfDurationAndSize)
{
    const auto Info = NewInfo();
    const TInterfacePtr<IOVIXAudioDecoder> Decoder(TFakeDecoder::Create(300));
    // The clip is 60 of the decoder's 300 seconds, a fifth, so it gets 10,000,000 * 60 / 300 =
    // 2,000,000 bytes. Its bitrate follows from that share: 2,000,000 * 8 / 60 is about 266,667
    // bits a second, rounded to 267 kbit.
    ASSERT_TRUE(TOVIXFileInfo::FillStreamInfo(10'000'000, Info.get(), Decoder.get(), 60));
    EXPECT_DOUBLE_EQ(DurationOf(Info.get()), 60.0);
    EXPECT_EQ(RecordOf(Info.get())->GetFileSize(), 2'000'000);
    EXPECT_EQ(RecordOf(Info.get())->StreamInfo.Bitrate, 267);

    const struct
    {
        Integer Format;
        bool Filled;
        SmallInt Bits;
    } Cases[] = {{1, true, 8}, {3, true, 24}, {5, true, 32}, {6, true, 64}, {0, false, 0}, {7, false, 0}};
    // Formats 0 and 7 lie just outside the accepted ones, and filling is refused for them with a
    // false result.
    for (const auto& Case : Cases) {
        const TInterfacePtr<IOVIXAudioDecoder> Other(TFakeDecoder::Create(10, Case.Format));
        EXPECT_EQ(TOVIXFileInfo::FillStreamInfo(0, NewInfo().get(), Other.get(), -1), Case.Filled) << Case.Format;
    }
}

TEST(FileManagerRatings, HelpersFollowTheByteLayout)
{
    // The expected bytes are 128 plus ten times the stars, and the flag adds 64. Three stars give
    // 128 + 30 = 158, and four and a half give 128 + 45 = 173, or 237 with the flag.
    EXPECT_EQ(MakeRating(3), 158);
    EXPECT_EQ(MakeRatingEx(4.5, true), 237);
    EXPECT_EQ(MakeRatingEx(4.5, false), 173);
    // The whole stars lose the half that the text form still shows as 4.50.
    EXPECT_EQ(RatingToStars(237), 4);
    EXPECT_DOUBLE_EQ(RatingToFloat(158), 3.0);
    EXPECT_EQ(RatingToText(173), u"4.50");
    EXPECT_TRUE(IsEmptyRating(EmptyRating));
}

TEST(FileManagerExtensionLists, MergeKeepsTheFirstOfEachIgnoringCase)
{
    // The first spelling wins, so *.MP3 is dropped in favour of *.mp3. Empty entries vanish, and a
    // list without a closing semicolon gets one; an empty list stays empty.
    EXPECT_EQ(MergeExtensionLists(u"*.mp3;*.ogg;*.MP3;"), u"*.mp3;*.ogg;");
    EXPECT_EQ(MergeExtensionLists(u"*.a;;*.b"), u"*.a;*.b;");
    EXPECT_EQ(AppendSemicolon(u""), u"");
    EXPECT_EQ(AppendSemicolon(u"*.a"), u"*.a;");
    EXPECT_EQ(AppendSemicolon(u"*.a;"), u"*.a;");
}

TEST_F(TFileManagerTest, RelativeNamesJoinTheBaseOrItsRoot)
{
    Put("base/a.mp3");
    EXPECT_EQ(TOVIXFileManager::ExpandRelativeFileName(At("base"), u"a.mp3"), At("base/a.mp3"));
    EXPECT_EQ(TOVIXFileManager::ExpandRelativeFileName(At("base"), u"/abs.mp3"), u"/abs.mp3");
    // b.mp3 was never put on disk: joining does not depend on the file being there.
    EXPECT_EQ(TOVIXFileManager::ExpandRelativeFileName(At("base"), u"b.mp3"), At("base/b.mp3"));
}

TEST_F(TFileManagerTest, MarksGoToTheLibraryOnTheMainThreadOnly)
{
    // Without a music library a mark cannot be stored, and reading one gives 0 instead of an
    // error.
    EXPECT_EQ(Manager()->SetMark(u"/a.mp3", MakeRating(3)), E_NOTIMPL);
    EXPECT_EQ(Manager()->GetMark(u"/a.mp3"), 0);
    const TInterfacePtr<TFakeMusicLibrary> Library(TFakeMusicLibrary::Create());
    Manager()->SetMusicLibrary(Library.get());
    EXPECT_EQ(Manager()->SetMark(u"/a.mp3", MakeRating(3)), S_OK);
    EXPECT_EQ(Manager()->GetMark(u"/a.mp3"), 158);
    HRESULT FromWorker = S_OK;
    // Joining at once makes the worker's result visible here before it is compared. The refusal
    // must also leave the library untouched, which the check of its marks confirms.
    std::thread([&] { FromWorker = Manager()->SetMark(u"/b.mp3", MakeRating(1)); }).join();
    EXPECT_EQ(FromWorker, E_ACCESSDENIED);
    EXPECT_FALSE(Library->Marks.contains(u"/b.mp3"));
    // The library belongs to this test, so the manager lets go of it before the test ends.
    Manager()->SetMusicLibrary(nullptr);
}

TEST_F(TFileManagerTest, IsServedToPluginsThroughTheCore)
{
    TInterfacePtr<IOVIXServiceFileInfo> Service;
    ASSERT_TRUE(GetService(Service));
    Put("song.mp3", "data");
    const auto Info = NewInfo();
    // Here the flags are those of the plug-in interface, not the manager's: 1 holds back the
    // decoder and 0 allows it. A nil file name is answered with an error code.
    EXPECT_EQ(Service->GetFileInfo(CreateOVIXString(At("song.mp3")).get(), Info.get(), 1), E_FAIL);
    EXPECT_EQ(Decoders->Created, 0) << "flag 1 reads without decoding";
    EXPECT_EQ(Service->GetFileInfo(CreateOVIXString(At("song.mp3")).get(), Info.get(), 0), S_OK);
    EXPECT_EQ(Service->GetFileInfo(nullptr, Info.get(), 0), E_INVALIDARG);
    TInterfacePtr<IOVIXServiceFileURI3> URI;
    EXPECT_TRUE(GetService(URI));
    TInterfacePtr<IOVIXServiceFileFormats> Formats;
    EXPECT_TRUE(GetService(Formats));
    TInterfacePtr<IOVIXServiceFileSystems> Systems;
    EXPECT_TRUE(GetService(Systems));
    TInterfacePtr<IOVIXServiceFileInfoFormatter> Formatter;
    EXPECT_TRUE(GetService(Formatter));
    TInterfacePtr<IOVIXServiceLyrics> Lyrics;
    EXPECT_TRUE(GetService(Lyrics));
}

TEST_F(TFileManagerTest, AnswersTheFormatStrings)
{
    Put("x.flac");
    EXPECT_EQ(GetFileDisplayName(At("x.flac")), u"x");
    EXPECT_TRUE(IsInternetStream(u"http://a/b"));
    EXPECT_FALSE(IsInternetStream(u"content://a/b"));
    EXPECT_EQ(Manager()->GetFileFormatText(At("x.flac")), u"FLAC");
    // The address ends in .mp3, yet it gets no format text.
    EXPECT_EQ(Manager()->GetFileFormatText(u"http://a/b.mp3"), u"");
}

TEST_F(TFileManagerTest, StreamsOfFilesAreOpenedThroughTheirFileSystem)
{
    Put("a.bin", "0123456789");
    TInterfacePtr<IOVIXStream> Stream;
    ASSERT_EQ(Manager()->CreateStreamForFile(At("a.bin"), 4, -1, -1, Stream), S_OK);
    EXPECT_EQ(Stream->GetSize(), 10);
    EXPECT_EQ(Stream->Write("x", 1, nullptr), E_NOTIMPL) << "read-only";
    // A plain path names no virtual file, so the call succeeds with a stream while File stays nil.
    // Callers must not take S_OK as a promise of both.
    TInterfacePtr<IOVIXVirtualFile> File;
    ASSERT_EQ(Manager()->CreateStreamForFileURI(At("a.bin"), File, Stream), S_OK);
    EXPECT_EQ(File, nullptr);
    EXPECT_NE(Manager()->CreateStreamForFile(At("missing.bin"), 0, -1, -1, Stream), S_OK);
}

TEST_F(TFileManagerTest, AKeeperHoldsWhatWasReadOrIsNil)
{
    Put("song.mp3", "data");
    const auto Extension = Register(TFakeInfoExtension::Create());
    const auto Keeper = Manager()->GetFileInfoKeeper(At("song.mp3"), fmrExtensions);
    ASSERT_NE(Keeper, nullptr);
    EXPECT_EQ(Keeper->GetData()->GetValue(qivTitle), u"From extension");
    // Asking for tags alone finds none in these bytes. The result is nil rather than an empty
    // keeper, so callers have to test it before use.
    EXPECT_EQ(Manager()->GetFileInfoKeeper(At("song.mp3"), fmrTags), nullptr);
}
