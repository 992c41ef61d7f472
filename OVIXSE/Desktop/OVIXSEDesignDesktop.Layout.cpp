#include "OVIXSEDesignDesktop.h"

#include "OVIXSEDesignDesktop.QAT.h"

#include "VOZ.Forms.Base.h"
#include "VOZ.Manager.h"

#include <algorithm>

namespace {

TVOZFormList* ChildrenOf(TVOZBaseForm* AForm)
{
    return AForm->DependentForms();
}

} // namespace

// ---- TOVIXSEDesignDesktopLayoutCalculator ----

bool TOVIXSEDesignDesktopLayoutCalculator::IsFree(TVOZBaseForm* AForm)
{
    return !AForm->Docked() && !AForm->MasterFormPin()->IsPinned();
}

bool TOVIXSEDesignDesktopLayoutCalculator::BelongsTo(TVOZBaseForm* AChild, TVOZBaseForm* AForm)
{
    TInterfacePtr<IVOZDockSite> Site;
    return VOZManager()->FindDockSite(AChild, Site) && Site->GetHostForm() == AForm;
}

TSize TOVIXSEDesignDesktopLayoutCalculator::GetExtent(TVOZBaseForm* AForm) const
{
    Integer W = AForm->Width(), H = AForm->Height();
    TVOZFormList* Children = ChildrenOf(AForm);
    for (Integer I = 0; I < Children->Count(); ++I) {
        TVOZBaseForm* Child = Children->GetItem(I);
        TVOZFormMasterFormPin* Pin = Child->MasterFormPin();
        if (Pin->IsPinned()) {
            const TSize E = GetExtent(Child);
            const TRect M = Pin->Margins();
            switch (Pin->Side()) {
            case 0:
                H = std::max(H, E.cy + M.Top);
                W += E.cx - M.Left;
                break;
            case 1:
                W = std::max(W, E.cx + M.Left);
                H += E.cy - M.Top;
                break;
            case 2:
                H = std::max(H, E.cy + M.Top);
                W += E.cx - M.Right;
                break;
            default:
                W = std::max(W, E.cx + M.Left);
                H += E.cy - M.Bottom;
                break;
            }
        } else if (!FSeparateTabs && BelongsTo(Child, AForm)) {
            W = std::max(W, GetExtent(Child).cx);
            H += Child->Height();
        }
    }
    return {W, H};
}

TPoint TOVIXSEDesignDesktopLayoutCalculator::GetPosition(TVOZBaseForm* AForm) const
{
    TPoint P = FOrigin;
    TVOZFormList* Children = ChildrenOf(AForm);
    for (Integer I = 0; I < Children->Count(); ++I) {
        TVOZBaseForm* Child = Children->GetItem(I);
        TVOZFormMasterFormPin* Pin = Child->MasterFormPin();
        if (Pin->IsPinned()) {
            if (Pin->Side() == 0) P.X = std::max(P.X, GetExtent(Child).cx - Pin->Margins().Left);
            if (Pin->Side() == 1) P.Y = std::max(P.Y, GetExtent(Child).cy - Pin->Margins().Top);
        } else if (!FSeparateTabs && BelongsTo(Child, AForm)) {
            P.X += GetPosition(Child).X - 8;
        }
    }
    return {P.X + 8, P.Y + 8};
}

void TOVIXSEDesignDesktopLayoutCalculator::Calculate(TVOZBaseForm* AForm, TRect& ARect)
{
    AForm->ScaleForCurrentDPI();
    TVOZFormList* Children = ChildrenOf(AForm);
    for (Integer I = 0; I < Children->Count(); ++I)
        Children->GetItem(I)->ScaleForCurrentDPI();
    const TSize Extent = GetExtent(AForm);
    ARect = Bounds(8, 8, Extent.cx, Extent.cy);
    if (!AForm->MasterFormPin()->IsPinned()) {
        const TPoint P = GetPosition(AForm);
        AForm->SetBounds(P.X, P.Y, AForm->Width(), AForm->Height());
    }
    if (!FSeparateTabs) PlaceChildren(AForm, ARect);
}

void TOVIXSEDesignDesktopLayoutCalculator::PlaceChildren(TVOZBaseForm* AForm, TRect& ARect)
{
    Integer Below = AForm->BoundsRect().Bottom;
    Integer Column = ARect.Top;
    const Integer ColumnX = ARect.Right + 10;
    TVOZFormList* Children = ChildrenOf(AForm);
    for (Integer I = 0; I < Children->Count(); ++I) {
        TVOZBaseForm* Child = Children->GetItem(I);
        if (IsFree(Child)) {
            if (BelongsTo(Child, AForm)) {
                Child->SetBounds(AForm->Left(), Below, Child->Width(), Child->Height());
                Below = Child->BoundsRect().Bottom;
            } else {
                Child->SetBounds(ColumnX, Column, Child->Width(), Child->Height());
                Column = Child->BoundsRect().Bottom;
                ARect.Right = std::max(ARect.Right, Child->BoundsRect().Right);
            }
        }
        PlaceChildren(Child, ARect);
    }
}

// ---- Laying the forms out ----

TPoint TOVIXSEDesignDesktop::ContentOrigin() const
{
    return {8 - HorzScrollBar()->Position(), 8 - VertScrollBar()->Position()};
}

void TOVIXSEDesignDesktop::LayoutForms()
{
    if (!FActiveForm || (FState & dsfLayingOut)) return;
    const TStateScope Scope(FState, dsfLayingOut);
    BeginUpdate();
    try {
        TOVIXSEDesignDesktopLayoutCalculator Calculator(
            FShowChildrenFormsInSeparateTabs, {-HorzScrollBar()->Position(), -VertScrollBar()->Position()});
        TRect R;
        Calculator.Calculate(FActiveForm, R);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    if (TOVIXSEDesignDesktopFormGuidelines* List = FGuidelines->Active()) List->UpdateBounds();
    UpdateSelection();
    Invalidate();
}

TSize TOVIXSEDesignDesktop::CalculateContentSize()
{
    TSize Result{};
    const TPoint Scroll{HorzScrollBar()->Position(), VertScrollBar()->Position()};
    ForEachForm([&](TVOZBaseForm* AForm) {
        if (!static_cast<TControl*>(AForm)->Visible()) return;
        Result.cx = std::max(Result.cx, AForm->BoundsRect().Right + Scroll.X);
        Result.cy = std::max(Result.cy, AForm->BoundsRect().Bottom + Scroll.Y);
    });
    if (Result.cx > 0) Result.cx += FQuickAccessToolbar->Width() + 4;
    return Result;
}
