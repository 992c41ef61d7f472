// The control tree, the message switch, the properties and their notifications, and streaming.

#include "UI.Controls.h"

#include "UI.Application.h"
#include "UI.Forms.h"
#include "UI.Gestures.h"
#include "UI.Menus.h"
#include "UI.Screen.h"

#include "RTL.Filer.h"

#include <algorithm>
#include <iterator>

// Keeps parent and child controls linked and carries changes of a control's state to whatever
// depends on them. A typical setter stores its value and calls Perform, which goes through
// WindowProc, WndProc and Dispatch to a virtual handler; windowed controls pass colour, font and
// hint changes down as CM_PARENT messages. SetParent moves a control by calling RemoveControl on
// the old parent and InsertControl on the new one, and these two maintain the child lists. During
// stream reading the parent notifications are held back, and ReadState sends them afterwards.
// Margins, constraints, padding and fonts report through OnChange handlers that the constructors
// connect.
RTL_PUBLISH(TSizeConstraints)
{
    P.Property(u"MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
    P.Property(u"MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
    P.Property(u"MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
    P.Property(u"MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
}

// The published default of 3 has to agree with the 3 that the public TMargins constructor passes
// on; change both together.
RTL_PUBLISH(TMargins)
{
    P.Property(u"Left", &TMargins::Left, &TMargins::SetLeft).Default(3);
    P.Property(u"Top", &TMargins::Top, &TMargins::SetTop).Default(3);
    P.Property(u"Right", &TMargins::Right, &TMargins::SetRight).Default(3);
    P.Property(u"Bottom", &TMargins::Bottom, &TMargins::SetBottom).Default(3);
}

// TPadding inherits its accessors from TMargins but starts at 0, so it publishes its own defaults
// to match its constructor.
RTL_PUBLISH(TPadding)
{
    P.Property(u"Left", &TPadding::Left, &TPadding::SetLeft).Default(0);
    P.Property(u"Top", &TPadding::Top, &TPadding::SetTop).Default(0);
    P.Property(u"Right", &TPadding::Right, &TPadding::SetRight).Default(0);
    P.Property(u"Bottom", &TPadding::Bottom, &TPadding::SetBottom).Default(0);
}

// The properties every control streams; descendants publish the rest of what they show.
RTL_PUBLISH(TControl)
{
    // Each of these four setters calls SetBounds with the other three values as they stand, so a
    // control being read passes through partly set bounds.
    P.Property(u"Left", &TControl::Left, &TControl::SetLeft);
    P.Property(u"Top", &TControl::Top, &TControl::SetTop);
    P.Property(u"Width", &TControl::Width, &TControl::SetWidth);
    P.Property(u"Height", &TControl::Height, &TControl::SetHeight);
    P.Property(u"Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault);
    P.Property(u"Hint", &TControl::Hint, &TControl::SetHint);
    P.Property(u"Margins", &TControl::Margins, &TControl::SetMargins);
    P.Property(u"AlignWithMargins", &TControl::AlignWithMargins, &TControl::SetAlignWithMargins)
        .Default(false);
}

RTL_REGISTER_CLASS(TWinControl);
RTL_REGISTER_CLASS(TCustomControl);
RTL_REGISTER_CLASS(TGraphicControl);

namespace {

// The numbers repeat the cr constants of the header as plain integers, so a number changed there
// must be changed here too.
constexpr TIdentMapEntry CursorNames[] = {
    {0, u"crDefault"},    {-1, u"crNone"},     {-2, u"crArrow"},      {-3, u"crCross"},
    {-4, u"crIBeam"},     {-6, u"crSizeNESW"}, {-7, u"crSizeNS"},     {-8, u"crSizeNWSE"},
    {-9, u"crSizeWE"},    {-10, u"crUpArrow"}, {-11, u"crHourGlass"}, {-12, u"crDrag"},
    {-13, u"crNoDrop"},   {-14, u"crHSplit"},  {-15, u"crVSplit"},    {-18, u"crNo"},
    {-19, u"crAppStart"}, {-20, u"crHelp"},    {-21, u"crHandPoint"}, {-22, u"crSizeAll"}};

// Streams name the standard cursors.
[[maybe_unused]] const bool CursorNamesRegistered = [] {
    // The call sits in the initializer of a constant so that it runs during static initialization.
    // The first function turns a name into its number for reading, the second a number into its
    // name for writing.
    RegisterIntegerConsts(
        TypeInfo<TCursor>(),
        [](UnicodeStringView Ident, Integer& Value) { return IdentToInt(Ident, Value, CursorNames); },
        [](Integer Value, UnicodeString& Ident) { return IntToIdent(Value, Ident, CursorNames); });
    return true;
}();

// Also raised when the new parent lies somewhere inside the control, not just when it is the
// control itself.
constexpr const char16_t* SControlParentSetToSelf = u"A control cannot have itself as its parent";

bool IsLoading(const TComponent* AComponent)
{
    return AComponent->ComponentState().Contains(TComponentStateItem::csLoading);
}

} // namespace

// ---- Size constraints and margins ----

void TSizeConstraints::Assign(TPersistent* Source)
{
    // The cast gives nullptr for a null Source as well as for another class, and both cases go to
    // the inherited Assign.
    auto* Other = dynamic_cast<TSizeConstraints*>(Source);
    if (!Other) return inherited::Assign(Source);
    // Copying the fields directly, not through the setters, gives one OnChange for all four
    // limits. The source's values have already been through Change, so they need no clamping.
    // Unlike Change, this notifies even when nothing differs.
    FMaxHeight = Other->FMaxHeight;
    FMaxWidth = Other->FMaxWidth;
    FMinHeight = Other->FMinHeight;
    FMinWidth = Other->FMinWidth;
    if (OnChange) OnChange(this);
}

TPersistent* TSizeConstraints::GetOwner()
{
    return FControl;
}

// Shared body of the four setters; Field refers to the member being set. A negative value becomes
// 0, which means no limit: setting -5 on a limit that is already 0 therefore counts as no change
// and sends no OnChange.
void TSizeConstraints::Change(Integer& Field, Integer Value)
{
    Value = std::max(Value, 0);
    if (Field == Value) return;
    Field = Value;
    if (OnChange) OnChange(this);
}

TMargins::TMargins(TControl* AControl, Integer ADefault)
    : FControl(AControl), FLeft(ADefault), FTop(ADefault), FRight(ADefault), FBottom(ADefault)
{}

void TMargins::Assign(TPersistent* Source)
{
    // TPadding derives from TMargins, so margins and padding can be assigned to each other. Going
    // through SetMargins keeps OnChange silent when all four sides are equal.
    auto* Other = dynamic_cast<TMargins*>(Source);
    if (!Other) return inherited::Assign(Source);
    SetMargins(Other->FLeft, Other->FTop, Other->FRight, Other->FBottom);
}

TPersistent* TMargins::GetOwner()
{
    return FControl;
}

// The four single-side setters end here too, passing the other three sides unchanged. Values are
// stored as given, negative ones included, and OnChange comes after all four are in place, so a
// handler sees no half-changed state.
void TMargins::SetMargins(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom)
{
    if (ALeft == FLeft && ATop == FTop && ARight == FRight && ABottom == FBottom) return;
    FLeft = ALeft;
    FTop = ATop;
    FRight = ARight;
    FBottom = ABottom;
    if (OnChange) OnChange(this);
}

// A control at (10, 20) sized 100 by 50 has the bounds (10, 20, 110, 70); with margins of 3 the
// result is (7, 17, 113, 73).
TRect TMargins::ControlBounds() const
{
    const TRect R = FControl->BoundsRect();
    return {R.Left - FLeft, R.Top - FTop, R.Right + FRight, R.Bottom + FBottom};
}

// The inverse of ControlBounds: (7, 17, 113, 73) with margins of 3 gives back (10, 20, 110, 70).
// Nothing is clamped, so a rectangle smaller than its margins comes out with Right below Left: (0,
// 0, 4, 4) gives (3, 3, 1, 1).
TRect TMargins::InsideOf(const TRect& ARect) const
{
    return {ARect.Left + FLeft, ARect.Top + FTop, ARect.Right - FRight, ARect.Bottom - FBottom};
}

// ---- TControl: life ----

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), WindowProc(this, &TControl::WndProc), FConstraints(TSizeConstraints::Create(this)),
      FMargins(TMargins::Create(this)), FFont(TFont::Create())
{
    // The control owns these three objects. Since their changes are heard here, editing Font() or
    // Margins() in place has the same effect as using the control's setter, which just calls
    // Assign on the same object.
    FConstraints->OnChange = TNotifyEvent(this, &TControl::ConstraintsChanged);
    FMargins->OnChange = TNotifyEvent(this, &TControl::MarginsChanged);
    FFont->OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

TControl::~TControl()
{
    delete FActionLink;
    delete FFont;
    delete FMargins;
    delete FConstraints;
}

void TControl::BeforeDestruction()
{
    Destroying();
    // The capture is given up while the control still has its parent, because a graphic control
    // holds it through the parent's window.
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    UIDetail::ControlGoing(this);
    UIDetail::ControlDestroyed(this);
    // Makes the parent drop its pointer through RemoveControl. The deleting loop in
    // TWinControl::BeforeDestruction depends on this step to shrink its child lists.
    SetParent(nullptr);
    inherited::BeforeDestruction();
}

// ---- Messages ----

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // Result starts at 0, so a message that no handler answers returns 0 to the caller.
    TMessage Message{Msg, WParam, LParam, 0};
    // Calling WindowProc, not WndProc, lets a hook see messages the control sends to itself as
    // well as those of the window system.
    WindowProc(Message);
    return Message.Result;
}

// End of the line for a control without a window: the message is dropped and Result stays as it
// was. TWinControl overrides this.
void TControl::DefaultHandler(TMessage&) {}

// A message without a case here goes straight to DefaultHandler, so a new named handler needs both
// a virtual method in the header and a case in this switch. Since the handlers are virtual,
// descendants override those and can leave the switch alone.
void TControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCDESTROY:
        return WMNCDestroy(Message);
    case WM_MOVE:
        return WMMove(Message);
    case WM_SIZE:
        return WMSize(Message);
    case WM_WINDOWPOSCHANGED:
        return WMWindowPosChanged(Message);
    case WM_CLOSE:
        return WMClose(Message);
    case WM_ACTIVATE:
        return WMActivate(Message);
    case WM_ACTIVATEAPP:
        return WMActivateApp(Message);
    case WM_SETFOCUS:
        return WMSetFocus(Message);
    case WM_KILLFOCUS:
        return WMKillFocus(Message);
    case WM_SETTEXT:
        return WMSetText(Message);
    case WM_PAINT:
        return WMPaint(Message);
    case WM_ERASEBKGND:
        return WMEraseBkgnd(Message);
    case WM_PRINTCLIENT:
        return WMPrintClient(Message);
    case WM_CANCELMODE:
        return WMCancelMode(Message);
    case WM_SETCURSOR:
        return WMSetCursor(Message);
    case WM_CONTEXTMENU:
        return WMContextMenu(Message);
    case WM_NCHITTEST:
        return WMNCHitTest(Message);
    case WM_GETDLGCODE:
        return WMGetDlgCode(Message);
    case WM_KEYDOWN:
        return WMKeyDown(Message);
    case WM_KEYUP:
        return WMKeyUp(Message);
    case WM_CHAR:
        return WMChar(Message);
    case WM_SYSKEYDOWN:
        return WMSysKeyDown(Message);
    case WM_SYSKEYUP:
        return WMSysKeyUp(Message);
    case WM_SYSCHAR:
        return WMSysChar(Message);
    case WM_MOUSEMOVE:
        return WMMouseMove(Message);
    case WM_LBUTTONDOWN:
        return WMLButtonDown(Message);
    case WM_LBUTTONUP:
        return WMLButtonUp(Message);
    case WM_LBUTTONDBLCLK:
        return WMLButtonDblClk(Message);
    case WM_RBUTTONDOWN:
        return WMRButtonDown(Message);
    case WM_RBUTTONUP:
        return WMRButtonUp(Message);
    case WM_RBUTTONDBLCLK:
        return WMRButtonDblClk(Message);
    case WM_MBUTTONDOWN:
        return WMMButtonDown(Message);
    case WM_MBUTTONUP:
        return WMMButtonUp(Message);
    case WM_MBUTTONDBLCLK:
        return WMMButtonDblClk(Message);
    case WM_MOUSEWHEEL:
        return WMMouseWheel(Message);
    case WM_GESTURENOTIFY:
        return WMGestureNotify(Message);
    case WM_GESTURE:
        return WMGesture(Message);
    case WM_MOUSEHWHEEL:
        return WMMouseHWheel(Message);
    case WM_CAPTURECHANGED:
        return WMCaptureChanged(Message);
    case WM_MOUSELEAVE:
        return WMMouseLeave(Message);
    case WM_SYSCOMMAND:
        return WMSysCommand(Message);
    case WM_DPICHANGED:
        return WMDpiChanged(Message);
    case CM_ACTIVATE:
        return CMActivate(Message);
    case CM_DEACTIVATE:
        return CMDeactivate(Message);
    case CM_CANCELMODE:
        return CMCancelMode(Message);
    case CM_DIALOGKEY:
        return CMDialogKey(Message);
    case CM_DIALOGCHAR:
        return CMDialogChar(Message);
    case CM_FOCUSCHANGED:
        return CMFocusChanged(Message);
    case CM_PARENTFONTCHANGED:
        return CMParentFontChanged(Message);
    case CM_PARENTCOLORCHANGED:
        return CMParentColorChanged(Message);
    case CM_HITTEST:
        return CMHitTest(Message);
    case CM_VISIBLECHANGED:
        return CMVisibleChanged(Message);
    case CM_ENABLEDCHANGED:
        return CMEnabledChanged(Message);
    case CM_COLORCHANGED:
        return CMColorChanged(Message);
    case CM_FONTCHANGED:
        return CMFontChanged(Message);
    case CM_CURSORCHANGED:
        return CMCursorChanged(Message);
    case CM_TEXTCHANGED:
        return CMTextChanged(Message);
    case CM_MOUSEENTER:
        return CMMouseEnter(Message);
    case CM_MOUSELEAVE:
        return CMMouseLeave(Message);
    case CM_SHOWINGCHANGED:
        return CMShowingChanged(Message);
    case CM_ENTER:
        return CMEnter(Message);
    case CM_EXIT:
        return CMExit(Message);
    case CM_WANTSPECIALKEY:
        return CMWantSpecialKey(Message);
    case CM_SHOWHINTCHANGED:
        return CMShowHintChanged(Message);
    case CM_PARENTSHOWHINTCHANGED:
        return CMParentShowHintChanged(Message);
    case CM_CONTROLLISTCHANGE:
        return CMControlListChange(Message);
    case CM_CHILDKEY:
        return CMChildKey(Message);
    case CM_DRAG:
        return CMDrag(Message);
    case CM_HINTSHOW:
        return CMHintShow(Message);
    case CM_RECREATEWND:
        return CMRecreateWnd(Message);
    case CM_INVALIDATE:
        return CMInvalidate(Message);
    case CM_SYSFONTCHANGED:
        return CMSysFontChanged(Message);
    case CM_CONTROLCHANGE:
        return CMControlChange(Message);
    case CM_PARENTBIDIMODECHANGED:
        return CMParentBiDiModeChanged(Message);
    case CM_MOUSEWHEEL:
        return CMMouseWheel(Message);
    case CM_RELEASE:
        return CMRelease(Message);
    case CM_UPDATEACTIONS:
        return CMUpdateActions(Message);
    case CN_KEYDOWN:
        return CNKeyDown(Message);
    case CN_SYSKEYDOWN:
        return CNSysKeyDown(Message);
    case CN_CHAR:
        return CNChar(Message);
    case CN_SYSCHAR:
        return CNSysChar(Message);
    default:
        return DefaultHandler(Message);
    }
}

void TControl::WndProc(TMessage& Message)
{
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
        // A control that does not want double clicks sees the second press as an ordinary one.
        // This comes before the button tests below, so they already work with the rewritten
        // message.
        if (!FControlStyle.Contains(TControlStyleItem::csDoubleClicks)) switch (Message.Msg) {
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDBLCLK:
            case WM_MBUTTONDBLCLK:
                // For each button the down, up and double-click messages are consecutive, so one
                // distance serves all three: 0x203 - 0x201 = 2, and a right double click 0x206
                // becomes the right press 0x204.
                Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
                break;
            default:
                break;
            }
        if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) {
            if (FDragMode == TDragMode::dmAutomatic &&
                !ComponentState().Contains(TComponentStateItem::csDesigning)) {
                // With automatic dragging the press belongs to the drag: returning here skips
                // Dispatch and leaves csLButtonDown unset, so the control's own button handler
                // does not run for it. At design time the press goes the normal way.
                BeginDrag(Mouse()->DragImmediate(), Mouse()->DragThreshold());
                return;
            }
            FControlState.Include(TControlStateItem::csLButtonDown);
        } else if (Message.Msg == WM_LBUTTONUP)
            FControlState.Exclude(TControlStateItem::csLButtonDown);
        if (Message.Msg == WM_MOUSEMOVE && !ComponentState().Contains(TComponentStateItem::csDesigning))
            Application()->HintMouseMessage(this, Message);
    }
    Dispatch(Message);
}

// ---- Tree ----

void TControl::SetParent(TWinControl* AParent)
{
    if (FParent == AParent) return;
    if (AParent == this) throw EInvalidOperation(SControlParentSetToSelf);
    // Walks up from AParent to see whether it lies inside this control. Such a link would close
    // the parent chain into a ring, and upward walks like ContainsControl would not end. The tests
    // come before RemoveControl, so a refused move leaves the control where it was.
    if (auto* Self = dynamic_cast<TWinControl*>(this); Self && AParent && Self->ContainsControl(AParent))
        throw EInvalidOperation(SControlParentSetToSelf);
    if (FParent) FParent->RemoveControl(this);
    if (!AParent) return;
    AParent->InsertControl(this);
    // A control at 96 PPI put into a parent at 144 is scaled to 144 here. While it is loading or
    // being read this is skipped, and its values stay as the stream gives them.
    if (!IsLoading(this) && !FControlState.Contains(TControlStateItem::csReadingState) &&
        AParent->FCurrentPPI != FCurrentPPI)
        ScaleForPPI(AParent->FCurrentPPI);
    // Comes last because the rules must be taken from the scaled bounds and the new parent's size.
    UpdateAnchorRules();
}

TComponent* TControl::GetParentComponent() const
{
    return FParent;
}

void TControl::SetParentComponent(TComponent* Value)
{
    // A Value that is null or not a windowed control is ignored, and the current parent stays.
    if (auto* Parent = dynamic_cast<TWinControl*>(Value)) SetParent(Parent);
}

// ---- Properties ----

void TControl::SetText(const UnicodeString& Value)
{
    if (Value == FText) return;
    // The text is not stored here but by the WM_SETTEXT handler, so hooks and overrides take part.
    // CM_TEXTCHANGED follows once FText holds the new text.
    Perform(WM_SETTEXT, 0, LPARAM(Value.c_str()));
    Perform(CM_TEXTCHANGED);
}

void TControl::WMSetText(TMessage& Message)
{
    const auto* Text = reinterpret_cast<const Char*>(Message.LParam);
    // A null pointer counts as empty text. The text arrives as a bare pointer, so it ends at the
    // first null character.
    FText = Text ? Text : u"";
    Message.Result = 1;
}

void TControl::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    // The field is set before the message so that handlers read the new state, and the parent
    // aligns after the control has reacted.
    Perform(CM_VISIBLECHANGED, Value);
    RequestAlign();
}

void TControl::CMVisibleChanged(TMessage&)
{
    // The first argument is true even when the control has just been hidden, because the area it
    // leaves must be repainted. It counts as opaque just while visible: a hidden control no longer
    // covers the background.
    InvalidateControl(true, FVisible && FControlStyle.Contains(TControlStyleItem::csOpaque));
}

void TControl::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED, Value);
}

void TControl::CMEnabledChanged(TMessage&)
{
    Invalidate();
}

void TControl::SetColor(TColor Value)
{
    if (FColor == Value) return;
    FColor = Value;
    // A colour set directly stops the control following its parent. Setting the colour it already
    // has returns earlier and leaves ParentColor as it was.
    FParentColor = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value)
{
    if (FParentColor == Value) return;
    FParentColor = Value;
    // Without a parent, or while being read, just the flag is kept; InsertControl or ReadState
    // sends the message later.
    if (FParent && !FControlState.Contains(TControlStateItem::csReadingState)) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::CMColorChanged(TMessage&)
{
    Invalidate();
}

void TControl::CMParentColorChanged(TMessage& Message)
{
    if (!FParentColor) return;
    // A non-zero WParam means that LParam carries the colour; otherwise it is read from the
    // parent. NotifyControls sends 0, so its receivers take the second way.
    if (Message.WParam)
        SetColor(TColor(Message.LParam));
    else if (FParent)
        SetColor(FParent->FColor);
    // SetColor has cleared the flag as if the colour were set by hand, so it is put back. Without
    // this the control would follow its parent once and then stop.
    FParentColor = true;
}

// Runs for any change the font reports, including those made by Assign, and therefore also when
// the parent's font is being taken over.
void TControl::FontChanged(TObject*)
{
    FParentFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool Value)
{
    if (FParentFont == Value) return;
    FParentFont = Value;
    if (FParent && !FControlState.Contains(TControlStateItem::csReadingState)) Perform(CM_PARENTFONTCHANGED);
}

void TControl::CMFontChanged(TMessage&)
{
    Invalidate();
}

void TControl::CMParentFontChanged(TMessage& Message)
{
    if (!FParentFont) return;
    if (Message.WParam)
        FFont->Assign(reinterpret_cast<TFont*>(Message.LParam));
    else if (FParent)
        FFont->Assign(FParent->FFont);
    // Assign can lead to FontChanged, which clears the flag, so it is restored here. Handlers of
    // CM_FONTCHANGED that run inside that Assign still see ParentFont as false.
    FParentFont = true;
}

void TControl::SetCursor(TCursor Value)
{
    if (FCursor == Value) return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetShowHint(bool Value)
{
    if (FShowHint == Value) return;
    FShowHint = Value;
    FParentShowHint = false;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value)
{
    if (FParentShowHint == Value) return;
    FParentShowHint = Value;
    if (FParent && !FControlState.Contains(TControlStateItem::csReadingState))
        Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::CMParentShowHintChanged(TMessage&)
{
    if (!FParentShowHint || !FParent) return;
    SetShowHint(FParent->FShowHint);
    // SetShowHint clears the flag when the value changes; restoring it keeps the control following
    // its parent.
    FParentShowHint = true;
}

void TControl::SetPopupMenu(TPopupMenu* Value)
{
    if (FPopupMenu == Value) return;
    // The control asks to be told when the menu is freed, so that Notification can clear the
    // pointer. The request to the old menu is withdrawn first.
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (Value) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    // The field is cleared directly: the menu is going away, so there is no request to withdraw as
    // SetPopupMenu would.
    if (AComponent == FPopupMenu) FPopupMenu = nullptr;
    if (AComponent == Action()) SetAction(nullptr);
}

void TControl::CMMouseEnter(TMessage&)
{
    if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage&)
{
    if (OnMouseLeave) OnMouseLeave(this);
}

// ---- Streaming ----

void TControl::ReadState(TReader* Reader)
{
    {
        // The flag lives for this block, and its destructor clears it on an exception too. While
        // it is set, the ParentColor, ParentFont and ParentShowHint setters just store their
        // values; the messages below then apply the parent's values once, after the block has
        // ended.
        const UIDetail::TControlStateFlag Reading(this, TControlStateItem::csReadingState);
        if (auto* Parent = dynamic_cast<TWinControl*>(Reader->Parent())) SetParent(Parent);
        inherited::ReadState(Reader);
    }
    if (FParent) {
        Perform(CM_PARENTCOLORCHANGED);
        Perform(CM_PARENTFONTCHANGED);
        Perform(CM_PARENTSHOWHINTCHANGED);
        Perform(CM_PARENTBIDIMODECHANGED);
    }
}

void TControl::Loaded()
{
    inherited::Loaded();
    // The stream has now set the final bounds, so the anchor rules are taken again. A control with
    // no alignment and the default left and top anchors needs nothing from its parent and skips
    // the request.
    UpdateAnchorRules();
    if (FAlign != TAlign::alNone || FAnchors != AnchorAlign[0]) RequestAlign();
}

// ---- TWinControl: the tree ----

TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner), FBrush(TBrush::Create()), FPadding(TPadding::Create(this))
{
    // The brush holds its own copy of the colour; CMColorChanged keeps the two in step afterwards.
    FBrush->SetColor(Color());
    FPadding->OnChange = TNotifyEvent(this, &TWinControl::PaddingChanged);
}

TWinControl::~TWinControl()
{
    delete FPadding;
    delete FBrush;
}

void TWinControl::BeforeDestruction()
{
    Destroying();
    // Focus and window go first, while the control is still linked to its parent; the inherited
    // call at the end breaks that link.
    if (FParent) RemoveFocus(true);
    DestroyHandle();
    // Deletes from the top down, windowed children before graphic ones. Each child leaves the
    // lists through SetParent(nullptr) in its own BeforeDestruction, so the count is read afresh
    // instead of stepping an index.
    while (ControlCount() > 0)
        delete Controls(ControlCount() - 1);
    inherited::BeforeDestruction();
}

TControl* TWinControl::Controls(Integer Index) const
{
    if (Index >= 0 && size_t(Index) < FControls.size()) return FControls[size_t(Index)];
    // One index runs over both lists: with 2 graphic and 3 windowed children, index 3 is windowed
    // child 1, while index 5 gives 3 and raises. A negative index wraps to a huge number here, but
    // the test below rejects it before it is used.
    const size_t WinIndex = size_t(Index) - FControls.size();
    if (Index < 0 || WinIndex >= FWinControls.size()) throw EListError(SListIndexError, {Index});
    return FWinControls[WinIndex];
}

// Climbs the parent links from AControl. The control counts as containing itself, and nullptr
// gives false.
bool TWinControl::ContainsControl(const TControl* AControl) const
{
    for (const TControl* C = AControl; C; C = C->FParent)
        if (C == this) return true;
    return false;
}

void TWinControl::Broadcast(TMessage& Message)
{
    // The children share one message, so a change one of them makes is seen by the next. The count
    // is read on each pass, so a handler that removes controls cannot push the index past the end.
    for (Integer I = 0; I < ControlCount(); ++I) {
        Controls(I)->WindowProc(Message);
        if (Message.Result != 0) return;
    }
}

void TWinControl::NotifyControls(UINT Msg)
{
    // WParam stays 0, which tells the CM_PARENT handlers to fetch the value from the parent
    // themselves.
    TMessage Message{Msg, 0, 0, 0};
    for (Integer I = 0; I < ControlCount(); ++I)
        Controls(I)->WindowProc(Message);
}

void TWinControl::InsertControl(TControl* AControl)
{
    // CM_CONTROLLISTCHANGE goes out before the child is in the lists and CM_CONTROLCHANGE after
    // the work is done; RemoveControl sends them in the opposite order. LParam is 1 for insertion
    // and 0 for removal.
    Perform(CM_CONTROLLISTCHANGE, WPARAM(AControl), 1);
    if (auto* Win = dynamic_cast<TWinControl*>(AControl)) {
        // Appending makes the child the topmost of its group and, if windowed, the last in tab
        // order.
        FWinControls.push_back(Win);
        FTabList.push_back(Win);
    } else
        FControls.push_back(AControl);
    AControl->FParent = this;
    // A child read from a stream was laid out in the client size that the stream gave this control.
    if (ComponentState().Contains(TComponentStateItem::csReading)) {
        AControl->FOriginalParentSize = AlignParentSize();
        AControl->FDesignParentSize = true;
    }
    // A child still being read gets these messages from its own ReadState once its properties are
    // known. For any other child they need FParent, which is why it is set above.
    if (!AControl->ComponentState().Contains(TComponentStateItem::csReading)) {
        AControl->Perform(CM_PARENTCOLORCHANGED);
        AControl->Perform(CM_PARENTFONTCHANGED);
        AControl->Perform(CM_PARENTSHOWHINTCHANGED);
        AControl->Perform(CM_PARENTBIDIMODECHANGED);
        if (auto* Win = dynamic_cast<TWinControl*>(AControl))
            Win->UpdateShowing();
        else if (FHandle)
            AControl->Invalidate();
        AlignControl(AControl);
    }
    Perform(CM_CONTROLCHANGE, WPARAM(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl)
{
    Perform(CM_CONTROLCHANGE, WPARAM(AControl), 0);
    if (auto* Win = dynamic_cast<TWinControl*>(AControl)) {
        // Focus and window are released while the child is still in the lists and linked to this
        // parent.
        Win->RemoveFocus(true);
        Win->DestroyHandle();
        std::erase(FWinControls, Win);
        std::erase(FTabList, Win);
    } else {
        // Has to come before FParent is cleared, as the area is invalidated in the parent's
        // window. Passing false for opaque has the background behind the control repainted.
        if (FHandle) AControl->InvalidateControl(AControl->FVisible, false);
        std::erase(FControls, AControl);
    }
    AControl->FParent = nullptr;
    Perform(CM_CONTROLLISTCHANGE, WPARAM(AControl), 0);
    Realign();
}

void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    for (Integer I = 0; I < ControlCount(); ++I)
        if (TControl* Control = Controls(I); Control->Owner() == Root) Proc(Control);
}

void TWinControl::SetChildOrder(TComponent* Child, Integer Order)
{
    const auto Move = [Order](auto& List, auto* Item) {
        const auto It = std::find(List.begin(), List.end(), Item);
        if (It == List.end()) return;
        List.erase(It);
        // Order counts within the child's own list after its removal: moving A to 2 in A, B, C, D
        // gives B, C, A, D. Values outside the list are clamped, so 9 would put A at the end and
        // -1 at the front.
        List.insert(List.begin() + std::clamp<ptrdiff_t>(Order, 0, ptrdiff_t(List.size())), Item);
    };
    if (auto* Win = dynamic_cast<TWinControl*>(Child)) {
        Move(FWinControls, Win);
        if (Win->FHandle) Win->SetZOrderPosition();
    } else if (auto* Control = dynamic_cast<TControl*>(Child))
        Move(FControls, Control);
}

void TWinControl::ReadState(TReader* Reader)
{
    DisableAlign();
    try {
        inherited::ReadState(Reader);
    } catch (...) {
        // Closes the bracket on failure too; otherwise the count would stay raised and the
        // children would not be aligned again.
        EnableAlign();
        throw;
    }
    // Tab positions can be settled now that the siblings have been read. Then the children are
    // aligned, and the window is shown last, with its contents in place.
    FixupTabList();
    EnableAlign();
    UpdateShowing();
}

void TWinControl::Loaded()
{
    inherited::Loaded();
    Realign();
}

// ---- TWinControl: properties ----

void TWinControl::SetDoubleBuffered(bool Value)
{
    if (FDoubleBuffered == Value) return;
    FDoubleBuffered = Value;
    Invalidate();
}

void TWinControl::PaddingChanged(TObject*)
{
    Realign();
}

void TWinControl::CMColorChanged(TMessage& Message)
{
    // The brush is updated before the inherited handler invalidates, so the repaint uses the new
    // colour. Children with ParentColor take the colour and notify their own children in turn,
    // which carries the change down the tree.
    FBrush->SetColor(Color());
    NotifyControls(CM_PARENTCOLORCHANGED);
    inherited::CMColorChanged(Message);
}

void TWinControl::CMFontChanged(TMessage& Message)
{
    NotifyControls(CM_PARENTFONTCHANGED);
    inherited::CMFontChanged(Message);
}

void TWinControl::CMEnabledChanged(TMessage& Message)
{
    // The form lets go of the control before its window is disabled. A control without a parent,
    // such as a form, skips this.
    if (!Enabled() && FParent) RemoveFocus(false);
    if (FHandle) EnableWindow(FHandle, Enabled());
    inherited::CMEnabledChanged(Message);
}

void TWinControl::CMVisibleChanged(TMessage&)
{
    // The inherited handler is not called: a windowed control appears or disappears with its own
    // window, which UpdateShowing handles, and not by repainting its area in the parent.
    if (!Visible() && FParent) RemoveFocus(false);
    UpdateShowing();
}

void TWinControl::WMSetText(TMessage& Message)
{
    inherited::WMSetText(Message);
    // FText is stored in either case; the default handling passes the text on to the window when
    // there is one.
    if (FHandle) DefaultHandler(Message);
}

// ---- TCustomControl and TGraphicControl ----

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(TControlCanvas::Create(this))
{}

TCustomControl::~TCustomControl()
{
    // The canvas keeps a pointer to this control, so it is freed here while the base parts of the
    // control still exist.
    delete FCanvas;
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(TControlCanvas::Create(this))
{}

TGraphicControl::~TGraphicControl()
{
    delete FCanvas;
}
