#include "OVIX.FilesRemover.h"
#include "OVIX.Playlists.Tools.h"

#include "OVIX.FileManager.FileURI.h"

#include "ZOL.UI.Dialogs.Input.h"
#include "ZOL.UI.Dialogs.MessageBox.h"

#include "ZOL.Utils.FileSystem.h"

#include "RTL.Conversions.h"
#include "RTL.Math.h"

#include "../../ZOL/UI/tests/TestModal.h"
#include "FileChangeTestTransport.h"
#include "FileManagerFixture.h"
#include "PlaylistTestManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace {

// Builds /m/1.mp3, /m/2.mp3 and so on up to the count. The caller owns the list, and a count of 0
// gives an empty one.
[[nodiscard]] std::unique_ptr<TZOLStringList> List(Integer ACount)
{
    std::unique_ptr<TZOLStringList> Result(TZOLStringList::Create());
    for (Integer I = 1; I <= ACount; ++I)
        Result->Add(u"/m/" + IntToStr(I) + u".mp3");
    return Result;
}

TEST(FilesRemoverConfirmation, ListsTheFirstThreeAndTheLast)
{
    // Four names are still listed in full, since dots in place of nothing would mislead. From five
    // on, the dots stand between the third and the last, and the last keeps its own number. The
    // leading line break leaves an empty line below the question.
    const struct
    {
        Integer Count;
        const char16_t* Lines;
    } Cases[] = {
        {3, u"\r\n1. /m/1.mp3\r\n2. /m/2.mp3\r\n3. /m/3.mp3"},
        {4, u"\r\n1. /m/1.mp3\r\n2. /m/2.mp3\r\n3. /m/3.mp3\r\n4. /m/4.mp3"},
        {5, u"\r\n1. /m/1.mp3\r\n2. /m/2.mp3\r\n3. /m/3.mp3\r\n...\r\n5. /m/5.mp3"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(TOVIXFilesRemoverTool::ConfirmationText(List(Case.Count).get(), 96), LangGetMsg(4) + u"\r\n" + Case.Lines)
            << Case.Count;
    // An empty list counts as not confirmed, so nothing goes on to be deleted.
    EXPECT_FALSE(TOVIXFilesRemoverTool::ConfirmDeletion(List(0).get(), nullptr));
}

TEST(FilesRemoverConfirmation, LongNamesAreShortenedToTheirWidthAtTheScreensDpi)
{
    UnicodeString Long = u"/home";
    for (Integer I = 0; I < 20; ++I)
        Long += u"/A rather long folder name " + IntToStr(I);
    Long += u"/Track.flac";
    // The limit grows with the screen: 480 pixels at 96 dpi become 960 at 192. The lower bound of
    // 300, scaled likewise, makes sure that shortening stops as soon as the name fits instead of
    // dropping all its folders.
    for (Integer Dpi : {96, 192}) {
        const UnicodeString Short = TOVIXFilesRemoverTool::ShortenName(Long, MulDiv(480, Dpi, 96), Dpi);
        EXPECT_LE(TOVIXFilesRemoverTool::MeasureText(Short, Dpi), MulDiv(480, Dpi, 96)) << Dpi;
        EXPECT_TRUE(Short.starts_with(u"/.../")) << UTF8Encode(Short);
        EXPECT_TRUE(Short.ends_with(u"/Track.flac"));
        EXPECT_GT(TOVIXFilesRemoverTool::MeasureText(Short, Dpi), MulDiv(300, Dpi, 96)) << Dpi;
    }
    EXPECT_EQ(TOVIXFilesRemoverTool::ShortenName(u"/m/1.mp3", 480, 96), u"/m/1.mp3");
}

// Writes each notification as one line of text with the bare file name, so a whole run can be
// compared as a list. The number at the end is the kind of change: in the tests below 2 marks a
// file that is gone and 0 one that stayed.
class TAnnouncements final
    : public TImplements<TZOLUnknownObject, IQUDFileChangeNotification, IQUDFileBatchOperationNotification>
{
    RTL_CLASS_INLINE(TAnnouncements, TZOLUnknownObject)
public:
    TAnnouncements() = default;
    void FileChanging(const UnicodeString& AFileName) override { Calls.push_back(u"changing " + zoExtractFileName(AFileName)); }
    void FileChanged(const UnicodeString& AFileName, Byte AKind, const UnicodeString&) override
    {
        Calls.push_back(u"changed " + zoExtractFileName(AFileName) + u" " + IntToStr(AKind));
    }
    void BeginBatch() override { Calls.push_back(u"begin"); }
    void EndBatch() override { Calls.push_back(u"end"); }
    std::vector<UnicodeString> Calls;
};

class TReportLog final : public TImplements<TInterfacedObject, IOVIXErrorReport>
{
    RTL_CLASS_INLINE(TReportLog, TInterfacedObject)
public:
    TReportLog() = default;
    void ShowErrorReport(const UnicodeString& AText, const UnicodeString&) override { Texts.push_back(AText); }
    std::vector<UnicodeString> Texts;
};

class FilesRemover : public TFileManagerTest
{
protected:
    void SetUp() override
    {
        TFileManagerTest::SetUp();
        (void)TestIPCFolder();
        // The list gets the address of a member of this fixture, so TearDown has to take it out
        // again before the fixture is destroyed.
        FileChangeNotifier()->Listeners()->Add(static_cast<IQUDFileChangeNotification*>(&FLog));
        FReport = TReportLog::Create();
        TOVIXFilesRemoverTool::SetErrorReport(FReport.get());
    }
    void TearDown() override
    {
        // The report is set for the whole tool, not for one task, so it is cleared before FReport
        // lets go of it.
        TOVIXFilesRemoverTool::SetErrorReport(nullptr);
        FileChangeNotifier()->Listeners()->Remove(static_cast<IQUDFileChangeNotification*>(&FLog));
        TFileManagerTest::TearDown();
    }
    // Runs the deletion here, then what it queued for the main thread.
    void Delete(const TZOLStringList* AFiles, Byte AFlags = TOVIXFilesRemoverTool::Report | TOVIXFilesRemoverTool::Announce)
    {
        (void)TaskDispatcher().RunInCurrentThread(TOVIXFilesRemoverToolTask::Create(AFiles, AFlags));
        // The task leaves work for the main thread, and without this step the log and the reports
        // could still be incomplete when the test looks at them.
        TZOLMainThread::CheckSynchronize();
    }

    TAnnouncements FLog;
    TInterfacePtr<TReportLog> FReport;
};

TEST_F(FilesRemover, DeletesAnnouncesAndReportsWhatStayed)
{
    Put("music/a.mp3");
    Put("locked/b.mp3");
    // Deleting a file needs write permission on its folder, not on the file. Mode 0500 takes that
    // away, so b.mp3 cannot be removed.
    chmod((FRoot / "locked").c_str(), 0500);
    const std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
    Files->Add(At("music/a.mp3"));
    Files->Add(At("music/gone.mp3"));
    // Names entry 2 inside a cue sheet, which is not a file of its own.
    Files->Add(TOVIXFileURI::Build(At("music/album.cue"), u"2"));
    Files->Add(At("locked/b.mp3"));
    Delete(Files.get());
    // Comes before the checks, so the folder can be cleaned up even when one of them fails.
    chmod((FRoot / "locked").c_str(), 0700);
    EXPECT_FALSE(Exists("music/a.mp3"));
    const bool Locked = getuid() != 0;
    // gone.mp3 was never there and still counts as deleted, with kind 2. The cue entry stays with
    // kind 0. Root may delete in the locked folder, so the line for b.mp3 depends on who runs the
    // test. One begin and one end enclose the whole run.
    std::vector<UnicodeString> Expected{u"begin",          u"changing a.mp3", u"changed a.mp3 2",
                                        u"changing gone.mp3", u"changed gone.mp3 2", u"changing album.cue:2",
                                        u"changed album.cue:2 0",   u"changing b.mp3", Locked ? u"changed b.mp3 0" : u"changed b.mp3 2",
                                        u"end"};
    EXPECT_EQ(FLog.Calls, Expected);
    if (!Locked) GTEST_SKIP() << "root deletes in a read-only folder";
    ASSERT_EQ(FReport->Texts.size(), 1u);
    // Only the locked file is reported, on a line of its own below the heading. The cue entry
    // stayed too but is not listed.
    EXPECT_EQ(FReport->Texts[0], LangGetMsgPart(59, 1) + u"\r\n" + At("locked/b.mp3") + u"\r\n");
}

TEST_F(FilesRemover, WithoutAnnouncingASecondPassAnnouncesWhatStayed)
{
    Put("locked/b.mp3");
    chmod((FRoot / "locked").c_str(), 0500);
    const std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
    Files->Add(At("locked/b.mp3"));
    // With no flags the deletion itself is silent and no report is shown. What stayed is announced
    // all the same, in a batch of its own.
    Delete(Files.get(), 0);
    chmod((FRoot / "locked").c_str(), 0700);
    if (getuid() == 0) GTEST_SKIP() << "root deletes in a read-only folder";
    EXPECT_EQ(FLog.Calls, (std::vector<UnicodeString>{u"begin", u"changing b.mp3", u"changed b.mp3 0", u"end"}));
    EXPECT_TRUE(FReport->Texts.empty());
}

// ---- The dialogs ----

class PlaylistDialogs : public TModalTest
{
};

TEST_F(PlaylistDialogs, ACancelledConfirmationDeletesNothing)
{
    // Declared ahead of the storage that points to it, so it is destroyed after it.
    TPlaylistTestManager Manager;
    const std::unique_ptr<TOVIXPlaylistStorage> Storage(TOVIXPlaylistStorage::Create(&Manager));
    Storage->Initialize(u"List", u"", u"");
    // The settings are shared by the whole process, so the old value is kept here and put back
    // before the check that might fail.
    const bool SavedUndo = PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AllowUndo);
    PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, false);
    Storage->AddItem(u"/m/1.mp3", nullptr, OVIXPlaylistInsert::Append)->SetSelected(true);
    // The first function answers the message dialog once the second has opened it. Cancelling must
    // leave the one selected item in place.
    RunModal({[] { ModalDialog<TZOLMessageDialog>()->SetModalResult(mrCancel); }},
             [&] { Storage->DeleteSelected(true); return 0; });
    PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, SavedUndo);
    EXPECT_EQ(Storage->GetCount(), 1);
}

TEST_F(PlaylistDialogs, TheNameDialog)
{
    UnicodeString Name = u"x";
    EXPECT_FALSE(RunModal({[] { ModalDialog<TZOLInputQueryDialog>()->SetModalResult(mrCancel); }},
                          [&] { return QueryPlaylistName(Name, true, nullptr); }));
    // With false no dialog is involved: the call succeeds at once and replaces the name passed in.
    EXPECT_TRUE(QueryPlaylistName(Name, false, nullptr));
    EXPECT_EQ(Name, u"<AutoName>");
    // Two bars in a row enclose an empty template, which is kept, so the positions of the others
    // do not shift.
    EXPECT_EQ(SplitTemplates(u"a||b"), (std::vector<UnicodeString>{u"a", u"", u"b"}));
    EXPECT_EQ(PlaylistSortingTemplates()[2], u"%!%Mark");
    EXPECT_EQ(PlaylistGroupingTemplates().size(), 7u);
}

} // namespace
