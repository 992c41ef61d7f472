/*
 * Draws shapes, images and text with Cairo on the surface behind a device context. BeginPaint
 * wraps a new Cairo context in a TGraphics, which also holds the world transform and the quality
 * settings, and EndPaint flushes and frees it. In between, a drawing call gets the context from
 * Prepare with the transform set and the path empty, adds its geometry, and strokes or fills it.
 * Outside a painting Prepare gives null and the call draws nothing. Solid patterns, pens and fonts
 * come from caches shared by all renders, which keep ownership of what they hand out. The paint
 * canvas adds nesting: an inner painting sets the outer one aside under a lock and brings it back
 * when it ends.
 */
#include "ZOL.Graphics.Ex.Cairo.h"

#include "Graphics.Cairo.h"
#include "Graphics.Font.h"
#include "Graphics.FontFamilies.h"
#include "Graphics.Graphic.h"
#include "ZOL.Generics.ValueCache.h"
#include "ZOL.Graphics.Fonts.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <optional>

RTL_DEFINE_CLASS(ECairoException);
RTL_DEFINE_CLASS(TZOLCairoRenderImage);
RTL_DEFINE_CLASS(TZOLCairoRenderPath);
RTL_DEFINE_CLASS(TZOLCairoRender);
RTL_DEFINE_CLASS(TZOLCairoPaintCanvas);

ECairoException::ECairoException(cairo_status_t AStatus)
    : Exception(u"Invalid operation in Cairo (Code: %d)", {Integer(AStatus)}), FErrorCode(Integer(AStatus))
{}

namespace {

// An alpha colour as Cairo takes it: straight components from 0 to 1.
struct TRgba
{
    explicit TRgba(TAlphaColor AColor)
    {
        const TZOLPixel32 C = zoAlphaColorToPixel(AColor);
        R = C.R / 255.0;
        G = C.G / 255.0;
        B = C.B / 255.0;
        A = C.A / 255.0;
    }

    double R, G, B, A;
};

// The colour's own alpha is ignored in favour of AAlpha: a tint passes the image's opacity here,
// the hatch passes the colour's alpha back in.
void SetSourceColor(cairo_t* ACairo, TAlphaColor AColor, double AAlpha)
{
    const TRgba C(AColor);
    cairo_set_source_rgba(ACairo, C.R, C.G, C.B, AAlpha);
}

} // namespace

// ---- Shared resources ----

const TZOLCairoImageAttributes* TZOLCairoAlphaBlendAttributes::Get(Byte AAlpha)
{
    // One record serves every caller and the next call overwrites its alpha, so the result must be
    // used at once and not kept. Full opacity gives null, which PaintPattern reads as opaque and
    // untinted.
    static TZOLCairoImageAttributes Shared;
    if (AAlpha == 255) return nullptr;
    Shared.Alpha = AAlpha;
    return &Shared;
}

// Everything that shapes a pen. Two requests share a cached pen only if all three fields are
// equal.
struct TPenKey
{
    TAlphaColor Color;
    float Width;
    TZOL2DRenderStrokeStyle Style;

    friend bool operator==(const TPenKey&, const TPenKey&) = default;
};

template <> struct std::hash<TPenKey>
{
    size_t operator()(const TPenKey& Key) const noexcept
    {
        // The width enters the hash by its bits, not as a rounded number, so pens 1.0 and 1.5 wide
        // hash from different values. Shifting it by three keeps it above the lowest bits, where
        // the style goes.
        Cardinal Width;
        std::memcpy(&Width, &Key.Width, sizeof Width);
        return size_t(ZOLDetail::MixBits(UInt64(Key.Color) << 32 ^ UInt64(Width) << 3 ^ UInt64(Key.Style)));
    }
};

namespace {

// A solid pattern; the caches cannot hold pointers to Cairo's incomplete types.
struct TCairoBrush
{
    cairo_pattern_t* Pattern = nullptr;
};

// The three caches, made on first use and dropped by Flush; each releases what it drops.
class TCairoCaches
{
public:
    using TBrushes = TZOLValueCacheManager<TAlphaColor, TCairoBrush>;
    using TPens = TZOLValueCacheManager<TPenKey, TZOLCairoPen*>;
    using TFonts = TZOLValueCacheManager<UnicodeString, HFONT>;

    ~TCairoCaches() { Flush(); }

    [[nodiscard]] static TCairoCaches& Instance()
    {
        static TCairoCaches Caches;
        return Caches;
    }

    TBrushes& Brushes()
    {
        if (!FBrushes) {
            FBrushes = TBrushes::Create(256);
            // Hooked up before the cache is handed out, so no entry can be dropped without its
            // handler running. The other two caches do the same.
            FBrushes->SetOnRemove(TBrushes::TRemoveEvent(this, &TCairoCaches::BrushRemoved));
        }
        return *FBrushes;
    }
    TPens& Pens()
    {
        if (!FPens) {
            FPens = TPens::Create(64);
            FPens->SetOnRemove(TPens::TRemoveEvent(this, &TCairoCaches::PenRemoved));
        }
        return *FPens;
    }
    TFonts& Fonts()
    {
        if (!FFonts) {
            FFonts = TFonts::Create(16);
            FFonts->SetOnRemove(TFonts::TRemoveEvent(this, &TCairoCaches::FontRemoved));
        }
        return *FFonts;
    }

    void Flush()
    {
        // Setting the pointers to nil lets the next request build a fresh cache, so Flush can be
        // called at any time between drawing calls. Pens and fonts obtained earlier are dead
        // afterwards.
        FreeAndNil(FBrushes);
        FreeAndNil(FPens);
        FreeAndNil(FFonts);
    }

private:
    // Made before the caches, the handle table is freed after them at exit.
    TCairoCaches() { (void)GetStockObject(SYSTEM_FONT); }

    void BrushRemoved(TObject*, const TCairoBrush& ABrush) { cairo_pattern_destroy(ABrush.Pattern); }
    void PenRemoved(TObject*, TZOLCairoPen* const& APen)
    {
        // This gives up only the cache's reference: a context that still has the pattern as its
        // source keeps it alive. The pen record itself goes at once, so a reference from GetPen
        // must not outlive the entry.
        cairo_pattern_destroy(APen->Source);
        delete APen;
    }
    void FontRemoved(TObject*, HFONT const& AFont) { DeleteObject(AFont); }

    TBrushes* FBrushes = nullptr;
    TPens* FPens = nullptr;
    TFonts* FFonts = nullptr;
};

cairo_pattern_t* NewSolidPattern(TAlphaColor AColor)
{
    const TRgba C(AColor);
    return cairo_pattern_create_rgba(C.R, C.G, C.B, C.A);
}

// Dash and gap lengths in pen widths.
std::vector<double> DashPattern(TZOL2DRenderStrokeStyle AStyle)
{
    // Lengths alternate between drawn and skipped, so ssDashDot reads as 3 on, 1 off, 1 on, 1 off.
    // The empty list of the default case makes cairo_set_dash turn dashing off, which gives a
    // solid line.
    switch (AStyle) {
    case TZOL2DRenderStrokeStyle::ssDash:
        return {3, 1};
    case TZOL2DRenderStrokeStyle::ssDot:
        return {1, 1};
    case TZOL2DRenderStrokeStyle::ssDashDot:
        return {3, 1, 1, 1};
    case TZOL2DRenderStrokeStyle::ssDashDotDot:
        return {3, 1, 1, 1, 1, 1};
    default:
        return {};
    }
}

Integer FamilyFound(const LOGFONTW*, const TEXTMETRICW*, Cardinal, LPARAM AFound)
{
    *reinterpret_cast<bool*>(AFound) = true;
    // Zero stops the enumeration, as one match is all that FamilyInstalled needs to know.
    return 0;
}

bool FamilyInstalled(const LOGFONTW& ALog)
{
    bool Found = false;
    // An empty face name counts as not installed without asking, so GetFont replaces it with the
    // fallback face.
    if (ALog.lfFaceName[0]) EnumFontFamiliesExW(nullptr, &ALog, FamilyFound, LPARAM(&Found), 0);
    return Found;
}

} // namespace

// The pattern belongs to the cache and the caller must not destroy it. cairo_set_source takes its
// own reference, so a pattern in use survives being dropped from the cache.
cairo_pattern_t* TZOLCairoResourcesCache::GetSolidBrush(TAlphaColor AColor)
{
    TCairoCaches::TBrushes& Brushes = TCairoCaches::Instance().Brushes();
    TCairoBrush Result;
    if (!Brushes.TryGetValue(AColor, Result)) {
        Result.Pattern = NewSolidPattern(AColor);
        Brushes.Add(AColor, Result);
    }
    return Result.Pattern;
}

const TZOLCairoPen& TZOLCairoResourcesCache::GetPen(TAlphaColor AColor, float AWidth,
                                                    TZOL2DRenderStrokeStyle AStyle)
{
    TCairoCaches::TPens& Pens = TCairoCaches::Instance().Pens();
    const TPenKey Key{AColor, AWidth, AStyle};
    TZOLCairoPen* Result;
    if (!Pens.TryGetValue(Key, Result)) {
        // The pen gets a pattern of its own instead of one from GetSolidBrush, so dropping a brush
        // cannot pull the colour out from under a pen.
        Result = new TZOLCairoPen{NewSolidPattern(AColor), AWidth, DashPattern(AStyle)};
        // Dashes scale with the pen, as long as it is at least one pixel wide.
        for (double& Length : Result->Dashes)
            Length *= std::max(AWidth, 1.0f);
        Pens.Add(Key, Result);
    }
    return *Result;
}

// The handle returned is a new font built from AFont's description, not AFont's own handle. It
// therefore does not depend on AFont's lifetime, and the cache deletes it.
HFONT TZOLCairoResourcesCache::GetFont(TFont* AFont)
{
    TCairoCaches::TFonts& Fonts = TCairoCaches::Instance().Fonts();
    const UnicodeString Key = zoFontToKey(AFont);
    HFONT Result;
    if (Fonts.TryGetValue(Key, Result)) return Result;
    LOGFONTW Log;
    if (GetObject(AFont->GetHandle(), sizeof Log, &Log) != Integer(sizeof Log))
        throw ECairoException(CAIRO_STATUS_INVALID_STRING);
    if (!FamilyInstalled(Log)) {
        // The whole name is zeroed first because the copy below writes six characters and no
        // terminator. It also clears the tail of a longer name.
        std::fill(std::begin(Log.lfFaceName), std::end(Log.lfFaceName), 0);
        std::char_traits<Char>::copy(Log.lfFaceName, u"Tahoma", 6);
    }
    Result = CreateFontIndirectW(&Log);
    // Thrown before Add, so a failed creation is never cached and the next request tries again.
    if (!Result) throw ECairoException(CAIRO_STATUS_NO_MEMORY);
    Fonts.Add(Key, Result);
    return Result;
}

void TZOLCairoResourcesCache::Flush()
{
    TCairoCaches::Instance().Flush();
}

// ---- Image drawing ----

cairo_surface_t* zoCairoCreateBitmap(Integer AWidth, Integer AHeight, void* ABits, cairo_format_t AFormat)
{
    // The surface draws straight from ABits without copying, so the block must outlive it. Rows
    // are taken as packed at four bytes a pixel, so a width of 10 means 40 bytes from one row to
    // the next.
    if (!ABits || AWidth < 1 || AHeight < 1) return nullptr;
    cairo_surface_t* Result = cairo_image_surface_create_for_data(static_cast<unsigned char*>(ABits), AFormat,
                                                                  AWidth, AHeight, AWidth * 4);
    // Cairo reports failure through an error surface rather than a null pointer, hence the status
    // check. Callers of this function need to test only for null.
    if (cairo_surface_status(Result) == CAIRO_STATUS_SUCCESS) return Result;
    cairo_surface_destroy(Result);
    return nullptr;
}

namespace {

// R must be in the user space that is current now, since the clip extents come back in it. They
// are a bounding box, so true means that something may show, not that it will. Touching is not
// enough: with a clip from 0 to 100, a rectangle from 100 to 120 compares 100 < 100 and is
// rejected, as is an empty one.
bool ClipReaches(cairo_t* ACairo, const TRect& R)
{
    double X1, Y1, X2, Y2;
    cairo_clip_extents(ACairo, &X1, &Y1, &X2, &Y2);
    return std::max<double>(R.Left, X1) < std::min<double>(R.Right, X2) &&
           std::max<double>(R.Top, Y1) < std::min<double>(R.Bottom, Y2);
}

// Fills ADestRect with APattern, at the attributes' opacity and in their tint.
void PaintPattern(cairo_t* ACairo, cairo_pattern_t* APattern, const TRect& ADestRect,
                  const TZOLCairoImageAttributes* AAttributes)
{
    const Byte Alpha = AAttributes ? AAttributes->Alpha : 255;
    const bool Tint = AAttributes && zoAlphaColorIsValid(AAttributes->TintColor);
    if (Alpha == 0) return;
    cairo_rectangle(ACairo, ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height());
    // An opaque, untinted image needs no clip, so the rectangle is filled directly and the state
    // is not saved.
    if (!Tint && Alpha == 255) {
        cairo_set_source(ACairo, APattern);
        cairo_fill(ACairo);
        return;
    }
    // Masking and painting with alpha cover the whole clip, not a path, so the rectangle has to
    // become the clip first. Restoring brings the caller's clip back; without it later drawing
    // would stay confined to ADestRect.
    cairo_save(ACairo);
    cairo_clip(ACairo);
    if (Tint) {
        // The tint's colour through the image's alpha.
        SetSourceColor(ACairo, AAttributes->TintColor, Alpha / 255.0);
        // Only the pattern's alpha counts here; its colours are replaced by the source colour.
        cairo_mask(ACairo, APattern);
    } else {
        cairo_set_source(ACairo, APattern);
        cairo_paint_with_alpha(ACairo, Alpha / 255.0);
    }
    cairo_restore(ACairo);
}

} // namespace

void zoCairoDrawImage(cairo_t* ACairo, cairo_surface_t* AImage, const TZOLCairoImageAttributes* AAttributes,
                      const TRect& ADestRect, const TRect& ASourceRect, bool ATile, cairo_filter_t AFilter)
{
    // The empty checks also protect the divisions by the target's width and height further down.
    if (ADestRect.IsEmpty() || ASourceRect.IsEmpty() || !ClipReaches(ACairo, ADestRect)) return;
    // A surface cut down to ASourceRect makes the extend mode act at the edges of that piece, so
    // tiling repeats just the piece and not the whole image.
    cairo_surface_t* Source = cairo_surface_create_for_rectangle(AImage, ASourceRect.Left, ASourceRect.Top,
                                                                 ASourceRect.Width(), ASourceRect.Height());
    cairo_pattern_t* Pattern = cairo_pattern_create_for_surface(Source);
    // The pattern holds its own reference to the surface, so this one can go already.
    cairo_surface_destroy(Source);
    cairo_matrix_t Matrix;
    // With equal sizes a single copy fills the target, so tiling falls through to the plain case,
    // where the scale is 1.
    if (ATile && ADestRect.Size() != ASourceRect.Size()) {
        cairo_pattern_set_extend(Pattern, CAIRO_EXTEND_REPEAT);
        cairo_matrix_init_identity(&Matrix);
    } else {
        // Padding keeps the edge pixels of a stretched source from blending with what lies outside it.
        cairo_pattern_set_extend(Pattern, CAIRO_EXTEND_PAD);
        // A pattern matrix leads from the target back to the source, so the scale is source over
        // target: 50 pixels stretched over 100 give 0.5.
        cairo_matrix_init_scale(&Matrix, double(ASourceRect.Width()) / ADestRect.Width(),
                                double(ASourceRect.Height()) / ADestRect.Height());
    }
    // The translation acts before the scale. For a 50 pixel source drawn over 200 to 300, x = 220
    // becomes (220 - 200) * 0.5 = 10 in the source.
    cairo_matrix_translate(&Matrix, -ADestRect.Left, -ADestRect.Top);
    cairo_pattern_set_matrix(Pattern, &Matrix);
    cairo_pattern_set_filter(Pattern, AFilter);
    PaintPattern(ACairo, Pattern, ADestRect, AAttributes);
    cairo_pattern_destroy(Pattern);
}

void zoCairoDrawImage(cairo_t* ACairo, cairo_surface_t* AImage, const TRect& ADestRect,
                      const TRect& ASourceRect, bool ATile, Byte AAlpha, cairo_filter_t AFilter)
{
    zoCairoDrawImage(ACairo, AImage, TZOLCairoAlphaBlendAttributes::Get(AAlpha), ADestRect, ASourceRect,
                     ATile, AFilter);
}

// ---- Render resources ----

TZOLCairoRenderImage::TZOLCairoRenderImage(TZOL2DRender* AOwner, cairo_surface_t* ASurface)
    : TZOL2DRenderImage(AOwner, cairo_image_surface_get_width(ASurface),
                        cairo_image_surface_get_height(ASurface)),
      FSurface(ASurface)
{}

TZOLCairoRenderImage::~TZOLCairoRenderImage()
{
    // Only the surface is released here. A pixel block that the image owns was handed over
    // separately through SetBits.
    cairo_surface_destroy(FSurface);
}

namespace {

// The parameter of the ellipse point that lies at AAngle (radians) from the centre.
double EllipseParameter(double AAngle, double ARadiusX, double ARadiusY)
{
    // The ellipse point at parameter t is (RX cos t, RY sin t), so tan t = RX sin a / (RY cos a).
    // With radii 2 and 1, an angle of 45 degrees gives atan2(2, 1), about 63.4 degrees, whose
    // point (0.894, 0.894) does lie at 45. Using atan2 keeps the quadrant.
    return std::atan2(ARadiusX * std::sin(AAngle), ARadiusY * std::cos(AAngle));
}

} // namespace

void TZOLCairoRenderPath::AddArc(float ACenterX, float ACenterY, float ARadiusX, float ARadiusY,
                                 float AStartAngle, float ASweepAngle)
{
    // Written as a negation so that a NaN radius is turned away too. A zero radius would make the
    // scale in AppendTo impossible to invert.
    if (!(ARadiusX > 0 && ARadiusY > 0)) return;
    constexpr double Turn = 2 * std::numbers::pi;
    const double Start = AStartAngle * std::numbers::pi / 180, Sweep = ASweepAngle * std::numbers::pi / 180;
    const double T1 = EllipseParameter(Start, ARadiusX, ARadiusY);
    // atan2 only answers within half a turn of zero, so whole turns have to be put back. On a
    // circle, start 0 and sweep 270 give T2 = -90 degrees; (0 + 270 + 90) / 360 rounds to 1, and
    // T2 becomes 270. A sweep of 360 likewise ends at 360 instead of collapsing to nothing.
    double T2 = EllipseParameter(Start + Sweep, ARadiusX, ARadiusY);
    // As many turns as the sweep makes, in its direction.
    T2 += Turn * std::round((T1 + Sweep - T2) / Turn);
    FSteps.push_back({Sweep >= 0 ? TStep::TKind::Arc : TStep::TKind::ArcNegative,
                      {ACenterX, ACenterY, ARadiusX, ARadiusY, T1, T2}});
}

void TZOLCairoRenderPath::AddLine(float X1, float Y1, float X2, float Y2)
{
    FSteps.push_back({TStep::TKind::Line, {X1, Y1, X2, Y2}});
}

void TZOLCairoRenderPath::FigureClose()
{
    FSteps.push_back({TStep::TKind::Close});
}

void TZOLCairoRenderPath::FigureStart()
{
    FSteps.push_back({TStep::TKind::Start});
}

// Replays the recorded steps into the current path under the transform in force. The steps are
// left as they are, so one path can be drawn and filled repeatedly.
void TZOLCairoRenderPath::AppendTo(cairo_t* ACairo) const
{
    for (const TStep& Step : FSteps) {
        const std::array<double, 6>& V = Step.Values;
        switch (Step.Kind) {
        case TStep::TKind::Start:
            // This forgets the current point, so the next line or arc begins a separate figure
            // instead of being joined to the last one.
            cairo_new_sub_path(ACairo);
            break;
        case TStep::TKind::Line:
            // A line continues the figure from where it stands.
            if (cairo_has_current_point(ACairo))
                cairo_line_to(ACairo, V[0], V[1]);
            else
                cairo_move_to(ACairo, V[0], V[1]);
            cairo_line_to(ACairo, V[2], V[3]);
            break;
        case TStep::TKind::Arc:
        case TStep::TKind::ArcNegative: {
            // The arc is a unit circle seen through a shifted and scaled matrix. The old matrix
            // must be back before the path is stroked, or the pen would be stretched along with
            // the ellipse. If the figure already has a current point, Cairo joins it to the arc's
            // start with a straight line.
            cairo_matrix_t Matrix;
            cairo_get_matrix(ACairo, &Matrix);
            cairo_translate(ACairo, V[0], V[1]);
            cairo_scale(ACairo, V[2], V[3]);
            if (Step.Kind == TStep::TKind::Arc)
                cairo_arc(ACairo, 0, 0, 1, V[4], V[5]);
            else
                cairo_arc_negative(ACairo, 0, 0, 1, V[4], V[5]);
            cairo_set_matrix(ACairo, &Matrix);
            break;
        }
        case TStep::TKind::Close:
            if (cairo_has_current_point(ACairo)) cairo_close_path(ACairo);
            // Closing leaves the current point at the figure's start. Dropping it keeps the next
            // figure from being drawn on from there.
            cairo_new_sub_path(ACairo);
            break;
        }
    }
}

// ---- The render ----

struct TZOLCairoRender::TGraphics
{
    // Takes over ACairo, which the destructor releases; ADC is only borrowed. Base is read here
    // once, before any drawing call replaces the context's matrix.
    TGraphics(cairo_t* ACairo, HDC ADC) : Cairo(ACairo), DC(ADC)
    {
        cairo_get_matrix(Cairo, &Base);
        cairo_matrix_init_identity(&World);
    }
    ~TGraphics()
    {
        // Flushed while the context still exists, as the target pointer is borrowed from it. This
        // brings the finished drawing to the surface.
        cairo_surface_flush(cairo_get_target(Cairo));
        cairo_destroy(Cairo);
    }
    // A copy would release the same context twice.
    TGraphics(const TGraphics&) = delete;
    TGraphics& operator=(const TGraphics&) = delete;

    cairo_t* Cairo;
    HDC DC;
    // The device context's logical space in its pixels.
    cairo_matrix_t Base;
    cairo_matrix_t World;
    // Outlines move their right and bottom edges in by this, one device pixel in user units.
    double InverseScale = 1;
    cairo_antialias_t Antialias = CAIRO_ANTIALIAS_NONE;
    cairo_filter_t Filter = CAIRO_FILTER_BILINEAR;
    // False makes Prepare shift shapes by half a device pixel; true leaves them where their
    // coordinates fall.
    bool HalfPixelOffset = false;
};

TZOLCairoRender::TZOLCairoRender() = default;

// Defined here, where TGraphics is complete, because destroying the smart pointer needs the full
// type.
TZOLCairoRender::~TZOLCairoRender() = default;

// Never returns null: a context that cannot be made raises ECairoException instead.
std::unique_ptr<TZOLCairoRender::TGraphics> TZOLCairoRender::NewGraphics(HDC ADC)
{
    cairo_t* Cairo = CreateCairoForDC(ADC);
    if (!Cairo)
        throw ECairoException(GetLastError() == ENOMEM ? CAIRO_STATUS_NO_MEMORY : CAIRO_STATUS_NULL_POINTER);
    return std::make_unique<TGraphics>(Cairo, ADC);
}

void TZOLCairoRender::BeginPaint(HDC ADC, const TRect&, const TRect&)
{
    if (FGraphics) throw EInvalidGraphicOperation(u"Render is already in paint stage");
    FGraphics = NewGraphics(ADC);
}

void TZOLCairoRender::EndPaint()
{
    FGraphics.reset();
}

UnicodeString TZOLCairoRender::GetDescription()
{
    return GetName();
}

UnicodeString TZOLCairoRender::GetName()
{
    return u"Cairo";
}

// Sets everything up afresh, so nothing depends on the matrix or path that an earlier call left
// behind. It therefore must run before the path is built, as it discards what is there.
cairo_t* TZOLCairoRender::Prepare(TSpace ASpace) const
{
    if (!FGraphics) return nullptr;
    TGraphics& G = *FGraphics;
    cairo_matrix_t Matrix;
    // In this order a point passes through World first and then through Base into device pixels.
    cairo_matrix_multiply(&Matrix, &G.World, &G.Base);
    // With an identity transform, a line one pixel wide at x = 3 is centred on 3.5 and covers
    // exactly the column from 3 to 4. Images, text and clips stay on pixel edges and get no shift.
    if (ASpace == TSpace::Shapes && !G.HalfPixelOffset) {
        // Pixel centres on whole coordinates: half a pixel further in device space.
        Matrix.x0 += 0.5;
        Matrix.y0 += 0.5;
    }
    cairo_set_matrix(G.Cairo, &Matrix);
    // Subtracted before the world transform applies: with an origin of 10, x = 15 enters World as
    // 5.
    cairo_translate(G.Cairo, -Origin().X, -Origin().Y);
    cairo_set_antialias(G.Cairo, G.Antialias);
    cairo_new_path(G.Cairo);
    return G.Cairo;
}

cairo_t* TZOLCairoRender::PrepareShape(TAlphaColor AColor) const
{
    // Null stands both for an invalid colour and for no painting in progress; shape calls test
    // once and leave.
    return zoAlphaColorIsValid(AColor) ? Prepare(TSpace::Shapes) : nullptr;
}

void TZOLCairoRender::Stroke(cairo_t* ACairo, TAlphaColor AColor, float AWidth,
                             TZOL2DRenderStrokeStyle AStyle) const
{
    const TZOLCairoPen& Pen = TZOLCairoResourcesCache::GetPen(AColor, AWidth, AStyle);
    cairo_set_source(ACairo, Pen.Source);
    cairo_set_line_width(ACairo, Pen.Width);
    // Set on every stroke, also with an empty list, because the context would otherwise keep the
    // dashes of the pen before.
    cairo_set_dash(ACairo, Pen.Dashes.data(), int(Pen.Dashes.size()), 0);
    cairo_stroke(ACairo);
}

void TZOLCairoRender::Fill(cairo_t* ACairo, TAlphaColor AColor, cairo_fill_rule_t ARule) const
{
    cairo_set_source(ACairo, TZOLCairoResourcesCache::GetSolidBrush(AColor));
    cairo_set_fill_rule(ACairo, ARule);
    cairo_fill(ACairo);
}

void TZOLCairoRender::AddPolyline(cairo_t* ACairo, std::span<const TPoint> APoints, bool AClosed) const
{
    // Without a current point cairo_line_to acts as a move, so the first point starts the figure.
    // This relies on the empty path left by Prepare.
    for (const TPoint& P : APoints)
        cairo_line_to(ACairo, P.X, P.Y);
    if (AClosed) cairo_close_path(ACairo);
}

void TZOLCairoRender::AddCurve(cairo_t* ACairo, std::span<const TPoint> APoints, float ATension,
                               bool AClosed) const
{
    // The cardinal spline through the points: each segment a Bézier curve whose control points follow
    // the tangents through the neighbouring points.
    const Integer Count = Integer(APoints.size());
    // Supplies neighbours beyond the ends. With four points, index -1 is point 3 on a closed
    // curve, which wraps round, and point 0 on an open one, which repeats its end. There must be
    // at least one point; the callers insist on two.
    const auto At = [&](Integer I) -> const TPoint& {
        return APoints[size_t(AClosed ? (I + Count) % Count : std::clamp(I, 0, Count - 1))];
    };
    // At tension 0.5 K is 1/6, so neighbours at x = 0 and x = 60 put the control point 10 to the
    // right of P1. Tension 0 puts the control points on the segment's ends and gives straight
    // lines.
    const double K = ATension / 3.0;
    cairo_move_to(ACairo, At(0).X, At(0).Y);
    // A closed curve has one segment more, leading from the last point back to the first.
    for (Integer I = 0; I < (AClosed ? Count : Count - 1); ++I) {
        const TPoint &P0 = At(I - 1), &P1 = At(I), &P2 = At(I + 1), &P3 = At(I + 2);
        cairo_curve_to(ACairo, P1.X + K * (P2.X - P0.X), P1.Y + K * (P2.Y - P0.Y), P2.X - K * (P3.X - P1.X),
                       P2.Y - K * (P3.Y - P1.Y), P2.X, P2.Y);
    }
    if (AClosed) cairo_close_path(ACairo);
}

void TZOLCairoRender::AddEllipse(cairo_t* ACairo, float X1, float Y1, float X2, float Y2) const
{
    cairo_matrix_t Matrix;
    // The matrix is put back before stroking so that the pen keeps an even width around the
    // ellipse. Callers make sure that X2 > X1 and Y2 > Y1, since a zero scale would put the Cairo
    // context into a lasting error state.
    cairo_get_matrix(ACairo, &Matrix);
    cairo_translate(ACairo, (X1 + X2) / 2.0, (Y1 + Y2) / 2.0);
    cairo_scale(ACairo, (X2 - X1) / 2.0, (Y2 - Y1) / 2.0);
    cairo_arc(ACairo, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_set_matrix(ACairo, &Matrix);
    cairo_close_path(ACairo);
}

// ---- Clipping ----

namespace {

// An empty token: the clip itself sits on Cairo's own stack of saved states, and a non-null token
// tells that there is one to restore.
class TCairoSavedClip final : public TZOL2DRenderSavedClip
{};

} // namespace

bool TZOLCairoRender::IntersectClipRect(const TRect& R, TZOL2DRenderSavedClip*& AData)
{
    AData = nullptr;
    // Nothing is saved when R lies outside the clip, so AData stays null and there is nothing to
    // undo. Passing this test also proves that a painting is in progress, so Prepare cannot give
    // null below.
    if (!IsVisible(R)) return false;
    cairo_t* Cairo = Prepare(TSpace::Images);
    // Saved before the clip narrows, as Cairo can only shrink a clip. Saved states form a stack,
    // so clips must be restored in the reverse order of their making.
    cairo_save(Cairo);
    cairo_rectangle(Cairo, R.Left, R.Top, R.Width(), R.Height());
    cairo_clip(Cairo);
    AData = new TCairoSavedClip;
    return true;
}

void TZOLCairoRender::RestoreClipRegion(TZOL2DRenderSavedClip* AData)
{
    // Every drawing call sets the transform again, so restoring the saved state changes only the clip.
    if (AData && FGraphics) cairo_restore(FGraphics->Cairo);
    // Freed even if the painting has ended, when the saved state is already gone with its context.
    delete AData;
}

bool TZOLCairoRender::IsVisible(const TRect& R)
{
    // Asking this resets the context's matrix and path, so it must not come between building a
    // path and drawing it.
    cairo_t* Cairo = Prepare(TSpace::Images);
    return Cairo && ClipReaches(Cairo, R);
}

// ---- Curves, ellipses and lines ----

void TZOLCairoRender::DrawCurve(TAlphaColor AColor, std::span<const TPoint> APoints, float ATension,
                                float AWidth)
{
    cairo_t* Cairo = APoints.size() >= 2 ? PrepareShape(AColor) : nullptr;
    if (!Cairo) return;
    AddCurve(Cairo, APoints, ATension, false);
    Stroke(Cairo, AColor, AWidth, TZOL2DRenderStrokeStyle::ssSolid);
}

void TZOLCairoRender::FillCurve(TAlphaColor AColor, std::span<const TPoint> APoints, float ATension)
{
    cairo_t* Cairo = APoints.size() >= 2 ? PrepareShape(AColor) : nullptr;
    if (!Cairo) return;
    // The spline is closed here, so the last point curves back to the first, whereas DrawCurve
    // leaves it open.
    AddCurve(Cairo, APoints, ATension, true);
    Fill(Cairo, AColor, CAIRO_FILL_RULE_WINDING);
}

void TZOLCairoRender::DrawEllipse(float X1, float Y1, float X2, float Y2, TAlphaColor AColor, float AWidth,
                                  TZOL2DRenderStrokeStyle AStyle)
{
    cairo_t* Cairo = X2 > X1 && Y2 > Y1 && AWidth > 0 ? PrepareShape(AColor) : nullptr;
    if (!Cairo) return;
    AddEllipse(Cairo, X1, Y1, X2, Y2);
    Stroke(Cairo, AColor, AWidth, AStyle);
}

void TZOLCairoRender::FillEllipse(float X1, float Y1, float X2, float Y2, TAlphaColor AColor)
{
    cairo_t* Cairo = X2 > X1 && Y2 > Y1 ? PrepareShape(AColor) : nullptr;
    if (!Cairo) return;
    AddEllipse(Cairo, X1, Y1, X2, Y2);
    Fill(Cairo, AColor, CAIRO_FILL_RULE_WINDING);
}

void TZOLCairoRender::DrawLine(float X1, float Y1, float X2, float Y2, TAlphaColor AColor, float AWidth,
                               TZOL2DRenderStrokeStyle AStyle)
{
    cairo_t* Cairo = PrepareShape(AColor);
    if (!Cairo) return;
    cairo_move_to(Cairo, X1, Y1);
    cairo_line_to(Cairo, X2, Y2);
    Stroke(Cairo, AColor, AWidth, AStyle);
}

void TZOLCairoRender::DrawLines(const TPoint* APoints, Integer ACount, TAlphaColor AColor, float AWidth,
                                TZOL2DRenderStrokeStyle AStyle)
{
    cairo_t* Cairo = ACount > 0 ? PrepareShape(AColor) : nullptr;
    if (!Cairo) return;
    AddPolyline(Cairo, std::span(APoints, size_t(ACount)), false);
    Stroke(Cairo, AColor, AWidth, AStyle);
}

// ---- Images ----

TZOL2DRenderImage* TZOLCairoRender::CreateImage(void* ABits, Integer AWidth, Integer AHeight,
                                                TAlphaFormat AFormat, TZOL2DRenderImageOwnership AOwnership)
{
    if (!ABits || AWidth < 1 || AHeight < 1) return nullptr;
    const Integer Count = AWidth * AHeight;
    // The pixels Cairo draws from, and the block the image frees.
    void* Pixels = ABits;
    void* Owned = nullptr;
    // Taken pixels are used in place. They are copied if asked for, and also if their alpha must
    // be multiplied in, so that the caller's own block is never changed. Otherwise the image only
    // refers to ABits, which must then outlive it.
    if (AOwnership == TZOL2DRenderImageOwnership::ioTake) {
        Owned = ABits;
    } else if (AOwnership == TZOL2DRenderImageOwnership::ioCopy || AFormat == TAlphaFormat::afDefined) {
        Owned = std::malloc(size_t(Count) * 4);
        if (!Owned) throw EOutOfMemory();
        std::memcpy(Owned, ABits, size_t(Count) * 4);
        Pixels = Owned;
    }
    // Cairo's ARGB32 expects colours already multiplied by alpha: red 255 at alpha 128 has to be
    // stored as red 128.
    if (AFormat == TAlphaFormat::afDefined) TZOLColors::Premultiply(static_cast<TZOLPixel32*>(Pixels), Count);
    cairo_surface_t* Surface =
        zoCairoCreateBitmap(AWidth, AHeight, Pixels,
                            AFormat == TAlphaFormat::afIgnored ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32);
    if (!Surface) {
        // Owned is null for borrowed pixels, which free ignores. A taken block is released here
        // too, so it has to come from malloc.
        std::free(Owned);
        return nullptr;
    }
    TZOL2DRenderImage* Result = TZOLCairoRenderImage::Create(this, Surface);
    Result->SetBits(Owned);
    return Result;
}

void TZOLCairoRender::DrawImageWith(TZOL2DRenderImage* AImage, const TRect& ATargetRect,
                                    const TRect& ASourceRect, const TZOLCairoImageAttributes* AAttributes,
                                    bool ATile)
{
    // Every image this render makes is a Cairo one.
    cairo_t* Cairo = IsValid(AImage) ? Prepare(TSpace::Images) : nullptr;
    if (!Cairo) return;
    zoCairoDrawImage(Cairo, static_cast<TZOLCairoRenderImage*>(AImage)->Surface(), AAttributes, ATargetRect,
                     ASourceRect, ATile, FGraphics->Filter);
}

namespace {

// Returned by value, so the attributes live in the caller's frame for as long as the drawing
// takes. Without valid attributes the image is drawn opaque and untinted.
std::optional<TZOLCairoImageAttributes> CairoAttributes(const TZOL2DRender& ARender,
                                                        const TZOL2DRenderImageAttributes* AAttributes)
{
    if (!ARender.IsValid(AAttributes)) return std::nullopt;
    return TZOLCairoImageAttributes{AAttributes->Alpha(), AAttributes->TintColor()};
}

} // namespace

void TZOLCairoRender::DrawImage(TZOL2DRenderImage* AImage, const TRect& ATargetRect, const TRect& ASourceRect,
                                Byte AAlpha)
{
    DrawImageWith(AImage, ATargetRect, ASourceRect, TZOLCairoAlphaBlendAttributes::Get(AAlpha), false);
}

void TZOLCairoRender::DrawImage(TZOL2DRenderImage* AImage, const TRect& ATargetRect, const TRect& ASourceRect,
                                TZOL2DRenderImageAttributes* AAttributes)
{
    const auto Attributes = CairoAttributes(*this, AAttributes);
    DrawImageWith(AImage, ATargetRect, ASourceRect, Attributes ? &*Attributes : nullptr, false);
}

void TZOLCairoRender::TileImage(TZOL2DRenderImage* AImage, const TRect& ATargetRect, const TRect& ASourceRect,
                                TZOL2DRenderImageAttributes* AAttributes)
{
    const auto Attributes = CairoAttributes(*this, AAttributes);
    DrawImageWith(AImage, ATargetRect, ASourceRect, Attributes ? &*Attributes : nullptr, true);
}

// ---- Rectangles ----

void TZOLCairoRender::DrawRectangle(float X1, float Y1, float X2, float Y2, TAlphaColor AColor, float AWidth,
                                    TZOL2DRenderStrokeStyle AStyle)
{
    // Tested here already because InverseScale is read before Prepare has its say.
    if (!FGraphics) return;
    // A rectangle from 10 to 20 at scale 1 gets its right line at 19, so a one pixel outline stays
    // inside the area that FillRectangle would cover. At scale 2 the step is 0.5. A rectangle no
    // wider than this step draws nothing.
    X2 -= float(FGraphics->InverseScale);
    Y2 -= float(FGraphics->InverseScale);
    cairo_t* Cairo = X2 > X1 && Y2 > Y1 && AWidth > 0 ? PrepareShape(AColor) : nullptr;
    if (!Cairo) return;
    cairo_rectangle(Cairo, X1, Y1, X2 - X1, Y2 - Y1);
    Stroke(Cairo, AColor, AWidth, AStyle);
}

void TZOLCairoRender::FillHatchRectangle(const TRect& R, TAlphaColor AColor1, TAlphaColor AColor2,
                                         Integer ASize)
{
    cairo_t* Cairo = ASize > 0 && ASize <= 16384 ? Prepare(TSpace::Images) : nullptr;
    if (!Cairo) return;
    // The surface holds one period of the pattern, two by two cells; for a size of 4 it is 8 by 8
    // pixels.
    cairo_surface_t* Cells = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * ASize, 2 * ASize);
    if (cairo_surface_status(Cells) == CAIRO_STATUS_SUCCESS) {
        cairo_t* Painter = cairo_create(Cells);
        for (Integer Cell = 0; Cell < 4; ++Cell) {
            const Integer Column = Cell % 2, Row = Cell / 2;
            // Cells 0 and 3, on the diagonal, take AColor2 and cells 1 and 2 take AColor1. A cell
            // with an invalid colour is skipped and stays transparent, as the new surface starts
            // out.
            const TAlphaColor Color = Column == Row ? AColor2 : AColor1;
            if (!zoAlphaColorIsValid(Color)) continue;
            SetSourceColor(Painter, Color, TRgba(Color).A);
            cairo_rectangle(Painter, Column * ASize, Row * ASize, ASize, ASize);
            cairo_fill(Painter);
        }
        cairo_destroy(Painter);
        cairo_pattern_t* Pattern = cairo_pattern_create_for_surface(Cells);
        // The repeat is counted from the user space origin, not from R's corner, so the cells of
        // neighbouring hatched rectangles line up.
        cairo_pattern_set_extend(Pattern, CAIRO_EXTEND_REPEAT);
        // Keeps the cell edges hard where smoothing would blend the two colours.
        cairo_pattern_set_filter(Pattern, CAIRO_FILTER_NEAREST);
        cairo_rectangle(Cairo, R.Left, R.Top, R.Width(), R.Height());
        cairo_set_source(Cairo, Pattern);
        cairo_fill(Cairo);
        cairo_pattern_destroy(Pattern);
    }
    cairo_surface_destroy(Cells);
}

void TZOLCairoRender::FillRectangle(float X1, float Y1, float X2, float Y2, TAlphaColor AColor)
{
    cairo_t* Cairo = X2 > X1 && Y2 > Y1 ? PrepareShape(AColor) : nullptr;
    if (!Cairo) return;
    cairo_rectangle(Cairo, X1, Y1, X2 - X1, Y2 - Y1);
    Fill(Cairo, AColor, CAIRO_FILL_RULE_WINDING);
}

void TZOLCairoRender::FillRectangleByGradient(const TRect& R, TAlphaColor AColor1, TAlphaColor AColor2,
                                              bool AVertical)
{
    cairo_t* Cairo = Prepare(TSpace::Shapes);
    if (!Cairo) return;
    // The gradient runs over the rectangle widened by a pixel on either side.
    cairo_pattern_t* Gradient = AVertical ? cairo_pattern_create_linear(0, R.Top - 1, 0, R.Bottom + 1)
                                          : cairo_pattern_create_linear(R.Left - 1, 0, R.Right + 1, 0);
    // A vertical gradient over 0 to 10 runs from -1 to 11, so y = 0 is already 1/12 of the way to
    // AColor2. The jump where the repeat starts over falls outside the rectangle.
    for (const auto& [Offset, Color] : {std::pair(0.0, AColor1), std::pair(1.0, AColor2)}) {
        const TRgba C(Color);
        cairo_pattern_add_color_stop_rgba(Gradient, Offset, C.R, C.G, C.B, C.A);
    }
    cairo_pattern_set_extend(Gradient, CAIRO_EXTEND_REPEAT);
    cairo_rectangle(Cairo, R.Left, R.Top, R.Width(), R.Height());
    cairo_set_source(Cairo, Gradient);
    cairo_fill(Cairo);
    cairo_pattern_destroy(Gradient);
}

// ---- Text ----

void TZOLCairoRender::MeasureText(const UnicodeString& AText, TFont* AFont, TRect& R, bool AWordWrap)
{
    // R's width goes in as the room for wrapping, and R comes back with the same corner and the
    // measured size, rounded to whole units. If measuring fails R is unchanged. No painting is
    // needed for this.
    TSizeF Size;
    if (CairoMeasureText(TZOLCairoResourcesCache::GetFont(AFont), AText, float(R.Width()), AWordWrap, Size))
        R = TRect(R.Left, R.Top, R.Left + Integer(std::lround(Size.cx)),
                  R.Top + Integer(std::lround(Size.cy)));
}

void TZOLCairoRender::DrawText(const UnicodeString& AText, const TRect& R, TAlphaColor AColor, TFont* AFont,
                               TAlignment AHorzAlign, TVerticalAlignment AVertAlign, bool AWordWrap)
{
    if (!zoAlphaColorIsValid(AColor) || R.IsEmpty() || AText.empty()) return;
    cairo_t* Cairo = Prepare(TSpace::Images);
    if (!Cairo) return;
    // Both tables are indexed by the enumeration's ordinal, so their order has to follow it: 0 is
    // near, 1 is far and 2 is centred.
    static constexpr TCairoTextAlign Horz[] = {TCairoTextAlign::Near, TCairoTextAlign::Far,
                                               TCairoTextAlign::Center};
    static constexpr TCairoTextAlign Vert[] = {TCairoTextAlign::Near, TCairoTextAlign::Far,
                                               TCairoTextAlign::Center};
    cairo_set_source(Cairo, TZOLCairoResourcesCache::GetSolidBrush(AColor));
    CairoShowText(Cairo, TZOLCairoResourcesCache::GetFont(AFont), AText, TRectF(R),
                  {Horz[size_t(AHorzAlign)], Vert[size_t(AVertAlign)], AWordWrap});
}

// ---- Paths and polygons ----

TZOL2DRenderPath* TZOLCairoRender::CreatePath()
{
    return TZOLCairoRenderPath::Create(this);
}

void TZOLCairoRender::DrawPath(TZOL2DRenderPath* APath, TAlphaColor AColor, float AWidth,
                               TZOL2DRenderStrokeStyle AStyle)
{
    cairo_t* Cairo = IsValid(APath) ? PrepareShape(AColor) : nullptr;
    if (!Cairo) return;
    static_cast<TZOLCairoRenderPath*>(APath)->AppendTo(Cairo);
    Stroke(Cairo, AColor, AWidth, AStyle);
}

void TZOLCairoRender::FillPath(TZOL2DRenderPath* APath, TAlphaColor AColor)
{
    cairo_t* Cairo = IsValid(APath) ? PrepareShape(AColor) : nullptr;
    if (!Cairo) return;
    static_cast<TZOLCairoRenderPath*>(APath)->AppendTo(Cairo);
    // With the even-odd rule a figure inside another one cuts a hole, whatever direction either
    // was drawn in.
    Fill(Cairo, AColor, CAIRO_FILL_RULE_EVEN_ODD);
}

void TZOLCairoRender::DrawPolygon(std::span<const TPoint> APoints, TAlphaColor AColor, float AWidth,
                                  TZOL2DRenderStrokeStyle AStyle)
{
    cairo_t* Cairo = APoints.size() >= 2 && AWidth > 0 ? PrepareShape(AColor) : nullptr;
    if (!Cairo) return;
    AddPolyline(Cairo, APoints, true);
    Stroke(Cairo, AColor, AWidth, AStyle);
}

void TZOLCairoRender::FillPolygon(std::span<const TPoint> APoints, TAlphaColor AColor)
{
    cairo_t* Cairo = APoints.size() >= 2 ? PrepareShape(AColor) : nullptr;
    if (!Cairo) return;
    AddPolyline(Cairo, APoints, true);
    // Areas that the outline goes round twice, such as the middle of a five-pointed star, stay
    // empty; FillCurve's winding rule would fill them.
    Fill(Cairo, AColor, CAIRO_FILL_RULE_EVEN_ODD);
}

// ---- World transform ----

namespace {

cairo_matrix_t MatrixOf(const XFORM& X)
{
    cairo_matrix_t Result;
    // Both forms compute x' = eM11 x + eM21 y + eDx, so eM12 lands in yx and eM21 in xy.
    // SaveWorldTransform lists the fields in the same order.
    cairo_matrix_init(&Result, X.eM11, X.eM12, X.eM21, X.eM22, X.eDx, X.eDy);
    return Result;
}

} // namespace

void TZOLCairoRender::WorldChanged(bool AUpdateInverseScale)
{
    // A mere shift leaves lengths alone, so the old value stays right.
    if (!AUpdateInverseScale) return;
    // Measures what World makes of the unit square's diagonal. At scale 2 its length is 2 *
    // sqrt(2), which gives 0.5. If the transform flattens it to nothing, 1 is used instead of
    // dividing by zero.
    double X0 = 0, Y0 = 0, X1 = 1, Y1 = 1;
    cairo_matrix_transform_point(&FGraphics->World, &X0, &Y0);
    cairo_matrix_transform_point(&FGraphics->World, &X1, &Y1);
    const double Distance = std::hypot(X1 - X0, Y1 - Y0);
    FGraphics->InverseScale = Distance > 0 ? std::numbers::sqrt2 / Distance : 1.0;
}

void TZOLCairoRender::SaveWorldTransform(XFORM& AState)
{
    // Outside a painting the identity is saved, so AState is filled in either way.
    const cairo_matrix_t M = [&] {
        cairo_matrix_t Identity;
        cairo_matrix_init_identity(&Identity);
        return FGraphics ? FGraphics->World : Identity;
    }();
    AState = zoXForm(float(M.xx), float(M.yx), float(M.xy), float(M.yy), float(M.x0), float(M.y0));
}

void TZOLCairoRender::RestoreWorldTransform(const XFORM& AState)
{
    SetWorldTransform(AState);
}

void TZOLCairoRender::ModifyWorldTransform(const XFORM& AXForm)
{
    if (!FGraphics) return;
    const cairo_matrix_t M = MatrixOf(AXForm), World = FGraphics->World;
    // The new transform acts before the existing one. With World scaling by 2, adding a shift of
    // 10 takes x = 1 to 11 and then to 22.
    cairo_matrix_multiply(&FGraphics->World, &M, &World);
    WorldChanged(true);
}

void TZOLCairoRender::SetWorldTransform(const XFORM& AXForm)
{
    if (!FGraphics) return;
    FGraphics->World = MatrixOf(AXForm);
    WorldChanged(true);
}

void TZOLCairoRender::TransformPoints(TPointF* APoints, Integer ACount)
{
    if (!FGraphics) return;
    // A negative count is treated as zero. Only World is applied, not the origin or the device
    // context's own mapping.
    for (TPointF& P : std::span(APoints, size_t(std::max(ACount, 0)))) {
        double X = P.X, Y = P.Y;
        cairo_matrix_transform_point(&FGraphics->World, &X, &Y);
        P = {float(X), float(Y)};
    }
}

void TZOLCairoRender::TranslateWorldTransform(float AOffsetX, float AOffsetY)
{
    if (!FGraphics) return;
    // The offset is in the units from before the world transform: at scale 2 an offset of 10 moves
    // the drawing by 20.
    cairo_matrix_translate(&FGraphics->World, AOffsetX, AOffsetY);
    WorldChanged(false);
}

// ---- Quality ----

void TZOLCairoRender::SetGeometrySmoothing(TZOLBoolean AValue)
{
    // The quality settings live in the painting's state, so they start from their defaults at each
    // BeginPaint, and setting them outside a painting has no effect. Here the default value counts
    // as off.
    if (FGraphics)
        FGraphics->Antialias = AValue == TZOLBoolean::True ? CAIRO_ANTIALIAS_GOOD : CAIRO_ANTIALIAS_NONE;
}

void TZOLCairoRender::SetImageInterpolation(TZOLBoolean AValue)
{
    if (!FGraphics) return;
    FGraphics->Filter = AValue == TZOLBoolean::True    ? CAIRO_FILTER_GOOD
                        : AValue == TZOLBoolean::False ? CAIRO_FILTER_NEAREST
                                                       : CAIRO_FILTER_BILINEAR;
}

void TZOLCairoRender::SetImagePixelOffset(Integer AValue)
{
    if (FGraphics) FGraphics->HalfPixelOffset = AValue == 1;
}

void TZOLCairoRender::DrawWithGdi(const TZOLGdiDrawProc& AProc)
{
    if (!FGraphics) return;
    cairo_surface_t* Target = cairo_get_target(FGraphics->Cairo);
    // Cairo may hold drawing back, so it is written out first for AProc to draw on top of it.
    cairo_surface_flush(Target);
    try {
        AProc(FGraphics->DC);
    } catch (...) {
        // AProc may have drawn something before it failed, so Cairo must be told of changed pixels
        // on this way out too.
        cairo_surface_mark_dirty(Target);
        throw;
    }
    cairo_surface_mark_dirty(Target);
}

// ---- The paint canvas ----

TZOLCairoPaintCanvas::TZOLCairoPaintCanvas() = default;

TZOLCairoPaintCanvas::~TZOLCairoPaintCanvas()
{
    // Ends every painting still open, nested ones included, so that each entry into the lock is
    // matched by a leave.
    while (IsPainting())
        EndPaint();
}

void TZOLCairoPaintCanvas::BeginPaint(HDC ADC)
{
    if (!ADC) throw EInvalidArgument(u"TZOLCairoPaintCanvas.BeginPaint(0)");
    // Made before the lock is entered, so if it throws, neither the lock nor the painting in
    // progress is affected.
    std::unique_ptr<TGraphics> Graphics = NewGraphics(ADC);
    // Held until the matching EndPaint, so another thread waits for the whole painting. A nested
    // BeginPaint on the same thread enters it once more.
    Lock().Enter();
    if (FGraphics) FOuter.push_back(std::move(FGraphics));
    FGraphics = std::move(Graphics);
}

void TZOLCairoPaintCanvas::BeginPaint(HDC ADC, const TRect&, const TRect&)
{
    BeginPaint(ADC);
}

void TZOLCairoPaintCanvas::EndPaint()
{
    // Without a painting the lock is not held by this canvas, so it must not be left either.
    if (!FGraphics) return;
    // The inner painting is flushed and freed before the outer one takes its place, and the lock
    // is left only after that.
    FGraphics.reset();
    if (!FOuter.empty()) {
        FGraphics = std::move(FOuter.back());
        FOuter.pop_back();
    }
    Lock().Leave();
}
