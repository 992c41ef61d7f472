/*
 * Checks the controls that show a bound value or change what is painted beneath them: digits,
 * time, state, equalizer curve and blurred glass. Small services hold the data and are registered
 * by name on a provider; a link joins that name to a pin of the control, and Changed announces a
 * value written later. Results are read back as text, as size limits or as single pixels, so the
 * test images tell frames apart by colour or by the height of a bar. The later tests run on a
 * form, with mouse input and with a complete skin layout.
 */
#include "VOZ.Controls.Displays.h"

#include "VOZ.Controls.Panel.h"
#include "VOZ.Hints.h"
#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "VOZControlsTestSupport.h"

#include "ZOL.Graphics.h"

#include "UI.Input.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Value is a plain field that tests write directly. The write itself notifies nobody, so a test
// that needs the change pushed calls Binding->Changed with the registered name afterwards.
class TValueService final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS_INLINE(TValueService, TVOZBindingProviderCustomService)
public:
    explicit TValueService(TObject* AOwner) : TImplements(AOwner) {}

    Integer GetValue() override { return Value; }

    Integer Value = 0;
};

// One object answers for data, action and hint, so a single link can offer a display all three.
// The value stays 5, and Runs counts executions, which exposes a click that fires twice as well as
// one that never arrives.
class TActionValueService final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataInteger,
                         IVOZBindingServiceAction, IVOZBindingServiceHint>
{
    RTL_CLASS_INLINE(TActionValueService, TVOZBindingProviderCustomService)
public:
    explicit TActionValueService(TObject* AOwner) : TImplements(AOwner) {}

    Integer GetValue() override { return 5; }
    bool Execute() override
    {
        ++Runs;
        return true;
    }
    UnicodeString GetHint() override { return u"Five"; }

    Integer Runs = 0;
};

class TEqualizerService final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceActionEqualizer>
{
    RTL_CLASS_INLINE(TEqualizerService, TVOZBindingProviderCustomService)
public:
    explicit TEqualizerService(TObject* AOwner) : TImplements(AOwner) {}

    // at() throws for an index outside 0 to 19. A negative index becomes a huge size_t and throws
    // as well, so a wrong band number cannot pass unnoticed.
    float GetBandGain(Integer AIndex) override { return Bands.at(size_t(AIndex)); }
    float GetPreamp() override { return Preamp; }
    void SetBandGain(Integer AIndex, float AValue) override { Bands.at(size_t(AIndex)) = AValue; }
    void SetPreamp(float AValue) override { Preamp = AValue; }

    // The braces set all twenty gains to zero; the drag test relies on that when it compares the
    // whole array at its end.
    std::array<float, 20> Bands{};
    float Preamp = 0;
};

// Frame I of the strip is a 9 x 12 glyph of blue 20 x I.
std::unique_ptr<TZOLSkinImage> MakeStrip()
{
    // Thirteen frames cover glyph indices 0 to 12, with 10 for the colon and 12 for the blank. The
    // largest blue is 20 x 12 = 240, which still fits in a Byte, so no two frames share a value.
    return MakeFramedImage(9, 12, 13, [](Integer AFrame, Integer, Integer) {
        return TZOLPixel32{Byte(20 * AFrame), 0, 0, 255};
    });
}

// Value is a raw pointer that this struct does not delete; the provider is passed to it as owner.
// It must not be used after Provider is gone.
struct TProviderFixture
{
    TProviderFixture() : Provider(TVOZTestSkinProvider::Create(nullptr))
    {
        Provider->SetName(u"Player");
        Value = TValueService::Create(Provider.get());
        Provider->Binding->RegisterService(u"Value", Value);
    }

    std::unique_ptr<TVOZTestSkinProvider> Provider;
    TValueService* Value;
};

} // namespace

// ---- Digits and time ----

TEST(DigitsDisplay, TextsAreFittedToTheDigitsWithoutTurningNegativeIntoPositive)
{
    struct TCase
    {
        const char16_t* Text;
        Integer Digits;
        const char16_t* Expected;
    };
    // Short texts are padded on the left. One that is too long keeps its first Digits - 1
    // characters and ends in a dash: 1234 in three places gives 12-, and -123 gives -1-, so the
    // sign survives. A leading plus is dropped, which is why +12 fits in two places.
    const TCase Cases[] = {
        {u"7", 3, u"  7"},  {u"1234", 3, u"12-"}, {u"-12", 2, u"--"}, {u"-123", 3, u"-1-"},
        {u"+12", 2, u"12"}, {u"123", 3, u"123"},  {u"", 2, u"  "},    {u"-5", 1, u"-"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(TVOZDigitsDisplay::FitText(C.Text, C.Digits), UnicodeString(C.Expected)) << C.Digits;
    // A digit maps to its own value. A character without a glyph, such as x, falls back to frame 0
    // and not to an index beyond the strip.
    EXPECT_EQ(TVOZDigitsDisplay::GlyphIndex(u'0'), 0);
    EXPECT_EQ(TVOZDigitsDisplay::GlyphIndex(u':'), 10);
    EXPECT_EQ(TVOZDigitsDisplay::GlyphIndex(u' '), 12);
    EXPECT_EQ(TVOZDigitsDisplay::GlyphIndex(u'x'), 0);
}

TEST(DigitsDisplay, TheBoundNumberIsDrawnFromTheStripAtTheSizeOfItsGlyphs)
{
    TProviderFixture P;
    const std::unique_ptr<TVOZDigitsDisplay> Display(TVOZDigitsDisplay::Create(nullptr));
    Display->Skin()->ImportImage(MakeStrip().get(), 96);
    Display->Bindings()->AddLink(P.Provider.get(), u"Value", u"DisplayValue");
    P.Value->Value = -12;
    // The link was made while Value was still 0, so the new number has to be announced before the
    // text can be checked.
    P.Provider->Binding->Changed(u"Value");
    EXPECT_EQ(Display->DisplayText(), u"-12");
    // Narrowing refits the same number: -12 in two places leaves the sign and the overflow dash. A
    // width of 0 is raised to 1.
    Display->SetDigits(2);
    EXPECT_EQ(Display->DisplayText(), u"--");
    Display->SetDigits(0);
    EXPECT_EQ(Display->Digits(), 1);
    Display->SetDigits(3);
    P.Value->Value = 7;
    P.Provider->Binding->Changed(u"Value");
    EXPECT_EQ(Display->DisplayText(), u"  7");

    TVOZSizeConstraints Size;
    Display->GetSizeConstraints(Size);
    // Three glyphs of 9 pixels give 27. Equal minimum and maximum leave a layout no other size to
    // choose.
    EXPECT_EQ(Size.MinWidth, 27);
    EXPECT_EQ(Size.MaxWidth, 27);
    EXPECT_EQ(Size.MinHeight, 12);
    EXPECT_EQ(Size.MaxHeight, 12);
    // The indent stops at one less than the glyph width, so the next glyph still starts at least 9
    // - 8 = 1 pixel further on.
    Display->SetIndentBetweenDigits(-20);
    EXPECT_EQ(Display->IndentBetweenDigits(), -8);
    // Three digits have two gaps between them: 3 x 9 - 2 x 5 = 17.
    Display->SetIndentBetweenDigits(-5);
    Display->GetSizeConstraints(Size);
    EXPECT_EQ(Size.MinWidth, 17);

    // Glyphs at 0, 4 and 8: the third one covers the second from 8 on.
    Display->SetBounds(Rect(0, 0, 17, 12));
    const std::unique_ptr<TVOZRenderBuffer> Buffer(CreateRenderBuffer(17, 12));
    Display->PaintTo(Buffer.get());
    WriteRenderBufferPng("displays-digits-overlapping", Buffer.get());
    // These indices are columns of row 0. The blank has blue 20 x 12 = 240 and the 7 has 20 x 7 =
    // 140. Column 10 lies in both the second and the third glyph, so it depends on the painting
    // order.
    EXPECT_EQ(Buffer->Colors()[2].B, 240);
    EXPECT_EQ(Buffer->Colors()[6].B, 240);
    EXPECT_EQ(Buffer->Colors()[10].B, 140);
    EXPECT_EQ(Buffer->Colors()[16].B, 140);
}

TEST(TimeDisplay, SecondsShowAsMinutesOrHoursWithDotsThatTheFlashingPinHides)
{
    TProviderFixture P;
    // A second provider keeps the flashing flag apart from the time, so one can be announced
    // without the other.
    const std::unique_ptr<TVOZTestSkinProvider> Blink(TVOZTestSkinProvider::Create(nullptr));
    Blink->SetName(u"Blink");
    auto* Flag = TValueService::Create(Blink.get());
    Blink->Binding->RegisterService(u"Flag", Flag);
    const std::unique_ptr<TVOZTimeDisplay> Display(TVOZTimeDisplay::Create(nullptr));
    EXPECT_EQ(Display->Digits(), 6);
    P.Value->Value = 83;
    // Value is set before the link is made, so linking alone has to fetch it. 83 seconds are 1:23,
    // padded to the six default places.
    Display->Bindings()->AddLink(P.Provider.get(), u"Value", u"DisplayValue");
    EXPECT_EQ(Display->DisplayText(), u"  1:23");
    // The colon turns into a blank and is not removed, so the digits keep their places while the
    // dots flash.
    Display->SetHideDots(true);
    EXPECT_EQ(Display->DisplayText(), u"  1 23");
    Display->SetHideDots(false);

    Display->Bindings()->AddLink(Blink.get(), u"Flag", u"Flashing");
    // The pin drives the same HideDots state that was set by hand above: 1 hides the dots and 0
    // brings them back.
    Flag->Value = 1;
    Blink->Binding->Changed(u"Flag");
    EXPECT_TRUE(Display->HideDots());
    EXPECT_EQ(Display->DisplayText(), u"  1 23");
    Flag->Value = 0;
    Blink->Binding->Changed(u"Flag");
    EXPECT_EQ(Display->DisplayText(), u"  1:23");

    // No Changed call follows this write, so the expected text also needs the display to pick up
    // the value without one. 3700 seconds are 1 hour, 1 minute and 40 seconds.
    P.Value->Value = 3700;
    Display->SetDigits(8);
    EXPECT_EQ(Display->DisplayText(), u" 1:01:40");
    // A negative time is expected in minutes even beyond an hour: 61 x 60 + 40 = 3700.
    P.Value->Value = -3700;
    P.Provider->Binding->Changed(u"Value");
    EXPECT_EQ(Display->DisplayText(), u"  -61:40");
}

// ---- State ----

TEST(StateDisplay, TheStateIsClampedToTheFramesAndDrawsThatFrame)
{
    TProviderFixture P;
    const std::unique_ptr<TVOZStateDisplay> Display(TVOZStateDisplay::Create(nullptr));
    Display->SetState(2);
    EXPECT_EQ(Display->State(), 0); // no texture yet
    Display->Skin()->ImportImage(MakeFramedImage(6, 6, 4,
                                                 [](Integer AFrame, Integer, Integer) {
                                                     return TZOLPixel32{Byte(50 * AFrame), 0, 0, 255};
                                                 })
                                     .get(),
                                 96);
    EXPECT_EQ(Display->States(), 4);
    // Four frames allow states 0 to 3, so the 9 that arrives through the link becomes 3, and the
    // -4 set below becomes 0.
    P.Value->Value = 9;
    Display->Bindings()->AddLink(P.Provider.get(), u"Value", u"DisplayValue");
    EXPECT_EQ(Display->State(), 3);
    Display->SetState(-4);
    EXPECT_EQ(Display->State(), 0);
    Display->SetState(2);
    Display->SetBounds(Rect(0, 0, 6, 6));
    const std::unique_ptr<TVOZRenderBuffer> Buffer(CreateRenderBuffer(6, 6));
    Display->PaintTo(Buffer.get());
    // Index 14 is column 2 of row 2 in a buffer six pixels wide. Frame 2 has blue 50 x 2 = 100.
    EXPECT_EQ(Buffer->Colors()[14].B, 100);
}

// ---- Blurred glass ----

TEST(BlurredGlass, TheRadiusIsATenthOfTheLevelRoundedToEvenAndIsTheOverhang)
{
    const std::unique_ptr<TVOZBlurredGlass> Glass(TVOZBlurredGlass::Create(nullptr));
    EXPECT_EQ(Glass->GetPaintOverhang(), 0);
    // Halves go to the even neighbour: 1.5 and 2.5 both give 2, while 3.5 gives 4. Rounding halves
    // up would turn level 25 into 3. Level 140 gets no more than the radius of level 100.
    const std::pair<Integer, Integer> Cases[] = {{15, 2}, {25, 2}, {35, 4}, {100, 10}, {140, 10}, {-3, 0}};
    for (const auto& [Level, Radius] : Cases) {
        Glass->SetBlurLevel(Level);
        EXPECT_EQ(Glass->Filter()->Radius(), Radius) << Level;
        EXPECT_EQ(Glass->GetPaintOverhang(), Glass->Filter()->Size()) << Level;
    }
    // The last case was -3, so the stored level itself is clamped, not just the radius derived
    // from it.
    EXPECT_EQ(Glass->BlurLevel(), 0);
}

TEST(BlurredGlass, WhatLiesBeneathIsBlurredInsideTheBoundsOnly)
{
    // Columns of black and white two pixels wide.
    const std::unique_ptr<TVOZRenderBuffer> Buffer(CreateRenderBuffer(60, 40));
    for (Integer Y = 0; Y < 40; ++Y)
        for (Integer X = 0; X < 60; ++X) {
            // X / 2 numbers the columns; even ones are black and odd ones white, so the pattern
            // averages 127.5.
            const Byte V = (X / 2) % 2 ? 255 : 0;
            Buffer->Colors()[Y * 60 + X] = {V, V, V, 255};
        }
    const std::unique_ptr<TVOZBlurredGlass> Glass(TVOZBlurredGlass::Create(nullptr));
    Glass->SetBounds(Rect(10, 10, 50, 30));
    // Level 0 must leave the picture as it was. This has to be painted first, because the blur
    // below alters the same buffer.
    Glass->SetBlurLevel(0);
    Glass->PaintTo(Buffer.get());
    EXPECT_EQ(Buffer->Colors()[20 * 60 + 20].B, 0);
    Glass->SetBlurLevel(40);
    Glass->PaintTo(Buffer.get());
    WriteRenderBufferPng("displays-blurred-glass", Buffer.get());
    // 10 and 49 are the first and last columns inside the glass, and 20 to 23 are a black pair
    // followed by a white pair. Values near 128 for them all mean that the stripes are gone right
    // up to the edges.
    for (const Integer X : {10, 20, 21, 22, 23, 49}) {
        const TZOLPixel32 P = Buffer->Colors()[20 * 60 + X];
        EXPECT_NEAR(P.B, 128, 30) << X;
        EXPECT_EQ(P.A, 255) << X;
    }
    // Samples outside the glass keep their full contrast. X 7 and X 50 fall in the odd columns 3
    // and 25, so they stay white; X 50 is the first pixel past the exclusive right edge. Row 9 is
    // directly above the glass.
    EXPECT_EQ(Buffer->Colors()[20 * 60 + 7].B, 255);
    EXPECT_EQ(Buffer->Colors()[20 * 60 + 50].B, 255);
    EXPECT_EQ(Buffer->Colors()[9 * 60 + 20].B, 0);
}

// ---- Input ----

namespace {

// Adds nothing to its base; it only gives the input tests a suite name of their own.
class DisplayInput : public TSkinControlTest
{};

} // namespace

TEST_F(DisplayInput, ADisplayBoundOnlyToASourceThatActsIsClickableAndTakesItsHint)
{
    const std::unique_ptr<TVOZTestSkinProvider> Provider(TVOZTestSkinProvider::Create(nullptr));
    Provider->SetName(u"Player");
    auto* Service = TActionValueService::Create(Provider.get());
    Provider->Binding->RegisterService(u"Value", Service);
    auto* Display = NewControl<TVOZStateDisplay>(Container, {10, 10, 0, 0}, {30, 20});
    // The link goes to the DisplayValue pin, not to one meant for actions. The display has to
    // discover that the service behind its value can also be executed.
    Display->Bindings()->AddLink(Provider.get(), u"Value", u"DisplayValue");
    Show();
    EXPECT_TRUE(Display->Bindings()->HasAction());
    Null->MouseMove(At(20, 15));
    PumpMessages();
    EXPECT_EQ(Display->Cursor(), SmallInt(crHandPoint));
    Click(At(20, 15), At(20, 15));
    EXPECT_EQ(Service->Runs, 1);
    TVOZHintData Data;
    // The service supplies the hint as long as the control has no text of its own. Data is reset
    // between the two queries so that the second answer starts from an empty record.
    Display->GetHint(Data, {});
    EXPECT_EQ(Data.Text, u"Five");
    Display->SetHint(u"Own");
    Data.Reset();
    Display->GetHint(Data, {});
    EXPECT_EQ(Data.Text, u"Own");
}

TEST_F(DisplayInput, DraggingTheCurveWritesTheBandsGainAndShowsItAsAHint)
{
    const std::unique_ptr<TVOZTestSkinProvider> Provider(TVOZTestSkinProvider::Create(nullptr));
    Provider->SetName(u"Equalizer");
    auto* Service = TEqualizerService::Create(Provider.get());
    Provider->Binding->RegisterService(u"Curve", Service);
    auto* Display = NewControl<TVOZEqualizerDisplay>(Container, {5, 10, 0, 0}, {191, 50});
    Display->Skin()->ImportImage(MakeSolidImage(191, 50, {0, 0, 0, 0}).get(), 96);
    EXPECT_EQ(Display->GetBandValue(3), 0.0f); // without a service
    // With no service linked this write has nowhere to go. The read after linking gives 0.5, taken
    // from the service, and not the 1 written here.
    Display->SetBandValue(3, 1);
    Display->Bindings()->AddLink(Provider.get(), u"Curve", u"Action");
    Show();
    ASSERT_EQ(Display->GetBounds(), TRect(5, 10, 196, 60));
    // Band values run from 0 to 1 over -15 to +15 dB, so a gain of 0 gives (0 + 15) / 30 = 0.5.
    EXPECT_EQ(Display->GetBandValue(3), 0.5f);
    // Band 2 lies at x 20; the margin is 4 pixels.
    Wait(1000);
    // Mouse points are relative to the form. The control starts at x 5, so x 25 is 20 pixels
    // inside it.
    Null->MouseMove(At(25, 30));
    Null->MouseDown(TMouseButton::mbLeft, At(25, 30));
    // The control's top is 10 and the margin 4, so the curve area starts at y 14. A point at 11
    // lies above it, and the gain stops at +15.
    Null->MouseMove(At(25, 11));
    PumpMessages();
    EXPECT_EQ(Service->Bands[2], 15.0f);
    ASSERT_NE(Display->Painter()->HintWindow(), nullptr);
    EXPECT_NE(dynamic_cast<TVOZHintWindow*>(Display->Painter()->HintWindow()), nullptr);
    EXPECT_EQ(Display->Painter()->HintWindow()->Caption(), u"63Hz [+15.00 dB]");
    // The control ends at y 60, yet the drag must go on while the button is held, with the gain
    // stopping at -15.
    Null->MouseMove(At(25, 200));
    PumpMessages();
    EXPECT_EQ(Service->Bands[2], -15.0f);
    Null->MouseUp(TMouseButton::mbLeft, At(25, 200));
    PumpMessages();
    EXPECT_EQ(Display->Painter()->HintWindow(), nullptr);
    EXPECT_FALSE(Display->Painter()->Tracking());
    // Once the dragged band is back at 0, the whole array must be zero, which shows that neither
    // the drag nor the early write reached another band.
    Service->Bands[2] = 0;
    EXPECT_EQ(Service->Bands, (std::array<float, 20>{}));
}

// ---- The main road ----

TEST_F(TMainRoadSkinTest, APanelShowsDigitsTimeAStateAndABlurredGlassOverItsTexture)
{
    // Diagonal stripes three pixels wide, at the form's size.
    AddImage(u"Back", MakeFramedImage(200, 100, 1, [](Integer, Integer X, Integer Y) {
                 return (X + Y) % 6 < 3 ? TZOLPixel32{200, 80, 20, 255} : TZOLPixel32{20, 200, 240, 255};
             }));
    AddImage(u"Strip", MakeFramedImage(9, 12, 13, [](Integer AFrame, Integer X, Integer Y) {
                 // A bar per glyph whose height tells the glyph apart.
                 const bool Ink = X >= 2 && X < 7 && Y >= 11 - AFrame % 11;
                 // The bar has AFrame % 11 + 1 rows, counted from the bottom, so a 4 fills rows 7
                 // to 11. The blank is frame 12 and still shows a bar of two rows.
                 return Ink ? TZOLPixel32{255, 255, 255, 255} : TZOLPixel32{40, 40, 40, 255};
             }));
    AddImage(u"Lamp", MakeFramedImage(12, 12, 3, [](Integer AFrame, Integer, Integer) {
                 return AFrame == 2 ? TZOLPixel32{0, 220, 0, 255} : TZOLPixel32{0, 0, 90, 255};
             }));
    // A Size of 0,0 leaves the extent of the digits and the time to their own size limits. The
    // glass covers 100,50 to 180,90, so it overlaps a corner of the panel and lies over bare
    // texture elsewhere.
    const std::string Layout =
        R"(<layout><items><item class="LayoutContainer" name="Box"><properties>)"
        R"(<property name="Alignment" value="laClient"/><property name="Texture" value="Back"/>)"
        R"(</properties><controls>)"
        R"(<control class="Panel" name="Panel"><properties><property name="Color" value="4281545523"/>)"
        R"(<property name="PlaceInfo" anchors="1,1,0,0" margins="10,10,0,0" Size="140,60"/></properties><controls>)"
        R"(<control class="DigitsDisplay" name="Digits"><properties><property name="Skin" value="Strip"/>)"
        R"(<property name="DisplayText" value="42"/><property name="IndentBetweenDigits" value="1"/>)"
        R"(<property name="PlaceInfo" anchors="1,1,0,0" margins="5,5,0,0" Size="0,0"/></properties></control>)"
        R"(<control class="TimeDisplay" name="Time"><properties><property name="Skin" value="Strip"/>)"
        R"(<property name="DisplayText" value="1:23"/>)"
        R"(<property name="PlaceInfo" anchors="1,1,0,0" margins="5,25,0,0" Size="0,0"/></properties></control>)"
        R"(<control class="StateDisplay" name="Lamp"><properties><property name="Skin" value="Lamp"/>)"
        R"(<property name="State" value="2"/>)"
        R"(<property name="PlaceInfo" anchors="1,1,0,0" margins="120,5,0,0" Size="12,12"/></properties></control>)"
        R"(</controls></control>)"
        R"(<control class="BlurredGlass" name="Glass"><properties><property name="BlurLevel" value="30"/>)"
        R"(<property name="PlaceInfo" anchors="1,1,0,0" margins="100,50,0,0" Size="80,40"/></properties></control>)"
        R"(</controls></item></items></layout>)";
    auto Skin = WriteSkin(Layout, 200, 100);
    TVOZScene* Main = Load(Skin.get());
    auto* Digits = Find<TVOZDigitsDisplay>(Main, u"Digits");
    auto* Time = Find<TVOZTimeDisplay>(Main, u"Time");
    // These checks are fatal because the pointers are dereferenced below.
    ASSERT_NE(Digits, nullptr);
    ASSERT_NE(Time, nullptr);
    ASSERT_NE(Find<TVOZBlurredGlass>(Main, u"Glass"), nullptr);
    EXPECT_EQ(Digits->DisplayText(), u" 42");
    // The panel's 10 plus the margin of 5 gives 15. The width is 3 x 9 + 2 x 1 = 29, hence 44 on
    // the right; the time has six glyphs and no indent, 54 pixels in all.
    EXPECT_EQ(Digits->GetBounds(), TRect(15, 15, 44, 27));
    EXPECT_EQ(Time->DisplayText(), u"  1:23");
    EXPECT_EQ(Time->GetBounds(), TRect(15, 35, 69, 47));
    Paint(Main, "displays-mainroad-panel");
    EXPECT_TRUE(SamePixel(At(120, 12), {51, 51, 51, 255}));   // the panel's colour
    EXPECT_TRUE(SamePixel(At(136, 20), {0, 220, 0, 255}));    // the lamp in state 2
    EXPECT_TRUE(SamePixel(At(19, 16), {40, 40, 40, 255}));    // the first glyph is a blank
    // The second glyph starts at x 15 + 9 + 1 = 25. Y 25 is its row 10, inside the bar, and y 21
    // is row 6, just above the bar's top at row 7.
    EXPECT_TRUE(SamePixel(At(30, 25), {255, 255, 255, 255})); // "4": a bar five pixels high
    EXPECT_TRUE(SamePixel(At(30, 21), {40, 40, 40, 255}));
    // The stripes of the background are averaged under the glass, not beside it.
    const TZOLPixel32 Blurred = At(150, 75);
    const TZOLPixel32 Beside = At(95, 95);
    EXPECT_TRUE(SamePixel(Beside, {200, 80, 20, 255}) || SamePixel(Beside, {20, 200, 240, 255}));
    // The stripes have blue 20 and 240, averaging 130. The limits shut out both original colours
    // but leave room for an uneven mix.
    EXPECT_GT(Blurred.B, 60);
    EXPECT_LT(Blurred.B, 170);
}
