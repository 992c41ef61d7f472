/*
 * Connects skin windows to the window layer: how they reach the screen, how they answer its
 * messages and how a fixed toolbar reserves its screen edge. A top-level window is shown in one of
 * two ways, as a layered picture with its own transparency or as an ordinary window cut to a
 * region; UpdateShape switches between them and records the result in flags that later calls read.
 * WndProc sends messages to the handlers, mostly around the base class. The toolbar registers its
 * bar first, and then Reposition negotiates the rectangle and moves the window.
 */
#include "VOZ.Forms.Impl.Win32.h"

#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"

#include "ZOL.Graphics.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.AppBars.h"
#include "UI.Focus.h"
#include "UI.MessageQueue.h"
#include "UI.Painting.h"
#include "UI.Windows.h"

#include "Graphics.Blits.h"

#include <vector>

RTL_DEFINE_CLASS(TVOZWin32FormToolbar);
RTL_DEFINE_CLASS(TVOZBaseFormImpl);
RTL_DEFINE_CLASS(TVOZFloatArrowImpl);

namespace {

// Sent by the class library when a popup's window goes; a skin window has nothing to do then.
constexpr UINT CM_POPUPHWNDDESTROY = 45128;

// Null for a missing buffer or one of another kind; the callers test for it and then draw nothing.
HDC PictureDC(TVOZRenderBuffer* ABuffer)
{
    auto* Buffer = dynamic_cast<TVOZRenderBufferWin32*>(ABuffer);
    return Buffer ? Buffer->Handle() : nullptr;
}

// The toolbar's edges (left, right, top, bottom) as the window layer's.
Cardinal AppBarEdge(Byte AEdge)
{
    // A table is needed because the two numberings differ: edge 1 is the right one here, while
    // ABE_TOP has the value 1.
    static constexpr Cardinal Edges[] = {ABE_LEFT, ABE_RIGHT, ABE_TOP, ABE_BOTTOM};
    return AEdge < 4 ? Edges[AEdge] : ABE_LEFT;
}

} // namespace

// Collects each row's stretches of sufficiently opaque pixels as rectangles one pixel high and
// builds a region of them. A row with alpha 0, 200, 255, 0 gives one rectangle from 1 to 3. The
// caller receives the handle.
HRGN voRegionFromAlpha(const TZOLBaseDib& APicture)
{
    std::vector<TRect> Runs;
    const TZOLPixel32* Pixels = APicture.Colors();
    const Integer W = APicture.Width(), H = APicture.Height();
    for (Integer Y = 0; Pixels && Y < H; ++Y) {
        const TZOLPixel32* Row = Pixels + size_t(Y) * size_t(W);
        Integer Start = -1;
        // Runs one step past the row, where Inside is false, so that a stretch touching the right
        // border is closed too.
        for (Integer X = 0; X <= W; ++X) {
            // A region knows no partial transparency, so half opacity is the dividing line: 127 is
            // cut away and 128 stays.
            const bool Inside = X < W && Row[X].A >= 128;
            if (Inside && Start < 0) Start = X;
            if (!Inside && Start >= 0) {
                Runs.push_back(TRect(Start, Y, X, Y + 1));
                Start = -1;
            }
        }
    }
    // A null region would lift the cut and show the full rectangle, so an entirely transparent
    // picture gets a single pixel instead.
    if (Runs.empty()) return CreateRectRgn(0, 0, 1, 1);
    TZOLRegionData Data(Integer(Runs.size()));
    std::copy(Runs.begin(), Runs.end(), Data.Rects());
    return Data.CreateHandle();
}

// ---- TVOZWin32FormToolbar ----

TVOZWin32FormToolbar::~TVOZWin32FormToolbar()
{
    // The registration goes by window handle, so it can be withdrawn only while the handle exists.
    if (FAppBarRegistered && Form()->HandleAllocated()) {
        APPBARDATA Data;
        Data.hWnd = Form()->Handle();
        SHAppBarMessage(ABM_REMOVE, &Data);
    }
}

UINT TVOZWin32FormToolbar::CallbackMessage()
{
    // The number is assigned at run time and asked for once. Not being a constant, it cannot be a
    // case label and is compared in WndProc before the switch.
    static const UINT Message = RegisterWindowMessage(u"WM_APPBARCALLBACK");
    return Message;
}

bool TVOZWin32FormToolbar::IsStateSupported(Byte AState)
{
    if (AState == StateFixed) return AppBarsSupported();
    return TVOZFormToolBar::IsStateSupported(AState);
}

void TVOZWin32FormToolbar::UpdateAppBar()
{
    TVOZBaseForm* W = Form();
    // The band is reserved only while a fixed bar is really on show: a hidden window, a child, a
    // closing program or a skin being changed gives it up.
    const bool Wanted =
        IsFixed() && W->TControl::Visible() && !W->Parent() && !VOZManager()->Closing() && !W->SkinUpdating();
    if (!W->HandleAllocated() || Wanted == FAppBarRegistered) return;
    // Reposition takes the bar's thickness from these margins, so they must be current before it
    // runs.
    W->CalculateContentMargins();
    APPBARDATA Data;
    Data.hWnd = W->Handle();
    Data.uCallbackMessage = CallbackMessage();
    // A refused registration leaves the flag false, so the next call tries again. Removal leaves
    // it false whatever the answer.
    FAppBarRegistered = SHAppBarMessage(Wanted ? ABM_NEW : ABM_REMOVE, &Data) != 0 && Wanted;
    FLastBarRect = {};
    if (FAppBarRegistered) Reposition();
}

TRect TVOZWin32FormToolbar::ComputedBarRect()
{
    // From the monitor's edge: the window layer leaves out what the other bars reserve, and this bar's
    // own band is no longer in the work area.
    TRect R = TVOZToolbarHelper::GetBarRect(Monitor(), Form()->ContentMargins(), true, BarSize());
    const TRect& M = Form()->ContentMargins();
    // Takes both margins off the thickness at the inner side and leaves the screen edge alone: a
    // left bar from 0 to 116 with margins of 8 becomes 0 to 100. The invisible margins thus
    // reserve no screen space.
    switch (Monitor().Edge) {
    case TVOZMonitorRef::EdgeLeft:
        R.Right -= M.Left + M.Right;
        break;
    case TVOZMonitorRef::EdgeRight:
        R.Left += M.Left + M.Right;
        break;
    case TVOZMonitorRef::EdgeTop:
        R.Bottom -= M.Top + M.Bottom;
        break;
    default:
        R.Top += M.Top + M.Bottom;
        break;
    }
    return R;
}

void TVOZWin32FormToolbar::GetBarRect(TRect& ARect)
{
    if (!FAppBarRegistered) {
        TVOZFormToolBar::GetBarRect(ARect);
        return;
    }
    // An empty rectangle marks a registered bar whose position has not been settled yet; the
    // computed one stands in until Reposition stores the real one.
    if (FLastBarRect.IsEmpty()) FLastBarRect = ComputedBarRect();
    const TRect& M = Form()->ContentMargins();
    // Puts the margins back outside the reserved band, so that the content fills it exactly: 0 to
    // 100 with margins of 8 becomes -8 to 108.
    ARect = TRect(FLastBarRect.Left - M.Left, FLastBarRect.Top - M.Top, FLastBarRect.Right + M.Right,
                  FLastBarRect.Bottom + M.Bottom);
}

void TVOZWin32FormToolbar::Reposition()
{
    if (!FAppBarRegistered) return;
    const TRect Wanted = ComputedBarRect();
    APPBARDATA Data;
    Data.hWnd = Form()->Handle();
    Data.uEdge = AppBarEdge(Monitor().Edge);
    Data.rc = Wanted;
    SHAppBarMessage(ABM_QUERYPOS, &Data);
    // The bar's thickness back on its inner side.
    switch (Monitor().Edge) {
    // The query may push the outer edge inwards to make room for other bars. If a left bar wanting
    // 0 to 100 comes back starting at 40, its right edge has to become 140 to keep the width.
    case TVOZMonitorRef::EdgeLeft:
        Data.rc.Right = Data.rc.Left + Wanted.Width();
        break;
    case TVOZMonitorRef::EdgeRight:
        Data.rc.Left = Data.rc.Right - Wanted.Width();
        break;
    case TVOZMonitorRef::EdgeTop:
        Data.rc.Bottom = Data.rc.Top + Wanted.Height();
        break;
    default:
        Data.rc.Top = Data.rc.Bottom - Wanted.Height();
        break;
    }
    SHAppBarMessage(ABM_SETPOS, &Data);
    FRegisteredEdge = Monitor().Edge;
    // Read back after the call, which may have adjusted it. GetBarRect below works from this
    // value, so it has to be stored first.
    FLastBarRect = Data.rc;
    TRect R;
    GetBarRect(R);
    Form()->SetBoundsRect(R);
}

// ---- TVOZBaseFormImpl ----

TVOZFormToolBar* TVOZBaseFormImpl::CreateToolBar()
{
    return TVOZWin32FormToolbar::Create(this);
}

TVOZWin32FormToolbar* TVOZBaseFormImpl::Win32ToolBar() const
{
    // The cast holds because CreateToolBar above makes no other class.
    return static_cast<TVOZWin32FormToolbar*>(ToolBar());
}

bool TVOZBaseFormImpl::IsLayered()
{
    // A setting for the whole program that says nothing about this window; code that needs a
    // layered top-level window tests Parent() as well.
    return VOZManager()->LayeredWindows;
}

void TVOZBaseFormImpl::CreateParams(TCreateParams& AParams)
{
    TVOZBaseForm::CreateParams(AParams);
    // The skin draws its own frame, so the system's caption and sizing border are removed, for
    // child windows too.
    AParams.Style &= ~(WS_CLIPCHILDREN | WS_CAPTION | WS_THICKFRAME);
    if (Parent()) return;
    AParams.Style |= WS_POPUP;
    // Set whatever the current mode is; UpdateShape takes it away again if windows are not
    // layered.
    AParams.ExStyle |= WS_EX_LAYERED;
}

// Leaves the window in one of three conditions: layered, cut to a region, or neither for a child.
// The flags remember what was applied, so a region is removed only where one was set.
void TVOZBaseFormImpl::UpdateShape(TVOZRenderBuffer* ABuffer)
{
    if (!HandleAllocated()) return;
    const bool Layered = IsLayered() && !Parent();
    const LONG_PTR ExStyle = GetWindowLongPtr(Handle(), GWL_EXSTYLE);
    if (bool(ExStyle & WS_EX_LAYERED) != Layered)
        SetWindowLongPtr(Handle(), GWL_EXSTYLE,
                         Layered ? ExStyle | WS_EX_LAYERED : ExStyle & ~LONG_PTR(WS_EX_LAYERED));
    FFrameFlags = Layered ? FFrameFlags | LayeredApplied : FFrameFlags & ~LayeredApplied;
    if (!Layered && !Parent()) {
        // The region comes from the picture's alpha, so without a picture the previous cut stays
        // in force.
        if (!ABuffer) return;
        // The picture being put on screen now is cut already: no repaint of it.
        SetWindowRgn(Handle(), voRegionFromAlpha(*ABuffer), false);
        FFrameFlags |= RegionApplied;
    } else if (FFrameFlags & RegionApplied) {
        SetWindowRgn(Handle(), nullptr, false);
        FFrameFlags &= ~RegionApplied;
    }
}

void TVOZBaseFormImpl::PresentLayered(TVOZRenderBuffer* ABuffer)
{
    if (!HandleAllocated() || !ABuffer) return;
    // Picture, position and opacity go to the screen in one call.
    if (HDC DC = PictureDC(ABuffer)) zoUpdateLayeredWindow(Handle(), DC, BoundsRect(), Alpha());
}

void TVOZBaseFormImpl::AlphaChanged()
{
    // A new opacity needs no new rendering: the existing picture is presented again. Before
    // UpdateShape has applied layering, the base class handles the change.
    if (HandleAllocated() && IsLayered() && !Parent() && (FFrameFlags & LayeredApplied)) {
        PresentLayered(Picture());
        return;
    }
    TVOZBaseForm::AlphaChanged();
}

bool TVOZBaseFormImpl::RestoresToMaximized()
{
    if (!HandleAllocated()) return false;
    WINDOWPLACEMENT Placement;
    return GetWindowPlacement(Handle(), Placement) && (Placement.flags & WPF_RESTORETOMAXIMIZED);
}

void TVOZBaseFormImpl::ApplyNormalBounds()
{
    if (!HandleAllocated()) return;
    WINDOWPLACEMENT Placement;
    if (!GetWindowPlacement(Handle(), Placement)) return;
    // Changes the position the window will return to, not the present one, so a minimized or
    // maximized window is not disturbed. The rest of the placement is written back as read.
    Placement.rcNormalPosition = PlaceAnchors()->Apply(Placement.rcNormalPosition);
    SetWindowPlacement(Handle(), Placement);
}

void TVOZBaseFormImpl::UpdateMaximizedInset()
{
    // The frame that another system puts outside the monitor does not exist here.
}

void TVOZBaseFormImpl::ApplyStayOnTop()
{
    if (!HandleAllocated() || !TControl::Visible()) return;
    constexpr UINT Keep = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
    // Goes topmost first even if it is not to stay so: leaving that state puts the window above
    // the ordinary ones without activating it. An auto-hiding toolbar remains topmost regardless
    // of the stay-on-top setting.
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, Keep);
    if (!IsStayOnTop() && !ToolBar()->IsAutoHide()) SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, Keep);
}

void TVOZBaseFormImpl::Restore()
{
    // Sent as a message so that it passes through SysCommand, which also reapplies the anchors.
    if (WindowState() == TWindowState::wsMinimized) Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
    if (ToolBar()->Active()) Show();
    if (HandleAllocated()) SetForegroundWindow(Handle());
}

void TVOZBaseFormImpl::UpdateFrame()
{
    if (!HandleAllocated() || !Visible()) return;
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TVOZBaseFormImpl::PaintMessage(TMessage& AMessage)
{
    // A caller with its own device context gets the picture as it stands, without a new rendering.
    if (HDC Target = reinterpret_cast<HDC>(AMessage.WParam); Target && !Docked()) {
        if (DrawDoubledPicture(Target)) return;
        TVOZRenderBuffer* Picture = this->Picture();
        HDC Source = PictureDC(Picture);
        if (!Source) return;
        // A layered picture carries transparency and has to be blended; otherwise a plain copy
        // will do.
        if (IsLayered())
            ::AlphaBlend(Target, 0, 0, Picture->Width(), Picture->Height(), Source, 0, 0, Picture->Width(),
                         Picture->Height(), BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
        else
            BitBlt(Target, 0, 0, Picture->Width(), Picture->Height(), Source, 0, 0, SRCCOPY);
        return;
    }
    PAINTSTRUCT Paint;
    BeginPaint(Handle(), Paint);
    // The design desktop draws its children into its own paint, guidelines above them.
    if (IsDesignChild()) {
        EndPaint(Handle(), Paint);
        return;
    }
    if (IsLayered() && !Parent()) {
        // The layered picture goes on screen by itself, after the window layer's paint is done.
        EndPaint(Handle(), Paint);
        RenderAndPresent(false);
        return;
    }
    // Renders before the picture is fetched, so that the copy below shows the current state.
    RenderAndPresent(false);
    if (HDC Source = PictureDC(Picture()))
        BitBlt(Paint.hdc, 0, 0, Picture()->Width(), Picture()->Height(), Source, 0, 0, SRCCOPY);
    EndPaint(Handle(), Paint);
}

void TVOZBaseFormImpl::DisplayChanged(TMessage& AMessage)
{
    // The anchors are applied before the bar is repositioned, so for a registered bar the
    // negotiated rectangle has the last word. Listeners are told once the place is settled.
    TVOZBaseForm::WndProc(AMessage);
    UpdateMaximizedInset();
    ReapplyAnchors();
    Win32ToolBar()->Reposition();
    Perform(VOZ_NOTIFY, VOZN_RESIZED, 0);
}

void TVOZBaseFormImpl::SysCommand(TMessage& AMessage)
{
    // The system uses the low four bits for itself, so they are masked out: 0xF032 still counts as
    // SC_MAXIMIZE, 0xF030.
    switch (AMessage.WParam & 0xFFF0) {
    case SC_MAXIMIZE:
        Maximize();
        return;
    case SC_RESTORE:
        if (WindowState() == TWindowState::wsMinimized) {
            TVOZBaseForm::WndProc(AMessage);
            ReapplyAnchors();
        } else if (WindowState() == TWindowState::wsMaximized) {
            RestoreNormal(NormalBounds().TopLeft(), nullptr);
            if (Flags() & voffSnapPending) TVOZBaseForm::WndProc(AMessage);
        } else {
            TVOZBaseForm::WndProc(AMessage);
        }
        return;
    default:
        TVOZBaseForm::WndProc(AMessage);
    }
}

void TVOZBaseFormImpl::Sized(TMessage& AMessage)
{
    // A maximized window cannot stand at an edge as a toolbar, so that state ends before the base
    // class handles the size.
    if (AMessage.WParam == SIZE_MAXIMIZED) ToolBar()->Deactivate();
    TVOZBaseForm::WndProc(AMessage);
    // No picture is needed here, because only the region of a window that is not layered is made
    // from one.
    if (IsLayered()) UpdateShape(nullptr);
    // Done before the notice, so that whoever receives it finds margins that fit the new size.
    CalculateContentMargins();
    Perform(VOZ_NOTIFY, VOZN_RESIZED, 0);
}

void TVOZBaseFormImpl::WndProc(TMessage& AMessage)
{
    const UINT Msg = AMessage.Msg;
    if (Msg == WM_NCPAINT && IsLayered()) return;
    if (Msg == WM_MOUSEMOVE) {
        // Repeats are told on the screen: a window dragged along gives a new pointer the same client point.
        const TPoint At = ClientToScreen(PointFromLParam(AMessage.LParam));
        if (At == FLastMousePos) return;
        FLastMousePos = At;
    }
    if (Msg == TVOZWin32FormToolbar::CallbackMessage()) {
        if (AMessage.WParam == ABN_POSCHANGED) Win32ToolBar()->Reposition();
        return;
    }
    switch (Msg) {
    case CM_VISIBLECHANGED:
        TVOZBaseForm::WndProc(AMessage);
        // Comes after the base class, once the change of visibility has been handled.
        ToolBar()->Reactivate();
        return;
    case CM_ACTIVATE:
        TVOZBaseForm::WndProc(AMessage);
        RestoreFocus();
        return;
    case CM_POPUPHWNDDESTROY:
        return;
    case WM_ERASEBKGND:
        // Reports the background as erased, which avoids a flash of plain colour before the
        // picture is drawn.
        AMessage.Result = 1;
        return;
    case WM_KILLFOCUS:
        // Noted before the base class handles the loss; RestoreFocus is called when focus or
        // activation returns.
        SaveFocus();
        TVOZBaseForm::WndProc(AMessage);
        return;
    case WM_DISPLAYCHANGE:
    case WM_SETTINGCHANGE:
        DisplayChanged(AMessage);
        return;
    case WM_DWMCOMPOSITIONCHANGED:
        // The native window was made anew: the whole picture again.
        TVOZBaseForm::WndProc(AMessage);
        RenderAndPresent(true);
        RepaintFully();
        return;
    case WM_NCACTIVATE:
        TVOZBaseForm::WndProc(AMessage);
        SetActive(AMessage.WParam != 0);
        return;
    case WM_NCCALCSIZE:
        // Leaves the proposed rectangle unchanged, so the client area covers the whole window and
        // no system frame remains.
        AMessage.Result = 0;
        return;
    case WM_NCHITTEST:
        // The whole surface counts as client area, so the system starts no move or resize from a
        // border or caption of its own.
        AMessage.Result = HTCLIENT;
        return;
    case WM_PAINT:
    case WM_PRINT:
    case WM_PRINTCLIENT:
        PaintMessage(AMessage);
        return;
    case WM_SETFOCUS:
        TVOZBaseForm::WndProc(AMessage);
        RestoreFocus();
        return;
    case WM_SIZE:
        Sized(AMessage);
        return;
    case WM_SYSCOMMAND:
        SysCommand(AMessage);
        return;
    case WM_WINDOWPOSCHANGING:
        // The window layer may try to show a window whose Visible is still false; the request is
        // turned into hiding before it takes effect.
        if (auto* Pos = reinterpret_cast<WINDOWPOS*>(AMessage.LParam);
            Pos && (Pos->flags & SWP_SHOWWINDOW) && !Visible())
            Pos->flags = (Pos->flags & ~SWP_SHOWWINDOW) | SWP_HIDEWINDOW;
        TVOZBaseForm::WndProc(AMessage);
        return;
    case WM_WINDOWPOSCHANGED:
        TVOZBaseForm::WndProc(AMessage);
        // A native window made at showing starts empty.
        if (auto* Pos = reinterpret_cast<WINDOWPOS*>(AMessage.LParam);
            Pos && (Pos->flags & SWP_SHOWWINDOW) && IsLayered() && !Parent())
            PresentLayered(Picture());
        return;
    default:
        TVOZBaseForm::WndProc(AMessage);
    }
    // Non-client painting and activation repaint a window that draws through the window layer.
    if ((Msg == 133 || Msg == 134 || Msg == 136 || Msg == 174 || Msg == 175) && !IsLayered()) Invalidate();
}

// ---- TVOZFloatArrowImpl ----

void TVOZFloatArrowImpl::CreateParams(TCreateParams& AParams)
{
    TVOZCustomFloatArrow::CreateParams(AParams);
    // Replaces the inherited style instead of adding to it. With no parent and no activation, the
    // arrow floats above other windows without taking the focus.
    AParams.Style = WS_POPUP;
    AParams.ExStyle |= WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOPMOST;
    AParams.WndParent = nullptr;
}

void TVOZFloatArrowImpl::HideArrow()
{
    // The test keeps a hide from creating a native window merely to conceal it.
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

void TVOZFloatArrowImpl::ShowArrow()
{
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Follows the call above, whose use of Handle() ensures there is a window to present to;
    // PresentArrow itself gives up without one.
    PresentArrow();
}

void TVOZFloatArrowImpl::PresentArrow()
{
    // An empty client area leaves nothing to draw, so the arrow keeps its last picture.
    if (!HandleAllocated() || ClientWidth() < 1 || ClientHeight() < 1) return;
    TZOLDib Dib(ClientWidth(), ClientHeight());
    // Drawn into a temporary bitmap with picture 1 at the far edge and 0 otherwise. The bitmap
    // lives until the call below has passed it on.
    Glyph()->Draw(Dib.GetCanvas(), Dib.GetClientRect(), IsFarEdge() ? 1 : 0, 255);
    zoUpdateLayeredWindow(Handle(), Dib.Handle(), BoundsRect(), 255);
}
