#pragma once

// The lowest layer of the base library: the invariant format settings, the three-state setting type,
// operating-system checks and the version text, library loading through tables of entry points, small
// process helpers, window queries, interface helpers and the exception-proof calls of Safe.

#include "OS.Library.h"
#include "OS.Version.h"
#include "RTL.FormatSettings.h"
#include "RTL.Objects.h"
#include "RTL.Sets.h"
#include "UI.Messages.h"

#include <cstdlib>
#include <functional>
#include <memory>

// The process-wide invariant format settings: every number and date conversion that must not depend on
// the user's locale (string routines, settings files, XML, expressions) passes these.
[[nodiscard]] const TFormatSettings& InvariantFormatSettings();

// Types

// The three-state setting: Default means the caller's default. Stored as 0, 1, 2.
RTL_ENUM(TZOLBoolean, Default, False, True);

[[nodiscard]] bool TZOLBooleanToBoolean(TZOLBoolean AValue, bool ADefault);
// Never gives Default.
[[nodiscard]] TZOLBoolean BooleanToTZOLBoolean(bool AValue);

// An object's address as an opaque handle.
using TObjHandle = NativeUInt;
using TZOLStringEnumProc = std::function<void(const UnicodeString&)>;
template <typename T> using TConsumerC = std::function<void(const T&)>;

// The object behind an interface.
struct IObject : public IInterface
{
    RTL_INTERFACE(IObject, IInterface, "{3DDF75A3-9B4F-413E-BC2F-6FD55958FF21}")
    [[nodiscard]] virtual TObject* GetObject() = 0;
};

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
// E_FAIL when there is no last error, else the error code in the low 16 bits of 0x8007xxxx.
[[nodiscard]] HRESULT zoGetLastErrorHResult();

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

// Holds a flag set for its lifetime.
class TFlagScope
{
public:
    explicit TFlagScope(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
};

// Windows and other processes

// The class name, at most 64 characters; empty when the window cannot be read.
[[nodiscard]] UnicodeString zoGetWindowClassName(HWND AWnd);
// A top-level window of the class, whatever its caption; nullptr for none.
[[nodiscard]] HWND zoFindWindow(const UnicodeString& AClassName);
// The window's screen rectangle; all zero when it cannot be read.
[[nodiscard]] TRect zoGetWindowRect(HWND AWnd);
// The file name of the program that runs the window's process; false, with AFileName empty, for nil or
// when that process cannot be inspected.
bool zoGetWindowProcessFileName(HWND AWnd, UnicodeString& AFileName);

// Interface helpers. The receiving pointer gets the interface with a reference added, or nullptr.

// Asks an interface for another; nil supports nothing.
bool zoSupports(IInterface* AIntf, const TGUID& AIID, void** AObj);
template <class I> bool zoSupports(IInterface* AIntf, TInterfacePtr<I>& AObj)
{
    return zoSupports(AIntf, I::IID, AObj.ReleaseAndGetAddressOf());
}
// Asks an object, through its interface table or its own QueryInterface.
bool zoSupportsObject(TObject* AObj, const TGUID& AIID, void** AIntf);
template <class I> bool zoSupportsObject(TObject* AObj, TInterfacePtr<I>& AIntf)
{
    return zoSupportsObject(AObj, I::IID, AIntf.ReleaseAndGetAddressOf());
}
// E_NOINTERFACE for nil, else the interface's own answer.
[[nodiscard]] HRESULT zoQueryInterface(IInterface* AIntf, const TGUID& AIID, void** AObj);
// E_HANDLE for nil, S_OK or E_NOINTERFACE.
[[nodiscard]] HRESULT zoObjectQueryInterface(TObject* AObj, const TGUID& AIID, void** AIntf);
// A new GUID in its 38-character braced form.
[[nodiscard]] UnicodeString zoCreateGUIDString();

// Calls that never let an exception out.
class Safe
{
public:
    Safe() = delete;

    // The same reference, else A's own Equals(B); false for nil A or when Equals raises.
    [[nodiscard]] static bool Equals(const TObject* A, const TObject* B) noexcept;
    // Calls AMethod when it is assigned and swallows what it raises.
    template <class TMethod> static void Call(const TMethod& AMethod) noexcept
    {
        try {
            if (AMethod) AMethod();
        } catch (...) {
        }
    }
    // Releases the reference and clears it; a release that raises leaves it cleared, and is not repeated.
    template <class I> static void Release(TInterfacePtr<I>& AIntf) noexcept
    {
        I* Intf = AIntf.get();
        if (!Intf) return;
        // The extra reference keeps the object alive while the variable lets go of its own.
        Intf->_AddRef();
        AIntf.Reset();
        try {
            Intf->_Release();
        } catch (...) {
        }
    }
    // Clears a reference without releasing what it points to (an object that is already being destroyed).
    template <class I> static void Clear(TInterfacePtr<I>& ARef) noexcept { std::construct_at(&ARef); }
    template <class T> static void Clear(T*& ARef) noexcept { ARef = nullptr; }
    // The object's ToString, empty for nil or when ToString raises.
    [[nodiscard]] static UnicodeString ToString(const TObject* AObj) noexcept;
};
