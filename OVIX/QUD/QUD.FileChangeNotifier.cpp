/*
 * Packs file events into short text messages, passes them through the process-wide hub and hands
 * them to the listeners. The sending methods build a text, Send measures it, and the hub calls
 * MessageReceived, which picks the listeners by interface. For the other instances the hub's
 * client writes the same text as a datagram to their sockets; Receive decodes what they send and
 * feeds it to the hub. GTransportInstalled is shared by both halves and decides whether a message
 * may leave the process. FileChangeNotifier tries to install the transport before it creates the
 * notifier.
 */
#include "QUD.FileChangeNotifier.h"

#include "ZOL.SimpleIPC.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "UI.MessageQueue.h"

#include "RTL.Conversions.h"
#include "RTL.Strings.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

RTL_DEFINE_CLASS(TQUDFileChangeNotifier);

namespace {

// Atomic because Send reads it from whichever thread reports a change. It is set once the socket
// is watched and cleared by the transport's destructor, and it also makes a second installation a
// no-op.
std::atomic<bool> GTransportInstalled{false};

// AValue counts only after true: ParseChanged sets its own default on failure, and MessageReceived
// tests the result before it looks at the number.
[[nodiscard]] bool ReadInteger(UnicodeStringView AText, Integer& AValue)
{
    return TryStrToInt(UnicodeString(AText), AValue);
}

} // namespace

// ---- TQUDFileChangeNotifier ----

TQUDFileChangeNotifier::TQUDFileChangeNotifier()
    : FListeners(TZOLListenerList::Create()), FBatchMessageId(TZOLIPCHub::MessageId(BatchMessage)),
      FChangingMessageId(TZOLIPCHub::MessageId(ChangingMessage)), FChangedMessageId(TZOLIPCHub::MessageId(ChangedMessage))
{
    // Registration comes last, when the list and the three ids that MessageReceived compares are
    // already set.
    TZOLIPCHub::RegisterReceiver(TZOLIPCHub::TReceiver(this, &TQUDFileChangeNotifier::MessageReceived));
}

TQUDFileChangeNotifier::~TQUDFileChangeNotifier()
{
    // Unregistered with the same object and method as in the constructor, and before the list is
    // freed, since MessageReceived walks that list.
    TZOLIPCHub::UnregisterReceiver(TZOLIPCHub::TReceiver(this, &TQUDFileChangeNotifier::MessageReceived));
    delete FListeners;
}

TQUDFileChangeNotifier* FileChangeNotifier()
{
    // A static local is initialised once even when several threads arrive together. The transport
    // is tried on the main thread alone; a first call from another thread creates just the
    // notifier. A failed installation is ignored here, and messages then stay in this process.
    static const std::unique_ptr<TQUDFileChangeNotifier> Notifier = [] {
        if (IsMainThread()) (void)QUDInstallIPCTransport();
        return std::unique_ptr<TQUDFileChangeNotifier>(TQUDFileChangeNotifier::Create());
    }();
    return Notifier.get();
}

void TQUDFileChangeNotifier::Send(Integer AId, const UnicodeString& AText)
{
    // Encoded for the size test alone; the transport encodes again for the socket. With 4 bytes
    // for the id, 65536 bytes hold 32766 code units, and a text of 32767 is refused. For a changed
    // message both names, the kind and the separators count together.
    std::string Data;
    // Refused as a whole, so that no instance sees what the others cannot.
    if (!QUDIPCDatagram::Encode(AId, AText, Data)) return;
    if (GTransportInstalled)
        TZOLIPCHub::Send(AId, AText);
    else
        TZOLIPCHub::SendLocal(AId, AText);
}

void TQUDFileChangeNotifier::BeginBatch()
{
    Send(FBatchMessageId, u"1");
}

void TQUDFileChangeNotifier::EndBatch()
{
    Send(FBatchMessageId, u"0");
}

void TQUDFileChangeNotifier::FileChanging(const UnicodeString& AFileName)
{
    Send(FChangingMessageId, AFileName);
}

void TQUDFileChangeNotifier::FileChanged(const UnicodeString& AFileName, Byte AKind, const UnicodeString& ANewFileName)
{
    // Renaming a.mp3 to b.mp3 gives "a.mp3|1|b.mp3". Without a new name the second bar still
    // stands, as in "a.mp3|0|", because ParseChanged insists on two bars.
    Send(FChangedMessageId, AFileName + u"|" + IntToStr(AKind) + u"|" + ANewFileName);
}

std::optional<TQUDFileChangeNotifier::TChange> TQUDFileChangeNotifier::ParseChanged(UnicodeStringView AText)
{
    const size_t First = AText.find(u'|');
    if (First == UnicodeStringView::npos) return std::nullopt;
    const size_t Second = AText.find(u'|', First + 1);
    // A third bar means that a name holds one itself, and the parts could no longer be told apart.
    if (Second == UnicodeStringView::npos || AText.find(u'|', Second + 1) != UnicodeStringView::npos)
        return std::nullopt;
    TChange Result;
    Result.FileName = UnicodeString(AText.substr(0, First));
    // A kind that is no number counts as 0, changed content, so listeners still hear of the file.
    if (!ReadInteger(AText.substr(First + 1, Second - First - 1), Result.Kind)) Result.Kind = 0;
    Result.NewFileName = UnicodeString(AText.substr(Second + 1));
    return Result;
}

void TQUDFileChangeNotifier::MessageReceived(Integer AId, const UnicodeString& AText)
{
    if (AId == FBatchMessageId) {
        Integer Value = 0;
        // Zero and text that is no number both end the batch; other numbers begin one.
        const bool Begins = ReadInteger(AText, Value) && Value != 0;
        // Both listener kinds share one list, so the enumeration by interface selects those that
        // want batches.
        for (auto Walk = FListeners->Enumerate<IQUDFileBatchOperationNotification>()->GetEnumerator(); Walk->MoveNext();)
            if (Begins)
                Walk->GetCurrent()->BeginBatch();
            else
                Walk->GetCurrent()->EndBatch();
    } else if (AId == FChangingMessageId) {
        for (auto Walk = FListeners->Enumerate<IQUDFileChangeNotification>()->GetEnumerator(); Walk->MoveNext();)
            Walk->GetCurrent()->FileChanging(AText);
    } else if (AId == FChangedMessageId) {
        const std::optional<TChange> Change = ParseChanged(AText);
        if (!Change) return;
        for (auto Walk = FListeners->Enumerate<IQUDFileChangeNotification>()->GetEnumerator(); Walk->MoveNext();)
            Walk->GetCurrent()->FileChanged(Change->FileName, Byte(Change->Kind), Change->NewFileName);
    }
}

// ---- The datagrams ----

bool QUDIPCDatagram::Encode(Integer AId, UnicodeStringView AText, std::string& AData)
{
    // Tested before AData is touched, so a refused text leaves the caller's string as it was.
    if (4 + AText.size() * 2 > MaxSize) return false;
    AData.resize(4 + AText.size() * 2);
    // Shifted as an unsigned number, so a negative id keeps its bit pattern. The lowest byte goes
    // first: 0x01020304 becomes 04 03 02 01.
    const auto Id = Cardinal(AId);
    for (size_t I = 0; I < 4; ++I)
        AData[I] = char((Id >> (8 * I)) & 0xFF);
    for (size_t I = 0; I < AText.size(); ++I) {
        AData[4 + 2 * I] = char(AText[I] & 0xFF);
        AData[5 + 2 * I] = char(AText[I] >> 8);
    }
    return true;
}

bool QUDIPCDatagram::Decode(const char* AData, size_t ASize, Integer& AId, UnicodeString& AText)
{
    // Exactly 4 bytes are valid and give an empty text; 5 bytes would leave half a code unit.
    if (ASize < 4 || ASize > MaxSize || (ASize - 4) % 2 != 0) return false;
    // Plain char may be signed, and a byte such as 0xE9 would then spill ones into the upper bits
    // when combined.
    const auto* Bytes = reinterpret_cast<const unsigned char*>(AData);
    AId = Integer(Cardinal(Bytes[0]) | Cardinal(Bytes[1]) << 8 | Cardinal(Bytes[2]) << 16 | Cardinal(Bytes[3]) << 24);
    AText.resize((ASize - 4) / 2);
    for (size_t I = 0; I < AText.size(); ++I)
        AText[I] = Char(Bytes[4 + 2 * I] | Bytes[5 + 2 * I] << 8);
    return true;
}

// ---- The transport ----

namespace {

constexpr const char* SocketExt = ".sock";

[[nodiscard]] bool MakeAddress(const std::string& APath, sockaddr_un& AAddress)
{
    std::memset(&AAddress, 0, sizeof AAddress);
    AAddress.sun_family = AF_UNIX;
    // The path must leave room for a terminating zero, which the memset has already put there.
    if (APath.size() >= sizeof AAddress.sun_path) return false;
    std::memcpy(AAddress.sun_path, APath.c_str(), APath.size());
    return true;
}

// The user's own private folder: created with mode 0700, and refused unless it is a real directory of
// this user that nobody else may enter.
[[nodiscard]] bool PreparePrivateFolder(const std::string& AFolder)
{
    if (mkdir(AFolder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat Info{};
    // lstat does not follow a symbolic link, so a link to a directory fails the directory test.
    // Mode 0755 leaves 055 after the mask and is refused; 0700 leaves 0.
    return lstat(AFolder.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode) && Info.st_uid == getuid() &&
           (Info.st_mode & 077) == 0;
}

// One datagram socket per instance, named after the process; the others are found by listing the folder.
class TIPCDatagramTransport final : public TObject
{
    RTL_CLASS_INLINE(TIPCDatagramTransport, TObject)
public:
    TIPCDatagramTransport(std::string AFolder, int ASocket, std::string AOwnPath)
        : FFolder(std::move(AFolder)), FSocket(ASocket), FOwnPath(std::move(AOwnPath))
    {}
    // The watch goes first, so the loop no longer calls Receive for a closed descriptor. Removing
    // the socket file takes this instance out of the others' listings, and clearing the flag sends
    // later messages through SendLocal.
    ~TIPCDatagramTransport() override
    {
        (void)RemoveFdWatch(FSocket);
        close(FSocket);
        unlink(FOwnPath.c_str());
        GTransportInstalled = false;
    }

    // Never blocks: a full peer misses the message, an ended one loses its socket file.
    bool Send(Integer AId, const UnicodeString& AText)
    {
        std::string Data;
        if (!QUDIPCDatagram::Encode(AId, AText, Data)) return true;
        // The folder is listed anew for each message, so instances that started or ended since the
        // last one need no announcement.
        for (const std::string& Peer : Peers()) {
            sockaddr_un Address;
            if (!MakeAddress(Peer, Address)) continue;
            // These two errors mean that nobody is bound to the path. Others, such as a full
            // queue, leave the file in place because its owner may still be running.
            if (sendto(FSocket, Data.data(), Data.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                       reinterpret_cast<const sockaddr*>(&Address), sizeof Address) < 0 &&
                (errno == ECONNREFUSED || errno == ENOENT))
                unlink(Peer.c_str());
        }
        return true;
    }

    void Receive()
    {
        // One byte more than the largest message: a datagram of 65537 bytes arrives whole and is
        // refused by Decode, while a longer one is flagged as truncated.
        std::vector<char> Buffer(QUDIPCDatagram::MaxSize + 1);
        for (;;) {
            iovec Vector{Buffer.data(), Buffer.size()};
            alignas(cmsghdr) char Control[CMSG_SPACE(sizeof(ucred))];
            // Built afresh for each datagram, because recvmsg overwrites the control length and
            // the flags.
            msghdr Message{};
            Message.msg_iov = &Vector;
            Message.msg_iovlen = 1;
            Message.msg_control = Control;
            Message.msg_controllen = sizeof Control;
            // With MSG_TRUNC the result is the datagram's real length, which can exceed the
            // buffer. The truncation test below must therefore come before Decode uses Size.
            const ssize_t Size = recvmsg(FSocket, &Message, MSG_DONTWAIT | MSG_TRUNC);
            // An empty queue ends the loop here, as does a real error; the next wake-up of the
            // watch starts again.
            if (Size < 0) return;
            if ((Message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) || !FromThisUser(Message)) continue;
            Integer Id;
            UnicodeString Text;
            if (QUDIPCDatagram::Decode(Buffer.data(), size_t(Size), Id, Text)) TZOLIPCHub::Receive(Id, Text);
        }
    }

private:
    // The kernel attaches the sender's credentials because SO_PASSCRED is set on the socket. A
    // datagram without such a record is treated as foreign.
    [[nodiscard]] static bool FromThisUser(msghdr& AMessage)
    {
        for (cmsghdr* Header = CMSG_FIRSTHDR(&AMessage); Header; Header = CMSG_NXTHDR(&AMessage, Header))
            if (Header->cmsg_level == SOL_SOCKET && Header->cmsg_type == SCM_CREDENTIALS) {
                ucred Credentials;
                std::memcpy(&Credentials, CMSG_DATA(Header), sizeof Credentials);
                return Credentials.uid == getuid();
            }
        return false;
    }

    [[nodiscard]] std::vector<std::string> Peers() const
    {
        std::vector<std::string> Result;
        DIR* Folder = opendir(FFolder.c_str());
        if (!Folder) return Result;
        while (const dirent* Entry = readdir(Folder)) {
            const std::string Name = Entry->d_name;
            const std::string Path = FFolder + "/" + Name;
            // The length test leaves out a file named just ".sock". Comparing with FOwnPath works
            // because both paths are the folder, a slash and the name.
            if (Name.size() > 5 && Name.ends_with(SocketExt) && Path != FOwnPath) Result.push_back(Path);
        }
        closedir(Folder);
        return Result;
    }

    std::string FFolder;
    int FSocket;
    std::string FOwnPath;
};

class TIPCDatagramClient final : public TImplements<TInterfacedObject, IZOLIPCClient>
{
    RTL_CLASS_INLINE(TIPCDatagramClient, TInterfacedObject)
public:
    explicit TIPCDatagramClient(TIPCDatagramTransport* ATransport) : FTransport(ATransport) {}
    bool Send(Integer AId, const UnicodeString& AText) override { return FTransport->Send(AId, AText); }

private:
    // Borrowed: the transport is handed to the hub separately, and this client does not free it.
    TIPCDatagramTransport* FTransport;
};

[[nodiscard]] std::string DefaultFolder()
{
    const char* Runtime = getenv("XDG_RUNTIME_DIR");
    if (Runtime && *Runtime) return std::string(Runtime) + "/OVIX";
    // The user's number keeps users apart in the shared /tmp, as in /tmp/OVIX-1000.
    return "/tmp/OVIX-" + std::to_string(getuid());
}

} // namespace

bool QUDInstallIPCTransport(const UnicodeString& AFolder)
{
    // A second call succeeds without looking at AFolder; the first folder stays in use.
    if (GTransportInstalled) return true;
    // With a trailing slash lstat would follow a symbolic link, so the slash is cut off before
    // PreparePrivateFolder looks at the folder.
    const std::string Folder = AFolder.empty() ? DefaultFolder() : std::string(UTF8Encode(zoExcludeTrailingPathDelimiter(AFolder)));
    if (!PreparePrivateFolder(Folder)) return false;
    const int Socket = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (Socket < 0) return false;
    const std::string OwnPath = Folder + "/" + std::to_string(getpid()) + SocketExt;
    sockaddr_un Address;
    const int On = 1;
    const int BufferSize = int(4 * QUDIPCDatagram::MaxSize);
    // A process that crashed may have left a file under the same process number, and bind fails on
    // an existing path.
    unlink(OwnPath.c_str());
    // The options are set before bind makes the socket reachable, so the first datagram already
    // carries credentials. As bind comes last, a failure in this chain leaves no socket file of
    // ours, and closing the descriptor is enough.
    if (!MakeAddress(OwnPath, Address) || setsockopt(Socket, SOL_SOCKET, SO_PASSCRED, &On, sizeof On) != 0 ||
        setsockopt(Socket, SOL_SOCKET, SO_SNDBUF, &BufferSize, sizeof BufferSize) != 0 ||
        setsockopt(Socket, SOL_SOCKET, SO_RCVBUF, &BufferSize, sizeof BufferSize) != 0 ||
        bind(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0) {
        close(Socket);
        return false;
    }
    (void)chmod(OwnPath.c_str(), 0600);
    auto* Transport = TIPCDatagramTransport::Create(Folder, Socket, OwnPath);
    if (!AddFdWatch(Socket, [Transport] { Transport->Receive(); })) {
        // The transport already owns the socket and its path, so deleting it closes the one and
        // removes the other.
        delete Transport;
        return false;
    }
    GTransportInstalled = true;
    TZOLIPCHub::SetTransportOwner(Transport);
    TZOLIPCHub::RegisterClient(TInterfacePtr<IZOLIPCClient>(TIPCDatagramClient::Create(Transport)));
    // Gone before the loop's watch list, which was made after the hub and so is freed before it.
    std::atexit([] {
        // The flag is false when the transport has already been destroyed, and then nothing is
        // left to release.
        if (GTransportInstalled) TZOLIPCHub::SetTransportOwner(nullptr);
    });
    return true;
}
