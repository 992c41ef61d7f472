/*
 * Runs the bindings editor form against a small test skin and checks what it shows and what it
 * writes back. Bindings are placed on the skin's object with Bind, then loaded as provider cards
 * and wires around one target card. Tests that need a visible form call Open and work on the
 * fixture's own editor without a modal loop. Tests of OK and Cancel start a modal run instead,
 * whose scripted steps find the form that the call itself created. Both routes start from the same
 * bindings, so the state after Save, OK or Cancel can be read directly from the skin.
 */
#include "OVIXSE.Bindings.Editor.h"

#include "OVIXSE.Bindings.LinkEditor.h"
#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Dialogs.h"
#include "OVIXSEBindingsTestSkin.h"
#include "TestModal.h"
#include "TestZOLControls.h"

#include "ZOL.MUI.h"

#include "OVIX.Core.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.UI.Controls.Edit.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.Memo.h"
#include "ZOL.UI.Controls.TextEdit.h"

#include "UI.Actions.h"
#include "UI.Input.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using THelper = TOVIXSEBindingPropertyEditorHelper;

// Takes the captions in property order, so a single vector comparison checks the names, the number
// and the order of a card's rows.
std::vector<UnicodeString> Rows(TZOLBindingSurfaceObject* ACard)
{
    std::vector<UnicodeString> Result;
    for (Integer I = 0; I < ACard->Properties()->Count(); ++I) Result.push_back(ACard->Properties()->Items(I)->Caption());
    return Result;
}

// Fixture holding the profile folder, the skin and, for the tests that call Open, an editor. Tests
// which run the form through Execute leave Editor empty.
class BindingsEditor : public TModalTest
{
protected:
    using TEditor = TOVIXSEBindingsEditorForm;
    void SetUp() override
    {
        TModalTest::SetUp();
        Profile = MakeTestFolder("ovixse_bindings_editor");
        ASSERT_FALSE(Profile.empty());
        // Appending an empty name gives the path a trailing separator, so "x" becomes "x/" and is
        // passed on as a folder.
        SetProfilePath(UTF8ToString((Profile / "").string()));
        Skin = std::make_unique<TTestBindingsSkin>();
    }
    void TearDown() override
    {
        // The editor was loaded from bindings that belong to the skin's object, so it goes first.
        // The configuration is released while its profile folder still exists, and the folder is
        // deleted after that.
        Editor.reset();
        Skin.reset();
        FreeCoreConfig();
        std::filesystem::remove_all(Profile);
        TModalTest::TearDown();
    }
    TVOZBindings* Bindings() const { return Skin->Object->Bindings(); }
    // Without AFormat the link gets an empty text format, which is how plain bindings are made in
    // these tests.
    void Bind(TComponent* AProvider, const UnicodeString& ASourcePin, const UnicodeString& ATargetPin,
              const UnicodeString& AFormat = {})
    {
        TVOZBindingLink* Link = Bindings()->AddLink(AProvider, ASourcePin, ATargetPin);
        Link->SetTextFormat(AFormat);
    }
    // An editor shown without its modal loop, loaded from the object's bindings.
    TEditor* Open()
    {
        // The fixture owns the form. Load comes before Show so that the cards and wires exist when
        // the pumped messages are handled.
        Editor.reset(TEditor::Create(nullptr));
        Editor->Load(Bindings());
        Editor->Show();
        PumpMessages();
        return Editor.get();
    }
    // Counts provider cards only; the target card is reached through Target() and is not among
    // Sources(), so an index here never means the target.
    TZOLBindingSurfaceObject* Card(Integer AIndex) const { return Editor->vbDisplay->Sources()->Items(AIndex)->Data(); }
    TZOLBindingSurfaceLink* Wire(Integer AIndex) const { return Editor->vbDisplay->Links()->Items(AIndex); }
    // Runs the form as its callers do, through the static Execute, and gives back its result: true
    // after OK, false after Cancel. The steps run inside the modal loop and fetch the form with
    // ModalDialog.
    bool Execute(std::vector<TModalScript::TStep> ASteps)
    {
        return RunModal(std::move(ASteps), [&] { return TEditor::Execute(Bindings()); });
    }

    std::filesystem::path Profile;
    std::unique_ptr<TTestBindingsSkin> Skin;
    std::unique_ptr<TEditor> Editor;
};

TEST_F(BindingsEditor, TheHelperReadsTargetPinsAndSourcePinKinds)
{
    const std::unique_ptr<TZOLStringList> Pins(THelper::GetTargetPins(Skin->Object.get()));
    ASSERT_EQ(Pins->Count(), 4);
    // The pins come back sorted, with a line break after the last one too. Each entry carries a
    // tag in its object slot, so index 0 is "Action" with vbpfAction and index 3 is "Value" with
    // vbpfCurrentValue.
    EXPECT_EQ(Pins->GetText(), u"Action\r\nCaption\r\nEnabled\r\nValue\r\n");
    EXPECT_EQ(zoObjectToTag(Pins->GetObject(0)), vbpfAction);
    EXPECT_EQ(zoObjectToTag(Pins->GetObject(3)), vbpfCurrentValue);
    // An object with no target pins gives an empty list and not a null pointer, so a caller can
    // count it but still has to free it.
    const std::unique_ptr<TZOLStringList> None(THelper::GetTargetPins(Skin->Unnamed.get()));
    EXPECT_EQ(None->Count(), 0);

    // Kinds is a bit set: "Play" has two bits, 0x1 and 0x400, so 0x401 is expected. The lookup
    // ignores case, as "track2" finds Track2. A missing pin, an object asked for one of its target
    // pins and a null provider each give 0 and do not fail.
    const struct
    {
        TComponent* Provider;
        const char16_t* Pin;
        Cardinal Kinds;
    } Cases[] = {{Skin->Text.get(), u"Title", 0x80},
                 {Skin->Text.get(), u"track2", 0x20},
                 {Skin->Player.get(), u"Play", 0x1 | 0x400},
                 {Skin->Player.get(), u"Volume", 0x2},
                 {Skin->Player.get(), u"Missing", 0},
                 {Skin->Object.get(), u"Caption", 0},
                 {nullptr, u"Title", 0}};
    for (const auto& C : Cases)
        EXPECT_EQ(THelper::GetSourcePinKinds(C.Provider, C.Pin), C.Kinds) << UTF8Encode(C.Pin);
    // The two bits of "Play" become two lines under the heading.
    EXPECT_EQ(THelper::GetSourcePinHint(Skin->Player.get(), u"Play"), u"Source pin\r\n+ Action\r\n+ Hint");
}

TEST_F(BindingsEditor, AnObjectWithoutBindingsShowsItsTargetCardAlone)
{
    Open();
    TZOLBindingSurfaceObject* Target = Editor->vbDisplay->Target();
    EXPECT_EQ(Target->Caption(), u"Button1");
    EXPECT_EQ(Target->Component(), Skin->Object.get());
    EXPECT_EQ(Rows(Target), (std::vector<UnicodeString>{u"Action", u"Caption", u"Enabled", u"Value"}));
    EXPECT_EQ(Editor->vbDisplay->Sources()->Count(), 0);
    EXPECT_EQ(Editor->Errors()->Count(), 0);
    // Nothing is selected after loading, so both actions start disabled.
    EXPECT_FALSE(Editor->acEdit->Enabled());
    EXPECT_FALSE(Editor->acDelete->Enabled());
}

TEST_F(BindingsEditor, TwoBindingsOfOneProviderGiveOneCardAndTwoWires)
{
    Bind(Skin->Text.get(), u"Title", u"Caption", u"[%v]");
    // Track10 is bound on purpose: in plain text order it would stand before Track2, because "1"
    // sorts before "2".
    Bind(Skin->Text.get(), u"Track10", u"Value");
    Open();
    // A fatal check, because Card(0) below needs the card to exist. Two links with the same
    // provider must share it.
    ASSERT_EQ(Editor->vbDisplay->Sources()->Count(), 1);
    EXPECT_EQ(Card(0)->Caption(), u"prvText");
    // Digit runs compare as numbers.
    EXPECT_EQ(Rows(Card(0)), (std::vector<UnicodeString>{u"Artist", u"Title", u"Track2", u"Track10"}));
    ASSERT_EQ(Editor->vbDisplay->Links()->Count(), 2);
    EXPECT_EQ(Wire(0)->TextFormat, u"[%v]");

    // The target pin "Caption" is wired: a second wire to it is refused, another pin takes one.
    TZOLBindingSurfaceHitTest From(Editor->vbDisplay);
    // The hit tests are filled by hand to stand for a drag from row 0 of the provider card,
    // "Artist", to a row of the target.
    From.HitObject = Card(0);
    From.HitIndex = 0;
    TZOLBindingSurfaceHitTest To(Editor->vbDisplay);
    To.HitObject = Editor->vbDisplay->Target();
    // Rows follow the order Action, Caption, Enabled, Value, so 1 is the wired "Caption" and 2 is
    // the free "Enabled".
    To.HitIndex = 1;
    EXPECT_FALSE(Editor->vbDisplay->CanLink(&From, &To));
    To.HitIndex = 2;
    EXPECT_TRUE(Editor->vbDisplay->CanLink(&From, &To));

    // Saves into the very bindings the editor was loaded from. The count must stay 2: the saved
    // links replace the old ones, where appending would give 4.
    Editor->Save(Bindings());
    EXPECT_EQ(Bindings()->LinkCount(), 2);
    EXPECT_EQ(Bindings()->Links(0)->TargetPin(), u"Caption");
    EXPECT_EQ(Bindings()->Links(0)->TextFormat(), u"[%v]");
    EXPECT_EQ(Bindings()->Links(1)->SourcePin(), u"Track10");
}

TEST_F(BindingsEditor, TextWiresCarryTheFormatLineAndActionWiresPointBothWays)
{
    Bind(Skin->Text.get(), u"Title", u"Caption", u"%v!");
    Bind(Skin->Player.get(), u"Play", u"Action");
    Bind(Skin->Text.get(), u"Track2", u"Value");
    Open();
    ASSERT_EQ(Editor->vbDisplay->Links()->Count(), 3);
    TZOLBindingSurfaceHitTest Hit(Editor->vbDisplay);
    // Reuses one hit test and changes just its object, so a call leaves Hit pointing at the wire
    // it was given.
    const auto HintOf = [&](TZOLBindingSurfaceLink* ALink) {
        Hit.HitObject = ALink;
        return Editor->GetHint(&Hit);
    };
    // Wires are recognised by their target pin, which keeps the checks independent of the order in
    // which the editor built them.
    for (Integer I = 0; I < 3; ++I) {
        TZOLBindingSurfaceLink* Link = Wire(I);
        const UnicodeString Target = Link->TargetProperty()->Caption();
        SCOPED_TRACE(UTF8Encode(Target));
        if (Target == u"Caption") {
            // The format line appears for the wire that has a format. The wire to "Value" also
            // carries text but has none, so its hint stops after the expression.
            EXPECT_EQ(HintOf(Link), u"Expression: -\r\nFormat Line: %v!");
            EXPECT_FALSE(Link->HasSourceArrow());
        } else if (Target == u"Action") {
            EXPECT_EQ(HintOf(Link), u"Expression: -");
            EXPECT_TRUE(Link->HasTargetArrow());
            // An action wire has arrows at both ends, while the text wires have no arrow at the
            // source.
            EXPECT_TRUE(Link->HasSourceArrow());
        } else {
            EXPECT_EQ(HintOf(Link), u"Expression: -");
            EXPECT_TRUE(Link->HasTargetArrow());
            EXPECT_FALSE(Link->HasSourceArrow());
        }
    }
    // A source row tells its kinds, a card its component.
    Hit.HitObject = Editor->vbDisplay->Sources()->FindByComponent(Skin->Player.get())->Data();
    // Row 0 of the player card is "Play", since its rows are sorted and "Play" comes before
    // "Volume".
    Hit.HitIndex = 0;
    EXPECT_EQ(Editor->GetHint(&Hit), u"Source pin\r\n+ Action\r\n+ Hint");
    // The same card with htCaption in place of a row index asks about the component as a whole.
    Hit.HitIndex = TZOLBindingSurfaceHitTest::htCaption;
    EXPECT_EQ(Editor->GetHint(&Hit), u"prvPlayer\r\nClass: TTestProvider");

    // The English language file says the same.
    LangFile()->LoadFromFile(u"english.lng");
    // Hit still points at the player card here. The wire hints come afterwards because HintOf
    // replaces that object.
    Hit.HitIndex = 0;
    EXPECT_EQ(Editor->GetHint(&Hit), u"Source pin\r\n+ Action\r\n+ Hint");
    for (Integer I = 0; I < 3; ++I)
        if (Wire(I)->TargetProperty()->Caption() == u"Caption")
            EXPECT_EQ(HintOf(Wire(I)), u"Expression: -\r\nFormat Line: %v!");
    // The language file is shared beyond this test, so its strings are taken out again before
    // other tests read their texts.
    LangFile()->Clear();
}

TEST_F(BindingsEditor, AWireIsEditedWithTheVariablesOfItsPins)
{
    Bind(Skin->Text.get(), u"Title", u"Caption");
    Bind(Skin->Player.get(), u"Volume", u"Action");
    Open();
    TZOLBindingSurfaceLink* Text = nullptr;
    TZOLBindingSurfaceLink* Slider = nullptr;
    // The conditional yields the pointer variable itself, so the assignment stores the wire in
    // Text or in Slider according to its target pin.
    for (Integer I = 0; I < 2; ++I) (Wire(I)->TargetProperty()->Caption() == u"Caption" ? Text : Slider) = Wire(I);
    bool Edited = false;
    RunModal({[&] {
                  auto* Form = ModalDialog<TOVIXSEBindingLinkEditorForm>();
                  ASSERT_NE(Form, nullptr);
                  EXPECT_TRUE(Form->gbTemplate->Visible());
                  Form->edFormatLine->SetText(u"<%v>");
                  // The expression counts only while its box is checked; unchecked, the dialog
                  // would hand back an empty one and the check of Text->Expression would fail.
                  Form->gbExpression->CheckBox()->SetChecked(true);
                  Form->edExpression->SetText(u"Value");
                  Form->SetModalResult(mrOk);
              }},
             [&] { return Edited = Editor->EditLink(Text); });
    EXPECT_TRUE(Edited);
    EXPECT_EQ(Text->TextFormat, u"<%v>");
    EXPECT_EQ(Text->Expression, u"Value");
    RunModal({[&] {
                  auto* Form = ModalDialog<TOVIXSEBindingLinkEditorForm>();
                  ASSERT_NE(Form, nullptr);
                  // The format group is offered for the wire into "Caption" and hidden for this
                  // one into "Action".
                  EXPECT_FALSE(Form->gbTemplate->Visible());
                  // The slider's step as the scroll delta; "Action" has no current value.
                  EXPECT_NE(Form->L1->Caption().find(u"[URL=ScrollDelta]"), UnicodeString::npos);
                  EXPECT_EQ(Form->L1->Caption().find(u"[URL=CurrentValue]"), UnicodeString::npos);
                  Form->gbExpression->CheckBox()->SetChecked(true);
                  Form->edExpression->SetText(u"Value + ScrollDelta");
                  // Value has not been typed and counts as 0, while ScrollDelta is a constant of 5
                  // taken from the pin, so 0 + 5 gives 5.
                  EXPECT_TRUE(Form->Test());
                  EXPECT_EQ(Form->lbResult->Caption(), u"ScrollDelta = 5\r\nResult = 5");
                  Form->SetModalResult(mrOk);
              }},
             [&] { return Edited = Editor->EditLink(Slider); });
    EXPECT_EQ(Slider->Expression, u"Value + ScrollDelta");
}

TEST_F(BindingsEditor, DeletingACardAndOKRemovesItsBindingsAndBrokenLinksAreListed)
{
    Bind(Skin->Text.get(), u"Title", u"Caption");
    Bind(Skin->Player.get(), u"Play", u"Action");
    // The provider has no pin of this name, so the link cannot be drawn. It is the first of two
    // broken links among the four.
    Bind(Skin->Player.get(), u"Missing", u"Enabled");
    // A link without any ends, the second broken one.
    Bindings()->AddLink();
    UnicodeString Report;
    // The steps run in order on whichever dialog is open: the error list comes up first, and once
    // it is closed the editor is the current dialog.
    const bool Ok = Execute({
        [&] {
            auto* Errors = ModalDialog<TOVIXErrorDialog>();
            ASSERT_NE(Errors, nullptr);
            // Copied out at once, as the dialog does not outlive its step's Enter key.
            Report = Errors->seReport()->Text();
            Inject(VK_RETURN);
        },
        [&] {
            auto* Form = ModalDialog<TEditor>();
            ASSERT_NE(Form, nullptr);
            EXPECT_EQ(Form->vbDisplay->Links()->Count(), 2);
            // The surface deletes the selected card with its wires.
            Form->vbDisplay->SetSelection(Form->vbDisplay->Sources()->FindByComponent(Skin->Player.get())->Data());
            EXPECT_TRUE(Form->acDelete->Enabled());
            // A selected card can be deleted but not edited; editing belongs to wires.
            EXPECT_FALSE(Form->acEdit->Enabled());
            Form->acDelete->Execute();
            EXPECT_EQ(Form->vbDisplay->Sources()->Count(), 1);
            EXPECT_EQ(Form->vbDisplay->Links()->Count(), 1);
            // Enter together with Ctrl confirms the editor, where the error dialog took Enter
            // alone.
            Inject(VK_RETURN, {VK_LCONTROL});
        },
    });
    EXPECT_TRUE(Ok);
    const std::unique_ptr<TZOLStringList> Lines(TZOLStringList::Create());
    Lines->SetText(Report);
    // One line for each broken link: the missing pin and the link without ends.
    ASSERT_EQ(Lines->Count(), 2) << UTF8Encode(Report);
    EXPECT_NE(Lines->GetString(0).find(u"Button1.Enabled <-> prvPlayer.Missing"), UnicodeString::npos);
    // Of four links one is left. The two broken ones had no wire to be saved from, and "Play" went
    // with its card.
    ASSERT_EQ(Bindings()->LinkCount(), 1);
    EXPECT_EQ(Bindings()->ToString(), u"Button1.Caption <-> prvText.Title");
}

TEST_F(BindingsEditor, CancelAfterEditsLeavesTheBindingsAsTheyWere)
{
    Bind(Skin->Text.get(), u"Title", u"Caption", u"%v");
    Bind(Skin->Player.get(), u"Play", u"Action");
    Bindings()->Links(1)->SetExpression(u"Value * 2");
    // A text snapshot from before the form opens, compared with the same text after Cancel.
    const UnicodeString Before = Bindings()->ToString();
    // Opened through the editor's dialog slot.
    ASSERT_TRUE(OVIXSEDialogs().Bindings);
    const bool Ok = RunModal({
        [&] {
            auto* Form = ModalDialog<TEditor>();
            ASSERT_NE(Form, nullptr);
            // Selecting a wire enables editing, in contrast to selecting a card.
            Form->vbDisplay->SetSelection(Form->vbDisplay->Links()->Items(0));
            EXPECT_TRUE(Form->acEdit->Enabled());
            // Both changes reach only the form's own wires and cards. The bindings would be
            // rewritten on OK, which the Escape below avoids.
            Form->vbDisplay->Links()->Items(1)->Expression = u"1";
            Form->vbDisplay->Delete(Form->vbDisplay->Sources()->Items(0)->Data());
            Inject(VK_ESCAPE);
        },
    }, [&] { return OVIXSEDialogs().Bindings(Bindings()); });
    EXPECT_FALSE(Ok);
    EXPECT_EQ(Bindings()->ToString(), Before);
}

TEST_F(BindingsEditor, APictureOfFourCards)
{
    // This provider is local to the test and is destroyed when the body ends, before TearDown
    // runs.
    std::unique_ptr<TTestProvider> Clock(TTestProvider::Make(u"prvClock", {{u"Time", 't'}, {u"Alarm", 'a'}}));
    Bind(Skin->Text.get(), u"Title", u"Caption", u"%v");
    Bind(Skin->Player.get(), u"Play", u"Action");
    Bind(Skin->Text.get(), u"Track2", u"Value");
    Bind(Clock.get(), u"Alarm", u"Enabled");
    Open();
    // Adds a card with no wire. Together with the text, player and clock cards that makes four.
    Editor->AddSource(Skin->Unnamed.get());
    PumpMessages();
    EXPECT_EQ(Editor->vbDisplay->Sources()->Count(), 4);
    WriteControlPng("bindings_editor", Null, Editor.get());
    // Dropped here and not in TearDown, because the editor still shows a card for Clock, which
    // dies at the end of this body.
    Editor.reset();
}

} // namespace
