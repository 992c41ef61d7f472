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
        return zoCompareStrings(A->GetName(), B->GetName(), true);
    }
};

} // namespace

// ---- TOVIXEmbeddedVisualization ----

Integer TOVIXEmbeddedVisualization::GetFlags()
{
    return FExtension->GetFlags();
}

const UnicodeString& TOVIXEmbeddedVisualization::GetName()
{
    if (!FName.empty()) return FName;
    IOVIXString* Name = nullptr;
    if (ApiSucceeded(FExtension->GetName(&Name)) && Name) {
        FName = OVIXStringToString(Name);
        Name->_Release();
    }
    if (FName.empty()) FName = u"Noname";
    return FName;
}

bool TOVIXEmbeddedVisualization::GetMaxDisplaySize(TSize& ASize)
{
    Integer Width = 0, Height = 0;
    if (FState != vsInitialized || ApiFailed(FExtension->GetMaxDisplaySize(&Width, &Height))) return false;
    ASize = {Width, Height};
    return true;
}

void TOVIXEmbeddedVisualization::Resize(Integer AWidth, Integer AHeight)
{
    if (FState != vsIdle && AWidth == FWidth && AHeight == FHeight) return;
    FWidth = AWidth;
    FHeight = AHeight;
    if (AWidth <= 0 || AHeight <= 0) return Finalize();
    switch (FState) {
    case vsIdle:
        FState = ApiSucceeded(FExtension->Initialize(AWidth, AHeight)) ? vsInitialized : vsFailed;
        break;
    case vsInitialized:
        FExtension->Resize(AWidth, AHeight);
        break;
    case vsFailed:
        break;
    }
}

void TOVIXEmbeddedVisualization::Finalize()
{
    if (FState == vsIdle) return;
    if (FState != vsFailed) FExtension->Finalize();
    FState = vsIdle;
}

void TOVIXEmbeddedVisualization::Click(float ARelX, float ARelY, TMouseButton AButton)
{
    if (FState != vsInitialized || AButton == TMouseButton::mbRight) return;
    FExtension->Click(Integer(std::trunc(ARelX * float(FWidth))), Integer(std::trunc(ARelY * float(FHeight))),
                      AButton == TMouseButton::mbMiddle ? 1 : 0);
}

void TOVIXEmbeddedVisualization::Draw(HDC ADC, const float* AData)
{
    if (FState == vsInitialized) FExtension->Draw(ADC, AData);
}

// ---- TOVIXServiceVisual ----

TOVIXServiceVisual::TOVIXServiceVisual() : FEmbedded(TZOLObjectListOf<TOVIXEmbeddedVisualization>::Create(true))
{
    (void)TOVIXCore::GetInstance()->RegisterService(static_cast<IOVIXServiceVisualizations*>(this));
}

TOVIXServiceVisual::~TOVIXServiceVisual()
{
    (void)TOVIXCore::GetInstance()->UnregisterService(static_cast<IOVIXServiceVisualizations*>(this));
    delete FEmbedded;
}

TOVIXEmbeddedVisualization* TOVIXServiceVisual::FindByName(UnicodeStringView AName) const
{
    for (Integer I = 0; I < Count(); ++I)
        if (zoSameText(Items(I)->GetName(), AName)) return Items(I);
    return nullptr;
}

TOVIXEmbeddedVisualization* TOVIXServiceVisual::GetNext(TOVIXEmbeddedVisualization* ACurrent, bool AForward) const
{
    const Integer N = Count();
    if (N == 0) return nullptr;
    const Integer Position = ACurrent ? FEmbedded->IndexOf(ACurrent) + 1 : 0;
    const Integer Next = AForward ? (Position + 1) % (N + 1) : (Position + N) % (N + 1);
    return Next == 0 ? nullptr : Items(Next - 1);
}

void TOVIXServiceVisual::NotifyCustom(const float* AData)
{
    for (auto It = FCustom.rbegin(); It != FCustom.rend(); ++It)
        (*It)->Process(AData);
}

HRESULT TOVIXServiceVisual::RegisterExtension(IInterface* AExtension)
{
    return ApiBarrier([&] {
        TInterfacePtr<IOVIXExtensionCustomVisualization> Custom;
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
                if (OnEmbeddedRemoving) OnEmbeddedRemoving(Items(I));
                FEmbedded->Delete(I);
            }
        if (OnChanged) OnChanged(this);
        return S_OK;
    });
}

void TOVIXServiceVisual::SortEmbedded()
{
    FEmbedded->Sort(TInterfacePtr<IComparer<TOVIXEmbeddedVisualization*>>(TOVIXEmbeddedVisualizationComparer::Create()));
}
