/*
 * Drives the modal folder browser with scripted input and checks the paths, subfolder flags and
 * settings it leaves behind. Each test passes RunModal a list of steps and a call to
 * TZOLFolderBrowser::Execute; the steps look at the open dialog through Dialog() and end it with
 * an injected Return or Escape. The answer comes back either as one string or as entries of a
 * TZOLShellTreePaths list. The browser's configuration and the recent folders are static, so the
 * fixture resets them around the tests.
 */
#include "ZOL.UI.Dialogs.FolderBrowser.h"

#include "TestModal.h"
#include "TestShellHome.h"
#include "TestZOLControls.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ShellTreeView.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Dialogs.h"
#include "ZOL.UI.Resources.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class FolderBrowser : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        // Static state outlives a dialog. A "Dialog" section left by an earlier test would break
        // the check that an unmoved dialog stores nothing, and a leftover recent folder could
        // change where a dialog opens.
        TZOLFolderBrowser::Config()->DeleteSection(u"Dialog");
        TZOLFileDialog::MRUFolders().Clear();
    }
    void TearDown() override
    {
        // Keys such as "Skins", which the tests write, must not reach the next test.
        TZOLFileDialog::MRUFolders().Clear();
        TModalTest::TearDown();
    }

    [[nodiscard]] static TZOLFolderBrowserDialog* Dialog() { return ModalDialog<TZOLFolderBrowserDialog>(); }
    // Flattens the list to pairs of path and subfolder flag, so that one comparison covers the
    // count, the order, the paths and the flags.
    [[nodiscard]] static std::vector<std::pair<UnicodeString, bool>> Entries(const TZOLSearchPaths* APaths)
    {
        std::vector<std::pair<UnicodeString, bool>> Result;
        for (Integer I = 0; I < APaths->GetCount(); ++I)
            Result.emplace_back(APaths->GetPath(I), APaths->GetRecursive(I));
        return Result;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so its folders are there
    // for the whole life of a dialog.
    TTestShellHome Home;
};

TEST_F(FolderBrowser, TheSimpleFormOpensOnTheKeysFolderAndStoresTheChoice)
{
    // Path is empty, so the start folder comes from this key. The stored value ends in a slash,
    // while the tree reports the same folder without one.
    TZOLFileDialog::MRUFolders().SetValue(u"Skins", Home.At("Music") + u"/");
    UnicodeString Path;
    const bool Chosen = RunModal({[&] {
                                      EXPECT_EQ(Dialog()->ShellTree()->Path(), Home.At("Music"));
                                      EXPECT_EQ(Dialog()->Caption(), u"Pick the skins' folder");
                                      Dialog()->ShellTree()->SetPath(Home.At("Music/Jazz"));
                                  },
                                  [&] { Inject(VK_RETURN); }},
                                 [&] { return TZOLFolderBrowser::Execute(Path, u"Skins", nullptr, u"Pick the skins' folder"); });
    EXPECT_TRUE(Chosen);
    // The tree's Music/Jazz comes out as Music/Jazz/, both in Path and under the key.
    EXPECT_EQ(Path, Home.At("Music/Jazz") + u"/");
    EXPECT_EQ(TZOLFileDialog::MRUFolder(u"Skins"), Home.At("Music/Jazz") + u"/");
}

TEST_F(FolderBrowser, TheOptionsChooseTheControls)
{
    // One set of options with what must be seen in the dialog that it opens.
    struct TCase
    {
        TZOLFolderBrowserOptions Options;
        bool Recursive, CheckBoxes, NewFolder, PathEdit;
    };
    // Options can take a control away as well as add one: 4 alone shows the button for a new
    // folder, but 15, which contains 4, hides it. The path edit comes with 4 and 15 and is missing
    // with 1.
    const TCase Cases[] = {
        {TZOLFolderBrowserOptions::FromBits(4), false, false, true, true},
        {TZOLFolderBrowserOptions::FromBits(15), true, true, false, true},
        {TZOLFolderBrowserOptions::FromBits(1), true, false, false, false},
    };
    for (const TCase& Case : Cases) {
        std::unique_ptr<TZOLShellTreePaths> Paths(TZOLShellTreePaths::Create());
        bool Recursive = false;
        (void)RunModal({[&] {
                           TZOLFolderBrowserDialog* D = Dialog();
                           // Absence shows in two ways. The subfolder box and the path edit are
                           // null when they are not wanted, so test the pointer before use; the
                           // button for a new folder exists in all three cases and is only hidden.
                           EXPECT_EQ(D->CheckRecursive() != nullptr, Case.Recursive);
                           EXPECT_EQ(D->ShellTree()->OptionsView()->CheckBoxes(), Case.CheckBoxes);
                           EXPECT_EQ(D->ButtonCreateFolder()->Visible(), Case.NewFolder);
                           EXPECT_EQ(D->EditPath() != nullptr, Case.PathEdit);
                           // The empty caption passed to Execute falls back to this text.
                           EXPECT_EQ(D->Caption(), u"Browse Folder");
                           Inject(VK_ESCAPE);
                       }},
                       [&] {
                           return TZOLFolderBrowser::Execute(u"", Paths.get(), Recursive, Case.Options, nullptr, u"");
                       });
    }
}

TEST_F(FolderBrowser, ATypedPathClearsTheFocusAndIsTheAnswer)
{
    std::unique_ptr<TZOLShellTreePaths> Paths(TZOLShellTreePaths::Create());
    bool Recursive = false;
    const bool Chosen = RunModal({[&] {
                                      TZOLFolderBrowserDialog* D = Dialog();
                                      // No start folder was given, so there is nothing to accept
                                      // until a path is typed.
                                      EXPECT_FALSE(D->ButtonOk()->Enabled());
                                      // The blanks and the quotes around the path are dropped: the
                                      // text typed here comes out as /srv/skins/.
                                      D->EditPath()->SetText(u"  \"/srv/skins\" ");
                                      EXPECT_EQ(D->ShellTree()->FocusedNode(), nullptr);
                                      // The typed text alone is enough to enable OK, although the
                                      // tree has no focused node any more.
                                      EXPECT_TRUE(D->ButtonOk()->Enabled());
                                  },
                                  [&] { Inject(VK_RETURN); }},
                                 [&] {
                                     return TZOLFolderBrowser::Execute(u"", Paths.get(), Recursive,
                                                                       {TZOLFolderBrowserOption::fboShowPath}, nullptr, u"");
                                 });
    EXPECT_TRUE(Chosen);
    // The entry comes from the edit, not from the tree, and carries no subfolder flag.
    EXPECT_EQ(Entries(Paths.get()), (std::vector<std::pair<UnicodeString, bool>>{{u"/srv/skins/", false}}));
}

TEST_F(FolderBrowser, CheckedAndFocusedFoldersGiveTheirSubfolderFlags)
{
    const TZOLFolderBrowserOptions All = TZOLFolderBrowserOptions::FromBits(15);
    // Nothing checked: the focused folder with its subfolders.
    std::unique_ptr<TZOLShellTreePaths> Paths(TZOLShellTreePaths::Create());
    bool Recursive = false;
    EXPECT_TRUE(RunModal({[&] { Inject(VK_RETURN); }}, [&] {
        return TZOLFolderBrowser::Execute(Home.At("Music"), Paths.get(), Recursive, All, nullptr, u"");
    }));
    // The flag is true although Recursive went in as false.
    EXPECT_EQ(Entries(Paths.get()), (std::vector<std::pair<UnicodeString, bool>>{{Home.At("Music") + u"/", true}}));

    // A checked folder that was expanded and its checked child that never was.
    Paths->Clear();
    EXPECT_TRUE(RunModal({[&] {
                             TZOLShellTreeView* Tree = Dialog()->ShellTree();
                             TZOLTreeListNode* Music = Tree->FocusedNode();
                             // Expanding comes first because GetChild(1) below needs the children
                             // of Music; the second of them is Rock, as the expected entries show.
                             Music->SetExpanded(true);
                             Music->SetChecked(true);
                             Music->GetChild(1)->SetChecked(true);
                             Inject(VK_RETURN);
                         }},
                         [&] { return TZOLFolderBrowser::Execute(Home.At("Music"), Paths.get(), Recursive, All, nullptr, u""); }));
    // Music was expanded, so it stands for itself alone and its children speak for themselves.
    // Rock was never opened, so it stands for everything below it.
    EXPECT_EQ(Entries(Paths.get()), (std::vector<std::pair<UnicodeString, bool>>{{Home.At("Music") + u"/", false},
                                                                                {Home.At("Music/Rock") + u"/", true}}));

    // Those folders put back into the tree come out the same.
    std::unique_ptr<TZOLShellTreePaths> Again(TZOLShellTreePaths::Create());
    // A copy goes in, so that Paths stays unchanged for the comparison. With an empty start path,
    // the checked state can only come from this list.
    Again->Assign(Paths.get());
    EXPECT_TRUE(RunModal({[&] { Inject(VK_RETURN); }},
                         [&] { return TZOLFolderBrowser::Execute(u"", Again.get(), Recursive, All, nullptr, u""); }));
    EXPECT_EQ(Entries(Again.get()), Entries(Paths.get()));
}

TEST_F(FolderBrowser, OnlyAMovedDialogLeavesAPlacement)
{
    UnicodeString Path = Home.At("Music");
    (void)RunModal({[&] {
                       WriteControlPng("folder-browser", Null, Dialog());
                       Inject(VK_ESCAPE);
                   }},
                   [&] { return TZOLFolderBrowser::Execute(Path, nullptr, u""); });
    // Opening and closing alone must not write a section; this relies on SetUp having deleted it.
    EXPECT_FALSE(TZOLFolderBrowser::Config()->ExistsSection(u"Dialog"));
    (void)RunModal({[&] {
                       // A shift of 40 to the right with the size kept is enough for the placement
                       // to be stored.
                       Dialog()->SetBounds(Dialog()->Left() + 40, Dialog()->Top(), Dialog()->Width(), Dialog()->Height());
                       Inject(VK_ESCAPE);
                   }},
                   [&] { return TZOLFolderBrowser::Execute(Path, nullptr, u""); });
    EXPECT_TRUE(TZOLFolderBrowser::Config()->ExistsKey(u"Dialog", u"WindowRect"));

    std::unique_ptr<TZOLIniFile> Settings(TZOLIniFile::Create());
    TZOLFileDialog::MRUFolders().SetValue(u"Skins", u"/srv/");
    // The placement goes into the section named here, and the recent folders into a second one
    // with ".MRU" added: the key Skins is read back from "SkinEditor.MRUPaths.MRU".
    TZOLFolderBrowser::ConfigSave(Settings.get(), u"SkinEditor.MRUPaths");
    EXPECT_EQ(Settings->ReadString(u"SkinEditor.MRUPaths.MRU", u"Skins", u""), u"/srv/");
    EXPECT_TRUE(Settings->ExistsKey(u"SkinEditor.MRUPaths", u"WindowRect"));
}

TEST_F(FolderBrowser, ASecondBrowserAnswersFalseAtOnce)
{
    UnicodeString Path, Other;
    // Starts as true, so that false can only come from the inner call.
    bool Second = true;
    (void)RunModal({[&] {
                       // Runs while the first browser is still open. It has to return without a
                       // modal loop of its own, since the Escape for the first browser is only
                       // sent after it.
                       Second = TZOLFolderBrowser::Execute(Other, nullptr, u"");
                       Inject(VK_ESCAPE);
                   }},
                   [&] { return TZOLFolderBrowser::Execute(Path, nullptr, u""); });
    EXPECT_FALSE(Second);
    // The mark of a shown dialog must be gone after closing, or later calls would be turned away
    // as well.
    EXPECT_FALSE(TZOLFolderBrowser::DialogShown());
}

} // namespace
