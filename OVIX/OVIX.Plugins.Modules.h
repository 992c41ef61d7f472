#pragma once

// What a library file must be before the plug-in host loads it, and the record that names the module in
// which the program crashed.
//
// Loading a library runs its code (its constructors), so a module is checked before it is opened: it is
// a regular "*.so" file in the plug-in folder or one of its direct subfolders (compared by canonical
// path, so "..", links leading out and relative names fail), owned by the user or by root and writable
// by nobody else, in folders that follow the same rule, and an ELF shared object of the program's own
// class, byte order and machine. The host then opens it by that absolute canonical path alone, so no
// search path takes part. A loaded module is trusted code: the checks keep out files that are not where
// and what a plug-in must be, not hostile plug-ins.
//
// A fault inside a module (SIGSEGV, SIGBUS, SIGILL, SIGFPE) cannot be recovered from. The crash guard
// writes the faulting module's file name to the crash record and lets the signal take its course
// (the handler that was there before, or the default); the next start reads and removes the record.

#include "OS.Library.h"
#include "RTL.Types.h"

// Empty when AFileName may be loaded as a module of the plug-in folder APluginFolder; else why not.
// ACanonicalName gets the absolute canonical name to open.
[[nodiscard]] UnicodeString CheckPluginModuleFile(const UnicodeString& AFileName,
                                                  const UnicodeString& APluginFolder,
                                                  UnicodeString& ACanonicalName);

class TOVIXPluginCrashGuard
{
public:
    TOVIXPluginCrashGuard() = delete;

    // Installs the signal handlers once; the record is written to ARecordFileName.
    static void Install(const UnicodeString& ARecordFileName);
    // The address range of a module loaded from AFileName (its canonical name) with its code kept
    // mapped: a fault there is recorded, also after the module was freed. Up to 64 modules.
    static void AddModule(const UnicodeString& AFileName);
    // The module named by the record, which is removed; empty when there is none.
    [[nodiscard]] static UnicodeString TakeRecord(const UnicodeString& ARecordFileName);
};
