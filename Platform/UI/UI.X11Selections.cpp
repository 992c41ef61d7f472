/*
 * Owns X selections for the program and reads those of other programs, through one hidden window
 * that takes part in each exchange. Own and Disown keep FOwned, from which Serve answers requests;
 * data too large for one request goes out in steps kept in FSends. Read asks an owner and
 * registers itself in FReads, where Handle delivers what arrives. The blocking calls run on Wait,
 * which handles exchange events itself and leaves the others queued, so the program can serve
 * requests while it waits for its own. Progress moves the shared deadline whenever an exchange
 * advances.
 */
#include "UI.X11Selections.h"

#include "RTL.Clock.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <poll.h>

namespace {

// Milliseconds without progress, not the length of a whole transfer.
constexpr UInt64 SilenceLimit = 2000;
constexpr size_t LargestStep = 256 * 1024;

// Another program's data of a selection, read when asked; its targets once.
class TSelectionOffer final : public IDisplayData
{
public:
    TSelectionOffer(TX11Selections& ASelections, Atom ASelection, Time ATime)
        : FSelections(ASelections), FSelection(ASelection), FTime(ATime)
    {}

    [[nodiscard]] std::vector<std::string> Targets() override
    {
        if (FTargets) return *FTargets;
        // Set before the read, so that a failed one is remembered as an empty list and the owner
        // is not asked again.
        FTargets.emplace();
        std::string Data;
        if (!FSelections.Read(FSelection, FSelections.AtomOf("TARGETS"), FTime, Data)) return *FTargets;
        // TakeProperty stores 32-bit items as longs: with 8-byte longs, 24 bytes of data are three
        // atoms. The copy through memcpy avoids relying on the alignment of the string.
        std::vector<Atom> Atoms(Data.size() / sizeof(long));
        for (size_t I = 0; I < Atoms.size(); ++I) {
            long Value;
            std::memcpy(&Value, Data.data() + I * sizeof(long), sizeof(long));
            Atoms[I] = Atom(Value);
        }
        std::vector<char*> Names(Atoms.size());
        if (!Atoms.empty() &&
            XGetAtomNames(FSelections.Connection(), Atoms.data(), Integer(Atoms.size()), Names.data()))
            for (char* Name : Names) {
                FTargets->emplace_back(Name);
                XFree(Name);
            }
        return *FTargets;
    }
    [[nodiscard]] bool Get(const std::string& ATarget, std::string& AData) override
    {
        return FSelections.Read(FSelection, FSelections.AtomOf(ATarget.c_str()), FTime, AData);
    }

private:
    TX11Selections& FSelections;
    Atom FSelection;
    Time FTime;
    std::optional<std::vector<std::string>> FTargets;
};

} // namespace

TX11Selections::TX11Selections(Display* ADisplay, Window ARoot)
    : FDisplay(ADisplay), FIncr(AtomOf("INCR")), FTargets(AtomOf("TARGETS")), FTimestamp(AtomOf("TIMESTAMP")),
      FTimeProperty(AtomOf("OVIX_TIME"))
{
    XSetWindowAttributes Attributes{};
    // Property changes of this window drive both ServerTime and the reading of incremental data;
    // without the mask both would wait in vain.
    Attributes.event_mask = PropertyChangeMask;
    FWindow = XCreateWindow(FDisplay, ARoot, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                            CWEventMask, &Attributes);
    // The extended size is 0 when the server lacks big requests. A limit of 65535 units then gives
    // 65535 * 4 - 1024 = 261116 bytes a step; larger limits are capped at 262144.
    const long Request =
        XExtendedMaxRequestSize(FDisplay) ? XExtendedMaxRequestSize(FDisplay) : XMaxRequestSize(FDisplay);
    // A request's length counts in 4-byte units and holds the request's own header.
    FStepSize = std::min(LargestStep, size_t(Request) * 4 - 1024);
}

TX11Selections::~TX11Selections()
{
    // The server also gives up the selections owned by a window when it is destroyed.
    XDestroyWindow(FDisplay, FWindow);
}

// Owning

bool TX11Selections::Own(Atom ASelection, std::shared_ptr<IDisplayData> AData)
{
    // A real server time rather than CurrentTime lets Serve and SelectionClear tell this ownership
    // from an earlier one. AData must not be null, because Serve dereferences it.
    const Time Since = ServerTime();
    XSetSelectionOwner(FDisplay, ASelection, FWindow, Since);
    // The server ignores a claim with an outdated time without reporting it, so the owner has to
    // be asked for. On failure an older entry is dropped as well.
    if (XGetSelectionOwner(FDisplay, ASelection) != FWindow) {
        FOwned.erase(ASelection);
        return false;
    }
    FOwned[ASelection] = {std::move(AData), Since};
    return true;
}

void TX11Selections::Disown(Atom ASelection)
{
    const auto It = FOwned.find(ASelection);
    if (It == FOwned.end()) return;
    // If another program has taken the selection meanwhile, it is left alone and just the local
    // entry goes.
    if (XGetSelectionOwner(FDisplay, ASelection) == FWindow)
        XSetSelectionOwner(FDisplay, ASelection, None, It->second.Since);
    FOwned.erase(It);
}

Time TX11Selections::OwnedSince(Atom ASelection) const
{
    const auto It = FOwned.find(ASelection);
    return It == FOwned.end() ? CurrentTime : It->second.Since;
}

std::shared_ptr<IDisplayData> TX11Selections::Current(Atom ASelection, Time ATime)
{
    const Window Owner = XGetSelectionOwner(FDisplay, ASelection);
    if (Owner == None) return nullptr;
    // The program's own data is returned directly, without a conversion through the server.
    if (Owner == FWindow)
        if (const auto It = FOwned.find(ASelection); It != FOwned.end()) return It->second.Data;
    return std::make_shared<TSelectionOffer>(*this, ASelection, ATime);
}

// The time of the server, from a property change of the hidden window.
Time TX11Selections::ServerTime()
{
    // Cleared first so that the wait can tell a new time from the last one. Appending no bytes
    // leaves the property as it is but still raises a PropertyNotify with the server's time, which
    // Handle stores.
    FServerTime = CurrentTime;
    XChangeProperty(FDisplay, FWindow, FTimeProperty, XA_STRING, 8, PropModeAppend, nullptr, 0);
    return Wait([this] { return FServerTime != CurrentTime; }) ? FServerTime : CurrentTime;
}

// Reading

bool TX11Selections::Read(Atom ASelection, Atom ATarget, Time ATime, std::string& AData)
{
    TRead Read;
    Read.Selection = ASelection;
    Read.Target = ATarget;
    // Each read its own property, so that a read started while another waits does not take its data.
    const std::string Name = "OVIX_SELECTION_" + std::to_string(FNextProperty++ % 16);
    // Sixteen names are used in turn, which bounds the atoms created: reads 0 and 16 share
    // OVIX_SELECTION_0. Anything left there by an earlier read is deleted before the new request.
    Read.Property = AtomOf(Name.c_str());
    XDeleteProperty(FDisplay, FWindow, Read.Property);
    XConvertSelection(FDisplay, ASelection, ATarget, Read.Property, FWindow, ATime);
    // FReads holds a pointer to this local, so it has to be removed on the way out, whether the
    // wait succeeded or not.
    FReads.push_back(&Read);
    const bool Done = Wait([&] { return Read.Done; });
    std::erase(FReads, &Read);
    // AData is untouched on failure, even when some steps of an incremental transfer had already
    // arrived.
    if (!Done || Read.Failed) return false;
    AData = std::move(Read.Data);
    return true;
}

bool TX11Selections::TakeProperty(Atom AProperty, Atom& AType, int& AFormat, std::string& AData)
{
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    // The length counts 4-byte units, almost 2 GiB, so that the property is read in one go; the
    // server deletes it only if nothing remains unread. A type of None means there was no such
    // property.
    if (XGetWindowProperty(FDisplay, FWindow, AProperty, 0, 0x1FFFFFFF, True, AnyPropertyType, &AType,
                           &AFormat, &Count, &After, &Data) != Success ||
        AType == None) {
        if (Data) XFree(Data);
        return false;
    }
    // Xlib hands out 32-bit items as longs.
    const size_t Unit = AFormat == 32 ? sizeof(long) : AFormat == 16 ? sizeof(short) : 1;
    AData.assign(reinterpret_cast<const char*>(Data), Count * Unit);
    XFree(Data);
    return true;
}

// Called once for a plain answer. For an incremental one the first call sees INCR and only
// switches the mode, each later one appends a step, and an empty step completes the data. A
// failure sets Done too, which is what ends the wait in Read.
void TX11Selections::ReadArrived(TRead& ARead)
{
    Atom Type;
    int Format;
    std::string Data;
    if (!TakeProperty(ARead.Property, Type, Format, Data)) {
        ARead.Failed = ARead.Done = true;
        return;
    }
    if (Type == FIncr && !ARead.Incremental) {
        // The owner starts its steps once the property is deleted, which taking it did.
        ARead.Incremental = true;
        return;
    }
    if (ARead.Incremental && !Data.empty()) {
        ARead.Data += Data;
        return;
    }
    if (!ARead.Incremental) ARead.Data = std::move(Data);
    ARead.Done = true;
}

TX11Selections::TRead* TX11Selections::ReadOf(Atom AProperty)
{
    const auto It =
        std::find_if(FReads.begin(), FReads.end(), [&](TRead* R) { return R->Property == AProperty; });
    return It == FReads.end() ? nullptr : *It;
}

// Serving

void TX11Selections::Serve(const XSelectionRequestEvent& ARequest)
{
    XEvent Reply{};
    Reply.xselection.type = SelectionNotify;
    Reply.xselection.requestor = ARequest.requestor;
    Reply.xselection.selection = ARequest.selection;
    Reply.xselection.target = ARequest.target;
    Reply.xselection.time = ARequest.time;
    // None stands for a refusal and is replaced only after the property has been written, so the
    // requestor is never told of data that is not there.
    Reply.xselection.property = None;
    // Requests of clients older than the conventions name no property.
    const Atom Property = ARequest.property != None ? ARequest.property : ARequest.target;
    const auto It = FOwned.find(ARequest.selection);
    // A request dated before the ownership began was meant for the previous owner and is refused.
    if (It != FOwned.end() && (ARequest.time == CurrentTime || ARequest.time >= It->second.Since)) {
        IDisplayData& Data = *It->second.Data;
        if (ARequest.target == FTargets) {
            std::vector<long> Atoms = {long(FTargets), long(FTimestamp)};
            for (const std::string& Target : Data.Targets())
                Atoms.push_back(long(AtomOf(Target.c_str())));
            XChangeProperty(FDisplay, ARequest.requestor, Property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(Atoms.data()), Integer(Atoms.size()));
            Reply.xselection.property = Property;
        } else if (ARequest.target == FTimestamp) {
            const long Since = long(It->second.Since);
            XChangeProperty(FDisplay, ARequest.requestor, Property, XA_INTEGER, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&Since), 1);
            Reply.xselection.property = Property;
        } else if (char* Name = XGetAtomName(FDisplay, ARequest.target)) {
            std::string Bytes;
            const bool Got = Data.Get(Name, Bytes);
            XFree(Name);
            if (Got) {
                Put(ARequest.requestor, Property, ARequest.target, std::move(Bytes));
                Reply.xselection.property = Property;
            }
        }
    }
    // Sent after the property is written, since the requestor reads it on this notice. For large
    // data that property holds just the INCR announcement.
    XSendEvent(FDisplay, ARequest.requestor, False, NoEventMask, &Reply);
    Progress();
}

void TX11Selections::Put(Window ARequestor, Atom AProperty, Atom AType, std::string AData)
{
    if (AData.size() <= FStepSize) {
        XChangeProperty(FDisplay, ARequestor, AProperty, AType, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(AData.data()), Integer(AData.size()));
        return;
    }
    // Selected before the announcement is written, otherwise the requestor's first deletion could
    // pass unnoticed and the transfer would never start.
    XSelectInput(FDisplay, ARequestor, PropertyChangeMask);
    const long Size = long(AData.size());
    XChangeProperty(FDisplay, ARequestor, AProperty, FIncr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&Size), 1);
    FSends.push_back({ARequestor, AProperty, AType, std::move(AData), 0});
}

// The next step once the requestor deleted the last; an empty step ends the transfer.
void TX11Selections::SendStep(TSend& ASend)
{
    // With steps of 262144 bytes, 600000 bytes go out as 262144, 262144, 75712 and then 0.
    const size_t Length = std::min(FStepSize, ASend.Data.size() - ASend.Offset);
    XChangeProperty(FDisplay, ASend.Requestor, ASend.Property, ASend.Type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(ASend.Data.data() + ASend.Offset),
                    Integer(Length));
    ASend.Offset += Length;
    if (Length == 0) {
        XSelectInput(FDisplay, ASend.Requestor, NoEventMask);
        // Marks the transfer as finished; Handle erases it, as ASend refers to an element of
        // FSends.
        ASend.Requestor = None;
    }
}

// Events

bool TX11Selections::Handle(XEvent& AEvent)
{
    switch (AEvent.type) {
    case SelectionRequest:
        if (AEvent.xselectionrequest.owner != FWindow) return false;
        Serve(AEvent.xselectionrequest);
        return true;
    case SelectionClear: {
        if (AEvent.xselectionclear.window != FWindow) return false;
        const auto It = FOwned.find(AEvent.xselectionclear.selection);
        // A clear older than the present ownership concerns one that was already replaced, and
        // must not drop the new data.
        if (It != FOwned.end() && AEvent.xselectionclear.time >= It->second.Since) FOwned.erase(It);
        return true;
    }
    case SelectionNotify: {
        const XSelectionEvent& E = AEvent.xselection;
        if (E.requestor != FWindow) return false;
        if (E.property != None) {
            // Once a read is incremental, its steps come by PropertyNotify alone.
            if (TRead* Read = ReadOf(E.property); Read && !Read->Incremental) ReadArrived(*Read);
        } else
            // A refusal names no property: it ends the first read of its selection and target.
            for (TRead* R : FReads)
                if (R->Selection == E.selection && R->Target == E.target && !R->Done) {
                    R->Failed = R->Done = true;
                    break;
                }
        Progress();
        return true;
    }
    case PropertyNotify: {
        const XPropertyEvent& E = AEvent.xproperty;
        if (E.window == FWindow) {
            // Before SelectionNotify a read is not incremental, so the change made by writing INCR
            // is skipped here and the announcement is not taken for a step. Deletions by
            // TakeProperty are skipped by their state.
            if (E.atom == FTimeProperty)
                FServerTime = E.time;
            else if (TRead* Read = ReadOf(E.atom); Read && Read->Incremental && E.state == PropertyNewValue) {
                ReadArrived(*Read);
                Progress();
            }
            return true;
        }
        const auto It = std::find_if(FSends.begin(), FSends.end(), [&](const TSend& S) {
            return S.Requestor == E.window && S.Property == E.atom;
        });
        if (It == FSends.end()) return false;
        // The program's own writes are reported here as well; only the requestor's deletion asks
        // for the next step.
        if (E.state == PropertyDelete) {
            SendStep(*It);
            if (It->Requestor == None) FSends.erase(It);
            Progress();
        }
        return true;
    }
    default:
        return false;
    }
}

// Selects what Wait may take from the queue; events turned down stay there for the normal event
// loop. It runs inside Xlib's queue search and so must not call Xlib itself.
Bool TX11Selections::IsExchangeEvent(Display*, XEvent* AEvent, XPointer ASelections)
{
    const auto* Self = reinterpret_cast<const TX11Selections*>(ASelections);
    switch (AEvent->type) {
    case SelectionRequest:
    case SelectionClear:
    case SelectionNotify:
        return True;
    case ClientMessage:
        return AEvent->xclient.window == Self->FWindow;
    case PropertyNotify:
        return AEvent->xproperty.window == Self->FWindow ||
               std::any_of(Self->FSends.begin(), Self->FSends.end(),
                           [&](const TSend& S) { return S.Requestor == AEvent->xproperty.window; });
    default:
        return False;
    }
}

void TX11Selections::Progress()
{
    // With a limit of 2000, progress at tick 10000 sets the deadline to 12000, and a step at 11500
    // moves it to 13500. A long transfer thus lasts as long as it keeps moving.
    FDeadline = GetTickCount64() + SilenceLimit;
}

bool TX11Selections::Wait(const std::function<bool()>& ADone)
{
    XFlush(FDisplay);
    Progress();
    while (!ADone()) {
        XEvent Event;
        // Queued events come before the deadline and before polling: Xlib may already have read
        // the awaited one from the socket, where poll would no longer see it.
        if (XCheckIfEvent(FDisplay, &Event, &IsExchangeEvent, reinterpret_cast<XPointer>(this))) {
            if (Event.type == ClientMessage) {
                if (FMessageHandler) FMessageHandler(Event);
            } else
                Handle(Event);
            XFlush(FDisplay);
            continue;
        }
        const UInt64 Now = GetTickCount64();
        if (Now >= FDeadline) return false;
        pollfd Fd{ConnectionNumber(FDisplay), POLLIN, 0};
        // Sleeps for at most the time left. Waking early, for an unrelated event or a signal, just
        // leads to another round.
        poll(&Fd, 1, int(FDeadline - Now));
    }
    return true;
}
