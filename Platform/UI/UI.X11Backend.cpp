/*
 * Drives windows, input, cursors, screen reading and data exchange over one X11 connection, and
 * turns what the server sends into TNativeEvent records. The shared state is TImpl, whose map of
 * TXWindow records is written by requests and events alike: a call updates the record and sends
 * the request, and Translate later compares the server's report with the record to tell news from
 * echo. Open builds the connection and its helpers in the order they depend on each other. Pump
 * offers each event to the input method, the selections and drag and drop before Translate sees
 * it.
 */
#include "UI.X11Backend.h"

#include "UI.X11Settings.h"

#include "UI.HotKeys.h"
#include "UI.Input.h"
#include "UI.Timers.h"
#include "UI.X11Dnd.h"
#include "UI.X11Selections.h"

#include "RTL.Strings.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#ifdef OVIX_HAVE_XI2
#include <X11/extensions/XInput2.h>
#endif
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <unistd.h>
#include <utility>

namespace {

// The last error the display reported. Errors of requests on windows that went away meanwhile are
// expected; none may end the program.
int LastXError = 0;

// Xlib's default handler would exit the program. Errors arrive some time after their request, so
// code that needs the outcome clears LastXError, sends the request, waits with XSync and then
// reads LastXError, as ShmImage and GrabHotKey do.
int KeepXError(Display*, XErrorEvent* AError)
{
    LastXError = AError->error_code;
    return 0;
}

// The record of one window made by CreateNativeWindow. Gc, Ic and Shm are bare handles without a
// destructor behind them, so a record can be copied, but whoever erases it has to free them first,
// as DestroyNativeWindow and the DestroyNotify case do.
struct TXWindow
{
    HWND Wnd = nullptr;
    TNativeKind Kind = TNativeKind::nkNormal;
    // The buffer's alpha matters for this window. With Argb it is blended by the compositor;
    // without, Present cuts the window's outline from it.
    bool Layered = false;
    // A depth-32 visual: the alpha of the buffer shows.
    bool Argb = false;
    // What ShowNativeWindow asked for last, not what the server reports. SetWmState picks its way
    // of changing states by it.
    bool Mapped = false;
    // The client area in root coordinates, set when a change is requested and again when the
    // server reports one. The size of the shared-memory image follows it.
    TRect Bounds;
    // The last bounds asked for, to tell the window manager's changes from the echo of our own.
    std::vector<TRect> Requested;
    // The bounds the window tree holds: those it asked for last, or those it was told of since.
    TRect Known;
    // SetNativeState writes this ahead of the window manager's answer, so the property change that
    // confirms a request compares equal and raises no event.
    TNativeState State = TNativeState::nsNormal;
    bool Topmost = false;
    bool InTaskbar = true;
    bool Sizeable = true;
    // _NET_WM_WINDOW_TYPE as made; a reserved edge band makes it a dock meanwhile.
    Atom Type = None;
    GC Gc = nullptr;
    // Null for windows the window manager does not manage, or when no input method could be
    // opened. TranslateKey then falls back to XLookupString.
    XIC Ic = nullptr;
    // The shared-memory image a buffer is copied into, while the display may still read it.
    XImage* Shm = nullptr;
    // Xlib keeps a pointer to this member inside the image, so the record may not move while Shm
    // is set. Nodes of a std::map stay where they are, which makes the Windows map fit for holding
    // it.
    XShmSegmentInfo ShmInfo{};
    // Set after an XShmPutImage that no XSync has followed yet; until then the pixels may not be
    // overwritten or unmapped.
    bool ShmBusy = false;
    // The outline Present derived last, kept so that a frame with the same outline sends no new
    // shape.
    std::vector<TRect> AlphaShape;

    // The other kinds are made override-redirect: they place themselves and get no input context,
    // no touch selection and no EWMH states. Many methods branch on this.
    [[nodiscard]] bool Managed() const
    {
        return Kind == TNativeKind::nkNormal || Kind == TNativeKind::nkBorderless;
    }
};

std::string Utf8(const UnicodeString& AText)
{
    return UTF8Encode(AText);
}

} // namespace

// All state behind the backend, kept at one heap address for its whole life because the callbacks
// made in Open hold a plain pointer to it.
struct TX11Backend::TImpl
{
    Display* Dpy = nullptr;
    int Screen = 0;
    Window Root = 0;
    Visual* ArgbVisual = nullptr;
    Colormap ArgbColormap = 0;
    bool HasShape = false;
    bool HasFixes = false;
    // The server assigns each extension the number its events start from. This is that base, and
    // -1 means there are none to compare with.
    int FixesEvent = -1;
    bool HasShm = false;
    int RandrEvent = -1;
    // The XInput extension's major opcode when it offers touch (version 2.2), else -1.
    int XiOpcode = -1;
    XIM Im = nullptr;
    std::map<Window, TXWindow> Windows;
    // Key codes between their press and their release. A press of a code already in the set is an
    // auto-repeat, which relies on the detectable auto-repeat that Open asks for.
    std::set<unsigned> KeysDown;
    // The state mask of core events has no bits for buttons 8 and 9, so TranslateButton keeps them
    // here for KeysOf.
    bool X1Down = false;
    bool X2Down = false;
    std::vector<TMonitor> MonitorCache;
    // Cleared by changes of screen layout, work area, desktop or resources; the next call of
    // Monitors then reads everything anew.
    bool MonitorsValid = false;
    // Dnd is built on a reference to the object Selections holds, so it has to be created after it
    // and reset before it.
    std::unique_ptr<TX11Selections> Selections;
    std::unique_ptr<TX11Dnd> Dnd;
    // Events that came while the exchange waited, for the next pump.
    std::vector<TNativeEvent> Pending;
    // Hot keys grabbed on the root window, and which of them are down (for their auto-repeat).
    struct THotKey
    {
        Word VirtualKey;
        Cardinal Modifiers;
        // The key code and mask as grabbed. UngrabHotKey uses these and does not derive them
        // again, so it names the same key even if the keyboard mapping has changed since.
        KeyCode Code;
        unsigned Mask;
    };
    std::vector<THotKey> HotKeys;
    std::set<KeyCode> HotKeysDown;
    // The modifier bit of Num Lock.
    unsigned NumLockMask = 0;

    // Passing False creates an atom the server does not know yet, so the result serves for setting
    // a property as well as for looking one up.
    Atom Atom_(const char* AName) { return XInternAtom(Dpy, AName, False); }

    // Null means the window is foreign or already forgotten. The public methods use this as their
    // guard, which turns a late call for a destroyed window into a no-op. The pointer holds until
    // the entry is erased.
    TXWindow* Find(Window AWindow)
    {
        auto It = Windows.find(AWindow);
        return It == Windows.end() ? nullptr : &It->second;
    }

    bool WindowManagerRuns()
    {
        Atom Type;
        int Format;
        unsigned long Count, After;
        unsigned char* Data = nullptr;
        // XGetWindowProperty also reports Success when the property is missing or of another type.
        // The item count is 0 then, so the count has to be tested as well. Data may be allocated
        // even without items and is freed either way.
        const bool Found = XGetWindowProperty(Dpy, Root, Atom_("_NET_SUPPORTING_WM_CHECK"), 0, 1, False,
                                              XA_WINDOW, &Type, &Format, &Count, &After, &Data) == Success &&
                           Data && Count == 1;
        if (Data) XFree(Data);
        return Found;
    }

    // Whether the window manager lists AAtom in _NET_SUPPORTED.
    bool Supports(const char* AAtom)
    {
        // Without a window manager that names itself on the root window, a list of features found
        // there is not consulted.
        if (!WindowManagerRuns()) return false;
        Atom Type;
        int Format;
        unsigned long Count, After;
        unsigned char* Data = nullptr;
        bool Found = false;
        // The length is counted in 32-bit units, so this reads up to 4096 atoms.
        if (XGetWindowProperty(Dpy, Root, Atom_("_NET_SUPPORTED"), 0, 4096, False, XA_ATOM, &Type, &Format,
                               &Count, &After, &Data) == Success &&
            Data) {
            const auto* Atoms = reinterpret_cast<const Atom*>(Data);
            Found = std::find(Atoms, Atoms + Count, Atom_(AAtom)) != Atoms + Count;
        }
        if (Data) XFree(Data);
        return Found;
    }

    // Adds or removes an EWMH state: directly while the window is withdrawn, through the window manager
    // while it is mapped.
    void SetWmState(Window AWindow, const char* AState, bool AOn, const char* AOther = nullptr)
    {
        // Window managers leave override-redirect windows alone, so a state request for one would
        // have no effect.
        TXWindow* W = Find(AWindow);
        if (!W || !W->Managed()) return;
        const Atom State = Atom_("_NET_WM_STATE");
        // Once a window is mapped its state property belongs to the window manager, and a client
        // has to ask by a message to the root window. The data are 1 to add or 0 to remove, up to
        // two states to change together, and 1 for a normal application as the source.
        if (W->Mapped) {
            XEvent E{};
            E.xclient.type = ClientMessage;
            E.xclient.window = AWindow;
            E.xclient.message_type = State;
            E.xclient.format = 32;
            E.xclient.data.l[0] = AOn ? 1 : 0;
            E.xclient.data.l[1] = long(Atom_(AState));
            E.xclient.data.l[2] = AOther ? long(Atom_(AOther)) : 0;
            E.xclient.data.l[3] = 1;
            XSendEvent(Dpy, Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &E);
            return;
        }
        // The whole list is rebuilt from the record, and the arguments for state and direction are
        // not looked at here. Callers therefore have to update Topmost, InTaskbar or State before
        // they call.
        std::vector<Atom> States;
        if (W->Topmost) States.push_back(Atom_("_NET_WM_STATE_ABOVE"));
        if (!W->InTaskbar) States.push_back(Atom_("_NET_WM_STATE_SKIP_TASKBAR"));
        if (W->State == TNativeState::nsMaximized) {
            States.push_back(Atom_("_NET_WM_STATE_MAXIMIZED_VERT"));
            States.push_back(Atom_("_NET_WM_STATE_MAXIMIZED_HORZ"));
        }
        XChangeProperty(Dpy, AWindow, State, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(States.data()), int(States.size()));
    }

    // The window's state as the window manager keeps it.
    TNativeState ReadWmState(Window AWindow)
    {
        Atom Type;
        int Format;
        unsigned long Count, After;
        unsigned char* Data = nullptr;
        TNativeState Result = TNativeState::nsNormal;
        if (XGetWindowProperty(Dpy, AWindow, Atom_("_NET_WM_STATE"), 0, 64, False, XA_ATOM, &Type, &Format,
                               &Count, &After, &Data) == Success &&
            Data) {
            const auto* Atoms = reinterpret_cast<const Atom*>(Data);
            // Both axes are needed for nsMaximized: a window maximized vertically alone counts 1
            // and stays nsNormal. The hidden state wins, so a hidden window with both axes set
            // reads as nsMinimized.
            int Maximized = 0;
            for (unsigned long I = 0; I < Count; ++I) {
                if (Atoms[I] == Atom_("_NET_WM_STATE_HIDDEN")) Result = TNativeState::nsMinimized;
                if (Atoms[I] == Atom_("_NET_WM_STATE_MAXIMIZED_VERT") ||
                    Atoms[I] == Atom_("_NET_WM_STATE_MAXIMIZED_HORZ"))
                    ++Maximized;
            }
            if (Result == TNativeState::nsNormal && Maximized == 2) Result = TNativeState::nsMaximized;
        }
        if (Data) XFree(Data);
        return Result;
    }

    // The place is the program's; a window the user may not size keeps the size it has.
    void SetSizeHints(Window AWindow, const TXWindow& W)
    {
        XSizeHints* Size = XAllocSizeHints();
        Size->flags = PPosition | USPosition | PWinGravity;
        // With static gravity the requested position is that of the client area and not of the
        // frame around it, which matches the root coordinates kept in Bounds.
        Size->win_gravity = StaticGravity;
        if (!W.Sizeable) {
            Size->flags |= PMinSize | PMaxSize;
            // Equal minimum and maximum fix the size. The hints have to be sent again when the
            // program itself resizes such a window, or the window manager could hold it to the old
            // size.
            Size->min_width = Size->max_width = std::max(1, W.Bounds.Width());
            Size->min_height = Size->max_height = std::max(1, W.Bounds.Height());
        }
        XSetWMNormalHints(Dpy, AWindow, Size);
        XFree(Size);
    }

    // The order matters. The display must be done reading before the segment is detached, and the
    // pixels came from shmat and not from malloc, so data is cleared before XDestroyImage and the
    // memory is given back by shmdt.
    void FreeShm(TXWindow& W)
    {
        if (!W.Shm) return;
        if (W.ShmBusy) XSync(Dpy, False);
        XShmDetach(Dpy, &W.ShmInfo);
        W.Shm->data = nullptr;
        XDestroyImage(W.Shm);
        shmdt(W.ShmInfo.shmaddr);
        W.Shm = nullptr;
        W.ShmBusy = false;
    }

    // A shared-memory image of the window's size, nullptr when the display has none to give.
    XImage* ShmImage(Window AWindow, TXWindow& W)
    {
        // Keeps one image for each window and reuses it while the size fits. A null result sends
        // Present down its slower XPutImage path.
        if (!HasShm) return nullptr;
        const int Width = std::max(1, W.Bounds.Width());
        const int Height = std::max(1, W.Bounds.Height());
        if (W.Shm && W.Shm->width == Width && W.Shm->height == Height) {
            // Waits until the display has carried out the earlier puts. Writing new pixels before
            // that could show parts of two frames at once.
            if (W.ShmBusy) XSync(Dpy, False);
            W.ShmBusy = false;
            return W.Shm;
        }
        FreeShm(W);
        // Visual and depth are taken from the window itself, as it may have the 32-bit visual or
        // the default one, and an image has to match the depth of the window it is put into.
        XWindowAttributes Attributes;
        XGetWindowAttributes(Dpy, AWindow, &Attributes);
        XImage* Image = XShmCreateImage(Dpy, Attributes.visual, unsigned(Attributes.depth), ZPixmap, nullptr,
                                        &W.ShmInfo, unsigned(Width), unsigned(Height));
        if (!Image) return nullptr;
        // Xlib has worked out the row length: at 32 bits a pixel, 100 by 50 pixels make rows of
        // 400 bytes and a segment of 20000. The mode gives access to the owner alone.
        const int Id = shmget(IPC_PRIVATE, size_t(Image->bytes_per_line) * Height, IPC_CREAT | 0600);
        // Failing here leaves HasShm set, so the next frame tries again. This differs from a
        // refused attach below, which turns shared memory off.
        if (Id < 0) {
            XDestroyImage(Image);
            return nullptr;
        }
        W.ShmInfo.shmid = Id;
        W.ShmInfo.shmaddr = Image->data = static_cast<char*>(shmat(Id, nullptr, 0));
        W.ShmInfo.readOnly = False;
        // The refusal of an attach is an error event, so the flag is cleared first and XSync makes
        // sure the answer has come before it is read.
        LastXError = 0;
        XShmAttach(Dpy, &W.ShmInfo);
        XSync(Dpy, False);
        // The segment goes when both sides have detached.
        shmctl(Id, IPC_RMID, nullptr);
        if (LastXError) {
            // A display on another machine cannot attach our memory: present without it from now on.
            HasShm = false;
            Image->data = nullptr;
            XDestroyImage(Image);
            shmdt(W.ShmInfo.shmaddr);
            return nullptr;
        }
        W.Shm = Image;
        return Image;
    }

    void ReadMonitors()
    {
        MonitorCache.clear();
        // The fallback for a server without RandR, or one that reports no lit output.
        const TRect Screen = Rect(0, 0, DisplayWidth(Dpy, this->Screen), DisplayHeight(Dpy, this->Screen));
        // The "Current" call returns what the server already knows and does not probe the outputs,
        // which can be slow.
        if (RandrEvent >= 0)
            if (XRRScreenResources* Res = XRRGetScreenResourcesCurrent(Dpy, Root)) {
                const RROutput Primary = XRRGetOutputPrimary(Dpy, Root);
                for (int I = 0; I < Res->noutput; ++I) {
                    XRROutputInfo* Output = XRRGetOutputInfo(Dpy, Res, Res->outputs[I]);
                    if (Output && Output->connection == RR_Connected && Output->crtc)
                        if (XRRCrtcInfo* Crtc = XRRGetCrtcInfo(Dpy, Res, Output->crtc)) {
                            const TRect Bounds =
                                ::Bounds(Crtc->x, Crtc->y, Integer(Crtc->width), Integer(Crtc->height));
                            // Mirrored outputs show the same rectangle: two outputs at 0, 0 with
                            // 1920 by 1080 pixels count as one monitor.
                            const bool Seen =
                                std::any_of(MonitorCache.begin(), MonitorCache.end(),
                                            [&](const TMonitor& M) { return M.Bounds == Bounds; });
                            if (!Seen && !Bounds.IsEmpty()) {
                                // The work area and 96 are placeholders that the loop at the end
                                // replaces. The primary monitor goes to the front of the list.
                                const TMonitor M{Bounds, Bounds, Res->outputs[I] == Primary, 96};
                                if (M.Primary)
                                    MonitorCache.insert(MonitorCache.begin(), M);
                                else
                                    MonitorCache.push_back(M);
                            }
                            XRRFreeCrtcInfo(Crtc);
                        }
                    if (Output) XRRFreeOutputInfo(Output);
                }
                XRRFreeScreenResources(Res);
            }
        if (MonitorCache.empty()) MonitorCache.push_back({Screen, Screen, true, 96});
        // Where no output is named primary, the first one found takes the part. After this the
        // list has at least one entry and its front is primary.
        MonitorCache.front().Primary = true;
        // The desktop names one rectangle for all monitors together, so each takes its share. With
        // a work area from 0, 30 to 3840, 1080, a monitor from 1920, 0 to 3840, 1080 gets 1920, 30
        // to 3840, 1080. A monitor that it does not touch keeps its full bounds.
        const TRect Work = WorkArea();
        const Integer Dpi = ReadDpi();
        for (TMonitor& M : MonitorCache) {
            M.Dpi = Dpi;
            const TRect Part = TRect::Intersect(M.Bounds, Work);
            M.WorkArea = Work.IsEmpty() || Part.IsEmpty() ? M.Bounds : Part;
        }
        MonitorsValid = true;
    }

    // The work area of the current desktop; empty when the desktop names none.
    TRect WorkArea()
    {
        // Desktop 0 is assumed where the current one is not named. The work area list has four
        // numbers for each desktop, so desktop 2 starts at number 8 and needs at least 12 numbers
        // present.
        long Desktop = 0;
        Atom Type;
        int Format;
        unsigned long Count, After;
        unsigned char* Data = nullptr;
        if (XGetWindowProperty(Dpy, Root, Atom_("_NET_CURRENT_DESKTOP"), 0, 1, False, XA_CARDINAL, &Type,
                               &Format, &Count, &After, &Data) == Success &&
            Data && Count == 1)
            Desktop = *reinterpret_cast<long*>(Data);
        if (Data) XFree(Data);
        // Reset because a failing second call may leave the pointer untouched, and the old memory
        // would be freed twice.
        Data = nullptr;
        TRect Result;
        if (XGetWindowProperty(Dpy, Root, Atom_("_NET_WORKAREA"), 0, 256, False, XA_CARDINAL, &Type, &Format,
                               &Count, &After, &Data) == Success &&
            Data && Count >= size_t(Desktop + 1) * 4) {
            // Items of a 32-bit property are handed over as C longs, 8 bytes each on a 64-bit
            // system, so the list has to be stepped through as long.
            const long* V = reinterpret_cast<long*>(Data) + Desktop * 4;
            Result = Bounds(Integer(V[0]), Integer(V[1]), Integer(V[2]), Integer(V[3]));
        }
        if (Data) XFree(Data);
        return Result;
    }

    // Xft.dpi of the root window's resources as they are now; 96 without.
    Integer ReadDpi()
    {
        // Reads the property from the root window each time, because Xlib's own copy of the
        // resource string dates from the opening of the connection and would miss a later change.
        Atom Type;
        int Format;
        unsigned long Count, After;
        unsigned char* Data = nullptr;
        Integer Dpi = 96;
        if (XGetWindowProperty(Dpy, Root, XA_RESOURCE_MANAGER, 0, 1 << 20, False, XA_STRING, &Type, &Format,
                               &Count, &After, &Data) == Success &&
            Data) {
            if (XrmDatabase Db = XrmGetStringDatabase(reinterpret_cast<const char*>(Data))) {
                char* Kind = nullptr;
                XrmValue Value;
                if (XrmGetResource(Db, "Xft.dpi", "Xft.Dpi", &Kind, &Value) && Value.addr) {
                    const double V = std::atof(Value.addr);
                    // Rounds to the nearest whole number, so 143.6 gives 144. Text that is no
                    // number reads as 0 and keeps the 96.
                    if (V > 0) Dpi = Integer(std::lround(V));
                }
                XrmDestroyDatabase(Db);
            }
        }
        if (Data) XFree(Data);
        return Dpi;
    }

    // The selection whose owner is the screen's compositing manager, or its notification-area host.
    Atom CompositorSelection() { return Atom_(("_NET_WM_CM_S" + std::to_string(Screen)).c_str()); }
    // The names end in the screen number: screen 0 gives _NET_SYSTEM_TRAY_S0.
    Atom TraySelection() { return Atom_(("_NET_SYSTEM_TRAY_S" + std::to_string(Screen)).c_str()); }

    [[nodiscard]] bool HasCompositor() { return XGetSelectionOwner(Dpy, CompositorSelection()) != None; }

    // The settings manager's window and its integer settings, read at the first question and again when
    // the manager changes them or another one starts.
    Atom SettingsSelection() { return Atom_(("_XSETTINGS_S" + std::to_string(Screen)).c_str()); }
    Window SettingsOwner = None;
    // Without a value nobody has asked yet, and changes of the manager are ignored. An empty map
    // means the question was asked and there was nothing to find.
    std::optional<std::map<std::string, Integer>> Settings;
    void ReadSettings()
    {
        // Given a value before any early return, because DesktopSetting dereferences it right
        // after this call.
        Settings.emplace();
        SettingsOwner = XGetSelectionOwner(Dpy, SettingsSelection());
        if (SettingsOwner == None) return;
        // Selected before the property is read. In the other order a change falling between the
        // two steps would go unnoticed.
        XSelectInput(Dpy, SettingsOwner, PropertyChangeMask);
        Atom Type;
        int Format;
        unsigned long Count, After;
        unsigned char* Data = nullptr;
        const Atom Property = Atom_("_XSETTINGS_SETTINGS");
        if (XGetWindowProperty(Dpy, SettingsOwner, Property, 0, 1 << 20, False, Property, &Type, &Format,
                               &Count, &After, &Data) == Success &&
            Data && Format == 8)
            *Settings = ParseXSettingsIntegers({reinterpret_cast<const char*>(Data), size_t(Count)});
        if (Data) XFree(Data);
    }

    // A window property of 32-bit items; empty when the window has none of AType.
    std::vector<long> LongProperty(Window AWindow, Atom AProperty, Atom AType, long ALength)
    {
        // Format 32 is checked because the data are read as longs; the length is in items, and a
        // longer property is cut off there.
        Atom Type;
        int Format;
        unsigned long Count, After;
        unsigned char* Data = nullptr;
        std::vector<long> Result;
        if (XGetWindowProperty(Dpy, AWindow, AProperty, 0, ALength, False, AType, &Type, &Format, &Count,
                               &After, &Data) == Success &&
            Data && Format == 32)
            Result.assign(reinterpret_cast<long*>(Data), reinterpret_cast<long*>(Data) + Count);
        if (Data) XFree(Data);
        return Result;
    }

    // Prefers the UTF-8 title and falls back to WM_NAME, which may be in another encoding and is
    // converted. With neither, the title is empty.
    UnicodeString TitleOf(Window AWindow)
    {
        Atom Type;
        int Format;
        unsigned long Count, After;
        unsigned char* Data = nullptr;
        UnicodeString Title;
        if (XGetWindowProperty(Dpy, AWindow, Atom_("_NET_WM_NAME"), 0, 4096, False, Atom_("UTF8_STRING"),
                               &Type, &Format, &Count, &After, &Data) == Success &&
            Data && Format == 8)
            Title = UTF8ToString(std::string_view(reinterpret_cast<char*>(Data), Count));
        if (Data) XFree(Data);
        if (!Title.empty()) return Title;
        XTextProperty Text{};
        if (XGetWMName(Dpy, AWindow, &Text) && Text.value) {
            char** List = nullptr;
            int Items = 0;
            // A positive result counts characters that could not be converted, and the list is
            // still usable. Negative results are errors.
            if (Xutf8TextPropertyToTextList(Dpy, &Text, &List, &Items) >= Success && List && Items > 0)
                Title = UTF8ToString(List[0]);
            if (List) XFreeStringList(List);
            XFree(Text.value);
        }
        return Title;
    }

    // Turns X's state bits into MK_ flags. Alt has no flag here, so callers report it separately
    // in the event's Alt.
    Cardinal KeysOf(unsigned AState) const
    {
        Cardinal Keys = 0;
        if (AState & Button1Mask) Keys |= MK_LBUTTON;
        if (AState & Button2Mask) Keys |= MK_MBUTTON;
        if (AState & Button3Mask) Keys |= MK_RBUTTON;
        if (AState & ShiftMask) Keys |= MK_SHIFT;
        if (AState & ControlMask) Keys |= MK_CONTROL;
        if (X1Down) Keys |= MK_XBUTTON1;
        if (X2Down) Keys |= MK_XBUTTON2;
        return Keys;
    }

    // The key code of the first key whose unshifted symbol is AVirtualKey; 0 for none.
    KeyCode KeyCodeOf(Word AVirtualKey)
    {
        // Searches with the same lookup TranslateKey uses, so the key found is the one whose press
        // would report AVirtualKey. X key codes start at 8, which leaves 0 free for "none".
        int Min, Max;
        XDisplayKeycodes(Dpy, &Min, &Max);
        for (int Code = Min; Code <= Max; ++Code)
            if (VirtualKeyOf(XkbKeycodeToKeysym(Dpy, KeyCode(Code), 0, 0)) == AVirtualKey)
                return KeyCode(Code);
        return 0;
    }
    // Takes Mod1 for Alt and Mod4 for the Windows key, as is usual on X11. TranslateHotKey
    // compares exactly these four bits.
    static unsigned MaskOf(Cardinal AModifiers)
    {
        return (AModifiers & MOD_ALT ? Mod1Mask : 0) | (AModifiers & MOD_CONTROL ? ControlMask : 0) |
               (AModifiers & MOD_SHIFT ? ShiftMask : 0) | (AModifiers & MOD_WIN ? Mod4Mask : 0);
    }
    // The grab of the key with each state of Caps Lock and Num Lock.
    [[nodiscard]] std::vector<unsigned> LockVariants(unsigned AMask) const
    {
        // A grab matches the modifier state exactly, so a lock that is on would defeat it. For
        // Ctrl (4) with Caps Lock (2) and Num Lock on Mod2 (16) the masks are 4, 6, 20 and 22.
        std::vector<unsigned> Masks = {AMask, AMask | LockMask};
        if (NumLockMask) {
            Masks.push_back(AMask | NumLockMask);
            Masks.push_back(AMask | NumLockMask | LockMask);
        }
        return Masks;
    }
    void ReadNumLockMask()
    {
        NumLockMask = 0;
        const KeyCode NumLock = XKeysymToKeycode(Dpy, XK_Num_Lock);
        XModifierKeymap* Map = XGetModifierMapping(Dpy);
        if (!Map) return;
        // The map has eight rows of max_keypermod key codes, and the row that holds the key gives
        // the bit: row 4 gives 1 << 4, which is 16. Unused places hold 0, so the test of NumLock
        // keeps a keyboard without that key from matching them.
        for (int M = 0; M < 8; ++M)
            for (int K = 0; K < Map->max_keypermod; ++K)
                if (NumLock && Map->modifiermap[M * Map->max_keypermod + K] == NumLock) NumLockMask = 1u << M;
        XFreeModifiermap(Map);
    }
    void TranslateHotKey(const XKeyEvent& AEvent, std::vector<TNativeEvent>& AEvents);

    void Translate(XEvent& AEvent, std::vector<TNativeEvent>& AEvents);
    void TranslateButton(const XButtonEvent& AEvent, TXWindow& W, std::vector<TNativeEvent>& AEvents);
    void TranslateKey(XKeyEvent& AEvent, TXWindow& W, std::vector<TNativeEvent>& AEvents);
    // Touches of a touch screen come to a window that asks for them; the others' touches reach
    // them as the pointer.
    void SelectTouch(Window AWindow);
    void TranslateTouch(XGenericEventCookie& ACookie, std::vector<TNativeEvent>& AEvents);
};

#ifdef OVIX_HAVE_XI2
// Does nothing where the extension lacks touch. CreateNativeWindow calls it for managed windows.
void TX11Backend::TImpl::SelectTouch(Window AWindow)
{
    if (XiOpcode < 0) return;
    unsigned char Bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(Bits, XI_TouchBegin);
    XISetMask(Bits, XI_TouchUpdate);
    XISetMask(Bits, XI_TouchEnd);
    XIEventMask Mask{XIAllMasterDevices, int(sizeof Bits), Bits};
    XISelectEvents(Dpy, AWindow, &Mask, 1);
}

void TX11Backend::TImpl::TranslateTouch(XGenericEventCookie& ACookie, std::vector<TNativeEvent>& AEvents)
{
    // The payload of such an event is fetched separately and has to be released again, so every
    // path after this point runs to XFreeEventData.
    if (!XGetEventData(Dpy, &ACookie)) return;
    const auto* D = static_cast<const XIDeviceEvent*>(ACookie.data);
    TNativeEvent E;
    E.Kind = ACookie.evtype == XI_TouchBegin    ? TNativeEvent::TKind::neTouchBegin
             : ACookie.evtype == XI_TouchUpdate ? TNativeEvent::TKind::neTouchUpdate
                                                : TNativeEvent::TKind::neTouchEnd;
    // The choice above treats any other type as an end of touch. This test drops those, as W stays
    // null for them.
    const TXWindow* W =
        ACookie.evtype >= XI_TouchBegin && ACookie.evtype <= XI_TouchEnd ? Find(D->event) : nullptr;
    if (W) {
        E.Wnd = W->Wnd;
        E.Pos = {Integer(std::lround(D->root_x)), Integer(std::lround(D->root_y))};
        // The number stays the same from the begin of a touch to its end, which lets several
        // fingers be told apart.
        E.TouchId = Integer(D->detail);
        E.Keys = KeysOf(unsigned(D->mods.effective));
        E.Alt = (D->mods.effective & Mod1Mask) != 0;
        E.Time = Cardinal(GetTimerClock());
        AEvents.push_back(E);
    }
    XFreeEventData(Dpy, &ACookie);
}
#else
void TX11Backend::TImpl::SelectTouch(Window) {}
void TX11Backend::TImpl::TranslateTouch(XGenericEventCookie&, std::vector<TNativeEvent>&) {}
#endif

void TX11Backend::TImpl::TranslateButton(const XButtonEvent& AEvent, TXWindow& W,
                                         std::vector<TNativeEvent>& AEvents)
{
    const bool Press = AEvent.type == ButtonPress;
    TNativeEvent E;
    E.Wnd = W.Wnd;
    E.Pos = {AEvent.x_root, AEvent.y_root};
    // The time comes from GetTimerClock and not from the server's stamp in the event, as in the
    // other window events built here.
    E.Time = Cardinal(GetTimerClock());
    E.Alt = (AEvent.state & Mod1Mask) != 0;
    // X reports a notch of the wheel as a press and a release of buttons 4 to 7. Counting the
    // release too would double the scrolling. Up (4) and right (7) are positive, down (5) and left
    // (6) negative.
    if (AEvent.button >= 4 && AEvent.button <= 7) {
        if (!Press) return;
        E.Kind = TNativeEvent::TKind::neWheel;
        E.Horizontal = AEvent.button >= 6;
        E.WheelDelta = AEvent.button == 4 || AEvent.button == 7 ? WHEEL_DELTA : -WHEEL_DELTA;
        E.Keys = KeysOf(AEvent.state);
        AEvents.push_back(E);
        return;
    }
    static constexpr std::pair<unsigned, TMouseButton> Buttons[] = {{1, TMouseButton::mbLeft},
                                                                    {2, TMouseButton::mbMiddle},
                                                                    {3, TMouseButton::mbRight},
                                                                    {8, TMouseButton::mbX1},
                                                                    {9, TMouseButton::mbX2}};
    const auto It = std::find_if(std::begin(Buttons), std::end(Buttons),
                                 [&](const auto& B) { return B.first == AEvent.button; });
    // Buttons outside the table raise no event.
    if (It == std::end(Buttons)) return;
    E.Kind = Press ? TNativeEvent::TKind::neButtonDown : TNativeEvent::TKind::neButtonUp;
    E.Button = It->second;
    // Updated ahead of KeysOf, so the event's own button is already reflected in its Keys.
    if (AEvent.button == 8) X1Down = Press;
    if (AEvent.button == 9) X2Down = Press;
    static constexpr unsigned Masks[] = {0, Button1Mask, Button2Mask, Button3Mask};
    unsigned State = AEvent.state;
    // The state in an X event is that from before the event. A press of the left button arrives
    // with its bit clear and gets it set here; the release arrives with it set and gets it
    // cleared. Without this Keys would lag one step behind.
    if (AEvent.button <= 3) State = Press ? State | Masks[AEvent.button] : State & ~Masks[AEvent.button];
    E.Keys = KeysOf(State);
    AEvents.push_back(E);
}

// Sends one event for a key: its virtual key with any text it types attached, or neText when there
// is text but no virtual key.
void TX11Backend::TImpl::TranslateKey(XKeyEvent& AEvent, TXWindow& W, std::vector<TNativeEvent>& AEvents)
{
    const bool Press = AEvent.type == KeyPress;
    TNativeEvent E;
    E.Kind = Press ? TNativeEvent::TKind::neKeyDown : TNativeEvent::TKind::neKeyUp;
    E.Wnd = W.Wnd;
    E.Time = Cardinal(GetTimerClock());
    // The key of the first group: Ctrl+C is VK 'C' whatever the layout types.
    E.VirtualKey = VirtualKeyOf(XkbKeycodeToKeysym(Dpy, KeyCode(AEvent.keycode), 0, 0));
    if (!E.VirtualKey) E.VirtualKey = VirtualKeyOf(XLookupKeysym(&AEvent, 0));
    // X key codes lie 8 above the scan codes, so key code 38 becomes 30. The test avoids wrapping
    // below 0.
    E.ScanCode = Word(AEvent.keycode >= 8 ? AEvent.keycode - 8 : 0);
    const Word K = E.VirtualKey;
    // The navigation keys apart from the numeric keypad, and the right-hand Ctrl and Alt.
    const bool Navigation = (K >= VK_PRIOR && K <= VK_DOWN) || K == VK_INSERT || K == VK_DELETE;
    // The keypad's symbols start at XK_KP_Space, above those of the separate navigation keys.
    // XK_Home lies below it and is extended; XK_KP_Home lies above it and is not, though both are
    // VK_HOME.
    E.Extended = K == VK_RCONTROL || K == VK_RMENU || K == VK_DIVIDE ||
                 (Navigation && XkbKeycodeToKeysym(Dpy, KeyCode(AEvent.keycode), 0, 0) < XK_KP_Space);
    // Has to be worked out before the press is entered into KeysDown, or every press would look
    // like a repeat.
    E.Repeat = Press && KeysDown.count(AEvent.keycode);
    if (Press)
        KeysDown.insert(AEvent.keycode);
    else
        KeysDown.erase(AEvent.keycode);
    unsigned State = AEvent.state;
    // As with the buttons, the state is from before the event, so a modifier key has to be added
    // or removed by hand: pressing the left Shift alone arrives with state 0 and leaves here with
    // ShiftMask.
    const auto Modifier = [&](Word ALeft, Word ARight, unsigned AMask) {
        if (K == ALeft || K == ARight) State = Press ? State | AMask : State & ~AMask;
    };
    Modifier(VK_LSHIFT, VK_RSHIFT, ShiftMask);
    Modifier(VK_LCONTROL, VK_RCONTROL, ControlMask);
    Modifier(VK_LMENU, VK_RMENU, Mod1Mask);
    E.Keys = KeysOf(State);
    E.Alt = (State & Mod1Mask) != 0;
    if (Press) {
        char Buffer[64];
        KeySym Sym = 0;
        Status Result = 0;
        // With an input context the length counts only when the status says there are characters.
        // When the buffer is too small it is the size needed and not what was written, so the
        // status test also keeps the text within Buffer.
        const int Length = W.Ic ? Xutf8LookupString(W.Ic, &AEvent, Buffer, sizeof Buffer - 1, &Sym, &Result)
                                : XLookupString(&AEvent, Buffer, sizeof Buffer - 1, &Sym, nullptr);
        if (Length > 0 && (!W.Ic || Result == XLookupChars || Result == XLookupBoth)) {
            E.Text = UTF8ToString(std::string_view(Buffer, size_t(Length)));
            // The key yields the control character 127, which would otherwise be typed into the
            // text.
            if (K == VK_DELETE) E.Text.clear();
        }
        // Characters of layouts without a matching virtual key, or composed by an input method, go
        // out as plain text.
        if (!E.VirtualKey && !E.Text.empty()) {
            E.Kind = TNativeEvent::TKind::neText;
            AEvents.push_back(E);
            return;
        }
    }
    if (E.VirtualKey) AEvents.push_back(E);
}

// Handles key events of the root window, which come from the grabs of GrabHotKey. A release sends
// nothing and just ends the repeat.
void TX11Backend::TImpl::TranslateHotKey(const XKeyEvent& AEvent, std::vector<TNativeEvent>& AEvents)
{
    const KeyCode Code = KeyCode(AEvent.keycode);
    if (AEvent.type == KeyRelease) {
        HotKeysDown.erase(Code);
        return;
    }
    // Strips Caps Lock and Num Lock, so whichever of the lock variants fired compares equal to the
    // mask stored: 20, Ctrl with Num Lock, becomes 4.
    const unsigned Mask = AEvent.state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
    for (const THotKey& H : HotKeys)
        if (H.Code == Code && H.Mask == Mask) {
            TNativeEvent E{TNativeEvent::TKind::neHotKey};
            E.VirtualKey = H.VirtualKey;
            E.Modifiers = H.Modifiers;
            // The insertion fails when the key is already in the set, and that marks a repeat.
            E.Repeat = !HotKeysDown.insert(Code).second;
            E.Time = Cardinal(GetTimerClock());
            AEvents.push_back(E);
            return;
        }
}

void TX11Backend::TImpl::Translate(XEvent& AEvent, std::vector<TNativeEvent>& AEvents)
{
    // Taken first because generic events have no window where the lookup further down expects one.
    if (AEvent.type == GenericEvent && AEvent.xcookie.extension == XiOpcode && XiOpcode >= 0) {
        TranslateTouch(AEvent.xcookie, AEvents);
        return;
    }
    if ((AEvent.type == KeyPress || AEvent.type == KeyRelease) && AEvent.xkey.window == Root) {
        TranslateHotKey(AEvent.xkey, AEvents);
        return;
    }
    if (RandrEvent >= 0 && AEvent.type == RandrEvent + RRScreenChangeNotify) {
        // Refreshes the screen size Xlib keeps, which ReadMonitors reads through DisplayWidth and
        // DisplayHeight.
        XRRUpdateConfiguration(&AEvent);
        MonitorsValid = false;
        AEvents.emplace_back(TNativeEvent::TKind::neDisplayChange);
        return;
    }
    if (FixesEvent >= 0 && AEvent.type == FixesEvent + XFixesSelectionNotify) {
        // A tray host is reported when it arrives and not when it leaves. Settings are read again
        // if somebody has asked for one before.
        const auto& Notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(AEvent);
        if (Notify.selection == CompositorSelection())
            AEvents.emplace_back(TNativeEvent::TKind::neCompositorChange);
        else if (Notify.selection == TraySelection() && Notify.owner != None)
            AEvents.emplace_back(TNativeEvent::TKind::neTrayHostChange);
        else if (Notify.selection == SettingsSelection() && Settings)
            ReadSettings();
        return;
    }
    // The settings window is foreign, so it has to be dealt with before Find discards events of
    // unknown windows.
    if (AEvent.type == PropertyNotify && AEvent.xproperty.window == SettingsOwner && SettingsOwner != None) {
        if (AEvent.xproperty.atom == Atom_("_XSETTINGS_SETTINGS") && Settings) ReadSettings();
        return;
    }
    if (AEvent.type == PropertyNotify && AEvent.xproperty.window == Root) {
        const Atom A = AEvent.xproperty.atom;
        if (A == Atom_("_NET_WORKAREA") || A == XA_RESOURCE_MANAGER || A == Atom_("_NET_CURRENT_DESKTOP")) {
            MonitorsValid = false;
            AEvents.emplace_back(TNativeEvent::TKind::neDisplayChange);
        }
        return;
    }
    // Everything below concerns a single window of our own. Late events for one already forgotten
    // end here.
    TXWindow* W = Find(AEvent.xany.window);
    if (!W) return;
    TNativeEvent E;
    E.Wnd = W->Wnd;
    E.Time = Cardinal(GetTimerClock());
    switch (AEvent.type) {
    case Expose:
        E.Kind = TNativeEvent::TKind::neExpose;
        E.Area = Bounds(AEvent.xexpose.x, AEvent.xexpose.y, AEvent.xexpose.width, AEvent.xexpose.height);
        AEvents.push_back(E);
        break;
    case ConfigureNotify: {
        if (!W->Managed()) break;
        int X = AEvent.xconfigure.x, Y = AEvent.xconfigure.y;
        // A real event gives the position relative to the parent, which is the window manager's
        // frame once it has reparented the window. One sent by the window manager already holds
        // root coordinates, so translating it would be wrong.
        if (!AEvent.xconfigure.send_event) {
            Window Child;
            XTranslateCoordinates(Dpy, AEvent.xconfigure.window, Root, 0, 0, &X, &Y, &Child);
        }
        const TRect Now = Bounds(X, Y, AEvent.xconfigure.width, AEvent.xconfigure.height);
        // The old image no longer fits the window; ShmImage makes another at the next frame.
        if (Now.Size() != W->Bounds.Size()) FreeShm(*W);
        // An echo of a request is news only when the tree was told of other bounds since it asked (the
        // window manager's reparenting may report a passing place before the one it settles on).
        const bool Echo = std::find(W->Requested.begin(), W->Requested.end(), Now) != W->Requested.end() &&
                          W->Known == W->Requested.back();
        // Say A and then B were requested, so Known is B. A report of A is a passing echo and
        // stays silent. A report of C is news and sets Known to C. A later report of B is then
        // news again, because the tree believes in C.
        W->Bounds = Now;
        if (!Echo) {
            W->Known = Now;
            E.Kind = TNativeEvent::TKind::neConfigure;
            E.Area = Now;
            AEvents.push_back(E);
        }
        break;
    }
    case PropertyNotify:
        // Requests of our own have already changed W->State, so what differs here came from the
        // user or the window manager.
        if (AEvent.xproperty.atom == Atom_("_NET_WM_STATE")) {
            const TNativeState State = ReadWmState(AEvent.xany.window);
            if (State != W->State) {
                W->State = State;
                E.Kind = TNativeEvent::TKind::neStateChange;
                E.State = State;
                AEvents.push_back(E);
            }
        }
        break;
    case DestroyNotify:
        // Our own windows are forgotten before they are destroyed: this one went by another's hand.
        if (AEvent.xdestroywindow.window != AEvent.xdestroywindow.event) break;
        // The X window is gone by now, so just the resources belonging to it are released, without
        // XDestroyWindow.
        FreeShm(*W);
        if (W->Ic) XDestroyIC(W->Ic);
        XFreeGC(Dpy, W->Gc);
        // W is invalid from here on. E took its Wnd before the switch.
        Windows.erase(AEvent.xdestroywindow.window);
        E.Kind = TNativeEvent::TKind::neDestroyed;
        AEvents.push_back(E);
        break;
    case ClientMessage:
        if (AEvent.xclient.message_type == Atom_("WM_PROTOCOLS") &&
            Atom(AEvent.xclient.data.l[0]) == Atom_("WM_DELETE_WINDOW")) {
            // This is a request by the user; the window stays until the program destroys it.
            E.Kind = TNativeEvent::TKind::neClose;
            AEvents.push_back(E);
        }
        break;
    case FocusIn:
        // Focus changes caused by a keyboard grab are temporary, and NotifyPointer concerns focus
        // that follows the pointer. Reporting either would announce a focus change that did not
        // take place.
        if (AEvent.xfocus.mode == NotifyGrab || AEvent.xfocus.mode == NotifyUngrab ||
            AEvent.xfocus.detail == NotifyPointer)
            break;
        if (W->Ic) XSetICFocus(W->Ic);
        E.Kind = TNativeEvent::TKind::neFocus;
        AEvents.push_back(E);
        break;
    case FocusOut: {
        if (AEvent.xfocus.mode == NotifyGrab || AEvent.xfocus.mode == NotifyUngrab ||
            AEvent.xfocus.detail == NotifyPointer)
            break;
        if (W->Ic) XUnsetICFocus(W->Ic);
        // When focus moves between two of our windows, the FocusIn of the other tells the tree. A
        // neFocus without a window goes out when the focus has left them all.
        Window Focus;
        int Revert;
        XGetInputFocus(Dpy, &Focus, &Revert);
        if (Find(Focus)) break;
        E.Kind = TNativeEvent::TKind::neFocus;
        E.Wnd = nullptr;
        AEvents.push_back(E);
        break;
    }
    case ButtonPress:
    case ButtonRelease:
        TranslateButton(AEvent.xbutton, *W, AEvents);
        break;
    case MotionNotify:
    case EnterNotify: {
        // Takes just events already queued and stops at the first that is not a move in the same
        // window, so moves keep their order relative to clicks and keys. Entering a window counts
        // as a move, which gives it the position at once.
        XEvent Next;
        // Only the last of a run of moves counts.
        while (AEvent.type == MotionNotify && XEventsQueued(Dpy, QueuedAlready) > 0) {
            XPeekEvent(Dpy, &Next);
            if (Next.type != MotionNotify || Next.xmotion.window != AEvent.xmotion.window) break;
            XNextEvent(Dpy, &AEvent);
        }
        E.Kind = TNativeEvent::TKind::neMouseMove;
        E.Pos = AEvent.type == MotionNotify ? TPoint{AEvent.xmotion.x_root, AEvent.xmotion.y_root}
                                            : TPoint{AEvent.xcrossing.x_root, AEvent.xcrossing.y_root};
        const unsigned State = AEvent.type == MotionNotify ? AEvent.xmotion.state : AEvent.xcrossing.state;
        E.Keys = KeysOf(State);
        E.Alt = (State & Mod1Mask) != 0;
        AEvents.push_back(E);
        break;
    }
    case LeaveNotify:
        // Going into a child window is not leaving, and crossings with another mode come from a
        // grab and not from the pointer's movement.
        if (AEvent.xcrossing.detail == NotifyInferior || AEvent.xcrossing.mode != NotifyNormal) break;
        E.Kind = TNativeEvent::TKind::nePointerLeave;
        E.Pos = {AEvent.xcrossing.x_root, AEvent.xcrossing.y_root};
        AEvents.push_back(E);
        break;
    case KeyPress:
    case KeyRelease:
        TranslateKey(AEvent.xkey, *W, AEvents);
        break;
    default:
        break;
    }
}

// Opening and closing

std::unique_ptr<TX11Backend> TX11Backend::Open(const char* ADisplay)
{
    // Both calls have to come before XOpenIM, which chooses the input method by them. LC_CTYPE
    // limits the user's locale to character handling and leaves number formats as they were.
    std::setlocale(LC_CTYPE, "");
    XSetLocaleModifiers("");
    Display* Dpy = XOpenDisplay(ADisplay);
    if (!Dpy) return nullptr;
    // The handler holds for the whole process, not just for this connection.
    XSetErrorHandler(&KeepXError);
    // Needed before the resource functions that ReadDpi uses.
    XrmInitialize();
    auto Impl = std::make_unique<TImpl>();
    Impl->Dpy = Dpy;
    Impl->Screen = DefaultScreen(Dpy);
    Impl->Root = RootWindow(Dpy, Impl->Screen);
    int EventBase, ErrorBase, Major, Minor;
    Impl->HasShape = XShapeQueryExtension(Dpy, &EventBase, &ErrorBase);
    Impl->HasFixes = XFixesQueryExtension(Dpy, &EventBase, &ErrorBase);
    if (Impl->HasFixes) {
        Impl->FixesEvent = EventBase;
        // The owners of these selections come and go with the compositing manager and the tray host.
        const unsigned long Changes = XFixesSetSelectionOwnerNotifyMask |
                                      XFixesSelectionWindowDestroyNotifyMask |
                                      XFixesSelectionClientCloseNotifyMask;
        XFixesSelectSelectionInput(Dpy, Impl->Root, Impl->CompositorSelection(), Changes);
        XFixesSelectSelectionInput(Dpy, Impl->Root, Impl->TraySelection(), Changes);
        XFixesSelectSelectionInput(Dpy, Impl->Root, Impl->SettingsSelection(), Changes);
    }
    Bool Pixmaps;
    // Setting OVIX_NO_SHM to any value turns shared memory off and sends every frame through
    // XPutImage.
    Impl->HasShm = XShmQueryVersion(Dpy, &Major, &Minor, &Pixmaps) && !std::getenv("OVIX_NO_SHM");
    if (XRRQueryExtension(Dpy, &EventBase, &ErrorBase)) {
        Impl->RandrEvent = EventBase;
        XRRSelectInput(Dpy, Impl->Root, RRScreenChangeNotifyMask);
    }
    // Brings the root's property changes, through which Translate learns of a new work area,
    // desktop or resolution.
    XSelectInput(Dpy, Impl->Root, PropertyChangeMask);
#ifdef OVIX_HAVE_XI2
    int XiOpcode = -1, XiMajor = 2, XiMinor = 2;
    // The server answers with the version it supports, which may be lower than the one asked for.
    // Touch came with 2.2, that is 2 * 100 + 2 = 202.
    if (XQueryExtension(Dpy, "XInputExtension", &XiOpcode, &EventBase, &ErrorBase) &&
        XIQueryVersion(Dpy, &XiMajor, &XiMinor) == Success && XiMajor * 100 + XiMinor >= 202)
        Impl->XiOpcode = XiOpcode;
#endif
    XVisualInfo Info;
    if (XMatchVisualInfo(Dpy, Impl->Screen, 32, TrueColor, &Info)) {
        Impl->ArgbVisual = Info.visual;
        Impl->ArgbColormap = XCreateColormap(Dpy, Impl->Root, Info.visual, AllocNone);
    }
    Bool Supported;
    // Held keys then send repeated presses without releases in between. With the releases KeysDown
    // would be emptied each time and Repeat would stay false.
    XkbSetDetectableAutoRepeat(Dpy, True, &Supported);
    // May be null where no input method is available; windows are then made without an input
    // context.
    Impl->Im = XOpenIM(Dpy, nullptr, nullptr, nullptr);
    // The callbacks below keep this plain pointer. It stays valid when Impl is moved into the
    // backend, because moving the unique_ptr does not move the object.
    TImpl* I = Impl.get();
    I->Selections = std::make_unique<TX11Selections>(Dpy, I->Root);
    const auto WindowOf = [I](Window AWindow) {
        const TXWindow* W = I->Find(AWindow);
        return W ? W->Wnd : nullptr;
    };
    // Fills in the buttons and modifiers as they are at the moment of the call, read from the
    // pointer's state.
    const auto SetKeys = [I](TNativeEvent& AEvent) {
        Window RootReturn, Child;
        int X, Y, WX, WY;
        unsigned Mask = 0;
        XQueryPointer(I->Dpy, I->Root, &RootReturn, &Child, &X, &Y, &WX, &WY, &Mask);
        AEvent.Keys = I->KeysOf(Mask);
        AEvent.Alt = (Mask & Mod1Mask) != 0;
    };
    I->Dnd = std::make_unique<TX11Dnd>(*I->Selections, I->Root, TX11Dnd::THost{WindowOf, SetKeys});
    // Messages met while a data exchange waits go into Pending, as no caller's event list is at
    // hand then. Pump hands them out.
    I->Selections->SetMessageHandler([I](XEvent& AEvent) { I->Dnd->Handle(AEvent, I->Pending); });
    return std::unique_ptr<TX11Backend>(new TX11Backend(std::move(Impl)));
}

TX11Backend::TX11Backend(std::unique_ptr<TImpl> AImpl) : FImpl(std::move(AImpl)) {}

TX11Backend::~TX11Backend()
{
    // Each call erases the first entry, so the loop ends. Windows go first because their input
    // contexts belong to the input method closed below, and the connection goes last because every
    // step before it still uses it.
    while (!FImpl->Windows.empty())
        DestroyNativeWindow(FImpl->Windows.begin()->first);
    FImpl->Dnd.reset();
    FImpl->Selections.reset();
    if (FImpl->Im) XCloseIM(FImpl->Im);
    if (FImpl->ArgbColormap) XFreeColormap(FImpl->Dpy, FImpl->ArgbColormap);
    XCloseDisplay(FImpl->Dpy);
}

bool TX11Backend::HasCompositor()
{
    return FImpl->HasCompositor();
}

std::vector<TForeignWindow> TX11Backend::ForeignWindows()
{
    // Returns the windows of other programs, topmost first, leaving out those in our own map.
    TImpl& I = *FImpl;
    std::vector<TForeignWindow> Result;
    // Bottom to top; the plain client list (in mapping order) where the window manager keeps no other.
    std::vector<long> Clients = I.LongProperty(I.Root, I.Atom_("_NET_CLIENT_LIST_STACKING"), XA_WINDOW, 4096);
    if (Clients.empty()) Clients = I.LongProperty(I.Root, I.Atom_("_NET_CLIENT_LIST"), XA_WINDOW, 4096);
    // Walked backwards because the stacking list runs from bottom to top.
    for (auto It = Clients.rbegin(); It != Clients.rend(); ++It) {
        const Window X = Window(*It);
        if (I.Find(X)) continue;
        TForeignWindow F;
        F.Window = TNativeWindow(X);
        XClassHint Class{};
        // A window that went away meanwhile answers with an error, which leaves its fields empty.
        if (XGetClassHint(I.Dpy, X, &Class)) {
            if (Class.res_class) F.ClassName = UTF8ToString(Class.res_class);
            XFree(Class.res_name);
            XFree(Class.res_class);
        }
        F.Title = I.TitleOf(X);
        const std::vector<long> Pid = I.LongProperty(X, I.Atom_("_NET_WM_PID"), XA_CARDINAL, 1);
        if (!Pid.empty()) F.ProcessId = Cardinal(Pid.front());
        Result.push_back(std::move(F));
    }
    return Result;
}

void TX11Backend::Bell()
{
    XBell(FImpl->Dpy, 0);
}

std::optional<Integer> TX11Backend::DesktopSetting(const std::string& AName)
{
    TImpl& I = *FImpl;
    // The first question reads the settings. After that Translate keeps them current, so later
    // calls are plain lookups.
    if (!I.Settings) I.ReadSettings();
    const auto It = I.Settings->find(AName);
    return It == I.Settings->end() ? std::nullopt : std::optional<Integer>(It->second);
}

bool TX11Backend::CanReserveEdges()
{
    return FImpl->Supports("_NET_WM_STRUT_PARTIAL");
}

void TX11Backend::SetNativeReservedEdge(TNativeWindow AWindow, Cardinal AEdge, const TRect& ABand)
{
    TImpl& I = *FImpl;
    TXWindow* W = I.Find(Window(AWindow));
    if (!W) return;
    const Atom Strut = I.Atom_("_NET_WM_STRUT_PARTIAL");
    const Atom Dock = I.Atom_("_NET_WM_WINDOW_TYPE_DOCK");
    // An empty band gives up the reservation and restores the type the window was made with.
    const Atom Type = ABand.IsEmpty() ? W->Type : Dock;
    XChangeProperty(I.Dpy, Window(AWindow), I.Atom_("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&Type), 1);
    if (ABand.IsEmpty()) {
        XDeleteProperty(I.Dpy, Window(AWindow), Strut);
        return;
    }
    // Left, right, top and bottom thickness from the screen's edges, then the start and end of each band
    // along its edge.
    const long ScreenW = DisplayWidth(I.Dpy, I.Screen), ScreenH = DisplayHeight(I.Dpy, I.Screen);
    long Values[12] = {};
    // Edges count left, top, right, bottom, while the property wants left, right, top, bottom;
    // hence edge 1 fills Values[2]. The ends are inclusive. A band from 0, 1040 to 1920, 1080 at
    // the bottom of a screen 1080 high gives Values[3] = 40, Values[10] = 0 and Values[11] = 1919.
    switch (AEdge) {
    case 0:
        Values[0] = ABand.Right;
        Values[4] = ABand.Top;
        Values[5] = ABand.Bottom - 1;
        break;
    case 1:
        Values[2] = ABand.Bottom;
        Values[8] = ABand.Left;
        Values[9] = ABand.Right - 1;
        break;
    case 2:
        Values[1] = ScreenW - ABand.Left;
        Values[6] = ABand.Top;
        Values[7] = ABand.Bottom - 1;
        break;
    default:
        Values[3] = ScreenH - ABand.Top;
        Values[10] = ABand.Left;
        Values[11] = ABand.Right - 1;
        break;
    }
    XChangeProperty(I.Dpy, Window(AWindow), Strut, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(Values), 12);
}

bool TX11Backend::GrabHotKey(Word AVirtualKey, Cardinal AModifiers)
{
    TImpl& I = *FImpl;
    // No key of the keyboard carries this virtual key unshifted, so there is nothing to grab.
    const KeyCode Code = I.KeyCodeOf(AVirtualKey);
    if (!Code) return false;
    // Read anew at each grab, because LockVariants depends on it and the modifier mapping can
    // change at any time.
    I.ReadNumLockMask();
    const unsigned Mask = TImpl::MaskOf(AModifiers);
    // Another client's grab of the same key answers BadAccess.
    XSync(I.Dpy, False);
    // The XSync above has brought in the errors of earlier requests, so after this reset an error
    // can be put down to the grabs, whose answers the second XSync waits for.
    LastXError = 0;
    for (unsigned M : I.LockVariants(Mask))
        XGrabKey(I.Dpy, Code, M, I.Root, False, GrabModeAsync, GrabModeAsync);
    XSync(I.Dpy, False);
    // One refused variant undoes them all; otherwise the hot key would work or fail depending on
    // Caps Lock and Num Lock.
    if (LastXError) {
        for (unsigned M : I.LockVariants(Mask))
            XUngrabKey(I.Dpy, Code, M, I.Root);
        XSync(I.Dpy, False);
        LastXError = 0;
        return false;
    }
    I.HotKeys.push_back({AVirtualKey, AModifiers, Code, Mask});
    return true;
}

void TX11Backend::UngrabHotKey(Word AVirtualKey, Cardinal AModifiers)
{
    TImpl& I = *FImpl;
    auto It = std::find_if(I.HotKeys.begin(), I.HotKeys.end(), [&](const TImpl::THotKey& H) {
        return H.VirtualKey == AVirtualKey && H.Modifiers == AModifiers;
    });
    // A combination that was not grabbed is ignored.
    if (It == I.HotKeys.end()) return;
    for (unsigned M : I.LockVariants(It->Mask))
        XUngrabKey(I.Dpy, It->Code, M, I.Root);
    I.HotKeys.erase(It);
}

// Native windows

TNativeWindow TX11Backend::CreateNativeWindow(const TNativeWindowParams& AParams)
{
    TImpl& I = *FImpl;
    TXWindow W;
    W.Wnd = AParams.Wnd;
    W.Kind = AParams.Kind;
    W.Layered = AParams.Layered;
    // Decided once, because a window's visual cannot be changed later. If the compositor starts or
    // stops afterwards, the window keeps what it has.
    W.Argb = AParams.Layered && I.ArgbVisual && I.HasCompositor();
    W.Bounds = AParams.Bounds;
    // Never left empty, since the ConfigureNotify case reads the last entry without a test.
    W.Requested = {AParams.Bounds};
    W.Known = AParams.Bounds;
    W.Topmost = AParams.Topmost;
    W.InTaskbar = AParams.InTaskbar;
    XSetWindowAttributes A{};
    unsigned long Mask = CWEventMask | CWBackPixmap | CWBorderPixel | CWOverrideRedirect | CWBitGravity;
    // Without a background the server does not paint over the window before our pixels arrive,
    // which would flicker. The bit gravity keeps the old contents in place while the window is
    // resized.
    A.background_pixmap = None;
    // A window whose depth differs from its parent's needs a border pixel and a colormap of its
    // own, or the server refuses it with BadMatch.
    A.border_pixel = 0;
    A.bit_gravity = NorthWestGravity;
    A.override_redirect = !W.Managed();
    A.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                   ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                   FocusChangeMask | PropertyChangeMask;
    if (W.Argb) {
        Mask |= CWColormap;
        A.colormap = I.ArgbColormap;
    }
    // X does not allow a width or height of 0, so an empty window is made 1 by 1 while W.Bounds
    // keeps the size asked for.
    const Window X = XCreateWindow(
        I.Dpy, I.Root, AParams.Bounds.Left, AParams.Bounds.Top, unsigned(std::max(1, AParams.Bounds.Width())),
        unsigned(std::max(1, AParams.Bounds.Height())), 0, W.Argb ? 32 : CopyFromParent, InputOutput,
        W.Argb ? I.ArgbVisual : CopyFromParent, Mask, &A);
    W.Gc = XCreateGC(I.Dpy, X, 0, nullptr);
    if (W.Managed()) I.SelectTouch(X);
    Atom Protocols[] = {I.Atom_("WM_DELETE_WINDOW")};
    XSetWMProtocols(I.Dpy, X, Protocols, 1);
    // The instance part names the program, the class part the window's class.
    std::string Instance = program_invocation_short_name;
    std::string ClassName = AParams.ClassName.empty() ? Instance : Utf8(AParams.ClassName);
    XClassHint Class{Instance.data(), ClassName.data()};
    XSetClassHint(I.Dpy, X, &Class);
    // Unmanaged windows count as sizeable, so no size limits are set for them.
    W.Sizeable = AParams.Sizeable || !W.Managed();
    I.SetSizeHints(X, W);
    XWMHints* Hints = XAllocWMHints();
    Hints->flags = InputHint;
    // Popups and drag images tell the window manager that they do not want the keyboard focus.
    Hints->input = W.Managed();
    XSetWMHints(I.Dpy, X, Hints);
    XFree(Hints);
    // Functions and decorations: a borderless window has no decorations; a framed one offers what its
    // styles allow (the bits of move, close, resize, minimize and maximize).
    if (AParams.Kind == TNativeKind::nkBorderless) {
        // The flag 2 marks the decorations field as the valid one, and its value 0 asks for none.
        const long Motif[5] = {2, 0, 0, 0, 0};
        XChangeProperty(I.Dpy, X, I.Atom_("_MOTIF_WM_HINTS"), I.Atom_("_MOTIF_WM_HINTS"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(Motif), 5);
    } else if (AParams.Kind == TNativeKind::nkNormal &&
               !(AParams.Sizeable && AParams.Minimizable && AParams.Maximizable)) {
        // A window that can be minimized but neither sized nor maximized gets functions 4 | 32 | 8
        // = 44 and decorations 2 | 8 | 16 | 32 = 58. The flags 1 | 2 mark both fields as valid.
        const long Functions = 4 | 32 | (AParams.Sizeable ? 2 : 0) | (AParams.Minimizable ? 8 : 0) |
                               (AParams.Maximizable ? 16 : 0);
        const long Decorations = 2 | 8 | 16 | (AParams.Sizeable ? 4 : 0) | (AParams.Minimizable ? 32 : 0) |
                                 (AParams.Maximizable ? 64 : 0);
        const long Motif[5] = {1 | 2, Functions, Decorations, 0, 0};
        XChangeProperty(I.Dpy, X, I.Atom_("_MOTIF_WM_HINTS"), I.Atom_("_MOTIF_WM_HINTS"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(Motif), 5);
    }
    if (AParams.Owner) XSetTransientForHint(I.Dpy, X, Window(AParams.Owner));
    // The kind is tested before the owner, so a popup with an owner stays a popup and does not
    // become a dialog.
    const char* Type = AParams.Kind == TNativeKind::nkPopup       ? "_NET_WM_WINDOW_TYPE_POPUP_MENU"
                       : AParams.Kind == TNativeKind::nkDragImage ? "_NET_WM_WINDOW_TYPE_DND"
                       : AParams.Owner                            ? "_NET_WM_WINDOW_TYPE_DIALOG"
                                                                  : "_NET_WM_WINDOW_TYPE_NORMAL";
    const Atom TypeAtom = I.Atom_(Type);
    W.Type = TypeAtom;
    XChangeProperty(I.Dpy, X, I.Atom_("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&TypeAtom), 1);
    // Widened to long because Xlib reads 32-bit property items as longs; an int would be too short
    // on a 64-bit system.
    const long Pid = long(getpid());
    XChangeProperty(I.Dpy, X, I.Atom_("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&Pid), 1);
    if (I.Im && W.Managed())
        W.Ic = XCreateIC(I.Im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, X,
                         XNFocusWindow, X, nullptr);
    // The record has to be in the map before the calls below, which look the window up and would
    // do nothing otherwise. The map holds a copy, so later changes to the local W would be lost.
    I.Windows.emplace(X, W);
    if (W.Managed()) I.Dnd->MakeAware(X);
    // The window is not mapped yet, so this writes the complete list of states, including the one
    // that keeps it out of the taskbar.
    I.SetWmState(X, "_NET_WM_STATE_ABOVE", W.Topmost);
    SetNativeTitle(X, AParams.Title);
    if (AParams.Kind == TNativeKind::nkDragImage) SetNativeInputTransparent(X, true);
    return TNativeWindow(X);
}

void TX11Backend::DestroyNativeWindow(TNativeWindow AWindow)
{
    // The entry is erased right away, so the DestroyNotify that follows finds no window and raises
    // no neDestroyed.
    TImpl& I = *FImpl;
    TXWindow* W = I.Find(Window(AWindow));
    if (!W) return;
    I.FreeShm(*W);
    if (W->Ic) XDestroyIC(W->Ic);
    XFreeGC(I.Dpy, W->Gc);
    XDestroyWindow(I.Dpy, Window(AWindow));
    I.Windows.erase(Window(AWindow));
}

void TX11Backend::ShowNativeWindow(TNativeWindow AWindow, bool AShow, bool AActivate)
{
    TImpl& I = *FImpl;
    TXWindow* W = I.Find(Window(AWindow));
    if (!W) return;
    if (AShow && !W->Mapped) {
        XMapRaised(I.Dpy, Window(AWindow));
        W->Mapped = true;
    } else if (!AShow && W->Mapped) {
        // Withdrawing also tells the window manager by a message that the window is gone for good,
        // so that it is not taken for a minimized one. Unmanaged windows do not need that.
        if (W->Managed())
            XWithdrawWindow(I.Dpy, Window(AWindow), I.Screen);
        else
            XUnmapWindow(I.Dpy, Window(AWindow));
        W->Mapped = false;
    }
    // Runs even when the window was already shown, so showing it again can bring it the focus.
    if (AShow && AActivate) ActivateNativeWindow(AWindow);
}

void TX11Backend::SetNativeBounds(TNativeWindow AWindow, const TRect& ABounds)
{
    TImpl& I = *FImpl;
    TXWindow* W = I.Find(Window(AWindow));
    if (!W) return;
    if (W->Bounds.Size() != ABounds.Size()) I.FreeShm(*W);
    W->Bounds = ABounds;
    // The last four requests are remembered, since reports for earlier ones may still be on their
    // way when the next is made. Setting Known to the same bounds is what marks those reports as
    // echoes.
    W->Requested.push_back(ABounds);
    if (W->Requested.size() > 4) W->Requested.erase(W->Requested.begin());
    W->Known = ABounds;
    // The limits have to name the new size before the resize is asked for, or the window manager
    // would hold the window to the old one.
    if (!W->Sizeable) I.SetSizeHints(Window(AWindow), *W);
    XMoveResizeWindow(I.Dpy, Window(AWindow), ABounds.Left, ABounds.Top,
                      unsigned(std::max(1, ABounds.Width())), unsigned(std::max(1, ABounds.Height())));
}

void TX11Backend::RestackNativeWindow(TNativeWindow AWindow, TNativeWindow AAbove)
{
    TImpl& I = *FImpl;
    if (!I.Find(Window(AWindow))) return;
    // No AAbove means the top of the stack; otherwise the window goes directly below AAbove.
    if (!AAbove) {
        XRaiseWindow(I.Dpy, Window(AWindow));
        return;
    }
    XWindowChanges Changes{};
    Changes.sibling = Window(AAbove);
    Changes.stack_mode = Below;
    // Under a window manager the two windows usually sit in separate frames and are no siblings,
    // which a plain restack would refuse. This call then passes the request to the window manager.
    XReconfigureWMWindow(I.Dpy, Window(AWindow), I.Screen, CWSibling | CWStackMode, &Changes);
}

void TX11Backend::SetNativeTopmost(TNativeWindow AWindow, bool ATopmost)
{
    TXWindow* W = FImpl->Find(Window(AWindow));
    if (!W || W->Topmost == ATopmost) return;
    // Recorded first, because SetWmState reads the record while the window is unmapped.
    W->Topmost = ATopmost;
    FImpl->SetWmState(Window(AWindow), "_NET_WM_STATE_ABOVE", ATopmost);
}

void TX11Backend::SetNativeTaskbar(TNativeWindow AWindow, bool AInTaskbar)
{
    TXWindow* W = FImpl->Find(Window(AWindow));
    if (!W || W->InTaskbar == AInTaskbar) return;
    W->InTaskbar = AInTaskbar;
    // The EWMH state means "not in the taskbar", hence the negation.
    FImpl->SetWmState(Window(AWindow), "_NET_WM_STATE_SKIP_TASKBAR", !AInTaskbar);
}

void TX11Backend::SetNativeShape(TNativeWindow AWindow, const std::vector<TRect>* AShape)
{
    TImpl& I = *FImpl;
    if (!I.HasShape || !I.Find(Window(AWindow))) return;
    // A null pointer removes the shape and gives the full rectangle back. An empty list is
    // something else: it leaves nothing of the window visible.
    if (!AShape) {
        XShapeCombineMask(I.Dpy, Window(AWindow), ShapeBounding, 0, 0, None, ShapeSet);
        return;
    }
    std::vector<XRectangle> Rects;
    for (const TRect& R : *AShape)
        Rects.push_back({short(R.Left), short(R.Top), static_cast<unsigned short>(R.Width()),
                         static_cast<unsigned short>(R.Height())});
    XShapeCombineRectangles(I.Dpy, Window(AWindow), ShapeBounding, 0, 0, Rects.data(), int(Rects.size()),
                            ShapeSet, Unsorted);
}

void TX11Backend::SetNativeInputTransparent(TNativeWindow AWindow, bool ATransparent)
{
    TImpl& I = *FImpl;
    TXWindow* W = I.Find(Window(AWindow));
    if (!W || !I.HasFixes) return;
    // An empty input region lets clicks reach the window beneath. A drag image keeps it even when
    // asked to drop it, as it would otherwise catch the pointer it follows.
    if (ATransparent || W->Kind == TNativeKind::nkDragImage) {
        XserverRegion Empty = XFixesCreateRegion(I.Dpy, nullptr, 0);
        XFixesSetWindowShapeRegion(I.Dpy, Window(AWindow), ShapeInput, 0, 0, Empty);
        XFixesDestroyRegion(I.Dpy, Empty);
    } else if (I.HasShape)
        XShapeCombineMask(I.Dpy, Window(AWindow), ShapeInput, 0, 0, None, ShapeSet);
}

void TX11Backend::SetNativeOpacity(TNativeWindow AWindow, Byte AOpacity)
{
    TImpl& I = *FImpl;
    if (!I.Find(Window(AWindow))) return;
    const Atom Opacity = I.Atom_("_NET_WM_WINDOW_OPACITY");
    // Without the property a window counts as opaque, so full opacity is expressed by removing it.
    if (AOpacity == 255) {
        XDeleteProperty(I.Dpy, Window(AWindow), Opacity);
        return;
    }
    // Repeats the byte four times to cover the 32-bit range: 128 becomes 0x80808080.
    const long Value = long(Cardinal(AOpacity) * 0x01010101u);
    XChangeProperty(I.Dpy, Window(AWindow), Opacity, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&Value), 1);
}

void TX11Backend::SetNativeTitle(TNativeWindow AWindow, const UnicodeString& ATitle)
{
    TImpl& I = *FImpl;
    if (!I.Find(Window(AWindow))) return;
    // Written twice: as the UTF-8 property of the EWMH and, below, as the older name properties
    // for programs that read just those. TitleOf reads them in the same order of preference.
    const std::string Text = Utf8(ATitle);
    XChangeProperty(I.Dpy, Window(AWindow), I.Atom_("_NET_WM_NAME"), I.Atom_("UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(Text.data()), int(Text.size()));
    Xutf8SetWMProperties(I.Dpy, Window(AWindow), Text.c_str(), Text.c_str(), nullptr, 0, nullptr, nullptr,
                         nullptr);
}

void TX11Backend::SetNativeIcon(TNativeWindow AWindow, const std::vector<TPixelBuffer>& AImages)
{
    TImpl& I = *FImpl;
    const Atom Icon = I.Atom_("_NET_WM_ICON");
    if (AImages.empty()) {
        XDeleteProperty(I.Dpy, Window(AWindow), Icon);
        return;
    }
    // Format 32 properties are arrays of long.
    std::vector<long> Data;
    for (const TPixelBuffer& Image : AImages) {
        // Each image is stored as its width, its height and then its pixels row by row, one image
        // after the other.
        Data.push_back(Image.Width);
        Data.push_back(Image.Height);
        for (Integer Y = 0; Y < Image.Height; ++Y)
            for (Integer X = 0; X < Image.Width; ++X) {
                const uint32_t P = Image.Pixel(X, Y);
                const uint32_t A = P >> 24;
                // Buffers hold colours already multiplied by alpha, while the property wants them
                // plain. With alpha 128 and a channel of 64 this gives (64 * 255 + 64) / 128 =
                // 128. Alpha 0 is caught to avoid a division by zero, and 255 caps a channel
                // larger than its alpha.
                const auto Straight = [A](uint32_t C) {
                    return A ? std::min<uint32_t>(255, (C * 255 + A / 2) / A) : 0;
                };
                Data.push_back(long((A << 24) | (Straight((P >> 16) & 0xFF) << 16) |
                                    (Straight((P >> 8) & 0xFF) << 8) | Straight(P & 0xFF)));
            }
    }
    XChangeProperty(I.Dpy, Window(AWindow), Icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(Data.data()), int(Data.size()));
}

void TX11Backend::SetNativeProperty(TNativeWindow AWindow, const std::string& AName,
                                    const std::string& AValue)
{
    TImpl& I = *FImpl;
    if (!I.Find(Window(AWindow))) return;
    const Atom Property = I.Atom_(AName.c_str());
    // An empty value removes the property and does not leave an empty one behind.
    if (AValue.empty())
        XDeleteProperty(I.Dpy, Window(AWindow), Property);
    else
        XChangeProperty(I.Dpy, Window(AWindow), Property, I.Atom_("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(AValue.data()), int(AValue.size()));
}

void TX11Backend::SetNativeState(TNativeWindow AWindow, TNativeState AState)
{
    TImpl& I = *FImpl;
    TXWindow* W = I.Find(Window(AWindow));
    if (!W || !W->Managed() || W->State == AState) return;
    // Stored before the request is sent, so the property change that comes back is not reported as
    // news. The old value is still needed below.
    const TNativeState Old = std::exchange(W->State, AState);
    if (AState == TNativeState::nsMinimized) {
        XIconifyWindow(I.Dpy, Window(AWindow), I.Screen);
        return;
    }
    // Mapping is how a client asks to be brought back from the iconic state; the change of the
    // maximized state follows on the window shown again.
    if (Old == TNativeState::nsMinimized && W->Mapped) XMapRaised(I.Dpy, Window(AWindow));
    // Both axes travel in one call, so the window does not pass through a half maximized state.
    I.SetWmState(Window(AWindow), "_NET_WM_STATE_MAXIMIZED_VERT", AState == TNativeState::nsMaximized,
                 "_NET_WM_STATE_MAXIMIZED_HORZ");
}

void TX11Backend::ActivateNativeWindow(TNativeWindow AWindow)
{
    TImpl& I = *FImpl;
    TXWindow* W = I.Find(Window(AWindow));
    // A window that is not mapped cannot take the focus; the server would answer with an error.
    if (!W || !W->Managed() || !W->Mapped) return;
    // With a window manager the focus is its decision and is asked for by message, with 1 naming
    // an application as the source. Without one the focus is set directly.
    if (I.WindowManagerRuns()) {
        XEvent E{};
        E.xclient.type = ClientMessage;
        E.xclient.window = Window(AWindow);
        E.xclient.message_type = I.Atom_("_NET_ACTIVE_WINDOW");
        E.xclient.format = 32;
        E.xclient.data.l[0] = 1;
        E.xclient.data.l[1] = CurrentTime;
        XSendEvent(I.Dpy, I.Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &E);
    } else
        XSetInputFocus(I.Dpy, Window(AWindow), RevertToParent, CurrentTime);
}

// Copies the dirty parts of the buffer to the window, through shared memory where possible and
// over the connection otherwise. Nothing is sent for areas outside ADirty.
void TX11Backend::Present(TNativeWindow AWindow, const TPixelBuffer& ABuffer,
                          const std::vector<TRect>& ADirty)
{
    TImpl& I = *FImpl;
    TXWindow* W = I.Find(Window(AWindow));
    if (!W || !ABuffer.Bits) return;
    // Buffer and window may differ in size for a moment during a resize, so copying is limited to
    // what both have.
    const TRect Whole = TRect::Intersect(Rect(0, 0, ABuffer.Width, ABuffer.Height),
                                         Rect(0, 0, W->Bounds.Width(), W->Bounds.Height()));
    if (XImage* Shm = I.ShmImage(Window(AWindow), *W)) {
        for (const TRect& D : ADirty) {
            // Stride counts pixels and bytes_per_line counts bytes. For row 10, column 5 and rows
            // of 100 pixels, the source is pixel 1005 and the target byte 10 * 400 + 20 = 4020,
            // the same place.
            const TRect R = TRect::Intersect(D, Whole);
            if (R.IsEmpty()) continue;
            for (Integer Y = R.Top; Y < R.Bottom; ++Y)
                std::memcpy(Shm->data + size_t(Y) * Shm->bytes_per_line + size_t(R.Left) * 4,
                            ABuffer.Bits + size_t(Y) * ABuffer.Stride + R.Left, size_t(R.Width()) * 4);
            XShmPutImage(I.Dpy, Window(AWindow), W->Gc, Shm, R.Left, R.Top, R.Left, R.Top,
                         unsigned(R.Width()), unsigned(R.Height()), False);
            // No completion event was asked for in the call above, so this flag makes the next
            // user of the image wait with XSync.
            W->ShmBusy = true;
        }
    } else {
        XWindowAttributes Attributes;
        XGetWindowAttributes(I.Dpy, Window(AWindow), &Attributes);
        // The image is a view of the caller's pixels without a copy. The const can be cast away
        // because XPutImage just reads them.
        XImage* Image =
            XCreateImage(I.Dpy, Attributes.visual, unsigned(Attributes.depth), ZPixmap, 0,
                         reinterpret_cast<char*>(const_cast<uint32_t*>(ABuffer.Bits)),
                         unsigned(ABuffer.Width), unsigned(ABuffer.Height), 32, ABuffer.Stride * 4);
        if (!Image) return;
        for (const TRect& D : ADirty) {
            const TRect R = TRect::Intersect(D, Whole);
            if (!R.IsEmpty())
                XPutImage(I.Dpy, Window(AWindow), W->Gc, Image, R.Left, R.Top, R.Left, R.Top,
                          unsigned(R.Width()), unsigned(R.Height()));
        }
        // XDestroyImage would free the pixels, which belong to the caller.
        Image->data = nullptr;
        XDestroyImage(Image);
    }
    if (W->Layered && !W->Argb && I.HasShape) {
        // Without translucency the opaque half of the alpha is the window's shape.
        std::vector<TRect> Shape;
        // Each row is split into runs of pixels with alpha of 128 or more. Alphas 0, 200, 200, 50,
        // 130 give the rectangles from 1 to 3 and from 4 to 5. The whole buffer is scanned and not
        // just the dirty parts, because the new shape replaces the old one entirely.
        for (Integer Y = 0; Y < Whole.Height(); ++Y)
            for (Integer X = 0; X < Whole.Width();) {
                while (X < Whole.Width() && (ABuffer.Pixel(X, Y) >> 24) < 128)
                    ++X;
                const Integer Start = X;
                while (X < Whole.Width() && (ABuffer.Pixel(X, Y) >> 24) >= 128)
                    ++X;
                if (X > Start) Shape.push_back(Rect(Start, Y, X, Y + 1));
            }
        if (Shape != W->AlphaShape) {
            W->AlphaShape = Shape;
            SetNativeShape(AWindow, &Shape);
        }
    }
}

// Pointer and cursors

bool TX11Backend::BeginMoveResize(TNativeWindow AWindow, TPoint APos, Integer AEdge)
{
    TImpl& I = *FImpl;
    const TXWindow* W = I.Find(Window(AWindow));
    // False means the window manager will not run the move or resize, and nothing has been sent.
    if (!W || !W->Managed() || !I.Supports("_NET_WM_MOVERESIZE")) return false;
    // The directions of _NET_WM_MOVERESIZE by WMSZ_ edge; 8 moves.
    static constexpr long Directions[] = {8, 7, 3, 1, 0, 2, 5, 6, 4};
    // The press's implicit grab must go before the window manager can take the pointer.
    XUngrabPointer(I.Dpy, CurrentTime);
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = Window(AWindow);
    E.xclient.message_type = I.Atom_("_NET_WM_MOVERESIZE");
    E.xclient.format = 32;
    E.xclient.data.l[0] = APos.X;
    E.xclient.data.l[1] = APos.Y;
    // Edge 4, the top left, gives direction 0. An edge outside 0 to 8 falls back to entry 0 and so
    // moves the window.
    E.xclient.data.l[2] = Directions[AEdge >= 0 && AEdge <= 8 ? AEdge : 0];
    E.xclient.data.l[3] = Button1;
    E.xclient.data.l[4] = 1;
    XSendEvent(I.Dpy, I.Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &E);
    // Sent off at once, so the window manager can take over while the button is still down.
    XFlush(I.Dpy);
    return true;
}

bool TX11Backend::MoveResizeEnded()
{
    // The window manager's drag reports no end to us, so the left button no longer being down is
    // taken for it.
    Window RootReturn, Child;
    int X, Y, WX, WY;
    unsigned Mask = 0;
    XQueryPointer(FImpl->Dpy, FImpl->Root, &RootReturn, &Child, &X, &Y, &WX, &WY, &Mask);
    return !(Mask & Button1Mask);
}

bool TX11Backend::GrabPointer(TNativeWindow AWindow)
{
    TImpl& I = *FImpl;
    if (!I.Find(Window(AWindow))) return false;
    // With owner events off, pointer events are reported for AWindow wherever the pointer is. The
    // grab can be refused, for example while the window is not visible or another client holds the
    // pointer.
    return XGrabPointer(I.Dpy, Window(AWindow), False,
                        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                            LeaveWindowMask,
                        GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
}

void TX11Backend::UngrabPointer()
{
    XUngrabPointer(FImpl->Dpy, CurrentTime);
}

TPoint TX11Backend::CursorPos()
{
    TImpl& I = *FImpl;
    Window RootReturn, Child;
    int X = 0, Y = 0, WX, WY;
    unsigned Mask;
    XQueryPointer(I.Dpy, I.Root, &RootReturn, &Child, &X, &Y, &WX, &WY, &Mask);
    return {X, Y};
}

void TX11Backend::SetCursorPos(TPoint APos)
{
    // With no source window the pointer moves unconditionally, to a position in root coordinates.
    XWarpPointer(FImpl->Dpy, None, FImpl->Root, 0, 0, 0, 0, APos.X, APos.Y);
}

TNativeCursor TX11Backend::LoadSystemCursor(TSystemCursor ACursor)
{
    struct TNames
    {
        const char* Theme[3];
        unsigned Font;
    };
    // Theme names first (the freedesktop ones, then the older X11 ones), then the core cursor font.
    static constexpr TNames Names[] = {
        {{"default", "left_ptr", nullptr}, XC_left_ptr},
        {{"text", "xterm", nullptr}, XC_xterm},
        {{"wait", "watch", nullptr}, XC_watch},
        {{"progress", "left_ptr_watch", nullptr}, XC_watch},
        {{"crosshair", "cross", nullptr}, XC_crosshair},
        {{"pointer", "hand2", nullptr}, XC_hand2},
        {{"not-allowed", "crossed_circle", nullptr}, XC_X_cursor},
        {{"all-scroll", "move", "fleur"}, XC_fleur},
        {{"nesw-resize", "bottom_left_corner", nullptr}, XC_bottom_left_corner},
        {{"ns-resize", "sb_v_double_arrow", nullptr}, XC_sb_v_double_arrow},
        {{"nwse-resize", "bottom_right_corner", nullptr}, XC_bottom_right_corner},
        {{"ew-resize", "sb_h_double_arrow", nullptr}, XC_sb_h_double_arrow},
        {{"up-arrow", "sb_up_arrow", nullptr}, XC_sb_up_arrow},
        {{"help", "question_arrow", nullptr}, XC_question_arrow},
    };
    // The table is indexed by the enumeration's value, so its rows have to stay in the order of
    // TSystemCursor.
    const TNames& N = Names[size_t(ACursor)];
    // Takes the first name the theme answers to; unused places are null and skipped. The core font
    // is the last resort. The cursor returned is a server resource to be released with
    // DestroyCursor.
    for (const char* Name : N.Theme)
        if (Name)
            if (const Cursor C = XcursorLibraryLoadCursor(FImpl->Dpy, Name)) return C;
    return XCreateFontCursor(FImpl->Dpy, N.Font);
}

TNativeCursor TX11Backend::CreateImageCursor(const TPixelBuffer& AImage, TPoint AHotSpot)
{
    XcursorImage* Image = XcursorImageCreate(AImage.Width, AImage.Height);
    if (!Image) return 0;
    // The hot spot has to lie within the image: for a width of 32 it is held to 0 to 31.
    Image->xhot = XcursorDim(std::clamp(AHotSpot.X, 0, AImage.Width - 1));
    Image->yhot = XcursorDim(std::clamp(AHotSpot.Y, 0, AImage.Height - 1));
    // Xcursor expects colours multiplied by alpha, which is how the buffer holds them, so the
    // pixels go over unchanged, unlike in SetNativeIcon.
    for (Integer Y = 0; Y < AImage.Height; ++Y)
        for (Integer X = 0; X < AImage.Width; ++X)
            Image->pixels[size_t(Y) * AImage.Width + X] = AImage.Pixel(X, Y);
    const Cursor C = XcursorImageLoadCursor(FImpl->Dpy, Image);
    // The server has its own copy by now, so the cursor outlives the image.
    XcursorImageDestroy(Image);
    return C;
}

void TX11Backend::DestroyCursor(TNativeCursor ACursor)
{
    if (ACursor) XFreeCursor(FImpl->Dpy, Cursor(ACursor));
}

void TX11Backend::SetNativeCursor(TNativeWindow AWindow, TNativeCursor ACursor)
{
    if (!FImpl->Find(Window(AWindow))) return;
    // Without a cursor of its own a window shows that of its parent.
    if (ACursor)
        XDefineCursor(FImpl->Dpy, Window(AWindow), Cursor(ACursor));
    else
        XUndefineCursor(FImpl->Dpy, Window(AWindow));
}

Integer TX11Backend::CursorSize()
{
    const int Size = XcursorGetDefaultSize(FImpl->Dpy);
    return Size > 0 ? Size : 32;
}

// Screen

std::vector<TMonitor> TX11Backend::Monitors()
{
    if (!FImpl->MonitorsValid) FImpl->ReadMonitors();
    return FImpl->MonitorCache;
}

bool TX11Backend::CaptureScreen(const TRect& ARect, uint32_t* ABits)
{
    TImpl& I = *FImpl;
    const TRect Screen = Rect(0, 0, DisplayWidth(I.Dpy, I.Screen), DisplayHeight(I.Dpy, I.Screen));
    const TRect R = TRect::Intersect(ARect, Screen);
    // Everything starts as opaque black, so parts of ARect beyond the screen are defined. Asking
    // the server for them would fail, which is why the request is limited to R.
    std::fill_n(ABits, size_t(ARect.Width()) * ARect.Height(), 0xFF000000);
    if (R.IsEmpty()) return true;
    XImage* Image = XGetImage(I.Dpy, I.Root, R.Left, R.Top, unsigned(R.Width()), unsigned(R.Height()),
                              AllPlanes, ZPixmap);
    if (!Image) return false;
    const Visual* V = DefaultVisual(I.Dpy, I.Screen);
    // Scales a colour channel of any width to 8 bits. For the mask 0xF800 the shift is 11 and the
    // maximum 31, so 31 becomes 255 and 16 becomes 16 * 255 / 31 = 131. An empty mask is caught
    // because counting its trailing zeros is undefined.
    const auto Channel = [](unsigned long APixel, unsigned long AMask) {
        if (!AMask) return 0u;
        const int Shift = __builtin_ctzl(AMask);
        const unsigned long Max = AMask >> Shift;
        return unsigned(((APixel & AMask) >> Shift) * 255 / Max);
    };
    for (Integer Y = 0; Y < R.Height(); ++Y)
        for (Integer X = 0; X < R.Width(); ++X) {
            const unsigned long P = XGetPixel(Image, X, Y);
            // Image coordinates start at R, output coordinates at ARect. If ARect starts at -10
            // and R at 0, the first image column lands in output column 10.
            ABits[size_t(Y + R.Top - ARect.Top) * ARect.Width() + (X + R.Left - ARect.Left)] =
                0xFF000000 | (Channel(P, V->red_mask) << 16) | (Channel(P, V->green_mask) << 8) |
                Channel(P, V->blue_mask);
        }
    XDestroyImage(Image);
    return true;
}

// Clipboard and drag and drop

void TX11Backend::SetClipboard(std::shared_ptr<IDisplayData> AData)
{
    const Atom Clipboard = FImpl->Atom_("CLIPBOARD");
    // Passing no data gives up ownership of the clipboard.
    if (AData)
        FImpl->Selections->Own(Clipboard, std::move(AData));
    else
        FImpl->Selections->Disown(Clipboard);
}

std::shared_ptr<IDisplayData> TX11Backend::Clipboard()
{
    return FImpl->Selections->Current(FImpl->Atom_("CLIPBOARD"), CurrentTime);
}

void TX11Backend::AnswerDrag(Cardinal AEffect)
{
    FImpl->Dnd->Answer(AEffect);
}

std::shared_ptr<IDisplayData> TX11Backend::DragData()
{
    return FImpl->Dnd->Data();
}

TDragPlace TX11Backend::DragTo(TPoint APos, Cardinal AKeys, Cardinal AEffects,
                               const std::shared_ptr<IDisplayData>& AData, Cardinal& AEffect)
{
    return FImpl->Dnd->DragTo(APos, AKeys, AEffects, AData, AEffect);
}

Cardinal TX11Backend::EndDrag(bool ADrop)
{
    return FImpl->Dnd->EndDrag(ADrop);
}

// The loop

int TX11Backend::ConnectionFd()
{
    // Events Xlib has already read no longer make this descriptor readable, which is why Pump goes
    // on until XPending finds nothing more.
    return ConnectionNumber(FImpl->Dpy);
}

void TX11Backend::Flush()
{
    // Requests collect in Xlib's output buffer, so without this they may stay unsent while the
    // program waits.
    XFlush(FImpl->Dpy);
}

void TX11Backend::Pump(std::vector<TNativeEvent>& AEvents)
{
    TImpl& I = *FImpl;
    // Events set aside earlier go first, which keeps them ahead of those still to be read.
    AEvents.insert(AEvents.end(), I.Pending.begin(), I.Pending.end());
    I.Pending.clear();
    while (XPending(I.Dpy) > 0) {
        XEvent Event;
        XNextEvent(I.Dpy, &Event);
        // The order matters: the input method has to see key events first to swallow those that
        // are part of a composition. Whatever the selections or drag and drop claim does not reach
        // Translate.
        if (XFilterEvent(&Event, None) || I.Selections->Handle(Event) || I.Dnd->Handle(Event, AEvents))
            continue;
        I.Translate(Event, AEvents);
    }
}
