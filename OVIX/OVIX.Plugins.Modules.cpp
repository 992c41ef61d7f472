/*
 * Decides whether a file may be loaded as a plug-in module, and notes which module was executing
 * when the process crashes. CheckPluginModuleFile resolves the path, then tests its place,
 * ownership and ELF header. For the crash guard, Install prepares the record's file name and the
 * signal handlers, and AddModule enters the address range of a loaded module in a fixed table.
 * CrashHandler looks up the faulting instruction there and writes the module's name, which
 * TakeRecord later reads and deletes.
 */
#include "OVIX.Plugins.Modules.h"

#include "RTL.Strings.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <fstream>
#include <link.h>
#include <string>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

// ---- Checks ----

std::string Canonical(const std::string& APath)
{
    // realpath resolves links and ".." and fails for a path that does not exist, which gives the
    // empty string.
    char Buffer[PATH_MAX];
    return realpath(APath.c_str(), Buffer) ? std::string(Buffer) : std::string();
}

std::string ParentOf(const std::string& APath)
{
    // "/a/b" gives "/a", and both "/a" and "/" give "/".
    const auto Slash = APath.rfind('/');
    return Slash == 0 || Slash == std::string::npos ? std::string("/") : APath.substr(0, Slash);
}

// Owned by the user or root and writable by nobody else.
bool SafelyOwned(const struct stat& AStat)
{
    return (AStat.st_uid == geteuid() || AStat.st_uid == 0) && (AStat.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

struct TElfIdentity
{
    unsigned char Class = 0;
    unsigned char Data = 0;
    uint16_t Machine = 0;
    uint16_t Type = 0;
};

// The identity of an ELF file's header; false when it is none.
bool ReadElfIdentity(const std::string& AFileName, TElfIdentity& AIdentity)
{
    std::ifstream File(AFileName, std::ios::binary);
    // 20 bytes: the 16 of the identification, then e_type at offset 16 and e_machine at 18. A
    // shorter file fails the read.
    std::array<unsigned char, EI_NIDENT + 4> Header{};
    if (!File.read(reinterpret_cast<char*>(Header.data()), Header.size())) return false;
    if (std::memcmp(Header.data(), ELFMAG, SELFMAG) != 0) return false;
    AIdentity.Class = Header[EI_CLASS];
    AIdentity.Data = Header[EI_DATA];
    // e_type and e_machine follow the identification bytes in both classes, in the file's byte order.
    const auto Half = [&](size_t AOffset) {
        // The bytes 03 00 give 3 in a little-endian file, as 00 03 do in a big-endian one.
        return AIdentity.Data == ELFDATA2MSB ? uint16_t(Header[AOffset] << 8 | Header[AOffset + 1])
                                             : uint16_t(Header[AOffset + 1] << 8 | Header[AOffset]);
    };
    AIdentity.Type = Half(EI_NIDENT);
    AIdentity.Machine = Half(EI_NIDENT + 2);
    return true;
}

const TElfIdentity& ProgramIdentity()
{
    // Read once from the running executable, so no machine type is written into the code. If the
    // read fails, Class stays 0 and neither 32-bit nor 64-bit modules match.
    static const TElfIdentity Identity = [] {
        TElfIdentity Result;
        (void)ReadElfIdentity("/proc/self/exe", Result);
        return Result;
    }();
    return Identity;
}

// ---- The crash guard ----

constexpr size_t MaxModules = 64;
constexpr int GuardedSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

// One slot of the table. The range and name are plain fields that count only once Used is true,
// and the name is a fixed array so that the handler needs no heap.
struct TGuardedModule
{
    std::atomic<bool> Used{false};
    uintptr_t Begin = 0;
    uintptr_t End = 0;
    char Name[PATH_MAX] = {};
};

std::array<TGuardedModule, MaxModules> GModules;
char GRecordFileName[PATH_MAX] = {};
// Same order as GuardedSignals, so one index serves both.
struct sigaction GPreviousActions[std::size(GuardedSignals)];
std::atomic<bool> GInstalled{false};

// The address of the instruction that faulted, not of the memory it touched. On other processors 0
// lies in no module, so nothing is recorded but the earlier handler still gets its turn.
uintptr_t FaultAddress(void* AContext)
{
    [[maybe_unused]] const auto* Context = static_cast<const ucontext_t*>(AContext);
#if defined(__x86_64__)
    return uintptr_t(Context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return uintptr_t(Context->uc_mcontext.pc);
#else
    return 0;
#endif
}

// Async-signal-safe: only reads the table and uses open, write, close and sigaction.
void CrashHandler(int ASignal, siginfo_t*, void* AContext)
{
    const uintptr_t Address = FaultAddress(AContext);
    for (const TGuardedModule& Module : GModules) {
        if (!Module.Used.load(std::memory_order_acquire) || Address < Module.Begin || Address >= Module.End)
            continue;
        const int File = open(GRecordFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (File >= 0) {
            // Written without a terminator; TakeRecord goes by the number of bytes it reads.
            [[maybe_unused]] const ssize_t Written = write(File, Module.Name, strlen(Module.Name));
            close(File);
        }
        break;
    }
    // The fault happens again on return, under the handler that was there before.
    for (size_t I = 0; I < std::size(GuardedSignals); ++I)
        if (GuardedSignals[I] == ASignal) sigaction(ASignal, &GPreviousActions[I], nullptr);
}

// The start values make the first segment set both ends, and leave End below Begin when no module
// is found.
struct TRangeSearch
{
    const char* Name;
    uintptr_t Begin = UINTPTR_MAX;
    uintptr_t End = 0;
};

int FindRange(dl_phdr_info* AInfo, size_t, void* AData)
{
    auto* Search = static_cast<TRangeSearch*>(AData);
    // The comparison is by exact text, so the name must be the one the loader knows the module by.
    // Returning 0 goes on to the next module, 1 ends the search.
    if (!AInfo->dlpi_name || std::strcmp(AInfo->dlpi_name, Search->Name) != 0) return 0;
    for (ElfW(Half) I = 0; I < AInfo->dlpi_phnum; ++I) {
        const ElfW(Phdr)& Segment = AInfo->dlpi_phdr[I];
        if (Segment.p_type != PT_LOAD) continue;
        // The range spans all loaded segments and the gaps between them. With a load address of
        // 0x10000, segments at 0 of size 0x1000 and at 0x2000 of size 0x500 give 0x10000 up to,
        // not including, 0x12500.
        Search->Begin = std::min<uintptr_t>(Search->Begin, AInfo->dlpi_addr + Segment.p_vaddr);
        Search->End = std::max<uintptr_t>(Search->End, AInfo->dlpi_addr + Segment.p_vaddr + Segment.p_memsz);
    }
    return 1;
}

} // namespace

UnicodeString CheckPluginModuleFile(const UnicodeString& AFileName, const UnicodeString& APluginFolder,
                                    UnicodeString& ACanonicalName)
{
    // Cleared first and filled only at the end, so a refused file leaves no name behind. The
    // result is the reason for the refusal, or empty when the file is accepted.
    ACanonicalName.clear();
    const std::string Name = UTF8Encode(AFileName);
    if (Name.empty() || Name[0] != '/') return u"not an absolute file name";
    // Both paths are resolved before they are compared, so a link inside the folder is judged by
    // where it leads.
    const std::string Root = Canonical(UTF8Encode(APluginFolder));
    const std::string File = Canonical(Name);
    if (Root.empty()) return u"no plug-in folder";
    if (File.empty()) return u"not found";
    const std::string Folder = ParentOf(File);
    // One level of subfolders is allowed: under /p, /p/a.so and /p/x/a.so pass, and /p/x/y/a.so is
    // refused.
    if (Folder != Root && ParentOf(Folder) != Root) return u"outside the plug-in folder";
    if (File.size() < 3 || File.compare(File.size() - 3, 3, ".so") != 0) return u"not a \".so\" file";

    struct stat Stat
    {};
    if (stat(File.c_str(), &Stat) != 0 || !S_ISREG(Stat.st_mode)) return u"not a regular file";
    if (!SafelyOwned(Stat)) return u"writable by others or owned by another user";
    // Folders count too, since whoever can write to one can replace the file in it. The loop
    // reaches Root after one or two steps because of the location test above.
    for (std::string Dir = Folder;; Dir = ParentOf(Dir)) {
        if (stat(Dir.c_str(), &Stat) != 0 || !S_ISDIR(Stat.st_mode) || !SafelyOwned(Stat))
            return u"in a folder writable by others or owned by another user";
        if (Dir == Root) break;
    }

    TElfIdentity Identity;
    if (!ReadElfIdentity(File, Identity)) return u"not an ELF file";
    const TElfIdentity& Program = ProgramIdentity();
    if (Identity.Class != Program.Class || Identity.Data != Program.Data ||
        Identity.Machine != Program.Machine)
        return u"built for another machine";
    if (Identity.Type != ET_DYN) return u"not a shared object";
    ACanonicalName = UTF8ToString(File);
    return {};
}

// ---- TOVIXPluginCrashGuard ----

void TOVIXPluginCrashGuard::Install(const UnicodeString& ARecordFileName)
{
    const std::string Record = UTF8Encode(ARecordFileName);
    // Leaves room for the terminator. A longer name changes nothing and installs nothing.
    if (Record.size() >= sizeof(GRecordFileName)) return;
    std::memcpy(GRecordFileName, Record.c_str(), Record.size() + 1);
    // A later call only replaces the record's name. Installing twice would save CrashHandler as
    // its own predecessor, and a fault would then return to it forever.
    if (GInstalled.exchange(true)) return;
    struct sigaction Action
    {};
    Action.sa_sigaction = &CrashHandler;
    // SA_SIGINFO passes the context that FaultAddress reads. SA_ONSTACK uses the thread's
    // alternate stack where one is set up, which lets the handler run after a stack overflow.
    Action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&Action.sa_mask);
    for (size_t I = 0; I < std::size(GuardedSignals); ++I)
        sigaction(GuardedSignals[I], &Action, &GPreviousActions[I]);
}

void TOVIXPluginCrashGuard::AddModule(const UnicodeString& AFileName)
{
    const std::string Name = UTF8Encode(AFileName);
    if (Name.size() >= PATH_MAX) return;
    TRangeSearch Search{Name.c_str()};
    // The module must already be loaded, or no range is found and nothing is added.
    dl_iterate_phdr(&FindRange, &Search);
    if (Search.End <= Search.Begin) return;
    for (TGuardedModule& Module : GModules)
        if (Module.Used.load(std::memory_order_acquire) && Name == Module.Name) return;
    for (TGuardedModule& Module : GModules) {
        if (Module.Used.load(std::memory_order_acquire)) continue;
        Module.Begin = Search.Begin;
        Module.End = Search.End;
        std::memcpy(Module.Name, Name.c_str(), Name.size() + 1);
        // Set last with release order, so a handler that sees Used also sees the complete range
        // and name. When all 64 slots are taken, the module is left out.
        Module.Used.store(true, std::memory_order_release);
        return;
    }
}

UnicodeString TOVIXPluginCrashGuard::TakeRecord(const UnicodeString& ARecordFileName)
{
    const std::string Record = UTF8Encode(ARecordFileName);
    std::ifstream File(Record, std::ios::binary);
    if (!File) return {};
    std::string Name(PATH_MAX, '\0');
    File.read(Name.data(), std::streamsize(Name.size()));
    // A record shorter than the buffer ends the read early, and gcount tells how much of it is the
    // name.
    Name.resize(size_t(File.gcount()));
    File.close();
    // Deleted once read, so a crash is reported a single time.
    std::remove(Record.c_str());
    return UTF8ToString(Name);
}
