/*
 * Lets the user pick one or several folders in a modal tree dialog and keeps the recent folders
 * and the window placement for the next run. The static Execute overloads narrow down to the first
 * one, which fills the dialog, runs it and reads the choice back only after OK. Inside the dialog
 * the tree's focused node and the path edit act as two sources for one path, kept in step under
 * FSyncing. TZOLShellTreePaths translates between a path list with subfolder flags and the tree's
 * check marks. Placement goes through an in-memory ini file, which ConfigLoad must fill before a
 * dialog is constructed if a stored placement is to apply.
 */
#include "ZOL.UI.Dialogs.FolderBrowser.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ShellTreeView.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Dialogs.Strings.h"
#include "ZOL.UI.Dialogs.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Forms.h"

#include <memory>

RTL_DEFINE_CLASS(TZOLShellTreePaths);
RTL_DEFINE_CLASS(TZOLFolderBrowserDialog);

// ---- Tree paths ----

void TZOLShellTreePaths::AssignToTree(TZOLShellTreeView* ATree)
{
    // SetPath moves the tree's focus to the folder, and the focused node is then the one to check.
    // A path that leaves no focused node is skipped.
    zoUpdating(*ATree->SubClass(), [&] {
        for (Integer I = 0; I < GetCount(); ++I) {
            ATree->SetPath(GetPath(I));
            TZOLTreeListNode* Node = ATree->FocusedNode();
            if (!Node) continue;
            TZOLShellTreeViewOptionsBehavior* Behavior = ATree->OptionsBehavior();
            // One check is enough here: with automatic checking on it spreads to the children,
            // with it off it stays on this node.
            if (GetRecursive(I) || !Behavior->AutoCheckChildren()) {
                Node->SetChecked(true);
                continue;
            }
            // Only the folder itself: its children are loaded first and left unchecked.
            Behavior->SetAutoCheckChildren(false);
            // Loading the children also lets the flag survive the way back, because AssignFromTree
            // reads a checked node without a child list as recursive.
            Node->SetExpanded(true);
            Node->SetChecked(true);
            // Switched on again before the next path, whose own flag may need the spreading.
            Behavior->SetAutoCheckChildren(true);
        }
    });
}

// Replaces the list with the result of a depth-first walk over the nodes loaded so far. The return
// value counts checked nodes, not entries: a checked node without a path is counted but not added,
// and the fallback to the focused folder adds an entry while the result stays 0.
Integer TZOLShellTreePaths::AssignFromTree(TZOLShellTreeView* ATree)
{
    Clear();
    Integer Checked = 0;
    const std::function<void(TZOLTreeListNode*)> Walk = [&](TZOLTreeListNode* ANode) {
        TZOLTreeListNodeList* Children = ANode->Children();
        for (Integer I = 0; Children && I < Children->Count(); ++I) {
            TZOLTreeListNode* Child = Children->Items(I);
            if (Child->Checked()) {
                ++Checked;
                if (const UnicodeString Path = ATree->GetNodePath(Child); !Path.empty())
                    Add(Path, Child->Children() == nullptr);
            }
            // Checked nodes are walked too, so their checked children become entries of their own.
            // With A checked and loaded, B below it checked but not loaded, and C below it
            // unchecked, the list is A alone and B recursive.
            Walk(Child);
        }
    };
    Walk(ATree->RootNode());
    if (Checked == 0)
        if (const UnicodeString Path = ATree->GetNodePath(ATree->FocusedNode()); !Path.empty()) Add(Path, true);
    return Checked;
}

// ---- Dialog ----

namespace {

// Blanks and control characters off both ends, then one pair of enclosing quotes.
UnicodeString TypedPath(const UnicodeString& AText)
{
    // Two blanks, then "C:\Data" in quotes, then one blank are 12 characters: First stops at 2,
    // Last at 11, the 9 characters between them lose their quotes and C:\Data remains. Text of
    // blanks only gives an empty result.
    size_t First = 0, Last = AText.size();
    while (First < Last && AText[First] <= u' ')
        ++First;
    while (Last > First && AText[Last - 1] <= u' ')
        --Last;
    UnicodeString Result = AText.substr(First, Last - First);
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (Result.size() >= 2 && Result.front() == u'"' && Result.back() == u'"') Result = Result.substr(1, Result.size() - 2);
    return Result;
}

} // namespace

TZOLFolderBrowserDialog::TZOLFolderBrowserDialog(HWND AOwnerHandle, TZOLFolderBrowserOptions AOptions)
    : TZOLCustomDialog(AOwnerHandle, true), FOwnerHandle(AOwnerHandle), FOptions(AOptions)
{
    // Set for the object's whole life, not just while it is visible, so Execute has to test the
    // flag before it constructs a dialog.
    TZOLFolderBrowser::Shown() = true;
}

TZOLFolderBrowserDialog::~TZOLFolderBrowserDialog()
{
    TZOLFolderBrowser::Shown() = false;
}

// The order matters: the default size comes first so that a stored placement can replace it, and
// the controls must exist before UpdateButtons uses the tree and the OK button. Building the
// controls here instead of in the constructor also lets overrides of CreateControls and
// CreatePathEdit take effect.
void TZOLFolderBrowserDialog::AfterConstruction()
{
    inherited::AfterConstruction();
    const auto Scaled = [&](Integer AValue) { return zoScaleByDpi(AValue, CurrentPPI()); };
    SetBounds(Left(), Top(), Scaled(360), Scaled(450));
    Constraints()->SetMinHeight(Scaled(450));
    Constraints()->SetMinWidth(Scaled(360));
    SetCaption(TZOLDialogsStrs::BrowseFolder());
    SetBorderIcons({TBorderIcon::biSystemMenu});
    CreateControls();
    FPlacementLoaded = TZOLFolderBrowser::Config()->ExistsKey(ConfigSection(), u"WindowRect");
    if (FPlacementLoaded) LoadPosition(TZOLFolderBrowser::Config());
    UpdateButtons();
}

template <class T> T* TZOLFolderBrowserDialog::NewControl(TAlign AAlign, TWinControl* AParent)
{
    T* Control = T::Create(this);
    Control->SetAlign(AAlign);
    // The parent's control count, read before the new control joins, becomes its align order, so
    // controls on the same side are ordered by creation. Moving a NewControl call therefore
    // changes the layout.
    Control->SetAlignOrder(AParent->ControlCount());
    Control->Margins()->SetAll(3);
    Control->SetParent(AParent);
    return Control;
}

void TZOLFolderBrowserDialog::CreateControls()
{
    const auto Scaled = [&](Integer AValue) { return zoScaleByDpi(AValue, CurrentPPI()); };
    if (FOptions.Contains(TZOLFolderBrowserOption::fboShowRecursive)) {
        FCheckRecursive = NewControl<TZOLCheckBox>(TAlign::alTop, this);
        FCheckRecursive->SetCaption(TZOLDialogsStrs::IncludeSubFolders());
        FCheckRecursive->OnClick = TNotifyEvent(this, &TZOLFolderBrowserDialog::CheckRecursiveClick);
    }
    FShellTree = NewControl<TZOLShellTreeView>(TAlign::alClient, this);
    FShellTree->OptionsBehavior()->SetAllowLibraryPaths(FOptions.Contains(TZOLFolderBrowserOption::fboAllowLibraryPaths));
    FShellTree->OptionsView()->SetCheckBoxes(FOptions.Contains(TZOLFolderBrowserOption::fboMultiSelect));
    FShellTree->SetOnFocusedNodeChanged(TNotifyEvent(this, &TZOLFolderBrowserDialog::TreeFocusedNodeChanged));

    auto* Bar = NewControl<TZOLContainer>(TAlign::alBottom, this);
    Bar->Padding()->SetAll(0);
    // 23 for the buttons plus the margin of 3 above and below them, 29 at 96 DPI.
    Bar->SetHeight(Scaled(23 + 2 * 3));
    FButtonCreateFolder = NewControl<TZOLButton>(TAlign::alLeft, Bar);
    FButtonCreateFolder->SetWidth(Scaled(90));
    FButtonCreateFolder->SetCaption(TZOLDialogsStrs::NewFolder());
    // Offered only for a plain choice of one folder. It starts disabled and follows the tree's
    // focus from then on.
    FButtonCreateFolder->SetVisible(!FOptions.Contains(TZOLFolderBrowserOption::fboShowRecursive) &&
                                    !FOptions.Contains(TZOLFolderBrowserOption::fboMultiSelect));
    FButtonCreateFolder->SetEnabled(false);
    FButtonCreateFolder->OnClick = TNotifyEvent(this, &TZOLFolderBrowserDialog::CreateFolderClick);
    FButtonCancel = NewControl<TZOLButton>(TAlign::alRight, Bar);
    FButtonCancel->SetWidth(Scaled(90));
    FButtonCancel->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel));
    FButtonCancel->SetModalResult(mrCancel);
    FButtonOk = NewControl<TZOLButton>(TAlign::alRight, Bar);
    FButtonOk->SetWidth(Scaled(90));
    FButtonOk->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbOK));
    FButtonOk->SetModalResult(mrOk);
    CreatePathEdit();
}

void TZOLFolderBrowserDialog::CreatePathEdit()
{
    // Without the option FEditPath stays null, so code that uses the edit has to test it first.
    if (!FOptions.Contains(TZOLFolderBrowserOption::fboShowPath)) return;
    FEditPath = NewControl<TZOLEdit>(TAlign::alTop, this);
    FEditPath->OnChange = TNotifyEvent(this, &TZOLFolderBrowserDialog::EditPathChanged);
}

void TZOLFolderBrowserDialog::AdjustClientRect(TRect& ARect)
{
    inherited::AdjustClientRect(ARect);
    // At 96 DPI a client area from 0 to 344 leaves 7 to 337 for the controls.
    const Integer Border = zoScaleByDpi(7, CurrentPPI());
    ARect = Rect(ARect.Left + Border, ARect.Top + Border, ARect.Right - Border, ARect.Bottom - Border);
}

void TZOLFolderBrowserDialog::DoShow()
{
    inherited::DoShow();
    if (FShellTree->CanFocus()) SetActiveControl(FShellTree);
}

// Remembers the bounds at the moment of showing, for Execute to compare with those at the end. A
// loaded placement records an empty rectangle instead, so that the real bounds differ from it and
// the placement is stored again even if the user left the window alone. Hiding the dialog leaves
// the record as it is.
void TZOLFolderBrowserDialog::CMShowingChanged(TMessage& AMessage)
{
    inherited::CMShowingChanged(AMessage);
    // Placed by now: at the owner's centre, or where the stored placement put it.
    if (Showing()) FShownBounds = FPlacementLoaded ? TRect() : BoundsRect();
}

bool TZOLFolderBrowserDialog::IsShortCut(TMessage& AMessage)
{
    // Enter and Escape answer wherever the focus is.
    if (AMessage.WParam == VK_RETURN) {
        // Enter counts as handled even while OK is disabled, so it does not reach the inherited
        // handling.
        if (CanApply()) SetModalResult(mrOk);
        return true;
    }
    if (AMessage.WParam == VK_ESCAPE) {
        SetModalResult(mrCancel);
        return true;
    }
    return inherited::IsShortCut(AMessage);
}

bool TZOLFolderBrowserDialog::CanApply()
{
    return FButtonOk && FButtonOk->Enabled();
}

void TZOLFolderBrowserDialog::TreeFocusedNodeChanged(TObject*)
{
    FButtonCreateFolder->SetEnabled(FShellTree->FocusedNode() != nullptr);
    // Setting the text can raise EditPathChanged, which would take the focus away from the node
    // just chosen; FSyncing stops that.
    if (FEditPath && !FSyncing) {
        FSyncing = true;
        FEditPath->SetText(FShellTree->Path());
        FSyncing = false;
    }
    UpdateButtons();
}

// Typing drops the tree's focus, so that GetPaths finds no focused folder to fall back on and
// takes the typed text. The flag keeps the resulting focus event from overwriting what is being
// typed.
void TZOLFolderBrowserDialog::EditPathChanged(TObject*)
{
    if (!FSyncing) {
        FSyncing = true;
        FShellTree->SetFocusedNode(nullptr);
        FSyncing = false;
    }
    UpdateButtons();
}

void TZOLFolderBrowserDialog::CheckRecursiveClick(TObject*)
{
    FShellTree->OptionsBehavior()->SetAutoCheckChildren(FCheckRecursive->Checked());
}

void TZOLFolderBrowserDialog::CreateFolderClick(TObject*)
{
    FShellTree->CreateNewFolder(TZOLDialogsStrs::NewFolder());
}

void TZOLFolderBrowserDialog::UpdateButtons()
{
    // With check boxes OK stays enabled whatever is checked, since GetPaths can still fall back on
    // the focused folder. Otherwise the tree or the edit has to supply a path.
    FButtonOk->SetEnabled(FShellTree->OptionsView()->CheckBoxes() || !FShellTree->Path().empty() ||
                          (FEditPath && !FEditPath->Text().empty()));
}

bool TZOLFolderBrowserDialog::Execute()
{
    const bool Result = ShowModal() == mrOk;
    // Unmoved and unresized since it was shown: the stored section goes, and the next dialog opens
    // at its default place. This happens after Cancel as well as after OK.
    if (BoundsRect() == FShownBounds)
        TZOLFolderBrowser::Config()->DeleteSection(ConfigSection());
    else
        SavePosition(TZOLFolderBrowser::Config());
    return Result;
}

void TZOLFolderBrowserDialog::SetPath(const UnicodeString& APath)
{
    // Execute sets the path before the dialog is shown, so the tree's window has to be created
    // here.
    FShellTree->HandleNeeded();
    FShellTree->SetPath(APath);
}

void TZOLFolderBrowserDialog::SetPaths(TZOLSearchPaths* APaths)
{
    std::unique_ptr<TZOLShellTreePaths> Paths(TZOLShellTreePaths::Create());
    // The caller's list is known only as TZOLSearchPaths; the copy has the methods that work on
    // the tree.
    Paths->Assign(APaths);
    Paths->AssignToTree(FShellTree);
}

void TZOLFolderBrowserDialog::GetPaths(TZOLSearchPaths* APaths)
{
    std::unique_ptr<TZOLShellTreePaths> Paths(TZOLShellTreePaths::Create());
    Paths->AssignFromTree(FShellTree);
    // Typed text counts only when the tree gave neither a checked nor a focused folder.
    if (FEditPath && Paths->GetCount() == 0)
        if (const UnicodeString Typed = TypedPath(FEditPath->Text()); !Typed.empty()) {
            bool Overlaps = false;
            for (Integer I = 0; I < Paths->GetCount(); ++I) {
                const UnicodeString& Folder = Paths->GetPath(I);
                Overlaps = Overlaps || zoSameText(Folder.substr(0, Typed.size()), Typed) ||
                           zoSameText(Typed.substr(0, Folder.size()), Folder);
            }
            if (!Overlaps) Paths->Add(Typed, GetRecursive());
        }
    APaths->Assign(Paths.get());
}

bool TZOLFolderBrowserDialog::GetRecursive() const
{
    // False when the check box was not asked for, and Execute hands that back in ARecursive.
    return FCheckRecursive && FCheckRecursive->Checked();
}

void TZOLFolderBrowserDialog::SetRecursive(bool AValue)
{
    if (FCheckRecursive && FCheckRecursive->Checked() != AValue) FCheckRecursive->ChangeState(AValue);
}

// ---- Entry points ----

bool& TZOLFolderBrowser::Shown()
{
    static bool Value = false;
    return Value;
}

bool TZOLFolderBrowser::DialogShown()
{
    return Shown();
}

TZOLIniFile* TZOLFolderBrowser::Config()
{
    // Created on first use and kept until the program ends; callers must not delete it.
    static const std::unique_ptr<TZOLIniFile> File(TZOLIniFile::Create());
    return File.get();
}

// SetRecursive has to come before SetPaths, because AssignToTree looks at the tree's automatic
// checking. SetPath runs even for an empty path and so creates the tree's window before any nodes
// are checked. After Cancel, APaths and ARecursive are unchanged.
bool TZOLFolderBrowser::Execute(const UnicodeString& APath, TZOLSearchPaths* APaths, bool& ARecursive,
                                TZOLFolderBrowserOptions AOptions, HWND AOwner, const UnicodeString& ACaption)
{
    if (DialogShown()) return false;
    const std::unique_ptr<TZOLFolderBrowserDialog> Dialog(TZOLFolderBrowserDialog::Create(AOwner, AOptions));
    Dialog->SetRecursive(ARecursive);
    Dialog->SetPath(APath);
    if (!ACaption.empty()) Dialog->SetCaption(ACaption);
    if (APath.empty()) Dialog->SetPaths(APaths);
    if (!Dialog->Execute()) return false;
    Dialog->GetPaths(APaths);
    ARecursive = Dialog->GetRecursive();
    return APaths->GetCount() > 0;
}

bool TZOLFolderBrowser::Execute(const UnicodeString& APath, const UnicodeString& AKey, TZOLSearchPaths* APaths,
                                bool& ARecursive, TZOLFolderBrowserOptions AOptions, HWND AOwner,
                                const UnicodeString& ACaption)
{
    TZOLStringList& Recent = TZOLFileDialog::MRUFolders();
    // A remembered folder makes the initial path non-empty, so in that case APaths is not written
    // into the tree. A path given by the caller takes precedence over the remembered one.
    const UnicodeString Initial = !AKey.empty() && APath.empty() ? Recent.GetValue(AKey) : APath;
    if (!Execute(Initial, APaths, ARecursive, AOptions, AOwner, ACaption)) return false;
    // Index 0 exists, as the call above returns true only with at least one folder.
    if (const UnicodeString Folder = APaths->GetPath(0); !AKey.empty() && !Folder.empty())
        Recent.SetValue(AKey, Folder);
    return true;
}

bool TZOLFolderBrowser::Execute(UnicodeString& APath, const UnicodeString& AKey, HWND AOwner,
                                const UnicodeString& ACaption)
{
    std::unique_ptr<TZOLShellTreePaths> Paths(TZOLShellTreePaths::Create());
    bool Recursive = false;
    // Without the multi-select option the tree has no check boxes, so the result is the focused
    // folder or the typed one. APath changes only on success.
    if (!Execute(APath, AKey, Paths.get(), Recursive, {TZOLFolderBrowserOption::fboShowPath}, AOwner, ACaption))
        return false;
    APath = Paths->GetPath(0);
    return true;
}

bool TZOLFolderBrowser::Execute(UnicodeString& APath, HWND AOwner, const UnicodeString& ACaption)
{
    // The empty key turns off both reading and storing the recent folder.
    return Execute(APath, UnicodeString(), AOwner, ACaption);
}

namespace {

// A section's text into another file; an empty one removes the section there.
void CopySection(TZOLIniFile* AFrom, const UnicodeString& AFromSection, TZOLIniFile* ATo,
                 const UnicodeString& AToSection)
{
    // Removing the target section for empty text keeps an old placement there from outliving its
    // deletion in the source.
    const UnicodeString Text = AFrom->ReadSectionText(AFromSection);
    if (Text.empty())
        ATo->DeleteSection(AToSection);
    else
        ATo->WriteSectionText(AToSection, Text);
}

} // namespace

// Replaces the recent folders and the placement held in memory. A dialog reads its placement while
// it is constructed, so a later call does not move one already open.
void TZOLFolderBrowser::ConfigLoad(TZOLIniFile* AConfig, const UnicodeString& ASection)
{
    TZOLFileDialog::MRUFolders().SetText(AConfig->ReadSectionText(ASection + u".MRU"));
    CopySection(AConfig, ASection, Config(), u"Dialog");
}

void TZOLFolderBrowser::ConfigSave(TZOLIniFile* AConfig, const UnicodeString& ASection)
{
    CopySection(Config(), u"Dialog", AConfig, ASection);
    const UnicodeString Recent = TZOLFileDialog::MRUFolders().GetText();
    if (Recent.empty())
        AConfig->DeleteSection(ASection + u".MRU");
    else
        AConfig->WriteSectionText(ASection + u".MRU", Recent);
}
