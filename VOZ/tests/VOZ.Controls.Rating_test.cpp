/*
 * Checks the star rating control by painting it and reading pixels back, and by clicking it and
 * looking at what its services received. Fakes registered with a test provider named File act as a
 * writable rating, a plain integer and an action; a test links the control to them, alters a
 * fake's fields and calls Changed to have the rating read again. Each skin frame has one flat
 * colour, so a painted row can be turned into a string of frame numbers. The compatibility mode
 * belongs to the manager, not the control, and is restored after each test.
 */
#include "VOZ.Controls.Rating.h"

#include "VOZ.Manager.h"
#include "VOZ.Resources.h"
#include "VOZ.Skins.Settings.h"

#include "VOZControlFormTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Offers the same value as a float and as an integer. The integer form cuts 2.4 to 2, so a partly
// filled star shows that the control read the float.
class TFakeRating final
    : public TImplements<TInterfacedObject, IVOZBindingServiceRating, IVOZBindingServiceDataInteger>
{
    RTL_CLASS_INLINE(TFakeRating, TInterfacedObject)
public:
    float GetRating(bool& AAutomatic) override
    {
        AAutomatic = Automatic;
        return Value;
    }
    // The new rating is just noted and Value stays as it was, so a click does not alter what the
    // control shows.
    void SetRating(float AValue) override { Set.push_back(AValue); }
    Integer GetValue() override { return Integer(Value); }

    float Value = 0;
    bool Automatic = false;
    std::vector<float> Set;
};

// Has a value but no way to set one, which makes it the read-only case for clicks.
class TFakeStars final : public TImplements<TInterfacedObject, IVOZBindingServiceDataInteger>
{
    RTL_CLASS_INLINE(TFakeStars, TInterfacedObject)
public:
    Integer GetValue() override { return 3; }
};

class TFakeAction final : public TImplements<TInterfacedObject, IVOZBindingServiceAction>
{
    RTL_CLASS_INLINE(TFakeAction, TInterfacedObject)
public:
    bool Execute() override
    {
        ++Runs;
        return true;
    }

    Integer Runs = 0;
};

// Star states: empty, filled, automatic, partly filled background; then more frames for whole ratings.
constexpr TZOLPixel32 States[4] = {{90, 90, 90, 255}, {0, 200, 0, 255}, {0, 200, 200, 255}, {0, 0, 200, 255}};

class Rating : public TControlFormTest
{
protected:
    void SetUp() override
    {
        TControlFormTest::SetUp();
        Provider = TTestServiceProvider::Create(VOZManager());
        Provider->SetName(u"File");
        Provider->Side->RegisterService(u"Mark", Service.get());
        Provider->Side->RegisterService(u"Stars", Stars.get());
        Provider->Side->RegisterService(u"Play", Action.get());
        // The mode is saved before it is replaced, and tests start from cmv500 whatever was set
        // before.
        Mode = VOZManager()->GetCompatibilityMode();
        VOZManager()->Manifest()->SetCompatibilityMode(TVOZCompatibilityMode::cmv500);
    }
    void TearDown() override
    {
        VOZManager()->Manifest()->SetCompatibilityMode(Mode);
        // The provider is a plain pointer owned by the fixture; the services are held by counted
        // references and need no delete.
        delete Provider;
        TControlFormTest::TearDown();
    }
    // Stars of 10 x 10 with 2 px between them: 58 x 10 at (10, 10).
    TVOZRating* NewRating(Integer AFrames = 4)
    {
        auto* Rating = NewControl<TVOZRating>(Container, {10, 10, 0, 0}, {100, 100});
        Rating->SetIndentBetweenFrames(2);
        // The first four frames take the state colours. Later ones have 20 times their index in
        // the blue channel, so frame 8 reads as 160 and can be told from its neighbours.
        Rating->Skin()->ImportImage(
            MakeFramedImage(10, 10, AFrames,
                            [](Integer F, Integer, Integer) {
                                return F < 4 ? States[F] : TZOLPixel32{Byte(20 * F), 0, 0, 255};
                            })
                .get(),
            96);
        Rating->Bindings()->AddLink(u"File", u"Mark", u"DisplayValue");
        return Rating;
    }
    // The state index of the pixels across the stars' middle row, '.' for others.
    std::string Row()
    {
        Paint();
        std::string Result;
        // One character a column: 5 x 10 px of stars and 4 x 2 px of gaps make 58 columns, 10 to
        // 67. A column that matches no state, such as a gap, stays '-'.
        for (Integer X = 10; X < 68; ++X) {
            char C = '-';
            for (Integer I = 0; I < 4; ++I)
                if (SamePixel(At({X, 15}), States[I])) C = char('0' + I);
            Result += C;
        }
        return Result;
    }

    TInterfacePtr<TFakeRating> Service{TFakeRating::Create()};
    TInterfacePtr<TFakeStars> Stars{TFakeStars::Create()};
    TInterfacePtr<TFakeAction> Action{TFakeAction::Create()};
    TTestServiceProvider* Provider = nullptr;
    TVOZCompatibilityMode Mode{};
};

// Joins five stars of ten characters with "--" for the 2 px gaps, which gives the 58 characters
// that Row returns.
std::string Cells(const std::string& A, const std::string& B, const std::string& C, const std::string& D,
                  const std::string& E)
{
    return A + "--" + B + "--" + C + "--" + D + "--" + E;
}

} // namespace

TEST_F(Rating, TheSizeIsFiveStarsOrOnePicture)
{
    TVOZRating* Rating = NewRating();
    Show();
    // The size of 100 x 100 asked for is not kept: the control takes its size from the skin and
    // the layout.
    EXPECT_EQ(Rating->GetBounds(), TRect(10, 10, 68, 20));
    Rating->SetSkinLayout(TVOZRatingSkinLayout::StatesAndValues);
    EXPECT_EQ(Rating->GetBounds(), TRect(10, 10, 20, 20));
}

TEST_F(Rating, StatesShowFullStarsAPartialOneAndTheAutomaticFrame)
{
    Service->Value = 2.4f;
    NewRating();
    Show();
    const std::string Full(10, '1'), None(10, '0');
    // The third star 40 % filled, with the background frame beside it from cmv400 on.
    EXPECT_EQ(Row(), Cells(Full, Full, "1111333333", None, None));
    Paint("rating-2.4");
    // The mode alone changes here. Row paints again, and the six unfilled columns go from frame 3
    // to the empty frame 0.
    VOZManager()->Manifest()->SetCompatibilityMode(TVOZCompatibilityMode::cmv350);
    EXPECT_EQ(Row(), Cells(Full, Full, "1111000000", None, None));

    // Automatic: frame 2 from cmv350 on, frame 1 before.
    Service->Automatic = true;
    Service->Value = 2;
    // Setting the fake's fields tells nobody, so the pin has to be reported before the control
    // reads them.
    Provider->Side->Changed(u"Mark");
    const std::string Auto(10, '2');
    EXPECT_EQ(Row(), Cells(Auto, Auto, None, None, None));
    VOZManager()->Manifest()->SetCompatibilityMode(TVOZCompatibilityMode::cmv300);
    EXPECT_EQ(Row(), Cells(Full, Full, None, None, None));
}

TEST_F(Rating, StatesAndValuesShowOnePictureCountedFromFiveWhenAutomatic)
{
    Service->Value = 3;
    Service->Automatic = true;
    TVOZRating* Rating = NewRating(11);
    Rating->SetSkinLayout(TVOZRatingSkinLayout::StatesAndValues);
    Show();
    Paint();
    // Automatic ratings start at frame 5, so 3 is shown by frame 5 + 3 = 8, whose blue is 8 x 20 =
    // 160. Eleven frames, 0 to 10, leave room for an automatic 5.
    EXPECT_EQ(At({15, 15}).B, 160);
    Service->Automatic = false;
    Provider->Side->Changed(u"Mark");
    Paint();
    // A rating set by hand uses its own value as the index, here frame 3.
    EXPECT_TRUE(SamePixel(At({15, 15}), States[3]));
}

TEST_F(Rating, AClickSetsTheRatingUnlessAnActionTakesItOrThereIsNoService)
{
    TVOZRating* Rating = NewRating();
    Show();
    // Stars repeat every 12 px, so offset 40 lies in the fourth one (36 to 45) and sets 4. Offset
    // 3, in the left part of the first star, sets 0.
    ClickAt(At(10 + 40, 15));
    ClickAt(At(10 + 3, 15));
    EXPECT_EQ(Service->Set, (std::vector<float>{4, 0}));

    Rating->Bindings()->AddLink(u"File", u"Play", u"Action");
    // With an action linked the same click runs it, and the rating service gets no third value.
    ClickAt(At(10 + 40, 15));
    EXPECT_EQ(Action->Runs, 1);
    EXPECT_EQ(Service->Set.size(), 2u);

    // An integer pin: shown, clicks ignored.
    Rating->Bindings()->Clear();
    Rating->Bindings()->AddLink(u"File", u"Stars", u"DisplayValue");
    EXPECT_EQ(Rating->Rating(), 3);
    ClickAt(At(10 + 40, 15));
    EXPECT_EQ(Service->Set.size(), 2u);
}
