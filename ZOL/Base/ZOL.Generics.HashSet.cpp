/*
 * Registers the concrete set and map classes and compiles the template instances that the header
 * declares extern.
 */
#include "ZOL.Generics.HashSet.h"

#include <algorithm>

RTL_REGISTER_CLASS(TZOLHashSetOfPointer);
RTL_REGISTER_CLASS(TZOLStringSet);
RTL_REGISTER_CLASS(TZOLStringsMap);

template class TZOLHashSet<void*>;
template class TZOLHashSet<UnicodeString>;
template class TZOLMap<UnicodeString, UnicodeString>;

bool TZOLStringSet::Include(const Char* AChars, Integer ALength)
{
    // Clamped before the cast, since size_t(-1) would be a huge length; a length of -1 includes
    // the empty string.
    return Include(UnicodeString(AChars, size_t(std::max(ALength, 0))));
}
