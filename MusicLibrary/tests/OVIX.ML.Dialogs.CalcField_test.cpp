/*
 * Drives the calculated-field editor from code: fields and texts go into its controls, and the
 * tests read back the preview label, the error label and whether B1 is enabled. Each test owns the
 * TJEBCalcField, and Apply writes the editor's state into it.
 */
#include "OVIX.ML.Dialogs.CalcField.h"

#include "OVIX.ML.Dialogs.Common.h"

#include "MusicLibraryDialogsTest.h"

namespace {

TEST_F(MusicLibraryDialogs, TheCalcFieldPreviewShowsTheSourceFieldNames)
{
    const std::unique_ptr<TJEBCalcField> Field(TJEBCalcField::Create(UnicodeString()));
    const std::unique_ptr<TOVIXMLCalcFieldEditor> Editor(
        TOVIXMLCalcFieldEditor::CreateFor(nullptr, Storage->DataProvider(), Field.get()));
    EXPECT_EQ(Editor->ClientWidth(), TOVIXMLCalcFieldEditor::DefaultClientWidth);
    EXPECT_EQ(Editor->Constraints()->MinHeight(), TOVIXMLCalcFieldEditor::MinHeight);
    EXPECT_FALSE(Editor->B1->Enabled()) << "no field, no name";
    Editor->Chooser->AddChosen(F(u"Artist"), TZOLSortDirection::sdDefault);
    Editor->Chooser->AddChosen(F(u"Title"), TZOLSortDirection::sdDefault);
    // The numbers count the chosen fields from 0, so Artist is 0 and Title is 1, and the preview
    // reads "Artist - Title".
    Editor->edExpr->SetText(u"%field(0) - %field(1)");
    EXPECT_TRUE(Editor->lbExpr->Visible());
    EXPECT_EQ(Editor->lbExpr->Caption(), u"Artist - Title");
    EXPECT_FALSE(Editor->B1->Enabled()) << "no name";
    Editor->edName->SetText(u"Both");
    EXPECT_TRUE(Editor->B1->Enabled());

    // The call is not closed, so the error label takes the preview's place, and B1 goes off
    // although the name is still filled in.
    Editor->edExpr->SetText(u"%field(");
    EXPECT_TRUE(Editor->lbExprError->Visible());
    EXPECT_FALSE(Editor->lbExprError->Caption().empty());
    EXPECT_FALSE(Editor->lbExpr->Visible());
    EXPECT_FALSE(Editor->B1->Enabled()) << "an expression error";

    // Only field 1 is used, yet both chosen fields are stored. Dropping Artist would make Title
    // number 0 and break the expression.
    Editor->edExpr->SetText(u"%field(1)");
    Editor->Apply(Field.get());
    EXPECT_EQ(Field->Caption(), u"Both");
    EXPECT_EQ(Field->Expression(), u"%field(1)");
    ASSERT_EQ(Field->Fields()->Count(), 2);
    EXPECT_EQ(Field->Fields()->Items(1), F(u"Title"));
}

TEST_F(MusicLibraryDialogs, TheCalcFieldEditorIsDrawnAtTwoScales)
{
    for (Integer Dpi : {96, 144}) {
        // The monitor is set before the editor is created, so each round builds it at its own
        // scale, 100% and then 150%.
        Null->SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, Dpi}});
        const std::unique_ptr<TJEBCalcField> Field(TJEBCalcField::Create(UnicodeString()));
        Field->Fields()->Add(F(u"Artist"));
        Field->SetExpression(u"%field(0)!");
        Field->SetCaption(u"Loud artist");
        const std::unique_ptr<TOVIXMLCalcFieldEditor> Editor(
            TOVIXMLCalcFieldEditor::CreateFor(nullptr, Storage->DataProvider(), Field.get()));
        Editor->Show();
        PumpMessages();
        WriteControlPng("ml-calcfield-" + std::to_string(Dpi), Null, Editor.get());
        EXPECT_EQ(Editor->lbExpr->Caption(), u"Artist!");
        EXPECT_TRUE(Editor->B1->Enabled());
    }
}

} // namespace
