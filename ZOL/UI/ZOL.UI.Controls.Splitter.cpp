#include "ZOL.UI.Controls.Splitter.h"

#include "RTL.Properties.h"
#include "UI.Input.h"

#include <algorithm>

RTL_DEFINE_CLASS(TZOLSplitterViewInfo);
RTL_DEFINE_CLASS(TZOLSplitterVerticalViewInfo);

RTL_PUBLISH(TZOLSplitter)
{
    using C = TZOLSplitter;
    P.Property(u"Align", &C::Align, &C::SetAlign).Stored(false);
    P.Property(u"CanToggle", &C::CanToggle, &C::SetCanToggle).Default(true);
    P.Property(u"Control", &C::Control, &C::SetControl);
    P.Property(u"Cursor", &C::Cursor, &C::SetCursor).Stored(false);
    P.Property(u"OnPaint", &C::OnPaint, &C::OnPaint);
}

namespace {

bool IsVertical(TAlign AAlign)
{
    return AAlign != TAlign::alLeft && AAlign != TAlign::alRight;
}

} // namespace

// ---- TZOLSplitterViewInfo ----

Integer TZOLSplitterViewInfo::GetSize()
{
    return FSplitter->Control()->Width();
}

Integer TZOLSplitterViewInfo::GetParentSize()
{
    TControl* Control = FSplitter->Control();
    return Control->Parent() ? Control->Parent()->ClientWidth() : 0;
}

void TZOLSplitterViewInfo::SetSize(Integer Value)
{
    TControl* Control = FSplitter->Control();
    const TSizeConstraints* C = Control->Constraints();
    if (C->MinWidth() != 0) Value = std::max(Value, C->MinWidth());
    if (C->MaxWidth() != 0) Value = std::min(Value, C->MaxWidth());
    Control->SetWidth(Value);
}

void TZOLSplitterViewInfo::AdjustPosition()
{
    TControl* Control = FSplitter->Control();
    const Integer Left = FSplitter->Align() == TAlign::alRight ? Control->Left() - FSplitter->Width()
                                                                : Control->BoundsRect().Right;
    FSplitter->SetLeft(Left);
}

Integer TZOLSplitterViewInfo::Sign() const
{
    const TAlign A = FSplitter->Align();
    return A == TAlign::alRight || A == TAlign::alBottom ? -1 : 1;
}

Integer TZOLSplitterViewInfo::Move(Integer D)
{
    TControl* Control = FSplitter->Control();
    const bool WasVisible = Control->Visible();
    const Integer Size = GetSize();
    const Integer Old = WasVisible ? Size : 0;
    const Integer New = std::max(Sign() * D + Old, 0);
    if ((New > 0) != Control->Visible() && FSplitter->CanToggle()) {
        if (Control->Visible()) FSavedSize = Size;
        Control->SetVisible(!Control->Visible());
    }
    if (Control->Visible()) SetSize(New);
    return Sign() * ((Control->Visible() ? GetSize() : 0) - Old);
}

void TZOLSplitterViewInfo::ApplyDelta(TPoint& Delta)
{
    Delta.X = Move(Delta.X);
}

// ---- TZOLSplitterVerticalViewInfo ----

Integer TZOLSplitterVerticalViewInfo::GetSize()
{
    return Splitter()->Control()->Height();
}

Integer TZOLSplitterVerticalViewInfo::GetParentSize()
{
    TControl* Control = Splitter()->Control();
    return Control->Parent() ? Control->Parent()->ClientHeight() : 0;
}

void TZOLSplitterVerticalViewInfo::SetSize(Integer Value)
{
    TControl* Control = Splitter()->Control();
    const TSizeConstraints* C = Control->Constraints();
    if (C->MinHeight() != 0) Value = std::max(Value, C->MinHeight());
    if (C->MaxHeight() != 0) Value = std::min(Value, C->MaxHeight());
    Control->SetHeight(Value);
}

void TZOLSplitterVerticalViewInfo::AdjustPosition()
{
    TControl* Control = Splitter()->Control();
    const Integer Top = Splitter()->Align() == TAlign::alBottom ? Control->Top() - Splitter()->Height()
                                                                 : Control->BoundsRect().Bottom;
    Splitter()->SetTop(Top);
}

void TZOLSplitterVerticalViewInfo::ApplyDelta(TPoint& Delta)
{
    Delta.Y = Move(Delta.Y);
}

// ---- TZOLSplitter ----

TZOLSplitter::TZOLSplitter(TComponent* AOwner)
    : TZOLGraphicControl(AOwner), FViewInfo(TZOLSplitterViewInfo::Create(this))
{
    TControlStyle Style = ControlStyle();
    Style.Include(TControlStyleItem::csCaptureMouse);
    Style.Include(TControlStyleItem::csClickEvents);
    Style.Include(TControlStyleItem::csDoubleClicks);
    SetControlStyle(Style);
    TZOLGraphicControl::SetAlign(TAlign::alLeft);
    SetBounds(Left(), Top(), 5, 5);
    SetCursor(FViewInfo->Cursor());
}

TZOLSplitter::~TZOLSplitter()
{
    delete FViewInfo;
}

void TZOLSplitter::SetAlign(TAlign Value)
{
    if (FControl) Value = FControl->Align();
    const bool Recreate = !FViewInfo || IsVertical(Value) != IsVertical(Align()) || Value != Align();
    TZOLGraphicControl::SetAlign(Value);
    if (!Recreate) return;
    const Integer Saved = FViewInfo ? FViewInfo->SavedSize() : 0;
    TZOLSplitterViewInfo* New = IsVertical(Value) ? TZOLSplitterVerticalViewInfo::Create(this)
                                                  : TZOLSplitterViewInfo::Create(this);
    New->SetSavedSize(Saved);
    delete std::exchange(FViewInfo, New);
    UpdatePlacement();
}

void TZOLSplitter::SetControl(TControl* Value)
{
    if (FControl == Value) return;
    if (FControl) FControl->RemoveFreeNotification(this);
    FControl = Value;
    if (FControl) {
        FControl->FreeNotification(this);
        SetAlign(FControl->Align());
    }
    UpdatePlacement();
}

void TZOLSplitter::SetCanToggle(bool Value)
{
    if (FCanToggle == Value) return;
    FCanToggle = Value;
    if (!FCanToggle && FControl && !FControl->Visible()) {
        FViewInfo->SetSize(std::max(FViewInfo->SavedSize(), 1));
        FControl->SetVisible(true);
    }
    UpdatePlacement();
}

void TZOLSplitter::UpdatePlacement()
{
    if (FControl) {
        if (FControl->Align() != Align()) TZOLGraphicControl::SetAlign(FControl->Align());
        SetCursor(FViewInfo->Cursor());
        AdjustSize();
    }
    Invalidate();
}

void TZOLSplitter::AdjustSize()
{
    if (FControl && FControl->Visible())
        FViewInfo->AdjustPosition();
    else
        inherited::AdjustSize();
}

void TZOLSplitter::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FControl) FControl = nullptr;
}

void TZOLSplitter::ToggleControl()
{
    if (!FControl) return;
    if (FControl->Visible())
        FViewInfo->SetSavedSize(FViewInfo->GetSize());
    else
        FViewInfo->SetSize(FViewInfo->SavedSize());
    FControl->SetVisible(!FControl->Visible());
    AdjustSize();
}

TPoint TZOLSplitter::CursorPos()
{
    TPoint P;
    (void)GetCursorPos(P);
    return P;
}

void TZOLSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    FDragging = FControl && Button == TMouseButton::mbLeft && !Shift.Contains(TShiftStateItem::ssDouble);
    if (FDragging && FControl->Visible()) FViewInfo->SetSavedSize(FViewInfo->GetSize());
    FLastPoint = CursorPos();
}

void TZOLSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    if (!FDragging || !FControl) return;
    const TPoint P = CursorPos();
    TPoint Delta{P.X - FLastPoint.X, P.Y - FLastPoint.Y};
    FViewInfo->ApplyDelta(Delta);
    FLastPoint = {FLastPoint.X + Delta.X, FLastPoint.Y + Delta.Y};
    AdjustSize();
    if (Parent()) Parent()->Update();
}

void TZOLSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    FDragging = false;
    inherited::MouseUp(Button, Shift, X, Y);
}

void TZOLSplitter::DblClick()
{
    inherited::DblClick();
    if (!FCanToggle || !FControl) return;
    const TPoint Cursor = CursorPos();
    const TPoint Relative = ScreenToClient(Cursor);
    ToggleControl();
    if (Parent()) Parent()->Update();
    const TPoint Back = ClientToScreen(Relative);
    SetCursorPos(Back.X, Back.Y);
}

void TZOLSplitter::Paint()
{
    inherited::Paint();
    if (OnPaint) OnPaint(this);
}
