/*
 * Turns the frames of a skin image into rows of five stars and paints a rating by clipping those
 * rows. Until LoadFromSkinImage has made pictures, Draw paints nothing. Draw divides the row into
 * an empty, a partial and a filled area and passes each to DrawPicture, while CalcRating goes the
 * other way, from a click position to whole stars.
 */
#include "QUD.UI.RatingStars.h"

#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"

#include "Graphics.Canvas.h"
#include "Graphics.DC.h"

#include "RTL.Math.h"

#include <algorithm>
#include <cmath>

RTL_DEFINE_CLASS(TQUDRatingStars);

TQUDRatingStars::TQUDRatingStars() : FPictures(TZOLObjectListOf<TZOLDib>::Create()) {}

TQUDRatingStars::~TQUDRatingStars()
{
    delete FPictures;
}

void TQUDRatingStars::LoadFromSkinImage(TZOLSkinImage* AImage)
{
    FPictures->Clear();
    if (!AImage || AImage->IsEmpty()) return;
    const Integer W = AImage->GetFrameWidth(), H = AImage->GetFrameHeight();
    for (Integer Frame = 0; Frame < AImage->FrameCount(); ++Frame) {
        auto* Picture = TZOLDib::Create(5 * W, H);
        FPictures->Add(Picture);
        for (Integer Star = 0; Star < 5; ++Star)
            AImage->Draw(Picture->GetCanvas(), Bounds(Star * W, 0, W, H), Frame, 255);
    }
}

Integer TQUDRatingStars::Count() const
{
    return FPictures->Count();
}

TSize TQUDRatingStars::Size() const
{
    if (Count() == 0) return {};
    return {FPictures->Items(0)->Width(), FPictures->Items(0)->Height()};
}

Integer TQUDRatingStars::CalcRating(Integer X, Integer AWidth)
{
    // For a width of 100 the limit is about 6.7, so X = 6 gives 0, X = 7 gives 1 and X = 41 gives
    // 3.
    if (AWidth == 0 || float(X) < float(AWidth) / 5.0f / 3.0f) return 0;
    return std::clamp(Integer(std::ceil(5.0 * X / AWidth)), 0, 5);
}

void TQUDRatingStars::DrawPicture(TCanvas* ACanvas, Integer AIndex, const TRect& AArea,
                                  const TRect& AClip) const
{
    if (AClip.IsEmpty()) return;
    // Clipping can only narrow the area, so each call must restore it, or the next picture would
    // be cut by this one's clip too.
    const TSavedDC Saved(ACanvas->GetHandle());
    IntersectClipRect(ACanvas->GetHandle(), AClip.Left, AClip.Top, AClip.Right, AClip.Bottom);
    FPictures->Items(std::min(AIndex, Count() - 1))->DrawBlend(ACanvas, AArea, 255, true);
}

void TQUDRatingStars::Draw(TCanvas* ACanvas, const TRect& R, float ARating, Integer AFilledIndex,
                           Integer AEmptyIndex, Integer APartialIndex) const
{
    if (Count() == 0) return;
    const TSize S = Size();
    const TRect Area = Bounds((R.Left + R.Right - S.cx) / 2, (R.Top + R.Bottom - S.cy) / 2, S.cx, S.cy);
    const TRect Filled(Area.Left, Area.Top, Area.Left + Integer(std::trunc(ARating / 5.0 * Area.Width())),
                       Area.Bottom);
    TRect Empty(Filled.Right, Area.Top, Area.Right, Area.Bottom);
    if (APartialIndex >= Count()) APartialIndex = AEmptyIndex;
    TRect Partial;
    if (AEmptyIndex != APartialIndex && ARating != std::trunc(ARating)) {
        // With a width of 100 and a rating of 2.5, the partial star covers 40 to 60 and the empty
        // picture starts at 60. The filled picture, 0 to 50, is drawn last, over the partial
        // star's left half.
        const Integer StarWidth = S.cx / 5;
        const Integer Start = Area.Left + Integer(std::trunc(std::trunc(ARating) / 5.0 * Area.Width()));
        Empty.Left = Start + StarWidth;
        Partial = {Start, Area.Top, Start + StarWidth, Area.Bottom};
    }
    DrawPicture(ACanvas, AEmptyIndex, Area, Empty);
    DrawPicture(ACanvas, APartialIndex, Area, Partial);
    DrawPicture(ACanvas, AFilledIndex, Area, Filled);
}
