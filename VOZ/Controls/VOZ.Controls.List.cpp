// The control list of a container.

#include "VOZ.Controls.h"

#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"

#include "ZOL.FileFormats.XML.h"

#include <algorithm>
#include <memory>

RTL_DEFINE_CLASS(TVOZControls);

// A shared control must outlive the list that shows it. On removal it is only detached from its
// parent, and the plain list's handler is called directly, which bypasses what TZOLObjectList does
// with a removed item.
void TVOZControls::Notify(void* Ptr, TListNotification Action)
{
    if (Action == TListNotification::lnDeleted && Ptr) {
        auto* Control = static_cast<TVOZControl*>(static_cast<TObject*>(Ptr));
        if (Control->IsShared()) {
            Control->SetParent(nullptr);
            TZOLList::Notify(Ptr, Action);
            return;
        }
    }
    TZOLObjectList::Notify(Ptr, Action);
}

void TVOZControls::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    for (Integer I = 0; I < Count(); ++I)
        GetItem(I)->ApplyColorSchema(ASchema);
}

void TVOZControls::PaintControls(TVOZRenderBuffer* ARenderer)
{
    for (Integer I = 0; I < Count(); ++I)
        if (TVOZControl* Control = GetItem(I);
            Control->Visible() && ARenderer->RectVisible(Control->GetBounds()))
            Control->PaintTo(ARenderer);
}

// Hidden controls are ignored, and a control that ends exactly on an edge of R still counts as
// inside.
bool TVOZControls::AnyOutside(const TRect& R) const
{
    for (Integer I = 0; I < Count(); ++I) {
        const TVOZControl* Control = GetItem(I);
        const TRect B = Control->GetBounds();
        if (Control->Visible() &&
            (B.Left < R.Left || B.Top < R.Top || B.Right > R.Right || B.Bottom > R.Bottom))
            return true;
    }
    return false;
}

bool TVOZControls::HitTest(TVOZHitTestInfo& AInfo)
{
    // Bit 0 of Kind lets disabled controls take the hit too. The loop runs backwards because
    // PaintControls paints forwards: where controls overlap, the last one is painted on top and
    // must be asked first.
    const bool Disabled = (AInfo.Kind & 1) != 0;
    for (Integer I = Count() - 1; I >= 0; --I)
        if (TVOZControl* Control = GetItem(I);
            Control->Visible() && (Control->Enabled() || Disabled) && Control->HitTest(AInfo))
            return true;
    return false;
}

bool TVOZControls::Contains(TVOZCustomVisualItem* AItem, bool ARecursive) const
{
    // The direct children are checked before any subtree is searched, so the cheap answer comes
    // first.
    if (IndexOf(AItem) >= 0) return true;
    if (!ARecursive) return false;
    for (Integer I = 0; I < Count(); ++I)
        if (GetItem(I)->IsChild(AItem, true)) return true;
    return false;
}

void TVOZControls::RefreshAll()
{
    for (Integer I = 0; I < Count(); ++I)
        GetItem(I)->Refresh();
}

void TVOZControls::UpdateBounds()
{
    for (Integer I = 0; I < Count(); ++I)
        GetItem(I)->UpdateBoundsFromPlaceInfo();
}

// An empty list, or one with only hidden controls, gives 0.
Integer TVOZControls::GetMaxOverhang() const
{
    Integer Result = 0;
    for (Integer I = 0; I < Count(); ++I)
        if (GetItem(I)->Visible()) Result = std::max(Result, GetItem(I)->GetPaintOverhang());
    return Result;
}

void TVOZControls::ApplyParentDpi()
{
    for (Integer I = 0; I < Count(); ++I)
        GetItem(I)->UpdateDPIFromParent();
}

void TVOZControls::CollectFocusable(std::vector<TVOZCustomVisualItem*>& AList)
{
    for (Integer I = 0; I < Count(); ++I)
        if (GetItem(I)->IsVisibleAndEnabled()) GetItem(I)->CollectFocusable(AList);
}

void TVOZControls::Load(TZOLXMLNode* ANode, TVOZSchema* ASchema, TVOZCustomVisualItem* AContainer)
{
    // Clearing comes before the lookup, so a node without "controls" leaves the list empty instead
    // of keeping the old controls.
    Clear();
    TZOLXMLNode* List = ANode->FindNode(u"controls");
    if (!List) return;
    for (Integer I = 0; I < List->Count(); ++I) {
        TZOLXMLNode* Element = List->Nodes(I);
        TClass Class = nullptr;
        if (TVOZSchema::GetClass(Element, TVOZControl::StaticClass(), Class) && Class->CanCreate()) {
            // The smart pointer frees the control if naming or parenting throws. It lets go before
            // Load, so a failure while loading does not delete a control that already has a
            // parent.
            std::unique_ptr<TVOZControl> Control(TVOZControlClass(Class).Create(VOZManager()));
            Control->SetName(ASchema->ReadObjectName(Element));
            Control->SetParent(AContainer);
            Control.release()->Load(Element, ASchema);
        } else if (const UnicodeString Link = Element->Attributes()->GetValue(u"link"); Link.empty()) {
            // An element with neither a creatable class nor a link is skipped, and so is a link
            // that finds no control; the remaining elements still load.
            continue;
        } else if (auto* Shared = dynamic_cast<TVOZControl*>(VOZManager()->FindControl(Link))) {
            Shared->SetParent(AContainer);
            Shared->Load(Element, ASchema);
        }
    }
}

void TVOZControls::Save(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    // No node is written for an empty list; Load reads a missing node as empty.
    if (Count() == 0) return;
    TZOLXMLNode* List = ANode->Add(u"controls");
    for (Integer I = 0; I < Count(); ++I)
        GetItem(I)->Save(List->Add(u"control"), ASchema);
}
