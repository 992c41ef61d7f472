/*
 * Tests the album-art helpers from settings to display: search options, the receiver and service
 * front end, the thumbnail cache, the throttled fetcher and the viewer. A fake search service
 * stands in for the real one, answering at once and keeping the request for inspection, while
 * pictures are generated in memory and wrapped in containers. The fetcher tests run on a virtual
 * clock and drain the main-thread queue by hand, so their timing is exact. Services, root options,
 * the clock and the environment are shared by the process, so tests that change them put them
 * back.
 */
#include "OVIX.FileManager.Services.AlbumArts.Helpers.h"

#include "OVIX.Images.h"
#include "QUD.FileInfo.h"
#include "TestFolder.h"

#include "RTL.Classes.h"
#include "RTL.Exceptions.h"
#include "UI.Timers.h"
#include "ZOL.Classes.Streams.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Hashes.h"
#include "ZOL.Utils.FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

// An album-art search that records its requests and answers as told.
class TFakeAlbumArts final : public TImplements<TInterfacedObject, IOVIXServiceAlbumArtImpl>
{
    RTL_CLASS_INLINE(TFakeAlbumArts, TInterfacedObject)
public:
    TFakeAlbumArts() = default;

    HRESULT Cancel(Int64, Integer) override { return S_OK; }
    HRESULT CacheClear() override { return S_OK; }
    HRESULT CacheRemove(const UnicodeString&) override { return S_OK; }
    HRESULT Find(TQUDFileInfo*, TOVIXAlbumArtSearchOptions*, IOVIXImage**, IOVIXImageContainer**) override
    {
        return E_NOTIMPL;
    }
    Int64 Get(TQUDFileInfo* AFileInfo, IOVIXAlbumArtReceiver* AReceiver, TOVIXAlbumArtSearchOptions* AOptions) override
    {
        // A null file info is recorded as an empty name; both Get overloads end in Request, so a
        // test can inspect either the same way.
        return Request(AFileInfo ? AFileInfo->GetFileName() : UnicodeString(), AReceiver, AOptions, 0);
    }
    HRESULT Find(const UnicodeString&, TQUDFileInfo*, TOVIXAlbumArtSearchOptions*, IOVIXImage**,
                 IOVIXImageContainer**) override
    {
        return E_NOTIMPL;
    }
    Int64 Get(const UnicodeString& AFileName, TQUDFileInfo*, IOVIXAlbumArtReceiver* AReceiver,
              TOVIXAlbumArtSearchOptions* AOptions, Byte AFlags) override
    {
        return Request(AFileName, AReceiver, AOptions, AFlags);
    }

    // What the next request answers with.
    TInterfacePtr<IOVIXImage> Image;
    TInterfacePtr<IOVIXImageContainer> Container;
    Integer Requests = 0;
    UnicodeString FileName;
    TOVIXAlbumArtSearchOptions LastOptions;

private:
    Int64 Request(const UnicodeString& AFileName, IOVIXAlbumArtReceiver* AReceiver,
                  TOVIXAlbumArtSearchOptions* AOptions, Byte)
    {
        ++Requests;
        FileName = AFileName;
        // The values are taken over rather than the pointer kept, because tests read them after
        // the call, when the caller's options may be gone.
        LastOptions.DoAssign(AOptions);
        // The answer arrives before the handle is returned, so callers see the callback run inside
        // Get and need no waiting.
        AReceiver->OnReceive(Image.get(), Container.get());
        // An arbitrary handle; the front-end test looks for it to prove that the implementation's
        // result is passed through.
        return 77;
    }
};

// Draws a gradient, stored row by row, red growing with X and green with Y. With a width of 20,
// column 10 gets red 10 * 255 / 20 = 127. The caller takes over the returned image.
TZOLImage* Picture(Integer AWidth, Integer AHeight)
{
    std::vector<TZOLPixel32> Pixels(size_t(AWidth * AHeight));
    for (Integer Y = 0; Y < AHeight; ++Y)
        for (Integer X = 0; X < AWidth; ++X)
            Pixels[size_t(Y * AWidth + X)] = TZOLPixel32{Byte(X * 255 / AWidth), Byte(Y * 255 / AHeight), 200, 255};
    return TZOLImage::Create(Pixels.data(), AWidth, AHeight);
}

TInterfacePtr<IOVIXImageContainer> ContainerOf(std::string_view ABytes, const UnicodeString& AFileName = {})
{
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Stream->WriteBuffer(ABytes.data(), Int64(ABytes.size()));
    // The constructor that accepts a file name wants a data container, so the bytes first pass
    // through an adapter built from the stream, whose data is then handed on.
    const TInterfacePtr<TOVIXImageContainerAdapter> Plain(TOVIXImageContainerAdapter::Create(Stream.get()));
    return TOVIXImageContainerAdapter::Create(Plain->Data(), AFileName);
}

std::string PngBytes(Integer AWidth, Integer AHeight)
{
    const std::unique_ptr<TZOLImage> Image(Picture(AWidth, AHeight));
    const TInterfacePtr<IZOLDataContainer> Data = TOVIXImageContainer::Encode(Image.get(), 4);
    // The length is passed explicitly because encoded image data may contain zero bytes, which
    // would end a plain C string early.
    return std::string(static_cast<const char*>(Data->GetData()), size_t(Data->GetDataSize()));
}

// Counts the images it makes of the real container it wraps.
class TCountingContainer final : public TImplements<TInterfacedObject, IOVIXImageContainer>
{
    RTL_CLASS_INLINE(TCountingContainer, TInterfacedObject)
public:
    explicit TCountingContainer(std::string_view ABytes) : FInner(ContainerOf(ABytes)) {}
    HRESULT CreateImage(IOVIXImage** AImage) override
    {
        // Counted before the call is forwarded, so failed attempts count too; the junk-data test
        // depends on that.
        ++Decodes;
        return FInner->CreateImage(AImage);
    }
    HRESULT GetInfo(TSize* ASize, Integer* AFormatID) override { return FInner->GetInfo(ASize, AFormatID); }
    void* GetData() override { return FInner->GetData(); }
    Integer GetDataSize() override { return FInner->GetDataSize(); }
    HRESULT SetDataSize(Integer ASize) override { return FInner->SetDataSize(ASize); }

    Integer Decodes = 0;

private:
    TInterfacePtr<IOVIXImageContainer> FInner;
};

// Needs a non-null image, so a test has to be sure it got a thumbnail before measuring it.
TSize SizeOf(const TInterfacePtr<IZOLImage>& AImage)
{
    return {AImage->GetImage()->Width(), AImage->GetImage()->Height()};
}

} // namespace

// ---- Options ----

TEST(TAlbumArtOptionsTest, DefaultsSaveNothingAndLoadFromNothing)
{
    const std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    const std::unique_ptr<TOVIXAlbumArtRootSearchOptions> Options(TOVIXAlbumArtRootSearchOptions::Create());
    // Plants a key holding a non-default value. Saving defaults must delete it, not just skip it,
    // or the old 0 would come back on the next load.
    Ini->WriteString(u"AlbumArtManager", u"FindInTags", u"0");
    Options->SaveToConfig(Ini.get());
    EXPECT_EQ(Ini->GetSection(u"AlbumArtManager", true)->Count(), 0);

    // Moves two values away from their defaults first, so that loading from the now empty section
    // has something to restore. The negative size is clamped to 0.
    Options->FindInTags = false;
    Options->SetFindInInternetMaxFileSize(-5);
    EXPECT_EQ(Options->GetFindInInternetMaxFileSize(), 0);
    Options->LoadFromConfig(Ini.get());
    EXPECT_TRUE(Options->Caching);
    EXPECT_EQ(Options->CachingMaxAge, 30);
    EXPECT_TRUE(Options->FindInFolder);
    EXPECT_EQ(Options->FindInFolderExts, u"*.bmp;*.png;*.jpeg;*.jpg;*.gif;*.webp;");
    EXPECT_EQ(Options->GetFindInFolderMasks(),
              u"*%filename%*;*folder*;*front*;*cover*;Cover\\*folder*;Cover\\*front*;Cover\\*cover*;"
              u"Scans\\*folder*;Scans\\*front*;Scans\\*cover*;*");
    EXPECT_FALSE(Options->FindInInternet);
    EXPECT_FALSE(Options->FindInInternetAutoSaveToDisk);
    EXPECT_EQ(Options->FindInInternetAutoSaveToDiskTemplate, u"%filename%");
    EXPECT_EQ(Options->GetFindInInternetMaxFileSize(), 524288);
    EXPECT_TRUE(Options->FindInTags);
}

TEST(TAlbumArtOptionsTest, ChangedValuesAreWrittenInOrderAndReadBack)
{
    const std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    const std::unique_ptr<TOVIXAlbumArtRootSearchOptions> Options(TOVIXAlbumArtRootSearchOptions::Create());
    Options->Caching = false;
    Options->CachingMaxAge = 7;
    Options->FindInTags = false;
    Options->FindInFolder = false;
    Options->FindInFolderExts = u"*.png";
    // Mixes the three line-break styles; each, including the two-character "\r\n", must become a
    // single separator, giving "a*;b*;c*;d*".
    Options->SetFindInFolderMasks(u"a*\r\nb*\rc*\nd*");
    Options->FindInInternet = true;
    Options->FindInInternetAutoSaveToDisk = true;
    Options->FindInInternetAutoSaveToDiskTemplate = u"cover";
    Options->SetFindInInternetMaxFileSize(1000);
    Options->SaveToConfig(Ini.get());

    TZOLIniFileSection* Section = Ini->GetSection(u"AlbumArtManager", false);
    ASSERT_NE(Section, nullptr);
    const UnicodeString Keys[] = {u"Caching",
                                  u"CachingMaxAge",
                                  u"FindInTags",
                                  u"FindInFolder",
                                  u"FindInFolderExts",
                                  u"FindInFolderMasks",
                                  u"FindInInternet",
                                  u"FindInInternetAutoSaveToDisk",
                                  u"FindInInternetAutoSaveToDiskTemplate",
                                  u"FindInInternetMaxFileSize"};
    // Each of the ten values was changed from its default above; one left at its default would not
    // be written, and the count would fall short.
    ASSERT_EQ(Section->Count(), 10);
    for (Integer I = 0; I < 10; ++I)
        EXPECT_EQ(Section->GetName(I), Keys[I]);

    const std::unique_ptr<TOVIXAlbumArtRootSearchOptions> Loaded(TOVIXAlbumArtRootSearchOptions::Create());
    Loaded->LoadFromConfig(Ini.get());
    EXPECT_FALSE(Loaded->Caching);
    EXPECT_EQ(Loaded->CachingMaxAge, 7);
    EXPECT_EQ(Loaded->GetFindInFolderMasks(), u"a*;b*;c*;d*");
    EXPECT_EQ(Loaded->FindInFolderExts, u"*.png");
    EXPECT_TRUE(Loaded->FindInInternetAutoSaveToDisk);
    EXPECT_EQ(Loaded->FindInInternetAutoSaveToDiskTemplate, u"cover");
    EXPECT_EQ(Loaded->GetFindInInternetMaxFileSize(), 1000);

    // Masks written with line breaks (kept as "\n" by the settings file) load as one list; a negative
    // size as 0.
    Ini->WriteString(u"AlbumArtManager", u"FindInFolderMasks", u"x*\r\ny*\nz*");
    Ini->WriteString(u"AlbumArtManager", u"FindInInternetMaxFileSize", u"-1");
    Loaded->LoadFromConfig(Ini.get());
    EXPECT_EQ(Loaded->GetFindInFolderMasks(), u"x*;y*;z*");
    EXPECT_EQ(Loaded->GetFindInInternetMaxFileSize(), 0);
}

TEST(TAlbumArtOptionsTest, ARequestStartsAsACopyOfTheRoot)
{
    // The root options are one object shared by the process, so what is changed here would leak
    // into later tests without the Reset below.
    TOVIXAlbumArtRootSearchOptions* Root = AlbumArtRootSearchOptions();
    Root->Caching = false;
    Root->FindInFolderExts = u"*.gif";
    const std::unique_ptr<TOVIXAlbumArtSearchOptions> Request(TOVIXAlbumArtSearchOptions::Create());
    EXPECT_FALSE(Request->Caching);
    // UseCache has no counterpart set here: it follows the root's Caching, which is off at this
    // point and on again after the root is reset.
    EXPECT_FALSE(Request->UseCache);
    EXPECT_EQ(Request->FindInFolderExts, u"*.gif");
    // Resetting the root first matters, because the request's own Reset below takes its values
    // from the root again.
    Root->Reset();
    Request->Preview = true;
    Request->Original = true;
    Request->Reset();
    EXPECT_TRUE(Request->UseCache);
    EXPECT_FALSE(Request->Preview);
    EXPECT_FALSE(Request->Original);

    const std::unique_ptr<TOVIXAlbumArtSearchOptions> Copy(TOVIXAlbumArtSearchOptions::Create());
    Request->Original = true;
    Request->UseCache = false;
    Copy->DoAssign(Request.get());
    EXPECT_TRUE(Copy->Original);
    EXPECT_FALSE(Copy->UseCache);
    // Assigning null leaves the target as it was, so Original is still true.
    Copy->DoAssign(nullptr);
    EXPECT_TRUE(Copy->Original);
    EXPECT_EQ(AlbumArtCatalogs()->Count(), 0);
}

// ---- The receiver and the front end ----

TEST(TAlbumArtReceiverTest, CancelDropsTheCallbackFirst)
{
    Integer Calls = 0;
    const TInterfacePtr<TOVIXAlbumArtReceiver> Receiver(
        TOVIXAlbumArtReceiver::Create([&](IOVIXImage*, IOVIXImageContainer*) { ++Calls; }));
    Receiver->OnReceive(nullptr, nullptr);
    EXPECT_EQ(Calls, 1);
    // After Cancel a late result is ignored. The callback captures a local by reference, so a call
    // arriving after its scope ended would touch dead memory.
    Receiver->Cancel();
    EXPECT_EQ(Receiver->TaskHandle(), 0);
    Receiver->OnReceive(nullptr, nullptr);
    EXPECT_EQ(Calls, 1);
}

TEST(TAlbumArtFrontEndTest, ForwardsToTheImplementationOrRaises)
{
    // This half needs a core with no album-art service registered; a registration left behind by
    // another test would keep the exception from being raised.
    try {
        const std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
        (void)TOVIXServiceAlbumArts::Get(Info.get(), nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"The TOVIXServiceAlbumArts service is not available");
    }
    const TInterfacePtr<TFakeAlbumArts> Fake(TFakeAlbumArts::Create());
    ASSERT_EQ(TOVIXCore::GetInstance()->RegisterService(static_cast<IOVIXServiceAlbumArtImpl*>(Fake.get())), S_OK);
    Integer Calls = 0;
    const TInterfacePtr<TOVIXAlbumArtReceiver> Receiver(
        TOVIXAlbumArtReceiver::Create([&](IOVIXImage*, IOVIXImageContainer*) { ++Calls; }));
    TOVIXAlbumArtSearchOptions Options;
    // The handle 77 comes from the fake, and its immediate answer means that Calls is already 1 on
    // return.
    EXPECT_EQ(TOVIXServiceAlbumArts::Get(u"/a.mp3", nullptr, Receiver.get(), &Options, 3), 77);
    EXPECT_EQ(Fake->FileName, u"/a.mp3");
    EXPECT_EQ(Calls, 1);
    // Ends the core so that the fake's registration does not outlast this test.
    TOVIXCore::Finalize();
}

// ---- The thumbnails cache ----

TEST(TAlbumThumbnailsCacheTest, IdenticalArtSharesOneThumbnailAndTheCallersImageStays)
{
    const std::unique_ptr<TOVIXAlbumThumbnailsCache> Cache(
        TOVIXAlbumThumbnailsCache::Create(TSize{32, 32}, TZOLFitMode::afmFill, 16));
    const std::string Bytes = PngBytes(64, 48);
    const TInterfacePtr<IZOLImage> First = Cache->GetThumbnail(nullptr, ContainerOf(Bytes).get());
    // A second container with equal bytes must yield the very same object, which shows that the
    // key comes from the content and not from the container's address.
    const TInterfacePtr<IZOLImage> Second = Cache->GetThumbnail(nullptr, ContainerOf(Bytes).get());
    ASSERT_TRUE(First);
    EXPECT_EQ(First.get(), Second.get());
    // Fill mode takes the larger of the two scales so that the box is covered: 32/48 beats 32/64,
    // and 64 x 48 becomes 42.67 x 32, rounded to 43 x 32.
    EXPECT_EQ(SizeOf(First), (TSize{43, 32}));
    // Set OVIX_TEST_PNG_DIR to an existing folder to keep the thumbnail for viewing; the checks do
    // not depend on it.
    if (const char* Dir = std::getenv("OVIX_TEST_PNG_DIR")) {
        const TInterfacePtr<IZOLDataContainer> Png = TOVIXImageContainer::Encode(First->GetImage(), 4);
        std::ofstream(std::filesystem::path(Dir) / "albumart-thumbnail.png", std::ios::binary)
            .write(static_cast<const char*>(Png->GetData()), Png->GetDataSize());
    }

    const TInterfacePtr<TOVIXImageAdapter> Image(TOVIXImageAdapter::Create(Picture(100, 50)));
    const TInterfacePtr<IZOLImage> Thumbnail = Cache->GetThumbnail(Image.get(), nullptr);
    EXPECT_EQ(SizeOf(Thumbnail), (TSize{64, 32}));
    // The thumbnail measures 64 x 32 (scale 32/50), yet the caller's image keeps its width, so
    // scaling must not work in place.
    EXPECT_EQ(Image->GetImage()->Width(), 100);

    Cache->Remove(zoHashContentKey(Bytes.data(), Cardinal(Bytes.size())));
    // First still holds the removed thumbnail, so its address cannot be reused and differing
    // pointers prove that a new one was made.
    EXPECT_NE(Cache->GetThumbnail(nullptr, ContainerOf(Bytes).get()).get(), First.get());
}

TEST(TAlbumThumbnailsCacheTest, DataThatIsNoPictureCachesNil)
{
    const std::unique_ptr<TOVIXAlbumThumbnailsCache> Cache(
        TOVIXAlbumThumbnailsCache::Create(TSize{32, 32}, TZOLFitMode::afmFill, 16));
    const TInterfacePtr<TCountingContainer> Junk(TCountingContainer::Create("not a picture at all"));
    EXPECT_FALSE(Cache->GetThumbnail(nullptr, Junk.get()));
    EXPECT_FALSE(Cache->GetThumbnail(nullptr, Junk.get()));
    // Two requests but one decode: the failure itself is cached, so bad data is not decoded again
    // each time it is shown.
    EXPECT_EQ(Junk->Decodes, 1);
    TInterfacePtr<IZOLImage> Cached;
    const UnicodeString Key = zoHashContentKey(Junk->GetData(), Cardinal(Junk->GetDataSize()));
    EXPECT_EQ(Key.size(), 72u);
    // TryGet returning true with a null image means "known to be no picture", as opposed to false
    // for a key that is not cached.
    EXPECT_TRUE(Cache->TryGet(Key, Cached));
    EXPECT_FALSE(Cached);
}

// ---- The fetcher ----

namespace {

class TUpdateCounter : public TObject
{
    RTL_CLASS_INLINE(TUpdateCounter, TObject)
public:
    void Update() { ++Updates; }
    Integer Updates = 0;
};

// Does no work of its own: Execute is empty, and the tests push results in through OnReceive, so
// they decide when each one arrives.
class TTestFetcher final : public TOVIXCustomAlbumThumbnailsFetcher
{
    RTL_CLASS_INLINE(TTestFetcher, TOVIXCustomAlbumThumbnailsFetcher)
public:
    using TOVIXCustomAlbumThumbnailsFetcher::TOVIXCustomAlbumThumbnailsFetcher;
    void Execute() override {}
    Integer Thumbnails = 0;

protected:
    void ThumbnailReceived(const TInterfacePtr<IZOLImage>& AThumbnail) override
    {
        // Null thumbnails are passed over, so the count tells how many results really became
        // pictures.
        if (AThumbnail) ++Thumbnails;
    }
};

class TAlbumThumbnailsFetcherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Switched on before a fetcher exists, so that its whole life is measured in virtual time;
        // TearDown switches it off for the tests that follow.
        UseVirtualTimerClock(true);
        FOwner.reset(TComponent::Create(nullptr));
        FArt = ContainerOf(PngBytes(20, 20));
    }
    void TearDown() override { UseVirtualTimerClock(false); }

    // The caller must delete the fetcher. The tests do so explicitly because its destruction may
    // send a last update, which is part of what they check.
    TTestFetcher* NewFetcher()
    {
        return TTestFetcher::Create(TSize{8, 8}, FOwner.get(), TThreadMethod(&FCounter, &TUpdateCounter::Update));
    }
    // Results every 100 ms from the clock's time now on, the main thread's queue run after each.
    void Feed(TTestFetcher* AFetcher, Integer ACount)
    {
        for (Integer I = 0; I < ACount; ++I) {
            UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 100);
            AFetcher->OnReceive(nullptr, FArt.get());
            TZOLMainThread::ProcessQueue();
        }
    }

    std::unique_ptr<TComponent> FOwner;
    TUpdateCounter FCounter;
    TInterfacePtr<IOVIXImageContainer> FArt;
};

} // namespace

// With results 100 ms apart, the first (at 100) updates at once. Results 2 to 8 end at 800, only
// 700 ms later, so nothing is sent; the ninth, at 900, sends the second update. Twelve more reach
// 2100 and pass the next due time, 1700, but not 2500, which makes three.
TEST_F(TAlbumThumbnailsFetcherTest, TellsTheOwnerAtTheFirstResultThenEvery800msAndAtTheEnd)
{
    TTestFetcher* Fetcher = NewFetcher();
    EXPECT_TRUE(Fetcher->Options()->UseCache);
    EXPECT_TRUE(Fetcher->Options()->Caching);
    Feed(Fetcher, 1);
    EXPECT_EQ(FCounter.Updates, 1);
    Feed(Fetcher, 7);
    EXPECT_EQ(FCounter.Updates, 1);
    Feed(Fetcher, 1);
    EXPECT_EQ(FCounter.Updates, 2);
    Feed(Fetcher, 12);
    EXPECT_EQ(FCounter.Updates, 3);
    EXPECT_EQ(Fetcher->Thumbnails, 21);
    delete Fetcher;
    // The closing update is queued by the destructor, so it is counted only once the queue has
    // run.
    TZOLMainThread::ProcessQueue();
    EXPECT_EQ(FCounter.Updates, 4);
}

TEST_F(TAlbumThumbnailsFetcherTest, ACanceledFetcherTellsNothingMore)
{
    TTestFetcher* Fetcher = NewFetcher();
    Feed(Fetcher, 3);
    EXPECT_EQ(FCounter.Updates, 1);
    Fetcher->Cancel();
    // Twenty results span 2000 ms, enough for further updates had the fetcher not been canceled;
    // deleting it must not send the closing one either.
    Feed(Fetcher, 20);
    delete Fetcher;
    TZOLMainThread::ProcessQueue();
    EXPECT_EQ(FCounter.Updates, 1);
}

TEST_F(TAlbumThumbnailsFetcherTest, AnOwnerThatWentIsNeverCalled)
{
    TTestFetcher* Fetcher = NewFetcher();
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 100);
    // OnReceive is called directly instead of through Feed, which would run the queue at once. The
    // update must still be pending when the owner is destroyed on the next line.
    Fetcher->OnReceive(nullptr, FArt.get());
    FOwner.reset();
    TZOLMainThread::ProcessQueue();
    // Results and destruction after the owner's end must stay silent too. The counter belongs to
    // the fixture and outlives the owner, so a wrong call would show up as a count.
    Fetcher->OnReceive(nullptr, FArt.get());
    delete Fetcher;
    TZOLMainThread::ProcessQueue();
    EXPECT_EQ(FCounter.Updates, 0);
}

// ---- The viewer ----

namespace {

// Gives each viewer test its own runtime folder, a recording opener and a registered fake search,
// so that nothing is launched and files land under the test folder.
class TAlbumArtViewerTest : public TTestFolder
{
protected:
    void SetUp() override
    {
        TTestFolder::SetUp();
        std::filesystem::create_directories(FRoot / "runtime");
        // Set explicitly because create_directories leaves the mode to the umask, while
        // XDG_RUNTIME_DIR is required to be accessible to its owner alone.
        chmod((FRoot / "runtime").c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", (FRoot / "runtime").c_str(), 1);
        // The lambda captures the fixture, so TearDown has to remove it before the fixture goes
        // away.
        OVIXDetail::SetAlbumArtOpener([this](const UnicodeString& APath) { FOpened.push_back(APath); });
        FFake = TFakeAlbumArts::Create();
        ASSERT_EQ(TOVIXCore::GetInstance()->RegisterService(static_cast<IOVIXServiceAlbumArtImpl*>(FFake.get())), S_OK);
    }
    void TearDown() override
    {
        // The core is ended while the fixture still holds its reference, so the fake stays alive
        // until its registration is gone.
        TOVIXCore::Finalize();
        FFake = nullptr;
        OVIXDetail::SetAlbumArtOpener(nullptr);
        unsetenv("XDG_RUNTIME_DIR");
        TTestFolder::TearDown();
    }
    UnicodeString ArtFile(std::string_view AName) const { return At("runtime/OVIX/albumart/" + std::string(AName)); }
    static TInterfacePtr<IOVIXImage> SourceImage() { return TOVIXImageAdapter::Create(Picture(40, 30)); }

    TInterfacePtr<TFakeAlbumArts> FFake;
    std::vector<UnicodeString> FOpened;
};

} // namespace

TEST_F(TAlbumArtViewerTest, AnImageFromAnExistingFileOpensThatFile)
{
    Put("cover.png", PngBytes(10, 10));
    const TInterfacePtr<TOVIXImageAdapter> Image(TOVIXImageAdapter::Create());
    ASSERT_EQ(Image->LoadFromFile(CreateOVIXString(At("cover.png")).get()), S_OK);
    ShowAlbumArt(u"/music/song.mp3", nullptr, Image.get());
    EXPECT_EQ(FOpened, std::vector<UnicodeString>{At("cover.png")});
    // The image already names a file on disk, so no search is made and no copy is written.
    EXPECT_EQ(FFake->Requests, 0);

    // Without an image there is nothing to show, and the search must not be started either.
    ShowAlbumArt(u"/music/song.mp3", nullptr, nullptr);
    EXPECT_EQ(FFake->Requests, 0);
}

TEST_F(TAlbumArtViewerTest, UnknownDataWithASourceImageIsSavedAsPngAndOpened)
{
    // These bytes are no picture and carry no file name, so the viewer has to fall back on the
    // source image and encode it itself.
    FFake->Container = ContainerOf("no picture here");
    ShowAlbumArt(u"/music/Song: Name.mp3", nullptr, SourceImage().get());
    EXPECT_EQ(FFake->Requests, 1);
    EXPECT_EQ(FFake->FileName, u"/music/Song: Name.mp3");
    EXPECT_TRUE(FFake->LastOptions.FindInTags);
    EXPECT_TRUE(FFake->LastOptions.FindInFolder);
    // For a local file the original art is wanted from the tags and the folder; the cache and the
    // internet are left out.
    EXPECT_FALSE(FFake->LastOptions.UseCache);
    EXPECT_FALSE(FFake->LastOptions.FindInInternet);
    EXPECT_TRUE(FFake->LastOptions.Original);
    // The colon is dropped from the name, turning "Song: Name" into "Song Name".
    ASSERT_EQ(FOpened, std::vector<UnicodeString>{ArtFile("Song Name.png")});
    // A PNG signature starts with a non-text byte, so the letters are read from offset 1.
    EXPECT_EQ(Content("runtime/OVIX/albumart/Song Name.png").substr(1, 3), "PNG");
    struct stat Info{};
    ASSERT_EQ(stat((FRoot / "runtime/OVIX/albumart").c_str(), &Info), 0);
    // The folder created for the art must be closed to other users, whatever the umask.
    EXPECT_EQ(Info.st_mode & 0777, 0700u);
    if (const char* Dir = std::getenv("OVIX_TEST_PNG_DIR"))
        std::filesystem::copy_file(FRoot / "runtime/OVIX/albumart/Song Name.png",
                                   std::filesystem::path(Dir) / "albumart-viewer.png",
                                   std::filesystem::copy_options::overwrite_existing);

    // A URL asks the cache and the internet.
    ShowAlbumArt(u"http://host/a.mp3", nullptr, SourceImage().get());
    EXPECT_TRUE(FFake->LastOptions.UseCache);
    EXPECT_TRUE(FFake->LastOptions.FindInInternet);
    EXPECT_FALSE(FFake->LastOptions.Original);
}

TEST_F(TAlbumArtViewerTest, TakenNamesAndPlantedLinksAreLeftAlone)
{
    FFake->Container = ContainerOf(PngBytes(12, 12));
    ShowAlbumArt(u"/music/song.mp3", nullptr, SourceImage().get());
    ASSERT_EQ(FOpened, std::vector<UnicodeString>{ArtFile("song.png")});
    const std::string First = Content("runtime/OVIX/albumart/song.png");

    Put("target.txt", "keep me");
    // Occupies the next free name with a link. Writing through it would overwrite target.txt, so
    // the viewer must count the link as taken and move on to "song (2).png".
    std::filesystem::create_symlink(FRoot / "target.txt", FRoot / "runtime/OVIX/albumart/song (1).png");
    ShowAlbumArt(u"/music/song.mp3", nullptr, SourceImage().get());
    ASSERT_EQ(FOpened.size(), 2u);
    EXPECT_EQ(FOpened[1], ArtFile("song (2).png"));
    EXPECT_EQ(Content("runtime/OVIX/albumart/song.png"), First);
    EXPECT_EQ(Content("target.txt"), "keep me");
}

TEST_F(TAlbumArtViewerTest, OnlyPicturesAreOpened)
{
    // A provider reports a file that exists but holds no picture.
    Put("notes.sh", "#!/bin/sh\necho hi\n");
    // Unlike the unnamed data above, this container names an existing file. Its content is still
    // checked, and the available source image is not opened in its place.
    FFake->Container = ContainerOf("text", At("notes.sh"));
    ShowAlbumArt(u"/music/song.mp3", nullptr, SourceImage().get());
    EXPECT_TRUE(FOpened.empty());

    // Nothing to show at all: no request result and no source image.
    FFake->Container = nullptr;
    // The helper is driven directly because ShowAlbumArt makes no request without an image, so
    // this case could not be reached through it.
    const TInterfacePtr<IOVIXAlbumArtReceiver> Helper(TAlbumArtReceiveHelper::Create(u"x.mp3", nullptr));
    Helper->OnReceive(nullptr, nullptr);
    EXPECT_TRUE(FOpened.empty());

    // A file name of nothing but invalid characters gets a GUID.
    const UnicodeString Path = OVIXDetail::WriteAlbumArtFile(u"/m/???.mp3", u".png", "x", 1);
    // A GUID in braces has 38 characters and ".png" adds 4; the value differs on each run, so just
    // the length is compared.
    EXPECT_EQ(zoExtractFileName(Path).size(), 38u + 4u);
}
