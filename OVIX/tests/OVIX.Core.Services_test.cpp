/*
 * Exercises services that a started core hands out through QueryInterface (language texts, message
 * hooks, version data and connection settings), plus the shutdown service, which is created
 * directly. The first fixture starts the core in SetUp, and its Service helper fetches an
 * interface by IID, so those tests take a client's route. The shutdown tests build on a window
 * fixture instead: a recorder fills GPowerCalls in place of real power calls, and queued work runs
 * when a test empties the message queue. The connection test changes process-wide web settings and
 * sets proxy and timeout again at its end.
 */
#include "OVIX.Core.Services.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.h"
#include "OVIX.Strings.h"
#include "OVIX.ShutdownDialog.h"
#include "TestCoreFolder.h"
#include "TestWindows.h"

#include "RTL.Streams.h"
#include "UI.Application.h"
#include "UI.MessageQueue.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Version.h"
#include "ZOL.Web.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class TLanguageHook final : public TImplements<TInterfacedObject, IOVIXMessageHook>
{
    RTL_CLASS_INLINE(TLanguageHook, TInterfacedObject)
public:
    TLanguageHook() = default;
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT&) override
    {
        // Counts just the form with a zero and a null parameter, so a notice sent with other
        // arguments leaves Count at 0 and fails the test.
        if (AMessage == OVIXE_LANGUAGE_CHANGED && AParam1 == 0 && !AParam2) ++Count;
    }
    Integer Count = 0;
};

void LoadLanguage(const char* AText)
{
    TMemoryStream Stream;
    Stream.WriteBuffer(AText, Int64(std::strlen(AText)));
    // Writing leaves the position behind the text, so it goes back to the start for the load to
    // see the first byte.
    Stream.SetPosition(0);
    LangFile()->LoadFromStream(&Stream);
}

class OVIXCoreServicesTest : public TTestCoreFolder
{
protected:
    void SetUp() override
    {
        TTestCoreFolder::SetUp();
        TOVIXCore::Initialize();
    }
    template <class I> TInterfacePtr<I> Service()
    {
        TInterfacePtr<I> Result;
        // ASSERT macros need a void function, so a failed lookup is merely recorded here and an
        // empty pointer can come back. A test that must stop at that point has to check the result
        // itself.
        EXPECT_EQ(TOVIXCore::GetInstance()->QueryInterface(I::IID, Result.ReleaseAndGetAddressOf()), S_OK);
        return Result;
    }
};

} // namespace

TEST_F(OVIXCoreServicesTest, LanguageTextsByKeyPathAndPart)
{
    LoadLanguage("[Plugin]\nList=a|b|c\nLine=one\\ntwo\n");
    const TInterfacePtr<IOVIXServiceMUI> MUI = Service<IOVIXServiceMUI>();
    ASSERT_TRUE(MUI);
    struct TCase
    {
        const char16_t* Path;
        Integer Part;
        HRESULT Result;
        const char16_t* Text;
    };
    // Parts count from 0 across the text split at the bar, so part 1 of a|b|c is b. Part -1 asks
    // for the whole text, part 5 lies past the end and still succeeds, and -2 is refused. A path
    // needs both a section and a key; a well-formed path to an absent key gives E_FAIL instead of
    // E_INVALIDARG.
    const std::vector<TCase> Cases{
        {u"Plugin\\List", 1, S_OK, u"b"},
        {u"Plugin\\List", 0, S_OK, u"a"},
        {u"Plugin\\List", -1, S_OK, u"a|b|c"},
        {u"Plugin\\List", 5, S_OK, u""},
        {u"Plugin\\List", -2, E_INVALIDARG},
        {u"Plugin\\Missing", -1, E_FAIL},
        {u"Plugin", -1, E_INVALIDARG},
        {u"\\List", -1, E_INVALIDARG},
        {u"Plugin\\Line", -1, S_OK, u"one\r\ntwo"},
    };
    for (const TCase& Case : Cases) {
        // Starts as a bogus non-null address, so the check after a failing call shows that the
        // call itself wrote null.
        IOVIXString* Value = reinterpret_cast<IOVIXString*>(1);
        EXPECT_EQ(MUI->GetValuePart(CreateOVIXString(Case.Path).get(), Case.Part, &Value), Case.Result)
            << UTF8Encode(Case.Path) << " " << Case.Part;
        // Attach takes over the returned reference without adding one, so the string is released
        // at the end of the pass.
        const TInterfacePtr<IOVIXString> Held = TInterfacePtr<IOVIXString>::Attach(Value);
        if (Case.Result != S_OK) {
            EXPECT_FALSE(Value);
            continue;
        }
        EXPECT_EQ(OVIXStringToString(Held.get()), Case.Text) << UTF8Encode(Case.Path);
    }
    IOVIXString* Whole = nullptr;
    ASSERT_EQ(MUI->GetValue(CreateOVIXString(u"Plugin\\List").get(), &Whole), S_OK);
    EXPECT_EQ(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Whole).get()), u"a|b|c");
}

TEST_F(OVIXCoreServicesTest, ALanguageChangeReachesTheHooks)
{
    TInterfacePtr<IOVIXServiceMessageDispatcher> Dispatcher = Service<IOVIXServiceMessageDispatcher>();
    const TInterfacePtr<TLanguageHook> Hook(TLanguageHook::Create());
    ASSERT_EQ(Dispatcher->Hook(Hook.get()), S_OK);
    // The test runs no message loop between the load and the check, so the hook has to be called
    // during the load.
    LoadLanguage("[Plugin]\nKey=x\n");
    EXPECT_EQ(Hook->Count, 1);
    EXPECT_EQ(Dispatcher->Unhook(Hook.get()), S_OK);
}

TEST_F(OVIXCoreServicesTest, VersionInformation)
{
    const TInterfacePtr<IOVIXServiceVersionInfo> Version = Service<IOVIXServiceVersionInfo>();
    ASSERT_TRUE(Version);
    Word Year, Month, Day;
    DecodeDate(GetAppBuildDate(), Year, Month, Day);
    // The day fills bits 0 to 7, the month bits 8 to 15 and the year the bits above. Month 5 and
    // day 3 give the low word 0x0503, and packed dates compare in calendar order as plain
    // integers.
    EXPECT_EQ(Version->GetBuildDate(), Year << 16 | Month << 8 | Day);
    // The literal ties the test to the build date, so both have to change together.
    EXPECT_EQ(Version->GetBuildDate(), 2026 << 16 | 5 << 8 | 3);
    EXPECT_EQ(Version->GetBuildNumber(), zoAppBuildNumber);
    EXPECT_EQ(Version->GetVersionID(), zoAppVersionNumber);
    // 2 is also what BuildStateOf returns for Beta in the next test.
    EXPECT_EQ(Version->GetBuildState(), 2);
    IOVIXString* Text = nullptr;
    ASSERT_EQ(Version->FormatInfo(&Text), S_OK);
    EXPECT_EQ(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Text).get()), GetAppVersionString());
}

TEST(OVIXCoreServiceVersion, BuildStatesIgnoreCase)
{
    struct TCase
    {
        const char16_t* State;
        Integer Result;
    };
    // The words are matched inside longer texts, as in rc2 or alpha 3, and RC takes precedence:
    // Beta RC gives 1, not 2.
    for (const TCase& Case : {TCase{u"Beta", 2}, TCase{u"rc2", 1}, TCase{u"Release", 0}, TCase{u"alpha 3", 3},
                              TCase{u"Beta RC", 1}, TCase{u"", 0}})
        EXPECT_EQ(TOVIXCoreServiceVersion::BuildStateOf(Case.State), Case.Result) << UTF8Encode(Case.State);
}

TEST_F(OVIXCoreServicesTest, ConnectionSettingsGoStraightToTheWebSettings)
{
    void* Intf = nullptr;
    ASSERT_EQ(TOVIXCore::GetInstance()->QueryInterface(IID_IOVIXServiceConnectionSettings, &Intf), S_OK);
    // The service is asked for by its own IID but used as a property list. A cast from void*
    // adjusts nothing, so it holds only while QueryInterface returns exactly an IOVIXPropertyList
    // pointer.
    const TInterfacePtr<IOVIXPropertyList> Settings =
        TInterfacePtr<IOVIXPropertyList>::Attach(static_cast<IOVIXPropertyList*>(Intf));
    const auto SetText = [&](Integer AId, UnicodeStringView AText) {
        return Settings->SetValueAsObject(AId, CreateOVIXString(AText).get());
    };
    const auto Text = [&](Integer AId) {
        IOVIXString* S = nullptr;
        EXPECT_EQ(Settings->GetValueAsObject(AId, IOVIXString::IID, reinterpret_cast<void**>(&S)), S_OK);
        return OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(S).get());
    };
    Integer Value = -1;
    // A user proxy without an address reads as no proxy.
    ASSERT_EQ(SetText(2, u"  "), S_OK);
    ASSERT_EQ(Settings->SetValueAsInt32(1, 1), S_OK);
    ASSERT_EQ(Settings->GetValueAsInt32(1, &Value), S_OK);
    EXPECT_EQ(Value, 0);
    // Mode 1 is not written again before the next read, so it must have been kept while it read as
    // 0.
    ASSERT_EQ(SetText(2, u"proxy.example"), S_OK);
    ASSERT_EQ(Settings->GetValueAsInt32(1, &Value), S_OK);
    EXPECT_EQ(Value, 1);
    // The two sides number the modes differently: 1 in the property list is 2 in the web settings,
    // while 0 is 0 in both.
    EXPECT_EQ(TZOLWebSettings::GetProxyMode(), 2);
    // A mode out of range is accepted, not refused: 5 reads back as 2.
    ASSERT_EQ(Settings->SetValueAsInt32(1, 5), S_OK);
    ASSERT_EQ(Settings->GetValueAsInt32(1, &Value), S_OK);
    EXPECT_EQ(Value, 2);
    ASSERT_EQ(Settings->SetValueAsInt32(1, 0), S_OK);
    EXPECT_EQ(TZOLWebSettings::GetProxyMode(), 0);

    ASSERT_EQ(SetText(3, u"8080"), S_OK);
    ASSERT_EQ(SetText(4, u"user"), S_OK);
    ASSERT_EQ(SetText(5, u"secret"), S_OK);
    EXPECT_EQ(Text(2), u"proxy.example");
    EXPECT_EQ(Text(3), u"8080");
    EXPECT_EQ(Text(4), u"user");
    EXPECT_EQ(Text(5), u"");
    // Item 5 is checked in the web settings themselves, where the text has to arrive unchanged.
    EXPECT_EQ(TZOLWebSettings::GetProxy().UserPass, u"secret");
    // CR LF ends a header line in HTTP, so a text holding it could add a line to a request. The
    // call refuses the whole text, and the check after the loop shows that the earlier address
    // stayed.
    for (const Integer Id : {2, 3, 4, 5, 7})
        EXPECT_EQ(SetText(Id, u"a\r\nX-Injected: 1"), E_INVALIDARG) << Id;
    EXPECT_EQ(TZOLWebSettings::GetProxy().Server, u"proxy.example");

    // Item 6 is held between 1000 and 30000: 500 is raised, 60000 is lowered and 7000 stays. The
    // write returns S_OK even when it changes the value, so a caller has to read it back to know
    // what was stored.
    for (const auto& [Written, Stored] :
         std::vector<std::pair<Integer, Integer>>{{500, 1000}, {60000, 30000}, {7000, 7000}}) {
        ASSERT_EQ(Settings->SetValueAsInt32(6, Written), S_OK);
        ASSERT_EQ(Settings->GetValueAsInt32(6, &Value), S_OK);
        EXPECT_EQ(Value, Stored) << Written;
    }
    ASSERT_EQ(SetText(7, u"Agent/1.0"), S_OK);
    EXPECT_EQ(Text(7), u"Agent/1.0");
    ASSERT_EQ(SetText(7, u""), S_OK);
    EXPECT_EQ(Text(7), TZOLWebSettings::GetDefaultUserAgent());
    EXPECT_EQ(Settings->GetValueAsInt32(8, &Value), E_INVALIDARG);
    // The web settings are static and outlive the core, so later tests in the process would
    // otherwise start with this proxy and timeout.
    TZOLWebSettings::SetProxy({});
    TZOLWebSettings::SetConnectionTimeout(5000);
}

namespace {

// Kinds in the order of the calls. It is global because RecordPowerCall is a plain function with
// no fixture to write to.
std::vector<Integer> GPowerCalls;

bool RecordPowerCall(Integer AKind)
{
    GPowerCalls.push_back(AKind);
    return true;
}

class ShutdownService : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        GPowerCalls.clear();
        TOVIXShutdownDialogForm::SetShutdownRoutine(&RecordPowerCall);
        Service = TOVIXCoreServiceShutdown::Create();
    }
    void TearDown() override
    {
        // The service goes first and drops the calls it still has queued. The forms follow, then
        // the queue is emptied while the recorder is still installed, so a leftover call lands in
        // GPowerCalls and not in the default routine.
        Service.Reset();
        while (TOVIXShutdownDialogForm* Form = Countdown())
            delete Form;
        (void)QuitPosted();
        TOVIXShutdownDialogForm::SetShutdownRoutine(nullptr);
        TWindowTest::TearDown();
    }

    // Runs the loop dry; true when it met the end of the loop on the way.
    static bool QuitPosted()
    {
        bool Quit = false;
        MSG Msg;
        // The loop carries on past WM_QUIT, so work queued behind it still runs; flags 0x31 need
        // this, as they give both a quit and a power call.
        while (PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE)) {
            if (Msg.message == WM_QUIT) Quit = true;
            DispatchMessage(Msg);
        }
        return Quit;
    }
    static TOVIXShutdownDialogForm* Countdown()
    {
        // The dialog is looked up among the application's components; the result is the first
        // match, or null when no countdown is open.
        for (Integer I = 0; I < Application()->ComponentCount(); ++I)
            if (auto* Form = dynamic_cast<TOVIXShutdownDialogForm*>(Application()->Components(I))) return Form;
        return nullptr;
    }

    TInterfacePtr<IOVIXServiceShutdown> Service;
};

} // namespace

TEST_F(ShutdownService, FlagsChooseTheDialogOrQueuedCalls)
{
    struct TCase
    {
        Integer Flags;
        HRESULT Result;
        bool Dialog, Quit;
        std::vector<Integer> PowerCalls;
    };
    // The low bits choose the kind, 0 to 5, so 6 and 0x3F (low bits 15) are refused. 0x10 asks for
    // the program to end and 0x20 skips the dialog. Kinds are not power call numbers: 0x31 is kind
    // 1 without a dialog and gives call 3 plus a quit, and 0x22 is kind 2 and gives call 0. With a
    // dialog, as for 0x15, neither happens yet.
    const std::vector<TCase> Cases{
        {0x10, S_OK, false, true, {}},
        {0x00, S_OK, false, false, {}},
        {0x22, S_OK, false, false, {0}},
        {0x31, S_OK, false, true, {3}},
        {0x23, S_OK, false, false, {2}},
        {0x24, S_OK, false, false, {4}},
        {0x25, S_OK, false, false, {1}},
        {0x02, S_OK, true, false, {}},
        {0x15, S_OK, true, false, {}},
        {6, E_INVALIDARG, false, false, {}},
        {0x3F, E_INVALIDARG, false, false, {}},
    };
    for (const TCase& C : Cases) {
        GPowerCalls.clear();
        EXPECT_EQ(Service->Shutdown(C.Flags), C.Result) << C.Flags;
        EXPECT_EQ(QuitPosted(), C.Quit) << C.Flags;
        EXPECT_EQ(GPowerCalls, C.PowerCalls) << C.Flags;
        TOVIXShutdownDialogForm* Form = Countdown();
        EXPECT_EQ(Form != nullptr, C.Dialog) << C.Flags;
        // Removes the dialog before the next case looks for one; deleting null does nothing.
        delete Form;
    }
}

TEST_F(ShutdownService, TheDialogCarriesTheKindAndTheTermination)
{
    ASSERT_EQ(Service->Shutdown(0x14), S_OK);
    PumpMessages();
    ASSERT_TRUE(Countdown());
    // 0x14 is kind 4 without the 0x20 bit, so the dialog comes first. Eleven waits of 1000 outlast
    // its countdown, after which call 4 was made exactly once and the form is gone.
    for (Integer Tick = 0; Tick < 11; ++Tick)
        Wait(1000);
    EXPECT_EQ(GPowerCalls, std::vector<Integer>{4});
    EXPECT_FALSE(Countdown());
}

TEST_F(ShutdownService, ReleasingTheServiceDropsItsQueuedCalls)
{
    ASSERT_EQ(Service->Shutdown(0x32), S_OK);
    ASSERT_EQ(Service->Shutdown(0x01), S_OK);
    // Nothing has run yet: 0x32 would give a power call and a quit, 0x01 a dialog. Letting go of
    // the service before the queue is emptied has to cancel both requests.
    Service.Reset();
    EXPECT_FALSE(QuitPosted());
    EXPECT_TRUE(GPowerCalls.empty());
    EXPECT_FALSE(Countdown());
}
