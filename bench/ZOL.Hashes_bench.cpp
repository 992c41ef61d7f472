// CRC-32, MD5 and SHA-1 of the hash unit over 64 MiB, beside zlib's crc32 (a reflected CRC of the same
// polynomial with its own initial and final XOR, so the values differ; the work is the same) and
// OpenSSL's digests called directly. Then MD5 and SHA-1 of one 64-byte block per call (as the keys of a
// cache are made), beside OpenSSL digesting the block with one context reused for every call.

#include "ZOL.Hashes.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <zlib.h>

#include <random>

namespace {

constexpr size_t DataSize = 64 << 20;
constexpr Cardinal BlockSize = 64;

const std::vector<Byte>& Data()
{
    static const std::vector<Byte> Bytes = [] {
        std::mt19937_64 Random(42);
        std::vector<Byte> Result(DataSize);
        for (size_t I = 0; I < DataSize; I += 8) {
            const UInt64 V = Random();
            std::memcpy(Result.data() + I, &V, 8);
        }
        return Result;
    }();
    return Bytes;
}

template <class THash> void Ours(benchmark::State& State)
{
    const auto& Bytes = Data();
    for (auto _ : State)
        benchmark::DoNotOptimize(TZOLHash::Calculate<THash>(Bytes.data(), Cardinal(Bytes.size())));
    State.SetBytesProcessed(State.iterations() * Int64(Bytes.size()));
}

void ZlibCrc32(benchmark::State& State)
{
    const auto& Bytes = Data();
    for (auto _ : State)
        benchmark::DoNotOptimize(crc32(crc32(0, nullptr, 0), Bytes.data(), uInt(Bytes.size())));
    State.SetBytesProcessed(State.iterations() * Int64(Bytes.size()));
}

void OpenSSLDigest(benchmark::State& State, const EVP_MD* AMD)
{
    const auto& Bytes = Data();
    unsigned char Digest[EVP_MAX_MD_SIZE];
    unsigned Size = 0;
    for (auto _ : State) {
        EVP_Digest(Bytes.data(), Bytes.size(), Digest, &Size, AMD, nullptr);
        benchmark::DoNotOptimize(Digest);
    }
    State.SetBytesProcessed(State.iterations() * Int64(Bytes.size()));
}

const Byte* Block()
{
    return Data().data();
}

template <class THash> void OursPerCall(benchmark::State& State)
{
    const Byte* Bytes = Block();
    for (auto _ : State)
        benchmark::DoNotOptimize(TZOLHash::Calculate<THash>(Bytes, BlockSize));
    State.SetBytesProcessed(State.iterations() * Int64(BlockSize));
}

// The digest fetched once, as a program that digests often does: an EVP_md5() passed to every
// initialization is fetched again each time.
void OpenSSLPerCall(benchmark::State& State, const char* AName)
{
    const Byte* Bytes = Block();
    EVP_MD* MD = EVP_MD_fetch(nullptr, AName, nullptr);
    EVP_MD_CTX* Context = EVP_MD_CTX_new();
    unsigned char Digest[EVP_MAX_MD_SIZE];
    unsigned Size = 0;
    for (auto _ : State) {
        EVP_DigestInit_ex2(Context, MD, nullptr);
        EVP_DigestUpdate(Context, Bytes, BlockSize);
        EVP_DigestFinal_ex(Context, Digest, &Size);
        benchmark::DoNotOptimize(Digest);
    }
    EVP_MD_CTX_free(Context);
    EVP_MD_free(MD);
    State.SetBytesProcessed(State.iterations() * Int64(BlockSize));
}

} // namespace

BENCHMARK(Ours<TZOLHashCRC32>)->Name("CRC32/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCrc32)->Name("CRC32/zlib")->Unit(benchmark::kMillisecond);
BENCHMARK(Ours<TZOLHashMD5>)->Name("MD5/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenSSLDigest, openssl, EVP_md5())->Name("MD5/openssl")->Unit(benchmark::kMillisecond);
BENCHMARK(Ours<TZOLHashSHA1>)->Name("SHA1/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenSSLDigest, openssl, EVP_sha1())->Name("SHA1/openssl")->Unit(benchmark::kMillisecond);
BENCHMARK(OursPerCall<TZOLHashMD5>)->Name("MD5/64 bytes per call/ours");
BENCHMARK_CAPTURE(OpenSSLPerCall, openssl, "MD5")->Name("MD5/64 bytes per call/openssl reused context");
BENCHMARK(OursPerCall<TZOLHashSHA1>)->Name("SHA1/64 bytes per call/ours");
BENCHMARK_CAPTURE(OpenSSLPerCall, openssl, "SHA1")->Name("SHA1/64 bytes per call/openssl reused context");
