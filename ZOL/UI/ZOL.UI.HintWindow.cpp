#include "ZOL.UI.HintWindow.h"

#include "ZOL.UI.DropTarget.h"
#include "ZOL.UI.Monitors.h"

#include "ZOL.Graphics.TextLayout.h"
#include "ZOL.Graphics.h"
#include "ZOL.Timers.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Screen.h"
#include "UI.Windows.h"

#include "Graphics.Regions.h"

#include <algorithm>
#include <memory>
#include <utility>

RTL_PUBLISH(TZOLStyleHint)
{
    P.Property(u"ColorBorder", &TZOLStyleHint::GetColor, &TZOLStyleHint::SetColor)
        .Index(0)
        .Stored(&TZOLStyleHint::IsColorStored);
    P.Property(u"ColorContent1", &TZOLStyleHint::GetColor, &TZOLStyleHint::SetColor)
        .Index(1)
        .Stored(&TZOLStyleHint::IsColorStored);
    P.Property(u"ColorContent2", &TZOLStyleHint::GetColor, &TZOLStyleHint::SetColor)
        .Index(2)
        .Stored(&TZOLStyleHint::IsColorStored);
    P.Property(u"ColorText", &TZOLStyleHint::GetColor, &TZOLStyleHint::SetColor)
        .Index(3)
        .Stored(&TZOLStyleHint::IsColorStored);
}
RTL_REGISTER_CLASS(TZOLHintWindow);

namespace {

constexpr Integer TextInsetX = 8;
constexpr Integer TextInsetY = 5;
constexpr Integer TargetGap = 6;
// The platform's hint windows are this much taller than their text rectangle.
constexpr Integer HeightCorrection = 4;

// The drop targets show their hints in one of these.
class TZOLDropTargetHintWindow final : public TZOLDropHintWindow
{
public:
    TZOLDropTargetHintWindow() : FWindow(TZOLHintWindow::Create(nullptr)) {}
    void ShowHintAt(const UnicodeString& AHint, TPoint APoint) override
    {
        FWindow->ShowHintAt(AHint, APoint, 0);
    }

private:
    std::unique_ptr<TZOLHintWindow> FWindow;
};

[[maybe_unused]] const bool DropTargetHintsInstalled = [] {
    TZOLDropTargetHook::HintWindowFactory = [] { return std::make_unique<TZOLDropTargetHintWindow>(); };
    return true;
}();

} // namespace

// ---- TZOLStyleHint ----

void TZOLStyleHint::InitializeResources()
{
    GetColor(0)->InitializeDefaultsFromColor(u"Hint.Colors.Border", TColor(0x969696));
    GetColor(1)->InitializeDefaultsFromColor(u"Hint.Colors.Background1", TColor(0xFFFFFF));
    GetColor(2)->InitializeDefaultsFromColor(u"Hint.Colors.Background2", TColor(0xE6E6E6));
    GetColor(3)->InitializeDefaultsFromColor(u"Hint.Colors.Text", TColor(0x000000));
}

void TZOLStyleHint::DrawBackground(TCanvas* ACanvas, const TRect& R) const
{
    zoFillRectGradient(ACanvas, R, ColorContent1(), ColorContent2(), true);
    if (CornerRadius < 1) {
        zoDrawFrame(ACanvas, R, ColorBorder());
        return;
    }
    ACanvas->GetPen()->SetColor(ColorBorder());
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    const TRect Inner(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    ACanvas->RoundRect(Inner, 2 * CornerRadius, 2 * CornerRadius);
    ACanvas->RoundRect(Inner, CornerRadius, CornerRadius);
}

HRGN TZOLStyleHint::CreateRegion(const TRect& R) const
{
    if (CornerRadius < 1) return nullptr;
    return CreateRoundRectRgn(R.Left + 1, R.Top + 1, R.Right, R.Bottom, CornerRadius, CornerRadius);
}

// ---- TZOLHintWindow ----

TZOLHintWindow::TZOLHintWindow(TComponent* AOwner)
    : THintWindow(AOwner), FTextLayout(NewTextLayout()), FStyle(TZOLStyleHint::Create(this))
{
    SetDoubleBuffered(true);
    SetTargetDPI(Screen()->PixelsPerInch());
    UpdateFont({});
}

TZOLTextLayout* TZOLHintWindow::NewTextLayout()
{
    TZOLTextLayout* Layout = TZOLTextLayout::Create(Canvas()->GetFont());
    Layout->SetOptions({TZOLTextLayoutOption::tloAutoHeight, TZOLTextLayoutOption::tloWordWrap});
    return Layout;
}

TZOLHintWindow::~TZOLHintWindow()
{
    delete FHideTimer;
    delete FStyle;
    delete FTextLayout;
}

Integer TZOLHintWindow::Scaled(Integer AValue) const
{
    return zoScaleByDpi(AValue, CurrentPPI());
}

Integer TZOLHintWindow::MaxHintWidth()
{
    return Screen()->Width() / 3;
}

void TZOLHintWindow::UpdateFont(const UnicodeString& AFont)
{
    if (!AFont.empty()) {
        UnicodeString Name;
        Integer Color, Height;
        TFontStyles Style;
        zoStringToFont(AFont, Name, Color, Height, Style);
        Font()->SetName(Name);
        Font()->SetColor(TColor(Color));
        Font()->SetHeight(Height);
        Font()->SetStyle(Style);
    } else
        zoAssignFontScaled(Font(), Screen()->HintFont(), zoGetSystemDpi(), CurrentPPI());
    AssignCanvasFont();
}

void TZOLHintWindow::AssignCanvasFont()
{
    // At the window font's DPI, so that the assignment keeps its pixel height.
    TFont* CanvasFont = Canvas()->GetFont();
    CanvasFont->SetPixelsPerInch(Font()->GetPixelsPerInch());
    CanvasFont->Assign(Font());
}

void TZOLHintWindow::SetTargetDPI(Integer ADpi)
{
    if (ADpi == CurrentPPI()) return;
    ChangeScale(ADpi, CurrentPPI());
    AssignCanvasFont();
    // A layout takes its DPI from its font when it is made.
    TZOLTextLayout* Layout = NewTextLayout();
    Layout->SetText(FTextLayout->Text(), TZOLTextImporter::MarkupOnlySettings());
    delete std::exchange(FTextLayout, Layout);
    FStyle->SetTargetDPI(ADpi);
}

void TZOLHintWindow::ReplaceStyle(TZOLStyleHint* AStyle)
{
    delete std::exchange(FStyle, AStyle);
    FStyle->SetTargetDPI(CurrentPPI());
}

void TZOLHintWindow::SetHintText(const UnicodeString& AHint, const TZOLHintData* AData)
{
    UpdateFont(AData ? AData->Font : UnicodeString());
    FTextLayout->SetText(AHint, TZOLTextImporter::MarkupOnlySettings());
}

TRect TZOLHintWindow::CalcHintRect(Integer MaxWidth, const UnicodeString& AHint, void* AData)
{
    const auto* Data = static_cast<const TZOLHintData*>(AData);
    FTextLayout->SetBounds(TRect(0, 0, MaxWidth, 2));
    SetHintText(AHint, Data);
    FTextLayout->Calculate(Canvas());
    const TSize Size = FTextLayout->MeasureSize();
    const Integer InsetX = Scaled(TextInsetX), InsetY = Scaled(TextInsetY);
    TRect Result(0, 0, Size.cx + 2 * InsetX, Size.cy + 2 * InsetY - HeightCorrection);
    if (Data && Data->TextRect != TRect()) Result.Offset(-InsetX, -InsetY);
    return Result;
}

void TZOLHintWindow::ActivateHint(TRect Rect, const UnicodeString& AHint)
{
    ActivateHintData(Rect, AHint, nullptr);
}

void TZOLHintWindow::ActivateHintData(const TRect& Rect, const UnicodeString& AHint, void* AData)
{
    ActivateHintAtDpi(Rect, AHint, static_cast<TZOLHintData*>(AData), zoGetMonitorDpi(Rect.TopLeft()));
}

void TZOLHintWindow::ActivateHintAtDpi(TRect Rect, const UnicodeString& AHint, TZOLHintData* AData,
                                       Integer ADpi)
{
    if (ADpi != CurrentPPI()) {
        SetTargetDPI(ADpi);
        const TRect Size = CalcHintRect(MaxHintWidth(), AHint, AData);
        Rect = Bounds(Rect.Left, Rect.Top, Size.Width(), Size.Height());
    }
    SetCaption(AHint);
    SetHintText(AHint, AData);
    Rect.Bottom += HeightCorrection;

    TZOLMonitorInfo Monitor;
    MonitorGetByPoint(Monitor, Rect.TopLeft());
    const TRect& M = Monitor.Bounds;
    const Integer W = Rect.Width(), H = Rect.Height();
    const Integer X = std::max(std::min(Rect.Left, M.Right - W), M.Left);
    Integer Y = Rect.Top;
    if (Rect.Top + H > M.Bottom) Y = MouseCursorPos().Y - GetCursorSize().cy / 2 - H;
    Y = std::max(Y, M.Top);

    SetBounds(X, Y, W, H);
    SetWindowPos(Handle(), HWND_TOPMOST, X, Y, W, H, SWP_NOACTIVATE);
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    Invalidate();
}

void TZOLHintWindow::ShowHintNear(const UnicodeString& AHint, TRect ATargetRect, Byte AHorzPlacement,
                                  Byte AVertPlacement, Integer AHideDelay)
{
    SetTargetDPI(zoGetMonitorDpi(ATargetRect.TopLeft()));
    Integer X = ATargetRect.Left - Scaled(TextInsetX);
    Integer Y = ATargetRect.Top - Scaled(TextInsetY);
    const TRect Size = CalcHintRect(MaxHintWidth(), AHint, nullptr);
    const Integer W = Size.Width(), H = Size.Height();
    if (AHorzPlacement == 1)
        X = (ATargetRect.Left + ATargetRect.Right - W) / 2;
    else if (AHorzPlacement == 2)
        X = ATargetRect.Right - W;
    ATargetRect.Inflate(0, Scaled(TargetGap));
    if (AVertPlacement == 0)
        Y = ATargetRect.Top - H - HeightCorrection;
    else if (AVertPlacement == 1)
        Y = (ATargetRect.Top + ATargetRect.Bottom - H - HeightCorrection) / 2;
    else if (AVertPlacement == 2)
        Y = ATargetRect.Bottom;
    ActivateHint(Bounds(X, Y, W, H), AHint);
    SetHideDelay(AHideDelay);
}

void TZOLHintWindow::ShowHintForControl(const UnicodeString& AHint, TControl* AControl, Byte AHorzPlacement,
                                        Byte AVertPlacement, Integer AHideDelay)
{
    TRect Target = AControl->ClientRect();
    const TPoint Origin = AControl->ClientToScreen(TPoint{0, 0});
    Target.Offset(Origin.X, Origin.Y);
    ShowHintNear(AHint, Target, AHorzPlacement, AVertPlacement, AHideDelay);
}

void TZOLHintWindow::ShowHintAt(const UnicodeString& AHint, const TPoint& APoint, Integer AHideDelay)
{
    TRect R = CalcHintRect(MaxHintWidth(), AHint, nullptr);
    R.Offset(APoint.X, APoint.Y);
    ActivateHint(R, AHint);
    SetHideDelay(AHideDelay);
}

void TZOLHintWindow::Hide()
{
    delete std::exchange(FHideTimer, nullptr);
    if (HandleAllocated())
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    if (OnHide) OnHide();
}

void TZOLHintWindow::SetHideDelay(Integer ADelay)
{
    delete std::exchange(FHideTimer, nullptr);
    if (ADelay <= 0) return;
    FHideTimer = TZOLTimer::CreateEx(TNotifyEvent(this, &TZOLHintWindow::HideTimer), Cardinal(ADelay));
    FHideTimer->Start();
}

void TZOLHintWindow::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    Params.Style = WS_POPUP;
    if (auto* Owner = dynamic_cast<TWinControl*>(this->Owner())) Params.WndParent = Owner->Handle();
}

void TZOLHintWindow::Paint()
{
    TRect R = ClientRect();
    FStyle->DrawBackground(Canvas(), R);
    R.Inflate(-Scaled(TextInsetX), -Scaled(TextInsetY));
    AssignCanvasFont();
    Canvas()->GetFont()->SetColor(FStyle->ColorText());
    FTextLayout->SetBounds(R);
    FTextLayout->Draw(Canvas());
}

void TZOLHintWindow::CMTextChanged(TMessage& Message)
{
    inherited::CMTextChanged(Message);
    FTextLayout->SetText(Caption(), TZOLTextImporter::MarkupOnlySettings());
}

void TZOLHintWindow::WMNCHitTest(TMessage& Message)
{
    Message.Result = HTTRANSPARENT;
}

void TZOLHintWindow::WMMouseWheel(TMessage&)
{
    Hide();
}

void TZOLHintWindow::WMSize(TMessage& Message)
{
    inherited::WMSize(Message);
    if (HandleAllocated())
        zoSetWindowRegion(Handle(), FStyle->CreateRegion(TRect(0, 0, Width(), Height())), true);
}
