#include "ZOL.Utils.Common.h"

#include "OS.Process.h"
#include "RTL.Conversions.h"
#include "RTL.Exceptions.h"
#include "RTL.Strings.h"
#include "UI.Windows.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include <cstring>

namespace {

// The optional entry points that only exist under Wine, looked up once in the running program.
struct TWineEntryPoints
{
    using TTextFunction = const char* (*)();
    TTextFunction GetVersion = reinterpret_cast<TTextFunction>(FindLoadedSymbol("wine_get_version"));
    TTextFunction GetBuildId = reinterpret_cast<TTextFunction>(FindLoadedSymbol("wine_get_build_id"));
};

const TWineEntryPoints& WineEntryPoints()
{
    static const TWineEntryPoints EntryPoints;
    return EntryPoints;
}

} // namespace

const TFormatSettings& InvariantFormatSettings()
{
    static const TFormatSettings Settings = TFormatSettings::Invariant();
    return Settings;
}

// Types

bool TZOLBooleanToBoolean(TZOLBoolean AValue, bool ADefault)
{
    switch (AValue) {
    case TZOLBoolean::False:
        return false;
    case TZOLBoolean::True:
        return true;
    default:
        return ADefault;
    }
}

TZOLBoolean BooleanToTZOLBoolean(bool AValue)
{
    return AValue ? TZOLBoolean::True : TZOLBoolean::False;
}

// Operating system

bool IsWinVersionOrLater(const TOSVersion& AVersion, Integer AMajor, Integer AMinor, Integer ABuild)
{
    if (AVersion.Major != AMajor) return AVersion.Major > AMajor;
    if (AVersion.Minor != AMinor) return AVersion.Minor > AMinor;
    return ABuild < 0 || AVersion.Build >= ABuild;
}

bool IsWinVersionOrLater(Integer AMajor, Integer AMinor, Integer ABuild)
{
    return IsWinVersionOrLater(OSVersion(), AMajor, AMinor, ABuild);
}

const UnicodeString& zoGetOSVersionText()
{
    static const UnicodeString Text = [] {
        const TOSVersion& Version = OSVersion();
        UnicodeString Result = Version.Name;
        if (TZOLProcess::IsArm()) Result += u" on Arm ";
        Result += Format(u" / %d.%d.%d", {Version.Major, Version.Minor, Version.Build});
        const TWineEntryPoints& Wine = WineEntryPoints();
        if (Wine.GetVersion && Wine.GetBuildId) {
            Result += u" / Wine: " + UTF8ToString(Wine.GetVersion());
            Result += Format(u" (%s)", {UTF8ToString(Wine.GetBuildId())});
        }
        return Result;
    }();
    return Text;
}

bool IsWine()
{
    return WineEntryPoints().GetVersion != nullptr;
}

bool TZOLProcess::IsArm()
{
#if defined(__x86_64__)
    const std::string& Machine = OSVersion().Machine;
    return Machine == "aarch64" || Machine == "arm64";
#else
    return false;
#endif
}

Cardinal zoSetErrorMode(Cardinal AMode)
{
    Cardinal OldMode = 0;
    if (SetThreadErrorMode(AMode, &OldMode)) return OldMode;
    return GetThreadErrorMode();
}

HMODULE zoLoadLibrary(const UnicodeString& AFileName, UnicodeString* AErrorText)
{
    struct TErrorModeScope
    {
        Cardinal OldMode = zoSetErrorMode(SEM_FAILCRITICALERRORS);
        ~TErrorModeScope() { zoSetErrorMode(OldMode); }
    } ErrorMode;
    HMODULE Module = LoadLibrary(AFileName);
    if (AErrorText) {
        *AErrorText = Module ? UnicodeString()
                             : zoStringReplace(LibraryErrorText(), AFileName, zoExtractFileName(AFileName),
                                               false, false);
    }
    return Module;
}

void zoFreeLibrary(HMODULE& AHandle)
{
    if (!AHandle) return;
    HMODULE Handle = AHandle;
    AHandle = nullptr;
    FreeLibrary(Handle);
}

void* zoGetProcAddress(HMODULE AModule, const char* AName, bool& AAllFound)
{
    void* Address = GetProcAddress(AModule, AName);
    AAllFound = AAllFound && Address != nullptr;
    return Address;
}

UnicodeString zoGetLastErrorText()
{
    return SysErrorMessage(GetLastError());
}

HRESULT zoGetLastErrorHResult()
{
    const int Code = GetLastError();
    if (Code == 0) return E_FAIL;
    return HRESULT(0x80070000u | (Cardinal(Code) & 0xFFFF));
}

// Process helpers

UnicodeString zoPointerToHex(UInt64 AValue)
{
    return IntToHex(AValue, 16);
}

UnicodeString zoPointerToHex(const void* AValue)
{
    return zoPointerToHex(UInt64(reinterpret_cast<NativeUInt>(AValue)));
}

bool zoTrimWorkingSet()
{
    return TrimWorkingSet();
}

void zoZeroMemory(void* ABuffer, size_t ASize)
{
    std::memset(ABuffer, 0, ASize);
}

// Windows and other processes

UnicodeString zoGetWindowClassName(HWND AWnd)
{
    Char Buffer[65] = {};
    return UnicodeString(Buffer, size_t(GetClassName(AWnd, Buffer, 65)));
}

HWND zoFindWindow(const UnicodeString& AClassName)
{
    return FindWindow(AClassName.c_str(), nullptr);
}

TRect zoGetWindowRect(HWND AWnd)
{
    TRect Result;
    if (!GetWindowRect(AWnd, Result)) Result = TRect();
    return Result;
}

bool zoGetWindowProcessFileName(HWND AWnd, UnicodeString& AFileName)
{
    AFileName.clear();
    Cardinal ProcessId = 0;
    if (!AWnd || !GetWindowThreadProcessId(AWnd, &ProcessId)) return false;
    return GetProcessFileName(ProcessId, AFileName);
}

// Interface helpers

bool zoSupports(IInterface* AIntf, const TGUID& AIID, void** AObj)
{
    return Supports(AIntf, AIID, AObj);
}

bool zoSupportsObject(TObject* AObj, const TGUID& AIID, void** AIntf)
{
    return Supports(AObj, AIID, AIntf);
}

HRESULT zoQueryInterface(IInterface* AIntf, const TGUID& AIID, void** AObj)
{
    if (!AIntf) {
        *AObj = nullptr;
        return E_NOINTERFACE;
    }
    return AIntf->QueryInterface(AIID, AObj);
}

HRESULT zoObjectQueryInterface(TObject* AObj, const TGUID& AIID, void** AIntf)
{
    if (!AObj) {
        *AIntf = nullptr;
        return E_HANDLE;
    }
    return Supports(AObj, AIID, AIntf) ? S_OK : E_NOINTERFACE;
}

UnicodeString zoCreateGUIDString()
{
    return GUIDToString(TGUID::NewGuid());
}

// Safe

bool Safe::Equals(const TObject* A, const TObject* B) noexcept
{
    if (A == B) return true;
    try {
        return A && A->Equals(B);
    } catch (...) {
        return false;
    }
}

UnicodeString Safe::ToString(const TObject* AObj) noexcept
{
    try {
        return AObj ? AObj->ToString() : UnicodeString();
    } catch (...) {
        return {};
    }
}
