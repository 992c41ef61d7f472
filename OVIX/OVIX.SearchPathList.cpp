/*
 * Keeps an editable list of folders in a tree and reports edits through OnModified. The control
 * sets up the columns, the popup menu and its actions, while the engine made by CreateSubClass
 * adds, draws and toggles the nodes and takes drops. Folders from the browser, from a drop or from
 * SetPaths all end in the engine's AddPath, which refuses duplicates; GetPaths reads the nodes
 * back. Both classes share the engine's Replacing flag, which silences removals while the control
 * clears or frees its nodes. The actions exist only at run time, so Localize and UpdateActions do
 * nothing without them.
 */
#include "OVIX.SearchPathList.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Dialogs.FolderBrowser.h"
#include "ZOL.UI.DropTarget.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.TreeList.ViewInfo.h"
#include "ZOL.Utils.Shell.h"

#include "RTL.Properties.h"
#include "UI.Actions.h"
#include "UI.Menus.h"

#include <memory>

RTL_REGISTER_CLASS(TOVIXSearchPathListSubClass);
RTL_PUBLISH(TOVIXSearchPathList)
{
    using C = TOVIXSearchPathList;
    // The default has to agree with the SetShowColumns(true) in AfterConstruction.
    P.Property(u"ShowColumns", &C::ShowColumns, &C::SetShowColumns).Default(true);
    P.Property(u"OnModified", &C::GetOnModified, &C::SetOnModified);
    P.Property(u"OnUpdated", &C::OnUpdated);
    P.Property(u"OptionsBehavior", &C::OptionsBehavior, &C::SetOptionsBehavior);
    P.Property(u"OptionsView", &C::OptionsView, &C::SetOptionsView);
    P.Property(u"Style", &C::Style, &C::SetStyle);
}

namespace {

constexpr Integer FlagColumnWidth = 75;
constexpr Integer FlagColumnNarrowWidth = 24;
constexpr const char16_t* LanguageSection = u"OVIXSearchPathList";

} // namespace

// ---- The engine ----

bool TOVIXSearchPathListSubClass::AddPath(const UnicodeString& APath, bool ARecursive)
{
    // A duplicate leaves the existing node alone, its flag included: adding a path again with
    // another ARecursive changes nothing and returns false.
    TZOLTreeListNode* Found = nullptr;
    if (GetRootNode()->TryFindByText(Found, APath, 0, true)) return false;
    TZOLTreeListNode* Node = GetRootNode()->AddChild();
    Node->SetValue(0, APath);
    // With the usual two columns Last is 1, so cell 1 gets the flag column's caption; without
    // columns Last is -1 and the text is empty. The check mark is drawn from Tag, not from this
    // text.
    const Integer Last = Columns()->Count() - 1;
    Node->SetValue(1, Last >= 0 ? Columns()->Items(Last)->Caption() : UnicodeString());
    Node->Tag = ARecursive ? 1 : 0;
    Modified();
    return true;
}

void TOVIXSearchPathListSubClass::Modified()
{
    if (OnModified) OnModified(this);
}

bool TOVIXSearchPathListSubClass::DoCustomDrawNodeCell(TCanvas* ACanvas, TZOLTreeListNodeCustomDrawData& AData)
{
    // Only the flag column is drawn here; the folder column and cells without a column keep the
    // inherited drawing.
    if (!AData.Column || AData.Column->Index() != 1) return inherited::DoCustomDrawNodeCell(ACanvas, AData);
    const TSize Size = Style()->CheckMark()->GetFrameSize();
    const TRect& R = AData.Bounds;
    // Half of the spare room goes to each side: a mark 13 wide in a cell 75 wide starts (75 - 13)
    // / 2 = 31 from the left edge.
    const TRect Box = ::Bounds(R.Left + (R.Width() - Size.cx) / 2, R.Top + (R.Height() - Size.cy) / 2, Size.cx, Size.cy);
    Style()->DrawCheckMark(ACanvas, Box, 0,
                           AData.Node->Tag != 0 ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
    return true;
}

void TOVIXSearchPathListSubClass::DoDrop(TZOLDropTarget* AData, TZOLDropAction, TZOLTreeListNode*,
                                         TZOLTreeListDropTargetInsertMode)
{
    TZOLStringList* Names = nullptr;
    if (!AData->GetFiles(Names)) return;
    // The list from GetFiles belongs to this method from here on and is freed on every way out,
    // exceptions included.
    std::unique_ptr<TZOLStringList> Owned(Names);
    // EndLongOperation must follow on both ways out, hence the call in the catch block before the
    // rethrow.
    BeginLongOperation();
    try {
        // Dropped files that are not folders are skipped. A dropped folder starts with its
        // subfolders included, as a drop offers no way to ask.
        for (Integer I = 0; I < Names->Count(); ++I)
            if (zoDirectoryExists(Names->GetString(I))) (void)AddPath(Names->GetString(I), true);
    } catch (...) {
        EndLongOperation();
        throw;
    }
    EndLongOperation();
    Modified();
}

void TOVIXSearchPathListSubClass::NodeRemoving(TZOLTreeListNode* ANode)
{
    inherited::NodeRemoving(ANode);
    // Removals by the user count as a change. SetPaths and BeforeDestruction raise Replacing
    // first, so theirs stay silent.
    if (!Replacing) Modified();
}

void TOVIXSearchPathListSubClass::ProcessNodeClick(TShiftState AShift, TZOLTreeListNode* ANode)
{
    TZOLTreeListColumnViewInfo* Column = static_cast<TZOLTreeListHitTest*>(HitTest())->HitColumnViewInfo();
    // A click in the flag column flips Tag between 0 and 1 and ends here, without the inherited
    // click handling. A click that hits no column goes on as an ordinary one.
    if (Column && Column->Column()->Index() == 1) {
        ANode->Tag = ANode->Tag != 0 ? 0 : 1;
        Changed(cccnContent);
        Modified();
        return;
    }
    inherited::ProcessNodeClick(AShift, ANode);
}

// ---- The control ----

TOVIXSearchPathList::TOVIXSearchPathList(TComponent* AOwner) : TZOLCustomTreeList(AOwner) {}

// FActionList has no owner, so it has to be deleted here. If it was freed earlier, Notification
// has already set the field to nullptr and the delete does nothing.
TOVIXSearchPathList::~TOVIXSearchPathList()
{
    delete FActionList;
}

void TOVIXSearchPathList::BeforeDestruction()
{
    // The nodes go with the list: no OnModified for them.
    SubClass()->Replacing = true;
    inherited::BeforeDestruction();
}

// SubClass() casts to this class without a check, so the engine created here must stay of this
// class or one derived from it.
TZOLCompoundControlSubClass* TOVIXSearchPathList::CreateSubClass()
{
    return TOVIXSearchPathListSubClass::Create(this);
}

void TOVIXSearchPathList::AfterConstruction()
{
    inherited::AfterConstruction();
    OptionsBehavior()->SetDeleting(true);
    OptionsBehavior()->SetDropTarget(true);
    OptionsSelection()->SetMultiSelect(true);
    OptionsView()->Columns()->SetAutoWidth(true);
    // Both columns must exist before SetShowColumns below, which sets the width of the last one.
    Columns()->Add(u"");
    TZOLTreeListColumn* Flag = Columns()->Add(u"");
    Flag->SetCanResize(false);
    Flag->SetTextAlign(TAlignment::taCenter);
    Flag->SetWidth(FlagColumnWidth);
    SetShowColumns(true);
    if (ComponentState().Contains(TComponentStateItem::csDesigning)) return;

    FActionList = TActionList::Create(nullptr);
    // The control does not own the list, so it asks to be told of its removal; Notification then
    // clears the pointer.
    FActionList->FreeNotification(this);
    FPopupMenu = TZOLPopupMenu::Create(this);
    // Indexed by the action's tag, so the order must stay Add 0, Delete 1, Delete All 2. A new
    // action needs an entry here and in the keys of Localize.
    const char16_t* Captions[] = {u"Add...", u"Delete", u"Delete All"};
    for (Integer Tag = ActionAdd; Tag <= ActionDeleteAll; ++Tag) {
        TAction* Action = TAction::Create(FActionList);
        Action->SetCaption(Captions[Tag]);
        Action->SetTag(Tag);
        if (Tag == ActionAdd) Action->SetShortCut(ShortCut(VK_INSERT, {}));
        Action->SetOnExecute(TNotifyEvent(this, &TOVIXSearchPathList::ActionExecute));
        Action->OnUpdate = TNotifyEvent(this, &TOVIXSearchPathList::ActionUpdate);
        Action->SetActionList(FActionList);
        TMenuItem* Item = TMenuItem::Create(FPopupMenu);
        Item->SetAction(Action);
        FPopupMenu->Items()->Add(Item);
    }
    SetPopupMenu(FPopupMenu);
}

void TOVIXSearchPathList::Notification(TComponent* AComponent, TOperation AOperation)
{
    inherited::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FActionList) FActionList = nullptr;
}

void TOVIXSearchPathList::SetPaths(TZOLSearchPaths* APaths)
{
    TOVIXSearchPathListSubClass* Engine = SubClass();
    zoUpdating(*Engine, [&] {
        // Raised only while the old nodes go, and lowered again if that throws; left set, it would
        // keep later removals by the user silent. If APaths repeats a path, AddPath keeps the
        // first entry with its flag.
        Engine->Replacing = true;
        try {
            RootNode()->DeleteChildren();
        } catch (...) {
            Engine->Replacing = false;
            throw;
        }
        Engine->Replacing = false;
        for (Integer I = 0; I < APaths->GetCount(); ++I)
            AddPath(APaths->GetPath(I), APaths->GetRecursive(I));
    });
}

// APaths loses its former content and receives the folders in the order of the list.
void TOVIXSearchPathList::GetPaths(TZOLSearchPaths* APaths)
{
    zoUpdating(*SubClass(), [&] {
        APaths->Clear();
        for (Integer I = 0; I < RootNode()->GetChildrenCount(); ++I) {
            TZOLTreeListNode* Node = RootNode()->GetChild(I);
            APaths->Add(Node->GetValue(0), Node->Tag != 0);
        }
    });
}

bool TOVIXSearchPathList::ShowColumns() const
{
    return OptionsView()->Columns()->Visible();
}

void TOVIXSearchPathList::SetShowColumns(bool Value)
{
    OptionsView()->Columns()->SetVisible(Value);
    OptionsBehavior()->SetCellHints(!Value);
    // Without columns there is nothing to size, and the index Count - 1 would be -1.
    if (Columns()->Count() > 0)
        Columns()->Items(Columns()->Count() - 1)->SetWidth(Value ? FlagColumnWidth : FlagColumnNarrowWidth);
}

void TOVIXSearchPathList::Localize()
{
    if (!FActionList) return;
    const char16_t* Keys[] = {u"acAdd", u"acDelete", u"acDeleteAll"};
    for (Integer I = 0; I < FActionList->ActionCount(); ++I) {
        auto* Action = static_cast<TAction*>(FActionList->Actions(I));
        // The key is chosen by tag, not by the position in the action list, so reordering the
        // actions does no harm.
        Action->SetCaption(LangGet(LanguageSection, Keys[Action->Tag()]));
    }
}

// The OnUpdate of each action leads here and refreshes the whole list, so OnUpdated can fire
// several times in one round and its handler should be cheap.
void TOVIXSearchPathList::UpdateActions()
{
    if (!FActionList) return;
    for (Integer I = 0; I < FActionList->ActionCount(); ++I) {
        auto* Action = static_cast<TAction*>(FActionList->Actions(I));
        switch (Action->Tag()) {
        case ActionAdd:
            Action->SetEnabled(Enabled());
            break;
        case ActionDelete:
            Action->SetEnabled(SubClass()->SelectedCount() > 0);
            break;
        default:
            Action->SetEnabled(RootNode()->GetChildrenCount() > 0);
            break;
        }
    }
    if (OnUpdated) OnUpdated(this);
}

void TOVIXSearchPathList::ActionUpdate(TObject*)
{
    UpdateActions();
}

void TOVIXSearchPathList::ActionExecute(TObject* Sender)
{
    switch (static_cast<TComponent*>(Sender)->Tag()) {
    case ActionAdd:
        AddFromBrowser();
        break;
    // Delete and Delete All leave Replacing alone, so NodeRemoving reports what they remove.
    case ActionDelete:
        SubClass()->DeleteSelected();
        break;
    default:
        RootNode()->DeleteChildren();
        break;
    }
}

void TOVIXSearchPathList::AddFromBrowser()
{
    // Recursive flag, several folders, the path edit, libraries.
    const TZOLFolderBrowserOptions Options{TZOLFolderBrowserOption::fboShowRecursive,
                                           TZOLFolderBrowserOption::fboMultiSelect,
                                           TZOLFolderBrowserOption::fboShowPath,
                                           TZOLFolderBrowserOption::fboAllowLibraryPaths};
    std::unique_ptr<TZOLFolderBrowserDialog> Dialog(TZOLFolderBrowserDialog::Create(Handle(), Options));
    Dialog->SetPath(FLastFolder);
    if (!Dialog->Execute()) return;
    std::unique_ptr<TZOLSearchPaths> Chosen(TZOLSearchPaths::Create());
    Dialog->GetPaths(Chosen.get());
    for (Integer I = 0; I < Chosen->GetCount(); ++I) {
        const bool Recursive = Chosen->GetRecursive(I);
        // The callback runs for each folder the expansion yields, and each takes the flag of the
        // chosen entry. FLastFolder ends as the last of them, even one that AddPath refused as a
        // duplicate, and the next dialog starts there.
        zoShellExpandPath(Chosen->GetPath(I), [&](const UnicodeString& AFolder) {
            AddPath(AFolder, Recursive);
            FLastFolder = AFolder;
        });
    }
}
