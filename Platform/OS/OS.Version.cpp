/*
 * Joins two sources into one version record: the os-release text gives the product name, and uname
 * gives the kernel numbers and the machine. OSVersion gathers both on its first call and hands out
 * the same record afterwards. The two parsers work on text passed in, so they can run without
 * reading the system.
 */
#include "OS.Version.h"

#include "RTL.Strings.h"

#include <sys/utsname.h>

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// An os-release value: shell-like, optionally in single or double quotes, with backslash escapes
// inside double quotes.
std::string UnquoteValue(std::string_view Value)
{
    if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') &&
        Value.back() == Value.front()) {
        const char Quote = Value.front();
        Value = Value.substr(1, Value.size() - 2);
        std::string Result;
        for (size_t I = 0; I < Value.size(); ++I) {
            // Inside double quotes a backslash is dropped and the next character is taken
            // literally, so "a\"b" gives a"b. A backslash with nothing after it stays as text. In
            // single quotes every backslash stays.
            if (Quote == '"' && Value[I] == '\\' && I + 1 < Value.size()) ++I;
            Result += Value[I];
        }
        return Result;
    }
    return std::string(Value);
}

std::string ReadFile(const char* Path)
{
    std::ifstream File(Path);
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

} // namespace

UnicodeString ParseOSReleaseName(std::string_view AText)
{
    std::string PrettyName, Name;
    while (!AText.empty()) {
        size_t End = AText.find('\n');
        std::string_view Line = AText.substr(0, End);
        // A last line without a newline is still parsed: End is npos, Line takes the rest, and
        // emptying AText ends the loop.
        AText = End == std::string_view::npos ? std::string_view() : AText.substr(End + 1);
        size_t Equals = Line.find('=');
        if (Equals == std::string_view::npos) continue;
        std::string_view Key = Line.substr(0, Equals);
        if (Key == "PRETTY_NAME")
            PrettyName = UnquoteValue(Line.substr(Equals + 1));
        else if (Key == "NAME")
            Name = UnquoteValue(Line.substr(Equals + 1));
    }
    if (!PrettyName.empty()) return UTF8ToString(PrettyName);
    if (!Name.empty()) return UTF8ToString(Name);
    return u"Linux";
}

void ParseKernelRelease(std::string_view ARelease, TOSVersion& AVersion)
{
    Integer* Parts[] = {&AVersion.Major, &AVersion.Minor, &AVersion.Build};
    const char* P = ARelease.data();
    const char* End = P + ARelease.size();
    for (Integer* Part : Parts) {
        *Part = 0;
        auto [Next, Error] = std::from_chars(P, End, *Part);
        if (Error != std::errc() || Next == End || *Next != '.') {
            // Leaves nothing to parse, so the remaining parts get 0. "6.1.0-18-amd64" gives 6, 1,
            // 0; "6.1-rc2" stops after 1 and leaves Build at 0.
            P = End;
            continue;
        }
        P = Next + 1;
    }
}

const TOSVersion& OSVersion()
{
    static const TOSVersion Version = [] {
        TOSVersion V;
        std::string Release = ReadFile("/etc/os-release");
        if (Release.empty()) Release = ReadFile("/usr/lib/os-release");
        V.Name = ParseOSReleaseName(Release);
        utsname Uname{};
        if (uname(&Uname) == 0) {
            ParseKernelRelease(Uname.release, V);
            V.Machine = Uname.machine;
        }
        return V;
    }();
    return Version;
}
