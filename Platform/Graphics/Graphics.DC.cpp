/*
 * Creates device contexts and keeps their selected objects, origins, colours, modes and saved
 * states. The handle functions mostly look up the context, then read or write one field of its
 * TDCState through a member pointer or pass on to a method of TDeviceContext. Selecting adjusts a
 * count on the old and the new object, which is how a bitmap already in use elsewhere is
 * recognised. The class also caches two clips derived from the visible region and the clip region;
 * UpdateEffectiveClip must run after a change to either.
 */
#include "Graphics.DC.h"

#include "Graphics.Brushes.h"
#include "Graphics.Pens.h"

#include <algorithm>
#include <cerrno>

using namespace GraphicsDetail;

namespace {

template <class T, class TFunc> T WithDC(HDC hdc, T Failure, TFunc Func)
{
    TDeviceContext* DC = FindDC(hdc);
    return DC ? Func(*DC) : Failure;
}

// Stores a point-valued state field, answering its previous value in Previous when given.
bool SetPoint(HDC hdc, TPoint TDCState::*Field, TPoint Value, POINT* Previous)
{
    return WithDC(hdc, false, [&](TDeviceContext& DC) {
        if (Previous) *Previous = DC.State().*Field;
        DC.MutableState().*Field = Value;
        return true;
    });
}

bool GetPoint(HDC hdc, TPoint TDCState::*Field, POINT* Value)
{
    if (!Value) return Fail(false, EINVAL);
    return WithDC(hdc, false, [&](TDeviceContext& DC) {
        *Value = DC.State().*Field;
        return true;
    });
}

template <class T> T SetField(HDC hdc, T TDCState::*Field, T Value, T Failure)
{
    return WithDC(hdc, Failure,
                  [&](TDeviceContext& DC) { return std::exchange(DC.MutableState().*Field, Value); });
}

template <class T> T GetField(HDC hdc, T TDCState::*Field, T Failure)
{
    return WithDC(hdc, Failure, [&](TDeviceContext& DC) { return DC.State().*Field; });
}

template <class H> HGDIOBJ SelectTool(TDeviceContext& DC, H TDCState::*Slot, H Object)
{
    const H Previous = DC.State().*Slot;
    DC.SelectTool(Slot, Object);
    return Previous;
}

HDC AddDC(std::unique_ptr<TDeviceContext> DC)
{
    return static_cast<HDC>(AddObject(std::move(DC)));
}

} // namespace

// ---- Creating and deleting ----

HDC CreateCompatibleDC(HDC)
{
    return AddDC(std::make_unique<TDeviceContext>(nullptr, TPoint(), nullptr));
}

HDC CreateBufferDC(void* Bits, Integer Width, Integer Height, Integer Stride, TPoint DeviceOrigin,
                   HRGN VisibleRegion, bool ReadOnly)
{
    // Rows must lie without padding: a width of 10 needs a stride of exactly 40.
    if (!Bits || CheckBitmapSize(Width, Height) != 0 || Stride != Width * 4) return Fail(HDC(), EINVAL);
    const TGdiRegion* Visible = nullptr;
    if (VisibleRegion && !(Visible = Find<TGdiRegion>(VisibleRegion))) return nullptr;
    TPixels Buffer{static_cast<Byte*>(Bits), Width, Height, nullptr};
    Buffer.Image =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, Width, Height, static_cast<uint32_t*>(Bits), Stride);
    if (!Buffer.Image) return Fail(HDC(), ENOMEM);
    // The constructor copies the pixel description and the visible region, so the local Buffer may
    // end here; the context takes over the image reference and drops it in its destructor.
    return AddDC(std::make_unique<TDeviceContext>(&Buffer, DeviceOrigin, Visible ? &Visible->Region : nullptr,
                                                  ReadOnly));
}

bool DeleteDC(HDC hdc)
{
    // Checking the kind first keeps a pen or bitmap handle passed by mistake from being removed.
    if (!FindDC(hdc)) return false;
    RemoveObject(hdc);
    return true;
}

bool GetDCPixels(HDC hdc, TDCPixels& Pixels)
{
    return WithDC(hdc, false, [&](TDeviceContext& DC) {
        const TPixels& Target = DC.Target();
        Pixels = {Target.Bits, Target.Width, Target.Height, Target.Stride(), DC.DeviceOrigin()};
        return true;
    });
}

// ---- Selected objects ----

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    TDeviceContext* DC = FindDC(hdc);
    TGdiObject* Object = DC ? FindAnyObject(h) : nullptr;
    if (!Object) return nullptr;
    const TDCState& State = DC->State();
    switch (Object->Kind()) {
    case TGdiKind::Bitmap: {
        // State refers to the live state, so the old handle is copied before SelectBitmap replaces
        // it.
        const HBITMAP Previous = State.Bitmap;
        return DC->SelectBitmap(static_cast<HBITMAP>(h)) ? Previous : nullptr;
    }
    case TGdiKind::Pen:
        return SelectTool(*DC, &TDCState::Pen, static_cast<HPEN>(h));
    case TGdiKind::Brush:
        return SelectTool(*DC, &TDCState::Brush, static_cast<HBRUSH>(h));
    case TGdiKind::Font:
        // A new context has no font, so the first font selected answers nullptr although it
        // succeeded.
        return SelectTool(*DC, &TDCState::Font, static_cast<HFONT>(h));
    case TGdiKind::Region:
        // The answer is a region kind cast to a handle type, so it must not be selected back as an
        // object.
        return reinterpret_cast<HGDIOBJ>(NativeInt(SelectClipRgn(hdc, static_cast<HRGN>(h))));
    case TGdiKind::DC:
    case TGdiKind::Palette:
        break;
    }
    return Fail(HGDIOBJ(), EINVAL);
}

HGDIOBJ GetCurrentObject(HDC hdc, Cardinal type)
{
    return WithDC(hdc, HGDIOBJ(), [&](TDeviceContext& DC) -> HGDIOBJ {
        const TDCState& State = DC.State();
        switch (type) {
        case OBJ_PEN:
            return State.Pen;
        case OBJ_BRUSH:
            return State.Brush;
        case OBJ_FONT:
            return State.Font;
        case OBJ_BITMAP:
            return State.Bitmap;
        }
        return Fail(HGDIOBJ(), EINVAL);
    });
}

// ---- Origins ----

bool SetWindowOrgEx(HDC hdc, Integer x, Integer y, POINT* lppt)
{
    return SetPoint(hdc, &TDCState::WindowOrg, {x, y}, lppt);
}

bool GetWindowOrgEx(HDC hdc, POINT* lppt)
{
    return GetPoint(hdc, &TDCState::WindowOrg, lppt);
}

bool OffsetWindowOrgEx(HDC hdc, Integer x, Integer y, POINT* lppt)
{
    return WithDC(hdc, false, [&](TDeviceContext& DC) {
        const TPoint Org = DC.State().WindowOrg;
        // The sum is taken in 64 bits and saturates: an origin of 2147483000 moved by 1000 becomes
        // 2147483647 instead of overflowing.
        return SetWindowOrgEx(hdc, Integer(std::clamp<Int64>(Int64(Org.X) + x, INT32_MIN, INT32_MAX)),
                              Integer(std::clamp<Int64>(Int64(Org.Y) + y, INT32_MIN, INT32_MAX)), lppt);
    });
}

bool SetViewportOrgEx(HDC hdc, Integer x, Integer y, POINT* lppt)
{
    return SetPoint(hdc, &TDCState::ViewportOrg, {x, y}, lppt);
}

bool GetViewportOrgEx(HDC hdc, POINT* lppt)
{
    return GetPoint(hdc, &TDCState::ViewportOrg, lppt);
}

bool SetBrushOrgEx(HDC hdc, Integer x, Integer y, POINT* lppt)
{
    return SetPoint(hdc, &TDCState::BrushOrg, {x, y}, lppt);
}

bool GetBrushOrgEx(HDC hdc, POINT* lppt)
{
    return GetPoint(hdc, &TDCState::BrushOrg, lppt);
}

// ---- Colours and modes ----

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    return SetField(hdc, &TDCState::TextColor, color, CLR_INVALID);
}

COLORREF GetTextColor(HDC hdc)
{
    return GetField(hdc, &TDCState::TextColor, CLR_INVALID);
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    return SetField(hdc, &TDCState::BkColor, color, CLR_INVALID);
}

COLORREF GetBkColor(HDC hdc)
{
    return GetField(hdc, &TDCState::BkColor, CLR_INVALID);
}

Integer SetBkMode(HDC hdc, Integer mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE) return Fail(0, EINVAL);
    return SetField(hdc, &TDCState::BkMode, mode, 0);
}

Integer GetBkMode(HDC hdc)
{
    return GetField(hdc, &TDCState::BkMode, 0);
}

Integer SetROP2(HDC hdc, Integer rop2)
{
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) return Fail(Integer(0), EINVAL);
    return SetField(hdc, &TDCState::Rop2, rop2, 0);
}

Integer GetROP2(HDC hdc)
{
    return GetField(hdc, &TDCState::Rop2, 0);
}

Integer SetStretchBltMode(HDC hdc, Integer mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE) return Fail(0, EINVAL);
    return SetField(hdc, &TDCState::StretchMode, mode, 0);
}

Integer GetStretchBltMode(HDC hdc)
{
    return GetField(hdc, &TDCState::StretchMode, 0);
}

// ---- Saved states ----

Integer SaveDC(HDC hdc)
{
    return WithDC(hdc, 0, [](TDeviceContext& DC) { return DC.SaveState(); });
}

bool RestoreDC(HDC hdc, Integer nSavedDC)
{
    return WithDC(hdc, false, [&](TDeviceContext& DC) { return DC.RestoreState(nSavedDC); });
}

// ---- The context ----

namespace GraphicsDetail {

TDeviceContext::TDeviceContext(const TPixels* Buffer, TPoint ADeviceOrigin,
                               const TPixmanRegion* VisibleRegion, bool AReadOnly)
    : TGdiObject(Kind), FIsMemory(!Buffer), FReadOnly(AReadOnly), FDeviceOrigin(ADeviceOrigin)
{
    FState.Pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    FState.Brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    if (FIsMemory) {
        // SelectBitmap also sets the visible region and the derived clips, so a memory context
        // needs nothing from the steps below.
        SelectBitmap(StockBitmap());
        return;
    }
    FBuffer = *Buffer;
    if (VisibleRegion) {
        // The region arrives in device coordinates and moves to target pixels before the cut to
        // the buffer: with device origin (10, 20), one from (0, 0) to (50, 50) ends up from (10,
        // 20) to (60, 70). If it cannot be moved it becomes empty, so nothing is drawn rather than
        // something in the wrong place.
        FVisible = *VisibleRegion;
        if (!FVisible.Translate(FDeviceOrigin.X, FDeviceOrigin.Y)) FVisible = TPixmanRegion();
        FVisible.Intersect(FBuffer.Bounds());
    } else {
        FVisible = TPixmanRegion(FBuffer.Bounds());
    }
    UpdateEffectiveClip();
}

TDeviceContext::~TDeviceContext()
{
    for (const HGDIOBJ Object :
         {HGDIOBJ(FState.Pen), HGDIOBJ(FState.Brush), HGDIOBJ(FState.Font), HGDIOBJ(FState.Bitmap)})
        if (TGdiObject* Selected = Object ? FindAnyObject(Object) : nullptr) --Selected->SelectCount;
    // Only a buffer context holds an image reference of its own; a memory context uses the pixels
    // of the selected bitmap.
    if (!FIsMemory) pixman_image_unref(FBuffer.Image);
}

bool TDeviceContext::SelectBitmap(HBITMAP Bitmap)
{
    if (!FIsMemory) return Fail(false, EINVAL);
    TGdiBitmap* New = Find<TGdiBitmap>(Bitmap);
    if (!New) return false;
    // Must precede the busy test, because this context's own selection already counts and would
    // make a repeated selection fail.
    if (Bitmap == FState.Bitmap) return true;
    // Stock bitmaps are exempt, so several memory contexts can hold the same one at once.
    if (New->SelectCount > 0 && !New->Stock) return Fail(false, EBUSY);
    if (TGdiObject* Old = FState.Bitmap ? FindAnyObject(FState.Bitmap) : nullptr) --Old->SelectCount;
    ++New->SelectCount;
    FState.Bitmap = Bitmap;
    FBitmapPixels = New->Pixels();
    FVisible = TPixmanRegion(FBitmapPixels.Bounds());
    UpdateEffectiveClip();
    return true;
}

Integer TDeviceContext::SaveState()
{
    // The copy holds plain handles without raising select counts, so a saved bitmap can be
    // selected elsewhere in the meantime; RestoreState has to allow for that.
    FSaved.push_back(FState);
    return Integer(FSaved.size());
}

bool TDeviceContext::RestoreState(Integer Index)
{
    // Numbers start at 1. With three saved states, -1 means 3 and -3 means 1, while 0 and -4 fall
    // outside the range and fail.
    const Int64 Number = Index < 0 ? Int64(FSaved.size()) + Index + 1 : Index;
    if (Number < 1 || Number > Int64(FSaved.size())) return Fail(false, EINVAL);
    // Moved out first, since the resize destroys this entry too: restoring state 2 of 3 leaves
    // only state 1.
    TDCState Saved = std::move(FSaved[size_t(Number - 1)]);
    FSaved.resize(size_t(Number - 1));

    const auto Alive = []<class H>(H Object, TGdiKind Kind, HGDIOBJ Default) {
        return Object && FindObject(Object, Kind) ? Object : static_cast<H>(Default);
    };
    // Selecting one by one, rather than only assigning the whole state, moves the select counts
    // from the current objects to the restored ones.
    SelectTool(&TDCState::Pen, Alive(Saved.Pen, TGdiKind::Pen, GetStockObject(BLACK_PEN)));
    SelectTool(&TDCState::Brush, Alive(Saved.Brush, TGdiKind::Brush, GetStockObject(WHITE_BRUSH)));
    SelectTool(&TDCState::Font, Alive(Saved.Font, TGdiKind::Font, nullptr));
    // Selection fails when the saved bitmap is gone or is now selected in another context; the
    // stock bitmap then takes its place.
    if (FIsMemory && !SelectBitmap(Saved.Bitmap)) SelectBitmap(StockBitmap());
    // The handles now selected may differ from the saved ones, so they are copied over before the
    // assignment below; otherwise the state could name objects whose counts were not raised.
    Saved.Pen = FState.Pen;
    Saved.Brush = FState.Brush;
    Saved.Font = FState.Font;
    Saved.Bitmap = FState.Bitmap;
    FState = std::move(Saved);
    UpdateEffectiveClip();
    return true;
}

void TDeviceContext::SetClip(std::optional<TPixmanRegion> Clip)
{
    // Change the clip region here rather than through MutableState, which does not recompute the
    // derived clips.
    FState.Clip = std::move(Clip);
    UpdateEffectiveClip();
}

TPixmanRegion TDeviceContext::ClipOrVisible() const
{
    if (FState.Clip) return *FState.Clip;
    // The visible region is kept in target pixels and the clip region in device coordinates, so
    // the copy is moved back by the device origin.
    TPixmanRegion Visible(FVisible);
    (void)Visible.Translate(-Int64(FDeviceOrigin.X), -Int64(FDeviceOrigin.Y));
    return Visible;
}

void TDeviceContext::UpdateEffectiveClip()
{
    FReadableClip = FVisible;
    if (FState.Clip) {
        TPixmanRegion Clip(*FState.Clip);
        if (!Clip.Translate(FDeviceOrigin.X, FDeviceOrigin.Y)) Clip = TPixmanRegion();
        FReadableClip.Intersect(Clip);
    }
    // A read-only context can still be read where it draws nothing, so the readable clip is
    // computed first and the effective one is either a copy of it or empty.
    FEffectiveClip = FReadOnly ? TPixmanRegion() : FReadableClip;
}

Int64 TDeviceContext::TargetX(Int64 X) const
{
    // With window origin 2, viewport origin 10 and device origin 100, an X of 5 lands on 113. X is
    // 64 bits wide, so the sum does not overflow for 32-bit input.
    return X - FState.WindowOrg.X + FState.ViewportOrg.X + FDeviceOrigin.X;
}

Int64 TDeviceContext::TargetY(Int64 Y) const
{
    return Y - FState.WindowOrg.Y + FState.ViewportOrg.Y + FDeviceOrigin.Y;
}

TPoint TDeviceContext::LogicalToDevice(TPoint P) const
{
    const auto Clamp = [](Int64 V) { return Integer(std::clamp<Int64>(V, -MaxCoordinate, MaxCoordinate)); };
    return {Clamp(Int64(P.X) - FState.WindowOrg.X + FState.ViewportOrg.X),
            Clamp(Int64(P.Y) - FState.WindowOrg.Y + FState.ViewportOrg.Y)};
}

TRect TDeviceContext::LogicalToTarget(Int64 Left, Int64 Top, Int64 Right, Int64 Bottom) const
{
    const auto Clamp = [](Int64 V) { return Integer(std::clamp<Int64>(V, -MaxCoordinate, MaxCoordinate)); };
    return {Clamp(TargetX(Left)), Clamp(TargetY(Top)), Clamp(TargetX(Right)), Clamp(TargetY(Bottom))};
}

TRect TDeviceContext::TargetToLogical(const TRect& R) const
{
    // The opposite of TargetX: with the origins of its example, DX is -108 and 113 goes back to 5.
    const Int64 DX = Int64(FState.WindowOrg.X) - FState.ViewportOrg.X - FDeviceOrigin.X;
    const Int64 DY = Int64(FState.WindowOrg.Y) - FState.ViewportOrg.Y - FDeviceOrigin.Y;
    const auto Clamp = [](Int64 V) { return Integer(std::clamp<Int64>(V, INT32_MIN, INT32_MAX)); };
    return {Clamp(R.Left + DX), Clamp(R.Top + DY), Clamp(R.Right + DX), Clamp(R.Bottom + DY)};
}

} // namespace GraphicsDetail
