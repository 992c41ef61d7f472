#include "ZOL.UI.Dialogs.Impl.Portal.h"

#include "TestSessionBus.h"
#include "TestWindows.h"

#include "UI.Application.h"

#include <gio/gio.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// The argument types must agree with the format string with which MethodCall unpacks the
// parameters: two strings and a dictionary in, an object path out.
constexpr const char* SFileChooserXml = R"(<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="SaveFile">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
  </interface>
</node>)";

// A desktop portal with a file chooser that answers every request at once, as the test says.
class TTestFileChooser
{
public:
    struct TAnswer
    {
        // 0 makes Execute return true; 1 stands for a cancelled dialog and makes it return false.
        guint32 Code = 0;
        // File URIs with percent escapes: "b%20c" has to arrive in the component as "b c".
        std::vector<std::string> Uris;
        // The name of the filter the user chose last; empty for none.
        std::string Filter;
    };

    explicit TTestFileChooser(const TTestSessionBus& ABus) : FBus(ABus)
    {
        // The thread is started in the body because it uses FLock, FStarted and FReady, which are
        // declared after FThread and so are not yet built when FThread is initialised.
        FThread = std::thread([this] { Serve(); });
        std::unique_lock Guard(FLock);
        // Waits until serving has succeeded or failed, so Ready() gives a final answer once the
        // constructor is done.
        FStarted.wait(Guard, [this] { return FReady.has_value(); });
        FStranger = FBus.Connect();
    }
    ~TTestFileChooser()
    {
        // Quitting goes through a source on the loop's own context. Serve reports readiness before
        // it enters the loop, and a direct quit in that gap would be lost; the source waits until
        // the loop runs.
        GSource* Source = g_idle_source_new();
        g_source_set_callback(
            Source,
            [](gpointer Loop) {
                g_main_loop_quit(static_cast<GMainLoop*>(Loop));
                return G_SOURCE_REMOVE;
            },
            FLoop, nullptr);
        g_source_attach(Source, FContext);
        g_source_unref(Source);
        // The thread still uses the loop and the context until it ends, so they are released only
        // after the join.
        FThread.join();
        if (FStranger) g_object_unref(FStranger);
        g_main_loop_unref(FLoop);
        g_main_context_unref(FContext);
    }

    [[nodiscard]] bool Ready() const { return FReady.value_or(false); }

    // Set this before Execute, since the serving thread reads it while the request is handled.
    TAnswer Answer;
    // A peer that is not the portal answers first, choosing "/evil".
    bool Spoof = false;

    // The last request: "OpenFile" or "SaveFile", its title and its options as GVariant text.
    std::string Method, Title, Options;

private:
    // Handles both methods on the serving thread: it notes the request, returns the handle and
    // then signals the response on that handle.
    static void MethodCall(GDBusConnection* AConnection, const gchar* ASender, const gchar*, const gchar*,
                           const gchar* AMethod, GVariant* AParameters, GDBusMethodInvocation* AInvocation,
                           gpointer AData)
    {
        auto* Self = static_cast<TTestFileChooser*>(AData);
        const gchar* Parent = nullptr;
        const gchar* Title = nullptr;
        GVariant* Options = nullptr;
        // "&s" borrows the strings from AParameters, while "@a{sv}" hands over a reference that is
        // released below. Token points into Options, so it must be used before that release.
        g_variant_get(AParameters, "(&s&s@a{sv})", &Parent, &Title, &Options);
        const gchar* Token = "none";
        g_variant_lookup(Options, "handle_token", "&s", &Token);
        // The request path is built from the caller's unique name and its token. For the sender
        // ":1.42" and the token "t7", the colon is skipped and the dot replaced, giving
        // ".../request/1_42/t7".
        std::string Sender = ASender + 1;
        std::replace(Sender.begin(), Sender.end(), '.', '_');
        const std::string Handle = "/org/freedesktop/portal/desktop/request/" + Sender + "/" + Token;
        {
            std::lock_guard Guard(Self->FLock);
            Self->Method = AMethod;
            Self->Title = Title;
            gchar* Text = g_variant_print(Options, false);
            Self->Options = Text;
            g_free(Text);
        }
        g_variant_unref(Options);
        // The handle is returned before any Response signal goes out.
        g_dbus_method_invocation_return_value(AInvocation, g_variant_new("(o)", Handle.c_str()));
        // Has the same path, signal and receiver as the real answer; only the sending connection
        // differs. It goes first, so a client that did not check the sender would take "/evil".
        if (Self->Spoof) Self->Respond(Self->FStranger, ASender, Handle, {0, {"file:///evil"}, {}});
        Self->Respond(AConnection, ASender, Handle, Self->Answer);
    }

    void Respond(GDBusConnection* AConnection, const char* AClient, const std::string& AHandle,
                 const TAnswer& AAnswer)
    {
        GVariantBuilder Results;
        g_variant_builder_init(&Results, G_VARIANT_TYPE("a{sv}"));
        GVariantBuilder Uris;
        g_variant_builder_init(&Uris, G_VARIANT_TYPE("as"));
        for (const std::string& Uri : AAnswer.Uris)
            g_variant_builder_add(&Uris, "s", Uri.c_str());
        // Sent even when there are no URIs, as an empty array.
        g_variant_builder_add(&Results, "{sv}", "uris", g_variant_builder_end(&Uris));
        if (!AAnswer.Filter.empty()) {
            GVariantBuilder Patterns;
            g_variant_builder_init(&Patterns, G_VARIANT_TYPE("a(us)"));
            g_variant_builder_add(&Patterns, "(us)", 0u, "*");
            // The pattern is "*" whatever the filter's name, so the component can only tell the
            // chosen filter by its name. Passing the builder to g_variant_new also ends it, so it
            // needs no clearing.
            g_variant_builder_add(&Results, "{sv}", "current_filter",
                                  g_variant_new("(sa(us))", AAnswer.Filter.c_str(), &Patterns));
        }
        g_dbus_connection_emit_signal(AConnection, AClient, AHandle.c_str(), "org.freedesktop.portal.Request",
                                      "Response", g_variant_new("(ua{sv})", AAnswer.Code, &Results), nullptr);
        // Pushes the signal out before returning, so that a signal from the other connection
        // leaves ahead of the portal's own.
        g_dbus_connection_flush_sync(AConnection, nullptr, nullptr);
    }

    void Serve()
    {
        // GDBus delivers the calls for an object to the context that is the thread's default at
        // registration, so this has to come before Serve registers the portal.
        g_main_context_push_thread_default(FContext);
        GDBusConnection* Portal = FBus.Connect();
        static const GDBusInterfaceVTable VTable = {&TTestFileChooser::MethodCall, nullptr, nullptr, {}};
        const bool Ready = Portal && TTestSessionBus::Serve(Portal, SFileChooserXml, &VTable, this,
                                                            "/org/freedesktop/portal/desktop",
                                                            "org.freedesktop.portal.Desktop");
        {
            std::lock_guard Guard(FLock);
            // Set on failure too, or the constructor would wait for ever.
            FReady = Ready;
        }
        FStarted.notify_all();
        g_main_loop_run(FLoop);
        if (Portal) g_object_unref(Portal);
        g_main_context_pop_thread_default(FContext);
    }

    const TTestSessionBus& FBus;
    // Must stay ahead of FLoop, whose initialiser uses it.
    GMainContext* FContext = g_main_context_new();
    GMainLoop* FLoop = g_main_loop_new(FContext, false);
    GDBusConnection* FStranger = nullptr;
    std::thread FThread;
    std::mutex FLock;
    std::condition_variable FStarted;
    // Empty means that serving has not been tried yet, false that it failed, true that the portal
    // can be called.
    std::optional<bool> FReady;
};

// Pairs of a name and its patterns, with ';' between patterns. The filter index counts the pairs
// from 1, so 2 means "All files".
constexpr const char16_t* SProjectFilter = u"Project files|*.jux6proj;*.jux5proj|All files|*.*";

// The test's bus is the session bus.
class PortalFileDialog : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // Skipping here still runs TearDown, which then finds no dialog and no saved variables.
        if (!Bus.Available()) GTEST_SKIP() << "dbus-daemon cannot start";
        // XDG_RUNTIME_DIR is saved as well, because the last test unsets both variables.
        for (const char* Variable : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) {
            const char* Value = std::getenv(Variable);
            FSaved.emplace_back(Variable, Value ? std::optional<std::string>(Value) : std::nullopt);
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", Bus.Address().c_str(), 1);
        Dialog.reset(TZOLFileDialog::Create(nullptr));
    }
    void TearDown() override
    {
        Dialog.reset();
        for (const auto& [Variable, Value] : FSaved)
            Value ? setenv(Variable.c_str(), Value->c_str(), 1) : unsetenv(Variable.c_str());
        // An application object created during the test must not live on into the next one.
        if (ApplicationAssigned()) delete Application();
        TWindowTest::TearDown();
    }

    TTestSessionBus Bus;
    std::unique_ptr<TZOLFileDialog> Dialog;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

TEST_F(PortalFileDialog, AnOpenDialogTakesSeveralFilesAndTheFilterChosen)
{
    TTestFileChooser Portal(Bus);
    ASSERT_TRUE(Portal.Ready());
    Portal.Answer = {0,
                     {"file:///skins/a.jux6proj", "file:///skins/b%20c.jux5proj", "file:///skins/d.jux6proj"},
                     "Project files"};
    Dialog->SetFilter(SProjectFilter);
    // Starts on "All files", so that the 1 expected after Execute can only come from the filter
    // named in the answer.
    Dialog->SetFilterIndex(2);
    Dialog->SetInitialDir(u"/skins/");
    Dialog->SetTitle(u"Open Project");
    Dialog->SetOptions(Dialog->Options() + TZOLFileDialogOptions{TZOLFileDialogOption::ofAllowMultiSelect});
    ASSERT_TRUE(Dialog->Execute(false));
    EXPECT_EQ(
        Dialog->Files()->ToArray(),
        (std::vector<UnicodeString>{u"/skins/a.jux6proj", u"/skins/b c.jux5proj", u"/skins/d.jux6proj"}));
    // With several files chosen, FileName holds the first.
    EXPECT_EQ(Dialog->FileName(), u"/skins/a.jux6proj");
    EXPECT_EQ(Dialog->FilterIndex(), 1);
    EXPECT_EQ(Portal.Method, "OpenFile");
    EXPECT_EQ(Portal.Title, "Open Project");
    // Looks for fragments, so the order of the dictionary does not matter. "*.*" is sent as "*",
    // and GVariant text names the type only at the first element of an array, hence "uint32" once
    // for each list.
    for (const char* Option :
         {"'multiple': <true>", "'modal': <true>",
          "'filters': <[('Project files', [(uint32 0, '*.jux6proj'), (0, '*.jux5proj')]), ('All files', [(0, "
          "'*')])]>",
          "'current_filter': <('All files', [(uint32 0, '*')])>", "'current_folder': <b'/skins/'>"})
        EXPECT_NE(Portal.Options.find(Option), std::string::npos) << Option << "\n" << Portal.Options;
}

TEST_F(PortalFileDialog, ASaveDialogProposesTheNameAndAddsTheExtension)
{
    TTestFileChooser Portal(Bus);
    ASSERT_TRUE(Portal.Ready());
    // The portal answers without an extension; the component adds the one from the first pattern
    // of filter 1, making "draft.jux6proj".
    Portal.Answer = {0, {"file:///s/draft"}, {}};
    Dialog->SetFilter(SProjectFilter);
    Dialog->SetFilterIndex(1);
    // The path is split for the request: "draft" becomes the proposed name and "/s/" the folder.
    Dialog->SetFileName(u"/s/draft");
    ASSERT_TRUE(Dialog->Execute(true));
    EXPECT_EQ(Dialog->Files()->ToArray(), std::vector<UnicodeString>{u"/s/draft.jux6proj"});
    EXPECT_EQ(Dialog->FileName(), u"/s/draft.jux6proj");
    EXPECT_EQ(Portal.Method, "SaveFile");
    // No title was set, so the default for saving is sent.
    EXPECT_EQ(Portal.Title, "Save As");
    EXPECT_NE(Portal.Options.find("'current_name': <'draft'>"), std::string::npos) << Portal.Options;
    EXPECT_NE(Portal.Options.find("'current_folder': <b'/s/'>"), std::string::npos) << Portal.Options;
    EXPECT_EQ(Portal.Options.find("'multiple'"), std::string::npos) << Portal.Options;

    // Cancelling keeps the FileName of the previous run but empties Files.
    Portal.Answer = {1, {}, {}};
    EXPECT_FALSE(Dialog->Execute(true));
    EXPECT_EQ(Dialog->FileName(), u"/s/draft.jux6proj");
    EXPECT_EQ(Dialog->Files()->Count(), 0);
}

TEST_F(PortalFileDialog, OnlyThePortalsAnswerCounts)
{
    TTestFileChooser Portal(Bus);
    ASSERT_TRUE(Portal.Ready());
    // Two answers now arrive for one request, and the component has to pass over the first and
    // keep waiting.
    Portal.Spoof = true;
    Portal.Answer = {0, {"file:///skins/mine.jux6proj"}, {}};
    ASSERT_TRUE(Dialog->Execute(false));
    EXPECT_EQ(Dialog->Files()->ToArray(), std::vector<UnicodeString>{u"/skins/mine.jux6proj"});
}

TEST_F(PortalFileDialog, WithoutAPortalTheDialogSaysSo)
{
    // The component then shows the program's own dialog.
    const auto MessageOf = [&] {
        try {
            // Creates the portal implementation directly, because the component would answer the
            // error by showing another dialog.
            const std::unique_ptr<TZOLFileDialogImpl> Impl(
                TZOLFileDialogPortalImpl::Create(Dialog.get(), false));
            (void)Impl->Execute(nullptr);
        } catch (const EZOLFileDialogError& E) {
            return E.Message();
        }
        // Returned when nothing was thrown, so that the comparisons fail with a readable text.
        return UnicodeString(u"<no error>");
    };
    EXPECT_EQ(MessageOf(),
              u"The file dialog cannot be shown: no desktop portal runs on the session bus. It "
              u"needs a desktop portal with a file chooser (xdg-desktop-portal) on the session bus.");
    // The first message was for a bus without a portal. With both variables gone there is no bus
    // at all, which must be reported as a different reason; TearDown restores them.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_NE(MessageOf().find(u"there is no session bus"), UnicodeString::npos);
}

} // namespace
