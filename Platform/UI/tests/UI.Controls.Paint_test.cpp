#include "TestControls.h"

#include "Graphics.DC.h"
#include "Graphics.DIBSections.h"
#include "Graphics.Drawing.h"

namespace {

constexpr uint32_t Face = 0xF0F0F0; // clBtnFace, the form's colour
constexpr uint32_t Red = 0xFF0000;
constexpr uint32_t Blue = 0x0000FF;
constexpr uint32_t Green = 0x00FF00;
constexpr uint32_t Yellow = 0xFFFF00;

// A form at (100, 100), 200 x 150:
//   Panel (windowed, red) at (10, 10, 80 x 60) holding Inner (graphic, blue) at (20, 20, 30 x 20) and
//   Corner (graphic, yellow) at (0, 0, 10 x 10);
//   Under (graphic, green) at (60, 40, 60 x 50), partly below the panel, and Over (graphic, yellow) at
//   (100, 60, 50 x 50) on top of Under.
class Paint : public TControlTest
{
protected:
    void SetUp() override
    {
        TControlTest::SetUp();
        Form = NewForm(Bounds(100, 100, 200, 150));
        Panel = New<TTestPanel>(Form, u"Panel", Bounds(10, 10, 80, 60));
        Panel->SetColor(clRed);
        Inner = New<TTestShape>(Panel, u"Inner", Bounds(20, 20, 30, 20));
        Inner->SetColor(clBlue);
        Corner = New<TTestShape>(Panel, u"Corner", Bounds(0, 0, 10, 10));
        Corner->SetColor(clYellow);
        Under = New<TTestShape>(Form, u"Under", Bounds(60, 40, 60, 50));
        Under->SetColor(clLime);
        Over = New<TTestShape>(Form, u"Over", Bounds(100, 60, 50, 50));
        Over->SetColor(clYellow);
    }

    // The form's pixel at (X, Y) of its client area, as painted into a bitmap by PaintTo or WM_PRINT.
    struct TCapture
    {
        HDC DC = CreateCompatibleDC(nullptr);
        HBITMAP Bitmap = CreateCompatibleBitmap(DC, 200, 150);
        HGDIOBJ Old = SelectObject(DC, Bitmap);
        TCapture() = default;
        TCapture(const TCapture&) = delete;
        TCapture& operator=(const TCapture&) = delete;
        ~TCapture()
        {
            SelectObject(DC, Old);
            DeleteObject(Bitmap);
            DeleteDC(DC);
        }
        [[nodiscard]] uint32_t At(Integer X, Integer Y) const
        {
            const COLORREF C = GetPixel(DC, X, Y);
            return uint32_t(GetRValue(C)) << 16 | uint32_t(GetGValue(C)) << 8 | GetBValue(C);
        }
    };

    // The picture every way of painting must give (form client coordinates, 0xRRGGBB).
    template <class TAt> void ExpectThePicture(TAt At)
    {
        EXPECT_EQ(At(5, 5), Face);
        EXPECT_EQ(At(15, 15), Yellow);   // Corner
        EXPECT_EQ(At(40, 35), Blue);     // Inner
        EXPECT_EQ(At(80, 60), Red);      // the panel covers Under
        EXPECT_EQ(At(95, 60), Green);    // Under beside the panel
        EXPECT_EQ(At(110, 80), Yellow);  // Over above Under
        EXPECT_EQ(At(140, 100), Yellow); // Over alone
        EXPECT_EQ(At(160, 130), Face);
    }

    TTestForm* Form = nullptr;
    TTestPanel* Panel = nullptr;
    TTestShape* Inner = nullptr;
    TTestShape* Corner = nullptr;
    TTestShape* Under = nullptr;
    TTestShape* Over = nullptr;
};

TEST_F(Paint, TheFormsBufferShowsEveryControlInZOrderClippedToItself)
{
    ShowAndPaint(Form);
    WritePng("controls-paint", Null->Compose(Rect(100, 100, 300, 250)), 200, 150);
    ExpectThePicture([&](Integer X, Integer Y) { return ScreenAt(100 + X, 100 + Y); });

    // A graphic control comes to the front of its graphic siblings, never above a windowed one.
    Under->BringToFront();
    PumpMessages();
    EXPECT_EQ(ScreenAt(210, 180), Green);
    EXPECT_EQ(ScreenAt(180, 160), Red);
    // A windowed control sent to the back goes below its windowed siblings only.
    Panel->SendToBack();
    PumpMessages();
    EXPECT_EQ(ScreenAt(180, 160), Red);
}

TEST_F(Paint, OnlyTheInvalidPartIsPaintedAgain)
{
    ShowAndPaint(Form);
    Panel->Paints = Inner->Paints = Corner->Paints = Under->Paints = Over->Paints = 0;
    Inner->Invalidate();
    PumpMessages();
    EXPECT_EQ(Panel->Paints, 1);
    EXPECT_EQ(Inner->Paints, 1);
    EXPECT_EQ(Corner->Paints, 0);
    EXPECT_EQ(Under->Paints, 0);
    EXPECT_EQ(Over->Paints, 0);
    // The form's own area: the graphic children there, not the panel.
    Over->Paints = Panel->Paints = 0;
    Over->SetColor(clBlue);
    PumpMessages();
    EXPECT_EQ(Over->Paints, 1);
    EXPECT_EQ(Under->Paints, 1);
    EXPECT_EQ(Panel->Paints, 0);
    EXPECT_EQ(ScreenAt(240, 200), Blue);
    // Hiding uncovers what was below.
    Over->Hide();
    PumpMessages();
    EXPECT_EQ(ScreenAt(240, 200), Face);
    EXPECT_EQ(ScreenAt(210, 170), Green);
}

TEST_F(Paint, AnOpaqueControlIsNotPaintedUnder)
{
    Inner->SetControlStyle(Inner->ControlStyle() + TControlStyle{TControlStyleItem::csOpaque});
    // It claims its area and then paints nothing there: what shows is what the buffer had.
    TControlLog::Answers[{Inner, WM_PAINT}] = [](TMessage&) {};
    ShowAndPaint(Form);
    EXPECT_EQ(ScreenAt(140, 135), 0x000000u);
    EXPECT_EQ(ScreenAt(125, 125), Red);
}

TEST_F(Paint, PaintToAndPrintGiveTheSamePictureAsTheScreen)
{
    {
        // Without windows: the tree paints itself into any context.
        TCapture Capture;
        Form->PaintTo(Capture.DC, 0, 0);
        EXPECT_FALSE(Form->HandleAllocated());
        ExpectThePicture([&](Integer X, Integer Y) { return Capture.At(X, Y); });
    }
    ShowAndPaint(Form);
    {
        TCapture Capture;
        SendMessage(Form->Handle(), WM_PRINT, WPARAM(Capture.DC), PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
        ExpectThePicture([&](Integer X, Integer Y) { return Capture.At(X, Y); });
    }
    {
        // At an offset, into a larger picture.
        TCapture Capture;
        Panel->PaintTo(Capture.DC, 100, 50);
        EXPECT_EQ(Capture.At(105, 55), Yellow);
        EXPECT_EQ(Capture.At(130, 75), Blue);
        EXPECT_EQ(Capture.At(175, 105), Red);
    }
}

TEST_F(Paint, ADoubleBufferedControlPaintsTheSame)
{
    Panel->SetDoubleBuffered(true);
    ShowAndPaint(Form);
    ExpectThePicture([&](Integer X, Integer Y) { return ScreenAt(100 + X, 100 + Y); });
    Panel->Paints = 0;
    Inner->SetColor(clLime);
    PumpMessages();
    EXPECT_EQ(Panel->Paints, 1);
    EXPECT_EQ(ScreenAt(140, 135), Green);
}

TEST_F(Paint, ACanvasOutsidePaintingDrawsOnTheControlsPlaceInTheWindow)
{
    ShowAndPaint(Form);
    Inner->Canvas()->GetBrush()->SetColor(clLime);
    Inner->Canvas()->FillRect(Rect(0, 0, 5, 5));
    // The context goes back when the message in hand is handled; here, by hand.
    FreeDeviceContexts();
    UpdateWindow(Form->Handle());
    EXPECT_EQ(ScreenAt(130, 130), Green);
    EXPECT_EQ(ScreenAt(136, 136), Blue);
}

} // namespace
