#pragma once

// Plain-text log files. A log is addressed by its file name; every entry opens the file, appends and
// closes it again, so that several writers and a crashing process never leave it open. All writers of
// the process take one lock while they write, so entries never interleave; other processes may read a
// log meanwhile but not write it. An empty file name writes nothing, and failures to open or write are
// silent.
//
// Entry line (UTF-8, fields separated by one TAB, ended by CR LF):
//   thread  "Main" on the main thread, else "thread-" and the thread id in at least four places
//   time    local time as "yyyy.MM.dd hh:mm:ss.zzz", the ":" being the user's time separator
//   kind    "D/" (ordinary) or "E/" (error), the tag and ":"
//   text    as given, line breaks included
//
// The program's log: its file name is process-wide and empty while logging is off, so that writing to
// zoGetLogFileName() writes nothing then. The player core sets it when logging is on.

#include "RTL.Exceptions.h"
#include "RTL.Format.h"

class TZOLCriticalSection;

class TZOLLogFile : public TObject
{
    RTL_CLASS(TZOLLogFile, TObject)
public:
    // False for an empty file name; otherwise true with a new log, also when the file did not open (the
    // log then ignores every write).
    [[nodiscard]] static bool TryCreate(const UnicodeString& AFileName, TZOLLogFile*& ALog,
                                        TZOLCriticalSection* ALock);

    // Holds ALock (when given) until destroyed; opens the file for appending, creating it when missing.
    TZOLLogFile(const UnicodeString& AFileName, TZOLCriticalSection* ALock);
    ~TZOLLogFile() override;
    TZOLLogFile(const TZOLLogFile&) = delete;
    TZOLLogFile& operator=(const TZOLLogFile&) = delete;

    // The UTF-8 bytes of the text.
    void Write(UnicodeStringView AText);
    void WriteLineBreak();
    // 74 hyphens and CR LF.
    void WriteSeparator();
    // The thread field and a TAB.
    void WriteThreadTag();
    // The time field and a TAB.
    void WriteTime();
    // One entry.
    void Add(UnicodeStringView ATag, UnicodeStringView AText, bool AIsError);

    [[nodiscard]] THandle Handle() const noexcept { return FHandle; }

private:
    THandle FHandle;
    TZOLCriticalSection* FLock;
};

// The lock of every log writer of the process.
[[nodiscard]] TZOLCriticalSection& zoLogLock();

void zoLogWrite(const UnicodeString& AFileName, UnicodeStringView ATag, UnicodeStringView AText,
                bool AIsError = false);
void zoLogWriteFormat(const UnicodeString& AFileName, UnicodeStringView ATag, UnicodeStringView AFormat,
                      TVarRecs AArgs, bool AIsError = false);
// An error entry "[class] message", with "extra: " in front and " at address" behind when given.
void zoLogException(const UnicodeString& AFileName, UnicodeStringView ATag, const Exception& AException,
                    UnicodeStringView AExtraText = {}, UnicodeStringView AAddressText = {});
// Deletes the file when ASizeLimit is above 0 and the file is larger.
void zoLogSetup(const UnicodeString& AFileName, Integer ASizeLimit);

// The program's log file name; empty while logging is off.
[[nodiscard]] UnicodeString zoGetLogFileName();
void zoSetLogFileName(const UnicodeString& AFileName);
// Told of the name at once and of every new one, under the log lock; nullptr stops it.
using TZOLLogFileNameListener = void (*)(const UnicodeString& AFileName);
void zoSetLogFileNameListener(TZOLLogFileNameListener AListener);
