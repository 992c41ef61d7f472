/*
 * Implements the base classes of window controls and windowless graphic controls, and the list
 * through which a window control hands its input to the engines registered with it. Input takes
 * one path: a platform message reaches the control, the inherited handling fires the events, and
 * the engines are called in turn; button releases reach the engines first. Mouse input is
 * forwarded only while FMouseInControl is set. Changes of font, resources or scale all end in
 * ResourceChanged, which refreshes the layout. A change of scale is bracketed by a pair of counted
 * messages, so that it causes one refresh at its end instead of many.
 */
#include "ZOL.UI.Controls.Base.h"

#include "ZOL.UI.Animation.h"
#include "ZOL.UI.HintWindow.h"
#include "ZOL.UI.Styles.h"

#include "UI.Forms.h"
#include "UI.HintWindow.h"
#include "UI.Menus.h"
#include "UI.Painting.h"

#include "RTL.Properties.h"

#include <utility>

RTL_DEFINE_CLASS(TZOLControlSubClass);
RTL_DEFINE_CLASS(TZOLControlSubClasses);
RTL_REGISTER_CLASS(TCustomScalableControl);

RTL_PUBLISH(TZOLCustomControl)
{
    using C = TZOLCustomControl;
    P.Property(u"Align", &C::Align, &C::SetAlign).Default(TAlign::alNone);
    P.Property(u"AlignOrder", &C::AlignOrder, &C::SetAlignOrder).Default(0);
    // Accepted when read, but never written out.
    P.Property(u"AlignWithMargins", &C::AlignWithMargins, &C::SetLegacyAlignWithMargins).Stored(false);
    P.Property(u"Anchors", &C::Anchors, &C::SetAnchors).Stored(&C::IsAnchorsStored);
    P.Property(u"Constraints", &C::Constraints, &C::SetConstraints);
    P.Property(u"DoubleBuffered", &C::DoubleBuffered, &C::SetDoubleBuffered).Default(false);
    P.Property(u"DragCursor", &C::DragCursor, &C::SetDragCursor).Default(crDrag);
    P.Property(u"DragKind", &C::DragKind, &C::SetDragKind).Default(TDragKind::dkDrag);
    P.Property(u"DragMode", &C::DragMode, &C::SetDragMode).Default(TDragMode::dmManual);
    P.Property(u"Enabled", &C::Enabled, &C::SetEnabled).Default(true);
    P.Property(u"Font", &C::Font, &C::SetFont).Stored(&C::IsFontStored);
    P.Property(u"Margins", &C::Margins, &C::SetMargins).Stored(&C::IsMarginsStored);
    P.Property(u"ParentColor", &C::ParentColor, &C::SetParentColor).Default(true);
    P.Property(u"ParentFont", &C::ParentFont, &C::SetParentFont).Default(true);
    P.Property(u"ParentShowHint", &C::ParentShowHint, &C::SetParentShowHint).Default(true);
    P.Property(u"PopupMenu", &C::PopupMenu, &C::SetPopupMenu);
    P.Property(u"ShowHint", &C::ShowHint, &C::SetShowHint).Stored(&C::IsShowHintStored);
    P.Property(u"TabOrder", &C::TabOrder, &C::SetTabOrder);
    P.Property(u"Visible", &C::Visible, &C::SetVisible).Default(true);
    P.Property(u"OnBoundsChanged", &C::OnBoundsChanged, &C::OnBoundsChanged);
    P.Property(u"OnClick", &C::OnClick, &C::OnClick);
    P.Property(u"OnContextPopup", &C::OnContextPopup, &C::OnContextPopup);
    P.Property(u"OnDragDrop", &C::OnDragDrop, &C::OnDragDrop);
    P.Property(u"OnDragOver", &C::OnDragOver, &C::OnDragOver);
    P.Property(u"OnEndDrag", &C::OnEndDrag, &C::OnEndDrag);
    P.Property(u"OnEnter", &C::OnEnter, &C::OnEnter);
    P.Property(u"OnExit", &C::OnExit, &C::OnExit);
    P.Property(u"OnGetHint", &C::OnGetHint, &C::OnGetHint);
    P.Property(u"OnKeyDown", &C::OnKeyDown, &C::OnKeyDown);
    P.Property(u"OnKeyPress", &C::OnKeyPress, &C::OnKeyPress);
    P.Property(u"OnKeyUp", &C::OnKeyUp, &C::OnKeyUp);
    P.Property(u"OnMouseDown", &C::OnMouseDown, &C::OnMouseDown);
    P.Property(u"OnMouseLeave", &C::OnMouseLeave, &C::OnMouseLeave);
    P.Property(u"OnMouseMove", &C::OnMouseMove, &C::OnMouseMove);
    P.Property(u"OnMouseUp", &C::OnMouseUp, &C::OnMouseUp);
    P.Property(u"OnMouseWheel", &C::OnMouseWheel, &C::OnMouseWheel);
    P.Property(u"OnMouseWheelDown", &C::OnMouseWheelDown, &C::OnMouseWheelDown);
    P.Property(u"OnMouseWheelUp", &C::OnMouseWheelUp, &C::OnMouseWheelUp);
    P.Property(u"OnResize", &C::OnResize, &C::OnResize);
    P.Property(u"OnStartDrag", &C::OnStartDrag, &C::OnStartDrag);
}

RTL_PUBLISH(TZOLGraphicControl)
{
    using C = TZOLGraphicControl;
    P.Property(u"Align", &C::Align, &C::SetAlign).Default(TAlign::alNone);
    P.Property(u"AlignOrder", &C::AlignOrder, &C::SetAlignOrder).Default(0);
    P.Property(u"AlignWithMargins", &C::AlignWithMargins, &C::SetLegacyAlignWithMargins).Stored(false);
    P.Property(u"Anchors", &C::Anchors, &C::SetAnchors).Stored(&C::IsAnchorsStored);
    P.Property(u"Enabled", &C::Enabled, &C::SetEnabled).Default(true);
    P.Property(u"Hint", &C::Hint, &C::SetHint);
    P.Property(u"Margins", &C::Margins, &C::SetMargins).Stored(&C::IsMarginsStored);
    P.Property(u"Visible", &C::Visible, &C::SetVisible).Default(true);
    P.Property(u"OnBoundsChanged", &C::OnBoundsChanged, &C::OnBoundsChanged);
    P.Property(u"OnGetHint", &C::OnGetHint, &C::OnGetHint);
}

namespace {

bool IsDestroying(const TComponent* AComponent)
{
    return AComponent->ComponentState().Contains(TComponentStateItem::csDestroying);
}

bool IsLoadingOrDestroying(const TComponent* AComponent)
{
    const TComponentState State = AComponent->ComponentState();
    return State.Contains(TComponentStateItem::csLoading) ||
           State.Contains(TComponentStateItem::csDestroying);
}

TPoint MessagePos(const TMessage& Message)
{
    // Both halves are signed 16-bit numbers, since a captured mouse can be left of or above the
    // client area: a low word of 0xFFF6 must give -10, not 65526.
    return {Integer(int16_t(LOWORD(Message.LParam))), Integer(int16_t(HIWORD(Message.LParam)))};
}

// The library's hint window in place of the platform's plain one; the hint info, or nullptr.
THintInfo* UseZOLHintWindow(TMessage& Message)
{
    auto* Info = reinterpret_cast<THintInfo*>(Message.LParam);
    // A window class that somebody else has already chosen stays in place.
    if (Info && (!Info->HintWindowClass || Info->HintWindowClass == THintWindow::StaticClass()))
        Info->HintWindowClass = TZOLHintWindow::StaticClass();
    return Info;
}

void ReleaseControl(TControl* Control)
{
    // Removes the control from the places that keep it by pointer outside its owner: the mouse
    // tracker, the object links and the running animations. The animation manager may not exist,
    // hence the test.
    TZOLMouseTracker::Stop(Control);
    TZOLObjectLinks::Release(Control);
    if (TZOLAnimationManager* Manager = AnimationManager()) Manager->RemoveOwner(Control);
}

} // namespace

// ---- TZOLControlSubClass ----

TZOLControlSubClass::TZOLControlSubClass(IZOLControl* AOwner)
    : TComponent(dynamic_cast<TComponent*>(AOwner)), FOwnerControl(AOwner)
{}

void TZOLControlSubClass::Invalidate()
{
    // Only the engine's own rectangle is repainted, not the whole control.
    if (FOwnerControl) FOwnerControl->InvalidateRect(FBounds);
}

void TZOLControlSubClass::Refresh()
{
    if (IsDestroying(this)) return;
    Calculate(FBounds);
    Invalidate();
}

void TZOLControlSubClass::FullRefresh()
{
    Refresh();
    // The cast goes from the interface to the control class and gives null when the owner is no
    // control. With auto size, new content may call for a new size of the owner, so that is
    // settled after the recalculation.
    if (auto* Control = dynamic_cast<TControl*>(FOwnerControl); Control && Control->AutoSize())
        Control->AdjustSize();
}

// ---- TZOLControlSubClasses ----

TZOLControlSubClass* TZOLControlSubClasses::FindAt(TPoint P) const
{
    // Runs backwards, so where bounds overlap the last engine in the list wins; nullptr when none
    // holds the point.
    for (Integer I = Count() - 1; I >= 0; --I)
        if (Items(I)->Bounds().Contains(P)) return Items(I);
    return nullptr;
}

void TZOLControlSubClasses::Draw(TCanvas* Canvas)
{
    ForEach([&](TZOLControlSubClass* S) { S->Draw(Canvas); });
}

void TZOLControlSubClasses::KeyChar(Char& Key)
{
    ForEach([&](TZOLControlSubClass* S) { S->KeyChar(Key); });
}

void TZOLControlSubClasses::KeyDown(Word& Key, TShiftState Shift)
{
    // Key is passed by reference through the whole list: an engine sees what the ones before it
    // left there, and a key set to 0 still reaches the rest.
    ForEach([&](TZOLControlSubClass* S) { S->KeyDown(Key, Shift); });
}

void TZOLControlSubClasses::KeyUp(Word& Key, TShiftState Shift)
{
    ForEach([&](TZOLControlSubClass* S) { S->KeyUp(Key, Shift); });
}

void TZOLControlSubClasses::MouseDown(TMouseButton Button, TShiftState Shift, TPoint P)
{
    // Not limited to the engine under the pointer: each one gets the point and has to compare it
    // with its own bounds.
    ForEach([&](TZOLControlSubClass* S) { S->MouseDown(Button, Shift, P); });
}

void TZOLControlSubClasses::MouseLeave()
{
    ForEach([](TZOLControlSubClass* S) { S->MouseLeave(); });
}

void TZOLControlSubClasses::MouseMove(TShiftState Shift, TPoint P)
{
    ForEach([&](TZOLControlSubClass* S) { S->MouseMove(Shift, P); });
}

void TZOLControlSubClasses::MouseUp(TMouseButton Button, TShiftState Shift, TPoint P)
{
    ForEach([&](TZOLControlSubClass* S) { S->MouseUp(Button, Shift, P); });
}

void TZOLControlSubClasses::Dispatch(TMessage& Message)
{
    ForEach([&](TZOLControlSubClass* S) { S->Dispatch(Message); });
}

// ---- TCustomScalableControl ----

void TCustomScalableControl::ScaleForPPI(Integer NewPPI)
{
    // The closing message is sent on failure too. TZOLCustomControl counts these pairs, and a
    // missing one would leave it waiting for the end of the scaling.
    Perform(CM_SCALECHANGING);
    try {
        TCustomControl::ScaleForPPI(NewPPI);
    } catch (...) {
        Perform(CM_SCALECHANGED);
        throw;
    }
    Perform(CM_SCALECHANGED);
}

// ---- TZOLCustomControl ----

TZOLCustomControl::TZOLCustomControl(TComponent* AOwner)
    : TImplements(AOwner), FMargins(TZOLMargins::Create(0))
{
    FMargins->OnChanged = TNotifyEvent(this, &TZOLCustomControl::MarginsChanged);
    FPadding = CreatePadding();
    FPadding->OnChanged = TNotifyEvent(this, &TZOLCustomControl::PaddingChanged);
}

TZOLCustomControl::~TZOLCustomControl()
{
    delete FPadding;
    delete FMargins;
}

// The padding made by the constructor is replaced only if the factory now yields another default:
// a descendant with a default of 5 gets its own object in place of the base's 0, while with equal
// defaults the spare one is deleted.
void TZOLCustomControl::AfterConstruction()
{
    // A descendant's padding factory was out of reach while the base was being constructed.
    if (TZOLPadding* Own = CreatePadding(); Own->DefaultValue() != FPadding->DefaultValue()) {
        delete std::exchange(FPadding, Own);
        // The handler set in the constructor went with the old object, so the new one needs it
        // again.
        FPadding->OnChanged = TNotifyEvent(this, &TZOLCustomControl::PaddingChanged);
    } else
        delete Own;
    inherited::AfterConstruction();
    // One missing dimension is enough to replace both: a control of 100 x 0 takes the default
    // width as well as the default height.
    if (Width() == 0 || Height() == 0) SetBounds(Left(), Top(), DefaultSize().cx, DefaultSize().cy);
    UpdateMargins();
    UpdateTransparency();
}

void TZOLCustomControl::BeforeDestruction()
{
    // The focus leaves while the engines still live: its messages reach them.
    if (Parent()) RemoveFocus(true);
    // The engines go before the owned components, which they are among.
    delete std::exchange(FSubClasses, nullptr);
    inherited::BeforeDestruction();
    // Lets go of the collection. The ResourceChanged that this sets off returns at once in a
    // control being destroyed.
    SetResourceCollection(nullptr);
    ReleaseControl(this);
}

void TZOLCustomControl::SetAlignOrder(Integer Value)
{
    // Negative values are raised to 0 before the comparison, so setting -5 on a control with order
    // 0 changes nothing and causes no realignment.
    Value = std::max(Value, 0);
    if (FAlignOrder == Value) return;
    FAlignOrder = Value;
    if (Parent()) Parent()->Realign();
}

void TZOLCustomControl::SetResourceCollection(TZOLCustomResourceCollection* Value)
{
    if (!zoSetCollectionRef(FResourceCollection, this, this, Value)) return;
    // The styles have to be refreshed first, because ResourceChanged lays out and repaints with
    // them.
    RefreshStyles();
    ResourceChanged();
}

void TZOLCustomControl::SetTransparent(bool Value)
{
    if (FTransparent == Value) return;
    FTransparent = Value;
    UpdateTransparency();
}

void TZOLCustomControl::FullRefresh()
{
    // Nothing is lost while loading: Loaded calls this again when the properties are in.
    if (IsLoadingOrDestroying(this)) return;
    // Descendants compute their layout in BoundsChanged, and AdjustSize can only measure a layout
    // that is current. With auto size the control may come out with another size, so the layout is
    // computed a second time. OnBoundsChanged can therefore fire several times in one refresh,
    // even if the bounds stay the same.
    BoundsChanged();
    AdjustSize();
    if (AutoSize()) BoundsChanged();
    DoFullRefresh();
    Invalidate();
}

void TZOLCustomControl::UpdateCursor()
{
    // Sends itself the message that Windows sends on mouse movement, so the cursor changes under a
    // pointer at rest. WndProc answers it through HandleSetCursor.
    if (FMouseInControl && HandleAllocated() && !IsDestroying(this))
        Perform(WM_SETCURSOR, WPARAM(Handle()), HTCLIENT);
}

void TZOLCustomControl::UpdateMargins()
{
    // Alignment is held back until the margins are applied. EnableAlign must run on both ways out,
    // or the control would stop aligning its children.
    DisableAlign();
    try {
        TZOLControls::ApplyMargins(this, FMargins->GetScaledMargins(CurrentPPI()));
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

void TZOLCustomControl::InvalidateRect(const TRect& R)
{
    // Without a window there is nothing to invalidate; the first paint covers the whole control
    // anyway.
    if (!IsDestroying(this) && HandleAllocated()) ::InvalidateRect(Handle(), &R, true);
}

bool TZOLCustomControl::IsMouseAtControl()
{
    return TZOLControls::IsMouseAtControl(this, this);
}

void TZOLCustomControl::MouseEnter()
{
    // Set before UpdateCursor, which does nothing without it. The flag also lets MouseDown,
    // MouseMove and ButtonReleased pass input to the engines.
    FMouseInControl = true;
    UpdateCursor();
}

void TZOLCustomControl::MouseLeave()
{
    // A second leave without an enter between them is dropped, so the engines are told once.
    if (!FMouseInControl) return;
    FMouseInControl = false;
    if (FSubClasses) FSubClasses->MouseLeave();
}

void TZOLCustomControl::ResourceChanged(TObject* Sender, TZOLResource*)
{
    // Only a message from the control's own collection calls for new styles; another sender, or
    // none, just leads to a refresh.
    if (Sender && Sender == FResourceCollection) RefreshStyles();
    ResourceChanged();
}

void TZOLCustomControl::ApplyColorSchema(const TZOLColorSchema& Schema)
{
    zoApplyColorSchemaToProperties(this, Schema);
}

// Own operations

void TZOLCustomControl::BoundsChanged()
{
    if (OnBoundsChanged) OnBoundsChanged(this);
}

TZOLPadding* TZOLCustomControl::CreatePadding()
{
    return TZOLPadding::Create(0);
}

void TZOLCustomControl::DoGetHint(TPoint P, UnicodeString& AHint)
{
    if (OnGetHint) OnGetHint(this, P.X, P.Y, AHint);
}

bool TZOLCustomControl::SetFocusOnClick()
{
    // True also when the control had the focus already; otherwise it depends on whether the focus
    // could be set.
    return Focused() || SafeSetFocus(this);
}

void TZOLCustomControl::UpdateTransparency()
{
    TControlStyle Style = ControlStyle();
    if (FTransparent)
        Style.Exclude(TControlStyleItem::csOpaque);
    else
        Style.Include(TControlStyleItem::csOpaque);
    SetControlStyle(Style);
}

void TZOLCustomControl::KeyChar(Char& Key)
{
    if (FSubClasses) FSubClasses->KeyChar(Key);
}

bool TZOLCustomControl::MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift, TPoint MousePos)
{
    return CallMouseWheelUpDownEvent(
        this, Direction == TZOLMouseWheelDirection::mwdUp ? OnMouseWheelUp : OnMouseWheelDown, Shift,
        MousePos);
}

void TZOLCustomControl::ResourceChanged()
{
    // Silent while a change of scale is under way, when fonts, margins and DPI change one after
    // another. ScaleChanged makes the call once the count is back at 0.
    if (IsDestroying(this) || FScaleChangeCount > 0) return;
    UpdateTransparency();
    FullRefresh();
    Realign();
}

// Platform operations

void TZOLCustomControl::WndProc(TMessage& Message)
{
    // Tried before anything else; a cursor message answered there reaches neither the inherited
    // procedure nor the engines.
    if (TZOLControls::HandleSetCursor(this, Message)) return;
    switch (Message.Msg) {
    case CM_SCALECHANGING:
        return ScaleChanging();
    case CM_SCALECHANGED:
        return ScaleChanged();
    default:
        inherited::WndProc(Message);
    }
}

void TZOLCustomControl::Loaded()
{
    inherited::Loaded();
    DoLoaded();
    // Has to follow the inherited call, which ends the loading state; before that FullRefresh
    // would return without doing anything.
    FullRefresh();
}

void TZOLCustomControl::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // The collection is being freed elsewhere, and the pointer to it would otherwise outlive it.
    if (Operation == TOperation::opRemove && AComponent == FResourceCollection)
        SetResourceCollection(nullptr);
}

TRect TZOLCustomControl::GetClientRect()
{
    // Before the window exists the full width and height stand in for the client area, so a layout
    // can be computed early.
    return HandleAllocated() ? inherited::GetClientRect() : Rect(0, 0, Width(), Height());
}

void TZOLCustomControl::AdjustClientRect(TRect& R)
{
    inherited::AdjustClientRect(R);
    // Two insets are taken off in turn: the content offset as it is, then the padding scaled to
    // the current DPI. With an offset of 2 and a scaled padding of 5 on all sides, (0, 0, 100, 50)
    // becomes (2, 2, 98, 48) and then (7, 7, 93, 43).
    const TRect Offset = GetContentOffset();
    R = Rect(R.Left + Offset.Left, R.Top + Offset.Top, R.Right - Offset.Right, R.Bottom - Offset.Bottom);
    const TRect Pad = FPadding->GetScaledMargins(CurrentPPI());
    R = Rect(R.Left + Pad.Left, R.Top + Pad.Top, R.Right - Pad.Right, R.Bottom - Pad.Bottom);
}

void TZOLCustomControl::AlignControls(TControl*, TRect& R)
{
    TZOLOrderedAlign::Align(this, R);
}

void TZOLCustomControl::PaintWindow(HDC DC)
{
    // The parent's background goes into the same device context before the control paints, so it
    // shows wherever the control leaves pixels uncovered or translucent.
    if (!ControlStyle().Contains(TControlStyleItem::csOpaque))
        zoDrawParentBackground(this, DC, ClientRect(), false);
    inherited::PaintWindow(DC);
}

void TZOLCustomControl::Paint()
{
    Canvas()->GetBrush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
}

void TZOLCustomControl::AdjustSize()
{
    // Passes the present bounds, so a change of size can only come from what SetBounds makes of
    // them. Left out during an alignment, which is setting bounds itself.
    if (!ControlState().Contains(TControlStateItem::csAligning)) SetBounds(Left(), Top(), Width(), Height());
    inherited::AdjustSize();
}

void TZOLCustomControl::ChangeScale(Integer M, Integer D)
{
    Perform(CM_SCALECHANGING);
    try {
        // The inherited call comes first because CurrentPPI is read after it, for the target DPI
        // and for the margins. If the closing message were missing after an exception,
        // FScaleChangeCount would stay above 0 and ResourceChanged would be ignored from then on.
        inherited::ChangeScale(M, D);
        SetTargetDPI(CurrentPPI());
        UpdateMargins();
    } catch (...) {
        Perform(CM_SCALECHANGED);
        throw;
    }
    Perform(CM_SCALECHANGED);
}

void TZOLCustomControl::KeyDown(Word& Key, TShiftState Shift)
{
    // The event handler runs in the inherited call and may change Key; the engines get the changed
    // value, 0 included.
    inherited::KeyDown(Key, Shift);
    if (FSubClasses) FSubClasses->KeyDown(Key, Shift);
}

void TZOLCustomControl::KeyUp(Word& Key, TShiftState Shift)
{
    inherited::KeyUp(Key, Shift);
    if (FSubClasses) FSubClasses->KeyUp(Key, Shift);
}

void TZOLCustomControl::KeyPress(Char& Key)
{
    inherited::KeyPress(Key);
    // A step of its own, so that descendants can take characters without overriding the platform's
    // KeyPress.
    KeyChar(Key);
}

bool TZOLCustomControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    return MouseWheel(TZOLMouseWheelDirection::mwdDown, Shift, MousePos);
}

bool TZOLCustomControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    return MouseWheel(TZOLMouseWheelDirection::mwdUp, Shift, MousePos);
}

void TZOLCustomControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // A press under a pointer that has not moved since the control appeared comes without a move.
    if (!FMouseInControl) TZOLMouseTracker::Start(this);
    inherited::MouseDown(Button, Shift, X, Y);
    // The flag is read only now, since starting the tracker or the OnMouseDown handler may have
    // changed it.
    if (FMouseInControl && FSubClasses) FSubClasses->MouseDown(Button, Shift, {X, Y});
}

void TZOLCustomControl::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    if (FMouseInControl && FSubClasses) FSubClasses->MouseMove(Shift, {X, Y});
}

void TZOLCustomControl::CMCancelMode(TMessage& Message)
{
    if (FSubClasses) FSubClasses->Dispatch(Message);
    DefaultHandler(Message);
}

void TZOLCustomControl::CMDialogChar(TMessage& Message)
{
    // A result of 1 marks the character as taken, and the inherited handling is skipped.
    if (DialogChar(Message))
        Message.Result = 1;
    else
        inherited::CMDialogChar(Message);
}

void TZOLCustomControl::CMEnabledChanged(TMessage& Message)
{
    inherited::CMEnabledChanged(Message);
    // The engines learn of the new state before the control is repainted and the cursor chosen
    // again.
    if (FSubClasses) FSubClasses->Dispatch(Message);
    Invalidate();
    UpdateCursor();
}

void TZOLCustomControl::CMFontChanged(TMessage& Message)
{
    inherited::CMFontChanged(Message);
    ResourceChanged();
}

void TZOLCustomControl::CMHintShow(TMessage& Message)
{
    inherited::CMHintShow(Message);
    // Comes after the inherited handling, so OnGetHint receives the text found so far and can
    // replace it.
    if (THintInfo* Info = UseZOLHintWindow(Message)) DoGetHint(Info->CursorPos, Info->HintStr);
}

void TZOLCustomControl::WMCaptureChanged(TMessage& Message)
{
    // Losing the capture cancels what the mouse was doing, with two exceptions: the control still
    // has the capture, or it is releasing it itself while handling the left button going up, which
    // is a normal end and no cancellation.
    if (!FProcessingLeftButtonUp && !MouseCapture()) Perform(CM_CANCELMODE);
    inherited::WMCaptureChanged(Message);
}

void TZOLCustomControl::WMKillFocus(TMessage& Message)
{
    inherited::WMKillFocus(Message);
    // Called after the inherited handling, so descendants find the focus state already changed.
    // WMSetFocus keeps the same order.
    FocusChanged();
}

void TZOLCustomControl::WMSetFocus(TMessage& Message)
{
    inherited::WMSetFocus(Message);
    FocusChanged();
}

void TZOLCustomControl::WMLButtonDown(TMessage& Message)
{
    // The focus moves before the inherited handling, so OnMouseDown already finds the control
    // focused. The result is ignored: the press is processed even if the focus could not be moved.
    if (FFocusOnClick) SetFocusOnClick();
    inherited::WMLButtonDown(Message);
}

void TZOLCustomControl::WMLButtonUp(TMessage& Message)
{
    // Tells WMCaptureChanged that a loss of capture in the meantime belongs to the release. It is
    // reset on an exception too, or later losses would no longer cancel anything.
    FProcessingLeftButtonUp = true;
    try {
        ButtonReleased(Message, TMouseButton::mbLeft);
    } catch (...) {
        FProcessingLeftButtonUp = false;
        throw;
    }
    FProcessingLeftButtonUp = false;
}

void TZOLCustomControl::WMRButtonDown(TMessage& Message)
{
    if (FFocusOnClick) SetFocusOnClick();
    inherited::WMRButtonDown(Message);
}

void TZOLCustomControl::WMRButtonUp(TMessage& Message)
{
    ButtonReleased(Message, TMouseButton::mbRight);
}

void TZOLCustomControl::WMMButtonUp(TMessage& Message)
{
    ButtonReleased(Message, TMouseButton::mbMiddle);
}

void TZOLCustomControl::ButtonReleased(TMessage& Message, TMouseButton Button)
{
    // The reverse of MouseDown: the engines finish their press before the inherited handling fires
    // the click and mouse-up events, whose handlers may change the control. The position and the
    // key state are taken from the raw message, as the inherited handling has not decoded it yet.
    if (FMouseInControl && FSubClasses)
        FSubClasses->MouseUp(Button, KeysToShiftState(Cardinal(Message.WParam)), MessagePos(Message));
    switch (Button) {
    case TMouseButton::mbLeft:
        return inherited::WMLButtonUp(Message);
    case TMouseButton::mbRight:
        return inherited::WMRButtonUp(Message);
    default:
        return inherited::WMMButtonUp(Message);
    }
}

void TZOLCustomControl::WMMouseMove(TMessage& Message)
{
    // Must come before the inherited handling, which leads to MouseMove: that forwards to the
    // engines only if the pointer is known to be inside.
    TZOLMouseTracker::Start(this);
    inherited::WMMouseMove(Message);
}

void TZOLCustomControl::WMMouseHWheel(TMessage& Message)
{
    // The message is rewritten in place and sent through the window procedure again, so horizontal
    // wheels take the same way as vertical ones.
    TZOLMouseWheel::HWheelToWheel(Message);
    WindowProc(Message);
}

void TZOLCustomControl::Resize()
{
    // The layout is brought up to date before the inherited call fires OnResize. A parent with
    // auto size follows last, when this control has settled.
    if (!IsDestroying(this)) BoundsChanged();
    inherited::Resize();
    if (Parent() && Parent()->AutoSize()) Parent()->AdjustSize();
}

void TZOLCustomControl::ScaleChanging()
{
    // Only the outermost pair acts. When one scaling runs inside another the count goes 1, 2, 1,
    // 0: BeginScaling runs at the first step and EndScaling at the last, both with the same
    // FSavedAutoSize.
    if (++FScaleChangeCount == 1) TZOLControls::BeginScaling(this, FSavedAutoSize);
}

void TZOLCustomControl::ScaleChanged()
{
    // A closing message without an opening one is ignored, so the count cannot go negative. It has
    // to be 0 before ResourceChanged is called, which would otherwise return without refreshing.
    if (FScaleChangeCount == 0 || --FScaleChangeCount > 0) return;
    ResourceChanged();
    TZOLControls::EndScaling(this, FSavedAutoSize);
}

// ---- TZOLGraphicControl ----

TZOLGraphicControl::TZOLGraphicControl(TComponent* AOwner)
    : TImplements(AOwner), FMargins(TZOLMargins::Create(0))
{
    FMargins->OnChanged = TNotifyEvent(this, &TZOLGraphicControl::MarginsChanged);
}

TZOLGraphicControl::~TZOLGraphicControl()
{
    delete FMargins;
}

void TZOLGraphicControl::AfterConstruction()
{
    inherited::AfterConstruction();
    if (Width() == 0 || Height() == 0) SetBounds(Left(), Top(), DefaultSize().cx, DefaultSize().cy);
    UpdateMargins();
    UpdateTransparency();
}

void TZOLGraphicControl::BeforeDestruction()
{
    inherited::BeforeDestruction();
    SetResourceCollection(nullptr);
    // Done last, when the control no longer needs its links or animations.
    ReleaseControl(this);
}

void TZOLGraphicControl::SetAlignOrder(Integer Value)
{
    Value = std::max(Value, 0);
    if (FAlignOrder == Value) return;
    FAlignOrder = Value;
    if (Parent()) Parent()->Realign();
}

void TZOLGraphicControl::SetResourceCollection(TZOLCustomResourceCollection* Value)
{
    if (!zoSetCollectionRef(FResourceCollection, this, this, Value)) return;
    RefreshStyles();
    ResourceChanged();
}

void TZOLGraphicControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Called for a pure move as well, which Resize would not report, and also when the bounds are
    // the same as before.
    BoundsChanged();
}

void TZOLGraphicControl::UpdateMargins()
{
    TZOLControls::ApplyMargins(this, FMargins->GetScaledMargins(CurrentPPI()));
}

void TZOLGraphicControl::InvalidateRect(const TRect& R)
{
    // A graphic control has no window of its own, so the rectangle is shifted into the parent's
    // coordinates and invalidated there: (0, 0, 10, 10) in a control at (30, 20) becomes (30, 20,
    // 40, 30).
    if (IsDestroying(this) || !Parent() || !Parent()->HandleAllocated()) return;
    const TRect Moved = Bounds(R.Left + Left(), R.Top + Top(), R.Width(), R.Height());
    ::InvalidateRect(Parent()->Handle(), &Moved, true);
}

bool TZOLGraphicControl::IsMouseAtControl()
{
    return TZOLControls::IsMouseAtControl(this, Parent());
}

void TZOLGraphicControl::MouseEnter()
{
    FMouseInControl = true;
    if (OnMouseEnter) OnMouseEnter(this);
}

void TZOLGraphicControl::MouseLeave()
{
    // The event fires before the flag is cleared, so its handler still finds the pointer marked as
    // inside; MouseEnter likewise sets the flag before its event.
    if (OnMouseLeave) OnMouseLeave(this);
    FMouseInControl = false;
}

void TZOLGraphicControl::ResourceChanged(TObject* Sender, TZOLResource*)
{
    if (Sender && Sender == FResourceCollection) RefreshStyles();
    ResourceChanged();
}

void TZOLGraphicControl::ApplyColorSchema(const TZOLColorSchema& Schema)
{
    zoApplyColorSchemaToProperties(this, Schema);
}

void TZOLGraphicControl::BoundsChanged()
{
    if (OnBoundsChanged) OnBoundsChanged(this);
}

void TZOLGraphicControl::DoGetHint(TPoint P, UnicodeString& AHint)
{
    if (OnGetHint) OnGetHint(this, P.X, P.Y, AHint);
}

void TZOLGraphicControl::ResourceChanged()
{
    if (IsDestroying(this)) return;
    // The size comes first, since a new font or style can change it. Unlike the window control,
    // this class counts no scale messages, so each call takes effect at once.
    AdjustSize();
    UpdateTransparency();
    Invalidate();
}

void TZOLGraphicControl::Loaded()
{
    inherited::Loaded();
    AdjustSize();
}

void TZOLGraphicControl::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FResourceCollection)
        SetResourceCollection(nullptr);
}

void TZOLGraphicControl::AdjustSize()
{
    inherited::AdjustSize();
    // With auto size the new size may move the neighbours, so an alignment is requested.
    if (AutoSize()) RequestAlign();
}

void TZOLGraphicControl::ChangeScale(Integer M, Integer D)
{
    inherited::ChangeScale(M, D);
    // Read after the inherited call, so that DPI and margins follow the new scale.
    SetTargetDPI(CurrentPPI());
    UpdateMargins();
}

void TZOLGraphicControl::Resize()
{
    inherited::Resize();
    if (!IsDestroying(this)) BoundsChanged();
}

void TZOLGraphicControl::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    TZOLMouseTracker::Start(this);
}

void TZOLGraphicControl::CMFontChanged(TMessage& Message)
{
    inherited::CMFontChanged(Message);
    ResourceChanged();
}

void TZOLGraphicControl::CMHintShow(TMessage& Message)
{
    inherited::CMHintShow(Message);
    if (THintInfo* Info = UseZOLHintWindow(Message)) DoGetHint(Info->CursorPos, Info->HintStr);
}

void TZOLGraphicControl::CMTextChanged(TMessage& Message)
{
    inherited::CMTextChanged(Message);
    Invalidate();
}
