#pragma once

// The custom context menu editor: the modal dialog in which a skin's custom context menu is edited as a
// tree of its items, links, sub-items and separators, with the focused item's properties in an object
// inspector, the menu's hint and a live test of the menu. While it is open the tree's nodes hold the
// items and the menu holds none; OK puts them back in the tree's order and nesting, Cancel frees them and
// rebuilds the menu from the schema snapshot taken when the dialog opened. GUI thread only.

#include "VOZ.Skins.h"

#include "ZOL.UI.Forms.h"
#include "ZOL.UI.TreeList.h"

class TAction;
class TActionList;
class TMenuItem;
class TVOZCustomContextMenu;
class TVOZSchema;
class TZOLButton;
class TZOLImageList;
class TZOLObjectInspector;
class TZOLPopupMenu;
class TZOLPropertyEditor;
class TZOLTreeList;
class TZOLXMLDocument;

// A schema snapshot of a menu.
class TOVIXSECustomMenuState : public TObject
{
    RTL_CLASS(TOVIXSECustomMenuState, TObject)
public:
    TOVIXSECustomMenuState();
    ~TOVIXSECustomMenuState() override;
    TOVIXSECustomMenuState(const TOVIXSECustomMenuState&) = delete;
    TOVIXSECustomMenuState& operator=(const TOVIXSECustomMenuState&) = delete;

    // Into a new root element "item".
    void Save(TVOZCustomContextMenu* AMenu);
    // From the first root element; the references met are resolved by name through the skin manager.
    void Restore(TVOZCustomContextMenu* AMenu);

private:
    TVOZSkinResources* FResources;
    TVOZSchema* FSchema;
    TZOLXMLDocument* FDocument;
};

// A node that holds one menu item (its Data): the item goes with the node unless it is in a menu again.
class TOVIXSECustomMenuTreeListNode : public TZOLTreeListNode
{
    RTL_CLASS(TOVIXSECustomMenuTreeListNode, TZOLTreeListNode)
public:
    explicit TOVIXSECustomMenuTreeListNode(IZOLTreeList* ATreeList) : TZOLTreeListNode(ATreeList) {}
    ~TOVIXSECustomMenuTreeListNode() override;

    [[nodiscard]] TMenuItem* Item() const { return static_cast<TMenuItem*>(Data); }
    // The caption, else the name, else "<TMenuItem>".
    [[nodiscard]] UnicodeString GetValue(Integer AIndex) const override;
    [[nodiscard]] Integer GetValuesCount() const override { return 1; }
};

class TOVIXSECustomContextMenuEditorDialog final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXSECustomContextMenuEditorDialog, TZOLLocalizableForm)
public:
    // The node glyphs.
    static constexpr Integer GlyphItem = 0;
    static constexpr Integer GlyphSeparator = 1;
    static constexpr Integer GlyphLink = 2;

    explicit TOVIXSECustomContextMenuEditorDialog(HWND AOwner);
    ~TOVIXSECustomContextMenuEditorDialog() override;

    // Modal; true when OK applied the tree to the menu (else the menu is as it was).
    static bool Execute(HWND AOwner, TVOZCustomContextMenu* AMenu);

    void Load(TVOZCustomContextMenu* AMenu);
    void Apply();
    void Revert();
    // The node of a new item (a link with ALink) under the target parent of the add.
    TZOLTreeListNode* AddItem(bool AAsChild, bool ALink);
    // Shows the menu below the test button, then takes the items back into the tree.
    void TestMenu();
    [[nodiscard]] TZOLTreeListNode* GetTargetParent(bool AAsChild) const;
    [[nodiscard]] static Integer GetGlyph(TMenuItem* AItem);
    [[nodiscard]] static bool IsLink(TMenuItem* AItem);
    // Whether the inspector lists the property of that object.
    [[nodiscard]] static bool IsInspected(TObject* AObject, UnicodeStringView APropertyName);
    void UpdateActions();

    [[nodiscard]] TVOZCustomContextMenu* Menu() const { return FMenu; }

    // The components, named as their fields.
    TZOLTreeList* tvStructure = nullptr;
    TZOLImageList* ilImages = nullptr;
    TZOLObjectInspector* tvObjectInspector = nullptr;
    TZOLButton* btnAdd = nullptr;
    TZOLButton* btnAddSubItem = nullptr;
    TZOLButton* btnRemove = nullptr;
    TZOLButton* btnTest = nullptr;
    TZOLButton* btnOK = nullptr;
    TZOLButton* btnCancel = nullptr;
    TZOLButton* btnParams = nullptr;
    TActionList* alActions = nullptr;
    TAction* acAddItem = nullptr;
    TAction* acAddLink = nullptr;
    TAction* acAddSubItem = nullptr;
    TAction* acAddSubItemLink = nullptr;
    TAction* acRemove = nullptr;
    TZOLPopupMenu* pmStructure = nullptr;
    TZOLPopupMenu* pmAdd = nullptr;
    TZOLPopupMenu* pmAddSubItem = nullptr;

    void Localize() override;

protected:
    void AfterCreate() override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateControls();
    void AddNodes(TZOLTreeListNode* AParent, TMenuItem* AItems);
    // Every item out of its parent item, depth-first: the nodes hold them.
    void DetachItems(TMenuItem* AItems);
    void ApplyNodes(TZOLTreeListNode* AParent, TMenuItem* AItems);
    void acAddExecute(TObject* Sender);
    void acRemoveExecute(TObject* Sender);
    void btnTestClick(TObject* Sender);
    void btnParamsClick(TObject* Sender);
    void tvStructureGetNodeClass(TObject* Sender, TZOLTreeListNodeClass& AClass);
    void tvStructureFocusedNodeChanged(TObject* Sender);
    void tvStructureDragSortingNodeOver(TObject* Sender, TZOLTreeListNode* ANode, TZOLTreeListDropTargetInsertMode AMode,
                                        bool& AAllowed);
    void tvObjectInspectorPropertyAdd(TObject* Sender, TObject* AObject, const TPropInfo* APropInfo, bool& AAllow);
    void tvObjectInspectorPropertyChanged(TObject* Sender, TObject* AObject, const TPropInfo* APropInfo,
                                          TZOLPropertyEditor* AProperty);

    TVOZCustomContextMenu* FMenu = nullptr;
    TOVIXSECustomMenuState* FState;
};
