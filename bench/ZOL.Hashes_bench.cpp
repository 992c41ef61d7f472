// CRC-32, MD5 and SHA-1 of the hash unit over 64 MiB, beside zlib's crc32 (a reflected CRC of the same
// polynomial with its own initial and final XOR, so the values differ; the work is the same) and
// OpenSSL's digests called directly.

#include "ZOL.Hashes.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <zlib.h>

#include <random>

namespace {

constexpr size_t DataSize = 64 << 20;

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

} // namespace

BENCHMARK(Ours<TZOLHashCRC32>)->Name("CRC32/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCrc32)->Name("CRC32/zlib")->Unit(benchmark::kMillisecond);
BENCHMARK(Ours<TZOLHashMD5>)->Name("MD5/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenSSLDigest, openssl, EVP_md5())->Name("MD5/openssl")->Unit(benchmark::kMillisecond);
BENCHMARK(Ours<TZOLHashSHA1>)->Name("SHA1/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenSSLDigest, openssl, EVP_sha1())->Name("SHA1/openssl")->Unit(benchmark::kMillisecond);
