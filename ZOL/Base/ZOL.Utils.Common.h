#pragma once

// The lowest layer of the base library: the invariant format settings, the three-state setting type,
// operating-system checks and the version text, library loading through tables of entry points, and
// small process helpers.

#include "OS.Library.h"
#include "OS.Version.h"
#include "RTL.FormatSettings.h"

#include <cstdlib>
#include <functional>

// The process-wide invariant format settings: every number and date conversion that must not depend on
// the user's locale (string routines, settings files, XML, expressions) passes these.
[[nodiscard]] const TFormatSettings& InvariantFormatSettings();

// Types

// The three-state setting: Default means the caller's default. Stored as 0, 1, 2.
enum class TZOLBoolean : Byte
{
    Default,
    False,
    True
};

[[nodiscard]] bool TZOLBooleanToBoolean(TZOLBoolean AValue, bool ADefault);
// Never gives Default.
[[nodiscard]] TZOLBoolean BooleanToTZOLBoolean(bool AValue);

// An object's address as an opaque handle.
using TObjHandle = NativeUInt;
using TZOLStringEnumProc = std::function<void(const UnicodeString&)>;
template <typename T> using TConsumerC = std::function<void(const T&)>;

// Operating system

// Compares with the running system's version record (OSVersion: the kernel's numbers here). A negative
// ABuild accepts any build of AMajor.AMinor.
[[nodiscard]] bool IsWinVersionOrLater(Integer AMajor, Integer AMinor, Integer ABuild);
[[nodiscard]] bool IsWinVersionOrLater(const TOSVersion& AVersion, Integer AMajor, Integer AMinor,
                                       Integer ABuild);
// "<product name>[ on Arm ] / <major>.<minor>.<build>[ / Wine: <version> (<build id>)]", built once.
// The log writes it at start-up; the about dialog shows it.
[[nodiscard]] const UnicodeString& zoGetOSVersionText();
// True when the program runs under Wine.
[[nodiscard]] bool IsWine();

class TZOLProcess
{
public:
    TZOLProcess() = delete;
    // True when this x86-64 program runs emulated on an Arm machine.
    [[nodiscard]] static bool IsArm();
};

// Sets the calling thread's error mode; returns the previous one.
Cardinal zoSetErrorMode(Cardinal AMode);
// Loads a library with critical-error dialogs off (the error mode is restored afterwards). On failure
// the result is nullptr and AErrorText, when given, receives the loader's message naming the file
// without its folder; on success it is emptied. The current directory is never changed.
[[nodiscard]] HMODULE zoLoadLibrary(const UnicodeString& AFileName, UnicodeString* AErrorText = nullptr);
// Frees a loaded library and clears the handle; nothing for nullptr.
void zoFreeLibrary(HMODULE& AHandle);
// Resolves one export. AAllFound stays true only while every export of a table was found, so a caller
// resolves a whole table and tests the flag once.
[[nodiscard]] void* zoGetProcAddress(HMODULE AModule, const char* AName, bool& AAllFound);
// The system message for the calling thread's last error.
[[nodiscard]] UnicodeString zoGetLastErrorText();

// Process helpers

// 16 upper-case hexadecimal digits.
[[nodiscard]] UnicodeString zoPointerToHex(UInt64 AValue);
[[nodiscard]] UnicodeString zoPointerToHex(const void* AValue);
// Lets the system take back memory the process holds but does not use.
bool zoTrimWorkingSet();
void zoZeroMemory(void* ABuffer, size_t ASize);

// Frees a block from malloc; the variable is cleared before the block goes.
template <typename T> void FreeMemAndNil(T*& P)
{
    T* Block = P;
    P = nullptr;
    std::free(Block);
}
