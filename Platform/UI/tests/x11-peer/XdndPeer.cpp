// Another program for the x11 tests, playing one side of XDND version 5 on its own connection.
//
//   xdnd_peer drop X Y TYPE DATA    drags DATA as TYPE onto the window at (X, Y) and drops it there;
//                                   prints "accepted=1 action=XdndActionCopy" or "refused"
//   xdnd_peer take X Y W H          a window at (X, Y, W, H) that takes drops as copies; prints "ready"
//                                   once shown, then "TYPE=DATA" for the first type it was offered
//
// Exits 0 when the exchange ran to its end, 1 when the other side refused, 2 on a time-out.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Set once in main before Drop or Take runs; the helpers below all use this one connection.
Display* Dpy;
Window Root;

// With False the server creates a missing name, so it does not matter which side uses an atom
// first.
Atom A(const char* AName)
{
    return XInternAtom(Dpy, AName, False);
}

// An empty event mask makes the server deliver to the client that created the window, whatever
// events it selected. The flush matters where the program returns right after sending, as it does
// after XdndLeave: a message still in the output buffer would be lost.
void Send(Window ATo, const char* AType, long A0, long A1, long A2, long A3, long A4)
{
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = ATo;
    E.xclient.message_type = A(AType);
    E.xclient.format = 32;
    E.xclient.data.l[0] = A0;
    E.xclient.data.l[1] = A1;
    E.xclient.data.l[2] = A2;
    E.xclient.data.l[3] = A3;
    E.xclient.data.l[4] = A4;
    XSendEvent(Dpy, ATo, False, NoEventMask, &E);
    XFlush(Dpy);
}

// The next event within 10 s of the start, or exit 2.
void Next(XEvent& AEvent)
{
    // Set on the first call and kept, so the ten seconds cover the whole exchange and not each
    // event.
    static const auto Start = std::chrono::steady_clock::now();
    // Polled every 10 ms, because XNextEvent alone would block without a limit.
    while (!XPending(Dpy)) {
        if (std::chrono::steady_clock::now() - Start > std::chrono::seconds(10)) {
            std::puts("timeout");
            std::exit(2);
        }
        struct timespec Pause
        {
            0, 10'000'000
        };
        nanosleep(&Pause, nullptr);
    }
    XNextEvent(Dpy, &AEvent);
}

// The XDND version a window announces, or 0 when it has no XdndAware property of type ATOM.
long AwareVersion(Window AWindow)
{
    Atom Type;
    int Format;
    unsigned long Count, After;
    unsigned char* Data = nullptr;
    long Version = 0;
    // Xlib hands out 32-bit items as an array of long, whatever the size of long, hence the cast
    // below.
    if (XGetWindowProperty(Dpy, AWindow, A("XdndAware"), 0, 1, False, XA_ATOM, &Type, &Format, &Count, &After,
                           &Data) == Success &&
        Data && Count == 1)
        Version = *reinterpret_cast<long*>(Data);
    if (Data) XFree(Data);
    return Version;
}

// The dragging side: finds the target, announces the drag, waits for the status, then either
// leaves or drops and serves the data until XdndFinished. One position message is sent, so the
// first XdndStatus decides.
int Drop(int AX, int AY, const char* AType, const std::string& AData)
{
    // Never mapped; it only stands for the source in the messages and owns the selection.
    const Window Source = XCreateSimpleWindow(Dpy, Root, 0, 0, 1, 1, 0, 0, 0);
    // Selected before the property is touched, or the PropertyNotify that brings the time would
    // not come. Appending zero bytes is enough to cause one.
    XSelectInput(Dpy, Source, PropertyChangeMask);
    // A server time from a property change.
    XChangeProperty(Dpy, Source, A("XDND_PEER_TIME"), XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent E;
    do
        Next(E);
    while (E.type != PropertyNotify);
    const Time Now = E.xproperty.time;
    // Owned before the first message goes out, because the target gets the data by converting this
    // selection.
    XSetSelectionOwner(Dpy, A("XdndSelection"), Source, Now);

    Window Target = None;
    // Goes down one level a pass, Child being the child of W under the point. Windows that
    // announce no version, such as a window manager's frame, are passed through, and the first one
    // with version 5 or later is the target.
    for (Window W = Root;;) {
        int X, Y;
        Window Child = None;
        if (!XTranslateCoordinates(Dpy, Root, W, AX, AY, &X, &Y, &Child) || !Child) break;
        W = Child;
        if (AwareVersion(W) >= 5) {
            Target = W;
            break;
        }
    }
    if (!Target) {
        std::puts("no target");
        return 1;
    }
    // The version sits in the top byte, and the clear lowest bit says that the types fit into the
    // message itself; here there is just one.
    Send(Target, "XdndEnter", long(Source), 5L << 24, long(A(AType)), 0, 0);
    // The point is packed with X in the high 16 bits: (100, 50) becomes 100 * 65536 + 50 =
    // 6553650.
    Send(Target, "XdndPosition", long(Source), 0, long(AX) << 16 | AY, long(Now), long(A("XdndActionCopy")));
    for (;;) {
        Next(E);
        if (E.type == ClientMessage && E.xclient.message_type == A("XdndStatus")) break;
    }
    // Bit 0 of the status tells whether the target would take the drop.
    if (!(E.xclient.data.l[1] & 1)) {
        Send(Target, "XdndLeave", long(Source), 0, 0, 0, 0);
        std::puts("refused");
        return 1;
    }
    Send(Target, "XdndDrop", long(Source), 0, long(Now), 0, 0);
    for (;;) {
        Next(E);
        if (E.type == SelectionRequest) {
            const XSelectionRequestEvent& R = E.xselectionrequest;
            XEvent Reply{};
            Reply.xselection.type = SelectionNotify;
            Reply.xselection.requestor = R.requestor;
            Reply.xselection.selection = R.selection;
            Reply.xselection.target = R.target;
            Reply.xselection.time = R.time;
            // None tells the requestor that the conversion failed; it stays so for any target but
            // the offered type.
            Reply.xselection.property = None;
            if (R.target == A(AType)) {
                // The data has to be in the property before the SelectionNotify goes out, since
                // the requestor reads it on that notice.
                XChangeProperty(Dpy, R.requestor, R.property, R.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(AData.data()), int(AData.size()));
                Reply.xselection.property = R.property;
            }
            XSendEvent(Dpy, R.requestor, False, NoEventMask, &Reply);
            XFlush(Dpy);
        } else if (E.type == ClientMessage && E.xclient.message_type == A("XdndFinished")) {
            // The action is 0 when the target did nothing, and 0 is no atom whose name could be
            // asked for.
            char* Action = E.xclient.data.l[2] ? XGetAtomName(Dpy, Atom(E.xclient.data.l[2])) : nullptr;
            std::printf("accepted=%ld action=%s\n", E.xclient.data.l[1] & 1, Action ? Action : "None");
            if (Action) XFree(Action);
            return 0;
        }
    }
}

// The receiving side: shows an XdndAware window, accepts each position, asks for the data on the
// drop and finishes once it has arrived.
int Take(int AX, int AY, int AW, int AH)
{
    XSetWindowAttributes Attributes{};
    // Keeps the window manager from framing or moving the window, so it lies exactly where the
    // caller will drop.
    Attributes.override_redirect = True;
    Attributes.background_pixel = 0x00FF00;
    Attributes.event_mask = StructureNotifyMask | PropertyChangeMask;
    const Window W =
        XCreateWindow(Dpy, Root, AX, AY, unsigned(AW), unsigned(AH), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &Attributes);
    // A long because Xlib reads format 32 data as an array of long.
    const long Version = 5;
    XChangeProperty(Dpy, W, A("XdndAware"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&Version), 1);
    XMapRaised(Dpy, W);
    XEvent E;
    do
        Next(E);
    while (E.type != MapNotify);
    std::puts("ready");
    // Output to a pipe is buffered, so without the flush a caller waiting for this word would not
    // get it in time.
    std::fflush(stdout);
    Window Source = None;
    Atom Offered = None;
    // Enter gives the source and the type that the later steps use. The status bits 1 | 2 accept
    // the drop and ask for further position messages.
    for (;;) {
        Next(E);
        if (E.type == ClientMessage && E.xclient.message_type == A("XdndEnter")) {
            Source = Window(E.xclient.data.l[0]);
            Offered = Atom(E.xclient.data.l[2]);
        } else if (E.type == ClientMessage && E.xclient.message_type == A("XdndPosition"))
            Send(Source, "XdndStatus", long(W), 1 | 2, 0, 0, long(A("XdndActionCopy")));
        else if (E.type == ClientMessage && E.xclient.message_type == A("XdndDrop")) {
            // The time of the drop goes into the request. The answer comes as a SelectionNotify,
            // with the data in XDND_PEER_DATA on this window.
            XConvertSelection(Dpy, A("XdndSelection"), Offered, A("XDND_PEER_DATA"), W,
                              Time(E.xclient.data.l[2]));
            XFlush(Dpy);
        } else if (E.type == SelectionNotify && E.xselection.property != None) {
            Atom Type;
            int Format;
            unsigned long Count, After;
            unsigned char* Data = nullptr;
            // The length counts 32-bit units, so up to 4 MiB are read; True deletes the property
            // once it is read to its end.
            XGetWindowProperty(Dpy, W, E.xselection.property, 0, 1 << 20, True, AnyPropertyType, &Type,
                               &Format, &Count, &After, &Data);
            char* Name = XGetAtomName(Dpy, Offered);
            std::printf("%s=%.*s\n", Name, int(Count), Data ? reinterpret_cast<char*>(Data) : "");
            XFree(Name);
            if (Data) XFree(Data);
            Send(Source, "XdndFinished", long(W), 1, long(A("XdndActionCopy")), 0, 0);
            // Waits until the server has handled XdndFinished, because returning ends the program
            // and its connection.
            XSync(Dpy, False);
            return 0;
        }
    }
}

} // namespace

// Both modes take four arguments, so argc is 6 for either. A missing display and wrong usage also
// exit with 2.
int main(int argc, char** argv)
{
    Dpy = XOpenDisplay(nullptr);
    if (!Dpy) return 2;
    Root = DefaultRootWindow(Dpy);
    if (argc == 6 && std::strcmp(argv[1], "drop") == 0)
        return Drop(std::atoi(argv[2]), std::atoi(argv[3]), argv[4], argv[5]);
    if (argc == 6 && std::strcmp(argv[1], "take") == 0)
        return Take(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    std::fputs("usage: xdnd_peer drop X Y TYPE DATA | take X Y W H\n", stderr);
    return 2;
}
