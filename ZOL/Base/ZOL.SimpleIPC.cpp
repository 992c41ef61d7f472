#include "ZOL.SimpleIPC.h"

#include "ZOL.Hashes.h"
#include "ZOL.Log.h"
#include "ZOL.Utils.Strings.h"

#include "OS.Files.h"
#include "OS.LockFiles.h"

RTL_REGISTER_CLASS(TZOLAppAtom);

namespace {

// The hub's lists and its transport owner. Never freed, since receivers may unregister while the
// program exits; the finalizer frees what it holds, after which the hub does nothing.
struct THubState
{
    TZOLThreadListOf<TZOLIPCHub::TReceiver>* Receivers = TZOLThreadListOf<TZOLIPCHub::TReceiver>::Create();
    TZOLThreadListOf<TInterfacePtr<IZOLIPCClient>>* Clients =
        TZOLThreadListOf<TInterfacePtr<IZOLIPCClient>>::Create();
    std::atomic<TObject*> TransportOwner = nullptr;
};

THubState* HubState()
{
    static THubState* Instance = new THubState;
    static struct TFinalizer
    {
        ~TFinalizer()
        {
            delete Instance->TransportOwner.exchange(nullptr);
            delete std::exchange(Instance->Clients, nullptr);
            delete std::exchange(Instance->Receivers, nullptr);
        }
    } Finalizer;
    return Instance;
}

// Class start-up: the lists exist before the first message.
[[maybe_unused]] const THubState* const HubStarted = HubState();

void LogHub(UnicodeStringView AFormat, Integer AId, const UnicodeString& AText)
{
    zoLogWriteFormat(zoGetLogFileName(), u"IPC", AFormat, {AId, AText});
}

} // namespace

// TZOLAppAtom

TZOLAppAtom::TZOLAppAtom(UnicodeStringView AName) : FName(zoUpperCase(AName))
{
    FHandle = AcquireNamedLock(FName);
}

TZOLAppAtom::~TZOLAppAtom()
{
    if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
}

// TZOLIPCHub

Integer TZOLIPCHub::MessageId(UnicodeStringView AName)
{
    return zoElfHashOfString(AName, true);
}

void TZOLIPCHub::RegisterReceiver(TReceiver AReceiver)
{
    if (auto* Receivers = HubState()->Receivers) Receivers->Add(AReceiver);
}

void TZOLIPCHub::UnregisterReceiver(TReceiver AReceiver)
{
    if (auto* Receivers = HubState()->Receivers) Receivers->Remove(AReceiver);
}

void TZOLIPCHub::Send(Integer AId, const UnicodeString& AText)
{
    LogHub(u"Send(%d, %s)", AId, AText);
    SendLocal(AId, AText);
    THubState* State = HubState();
    if (!State->TransportOwner.load() || !State->Clients)
        throw EInvalidOp(UnicodeString(u"TZOLIPCHub was not initialized"));
    for (Integer I = State->Clients->Count() - 1; I >= 0; --I) {
        TInterfacePtr<IZOLIPCClient> Client;
        if (State->Clients->TryGetItem(I, Client) && Client && !Client->Send(AId, AText))
            State->Clients->Remove(Client);
    }
}

void TZOLIPCHub::SendLocal(Integer AId, const UnicodeString& AText)
{
    if (IsMainThread()) {
        Receive(AId, AText);
        return;
    }
    TZOLMainThread::RunProc([AId, AText] { Receive(AId, AText); }, true);
}

void TZOLIPCHub::Receive(Integer AId, const UnicodeString& AText)
{
    LogHub(u"Receive(%d, %s)", AId, AText);
    auto* Receivers = HubState()->Receivers;
    if ((AId == 0 && AText.empty()) || !Receivers) return;
    TZOLListOf<TReceiver>* List = Receivers->LockList();
    try {
        // A receiver may register or unregister receivers while it runs: the message goes to those
        // registered when delivery began that are still registered when their turn comes.
        for (const TReceiver& Receiver : List->ToArray())
            if (List->Contains(Receiver)) Receiver(AId, AText);
    } catch (...) {
        Receivers->UnlockList();
        throw;
    }
    Receivers->UnlockList();
}

void TZOLIPCHub::SetTransportOwner(TObject* AOwner)
{
    delete HubState()->TransportOwner.exchange(AOwner);
}

void TZOLIPCHub::RegisterClient(TInterfacePtr<IZOLIPCClient> AClient)
{
    if (auto* Clients = HubState()->Clients) Clients->Add(AClient);
}
