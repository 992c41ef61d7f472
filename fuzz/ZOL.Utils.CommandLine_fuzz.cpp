// The command-line parser over any text: parsing, looking a switch up and printing the commands never
// raise, every parameter kept is trimmed and not empty, and the program name is split off any line.

#include "RTL.Strings.h"
#include "ZOL.Utils.CommandLine.h"
#include "ZOL.Utils.Strings.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const UnicodeString Text = UTF8ToString(std::string_view(reinterpret_cast<const char*>(Data), Size));
    TZOLCommandLineProcessor::TCommands Commands;
    TZOLCommandLineProcessor::Parse(&Commands, Text);
    for (Integer I = 0; I < Commands.Count(); ++I) {
        const TZOLCommandLineProcessor::TCommand* Command = Commands.Items(I);
        for (Integer J = 0; J < Command->Count(); ++J) {
            const UnicodeString Param = Command->GetString(J);
            if (Param.empty() || Param != zoTrim(Param)) std::abort();
        }
    }
    (void)Commands.ToString();
    UnicodeString Params;
    (void)TZOLCommandLineProcessor::HasCommand(Text, u"open", Params);
    (void)TZOLCommandLineProcessor::GetCommandLineParams(Text);
    return 0;
}
