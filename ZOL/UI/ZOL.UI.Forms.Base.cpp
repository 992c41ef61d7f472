/*
 * Gives forms shared behaviour for DPI scaling, colours, window position, dialog keys and staying
 * on top. DPI changes from the monitor, the application's settings or the platform's ChangeScale
 * end in ChangeDpi, which scales the form in one batch and then calls DpiChanged, where the custom
 * form renews its style, colours and image lists. Construction has two phases: AfterConstruction
 * loads the resource and then sets FConstructed, and colour updates wait for that flag. The
 * top-most state is worked out in the stay-on-top helper, which runs again after changes of
 * activation, visibility, window position or modal state.
 */
#include "ZOL.UI.Forms.Base.h"

#include "RTL.Filer.h"
#include "RTL.Math.h"
#include "RTL.Resources.h"
#include "UI.Application.h"
#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.Painting.h"
#include "UI.Screen.h"
#include "UI.Windows.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.Menus.Windows.h"
#include "ZOL.UI.Monitors.h"

#include <vector>

RTL_PUBLISH(TZOLBasicForm)
{
    P.Property(u"ClientHeight", &TZOLBasicForm::ClientHeight, &TZOLBasicForm::SetClientHeight);
    P.Property(u"ClientWidth", &TZOLBasicForm::ClientWidth, &TZOLBasicForm::SetClientWidth);
    P.Property(u"ParentFont", &TZOLBasicForm::ParentFont, &TZOLBasicForm::SetParentFont).Default(false);
    P.Property(u"PixelsPerInch", &TZOLBasicForm::PixelsPerInch, &TZOLBasicForm::SetPixelsPerInch);
}
RTL_PUBLISH(TZOLCustomForm)
{
    P.Property(u"Color", &TZOLCustomForm::Color, &TZOLCustomForm::SetColor);
    P.Property(u"DoubleBuffered", &TZOLCustomForm::DoubleBuffered, &TZOLCustomForm::SetDoubleBuffered)
        .Default(true);
    P.Property(u"ParentColor", &TZOLCustomForm::ParentColor, &TZOLCustomForm::SetParentColor).Default(true);
    P.Property(u"PopupMode", &TZOLCustomForm::PopupMode, &TZOLCustomForm::SetPopupMode)
        .Default(TPopupMode::pmAuto);
}
RTL_PUBLISH(TZOLStyleForm)
{
    // Index must match the numbers that GetColor takes in InitializeResources: ColorContent is 3
    // and ColorText is 6. The increment stands outside the if, so an entry that is not published
    // still uses up its number.
    Integer Index = 0;
    for (const char16_t* Name : {u"ColorBorder1", u"ColorBorder2", u"", u"ColorContent", u"ColorCaption",
                                 u"ColorCaptionInactive", u"ColorText"}) {
        if (*Name)
            P.Property(Name, &TZOLStyleForm::GetColor, &TZOLStyleForm::SetColor)
                .Index(Index)
                .Stored(&TZOLStyleForm::IsColorStored);
        ++Index;
    }
    P.Property(u"Glyphs", &TZOLStyleForm::GetTexture, &TZOLStyleForm::SetTexture)
        .Index(0)
        .Stored(&TZOLStyleForm::IsTextureStored);
}

namespace {

// 1 (invalidate) + 4 (erase) + 128 (all children) = 133; the assertion holds the constants to the
// platform's values.
constexpr UINT RedrawAllFlags = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN;
static_assert(RedrawAllFlags == 133);

// The control and, depth first, every control inside it.
void CollectControls(TControl* AControl, std::vector<TControl*>& AList)
{
    // A parent enters the list before its children. ChangeDpi walks it forwards to announce the
    // scaling and backwards to end it, so children hear of the end before their parent.
    AList.push_back(AControl);
    if (auto* Windowed = dynamic_cast<TWinControl*>(AControl))
        for (Integer I = 0; I < Windowed->ControlCount(); ++I)
            CollectControls(Windowed->Controls(I), AList);
}

[[nodiscard]] bool IsSizeable(TCustomForm* AForm)
{
    return AForm->BorderStyle() == TFormBorderStyle::bsSizeable ||
           AForm->BorderStyle() == TFormBorderStyle::bsSizeToolWin;
}

} // namespace

// ---- TZOLBasicForm ----

void TZOLBasicForm::AfterConstruction()
{
    TZOLApplication::ListenerAdd(this);
    inherited::AfterConstruction();
    // The schema may have been assigned before this form began to listen, so it is applied here
    // once.
    if (TZOLApplication::ColorSchema().IsAssigned()) ApplyColorSchema();
}

void TZOLBasicForm::BeforeDestruction()
{
    inherited::BeforeDestruction();
    // Neither the main thread's subscriptions nor the listener list may keep a pointer to a form
    // that is about to be freed.
    TZOLMainThread::Unsubscribe(this);
    TZOLApplication::ListenerRemove(this);
}

void TZOLBasicForm::ApplyColorSchema()
{
    const TZOLColorSchema Schema = TZOLApplication::ColorSchema();
    for (Integer I = 0; I < ComponentCount(); ++I)
        if (TInterfacePtr<IZOLColorSchema> Target; Supports(Components(I), Target))
            Target->ApplyColorSchema(Schema);
}

void TZOLBasicForm::AppSettingsChanged(Byte AChanges)
{
    if ((AChanges & zoAppChangedTargetDPI) && Scaled() &&
        !ComponentState().Contains(TComponentStateItem::csDesigning))
        ScaleForCurrentDPI();
    if (AChanges & zoAppChangedColorSchema) ApplyColorSchema();
}

void TZOLBasicForm::ChangeDpi(Integer ANewDpi, const TRect* ASuggestedRect)
{
    // A call while a scale is running is dropped, as is a DPI below 48, half of the usual 96.
    if (IsScaling() || ANewDpi < 48) return;
    HandleNeeded();
    // Painting lock: every control hears of the batch, the window stops redrawing.
    std::vector<TControl*> Batch;
    // The list is taken once and used again after the scaling. It holds bare pointers, so no
    // control in it may be freed in between.
    CollectControls(this, Batch);
    for (TControl* Control : Batch)
        Control->Perform(CM_SCALECHANGING, 0, 0);
    const bool StopRedraw = Visible() && !ComponentState().Contains(TComponentStateItem::csDesigning);
    if (StopRedraw) SendMessage(Handle(), WM_SETREDRAW, 0, 0);
    DisableAlign();

    const Integer OldDpi = CurrentPPI();
    const TRect OldClient = GetClientRect();
    const TRect OldBounds = BoundsRect();
    const bool WasParentFont = ParentFont();
    const bool WasScaled = Scaled();
    // Scaled is forced on for the platform's pass only. It and ParentFont then get back the values
    // they had, whatever the pass did to them.
    SetScaled(true);
    // The platform's scaling itself: this form's ChangeScale would come back here.
    TForm::ChangeScale(ANewDpi, OldDpi);
    SetScaled(WasScaled);
    SetParentFont(WasParentFont);
    // A rectangle suggested by the system wins, and a maximized form keeps its bounds. Otherwise
    // only the client part scales: from 96 to 144 DPI, bounds 816 wide with a client area 800 wide
    // become 816 - 800 + 1200 = 1216.
    if (ASuggestedRect)
        SetBoundsRect(*ASuggestedRect);
    else if (WindowState() == TWindowState::wsMaximized)
        SetBoundsRect(OldBounds);
    else
        // The frame keeps its size; the client area scales.
        SetBounds(OldBounds.Left, OldBounds.Top,
                  OldBounds.Width() - OldClient.Width() + MulDiv(OldClient.Width(), ANewDpi, OldDpi),
                  OldBounds.Height() - OldClient.Height() + MulDiv(OldClient.Height(), ANewDpi, OldDpi));

    // Runs while alignment is still off, so the changes that overrides make are laid out together
    // in the one Realign.
    DpiChanged();
    EnableAlign();
    Realign();
    if (StopRedraw) SendMessage(Handle(), WM_SETREDRAW, 1, 0);
    for (auto It = Batch.rbegin(); It != Batch.rend(); ++It)
        (*It)->Perform(CM_SCALECHANGED, 0, 0);
    // Nothing was drawn while redraw was off, so the window and its children are invalidated as a
    // whole.
    RedrawWindow(Handle(), nullptr, nullptr, RedrawAllFlags);
}

void TZOLBasicForm::ScaleForPPI(Integer ANewPPI)
{
    ChangeDpi(ANewPPI, nullptr);
}

void TZOLBasicForm::ChangeScale(Integer M, Integer D)
{
    // Turns a ratio into an absolute DPI: at 96, M = 3 and D = 2 give 144. A zero divisor is
    // ignored.
    if (D != 0) ScaleForPPI(MulDiv(CurrentPPI(), M, D));
}

void TZOLBasicForm::ScaleForCurrentDPI()
{
    DisableAlign();
    if (Scaled() && !ComponentState().Contains(TComponentStateItem::csDesigning) && !Parent())
        ScaleForPPI(TZOLApplication::GetTargetDPI(this));
    EnableAlign();
}

void TZOLBasicForm::DoShow()
{
    inherited::DoShow();
    ScaleForCurrentDPI();
}

void TZOLBasicForm::SetClientHeight(Integer AValue)
{
    // While the form is being read, the size is only stored; ReadState applies it once the whole
    // form has been read. The width works the same way.
    if (ControlState().Contains(TControlStateItem::csReadingState))
        FDeferredClientHeight = AValue;
    else
        inherited::SetClientHeight(AValue);
}

void TZOLBasicForm::SetClientWidth(Integer AValue)
{
    if (ControlState().Contains(TControlStateItem::csReadingState))
        FDeferredClientWidth = AValue;
    else
        inherited::SetClientWidth(AValue);
}

void TZOLBasicForm::SetPixelsPerInch(Integer AValue)
{
    // The stored value becomes the DPI from which later scaling starts. Outside reading, and for
    // zero or less, the call does nothing.
    if (ControlState().Contains(TControlStateItem::csReadingState) && AValue > 0) SetCurrentPPI(AValue);
}

void TZOLBasicForm::ReadState(TReader* AReader)
{
    FDeferredClientHeight = 0;
    FDeferredClientWidth = 0;
    DisableAlign();
    try {
        inherited::ReadState(AReader);
    } catch (...) {
        // The align lock must be released on the way out of a failed read too, or the form would
        // stay without layout.
        EnableAlign();
        throw;
    }
    if (FDeferredClientWidth > 0) inherited::SetClientWidth(std::exchange(FDeferredClientWidth, 0));
    if (FDeferredClientHeight > 0) inherited::SetClientHeight(std::exchange(FDeferredClientHeight, 0));
    EnableAlign();
}

void TZOLBasicForm::AdjustSize()
{
    if (WindowState() == TWindowState::wsMaximized && !ParentWindow() && !AutoSize())
        RequestAlign();
    else
        inherited::AdjustSize();
}

void TZOLBasicForm::WMSysKeyUp(TMessage& AMessage)
{
    // The release of Alt goes to the key-up handling but not to the inherited handler; clearing
    // WParam hides the key from code that looks at the message later.
    if (AMessage.WParam != VK_MENU) return inherited::WMSysKeyUp(AMessage);
    (void)DoKeyUp(AMessage);
    AMessage.WParam = 0;
}

void TZOLBasicForm::WMEraseBkgnd(TMessage& AMessage)
{
    if (!ControlState().Contains(TControlStateItem::csDestroyingHandle)) inherited::WMEraseBkgnd(AMessage);
}

void TZOLBasicForm::ShowAndActivate(Byte AMode)
{
    // Mode 2 shows the form without activating it: the no-activate style is set only for the inner
    // call, and CMShowingChanged recognizes it and answers with SetWindowPos. Mode 1 also restores
    // a minimized form and brings it to the front; other values just show it.
    if (AMode == 2) {
        const LONG_PTR ExStyle = GetWindowLongPtr(Handle(), GWL_EXSTYLE);
        SetWindowLongPtr(Handle(), GWL_EXSTYLE, ExStyle | WS_EX_NOACTIVATE);
        ShowAndActivate(0);
        SetWindowLongPtr(Handle(), GWL_EXSTYLE, ExStyle);
        return;
    }
    if (AMode == 1) {
        if (Application()->MainForm() == this)
            TZOLApplication::RestoreIfMinimized();
        else if (WindowState() == TWindowState::wsMinimized)
            SetWindowState(TWindowState::wsNormal);
    }
    // A form that is marked visible but cannot be seen gets the message directly, since Visible is
    // already true and needs no change.
    if (!Visible() || TZOLControls::IsControlVisible(this))
        Show();
    else
        Perform(CM_SHOWINGCHANGED, 0, 0);
    if (AMode == 1) {
        zoForceForegroundWindow(Handle());
        DoShow();
    }
}

void TZOLBasicForm::CMShowingChanged(TMessage& AMessage)
{
    if (!HandleAllocated() || (GetWindowLongPtr(Handle(), GWL_EXSTYLE) & WS_EX_NOACTIVATE) == 0)
        return inherited::CMShowingChanged(AMessage);
    const UINT Flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, Flags | (Showing() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

bool TZOLBasicForm::DialogKey(TMessage&)
{
    return false;
}

void TZOLBasicForm::CMDialogKey(TMessage& AMessage)
{
    if (DialogKey(AMessage))
        AMessage.Result = 1;
    else
        inherited::CMDialogKey(AMessage);
}

void TZOLBasicForm::WMDpiChanged(TMessage& AMessage)
{
    AMessage.Result = 0;
    const Integer NewDpi = LOWORD(AMessage.WParam);
    const TComponentState State = ComponentState();
    if (NewDpi == 0 || !Scaled() || State.Contains(TComponentStateItem::csLoading) ||
        State.Contains(TComponentStateItem::csDesigning))
        return;
    // A target DPI fixed for the application beats the monitor's, so the monitor's change is
    // ignored then.
    if (NewDpi == CurrentPPI() || TZOLApplication::TargetDPI() != 0) return;
    const Integer OldDpi = CurrentPPI();
    if (OnBeforeMonitorDpiChanged) OnBeforeMonitorDpiChanged(this, OldDpi, NewDpi);
    ChangeDpi(NewDpi, reinterpret_cast<const TRect*>(AMessage.LParam));
    if (OnAfterMonitorDpiChanged) OnAfterMonitorDpiChanged(this, OldDpi, NewDpi);
}

// ---- TZOLStyleForm ----

void TZOLStyleForm::InitializeResources()
{
    GetColor(0)->InitializeDefaults(u"Form.Colors.Border", false);
    GetColor(1)->InitializeDefaults(u"Form.Colors.BorderInactive", false);
    GetColor(3)->InitializeDefaults(u"Form.Colors.Background", true);
    GetColor(4)->InitializeDefaults(u"Form.Colors.CaptionText", true);
    GetColor(5)->InitializeDefaults(u"Form.Colors.CaptionTextInactive", true);
    GetColor(6)->InitializeDefaults(u"Form.Colors.Text", true);
    GetTexture(0)->InitializeDefaults(u"Form.Textures.Glyphs");
}

// ---- TZOLCustomForm ----

namespace {

// The library control of the window, else nullptr.
TWinControl* ControlOfWindow(HWND AWindow)
{
    return AWindow ? FindControl(AWindow) : nullptr;
}

TComponent* DialogOwnerOf(HWND AOwnerWindow)
{
    // A window without a library form around it, or no window, makes the application the owner.
    if (TCustomForm* Form = GetParentForm(ControlOfWindow(AOwnerWindow))) return Form;
    return Application();
}

} // namespace

TZOLCustomForm::TZOLCustomForm(TComponent* AOwner) : TZOLCustomForm(AOwner, true, nullptr) {}

TZOLCustomForm::TZOLCustomForm(TComponent* AOwner, Integer) : TZOLCustomForm(AOwner, false, nullptr) {}

TZOLCustomForm::TZOLCustomForm(HWND AOwnerWindow, bool ACreateWithoutResource)
    : TZOLCustomForm(DialogOwnerOf(AOwnerWindow), !ACreateWithoutResource, AOwnerWindow)
{
    TCustomForm* Parent = GetParentForm(ControlOfWindow(AOwnerWindow));
    // Overrides the pmAuto of the constructor it delegates to. A window that belongs to no library
    // form gets pmNone, and its handle reaches the platform through FOwnerWindow in CreateParams.
    if (!Parent)
        SetPopupMode(TPopupMode::pmNone);
    else if (Parent == this)
        SetPopupMode(TPopupMode::pmAuto);
    else
        SetPopupParent(Parent);
}

TZOLCustomForm::TZOLCustomForm(TComponent* AOwner, bool AReadsResource, HWND AOwnerWindow)
    : TImplements(AOwner), FReadsResource(AReadsResource), FStyle(TZOLStyleForm::Create(this)),
      FPadding(TZOLPadding::Create(0)), FOwnerWindow(AOwnerWindow)
{
    FPadding->OnChanged = TNotifyEvent(this, &TZOLCustomForm::PaddingChanged);
    SetPopupMode(TPopupMode::pmAuto);
}

TZOLCustomForm::~TZOLCustomForm()
{
    delete FPadding;
    delete FStyle;
}

void TZOLCustomForm::AdjustClientRect(TRect& ARect)
{
    inherited::AdjustClientRect(ARect);
    const TRect Margins = FPadding->GetScaledMargins(CurrentPPI());
    ARect = TRect(ARect.Left + Margins.Left, ARect.Top + Margins.Top, ARect.Right - Margins.Right,
                  ARect.Bottom - Margins.Bottom);
}

void TZOLCustomForm::AfterConstruction()
{
    const UnicodeString Resource = ClassName();
    if (FReadsResource && FindResource(Resource, RT_RCDATA)) ReadComponentRes(Resource, this);
    AfterCreate();
    inherited::AfterConstruction();
    // Font, DPI and resource changes before this point skip UpdateColors; the call below makes up
    // for them.
    FConstructed = true;
    UpdateColors();
    UpdateImageLists();
}

void TZOLCustomForm::AfterCreate()
{
    SetDoubleBuffered(true);
}

TZOLResource* TZOLCustomForm::GetResource(const UnicodeString& AID, TZOLResourceClass AResourceClass,
                                          TObject* ASender)
{
    return TZOLRootResourceCollection::GetResource(AID, AResourceClass, ASender);
}

void TZOLCustomForm::ResourceChanged(TObject*, TZOLResource*)
{
    if (FConstructed && !ComponentState().Contains(TComponentStateItem::csDestroying)) UpdateColors();
}

void TZOLCustomForm::UpdateColors()
{
    SetColor(FStyle->ColorContent()->GetAsColor());
}

void TZOLCustomForm::CMFontChanged(TMessage& AMessage)
{
    if (FConstructed) UpdateColors();
    inherited::CMFontChanged(AMessage);
}

bool TZOLCustomForm::DialogKey(TMessage& AMessage)
{
    const TShiftState Shift = KeyDataToShiftState(AMessage.LParam);
    const bool Modal = FormState().Contains(TFormStateItem::fsModal);
    // The shift state is compared as a whole, so Ctrl+Shift+Enter does not match. Escape with no
    // modifier cancels a modal form without asking CanCloseByEscape, which counts only for other
    // forms.
    if (AMessage.WParam == VK_RETURN && Shift == TShiftState{TShiftStateItem::ssCtrl} && Modal) {
        SetModalResult(mrOk);
        return true;
    }
    if (AMessage.WParam == VK_ESCAPE && Shift.IsEmpty()) {
        if (Modal) {
            SetModalResult(mrCancel);
            return true;
        }
        if (CanCloseByEscape()) {
            Close();
            return true;
        }
    }
    return inherited::DialogKey(AMessage);
}

void TZOLCustomForm::UpdateImageLists()
{
    TZOLImageListReplacer::Execute(CurrentPPI(), this);
}

void TZOLCustomForm::DpiChanged()
{
    inherited::DpiChanged();
    FStyle->SetTargetDPI(CurrentPPI());
    if (FConstructed) UpdateColors();
    UpdateImageLists();
}

void TZOLCustomForm::AppSettingsChanged(Byte AChanges)
{
    inherited::AppSettingsChanged(AChanges);
    if (AChanges & zoAppChangedDarkMode) {
        UpdateTitleBar();
        UpdateImageLists();
    }
}

void TZOLCustomForm::UpdateTitleBar()
{
    // Desktops of the GTK family draw the frame of a window with this property in their dark variant.
    if (HandleAllocated() && !Parent())
        SetWindowDisplayProperty(Handle(), "_GTK_THEME_VARIANT", TZOLApplication::IsDarkMode() ? "dark" : "");
}

UnicodeString TZOLCustomForm::ConfigSection()
{
    return Name();
}

void TZOLCustomForm::SavePosition(TZOLIniFile* AConfig)
{
    WINDOWPLACEMENT Placement;
    if (!HandleAllocated() || !GetWindowPlacement(Handle(), Placement)) return;
    const UnicodeString Section = ConfigSection();
    // A minimized form counts as maximized if restoring it would bring it back maximized.
    const bool Maximized =
        WindowState() == TWindowState::wsMaximized ||
        (WindowState() == TWindowState::wsMinimized && (Placement.flags & WPF_RESTORETOMAXIMIZED) != 0);
    const TRect& Normal = Placement.rcNormalPosition;
    // Only the size is freed from the DPI; left and top stay as they are. The normal position is
    // the restored rectangle, so a maximized form saves the size it will return to.
    const TRect R = Bounds(Normal.Left, Normal.Top, zoUnscaleByDpi(Normal.Width(), CurrentPPI()),
                           zoUnscaleByDpi(Normal.Height(), CurrentPPI()));
    AConfig->WriteBool(Section, u"WindowMaximized", Maximized);
    AConfig->WriteRect(Section, u"WindowRect", R);
}

void TZOLCustomForm::LoadPosition(TZOLIniFile* AConfig)
{
    // Setting the position and monitor properties may ask for a new window. CMRecreateWnd ignores
    // such requests while this count is above zero, and the destructor of Done lowers it on each
    // way out, exceptions included.
    ++FPositionLoading;
    struct TDone
    {
        Integer& Depth;
        ~TDone() { --Depth; }
    } const Done{FPositionLoading};
    const UnicodeString Section = ConfigSection();
    if (AConfig->ExistsKey(Section, u"WindowRect")) {
        const TRect Stored = AConfig->ReadRect(Section, u"WindowRect");
        // A form with a fixed size keeps its present one and takes only the stored position.
        const TSize Size =
            IsSizeable(this) ? zoScaleSizeByDpi(Stored.Size(), CurrentPPI()) : TSize{Width(), Height()};
        WINDOWPLACEMENT Placement;
        Placement.rcNormalPosition = Bounds(Stored.Left, Stored.Top, Size.cx, Size.cy);
        SetWindowPlacement(Handle(), Placement);
        SetPosition(TPosition::poDesigned);
        SetDefaultMonitor(TDefaultMonitor::dmDesktop);
        TZOLMonitorInfo Monitor;
        MonitorGetByPoint(Monitor, BoundsRect().TopLeft());
        const TRect Form = BoundsRect();
        // Right and bottom lie just past the last pixel: a form ending at 1920 on a monitor from 0
        // to 1920 is tested at 1919 and fits. A form that sticks out is moved back into view.
        if (!Monitor.Bounds.Contains(Form.TopLeft()) ||
            !Monitor.Bounds.Contains(Form.BottomRight() - TPoint{1, 1}))
            MakeFullyVisible(Screen()->Monitors(Monitor.Index));
    }
    if (IsSizeable(this) && AConfig->ReadBool(Section, u"WindowMaximized", false))
        SetWindowState(TWindowState::wsMaximized);
}

void TZOLCustomForm::SetShowInTaskBar(TShowInTaskbar AValue)
{
    if (AValue == FShowInTaskBar) return;
    FShowInTaskBar = AValue;
    if (!HandleAllocated() || ComponentState().Contains(TComponentStateItem::csDesigning)) return;
    const LONG_PTR ExStyle = GetWindowLongPtr(Handle(), GWL_EXSTYLE);
    SetWindowLongPtr(Handle(), GWL_EXSTYLE,
                     AValue == TShowInTaskbar::stAlways ? ExStyle | WS_EX_APPWINDOW
                                                        : ExStyle & ~LONG_PTR(WS_EX_APPWINDOW));
}

void TZOLCustomForm::CreateParams(TCreateParams& AParams)
{
    inherited::CreateParams(AParams);
    if (Parent() || ParentWindow()) return;
    if (FShowInTaskBar == TShowInTaskbar::stAlways) AParams.ExStyle |= WS_EX_APPWINDOW;
    // The window was given to the constructor and may have been closed since, hence the IsWindow
    // test.
    if (FOwnerWindow && IsWindow(FOwnerWindow)) AParams.WndParent = FOwnerWindow;
}

void TZOLCustomForm::CreateWnd()
{
    inherited::CreateWnd();
    UpdateTitleBar();
}

void TZOLCustomForm::CMRecreateWnd(TMessage& AMessage)
{
    if (FPositionLoading == 0) inherited::CMRecreateWnd(AMessage);
}

void TZOLCustomForm::SetStayOnTop(bool AValue)
{
    if (AValue == FStayOnTop) return;
    FStayOnTop = AValue;
    TZOLStayOnTopHelper::Refresh();
    StayOnTopChanged();
}

bool TZOLCustomForm::IsStayOnTop()
{
    // The search follows the owner windows upwards, so a form opened from a top-most one counts as
    // top-most too. If A is set to stay on top, B owned by A and C owned by B also give true.
    if (FStayOnTop) return true;
    if (!HandleAllocated()) return false;
    auto* Owner = dynamic_cast<TZOLCustomForm*>(FindControl(GetWindow(Handle(), GW_OWNER)));
    return Owner && Owner != this && Owner->IsStayOnTop();
}

void TZOLCustomForm::CMShowingChanged(TMessage& AMessage)
{
    // Read before the inherited call, which may change Position while it places the form.
    const bool CenteredOnForm =
        Position() == TPosition::poMainFormCenter || Position() == TPosition::poOwnerFormCenter;
    inherited::CMShowingChanged(AMessage);
    if (!Visible()) return;
    if (IsStayOnTop()) TZOLStayOnTopHelper::Update(this);
    if (CenteredOnForm) MakeFullyVisible();
}

void TZOLCustomForm::WndProc(TMessage& AMessage)
{
    switch (AMessage.Msg) {
    case WM_SETCURSOR:
        if (TZOLControls::HandleSetCursor(this, AMessage)) return;
        break;
    case WM_ENTERMENULOOP:
        ++FMenuLoopDepth;
        break;
    case WM_EXITMENULOOP:
        --FMenuLoopDepth;
        break;
    case WM_NCACTIVATE:
        // While a menu is open, a request to draw the caption as inactive is turned into an active
        // one, so the form keeps looking active. Menu loops can nest, so a depth is counted
        // instead of a flag.
        if (AMessage.WParam == 0 && FMenuLoopDepth > 0) AMessage.WParam = WPARAM(-1);
        break;
    default:
        break;
    }
    inherited::WndProc(AMessage);
    if (AMessage.Msg == WM_ACTIVATE || AMessage.Msg == WM_SHOWWINDOW ||
        (AMessage.Msg == WM_WINDOWPOSCHANGED && Visible()))
        TZOLStayOnTopHelper::Refresh();
}

// ---- TZOLStayOnTopHelper ----

namespace {

class TModalEvents;
TModalEvents* ModalEvents = nullptr;
bool Refreshing = false;

// Refreshes the forms when a modal form starts and when the last one ends; made with the first
// top-most form, owned by the application, and forgotten when the application frees it.
class TModalEvents : public TApplicationEvents
{
    RTL_CLASS_INLINE(TModalEvents, TApplicationEvents)
public:
    explicit TModalEvents(TComponent* AOwner) : TApplicationEvents(AOwner)
    {
        OnModalBegin = TNotifyEvent(this, &TModalEvents::Changed);
        OnModalEnd = TNotifyEvent(this, &TModalEvents::Changed);
    }
    // Without this reset WatchModalLoops would keep using a freed object.
    ~TModalEvents() override { ModalEvents = nullptr; }

private:
    void Changed(TObject*) { TZOLStayOnTopHelper::Refresh(); }
};

void WatchModalLoops()
{
    if (!ModalEvents) ModalEvents = TModalEvents::Create(Application());
}

} // namespace

void TZOLStayOnTopHelper::Refresh()
{
    // SetWindowPos in Update sends WM_WINDOWPOSCHANGED, which brings WndProc back here; the flag
    // stops that recursion.
    if (Refreshing) return;
    Refreshing = true;
    for (Integer I = Screen()->CustomFormCount() - 1; I >= 0; --I)
        if (auto* Form = dynamic_cast<TZOLCustomForm*>(Screen()->CustomForms(I))) Update(Form);
    Refreshing = false;
}

void TZOLStayOnTopHelper::Update(TZOLCustomForm* AForm)
{
    if (zoMenuLoopCount() > 0 || AForm->ComponentState().Contains(TComponentStateItem::csDesigning) ||
        !AForm->HandleAllocated() || !TZOLControls::IsControlVisible(AForm))
        return;
    // fsStayOnTop holds during modal loops too; IsStayOnTop counts only with no modal form open,
    // so such a form does not cover a dialog. At ModalLevel 1 it loses the top-most style, and it
    // gets it back when the last modal form ends.
    const bool TopMost = AForm->FormStyle() == TFormStyle::fsStayOnTop ||
                         (Application()->ModalLevel() == 0 && AForm->IsStayOnTop());
    if (TopMost) WatchModalLoops();
    const bool IsTopMost = (GetWindowLongPtr(AForm->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    // Compares with the real window style, so a window already in the right state gets no
    // SetWindowPos and no new messages.
    if (IsTopMost != TopMost)
        SetWindowPos(AForm->Handle(), TopMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void zoForceForegroundWindow(HWND AWindow)
{
    SetForegroundWindow(AWindow);
    SetFocus(AWindow);
}

bool zoSetWindowCornerPreference(HWND, Integer)
{
    return false;
}
