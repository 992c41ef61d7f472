#pragma once

// Small helpers of the resource, style and property-path tests.

#include "RTL.Exceptions.h"

#include <memory>

// A new object of T, freed with the pointer.
template <class T, class... A> std::unique_ptr<T> Make(A... AArgs)
{
    return std::unique_ptr<T>(T::Create(AArgs...));
}

// The message of the E that ACall raises; "<no error>" when it raises nothing.
template <class E, class F> UnicodeString MessageOf(F&& ACall)
{
    try {
        ACall();
    } catch (const E& Error) {
        return Error.Message();
    }
    return u"<no error>";
}
