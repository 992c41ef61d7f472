/*
 * Runs a modal file chooser that either opens or saves files, with a folder tree, a file table, a
 * name edit and a filter list. Setup takes the request and tries the start folders; every later
 * move to another folder also goes through SetFolder, which refills the table and brings the tree
 * into line. FSyncingTree breaks the circle between the tree's focus and SetFolder. Table rows
 * carry in Tag the index of their record in FEntries, so rows and records are rebuilt together.
 * OKClick turns the typed text into full names, has them checked, and only then stores them in
 * FFiles and ends the dialog with mrOk.
 */
#include "ZOL.UI.Forms.FileDialog.h"

#include "ZOL.Threading.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Shell.h"
#include "ZOL.Utils.Strings.h"

#include "OS.XDG.h"

#include "RTL.DateTime.h"

#include <algorithm>
#include <memory>

RTL_REGISTER_CLASS(TZOLFileDialogForm);

namespace {

constexpr const char16_t* SOpenCaption = u"Open";
constexpr const char16_t* SSaveCaption = u"Save As";
constexpr const char16_t* SFileNotFound = u"%s\nThe file was not found. Check the file name and try again.";
constexpr const char16_t* SFolderNotFound = u"%s\nThe folder was not found. Check the name and try again.";
constexpr const char16_t* SReplaceFile = u"%s already exists.\nDo you want to replace it?";

// Values of the file table.
enum : Integer
{
    // Follows the order in which the constructor adds the columns and FillFileList lists the
    // values of a row; FileListCompare matches Column->Index() against it.
    ColumnName,
    ColumnSize,
    ColumnModified
};

// The folder tree's nodes: the name shown, then the folder with its trailing delimiter.
constexpr Integer FolderPathValue = 1;

// The entries of AFolder that pass: folders, and with AFiles files whose extension AExtFilter holds
// (a list as zoIsOurFile takes it; empty for every file).
template <class TProc>
void ForEachEntry(const UnicodeString& AFolder, bool AFiles, const UnicodeString& AExtFilter,
                  bool AShowHidden, TProc&& AProc)
{
    // Folders are asked for in both cases: the tree passes AFiles false and gets them alone, the
    // table passes true and gets both.
    TZOLFindFileObjects Objects{TZOLFindFileObject::ffoFolder};
    if (AFiles) Objects += TZOLFindFileObjects{TZOLFindFileObject::ffoFile};
    zoEnumFiles(
        AFolder, AExtFilter, Objects,
        [&](TZOLFindFileInfo* AInfo) {
            // The hidden attribute is tested for folders as well as files.
            if (AShowHidden || !(AInfo->FindData.Attributes & FILE_ATTRIBUTE_HIDDEN)) AProc(*AInfo);
        },
        false);
}

// Holds a flag set for its lifetime.
class TFlagScope
{
public:
    explicit TFlagScope(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
    // The flag ends false, not at its former value, so two scopes on one flag must not nest: the
    // inner one would clear it while the outer still runs.
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
};

// A short question or message over AOwner; true for Yes (or OK).
bool AskUser(TCustomForm* AOwner, const UnicodeString& AText, bool AQuestion)
{
    // The form lives only for this call; the label and buttons it owns go with it.
    std::unique_ptr<TZOLForm> Form(TZOLForm::Create(AOwner, 0));
    Form->SetCaption(AOwner->Caption());
    Form->SetBorderStyle(TFormBorderStyle::bsDialog);
    Form->SetPosition(TPosition::poOwnerFormCenter);
    const Integer Dpi = Form->CurrentPPI();
    const auto S = [Dpi](Integer AValue) { return zoScaleByDpi(AValue, Dpi); };
    Form->SetClientWidth(S(380));
    Form->SetClientHeight(S(120));
    TZOLLabel* Text = TZOLLabel::Create(Form.get());
    Text->Style()->SetWordWrap(true);
    Text->SetBounds(S(12), S(12), S(356), S(60));
    Text->SetCaption(AText);
    Text->SetParent(Form.get());
    const auto AddButton = [&](const char16_t* ACaption, TModalResult AResult, Integer ARight) {
        TZOLButton* Button = TZOLButton::Create(Form.get());
        Button->SetCaption(ACaption);
        Button->SetModalResult(AResult);
        // ARight is the button's right edge. In a question Yes spans 200 to 280 and No 288 to 368;
        // in a message OK alone takes 288 to 368, flush with the text above.
        Button->SetBounds(ARight - S(80), S(84), S(80), S(26));
        Button->SetParent(Form.get());
        return Button;
    };
    // The default button first: it has the focus.
    TZOLButton* Default =
        AddButton(AQuestion ? u"Yes" : u"OK", AQuestion ? mrYes : mrOk, S(AQuestion ? 280 : 368));
    Default->SetDefault(true);
    // Escape in a question answers mrNo through this button.
    if (AQuestion) AddButton(u"No", mrNo, S(368))->SetCancel(true);
    const TModalResult Result = Form->ShowModal();
    // Any other way of leaving the form counts as a no, so a dismissed overwrite question never
    // agrees to the replacement.
    return Result == mrYes || Result == mrOk;
}

} // namespace

// ---- TZOLFileDialogForm ----

TZOLFileDialogForm::TZOLFileDialogForm(TComponent* AOwner)
    : TZOLForm(AOwner, 0), FFolderLabel(TZOLLabel::Create(this)), FFolderTree(TZOLTreeList::Create(this)),
      FFileList(TZOLTreeList::Create(this)), FNameLabel(TZOLLabel::Create(this)),
      FNameEdit(TZOLEdit::Create(this)), FFilterLabel(TZOLLabel::Create(this)),
      FFilterSelector(TZOLComboBox::Create(this)), FOKButton(TZOLButton::Create(this)),
      FCancelButton(TZOLButton::Create(this))
{
    // The controls are made in the initializer list, so they exist before a size change made here
    // can reach Resize, which positions them all.
    SetPosition(TPosition::poOwnerFormCenter);
    SetClientWidth(zoScaleByDpi(640, CurrentPPI()));
    SetClientHeight(zoScaleByDpi(420, CurrentPPI()));
    Constraints()->SetMinWidth(zoScaleByDpi(420, CurrentPPI()));
    Constraints()->SetMinHeight(zoScaleByDpi(260, CurrentPPI()));

    FFolderLabel->SetEndEllipsis(true);
    FFolderTree->OptionsView()->Columns()->SetVisible(false);
    FFolderTree->SetOnGetNodeChildren(
        TZOLTreeListNodeEvent(this, &TZOLFileDialogForm::FolderTreeGetChildren));
    FFolderTree->SetOnFocusedNodeChanged(TNotifyEvent(this, &TZOLFileDialogForm::FolderTreeFocusChanged));

    TZOLTreeListColumns* Columns = FFileList->Columns();
    Columns->Add(u"Name")->SetWidth(240);
    TZOLTreeListColumn* Size = Columns->Add(u"Size");
    Size->SetWidth(80);
    Size->SetTextAlign(TAlignment::taRightJustify);
    Size->SetCanResize(false);
    Columns->Add(u"Modified")->SetWidth(130);
    Columns->Items(ColumnModified)->SetCanResize(false);
    FFileList->OptionsView()->Columns()->SetAutoWidth(true);
    FFileList->SetOnCompare(TZOLTreeListCompareEvent(this, &TZOLFileDialogForm::FileListCompare));
    FFileList->SetOnSelectionChanged(TNotifyEvent(this, &TZOLFileDialogForm::FileListSelectionChanged));
    FFileList->SetOnNodeDblClicked(TZOLTreeListNodeEvent(this, &TZOLFileDialogForm::FileListDblClicked));

    FNameLabel->SetCaption(u"File name:");
    FFilterLabel->SetCaption(u"Files of type:");
    FFilterSelector->SetMode(TZOLComboBoxMode::cbmList);
    FFilterSelector->OnSelect = TNotifyEvent(this, &TZOLFileDialogForm::FilterChanged);
    FOKButton->SetDefault(true);
    FOKButton->OnClick = TNotifyEvent(this, &TZOLFileDialogForm::OKClick);
    FCancelButton->SetCaption(u"Cancel");
    FCancelButton->SetCancel(true);
    FCancelButton->SetModalResult(mrCancel);
    for (TControl* Control :
         std::initializer_list<TControl*>{FFolderLabel, FFolderTree, FFileList, FNameLabel, FNameEdit,
                                          FFilterLabel, FFilterSelector, FOKButton, FCancelButton})
        Control->SetParent(this);
    // The places are filled once, before Setup, because its SetFolder looks among them for the
    // node to focus. The empty request leaves the dialog usable before the caller's own Setup.
    FillPlaces();
    Setup({});
}

TZOLFileDialogForm::~TZOLFileDialogForm()
{
    // A folder opening postponed by FileListDblClicked may still be waiting with this form as its
    // key; it must not run once the form is gone.
    TZOLMainThread::Unsubscribe(this);
}

// May be called again for another request. The order matters: SetFolder at the end fills the
// table, which reads FSetup for hidden files and FFilters with FFilterIndex for the masks, so
// these are set first.
void TZOLFileDialogForm::Setup(const TZOLFileDialogFormSetup& ASetup)
{
    FSetup = ASetup;
    SetCaption(!ASetup.Title.empty() ? ASetup.Title : ASetup.Save ? SSaveCaption : SOpenCaption);
    SetBorderStyle(ASetup.Options.Contains(TZOLFileDialogOption::ofEnableSizing)
                       ? TFormBorderStyle::bsSizeable
                       : TFormBorderStyle::bsDialog);
    FOKButton->SetCaption(ASetup.Save ? u"Save" : u"Open");
    // Saving never takes several names. TypedNames reads this same switch to decide whether quotes
    // in the name edit delimit a list.
    FFileList->OptionsSelection()->SetMultiSelect(
        !ASetup.Save && ASetup.Options.Contains(TZOLFileDialogOption::ofAllowMultiSelect));
    FFilters = zoSplitFileDialogFilter(ASetup.Filter);
    zoUpdating(*FFilterSelector->Items(), [&] {
        FFilterSelector->Items()->Clear();
        for (const TZOLFileDialogFilter& Pair : FFilters)
            FFilterSelector->Items()->Add(Pair.Name);
    });
    // FFilterIndex counts from 1, and 0 means there are no filters. An index out of range falls
    // back to the first: with three filters, 5 becomes 1, which is item 0 of the selector.
    const bool Listed = ASetup.FilterIndex >= 1 && size_t(ASetup.FilterIndex) <= FFilters.size();
    FFilterIndex = Listed ? ASetup.FilterIndex : Integer(!FFilters.empty());
    FFilterSelector->SetItemIndex(FFilters.empty() ? -1 : FFilterIndex - 1);
    FNameEdit->SetText(zoExtractFileName(ASetup.FileName));
    // The result of an earlier run must not outlast a new request.
    FFiles.clear();
    FFolder.clear();
    // The first folder that SetFolder accepts wins. With no Folder and the FileName "/data/a.txt"
    // the dialog starts in "/data/"; with a bare "a.txt" the path is empty, is skipped, and the
    // current directory is tried next.
    for (const UnicodeString& Start : {ASetup.Folder, zoExtractFilePath(ASetup.FileName), zoGetCurrentDir(),
                                       XDGHomeFolder(), UnicodeString(u"/")})
        if (!Start.empty() && SetFolder(zoExpandFileName(Start))) break;
}

// Answers false and leaves the dialog as it was when the folder is relative or does not exist.
bool TZOLFileDialogForm::SetFolder(const UnicodeString& AFolder)
{
    if (zoIsRelativePath(AFolder) || !zoDirectoryExists(AFolder)) return false;
    // FFolder ends with a delimiter from here on: names are appended to it directly, and
    // SelectFolderInTree compares it by prefix.
    FFolder = zoIncludeTrailingPathDelimiter(AFolder);
    FFolderLabel->SetCaption(FFolder);
    FillFileList();
    // When the tree's own focus started the change, the right node is focused already.
    if (!FSyncingTree) SelectFolderInTree();
    return true;
}

// An index out of range or equal to the current one changes nothing, which spares a refill of the
// table.
void TZOLFileDialogForm::SetFilterIndex(Integer AValue)
{
    if (AValue < 1 || size_t(AValue) > FFilters.size() || AValue == FFilterIndex) return;
    // Set before the selector moves, so that a FilterChanged raised by the move would find the
    // index equal and stop.
    FFilterIndex = AValue;
    FFilterSelector->SetItemIndex(AValue - 1);
    FillFileList();
}

bool TZOLFileDialogForm::ShowHidden() const
{
    return FSetup.Options.Contains(TZOLFileDialogOption::ofForceShowHidden);
}

// ---- Layout ----

void TZOLFileDialogForm::DoShow()
{
    inherited::DoShow();
    SetActiveControl(FNameEdit);
}

void TZOLFileDialogForm::Resize()
{
    inherited::Resize();
    const auto S = [this](Integer AValue) { return zoScaleByDpi(AValue, CurrentPPI()); };
    // Laid out from the bottom up, the tree and table taking the height that is left. Unscaled, a
    // client area of 640 by 420 puts the filter row at 386, the name row at 354, and the lists
    // from 32 to 346.
    const Integer Margin = S(8), Row = S(26), ButtonWidth = S(88), LabelWidth = S(96), TreeWidth = S(180);
    const Integer W = ClientWidth(), H = ClientHeight();
    const Integer FilterTop = H - Margin - Row, NameTop = FilterTop - S(6) - Row;
    const Integer ListTop = Margin + S(20) + S(4), ListBottom = NameTop - Margin;
    FFolderLabel->SetBounds(Margin, Margin, W - 2 * Margin, S(20));
    FFolderTree->SetBounds(Margin, ListTop, TreeWidth, ListBottom - ListTop);
    const Integer ListLeft = Margin + TreeWidth + S(6);
    FFileList->SetBounds(ListLeft, ListTop, W - Margin - ListLeft, ListBottom - ListTop);
    // At a width of 640 the edit starts at 290 and is 246 wide, ending at 536, one margin before
    // the buttons at 544. At 420 only 26 remain, so the minimum width set in the constructor
    // cannot go much lower.
    const Integer EditLeft = ListLeft + LabelWidth, EditWidth = W - 2 * Margin - ButtonWidth - EditLeft;
    FNameLabel->SetBounds(ListLeft, NameTop, LabelWidth, Row);
    FNameEdit->SetBounds(EditLeft, NameTop, EditWidth, Row);
    FFilterLabel->SetBounds(ListLeft, FilterTop, LabelWidth, Row);
    FFilterSelector->SetBounds(EditLeft, FilterTop, EditWidth, Row);
    FOKButton->SetBounds(W - Margin - ButtonWidth, NameTop, ButtonWidth, Row);
    FCancelButton->SetBounds(W - Margin - ButtonWidth, FilterTop, ButtonWidth, Row);
}

// ---- Folder tree ----

void TZOLFileDialogForm::FillPlaces()
{
    TZOLShellFolder* Desktop = TZOLShellFolder::Desktop();
    zoUpdating(*FFolderTree->SubClass(), [&] {
        Desktop->EnumChildren(nullptr, false, [&](PCItemIDList AList) {
            // Needed only while its name and path are read; the node keeps the two strings.
            const std::unique_ptr<TZOLShellFolder> Place(TZOLShellFolder::Create(Desktop, AList));
            const UnicodeString Path = Place->Path();
            // A place without a path in the file system cannot be listed by folder, so it gets no
            // node.
            if (Path.empty()) return;
            TZOLTreeListNode* Node = FFolderTree->RootNode()->AddChildValues(
                {Place->DisplayName(), zoIncludeTrailingPathDelimiter(Path)});
            // Set without looking into the folder; FolderTreeGetChildren takes the mark back when
            // it finds no folders there.
            Node->SetHasChildren(true);
        });
    });
}

// Fills a node when the tree asks for its children, so only the folders that are visited get read.
void TZOLFileDialogForm::FolderTreeGetChildren(TObject*, TZOLTreeListNode* ANode)
{
    const UnicodeString Folder = ANode->GetValue(FolderPathValue);
    std::vector<UnicodeString> Names;
    ForEachEntry(Folder, false, {}, ShowHidden(),
                 [&](TZOLFindFileInfo& AInfo) { Names.push_back(AInfo.FileName); });
    // Sorted before the nodes are added, since this tree, unlike the file table, has no compare
    // event.
    std::sort(Names.begin(), Names.end(), [](const UnicodeString& A, const UnicodeString& B) {
        return zoLogicalCompare(A, B, true) < 0;
    });
    // The stored path ends with the delimiter, so "/home/" and "docs" give "/home/docs/", which
    // again ends with one for the level below.
    for (const UnicodeString& Name : Names)
        ANode->AddChildValues({Name, Folder + Name + PathDelim})->SetHasChildren(true);
    if (Names.empty()) ANode->SetHasChildren(false);
}

void TZOLFileDialogForm::FolderTreeFocusChanged(TObject*)
{
    TZOLTreeListNode* Node = FFolderTree->FocusedNode();
    // A focus set by SelectFolderInTree only reflects a folder already opened.
    if (FSyncingTree || !Node) return;
    // Keeps SetFolder from choosing a node in the tree while the tree is reporting one.
    const TFlagScope Syncing(FSyncingTree);
    (void)SetFolder(Node->GetValue(FolderPathValue));
}

void TZOLFileDialogForm::SelectFolderInTree()
{
    // The place that holds the folder most closely, then down its folders by name.
    TZOLTreeListNode* Node = nullptr;
    // The longest path that starts FFolder wins. With the places "/" and "/home/u/", the folder
    // "/home/u/docs/a/" matches 8 characters of the second, leaving the steps "docs" and "a".
    size_t Matched = 0;
    TZOLTreeListNode* Root = FFolderTree->RootNode();
    for (Integer I = 0; I < Root->GetChildrenCount(); ++I) {
        const UnicodeString Path = Root->GetChild(I)->GetValue(FolderPathValue);
        // The closing delimiters make this a match of whole folder names: "/data/" does not start
        // "/database/".
        if (Path.size() > Matched && FFolder.starts_with(Path)) {
            Node = Root->GetChild(I);
            Matched = Path.size();
        }
    }
    // With no place above the folder, the tree keeps its focus.
    if (!Node) return;
    std::vector<UnicodeString> Steps;
    zoSplitString(UnicodeStringView(FFolder).substr(Matched), u"/", Steps, zoSplitSkipEmpty);
    for (const UnicodeString& Step : Steps) {
        TZOLTreeListNode* Child = nullptr;
        for (Integer I = 0; I < Node->GetChildrenCount() && !Child; ++I)
            if (Node->GetChild(I)->GetValue(0) == Step) Child = Node->GetChild(I);
        // A step may have no node, as a hidden folder has none while hidden entries are left out.
        // The deepest node found so far is then focused.
        if (!Child) break;
        Node = Child;
    }
    // Without the flag the focus change would call SetFolder with the node's path; after a walk
    // that stopped early, this would move the dialog up to a parent of the folder just chosen.
    const TFlagScope Syncing(FSyncingTree);
    FFolderTree->SetFocusedNode(Node);
}

// ---- File table ----

void TZOLFileDialogForm::FillFileList()
{
    // The selected masks as zoIsOurFile reads them; none when one of them takes every file.
    UnicodeString ExtFilter;
    // An index of 0 leaves ExtFilter empty, which lets every file through.
    if (FFilterIndex >= 1 && size_t(FFilterIndex) <= FFilters.size()) {
        std::vector<UnicodeString> Masks;
        zoSplitString(FFilters[size_t(FFilterIndex - 1)].Masks, u";", Masks, zoSplitTrim | zoSplitSkipEmpty);
        for (const UnicodeString& Mask : Masks) {
            // One such mask decides for the whole filter: "*.txt; *.*" first collects "*.txt;",
            // then drops it and shows every file.
            if (Mask == u"*.*" || Mask == u"*") {
                ExtFilter.clear();
                break;
            }
            ExtFilter += Mask + u';';
        }
    }
    // Rows go before the records their Tags point to. A new row gets its Tag only after it is
    // added, so nothing may compare or look up rows until the fill is done.
    zoUpdating(*FFileList->SubClass(), [&] {
        FFileList->RootNode()->DeleteChildren();
        FEntries.clear();
        ForEachEntry(FFolder, true, ExtFilter, ShowHidden(), [&](TZOLFindFileInfo& AInfo) {
            const bool IsFolder = AInfo.FileObject == TZOLFindFileObject::ffoFolder;
            // Size and time are kept raw beside the texts of the row, for FileListCompare to sort
            // by value.
            FEntries.push_back({AInfo.FileName, IsFolder, AInfo.FindData.Size, AInfo.FindData.LastWriteTime});
            TZOLTreeListNode* Node = FFileList->RootNode()->AddChildValues(
                {AInfo.FileName, IsFolder ? UnicodeString() : zoFormatSize(Int64(AInfo.FindData.Size), true),
                 FormatDateTime(u"yyyy-mm-dd hh:nn", zoFileTimeToDateTime(AInfo.FindData.LastWriteTime))});
            Node->Tag = Int64(FEntries.size() - 1);
        });
    });
}

const TZOLFileDialogForm::TEntry& TZOLFileDialogForm::EntryOf(const TZOLTreeListNode* ANode) const
{
    // ANode must be a row of the file table, not of the folder tree. The reference holds until the
    // next FillFileList, which clears the records.
    return FEntries[size_t(ANode->Tag)];
}

void TZOLFileDialogForm::FileListCompare(TObject*, TZOLTreeListNode* ALeft, TZOLTreeListNode* ARight,
                                         Integer& AResult)
{
    const TEntry& L = EntryOf(ALeft);
    const TEntry& R = EntryOf(ARight);
    if (L.IsFolder != R.IsFolder) {
        // Returns before the reversal for descending order below, so folders stay on top in both
        // directions.
        AResult = L.IsFolder ? -1 : 1;
        return;
    }
    TZOLTreeListColumnList* SortBy = FFileList->SubClass()->GetSortByList();
    // Only the first sort column counts; without one the rows go by name, ascending.
    const TZOLTreeListColumn* Column = SortBy->Count() ? SortBy->Items(0) : nullptr;
    const auto Order = [](auto A, auto B) { return A < B ? -1 : B < A ? 1 : 0; };
    switch (Column ? Column->Index() : ColumnName) {
    case ColumnSize:
        AResult = Order(L.Size, R.Size);
        break;
    case ColumnModified:
        AResult = Order(L.Modified, R.Modified);
        break;
    default:
        AResult = 0;
    }
    // Equal sizes or times fall back to the name, as does the name column, which leaves 0 above.
    if (AResult == 0) AResult = zoLogicalCompare(L.Name, R.Name, true);
    // Reverses the fallback too: in descending order by size, files of equal size run from the
    // last name to the first.
    if (Column && Column->SortDirection == TZOLSortDirection::sdDescending) AResult = -AResult;
}

void TZOLFileDialogForm::FileListSelectionChanged(TObject*)
{
    std::vector<UnicodeString> Names;
    TZOLTreeListSubClass* Engine = FFileList->SubClass();
    for (Integer I = 0; I < Engine->SelectedCount(); ++I)
        if (!EntryOf(Engine->Selected(I)).IsFolder) Names.push_back(EntryOf(Engine->Selected(I)).Name);
    // With only folders selected, or nothing, the typed name stays, so a user who is saving can
    // browse without losing it.
    if (Names.empty()) return;
    if (Names.size() == 1) {
        FNameEdit->SetText(Names[0]);
        return;
    }
    UnicodeString Text;
    // Several names are written as "a.txt" "b.txt", each in quotes with a space between, the form
    // TypedNames splits again.
    for (const UnicodeString& Name : Names)
        Text += (Text.empty() ? u"\"" : u" \"") + Name + u'"';
    FNameEdit->SetText(Text);
}

void TZOLFileDialogForm::FileListDblClicked(TObject*, TZOLTreeListNode* ANode)
{
    const TEntry& Entry = EntryOf(ANode);
    if (Entry.IsFolder) {
        // Not while the table handles the click: opening the folder frees its rows.
        TZOLMainThread::RunPostponedProc([this, Folder = FFolder + Entry.Name] { (void)SetFolder(Folder); },
                                         this);
        return;
    }
    // Replaces the text even when several files are selected, so the double-clicked file alone is
    // taken, with the same checks as a press of OK.
    FNameEdit->SetText(Entry.Name);
    OKClick(FOKButton);
}

// ---- Choosing ----

void TZOLFileDialogForm::FilterChanged(TObject*)
{
    // The selector counts from 0 and has -1 for no item; that becomes 0, which SetFilterIndex
    // refuses.
    SetFilterIndex(FFilterSelector->ItemIndex() + 1);
}

std::vector<UnicodeString> TZOLFileDialogForm::TypedNames() const
{
    const UnicodeString Text = zoTrim(FNameEdit->Text());
    std::vector<UnicodeString> Names;
    // Unless several files are allowed and the text starts with a quote, the whole trimmed text is
    // one name, spaces and quotes included.
    if (!FFileList->OptionsSelection()->MultiSelect() || !Text.starts_with(u'"')) {
        if (!Text.empty()) Names.push_back(Text);
        return Names;
    }
    // In "a.txt" "b.txt" the first quotes stand at 0 and 6, giving the 5 characters from 1; the
    // search goes on at 7 and finds the next opening quote at 8.
    for (size_t Start = Text.find(u'"'); Start != UnicodeString::npos; Start = Text.find(u'"', Start)) {
        const size_t End = Text.find(u'"', Start + 1);
        // A quote left open ends the list, and the text after it is dropped.
        if (End == UnicodeString::npos) break;
        if (End > Start + 1) Names.push_back(Text.substr(Start + 1, End - Start - 1));
        Start = End + 1;
    }
    return Names;
}

UnicodeString TZOLFileDialogForm::FullName(const UnicodeString& AName) const
{
    // A relative name counts from the folder shown, not from the current directory of the process:
    // in "/data/" the name "a.txt" becomes "/data/a.txt".
    return zoExpandFileName(zoIsRelativePath(AName) ? FFolder + u"./" + AName : AName);
}

UnicodeString TZOLFileDialogForm::SavedName(const UnicodeString& AFileName) const
{
    if (!FSetup.Save) return AFileName;
    UnicodeString Result = AFileName;
    const UnicodeString Defaults = zoFileDialogDefaultExtension(FSetup.Filter);
    // The first of the default extensions: "txt;log" gives "txt", and a list without a semicolon
    // is taken whole.
    const UnicodeString First = Defaults.substr(0, Defaults.find(u';'));
    // Only a name without an extension gets one: "report" becomes "report.txt", while "report.v2"
    // stays.
    if (!First.empty() && First != u"*" && zoExtractFileExt(Result).empty()) Result += u"." + First;
    if (FSetup.Options.Contains(TZOLFileDialogOption::ofAutoExtension))
        Result = zoFileDialogAutoExtension(Result, FSetup.Filter, FFilterIndex);
    return Result;
}

void TZOLFileDialogForm::OKClick(TObject*)
{
    // Enter in the table, or OK without a name, opens the folder the table is on.
    const std::vector<UnicodeString> Names = TypedNames();
    TZOLTreeListNode* Focused = FFileList->FocusedNode();
    // A folder focused in the table goes before the typed text when the table has the keyboard
    // focus; otherwise it is opened only when nothing is typed.
    if (Focused && EntryOf(Focused).IsFolder && (FFileList->Focused() || Names.empty())) {
        (void)SetFolder(FFolder + EntryOf(Focused).Name);
        return;
    }
    if (Names.empty()) return;
    if (Names.size() == 1 && zoDirectoryExists(FullName(Names[0]))) {
        // The typed folder name has done its work; left in the edit, it would be looked up again
        // inside the new folder at the next OK.
        if (SetFolder(FullName(Names[0]))) FNameEdit->SetText({});
        return;
    }
    // Extensions are added before the checks, so the overwrite question is about the name that
    // will be returned.
    std::vector<UnicodeString> Files;
    for (const UnicodeString& Name : Names)
        Files.push_back(SavedName(FullName(Name)));
    // A refusal keeps the dialog open with its text, and FFiles unchanged.
    if (!CheckChosen(Files)) return;
    FFiles = std::move(Files);
    SetModalResult(mrOk);
}

// Stops at the first name that fails, so one attempt shows at most one refusal.
bool TZOLFileDialogForm::CheckChosen(const std::vector<UnicodeString>& AFiles)
{
    const TZOLFileDialogOptions Options = FSetup.Options;
    for (const UnicodeString& File : AFiles) {
        const UnicodeString Folder = zoExtractFileDir(File);
        // Saving requires the folder whatever the options say; opening does so only with
        // ofPathMustExist.
        if ((FSetup.Save || Options.Contains(TZOLFileDialogOption::ofPathMustExist)) &&
            !zoDirectoryExists(Folder)) {
            (void)AskUser(this, Format(SFolderNotFound, {Folder}), false);
            return false;
        }
        // OKClick opens a folder typed alone, but one can still arrive here among several names,
        // or when an added extension produces the name of an existing folder.
        if (zoDirectoryExists(File) ||
            (!FSetup.Save && Options.Contains(TZOLFileDialogOption::ofFileMustExist) &&
             !zoFileExists(File))) {
            (void)AskUser(this, Format(SFileNotFound, {File}), false);
            return false;
        }
        // Asked last, for a target that has passed the other checks; a no returns to the dialog
        // for another name.
        if (FSetup.Save && Options.Contains(TZOLFileDialogOption::ofOverwritePrompt) && zoFileExists(File) &&
            !AskUser(this, Format(SReplaceFile, {File}), true))
            return false;
    }
    return true;
}
