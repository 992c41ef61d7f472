#include "QUD.UI.RatingStars.h"

#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"

#include "TestPng.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Star pictures: empty, filled, automatic, partly filled.
constexpr TZOLPixel32 Colors[4] = {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 200, 200, 255}, {0, 0, 200, 255}};

// AFrames frames of 10 x 10; frame F in Colors[F].
std::unique_ptr<TZOLSkinImage> MakeStars(Integer AFrames)
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(10 * AFrames, 10);
    for (Integer Y = 0; Y < 10; ++Y)
        for (Integer X = 0; X < 10 * AFrames; ++X)
            Image->Pixels()[Y * 10 * AFrames + X] = Colors[X / 10];
    Image->Changed();
    Image->SetFrameCount(AFrames);
    return Image;
}

// The stars of ARating drawn centred in a 70 x 20 picture (the area from x 10 to 60), written as APng;
// the picture index at each column of the area's middle row, -1 for anything else.
std::string Columns(const TQUDRatingStars& AStars, float ARating, Integer AFilled, Integer AEmpty,
                    Integer APartial, const std::string& APng)
{
    std::unique_ptr<TZOLDib> Target(TZOLDib::Create(70, 20));
    AStars.Draw(Target->GetCanvas(), {0, 0, 70, 20}, ARating, AFilled, AEmpty, APartial);
    std::vector<uint32_t> Pixels(70 * 20);
    std::memcpy(Pixels.data(), Target->Colors(), Pixels.size() * 4);
    WritePng(APng, Pixels, 70, 20);
    std::string Result;
    for (Integer X = 10; X < 60; ++X) {
        const TZOLPixel32 P = Target->Colors()[10 * 70 + X];
        char Index = '.';
        for (Integer I = 0; I < 4; ++I)
            if (P.B == Colors[I].B && P.G == Colors[I].G && P.R == Colors[I].R && P.A == 255)
                Index = char('0' + I);
        Result += Index;
    }
    return Result;
}

} // namespace

TEST(RatingStars, EachFrameBecomesARowOfFiveStars)
{
    TQUDRatingStars Stars;
    EXPECT_EQ(Stars.Count(), 0);
    EXPECT_EQ(Stars.Size(), TSize());
    Stars.LoadFromSkinImage(MakeStars(4).get());
    EXPECT_EQ(Stars.Count(), 4);
    EXPECT_EQ(Stars.Size(), TSize(50, 10));
    Stars.LoadFromSkinImage(MakeStars(2).get());
    EXPECT_EQ(Stars.Count(), 2);
}

TEST(RatingStars, DrawCutsTheFilledPartAndShowsTheStarHoldingTheFraction)
{
    TQUDRatingStars Stars;
    Stars.LoadFromSkinImage(MakeStars(4).get());
    const std::string Filled(35, '1'), Rest(15, '0');
    EXPECT_EQ(Columns(Stars, 3.5f, 1, 0, 0, "rating-stars-3.5"), Filled + Rest);
    // Stars 1 to 3 filled, star 4 half filled over the partial picture, star 5 empty.
    EXPECT_EQ(Columns(Stars, 3.5f, 1, 0, 3, "rating-stars-3.5-partial"),
              std::string(35, '1') + std::string(5, '3') + std::string(10, '0'));
    EXPECT_EQ(Columns(Stars, 4.0f, 1, 0, 3, "rating-stars-4"), std::string(40, '1') + std::string(10, '0'));
    EXPECT_EQ(Columns(Stars, 2.4f, 2, 0, 3, "rating-stars-2.4-automatic"),
              std::string(24, '2') + std::string(6, '3') + std::string(20, '0'));

    // Fewer pictures than asked: the partial one is the empty one, the filled one the last.
    Stars.LoadFromSkinImage(MakeStars(2).get());
    EXPECT_EQ(Columns(Stars, 3.5f, 5, 0, 3, "rating-stars-two-pictures"), Filled + Rest);
}

TEST(RatingStars, AClickGivesTheStarUnderItAndTheFirstThirdClears)
{
    struct TCase
    {
        Integer X, Width, Rating;
    };
    for (const TCase& Case : {TCase{5, 100, 0}, TCase{7, 100, 1}, TCase{61, 100, 4}, TCase{100, 100, 5},
                              TCase{150, 100, 5}, TCase{50, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << Case.X << " of " << Case.Width);
        EXPECT_EQ(TQUDRatingStars::CalcRating(Case.X, Case.Width), Case.Rating);
    }
}
