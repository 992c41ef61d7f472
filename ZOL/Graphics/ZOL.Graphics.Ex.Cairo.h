#pragma once

// The 2D render on Cairo: TZOLCairoRender paints through a Cairo context made over a device context's
// pixels (Graphics.Cairo.h), TZOLCairoPaintCanvas lets one shared instance paint nested. Beside them the
// plumbing that other Cairo drawing may share: the exception for Cairo failures, the caches of brushes,
// pens and fonts, the shared alpha attributes and the image drawing with tiling and edge correction.
//
// Modes, as the render's quality switches mean them:
// - geometry smoothing: Default and False draw aliased, True anti-aliased;
// - image interpolation: Default bilinear, False nearest pixel, True high quality;
// - pixel offset: with every mode but 1 (half a pixel) pixel centres lie on whole coordinates, so shapes
//   are drawn half a pixel down and to the right of where Cairo would put them; images are not moved.
// Cardinal splines are drawn as the Bézier curves through the same points.
//
// The caches and the shared alpha attributes are used from the GUI thread.

#include "ZOL.Graphics.Ex.h"

#include <cairo.h>

#include <array>
#include <memory>
#include <vector>

class ECairoException : public Exception
{
    RTL_CLASS(ECairoException, Exception)
public:
    // "Invalid operation in Cairo (Code: <AStatus>)": no context could be made on a device context
    // (CAIRO_STATUS_NULL_POINTER for an invalid one), or no font object.
    explicit ECairoException(cairo_status_t AStatus);

    [[nodiscard]] Integer ErrorCode() const noexcept { return FErrorCode; }

private:
    Integer FErrorCode;
};

// ---- Shared resources ----

// How an image is drawn: at Alpha, and with a usable TintColor in the tint's red, green and blue with
// the image's alpha (the tint's own alpha is not used).
struct TZOLCairoImageAttributes
{
    Byte Alpha = 255;
    TAlphaColor TintColor = claNone;
};

class TZOLCairoAlphaBlendAttributes
{
public:
    TZOLCairoAlphaBlendAttributes() = delete;

    // nullptr for 255; else the one shared attributes object, set to AAlpha.
    [[nodiscard]] static const TZOLCairoImageAttributes* Get(Byte AAlpha);
};

// A pen: its colour as a source, width and dash lengths.
struct TZOLCairoPen
{
    cairo_pattern_t* Source = nullptr;
    double Width = 1;
    std::vector<double> Dashes;
};

// Caches of 256 solid brushes, 64 pens and 16 fonts, made on a miss; the oldest entry goes first, and
// Flush drops them all (their Cairo and font objects with them).
class TZOLCairoResourcesCache
{
public:
    TZOLCairoResourcesCache() = delete;

    [[nodiscard]] static cairo_pattern_t* GetSolidBrush(TAlphaColor AColor);
    [[nodiscard]] static const TZOLCairoPen& GetPen(TAlphaColor AColor, float AWidth,
                                                    TZOL2DRenderStrokeStyle AStyle);
    // The font object of the font's LOGFONT; a family that is not installed is replaced by "Tahoma"
    // (which falls back to the default face where that is missing too).
    [[nodiscard]] static HFONT GetFont(TFont* AFont);
    static void Flush();
};

// ---- Image drawing ----

// A Cairo image over AWidth x AHeight pixels with a stride of AWidth * 4 (premultiplied for
// CAIRO_FORMAT_ARGB32, the alpha byte unused for CAIRO_FORMAT_RGB24), which must outlive it; nullptr
// on failure.
[[nodiscard]] cairo_surface_t* zoCairoCreateBitmap(Integer AWidth, Integer AHeight, void* ABits,
                                                   cairo_format_t AFormat);
// ASourceRect of the image into ADestRect (user space). With ATile and a size that differs, the source
// repeats from the destination's top-left corner; otherwise it is stretched, its edge pixels repeated
// outward so that the stretched edges do not fade. Nothing when either rectangle has no area.
void zoCairoDrawImage(cairo_t* ACairo, cairo_surface_t* AImage, const TZOLCairoImageAttributes* AAttributes,
                      const TRect& ADestRect, const TRect& ASourceRect, bool ATile,
                      cairo_filter_t AFilter = CAIRO_FILTER_BILINEAR);
// The same at AAlpha, through the shared alpha attributes.
void zoCairoDrawImage(cairo_t* ACairo, cairo_surface_t* AImage, const TRect& ADestRect,
                      const TRect& ASourceRect, bool ATile, Byte AAlpha,
                      cairo_filter_t AFilter = CAIRO_FILTER_BILINEAR);

// ---- Render resources ----

class TZOLCairoRenderImage : public TZOL2DRenderImage
{
    RTL_CLASS(TZOLCairoRenderImage, TZOL2DRenderImage)
public:
    // Takes over ASurface.
    TZOLCairoRenderImage(TZOL2DRender* AOwner, cairo_surface_t* ASurface);
    ~TZOLCairoRenderImage() override;

    [[nodiscard]] cairo_surface_t* Surface() const noexcept { return FSurface; }

private:
    cairo_surface_t* FSurface;
};

// Figures kept as the Cairo calls that draw them, filled even-odd.
class TZOLCairoRenderPath : public TZOL2DRenderPath
{
    RTL_CLASS(TZOLCairoRenderPath, TZOL2DRenderPath)
public:
    using TZOL2DRenderPath::TZOL2DRenderPath;

    void AddArc(float ACenterX, float ACenterY, float ARadiusX, float ARadiusY, float AStartAngle,
                float ASweepAngle) override;
    void AddLine(float X1, float Y1, float X2, float Y2) override;
    void FigureClose() override;
    void FigureStart() override;

    // Adds the figures to ACairo's path, in its user space.
    void AppendTo(cairo_t* ACairo) const;

private:
    struct TStep
    {
        enum class TKind : Byte
        {
            Start,
            Line,
            // Centre, radii and the start and end parameters of the unit circle scaled to the radii.
            Arc,
            ArcNegative,
            Close
        };
        TKind Kind;
        std::array<double, 6> Values{};
    };
    std::vector<TStep> FSteps;
};

// ---- The render ----

class TZOLCairoRender : public TImplements<TZOL2DRender, IZOL2DRenderGdiCompatible>
{
    RTL_CLASS(TZOLCairoRender, TZOL2DRender)
public:
    TZOLCairoRender();
    ~TZOLCairoRender() override;

    using TZOL2DRender::BeginPaint;
    using TZOL2DRender::CreateImage;
    using TZOL2DRender::DrawEllipse;
    using TZOL2DRender::DrawImage;
    using TZOL2DRender::DrawLines;
    using TZOL2DRender::DrawRectangle;
    using TZOL2DRender::FillEllipse;
    using TZOL2DRender::FillRectangle;

    // Painting: EInvalidGraphicOperation "Render is already in paint stage" while painting; the
    // rectangles are not used.
    void BeginPaint(HDC ADC, const TRect& ABoxRect, const TRect& AClipRect) override;
    void EndPaint() override;
    [[nodiscard]] UnicodeString GetDescription() override;
    // "Cairo".
    [[nodiscard]] UnicodeString GetName() override;
    [[nodiscard]] bool IsPainting() const noexcept { return FGraphics != nullptr; }

    // Clipping
    [[nodiscard]] bool IntersectClipRect(const TRect& R, TZOL2DRenderSavedClip*& AData) override;
    void RestoreClipRegion(TZOL2DRenderSavedClip* AData) override;
    [[nodiscard]] bool IsVisible(const TRect& R) override;

    // Curves, ellipses and lines
    void DrawCurve(TAlphaColor AColor, std::span<const TPoint> APoints, float ATension,
                   float AWidth) override;
    void FillCurve(TAlphaColor AColor, std::span<const TPoint> APoints, float ATension) override;
    void DrawEllipse(float X1, float Y1, float X2, float Y2, TAlphaColor AColor, float AWidth,
                     TZOL2DRenderStrokeStyle AStyle) override;
    void FillEllipse(float X1, float Y1, float X2, float Y2, TAlphaColor AColor) override;
    void DrawLine(float X1, float Y1, float X2, float Y2, TAlphaColor AColor, float AWidth,
                  TZOL2DRenderStrokeStyle AStyle) override;
    void DrawLines(const TPoint* APoints, Integer ACount, TAlphaColor AColor, float AWidth,
                   TZOL2DRenderStrokeStyle AStyle) override;

    // Images: straight-alpha pixels (afDefined) are drawn from a premultiplied copy, also with
    // ioReference.
    [[nodiscard]] TZOL2DRenderImage* CreateImage(void* ABits, Integer AWidth, Integer AHeight,
                                                 TAlphaFormat AFormat,
                                                 TZOL2DRenderImageOwnership AOwnership) override;
    void DrawImage(TZOL2DRenderImage* AImage, const TRect& ATargetRect, const TRect& ASourceRect,
                   Byte AAlpha) override;
    void DrawImage(TZOL2DRenderImage* AImage, const TRect& ATargetRect, const TRect& ASourceRect,
                   TZOL2DRenderImageAttributes* AAttributes) override;
    // One fill with the repeated source.
    void TileImage(TZOL2DRenderImage* AImage, const TRect& ATargetRect, const TRect& ASourceRect,
                   TZOL2DRenderImageAttributes* AAttributes) override;

    // Rectangles: outlines keep inside the rectangle at any scale (the right and bottom edges move in by
    // one pixel in device units).
    void DrawRectangle(float X1, float Y1, float X2, float Y2, TAlphaColor AColor, float AWidth,
                       TZOL2DRenderStrokeStyle AStyle) override;
    void FillHatchRectangle(const TRect& R, TAlphaColor AColor1, TAlphaColor AColor2, Integer ASize) override;
    void FillRectangle(float X1, float Y1, float X2, float Y2, TAlphaColor AColor) override;
    void FillRectangleByGradient(const TRect& R, TAlphaColor AColor1, TAlphaColor AColor2,
                                 bool AVertical) override;

    // Text
    void MeasureText(const UnicodeString& AText, TFont* AFont, TRect& R, bool AWordWrap) override;
    void DrawText(const UnicodeString& AText, const TRect& R, TAlphaColor AColor, TFont* AFont,
                  TAlignment AHorzAlign, TVerticalAlignment AVertAlign, bool AWordWrap) override;

    // Paths and polygons
    [[nodiscard]] TZOL2DRenderPath* CreatePath() override;
    void DrawPath(TZOL2DRenderPath* APath, TAlphaColor AColor, float AWidth,
                  TZOL2DRenderStrokeStyle AStyle) override;
    void FillPath(TZOL2DRenderPath* APath, TAlphaColor AColor) override;
    void DrawPolygon(std::span<const TPoint> APoints, TAlphaColor AColor, float AWidth,
                     TZOL2DRenderStrokeStyle AStyle) override;
    void FillPolygon(std::span<const TPoint> APoints, TAlphaColor AColor) override;

    // World transform
    void SaveWorldTransform(XFORM& AState) override;
    void RestoreWorldTransform(const XFORM& AState) override;
    void ModifyWorldTransform(const XFORM& AXForm) override;
    void SetWorldTransform(const XFORM& AXForm) override;
    void TransformPoints(TPointF* APoints, Integer ACount) override;
    void TranslateWorldTransform(float AOffsetX, float AOffsetY) override;

    // Quality
    void SetGeometrySmoothing(TZOLBoolean AValue) override;
    void SetImageInterpolation(TZOLBoolean AValue) override;
    void SetImagePixelOffset(Integer AValue) override;

    // GDI drawing on the device context painted on, with what Cairo drew so far in its pixels.
    void DrawWithGdi(const TZOLGdiDrawProc& AProc) override;

protected:
    // One paint: the Cairo context on a device context and the state that belongs to it.
    struct TGraphics;
    [[nodiscard]] static std::unique_ptr<TGraphics> NewGraphics(HDC ADC);
    // The paint in progress; nullptr outside painting.
    std::unique_ptr<TGraphics> FGraphics;

private:
    // What a drawing call draws in: shapes in the pixel offset's grid, images and text on Cairo's.
    enum class TSpace : Byte
    {
        Shapes,
        Images
    };
    // The context with its user space set for ASpace (the world transform, the origin subtracted);
    // nullptr outside painting.
    [[nodiscard]] cairo_t* Prepare(TSpace ASpace) const;
    [[nodiscard]] cairo_t* PrepareShape(TAlphaColor AColor) const;
    void Stroke(cairo_t* ACairo, TAlphaColor AColor, float AWidth, TZOL2DRenderStrokeStyle AStyle) const;
    void Fill(cairo_t* ACairo, TAlphaColor AColor, cairo_fill_rule_t ARule) const;
    void AddPolyline(cairo_t* ACairo, std::span<const TPoint> APoints, bool AClosed) const;
    void AddCurve(cairo_t* ACairo, std::span<const TPoint> APoints, float ATension, bool AClosed) const;
    void AddEllipse(cairo_t* ACairo, float X1, float Y1, float X2, float Y2) const;
    // AImage's part into ATargetRect when the image is valid for this render.
    void DrawImageWith(TZOL2DRenderImage* AImage, const TRect& ATargetRect, const TRect& ASourceRect,
                       const TZOLCairoImageAttributes* AAttributes, bool ATile);
    void WorldChanged(bool AUpdateInverseScale);
};

// The render that nests: each BeginPaint takes the render's lock and pushes the paint in progress,
// each EndPaint pops it and gives the lock back, so one instance paints for one thread at a time and
// may nest on that thread.
class TZOLCairoPaintCanvas final : public TZOLCairoRender
{
    RTL_CLASS(TZOLCairoPaintCanvas, TZOLCairoRender)
public:
    TZOLCairoPaintCanvas();
    ~TZOLCairoPaintCanvas() override;

    using TZOLCairoRender::BeginPaint;

    // EInvalidArgument "TZOLCairoPaintCanvas.BeginPaint(0)" for no device context.
    void BeginPaint(HDC ADC) override;
    void BeginPaint(HDC ADC, const TRect& ABoxRect, const TRect& AClipRect) override;
    void EndPaint() override;

private:
    std::vector<std::unique_ptr<TGraphics>> FOuter;
};
