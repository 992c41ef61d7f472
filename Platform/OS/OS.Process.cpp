#include "OS.Process.h"

#include "RTL.Strings.h"

#include <malloc.h>
#include <unistd.h>

#include <string>

namespace {

thread_local Cardinal ThreadErrorMode = 0;

} // namespace

bool SetThreadErrorMode(Cardinal AMode, Cardinal* AOldMode)
{
    if (AOldMode) *AOldMode = ThreadErrorMode;
    ThreadErrorMode = AMode;
    return true;
}

Cardinal GetThreadErrorMode()
{
    return ThreadErrorMode;
}

bool TrimWorkingSet()
{
    malloc_trim(0);
    return true;
}

bool GetProcessFileName(Cardinal AProcessId, UnicodeString& AFileName)
{
    AFileName.clear();
    if (AProcessId == 0) return false;
    std::string Link = "/proc/" + std::to_string(AProcessId) + "/exe";
    char Buffer[4096];
    ssize_t Length = readlink(Link.c_str(), Buffer, sizeof(Buffer));
    if (Length <= 0 || size_t(Length) >= sizeof(Buffer)) return false;
    AFileName = UTF8ToString(std::string_view(Buffer, size_t(Length)));
    return true;
}
