#pragma once

// Sound-output types: the playback state, a loop range of the playback position and buffer release.

#include "RTL.Sets.h"

#include <atomic>

RTL_ENUM(TXEVPlaybackState, opsStop, opsPause, opsPlay);

RTL_ENUM(TXEVPositionRangeKind, prkNone, prkPoint, prkRange);

// Seconds. No range when Start < 0; a point when Finish <= Start.
struct TXEVPositionRange
{
    float Start = -1;
    float Finish = -1;

    [[nodiscard]] TXEVPositionRangeKind Kind() const;
    // The same kind and both values within 0.01.
    [[nodiscard]] bool Equals(const TXEVPositionRange& AOther) const;
    [[nodiscard]] bool NotEquals(const TXEVPositionRange& AOther) const { return !Equals(AOther); }
    // Empty, "1:05 - ???" for a point, "1:05 - 2:10" for a range.
    [[nodiscard]] UnicodeString ToText() const;
};

// The bytes of the sound buffers allocated and not yet freed.
[[nodiscard]] Int64 XEVAllocatedBytes();
// Takes ASize bytes from the count, frees ABuffer (when not nil) and sets it to nil.
void FreeBuffer(Int64 ASize, void*& ABuffer);
