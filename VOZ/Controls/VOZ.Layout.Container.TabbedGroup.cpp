// The tabbed group and its "Pages" service.

#include "VOZ.Layout.Container.h"

#include "VOZ.RenderBuffer.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.Application.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>

RTL_PUBLISH(TVOZLayoutTabbedGroup)
{
    P.Property(u"Count", &TVOZLayoutTabbedGroup::GetCount).Stored(false);
    P.Property(u"PageCount", &TVOZLayoutTabbedGroup::PageCount).Stored(false);
    // The defaults declared here match the member initialisers in the class (tgaNone, 1000,
    // ateAccelerateDecelerate), so change both together.
    P.Property(u"Animation", &TVOZLayoutTabbedGroup::Animation, &TVOZLayoutTabbedGroup::SetAnimation)
        .Default(TVOZLayoutTabbedGroupAnimation::tgaNone);
    P.Property(u"AnimationOptionsPaperSlide", &TVOZLayoutTabbedGroup::AnimationOptionsPaperSlide,
               &TVOZLayoutTabbedGroup::SetAnimationOptionsPaperSlide);
    P.Property(u"AnimationTime", &TVOZLayoutTabbedGroup::AnimationTime,
               &TVOZLayoutTabbedGroup::SetAnimationTime)
        .Default(1000);
    P.Property(u"AnimationTransitionMode", &TVOZLayoutTabbedGroup::AnimationTransitionMode,
               &TVOZLayoutTabbedGroup::SetAnimationTransitionMode)
        .Default(TZOLAnimationTransitionMode::ateAccelerateDecelerate);
    // Writable but not stored: the page shown belongs to the form state, where LoadState and
    // SaveState keep it by name, not by index.
    P.Property(u"PageIndex", &TVOZLayoutTabbedGroup::PageIndex, &TVOZLayoutTabbedGroup::SetPageIndex)
        .Stored(false);
}

RTL_DEFINE_CLASS(TVOZLayoutTabbedGroupServicePages);

// ---- Life ----

TVOZLayoutTabbedGroup::TVOZLayoutTabbedGroup()
    : FAnimationOptionsPaperSlide(TVOZPaperSlideAnimationOptions::Create()),
      FProvider(TVOZBindingProvider::Create(this))
{
    // The group itself answers for "ActivePage" through GetValue, GetText and Scroll, while
    // "Pages" gets an object of its own.
    FProvider->RegisterService(u"ActivePage", this);
    FProvider->RegisterService(u"Pages", TVOZLayoutTabbedGroupServicePages::Create(this));
}

TVOZLayoutTabbedGroup::~TVOZLayoutTabbedGroup()
{
    // The provider is released while the group's other members still exist; left to member
    // destruction, it would go after FUserSelectedPage.
    FProvider = nullptr;
    delete FAnimationOptionsPaperSlide;
}

void TVOZLayoutTabbedGroup::BeforeDestruction()
{
    // A running animation is keyed by this group, so it is stopped while the group is still a
    // complete object.
    TVOZAnimations::Stop(this);
    TVOZLayoutItem::BeforeDestruction();
}

void TVOZLayoutTabbedGroup::RegisterPins()
{
    TVOZLayoutItem::RegisterPins();
    Bindings()->RegisterPropertyPin(u"ActivePage", u"PageIndex", 0);
}

void TVOZLayoutTabbedGroup::SetAnimationOptionsPaperSlide(TVOZPaperSlideAnimationOptions* AValue)
{
    // The group's own options object takes the values and the passed pointer is not kept, so the
    // destructor deletes just what the constructor created.
    FAnimationOptionsPaperSlide->Assign(AValue);
}

void TVOZLayoutTabbedGroup::SetAnimationTime(Integer AValue)
{
    // For example 9000 becomes 5000 and -5 becomes 0. A time of 0 makes PageChanged switch without
    // an animation.
    FAnimationTime = std::clamp(AValue, 0, MaxAnimationTime);
}

// ---- Pages ----

bool TVOZLayoutTabbedGroup::IsPage(TVOZLayoutCustomItem* AItem)
{
    // Visibility plays no part here, because the group sets it from the active page. Callers cast
    // statically to TVOZLayoutContainer on the strength of this test.
    return dynamic_cast<TVOZLayoutContainer*>(AItem) && AItem->Enabled();
}

Integer TVOZLayoutTabbedGroup::IndexOfPage(const TVOZLayoutCustomItem* AItem) const
{
    // Pages are compared by address, so null, a plain item or a disabled container gives -1.
    // RebuildPages relies on that when it has no page to restore.
    const auto It = std::find(FPages.begin(), FPages.end(), AItem);
    return It == FPages.end() ? -1 : Integer(It - FPages.begin());
}

TVOZLayoutContainer* TVOZLayoutTabbedGroup::ActivePage() const
{
    // The range check covers the moments when FPageIndex is -1 or the list has just been emptied.
    return FPageIndex >= 0 && FPageIndex < PageCount() ? FPages[size_t(FPageIndex)] : nullptr;
}

void TVOZLayoutTabbedGroup::Notify(const TVOZTabControlClientProc& AProc)
{
    NotifyTabControlClients(FProvider.get(), AProc);
}

void TVOZLayoutTabbedGroup::SetPageIndex(Integer AValue)
{
    // The outer min must come last: without pages PageCount() - 1 is -1 and wins over the 0. With
    // three pages, 7 becomes 2 and -4 becomes 0, so -1 cannot be selected while pages exist.
    AValue = std::min(std::max(AValue, 0), PageCount() - 1);
    if (AValue == FPageIndex) return;
    const Integer Old = std::exchange(FPageIndex, AValue);
    // Code that changes the index for its own reasons raises FRebuildLock, and the remembered name
    // then survives the change.
    if (FRebuildLock == 0) {
        TVOZLayoutContainer* Active = ActivePage();
        FUserSelectedPage = Active ? Active->Name() : UnicodeString();
    }
    // FPageIndex is already the new one here, as ChildVisibilityChanging would otherwise refuse to
    // hide the old page. The new page must also be visible before PageChanged realigns and paints
    // it.
    UpdatePageVisibility();
    PageChanged(Old, AValue);
}

void TVOZLayoutTabbedGroup::UpdatePageVisibility()
{
    TVOZLayoutContainer* Active = ActivePage();
    zoUpdating(*this, [&] {
        // While the flag is set, ChildVisibilityChanged does not take these changes for a request
        // to switch pages. The previous value is restored, so nested calls keep the flag raised
        // until the outermost one ends.
        const bool Updating = std::exchange(FUpdatingVisibility, true);
        // This goes over the children rather than FPages, so disabled containers are hidden too.
        // Without an active page all containers are hidden.
        for (Integer I = 0; I < GetCount(); ++I)
            if (auto* Container = dynamic_cast<TVOZLayoutContainer*>(GetItem(I)))
                Container->SetVisible(Container == Active);
        FUpdatingVisibility = Updating;
    });
}

void TVOZLayoutTabbedGroup::RemovePage(TVOZLayoutContainer* APage)
{
    TVOZLayoutContainer* Active = ActivePage();
    const Integer OldIndex = FPageIndex;
    std::erase(FPages, APage);
    // The old index no longer fits the shortened list. Resetting it gets SetPageIndex past its
    // equality test and makes PageChanged skip the animation, since the old index is negative.
    FPageIndex = -1;
    // If the active page goes, its successor takes over the index, or the last page does: with A,
    // B, C, removing active B selects C, and removing active C clamps 2 to 1, B. If A goes while B
    // is active, B stays active at index 0.
    SetPageIndex(Active == APage ? OldIndex : IndexOfPage(Active));
    // Needed when the last page goes: SetPageIndex then finds -1 unchanged and returns before it
    // touches visibility.
    UpdatePageVisibility();
    Notify([&](IVOZBindingClientTabControl* AClient) { AClient->TabRemoved(APage); });
}

void TVOZLayoutTabbedGroup::RebuildPages()
{
    // The index changes below are not the user's choice and must leave FUserSelectedPage alone.
    ++FRebuildLock;
    // Read before FPages is emptied, since ActivePage looks the page up there.
    TVOZLayoutContainer* Remembered = ActivePage();
    const std::vector<TVOZLayoutContainer*> Old = std::exchange(FPages, {});
    FPageIndex = -1;
    for (Integer I = 0; I < GetCount(); ++I)
        if (IsPage(GetItem(I))) FPages.push_back(static_cast<TVOZLayoutContainer*>(GetItem(I)));
    // Clients get the difference between the lists: first the pages that left, then the new ones.
    // After that each page is reported with its index, even if it has not moved.
    for (TVOZLayoutContainer* Page : Old)
        if (IndexOfPage(Page) < 0)
            Notify([&](IVOZBindingClientTabControl* AClient) { AClient->TabRemoved(Page); });
    for (TVOZLayoutContainer* Page : FPages)
        if (std::find(Old.begin(), Old.end(), Page) == Old.end())
            Notify([&](IVOZBindingClientTabControl* AClient) { AClient->TabAdded(Page); });
    for (Integer I = 0; I < PageCount(); ++I)
        Notify([&](IVOZBindingClientTabControl* AClient) { AClient->TabMoved(FPages[size_t(I)], I); });
    // With FPageIndex at -1 this hides all containers. It matters when no page is left, because
    // SetPageIndex then returns early.
    UpdatePageVisibility();
    TVOZLayoutContainer* Chosen = Remembered;
    // A page bearing the user's chosen name wins over the one that was showing. If neither is a
    // page now, IndexOfPage gives -1 and SetPageIndex clamps it to the first page.
    for (TVOZLayoutContainer* Page : FPages)
        if (!FUserSelectedPage.empty() && SameText(Page->Name(), FUserSelectedPage)) Chosen = Page;
    SetPageIndex(IndexOfPage(Chosen));
    --FRebuildLock;
}

void TVOZLayoutTabbedGroup::AddChild(TVOZLayoutCustomItem* AItem)
{
    TVOZLayoutItem::AddChild(AItem);
    if (!IsPage(AItem)) return;
    auto* Page = static_cast<TVOZLayoutContainer*>(AItem);
    FPages.push_back(Page);
    Notify([&](IVOZBindingClientTabControl* AClient) { AClient->TabAdded(Page); });
    // Turns -1 into 0 when the first page arrives, which makes it active. With a valid index the
    // call changes nothing.
    SetPageIndex(FPageIndex);
    // Hides the new page when another one is active, a case in which SetPageIndex returned early.
    UpdatePageVisibility();
}

void TVOZLayoutTabbedGroup::RemoveChild(TVOZLayoutCustomItem* AItem)
{
    TVOZLayoutItem::RemoveChild(AItem);
    // FPages holds plain pointers, so a departing page has to leave the list here. Membership
    // decides, not the enabled state.
    if (IndexOfPage(AItem) >= 0) RemovePage(static_cast<TVOZLayoutContainer*>(AItem));
}

void TVOZLayoutTabbedGroup::MoveChild(TVOZLayoutCustomItem* AItem, Integer ANewIndex)
{
    TVOZLayoutItem::MoveChild(AItem, ANewIndex);
    // The page order follows the child order, so the list is built anew. With A, B, C and B
    // active, moving C to the front gives C, A, B and B becomes index 2.
    RebuildPages();
}

void TVOZLayoutTabbedGroup::ChildChanged(TVOZLayoutCustomItem* AItem)
{
    TVOZLayoutItem::ChildChanged(AItem);
    // A container's SetDisplayName arrives here through its parent, which is how tab captions get
    // refreshed.
    if (IndexOfPage(AItem) >= 0)
        Notify([&](IVOZBindingClientTabControl* AClient) { AClient->TabChanged(AItem); });
}

void TVOZLayoutTabbedGroup::ChildEnabledChanged(TVOZLayoutCustomItem* AItem)
{
    auto* Container = dynamic_cast<TVOZLayoutContainer*>(AItem);
    if (!Container) return;
    // The lock keeps the user's choice across a disable and enable. If the user chose B and B is
    // disabled, C may show, but "B" stays remembered and the rebuild returns to it once B is
    // enabled. It is a counter because RebuildPages raises it again.
    ++FRebuildLock;
    if (Container->Enabled())
        RebuildPages();
    else if (IndexOfPage(Container) >= 0)
        RemovePage(Container);
    --FRebuildLock;
}

void TVOZLayoutTabbedGroup::ChildVisibilityChanging(TVOZLayoutCustomItem* AItem, bool& AVisible)
{
    if (!dynamic_cast<TVOZLayoutContainer*>(AItem)) return;
    // Disabled containers stay hidden and the active page cannot be hidden. Other pages pass
    // unchanged, so showing one goes on to ChildVisibilityChanged.
    if (!AItem->Enabled())
        AVisible = false;
    else if (AItem == ActivePage())
        AVisible = true;
}

void TVOZLayoutTabbedGroup::ChildVisibilityChanged(TVOZLayoutCustomItem* AItem)
{
    // Showing an inactive page from outside, for instance through its "Visibility" service,
    // activates it.
    if (!FUpdatingVisibility && AItem->Visible() && IndexOfPage(AItem) >= 0) SetPageIndex(IndexOfPage(AItem));
}

// ---- Page changes ----

TZOLFramesAnimator* TVOZLayoutTabbedGroup::CreateAnimator(Integer AOld, Integer ANew, bool& AReversed) const
{
    AReversed = false;
    using enum TVOZLayoutTabbedGroupAnimation;
    TVOZLayoutTabbedGroupAnimation Kind = FAnimation;
    // The two-way slides are resolved from the index order: going from page 1 to 3 slides right to
    // left, from 3 to 1 left to right.
    if (Kind == tgaSlideHorizontal) Kind = ANew > AOld ? tgaSlideRightToLeft : tgaSlideLeftToRight;
    if (Kind == tgaSlideVertical) Kind = ANew > AOld ? tgaSlideBottomToTop : tgaSlideTopToBottom;
    switch (Kind) {
    case tgaNone:
        return nullptr;
    case tgaSlideLeftToRight:
        return TVOZAnimations::CreateSlideAnimator(TVOZBitmapSlideAnimationMode::samLeftToRight);
    case tgaSlideRightToLeft:
        return TVOZAnimations::CreateSlideAnimator(TVOZBitmapSlideAnimationMode::samRightToLeft);
    case tgaSlideTopToBottom:
        return TVOZAnimations::CreateSlideAnimator(TVOZBitmapSlideAnimationMode::samTopToBottom);
    case tgaSlideBottomToTop:
        return TVOZAnimations::CreateSlideAnimator(TVOZBitmapSlideAnimationMode::samBottomToTop);
    case tgaPaperSlide:
        AReversed = ANew < AOld;
        return TVOZAnimations::CreatePaperSlideAnimator(*FAnimationOptionsPaperSlide, AReversed);
    // Of the enumeration's values just tgaFade gets here, as the two-way slides were replaced
    // above.
    default:
        return TZOLAnimatorCrossFade::Create();
    }
}

void TVOZLayoutTabbedGroup::PageChanged(Integer AOldIndex, Integer ANewIndex)
{
    TVOZLayoutContainer* Active = ActivePage();
    Notify([&](IVOZBindingClientTabControl* AClient) { AClient->TabChanged(Active); });
    // Tab clients and the pin hear of the change whether or not an animation follows.
    FProvider->Changed(u"ActivePage");
    // RemovePage and RebuildPages reset the index first, so their changes arrive with an old index
    // of -1 and end here.
    if (AOldIndex < 0 || ANewIndex < 0 || AOldIndex >= PageCount() ||
        FAnimation == TVOZLayoutTabbedGroupAnimation::tgaNone || FAnimationTime < 1 ||
        !zoUIAnimationsEnabled() || TVOZDesigner::IsActive() || IsLayoutLocked() || !IsVisibleInTree())
        return;
    // The new page was hidden until now, so the layout is brought up to date before its bounds are
    // read for the frames.
    Realign();
    TVOZLayoutContainer* OldPage = FPages[size_t(AOldIndex)];
    if (OldPage->GetBounds().IsEmpty() || Active->GetBounds().IsEmpty()) return;
    bool Reversed = false;
    TZOLFramesAnimator* Animator = CreateAnimator(AOldIndex, ANewIndex, Reversed);
    // PaintContent looks the animation up by group, so the earlier one is ended before a new one
    // is created.
    TVOZAnimations::Stop(this);
    auto* Animation = TVOZAnimation::Create(this, Animator, FAnimationTime, FAnimationTransitionMode);
    // A reversed paper slide swaps the frames: going from page 2 to 0, the new page is the first
    // frame and the old page the second.
    TVOZLayoutContainer* First = Reversed ? Active : OldPage;
    TVOZLayoutContainer* Second = Reversed ? OldPage : Active;
    PaintAt(Animation->Frame1(), First->GetBounds(),
            [First](TVOZRenderBuffer* ABuffer) { First->PaintTo(ABuffer, First->GetBounds().TopLeft()); });
    PaintAt(Animation->Frame2(), Second->GetBounds(),
            [Second](TVOZRenderBuffer* ABuffer) { Second->PaintTo(ABuffer, Second->GetBounds().TopLeft()); });
    Animation->Run();
    Invalidate();
}

void TVOZLayoutTabbedGroup::PaintContent(TVOZRenderBuffer* ARenderer, Integer ALayer)
{
    TVOZLayoutContainer* Active = ActivePage();
    TVOZAnimation* Animation = nullptr;
    const bool Animating = Active && TVOZAnimations::Find(this, Animation);
    for (Integer I = 0; I < GetCount(); ++I) {
        TVOZLayoutCustomItem* Child = GetItem(I);
        if (!Child->Visible()) continue;
        if (Animating && Child == Active) {
            // The animation stands in for the active page in all layers but is drawn in layer 1
            // alone, so once per pass over the layers.
            if (ALayer == 1) (void)TVOZAnimations::Draw(this, ARenderer, Active->GetBounds());
            continue;
        }
        Child->Paint(ARenderer, ALayer);
    }
}

// ---- "ActivePage" ----

UnicodeString TVOZLayoutTabbedGroup::GetText()
{
    TVOZLayoutContainer* Active = ActivePage();
    return Active ? Active->ActualDisplayName() : UnicodeString();
}

void TVOZLayoutTabbedGroup::GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage, Integer& ADelta,
                                          Integer& AValue)
{
    AMin = 0;
    // Three pages give the range 0 to 2; without pages both the maximum and the value are -1.
    AMax = PageCount() - 1;
    APage = 1;
    ADelta = 1;
    AValue = FPageIndex;
}

void TVOZLayoutTabbedGroup::Scroll(Integer AValue)
{
    SetPageIndex(std::max(0, std::min(AValue, PageCount() - 1)));
}

// ---- Form state ----

void TVOZLayoutTabbedGroup::LoadState(TZOLIniFile* ASettings, const UnicodeString& ASection)
{
    TVOZLayoutItem::LoadState(ASettings, ASection);
    // Read before the early return, so a later rebuild can honour the choice even if no active
    // page was stored.
    FUserSelectedPage = ASettings->ReadString(ASection, u"UserSelectedPage", {});
    if (!ASettings->ExistsKey(ASection, u"ActivePage")) return;
    const UnicodeString Name = ASettings->ReadString(ASection, u"ActivePage", {});
    zoUpdating(*this, [&] {
        // A stored name that matches no page leaves -1, which SetPageIndex clamps to the first
        // page.
        Integer Index = -1;
        for (Integer I = 0; I < PageCount() && Index < 0; ++I)
            if (SameText(FPages[size_t(I)]->Name(), Name)) Index = I;
        // The user's choice just read stays what it was.
        ++FRebuildLock;
        SetPageIndex(Index);
        --FRebuildLock;
        for (Integer I = PageCount() - 1; I >= 0; --I)
            FPages[size_t(I)]->Bindings()->FullRefresh();
    });
}

void TVOZLayoutTabbedGroup::SaveState(TZOLIniFile* ASettings, const UnicodeString& ASection)
{
    TVOZLayoutItem::SaveState(ASettings, ASection);
    // The two names can differ: if the user's page is disabled, the page showing goes to
    // "ActivePage" and the user's stays in "UserSelectedPage".
    if (TVOZLayoutContainer* Active = ActivePage(); Active && !Active->AutoHide())
        ASettings->WriteString(ASection, u"ActivePage", Active->Name());
    ASettings->WriteStringDef(ASection, u"UserSelectedPage", FUserSelectedPage, {});
}

// ---- TVOZLayoutTabbedGroupServicePages ----

TVOZTabKey TVOZLayoutTabbedGroupServicePages::GetActiveTab()
{
    return Group()->ActivePage();
}

UnicodeString TVOZLayoutTabbedGroupServicePages::GetTabCaption(TVOZTabKey AKey)
{
    // A key that is not one of the pages gives -1 and so an empty caption.
    const Integer Index = Group()->IndexOfPage(dynamic_cast<TVOZLayoutCustomItem*>(AKey));
    return Index < 0 ? UnicodeString() : Group()->GetPage(Index)->ActualDisplayName();
}

void TVOZLayoutTabbedGroupServicePages::ActivateTab(TVOZTabKey AKey, Integer)
{
    // The direction argument is ignored, as CreateAnimator derives the direction from the two
    // indexes. Unknown keys change nothing.
    if (const Integer Index = Group()->IndexOfPage(dynamic_cast<TVOZLayoutCustomItem*>(AKey)); Index >= 0)
        Group()->SetPageIndex(Index);
}

void TVOZLayoutTabbedGroupServicePages::EnumTabs(const TVOZTabEnumProc& AProc)
{
    for (Integer I = 0; I < Group()->PageCount(); ++I)
        AProc(Group()->GetPage(I));
}
