/*
 * Mirrors a bound tab service as a strip of equal markers. ActionServiceChanged fills FPages from
 * the service, and the tab notifications then keep that list in step. A list change reaches
 * PagesChanged, which reports content and size together, while UpdateActive reads the active page
 * back from the service. Painting, hit testing and hints address pages by their index in FPages,
 * so its order has to follow the service's tabs.
 */
#include "VOZ.Controls.PageSelector.h"

#include "VOZ.Hints.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "RTL.Math.h"

RTL_REGISTER_CLASS(TVOZPageSelector);
RTL_DEFINE_CLASS(TVOZPageSelectorBindings);

TVOZPageSelector::TVOZPageSelector(TComponent* AOwner) : TImplements(AOwner)
{
    SetCursor(SmallInt(crHandPoint));
    FPages.SetOnChanged(TNotifyEvent(this, &TVOZPageSelector::PagesChanged));
}

TVOZPageSelector::~TVOZPageSelector()
{
    // FPages is destroyed after this body has run, so the handler goes first and the list cannot
    // call back into a dying control.
    FPages.SetOnChanged({});
}

TVOZBindings* TVOZPageSelector::CreateBindings()
{
    return TVOZPageSelectorBindings::Create(this);
}

void TVOZPageSelector::PagesChanged(TObject*)
{
    Changed(vccContent | vccPlaceInfo);
}

void TVOZPageSelector::UpdateActive()
{
    // Without a service the index is -1, which matches no marker in Paint, so frame 0 is drawn
    // throughout.
    const Integer Index = FService ? FPages.IndexOf(FService->GetActiveTab()) : -1;
    if (Index == FActiveIndex) return;
    FActiveIndex = Index;
    Changed(vccContent);
}

void TVOZPageSelector::ActionServiceChanged()
{
    zoUpdating(*this, [&] {
        FPages.Clear();
        TVOZBindingLink* Link = nullptr;
        TInterfacePtr<IInterface> Service;
        // Reset before the query, so a failed one leaves no old service behind. UpdateActive comes
        // last because it searches the list just filled.
        FService.Reset();
        if (Bindings()->QueryService(u"Action", IVOZBindingServiceTabControl::IID, Link, Service))
            (void)Supports(Service.get(), FService);
        if (FService) FService->EnumTabs([this](TVOZTabKey AKey) { FPages.Add(AKey); });
        UpdateActive();
    });
}

// ---- Client notifications ----

void TVOZPageSelector::TabAdded(TVOZTabKey AKey)
{
    FPages.Add(AKey);
}

void TVOZPageSelector::TabChanged(TVOZTabKey)
{
    UpdateActive();
}

void TVOZPageSelector::TabMakeVisible(TVOZTabKey)
{
    UpdateActive();
}

void TVOZPageSelector::TabMoved(TVOZTabKey AKey, Integer ANewIndex)
{
    if (const Integer Index = FPages.IndexOf(AKey); Index >= 0) FPages.MoveItem(Index, ANewIndex);
}

void TVOZPageSelector::TabRemoved(TVOZTabKey AKey)
{
    // Removing an earlier page shifts the active one: with the third of three pages active,
    // removing the first turns index 2 into 1.
    zoUpdating(*this, [&] {
        FPages.Remove(AKey);
        UpdateActive();
    });
}

// ---- Control ----

void TVOZPageSelector::GetSizeConstraints(TVOZSizeConstraints& AConstraints)
{
    AConstraints.Reset();
    const TSize Frame = Skin()->GetFrameSize();
    AConstraints.MinWidth = AConstraints.MaxWidth = FPages.Count() * Frame.cx;
    AConstraints.MinHeight = AConstraints.MaxHeight = Frame.cy;
}

void TVOZPageSelector::Paint(TVOZRenderBuffer* ARenderer)
{
    if (FPages.Count() < 2) return;
    const TRect Client = GetClientRect();
    const TSize Frame = Skin()->GetFrameSize();
    TRect R(Client.Left, Client.Top, Client.Left + Frame.cx, Client.Top + Frame.cy);
    for (Integer I = 0; I < FPages.Count(); ++I) {
        ARenderer->DrawTexture(R, Skin(), I == FActiveIndex ? 1 : 0, 255);
        R.Offset(R.Width(), 0);
    }
}

Integer TVOZPageSelector::PageAt(const TPoint& APoint) const
{
    const Integer Count = FPages.Count();
    const Integer Width = GetClientRect().Width();
    if (Count < 2 || Width <= 0) return -1;
    // A division rounded up, less one. With 3 pages over 30 pixels, X = 10 gives 0 and X = 11
    // gives 1; X = 0 gives -1, which the clamp lifts to 0. The Int64 product avoids overflow.
    const Integer Index = Integer((Int64(Count) * APoint.X + Width - 1) / Width) - 1;
    return std::clamp(Index, 0, Count - 1);
}

bool TVOZPageSelector::HasContextMenu(TMouseButton AButton)
{
    return AButton == TMouseButton::mbRight && TImplements::HasContextMenu(AButton);
}

void TVOZPageSelector::MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    TImplements::MouseDown(AButton, AShift, APoint);
    // FActiveIndex is not set here; it follows when the service's notification runs UpdateActive.
    if (const Integer Index = PageAt(APoint); Index >= 0 && FService)
        FService->ActivateTab(static_cast<TVOZTabKey>(FPages.Get(Index)), 0);
}

void TVOZPageSelector::GetHint(TVOZHintData& AData, const TPoint& APoint)
{
    if (const Integer Index = PageAt(APoint); Index >= 0 && FService) {
        AData.Text = FService->GetTabCaption(static_cast<TVOZTabKey>(FPages.Get(Index)));
        return;
    }
    TImplements::GetHint(AData, APoint);
}
