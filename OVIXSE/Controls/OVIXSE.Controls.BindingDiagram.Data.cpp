/*
 * Keeps the lists of objects, pins and links consistent and passes change bits upward: a pin
 * reports to its object, objects and links report to the data, and the data calls OnChanged.
 * Destructors do the unlinking, so a plain delete is enough to take an item out of its list, and
 * the loops that free items rely on that. Links hold bare pin pointers, so they are freed before
 * the pins they join. The Add methods put their steps in one update to report once.
 */
#include "OVIXSE.Controls.BindingDiagram.Data.h"

#include "ZOL.UI.Controls.Docking.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Exceptions.h"
#include "RTL.Math.h"

RTL_DEFINE_CLASS(TZOLBindingDiagramObjectPin);
RTL_DEFINE_CLASS(TZOLBindingDiagramObject);
RTL_DEFINE_CLASS(TZOLBindingDiagramLink);
RTL_DEFINE_CLASS(TZOLBindingDiagramData);

// ---- Pins ----

TZOLBindingDiagramObjectPin::~TZOLBindingDiagramObjectPin()
{
    if (TZOLBindingDiagramData* Data = FOwner->Data()) Data->RemoveLinksOf(this);
    // A pin that was not in the list yet leaves without a report.
    if (FOwner->FPins.Remove(this) >= 0) FOwner->Changed(TZOLChanges::FromBits(dcStructure));
}

void TZOLBindingDiagramObjectPin::SetCaption(const UnicodeString& Value)
{
    // An equal value returns early here and in the other setters that report, so setting the same
    // value again causes no notification.
    if (FCaption == Value) return;
    FCaption = Value;
    FOwner->Changed(TZOLChanges::FromBits(dcStructure));
}

void TZOLBindingDiagramObjectPin::SetModes(TZOLBindingDiagramPinModes Value)
{
    if (FModes == Value) return;
    FModes = Value;
    FOwner->Changed(TZOLChanges::FromBits(dcStructure));
}

// ---- Objects ----

TZOLBindingDiagramObject::~TZOLBindingDiagramObject()
{
    if (FData) {
        // Comes before the pins are freed, since Uses finds a link's objects through its pins. The
        // pin destructors below search for links again and find none.
        FData->RemoveLinksOf(this);
        if (FData->FObjects.Remove(this) >= 0) FData->ReportChange(dcStructure);
    }
    // Each pin removes itself from FPins in its destructor, which is what makes Count fall and the
    // loop end.
    while (FPins.Count() > 0)
        delete FPins.Items(FPins.Count() - 1);
}

void TZOLBindingDiagramObject::SetCaption(const UnicodeString& Value)
{
    if (FCaption == Value) return;
    FCaption = Value;
    Changed(TZOLChanges::FromBits(dcStructure));
}

void TZOLBindingDiagramObject::SetPosition(TPoint Value)
{
    if (FPosition == Value) return;
    FPosition = Value;
    Changed(TZOLChanges::FromBits(dcLayout));
}

TZOLBindingDiagramObjectPin* TZOLBindingDiagramObject::AddPin(const UnicodeString& ACaption,
                                                              TZOLBindingDiagramPinModes AModes,
                                                              NativeInt ATag)
{
    TZOLBindingDiagramObjectPin* Pin = nullptr;
    // The pin's setters report through this object, so the update is opened on the object.
    // Captions are not compared: a second pin of the same caption is accepted, and FindPin goes on
    // returning the first.
    zoUpdating(*this, [&] {
        Pin = TZOLBindingDiagramObjectPin::Create(this);
        Pin->SetCaption(ACaption);
        Pin->SetModes(AModes);
        Pin->Tag = ATag;
        FPins.Add(Pin);
        Changed(TZOLChanges::FromBits(dcStructure));
    });
    return Pin;
}

TZOLBindingDiagramObjectPin* TZOLBindingDiagramObject::FindPin(UnicodeStringView ACaption) const
{
    for (TZOLBindingDiagramObjectPin* Pin : FPins)
        if (zoSameText(Pin->Caption(), ACaption)) return Pin;
    return nullptr;
}

void TZOLBindingDiagramObject::DoChanged(TZOLChanges AChanges)
{
    if (FData) FData->Changed(AChanges);
}

// ---- Links ----

TZOLBindingDiagramLink::~TZOLBindingDiagramLink()
{
    if (FData && FData->FLinks.Remove(this) >= 0) FData->ReportChange(dcStructure);
}

void TZOLBindingDiagramLink::SetArrows(TZOLBindingDiagramLinkArrows Value)
{
    if (FArrows == Value) return;
    FArrows = Value;
    Changed(TZOLChanges::FromBits(dcLayout));
}

void TZOLBindingDiagramLink::SetSourcePin(TZOLBindingDiagramObjectPin* Value)
{
    if (FSourcePin == Value) return;
    FSourcePin = Value;
    Changed(TZOLChanges::FromBits(dcStructure));
}

void TZOLBindingDiagramLink::SetTargetPin(TZOLBindingDiagramObjectPin* Value)
{
    if (FTargetPin == Value) return;
    FTargetPin = Value;
    Changed(TZOLChanges::FromBits(dcStructure));
}

bool TZOLBindingDiagramLink::Uses(const TZOLBindingDiagramObject* AObject) const
{
    // A new link has null pins until AddLink sets them, hence the tests. Pins that are set get
    // dereferenced, so they must still be alive.
    return (FSourcePin && FSourcePin->Owner() == AObject) || (FTargetPin && FTargetPin->Owner() == AObject);
}

void TZOLBindingDiagramLink::DoChanged(TZOLChanges AChanges)
{
    if (FData) FData->Changed(AChanges);
}

// ---- Data ----

TZOLBindingDiagramData::~TZOLBindingDiagramData()
{
    // Cleared first, because the deletions below report changes and the listener would be called
    // with data that is half gone.
    OnChanged = nullptr;
    while (FObjects.Count() > 0)
        delete FObjects.Items(FObjects.Count() - 1);
    // Freeing the objects has freed the links on their pins; this takes what is left, such as a
    // link whose pins are null.
    while (FLinks.Count() > 0)
        delete FLinks.Items(FLinks.Count() - 1);
}

TZOLBindingDiagramObject* TZOLBindingDiagramData::AddObject(const UnicodeString& ACaption)
{
    TZOLBindingDiagramObject* Object = nullptr;
    zoUpdating(*this, [&] {
        Object = TZOLBindingDiagramObject::Create(this);
        Object->SetCaption(ACaption);
        FObjects.Add(Object);
        ReportChange(dcStructure);
    });
    return Object;
}

TZOLBindingDiagramLink* TZOLBindingDiagramData::AddLink(TZOLBindingDiagramObjectPin* ASourcePin,
                                                        TZOLBindingDiagramObjectPin* ATargetPin,
                                                        TZOLBindingDiagramLinkArrows AArrows)
{
    // The checks come before anything is created, so a throw leaves the data unchanged. Both pins
    // must be non-null.
    if (!ASourcePin->Modes().Contains(TZOLBindingDiagramPinMode::dpmOutput))
        throw EInvalidInsert(SZOLBindingDiagramSourcePinMode);
    if (!ATargetPin->Modes().Contains(TZOLBindingDiagramPinMode::dpmInput))
        throw EInvalidInsert(SZOLBindingDiagramTargetPinMode);
    if (FindLink(ASourcePin, ATargetPin)) throw EInvalidInsert(SZOLBindingDiagramLinkExists);
    TZOLBindingDiagramLink* Link = nullptr;
    zoUpdating(*this, [&] {
        Link = TZOLBindingDiagramLink::Create(this);
        Link->SetArrows(AArrows);
        Link->SetSourcePin(ASourcePin);
        Link->SetTargetPin(ATargetPin);
        FLinks.Add(Link);
        ReportChange(dcStructure);
    });
    return Link;
}

bool TZOLBindingDiagramData::FindLink(const TZOLBindingDiagramObjectPin* ASourcePin,
                                      const TZOLBindingDiagramObjectPin* ATargetPin) const
{
    // The pair is ordered: a link from A to B does not count as one from B to A, so AddLink
    // accepts both.
    for (TZOLBindingDiagramLink* Link : FLinks)
        if (Link->SourcePin() == ASourcePin && Link->TargetPin() == ATargetPin) return true;
    return false;
}

template <class TPredicate> void TZOLBindingDiagramData::RemoveLinksWhere(TPredicate&& AUses)
{
    zoUpdating(*this, [&] {
        // The link's destructor takes it out of FLinks, which shifts the later items down. Going
        // backwards keeps the indices still to visit valid: with links 0, 1, 2, deleting 2 leaves
        // 0 and 1 in place. The test against Count covers a deletion that shortens the list by
        // more than one.
        for (Integer I = FLinks.Count() - 1; I >= 0; --I)
            if (I < FLinks.Count() && AUses(FLinks.Items(I))) delete FLinks.Items(I);
    });
}

void TZOLBindingDiagramData::RemoveLinksOf(const TZOLBindingDiagramObjectPin* APin)
{
    RemoveLinksWhere([&](TZOLBindingDiagramLink* L) { return L->Uses(APin); });
}

void TZOLBindingDiagramData::RemoveLinksOf(const TZOLBindingDiagramObject* AObject)
{
    RemoveLinksWhere([&](TZOLBindingDiagramLink* L) { return L->Uses(AObject); });
}

void TZOLBindingDiagramData::Scale(Integer ANumerator, Integer ADenominator)
{
    // One update, so moving many objects is reported once. With 144 / 96 the position (40, 100)
    // becomes (60, 150).
    zoUpdating(*this, [&] {
        for (TZOLBindingDiagramObject* Object : FObjects) {
            const TPoint P = Object->Position();
            Object->SetPosition(
                {MulDiv(P.X, ANumerator, ADenominator), MulDiv(P.Y, ANumerator, ADenominator)});
        }
    });
}

void TZOLBindingDiagramData::DoChanged(TZOLChanges AChanges)
{
    // The end of the chain; without a listener the change is dropped.
    if (OnChanged) OnChanged(this, AChanges.Bits());
}
