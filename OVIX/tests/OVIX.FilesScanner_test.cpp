/*
 * Checks which files a scan reports, in which order, and how it ends. Each test lists names, sets
 * attributes or filters and runs the scanner in its own thread, so the recorder holds the full
 * result when Scan returns. The scanner announces itself with Started, passes progress and found
 * files, and closes with Finished. The last test is different: it calls a UI receiver from a
 * worker to see that its handlers run on the main thread.
 */
#include "OVIX.FilesScanner.h"

#include "OVIX.FileManager.KnownFormats.h"

#include "FileManagerFixture.h"
#include "ZOL.Utils.FileSystem.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// What a scan reports, in order.
class TRecorder : public TImplements<TInterfacedObject, IOVIXFilesScannerReceiver>
{
    RTL_CLASS_INLINE(TRecorder, TInterfacedObject)
public:
    void Finished(bool ACanceled) override
    {
        FinishedCalls++;
        Canceled = ACanceled;
    }
    void FileFound(const UnicodeString& AFileName, IQUDFileInfo*) override
    {
        Found.push_back(UTF8Encode(zoExtractFileName(AFileName)));
        // Cancels from inside the scan, through the task that Started handed over. Without a
        // preceding Started there is nothing to cancel.
        if (CancelOnFirst && Task) Task->Cancel();
    }
    void Progress(const UnicodeString&, Integer AIndex, Integer ACount) override
    {
        Progresses.emplace_back(AIndex, ACount);
    }
    void Started(TZOLTask* ATask) override { Task = ATask; }

    std::vector<std::string> Found;
    std::vector<std::pair<Integer, Integer>> Progresses;
    Integer FinishedCalls = 0;
    bool Canceled = false;
    bool CancelOnFirst = false;
    TZOLTask* Task = nullptr;
};

class TFilesScannerTest : public TFileManagerTest
{
protected:
    void SetUp() override
    {
        TFileManagerTest::SetUp();
        // The only format the fixture adds here is *.mp3. Tests with other extensions register
        // them as well or switch CheckExt off, or their files would not be reported.
        Manager()->KnownFormats()->Register(u"Demo MP3", u"*.mp3;", 0);
        Recorder = TRecorder::Create();
        Names.reset(TZOLStringList::Create());
        Attributes.reset(TOVIXFileManagerExpandAttributes::Create());
    }
    void TearDown() override
    {
        Recorder = nullptr;
        TFileManagerTest::TearDown();
    }
    // A scanner over the names, set up by ASetup, run here.
    template <class TSetup> void Scan(TSetup&& ASetup)
    {
        TOVIXFilesScanner* Scanner = TOVIXFilesScanner::Create(Recorder.get(), Names.get(), Attributes.get());
        // Filters and masks have to be set between creating the scanner and running it, as the run
        // is over when the next call returns.
        ASetup(*Scanner);
        (void)TaskDispatcher().RunInCurrentThread(Scanner);
    }
    void Scan()
    {
        Scan([](TOVIXFilesScanner&) {});
    }

    TInterfacePtr<TRecorder> Recorder;
    std::unique_ptr<TZOLStringList> Names;
    std::unique_ptr<TOVIXFileManagerExpandAttributes> Attributes;
};

} // namespace

TEST_F(TFilesScannerTest, AppleMetadataIsSkipped)
{
    Put("drop/__MACOSX/._song.mp3");
    Put("drop/song.mp3");
    Put("drop/._other.mp3");
    // Subfolders are entered, so the file below __MACOSX is missing from the result because it was
    // skipped and not because nobody looked there.
    Attributes->SetValue(u"Recursive", true);
    Names->Add(At("drop"));
    Scan();
    EXPECT_EQ(Recorder->Found, std::vector<std::string>{"song.mp3"});
    EXPECT_EQ(Recorder->FinishedCalls, 1);
    EXPECT_FALSE(Recorder->Canceled);
    // The folder name alone is enough, with backslashes too; a.mp3 lacks the leading dot and
    // underscore.
    EXPECT_TRUE(TOVIXFilesScanner::IsAppleMetadataPath(u"C:\\x\\__MACOSX\\a.mp3"));
}

TEST_F(TFilesScannerTest, DurationAndSizeFiltersRefuseWhatIsNotAbove)
{
    Put("a.mp3", "x");
    Names->Add(At("a.mp3"));
    // The limit itself is refused: with a filter of 30 seconds a file of 30 is dropped and one of
    // 31 passes.
    for (const auto& [Seconds, Accepted] : {std::pair{30, false}, std::pair{31, true}}) {
        Decoders->Seconds = Seconds;
        Recorder->Found.clear();
        Put("a.mp3", std::string(size_t(Seconds), 'x'));
        Scan([](TOVIXFilesScanner& S) {
            S.DurationFilter->Enabled = true;
            S.DurationFilter->Value = 30;
        });
        EXPECT_EQ(Recorder->Found.size(), Accepted ? 1u : 0u) << Seconds;
    }
    // The size filter counts in units of 1024 bytes. A value of 1024 means 1,048,576 bytes, which
    // is 1 << 20 and still refused, while 1024 bytes more make 1025 units and pass.
    for (const auto& [Size, Accepted] : {std::pair{1 << 20, false}, std::pair{(1 << 20) + 1024, true}}) {
        Put("a.mp3", std::string(size_t(Size), 's'));
        Recorder->Found.clear();
        Scan([](TOVIXFilesScanner& S) {
            S.SizeFilter->Enabled = true;
            S.SizeFilter->Value = 1024;
        });
        EXPECT_EQ(Recorder->Found.size(), Accepted ? 1u : 0u) << Size;
    }
}

TEST_F(TFilesScannerTest, ExcludedMasksIgnoreCaseAndTakeDoubleExtensions)
{
    // keep.gz shares its last extension with archive.tar.gz and must stay, so the mask has to be
    // compared with the whole double extension.
    for (const char* Name : {"a.TMP", "archive.tar.gz", "keep.gz"}) {
        Put(Name);
        Names->Add(At(Name));
    }
    // None of these extensions is a registered format. With the check on, keep.gz would be dropped
    // too and the masks would prove nothing.
    Attributes->SetValue(u"CheckExt", false);
    Scan([](TOVIXFilesScanner& S) { S.ExcludedMasks = u"*.tmp;*.tar.gz;"; });
    EXPECT_EQ(Recorder->Found, std::vector<std::string>{"keep.gz"});
}

TEST_F(TFilesScannerTest, ACueSheetIsCollectedWholeThenSplit)
{
    const auto Expander = Register(TFakeCueExpander::Create());
    Manager()->KnownFormats()->Register(u"Cue sheets", u"*.cue;", 0);
    Put("album.cue");
    Put("album.flac");
    Names->Add(At("album.cue"));
    Scan();
    // The sheet is replaced by its three entries, and album.flac, which lies beside it, is not
    // reported since it was never asked for.
    EXPECT_EQ(Recorder->Found, (std::vector<std::string>{"album.cue:1", "album.cue:2", "album.cue:3"}));
    // Progress counts collected files before the split, so three found entries belong to a single
    // step.
    EXPECT_EQ(Recorder->Progresses, (std::vector<std::pair<Integer, Integer>>{{1, 1}}))
        << "one collected file: the sheet itself";
}

TEST_F(TFilesScannerTest, CancelStopsTheScanAndIsReported)
{
    for (const char* Name : {"m/1.mp3", "m/2.mp3", "m/3.mp3"}) Put(Name);
    // Sorting makes 1.mp3 the first file whatever order the folder delivers, so the expected
    // result is fixed.
    Attributes->SetValue(u"SortChildren", true);
    Names->Add(At("m"));
    Recorder->CancelOnFirst = true;
    Scan();
    EXPECT_EQ(Recorder->Found, std::vector<std::string>{"1.mp3"});
    // A cancelled scan still calls Finished, exactly once, with the flag set.
    EXPECT_EQ(Recorder->FinishedCalls, 1);
    EXPECT_TRUE(Recorder->Canceled);
}

namespace {

// Notes for the found file and the end whether the handler ran on the main thread, and merely
// counts progress.
class TMainThreadRecorder : public TOVIXFilesScannerUIReceiver
{
    RTL_CLASS_INLINE(TMainThreadRecorder, TOVIXFilesScannerUIReceiver)
public:
    std::vector<bool> OnMainThread;
    Integer Progresses = 0;

protected:
    void HandleFinished(bool) override { OnMainThread.push_back(IsMainThread()); }
    void HandleFileFound(const UnicodeString&, IQUDFileInfo*) override { OnMainThread.push_back(IsMainThread()); }
    void HandleProgress(const UnicodeString&, Integer, Integer) override { ++Progresses; }
};

} // namespace

TEST_F(TFilesScannerTest, TheUIReceiverHandsOverToTheMainThreadAndThinsProgress)
{
    const TInterfacePtr<TMainThreadRecorder> UI(TMainThreadRecorder::Create());
    std::atomic<bool> Done = false;
    std::thread Worker([&] {
        UI->Started(nullptr);
        for (Integer I = 1; I <= 50; ++I) UI->Progress(u"x", I, 50);
        UI->FileFound(u"/a.mp3", nullptr);
        UI->Finished(false);
        Done = true;
    });
    while (!Done) TZOLMainThread::CheckSynchronize();
    Worker.join();
    EXPECT_EQ(UI->OnMainThread, (std::vector<bool>{true, true}));
    // This relies on the worker making its fifty calls within 100 ms.
    EXPECT_EQ(UI->Progresses, 0) << "fifty calls within 100 ms pass none";
}
