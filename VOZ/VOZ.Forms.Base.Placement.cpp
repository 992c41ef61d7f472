// Where a skin window was left: one settings section per window, named after it.

#include "VOZ.Forms.Base.h"

#include "VOZ.Manager.h"

#include "UI.Application.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Math.h"

#include <algorithm>

namespace {

// "%d,%d,%d,%d" into four numbers; false unless all four are numbers.
bool ReadQuad(TZOLIniFileSection* ASection, UnicodeStringView AKey, Integer (&AValues)[4])
{
    UnicodeString Text;
    if (!ASection->TryReadString(AKey, Text)) return false;
    size_t Start = 0;
    // The first three numbers end at a comma and the fourth takes the rest of the text, so
    // "1,2,3,4,5" hands "4,5" to the conversion and fails. Values read before a failure stay in
    // AValues, so callers use them only after a true result.
    for (Integer I = 0; I < 4; ++I) {
        const size_t Comma = I < 3 ? Text.find(u',', Start) : Text.size();
        if (Comma == UnicodeString::npos) return false;
        if (!TryStrToInt(Text.substr(Start, Comma - Start), AValues[I])) return false;
        Start = Comma + 1;
    }
    return true;
}

UnicodeString Quad(Integer A, Integer B, Integer C, Integer D)
{
    return Format(u"%d,%d,%d,%d", {A, B, C, D});
}

} // namespace

// ---- Files ----

void TVOZBaseForm::LoadPlacement(TZOLIniFile* AIni)
{
    LoadPlacementFromSection(AIni->GetSection(Name(), true));
}

void TVOZBaseForm::SavePlacement(TZOLIniFile* AIni)
{
    SavePlacementToSection(AIni->GetSection(Name(), true));
}

// For a bar or a maximized window BoundsRect is the rectangle of that state, so the one to return
// to is taken from FNormalBounds. Minimized and normal windows give BoundsRect.
TRect TVOZBaseForm::GetPlacementBounds() const
{
    switch (GetFormState()) {
    case voFormStateToolbar:
    case voFormStateMaximized:
        return FNormalBounds;
    default:
        return BoundsRect();
    }
}

// ---- Saving ----

void TVOZBaseForm::SavePlacementToSection(TZOLIniFileSection* ASection)
{
    // CustomDpi, Visible and DefaultPort are written under conditions; without the clear, a value
    // from an earlier save would outlive its condition and be loaded again.
    ASection->Clear();
    if (FCustomDpi != 0) ASection->WriteInteger(u"CustomDpi", FCustomDpi);
    ASection->WriteBool(u"Locked", FLocked);
    ASection->WriteBool(u"Docked", FDocked);
    const TRect P = GetPlacementBounds();
    ASection->WriteString(u"Position", Quad(P.Left, P.Top, P.Right, P.Bottom));
    ASection->WriteBool(u"StayOnTop", StayOnTop());
    // Belongs to Position: ReadPosition scales the stored size by the current DPI over this one.
    ASection->WriteInteger(u"DPI", GetCurrentDpi());
    TVOZMonitorRef& Monitor = FToolBar->Monitor();
    const bool Vertical = Monitor.Edge == TVOZMonitorRef::EdgeLeft || Monitor.Edge == TVOZMonitorRef::EdgeRight;
    // The order is monitor, edge, state, thickness, as LoadToolbarMode unpacks it. Thickness is
    // the width at the left or right edge and the height otherwise.
    ASection->WriteString(u"ToolbarMode", Quad(FToolBar->Active() ? Monitor.LookUp() : 0, Monitor.Edge,
                                               FToolBar->State(), Vertical ? Width() : Height()));
    Integer State = GetFormState();
    // A window minimized out of the maximized state is stored as maximized, so it comes back that
    // way. A plain minimized state is stored as it is, and loading treats it like normal.
    if (State == voFormStateMinimized && RestoresToMaximized()) State = voFormStateMaximized;
    ASection->WriteInteger(u"WindowState", State);
    if (IsRegistered()) ASection->WriteBool(u"Visible", FVisible);
    if (const auto Port = FMasterFormPin->DefaultPort(); Port != TVOZFormDefaultHorzPort::dhpUndefined)
        ASection->WriteInteger(u"DefaultPort", Integer(Port));
    FPlaceAnchors->Save(ASection);
}

// ---- Loading ----

void TVOZBaseForm::LoadPlacementFromSection(TZOLIniFileSection* ASection)
{
    // While this flag is set, BoundsChanged doesn't capture anchors, so the passing bounds of a
    // load can't overwrite those just read. Each way out has to go through Done.
    FFlags |= voffPlacementLoading;
    const auto Done = [this] { FFlags &= Byte(~voffPlacementLoading); };
    try {
        // Comes before any position is read, because ReadPosition scales to the current DPI and
        // this may change it.
        SetCustomDpi(ASection->ReadInteger(u"CustomDpi", 0));
        // ReadPosition passes its rectangle through these anchors, so they are loaded first.
        FPlaceAnchors->Load(ASection);
        const Integer Port = ASection->ReadInteger(u"DefaultPort", 0);
        FMasterFormPin->SetDefaultPort(Port >= 0 && Port <= Integer(TVOZFormDefaultHorzPort::dhpLeft)
                                           ? TVOZFormDefaultHorzPort(Port)
                                           : TVOZFormDefaultHorzPort::dhpUndefined);
        SetStayOnTop(ASection->ReadBool(u"StayOnTop", false));
        SetLocked(ASection->ReadBool(u"Locked", false));
        const Integer State = ASection->ReadInteger(u"WindowState", voFormStateNormal);
        // If the bar can't be set up, loading goes on below as for a normal window.
        if (State == voFormStateToolbar && LoadToolbarMode(ASection)) return Done();
        if (State == voFormStateMaximized && CanMaximize()) {
            // The bounds are read before maximizing, so FNormalBounds holds the rectangle that a
            // later restore returns to.
            ApplyStoredBounds(ASection);
            LeaveSpecialStates();
            SetWindowState(TWindowState::wsMaximized);
            ReadVisible(ASection);
            return Done();
        }
        // Docking is settled before the bounds, because ApplyStoredBounds doesn't move a docked
        // window and just records its normal bounds.
        LoadDockedState(ASection);
        ReadVisible(ASection);
        ApplyStoredBounds(ASection);
    } catch (...) {
        Done();
        throw;
    }
    Done();
}

bool TVOZBaseForm::LoadToolbarMode(TZOLIniFileSection* ASection)
{
    Integer Mode[4] = {};
    if (FToolBar->AllowedEdges() == 0 || !ReadQuad(ASection, u"ToolbarMode", Mode)) return false;
    const auto [Monitor, Edge, State, Thickness] = Mode;
    // A hand-edited edge or state out of range loads the window normal.
    if (Edge < 0 || Edge > TVOZMonitorRef::EdgeBottom || State < 0 || State > TVOZFormToolBar::StateFloating)
        return false;
    SetToolbarMode({-1, Monitor, Byte(Edge)}, Byte(State));
    // SetToolbarMode returns silently when the edge isn't allowed, so the bar's own state tells
    // whether the switch took place.
    if (!FToolBar->Active()) return false;
    // Set after the switch, since SetToolbarMode calls SaveNormalBounds, which may have put the
    // window's present bounds here.
    FNormalBounds = ReadPosition(ASection);
    const Integer Size = std::clamp(Thickness, 1, VOZMaxPictureSize);
    if (Edge == TVOZMonitorRef::EdgeLeft || Edge == TVOZMonitorRef::EdgeRight)
        SetWidth(Size);
    else
        SetHeight(Size);
    ConstrainBounds();
    // SetToolbarMode leaves before it sets a state when the bar already is at this edge and
    // monitor, so the state is set here as well. If it is already right, SetState returns at once.
    FToolBar->SetState(Byte(State));
    ReadVisible(ASection);
    return true;
}

void TVOZBaseForm::LoadDockedState(TZOLIniFileSection* ASection)
{
    TInterfacePtr<IVOZDockSite> Site;
    // Without a stored Docked value the site's own default decides. When no site is found or the
    // answer is no, a docked window is released if its site permits it.
    if (VOZManager()->FindDockSite(this, Site) && ASection->ReadBool(u"Docked", Site->GetDefaultDocked()))
        Dock(Site.get());
    else if (FDockSite && FDockSite->CanRelease())
        SetDocked(false);
}

// Gives the stored rectangle at the current DPI, or the centred default when it is missing, empty
// or inverted. Only the size is scaled: a width of 400 saved at 96 and read at 144 becomes 400 *
// 144 / 96 = 600.
TRect TVOZBaseForm::ReadPosition(TZOLIniFileSection* ASection)
{
    const Integer Dpi = GetCurrentDpi();
    Integer P[4] = {};
    if (ReadQuad(ASection, u"Position", P) && P[2] > P[0] && P[3] > P[1]) {
        Integer Stored = ASection->ReadInteger(u"DPI", Dpi);
        if (Stored <= 0) Stored = Dpi;
        const auto Scaled = [&](Integer ASize) {
            // Capped before the multiplication to keep the product small, and after it because
            // scaling up may pass the limit again.
            return std::min(MulDiv(std::min(ASize, VOZMaxPictureSize), Dpi, Stored), VOZMaxPictureSize);
        };
        // The anchors also bring a rectangle that is off every monitor onto the nearest one.
        return FPlaceAnchors->Apply(Bounds(P[0], P[1], Scaled(P[2] - P[0]), Scaled(P[3] - P[1])));
    }
    TZOLMonitorInfo Monitor;
    TCustomForm* Main = Application()->MainForm();
    MonitorGetByWindow(Monitor, Main && Main->HandleAllocated() ? Main->Handle() : nullptr);
    TRect R;
    GetDefaultBounds(Monitor.Bounds, R);
    return R;
}

void TVOZBaseForm::ApplyStoredBounds(TZOLIniFileSection* ASection)
{
    if (WindowState() == TWindowState::wsMaximized || FDocked) {
        FNormalBounds = ReadPosition(ASection);
        return;
    }
    // The first pass may bring the window onto a monitor with another DPI. The second reads the
    // position again, so the size is scaled to the DPI the window then has.
    for (Integer Pass = 0; Pass < 2; ++Pass) {
        FNormalBounds = ReadPosition(ASection);
        SetBoundsRect(FNormalBounds);
    }
}

void TVOZBaseForm::ReadVisible(TZOLIniFileSection* ASection)
{
    if (IsRegistered()) SetVisible(ASection->ReadBool(u"Visible", FInitialVisible));
}

// Centres the visible content rather than the window. In an area 1920 wide, a window 320 wide with
// side margins of 10 shows 300, so the content starts at (1920 - 300) / 2 = 810 and the window at
// 800.
void TVOZBaseForm::GetDefaultBounds(const TRect& AArea, TRect& ARect)
{
    const Integer Dpi = GetCurrentDpi();
    const TSizeConstraints* C = Constraints();
    const Integer W = std::max(zoScaleByDpi(FInitialSize->GetWidth(), Dpi), C->MinWidth());
    const Integer H = std::max(zoScaleByDpi(FInitialSize->GetHeight(), Dpi), C->MinHeight());
    const TRect& M = FContentMargins;
    const Integer Left = AArea.Left + (AArea.Width() - (W - M.Left - M.Right)) / 2 - M.Left;
    const Integer Top = AArea.Top + (AArea.Height() - (H - M.Top - M.Bottom)) / 2 - M.Top;
    ARect = Bounds(Left, Top, W, H);
}
