// The shared canvases, measuring and drawing text, and copying fonts.

#include "ZOL.Graphics.h"

#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.DPIAware.h"

#include "Graphics.DrawText.h"
#include "Graphics.Font.h"
#include "Graphics.Text.h"
#include "UI.Painting.h"

#include <memory>
#include <utility>

// Measures and draws text through GDI and copies fonts between font objects and canvases. One
// measuring canvas and one screen canvas are created on first use and then shared; measuring by
// font puts that font into the shared measuring canvas, so its font changes from call to call.
// Single-line drawing measures the text, shortens it if asked, gets a position from
// zoTextAlignPosition and ends in zoTextOut, while wrapped text goes through DrawTextW.
RTL_REGISTER_CLASS(TZOLMeasureCanvas);
RTL_REGISTER_CLASS(TZOLScreenCanvas);

// ---- Shared canvases ----

TZOLMeasureCanvas::~TZOLMeasureCanvas()
{
    FreeContext();
}

// The bitmap the context came with is kept in FOldBitmap: GDI does not delete a bitmap that is
// still selected, so FreeContext has to put the old one back first.
void TZOLMeasureCanvas::CreateHandle()
{
    const HDC DC = CreateCompatibleDC(nullptr);
    if (!DC) throw EOutOfResources();
    FOldBitmap = SelectObject(DC, CreateCompatibleBitmap(DC, 1, 1));
    FContext = DC;
    SetHandle(DC);
}

// Does nothing without a context, so a second call is harmless. The canvas lets go of the handle
// first; SelectObject then restores the old bitmap and returns the one-pixel one, which is deleted
// before the context.
void TZOLMeasureCanvas::FreeContext()
{
    if (!FContext) return;
    SetHandle(nullptr);
    DeleteObject(SelectObject(FContext, FOldBitmap));
    DeleteDC(std::exchange(FContext, nullptr));
}

TZOLScreenCanvas::~TZOLScreenCanvas()
{
    FreeContext();
}

void TZOLScreenCanvas::Release()
{
    // While the canvas is locked its context may be in use, so the call then has no effect. After
    // a release, CreateHandle has to fetch a new context.
    if (LockCount() == 0) FreeContext();
}

void TZOLScreenCanvas::CreateHandle()
{
    // The null window stands for the whole screen, and DCX_LOCKWINDOWUPDATE allows drawing while
    // LockWindowUpdate is in force. On failure the canvas is left without a handle and nothing is
    // raised here, unlike in the measuring canvas.
    FContext = GetDCEx(nullptr, nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (FContext) SetHandle(FContext);
}

void TZOLScreenCanvas::FreeContext()
{
    if (!FContext) return;
    SetHandle(nullptr);
    ReleaseDC(nullptr, std::exchange(FContext, nullptr));
}

namespace {

// The canvas and its device context are made together, so the handle table that the context lives in
// is made first and freed after the canvas at exit.
template <class TShared> TShared* SharedCanvas(bool AWithContext)
{
    // Each canvas type gets one instance, made by the first call; AWithContext has no effect in
    // later ones.
    static const std::unique_ptr<TShared> Instance = [AWithContext] {
        TShared* Canvas = TShared::Create();
        if (AWithContext) (void)Canvas->GetHandle();
        return std::unique_ptr<TShared>(Canvas);
    }();
    return Instance.get();
}

TCanvas* MeasureCanvasForFonts()
{
    return zoMeasureCanvas();
}

// Runs during static initialisation and installs a function rather than a canvas, so the canvas
// itself is still made only when first asked for.
[[maybe_unused]] const bool MeasureCanvasInstalled = (zoSetMeasureCanvasFunc(&MeasureCanvasForFonts), true);

} // namespace

TZOLMeasureCanvas* zoMeasureCanvas()
{
    return SharedCanvas<TZOLMeasureCanvas>(true);
}

TZOLScreenCanvas* zoScreenCanvas()
{
    return SharedCanvas<TZOLScreenCanvas>(false);
}

// ---- Measuring ----

namespace {

// What measured widths gain: half an average character under Wine and for italic fonts.
Integer WidthAllowance(HDC ADC)
{
    TEXTMETRICW Metrics;
    if (!GetTextMetricsW(ADC, &Metrics)) return 0;
    // The condition is the whole "or": an average width of 7 gives 3 extra pixels under Wine or
    // for an italic font, and 0 otherwise.
    return IsWine() || Metrics.tmItalic ? Metrics.tmAveCharWidth / 2 : 0;
}

} // namespace

TSize zoMeasureText(TCanvas* ACanvas, const Char* AText, Integer ALength)
{
    // Empty text has no height either; for the height of a line use zoCanvasTextHeight or
    // zoFontTextHeight.
    if (ALength <= 0) return {};
    const HDC DC = ACanvas->GetHandle();
    TSize Result;
    GetTextExtentPoint32W(DC, AText, ALength, &Result);
    Result.cx += WidthAllowance(DC);
    return Result;
}

TSize zoMeasureText(TCanvas* ACanvas, UnicodeStringView AText)
{
    return zoMeasureText(ACanvas, AText.data(), Integer(AText.size()));
}

TSize zoMeasureText(TFont* AFont, UnicodeStringView AText)
{
    // The font is not put back afterwards. Measuring again with the same font is then cheap, since
    // zoAssignFontToCanvas finds nothing to change.
    TCanvas* Canvas = zoMeasureCanvas();
    zoAssignFontToCanvas(Canvas, AFont);
    return zoMeasureText(Canvas, AText);
}

Integer zoCanvasTextHeight(TCanvas* ACanvas)
{
    return zoMeasureText(ACanvas, u"Qq").cy;
}

Integer zoFontTextHeight(TFont* AFont)
{
    return zoMeasureText(AFont, u"Qq").cy;
}

TSize zoMeasureTextWrapped(TCanvas* ACanvas, const UnicodeString& AText, Integer AMaxWidth)
{
    // A width below 1 means no practical limit. DT_CALCRECT overwrites the bottom edge, so the 2
    // is only a starting value.
    TRect R(0, 0, AMaxWidth < 1 ? 65535 : AMaxWidth, 2);
    zoDrawText(ACanvas, R, AText, DT_CALCRECT | DT_WORDBREAK);
    return R.Size();
}

Integer zoDrawText(TCanvas* ACanvas, TRect& R, const UnicodeString& AText, Cardinal AFlags)
{
    const HDC DC = ACanvas->GetHandle();
    const Integer Result = DrawTextW(DC, AText.data(), Integer(AText.size()), &R, AFlags);
    // Only a calculated rectangle is widened; when drawing, R is the caller's area and has to stay
    // as it is.
    if (AFlags & DT_CALCRECT) R.Right += WidthAllowance(DC);
    return Result;
}

void zoTextOut(TCanvas* ACanvas, Integer X, Integer Y, UnicodeStringView AText, const TRect* AClip)
{
    ExtTextOutW(ACanvas->GetHandle(), X, Y, AClip ? ETO_CLIPPED : 0, AClip, AText.data(),
                Cardinal(AText.size()), nullptr);
}

// ---- Placing and drawing ----

TPoint zoTextAlignPosition(const TRect& R, const TSize& ATextSize, TAlignment AHorzAlign,
                           TVerticalAlignment AVertAlign, bool AKeepInside)
{
    // With R from 0 to 100 and a text 40 wide, the left edge is 60 for right alignment, 30 for
    // centred and 0 for left. The vertical axis works the same way.
    TPoint Result;
    switch (AHorzAlign) {
    case TAlignment::taRightJustify:
        Result.X = R.Right - ATextSize.cx;
        break;
    case TAlignment::taCenter:
        Result.X = (R.Left + R.Right - ATextSize.cx) / 2;
        break;
    default:
        Result.X = R.Left;
    }
    switch (AVertAlign) {
    case TVerticalAlignment::taAlignBottom:
        Result.Y = R.Bottom - ATextSize.cy;
        break;
    case TVerticalAlignment::taVerticalCenter:
        Result.Y = (R.Top + R.Bottom - ATextSize.cy) / 2;
        break;
    default:
        Result.Y = R.Top;
    }
    // A text 140 wide centred in 0 to 100 would start at -20; this moves it to 0, so that the
    // overflow is cut at the end and the beginning stays readable.
    if (AKeepInside) Result = {std::max(Result.X, R.Left), std::max(Result.Y, R.Top)};
    return Result;
}

void zoTextDraw(TCanvas* ACanvas, const UnicodeString& AText, const TRect& R, TAlignment AHorzAlign,
                TVerticalAlignment AVertAlign, bool AEndEllipsis, bool AKeepInside, bool AWordWrap)
{
    if (AText.empty() || !zoRectVisible(ACanvas, R)) return;
    if (AWordWrap || AText.find(u'\r') != UnicodeString::npos) {
        // Both tables are indexed by the ordinal of the alignment, so their order has to follow
        // the enumerations.
        static constexpr Cardinal HorzFlags[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
        static constexpr Cardinal VertFlags[] = {DT_TOP, DT_BOTTOM, DT_VCENTER};
        TRect Bounds = R;
        zoDrawText(ACanvas, Bounds, AText,
                   HorzFlags[size_t(AHorzAlign)] | VertFlags[size_t(AVertAlign)] |
                       (AEndEllipsis ? DT_END_ELLIPSIS : 0) | (AWordWrap ? DT_WORDBREAK : 0));
        return;
    }
    // Text at the top left that is not shortened needs no size, so this common case skips
    // measuring.
    if (AHorzAlign == TAlignment::taLeftJustify && AVertAlign == TVerticalAlignment::taAlignTop &&
        !AEndEllipsis) {
        zoTextOut(ACanvas, R.Left, R.Top, AText, &R);
        return;
    }
    UnicodeString Text = AText;
    TSize Size = zoMeasureText(ACanvas, Text);
    // Changes both Text and Size, so it has to come before the position is worked out.
    if (AEndEllipsis) zoTextEllipsis(ACanvas, Text, Size, R.Width());
    const TPoint P = zoTextAlignPosition(R, Size, AHorzAlign, AVertAlign, AKeepInside);
    zoTextOut(ACanvas, P.X, P.Y, Text, &R);
}

// ASize must already hold the size of AText. If that is too wide, the ellipsis width is set aside
// first: with a limit of 100 and an ellipsis of 12, the characters that fit into 88 are kept. The
// result is the number of original characters kept, without the ellipsis. When there is no room at
// all, the text becomes the ellipsis alone.
Integer zoTextEllipsis(TCanvas* ACanvas, UnicodeString& AText, TSize& ASize, Integer AMaxWidth)
{
    if (ASize.cx <= AMaxWidth || AText.empty()) return Integer(AText.size());
    static constexpr UnicodeStringView Ellipsis = u"\u2026";
    const Integer Room = std::max(0, AMaxWidth - zoMeasureText(ACanvas, Ellipsis).cx);
    Integer Fit = 0;
    TSize Extent;
    GetTextExtentExPointW(ACanvas->GetHandle(), AText.data(), Integer(AText.size()), Room, &Fit, nullptr,
                          &Extent);
    AText = AText.substr(0, size_t(Fit)) + UnicodeString(Ellipsis);
    ASize = zoMeasureText(ACanvas, AText);
    return Fit;
}

// Drops leading folders until the name fits: "C:\a\b\c.txt" becomes "C:\...\b\c.txt" and then
// "C:\...\c.txt". The last part is never cut, so the result may still be wider than AMaxWidth. A
// name without a delimiter is left alone.
void zoShortenFileName(TCanvas* ACanvas, Integer AMaxWidth, UnicodeString& AFileName)
{
    static constexpr UnicodeStringView Delimiters = u"/\\";
    const size_t First = AFileName.find_first_of(Delimiters);
    if (First == UnicodeString::npos) return;
    const UnicodeString Head = AFileName.substr(0, First + 1) + u"..." + AFileName[First];
    UnicodeString Rest = AFileName.substr(First + 1);
    while (zoMeasureText(ACanvas, AFileName).cx > AMaxWidth) {
        const size_t Next = Rest.find_first_of(Delimiters);
        if (Next == UnicodeString::npos) return;
        Rest.erase(0, Next + 1);
        AFileName = Head + Rest;
    }
}

void zoTextDrawHighlighted(TCanvas* ACanvas, const UnicodeString& AText, const TRect& R,
                           TAlignment AHorzAlign, TVerticalAlignment AVertAlign, bool AEndEllipsis,
                           Integer AStart, Integer AFinish, TColor AHighlightColor,
                           TColor AHighlightTextColor)
{
    if (AFinish <= AStart) {
        zoTextDraw(ACanvas, AText, R, AHorzAlign, AVertAlign, AEndEllipsis, false, false);
        return;
    }
    UnicodeString Text = AText;
    TSize Size = zoMeasureText(ACanvas, Text);
    // Characters replaced by the ellipsis cannot be highlighted: if 8 are kept, a range ending at
    // 12 now ends at 8.
    if (AEndEllipsis) AFinish = std::min(AFinish, zoTextEllipsis(ACanvas, Text, Size, R.Width()));
    const Integer Length = Integer(Text.size());
    AStart = std::clamp(AStart, 0, Length);
    AFinish = std::clamp(AFinish, 0, Length);
    const TPoint P = zoTextAlignPosition(R, Size, AHorzAlign, AVertAlign, true);
    // The whole text is drawn twice from the same point, first with this rectangle cut out of the
    // clip region and then clipped to it. Drawing the parts as separate strings could shift the
    // letters where they meet.
    const TRect Highlight(P.X + zoMeasureText(ACanvas, Text.data(), AStart).cx, R.Top,
                          P.X + zoMeasureText(ACanvas, Text.data(), AFinish).cx, R.Bottom);
    {
        const HDC DC = ACanvas->GetHandle();
        const HRGN Saved = zoSaveClipRegion(DC);
        try {
            zoExcludeClipRect(DC, Highlight);
            zoTextOut(ACanvas, P.X, P.Y, Text, &R);
        } catch (...) {
            zoRestoreClipRegion(DC, Saved);
            throw;
        }
        zoRestoreClipRegion(DC, Saved);
    }
    HRGN Saved;
    if (!zoBeginClippedDraw(ACanvas, Highlight, Saved)) return;
    TFont* Font = ACanvas->GetFont();
    // The font belongs to the canvas, so its colour is put back on the normal and on the throwing
    // path alike.
    const TColor FontColor = Font->GetColor();
    try {
        zoFillRect(ACanvas, Highlight, AHighlightColor);
        Font->SetColor(AHighlightTextColor);
        zoTextOut(ACanvas, P.X, P.Y, Text, &R);
    } catch (...) {
        Font->SetColor(FontColor);
        zoEndClippedDraw(ACanvas, Saved);
        throw;
    }
    Font->SetColor(FontColor);
    zoEndClippedDraw(ACanvas, Saved);
}

void zoTextDrawVertical(TCanvas* ACanvas, const UnicodeString& AText, const TRect& R, TAlignment AAlignment,
                        TVerticalAlignment ALayout, bool AEndEllipsis)
{
    // Across the rectangle: top goes to the left side; along it: the text's start at the bottom.
    static constexpr TAlignment Across[] = {TAlignment::taLeftJustify, TAlignment::taRightJustify,
                                            TAlignment::taCenter};
    static constexpr TVerticalAlignment Along[] = {TVerticalAlignment::taAlignBottom,
                                                   TVerticalAlignment::taAlignTop,
                                                   TVerticalAlignment::taVerticalCenter};
    TFont* Font = ACanvas->GetFont();
    // Orientation is in tenths of a degree, so the text runs upwards. On leaving, by either path,
    // the font is set to 0.
    Font->SetOrientation(900);
    try {
        UnicodeString Text = AText;
        TSize Size = zoMeasureText(ACanvas, Text);
        if (AEndEllipsis) zoTextEllipsis(ACanvas, Text, Size, R.Height());
        // GDI measures as if the text were horizontal, so width and height change places once the
        // ellipsis has been fitted along the height.
        std::swap(Size.cx, Size.cy);
        const TPoint P =
            zoTextAlignPosition(R, Size, Across[size_t(ALayout)], Along[size_t(AAlignment)], false);
        // Rotated text starts at its lower end. A 40 by 12 text at the bottom of a rectangle 100
        // high gets P.Y 60 and is drawn from 100.
        zoTextOut(ACanvas, P.X, P.Y + Size.cy, Text);
    } catch (...) {
        Font->SetOrientation(0);
        throw;
    }
    Font->SetOrientation(0);
}

// Like zoShortenFileName, but only backslashes count and each step cuts from the untouched copy in
// Path, so the offsets in Replaced and Next stay valid while AText changes.
void zoShortenPathText(TCanvas* ACanvas, Integer AMaxWidth, UnicodeString& AText)
{
    const size_t First = AText.find(u'\\');
    if (First == UnicodeString::npos) return;
    const UnicodeString Path = AText;
    size_t Replaced = First;
    while (zoMeasureText(ACanvas, AText).cx > AMaxWidth) {
        const size_t Next = Path.find(u'\\', Replaced + 1);
        if (Next == UnicodeString::npos) return;
        AText = Path.substr(0, First + 1) + u"..." + Path.substr(Next);
        Replaced = Next;
    }
}

// ---- Fonts ----

namespace {

bool SameFont(TFont* A, TFont* B)
{
    // Comparing pointers first avoids asking for handles when both are the same object.
    return A == B || A->GetHandle() == B->GetHandle();
}

} // namespace

void zoAssignFont(TFont* ATarget, TFont* ASource, TColor AColor)
{
    if (!SameFont(ATarget, ASource)) {
        ATarget->Assign(ASource);
        ATarget->SetHeight(ASource->GetHeight());
    }
    // The handle says nothing about the colour, so it is set even when the fonts were found to be
    // the same.
    ATarget->SetColor(AColor);
}

void zoAssignFontScaled(TFont* ATarget, TFont* ASource, Integer ASourceDpi, Integer ATargetDpi)
{
    if (!SameFont(ATarget, ASource)) ATarget->Assign(ASource);
    // Set after Assign, so this height is the one that stays. Equal resolutions take the source
    // height as it is, without the two conversions.
    ATarget->SetHeight(ASourceDpi == ATargetDpi
                           ? ASource->GetHeight()
                           : zoScaleByDpi(zoUnscaleByDpi(ASource->GetHeight(), ASourceDpi), ATargetDpi));
}

// The caller owns the copy. The resolution is set before Assign, so both fonts agree on it when
// the values are copied.
TFont* zoCloneFont(TFont* AFont)
{
    TFont* Result = TFont::Create();
    Result->SetPixelsPerInch(AFont->GetPixelsPerInch());
    Result->Assign(AFont);
    return Result;
}

void zoFixFontHeight(TFont* AFont)
{
    if (AFont->GetHeight() != 0) return;
    LOGFONTW Log;
    // The height is taken over only if GDI filled in the whole structure; otherwise the font keeps
    // its zero height.
    if (GetObject(AFont->GetHandle(), sizeof Log, &Log) == Integer(sizeof Log))
        AFont->SetHeight(Log.lfHeight);
}

void zoAssignFontToCanvas(TCanvas* ACanvas, TFont* AFont)
{
    TFont* Font = ACanvas->GetFont();
    // The values it holds already: assigning them again would only make the canvas select a new handle.
    if (Font->GetHeight() == AFont->GetHeight() && Font->GetColor() == AFont->GetColor() &&
        Font->GetStyle() == AFont->GetStyle() && Font->GetPitch() == AFont->GetPitch() &&
        Font->GetCharset() == AFont->GetCharset() && Font->GetOrientation() == AFont->GetOrientation() &&
        Font->GetQuality() == AFont->GetQuality() && Font->GetName() == AFont->GetName())
        return;
    Font->Assign(AFont);
    Font->SetHeight(AFont->GetHeight());
}
