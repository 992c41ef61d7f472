#include "Graphics.Drawing.h"

#include <gtest/gtest.h>

#include <vector>

TEST(BufferDC, DrawsIntoTheCallersPixelsWithinItsVisibleRegion)
{
    std::vector<uint32_t> Buffer(20 * 10, 0xFF123456);
    HRGN Visible = CreateRectRgn(0, 0, 5, 5);
    HDC DC = CreateBufferDC(Buffer.data(), 20, 10, 80, {10, 2}, Visible);
    ASSERT_NE(DC, nullptr);
    DeleteObject(Visible);
    const RECT All(-100, -100, 100, 100);
    EXPECT_TRUE(FillRect(DC, &All, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    for (Integer Y = 0; Y < 10; ++Y)
        for (Integer X = 0; X < 20; ++X)
            EXPECT_EQ(Buffer[Y * 20 + X], X >= 10 && X < 15 && Y >= 2 && Y < 7 ? 0u : 0xFF123456u)
                << X << "," << Y;
    TDCPixels Pixels;
    ASSERT_TRUE(GetDCPixels(DC, Pixels));
    EXPECT_EQ(Pixels.Bits, reinterpret_cast<Byte*>(Buffer.data()));
    EXPECT_EQ(Pixels.DeviceOrigin, TPoint(10, 2));
    EXPECT_TRUE(DeleteDC(DC));
    EXPECT_FALSE(DeleteDC(DC));
}
