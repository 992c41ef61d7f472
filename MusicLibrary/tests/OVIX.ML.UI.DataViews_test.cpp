/*
 * Tests the music library's grouping tree and table against a storage that records what it is
 * asked to do and a backend without a real screen. A test fills the storage, calls Bind to connect
 * the view, acts on nodes or keys, and then reads the recorded calls or the rows left. Timers
 * follow a virtual clock moved by Wait, while image loaders run on real threads and are awaited
 * with PumpUntil. Operations that change the library go through storage capabilities, so several
 * tests run the same action with Capable off and then on.
 */
#include "OVIX.ML.UI.DataViews.h"

#include "JEBViewTest.h"
#include "OVIXMLDataViewsTestStorage.h"

#include "OVIX.FileManager.h"

#include "TestFrames.h"
#include "TestLoop.h"
#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Controls.TreeList.h"

#include "RTL.Conversions.h"
#include "UI.Input.h"
#include "UI.NullBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

// Shared base of both fixtures, with the control under test as TEngine. It adds a virtual wait, a
// library made of real files and a drag to a foreign window.
template <class TEngine> class TDataViewTest : public TJEBViewTest<TEngine, TDataViewsStorage>
{
protected:
    using Base = TJEBViewTest<TEngine, TDataViewsStorage>;

    void TearDown() override
    {
        // The base fixture goes first, so the file manager is finalized and the files deleted only
        // after the fixture's own teardown. FFolder is set by AddFileLibrary alone, so an empty
        // path means there is nothing to undo.
        Base::TearDown();
        if (!FFolder.empty()) {
            TOVIXFileManager::Finalize();
            std::filesystem::remove_all(FFolder);
        }
    }
    void Wait(Cardinal AMs)
    {
        // No real time passes: the clock jumps to its present value plus AMs, and the pump lets
        // the timers that became due run.
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + AMs);
        PumpMessages();
    }
    // The library's tracks as existing files under a folder of the test, with the file manager running.
    void AddFileLibrary()
    {
        // The process ID keeps test processes that run at the same time out of each other's
        // folders.
        FFolder = std::filesystem::temp_directory_path() / ("ml-views-" + std::to_string(getpid()));
        for (const char* Artist : {"Abba", "Beatles", "Blur"})
            std::filesystem::create_directories(FFolder / Artist);
        // The table fixture has already added the library in its SetUp and the tree fixture has
        // not, so it is added only when there are no rows.
        if (this->FStorage->Provider()->Rows.empty()) AddLibrary(this->FStorage.get());
        const UnicodeString Folder = UTF8ToString(FFolder.string());
        for (auto& Row : this->FStorage->Provider()->Rows) {
            Variant& Name = Row[size_t(this->F(u"FileName")->Index())];
            // Only the leading "/music" is replaced: "/music/Abba/1.mp3" becomes the test folder
            // followed by "/Abba/1.mp3". This must happen before Bind, so that the view fetches
            // the new names.
            Name = Folder + VarToStr(Name).substr(UnicodeString(u"/music").size());
            std::ofstream(UTF8Encode(VarToStr(Name))) << "x";
        }
        TOVIXFileManager::Initialize();
    }
    // A press on the row cell ACell of the content, dragged to another program's window; what it got.
    std::map<std::string, std::string> DragOut(Integer ACell)
    {
        const TRect Cell = this->Engine->Content()->RowCells()->Cells(ACell)->GetAbsoluteBounds();
        // The foreign window covers 500 to 700 across and 0 to 200 down on the screen, so the drop
        // point (600, 100) is its centre.
        this->Null->SetOtherProgramWindow(Bounds(500, 0, 200, 200), DROPEFFECT_COPY);
        const TPoint From = this->Host->ClientToScreen({Cell.Left + 20, (Cell.Top + Cell.Bottom) / 2}), To{600, 100};
        Wait(1000);
        this->Null->MouseMove(From);
        this->Null->MouseDown(TMouseButton::mbLeft, From);
        PumpMessages();
        // The pointer travels in four equal steps and the last lands exactly on the target. From X
        // = 40 it passes 180, 320 and 460 and ends at 600.
        for (Integer I = 1; I <= 4; ++I)
            this->Null->MouseMove({From.X + (To.X - From.X) * I / 4, From.Y + (To.Y - From.Y) * I / 4});
        this->Null->MouseUp(TMouseButton::mbLeft, To);
        PumpMessages();
        const TNullBackend::TDropSeen& Seen = this->Null->OtherProgramSaw();
        EXPECT_TRUE(Seen.Dropped);
        // Copied into a map of its own, because Seen refers to data held by the backend.
        return {Seen.Data.begin(), Seen.Data.end()};
    }

    std::filesystem::path FFolder;
};

// ---- The grouping tree ----

class MLGroupingTree : public TDataViewTest<TOVIXMLGroupingTreeSubClass>
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // No library is added here, so each test has to fill the storage before it calls Bind.
        Open({320, 420}, Rect(10, 10, 210, 370));
    }

    // Searches the visible nodes only: an album under a collapsed artist gives nullptr, just like
    // a caption that doesn't exist.
    [[nodiscard]] TJEBGroupingTreeViewNode* Row(const UnicodeString& AText) const
    {
        TZOLTreeListNodeList* Rows = Engine->AbsoluteVisibleNodes();
        for (Integer I = 0; I < Rows->Count(); ++I)
            if (Rows->Items(I)->GetValue(0) == AText) return static_cast<TJEBGroupingTreeViewNode*>(Rows->Items(I));
        return nullptr;
    }
    void Focus(const UnicodeString& AText)
    {
        TJEBGroupingTreeViewNode* Node = Row(AText);
        // A failed assert leaves only this helper and the calling test goes on, so the message
        // names the caption that was missing.
        ASSERT_NE(Node, nullptr) << UTF8Encode(AText);
        Engine->SetFocusedNode(Node);
        // Focusing a node changes the grouping filter, so the fetches that follow must finish
        // before a test looks at rows or request counts.
        Settle();
    }
    [[nodiscard]] std::vector<UnicodeString> Files(Char ALetter = 0) const
    {
        const std::unique_ptr<TZOLStringList> List(TZOLStringList::Create());
        // Letter 0 asks for the files of the focused node, any other letter for the artists that
        // start with it.
        Engine->CollectFiles(ALetter, List.get());
        std::vector<UnicodeString> Result;
        for (Integer I = 0; I < List->Count(); ++I)
            Result.push_back(List->GetString(I));
        // Sorted because these tests compare which files are collected, not their order.
        std::sort(Result.begin(), Result.end());
        return Result;
    }
    [[nodiscard]] static std::vector<UnicodeString> Named(const UnicodeString& AArtist, Integer AFirst, Integer ALast)
    {
        std::vector<UnicodeString> Result;
        for (Integer I = AFirst; I <= ALast; ++I)
            Result.push_back(u"/music/" + AArtist + u"/" + IntToStr(I) + u".mp3");
        // The order is that of text, not of numbers: tracks 7 to 12 come out as 10, 11, 12, 7, 8,
        // 9. Files sorts the same way, so the two lists can be compared directly.
        std::sort(Result.begin(), Result.end());
        return Result;
    }
};

TEST_F(MLGroupingTree, DraggedNodesNameThePlaylistAfterTheirPath)
{
    AddLibrary(FStorage.get());
    Bind();
    EXPECT_TRUE(Engine->OptionsBehavior()->DropSource());
    EXPECT_EQ(Engine->GetPathCaption(), u"") << "the (ALL) entry has no grouping data";
    Focus(u"Beatles");
    EXPECT_EQ(Engine->GetPathCaption(), u"Beatles");
    // The album rows become visible only once the artist is expanded, and Focus finds visible rows
    // only.
    Row(u"Beatles")->SetExpanded(true);
    PumpMessages();
    Focus(u"Beatles album 2");
    EXPECT_EQ(Engine->GetPathCaption(), u"Beatles - Beatles album 2");
    // A folder node: its own caption, not the path above it.
    FController->SetGroupingTreePreset(FController->GroupingTreePresets()->Items(1));
    Settle();
    TJEBGroupingTreeViewNode* Folder = nullptr;
    for (TZOLTreeListNode* Node = Engine->GetRootNode(); Node && !Folder;) {
        TZOLTreeListNodeList* Rows = Engine->AbsoluteVisibleNodes();
        for (Integer I = 0; I < Rows->Count() && !Folder; ++I) {
            auto* Candidate = static_cast<TJEBGroupingTreeViewNode*>(Rows->Items(I));
            // A row without a data node is passed over before its folder flag is read, and an
            // empty caption would make the comparison below prove nothing.
            if (Candidate->DataNode() && Candidate->DataNode()->IsFolderNode() && Candidate->GetValue(0) != u"")
                Folder = Candidate;
        }
        Node = nullptr;
    }
    ASSERT_NE(Folder, nullptr);
    Engine->SetFocusedNode(Folder);
    Settle();
    EXPECT_EQ(Engine->GetPathCaption(), Folder->GetValue(0));
}

// A table's user that wants the file names fetched.
class TFileNameUser : public TImplements<TInterfacedObject, IJEBDataControllerTableDataUser>
{
    RTL_CLASS_INLINE(TFileNameUser, TInterfacedObject)
public:
    // Only the raw pointer is kept, so the field must outlive this object.
    explicit TFileNameUser(TJEBField* AField) : FField(AField) {}
    void GetRequiredFields(TJEBFields* AFields) override { AFields->Add(FField); }

private:
    TJEBField* FField;
};

TEST_F(MLGroupingTree, DraggedFilesComeFromTheFetchedTableOrARequestUnderTheNodesFilter)
{
    AddLibrary(FStorage.get());
    const TInterfacePtr<IJEBDataControllerTableDataUser> User(TFileNameUser::Create(F(u"FileName")));
    // Registered before Bind, so that the first fetch already includes the file names.
    FController->AddListener(User.get());
    Bind();
    Focus(u"Beatles");
    // A table fetched without the file names is of no use.
    FController->RemoveListener(User.get());
    FController->FetchData(false);
    Settle();
    // Counted after the table has settled, so the one extra selection can come only from
    // collecting the files.
    const Integer Requests = FStorage->Provider()->Selections;
    EXPECT_EQ(Files(), Named(u"Beatles", 7, 12));
    EXPECT_EQ(FStorage->Provider()->Selections, Requests + 1);
    // With the user registered again, the next fetch brings the file names and the table can serve
    // the drag by itself.
    FController->AddListener(User.get());
    FController->FetchData(false);
    Settle();
    const Integer Before = FStorage->Provider()->Selections;
    EXPECT_EQ(Files(), Named(u"Beatles", 7, 12));
    EXPECT_EQ(FStorage->Provider()->Selections, Before) << "the complete fetched table is reused";
    // A search text narrows the table, not the drag: every file of the node is asked for.
    FController->SetSearchString(u"Track 8");
    Settle();
    EXPECT_EQ(Files(), Named(u"Beatles", 7, 12));
    EXPECT_GT(FStorage->Provider()->Selections, Before);
    // A letter of the index: every row whose artist starts with it, whatever node is focused.
    std::vector<UnicodeString> B = Named(u"Beatles", 7, 12), Blur = Named(u"Blur", 13, 18);
    B.insert(B.end(), Blur.begin(), Blur.end());
    std::sort(B.begin(), B.end());
    // Beatles is still the focused node, so the Blur files in the result show that a letter
    // ignores the focus. The twelve expected names are tracks 7 to 18.
    EXPECT_EQ(Files(u'B'), B);
    EXPECT_EQ(Files(u'Z'), std::vector<UnicodeString>{});
    FController->RemoveListener(User.get());
    // Without a controller nothing can be dragged.
    Engine->SetDataController(nullptr);
    EXPECT_EQ(Files(), std::vector<UnicodeString>{});
}

TEST_F(MLGroupingTree, ALocalizationRebuildsTheNodesOnTheMainThreadLater)
{
    AddLibrary(FStorage.get());
    Bind();
    Focus(u"Blur");
    const Integer Requests = FStorage->Provider()->Selections;
    static_cast<TZOLCompoundControlSubClass*>(Engine)->Localize(u"OVIXML.Controls");
    EXPECT_EQ(FStorage->Provider()->Selections, Requests) << "nothing happens inside the localization";
    // The rebuilt tree comes after the controller's gathering delay and its tasks.
    for (Integer I = 0; I < 20 && (FStorage->Provider()->Selections == Requests || !Row(u"Blur")); ++I) {
        Wait(100);
        Settle();
    }
    EXPECT_GT(FStorage->Provider()->Selections, Requests) << "the controller refreshed";
    EXPECT_NE(Row(u"Blur"), nullptr);
}

TEST_F(MLGroupingTree, DeleteGoesThroughTheStoragesRemovalByFilter)
{
    AddLibrary(FStorage.get());
    Bind();
    Focus(u"Blur");
    Engine->DeleteSelected();
    EXPECT_TRUE(FStorage->FiltersRemoved.empty());
    EXPECT_NE(Row(u"Blur"), nullptr) << "without the capability nothing happens";
    FStorage->Capable = true;
    Engine->DeleteSelected();
    ASSERT_EQ(FStorage->FiltersRemoved.size(), 1u);
    // The storage gets the filter of the focused node rather than a list of files, so it must
    // equal the controller's current grouping filter.
    EXPECT_EQ(FStorage->FiltersRemoved[0], FController->GroupingFilter());
    EXPECT_EQ(Row(u"Blur"), nullptr);
}

TEST_F(MLGroupingTree, ADragToAnotherProgramCarriesTheFilesAndThePlaylistName)
{
    AddFileLibrary();
    Bind();
    Focus(u"Abba");
    // DragOut takes a cell index, so this makes sure that cell 1 really is the focused Abba row
    // before the press.
    ASSERT_EQ(Engine->Content()->RowCells()->Cells(1)->Data(), Row(u"Abba"));
    std::map<std::string, std::string> Data = DragOut(1);
    ASSERT_TRUE(Data.contains("text/uri-list"));
    ASSERT_TRUE(Data.contains("text/ovix-config"));
    // Track 6 is the last of Abba's six, so finding it shows that the drag reaches the end of the
    // node's files.
    EXPECT_NE(Data["text/uri-list"].find("/Abba/6.mp3"), std::string::npos);
    const std::string& Config = Data["text/ovix-config"];
    // The settings text is UTF-16; its ASCII letters are compared byte by byte.
    std::string Ascii;
    for (const char C : Config)
        if (C) Ascii += C;
    EXPECT_NE(Ascii.find("[OVIX:Playlists]"), std::string::npos) << Ascii;
    EXPECT_NE(Ascii.find("Name=Abba"), std::string::npos) << Ascii;
}

TEST_F(MLGroupingTree, NodeImagesShowTwoFramesPerIndexNormalAndSelected)
{
    AddLibrary(FStorage.get());
    // Four frames of 12 x 12: image 0 normal and selected, image 1 normal and selected.
    Engine->MLStyle()->NodeImages()->ImportImage(TestFrames(4, 12, 12, 200).get(), 96);
    Bind();
    // The index is set on the nodes themselves so that the expected frames are known. A frame is
    // twice the image index, plus one for the selected row.
    Row(u"Abba")->SetImageIndex(1);
    Row(u"Blur")->SetImageIndex(0);
    Focus(u"Blur");
    PumpMessages();
    TZOLCompoundControlContentCellList* Cells = Engine->Content()->RowCells();
    WriteControlPng("ml-grouping-tree-node-images", Null, Host);
    // The colour of frame AFrame as the screen shows it.
    const auto FrameColour = [](Integer AFrame) {
        // Each frame has its own shade: 40, 65, 90 and 115. Frame 2 therefore has red 200, green
        // 165 and blue 90, and no two frames can be confused.
        const Byte Shade = Byte(40 + 25 * AFrame);
        return uint32_t(0xFF000000u | 200u << 16 | uint32_t(255 - Shade) << 8 | Shade);
    };
    const auto RowShows = [&](TZOLTreeListNode* ANode, uint32_t AColour) {
        for (Integer I = 0; I < Cells->Count(); ++I) {
            // Cells are matched to nodes through Data, since the cell's position says nothing
            // about which node it shows.
            if (Cells->Cells(I)->Data() != ANode) continue;
            const TRect R = Cells->Cells(I)->GetAbsoluteBounds();
            const TPoint S = Host->ClientToScreen(R.TopLeft());
            const std::vector<uint32_t> Pixels = Null->Compose(Bounds(S.X, S.Y, R.Width(), R.Height()));
            // A single pixel of the exact colour is enough, so the icon's position within the row
            // doesn't matter.
            return std::find(Pixels.begin(), Pixels.end(), AColour) != Pixels.end();
        }
        return false;
    };
    // Abba has image 1 and isn't focused, so it shows frame 2 and not 3. Blur is focused with
    // image 0 and shows frame 1.
    EXPECT_TRUE(RowShows(Row(u"Abba"), FrameColour(2)));
    EXPECT_FALSE(RowShows(Row(u"Abba"), FrameColour(3)));
    EXPECT_TRUE(RowShows(Row(u"Blur"), FrameColour(1))) << "the selected frame of image 0";
    // The data node's own index for the others; the (ALL) entry has none.
    EXPECT_EQ(RowShows(Row(u"Beatles"), FrameColour(0)), Row(u"Beatles")->ImageIndex() == 0);
    for (Integer Frame = 0; Frame < 4; ++Frame)
        EXPECT_FALSE(RowShows(Row(u"(ALL)"), FrameColour(Frame))) << Frame;
}

// ---- The table ----

class TTestTable : public TOVIXMLTableSubClass
{
    // The class adds no behaviour. It only makes ShortLinkClick public, so a test can follow a
    // link without aiming the mouse at it.
    RTL_CLASS_INLINE(TTestTable, TOVIXMLTableSubClass)
public:
    using TOVIXMLTableSubClass::TOVIXMLTableSubClass;
    using TOVIXMLTableSubClass::ShortLinkClick;
};

class MLTable : public TDataViewTest<TTestTable>
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Open({520, 420}, Rect(10, 10, 490, 370));
        // Needed by the tests that select several tracks at once.
        Engine->OptionsSelection()->SetMultiSelect(true);
        // Bind is left to the tests, because some must change rows, files or capabilities before
        // the view fetches.
        AddLibrary(FStorage.get());
    }
    [[nodiscard]] Integer RowCount() const { return Engine->GetRootNode()->GetChildrenCount(); }
    [[nodiscard]] Integer IdOf(TZOLTreeListNode* ANode) const
    {
        // The position of a value in a row is the index of its field, so the ID is looked up
        // through the field and not by a fixed column.
        return static_cast<TJEBTableViewNode*>(ANode)->Row->Values[size_t(F(u"ID")->Index())].AsInteger();
    }
    // Returns nullptr when no row has the ID, which the deletion tests use to show that a track
    // has gone.
    [[nodiscard]] TJEBTableViewNode* RowOfId(Integer AID) const
    {
        for (Integer I = 0; I < RowCount(); ++I)
            if (IdOf(Engine->RowNode(I)) == AID) return Engine->RowNode(I);
        return nullptr;
    }
    void Select(std::initializer_list<Integer> AIDs)
    {
        bool First = true;
        for (const Integer ID : AIDs) {
            // The first ID also takes the focus, and the IDs are selected in the order given. The
            // drag test relies on that order.
            if (First) Engine->SetFocusedNode(RowOfId(ID));
            Engine->SelectObject(RowOfId(ID), tlsaSelect, true);
            First = false;
        }
        PumpMessages();
    }
    void Press(Word AKey)
    {
        Word Key = AKey;
        Engine->KeyDown(Key, {});
        // The key is set again because KeyDown may have changed the variable it was given.
        Key = AKey;
        Engine->KeyUp(Key, {});
    }
    void SetRow(Integer AID, double ADuration, Int64 ASize)
    {
        // Track IDs start at 1 and follow the order of the rows, so ID 1 is Rows[0]. Call this
        // before Bind, or the table will have fetched the old values.
        auto& Row = FStorage->Provider()->Rows[size_t(AID - 1)];
        Row[size_t(F(u"Duration")->Index())] = ADuration;
        Row[size_t(F(u"FileSize")->Index())] = ASize;
    }
};

TEST_F(MLTable, TheNamedFieldsAreFetchedAndTheKeyIsTheID)
{
    Bind();
    EXPECT_EQ(Engine->KeyField(), F(u"ID"));
    EXPECT_EQ(Engine->FieldFileName(), F(u"FileName"));
    EXPECT_EQ(Engine->FieldFileSize(), F(u"FileSize"));
    EXPECT_EQ(Engine->FieldUserMark(), F(u"UserMark"));
    EXPECT_EQ(Engine->FieldLabels(), nullptr);
    EXPECT_TRUE(Engine->OptionsBehavior()->Deleting());
    EXPECT_TRUE(Engine->OptionsBehavior()->DropSource());
    // Hidden columns still deliver the fields.
    for (Integer I = 0; I < Engine->TableColumns()->Count(); ++I)
        Engine->TableColumns()->Columns(I)->SetVisible(Engine->TableColumns()->Columns(I)->Field() == F(u"Title"));
    const std::unique_ptr<TJEBFields> Required(TJEBFields::Create(false));
    Engine->FetchDataHelper()->GetRequiredFields(Required.get());
    // Only the Title column is visible at this point, so the other names can come only from the
    // view's own needs.
    for (const char16_t* Name : {u"ID", u"Title", u"Duration", u"FileName", u"FileSize", u"UserMark"})
        EXPECT_GE(Required->IndexOf(F(Name)), 0) << UTF8Encode(Name);
}

TEST_F(MLTable, TotalsAddTheRowsValuesAndTheSelectionsValues)
{
    SetRow(1, 120.5, 3000000);
    SetRow(2, 60, 2000000);
    Bind();
    double Duration = 0;
    Int64 Size = 0;
    // The expected totals are summed from the provider's rows, so they include the two changed
    // tracks and all the untouched ones.
    for (const auto& Row : FStorage->Provider()->Rows) {
        Duration += Row[size_t(F(u"Duration")->Index())].AsDouble();
        Size += Row[size_t(F(u"FileSize")->Index())].AsInt64();
    }
    EXPECT_DOUBLE_EQ(Engine->TotalDuration(), Duration);
    EXPECT_EQ(Engine->TotalSize(), Size);
    // Clears whatever is selected after binding, so the sums start at zero. Tracks 1 and 2 then
    // add up to 120.5 + 60 = 180.5 and 3000000 + 2000000 = 5000000.
    Engine->SelectNone();
    PumpMessages();
    EXPECT_EQ(Engine->SelectedDuration(), 0);
    EXPECT_EQ(Engine->SelectedSize(), 0);
    Select({1, 2});
    EXPECT_DOUBLE_EQ(Engine->SelectedDuration(), 180.5);
    EXPECT_EQ(Engine->SelectedSize(), 5000000);
}

TEST_F(MLTable, FindByFileNameComparesAsTheFileSystemDoes)
{
    Bind();
    TJEBTableViewNode* Node = nullptr;
    ASSERT_TRUE(Engine->FindByFileName(u"/music/Blur/14.mp3", Node));
    EXPECT_EQ(IdOf(Node), 14);
    // Only the case of "Blur" differs, and that is enough for a miss. Node still points to track
    // 14 before this call, so the nullptr after it shows that a miss clears the variable.
    EXPECT_FALSE(Engine->FindByFileName(u"/music/blur/14.mp3", Node));
    EXPECT_EQ(Node, nullptr);
    // A file name is accepted as a key here too, although the key field is the ID.
    EXPECT_EQ(Engine->FindNodeByKey(u"/music/Abba/3.mp3"), RowOfId(3));
}

TEST_F(MLTable, DeleteRemovesTheSelectedFilesOnlyThroughTheCapability)
{
    Bind();
    Select({4, 5});
    const Integer Before = RowCount();
    Press(VK_DELETE);
    PumpMessages();
    EXPECT_EQ(RowCount(), Before) << "without the capability nothing changes";
    EXPECT_TRUE(FStorage->Removed.empty());

    FStorage->Capable = true;
    Press(VK_DELETE);
    PumpMessages();
    // Both files arrive in one call, not one call per file.
    ASSERT_EQ(FStorage->Removed.size(), 1u);
    EXPECT_EQ(FStorage->Removed[0].first, (std::vector<UnicodeString>{u"/music/Abba/4.mp3", u"/music/Abba/5.mp3"}));
    // The second value tells whether the files also leave the disk. The Delete key takes them out
    // of the library only.
    EXPECT_FALSE(FStorage->Removed[0].second);
    EXPECT_EQ(RowCount(), Before - 2);
    EXPECT_EQ(RowOfId(4), nullptr);
}

TEST_F(MLTable, FilesLeaveTheDiskOnlyWithTheHandlersConsent)
{
    FStorage->Capable = true;
    Bind();
    Select({7});
    // True asks for removal from the disk as well. The capability is on, so only the missing
    // handler stops it.
    Engine->RemoveSelectedFiles(true);
    EXPECT_TRUE(FStorage->Removed.empty()) << "no handler, no deletion";
    struct TAsker
    {
        bool Answer = false;
        std::vector<UnicodeString> Asked;
        void Ask(TObject*, TZOLStringList* AFiles, bool& AAllowed)
        {
            // The names are copied, so the test can check them after the call without depending on
            // the list it was lent.
            for (Integer I = 0; I < AFiles->Count(); ++I)
                Asked.push_back(AFiles->GetString(I));
            AAllowed = Answer;
        }
    } Asker;
    Engine->OnRemovePhysicallyConfirmation =
        TOVIXMLTableRemovePhysicallyConfirmationEvent(&Asker, &TAsker::Ask);
    Engine->RemoveSelectedFiles(true);
    // The names are compared before the second attempt, because each further question would append
    // to Asked.
    EXPECT_EQ(Asker.Asked, std::vector<UnicodeString>{u"/music/Beatles/7.mp3"});
    EXPECT_TRUE(FStorage->Removed.empty());
    EXPECT_NE(RowOfId(7), nullptr);
    Asker.Answer = true;
    Engine->RemoveSelectedFiles(true);
    ASSERT_EQ(FStorage->Removed.size(), 1u);
    EXPECT_TRUE(FStorage->Removed[0].second);
    EXPECT_EQ(RowOfId(7), nullptr);
}

TEST_F(MLTable, ADragOutCarriesTheSelectedFilesInSelectionOrder)
{
    AddFileLibrary();
    Bind();
    Select({5, 2});
    TZOLCompoundControlContentCellList* Cells = Engine->Content()->RowCells();
    Integer Cell = -1;
    // Finds the cell of track 5, which is already selected. Pressing it must keep the whole
    // selection, otherwise track 2 would be missing from the drag.
    for (Integer I = 0; I < Cells->Count() && Cell < 0; ++I)
        if (Cells->Cells(I)->Data() == RowOfId(5)) Cell = I;
    ASSERT_GE(Cell, 0);
    std::map<std::string, std::string> Data = DragOut(Cell);
    const std::string& List = Data["text/uri-list"];
    const size_t Five = List.find("/Abba/5.mp3"), Two = List.find("/Abba/2.mp3");
    ASSERT_NE(Five, std::string::npos) << List;
    ASSERT_NE(Two, std::string::npos) << List;
    EXPECT_LT(Five, Two) << "the selection's order";
    EXPECT_EQ(List.find("/Abba/1.mp3"), std::string::npos);
}

TEST_F(MLTable, RatingsAreWrittenThroughTheStorage)
{
    Bind();
    Engine->SetNodeMark(RowOfId(2), 4);
    // Without the capability the mark is dropped without an error and nothing reaches the storage.
    EXPECT_TRUE(FStorage->MarksSet.empty());
    FStorage->Capable = true;
    Engine->SetNodeMark(RowOfId(2), 4);
    ASSERT_EQ(FStorage->MarksSet.size(), 1u);
    EXPECT_EQ(FStorage->MarksSet[0].ID, 2);
    EXPECT_EQ(FStorage->MarksSet[0].FileName, u"/music/Abba/2.mp3");
    EXPECT_EQ(FStorage->MarksSet[0].Mark, 4.0f);
}

TEST_F(MLTable, AShortLinkThatRefiltersKeepsTheFocusedTrack)
{
    Bind();
    // The focus is checked by ID later on, not against this pointer, so the test also holds when
    // the refetch builds new nodes.
    TJEBTableViewNode* Track = RowOfId(9);
    Engine->SetFocusedNode(Track);
    PumpMessages();
    TJEBTableViewColumn* Artist = Engine->TableColumns()->FindByField(F(u"Artist"));
    Engine->ShortLinkClick(Track, Artist, 0);
    Settle();
    EXPECT_EQ(RowCount(), 6) << "the table shows the artist's tracks";
    ASSERT_NE(Engine->FocusedNode(), nullptr);
    EXPECT_EQ(IdOf(Engine->FocusedNode()), 9);
    EXPECT_EQ(Engine->MLFetchDataHelper()->PendingFileName, u"") << "cleared once the hold ended";
    // Each track lasts 60 plus its ID, so tracks 7 to 12 give 360 + 57 = 417. The total has to
    // follow the filtered rows, not the whole library.
    EXPECT_DOUBLE_EQ(Engine->TotalDuration(), 6 * 60.0 + (7 + 8 + 9 + 10 + 11 + 12));
}

TEST_F(MLTable, NoLoaderStartsUntilASecondAfterTheLastResize)
{
    FStorage->Capable = true;
    Bind();
    Engine->SetViewMode(TJEBTableViewMode::tvmAlbumRows);
    PumpMessages();
    for (Integer I = 0; I < 5; ++I) {
        // Each pass makes the view 10 narrower, and every resize starts the one-second delay
        // again. Five waits of 300 ms add up to 1500 ms, yet no single gap reaches a second.
        Host->SetBoundsRect(Rect(10, 10, 470 - I * 10, 370));
        Wait(300);
        EXPECT_FALSE(Engine->IsLoadingImages()) << I;
        EXPECT_EQ(FStorage->ArtCalls, 0) << I;
    }
    // With the last 300 ms of the loop this makes a full second since the final resize, and the 50
    // ms after it carry the clock past that limit.
    Wait(700);
    Wait(50);
    // The loader works on its own thread, so its end is awaited in real time and not by moving the
    // virtual clock.
    ASSERT_TRUE(PumpUntil([&] { return FStorage->ArtCalls > 0 && !Engine->IsLoadingImages(); }));
    PumpMessages();
    // The visible rows got their pictures, matched back by key.
    TZOLCompoundControlContentCellList* Cells = Engine->Content()->RowCells();
    ASSERT_GE(Cells->FirstVisible(), 0);
    // Cells that don't stand for a track fail the cast and are skipped.
    for (Integer I = Cells->FirstVisible(); I <= Cells->LastVisible(); ++I)
        if (auto* Row = dynamic_cast<TJEBTableViewNode*>(Cells->Cells(I)->Data())) {
            EXPECT_NE(Row->Image(), nullptr) << IdOf(Row);
        }
    EXPECT_EQ(Engine->GetAlbumImageSize(), (TSize{32, 32}));
}

TEST_F(MLTable, ACancelledLoaderDeliversNothing)
{
    FStorage->Capable = true;
    // Long enough that the loader is still running when the wait for its first call ends, even on a busy machine.
    FStorage->ArtDelay = 250;
    Bind();
    Engine->SetViewMode(TJEBTableViewMode::tvmAlbumRows);
    // Passes the one-second delay, so the loader is due to start.
    Wait(1100);
    Wait(10);
    ASSERT_TRUE(PumpUntil([&] { return FStorage->ArtCalls > 0; }));
    const auto Images = [&] {
        Integer Count = 0;
        for (Integer I = 0; I < RowCount(); ++I)
            Count += Engine->RowNode(I)->Image() ? 1 : 0;
        return Count;
    };
    // The generation number must grow with the cancellation, which sets later deliveries apart
    // from those of the cancelled loader.
    const Integer Generation = Engine->LoaderGeneration();
    // INFINITE waits for the loader to end, so no new image can be queued after this line.
    Engine->CancelLoader(INFINITE);
    EXPECT_GT(Engine->LoaderGeneration(), Generation);
    EXPECT_FALSE(Engine->IsLoadingImages());
    // Images the loader found before it was cancelled and that wait in the queue are dropped.
    const Integer Before = Images();
    PumpMessages();
    EXPECT_EQ(Images(), Before);
}

TEST_F(MLTable, ResizingAndScrollingWhileSlowLoadersRun)
{
    for (Integer Round = 0; Round < 4; ++Round)
        AddLibrary(FStorage.get());
    FStorage->Capable = true;
    FStorage->ArtDelay = 2;
    Bind();
    Engine->SetViewMode(TJEBTableViewMode::tvmAlbumRows);
    for (Integer I = 0; I < 8; ++I) {
        // Width and height both change on every pass, so each one is a real resize: the right edge
        // runs through 470, 450, 430 and the bottom alternates between 370 and 330.
        Host->SetBoundsRect(Rect(10, 10, 470 - (I % 3) * 20, 370 - (I % 2) * 40));
        // Long enough for a loader to start in each round, so the scroll below and the next resize
        // can meet one still at work.
        Wait(1100);
        Wait(5);
        Engine->SetViewport({0, I * 40});
        PumpMessages();
        // A real pause, because the loader thread doesn't follow the virtual clock. The pump after
        // it takes in whatever was delivered meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        PumpMessages();
    }
    // Mainly the loop itself is the test, as it has to finish without a crash or a hang. This line
    // only confirms that loaders did run.
    EXPECT_GT(FStorage->ArtCalls, 0);
}

} // namespace
