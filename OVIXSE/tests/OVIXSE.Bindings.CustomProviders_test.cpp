/*
 * Tests the editor window that lists the custom providers and lets the user add, search, rename,
 * group, delete and relink them. Providers are made through the manager, the window is opened, and
 * the tests act on its rows, actions and menu, then compare both the rows and the providers behind
 * them. The window is not modal: Open returns while it is still showing, and only the dialogs it
 * raises run inside RunModal. Each test works with its own profile folder, skin and manager.
 */
#include "OVIXSE.Bindings.CustomProviders.h"

#include "OVIXSE.Bindings.Editor.h"
#include "OVIXSE.Dialogs.h"
#include "OVIXSEBindingsTestSkin.h"
#include "TestModal.h"
#include "TestZOLControls.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.TreeList.Editing.h"
#include "ZOL.UI.TreeList.Options.h"

#include "OVIX.Core.h"

#include "VOZ.Manager.h"
#include "VOZ.Providers.Operators.h"
#include "VOZ.Skins.Settings.h"

#include "ZOL.UI.Controls.SearchBox.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Menus.Popup.h"

#include "UI.Actions.h"
#include "UI.Input.h"
#include "UI.Menus.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// The manager's list, not the fixture, keeps track of the providers made here, so TearDown empties
// that list itself.
class CustomProvidersEditor : public TModalTest
{
protected:
    using TDialog = TOVIXSECustomProvidersEditorDialog;
    void SetUp() override
    {
        TModalTest::SetUp();
        Folder = MakeTestFolder("ovixse_custom_providers");
        ASSERT_FALSE(Folder.empty());
        // Joining an empty path adds the trailing separator to the folder.
        SetProfilePath(UTF8ToString((Folder / "").string()));
        Skin = std::make_unique<TTestBindingsSkin>();
    }
    void TearDown() override
    {
        // The window goes first because its rows refer to providers. The providers, skin and
        // manager follow, and the profile folder is removed only after the configuration has been
        // freed.
        if (TDialog* D = TDialog::Instance()) delete D;
        PumpMessages();
        // The loop ends because deleting a provider also takes it out of this list. It works from
        // the end, so the remaining indexes do not shift.
        TVOZCustomProviders* Providers = VOZManager()->CustomProviders();
        while (Providers->Count() > 0) delete Providers->Items(Providers->Count() - 1);
        Skin.reset();
        VOZManagerFree();
        FreeCoreConfig();
        std::filesystem::remove_all(Folder);
        TModalTest::TearDown();
    }
    template <class T> T* Make(const UnicodeString& AName, const UnicodeString& AGroup = {})
    {
        auto* Provider = static_cast<T*>(VOZManager()->CreateProvider(AName, ClassOf<T>()));
        // Without a group no annotation is written at all, which leaves the provider ungrouped.
        if (!AGroup.empty()) Provider->Annotations()->SetValue(u"CustomGroup", AGroup);
        return Provider;
    }
    TDialog* Open()
    {
        // Execute returns with the window open. Messages are pumped so that it has settled before
        // a test reads it.
        TDialog::Execute(nullptr);
        PumpMessages();
        return TDialog::Instance();
    }
    static std::vector<UnicodeString> Names(TDialog* D)
    {
        // Column 0 holds the name; the tests below read the group from column 1 and the class from
        // column 2.
        std::vector<UnicodeString> Result;
        TZOLTreeListNode* Root = D->lvTable->RootNode();
        for (Integer I = 0; I < Root->GetChildrenCount(); ++I) Result.push_back(Root->GetChild(I)->GetValue(0));
        return Result;
    }
    static void Search(TDialog* D, const UnicodeString& AText)
    {
        D->seSearchBox->SetText(AText);
        D->seSearchBox->DoSearch();
    }

    std::filesystem::path Folder;
    std::unique_ptr<TTestBindingsSkin> Skin;
};

TEST_F(CustomProvidersEditor, TwoNewCommutatorsFromTheAddMenu)
{
    TDialog* D = Open();
    WriteControlPng("custom_providers_editor", Null, D);
    // One menu item for each registered kind, in the registry's order.
    ASSERT_EQ(D->pmAdd->Items()->Count(), 11);
    TMenuItem* Commutator = D->pmAdd->Items()->Items(1);
    EXPECT_EQ(Commutator->Caption(), u"LogicalOperatorCommutator");
    // The rename dialog confirms each proposal.
    for (Integer I = 0; I < 2; ++I)
        RunModal({[&] { Inject(VK_RETURN); }}, [&] {
            // The click opens the rename dialog and returns only when that closes, so it has to
            // run inside RunModal.
            Commutator->Click();
            return true;
        });
    EXPECT_EQ(Names(D), (std::vector<UnicodeString>{u"NewLogicalOperatorCommutator", u"NewLogicalOperatorCommutator1"}));
    // The provider added last gets the focus, and the actions checked below depend on it.
    EXPECT_EQ(D->FocusedProvider()->Name(), u"NewLogicalOperatorCommutator1");
    EXPECT_EQ(D->lvTable->FocusedNode()->GetValue(2), u"LogicalOperatorCommutator");
    EXPECT_TRUE(D->acParameters->Enabled());
    EXPECT_TRUE(D->acLinks->Enabled());
}

TEST_F(CustomProvidersEditor, ASearchMatchesNamesAndGroupsAndAMultiplexerHasNoParameters)
{
    Make<TVOZLogicalOperatorCommutator>(u"opVolume", u"Sound");
    Make<TVOZLogicalOperatorMultiplexer>(u"opPick", u"Layout");
    Make<TVOZLogicalOperatorTimer>(u"opClock");
    TDialog* D = Open();
    EXPECT_EQ(Names(D).size(), 3u);
    // Only the group "Sound" can match here, as the name opVolume does not contain the text. Case
    // is ignored.
    Search(D, u"sound");
    EXPECT_EQ(Names(D), std::vector<UnicodeString>{u"opVolume"});
    EXPECT_EQ(D->lvTable->RootNode()->GetChild(0)->GetValue(1), u"Sound");
    // Of opVolume, opPick and opClock only opPick has a p right after "op".
    Search(D, u"opP");
    ASSERT_EQ(Names(D), std::vector<UnicodeString>{u"opPick"});
    D->lvTable->SetFocusedNode(D->lvTable->RootNode()->GetChild(0));
    // A multiplexer's info reports that it cannot be edited, while the map action stays available.
    EXPECT_FALSE(D->acParameters->Enabled());
    EXPECT_TRUE(D->acMap->Enabled());
}

TEST_F(CustomProvidersEditor, DeletingThreeSelectedFreesThemAndKeepsTheOthers)
{
    for (const char16_t* Name : {u"op1", u"op2", u"op3", u"op4", u"op5"}) Make<TVOZLogicalOperatorCommutator>(Name);
    TDialog* D = Open();
    TZOLTreeListNode* Root = D->lvTable->RootNode();
    D->lvTable->SetFocusedNode(Root->GetChild(3));
    // Indexes 0, 2 and 3 are op1, op3 and op4, so op2 and op5 must remain. The focused row, op4,
    // is among those deleted.
    for (Integer I : {0, 2, 3}) Root->GetChild(I)->SetSelected(true);
    bool Deleted = false;
    // DeleteSelected asks first, and the step answers its message box with OK.
    RunModal({[&] {
                  auto* Box = ModalDialog<TZOLMessageDialog>();
                  ASSERT_NE(Box, nullptr);
                  Box->SetModalResult(mrOk);
              }},
             [&] { return Deleted = D->DeleteSelected(); });
    EXPECT_TRUE(Deleted);
    EXPECT_EQ(Names(D), (std::vector<UnicodeString>{u"op2", u"op5"}));
    EXPECT_EQ(VOZManager()->CustomProviders()->Count(), 2);
    // The provider must be gone from the manager as well, not just from the rows.
    EXPECT_EQ(VOZManager()->FindObject(u"op4"), nullptr);
}

TEST_F(CustomProvidersEditor, AMissingSourceIsMarkedUntilTheLinksAreFixed)
{
    auto* Operator = Make<TVOZLogicalOperatorCommutator>(u"opBroken");
    // The source object exists, but the link names a pin that it lacks.
    Operator->Bindings()->AddLink(Skin->Player.get(), u"Missing", u"Value1");
    Make<TVOZLogicalOperatorCommutator>(u"opFine");
    TDialog* D = Open();
    // Image 0 is the one glyph in ilGlyphs, and -1 means that the row has no image.
    EXPECT_EQ(D->FindRow(Operator)->ImageIndex(), 0);
    EXPECT_EQ(D->FindRow(VOZManager()->FindObject(u"opFine"))->ImageIndex(), -1);
    ASSERT_EQ(D->lvTable->OptionsView()->Nodes()->Images(), D->ilGlyphs)
        << "the glyphs while a row is marked";
    EXPECT_EQ(D->ilGlyphs->Count(), 1);
    PumpMessages();
    WriteControlPng("custom_providers_marked", Null, D);
    // The links action works on the focused provider.
    D->lvTable->SetFocusedNode(D->FindRow(Operator));
    // Two dialogs come up in turn, the error about the link and then the bindings editor, and each
    // step closes the one then on top.
    RunModal({[&] { ModalDialog<TOVIXErrorDialog>()->SetModalResult(mrOk); },
              [&] { ModalDialog<TOVIXSEBindingsEditorForm>()->SetModalResult(mrOk); }},
             [&] {
                 D->acLinks->Execute();
                 return 0;
             });
    // Confirming the editor drops the broken link. With no marked row left, the list also lets go
    // of its images.
    EXPECT_EQ(Operator->Bindings()->LinkCount(), 0);
    EXPECT_EQ(D->FindRow(Operator)->ImageIndex(), -1);
    EXPECT_EQ(D->lvTable->OptionsView()->Nodes()->Images(), nullptr);
}

TEST_F(CustomProvidersEditor, ARenameThroughTheNameColumnFollowsTheBindings)
{
    auto* Operator = Make<TVOZLogicalOperatorCommutator>(u"opOld");
    // Here the operator is the source of the button's link, so the rename has to show up in
    // another object's bindings.
    Skin->Object->Bindings()->AddLink(Operator, u"Result", u"Enabled");
    TDialog* D = Open();
    static_cast<TOVIXSECustomProvidersEditorItem*>(D->FindRow(Operator))->SetValue(0, u"opNew");
    EXPECT_EQ(Operator->Name(), u"opNew");
    EXPECT_EQ(Skin->Object->Bindings()->ToString(), u"Button1.Enabled <-> opNew.Result");
    // A name the component refuses leaves it.
    RunModal({[&] { ModalDialog<TZOLMessageDialog>()->SetModalResult(mrOk); }},
             [&] {
                 // Spaces are not allowed in a component name. The refusal brings up a message
                 // box, which the step closes.
                 static_cast<TOVIXSECustomProvidersEditorItem*>(D->FindRow(Operator))->SetValue(0, u"not a name");
                 return 0;
             });
    EXPECT_EQ(Operator->Name(), u"opNew");
    // Column 1 writes the group annotation of the provider.
    static_cast<TOVIXSECustomProvidersEditorItem*>(D->FindRow(Operator))->SetValue(1, u"Logic");
    EXPECT_EQ(Operator->Annotations()->GetValue(u"CustomGroup"), u"Logic");
}

TEST_F(CustomProvidersEditor, TheGroupColumnIsEditedInAComboOfTheRowsGroups)
{
    Make<TVOZLogicalOperatorCommutator>(u"opA", u"Logic");
    Make<TVOZLogicalOperatorCommutator>(u"opB", u"Text");
    Make<TVOZLogicalOperatorCommutator>(u"opC", u"Logic");
    auto* Plain = Make<TVOZLogicalOperatorCommutator>(u"opD");
    TDialog* D = Open();
    TZOLTreeListEditingController* Editing = D->lvTable->SubClass()->EditingController();
    D->lvTable->SubClass()->StartEditing(D->FindRow(Plain), D->lvTable->Columns()->Items(0));
    PumpMessages();
    EXPECT_EQ(dynamic_cast<TZOLComboBox*>(Editing->Edit()), nullptr) << "the name column keeps the text edit";
    // The name edit is cancelled before another cell of the same row is put into editing.
    Editing->Cancel(Editing->Edit());
    PumpMessages();

    D->lvTable->SubClass()->StartEditing(D->FindRow(Plain), D->lvTable->Columns()->Items(1));
    PumpMessages();
    auto* Combo = dynamic_cast<TZOLComboBox*>(Editing->Edit());
    ASSERT_NE(Combo, nullptr);
    // Four rows give two entries: "Logic" is used twice but listed once, and the ungrouped opD
    // adds no empty one.
    ASSERT_EQ(Combo->Items()->Count(), 2);
    EXPECT_EQ(Combo->Items()->GetString(0), u"Logic");
    EXPECT_EQ(Combo->Items()->GetString(1), u"Text");
    Combo->SetText(u"Sound");
    // "Sound" is not in the list, so Apply has to take the typed text and not a selected item.
    Editing->Apply(Combo);
    PumpMessages();
    EXPECT_EQ(Plain->Annotations()->GetValue(u"CustomGroup"), u"Sound") << "a new group may be typed";
}

} // namespace
