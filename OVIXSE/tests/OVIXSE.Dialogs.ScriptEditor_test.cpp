/*
 * Tests the script editor dialog, its code completion and the custom variables that are written as
 * a script. Some tests show the form without a modal loop and look straight at its controls;
 * others run Execute and act through scripted steps, which shows what reaches the caller's script
 * on closing. The completion fixture adds a manager with named components and theme resources, and
 * fills either the open dialog's list or one of its own. The last test draws the dialog in both
 * looks and checks colours in the result. Forms must be freed before the script, the manager and
 * the configuration.
 */
#include "OVIXSE.Dialogs.ScriptEditor.h"

#include "OVIXSE.Controls.CodeEdit.Completion.h"
#include "OVIXSE.Controls.CodeEdit.Pascal.h"
#include "OVIXSE.Controls.CodeEdit.h"
#include "OVIXSE.Dialogs.Registry.h"
#include "TestModal.h"
#include "TestZOLControls.h"

#include "OVIX.Core.h"
#include "Script.Engine.h"
#include "Script.Errors.h"
#include "VOZ.Expressions.h"
#include "VOZ.Manager.h"
#include "VOZ.Skins.Theme.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Resources.h"

#include "Graphics.Colors.h"
#include "RTL.Streams.h"
#include "UI.Actions.h"
#include "UI.Input.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using TForm_ = TOVIXSEScriptEditorForm;

std::vector<UnicodeString> Texts(TZOLStringList* AList)
{
    std::vector<UnicodeString> Result;
    for (Integer I = 0; I < AList->Count(); ++I)
        Result.push_back(AList->GetString(I));
    return Result;
}

// Looks for a prefix because an entry can go on after its name with column markup. Adding
// "\\column{}" to the name asks for exactly that name; without it, the first longer name with the
// same beginning would match too.
Integer IndexOf(TZOLStringList* AList, const UnicodeString& APrefix)
{
    for (Integer I = 0; I < AList->Count(); ++I)
        if (AList->GetString(I).starts_with(APrefix)) return I;
    return -1;
}

class ScriptEditor : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        // A folder of each test's own: ctest runs the tests side by side.
        std::string Template = (std::filesystem::temp_directory_path() / "ovixse_script_editor-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer it is given, so it needs the writable
        // data of Template, and the folder's real name is read from there afterwards.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Profile = Template;
        SetProfilePath(UTF8ToString((Profile / "").string()));
        Script.reset(TVOZScript::Create(nullptr));
    }
    void TearDown() override
    {
        // The form goes before the script it was opened on, and the configuration is freed before
        // its folder is removed.
        Editor.reset();
        Script.reset();
        FreeCoreConfig();
        std::filesystem::remove_all(Profile);
        TModalTest::TearDown();
    }
    // The dialog shown without its modal loop, loaded as Execute loads it.
    TForm_* Open(TVOZScript* AScript, TNotifyEvent AParameters = {})
    {
        Editor.reset();
        // Lets messages left over from the former form be handled before the next one exists.
        PumpMessages();
        Editor.reset(TForm_::Create(nullptr));
        Editor->Load(AScript, u"Button1.OnClick", AParameters);
        Editor->Show();
        // Type and Press send keys to the focused control, so the memo must have the focus before
        // a test goes on.
        Editor->synMemo->SetFocus();
        PumpMessages();
        return Editor.get();
    }
    UnicodeString Text() const { return Editor->synMemo->Editor()->Text(); }
    bool StatusShown() const { return Editor->lbValidationStatus->Visible(); }
    TZOLValidationLabelIcon StatusIcon() const { return Editor->lbValidationStatus->Icon(); }
    bool CompileEnabled() const { return Editor->acCompile->Enabled(); }
    static TForm_* Modal() { return ModalDialog<TForm_>(); }
    // The message box over the dialog answered.
    static void Answer(TModalResult AResult)
    {
        // Goes through all forms on the screen, since the box lies over the editor, which is modal
        // as well. The modal state is checked too, so a box that is not waiting for an answer is
        // passed over.
        for (Integer I = 0; I < Screen()->CustomFormCount(); ++I)
            if (auto* Box = dynamic_cast<TZOLMessageDialog*>(Screen()->CustomForms(I));
                Box && Box->FormState().Contains(TFormStateItem::fsModal))
                return Box->SetModalResult(AResult);
        ADD_FAILURE() << "no question";
    }
    // Typed into the modal dialog's memo.
    void TypeInModal(const UnicodeString& AText)
    {
        // The dialog opens with the focus on its OK button, so typing needs this step first.
        Modal()->synMemo->SetFocus();
        PumpMessages();
        Type(AText);
    }
    // A click left for the running loop to handle.
    void ClickButton(TControl* AButton)
    {
        Null->Click(TMouseButton::mbLeft,
                    AButton->ClientToScreen({AButton->Width() / 2, AButton->Height() / 2}));
    }

    std::filesystem::path Profile;
    std::unique_ptr<TVOZScript> Script;
    std::unique_ptr<TForm_> Editor;
};

TEST_F(ScriptEditor, AnEmptyScriptOpensWithTheDefaultSourceOfItsClass)
{
    Open(Script.get());
    EXPECT_EQ(Text(), u"procedure Execute(Sender: TComponent);\r\nbegin\r\n\r\nend;");
    // Filling in the default source doesn't count as an edit, so closing right away would not ask
    // to save.
    EXPECT_FALSE(Editor->Modified());
    std::unique_ptr<TVOZScript> Custom(TOVIXSEGlobalVariables::CreateScript());
    Open(Custom.get());
    EXPECT_EQ(Text(), u"// const MyConst = 0.0;");
    EXPECT_EQ(Editor->Caption(), u"Script Editor - Button1.OnClick");
    EXPECT_FALSE(Editor->btnParams->Visible());
}

TEST_F(ScriptEditor, OkHasTheFocusFirst)
{
    bool OkFocused = false;
    // Noted while the dialog is open, because after Execute there is no modal form to ask.
    RunModal({[&] { OkFocused = Modal()->ActiveControl() == Modal()->btnApply; }},
             [&] { return TForm_::Execute(Script.get(), u"S"); });
    EXPECT_TRUE(OkFocused);
}

TEST_F(ScriptEditor, TheStatusAndCompileFollowTheCompiledState)
{
    Script->SetSource(u"procedure Execute(Sender: TComponent);\r\nbegin\r\nend;");
    Open(Script.get());
    // A script that has not been compiled shows no status at all, neither success nor a warning.
    EXPECT_FALSE(StatusShown());
    EXPECT_TRUE(CompileEnabled());
    Press(0x78); // F9
    EXPECT_TRUE(StatusShown());
    EXPECT_EQ(StatusIcon(), TZOLValidationLabelIcon::vliSuccess);
    EXPECT_EQ(Editor->lbValidationStatus->Caption(), u"The script compiles without errors.");
    EXPECT_FALSE(CompileEnabled());
    // Compiling changes the state but not the text, so the dialog stays unmodified.
    EXPECT_FALSE(Editor->Modified());
    // Even a blank makes the compiled result stale: the label turns to a warning and Compile is
    // available again.
    Type(u" ");
    EXPECT_EQ(StatusIcon(), TZOLValidationLabelIcon::vliWarning);
    EXPECT_TRUE(CompileEnabled());
    EXPECT_TRUE(Editor->Modified());
    EXPECT_NE(Editor->Script()->State(), 2);
    // A compiled script opens compiled.
    Script->Compile();
    // The dialog takes over the compiled state from the script, with no F9 needed.
    Open(Script.get());
    EXPECT_EQ(StatusIcon(), TZOLValidationLabelIcon::vliSuccess);
    EXPECT_FALSE(CompileEnabled());
}

TEST_F(ScriptEditor, ACompileErrorShowsItsTextAndPutsTheCaretOnIt)
{
    Script->SetSource(u"procedure Execute(Sender: TComponent);\r\nbegin\r\n   x := 1;\r\nend;");
    TPoint Position;
    try {
        // The error's position is found on a copy, so the script under test goes to the dialog
        // without having been compiled.
        std::unique_ptr<TVOZScript> Probe(TVOZScript::Create(nullptr));
        Probe->Assign(Script.get());
        Probe->Compile();
    } catch (const ERaraVozavaError& E) {
        Position = E.Position();
    }
    ASSERT_EQ(Position, (TPoint{5, 3}));
    Open(Script.get());
    Editor->acCompile->Execute();
    EXPECT_EQ(StatusIcon(), TZOLValidationLabelIcon::vliError);
    const UnicodeString Message = Editor->lbValidationStatus->Caption();
    EXPECT_FALSE(Message.empty());
    // The label carries the message without its "Error at" part; the caret shows the place
    // instead.
    EXPECT_EQ(Message.find(u"Error at"), UnicodeString::npos);
    EXPECT_EQ(Editor->synMemo->Editor()->CaretXY(), (TBufferCoord{4, 2}));
    EXPECT_TRUE(Editor->synMemo->Focused());
    // Unlike a success, a failed compilation leaves Compile available.
    EXPECT_TRUE(CompileEnabled());
}

TEST_F(ScriptEditor, ConfirmingCopiesTheTextBackAndCancelLeavesTheScript)
{
    Script->SetSource(u"// one");
    // The caret starts at the beginning of the text, so the typed x lands in front. Ctrl+Enter
    // then confirms the dialog from within the memo.
    EXPECT_TRUE(RunModal({[&] { TypeInModal(u"x"); }, [&] { Press(VK_RETURN, {VK_LCONTROL}); }},
                         [&] { return TForm_::Execute(Script.get(), u"S"); }));
    EXPECT_EQ(Script->Source(), u"x// one");
    // Through the registry's slot, closed without an edit: no question.
    EXPECT_FALSE(RunModal({[&] { ClickButton(Modal()->btnClose); }},
                          [&] { return OVIXSEDialogs().Script(Script.get(), u"S", {}); }));
    EXPECT_EQ(Script->Source(), u"x// one");
}

TEST_F(ScriptEditor, ClosingWithEditsAsksYesNoOrCancel)
{
    const struct
    {
        TModalResult Answer;
        bool Result;
        // Yes saves and makes Execute return true; No returns false and leaves the script's text
        // as it was.
        UnicodeString Source;
    } Cases[] = {{mrYes, true, u"y// s"}, {mrNo, false, u"// s"}};
    for (const auto& C : Cases) {
        // The text is set anew for each case, because the case with Yes has changed it.
        Script->SetSource(u"// s");
        // The click is queued rather than carried out inside its step. The step can then end, the
        // running loop opens the question, and the next step answers it.
        const bool Result = RunModal(
            {[&] { TypeInModal(u"y"); }, [&] { ClickButton(Modal()->btnClose); }, [&] { Answer(C.Answer); }},
            [&] { return TForm_::Execute(Script.get(), u"S"); });
        EXPECT_EQ(Result, C.Result);
        EXPECT_EQ(Script->Source(), C.Source);
    }
    // Cancel keeps the dialog open.
    Script->SetSource(u"// s");
    // Starts as false, so the check fails if the dialog has closed on Cancel. The last step
    // confirms, which saves the edit made before the question.
    bool StillOpen = false;
    RunModal({[&] { TypeInModal(u"z"); }, [&] { ClickButton(Modal()->btnClose); }, [&] { Answer(mrCancel); },
              [&] { StillOpen = Modal() != nullptr; }, [&] { ClickButton(Modal()->btnApply); }},
             [&] { return TForm_::Execute(Script.get(), u"S"); });
    EXPECT_TRUE(StillOpen);
    EXPECT_EQ(Script->Source(), u"z// s");
}

TEST_F(ScriptEditor, TheParametersButtonShowsWithAHandler)
{
    // A small receiver with a method of the event's signature; it must outlive the click, which is
    // handled in the PumpMessages call below.
    struct TClicks
    {
        Integer Count = 0;
        void Click(TObject*) { ++Count; }
    } Clicks;
    Open(Script.get(), TNotifyEvent(&Clicks, &TClicks::Click));
    EXPECT_TRUE(Editor->btnParams->Visible());
    ClickButton(Editor->btnParams);
    PumpMessages();
    EXPECT_EQ(Clicks.Count, 1);
}

TEST_F(ScriptEditor, ImportReadsByTheMarkAndRefusesHugeFilesExportWritesUtf8)
{
    Open(Script.get());
    const auto Write = [&](const char* AName, const std::string& ABytes) {
        const auto Path = Profile / AName;
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the path is used.
        std::ofstream(Path, std::ios::binary) << ABytes;
        return UTF8ToString(Path.string());
    };
    // FF FE marks little-endian UTF-16. The length is given because the data holds zero bytes: 2
    // for the mark and 4 * 2 for the characters make 10. The literal is split since an "a" right
    // after \xFE would be read as another hex digit.
    Editor->ImportFrom(Write("a.script", std::string("\xFF\xFE"
                                                     "a\0\r\0\n\0b\0",
                                                     10)));
    EXPECT_EQ(Text(), u"a\r\nb");
    EXPECT_TRUE(Editor->Modified());
    EXPECT_EQ(StatusIcon(), TZOLValidationLabelIcon::vliWarning);
    // One byte over the limit is the smallest file that must be refused; the text imported before
    // has to survive the exception.
    const UnicodeString Huge = Write("huge.script", std::string(size_t(TForm_::MaxImportSize + 1), 'x'));
    EXPECT_THROW(Editor->ImportFrom(Huge), EReadError);
    EXPECT_EQ(Text(), u"a\r\nb");
    Editor->synMemo->Lines()->SetText(u"\u00E4");
    const UnicodeString Out = UTF8ToString((Profile / "out.script").string());
    Editor->ExportTo(Out);
    std::ifstream In(UTF8Encode(Out).c_str(), std::ios::binary);
    const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    // U+00E4 takes two bytes in UTF-8, and the comparison of the whole file also shows that no
    // mark is written in front.
    EXPECT_EQ(Bytes, "\xC3\xA4");
}

TEST_F(ScriptEditor, TheContextMenuFollowsTheSelectionAndTheClipboard)
{
    Open(Script.get());
    TSynEditSubClass* E = Editor->synMemo->Editor();
    E->SetCaretXY({0, 0});
    // The handler is called directly, which updates the actions without putting a menu on the
    // screen.
    Editor->pmContext->OnPopup(Editor->pmContext);
    EXPECT_FALSE(Editor->acCut->Enabled());
    EXPECT_FALSE(Editor->acCopy->Enabled());
    // Columns 0 to 9 cover the word "procedure", so after the cut the line begins with the blank
    // that followed it.
    E->SetSelection({0, 0}, {9, 0});
    Editor->pmContext->OnPopup(Editor->pmContext);
    EXPECT_TRUE(Editor->acCopy->Enabled());
    Editor->acCut->Click();
    EXPECT_EQ(E->Line(0), u" Execute(Sender: TComponent);");
    Editor->pmContext->OnPopup(Editor->pmContext);
    // Paste is available now because the cut has just put text on the clipboard.
    EXPECT_TRUE(Editor->acPaste->Enabled());
}

// ---- Completion ----

class ScriptCompletion : public ScriptEditor
{
protected:
    void SetUp() override
    {
        ScriptEditor::SetUp();
        TVOZManager* M = VOZManager();
        // The last component stays nameless, so the object list is built with one present that has
        // no name to insert.
        for (const char16_t* Name : {u"btnPlay", u"lbTitle", u""}) {
            // Owned by the manager, freed with it.
            TComponent* C = TComponent::Create(M);
            C->SetName(Name);
        }
        // Text is added before Back, so a list that shows Back first must have been sorted.
        M->Theme()->Items()->AddItem(u"Skin.Colors.Text", ClassOf<TZOLResourceColor>());
        M->Theme()->Items()->AddItem(u"Skin.Colors.Back", ClassOf<TZOLResourceColor>());
    }
    void TearDown() override
    {
        // The editor is freed while the manager whose objects and resources its list was built
        // from still exists; the base class then finishes the rest.
        Editor.reset();
        VOZManagerFree();
        ScriptEditor::TearDown();
    }
    // The open dialog's completion items, else a list of the test's.
    TZOLStringList* Items() const { return Editor ? Editor->synAutoComplite->ItemList() : List.get(); }
    std::unique_ptr<TZOLStringList> List{TZOLStringList::Create()};
};

TEST_F(ScriptCompletion, SourcesByThePreviousToken)
{
    using S = TAutoCompleteSource;
    // The token before the caret picks the sources, whatever its case. A trailing colon leaves
    // just types, a trailing dot leaves members without types or keywords, and an empty token
    // gives everything but objects and resources.
    const struct
    {
        UnicodeString Token;
        TAutoCompleteSources Sources;
    } Cases[] = {
        {u"FindObject", {S::acsObjects, S::acsVariables}},
        {u"findobject", {S::acsObjects, S::acsVariables}},
        {u"BindingsGetDataAsText", {S::acsObjects, S::acsVariables}},
        {u"FindResource", {S::acsResources, S::acsVariables}},
        {u"x:", {S::acsTypes}},
        {u"Self.", {S::acsFunctions, S::acsVariables}},
        {u"", {S::acsFunctions, S::acsVariables, S::acsTypes, S::acsKeywords}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(TAutoCompleteHelper::GetSources(C.Token), C.Sources) << UTF8Encode(C.Token);
}

TEST_F(ScriptCompletion, AfterFindObjectTheNamedObjectsAreInsertedQuoted)
{
    Script->SetSource(u"// x");
    Open(Script.get());
    TSynEditSubClass* E = Editor->synMemo->Editor();
    E->SetCaretXY({0, 1});
    Editor->synMemo->Lines()->Add(u"");
    E->SetCaretXY({0, 1});
    Type(u"FindObject(");
    Press(VK_SPACE, {VK_LCONTROL});
    ASSERT_TRUE(Editor->synAutoComplite->Active());
    const auto Shown = Texts(Items());
    EXPECT_GE(IndexOf(Items(), u"btnPlay"), 0);
    EXPECT_GE(IndexOf(Items(), u"lbTitle"), 0);
    EXPECT_LT(IndexOf(Items(), u"btnPlay"), IndexOf(Items(), u"lbTitle"));
    EXPECT_LT(IndexOf(Items(), u"FindObject\\column{}"), 0);
    // Ranks order the sources: types have 4 and keywords 5, so a limit of 3 proves that neither is
    // offered as an argument here.
    for (Integer I = 0; I < Items()->Count(); ++I)
        EXPECT_LE(TAutoCompleteHelper::GetRank(Items()->GetObject(I)), 3)
            << UTF8Encode(Items()->GetString(I));
    Type(u"lb");
    Press(VK_RETURN);
    // Typing "lb" narrows the open list to the title, and Enter replaces those letters with the
    // quoted name.
    EXPECT_EQ(E->Line(1), u"FindObject('lbTitle'");
}

TEST_F(ScriptCompletion, AfterFindResourceTheThemesIDs)
{
    // No dialog is open, so Items gives the fixture's own list and the helper is tested by itself.
    TAutoCompleteHelper::Populate(Items(), TAutoCompleteHelper::GetSources(u"FindResource"));
    EXPECT_EQ(IndexOf(Items(), u"Skin.Colors.Back"), 0);
    EXPECT_EQ(IndexOf(Items(), u"Skin.Colors.Text"), 1);
    EXPECT_EQ(TAutoCompleteHelper::GetInsertText(Items(), 0), u"'Skin.Colors.Back'");
    // The two resources fill positions 0 and 1; behind them the variables begin, with rank 3.
    EXPECT_EQ(TAutoCompleteHelper::GetRank(Items()->GetObject(2)), 3);
}

TEST_F(ScriptCompletion, AfterAColonOnlyTypesAndAnEmptyTokenGroupsByRank)
{
    TAutoCompleteHelper::Populate(Items(), TAutoCompleteHelper::GetSources(u"x:"));
    ASSERT_GT(Items()->Count(), 0);
    for (Integer I = 0; I < Items()->Count(); ++I)
        EXPECT_EQ(TAutoCompleteHelper::GetRank(Items()->GetObject(I)), 4);
    EXPECT_GE(IndexOf(Items(), u"Integer\\column{}type"), 0);

    TAutoCompleteHelper::Populate(Items(), TAutoCompleteHelper::GetSources(u""));
    Integer Last = 0;
    std::vector<Integer> Groups;
    for (Integer I = 0; I < Items()->Count(); ++I) {
        const Integer Rank = TAutoCompleteHelper::GetRank(Items()->GetObject(I));
        // Ranks may not fall along the list, which is what keeps each source in one block.
        EXPECT_GE(Rank, Last) << I;
        // Notes a rank when it first appears. Last starts at 0, so the first block is noted as
        // well and the result is 2, 3, 4, 5.
        if (Rank != Last) Groups.push_back(Rank);
        Last = Rank;
    }
    EXPECT_EQ(Groups, (std::vector<Integer>{2, 3, 4, 5}));
    const Integer Begin = IndexOf(Items(), u"begin");
    ASSERT_GE(Begin, 0);
    EXPECT_EQ(TAutoCompleteHelper::GetInsertText(Items(), Begin), u"begin");
    // The keywords close the list, in order.
    EXPECT_EQ(IndexOf(Items(), u"and"), Items()->Count() - 39);
    // With "and" 39 places from the end and "xor" last, the keywords fill exactly the tail of the
    // list.
    EXPECT_EQ(Items()->GetString(Items()->Count() - 1), u"xor");
}

TEST_F(ScriptCompletion, AHostFunctionInsertsItsParametersAndSelectsTheFirst)
{
    TAutoCompleteHelper::Populate(Items(), {TAutoCompleteSource::acsFunctions});
    const Integer Pos = IndexOf(Items(), u"Pos\\column{}");
    const Integer Randomize = IndexOf(Items(), u"Randomize\\column{}");
    ASSERT_GE(Pos, 0);
    ASSERT_GE(Randomize, 0);
    // Each parameter is inserted as its name with the type in braces; a function without
    // parameters gets no brackets, as Randomize shows.
    EXPECT_EQ(TAutoCompleteHelper::GetInsertText(Items(), Pos), u"Pos(substr{string}, s{string})");
    EXPECT_EQ(TAutoCompleteHelper::GetInsertText(Items(), Randomize), u"Randomize");

    Script->SetSource(u"// x");
    Open(Script.get());
    TSynEditSubClass* E = Editor->synMemo->Editor();
    E->SetCaretXY({0, 0});
    // Typed in front of the comment, so the line also shows that the text behind the caret is
    // kept.
    Type(u"Po");
    Press(VK_SPACE, {VK_LCONTROL});
    ASSERT_TRUE(Editor->synAutoComplite->Active());
    Press(VK_RETURN);
    EXPECT_EQ(E->Line(0), u"Pos(substr{string}, s{string})// x");
    EXPECT_EQ(E->SelText(), u"substr{string}");
    // The first parameter is selected after the insertion, so typing overwrites it and leaves the
    // second one waiting.
    Type(u"'a'");
    EXPECT_EQ(E->Line(0), u"Pos('a', s{string})// x");
}

// ---- Custom variables ----

TEST_F(ScriptEditor, CustomVariablesPublishTheScriptsConstants)
{
    // A value left from before; it must vanish when the script's constants are published, since
    // they replace the whole set.
    TVOZExpressionGlobalVariables::SetValue(u"Old", 1);
    TOVIXSEGlobalVariables::SetText(u"const Two = 2;");
    EXPECT_EQ(TOVIXSEGlobalVariables::GetText(), u"const Two = 2;");
    // SetText stores the source, and Refresh turns its constants into variables.
    TOVIXSEGlobalVariables::Refresh();
    std::vector<UnicodeString> Names;
    TVOZExpressionGlobalVariables::Enum([&](const UnicodeString& N, const Variant&) { Names.push_back(N); });
    EXPECT_EQ(Names, std::vector<UnicodeString>{u"Two"});
    EXPECT_EQ(TVOZExpressionGlobalVariables::GetValue(u"Two").AsInteger(), 2);
    // An invalid script passes its error on and changes nothing.
    std::unique_ptr<TVOZScript> Bad(TOVIXSEGlobalVariables::CreateScript());
    Bad->SetSource(u"const = ;");
    // The error reaches the caller before anything is replaced: both the stored text and the
    // published value are still the old ones.
    EXPECT_ANY_THROW(TOVIXSEGlobalVariables::Apply(Bad.get()));
    EXPECT_EQ(TOVIXSEGlobalVariables::GetText(), u"const Two = 2;");
    EXPECT_EQ(TVOZExpressionGlobalVariables::GetValue(u"Two").AsInteger(), 2);
    // The empty script removes them all.
    TOVIXSEGlobalVariables::SetText({});
    TOVIXSEGlobalVariables::Refresh();
    // Enum adds to the vector, so the names from the first pass have to go.
    Names.clear();
    TVOZExpressionGlobalVariables::Enum([&](const UnicodeString& N, const Variant&) { Names.push_back(N); });
    EXPECT_TRUE(Names.empty());
}

// ---- Pictures ----

class ScriptEditorPictures : public ScriptCompletion, public testing::WithParamInterface<bool>
{};

TEST_P(ScriptEditorPictures, TheDialogWithTheListOpen)
{
    const bool Dark = GetParam();
    // Set before the form is created, as the highlighter and the colours must match the look from
    // the start.
    SetDarkSysColors(Dark);
    TDefaultLook Look(Dark);
    // The text brings together comments, a hex number, a fraction, a string, keywords and names,
    // so the picture shows the highlighter's different colours.
    Script->SetSource(u"{ Plays the next track\r\n  when the button is clicked }\r\nprocedure "
                      u"Execute(Sender: TComponent);\r\n"
                      u"var\r\n  Count: Integer;\r\nbegin\r\n  Count := $1F + 2 * 1.5; // a comment\r\n"
                      u"  ShowMessage('Next: ' + IntToStr(Count));\r\n  \r\nend;");
    Open(Script.get());
    EXPECT_EQ(Editor->synMemo->Highlighter(), Dark ? Editor->synPascalNightMode : Editor->synPascal);
    TSynEditSubClass* E = Editor->synMemo->Editor();
    E->SetCaretXY({2, 8});
    Type(u"In");
    Press(VK_SPACE, {VK_LCONTROL});
    ASSERT_TRUE(Editor->synAutoComplite->Active());
    Editor->Repaint();
    Editor->synAutoComplite->Form()->Repaint();
    PumpMessages();
    // The picture is cut from the screen at the dialog's client area, so the completion list over
    // it is included.
    const TPoint S = Editor->ClientToScreen({0, 0});
    const Integer W = Editor->ClientWidth(), H = Editor->ClientHeight();
    WritePng(Dark ? "ScriptEditor_dark" : "ScriptEditor_light", Null->Compose(Bounds(S.X, S.Y, W, H)), W, H);
    // The memo's background follows the look, and the comment of the first line is drawn in its colour.
    const uint32_t Background = PixelAt(Null, Editor->synMemo, {Editor->synMemo->ClientWidth() - 40, 200});
    // Tested against Dark itself, so the light look has to reach 300 just as the dark one has to
    // stay below it.
    EXPECT_EQ(Brightness(Background) < 300, Dark);
    const TPoint P = E->RowColumnToPixels({0, 0});
    // Looks at the first 100 pixels of the first line, where the comment's text begins, for the
    // pixel that stands out most from the background.
    const uint32_t Ink =
        ExtremeInside(Null, Editor->synMemo, {P.X, P.Y, P.X + 100, P.Y + E->LineHeight()}, Dark);
    const uint32_t G = Ink >> 8 & 0xFF, R = Ink >> 16 & 0xFF, B = Ink & 0xFF;
    // The pixel is split into red, green and blue; green must outweigh both others, whichever look
    // is active.
    EXPECT_GT(G, R) << std::hex << Ink;
    EXPECT_GT(G, B) << std::hex << Ink;
    // Puts the light system colours back for the tests that follow.
    SetDarkSysColors(false);
}

INSTANTIATE_TEST_SUITE_P(Looks, ScriptEditorPictures, testing::Values(false, true));

} // namespace
