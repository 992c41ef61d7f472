#include "OVIXSEDesignDesktop.QAT.h"

#include "ZOL.Graphics.h"
#include "ZOL.UI.ImageList.h"

#include "RTL.Actions.h"
#include "RTL.Math.h"
#include "RTL.Properties.h"
#include "UI.ImageList.h"

RTL_PUBLISH(TOVIXSEDesignDesktopQuickAccessToolbarItem)
{
    using C = TOVIXSEDesignDesktopQuickAccessToolbarItem;
    P.Property(u"Action", &C::Action, &C::SetAction);
    P.Property(u"ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
}
RTL_DEFINE_CLASS(TOVIXSEDesignDesktopQuickAccessToolbarItems);
RTL_DEFINE_CLASS(TOVIXSEDesignDesktopQuickAccessToolbarButtonViewInfo);
RTL_DEFINE_CLASS(TOVIXSEDesignDesktopQuickAccessToolbarButton);
RTL_PUBLISH(TOVIXSEDesignDesktopQuickAccessToolbar)
{
    using C = TOVIXSEDesignDesktopQuickAccessToolbar;
    P.Property(u"Images", &C::Images, &C::SetImages);
}

// ---- Items ----

TOVIXSEDesignDesktopQuickAccessToolbar* TOVIXSEDesignDesktopQuickAccessToolbarItem::Toolbar() const
{
    return Collection() ? dynamic_cast<TOVIXSEDesignDesktopQuickAccessToolbar*>(Collection()->GetOwner()) : nullptr;
}

void TOVIXSEDesignDesktopQuickAccessToolbarItem::Assign(TPersistent* Source)
{
    auto* Item = dynamic_cast<TOVIXSEDesignDesktopQuickAccessToolbarItem*>(Source);
    if (!Item) return TCollectionItem::Assign(Source);
    SetImageIndex(Item->FImageIndex);
    SetAction(Item->FAction);
}

void TOVIXSEDesignDesktopQuickAccessToolbarItem::SetAction(TBasicAction* AValue)
{
    if (FAction == AValue) return;
    TOVIXSEDesignDesktopQuickAccessToolbar* Owner = Toolbar();
    if (FAction && Owner) FAction->RemoveFreeNotification(Owner);
    FAction = AValue;
    if (FAction && Owner) FAction->FreeNotification(Owner);
    if (Owner) Owner->Rebuild();
}

void TOVIXSEDesignDesktopQuickAccessToolbarItem::SetImageIndex(Integer AValue)
{
    if (FImageIndex == AValue) return;
    FImageIndex = AValue;
    if (TOVIXSEDesignDesktopQuickAccessToolbar* Owner = Toolbar()) Owner->ItemImageChanged(this);
}

TOVIXSEDesignDesktopQuickAccessToolbarItems::TOVIXSEDesignDesktopQuickAccessToolbarItems(
    TOVIXSEDesignDesktopQuickAccessToolbar* AOwner)
    : TOwnedCollection(AOwner, ClassOf<TOVIXSEDesignDesktopQuickAccessToolbarItem>())
{}

TOVIXSEDesignDesktopQuickAccessToolbar* TOVIXSEDesignDesktopQuickAccessToolbarItems::Toolbar() const
{
    return dynamic_cast<TOVIXSEDesignDesktopQuickAccessToolbar*>(const_cast<TOVIXSEDesignDesktopQuickAccessToolbarItems*>(this)->GetOwner());
}

void TOVIXSEDesignDesktopQuickAccessToolbarItems::RemoveComponent(TComponent* AComponent)
{
    for (Integer I = 0; I < Count(); ++I)
        if (Items(I)->Action() == AComponent) Items(I)->SetAction(nullptr);
}

void TOVIXSEDesignDesktopQuickAccessToolbarItems::Update(TCollectionItem* Item)
{
    TOwnedCollection::Update(Item);
    if (TOVIXSEDesignDesktopQuickAccessToolbar* Owner = Toolbar()) Owner->Rebuild();
}

void TOVIXSEDesignDesktopQuickAccessToolbarItems::Notify(TCollectionItem* Item, TCollectionNotification Action)
{
    TOwnedCollection::Notify(Item, Action);
    if (Action != TCollectionNotification::cnExtracted) return;
    if (TOVIXSEDesignDesktopQuickAccessToolbar* Owner = Toolbar()) Owner->Rebuild();
}

// ---- Buttons ----

void TOVIXSEDesignDesktopQuickAccessToolbarButtonViewInfo::DrawBackground(TCanvas* Canvas, const TRect& R)
{
    const TColor Ground = HasFlag(FlagHover) ? TColor(0xBBE6FF) : TColor(0xEBEBEB);
    zoFillRect(Canvas, R, Ground);
    zoDrawFrame(Canvas, R, clBlack);
}

TOVIXSEDesignDesktopQuickAccessToolbarButton::TOVIXSEDesignDesktopQuickAccessToolbarButton(TComponent* AOwner)
    : TZOLButton(AOwner)
{
    SetShowCaption(false);
    SetTabStop(false);
}

TZOLSimpleButtonSubClass* TOVIXSEDesignDesktopQuickAccessToolbarButton::CreateSubClass()
{
    return TOVIXSEDesignDesktopQuickAccessToolbarButtonViewInfo::Create(static_cast<IZOLControl*>(this), Style());
}

// ---- Toolbar ----

TOVIXSEDesignDesktopQuickAccessToolbar::TOVIXSEDesignDesktopQuickAccessToolbar(TComponent* AOwner)
    : TZOLCustomControl(AOwner), FItems(TOVIXSEDesignDesktopQuickAccessToolbarItems::Create(this))
{
    SetAutoSize(true);
}

TOVIXSEDesignDesktopQuickAccessToolbar::~TOVIXSEDesignDesktopQuickAccessToolbar()
{
    FRebuilding = true;
    delete FItems;
}

void TOVIXSEDesignDesktopQuickAccessToolbar::SetImages(TCustomImageList* AValue)
{
    if (FImages == AValue) return;
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = AValue;
    if (FImages) FImages->FreeNotification(this);
    Rebuild();
}

Integer TOVIXSEDesignDesktopQuickAccessToolbar::ButtonSize() const
{
    const Integer PPI = CurrentPPI();
    const Integer Image = FImages ? GetImageListSize(FImages, PPI).cy : MulDiv(10, PPI, 96);
    return Image + 2 * MulDiv(2, PPI, 96);
}

void TOVIXSEDesignDesktopQuickAccessToolbar::Rebuild()
{
    if (FRebuilding || ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    FRebuilding = true;
    for (TOVIXSEDesignDesktopQuickAccessToolbarButton* Button : FButtons)
        delete Button;
    FButtons.clear();
    FButtonItems.clear();
    const Integer Size = ButtonSize();
    for (Integer I = 0; I < FItems->Count(); ++I) {
        TOVIXSEDesignDesktopQuickAccessToolbarItem* Item = FItems->Items(I);
        if (!Item->Action()) continue;
        auto* Button = TOVIXSEDesignDesktopQuickAccessToolbarButton::Create(this);
        Button->SetAction(Item->Action());
        Button->SetImages(FImages);
        Button->SetImageIndex(Item->ImageIndex());
        Button->SetBounds(0, 0, Size, Size);
        Button->SetParent(this);
        FButtons.push_back(Button);
        FButtonItems.push_back(Item);
    }
    FRebuilding = false;
    Realign();
}

void TOVIXSEDesignDesktopQuickAccessToolbar::ItemImageChanged(TOVIXSEDesignDesktopQuickAccessToolbarItem* AItem)
{
    for (size_t I = 0; I < FButtons.size(); ++I)
        if (FButtonItems[I] == AItem) FButtons[I]->SetImageIndex(AItem->ImageIndex());
    Invalidate();
}

void TOVIXSEDesignDesktopQuickAccessToolbar::UpdateActions()
{
    for (Integer I = 0; I < FItems->Count(); ++I)
        if (TBasicAction* Action = FItems->Items(I)->Action()) Action->Update();
}

void TOVIXSEDesignDesktopQuickAccessToolbar::AlignControls(TControl*, TRect&)
{
    if (FRebuilding) return;
    const Integer Size = ButtonSize();
    Integer Top = 0, Visible = 0;
    for (TOVIXSEDesignDesktopQuickAccessToolbarButton* Button : FButtons) {
        if (!Button->Visible()) continue;
        Button->SetBounds(0, Top, Size, Button->Height());
        Top = Button->BoundsRect().Bottom - 1;
        ++Visible;
    }
    if (AutoSize()) SetBounds(Left(), this->Top(), Size, Visible > 0 ? Size * Visible - (Visible - 1) : 0);
}

void TOVIXSEDesignDesktopQuickAccessToolbar::Notification(TComponent* AComponent, TOperation Operation)
{
    TZOLCustomControl::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    if (AComponent == FImages) {
        FImages = nullptr;
        Rebuild();
    }
    if (FItems && !FRebuilding) FItems->RemoveComponent(AComponent);
}
