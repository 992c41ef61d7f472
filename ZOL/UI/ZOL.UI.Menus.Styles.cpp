/*
 * Measures and draws menu items from skin resources, from backgrounds, images and text to check
 * marks, separators, borders and shadows. The base style serves the menu bar; the derived one adds
 * a gutter, short-cuts and the popup's frame. Both find their resources by slot number, which must
 * agree between the published properties and InitializeResources. Text is measured and drawn after
 * AssignFontParams has prepared the canvas, and arrows take their colour from that font.
 * NeedsLayeredWindow decides between a plain and an alpha-blended popup, and the window class,
 * border, text and arrows all follow its answer.
 */
#include "ZOL.UI.Menus.Styles.h"

#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.Menus.Windows.h"
#include "ZOL.UI.Menus.h"

#include "ZOL.Graphics.Ex.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Graphics.TextLayout.h"

#include "UI.Windows.h"

#include "Graphics.DrawText.h"

#include <algorithm>
#include <memory>

RTL_PUBLISH(TZOLStyleMenu)
{
    using C = TZOLStyleMenu;
    const auto Color = static_cast<TZOLResourceColor* (TZOLStyle::*)(Integer) const>(&TZOLStyle::GetColor);
    const auto Font = static_cast<TZOLResourceFont* (TZOLStyle::*)(Integer) const>(&TZOLStyle::GetFont);
    // The index is the slot that InitializeResources fills under the same number: ColorItem is
    // GetColor(0), ColorItemSelected is GetColor(1).
    P.Property(u"ColorItem", Color, &C::SetColor).Index(0).Stored(&C::IsColorStored);
    P.Property(u"ColorItemSelected", Color, &C::SetColor).Index(1).Stored(&C::IsColorStored);
    P.Property(u"CornerRadiusItem", &C::GetInteger, &C::SetInteger).Index(0).Stored(&C::IsIntegerStored);
    P.Property(u"Font", Font, &C::SetFont).Index(0).Stored(&C::IsFontStored);
    P.Property(u"FontDisabled", Font, &C::SetFont).Index(1).Stored(&C::IsFontStored);
    P.Property(u"FontSelected", Font, &C::SetFont).Index(2).Stored(&C::IsFontStored);
    P.Property(u"Texture", &C::GetTexture, &C::SetTexture).Index(0).Stored(&C::IsTextureStored);
}
RTL_PUBLISH(TZOLStylePopupMenu)
{
    using C = TZOLStylePopupMenu;
    const auto Color = static_cast<TZOLResourceColor* (TZOLStyle::*)(Integer) const>(&TZOLStyle::GetColor);
    P.Property(u"AllowTextFormatting", &C::AllowTextFormatting, &C::SetAllowTextFormatting).Default(false);
    P.Property(u"Borders", &C::GetMargins, &C::SetMargins).Index(0).Stored(&C::IsMarginsStored);
    P.Property(u"CornerRadius", &C::GetInteger, &C::SetInteger).Index(1).Stored(&C::IsIntegerStored);
    P.Property(u"ColorBorder1", Color, &C::SetColor).Index(2).Stored(&C::IsColorStored);
    P.Property(u"ColorBorder2", Color, &C::SetColor).Index(3).Stored(&C::IsColorStored);
    const UnicodeStringView Textures[] = {u"TextureGutter", u"TextureScrollBar", u"TextureScrollBarButtons",
                                          u"TextureScrollBarThumb", u"TextureSeparator"};
    // Texture slot 0 is the base's Texture, so the array is shifted by one: Textures[0], the
    // gutter, is slot 1 and Textures[4], the separator, slot 5. The array must keep the order of
    // the slots.
    for (Integer Index = 1; Index <= 5; ++Index)
        P.Property(Textures[Index - 1], &C::GetTexture, &C::SetTexture)
            .Index(Index)
            .Stored(&C::IsTextureStored);
}

namespace {

constexpr TColor MagentaKey = TColor(0xFF00FF);
constexpr Integer ShadowBlurRadius = 4;

[[nodiscard]] TRect LeftPart(const TRect& R, Integer AWidth)
{
    // Ends at R's right edge at the latest: a width of 30 in a rectangle 20 wide gives 20.
    return TRect(R.Left, R.Top, std::min(R.Left + AWidth, R.Right), R.Bottom);
}

[[nodiscard]] TRect Shrunk(const TRect& R, const TRect& AOffsets)
{
    return TRect(R.Left + AOffsets.Left, R.Top + AOffsets.Top, R.Right - AOffsets.Right,
                 R.Bottom - AOffsets.Bottom);
}

[[nodiscard]] Integer FrameCount(TZOLResourceTexture* ATexture)
{
    // A texture without an image counts as 0 frames, which sends DrawCheckMark to its fallback.
    return ATexture->Image() ? ATexture->Image()->FrameCount() : 0;
}

[[nodiscard]] TRect CenteredIn(const TRect& R, const TSize& ASize)
{
    // The size is kept even if it is larger than R: 16 in 24 starts 4 pixels in, 24 in 20 starts 2
    // pixels before R.
    const Integer X = R.Left + (R.Width() - ASize.cx) / 2;
    const Integer Y = R.Top + (R.Height() - ASize.cy) / 2;
    return TRect(X, Y, X + ASize.cx, Y + ASize.cy);
}

// Narrows the clip to R for the scope; Visible() is false when nothing of R shows.
class TClippedDraw
{
public:
    TClippedDraw(TCanvas* ACanvas, const TRect& R)
        : FCanvas(ACanvas), FVisible(zoBeginClippedDraw(ACanvas, R, FSaved))
    {}
    ~TClippedDraw()
    {
        // Restores the clip just when it was really narrowed.
        if (FVisible) zoEndClippedDraw(FCanvas, FSaved);
    }
    // A copy would restore the same saved region a second time.
    TClippedDraw(const TClippedDraw&) = delete;
    TClippedDraw& operator=(const TClippedDraw&) = delete;
    [[nodiscard]] bool Visible() const { return FVisible; }

private:
    TCanvas* FCanvas;
    // Must stay declared before FVisible. Members are initialised in this order, and the call that
    // initialises FVisible writes the saved region here; the other way round, nullptr would
    // overwrite it.
    HRGN FSaved = nullptr;
    bool FVisible;
};

// Runs AWork with ATexture at ADpi, without telling anyone of the passing change.
template <class TWork> void AtDpi(TZOLResourceTexture* ATexture, Integer ADpi, TWork&& AWork)
{
    const Integer Saved = ATexture->TargetDPI();
    ATexture->BeginUpdate();
    ATexture->SetTargetDPI(ADpi);
    try {
        AWork();
    } catch (...) {
        // The old DPI returns while the update is still held, as on the normal path, and the
        // exception then travels on.
        ATexture->SetTargetDPI(Saved);
        ATexture->CancelUpdate();
        throw;
    }
    ATexture->SetTargetDPI(Saved);
    ATexture->CancelUpdate();
}

} // namespace

// ---- TZOLStyleMenu ----

void TZOLStyleMenu::InitializeResources()
{
    // The bar reads the Popup names as well, so it shares its skin values with the drop-downs. The
    // default colour has an alpha of 0, so without a skin colour the fill in DrawBackground adds
    // nothing.
    GetColor(0)->InitializeDefaults(u"Popup.Colors.Item", TAlphaColor(0));
    GetColor(1)->InitializeDefaults(u"Popup.Colors.ItemSelected", TAlphaColor(0));
    GetInteger(0)->InitializeDefaults(u"Popup.Margins.CornerRadiusItem", 0);
    GetFont(0)->InitializeDefaults(u"Popup.Fonts.Default");
    GetFont(1)->InitializeDefaults(u"Popup.Fonts.Disabled");
    GetFont(2)->InitializeDefaults(u"Popup.Fonts.Selected");
    GetTexture(0)->InitializeDefaults(u"Popup.Textures.General");
}

void TZOLStyleMenu::DoChanged(TZOLChanges AChanges)
{
    // A negative value makes the next ItemHeight compute afresh. Cleared before the inherited
    // call, so that whoever asks for the height during it gets the new one.
    FItemHeightCache = -1;
    inherited::DoChanged(AChanges);
}

Integer TZOLStyleMenu::ItemHeight()
{
    if (FItemHeightCache < 0) FItemHeightCache = CalculateItemHeight();
    return FItemHeightCache;
}

Integer TZOLStyleMenu::MeasureTextHeight()
{
    TCanvas* Canvas = zoMeasureCanvas();
    // Measured as a default item, thus in bold, so that the row also has room for that font.
    AssignFontParams(Canvas, false, true, true);
    return zoCanvasTextHeight(Canvas);
}

Integer TZOLStyleMenu::CalculateItemHeight()
{
    // Either a 16-pixel image with a pixel above and below, or the text with its padding; odd
    // results go up by one. At 96 DPI with text 15 high: max(18, 8 + 15) = 23, so 24.
    Integer Result = std::max(Scaled(16) + 2, 4 * Scaled(2) + MeasureTextHeight());
    if (Result % 2) ++Result;
    return Result;
}

void TZOLStyleMenu::DrawImage(TCanvas* ACanvas, const TRect& R, TCustomImageList* AImages,
                              Integer AImageIndex, bool AEnabled)
{
    DrawImageListItem(ACanvas, R, AImages, AImageIndex, AEnabled, true);
}

void TZOLStyleMenu::AssignFontParams(TCanvas* ACanvas, bool ASelected, bool AIsDefault, bool AEnabled)
{
    // Disabled wins over selected: a disabled item under the mouse keeps the disabled font.
    TZOLResourceFont* Source = !AEnabled ? FontDisabled() : ASelected ? FontSelected() : Font();
    TFont* Target = ACanvas->GetFont();
    Target->Assign(Source);
    // Bold is added to the canvas's copy, so the font resource stays as it was.
    if (AIsDefault) {
        TFontStyles Styles = Target->GetStyle();
        Styles.Include(TFontStyle::fsBold);
        Target->SetStyle(Styles);
    }
    // With a clear brush the text leaves the item background behind it visible.
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
}

void TZOLStyleMenu::DrawBackground(TCanvas* ACanvas, const TRect& R, bool ASelected)
{
    // The colour goes under the texture, whose frame 0 is the normal look and frame 1 the selected
    // one.
    zoFillRectAlpha(ACanvas, R, (ASelected ? ColorItemSelected() : ColorItem())->GetValue(),
                    CornerRadiusItem()->GetValue());
    Texture()->Draw(ACanvas, R, ASelected ? 1 : 0, true, 255);
}

void TZOLStyleMenu::DrawItemImage(TCanvas* ACanvas, const TRect& R, TMenuItem* AItem, bool)
{
    const TClippedDraw Clip(ACanvas, R);
    if (!Clip.Visible()) return;
    const auto DrawGlyph = [&](TZOLGlyph* AGlyph) {
        // Set before the frame size is read, because the size depends on it.
        AGlyph->SetTargetDPI(TargetDPI());
        const TSize Frame = AGlyph->GetFrameSize();
        AGlyph->Draw(ACanvas, zoFitRect(R, Frame.cx, Frame.cy, TZOLFitMode::afmFit, true), AItem->Enabled(),
                     255);
    };
    // The first source found wins: the item's glyph, then its own bitmap, then the image list of
    // its menu. An item with none of them draws nothing.
    if (auto Glyph = zoGetInterface<IZOLGlyph>(AItem); Glyph && Glyph->GetGlyph()->GetImage()) {
        DrawGlyph(Glyph->GetGlyph());
    } else if (AItem->HasBitmap()) {
        // The bitmap is taken as a 96 DPI image and wrapped in a glyph that lives for this call,
        // so that it is scaled and fitted like a real glyph.
        std::unique_ptr<TZOLGlyph> Temporary(TZOLGlyph::Create(nullptr));
        std::unique_ptr<TZOLSkinImageSetItem> Image(TZOLSkinImageSetItem::Create(96));
        Image->LoadFromBitmap(AItem->Bitmap());
        Temporary->ImportImage(Image.get(), 96);
        DrawGlyph(Temporary.get());
    } else if (TMenu* Menu = AItem->GetParentMenu(); Menu && Menu->Images() && AItem->ImageIndex() >= 0) {
        const TSize Size = GetImageListSize(Menu->Images(), TargetDPI());
        DrawImage(ACanvas, zoFitRect(R, Size.cx, Size.cy, TZOLFitMode::afmFit, true), Menu->Images(),
                  AItem->ImageIndex(), AItem->Enabled());
    }
}

Integer TZOLStyleMenu::MeasureWidth(TCanvas* ACanvas, const UnicodeString& ACaption, TShortCut,
                                    bool AIsDefault)
{
    // Measured with the selected font, as the entry's width does not change when it becomes hot.
    AssignFontParams(ACanvas, true, AIsDefault, true);
    // The mnemonic mark takes no room: "&File" is measured as "File", and a text of 30 pixels
    // gives 38 at 96 DPI. The short-cut is ignored here; the popup style adds it.
    return 4 * Scaled(2) + zoMeasureText(ACanvas, StripHotkey(ACaption)).cx;
}

// ---- TZOLStylePopupMenu ----

void TZOLStylePopupMenu::InitializeResources()
{
    // The base takes colours 0 and 1, integer 0 and texture 0. The slots below go on from there,
    // so a resource added to the base must not reuse their numbers.
    inherited::InitializeResources();
    GetMargins(0)->InitializeDefaults(u"Popup.Margins.Borders", TRect(2, 2, 2, 2));
    GetInteger(1)->InitializeDefaults(u"Popup.Margins.CornerRadius", 0);
    GetColor(2)->InitializeDefaults(u"Popup.Colors.Border1", true);
    GetColor(3)->InitializeDefaults(u"Popup.Colors.Border2", true);
    GetTexture(1)->InitializeDefaults(u"Popup.Textures.Gutter");
    GetTexture(2)->InitializeDefaults(u"Popup.Textures.ScrollBar");
    GetTexture(3)->InitializeDefaults(u"Popup.Textures.ScrollBarButtons");
    GetTexture(4)->InitializeDefaults(u"Popup.Textures.ScrollBarThumb");
    GetTexture(5)->InitializeDefaults(u"Popup.Textures.Separator");
}

void TZOLStylePopupMenu::SetAllowTextFormatting(bool Value)
{
    if (Value == FAllowTextFormatting) return;
    FAllowTextFormatting = Value;
    Changed(zoResourceValueChange);
}

void TZOLStylePopupMenu::DoAssign(TPersistent* Source)
{
    inherited::DoAssign(Source);
    // The source may be a plain menu style without this flag; the present value then stays.
    if (auto* Style = dynamic_cast<TZOLStylePopupMenu*>(Source))
        FAllowTextFormatting = Style->FAllowTextFormatting;
}

void TZOLStylePopupMenu::DoReset()
{
    FAllowTextFormatting = false;
    inherited::DoReset();
}

Integer TZOLStylePopupMenu::GutterWidth() const
{
    return TextureGutter()->GetFrameSize().cx;
}

TRect TZOLStylePopupMenu::GutterContentOffsets() const
{
    TZOLResourceTexture* Gutter = TextureGutter();
    // Without an image the offsets are zero and Shrunk returns its rectangle unchanged.
    return Gutter->Image() ? zoScaleRectByDpi(Gutter->Image()->ContentOffsets(), Gutter->ImageDPI())
                           : TRect();
}

Integer TZOLStylePopupMenu::CalculateItemHeight()
{
    // The height of the item texture decides if there is one. Otherwise the taller of gutter and
    // padded text does, without the base's rounding to even: a gutter of 22 and text of 15 give
    // max(22, 8 + 15) = 23 at 96 DPI.
    if (const Integer Height = Texture()->GetFrameSize().cy; Height != 0) return Height;
    return std::max(TextureGutter()->GetFrameSize().cy, 4 * Scaled(2) + MeasureTextHeight());
}

bool TZOLStylePopupMenu::NeedsLayeredWindow()
{
    // Without desktop composition the popup is a plain window, whatever its corners and colours.
    if (!IsCompositionEnabled()) return false;
    if (CornerRadius()->GetValue() > 0) return true;
    // The second border colour fills the frame and the first steps in when it is none, the same
    // choice that DrawBorder makes for its fill.
    TZOLResourceColor* Color = ColorBorder2()->GetValue() != claNone ? ColorBorder2() : ColorBorder1();
    const TAlphaColor Value = Color->GetValue();
    if (!Color->AlphaSupported() || Value == claDefault) return false;
    // The top byte is the alpha: 0x80FFFFFF gives 128 and needs a layered window, 0xFF202020 gives
    // 255 and does not.
    return (Cardinal(Value) >> 24) < 255;
}

TClassOf<TZOLMenuPopupWindow> TZOLStylePopupMenu::GetPopupWindowClass()
{
    if (NeedsLayeredWindow()) return ClassOf<TZOLMenuPopupLayeredWindow>();
    return ClassOf<TZOLMenuPopupWindow>();
}

void TZOLStylePopupMenu::DrawBackground(TCanvas* ACanvas, const TRect& R, bool ASelected)
{
    inherited::DrawBackground(ACanvas, R, ASelected);
    // Drawn after the item background, so the gutter covers its left strip.
    TextureGutter()->Draw(ACanvas, LeftPart(R, GutterWidth()), ASelected ? 1 : 0, true, 255);
}

void TZOLStylePopupMenu::DrawItemImage(TCanvas* ACanvas, const TRect& R, TMenuItem* AItem, bool ASelected)
{
    // An item that can be checked shows its mark in place of its image, even while it is
    // unchecked.
    const bool Checkable = AItem->Checked() || AItem->AutoCheck() || AItem->RadioItem() ||
                           zoGetInterface<IZOLMenuItemCheckable>(AItem);
    if (Checkable)
        DrawCheckMark(ACanvas, R, AItem->Checked(), AItem->RadioItem(), ASelected, AItem->Enabled());
    else
        inherited::DrawItemImage(ACanvas, Shrunk(R, GutterContentOffsets()), AItem, ASelected);
}

void TZOLStylePopupMenu::DrawCheckMark(TCanvas* ACanvas, const TRect& Rect, bool AChecked, bool ARadio,
                                       bool ASelected, bool AEnabled)
{
    const TRect R = LeftPart(Rect, GutterWidth());
    const TClippedDraw Clip(ACanvas, R);
    if (!Clip.Visible()) return;
    const TRect Inner = Shrunk(R, GutterContentOffsets());
    TZOLResourceTexture* Gutter = TextureGutter();
    if (FrameCount(Gutter) >= 3) {
        // The gutter brings its own marks as pairs of normal and selected frames: 2 checked, 4
        // checked radio, 6 unchecked, 8 unchecked radio. A selected, checked radio item takes 4 +
        // 1 = 5.
        const Integer Frame = (ARadio ? (AChecked ? 4 : 8) : (AChecked ? 2 : 6)) + (ASelected ? 1 : 0);
        // A gutter with fewer frames draws no mark for the missing state: with 6 frames, an
        // unchecked item, frame 6, stays blank. The button textures are not tried then.
        if (Frame < FrameCount(Gutter))
            Gutter->Draw(ACanvas, CenteredIn(Inner, Gutter->GetFrameSize()), Frame);
        return;
    }
    auto* Box = dynamic_cast<TZOLResourceTexture*>(
        GetResource(ARadio ? u"Buttons.Textures.RadioBox" : u"Buttons.Textures.CheckBox",
                    ClassOf<TZOLResourceTexture>(), this));
    if (!Box) return;
    // The checked frames follow five unchecked ones, and within a group disabled wins over
    // selected. A checked, disabled item is 5 + 3 = 8.
    const Integer Frame = (AChecked ? 5 : 0) + (!AEnabled ? 3 : ASelected ? 1 : 4);
    // The box texture belongs to the button skin, so it takes the menu's DPI for this drawing
    // alone. Its frame size is read inside the call, where that DPI applies.
    AtDpi(Box, TargetDPI(), [&] { Box->Draw(ACanvas, CenteredIn(Inner, Box->GetFrameSize()), Frame); });
}

Integer TZOLStylePopupMenu::MeasureWidth(TCanvas* ACanvas, const UnicodeString& ACaption, TShortCut AShortCut,
                                         bool AIsDefault)
{
    // One row height is reserved for the sub-menu arrow, whether the item has one or not. With 60
    // pixels of text and a gutter and row of 24 each: 8 + 60 + 24 + 24 = 116 at 96 DPI.
    Integer Result =
        inherited::MeasureWidth(ACanvas, ACaption, AShortCut, AIsDefault) + GutterWidth() + ItemHeight();
    // Relies on the font that the inherited call left on the canvas. The two spaces keep the
    // caption and the short-cut apart.
    if (AShortCut != 0) Result += zoMeasureText(ACanvas, u"  " + TZOLShortCut::ToText(AShortCut)).cx;
    return Result;
}

void TZOLStylePopupMenu::DrawItemText(TCanvas* ACanvas, TRect R, const UnicodeString& ACaption,
                                      TShortCut AShortCut, bool ASelected, bool AIsDefault, bool AEnabled,
                                      bool AHasSubMenu)
{
    // Must come before the arrow, which takes its colour from the canvas font.
    AssignFontParams(ACanvas, ASelected, AIsDefault, AEnabled);
    if (AHasSubMenu) {
        // The arrow has a square at the right end: in a row from 0 to 200 that is 24 high, it
        // takes 176 to 200, and the text has to end before 176.
        DrawArrow(ACanvas, TRect(R.Right - R.Height(), R.Top, R.Right, R.Bottom), TZOLArrowKind::makRight);
        R.Right -= R.Height();
    }
    R.Left += GutterWidth() + 2 * Scaled(2);
    R.Right -= 2 * Scaled(2);
    // A layered window shows the alpha of its pixels, which plain GDI text does not set, so the
    // text layout is told which kind of window it draws for.
    const Cardinal Options =
        (NeedsLayeredWindow() ? zoTextLayoutUse32 : 0) | (FAllowTextFormatting ? zoTextLayoutMarkup : 0);
    TRect Text = R;
    zoDrawTextLayout(ACanvas, ACaption, Text, DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_HIDEPREFIX,
                     Options);
    if (AShortCut != 0) {
        // Starts again from R, as the first layout call may have altered the rectangle it was
        // given.
        Text = R;
        zoDrawTextLayout(ACanvas, TZOLShortCut::ToText(AShortCut), Text,
                         DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX, Options);
    }
}

void TZOLStylePopupMenu::DrawArrow(TCanvas* ACanvas, const TRect& R, TZOLArrowKind ADirection)
{
    const TColor Color = ACanvas->GetFont()->GetColor();
    // The font colour has no alpha of its own; a layered window needs it given as fully opaque.
    if (NeedsLayeredWindow())
        zoDrawArrow(ACanvas, R, zoColorToAlphaColor(Color, 255), ADirection, TargetDPI());
    else
        zoDrawArrow(ACanvas, R, Color, ADirection, TargetDPI());
}

void TZOLStylePopupMenu::DrawScrollButton(TCanvas* ACanvas, const TRect& R, bool AUp, bool AEnabled)
{
    // Called for the font colour, so that the arrow of a button that cannot scroll looks disabled.
    AssignFontParams(ACanvas, false, false, AEnabled);
    DrawArrow(ACanvas, R, AUp ? TZOLArrowKind::makTop : TZOLArrowKind::makBottom);
}

void TZOLStylePopupMenu::DrawSeparator(TCanvas* ACanvas, const TRect& R)
{
    if (R.IsEmpty()) return;
    TZOLResourceTexture* Separator = TextureSeparator();
    // At 96 DPI nothing is stretched, so no bitmap is needed in between.
    if (Separator->ImageDPI() == 96) {
        zoFillRectAlpha(ACanvas, R, ColorItem()->GetValue());
        Separator->Draw(ACanvas, R, 0);
        return;
    }
    // Drawn at its own size, then stretched part by part, so that the gutter edge stays sharp.
    TZOLResourceTexture* Gutter = TextureGutter();
    const Integer SeparatorWidth = Separator->Image() ? Separator->Image()->GetFrameWidth() : 0;
    const Integer SeparatorHeight = Separator->Image() ? Separator->Image()->GetFrameHeight() : 0;
    const Integer GutterImageWidth = Gutter->Image() ? Gutter->Image()->GetFrameWidth() : 0;
    // Holds one gutter frame with one separator frame to its right, both unscaled: a gutter 24
    // wide and a separator of 10 by 3 make 34 by 3.
    const std::unique_ptr<TZOLDib> Owned(TZOLDib::Create(SeparatorWidth + GutterImageWidth, SeparatorHeight));
    TZOLDib& Bitmap = *Owned;
    // Without a separator image the height is 0 and there is nothing to stretch.
    if (Bitmap.Empty()) return;
    zoFillRectAlpha(Bitmap.GetCanvas(), Bitmap.GetClientRect(), ColorItem()->GetValue());
    AtDpi(Gutter, 96,
          [&] { Gutter->Draw(Bitmap.GetCanvas(), TRect(0, 0, GutterImageWidth, SeparatorHeight), 0); });
    AtDpi(Separator, 96, [&] {
        Separator->Draw(Bitmap.GetCanvas(), TRect(GutterImageWidth, 0, Bitmap.Width(), SeparatorHeight), 0);
    });
    // The split lies at the scaled gutter width. If a 24-pixel gutter image is 36 wide on screen,
    // columns 0 to 24 fill the first 36 pixels and the rest of the bitmap fills the remainder.
    const Integer Split = R.Left + GutterWidth();
    const TRect GutterPart(R.Left, R.Top, Split, R.Bottom);
    Bitmap.DrawBlend(ACanvas, GutterPart, TRect(0, 0, GutterImageWidth, SeparatorHeight), 255, true);
    Bitmap.DrawBlend(ACanvas, TRect(Split, R.Top, R.Right, R.Bottom),
                     TRect(GutterImageWidth, 0, Bitmap.Width(), SeparatorHeight), 255, true);
    // The last three gutter columns are drawn again at their own width over the stretched ones: 21
    // to 24 of the image go to 33 to 36 on screen. A gutter image of three columns or fewer has no
    // such edge to spare.
    if (GutterImageWidth > 3)
        Bitmap.DrawBlend(ACanvas, TRect(Split - 3, R.Top, Split, R.Bottom),
                         TRect(GutterImageWidth - 3, 0, GutterImageWidth, SeparatorHeight), 255, false);
}

void TZOLStylePopupMenu::DrawBorder(TCanvas* ACanvas, const TRect& R)
{
    const Integer Radius = CornerRadius()->GetValue();
    const TAlphaColor Border1 = ColorBorder1()->GetValue();
    const TAlphaColor Border2 = ColorBorder2()->GetValue();
    if (NeedsLayeredWindow()) {
        TZOL2DRender* Render = Default2DRender();
        Render->BeginPaint(ACanvas);
        std::unique_ptr<TZOL2DRenderPath> Path(Render->CreatePath());
        // One pixel less to the right and below keeps the one-pixel outline inside R.
        Path->AddRoundRect(TRectF(R.Left, R.Top, R.Right - 1, R.Bottom - 1), float(Radius), float(Radius));
        if (Border2 != claNone) {
            Render->FillPath(Path.get(), Border2);
            Render->DrawPath(Path.get(), Border1, 1, TZOL2DRenderStrokeStyle::ssSolid);
        } else {
            // With a single colour the frame is one filled shape without an outline.
            Render->FillPath(Path.get(), Border1);
        }
        Render->EndPaint();
        return;
    }
    const bool NoPen = Border1 == claNone || Border1 == claDefault;
    ACanvas->GetPen()->SetColor(NoPen ? clBlack : zoAlphaColorToColor(Border1));
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsSolid);
    // The inside takes the second colour, or the first if there is no second.
    ACanvas->GetBrush()->SetColor(zoAlphaColorToColor(Border2 != claNone ? Border2 : Border1));
    // RoundRect wants the width and height of the corner ellipse, hence twice the radius: 6 gives
    // 12 by 12.
    if (Radius >= 1)
        ACanvas->RoundRect(R, 2 * Radius, 2 * Radius);
    else
        ACanvas->Rectangle(R);
}

void TZOLStylePopupMenu::DrawShadow(TCanvas* ACanvas, const TRect& R, const TRect& AShadowMargins,
                                    TZOLDib*& ACache)
{
    if (AShadowMargins == TRect()) return;
    // The caller keeps the shadow between calls, so the blur runs again just when the size
    // differs; a window that merely moved reuses it.
    if (!ACache || ACache->Size() != R.Size()) {
        delete ACache;
        // Emptied before the new bitmap is made, so that a failure there does not leave the caller
        // with a freed pointer.
        ACache = nullptr;
        std::unique_ptr<TZOLDib> Shadow(TZOLDib::Create(R.Width(), R.Height()));
        // The black shape is inset by the same 4 pixels as the blur radius, which leaves room for
        // the soft edge: a bitmap of 200 by 100 holds a shape of 192 by 92.
        zoFillRectAlpha(Shadow->GetCanvas(), Shrunk(Shadow->GetClientRect(), TRect(4, 4, 4, 4)),
                        TAlphaColor(0xFF000000), CornerRadius()->GetValue());
        Shadow->Blur(ShadowBlurRadius);
        // Handed over once it is finished; until then the local pointer frees it if drawing or
        // blurring throws.
        ACache = Shadow.release();
    }
    ACache->DrawBlend(ACanvas, R.TopLeft(), 255);
}
