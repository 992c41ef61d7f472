#include "OVIXSE.Options.Association.h"

#include "OS.Shell.h"
#include "OS.XDG.h"
#include "RTL.Conversions.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

constexpr Cardinal ToolTimeout = 5000;
constexpr const char16_t* SComment = u"OVIX Skin Project";

std::filesystem::path PathOf(const UnicodeString& AFileName)
{
    return std::filesystem::path(UTF8Encode(AFileName));
}

// The text of a desktop-entry string value: backslashes and line breaks escaped.
UnicodeString DesktopValue(const UnicodeString& AText)
{
    UnicodeString Result;
    for (const Char C : AText) {
        if (C == u'\\')
            Result += u"\\\\";
        else if (C == u'\n')
            Result += u"\\n";
        else if (C == u'\r')
            Result += u"\\r";
        else if (C == u'\t')
            Result += u"\\t";
        else
            Result += C;
    }
    return Result;
}

// XML character data.
std::string XmlText(const UnicodeString& AText)
{
    std::string Result;
    for (const char C : UTF8Encode(AText)) {
        if (C == '&')
            Result += "&amp;";
        else if (C == '<')
            Result += "&lt;";
        else if (C == '>')
            Result += "&gt;";
        else
            Result += C;
    }
    return Result;
}

// Written beside the target, then renamed over it.
bool WriteReplacing(const UnicodeString& AFileName, const std::string& AText)
{
    const std::filesystem::path Target = PathOf(AFileName);
    std::error_code Error;
    std::filesystem::create_directories(Target.parent_path(), Error);
    const std::filesystem::path Temporary = Target.string() + ".tmp";
    {
        std::ofstream File(Temporary, std::ios::binary | std::ios::trunc);
        if (!File || !(File << AText) || !File.flush()) {
            std::filesystem::remove(Temporary, Error);
            return false;
        }
    }
    std::filesystem::rename(Temporary, Target, Error);
    if (!Error) return true;
    std::filesystem::remove(Temporary, Error);
    return false;
}

UnicodeString ReadFile(const UnicodeString& AFileName)
{
    std::ifstream File(PathOf(AFileName), std::ios::binary);
    if (!File) return {};
    const std::string Bytes((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
    return UTF8ToString(Bytes);
}

void RunTool(std::vector<UnicodeString> AArguments)
{
    Integer ExitCode = 0;
    (void)ShellSpawn(AArguments, {}, ToolTimeout, &ExitCode);
}

void UpdateDatabases()
{
    RunTool({u"update-mime-database", XDGDataHome() + u"/mime"});
    RunTool({u"update-desktop-database", XDGDataHome() + u"/applications"});
}

} // namespace

UnicodeString TOVIXSEProjectAssociation::MimeFileName()
{
    return XDGDataHome() + u"/mime/packages/ovixse-project.xml";
}

UnicodeString TOVIXSEProjectAssociation::DesktopFileName()
{
    return XDGDataHome() + u"/applications/" + DesktopName;
}

UnicodeString TOVIXSEProjectAssociation::ExecLine(const UnicodeString& AProgram)
{
    // Inside the quotes '"', '`', '$' and '\' take a backslash; '%' is doubled as a field code.
    UnicodeString Quoted = u"\"";
    for (const Char C : AProgram) {
        if (C == u'"' || C == u'`' || C == u'$' || C == u'\\')
            Quoted += u'\\';
        if (C == u'%') Quoted += u'%';
        Quoted += C;
    }
    return Quoted + u"\" %f";
}

bool TOVIXSEProjectAssociation::IsRegistered(const UnicodeString& AProgram)
{
    std::error_code Error;
    if (!std::filesystem::is_regular_file(PathOf(MimeFileName()), Error)) return false;
    const UnicodeString Entry = ReadFile(DesktopFileName());
    return Entry.find(u"\nExec=" + DesktopValue(ExecLine(AProgram)) + u"\n") != UnicodeString::npos;
}

bool TOVIXSEProjectAssociation::Register(const UnicodeString& AProgram, const UnicodeString& AName)
{
    const std::string Mime = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                             "  <mime-type type=\"" +
                             UTF8Encode(MimeType) + "\">\n    <comment>" + XmlText(SComment) +
                             "</comment>\n"
                             "    <glob pattern=\"*.jux6proj\"/>\n"
                             "    <glob pattern=\"*.jux4proj\"/>\n"
                             "    <glob pattern=\"*.jux3proj\"/>\n"
                             "  </mime-type>\n</mime-info>\n";
    const UnicodeString Name = AName.empty() ? UnicodeString(SComment) : AName;
    const UnicodeString Entry = u"[Desktop Entry]\nType=Application\nName=" + DesktopValue(Name) +
                                u"\nComment=" + SComment + u"\nExec=" + DesktopValue(ExecLine(AProgram)) +
                                u"\nIcon=ovixse\nTerminal=false\nNoDisplay=true\nMimeType=" + MimeType + u";\n";
    if (!WriteReplacing(MimeFileName(), Mime) || !WriteReplacing(DesktopFileName(), UTF8Encode(Entry))) return false;
    UpdateDatabases();
    RunTool({u"xdg-mime", u"default", DesktopName, MimeType});
    return true;
}

void TOVIXSEProjectAssociation::Unregister()
{
    std::error_code Error;
    std::filesystem::remove(PathOf(MimeFileName()), Error);
    std::filesystem::remove(PathOf(DesktopFileName()), Error);
    UpdateDatabases();
}
