#include "UI.Screen.h"

#include "UI.Cursors.h"
#include "UI.Forms.h"
#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.Monitors.h"
#include "UI.Windows.h"

#include "RTL.Consts.h"

#include <algorithm>

RTL_DEFINE_CLASS(TScreenMonitor);
RTL_DEFINE_CLASS(TScreen);

// ---- TScreenMonitor ----

namespace {

MONITORINFO InfoOf(HMONITOR AHandle)
{
    MONITORINFO Info;
    GetMonitorInfo(AHandle, Info);
    return Info;
}

Cardinal DefaultFlags(TMonitorDefaultTo Default)
{
    switch (Default) {
    case TMonitorDefaultTo::mdNull:
        return MONITOR_DEFAULTTONULL;
    case TMonitorDefaultTo::mdPrimary:
        return MONITOR_DEFAULTTOPRIMARY;
    default:
        return MONITOR_DEFAULTTONEAREST;
    }
}

} // namespace

TRect TScreenMonitor::BoundsRect() const
{
    return InfoOf(FHandle).rcMonitor;
}

TRect TScreenMonitor::WorkareaRect() const
{
    return InfoOf(FHandle).rcWork;
}

bool TScreenMonitor::Primary() const
{
    return (InfoOf(FHandle).dwFlags & MONITORINFOF_PRIMARY) != 0;
}

Integer TScreenMonitor::PixelsPerInch() const
{
    UINT X = 96, Y = 96;
    GetDpiForMonitor(FHandle, MDT_EFFECTIVE_DPI, &X, &Y);
    return Integer(X);
}

// ---- TScreen ----

TScreen* Screen()
{
    static TScreen* Instance = TScreen::Create(nullptr);
    return Instance;
}

TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner), FHintFont(TFont::Create()), FMenuFont(TFont::Create()), FIconFont(TFont::Create())
{
    FHintFont->SetColor(clInfoText);
}

TScreen::~TScreen()
{
    for (const auto& [Index, Handle] : FCursors)
        DestroyCursor(Handle);
    delete FIconFont;
    delete FMenuFont;
    delete FHintFont;
}

// ---- Forms ----

TCustomForm* TScreen::CustomForms(Integer Index) const
{
    if (Index < 0 || Index >= CustomFormCount()) throw EListError(SListIndexError, {Index});
    return FCustomForms[size_t(Index)];
}

Integer TScreen::FormCount() const
{
    return Integer(std::count_if(FCustomForms.begin(), FCustomForms.end(),
                                 [](TCustomForm* F) { return dynamic_cast<TForm*>(F) != nullptr; }));
}

TForm* TScreen::Forms(Integer Index) const
{
    Integer Left = Index;
    for (TCustomForm* F : FCustomForms)
        if (auto* Form = dynamic_cast<TForm*>(F); Form && Left-- == 0) return Form;
    throw EListError(SListIndexError, {Index});
}

TForm* TScreen::ActiveForm() const
{
    return dynamic_cast<TForm*>(FActiveCustomForm);
}

void TScreen::AddForm(TCustomForm* AForm)
{
    FCustomForms.push_back(AForm);
}

void TScreen::RemoveForm(TCustomForm* AForm)
{
    std::erase(FCustomForms, AForm);
    if (FFocusedForm == AForm) FFocusedForm = nullptr;
    if (FActiveCustomForm == AForm) {
        FActiveCustomForm = nullptr;
        FActiveControl = nullptr;
        if (OnActiveFormChange) OnActiveFormChange(this);
    }
}

void TScreen::FocusChanged(TCustomForm* AForm, TWinControl* AControl)
{
    if (AControl != FActiveControl) {
        FActiveControl = AControl;
        if (OnActiveControlChange) OnActiveControlChange(this);
    }
    if (AForm != FActiveCustomForm) {
        FActiveCustomForm = AForm;
        const auto It = std::find(FCustomForms.begin(), FCustomForms.end(), AForm);
        if (It != FCustomForms.end()) std::rotate(FCustomForms.begin(), It, It + 1);
        if (OnActiveFormChange) OnActiveFormChange(this);
    }
}

// ---- Monitors ----

void TScreen::UpdateMonitors()
{
    std::vector<HMONITOR> Handles;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR M, HDC, TRect*, LPARAM Data) {
            reinterpret_cast<std::vector<HMONITOR>*>(Data)->push_back(M);
            return true;
        },
        LPARAM(&Handles));
    bool Same = Handles.size() == FMonitors.size();
    for (size_t I = 0; Same && I < Handles.size(); ++I)
        Same = FMonitors[I]->Handle() == Handles[I];
    if (Same) return;
    FMonitors.clear();
    for (size_t I = 0; I < Handles.size(); ++I)
        FMonitors.emplace_back(TScreenMonitor::Create(Handles[I], Integer(I)));
}

TScreenMonitor* TScreen::FindMonitor(HMONITOR AHandle)
{
    if (!AHandle) return nullptr;
    UpdateMonitors();
    for (const auto& M : FMonitors)
        if (M->Handle() == AHandle) return M.get();
    return nullptr;
}

Integer TScreen::MonitorCount()
{
    UpdateMonitors();
    return Integer(FMonitors.size());
}

TScreenMonitor* TScreen::Monitors(Integer Index)
{
    UpdateMonitors();
    if (Index < 0 || Index >= Integer(FMonitors.size())) throw EListError(SListIndexError, {Index});
    return FMonitors[size_t(Index)].get();
}

TScreenMonitor* TScreen::PrimaryMonitor()
{
    UpdateMonitors();
    for (const auto& M : FMonitors)
        if (M->Primary()) return M.get();
    return FMonitors.empty() ? nullptr : FMonitors.front().get();
}

TScreenMonitor* TScreen::MonitorFromPoint(TPoint Point, TMonitorDefaultTo Default)
{
    return FindMonitor(::MonitorFromPoint(Point, DefaultFlags(Default)));
}

TScreenMonitor* TScreen::MonitorFromRect(const TRect& Rect, TMonitorDefaultTo Default)
{
    return FindMonitor(::MonitorFromRect(Rect, DefaultFlags(Default)));
}

TScreenMonitor* TScreen::MonitorFromWindow(HWND Handle, TMonitorDefaultTo Default)
{
    return FindMonitor(::MonitorFromWindow(Handle, DefaultFlags(Default)));
}

Integer TScreen::Width()
{
    return GetSystemMetrics(SM_CXSCREEN);
}

Integer TScreen::Height()
{
    return GetSystemMetrics(SM_CYSCREEN);
}

TRect TScreen::WorkAreaRect()
{
    TRect R;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &R, 0);
    return R;
}

TRect TScreen::DesktopRect()
{
    return Bounds(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                  GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

Integer TScreen::PixelsPerInch()
{
    TScreenMonitor* Primary = PrimaryMonitor();
    return Primary ? Primary->PixelsPerInch() : 96;
}

// ---- Cursors ----

HCURSOR TScreen::Cursors(Integer Index) const
{
    if (const auto It = FCursors.find(Index); It != FCursors.end()) return It->second;
    if (Index == Integer(crDefault)) return LoadCursor(nullptr, IDC_ARROW);
    return CursorHandle(TCursor(Index));
}

void TScreen::SetCursors(Integer Index, HCURSOR Handle)
{
    if (const auto It = FCursors.find(Index); It != FCursors.end()) {
        if (It->second == Handle) return;
        DestroyCursor(It->second);
        FCursors.erase(It);
    }
    if (Handle) FCursors[Index] = Handle;
}

void TScreen::SetCursor(TCursor Value)
{
    if (Value == FCursor) return;
    FCursor = Value;
    if (Value != crDefault) {
        ::SetCursor(Cursors(Integer(Value)));
        return;
    }
    // The window under the pointer sets its own cursor again.
    TPoint P;
    GetCursorPos(P);
    if (const HWND Under = WindowFromPoint(P))
        SendMessage(Under, WM_SETCURSOR, WPARAM(Under),
                    MAKELPARAM(Word(SendMessage(Under, WM_NCHITTEST, 0, PointToLParam(P))), WM_MOUSEMOVE));
}

// ---- TMouse ----

TMouse* Mouse()
{
    static TMouse Instance;
    return &Instance;
}

TPoint TMouse::CursorPos() const
{
    TPoint P;
    GetCursorPos(P);
    return P;
}

void TMouse::SetCursorPos(TPoint Value)
{
    ::SetCursorPos(Value.X, Value.Y);
}

HWND TMouse::Capture() const
{
    return GetCapture();
}

bool TMouse::WheelPresent() const
{
    return GetSystemMetrics(SM_MOUSEWHEELPRESENT) != 0;
}

Integer TMouse::WheelScrollLines() const
{
    UINT Lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
    return Integer(Lines);
}
