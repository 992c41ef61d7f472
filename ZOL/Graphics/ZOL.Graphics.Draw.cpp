// Fills, frames, checkerboards, colour swatches, arrows and blits.

#include "ZOL.Graphics.h"

#include "ZOL.Graphics.Ex.h"

#include "Graphics.Blits.h"
#include "Graphics.Drawing.h"
#include "Graphics.Font.h"
#include "UI.Painting.h"
#include "UI.Windows.h"
#include "ZOL.Utils.Math.h"

#include <memory>

namespace {

// Paints through the shared render for its scope.
class TSharedRenderPaint
{
public:
    // The render is one shared object, so a scope must end before the next begins. The functions
    // below open theirs one after another and don't nest them.
    explicit TSharedRenderPaint(TCanvas* ACanvas) : FRender(Default2DRender())
    {
        FRender->BeginPaint(ACanvas);
    }
    // As a destructor it ends the painting on early returns and exceptions too, so the shared
    // render isn't left tied to the canvas.
    ~TSharedRenderPaint() { FRender->EndPaint(); }
    TSharedRenderPaint(const TSharedRenderPaint&) = delete;
    TSharedRenderPaint& operator=(const TSharedRenderPaint&) = delete;

    TZOL2DRender* operator->() const { return FRender; }

private:
    TZOL2DRender* FRender;
};

// Puts the device context's clip region back for its scope.
class TSavedClip
{
public:
    // Has to be created before the clip region is changed, as it keeps the state found at that
    // moment. Copying is ruled out because two objects would put back the same region twice.
    explicit TSavedClip(HDC ADC) : FDC(ADC), FRegion(zoSaveClipRegion(ADC)) {}
    ~TSavedClip() { zoRestoreClipRegion(FDC, FRegion); }
    TSavedClip(const TSavedClip&) = delete;
    TSavedClip& operator=(const TSavedClip&) = delete;

private:
    HDC FDC;
    HRGN FRegion;
};

// Works on a copy, since zoRectDeflateBorders changes its argument and the callers still need the
// full rectangle.
TRect Deflated(const TRect& R, Integer AWidth, TZOLBorders ABorders)
{
    TRect Result = R;
    zoRectDeflateBorders(Result, AWidth, ABorders);
    return Result;
}

} // namespace

// ---- Fills ----

void zoFillRect(TCanvas* ACanvas, const TRect& R, TColor AColor)
{
    // clNone means that nothing is drawn. Otherwise the canvas's brush keeps the new colour after
    // the call.
    if (AColor == clNone) return;
    ACanvas->GetBrush()->SetColor(AColor);
    ACanvas->FillRect(R);
}

void zoFillRectBlack(HDC ADC, const TRect& R)
{
    FillRect(ADC, &R, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void zoFillRectAlpha(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor, Integer ARadius)
{
    if (!zoAlphaColorIsValid(AColor)) return;
    const TSharedRenderPaint Render(ACanvas);
    if (ARadius < 1) {
        Render->FillRectangle(R, AColor);
        return;
    }
    // Declared after Render, so the path is destroyed before EndPaint is called.
    const std::unique_ptr<TZOL2DRenderPath> Path(Render->CreatePath());
    Path->AddRoundRect(TRectF(R), float(ARadius), float(ARadius));
    Render->SetGeometrySmoothing(TZOLBoolean::True);
    Render->SetImagePixelOffset(1);
    Render->FillPath(Path.get(), AColor);
}

void zoFillRectGradient(TCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2, bool AVertical)
{
    // A missing colour falls back to a solid fill with the other one, and two equal colours need
    // no gradient. If both are clNone, zoFillRect gets clNone and draws nothing.
    if (AColor1 == clNone)
        zoFillRect(ACanvas, R, AColor2);
    else if (AColor2 != clNone && AColor2 != AColor1)
        zoFillRectGradientAlpha(ACanvas, R, zoColorToAlphaColor(AColor1), zoColorToAlphaColor(AColor2),
                                AVertical);
    else
        zoFillRect(ACanvas, R, AColor1);
}

void zoFillRectGradientAlpha(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor1, TAlphaColor AColor2,
                             bool AVertical)
{
    // The same fallbacks as for plain colours: one valid colour gives a solid fill, and with two
    // invalid ones zoFillRectAlpha returns without drawing.
    if (AColor1 == AColor2 || !zoAlphaColorIsValid(AColor1)) {
        zoFillRectAlpha(ACanvas, R, AColor2);
    } else if (!zoAlphaColorIsValid(AColor2)) {
        zoFillRectAlpha(ACanvas, R, AColor1);
    } else {
        const TSharedRenderPaint Render(ACanvas);
        Render->FillRectangleByGradient(R, AColor1, AColor2, AVertical);
    }
}

// ---- Frames ----

void zoDrawFrameBorders(TCanvas* ACanvas, const TRect& R, TColor AColor, TZOLBorders ABorders, Integer AWidth)
{
    if (AColor == clNone) return;
    const HDC DC = ACanvas->GetHandle();
    const TSavedClip Saved(DC);
    // The frame is what remains of a full fill once the inside is clipped away. For a rectangle
    // (0, 0, 100, 50) and width 2 on all sides, (2, 2, 98, 48) is excluded. Saved puts the region
    // back on return.
    zoExcludeClipRect(DC, Deflated(R, AWidth, ABorders));
    zoFillRect(ACanvas, R, AColor);
}

void zoDrawFrameBordersAlpha(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor, TZOLBorders ABorders,
                             Integer AWidth)
{
    if (!zoAlphaColorIsValid(AColor)) return;
    const HDC DC = ACanvas->GetHandle();
    const TSavedClip Saved(DC);
    zoExcludeClipRect(DC, Deflated(R, AWidth, ABorders));
    // One fill paints all sides together, so a translucent colour isn't blended twice at the
    // corners, as it would be with four overlapping strips.
    zoFillRectAlpha(ACanvas, R, AColor);
}

void zoDrawFrame(TCanvas* ACanvas, const TRect& R, TColor AColor, Integer AWidth)
{
    zoDrawFrameBorders(ACanvas, R, AColor, zoAllBorders, AWidth);
}

void zoDrawFrameAlpha(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor, Integer AWidth)
{
    zoDrawFrameBordersAlpha(ACanvas, R, AColor, zoAllBorders, AWidth);
}

void zoDrawDoubleFrame(TCanvas* ACanvas, const TRect& R, TColor AOuter, TColor AInner, TZOLBorders ABorders)
{
    zoDrawFrameBorders(ACanvas, R, AOuter, ABorders, 1);
    // The inner frame starts one pixel further in, which is the outer frame's width, and has the
    // same set of sides.
    zoDrawFrameBorders(ACanvas, Deflated(R, 1, ABorders), AInner, ABorders, 1);
}

void zoDrawDoubleFrameAlpha(TCanvas* ACanvas, const TRect& R, TAlphaColor AOuter, TAlphaColor AInner,
                            TZOLBorders ABorders)
{
    zoDrawFrameBordersAlpha(ACanvas, R, AOuter, ABorders, 1);
    zoDrawFrameBordersAlpha(ACanvas, Deflated(R, 1, ABorders), AInner, ABorders, 1);
}

void zoDrawSelectionRect(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor)
{
    if (R.IsEmpty() || !zoAlphaColorIsValid(AColor)) return;
    // Only red, green and blue are taken from AColor; its own alpha is replaced by 100 for the
    // fill and 255 for the frame, which is drawn last so that the fill doesn't tint it.
    const TZOLPixel32 C = zoAlphaColorToPixel(AColor);
    zoFillRectAlpha(ACanvas, R, zoMakeAlphaColor(100, C.R, C.G, C.B));
    zoDrawFrameAlpha(ACanvas, R, zoMakeAlphaColor(255, C.R, C.G, C.B));
}

void zoDrawFocusRect(TCanvas* ACanvas, const TRect& R, TColor AColor)
{
    if (AColor == clDefault) AColor = zoFontColorOrDefault(ACanvas->GetFont(), clWindowText);
    if (AColor == clNone) return;
    const HDC DC = ACanvas->GetHandle();
    const TSavedClip Saved(DC);
    zoExcludeClipRect(DC, Deflated(R, 1, zoAllBorders));
    // Read before anything is drawn. This one pixel stands for the background all round, and the
    // checker of one-pixel cells alternates it with AColor, which gives a dotted line. Only the
    // border ring is painted, because the inside has been clipped away.
    const TColor Corner = TColor(GetPixel(DC, R.Left, R.Top));
    zoDrawChecker(DC, R, Corner, AColor, 1);
}

// ---- Checkerboards and swatches ----

void zoDrawChecker(HDC ADC, const TRect& R, TColor AColor1, TColor AColor2, Integer ACellSize)
{
    if (ACellSize < 1 || R.IsEmpty()) return;
    // Two cells by two, ACellSize pixels each; colour bytes only, as on a pf24bit bitmap.
    const Integer Side = 2 * ACellSize;
    const uint32_t Pixels[2] = {uint32_t(ColorToRGB(AColor1)), uint32_t(ColorToRGB(AColor2))};
    std::vector<uint32_t> Pattern(size_t(Side) * size_t(Side));
    for (Integer Y = 0; Y < Side; ++Y)
        for (Integer X = 0; X < Side; ++X) {
            // The 1 added to the cell sum gives the top left cell AColor2. With cells of 8, (3, 3)
            // yields index 1 and (8, 0) yields index 0.
            const uint32_t Rgb = Pixels[(X / ACellSize + Y / ACellSize + 1) % 2];
            // A TColor has red in the lowest byte, a 32-bit bitmap has blue there, so the outer
            // two are swapped: 0x0000FF, red, becomes 0xFF0000.
            Pattern[size_t(Y * Side + X)] = (Rgb & 0xFF) << 16 | (Rgb & 0xFF00) | (Rgb >> 16 & 0xFF);
        }
    const HBITMAP Bitmap = CreateBitmap(Side, Side, 1, 32, Pattern.data());
    const HBRUSH Brush = CreatePatternBrush(Bitmap);
    TPoint WindowOrg, PreviousBrushOrg;
    GetWindowOrgEx(ADC, &WindowOrg);
    // The brush origin counts in device units while R is logical, so the window origin is
    // subtracted: a left edge at 30 with an origin of 10 gives 20. The pattern thereby starts at
    // R's corner wherever R lies. The context's former brush origin is put back after the fill.
    SetBrushOrgEx(ADC, R.Left - WindowOrg.X, R.Top - WindowOrg.Y, &PreviousBrushOrg);
    FillRect(ADC, &R, Brush);
    SetBrushOrgEx(ADC, PreviousBrushOrg.X, PreviousBrushOrg.Y, nullptr);
    DeleteObject(Brush);
    DeleteObject(Bitmap);
}

void zoDrawChecker(HDC ADC, const TRect& R)
{
    zoDrawChecker(ADC, R, TColor(0xFFFFFF), TColor(0xBFBFBF), 8);
}

void zoDrawColorPreview(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor)
{
    zoDrawColorPreview(ACanvas, R, AColor, TColor(0x808080), clWhite, TColor(0xBFBFBF));
}

void zoDrawColorPreview(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor, TColor AOuterFrame,
                        TColor AInnerFrame, TColor ACheckerColor)
{
    zoDrawDoubleFrame(ACanvas, R, AOuterFrame, AInnerFrame);
    // Two pixels in, because the double frame consists of two lines of one pixel each.
    const TRect Inside = Deflated(R, 2, zoAllBorders);
    if (AColor == claDefault) {
        zoFillRect(ACanvas, Inside, AInnerFrame);
        TFont* Font = ACanvas->GetFont();
        const TColor FontColor = Font->GetColor();
        Font->SetColor(AOuterFrame);
        try {
            zoTextDraw(ACanvas, u"?", Inside, TAlignment::taCenter, TVerticalAlignment::taVerticalCenter,
                       false, false, false);
        } catch (...) {
            // The font belongs to the canvas, so its colour is put back even if drawing the text
            // throws.
            Font->SetColor(FontColor);
            throw;
        }
        Font->SetColor(FontColor);
    } else {
        // The checkerboard goes under the colour so that its translucency can be seen; an opaque
        // colour covers it.
        zoDrawChecker(ACanvas->GetHandle(), Inside, AInnerFrame, ACheckerColor, 4);
        zoFillRectAlpha(ACanvas, Inside, AColor);
    }
    // Takes the finished swatch out of the clip region, so that painting the background afterwards
    // doesn't cover it. The region stays narrowed on return; a caller that wants to draw there
    // again has to restore it.
    zoExcludeClipRect(ACanvas->GetHandle(), R);
}

// ---- Arrows ----

TSize zoGetArrowSize(TZOLArrowKind AKind, Integer ADpi)
{
    // H is the number of steps from base to tip. At 96 DPI it is 3, and an upright arrow measures
    // 7 x 4; at 144 DPI MulDiv rounds 4.5 to 5, which gives 11 x 6.
    const Integer H = MulDiv(3, ADpi, 96);
    const bool Horizontal = AKind == TZOLArrowKind::makLeft || AKind == TZOLArrowKind::makRight;
    return Horizontal ? TSize{H + 1, 2 * H + 1} : TSize{2 * H + 1, H + 1};
}

namespace {

// The arrow's lines, from its base to its tip, one pixel thick, as rectangles.
template <class TFillLine>
void ForEachArrowLine(const TRect& R, TZOLArrowKind AKind, Integer ADpi, TFillLine AFill)
{
    const TSize Size = zoGetArrowSize(AKind, ADpi);
    TRect Box = R;
    zoRectCenterHorz(Box, Size.cx);
    zoRectCenterVert(Box, Size.cy);
    const Integer H = MulDiv(3, ADpi, 96);
    // Each step moves one pixel towards the tip and takes one pixel off both ends of the line.
    // With H = 3 the lines are 7, 5, 3 and 1 pixels long, so the odd base length always leads to a
    // tip of a single pixel.
    for (Integer I = 0; I <= H; ++I) {
        switch (AKind) {
        case TZOLArrowKind::makLeft:
            AFill(TRect(Box.Right - I, Box.Top + I, Box.Right - I + 1, Box.Bottom - I));
            break;
        case TZOLArrowKind::makRight:
            AFill(TRect(Box.Left + I, Box.Top + I, Box.Left + I + 1, Box.Bottom - I));
            break;
        case TZOLArrowKind::makTop:
            AFill(TRect(Box.Left + I, Box.Bottom - I, Box.Right - I, Box.Bottom - I + 1));
            break;
        case TZOLArrowKind::makBottom:
            AFill(TRect(Box.Left + I, Box.Top + I, Box.Right - I, Box.Top + I + 1));
            break;
        }
    }
}

} // namespace

void zoDrawArrow(TCanvas* ACanvas, const TRect& R, TColor AColor, TZOLArrowKind AKind, Integer ADpi)
{
    ACanvas->GetBrush()->SetColor(AColor);
    ForEachArrowLine(R, AKind, ADpi, [ACanvas](const TRect& Line) { ACanvas->FillRect(Line); });
}

void zoDrawArrow(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor, TZOLArrowKind AKind, Integer ADpi)
{
    // One painting scope serves all lines. They don't overlap, so a translucent colour comes out
    // even.
    const TSharedRenderPaint Render(ACanvas);
    ForEachArrowLine(R, AKind, ADpi,
                     [&Render, AColor](const TRect& Line) { Render->FillRectangle(Line, AColor); });
}

// ---- Blits ----

void zoStretchBlt(HDC ADestDC, HDC ASourceDC, const TRect& ADestRect, const TRect& ASourceRect)
{
    // Pixels are replaced, not blended, and the stretch mode set on ADestDC decides how they are
    // scaled.
    StretchBlt(ADestDC, ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(), ASourceDC,
               ASourceRect.Left, ASourceRect.Top, ASourceRect.Width(), ASourceRect.Height(), SRCCOPY);
}

void zoTileBlt(HDC ADestDC, HDC ASourceDC, const TRect& ADestRect, const TRect& ASourceRect)
{
    // The test for an empty source also keeps a zero width or height out of the divisions below.
    if (ADestRect.IsEmpty() || ASourceRect.IsEmpty() || !RectVisible(ADestDC, &ADestRect)) return;
    const TSavedClip Saved(ADestDC);
    // The tiles are drawn whole, so the last column and row can stick out. For a target 100 wide
    // and tiles of 30 there are 4 columns; the last covers 90 to 120 and is cut at 100 by the clip
    // region.
    zoIntersectClipRect(ADestDC, ADestRect);
    const Integer W = ASourceRect.Width(), H = ASourceRect.Height();
    const Integer Columns = zoDivCeil(ADestRect.Width(), W), Rows = zoDivCeil(ADestRect.Height(), H);
    for (Integer Row = 0; Row < Rows; ++Row)
        for (Integer Column = 0; Column < Columns; ++Column)
            BitBlt(ADestDC, ADestRect.Left + Column * W, ADestRect.Top + Row * H, W, H, ASourceDC,
                   ASourceRect.Left, ASourceRect.Top, SRCCOPY);
}

void zoUpdateLayeredWindow(HWND AWnd, HDC ASourceDC, const TRect& R, Byte AAlpha)
{
    const LONG_PTR Style = GetWindowLongPtr(AWnd, GWL_EXSTYLE);
    // UpdateLayeredWindow fails on a window without this style, so it is added first while the
    // other extended styles are kept.
    if (!(Style & WS_EX_LAYERED)) SetWindowLongPtr(AWnd, GWL_EXSTYLE, Style | WS_EX_LAYERED);
    const TPoint Position = R.TopLeft(), Source;
    const TSize Size = R.Size();
    const BLENDFUNCTION Blend{AC_SRC_OVER, 0, AAlpha, AC_SRC_ALPHA};
    // Besides the contents this sets the window's position and size from R, which is therefore in
    // screen coordinates for a top-level window. The source pixels must be premultiplied, and
    // AAlpha fades the window as a whole.
    UpdateLayeredWindow(AWnd, nullptr, &Position, &Size, ASourceDC, &Source, 0, &Blend, ULW_ALPHA);
}
