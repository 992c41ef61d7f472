#pragma once

// A named first-instance marker and the process-wide message hub.
//
// TZOLAppAtom: the first atom of a name, in any process of the user, holds the name until it is freed
// or its process ends; atoms made for a held name get no handle. Names compare ignoring case.
//
// TZOLIPCHub: a message is a 32-bit identifier and a text. SendLocal hands it to every receiver
// registered in this process, always on the main thread, in the order they registered. Send does the
// same, then offers it to the transport clients that carry messages to other processes: as no
// transport is installed here, Send raises EInvalidOp "TZOLIPCHub was not initialized" after the local
// delivery, so callers that only want the local receivers call SendLocal.

#include "ZOL.Threading.h"

class TZOLAppAtom : public TObject
{
    RTL_CLASS(TZOLAppAtom, TObject)
public:
    // Never raises: a held name, and a name that cannot be taken, leave Handle INVALID_HANDLE_VALUE.
    explicit TZOLAppAtom(UnicodeStringView AName);
    ~TZOLAppAtom() override;
    TZOLAppAtom(const TZOLAppAtom&) = delete;
    TZOLAppAtom& operator=(const TZOLAppAtom&) = delete;

    [[nodiscard]] THandle Handle() const noexcept { return FHandle; }
    [[nodiscard]] const UnicodeString& Name() const noexcept { return FName; }

private:
    THandle FHandle;
    UnicodeString FName;
};

// Carries a message to other processes; true when it delivered it and stays registered.
struct IZOLIPCClient : public IInterface
{
    RTL_INTERFACE(IZOLIPCClient, IInterface, "{1E225ABC-7B42-4631-95BD-7078CFD1583C}")
    virtual bool Send(Integer AId, const UnicodeString& AText) = 0;
};

class TZOLIPCHub
{
public:
    using TReceiver = TDelegate<void(Integer AId, const UnicodeString& AText)>;

    TZOLIPCHub() = delete;

    // The ELF hash of the upper-cased name: both sides of a conversation compute it the same way.
    [[nodiscard]] static Integer MessageId(UnicodeStringView AName);

    // Any thread. A receiver may register or unregister receivers while it runs.
    static void RegisterReceiver(TReceiver AReceiver);
    // Nothing once the hub has shut down.
    static void UnregisterReceiver(TReceiver AReceiver);

    // Any thread; see the file comment. The identifier 0 with an empty text reaches no receiver.
    static void Send(Integer AId, const UnicodeString& AText);
    // On the main thread the receivers run at once; another thread waits until they have run there, so
    // it must not call this while the main thread waits for it.
    static void SendLocal(Integer AId, const UnicodeString& AText);
    // On the main thread: calls the receivers under the receiver list's lock; those that a receiver
    // registers while it runs get the next message, those it unregisters are not called.
    static void Receive(Integer AId, const UnicodeString& AText);

    // The hook for a transport: the hub owns AOwner and frees it at shutdown; while one is set, Send
    // offers every message to the registered clients (the last registered first) and drops a client
    // whose Send returns false.
    static void SetTransportOwner(TObject* AOwner);
    static void RegisterClient(TInterfacePtr<IZOLIPCClient> AClient);
};
