#include "VOZ.Controls.MusicLibrary.h"

#include "VOZControlFormTestSupport.h"

#include "OVIXMLDataViewsTestStorage.h"
#include "TestModal.h"

#include "VOZ.Controls.Playlist.h"
#include "VOZ.Manager.h"
#include "VOZ.Schema.h"
#include "VOZ.Skins.Theme.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.ScrollBar.h"
#include "ZOL.UI.Dialogs.Input.h"
#include "ZOL.UI.Menus.h"
#include "ZOL.UI.Controls.TextEdit.h"

#include "RTL.Math.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps the pins its provider reported, in order.
class TPinLog final : public TImplements<TInterfacedObject, IVOZBindingClient>
{
    RTL_CLASS_INLINE(TPinLog, TInterfacedObject)
public:
    void ProviderChanged(TObject*, const UnicodeString& ASourcePin) override { Pins.push_back(ASourcePin); }

    std::vector<UnicodeString> Pins;
};

class MusicLibraryControls : public TControlFormTest
{
protected:
    void SetUp() override
    {
        TControlFormTest::SetUp();
        VOZManager()->Manifest()->SetCompatibilityMode(cmvLatest);
        SavedSelected = PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::ShowInfoAboutSelectedFiles);
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::ShowInfoAboutSelectedFiles, false);
        AddLibrary(Storage.get());
        // A one-track album: its row is the whole of its group.
        Storage->Provider()->Strings()->Add(99, u"Single");
        Storage->Provider()->AddRow({{u"ID", 19},
                                     {u"Artist", 3},
                                     {u"Album", 99},
                                     {u"Title", u"Alone"},
                                     {u"Duration", 30.0},
                                     {u"FileSize", Int64(500000)},
                                     {u"FileName", u"/music/Blur/19.mp3"}});
        Tree = NewControl<TVOZMusicLibraryGroupingTree>(Container, {0, 0, 0, 0}, {110, 200});
        Tree->SetName(u"MLGroupingTree");
        Table = NewControl<TVOZMusicLibraryTable>(Container, {110, 0, 0, 0}, {190, 200});
        Table->SetName(u"MLTable");
        Show();
        Tree->SetDataController(Controller.get());
        Table->SetDataController(Controller.get());
        Controller->Refresh();
        Settle();
    }
    void TearDown() override
    {
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::ShowInfoAboutSelectedFiles, SavedSelected);
        Tree->SetDataController(nullptr);
        Table->SetDataController(nullptr);
        Controller.reset();
        Storage.reset();
        TControlFormTest::TearDown();
    }
    void Settle()
    {
        ASSERT_TRUE(PumpUntil([&] { return !Controller->IsFetchingGroupingTree() && !Controller->IsFetchingData(); }));
        PumpMessages();
    }
    [[nodiscard]] TVOZMusicLibraryTableSubClass* View() const { return Table->Engine(); }
    [[nodiscard]] Integer IdOf(TZOLTreeListNode* ANode) const
    {
        return static_cast<TJEBTableViewNode*>(ANode)->Row->Values[size_t(Storage->F(u"ID")->Index())].AsInteger();
    }
    [[nodiscard]] TJEBTableViewNode* Row(Integer AID) const
    {
        TZOLTreeListNode* Root = View()->GetRootNode();
        for (Integer I = 0; I < Root->GetChildrenCount(); ++I)
            if (IdOf(Root->GetChild(I)) == AID) return static_cast<TJEBTableViewNode*>(Root->GetChild(I));
        return nullptr;
    }
    void Select(std::initializer_list<Integer> AIDs)
    {
        View()->SelectNone();
        for (const Integer ID : AIDs)
            View()->SelectObject(Row(ID), tlsaToggle, true);
        PumpMessages();
    }
    template <class I> TInterfacePtr<I> Service(TVOZMusicLibraryCustomControl* AControl, const UnicodeString& APin)
    {
        TInterfacePtr<I> Result;
        EXPECT_TRUE(AControl->QueryService(APin, I::IID, Result.ReleaseAndGetAddressOf())) << UTF8Encode(APin);
        return Result;
    }
    Integer Count() { return Service<IVOZBindingServiceDataInteger>(Table, u"Count")->GetValue(); }
    UnicodeString Text(const UnicodeString& APin) { return Service<IVOZBindingServiceDataText>(Table, APin)->GetText(); }
    Integer GroupMode() { return Service<IVOZBindingServiceDataInteger>(Table, u"GroupMode")->GetValue(); }
    static void SetSelectedInfo(bool AValue)
    {
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::ShowInfoAboutSelectedFiles, AValue);
    }

    std::unique_ptr<TDataViewsStorage> Storage{TDataViewsStorage::Create(nullptr)};
    std::unique_ptr<TJEBDataController> Controller{TJEBDataController::Create(Storage.get())};
    TVOZMusicLibraryGroupingTree* Tree = nullptr;
    TVOZMusicLibraryTable* Table = nullptr;
    bool SavedSelected = false;
};

} // namespace

TEST_F(MusicLibraryControls, SharedControlsCreatedByNameWithTheirServicesInOrder)
{
    EXPECT_EQ(GetClass(u"TVOZMusicLibraryGroupingTree"), ClassOf<TVOZMusicLibraryGroupingTree>());
    EXPECT_EQ(GetClass(u"TVOZMusicLibraryTable"), ClassOf<TVOZMusicLibraryTable>());
    EXPECT_TRUE(Tree->IsShared());
    EXPECT_TRUE(Table->IsShared());
    const std::unique_ptr<TZOLStringList> Names(TZOLStringList::Create());
    Table->GetServiceNames(Names.get());
    // The provider lists its pins by name.
    EXPECT_EQ(Names->GetText(), u"ContentInfo\r\nCount\r\nDuration\r\nGroupMode\r\nGroupModeAvailable\r\nQuickSearch\r\n"
                                u"Size\r\n");
    Names->Clear();
    Tree->GetServiceNames(Names.get());
    EXPECT_EQ(Names->GetText(), u"QuickSearch\r\n");
    EXPECT_EQ(View()->OptionsBehavior()->IncSearchColumnIndex(), 0);
    EXPECT_TRUE(View()->OptionsSelection()->MultiSelect());
    EXPECT_EQ(View()->Style()->GetCollection(), static_cast<TZOLCustomResourceCollection*>(VOZManager()->Theme()));
    // The engines' events are published through the controls.
    for (const char16_t* Name : {u"OnRemovePhysicallyConfirmation", u"OnSelectionChanged", u"OnDrop", u"Style",
                                 u"StyleFilterBox", u"Font", u"ParentBackground"})
        EXPECT_NE(GetPropInfo(Table, Name), nullptr) << UTF8Encode(Name);
    struct TAsker
    {
        void Ask(TObject*, TZOLStringList*, bool&) {}
    } Asker;
    Table->SetEngineEvent<&TOVIXMLTableSubClass::OnRemovePhysicallyConfirmation>(
        TOVIXMLTableRemovePhysicallyConfirmationEvent(&Asker, &TAsker::Ask));
    EXPECT_TRUE(View()->OnRemovePhysicallyConfirmation == TOVIXMLTableRemovePhysicallyConfirmationEvent(&Asker, &TAsker::Ask));
    View()->OnRemovePhysicallyConfirmation = {};

    // Both are stored as links to the one instance and come back into a form.
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    TZOLXMLNode* Node = Document->Add(u"layout");
    Container->Controls()->Save(Node, Schema.get());
    TZOLXMLNode* List = Node->FindNode(u"controls");
    ASSERT_NE(List, nullptr);
    ASSERT_EQ(List->Count(), 2);
    EXPECT_EQ(List->Nodes(0)->Attributes()->GetValue(u"link"), u"MLGroupingTree");
    EXPECT_EQ(List->Nodes(1)->Attributes()->GetValue(u"link"), u"MLTable");
    EXPECT_EQ(List->Nodes(0)->Attributes()->GetValue(u"class"), u"");
    Container->Controls()->Clear();
    EXPECT_EQ(Tree->Parent(), nullptr) << "a container lets go of a shared control, it does not free it";
    Container->Controls()->Load(Node, Schema.get(), Container);
    EXPECT_EQ(Tree->Parent(), Container);
    EXPECT_EQ(Table->Parent(), Container);
}

TEST_F(MusicLibraryControls, TotalsFollowTheSelectionCase)
{
    const Integer All = 19;
    const double AllSeconds = 18 * 60.0 + 171 + 30;
    Select({1, 2});
    EXPECT_EQ(Count(), All) << "ShowInfoAboutSelectedFiles is off";
    EXPECT_DOUBLE_EQ(Table->GetDuration(), AllSeconds);
    EXPECT_EQ(Service<IVOZBindingServiceHint>(Table, u"ContentInfo")->GetHint(), LangGet(u"OVIX", u"N141"));
    // The common playlist settings reach the totals' pins.
    const TInterfacePtr<TPinLog> Log(TPinLog::Create());
    Table->RegisterClient(Log.get());
    SetSelectedInfo(true);
    Table->UnregisterClient(Log.get());
    EXPECT_NE(std::find(Log->Pins.begin(), Log->Pins.end(), u"Count"), Log->Pins.end());
    EXPECT_NE(std::find(Log->Pins.begin(), Log->Pins.end(), u"ContentInfo"), Log->Pins.end());
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Table->GetSize(), 3000000);
    EXPECT_EQ(Text(u"ContentInfo"), VOZFormatContentInfo(2, (61 + 62) * 1000, 3000000));
    EXPECT_EQ(Service<IVOZBindingServiceHint>(Table, u"ContentInfo")->GetHint(), LangGet(u"OVIX", u"N143"));
    // One row in the flat table is no selection to report.
    Select({1});
    EXPECT_EQ(Count(), All);
    // In the thumbnails one row is enough.
    View()->SetViewMode(TJEBTableViewMode::tvmAlbumThumbnails);
    Settle();
    Select({1});
    EXPECT_EQ(Count(), 1);
    // In the group details one row counts only when it is its whole group.
    View()->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    Settle();
    Select({1});
    EXPECT_EQ(Count(), All);
    Select({19});
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Table->GetSize(), 500000);
}

TEST_F(MusicLibraryControls, GroupModeReadsBackTheModeSet)
{
    TInterfacePtr<IVOZBindingServiceActionScroll> Scroll =
        Service<IVOZBindingServiceActionScroll>(Table, u"GroupMode");
    EXPECT_TRUE(Service<IVOZBindingServiceDataBoolean>(Table, u"GroupModeAvailable")->GetValue());
    Scroll->Scroll(1);
    EXPECT_EQ(GroupMode(), 1);
    Integer Min = -1, Max = -1, Page = -1, Delta = -1, Value = -1;
    Scroll->GetScrollInfo(Min, Max, Page, Delta, Value);
    EXPECT_EQ((std::vector<Integer>{Min, Max, Page, Delta, Value}), (std::vector<Integer>{0, 3, 1, 1, 1}));
    for (const Integer Out : {5, -1}) {
        Scroll->Scroll(3);
        Scroll->Scroll(Out);
        EXPECT_EQ(GroupMode(), 0) << Out;
        EXPECT_EQ(View()->ViewMode(), TJEBTableViewMode::tvmDefault);
    }
}

TEST_F(MusicLibraryControls, WantedKeysByLayer)
{
    using S = TShiftState;
    const S None{}, Alt{TShiftStateItem::ssAlt}, Ctrl{TShiftStateItem::ssCtrl}, Shift{TShiftStateItem::ssShift};
    struct TCase
    {
        Word Key;
        S Shift;
        bool Flat;
        bool Thumbnails;
    };
    for (const TCase& C : {TCase{VK_DOWN, None, true, true}, TCase{VK_NEXT, Shift, true, true},
                           TCase{VK_HOME, Ctrl, false, false}, TCase{VK_DOWN, Alt, false, true},
                           TCase{VK_UP, Alt, false, true}, TCase{VK_LEFT, None, true, true},
                           TCase{VK_RIGHT, Shift, false, false}, TCase{VK_LEFT, Alt, false, false},
                           TCase{Word('K'), None, true, true}}) {
        View()->SetViewMode(TJEBTableViewMode::tvmDefault);
        EXPECT_EQ(Table->WantKey(C.Key, C.Shift), C.Flat) << C.Key << " flat";
        View()->SetViewMode(TJEBTableViewMode::tvmAlbumThumbnails);
        EXPECT_EQ(Table->WantKey(C.Key, C.Shift), C.Thumbnails) << C.Key << " thumbnails";
    }
    // Type-to-find reaches the tree too.
    EXPECT_TRUE(Tree->WantKey(Word('K'), None));
    EXPECT_FALSE(Tree->WantKey(VK_END, Alt));
}

TEST_F(MusicLibraryControls, ASearchThatFindsNothingShowsMessage160)
{
    TInterfacePtr<IVOZBindingServiceSearchEdit> Search = Service<IVOZBindingServiceSearchEdit>(Table, u"QuickSearch");
    Search->SetSearchText(u"no such track at all");
    Settle();
    UnicodeString Text;
    Search->GetSearchText(Text);
    EXPECT_EQ(Text, u"no such track at all");
    EXPECT_EQ(View()->BannerText(), LangGetMsg(TVOZMusicLibraryTableSubClass::MessageNothingFound));
    Search->SetSearchText(u"");
    Settle();
    EXPECT_EQ(View()->BannerText(), u"");
    EXPECT_EQ(Search->GetSearchHistory(), VOZSearchHistory());
    // The tree's search is its own text.
    TInterfacePtr<IVOZBindingServiceSearchEdit> TreeSearch =
        Service<IVOZBindingServiceSearchEdit>(Tree, u"QuickSearch");
    TreeSearch->SetSearchText(u"Blur");
    TreeSearch->GetSearchText(Text);
    EXPECT_EQ(Text, u"Blur");
}

TEST_F(MusicLibraryControls, ASavedPresetTurnsTheSubmenuToRemoveAndChecksIt)
{
    TZOLPopupMenu* Menu = View()->CreateColumnsCustomizationMenu({10, 5});
    TMenuItem* Presets = View()->PresetsItem();
    ASSERT_NE(Presets, nullptr);
    EXPECT_EQ(Menu->Items()->Items(0), Presets);
    EXPECT_EQ(Menu->Items()->Items(1)->Caption(), u"-");
    EXPECT_TRUE(Presets->Items(0)->Visible());
    EXPECT_FALSE(Presets->Items(1)->Visible());
    {
        const std::unique_ptr<TModalScript> Script(TModalScript::Create(std::vector<TModalScript::TStep>{[] {
            auto* Dialog = dynamic_cast<TZOLInputQueryDialog*>(TModalScript::ModalForm());
            ASSERT_NE(Dialog, nullptr);
            Dialog->Edits(0)->SetText(u"  Mine  ");
            Dialog->SetModalResult(mrOk);
        }}));
        Presets->Items(0)->Click();
        EXPECT_TRUE(Script->Finished());
    }
    TJEBDataStorageTableViewPresets* Stored = Storage->TableViewPresets();
    ASSERT_EQ(Stored->CustomCount(), 1);
    EXPECT_EQ(Stored->Customs(0)->Name, u"Mine");
    Menu = View()->CreateColumnsCustomizationMenu({10, 5});
    Presets = View()->PresetsItem();
    ASSERT_EQ(Presets->Count(), 4);
    EXPECT_FALSE(Presets->Items(0)->Visible());
    EXPECT_TRUE(Presets->Items(1)->Visible());
    EXPECT_EQ(Presets->Items(1)->Tag(), 0);
    EXPECT_EQ(Presets->Items(3)->Caption(), u"Mine");
    EXPECT_TRUE(Presets->Items(3)->Checked());
    // Another layout: nothing checked, saving offered again.
    View()->TableColumns()->Columns(0)->SetVisible(!View()->TableColumns()->Columns(0)->Visible());
    Presets->Click();
    EXPECT_FALSE(Presets->Items(3)->Checked());
    EXPECT_TRUE(Presets->Items(0)->Visible());
    Presets->Items(3)->Click();
    Presets->Click();
    EXPECT_TRUE(Presets->Items(3)->Checked()) << "the preset's layout is loaded again";
    Presets->Items(1)->Click();
    EXPECT_EQ(Stored->CustomCount(), 0);
}

TEST_F(MusicLibraryControls, EndLoadingMendsOldSkinsAndAMissingTitleFont)
{
    TZOLStyleScrollBox* Box = Tree->StyleScrollBox();
    EXPECT_NE(Box->TextureSizeGripArea()->GetImage(), nullptr);
    VOZManager()->Manifest()->SetCompatibilityMode(TVOZCompatibilityMode::cmv400);
    Tree->EndLoading();
    for (TZOLResourceTexture* Texture : {Box->TextureSizeGripArea(), Box->TextureBackground(TScrollBarKind::sbHorizontal),
                                         Box->TextureThumb(TScrollBarKind::sbHorizontal)}) {
        EXPECT_TRUE(Texture->Overriden());
        EXPECT_TRUE(Texture->GetFrameSize() == TSize{}) << "its own image is empty";
    }
    EXPECT_NE(Box->TextureBackground(TScrollBarKind::sbVertical)->GetImage(), nullptr);

    TJEBStyleTableView* Style = Table->Style();
    Style->GroupDetailsContentOffsets()->SetValue(Rect(3, 4, 5, 6));
    // The skin's theme has no group-details title font: neither an own value nor a master.
    ASSERT_EQ(Style->GroupDetailsTitleFont()->Master(), nullptr);
    ASSERT_TRUE(Style->GroupDetailsTitleFont()->AssignedValues().IsEmpty());
    Table->EndLoading();
    TFont* Header = Style->GroupHeaderFont()->GetFont();
    TFont* Title = Style->GroupDetailsTitleFont()->GetFont();
    EXPECT_EQ(Title->GetHeight(), MulDiv(Header->GetHeight(), 4, 3));
    EXPECT_EQ(Title->GetStyle(), TFontStyles{TFontStyle::fsBold});
    EXPECT_EQ(Style->GroupDetailsTitleOffsets()->GetValue(), Rect(3, 12, 5, 6));
    // A font of its own stays as it is.
    Style->GroupDetailsTitleFont()->SetHeight(-20);
    Table->EndLoading();
    EXPECT_EQ(Style->GroupDetailsTitleFont()->GetFont()->GetHeight(), -20);
}

TEST_F(MusicLibraryControls, BothControlsDrawnInASkinForm)
{
    // White skins under both.
    for (TVOZControl* Control : std::initializer_list<TVOZControl*>{Tree, Table})
        Control->Skin()->ImportImage(MakeSolidImage(8, 8, {255, 255, 255, 255}).get(), 96);
    Table->Style()->SetGroupDetailsWidth(70);
    View()->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    Settle();
    Tree->View()->FullRefresh();
    PumpMessages();
    Paint("ml-controls-tree-and-group-details");
    // The tree's rows and the table's rows leave pixels of their own on the white skin form.
    const TZOLPixel32 TreeRow = At({20, 60}), TableRow = At({200, 60});
    EXPECT_EQ(TreeRow.A, 255);
    EXPECT_EQ(TableRow.A, 255);
}
