/*
 * Speaks XDND in both directions through client messages, while the dragged data itself travels
 * through TX11Selections. Handle sorts the messages: enter, position, leave and drop go to
 * Incoming, which turns them into events and keeps the drag in FIncoming until a leave or the
 * answer to a drop ends it; status and finished go to Outgoing, which updates FOutgoing. The
 * program's own drag is a series of DragTo calls closed by EndDrag. Replies arrive later than the
 * messages they answer, so DragTo reports the last known answer, while EndDrag waits and needs
 * Handle to be reached during that wait.
 */
#include "UI.X11Dnd.h"

#include "UI.DragDrop.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace {

constexpr Integer OwnVersion = 5;
// The oldest version with the messages as they are handled here.
constexpr Integer OldestVersion = 3;

// Another program's dragged data, read from XdndSelection at the time of its last message.
class TDragOffer final : public IDisplayData
{
public:
    // The time is shared with TIncoming, not copied: Incoming writes the time of each position and
    // drop through the same pointer, so an offer made at the enter reads with the latest one.
    // Sharing also keeps the time alive once the drag is reset.
    TDragOffer(TX11Selections& ASelections, std::vector<std::string> ATargets,
               std::shared_ptr<const Time> ATime)
        : FSelections(ASelections), FTargets(std::move(ATargets)), FTime(std::move(ATime))
    {}

    [[nodiscard]] std::vector<std::string> Targets() override { return FTargets; }
    [[nodiscard]] bool Get(const std::string& ATarget, std::string& AData) override
    {
        // A target the source did not name fails here without asking the source. For the others
        // Read blocks until the data is complete or the exchange fails.
        return std::find(FTargets.begin(), FTargets.end(), ATarget) != FTargets.end() &&
               FSelections.Read(FSelections.AtomOf("XdndSelection"), FSelections.AtomOf(ATarget.c_str()),
                                *FTime, AData);
    }

private:
    TX11Selections& FSelections;
    std::vector<std::string> FTargets;
    std::shared_ptr<const Time> FTime;
};

} // namespace

TX11Dnd::TX11Dnd(TX11Selections& ASelections, Window ARoot, THost AHost)
    : FSelections(ASelections), FDisplay(ASelections.Connection()), FRoot(ARoot), FHost(std::move(AHost)),
      FAware(ASelections.AtomOf("XdndAware")), FEnter(ASelections.AtomOf("XdndEnter")),
      FPosition(ASelections.AtomOf("XdndPosition")), FStatus(ASelections.AtomOf("XdndStatus")),
      FLeave(ASelections.AtomOf("XdndLeave")), FDrop(ASelections.AtomOf("XdndDrop")),
      FFinished(ASelections.AtomOf("XdndFinished")), FSelection(ASelections.AtomOf("XdndSelection")),
      FTypeList(ASelections.AtomOf("XdndTypeList")), FCopy(ASelections.AtomOf("XdndActionCopy")),
      FMove(ASelections.AtomOf("XdndActionMove")), FLink(ASelections.AtomOf("XdndActionLink"))
{}

void TX11Dnd::MakeAware(Window AWindow)
{
    // Xlib takes items of format 32 as longs whatever the width of long, so this must not become
    // an int.
    const long Version = OwnVersion;
    XChangeProperty(FDisplay, AWindow, FAware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&Version), 1);
}

void TX11Dnd::Send(Window AWindow, Atom AType, long A0, long A1, long A2, long A3, long A4)
{
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = AWindow;
    E.xclient.message_type = AType;
    E.xclient.format = 32;
    E.xclient.data.l[0] = A0;
    E.xclient.data.l[1] = A1;
    E.xclient.data.l[2] = A2;
    E.xclient.data.l[3] = A3;
    E.xclient.data.l[4] = A4;
    // Without an event mask the server delivers to the client that created the window. The flush
    // keeps the message from sitting in Xlib's buffer until some later call.
    XSendEvent(FDisplay, AWindow, False, NoEventMask, &E);
    XFlush(FDisplay);
}

// Not an exact inverse of ActionOf: an unknown action and None both come out as copy. Code that
// reads an answer therefore checks Accepted first.
Cardinal TX11Dnd::EffectOf(Atom AAction) const
{
    return AAction == FMove ? DROPEFFECT_MOVE : AAction == FLink ? DROPEFFECT_LINK : DROPEFFECT_COPY;
}

// Accepts a mask and takes the first effect set in the order copy, move, link. None, the result
// for 0, is what Answer sends as a refusal.
Atom TX11Dnd::ActionOf(Cardinal AEffect) const
{
    return AEffect & DROPEFFECT_COPY   ? FCopy
           : AEffect & DROPEFFECT_MOVE ? FMove
           : AEffect & DROPEFFECT_LINK ? FLink
                                       : None;
}

// True means that the message belongs to the protocol, not that it had an effect: Incoming and
// Outgoing silently drop those that do not fit the current drag.
bool TX11Dnd::Handle(XEvent& AEvent, std::vector<TNativeEvent>& AEvents)
{
    if (AEvent.type != ClientMessage) return false;
    const XClientMessageEvent& M = AEvent.xclient;
    if (M.message_type == FStatus || M.message_type == FFinished) {
        Outgoing(M);
        return true;
    }
    if (M.message_type != FEnter && M.message_type != FPosition && M.message_type != FLeave &&
        M.message_type != FDrop)
        return false;
    Incoming(M, AEvents);
    return true;
}

// ---- Target ----

void TX11Dnd::Incoming(const XClientMessageEvent& AMessage, std::vector<TNativeEvent>& AEvents)
{
    const Window Source = Window(AMessage.data.l[0]);
    if (AMessage.message_type == FEnter) {
        TIncoming In;
        In.Source = Source;
        In.Target = AMessage.window;
        // The version is in the top byte: version 5 arrives as 5 << 24 = 83886080, with bit 0
        // added when the types did not fit into the message.
        In.Version = Integer(AMessage.data.l[1] >> 24);
        if (In.Version < OldestVersion || !FHost.WindowOf(In.Target)) return;
        std::vector<Atom> Types;
        // With bit 0 set the types come from the source's property, at most 1024 of them;
        // otherwise from the three slots of the message, where 0 marks an unused one.
        if (AMessage.data.l[1] & 1) {
            Atom Type;
            int Format;
            unsigned long Count, After;
            unsigned char* Data = nullptr;
            if (XGetWindowProperty(FDisplay, Source, FTypeList, 0, 1024, False, XA_ATOM, &Type, &Format,
                                   &Count, &After, &Data) == Success &&
                Data && Format == 32)
                Types.assign(reinterpret_cast<const Atom*>(Data),
                             reinterpret_cast<const Atom*>(Data) + Count);
            if (Data) XFree(Data);
        } else
            for (int I = 2; I < 5; ++I)
                if (AMessage.data.l[I]) Types.push_back(Atom(AMessage.data.l[I]));
        std::vector<std::string> Targets;
        for (const Atom T : Types)
            if (char* Name = XGetAtomName(FDisplay, T)) {
                Targets.emplace_back(Name);
                XFree(Name);
            }
        // A drag that never left is over.
        if (FIncoming) {
            FIncoming->Last.Kind = TNativeEvent::TKind::neDragLeave;
            AEvents.push_back(FIncoming->Last);
        }
        In.Data = std::make_shared<TDragOffer>(FSelections, std::move(Targets), In.Stamp);
        FIncoming = std::move(In);
        return;
    }
    // Without an accepted enter, or from another source or for another window than the enter
    // named, a message is ignored.
    if (!FIncoming || FIncoming->Source != Source || FIncoming->Target != AMessage.window) return;
    // A reference to the stored event, so a drop or leave, whose messages carry neither position
    // nor action, goes out with the Pos and Effects of the last position.
    TNativeEvent& E = FIncoming->Last;
    E.Wnd = FHost.WindowOf(FIncoming->Target);
    if (AMessage.message_type == FPosition) {
        E.Kind = TNativeEvent::TKind::neDragOver;
        // X is in the upper and Y in the lower 16 bits, in root coordinates: 19660820 is 300 << 16
        // | 20, the point (300, 20).
        E.Pos = {Integer(AMessage.data.l[2] >> 16 & 0xFFFF), Integer(AMessage.data.l[2] & 0xFFFF)};
        *FIncoming->Stamp = Time(AMessage.data.l[3]);
        E.Effects = EffectOf(Atom(AMessage.data.l[4]));
        FHost.SetKeys(E);
        AEvents.push_back(E);
    } else if (AMessage.message_type == FDrop) {
        E.Kind = TNativeEvent::TKind::neDrop;
        *FIncoming->Stamp = Time(AMessage.data.l[2]);
        // Turns the next Answer from a status into the finish that ends the drag.
        FIncoming->Dropped = true;
        FHost.SetKeys(E);
        AEvents.push_back(E);
    } else {
        E.Kind = TNativeEvent::TKind::neDragLeave;
        AEvents.push_back(E);
        FIncoming.reset();
    }
}

void TX11Dnd::Answer(Cardinal AEffect)
{
    if (!FIncoming) return;
    const Atom Action = ActionOf(AEffect);
    const long Target = long(FIncoming->Target);
    if (!FIncoming->Dropped) {
        // Bit 1: positions are wanted everywhere in the window, not only outside a rectangle.
        Send(FIncoming->Source, FStatus, Target, (Action != None ? 1 : 0) | 2, 0, 0, long(Action));
        return;
    }
    // After the reset Data() gives nullptr and another Answer does nothing, so the dropped data
    // has to be fetched before the drop is answered.
    Send(FIncoming->Source, FFinished, Target, Action != None ? 1 : 0, long(Action), 0, 0);
    FIncoming.reset();
}

// ---- Source ----

Integer TX11Dnd::AwareVersion(Window AWindow)
{
    Atom Type;
    int Format;
    unsigned long Count, After;
    unsigned char* Data = nullptr;
    Integer Version = 0;
    // A property that is absent or of another type leaves Count at 0, and with it the version.
    if (XGetWindowProperty(FDisplay, AWindow, FAware, 0, 1, False, XA_ATOM, &Type, &Format, &Count, &After,
                           &Data) == Success &&
        Data && Count == 1)
        Version = Integer(*reinterpret_cast<const long*>(Data));
    if (Data) XFree(Data);
    return Version;
}

TDragPlace TX11Dnd::DragTo(TPoint APos, Cardinal AKeys, Cardinal AEffects,
                           const std::shared_ptr<IDisplayData>& AData, Cardinal& AEffect)
{
    AEffect = 0;
    // From the root down to the first window that is the program's or takes drops.
    Window Target = None;
    Integer Version = 0;
    // Each round asks for the child of W under the point, always translating from root
    // coordinates, and descends into it. Window manager frames are passed through this way, since
    // they carry no XdndAware of their own unless the manager sets it.
    for (Window W = FRoot;;) {
        int X, Y;
        Window Child = None;
        if (!XTranslateCoordinates(FDisplay, FRoot, W, APos.X, APos.Y, &X, &Y, &Child) || Child == None)
            break;
        W = Child;
        if (FHost.WindowOf(W)) {
            Leave();
            return TDragPlace::dpOwnWindow;
        }
        // Versions 1 and 2 end the search too; the window is then turned down below instead of its
        // children being searched.
        if ((Version = AwareVersion(W)) > 0) {
            Target = W;
            break;
        }
    }
    if (Target == None || Version < OldestVersion) {
        Leave();
        return TDragPlace::dpNone;
    }
    if (Target != FOutgoing.Target) {
        Leave();
        // Leave clears FOutgoing but not FOutgoingData, so the selection is claimed once per drag
        // and keeps its time while the pointer moves between windows.
        if (!FOutgoingData) {
            if (!FSelections.Own(FSelection, AData)) return TDragPlace::dpNone;
            FOutgoingData = AData;
        }
        std::vector<long> Types;
        for (const std::string& T : AData->Targets())
            Types.push_back(long(FSelections.AtomOf(T.c_str())));
        const Window Source = FSelections.OwnerWindow();
        XChangeProperty(FDisplay, Source, FTypeList, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(Types.data()), Integer(Types.size()));
        // Padded only after the property is written, so the list there has its true length. Two
        // types give a third slot of 0, which a target skips; four leave the size at 4 and set bit
        // 0 in the enter.
        Types.resize(std::max<size_t>(Types.size(), 3));
        FOutgoing = TOutgoing();
        FOutgoing.Target = Target;
        FOutgoing.Version = std::min(Version, OwnVersion);
        Send(Target, FEnter, long(Source), long(FOutgoing.Version) << 24 | (Types.size() > 3 ? 1 : 0),
             Types[0], Types[1], Types[2]);
    }
    const bool Ctrl = AKeys & MK_CONTROL, Shift = AKeys & MK_SHIFT;
    Cardinal Wanted = Ctrl && Shift ? DROPEFFECT_LINK : Shift ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    // When the keys ask for a forbidden effect, the whole mask is passed on and ActionOf picks
    // from it: move and link allowed with no key pressed gives move.
    if (!(AEffects & Wanted)) Wanted = AEffects;
    const Atom Action = ActionOf(Wanted);
    // One position is in flight at a time. A newer one overwrites Pending, so a slow target gets
    // the latest place and not a backlog.
    if (FOutgoing.WaitingStatus)
        FOutgoing.Pending = std::make_pair(APos, Action);
    else
        SendPosition(APos, Action);
    // This is the answer to an earlier position; just after entering a window there is none yet
    // and the effect stays 0.
    if (FOutgoing.Accepted) AEffect = EffectOf(FOutgoing.Action);
    return TDragPlace::dpOtherProgram;
}

void TX11Dnd::SendPosition(TPoint APos, Atom AAction)
{
    FOutgoing.WaitingStatus = true;
    Send(FOutgoing.Target, FPosition, long(FSelections.OwnerWindow()), 0,
         long(APos.X) << 16 | (APos.Y & 0xFFFF), long(FSelections.OwnedSince(FSelection)), long(AAction));
}

void TX11Dnd::Outgoing(const XClientMessageEvent& AMessage)
{
    // A late reply of a window the drag has already left must not change the state of the present
    // target.
    if (Window(AMessage.data.l[0]) != FOutgoing.Target || FOutgoing.Target == None) return;
    if (AMessage.message_type == FFinished) {
        FOutgoing.Finished = true;
        // Before version 5 the finish tells nothing of what was done: the last status holds.
        if (FOutgoing.Version >= 5) {
            FOutgoing.Accepted = AMessage.data.l[1] & 1;
            FOutgoing.Action = Atom(AMessage.data.l[2]);
        }
        return;
    }
    FOutgoing.WaitingStatus = false;
    FOutgoing.Accepted = AMessage.data.l[1] & 1;
    FOutgoing.Action = Atom(AMessage.data.l[4]);
    // Pending is emptied before sending, and SendPosition sets WaitingStatus again, so EndDrag's
    // wait also covers the position that was held back.
    if (const auto Pending = std::exchange(FOutgoing.Pending, std::nullopt))
        SendPosition(Pending->first, Pending->second);
}

void TX11Dnd::Leave()
{
    if (FOutgoing.Target == None) return;
    Send(FOutgoing.Target, FLeave, long(FSelections.OwnerWindow()), 0, 0, 0, 0);
    FOutgoing = TOutgoing();
}

Cardinal TX11Dnd::EndDrag(bool ADrop)
{
    Cardinal Effect = 0;
    if (FOutgoing.Target != None && ADrop) {
        // The answer to the last position decides.
        FSelections.Wait([this] { return !FOutgoing.WaitingStatus; });
        if (FOutgoing.Accepted) {
            Send(FOutgoing.Target, FDrop, long(FSelections.OwnerWindow()), 0,
                 long(FSelections.OwnedSince(FSelection)), 0, 0);
            // The flags waited for change in Outgoing, which runs inside Wait through its message
            // handler. Silence leaves the effect at 0.
            if (FSelections.Wait([this] { return FOutgoing.Finished; }) && FOutgoing.Accepted)
                Effect = EffectOf(FOutgoing.Action);
            // Clearing the target makes the Leave below do nothing, since a drop must not be
            // followed by a leave. A target that refused still gets its leave there.
            FOutgoing = TOutgoing();
        }
    }
    Leave();
    if (FOutgoingData) FSelections.Disown(FSelection);
    FOutgoingData = nullptr;
    return Effect;
}
