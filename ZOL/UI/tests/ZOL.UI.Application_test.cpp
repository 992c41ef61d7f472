/*
 * Exercises the static settings of TZOLApplication: dark mode, colour schema, target DPI, default
 * font, saving and loading, modal brackets and the values taken from a desktop portal. These
 * settings are shared by the whole process, so the ApplicationSettings fixture puts the look and
 * the DPI back to defaults and detaches the desktop around each of its tests. Changes are observed
 * through a listener that records the flags it is told. The DesktopPortal fixture adds a virtual
 * timer clock; its tests attach to a test portal, change its values and pump the message loop
 * until the change has arrived.
 */
#include "ZOL.UI.Application.h"

#include "TestDesktopPortal.h"
#include "TestLoop.h"

#include "ZOL.Utils.DPIAware.h"

#include "UI.Application.h"
#include "UI.NullBackend.h"
#include "UI.Forms.h"
#include "UI.Timers.h"
#include "UI.Windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Passed to ConfigLoad and ConfigSave as well as to the ini file's own calls, so both sides meet
// in the same section.
constexpr const char16_t* SSection = u"SkinEditor";
// A bus that does not exist: no portal.
const std::string SNoBus = "unix:path=/nonexistent/ovix-test-bus";

// Appends to both vectors at each call, so equal indexes describe the same notification. A test
// that clears one and then reads by index must clear the other too.
class TFlagsListener : public TImplements<TInterfacedObject, IZOLApplicationListener>
{
    RTL_CLASS_INLINE(TFlagsListener, TInterfacedObject)
public:
    std::vector<Byte> Flags;
    std::vector<UInt64> Times;
    void Changed(Byte AChanges) override
    {
        Flags.push_back(AChanges);
        Times.push_back(GetTimerClock());
    }
};

// Takes itself off the list from inside the callback, which changes the list while the application
// is still walking it. The record is made first, so the one call it gets is counted.
class TLeavingListener : public TFlagsListener
{
    RTL_CLASS_INLINE(TLeavingListener, TFlagsListener)
public:
    void Changed(Byte AChanges) override
    {
        TFlagsListener::Changed(AChanges);
        TZOLApplication::ListenerRemove(this);
    }
};

class ApplicationSettings : public testing::Test
{
protected:
    // The desktop is detached and the settings are reset before the listener joins; otherwise
    // changes left by an earlier test would show up in Flags.
    void SetUp() override
    {
        TZOLApplication::WatchDesktop(SNoBus, 1000);
        Reset();
        Listener = TInterfacePtr<TFlagsListener>(TFlagsListener::Create());
        TZOLApplication::ListenerAdd(Listener.get());
    }
    // The listener leaves first, so the changes made by the reset are not told to it and the
    // application keeps no pointer to it once the fixture lets go of it.
    void TearDown() override
    {
        TZOLApplication::ListenerRemove(Listener.get());
        Reset();
        TZOLApplication::WatchDesktop(SNoBus, 1000);
    }
    // Covers the look and the DPI only. CatchExceptions and the hint pause are not touched here; a
    // test that needs their defaults has to load them, as the one that saves defaults does.
    static void Reset()
    {
        TZOLApplication::SetDarkMode(TZOLBoolean::Default);
        TZOLApplication::SetColorSchema({});
        TZOLApplication::SetUseNativeColorSchema(false);
        TZOLApplication::SetTargetDPI(0);
    }

    TInterfacePtr<TFlagsListener> Listener;
};

TEST_F(ApplicationSettings, WithoutAPortalTheLookIsLightWithoutAccent)
{
    EXPECT_FALSE(TZOLApplication::IsDarkMode());
    EXPECT_FALSE(TZOLApplication::IsDarkModeOfSystem());
    EXPECT_EQ(TZOLApplication::AccentColor(), claDefault);
    EXPECT_TRUE(TZOLApplication::CatchExceptions());
}

// Text that is not a number reads as Default, like an empty one, while numbers outside 0 to 2 go
// to the nearer end: "5" becomes True and "-3" becomes Default.
TEST_F(ApplicationSettings, DarkModeTextsAreReadAsClampedOrdinals)
{
    const struct
    {
        const char16_t* Text;
        TZOLBoolean Expected;
    } Cases[] = {{u"0", TZOLBoolean::Default}, {u"1", TZOLBoolean::False},    {u"2", TZOLBoolean::True},
                 {u"5", TZOLBoolean::True},    {u"-3", TZOLBoolean::Default}, {u"dark", TZOLBoolean::Default},
                 {u"", TZOLBoolean::Default}};
    for (const auto& Case : Cases) {
        // Starting from False makes a load that leaves the setting alone fail in each case but
        // "1", where False is also the expected result.
        TZOLApplication::SetDarkMode(TZOLBoolean::False);
        std::unique_ptr<TZOLIniFile> Config(TZOLIniFile::Create());
        Config->WriteString(SSection, u"DarkMode", Case.Text);
        TZOLApplication::ConfigLoad(Config.get(), SSection);
        EXPECT_EQ(TZOLApplication::DarkMode(), Case.Expected) << UTF8Encode(Case.Text);
    }
}

// 0 is a value of its own and is kept, while other values are held between 48 and 480. A negative
// value therefore ends at 48 and not at 0.
TEST_F(ApplicationSettings, TargetDpiIsHeldWithinItsBounds)
{
    const std::pair<Integer, Integer> Cases[] = {{20, 48},    {48, 48}, {144, 144}, {480, 480},
                                                 {1000, 480}, {-5, 48}, {0, 0}};
    for (const auto& [Value, Stored] : Cases) {
        TZOLApplication::SetTargetDPI(Value);
        EXPECT_EQ(TZOLApplication::TargetDPI(), Stored) << Value;
    }
    // 0 follows the monitor: without a control, the system DPI.
    EXPECT_EQ(TZOLApplication::GetTargetDPI(nullptr), zoGetSystemDpi());
    TZOLApplication::SetTargetDPI(120);
    EXPECT_EQ(TZOLApplication::GetTargetDPI(nullptr), 120);
    // Every change that stuck told the listeners flag 16, once.
    for (Byte Flag : Listener->Flags)
        EXPECT_EQ(Flag, zoAppChangedTargetDPI);
    // The stored value starts at 0 and goes to 48, 144, 480, 48, 0 and then 120, which makes six
    // changes. Setting 48 after 20 and 1000 after 480 store what is already there and tell nobody.
    EXPECT_EQ(Listener->Flags.size(), 6u);
}

TEST_F(ApplicationSettings, SavingDefaultsWritesNothingAndDeletesTheKeys)
{
    std::unique_ptr<TZOLIniFile> Config(TZOLIniFile::Create());
    // Each key holds text beforehand, so an empty section at the end proves that saving removed
    // the keys and did not merely skip them.
    for (const char16_t* Key : {u"TargetDPI", u"DarkMode", u"ColorSchema", u"UseNativeColorSchema",
                                u"CatchExceptions", u"HideHintPause"})
        Config->WriteString(SSection, Key, u"junk");
    std::unique_ptr<TZOLIniFile> Empty(TZOLIniFile::Create());
    // Loading an empty file brings in the defaults, including those of the settings that the
    // fixture's reset leaves out.
    TZOLApplication::ConfigLoad(Empty.get(), SSection);
    TZOLApplication::ConfigSave(Config.get(), SSection);
    EXPECT_EQ(Config->ReadSectionText(SSection), u"");
}

// Loads values that differ from the defaults, saves them to a second file and compares the whole
// section text, so the order of the keys and the form of the numbers are fixed here as well.
TEST_F(ApplicationSettings, SettingsRoundTrip)
{
    std::unique_ptr<TZOLIniFile> Config(TZOLIniFile::Create());
    Config->WriteInteger(SSection, u"TargetDPI", 20);
    Config->WriteInteger(SSection, u"DarkMode", 2);
    // The three parts of the schema are packed one byte each with the first on top: 0x80, 0x40 and
    // 0x64 give 0x804064, which is saved in decimal as 8405092.
    Config->WriteInteger(SSection, u"ColorSchema", 0x804064);
    Config->WriteBool(SSection, u"CatchExceptions", false);
    Config->WriteInteger(SSection, u"HideHintPause", 0);
    TZOLApplication::ConfigLoad(Config.get(), SSection);
    // The DPI of 20 was raised to 48 on loading, and 48 is also what gets saved, not the text that
    // was read.
    EXPECT_EQ(TZOLApplication::TargetDPI(), 48);
    EXPECT_TRUE(TZOLApplication::IsDarkMode());
    EXPECT_EQ(TZOLApplication::ColorSchema(), TZOLColorSchema(0x80, 0x40, 0x64));
    EXPECT_FALSE(TZOLApplication::CatchExceptions());
    EXPECT_FALSE(Application()->ShowHint());

    std::unique_ptr<TZOLIniFile> Saved(TZOLIniFile::Create());
    TZOLApplication::ConfigSave(Saved.get(), SSection);
    // UseNativeColorSchema stands at its default and so has no line in the text. A hint pause of 0
    // is a setting in its own right: it turns hints off and is written out.
    EXPECT_EQ(
        Saved->ReadSectionText(SSection),
        u"DarkMode=2\r\nColorSchema=8405092\r\nTargetDPI=48\r\nHideHintPause=0\r\nCatchExceptions=0\r\n");

    // A pause above 0 turns the hints on again and is also handed on as the pause itself, so one
    // key drives two properties of the application object.
    Config->WriteInteger(SSection, u"HideHintPause", 10000);
    Config->DeleteKey(SSection, u"CatchExceptions");
    TZOLApplication::ConfigLoad(Config.get(), SSection);
    EXPECT_TRUE(Application()->ShowHint());
    EXPECT_EQ(Application()->HintHidePause(), 10000);
}

// Five calls give three notifications. The repeated True changes nothing. The step to False
// carries the schema flag too, because a schema is set by then; the first step to True, made
// without one, carried the dark mode flag alone.
TEST_F(ApplicationSettings, ChangeFlags)
{
    const TZOLColorSchema Schema(0x80, 0xFF, 100);
    TZOLApplication::SetDarkMode(TZOLBoolean::True);
    TZOLApplication::SetDarkMode(TZOLBoolean::True);
    TZOLApplication::SetColorSchema(Schema);
    TZOLApplication::SetDarkMode(TZOLBoolean::False);
    // Default follows the desktop, which is light here: no change.
    TZOLApplication::SetDarkMode(TZOLBoolean::Default);
    EXPECT_EQ(Listener->Flags, (std::vector<Byte>{zoAppChangedDarkMode, zoAppChangedColorSchema,
                                                  zoAppChangedDarkMode | zoAppChangedColorSchema}));
}

TEST_F(ApplicationSettings, AListenerMayLeaveWhileItIsTold)
{
    // The fixture's listener leaves first, so that the leaving one is the last of the list.
    TZOLApplication::ListenerRemove(Listener.get());
    TInterfacePtr<TLeavingListener> Leaving(TLeavingListener::Create());
    TZOLApplication::ListenerAdd(Leaving.get());
    // The first change reaches the listener, which then leaves; the second must pass it by, so one
    // entry is expected. Both values differ from the stored one, otherwise neither call would tell
    // anything.
    TZOLApplication::SetTargetDPI(96);
    TZOLApplication::SetTargetDPI(120);
    EXPECT_EQ(Leaving->Flags.size(), 1u);
    // Put back so that the removal in TearDown finds the listener on the list, as in the other
    // tests.
    TZOLApplication::ListenerAdd(Listener.get());
}

// BeginModal disables the open form and notes it in the list, and EndModal works from that same
// list to enable it again and empties it. The two calls must be paired with one list.
TEST(ApplicationWindows, ModalBracketsAndTheProgramsWindow)
{
    std::unique_ptr<TForm> Form(TForm::Create(nullptr));
    Form->Show();
    ASSERT_TRUE(IsWindowEnabled(Form->Handle()));
    TZOLModalWindowList Disabled;
    // The level is compared with the one found here, so the test does not rely on it being 0 at
    // the start.
    const Integer Level = Application()->ModalLevel();
    TZOLApplication::BeginModal(Disabled);
    EXPECT_FALSE(IsWindowEnabled(Form->Handle()));
    EXPECT_EQ(Application()->ModalLevel(), Level + 1);
    TZOLApplication::EndModal(Disabled);
    EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
    EXPECT_TRUE(Disabled.empty());
    EXPECT_EQ(Application()->ModalLevel(), Level);

    // Without a main form on the task bar the application's own window stands for the program.
    EXPECT_EQ(TZOLApplication::GetHandle(), Application()->Handle());
    EXPECT_FALSE(TZOLApplication::IsMinimized());
    EXPECT_FALSE(TZOLApplication::IsTerminating());
}

TEST(ApplicationWindows, TheDefaultFontIsScaledToTheSystemDpi)
{
    // The default font data is shared by the process. A copy is kept and written back at the end,
    // and the checks between are EXPECTs, which let the run go on to that line when they fail.
    const TFontData Saved = DefFontData();
    TZOLApplication::SetDefaultFont(u"DejaVu Sans", -11);
    EXPECT_EQ(DefFontData().Name, u"DejaVu Sans");
    EXPECT_EQ(DefFontData().Height, zoScaleByDpi(-11, zoGetSystemDpi()));
    DefFontData() = Saved;
}

// Runs the timers on a virtual clock, so delays need not pass in real time. The clock is switched
// on after the base set-up and off after the base tear-down, so resetting and detaching still
// happen on the virtual clock.
class DesktopPortal : public ApplicationSettings
{
protected:
    void SetUp() override
    {
        ApplicationSettings::SetUp();
        UseVirtualTimerClock(true);
    }
    void TearDown() override
    {
        ApplicationSettings::TearDown();
        UseVirtualTimerClock(false);
    }
};

TEST_F(DesktopPortal, DarkModeAndAccentFollowTheDesktopAfterTheDelay)
{
    TTestDesktopPortal Portal;
    if (!Portal.Available()) GTEST_SKIP() << "dbus-daemon cannot start";
    // Set before the desktop is watched: the checks right after WatchDesktop run without pumping,
    // so these values must come from the read at the start.
    Portal.SetColorScheme(1);
    Portal.SetAccentColor(1.0, 0.5, 0.0);
    TZOLApplication::WatchDesktop(Portal.Address(), 5000);
    EXPECT_TRUE(TZOLApplication::IsDarkMode());
    EXPECT_TRUE(TZOLApplication::IsDarkModeOfSystem());
    // The channels run from 0.0 to 1.0 and are scaled to bytes: 0.5 * 255 is 127.5, rounded to
    // 0x80, and the alpha is full.
    EXPECT_EQ(TZOLApplication::AccentColor(), TAlphaColor(0xFFFF8000));

    // The native schema follows the accent colour; a schema set by hand switches it off.
    TZOLApplication::SetUseNativeColorSchema(true);
    EXPECT_EQ(TZOLApplication::ColorSchema(), TZOLColorSchema::Create(TAlphaColor(0xFFFF8000)));
    TZOLApplication::SetColorSchema(TZOLColorSchema(0x20, 0xFF, 100));
    EXPECT_FALSE(TZOLApplication::UseNativeColorSchema());
    Listener->Flags.clear();

    // A burst of changes: one update, 100 ms after the last one reached the GUI thread. The virtual
    // clock would let the delay pass between two changes that come apart in real time, so the GUI thread
    // waits until the watcher has read both.
    Portal.SetColorScheme(2);
    Portal.SetAccentColor(0.0, 0.0, 1.0);
    ASSERT_TRUE(Portal.WaitForReads(3));
    // A real pause, because the virtual clock says nothing about the progress of another thread.
    // The values have been read by now, but the last one may still be on its way to the GUI
    // thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(PumpUntil([&] { return !Listener->Flags.empty(); }));
    ASSERT_EQ(Listener->Flags.size(), 1u);
    // Both changes share one notification. The schema flag comes along with the dark mode, since a
    // schema is set, although the schema's own value stays the same.
    EXPECT_EQ(Listener->Flags[0], zoAppChangedDarkMode | zoAppChangedSystemTheme | zoAppChangedAccentColor |
                                      zoAppChangedColorSchema);
    EXPECT_FALSE(TZOLApplication::IsDarkMode());
    EXPECT_EQ(TZOLApplication::AccentColor(), TAlphaColor(0xFF0000FF));
    // The native schema is off: the new accent colour left the schema as it was set.
    EXPECT_EQ(TZOLApplication::ColorSchema(), TZOLColorSchema(0x20, 0xFF, 100));
}

TEST_F(DesktopPortal, AnimationsFollowTheDesktopsSwitch)
{
    EXPECT_TRUE(zoUIAnimationsEnabled()); // without a portal
    TTestDesktopPortal Portal;
    if (!Portal.Available()) GTEST_SKIP() << "dbus-daemon cannot start";
    TZOLApplication::WatchDesktop(Portal.Address(), 5000);
    EXPECT_TRUE(zoUIAnimationsEnabled()); // a portal that leaves the key out
    Portal.SetEnableAnimations(false);
    // The change comes from outside the GUI thread, so it shows only after messages have been
    // pumped; the switch cannot be read straight after it was set.
    ASSERT_TRUE(PumpUntil([] { return !zoUIAnimationsEnabled(); }));
    Portal.SetEnableAnimations(true);
    ASSERT_TRUE(PumpUntil([] { return zoUIAnimationsEnabled(); }));
    Portal.SetEnableAnimations(false);
    ASSERT_TRUE(PumpUntil([] { return !zoUIAnimationsEnabled(); }));
    // Read at start too.
    TZOLApplication::WatchDesktop(SNoBus, 1000);
    EXPECT_TRUE(zoUIAnimationsEnabled());
    // Detaching turned the animations back on, so the value read without pumping after this call
    // can only come from the portal's state at the start of the watch.
    TZOLApplication::WatchDesktop(Portal.Address(), 5000);
    EXPECT_FALSE(zoUIAnimationsEnabled());
}

// Where the portal tells nothing, the settings manager's switch holds, as it stands at each question.
TEST_F(DesktopPortal, WithoutThePortalsSwitchAnimationsFollowTheSettingsManager)
{
    auto* Null = dynamic_cast<TNullBackend*>(&WindowBackend());
    ASSERT_NE(Null, nullptr);
    TZOLApplication::WatchDesktop(SNoBus, 1000);
    Null->SetDesktopSetting("Gtk/EnableAnimations", 0);
    EXPECT_FALSE(zoUIAnimationsEnabled());
    Null->SetDesktopSetting("Gtk/EnableAnimations", 1);
    EXPECT_TRUE(zoUIAnimationsEnabled());
    TTestDesktopPortal Portal;
    // An if and not a skip: the desktop setting has to be removed below even when no portal can be
    // started.
    if (Portal.Available()) {
        Null->SetDesktopSetting("Gtk/EnableAnimations", 0);
        TZOLApplication::WatchDesktop(Portal.Address(), 5000);
        EXPECT_FALSE(zoUIAnimationsEnabled()) << "a portal that leaves the key out";
        // The settings manager still says 0 here, so the animations can only be on because of the
        // portal.
        Portal.SetEnableAnimations(true);
        ASSERT_TRUE(PumpUntil([] { return zoUIAnimationsEnabled(); })) << "the portal's switch wins";
    }
    // Removes the setting altogether, since a 0 or 1 left in the backend would reach the following
    // tests.
    Null->SetDesktopSetting("Gtk/EnableAnimations", std::nullopt);
    TZOLApplication::WatchDesktop(SNoBus, 1000);
}

TEST_F(DesktopPortal, TheDelayRunsOnTheTimerClock)
{
    TTestDesktopPortal Portal;
    if (!Portal.Available()) GTEST_SKIP() << "dbus-daemon cannot start";
    TZOLApplication::WatchDesktop(Portal.Address(), 5000);
    Listener->Flags.clear();
    Listener->Times.clear();
    // The change arrives on the GUI thread and starts the delay there.
    const UInt64 Before = GetTimerClock();
    Portal.SetColorScheme(1);
    ASSERT_TRUE(PumpUntil([&] { return !Listener->Flags.empty(); }));
    EXPECT_EQ(Listener->Flags[0], zoAppChangedDarkMode | zoAppChangedSystemTheme);
    EXPECT_GE(Listener->Times[0] - Before, 100u);
}

// Covers two kinds of input that must not become a value: a colour outside the range and a change
// signal that the portal itself did not send.
TEST_F(DesktopPortal, OnlyThePortalSetsTheValues)
{
    TTestDesktopPortal Portal;
    if (!Portal.Available()) GTEST_SKIP() << "dbus-daemon cannot start";
    Portal.SetAccentColor(2.0, 0.0, 0.0);
    TZOLApplication::WatchDesktop(Portal.Address(), 5000);
    // A channel out of range: the desktop has no accent colour.
    EXPECT_EQ(TZOLApplication::AccentColor(), claNone);
    Portal.SpoofColorSchemeChange(1);
    // A genuine change after the spoofed one gives the test something to wait for. Had the spoofed
    // one counted, the dark mode flag would be expected in the first notification beside the
    // accent flag.
    Portal.SetAccentColor(0.0, 1.0, 0.0);
    ASSERT_TRUE(PumpUntil([&] { return !Listener->Flags.empty(); }));
    EXPECT_EQ(Listener->Flags[0], zoAppChangedAccentColor);
    EXPECT_FALSE(TZOLApplication::IsDarkMode());
}

} // namespace
