#pragma once

// Device contexts: where drawing goes, and the state it draws with.
//
// A device context draws into 32-bit pixels laid out as a top-down DIB (B, G, R, A bytes, premultiplied,
// stride Width * 4): those of the bitmap selected into a memory context (CreateCompatibleDC), or pixels
// that another owner keeps, such as a window's back buffer (CreateBufferDC).
//
// Coordinates. Drawing calls take logical coordinates; device = logical - window origin + viewport
// origin. A buffer context also has a device origin: device (0, 0) is the buffer's pixel at that
// origin, so a context can stand for a part of the buffer (a child window's area).
//
// Clipping. Drawing reaches only the pixels inside both the visible region and the clip region. The
// visible region is the context's own limit: the selected bitmap for a memory context, the buffer
// (or a part of it, given at creation) for a buffer context; the calls below cannot widen it, and
// GetClipRgn does not report it. The clip region is the caller's: absent at first, set with
// SelectClipRgn and narrowed with IntersectClipRect and ExcludeClipRect, kept in device coordinates
// (rectangles given in logical coordinates are moved into device coordinates when they are given).
//
// Alpha. Drawing with pens and brushes writes the colour's three bytes and an alpha byte of 0, as GDI
// does on 32-bit bitmaps (so the black brush clears to all bytes 0); blits copy or blend all four
// bytes. A window that shows such pixels as opaque should ignore the alpha byte.
//
// The selected pen, brush, font and bitmap, the origins, colours, modes and the clip region are the
// state that SaveDC saves and RestoreDC puts back. A new context has the black pen, the white brush, no
// font, window and viewport origins (0, 0), black text on a white opaque background, stretch mode
// BLACKONWHITE and no clip region.

#include "Graphics.DIBSections.h"
#include "Graphics.Regions.h"

#include <optional>
#include <vector>

// ---- Creating and deleting ----

// A memory device context with a 1 x 1 bitmap selected; hdc is not used.
[[nodiscard]] HDC CreateCompatibleDC(HDC hdc);
// A device context over Bits, Width x Height pixels with a stride of Width * 4 bytes (EINVAL for
// another stride or a size the bitmaps could not have). The pixels stay the caller's and must outlive
// the context. Device (0, 0) is pixel DeviceOrigin; VisibleRegion (nullptr: the whole buffer; given in
// device coordinates, copied) is the visible region, cut to the buffer. Bitmaps cannot be selected.
// A ReadOnly context is read from (blits from it, GetPixel) and draws nothing, as on a surface that
// cannot be written: drawing calls succeed and change no pixel.
[[nodiscard]] HDC CreateBufferDC(void* Bits, Integer Width, Integer Height, Integer Stride,
                                 TPoint DeviceOrigin = {}, HRGN VisibleRegion = nullptr,
                                 bool ReadOnly = false);
// Deletes either kind; what it had selected is free to be deleted afterwards.
bool DeleteDC(HDC hdc);

// The pixels a device context draws into, for reading them back or putting them on screen.
struct TDCPixels
{
    Byte* Bits = nullptr;
    Integer Width = 0;
    Integer Height = 0;
    Integer Stride = 0;
    // The pixel of device (0, 0).
    TPoint DeviceOrigin;
};
bool GetDCPixels(HDC hdc, TDCPixels& Pixels);

// ---- Selected objects ----

// Selects a bitmap (memory contexts only; a bitmap is selected into one context at a time), pen,
// brush or font and answers the one it replaces; nullptr on failure. A region is copied as the clip
// region (SelectClipRgn); the answer is then its kind.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
// OBJ_PEN, OBJ_BRUSH, OBJ_FONT or OBJ_BITMAP: the selected object.
[[nodiscard]] HGDIOBJ GetCurrentObject(HDC hdc, Cardinal type);

// ---- Origins ----

// Each answers the previous value in lppt when it is given.
bool SetWindowOrgEx(HDC hdc, Integer x, Integer y, POINT* lppt);
bool GetWindowOrgEx(HDC hdc, POINT* lppt);
bool OffsetWindowOrgEx(HDC hdc, Integer x, Integer y, POINT* lppt);
bool SetViewportOrgEx(HDC hdc, Integer x, Integer y, POINT* lppt);
bool GetViewportOrgEx(HDC hdc, POINT* lppt);
// In device coordinates: the device point at which a pattern brush's top-left pixel lies.
bool SetBrushOrgEx(HDC hdc, Integer x, Integer y, POINT* lppt);
bool GetBrushOrgEx(HDC hdc, POINT* lppt);

// ---- Colours and modes ----

// Setters answer the previous value, CLR_INVALID or 0 on failure.
COLORREF SetTextColor(HDC hdc, COLORREF color);
[[nodiscard]] COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
[[nodiscard]] COLORREF GetBkColor(HDC hdc);
// TRANSPARENT or OPAQUE.
Integer SetBkMode(HDC hdc, Integer mode);
[[nodiscard]] Integer GetBkMode(HDC hdc);
// How pens and the brushes of figures mix into the pixels they draw on (the R2_ modes; R2_COPYPEN at
// first). FillRect, text and blits do not follow it. SetROP2 answers the previous mode, 0 on failure.
Integer SetROP2(HDC hdc, Integer rop2);
[[nodiscard]] Integer GetROP2(HDC hdc);
// BLACKONWHITE, WHITEONBLACK, COLORONCOPY or HALFTONE.
Integer SetStretchBltMode(HDC hdc, Integer mode);
[[nodiscard]] Integer GetStretchBltMode(HDC hdc);

// ---- Saved states ----

// Saves the state; answers the new number of saved states, 0 on failure.
Integer SaveDC(HDC hdc);
// nSavedDC > 0: back to the state that SaveDC answered nSavedDC for; < 0: that many states back. The
// states saved after it are dropped. A saved object that has been deleted since gives way to the
// context's default one.
bool RestoreDC(HDC hdc, Integer nSavedDC);

// Saves the state on construction and restores it, the clip included, on the way out.
class TSavedDC
{
public:
    explicit TSavedDC(HDC DC) : FDC(DC), FSaved(SaveDC(DC)) {}
    ~TSavedDC() { RestoreDC(FDC, FSaved); }
    TSavedDC(const TSavedDC&) = delete;
    TSavedDC& operator=(const TSavedDC&) = delete;

private:
    HDC FDC;
    Integer FSaved;
};

// ---- Clipping ----

// 1 and the clip region copied into hrgn, 0 when there is no clip region, -1 on failure.
Integer GetClipRgn(HDC hdc, HRGN hrgn);
// A copy of hrgn becomes the clip region; nullptr removes it. Answers the kind of the region that
// drawing then reaches (the clip region within the visible one), ERROR on failure.
Integer SelectClipRgn(HDC hdc, HRGN hrgn);
// The clip region := clip region mode hrgn (RGN_COPY: as SelectClipRgn). Without a clip region the
// visible region stands for it.
Integer ExtSelectClipRgn(HDC hdc, HRGN hrgn, Integer mode);
// Narrow the clip region to the rectangle, or cut it out, in logical coordinates.
Integer IntersectClipRect(HDC hdc, Integer left, Integer top, Integer right, Integer bottom);
Integer ExcludeClipRect(HDC hdc, Integer left, Integer top, Integer right, Integer bottom);
// The bounding box, in logical coordinates, of what drawing reaches, and its kind.
Integer GetClipBox(HDC hdc, RECT* lprect);
// Whether drawing reaches some pixel of the logical rectangle.
[[nodiscard]] bool RectVisible(HDC hdc, const RECT* lprect);

namespace GraphicsDetail {

// The state SaveDC saves.
struct TDCState
{
    HBITMAP Bitmap = nullptr;
    HPEN Pen = nullptr;
    HBRUSH Brush = nullptr;
    HFONT Font = nullptr;
    TPoint WindowOrg;
    TPoint ViewportOrg;
    TPoint BrushOrg;
    TPoint CurrentPosition;
    COLORREF TextColor = 0;
    COLORREF BkColor = 0xFFFFFF;
    Integer BkMode = OPAQUE;
    Integer StretchMode = BLACKONWHITE;
    Integer Rop2 = R2_COPYPEN;
    // SetTextAlign's flags.
    Cardinal TextAlign = 0;
    // In device coordinates.
    std::optional<TPixmanRegion> Clip;
};

class TDeviceContext final : public TGdiObject
{
public:
    static constexpr TGdiKind Kind = TGdiKind::DC;
    // A memory context (with the stock bitmap) when Buffer is nullptr.
    TDeviceContext(const TPixels* Buffer, TPoint ADeviceOrigin, const TPixmanRegion* VisibleRegion,
                   bool AReadOnly = false);
    ~TDeviceContext() override;

    [[nodiscard]] Cardinal ObjectType() const override { return FIsMemory ? OBJ_MEMDC : OBJ_DC; }
    [[nodiscard]] bool IsMemory() const { return FIsMemory; }

    [[nodiscard]] const TDCState& State() const { return FState; }
    [[nodiscard]] TDCState& MutableState() { return FState; }
    // The pixels drawn into, and the device origin within them.
    [[nodiscard]] const TPixels& Target() const { return FIsMemory ? FBitmapPixels : FBuffer; }
    [[nodiscard]] TPoint DeviceOrigin() const { return FDeviceOrigin; }

    // Selection: false when the object cannot be selected here.
    bool SelectBitmap(HBITMAP Bitmap);
    // A pen, brush or font into its slot of the state.
    template <class H> void SelectTool(H TDCState::*Slot, H Object);
    [[nodiscard]] Integer SaveState();
    bool RestoreState(Integer Index);

    // Clipping
    void SetClip(std::optional<TPixmanRegion> Clip);
    // The clip region, or the visible region in device coordinates when there is none.
    [[nodiscard]] TPixmanRegion ClipOrVisible() const;
    // What drawing reaches, in target pixels (nothing for a read-only context).
    [[nodiscard]] const TPixmanRegion& EffectiveClip() const { return FEffectiveClip; }
    // What reading reaches, in target pixels.
    [[nodiscard]] const TPixmanRegion& ReadableClip() const { return FReadableClip; }

    // Coordinates: logical to target pixels, and back, in 64 bits.
    [[nodiscard]] Int64 TargetX(Int64 X) const;
    [[nodiscard]] Int64 TargetY(Int64 Y) const;
    [[nodiscard]] TPoint LogicalToDevice(TPoint P) const;
    // A logical rectangle in target pixels, cut to the coordinate limit (not normalised).
    [[nodiscard]] TRect LogicalToTarget(Int64 Left, Int64 Top, Int64 Right, Int64 Bottom) const;
    [[nodiscard]] TRect TargetToLogical(const TRect& R) const;

private:
    void UpdateEffectiveClip();

    bool FIsMemory;
    bool FReadOnly;
    TPixels FBuffer;
    TPixels FBitmapPixels;
    TPoint FDeviceOrigin;
    // In target pixels.
    TPixmanRegion FVisible;
    TPixmanRegion FEffectiveClip;
    TPixmanRegion FReadableClip;
    TDCState FState;
    std::vector<TDCState> FSaved;
};

[[nodiscard]] inline TDeviceContext* FindDC(HDC hdc)
{
    return Find<TDeviceContext>(hdc);
}

template <class H> void TDeviceContext::SelectTool(H TDCState::*Slot, H Object)
{
    H& Current = FState.*Slot;
    if (TGdiObject* Old = Current ? FindAnyObject(Current) : nullptr) --Old->SelectCount;
    if (TGdiObject* New = Object ? FindAnyObject(Object) : nullptr) ++New->SelectCount;
    Current = Object;
}

} // namespace GraphicsDetail
