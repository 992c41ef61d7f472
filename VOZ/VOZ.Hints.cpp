/*
 * Shows hints in the skin theme's style, with an extended form that stacks up to two extra text
 * blocks under the main one, each beside a glyph. Measuring comes first: CalcHintRect stores the
 * texts and adds up the blocks, and Paint later walks the same blocks with the same gaps and
 * padding, so the two must be changed together. Whether there is extra text is decided when the
 * texts are set; it governs both the glyph column and the choice between custom and inherited
 * painting.
 */
#include "VOZ.Hints.h"

#include "VOZ.Forms.Base.h"
#include "VOZ.Manager.h"
#include "VOZ.Resources.h"
#include "VOZ.Skins.Theme.h"
#include "VOZ.Types.h"

#include "ZOL.Graphics.TextLayout.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.DPIAware.h"

#include <algorithm>
#include <utility>

// Index 4 is passed to the shared colour getter and setter, and InitializeResources sets the
// default under the same number, so the two must agree.
RTL_PUBLISH(TVOZStyleHint)
{
    P.Property(u"ColorTextHyperlink", &TVOZStyleHint::GetColor, &TVOZStyleHint::SetColor)
        .Index(4)
        .Stored(&TVOZStyleHint::IsColorStored);
}
RTL_REGISTER_CLASS(TVOZHintWindow);
RTL_REGISTER_CLASS(TVOZAdvancedHintWindow);

// ---- TVOZStyleHint ----

void TVOZStyleHint::InitializeResources()
{
    TZOLStyleHint::InitializeResources();
    GetColor(4)->InitializeDefaultsFromColor(u"Hint.Colors.TextHyperlink", TColor(0xCC6600));
}

// ---- TVOZHintWindow ----

TVOZHintWindow::TVOZHintWindow(TComponent* AOwner) : TZOLHintWindow(AOwner)
{
    // The style is replaced before the theme is attached; the other way round, the theme would go
    // to the style being discarded.
    ReplaceStyle(TVOZStyleHint::Create(this));
    Style()->SetCollection(VOZManager()->Theme());
}

// AData must be null or point to a TVOZHintData, since the cast does not check. The timeout is
// applied after the inherited activation; zero or a negative value leaves the delay alone.
void TVOZHintWindow::ActivateHintData(const TRect& Rect, const UnicodeString& AHint, void* AData)
{
    TZOLHintWindow::ActivateHintData(Rect, AHint, AData);
    if (const auto* Data = static_cast<const TVOZHintData*>(AData); Data && Data->HideTimeout > 0)
        SetHideDelay(Data->HideTimeout);
}

// ---- TVOZAdvancedHintWindow ----

TVOZAdvancedHintWindow::TVOZAdvancedHintWindow(TComponent* AOwner)
    : TVOZHintWindow(AOwner), FGlyphs(TVOZTexture::Create(nullptr))
{
    FGlyphs->MakeUnique();
    FGlyphs->GetImage()->LoadFromResource(u"VOZHINTGLYPHS", u"RCDATA");
    FGlyphs->SetTargetDPI(CurrentPPI());
    for (TZOLTextLayout*& Layout : FExtra) Layout = NewExtraLayout({});
}

TVOZAdvancedHintWindow::~TVOZAdvancedHintWindow()
{
    for (TZOLTextLayout* Layout : FExtra) delete Layout;
    delete FGlyphs;
}

// The caller owns the new layout. It copies the main layout's options, so that extra blocks are
// laid out under the same rules as the main text.
TZOLTextLayout* TVOZAdvancedHintWindow::NewExtraLayout(const UnicodeString& AText)
{
    TZOLTextLayout* Layout = TZOLTextLayout::Create(Canvas()->GetFont());
    Layout->SetOptions(TextLayout()->Options());
    Layout->SetText(AText, TZOLTextImporter::MarkupOnlySettings());
    return Layout;
}

Integer TVOZAdvancedHintWindow::Scaled(Integer AValue) const
{
    return zoScaleByDpi(AValue, CurrentPPI());
}

// Both extra texts are set on each call, to empty when there is no data, so a reused window does
// not show the previous hint's blocks.
void TVOZAdvancedHintWindow::SetHintText(const UnicodeString& AHint, const TZOLHintData* AData)
{
    TVOZHintWindow::SetHintText(AHint, AData);
    const auto* Data = static_cast<const TVOZHintData*>(AData);
    FExtra[0]->SetText(Data ? LocalizeSkinText(Data->FirstExtraText) : UnicodeString(),
                       TZOLTextImporter::MarkupOnlySettings());
    FExtra[1]->SetText(Data ? LocalizeSkinText(Data->SecondExtraText) : UnicodeString(),
                       TZOLTextImporter::MarkupOnlySettings());
    FHasExtraText = !FExtra[0]->Text().empty() || !FExtra[1]->Text().empty();
}

void TVOZAdvancedHintWindow::SetTargetDPI(Integer ADpi)
{
    TVOZHintWindow::SetTargetDPI(ADpi);
    if (!FGlyphs) return;
    FGlyphs->SetTargetDPI(ADpi);
    // A layout takes its DPI from its font when it is made.
    for (TZOLTextLayout*& Layout : FExtra) delete std::exchange(Layout, NewExtraLayout(Layout->Text()));
}

// Zero without extra text, so a plain hint gets no indent.
Integer TVOZAdvancedHintWindow::GlyphColumnWidth() const
{
    return FHasExtraText ? FGlyphs->GetFrameSize().cx + Scaled(GlyphGap) : 0;
}

// Widths take the maximum and heights add up: a main text of 200 by 16 and an extra block of 240
// by 30 give 240 by 46, plus one gap. The glyph column and padding are added after the text was
// laid out within MaxWidth, so the result can be wider than MaxWidth.
TRect TVOZAdvancedHintWindow::CalcHintRect(Integer MaxWidth, const UnicodeString& AHint, void* AData)
{
    const TRect Bounds(0, 0, MaxWidth, 2);
    TextLayout()->SetBounds(Bounds);
    for (TZOLTextLayout* Layout : FExtra) Layout->SetBounds(Bounds);
    // Must come before the measuring: it fills the layouts and sets the flag that GlyphColumnWidth
    // reads.
    SetHintText(AHint, static_cast<const TZOLHintData*>(AData));
    TextLayout()->Calculate(Canvas());
    TSize Size = TextLayout()->MeasureSize();
    for (TZOLTextLayout* Layout : FExtra) {
        // An empty block takes neither height nor gap, just as Paint skips it.
        if (Layout->Text().empty()) continue;
        Layout->Calculate(Canvas());
        const TSize Block = Layout->MeasureSize();
        Size.cx = std::max(Size.cx, Block.cx);
        Size.cy += Block.cy + Scaled(BlockGap);
    }
    Size.cx += GlyphColumnWidth();
    // The platform's hint windows are 4 pixels taller than this rectangle.
    return TRect(0, 0, Size.cx + 2 * Scaled(PaddingX), Size.cy + 2 * Scaled(PaddingY) - 4);
}

// Draws the frame into a temporary bitmap, recolours it to the text colour and blends it in at the
// left padding, so the shared glyph image itself is not altered.
void TVOZAdvancedHintWindow::DrawGlyph(Integer AFrame, const TRect& ABlock, TZOLTextLayout* ALayout,
                                       TColor AColor)
{
    const TSize Frame = FGlyphs->GetFrameSize();
    if (Frame.cx < 1 || Frame.cy < 1) return;
    TZOLDib Dib(Frame.cx, Frame.cy);
    FGlyphs->Draw(Dib.GetCanvas(), Dib.GetClientRect(), AFrame);
    Dib.ChangeColor(AColor);
    // Centres on the first row of the block, not on the whole block: 48 pixels in 3 rows give a
    // row height of 16. The lower bound of 1 prevents a division by zero for a layout without
    // rows.
    const Integer RowHeight = ABlock.Height() / std::max(1, ALayout->GetRowCount());
    Integer Top = ABlock.Top + (RowHeight - Frame.cy) / 2;
    // When the heights differ in parity, the half pixel lost by the division is rounded down the
    // screen: a glyph of 11 in a row of 16 gets 2 from the division and ends up at 3.
    if ((RowHeight & 1) != (Frame.cy & 1)) ++Top;
    TRect Content = ClientRect();
    Content.Inflate(-Scaled(PaddingX), -Scaled(PaddingY));
    Dib.DrawBlend(Canvas(), TPoint{Content.Left, Top}, 255);
}

void TVOZAdvancedHintWindow::Paint()
{
    if (!FHasExtraText) {
        TVOZHintWindow::Paint();
        return;
    }
    TRect R = ClientRect();
    Style()->DrawBackground(Canvas(), R);
    const TColor TextColor = Style()->ColorText();
    Canvas()->GetFont()->SetPixelsPerInch(Font()->GetPixelsPerInch());
    Canvas()->GetFont()->Assign(Font());
    R.Inflate(-Scaled(PaddingX), -Scaled(PaddingY));
    TZOLTextLayout* Blocks[] = {TextLayout(), FExtra[0], FExtra[1]};
    Integer Top = R.Top;
    // Index is also the glyph frame. Skipped blocks still count, so the second extra text keeps
    // frame 2 even when the first is empty.
    for (Integer Index = 0; Index < 3; ++Index) {
        TZOLTextLayout* Layout = Blocks[Index];
        if (Layout->Text().empty()) continue;
        Canvas()->GetFont()->SetColor(TextColor);
        TRect Text(R.Left + GlyphColumnWidth(), Top, R.Right, R.Bottom);
        Layout->SetBounds(Text);
        Layout->Calculate(Canvas());
        Layout->Draw(Canvas());
        // The block reached to the bottom of the window for layout; it is cut to its measured
        // height here, because DrawGlyph derives the row height from it and the next block starts
        // below it.
        Text.Bottom = Text.Top + Layout->MeasureSize().cy;
        DrawGlyph(Index, Text, Layout, TextColor);
        Top = Text.Bottom + Scaled(BlockGap);
    }
}
