#include "VOZ.Providers.ContextMenu.h"

#include "VOZ.Forms.Base.h"
#include "VOZ.Manager.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Utils.RTTI.h"

#include "RTL.Properties.h"

#include <array>

namespace {

// The menu item properties that skin items do not show or store.
template <class TBuilder> void HideItemProperties(TBuilder& P)
{
    using M = TMenuItem;
    P.Property(u"AutoCheck", &M::AutoCheck, &M::SetAutoCheck).Default(false).template Attribute<HiddenAttribute>();
    P.Property(u"Default", &M::Default, &M::SetDefault).Default(false).template Attribute<HiddenAttribute>();
    P.Property(u"Hint", &M::Hint, &M::SetHint).template Attribute<HiddenAttribute>();
    P.Property(u"ImageIndex", &M::ImageIndex, &M::SetImageIndex).Default(-1).template Attribute<HiddenAttribute>();
    P.Property(u"RadioItem", &M::RadioItem, &M::SetRadioItem).Default(false).template Attribute<HiddenAttribute>();
    P.Property(u"ShortCut", &M::ShortCut, &M::SetShortCut)
        .Default(TShortCut(0))
        .template Attribute<HiddenAttribute>();
    P.Property(u"Glyph", &TZOLMenuItem::Glyph, &TZOLMenuItem::SetGlyph).template Attribute<HiddenAttribute>();
}

} // namespace

RTL_REGISTER_CLASS(TVOZCustomContextMenu);
RTL_PUBLISH(TVOZCustomContextMenuItem)
{
    using T = TVOZCustomContextMenuItem;
    HideItemProperties(P);
    P.Property(u"Bindings", &T::Bindings);
    P.Property(u"Caption", &T::Caption, &T::SetCaption);
    P.Property(u"RadioGroupIndex", &T::RadioGroupIndex, &T::SetRadioGroupIndex).Default(0);
    P.Property(u"OnClick", &T::OnClick, &T::SetOnClick);
}
RTL_PUBLISH(TVOZCustomContextMenuItemLink)
{
    using M = TMenuItem;
    HideItemProperties(P);
    P.Property(u"Caption", &M::Caption, &M::SetCaption).template Attribute<HiddenAttribute>();
    P.Property(u"Bitmap", &M::Bitmap, &M::SetBitmap).Stored(&M::HasBitmap).template Attribute<HiddenAttribute>();
    P.Property(u"GroupIndex", &M::GroupIndex, &M::SetGroupIndex).Default(Byte(0)).template Attribute<HiddenAttribute>();
    P.Property(u"ExpandMode", &TZOLMenuContainerItem::ExpandMode, &TZOLMenuContainerItem::SetExpandMode)
        .Default(TZOLMenuItemLinkExpandMode::lemExpandInplace)
        .template Attribute<HiddenAttribute>();
    P.Property(u"Bindings", &TVOZCustomContextMenuItemLink::Bindings);
}

namespace {

using TItemClass = TClassOf<TMenuItem>;

struct TElementClass
{
    UnicodeStringView Element;
    TClass Class;
};

// The item classes by element name.
const std::array<TElementClass, 2>& ElementClasses()
{
    static const std::array<TElementClass, 2> Map{TElementClass{u"item", TVOZCustomContextMenuItem::StaticClass()},
                                                  TElementClass{u"link", TVOZCustomContextMenuItemLink::StaticClass()}};
    return Map;
}

TClass ClassOfElement(UnicodeStringView AElement)
{
    for (const TElementClass& Entry : ElementClasses())
        if (SameText(Entry.Element, AElement)) return Entry.Class;
    return nullptr;
}

UnicodeStringView ElementOf(TClass AClass)
{
    for (const TElementClass& Entry : ElementClasses())
        if (Entry.Class == AClass) return Entry.Element;
    return {};
}

// The manager's name for the class, numbered on while another item of the menu has it.
UnicodeString GenerateItemName(TComponent* AItem)
{
    const UnicodeString Base = VOZManager()->GenerateName(AItem->ClassType());
    TComponent* Owner = AItem->Owner();
    UnicodeString Name = Base;
    for (Integer N = 1; Owner && Owner->FindComponent(Name); ++N)
        Name = Base + IntToStr(N);
    return Name;
}

// A stored name is kept when it is one and no other item of the menu has it.
void LoadName(TComponent* AItem, TZOLXMLNode* ANode)
{
    TZOLXMLAttribute* Attribute;
    if (!ANode->Attributes()->Find(u"name", Attribute)) return;
    const UnicodeString Name = Attribute->Value;
    if (!IsValidIdent(Name)) return;
    if (TComponent* Owner = AItem->Owner())
        if (TComponent* Other = Owner->FindComponent(Name); Other && Other != AItem) return;
    AItem->SetName(Name);
}

void SaveItem(TComponent* AItem, TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    ANode->Attributes()->SetValue(u"name", AItem->Name());
    TZOLXMLNode* Properties = ANode->Add(u"properties");
    ASchema->SaveProperties(AItem, Properties, AItem->Name() + u".");
    TVOZSchema::RemoveIfEmpty(Properties, true);
}

void LoadProperties(TComponent* AItem, TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    if (TZOLXMLNode* Properties = ANode->FindNode(u"properties")) ASchema->LoadProperties(AItem, Properties);
}

void UpdateDisplayTexts(TMenuItem* AParent)
{
    for (Integer I = 0; I < AParent->Count(); ++I) {
        TMenuItem* Item = AParent->Items(I);
        if (auto* Custom = dynamic_cast<TVOZCustomContextMenuItem*>(Item)) Custom->UpdateDisplayText();
        UpdateDisplayTexts(Item);
    }
}

} // namespace

// ---- TVOZCustomContextMenu ----

TVOZCustomContextMenu::TVOZCustomContextMenu(TComponent* AOwner)
    : TImplements(AOwner), FAnnotations(TVOZAnnotations::Create()), FProvider(TVOZBindingProvider::Create(this))
{
    FProvider->RegisterService(u"ContextMenu", this);
}

TVOZCustomContextMenu::~TVOZCustomContextMenu() = default;

HRESULT TVOZCustomContextMenu::QueryInterface(const TGUID& AIID, void** Obj)
{
    if (AIID == IVOZAnnotations::IID) return FAnnotations->QueryInterface(AIID, Obj);
    return TImplements::QueryInterface(AIID, Obj);
}

TVOZCustomContextMenuItem* TVOZCustomContextMenu::NewMenuItem(TMenuItem* AParent)
{
    auto* Item = TVOZCustomContextMenuItem::Create(this);
    (AParent ? AParent : Items())->Add(Item);
    return Item;
}

TVOZCustomContextMenuItemLink* TVOZCustomContextMenu::NewMenuItemLink(TMenuItem* AParent)
{
    auto* Item = TVOZCustomContextMenuItemLink::Create(this);
    (AParent ? AParent : Items())->Add(Item);
    return Item;
}

void TVOZCustomContextMenu::DoPopup(TObject* Sender)
{
    TImplements::DoPopup(Sender);
    UpdateDisplayTexts(Items());
}

void TVOZCustomContextMenu::Popup(TMouseButton, const TPoint& APoint, const TRect&, TControl*, bool& AHandled)
{
    VOZPopupMenu(this, PopupComponent(), APoint);
    AHandled = true;
}

void TVOZCustomContextMenu::Load(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    Items()->Clear();
    if (TZOLXMLNode* ItemsNode = ANode->FindNode(u"items"))
        TVOZCustomContextMenuSchemaAdapter::LoadChildren(Items(), ItemsNode, ASchema);
    UnicodeString Hint;
    TZOLXMLNode* Property;
    if (TZOLXMLNode* Properties = ANode->FindNode(u"properties"); Properties && TVOZSchema::FindProperty(Properties, u"Hint", Property))
        Hint = Property->Attributes()->GetValue(u"value");
    SetHint(Hint);
}

void TVOZCustomContextMenu::Save(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    TVOZCustomContextMenuSchemaAdapter::SaveChildren(Items(), ANode->Add(u"items"), ASchema);
    if (Hint().empty()) return;
    (void)TVOZSchema::AddProperty(ANode->Add(u"properties"), u"Hint", Hint());
}

// ---- TVOZCustomContextMenuItem ----

TVOZCustomContextMenuItem::TVOZCustomContextMenuItem(TComponent* AOwner)
    : TImplements(AOwner), FBindings(TVOZBindings::Create(this))
{
    SetName(GenerateItemName(this));
    const TVOZBindings::TChangeHandler Accessibility([this] { AccessibilityChanged(); });
    FBindings->RegisterPin(u"Accessibility", Accessibility, 0);
    FBindings->RegisterPin(u"Action", Accessibility, vbpfAction);
    FBindings->RegisterPin(u"DisplayValue", TVOZBindings::TChangeHandler([this] { UpdateDisplayText(); }), 0);
    FBindings->RegisterPropertyPin(u"State", u"Checked", 0);
    FBindings->RegisterPropertyPin(u"Visibility", u"Visible", 0);
}

TVOZCustomContextMenuItem::~TVOZCustomContextMenuItem()
{
    delete FBindings;
}

void TVOZCustomContextMenuItem::BeforeDestruction()
{
    SetOnClick(nullptr);
    TImplements::BeforeDestruction();
}

HRESULT TVOZCustomContextMenuItem::QueryInterface(const TGUID& AIID, void** Obj)
{
    if (AIID == IZOLMenuItemCheckable::IID && !(FBindings && FBindings->HasLink(u"State"))) {
        if (Obj) *Obj = nullptr;
        return E_NOINTERFACE;
    }
    return TImplements::QueryInterface(AIID, Obj);
}

void TVOZCustomContextMenuItem::SetCaption(const UnicodeString& AValue)
{
    if (AValue == FCaption) return;
    FCaption = AValue;
    UpdateDisplayText();
}

void TVOZCustomContextMenuItem::SetRadioGroupIndex(Integer AValue)
{
    SetGroupIndex(Byte(std::clamp(AValue, 0, 255)));
    SetRadioItem(AValue > 0);
}

void TVOZCustomContextMenuItem::SetOnClick(TVOZEventHandler* AValue)
{
    if (AValue == FOnClick) return;
    if (FOnClick) FOnClick->RemoveFreeNotification(this);
    FOnClick = AValue;
    if (FOnClick) FOnClick->FreeNotification(this);
}

void TVOZCustomContextMenuItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TImplements::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FOnClick) FOnClick = nullptr;
}

void TVOZCustomContextMenuItem::UpdateDisplayText()
{
    const UnicodeString Text = FCaption.empty() ? FBindings->GetValueAsText(u"DisplayValue") : FCaption;
    TMenuItem::SetCaption(LocalizeSkinText(Text));
}

void TVOZCustomContextMenuItem::AccessibilityChanged()
{
    bool Value;
    if (FBindings->GetAccessibility(Value)) SetEnabled(Value);
}

void TVOZCustomContextMenuItem::Click()
{
    if (!Enabled()) return;
    (void)FBindings->ExecuteAction(u"Action");
    if (!FOnClick) return;
    auto* Menu = dynamic_cast<TPopupMenu*>(GetParentMenu());
    FOnClick->Execute(this, Menu ? Menu->PopupComponent() : nullptr);
}

void TVOZCustomContextMenuItem::Load(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    LoadName(this, ANode);
    LoadProperties(this, ANode, ASchema);
    if (TZOLXMLNode* ItemsNode = ANode->FindNode(u"items"))
        TVOZCustomContextMenuSchemaAdapter::LoadChildren(this, ItemsNode, ASchema);
}

void TVOZCustomContextMenuItem::Save(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    SaveItem(this, ANode, ASchema);
    if (Count() > 0) TVOZCustomContextMenuSchemaAdapter::SaveChildren(this, ANode->Add(u"items"), ASchema);
}

// ---- TVOZCustomContextMenuItemLink ----

TVOZCustomContextMenuItemLink::TVOZCustomContextMenuItemLink(TComponent* AOwner)
    : TImplements(AOwner), FBindings(TVOZBindings::Create(this))
{
    FBindings->RegisterPin(u"Accessibility", TVOZBindings::TChangeHandler([this] {
                               bool Value;
                               if (FBindings->GetAccessibility(Value)) SetEnabled(Value);
                           }),
                           0);
    FBindings->RegisterPropertyPin(u"Visibility", u"Visible", 0);
    SetName(GenerateItemName(this));
}

TVOZCustomContextMenuItemLink::~TVOZCustomContextMenuItemLink()
{
    delete FBindings;
}

void TVOZCustomContextMenuItemLink::Expand(const TExpandProc& AProc)
{
    if (!TVOZDesigner::IsActive()) {
        TImplements::Expand(AProc);
        return;
    }
    if (!FDesignItem) FDesignItem.reset(TZOLMenuItem::Create(nullptr));
    FDesignItem->SetCaption(ToString());
    AProc(FDesignItem.get());
}

void TVOZCustomContextMenuItemLink::Load(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    LoadName(this, ANode);
    LoadProperties(this, ANode, ASchema);
}

void TVOZCustomContextMenuItemLink::Save(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    SaveItem(this, ANode, ASchema);
}

// ---- TVOZCustomContextMenuSchemaAdapter ----

void TVOZCustomContextMenuSchemaAdapter::LoadChildren(TMenuItem* AParent, TZOLXMLNode* AItems, TVOZSchema* ASchema)
{
    AParent->Clear();
    TComponent* Owner = AParent->GetParentMenu();
    if (!Owner) Owner = AParent->Owner();
    for (Integer I = 0; I < AItems->Count(); ++I) {
        TZOLXMLNode* Node = AItems->Nodes(I);
        const TClass Class = ClassOfElement(Node->NodeName().View());
        if (!Class) continue;
        std::unique_ptr<TMenuItem> Item(TItemClass(Class).Create(Owner));
        TInterfacePtr<IVOZSchemaStoring> Storing;
        if (!Supports(Item.get(), Storing)) continue;
        AParent->Add(Item.get());
        Storing->Load(Node, ASchema);
        (void)Item.release();
    }
}

void TVOZCustomContextMenuSchemaAdapter::SaveChildren(TMenuItem* AParent, TZOLXMLNode* AItems, TVOZSchema* ASchema)
{
    for (Integer I = 0; I < AParent->Count(); ++I) {
        TMenuItem* Item = AParent->Items(I);
        const UnicodeStringView Element = ElementOf(Item->ClassType());
        TInterfacePtr<IVOZSchemaStoring> Storing;
        if (Element.empty() || !Supports(Item, Storing)) continue;
        Storing->Save(AItems->Add(Element), ASchema);
    }
}
