/*
 * Appends entries to log files, with one short-lived log object per entry. The object's
 * constructor takes the lock and opens the file, Add composes the line, Write sends it as UTF-8,
 * and the destructor closes the file and leaves the lock. The process-wide file name and its
 * listener are guarded by the same lock.
 */
#include "ZOL.Log.h"

#include "OS.Files.h"
#include "RTL.DateTime.h"
#include "RTL.Streams.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.FileSystem.h"

#include <memory>

RTL_REGISTER_CLASS(TZOLLogFile);

namespace {

constexpr UnicodeStringView LineBreak = u"\r\n";
constexpr Integer SeparatorLength = 74;

UnicodeString ThreadField()
{
    // Short ids are padded with blanks on the left: 52 gives "thread-  52", 12345 gives
    // "thread-12345".
    return IsMainThread() ? UnicodeString(u"Main") : Format(u"thread-%4d", {Integer(GetCurrentThreadId())});
}

UnicodeString TimeField()
{
    // nn is the minutes; mm stands for the month here.
    return FormatDateTime(u"yyyy.mm.dd hh:nn:ss.zzz", Now());
}

// Built at first use, so it is ready even during static initialization. Callers hold zoLogLock().
UnicodeString& LogFileName()
{
    static UnicodeString Name;
    return Name;
}

TZOLLogFileNameListener& LogFileNameListener()
{
    static TZOLLogFileNameListener Listener = nullptr;
    return Listener;
}

} // namespace

// TZOLLogFile

bool TZOLLogFile::TryCreate(const UnicodeString& AFileName, TZOLLogFile*& ALog, TZOLCriticalSection* ALock)
{
    if (AFileName.empty()) return false;
    // The caller owns the log; ALock stays held until it is freed.
    ALog = Create(AFileName, ALock);
    return true;
}

TZOLLogFile::TZOLLogFile(const UnicodeString& AFileName, TZOLCriticalSection* ALock) : FLock(ALock)
{
    if (FLock) FLock->Enter();
    // OPEN_ALWAYS keeps the contents of an existing file, hence the seek to its end. If another
    // process has the file open for writing, this open fails and the entry is dropped.
    FHandle = CreateFile(AFileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL);
    if (FHandle != INVALID_HANDLE_VALUE) THandleStream(FHandle).Seek(0, TSeekOrigin::soEnd);
}

TZOLLogFile::~TZOLLogFile()
{
    // Closed before the lock is left: the next writer waiting for the lock opens the same file,
    // and the share mode would refuse it while this handle is open.
    if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
    if (FLock) FLock->Leave();
}

void TZOLLogFile::Write(UnicodeStringView AText)
{
    if (FHandle == INVALID_HANDLE_VALUE) return;
    const UTF8String Bytes = zoEncodeUTF8(AText);
    THandleStream(FHandle).Write(Bytes.data(), Int64(Bytes.size()));
}

void TZOLLogFile::WriteLineBreak()
{
    Write(LineBreak);
}

void TZOLLogFile::WriteSeparator()
{
    Write(UnicodeString(size_t(SeparatorLength), u'-') + UnicodeString(LineBreak));
}

void TZOLLogFile::WriteThreadTag()
{
    Write(ThreadField() + u'\t');
}

void TZOLLogFile::WriteTime()
{
    Write(TimeField() + u'\t');
}

void TZOLLogFile::Add(UnicodeStringView ATag, UnicodeStringView AText, bool AIsError)
{
    // One write, so that a reader never sees half an entry.
    UnicodeString Line = ThreadField();
    Line.append(u"\t").append(TimeField()).append(AIsError ? u"\tE/" : u"\tD/").append(ATag).append(u":\t");
    Line.append(AText).append(LineBreak);
    Write(Line);
}

// Free routines

TZOLCriticalSection& zoLogLock()
{
    static TZOLCriticalSection Lock(nullptr, u"");
    return Lock;
}

void zoLogWrite(const UnicodeString& AFileName, UnicodeStringView ATag, UnicodeStringView AText,
                bool AIsError)
{
    TZOLLogFile* Log = nullptr;
    if (!TZOLLogFile::TryCreate(AFileName, Log, &zoLogLock())) return;
    // Closes the file and leaves the lock on every way out, also when Add raises.
    const std::unique_ptr<TZOLLogFile> Owner(Log);
    Log->Add(ATag, AText, AIsError);
}

void zoLogWriteFormat(const UnicodeString& AFileName, UnicodeStringView ATag, UnicodeStringView AFormat,
                      TVarRecs AArgs, bool AIsError)
{
    // Checked before Format runs, so nothing is formatted while logging is off.
    if (AFileName.empty()) return;
    zoLogWrite(AFileName, ATag, Format(AFormat, AArgs), AIsError);
}

void zoLogException(const UnicodeString& AFileName, UnicodeStringView ATag, const Exception& AException,
                    UnicodeStringView AExtraText, UnicodeStringView AAddressText)
{
    if (AFileName.empty()) return;
    UnicodeString Text;
    if (!AExtraText.empty()) Text.append(AExtraText).append(u": ");
    Text += Format(u"[%s] %s", {AException.ClassName(), AException.Message()});
    if (!AAddressText.empty()) Text.append(u" at ").append(AAddressText);
    zoLogWrite(AFileName, ATag, Text, true);
}

void zoLogSetup(const UnicodeString& AFileName, Integer ASizeLimit)
{
    if (AFileName.empty() || ASizeLimit <= 0) return;
    // A file of exactly ASizeLimit bytes stays.
    if (zoFileSize(AFileName) > ASizeLimit) zoDeleteFile(AFileName);
}

UnicodeString zoGetLogFileName()
{
    const TZOLSectionLock Hold(zoLogLock());
    return LogFileName();
}

void zoSetLogFileName(const UnicodeString& AFileName)
{
    const TZOLSectionLock Hold(zoLogLock());
    LogFileName() = AFileName;
    // The lock is recursive, so the listener may itself read the name or write an entry.
    if (LogFileNameListener()) LogFileNameListener()(AFileName);
}

void zoSetLogFileNameListener(TZOLLogFileNameListener AListener)
{
    // One hold of the lock covers storing the listener and telling it the current name, so a
    // change on another thread cannot slip in between.
    const TZOLSectionLock Hold(zoLogLock());
    LogFileNameListener() = AListener;
    if (AListener) AListener(LogFileName());
}
