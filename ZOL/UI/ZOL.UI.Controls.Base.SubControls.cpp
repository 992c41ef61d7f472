#include "ZOL.UI.Controls.Base.h"

#include "ZOL.Threading.h"

#include "RTL.Properties.h"

RTL_PUBLISH(TZOLSubControlOptions)
{
    using C = TZOLSubControlOptions;
    P.Property(u"Align", &C::Align, &C::SetAlign).Default(TZOLBoolean::Default);
    P.Property(u"Control", &C::Control, &C::SetControl);
    P.Property(u"Indent", &C::Indent, &C::SetIndent).Default(-1);
    P.Property(u"Position", &C::Position, &C::SetPosition).Default(TZOLBorder::mRight);
}

namespace {

// The sub-control's own size rule, which the options ask as the owner's layout would.
struct TSizeRules : TControl
{
    static bool AutoSized(TControl* C, Integer& W, Integer& H)
    {
        return (C->*&TSizeRules::CanAutoSize)(W, H);
    }
};

bool IsHorizontal(TZOLBorder Position)
{
    return Position == TZOLBorder::mLeft || Position == TZOLBorder::mRight;
}

} // namespace

TZOLSubControlOptions::TZOLSubControlOptions(TControl* AOwner) : FOwner(AOwner) {}

TZOLSubControlOptions::~TZOLSubControlOptions()
{
    Detach();
    TZOLMainThread::Unsubscribe(this);
}

void TZOLSubControlOptions::SetAlign(TZOLBoolean Value)
{
    if (FAlign == Value) return;
    FAlign = Value;
    if (FControl) Changed();
}

void TZOLSubControlOptions::SetIndent(Integer Value)
{
    Value = std::max(Value, 0);
    if (FIndent == Value) return;
    FIndent = Value;
    if (FControl) Changed();
}

void TZOLSubControlOptions::SetPosition(TZOLBorder Value)
{
    if (FPosition == Value) return;
    FPosition = Value;
    if (FControl) Changed();
}

void TZOLSubControlOptions::SetControl(TControl* Value)
{
    if (Value == FControl) return;
    if (Value && IsChildOrSelf(Value, FOwner)) throw EInvalidArgument(SZOLInvalidSubControl);
    Detach();
    if (Value) {
        try {
            Value->SetParent(FOwner->Parent());
        } catch (const EInvalidOperation&) {
            throw EInvalidArgument(SZOLInvalidSubControl);
        }
        FControl = Value;
        FPreviousWindowProc = Value->WindowProc;
        if (!Prepare()) throw EInvalidArgument(SZOLInvalidSubControl);
        Value->WindowProc = TWndMethod(this, &TZOLSubControlOptions::WindowProc);
        Value->FreeNotification(FOwner);
        Value->BringToFront();
        UpdateVisibility();
    }
    Changed();
}

void TZOLSubControlOptions::Detach()
{
    if (!FControl) return;
    FControl->RemoveFreeNotification(FOwner);
    if (FControl->WindowProc == TWndMethod(this, &TZOLSubControlOptions::WindowProc))
        FControl->WindowProc = FPreviousWindowProc;
    FControl = nullptr;
}

bool TZOLSubControlOptions::Prepare()
{
    if (FControl && FControl->Parent() != FOwner->Parent()) Detach();
    if (!FControl) return false;
    FControl->SetAlign(TAlign::alNone);
    TZOLMargins* Margins = nullptr;
    if (TZOLControls::GetMargins(FControl, Margins))
        Margins->SetAll(0);
    else
        TZOLControls::ApplyMargins(FControl, {});
    return true;
}

Integer TZOLSubControlOptions::GetIndent() const
{
    const Integer Indent = FIndent >= 0 ? FIndent : IsHorizontal(FPosition) ? 5 : 2;
    return zoScaleByDpi(Indent, FOwner->CurrentPPI());
}

void TZOLSubControlOptions::ExcludeSize(Integer& W, Integer& H)
{
    if (!Prepare()) return;
    if (IsHorizontal(FPosition))
        W -= GetIndent() + FControl->Width();
    else
        H -= GetIndent() + FControl->Height();
}

void TZOLSubControlOptions::IncludeSize(Integer& W, Integer& H)
{
    if (!FControl) return;
    if (IsHorizontal(FPosition)) {
        H = std::max(H, FControl->Height());
        W += GetIndent() + FControl->Width();
    } else {
        W = std::max(W, FControl->Width());
        H += GetIndent() + FControl->Height();
    }
}

void TZOLSubControlOptions::AlignControls(TRect& R)
{
    if (!Prepare()) return;
    TRect S = Bounds(R.Left + FOwner->Left(), R.Top + FOwner->Top(), R.Width(), R.Height());
    const Integer W = FControl->Width(), H = FControl->Height();
    const auto CentreVertically = [&] {
        if (FAlign != TZOLBoolean::True) S = Bounds(S.Left, S.Top + (S.Height() - H) / 2, S.Width(), H);
    };
    switch (FPosition) {
    case TZOLBorder::mLeft:
        S.Right = S.Left + W;
        CentreVertically();
        R.Left += GetIndent() + S.Width();
        break;
    case TZOLBorder::mTop:
        S.Bottom = S.Top + H;
        if (FAlign == TZOLBoolean::False) S.Right = S.Left + W;
        R.Top += GetIndent() + S.Height();
        break;
    case TZOLBorder::mRight:
        S.Left = S.Right - W;
        CentreVertically();
        R.Right -= GetIndent() + S.Width();
        break;
    case TZOLBorder::mBottom:
        S.Top = S.Bottom - H;
        if (FAlign == TZOLBoolean::False) S.Right = S.Left + W;
        R.Bottom -= GetIndent() + S.Height();
        break;
    }
    if (FControl->AutoSize()) {
        Integer NewW = S.Width(), NewH = S.Height();
        if (TSizeRules::AutoSized(FControl, NewW, NewH)) {
            const TRect Request(S.Width(), S.Height(), NewW, NewH);
            if (Request != FLastAutoSize) {
                FLastAutoSize = Request;
                TZOLMainThread::RunPostponed(TThreadMethod(this, &TZOLSubControlOptions::Changed), this);
            }
            S = Bounds(S.Left, S.Top, NewW, NewH);
        }
    }
    TZOLControls::SetBoundsLocked(FControl, S);
}

void TZOLSubControlOptions::UpdateVisibility()
{
    if (FControl) FControl->SetVisible(FOwner->Visible());
}

bool TZOLSubControlOptions::TrySetFocus()
{
    auto* Win = dynamic_cast<TWinControl*>(FControl);
    if (!Win || !Win->CanFocus()) return false;
    Win->SetFocus();
    return true;
}

void TZOLSubControlOptions::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == TOperation::opRemove && AComponent == FControl) {
        // The control is going: its window procedure goes with it.
        FControl->WindowProc = FPreviousWindowProc;
        SetControl(nullptr);
    }
}

TZOLSubControlOptions* TZOLSubControlOptions::FromControl(TControl* Control)
{
    const TPropInfo* Prop = Control ? GetPropInfo(Control, u"SubControl") : nullptr;
    if (!Prop || Prop->Kind() != TTypeKind::tkClass) return nullptr;
    return dynamic_cast<TZOLSubControlOptions*>(Prop->GetObject(Control));
}

void TZOLSubControlOptions::AssignTo(TPersistent* Dest)
{
    auto* Target = dynamic_cast<TZOLSubControlOptions*>(Dest);
    if (!Target) return TPersistent::AssignTo(Dest);
    Target->SetControl(FControl);
    Target->SetPosition(FPosition);
    Target->SetIndent(FIndent);
    Target->SetAlign(FAlign);
}

void TZOLSubControlOptions::Changed()
{
    if (FOwner->ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    FOwner->AdjustSize();
    if (auto* Custom = dynamic_cast<TZOLCustomControl*>(FOwner))
        Custom->BoundsChanged();
    else if (auto* Graphic = dynamic_cast<TZOLGraphicControl*>(FOwner))
        Graphic->Resize();
    FOwner->Invalidate();
}

void TZOLSubControlOptions::WindowProc(TMessage& Message)
{
    if (Message.Msg == WM_WINDOWPOSCHANGED && Message.LParam) {
        const UINT Flags = reinterpret_cast<const WINDOWPOS*>(Message.LParam)->flags;
        const bool Placed = (Flags & SWP_NOSIZE) && (Flags & SWP_NOMOVE);
        if (!Placed && !FControl->ControlState().Contains(TControlStateItem::csAligning))
            TZOLMainThread::RunPostponed(TThreadMethod(this, &TZOLSubControlOptions::Changed), this);
    }
    FPreviousWindowProc(Message);
}
