/*
 * Holds the throw statements and the growth rule that the collection templates share, outside the
 * templates themselves.
 */
#include "ZOL.Generics.Collections.h"

#include "RTL.Exceptions.h"

namespace ZOLDetail {

void RaiseArgumentOutOfRange()
{
    throw EArgumentOutOfRangeException();
}

void RaiseArgumentOutOfRange(Integer AIndex, Integer ACount, Integer ATotal)
{
    throw EArgumentOutOfRangeException(SArgumentOutOfRangeEx, {AIndex, ACount, ATotal});
}

void RaiseOutOfMemory()
{
    throw EOutOfMemory();
}

// From empty the lengths run 4, 8, 12, 28, 44, 60, 76, 114; even zero must grow, because ToArray
// writes an item right after resizing.
Integer GrowCollection(Integer AOldCapacity)
{
    if (AOldCapacity < 9) return AOldCapacity + 4;
    if (AOldCapacity < 64) return AOldCapacity + 16;
    return AOldCapacity + AOldCapacity / 2;
}

} // namespace ZOLDetail
