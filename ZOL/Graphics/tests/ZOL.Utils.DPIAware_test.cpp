/*
 * Checks the DPI arithmetic, the conversion of font heights, and how a DPI is found for a monitor,
 * a window or an object. The code under test reaches its measuring canvas, its window backend and
 * its control lookup through global hooks. Tests that replace a hook therefore set it back at the
 * end, or later tests in the same process would run with their setup.
 */
#include "ZOL.Utils.DPIAware.h"

#include "ZOL.Graphics.h"

#include "Graphics.Canvas.h"
#include "Graphics.DC.h"
#include "Graphics.Font.h"
#include "Graphics.Fonts.h"
#include "RTL.Classes.h"
#include "UI.NullBackend.h"
#include "UI.Windows.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The factor is DPI / 96. At 144, 3 becomes 4.5 and so 5, and -3 becomes -5. Unscaling 5 gives
// 3.33 and so 3.
TEST(DpiScaling, RoundsHalvesAwayFromZeroAndKeeps96)
{
    EXPECT_EQ(zoScaleByDpi(10, 144), 15);
    EXPECT_EQ(zoScaleByDpi(3, 144), 5);
    EXPECT_EQ(zoScaleByDpi(-3, 144), -5);
    EXPECT_EQ(zoUnscaleByDpi(15, 144), 10);
    EXPECT_EQ(zoUnscaleByDpi(5, 144), 3);
    EXPECT_EQ(zoScaleByDpi(7, 96), 7);
    // At 96 the value comes back unchanged, even the largest one.
    EXPECT_EQ(zoScaleByDpi(INT32_MAX, 96), INT32_MAX);
    // Each side is scaled and rounded by itself: 1.5, 3, 4.5 and -4.5 become 2, 3, 5 and -5.
    EXPECT_EQ(zoScaleRectByDpi({1, 2, 3, -3}, 144), TRect(2, 3, 5, -5));
    EXPECT_EQ(zoUnscaleRectByDpi({2, 3, 5, -5}, 144), TRect(1, 2, 3, -3));
    EXPECT_EQ(zoScaleSizeByDpi({10, 3}, 192), TSize(20, 6));
    EXPECT_EQ(zoUnscaleSizeByDpi({20, 6}, 192), TSize(10, 3));
    // At 120 the factor is 1.25: -12.5 becomes -13 and 3.75 becomes 4.
    EXPECT_EQ(zoScalePointByDpi({-10, 3}, 120), TPoint(-13, 4));
    EXPECT_EQ(zoUnscalePointByDpi({-13, 4}, 120), TPoint(-10, 3));
    // A point is 1/72 inch, so 9 points at 96 DPI are 9 * 96 / 72 = 12 pixels, negative because it
    // is an em height.
    EXPECT_EQ(zoFontSizeToHeight(9, 96), -12);
    EXPECT_EQ(zoFontSizeToHeight(9, 144), -18);
}

// The one the drawing helpers install.
TCanvas* SharedMeasuringCanvas()
{
    // Serves as the hook function instead of zoMeasureCanvas itself, which returns a
    // TZOLMeasureCanvas* and not a TCanvas*.
    return zoMeasureCanvas();
}

// A canvas over a memory device context stands for the drawing helpers' measuring canvas.
class FontHeights : public testing::Test
{
protected:
    // Static, since the hook is called without a fixture object; that is why the canvas it returns
    // is static too.
    static TCanvas* Measuring() { return MeasuringCanvas; }

    void SetUp() override
    {
        DC = CreateCompatibleDC(nullptr);
        MeasuringCanvas = TCanvas::Create();
        MeasuringCanvas->SetHandle(DC);
        // Any value other than 96 serves to show that measuring leaves this setting alone.
        MeasuringCanvas->GetFont()->SetPixelsPerInch(120);
        zoSetMeasureCanvasFunc(&Measuring);
        Font->SetName(u"DejaVu Sans");
    }
    void TearDown() override
    {
        // The hook is set back before the canvas is deleted, so it does not return a dangling
        // pointer. The canvas in turn goes before the device context it draws on.
        zoSetMeasureCanvasFunc(&SharedMeasuringCanvas);
        delete MeasuringCanvas;
        DeleteDC(DC);
        delete Font;
    }

    // The cell height (tmHeight) of the font at an em height.
    Integer CellHeightOf(Integer AEmHeight)
    {
        Font->SetHeight(AEmHeight);
        const HGDIOBJ Previous = SelectObject(DC, Font->GetHandle());
        TEXTMETRICW Metrics;
        GetTextMetricsW(DC, &Metrics);
        // The font must not stay selected, because GDI does not delete a font that is selected
        // into a device context.
        SelectObject(DC, Previous);
        return Metrics.tmHeight;
    }

    static inline TCanvas* MeasuringCanvas = nullptr;
    HDC DC = nullptr;
    TFont* Font = TFont::Create();
};

TEST_F(FontHeights, SetFontHeightScalesEmHeightsOnlyAwayFrom96)
{
    struct Case
    {
        Integer Height, Dpi, Expected;
    };
    // -12 at 192 doubles to -24. A DPI of 0 or below counts as no scaling, and without scaling a
    // positive cell height is stored as it is, without conversion.
    const Case Cases[] = {{-12, 192, -24}, {-12, 96, -12}, {-12, 0, -12},
                          {-12, 144, -18}, {16, 96, 16},   {16, -5, 16}};
    for (const Case& C : Cases) {
        zoSetFontHeight(Font, C.Height, C.Dpi);
        EXPECT_EQ(Font->GetHeight(), C.Expected) << C.Height << " at " << C.Dpi;
    }
}

TEST_F(FontHeights, CellHeightsAreMeasuredAsEmHeights)
{
    // A cell of 20 pixels includes the internal leading, so the em height is smaller: between -20
    // and 0.
    const Integer Em = zoFontHeightToEmHeight(Font, 20);
    EXPECT_LT(Em, 0);
    EXPECT_GT(Em, -20);
    // Em heights are whole pixels, so the cell may miss the wanted height by one.
    EXPECT_NEAR(CellHeightOf(Em), 20, 1);
    // The measuring canvas's font keeps its PixelsPerInch.
    EXPECT_EQ(MeasuringCanvas->GetFont()->GetPixelsPerInch(), 120);
    EXPECT_EQ(zoFontHeightToEmHeight(Font, -9), -9);

    // The cell height is first converted to an em height and then scaled by 192 / 96, hence
    // exactly twice Em.
    zoSetFontHeight(Font, 20, 192);
    EXPECT_EQ(Font->GetHeight(), 2 * Em);
}

TEST_F(FontHeights, HeightZeroIsTheFontsOwn)
{
    Font->SetHeight(-13);
    EXPECT_EQ(zoFontHeightToEmHeight(Font, 0), -13);
    // 0 stands for the font's current height: -13 * 144 / 96 = -19.5, rounded to -20.
    zoSetFontHeight(Font, 0, 144);
    EXPECT_EQ(Font->GetHeight(), -20);
}

// Only positive heights need the measuring canvas. Without one they raise, while -12 is still
// scaled to -18.
TEST(FontHeightsWithoutMeasuringCanvas, RaiseForCellHeights)
{
    zoSetMeasureCanvasFunc(nullptr);
    TFont* Font = TFont::Create();
    EXPECT_THROW(zoSetFontHeight(Font, 12, 144), EInvalidOperation);
    zoSetFontHeight(Font, -12, 144);
    EXPECT_EQ(Font->GetHeight(), -18);
    delete Font;
    zoSetMeasureCanvasFunc(&SharedMeasuringCanvas);
}

// Two monitors side by side: the primary at 96 DPI, the right one at 144.
class MonitorDpi : public testing::Test
{
protected:
    void SetUp() override
    {
        auto Backend = std::make_unique<TNullBackend>();
        Backend->SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true, 96},
                              {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}, false, 144}});
        // The backend is handed over here, so its monitors have to be set before.
        SetWindowBackend(std::move(Backend));
        ASSERT_NE(RegisterClass({0, &DefWindowProc, u"TDpiTestWindow"}), 0);
    }
    void TearDown() override
    {
        // Unregistered while the backend it was registered under is still in place.
        UnregisterClass(u"TDpiTestWindow");
        SetWindowBackend(std::make_unique<TNullBackend>());
    }
};

TEST_F(MonitorDpi, ComesFromTheMonitorAtThePoint)
{
    EXPECT_EQ(zoGetSystemDpi(), 96);
    EXPECT_EQ(zoGetMonitorDpi({100, 100}), 96);
    EXPECT_EQ(zoGetMonitorDpi({2000, 100}), 144);
    // Outside every monitor: the primary one.
    EXPECT_EQ(zoGetMonitorDpi({-5000, -5000}), 96);
}

TEST_F(MonitorDpi, OfAWindowIsThatOfTheMonitorAtItsCentre)
{
    // Spans 1800 to 2100, so its centre at 1950 is on the right monitor although its left side is
    // on the primary one. After the move the centre is at 1650.
    HWND Wnd = CreateWindowEx(0, u"TDpiTestWindow", u"", WS_POPUP, 1800, 100, 300, 200, nullptr, nullptr);
    ASSERT_NE(Wnd, nullptr);
    EXPECT_EQ(zoGetWindowDpi(Wnd), 144);
    MoveWindow(Wnd, 1500, 100, 300, 200, false);
    EXPECT_EQ(zoGetWindowDpi(Wnd), 96);
    DestroyWindow(Wnd);
}

// Reports a DPI through the interface without being a component. Its 120 differs from the other
// values here, so a result shows where it came from.
class TDpiObject final : public TImplements<TObject, IZOLCurrentDpi>
{
    RTL_CLASS_INLINE(TDpiObject, TObject)
public:
    Integer GetCurrentDpi() override { return 120; }
};

class TDpiOwner final : public TImplements<TComponent, IZOLCurrentDpi>
{
    RTL_CLASS_INLINE(TDpiOwner, TComponent)
public:
    using TImplements::TImplements;
    Integer GetCurrentDpi() override { return 144; }
};

TEST(CurrentDpi, FromTheInterfaceTheControlLayerOrTheOwner)
{
    TDpiObject* Object = TDpiObject::Create();
    EXPECT_EQ(zoGetCurrentDpi(Object), 120);
    delete Object;

    TDpiOwner* Owner = TDpiOwner::Create(nullptr);
    // Has no DPI of its own, so the 144 can only come from the owner.
    TComponent* Child = TComponent::Create(Owner);
    EXPECT_EQ(zoGetCurrentDpi(Child), 144);
    TComponent* Orphan = TComponent::Create(nullptr);
    // 0 means that no DPI could be found.
    EXPECT_EQ(zoGetCurrentDpi(Orphan), 0);

    // Static so that the lambda can use it without a capture and still convert to a plain function
    // pointer.
    static TComponent* ControlLike = Orphan;
    zoSetControlDpiFunc([](TObject* AObject, Integer& ADpi) {
        // False tells the caller that this object is unknown here and leaves ADpi untouched.
        if (AObject != ControlLike) return false;
        ADpi = 192;
        return true;
    });
    EXPECT_EQ(zoGetCurrentDpi(Orphan), 192);
    zoSetControlDpiFunc(nullptr);

    TObject* Plain = TObject::Create();
    EXPECT_EQ(zoGetCurrentDpi(Plain), 0);
    EXPECT_EQ(zoGetCurrentDpi(nullptr), 0);
    delete Plain;
    delete Orphan;
    // Also frees Child, which is why that has no delete of its own.
    delete Owner;
}

} // namespace
