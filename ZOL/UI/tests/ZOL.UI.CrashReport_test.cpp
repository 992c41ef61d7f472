/*
 * Exercises crash reporting on two levels. The first group runs in the test process: it feeds
 * hand-made or freshly caught reports to the filter, the handler and the report window, then
 * checks the changed report, the log file and the window's text and pixels. The second group
 * installs the real handlers in a child process, lets it crash or start up after a crash, and has
 * the parent check the exit status and the files left behind. Log name, catch switch, exception
 * hook and application are process-wide, so they are put back before the next test.
 */
#include "ZOL.UI.CrashReport.h"

#include "TestWindows.h"

#include "ZOL.Log.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Application.h"

#include "UI.Application.h"
#include "UI.Screen.h"

#include "RTL.Encoding.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/mman.h>
#include <thread>

namespace {

// Binary mode keeps the \r\n pairs that the log checks compare. A file that can't be opened gives
// an empty string, so a missing log shows up as a failed search.
std::string FileContent(const std::filesystem::path& APath)
{
    std::ifstream File(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), {});
}

// Notes that the application's OnException ran.
class TExceptionWitness final : public TObject
{
    RTL_CLASS_INLINE(TExceptionWitness, TObject)
public:
    void Seen(TObject*, Exception*) { Ran = true; }
    bool Ran = false;
};

// Gives a test a temporary folder with its own log, plus a live application on top of the window
// set-up of TWindowTest.
class CrashReport : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        std::string Template = (std::filesystem::temp_directory_path() / "ovixcrash-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so Template holds the real folder name only
        // after this call.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        FFolder = Template;
        zoSetLogFileName(UTF8ToString((FFolder / "app.log").string()));
        (void)Application();
    }
    void TearDown() override
    {
        // Counting down keeps the indexes still to be visited valid when a deleted form leaves the
        // screen's list.
        for (Integer I = Screen()->CustomFormCount() - 1; I >= 0; --I)
            if (auto* Form = dynamic_cast<TZOLCrashReportForm*>(Screen()->CustomForms(I))) delete Form;
        // The switch is static and one test turns it off; left off, it would change the outcome of
        // the tests that follow.
        TZOLApplication::SetCatchExceptions(true);
        zoSetLogFileName(u"");
        delete Application();
        // The error_code overload reports a failed removal without throwing out of the teardown.
        std::error_code Error;
        std::filesystem::remove_all(FFolder, Error);
        TWindowTest::TearDown();
    }

    // Fills in class and message and leaves the other fields at their defaults.
    static TZOLCrashReport Report(UnicodeStringView AClass, UnicodeStringView AMessage)
    {
        TZOLCrashReport Result;
        Result.ExceptClass = UnicodeString(AClass);
        Result.ExceptMessage = UnicodeString(AMessage);
        return Result;
    }
    [[nodiscard]] std::string Log() const { return FileContent(FFolder / "app.log"); }

    std::filesystem::path FFolder;
};

TEST_F(CrashReport, TheFilterTakesTheListedClassesExactlyAndForeignModulesInAnyCase)
{
    struct TCase
    {
        const char16_t* Class;
        const char16_t* Message;
        bool Filtered;
    };
    for (const TCase& Case :
         {TCase{u"EConvertError", u"'x' is not a number", true},
          TCase{u"EconvertError", u"'x' is not a number", false}, TCase{u"Unknown", u"", true},
          TCase{u"EAccessViolation", u"LIBASOUND.SO.2: Access violation", true},
          TCase{u"EAccessViolation", u"ovixse: Access violation", false}})
        EXPECT_EQ(zoIsExceptionFiltered(Case.Class, Case.Message), Case.Filtered) << UTF8Encode(Case.Class);
    // None of the cases above, filtered or not, may turn catching off; that is kept for resource
    // exhaustion.
    EXPECT_TRUE(TZOLApplication::CatchExceptions());
}

TEST_F(CrashReport, ResourceExhaustionSwitchesCatchingOffForTheRestOfTheRun)
{
    // The filter call itself has the side effect, so it must come before the checks below.
    EXPECT_TRUE(zoIsExceptionFiltered(u"EOutOfMemory", u"Out of memory"));
    EXPECT_FALSE(TZOLApplication::CatchExceptions());
    // This class and message pass the filter while catching is on, so the reduced treatment below
    // comes from the switch alone.
    TZOLCrashReport Later = Report(u"EAccessViolation", u"ovixse: Access violation");
    bool Handled = false;
    zoHandleCrashReport(Later, Handled);
    EXPECT_FALSE(Later.CreateBugReport);
    EXPECT_EQ(Later.ShowSetting, TZOLCrashShowSetting::ssSimpleBox);
}

TEST_F(CrashReport, TheModuleGoesInFrontOfAMessageThatDoesNotNameIt)
{
    // std::pair decays the literals to pointers, which gives both entries one type although their
    // lengths differ; the braced list needs that.
    for (const auto& [Message, Expected] :
         {std::pair{u"Access violation", u"x.dll: Access violation"},
          std::pair{u"Access violation in x.dll", u"Access violation in x.dll"}}) {
        TZOLCrashReport R = Report(u"EAccessViolation", Message);
        R.ModuleName = u"x.dll";
        bool Handled = false;
        zoHandleCrashReport(R, Handled);
        EXPECT_EQ(R.ExceptMessage, Expected);
    }
}

TEST_F(CrashReport, TheHandlerLogsStripsThePersonalFieldsAndAttachesTheLog)
{
    TZOLCrashReport R;
    // A real throw is needed: ReportCurrentException works on the exception being handled, so it
    // has to be called inside the catch block.
    try {
        throw EInvalidOperation(u"Nothing to undo");
    } catch (...) {
        R = TZOLCrashReporter::ReportCurrentException();
    }
    EXPECT_EQ(R.ExceptClass, u"EInvalidOperation");
    // Both fields must be present before the handler runs; otherwise their absence afterwards
    // would not show that it removed them.
    EXPECT_FALSE(R.HeaderValue(u"computer name").empty());
    EXPECT_FALSE(R.HeaderValue(u"process id").empty());
    bool Handled = false;
    zoHandleCrashReport(R, Handled);
    EXPECT_FALSE(Handled);
    for (const char16_t* Field : {u"computer name", u"registered owner", u"wts client name", u"callstack crc",
                                  u"compiled with", u"exec. date/time", u"largest free block",
                                  u"madExcept version", u"exception number", u"process id"})
        EXPECT_TRUE(std::none_of(R.BugReportHeader.begin(), R.BugReportHeader.end(), [&](const auto& F) {
            return F.first == Field;
        })) << UTF8Encode(Field);
    EXPECT_EQ(R.HeaderValue(u"version"), u"v6.00.1505 Beta");
    EXPECT_EQ(R.ShowSetting, TZOLCrashShowSetting::ssFullBox);
    EXPECT_EQ(R.AdditionalAttachments, std::vector<UnicodeString>{zoGetLogFileName()});
    EXPECT_NE(Log().find("\tE/App:\t[EInvalidOperation] Nothing to undo\r\n"), std::string::npos) << Log();
}

TEST_F(CrashReport, NothingIsShownForAnExceptionWhileTheApplicationGoesAway)
{
    // TearDown deletes the application as well, so the test ends by calling Application() again to
    // have a new one in place.
    delete Application();
    TZOLCrashReport R = Report(u"EInvalidOperation", u"Late");
    bool Handled = false;
    zoHandleCrashReport(R, Handled);
    EXPECT_TRUE(Handled);
    (void)Application();
}

TEST_F(CrashReport, AnExceptionInTheLoopShowsItsWindowAtOnce)
{
    // Returning true marks the exception as dealt with, which is why OnException must stay silent
    // below.
    TApplication::SetExceptionHook([](TObject*) {
        TZOLCrashReporter::HandleCurrentException();
        return true;
    });
    TExceptionWitness Witness;
    Application()->OnException = TExceptionEvent(&Witness, &TExceptionWitness::Seen);
    try {
        throw EConvertError(u"'x' is not a number");
    } catch (...) {
        Application()->HandleException(nullptr);
    }
    // The hook is static and would outlive this test.
    TApplication::SetExceptionHook(nullptr);
    EXPECT_FALSE(Witness.Ran);
    TZOLCrashReportForm* Form = nullptr;
    for (Integer I = 0; I < Screen()->CustomFormCount() && !Form; ++I)
        Form = dynamic_cast<TZOLCrashReportForm*>(Screen()->CustomForms(I));
    ASSERT_NE(Form, nullptr);
    EXPECT_TRUE(Form->Visible());
    // An ignored class gets the simple box: the message alone.
    EXPECT_EQ(Form->Text(), u"'x' is not a number");
}

TEST_F(CrashReport, TheFullBoxShowsTheReportAndTheLog)
{
    // The report goes straight to ShowReport, not through zoHandleCrashReport, so no module name
    // is put in front and the log path is shown as given.
    TZOLCrashReport R = Report(u"EAccessViolation", u"Access violation (SIGSEGV)");
    R.BugReportHeader = {{u"version", u"v6.00.1505 Beta"}};
    R.CallStack = u"ovixse(main+0x12) [0x1234]\r\n";
    R.AdditionalAttachments = {u"/tmp/app.log"};
    TZOLCrashReportForm* Form = TZOLCrashReporter::ShowReport(R);
    ASSERT_NE(Form, nullptr);
    EXPECT_EQ(Form->Text(),
              u"Access violation (SIGSEGV)\r\n\r\nversion: v6.00.1505 Beta\r\n\r\nCall stack:\r\n"
              u"ovixse(main+0x12) [0x1234]\r\n\r\n\r\nThe log: /tmp/app.log");
    // Lets the window handle its pending messages, painting included, before the picture is taken.
    PumpMessages();
    const TRect Area =
        Bounds(Form->ClientOrigin().X, Form->ClientOrigin().Y, Form->ClientWidth(), Form->ClientHeight());
    const std::vector<uint32_t> Picture = Null->Compose(Area);
    WritePng("crash-report-full-box", Picture, Area.Width(), Area.Height());
    // Dark text on the form's light background, inside the 12-pixel margin.
    const auto Dark = [](uint32_t APixel) { return (APixel & 0xFF) < 0x60 && (APixel >> 8 & 0xFF) < 0x60; };
    EXPECT_TRUE(std::any_of(Picture.begin(), Picture.end(), Dark));
    // The picture is stored row by row, so the first 10 * Width pixels are the top ten rows, two
    // short of the margin's edge.
    EXPECT_FALSE(std::any_of(Picture.begin(), Picture.begin() + 10 * Area.Width(), Dark));
    // The form is gone once the messages have run, so the pointer must not be used after this.
    Form->Close();
    PumpMessages();
    EXPECT_EQ(Screen()->CustomFormCount(), 0);
}

// ---- The crashes, each in a child process of its own ----

// The child re-runs the test from its start: the folder comes through the environment.
std::filesystem::path ChildFolder()
{
    // The parent finds no variable, makes the folder and sets it; the child inherits the variable
    // and returns the same folder. That is how the parent can read what the child wrote.
    if (const char* Folder = std::getenv("OVIX_CRASH_TEST_DIR")) return Folder;
    std::string Template = (std::filesystem::temp_directory_path() / "ovixcrash-XXXXXX").string();
    if (!mkdtemp(Template.data())) return {};
    setenv("OVIX_CRASH_TEST_DIR", Template.c_str(), 1);
    return Template;
}

// Call it inside the child's statement, so that the handlers don't take hold in the parent. The
// record goes into a subfolder that need not exist yet.
void Install(const std::filesystem::path& AFolder)
{
    zoSetLogFileName(UTF8ToString((AFolder / "app.log").string()));
    TZOLCrashReporter::Install(UTF8ToString((AFolder / "record/LastCrash.txt").string()));
}

// A write to a page that may not be written: a fault in this program's own code.
[[gnu::noinline]] void WriteToAProtectedPage()
{
    // The mapping is readable only, so the store raises SIGSEGV; volatile keeps the compiler from
    // dropping it.
    void* Page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(Page) = 1;
}

class CrashReportDeathTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // In this style the child starts the program afresh and runs SetUp too, so both sides pass
        // through ChildFolder.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        FFolder = ChildFolder();
        ASSERT_FALSE(FFolder.empty());
    }
    void TearDown() override
    {
        // Without this the next test would be handed the folder removed below.
        unsetenv("OVIX_CRASH_TEST_DIR");
        std::error_code Error;
        std::filesystem::remove_all(FFolder, Error);
    }
    [[nodiscard]] std::string Log() const { return FileContent(FFolder / "app.log"); }

    std::filesystem::path FFolder;
};

TEST_F(CrashReportDeathTest, ASegmentationFaultWritesItsLogEntryWithABacktraceAndTheRecord)
{
    EXPECT_EXIT(
        {
            Install(FFolder);
            WriteToAProtectedPage();
        },
        testing::KilledBySignal(SIGSEGV), "");
    // Only the parent gets here; the child dies inside the statement above.
    const std::string Text = Log();
    EXPECT_NE(Text.find("Main\t"), std::string::npos) << Text;
    EXPECT_NE(
        Text.find("\tE/App:\t[EAccessViolation] zol_ui_tests: Access violation (SIGSEGV)\r\nCall stack:\r\n"),
        std::string::npos)
        << Text;
    EXPECT_GE(std::count(Text.begin(), Text.end(), '\n'), 5) << Text;

    const std::optional<TZOLCrashReport> Record =
        TZOLCrashReporter::ReadRecord(UTF8ToString((FFolder / "record/LastCrash.txt").string()));
    ASSERT_TRUE(Record);
    EXPECT_EQ(Record->ExceptClass, u"EAccessViolation");
    // The record keeps message and module apart, while the log line joins them as "zol_ui_tests:
    // Access violation (SIGSEGV)".
    EXPECT_EQ(Record->ExceptMessage, u"Access violation (SIGSEGV)");
    EXPECT_EQ(Record->ModuleName, u"zol_ui_tests");
    EXPECT_NE(Record->ExceptAddr, 0u);
    EXPECT_NE(Record->CallStack.find(u"zol_ui_tests"), UnicodeString::npos);
}

TEST_F(CrashReportDeathTest, AnUncaughtExceptionIsLoggedOnceBeforeTheAbort)
{
    // An exception leaving a thread's function ends in std::terminate, and the abort raises
    // SIGABRT, so join never returns.
    EXPECT_EXIT(
        {
            Install(FFolder);
            std::thread([] { throw EConvertError(u"'x' is not a number"); }).join();
        },
        testing::KilledBySignal(SIGABRT), "");
    const std::string Text = Log();
    EXPECT_NE(Text.find("\tE/App:\t[EConvertError] 'x' is not a number\r\n"), std::string::npos) << Text;
    // The entry comes first in the log and carries the worker thread's name, not "Main".
    EXPECT_TRUE(Text.starts_with("thread-")) << Text;
    // The abort that follows must not add a second entry for the same failure.
    EXPECT_EQ(Text.find("SIGABRT"), std::string::npos) << Text;
}

TEST_F(CrashReportDeathTest, TheNextStartShowsTheRecordOfTheCrash)
{
    std::filesystem::create_directories(FFolder / "record");
    // One line per field: class, message, module, address, then the call stack. The temporary
    // stream closes at the end of the statement, so the file is complete before the child starts.
    std::ofstream(FFolder / "record/LastCrash.txt")
        << "EAccessViolation\nAccess violation (SIGSEGV)\nlibplugin.so\n0x1234\nlibplugin.so(+0x10) "
           "[0x1234]\n";
    // This fixture sets up no windows, so the child picks the null backend itself. Install queues
    // the showing, and ProcessQueue carries it out. Exit code 3 means a visible form whose text
    // starts with module and message, 4 that none was found; _exit skips stdio's flush, hence the
    // fflush before it.
    EXPECT_EXIT(
        {
            SetWindowBackend(std::make_unique<TNullBackend>());
            Install(FFolder);
            // The program's loop runs the call; the application exists by then.
            (void)Application();
            TZOLMainThread::ProcessQueue();
            bool Shown = false;
            for (Integer I = 0; I < Screen()->CustomFormCount(); ++I)
                if (auto* Form = dynamic_cast<TZOLCrashReportForm*>(Screen()->CustomForms(I)))
                    Shown = Form->Visible() &&
                            Form->Text().starts_with(u"libplugin.so: Access violation (SIGSEGV)\r\n");
            std::fflush(nullptr);
            // No exit handlers: the child leaves what it made to the system.
            _exit(Shown ? 3 : 4);
        },
        testing::ExitedWithCode(3), "");
    // Read, the record is emptied for the next crash.
    EXPECT_EQ(FileContent(FFolder / "record/LastCrash.txt"), "");
}

} // namespace
