/*
 * Raises EInvalidCast out of line, so RTL.Delegates.h need not include RTL.Exceptions.h.
 */
#include "RTL.Delegates.h"

#include "RTL.Exceptions.h"

void RTLDetail::RaiseDelegateMismatch()
{
    throw EInvalidCast();
}
