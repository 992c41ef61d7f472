/*
 * Covers bitmaps as memory: their layout and initial content, the sizes and formats that are
 * refused, copying rows in and out, and the rule that ties a bitmap to one context. Only 32-bit
 * pixels are created with success here, and sections are top-down, which a header expresses by a
 * negative height. Header32 builds the headers for the section and row copy tests.
 */
#include "Graphics.DC.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>

namespace {

// The sign of Height carries the row order: negative is top-down, positive bottom-up. Fields after
// the compression stay zero.
BITMAPINFO Header32(Integer Width, Integer Height)
{
    BITMAPINFO Info{};
    Info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, Height, 1, 32, BI_RGB};
    return Info;
}

} // namespace

TEST(DIBSections, TopDown32BitSectionIsZeroedWithAStrideOfFourBytesAPixel)
{
    const BITMAPINFO Info = Header32(3, -2);
    void* Bits = nullptr;
    HBITMAP Bitmap = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, 0, 0);
    ASSERT_NE(Bitmap, nullptr);
    ASSERT_NE(Bits, nullptr);
    // Three pixels of 4 bytes make a stride of 12, and two rows make 24 bytes.
    EXPECT_EQ(std::count(static_cast<Byte*>(Bits), static_cast<Byte*>(Bits) + 24, 0), 24);

    DIBSECTION Section;
    // The buffer size selects the answer: room for a DIBSECTION gets the full record, room for a
    // BITMAP just that part, a null buffer the size needed, and 4 bytes nothing.
    EXPECT_EQ(GetObject(Bitmap, sizeof(Section), &Section), Integer(sizeof(DIBSECTION)));
    EXPECT_EQ(Section.dsBm.bmWidth, 3);
    EXPECT_EQ(Section.dsBm.bmHeight, 2);
    EXPECT_EQ(Section.dsBm.bmWidthBytes, 12);
    EXPECT_EQ(Section.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(Section.dsBm.bmBits, Bits);
    // The header keeps its negative height, while bmHeight above is the plain row count.
    EXPECT_EQ(Section.dsBmih.biHeight, -2);
    BITMAP Plain;
    EXPECT_EQ(GetObject(Bitmap, sizeof(Plain), &Plain), Integer(sizeof(BITMAP)));
    EXPECT_EQ(GetObject(Bitmap, 0, nullptr), Integer(sizeof(BITMAP)));
    EXPECT_EQ(GetObject(Bitmap, 4, &Plain), 0);
    EXPECT_EQ(GetObjectType(Bitmap), OBJ_BITMAP);
    EXPECT_TRUE(DeleteObject(Bitmap));
}

TEST(DIBSections, BadSizesAndFormatsFailWithAnError)
{
    struct TCase
    {
        Integer Width, Height;
        Word BitCount;
        int Error;
    };
    // EINVAL marks a malformed request, ENOMEM one that is too large. A width of 32768 fails even
    // with one row of 128 KB, so a side is limited as well as the total; 30000 x 30000 pixels
    // would take 3.6 GB. INT_MIN has no positive counterpart in an int, so such a height cannot
    // simply be negated.
    const TCase Cases[] = {
        {0, -1, 32, EINVAL},
        {-5, -5, 32, EINVAL},
        {4, 4, 32, EINVAL} /* bottom-up */,
        {4, -4, 24, EINVAL},
        {32768, -1, 32, ENOMEM},
        {30000, -30000, 32, ENOMEM},
        {INT_MAX, INT_MIN, 32, EINVAL},
    };
    for (const TCase& Case : Cases) {
        BITMAPINFO Info = Header32(Case.Width, Case.Height);
        Info.bmiHeader.biBitCount = Case.BitCount;
        // Starts as a non-null pointer so that the check below proves a failed call clears it.
        void* Bits = &Info;
        // Reset so that an error left by the previous case cannot pass for this one's.
        SetLastError(0);
        EXPECT_EQ(CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, 0, 0), nullptr) << Case.Width;
        EXPECT_EQ(Bits, nullptr);
        EXPECT_EQ(GetLastError(), Case.Error) << Case.Width << " x " << Case.Height;
    }
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 5), nullptr);
    EXPECT_EQ(CreateBitmap(2, 2, 1, 8, nullptr), nullptr);
}

TEST(DIBSections, DIBitsMoveRowsInEitherOrder)
{
    const uint32_t Rows[2][2] = {{1, 2}, {3, 4}};
    HBITMAP Bitmap = CreateBitmap(2, 2, 1, 32, Rows);
    uint32_t Out[2][2] = {};
    BITMAPINFO TopDown = Header32(2, -2);
    EXPECT_EQ(GetDIBits(nullptr, Bitmap, 0, 2, Out, &TopDown, DIB_RGB_COLORS), 2);
    EXPECT_EQ(Out[0][0], 1u);
    EXPECT_EQ(Out[1][1], 4u);
    // A positive height reverses the rows on the way out: the first row received is {3, 4}, the
    // last {1, 2}.
    BITMAPINFO BottomUp = Header32(2, 2);
    EXPECT_EQ(GetDIBits(nullptr, Bitmap, 0, 2, Out, &BottomUp, DIB_RGB_COLORS), 2);
    EXPECT_EQ(Out[0][0], 3u);
    EXPECT_EQ(Out[1][1], 2u);
    // Starting at row 1 of 2 leaves one row, whatever count is asked for.
    EXPECT_EQ(GetDIBits(nullptr, Bitmap, 1, 5, Out, &TopDown, DIB_RGB_COLORS), 1);

    const uint32_t New[2] = {7, 8};
    // The header describes the whole bitmap, but New holds just the one row being written, so the
    // source must be read from its start.
    EXPECT_EQ(SetDIBits(nullptr, Bitmap, 1, 1, New, &TopDown, DIB_RGB_COLORS), 1);
    EXPECT_EQ(GetDIBits(nullptr, Bitmap, 0, 2, Out, &TopDown, DIB_RGB_COLORS), 2);
    EXPECT_EQ(Out[1][0], 7u);

    // With a bit count of zero and no buffer, the call fills in the header instead of copying
    // pixels.
    BITMAPINFO Query{};
    Query.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    EXPECT_EQ(GetDIBits(nullptr, Bitmap, 0, 0, nullptr, &Query, DIB_RGB_COLORS), 2);
    EXPECT_EQ(Query.bmiHeader.biWidth, 2);
    EXPECT_EQ(Query.bmiHeader.biHeight, -2);
    EXPECT_EQ(Query.bmiHeader.biBitCount, 32);
    DeleteObject(Bitmap);
}

TEST(DIBSections, ABitmapIsSelectedIntoOneMemoryContextAndStaysWhileSelected)
{
    HDC First = CreateCompatibleDC(nullptr), Second = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetObjectType(First), OBJ_MEMDC);
    HBITMAP Bitmap = CreateCompatibleBitmap(First, 4, 4);
    const HGDIOBJ Stock = SelectObject(First, Bitmap);
    ASSERT_NE(Stock, nullptr);
    EXPECT_EQ(GetCurrentObject(First, OBJ_BITMAP), Bitmap);
    // Refused because First still holds the bitmap; the same call succeeds once First has its
    // stock bitmap back.
    EXPECT_EQ(SelectObject(Second, Bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(Bitmap));
    TDCPixels Pixels;
    ASSERT_TRUE(GetDCPixels(First, Pixels));
    EXPECT_EQ(Pixels.Width, 4);
    EXPECT_EQ(Pixels.Stride, 16);
    EXPECT_EQ(SelectObject(First, Stock), Bitmap);
    EXPECT_NE(SelectObject(Second, Bitmap), nullptr);
    // Deleting the context releases the bitmap, so no deselection is needed before deleting it.
    DeleteDC(Second);
    EXPECT_TRUE(DeleteObject(Bitmap));
    DeleteDC(First);
}
