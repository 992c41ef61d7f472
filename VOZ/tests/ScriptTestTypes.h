/*
 * Registers the built-in type names with a script from one local table, so that test declarations
 * can use them. Several names may share a kind: Integer, Byte, Word and Cardinal are all fvtInt,
 * while Int64 has its own.
 */
#pragma once

// The type names of the built-in library, registered into a test scope.

#include "Script.Engine.h"

inline void AddScriptTestTypes(TfsScript* AScript)
{
    using enum TfsVarType;
    const struct
    {
        const char16_t* Name;
        TfsVarType Typ;
    } Types[] = {{u"Integer", fvtInt},     {u"Byte", fvtInt},     {u"Word", fvtInt},
                 {u"Cardinal", fvtInt},    {u"Int64", fvtInt64},  {u"Boolean", fvtBool},
                 {u"Extended", fvtFloat},  {u"Single", fvtFloat}, {u"Double", fvtFloat},
                 {u"TDateTime", fvtFloat}, {u"Char", fvtChar},    {u"string", fvtString},
                 {u"Variant", fvtVariant}, {u"array", fvtArray},  {u"Constructor", fvtConstructor}};
    for (const auto& Type : Types)
        AScript->AddType(Type.Name, Type.Typ);
}
