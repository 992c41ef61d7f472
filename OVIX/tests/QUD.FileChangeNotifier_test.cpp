/*
 * Checks how file change messages are encoded, parsed and delivered, both to listeners in this
 * process and to other processes over Unix datagram sockets. The logs write down each call, and
 * the tests compare them with the expected sequence. The fixture registers its log with the
 * process-wide notifier. Two tests fork a child that acts as the other process and reports through
 * its exit code; what it sends arrives only while Pump runs the message loop.
 */
#include "QUD.FileChangeNotifier.h"

#include "ZOL.SimpleIPC.h"

#include "UI.MessageQueue.h"

#include "RTL.Conversions.h"
#include "RTL.Strings.h"

#include "FileChangeTestTransport.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Implements both interfaces but is registered through just one of them, and still hears the batch
// calls.
class TBothLog final
    : public TImplements<TZOLUnknownObject, IQUDFileChangeNotification, IQUDFileBatchOperationNotification>
{
    RTL_CLASS_INLINE(TBothLog, TZOLUnknownObject)
public:
    TBothLog() = default;
    void FileChanging(const UnicodeString& AFileName) override { Calls.push_back(u"changing " + AFileName); }
    void FileChanged(const UnicodeString& AFileName, Byte AKind, const UnicodeString& ANewFileName) override
    {
        // The parts are joined by blanks, so without a new name the entry ends in one: "changed
        // /a.mp3 0 ".
        Calls.push_back(u"changed " + AFileName + u" " + IntToStr(AKind) + u" " + ANewFileName);
    }
    void BeginBatch() override { Calls.push_back(u"begin"); }
    void EndBatch() override { Calls.push_back(u"end"); }
    std::vector<UnicodeString> Calls;
};

// Lacks the file change interface, to show that such a listener is served with batch calls alone.
class TBatchLog final : public TImplements<TZOLUnknownObject, IQUDFileBatchOperationNotification>
{
    RTL_CLASS_INLINE(TBatchLog, TZOLUnknownObject)
public:
    TBatchLog() = default;
    void BeginBatch() override { ++Begins; }
    void EndBatch() override { ++Ends; }
    Integer Begins = 0;
    Integer Ends = 0;
};

class FileChangeNotifier : public testing::Test
{
protected:
    void SetUp() override
    {
        (void)TestIPCFolder();
        ::FileChangeNotifier()->Listeners()->Add(static_cast<IQUDFileChangeNotification*>(&FLog));
    }
    // The notifier outlives the fixture, so it must not keep a pointer to FLog.
    void TearDown() override
    {
        ::FileChangeNotifier()->Listeners()->Remove(static_cast<IQUDFileChangeNotification*>(&FLog));
    }
    // Runs the loop until ACount calls arrived or the time passed.
    void Pump(size_t ACount, std::chrono::milliseconds ATime = std::chrono::seconds(5)) const
    {
        // Running out of time is not reported here; the caller's comparison finds the missing
        // calls. ACount is the total in the log, including calls logged before Pump started.
        const auto End = std::chrono::steady_clock::now() + ATime;
        while (FLog.Calls.size() < ACount && std::chrono::steady_clock::now() < End) {
            MSG Msg;
            while (PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(Msg);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The name holds the process ID, so a test must ask for it before fork; in the child it would
    // name another socket.
    [[nodiscard]] static std::string OwnSocket() { return TestIPCFolder() + "/" + std::to_string(getpid()) + ".sock"; }

    TBothLog FLog;
};

[[nodiscard]] sockaddr_un AddressOf(const std::string& APath)
{
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds, so the zeroed structure always keeps its
    // terminator; a longer path is cut.
    std::strncpy(Address.sun_path, APath.c_str(), sizeof Address.sun_path - 1);
    return Address;
}

void SendDatagram(int ASocket, const std::string& APath, Integer AId, const UnicodeString& AText)
{
    std::string Data;
    if (!QUDIPCDatagram::Encode(AId, AText, Data)) return;
    const sockaddr_un Address = AddressOf(APath);
    (void)sendto(ASocket, Data.data(), Data.size(), 0, reinterpret_cast<const sockaddr*>(&Address), sizeof Address);
}

TEST(FileChangeMessages, TheChangedTextSplitsIntoExactlyThreeParts)
{
    // A valid text has exactly two bars, and its parts may be empty. A kind that isn't a number
    // reads as 0. "/a|b.mp3|0|" has three bars because of the one in the file name and is refused,
    // as is a text with only one.
    const struct
    {
        const char16_t* Text;
        bool Valid;
        const char16_t* FileName;
        Integer Kind;
        const char16_t* NewFileName;
    } Cases[] = {
        {u"/a.mp3|1|/b.mp3", true, u"/a.mp3", 1, u"/b.mp3"},
        {u"/a.mp3|2|", true, u"/a.mp3", 2, u""},
        {u"/a.mp3|x|", true, u"/a.mp3", 0, u""},
        {u"||", true, u"", 0, u""},
        {u"/a|b.mp3|0|", false, u"", 0, u""},
        {u"/a.mp3|0", false, u"", 0, u""},
    };
    for (const auto& Case : Cases) {
        const auto Change = TQUDFileChangeNotifier::ParseChanged(Case.Text);
        ASSERT_EQ(Change.has_value(), Case.Valid) << UTF8Encode(Case.Text);
        if (!Change) continue;
        EXPECT_EQ(Change->FileName, Case.FileName);
        EXPECT_EQ(Change->Kind, Case.Kind);
        EXPECT_EQ(Change->NewFileName, Case.NewFileName);
    }
}

TEST(FileChangeMessages, DatagramsCarryIdAndTextUpTo64KiB)
{
    std::string Data;
    // A negative ID, a letter outside ASCII and a character that takes two UTF-16 units must all
    // survive the trip.
    ASSERT_TRUE(QUDIPCDatagram::Encode(-5, u"Ä|1|\U0001F512", Data));
    Integer Id = 0;
    UnicodeString Text;
    ASSERT_TRUE(QUDIPCDatagram::Decode(Data.data(), Data.size(), Id, Text));
    EXPECT_EQ(Id, -5);
    EXPECT_EQ(Text, u"Ä|1|\U0001F512");
    // Three bytes are too few for the four of the ID, and five leave half a UTF-16 unit of text.
    EXPECT_FALSE(QUDIPCDatagram::Decode(Data.data(), 3, Id, Text));
    EXPECT_FALSE(QUDIPCDatagram::Decode(Data.data(), 5, Id, Text));
    // 4 bytes of ID and 2 * 32,766 of text are exactly 65,536; one more character goes over the
    // limit.
    EXPECT_TRUE(QUDIPCDatagram::Encode(1, UnicodeString(32766, u'x'), Data));
    EXPECT_FALSE(QUDIPCDatagram::Encode(1, UnicodeString(32767, u'x'), Data));
}

TEST_F(FileChangeNotifier, ListenersHearOnlyTheirKindAndANonNumberEndsTheBatch)
{
    TBatchLog Batches;
    ::FileChangeNotifier()->Listeners()->Add(static_cast<IQUDFileBatchOperationNotification*>(&Batches));
    ::FileChangeNotifier()->BeginBatch();
    ::FileChangeNotifier()->FileChanged(u"/a.mp3");
    // Any text that isn't a number counts as zero, so "yes" closes the batch although EndBatch is
    // not called.
    TZOLIPCHub::SendLocal(TZOLIPCHub::MessageId(TQUDFileChangeNotifier::BatchMessage), u"yes");
    ::FileChangeNotifier()->FileChanged(u"/a|b.mp3", true);
    ::FileChangeNotifier()->FileChanged(UnicodeString(40000, u'x'), false);
    ::FileChangeNotifier()->Listeners()->Remove(static_cast<IQUDFileBatchOperationNotification*>(&Batches));
    EXPECT_EQ(Batches.Begins, 1);
    EXPECT_EQ(Batches.Ends, 1);
    // The last two changes are missing: a bar in the name breaks the split into three parts, and
    // 40,000 characters don't fit a datagram.
    EXPECT_EQ(FLog.Calls, (std::vector<UnicodeString>{u"begin", u"changed /a.mp3 0 ", u"end"}));
}

TEST_F(FileChangeNotifier, TwoInstancesHearEachOthersMessagesInOrder)
{
    const std::string Helper = TestIPCFolder() + "/helper.sock";
    const Integer Batch = TZOLIPCHub::MessageId(TQUDFileChangeNotifier::BatchMessage);
    const Integer Changing = TZOLIPCHub::MessageId(TQUDFileChangeNotifier::ChangingMessage);
    const Integer Changed = TZOLIPCHub::MessageId(TQUDFileChangeNotifier::ChangedMessage);
    const std::string Parent = OwnSocket();
    const pid_t Child = fork();
    // The child leaves through _exit on every path, so it neither returns into the test runner nor
    // runs the parent's exit handlers.
    if (Child == 0) {
        // The other instance: it checks what it hears, then answers with messages of its own.
        const int Socket = socket(AF_UNIX, SOCK_DGRAM, 0);
        const sockaddr_un Own = AddressOf(Helper);
        // bind fails if the path exists, so a socket file left by an earlier run goes first.
        unlink(Helper.c_str());
        if (bind(Socket, reinterpret_cast<const sockaddr*>(&Own), sizeof Own) != 0) _exit(2);
        // Limits each recv to five seconds, so a lost message ends the child with code 3 instead
        // of blocking it and the parent's waitpid.
        const timeval Wait{5, 0};
        (void)setsockopt(Socket, SOL_SOCKET, SO_RCVTIMEO, &Wait, sizeof Wait);
        // Begin and end of a batch travel as "1" and "0", and the change flagged true as kind 2
        // with an empty new name.
        const std::vector<std::pair<Integer, UnicodeString>> Expected{
            {Batch, u"1"}, {Changing, u"/x.mp3"}, {Changed, u"/x.mp3|2|"}, {Batch, u"0"}};
        for (const auto& [Id, Text] : Expected) {
            char Buffer[1024];
            const ssize_t Size = recv(Socket, Buffer, sizeof Buffer, 0);
            Integer GotId = 0;
            UnicodeString GotText;
            // The size is tested first, since a failed recv returns -1, which would become a huge
            // length when cast.
            if (Size < 0 || !QUDIPCDatagram::Decode(Buffer, size_t(Size), GotId, GotText) || GotId != Id ||
                GotText != Text)
                _exit(3);
        }
        SendDatagram(Socket, Parent, Batch, u"1");
        SendDatagram(Socket, Parent, Changing, u"/y.mp3");
        SendDatagram(Socket, Parent, Changed, u"/y.mp3|1|/z.mp3");
        SendDatagram(Socket, Parent, Batch, u"0");
        close(Socket);
        _exit(0);
    }
    ASSERT_GT(Child, 0);
    // bind creates the socket file, so its appearance shows that the child can receive. The wait
    // ends after 500 * 10 ms, five seconds.
    for (Integer I = 0; I < 500 && access(Helper.c_str(), F_OK) != 0; ++I)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::FileChangeNotifier()->BeginBatch();
    ::FileChangeNotifier()->FileChanging(u"/x.mp3");
    ::FileChangeNotifier()->FileChanged(u"/x.mp3", true);
    ::FileChangeNotifier()->EndBatch();
    // Four calls from this process's own messages and four from the child's answers.
    Pump(8);
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    unlink(Helper.c_str());
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
    // The child answers only after hearing all four messages, so the two batches can't mix.
    EXPECT_EQ(FLog.Calls, (std::vector<UnicodeString>{u"begin", u"changing /x.mp3", u"changed /x.mp3 2 ", u"end",
                                                      u"begin", u"changing /y.mp3", u"changed /y.mp3 1 /z.mp3",
                                                      u"end"}));
}

TEST_F(FileChangeNotifier, ADatagramFromAnotherUserIsDropped)
{
    if (getuid() != 0) GTEST_SKIP() << "needs root to send as another user";
    const std::string Parent = OwnSocket();
    const pid_t Child = fork();
    if (Child == 0) {
        // Connected while still allowed into the folder, then sent as nobody.
        const int Socket = socket(AF_UNIX, SOCK_DGRAM, 0);
        const sockaddr_un Address = AddressOf(Parent);
        // Connecting fixes the destination, so the later send needs no access to the path.
        if (connect(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0) _exit(2);
        // The group has to change first: once the user is no longer root, setgid would be refused.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        std::string Data;
        (void)QUDIPCDatagram::Encode(TZOLIPCHub::MessageId(TQUDFileChangeNotifier::BatchMessage), u"1", Data);
        _exit(send(Socket, Data.data(), Data.size(), 0) == ssize_t(Data.size()) ? 0 : 4);
    }
    ASSERT_GT(Child, 0);
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    // An empty log proves something only if the datagram was really sent, so the test stops here
    // otherwise.
    ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
    // The datagram waits in the socket already.
    Pump(1, std::chrono::milliseconds(200));
    EXPECT_TRUE(FLog.Calls.empty());
}

} // namespace
