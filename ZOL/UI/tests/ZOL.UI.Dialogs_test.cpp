/*
 * Tests the file dialog's own logic without a system dialog. TFakeFileDialog overrides CreateImpl
 * to supply a TFakeImpl, which notes what the dialog passed to it and then lets the test's Answer
 * add files and accept, cancel or throw. What remains to check is the work around that call:
 * filters and extensions, the remembered folder, the file list, the current directory and the
 * modal level.
 */
#include "ZOL.UI.Dialogs.h"

#include "TestWindows.h"

#include "ZOL.Utils.FileSystem.h"

#include "UI.Application.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace {

// What the back-end saw of the dialog, and what it answers.
struct TFakeRun
{
    bool Save = false;
    UnicodeString InitialFolder;
    UnicodeString DefaultExtension;
    // Taken while the dialog runs, as the level is back to its old value once Execute has
    // returned.
    Integer ModalLevel = 0;
};

class TFakeImpl final : public TZOLFileDialogImpl
{
    RTL_CLASS_INLINE(TFakeImpl, TZOLFileDialogImpl)
public:
    TFakeImpl(TZOLFileDialog* ADialog, bool ASave, std::function<bool(TZOLFileDialogImpl&)> AAnswer,
              TFakeRun& ARun)
        : TZOLFileDialogImpl(ADialog, ASave), FAnswer(std::move(AAnswer)), FRun(ARun)
    {}

    bool Execute(HWND) override
    {
        // Recorded before the answer is called, so the notes are there even when the answer
        // throws.
        FRun = {Save(), InitialFolder(), DefaultExtension(), Application()->ModalLevel()};
        return FAnswer(*this);
    }

private:
    std::function<bool(TZOLFileDialogImpl&)> FAnswer;
    // Refers to the Run of the dialog that created this object, so that dialog must outlive it.
    TFakeRun& FRun;
};

class TFakeFileDialog final : public TZOLFileDialog
{
    RTL_CLASS_INLINE(TFakeFileDialog, TZOLFileDialog)
public:
    using TZOLFileDialog::TZOLFileDialog;

    TZOLFileDialogImpl* CreateImpl(bool ASaveDialog) override
    {
        // Answer is handed over as it is at this moment, so a test has to set it before calling
        // Execute.
        return TFakeImpl::Create(this, ASaveDialog, Answer, Run);
    }

    // Chooses the given names.
    void Choose(std::vector<UnicodeString> ANames)
    {
        // The names are captured by value because the lambda runs later, in Execute, and can serve
        // several runs.
        Answer = [ANames](TZOLFileDialogImpl& AImpl) {
            for (const UnicodeString& Name : ANames)
                AImpl.Dialog()->Files()->Add(Name);
            return true;
        };
    }

    std::function<bool(TZOLFileDialogImpl&)> Answer;
    TFakeRun Run;
};

class FileDialog : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Dialog.reset(TFakeFileDialog::Create(nullptr));
    }
    void TearDown() override
    {
        Dialog.reset();
        // The application object goes after the dialog and before the base fixture, so the next
        // test does not inherit its modal level.
        delete Application();
        TWindowTest::TearDown();
    }

    std::unique_ptr<TFakeFileDialog> Dialog;
};

constexpr const char16_t* SProjectFilter = u"Project files|*.jux6proj;*.jux5proj|All files|*.*";

TEST_F(FileDialog, TheDefaultsAndTheFilterPairs)
{
    // 163 is 128 + 32 + 2 + 1, so four options are on by default.
    EXPECT_EQ(Dialog->Options().ToBits(), 163u);
    EXPECT_EQ(Dialog->FilterIndex(), 0);
    EXPECT_EQ(zoSplitFileDialogFilter(SProjectFilter),
              (std::vector<TZOLFileDialogFilter>{{u"Project files", u"*.jux6proj;*.jux5proj"},
                                                 {u"All files", u"*.*"}}));
    // A name without its masks is no pair.
    EXPECT_EQ(zoSplitFileDialogFilter(u"Skins|*.jux6|Other"),
              (std::vector<TZOLFileDialogFilter>{{u"Skins", u"*.jux6"}}));
}

TEST_F(FileDialog, TheDefaultExtensionTextOfASaveDialog)
{
    // The masks of all filters are joined without their "*." prefix, which leaves a bare "*" for
    // "*.*".
    EXPECT_EQ(zoFileDialogDefaultExtension(SProjectFilter), u"jux6proj;jux5proj;*");
    Dialog->SetFilter(SProjectFilter);
    Dialog->Choose({u"/skins/a.jux6proj"});
    ASSERT_TRUE(Dialog->Execute(true));
    EXPECT_EQ(Dialog->Run.DefaultExtension, u"jux6proj;jux5proj;*");
    ASSERT_TRUE(Dialog->Execute(false));
    // An open dialog passes no default extension, even with the same filter set.
    EXPECT_EQ(Dialog->Run.DefaultExtension, u"");
}

TEST_F(FileDialog, TheAutomaticExtensionComesFromTheSelectedFilter)
{
    struct TCase
    {
        const char16_t* Typed;
        Integer FilterIndex;
        const char16_t* Saved;
    };
    Dialog->SetFilter(u"Skins|*.jux6;*.jux5|All files|*.*");
    // Filters count from 1, and the first mask of the selected one gives the extension.
    // "name.JUX5" matches the second mask regardless of case and has its extension replaced, while
    // the foreign ".txt" is kept and extended to "name.txt.jux6". The mask "*.*" and the indexes 0
    // and 3, which select no filter, leave the name alone.
    for (const TCase& Case :
         {TCase{u"/s/name", 1, u"/s/name.jux6"}, TCase{u"/s/name.jux6", 1, u"/s/name.jux6"},
          TCase{u"/s/name.JUX5", 1, u"/s/name.jux6"}, TCase{u"/s/name.txt", 1, u"/s/name.txt.jux6"},
          TCase{u"/s/name", 2, u"/s/name"}, TCase{u"/s/name", 0, u"/s/name"},
          TCase{u"/s/name", 3, u"/s/name"}}) {
        Dialog->SetFilterIndex(Case.FilterIndex);
        Dialog->Choose({Case.Typed});
        ASSERT_TRUE(Dialog->Execute(true));
        EXPECT_EQ(Dialog->FileName(), Case.Saved) << UTF8Encode(Case.Typed) << " " << Case.FilterIndex;
    }
    // Open dialogs and saves without the option take the name as chosen.
    Dialog->SetFilterIndex(1);
    Dialog->Choose({u"/s/name"});
    ASSERT_TRUE(Dialog->Execute(false));
    EXPECT_EQ(Dialog->FileName(), u"/s/name");
    Dialog->SetOptions(Dialog->Options() - TZOLFileDialogOptions{TZOLFileDialogOption::ofAutoExtension});
    // The answer set by Choose is still in place, so the same name is chosen again.
    ASSERT_TRUE(Dialog->Execute(true));
    EXPECT_EQ(Dialog->FileName(), u"/s/name");
}

TEST_F(FileDialog, DialogsOfOneMRUIdOpenWhereTheOtherLastChose)
{
    std::unique_ptr<TFakeFileDialog> Other(TFakeFileDialog::Create(nullptr));
    Dialog->SetMRUId(u"Images");
    Other->SetMRUId(u"Images");
    Dialog->Choose({u"/pictures/cover.png"});
    ASSERT_TRUE(Dialog->Execute(false));
    Other->Choose({u"/elsewhere/x.png"});
    ASSERT_TRUE(Other->Execute(true));
    // The folder was noted before Other made its choice, so it is the one left by Dialog. The next
    // line then sees the folder of Other's file. Opening and saving share the entry.
    EXPECT_EQ(Other->Run.InitialFolder, u"/pictures/");
    EXPECT_EQ(TZOLFileDialog::MRUFolder(u"Images"), u"/elsewhere/");
    // InitialDir comes first; an unknown identifier has no folder.
    Other->SetInitialDir(u"/start/");
    ASSERT_TRUE(Other->Execute(true));
    EXPECT_EQ(Other->Run.InitialFolder, u"/start/");
    EXPECT_EQ(TZOLFileDialog::MRUFolder(u"Fonts"), u"");
}

TEST_F(FileDialog, ACancelledRunKeepsTheNameAndLeavesNoFiles)
{
    Dialog->SetFileName(u"/s/old.jux6");
    Dialog->Answer = [](TZOLFileDialogImpl& AImpl) {
        // A file added before the cancel must not survive it: the list ends up empty and the
        // earlier name stays.
        AImpl.Dialog()->Files()->Add(u"/s/half.jux6");
        return false;
    };
    EXPECT_FALSE(Dialog->Execute(false));
    EXPECT_EQ(Dialog->FileName(), u"/s/old.jux6");
    EXPECT_EQ(Dialog->Files()->Count(), 0);
}

TEST_F(FileDialog, TheCurrentFolderAndTheModalLevelAreRestoredWhateverHappens)
{
    const std::filesystem::path Start = std::filesystem::current_path();
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit Answer.
    Dialog->Answer = [](TZOLFileDialogImpl&) -> bool {
        std::filesystem::current_path("/");
        throw EInvalidOperation(u"broken dialog");
    };
    EXPECT_THROW((void)Dialog->Execute(true), EInvalidOperation);
    // The level was 1 while the dialog ran and has to be 0 again, although an exception ended the
    // run.
    EXPECT_EQ(Dialog->Run.ModalLevel, 1);
    EXPECT_EQ(Application()->ModalLevel(), 0);
    EXPECT_EQ(std::filesystem::current_path(), Start);

    Dialog->Answer = [](TZOLFileDialogImpl& AImpl) {
        // The same change of folder with a normal return, so restoring it must not depend on the
        // exception.
        std::filesystem::current_path("/");
        AImpl.Dialog()->Files()->Add(u"/a/b.txt");
        AImpl.Dialog()->Files()->Add(u"/a/c.txt");
        return true;
    };
    ASSERT_TRUE(Dialog->Execute(false));
    EXPECT_EQ(std::filesystem::current_path(), Start);
    // With several files chosen, FileName is the first of them.
    EXPECT_EQ(Dialog->FileName(), u"/a/b.txt");
    EXPECT_EQ(Dialog->Files()->Count(), 2);
}

} // namespace
