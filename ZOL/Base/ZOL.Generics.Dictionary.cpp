#include "ZOL.Generics.Dictionary.h"

#include "RTL.Exceptions.h"

RTL_REGISTER_CLASS(TZOLObjectDictionary);
RTL_REGISTER_CLASS(TZOLStringsDictionary);
RTL_REGISTER_CLASS(TZOLStringIndexes);

template class TZOLDictionary<TObject*, TObject*>;
template class TZOLDictionary<UnicodeString, UnicodeString>;
template class TZOLDictionary<UnicodeString, Integer>;

namespace ZOLDetail {

void RaiseDuplicateItem()
{
    throw EListError(UnicodeString(SGenericDuplicateItem));
}

void RaiseItemNotFound()
{
    throw EListError(UnicodeString(SGenericItemNotFound));
}

void RaiseInvalidCast()
{
    throw EInvalidCast();
}

} // namespace ZOLDetail
