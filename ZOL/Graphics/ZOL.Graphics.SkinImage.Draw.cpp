// Skin image drawing and hit testing: the frame states, the five-part split, the shared renderer and its
// lock, nine-part and five-part drawing, and the alpha hit test.

#include "ZOL.Graphics.SkinImage.h"

#include "Graphics.Blits.h"
#include "Graphics.DC.h"
#include "RTL.Math.h"
#include "ZOL.Threading.h"

#include <bit>
#include <memory>

// ---- Frame states ----

namespace {

// The scan of a run of pixels, fed row by row: the alpha and the colour of the first pixel, then whether
// a pixel of the same alpha had another colour, until a pixel of another alpha ends it.
class TFrameScan
{
public:
    // The first pixel of the first non-empty row is the reference for all later rows. Once the
    // alpha has varied the result is settled, and further rows are ignored.
    void Feed(const TZOLPixel32* APixels, Integer ACount)
    {
        if (ACount < 1 || FAlphaVaries) return;
        Integer I = 0;
        if (!FStarted) {
            FStarted = true;
            FAlpha = APixels[0].A;
            FColor = std::bit_cast<Cardinal>(APixels[0]);
            // The reference need not be compared with itself. Later rows start at 0, since none of
            // their pixels has been looked at.
            I = 1;
        }
        for (; I < ACount; ++I) {
            // Another alpha ends the scan at once. Another colour does not, because a later pixel
            // may still differ in alpha, which outweighs it.
            if (APixels[I].A != FAlpha) {
                FAlphaVaries = true;
                return;
            }
            if (std::bit_cast<Cardinal>(APixels[I]) != FColor) FColorVaries = true;
        }
    }
    [[nodiscard]] bool AlphaVaries() const noexcept { return FAlphaVaries; }

    // The order of the tests matters. Alpha 0 throughout is transparent whatever the colours, and
    // testing it first keeps alpha 0 away from Unpremultiply. A single colour is returned as
    // itself: premultiplied pixels of alpha 128 and red 64 give alpha 128 with red of about 128.
    [[nodiscard]] Cardinal Result() const
    {
        if (!FStarted) return zoSkinFrameTransparent;
        if (FAlphaVaries) return zoSkinFrameTranslucent;
        if (FAlpha == 0) return zoSkinFrameTransparent;
        if (!FColorVaries) {
            TZOLPixel32 Color = std::bit_cast<TZOLPixel32>(FColor);
            TZOLColors::Unpremultiply(Color);
            return Cardinal(zoPixelToAlphaColor(Color));
        }
        // Here the alpha is uniform but the colours differ, so 255 is opaque and anything lower is
        // translucent.
        return FAlpha < 255 ? zoSkinFrameTranslucent : zoSkinFrameOpaque;
    }

private:
    bool FStarted = false;
    bool FAlphaVaries = false;
    bool FColorVaries = false;
    Byte FAlpha = 0;
    Cardinal FColor = 0;
};

} // namespace

// Scans the rows of R until the alpha varies. R must lie inside the image, as its coordinates
// index FPixels directly; an empty R or missing pixels count as transparent.
Cardinal TZOLSkinImage::ScanFrameState(const TRect& R) const
{
    if (R.IsEmpty() || !FPixels) return zoSkinFrameTransparent;
    TFrameScan Scan;
    for (Integer Y = R.Top; Y < R.Bottom && !Scan.AlphaVaries(); ++Y)
        Scan.Feed(FPixels + size_t(Y) * FWidth + R.Left, R.Width());
    return Scan.Result();
}

// Gives each frame two states, one for the whole and one for its centre. DrawParts uses the second
// to fill or skip the centre instead of drawing it.
void TZOLSkinImage::CalculateFrameStates()
{
    const size_t Count = size_t(FFrameCount);
    FFrameInfo.resize(Count);
    FFrameContentInfo.resize(Count);
    // Must come before the scans, because TFrameScan takes the pixels as premultiplied when it
    // reports a colour.
    SetPremultiplied(true);
    for (size_t I = 0; I < Count; ++I)
        FFrameInfo[I] = ScanFrameState(GetFrameRect(Integer(I)));
    if (GetActualSizingMode() == TZOLSkinImageSizingMode::ismMargins) {
        for (size_t I = 0; I < Count; ++I) {
            // A transparent or one-colour frame has the same centre, so only the other two states
            // need a second scan. An opaque frame with a border and a plain middle gets the
            // middle's colour here.
            const Cardinal State = FFrameInfo[I];
            const TRect Frame = GetFrameRect(Integer(I));
            // Margins from outside may reach past the frame: only its own pixels are scanned.
            FFrameContentInfo[I] =
                State == zoSkinFrameTranslucent || State == zoSkinFrameOpaque
                    ? ScanFrameState(TRect::Intersect(zoRectContent(Frame, FMargins), Frame))
                    : State;
        }
    } else {
        FFrameContentInfo = FFrameInfo;
    }
    FFrameStatesKnown = true;
}

// Answers from FHasAlpha once it is known. The first call on an undecided image unpacks it, and
// may change its pixels, which is why the method is not const.
bool TZOLSkinImage::HasAlpha()
{
    if (FHasAlpha == TZOLBoolean::Default) {
        CheckUnpacked();
        TFrameScan Scan;
        // The whole image is scanned as a single row, because frames do not matter here.
        Scan.Feed(FPixels, FPixelCount);
        const Cardinal State = Scan.Result();
        // Translucent covers varying alpha as well as one partial alpha over several colours. An
        // opaque result leaves the answer false.
        bool Answer = State == zoSkinFrameTranslucent;
        if (State == zoSkinFrameTransparent) {
            // No alpha channel: magenta is the transparent colour.
            for (Integer I = 0; I < FPixelCount && !Answer; ++I)
                Answer = TZOLColors::IsMaskColor(FPixels[I]);
            TZOLColors::MakeTransparent(FPixels, FPixelCount, TZOLPixel32{255, 0, 255, 0});
        } else if (zoSkinFrameIsColor(State)) {
            // The top byte of a colour state is its alpha: 0x80FF0000 gives 128 and so has alpha,
            // 0xFFFF0000 gives 255 and has none.
            Answer = (State >> 24) < 255;
        }
        FHasAlpha = BooleanToTZOLBoolean(Answer);
    }
    return FHasAlpha == TZOLBoolean::True;
}

// ---- Five-part split ----

void zoCalculateTiledAreasParts(TZOLTiledAreasParts& AParts, const TRect& R,
                                const TZOLSkinImageTiledAreas& ATiledAreas, TZOLSkinImageTiledAreasMode AMode,
                                Integer AFrameLength)
{
    // Splits one axis into head, first area, middle, second area and tail, where head, middle and
    // tail keep their length. Take a frame length of 100, areas of 10 at 20 and at 60, and a
    // target from 0 to 200: the boundaries become 0, 20, 80, 110, 170, 200, so each area grows
    // from 10 to 60.
    const bool Vertical = AMode == TZOLSkinImageTiledAreasMode::tpmVertical;
    const Integer Start = Vertical ? R.Top : R.Left, Finish = Vertical ? R.Bottom : R.Right;
    const TZOLSkinImageTiledAreas& T = ATiledAreas;
    const Integer HeadEnd = Start + T.Tile1;
    // The tail is measured back from the far end: 100 - (60 + 10) leaves 30, so it starts at 170
    // in a target of 200.
    const Integer TailStart = Finish - (AFrameLength - (T.Tile2 + T.Tile2Width));
    const Integer Middle = T.Tile2 - (T.Tile1 + T.Tile1Width);
    Integer MiddleStart = HeadEnd, MiddleEnd = TailStart;
    if (T.Tile1Width < 1) {
        // Without a first area the middle sits against the head, and the second area takes all the
        // extra length.
        MiddleEnd = MiddleStart + Middle;
    } else if (T.Tile2Width > 0) {
        // Both areas stretch: they share the extra length equally.
        MiddleStart += T.Tile1Width;
        MiddleEnd -= T.Tile2Width;
        // Only a pair of numbers to be centred; the horizontal helper serves the vertical mode
        // too, as the boundaries are not yet tied to an axis.
        TRect Span(MiddleStart, 0, MiddleEnd, 0);
        zoRectCenterHorz(Span, Middle);
        MiddleStart = Span.Left;
        MiddleEnd = Span.Right;
    } else {
        // Without a second area the middle sits against the tail, and the first area takes all the
        // extra length.
        MiddleStart = MiddleEnd - Middle;
    }
    // One more boundary than there are parts: neighbouring parts share a boundary, so they meet
    // without a gap.
    const Integer Bounds[6] = {Start, HeadEnd, MiddleStart, MiddleEnd, TailStart, Finish};
    for (size_t I = 0; I < AParts.size(); ++I)
        AParts[I] = Vertical ? TRect(R.Left, Bounds[I], R.Right, Bounds[I + 1])
                             : TRect(Bounds[I], R.Top, Bounds[I + 1], R.Bottom);
}

// ---- The renderer ----

namespace {

// Tiling up to this many tiles blends each under a clip; more are tiled into one bitmap blended once.
constexpr Int64 MaxDirectTiles = 10;

// One for the program: the memory device context that holds the drawn image's DIB section, and the way
// parts are put onto the target for the current draw. Everything between Start and Finish runs under the
// lock "SkinImageRender".
class TSkinImageRender
{
public:
    TSkinImageRender() : FLock(nullptr, u"SkinImageRender"), FMemoryDC(CreateCompatibleDC(nullptr)) {}
    // Finish has put the original bitmap back by then, so the context is deleted without an image
    // selected into it.
    ~TSkinImageRender() { DeleteDC(FMemoryDC); }
    // A copy would delete the same device context a second time.
    TSkinImageRender(const TSkinImageRender&) = delete;
    TSkinImageRender& operator=(const TSkinImageRender&) = delete;

    void Start(HBITMAP ABitmap, TCanvas* ACanvas, Byte AAlpha, bool AOpaque, bool ATile)
    {
        // The lock is taken before any field is touched and held until Finish. If GetHandle
        // raises, it must be released here, because the destructor of a TRenderScope whose
        // constructor failed does not run.
        FLock.Enter();
        try {
            FCanvas = ACanvas;
            FTarget = ACanvas->GetHandle();
        } catch (...) {
            FCanvas = nullptr;
            FLock.Leave();
            throw;
        }
        FBlend.SourceConstantAlpha = AAlpha;
        // GDI lets a bitmap be selected into only one device context at a time, so the previous
        // one is kept and restored in Finish.
        FOldBitmap = SelectObject(FMemoryDC, ABitmap);
        // Copying ignores the constant alpha, so AOpaque may only be passed with an alpha of 255,
        // as Draw does.
        FDrawPart = AOpaque ? (ATile ? &TSkinImageRender::TileCopy : &TSkinImageRender::Copy)
                            : (ATile ? &TSkinImageRender::TileBlend : &TSkinImageRender::Blend);
    }

    void Finish()
    {
        // The image is released first and the lock last, since the fields cleared in between are
        // shared by all threads that draw.
        SelectObject(FMemoryDC, FOldBitmap);
        FOldBitmap = nullptr;
        FDrawPart = nullptr;
        FCanvas = nullptr;
        FTarget = nullptr;
        FLock.Leave();
    }

    // Source rect S of the image into destination rect D of the target.
    void DrawPart(const TRect& D, const TRect& S)
    {
        // Besides saving work, this keeps a zero source width or height from TileBlend, which
        // divides by them and uses them as loop steps.
        if (!D.IsEmpty() && !S.IsEmpty()) (this->*FDrawPart)(D, S);
    }
    // The colour at its own alpha.
    void FillColor(const TRect& R, Cardinal AColor) const
    {
        zoFillRectAlpha(FCanvas, R, TAlphaColor(AColor));
    }

private:
    void Copy(const TRect& D, const TRect& S) { zoStretchBlt(FTarget, FMemoryDC, D, S); }
    void TileCopy(const TRect& D, const TRect& S) { zoTileBlt(FTarget, FMemoryDC, D, S); }
    void Blend(const TRect& D, const TRect& S) { BlendFrom(FMemoryDC, D, S); }
    // The source context is a parameter because TileBlend also blends from a bitmap of its own.
    void BlendFrom(HDC ASource, const TRect& D, const TRect& S) const
    {
        AlphaBlend(FTarget, D.Left, D.Top, D.Width(), D.Height(), ASource, S.Left, S.Top, S.Width(),
                   S.Height(), FBlend);
    }
    void TileBlend(const TRect& D, const TRect& S)
    {
        // Partial tiles count as whole ones: 100x20 filled from 30x20 takes 4 x 1 = 4 tiles and is
        // blended directly, 100x100 takes 4 x 5 = 20 and goes through the bitmap.
        const Int64 Tiles = Int64(zoDivCeil(D.Width(), S.Width())) * zoDivCeil(D.Height(), S.Height());
        if (Tiles > MaxDirectTiles) {
            const std::unique_ptr<TZOLDib> Tiled(TZOLDib::Create(D.Size()));
            zoTileBlt(Tiled->Handle(), FMemoryDC, Tiled->GetClientRect(), S);
            BlendFrom(Tiled->Handle(), D, Tiled->GetClientRect());
            return;
        }
        HRGN Saved = nullptr;
        // The last tile of a row or column may reach past D, as with 30 wide tiles in a width of
        // 100, where the fourth ends at 120. The clip cuts that off.
        if (!zoBeginClippedDraw(FCanvas, D, Saved)) return;
        for (Integer Y = D.Top; Y < D.Bottom; Y += S.Height())
            for (Integer X = D.Left; X < D.Right; X += S.Width())
                BlendFrom(FMemoryDC, Bounds(X, Y, S.Width(), S.Height()), S);
        zoEndClippedDraw(FCanvas, Saved);
    }

    TZOLCriticalSection FLock;
    HDC FMemoryDC;
    HGDIOBJ FOldBitmap = nullptr;
    TCanvas* FCanvas = nullptr;
    HDC FTarget = nullptr;
    // AC_SRC_ALPHA expects premultiplied pixels, which is why Draw converts the image first. Only
    // the constant alpha changes from draw to draw.
    BLENDFUNCTION FBlend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Chosen by Start and valid only until Finish, so DrawPart must not be called outside that
    // span.
    void (TSkinImageRender::*FDrawPart)(const TRect& D, const TRect& S) = nullptr;
};

// Made with its device context on the first draw, so that the handle table it lives in outlives it.
TSkinImageRender& SharedRender()
{
    // A local static is initialised once even when two threads draw for the first time together.
    static TSkinImageRender Instance;
    return Instance;
}

// Holds the renderer from the start of a draw to its end, also when drawing raises.
class TRenderScope
{
public:
    TRenderScope(HBITMAP ABitmap, TCanvas* ACanvas, Byte AAlpha, bool AOpaque, bool ATile)
        : FRender(SharedRender())
    {
        FRender.Start(ABitmap, ACanvas, AAlpha, AOpaque, ATile);
    }
    // Runs only after Start has succeeded, so every Finish has its matching lock.
    ~TRenderScope() { FRender.Finish(); }
    TRenderScope(const TRenderScope&) = delete;
    TRenderScope& operator=(const TRenderScope&) = delete;

    [[nodiscard]] TSkinImageRender& operator*() const noexcept { return FRender; }

private:
    TSkinImageRender& FRender;
};

Integer FrameLengthAlong(const TZOLSkinImage& AImage)
{
    // The split needs the length of the source frame also for the target, because the fixed tail
    // is measured from it.
    return AImage.TiledAreasMode() == TZOLSkinImageTiledAreasMode::tpmVertical ? AImage.GetFrameHeight()
                                                                               : AImage.GetFrameWidth();
}

void DrawParts(TSkinImageRender& ARender, const TZOLSkinImage& AImage, const TRect& R, const TRect& AFrame,
               Integer AFrameIndex)
{
    // In the two split modes the target and the frame are divided by the same function, so equal
    // indexes name the same part, and each source part is drawn into its target part.
    switch (AImage.GetActualSizingMode()) {
    case TZOLSkinImageSizingMode::ismMargins: {
        TZOLMarginParts Target, Source;
        zoCalculateMarginParts(Target, AImage.Margins(), R, AFrame, AImage.StretchMode());
        zoCalculateMarginParts(Source, AImage.Margins(), AFrame, AFrame, AImage.StretchMode());
        const size_t Client = size_t(TZOLMarginPart::mzClient);
        // Relies on mzClient being numbered last: every part before it is drawn here, and the
        // centre is left for its own state below.
        for (size_t I = 0; I < Client; ++I)
            ARender.DrawPart(Target[I], Source[I]);
        const Cardinal Centre = AImage.FrameContentInfo()[size_t(AFrameIndex)];
        // A one-colour centre is filled at the colour's own alpha, and a transparent one is left
        // out.
        if (zoSkinFrameIsColor(Centre))
            ARender.FillColor(Target[Client], Centre);
        else if (Centre != zoSkinFrameTransparent)
            ARender.DrawPart(Target[Client], Source[Client]);
        break;
    }
    case TZOLSkinImageSizingMode::ismTiledAreas: {
        TZOLTiledAreasParts Target, Source;
        const Integer Length = FrameLengthAlong(AImage);
        zoCalculateTiledAreasParts(Target, R, AImage.TiledAreas(), AImage.TiledAreasMode(), Length);
        zoCalculateTiledAreasParts(Source, AFrame, AImage.TiledAreas(), AImage.TiledAreasMode(), Length);
        for (size_t I = 0; I < Target.size(); ++I)
            ARender.DrawPart(Target[I], Source[I]);
        break;
    }
    case TZOLSkinImageSizingMode::ismDefault: {
        TRect Target = R;
        // Centring keeps the frame's own size in the middle of R. In the other modes R stays
        // whole, and the method chosen in Start stretches or tiles into it.
        if (AImage.StretchMode() == TZOLStretchMode::isCenter) zoRectCenter(Target, AFrame.Size());
        ARender.DrawPart(Target, AFrame);
        break;
    }
    }
}

} // namespace

// ---- Drawing ----

void TZOLSkinImage::Draw(TCanvas* ACanvas, const TRect& R, Integer AFrameIndex, Byte AAlpha)
{
    // Handles the cheap cases before taking the renderer's lock: nothing visible, a transparent
    // frame, or a single colour that needs only a fill.
    if (IsEmpty() || !zoRectVisible(ACanvas, R)) return;
    // Both the frame states and AlphaBlend depend on premultiplied pixels, so this comes before
    // either is used.
    SetPremultiplied(true);
    // An index outside the frames draws the first one, and from here on the index can be used on
    // the state arrays.
    if (AFrameIndex < 0 || AFrameIndex >= FFrameCount) AFrameIndex = 0;
    const Cardinal State = GetFrameInfo(AFrameIndex);
    if (State == zoSkinFrameTransparent) return;
    if (zoSkinFrameIsColor(State)) {
        // The constant alpha does not apply to a fill.
        TRect Target = R;
        if (FStretchMode == TZOLStretchMode::isCenter &&
            GetActualSizingMode() == TZOLSkinImageSizingMode::ismDefault)
            zoRectCenter(Target, {GetFrameWidth(), GetFrameHeight()});
        zoFillRectAlpha(ACanvas, Target, TAlphaColor(State));
        return;
    }
    // Plain copying is possible only when neither the pixels nor the caller ask for blending; an
    // opaque frame at alpha 200 is still blended.
    const bool Opaque = AAlpha == 255 && State == zoSkinFrameOpaque;
    // Must be a named variable: a temporary would end with its statement and release the lock
    // before the parts are drawn.
    const TRenderScope Render(FBitmap, ACanvas, AAlpha, Opaque, FStretchMode == TZOLStretchMode::isTile);
    DrawParts(*Render, *this, R, GetFrameRect(AFrameIndex), AFrameIndex);
}

void TZOLSkinImage::Draw(TCanvas* ACanvas, const TRect& R, Integer AFrameIndex, bool AEnabled, Byte AAlpha)
{
    if (AEnabled) {
        Draw(ACanvas, R, AFrameIndex, AAlpha);
        return;
    }
    if (IsEmpty() || !zoRectVisible(ACanvas, R)) return;
    // The disabled look is made off screen in a bitmap the size of R, so the parts are split as
    // they would be on the target.
    const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(R.Size()));
    // Drawn at full strength here, because AAlpha is applied once, in DrawBlend. The cast makes
    // the call an exact match for the Byte overload.
    Draw(Dib->GetCanvas(), Dib->GetClientRect(), AFrameIndex, Byte(255));
    Dib->MakeDisabled(false);
    Dib->DrawBlend(ACanvas, R, AAlpha, false);
}

// ---- Hit testing ----

namespace {

TPoint MapLinearly(const TPoint& P, const TRect& AFrom, const TRect& ATo)
{
    // MulDiv keeps the product in 64 bits and rounds to the nearest: x = 50 in 0..200 mapped to
    // 10..30 gives 50 * 20 / 200 + 10 = 15.
    return {MulDiv(P.X - AFrom.Left, ATo.Width(), AFrom.Width()) + ATo.Left,
            MulDiv(P.Y - AFrom.Top, ATo.Height(), AFrom.Height()) + ATo.Top};
}

// The point in the first target part that holds it, mapped into the same source part; unmoved when no
// part holds it.
template <size_t N>
TPoint MapByParts(const TPoint& P, const std::array<TRect, N>& ATarget, const std::array<TRect, N>& ASource)
{
    for (size_t I = 0; I < N; ++I)
        if (ATarget[I].Contains(P)) return MapLinearly(P, ATarget[I], ASource[I]);
    // The caller gets target coordinates back here, which HitTest still compares with the frame.
    return P;
}

// For margins and tiled areas this repeats the splits of DrawParts, so a point in a border part is
// looked up in the same border part of the frame. A change to the split there has to be made here
// too.
TPoint MapToFrame(const TZOLSkinImage& AImage, const TPoint& P, const TRect& R, const TRect& AFrame)
{
    switch (AImage.GetActualSizingMode()) {
    case TZOLSkinImageSizingMode::ismMargins: {
        TZOLMarginParts Target, Source;
        zoCalculateMarginParts(Target, AImage.Margins(), R, AFrame, AImage.StretchMode());
        zoCalculateMarginParts(Source, AImage.Margins(), AFrame, AFrame, AImage.StretchMode());
        return MapByParts(P, Target, Source);
    }
    case TZOLSkinImageSizingMode::ismTiledAreas: {
        TZOLTiledAreasParts Target, Source;
        const Integer Length = FrameLengthAlong(AImage);
        zoCalculateTiledAreasParts(Target, R, AImage.TiledAreas(), AImage.TiledAreasMode(), Length);
        zoCalculateTiledAreasParts(Source, AFrame, AImage.TiledAreas(), AImage.TiledAreasMode(), Length);
        return MapByParts(P, Target, Source);
    }
    case TZOLSkinImageSizingMode::ismDefault:
        break;
    }
    return MapLinearly(P, R, AFrame);
}

} // namespace

// Maps the point from R into the frame and compares the alpha found there with the threshold. An
// empty image counts as hit everywhere, with a zero pixel. On a miss APixel is left untouched.
bool TZOLSkinImage::HitTest(const TRect& R, Integer X, Integer Y, Integer AFrameIndex, Byte AAlphaThreshold,
                            TZOLPixel32* APixel)
{
    if (IsEmpty()) {
        if (APixel) *APixel = {};
        return true;
    }
    const TRect Frame = GetFrameRect(AFrameIndex);
    if (!R.Contains({X, Y})) return false;
    const TPoint P = MapToFrame(*this, {X, Y}, R, Frame);
    // Rounding can put a point on the frame's far edge: x = 199 in 0..200 mapped to 0..10 gives
    // 10. This test keeps such a point from reading a pixel outside the frame.
    if (!Frame.Contains(P)) return false;
    // The pixel is read straight from FPixels, so dormant data has to be unpacked first.
    CheckUnpacked();
    const TZOLPixel32 Pixel = FPixels[size_t(P.Y) * FWidth + P.X];
    // An alpha equal to the threshold is a hit, so a threshold of 0 accepts fully transparent
    // pixels as well.
    if (Pixel.A < AAlphaThreshold) return false;
    if (APixel) *APixel = Pixel;
    return true;
}
