/*
 * Exercises device contexts as state holders: which pixels they may write, how origins and
 * clipping combine, what SaveDC and RestoreDC keep, and when handles stop working. Most tests draw
 * or query through a context on a small bitmap, then compare the pixels or the clip box with
 * values worked out by hand. A logical point reaches the target as point - window origin +
 * viewport origin, and the clip is converted that way once, when it is set. Brushes and regions
 * are separate handles, so each test also has to release them in an order that the contexts
 * accept.
 */
#include "Graphics.Drawing.h"

#include "Graphics.Raster.h"
#include "GraphicsTestBitmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

TEST(BufferDC, DrawsIntoTheCallersPixelsWithinItsVisibleRegion)
{
    // The stride passed below is 80 bytes, 20 pixels of 4 bytes. The visible region is given
    // relative to the device origin (10, 2), so its 5 x 5 square covers columns 10 to 14 and rows
    // 2 to 6 of the buffer.
    std::vector<uint32_t> Buffer(20 * 10, 0xFF123456);
    HRGN Visible = CreateRectRgn(0, 0, 5, 5);
    HDC DC = CreateBufferDC(Buffer.data(), 20, 10, 80, {10, 2}, Visible);
    ASSERT_NE(DC, nullptr);
    // The region is deleted before any drawing, so the context must not depend on the caller's
    // handle.
    DeleteObject(Visible);
    // Far larger than the buffer on all sides, so that nothing but the visible region can limit
    // the fill.
    const RECT All(-100, -100, 100, 100);
    EXPECT_TRUE(FillRect(DC, &All, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    for (Integer Y = 0; Y < 10; ++Y)
        for (Integer X = 0; X < 20; ++X)
            EXPECT_EQ(Buffer[Y * 20 + X], X >= 10 && X < 15 && Y >= 2 && Y < 7 ? 0u : 0xFF123456u)
                << X << "," << Y;
    TDCPixels Pixels;
    ASSERT_TRUE(GetDCPixels(DC, Pixels));
    // Bits is the start of the whole buffer, not the address of the device origin; code that
    // writes pixels directly has to add DeviceOrigin itself.
    EXPECT_EQ(Pixels.Bits, reinterpret_cast<Byte*>(Buffer.data()));
    EXPECT_EQ(Pixels.DeviceOrigin, TPoint(10, 2));
    EXPECT_TRUE(DeleteDC(DC));
    // Deleting a context twice is reported as a failure.
    EXPECT_FALSE(DeleteDC(DC));
}

namespace {

// Lets a unique_ptr own a region. The pointer type is HRGN__*, so get() can be passed wherever an
// HRGN is expected.
struct TRegionDeleter
{
    void operator()(HRGN__* Region) const { DeleteObject(Region); }
};
using TRegionOwner = std::unique_ptr<HRGN__, TRegionDeleter>;

struct TBrushDeleter
{
    void operator()(HBRUSH__* Brush) const { DeleteObject(Brush); }
};
using TBrush = std::unique_ptr<HBRUSH__, TBrushDeleter>;

// The box comes back in logical coordinates, so the same clip reads differently after the window
// origin moves.
TRect ClipBox(HDC DC)
{
    RECT Box;
    GetClipBox(DC, &Box);
    return Box;
}

} // namespace

// Each case sets the origins, then the clip, then fills. In the second case the window origin -5
// moves points by +5, so the clip 0 to 10 lands on 5 to 15. In the fifth, -2 + 3 gives +1, and the
// fill 1 to 3 lands on 2 to 4. The last clip starts at column 20 of a bitmap 20 wide, so nothing
// is filled.
TEST(DCClipping, ClipRectanglesAreLogicalWhenGivenAndStayInDeviceSpace)
{
    struct TCase
    {
        TPoint WindowOrg, ViewportOrg;
        TRect Clip;     // logical, given after the origins are set
        TRect Fill;     // logical
        TRect Expected; // target pixels filled
    };
    const TCase Cases[] = {
        {{0, 0}, {0, 0}, {2, 2, 8, 8}, {0, 0, 20, 20}, {2, 2, 8, 8}},
        {{-5, -5}, {0, 0}, {0, 0, 10, 10}, {0, 0, 20, 20}, {5, 5, 15, 15}},
        {{5, 0}, {0, 0}, {5, 0, 10, 20}, {0, 0, 20, 20}, {0, 0, 5, 15}},
        {{0, 0}, {3, 4}, {0, 0, 4, 4}, {-10, -10, 30, 30}, {3, 4, 7, 8}},
        {{2, 2}, {3, 3}, {0, 0, 30, 30}, {1, 1, 3, 3}, {2, 2, 4, 4}},
        {{0, 0}, {0, 0}, {20, 0, 30, 10}, {0, 0, 20, 20}, {}},
    };
    for (const TCase& Case : Cases) {
        TTestBitmap Bitmap(20, 15);
        HDC DC = Bitmap.DC();
        // The origins must be set before the clip, since IntersectClipRect converts its rectangle
        // with the origins in force at the call.
        SetWindowOrgEx(DC, Case.WindowOrg.X, Case.WindowOrg.Y, nullptr);
        SetViewportOrgEx(DC, Case.ViewportOrg.X, Case.ViewportOrg.Y, nullptr);
        IntersectClipRect(DC, Case.Clip.Left, Case.Clip.Top, Case.Clip.Right, Case.Clip.Bottom);
        const TBrush Brush(CreateSolidBrush(RGB(255, 0, 0)));
        EXPECT_TRUE(FillRect(DC, &Case.Fill, Brush.get()));
        EXPECT_EQ(Bitmap.InkBox(0), Case.Expected) << Case.Clip.Left << "," << Case.Clip.Top;
        // For the empty case this reads pixel (0, 0), which must still hold the bitmap's initial
        // 0.
        EXPECT_EQ(Bitmap.At(Case.Expected.Left, Case.Expected.Top),
                  Case.Expected.IsEmpty() ? 0 : 0x00FF0000u);
    }
}

TEST(DCClipping, TheClipBoxFollowsTheWindowOrigin)
{
    TTestBitmap Bitmap(20, 20);
    HDC DC = Bitmap.DC();
    EXPECT_EQ(ClipBox(DC), TRect(0, 0, 20, 20));
    SetWindowOrgEx(DC, -5, -5, nullptr);
    // With the window origin at -5 this clip is 5 to 15 in device space. Moving the origin back to
    // 0 below leaves it there, so its logical box turns from 0 to 10 into 5 to 15.
    EXPECT_EQ(IntersectClipRect(DC, 0, 0, 10, 10), SIMPLEREGION);
    EXPECT_EQ(ClipBox(DC), TRect(0, 0, 10, 10));
    POINT Previous;
    EXPECT_TRUE(OffsetWindowOrgEx(DC, 5, 5, &Previous));
    EXPECT_EQ(Previous, TPoint(-5, -5));
    EXPECT_EQ(ClipBox(DC), TRect(5, 5, 15, 15));
    // Right and bottom edges are exclusive: the clip's last column is 14, so a rectangle starting
    // at 15 misses it.
    const RECT Inside(14, 14, 30, 30), Outside(15, 0, 30, 30);
    EXPECT_TRUE(RectVisible(DC, &Inside));
    EXPECT_FALSE(RectVisible(DC, &Outside));
    // A hole inside the rectangle leaves a region that one rectangle cannot describe, hence
    // COMPLEXREGION.
    EXPECT_EQ(ExcludeClipRect(DC, 8, 8, 10, 10), COMPLEXREGION);
    EXPECT_EQ(IntersectClipRect(DC, 30, 30, 40, 40), NULLREGION);
    EXPECT_EQ(ClipBox(DC), TRect());
}

TEST(DCClipping, GetClipRgnTellsNoClipRegionFromARegion)
{
    // GetClipRgn writes into a region that already exists, so an empty one is made to receive the
    // answer.
    const TRegionOwner Region(CreateRectRgn(0, 0, 0, 0));
    HRGN Visible = CreateRectRgn(2, 2, 6, 6);
    std::vector<uint32_t> Buffer(10 * 10);
    HDC DC = CreateBufferDC(Buffer.data(), 10, 10, 40, {}, Visible);
    DeleteObject(Visible);
    // The visible region limits drawing but is not a clip region.
    EXPECT_EQ(GetClipRgn(DC, Region.get()), 0);
    EXPECT_EQ(ClipBox(DC), TRect(2, 2, 6, 6));
    // Reaches past the 10 x 10 buffer on purpose. GetClipRgn hands it back uncut, while the clip
    // box shows its overlap with the visible region: 4 to 6 across and 2 to 6 down.
    HRGN Clip = CreateRectRgn(4, 0, 20, 20);
    EXPECT_EQ(SelectClipRgn(DC, Clip), SIMPLEREGION);
    DeleteObject(Clip);
    EXPECT_EQ(GetClipRgn(DC, Region.get()), 1);
    RECT Box;
    GetRgnBox(Region.get(), &Box);
    EXPECT_EQ(Box, TRect(4, 0, 20, 20));
    EXPECT_EQ(ClipBox(DC), TRect(4, 2, 6, 6));
    EXPECT_EQ(SelectClipRgn(DC, nullptr), SIMPLEREGION);
    EXPECT_EQ(GetClipRgn(DC, Region.get()), 0);
    // Three answers are told apart: 0 for no clip region, 1 for a copied one and -1 for an error.
    EXPECT_EQ(GetClipRgn(DC, nullptr), -1);
    // A clip region cannot widen the visible region; a difference without a clip region starts from it.
    HRGN Hole = CreateRectRgn(2, 2, 4, 6);
    EXPECT_EQ(ExtSelectClipRgn(DC, Hole, RGN_DIFF), SIMPLEREGION);
    DeleteObject(Hole);
    EXPECT_EQ(ClipBox(DC), TRect(4, 2, 6, 6));
    // A null region means "remove the clip" for SelectClipRgn, but it cannot be combined with
    // RGN_AND.
    EXPECT_EQ(ExtSelectClipRgn(DC, nullptr, RGN_AND), ERROR);
    // Selecting a region sets a copy as the clip region and answers its kind.
    HRGN Small = CreateRectRgn(3, 3, 4, 4);
    EXPECT_EQ(SelectObject(DC, Small), reinterpret_cast<HGDIOBJ>(NativeInt(SIMPLEREGION)));
    // Deletion succeeds because the context holds a copy, unlike a selected brush, which refuses
    // it.
    EXPECT_TRUE(DeleteObject(Small));
    EXPECT_EQ(ClipBox(DC), TRect(3, 3, 4, 4));
    DeleteDC(DC);
}

// Saved states form a stack numbered from 1. Restoring -1 takes the top one; restoring a positive
// level takes that one and drops those above it. Level 1 holds the defaults, level 2 the red brush
// with origin (3, 4) and a clip, and level 3 the green brush with no clip.
TEST(DCState, RestoreDCPutsBackTheSavedState)
{
    TTestBitmap Bitmap(10, 10);
    HDC DC = Bitmap.DC();
    const TBrush Red(CreateSolidBrush(RGB(255, 0, 0)));
    HBRUSH Green = CreateSolidBrush(RGB(0, 255, 0));
    const TRegionOwner Region(CreateRectRgn(0, 0, 0, 0));

    EXPECT_EQ(SaveDC(DC), 1);
    SelectObject(DC, Red.get());
    SetWindowOrgEx(DC, 3, 4, nullptr);
    IntersectClipRect(DC, 3, 4, 6, 7);
    SetStretchBltMode(DC, HALFTONE);
    EXPECT_EQ(SaveDC(DC), 2);
    SelectObject(DC, Green);
    SetWindowOrgEx(DC, 0, 0, nullptr);
    SelectClipRgn(DC, nullptr);
    SetBkMode(DC, TRANSPARENT);
    EXPECT_EQ(SaveDC(DC), 3);

    // Level 3 was saved with the green brush already selected, so this pop changes nothing
    // visible.
    EXPECT_TRUE(RestoreDC(DC, -1));
    EXPECT_EQ(GetCurrentObject(DC, OBJ_BRUSH), Green);
    EXPECT_TRUE(RestoreDC(DC, 2));
    POINT Org;
    GetWindowOrgEx(DC, &Org);
    EXPECT_EQ(Org, TPoint(3, 4));
    EXPECT_EQ(GetCurrentObject(DC, OBJ_BRUSH), Red.get());
    EXPECT_EQ(GetClipRgn(DC, Region.get()), 1);
    EXPECT_EQ(GetStretchBltMode(DC), HALFTONE);
    EXPECT_EQ(GetBkMode(DC), OPAQUE);
    // Level 2 was used up by the restore above; only level 1 is left, so the next SaveDC answers 2
    // again.
    EXPECT_FALSE(RestoreDC(DC, 2));
    // A saved state that names a brush deleted since falls back to the default brush.
    EXPECT_TRUE(DeleteObject(Green));
    HBRUSH Blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(DC, Blue);
    EXPECT_EQ(SaveDC(DC), 2);
    SelectObject(DC, Red.get());
    // Blue is named by the saved state but is no longer the current brush, and a saved state does
    // not keep its brush from being deleted.
    EXPECT_TRUE(DeleteObject(Blue));
    EXPECT_TRUE(RestoreDC(DC, -1));
    EXPECT_EQ(GetCurrentObject(DC, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    // Brings back the state from before any clip was set and also deselects Red, so that its owner
    // can delete it.
    EXPECT_TRUE(RestoreDC(DC, 1));
    EXPECT_EQ(GetClipRgn(DC, Region.get()), 0);
    EXPECT_FALSE(RestoreDC(DC, -1));
}

TEST(DCState, SelectedToolsCannotBeDeletedAndStaleHandlesFail)
{
    HDC DC = CreateCompatibleDC(nullptr);
    HBRUSH Brush = CreateSolidBrush(RGB(1, 2, 3));
    const HGDIOBJ Old = SelectObject(DC, Brush);
    EXPECT_EQ(Old, GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(Brush));
    // Putting the old brush back is what makes the deletion on the next line possible.
    SelectObject(DC, Old);
    EXPECT_TRUE(DeleteObject(Brush));
    EXPECT_EQ(SelectObject(DC, Brush), nullptr);
    // Deleting a stock object reports success yet leaves the object usable.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_NE(GetObjectType(GetStockObject(BLACK_BRUSH)), 0u);
    EXPECT_TRUE(DeleteDC(DC));
    EXPECT_EQ(SaveDC(DC), 0);
    EXPECT_EQ(GetTextColor(DC), CLR_INVALID);
    // A value that was never handed out as a handle must be refused, not followed as a pointer.
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(NativeUInt(0x12345))));
}

TEST(DCState, ContextsOnSeveralThreadsShareTheStockObjects)
{
    std::vector<std::thread> Threads;
    for (Integer T = 0; T < 4; ++T)
        Threads.emplace_back([T] {
            for (Integer I = 0; I < 50; ++I) {
                TTestBitmap Bitmap(8, 8);
                HBRUSH Brush = CreateSolidBrush(RGB(Byte(T), Byte(I), 0));
                const RECT All(0, 0, 8, 8);
                FillRect(Bitmap.DC(), &All, Brush);
                // Uses the stock pen and brush that a new context starts with, which is what the
                // threads share. The outline starts at (1, 1), so pixel (0, 0) keeps the thread's
                // own colour for the check.
                Rectangle(Bitmap.DC(), 1, 1, 7, 7);
                EXPECT_EQ(Bitmap.At(0, 0), GraphicsDetail::PixelOfColor(RGB(Byte(T), Byte(I), 0)));
                DeleteObject(Brush);
            }
        });
    // The threads must be joined before the vector goes, since destroying a joinable std::thread
    // ends the program.
    for (std::thread& Thread : Threads)
        Thread.join();
}
