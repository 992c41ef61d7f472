/*
 * Keeps the visualizations that plug-ins register and drives the embedded ones through a small
 * state machine. Registration wraps an embedded extension in a TOVIXEmbeddedVisualization and
 * re-sorts the list that lookup and stepping walk through; custom extensions stay in registration
 * order and only receive frames. A wrapper starts its extension on the first positive Resize, and
 * Draw and Click do nothing unless that start succeeded. Exceptions from extension calls are
 * caught one call at a time and handed to the core, so one failing visualization does not keep
 * data from the others.
 */
#include "OVIX.Visualization.h"

#include "OVIX.Core.h"
#include "OVIX.Strings.h"

#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <cmath>

RTL_DEFINE_CLASS(TOVIXEmbeddedVisualization);
RTL_DEFINE_CLASS(TOVIXServiceVisual);

namespace {

// Display names, ignoring case.
class TOVIXEmbeddedVisualizationComparer final
    : public TImplements<TInterfacedObject, IComparer<TOVIXEmbeddedVisualization*>>
{
    RTL_CLASS_INLINE(TOVIXEmbeddedVisualizationComparer, TInterfacedObject)
public:
    TOVIXEmbeddedVisualizationComparer() = default;
    Integer Compare(TOVIXEmbeddedVisualization* const& A, TOVIXEmbeddedVisualization* const& B) override
    {
        // The first GetName may call into the extension; later ones answer from the wrapper's
        // cache, so a name cannot change in the middle of a sort.
        return zoCompareStrings(A->GetName(), B->GetName(), true);
    }
};

// The room for a display name, in characters with its terminator.
constexpr Integer MaxNameLength = 256;

// A relative coordinate within the area.
float ClampFraction(float AValue)
{
    // std::clamp would return NaN unchanged, and Click converts the result to an integer.
    return std::isnan(AValue) ? 0.f : std::clamp(AValue, 0.f, 1.f);
}

} // namespace

// ---- TOVIXEmbeddedVisualization ----

template <class F> bool TOVIXEmbeddedVisualization::Guarded(UnicodeStringView AWhat, F&& ACall)
{
    // True means only that nothing was thrown. A failing HRESULT still gives true, so callers that
    // depend on success check the result as well.
    try {
        ACall();
        return true;
    } catch (...) {
        TOVIXCore::HandlePluginException(FExtension.get(), u"Visualization " + UnicodeString(AWhat));
        return false;
    }
}

Integer TOVIXEmbeddedVisualization::GetFlags()
{
    // Stays 0 when the extension raises. Unlike the name, the flags are asked for on each call.
    Integer Flags = 0;
    (void)Guarded(u"GetFlags", [&] { Flags = FExtension->GetFlags(); });
    return Flags;
}

const UnicodeString& TOVIXEmbeddedVisualization::GetName()
{
    // An empty name means it was not asked for yet. The fallback below is stored too, so an
    // extension that gives no usable name is not asked again.
    if (!FName.empty()) return FName;
    (void)Guarded(u"GetName", [&] {
        IOVIXString* Name = nullptr;
        if (ApiFailed(FExtension->GetName(&Name)) || !Name) return;
        // Attach takes over the reference GetName returned without adding one, and releases it at
        // the end of the lambda.
        const TInterfacePtr<IOVIXString> Held = TInterfacePtr<IOVIXString>::Attach(Name);
        UnicodeString Text;
        if (ApiSucceeded(ReadTextParam(Held->GetData(), Held->GetLength(), Text, MaxNameLength - 1)))
            FName = std::move(Text);
    });
    if (FName.empty()) FName = u"Noname";
    return FName;
}

bool TOVIXEmbeddedVisualization::GetMaxDisplaySize(TSize& ASize)
{
    Integer Width = 0, Height = 0;
    HRESULT Result = E_FAIL;
    // ASize is written only on success; each false return leaves it as it was.
    if (FState != vsInitialized ||
        !Guarded(u"GetMaxDisplaySize", [&] { Result = FExtension->GetMaxDisplaySize(&Width, &Height); }) ||
        ApiFailed(Result))
        return false;
    ASize = {Width, Height};
    return true;
}

void TOVIXEmbeddedVisualization::Resize(Integer AWidth, Integer AHeight)
{
    // The idle state is excluded because Finalize keeps the old size: after 640 x 480 and a
    // Finalize, another 640 x 480 must start the extension again.
    if (FState != vsIdle && AWidth == FWidth && AHeight == FHeight) return;
    FWidth = AWidth;
    FHeight = AHeight;
    if (AWidth <= 0 || AHeight <= 0) return Finalize();
    switch (FState) {
    case vsIdle: {
        // Both an exception and a failing result lead to vsFailed. From there a new positive size
        // is only recorded; a retry needs Finalize, or a side of 0, first.
        HRESULT Result = E_FAIL;
        const bool Called = Guarded(u"Initialize", [&] { Result = FExtension->Initialize(AWidth, AHeight); });
        FState = Called && ApiSucceeded(Result) ? vsInitialized : vsFailed;
        break;
    }
    case vsInitialized:
        (void)Guarded(u"Resize", [&] { FExtension->Resize(AWidth, AHeight); });
        break;
    case vsFailed:
        break;
    }
}

void TOVIXEmbeddedVisualization::Finalize()
{
    if (FState == vsIdle) return;
    // An extension whose start failed is not finalized. The state becomes idle even when Finalize
    // raises, so a new start stays possible.
    if (FState != vsFailed) (void)Guarded(u"Finalize", [&] { FExtension->Finalize(); });
    FState = vsIdle;
}

void TOVIXEmbeddedVisualization::Click(float ARelX, float ARelY, TMouseButton AButton)
{
    if (FState != vsInitialized || AButton == TMouseButton::mbRight) return;
    // On an area 640 wide, 0.5 gives 320, while -0.2 is clamped and gives 0.
    const Integer X = Integer(std::trunc(ClampFraction(ARelX) * float(FWidth)));
    const Integer Y = Integer(std::trunc(ClampFraction(ARelY) * float(FHeight)));
    (void)Guarded(u"Click", [&] { FExtension->Click(X, Y, AButton == TMouseButton::mbMiddle ? 1 : 0); });
}

void TOVIXEmbeddedVisualization::Draw(HDC ADC, const float* AData)
{
    if (FState == vsInitialized) (void)Guarded(u"Draw", [&] { FExtension->Draw(ADC, AData); });
}

// ---- TOVIXServiceVisual ----

TOVIXServiceVisual::TOVIXServiceVisual()
    : FEmbedded(TZOLObjectListOf<TOVIXEmbeddedVisualization>::Create(true))
{
    (void)TOVIXCore::GetInstance()->RegisterService(static_cast<IOVIXServiceVisualizations*>(this));
}

TOVIXServiceVisual::~TOVIXServiceVisual()
{
    (void)TOVIXCore::GetInstance()->UnregisterService(static_cast<IOVIXServiceVisualizations*>(this));
    // Freed after the service has been withdrawn from the core; the list owns its wrappers.
    delete FEmbedded;
}

TOVIXEmbeddedVisualization* TOVIXServiceVisual::FindByName(UnicodeStringView AName) const
{
    // When several share a name, the first in the sorted list is returned.
    for (Integer I = 0; I < Count(); ++I)
        if (zoSameText(Items(I)->GetName(), AName)) return Items(I);
    return nullptr;
}

TOVIXEmbeddedVisualization* TOVIXServiceVisual::GetNext(TOVIXEmbeddedVisualization* ACurrent,
                                                        bool AForward) const
{
    const Integer N = Count();
    if (N == 0) return nullptr;
    // Positions run from 0 for none to N for the last item, in a ring of N + 1. With three items,
    // forward from the last is 4 % 4 = 0, so nil; backward from nil is 3 % 4 = 3, so Items(2). An
    // ACurrent that is not in the list counts as none.
    const Integer Position = ACurrent ? FEmbedded->IndexOf(ACurrent) + 1 : 0;
    const Integer Next = AForward ? (Position + 1) % (N + 1) : (Position + N) % (N + 1);
    return Next == 0 ? nullptr : Items(Next - 1);
}

void TOVIXServiceVisual::NotifyCustom(const float* AData)
{
    // A copy: a visualization may withdraw itself meanwhile.
    const std::vector<TInterfacePtr<IOVIXExtensionCustomVisualization>> Custom = FCustom;
    // The copy holds references of its own, so an extension withdrawn during the loop still
    // receives this frame.
    for (auto It = Custom.rbegin(); It != Custom.rend(); ++It) {
        try {
            (*It)->Process(AData);
        } catch (...) {
            TOVIXCore::HandlePluginException(It->get(), u"Visualization Process");
        }
    }
}

HRESULT TOVIXServiceVisual::RegisterExtension(IInterface* AExtension)
{
    return ApiBarrier([&] {
        TInterfacePtr<IOVIXExtensionCustomVisualization> Custom;
        // Duplicates are not filtered: an object registered twice is called twice per frame, and
        // UnregisterExtension removes both entries.
        if (Supports(AExtension, Custom)) FCustom.push_back(Custom);
        TInterfacePtr<IOVIXExtensionEmbeddedVisualization> Embedded;
        if (Supports(AExtension, Embedded)) {
            FEmbedded->Add(TOVIXEmbeddedVisualization::Create(Embedded.get()));
            SortEmbedded();
        }
        if (OnChanged) OnChanged(this);
        return S_OK;
    });
}

HRESULT TOVIXServiceVisual::UnregisterExtension(IInterface* AExtension)
{
    return ApiBarrier([&] {
        TInterfacePtr<IOVIXExtensionCustomVisualization> Custom;
        if (Supports(AExtension, Custom))
            FCustom.erase(std::remove(FCustom.begin(), FCustom.end(), Custom), FCustom.end());
        TInterfacePtr<IOVIXExtensionEmbeddedVisualization> Embedded;
        if (Supports(AExtension, Embedded))
            for (Integer I = Count() - 1; I >= 0; --I) {
                if (Items(I)->Extension() != Embedded.get()) continue;
                // Handlers must drop their pointer to the wrapper here, as Delete frees it next.
                // Deleting does not call the extension's Finalize, so this is the last chance to
                // do so through the wrapper.
                if (OnEmbeddedRemoving) OnEmbeddedRemoving(Items(I));
                FEmbedded->Delete(I);
            }
        if (OnChanged) OnChanged(this);
        return S_OK;
    });
}

void TOVIXServiceVisual::SortEmbedded()
{
    FEmbedded->Sort(
        TInterfacePtr<IComparer<TOVIXEmbeddedVisualization*>>(TOVIXEmbeddedVisualizationComparer::Create()));
}
