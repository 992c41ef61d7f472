#pragma once

// The message of the Exception a call raises, as UTF-8 so that a failing comparison prints it.

#include "RTL.Exceptions.h"
#include "RTL.Strings.h"

#include <string>

// Empty when ACall raises nothing.
template <class F> std::string MessageOf(F&& ACall)
{
    try {
        ACall();
    } catch (const Exception& E) {
        return UTF8Encode(E.Message());
    }
    return {};
}
