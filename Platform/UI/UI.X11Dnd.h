#pragma once

// Drag and drop with other programs for the X11 backend: XDND version 5, as target and as source. Only
// the X11 backend's units include this header; GUI thread only.
//
// As target: the program's managed windows are XdndAware. A drag coming in (XdndEnter) names its targets;
// each XdndPosition becomes an neDragOver event with the pointer's key state and the effect of the
// action the source proposes, and the program's answer goes back as XdndStatus; XdndLeave and XdndDrop
// become neDragLeave and neDrop, and the answer to the drop goes back as XdndFinished. The data is read
// from XdndSelection with the time of the source's last message.
//
// As source: at every step of the program's drag, the window under the pointer is found from the root
// down. A window of the program's keeps the drag in the program; an XdndAware window of another program
// gets XdndEnter (the targets, with XdndTypeList for more than three), then XdndPosition with the action
// the keys choose among those allowed (Ctrl copy, Shift move, both link; else the first allowed), one at
// a time, each after the last one's XdndStatus. The program owns XdndSelection for the drag. A drop goes
// only to a window that accepted the last position; the source then waits for XdndFinished while it
// serves the target's requests, and counts a silent target as one that did nothing.

#include "UI.WindowBackend.h"
#include "UI.X11Selections.h"

#include <functional>
#include <memory>
#include <optional>

class TX11Dnd
{
public:
    struct THost
    {
        // The program's window of a managed X window, nullptr for others.
        std::function<HWND(Window)> WindowOf;
        // Sets the event's Keys and Alt from the pointer's state now.
        std::function<void(TNativeEvent&)> SetKeys;
    };

    TX11Dnd(TX11Selections& ASelections, Window ARoot, THost AHost);

    // Marks a managed window as taking drops.
    void MakeAware(Window AWindow);

    // Handles the XDND client messages, appending the target's events; false for other events.
    bool Handle(XEvent& AEvent, std::vector<TNativeEvent>& AEvents);

    // Target side (IWindowBackend::AnswerDrag and DragData).
    void Answer(Cardinal AEffect);
    [[nodiscard]] std::shared_ptr<IDisplayData> Data() const { return FIncoming ? FIncoming->Data : nullptr; }

    // Source side (IWindowBackend::DragTo and EndDrag).
    [[nodiscard]] TDragPlace DragTo(TPoint APos, Cardinal AKeys, Cardinal AEffects,
                                    const std::shared_ptr<IDisplayData>& AData, Cardinal& AEffect);
    Cardinal EndDrag(bool ADrop);

private:
    struct TIncoming
    {
        Window Source = None;
        Window Target = None;
        Integer Version = 0;
        // The time of the source's last message, which the data is read with.
        std::shared_ptr<Time> Stamp = std::make_shared<Time>(CurrentTime);
        TNativeEvent Last;
        bool Dropped = false;
        std::shared_ptr<IDisplayData> Data;
    };
    struct TOutgoing
    {
        Window Target = None;
        Integer Version = 0;
        bool WaitingStatus = false;
        std::optional<std::pair<TPoint, Atom>> Pending;
        bool Accepted = false;
        Atom Action = None;
        bool Finished = false;
    };

    void Send(Window AWindow, Atom AType, long A0, long A1, long A2, long A3, long A4);
    void Incoming(const XClientMessageEvent& AMessage, std::vector<TNativeEvent>& AEvents);
    void Outgoing(const XClientMessageEvent& AMessage);
    // The XdndAware version of the window, 0 when it takes no drops.
    [[nodiscard]] Integer AwareVersion(Window AWindow);
    void SendPosition(TPoint APos, Atom AAction);
    void Leave();
    [[nodiscard]] Cardinal EffectOf(Atom AAction) const;
    [[nodiscard]] Atom ActionOf(Cardinal AEffect) const;

    TX11Selections& FSelections;
    Display* FDisplay;
    Window FRoot;
    THost FHost;
    Atom FAware, FEnter, FPosition, FStatus, FLeave, FDrop, FFinished, FSelection, FTypeList;
    Atom FCopy, FMove, FLink;
    std::optional<TIncoming> FIncoming;
    TOutgoing FOutgoing;
    // The program's data while it owns XdndSelection for its drag.
    std::shared_ptr<IDisplayData> FOutgoingData;
};
