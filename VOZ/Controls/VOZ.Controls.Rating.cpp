/*
 * Shows a rating as five stars or as one whole picture, and lets a left click set it. The value is
 * cached: a change of the "DisplayValue" pin only marks it stale, and the next reader, whether
 * painting, Rating or Automatic, fetches it through ReadRating. A click goes to the bound rating
 * service and leaves the cache alone, so the stars change once the pin reports the new value.
 */
#include "VOZ.Controls.Rating.h"

#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "QUD.UI.RatingStars.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Controls.h"

#include "RTL.Math.h"

#include <cmath>

RTL_PUBLISH(TVOZRating)
{
    P.Property(u"IndentBetweenFrames", &TVOZRating::IndentBetweenFrames, &TVOZRating::SetIndentBetweenFrames)
        .Default(0);
    P.Property(u"SkinLayout", &TVOZRating::SkinLayout, &TVOZRating::SetSkinLayout)
        .Default(TVOZRatingSkinLayout::States);
}

TVOZRating::TVOZRating(TComponent* AOwner) : TVOZCustomDisplay(AOwner)
{
    SetStyleFlag(TVOZControlStyleFlag::vcsFixedSize, true);
    SetCursor(SmallInt(crHandPoint));
}

void TVOZRating::SetIndentBetweenFrames(Integer AValue)
{
    if (AValue == FIndentBetweenFrames) return;
    FIndentBetweenFrames = AValue;
    UpdateBoundsFromPlaceInfo();
}

void TVOZRating::SetSkinLayout(TVOZRatingSkinLayout AValue)
{
    if (AValue == FSkinLayout) return;
    FSkinLayout = AValue;
    UpdateBoundsFromPlaceInfo();
}

// Minimum and maximum are equal, so the skin alone decides the size. With star frames 16 wide and
// an indent of 2 at 96 DPI, the States layout is 5 * 16 + 4 * 2 = 88 wide.
void TVOZRating::GetSizeConstraints(TVOZSizeConstraints& AConstraints)
{
    AConstraints.Reset();
    const TSize Frame = Skin()->GetFrameSize();
    Integer W = Frame.cx;
    if (FSkinLayout == TVOZRatingSkinLayout::States)
        W = 5 * Frame.cx + 4 * zoScaleByDpi(FIndentBetweenFrames, TargetDPI());
    AConstraints.MinWidth = AConstraints.MaxWidth = W;
    AConstraints.MinHeight = AConstraints.MaxHeight = Frame.cy;
}

// ---- Value ----

bool TVOZRating::FindRatingService(TInterfacePtr<IVOZBindingServiceRating>& AService)
{
    TVOZBindingLink* Link = nullptr;
    TInterfacePtr<IInterface> Service;
    AService.Reset();
    return Bindings()->QueryService(u"DisplayValue", IVOZBindingServiceRating::IID, Link, Service) &&
           Supports(Service.get(), AService);
}

void TVOZRating::DisplayValueChanged()
{
    // Marked before the inherited call, so that a read made during it already fetches the new
    // value.
    FRefreshNeeded = true;
    TVOZCustomDisplay::DisplayValueChanged();
}

void TVOZRating::ReadRating()
{
    if (!FRefreshNeeded) return;
    // Cleared before the query, so a change reported while reading marks the value stale again
    // instead of being lost.
    FRefreshNeeded = false;
    // The integer fallback below has no automatic flag, so the old one must not survive.
    FAutomatic = false;
    if (TInterfacePtr<IVOZBindingServiceRating> Service; FindRatingService(Service))
        FRating = Service->GetRating(FAutomatic);
    else
        FRating = float(Bindings()->GetValueAsIntegerDef(u"DisplayValue", 0));
}

float TVOZRating::Rating()
{
    ReadRating();
    return FRating;
}

bool TVOZRating::Automatic()
{
    ReadRating();
    return FAutomatic;
}

// ---- Input and painting ----

void TVOZRating::MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    // The inherited handler may destroy this control; nothing of it may be touched afterwards
    // until the guard has been checked.
    const TVOZScopedWeakReference<TVOZRating> Guard(this);
    TVOZCustomDisplay::MouseUp(AButton, AShift, APoint);
    if (!Guard.Get() || AButton != TMouseButton::mbLeft || Bindings()->HasAction()) return;
    if (TInterfacePtr<IVOZBindingServiceRating> Service; FindRatingService(Service))
        Service->SetRating(float(TQUDRatingStars::CalcRating(APoint.X, Width())));
}

void TVOZRating::Paint(TVOZRenderBuffer* ARenderer)
{
    ReadRating();
    const TRect Client = GetClientRect();
    if (FSkinLayout == TVOZRatingSkinLayout::StatesAndValues) {
        // The automatic pictures follow five frames later: a rating of 4 draws frame 4, or frame 9
        // when automatic.
        const auto Frame = Integer(Round(FRating)) + (FAutomatic ? 5 : 0);
        ARenderer->DrawTexture(Client, Skin(), Frame, 255);
        return;
    }
    const TVOZCompatibilityMode Mode = VOZManager()->GetCompatibilityMode();
    // Frames 2 and 3 are used only from the compatibility modes that know them; before that,
    // frames 1 and 0 stand in.
    const Integer Filled = FAutomatic && Mode >= TVOZCompatibilityMode::cmv350 ? 2 : 1;
    const Integer Background = Mode >= TVOZCompatibilityMode::cmv400 && Skin()->FrameCount() >= 4 ? 3 : 0;
    const Integer FrameWidth = Skin()->GetFrameSize().cx;
    const Integer Step = FrameWidth + zoScaleByDpi(FIndentBetweenFrames, TargetDPI());
    for (Integer I = 0; I < 5; ++I) {
        const TRect Cell(I * Step, 0, I * Step + FrameWidth, Client.Bottom);
        if (FRating > float(I) && FRating < float(I + 1)) {
            // A rating of 3.5 with frames 16 wide and no indent cuts star 3, which starts at 48,
            // at 48 + 8 = 56: filled to the left, background to the right. Stars that are wholly
            // empty use frame 0 and not Background.
            const Integer Cut = Cell.Left + Integer(std::trunc(Frac(FRating) * FrameWidth));
            ARenderer->DrawTextureClipped(Cell, Skin(), Filled, {Cell.Left, Cell.Top, Cut, Cell.Bottom});
            ARenderer->DrawTextureClipped(Cell, Skin(), Background, {Cut, Cell.Top, Cell.Right, Cell.Bottom});
        } else {
            ARenderer->DrawTexture(Cell, Skin(), FRating > float(I) ? Filled : 0, 255);
        }
    }
}
