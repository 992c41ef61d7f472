// Regions, the region pool, clipping and the window origin.

#include "ZOL.Graphics.h"

#include "Graphics.DC.h"
#include "UI.Painting.h"

#include <array>
#include <atomic>
#include <cstdlib>

// Wraps GDI regions in an owning class, builds regions from rectangle lists or pixels, and changes
// the clip and window origin of a device context or bitmap canvas. The clip routines borrow
// scratch regions from a pool shared by the whole process and give them back when done. Changes
// come in pairs: zoSaveClipRegion with zoRestoreClipRegion, zoBeginClippedDraw with
// zoEndClippedDraw, zoMoveWindowOrg with zoRestoreWindowOrg. The first call of a pair yields the
// state that the second needs, so nested pairs must be closed in reverse order.
RTL_REGISTER_CLASS(TZOLRegion);
RTL_DEFINE_CLASS(TZOLRegionData);

// ---- Regions ----

TZOLRegion::TZOLRegion() : FHandle(CreateRectRgn(0, 0, 0, 0)) {}

TZOLRegion::TZOLRegion(const TRect& R) : FHandle(CreateRectRgnIndirect(&R)) {}

TZOLRegion::~TZOLRegion()
{
    FreeHandle();
}

void TZOLRegion::FreeHandle()
{
    if (FHandle) DeleteObject(FHandle);
    FHandle = nullptr;
}

TRect TZOLRegion::GetBox() const
{
    TRect Result;
    return GetRgnBox(FHandle, &Result) == NULLREGION ? TRect() : Result;
}

bool TZOLRegion::IsEmpty() const
{
    TRect Box;
    return GetRgnBox(FHandle, &Box) == NULLREGION;
}

// Copying replaces the handle, so a handle read earlier is dead afterwards; the other modes change
// the region in place.
void TZOLRegion::CombineRect(const TRect& R, TZOLRegionCombineFunc AFunc)
{
    if (AFunc == TZOLRegionCombineFunc::rcmCopy) {
        FreeHandle();
        FHandle = CreateRectRgnIndirect(&R);
        return;
    }
    // Indexed by the enumerator's value, so the order here must match TZOLRegionCombineFunc;
    // rcmCopy has no entry and is handled above.
    static constexpr Integer Modes[] = {RGN_OR, RGN_AND, RGN_XOR, RGN_DIFF};
    zoCombineRectRegion(FHandle, R, Modes[size_t(AFunc)]);
}

void TZOLRegion::Reset()
{
    SetRectRgn(FHandle, 0, 0, 0, 0);
}

TZOLRegionData::TZOLRegionData(Integer ACount)
{
    SetCount(ACount);
}

TZOLRegionData::~TZOLRegionData()
{
    Release();
}

// A new count drops the old rectangles and gives zeroed ones, and pointers into the old buffer
// become invalid. The same count keeps buffer and contents.
void TZOLRegionData::SetCount(Integer AValue)
{
    AValue = std::max(AValue, 0);
    if (AValue == FCount) return;
    Release();
    FCount = AValue;
    // RGNDATA is the 32-byte header plus a one-byte buffer, padded to 36, so three rectangles take
    // 36 + 3 * 16 = 84 bytes.
    FDataSize = Integer(sizeof(RGNDATA)) + AValue * Integer(sizeof(TRect));
    FData = static_cast<RGNDATA*>(std::calloc(1, size_t(FDataSize)));
    if (!FData) throw EOutOfMemory();
    FData->rdh.dwSize = sizeof(RGNDATAHEADER);
    FData->rdh.iType = RDH_RECTANGLES;
    FData->rdh.nCount = Cardinal(AValue);
    FRects = reinterpret_cast<TRect*>(FData->Buffer);
}

void TZOLRegionData::Release()
{
    std::free(FData);
    FData = nullptr;
    FRects = nullptr;
    FCount = 0;
    FDataSize = 0;
}

TRect TZOLRegionData::Bounds() const
{
    TRect Result;
    for (Integer I = 0; I < FCount; ++I)
        Result = I == 0 ? FRects[0] : TRect::Union(Result, FRects[I]);
    return Result;
}

HRGN TZOLRegionData::CreateHandle() const
{
    if (FCount == 0) return CreateRectRgn(0, 0, 0, 0);
    if (FCount == 1) return CreateRectRgnIndirect(FRects);
    return CreateHandle(Bounds());
}

// Writes the bounds into the shared header, so it needs a count above 0; ABounds has to enclose
// the rectangles.
HRGN TZOLRegionData::CreateHandle(const TRect& ABounds) const
{
    FData->rdh.rcBound = ABounds;
    return ExtCreateRegion(nullptr, Cardinal(FDataSize), FData);
}

// ---- The region pool ----

namespace {

// Keeps up to eight idle regions. Taking and returning are single atomic exchanges, so two threads
// cannot get the same handle and no lock is needed.
class TRegionPool
{
public:
    [[nodiscard]] static std::array<std::atomic<HRGN>, 8>& Slots()
    {
        static TRegionPool Pool;
        return Pool.FSlots;
    }

private:
    // Made before the pool, the handle table is freed after it at exit.
    TRegionPool() { (void)GetStockObject(NULL_BRUSH); }
    ~TRegionPool()
    {
        for (std::atomic<HRGN>& Slot : FSlots)
            if (const HRGN Region = Slot.exchange(nullptr)) DeleteObject(Region);
    }

    std::array<std::atomic<HRGN>, 8> FSlots{};
};

} // namespace

// A pooled region still has the shape its last user left, so the caller must set its contents
// before reading them.
HRGN TZOLRegionManager::Get()
{
    for (std::atomic<HRGN>& Slot : TRegionPool::Slots())
        if (const HRGN Region = Slot.exchange(nullptr)) return Region;
    return CreateRectRgn(0, 0, 0, 0);
}

void TZOLRegionManager::Release(HRGN& ARegion)
{
    HRGN Region = ARegion;
    ARegion = nullptr;
    // Each exchange stores the region in hand and takes out what the slot held, ending once a slot
    // was empty. With slots A, B, empty, returning C leaves C, A, B; with eight full slots the
    // last one pushed out is deleted.
    for (std::atomic<HRGN>& Slot : TRegionPool::Slots()) {
        if (!Region) return;
        Region = Slot.exchange(Region);
    }
    if (Region) DeleteObject(Region);
}

// ---- Region routines ----

HRGN zoCloneRegion(HRGN ARegion)
{
    const HRGN Result = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(Result, ARegion, nullptr, RGN_COPY);
    return Result;
}

Integer zoCombineRegion(HRGN ATarget, HRGN ASource, Integer AMode)
{
    return CombineRgn(ATarget, ATarget, ASource, AMode);
}

Integer zoCombineRectRegion(HRGN ATarget, const TRect& R, Integer AMode)
{
    const HRGN Temp = CreateRectRgnIndirect(&R);
    const Integer Result = CombineRgn(ATarget, ATarget, Temp, AMode);
    DeleteObject(Temp);
    return Result;
}

void zoSetWindowRegion(HWND AWnd, HRGN ARegion, bool ARedraw)
{
    // After a successful call the system owns the region, so the caller must neither use nor
    // delete it.
    SetWindowRgn(AWnd, ARegion, false);
    if (ARedraw) RedrawWindow(AWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Gathers the pixels that differ from the key colour, alpha ignored, as one-row runs; nullptr when
// there are none.
HRGN zoRegionFromColors(const TZOLPixel32* AColors, Integer AWidth, Integer AHeight, TColor AKey)
{
    const TZOLPixel32 Key = zoColorToPixel(AKey, 255);
    const auto IsKey = [&Key](const TZOLPixel32& P) { return P.R == Key.R && P.G == Key.G && P.B == Key.B; };
    std::vector<TRect> Runs;
    for (Integer Y = 0; Y < AHeight; ++Y) {
        const TZOLPixel32* Row = AColors + size_t(Y) * size_t(AWidth);
        Integer Start = -1;
        // Runs one step past the row to close a run that reaches the right edge; the width test
        // comes first, so that pixel isn't read. In a row of 4 with the key at column 2, the runs
        // are 0 to 2 and 3 to 4.
        for (Integer X = 0; X <= AWidth; ++X) {
            const bool Inside = X < AWidth && !IsKey(Row[X]);
            if (Inside && Start < 0) Start = X;
            if (!Inside && Start >= 0) {
                Runs.push_back(TRect(Start, Y, X, Y + 1));
                Start = -1;
            }
        }
    }
    if (Runs.empty()) return nullptr;
    TZOLRegionData Data(Integer(Runs.size()));
    std::copy(Runs.begin(), Runs.end(), Data.Rects());
    return Data.CreateHandle();
}

HRGN zoRegionFromDib(const TZOLBaseDib& ADib)
{
    return zoRegionFromColors(ADib.Colors(), ADib.Width(), ADib.Height(), clFuchsia);
}

// ---- Clipping and the window origin ----

bool zoGetClipRegion(HDC ADC, HRGN& ARegion)
{
    ARegion = TZOLRegionManager::Get();
    // GetClipRgn gives 1 for a clip, 0 for none and -1 for an error. No clip therefore returns
    // true with ARegion null.
    const Integer Result = GetClipRgn(ADC, ARegion);
    if (Result != 1) TZOLRegionManager::Release(ARegion);
    return Result >= 0;
}

HRGN zoSaveClipRegion(HDC ADC)
{
    HRGN Result;
    if (zoGetClipRegion(ADC, Result)) return Result;
    Result = TZOLRegionManager::Get();
    SetRectRgn(Result, 0, 0, 0, 0);
    return Result;
}

void zoRestoreClipRegion(HDC ADC, HRGN ARegion)
{
    // SelectClipRgn copies the region, so it can go back to the pool at once; null removes the
    // clip. The caller's handle must not be used afterwards.
    SelectClipRgn(ADC, ARegion);
    if (ARegion) TZOLRegionManager::Release(ARegion);
}

bool zoCombineClipRegion(HDC ADC, HRGN ARegion, Integer AMode)
{
    HRGN Clip;
    if (!zoGetClipRegion(ADC, Clip)) return false;
    if (!Clip) {
        Clip = TZOLRegionManager::Get();
        // Stands for an absent clip, so that subtracting or intersecting has an area to work on.
        SetRectRgn(Clip, -32767, -32767, 32767, 32767);
    }
    TPoint Origin;
    GetWindowOrgEx(ADC, &Origin);
    // Clip regions are in device units, ARegion in logical ones. With the origin at (10, 20), a
    // region at (15, 25) moves to (5, 5) and is moved back after combining.
    OffsetRgn(ARegion, -Origin.X, -Origin.Y);
    const Integer Result = CombineRgn(Clip, Clip, ARegion, AMode);
    OffsetRgn(ARegion, Origin.X, Origin.Y);
    SelectClipRgn(ADC, Clip);
    TZOLRegionManager::Release(Clip);
    return Result != NULLREGION && Result != ERROR;
}

void zoExcludeClipRect(HDC ADC, const TRect& R)
{
    if (!R.IsEmpty()) ExcludeClipRect(ADC, R.Left, R.Top, R.Right, R.Bottom);
}

bool zoIntersectClipRect(HDC ADC, const TRect& R)
{
    return IntersectClipRect(ADC, R.Left, R.Top, R.Right, R.Bottom) != NULLREGION;
}

namespace {

// A bitmap canvas that keeps its clip as a rectangle, having no device context.
TZOLDibCanvas* DibCanvasWithoutHandle(TCanvas* ACanvas)
{
    auto* Result = dynamic_cast<TZOLDibCanvas*>(ACanvas);
    return Result && !Result->HandleAllocated() ? Result : nullptr;
}

} // namespace

bool zoRectVisible(TCanvas* ACanvas, const TRect& R)
{
    if (R.IsEmpty()) return false;
    if (const TZOLDibCanvas* Dib = DibCanvasWithoutHandle(ACanvas)) return R.IntersectsWith(Dib->ClipRect);
    return RectVisible(ACanvas->GetHandle(), &R);
}

// The result, not ASaved, tells whether to draw and then call zoEndClippedDraw: ASaved is also
// null when the device context had no clip.
bool zoBeginClippedDraw(TCanvas* ACanvas, const TRect& R, HRGN& ASaved)
{
    ASaved = nullptr;
    if (R.IsEmpty()) return false;
    if (TZOLDibCanvas* Dib = DibCanvasWithoutHandle(ACanvas)) {
        if (!R.IntersectsWith(Dib->ClipRect)) return false;
        ASaved = CreateRectRgnIndirect(&Dib->ClipRect);
        Dib->ClipRect = TRect::Intersect(Dib->ClipRect, R);
        return true;
    }
    const HDC DC = ACanvas->GetHandle();
    if (!RectVisible(DC, &R)) return false;
    ASaved = zoSaveClipRegion(DC);
    if (zoIntersectClipRect(DC, R)) return true;
    zoRestoreClipRegion(DC, ASaved);
    ASaved = nullptr;
    return false;
}

void zoEndClippedDraw(TCanvas* ACanvas, HRGN ASaved)
{
    if (TZOLDibCanvas* Dib = DibCanvasWithoutHandle(ACanvas)) {
        TRect Box;
        Dib->ClipRect = GetRgnBox(ASaved, &Box) == NULLREGION ? TRect() : Box;
        // Made directly by zoBeginClippedDraw rather than taken from the pool, so it is deleted
        // here.
        DeleteObject(ASaved);
        return;
    }
    zoRestoreClipRegion(ACanvas->GetHandle(), ASaved);
}

TPoint zoMoveWindowOrg(HDC ADC, Integer DX, Integer DY)
{
    TPoint Previous;
    GetWindowOrgEx(ADC, &Previous);
    // Lowering the origin moves drawing right and down: from origin 0, a DX of 10 gives -10, and
    // logical 0 lands on device 10.
    SetWindowOrgEx(ADC, Previous.X - DX, Previous.Y - DY, nullptr);
    return Previous;
}

TPoint zoMoveWindowOrg(HDC ADC, const TPoint& AOffset)
{
    return zoMoveWindowOrg(ADC, AOffset.X, AOffset.Y);
}

void zoRestoreWindowOrg(HDC ADC, const TPoint& AOrigin)
{
    SetWindowOrgEx(ADC, AOrigin.X, AOrigin.Y, nullptr);
}

void zoOffsetRegionByWindowOrg(HDC ADC, HRGN ARegion)
{
    TPoint Origin;
    if (GetWindowOrgEx(ADC, &Origin)) OffsetRgn(ARegion, -Origin.X, -Origin.Y);
}
