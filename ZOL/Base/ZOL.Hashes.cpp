#include "ZOL.Hashes.h"

#include "RTL.Encoding.h"
#include "RTL.Streams.h"
#include "RTL.Strings.h"
#include "ZOL.Utils.Strings.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <memory>

namespace {

// ---- Bob Jenkins ----

constexpr Cardinal BobJenkinsPiece = 0x40000000;

constexpr Cardinal Rot(Cardinal X, int K)
{
    return (X << K) | (X >> (32 - K));
}

Cardinal LoadLE32(const Byte* P)
{
    return Cardinal(P[0]) | Cardinal(P[1]) << 8 | Cardinal(P[2]) << 16 | Cardinal(P[3]) << 24;
}

// lookup3's hashlittle, reading the key byte by byte, so that it never reads past its end and gives the
// same value on any byte order.
Cardinal HashLittle(const Byte* AKey, Cardinal ALength, Cardinal AInitial)
{
    Cardinal A, B, C;
    A = B = C = 0xDEADBEEF + ALength + AInitial;
    for (; ALength > 12; ALength -= 12, AKey += 12) {
        A += LoadLE32(AKey);
        B += LoadLE32(AKey + 4);
        C += LoadLE32(AKey + 8);
        A -= C, A ^= Rot(C, 4), C += B;
        B -= A, B ^= Rot(A, 6), A += C;
        C -= B, C ^= Rot(B, 8), B += A;
        A -= C, A ^= Rot(C, 16), C += B;
        B -= A, B ^= Rot(A, 19), A += C;
        C -= B, C ^= Rot(B, 4), B += A;
    }
    if (ALength == 0) return C;
    Byte Tail[12] = {};
    std::memcpy(Tail, AKey, ALength);
    A += LoadLE32(Tail);
    B += LoadLE32(Tail + 4);
    C += LoadLE32(Tail + 8);
    C ^= B, C -= Rot(B, 14);
    A ^= C, A -= Rot(C, 11);
    B ^= A, B -= Rot(A, 25);
    C ^= B, C -= Rot(B, 16);
    A ^= C, A -= Rot(C, 4);
    B ^= A, B -= Rot(A, 14);
    C ^= B, C -= Rot(B, 24);
    return C;
}

// ---- CRC-32 ----

constexpr Cardinal CRCPolynomial = 0x04C11DB7;
constexpr size_t CRCSlices = 16;

// Slice 0 is the CRC of every byte in the top byte; slice K advances slice K - 1 by one zero byte, so
// that 16 bytes are folded in by 16 independent lookups.
using TCRCTable = std::array<std::array<Cardinal, 256>, CRCSlices>;

constexpr TCRCTable CRCTable = [] {
    TCRCTable Table{};
    for (Cardinal B = 0; B < 256; ++B) {
        Cardinal C = B << 24;
        for (int I = 0; I < 8; ++I)
            C = (C & 0x80000000) ? (C << 1) ^ CRCPolynomial : C << 1;
        Table[0][B] = C;
    }
    for (size_t K = 1; K < CRCSlices; ++K)
        for (size_t B = 0; B < 256; ++B)
            Table[K][B] = (Table[K - 1][B] << 8) ^ Table[0][Table[K - 1][B] >> 24];
    return Table;
}();

Cardinal LoadBE32(const Byte* P)
{
    return Cardinal(P[0]) << 24 | Cardinal(P[1]) << 16 | Cardinal(P[2]) << 8 | Cardinal(P[3]);
}

Cardinal UpdateCRC(Cardinal ACrc, const Byte* P, size_t ASize)
{
    const auto& T = CRCTable;
    for (; ASize >= 16; ASize -= 16, P += 16) {
        const Cardinal X = ACrc ^ LoadBE32(P);
        ACrc = T[15][X >> 24] ^ T[14][(X >> 16) & 0xFF] ^ T[13][(X >> 8) & 0xFF] ^ T[12][X & 0xFF] ^
               T[11][P[4]] ^ T[10][P[5]] ^ T[9][P[6]] ^ T[8][P[7]] ^ T[7][P[8]] ^ T[6][P[9]] ^ T[5][P[10]] ^
               T[4][P[11]] ^ T[3][P[12]] ^ T[2][P[13]] ^ T[1][P[14]] ^ T[0][P[15]];
    }
    for (; ASize > 0; --ASize, ++P)
        ACrc = (ACrc << 8) ^ T[0][(ACrc >> 24) ^ *P];
    return ACrc;
}

// ---- Digests ----

[[noreturn]] void RaiseCryptoError()
{
    const unsigned long Code = ERR_get_error();
    if (Code == 0) throw EOSError(SUnkOSError, 0);
    char Text[256];
    ERR_error_string_n(Code, Text, sizeof(Text));
    throw EOSError(Format(SOSError, {Integer(Code), UTF8ToString(Text)}), int(Code));
}

// A digest fetched once: fetching by name on every Initialize costs a lookup in OpenSSL's method store.
class TFetchedDigest
{
public:
    explicit TFetchedDigest(const char* AName) : FDigest(EVP_MD_fetch(nullptr, AName, nullptr))
    {
        if (!FDigest) RaiseCryptoError();
    }
    ~TFetchedDigest() { EVP_MD_free(FDigest); }
    TFetchedDigest(const TFetchedDigest&) = delete;
    TFetchedDigest& operator=(const TFetchedDigest&) = delete;

    [[nodiscard]] const EVP_MD* Get() const { return FDigest; }

private:
    EVP_MD* FDigest;
};

const EVP_MD* DigestOf(Cardinal AAlgorithmId)
{
    if (AAlgorithmId == TZOLHashSHA1::GetAlgorithmId()) {
        static const TFetchedDigest SHA1("SHA1");
        return SHA1.Get();
    }
    assert(AAlgorithmId == TZOLHashMD5::GetAlgorithmId());
    static const TFetchedDigest MD5("MD5");
    return MD5.Get();
}

EVP_MD_CTX* ContextOf(TZOLHashState AState)
{
    auto* Context = reinterpret_cast<EVP_MD_CTX*>(AState);
    assert(Context && "the digest state was finalized or never initialized");
    return Context;
}

// The contexts of finished digests, kept per thread and algorithm for the next ones: a context made and
// freed per digest costs more than digesting a short key. A kept context still holds the algorithm's
// state, so initializing it again for the same algorithm allocates nothing. The store itself has no
// destructor, so that a digest made while the thread ends (after TRelease ran) still works: it then keeps
// nothing.
class TSpareContexts
{
public:
    static TSpareContexts& OfThread()
    {
        thread_local constinit TSpareContexts Contexts;
        return Contexts;
    }

    // A context used for ADigest before, nil when none is kept.
    EVP_MD_CTX* Take(const EVP_MD* ADigest)
    {
        TSpares& Spares = FSpares[SlotOf(ADigest)];
        return Spares.Count > 0 ? Spares.Items[--Spares.Count] : nullptr;
    }
    // Keeps the context of a digest that finished, or frees it.
    void Give(EVP_MD_CTX* AContext)
    {
        thread_local TRelease Release;
        TSpares& Spares = FSpares[SlotOf(EVP_MD_CTX_get0_md(AContext))];
        if (!FClosed && Spares.Count < MaxSpares)
            Spares.Items[Spares.Count++] = AContext;
        else
            EVP_MD_CTX_free(AContext);
    }

private:
    // Frees what is kept when the thread ends, and keeps nothing from then on.
    struct TRelease
    {
        ~TRelease()
        {
            TSpareContexts& Contexts = OfThread();
            Contexts.FClosed = true;
            for (TSpares& Spares : Contexts.FSpares)
                while (Spares.Count > 0)
                    EVP_MD_CTX_free(Spares.Items[--Spares.Count]);
        }
    };
    // A few per algorithm: the digests of one thread are seldom interleaved more deeply.
    static constexpr size_t MaxSpares = 4;
    struct TSpares
    {
        EVP_MD_CTX* Items[MaxSpares] = {};
        size_t Count = 0;
    };

    static size_t SlotOf(const EVP_MD* ADigest)
    {
        return ADigest == DigestOf(TZOLHashSHA1::GetAlgorithmId()) ? 1 : 0;
    }

    TSpares FSpares[2] = {};
    bool FClosed = false;
};

// The digest; the context goes back to the thread's spares, or is freed when the digest failed.
Integer FinalizeDigest(TZOLHashState& AState, Byte (&ADigest)[EVP_MAX_MD_SIZE])
{
    EVP_MD_CTX* Context = ContextOf(AState);
    AState = 0;
    unsigned Size = 0;
    if (EVP_DigestFinal_ex(Context, ADigest, &Size) != 1) {
        EVP_MD_CTX_free(Context);
        RaiseCryptoError();
    }
    TSpareContexts::OfThread().Give(Context);
    return Integer(Size);
}

} // namespace

// Shared operations

TEncoding* TZOLHash::UTF8()
{
    return TEncoding::UTF8();
}

void TZOLHash::FeedString(TZOLHashState& AState, UnicodeStringView S, TEncoding* AEncoding,
                          TUpdateProc AUpdate)
{
    if (S.empty()) return;
    if (!AEncoding) {
        static_assert(std::endian::native == std::endian::little, "UTF-16LE code units are hashed as stored");
        AUpdate(AState, S.data(), Cardinal(S.size() * sizeof(Char)));
        return;
    }
    const TBytes Bytes = AEncoding->GetBytes(S);
    AUpdate(AState, Bytes.data(), Cardinal(Bytes.size()));
}

void TZOLHash::FeedStream(TZOLHashState& AState, TStream* AStream, const TZOLProgressEvent& AOnProgress,
                          TUpdateProc AUpdate)
{
    const Int64 Size = AStream->GetSize();
    if (auto* Memory = dynamic_cast<TCustomMemoryStream*>(AStream)) {
        const Int64 Position = Memory->GetPosition();
        const Byte* P = static_cast<const Byte*>(Memory->Memory()) + std::min(Position, Size);
        // Pieces of the size Bob Jenkins' hash cuts into anyway, so that the digest is that of one update.
        Int64 Left = std::max<Int64>(Size - Position, 0);
        do {
            const Cardinal N = Cardinal(std::min<Int64>(Left, BobJenkinsPiece));
            AUpdate(AState, P, N);
            P += N;
            Left -= N;
        } while (Left > 0);
        return;
    }
    Byte Block[256];
    Int64 Position, Read;
    do {
        Read = AStream->Read(Block, sizeof(Block));
        Position = AStream->GetPosition();
        AUpdate(AState, Block, Cardinal(Read));
        if (AOnProgress && Size > 0) AOnProgress(nullptr, float(double(Position) / double(Size) * 100.0));
    } while (Position != Size && Read > 0);
}

// Bob Jenkins

void TZOLHashBobJenkins::Update(TZOLHashState& AState, const void* AData, Cardinal ASize)
{
    const Byte* P = static_cast<const Byte*>(AData);
    Cardinal Value = Cardinal(AState);
    do {
        const Cardinal N = std::min(ASize, BobJenkinsPiece);
        Value = HashLittle(P, N, Value);
        P += N;
        ASize -= N;
    } while (ASize > 0);
    AState = Value;
}

// CRC-32

void TZOLHashCRC32::Update(TZOLHashState& AState, const void* AData, Cardinal ASize)
{
    AState = UpdateCRC(Cardinal(AState), static_cast<const Byte*>(AData), ASize);
}

// Digests

void TZOLHashCryptoApiBased::Initialize(TZOLHashState& AState, Cardinal AAlgorithmId)
{
    const EVP_MD* Digest = DigestOf(AAlgorithmId);
    EVP_MD_CTX* Context = TSpareContexts::OfThread().Take(Digest);
    if (!Context) Context = EVP_MD_CTX_new();
    if (!Context) RaiseCryptoError();
    if (EVP_DigestInit_ex2(Context, Digest, nullptr) != 1) {
        EVP_MD_CTX_free(Context);
        RaiseCryptoError();
    }
    AState = reinterpret_cast<TZOLHashState>(Context);
}

void TZOLHashCryptoApiBased::Update(TZOLHashState& AState, const void* AData, Cardinal ASize)
{
    if (EVP_DigestUpdate(ContextOf(AState), AData, ASize) != 1) RaiseCryptoError();
}

void TZOLHashCryptoApiBased::Reset(TZOLHashState& AState)
{
    EVP_MD_CTX* Context = ContextOf(AState);
    if (EVP_DigestInit_ex2(Context, EVP_MD_CTX_get0_md(Context), nullptr) != 1) RaiseCryptoError();
}

Variant TZOLHashCryptoApiBased::Finalize(TZOLHashState& AState)
{
    Byte Digest[EVP_MAX_MD_SIZE];
    const Integer Size = FinalizeDigest(AState, Digest);
    // The text is made in place: a digest is made for a short key as often as for a file.
    Char Text[EVP_MAX_MD_SIZE * 2];
    return Variant(UnicodeStringView(Text, size_t(TZOLHexcode::Encode(Digest, Size, Text) - Text)));
}

void TZOLHashCryptoApiBased::FinalizeToDigest(TZOLHashState& AState, std::array<Byte, 16>& ADigest)
{
    Byte Digest[EVP_MAX_MD_SIZE];
    const Integer Size = FinalizeDigest(AState, Digest);
    assert(Size == Integer(ADigest.size()) && "FinalizeToDigest takes a 16-byte digest");
    std::memcpy(ADigest.data(), Digest, std::min<size_t>(size_t(Size), ADigest.size()));
}

void TZOLHashCryptoApiBased::ReleaseContext(TZOLHashState& AState)
{
    if (AState) TSpareContexts::OfThread().Give(reinterpret_cast<EVP_MD_CTX*>(AState));
    AState = 0;
}

UnicodeString zoHashContentKey(const void* AData, Cardinal ASize)
{
    if (ASize == 0) return {};
    return TZOLHash::Calculate<TZOLHashMD5>(AData, ASize).AsString() +
           TZOLHash::Calculate<TZOLHashSHA1>(AData, ASize).AsString();
}

// ELF

Integer zoElfHash(const Char* ABuffer, Integer ALength, bool AUpperCase)
{
    Cardinal H = 0;
    for (Integer I = 0; I < ALength; ++I)
        H = zoElfHashStep(H, AUpperCase ? zoCharUpper(ABuffer[I]) : ABuffer[I]);
    return Integer(H);
}

Integer zoElfHashOfString(UnicodeStringView S, bool AUpperCase)
{
    return zoElfHash(S.data(), Integer(S.size()), AUpperCase);
}
