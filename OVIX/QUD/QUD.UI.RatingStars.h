#pragma once

// Five rating stars painted from the frames of a skin image: one prepared picture per frame (frame 0
// empty stars, 1 filled, 2 automatic, 3 a half-filled background...), each five frames wide. Views that
// show a rating column keep one instance and draw every cell with it. GUI thread only.

#include "ZOL.Generics.Collections.h"

#include "RTL.Geometry.h"

class TCanvas;
class TZOLDib;
class TZOLSkinImage;

class TQUDRatingStars final : public TObject
{
    RTL_CLASS(TQUDRatingStars, TObject)
public:
    TQUDRatingStars();
    ~TQUDRatingStars() override;

    // One picture per frame of AImage: the frame five times side by side.
    void LoadFromSkinImage(TZOLSkinImage* AImage);
    [[nodiscard]] Integer Count() const;
    // The row of five stars; empty without pictures.
    [[nodiscard]] TSize Size() const;
    // ARating (0..5) centred in R: the empty picture, the star holding the fraction from APartialIndex
    // (not when it is AEmptyIndex or the rating is whole), then the filled part; an index past the
    // pictures takes the last one.
    void Draw(TCanvas* ACanvas, const TRect& R, float ARating, Integer AFilledIndex, Integer AEmptyIndex,
              Integer APartialIndex) const;
    void Draw(TCanvas* ACanvas, const TRect& R, float ARating, Integer AFilledIndex,
              Integer AEmptyIndex) const
    {
        Draw(ACanvas, R, ARating, AFilledIndex, AEmptyIndex, AEmptyIndex);
    }
    // The rating a click at X of stars AWidth wide sets: 0 in the first third of the first star.
    [[nodiscard]] static Integer CalcRating(Integer X, Integer AWidth);

private:
    void DrawPicture(TCanvas* ACanvas, Integer AIndex, const TRect& AArea, const TRect& AClip) const;

    TZOLObjectListOf<TZOLDib>* FPictures;
};
