/*
 * Supplies the parts of the 2D render that do not depend on what draws underneath: ownership of
 * resources, rectangles built from path primitives, and default operations that reduce to the
 * abstract calls an implementation provides. Bitmaps and images go through the raw-pixel
 * CreateImage, and the image made receives the source object afterwards when ownership is taken.
 * Resources carry their render's address and Id, which IsValid compares before a cached image is
 * reused. Clip changes made for tiling and locks on image pixels are undone on exceptions too, so
 * a failed call leaves neither behind.
 */
#include "ZOL.Graphics.Ex.h"

#include "ZOL.Graphics.Ex.Cairo.h"
#include "ZOL.Graphics.Images.h"

#include "Graphics.Canvas.h"
#include "Graphics.DC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>

RTL_DEFINE_CLASS(TZOL2DRenderResource);
RTL_DEFINE_CLASS(TZOL2DRenderImage);
RTL_DEFINE_CLASS(TZOL2DRenderImageAttributes);
RTL_DEFINE_CLASS(TZOL2DRenderPath);
RTL_DEFINE_CLASS(TZOL2DRender);

// ---- Resources ----

TZOL2DRenderResource::TZOL2DRenderResource(TZOL2DRender* AOwner)
    : FOwner(AOwner), FOwnerId(AOwner ? AOwner->Id() : 0)
{}

// Either field alone makes IsValid fail: no render has a null address, and Ids start at 1.
void TZOL2DRenderResource::Release()
{
    FOwner = nullptr;
    FOwnerId = 0;
}

TZOL2DRenderImage::TZOL2DRenderImage(TZOL2DRender* AOwner, Integer AWidth, Integer AHeight)
    : TZOL2DRenderResource(AOwner), FWidth(AWidth), FHeight(AHeight)
{}

// A derived destructor runs before this one, so it can drop objects that still refer to the pixels
// before the pixels go.
TZOL2DRenderImage::~TZOL2DRenderImage()
{
    delete FSource;
    std::free(FBits);
}

// Takes ownership. Passing the object already held keeps it, and passing nullptr frees the current
// one.
void TZOL2DRenderImage::SetSource(TObject* ASource)
{
    if (ASource != FSource) delete FSource;
    FSource = ASource;
}

// The block is released with std::free, so it must come from malloc and not from new.
void TZOL2DRenderImage::SetBits(void* ABits)
{
    if (ABits != FBits) std::free(FBits);
    FBits = ABits;
}

// Draws three sides and leaves the fourth, from bottom left back to top left, to FigureClose. The
// figure is closed on an exception as well, so later figures do not continue a half-built one.
void TZOL2DRenderPath::AddRect(const TRectF& R)
{
    FigureStart();
    try {
        AddLine(R.Left, R.Top, R.Right, R.Top);
        AddLine(R.Right, R.Top, R.Right, R.Bottom);
        AddLine(R.Right, R.Bottom, R.Left, R.Bottom);
    } catch (...) {
        FigureClose();
        throw;
    }
    FigureClose();
}

void TZOL2DRenderPath::AddRoundRect(const TRectF& R, float ARadiusX, float ARadiusY)
{
    constexpr float Tolerance = 1e-6f;
    // A third on each side leaves a straight middle part: with a width of 30 and a radius of 20,
    // RX is 10 and the top line runs from L + 10 to Rt - 10.
    const float RX = std::min(ARadiusX, R.Width() / 3);
    const float RY = std::min(ARadiusY, R.Height() / 3);
    // Written as a negated test so that a NaN radius also ends in square corners. One radius that
    // is too small is enough to square them all.
    if (!(RX > Tolerance && RY > Tolerance)) {
        AddRect(R);
        return;
    }
    const float L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
    FigureStart();
    try {
        // Clockwise from the top left, each arc starting where the line before it ends. Angle 0
        // points right and 90 down, so the arc from 270 starts at (Rt - RX, T) and ends at (Rt, T
        // + RY).
        AddLine(L + RX, T, Rt - RX, T);
        AddArc(Rt - RX, T + RY, RX, RY, 270, 90);
        AddLine(Rt, T + RY, Rt, B - RY);
        AddArc(Rt - RX, B - RY, RX, RY, 0, 90);
        AddLine(Rt - RX, B, L + RX, B);
        AddArc(L + RX, B - RY, RX, RY, 90, 90);
        AddLine(L, B - RY, L, T + RY);
        AddArc(L + RX, T + RY, RX, RY, 180, 90);
    } catch (...) {
        FigureClose();
        throw;
    }
    FigureClose();
}

// ---- The render ----

namespace {

Integer NewRenderId()
{
    // One generator per thread, so renders can be made on several threads without a lock. The
    // range excludes 0, which marks a resource without an owner.
    thread_local std::mt19937 Generator{std::random_device()()};
    return std::uniform_int_distribution<Integer>(1, std::numeric_limits<Integer>::max())(Generator);
}

} // namespace

TZOL2DRender::TZOL2DRender()
    : FId(NewRenderId()), FLock(TZOLCriticalSection::Create(this, UnicodeStringView()))
{}

TZOL2DRender::~TZOL2DRender()
{
    Free(FLock);
}

void TZOL2DRender::BeginPaint(HDC ADC)
{
    TRect Box;
    GetClipBox(ADC, &Box);
    BeginPaint(ADC, Box, Box);
}

void TZOL2DRender::BeginPaint(TCanvas* ACanvas)
{
    // Goes through the device context overload, so an override of that one also governs painting
    // on a canvas.
    BeginPaint(ACanvas->GetHandle());
}

void TZOL2DRender::DrawCurve(TAlphaColor AColor, std::span<const TPoint> APoints, float, float AWidth)
{
    DrawLines(APoints, AColor, AWidth, TZOL2DRenderStrokeStyle::ssSolid);
}

void TZOL2DRender::FillCurve(TAlphaColor AColor, std::span<const TPoint> APoints, float)
{
    FillPolygon(APoints, AColor);
}

TZOL2DRenderImage* TZOL2DRender::CreateImage(TZOLDib* ADib, TZOL2DRenderImageOwnership AOwnership)
{
    if (!ADib || ADib->Empty()) return nullptr;
    const bool Take = AOwnership == TZOL2DRenderImageOwnership::ioTake;
    // A taken bitmap is passed as ioReference because its pixels belong to ADib; with ioTake the
    // image would free them as a malloc block of its own.
    TZOL2DRenderImage* Result =
        CreateImage(ADib->Colors(), ADib->Width(), ADib->Height(), TAlphaFormat::afPremultiplied,
                    Take ? TZOL2DRenderImageOwnership::ioReference : AOwnership);
    // Ownership moves only once an image exists. On nullptr or an exception ADib still belongs to
    // the caller.
    if (Result && Take) Result->SetSource(ADib);
    return Result;
}

TZOL2DRenderImage* TZOL2DRender::CreateImage(TZOLImage* AImage, TZOL2DRenderImageOwnership AOwnership)
{
    TZOLImageBitmapData Data;
    if (!AImage ||
        !AImage->LockBits(Data, TZOLImagePixelFormat::PixelFormatUndefined, TZOLImageLockMode::ilmRead))
        return nullptr;
    const bool Take = AOwnership == TZOL2DRenderImageOwnership::ioTake;
    TZOL2DRenderImage* Result = nullptr;
    try {
        TAlphaFormat Format;
        switch (Data.PixelFormat) {
        case TZOLImagePixelFormat::PixelFormat32bppRGB:
            Format = TAlphaFormat::afIgnored;
            break;
        case TZOLImagePixelFormat::PixelFormat32bppPARGB:
            Format = TAlphaFormat::afPremultiplied;
            break;
        case TZOLImagePixelFormat::PixelFormat32bppARGB:
            Format = TAlphaFormat::afDefined;
            break;
        default:
            throw EInvalidArgument(u"Unexpected pixel format");
        }
        Result = CreateImage(Data.Scan0, Data.Width, Data.Height, Format,
                             Take ? TZOL2DRenderImageOwnership::ioReference : AOwnership);
    } catch (...) {
        // The lock is given back on this path too, including for the unexpected format thrown
        // above.
        AImage->UnlockBits(Data);
        throw;
    }
    AImage->UnlockBits(Data);
    // As with a bitmap, AImage stays the caller's unless an image was made.
    if (Result && Take) Result->SetSource(AImage);
    return Result;
}

TZOL2DRenderImageAttributes* TZOL2DRender::CreateImageAttributes()
{
    return TZOL2DRenderImageAttributes::Create(this);
}

void TZOL2DRender::DrawImage(TZOLDib* ADib, const TRect& ATargetRect, TZOL2DRenderImage** ACache)
{
    if (!ACache) {
        const std::unique_ptr<TZOL2DRenderImage> Image(
            CreateImage(ADib, TZOL2DRenderImageOwnership::ioReference));
        if (Image) DrawImage(Image.get(), ATargetRect, 255);
        return;
    }
    // Validity concerns the render, not ADib: a valid cached image is drawn whichever bitmap is
    // passed, so the caller clears the cache when changing bitmaps. The cached image refers to the
    // bitmap's pixels, which must outlive it.
    if (!IsValid(*ACache)) {
        // Cleared before the new image is made, so an exception there leaves nullptr in the cache
        // and not a freed pointer.
        FreeAndNil(*ACache);
        *ACache = CreateImage(ADib, TZOL2DRenderImageOwnership::ioReference);
    }
    if (*ACache) DrawImage(*ACache, ATargetRect, 255);
}

void TZOL2DRender::TileImage(TZOL2DRenderImage* AImage, const TRect& ATargetRect, const TRect& ASourceRect,
                             TZOL2DRenderImageAttributes* AAttributes)
{
    const Integer W = ASourceRect.Width(), H = ASourceRect.Height();
    // Rounded up to cover the remainder: a target 100 wide with a source 30 wide takes 4 columns,
    // the last spanning 90 to 120 and clipped at 100.
    const Integer Columns = zoDivCeil(ATargetRect.Width(), W);
    const Integer Rows = zoDivCeil(ATargetRect.Height(), H);
    TZOL2DRenderSavedClip* Saved;
    if (!IntersectClipRect(ATargetRect, Saved)) return;
    try {
        TRect Tile = Bounds(ATargetRect.Left, ATargetRect.Top, W, H);
        for (Integer Row = 0; Row < Rows; ++Row) {
            for (Integer Column = 0; Column < Columns; ++Column) {
                DrawImage(AImage, Tile, ASourceRect, AAttributes);
                Tile.Offset(W, 0);
            }
            // Back to the first column and one row down; in the example the tile has moved 120 to
            // the right by now.
            Tile.Offset(-W * Columns, H);
        }
    } catch (...) {
        RestoreClipRegion(Saved);
        throw;
    }
    RestoreClipRegion(Saved);
}

void TZOL2DRender::Polygon(std::span<const TPoint> APoints, TAlphaColor AFillColor, TAlphaColor AStrokeColor,
                           float AStrokeWidth, TZOL2DRenderStrokeStyle AStrokeStyle)
{
    // Filled first, since the fill would otherwise cover the inner half of the outline.
    FillPolygon(APoints, AFillColor);
    DrawPolygon(APoints, AStrokeColor, AStrokeWidth, AStrokeStyle);
}

void TZOL2DRender::ScaleWorldTransform(float AScaleX, float AScaleY)
{
    ModifyWorldTransform(zoXFormScale(AScaleX, AScaleY));
}

void TZOL2DRender::TranslateWorldTransform(float AOffsetX, float AOffsetY)
{
    ModifyWorldTransform(zoXFormTranslate(AOffsetX, AOffsetY));
}

TPoint TZOL2DRender::MoveWindowOrg(Integer DX, Integer DY)
{
    const TPoint Previous = FOrigin;
    // The origin is subtracted from coordinates, so it moves the opposite way: from (0, 0), a move
    // by (10, 5) gives (-10, -5), and a point at (0, 0) lands at (10, 5). Moves add up, so nested
    // ones are restored in reverse order.
    FOrigin = FOrigin - TPoint{DX, DY};
    return Previous;
}

void TZOL2DRender::RestoreWindowOrg(const TPoint& AOrigin)
{
    FOrigin = AOrigin;
}

void TZOL2DRender::SetGeometrySmoothing(TZOLBoolean) {}

void TZOL2DRender::SetImageInterpolation(TZOLBoolean) {}

void TZOL2DRender::SetImagePixelOffset(Integer) {}

void TZOL2DRender::DrawEllipse(const TRect& R, TAlphaColor AColor, float AWidth,
                               TZOL2DRenderStrokeStyle AStyle)
{
    // Whole numbers up to 16777216 in magnitude convert to float exactly; beyond that they may be
    // rounded.
    DrawEllipse(float(R.Left), float(R.Top), float(R.Right), float(R.Bottom), AColor, AWidth, AStyle);
}

void TZOL2DRender::FillEllipse(const TRect& R, TAlphaColor AColor)
{
    FillEllipse(float(R.Left), float(R.Top), float(R.Right), float(R.Bottom), AColor);
}

void TZOL2DRender::DrawRectangle(const TRect& R, TAlphaColor AColor, float AWidth,
                                 TZOL2DRenderStrokeStyle AStyle)
{
    DrawRectangle(float(R.Left), float(R.Top), float(R.Right), float(R.Bottom), AColor, AWidth, AStyle);
}

void TZOL2DRender::FillRectangle(const TRect& R, TAlphaColor AColor)
{
    FillRectangle(float(R.Left), float(R.Top), float(R.Right), float(R.Bottom), AColor);
}

void TZOL2DRender::DrawLines(std::span<const TPoint> APoints, TAlphaColor AColor, float AWidth,
                             TZOL2DRenderStrokeStyle AStyle)
{
    if (!APoints.empty()) DrawLines(APoints.data(), Integer(APoints.size()), AColor, AWidth, AStyle);
}

void TZOL2DRender::Rectangle(const TRect& R, TAlphaColor AFillColor, TAlphaColor AStrokeColor,
                             float AStrokeWidth, TZOL2DRenderStrokeStyle AStrokeStyle)
{
    FillRectangle(R, AFillColor);
    DrawRectangle(R, AStrokeColor, AStrokeWidth, AStrokeStyle);
}

void TZOL2DRender::DrawImage(TZOL2DRenderImage* AImage, const TRect& ATargetRect, Byte AAlpha)
{
    if (AImage) DrawImage(AImage, ATargetRect, TRect(0, 0, AImage->Width(), AImage->Height()), AAlpha);
}

bool TZOL2DRender::IsValid(const TZOL2DRenderResource* AResource) const
{
    // The owner's address is compared but not dereferenced, so a resource may be tested after its
    // render is gone. The Id tells apart a new render that happens to get the old one's address.
    return AResource && AResource->Owner() == this && AResource->OwnerId() == FId;
}

TZOL2DRender* Default2DRender()
{
    // A function-local static is initialised once even when several threads arrive together. It
    // keeps ownership, so callers must not free the result.
    static const std::unique_ptr<TZOL2DRender> Instance(TZOLCairoPaintCanvas::Create());
    return Instance.get();
}
