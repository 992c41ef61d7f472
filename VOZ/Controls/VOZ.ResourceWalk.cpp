/*
 * Reads an object's published class-type properties through run-time type information and passes
 * the resources among them to a callback.
 */
#include "VOZ.ResourceWalk.h"

#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.RTTI.h"

#include "RTL.Classes.h"

void VOZWalkResources(TObject* AObject, const TVOZWalkResourcesProc& AProc, bool ARecursive)
{
    std::span<const TPropInfo* const> List;
    if (!AObject || !TRTTI::GetProperties(AObject, List)) return;
    for (const TPropInfo* Prop : List) {
        if (Prop->Kind() != TTypeKind::tkClass) continue;
        TObject* Value = Prop->GetObject(AObject);
        // This test comes before the resource one, so even a component that is a resource is
        // skipped.
        if (!Value || dynamic_cast<TComponent*>(Value)) continue;
        if (auto* Resource = dynamic_cast<TZOLResource*>(Value))
            AProc(Resource);
        else if (ARecursive)
            VOZWalkResources(Value, AProc, true);
    }
}
