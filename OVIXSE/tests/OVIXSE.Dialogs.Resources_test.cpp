/*
 * Tests the resource manager form together with the pieces around it: the dialog for new
 * resources, in-place renaming, deletion, the usage search and the ID lists for pickers. Fake
 * property editors stand in for the real ones, so opening an editor merely records the item's ID
 * and may run a hook. The fixture fills a repository, opens the form with settings from a
 * temporary profile folder and answers modal dialogs through scripted steps. Fill the repository
 * before calling Open, because the form builds its list and its usage data on opening. Most checks
 * compare the listed IDs, in row order, with the expected ones.
 */
#include "OVIXSE.Dialogs.Resources.h"

#include "OVIXSEBindingsTestSkin.h"
#include "ResourceTestSkin.h"
#include "TestModal.h"
#include "TestPng.h"
#include "TestZOLControls.h"

#include "OVIXSESkinAnalyzer.h"

#include "OVIX.Core.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.Edit.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.Memo.h"
#include "ZOL.UI.Controls.SearchBox.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.Input.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.PropertyEditors.h"

#include "OS.Clipboard.h"
#include "UI.Actions.h"
#include "UI.Menus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A dialog editor for every resource kind: it notes the items it was opened for and runs Hook.
class TFakeResourceDialogEditor : public TImplements<TZOLPropertyEditor, IZOLPropertyEditorDialog>
{
    RTL_CLASS_INLINE(TFakeResourceDialogEditor, TZOLPropertyEditor)
public:
    using TImplements::TImplements;
    void Edit() override
    {
        // The instance being edited is the repository's collection item, not the resource inside
        // it; the cast relies on that.
        Opened.push_back(static_cast<TZOLResourceCollectionItem*>(Instance())->ID());
        // The hook runs while the editor counts as open, which lets a test act in the middle of an
        // edit.
        if (Hook) Hook();
    }
    // Static, so a test can reach both without holding the editor object. They outlive a test,
    // hence the reset in SetUp.
    static inline std::vector<UnicodeString> Opened;
    static inline std::function<void()> Hook;
};

void RegisterFakeEditors()
{
    // The registration is shared by the whole process, so the static initialiser runs it once
    // however many tests call this.
    static const bool Registered = [] {
        voRegisterSkinResources();
        // These five classes are the kinds that get a tab and an entry in the add menu. Margins
        // and integers are left out on purpose, to show what happens to a kind without a dialog
        // editor.
        for (TZOLResourceClass Class :
             {TZOLResourceClass(ClassOf<TZOLResourceColor>()), TZOLResourceClass(ClassOf<TZOLResourceFont>()),
              TZOLResourceClass(ClassOf<TZOLResourceTexture>()), TZOLResourceClass(ClassOf<TVOZFont>()),
              TZOLResourceClass(ClassOf<TVOZTexture>())})
            TZOLPropertyEditors::Register(Class->TypeInfo(), nullptr, {},
                                          ClassOf<TFakeResourceDialogEditor>());
        return true;
    }();
    (void)Registered;
}

using Strings = std::vector<UnicodeString>;
using TForm = TOVIXSEResourceManagerForm;

class ResourceManager : public ResourceSkinTest
{
protected:
    void SetUp() override
    {
        ResourceSkinTest::SetUp();
        RegisterFakeEditors();
        TFakeResourceDialogEditor::Opened.clear();
        TFakeResourceDialogEditor::Hook = nullptr;
        Folder = MakeTestFolder("ovixse_resource_manager");
        ASSERT_FALSE(Folder.empty());
        // Joining with an empty name ends the path with a separator.
        SetProfilePath(UTF8ToString((Folder / "").string()));
    }
    void TearDown() override
    {
        // The form goes first, while the configuration and the theme it was opened with still
        // exist; the folder is removed after the configuration has been freed.
        Form.reset();
        PumpMessages();
        FreeCoreConfig();
        std::filesystem::remove_all(Folder);
        ResourceSkinTest::TearDown();
    }
    TForm* Open()
    {
        // Frees the former form before the next one is created. With the second reset alone, the
        // new form would be constructed while the old one was still alive.
        Form.reset();
        Form.reset(TForm::Create(nullptr));
        // Settings are loaded before the form is shown, so the first list already follows the
        // stored tab and filter.
        Form->LoadSettings(CoreConfig());
        Form->Show();
        PumpMessages();
        return Form.get();
    }
    // ACall is expected to block in a modal dialog while the steps run against it, so the script
    // must exist before the call. An empty list of steps means that no dialog needs an answer.
    template <class F> void RunModal(std::vector<TModalScript::TStep> ASteps, F&& ACall)
    {
        const std::unique_ptr<TModalScript> Script(TModalScript::Create(std::move(ASteps)));
        ACall();
        ReleaseModifiers(Null);
        EXPECT_TRUE(Script->Finished()) << "the dialog closed before the last step";
    }
    // Gives null when the dialog on top is of another type, which is why the steps assert the
    // result before using it.
    template <class T> static T* Modal() { return dynamic_cast<T*>(TModalScript::ModalForm()); }
    // A step that accepts the new-resource dialog, noting the proposed ID.
    TModalScript::TStep AcceptNewResource(UnicodeString* AProposed = nullptr)
    {
        return [this, AProposed] {
            auto* Dialog = Modal<TZOLInputQueryDialog>();
            ASSERT_NE(Dialog, nullptr);
            // The text is read before the dialog is accepted, while its edit still holds the
            // proposal.
            if (AProposed) *AProposed = Dialog->Edits(0)->Text();
            Dialog->SetModalResult(mrOk);
        };
    }
    Strings IDs() const
    {
        Strings Result;
        TZOLTreeListNodeList* Rows = Form->tlResources->AbsoluteVisibleNodes();
        // Rows that are not resource rows fail the cast and are skipped, so group rows don't
        // disturb the result. Rows hidden by the tab or the filter are not in this list at all.
        for (Integer I = 0; I < Rows->Count(); ++I)
            if (auto* Row = dynamic_cast<TOVIXSEResourceManagerNode*>(Rows->Items(I)))
                Result.push_back(Row->Item()->ID());
        return Result;
    }
    void SelectTab(const UnicodeString& AKind)
    {
        // Tabs are found by caption; a caption that matches none leaves the current tab active.
        for (Integer I = 0; I < Form->tcFilter->Tabs()->Count(); ++I)
            if (Form->tcFilter->Tabs()->Items(I)->Caption() == AKind) Form->tcFilter->SetActiveIndex(I);
        PumpMessages();
    }
    void Search(const UnicodeString& AText)
    {
        Form->seFilter->SetText(AText);
        // The filter is applied by a direct call, so the list is up to date when this returns.
        Form->ApplyFilter();
    }
    // Makes eight items of six classes. Two references lead to Skin.Red, one from the alias and
    // one from the button's colour; the other seven are not referred to. The order of the calls
    // matters, as tests expect the rows in it.
    void FillSample()
    {
        AddRepositoryColor(u"Skin.Red", TAlphaColor(0xFFFF0000));
        AddRepositoryColor(u"Skin.Blue", TAlphaColor(0xFF0000FF));
        AddRepositoryItem<TZOLResourceColor>(u"Skin.Alias")->SetID(u"Skin.Red");
        AddRepositoryItem<TZOLResourceFont>(u"Skin.Font")->SetName(u"DejaVu Sans");
        AddRepositoryItem<TVOZFont>(u"Skin.FontEx")->SetHeight(-16);
        FillTexture(AddRepositoryItem<TVOZTexture>(u"Skin.Button"), 16, 16, 200);
        AddRepositoryItem<TZOLResourceMargins>(u"Skin.Margins");
        AddRepositoryItem<TZOLResourceInteger>(u"Skin.Integer");
        AddItem(u"btnPlay")->Color()->SetID(u"Skin.Red");
    }

    std::filesystem::path Folder;
    std::unique_ptr<TForm> Form;
};

TEST_F(ResourceManager, OneUsageAnalysisPerOpeningAndTheKindsWithADialogEditor)
{
    FillSample();
    Open();
    EXPECT_EQ(Form->UsageAnalyses, 1);
    Strings Tabs;
    for (Integer I = 0; I < Form->tcFilter->Tabs()->Count(); ++I)
        Tabs.push_back(Form->tcFilter->Tabs()->Items(I)->Caption());
    EXPECT_EQ(Tabs, (Strings{LangGet(u"OVIXSEResourceManagerForm", u"L1", u"All"), u"Color", u"Font",
                             u"Texture", u"FontEx", u"TextureEx"}));
    // One entry for each registered class; the first tab, for all kinds, has no counterpart in the
    // menu.
    EXPECT_EQ(Form->pmAdd->Items()->Count(), 5);
    // Margins and Integer items are listed under the first tab, grouped by kind.
    EXPECT_EQ(IDs().size(), 8u);
    EXPECT_TRUE(Form->tlResources->OptionsBehavior()->Groups());
    // The three colours form one group, and the font, extended font, texture, margins and integer
    // add one each: 1 + 5 = 6.
    EXPECT_EQ(Form->tlResources->GroupCount(), 6);
    // Used: Skin.Red (the control and the alias); unused: the rest.
    auto* Red = Form->FindRow(Repository()->FindByID(u"Skin.Red"));
    auto* Blue = Form->FindRow(Repository()->FindByID(u"Skin.Blue"));
    ASSERT_TRUE(Red && Blue);
    EXPECT_TRUE(Red->Used);
    EXPECT_FALSE(Blue->Used);
    EXPECT_EQ(Red->GetValue(3), u"0");
    // Column 3 tells references from resources with a value of their own: "1" for the alias, "0"
    // for Skin.Red.
    EXPECT_EQ(Form->FindRow(Repository()->FindByID(u"Skin.Alias"))->GetValue(3), u"1");
    WriteControlPng("resource_manager", Null, Form.get());
}

TEST_F(ResourceManager, KindTabsTakeExactClassesAndReferencesCanBeHidden)
{
    FillSample();
    Open();
    SelectTab(u"Color");
    EXPECT_EQ(IDs(), (Strings{u"Skin.Red", u"Skin.Blue", u"Skin.Alias"}));
    EXPECT_FALSE(Form->tlResources->OptionsBehavior()->Groups());
    SelectTab(u"Font");
    // TVOZFont also counts as a TZOLResourceFont in the picker lists, but a tab compares the exact
    // class, so Skin.FontEx is not here.
    EXPECT_EQ(IDs(), (Strings{u"Skin.Font"}));
    SelectTab(u"FontEx");
    EXPECT_EQ(IDs(), (Strings{u"Skin.FontEx"}));
    SelectTab(u"Color");
    Form->cbShowReferences->ChangeState(false);
    EXPECT_FALSE(Form->cbShowReferences->Checked());
    // The alias is gone because it takes its colour from Skin.Red.
    EXPECT_EQ(IDs(), (Strings{u"Skin.Red", u"Skin.Blue"}));
    // The search ignores case and narrows what the tab and the check box have left.
    Search(u"blue");
    EXPECT_EQ(IDs(), (Strings{u"Skin.Blue"}));
}

TEST_F(ResourceManager, TheAddMenuOnTheFirstTabAndDirectAddOnAKindTab)
{
    Open();
    EXPECT_EQ(Form->btnAdd->Kind(), TZOLButtonKind::sbkDropDown);
    UnicodeString First;
    UnicodeString Second;
    // The first menu entry makes a colour. Its click blocks in the dialog for the ID, which the
    // step accepts.
    RunModal({AcceptNewResource(&First)}, [&] { Form->pmAdd->Items()->Items(0)->Click(); });
    EXPECT_EQ(First, u"Skin.Color.New");
    EXPECT_EQ(TFakeResourceDialogEditor::Opened, (Strings{u"Skin.Color.New"}));
    SelectTab(u"Color");
    EXPECT_EQ(Form->btnAdd->Kind(), TZOLButtonKind::sbkNormal);
    RunModal({AcceptNewResource(&Second)}, [&] { ClickOnce(Null, Form->btnAdd, {4, 4}); });
    // The plain name is taken by now, so a number follows it; the third resource gets the next
    // one, Skin.Color.New2.
    EXPECT_EQ(Second, u"Skin.Color.New1");
    // Insert does the same.
    RunModal({AcceptNewResource()}, [&] { Form->acNew->Execute(); });
    EXPECT_EQ(IDs(), (Strings{u"Skin.Color.New", u"Skin.Color.New1", u"Skin.Color.New2"}));
    EXPECT_EQ(Form->FocusedItem()->ID(), u"Skin.Color.New2");
    // Each of the three ways to add a resource went on to open the editor for it.
    ASSERT_EQ(TFakeResourceDialogEditor::Opened.size(), 3u);
    EXPECT_TRUE(
        Repository()->FindByID(u"Skin.Color.New2")->Resource()->InheritsFrom(ClassOf<TZOLResourceColor>()));
}

TEST_F(ResourceManager, ResourcesMadeWhileAnEditorRunsAreNamedAfterItsItem)
{
    FillSample();
    Open();
    Strings Proposed;
    // The hook makes two colours while the editor of Skin.Button is open, each through the dialog
    // that proposes an ID.
    TFakeResourceDialogEditor::Hook = [&] {
        for (Integer I = 0; I < 2; ++I)
            RunModal({[&] {
                         auto* Dialog = Modal<TZOLInputQueryDialog>();
                         ASSERT_NE(Dialog, nullptr);
                         Proposed.push_back(Dialog->Edits(0)->Text());
                         Dialog->SetModalResult(mrOk);
                     }},
                     [&] {
                         TZOLResource* Made = nullptr;
                         EXPECT_TRUE(
                             ExecuteCreateNewResourceDialog(Form.get(), ClassOf<TZOLResourceColor>(), Made));
                     });
    };
    // Two resources are made during one edit, yet the count of analyses may rise by just one.
    const Integer Before = Form->UsageAnalyses;
    Form->EditResource(Repository()->FindByID(u"Skin.Button"));
    // The proposals are built on the edited item's ID. The second is Skin.Button2 because the
    // first round has already created Skin.Button1.
    EXPECT_EQ(Proposed, (Strings{u"Skin.Button1", u"Skin.Button2"}));
    // The ID is cleared once the editor has closed, otherwise later resources would still be named
    // after this item.
    EXPECT_TRUE(OVIXSEEditedResourceID().empty());
    // The editor made resources: the list is refreshed.
    EXPECT_EQ(Form->UsageAnalyses, Before + 1);
    EXPECT_NE(Form->FindRow(Repository()->FindByID(u"Skin.Button2")), nullptr);
}

TEST_F(ResourceManager, RenamingInPlaceKeepsTheOldIDOnADuplicateOrAnEmptyText)
{
    FillSample();
    Open();
    SelectTab(u"Color");
    // Renames a row as a user would: F2 opens the in-place edit, the text is replaced and Enter
    // commits it.
    auto Rename = [&](const UnicodeString& AOldID, const UnicodeString& AText,
                      std::vector<TModalScript::TStep> ASteps) {
        Form->tlResources->SetFocusedNode(Form->FindRow(Repository()->FindByID(AOldID)));
        Form->tlResources->SetFocus();
        Null->KeyDown(VK_F2);
        Null->KeyUp(VK_F2);
        PumpMessages();
        ASSERT_TRUE(Form->tlResources->SubClass()->IsEditing());
        // While a cell is being edited the active control is its edit box, not the tree.
        auto* Edit = dynamic_cast<TZOLEdit*>(Screen()->ActiveControl());
        ASSERT_NE(Edit, nullptr);
        Edit->SetText(AText);
        // Enter is pressed inside the modal script because a duplicate ID opens a message box, and
        // the key call can't return before that is answered.
        RunModal(std::move(ASteps), [&] {
            Null->KeyDown(VK_RETURN);
            Null->KeyUp(VK_RETURN);
            PumpMessages();
        });
        PumpMessages();
    };
    UnicodeString Shown;
    Rename(u"Skin.Blue", u"Skin.Red", {[&] {
               auto* Box = Modal<TZOLMessageDialog>();
               ASSERT_NE(Box, nullptr);
               Shown = Box->MessageLabel()->Caption();
               Box->SetModalResult(mrOk);
           }});
    EXPECT_EQ(Shown, Format(LangGetMsg(TForm::MsgDuplicateID), {UnicodeString(u"Skin.Red")}));
    EXPECT_NE(Repository()->FindByID(u"Skin.Blue"), nullptr);
    // No steps are passed: an empty text is dropped without a message.
    Rename(u"Skin.Blue", u"", {});
    EXPECT_NE(Repository()->FindByID(u"Skin.Blue"), nullptr);
    // A rename moves the references along.
    Rename(u"Skin.Red", u"Skin.Crimson", {});
    EXPECT_EQ(Repository()->FindByID(u"Skin.Red"), nullptr);
    EXPECT_EQ(Repository()->FindByID(u"Skin.Alias")->Resource()->ID(), u"Skin.Crimson");
    // The renamed row keeps its place in the list.
    EXPECT_EQ(IDs(), (Strings{u"Skin.Crimson", u"Skin.Blue", u"Skin.Alias"}));
}

TEST_F(ResourceManager, DeleteAsksOnceAndNoKeepsEverything)
{
    FillSample();
    Open();
    SelectTab(u"Color");
    Form->tlResources->SetFocusedNode(Form->FindRow(Repository()->FindByID(u"Skin.Blue")));
    // Both rows are selected, so the deletion covers more than the focused one.
    for (const char16_t* ID : {u"Skin.Red", u"Skin.Blue"})
        Form->FindRow(Repository()->FindByID(ID))->SetSelected(true);
    Integer Asked = 0;
    UnicodeString Question;
    auto Answer = [&](Integer AResult) -> TModalScript::TStep {
        // AResult is captured by value because the step runs after Answer has returned; the
        // counters are captured by reference and belong to the test.
        return [&, AResult] {
            auto* Box = Modal<TZOLMessageDialog>();
            ASSERT_NE(Box, nullptr);
            ++Asked;
            Question = Box->MessageLabel()->Caption();
            Box->SetModalResult(AResult);
        };
    };
    RunModal({Answer(mrNo)}, [&] { Form->acDelete->Execute(); });
    EXPECT_EQ(Asked, 1);
    // The question tells how many of the selected IDs are in use.
    EXPECT_NE(Question.find(u"1 of the 2"), UnicodeString::npos);
    EXPECT_EQ(IDs().size(), 3u);
    RunModal({Answer(mrYes)}, [&] { Form->acDelete->Execute(); });
    EXPECT_EQ(Asked, 2);
    // The alias was not selected and stays, although the item it refers to is gone.
    EXPECT_EQ(IDs(), (Strings{u"Skin.Alias"}));
    EXPECT_EQ(Repository()->FindByID(u"Skin.Red"), nullptr);
}

TEST_F(ResourceManager, CtrlCCopiesTheListedIDs)
{
    FillSample();
    Open();
    // Matches Skin.Blue and Skin.Button, so the copy must hold the filtered list rather than the
    // whole repository or just the focused row. Each ID ends with a line break, the last one too.
    Search(u"skin.b");
    Form->tlResources->SetFocus();
    Null->KeyDown(VK_CONTROL);
    Null->KeyDown('C');
    Null->KeyUp('C');
    Null->KeyUp(VK_CONTROL);
    PumpMessages();
    EXPECT_EQ(Clipboard()->GetAsText(), u"Skin.Blue\r\nSkin.Button\r\n");
}

TEST_F(ResourceManager, SettingsComeBackOnReopening)
{
    FillSample();
    Open();
    SelectTab(u"Color");
    Form->cbShowReferences->SetChecked(false);
    Form->seFilter->SetText(u"red");
    // Saves to the same configuration object that Open reads from, so the new form finds the tab,
    // the check box and the search text.
    Form->SaveSettings(CoreConfig());
    Open();
    EXPECT_EQ(Form->tcFilter->ActiveIndex(), 1);
    EXPECT_FALSE(Form->cbShowReferences->Checked());
    EXPECT_EQ(Form->seFilter->Text(), u"red");
    EXPECT_EQ(IDs(), (Strings{u"Skin.Red"}));
    // Restoring three settings, each of which affects the list, must not repeat the usage
    // analysis.
    EXPECT_EQ(Form->UsageAnalyses, 1);
}

TEST_F(ResourceManager, FindUsagesListsTheLocations)
{
    FillSample();
    Open();
    UnicodeString Caption;
    UnicodeString Text;
    RunModal({[&] {
                 auto* Dialog = Modal<TZOLMemoQueryDialog>();
                 ASSERT_NE(Dialog, nullptr);
                 Caption = Dialog->Caption();
                 Text = Dialog->Memo()->Lines()->GetText();
                 Dialog->SetModalResult(mrOk);
             }},
             [&] { Form->FindUsages(u"Skin.Red"); });
    EXPECT_EQ(Caption, Format(LangGetMsg(TForm::MsgUsagesCaption), {UnicodeString(u"Skin.Red")}));
    // One line for each place: a reference from another resource is marked as coming from the
    // repository, a control's is given as name and property.
    EXPECT_EQ(Text, u"Repository: Skin.Alias\r\nbtnPlay.Color\r\n");
}

TEST_F(ResourceManager, PickerListsTakeTheClassAndItsDescendantsInLogicalOrder)
{
    // Added as 10 before 9 and expected as 9 before 10. Repository order and plain text order
    // would both put Color10 first.
    AddRepositoryColor(u"Skin.Color10", TAlphaColor(0xFF000001));
    AddRepositoryColor(u"Skin.Color9", TAlphaColor(0xFF000002));
    AddRepositoryItem<TVOZFont>(u"Skin.FontEx");
    AddRepositoryItem<TZOLResourceFont>(u"Skin.Font");
    const std::unique_ptr<TZOLStringList> List(TZOLStringList::Create());
    TOVIXSEResourcesEditor::PopulateResourceIDList(List.get(), ClassOf<TZOLResourceColor>());
    EXPECT_EQ(List->ToArray(), (Strings{u"", u"Skin.Color9", u"Skin.Color10"}));
    // The empty first entry has no object, while each other entry carries its resource.
    EXPECT_EQ(List->GetObject(0), nullptr);
    EXPECT_EQ(List->GetObject(1), Repository()->FindByID(u"Skin.Color9")->Resource());
    // The same list is filled again: the colours must be gone, so filling replaces the contents
    // instead of adding to them.
    TOVIXSEResourcesEditor::PopulateResourceIDList(List.get(), ClassOf<TZOLResourceFont>());
    EXPECT_EQ(List->ToArray(), (Strings{u"", u"Skin.Font", u"Skin.FontEx"}));
    // Without a class no resource fits, and just the empty entry remains.
    TOVIXSEResourcesEditor::PopulateResourceIDList(List.get(), nullptr);
    EXPECT_EQ(List->ToArray(), (Strings{u""}));
}

} // namespace
