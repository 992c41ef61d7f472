#pragma once

// The image combo box: a list-only combo box whose items carry a text, an image index and a tag. The
// selected item's image stands left of the text, and every row of the list shows its image.
// TZOLBasicImageComboBox holds the image list and the drawing; TZOLImageComboBox publishes the items.

#include "ZOL.UI.Controls.ComboBox.h"

#include "ZOL.Classes.h"

class TZOLBasicImageComboBox;

class TZOLImageComboBoxItem : public TZOLCollectionItem
{
    RTL_CLASS(TZOLImageComboBoxItem, TZOLCollectionItem)
public:
    explicit TZOLImageComboBoxItem(TCollection* ACollection) : TZOLCollectionItem(ACollection) {}

    // Set by code, found by FindByData; never streamed.
    Int64 Data = 0;

    [[nodiscard]] Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    [[nodiscard]] Int64 Tag() const { return FTag; }
    void SetTag(Int64 Value) { FTag = Value; }
    [[nodiscard]] const UnicodeString& Text() const { return FText; }
    void SetText(const UnicodeString& Value);

    // ImageIndex, Tag and Text of another item of the collection's item class.
    void Assign(TPersistent* Source) override;

private:
    Integer FImageIndex = -1;
    Int64 FTag = 0;
    UnicodeString FText;
};

// Any change re-applies the owner's selection, then fires its OnChange.
class TZOLImageComboBoxItems : public TZOLCollection
{
    RTL_CLASS(TZOLImageComboBoxItems, TZOLCollection)
public:
    explicit TZOLImageComboBoxItems(TZOLBasicImageComboBox* AOwner);

    [[nodiscard]] TPersistent* GetOwner() override;
    TZOLImageComboBoxItem* Add(const UnicodeString& AText, Integer AImageIndex);
    [[nodiscard]] TZOLImageComboBoxItem* Items(Integer AIndex) const
    {
        return static_cast<TZOLImageComboBoxItem*>(TCollection::Items(AIndex));
    }
    // The first item with that data value.
    [[nodiscard]] bool FindByData(Int64 AData, TZOLImageComboBoxItem*& AItem) const;
    // The first item whose text equals AText exactly.
    [[nodiscard]] bool FindByText(UnicodeStringView AText, TZOLImageComboBoxItem*& AItem) const;

protected:
    // For descendants with their own item class.
    TZOLImageComboBoxItems(TZOLBasicImageComboBox* AOwner, TClassOf<TCollectionItem> AItemClass);

    void UpdateCore(TCollectionItem* AItem) override;

private:
    TZOLBasicImageComboBox* FOwner;
};

class TZOLBasicImageComboBox : public TZOLBasicComboBox
{
    RTL_CLASS(TZOLBasicImageComboBox, TZOLBasicComboBox)
public:
    explicit TZOLBasicImageComboBox(TComponent* AOwner);
    ~TZOLBasicImageComboBox() override;

    // Not owned; dropped when it is freed.
    [[nodiscard]] TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    // Nil until a descendant makes them.
    [[nodiscard]] TZOLImageComboBoxItems* Items() const { return FItems; }
    void SetItems(TZOLImageComboBoxItems* Value) { FItems->Assign(Value); }
    [[nodiscard]] const TRect& ImageRect() const { return FImageRect; }

    [[nodiscard]] Integer GetItemCount() override { return FItems ? FItems->Count() : 0; }
    // The current item's text is applied again, without events.
    void SetItemIndex(Integer Value) override;

protected:
    friend class TZOLImageComboBoxItems;

    // Refreshes in full.
    virtual void ImagesChanged();
    void SetItemsObject(TZOLImageComboBoxItems* AItems) { FItems = AItems; }

    // The selected item's image at the left, 5 scaled pixels before the text.
    void CalculateEditor(const TRect& R) override;
    void DrawContent() override;
    void ItemIndexChanged() override;
    void PrepareDropDownList(TZOLBasicDropDownList* AList) override;
    // The text follows the selection, whose change fired OnChange already.
    void TextChanged() override {}
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ImagesLinkChanged(TObject*) { ImagesChanged(); }
    [[nodiscard]] TZOLImageComboBoxItem* SelectedItem() const;
    void ApplyItemText();

    TCustomImageList* FImages = nullptr;
    TChangeLink* FImagesLink;
    TZOLImageComboBoxItems* FItems = nullptr;
    TRect FImageRect;
};

class TZOLImageComboBox : public TZOLBasicImageComboBox
{
    RTL_CLASS(TZOLImageComboBox, TZOLBasicImageComboBox)
public:
    explicit TZOLImageComboBox(TComponent* AOwner);
};

// Every item text is a candidate of the combo box.
class TZOLBasicImageComboBoxUIInsightAdapter final : public TZOLBasicComboBoxUIInsightAdapter
{
    RTL_CLASS(TZOLBasicImageComboBoxUIInsightAdapter, TZOLBasicComboBoxUIInsightAdapter)
public:
    TZOLBasicImageComboBoxUIInsightAdapter() = default;

    void AddChildren(TObject* AObject, TZOLUIInsightSearchQueueBuilder* ABuilder) const override;
};
