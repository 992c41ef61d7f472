// Copying and pasting a form of 200 controls with 50 textures (8 x 8 images) between them and 10 custom
// providers that their bindings use, in object mode with everything (the structure copy). The goal: each
// under 100 ms on the null backend. Items are controls.

#include "OVIXSE.Clipboard.h"

#include "VOZSchemaTestClasses.h"

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Manager.h"
#include "VOZ.Skins.Settings.h"
#include "ZOL.Classes.Streams.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.UI.Resources.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Times copying a form to the clipboard and pasting it from a memory stream. MakeForm creates the
// providers in the global manager and then a form that alternates test controls with binding
// clients linked to those providers. Pasting adds providers to the same manager, so each round has
// to remove them again. Both benchmarks free the manager at the end, so the next run starts
// without the providers of the last one.
constexpr Integer Controls = 200;
constexpr Integer Textures = 50;
constexpr Integer Providers = 10;

class TVOZBenchProvider : public TComponent
{
    RTL_CLASS(TVOZBenchProvider, TComponent)
public:
    explicit TVOZBenchProvider(TComponent* AOwner) : TComponent(AOwner)
    {
        // Side is created by its member initializer, before this registration needs it.
        Side->RegisterService(u"Value", TVOZBindingProviderCustomService::Create(this));
    }
    TInterfacePtr<TVOZBindingProvider> Side{TVOZBindingProvider::Create(this)};
};
RTL_REGISTER_CLASS(TVOZBenchProvider);

class TVOZBenchClient : public TVOZBindingClient
{
    RTL_CLASS(TVOZBenchClient, TVOZBindingClient)
public:
    explicit TVOZBenchClient(TComponent* AOwner) : TVOZBindingClient(AOwner) {}

protected:
    // The clients' single pin; MakeForm links it to the "Value" service of a provider.
    void RegisterPins() override { Bindings()->RegisterPin(u"Caption", 0); }
};
RTL_REGISTER_CLASS(TVOZBenchClient);

std::unique_ptr<TVOZTestForm> MakeForm()
{
    // Holds plain pointers for the links below. The providers come first because a client can only
    // be linked to one that exists.
    std::vector<TComponent*> Made;
    for (Integer I = 0; I < Providers; ++I)
        Made.push_back(VOZManager()->CreateProvider(u"Provider" + IntToStr(I), ClassOf<TVOZBenchProvider>()));
    std::unique_ptr<TVOZTestForm> Form(TVOZTestForm::Create(nullptr));
    for (Integer I = 0; I < Controls; ++I) {
        // Even numbers become test controls and odd ones clients, 100 of each.
        if (I % 2 == 0) {
            auto* Control = TVOZTestControl::Create(Form.get());
            Control->SetName(u"Control" + IntToStr(I));
            FillTestControl(Control, I);
            // Only the first 50 test controls get a texture: I = 98 gives 49 and is the last, I =
            // 100 gives 50 and is left out.
            if (I / 2 < Textures) {
                const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
                Image->SetSize(8, 8);
                // 64 is the 8 x 8 pixels set above. The first channel takes the control's number,
                // so no two images are the same.
                std::fill_n(Image->Pixels(), 64, TZOLPixel32{Byte(I), 0, 0, 255});
                Control->Texture->ImportImage(Image.get(), 96);
            }
        } else {
            auto* Client = TVOZBenchClient::Create(Form.get());
            Client->SetName(u"Client" + IntToStr(I));
            Client->Bindings()->AddLink(Made[size_t(I % Providers)], u"Value", u"Caption");
        }
    }
    return Form;
}

void Clipboard_Copy(benchmark::State& AState)
{
    const std::unique_ptr<TVOZTestForm> Form = MakeForm();
    for (auto _ : AState)
        TOVIXSEClipboard::Copy(Form.get(), ccoCopyStructure);
    AState.SetItemsProcessed(AState.iterations() * Controls);
    // Drops the global manager with the providers made for this run; the next MakeForm creates
    // them under the same names.
    VOZManagerFree();
}

void Clipboard_Paste(benchmark::State& AState)
{
    const std::unique_ptr<TVOZTestForm> Form = MakeForm();
    const std::unique_ptr<TZOLMemoryStream> Payload(TZOLMemoryStream::Create());
    // Built once before the loop, so the writing of the payload is no part of the paste time.
    TOVIXSEClipboard::BuildPayload(Form.get(), true, ccoCopyStructure, Payload.get());
    for (auto _ : AState) {
        // A fresh form each round, so nothing pasted earlier is in the way. It is created and
        // destroyed while the timer runs, so both count towards the result.
        const std::unique_ptr<TVOZTestForm> Target(TVOZTestForm::Create(nullptr));
        // The previous paste has read the stream, so it is set back to the start.
        Payload->SetPosition(0);
        benchmark::DoNotOptimize(TOVIXSEClipboard::PasteFromStream(Target.get(), Payload.get()));
        // The loop below counts down because each deletion shortens the list. It stops at index
        // 10: entries 0 to 9 are the providers of MakeForm, which the payload's links refer to.
        AState.PauseTiming();
        // The pasted providers go, so that every paste finds the same names.
        for (Integer I = VOZManager()->CustomProviders()->Count() - 1; I >= Providers; --I)
            delete VOZManager()->CustomProviders()->Items(I);
        AState.ResumeTiming();
    }
    AState.SetItemsProcessed(AState.iterations() * Controls);
    VOZManagerFree();
}

} // namespace

BENCHMARK(Clipboard_Copy)->Unit(benchmark::kMillisecond);
BENCHMARK(Clipboard_Paste)->Unit(benchmark::kMillisecond);
