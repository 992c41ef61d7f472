/*
 * Converts between the engine's small shared types and their numeric, text or rectangle forms, and
 * forwards TVOZDesigner's calls to the installed design desktop. The conversions keep no state.
 * The forwarding methods look at VOZDesignDesktop anew on each call, so installing or removing a
 * desktop takes effect at once. Calls outside the basic interface go through DesktopPart, which
 * asks the desktop for an optional one.
 */
#include "VOZ.Types.h"

#include "RTL.Format.h"

// ---- Compatibility modes ----

Integer voCompatibilityModeVersion(TVOZCompatibilityMode AMode)
{
    // Indexed by the mode's ordinal, so the entries must follow the enumeration's order and a new
    // mode needs its entry here.
    static constexpr Integer Versions[] = {0, 300, 350, 400, 450, 500};
    return Versions[Byte(AMode)];
}

UnicodeString voCompatibilityModeToString(TVOZCompatibilityMode AMode)
{
    const Integer Version = voCompatibilityModeVersion(AMode);
    return Format(u"v%d.%.2d", {Version / 100, Version % 100});
}

TVOZCompatibilityMode voCompatibilityModeFromVersion(Integer AVersion)
{
    // Runs from the newest mode down, so the first match is the answer: 460 fails against 500 and
    // matches 450. cmvFirst is the fallback, and cmvUndefined is never returned.
    for (Byte Mode = Byte(cmvLatest); Mode > Byte(cmvFirst); --Mode)
        if (voCompatibilityModeVersion(TVOZCompatibilityMode(Mode)) <= AVersion)
            return TVOZCompatibilityMode(Mode);
    return cmvFirst;
}

// ---- Content sizes and size constraints ----

bool VOZIsTemplateConstant(UnicodeStringView AText)
{
    // Written as I + 1 < size because size() - 1 would wrap for an empty text. A closing "%", as
    // in "50%", has no successor and stays plain.
    for (size_t I = 0; I + 1 < AText.size(); ++I)
        if (AText[I] == u'%' && ((AText[I + 1] | 0x20) >= u'a' && (AText[I + 1] | 0x20) <= u'z'))
            return false;
    return true;
}

TVOZContentSizes voCompareContentSizes(const TRect& A, const TRect& B)
{
    TVOZContentSizes Result;
    // Only extents are compared; a rectangle that merely moved gives the empty set.
    if (A.Width() != B.Width()) Result.Include(TVOZContentSize::csWidth);
    if (A.Height() != B.Height()) Result.Include(TVOZContentSize::csHeight);
    return Result;
}

Integer TVOZSizeConstraints::Clamp(Integer AValue, Integer AMin, Integer AMax)
{
    if (AValue < 0) AValue = 0;
    if (AMax > 0 && AValue >= AMax) AValue = AMax;
    // Applied after the maximum so that the minimum wins: 50 with minimum 30 and maximum 20
    // becomes 20, then 30.
    if (AMin > 0 && AValue <= AMin) AValue = AMin;
    return AValue;
}

// ---- Sides in schema XML ----

TRect voBordersToRect(TZOLBorders ABorders)
{
    return {ABorders.Contains(TZOLBorder::mLeft), ABorders.Contains(TZOLBorder::mTop),
            ABorders.Contains(TZOLBorder::mRight), ABorders.Contains(TZOLBorder::mBottom)};
}

TZOLBorders voRectToBorders(const TRect& R)
{
    TZOLBorders Result;
    if (R.Left != 0) Result.Include(TZOLBorder::mLeft);
    if (R.Top != 0) Result.Include(TZOLBorder::mTop);
    if (R.Right != 0) Result.Include(TZOLBorder::mRight);
    if (R.Bottom != 0) Result.Include(TZOLBorder::mBottom);
    return Result;
}

// ---- Design desktop ----

namespace {

template <class I> TInterfacePtr<I> DesktopPart()
{
    TInterfacePtr<I> Result;
    (void)Supports(VOZDesignDesktop, Result);
    return Result;
}

} // namespace

bool TVOZDesigner::IsActive()
{
    return bool(VOZDesignDesktop);
}

bool TVOZDesigner::AllowFormChange(TCustomForm* AForm)
{
    return !VOZDesignDesktop || VOZDesignDesktop->AllowFormChange(AForm);
}

TWinControl* TVOZDesigner::GetControl()
{
    return VOZDesignDesktop ? VOZDesignDesktop->GetControl() : nullptr;
}

void TVOZDesigner::FormStateChanged(TCustomForm* AForm)
{
    if (VOZDesignDesktop) VOZDesignDesktop->FormStateChanged(AForm);
}

Integer TVOZDesigner::GetTargetPPI()
{
    return VOZDesignDesktop ? VOZDesignDesktop->GetTargetPPI() : 96;
}

void TVOZDesigner::NotifyFormChanged(TObject* AObject)
{
    if (auto Notifications = DesktopPart<IVOZDesignDesktopNotifications>())
        Notifications->NotifyFormChanged(AObject);
}

void TVOZDesigner::NotifyStructureChanged()
{
    if (auto Notifications = DesktopPart<IVOZDesignDesktopNotifications>())
        Notifications->NotifyStructureChanged();
}

void TVOZDesigner::NotifyComponentsChanged(TComponent* AComponent)
{
    if (auto Notifications = DesktopPart<IVOZDesignDesktopNotifications>())
        Notifications->NotifyComponentsChanged(AComponent);
}

void TVOZDesigner::NotifyObjectChanged(TObject* AObject)
{
    if (auto Notifications = DesktopPart<IVOZDesignDesktopNotifications>())
        Notifications->NotifyObjectChanged(AObject);
}

void TVOZDesigner::RefreshObjectNode(TObject* AObject)
{
    if (auto Notifications = DesktopPart<IVOZDesignDesktopNotifications>())
        Notifications->RefreshObjectNode(AObject);
}

bool TVOZDesigner::HookMessage(TWinControl* AControl, TMessage& AMessage)
{
    const auto Hook = DesktopPart<IVOZDesignDesktopHook>();
    // An empty hook gives False, which lets the message go on to the window.
    return Hook && Hook->HookMessage(AControl, AMessage);
}
