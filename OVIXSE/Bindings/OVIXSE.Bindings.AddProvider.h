#pragma once

// The add-provider dialog: picks the object of the running skin whose source pins a binding shall use,
// from the process-wide list of binding providers, by tab (all objects, or one kind) and by a search
// text. The tab used last is kept for the program's life. GUI thread only.

#include "ZOL.UI.Forms.h"

class TZOLButton;
class TZOLSearchEdit;
class TZOLTabControl;
class TZOLTreeList;
class TZOLTreeListNode;

class TOVIXSEBindingPropertyEditorAdd final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXSEBindingPropertyEditorAdd, TZOLLocalizableForm)
public:
    // The object kinds, which are also the groups of the tabs after the first.
    static constexpr Integer KindOther = 0;
    static constexpr Integer KindVisual = 1;
    static constexpr Integer KindProvider = 2;
    static constexpr Integer KindForm = 3;

    explicit TOVIXSEBindingPropertyEditorAdd(HWND AOwner) : TZOLLocalizableForm(AOwner, true) {}

    // Modal; true with the focused object when closed with OK.
    static bool Execute(HWND AOwner, TComponent*& AComponent);
    // The tab that the next dialog opens on.
    [[nodiscard]] static Integer RememberedTab();
    static void SetRememberedTab(Integer AIndex);

    // A form 3, one of the skin's custom providers 2, a layout item or skin control 1, else 0.
    [[nodiscard]] static Integer GetObjectKind(TComponent* AObject);

    // Builds the tabs and fills the list for the remembered tab.
    void Initialize();
    // The list for the active tab and the search text.
    void FillList();
    [[nodiscard]] UnicodeString GroupCaption(Integer AGroup);
    // The focused node's object, or nil.
    [[nodiscard]] TComponent* FocusedObject() const;

    // The components, named as their fields.
    TZOLSearchEdit* edSearch = nullptr;
    TZOLTabControl* tcGroups = nullptr;
    TZOLTreeList* lvProviders = nullptr;
    TZOLButton* btnOk = nullptr;

protected:
    void AfterCreate() override;
    void DoShow() override;
    // The form previews the keys: the search edit and the list do not hand all of theirs on.
    void KeyDown(Word& Key, TShiftState Shift) override;

private:
    void PressOk();
    void edSearchKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void edSearchChange(TObject* Sender);
    void tcGroupsTabChanged(TObject* Sender, Integer AActiveIndex);
    void lvProvidersKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void lvProvidersFocusedNodeChanged(TObject* Sender);
    void lvProvidersGetNodeGroup(TObject* Sender, TZOLTreeListNode* ANode, UnicodeString& AGroupName);
    void lvProvidersNodeDblClicked(TObject* Sender, TZOLTreeListNode* ANode);
};
