/*
 * Checks named locks between processes and the hub that passes messages to receivers and transport
 * clients. The lock tests turn the runtime folder to a temporary one and fork a child that holds a
 * name while the parent tries to take it. The hub's state is static and outlives a test, so
 * receivers are registered before and unregistered after each one. Listeners and clients write to
 * one log, which shows the order between them. Without a transport, Send serves the local
 * receivers and then raises.
 */
#include "ZOL.SimpleIPC.h"

#include "ZOL.Log.h"

#include "TestFolder.h"
#include "TestLoop.h"

#include "OS.LockFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>
#include <vector>

namespace {

// A lock folder of the test's own.
class AppAtoms : public TTestFolder
{
protected:
    void SetUp() override
    {
        TTestFolder::SetUp();
        if (const char* Old = getenv("XDG_RUNTIME_DIR")) FOldRuntime = Old;
        // The lock folder is looked up under XDG_RUNTIME_DIR, so this keeps the test's locks apart
        // from those of the user's session. Child processes inherit the setting.
        setenv("XDG_RUNTIME_DIR", UTF8Encode(Root()).c_str(), 1);
    }
    void TearDown() override
    {
        // Empty means that the variable was not set before, so it is removed again rather than
        // left with an empty value.
        if (FOldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", FOldRuntime.c_str(), 1);
        TTestFolder::TearDown();
    }

    // A child process that makes an atom of the name and keeps it until it is killed; true when it got a
    // handle.
    bool StartHolder(UnicodeStringView AName)
    {
        // The child reports through the pipe once it has tried to take the name. The parent's read
        // blocks until then, so no delay has to be guessed.
        int Pipe[2];
        EXPECT_EQ(pipe(Pipe), 0);
        FChild = fork();
        if (FChild == 0) {
            close(Pipe[0]);
            TZOLAppAtom* Atom = TZOLAppAtom::Create(AName);
            const char Got = Atom->Handle() != INVALID_HANDLE_VALUE ? '1' : '0';
            (void)!write(Pipe[1], &Got, 1);
            // The child must not return into the test runner. It sleeps with the atom still held,
            // whether or not it got a handle.
            pause();
            _exit(0);
        }
        // With the parent's writing end closed, read returns 0 instead of blocking for good if the
        // child dies before it reports.
        close(Pipe[1]);
        char Got = 0;
        EXPECT_EQ(read(Pipe[0], &Got, 1), 1);
        close(Pipe[0]);
        return Got == '1';
    }
    // Has to follow every StartHolder, even one that returned false, since that child waits too.
    // SIGKILL leaves it no chance to clean up, so the lock must go with the process; waitpid makes
    // sure that it is gone before the name is tried again.
    void KillHolder()
    {
        kill(FChild, SIGKILL);
        int Status = 0;
        waitpid(FChild, &Status, 0);
    }

    // The atom is freed on return, so a successful check does not keep the name.
    static bool Owns(UnicodeStringView AName)
    {
        std::unique_ptr<TZOLAppAtom> Atom(TZOLAppAtom::Create(AName));
        return Atom->Handle() != INVALID_HANDLE_VALUE;
    }

    pid_t FChild = 0;

private:
    std::string FOldRuntime;
};

TEST_F(AppAtoms, TheFirstProcessHoldsTheNameUntilItDies)
{
    ASSERT_TRUE(StartHolder(u"abc"));
    // The child took the name in lower case; both spellings mean the same lock.
    EXPECT_FALSE(Owns(u"ABC"));
    KillHolder();
    EXPECT_TRUE(Owns(u"ABC"));
}

TEST_F(AppAtoms, AnotherProcessFindsTheNameTakenUntilTheAtomIsFreed)
{
    std::unique_ptr<TZOLAppAtom> First(TZOLAppAtom::Create(u"OVIX:Instance/../x"));
    ASSERT_NE(First->Handle(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(First->Name(), u"OVIX:INSTANCE/../X");
    EXPECT_FALSE(StartHolder(u"ovix:instance/../x"));
    KillHolder();
    EXPECT_FALSE(Owns(u"ovix:instance/../X")); // in this process too
    EXPECT_TRUE(Owns(u"other"));
    First.reset();
    EXPECT_TRUE(Owns(u"OVIX:Instance/../x"));
    // The name stays inside the lock folder.
    EXPECT_TRUE(std::filesystem::exists(UTF8Encode(Root()) + "ovix-locks/OVIX%3AINSTANCE%2F%2E%2E%2FX.lock"));
}

TEST_F(AppAtoms, ALockFolderOthersMayEnterIsNotUsed)
{
    std::filesystem::create_directory(UTF8Encode(Root()) + "ovix-locks");
    std::filesystem::permissions(UTF8Encode(Root()) + "ovix-locks", std::filesystem::perms::all);
    // A folder open to other users gives an empty path, and then no atom gets a handle, though
    // nobody holds the name.
    EXPECT_EQ(GetNamedLockFolder(), u"");
    EXPECT_FALSE(Owns(u"abc"));
}

// Notes what reaches it, and on which thread.
class TListener : public TObject
{
    RTL_CLASS_INLINE(TListener, TObject)
public:
    TListener(std::vector<UnicodeString>& ALog, UnicodeString AName) : FLog(ALog), FName(std::move(AName)) {}

    void Receive(Integer AId, const UnicodeString& AText)
    {
        FLog.push_back(FName + u":" + UTF8ToString(std::to_string(AId)) + u":" + AText);
        FThread = GetCurrentThreadId();
        if (FOnReceive) FOnReceive();
    }
    // Makes a new value on each call. Unregistering works with such a value, so the hub has to
    // match receivers by object and method.
    TZOLIPCHub::TReceiver Receiver() { return TZOLIPCHub::TReceiver(this, &TListener::Receive); }

    std::vector<UnicodeString>& FLog;
    UnicodeString FName;
    std::atomic<TThreadID> FThread = 0;
    std::function<void()> FOnReceive;
};

class Hub : public testing::Test
{
protected:
    void SetUp() override
    {
        TZOLIPCHub::RegisterReceiver(A.Receiver());
        TZOLIPCHub::RegisterReceiver(B.Receiver());
    }
    // A receiver left in the hub would point to a destroyed listener. C is registered in one test
    // only, so unregistering an unknown receiver has to do nothing.
    void TearDown() override
    {
        TZOLIPCHub::UnregisterReceiver(A.Receiver());
        TZOLIPCHub::UnregisterReceiver(B.Receiver());
        TZOLIPCHub::UnregisterReceiver(C.Receiver());
    }

    // Declared before the listeners, which keep a reference to it.
    std::vector<UnicodeString> Log;
    TListener A{Log, u"A"};
    TListener B{Log, u"B"};
    TListener C{Log, u"C"};
};

TEST_F(Hub, ReceiversGetMessagesInTheOrderTheyRegistered)
{
    TZOLIPCHub::SendLocal(7, u"x");
    // Registering again puts A at the end: the order A, B becomes B, A.
    TZOLIPCHub::UnregisterReceiver(A.Receiver());
    TZOLIPCHub::RegisterReceiver(A.Receiver());
    TZOLIPCHub::SendLocal(8, u"");
    // Only id 0 together with an empty text is held back; 8 with an empty text and 0 with "y" are
    // delivered.
    TZOLIPCHub::SendLocal(0, u""); // the empty message
    TZOLIPCHub::SendLocal(0, u"y");
    EXPECT_EQ(Log, (std::vector<UnicodeString>{u"A:7:x", u"B:7:x", u"B:8:", u"A:8:", u"B:0:y", u"A:0:y"}));
}

TEST_F(Hub, AReceiverMayRegisterAndUnregisterWhileItRuns)
{
    A.FOnReceive = [this] {
        TZOLIPCHub::UnregisterReceiver(A.Receiver());
        TZOLIPCHub::RegisterReceiver(C.Receiver());
    };
    TZOLIPCHub::SendLocal(1, u"m");
    A.FOnReceive = nullptr;
    TZOLIPCHub::SendLocal(2, u"n");
    // B still gets the message A left during; C, registered during it, gets the next one.
    EXPECT_EQ(Log, (std::vector<UnicodeString>{u"A:1:m", u"B:1:m", u"B:2:n", u"C:2:n"}));
}

TEST_F(Hub, AReceiverUnregisteredByAnEarlierOneIsNotCalled)
{
    // A runs first and takes B out before its turn, so the hub must check again before each call
    // whether the receiver is still registered.
    A.FOnReceive = [this] { TZOLIPCHub::UnregisterReceiver(B.Receiver()); };
    TZOLIPCHub::SendLocal(1, u"m");
    EXPECT_EQ(Log, (std::vector<UnicodeString>{u"A:1:m"}));
}

TEST_F(Hub, SendDeliversOnTheMainThreadThenRaises)
{
    std::exception_ptr Raised;
    std::atomic<bool> Done = false;
    std::thread Worker([&] {
        try {
            TZOLIPCHub::Send(TZOLIPCHub::MessageId(u"OVIX:FileChanged"), u"a.mp3");
        } catch (...) {
            // An exception that leaves a thread's function ends the program, so it is carried over
            // and checked on the test's thread.
            Raised = std::current_exception();
        }
        Done = true;
    });
    // The receivers run on the main thread, so it has to pump until the worker is through; joining
    // first would leave the message unserved.
    ASSERT_TRUE(PumpUntil([&] { return Done.load(); }));
    Worker.join();
    ASSERT_EQ(Log.size(), 2u);
    EXPECT_EQ(A.FThread, MainThreadID());
    ASSERT_TRUE(Raised);
    try {
        std::rethrow_exception(Raised);
    } catch (const EInvalidOp& E) {
        EXPECT_EQ(E.Message(), u"TZOLIPCHub was not initialized");
    }
}

TEST_F(Hub, MessageIdsIgnoreCaseAndTheLogShowsEveryMessage)
{
    EXPECT_EQ(TZOLIPCHub::MessageId(u"ovix:filechanged"), TZOLIPCHub::MessageId(u"OVIX:FileChanged"));
    EXPECT_NE(TZOLIPCHub::MessageId(u"OVIX:FileChanging"), TZOLIPCHub::MessageId(u"OVIX:FileChanged"));

    // The process id keeps test processes that run at the same time from sharing a file.
    const std::string LogFile =
        std::filesystem::temp_directory_path() / ("ipc-log-" + std::to_string(getpid()));
    zoSetLogFileName(UTF8ToString(LogFile));
    // The message is logged as sent and as received before the missing transport raises, so both
    // entries are expected below.
    EXPECT_THROW(TZOLIPCHub::Send(-5, u"t"), EInvalidOp);
    // No receiver gets the empty message, but it is logged all the same.
    TZOLIPCHub::Receive(0, u"");
    zoSetLogFileName(u"");
    std::ifstream In(LogFile, std::ios::binary);
    const std::string Text{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    std::filesystem::remove(LogFile);
    EXPECT_NE(Text.find("D/IPC:\tSend(-5, t)\r\n"), std::string::npos);
    EXPECT_NE(Text.find("D/IPC:\tReceive(-5, t)\r\n"), std::string::npos);
    EXPECT_NE(Text.find("D/IPC:\tReceive(0, )\r\n"), std::string::npos);
}

// A transport client that keeps what it is offered.
class TClient : public TImplements<TInterfacedObject, IZOLIPCClient>
{
    RTL_CLASS_INLINE(TClient, TInterfacedObject)
public:
    TClient(std::vector<UnicodeString>& ALog, UnicodeString AName, bool AStays)
        : FLog(ALog), FName(std::move(AName)), FStays(AStays)
    {}
    bool Send(Integer, const UnicodeString& AText) override
    {
        FLog.push_back(FName + u">" + AText);
        // True keeps the client registered, false makes the hub drop it after this message.
        return FStays;
    }

private:
    std::vector<UnicodeString>& FLog;
    UnicodeString FName;
    bool FStays;
};

TEST_F(Hub, WithATransportEveryClientIsOfferedTheMessage)
{
    // The expected log shows the local receivers first, then the clients with the last registered
    // one in front. "leaves" gets p but not q.
    TZOLIPCHub::RegisterClient(TClient::Create(Log, u"stays", true));
    TZOLIPCHub::RegisterClient(TClient::Create(Log, u"leaves", false));
    TZOLIPCHub::SetTransportOwner(TObject::Create());
    TZOLIPCHub::Send(1, u"p");
    TZOLIPCHub::Send(2, u"q");
    // Without an owner there is no transport any more, and Send raises again.
    TZOLIPCHub::SetTransportOwner(nullptr);
    EXPECT_EQ(Log, (std::vector<UnicodeString>{u"A:1:p", u"B:1:p", u"leaves>p", u"stays>p", u"A:2:q",
                                               u"B:2:q", u"stays>q"}));
    EXPECT_THROW(TZOLIPCHub::Send(3, u"r"), EInvalidOp);
}

} // namespace
