/*
 * Tests the registry that describes each kind of custom provider and, through it, creates, names,
 * captions and edits them. A test gets the info object for a provider class, makes a provider with
 * it, and then checks its texts or runs its Edit while a script fills in the modal dialog.
 * Providers made here are collected in a list that TearDown frees before the manager. One test
 * also replaces the global script dialog handler and has to put it back.
 */
#include "OVIXSE.Bindings.CustomProviderInfos.h"

#include "OVIXSEBindingsTestSkin.h"
#include "TestModal.h"

#include "VOZ.Manager.h"
#include "VOZ.Providers.ContextMenu.h"
#include "VOZ.Providers.Operators.h"
#include "VOZ.Script.Providers.h"
#include "VOZ.Skins.Settings.h"

#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Dialogs.Input.h"

#include "OVIXSE.Bindings.LinkEditor.h"
#include "OVIXSE.Dialogs.Registry.h"

#include <memory>
#include <vector>

namespace {

// Made owns the raw pointers put into it, including those from CreateNew, which the tests have to
// add by hand.
class CustomProviderInfos : public TModalTest
{
protected:
    void TearDown() override
    {
        // A created provider is also in the manager's list, so it must be deleted while the
        // manager still exists.
        for (TComponent* Provider : Made) delete Provider;
        VOZManagerFree();
        TModalTest::TearDown();
    }
    // The result is null for a class without a registered info. Make dereferences it unchecked, so
    // it may only be used with registered classes.
    template <class T> const TOVIXSECustomProviderInfo* Info() const
    {
        return TOVIXSECustomProvidersRepository::FindInfo(T::StaticClass());
    }
    template <class T> T* Make(const UnicodeString& AName)
    {
        TComponent* Provider = Info<T>()->CreateProvider(AName);
        Made.push_back(Provider);
        // The cast relies on the info that was looked up for T creating an object of class T.
        return static_cast<T*>(Provider);
    }

    std::vector<TComponent*> Made;
};

TEST_F(CustomProviderInfos, ElevenKindsRegisterInOrderAndAreFoundByTheirExactClass)
{
    std::vector<UnicodeString> Classes;
    for (const TOVIXSECustomProviderInfo* Info : TOVIXSECustomProvidersRepository::Infos())
        Classes.push_back(Info->GetShortClassName());
    // The order matters beyond this test: the add menu of the custom providers editor is expected
    // to show the commutator at index 1, its place in this list.
    EXPECT_EQ(Classes, (std::vector<UnicodeString>{u"CustomContextMenu", u"LogicalOperatorCommutator",
                                                   u"LogicalOperatorCounter", u"LogicalOperatorDelayer",
                                                   u"LogicalOperatorMultiplexer", u"LogicalOperatorTimer",
                                                   u"ScriptableEventHandler", u"ScriptableOperatorCounter",
                                                   u"ScriptableVisualizationHandler", u"StringOperatorConcatenator",
                                                   u"StringOperatorConcatenatorNotificator"}));
    // A class without an entry of its own yields null, not the info of a related class.
    EXPECT_EQ(TOVIXSECustomProvidersRepository::FindInfo(TVOZCustomOperatorProvider::StaticClass()), nullptr);
    // The custom providers editor shows the effect of this: its parameters action is disabled for
    // a multiplexer.
    EXPECT_FALSE(Info<TVOZLogicalOperatorMultiplexer>()->CanEdit());
    EXPECT_TRUE(Info<TVOZLogicalOperatorCommutator>()->CanEdit());
}

TEST_F(CustomProviderInfos, NewProvidersAreProposedUniqueNames)
{
    const TOVIXSECustomProviderInfo* Commutator = Info<TVOZLogicalOperatorCommutator>();
    TComponent* First = nullptr;
    TComponent* Second = nullptr;
    // The rename dialog confirms each proposal.
    ASSERT_TRUE(
        RunModal({[&] { Inject(VK_RETURN); }}, [&] { return Commutator->CreateNew(nullptr, First); }));
    // Stored at once, so TearDown frees the provider even if a later assertion ends the test. It
    // also has to stay alive here, because its name is what makes the second proposal differ.
    Made.push_back(First);
    ASSERT_TRUE(
        RunModal({[&] { Inject(VK_RETURN); }}, [&] { return Commutator->CreateNew(nullptr, Second); }));
    Made.push_back(Second);
    // The first proposal is "New" plus the short class name. With that name taken, the second gets
    // the suffix 1.
    EXPECT_EQ(First->Name(), u"NewLogicalOperatorCommutator");
    EXPECT_EQ(Second->Name(), u"NewLogicalOperatorCommutator1");
    // CreateNew also enters the provider in the manager's list.
    EXPECT_GE(VOZManager()->CustomProviders()->IndexOf(Second), 0);
}

TEST_F(CustomProviderInfos, DescriptionsTellTheParametersAndTheBindings)
{
    TTestBindingsSkin Skin;
    auto* Commutator = Make<TVOZLogicalOperatorCommutator>(u"opAnd");
    // The arguments give the source object, its pin and then the target pin, while the description
    // prints the target first: opAnd.Value1 <-> prvPlayer.Volume.
    Commutator->Bindings()->AddLink(Skin.Player.get(), u"Volume", u"Value1");
    // The local variable hides the fixture's template of the same name, which is why the calls in
    // this test go through this->.
    const TOVIXSECustomProviderInfo* Info = this->Info<TVOZLogicalOperatorCommutator>();
    EXPECT_EQ(Info->GetDescription(Commutator),
              u"opAnd\r\nClass: LogicalOperatorCommutator\r\nopAnd.Value1 <-> prvPlayer.Volume");
    // The bindings editor's cards describe themselves through their kind, else with the base text.
    EXPECT_EQ(TOVIXSECustomProviderInfo::Describe(Commutator), Info->GetDescription(Commutator));
    // TTestProvider has no info of its own, so the text holds just the name and the unshortened
    // class name.
    EXPECT_EQ(TOVIXSECustomProviderInfo::Describe(Skin.Player.get()), u"prvPlayer\r\nClass: TTestProvider");
    Commutator->SetExpression(u"Value1 > 50");
    // The expression line goes between the class and the links.
    EXPECT_EQ(Info->GetCaption(Commutator), u"opAnd\r\nClass: LogicalOperatorCommutator\r\nExpression: Value1 > 50"
                                            u"\r\nopAnd.Value1 <-> prvPlayer.Volume");
    auto* Counter = Make<TVOZLogicalOperatorCounter>(u"opCount");
    // The module is read from the counter, so the test does not depend on its default value.
    EXPECT_EQ(this->Info<TVOZLogicalOperatorCounter>()->GetCaption(Counter),
              u"opCount\r\nClass: LogicalOperatorCounter\r\nModule: " + IntToStr(Counter->Module()));
    auto* Timer = Make<TVOZLogicalOperatorTimer>(u"opTimer");
    Timer->SetInterval(250);
    EXPECT_EQ(this->Info<TVOZLogicalOperatorTimer>()->GetCaption(Timer),
              u"opTimer\r\nClass: LogicalOperatorTimer\r\nInterval: 250");
    auto* Delayer = Make<TVOZLogicalOperatorDelayer>(u"opDelay");
    // Only the presence of a delay line is checked, not its value.
    EXPECT_NE(this->Info<TVOZLogicalOperatorDelayer>()->GetCaption(Delayer).find(u"\r\nDelay: "), UnicodeString::npos);
    auto* Menu = Make<TVOZCustomContextMenu>(u"pmMine");
    EXPECT_EQ(this->Info<TVOZCustomContextMenu>()->GetCaption(Menu), u"pmMine\r\nClass: CustomContextMenu");
    // Without a name the first line is dropped entirely, leaving no blank line before the class.
    Menu->SetName(u"");
    EXPECT_EQ(this->Info<TVOZCustomContextMenu>()->GetCaption(Menu), u"Class: CustomContextMenu");
}

TEST_F(CustomProviderInfos, ACounterModuleOfOneStoresTwo)
{
    auto* Counter = Make<TVOZLogicalOperatorCounter>(u"opCount");
    bool Applied = false;
    // The step runs while Edit waits in its modal dialog, and setting the modal result lets Edit
    // go on to store the values.
    RunModal({[&] {
                  auto* Dialog = ModalDialog<TZOLInputQueryDialog>();
                  ASSERT_NE(Dialog, nullptr);
                  EXPECT_EQ(Dialog->Caption(), u"LogicalOperatorCounter");
                  Dialog->Edits(0)->SetText(u"1");
                  Dialog->Edits(1)->SetText(u"0");
                  Dialog->SetModalResult(mrOk);
              }},
             [&] { return Applied = Info<TVOZLogicalOperatorCounter>()->Edit(nullptr, Counter); });
    EXPECT_TRUE(Applied);
    // The entry 1 is accepted and Edit reports success, but the stored module is raised to 2.
    EXPECT_EQ(Counter->Module(), 2);
}

TEST_F(CustomProviderInfos, TheScriptedCountersParametersTakeEffectOnlyWithAConfirmedScript)
{
    auto* Counter = Make<TVOZScriptableOperatorCounter>(u"scCount");
    const Integer Module = Counter->Module();
    // The handler is global and its replacement captures this test's locals by reference, so the
    // saved one must be restored before they go out of scope.
    const auto Saved = OVIXSEDialogs().Script;
    bool Confirm = false;
    OVIXSEDialogs().Script = [&](TVOZScript* AScript, const UnicodeString& ACaption,
                                 TNotifyEvent AParameters) {
        EXPECT_EQ(AScript, Counter->Script());
        EXPECT_EQ(ACaption, u"scCount");
        if (!AParameters) {
            // The fatal assertions return without a value, which a lambda returning bool cannot
            // do, so the failure is added and false returned by hand.
            ADD_FAILURE() << "no parameters command";
            return false;
        }
        // The parameters dialog opens from inside the script handler, so this modal run is nested
        // in the call to Edit.
        RunModal({[&] {
                     auto* Dialog = ModalDialog<TZOLInputQueryDialog>();
                     ASSERT_NE(Dialog, nullptr);
                     EXPECT_EQ(Dialog->Caption(), u"ScriptableOperatorCounter");
                     Dialog->Edits(0)->SetText(u"5");
                     Dialog->Edits(1)->SetText(u"3");
                     Dialog->Edits(2)->SetText(u"Counts");
                     Dialog->SetModalResult(mrOk);
                 }},
                 [&] {
                     AParameters(nullptr);
                     return true;
                 });
        // Both runs type the same values, so only this answer decides whether they reach the
        // counter.
        return Confirm;
    };
    const TOVIXSECustomProviderInfo* ScriptedCounter = Info<TVOZScriptableOperatorCounter>();
    EXPECT_FALSE(ScriptedCounter->Edit(nullptr, Counter));
    EXPECT_EQ(Counter->Module(), Module) << "a cancelled script drops the working values";
    EXPECT_EQ(Counter->Hint(), u"");
    Confirm = true;
    EXPECT_TRUE(ScriptedCounter->Edit(nullptr, Counter));
    OVIXSEDialogs().Script = Saved;
    // The three edits map in order to the module, the default position and the hint.
    EXPECT_EQ(Counter->Module(), 5);
    EXPECT_EQ(Counter->PositionDefault(), 3);
    EXPECT_EQ(Counter->Hint(), u"Counts");
}

TEST_F(CustomProviderInfos, AnExpressionIsEditedWithThePresentersVariables)
{
    auto* Concatenator = Make<TVOZStringOperatorConcatenator>(u"opText");
    bool Applied = false;
    RunModal({[&] {
                  auto* Editor = ModalDialog<TOVIXSEBindingLinkEditorForm>();
                  ASSERT_NE(Editor, nullptr);
                  // Nine variables of each sort make 18 editors with indexes 0 to 17, so index 18
                  // must give null.
                  ASSERT_NE(Editor->FindVariableEditor(17), nullptr) << "%Value1..9 and %TextValue1..9";
                  EXPECT_EQ(Editor->FindVariableEditor(18), nullptr);
                  Editor->gbExpression->CheckBox()->SetChecked(true);
                  Editor->edExpression->SetText(u"%TextValue1 - %TextValue2");
                  Editor->SetModalResult(mrOk);
              }},
             [&] { return Applied = Info<TVOZStringOperatorConcatenator>()->Edit(nullptr, Concatenator); });
    EXPECT_TRUE(Applied);
    EXPECT_EQ(Concatenator->Expression(), u"%TextValue1 - %TextValue2");
}

TEST_F(CustomProviderInfos, ANewVisualizationHandlerIsBoundToTheVisualizationProvider)
{
    auto* Handler = Make<TVOZScriptableVisualizationHandler>(u"vhMine");
    // The link comes from CreateProvider itself, as no dialog or AddLink is involved. The count is
    // asserted first because Links(0) is read next.
    ASSERT_EQ(Handler->Bindings()->LinkCount(), 1);
    TVOZBindingLink* Link = Handler->Bindings()->Links(0);
    EXPECT_EQ(Link->SourcePin(), u"DisplayValue");
    EXPECT_EQ(Link->TargetPin(), u"Action");
}

} // namespace
