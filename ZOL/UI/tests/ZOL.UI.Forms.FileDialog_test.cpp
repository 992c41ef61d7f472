/*
 * Runs the file dialog form over a prepared folder and checks what its table and tree show and
 * which paths a typed or selected name yields. The fixture opens the dialog and offers helpers
 * that list rows, find a row by name and build paths below that folder. Tests act through the
 * controls and the keyboard, pump the messages where a change arrives through the queue, and then
 * read the folder, the modal result and the files. Tables of cases open the dialog anew where the
 * options differ.
 */
#include "ZOL.UI.Forms.FileDialog.h"

#include "FileDialogTest.h"

#include "ZOL.UI.Controls.ComboBox.h"

namespace {

TEST_F(FileDialogForm, TheTableShowsFoldersFirstThenTheFilteredFilesByName)
{
    struct TCase
    {
        const char16_t* Filter;
        // Counts from 1, in the order of the filters in the string.
        Integer FilterIndex;
        TZOLFileDialogOptions Options;
        const char* Rows;
    };
    const TZOLFileDialogOptions Hidden{TZOLFileDialogOption::ofForceShowHidden};
    // The cases fix several rules. Numbers in names sort by value, so a9 comes before a10;
    // patterns ignore case, so *.TXT finds c.txt; blanks around patterns are dropped; and an index
    // past the last filter, here 7, acts as the first.
    for (const TCase& Case :
         {TCase{SImageFilter, 1, {}, "docs pictures a9.png a10.png b.png"},
          TCase{SImageFilter, 2, {}, "docs pictures a9.png a10.png b.png c.txt"},
          TCase{SImageFilter, 1, Hidden, ".hidden docs pictures .secret.png a9.png a10.png b.png"},
          TCase{u"Texts|*.TXT", 1, {}, "docs pictures c.txt"},
          TCase{u"Texts or all| *.txt; *.* ", 1, {}, "docs pictures a9.png a10.png b.png c.txt"},
          TCase{SImageFilter, 7, {}, "docs pictures a9.png a10.png b.png"}}) {
        Open(Case.FilterIndex, Case.Options, false, {}, Case.Filter);
        EXPECT_EQ(Rows(Form->FileList()), Case.Rows) << UTF8Encode(Case.Filter) << " " << Case.FilterIndex;
    }
    // Another filter chosen in the selector lists again; the size column sorts by the bytes, the
    // folders staying first.
    EXPECT_EQ(Form->FilterSelector()->Text(), u"Images");
    // The form is the one left by the last case, whose index 7 fell back to "Images", so one step
    // down reaches the second filter.
    Form->FilterSelector()->SetFocus();
    Key(VK_DOWN);
    PumpMessages();
    EXPECT_EQ(Form->FilterIndex(), 2);
    EXPECT_EQ(Form->FilterSelector()->Text(), u"All files");
    TZOLTreeListColumn* Size = Form->FileList()->Columns()->Items(1);
    Form->FileList()->SubClass()->Sort(Size, TZOLSortDirection::sdDescending, true);
    PumpMessages();
    // The descending order turns the folders round among themselves as well, but they stay above
    // the files.
    EXPECT_EQ(Rows(Form->FileList()), "pictures docs a10.png c.txt a9.png b.png");
    EXPECT_EQ(RowOf(Form->FileList(), u"docs")->GetValue(1), u"");
    EXPECT_NE(RowOf(Form->FileList(), u"a10.png")->GetValue(1), u"");
}

TEST_F(FileDialogForm, TheTreeHoldsThePlacesAndFollowsTheFolder)
{
    Open(1);
    TZOLTreeList* Tree = Form->FolderTree();
    EXPECT_NE(RowOf(Tree, u"Home"), nullptr) << Rows(Tree);
    EXPECT_NE(RowOf(Tree, u"File System"), nullptr) << Rows(Tree);
    // The folder is selected down its path, its subfolders loaded; the hidden one stays out.
    ASSERT_NE(Tree->FocusedNode(), nullptr);
    // The second column of the tree holds the full path of a folder.
    EXPECT_EQ(Tree->FocusedNode()->GetValue(1), Folder);
    Tree->FocusedNode()->SetExpanded(true);
    PumpMessages();
    EXPECT_NE(RowOf(Tree, u"docs"), nullptr);
    EXPECT_EQ(RowOf(Tree, u".hidden"), nullptr);
    // Choosing a folder in the tree shows its files; the name typed so far stays.
    Form->NameEdit()->SetText(u"kept");
    Tree->SetFocusedNode(RowOf(Tree, u"pictures"));
    PumpMessages();
    EXPECT_EQ(Form->Folder(), At("pictures/"));
    EXPECT_EQ(Rows(Form->FileList()), "back.jpg cover.png");
    EXPECT_EQ(Form->NameEdit()->Text(), u"kept");
    // A folder the tree does not know leaves it where it was.
    EXPECT_FALSE(Form->SetFolder(At("missing/")));
    // A failed SetFolder returns false and changes nothing, so the folder chosen before still
    // stands.
    EXPECT_EQ(Form->Folder(), At("pictures/"));
}

TEST_F(FileDialogForm, TypedNamesArePlainPathsAndAFolderNameOpensTheFolder)
{
    Open(1);
    struct TCase
    {
        const char16_t* Typed;
        const char* Folder;
    };
    // Each name is resolved against the folder the case before it left, so the order matters:
    // "docs" goes down, ".." comes back up, the third path goes down again and "../" returns.
    for (const TCase& Case : {TCase{u"docs", "docs/"}, TCase{u"..", ""},
                              TCase{u"./pictures/../docs", "docs/"}, TCase{u"../", ""}}) {
        Form->NameEdit()->SetText(Case.Typed);
        PressEnter();
        EXPECT_EQ(Form->Folder(), At(Case.Folder)) << UTF8Encode(Case.Typed);
        // Opening a folder empties the edit and keeps the dialog running.
        EXPECT_EQ(Form->NameEdit()->Text(), u"");
        EXPECT_EQ(Form->ModalResult(), mrNone);
    }
    // Shell syntax means nothing: "~" and "$HOME" are names in the folder.
    Form->NameEdit()->SetText(u"~/$HOME*.png");
    PressEnter();
    ASSERT_EQ(Form->ModalResult(), mrOk);
    // The text is appended to the folder as it stands; even the "*" is not taken for a pattern.
    EXPECT_EQ(Form->Files(), std::vector<UnicodeString>{At("~/$HOME*.png")});
}

TEST_F(FileDialogForm, ATypedFileNameInASaveDialogTakesTheDefaultExtension)
{
    struct TCase
    {
        const char16_t* Typed;
        Integer FilterIndex;
        TZOLFileDialogOptions Options;
        const char* Saved;
    };
    const TZOLFileDialogOptions Auto{TZOLFileDialogOption::ofAutoExtension};
    // With ofAutoExtension and the image filter, .jpg belongs to the filter and is replaced by
    // .png, while .txt does not and gets .png added. Under all files .txt stays as typed. Without
    // the option only a name that has no extension gets one.
    for (const TCase& Case :
         {TCase{u"draft", 1, Auto, "draft.png"}, TCase{u"draft.jpg", 1, Auto, "draft.png"},
          TCase{u"draft.txt", 1, Auto, "draft.txt.png"}, TCase{u"draft", 2, Auto, "draft.png"},
          TCase{u"draft.txt", 2, Auto, "draft.txt"}, TCase{u"draft", 1, {}, "draft.png"},
          TCase{u"draft.txt", 1, {}, "draft.txt"}}) {
        Open(Case.FilterIndex, Case.Options, true);
        Form->NameEdit()->SetText(Case.Typed);
        PressEnter();
        ASSERT_EQ(Form->ModalResult(), mrOk) << UTF8Encode(Case.Typed);
        EXPECT_EQ(Form->Files(), std::vector<UnicodeString>{At(Case.Saved)}) << UTF8Encode(Case.Typed);
    }
}

TEST_F(FileDialogForm, MultiSelectionTakesEveryFileAndQuotedNames)
{
    Open(1, {TZOLFileDialogOption::ofAllowMultiSelect, TZOLFileDialogOption::ofFileMustExist});
    TZOLTreeListSubClass* Engine = Form->FileList()->SubClass();
    // The range covers docs, pictures, a9.png and a10.png, but only the files reach the name edit.
    Engine->SelectRange(RowOf(Form->FileList(), u"docs"), RowOf(Form->FileList(), u"a10.png"), nullptr, false,
                        true, 1);
    PumpMessages();
    EXPECT_EQ(Form->NameEdit()->Text(), u"\"a9.png\" \"a10.png\"");
    Form->NameEdit()->SetText(u"\"b.png\" \"a9.png\"");
    PressEnter();
    ASSERT_EQ(Form->ModalResult(), mrOk);
    // The typed names replace the selected ones and are returned in the order typed, not in that
    // of the table.
    EXPECT_EQ(Form->Files(), (std::vector<UnicodeString>{At("b.png"), At("a9.png")}));
}

TEST_F(FileDialogForm, TheDialogShowsThePlacesTheFilesAndTheControls)
{
    Open(1, zoDefaultFileDialogOptions, false, u"cover.png");
    Form->FolderTree()->FocusedNode()->SetExpanded(true);
    (void)Form->SetFolder(At("pictures"));
    Form->Repaint();
    PumpMessages();
    // Writes a picture of the dialog to look at; the check that can fail follows below.
    WriteControlPng("file-dialog", Null, Form.get());
    // The table paints its rows: dark text pixels on the first file's row.
    const TPoint Row = Form->FileList()->ScreenToClient(RowPoint(Form->FileList(), u"back.jpg"));
    // Searches a box of 60 x 8 pixels around the row for its darkest pixel.
    const uint32_t Darkest =
        ExtremeInside(Null, Form->FileList(), Rect(Row.X - 30, Row.Y - 4, Row.X + 30, Row.Y + 4), false);
    // The limit allows 0x80 for each of three channels, which a row without painted text on a
    // light background would exceed.
    EXPECT_LT(Brightness(Darkest), 3 * 0x80);
}

} // namespace
