/*
 * Checks an about dialog against a temporary program folder with its own language file, licence
 * and history texts. The links are clicked directly, and a stub in place of the shell's open
 * command records which file each one asked for; the stub runs on its own, so the results are
 * polled for. Further tests run the dialog modally through its registered slot and save a picture
 * of it with the credits partly scrolled.
 */
#include "OVIXSE.Dialogs.About.h"

#include "OVIXSE.Dialogs.Registry.h"

#include "TestModal.h"
#include "TestPng.h"
#include "TestProfile.h"

#include "OVIX.Background.h"
#include "OVIX.Core.h"
#include "OVIXAboutBanner.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.Labels.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// A profile whose stub "xdg-open" records what the shell is asked to open.
class TShellProfile : public TTestProfile
{
public:
    // A test class is abstract without a body; the empty one lets this profile be a plain member
    // of another fixture, which then calls its set-up and tear-down itself.
    void TestBody() override {}
    using TTestProfile::Calls;
    using TTestProfile::Home;
    using TTestProfile::SetUp;
    using TTestProfile::TearDown;
};

class EditorAbout : public TModalTest
{
protected:
    void SetUp() override
    {
        // The profile comes first since the program folder is made inside its home, and it is torn
        // down last for the same reason.
        Profile.SetUp();
        TModalTest::SetUp();
        Program = Profile.Home() / "program";
        std::filesystem::create_directories(Program / "Langs");
        OVIXDetail::SetProgramFile(UTF8ToString((Program / "ovixse").string()));
        // The language folder is a global setting, so the old value is kept here and put back in
        // TearDown.
        SavedLangFolder = LangFolder();
        LangSetFolder(UTF8ToString((Program / "Langs").string()));
        TOVIXCore::Initialize(false);
        for (const char* Name : {"license-en.txt", "license-ru.txt", "history-en.txt", "history-ru.txt"})
            std::ofstream(Program / Name) << "text\n";
    }
    void TearDown() override
    {
        // The form is destroyed while the language and the core it was created under are still
        // loaded.
        Form.reset();
        PumpMessages();
        LangFile()->Clear();
        TOVIXCore::Finalize();
        LangSetFolder(SavedLangFolder);
        OVIXDetail::SetProgramFile({});
        TModalTest::TearDown();
        Profile.TearDown();
    }
    void UseLanguage(Integer ALangId)
    {
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before it is loaded. A later call overwrites the same file.
        std::ofstream(Program / "Langs/test.lng") << "[File]\nName=Test\nAuthor=Tester\nLangId=" << ALangId
                                                  << "\nVersionId=6000\n";
        LangFile()->LoadFromFile(u"test.lng");
        ASSERT_EQ(LangFile()->GetLangId(), ALangId);
    }
    // The files the shell was asked to open, waiting a little for the stub to finish.
    std::vector<std::string> Opened(size_t ACount)
    {
        std::vector<std::string> Result;
        // Waits at most about two seconds, 200 rounds of 10 ms, and reads the recorded calls
        // afresh each round. On a timeout the result is shorter than asked for, so callers check
        // its size first.
        for (Integer I = 0; I < 200 && Result.size() < ACount; ++I) {
            Result.clear();
            for (const auto& Call : Profile.Calls()) Result.push_back(Call.empty() ? "" : Call[0]);
            if (Result.size() < ACount) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return Result;
    }
    TOVIXSEAboutForm* Open()
    {
        Form.reset(TOVIXSEAboutForm::Create(nullptr));
        Form->Show();
        PumpMessages();
        return Form.get();
    }

    TShellProfile Profile;
    std::filesystem::path Program;
    UnicodeString SavedLangFolder;
    std::unique_ptr<TOVIXSEAboutForm> Form;
};

TEST_F(EditorAbout, TheLinksOpenTheFilesOfTheLanguage)
{
    // Russian gets its own files; German, which has none here, falls back to the English ones.
    const struct
    {
        Integer LangId;
        const char* Suffix;
    } Cases[] = {{1049, "-ru"}, {1033, "-en"}, {1031, "-en"}};
    size_t Count = 0;
    for (const auto& Case : Cases) {
        UseLanguage(Case.LangId);
        TOVIXSEAboutForm* About = Open();
        About->L5Click(About->L5);
        About->L6Click(About->L6);
        // The stub's record grows over the cases, so the total is awaited and the last two entries
        // belong to this one.
        Count += 2;
        const std::vector<std::string> Files = Opened(Count);
        ASSERT_EQ(Files.size(), Count);
        EXPECT_EQ(Files[Count - 2], (Program / (std::string("license") + Case.Suffix + ".txt")).string());
        EXPECT_EQ(Files[Count - 1], (Program / (std::string("history") + Case.Suffix + ".txt")).string());
    }
}

TEST_F(EditorAbout, ExecuteRunsTheDialogModallyThroughItsSlot)
{
    ASSERT_TRUE(OVIXSEDialogs().About);
    TOVIXSEAboutForm* Shown = nullptr;
    RunModal({[&] {
                  // This step runs while the dialog is open. It closes the dialog with B1's own
                  // result, since the call to About below doesn't return before that.
                  Shown = ModalDialog<TOVIXSEAboutForm>();
                  ASSERT_NE(Shown, nullptr);
                  EXPECT_EQ(Shown->Owner(), nullptr);
                  EXPECT_EQ(Shown->L9->Caption(), u"Pango and Cairo");
                  Shown->SetModalResult(Shown->B1->ModalResult());
              }},
             [] {
                 OVIXSEDialogs().About();
                 return 0;
             });
    EXPECT_NE(Shown, nullptr);
}

TEST_F(EditorAbout, TheDialogWithItsCreditsMidScroll)
{
    TOVIXSEAboutForm* About = Open();
    // Two hundred timer intervals pass so that the credits have moved on before the picture is
    // taken.
    for (Integer I = 0; I < 200; ++I) Wait(TOVIXAboutBanner::Interval);
    About->Repaint();
    PumpMessages();
    const TPoint S = About->ClientToScreen({0, 0});
    const Integer W = About->ClientWidth(), H = About->ClientHeight();
    EXPECT_EQ(W, 625);
    WritePng("EditorAbout", Null->Compose(Bounds(S.X, S.Y, W, H)), W, H);
}

} // namespace
