/*
 * Registers the project file type for the current user against a throwaway folder and reads the
 * resulting files back. The fixture points the XDG data and config variables at that folder before
 * each test and restores them afterwards, so the user's own associations stay untouched. One test
 * walks through register, query and unregister; the other hands the written files to the desktop's
 * own validators where these are installed.
 */
#include "OVIXSE.Options.Association.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

// Folds stderr into the returned text so that a failed check can print the tool's complaint.
// AStatus is the raw wait status from pclose, not the exit code: 0 is success, an exit code of 1
// arrives as 256, and -1 means the shell could not be started.
std::string RunCommand(const std::string& ACommand, int& AStatus)
{
    std::string Output;
    if (FILE* Pipe = popen((ACommand + " 2>&1").c_str(), "r")) {
        char Buffer[256];
        while (size_t Read = fread(Buffer, 1, sizeof Buffer, Pipe)) Output.append(Buffer, Read);
        AStatus = pclose(Pipe);
    } else {
        AStatus = -1;
    }
    return Output;
}

bool HasTool(const char* AName)
{
    int Status = 0;
    (void)RunCommand(std::string("command -v ") + AName, Status);
    return Status == 0;
}

class ProjectAssociation : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string Template = (std::filesystem::temp_directory_path() / "ovixse_association-XXXXXX").string();
        // mkdtemp replaces the X's in the string's own buffer, so Template holds the real folder
        // name afterwards.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
        for (const char* Variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* Value = std::getenv(Variable);
            // An unset variable is kept as nullopt, apart from one set to an empty text, so that
            // TearDown can unset it again.
            Saved.emplace_back(Variable, Value ? std::optional<std::string>(Value) : std::nullopt);
        }
        setenv("XDG_DATA_HOME", (Folder / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
        Program = UTF8ToString((Folder / "my \"skin\" $editor/ovixse").string());
    }
    void TearDown() override
    {
        for (const auto& [Variable, Value] : Saved)
            Value ? setenv(Variable.c_str(), Value->c_str(), 1) : unsetenv(Variable.c_str());
        // The overload with an error code keeps a failed removal from throwing out of TearDown.
        std::error_code Error;
        std::filesystem::remove_all(Folder, Error);
    }
    static std::string Read(const UnicodeString& AFileName)
    {
        std::ifstream File(UTF8Encode(AFileName));
        std::stringstream Text;
        Text << File.rdbuf();
        return Text.str();
    }

    std::filesystem::path Folder;
    UnicodeString Program;
    std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
};

TEST_F(ProjectAssociation, RegisterStateAndUnregister)
{
    using A = TOVIXSEProjectAssociation;
    EXPECT_FALSE(A::IsRegistered(Program));
    ASSERT_TRUE(A::Register(Program, u"Open"));
    EXPECT_TRUE(A::IsRegistered(Program));
    // A path that merely begins with the registered one must not match.
    EXPECT_FALSE(A::IsRegistered(Program + u"2"));
    EXPECT_EQ(A::MimeFileName(), UTF8ToString((Folder / "data/mime/packages/ovixse-project.xml").string()));
    const std::string Entry = Read(A::DesktopFileName());
    // The path is quoted and escaped, then the backslashes of the value are escaped once more.
    EXPECT_NE(Entry.find("\nExec=\"" + (Folder / "my \\\\\"skin\\\\\" \\\\$editor/ovixse").string() + "\" %f\n"),
              std::string::npos)
        << Entry;
    EXPECT_NE(Entry.find("\nMimeType=application/x-ovixse-project;\n"), std::string::npos);
    EXPECT_NE(Entry.find("\nName=Open\n"), std::string::npos);
    A::Unregister();
    EXPECT_FALSE(A::IsRegistered(Program));
    EXPECT_FALSE(std::filesystem::exists(UTF8Encode(A::MimeFileName())));
    EXPECT_FALSE(std::filesystem::exists(UTF8Encode(A::DesktopFileName())));
    // Only the two files go: the folders and other entries stay.
    EXPECT_TRUE(std::filesystem::is_directory(Folder / "data/applications"));
}

TEST_F(ProjectAssociation, TheFilesPassTheirValidatorsAndTheTypeIsKnown)
{
    using A = TOVIXSEProjectAssociation;
    ASSERT_TRUE(A::Register(Program, u"Open"));
    int Status = 0;
    if (HasTool("xmllint")) {
        const std::string Output = RunCommand("xmllint --noout '" + UTF8Encode(A::MimeFileName()) + "'", Status);
        EXPECT_EQ(Status, 0) << Output;
    }
    // The xmllint check stands before this line because GTEST_SKIP leaves the test at once.
    if (!HasTool("desktop-file-validate") || !HasTool("xdg-mime"))
        GTEST_SKIP() << "desktop-file-utils or xdg-utils missing (scripts/setup.sh installs them)";
    const std::string Output = RunCommand("desktop-file-validate '" + UTF8Encode(A::DesktopFileName()) + "'", Status);
    EXPECT_EQ(Status, 0) << Output;
    // The temporary stream closes at the end of the statement, so the file is complete before
    // xdg-mime looks at it.
    std::ofstream(Folder / "a.jux6proj") << "<x/>";
    const std::string Type = RunCommand("xdg-mime query filetype '" + (Folder / "a.jux6proj").string() + "'", Status);
    EXPECT_EQ(Type.substr(0, Type.find('\n')), "application/x-ovixse-project") << Type;
}

} // namespace
