#pragma once

// The display's selections for the X11 backend: the program's data served to other programs, and theirs
// read. Only the X11 backend's units include this header; GUI thread only.
//
// The program owns a selection (CLIPBOARD, or XdndSelection while it drags out) through one hidden window,
// with an IDisplayData that renders a target when another program asks for it: TARGETS lists the data's
// targets with TARGETS and TIMESTAMP, and data larger than one transfer goes in INCR steps. Reads ask the
// owner to put a target into a property of the hidden window and wait for it, INCR steps included, until
// the owner has been silent for 2 s. While a read or another wait of the exchange runs, the requests of
// other programs are answered (a clipboard manager asks while the program reads, say), and every other
// event stays queued for the loop.

#include "UI.DataExchange.h"

#include <X11/Xlib.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TX11Selections
{
public:
    TX11Selections(Display* ADisplay, Window ARoot);
    ~TX11Selections();
    TX11Selections(const TX11Selections&) = delete;
    TX11Selections& operator=(const TX11Selections&) = delete;

    [[nodiscard]] Display* Connection() const { return FDisplay; }
    // The hidden window that owns the program's selections and receives what it reads.
    [[nodiscard]] Window OwnerWindow() const { return FWindow; }
    [[nodiscard]] Atom AtomOf(const char* AName) const { return XInternAtom(FDisplay, AName, False); }

    // Takes the selection with AData; false when the display gave it to nobody.
    bool Own(Atom ASelection, std::shared_ptr<IDisplayData> AData);
    void Disown(Atom ASelection);
    // The server time the program took the selection at; CurrentTime while it does not hold it.
    [[nodiscard]] Time OwnedSince(Atom ASelection) const;
    // The selection's data: the program's own while it holds it, another program's (read on demand with
    // the time ATime), or nullptr when nobody holds the selection.
    [[nodiscard]] std::shared_ptr<IDisplayData> Current(Atom ASelection, Time ATime);
    // Another program's target of the selection; false when it refuses or stays silent for 2 s.
    bool Read(Atom ASelection, Atom ATarget, Time ATime, std::string& AData);

    // Handles an event of the selections; false for others.
    bool Handle(XEvent& AEvent);
    // Waits until ADone holds or the other program has been silent for 2 s (false), handling the events
    // of the selections; client messages to the hidden window go to the message handler.
    bool Wait(const std::function<bool()>& ADone);
    // Where client messages to the hidden window go while the exchange waits.
    void SetMessageHandler(std::function<void(XEvent&)> AHandler) { FMessageHandler = std::move(AHandler); }

private:
    struct TOwned
    {
        std::shared_ptr<IDisplayData> Data;
        Time Since = CurrentTime;
    };
    struct TRead
    {
        Atom Selection = None;
        Atom Target = None;
        Atom Property = None;
        bool Incremental = false;
        bool Done = false;
        bool Failed = false;
        std::string Data;
    };
    // Data going to a requestor in INCR steps.
    struct TSend
    {
        Window Requestor = None;
        Atom Property = None;
        Atom Type = None;
        std::string Data;
        size_t Offset = 0;
    };

    static Bool IsExchangeEvent(Display* ADisplay, XEvent* AEvent, XPointer ASelections);
    [[nodiscard]] Time ServerTime();
    void Serve(const XSelectionRequestEvent& ARequest);
    // Puts the data into the requestor's property, or starts INCR steps for it.
    void Put(Window ARequestor, Atom AProperty, Atom AType, std::string AData);
    void SendStep(TSend& ASend);
    // The whole property of the hidden window, deleted once read; false when it is missing.
    bool TakeProperty(Atom AProperty, Atom& AType, int& AFormat, std::string& AData);
    void ReadArrived(TRead& ARead);
    [[nodiscard]] TRead* ReadOf(Atom AProperty);
    void Progress();

    Display* FDisplay;
    Window FWindow;
    Atom FIncr;
    Atom FTargets;
    Atom FTimestamp;
    Atom FTimeProperty;
    std::map<Atom, TOwned> FOwned;
    std::vector<TRead*> FReads;
    std::vector<TSend> FSends;
    Integer FNextProperty = 0;
    Time FServerTime = CurrentTime;
    size_t FStepSize;
    // When the running waits give up, on the monotonic clock (ms).
    UInt64 FDeadline = 0;
    std::function<void(XEvent&)> FMessageHandler;
};
