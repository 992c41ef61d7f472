/*
 * Finds the user's folders from the environment, with fixed fallbacks below the home folder.
 * XDGHomeFolder is the base of the rest: the base folders fall back to it, and "$HOME" in
 * "user-dirs.dirs" expands to it. XDGUserDirectory reads that file from the configuration folder
 * and falls back to the table's English name.
 */
#include "OS.XDG.h"

#include "RTL.Strings.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace {

struct TUserDirectoryName
{
    const char* Key;
    const char16_t* Default;
};

// Indexed by TXDGUserDirectory.
constexpr TUserDirectoryName UserDirectoryNames[] = {
    {"XDG_DESKTOP_DIR", u"Desktop"},     {"XDG_DOCUMENTS_DIR", u"Documents"},
    {"XDG_DOWNLOAD_DIR", u"Downloads"},  {"XDG_MUSIC_DIR", u"Music"},
    {"XDG_PICTURES_DIR", u"Pictures"},   {"XDG_VIDEOS_DIR", u"Videos"},
    {"XDG_TEMPLATES_DIR", u"Templates"}, {"XDG_PUBLICSHARE_DIR", u"Public"}};

UnicodeString WithoutTrailingDelimiter(UnicodeString APath)
{
    // The size check keeps the root: "/music//" becomes "/music", but "/" stays "/".
    while (APath.size() > 1 && APath.back() == u'/')
        APath.pop_back();
    return APath;
}

// An absolute path from the environment, else the fallback below the home folder.
UnicodeString BaseFolder(const char* AVariable, const char16_t* AFallback)
{
    const char* Value = std::getenv(AVariable);
    // A relative, empty or unset value counts as absent.
    if (Value && Value[0] == '/') return WithoutTrailingDelimiter(UTF8ToString(Value));
    return XDGHomeFolder() + u"/" + AFallback;
}

// The value of a line KEY="value" of "user-dirs.dirs": a quoted text with "\" escapes that begins with
// "$HOME" or "/". False for any other line.
bool ParseUserDirectoryLine(std::string_view ALine, std::string_view AKey, UnicodeString& APath)
{
    if (ALine.substr(0, AKey.size()) != AKey) return false;
    ALine.remove_prefix(AKey.size());
    // Checked right after the key, so a longer key that merely begins with AKey does not match.
    if (ALine.substr(0, 2) != "=\"") return false;
    ALine.remove_prefix(2);
    std::string Value;
    size_t I = 0;
    for (; I < ALine.size() && ALine[I] != '"'; ++I) {
        if (ALine[I] == '\\' && I + 1 < ALine.size()) ++I;
        Value += ALine[I];
    }
    // The closing quote was never reached, so the line is rejected. APath is untouched on each
    // false return, which lets the caller keep the value of an earlier line.
    if (I == ALine.size()) return false;
    if (Value.starts_with("$HOME"))
        APath = XDGHomeFolder() + UTF8ToString(std::string_view(Value).substr(5));
    else if (Value.starts_with('/'))
        APath = UTF8ToString(Value);
    else
        return false;
    APath = WithoutTrailingDelimiter(std::move(APath));
    return true;
}

} // namespace

UnicodeString XDGHomeFolder()
{
    const char* Home = std::getenv("HOME");
    if (Home && Home[0] == '/') return WithoutTrailingDelimiter(UTF8ToString(Home));
    const passwd* Account = getpwuid(getuid());
    return Account && Account->pw_dir ? WithoutTrailingDelimiter(UTF8ToString(Account->pw_dir)) : u"/";
}

UnicodeString XDGConfigHome()
{
    return BaseFolder("XDG_CONFIG_HOME", u".config");
}

UnicodeString XDGDataHome()
{
    return BaseFolder("XDG_DATA_HOME", u".local/share");
}

UnicodeString XDGUserDirectory(TXDGUserDirectory ADirectory)
{
    // The enumeration's order must match the table's, as its value is the index.
    const TUserDirectoryName& Name = UserDirectoryNames[size_t(ADirectory)];
    std::ifstream File(UTF8Encode(XDGConfigHome() + u"/user-dirs.dirs"));
    // The file is a shell fragment: a later line overrides an earlier one.
    UnicodeString Path;
    bool Found = false;
    // The parse stands left of || so that it runs for every line. The other way round, the first
    // match would stop later lines from being parsed, and they could no longer override it.
    for (std::string Line; std::getline(File, Line);)
        Found = ParseUserDirectoryLine(Line, Name.Key, Path) || Found;
    return Found ? Path : XDGHomeFolder() + u"/" + Name.Default;
}
