#pragma once

// The crash reporter and the program's handler of what it reports.
//
// The reporter sees the exceptions that reach the message loop (TApplication::HandleException),
// std::terminate (an exception that nothing caught) and the fatal signals SIGSEGV, SIGBUS, SIGFPE and
// SIGABRT. Each becomes a TZOLCrashReport that zoHandleCrashReport logs under "App", strips of personal
// fields and filters; then the user is told in a window: the full box with the report, or the simple box
// with the message alone. Nothing is sent anywhere.
//
// When the window shows. An exception in the loop leaves the program running, so its window shows at
// once. After std::terminate or a fatal signal nothing in the process can be trusted (another thread may
// hold any lock, the heap may be broken), so those paths only write: the log entry with a backtrace,
// and the crash record, a small file that the next start reads and shows. The signal handler is
// async-signal-safe: it builds its text in fixed buffers and writes it to descriptors opened beforehand,
// then the signal takes its default action (a core dump where the system keeps one).

#include "ZOL.UI.Forms.Base.h"

#include "RTL.Strings.h"

#include <optional>
#include <utility>
#include <vector>

enum class TZOLCrashShowSetting : uint8_t
{
    ssFullBox,
    ssSimpleBox,
    ssNothing
};

struct TZOLCrashReport
{
    UnicodeString ExceptClass;
    UnicodeString ExceptMessage;
    // The code address the exception happened at; 0 for C++ exceptions, whose throw site is unknown here.
    NativeUInt ExceptAddr = 0;
    // The file (without folder) of the module that holds ExceptAddr; empty when unknown.
    UnicodeString ModuleName;
    // One frame a line; empty when none was taken.
    UnicodeString CallStack;
    // Name-value fields, in order.
    std::vector<std::pair<UnicodeString, UnicodeString>> BugReportHeader;
    std::vector<UnicodeString> AdditionalAttachments;
    bool CreateBugReport = true;
    TZOLCrashShowSetting ShowSetting = TZOLCrashShowSetting::ssFullBox;
    // The entry is in the log already (written when the crash happened).
    bool Logged = false;

    // The value of the field, empty when absent.
    [[nodiscard]] UnicodeString HeaderValue(UnicodeStringView AName) const;
    void HeaderDelete(UnicodeStringView AName);
};

// The exceptions that get the simple box without a report: all of them while CatchExceptions is off;
// the ignored classes and the resource exhaustion ones (which also switch CatchExceptions off for the
// rest of the run), both by exact class name; and a message naming a foreign module (ignoring case).
[[nodiscard]] bool zoIsExceptionFiltered(UnicodeStringView AClassName, UnicodeStringView AMessage);

// The program's handler: the module in front of the message, the log entry, the personal fields gone,
// the filter, the log file attached; AHandled is set while the application goes away.
void zoHandleCrashReport(TZOLCrashReport& AReport, bool& AHandled);

// The window that tells the user; it frees itself when closed.
class TZOLCrashReportForm : public TZOLCustomForm
{
    RTL_CLASS(TZOLCrashReportForm, TZOLCustomForm)
public:
    TZOLCrashReportForm(TComponent* AOwner, const TZOLCrashReport& AReport);

    // The message, and for the full box the report's fields, call stack and attachments.
    [[nodiscard]] const UnicodeString& Text() const noexcept { return FText; }

protected:
    [[nodiscard]] bool CanCloseByEscape() override { return true; }
    void DoClose(TCloseAction& AAction) override;

private:
    UnicodeString FText;
};

class TZOLCrashReporter
{
public:
    TZOLCrashReporter() = delete;

    // Once per process, before anything else runs: masks the floating-point exceptions, takes the
    // user's number and date formats, installs the handlers, and shows (from the message loop) what the
    // crash record of the previous run holds. ARecordFileName: the crash record; its folder is made.
    static void Install(const UnicodeString& ARecordFileName);

    // The report of the exception being handled: call it inside a catch block.
    [[nodiscard]] static TZOLCrashReport ReportCurrentException();
    // Reports the exception being handled, then shows the window unless the handler says not to.
    static void HandleCurrentException();
    // The window for a report, shown; nullptr for ssNothing.
    static TZOLCrashReportForm* ShowReport(const TZOLCrashReport& AReport);
    // The report a crash record file holds; none for a missing or empty file.
    [[nodiscard]] static std::optional<TZOLCrashReport> ReadRecord(const UnicodeString& AFileName);
};
