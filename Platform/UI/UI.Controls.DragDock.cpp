// The class library's drag and dock of controls: BeginDrag's drag, followed through a capture window of
// its own, the drag messages to the controls under the pointer, and docking into sites and floating.

#include "UI.Controls.h"

#include "UI.Application.h"
#include "UI.ControlMessages.h"
#include "UI.Cursors.h"
#include "UI.DragImageForm.h"
#include "UI.Forms.h"
#include "UI.Input.h"
#include "UI.Screen.h"
#include "UI.Windows.h"

#include <algorithm>
#include <memory>

RTL_DEFINE_CLASS(TDragObject);
RTL_DEFINE_CLASS(TDragControlObject);
RTL_DEFINE_CLASS(TDragDockObject);
RTL_DEFINE_CLASS(TCustomDockForm);

namespace UIDetail {

// The running drag: one at a time.
class TControlDrag
{
public:
    // Runs the start event, so the drag is not yet in CurrentDrag then and Dragging is still false
    // inside the handler.
    TControlDrag(TControl* AControl, bool AImmediate, Integer AThreshold);
    ~TControlDrag();
    TControlDrag(const TControlDrag&) = delete;
    TControlDrag& operator=(const TControlDrag&) = delete;

    [[nodiscard]] TControl* Control() const { return FControl; }
    void MoveTo(TPoint Pos);
    void Done(bool Drop);

private:
    static LRESULT WindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
    [[nodiscard]] bool Docking() const { return FDock != nullptr; }
    // The source the drag messages carry: the control for a drag object of BeginDrag's own.
    [[nodiscard]] TObject* Source() const
    {
        // A start handler that supplied its own drag object gets that object back as the source; a
        // dock drag passes its dock object in either case.
        return FOwnsObject && !Docking() ? static_cast<TObject*>(FControl) : FObject;
    }
    LRESULT SendDrag(TControl* Target, TDragMessage Message, TPoint Pos);
    [[nodiscard]] TWinControl* FindDockSite(TPoint Pos) const;
    void MoveDock(TPoint Pos);
    void MoveDrag(TPoint Pos);
    void ShowDockFrame();

    TControl* FControl;
    TDragObject* FObject = nullptr;
    // Set only for a dock drag, and then the same object as FObject, so only FObject is ever
    // deleted.
    TDragDockObject* FDock = nullptr;
    // True when the start event supplied no object and the drag made one; an object from the
    // handler is not deleted here.
    bool FOwnsObject = false;
    // False until the pointer has gone the threshold distance; a drag that ends before that counts
    // as cancelled.
    bool FStarted;
    TPoint FStart;
    Integer FThreshold;
    // Where the pointer was in the control when the drag started: a floating control keeps it there.
    TPoint FGrip;
    // The last answer of the target under the pointer; it picks the cursor and decides whether the
    // release drops.
    bool FAccepted = false;
    HWND FWindow = nullptr;
    // Where a dock drag would put the control, on the screen.
    std::unique_ptr<TDragImageForm> FDockFrame;
};

} // namespace UIDetail

using UIDetail::TControlDrag;

namespace {

// Holds the running drag, or nullptr. Done empties it before any end event runs, so a handler may
// already begin another drag.
std::unique_ptr<TControlDrag>& CurrentDrag()
{
    static std::unique_ptr<TControlDrag> Drag;
    return Drag;
}

// The control's client area on the screen.
TRect ScreenRectOf(TControl* AControl)
{
    const TPoint Origin = AControl->ClientToScreen({0, 0});
    return Bounds(Origin.X, Origin.Y, AControl->ClientWidth(), AControl->ClientHeight());
}

// Also true when both are the same control.
bool Contains(TControl* AOuter, TControl* AInner)
{
    for (TControl* C = AInner; C; C = C->Parent())
        if (C == AOuter) return true;
    return false;
}

} // namespace

TControlDrag::TControlDrag(TControl* AControl, bool AImmediate, Integer AThreshold)
    : FControl(AControl), FStarted(AImmediate), FThreshold(AThreshold)
{
    // Where the input being handled left the pointer.
    FStart = UIDetail::LastPointerPos();
    // In client coordinates, so that MoveDock can subtract it from the pointer to place the
    // floating frame.
    FGrip = AControl->ScreenToClient(FStart);
    if (AControl->DragKind() == TDragKind::dkDock) {
        TDragDockObject* Object = nullptr;
        AControl->DoStartDock(Object);
        FOwnsObject = !Object;
        FDock = Object ? Object : TDragDockObject::Create(AControl);
        FObject = FDock;
    } else {
        TDragObject* Object = nullptr;
        AControl->DoStartDrag(Object);
        FOwnsObject = !Object;
        FObject = Object ? Object : TDragControlObject::Create(AControl);
    }
    FObject->DragPos = FStart;
    static constexpr const char16_t* ClassName = u"TControlDragCapture";
    if (WNDCLASS Known; !GetClassInfo(ClassName, Known)) RegisterClass({0, &WindowProc, ClassName});
    // An unseen window that holds the pointer: one pixel far off the screens.
    FWindow = CreateWindowEx(WS_EX_TRANSPARENT | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                             ClassName, u"", WS_POPUP, -10000, -10000, 1, 1, nullptr, nullptr);
    ShowWindow(FWindow, SW_SHOWNOACTIVATE);
    SetCapture(FWindow);
}

TControlDrag::~TControlDrag()
{
    // ReleaseCapture makes the window receive WM_CAPTURECHANGED. Done has emptied CurrentDrag by
    // then, so WindowProc passes the message on instead of cancelling again.
    if (GetCapture() == FWindow) ReleaseCapture();
    DestroyWindow(FWindow);
    if (FOwnsObject) delete FObject;
}

LRESULT TControlDrag::WindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive while the window is being created or destroyed find no matching drag
    // and get the default handling.
    TControlDrag* Drag = CurrentDrag().get();
    if (Drag && Drag->FWindow == hWnd) switch (Msg) {
        case WM_MOUSEMOVE:
            // The message's own coordinates are relative to the window far off the screens, so the
            // screen position of the last input is used.
            Drag->MoveTo(UIDetail::LastPointerPos());
            return 0;
        case WM_LBUTTONUP:
            // Catches up when the button came up at a point no move reported, so that target and
            // acceptance belong to the place of the drop.
            if (UIDetail::LastPointerPos() != Drag->FObject->DragPos)
                Drag->MoveTo(UIDetail::LastPointerPos());
            // Done destroys the drag, so Drag must not be used after it.
            Drag->Done(true);
            return 0;
        case WM_RBUTTONDOWN:
            Drag->Done(false);
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the pointer, so the button release would never arrive here; the
            // drag is cancelled.
            if (reinterpret_cast<HWND>(lParam) != hWnd) Drag->Done(false);
            return 0;
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        default:
            break;
        }
    return DefWindowProc(hWnd, Msg, wParam, lParam);
}

LRESULT TControlDrag::SendDrag(TControl* Target, TDragMessage Message, TPoint Pos)
{
    TDragRec Rec{Pos, Source(), Target};
    // Rec lives on the stack: it is valid only while Perform runs, and a receiver must not keep
    // the pointer. Its position stays in screen coordinates.
    return Target->Perform(CM_DRAG, WPARAM(Message), LPARAM(&Rec));
}

TWinControl* TControlDrag::FindDockSite(TPoint Pos) const
{
    // Climbs from the control under the pointer to the nearest site that agrees. Only that control
    // and its parents are asked, so a handler that widens Influence does not attract a pointer
    // that is over other controls.
    for (TControl* C = FindDragTarget(Pos, false); C; C = C->Parent()) {
        auto* Site = dynamic_cast<TWinControl*>(C);
        // Not into itself, nor into the floating host it would leave empty.
        if (!Site || !Site->DockSite() || Contains(FControl, Site) ||
            (Site == FControl->HostDockSite() && FControl->Floating()))
            continue;
        // The site's client area is only the proposal: GetSiteInfo may change the area or refuse
        // through CanDock.
        TRect Influence = ScreenRectOf(Site);
        bool CanDock = Site->Visible() && Site->Enabled();
        Site->GetSiteInfo(FControl, Influence, Pos, CanDock);
        if (CanDock && Influence.Contains(Pos)) return Site;
    }
    return nullptr;
}

void TControlDrag::MoveTo(TPoint Pos)
{
    FObject->DragPos = Pos;
    if (!FStarted) {
        // The larger of the two distances counts. With a threshold of 5 and a start at (100, 100),
        // the pointer at (104, 103) does nothing and at (105, 100) starts the drag. Once started,
        // moving back does not undo it.
        if (std::max(std::abs(Pos.X - FStart.X), std::abs(Pos.Y - FStart.Y)) < FThreshold) return;
        FStarted = true;
    }
    if (Docking())
        MoveDock(Pos);
    else
        MoveDrag(Pos);
    SetCursor(CursorHandle(FObject->GetDragCursor(FAccepted, Pos.X, Pos.Y)));
}

void TControlDrag::MoveDrag(TPoint Pos)
{
    TControl* Target = FindDragTarget(Pos, false);
    // The old target hears of the leave before the new one hears of the enter. Without a target
    // FAccepted becomes false.
    if (Target != FObject->DragTarget) {
        if (FObject->DragTarget) SendDrag(FObject->DragTarget, TDragMessage::dmDragLeave, Pos);
        FObject->DragTarget = Target;
        FAccepted = Target && SendDrag(Target, TDragMessage::dmDragEnter, Pos) != 0;
    }
    // A new target gets the enter and then a move for the same point; the answer to the move is
    // the one that counts.
    if (Target) FAccepted = SendDrag(Target, TDragMessage::dmDragMove, Pos) != 0;
}

void TControlDrag::MoveDock(TPoint Pos)
{
    TWinControl* Site = FindDockSite(Pos);
    auto* Old = static_cast<TWinControl*>(FObject->DragTarget);
    const auto Over = [&](TWinControl* ASite, TDragState AState) {
        const TPoint P = ASite->ScreenToClient(Pos);
        // DockRect is set before the event, so that the handler can replace it with the part of
        // the site the control would take; the frame then shows that.
        FDock->DockRect = ScreenRectOf(ASite);
        bool Accept = true;
        ASite->DockOver(FDock, P.X, P.Y, AState, Accept);
        return Accept;
    };
    if (Old && Old != Site) Over(Old, TDragState::dsDragLeave);
    FObject->DragTarget = Site;
    FAccepted = Site && Over(Site, Old == Site ? TDragState::dsDragMove : TDragState::dsDragEnter);
    // A site that refuses is treated like no site: the target is cleared, and a release there
    // floats the control instead of docking it.
    FDock->Floating = !FAccepted;
    if (FDock->Floating) {
        FDock->DragTarget = nullptr;
        // Keeps the pointer over the same spot of the control: with the pointer at (500, 300), a
        // grip of (20, 10) and an undocked size of 200 by 150, the frame runs from (480, 290) to
        // (680, 440).
        FDock->DockRect =
            Bounds(Pos.X - FGrip.X, Pos.Y - FGrip.Y, FControl->UndockWidth(), FControl->UndockHeight());
    }
    ShowDockFrame();
}

void TControlDrag::ShowDockFrame()
{
    // Made at the first dock move. It has no owner, so FDockFrame alone frees it.
    if (!FDockFrame) FDockFrame.reset(TDragImageForm::Create(nullptr));
    FDockFrame->SetBoundsRect(FDock->DockRect);
    FDockFrame->ShowNoActivate();
}

void TControlDrag::Done(bool Drop)
{
    // Taken off first, so that what the events do cannot end it twice.
    std::unique_ptr<TControlDrag> Self = std::move(CurrentDrag());
    FDockFrame.reset();
    TControl* Target = FObject->DragTarget;
    const TPoint Pos = FObject->DragPos;
    // A press and release without enough movement is a click, not a drop.
    Drop = Drop && FStarted;
    FObject->Cancelling = !Drop;
    if (Docking()) {
        if (Target) {
            const TPoint P = Target->ScreenToClient(Pos);
            auto* Site = static_cast<TWinControl*>(Target);
            // A cancelled drag tells the site that the control leaves, so that it can undo what it
            // showed.
            if (!Drop || !FAccepted) {
                bool Accept = true;
                Site->DockOver(FDock, P.X, P.Y, TDragState::dsDragLeave, Accept);
            } else if (!FControl->HostDockSite() || FControl->HostDockSite()->DoUnDock(Site, FControl)) {
                FDock->Dropped = true;
                Site->DockDrop(FDock, P.X, P.Y);
            }
        } else if (Drop) {
            // ManualFloat asks the present host itself and returns false when that refuses.
            FDock->Dropped = FControl->ManualFloat(FDock->DockRect);
        }
        TControl* DroppedOn = FDock->Dropped ? Target : nullptr;
        // The end event gets coordinates relative to the target, or screen coordinates when there
        // is none, as after floating.
        const TPoint P = DroppedOn ? DroppedOn->ScreenToClient(Pos) : Pos;
        FControl->DoEndDock(DroppedOn, P.X, P.Y);
    } else {
        const bool Dropped = Drop && Target && FAccepted;
        // Enter is matched by either a drop or a leave, never both.
        if (Target && !Dropped) SendDrag(Target, TDragMessage::dmDragLeave, Pos);
        FObject->Dropped = Dropped;
        const TPoint P = Dropped ? Target->ScreenToClient(Pos) : Pos;
        if (Dropped) SendDrag(Target, TDragMessage::dmDragDrop, Pos);
        FControl->DoEndDrag(Dropped ? Target : nullptr, P.X, P.Y);
    }
    SetCursor(CursorHandle(crDefault));
}

// ---- Drag objects ----

TCursor TDragObject::GetDragCursor(bool Accepted, Integer, Integer)
{
    return Accepted ? crDrag : crNoDrop;
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, Integer, Integer)
{
    // Control is tested because a drag object may carry none.
    return Accepted && Control ? Control->DragCursor() : crNoDrop;
}

TCursor TDragDockObject::GetDragCursor(bool, Integer, Integer)
{
    // A dock drag shows its answer through the frame, not through the cursor.
    return crDefault;
}

// ---- Dragging ----

void TControl::BeginDrag(bool Immediate, Integer Threshold)
{
    // A call during a running drag is ignored, whichever control makes it. A negative Threshold
    // stands for the mouse's own setting.
    if (CurrentDrag()) return;
    if (Threshold < 0) Threshold = Mouse()->DragThreshold();
    CurrentDrag() = std::make_unique<TControlDrag>(this, Immediate, Threshold);
    // An immediate drag looks for its target at once instead of waiting for the next mouse move.
    if (Immediate && CurrentDrag()) CurrentDrag()->MoveTo(UIDetail::LastPointerPos());
}

void TControl::EndDrag(bool Drop)
{
    // Ends the drag only when this control is the one being dragged; CancelDrag ends it for any
    // control.
    if (Dragging()) CurrentDrag()->Done(Drop);
}

bool TControl::Dragging() const
{
    return CurrentDrag() && CurrentDrag()->Control() == this;
}

void TControl::DoStartDock(TDragDockObject*& DragObject)
{
    if (OnStartDock) OnStartDock(this, DragObject);
}

void TControl::DoEndDock(TObject* Target, Integer X, Integer Y)
{
    if (OnEndDock) OnEndDock(this, Target, X, Y);
}

void CancelDrag()
{
    if (CurrentDrag()) CurrentDrag()->Done(false);
}

bool IsDragging()
{
    return CurrentDrag() != nullptr;
}

// ---- Docking ----

bool TControl::Floating() const
{
    // Either the control sits in a floating host, or it is itself a dockable form without a
    // parent.
    return dynamic_cast<TCustomDockForm*>(FHostDockSite) != nullptr ||
           (!FParent && FDragKind == TDragKind::dkDock && dynamic_cast<const TCustomForm*>(this));
}

// Moves the control without asking the old host; callers that respect its refusal call DoUnDock
// first. ARect is in screen coordinates, and without a site it becomes the bounds as it is.
void TControl::Dock(TWinControl* NewDockSite, const TRect& ARect)
{
    if (FHostDockSite) {
        auto& Clients = FHostDockSite->FDockClients;
        Clients.erase(std::remove(Clients.begin(), Clients.end(), this), Clients.end());
    }
    FHostDockSite = NewDockSite;
    if (!NewDockSite) {
        SetParent(nullptr);
        SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
        return;
    }
    // Remembered before the site resizes the control, and only while still 0: a panel of 300 by
    // 200 squeezed into a narrow site floats again at 300 by 200.
    if (FUndockWidth == 0) FUndockWidth = Width();
    if (FUndockHeight == 0) FUndockHeight = Height();
    NewDockSite->FDockClients.push_back(this);
    SetParent(NewDockSite);
    const TPoint Origin = NewDockSite->ScreenToClient(ARect.TopLeft());
    SetBounds(Origin.X, Origin.Y, ARect.Width(), ARect.Height());
}

bool TControl::ManualDock(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide)
{
    // No site means floating where the control now stands, at its undocked size.
    if (!NewDockSite)
        return ManualFloat(
            Bounds(ClientToScreen({0, 0}).X, ClientToScreen({0, 0}).Y, UndockWidth(), UndockHeight()));
    // Asked before anything changes, so a refusal leaves the control where it was. The new site is
    // not asked through DockOver.
    if (FHostDockSite && !FHostDockSite->DoUnDock(NewDockSite, this)) return false;
    const std::unique_ptr<TDragDockObject> Object(TDragDockObject::Create(this));
    Object->DockRect = ScreenRectOf(NewDockSite);
    Object->DropOnControl = DropControl;
    Object->DropAlign = ControlSide;
    Object->DragTarget = NewDockSite;
    Object->Floating = false;
    Object->Dropped = true;
    // There is no pointer here, so the site's centre serves as the drop point.
    const TPoint Centre = NewDockSite->ClientRect().CenterPoint();
    NewDockSite->DockDrop(Object.get(), Centre.X, Centre.Y);
    return true;
}

bool TControl::ManualFloat(const TRect& ScreenPos)
{
    if (FHostDockSite && !FHostDockSite->DoUnDock(nullptr, this)) return false;
    // A form can stand on the desktop by itself; any other control needs a host form around it.
    if (dynamic_cast<TCustomForm*>(this)) {
        Dock(nullptr, ScreenPos);
        SetAlign(TAlign::alNone);
        return true;
    }
    TWinControl* Host = CreateFloatingDockSite(ScreenPos);
    // The control takes the host's client area, and alClient then keeps it filling the host when
    // the user resizes that.
    Dock(Host, ScreenRectOf(Host));
    SetAlign(TAlign::alClient);
    Host->Show();
    return true;
}

TWinControl* TControl::CreateFloatingDockSite(const TRect& Bounds)
{
    auto* Host = TCustomDockForm::Create(Application());
    Host->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    // SetBounds gives the position; this then makes the inside, not the outside, as large as
    // asked. For 200 by 150 the client area gets that size and the borders come on top.
    Host->SetClientSize(Bounds.Size());
    return Host;
}

void TWinControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock)
{
    if (OnGetSiteInfo) OnGetSiteInfo(this, Client, InfluenceRect, MousePos, CanDock);
}

// Callers pass Accept as true, so a site without a handler accepts every control.
void TWinControl::DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)
{
    if (OnDockOver) OnDockOver(this, Source, X, Y, State, Accept);
}

void TWinControl::DockDrop(TDragDockObject* Source, Integer X, Integer Y)
{
    TControl* Client = Source->Control;
    Client->Dock(this, Source->DockRect);
    // A drop that names no side fills the whole site. The event comes last, so its handler finds
    // the control docked and may rearrange it.
    Client->SetAlign(Source->DropAlign == TAlign::alNone ? TAlign::alClient : Source->DropAlign);
    if (OnDockDrop) OnDockDrop(this, Source, X, Y);
}

bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client)
{
    bool Allow = true;
    if (OnUnDock) OnUnDock(this, Client, NewTarget, Allow);
    return Allow;
}

TCustomDockForm::TCustomDockForm(TComponent* AOwner) : TCustomForm(AOwner)
{
    SetBorderStyle(TFormBorderStyle::bsSizeToolWin);
    // Lets further controls be docked into the floating window.
    SetDockSite(true);
}

// Called while the client is still in the list, so a count of 1 means that the last one is
// leaving. Release only posts a message, so the form lives on until the client has been moved out.
bool TCustomDockForm::DoUnDock(TWinControl* NewTarget, TControl* Client)
{
    if (!inherited::DoUnDock(NewTarget, Client)) return false;
    // Emptied once the client has gone.
    if (DockClientCount() == 1) Release();
    return true;
}
