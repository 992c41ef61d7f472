#pragma once

// Shared libraries: the counterpart of the module-loading calls, on dlopen.

#include "RTL.Types.h"

using HMODULE = void*;

// Loads a library now, with its own symbols kept local; nullptr on failure, with the loader's message
// in LibraryErrorText. AKeepMapped keeps its code mapped after FreeLibrary, for objects of the library
// that outlive it.
[[nodiscard]] HMODULE LoadLibrary(const UnicodeString& AFileName, bool AKeepMapped = false);
bool FreeLibrary(HMODULE AModule);
[[nodiscard]] void* GetProcAddress(HMODULE AModule, const char* AName);
// A symbol of the program or of a library already loaded into it; no library is loaded.
[[nodiscard]] void* FindLoadedSymbol(const char* AName);
// The loader's message for the calling thread's last failed call above, empty when there is none.
[[nodiscard]] UnicodeString LibraryErrorText();
