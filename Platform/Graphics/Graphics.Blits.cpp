/*
 * Copies, blends and edits pixels directly in the 32-bit buffers that device contexts target. Each
 * public call first resolves its handles and logical corners into a TSide or TBlit, then checks
 * the rectangles, and only then touches pixels. BitBlt, StretchBlt and AlphaBlend wrap the source
 * in a pixman image and meet in Composite, while TransparentBlt and EditPixels walk the clip boxes
 * themselves. Writing is limited to the destination's effective clip throughout. Empty rectangles
 * have to be turned away before any scaling, which divides by the destination size.
 */
#include "Graphics.Blits.h"

#include "Graphics.Raster.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

using namespace GraphicsDetail;

namespace {

// A rectangle of a context's target pixels in 64 bits, before any cutting.
struct TArea
{
    // The sides are 64-bit so that a corner plus a size cannot overflow: 2000000000 + 2000000000
    // fits here but not in a 32-bit Integer.
    Int64 Left, Top, Width, Height;

    [[nodiscard]] TRect Clamped() const { return ClampRect(Left, Top, Left + Width, Top + Height); }
};

struct TSide
{
    const TDeviceContext* DC = nullptr;
    TArea Area{};
};

// Maps only the corner to target pixels. The sizes pass through unchanged, so a negative one
// reaches the callers, which must refuse or skip it.
bool FindSide(HDC hdc, Integer X, Integer Y, Integer W, Integer H, TSide& Side)
{
    Side.DC = FindDC(hdc);
    if (!Side.DC) return false;
    Side.Area = {Side.DC->TargetX(X), Side.DC->TargetY(Y), W, H};
    return true;
}

struct TBlit
{
    TSide Dest, Source;
};

bool FindBlit(HDC DestDC, Integer X, Integer Y, Integer W, Integer H, HDC SourceDC, Integer SX, Integer SY,
              Integer SW, Integer SH, TBlit& Blit)
{
    return FindSide(DestDC, X, Y, W, H, Blit.Dest) && FindSide(SourceDC, SX, SY, SW, SH, Blit.Source);
}

bool SameBitmap(const TSide& A, const TSide& B)
{
    return A.DC->Target().Bits == B.DC->Target().Bits;
}

// Holds one pixman reference and drops it on every way out of the scope. Null is allowed, so a
// failed creation or an unneeded mask can be held too; copying is barred because it would drop the
// reference twice.
class TImage
{
public:
    explicit TImage(pixman_image_t* AImage = nullptr) : FImage(AImage) {}
    ~TImage()
    {
        if (FImage) pixman_image_unref(FImage);
    }
    TImage(const TImage&) = delete;
    TImage& operator=(const TImage&) = delete;

    [[nodiscard]] pixman_image_t* get() const { return FImage; }

private:
    pixman_image_t* FImage;
};

// An image over the rectangle R of Pixels; with Copy, over a copy of those pixels.
pixman_image_t* SubImage(const TPixels& Pixels, const TRect& R, pixman_format_code_t Format,
                         std::vector<uint32_t>* Copy = nullptr)
{
    // pixman neither copies nor frees bits handed to it, so the pixels, or the vector behind Copy,
    // must outlive the returned image. R must already be cut to the pixels.
    uint32_t* First = Pixels.Row(R.Top) + R.Left;
    Integer Stride = Pixels.Stride();
    if (Copy) {
        Copy->resize(size_t(R.Width()) * R.Height());
        for (Integer Y = 0; Y < R.Height(); ++Y)
            std::memcpy(Copy->data() + size_t(Y) * R.Width(), First + size_t(Y) * Pixels.Width,
                        size_t(R.Width()) * 4);
        // The copy is packed to R's own width, so its rows are R.Width() * 4 bytes apart instead
        // of a full row of Pixels.
        First = Copy->data();
        Stride = R.Width() * 4;
    }
    return pixman_image_create_bits(Format, R.Width(), R.Height(), First, Stride);
}

// The source pixel under the centre of destination pixel Offset, scaling Dest pixels to Source ones; a
// centre on a pixel edge takes the pixel before it, as pixman's nearest filter does.
Int64 NearestSample(Int64 Offset, Int64 Source, Int64 Dest)
{
    // Shrinking 4 pixels to 2, offset 0 has its centre on the edge 1.0 and gives 3 / 4 = 0, and
    // offset 1, centred on 3.0, gives 11 / 4 = 2. For offsets from 0 to Dest - 1 the result stays
    // below Source; Dest must not be 0.
    return Int64((__int128(2 * Offset + 1) * Source - 1) / (2 * __int128(Dest)));
}

// Composites Source over the destination rectangle D within the destination's clip. Source is an image
// over Cut, the part of the requested source rectangle S that lies on the source's pixels; destination
// pixel D's corner + (i, j) samples S at ((i + 0.5) * S.Width / D.Width, (j + 0.5) * S.Height / D.Height).
void Composite(pixman_op_t Op, const TDeviceContext& Dest, const TArea& D, pixman_image_t* Source,
               const TArea& S, const TRect& Cut, pixman_image_t* Mask, pixman_filter_t Filter)
{
    const bool Scaled = S.Width != D.Width || S.Height != D.Height;
    const double SX = double(S.Width) / double(D.Width), SY = double(S.Height) / double(D.Height);
    // The destination pixels whose samples fall on Cut.
    TRect Target;
    if (Scaled) {
        // Gives the first destination pixel whose centre samples at or after Position. With Scale
        // 0.5 and Position one pixel into the source, ceil(1 / 0.5 - 0.5) = 2: pixel 2 samples at
        // 1.25, pixel 1 only at 0.75. The same formula serves as the exclusive right and bottom
        // edge.
        const auto Edge = [](Int64 DestStart, Int64 SourceStart, Int64 Position, double Scale) {
            return Int64(std::ceil(double(DestStart) + double(Position - SourceStart) / Scale - 0.5));
        };
        Target = ClampRect(Edge(D.Left, S.Left, Cut.Left, SX), Edge(D.Top, S.Top, Cut.Top, SY),
                           Edge(D.Left, S.Left, Cut.Right, SX), Edge(D.Top, S.Top, Cut.Bottom, SY));
        pixman_image_set_filter(Source, Filter, nullptr, 0);
        // Bilinear sampling near the border also reads neighbours outside the image; padding
        // repeats the edge pixels there instead of mixing in transparent ones.
        pixman_image_set_repeat(Source, PIXMAN_REPEAT_PAD);
    } else {
        Target = ClampRect(D.Left + (Cut.Left - S.Left), D.Top + (Cut.Top - S.Top),
                           D.Left + (Cut.Right - S.Left), D.Top + (Cut.Bottom - S.Top));
    }
    TPixmanRegion Area(Dest.EffectiveClip());
    Area.Intersect(Target);
    for (const pixman_box32_t& Box : Area.Boxes()) {
        Integer SourceX = Box.x1 - Target.Left, SourceY = Box.y1 - Target.Top;
        if (Scaled) {
            // The box's first sample goes into the transform, which keeps pixman's 16.16 coordinates
            // within the source.
            pixman_transform_t Transform;
            pixman_transform_init_identity(&Transform);
            Transform.matrix[0][0] = pixman_double_to_fixed(SX);
            // pixman adds the half-pixel centre itself, so this is the position of the box's
            // corner within Cut. With SX 0.5, S.Left equal to Cut.Left and a box 6 pixels into D
            // it is 3.0, and the first pixel samples at 3.25, which is 6.5 * 0.5.
            Transform.matrix[0][2] =
                pixman_double_to_fixed(double(S.Left - Cut.Left) + double(Box.x1 - D.Left) * SX);
            Transform.matrix[1][1] = pixman_double_to_fixed(SY);
            Transform.matrix[1][2] =
                pixman_double_to_fixed(double(S.Top - Cut.Top) + double(Box.y1 - D.Top) * SY);
            pixman_image_set_transform(Source, &Transform);
            // The transform already contains the box's offset, which would otherwise count twice.
            SourceX = SourceY = 0;
        }
        pixman_image_composite32(Op, Source, Mask, Dest.Target().Image, SourceX, SourceY, 0, 0, Box.x1,
                                 Box.y1, Box.x2 - Box.x1, Box.y2 - Box.y1);
    }
}

bool IsEmpty(const TBlit& Blit)
{
    return Blit.Dest.Area.Width == 0 || Blit.Dest.Area.Height == 0 || Blit.Source.Area.Width == 0 ||
           Blit.Source.Area.Height == 0;
}

// Serves both copying calls. Unsupported operations and negative sizes fail first, so IsEmpty has
// only zeros left to find; having nothing to copy counts as success.
bool Copy(const TBlit& Blit, Cardinal Rop, pixman_filter_t Filter)
{
    const TSide &Dest = Blit.Dest, &Source = Blit.Source;
    if (Rop != SRCCOPY || Dest.Area.Width < 0 || Dest.Area.Height < 0 || Source.Area.Width < 0 ||
        Source.Area.Height < 0)
        return Fail(false, EINVAL);
    if (IsEmpty(Blit)) return true;
    // Destination pixels that correspond to source positions outside Cut are left as they are.
    const TRect Cut = TRect::Intersect(Source.Area.Clamped(), Source.DC->Target().Bounds());
    if (Cut.IsEmpty()) return true;
    // Declared before Image so that it is destroyed after it. It is filled only when both contexts
    // share a bitmap, where writing could change source pixels that are still to be read.
    std::vector<uint32_t> Pixels;
    const TImage Image(
        SubImage(Source.DC->Target(), Cut, PIXMAN_a8r8g8b8, SameBitmap(Dest, Source) ? &Pixels : nullptr));
    if (!Image.get()) return Fail(false, ENOMEM);
    Composite(PIXMAN_OP_SRC, *Dest.DC, Dest.Area, Image.get(), Source.Area, Cut, nullptr, Filter);
    return true;
}

// What AlphaBlend and TransparentBlt ask of their rectangles: sizes not negative, the source inside the
// source's pixels, and no overlap within one bitmap.
bool IsBlendable(const TBlit& Blit)
{
    const TArea &D = Blit.Dest.Area, &S = Blit.Source.Area;
    const TPixels& Pixels = Blit.Source.DC->Target();
    // A source that passes lies wholly on its pixels, so the callers can read it without cutting
    // it first. Empty rectangles may pass and are handled afterwards.
    return D.Width >= 0 && D.Height >= 0 && S.Width >= 0 && S.Height >= 0 && S.Left >= 0 && S.Top >= 0 &&
           S.Left + S.Width <= Pixels.Width && S.Top + S.Height <= Pixels.Height &&
           !(SameBitmap(Blit.Dest, Blit.Source) && D.Clamped().IntersectsWith(S.Clamped()));
}

} // namespace

bool BitBlt(HDC hdc, Integer x, Integer y, Integer cx, Integer cy, HDC hdcSrc, Integer x1, Integer y1,
            Cardinal rop)
{
    TBlit Blit;
    return FindBlit(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, Blit) &&
           Copy(Blit, rop, PIXMAN_FILTER_NEAREST);
}

bool StretchBlt(HDC hdcDest, Integer xDest, Integer yDest, Integer wDest, Integer hDest, HDC hdcSrc,
                Integer xSrc, Integer ySrc, Integer wSrc, Integer hSrc, Cardinal rop)
{
    TBlit Blit;
    if (!FindBlit(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, Blit)) return false;
    // The destination's stretch mode decides; the source's is not consulted.
    const bool Smooth = Blit.Dest.DC->State().StretchMode == HALFTONE;
    return Copy(Blit, rop, Smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST);
}

bool AlphaBlend(HDC hdcDest, Integer xoriginDest, Integer yoriginDest, Integer wDest, Integer hDest,
                HDC hdcSrc, Integer xoriginSrc, Integer yoriginSrc, Integer wSrc, Integer hSrc,
                BLENDFUNCTION ftn)
{
    TBlit Blit;
    if (!FindBlit(hdcDest, xoriginDest, yoriginDest, wDest, hDest, hdcSrc, xoriginSrc, yoriginSrc, wSrc, hSrc,
                  Blit))
        return false;
    if (ftn.BlendOp != AC_SRC_OVER || ftn.BlendFlags != 0 || (ftn.AlphaFormat & ~AC_SRC_ALPHA) != 0 ||
        !IsBlendable(Blit))
        return Fail(false, EINVAL);
    if (IsEmpty(Blit) || ftn.SourceConstantAlpha == 0) return true;
    const TRect Cut = Blit.Source.Area.Clamped();
    // Without AC_SRC_ALPHA the x8 format makes pixman ignore the alpha byte and treat the source
    // as opaque. No copy is needed, since overlap within one bitmap has been refused.
    const TImage Image(
        SubImage(Blit.Source.DC->Target(), Cut, ftn.AlphaFormat ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8));
    // Widens 8 bits to pixman's 16 so that both ends match: 255 * 0x101 = 65535, and 128 gives
    // 0x8080.
    pixman_color_t Alpha{0, 0, 0, uint16_t(ftn.SourceConstantAlpha * 0x101)};
    const TImage Mask(ftn.SourceConstantAlpha == 255 ? nullptr : pixman_image_create_solid_fill(&Alpha));
    // A null mask is an error only when one was wanted; at constant alpha 255 it means no mask.
    if (!Image.get() || (ftn.SourceConstantAlpha != 255 && !Mask.get())) return Fail(false, ENOMEM);
    Composite(PIXMAN_OP_OVER, *Blit.Dest.DC, Blit.Dest.Area, Image.get(), Blit.Source.Area, Cut, Mask.get(),
              PIXMAN_FILTER_NEAREST);
    return true;
}

bool TransparentBlt(HDC hdcDest, Integer xoriginDest, Integer yoriginDest, Integer wDest, Integer hDest,
                    HDC hdcSrc, Integer xoriginSrc, Integer yoriginSrc, Integer wSrc, Integer hSrc,
                    COLORREF crTransparent)
{
    TBlit Blit;
    if (!FindBlit(hdcDest, xoriginDest, yoriginDest, wDest, hDest, hdcSrc, xoriginSrc, yoriginSrc, wSrc, hSrc,
                  Blit))
        return false;
    if (!IsBlendable(Blit)) return Fail(false, EINVAL);
    if (IsEmpty(Blit)) return true;
    const uint32_t Key = PixelOfColor(crTransparent);
    const TArea &D = Blit.Dest.Area, &S = Blit.Source.Area;
    TPixmanRegion Area(Blit.Dest.DC->EffectiveClip());
    // After this cut X - D.Left and Y - D.Top stay within D's size, which keeps the samples inside
    // S.
    Area.Intersect(D.Clamped());
    for (const pixman_box32_t& Box : Area.Boxes())
        for (Integer Y = Box.y1; Y < Box.y2; ++Y) {
            const uint32_t* From =
                Blit.Source.DC->Target().Row(Integer(S.Top + NearestSample(Y - D.Top, S.Height, D.Height)));
            uint32_t* To = Blit.Dest.DC->Target().Row(Y);
            for (Integer X = Box.x1; X < Box.x2; ++X) {
                const uint32_t Pixel = From[S.Left + NearestSample(X - D.Left, S.Width, D.Width)];
                // The alpha byte takes no part in the comparison but is copied along with the
                // colour.
                if ((Pixel & 0xFFFFFF) != Key) To[X] = Pixel;
            }
        }
    return true;
}

bool EditPixels(HDC hdc, Integer x, Integer y, Integer cx, Integer cy, const TPixelBoxProc& AProc)
{
    TSide Dest;
    if (!FindSide(hdc, x, y, cx, cy, Dest)) return false;
    // The context is looked up first, so an unknown one gives false even for an empty rectangle.
    if (cx <= 0 || cy <= 0) return true;
    TPixmanRegion Area(Dest.DC->EffectiveClip());
    Area.Intersect(Dest.Area.Clamped());
    const TPixels& Pixels = Dest.DC->Target();
    for (const pixman_box32_t& Box : Area.Boxes())
        AProc(Rect(Integer(Box.x1 - Dest.Area.Left), Integer(Box.y1 - Dest.Area.Top),
                   Integer(Box.x2 - Dest.Area.Left), Integer(Box.y2 - Dest.Area.Top)),
              Pixels.Row(Box.y1) + Box.x1, Pixels.Width);
    return true;
}
