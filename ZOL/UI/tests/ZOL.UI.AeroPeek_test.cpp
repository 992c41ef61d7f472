/*
 * Checks what TZOLAeroPeek sends to a taskbar list when progress, switches, buttons or the window
 * change. Most tests hand it a recording list that turns calls into short texts, and compare these
 * texts in order. The fixture builds the form's window first, then the peek, and empties the
 * record, so a test sees only what it caused itself. The last test uses the real list from
 * zoCreateTaskbarList on a private session bus and reads the launcher signals as a dock would.
 */
#include "ZOL.UI.AeroPeek.h"

#include "TestSessionBus.h"
#include "TestWindows.h"

#include "UI.Application.h"
#include "UI.Forms.h"

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records the calls it gets, one text each.
class TRecordingTaskbarList final : public TImplements<TInterfacedObject, IZOLTaskbarList>
{
    RTL_CLASS_INLINE(TRecordingTaskbarList, TInterfacedObject)
public:
    void SetProgressState(HWND, Integer AState) override
    {
        Calls.push_back("state " + std::to_string(AState));
    }
    void SetProgressValue(HWND, UInt64 ACompleted, UInt64 ATotal) override
    {
        Calls.push_back("value " + std::to_string(ACompleted) + "/" + std::to_string(ATotal));
    }
    void ThumbBarSetImageList(HWND, TCustomImageList* AImages) override
    {
        // Notes whether a list was passed, not which one.
        Calls.push_back(AImages ? "images" : "no images");
    }
    void ThumbBarAddButtons(HWND, std::span<const TZOLThumbButton> AButtons) override
    {
        Calls.push_back("add " + std::to_string(AButtons.size()));
        // The span only refers to the caller's buttons, so they are copied to be looked at after
        // the call.
        Buttons.assign(AButtons.begin(), AButtons.end());
    }
    void ThumbBarUpdateButtons(HWND, std::span<const TZOLThumbButton> AButtons) override
    {
        Calls.push_back("update " + std::to_string(AButtons.size()));
        Buttons.assign(AButtons.begin(), AButtons.end());
    }

    std::vector<std::string> Calls;
    // The set sent last, whether by adding or by updating.
    std::vector<TZOLThumbButton> Buttons;
};

// The events a peek fires.
class TPeekEvents final : public TObject
{
    RTL_CLASS_INLINE(TPeekEvents, TObject)
public:
    void Click(TObject*, Integer AIndex) { Clicks.push_back(AIndex); }
    void Created(TObject*) { ++CreatedCount; }
    std::vector<Integer> Clicks;
    Integer CreatedCount = 0;
};

class AeroPeek : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        // With the window already there, the peek can talk to the taskbar from the start.
        // ANewWindowStartsTheButtonAfresh covers the other order.
        Form->HandleNeeded();
        // A plain pointer for looking at the record. The reference is held by the interface
        // pointer handed to the peek, so Taskbar must not be used once Peek is reset.
        Taskbar = TRecordingTaskbarList::Create();
        Peek.reset(TZOLAeroPeek::Create(Form.get(), TInterfacePtr<IZOLTaskbarList>(Taskbar)));
        Taskbar->Calls.clear();
    }
    void TearDown() override
    {
        // The peek goes before the form it was created for, and both go before the base class ends
        // its window set-up.
        Peek.reset();
        Form.reset();
        TWindowTest::TearDown();
    }

    std::unique_ptr<TForm> Form;
    TRecordingTaskbarList* Taskbar = nullptr;
    std::unique_ptr<TZOLAeroPeek> Peek;
};

TEST_F(AeroPeek, TheProgressShowsAsTheSwitchesSay)
{
    struct TCase
    {
        bool ShowPlaying, StatusAsColor, Indeterminate;
        Int64 Progress, Total;
        std::vector<std::string> Calls;
    };
    // A total of 0 with some progress means an unknown length: state 1 if the indeterminate
    // display is on. If it is off, the status colour decides between state 2 and nothing. With the
    // playing progress off, the colour alone still fills the bar, as 100/100.
    const TCase Cases[] = {
        {true, true, true, 0, 0, {"state 0"}},
        {true, true, true, 5, 0, {"state 1"}},
        {true, true, true, 5, 10, {"state 2", "value 5/10"}},
        {true, false, true, 5, 10, {"state 2", "value 5/10"}},
        {true, false, false, 5, 0, {"state 0"}},
        {true, true, false, 5, 0, {"state 2", "value 5/0"}},
        // A full bar in the status colour.
        {false, true, true, 5, 10, {"state 2", "value 100/100"}},
        {false, false, true, 5, 10, {"state 0"}},
    };
    for (const TCase& Case : Cases) {
        // A position that no case uses, so the call under test is a change and is not dropped as a
        // repetition.
        Peek->SetProgress(-1, -1);
        Peek->SetShowPlayingProgress(Case.ShowPlaying);
        Peek->SetShowStatusAsColor(Case.StatusAsColor);
        Peek->SetShowIndeterminate(Case.Indeterminate);
        // Drops what the switches sent while they were being set.
        Taskbar->Calls.clear();
        Peek->SetProgress(Case.Progress, Case.Total);
        EXPECT_EQ(Taskbar->Calls, Case.Calls) << Case.Progress << "/" << Case.Total;
        Taskbar->Calls.clear();
        // The same values again must send nothing.
        Peek->SetProgress(Case.Progress, Case.Total);
        EXPECT_TRUE(Taskbar->Calls.empty());
    }
}

TEST_F(AeroPeek, EightButtonsGiveSevenThumbnailButtons)
{
    // Holds the calls back until EndUpdate, so adding and editing eight buttons ends in a single
    // "images" and "add 7".
    Peek->Buttons()->BeginUpdate();
    // One more than the seven buttons a taskbar thumbnail can have; the eighth is left out.
    for (int I = 0; I < 8; ++I) {
        TZOLAeroPeekButton* Button = Peek->Buttons()->Add();
        Button->SetImageIndex(10 + I);
        Button->SetHint(u"Button " + IntToStr(I));
    }
    Peek->Buttons()->Items(2)->SetEnabled(false);
    // Longer than the tip field, which has room for 259 characters and the closing zero.
    Peek->Buttons()->Items(3)->SetHint(UnicodeString(300, u'x'));
    Peek->Buttons()->EndUpdate();
    EXPECT_EQ(Taskbar->Calls, (std::vector<std::string>{"images", "add 7"}));
    ASSERT_EQ(Taskbar->Buttons.size(), 7u);
    for (Cardinal I = 0; I < 7; ++I) {
        const TZOLThumbButton& B = Taskbar->Buttons[I];
        // 13 is 1 + 4 + 8: the bitmap, tip and flags fields are valid, the icon field (2) is not.
        EXPECT_EQ(B.Mask, 13u);
        // The id is the button's index, and a click reports it back.
        EXPECT_EQ(B.Id, I);
        EXPECT_EQ(B.Bitmap, Integer(10 + I));
        EXPECT_EQ(B.Flags, I == 2 ? THBF_DISABLED : 0u);
    }
    EXPECT_EQ(UnicodeString(Taskbar->Buttons[0].Tip.data()), u"Button 0");
    EXPECT_EQ(UnicodeString(Taskbar->Buttons[3].Tip.data()), UnicodeString(259, u'x'));

    Taskbar->Calls.clear();
    // One changed button sends the whole set again, now as an update: a window's thumbnail buttons
    // can be added only once.
    Peek->Buttons()->Items(0)->SetEnabled(false);
    EXPECT_EQ(Taskbar->Calls, (std::vector<std::string>{"images", "update 7"}));
    Taskbar->Calls.clear();
    // A change in the image list sends the images and the buttons again, though no button was
    // touched.
    Peek->Images()->Change();
    EXPECT_EQ(Taskbar->Calls, (std::vector<std::string>{"images", "update 7"}));
}

TEST_F(AeroPeek, AClickOnAThumbnailButtonReachesOnButtonClickOnly)
{
    TPeekEvents Events;
    Peek->OnButtonClick = TZOLAeroPeek::TButtonClickEvent(&Events, &TPeekEvents::Click);
    // The low word carries the button's id, the high word the notification code. The id reaches
    // the event as the index, even though this peek has no buttons.
    SendMessage(Form->Handle(), WM_COMMAND, MAKEWPARAM(4, THBN_CLICKED), 0);
    EXPECT_EQ(Events.Clicks, std::vector<Integer>{4});
}

TEST_F(AeroPeek, ANewWindowStartsTheButtonAfresh)
{
    auto* Later = TForm::Create(nullptr);
    auto* List = TRecordingTaskbarList::Create();
    TZOLAeroPeek* LatePeek = TZOLAeroPeek::Create(Later, TInterfacePtr<IZOLTaskbarList>(List));
    TPeekEvents Events;
    LatePeek->OnTaskbarButtonCreated = TNotifyEvent(&Events, &TPeekEvents::Created);
    // There is no window yet, so the values are only remembered; creating the handle below sends
    // them.
    LatePeek->SetProgress(5, 10);
    EXPECT_FALSE(LatePeek->Available());
    EXPECT_TRUE(List->Calls.empty());
    Later->HandleNeeded();
    EXPECT_EQ(Events.CreatedCount, 1);
    EXPECT_TRUE(LatePeek->Available());
    EXPECT_EQ(List->Calls, (std::vector<std::string>{"state 2", "value 5/10"}));
    delete LatePeek;
    delete Later;
}

TEST_F(AeroPeek, WithoutATaskbarListNothingIsShown)
{
    std::unique_ptr<TZOLAeroPeek> Plain(TZOLAeroPeek::Create(Form.get(), TInterfacePtr<IZOLTaskbarList>()));
    EXPECT_FALSE(Plain->Available());
    Plain->SetProgress(5, 10);
    (void)Plain->Buttons()->Add();
    // Looks at the fixture's list: a second peek on the same form must not reach the list of the
    // first.
    EXPECT_TRUE(Taskbar->Calls.empty());
}

TEST_F(AeroPeek, TheSwitchesAreSavedAndLoaded)
{
    std::unique_ptr<TZOLIniFile> Config(TZOLIniFile::Create());
    // One switch differs from the other, so the saved texts 1 and 0 cannot be mixed up unnoticed.
    Peek->SetShowStatusAsColor(false);
    Peek->ConfigSave(Config.get(), u"Progress");
    EXPECT_EQ(Config->ReadString(u"Progress", u"ShowPlayingProgress", u""), u"1");
    EXPECT_EQ(Config->ReadString(u"Progress", u"ShowStatusAsColor", u""), u"0");
    // Both switches are turned to the opposite of what was saved, so loading has to set both.
    Peek->SetShowStatusAsColor(true);
    Peek->SetShowPlayingProgress(false);
    Peek->ConfigLoad(Config.get(), u"Progress");
    EXPECT_TRUE(Peek->ShowPlayingProgress());
    EXPECT_FALSE(Peek->ShowStatusAsColor());
}

// ---- The dock's launcher entry ----

struct TLauncherUpdate
{
    std::string AppUri;
    bool Visible = false;
    // Stays at -1 if the signal has no progress entry.
    double Progress = -1;
    bool Urgent = true;
};

// Runs when the test's main context dispatches the signal. AData is the vector given at the
// subscription, which must live until the unsubscribing.
void LauncherSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                    GVariant* AParameters, gpointer AData)
{
    auto* Updates = static_cast<std::vector<TLauncherUpdate>*>(AData);
    const gchar* Uri = nullptr;
    GVariant* Properties = nullptr;
    // &s lends a text that belongs to AParameters, so it is copied below. @a{sv} gives a new
    // reference, which the unref at the end returns.
    g_variant_get(AParameters, "(&s@a{sv})", &Uri, &Properties);
    TLauncherUpdate Update;
    Update.AppUri = Uri;
    // A gboolean is an int, so the lookup must not write straight into a bool. A missing entry
    // leaves the false set here.
    gboolean Visible = false, Urgent = false;
    g_variant_lookup(Properties, "progress-visible", "b", &Visible);
    g_variant_lookup(Properties, "progress", "d", &Update.Progress);
    g_variant_lookup(Properties, "urgent", "b", &Urgent);
    Update.Visible = Visible;
    Update.Urgent = Urgent;
    g_variant_unref(Properties);
    Updates->push_back(Update);
}

TEST_F(AeroPeek, TheLauncherEntryCarriesTheProgressOnTheSessionBus)
{
    TTestSessionBus Bus;
    if (!Bus.Available()) GTEST_SKIP() << "dbus-daemon cannot start";
    (void)Application();
    GMainContext* Context = g_main_context_new();
    // GDBus delivers signals to the context that was the thread's default when subscribing, so the
    // push has to come first.
    g_main_context_push_thread_default(Context);
    GDBusConnection* Dock = Bus.Connect();
    ASSERT_NE(Dock, nullptr);
    std::vector<TLauncherUpdate> Updates;
    const guint Subscription = g_dbus_connection_signal_subscribe(
        Dock, nullptr, "com.canonical.Unity.LauncherEntry", "Update", nullptr, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &LauncherSignal, &Updates, nullptr);
    // The match rule is in place once a call made after it has come back.
    g_variant_unref(g_dbus_connection_call_sync(Dock, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));

    TInterfacePtr<IZOLTaskbarList> List = zoCreateTaskbarList(Bus.Address());
    ASSERT_TRUE(List);
    {
        // The inner block ends the peek before the list is released.
        std::unique_ptr<TZOLAeroPeek> Entry(TZOLAeroPeek::Create(Form.get(), List));
        // Gives two signals, the state and then the value; the next call gives one. With the one
        // sent at creation that makes the four awaited below.
        Entry->SetProgress(5, 10);
        Entry->SetProgress(5, 0);
    }
    List.Reset();
    // Waits about five seconds at most: 500 rounds, with a pause of 10 ms when nothing was
    // dispatched.
    for (int I = 0; I < 500 && Updates.size() < 4; ++I)
        if (!g_main_context_iteration(Context, false)) g_usleep(10000);
    ASSERT_EQ(Updates.size(), 4u);
    EXPECT_EQ(Updates[0].AppUri, "application://zol_ui_tests.desktop");
    EXPECT_FALSE(Updates[0].Visible);
    // The state, then the value: half of the bar.
    EXPECT_TRUE(Updates[2].Visible);
    EXPECT_DOUBLE_EQ(Updates[2].Progress, 0.5);
    EXPECT_FALSE(Updates[2].Urgent);
    // Indeterminate: docks have no such bar.
    EXPECT_FALSE(Updates[3].Visible);

    // Unsubscribed while Dock and Updates still exist, and the context is popped before its last
    // reference goes.
    g_dbus_connection_signal_unsubscribe(Dock, Subscription);
    g_object_unref(Dock);
    g_main_context_pop_thread_default(Context);
    g_main_context_unref(Context);
    delete Application();
}

} // namespace
