#include "OS.Library.h"

#include "RTL.Strings.h"

#include <dlfcn.h>

namespace {

// dlerror clears its text when read, so the text of the last failure is kept per thread.
thread_local UnicodeString LastError;

void KeepError()
{
    const char* Text = dlerror();
    LastError = Text ? UTF8ToString(Text) : UnicodeString();
}

} // namespace

HMODULE LoadLibrary(const UnicodeString& AFileName, bool AKeepMapped)
{
    dlerror();
    HMODULE Module = dlopen(UTF8Encode(AFileName).c_str(), RTLD_NOW | RTLD_LOCAL | (AKeepMapped ? RTLD_NODELETE : 0));
    if (Module)
        LastError.clear();
    else
        KeepError();
    return Module;
}

bool FreeLibrary(HMODULE AModule)
{
    if (dlclose(AModule) == 0) return true;
    KeepError();
    return false;
}

void* GetProcAddress(HMODULE AModule, const char* AName)
{
    dlerror();
    void* Address = dlsym(AModule, AName);
    if (!Address) KeepError();
    return Address;
}

void* FindLoadedSymbol(const char* AName)
{
    return GetProcAddress(RTLD_DEFAULT, AName);
}

UnicodeString LibraryErrorText()
{
    return LastError;
}
