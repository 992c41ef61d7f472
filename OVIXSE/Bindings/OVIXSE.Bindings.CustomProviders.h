#pragma once

// What the editor knows of each kind of custom provider (operators, custom context menus, scripted
// handlers): its class, its description, how a new one is made and how its parameters are edited; the
// process-wide repository of these descriptions, in registration order; and the custom providers editor,
// the tool window that lists the skin's custom providers and creates, renames, groups, edits and deletes
// them. Its changes reach the skin at once. GUI thread only.

#include "ZOL.UI.Forms.h"
#include "ZOL.UI.TreeList.h"

#include "RTL.Classes.h"

#include <vector>

class TAction;
class TActionList;
class TCustomForm;
class TZOLButton;
class TZOLImageList;
class TZOLPopupMenu;
class TZOLSearchEdit;
class TZOLTreeList;
class TZOLTreeListNode;

class TOVIXSECustomProviderInfo
{
public:
    virtual ~TOVIXSECustomProviderInfo() = default;

    // The provider's name and a line "Class: " with its short class name; without a name only that line.
    [[nodiscard]] virtual UnicodeString GetDescription(TComponent* AProvider) const;
    [[nodiscard]] static UnicodeString GetBaseDescription(TComponent* AComponent);
    // The description of the component's kind, else the base one; empty for nil.
    [[nodiscard]] static UnicodeString Describe(TComponent* AComponent);
    // A provider of the class in the skin's custom providers, under AName made unique.
    virtual TComponent* CreateProvider(const UnicodeString& AName) const;
    [[nodiscard]] virtual TClassOf<TComponent> GetProviderClass() const = 0;
    // Proposes "New" and the short class name, made unique, through the rename dialog (the proposal
    // itself while no rename dialog is linked in); true with the new provider.
    virtual bool CreateNew(TCustomForm* AOwner, TComponent*& AProvider) const;
    // Whether something was applied.
    virtual bool Edit(TCustomForm* AOwner, TComponent* AProvider) const = 0;
    [[nodiscard]] virtual bool CanEdit() const { return true; }

    // The description trimmed at both ends.
    [[nodiscard]] UnicodeString GetCaption(TComponent* AProvider) const;
    // The class name as the schema stores it.
    [[nodiscard]] UnicodeString GetShortClassName() const;
};

// The process's descriptions; each lives as long as the program.
class TOVIXSECustomProvidersRepository
{
public:
    TOVIXSECustomProvidersRepository() = delete;

    static void Register(const TOVIXSECustomProviderInfo* AInfo);
    [[nodiscard]] static const std::vector<const TOVIXSECustomProviderInfo*>& Infos();
    // The first info whose class is exactly AClass, or nil.
    [[nodiscard]] static const TOVIXSECustomProviderInfo* FindInfo(TClass AClass);
};

// A row of the editor's table: the provider's name, group ("CustomGroup" annotation), short class name and,
// hidden, its caption. Editing the name renames the provider; editing the group stores the annotation.
class TOVIXSECustomProvidersEditorItem : public TZOLTreeListNode
{
    RTL_CLASS(TOVIXSECustomProvidersEditorItem, TZOLTreeListNode)
public:
    explicit TOVIXSECustomProvidersEditorItem(IZOLTreeList* ATreeList) : TZOLTreeListNode(ATreeList) {}

    [[nodiscard]] TComponent* Provider() const { return static_cast<TComponent*>(Data); }
    [[nodiscard]] UnicodeString GetValue(Integer AIndex) const override;
    [[nodiscard]] Integer GetValuesCount() const override { return 4; }
    // A name the provider refuses leaves it as it was.
    void SetValue(Integer AIndex, const UnicodeString& AValue) override;
};

class TOVIXSECustomProvidersEditorDialog final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXSECustomProvidersEditorDialog, TZOLLocalizableForm)
public:
    static constexpr Integer DeleteMessage = 14;

    explicit TOVIXSECustomProvidersEditorDialog(HWND AOwner) : TZOLLocalizableForm(AOwner, true) {}
    void BeforeDestruction() override;

    // Shows the one window, made and filled on first use.
    static void Execute(HWND AOwner);
    [[nodiscard]] static TOVIXSECustomProvidersEditorDialog* Instance();

    // The rows of the providers whose name or group match the search text.
    void FillTable();
    // Creates a provider of the info's kind; the new row is focused.
    bool CreateNew(const TOVIXSECustomProviderInfo* AInfo);
    // Frees the selected providers, in reverse order of selection; true when confirmed.
    bool DeleteSelected();
    void UpdateActions();
    // Glyph 0 on the rows whose bindings the validator finds faulty; true when any row is marked.
    bool UpdateValidity();
    [[nodiscard]] TComponent* FocusedProvider() const;
    [[nodiscard]] TOVIXSECustomProvidersEditorItem* FindRow(TComponent* AProvider) const;

    void Localize() override;

    // The components, named as their fields.
    TZOLSearchEdit* seSearchBox = nullptr;
    TZOLTreeList* lvTable = nullptr;
    TZOLImageList* ilGlyphs = nullptr;
    TZOLPopupMenu* pmAdd = nullptr;
    TZOLButton* btnCreate = nullptr;
    TZOLButton* btnEdit = nullptr;
    TZOLButton* btnLinks = nullptr;
    TZOLButton* btnMap = nullptr;
    TZOLButton* btnRename = nullptr;
    TZOLButton* btnDelete = nullptr;
    TZOLButton* btnClose = nullptr;
    TActionList* alActions = nullptr;
    TAction* acDelete = nullptr;
    TAction* acLinks = nullptr;
    TAction* acMap = nullptr;
    TAction* acParameters = nullptr;
    TAction* acRename = nullptr;

protected:
    void AfterCreate() override;

private:
    void CreateActions();
    void CreateControls();
    void FillAddMenu();
    void pmAddItemClick(TObject* Sender);
    void acDeleteExecute(TObject* Sender);
    void acLinksExecute(TObject* Sender);
    void acMapExecute(TObject* Sender);
    void acParametersExecute(TObject* Sender);
    void acRenameExecute(TObject* Sender);
    void btnCloseClick(TObject* Sender);
    void seSearchBoxChange(TObject* Sender);
    void lvTableChanged(TObject* Sender);
    // The group column is edited in a combo box of the groups the rows have.
    [[nodiscard]] TComponent* lvTableEditCreate(TObject* Sender, const TZOLInplaceInfo& AParams,
                                                bool& AHandled);
    void lvTableEdited(TObject* Sender, Integer AColumnIndex, Integer ARowIndex);
    void lvTableGetNodeClass(TObject* Sender, TZOLTreeListNodeClass& AClass);
    void lvTableNodeDblClicked(TObject* Sender, TZOLTreeListNode* ANode);
    void lvTableKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormClose(TObject* Sender, TCloseAction& AAction);
};
