#pragma once

// The resource manager: the modal dialog over the skin theme's repository (the shared colours, fonts and
// textures), filtered by kind and search text, showing which resources the skin uses; add, edit in the
// kind's dialog editor, rename in place (references follow), delete, find usages, replace references and
// auto-populate. Also the services of the resource pickers of other dialogs: the new-resource dialog,
// combo boxes of resource IDs and their painting. GUI thread only.

#include "ZOL.UI.Forms.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.TreeList.h"

#include <functional>
#include <memory>

class TAction;
class TActionList;
class TCanvas;
class TOVIXSESkinAnalyzer;
class TOVIXSEUsageSet;
class TVOZSkinTheme;
class TZOLButton;
class TZOLCheckBox;
class TZOLComboBox;
class TZOLLabel;
class TZOLPopupMenu;
class TZOLResourceCollectionItem;
class TZOLSearchEdit;
class TZOLStringList;
class TZOLTabControl;
class TZOLTreeList;

// The ID of the repository item whose editor dialog the manager runs, empty otherwise; new IDs are made
// from it while it is set.
[[nodiscard]] UnicodeString& OVIXSEEditedResourceID();

// A two-field dialog (ID, description) for a new repository item of AClass; true with the added item.
bool ExecuteCreateNewResourceDialogEx(TComponent* AOwner, TZOLResourceClass AClass,
                                      TZOLResourceCollectionItem*& AItem);
bool ExecuteCreateNewResourceDialog(TComponent* AOwner, TZOLResourceClass AClass, TZOLResource*& AResource);

// The pickers' shared texts: the "Allow coloration" caption (message 38) of AAllowColoration and the hint
// of message ACreateHint on the create button (the first) of AResources.
void LocalizeResourcePicker(TZOLCheckBox* AAllowColoration, TZOLComboBox* AResources, Integer ACreateHint);

class TOVIXSEResourcesEditor
{
public:
    TOVIXSEResourcesEditor() = delete;

    // The manager, modal over AOwner, with its settings from the main settings file.
    static void Execute(TComponent* AOwner);

    // An empty first line, then the IDs of the repository's resources of AClass or a descendant (none
    // without a class) with the resource as object, in logical order.
    static void PopulateResourceIDs(TZOLComboBox* AComboBox, TZOLResourceClass AClass);
    static void PopulateResourceIDList(TZOLStringList* AList, TZOLResourceClass AClass);
    // Custom-draw handlers of such a combo box and its drop-down list.
    static void DrawComboBoxValue(TObject* Sender, TCanvas* ACanvas, const TRect& R);
    static void DrawComboBoxItem(TObject* Sender, TCanvas* ACanvas, const TRect& R, Integer AIndex,
                                 bool& AHandled);
    // A colour resource gets a square sample at the left; the text is the item's, the part matching the
    // drop-down's search text highlighted there.
    static void DrawResourceItem(TZOLComboBox* AComboBox, TCanvas* ACanvas, const TRect& R, Integer AIndex);
    // The hatch style's colour sample ("?" for the default colour).
    static void DrawColor(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor);
};

// A row: its repository item and whether the skin used the item's ID when the row was made.
class TOVIXSEResourceManagerNode : public TZOLTreeListNode
{
    RTL_CLASS(TOVIXSEResourceManagerNode, TZOLTreeListNode)
public:
    explicit TOVIXSEResourceManagerNode(IZOLTreeList* ATreeList) : TZOLTreeListNode(ATreeList) {}

    [[nodiscard]] TZOLResourceCollectionItem* Item() const
    {
        return static_cast<TZOLResourceCollectionItem*>(Data);
    }
    // The resource's text, ID, description, and "1" for a reference else "0".
    [[nodiscard]] UnicodeString GetValue(Integer AIndex) const override;
    [[nodiscard]] Integer GetValuesCount() const override { return 4; }
    // The in-place editing applies its text to the item itself.
    void SetValue(Integer, const UnicodeString&) override {}

    bool Used = false;
};

class TOVIXSEResourceManagerForm final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXSEResourceManagerForm, TZOLLocalizableForm)
public:
    static constexpr Integer MsgDelete = 14;
    static constexpr Integer MsgDuplicateID = 22;
    static constexpr Integer MsgUsagesCaption = 44;
    static constexpr Integer MsgNoUsages = 45;
    static constexpr Integer MsgReplaceCaption = 46;
    static constexpr Integer MsgReplacePrompt = 47;

    explicit TOVIXSEResourceManagerForm(HWND AOwner);
    ~TOVIXSEResourceManagerForm() override;
    void BeforeDestruction() override;

    [[nodiscard]] TVOZSkinTheme* Theme() const noexcept { return FTheme; }
    [[nodiscard]] TOVIXSEUsageSet* UsageSet() const noexcept { return FUsageSet.get(); }
    // The class of the active tab; nil on the first tab.
    [[nodiscard]] TZOLResourceClass ActiveClass() const;
    [[nodiscard]] TZOLResourceCollectionItem* FocusedItem() const;
    [[nodiscard]] TOVIXSEResourceManagerNode* FindRow(TZOLResourceCollectionItem* AItem) const;

    // Updates hold the rebuilds; the last EndUpdate refreshes.
    void BeginUpdate() { ++FUpdateLock; }
    void EndUpdate();
    void Populate(TZOLResourceClass AClass, const UnicodeString& ASearch, bool AShowReferences);
    void ApplyFilter();
    void Refresh();
    void RefreshUsages();
    void AddResource(TZOLResourceClass AClass);
    void EditResource(TZOLResourceCollectionItem* AItem);
    void FindUsages(const UnicodeString& AID);
    // Runs and frees AHelper; its log goes to the error dialog, and an editing helper refreshes.
    void RunHelper(TOVIXSESkinAnalyzer* AHelper);
    void CopyIDsToClipboard();
    void ReplaceReferences();
    void AutoPopulate();
    // Asks once for the selection; true when the items were freed.
    bool DeleteSelected();
    void LoadSettings(TZOLIniFile* AConfig);
    void SaveSettings(TZOLIniFile* AConfig);
    // The repository's kinds with a dialog editor, in registration order.
    static void EnumKnownResourceClasses(const std::function<void(TZOLResourceClass)>& AProc);
    void PopulateResourceClasses();
    void Localize() override;

    // Counts the usage analyses, for the tests.
    Integer UsageAnalyses = 0;

    // The components, named as their fields.
    TZOLTabControl* tcFilter = nullptr;
    TZOLSearchEdit* seFilter = nullptr;
    TZOLCheckBox* cbShowReferences = nullptr;
    TZOLTreeList* tlResources = nullptr;
    TZOLLabel* W1 = nullptr;
    TZOLButton* btnAdd = nullptr;
    TZOLButton* btnDelete = nullptr;
    TZOLButton* btnEdit = nullptr;
    TZOLButton* btnAutoPopulate = nullptr;
    TZOLButton* btnClose = nullptr;
    TZOLPopupMenu* pmAdd = nullptr;
    TZOLPopupMenu* pmResources = nullptr;
    TActionList* alActions = nullptr;
    TAction* acEdit = nullptr;
    TAction* acDelete = nullptr;
    TAction* acNew = nullptr;
    TAction* acFindUsages = nullptr;
    TAction* acReplaceReferences = nullptr;

protected:
    void AfterCreate() override;

private:
    void CreateActions();
    void CreateControls();
    void CreateList();
    void UpdateAddButton();
    void EndUpdateLater();

    void acEditExecute(TObject*);
    void acEditUpdate(TObject*);
    void acDeleteExecute(TObject*);
    void acFindUsagesExecute(TObject*);
    void acFindUsagesUpdate(TObject*);
    void acReplaceReferencesExecute(TObject*);
    void btnAddClick(TObject*);
    void btnAutoPopulateClick(TObject*);
    void btnCloseClick(TObject*);
    void pmAddClick(TObject* Sender);
    void FilterChanged(TObject*);
    void tcFilterTabChanged(TObject*, Integer);
    void tlResourcesCanDeleteSelected(TObject*, bool& AAllow);
    void tlResourcesCustomDrawNodeCell(TObject*, TCanvas* ACanvas, TZOLTreeListNodeCustomDrawData& AData,
                                       bool& AHandled);
    TComponent* tlResourcesEditCreate(TObject*, const TZOLInplaceInfo& AParams, bool& AHandled);
    void tlResourcesEditApply(TObject*, Integer AColumnIndex, Integer ARowIndex, UnicodeString& AValue);
    void tlResourcesGetNodeClass(TObject*, TZOLTreeListNodeClass& AClass);
    void tlResourcesGetNodeGroup(TObject*, TZOLTreeListNode* ANode, UnicodeString& AGroupName);
    void tlResourcesKeyDown(TObject*, Word& AKey, TShiftState AShift);
    void tlResourcesNodeDblClicked(TObject*, TZOLTreeListNode*);

    TVOZSkinTheme* FTheme = nullptr;
    Integer FUpdateLock = 0;
    std::unique_ptr<TOVIXSEUsageSet> FUsageSet;
};
