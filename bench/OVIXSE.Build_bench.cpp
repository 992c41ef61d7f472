// Building a package: the engine's generated skin of 100 scenes and 20,000 objects whose 400 textures
// hold image sets (20 to 200 KB at 96 DPI, four DPIs each, all supported), through the project manager's
// Build into a file. Then the binding check of 5,000 links.

#include "SkinBenchEngine.h"

#include "OVIXSE.ProjectManager.h"
#include "OVIXSE.Validator.h"

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Skins.Settings.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Utils.FileSystem.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

// Times one package build into a temporary file and a repeated validation of bindings on a
// component tree. The image sets are generated once and handed to the skin engine's textures; the
// project manager then builds from the global manager that the engine has filled, so the engine
// has to be created first and stay alive. The link check uses its own small provider and client
// classes and needs no skin.
constexpr Integer SetCount = 400;

std::vector<std::unique_ptr<TZOLSkinImageSet>>& Sets()
{
    static std::vector<std::unique_ptr<TZOLSkinImageSet>> Result = [] {
        std::mt19937 Random(11);
        std::vector<std::unique_ptr<TZOLSkinImageSet>> List;
        for (Integer I = 0; I < SetCount; ++I) {
            std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
            // 20 to 200 KB of pixels at 96 DPI.
            const Integer Side = Integer(std::sqrt((20'000 + Random() % 180'001) / 4.0));
            // The pixel count is the byte count divided by 4: 20,000 bytes give a side of 70 and
            // 200,000 a side of 223. At 192 DPI the side doubles to 140 or 446, so that item holds
            // four times the bytes.
            for (Integer DPI : {96, 120, 144, 192}) {
                // A new set already has its item for 96 DPI at index 0, so only the other three
                // are added.
                TZOLSkinImageSetItem* Item = DPI == 96 ? Set->Items(0) : Set->Add(DPI);
                const Integer Size = Side * DPI / 96;
                Item->SetSize(Size, Size);
                // Drawn pictures: gradients with a little noise, as skin images are.
                TZOLPixel32* Pixels = Item->Pixels();
                for (Integer Y = 0; Y < Size; ++Y)
                    for (Integer X = 0; X < Size; ++X)
                        Pixels[Y * Size + X] = TZOLPixel32{Byte(X * 255 / Size + (Random() & 3)),
                                                           Byte(Y * 255 / Size), Byte(I), 255};
            }
            List.push_back(std::move(Set));
        }
        return List;
    }();
    return Result;
}

// The project manager reports to an owner; this one ignores every notice, so nothing but the build
// itself is measured.
class TOwner : public TImplements<TInterfacedObject, IOVIXSEProjectOwner>
{
    RTL_CLASS_INLINE(TOwner, TInterfacedObject)
public:
    void StoreProjectState(TVOZSkinResources*, bool) override {}
    void ProjectBeforeLoad(TVOZSkin*) override {}
    void ProjectAfterLoad(TVOZSkinResources*) override {}
    void ProjectFileNameChanged() override {}
};

void BuildPackage(benchmark::State& State)
{
    const TSkinBenchEngine Engine(
        [](Integer AIndex, TVOZTexture* ATexture) { ATexture->Assign(Sets()[size_t(AIndex)].get()); });
    // All four DPIs of the image sets are declared as supported before the build.
    VOZManager()->Manifest()->SetSupportedScaleFactors({TVOZScalingFactor::sf100, TVOZScalingFactor::sf125,
                                                        TVOZScalingFactor::sf150, TVOZScalingFactor::sf200});
    // Declared before the manager, which gets a bare pointer to it, so that it is destroyed after
    // the manager.
    TInterfacePtr<TOwner> Owner(TOwner::Create());
    const std::unique_ptr<TOVIXSEProjectManager> Manager(
        TOVIXSEProjectManager::Create(Owner.get(), VOZManager()));
    const UnicodeString Target = zoGetTempPath() + u"ovix-build-bench.jux6";
    for (auto _ : State)
        Manager->Build(Target);
    // The size is read after the timed loop and before the file is deleted; a megabyte is
    // 1,000,000 bytes here.
    State.counters["MB"] = double(zoFileSize(Target)) / 1e6;
    (void)zoDeleteFile(Target);
}
// Fixed at one iteration, so the library does not repeat the long build to find a count.
BENCHMARK(BuildPackage)->Unit(benchmark::kMillisecond)->Iterations(1);

// A provider with the pin "Volume".
class TProvider : public TZOLComponent
{
    RTL_CLASS_INLINE(TProvider, TZOLComponent)
public:
    explicit TProvider(TComponent* AOwner) : TZOLComponent(AOwner)
    {
        // Registers Pin0 to Pin39. Side has its initializer in the class, so it exists before this
        // body runs.
        for (Integer I = 0; I < 40; ++I)
            Side->RegisterService(u"Pin" + IntToStr(I), TVOZBindingProviderCustomService::Create(this));
    }
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override
    {
        // Only the binding provider interface is answered by Side; everything else goes to the
        // base class. This lets the component itself be passed as a link's source.
        if (AIID == IVOZBindingProvider::IID) return Side->QueryInterface(AIID, Obj);
        return TZOLComponent::QueryInterface(AIID, Obj);
    }
    TInterfacePtr<TVOZBindingProvider> Side{TVOZBindingProvider::Create(this)};
};

class TClient : public TVOZBindingClient
{
    RTL_CLASS_INLINE(TClient, TVOZBindingClient)
public:
    explicit TClient(TComponent* AOwner) : TVOZBindingClient(AOwner) {}

protected:
    // The names must match the pins that CheckLinks links to.
    void RegisterPins() override
    {
        for (const char16_t* Pin : {u"Caption", u"Visibility", u"Enabled", u"Hint", u"Value"})
            Bindings()->RegisterPin(Pin, 0);
    }
};

void CheckLinks(benchmark::State& State)
{
    // The root owns the provider and all the clients, so deleting it frees the whole tree.
    const std::unique_ptr<TComponent> Root(TComponent::Create(nullptr));
    TProvider* Provider = TProvider::Create(Root.get());
    Provider->SetName(u"Player");
    for (Integer I = 0; I < 1000; ++I) {
        TClient* Client = TClient::Create(Root.get());
        Client->SetName(u"Control" + IntToStr(I));
        // 1,000 clients with 5 pins make the 5,000 links. Since I % 45 also yields 40 to 44, which
        // the provider does not register, 110 clients (550 links) name a missing pin and give the
        // validator something to report.
        for (const char16_t* Pin : {u"Caption", u"Visibility", u"Enabled", u"Hint", u"Value"})
            Client->Bindings()->AddLink(Provider, u"Pin" + IntToStr(I % 45), Pin);
    }
    TZOLStringList Lines;
    for (auto _ : State) {
        // Emptied each round, so the list does not grow and the counter shows the lines of a
        // single check.
        Lines.Clear();
        TOVIXSEValidator::CheckComponent(Root.get(), &Lines);
    }
    State.counters["lines"] = Lines.Count();
    State.SetItemsProcessed(State.iterations() * 5000);
}
BENCHMARK(CheckLinks)->Unit(benchmark::kMillisecond);

} // namespace
