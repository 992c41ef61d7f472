/*
 * Checks the sizes, check marks, window class and widths that the menu styles work out, without
 * opening a menu. For drawing, FillFrames gives each frame of a texture its own red value and
 * FrameAt turns a pixel back into a frame number, so one pixel tells which frame was used. The
 * popup style gets a resource collection of its own, into which a test can put named textures.
 * Expected sizes are calculated from the text height and the dpi, not fixed, so they hold for
 * whatever font is measured.
 */
#include "ZOL.UI.Menus.Styles.h"

#include "TestUtils.h"
#include "TestWindows.h"

#include "ZOL.UI.Menus.Windows.h"

#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"

#include <vector>

namespace {

// A texture of AFrames 8 x 8 frames side by side; frame I is filled with the red value 10 * (I + 1).
void FillFrames(TZOLResourceTexture* ATexture, Integer AFrames)
{
    const Integer Size = 8;
    // One strip stored row by row, in which X / Size is the frame. With two frames the pixel at X
    // = 9 belongs to frame 1 and gets red 20. The red value fits a byte for up to 25 frames.
    std::vector<TZOLPixel32> Bits(size_t(Size * AFrames * Size));
    for (Integer Y = 0; Y < Size; ++Y)
        for (Integer X = 0; X < Size * AFrames; ++X)
            Bits[size_t(Y * Size * AFrames + X)] = TZOLPixel32{0, 0, Byte(10 * (X / Size + 1)), 255};
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->LoadFromBits(Bits.data(), Size * AFrames, Size);
    Image->SetFrameCount(AFrames);
    // Imported as a 96 dpi picture, so a style at 192 dpi sees the 8 pixel frames as 16 pixels.
    ATexture->ImportImage(Image.get(), 96);
}

// The frame that a drawing left at P, from its red value; -1 for none.
Integer FrameAt(TZOLDib* ADib, TPoint P)
{
    const TZOLPixel32 Pixel = ADib->Colors()[P.Y * ADib->Width() + P.X];
    // The inverse of FillFrames: red 30 gives 30 / 10 - 1 = 2. Alpha 0 means that nothing was
    // drawn since the last reset.
    return Pixel.A == 0 ? -1 : Pixel.R / 10 - 1;
}

class MenuStyles : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Collection = TZOLResourceCollection::Create(nullptr);
        Style = TZOLStylePopupMenu::Create(nullptr);
        Style->SetCollection(Collection);
    }
    void TearDown() override
    {
        // Neither object has an owner. The style refers to the collection, so it goes first.
        delete Style;
        delete Collection;
        TWindowTest::TearDown();
    }

    TZOLResourceCollection* Collection = nullptr;
    TZOLStylePopupMenu* Style = nullptr;
};

TEST_F(MenuStyles, ItemHeightsFollowTheTextHeightAndTheDpi)
{
    std::unique_ptr<TZOLStyleMenu> Bar(TZOLStyleMenu::Create(nullptr));
    struct TCase
    {
        Integer Dpi, FontHeight;
    };
    const TCase Cases[] = {{96, -8}, {96, -11}, {96, -20}, {144, -11}, {192, -13}};
    for (const TCase& C : Cases) {
        // The cast gives both list entries one type, which the braced list of the loop needs.
        for (TZOLStyleMenu* S : {Bar.get(), static_cast<TZOLStyleMenu*>(Style)}) {
            S->Font()->SetHeight(C.FontHeight);
            S->SetTargetDPI(C.Dpi);
            TCanvas* Canvas = zoMeasureCanvas();
            S->AssignFontParams(Canvas, false, true, true);
            const Integer Text = zoCanvasTextHeight(Canvas);
            const Integer Two = zoScaleByDpi(2, C.Dpi);
            // At 96 dpi with a text 11 high this is max(16 + 2, 4 * 2 + 11) = 19, which the bar
            // then rounds up to the even 20.
            Integer Expected = std::max(zoScaleByDpi(16, C.Dpi) + 2, 4 * Two + Text);
            if (S == Bar.get()) {
                if (Expected % 2) ++Expected;
            } else {
                // Without item texture the popup style takes the taller of the gutter and the text.
                Expected = std::max(S->GetTexture(1)->GetFrameSize().cy, 4 * Two + Text);
            }
            EXPECT_EQ(S->ItemHeight(), Expected) << C.Dpi << " " << C.FontHeight << " " << (S == Bar.get());
        }
    }
    // An item texture decides alone.
    FillFrames(Style->Texture(), 2);
    EXPECT_EQ(Style->ItemHeight(), zoScaleByDpi(8, 192));
}

TEST_F(MenuStyles, CheckMarksComeFromTheGutterFramesOrTheCheckBoxTextures)
{
    std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(40, 20));
    const TRect Item(0, 0, 40, 20);
    struct TCase
    {
        bool Checked, Radio, Selected, Enabled;
        Integer GutterFrame, BoxFrame;
    };
    // In the gutter a selected item takes the frame after the unselected one, as 2 and 3 or 6 and
    // 7 show, and disabling changes nothing. The box textures do have frames of their own for
    // disabled items: 8 in place of 9 for a checked one.
    const TCase Cases[] = {
        {true, false, false, true, 2, 9},  {true, false, true, true, 3, 6},
        {false, false, false, true, 6, 4}, {false, false, true, true, 7, 1},
        {true, true, true, true, 5, 6},    {false, true, true, true, 9, 1},
        {true, false, false, false, 2, 8}, {false, true, false, false, 8, 3},
    };
    // One gutter frame: the check-box and radio-box textures of the style's collection.
    FillFrames(Style->TextureGutter(), 1);
    FillFrames(static_cast<TZOLResourceTexture*>(
                   Collection->Items()->Add(u"Buttons.Textures.CheckBox", ClassOf<TZOLResourceTexture>())),
               10);
    FillFrames(static_cast<TZOLResourceTexture*>(
                   Collection->Items()->Add(u"Buttons.Textures.RadioBox", ClassOf<TZOLResourceTexture>())),
               10);
    for (const TCase& C : Cases) {
        // Clears the mark of the case before, which could otherwise be read as the result of this
        // one.
        Dib->Reset();
        Style->DrawCheckMark(Dib->GetCanvas(), Item, C.Checked, C.Radio, C.Selected, C.Enabled);
        EXPECT_EQ(FrameAt(Dib.get(), {4, 10}), C.BoxFrame) << C.Checked << C.Radio << C.Selected << C.Enabled;
    }
    // Ten gutter frames: the gutter's own marks.
    FillFrames(Style->TextureGutter(), 10);
    for (const TCase& C : Cases) {
        Dib->Reset();
        Style->DrawCheckMark(Dib->GetCanvas(), Item, C.Checked, C.Radio, C.Selected, C.Enabled);
        EXPECT_EQ(FrameAt(Dib.get(), {4, 10}), C.GutterFrame)
            << C.Checked << C.Radio << C.Selected << C.Enabled;
    }
}

TEST_F(MenuStyles, PerPixelAlphaOnlyWithRoundedOrTranslucentFramesAndACompositor)
{
    struct TCase
    {
        Integer Radius;
        TAlphaColor Border1, Border2;
        bool Compositor, Layered;
    };
    // The top byte of a colour is its alpha, so 0xC8 is translucent and 0xFF opaque. A translucent
    // first border is enough by itself, an opaque second border takes the effect away, and without
    // a compositor even rounded corners and translucency together do not count.
    const TCase Cases[] = {
        {4, TAlphaColor(0xFF808080), claNone, true, true},
        {0, TAlphaColor(0xC8808080), claNone, true, true},
        {0, TAlphaColor(0xC8808080), TAlphaColor(0xFF000000), true, false},
        {0, TAlphaColor(0xFF808080), claNone, true, false},
        {0, claDefault, claNone, true, false},
        {4, TAlphaColor(0xC8808080), claNone, false, false},
    };
    for (const TCase& C : Cases) {
        Null->SetCompositor(C.Compositor);
        Style->CornerRadius()->SetValue(C.Radius);
        Style->ColorBorder1()->SetValue(C.Border1);
        Style->ColorBorder2()->SetValue(C.Border2);
        EXPECT_EQ(Style->NeedsLayeredWindow(), C.Layered) << C.Radius << " " << Cardinal(C.Border1);
        // The window class has to follow the same decision, or a layered look would be drawn into
        // a plain window.
        EXPECT_EQ(Style->GetPopupWindowClass() == ClassOf<TZOLMenuPopupLayeredWindow>(), C.Layered);
    }
}

TEST_F(MenuStyles, WidthsMakeRoomForTheGutterTheArrowAndTheShortCut)
{
    TCanvas* Canvas = zoMeasureCanvas();
    const Integer Plain = Style->MeasureWidth(Canvas, u"&Open", 0, false);
    // Gives the test's own measuring the font of a normal item. The ampersand only marks the
    // mnemonic, so "Open" is measured without it.
    Style->AssignFontParams(Canvas, true, false, true);
    const Integer Text = zoMeasureText(Canvas, u"Open").cx;
    // With a text of 30, a gutter of 24 and an item height of 22 this makes 8 + 30 + 24 + 22 = 84;
    // the item height is the room for the arrow.
    EXPECT_EQ(Plain, 8 + Text + Style->GutterWidth() + Style->ItemHeight());
    const Integer WithShortCut = Style->MeasureWidth(Canvas, u"&Open", scCtrl | u'O', false);
    // The two leading spaces are the gap between caption and shortcut.
    EXPECT_EQ(WithShortCut - Plain, zoMeasureText(Canvas, u"  Ctrl+O").cx);
    // The default item measures in bold.
    EXPECT_GT(Style->MeasureWidth(Canvas, u"&Open", 0, true), Plain);
}

} // namespace
