/*
 * Checks the text that the log functions write to a file: one entry holds the thread, the time, a
 * D or E with the tag, and the message, separated by TABs. Each test gets its own file name,
 * writes through the free functions or a TZOLLogFile, then reads the file back as bytes. Since
 * times differ from run to run, WithoutTimes replaces them before texts are compared.
 */
#include "ZOL.Log.h"

#include "RTL.FormatSettings.h"
#include "RTL.Strings.h"
#include "RTL.Threads.h"
#include "ZOL.Utils.FileSystem.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Whether ATime reads "yyyy.MM.dd hh:mm:ss.zzz" with ASeparator between the parts of the time.
bool IsTimeField(std::string_view ATime, char ASeparator)
{
    constexpr std::string_view Pattern = "0000.00.00 00:00:00.000";
    if (ATime.size() != Pattern.size()) return false;
    for (size_t I = 0; I < Pattern.size(); ++I) {
        const char Expected = Pattern[I] == ':' ? ASeparator : Pattern[I];
        if (Expected == '0' ? !std::isdigit((unsigned char)ATime[I]) : ATime[I] != Expected) return false;
    }
    return true;
}

// The log text with every time field between two TABs replaced by "<time>".
std::string WithoutTimes(const std::string& AText, char ASeparator = ':')
{
    std::string Result;
    for (size_t I = 0; I < AText.size(); ++I) {
        Result += AText[I];
        if (AText[I] == '\t' && I + 24 < AText.size() && AText[I + 24] == '\t' &&
            IsTimeField(std::string_view(AText).substr(I + 1, 23), ASeparator)) {
            Result += "<time>";
            // Skips the 23 characters of the time; the loop's own increment then lands on the
            // closing TAB, which is copied as usual and may open another field.
            I += 23;
        }
    }
    return Result;
}

class ZOLLog : public testing::Test
{
protected:
    void SetUp() override
    {
        FName = zoGetTempFileName(u"zollog");
        zoDeleteFile(FName);
    }
    void TearDown() override { zoDeleteFile(FName); }

    std::string Content() const
    {
        // Binary mode keeps the "\r\n" line ends as written, so the tests can check them.
        std::ifstream File(UTF8Encode(FName), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(File), {});
    }

    UnicodeString FName;
};

} // namespace

TEST_F(ZOLLog, EntryLineOnTheMainThread)
{
    zoLogWrite(FName, u"Core", u"Started");
    zoLogWrite(FName, u"Core", u"two\r\nlines \u00E9", true);
    EXPECT_EQ(WithoutTimes(Content()),
              "Main\t<time>\tD/Core:\tStarted\r\nMain\t<time>\tE/Core:\ttwo\r\nlines \xC3\xA9\r\n");
}

TEST_F(ZOLLog, TimeUsesTheUsersTimeSeparator)
{
    const Char Separator = FormatSettings().TimeSeparator;
    FormatSettings().TimeSeparator = u'.';
    zoLogWrite(FName, u"T", u"x");
    // Put back before the checks, so that later tests format times with the separator they expect.
    FormatSettings().TimeSeparator = Separator;
    EXPECT_EQ(WithoutTimes(Content(), '.'), "Main\t<time>\tD/T:\tx\r\n");
}

TEST_F(ZOLLog, WorkerThreadsNameThemselvesByTheirId)
{
    TThreadID Id = 0;
    std::thread Worker([&] {
        Id = GetCurrentThreadId();
        zoLogWriteFormat(FName, u"Pool", u"%d items", {3});
    });
    Worker.join();
    const std::string Expected = UTF8Encode(Format(u"thread-%4d\t", {Integer(Id)}));
    EXPECT_EQ(Content().substr(0, Expected.size()), Expected);
    EXPECT_NE(Content().find("\tD/Pool:\t3 items\r\n"), std::string::npos);
    // The width of 4 is a minimum: 712 gets a leading space, while a longer number is written in
    // full and not cut.
    EXPECT_EQ(UTF8Encode(Format(u"thread-%4d", {712})), "thread- 712");
    EXPECT_EQ(UTF8Encode(Format(u"thread-%4d", {123456})), "thread-123456");
}

TEST_F(ZOLLog, ExceptionEntries)
{
    zoLogException(FName, u"App", EAbort(UnicodeString(u"Stopped")), u"Loading", u"0x401000");
    zoLogException(FName, u"App", EListError(UnicodeString(u"Bad")));
    const std::string Text = Content();
    EXPECT_NE(Text.find("\tE/App:\tLoading: [EAbort] Stopped at 0x401000\r\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("\tE/App:\t[EListError] Bad\r\n"), std::string::npos) << Text;
}

TEST_F(ZOLLog, ConcurrentWritersNeverInterleave)
{
    std::vector<std::thread> Writers;
    for (Integer T = 0; T < 4; ++T)
        Writers.emplace_back([this, T] {
            for (Integer I = 0; I < 100; ++I)
                zoLogWrite(FName, u"W", Format(u"writer %d entry %d", {T, I}));
        });
    for (std::thread& Writer : Writers)
        Writer.join();
    std::istringstream Lines(WithoutTimes(Content()));
    const std::string Middle = "\t<time>\tD/W:\twriter ";
    Integer Count = 0;
    for (std::string Text; std::getline(Lines, Text); ++Count) {
        // The thread number varies in length, so the fixed middle part is looked for from the
        // first TAB. getline splits at "\n" and leaves the "\r", which must end the line.
        const size_t Tab = Text.find('\t');
        ASSERT_EQ(Text.substr(0, 7), "thread-") << Text;
        ASSERT_EQ(Text.substr(Tab, Middle.size()), Middle) << Text;
        ASSERT_EQ(Text.back(), '\r') << Text;
    }
    EXPECT_EQ(Count, 400);
}

TEST_F(ZOLLog, NothingWithoutAFileName)
{
    zoLogWrite(u"", u"T", u"x");
    zoLogWriteFormat(u"", u"T", u"%d", {1});
    zoLogException(u"", u"T", EAbort());
    zoLogSetup(u"", 1);
    TZOLLogFile* Log = reinterpret_cast<TZOLLogFile*>(1);
    EXPECT_FALSE(TZOLLogFile::TryCreate(u"", Log, nullptr));

    // A log that cannot be opened ignores its writes.
    ASSERT_TRUE(TZOLLogFile::TryCreate(FName + u"/inside", Log, &zoLogLock()));
    Log->Add(u"T", u"x", false);
    delete Log;
    EXPECT_FALSE(zoFileExists(FName));
}

TEST_F(ZOLLog, SetupDeletesALogOverTheLimit)
{
    struct TCase
    {
        Integer Size, Limit;
        bool Kept;
    };
    // The limit itself is still allowed: 1048576 bytes are kept and one byte more gets the file
    // deleted. A limit of 0 turns the check off, so even 5000000 bytes stay.
    for (const TCase& Case :
         {TCase{1048577, 1048576, false}, TCase{1048576, 1048576, true}, TCase{5000000, 0, true}}) {
        // The stream is a temporary that closes at the end of this statement, so zoLogSetup sees
        // the full size.
        std::ofstream(UTF8Encode(FName), std::ios::binary) << std::string(size_t(Case.Size), 'x');
        zoLogSetup(FName, Case.Limit);
        EXPECT_EQ(zoFileExists(FName), Case.Kept) << Case.Size << " " << Case.Limit;
    }
}

TEST_F(ZOLLog, TheProgramsLogIsOffUntilNamed)
{
    EXPECT_EQ(zoGetLogFileName(), u"");
    zoLogWrite(zoGetLogFileName(), u"App", u"dropped");
    zoSetLogFileName(FName);
    zoLogWrite(zoGetLogFileName(), u"App", u"kept");
    // The log name belongs to the whole program, so the test puts back the one it found.
    zoSetLogFileName(u"");
    EXPECT_NE(Content().find("kept"), std::string::npos);
    EXPECT_EQ(Content().find("dropped"), std::string::npos);
}

TEST_F(ZOLLog, LogFileParts)
{
    TZOLLogFile* Log = nullptr;
    ASSERT_TRUE(TZOLLogFile::TryCreate(FName, Log, &zoLogLock()));
    Log->WriteThreadTag();
    Log->WriteTime();
    Log->Write(u"text");
    Log->WriteLineBreak();
    Log->WriteSeparator();
    delete Log;
    const std::string Text = Content();
    EXPECT_EQ(Text.substr(0, 5), "Main\t");
    // The tail is 4 characters of text, a 2-character line break, 74 dashes and another line
    // break: 82 in all.
    EXPECT_EQ(Text.substr(Text.size() - 82), "text\r\n" + std::string(74, '-') + "\r\n");
}
