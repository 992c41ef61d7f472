#pragma once

// TXORStream: a stream wrapper that combines every byte read or written with a repeating key by
// exclusive or. The key is aligned to absolute positions of the wrapped stream (the byte at position p
// takes key byte p mod the key length), so the same key at the same positions gives the bytes back and
// one class serves reading and writing.

#include "RTL.Streams.h"

class TXORStream : public TStream
{
    RTL_CLASS(TXORStream, TStream)
public:
    // An empty key raises EArgumentException.
    TXORStream(TBytes AKey, TStream* AStream, bool AOwnsStream);
    ~TXORStream() override;
    TXORStream(const TXORStream&) = delete;
    TXORStream& operator=(const TXORStream&) = delete;

    Int64 Read(void* Buffer, Int64 Count) override;
    // Writes in pieces of at most 256 bytes, so the caller's buffer stays as it is. The key advances by
    // every piece, also when the wrapped stream takes fewer bytes.
    Int64 Write(const void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;

    [[nodiscard]] TStream* Stream() const { return FStream; }

private:
    void Combine(Byte* AData, Int64 ACount);
    void SetKeyIndex(Int64 APosition);

    TStream* FStream;
    bool FOwnsStream;
    TBytes FKey;
    Integer FKeyIndex = 0;
};
