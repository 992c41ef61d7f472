/*
 * Keeps the checked flags of a combo box's items and its edit text in step, in both directions. A
 * changed item reaches UpdateCore, which has the combo box rebuild its text; an assigned text goes
 * through SetTextCore, which checks the items it names and then rebuilds the text from them. The
 * drop-down's nodes point to their items, and check marks set there are written back. Bulk changes
 * run inside an update of the collection, so that the text is not rewritten for every item.
 */
#include "ZOL.UI.Controls.CheckComboBox.h"

#include "ZOL.Utils.Strings.h"

#include "RTL.Properties.h"

RTL_PUBLISH(TZOLCheckComboBoxItem)
{
    using C = TZOLCheckComboBoxItem;
    P.Property(u"Checked", &C::Checked, &C::SetChecked).Default(false);
}

RTL_DEFINE_CLASS(TZOLCheckComboBoxItems);
RTL_DEFINE_CLASS(TZOLCheckComboBoxDropDown);

RTL_PUBLISH(TZOLCheckComboBox)
{
    using C = TZOLCheckComboBox;
    P.Property(u"Items", &C::Items, &C::SetItems);
    P.Property(u"Separator", &C::Separator, &C::SetSeparator).Default(C::DefaultSeparator);
    P.Property(u"Text", &C::Text, &C::SetText);
}

// ---- TZOLCheckComboBoxItem ----

void TZOLCheckComboBoxItem::SetChecked(bool Value)
{
    if (FChecked == Value) return;
    FChecked = Value;
    Changed(false);
}

void TZOLCheckComboBoxItem::Assign(TPersistent* Source)
{
    // The flag is copied before the base call, so a notification raised there already sees the new
    // state. A source of another class leaves it alone.
    if (auto* Other = dynamic_cast<TZOLCheckComboBoxItem*>(Source)) FChecked = Other->FChecked;
    TZOLImageComboBoxItem::Assign(Source);
}

// ---- TZOLCheckComboBoxItems ----

TZOLCheckComboBoxItems::TZOLCheckComboBoxItems(TZOLCheckComboBox* AOwner)
    : TZOLImageComboBoxItems(AOwner, ClassOf<TZOLCheckComboBoxItem>()), FOwner(AOwner)
{}

TZOLCheckComboBoxItem* TZOLCheckComboBoxItems::Add(const UnicodeString& AText, bool AChecked)
{
    TZOLCheckComboBoxItem* Item = nullptr;
    zoUpdating(*this, [&] {
        Item = static_cast<TZOLCheckComboBoxItem*>(TZOLImageComboBoxItems::Add(AText, -1));
        Item->SetChecked(AChecked);
    });
    return Item;
}

void TZOLCheckComboBoxItems::SetCheckState(TCheckBoxState AState)
{
    if (AState == TCheckBoxState::cbGrayed) return;
    zoUpdating(*this, [&] {
        for (Integer I = 0; I < Count(); ++I)
            Items(I)->SetChecked(AState == TCheckBoxState::cbChecked);
    });
}

void TZOLCheckComboBoxItems::UpdateCore(TCollectionItem* AItem)
{
    // While the combo box is being destroyed, its text is no longer rebuilt from the items that go
    // with it.
    if (!FOwner->ComponentState().Contains(TComponentStateItem::csDestroying)) FOwner->UpdateText();
    TZOLImageComboBoxItems::UpdateCore(AItem);
}

// ---- TZOLCheckComboBoxDropDown ----

TZOLCheckComboBoxDropDown::TZOLCheckComboBoxDropDown(TComponent* AOwner) : TZOLBasicComboBoxDropDown(AOwner)
{
    List()->OnNodeChecked = TZOLTreeListNodeEvent(this, &TZOLCheckComboBoxDropDown::ListNodeChecked);
    List()->OnUpdateState = TNotifyEvent(this, &TZOLCheckComboBoxDropDown::ListUpdateState);
}

void TZOLCheckComboBoxDropDown::BeforeDestruction()
{
    // A list destroyed while still locked would leave the items, which belong to the combo box,
    // locked for good.
    if (std::exchange(FItemsLocked, false)) Items()->EndUpdate();
    TZOLBasicComboBoxDropDown::BeforeDestruction();
}

TZOLCheckComboBoxItems* TZOLCheckComboBoxDropDown::Items() const
{
    return static_cast<TZOLCheckComboBox*>(ComboBox())->Items();
}

void TZOLCheckComboBoxDropDown::ListNodeChecked(TObject*, TZOLTreeListNode* ANode)
{
    if (auto* Item = static_cast<TZOLCheckComboBoxItem*>(ANode->Data)) Item->SetChecked(ANode->GetChecked());
}

// The list reports both the first lock and every unlock; the items follow only the changes.
void TZOLCheckComboBoxDropDown::ListUpdateState(TObject*)
{
    // Two nested locks, for example: the first begins the items' update, the inner unlock finds
    // the list still locked and returns, the last one ends it.
    const bool Locked = List()->IsUpdateLocked();
    if (Locked == FItemsLocked) return;
    FItemsLocked = Locked;
    if (Locked)
        Items()->BeginUpdate();
    else
        Items()->EndUpdate();
}

// ---- TZOLCheckComboBox ----

TZOLCheckComboBox::TZOLCheckComboBox(TComponent* AOwner) : TZOLBasicImageComboBox(AOwner)
{
    SetItemsObject(TZOLCheckComboBoxItems::Create(this));
}

void TZOLCheckComboBox::SetSeparator(Char Value)
{
    if (FSeparator == Value) return;
    FSeparator = Value;
    UpdateText();
}

void TZOLCheckComboBox::UpdateText()
{
    TZOLStringBuilder::TPooled Builder = TZOLStringBuilder::Get(64);
    Items()->EnumChecked([&](TZOLCheckComboBoxItem* AItem) { Builder->Append(AItem->Text()).Append(FSeparator); });
    // The base version is called by name: the override below would parse the text and set the
    // check marks again. With A and C checked the text is "A;C;".
    TZOLBasicImageComboBox::SetTextCore(Builder->ToString());
    Invalidate();
}

void TZOLCheckComboBox::SetTextCore(const UnicodeString& AText)
{
    zoUpdating(*Items(), [&] {
        Items()->SetCheckState(TCheckBoxState::cbUnchecked);
        const UnicodeStringView Text(AText);
        // For "A;C;" the parts are A (0 to 1) and C (2 to 3); the start at 4 gives an empty part,
        // which is skipped, and 5 ends the loop. An empty text thus leaves everything unchecked,
        // and unknown names are ignored.
        for (size_t Start = 0; Start <= Text.size();) {
            const size_t End = std::min(Text.find(FSeparator, Start), Text.size());
            TZOLImageComboBoxItem* Found = nullptr;
            if (End > Start && Items()->FindByText(Text.substr(Start, End - Start), Found))
                static_cast<TZOLCheckComboBoxItem*>(Found)->SetChecked(true);
            Start = End + 1;
        }
        // Also brings the text into its normal form: "C;A" becomes "A;C;", and names without an
        // item disappear.
        UpdateText();
    });
}

void TZOLCheckComboBox::PrepareDropDownList(TZOLBasicDropDownList* AList)
{
    AList->OptionsView()->SetCheckBoxes(true);
    AList->OptionsView()->Nodes()->SetImages(Images());
    for (Integer I = 0; I < GetItemCount(); ++I) {
        TZOLCheckComboBoxItem* Item = Items()->Items(I);
        TZOLTreeListNode* Node = AList->AddItem(DoGetDisplayItemName(I, Item->Text()));
        Node->SetImageIndex(Item->ImageIndex());
        Node->SetChecked(Item->Checked());
        // ListNodeChecked finds the item through this pointer, so the item has to outlive the
        // node.
        Node->Data = Item;
    }
    if (GetItemCount() > 1) {
        AList->OptionsView()->Columns()->SetVisible(true);
        AList->OptionsView()->Columns()->SetAutoWidth(true);
        AList->Columns()->Add(UnicodeString());
    }
    DoPrepareDropDownList(AList);
}

TZOLBasicComboBoxDropDown* TZOLCheckComboBox::CreateListDropDown()
{
    return TZOLCheckComboBoxDropDown::Create(this);
}
