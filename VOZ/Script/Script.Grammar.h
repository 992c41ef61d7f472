#pragma once

// The grammar of the script language: a document (the program's resource "PASCALSCRIPT") with the
// tokenizer settings, the reserved words, the error messages and the productions that the compiler's
// first stage walks (Script.Compiler.h).
//
// Threads: the grammar document is shared read-only.

#include "Script.Compiler.h"

class TfsGramma
{
public:
    TfsGramma() = delete;
    // The shared grammar, loaded on first use.
    [[nodiscard]] static TfsXMLDocument* Pascal();
};
