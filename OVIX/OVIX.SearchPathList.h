#pragma once

// A tree list that edits a list of folders, each with a flag that includes its subfolders: the folder
// in the first column, the flag as a check mark in a narrow second column, a popup menu with "Add...",
// "Delete" and "Delete All", folders added through the folder browser or dropped from the file manager.
// Each folder is a child of the root: value 0 the path, value 1 the last column's caption, Tag the flag.
// GUI thread only.

#include "ZOL.UI.Controls.TreeList.h"

#include "ZOL.Utils.FileSystem.h"

class TActionList;
class TZOLPopupMenu;

class TOVIXSearchPathListSubClass : public TZOLTreeListSubClass
{
    RTL_CLASS(TOVIXSearchPathListSubClass, TZOLTreeListSubClass)
public:
    using TZOLTreeListSubClass::TZOLTreeListSubClass;

    // Set while the list replaces or frees its folders: removals then fire no OnModified.
    bool Replacing = false;
    TNotifyEvent OnModified;

    // Appends a folder unless one of the list has that path; whether it was added.
    bool AddPath(const UnicodeString& APath, bool ARecursive);
    void Modified();

protected:
    [[nodiscard]] bool DoCustomDrawNodeCell(TCanvas* ACanvas, TZOLTreeListNodeCustomDrawData& AData) override;
    void DoDrop(TZOLDropTarget* AData, TZOLDropAction AAction, TZOLTreeListNode* ATarget,
                TZOLTreeListDropTargetInsertMode AMode) override;
    void NodeRemoving(TZOLTreeListNode* ANode) override;
    void ProcessNodeClick(TShiftState AShift, TZOLTreeListNode* ANode) override;
};

class TOVIXSearchPathList : public TZOLCustomTreeList
{
    RTL_CLASS(TOVIXSearchPathList, TZOLCustomTreeList)
public:
    // Tags of the actions.
    static constexpr Integer ActionAdd = 0;
    static constexpr Integer ActionDelete = 1;
    static constexpr Integer ActionDeleteAll = 2;

    explicit TOVIXSearchPathList(TComponent* AOwner);
    ~TOVIXSearchPathList() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    [[nodiscard]] TOVIXSearchPathListSubClass* SubClass() const
    {
        return static_cast<TOVIXSearchPathListSubClass*>(TZOLCompoundControl::SubClass());
    }
    // nullptr at design time.
    [[nodiscard]] TActionList* ActionList() const { return FActionList; }
    [[nodiscard]] TZOLPopupMenu* Menu() const { return FPopupMenu; }
    // Where the folder browser starts.
    [[nodiscard]] const UnicodeString& LastFolder() const { return FLastFolder; }
    void SetLastFolder(const UnicodeString& AValue) { FLastFolder = AValue; }

    void AddPath(const UnicodeString& APath, bool ARecursive)
    {
        (void)SubClass()->AddPath(APath, ARecursive);
    }
    void SetPaths(TZOLSearchPaths* APaths);
    void GetPaths(TZOLSearchPaths* APaths);
    // The column header is shown (the flag column 75 wide, no cell hints) or hidden (24 wide, cell hints).
    [[nodiscard]] bool ShowColumns() const;
    void SetShowColumns(bool Value);
    // The actions' captions from the language section "OVIXSearchPathList".
    void Localize();
    // Enables the actions by the list's state, then OnUpdated.
    void UpdateActions();

    [[nodiscard]] TNotifyEvent GetOnModified() const { return SubClass()->OnModified; }
    void SetOnModified(TNotifyEvent Value) { SubClass()->OnModified = Value; }
    TNotifyEvent OnUpdated;

protected:
    [[nodiscard]] TZOLCompoundControlSubClass* CreateSubClass() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    void ActionExecute(TObject* Sender);
    void ActionUpdate(TObject* Sender);
    void AddFromBrowser();

    TActionList* FActionList = nullptr;
    TZOLPopupMenu* FPopupMenu = nullptr;
    UnicodeString FLastFolder;
};
