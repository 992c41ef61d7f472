/*
 * Runs the authorization dialog with both outside parties replaced: a script placed first on PATH
 * acts as the browser launcher, and a loopback client sends the redirect request. The OnGetURL
 * callback is the point where tests step in, because it runs while the dialog is up; from there
 * they start the client thread or post a close. The receiver's port is fixed, so a file lock keeps
 * test processes apart, and tests check that the port is free again after the dialog ends.
 */
#include "ZOL.UI.Dialogs.Auth.h"

#include "TestWindows.h"

#include "UI.Application.h"
#include "UI.Screen.h"

#include "OS.Sockets.h"

#include "RTL.Encoding.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr Word SPort = 8090;

// What the receiver answers to one browser request; empty when it cannot be reached within 10 s.
std::string Browse(const std::string& ARequest)
{
    // The receiver may not be listening yet, so up to 1000 attempts are made 10 ms apart, each
    // with a new socket.
    for (int Attempt = 0; Attempt < 1000; ++Attempt) {
        const TSocket Socket = SocketCreateTcp();
        if (SocketConnectLoopback(Socket, SPort)) {
            SocketSendAll(Socket, ARequest.data(), Integer(ARequest.size()));
            std::string Page;
            char Buffer[4096];
            // Reads until the receiver closes the connection or an error occurs; the answer
            // carries no length, so the close marks its end.
            for (Integer Count; (Count = SocketReceive(Socket, Buffer, sizeof(Buffer))) > 0;)
                Page.append(Buffer, size_t(Count));
            SocketClose(Socket);
            return Page;
        }
        SocketClose(Socket);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

// Binding succeeds only while nobody else holds the port; the probe is closed at once so that it
// does not block the receiver itself.
bool PortIsFree()
{
    const TSocket Probe = SocketCreateTcp();
    const bool Free = SocketBindLoopback(Probe, SPort);
    SocketClose(Probe);
    return Free;
}

class AuthDialog : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // The tests run as processes side by side, and the receiver's port is fixed: one at a time.
        FPortLock = open("/tmp/ovix-auth-8090.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        ASSERT_GE(FPortLock, 0);
        // Blocks until the other process closes its descriptor. The system also drops the lock
        // when a process dies, so a crashed test cannot hold up the others.
        ASSERT_EQ(flock(FPortLock, LOCK_EX), 0);
        // Checked under the lock, so a taken port belongs to some program other than these tests,
        // and the test is skipped, not failed.
        if (!PortIsFree()) GTEST_SKIP() << "port 8090 is taken";
        // The browser: a stub that notes what it was asked to open.
        std::string Template = (std::filesystem::temp_directory_path() / "ovixauth-XXXXXX").string();
        // mkdtemp replaces the X characters in place, which is why the string is writable and
        // becomes the folder's path only afterwards.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        FFolder = Template;
        // The script appends its first argument as one line, so repeated openings would show as
        // extra lines. The temporary stream closes at the end of the statement, before the file is
        // made executable.
        std::ofstream(FFolder / "xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (FFolder / "opened").string() << "'\n";
        chmod((FFolder / "xdg-open").c_str(), 0755);
        const char* Path = std::getenv("PATH");
        FSavedPath = Path ? Path : "/usr/bin:/bin";
        // The folder goes in front so that the stub is found before a real xdg-open, while the
        // shell tools stay reachable behind it.
        setenv("PATH", (FFolder.string() + ":" + FSavedPath).c_str(), 1);
        (void)Application();
    }
    void TearDown() override
    {
        // Googletest runs TearDown even when SetUp failed or skipped, so each part is undone only
        // if it was reached.
        if (!FFolder.empty()) {
            setenv("PATH", FSavedPath.c_str(), 1);
            std::error_code Error;
            std::filesystem::remove_all(FFolder, Error);
        }
        if (ApplicationAssigned()) delete Application();
        // Closing the descriptor releases the lock. It comes after the application is deleted, so
        // the next process does not start while this one is still cleaning up.
        if (FPortLock >= 0) close(FPortLock);
        TWindowTest::TearDown();
    }

    // The addresses the browser was asked to open, waiting up to 5 s for the first.
    [[nodiscard]] std::string Opened() const
    {
        for (int I = 0; I < 500 && !std::filesystem::exists(FFolder / "opened"); ++I)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // If the browser was never asked, the file is missing and the result is an empty string.
        std::ifstream File(FFolder / "opened");
        return std::string(std::istreambuf_iterator<char>(File), {});
    }

    std::filesystem::path FFolder;
    std::string FSavedPath;
    int FPortLock = -1;
};

TEST_F(AuthDialog, TheRedirectCompletesTheAuthorization)
{
    // A marker value that tells a handler never called from one called with an empty line.
    UnicodeString RequestLine = u"<none>";
    std::future<std::string> Page;
    const bool Authorized = TZOLAuthDialog::Execute(
        nullptr, [&](const UnicodeString& ALine, UnicodeString&) { RequestLine = ALine; },
        [&] {
            // The request runs on its own thread because this callback must return before the
            // dialog can go on; Browse keeps trying until the receiver answers.
            Page = std::async(std::launch::async, [] {
                return Browse("GET /?code=abc HTTP/1.1\r\nHost: 127.0.0.1:8090\r\n\r\n");
            });
            return UnicodeString(u"https://auth.example/authorize?client=ovix");
        },
        u"Scrobbler");
    EXPECT_TRUE(Authorized);
    // The handler gets the request line without the protocol version: "GET /?code=abc HTTP/1.1"
    // arrives as "GET /?code=abc".
    EXPECT_EQ(RequestLine, u"GET /?code=abc");
    EXPECT_EQ(Page.get(), "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n"
                          "<html><body>Please return to the app</body></html>");
    // Exactly one line, so the browser was opened once.
    EXPECT_EQ(Opened(), "https://auth.example/authorize?client=ovix\n");
    EXPECT_TRUE(PortIsFree());
}

// The handler's second parameter is an output: text put there appears in red above the usual
// sentence, yet the dialog still counts as completed and returns true.
TEST_F(AuthDialog, AnErrorTextOfTheHandlerGoesToThePage)
{
    std::future<std::string> Page;
    EXPECT_TRUE(TZOLAuthDialog::Execute(
        nullptr, [](const UnicodeString&, UnicodeString& AError) { AError = u"denied"; },
        [&] {
            Page = std::async(std::launch::async, [] { return Browse("GET /?error=1 HTTP/1.1\r\n\r\n"); });
            return UnicodeString();
        }));
    EXPECT_NE(Page.get().find("<body><font color=\"red\">denied</font><br/><br/>Please return to the app"),
              std::string::npos);
}

TEST_F(AuthDialog, ClosingTheDialogCancelsAndStopsTheReceiver)
{
    bool Called = false;
    const bool Authorized = TZOLAuthDialog::Execute(
        nullptr, [&](const UnicodeString&, UnicodeString&) { Called = true; },
        [] {
            // The close is posted, not sent, so it is handled only after this callback has
            // returned. The dialog is already the active form at this point.
            PostMessage(Screen()->ActiveCustomForm()->Handle(), WM_CLOSE, 0, 0);
            return UnicodeString();
        });
    EXPECT_FALSE(Authorized);
    EXPECT_FALSE(Called);
    EXPECT_TRUE(PortIsFree());
}

TEST_F(AuthDialog, TheDialogShowsTheMessageAndTheAddress)
{
    std::unique_ptr<TZOLAuthDialog> Dialog(TZOLAuthDialog::Create(nullptr));
    Dialog->SetCaption(TZOLAuthDialog::SCaption);
    Dialog->SetMessage(TZOLAuthDialog::SDefaultMessage);
    // Set before Show, because showing the dialog is what asks for the address.
    Dialog->OnGetURL = [] { return UnicodeString(u"https://auth.example/authorize?client=ovix"); };
    Dialog->Show();
    PumpMessages();
    EXPECT_EQ(Dialog->URL(), u"https://auth.example/authorize?client=ovix");
    EXPECT_EQ(Dialog->Width(), 512);
    EXPECT_EQ(Dialog->Height(), 160);
    Dialog->Repaint();
    PumpMessages();
    const TRect Area = Bounds(Dialog->ClientOrigin().X, Dialog->ClientOrigin().Y, Dialog->ClientWidth(),
                              Dialog->ClientHeight());
    const std::vector<uint32_t> Picture = Null->Compose(Area);
    WritePng("auth-dialog", Picture, Area.Width(), Area.Height());
    // Tests only the two low bytes, blue and green; the red byte is not looked at.
    const auto Dark = [](uint32_t APixel) { return (APixel & 0xFF) < 0x60 && (APixel >> 8 & 0xFF) < 0x60; };
    // Text in the message area, none in its 12-pixel margin.
    EXPECT_TRUE(std::any_of(Picture.begin(), Picture.begin() + 60 * Area.Width(), Dark));
    // Together the two checks place the first text between rows 10 and 59.
    EXPECT_FALSE(std::any_of(Picture.begin(), Picture.begin() + 10 * Area.Width(), Dark));
    // The address in its box at the bottom, 12 pixels in.
    const size_t BoxRow = size_t(Area.Height() - 24);
    // One pixel row, 24 from the bottom, is searched: 12 for the margin and 12 more to reach into
    // the text.
    EXPECT_TRUE(std::any_of(Picture.begin() + BoxRow * Area.Width(),
                            Picture.begin() + (BoxRow + 1) * Area.Width(), Dark));
    // The browser is opened by showing the dialog, even without Execute.
    EXPECT_EQ(Opened(), "https://auth.example/authorize?client=ovix\n");
}

} // namespace
