#pragma once

// The check combo box: an image combo box whose items carry check boxes. The drop-down lists the items as
// a checkable list; the edit shows the captions of the checked items, each followed by the separator.
// Assigning a text checks the items it names. There is no selected item.

#include "ZOL.UI.Controls.ImageComboBox.h"

class TZOLCheckComboBox;

class TZOLCheckComboBoxItem : public TZOLImageComboBoxItem
{
    RTL_CLASS(TZOLCheckComboBoxItem, TZOLImageComboBoxItem)
public:
    explicit TZOLCheckComboBoxItem(TCollection* ACollection) : TZOLImageComboBoxItem(ACollection) {}

    [[nodiscard]] bool Checked() const { return FChecked; }
    void SetChecked(bool Value);

    // The image combo box item's values and Checked.
    void Assign(TPersistent* Source) override;

private:
    bool FChecked = false;
};

// Every update rewrites the owner's text before the image combo box's own handling.
class TZOLCheckComboBoxItems : public TZOLImageComboBoxItems
{
    RTL_CLASS(TZOLCheckComboBoxItems, TZOLImageComboBoxItems)
public:
    explicit TZOLCheckComboBoxItems(TZOLCheckComboBox* AOwner);

    TZOLCheckComboBoxItem* Add(const UnicodeString& AText, bool AChecked);
    [[nodiscard]] TZOLCheckComboBoxItem* Items(Integer AIndex) const
    {
        return static_cast<TZOLCheckComboBoxItem*>(TCollection::Items(AIndex));
    }
    // AProc(item) for every checked item, in order.
    template <class TProc> void EnumChecked(TProc&& AProc) const
    {
        for (Integer I = 0; I < Count(); ++I)
            if (TZOLCheckComboBoxItem* Item = Items(I); Item->Checked()) AProc(Item);
    }
    // Checks or unchecks every item; the grayed state changes nothing.
    void SetCheckState(TCheckBoxState AState);

protected:
    void UpdateCore(TCollectionItem* AItem) override;

private:
    TZOLCheckComboBox* FOwner;
};

// While its list is update-locked the items are too, so that a bulk change of the nodes' check boxes
// rewrites the text once.
class TZOLCheckComboBoxDropDown : public TZOLBasicComboBoxDropDown
{
    RTL_CLASS(TZOLCheckComboBoxDropDown, TZOLBasicComboBoxDropDown)
public:
    explicit TZOLCheckComboBoxDropDown(TComponent* AOwner);
    void BeforeDestruction() override;

private:
    [[nodiscard]] TZOLCheckComboBoxItems* Items() const;
    void ListNodeChecked(TObject*, TZOLTreeListNode* ANode);
    void ListUpdateState(TObject*);

    bool FItemsLocked = false;
};

class TZOLCheckComboBox : public TZOLBasicImageComboBox
{
    RTL_CLASS(TZOLCheckComboBox, TZOLBasicImageComboBox)
public:
    static constexpr Char DefaultSeparator = u';';

    explicit TZOLCheckComboBox(TComponent* AOwner);

    [[nodiscard]] TZOLCheckComboBoxItems* Items() const
    {
        return static_cast<TZOLCheckComboBoxItems*>(TZOLBasicImageComboBox::Items());
    }
    void SetItems(TZOLCheckComboBoxItems* Value) { TZOLBasicImageComboBox::SetItems(Value); }
    [[nodiscard]] Char Separator() const { return FSeparator; }
    // Rewrites the text.
    void SetSeparator(Char Value);

    // Each checked item's text followed by the separator, in item order.
    void UpdateText();
    // The text shows the checked items: no item is ever selected.
    void SetItemIndex(Integer) override {}

protected:
    // Checks the items that the separated parts of AText name, then rebuilds the text from them.
    void SetTextCore(const UnicodeString& AText) override;
    // The list shows check boxes, and with more than one item a header with a check box for all.
    void PrepareDropDownList(TZOLBasicDropDownList* AList) override;
    [[nodiscard]] TZOLBasicComboBoxDropDown* CreateListDropDown() override;

private:
    Char FSeparator = DefaultSeparator;
};
