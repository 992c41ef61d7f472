/*
 * Checks the localizations editor, a single modeless dialog that shows the skin's languages as
 * columns and their numbered texts as rows. Tests fill the skin's languages first, since Open
 * loads the table from them, and then compare the table with the skin. Edits stay in the table
 * until Apply or OK writes them, and Cancel takes back even what was applied. Closing with unsaved
 * edits opens a question, which a RunModal step has to answer while the closing call is blocked.
 * The project manager puts the same question before it lets a project close.
 */
#include "OVIXSE.Dialogs.CustomLocalizationsEditor.h"

#include "OVIXSE.ProjectManager.h"
#include "OVIXSEBindingsTestSkin.h"
#include "TestModal.h"
#include "TestZOLControls.h"

#include "OVIX.Core.h"

#include "VOZ.Manager.h"
#include "VOZ.Skins.Settings.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.MessageBox.h"

#include "UI.Input.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// The project's owner side, which these tests never reach.
class TQuietOwner : public TImplements<TInterfacedObject, IOVIXSEProjectOwner>
{
    RTL_CLASS_INLINE(TQuietOwner, TInterfacedObject)
public:
    void StoreProjectState(TVOZSkinResources*, bool) override {}
    void ProjectBeforeLoad(TVOZSkin*) override {}
    void ProjectAfterLoad(TVOZSkinResources*) override {}
    void ProjectFileNameChanged() override {}
};

class LocalizationsEditor : public TModalTest
{
protected:
    using TDialog = TOVIXSELocalizationsEditorDialog;
    void SetUp() override
    {
        TModalTest::SetUp();
        Folder = MakeTestFolder("ovixse_localizations_editor");
        ASSERT_FALSE(Folder.empty());
        // Appending an empty component makes the path end with a separator.
        SetProfilePath(UTF8ToString((Folder / "").string()));
    }
    void TearDown() override
    {
        // Many tests leave the dialog open. It has to go before the manager, because it works on
        // the localizations the manager owns; the folder is removed last, after the configuration
        // is freed.
        if (TDialog* Open = TDialog::Instance()) delete Open;
        PumpMessages();
        VOZManagerFree();
        FreeCoreConfig();
        std::filesystem::remove_all(Folder);
        TModalTest::TearDown();
    }
    static TVOZCustomLocalizations* Skin() { return VOZManager()->CustomLocalizations(); }
    // Two languages with the texts 1 and 2.
    static void TwoLanguages()
    {
        // The extension is not part of the name: the language is found later as "english".
        // "deutsch" gets no text 2, which gives the tests an empty cell.
        TZOLIniFile* English = Skin()->Add(u"english.lng");
        English->WriteString(TDialog::SectionName, u"1", u"One");
        English->WriteString(TDialog::SectionName, u"2", u"Two");
        TZOLIniFile* German = Skin()->Add(u"deutsch");
        German->WriteString(TDialog::SectionName, u"1", u"Eins");
        Skin()->SetDefaultName(u"deutsch");
    }
    TDialog* Open()
    {
        // Execute returns while the dialog stays open, so the caller gets the live instance once
        // pending messages are handled.
        TDialog::Execute(nullptr);
        PumpMessages();
        return TDialog::Instance();
    }
    static std::vector<UnicodeString> Captions(TDialog* D)
    {
        std::vector<UnicodeString> Result;
        for (TZOLTreeListColumn* Column : D->VisibleLanguages()) Result.push_back(Column->Caption());
        return Result;
    }
    static UnicodeString Cell(TDialog* D, const UnicodeString& AID, const UnicodeString& ALanguage)
    {
        TZOLTreeListNode* Row = D->FindRow(AID);
        TZOLTreeListColumn* Column = D->tlTable->Columns()->FindByCaption(ALanguage);
        return Row && Column ? Row->GetValue(Column->Index()) : UnicodeString(u"<none>");
    }
    static UnicodeString Text(TZOLIniFile* AFile, const UnicodeString& AID)
    {
        // The same marker as the default value tells an absent key from an empty text.
        return AFile->ReadString(TDialog::SectionName, AID, u"<none>");
    }
    // Types AText into the cell through the in-place editor and applies it with Enter.
    void EditCell(TDialog* D, TZOLTreeListNode* ARow, Integer AColumn, const UnicodeString& AText)
    {
        D->tlTable->SubClass()->StartEditing(ARow, D->tlTable->Columns()->Items(AColumn));
        PumpMessages();
        // The in-place editor is a child control of the table while a cell is being edited, so it
        // is searched for after editing has started. The loop stops at the first match.
        TZOLEdit* Edit = nullptr;
        for (Integer I = 0; I < D->tlTable->ControlCount() && !Edit; ++I)
            Edit = dynamic_cast<TZOLEdit*>(D->tlTable->Controls(I));
        ASSERT_NE(Edit, nullptr);
        Edit->SetText(AText);
        Press(VK_RETURN);
    }
    // Answers the question box that is open.
    static void Answer(TModalResult AResult)
    {
        // To be called from a modal step, as the question exists only while the call that asked it
        // is blocked.
        auto* Box = ModalDialog<TZOLMessageDialog>();
        ASSERT_NE(Box, nullptr);
        Box->SetModalResult(AResult);
    }
    // Closes the dialog with the answer given to the question that closing asks; true when it asked.
    bool CloseAnswering(TDialog* D, TModalResult AResult)
    {
        // Set from inside the step, because the question box is gone by the time RunModal returns.
        bool Asked = false;
        RunModal({[&] {
                      Asked = ModalDialog<TZOLMessageDialog>() != nullptr;
                      Answer(AResult);
                  }},
                 [&] {
                     D->Close();
                     return 0;
                 });
        // Pending messages are handled before the caller looks at Instance() to see whether the
        // dialog has gone.
        PumpMessages();
        return Asked;
    }

    std::filesystem::path Folder;
};

TEST_F(LocalizationsEditor, ASkinWithoutLanguagesOpensWithOneColumnEnglish)
{
    TDialog* D = Open();
    ASSERT_NE(D, nullptr);
    // The skin holds no language here; the column is supplied by the editor and does not count as
    // a change.
    EXPECT_EQ(Captions(D), std::vector<UnicodeString>{u"english"});
    EXPECT_EQ(D->tlTable->Columns()->Items(0)->Caption(), u"ID");
    EXPECT_EQ(D->tlTable->Columns()->Items(0)->TextAlign(), TAlignment::taRightJustify);
    EXPECT_EQ(D->cbLanguages->Items()->Count(), 1);
    EXPECT_FALSE(D->Modified());
    EXPECT_FALSE(D->btnApply->Enabled());
    EXPECT_NE(D->W1->Caption().find(u"@Lng:ID;"), UnicodeString::npos);
    // A second Execute shows the same dialog.
    TDialog::Execute(nullptr);
    EXPECT_EQ(TDialog::Instance(), D);
}

TEST_F(LocalizationsEditor, NewLinesTakeTheNextNumberAgainAfterADeletion)
{
    TwoLanguages();
    TDialog* D = Open();
    WriteControlPng("localizations_editor", Null, D);
    // The reverse of the order in which they were added, so column order does not follow the order
    // of the Add calls.
    EXPECT_EQ(Captions(D), (std::vector<UnicodeString>{u"deutsch", u"english"}));
    EXPECT_EQ(D->cbLanguages->Text(), u"deutsch");
    EXPECT_EQ(Cell(D, u"1", u"deutsch"), u"Eins");
    EXPECT_EQ(Cell(D, u"2", u"deutsch"), u"");
    EXPECT_EQ(D->MaxID(), 2);
    // A new line gets the highest ID plus one: 2 + 1 = 3. Removing row 3 lowers the maximum to 2,
    // so the next line is 3 again.
    TZOLTreeListNode* Row = D->AddLine();
    EXPECT_EQ(Row->GetValue(0), u"3");
    EXPECT_TRUE(D->Modified());
    PumpMessages();
    Press(VK_ESCAPE);
    // The remove action works on the selection, so the other rows are deselected to leave just the
    // new one.
    D->tlTable->SubClass()->SelectNone();
    Row->SetSelected(true);
    D->acLineRemove->Execute();
    EXPECT_EQ(D->FindRow(u"3"), nullptr);
    EXPECT_EQ(D->MaxID(), 2);
    EXPECT_EQ(D->AddLine()->GetValue(0), u"3");
}

TEST_F(LocalizationsEditor, AnIDThatIsNoFreeNumberIsRevertedSilently)
{
    TwoLanguages();
    TDialog* D = Open();
    TZOLTreeListNode* Row = D->FindRow(u"2");
    ASSERT_NE(Row, nullptr);
    // One refused input per kind: letters, the ID of another row, nothing, digits with a trailing
    // letter, and Pascal's hexadecimal notation, which a general number conversion would read as
    // 16.
    for (const char16_t* Typed : {u"abc", u"1", u"", u"2x", u"$10"}) {
        SCOPED_TRACE(UTF8Encode(Typed));
        EditCell(D, Row, 0, Typed);
        EXPECT_EQ(Row->GetValue(0), u"2");
    }
    EditCell(D, Row, 0, u"7");
    EXPECT_EQ(Row->GetValue(0), u"7");
    // The maximum follows an edited ID, so the next new line would be 8.
    EXPECT_EQ(D->MaxID(), 7);
    EXPECT_TRUE(D->Modified());
}

TEST_F(LocalizationsEditor, ALanguageRemovedAndAddedAgainKeepsItsTexts)
{
    TwoLanguages();
    TDialog* D = Open();
    TZOLTreeListColumn* German = D->tlTable->Columns()->FindByCaption(u"deutsch");
    // Removing hides the column and keeps its cells. That is why AddLanguage below returns the
    // same column object, with "Eins" still in it.
    D->RemoveLanguage(German);
    EXPECT_EQ(Captions(D), std::vector<UnicodeString>{u"english"});
    EXPECT_EQ(D->cbLanguages->Items()->Count(), 1);
    EXPECT_EQ(D->cbLanguages->Text(), u"english") << "the selection falls back to the first";
    // Names are compared without surrounding spaces and letter case, so this is the visible
    // "english". "Deutsch" is free because its column is hidden at this point.
    EXPECT_FALSE(D->IsValidLanguageName(u" English "));
    EXPECT_FALSE(D->IsValidLanguageName(u"  "));
    EXPECT_TRUE(D->IsValidLanguageName(u"Deutsch"));
    const auto [Column, Added] = D->AddLanguage(u"deutsch");
    EXPECT_TRUE(Added);
    EXPECT_EQ(Column, German);
    EXPECT_EQ(Cell(D, u"1", u"deutsch"), u"Eins");
    // The extension is dropped and case is ignored here too, so this names the column just shown
    // again.
    EXPECT_FALSE(D->AddLanguage(u"Deutsch.lng").second) << "shown already";
    // A rename may change the letter case of its own name, never take another's.
    EXPECT_TRUE(D->IsValidLanguageName(u"Deutsch", u"deutsch"));
    // The second argument is the language's current name, which is left out of the check for
    // duplicates.
    EXPECT_FALSE(D->IsValidLanguageName(u"ENGLISH", u"deutsch"));
}

TEST_F(LocalizationsEditor, ExportWritesOnlyTextsAndAReimportReproducesTheColumn)
{
    TwoLanguages();
    const std::filesystem::path File = Folder / "deutsch.lng";
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the export opens it.
    std::ofstream(File) << "[Other]\nKeep=1\n[SkinCustoms]\n9=Old\n";
    TDialog* D = Open();
    ASSERT_TRUE(D->ExportLanguage(D->tlTable->Columns()->FindByCaption(u"deutsch"), UTF8ToString(File.string())));
    {
        const std::unique_ptr<TZOLIniFile> Written(TZOLIniFile::Create(UTF8ToString(File.string()), false));
        EXPECT_EQ(Text(Written.get(), u"1"), u"Eins");
        EXPECT_EQ(Text(Written.get(), u"2"), u"<none>") << "empty cells are not written";
        EXPECT_EQ(Text(Written.get(), u"9"), u"<none>") << "the section is replaced";
        EXPECT_EQ(Written->ReadString(u"Other", u"Keep", {}), u"1") << "other sections stay";
        // These two entries go into the copy to test the import: a key that is no number, and a
        // text with a real line break.
        Written->WriteString(TDialog::SectionName, u"Title", u"not a number");
        Written->WriteString(TDialog::SectionName, u"5", u"Line one\r\nline two");
        // The import takes the language name from the file name, so this becomes a new language
        // "copy" and raises no question.
        Written->SaveToFile(UTF8ToString((Folder / "copy.lng").string()), nullptr);
    }
    ASSERT_TRUE(D->ImportLanguage(UTF8ToString((Folder / "copy.lng").string())));
    EXPECT_EQ(Cell(D, u"1", u"copy"), u"Eins");
    EXPECT_EQ(Cell(D, u"2", u"copy"), u"");
    EXPECT_EQ(D->FindRow(u"Title"), nullptr) << "keys that are no numbers are skipped";
    EXPECT_EQ(Cell(D, u"5", u"copy"), u"Line one\\nline two");
    EXPECT_EQ(D->MaxID(), 5);

    // Importing into an existing language asks first; No changes nothing.
    bool Imported = true;
    RunModal({[&] { Answer(mrNo); }},
             [&] { return Imported = D->ImportLanguage(UTF8ToString((Folder / "copy.lng").string())); });
    EXPECT_FALSE(Imported);
}

TEST_F(LocalizationsEditor, OKWritesTheTableEvenWithoutChanges)
{
    TwoLanguages();
    TDialog* D = Open();
    TZOLIniFile* English = nullptr;
    ASSERT_TRUE(Skin()->Find(u"english", English));
    // The table was loaded before this and knows nothing of text 8. Its disappearance proves that
    // OK rewrote the language from the table although nothing had been edited.
    English->WriteString(TDialog::SectionName, u"8", u"written behind the editor's back");
    ClickOnce(Null, D->btnOK, D->btnOK->ClientRect().CenterPoint());
    PumpMessages();
    EXPECT_EQ(TDialog::Instance(), nullptr);
    // Looked up again instead of reusing the pointer, since writing the table may replace the file
    // object.
    ASSERT_TRUE(Skin()->Find(u"english", English));
    EXPECT_EQ(Text(English, u"8"), u"<none>");
    EXPECT_EQ(Text(English, u"2"), u"Two");
    EXPECT_EQ(Skin()->DefaultName(), u"deutsch");
}

TEST_F(LocalizationsEditor, ClosingWithEditsAsksAndCancelKeepsTheDialog)
{
    TwoLanguages();
    TDialog* D = Open();
    // A rename alone is an edit.
    D->RenameLanguage(D->tlTable->Columns()->FindByCaption(u"english"), u"English");
    EXPECT_TRUE(D->btnApply->Enabled());
    EXPECT_TRUE(CloseAnswering(D, mrCancel));
    ASSERT_EQ(TDialog::Instance(), D);
    // No drops the edits.
    EXPECT_TRUE(CloseAnswering(D, mrNo));
    EXPECT_EQ(TDialog::Instance(), nullptr);
    TZOLIniFile* File = nullptr;
    EXPECT_TRUE(Skin()->Find(u"english", File));
    // "deutsch" comes first, so index 1 is the other language. The spelling is compared exactly,
    // which shows that the change to "English" was dropped.
    EXPECT_EQ(Skin()->Names(1), u"english");
}

TEST_F(LocalizationsEditor, CancelAfterApplyRestoresTheSkin)
{
    TwoLanguages();
    TDialog* D = Open();
    D->RemoveLanguage(D->tlTable->Columns()->FindByCaption(u"english"));
    D->Apply();
    EXPECT_EQ(Skin()->Count(), 1);
    // Apply clears the modified state, so Cancel closes without a question and still has to bring
    // back the removed language.
    EXPECT_FALSE(D->Modified());
    ClickOnce(Null, D->btnCancel, D->btnCancel->ClientRect().CenterPoint());
    PumpMessages();
    EXPECT_EQ(TDialog::Instance(), nullptr);
    ASSERT_EQ(Skin()->Count(), 2);
    TZOLIniFile* English = nullptr;
    ASSERT_TRUE(Skin()->Find(u"english", English));
    EXPECT_EQ(Text(English, u"1"), u"One");
}

TEST_F(LocalizationsEditor, TheProjectAsksTheOpenDialogBeforeItCloses)
{
    TwoLanguages();
    // Declared before the project, so it is destroyed after it.
    TInterfacePtr<TQuietOwner> Owner(TQuietOwner::Create());
    TOVIXSEProjectManager Project(Owner.get(), VOZManager());
    TDialog* D = Open();
    D->RemoveLanguage(D->tlTable->Columns()->FindByCaption(u"deutsch"));
    // Cancel keeps the project and the dialog.
    bool CanClose = true;
    RunModal({[&] { Answer(mrCancel); }}, [&] { return CanClose = Project.CanClose(); });
    EXPECT_FALSE(CanClose);
    EXPECT_EQ(TDialog::Instance(), D);
    // Yes applies to the skin being closed; the dialog then goes.
    RunModal({[&] { Answer(mrYes); }}, [&] { return CanClose = Project.CanClose(); });
    PumpMessages();
    EXPECT_TRUE(CanClose);
    EXPECT_EQ(TDialog::Instance(), nullptr);
    // Of the two languages, the removal of "deutsch" was applied, leaving "english".
    EXPECT_EQ(Skin()->Count(), 1);
    // Without a dialog nothing is asked.
    EXPECT_TRUE(Project.CanClose());
}

} // namespace
