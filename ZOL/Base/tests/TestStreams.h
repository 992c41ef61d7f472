#pragma once

// A stream that is not a memory stream, over bytes it owns: the coders and hashes take another road for
// memory streams, and these tests need the general one.

#include "RTL.Streams.h"

#include <algorithm>
#include <cstring>

class TTestStream final : public TStream
{
    RTL_CLASS_INLINE(TTestStream, TStream)
public:
    explicit TTestStream(std::string ABytes = {}) : FBytes(std::move(ABytes)) {}

    Int64 Read(void* Buffer, Int64 Count) override
    {
        const Int64 N = std::clamp<Int64>(Int64(FBytes.size()) - FPosition, 0, Count);
        if (N > 0) std::memcpy(Buffer, FBytes.data() + FPosition, size_t(N));
        FPosition += N;
        return N;
    }
    Int64 Write(const void* Buffer, Int64 Count) override
    {
        if (FPosition + Count > Int64(FBytes.size())) FBytes.resize(size_t(FPosition + Count));
        std::memcpy(FBytes.data() + FPosition, Buffer, size_t(Count));
        FPosition += Count;
        return Count;
    }
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override
    {
        const Int64 Base = Origin == TSeekOrigin::soBeginning ? 0
                           : Origin == TSeekOrigin::soCurrent ? FPosition
                                                              : Int64(FBytes.size());
        return FPosition = Base + Offset;
    }
    void SetSize(Int64 NewSize) override { FBytes.resize(size_t(NewSize)); }

    [[nodiscard]] const std::string& Bytes() const { return FBytes; }

private:
    std::string FBytes;
    Int64 FPosition = 0;
};
