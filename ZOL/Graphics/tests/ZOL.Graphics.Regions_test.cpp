/*
 * Runs the region pool, region building, region combining and clip helpers on real GDI handles and
 * compares the results with coordinates worked out by hand. Results are mostly read back through
 * plain GDI calls, wrapped by two small helpers that keep an empty region apart from an absent
 * one. The pool is shared through static calls, so its test drains it first. The clip tests follow
 * one path: save, narrow, check, put back, check again.
 */
#include "ZOL.Graphics.h"

#include "ZOLGraphicsTestDib.h"

#include "Graphics.DC.h"
#include "Graphics.Drawing.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// An empty region gives TRect() whatever GetRgnBox left in the box, so tests can compare for
// emptiness directly.
TRect BoxOf(HRGN ARegion)
{
    TRect Box;
    return GetRgnBox(ARegion, &Box) == NULLREGION ? TRect() : Box;
}

// The clip region of the device context in device coordinates; nullopt when it has none.
std::optional<TRect> ClipBoxOf(HDC ADC)
{
    // GetClipRgn fills a region that must already exist. It returns 1 for a clip, 0 for none and
    // -1 on failure; the last two both end as nullopt.
    const HRGN Region = CreateRectRgn(0, 0, 0, 0);
    const Integer Result = GetClipRgn(ADC, Region);
    const TRect Box = BoxOf(Region);
    DeleteObject(Region);
    return Result == 1 ? std::optional(Box) : std::nullopt;
}

// Takes as many regions as the pool holds at most. Once the pool runs dry, Get hands out new
// regions, and those are deleted here as well.
void EmptyPool()
{
    std::vector<HRGN> Taken;
    for (Integer I = 0; I < 8; ++I)
        Taken.push_back(TZOLRegionManager::Get());
    for (HRGN Region : Taken)
        DeleteObject(Region);
}

TEST(RegionPool, KeepsEightAndCarriesTheOldestOut)
{
    EmptyPool();
    std::vector<HRGN> Released;
    for (Integer I = 0; I < 9; ++I) {
        HRGN Region = CreateRectRgn(0, 0, I + 1, 1);
        // Kept before the release, because Release sets the variable it is given to nullptr.
        Released.push_back(Region);
        TZOLRegionManager::Release(Region);
        EXPECT_EQ(Region, nullptr);
    }
    // The first one left the pool and was deleted.
    EXPECT_EQ(GetObjectType(Released[0]), 0u);
    // The pool hands back the latest release first: index 8, then 7 down to 1. Index 0 was pushed
    // out by the ninth release, so the deletion below starts at 1.
    HRGN Next = TZOLRegionManager::Get();
    EXPECT_EQ(Next, Released[8]);
    for (Integer I = 7; I >= 1; --I)
        EXPECT_EQ(TZOLRegionManager::Get(), Released[size_t(I)]);
    HRGN Fresh = TZOLRegionManager::Get();
    EXPECT_EQ(GetObjectType(Fresh), OBJ_REGION);
    EXPECT_EQ(BoxOf(Fresh), TRect());
    for (Integer I = 1; I <= 8; ++I)
        DeleteObject(Released[size_t(I)]);
    DeleteObject(Fresh);
}

TEST(RegionFromColors, CoversTheRunsThatAreNotTheKey)
{
    const TZOLPixel32 M = Opaque(255, 0, 255), R = Opaque(255, 0, 0);
    // With nothing but key pixels the result is nullptr, not an empty region.
    EXPECT_EQ(zoRegionFromColors(std::vector<TZOLPixel32>{M, M, M, M}.data(), 2, 2, clFuchsia), nullptr);

    const TZOLPixel32 Row[] = {M, R, M};
    const HRGN One = zoRegionFromColors(Row, 3, 1, clFuchsia);
    ASSERT_NE(One, nullptr);
    EXPECT_EQ(BoxOf(One), TRect(1, 0, 2, 1));
    DeleteObject(One);

    // The key's alpha does not count; a run that reaches the row's end is closed there.
    TTestDib Dib(4, 2, M);
    Dib.At(0, 0) = R;
    Dib.At(3, 1) = R;
    Dib.At(1, 1) = TZOLPixel32{255, 0, 255, 7};
    const HRGN Two = zoRegionFromDib(Dib.Dib());
    EXPECT_TRUE(PtInRegion(Two, 0, 0));
    EXPECT_TRUE(PtInRegion(Two, 3, 1));
    EXPECT_FALSE(PtInRegion(Two, 1, 1));
    EXPECT_FALSE(PtInRegion(Two, 1, 0));
    EXPECT_EQ(BoxOf(Two), TRect(0, 0, 4, 2));
    DeleteObject(Two);
}

TEST(RegionData, BuildsRegionsFromItsRectangles)
{
    TZOLRegionData Data(-3);
    EXPECT_EQ(Data.Count(), 0);
    EXPECT_EQ(BoxOf(Data.CreateHandle()), TRect());
    Data.SetCount(3);
    // RGNDATA counts 36 bytes, its 32-byte header plus a one-byte buffer padded to four, and three
    // rectangles of 16 bytes bring the total to 84.
    EXPECT_EQ(Data.DataSize(), 36 + 16 * 3);
    EXPECT_EQ(Data.Data()->rdh.dwSize, 32u);
    EXPECT_EQ(Data.Data()->rdh.iType, RDH_RECTANGLES);
    EXPECT_EQ(Data.Data()->rdh.nCount, 3u);
    Data.Rects()[0] = TRect(0, 0, 2, 2);
    Data.Rects()[1] = TRect(10, 0, 12, 2);
    Data.Rects()[2] = TRect(4, 8, 5, 9);
    EXPECT_EQ(Data.Bounds(), TRect(0, 0, 12, 9));
    const HRGN Region = Data.CreateHandle();
    EXPECT_TRUE(PtInRegion(Region, 11, 1));
    EXPECT_FALSE(PtInRegion(Region, 5, 1));
    EXPECT_EQ(BoxOf(Region), TRect(0, 0, 12, 9));
    DeleteObject(Region);
    Data.SetCount(1);
    Data.Rects()[0] = TRect(1, 1, 3, 3);
    const HRGN Single = Data.CreateHandle();
    EXPECT_EQ(BoxOf(Single), TRect(1, 1, 3, 3));
    DeleteObject(Single);
    Data.Release();
    EXPECT_EQ(Data.Count(), 0);
    EXPECT_EQ(Data.Data(), nullptr);
    EXPECT_EQ(Data.DataSize(), 0);
}

TEST(Region, CombinesRectanglesByEachFunction)
{
    struct TCase
    {
        TZOLRegionCombineFunc Func;
        TRect Box;
    };
    // Each case combines 0 to 10 with 5 to 15 on both axes. Xor and diff only cut out the shared 5
    // to 10 square, so their boxes stay as large as the union and the first square.
    const TCase Cases[] = {
        {TZOLRegionCombineFunc::rcmOr, TRect(0, 0, 15, 15)},
        {TZOLRegionCombineFunc::rcmAnd, TRect(5, 5, 10, 10)},
        {TZOLRegionCombineFunc::rcmXor, TRect(0, 0, 15, 15)},
        {TZOLRegionCombineFunc::rcmDiff, TRect(0, 0, 10, 10)},
        {TZOLRegionCombineFunc::rcmCopy, TRect(5, 5, 15, 15)},
    };
    for (const TCase& Case : Cases) {
        const std::unique_ptr<TZOLRegion> Region(TZOLRegion::Create(TRect(0, 0, 10, 10)));
        Region->CombineRect(TRect(5, 5, 15, 15), Case.Func);
        EXPECT_EQ(Region->GetBox(), Case.Box) << int(Case.Func);
    }
    const std::unique_ptr<TZOLRegion> Region(TZOLRegion::Create(TRect(0, 0, 10, 10)));
    Region->CombineRect(TRect(0, 0, 10, 10), TZOLRegionCombineFunc::rcmDiff);
    EXPECT_TRUE(Region->IsEmpty());
    EXPECT_EQ(Region->GetBox(), TRect());
    Region->CombineRect(TRect(1, 1, 2, 2), TZOLRegionCombineFunc::rcmOr);
    EXPECT_FALSE(Region->IsEmpty());
    Region->Reset();
    EXPECT_TRUE(Region->IsEmpty());
    EXPECT_TRUE(std::unique_ptr<TZOLRegion>(TZOLRegion::Create())->IsEmpty());
}

TEST(ClipRegion, SavingAndRestoringKeepsTheClipOrItsAbsence)
{
    TTestDib Target(20, 20);
    const HDC DC = Target.DC();
    // With no clip set, saving gives nullptr, and restoring nullptr removes whatever clip was set
    // since.
    HRGN Saved = zoSaveClipRegion(DC);
    EXPECT_EQ(Saved, nullptr);
    zoIntersectClipRect(DC, TRect(2, 2, 8, 8));
    zoRestoreClipRegion(DC, Saved);
    EXPECT_EQ(ClipBoxOf(DC), std::nullopt);

    zoIntersectClipRect(DC, TRect(2, 2, 8, 8));
    Saved = zoSaveClipRegion(DC);
    ASSERT_NE(Saved, nullptr);
    zoExcludeClipRect(DC, TRect(2, 2, 8, 8));
    zoExcludeClipRect(DC, TRect());
    // Everything is excluded now, yet a clip still exists: TRect() here, not nullopt.
    EXPECT_EQ(ClipBoxOf(DC), TRect());
    zoRestoreClipRegion(DC, Saved);
    EXPECT_EQ(ClipBoxOf(DC), TRect(2, 2, 8, 8));
}

TEST(ClipRegion, CombinesInLogicalCoordinates)
{
    TTestDib Target(40, 40);
    const HDC DC = Target.DC();
    SetWindowOrgEx(DC, 10, 10, nullptr);
    const HRGN Region = CreateRectRgn(10, 10, 20, 20);
    // No clip region: everything, narrowed to the region (device 0, 0 to 10, 10).
    EXPECT_TRUE(zoCombineClipRegion(DC, Region, RGN_AND));
    EXPECT_EQ(ClipBoxOf(DC), TRect(0, 0, 10, 10));
    // The caller's region keeps its logical coordinates; the shift to device coordinates must not
    // be made on it.
    EXPECT_EQ(BoxOf(Region), TRect(10, 10, 20, 20));
    EXPECT_FALSE(zoCombineClipRegion(DC, Region, RGN_DIFF));
    DeleteObject(Region);
    const HRGN Moved = CreateRectRgn(10, 10, 12, 12);
    zoOffsetRegionByWindowOrg(DC, Moved);
    EXPECT_EQ(BoxOf(Moved), TRect(0, 0, 2, 2));
    DeleteObject(Moved);
}

TEST(ClippedDraw, NarrowsOnlyWhatCanBeSeenAndPutsItBack)
{
    TTestDib Target(20, 20);
    TZOLDibCanvas* Canvas = Target.Canvas();
    const HDC DC = Canvas->GetHandle();
    HRGN Saved;
    EXPECT_FALSE(zoBeginClippedDraw(Canvas, TRect(30, 30, 40, 40), Saved));
    EXPECT_FALSE(zoBeginClippedDraw(Canvas, TRect(5, 5, 5, 9), Saved));
    // A refused begin leaves the clip untouched, so no end call follows it.
    EXPECT_EQ(ClipBoxOf(DC), std::nullopt);
    ASSERT_TRUE(zoBeginClippedDraw(Canvas, TRect(4, 4, 30, 30), Saved));
    EXPECT_FALSE(zoRectVisible(Canvas, TRect(0, 0, 4, 4)));
    EXPECT_TRUE(zoRectVisible(Canvas, TRect(0, 0, 5, 5)));
    zoEndClippedDraw(Canvas, Saved);
    EXPECT_EQ(ClipBoxOf(DC), std::nullopt);

    zoIntersectClipRect(DC, TRect(0, 0, 10, 10));
    ASSERT_TRUE(zoBeginClippedDraw(Canvas, TRect(5, 5, 15, 15), Saved));
    EXPECT_EQ(ClipBoxOf(DC), TRect(5, 5, 10, 10));
    zoEndClippedDraw(Canvas, Saved);
    EXPECT_EQ(ClipBoxOf(DC), TRect(0, 0, 10, 10));
}

TEST(ClippedDraw, ABitmapCanvasWithoutContextClipsItsRectangle)
{
    TTestDib Target(20, 20);
    TZOLDibCanvas* Canvas = Target.Canvas();
    // Without a handle the clip lives in ClipRect: 5, 6 to 14, 14 meets 0, 0 to 10, 10 in 5, 6 to
    // 10, 10, and no call may create a handle on the way.
    Canvas->SetHandle(nullptr);
    Canvas->ClipRect = TRect(0, 0, 10, 10);
    HRGN Saved;
    EXPECT_FALSE(zoRectVisible(Canvas, TRect(10, 10, 12, 12)));
    EXPECT_FALSE(zoBeginClippedDraw(Canvas, TRect(12, 12, 14, 14), Saved));
    ASSERT_TRUE(zoBeginClippedDraw(Canvas, TRect(5, 6, 14, 14), Saved));
    EXPECT_EQ(Canvas->ClipRect, TRect(5, 6, 10, 10));
    zoEndClippedDraw(Canvas, Saved);
    EXPECT_EQ(Canvas->ClipRect, TRect(0, 0, 10, 10));
    EXPECT_FALSE(Canvas->HandleAllocated());
}

TEST(WindowOrigin, MovesSoThatZeroLandsAtTheOffset)
{
    TTestDib Target(10, 10);
    const HDC DC = Target.DC();
    // The origin moves against the offset: 0, 0 becomes -3, -4, so logical 0, 0 is drawn at device
    // 3, 4. Each call returns the origin from before it.
    const TPoint Previous = zoMoveWindowOrg(DC, 3, 4);
    EXPECT_EQ(Previous, (TPoint{0, 0}));
    const TRect Dot(0, 0, 1, 1);
    FillRect(DC, &Dot, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(Target.InkBox({}), TRect(3, 4, 4, 5));
    const TPoint Second = zoMoveWindowOrg(DC, TPoint{1, 1});
    EXPECT_EQ(Second, (TPoint{-3, -4}));
    zoRestoreWindowOrg(DC, Previous);
    TPoint Now;
    GetWindowOrgEx(DC, &Now);
    EXPECT_EQ(Now, (TPoint{0, 0}));
}

} // namespace
