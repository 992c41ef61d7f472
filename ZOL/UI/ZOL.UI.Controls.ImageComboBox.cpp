/*
 * Keeps the text, the picture and the list rows of a combo box in step with a collection of items.
 * A change of an item's text or image index, or of the collection, reaches UpdateCore, which sends
 * the owner's index through SetItemIndex again and so refreshes the shown text. FItems is null
 * until a descendant calls SetItemsObject, so readers go through GetItemCount or SelectedItem
 * first. CalculateEditor stores the image rectangle that DrawContent paints into later.
 */
#include "ZOL.UI.Controls.ImageComboBox.h"

#include "ZOL.UI.ImageList.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.ImageList.h"

#include "RTL.Properties.h"

RTL_PUBLISH(TZOLImageComboBoxItem)
{
    using C = TZOLImageComboBoxItem;
    // The defaults repeat the initial values of FImageIndex and FTag. A value equal to its default
    // is left out of the stream, so the two have to change together.
    P.Property(u"ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
    P.Property(u"Tag", &C::Tag, &C::SetTag).Default(Int64(0));
    P.Property(u"Text", &C::Text, &C::SetText);
}

RTL_DEFINE_CLASS(TZOLImageComboBoxItems);

RTL_PUBLISH(TZOLBasicImageComboBox)
{
    using C = TZOLBasicImageComboBox;
    P.Property(u"Images", &C::Images, &C::SetImages);
}

RTL_PUBLISH(TZOLImageComboBox)
{
    using C = TZOLImageComboBox;
    P.Property(u"Items", &C::Items, &C::SetItems);
    // Needs the items first: SetItemIndex clamps to the item count, so an index of 2 applied to an
    // empty list would become -1.
    P.Property(u"ItemIndex", &C::ItemIndex, &C::SetItemIndex).Default(-1);
}

RTL_REGISTER_CLASS(TZOLBasicImageComboBoxUIInsightAdapter);

namespace {

// The lambda runs during static initialisation, so the adapter is registered without a call from
// elsewhere.
const bool Registered = [] {
    TZOLUIInsight::Register(TZOLBasicImageComboBox::StaticClass(),
                            ClassOf<TZOLBasicImageComboBoxUIInsightAdapter>());
    return true;
}();

} // namespace

// ---- TZOLImageComboBoxItem ----

void TZOLImageComboBoxItem::SetImageIndex(Integer Value)
{
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    Changed(false);
}

void TZOLImageComboBoxItem::SetText(const UnicodeString& Value)
{
    if (FText == Value) return;
    FText = Value;
    Changed(false);
}

void TZOLImageComboBoxItem::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TZOLImageComboBoxItem*>(Source);
    // Collection() is tested before its item class is read. An item without a collection, or a
    // source of another class, is left to the base class.
    if (!Other || !Collection() || !Other->InheritsFrom(Collection()->ItemClass().get()))
        return TZOLCollectionItem::Assign(Source);
    // Written to the fields and not through the setters, so that the copy gives one notification
    // at the end. Data is not copied.
    FImageIndex = Other->FImageIndex;
    FText = Other->FText;
    FTag = Other->FTag;
    Changed(false);
}

// ---- TZOLImageComboBoxItems ----

TZOLImageComboBoxItems::TZOLImageComboBoxItems(TZOLBasicImageComboBox* AOwner)
    : TZOLImageComboBoxItems(AOwner, ClassOf<TZOLImageComboBoxItem>())
{}

TZOLImageComboBoxItems::TZOLImageComboBoxItems(TZOLBasicImageComboBox* AOwner,
                                               TClassOf<TCollectionItem> AItemClass)
    : TZOLCollection(AItemClass), FOwner(AOwner)
{}

TPersistent* TZOLImageComboBoxItems::GetOwner()
{
    return FOwner;
}

TZOLImageComboBoxItem* TZOLImageComboBoxItems::Add(const UnicodeString& AText, Integer AImageIndex)
{
    TZOLImageComboBoxItem* Item = nullptr;
    zoUpdating(*this, [&] {
        // The cast is unchecked, so an item class passed to the protected constructor has to
        // descend from TZOLImageComboBoxItem.
        Item = static_cast<TZOLImageComboBoxItem*>(TCollection::Add());
        Item->SetText(AText);
        Item->SetImageIndex(AImageIndex);
    });
    return Item;
}

bool TZOLImageComboBoxItems::FindByData(Int64 AData, TZOLImageComboBoxItem*& AItem) const
{
    for (Integer I = 0; I < Count(); ++I)
        if (Items(I)->Data == AData) return AItem = Items(I), true;
    // AItem is written on a miss too, so the caller never keeps an old pointer.
    AItem = nullptr;
    return false;
}

bool TZOLImageComboBoxItems::FindByText(UnicodeStringView AText, TZOLImageComboBoxItem*& AItem) const
{
    for (Integer I = 0; I < Count(); ++I)
        if (Items(I)->Text() == AText) return AItem = Items(I), true;
    AItem = nullptr;
    return false;
}

void TZOLImageComboBoxItems::UpdateCore(TCollectionItem* AItem)
{
    TZOLCollection::UpdateCore(AItem);
    // The combo box deletes its items in its own destructor, so a late change must not touch the
    // selection.
    if (FOwner->ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    // Clamps the index to the new count, or re-applies the text if the index still fits. With
    // index 4 and the list cut to three items, it becomes 2.
    FOwner->SetItemIndex(FOwner->ItemIndex());
    FOwner->Perform(CM_CHANGED, 0, LPARAM(FOwner));
}

// ---- TZOLBasicImageComboBox ----

TZOLBasicImageComboBox::TZOLBasicImageComboBox(TComponent* AOwner)
    : TZOLBasicComboBox(AOwner), FImagesLink(TChangeLink::Create())
{
    FImagesLink->OnChange = TNotifyEvent(this, &TZOLBasicImageComboBox::ImagesLinkChanged);
}

TZOLBasicImageComboBox::~TZOLBasicImageComboBox()
{
    // Has to come before the link is deleted, because SetImages still works with it. ImagesChanged
    // skips the refresh during destruction.
    SetImages(nullptr);
    delete FImagesLink;
    delete FItems;
}

void TZOLBasicImageComboBox::SetImages(TCustomImageList* Value)
{
    if (Value == FImages) return;
    ImageListSetLinked(Value, FImages, FImagesLink, this);
    ImagesChanged();
}

void TZOLBasicImageComboBox::ImagesChanged()
{
    if (!ComponentState().Contains(TComponentStateItem::csDestroying)) FullRefresh();
}

void TZOLBasicImageComboBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TZOLBasicComboBox::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FImages) SetImages(nullptr);
}

TZOLImageComboBoxItem* TZOLBasicImageComboBox::SelectedItem() const
{
    // The upper bound matters too: after a removal the index can lie past the end until UpdateCore
    // clamps it.
    return FItems && ItemIndex() >= 0 && ItemIndex() < FItems->Count() ? FItems->Items(ItemIndex()) : nullptr;
}

void TZOLBasicImageComboBox::ApplyItemText()
{
    TZOLImageComboBoxItem* Item = SelectedItem();
    SetText(Item ? Item->Text() : UnicodeString());
}

void TZOLBasicImageComboBox::SetItemIndex(Integer Value)
{
    // With three items, 7 becomes 2. With none the upper bound is -1, so every value ends as -1.
    const Integer Clamped = std::clamp(Value, -1, GetItemCount() - 1);
    if (Clamped != ItemIndex()) return TZOLBasicComboBox::SetItemIndex(Clamped);
    // Reached when the index stays the same. The item behind it may have a new text or image, so
    // both are refreshed.
    ApplyItemText();
    Invalidate();
}

void TZOLBasicImageComboBox::ItemIndexChanged()
{
    TZOLBasicComboBox::ItemIndexChanged();
    ApplyItemText();
}

void TZOLBasicImageComboBox::CalculateEditor(const TRect& R)
{
    const Integer Dpi = CurrentPPI();
    const TSize Size = GetImageListSize(FImages, Dpi);
    if (Size.cx < 1 || Size.cy < 1) {
        // An empty rectangle tells DrawContent that there is no image to paint.
        FImageRect = {};
        return TZOLBasicComboBox::CalculateEditor(R);
    }
    const Integer Indent = zoScaleByDpi(StyleDropDownList()->RowContentOffsets()->GetValue().Left, Dpi);
    FImageRect = Bounds(R.Left + Indent, R.Top + (R.Height() - Size.cy) / 2, Size.cx, Size.cy);
    TRect Editor = R;
    // TextIndent is taken off so that the text itself, and not the editor's edge, stands 5 scaled
    // pixels after the image. Unscaled, with R.Left 0, an indent of 4 and a 16 pixel image, the
    // image spans 4 to 20 and the text starts at 25.
    Editor.Left = FImageRect.Right + zoScaleByDpi(5, Dpi) - TextIndent().Left;
    TZOLBasicComboBox::CalculateEditor(Editor);
}

void TZOLBasicImageComboBox::DrawContent()
{
    TZOLBasicComboBox::DrawContent();
    if (TZOLImageComboBoxItem* Item = SelectedItem(); Item && FImages && !FImageRect.IsEmpty())
        DrawImageListItem(Canvas(), FImageRect, FImages, Item->ImageIndex(), Enabled(), true);
}

void TZOLBasicImageComboBox::PrepareDropDownList(TZOLBasicDropDownList* AList)
{
    AList->OptionsView()->Nodes()->SetImages(FImages);
    for (Integer I = 0; I < GetItemCount(); ++I) {
        TZOLImageComboBoxItem* Item = FItems->Items(I);
        AList->AddItem(DoGetDisplayItemName(I, Item->Text()))->SetImageIndex(Item->ImageIndex());
    }
    // Called last, when the list already holds its images and rows.
    DoPrepareDropDownList(AList);
}

// ---- TZOLImageComboBox ----

TZOLImageComboBox::TZOLImageComboBox(TComponent* AOwner) : TZOLBasicImageComboBox(AOwner)
{
    // From here on the base class owns the collection and deletes it in its destructor.
    SetItemsObject(TZOLImageComboBoxItems::Create(this));
}

// ---- Settings search ----

void TZOLBasicImageComboBoxUIInsightAdapter::AddChildren(TObject* AObject,
                                                         TZOLUIInsightSearchQueueBuilder* ABuilder) const
{
    auto* Combo = static_cast<TZOLBasicImageComboBox*>(AObject);
    for (Integer I = 0; I < Combo->GetItemCount(); ++I)
        ABuilder->AddCandidate(Combo, Combo->Items()->Items(I)->Text());
}
