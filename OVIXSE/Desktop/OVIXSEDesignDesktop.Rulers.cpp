/*
 * Hooks a horizontal and a vertical ruler to the design desktop and keeps them in step with it.
 * Linking swaps a ruler's window procedure, so that a left click on a ruler can create a guideline
 * and hand it to the drag helper, while other messages go on to the saved procedure. UpdateRulers
 * pushes zoom, range, selection and mouse position out to the rulers, measured from the corner
 * that RulerReference picks for the current selection.
 */
#include "OVIXSEDesignDesktop.h"

#include "OVIXSEControls.h"

#include "RTL.Math.h"
#include "UI.Screen.h"

// ---- Linking ----

void TOVIXSEDesignDesktop::LinkRuler(TRulerLink& ALink, TOVIXSERuler* AValue)
{
    if (ALink.Ruler == AValue) return;
    TOVIXSERuler* Old = ALink.Ruler;
    if (Old) Old->WindowProc = ALink.OldWndProc;
    ALink = {AValue, {}};
    // Tested after ALink is overwritten, so a ruler still held by the other link keeps its free
    // notification.
    if (Old && !IsLinked(Old)) Old->RemoveFreeNotification(this);
    if (!AValue) return;
    AValue->FreeNotification(this);
    ALink.OldWndProc = AValue->WindowProc;
    AValue->WindowProc = &ALink == &FRulerHorz ? TWndMethod(this, &TOVIXSEDesignDesktop::RulerHorzWndProc)
                                               : TWndMethod(this, &TOVIXSEDesignDesktop::RulerVertWndProc);
    UpdateRulers();
}

void TOVIXSEDesignDesktop::RulerWndProc(TRulerLink& ALink, TMessage& AMessage)
{
    TOVIXSEDesignDesktopFormGuidelines* List = FGuidelines->Active();
    // Without an active guideline list the click stays an ordinary ruler click; otherwise it is
    // consumed here.
    if (AMessage.Msg != WM_LBUTTONDOWN || !List) {
        ALink.OldWndProc(AMessage);
        return;
    }
    const TPoint P = ScreenToClient(ALink.Ruler->ClientToScreen(PointFromLParam(AMessage.LParam)));
    const TPoint Origin = ContentOrigin();
    const bool Vertical = &ALink == &FRulerVert;
    // Pixels become 96-DPI units: with FTargetPPI 144, 150 pixels from the origin give 100.
    TOVIXSEDesignDesktopFormGuideline* Guideline =
        List->Add(MulDiv(Vertical ? P.X - Origin.X : P.Y - Origin.Y, 96, FTargetPPI), Vertical);
    FDragHelper->BeginGuidelineDrag(P, Guideline);
}

// ---- Feeding the rulers ----

TRect TOVIXSEDesignDesktop::RulerReference()
{
    const TPoint Content = ContentOrigin();
    TVOZBaseForm* Form = FormOf(FSelectedObject);
    if (!Form) return Bounds(Content.X, Content.Y, ClientWidth(), ClientHeight());
    TOVIXSEDesignDesktopElementBounds B;
    // For a selected element the zero point is its parent's corner, which matches the
    // BoundsInParent values passed to SetSelection.
    if (FSelectedObject != Form && GetElementBounds(FSelectedObject, B)) return FormToDesktop(Form, B.ParentBounds);
    const TRect Client = Rect(0, 0, MulDiv(Form->ClientWidth(), Form->RenderDpi(), Form->DisplayDpi()),
                              MulDiv(Form->ClientHeight(), Form->RenderDpi(), Form->DisplayDpi()));
    return FormToDesktop(Form, Client);
}

void TOVIXSEDesignDesktop::UpdateRulers()
{
    if (!HandleAllocated()) return;
    const TRect Reference = RulerReference();
    // Stored before the ruler check, so FRulerOrigin is refreshed even when a ruler is not linked.
    FRulerOrigin = Reference.TopLeft();
    TOVIXSERuler* Horz = FRulerHorz.Ruler;
    TOVIXSERuler* Vert = FRulerVert.Ruler;
    if (!Horz || !Vert) return;
    const TPoint Origin = ClientToScreen(FRulerOrigin);
    const Integer StartX = Horz->ScreenToClient(Origin).X, StartY = Vert->ScreenToClient(Origin).Y;
    Horz->SetZoom(ZoomFactor());
    Vert->SetZoom(ZoomFactor());
    Horz->SetRange(StartX, Width() - StartX);
    Vert->SetRange(StartY, Height() - StartY);
    TOVIXSEDesignDesktopElementBounds B;
    if (FSelectedObject && GetElementBounds(FSelectedObject, B)) {
        Horz->SetSelection(B.BoundsInParent.Left, B.BoundsInParent.Width());
        Vert->SetSelection(B.BoundsInParent.Top, B.BoundsInParent.Height());
    } else {
        Horz->SetSelection(0, 0);
        Vert->SetSelection(0, 0);
    }
    const TPoint Mouse = ScreenToClient(::Mouse()->CursorPos());
    const bool Inside = Reference.Contains(Mouse) && ClientRect().Contains(Mouse);
    // -1 tells the ruler that the mouse is outside the reference area or the desktop's client
    // area.
    Horz->SetCursor(Inside ? MulDiv(Mouse.X - Reference.Left, 96, FTargetPPI) : -1);
    Vert->SetCursor(Inside ? MulDiv(Mouse.Y - Reference.Top, 96, FTargetPPI) : -1);
}
