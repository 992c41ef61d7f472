/*
 * Runs the about form on the null window backend, over a core started in a temporary folder, and
 * checks its credits, version text and click counter. The fixture makes the folders and points the
 * settings, program file and language folder at them before it starts the core, so the credits
 * list just the language files a test has written. Tests of the credits call the static text
 * builder without a window; the others open the form first.
 */
#include "OVIXAbout.h"

#include "OVIX.Background.h"
#include "OVIX.Core.h"
#include "OVIXAboutBanner.h"

#include "TestWindows.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Version.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.Strings.h"

#include "OS.Clipboard.h"
#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

class AboutForm : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Null->SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, 96}});
        std::string Template = (std::filesystem::temp_directory_path() / "ovix_about-XXXXXX").string();
        // mkdtemp replaces the X's in place, so Template has to be a writable string and holds the
        // real folder name afterwards.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
        std::filesystem::create_directories(Folder / "program/Langs");
        setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
        OVIXDetail::SetProgramFile(UTF8ToString((Folder / "program/ovix").string()));
        // The language folder outlives the test, so the old value is kept for TearDown to put
        // back.
        SavedLangFolder = LangFolder();
        LangSetFolder(UTF8ToString((Folder / "program/Langs").string()));
        TOVIXCore::Initialize(false);
    }
    void TearDown() override
    {
        // The form is destroyed and its pending messages are run while the core is still up; only
        // then are the core and the folders taken away.
        Form.reset();
        PumpMessages();
        TOVIXCore::Finalize();
        LangSetFolder(SavedLangFolder);
        OVIXDetail::SetProgramFile({});
        unsetenv("XDG_CONFIG_HOME");
        std::error_code Error;
        // With an error code the removal doesn't throw, so the base class's TearDown still runs
        // when a file can't be deleted.
        std::filesystem::remove_all(Folder, Error);
        TWindowTest::TearDown();
    }
    void PutLanguage(const char* AFile, const char* AName, const char* AAuthor)
    {
        std::ofstream(Folder / "program/Langs" / AFile)
            << "[File]\nName=" << AName << "\nAuthor=" << AAuthor << "\nLangId=1033\nVersionId=6000\n";
    }
    // The credits' lines from "Translations" to the first empty one.
    static std::vector<UnicodeString> Translations(const UnicodeString& ACredits)
    {
        const std::unique_ptr<TZOLStringList> Lines(TZOLStringList::Create());
        Lines->SetText(ACredits);
        std::vector<UnicodeString> Result;
        bool Inside = false;
        // The heading itself is left out and the closing empty line is kept: a result of one empty
        // string means no translations, an empty vector means no heading was found.
        for (Integer I = 0; I < Lines->Count(); ++I) {
            const UnicodeString Line = Lines->GetString(I);
            if (Line == u"Translations") {
                Inside = true;
            } else if (Inside) {
                Result.push_back(Line);
                if (Line.empty()) break;
            }
        }
        return Result;
    }
    TOVIXAboutForm* Open()
    {
        // The fixture keeps ownership, so callers must not delete the returned form; a second call
        // destroys the first one.
        Form.reset(TOVIXAboutForm::Create(nullptr));
        Form->Show();
        PumpMessages();
        return Form.get();
    }

    std::filesystem::path Folder;
    UnicodeString SavedLangFolder;
    std::unique_ptr<TOVIXAboutForm> Form;
};

TEST_F(AboutForm, WithoutLanguageFilesTranslationsIsFollowedByAnEmptyLine)
{
    EXPECT_EQ(Translations(TOVIXAboutForm::CreditsText()), (std::vector<UnicodeString>{u""}));
}

TEST_F(AboutForm, TheLanguageLinesComeInLogicalOrder)
{
    // Comparing character codes would give B, a10, a9. The expected order ignores case and reads
    // digits as numbers, so 9 comes before 10.
    PutLanguage("b.lng", "B", "Bea");
    PutLanguage("a10.lng", "a10", "Ten");
    PutLanguage("a9.lng", "a9", "Nine");
    EXPECT_EQ(Translations(TOVIXAboutForm::CreditsText()),
              (std::vector<UnicodeString>{u"+a9 - Nine", u"+a10 - Ten", u"+B - Bea", u""}));
}

TEST_F(AboutForm, TheVersionInformationIsCopiedAndMailedAsThreeLines)
{
    TOVIXAboutForm* About = Open();
    EXPECT_EQ(About->LangSection(), u"About");
    EXPECT_FALSE(About->btnCheckForUpdates->Visible());
    const UnicodeString Info = About->VersionInfo();
    const std::unique_ptr<TZOLStringList> Lines(TZOLStringList::Create());
    Lines->SetText(Info);
    ASSERT_EQ(Lines->Count(), 3);
    EXPECT_EQ(Lines->GetString(1), u"64-bit " + GetAppBuildDateText());
    EXPECT_EQ(Lines->GetString(2), zoGetOSVersionText());
    About->btnCopyClick(About->btnCopy);
    EXPECT_EQ(Clipboard()->GetAsText(), Info);
    // The mail's body decodes back to the same text.
    const UnicodeString URL = About->lbSupport->URL();
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    ASSERT_EQ(URL.rfind(u"mailto:", 0), 0u);
    const size_t Body = URL.find(u"&body=");
    ASSERT_NE(Body, UnicodeString::npos);
    EXPECT_NE(URL.find(u"?subject=OVIX Support"), UnicodeString::npos);
    // Six is the length of "&body=". The rest of the URL is taken as the body, so no parameter may
    // follow it.
    EXPECT_EQ(zoURLDecode(URL.substr(Body + 6)), Info);
    const std::unique_ptr<TZOLStringList> Credits(TZOLStringList::Create());
    Credits->SetText(TOVIXAboutForm::CreditsText());
    EXPECT_EQ(About->Banner()->Lines()->GetText(), Credits->GetText());
}

TEST_F(AboutForm, TheTenthClickOnTheAuthorRaisesOnce)
{
    TOVIXAboutForm* About = Open();
    Integer Raised = 0;
    // The try block is the loop's body, so the exception of click 10 doesn't end the loop, and
    // clicks 11 and 12 show that it isn't raised again.
    for (Integer I = 1; I <= 12; ++I) try {
            About->lbAuthorClick(About->lbAuthor);
        } catch (const EInvalidOperation& E) {
            ++Raised;
            EXPECT_EQ(I, 10);
            EXPECT_EQ(E.Message(), TOVIXAboutForm::SMessedUp);
        }
    EXPECT_EQ(Raised, 1);
}

} // namespace
