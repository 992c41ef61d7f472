/*
 * Makes one command line out of separate arguments, quoting those that would otherwise split or
 * vanish. GetCommandLine cuts the kernel's NUL-separated block into arguments, decodes each from
 * UTF-8 and leaves the joining to JoinCommandLine.
 */
#include "OS.CommandLine.h"

#include "RTL.Strings.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

bool NeedsQuotes(UnicodeStringView S)
{
    // An empty argument is quoted too, or it would disappear between two blanks.
    return S.empty() || S.find_first_of(u" \t\r\n") != UnicodeStringView::npos;
}

// The length of "-name=" or "/name=" at the start of S, else 0.
size_t SwitchPrefixLength(UnicodeStringView S)
{
    if (S.empty() || (S[0] != u'-' && S[0] != u'/')) return 0;
    const size_t Equals = S.find(u'=');
    // A blank before the "=" means this is no switch name: "-a b=c" gets 0 and is quoted whole.
    if (Equals == UnicodeStringView::npos ||
        S.substr(0, Equals).find_first_of(u" \t\r\n") != UnicodeStringView::npos)
        return 0;
    return Equals + 1;
}

} // namespace

UnicodeString JoinCommandLine(std::span<const UnicodeString> AArguments)
{
    UnicodeString Result;
    for (const UnicodeString& Argument : AArguments) {
        if (!Result.empty()) Result += u' ';
        if (!NeedsQuotes(Argument)) {
            Result += Argument;
            continue;
        }
        const size_t Prefix = SwitchPrefixLength(Argument);
        // For "-out=my file" the prefix is 5 characters long, which gives -out="my file"; with a
        // prefix of 0 nothing is copied here and the quote comes first.
        Result.append(Argument, 0, Prefix);
        Result += u'"';
        Result.append(Argument, Prefix);
        Result += u'"';
    }
    return Result;
}

UnicodeString GetCommandLine()
{
    std::ifstream File("/proc/self/cmdline", std::ios::binary);
    const std::string Raw{std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
    std::vector<UnicodeString> Arguments;
    for (size_t Start = 0; Start < Raw.size();) {
        size_t End = Raw.find('\0', Start);
        if (End == std::string::npos) End = Raw.size();
        Arguments.push_back(UTF8ToString(std::string_view(Raw).substr(Start, End - Start)));
        // Skips the NUL that ends the argument. Two NULs in a row give an empty argument, which is
        // kept.
        Start = End + 1;
    }
    return JoinCommandLine(Arguments);
}
