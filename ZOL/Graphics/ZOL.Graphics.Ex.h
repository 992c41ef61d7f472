#pragma once

// The abstract 2D render: anti-aliased, alpha-aware drawing (translucent fills, rounded rectangles,
// gradients, images with opacity or tint, text, world transforms) behind one interface, whatever draws
// underneath. Drawing code addresses TZOL2DRender only; the process-wide instance is Default2DRender().
//
// Painting happens between BeginPaint and EndPaint on a device context or canvas. Coordinates are in
// the target's logical space; the render subtracts its Origin from every coordinate it is given (the
// render's counterpart of a device context's window origin). Colours are alpha colours: either marker
// (claNone, claDefault) draws nothing.
//
// Resources (images, image attributes, paths) are made by a render, owned by whoever asked for them and
// valid only for that render while its Id is the one they were made under: a render ignores resources
// that are not valid for it.

#include "ZOL.Geometry.h"
#include "ZOL.Graphics.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.Common.h"

#include "RTL.Classes.h"

#include <span>

class TZOL2DRender;
class TZOLImage;

RTL_ENUM(TZOL2DRenderImageOwnership, ioCopy, ioReference, ioTake);
RTL_ENUM(TZOL2DRenderStrokeStyle, ssSolid, ssDash, ssDot, ssDashDot, ssDashDotDot);

// ---- Resources ----

class TZOL2DRenderResource : public TObject
{
    RTL_CLASS(TZOL2DRenderResource, TObject)
public:
    explicit TZOL2DRenderResource(TZOL2DRender* AOwner);

    // Detaches the resource from its render: it is then valid for none.
    virtual void Release();

    [[nodiscard]] TZOL2DRender* Owner() const noexcept { return FOwner; }
    [[nodiscard]] Integer OwnerId() const noexcept { return FOwnerId; }

private:
    TZOL2DRender* FOwner;
    Integer FOwnerId;
};

// An image made by a render. Source and Bits are what the image keeps alive for its pixels and frees
// with itself: an object taken over (a bitmap, an image) and a block from malloc (a private copy, or a
// buffer taken over).
class TZOL2DRenderImage : public TZOL2DRenderResource
{
    RTL_CLASS(TZOL2DRenderImage, TZOL2DRenderResource)
public:
    TZOL2DRenderImage(TZOL2DRender* AOwner, Integer AWidth, Integer AHeight);
    ~TZOL2DRenderImage() override;

    [[nodiscard]] Integer Width() const noexcept { return FWidth; }
    [[nodiscard]] Integer Height() const noexcept { return FHeight; }
    [[nodiscard]] TObject* Source() const noexcept { return FSource; }
    void SetSource(TObject* ASource);
    [[nodiscard]] void* Bits() const noexcept { return FBits; }
    void SetBits(void* ABits);

private:
    Integer FWidth;
    Integer FHeight;
    TObject* FSource = nullptr;
    void* FBits = nullptr;
};

// How an image is drawn: at a constant opacity, and with a usable tint colour every drawn pixel takes
// the tint's red, green and blue and keeps its own alpha (the tint's alpha is not used).
class TZOL2DRenderImageAttributes : public TZOL2DRenderResource
{
    RTL_CLASS(TZOL2DRenderImageAttributes, TZOL2DRenderResource)
public:
    using TZOL2DRenderResource::TZOL2DRenderResource;

    [[nodiscard]] Byte Alpha() const noexcept { return FAlpha; }
    virtual void SetAlpha(Byte AValue) { FAlpha = AValue; }
    [[nodiscard]] TAlphaColor TintColor() const noexcept { return FTintColor; }
    virtual void SetTintColor(TAlphaColor AValue) { FTintColor = AValue; }

private:
    Byte FAlpha = 255;
    TAlphaColor FTintColor = claNone;
};

// A list of figures. Angles are in degrees, clockwise on the screen; an arc is a part of the ellipse
// with the given centre and radii.
class TZOL2DRenderPath : public TZOL2DRenderResource
{
    RTL_CLASS(TZOL2DRenderPath, TZOL2DRenderResource)
public:
    using TZOL2DRenderResource::TZOL2DRenderResource;

    virtual void AddArc(float ACenterX, float ACenterY, float ARadiusX, float ARadiusY, float AStartAngle,
                        float ASweepAngle) = 0;
    virtual void AddLine(float X1, float Y1, float X2, float Y2) = 0;
    // A closed figure of the four sides.
    virtual void AddRect(const TRectF& R);
    virtual void FigureClose() = 0;
    virtual void FigureStart() = 0;

    // A closed figure of four lines and four quarter arcs; the radii are limited to a third of R's width
    // and height, and a radius of 0 gives AddRect.
    void AddRoundRect(const TRectF& R, float ARadiusX, float ARadiusY);
};

// Clip state that IntersectClipRect saves and RestoreClipRegion puts back and frees.
class TZOL2DRenderSavedClip
{
public:
    virtual ~TZOL2DRenderSavedClip() = default;
};

// Runs GDI drawing on a device context of the render's current target.
using TZOLGdiDrawProc = TProc<HDC>;

struct IZOL2DRenderGdiCompatible : public IInterface
{
    RTL_INTERFACE(IZOL2DRenderGdiCompatible, IInterface, "{D4065B50-E628-4E99-AD58-DF771293C551}")
    virtual void DrawWithGdi(const TZOLGdiDrawProc& AProc) = 0;
};

// ---- The render ----

class TZOL2DRender : public TZOLUnknownObject
{
    RTL_CLASS(TZOL2DRender, TZOLUnknownObject)
public:
    TZOL2DRender();
    ~TZOL2DRender() override;

    // Random(MaxInt) + 1: 1 to 0x7FFFFFFF.
    [[nodiscard]] Integer Id() const noexcept { return FId; }
    // Held from BeginPaint to EndPaint by implementations that paint for several threads on one instance.
    [[nodiscard]] TZOLCriticalSection& Lock() const noexcept { return *FLock; }
    [[nodiscard]] TPoint Origin() const noexcept { return FOrigin; }

    // Painting
    // The device context's clip box as both rectangles.
    virtual void BeginPaint(HDC ADC);
    virtual void BeginPaint(HDC ADC, const TRect& ABoxRect, const TRect& AClipRect) = 0;
    virtual void BeginPaint(TCanvas* ACanvas);
    virtual void EndPaint() = 0;
    [[nodiscard]] virtual UnicodeString GetDescription() = 0;
    [[nodiscard]] virtual UnicodeString GetName() = 0;

    // Clipping
    // When R is visible: the clip is saved in AData and narrowed to R. Answers whether R is visible;
    // AData is nullptr when it is not.
    [[nodiscard]] virtual bool IntersectClipRect(const TRect& R, TZOL2DRenderSavedClip*& AData) = 0;
    // Puts back the clip saved by IntersectClipRect and frees AData.
    virtual void RestoreClipRegion(TZOL2DRenderSavedClip* AData) = 0;
    [[nodiscard]] virtual bool IsVisible(const TRect& R) = 0;

    // Curves, ellipses and lines
    // Through the points; the base draws the lines between them and does not use the tension.
    virtual void DrawCurve(TAlphaColor AColor, std::span<const TPoint> APoints, float ATension, float AWidth);
    // The closed curve through the points, filled; the base fills the polygon.
    virtual void FillCurve(TAlphaColor AColor, std::span<const TPoint> APoints, float ATension);
    virtual void DrawEllipse(float X1, float Y1, float X2, float Y2, TAlphaColor AColor, float AWidth,
                             TZOL2DRenderStrokeStyle AStyle) = 0;
    virtual void FillEllipse(float X1, float Y1, float X2, float Y2, TAlphaColor AColor) = 0;
    virtual void DrawLine(float X1, float Y1, float X2, float Y2, TAlphaColor AColor, float AWidth,
                          TZOL2DRenderStrokeStyle AStyle) = 0;
    virtual void DrawLines(const TPoint* APoints, Integer ACount, TAlphaColor AColor, float AWidth,
                           TZOL2DRenderStrokeStyle AStyle) = 0;

    // Images
    // nullptr for no pixels or a side below 1. Bits of ioTake come from malloc.
    [[nodiscard]] virtual TZOL2DRenderImage* CreateImage(void* ABits, Integer AWidth, Integer AHeight,
                                                         TAlphaFormat AFormat,
                                                         TZOL2DRenderImageOwnership AOwnership) = 0;
    // nullptr for an empty bitmap; the pixels are premultiplied. ioTake uses the bitmap's pixels and
    // frees the bitmap with the image.
    [[nodiscard]] virtual TZOL2DRenderImage* CreateImage(TZOLDib* ADib,
                                                         TZOL2DRenderImageOwnership AOwnership);
    // nullptr for an empty image; the pixels in the image's own format (opaque, straight or premultiplied),
    // EInvalidArgument "Unexpected pixel format" for another. ioTake frees the image with the image made.
    [[nodiscard]] virtual TZOL2DRenderImage* CreateImage(TZOLImage* AImage,
                                                         TZOL2DRenderImageOwnership AOwnership);
    // Owned by the caller.
    [[nodiscard]] virtual TZOL2DRenderImageAttributes* CreateImageAttributes();
    // The whole bitmap into ATargetRect at full opacity. With ACache, the image it holds is reused while
    // it is valid for this render, else freed and replaced; without, a temporary image is made.
    virtual void DrawImage(TZOLDib* ADib, const TRect& ATargetRect, TZOL2DRenderImage** ACache);
    virtual void DrawImage(TZOL2DRenderImage* AImage, const TRect& ATargetRect, const TRect& ASourceRect,
                           Byte AAlpha) = 0;
    virtual void DrawImage(TZOL2DRenderImage* AImage, const TRect& ATargetRect, const TRect& ASourceRect,
                           TZOL2DRenderImageAttributes* AAttributes) = 0;
    // ASourceRect repeated from ATargetRect's top-left corner in rows and columns, the last ones clipped.
    virtual void TileImage(TZOL2DRenderImage* AImage, const TRect& ATargetRect, const TRect& ASourceRect,
                           TZOL2DRenderImageAttributes* AAttributes);

    // Rectangles
    virtual void DrawRectangle(float X1, float Y1, float X2, float Y2, TAlphaColor AColor, float AWidth,
                               TZOL2DRenderStrokeStyle AStyle) = 0;
    // A checkerboard of ASize-pixel cells anchored at the coordinate origin, AColor2 in the cell at (0, 0).
    virtual void FillHatchRectangle(const TRect& R, TAlphaColor AColor1, TAlphaColor AColor2,
                                    Integer ASize) = 0;
    virtual void FillRectangle(float X1, float Y1, float X2, float Y2, TAlphaColor AColor) = 0;
    virtual void FillRectangleByGradient(const TRect& R, TAlphaColor AColor1, TAlphaColor AColor2,
                                         bool AVertical) = 0;

    // Text
    // R becomes the bounding box of the text laid out from R's top-left corner (in R's width with
    // AWordWrap).
    virtual void MeasureText(const UnicodeString& AText, TFont* AFont, TRect& R, bool AWordWrap) = 0;
    virtual void DrawText(const UnicodeString& AText, const TRect& R, TAlphaColor AColor, TFont* AFont,
                          TAlignment AHorzAlign, TVerticalAlignment AVertAlign, bool AWordWrap) = 0;

    // Paths and polygons
    [[nodiscard]] virtual TZOL2DRenderPath* CreatePath() = 0;
    virtual void DrawPath(TZOL2DRenderPath* APath, TAlphaColor AColor, float AWidth,
                          TZOL2DRenderStrokeStyle AStyle) = 0;
    virtual void FillPath(TZOL2DRenderPath* APath, TAlphaColor AColor) = 0;
    // FillPolygon, then DrawPolygon.
    virtual void Polygon(std::span<const TPoint> APoints, TAlphaColor AFillColor, TAlphaColor AStrokeColor,
                         float AStrokeWidth, TZOL2DRenderStrokeStyle AStrokeStyle);
    virtual void DrawPolygon(std::span<const TPoint> APoints, TAlphaColor AColor, float AWidth,
                             TZOL2DRenderStrokeStyle AStyle) = 0;
    virtual void FillPolygon(std::span<const TPoint> APoints, TAlphaColor AColor) = 0;

    // World transform: applied to coordinates after the origin is subtracted; changes multiply the
    // transform by a matrix applied first (prepended).
    virtual void SaveWorldTransform(XFORM& AState) = 0;
    virtual void RestoreWorldTransform(const XFORM& AState) = 0;
    virtual void ModifyWorldTransform(const XFORM& AXForm) = 0;
    virtual void ScaleWorldTransform(float AScaleX, float AScaleY);
    virtual void SetWorldTransform(const XFORM& AXForm) = 0;
    virtual void TransformPoints(TPointF* APoints, Integer ACount) = 0;
    virtual void TranslateWorldTransform(float AOffsetX, float AOffsetY);

    // Origin: drawing at (0, 0) after MoveWindowOrg(DX, DY) lands at (DX, DY). Answers the previous one.
    virtual TPoint MoveWindowOrg(Integer DX, Integer DY);
    virtual void RestoreWindowOrg(const TPoint& AOrigin);

    // Quality: Default leaves the implementation's default. Pixel offsets: 0 default, 1 half a pixel
    // (pixel centres at .5), 2 none, 3 high speed.
    virtual void SetGeometrySmoothing(TZOLBoolean AValue);
    virtual void SetImageInterpolation(TZOLBoolean AValue);
    virtual void SetImagePixelOffset(Integer AValue);

    // The same with whole-pixel rectangles and arrays.
    void DrawEllipse(const TRect& R, TAlphaColor AColor, float AWidth, TZOL2DRenderStrokeStyle AStyle);
    void FillEllipse(const TRect& R, TAlphaColor AColor);
    void DrawRectangle(const TRect& R, TAlphaColor AColor, float AWidth, TZOL2DRenderStrokeStyle AStyle);
    void FillRectangle(const TRect& R, TAlphaColor AColor);
    // Nothing for no points.
    void DrawLines(std::span<const TPoint> APoints, TAlphaColor AColor, float AWidth,
                   TZOL2DRenderStrokeStyle AStyle);
    // FillRectangle, then DrawRectangle.
    void Rectangle(const TRect& R, TAlphaColor AFillColor, TAlphaColor AStrokeColor, float AStrokeWidth,
                   TZOL2DRenderStrokeStyle AStrokeStyle);
    // The whole image.
    void DrawImage(TZOL2DRenderImage* AImage, const TRect& ATargetRect, Byte AAlpha);
    // Made by this render under its current Id.
    [[nodiscard]] bool IsValid(const TZOL2DRenderResource* AResource) const;

private:
    Integer FId;
    TZOLCriticalSection* FLock;
    TPoint FOrigin;
};

// The process-wide render that the drawing helpers, the menus and the painting code of the controls draw
// through with BeginPaint ... EndPaint: one nesting paint canvas, made on first use and kept for the
// life of the process. It paints for one thread at a time.
[[nodiscard]] TZOL2DRender* Default2DRender();
