#pragma once

// Checksums and digests: the ELF string hash, Bob Jenkins' 32-bit hash, the CRC-32 of the project files,
// and MD5 and SHA-1 (OpenSSL's libcrypto).
//
// A hash family is a class of class methods over a state that the caller holds (TZOLHashState), so no
// hash object exists: Initialize gives a fresh state, Update feeds bytes, Finalize returns the digest and
// frees whatever the state holds, Reset starts over. The operations shared by every family take the
// family as their template argument:
//
//   Variant Digest = TZOLHash::Calculate<TZOLHashMD5>(Data, Size);
//
//   TZOLHashState State;
//   TZOLHashCRC32::Initialize(State);
//   TZOLHash::Update<TZOLHashCRC32>(State, Stream, nullptr);
//   Cardinal Crc = TZOLHashCRC32::Finalize(State).AsUInt64();
//
// The 32-bit families keep the value in the state itself, so hashing allocates nothing; they cannot fail.
// A digest family takes an OpenSSL context in Initialize (one that its thread kept from an earlier digest,
// else a new one) and gives it back in Finalize; an OpenSSL failure raises EOSError, after which the state
// is unusable.

#include "RTL.Variants.h"
#include "ZOL.Classes.h"

#include <array>

class TEncoding;
class TStream;

using TZOLHashState = NativeUInt;

class TZOLHash
{
public:
    TZOLHash() = delete;

    // Initialize, Update, Finalize in one call.
    template <class THash> [[nodiscard]] static Variant Calculate(const void* AData, Cardinal ASize)
    {
        TZOLHashState State;
        THash::Initialize(State);
        THash::Update(State, AData, ASize);
        return THash::Finalize(State);
    }
    template <class THash> [[nodiscard]] static Variant Calculate(UnicodeStringView S, TEncoding* AEncoding)
    {
        TZOLHashState State;
        THash::Initialize(State);
        Update<THash>(State, S, AEncoding);
        return THash::Finalize(State);
    }

    // The string's bytes in AEncoding, without preamble; with no encoding its UTF-16LE code units. An
    // empty string feeds nothing.
    template <class THash>
    static void Update(TZOLHashState& AState, UnicodeStringView S, TEncoding* AEncoding)
    {
        FeedString(AState, S, AEncoding, &THash::Update);
    }
    // The string in UTF-8.
    template <class THash> static void Update(TZOLHashState& AState, UnicodeStringView S)
    {
        FeedString(AState, S, UTF8(), &THash::Update);
    }
    template <class THash> static void Update(TZOLHashState& AState, const TBytes& ABytes)
    {
        THash::Update(AState, ABytes.data(), Cardinal(ABytes.size()));
    }
    // The stream from its position to its end. A memory stream is fed in place in one update; another is
    // read in blocks of 256 bytes, and AOnProgress (when assigned) hears the percentage of the stream's
    // size reached after each block, with no sender.
    template <class THash>
    static void Update(TZOLHashState& AState, TStream* AStream, const TZOLProgressEvent& AOnProgress)
    {
        FeedStream(AState, AStream, AOnProgress, &THash::Update);
    }

private:
    using TUpdateProc = void (*)(TZOLHashState&, const void*, Cardinal);

    static TEncoding* UTF8();
    static void FeedString(TZOLHashState& AState, UnicodeStringView S, TEncoding* AEncoding,
                           TUpdateProc AUpdate);
    static void FeedStream(TZOLHashState& AState, TStream* AStream, const TZOLProgressEvent& AOnProgress,
                           TUpdateProc AUpdate);
};

// The 32-bit hashes: the state is the value itself, initially 0; Finalize gives a signed 32-bit integer.
class TZOLHash32Bit : public TZOLHash
{
public:
    static void Initialize(TZOLHashState& AState) { AState = 0; }
    static void Reset(TZOLHashState& AState) { Initialize(AState); }
    [[nodiscard]] static Variant Finalize(TZOLHashState& AState)
    {
        return Variant(Integer(Cardinal(AState)));
    }
};

// Bob Jenkins' lookup3 hashlittle, chained: each piece of at most 1 GiB is hashed with the state as its
// initial value. An update of no bytes still runs hashlittle once.
class TZOLHashBobJenkins final : public TZOLHash32Bit
{
public:
    static void Update(TZOLHashState& AState, const void* AData, Cardinal ASize);
};

// Polynomial 0x04C11DB7, most significant bit first, initial value 0, no final XOR (not zlib's CRC).
// The state is the CRC itself; Finalize gives an unsigned 32-bit integer.
class TZOLHashCRC32 final : public TZOLHash
{
public:
    static void Initialize(TZOLHashState& AState) { AState = 0; }
    static void Reset(TZOLHashState& AState) { Initialize(AState); }
    static void Update(TZOLHashState& AState, const void* AData, Cardinal ASize);
    [[nodiscard]] static Variant Finalize(TZOLHashState& AState) { return Variant(Cardinal(AState)); }
};

// Digests through libcrypto. The state holds an OpenSSL digest context; Finalize gives the digest as
// lower-case hex text. The algorithm identifiers are the platform's (CALG_MD5, CALG_SHA1).
class TZOLHashCryptoApiBased : public TZOLHash
{
public:
    static void Update(TZOLHashState& AState, const void* AData, Cardinal ASize);
    // A fresh digest of the same algorithm.
    static void Reset(TZOLHashState& AState);
    [[nodiscard]] static Variant Finalize(TZOLHashState& AState);
    // As Finalize, but the raw bytes of a 16-byte digest (MD5); another size is a programming error.
    static void FinalizeToDigest(TZOLHashState& AState, std::array<Byte, 16>& ADigest);
    // Gives the context up (the thread keeps it for a later digest); the state is then empty.
    static void ReleaseContext(TZOLHashState& AState);

protected:
    static void Initialize(TZOLHashState& AState, Cardinal AAlgorithmId);
};

class TZOLHashMD5 final : public TZOLHashCryptoApiBased
{
public:
    [[nodiscard]] static constexpr Cardinal GetAlgorithmId() { return 0x8003; }
    static void Initialize(TZOLHashState& AState)
    {
        TZOLHashCryptoApiBased::Initialize(AState, GetAlgorithmId());
    }
};

class TZOLHashSHA1 final : public TZOLHashCryptoApiBased
{
public:
    [[nodiscard]] static constexpr Cardinal GetAlgorithmId() { return 0x8004; }
    static void Initialize(TZOLHashState& AState)
    {
        TZOLHashCryptoApiBased::Initialize(AState, GetAlgorithmId());
    }
};

// The lower-case hex MD5 of the data followed by its lower-case hex SHA-1 (72 characters); empty for no
// data.
[[nodiscard]] UnicodeString zoHashContentKey(const void* AData, Cardinal ASize);

// The ELF hash of the code units (each with its full 16-bit value); never above 0x0FFFFFFF. With
// AUpperCase the text is hashed as zoUpperCase gives it, without building that string.
[[nodiscard]] Integer zoElfHash(const Char* ABuffer, Integer ALength, bool AUpperCase);
[[nodiscard]] Integer zoElfHashOfString(UnicodeStringView S, bool AUpperCase);

// One step of the ELF hash: H after adding the code unit C.
[[nodiscard]] constexpr Cardinal zoElfHashStep(Cardinal H, Char C)
{
    H = (H << 4) + C;
    const Cardinal G = H & 0xF0000000;
    return (H ^ (G >> 24)) & ~G;
}
