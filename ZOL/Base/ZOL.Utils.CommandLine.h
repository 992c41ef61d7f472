#pragma once

// The command line as a list of named commands with parameters. A command starts at a switch, "-" or
// "/" and a name of letters, digits, "_" and "-"; "=" after the name puts the parser in value mode,
// where ";" separates values and a blank ends the command. Parameters before the first switch, and
// after a value-mode command has ended, belong to a command with an empty name. A text in double quotes
// is one parameter; parameters are trimmed and empty ones dropped. The parser accepts every text.

#include "ZOL.Classes.StringList.h"
#include "ZOL.Generics.Collections.h"

class TZOLCommandLineProcessor
{
public:
    // One command: Name as written (case kept, without its "-" or "/"), the parameters as its strings.
    class TCommand : public TZOLStringList
    {
        RTL_CLASS(TCommand, TZOLStringList)
    public:
        explicit TCommand(UnicodeString AName) : FName(std::move(AName)) {}
        [[nodiscard]] const UnicodeString& Name() const noexcept { return FName; }

    private:
        UnicodeString FName;
    };

    // The commands in order of appearance; the list owns them.
    class TCommands : public TZOLObjectListOf<TCommand>
    {
        RTL_CLASS(TCommands, TZOLObjectListOf<TCommand>)
    public:
        TCommands() = default;
        // The commands separated by one blank, each its name and, with parameters, "=" and every
        // parameter in "<" and ">": "open=<a.mp3><b.mp3> x".
        [[nodiscard]] UnicodeString ToString() const override;
    };

    TZOLCommandLineProcessor() = delete;

    // The process command line after the program name, trimmed; empty when the program name does not
    // end.
    [[nodiscard]] static UnicodeString GetCommandLineParams();
    // Same, from a whole command line text.
    [[nodiscard]] static UnicodeString GetCommandLineParams(UnicodeStringView ACommandLine);
    // Appends the commands of AText to ACommands; logged under "CmdLine".
    static void Parse(TCommands* ACommands, UnicodeStringView AText);
    // The first command named ACommand (ignoring case); AParams gets its parameters joined by ";".
    [[nodiscard]] static bool HasCommand(UnicodeStringView AText, UnicodeStringView ACommand,
                                         UnicodeString& AParams);
    [[nodiscard]] static bool HasCommand(UnicodeStringView AText, UnicodeStringView ACommand);
};
