/*
 * Starts and stops the core on a folder tree set up by the fixture and checks the outcome: where
 * the profile lies, which folders and settings are written, which language is chosen, and how a
 * restart or reset launches the program again. Input files are put in place before Initialize,
 * because the core reads them as it starts, and what is saved at the end is read after Finalize.
 * In the restart tests a shell script plays the program and writes down its arguments. SystemValue
 * opens OVIX.ini anew at each call, so it shows the file on disk.
 */
#include "OVIX.Core.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Strings.h"
#include "TestCoreFolder.h"

#include "RTL.Exceptions.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Version.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class CoreStartupTest : public TTestCoreFolder
{
protected:
    void TearDown() override
    {
        // The set of folders is static and would carry over into the next test.
        TOVIXCore::SetCreatedFolders(DefaultFolders);
        TTestCoreFolder::TearDown();
    }

    [[nodiscard]] UnicodeString SystemValue(const char16_t* AKey)
    {
        const std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create(At("program/OVIX.ini")));
        // A key that is absent reads as (none), which sets it apart from one with an empty value.
        return Ini->ReadString(u"System", AKey, u"(none)");
    }
    void PutSystem(std::string_view ALines) { Put("program/OVIX.ini", "[System]\n" + std::string(ALines)); }
    [[nodiscard]] static UnicodeString ErrorOf(const std::function<void()>& ACall)
    {
        // Gives the message of an Exception, or (none) when the call returns normally; other
        // exception types pass through.
        try {
            ACall();
        } catch (const Exception& E) {
            return E.Message();
        }
        return u"(none)";
    }

    // Kinds 0 to 6, 9 and 11.
    static constexpr Cardinal DefaultFolders = 0x0A7F;
};

// Logs the shutdown notice.
class TShutdownHook final : public TImplements<TInterfacedObject, IOVIXMessageHook>
{
    RTL_CLASS_INLINE(TShutdownHook, TInterfacedObject)
public:
    explicit TShutdownHook(std::vector<std::string>* ALog) : FLog(ALog) {}
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT&) override
    {
        if (AMessage == OVIXE_SHUTDOWN && AParam1 == 0 && !AParam2) FLog->push_back("shutdown");
    }

private:
    // Not owned. The log has to outlive the hook, which is still called during Finalize.
    std::vector<std::string>* FLog;
};

} // namespace

TEST_F(CoreStartupTest, TheProfileIsBesideTheProgramOnlyWhenNotInUserMode)
{
    // With no UserMode in OVIX.ini this default decides, and false puts the profile beside the
    // program. The second start finds UserMode=1 in the file, which wins over the default that is
    // still false.
    TOVIXCore::SetDefaultUserMode(false);
    TOVIXCore::Initialize(false);
    EXPECT_TRUE(TOVIXCore::IsPortable());
    EXPECT_EQ(GetCorePath(0), At("program/Profile") + u"/");
    TOVIXCore::Finalize();

    PutSystem("UserMode=1\n");
    TOVIXCore::Initialize(false);
    EXPECT_FALSE(TOVIXCore::IsPortable());
    EXPECT_EQ(GetCorePath(0), At("config/OVIX") + u"/");
    EXPECT_EQ(TOVIXCore::GetLogFileName(), At("config/OVIX/ovixse.log"));
}

TEST_F(CoreStartupTest, TheSystemSettingsKeepTheirIdentifierAndTakeTheBuild)
{
    // Both numbers are deliberately stale, so the checks below show that a start overwrites them.
    PutSystem("Build=1\nVersion=2\n");
    TOVIXCore::Initialize(false);
    TOVIXCore::Finalize();
    const UnicodeString ID = SystemValue(u"ID");
    // A GUID in braces has 38 characters: 32 hex digits, 4 hyphens and 2 braces.
    EXPECT_EQ(ID.size(), 38u);
    EXPECT_TRUE(TGUID::TryParse(UnicodeStringView(ID)).has_value());
    EXPECT_EQ(SystemValue(u"Build"), IntToStr(GetAppBuildNumber()));
    EXPECT_EQ(SystemValue(u"Version"), IntToStr(GetAppVersionNumber()));
    // A second run has to find the identifier and keep it; one made anew at each start would
    // differ.
    TOVIXCore::Initialize(false);
    TOVIXCore::Finalize();
    EXPECT_EQ(SystemValue(u"ID"), ID);
    EXPECT_EQ(TZOLApplication::VersionText(), GetAppVersionString());
}

TEST_F(CoreStartupTest, FoldersFollowTheTableAndOnlyTheAskedOnesAreMade)
{
    EXPECT_EQ(ErrorOf([] { (void)GetCorePath(0); }), u"CoreConfig is not initalized");
    // 517 is 512 + 4 + 1, so bits 9, 2 and 0 are set, and just the Help, Langs and profile folders
    // are made.
    TOVIXCore::SetCreatedFolders(517);
    TOVIXCore::Initialize(false);
    const UnicodeString Profile = At("config/OVIX") + u"/";
    EXPECT_EQ(GetCorePath(7), Profile);
    EXPECT_EQ(GetCorePath(0), Profile);
    EXPECT_EQ(GetCorePath(1), Profile + u"PLS/");
    EXPECT_EQ(GetCorePath(6), Profile + u"AudioLibrary/");
    // Kinds 2, 20 and 22 lie beside the program, while 0, 1, 6 and 7 follow the profile. A path is
    // returned even when its folder was not made, as the checks on Assets and System show, so
    // callers can't take it as proof that the folder exists.
    EXPECT_EQ(GetCorePath(2), At("program/Langs") + u"/");
    EXPECT_EQ(GetCorePath(22), At("program/Assets") + u"/");
    EXPECT_EQ(GetCorePath(20), At("program/System") + u"/");
    EXPECT_TRUE(Exists("config/OVIX") && Exists("program/Langs") && Exists("program/Help"));
    for (const char* Missing : {"config/OVIX/PLS", "config/OVIX/Skins", "program/Icons", "program/Plugins",
                                "program/Skins", "program/Assets", "program/System"})
        EXPECT_FALSE(Exists(Missing)) << Missing;

    IOVIXString* Path = nullptr;
    ASSERT_EQ(CoreIntf()->GetPath(2, &Path), S_OK);
    EXPECT_EQ(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Path).get()), GetCorePath(2));
    EXPECT_EQ(GetCoreProfilePath(), Profile);
    EXPECT_EQ(GetHelpFileName(), At("program/Help/OVIX-en.chm"));
    TOVIXCore::Finalize();
    EXPECT_EQ(ErrorOf([] { (void)CoreConfig(); }), u"CoreConfig is not initalized");
}

TEST_F(CoreStartupTest, CoreConfigIsUTF16WithAByteOrderMark)
{
    TOVIXCore::Initialize(false);
    CoreConfig()->WriteString(u"Test", u"Key", u"Wert");
    TOVIXCore::Finalize();
    const std::string Bytes = Content("config/OVIX/ovixse.ini");
    ASSERT_GE(Bytes.size(), 2u);
    // FF FE is the mark U+FEFF with the low byte first, so the file is little-endian.
    EXPECT_EQ(Bytes.substr(0, 2), "\xFF\xFE");
}

TEST_F(CoreStartupTest, ChoosesTheLanguageFromTheSettingsThenTheDefaults)
{
    Put("program/Langs/english.lng", "[File]\nLangId=1033\n");
    Put("program/Langs/german.lng", "[File]\nLangId=1031\n");
    Put("program/Langs/french.lng", "[File]\nLangId=1036\n");
    // The profile's LangFile is tried first, then DefaultLang from OVIX.ini: gone.lng has no file,
    // so french.lng is taken. A name with a path in it is not followed, although a german.lng
    // exists.
    struct
    {
        std::string LangFile, DefaultLang;
        UnicodeString Chosen;
    } const Cases[]{
        {"german.lng", "french.lng", u"german.lng"},
        {"gone.lng", "french.lng", u"french.lng"},
        {"../program/Langs/german.lng", "", u"english.lng"},
        {"", "gone.lng", u"english.lng"},
    };
    for (const auto& Case : Cases) {
        Put("config/OVIX/ovixse.ini", "[System]\nLangFile=" + Case.LangFile + "\n");
        PutSystem("DefaultLang=" + Case.DefaultLang + "\n");
        // Fixes the user's language, so the locale of the machine running the test can't change
        // the outcome. The variable belongs to the whole process and is removed after the loop.
        setenv("LANGUAGE", "en_US", 1);
        TOVIXCore::Initialize(false);
        EXPECT_EQ(LangFile()->GetShortFileName(), Case.Chosen) << Case.LangFile << " / " << Case.DefaultLang;
        TOVIXCore::Finalize();
    }
    unsetenv("LANGUAGE");
}

TEST_F(CoreStartupTest, ASwitchOfLanguageIsWrittenToBothFiles)
{
    Put("program/Langs/english.lng", "[File]\nLangId=1033\n");
    Put("program/Langs/german.lng", "[File]\nLangId=1031\n");
    TOVIXCore::Initialize(false);
    LangFile()->LoadFromFile(u"german.lng");
    EXPECT_EQ(CoreConfig()->ReadString(u"System", u"LangFile", {}), u"german.lng");
    // Read from disk while the core still runs, so the switch itself has to write OVIX.ini, not
    // the stop.
    EXPECT_EQ(SystemValue(u"DefaultLang"), u"german.lng");
}

TEST_F(CoreStartupTest, StoppingSendsShutdownBeforeTheStopHandlers)
{
    struct TUnit : public TObject
    {
        std::vector<std::string>* Log;
        void Stop() { Log->push_back("stop handler"); }
    };
    std::vector<std::string> Log;
    TUnit Unit;
    Unit.Log = &Log;
    const TInterfacePtr<TShutdownHook> Hook(TShutdownHook::Create(&Log));
    TOVIXCore::Initialize(false);
    GetCore()->Dispatcher()->Hook(Hook.get());
    GetCore()->Subscribe({}, TOVIXCoreHandler(&Unit, &TUnit::Stop));
    TOVIXCore::Finalize();
    // Hooks hear of the shutdown first, while whatever the stop handlers take down is still there.
    EXPECT_EQ(Log, (std::vector<std::string>{"shutdown", "stop handler"}));
}

TEST_F(CoreStartupTest, AResetMovesTheSavedProfileToTheTrashAndTheProgramStartsAgain)
{
    Put("program/ovixse", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/arguments\"\n");
    // The script can be launched only with execute permission.
    std::filesystem::permissions(FRoot / "program/ovixse", std::filesystem::perms::owner_all);
    TOVIXCore::Initialize(false);
    CoreConfig()->WriteString(u"Test", u"Key", u"saved");
    TOVIXCore::RestartApp(true);
    TOVIXCore::Finalize();

    EXPECT_FALSE(Exists("config/OVIX"));
    EXPECT_TRUE(Exists("data/Trash/files/OVIX/ovixse.ini"));
    // The key was written just before the reset, so finding it here shows that the settings were
    // saved before the folder moved.
    const std::unique_ptr<TZOLIniFile> Saved(TZOLIniFile::Create(At("data/Trash/files/OVIX/ovixse.ini")));
    EXPECT_EQ(Saved->ReadString(u"Test", u"Key", {}), u"saved");
    // The launched program runs on its own, so the test waits up to 200 times 10 ms, 2 seconds,
    // for its file. The shell creates that file before echo fills it, hence the further 20 ms.
    for (int I = 0; I < 200 && !Exists("program/arguments"); ++I)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // echo without arguments writes a bare line break, so the reset launched the program with no
    // parameters.
    EXPECT_EQ(Content("program/arguments"), "\n");
}

TEST_F(CoreStartupTest, ARestartPassesItsParametersAsArguments)
{
    Put("program/ovixse",
        "#!/bin/sh\nfor A in \"$@\"; do echo \"[$A]\"; done > \"$(dirname \"$0\")/arguments\"\n");
    std::filesystem::permissions(FRoot / "program/ovixse", std::filesystem::perms::owner_all);
    TOVIXCore::Initialize(false);
    // Quotes group words and are then dropped: "a b.mp3" arrives as one argument. The semicolon
    // reaches the program as plain text and does not end a shell command.
    TOVIXCore::Restart(u"/open \"a b.mp3\" ;x");
    TOVIXCore::Finalize();
    EXPECT_TRUE(Exists("config/OVIX"));
    // Waits for content, not just for the file; the script writes one line per argument, so the
    // pause afterwards lets the last ones arrive.
    for (int I = 0; I < 200 && Content("program/arguments").empty(); ++I)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Content("program/arguments"), "[/open]\n[a b.mp3]\n[;x]\n");
}

TEST_F(CoreStartupTest, WhatCannotBeWrittenIsSkippedAndTheProfileMovesHome)
{
    PutSystem("Build=1\n");
    // No folder can be made and no file replaced, as in an installed program's folder.
    SetFileOperationFaultHook([](const char*) { return false; });
    // Asks for a profile beside the program. That folder can't be made here, so the start has to
    // fall back to the user's configuration folder without raising.
    TOVIXCore::SetDefaultUserMode(false);
    TOVIXCore::Initialize(false);
    EXPECT_EQ(GetCorePath(0), At("config/OVIX") + u"/");
    // The stale number survives because the write was refused and passed over.
    EXPECT_EQ(SystemValue(u"Build"), u"1");
    TOVIXCore::Finalize();
    // The hook is removed after Finalize, so the writes of the stop meet the same refusal.
    SetFileOperationFaultHook(nullptr);
}
