// The bitmaps: TZOLBaseDib, TZOLDib, TZOLDibMask, and the DIB-section helpers.

#include "ZOL.Graphics.h"

#include "Graphics.Blits.h"
#include "Graphics.DC.h"
#include "Graphics.Drawing.h"
#include "Graphics.Icon.h"
#include "RTL.Streams.h"

#include <algorithm>
#include <climits>
#include <cstring>

// Keeps 32-bit pixels in memory that both plain loops and GDI can write, and moves them to and
// from canvases, class-library bitmaps and streams. A size change goes through Resize, which drops
// the old storage, has the derived class create the new one and clears it, so pixel pointer,
// device context and canvas are replaced together. TZOLDib selects a DIB section into a memory
// device context, so its canvas and its pixel array share the same bytes. TZOLDibMask copies one
// bitmap's alpha and multiplies it into another. TZOLBitmap works on a copy of its pixels and
// writes it back.
RTL_REGISTER_CLASS(TZOLBaseDib);
RTL_REGISTER_CLASS(TZOLDibCanvas);
RTL_REGISTER_CLASS(TZOLDib);
RTL_REGISTER_CLASS(TZOLDibMask);
RTL_REGISTER_CLASS(TZOLBitmap);

// ---- Errors and DIB sections ----

ENotEnoughGraphicResources::ENotEnoughGraphicResources(UnicodeStringView AKind, Integer AWidth,
                                                       Integer AHeight)
    : EOutOfResources(
          Format(u"Failed to create %s (%dx%d), %s.\r\nMaybe not enough memory or swap capacity.",
                 {UnicodeString(AKind), AWidth, AHeight,
                  Format(u"%d, gdi: %d", {GetLastError(), Integer(GetGuiResources(0, GR_GDIOBJECTS))})}))
{}

BITMAPINFOHEADER zoInitBitmapInfoHeader(Integer AWidth, Integer AHeight)
{
    BITMAPINFOHEADER Header;
    Header.biSize = sizeof(BITMAPINFOHEADER);
    Header.biWidth = AWidth;
    // The negative height makes the rows run top-down, so pixel (X, Y) is at index X + Y * Width.
    // The index arithmetic on rows and points relies on this; a positive height would turn the
    // image upside down.
    Header.biHeight = -AHeight;
    Header.biPlanes = 1;
    Header.biBitCount = 32;
    Header.biCompression = BI_RGB;
    // At 32 bits a row needs no padding, so the size is simply four bytes per pixel: 10 x 4 gives
    // 160. The factors are made unsigned first, which is why the plain height and not the negated
    // one is used.
    Header.biSizeImage = Cardinal(AWidth) * Cardinal(AHeight) * 4;
    return Header;
}

void zoCreateDibSection(Integer AWidth, Integer AHeight, TZOLPixel32*& ABits, HBITMAP& AHandle)
{
    BITMAPINFO Info{};
    Info.bmiHeader = zoInitBitmapInfoHeader(AWidth, AHeight);
    void* Bits = nullptr;
    AHandle = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, 0, 0);
    ABits = static_cast<TZOLPixel32*>(Bits);
    if (ABits) return;
    // The error is built before DeleteObject, because its text takes GetLastError and the GDI
    // object count; the clean-up could change both.
    ENotEnoughGraphicResources Error(u"DIB", AWidth, AHeight);
    if (AHandle) DeleteObject(AHandle);
    AHandle = nullptr;
    throw Error;
}

// The device context is stored in the caller's variable before the bitmap is made. If
// zoCreateDibSection then throws, ADC is still set, and the caller has to release it with
// zoFreeDibContext, as Resize does through FreeHandles.
void zoCreateDibContext(Integer AWidth, Integer AHeight, HDC& ADC, HBITMAP& ABitmap, TZOLPixel32*& ABits)
{
    ADC = CreateCompatibleDC(nullptr);
    if (!ADC) throw ENotEnoughGraphicResources(u"DIB-DC", AWidth, AHeight);
    zoCreateDibSection(AWidth, AHeight, ABits, ABitmap);
    // From here on, drawing on ADC writes into the memory that ABits points to.
    SelectObject(ADC, ABitmap);
}

void zoFreeDibContext(HDC& ADC, HBITMAP& ABitmap)
{
    // The context goes first: GDI does not delete a bitmap while it is selected into a device
    // context. Both handles are nulled afterwards, so a second call does nothing.
    if (ADC) DeleteDC(ADC);
    if (ABitmap) DeleteObject(ABitmap);
    ADC = nullptr;
    ABitmap = nullptr;
}

// ---- Pixel transfer with class-library bitmaps ----

namespace {

// The class library's change notification, which only graphics may send.
struct TGraphicNotifier : TGraphic
{
    // The member pointer is named through the derived struct, which may reach the protected
    // method, but its type belongs to TGraphic. It can therefore be called on a graphic that is no
    // TGraphicNotifier, without a cast.
    static void Notify(TGraphic* AGraphic) { (AGraphic->*&TGraphicNotifier::Changed)(AGraphic); }
};

BITMAPINFO BitmapInfoOf(TBitmap* ABitmap)
{
    BITMAPINFO Info{};
    Info.bmiHeader = zoInitBitmapInfoHeader(ABitmap->GetWidth(), ABitmap->GetHeight());
    return Info;
}

} // namespace

// The measuring canvas's device context that GetDIBits and SetDIBits are given elsewhere is not needed
// here: the bitmaps of this platform are device-independent.
TZOLPixel32DynArray zoGetBitmapColors(TBitmap* ABitmap)
{
    // Rows arrive top-down and without gaps, since the header asks for 32 bits and a negative
    // height. An empty bitmap gives an empty array and never reaches GetDIBits.
    TZOLPixel32DynArray Colors(size_t(ABitmap->GetWidth()) * size_t(ABitmap->GetHeight()));
    if (Colors.empty()) return Colors;
    BITMAPINFO Info = BitmapInfoOf(ABitmap);
    GetDIBits(nullptr, ABitmap->GetHandle(), 0, Cardinal(ABitmap->GetHeight()), Colors.data(), &Info,
              DIB_RGB_COLORS);
    return Colors;
}

// Expects the layout that zoGetBitmapColors returns. Too few colours for the bitmap's size leave
// it unchanged, since SetDIBits would read past the end of the array; the product is formed in 64
// bits so that it can't overflow. Surplus colours are ignored.
void zoSetBitmapColors(TBitmap* ABitmap, const TZOLPixel32* AColors, Integer ACount)
{
    if (ACount < Int64(ABitmap->GetWidth()) * ABitmap->GetHeight() || ABitmap->GetEmpty()) return;
    const BITMAPINFO Info = BitmapInfoOf(ABitmap);
    SetDIBits(nullptr, ABitmap->GetHandle(), 0, Cardinal(ABitmap->GetHeight()), AColors, &Info,
              DIB_RGB_COLORS);
    // SetDIBits writes to the handle behind the graphic's back, so the change has to be announced
    // by hand.
    TGraphicNotifier::Notify(ABitmap);
}

// ---- TZOLBaseDib ----

bool TZOLBaseDib::Resize(Integer AWidth, Integer AHeight)
{
    // The result tells whether the size differed from the request, not whether there are pixels
    // now. A caller that gets false still has the old contents and must clear them itself if it
    // needs a blank bitmap.
    if (AWidth == FWidth && AHeight == FHeight) return false;
    FreeHandles();
    // A side below 1 leaves the bitmap empty, as FreeHandles has just set it. Width and height are
    // stored before CreateHandles because the override reads them from the object.
    if (AWidth >= 1 && AHeight >= 1) {
        FWidth = AWidth;
        FHeight = AHeight;
        // A size beyond the pixel count of a bitmap fails in CreateHandles.
        FColorCount = Integer(std::min<Int64>(Int64(AWidth) * AHeight, INT_MAX));
        // Set before the storage is created, so new storage is marked as having to be drawn.
        // CheckNeedRefresh reads the flag later.
        NeedRefresh = true;
        try {
            CreateHandles();
        } catch (...) {
            // An empty bitmap rather than a size without pixels.
            FreeHandles();
            throw;
        }
        Reset();
    }
    return true;
}

bool TZOLBaseDib::Resize(const TRect& R)
{
    return Resize(R.Width(), R.Height());
}

// Returns true when the caller has to draw the contents again, and then hands over a cleared
// bitmap: either Resize made a new one, or Reset wipes the old one. As long as NeedRefresh stays
// set, a call with an unchanged size clears the pixels again.
bool TZOLBaseDib::CheckNeedRefresh(const TRect& R)
{
    if (Resize(R)) return true;
    if (!NeedRefresh) return false;
    Reset();
    return true;
}

void TZOLBaseDib::FreeHandles()
{
    // FColors is only forgotten here, not released; the memory belongs to whatever the derived
    // class created in CreateHandles.
    FColorCount = FHeight = FWidth = 0;
    FColors = nullptr;
}

void TZOLBaseDib::Assign(const TZOLBaseDib* ASource)
{
    // Without this test an object assigned to itself would pass its own pixels to memcpy as both
    // source and target, which may not overlap.
    if (ASource == this) return;
    if (!ASource || ASource->Empty())
        Resize(0, 0);
    else
        Assign(ASource->FColors, ASource->FWidth, ASource->FHeight);
}

void TZOLBaseDib::Assign(const TZOLPixel32* AColors, Integer AWidth, Integer AHeight)
{
    // Resize can release the present pixels, so AColors must not point into this bitmap. It has to
    // hold AWidth * AHeight pixels without gaps between rows. With a side below 1 the bitmap ends
    // up empty and AColors isn't read.
    Resize(AWidth, AHeight);
    if (!Empty()) std::memcpy(FColors, AColors, size_t(FColorCount) * sizeof(TZOLPixel32));
}

void TZOLBaseDib::AssignTo(TBitmap* ABitmap) const
{
    // The format is set to 32 bits before the pixels are written, as the narrower formats have no
    // room for the alpha byte.
    ABitmap->SetPixelFormat(TPixelFormat::pf32bit);
    ABitmap->SetSize(FWidth, FHeight);
    zoSetBitmapColors(ABitmap, FColors, FColorCount);
}

template <class F> void TZOLBaseDib::ForEachRowIn(const TRect& R, F AWork)
{
    // Clipping to the bitmap keeps the row pointers inside the pixel array, so callers may pass a
    // rectangle that reaches beyond the edges. On a bitmap 10 wide, a part starting at (3, 2) has
    // its first row at index 2 * 10 + 3 = 23.
    const TRect Part = TRect::Intersect(R, GetClientRect());
    for (Integer Y = Part.Top; Y < Part.Bottom; ++Y)
        AWork(FColors + size_t(Y) * size_t(FWidth) + size_t(Part.Left), Part.Width());
}

void TZOLBaseDib::Reset()
{
    // All bytes zero means black at alpha 0, which is fully transparent.
    if (FColorCount > 0)
        std::memset(static_cast<void*>(FColors), 0, size_t(FColorCount) * sizeof(TZOLPixel32));
}

void TZOLBaseDib::Reset(const TRect& R)
{
    ForEachRowIn(R, [](TZOLPixel32* ARow, Integer ACount) {
        std::memset(static_cast<void*>(ARow), 0, size_t(ACount) * sizeof(TZOLPixel32));
    });
}

// Compares size and then all four bytes of the pixels, so a difference in alpha alone counts. Two
// empty bitmaps are equal, and the test on the base class lets different kinds of bitmaps be
// compared. A null Obj fails the cast and gives false.
bool TZOLBaseDib::Equals(const TObject* Obj) const
{
    if (Obj == this) return true;
    const auto* Other = dynamic_cast<const TZOLBaseDib*>(Obj);
    return Other && Other->FWidth == FWidth && Other->FHeight == FHeight &&
           (Empty() || std::memcmp(Other->FColors, FColors, size_t(FColorCount) * sizeof(TZOLPixel32)) == 0);
}

void TZOLBaseDib::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    if (Empty() || !ASchema.IsAssigned()) return;
    // The schema has to see the plain colours: premultiplied ones are darkened by their alpha.
    // They are therefore divided out first and multiplied back last.
    TZOLColors::Unpremultiply(FColors, FColorCount);
    TZOLColors::ApplyColorSchema(FColors, FColorCount, ASchema);
    TZOLColors::Premultiply(FColors, FColorCount);
}

// Gives the whole image one colour and keeps its shape, which is held in the alpha. The colour is
// premultiplied per pixel: a component of 200 becomes 200 * 128 / 255, rounded to 100, where alpha
// is 128. Pixels at alpha 0 are left as they are.
void TZOLBaseDib::ChangeColor(TColor AColor)
{
    const TZOLPixel32 Color = zoColorToPixel(AColor, 255);
    const TZOLColors::TTable& Mul = TZOLColors::PremultiplyTable;
    for (Integer I = 0; I < FColorCount; ++I) {
        TZOLPixel32& P = FColors[I];
        if (P.A == 0) continue;
        const auto& Row = Mul[P.A];
        P.B = Row[Color.B];
        P.G = Row[Color.G];
        P.R = Row[Color.R];
    }
}

void TZOLBaseDib::MakeDisabled(bool AIgnoreMaskColor)
{
    TZOLColors::MakeDisabled(FColors, FColorCount, AIgnoreMaskColor);
}

void TZOLBaseDib::MakeOpaque()
{
    TZOLColors::MakeOpaque(FColors, FColorCount);
}

void TZOLBaseDib::MakeOpaque(const TRect& R)
{
    ForEachRowIn(R, &TZOLColors::MakeOpaque);
}

void TZOLBaseDib::MakeTransparent(TColor AKey)
{
    TZOLColors::MakeTransparent(FColors, FColorCount, zoColorToPixel(AKey, 0));
}

void TZOLBaseDib::Premultiply()
{
    TZOLColors::Premultiply(FColors, FColorCount);
}

void TZOLBaseDib::Unpremultiply()
{
    TZOLColors::Unpremultiply(FColors, FColorCount);
}

void TZOLBaseDib::SaveToStream(TStream* AStream) const
{
    static_assert(std::endian::native == std::endian::little, "the file's numbers are written as in memory");
    // The 14 bytes are the file header written field by field below: 2 for the signature and three
    // numbers of 4. With the 40 bytes of the info header the pixels start at 54, so a 10 x 10
    // image makes a file of 454 bytes.
    constexpr Cardinal HeadersSize = 14 + sizeof(BITMAPINFOHEADER);
    const Cardinal PixelBytes = Cardinal(FColorCount) * sizeof(TZOLPixel32);
    const Cardinal FileSize = HeadersSize + PixelBytes;
    const Cardinal Reserved = 0;
    AStream->WriteBuffer("BM", 2);
    AStream->WriteBuffer(&FileSize, 4);
    AStream->WriteBuffer(&Reserved, 4);
    AStream->WriteBuffer(&HeadersSize, 4);
    const BITMAPINFOHEADER Header = zoInitBitmapInfoHeader(FWidth, FHeight);
    AStream->WriteBuffer(&Header, sizeof(Header));
    // The pixels go out in one block, since 32-bit rows need no padding and the header's negative
    // height declares them top-down. Colours are written as stored, without undoing a
    // premultiplication.
    if (!Empty()) AStream->WriteBuffer(FColors, PixelBytes);
}

// ---- TZOLDibCanvas ----

TZOLDibCanvas::TZOLDibCanvas(TZOLDib* ADib) : ClipRect(ADib->GetClientRect()), FDib(ADib) {}

void TZOLDibCanvas::CreateHandle()
{
    const HDC Handle = FDib->Handle();
    // IntersectClipRect can only narrow the region, so ClipRect has to be set before the handle is
    // first asked for; a later change has no effect on a handle already taken.
    if (Handle && ClipRect != FDib->GetClientRect())
        IntersectClipRect(Handle, ClipRect.Left, ClipRect.Top, ClipRect.Right, ClipRect.Bottom);
    SetHandle(Handle);
}

// ---- TZOLDib ----

TZOLDib::TZOLDib() = default;

TZOLDib::TZOLDib(Integer AWidth, Integer AHeight)
{
    Resize(AWidth, AHeight);
}

TZOLDib::TZOLDib(const TRect& R) : TZOLDib(R.Width(), R.Height()) {}

TZOLDib::TZOLDib(const TSize& ASize) : TZOLDib(ASize.cx, ASize.cy) {}

TZOLDib::~TZOLDib()
{
    // Called here because the base destructor runs when the TZOLDib part is gone, and a virtual
    // call there would no longer reach this class's override.
    FreeHandles();
}

void TZOLDib::CreateHandles()
{
    TZOLPixel32* Bits = nullptr;
    zoCreateDibContext(Width(), Height(), FHandle, FBitmap, Bits);
    SetColors(Bits);
}

void TZOLDib::FreeHandles()
{
    // The order matters: the canvas goes before the device context it draws on, and the inherited
    // part then clears FColors, which pointed into the bitmap's memory.
    FreeAndNil(FCanvas);
    zoFreeDibContext(FHandle, FBitmap);
    inherited::FreeHandles();
}

TZOLDibCanvas* TZOLDib::GetCanvas()
{
    if (!FCanvas) FCanvas = TZOLDibCanvas::Create(this);
    // The handle is created at once, so the canvas is tied to the bitmap's own device context from
    // the start. An empty bitmap still returns a canvas, but one without a handle.
    if (FHandle && !FCanvas->HandleAllocated()) (void)FCanvas->GetHandle();
    return FCanvas;
}

void TZOLDib::Assign(TGraphic* AGraphic)
{
    if (!AGraphic || AGraphic->GetEmpty()) {
        Resize(0, 0);
        return;
    }
    // Graphics with alpha are drawn over what the bitmap holds: an unchanged size is cleared too.
    if (!Resize(AGraphic->GetWidth(), AGraphic->GetHeight())) Reset();
    if (Empty()) return;
    if (dynamic_cast<TIcon*>(AGraphic)) {
        AssignIcon(AGraphic);
    } else if (AGraphic->SupportsPartialTransparency()) {
        GetCanvas()->Draw(0, 0, AGraphic);
    } else if (AGraphic->GetTransparent()) {
        TZOLPixel32* Colors = this->Colors();
        // The ground is filled with the key colour, so wherever the graphic draws nothing the key
        // shows through and MakeTransparent can find it afterwards. The values stand in the order
        // blue, green, red, alpha, which makes this clFuchsia at alpha 0.
        std::fill_n(Colors, ColorCount(), TZOLPixel32{255, 0, 255, 0});
        GetCanvas()->Draw(0, 0, AGraphic);
        MakeTransparent(clFuchsia);
    } else {
        GetCanvas()->Draw(0, 0, AGraphic);
        // Nothing of this graphic is meant to show through, and drawing through GDI can leave
        // alpha at 0, so alpha is set for the whole bitmap.
        MakeOpaque();
    }
}

// Icons here are premultiplied images whose alpha is their transparency mask, so of the repairs that
// icons without alpha need, only one can apply: colour left at alpha 0 beside semi-transparent pixels
// becomes opaque.
void TZOLDib::AssignIcon(TGraphic* AIcon)
{
    GetCanvas()->StretchDraw(GetClientRect(), AIcon);
    bool Transparent, SemiTransparent, Opaque;
    TZOLColors::AnalyzeAlpha(Colors(), ColorCount(), Transparent, SemiTransparent, Opaque);
    if (SemiTransparent) TZOLColors::FixAlpha(Colors(), ColorCount());
}

void TZOLDib::AssignTo(TBitmap* ABitmap) const
{
    ABitmap->SetPixelFormat(TPixelFormat::pf32bit);
    ABitmap->SetSize(Width(), Height());
    // The sizes agree after SetSize, so Copy takes its BitBlt path and moves the 32-bit pixels
    // unchanged, alpha included.
    if (!Empty()) Copy(ABitmap->GetCanvas()->GetHandle(), GetClientRect(), false);
}

void TZOLDib::Reset()
{
    if (!FHandle) return;
    POINT Origin;
    // FillRect takes logical coordinates. With the window origin left at (5, 5), the fill would
    // miss the last five columns and rows, so the origin is moved to zero for the fill and put
    // back after it. A clip region on the context still limits what is cleared. The black brush
    // writes zero to all four bytes.
    SetWindowOrgEx(FHandle, 0, 0, &Origin);
    const RECT All = GetClientRect();
    FillRect(FHandle, &All, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetWindowOrgEx(FHandle, Origin.X, Origin.Y, nullptr);
}

void TZOLDib::Reset(const TRect& R)
{
    // Here R is in the context's logical coordinates and follows a shifted window origin, unlike
    // the base version, which counts in pixels of the bitmap.
    if (FHandle) FillRect(FHandle, &R, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void TZOLDib::DrawBlend(TCanvas* ACanvas, const TPoint& APoint, Byte AAlpha)
{
    DrawBlend(ACanvas, Bounds(APoint.X, APoint.Y, Width(), Height()), GetClientRect(), AAlpha, false);
}

void TZOLDib::DrawBlend(TCanvas* ACanvas, const TRect& ADestRect, Byte AAlpha, bool ASmooth)
{
    DrawBlend(ACanvas, ADestRect, GetClientRect(), AAlpha, ASmooth);
}

void TZOLDib::DrawBlend(TCanvas* ACanvas, const TRect& ADestRect, const TRect& ASourceRect, Byte AAlpha,
                        bool ASmooth)
{
    if (!Empty()) zoAlphaBlend(ACanvas->GetHandle(), ADestRect, FHandle, ASourceRect, AAlpha, ASmooth);
}

void zoAlphaBlend(HDC ADC, const TRect& ADestRect, HDC ASource, const TRect& ASourceRect, Byte AAlpha,
                  bool ASmooth)
{
    // AC_SRC_ALPHA expects colours already premultiplied by their alpha; AAlpha then fades the
    // whole image on top of that, with 255 leaving it as it is.
    const BLENDFUNCTION Blend{AC_SRC_OVER, 0, AAlpha, AC_SRC_ALPHA};
    if (!ASmooth || ADestRect.Size() == ASourceRect.Size()) {
        AlphaBlend(ADC, ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(), ASource,
                   ASourceRect.Left, ASourceRect.Top, ASourceRect.Width(), ASourceRect.Height(), Blend);
        return;
    }
    // The smooth stretch interpolates the premultiplied pixels first, then blends them unstretched.
    const std::unique_ptr<TZOLDib> Stretched(TZOLDib::Create(ADestRect.Size()));
    // A target without width or height gives an empty bitmap without a context, and there is
    // nothing to draw.
    if (!Stretched->Handle()) return;
    SetStretchBltMode(Stretched->Handle(), HALFTONE);
    StretchBlt(Stretched->Handle(), 0, 0, ADestRect.Width(), ADestRect.Height(), ASource, ASourceRect.Left,
               ASourceRect.Top, ASourceRect.Width(), ASourceRect.Height(), SRCCOPY);
    // The source now has the target's size, so this nested call takes the direct path above and
    // goes no deeper.
    zoAlphaBlend(ADC, ADestRect, Stretched->Handle(), Stretched->GetClientRect(), AAlpha, false);
}

void TZOLDib::DrawCopy(TCanvas* ACanvas, const TPoint& APoint)
{
    if (!Empty()) Copy(ACanvas->GetHandle(), Bounds(APoint.X, APoint.Y, Width(), Height()), false);
}

void TZOLDib::DrawCopy(TCanvas* ACanvas, const TRect& ADestRect, bool ASmooth)
{
    if (!Empty()) Copy(ACanvas->GetHandle(), ADestRect, ASmooth);
}

void TZOLDib::Copy(HDC ADC, const TRect& ADestRect, bool ASmooth) const
{
    if (ADestRect.Size() == Size()) {
        BitBlt(ADC, ADestRect.Left, ADestRect.Top, Width(), Height(), FHandle, 0, 0, SRCCOPY);
        return;
    }
    // The context belongs to the caller, so its stretch mode is put back afterwards. Without
    // ASmooth the mode already set on it decides how pixels are dropped or repeated.
    const Integer OldMode = ASmooth ? SetStretchBltMode(ADC, HALFTONE) : 0;
    StretchBlt(ADC, ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(), FHandle, 0, 0,
               Width(), Height(), SRCCOPY);
    if (ASmooth) SetStretchBltMode(ADC, OldMode);
}

void TZOLDib::CopyRect(const TRect& ADestRect, TCanvas* ASource, const TRect& ASourceRect)
{
    CopyFrom(ADestRect, ASource->GetHandle(), ASourceRect);
}

void TZOLDib::CopyRect(const TRect& ADestRect, const TZOLDib* ASource, const TRect& ASourceRect)
{
    if (ASource) CopyFrom(ADestRect, ASource->FHandle, ASourceRect);
}

void TZOLDib::CopyFrom(const TRect& ADestRect, HDC ASource, const TRect& ASourceRect)
{
    if (FHandle && ASource)
        StretchBlt(FHandle, ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(), ASource,
                   ASourceRect.Left, ASourceRect.Top, ASourceRect.Width(), ASourceRect.Height(), SRCCOPY);
}

// ---- TZOLDibMask ----

void TZOLDibMask::Reset()
{
    FColor = claDefault;
    FData.reset();
    FCount = FOpaqueStart = FOpaqueEnd = 0;
}

// A mask of one colour scales the whole bitmap by that colour's alpha. Reset also sets the opaque
// run to 0, so Apply's two ranges join up and skip nothing.
void TZOLDibMask::Assign(TAlphaColor AColor)
{
    Reset();
    FColor = AColor;
}

void TZOLDibMask::Assign(const TZOLBaseDib& ADib)
{
    FColor = claDefault;
    const Integer Count = ADib.ColorCount();
    if (FData && FCount < Count) FData.reset();
    if (!FData) {
        FData = std::make_unique_for_overwrite<Byte[]>(size_t(Count));
        FCount = Count;
    }
    const TZOLPixel32* Colors = ADib.Colors();
    // The longest run of 255 that a lower value ends; the earliest of equal runs wins.
    Integer RunStart = -1, BestLength = 0;
    FOpaqueStart = FOpaqueEnd = 0;
    for (Integer I = 0; I < Count; ++I) {
        const Byte Alpha = Colors[I].A;
        FData[size_t(I)] = Alpha;
        if (Alpha == 255) {
            if (RunStart < 0) RunStart = I;
        } else if (RunStart >= 0) {
            if (I - RunStart > BestLength) {
                BestLength = I - RunStart;
                // Start is the last index before the run and End the last one in it. With 255 at
                // indices 4 to 9 they are 3 and 9, and Apply works on 0 to 3 and from 10 on. A run
                // from index 0 gives Start -1 and so an empty first range.
                FOpaqueStart = RunStart - 1;
                FOpaqueEnd = I - 1;
            }
            RunStart = -1;
        }
    }
    // A run shorter than a third of the pixels isn't worth skipping. With both bounds at 0 the
    // ranges become [0, 1) and [1, Last), which together cover everything.
    if (BestLength < Count / 3) FOpaqueStart = FOpaqueEnd = 0;
}

void TZOLDibMask::Apply(TZOLBaseDib& ADib, const TRect* AArea) const
{
    if (FColor != claDefault) {
        const Byte Alpha = zoAlphaColorComponent(FColor, 3);
        if (Alpha == 0) {
            ADib.Reset();
            return;
        }
        if (Alpha == 255) return;
    }
    // The area is handled as one span of pixel indices, not as a rectangle. On a bitmap 10 wide,
    // corners (2, 1) and (5, 3) give indices 12 and 35, so pixels 12 to 34 are masked, with the
    // whole of row 2 among them.
    Integer First = 0, Last = ADib.ColorCount();
    if (AArea) {
        // A bound counts when its point lies on the bitmap and its index is above 0.
        auto IndexOf = [&ADib](const TPoint& P) {
            return ADib.GetClientRect().Contains(P) ? P.X + P.Y * ADib.Width() : 0;
        };
        if (const Integer Index = IndexOf(AArea->TopLeft()); Index > 0) First = Index;
        if (const Integer Index = IndexOf(AArea->BottomRight()); Index > 0) Last = Index;
    }
    ApplyRange(ADib, First, std::min(Last, FOpaqueStart + 1));
    ApplyRange(ADib, std::max(First, FOpaqueEnd + 1), Last);
}

void TZOLDibMask::ApplyRange(TZOLBaseDib& ADib, Integer AFirst, Integer ALast) const
{
    TZOLPixel32* Colors = ADib.Colors();
    auto Multiply = [](TZOLPixel32& P, Byte M) {
        const auto& Row = TZOLColors::PremultiplyTable[M];
        // Alpha is scaled along with the colours, which keeps a premultiplied pixel premultiplied.
        P = {Row[P.B], Row[P.G], Row[P.R], Row[P.A]};
    };
    if (FColor != claDefault) {
        const Byte Alpha = zoAlphaColorComponent(FColor, 3);
        for (Integer I = AFirst; I < ALast; ++I)
            Multiply(Colors[I], Alpha);
        return;
    }
    // A mask built from a smaller bitmap has no values for the pixels beyond its own.
    ALast = std::min(ALast, FCount);
    // The premultiplication table's rounded c * m / 255 in arithmetic without branches, which the
    // compiler turns into vector code: t = c * m + 128, (t + t / 256) / 256.
    auto* Bytes = reinterpret_cast<Byte*>(Colors);
    const Byte* Mask = FData.get();
    for (Integer I = AFirst; I < ALast; ++I) {
        const unsigned M = Mask[I];
        for (Integer C = 0; C < 4; ++C) {
            // For c = 200 and m = 128, t is 25728; adding t / 256 = 100 gives 25828, and dividing
            // by 256 yields 100, the rounded value of 100.39. With m = 255 the byte comes out
            // unchanged.
            const unsigned T = unsigned(Bytes[I * 4 + C]) * M + 128;
            Bytes[I * 4 + C] = Byte((T + (T >> 8)) >> 8);
        }
    }
}

// ---- TZOLBitmap ----

TZOLBitmap* TZOLBitmap::CreateEx(Integer AWidth, Integer AHeight, TPixelFormat APixelFormat, bool AClear)
{
    // The caller owns the result. If setting the format or size or clearing fails, the half-made
    // bitmap is deleted before the exception goes on.
    TZOLBitmap* Bitmap = Create();
    try {
        Bitmap->SetPixelFormat(APixelFormat);
        Bitmap->SetSize(AWidth, AHeight);
        if (AClear && !Bitmap->GetEmpty()) {
            const RECT All = Bitmap->GetClientRect();
            FillRect(Bitmap->GetCanvas()->GetHandle(), &All,
                     static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    } catch (...) {
        delete Bitmap;
        throw;
    }
    return Bitmap;
}

TZOLBitmap* TZOLBitmap::CreateEx(const TSize& ASize, TPixelFormat APixelFormat, bool AClear)
{
    return CreateEx(ASize.cx, ASize.cy, APixelFormat, AClear);
}

TZOLBitmap* TZOLBitmap::CreateEx(const TRect& R, TPixelFormat APixelFormat, bool AClear)
{
    return CreateEx(R.Width(), R.Height(), APixelFormat, AClear);
}

void TZOLBitmap::SetSize(const TRect& R)
{
    // An inverted rectangle has a negative width or height; it gives an empty bitmap instead of
    // passing a negative size on.
    SetSize(std::max(R.Width(), 0), std::max(R.Height(), 0));
}

void TZOLBitmap::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    if (!ASchema.IsAssigned()) return;
    // The schema is applied to the colours as they are stored, with no division by alpha as in
    // TZOLBaseDib. An empty bitmap passes through with an empty array and isn't written.
    TZOLPixel32DynArray Colors = zoGetBitmapColors(this);
    TZOLColors::ApplyColorSchema(Colors.data(), Integer(Colors.size()), ASchema);
    zoSetBitmapColors(this, Colors.data(), Integer(Colors.size()));
}

void TZOLBitmap::MakeOpaque()
{
    TZOLPixel32DynArray Colors = zoGetBitmapColors(this);
    TZOLColors::MakeOpaque(Colors.data(), Integer(Colors.size()));
    zoSetBitmapColors(this, Colors.data(), Integer(Colors.size()));
}

void TZOLBitmap::MakeTransparent(TColor AKey)
{
    if (GetEmpty()) return;
    TZOLPixel32DynArray Colors = zoGetBitmapColors(this);
    TZOLColors::MakeTransparent(Colors.data(), Integer(Colors.size()), zoColorToPixel(AKey, 0));
    // The format has to hold alpha before the changed pixels are written back, or the transparency
    // just computed would be lost.
    SetPixelFormat(TPixelFormat::pf32bit);
    zoSetBitmapColors(this, Colors.data(), Integer(Colors.size()));
}
