/*
 * Applies a repeating key to the bytes passing through a wrapped stream. Read combines bytes after
 * fetching them, Write combines a copy before passing it on, and both advance the shared
 * FKeyIndex, which the constructor and Seek derive from the wrapped stream's position. Moving the
 * wrapped stream directly leaves that index behind, so positioning has to go through Seek.
 */
#include "ZOL.Crypto.h"

#include <algorithm>

RTL_REGISTER_CLASS(TXORStream);

namespace {

constexpr const char16_t* SEmptyXORKey = u"The XOR key must not be empty";
constexpr Int64 WritePieceSize = 256;

} // namespace

TXORStream::TXORStream(TBytes AKey, TStream* AStream, bool AOwnsStream)
    : FStream(AStream), FOwnsStream(AOwnsStream), FKey(std::move(AKey))
{
    if (FKey.empty()) throw EArgumentException(SEmptyXORKey);
    SetKeyIndex(FStream->GetPosition());
}

TXORStream::~TXORStream()
{
    if (FOwnsStream) Free(FStream);
}

void TXORStream::SetKeyIndex(Int64 APosition)
{
    // A stream that reports a negative position must still select a key byte inside the key.
    const Int64 Length = Int64(FKey.size());
    // With 5 key bytes, position 7 gives 2; position -3 gives first -3, then 2.
    FKeyIndex = Integer(((APosition % Length) + Length) % Length);
}

void TXORStream::Combine(Byte* AData, Int64 ACount)
{
    const Integer Length = Integer(FKey.size());
    for (Int64 I = 0; I < ACount; ++I) {
        AData[I] ^= FKey[size_t(FKeyIndex)];
        if (++FKeyIndex == Length) FKeyIndex = 0;
    }
}

Int64 TXORStream::Read(void* Buffer, Int64 Count)
{
    const Int64 N = FStream->Read(Buffer, Count);
    // Only the N bytes delivered advance the key, so a short read keeps it aligned.
    if (N > 0) Combine(static_cast<Byte*>(Buffer), N);
    return N;
}

Int64 TXORStream::Write(const void* Buffer, Int64 Count)
{
    if (Count < 1) return 0;
    const auto* Source = static_cast<const Byte*>(Buffer);
    Byte Piece[WritePieceSize];
    Int64 Written = 0;
    for (Int64 Done = 0; Done < Count;) {
        // 600 bytes go out as 256, 256 and 88.
        const Int64 N = std::min(Count - Done, WritePieceSize);
        std::copy_n(Source + Done, N, Piece);
        Combine(Piece, N);
        Written += FStream->Write(Piece, N);
        Done += N;
    }
    return Written;
}

Int64 TXORStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    const Int64 Position = FStream->Seek(Offset, Origin);
    SetKeyIndex(Position);
    return Position;
}
