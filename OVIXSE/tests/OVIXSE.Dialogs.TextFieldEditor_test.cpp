/*
 * Opens the text field editor on a test skin and checks its completion list, tag insertion, live
 * preview, word wrapping and modal result. Most tests go through the fixture's Open, which loads a
 * text in plain or extended mode and shows the dialog, and then work directly on its controls. The
 * last test instead calls the static Execute and drives the modal form with a script that must
 * exist before the call. Localized strings are written to the skin or language file before the
 * dialog is opened, so that they are there when it loads.
 */
#include "OVIXSE.Dialogs.TextFieldEditor.h"

#include "ResourceTestSkin.h"
#include "TestModal.h"
#include "TestPng.h"
#include "TestZOLControls.h"

#include "OVIXSE.Controls.CodeEdit.Completion.h"
#include "OVIXSE.Controls.CodeEdit.h"

#include "VOZ.Skins.Settings.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using TDialog = TOVIXSETextFieldEditorDialog;

class TextFieldEditor : public ResourceSkinTest
{
protected:
    void TearDown() override
    {
        // The dialog has to go before the base class tears down the skin environment it was built
        // in.
        Dialog.reset();
        ResourceSkinTest::TearDown();
    }
    // The returned pointer stays owned by the fixture and is valid until the next Open or the end
    // of the test.
    TDialog* Open(const UnicodeString& AText, bool AExtended)
    {
        // The old dialog is destroyed first; with the second reset alone, the new one would be
        // created while the old one still existed.
        Dialog.reset();
        Dialog.reset(TDialog::Create(nullptr));
        Dialog->Load(AText, AExtended);
        Dialog->Show();
        // Handles the messages queued by showing the dialog, so that layout has settled before a
        // test measures anything.
        PumpMessages();
        return Dialog.get();
    }
    static std::vector<UnicodeString> Lines(TZOLStringList* AList) { return AList->ToArray(); }

    std::unique_ptr<TDialog> Dialog;
};

TEST_F(TextFieldEditor, AHintOffersLocalizationsAndATemplateTheFormattingTags)
{
    TZOLIniFile* English = VOZManager()->CustomLocalizations()->Add(u"english");
    English->WriteString(u"SkinCustoms", u"7", u"Play the track");
    Open(u"", false);
    EXPECT_EQ(Lines(Dialog->SynCompletionProposal->ItemList()),
              (std::vector<UnicodeString>{u"Localization: \\column{} Play the track"}));
    // ItemList and InsertList run in parallel: an entry in one is what the user sees, and the
    // entry at the same index in the other is what gets inserted. Key 7 thus shows its text but
    // inserts "@Lng:7;".
    EXPECT_EQ(Lines(Dialog->SynCompletionProposal->InsertList()), (std::vector<UnicodeString>{u"@Lng:7;"}));
    EXPECT_TRUE(Dialog->lbPlainPreview->Visible());
    EXPECT_FALSE(Dialog->lbFormattedPreview->Visible());
    Open(u"", true);
    TZOLStringList* Inserts = Dialog->SynCompletionProposal->InsertList();
    ASSERT_EQ(Inserts->Count(), 8);
    // The bar marks where the selected text, or the caret if nothing is selected, ends up; it is
    // not inserted itself.
    EXPECT_EQ(Inserts->GetString(1), u"[B]|[/B]");
    EXPECT_EQ(Inserts->GetString(5), u"[COLOR=]|[/COLOR]");
    EXPECT_EQ(Dialog->SynCompletionProposal->ItemList()->GetString(2), u"Formatting: \\column{} Italic");
    EXPECT_TRUE(Dialog->lbFormattedPreview->Visible());
}

TEST_F(TextFieldEditor, ASkinWithoutLocalizationsGivesOneEmptyItem)
{
    Open(u"", false);
    EXPECT_EQ(Lines(Dialog->SynCompletionProposal->ItemList()), (std::vector<UnicodeString>{u""}));
}

TEST_F(TextFieldEditor, BoldWrapsTheSelectionOrPutsTheCaretBetweenTheTags)
{
    Open(u"say hello now", true);
    TSynEditSubClass* Editor = Dialog->SynEdit->Editor();
    // Offset 4 and length 5 pick "hello" out of "say hello now". Afterwards the selection covers
    // the tags too.
    Editor->SetSelStart(4);
    Editor->SetSelLength(5);
    Dialog->InsertCompletion(u"[B]|[/B]");
    EXPECT_EQ(Dialog->SynEdit->GetText(), u"say [B]hello[/B] now");
    EXPECT_EQ(Dialog->SynEdit->GetSelText(), u"[B]hello[/B]");
    Editor->SetSelStart(0);
    Editor->SetSelLength(0);
    Dialog->InsertCompletion(u"[I]|[/I]");
    EXPECT_EQ(Dialog->SynEdit->GetText(), u"[I][/I]say [B]hello[/B] now");
    // The caret was at 0 and "[I]" is three characters long, so it lands at 3, between the two
    // tags.
    EXPECT_EQ(Dialog->SynEdit->GetSelStart(), 3);
    EXPECT_EQ(Dialog->SynEdit->GetSelLength(), 0);
    // Through the completion list: the item "Bold" completes the same way.
    Editor->SetSelStart(7);
    ASSERT_TRUE(Dialog->SynCompletionProposal->Execute());
    // Visible holds indexes into ItemList, while SetPosition expects a place within the visible
    // list. Item 0, the bold one, is therefore looked up and its offset is passed on.
    const std::vector<Integer>& Shown = Dialog->SynCompletionProposal->Visible();
    const auto Bold = std::find(Shown.begin(), Shown.end(), 0);
    ASSERT_NE(Bold, Shown.end());
    Dialog->SynCompletionProposal->SetPosition(Integer(Bold - Shown.begin()));
    Dialog->SynCompletionProposal->Complete();
    EXPECT_EQ(Dialog->SynEdit->GetText(), u"[I][/I][B][/B]say [B]hello[/B] now");
    // The caret was at 7, just behind "[I][/I]", and the opening tag moves it on by 3.
    EXPECT_EQ(Dialog->SynEdit->GetSelStart(), 10);
}

TEST_F(TextFieldEditor, TheListOpensWholeAfterAWordAndCompletionKeepsTheWord)
{
    Open(u"say hel", true);
    Dialog->SynEdit->Editor()->SetSelStart(7);
    TSynCompletionProposal* List = Dialog->SynCompletionProposal;
    ASSERT_TRUE(List->Execute());
    // The word before the caret, "hel", must not become a filter. An empty current string keeps
    // all items visible and leaves the word in place on completion.
    EXPECT_EQ(List->CurrentString(), u"");
    EXPECT_EQ(Integer(List->Visible().size()), List->ItemList()->Count());
    List->SetPosition(0);
    List->Complete();
    EXPECT_EQ(Dialog->SynEdit->GetText(), u"say hel[B][/B]");
}

TEST_F(TextFieldEditor, ThePreviewExpandsLocalizationsAndLineBreaks)
{
    LangFile()->WriteString(u"SkinCustoms", u"9", u"Volume");
    // The text holds a backslash followed by an n, not a real line break; the preview turns that
    // pair into CR LF.
    Open(u"@Lng:9;\\n50%", false);
    EXPECT_EQ(Dialog->lbPlainPreview->Caption(), u"Volume\r\n50%");
    // An edit of the text updates the preview.
    TSynEditSubClass* Editor = Dialog->SynEdit->Editor();
    Editor->SetSelStart(0);
    Editor->SetSelLength(Integer(Dialog->SynEdit->GetText().size()));
    Editor->SetSelText(u"[B]@Lng:9;[/B]");
    // The plain preview expands the localization but shows the formatting tags as ordinary text.
    EXPECT_EQ(Dialog->lbPlainPreview->Caption(), u"[B]Volume[/B]");
    WriteControlPng("text_field_editor", Null, Dialog.get());
    (void)LangFile()->DeleteKey(u"SkinCustoms", u"9");
}

TEST_F(TextFieldEditor, ALongTextWrapsWithAVerticalScrollBarOnly)
{
    // The first line comes to 1000 characters: 20 for the heading and 20 times 49 for the phrase.
    // That is meant to need more rows than the window shows.
    UnicodeString Text = u"[B]Now playing:[/B] ";
    for (Integer I = 0; I < 20; ++I)
        Text += u"the title of the track, its artist and its album ";
    Text += u"\r\nsecond line";
    Open(Text, true);
    TSynEditSubClass* Editor = Dialog->SynEdit->Editor();
    TSynEditViewInfo* View = Editor->View();
    EXPECT_TRUE(Editor->WordWrap());
    EXPECT_EQ(Editor->RightEdge(), 0);
    EXPECT_GT(Editor->RowCount(), View->LinesInWindow());
    EXPECT_TRUE(View->VScrollBar()->Visible());
    EXPECT_FALSE(View->HScrollBar()->Visible());
    // Every row fits the text area.
    for (Integer R = 0; R < Editor->RowCount(); ++R) {
        const TSynDisplayRow Row = Editor->Row(R);
        UnicodeString Shown = Editor->Line(Row.Line).substr(Row.Start, Row.End - Row.Start);
        // Trailing blanks are dropped before measuring, because a space at the break may hang over
        // the edge without harm to the visible text.
        while (!Shown.empty() && Shown.back() == u' ')
            Shown.pop_back();
        EXPECT_LE(Editor->ColumnToX(Row.Line, Row.Start + Integer(Shown.size())) -
                      Editor->ColumnToX(Row.Line, Row.Start),
                  View->WrapWidth());
    }
    Editor->SetSelection({4, 0}, {40, 0});
    PumpMessages();
    WriteControlPng("text_field_editor_wrapped", Null, Dialog.get());
    // Shown narrower, the text takes more rows and still no horizontal bar.
    const Integer Rows = Editor->RowCount();
    Dialog->SetClientWidth(Dialog->ClientWidth() - 200);
    PumpMessages();
    EXPECT_GT(Editor->RowCount(), Rows);
    EXPECT_FALSE(View->HScrollBar()->Visible());
    WriteControlPng("text_field_editor_wrapped_narrow", Null, Dialog.get());
}

TEST_F(TextFieldEditor, ExecuteCaptionsThePropertyAndKeepsTheTextOnCancel)
{
    UnicodeString Caption;
    UnicodeString Text = u"old";
    // The step runs while Execute is inside its modal loop, so the script is created first and
    // results leave through the captured variables. A failing ASSERT_NE ends just this lambda, not
    // the whole test.
    const std::unique_ptr<TModalScript> Script(TModalScript::Create(std::vector<TModalScript::TStep>{[&] {
        auto* D = dynamic_cast<TDialog*>(TModalScript::ModalForm());
        ASSERT_NE(D, nullptr);
        Caption = D->Caption();
        D->SynEdit->SetText(u"new");
        D->acClose->Execute();
    }}));
    EXPECT_FALSE(TDialog::Execute(nullptr, u"Hint", Text, false));
    // The editor already held "new" when it was closed, so the caller's string must be written on
    // apply and not during editing.
    EXPECT_EQ(Text, u"old");
    EXPECT_EQ(Caption.substr(Caption.size() - 7), u" - Hint");
    const std::unique_ptr<TModalScript> Confirm(TModalScript::Create(std::vector<TModalScript::TStep>{[] {
        auto* D = dynamic_cast<TDialog*>(TModalScript::ModalForm());
        D->SynEdit->SetText(u"new");
        D->acApply->Execute();
    }}));
    EXPECT_TRUE(TDialog::Execute(nullptr, u"Hint", Text, false));
    EXPECT_EQ(Text, u"new");
}

} // namespace
