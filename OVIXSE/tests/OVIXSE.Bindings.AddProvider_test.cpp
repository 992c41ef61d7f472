/*
 * Tests the dialog that picks a component for a binding: how it sorts objects into kinds, how its
 * search box and tabs narrow the list, and what it hands back. The dialog tests run it modally
 * with a list of steps that drive the live dialog, and the last step injects the key that closes
 * it, so the checks after Run see the outcome. Before each test the fixture supplies a test skin
 * and one custom provider, and resets the remembered tab, which outlives a single dialog.
 */
#include "OVIXSE.Bindings.AddProvider.h"

#include "OVIXSEBindingsTestSkin.h"
#include "TestModal.h"

#include "TestZOLControls.h"
#include "ZOL.MUI.h"

#include "VOZ.Manager.h"
#include "VOZ.Skins.Settings.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.SearchBox.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.Controls.TreeList.h"

#include "UI.Forms.h"
#include "UI.Input.h"

#include <memory>
#include <vector>

namespace {

// Custom owns the provider while the manager's list only holds its pointer, so SetUp and TearDown
// have to add and remove it in matching order.
class AddProviderDialog : public TModalTest
{
protected:
    using TDialog = TOVIXSEBindingPropertyEditorAdd;
    void SetUp() override
    {
        TModalTest::SetUp();
        // The remembered tab is static and shared by the tests. A test that leaves it on another
        // tab would make the next dialog open with a narrowed list.
        TDialog::SetRememberedTab(0);
        Skin = std::make_unique<TTestBindingsSkin>();
        Custom.reset(TTestProvider::Make(u"prvCustom", {{u"Value", 'i'}}));
        // The tab test reads this group back as the "Mine" in "Providers - Mine".
        Custom->Annotations()->SetValue(u"CustomGroup", u"Mine");
        VOZManager()->CustomProviders()->Add(Custom.get());
    }
    void TearDown() override
    {
        // The provider leaves the manager's list before it is freed, and the manager goes last, so
        // the list does not keep a pointer to a deleted object.
        VOZManager()->CustomProviders()->Remove(Custom.get());
        Custom.reset();
        Skin.reset();
        VOZManagerFree();
        TModalTest::TearDown();
    }
    bool Run(TComponent*& AResult, std::vector<TModalScript::TStep> ASteps)
    {
        return RunModal(std::move(ASteps), [&] { return TDialog::Execute(nullptr, AResult); });
    }
    static TDialog* Dialog() { return ModalDialog<TDialog>(); }
    static void Search(TDialog* ADialog, const UnicodeString& AText)
    {
        ADialog->edSearch->SetText(AText);
        // The search is run explicitly, so the list is already filtered when the next line of a
        // step reads it.
        ADialog->edSearch->DoSearch();
    }
    static std::vector<UnicodeString> Names(TDialog* ADialog)
    {
        std::vector<UnicodeString> Result;
        TZOLTreeListNode* Root = ADialog->lvProviders->RootNode();
        // Only direct children of the root are read, in their order in the tree, with the name
        // taken from column 0.
        for (Integer I = 0; I < Root->GetChildrenCount(); ++I) Result.push_back(Root->GetChild(I)->GetValue(0));
        return Result;
    }
    static UnicodeString Focused(TDialog* ADialog)
    {
        TZOLTreeListNode* Node = ADialog->lvProviders->FocusedNode();
        // The placeholder text turns a missing focus into a readable mismatch instead of a null
        // dereference.
        return Node ? Node->GetValue(0) : UnicodeString(u"<none>");
    }

    std::unique_ptr<TTestBindingsSkin> Skin;
    std::unique_ptr<TTestProvider> Custom;
};

TEST_F(AddProviderDialog, KindsGoByFormThenCustomProviderThenEverythingElse)
{
    const std::unique_ptr<TForm> Form(TForm::Create(nullptr));
    // Only the provider that SetUp put into CustomProviders is expected as KindProvider. The
    // skin's own objects, and null, fall through to KindOther.
    const struct
    {
        TComponent* Object;
        Integer Kind;
    } Cases[] = {{Form.get(), TDialog::KindForm},
                 {Custom.get(), TDialog::KindProvider},
                 {Skin->Text.get(), TDialog::KindOther},
                 {Skin->Object.get(), TDialog::KindOther},
                 {nullptr, TDialog::KindOther}};
    for (const auto& C : Cases) EXPECT_EQ(TDialog::GetObjectKind(C.Object), C.Kind) << (C.Object ? UTF8Encode(C.Object->Name()) : "nil");
}

TEST_F(AddProviderDialog, TheSearchFiltersNamedObjectsAndFocusesAnExactName)
{
    TComponent* Result = nullptr;
    const bool Ok = Run(Result, {
        [&] {
            TDialog* D = Dialog();
            ASSERT_NE(D, nullptr);
            PumpMessages();
            WriteControlPng("add_provider_dialog", Null, D);
            // The first tab shows all objects, so a kind's tab index is the kind plus one.
            EXPECT_EQ(D->tcGroups->Tabs()->Count(), 5);
            EXPECT_TRUE(D->edSearch->Focused());
            Search(D, u"PRV");
            // Upper-cased on both sides; the unnamed provider never shows; sorted by name.
            EXPECT_EQ(Names(D), (std::vector<UnicodeString>{u"prvCustom", u"prvPlayer", u"prvText"}));
            // "PRV" is no complete name, so the focus goes to the first row.
            EXPECT_EQ(Focused(D), u"prvCustom");
            EXPECT_TRUE(D->btnOk->Enabled());
            Search(D, u"zzz");
            EXPECT_TRUE(Names(D).empty());
            EXPECT_FALSE(D->btnOk->Enabled());
            // Enter is consumed: nothing to close with.
            Press(VK_RETURN);
            EXPECT_EQ(Dialog(), D);
        },
        [&] {
            TDialog* D = Dialog();
            ASSERT_NE(D, nullptr);
            // This equals prvText apart from case, so that row gets the focus although it is the
            // last one in the sorted list.
            Search(D, u"prvtext");
            EXPECT_EQ(Focused(D), u"prvText");
            Search(D, u"Prv");
            EXPECT_EQ(Focused(D), u"prvCustom");
            Press(VK_DOWN);
            EXPECT_EQ(Focused(D), u"prvPlayer");
            // The second press reaches prvText and the third has nowhere to go. Without wrapping,
            // the single Up below then lands on prvPlayer.
            Press(VK_DOWN);
            Press(VK_DOWN);
            EXPECT_EQ(Focused(D), u"prvText");
            Press(VK_UP);
            EXPECT_EQ(Focused(D), u"prvPlayer");
            EXPECT_TRUE(D->edSearch->Focused()) << "the keys stay in the search box";
            Inject(VK_RETURN);
        },
    });
    EXPECT_TRUE(Ok);
    // Enter accepts the row that had the focus when the step ended, prvPlayer.
    EXPECT_EQ(Result, Skin->Player.get());
}

TEST_F(AddProviderDialog, TabsShowOneKindAndTheLastTabIsRemembered)
{
    TComponent* Result = nullptr;
    const bool Ok = Run(Result, {
        [&] {
            TDialog* D = Dialog();
            ASSERT_NE(D, nullptr);
            Search(D, u"prv");
            // The search text stays in force when the tab changes: prvPlayer and prvText still
            // match "prv" but are of another kind.
            D->tcGroups->SetActiveIndex(TDialog::KindProvider + 1);
            EXPECT_EQ(Names(D), std::vector<UnicodeString>{u"prvCustom"});
            EXPECT_TRUE(D->lvProviders->OptionsBehavior()->Groups());
            ASSERT_EQ(D->lvProviders->GroupCount(), 1);
            EXPECT_EQ(D->lvProviders->Group(0)->Caption(), u"Providers - Mine");
            D->tcGroups->SetActiveIndex(TDialog::KindOther + 1);
            EXPECT_EQ(Names(D), (std::vector<UnicodeString>{u"prvPlayer", u"prvText"}));
            EXPECT_FALSE(D->lvProviders->OptionsBehavior()->Groups());
            // F3 in the list goes back to the search box.
            D->lvProviders->SetFocus();
            Press(VK_F3);
            EXPECT_TRUE(D->edSearch->Focused());
            Inject(VK_ESCAPE);
        },
    });
    // Escape returns false and leaves the result null, yet the tab is remembered all the same.
    EXPECT_FALSE(Ok);
    EXPECT_EQ(Result, nullptr);
    EXPECT_EQ(TDialog::RememberedTab(), TDialog::KindOther + 1);
    Run(Result, {
        [&] {
            TDialog* D = Dialog();
            ASSERT_NE(D, nullptr);
            EXPECT_EQ(D->tcGroups->ActiveIndex(), TDialog::KindOther + 1);
            // The tab of all objects has a message of its own, apart from the structure tabs' message 12.
            LangFile()->LoadFromFile(u"english.lng");
            EXPECT_EQ(D->GroupCaption(-1), u"All");
            LangFile()->WriteString(u"MSG", u"12", u"Everything|Layout|Controls");
            EXPECT_EQ(D->GroupCaption(-1), u"All");
            LangFile()->WriteString(u"MSG", u"80", u"Every object");
            EXPECT_EQ(D->GroupCaption(-1), u"Every object");
            // The language file is shared, so the texts written here are dropped before the step
            // ends.
            LangFile()->Clear();
            Inject(VK_ESCAPE);
        },
    });
}

} // namespace
