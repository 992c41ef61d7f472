#pragma once

// The shell namespace as a folder tree: the Desktop (the namespace's root: the home folder, the user
// folders, the file system and the mounted volumes) expanded under the invisible root, each folder with
// its icon and display name, children enumerated when a node is first expanded. It reports the path of
// the focused folder, selects a folder by path, creates folders, offers a context menu of its own, can
// carry check boxes, and reloads itself when a drive comes or goes.

#include "ZOL.UI.Controls.TreeList.h"

#include "OS.ShellFolders.h"
#include "UI.ImageList.h"

#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.FileSystem.Watcher.h"

class TZOLShellFolder;
class TZOLShellTreeViewSubClass;

// A wrapper over one options object of the tree list; changes of kind stocReload reload the tree.
inline constexpr TZOLChanges stocReload = TZOLChanges::FromBits(1);

class TZOLShellTreeViewCustomOptions : public TZOLCustomOptionsPersistent
{
    RTL_CLASS(TZOLShellTreeViewCustomOptions, TZOLCustomOptionsPersistent)
public:
    TZOLShellTreeViewCustomOptions(TZOLShellTreeViewSubClass* AOwner, TZOLTreeListCustomOptions* AWrapped);

    void BeginUpdate() override;
    void EndUpdate() override;

protected:
    void DoAssign(TPersistent* Source) override;
    void DoChanged(TZOLChanges AChanges) override;

    TZOLShellTreeViewSubClass* FOwner;
    TZOLTreeListCustomOptions* FWrapped;
};

class TZOLShellTreeViewOptionsBehavior : public TZOLShellTreeViewCustomOptions
{
    RTL_CLASS(TZOLShellTreeViewOptionsBehavior, TZOLShellTreeViewCustomOptions)
public:
    using TZOLShellTreeViewCustomOptions::TZOLShellTreeViewCustomOptions;

    [[nodiscard]] bool AllowLibraryPaths() const { return FAllowLibraryPaths; }
    void SetAllowLibraryPaths(bool Value) { SetBooleanFieldValue(FAllowLibraryPaths, Value, {}); }
    [[nodiscard]] bool AutoCheckChildren() const;
    void SetAutoCheckChildren(bool Value);
    [[nodiscard]] bool AutoCheckParents() const;
    void SetAutoCheckParents(bool Value);
    [[nodiscard]] bool SystemMenu() const { return FSystemMenu; }
    void SetSystemMenu(bool Value) { SetBooleanFieldValue(FSystemMenu, Value, {}); }

protected:
    void DoAssign(TPersistent* Source) override;

private:
    [[nodiscard]] TZOLTreeListOptionsBehavior* Wrapped() const;

    bool FAllowLibraryPaths = false;
    bool FSystemMenu = false;
};

class TZOLShellTreeViewOptionsView : public TZOLShellTreeViewCustomOptions
{
    RTL_CLASS(TZOLShellTreeViewOptionsView, TZOLShellTreeViewCustomOptions)
public:
    using TZOLShellTreeViewCustomOptions::TZOLShellTreeViewCustomOptions;

    [[nodiscard]] TZOLBorders Borders() const;
    void SetBorders(TZOLBorders Value);
    [[nodiscard]] bool CheckBoxes() const;
    void SetCheckBoxes(bool Value);
    [[nodiscard]] bool ShowFavorites() const { return FShowFavorites; }
    void SetShowFavorites(bool Value) { SetBooleanFieldValue(FShowFavorites, Value, stocReload); }
    // Default follows the stored Explorer setting "Hidden".
    [[nodiscard]] TZOLBoolean ShowHidden() const { return FShowHidden; }
    void SetShowHidden(TZOLBoolean Value);
    [[nodiscard]] bool ShowsHidden() const;

protected:
    void DoAssign(TPersistent* Source) override;

private:
    [[nodiscard]] TZOLTreeListOptionsView* Wrapped() const;

    bool FShowFavorites = false;
    TZOLBoolean FShowHidden = TZOLBoolean::Default;
};

// Small folder icons from the desktop's icon theme, else pictures of ours; one image per kind of place.
class TZOLShellImageList final : public TCustomImageList
{
    RTL_CLASS(TZOLShellImageList, TCustomImageList)
public:
    explicit TZOLShellImageList(TComponent* AOwner);

    // The index for a folder; for none, a plain closed folder's.
    [[nodiscard]] Integer GetIconIndex(const TZOLShellFolder* AFolder) const;
};

class TZOLShellTreeViewSubClass : public TZOLTreeListSubClass
{
    RTL_CLASS(TZOLShellTreeViewSubClass, TZOLTreeListSubClass)
public:
    explicit TZOLShellTreeViewSubClass(IZOLCompoundControlSubClassContainer* AContainer);
    void AfterConstruction() override;
    void BeforeDestruction() override;

    [[nodiscard]] TZOLShellTreeViewOptionsBehavior* ShellOptionsBehavior() const { return FOptionsBehavior; }
    [[nodiscard]] TZOLShellTreeViewOptionsView* ShellOptionsView() const { return FOptionsView; }
    [[nodiscard]] TZOLShellImageList* ShellImageList() const { return FShellImageList; }

    // The focused folder's path without a trailing "/"; setting it focuses the deepest existing folder
    // on the way to it.
    [[nodiscard]] const UnicodeString& Path() const { return FPath; }
    void SetPath(const UnicodeString& APath);
    // The node's folder path with a trailing "/"; empty for a node without a file-system folder.
    [[nodiscard]] UnicodeString GetNodePath(TZOLTreeListNode* ANode) const;
    // Asks for a name ("New folder" by default), then CreateFolder.
    void CreateNewFolder(const UnicodeString& ADefaultName);
    // Creates the folder under the focused one (" (2)", " (3)"... for a name taken) and focuses it.
    void CreateFolder(const UnicodeString& AName);
    [[nodiscard]] TZOLTreeListNode* QuickAccessNode() const { return FQuickAccessNode; }
    // Rebuilds the tree and focuses the same path again.
    void ReloadData() override;

    void ConfigLoad(TZOLIniFile* ASettings, const UnicodeString& ASection, const UnicodeString& AItem) override;
    void ConfigSave(TZOLIniFile* ASettings, const UnicodeString& ASection, const UnicodeString& AItem) override;

    // The context menu of the last request; nullptr before one.
    [[nodiscard]] TZOLPopupMenu* ContextMenu() const { return FContextMenu; }

protected:
    void ProcessKeyDown(Word& AKey, TShiftState AShift) override;
    void ProcessContextPopup(bool& AHandled) override;
    void DoFocusedNodeChanged() override;
    void DoGetNodeChildren(TZOLTreeListNode* ANode) override;
    void NodeRemoving(TZOLTreeListNode* ANode) override;
    // Factories of the option wrappers; a descendant may wrap the tree list's options in its own classes.
    [[nodiscard]] virtual TZOLShellTreeViewOptionsBehavior* CreateShellOptionsBehavior();
    [[nodiscard]] virtual TZOLShellTreeViewOptionsView* CreateShellOptionsView();
    virtual void DoGetPathChildren(TZOLTreeListNode* ANode);
    virtual void DoGetRootChildren();

private:
    TZOLTreeListNode* AddFolderNode(TZOLShellFolder* AFolder, TZOLTreeListNode* AParent);
    [[nodiscard]] static TZOLShellFolder* FolderOf(const TZOLTreeListNode* ANode);
    void SelectPIDL(PCItemIDList AList);
    void DriveChanged(const TZOLDriveInfo& ADrive, bool AMounted);
    void ContextMenuClick(TObject* Sender);

    TZOLShellImageList* FShellImageList = nullptr;
    bool FEnumerating = false;
    TZOLShellTreeViewOptionsBehavior* FOptionsBehavior = nullptr;
    TZOLShellTreeViewOptionsView* FOptionsView = nullptr;
    TZOLTreeListNode* FQuickAccessNode = nullptr;
    bool FQuickAccessExpanded = true;
    UnicodeString FPath;
    TZOLPopupMenu* FContextMenu = nullptr;
    TZOLTreeListNode* FContextNode = nullptr;
};

class TZOLShellTreeView final : public TZOLCustomTreeList
{
    RTL_CLASS(TZOLShellTreeView, TZOLCustomTreeList)
public:
    using TZOLCustomTreeList::TZOLCustomTreeList;

    [[nodiscard]] TZOLShellTreeViewSubClass* SubClass() const
    {
        return static_cast<TZOLShellTreeViewSubClass*>(TZOLCompoundControl::SubClass());
    }
    [[nodiscard]] TZOLShellTreeViewOptionsBehavior* OptionsBehavior() const
    {
        return SubClass()->ShellOptionsBehavior();
    }
    void SetOptionsBehavior(TZOLShellTreeViewOptionsBehavior* Value) { OptionsBehavior()->Assign(Value); }
    [[nodiscard]] TZOLShellTreeViewOptionsView* OptionsView() const { return SubClass()->ShellOptionsView(); }
    void SetOptionsView(TZOLShellTreeViewOptionsView* Value) { OptionsView()->Assign(Value); }

    [[nodiscard]] UnicodeString Path() const { return SubClass()->Path(); }
    void SetPath(const UnicodeString& Value) { SubClass()->SetPath(Value); }
    [[nodiscard]] UnicodeString GetNodePath(TZOLTreeListNode* ANode) const { return SubClass()->GetNodePath(ANode); }
    void CreateNewFolder(const UnicodeString& ADefaultName) { SubClass()->CreateNewFolder(ADefaultName); }

    [[nodiscard]] TNotifyEvent GetOnFocusedNodeChanged() const { return SubClass()->OnFocusedNodeChanged; }
    void SetOnFocusedNodeChanged(TNotifyEvent Value) { SubClass()->OnFocusedNodeChanged = Value; }
    [[nodiscard]] TZOLTreeListNodeEvent GetOnNodeChecked() const { return SubClass()->OnNodeChecked; }
    void SetOnNodeChecked(TZOLTreeListNodeEvent Value) { SubClass()->OnNodeChecked = Value; }
    [[nodiscard]] TNotifyEvent GetOnSelectionChanged() const { return SubClass()->OnSelectionChanged; }
    void SetOnSelectionChanged(TNotifyEvent Value) { SubClass()->OnSelectionChanged = Value; }

protected:
    [[nodiscard]] TZOLCompoundControlSubClass* CreateSubClass() override;
};
