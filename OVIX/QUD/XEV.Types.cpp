/*
 * Classifies, compares and prints playback ranges, and keeps the atomic count of sound buffer
 * bytes that FreeBuffer lowers.
 */
#include "XEV.Types.h"

#include "ZOL.Utils.Strings.h"

#include <cmath>
#include <cstdlib>

namespace {

std::atomic<Int64> AllocatedBytes{0};

} // namespace

TXEVPositionRangeKind TXEVPositionRange::Kind() const
{
    if (Start < 0) return TXEVPositionRangeKind::prkNone;
    return Finish > Start ? TXEVPositionRangeKind::prkRange : TXEVPositionRangeKind::prkPoint;
}

bool TXEVPositionRange::Equals(const TXEVPositionRange& AOther) const
{
    // Close values can still differ in kind: a start of -0.005 is no range, a start of 0 is a
    // point.
    return Kind() == AOther.Kind() && std::fabs(Start - AOther.Start) <= 0.01 &&
           std::fabs(Finish - AOther.Finish) <= 0.01;
}

UnicodeString TXEVPositionRange::ToText() const
{
    switch (Kind()) {
    case TXEVPositionRangeKind::prkNone:
        return {};
    case TXEVPositionRangeKind::prkPoint:
        return TZOLTimeFormat::FormatAuto(Start) + u" - ???";
    case TXEVPositionRangeKind::prkRange:
        break;
    }
    return TZOLTimeFormat::FormatAuto(Start) + u" - " + TZOLTimeFormat::FormatAuto(Finish);
}

Int64 XEVAllocatedBytes()
{
    return AllocatedBytes.load();
}

void FreeBuffer(Int64 ASize, void*& ABuffer)
{
    if (!ABuffer) return;
    // ASize must be the size that was counted for this buffer. A second call with the same
    // variable finds null and leaves the count alone.
    AllocatedBytes -= ASize;
    std::free(ABuffer);
    ABuffer = nullptr;
}
