// The check sums that tell a changed skin: a skin of 400 files of 20 to 200 KB and a 2 MB schema,
// hashed through TVOZCheckSumSkinCalculator (each file written into its reused buffer, then MD5), beside
// OpenSSL's MD5 of the same bytes; then IsModified whole, the skin engine writing the generated skin of
// 100 scenes, 20,000 objects and 400 images into the sums (goal: under 300 ms).

#include "SkinBenchEngine.h"

#include "OVIXSE.ProjectManager.h"

#include "VOZ.Skins.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <memory>
#include <random>

namespace {

struct TFile
{
    UnicodeString Name;
    TVOZSkinFileKind Kind;
    std::vector<Byte> Bytes;
};

const std::vector<TFile>& Files()
{
    static const std::vector<TFile> Result = [] {
        std::mt19937 Random(7);
        std::vector<TFile> List;
        const auto Bytes = [&](size_t ASize) {
            std::vector<Byte> Data(ASize);
            for (Byte& B : Data)
                B = Byte(Random());
            return Data;
        };
        for (Integer I = 0; I < 400; ++I)
            List.push_back(
                {u"Image" + IntToStr(I), TVOZSkinFileKind::sfkImage, Bytes(20'000 + Random() % 180'001)});
        List.push_back({u"Schema", TVOZSkinFileKind::sfkXML, Bytes(2'000'000)});
        return List;
    }();
    return Result;
}

Int64 TotalBytes()
{
    Int64 Total = 0;
    for (const TFile& File : Files())
        Total += Int64(File.Bytes.size());
    return Total;
}

void WriteFiles(TVOZSkinResources* AResources)
{
    for (const TFile& File : Files())
        AResources->Save(File.Name, File.Kind, [&File](TStream* AStream) {
            AStream->WriteBuffer(File.Bytes.data(), Int64(File.Bytes.size()));
        });
}

class TOwner : public TImplements<TInterfacedObject, IOVIXSEProjectOwner>
{
    RTL_CLASS_INLINE(TOwner, TInterfacedObject)
public:
    void StoreProjectState(TVOZSkinResources*, bool) override {}
    void ProjectBeforeLoad(TVOZSkin*) override {}
    void ProjectAfterLoad(TVOZSkinResources*) override {}
    void ProjectFileNameChanged() override {}
};

// Takes the sums of the loaded skin, as a load does.
class TManager : public TOVIXSEProjectManager
{
    RTL_CLASS_INLINE(TManager, TOVIXSEProjectManager)
public:
    using TOVIXSEProjectManager::TOVIXSEProjectManager;
    void Loaded() { TakeCheckSums(CheckSum()); }
};

void CheckSumCalculator(benchmark::State& State)
{
    TOVIXSEProjectCheckSum Sums;
    for (auto _ : State) {
        const std::unique_ptr<TVOZCheckSumSkinCalculator> Calculator(
            TVOZCheckSumSkinCalculator::Create(&Sums));
        WriteFiles(Calculator.get());
        benchmark::DoNotOptimize(Sums.Count());
    }
    State.SetBytesProcessed(State.iterations() * TotalBytes());
}
BENCHMARK(CheckSumCalculator)->Unit(benchmark::kMillisecond);

void OpenSSLMD5(benchmark::State& State)
{
    EVP_MD_CTX* Context = EVP_MD_CTX_new();
    unsigned char Digest[EVP_MAX_MD_SIZE];
    unsigned int Length = 0;
    for (auto _ : State)
        for (const TFile& File : Files()) {
            EVP_DigestInit_ex(Context, EVP_md5(), nullptr);
            EVP_DigestUpdate(Context, File.Bytes.data(), File.Bytes.size());
            EVP_DigestFinal_ex(Context, Digest, &Length);
            benchmark::DoNotOptimize(Digest);
        }
    EVP_MD_CTX_free(Context);
    State.SetBytesProcessed(State.iterations() * TotalBytes());
}
BENCHMARK(OpenSSLMD5)->Unit(benchmark::kMillisecond);

void IsModifiedWhole(benchmark::State& State)
{
    const TSkinBenchEngine Engine;
    TInterfacePtr<TOwner> Owner(TOwner::Create());
    const std::unique_ptr<TManager> Manager(TManager::Create(Owner.get(), VOZManager()));
    Manager->Loaded();
    for (auto _ : State)
        benchmark::DoNotOptimize(Manager->IsModified());
}
BENCHMARK(IsModifiedWhole)->Unit(benchmark::kMillisecond);

} // namespace
