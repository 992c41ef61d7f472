#pragma once

// Render buffers: the 32-bit premultiplied surfaces that skin windows, their items and animations draw
// into. The abstract TVOZRenderBuffer fixes the drawing operations (clipping, a movable origin, textures,
// fills, text and blended copies); TVOZRenderBufferWin32 carries them out on a device context over the
// pixels, with the shared 2D render for anti-aliased shapes. Coordinates are logical: they move with
// MoveOrigin. Every buffer the engine makes is of the class in VOZRenderBufferClass.
//
// Masked painting (PaintMasked) draws an item into a buffer of its own, which the item keeps between
// paints (the cache), multiplies it by a mask taken from one frame of a texture, and blends it back.

#include "ZOL.Graphics.Fonts.h"
#include "ZOL.Graphics.h"

#include <functional>
#include <optional>
#include <span>

class TCanvas;
class TVOZRenderBuffer;
class TVOZTexture;
class TZOLResourceTexture;
class TZOLTextLayout;
class TZOLTextLayoutRender;

using TVOZRenderBufferClass = TClassOf<TVOZRenderBuffer>;
using TVOZRenderBufferProc = std::function<void(TVOZRenderBuffer* ABuffer)>;
using TVOZRenderBufferLayerProc = std::function<void(TVOZRenderBuffer* ABuffer, Integer ALayer)>;
using TVOZRenderBufferRectProc = std::function<void(TVOZRenderBuffer* ABuffer, const TRect& R)>;
using TVOZRenderBufferPointProc = std::function<void(TVOZRenderBuffer* ABuffer, const TPoint& APoint)>;
using TVOZCanvasProc = std::function<void(TCanvas* ACanvas)>;

// Shrinking and enlarging in StretchDrawTo interpolate (on) or take the nearest pixel (off).
inline bool VOZHighQualityScaling = true;

// A side above this raises ENotEnoughGraphicResources instead of allocating.
inline constexpr Integer VOZMaxRenderBufferSide = 8200;

// The clip saved by IntersectClip; RestoreClip puts it back.
using TVOZSavedClip = HRGN;

class TVOZRenderBuffer : public TZOLBaseDib
{
    RTL_CLASS(TVOZRenderBuffer, TZOLBaseDib)
public:
    ~TVOZRenderBuffer() override;

    // Copies, replacing the pixels; stretched when the sizes differ.
    virtual void CopyRect(TVOZRenderBuffer* ASource, const TRect& ASourceRect, const TRect& ADestRect) = 0;
    // The whole of ADib or ASource over ADestRect at per-pixel and constant alpha.
    virtual void DrawDib(const TRect& ADestRect, TZOLDib* ADib, Byte AAlpha) = 0;
    virtual void DrawBuffer(const TRect& ADestRect, TVOZRenderBuffer* ASource, Byte AAlpha) = 0;
    // ASource combined into ADestRect by the layer blend of AMode (bmNormal: DrawBuffer), stretched first
    // when its size differs from the rectangle's. The blend works on a copy of the rectangle: in ACache
    // when given (made or resized here and kept by the caller for the next paint), else a buffer of its own.
    virtual void DrawBlended(const TRect& ADestRect, TVOZRenderBuffer* ASource, Byte AAlpha,
                             TZOLBlendMode AMode, TVOZRenderBuffer** ACache = nullptr);
    virtual void DrawTexture(const TRect& R, TZOLResourceTexture* ATexture, Integer AFrameIndex,
                             Byte AAlpha) = 0;
    // AProc draws on the canvas within AClipRect; AMakeOpaque then gives the visible clip box alpha 255.
    virtual void DrawWithCanvas(const TRect& AClipRect, bool AMakeOpaque, const TVOZCanvasProc& AProc) = 0;
    virtual void DrawTextLayout(const TRect& R, TZOLTextLayout* ALayout, const TPoint& AOrigin) = 0;
    // DrawText32 and DrawText32Duplicated on the buffer's canvas.
    virtual void DrawText(const TRect& R, const UnicodeString& AText, TZOLFont* AFont,
                          TAlignment AHorzAlignment, TVerticalAlignment AVertAlignment,
                          bool AEndEllipsis) = 0;
    virtual void DrawTextDuplicated(const TRect& R, const UnicodeString& AText, const TPoint& ATextOffset,
                                    Integer ADuplicateOffset, TZOLFont* AFont) = 0;
    // The shared text-layout render of the measuring canvas.
    [[nodiscard]] virtual TZOLTextLayoutRender* GetTextRender() = 0;
    virtual void FillPolygon(std::span<const TPoint> APoints, TAlphaColor AColor) = 0;
    virtual void FillRectangle(const TRect& R, TAlphaColor AColor) = 0;
    virtual void FillRectangleWithFrame(const TRect& R, TAlphaColor AFillColor, TAlphaColor AFrameColor) = 0;
    // Within the region (logical coordinates): R filled with AColor, or frame AFrameIndex of a texture with
    // an image.
    virtual void FillRegion(const TRect& R, HRGN ARegion, TAlphaColor AColor, TZOLResourceTexture* ATexture,
                            Integer AFrameIndex = 0) = 0;
    // The rectangles of ARegionData are offset by R's top-left corner.
    virtual void FillRegionData(const TRect& R, const TZOLRegionData* ARegionData, TAlphaColor AColor,
                                TZOLResourceTexture* ATexture) = 0;
    // When some of R is visible: saves the clip in ASaved, narrows it to R, answers the new clip box in
    // AClipBox (when given) and true. Else false with nothing saved: do not call RestoreClip then.
    [[nodiscard]] virtual bool IntersectClip(const TRect& R, TVOZSavedClip& ASaved,
                                             TRect* AClipBox = nullptr) = 0;
    virtual void RestoreClip(TVOZSavedClip ASaved) = 0;
    // False without pixels.
    [[nodiscard]] virtual bool RectVisible(const TRect& R) = 0;
    // Later drawing lands DX, DY further; answers the previous origin.
    virtual TPoint MoveOrigin(Integer DX, Integer DY) = 0;
    virtual void RestoreOrigin(const TPoint& AOrigin) = 0;
    // The whole buffer into the whole of ATarget, replacing its pixels (VOZHighQualityScaling).
    void StretchDrawTo(TVOZRenderBuffer* ATarget)
    {
        if (ATarget) StretchDrawTo(ATarget, {}, ATarget->GetClientRect());
    }
    // The whole buffer stretched to ATarget's size and moved by AOffset; only its pixels that fall in
    // ATargetRect are replaced, with the same values the whole stretch gives them.
    virtual void StretchDrawTo(TVOZRenderBuffer* ATarget, const TPoint& AOffset, const TRect& ATargetRect) = 0;

    // The picture StretchDrawTo gives a buffer of twice this size, drawn at ADC's logical (0, 0) as
    // BitBlt (ABlend false) or AlphaBlend with the source's alpha (true) would draw it, without that
    // buffer. With AGround (opaque) the blend goes over that colour, as if it filled the picture's
    // rectangle first, and the context's pixels there are not read. False, with nothing drawn, when
    // scaling takes the nearest pixel or ADC is not a context.
    bool DrawDoubled(HDC ADC, bool ABlend, const std::optional<TAlphaColor>& AGround = {});

    // Helpers
    void CopyFrom(TVOZRenderBuffer* ASource, const TRect& ASourceRect, const TPoint& ADestPoint);
    void DrawTextureClipped(const TRect& R, TZOLResourceTexture* ATexture, Integer AFrameIndex,
                            const TRect& AClipRect);
    void FillRectangleClipped(const TRect& R, TAlphaColor AColor, const TRect& AClipRect);

    // Made on first use; its Frame is the texture frame it was built from (-1: build again).
    [[nodiscard]] TZOLDibMask* Mask();
    // How many times a mask has been built (PrepareMask), for tests and benchmarks.
    [[nodiscard]] Integer MaskBuildCount() const noexcept { return FMaskBuildCount; }

protected:
    TVOZRenderBuffer() = default;

private:
    friend void PrepareMask(TVOZRenderBuffer* ABuffer, TVOZTexture* ATexture, Integer AFrameIndex);

    TZOLDibMask* FMask = nullptr;
    Integer FMaskBuildCount = 0;
};

// The buffer on a memory device context with a DIB section of the pixels selected into it.
class TVOZRenderBufferWin32 final : public TVOZRenderBuffer
{
    RTL_CLASS(TVOZRenderBufferWin32, TVOZRenderBuffer)
public:
    TVOZRenderBufferWin32(Integer AWidth, Integer AHeight);
    ~TVOZRenderBufferWin32() override;

    void CopyRect(TVOZRenderBuffer* ASource, const TRect& ASourceRect, const TRect& ADestRect) override;
    void DrawDib(const TRect& ADestRect, TZOLDib* ADib, Byte AAlpha) override;
    void DrawBuffer(const TRect& ADestRect, TVOZRenderBuffer* ASource, Byte AAlpha) override;
    // With a cache and a clip that lets all of ADestRect through, the pixels under it are copied row by
    // row, without the device context.
    void DrawBlended(const TRect& ADestRect, TVOZRenderBuffer* ASource, Byte AAlpha, TZOLBlendMode AMode,
                     TVOZRenderBuffer** ACache = nullptr) override;
    void DrawTexture(const TRect& R, TZOLResourceTexture* ATexture, Integer AFrameIndex,
                     Byte AAlpha) override;
    void DrawWithCanvas(const TRect& AClipRect, bool AMakeOpaque, const TVOZCanvasProc& AProc) override;
    void DrawTextLayout(const TRect& R, TZOLTextLayout* ALayout, const TPoint& AOrigin) override;
    void DrawText(const TRect& R, const UnicodeString& AText, TZOLFont* AFont, TAlignment AHorzAlignment,
                  TVerticalAlignment AVertAlignment, bool AEndEllipsis) override;
    void DrawTextDuplicated(const TRect& R, const UnicodeString& AText, const TPoint& ATextOffset,
                            Integer ADuplicateOffset, TZOLFont* AFont) override;
    [[nodiscard]] TZOLTextLayoutRender* GetTextRender() override;
    void FillPolygon(std::span<const TPoint> APoints, TAlphaColor AColor) override;
    void FillRectangle(const TRect& R, TAlphaColor AColor) override;
    void FillRectangleWithFrame(const TRect& R, TAlphaColor AFillColor, TAlphaColor AFrameColor) override;
    void FillRegion(const TRect& R, HRGN ARegion, TAlphaColor AColor, TZOLResourceTexture* ATexture,
                    Integer AFrameIndex) override;
    void FillRegionData(const TRect& R, const TZOLRegionData* ARegionData, TAlphaColor AColor,
                        TZOLResourceTexture* ATexture) override;
    [[nodiscard]] bool IntersectClip(const TRect& R, TVOZSavedClip& ASaved,
                                     TRect* AClipBox = nullptr) override;
    void RestoreClip(TVOZSavedClip ASaved) override;
    [[nodiscard]] bool RectVisible(const TRect& R) override;
    TPoint MoveOrigin(Integer DX, Integer DY) override;
    void RestoreOrigin(const TPoint& AOrigin) override;
    using TVOZRenderBuffer::StretchDrawTo;
    void StretchDrawTo(TVOZRenderBuffer* ATarget, const TPoint& AOffset, const TRect& ATargetRect) override;

    // Nil without pixels.
    [[nodiscard]] TCanvas* Canvas() const noexcept { return FCanvas; }
    [[nodiscard]] HDC Handle() const noexcept { return FHandle; }

protected:
    void CreateHandles() override;
    void FreeHandles() override;

private:
    // Runs AWork with the shared 2D render painting on this buffer.
    template <class F> void Paint2D(F&& AWork);
    // Whether every pixel of R (logical) may be drawn; ADevice receives R in pixels of the buffer.
    [[nodiscard]] bool IsWhollyDrawable(const TRect& R, TRect& ADevice);

    TCanvas* FCanvas = nullptr;
    HBITMAP FBitmap = nullptr;
    HDC FHandle = nullptr;
    // Receives the clip region when IsWhollyDrawable asks for it; made once.
    HRGN FClipQuery = nullptr;
};

// The class of every buffer the engine makes; TVOZRenderBufferWin32 unless replaced.
inline TVOZRenderBufferClass VOZRenderBufferClass = ClassOf<TVOZRenderBufferWin32>();

[[nodiscard]] TVOZRenderBuffer* CreateRenderBuffer(Integer AWidth, Integer AHeight);

// ABuffer takes R's size (cleared when the size stays), then:
// PaintAt: AProc draws in R's coordinates (R's top-left corner lands on the buffer's first pixel); the
// origin is (0, 0) afterwards.
void PaintAt(TVOZRenderBuffer* ABuffer, const TRect& R, const TVOZRenderBufferProc& AProc);
// PaintSized: AProc gets the buffer's own rectangle.
void PaintSized(TVOZRenderBuffer* ABuffer, const TRect& R, const TVOZRenderBufferRectProc& AProc);
// PaintPlain: AProc gets the point (0, 0).
void PaintPlain(TVOZRenderBuffer* ABuffer, const TRect& R, const TVOZRenderBufferPointProc& AProc);

// Builds ABuffer's mask from frame AFrameIndex of the texture, unless it was built from that frame last.
void PrepareMask(TVOZRenderBuffer* ABuffer, TVOZTexture* ATexture, Integer AFrameIndex);
// R of ARenderer drawn through a buffer of its own (ACache, made or resized here and kept for the next
// paint) masked by frame AMaskFrameIndex of ATexture: the buffer starts as a copy of what lies under R
// (ACopyBackground) or cleared, AProc1 and AProc2 (with ALayer) draw into it in the renderer's
// coordinates, and the masked result is blended back at R.
void PaintMasked(TVOZRenderBuffer* ARenderer, const TRect& R, TVOZTexture* ATexture, Integer AMaskFrameIndex,
                 TVOZRenderBuffer*& ACache, bool ACopyBackground, Integer ALayer,
                 const TVOZRenderBufferProc& AProc1, const TVOZRenderBufferLayerProc& AProc2);
