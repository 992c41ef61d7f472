/*
 * Gives each test its own program environment and takes it down again. SetUp points the process at
 * a temporary folder before it starts the services, and TearDown stops them and restores the
 * global state. A test calls MakeMainWindow first, because that registers the editor's pages, then
 * Open with a page's ID, then Page to get the typed form, and finally Apply. Messages are pumped
 * after each of these actions except Page, so posted work is done before the test looks at the
 * result.
 */
#pragma once

// The options pages at work: a program in a temporary folder (its language folder with english.lng, its
// profile and $XDG_DATA_HOME), the core and the options service; with MakeMainWindow the editor's main
// window and its live objects, which register the editor's pages.

#include "OVIXOptionsDialog.h"
#include "OVIXOptionsDialogClasses.h"
#include "OVIXSE.Dialogs.Data.h"
#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSEMain.h"

#include "TestModal.h"
#include "TestPng.h"
#include "TestZOLControls.h"

#include "VOZ.Manager.h"
#include "VOZ.Skins.Manager.h"

#include "OVIX.Core.h"
#include "OVIX.FileManager.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"

#include "RTL.Conversions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

class TOptionsPagesTest : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        std::string Template = (std::filesystem::temp_directory_path() / "ovix_pages-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer, and Folder can be set only afterwards.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
        std::filesystem::create_directories(Folder / "program/Langs");
        std::filesystem::copy_file(std::filesystem::path(OVIX_TEST_DATA_DIR).parent_path().parent_path() / "Langs/english.lng",
                                   Folder / "program/Langs/english.lng");
        // The variables and the program file are set before the core is initialized below, so that
        // paths derived from them lie in the temporary folder.
        setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (Folder / "data").c_str(), 1);
        OVIXDetail::SetProgramFile(At("program/ovixse"));
        SavedLangFolder = LangFolder();
        LangSetFolder(At("program/Langs"));
        // This is a copy, so tests may replace single dialog procs and TearDown can put the whole
        // set back.
        SavedDialogs = OVIXSEDialogs();
        // The formats are noted before OVIXSEInitialize runs. TearDown clears the list and adds
        // them again in the same order, so formats registered in between do not reach the next
        // test.
        for (Integer I = 0; I < VOZSkinFormats()->Count(); ++I)
            SavedFormats.push_back(VOZSkinFormats()->Items(I));
        OVIXSEInitialize();
        OVIXSERegisterPlayerProviders();
        TOVIXCore::Initialize(false);
        TOVIXFileManager::Initialize();
        OVIXOptionsDialogInitialize();
        OptionsFrames()->RegisterWithCore();
        CreateSkinEditorData();
        LangFile()->LoadFromFile(u"english.lng");
    }
    void TearDown() override
    {
        // The dialog goes first, then the main window, then the skin manager. The pump in between
        // handles what Close has posted while the main window still exists.
        if (TOVIXOptionsForm* Dialog = OptionsDialogInstance()) Dialog->Close();
        PumpMessages();
        Main.reset();
        VOZManagerFree();
        OVIXSEDialogs() = SavedDialogs;
        VOZSkinFormats()->Clear();
        for (TVOZSkinFormatClass Format : SavedFormats)
            VOZSkinFormats()->Add(Format);
        OVIXOptionsDialogFinalize();
        PumpMessages();
        TOVIXFileManager::Finalize();
        TOVIXCore::Finalize();
        // The options dialog's global state is set up again after the core is finalized, so it is
        // initialized between tests too.
        OVIXOptionsDialogInitialize();
        LangSetFolder(SavedLangFolder);
        OVIXDetail::SetProgramFile({});
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        std::error_code Error;
        // The overload with an error code does not throw, so a file that cannot be deleted does
        // not break off the teardown.
        std::filesystem::remove_all(Folder, Error);
        TModalTest::TearDown();
    }
    [[nodiscard]] UnicodeString At(std::string_view AName) const
    {
        return UTF8ToString((Folder / AName).string());
    }
    // The main window shown, with the new project of the default template that it starts with.
    TOVIXSEMainForm* MakeMainWindow()
    {
        // The zoom is written before the form is created, so it is in the configuration from the
        // form's start.
        CoreConfig()->WriteString(u"SkinEditor", u"Zoom", u"2");
        Main.reset(TOVIXSEMainForm::Create(nullptr));
        Main->Show();
        PumpMessages();
        // Main keeps the ownership; the pointer is valid until TearDown resets it.
        return Main.get();
    }
    TOVIXOptionsForm* Open(Integer AID)
    {
        // A failed EXPECT does not stop the test, so the result can be null and callers check it
        // before use.
        EXPECT_TRUE(ShowOptionsDialog(AID, -1, true));
        PumpMessages();
        return OptionsDialogInstance();
    }
    template <class T> static T* Page()
    {
        TOVIXOptionsDialogFrameInfo* Info = OptionsFrames()->FindByID(T::GetID());
        // Null comes back for a page that is not registered, one whose frame does not exist yet,
        // and a window of another type.
        return Info && Info->OwnFrame() ? dynamic_cast<T*>(Info->OwnFrame()->Window()) : nullptr;
    }
    // The dialog must be open here and in Apply, since the instance is used without a check.
    [[nodiscard]] static bool ApplyEnabled() { return OptionsDialogInstance()->btnApply->Enabled(); }
    static void Apply()
    {
        EXPECT_TRUE(OptionsDialogInstance()->Apply());
        PumpMessages();
    }
    // The whole dialog as a PNG, for a look.
    void WriteDialogPng(const std::string& AName)
    {
        TOVIXOptionsForm* Dialog = OptionsDialogInstance();
        // The repaint and the pump bring the window up to date before its area is read from the
        // composed screen. The client origin is converted first because Compose takes screen
        // coordinates.
        Dialog->Repaint();
        PumpMessages();
        const TPoint S = Dialog->ClientToScreen({0, 0});
        WritePng(AName, Null->Compose(Bounds(S.X, S.Y, Dialog->ClientWidth(), Dialog->ClientHeight())),
                 Dialog->ClientWidth(), Dialog->ClientHeight());
    }

    std::filesystem::path Folder;
    std::unique_ptr<TOVIXSEMainForm> Main;

private:
    UnicodeString SavedLangFolder;
    TOVIXSEDialogs SavedDialogs;
    std::vector<TVOZSkinFormatClass> SavedFormats;
};
