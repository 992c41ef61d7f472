/*
 * Reports the program's errors along two paths. A fatal signal or std::terminate goes to
 * WriteCrash, which writes the log and a small crash record through descriptors opened beforehand,
 * and then the process ends; at the next start Install reads that record back, empties it and
 * posts the report to be shown. An exception from the message loop goes through
 * HandleCurrentException while the program runs on. Both paths meet in zoHandleCrashReport, which
 * logs, filters and trims the report before ShowReport builds the form. Install must run first,
 * since it sets up the state, the handlers and the hook.
 */
#include "ZOL.UI.CrashReport.h"

#include "ZOL.Log.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Version.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Math.h"
#include "ZOL.Utils.Shell.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Application.h"
#include "UI.Controls.h"

#include "RTL.Encoding.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <new>
#include <span>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

RTL_REGISTER_CLASS(TZOLCrashReportForm);

namespace {

// AddEntryHead spells the same tag out as "E/App:", because it builds its text without these
// strings; a change here needs the same change there.
constexpr UnicodeStringView SLogTag = u"App";

// Compared with the class name exactly.
constexpr UnicodeStringView SIgnoredClasses[] = {u"EZOLExpressionCompiler",
                                                 u"EZOLSQLiteError",
                                                 u"EZOLWebError",
                                                 u"EZOLXMLException",
                                                 u"EVOZDockSiteCannotReleaseForm",
                                                 u"EXEVException",
                                                 u"EClipboardException",
                                                 u"EConvertError",
                                                 u"EDBEditError",
                                                 u"EExternalException",
                                                 u"EFOpenError",
                                                 u"EHelpSystemException",
                                                 u"EHttpError",
                                                 u"EIniFileException",
                                                 u"EInvalidGraphicOperation",
                                                 u"EInvalidInsert",
                                                 u"EInvalidOp",
                                                 u"ENotSupportedException",
                                                 u"EOleException",
                                                 u"ERangeError",
                                                 u"EScrobblerServiceConnectionError",
                                                 u"EVariantTypeCastError",
                                                 u"EVKError",
                                                 u"EWriteError",
                                                 u"EZipException",
                                                 u"Unknown"};
// A match here does more than filter the one report: zoIsExceptionFiltered also switches exception
// catching off, so later reports are filtered too, whatever their class.
constexpr UnicodeStringView SResourceClasses[] = {u"ENotEnoughGraphicResources", u"EOSError", u"EOutOfMemory",
                                                  u"EOutOfResources"};
// Foreign modules whose crashes are not the program's own: audio servers and drivers, media plug-ins,
// the desktop's and the display's libraries, the C library.
constexpr UnicodeStringView SIgnoredModules[] = {
    u"libasound.so",        u"libpulse.so",   u"libpipewire-0.3.so", u"libjack.so",
    u"libgstreamer-1.0.so", u"libgio-2.0.so", u"libglib-2.0.so",     u"libX11.so",
    u"libxcb.so",           u"libGLX",        u"libnvidia-",         u"libc.so.6"};
// The spelling must equal the names that AddHeaderFields uses, case included. A name that the
// report does not contain is simply not found, which does no harm.
constexpr UnicodeStringView SRemovedFields[] = {
    u"computer name",   u"registered owner",   u"wts client name",   u"callstack crc",    u"compiled with",
    u"exec. date/time", u"largest free block", u"madExcept version", u"exception number", u"process id"};

bool IsOneOf(UnicodeStringView AName, std::span<const UnicodeStringView> AList)
{
    return std::find(AList.begin(), AList.end(), AName) != AList.end();
}

// ---- The state the signal handler reads ----

// The descriptors are opened outside the handler; -1 while there is none.
std::atomic<int> GLogFd{-1};
// Stays -1 when the record cannot be opened or emptied; WriteCrash then writes the log entry
// alone.
std::atomic<int> GRecordFd{-1};
// Local time minus UTC, in seconds, as at the last log name change.
std::atomic<long> GUtcOffset{0};
// Set by Install to the thread that calls it. While it is 0 no thread matches, and entries carry a
// thread number instead of "Main".
pid_t GMainTid = 0;
// Shared by FatalSignal and Terminated and not cleared again, so one crash at most is written in
// the life of the process.
std::atomic_flag GCrashing = ATOMIC_FLAG_INIT;
// 0 until Install runs; AddHeaderFields then leaves the start time empty.
TDateTime GStartTime = 0;

// Does the work that is unfit for a signal handler ahead of time: it opens the log and works out
// the time zone. localtime_r may take locks and read files, so the handler only adds the stored
// offset.
void LogFileNameChanged(const UnicodeString& AFileName)
{
    // O_APPEND puts each write at the current end of the file, so a crash entry does not overwrite
    // lines added through another descriptor. An empty name and a failed open both give -1, which
    // switches the crash entry in the log off.
    const int Fd = AFileName.empty()
                       ? -1
                       : open(UTF8Encode(AFileName).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    const time_t Now = time(nullptr);
    tm Local{};
    if (localtime_r(&Now, &Local)) GUtcOffset = Local.tm_gmtoff;
    // The new descriptor is published before the old one is closed, so GLogFd does not go on
    // holding a number that is closed here.
    if (const int Old = GLogFd.exchange(Fd); Old >= 0) close(Old);
}

// A text built without allocating: what does not fit is cut.
class TFixedText
{
public:
    // A null text adds nothing. WriteCrash relies on this for a missing module, which has to leave
    // an empty line in the record.
    TFixedText& Add(const char* AText)
    {
        for (; AText && *AText; ++AText)
            AddChar(*AText);
        return *this;
    }
    TFixedText& AddChar(char AChar)
    {
        // Characters past the 2048th are dropped without a sign. No terminating zero is stored;
        // WriteTo goes by FLength.
        if (FLength < sizeof(FData)) FData[FLength++] = AChar;
        return *this;
    }
    // AWidth is a minimum, not a limit: 7 with width 2 gives "07", and 2024 with width 2 stays
    // "2024". The digits come out lowest first, so the padding is added before they are copied in
    // reverse.
    TFixedText& AddDecimal(unsigned long AValue, int AWidth = 1, char APad = '0')
    {
        char Digits[24];
        int Count = 0;
        // The test stands at the end so that 0 still yields one digit.
        do {
            Digits[Count++] = char('0' + AValue % 10);
            AValue /= 10;
        } while (AValue);
        for (int I = Count; I < AWidth; ++I)
            AddChar(APad);
        while (Count)
            AddChar(Digits[--Count]);
        return *this;
    }
    // Writes the full width with leading zeros: on a 64-bit system 31 becomes 0x000000000000001F.
    // Each step shifts the wanted group of four bits down, highest first, and uses it as an index
    // into the digits.
    TFixedText& AddHex(uintptr_t AValue)
    {
        char Digits[2 + 2 * sizeof(uintptr_t) + 1] = "0x";
        for (size_t I = 0; I < 2 * sizeof(uintptr_t); ++I)
            Digits[2 + I] = "0123456789ABCDEF"[(AValue >> (4 * (2 * sizeof(uintptr_t) - 1 - I))) & 15];
        Digits[sizeof(Digits) - 1] = 0;
        return Add(Digits);
    }
    void WriteTo(int AFd) const
    {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped. A
        // negative descriptor writes nothing, and an error or a zero result ends the attempt,
        // since a crashing process must not spin here.
        for (size_t Done = 0; AFd >= 0 && Done < FLength;) {
            const ssize_t Written = write(AFd, FData + Done, FLength - Done);
            if (Written <= 0) return;
            Done += size_t(Written);
        }
    }

private:
    char FData[2048];
    size_t FLength = 0;
};

// The fields of a log entry up to its text: thread, local time, "E/App:".
void AddEntryHead(TFixedText& AText)
{
    // Asks the kernel for the thread number, the same way Install does for GMainTid, so that the
    // two can be compared.
    const pid_t Tid = pid_t(syscall(SYS_gettid));
    if (Tid == GMainTid)
        AText.Add("Main");
    else
        AText.Add("thread-").AddDecimal(unsigned(Tid), 4, ' ');
    timespec Now{};
    clock_gettime(CLOCK_REALTIME, &Now);
    // From here the date is worked out with integer arithmetic alone, as if the local time were
    // UTC; the library's conversion functions are not for use in a signal handler.
    const long long Seconds = Now.tv_sec + GUtcOffset.load();
    // Days to the civil date (proleptic Gregorian).
    const long long Days = Seconds >= 0 ? Seconds / 86400 : (Seconds - 86399) / 86400;
    // Days is rounded down, not towards zero, so this stays within 0 to 86399 before 1970 too: for
    // Seconds = -1, Days is -1 and the result is 86399.
    const long long SecondOfDay = Seconds - Days * 86400;
    // Counts days from 1 March of year 0 and splits them into eras of 400 years, which all have
    // 146097 days. Starting the year in March puts the leap day at its end. For 1 January 1970,
    // Days is 0, Z is 719468, Era is 4 and DayOfEra is 135080.
    const long long Z = Days + 719468, Era = (Z >= 0 ? Z : Z - 146096) / 146097;
    const long long DayOfEra = Z - Era * 146097;
    // Takes the leap days out before dividing by 365. In the example, (135080 - 92 + 3 - 0) / 365
    // gives year 369 of the era, and DayOfYear becomes 306.
    const long long YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const long long DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    // Month 0 is March and month 11 is February. The 153 is the length of five months in a row,
    // such as March to July; day 306 gives (5 * 306 + 2) / 153 = 10, January, and then Day = 306 -
    // 306 + 1 = 1.
    const long long MonthIndex = (5 * DayOfYear + 2) / 153;
    const long long Day = DayOfYear - (153 * MonthIndex + 2) / 5 + 1;
    const long long Month = MonthIndex < 10 ? MonthIndex + 3 : MonthIndex - 9;
    // January and February close the year that began in March, so they belong to the next calendar
    // year: 369 + 1600 + 1 = 1970.
    const long long Year = YearOfEra + Era * 400 + (Month <= 2);
    using U = unsigned long;
    AText.Add("\t").AddDecimal(U(Year), 4).Add(".").AddDecimal(U(Month), 2).Add(".").AddDecimal(U(Day), 2);
    AText.Add(" ").AddDecimal(U(SecondOfDay / 3600), 2).Add(":").AddDecimal(U(SecondOfDay / 60 % 60), 2);
    AText.Add(":").AddDecimal(U(SecondOfDay % 60), 2).Add(".").AddDecimal(U(Now.tv_nsec / 1000000), 3);
    AText.Add("\tE/App:\t");
}

// The crash's log entry with the backtrace of the calling thread, and its crash record. Safe in a
// signal handler.
void WriteCrash(const char* AClass, const char* AMessage, uintptr_t AAddress)
{
    const char* Module = nullptr;
    Dl_info Info{};
    // Finds the library or program that contains the address. Terminated passes 0, since it has no
    // faulting instruction, and then no module is named.
    if (AAddress && dladdr(reinterpret_cast<void*>(AAddress), &Info) && Info.dli_fname) {
        Module = Info.dli_fname;
        // Keeps the file name alone, so /usr/lib/libasound.so.2 becomes libasound.so.2. The
        // pointer still points into the loader's string, so nothing is copied or freed.
        if (const char* Slash = strrchr(Module, '/')) Module = Slash + 1;
        if (!*Module) Module = nullptr;
    }
    void* Frames[64];
    // Holds at most 64 frames, the innermost ones; the outer end of a deeper stack is left out.
    const int FrameCount = backtrace(Frames, 64);

    TFixedText Entry;
    AddEntryHead(Entry);
    Entry.Add("[").Add(AClass).Add("] ");
    if (Module && !strstr(AMessage, Module)) Entry.Add(Module).Add(": ");
    Entry.Add(AMessage).Add("\r\nCall stack:\r\n");
    const int LogFd = GLogFd.load();
    Entry.WriteTo(LogFd);
    // Writes straight to the descriptor, unlike backtrace_symbols, which allocates its result. It
    // must follow WriteTo, so that the frames stand below their heading.
    if (LogFd >= 0) backtrace_symbols_fd(Frames, FrameCount, LogFd);

    TFixedText Record;
    // One line each for class, message, module and address, in the order in which ReadRecord takes
    // them; the stack follows. The message goes in without the module, which zoHandleCrashReport
    // puts in front later.
    Record.Add(AClass).Add("\n").Add(AMessage).Add("\n").Add(Module).Add("\n").AddHex(AAddress).Add("\n");
    const int RecordFd = GRecordFd.load();
    // The descriptor stays open for the life of the process, so the file is cut to nothing and the
    // position set back first; otherwise remains of older content could follow the new record.
    if (RecordFd >= 0 && ftruncate(RecordFd, 0) == 0 && lseek(RecordFd, 0, SEEK_SET) == 0) {
        Record.WriteTo(RecordFd);
        backtrace_symbols_fd(Frames, FrameCount, RecordFd);
        // Pushes the record to the disk before the process ends, as the next start depends on it.
        fsync(RecordFd);
    }
}

// ---- The fatal signals ----

constexpr int SFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT};

// Takes the address of the interrupted instruction from the saved registers. On other processors
// the result is 0, and the report then has no module or address.
uintptr_t ProgramCounter(void* AContext)
{
    const auto* Context = static_cast<const ucontext_t*>(AContext);
#if defined(__x86_64__)
    return uintptr_t(Context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return uintptr_t(Context->uc_mcontext.pc);
#else
    (void)Context;
    return 0;
#endif
}

// Fills both texts for each signal in SFatalSignals. They are string literals, so the handler
// neither allocates nor frees them.
void SignalClassAndMessage(int ASignal, int ACode, const char*& AClass, const char*& AMessage)
{
    switch (ASignal) {
    case SIGSEGV:
        AClass = "EAccessViolation";
        AMessage = "Access violation (SIGSEGV)";
        return;
    case SIGBUS:
        AClass = "EBusError";
        AMessage = "Bus error (SIGBUS)";
        return;
    case SIGABRT:
        AClass = "EProgramAborted";
        AMessage = "The program was aborted (SIGABRT)";
        return;
    default:
        break;
    }
    // Reached for SIGFPE alone. The codes must not be looked at earlier, because the same numbers
    // mean other things for other signals. SIGFPE covers integer faults as well, hence the first
    // two cases.
    switch (ACode) {
    case FPE_INTDIV:
        AClass = "EDivByZero";
        AMessage = "Division by zero (SIGFPE)";
        return;
    case FPE_INTOVF:
        AClass = "EIntOverflow";
        AMessage = "Integer overflow (SIGFPE)";
        return;
    case FPE_FLTDIV:
        AClass = "EZeroDivide";
        AMessage = "Floating point division by zero (SIGFPE)";
        return;
    case FPE_FLTOVF:
        AClass = "EOverflow";
        AMessage = "Floating point overflow (SIGFPE)";
        return;
    case FPE_FLTUND:
        AClass = "EUnderflow";
        AMessage = "Floating point underflow (SIGFPE)";
        return;
    default:
        // Also takes SIGFPE with a code not listed above. EInvalidOp is one of the
        // SIgnoredClasses, so its report is reduced to the simple box at the next start.
        AClass = "EInvalidOp";
        AMessage = "Invalid floating point operation (SIGFPE)";
    }
}

void FatalSignal(int ASignal, siginfo_t* AInfo, void* AContext)
{
    // A second crash while the first one is written (in another thread, or in the writing itself)
    // takes the default action at once.
    if (!GCrashing.test_and_set()) {
        const char* Class = nullptr;
        const char* Message = nullptr;
        SignalClassAndMessage(ASignal, AInfo ? AInfo->si_code : 0, Class, Message);
        WriteCrash(Class, Message, ProgramCounter(AContext));
    }
    signal(ASignal, SIG_DFL);
    // The signal is blocked while its handler runs, so this one is delivered on return, now with
    // the default action. The process thus ends by the original signal, which its parent can see.
    raise(ASignal);
}

// ---- std::terminate ----

UnicodeString DemangledName(const std::type_info& AType)
{
    int Status = 0;
    // The returned buffer comes from malloc, so it has to be released with free, which accepts
    // null. If the call fails, the raw type name is used.
    char* Name = abi::__cxa_demangle(AType.name(), nullptr, nullptr, &Status);
    UnicodeString Result = UTF8ToString(Status == 0 && Name ? Name : AType.name());
    std::free(Name);
    return Result;
}

// The class and message of the exception being handled.
std::pair<UnicodeString, UnicodeString> CurrentException()
{
    try {
        // Throws the current exception again to sort it by type. With none being handled this
        // would itself end in std::terminate, so Terminated asks std::current_exception first.
        throw;
    } catch (const Exception& E) {
        return {E.ClassName(), E.Message()};
    } catch (const std::bad_alloc&) {
        // Must stand before std::exception, its base class. The name given here is one of
        // SResourceClasses, so running out of memory also switches catching off.
        return {u"EOutOfMemory", u"Out of memory"};
    } catch (const std::exception& E) {
        // typeid on a reference to a polymorphic object gives the type that was thrown, not
        // std::exception.
        return {DemangledName(typeid(E)), UTF8ToString(E.what())};
    } catch (...) {
        return {u"Unknown", u"An exception of an unknown kind"};
    }
}

[[noreturn]] void Terminated()
{
    if (!GCrashing.test_and_set()) {
        // std::terminate can also be called with no exception present, for example when a joinable
        // std::thread is destroyed.
        auto [Class, Message] = std::current_exception()
                                    ? CurrentException()
                                    : std::pair<UnicodeString, UnicodeString>{u"ETerminated", u""};
        if (Message.empty()) Message = u"The program ended on an error it did not handle (std::terminate)";
        // The two encoded strings are temporaries that live until the call returns, so the
        // pointers stay valid throughout WriteCrash.
        WriteCrash(UTF8Encode(Class).c_str(), UTF8Encode(Message).c_str(), 0);
    }
    // The entry is written: abort's SIGABRT must not write another one.
    signal(SIGABRT, SIG_DFL);
    std::abort();
}

// ---- The message loop ----

bool ApplicationException(TObject*)
{
    // The exception must still be in handling at this point, because CurrentException throws it
    // again to read it.
    TZOLCrashReporter::HandleCurrentException();
    return true;
}

// Reads the class, message, address and module from AReport, so these must be filled in before the
// call. It appends to the header and does not clear it, so a second call would double the fields.
void AddHeaderFields(TZOLCrashReport& AReport)
{
    // The buffer starts as zeros and its last byte is withheld from the call, so even a shortened
    // host name is terminated.
    char Host[256] = {};
    if (gethostname(Host, sizeof(Host) - 1) != 0) Host[0] = 0;
    const char* User = std::getenv("USER");
    auto& Header = AReport.BugReportHeader;
    Header.emplace_back(u"date/time", FormatDateTime(u"yyyy-mm-dd, hh:nn:ss", Now()));
    Header.emplace_back(u"computer name", UTF8ToString(Host));
    Header.emplace_back(u"registered owner", UTF8ToString(User ? User : ""));
    Header.emplace_back(u"operating system", zoGetOSVersionText());
    Header.emplace_back(u"program", ApplicationAssigned() ? Application()->ExeName() : UnicodeString());
    Header.emplace_back(u"version", GetAppVersionString());
    Header.emplace_back(u"process id", IntToStr(Integer(getpid())));
    Header.emplace_back(u"exec. date/time", GStartTime > 0
                                                ? FormatDateTime(u"yyyy-mm-dd, hh:nn:ss", GStartTime)
                                                : UnicodeString());
    Header.emplace_back(u"exception class", AReport.ExceptClass);
    Header.emplace_back(u"exception message", AReport.ExceptMessage);
    if (AReport.ExceptAddr)
        Header.emplace_back(u"exception address", u"0x" + IntToHex(Int64(AReport.ExceptAddr), 16));
    if (!AReport.ModuleName.empty()) Header.emplace_back(u"module", AReport.ModuleName);
}

} // namespace

// ---- TZOLCrashReport ----

UnicodeString TZOLCrashReport::HeaderValue(UnicodeStringView AName) const
{
    // Returns the first field whose name matches exactly, case included. An empty result can mean
    // either a missing field or one with an empty value.
    for (const auto& [Name, Value] : BugReportHeader)
        if (Name == AName) return Value;
    return {};
}

void TZOLCrashReport::HeaderDelete(UnicodeStringView AName)
{
    // Removes all fields with the name, not just the first.
    std::erase_if(BugReportHeader, [&](const auto& AField) { return AField.first == AName; });
}

// ---- The program's handler ----

bool zoIsExceptionFiltered(UnicodeStringView AClassName, UnicodeStringView AMessage)
{
    // Comes first: once catching is off, every report counts as filtered and the lists no longer
    // matter.
    if (!TZOLApplication::CatchExceptions()) return true;
    if (IsOneOf(AClassName, SIgnoredClasses)) return true;
    if (IsOneOf(AClassName, SResourceClasses)) {
        TZOLApplication::SetCatchExceptions(false);
        return true;
    }
    // Looks for the modules in the message text, so zoHandleCrashReport must have put the module
    // name there beforehand.
    for (UnicodeStringView Module : SIgnoredModules)
        if (zoContains(Module, AMessage, true)) return true;
    return false;
}

void zoHandleCrashReport(TZOLCrashReport& AReport, bool& AHandled)
{
    // Must precede the filter. "Access violation (SIGSEGV)" with module libasound.so.2 becomes
    // "libasound.so.2: Access violation (SIGSEGV)", which then matches libasound.so. The test
    // keeps a message that names its module from naming it twice.
    if (!AReport.ModuleName.empty() && !zoContains(AReport.ModuleName, AReport.ExceptMessage, false))
        AReport.ExceptMessage = AReport.ModuleName + u": " + AReport.ExceptMessage;
    const UnicodeString LogFileName = zoGetLogFileName();
    // Install marks a report from the last run as logged, because WriteCrash has already written
    // its entry.
    if (!AReport.Logged) {
        UnicodeString Text = Format(u"[%s] %s", {AReport.ExceptClass, AReport.ExceptMessage});
        if (!AReport.CallStack.empty()) Text += u"\r\nCall stack:\r\n" + AReport.CallStack;
        zoLogWrite(LogFileName, SLogTag, Text, true);
        AReport.Logged = true;
    }
    for (UnicodeStringView Field : SRemovedFields)
        AReport.HeaderDelete(Field);
    // A filtered report is still logged and still shown; it loses only the bug report and the full
    // box.
    if (zoIsExceptionFiltered(AReport.ExceptClass, AReport.ExceptMessage)) {
        AReport.CreateBugReport = false;
        AReport.ShowSetting = TZOLCrashShowSetting::ssSimpleBox;
    }
    if (!LogFileName.empty()) AReport.AdditionalAttachments.push_back(LogFileName);
    // Tells both callers to skip ShowReport, so no new form opens while the program is closing.
    if (TZOLApplication::IsTerminating()) AHandled = true;
}

// ---- TZOLCrashReportForm ----

namespace {

// The form's text, word-wrapped in its client area.
class TCrashReportText final : public TCustomControl
{
    RTL_CLASS_INLINE(TCrashReportText, TCustomControl)
public:
    TCrashReportText(TComponent* AOwner, const UnicodeString& AText) : TCustomControl(AOwner), FText(AText) {}

protected:
    void Paint() override
    {
        TRect R = ClientRect();
        // Leaves a margin of 12 on each side: a client area of 420 by 160 keeps 396 by 136 for the
        // text.
        R.Inflate(-12, -12);
        Canvas()->GetBrush()->SetStyle(TBrushStyle::bsClear);
        zoTextDraw(Canvas(), FText, R, TAlignment::taLeftJustify, TVerticalAlignment::taAlignTop, false,
                   false, true);
    }

private:
    UnicodeString FText;
};

} // namespace

TZOLCrashReportForm::TZOLCrashReportForm(TComponent* AOwner, const TZOLCrashReport& AReport)
    : TZOLCustomForm(AOwner)
{
    // The text is put together here and kept, so AReport need not outlive the constructor. The
    // simple box shows the message alone; the full one adds the header, the stack and the attached
    // files.
    FText = AReport.ExceptMessage;
    if (AReport.ShowSetting == TZOLCrashShowSetting::ssFullBox) {
        FText += u"\r\n";
        for (const auto& [Name, Value] : AReport.BugReportHeader)
            FText += u"\r\n" + Name + u": " + Value;
        if (!AReport.CallStack.empty()) FText += u"\r\n\r\nCall stack:\r\n" + AReport.CallStack;
        for (const UnicodeString& File : AReport.AdditionalAttachments)
            FText += u"\r\n\r\nThe log: " + File;
    }
    SetCaption(ApplicationAssigned() && !Application()->Title().empty() ? Application()->Title()
                                                                        : UnicodeString(u"Error"));
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, AReport.ShowSetting == TZOLCrashShowSetting::ssFullBox ? 640 : 420,
              AReport.ShowSetting == TZOLCrashShowSetting::ssFullBox ? 480 : 160);
    // The form owns the view and frees it along with itself.
    auto* View = TCrashReportText::Create(this, FText);
    View->SetAlign(TAlign::alClient);
    View->SetParent(this);
}

void TZOLCrashReportForm::DoClose(TCloseAction& AAction)
{
    inherited::DoClose(AAction);
    // Set after the inherited call so that it has the last word. ShowReport creates the form
    // without an owner, so closing has to free it; a pointer to the form must not be used after
    // that.
    AAction = TCloseAction::caFree;
}

// ---- TZOLCrashReporter ----

void TZOLCrashReporter::Install(const UnicodeString& ARecordFileName)
{
    // Later calls do nothing, even with another file name.
    static std::once_flag Once;
    std::call_once(Once, [&] {
        GStartTime = Now();
        GMainTid = pid_t(syscall(SYS_gettid));
        zoMaskFPUExceptions();
        zoResetFormatSettings();

        // Must come before the file is emptied below, or the last run's crash would be lost.
        std::optional<TZOLCrashReport> Previous = ReadRecord(ARecordFileName);
        zoForceDirectories(zoExtractFilePath(ARecordFileName));
        const int RecordFd = open(UTF8Encode(ARecordFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // Emptying the file keeps one crash from being reported at each later start. If that
        // fails, the descriptor is closed and GRecordFd keeps its -1.
        if (RecordFd >= 0 && ftruncate(RecordFd, 0) != 0) {
            close(RecordFd);
        } else {
            GRecordFd = RecordFd;
        }

        // backtrace loads its unwinder on first use, which allocates: not in the signal handler.
        void* Frame[1];
        (void)backtrace(Frame, 1);
        zoSetLogFileNameListener(&LogFileNameChanged);

        // The handlers run on a stack of their own, so that a stack overflow is reported too.
        static char AlternateStack[64 * 1024];
        stack_t Stack{};
        Stack.ss_sp = AlternateStack;
        Stack.ss_size = sizeof(AlternateStack);
        // An alternate stack belongs to one thread, here the one that calls Install. The buffer is
        // static because it must last as long as the handlers.
        sigaltstack(&Stack, nullptr);
        struct sigaction Action
        {};
        Action.sa_sigaction = &FatalSignal;
        // SA_SIGINFO passes the code and the registers that FatalSignal reads; without SA_ONSTACK
        // the stack set above would not be used.
        Action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        // No other signal is held back while the handler runs; GCrashing deals with a different
        // fatal signal that arrives meanwhile.
        sigemptyset(&Action.sa_mask);
        for (int Signal : SFatalSignals)
            sigaction(Signal, &Action, nullptr);
        std::set_terminate(&Terminated);
        TApplication::SetExceptionHook(&ApplicationException);

        if (Previous) {
            Previous->Logged = true;
            // Previous is a local variable, so the posted procedure carries its own copy. It is
            // mutable because zoHandleCrashReport changes the report.
            TZOLMainThread::RunPostponedProc([Report = *Previous]() mutable {
                bool Handled = false;
                zoHandleCrashReport(Report, Handled);
                if (!Handled) ShowReport(Report);
            });
        }
    });
}

TZOLCrashReport TZOLCrashReporter::ReportCurrentException()
{
    TZOLCrashReport Report;
    // Fills the class and message before AddHeaderFields reads them. The address, module and stack
    // keep their defaults, as a caught exception gives none of them here.
    std::tie(Report.ExceptClass, Report.ExceptMessage) = CurrentException();
    AddHeaderFields(Report);
    return Report;
}

void TZOLCrashReporter::HandleCurrentException()
{
    TZOLCrashReport Report = ReportCurrentException();
    bool Handled = false;
    zoHandleCrashReport(Report, Handled);
    if (!Handled) ShowReport(Report);
}

TZOLCrashReportForm* TZOLCrashReporter::ShowReport(const TZOLCrashReport& AReport)
{
    if (AReport.ShowSetting == TZOLCrashShowSetting::ssNothing) return nullptr;
    auto* Form = TZOLCrashReportForm::Create(nullptr, AReport);
    // Show does not wait for the box to be closed, so the caller goes on at once.
    Form->Show();
    return Form;
}

std::optional<TZOLCrashReport> TZOLCrashReporter::ReadRecord(const UnicodeString& AFileName)
{
    std::ifstream File(UTF8Encode(AFileName), std::ios::binary);
    std::string Class, Message, Module, Address;
    // A missing file and an empty one both end here, and this is the normal case: Install leaves
    // the file empty unless a crash follows.
    if (!std::getline(File, Class) || Class.empty()) return std::nullopt;
    std::getline(File, Message);
    std::getline(File, Module);
    std::getline(File, Address);
    TZOLCrashReport Report;
    Report.ExceptClass = UTF8ToString(Class);
    Report.ExceptMessage = UTF8ToString(Message);
    Report.ModuleName = UTF8ToString(Module);
    // Base 16 accepts the "0x" that AddHex writes. A record from Terminated gives 0, and
    // AddHeaderFields then adds no address.
    Report.ExceptAddr = NativeUInt(std::strtoull(Address.c_str(), nullptr, 16));
    // Everything after the fourth line is the stack. getline removes the line ends, so they are
    // put back in the form that the log and the box use.
    for (std::string Line; std::getline(File, Line);)
        Report.CallStack += UTF8ToString(Line) + u"\r\n";
    AddHeaderFields(Report);
    return Report;
}
