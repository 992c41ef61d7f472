/*
 * Takes the project manager through the life of a project: new from a template, open, edit, save,
 * close and settings. Most tests work on real files in the fixture's folder and compare names,
 * bytes and the list of recent projects afterwards. The FailedSave fixture prepares a project, its
 * backup and an unsaved edit, lets a save fail in different ways and checks that nothing was lost.
 * Questions and error boxes are answered from within the modal loop.
 */
#include "OVIXSE.ProjectManager.h"

#include "ProjectTest.h"

#include "OVIXSE.Dialogs.h"
#include "QUD.RecentList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.Memo.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Dialogs.Progress.h"

#include "OS.FileOperations.h"

#include <unistd.h>

namespace {

using testing::_;

// Error reports carry the general message on the first line and the cause on the second; the list
// counts from 0, hence index 1.
UnicodeString SecondLine(const UnicodeString& AText)
{
    TZOLStringList Lines;
    Lines.SetText(AText);
    return Lines.GetString(1);
}

TEST_F(ProjectTest, NewLoadsEachTemplateAsAnUnsavedCurrentSkin)
{
    struct TCase
    {
        Integer Index;
        const char16_t* Name;
    };
    // Indexes outside the list are clamped: -5 gives the first template and 9 the last.
    for (const TCase& Case : {TCase{0, u"Cinder"}, TCase{1, u"Mistral 4K"}, TCase{2, u"Blank"},
                              TCase{-5, u"Cinder"}, TCase{9, u"Blank"}}) {
        SCOPED_TRACE(Case.Index);
        Manager->New(Case.Index);
        EXPECT_TRUE(Engine->IsLoaded());
        EXPECT_EQ(Engine->Details()->Name(), Case.Name);
        // The blank template is a 500 skin: New raised it to 600.
        EXPECT_EQ(Engine->Details()->Version.Version, 600);
        EXPECT_NE(Engine->Forms()->FindComponent(u"OVIXMainForm", false), nullptr);
        EXPECT_FALSE(Engine->Details()->Preview()->GetEmpty());
        EXPECT_TRUE(Manager->FileName().empty());
        EXPECT_FALSE(Manager->IsModified());
    }
    TZOLStringList Names;
    Manager->GetTemplates(&Names);
    EXPECT_EQ(Names.GetText(), u"Cinder\r\nMistral 4K\r\nBlank\r\n");
}

TEST_F(ProjectTest, NewPutsThePreviousProjectAtTheTopOfTheRecents)
{
    const UnicodeString Path = WriteProject("Mine.jux6proj", u"Mine");
    Manager->Open(Path);
    // Puts another entry above the opened project, so that finding Path at index 0 below is the
    // work of New and not a leftover of Open.
    Manager->Recents()->Add(u"/elsewhere/Other.jux6proj");
    Manager->New(1);
    EXPECT_EQ(Manager->Recents()->Items()->GetString(0), Path);
    EXPECT_TRUE(Manager->FileName().empty());
}

TEST_F(ProjectTest, OpenTakesTheSkinAndTellsTheOwnerInOrder)
{
    const UnicodeString Path = WriteProject("Good.jux6proj", u"Good");
    {
        // The expectations have to arrive in this order: the new file name first, then the load
        // from both sides, then the stored state. The block ends the sequence's scope before Open
        // runs, but the order stays attached to the expectations.
        testing::InSequence Order;
        EXPECT_CALL(*Owner, ProjectFileNameChanged());
        EXPECT_CALL(*Owner, ProjectBeforeLoad(_));
        EXPECT_CALL(*Owner, ProjectAfterLoad(_));
        EXPECT_CALL(*Owner, StoreProjectState(_, false)).Times(testing::AtLeast(1));
    }
    Manager->Open(Path);
    EXPECT_EQ(Engine->Details()->Name(), u"Good");
    EXPECT_EQ(Manager->FileName(), Path);
    EXPECT_EQ(Manager->GetProjectName(), u"Good.jux6proj");
    EXPECT_EQ(Manager->Recents()->Items()->GetString(0), Path);
    EXPECT_FALSE(Manager->IsModified());
}

TEST_F(ProjectTest, ADamagedProjectIsReportedAndTheDefaultTemplateFollows)
{
    const UnicodeString Path = WriteProject("Damaged.jux6proj", u"Damaged");
    std::string Bytes = ReadBytes(Folder / "Damaged.jux6proj");
    // Flips bits in one byte near the end and leaves the length alone, so the file still passes as
    // a project until its checksum is compared.
    Bytes[Bytes.size() - 3] ^= 0x5A;
    WriteBytes(Folder / "Damaged.jux6proj", Bytes);

    const UnicodeString Report = ErrorShownBy([&] { Manager->Open(Path); });
    EXPECT_EQ(Report.substr(0, Report.find(u'\n')), Format(LangGetMsg(10), {Path}));
    EXPECT_EQ(SecondLine(Report), u"CRC32 not matchs");
    // The load had already begun, so the previous state cannot be kept and the first template
    // takes its place. A file refused at the outset, as in the next test, leaves the current
    // project alone.
    EXPECT_EQ(Engine->Details()->Name(), u"Cinder");
    EXPECT_TRUE(Manager->FileName().empty());
}

TEST_F(ProjectTest, ARefusedFileLeavesALoadedProjectAsItWas)
{
    const UnicodeString Good = WriteProject("Good.jux6proj", u"Good");
    Manager->Open(Good);
    WriteBytes(Folder / "Junk.jux6proj", "not a project at all");
    // An unchanged count tells a project that was left alone from one that was thrown away and
    // loaded again.
    const Integer LoadsBefore = Loads;
    const UnicodeString Report = ErrorShownBy([&] { Manager->Open(ToPath(Folder / "Junk.jux6proj")); });
    EXPECT_FALSE(Report.empty());
    EXPECT_EQ(Loads, LoadsBefore);
    EXPECT_EQ(Engine->Details()->Name(), u"Good");
    EXPECT_EQ(Manager->FileName(), Good);
    EXPECT_EQ(Manager->Recents()->Items()->GetString(0), Good);
}

TEST_F(ProjectTest, TwoSavesLeaveTheFileAndOneBackupOfThePreviousBytes)
{
    const UnicodeString Path = WriteProject("Saved.jux6proj", u"Saved");
    Manager->Open(Path);
    Edit(u"second");
    ASSERT_TRUE(Manager->Save());
    const std::string AfterFirst = ReadBytes(Folder / "Saved.jux6proj");
    Edit(u"third");
    ASSERT_TRUE(Manager->Save());
    // The backup holds what the first save wrote, not the bytes from before it: each save replaces
    // the backup with the file it is about to overwrite.
    EXPECT_EQ(ReadBytes(Folder / "Saved.jux6proj.bak"), AfterFirst);

    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Names.push_back(Entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted first. The exact comparison
    // also catches a temporary file left behind.
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ(Names, (std::vector<std::string>{"Saved.jux6proj", "Saved.jux6proj.bak"}));

    // The saved project holds the engine's files and the owner's.
    const std::unique_ptr<TVOZSkin> Back(TVOZSkin::Create());
    TVOZSkinManager::LoadFromFile(Path, Back.get());
    EXPECT_EQ(Back->Resources()->LoadPlainText(u"ToDo"), u"polish the buttons");
    EXPECT_EQ(NotesOf(Back.get()), u"third");
    EXPECT_FALSE(Manager->IsModified());
}

TEST_F(ProjectTest, WithoutBackupASaveReplacesTheFile)
{
    const UnicodeString Path = WriteProject("Plain.jux6proj", u"Plain");
    Manager->BackupBeforeSave = false;
    Manager->Open(Path);
    ASSERT_TRUE(Manager->Save());
    ASSERT_TRUE(Manager->Save());
    EXPECT_FALSE(std::filesystem::exists(Folder / "Plain.jux6proj.bak"));
}

TEST_F(ProjectTest, AnOlderProjectOrANewOneAsksForAName)
{
    const UnicodeString Old = WriteProject("Old.jux5proj", u"Old");
    // A project with the older extension is not written over. Save asks for a name and proposes
    // the same folder and base name with the current extension, Old.jux5proj becoming
    // Old.jux6proj.
    Manager->Open(Old);
    Manager->Answers = {u""};
    // An empty answer counts as a cancelled dialog: Save returns false and the project keeps its
    // old name.
    EXPECT_FALSE(Manager->Save());
    ASSERT_EQ(Manager->Asked.size(), 1u);
    EXPECT_TRUE(Manager->Asked[0].Save);
    EXPECT_EQ(Manager->Asked[0].Key, u"LoadSave");
    EXPECT_EQ(Manager->Asked[0].Filter, u"Skin Project (*.jux6proj;)|*.jux6proj;");
    EXPECT_EQ(Manager->Asked[0].Proposed, ToPath(Folder / "Old.jux6proj"));
    EXPECT_EQ(Manager->FileName(), Old);

    const UnicodeString Chosen = ToPath(Folder / "New.jux6proj");
    Manager->New(0);
    Manager->Answers = {Chosen};
    EXPECT_TRUE(Manager->Save());
    EXPECT_EQ(Manager->Asked.back().Proposed, u"NewSkin.jux6proj");
    EXPECT_EQ(Manager->FileName(), Chosen);
    EXPECT_TRUE(std::filesystem::exists(Folder / "New.jux6proj"));
}

// Starts each test with a project and a backup on disk plus an edit that is in memory only. A test
// makes Save fail in its own way and then calls ExpectNothingLost, which compares the files, the
// file name, the recents and the modified state with what SetUp recorded.
class FailedSave : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        Path = WriteProject("Kept.jux6proj", u"Kept");
        Manager->Open(Path);
        Edit(u"second");
        // This save creates the backup; without it there would be no earlier backup for a failing
        // save to destroy.
        ASSERT_TRUE(Manager->Save());
        Edit(u"third");
        ASSERT_TRUE(Manager->IsModified());
        // Recorded after the last edit and just before the test's own save, so any difference
        // comes from the failing save.
        Project = ReadBytes(Folder / "Kept.jux6proj");
        Backup = ReadBytes(Folder / "Kept.jux6proj.bak");
        Recents = Manager->Recents()->Items()->GetText();
    }
    void TearDown() override
    {
        // The hook is set by a free function and outlives the fixture. It is removed here too, and
        // the folder made writable again, in case a test stopped before doing so; otherwise later
        // tests and the clean-up would be affected.
        SetFileOperationFaultHook(nullptr);
        std::filesystem::permissions(Folder, std::filesystem::perms::owner_all);
        ProjectTest::TearDown();
    }
    void ExpectNothingLost()
    {
        EXPECT_EQ(ReadBytes(Folder / "Kept.jux6proj"), Project);
        EXPECT_EQ(ReadBytes(Folder / "Kept.jux6proj.bak"), Backup);
        // Two entries, the project and its backup: an unfinished temporary file would make it
        // three.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder), {}), 2);
        EXPECT_EQ(Manager->FileName(), Path);
        EXPECT_EQ(Manager->Recents()->Items()->GetText(), Recents);
        EXPECT_TRUE(Manager->IsModified());
    }

    UnicodeString Path;
    std::string Project, Backup;
    UnicodeString Recents;
};

TEST_F(FailedSave, AFailingStreamLeavesProjectAndBackup)
{
    FailingFile = TInterfacePtr<IZOLStreamContainer>(TFailingData::Create());
    EXPECT_THROW(Manager->Save(), EReadError);
    ExpectNothingLost();
}

TEST_F(FailedSave, AFailingRenameLeavesProjectAndBackup)
{
    // The hook returns false to make a step fail. The steps before the rename succeed, so the new
    // content is already written when the save breaks off.
    SetFileOperationFaultHook([](const char* AStep) { return std::string_view(AStep) != "rename"; });
    EXPECT_THROW(Manager->Save(), EOSError);
    SetFileOperationFaultHook(nullptr);
    ExpectNothingLost();
}

TEST_F(FailedSave, AReadOnlyFolderLeavesProjectAndBackup)
{
    if (geteuid() == 0) GTEST_SKIP() << "the super-user writes into read-only folders";
    // Read and execute still let the folder be listed and its files be read, but no entry can be
    // created or renamed in it.
    std::filesystem::permissions(Folder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_ANY_THROW(Manager->Save());
    std::filesystem::permissions(Folder, std::filesystem::perms::owner_all);
    ExpectNothingLost();
}

TEST_F(ProjectTest, AChangeStaysDetectedAfterItIsUndone)
{
    const UnicodeString Path = WriteProject("Edited.jux6proj", u"Edited");
    EXPECT_FALSE(Manager->IsModified()) << "no skin loaded";
    Manager->Open(Path);
    EXPECT_FALSE(Manager->IsModified());
    Edit(u"changed");
    EXPECT_TRUE(Manager->IsModified());
    // Going back to the earlier text does not clear the state, so a caller must not expect
    // IsModified to compare the content with the saved file.
    Edit(u"first");
    EXPECT_TRUE(Manager->IsModified());
}

TEST_F(ProjectTest, CanCloseAsksWithMessageFour)
{
    const UnicodeString Path = WriteProject("Asked.jux6proj", u"Asked");
    // Opens and edits the project afresh for each answer, so the cases don't build on each other.
    // AStep runs while the box is open and must close it, or CanClose would not return; the result
    // is what CanClose reported.
    const auto Answer = [&](std::function<void()> AStep) {
        Manager->Open(Path);
        Edit(u"changed");
        UnicodeString Text;
        const bool Result = RunModal({[&, AStep] {
                                         auto* Box = ModalDialog<TZOLMessageDialog>();
                                         ASSERT_NE(Box, nullptr);
                                         Text = Box->MessageLabel()->Caption();
                                         AStep();
                                     }},
                                     [&] { return Manager->CanClose(); });
        EXPECT_EQ(Text, LangGetMsg(4));
        return Result;
    };
    // Escape cancels: closing is refused and the edit is still pending.
    EXPECT_FALSE(Answer([&] { Inject(VK_ESCAPE); }));
    EXPECT_TRUE(Manager->IsModified());
    EXPECT_TRUE(Answer([&] {
        auto* Box = ModalDialog<TZOLMessageDialog>();
        // The No button is looked up by its modal result, so the test does not depend on which of
        // the three buttons carries it. No allows the close without saving, so the project still
        // counts as modified.
        for (TZOLButton* Button : {Box->ButtonOK(), Box->ButtonCancel(), Box->ButtonApply()})
            if (Button->Visible() && Button->ModalResult() == mrNo)
                Null->Click(TMouseButton::mbLeft, Button->ClientToScreen({10, 10}));
    }));
    EXPECT_TRUE(Manager->IsModified());
    EXPECT_TRUE(Answer([&] { Inject(VK_RETURN); }));
    EXPECT_FALSE(Manager->IsModified()) << "Yes saved";
    const std::unique_ptr<TVOZSkin> Saved(TVOZSkin::Create());
    TVOZSkinManager::LoadFromFile(Path, Saved.get());
    EXPECT_EQ(NotesOf(Saved.get()), u"changed");
}

TEST_F(ProjectTest, OneOperationAtATime)
{
    // Holds the progress for the rest of the test, so New cannot begin an operation of its own.
    TOVIXSEProjectOperation Running(Manager->Progress(), u"first", 2);
    EXPECT_TRUE(Manager->Progress()->Dialog()->Visible());
    EXPECT_EQ(Manager->Progress()->Dialog()->ShowInTaskBar(), TShowInTaskbar::stAlways);
    try {
        Manager->New(0);
        ADD_FAILURE() << "a second operation started";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), u"Cannot start new operation because previous is not yet finished");
    }
    // The refusal comes before any work: no template was loaded.
    EXPECT_FALSE(Engine->IsLoaded());
}

TEST_F(ProjectTest, SettingsGoToTheirSection)
{
    TZOLIniFile Ini({}, false);
    Ini.WriteString(u"SkinEditor", u"BuildOutputPath", u"/out/");
    Ini.WriteInteger(u"SkinEditor", u"DefaultProjectIndex", 2);
    Ini.WriteBool(u"SkinEditor", u"BackupBeforeSave", false);
    Ini.WriteSectionText(u"SkinEditor.Recents", u"/a.jux6proj\r\n/b.jux6proj");
    Manager->LoadSettings(&Ini);
    // The ini has no AutoLoadLastProject entry, so this is the default, and SaveSettings below
    // still writes it out as 1.
    EXPECT_TRUE(Manager->AutoLoadLastProject);
    EXPECT_FALSE(Manager->BackupBeforeSave);
    EXPECT_EQ(Manager->BuildOutputPath, u"/out/");
    EXPECT_EQ(Manager->DefaultProjectIndex, 2);
    EXPECT_EQ(Manager->Recents()->Items()->Count(), 2);

    Manager->PlayerFileName = u"/opt/ovix/ovix";
    TZOLIniFile Out({}, false);
    Manager->SaveSettings(&Out);
    EXPECT_EQ(Out.ReadString(u"SkinEditor", u"AutoLoadLastProject", {}), u"1");
    EXPECT_EQ(Out.ReadString(u"SkinEditor", u"BackupBeforeSave", {}), u"0");
    EXPECT_EQ(Out.ReadString(u"SkinEditor", u"PlayerFileName", {}), u"/opt/ovix/ovix");
    // The recents have a section of their own, and its text must survive loading and saving
    // unchanged.
    EXPECT_EQ(Out.ReadSectionText(u"SkinEditor.Recents"), Ini.ReadSectionText(u"SkinEditor.Recents"));
}

TEST_F(ProjectTest, CloseUnloadsAndRemembersTheProject)
{
    const UnicodeString Path = WriteProject("Closed.jux6proj", u"Closed");
    Manager->Open(Path);
    // Pushes the project off the top of the list, so that Close has to bring it back to index 0.
    Manager->Recents()->Add(u"/x.jux6proj");
    Manager->Close();
    EXPECT_FALSE(Engine->IsLoaded());
    EXPECT_TRUE(Manager->FileName().empty());
    EXPECT_EQ(Manager->Recents()->Items()->GetString(0), Path);
}

} // namespace
