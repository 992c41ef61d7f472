/*
 * Draws through a TCanvas, mostly one that belongs to a small 32-bit bitmap, and then reads raw
 * pixels with ScanLine to see what reached the surface. Pen and brush are changed through the
 * canvas and must take effect at the next drawing call, so the tests set their tools, draw, and
 * check afterwards. Other tests attach a device context from outside, count live GDI objects, lock
 * from a second thread, or walk the pen and brush property lists.
 */
#include "Graphics.Bitmap.h"
#include "Graphics.Canvas.h"
#include "Graphics.Drawing.h"

#include "GraphicsTestBitmap.h"

#include "RTL.Properties.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct TCounter
{
    // Events are bound to the address of a counter, so it must stay alive while they can fire.
    Integer Count = 0;
    void Changed(TObject*) { ++Count; }
};

std::unique_ptr<TBitmap> NewBitmap(Integer Width, Integer Height)
{
    std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Bitmap->SetPixelFormat(TPixelFormat::pf32bit);
    Bitmap->SetSize(Width, Height);
    return Bitmap;
}

} // namespace

TEST(Canvas, DrawsWithItsPenAndBrushAndPicksUpTheirChanges)
{
    auto Bitmap = NewBitmap(8, 4);
    TCanvas* Canvas = Bitmap->GetCanvas();
    Canvas->GetBrush()->SetColor(clRed);
    Canvas->FillRect(Rect(0, 0, 8, 4));
    // Checks the last pixel of the 8 x 4 bitmap; pixels read as 0x00RRGGBB with the top byte left
    // at 0.
    EXPECT_EQ(Bitmap->ScanLine(3)[7], 0x00FF0000u);

    Canvas->GetPen()->SetColor(clBlue);
    Canvas->MoveTo(0, 1);
    Canvas->LineTo(4, 1);
    EXPECT_EQ(Bitmap->ScanLine(1)[3], 0x000000FFu);
    EXPECT_EQ(Canvas->GetPenPos(), TPoint(4, 1));
    // LineTo leaves out its end point: the first line paints x 0 to 3 and parks the pen at 4, so
    // pixel 4 is free to show the new colour.
    Canvas->GetPen()->SetColor(clLime);
    Canvas->LineTo(8, 1);
    EXPECT_EQ(Bitmap->ScanLine(1)[4], 0x0000FF00u);

    // A clear brush fills nothing; a colour makes it solid again.
    Canvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    // With the outline off as well, the rectangle must leave the red of the first fill in place.
    Canvas->GetPen()->SetStyle(TPenStyle::psClear);
    Canvas->Rectangle(0, 0, 8, 4);
    EXPECT_EQ(Bitmap->ScanLine(2)[2], 0x00FF0000u);
    Canvas->GetBrush()->SetColor(clWhite);
    EXPECT_EQ(Canvas->GetBrush()->GetStyle(), TBrushStyle::bsSolid);
    Canvas->Rectangle(0, 0, 8, 4);
    EXPECT_EQ(Bitmap->ScanLine(2)[2], 0x00FFFFFFu);

    // clBtnFace stands for a system colour, so the pixel reads back as the resolved RGB value and
    // not as the constant.
    Canvas->SetPixels(1, 3, clBtnFace);
    EXPECT_EQ(Canvas->GetPixels(1, 3), TColor(ColorToRGB(clBtnFace)));
}

TEST(Canvas, PenAndBrushStylesDrawDashesAndTransparentHatches)
{
    auto Bitmap = NewBitmap(16, 8);
    TCanvas* Canvas = Bitmap->GetCanvas();
    Canvas->GetBrush()->SetColor(clWhite);
    Canvas->FillRect(Rect(0, 0, 16, 8));
    Canvas->GetBrush()->SetStyle(TBrushStyle::bsCross);
    // A hatch style must survive a later colour change, where bsClear turns solid.
    Canvas->GetBrush()->SetColor(clRed);
    EXPECT_EQ(Canvas->GetBrush()->GetStyle(), TBrushStyle::bsCross);
    // Stops above row 6 so that row 7 stays white for the dotted line.
    Canvas->FillRect(Rect(0, 0, 16, 6));
    EXPECT_EQ(Bitmap->ScanLine(0)[5], 0x00FF0000u);
    EXPECT_EQ(Bitmap->ScanLine(3)[8], 0x00FF0000u);
    EXPECT_EQ(Bitmap->ScanLine(3)[5], 0x00FFFFFFu); // between the lines: left as it was
    Canvas->GetPen()->SetStyle(TPenStyle::psDot);
    Canvas->GetPen()->SetColor(clBlue);
    Canvas->MoveTo(0, 7);
    Canvas->LineTo(16, 7);
    EXPECT_EQ(Bitmap->ScanLine(7)[2], 0x000000FFu);
    EXPECT_EQ(Bitmap->ScanLine(7)[3], 0x00FFFFFFu); // the dots' gaps: transparent with a hatch brush
    LOGPEN Pen;
    ASSERT_EQ(GetObject(Canvas->GetPen()->GetHandle(), sizeof Pen, &Pen), Integer(sizeof Pen));
    EXPECT_EQ(Pen.lopnStyle, Cardinal(PS_DOT));
}

TEST(Canvas, ChangingToolsDoesNotLeakHandles)
{
    auto Bitmap = NewBitmap(4, 4);
    TCanvas* Canvas = Bitmap->GetCanvas();
    // Draws once before counting, so that handles made on first use are already in the baseline.
    Canvas->Rectangle(0, 0, 1, 1);
    const Cardinal Before = GetGuiResources(0, GR_GDIOBJECTS);
    for (Integer I = 0; I < 100; ++I) {
        // Widths cycle through 1, 2 and 3 and the colour differs in each round, so replaced tools
        // would pile up in the count if they were not released.
        Canvas->GetPen()->SetWidth(1 + I % 3);
        Canvas->GetBrush()->SetColor(TColor(I));
        Canvas->Rectangle(0, 0, 4, 4);
    }
    EXPECT_EQ(GetGuiResources(0, GR_GDIOBJECTS), Before);
}

TEST(Canvas, FiresOnChangeForEachDrawingAndNeedsAHandle)
{
    auto Bitmap = NewBitmap(4, 4);
    TCounter Changes, BitmapChanges;
    TCanvas* Canvas = Bitmap->GetCanvas();
    Canvas->OnChanging = TNotifyEvent(&Changes, &TCounter::Changed);
    Bitmap->OnChange = TNotifyEvent(&BitmapChanges, &TCounter::Changed);
    Canvas->FillRect(Rect(0, 0, 2, 2));
    Canvas->Ellipse(0, 0, 4, 4);
    EXPECT_EQ(Changes.Count, 2);
    EXPECT_EQ(BitmapChanges.Count, 2);

    std::unique_ptr<TCanvas> Bare(TCanvas::Create());
    EXPECT_FALSE(Bare->HandleAllocated());
    EXPECT_THROW(Bare->FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
}

TEST(Canvas, TakesAnOutsideHandleAndLetsItGoClean)
{
    TTestBitmap Target(6, 6, 0xFFFFFFFF);
    std::unique_ptr<TCanvas> Canvas(TCanvas::Create());
    Canvas->SetHandle(Target.DC());
    Canvas->GetBrush()->SetColor(clBlack);
    IntersectClipRect(Target.DC(), 1, 1, 4, 4);
    EXPECT_EQ(Canvas->GetClipRect(), TRect(1, 1, 4, 4));
    Canvas->FillRect(Rect(0, 0, 6, 6));
    EXPECT_EQ(Target.InkBox(0xFFFFFFFF), TRect(1, 1, 4, 4));
    // Detaching must put the stock brush and pen back, because a GDI object should not be deleted
    // while a context still has it selected.
    Canvas->SetHandle(nullptr);
    EXPECT_EQ(GetCurrentObject(Target.DC(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(Target.DC(), OBJ_PEN), GetStockObject(BLACK_PEN));
}

TEST(Canvas, CopyRectAndDrawMoveGraphics)
{
    auto Source = NewBitmap(2, 2);
    Source->GetCanvas()->GetBrush()->SetColor(clRed);
    Source->GetCanvas()->FillRect(Rect(0, 0, 2, 2));
    auto Dest = NewBitmap(6, 4);
    TCanvas* Canvas = Dest->GetCanvas();
    // The 2 x 2 source is stretched to 4 x 4, so column 3 is red and column 4 still holds 0.
    Canvas->CopyRect(Rect(0, 0, 4, 4), Source->GetCanvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(Dest->ScanLine(3)[3], 0x00FF0000u);
    EXPECT_EQ(Dest->ScanLine(3)[4], 0u);
    // Draw keeps the source size: from (4, 0) it covers rows 0 and 1 only.
    Canvas->Draw(4, 0, Source.get());
    EXPECT_EQ(Dest->ScanLine(1)[5], 0x00FF0000u);
    EXPECT_EQ(Dest->ScanLine(2)[5], 0u);
    Canvas->StretchDraw(Rect(4, 0, 6, 4), Source.get());
    EXPECT_EQ(Dest->ScanLine(3)[5], 0x00FF0000u);
    Canvas->Draw(0, 0, nullptr);
}

TEST(Canvas, LockSerialisesThreads)
{
    std::unique_ptr<TCanvas> Canvas(TCanvas::Create());
    Canvas->Lock();
    Canvas->Lock();
    EXPECT_EQ(Canvas->LockCount(), 2);
    bool Taken = true;
    // The owning thread can lock again, so only another thread can find the lock taken; join ends
    // before Taken is read.
    std::thread([&] { Taken = Canvas->TryLock(); }).join();
    EXPECT_FALSE(Taken);
    Canvas->Unlock();
    Canvas->Unlock();
    EXPECT_EQ(Canvas->LockCount(), 0);
    std::thread([&] {
        Taken = Canvas->TryLock();
        if (Taken) Canvas->Unlock();
    }).join();
    EXPECT_TRUE(Taken);
}

TEST(Canvas, PensAndBrushesPublishTheirDefaults)
{
    for (TClass Class : {TPen::StaticClass(), TBrush::StaticClass()}) {
        TObject* Instance = Class->CreateDefault();
        for (const TPropInfo* Prop : Class->Properties()) {
            EXPECT_TRUE(Prop->IsDefaultValue(Instance)) << UTF8Encode(Prop->Name());
            const UnicodeString Text = GetPropText(Instance, Prop);
            // Writing a property's own text back must not change it.
            SetPropText(Instance, Prop, Text);
            EXPECT_EQ(GetPropText(Instance, Prop), Text);
        }
        delete Instance;
    }
    std::unique_ptr<TPen> Pen(TPen::Create()), Copy(TPen::Create());
    Pen->SetColor(clRed);
    Pen->SetWidth(3);
    Copy->Assign(Pen.get());
    EXPECT_EQ(Copy->GetColor(), clRed);
    EXPECT_EQ(Copy->GetWidth(), 3);
    std::unique_ptr<TBrush> Brush(TBrush::Create());
    EXPECT_THROW(Brush->Assign(Pen.get()), EConvertError);
}
