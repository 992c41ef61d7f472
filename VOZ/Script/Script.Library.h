#pragma once

// The built-in library every script sees: basic types, constants, the string and array helpers, two
// predefined variables and the conversion, string, date, maths and variant functions. It is the first
// module of fsRTTIModules, so the global unit holds it before any host library.

#include "Script.Engine.h"

class TfsMethodHelper;

// The upper-cased name in a function's declaration: the handlers of a library module find their
// function by it.
[[nodiscard]] UnicodeString fsFunctionKey(UnicodeStringView ASyntax);

class TfsBuiltInFunctions final : public TfsRTTIModule
{
    RTL_CLASS(TfsBuiltInFunctions, TfsRTTIModule)
public:
    explicit TfsBuiltInFunctions(TfsScript* AScript);

private:
    // Every function of the library: dispatched by the called helper's name.
    Variant CallMethod(TObject* AInstance, TfsMethodHelper* ACaller);
};
