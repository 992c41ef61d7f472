// Bounds, size rules (AutoSize, constraints), anchors, alignment of children and DPI scaling.

#include "UI.Controls.h"

#include "UI.Painting.h"
#include "UI.Windows.h"

#include "RTL.Math.h"

#include <algorithm>

namespace {

bool IsLoading(const TComponent* AComponent)
{
    return AComponent->ComponentState().Contains(TComponentStateItem::csLoading);
}

// The bounds an aligned control takes up: with its margins when it aligns with them.
TRect PlacedBounds(const TControl* AControl)
{
    return AControl->AlignWithMargins() && AControl->Align() != TAlign::alNone
               ? AControl->Margins()->ControlBounds()
               : AControl->BoundsRect();
}

// Whether A goes before B among the children of one alignment: nearer to the edge it aligns to; at the
// same place AFirst goes first.
bool AlignsBefore(const TControl* A, const TControl* B, const TControl* AFirst)
{
    const TRect RA = PlacedBounds(A);
    const TRect RB = PlacedBounds(B);
    const auto Before = [&](Integer VA, Integer VB) {
        return VA != VB ? VA < VB : A == AFirst && B != AFirst;
    };
    switch (A->Align()) {
    case TAlign::alTop:
        return Before(RA.Top, RB.Top);
    case TAlign::alBottom:
        return Before(-RA.Bottom, -RB.Bottom);
    case TAlign::alLeft:
        return Before(RA.Left, RB.Left);
    case TAlign::alRight:
        return Before(-RA.Right, -RB.Right);
    default:
        return false;
    }
}

} // namespace

// ---- Bounds ----

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    if (!CheckNewSize(AWidth, AHeight)) return;
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    const bool Sized = AWidth != FWidth || AHeight != FHeight;
    const TRect Old = BoundsRect();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    BoundsUpdated(Old, Sized);
    UpdateAnchorRules();
    RequestAlign();
    if (Sized && !IsLoading(this)) Resize();
}

void TControl::BoundsUpdated(const TRect& AOld, bool)
{
    if (!FVisible || !FParent || !FParent->FHandle) return;
    InvalidateRect(FParent->FHandle, &AOld, true);
    Invalidate();
}

void TWinControl::BoundsUpdated(const TRect&, bool Sized)
{
    if (FHandle)
        SetWindowPos(FHandle, nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (Sized) Realign();
}

// The window was moved or sized by someone else (the user, the window manager, SetWindowPos).
void TWinControl::WMWindowPosChanged(TMessage& Message)
{
    if (const auto* Pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
        Pos && (Pos->x != Left() || Pos->y != Top() || Pos->cx != Width() || Pos->cy != Height())) {
        const bool Sized = Pos->cx != Width() || Pos->cy != Height();
        FLeft = Pos->x;
        FTop = Pos->y;
        FWidth = Pos->cx;
        FHeight = Pos->cy;
        UpdateAnchorRules();
        if (Sized) Realign();
        RequestAlign();
        if (Sized && !IsLoading(this)) Resize();
    }
    DefaultHandler(Message);
}

TRect TControl::GetClientRect()
{
    return Rect(0, 0, FWidth, FHeight);
}

TRect TWinControl::GetClientRect()
{
    TRect R;
    if (FHandle && ::GetClientRect(FHandle, R)) return R;
    return inherited::GetClientRect();
}

void TControl::SetClientSize(TSize Value)
{
    const TRect Client = GetClientRect();
    SetBounds(FLeft, FTop, FWidth - Client.Width() + Value.cx, FHeight - Client.Height() + Value.cy);
}

TPoint TControl::GetClientOrigin()
{
    if (!FParent) throw EInvalidOperation(SParentRequired, {Name()});
    return FParent->GetClientOrigin() + Point(FLeft, FTop);
}

TPoint TWinControl::GetClientOrigin()
{
    if (FHandle) {
        TPoint P;
        ::ClientToScreen(FHandle, P);
        return P;
    }
    return FParent ? FParent->GetClientOrigin() + Point(Left(), Top()) : Point(Left(), Top());
}

void TControl::Resize()
{
    if (OnResize) OnResize(this);
}

// ---- Size rules ----

bool TControl::CheckNewSize(Integer& NewWidth, Integer& NewHeight)
{
    Integer W = std::max(NewWidth, 0);
    Integer H = std::max(NewHeight, 0);
    if (FAutoSize && !IsLoading(this)) {
        Integer AW = W, AH = H;
        if (CanAutoSize(AW, AH)) {
            // The axis that the alignment decides stays as the parent places it.
            if (FAlign != TAlign::alTop && FAlign != TAlign::alBottom && FAlign != TAlign::alClient) W = AW;
            if (FAlign != TAlign::alLeft && FAlign != TAlign::alRight && FAlign != TAlign::alClient) H = AH;
        }
    }
    if (!CanResize(W, H)) return false;
    ConstrainedResize(W, H);
    NewWidth = W;
    NewHeight = H;
    return true;
}

bool TControl::CanAutoSize(Integer&, Integer&)
{
    return true;
}

bool TControl::CanResize(Integer&, Integer&)
{
    return true;
}

void TControl::ConstrainedResize(Integer& NewWidth, Integer& NewHeight) const
{
    const auto Limit = [](Integer& Value, Integer Min, Integer Max) {
        if (Max > 0) Value = std::min(Value, Max);
        if (Min > 0) Value = std::max(Value, Min);
    };
    Limit(NewWidth, FConstraints->MinWidth(), FConstraints->MaxWidth());
    Limit(NewHeight, FConstraints->MinHeight(), FConstraints->MaxHeight());
}

// The extent of the visible children: aligned ones by the sizes they add up to along their edge,
// unaligned ones by their far edges; an axis that no child takes keeps the size asked for.
bool TWinControl::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    Integer Stacked[2] = {0, 0};
    Integer Far[2] = {0, 0};
    bool Taken[2] = {false, false};
    for (Integer I = 0; I < ControlCount(); ++I) {
        const TControl* C = Controls(I);
        if (!C->Visible()) continue;
        const TRect R = PlacedBounds(C);
        switch (C->Align()) {
        case TAlign::alTop:
        case TAlign::alBottom:
            Stacked[1] += R.Height();
            Taken[1] = true;
            break;
        case TAlign::alLeft:
        case TAlign::alRight:
            Stacked[0] += R.Width();
            Taken[0] = true;
            break;
        case TAlign::alNone:
        case TAlign::alCustom:
            Far[0] = std::max(Far[0], R.Right);
            Far[1] = std::max(Far[1], R.Bottom);
            Taken[0] = Taken[1] = true;
            break;
        case TAlign::alClient:
            break;
        }
    }
    const TRect Client = GetClientRect();
    const TPadding* Pad = Padding();
    const Integer FrameX = Width() - Client.Width();
    const Integer FrameY = Height() - Client.Height();
    if (Taken[0])
        NewWidth = std::max(Stacked[0] + Pad->Left() + Pad->Right(), Far[0] + Pad->Right()) + FrameX;
    if (Taken[1])
        NewHeight = std::max(Stacked[1] + Pad->Top() + Pad->Bottom(), Far[1] + Pad->Bottom()) + FrameY;
    return true;
}

void TControl::SetAutoSize(bool Value)
{
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    if (Value) AdjustSize();
}

void TControl::AdjustSize()
{
    if (!IsLoading(this)) SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::ConstraintsChanged(TObject*)
{
    AdjustSize();
}

// ---- Alignment ----

void TControl::SetAlign(TAlign Value)
{
    if (FAlign == Value) return;
    FAlign = Value;
    FAnchors = AnchorAlign[size_t(Value)];
    if (!IsLoading(this)) AdjustSize();
    UpdateAnchorRules();
    RequestAlign();
}

void TControl::SetAnchors(TAnchors Value)
{
    if (FAnchors == Value) return;
    FAnchors = Value;
    UpdateAnchorRules();
}

void TControl::SetAlignWithMargins(bool Value)
{
    if (FAlignWithMargins == Value) return;
    FAlignWithMargins = Value;
    RequestAlign();
}

void TControl::MarginsChanged(TObject*)
{
    if (FAlignWithMargins) RequestAlign();
}

void TControl::RequestAlign()
{
    if (FParent) FParent->AlignControl(this);
}

void TControl::UpdateAnchorRules()
{
    if (FAnchorMove || IsLoading(this)) return;
    const bool DesignSize = std::exchange(FDesignParentSize, false);
    if (FAnchors == AnchorAlign[0]) {
        FOriginalParentSize = {};
        return;
    }
    const auto Rule = [&](TAnchorKind ALow, TAnchorKind AHigh, Integer APos, Integer ASize) {
        if (FAnchors.Contains(AHigh)) return FAnchors.Contains(ALow) ? ASize : APos;
        return APos + ASize / 2;
    };
    FAnchorRules = {Rule(TAnchorKind::akLeft, TAnchorKind::akRight, FLeft, FWidth),
                    Rule(TAnchorKind::akTop, TAnchorKind::akBottom, FTop, FHeight)};
    if (FParent && !DesignSize) FOriginalParentSize = FParent->AlignParentSize();
}

void TWinControl::EnableAlign()
{
    if (--FAlignLevel == 0 && FControlState.Contains(TControlStateItem::csAlignmentNeeded)) Realign();
}

void TWinControl::AlignControl(TControl* AControl)
{
    const TComponentState State = ComponentState();
    if (State.Contains(TComponentStateItem::csDestroying)) return;
    if (FAlignLevel > 0 || State.Contains(TComponentStateItem::csLoading)) {
        FControlState.Include(TControlStateItem::csAlignmentNeeded);
        return;
    }
    DisableAlign();
    try {
        const TSize Before = GetClientRect().Size();
        TRect R = GetClientRect();
        AlignControls(AControl, R);
        // The children made this control size itself again: they are placed once more in the new size.
        if (GetClientRect().Size() != Before) {
            R = GetClientRect();
            AlignControls(AControl, R);
        }
    } catch (...) {
        FControlState.Exclude(TControlStateItem::csAlignmentNeeded);
        --FAlignLevel;
        throw;
    }
    FControlState.Exclude(TControlStateItem::csAlignmentNeeded);
    --FAlignLevel;
}

void TWinControl::AdjustClientRect(TRect& Rect)
{
    Rect = FPadding->InsideOf(Rect);
}

TPoint TWinControl::AlignParentSize()
{
    const TRect Client = GetClientRect();
    return {Client.Width() - FPadding->Left() - FPadding->Right(),
            Client.Height() - FPadding->Top() - FPadding->Bottom()};
}

void TWinControl::AlignControls(TControl* AControl, TRect& ARect)
{
    static constexpr TAlign Order[] = {TAlign::alTop,    TAlign::alBottom, TAlign::alLeft, TAlign::alRight,
                                       TAlign::alClient, TAlign::alCustom, TAlign::alNone};
    AdjustClientRect(ARect);
    const TPoint ParentSize = AlignParentSize();
    std::vector<TControl*> List;
    for (const TAlign A : Order) {
        List.clear();
        for (Integer I = 0; I < ControlCount(); ++I) {
            TControl* C = Controls(I);
            if (C->Align() != A || !C->Visible()) continue;
            // Anchors hold once a child has its rules: not before it is loaded.
            if (A == TAlign::alNone && (C->FOriginalParentSize == TPoint() || IsLoading(C))) continue;
            const auto At = std::find_if(List.begin(), List.end(),
                                         [&](const TControl* B) { return AlignsBefore(C, B, AControl); });
            List.insert(At, C);
        }
        for (TControl* C : List)
            AlignControlStep(C, ARect, ParentSize);
    }
    ControlsAligned();
    if (!IsLoading(this)) AdjustSize();
}

void TWinControl::AlignControlStep(TControl* Control, TRect& ARect, TPoint AParentSize)
{
    const TAlign A = Control->Align();
    const bool WithMargins = Control->AlignWithMargins() && A != TAlign::alNone;
    TRect R = PlacedBounds(Control);
    Integer W = R.Width();
    Integer H = R.Height();
    switch (A) {
    case TAlign::alTop:
        R = Bounds(ARect.Left, ARect.Top, ARect.Width(), H);
        break;
    case TAlign::alBottom:
        R = Bounds(ARect.Left, ARect.Bottom - H, ARect.Width(), H);
        break;
    case TAlign::alLeft:
        R = Bounds(ARect.Left, ARect.Top, W, ARect.Height());
        break;
    case TAlign::alRight:
        R = Bounds(ARect.Right - W, ARect.Top, W, ARect.Height());
        break;
    case TAlign::alClient:
        R = ARect;
        break;
    case TAlign::alCustom: {
        Integer L = R.Left, T = R.Top;
        CustomAlignPosition(Control, L, T, W, H, ARect);
        R = Bounds(L, T, W, H);
        break;
    }
    case TAlign::alNone: {
        // Each axis keeps what its anchors hold: both edges, the far edge, or the centre's proportion.
        const TPoint Orig = Control->FOriginalParentSize;
        const TPoint Rules = Control->FAnchorRules;
        const TAnchors Anchors = Control->Anchors();
        const auto Axis = [&](TAnchorKind ALow, TAnchorKind AHigh, Integer& APos, Integer& ASize,
                              Integer AOrig, Integer ARule, Integer AParent) {
            if (AOrig == 0) return;
            if (Anchors.Contains(AHigh)) {
                if (Anchors.Contains(ALow))
                    ASize = AParent - (AOrig - ARule);
                else
                    APos = AParent - (AOrig - ARule);
            } else if (!Anchors.Contains(ALow))
                APos = MulDiv(ARule, AParent, AOrig) - ASize / 2;
        };
        Integer L = R.Left, T = R.Top;
        Axis(TAnchorKind::akLeft, TAnchorKind::akRight, L, W, Orig.X, Rules.X, AParentSize.X);
        Axis(TAnchorKind::akTop, TAnchorKind::akBottom, T, H, Orig.Y, Rules.Y, AParentSize.Y);
        R = Bounds(L, T, W, H);
        break;
    }
    }
    if (WithMargins) R = Control->Margins()->InsideOf(R);
    {
        // The anchor rules stay as they are: the parent moves the child, the child does not move itself.
        const bool WasMoving = std::exchange(Control->FAnchorMove, true);
        const UIDetail::TControlStateFlag Aligning(Control, TControlStateItem::csAligning);
        try {
            Control->SetBounds(R.Left, R.Top, R.Width(), R.Height());
        } catch (...) {
            Control->FAnchorMove = WasMoving;
            throw;
        }
        Control->FAnchorMove = WasMoving;
    }
    // The part of the rectangle the child takes, as its size rules let it be.
    const TRect Placed = PlacedBounds(Control);
    switch (A) {
    case TAlign::alTop:
        ARect.Top = std::min(Placed.Bottom, ARect.Bottom);
        break;
    case TAlign::alBottom:
        ARect.Bottom = std::max(Placed.Top, ARect.Top);
        break;
    case TAlign::alLeft:
        ARect.Left = std::min(Placed.Right, ARect.Right);
        break;
    case TAlign::alRight:
        ARect.Right = std::max(Placed.Left, ARect.Left);
        break;
    default:
        break;
    }
}

void TWinControl::CustomAlignPosition(TControl*, Integer&, Integer&, Integer&, Integer&, TRect&) {}

// ---- DPI ----

void TControl::ScaleForPPI(Integer NewPPI)
{
    if (NewPPI > 0 && NewPPI != FCurrentPPI) ChangeScale(NewPPI, FCurrentPPI);
}

void TControl::ChangeScale(Integer M, Integer D)
{
    if (M == D || D == 0) return;
    ++FScaling;
    const auto Scale = [&](Integer Value) { return MulDiv(Value, M, D); };
    try {
        FMargins->SetMargins(Scale(FMargins->Left()), Scale(FMargins->Top()), Scale(FMargins->Right()),
                             Scale(FMargins->Bottom()));
        FConstraints->SetMinWidth(Scale(FConstraints->MinWidth()));
        FConstraints->SetMinHeight(Scale(FConstraints->MinHeight()));
        FConstraints->SetMaxWidth(Scale(FConstraints->MaxWidth()));
        FConstraints->SetMaxHeight(Scale(FConstraints->MaxHeight()));
        // A parent font comes scaled from the parent.
        if (!FParentFont) {
            FFont->SetPixelsPerInch(Scale(FFont->GetPixelsPerInch()));
            FFont->SetHeight(Scale(FFont->GetHeight()));
        }
        FAnchorRules = {Scale(FAnchorRules.X), Scale(FAnchorRules.Y)};
        FOriginalParentSize = {Scale(FOriginalParentSize.X), Scale(FOriginalParentSize.Y)};
        FCurrentPPI = Scale(FCurrentPPI);
        // A top-level control keeps its place on the screen.
        const Integer L = FParent ? Scale(FLeft) : FLeft;
        const Integer T = FParent ? Scale(FTop) : FTop;
        const bool WasMoving = std::exchange(FAnchorMove, true);
        SetBounds(L, T, Scale(FWidth), Scale(FHeight));
        FAnchorMove = WasMoving;
    } catch (...) {
        --FScaling;
        throw;
    }
    --FScaling;
}

void TWinControl::ChangeScale(Integer M, Integer D)
{
    if (M == D || D == 0) return;
    DisableAlign();
    try {
        ScaleControls(M, D);
        FPadding->SetMargins(MulDiv(FPadding->Left(), M, D), MulDiv(FPadding->Top(), M, D),
                             MulDiv(FPadding->Right(), M, D), MulDiv(FPadding->Bottom(), M, D));
        inherited::ChangeScale(M, D);
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

void TWinControl::ScaleControls(Integer M, Integer D)
{
    for (Integer I = 0; I < ControlCount(); ++I)
        Controls(I)->ChangeScale(M, D);
}
