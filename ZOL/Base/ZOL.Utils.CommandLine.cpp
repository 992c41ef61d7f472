#include "ZOL.Utils.CommandLine.h"

#include "ZOL.Log.h"
#include "ZOL.Utils.Strings.h"

#include "OS.CommandLine.h"

#include <memory>

RTL_REGISTER_CLASS(TZOLCommandLineProcessor::TCommand);
RTL_REGISTER_CLASS(TZOLCommandLineProcessor::TCommands);

namespace {

using TCommand = TZOLCommandLineProcessor::TCommand;
using TCommands = TZOLCommandLineProcessor::TCommands;

bool IsNameChar(Char C)
{
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || (C >= u'0' && C <= u'9') || C == u'_' ||
           C == u'-';
}

bool IsRunStop(Char C)
{
    return C == u'\n' || C == u'\r' || C == u' ' || C == u'"' || C == u';';
}

void LogCommandLine(UnicodeStringView AFormat, TVarRecs AArgs)
{
    zoLogWriteFormat(zoGetLogFileName(), u"CmdLine", AFormat, AArgs);
}

// One pass over a text: the state of the parse and its two helpers.
class TParser
{
public:
    TParser(TCommands* ACommands, UnicodeStringView AText)
        : FCommands(ACommands), FText(AText), FRun(TZOLStringBuilder::Get(Integer(AText.size())))
    {}

    void Run()
    {
        const size_t Length = FText.size();
        size_t I = 0;
        while (I < Length) {
            const Char C = FText[I];
            if (C == u'"') {
                Flush();
                const size_t Close = FText.find(u'"', I + 1);
                const size_t End = Close == UnicodeStringView::npos ? Length : Close;
                PutParam(FText.substr(I + 1, End - I - 1));
                I = End == Length ? Length : End + 1;
            } else if (C == u'\t' || C == u'\n' || C == u'\r') {
                Flush();
                ++I;
            } else if (C == u' ') {
                Flush();
                if (FValueMode) {
                    FValueMode = false;
                    FCurrent = nullptr;
                }
                ++I;
            } else if (C == u';') {
                if (FValueMode)
                    Flush();
                else
                    FRun->Append(C);
                ++I;
            } else if (C == u'-' || C == u'/') {
                I = SwitchOrChar(I);
            } else {
                do
                    FRun->Append(FText[I++]);
                while (I < Length && !IsRunStop(FText[I]));
            }
        }
        Flush();
    }

private:
    // At a "-" or "/": a switch when its name is followed by a name end, else a normal character.
    size_t SwitchOrChar(size_t I)
    {
        size_t End = I + 1;
        while (End < FText.size() && IsNameChar(FText[End]))
            ++End;
        if (End < FText.size() && FText[End] != u' ' && FText[End] != u'=') {
            FRun->Append(FText[I]);
            return I + 1;
        }
        Flush();
        FCurrent = TCommand::Create(UnicodeString(FText.substr(I + 1, End - I - 1)));
        FCommands->Add(FCurrent);
        FValueMode = End < FText.size() && FText[End] == u'=';
        return FValueMode ? End + 1 : End;
    }

    void Flush()
    {
        if (FRun->GetLength() == 0) return;
        PutParam(FRun->ToString());
        FRun->SetLength(0);
    }

    void PutParam(UnicodeStringView AParam)
    {
        const UnicodeString Param = zoTrim(AParam);
        if (Param.empty()) return;
        if (!FCurrent) {
            FCurrent = TCommand::Create(UnicodeString());
            FCommands->Add(FCurrent);
        }
        FCurrent->Add(Param);
        LogCommandLine(u"PutParam(%s, %s)", {FCurrent->Name(), Param});
    }

    TCommands* FCommands;
    UnicodeStringView FText;
    TZOLStringBuilder::TPooled FRun;
    TCommand* FCurrent = nullptr;
    bool FValueMode = false;
};

} // namespace

UnicodeString TZOLCommandLineProcessor::TCommands::ToString() const
{
    UnicodeString Result;
    for (Integer I = 0; I < Count(); ++I) {
        const TCommand* Command = Items(I);
        if (I > 0) Result += u' ';
        Result += Command->Name();
        if (Command->Count() > 0) Result += u'=';
        for (Integer J = 0; J < Command->Count(); ++J)
            Result += u'<' + Command->GetString(J) + u'>';
    }
    return Result;
}

UnicodeString TZOLCommandLineProcessor::GetCommandLineParams()
{
    return GetCommandLineParams(GetCommandLine());
}

UnicodeString TZOLCommandLineProcessor::GetCommandLineParams(UnicodeStringView ACommandLine)
{
    size_t Start = 0;
    while (Start < ACommandLine.size() && ACommandLine[Start] < u'!')
        ++Start;
    if (Start == ACommandLine.size()) return {};
    const Char First = ACommandLine[Start];
    const Char EndChar = First == u'"' || First == u'\'' ? First : u' ';
    const size_t End = ACommandLine.find(EndChar, EndChar == u' ' ? Start : Start + 1);
    if (End == UnicodeStringView::npos) return {};
    return zoTrim(ACommandLine.substr(End + 1));
}

void TZOLCommandLineProcessor::Parse(TCommands* ACommands, UnicodeStringView AText)
{
    LogCommandLine(u"Execute: \"%s\"", {UnicodeString(AText)});
    if (AText.empty()) return;
    TParser(ACommands, AText).Run();
}

bool TZOLCommandLineProcessor::HasCommand(UnicodeStringView AText, UnicodeStringView ACommand,
                                          UnicodeString& AParams)
{
    AParams.clear();
    std::unique_ptr<TCommands> Commands(TCommands::Create());
    Parse(Commands.get(), AText);
    for (Integer I = 0; I < Commands->Count(); ++I) {
        const TCommand* Command = Commands->Items(I);
        if (zoSameText(Command->Name(), ACommand)) {
            AParams = Command->GetDelimitedText(u";", false);
            return true;
        }
    }
    return false;
}

bool TZOLCommandLineProcessor::HasCommand(UnicodeStringView AText, UnicodeStringView ACommand)
{
    UnicodeString Params;
    return HasCommand(AText, ACommand, Params);
}
