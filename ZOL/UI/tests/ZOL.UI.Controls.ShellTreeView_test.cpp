/*
 * Checks a folder tree against a temporary home folder with real directories, registry settings
 * and a bookmarks file. The tests change the disk or a setting, let the tree reload, and compare
 * its captions, focused path and icons with what is there. A reload rebuilds the nodes, so nodes
 * are fetched again afterwards and not kept. The last part swaps in a descendant engine to check
 * that it can supply its own option objects.
 */
#include "ZOL.UI.Controls.ShellTreeView.h"

#include "TestPng.h"
#include "TestShellHome.h"
#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.TreeList.ViewInfo.h"
#include "ZOL.Utils.Registry.h"
#include "ZOL.Utils.Shell.h"

#include "OS.Registry.h"
#include "UI.Forms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace {

// A folder tree on a form over the test's home folder.
class ShellTreeView : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // The home folder has to exist before the tree is created, because the tree reads its
        // places from there.
        FHome = std::make_unique<TTestShellHome>();
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 320, 360);
        Tree = TZOLShellTreeView::Create(Form.get());
        Tree->SetBoundsRect(Rect(10, 10, 310, 350));
        Tree->SetParent(Form.get());
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        // The form goes first, so that the tree is gone before its folders are.
        Form.reset();
        PumpMessages();
        FHome.reset();
        TWindowTest::TearDown();
    }

    [[nodiscard]] UnicodeString Home() const { return FHome->Home(); }
    [[nodiscard]] UnicodeString At(std::string_view AName) const { return FHome->At(AName); }
    // Gives the same place as At, but as a path for the standard library; At gives the string the
    // tree works with.
    [[nodiscard]] std::filesystem::path Disk(std::string_view AName) const { return FHome->Path(AName); }
    [[nodiscard]] TZOLShellTreeViewSubClass* Engine() const { return Tree->SubClass(); }
    // Holds only while favorites are off or empty. With Quick Access shown, that node is child 0
    // and the desktop is child 1.
    [[nodiscard]] TZOLTreeListNode* Desktop() const { return Tree->RootNode()->GetChild(0); }
    // The captions of the node's children, loading them.
    [[nodiscard]] static std::vector<UnicodeString> Captions(TZOLTreeListNode* ANode)
    {
        std::vector<UnicodeString> Result;
        for (Integer I = 0; I < ANode->GetChildrenCount(); ++I)
            Result.push_back(ANode->GetChild(I)->GetValue(0));
        return Result;
    }
    // A node's path ends with the delimiter, unlike Tree->Path(), which has none.
    [[nodiscard]] UnicodeString FocusedPath() const { return Tree->GetNodePath(Tree->FocusedNode()); }
    void SetHiddenSetting(Cardinal AValue)
    {
        const HKEY Key = zoRegCreateKey(HKEY_CURRENT_USER,
                                        u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced");
        // The size of 4 is that of a REG_DWORD. A failed ASSERT leaves this helper, not the test
        // that called it.
        ASSERT_EQ(RegSetValueEx(Key, u"Hidden", REG_DWORD, &AValue, 4), ERROR_SUCCESS);
        zoRegCloseKey(Key);
    }
    // Right-clicks the focused node and chooses the menu's entry AIndex with the keys.
    void ChooseFromContextMenu(Integer AIndex)
    {
        const Integer Row = Engine()->GetRowIndex(Tree->FocusedNode());
        // The focused node needs a row of its own, since the click is aimed at that row's cell.
        ASSERT_GE(Row, 0);
        const TRect R = Engine()->Content()->RowCells()->Cells(Row)->GetAbsoluteBounds();
        // The keys go to the menu once it shows, however long the click takes to open it.
        std::unique_ptr<TZOLTimer> Keys(TZOLTimer::CreateEx(FEvents.On<TNotifyEvent>([&, AIndex](TObject*) {
            // Until the menu shows, a tick does nothing and the next one looks again.
            if (!Engine()->ContextMenu() || !Engine()->ContextMenu()->IsShown()) return;
            // Stopped before the keys go in, or a later tick would send them twice.
            Keys->SetEnabled(false);
            // A fresh menu has nothing selected, so the first Down reaches entry 0 and entry
            // AIndex takes AIndex + 1 of them. For 2 that is three Downs, then Return.
            for (Integer I = 0; I <= AIndex; ++I)
                Inject(VK_DOWN);
            Inject(VK_RETURN);
        }),
                                                            50));
        Keys->Start();
        // The timer is started before the click, because the click may not return until the menu
        // has closed. The timer is freed when this method ends, so its lambda cannot outlive the
        // locals it refers to.
        Null->Click(TMouseButton::mbRight, Tree->ClientToScreen(Point(R.Left + 40, R.CenterPoint().Y)));
        PumpMessages();
    }

    std::unique_ptr<TTestShellHome> FHome;
    std::unique_ptr<TForm> Form;
    TZOLShellTreeView* Tree = nullptr;

private:
    // The lambdas of the timer above.
    class TEvents
    {
    public:
        // The sinks live until the fixture goes, longer than the timers that call them. An event
        // made by On must not be used after that.
        ~TEvents()
        {
            for (TObject* Sink : FSinks)
                delete Sink;
        }
        // An event is an object and one of its methods, so a lambda needs an object to carry it.
        // The caller names the event type, which has to take a single TObject*.
        template <class TEvent, class F> TEvent On(F&& AFunction)
        {
            auto* Sink = TSink::Create(std::function<void(TObject*)>(std::forward<F>(AFunction)));
            FSinks.push_back(Sink);
            return TEvent(Sink, &TSink::Call);
        }

    private:
        class TSink final : public TObject
        {
            RTL_CLASS_INLINE(TSink, TObject)
        public:
            explicit TSink(std::function<void(TObject*)> AFunction) : FFunction(std::move(AFunction)) {}
            void Call(TObject* Sender) { FFunction(Sender); }

        private:
            std::function<void(TObject*)> FFunction;
        };
        std::vector<TObject*> FSinks;
    } FEvents;
};

TEST_F(ShellTreeView, WithoutFavoritesTheDesktopStandsAloneExpanded)
{
    ASSERT_EQ(Tree->RootNode()->GetChildrenCount(), 1);
    EXPECT_TRUE(Desktop()->Expanded());
    EXPECT_EQ(Engine()->QuickAccessNode(), nullptr);
    const std::vector<UnicodeString> Places = Captions(Desktop());
    // Indexing below needs at least one entry, so an empty list stops the test here.
    ASSERT_FALSE(Places.empty());
    EXPECT_EQ(Places[0], u"Home");
    EXPECT_NE(std::find(Places.begin(), Places.end(), u"File System"), Places.end());
    EXPECT_FALSE(Tree->OptionsView()->ShowFavorites());
    EXPECT_FALSE(Tree->SubClass()->OptionsView()->Columns()->Visible());
}

TEST_F(ShellTreeView, SetPathFocusesTheFolderWithOrWithoutTheDelimiter)
{
    for (const UnicodeString& Path : {At("Music/Rock"), At("Music/Rock") + u"/", At("Music/Rock/Missing/Deeper")}) {
        // Going home first makes sure the focus really moves for each path and is not left over
        // from the round before.
        Tree->SetPath(Home());
        // For a path that does not exist the tree stops at the deepest folder that does:
        // Music/Rock/Missing/Deeper ends at Music/Rock.
        Tree->SetPath(Path);
        EXPECT_EQ(FocusedPath(), At("Music/Rock") + u"/") << UTF8Encode(Path);
        EXPECT_EQ(Tree->Path(), At("Music/Rock"));
    }
    // The children come sorted by name; the hidden folder and the archive are left out.
    Tree->SetPath(Home());
    EXPECT_EQ(Captions(Tree->FocusedNode()), (std::vector<UnicodeString>{u"Music"}));
    EXPECT_EQ(Captions(Tree->FocusedNode()->GetChild(0)), (std::vector<UnicodeString>{u"Jazz", u"Rock"}));
}

TEST_F(ShellTreeView, ShowHiddenDefaultFollowsTheSetting)
{
    SetHiddenSetting(1);
    // The step through False makes the next call a change of value, whatever the option held
    // before.
    Tree->OptionsView()->SetShowHidden(TZOLBoolean::False);
    Tree->OptionsView()->SetShowHidden(TZOLBoolean::Default);
    Tree->SetPath(Home());
    EXPECT_EQ(Captions(Tree->FocusedNode()), (std::vector<UnicodeString>{u".config", u".hidden", u".local", u"Music"}));
    SetHiddenSetting(0);
    // The new setting is picked up by the reload. The focus is still on the home folder
    // afterwards.
    Tree->SubClass()->ReloadData();
    EXPECT_EQ(Captions(Tree->FocusedNode()), (std::vector<UnicodeString>{u"Music"}));
}

TEST_F(ShellTreeView, ANewFolderTakesTheNextFreeNumberAndIsFocused)
{
    std::filesystem::create_directories(Disk("Music/New folder"));
    std::filesystem::create_directories(Disk("Music/New folder (2)"));
    Tree->SetPath(At("Music"));
    // The plain name and number 2 are taken, so the new folder becomes number 3. Numbering starts
    // at 2 because the plain name counts as the first.
    Engine()->CreateFolder(u"New folder");
    EXPECT_TRUE(std::filesystem::is_directory(Disk("Music/New folder (3)")));
    EXPECT_EQ(Tree->Path(), At("Music/New folder (3)"));
    EXPECT_EQ(Tree->FocusedNode()->GetValue(0), u"New folder (3)");
}

TEST_F(ShellTreeView, F5RebuildsTheTreeOnTheSamePath)
{
    Tree->SetPath(At("Music/Jazz"));
    // Created after the tree has already gone into Music, so Blues can appear in the list only
    // through the rebuild.
    std::filesystem::create_directories(Disk("Music/Blues"));
    Tree->SetFocus();
    Inject(Word(116));
    PumpMessages();
    EXPECT_EQ(Tree->Path(), At("Music/Jazz"));
    EXPECT_EQ(Captions(Tree->FocusedNode()->Parent()), (std::vector<UnicodeString>{u"Blues", u"Jazz", u"Rock"}));
}

TEST_F(ShellTreeView, TheContextMenuOpensAndMovesToTheTrash)
{
    Tree->OptionsBehavior()->SetSystemMenu(true);
    Tree->SetPath(At("Music"));
    TZOLTreeListNode* Music = Tree->FocusedNode();
    // Collapsed here so that the menu's first entry, which expands the node, has a visible effect.
    Music->SetExpanded(false);
    ChooseFromContextMenu(0);
    // The engine keeps the menu object after it has closed, which lets its entries be counted
    // here.
    ASSERT_NE(Engine()->ContextMenu(), nullptr);
    EXPECT_EQ(Engine()->ContextMenu()->Items()->Count(), 4);
    EXPECT_TRUE(Tree->FocusedNode()->Expanded());

    Tree->SetPath(At("Music/Rock"));
    // Entry 2 moves the folder to the trash. Its files end up below the test's own home folder, in
    // the usual place for a desktop trash.
    ChooseFromContextMenu(2);
    EXPECT_FALSE(std::filesystem::exists(Disk("Music/Rock")));
    EXPECT_TRUE(std::filesystem::exists(Disk(".local/share/Trash/files/Rock")));
    // Reloaded: the folder is gone from the tree and its parent holds the focus.
    EXPECT_EQ(Tree->Path(), At("Music"));
    EXPECT_EQ(Captions(Tree->FocusedNode()), (std::vector<UnicodeString>{u"Jazz"}));
}

TEST_F(ShellTreeView, QuickAccessListsTheBookmarksAndIsSavedOnlyWhenCollapsed)
{
    // Without the bookmarks file there is no Quick Access.
    Tree->OptionsView()->SetShowFavorites(true);
    EXPECT_EQ(Engine()->QuickAccessNode(), nullptr);
    EXPECT_EQ(Tree->RootNode()->GetChildrenCount(), 1);

    std::filesystem::create_directories(Disk(".config/gtk-3.0"));
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the reload. Of the four lines two survive: the first takes its caption from the text
    // after the path, the second its folder's name. The missing folder and the sftp address are
    // dropped.
    std::ofstream(Disk(".config/gtk-3.0/bookmarks"))
        << "file://" << Disk("Music/Jazz").string() << " Late Jazz\nfile://" << Disk("Music").string()
        << "/\nfile:///no/such/folder\nsftp://host/x\n";
    Tree->SubClass()->ReloadData();
    TZOLTreeListNode* Quick = Engine()->QuickAccessNode();
    ASSERT_NE(Quick, nullptr);
    EXPECT_EQ(Tree->RootNode()->GetChild(0), Quick);
    EXPECT_EQ(Quick->GetValue(0), u"Quick Access");
    EXPECT_TRUE(Quick->Expanded());
    EXPECT_EQ(Captions(Quick), (std::vector<UnicodeString>{u"Late Jazz", u"Music"}));
    EXPECT_EQ(Tree->GetNodePath(Quick->GetChild(0)), At("Music/Jazz") + u"/");
    EXPECT_TRUE(Tree->RootNode()->GetChild(1)->Expanded()) << "the desktop follows";

    std::unique_ptr<TZOLIniFile> Settings(TZOLIniFile::Create());
    Engine()->ConfigSave(Settings.get(), u"Dialog", u"Tree");
    // Expanded is the default and leaves no key, so a missing key has to be read as expanded.
    EXPECT_FALSE(Settings->ExistsKey(u"Dialog", u"Tree.QuickAccessExpanded"));
    Quick->SetExpanded(false);
    Engine()->ConfigSave(Settings.get(), u"Dialog", u"Tree");
    // The fallback is true, so a false result proves that the key was written.
    EXPECT_FALSE(Settings->ReadBool(u"Dialog", u"Tree.QuickAccessExpanded", true));
    // Read back, a collapsed Quick Access stays collapsed through a reload.
    Engine()->ConfigLoad(Settings.get(), u"Dialog", u"Tree");
    // The reload makes a new node, which is why the next line asks the engine for it and does not
    // use Quick.
    Tree->SubClass()->ReloadData();
    EXPECT_FALSE(Engine()->QuickAccessNode()->Expanded());
    Tree->OptionsView()->SetShowFavorites(false);
    Engine()->ConfigSave(Settings.get(), u"Other", u"Tree");
    // A fresh section is used, because the key saved earlier is still in the first one.
    EXPECT_FALSE(Settings->ExistsKey(u"Other", u"Tree.QuickAccessExpanded")) << "only with favorites";
}

TEST_F(ShellTreeView, FoldersShowTheirIcons)
{
    Tree->SetPath(At("Music/Rock"));
    PumpMessages();
    WriteControlPng("shell-tree-view", Null, Tree);
    // The icon index for nullptr is that of a plain folder. With five images in the list, an
    // offset of 4 fits only if that index is 0, which makes the desktop's picture the last one.
    EXPECT_EQ(Desktop()->ImageIndex(), Engine()->ShellImageList()->GetIconIndex(nullptr) + 4);
    EXPECT_EQ(Desktop()->GetChild(0)->ImageIndex(), 1);
    EXPECT_EQ(Tree->FocusedNode()->ImageIndex(), Engine()->ShellImageList()->GetIconIndex(nullptr));
    EXPECT_EQ(Engine()->ShellImageList()->Count(), 5);
    // The focused row shows its folder picture: not the background alone.
    const Integer Row = Engine()->GetRowIndex(Tree->FocusedNode());
    const TRect R = Engine()->Content()->RowCells()->Cells(Row)->GetAbsoluteBounds();
    // Equal extremes would mean that the row is one flat colour.
    EXPECT_NE(ExtremeInside(Null, Tree, R, false), ExtremeInside(Null, Tree, R, true));
}


// A descendant engine with view options of its own class, on a tree list of its own.
class TMarkedOptionsView final : public TZOLShellTreeViewOptionsView
{
    // The class adds nothing but its identity, so that InheritsFrom can tell it from the built-in
    // options.
    RTL_CLASS_INLINE(TMarkedOptionsView, TZOLShellTreeViewOptionsView)
public:
    using TZOLShellTreeViewOptionsView::TZOLShellTreeViewOptionsView;
};

class TMarkedShellEngine final : public TZOLShellTreeViewSubClass
{
    RTL_CLASS_INLINE(TMarkedShellEngine, TZOLShellTreeViewSubClass)
public:
    using TZOLShellTreeViewSubClass::TZOLShellTreeViewSubClass;

protected:
    // The engine gets its view options through this method, so overriding it is enough to replace
    // them. The new object wraps the tree list's own options.
    TZOLShellTreeViewOptionsView* CreateShellOptionsView() override
    {
        return TMarkedOptionsView::Create(this, OptionsView());
    }
};

// Derives from the plain tree list and not from the shell tree, so all shell behaviour here comes
// from the engine.
class TMarkedShellTree final : public TZOLCustomTreeList
{
    RTL_CLASS_INLINE(TMarkedShellTree, TZOLCustomTreeList)
public:
    using TZOLCustomTreeList::TZOLCustomTreeList;
    [[nodiscard]] TZOLShellTreeViewSubClass* Engine() const
    {
        // The cast holds because CreateSubClass below makes a shell engine for this control.
        return static_cast<TZOLShellTreeViewSubClass*>(TZOLCompoundControl::SubClass());
    }

protected:
    TZOLCompoundControlSubClass* CreateSubClass() override { return TMarkedShellEngine::Create(this); }
};

TEST_F(ShellTreeView, ADescendantEngineMakesItsOwnOptionWrappers)
{
    auto* Marked = TMarkedShellTree::Create(Form.get());
    Marked->SetBoundsRect(Rect(10, 10, 150, 200));
    Marked->SetParent(Form.get());
    PumpMessages();
    TZOLShellTreeViewSubClass* Own = Marked->Engine();
    ASSERT_TRUE(Own->ShellOptionsView()->InheritsFrom(TMarkedOptionsView::StaticClass()));
    // Only the view options were replaced; the behaviour options keep their built-in class.
    EXPECT_FALSE(Own->ShellOptionsBehavior()->InheritsFrom(TMarkedOptionsView::StaticClass()));
    // The wrappers still steer the engine and assign as the built-in ones do.
    EXPECT_FALSE(Own->OptionsView()->Columns()->Visible());
    // Set through the wrapper and read from the tree list's options, to show that both reach the
    // same state.
    Own->ShellOptionsView()->SetCheckBoxes(true);
    EXPECT_TRUE(Own->OptionsView()->CheckBoxes());
    Tree->OptionsView()->SetShowHidden(TZOLBoolean::True);
    // The source has the built-in class and the target the descendant's, and the value still
    // carries over.
    Own->ShellOptionsView()->Assign(Tree->OptionsView());
    EXPECT_EQ(Own->ShellOptionsView()->ShowHidden(), TZOLBoolean::True);
    ASSERT_EQ(Marked->RootNode()->GetChildrenCount(), 1);
    EXPECT_EQ(Captions(Marked->RootNode()->GetChild(0)).front(), u"Home");
}

} // namespace
