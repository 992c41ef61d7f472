/*
 * Backs the editor's commands on a skin's elements: adding and grouping layout items, cloning,
 * fitting to a texture, sorting by drag, and creating or deleting forms. Most commands pair a
 * test, such as CanAdd or CanDrop, with an action, and several actions lean on that test having
 * passed. Objects arrive as plain TObject pointers and are told apart by dynamic_cast, with
 * controls and layout items taking separate branches. The helpers keep no state of their own;
 * names, forms and skin formats live in the engine that VOZManager returns. Layout items and
 * controls are given their parent before their order among siblings is set.
 */
#include "OVIXSE.Helpers.h"

#include "OVIXSE.Clipboard.h"

#include "VOZ.Controls.h"
#include "VOZ.Forms.Impl.h"
#include "VOZ.Layout.Container.h"
#include "VOZ.Layout.DockSite.h"
#include "VOZ.Layout.Views.h"
#include "VOZ.Manager.h"
#include "VOZ.Resources.h"
#include "VOZ.Scenes.h"
#include "VOZ.Skins.Fonts.h"
#include "VOZ.Skins.Projects.h"
#include "VOZ.Skins.v211.h"
#include "VOZ.Skins.v260.h"
#include "VOZ.Types.h"

#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.UI.TreeList.Types.h"

#include "RTL.Streams.h"

#include <memory>

// ---- Skin formats ----

void TOVIXSEHelper::RegisterSkinFormats()
{
    VOZManager()->Fonts()->SetKeepData(true);
    TVOZSkinFormatList* Formats = VOZSkinFormats();
    // Emptying the list first leaves exactly the eight formats below, and a second call does not
    // register them twice.
    Formats->Clear();
    Formats->Add(TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX6>());
    Formats->Add(TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX5>());
    Formats->Add(TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX4>());
    Formats->Add(TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX3v1>());
    Formats->Add(TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX3v2>());
    Formats->Add(TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX3v3>());
    Formats->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUXPv3>());
    Formats->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUXPv2>());
}

// ---- Layout items ----

namespace {

// By name, so that a kind whose class is not linked in cannot be added.
constexpr const char16_t* LayoutItemClassNames[TOVIXSELayoutHelper::KindCount] = {
    u"TVOZLayoutContainer",  u"TVOZLayoutTexture",  u"TVOZLayoutTabbedGroup", u"TVOZLayoutSplitView",
    u"TVOZLayoutScrollView", u"TVOZLayoutDockSite", u"TVOZLayoutRootView"};

// AClass must descend from TVOZLayoutCustomItem, because the cast to the class reference does not
// check it; Add tests this before calling.
TVOZLayoutCustomItem* NewLayoutItem(TClass AClass, TVOZLayoutCustomItem* AParent)
{
    TVOZLayoutCustomItem* Item = TClassOf<TVOZLayoutCustomItem>(AClass).Create();
    Item->SetParent(AParent);
    Item->SetName(VOZManager()->GenerateName(AClass));
    return Item;
}

// The player's own controls (the playlist, the library views, the drop-wheel buttons) are shared.
bool IsBuiltIn(TVOZControl* AControl)
{
    return AControl->IsShared();
}

} // namespace

// A form stands for its root layout, so commands on a form act on that layout. Nil and objects of
// other kinds give nil, which the callers read as "not possible".
TVOZLayoutCustomItem* TOVIXSELayoutHelper::LayoutTarget(TObject* AObject)
{
    if (auto* Item = dynamic_cast<TVOZLayoutCustomItem*>(AObject)) return Item;
    if (auto* Form = dynamic_cast<TVOZForm*>(AObject)) return Form->Layout();
    return nullptr;
}

// A dock site takes no added children. The kind plays no part in the answer; Add checks its range
// itself.
bool TOVIXSELayoutHelper::CanAdd(TObject* AObject, Integer)
{
    TVOZLayoutCustomItem* Target = LayoutTarget(AObject);
    return Target && !dynamic_cast<TVOZLayoutDockSite*>(Target);
}

TVOZLayoutCustomItem* TOVIXSELayoutHelper::Add(TObject* AObject, Integer AKind)
{
    if (!CanAdd(AObject, AKind) || AKind < 0 || AKind >= KindCount) return nullptr;
    // The lookup gives nil for a class that is not registered, and the ancestry test then guards
    // the unchecked cast in NewLayoutItem.
    const TClass Class = GetClass(LayoutItemClassNames[AKind]);
    if (!Class || !Class->InheritsFrom(ClassOf<TVOZLayoutCustomItem>())) return nullptr;
    TVOZLayoutCustomItem* Item = NewLayoutItem(Class, LayoutTarget(AObject));
    // Kind 3 is the split view in the table above, so reordering the table must change this number
    // too. It starts with two containers, both client-aligned, as its panes.
    if (AKind == 3)
        for (Integer I = 0; I < 2; ++I)
            NewLayoutItem(ClassOf<TVOZLayoutContainer>(), Item)->SetAlignment(TVOZLayoutAlignment::laClient);
    return Item;
}

// The group takes the item's place under its parent, so an item without a parent, such as a root
// layout, cannot be grouped.
bool TOVIXSELayoutHelper::CanGroup(TObject* AObject)
{
    TVOZLayoutCustomItem* Target = LayoutTarget(AObject);
    return Target && Target->Parent();
}

TVOZLayoutCustomItem* TOVIXSELayoutHelper::Group(TObject* AObject)
{
    if (!CanGroup(AObject)) return nullptr;
    TVOZLayoutCustomItem* Target = LayoutTarget(AObject);
    // Index, alignment and level are read before anything moves, since reparenting the target into
    // the group changes its place among its siblings.
    const Integer Index = Target->ZOrder();
    const TVOZLayoutAlignment Alignment = Target->Alignment();
    const Integer Level = Target->AlignmentLevel();
    TVOZLayoutCustomItem* Group = TVOZLayoutItem::Create();
    // Levels count among the siblings of one alignment, so the group takes its level once it has them.
    Group->SetParent(Target->Parent());
    Group->SetName(VOZManager()->GenerateName(ClassOf<TVOZLayoutItem>()));
    Target->SetParent(Group);
    Group->SetAlignment(Alignment);
    Group->SetAlignmentLevel(Level);
    // The target now fills the group, which has taken over its former alignment towards the outer
    // siblings.
    Target->SetAlignment(TVOZLayoutAlignment::laClient);
    // Set last, once the target has left the old parent: an item that stood at index 2 is replaced
    // there by its group at index 2.
    Group->SetZOrder(Index);
    return Group;
}

// ---- Deleting and cloning ----

bool TOVIXSEDeletionHelper::CanDelete(TObject* AObject)
{
    // Controls are decided first, by whether they are shared. Of the layout items, the root layout
    // is refused, since a form needs it.
    if (auto* Control = dynamic_cast<TVOZControl*>(AObject)) return !IsBuiltIn(Control);
    return dynamic_cast<TVOZLayoutCustomItem*>(AObject) && !dynamic_cast<TVOZLayout*>(AObject);
}

bool TOVIXSECloneHelper::CanClone(TObject* AObject)
{
    if (auto* Control = dynamic_cast<TVOZControl*>(AObject)) return !IsBuiltIn(Control);
    return dynamic_cast<TVOZLayoutCustomItem*>(AObject) != nullptr;
}

namespace {

// The source's top-left corner from its parent's origin, 8 pixels further while the option is on.
TPoint CloneOffset(TVOZControl* ASource)
{
    // Both rectangles share one coordinate system, so the difference is relative to the parent: a
    // source at left 110 in a parent at left 100 gives 10, or 18 with the option on. The parent
    // must not be nil.
    const TRect Bounds = ASource->GetBounds();
    const TRect Parent = ASource->Parent()->GetBounds();
    TPoint Offset{Bounds.Left - Parent.Left, Bounds.Top - Parent.Top};
    if (OffsetClonnedElements) {
        Offset.X += 8;
        Offset.Y += 8;
    }
    return Offset;
}

// The source's properties, bindings and children, through the clipboard's serializer.
void CopyContent(TObject* ASource, TObject* ACopy)
{
    constexpr Byte CloneOptions = 159;
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    TOVIXSEClipboard::BuildPayload(ASource, false, CloneOptions, Stream.get());
    // Writing leaves the position at the end of the stream; without the rewind the paste would
    // find nothing to read.
    Stream->SetPosition(0);
    (void)TOVIXSEClipboard::PasteFromStream(ACopy, Stream.get());
}

TComponent* CloneControl(TVOZControl* ASource)
{
    TVOZManager* Engine = VOZManager();
    const TPoint Offset = CloneOffset(ASource);
    TVOZControl* Copy = TClassOf<TVOZControl>(ASource->ClassType()).Create(Engine);
    Copy->SetName(Engine->GenerateName(ASource->Name()));
    Copy->SetParent(ASource->Parent());
    Copy->PlaceInfo()->Margins()->SetValue(Rect(Offset.X, Offset.Y, 0, 0));
    CopyContent(ASource, Copy);
    // After the content, which places the control anew in its container: right behind the source.
    const Integer Behind = ASource->ZOrder();
    // If the copy stands before the source, taking it out moves the source down by one, so the
    // source's old index is the place behind it. With the source at 3, a copy at 7 goes to 4,
    // while a copy at 1 goes to 3 as the source slips to 2.
    Copy->SetZOrder(Copy->ZOrder() > Behind ? Behind + 1 : Behind);

    const TRect Parent = ASource->Parent()->GetBounds();
    const TRect Source = ASource->GetBounds();
    TVOZSizeConstraints Constraints;
    Copy->GetSizeConstraints(Constraints);
    // The pasted content brought the source's own placement along, so the placement is computed
    // again from the offset corner and the source's size, within the copy's constraints. The
    // offset is added back to the parent's corner because bounds are not relative to the parent.
    TVOZPlaceHelper::PlaceInfoFromBounds(Copy->PlaceInfo(), Parent,
                                         {Parent.Left + Offset.X, Parent.Top + Offset.Y},
                                         {Source.Width(), Source.Height()}, Constraints, Copy->TargetDPI());
    Copy->UpdateBoundsFromPlaceInfo();
    return Copy;
}

// Unlike a control, a layout item gets no offset and no explicit order; its position follows from
// its parent and the copied properties.
TComponent* CloneLayoutItem(TVOZLayoutCustomItem* ASource)
{
    TVOZLayoutCustomItem* Copy = TClassOf<TVOZLayoutCustomItem>(ASource->ClassType()).Create();
    Copy->SetParent(ASource->Parent());
    Copy->SetName(VOZManager()->GenerateName(ASource->Name()));
    CopyContent(ASource, Copy);
    return Copy;
}

} // namespace

TComponent* TOVIXSECloneHelper::Clone(TObject* AObject)
{
    if (!CanClone(AObject)) return nullptr;
    // A control without a parent gives nil, because CloneControl measures against the parent's
    // bounds.
    if (auto* Control = dynamic_cast<TVOZControl*>(AObject))
        return Control->Parent() ? CloneControl(Control) : nullptr;
    // The unchecked cast holds because CanClone lets through just controls and layout items, and
    // controls have returned above.
    return CloneLayoutItem(static_cast<TVOZLayoutCustomItem*>(AObject));
}

// ---- Adjusting to the texture ----

namespace {

bool HasImage(TZOLResourceTexture* ATexture)
{
    TZOLSkinImageSet* Image = ATexture ? ATexture->GetImage() : nullptr;
    return Image && !Image->IsEmpty();
}

} // namespace

bool TOVIXSEAdjustToTextureHelper::CanAdjust(TObject* AObject)
{
    if (auto* Control = dynamic_cast<TVOZControl*>(AObject)) return HasImage(Control->Skin());
    if (auto* Item = dynamic_cast<TVOZLayoutTexture*>(AObject)) return HasImage(Item->Texture());
    return false;
}

// Call after CanAdjust has agreed: the layout branch uses the texture without testing it for nil.
// Objects of other kinds are left alone.
void TOVIXSEAdjustToTextureHelper::Execute(TObject* AObject)
{
    if (auto* Control = dynamic_cast<TVOZControl*>(AObject))
        Control->ApplyTextureSize();
    else if (auto* Item = dynamic_cast<TVOZLayoutTexture*>(AObject))
        Item->RequestSize(Item->Texture()->GetFrameSize());
}

// ---- Drag sorting ----

namespace {

// A scene's node stands for the scene's root layout, so dropping on a scene means dropping into
// that layout. Node data must have been stored as a TObject pointer; nil data gives nil.
TObject* NodeObject(TZOLTreeListNode* ANode)
{
    auto* Object = static_cast<TObject*>(ANode->Data);
    if (auto* Scene = dynamic_cast<TVOZScene*>(Object)) return Scene->Layout();
    return Object;
}

// Mode 2 drops into the target; modes 0 and 1 drop before and after it, so there the target's
// parent receives the source.
TZOLTreeListNode* NewParentNode(TZOLTreeListNode* ATarget, Integer AMode)
{
    return AMode == 2 ? ATarget : ATarget->Parent();
}

bool ControlMayMove(TVOZControl* AControl, TObject* AParent)
{
    auto* Item = dynamic_cast<TVOZCustomVisualItem*>(AParent);
    return Item && AControl->CanSetParent(Item);
}

bool ItemMayMove(TVOZLayoutCustomItem* AItem, TObject* AParent)
{
    auto* Parent = dynamic_cast<TVOZLayoutCustomItem*>(AParent);
    return Parent && !dynamic_cast<TVOZLayoutDockSite*>(Parent) && AItem->CanSetParent(Parent);
}

} // namespace

bool TOVIXSEDragDropHelper::CanDrop(TZOLTreeListNode* ASource, TZOLTreeListNode* ATarget, Integer AMode)
{
    if (!ASource || !ATarget) return false;
    TZOLTreeListNode* NewParent = NewParentNode(ATarget, AMode);
    if (!NewParent || !NewParent->Data) return false;
    TObject* Source = NodeObject(ASource);
    TObject* Parent = NodeObject(NewParent);
    auto* SourceControl = dynamic_cast<TVOZControl*>(Source);
    auto* SourceItem = dynamic_cast<TVOZLayoutCustomItem*>(Source);
    // Reordering under the present parent needs no permission from the object, provided that
    // parent node has a parent itself. A move elsewhere must be accepted by the control or layout
    // item.
    const bool Possible = (NewParent == ASource->Parent() && NewParent->Parent()) ||
                          (SourceControl && ControlMayMove(SourceControl, Parent)) ||
                          (SourceItem && ItemMayMove(SourceItem, Parent));
    if (!Possible) return false;
    if (AMode == 2) return true;
    TObject* Target = NodeObject(ATarget);
    // Before and after compare orders among siblings of one kind, so a control cannot be placed
    // beside a layout item, nor the reverse.
    return (SourceControl && dynamic_cast<TVOZControl*>(Target)) ||
           (SourceItem && dynamic_cast<TVOZLayoutCustomItem*>(Target));
}

// Taking the source out shifts later siblings down by one. Source 1 dropped before target 4 gets
// 3, and after it 4; source 4 dropped before target 1 gets 1, and after it 2. Both indices must
// come from the same parent.
Integer TOVIXSEDragDropHelper::DropIndex(Integer ASourceIndex, Integer ATargetIndex, Integer AMode,
                                         Integer AIntoIndex)
{
    switch (AMode) {
    case 0:
        return ASourceIndex < ATargetIndex ? ATargetIndex - 1 : ATargetIndex;
    case 1:
        return ASourceIndex > ATargetIndex ? ATargetIndex + 1 : ATargetIndex;
    default:
        return AIntoIndex;
    }
}

void TOVIXSEDragDropHelper::Drop(TZOLTreeListNode* ASource, TZOLTreeListNode* ATarget, Integer AMode)
{
    TZOLTreeListNode* NewParent = NewParentNode(ATarget, AMode);
    if (!NewParent || !NewParent->Data) return;
    TObject* Parent = NodeObject(NewParent);
    TObject* Target = NodeObject(ATarget);
    // Mapped through NodeObject like the new parent, so that a source directly under a scene
    // compares equal to the scene's layout and is not reparented needlessly.
    const TObject* Present = NodeObject(ASource->Parent());
    if (auto* Control = dynamic_cast<TVOZControl*>(NodeObject(ASource))) {
        // Reparenting comes before the order, so that the indices read below already count among
        // the new siblings.
        if (Parent != Present && ControlMayMove(Control, Parent))
            Control->SetParent(
                static_cast<TVOZCustomVisualItem*>(dynamic_cast<TVOZCustomVisualItem*>(Parent)));
        if (auto* TargetControl = dynamic_cast<TVOZControl*>(Target))
            Control->SetZOrder(
                DropIndex(Control->ZOrder(), TargetControl->ZOrder(), AMode, Control->GetMaxZOrder()));
    } else if (auto* Item = dynamic_cast<TVOZLayoutCustomItem*>(NodeObject(ASource))) {
        if (Parent != Present && ItemMayMove(Item, Parent))
            Item->SetParent(static_cast<TVOZLayoutCustomItem*>(Parent));
        // In mode 2 the target is the new parent, and DropIndex ignores its index and returns the
        // last position; 0 just fills the argument. In the other modes the target must be a layout
        // item, as CanDrop ensures.
        const Integer TargetIndex = AMode == 2 ? 0 : static_cast<TVOZLayoutCustomItem*>(Target)->ZOrder();
        Item->SetZOrder(DropIndex(Item->ZOrder(), TargetIndex, AMode, Item->Parent()->GetCount() - 1));
    }
}

// ---- Forms ----

TVOZScene* TOVIXSEFormsHelper::CreateForm(const UnicodeString& AName)
{
    TVOZManager* Engine = VOZManager();
    auto* Scene = static_cast<TVOZScene*>(Engine->CreateScene(AName, ClassOf<TVOZScene>()));
    Scene->SetMasterForm(Engine->MainForm());
    // The new scene is shown at once only if the designer permits a form change to it.
    if (TVOZDesigner::AllowFormChange(Scene)) Scene->SetVisible(true);
    auto* Client = TVOZLayoutContainer::Create();
    // A form starts with one container filling its layout, named after the form: "Player" gets
    // "PlayerClient".
    Client->SetAlignment(TVOZLayoutAlignment::laClient);
    Client->SetParent(Scene->Layout());
    Client->SetName(AName + u"Client");
    return Scene;
}

void TOVIXSEFormsHelper::DeleteForm(TVOZBaseForm* AForm)
{
    TVOZFormList* Dependents = AForm->DependentForms();
    // Dependents move up to the deleted form's own master, so B under A under M ends under M.
    // Counting down keeps the remaining indices valid if a form leaves the list when its master
    // changes.
    for (Integer I = Dependents->Count() - 1; I >= 0; --I)
        Dependents->GetItem(I)->SetMasterForm(AForm->MasterForm());
    // The form is destroyed here, after its dependents have let go of it; the caller's pointer is
    // invalid from now on.
    delete AForm;
}

std::vector<TVOZBaseForm*> TOVIXSEFormsHelper::OwnForms()
{
    TVOZManager* Engine = VOZManager();
    std::vector<TVOZBaseForm*> Result;
    // The result keeps the order of the engine's form list; membership in the owned scenes just
    // filters it.
    for (Integer I = 0; I < Engine->Forms()->Count(); ++I)
        if (TVOZBaseForm* Form = Engine->Forms()->GetItem(I); Engine->OwnedScenes()->IndexOf(Form) >= 0)
            Result.push_back(Form);
    return Result;
}
