#pragma once

// The bases of every window of the program. TZOLBasicForm follows the DPI of its monitor and of the
// application's settings, rescaling itself in one batch (its controls hear CM_SCALECHANGING before and
// CM_SCALECHANGED after), and hears the application's settings changes. TZOLCustomForm adds the
// Ctrl+Enter and Escape dialog keys, the resources of the built-in look for its controls, a title bar
// that follows the dark mode, the image-list variants for its DPI and dark mode, and the save and
// restore of its placement in a settings file. GUI thread only.

#include "UI.Forms.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.Styles.h"
#include "ZOL.Utils.DPIAware.h"

RTL_ENUM(TShowInTaskbar, stDefault, stAlways, stNever);

class TZOLBasicForm : public TImplements<TForm, IZOLCurrentDpi, IZOLApplicationListener>
{
    RTL_CLASS(TZOLBasicForm, TForm)
public:
    explicit TZOLBasicForm(TComponent* AOwner) : TImplements(AOwner) {}
    // Registers the form with the application's settings, and gives it their colour schema.
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Rescales the form and its controls to ANewDpi; nothing below 48 or while scaling already. With
    // ASuggestedRect the form takes it; else, unless maximized, it keeps its place and frame and its
    // client area scales.
    virtual void ChangeDpi(Integer ANewDpi, const TRect* ASuggestedRect);
    // 0 shows the form (a shown one comes to the front); 1 also restores it from minimized and brings it
    // to the foreground; 2 shows it without activating it.
    void ShowAndActivate(Byte AMode);
    // To the application's target DPI for the form, when Scaled, not designed and without parent.
    virtual void ScaleForCurrentDPI();
    void ScaleForPPI(Integer ANewPPI) override;

    [[nodiscard]] Integer GetCurrentDpi() override { return CurrentPPI(); }
    void Changed(Byte AChanges) override { AppSettingsChanged(AChanges); }

    // While the form's state is read the client size waits until the rest is read (the frame it adds
    // to is known only then).
    virtual void SetClientHeight(Integer AValue);
    virtual void SetClientWidth(Integer AValue);
    // While the form's state is read: the PPI its values stand for. Otherwise the form's PPI follows
    // its rescaling alone.
    void SetPixelsPerInch(Integer AValue);
    // A maximized form without parent window only realigns; an AutoSize one sizes itself.
    void AdjustSize() override;

protected:
    // True when the key was consumed; the base consumes none.
    virtual bool DialogKey(TMessage& AMessage);
    // After a rescale, before the realignment.
    virtual void DpiChanged() {}
    // AChanges: the application's change flags (zoAppChange...).
    virtual void AppSettingsChanged(Byte AChanges);

    void ChangeScale(Integer M, Integer D) override;
    void DoShow() override;
    void ReadState(TReader* AReader) override;
    // Alt released: the key-up event only.
    void WMSysKeyUp(TMessage& AMessage) override;
    // Nothing is erased while the window is being destroyed.
    void WMEraseBkgnd(TMessage& AMessage) override;
    void CMDialogKey(TMessage& AMessage) override;
    // A window that takes no activation is shown and hidden without it.
    void CMShowingChanged(TMessage& AMessage) override;
    // A monitor change does not rescale the form while the application's target DPI is fixed.
    void WMDpiChanged(TMessage& AMessage) override;

private:
    void ApplyColorSchema();

    // The client size set while the state was read, 0 for none.
    Integer FDeferredClientHeight = 0;
    Integer FDeferredClientWidth = 0;
};

// The resources of a form's look.
class TZOLStyleForm : public TZOLStyle
{
    RTL_CLASS(TZOLStyleForm, TZOLStyle)
public:
    explicit TZOLStyleForm(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    [[nodiscard]] TZOLResourceColor* ColorBorder1() const { return GetColor(0); }
    [[nodiscard]] TZOLResourceColor* ColorBorder2() const { return GetColor(1); }
    [[nodiscard]] TZOLResourceColor* ColorContent() const { return GetColor(3); }
    [[nodiscard]] TZOLResourceColor* ColorCaption() const { return GetColor(4); }
    [[nodiscard]] TZOLResourceColor* ColorCaptionInactive() const { return GetColor(5); }
    [[nodiscard]] TZOLResourceColor* ColorText() const { return GetColor(6); }
    [[nodiscard]] TZOLResourceTexture* Glyphs() const { return GetTexture(0); }

protected:
    void InitializeResources() override;
};

class TZOLCustomForm : public TImplements<TZOLBasicForm, IZOLResourceProvider, IZOLResourceChangeListener>
{
    RTL_CLASS(TZOLCustomForm, TZOLBasicForm)
public:
    // Create: reads the program's form resource (RCDATA) named after the form's class, when it has one,
    // once the form is constructed.
    explicit TZOLCustomForm(TComponent* AOwner);
    // CreateNew: without a form resource.
    TZOLCustomForm(TComponent* AOwner, Integer ADummy);
    // CreateDialog: a dialog of AOwnerWindow, whose window it is owned by: the form of the library
    // control of that window owns it (the application when there is none) and is its popup parent.
    TZOLCustomForm(HWND AOwnerWindow, bool ACreateWithoutResource);
    ~TZOLCustomForm() override;
    void AfterConstruction() override;

    [[nodiscard]] TZOLStyleForm* Style() const noexcept { return FStyle; }
    // Space kept free inside the client area, scaled to the form's DPI.
    [[nodiscard]] TZOLPadding* Padding() const noexcept { return FPadding; }
    // A stay-on-top form is top-most while no modal form runs.
    [[nodiscard]] bool StayOnTop() const noexcept { return FStayOnTop; }
    void SetStayOnTop(bool AValue);
    // StayOnTop, or that of the library form that owns the window.
    [[nodiscard]] virtual bool IsStayOnTop();
    // stAlways gives the form a taskbar button of its own.
    [[nodiscard]] TShowInTaskbar ShowInTaskBar() const noexcept { return FShowInTaskBar; }
    void SetShowInTaskBar(TShowInTaskbar AValue);
    // The form's colours follow its style once it is constructed.
    void ResourceChanged(TObject* ASender, TZOLResource* AResource) override;
    // The controls of the form find their resources in the root collection.
    [[nodiscard]] TZOLResource* GetResource(const UnicodeString& AID, TZOLResourceClass AResourceClass,
                                            TObject* ASender) override;

    // The section of the settings file with the form's placement: its Name.
    [[nodiscard]] virtual UnicodeString ConfigSection();
    // "WindowRect" (the normal rectangle, its size at 96 DPI) and "WindowMaximized"; nothing without a
    // window.
    virtual void SavePosition(TZOLIniFile* AConfig);
    // A sizeable form takes the stored size scaled to its DPI, other forms keep theirs; the stored place
    // is moved onto the nearest monitor when it lies outside. A sizeable form stored maximized is
    // maximized again.
    virtual void LoadPosition(TZOLIniFile* AConfig);

protected:
    // Before the platform's construction ends (OnCreate).
    virtual void AfterCreate();
    // Ctrl+Enter in a modal form answers mrOk; Escape answers mrCancel in a modal form and closes a
    // modeless one that CanCloseByEscape.
    bool DialogKey(TMessage& AMessage) override;
    [[nodiscard]] virtual bool CanCloseByEscape() { return false; }
    // The image lists of the form's components become their variants for its DPI and dark mode.
    virtual void UpdateImageLists();
    void DpiChanged() override;
    void AppSettingsChanged(Byte AChanges) override;
    // Color becomes the style's ColorContent.
    virtual void UpdateColors();
    void CMFontChanged(TMessage& AMessage) override;
    virtual void StayOnTopChanged() {}
    void CMShowingChanged(TMessage& AMessage) override;
    // Not while the placement is being loaded.
    void CMRecreateWnd(TMessage& AMessage) override;
    // Counts the menu loops of the form's menus and popups: while one runs the caption stays active.
    void WndProc(TMessage& AMessage) override;
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void AdjustClientRect(TRect& ARect) override;

private:
    TZOLCustomForm(TComponent* AOwner, bool AReadsResource, HWND AOwnerWindow);
    void PaddingChanged(TObject*) { Realign(); }
    // The desktop draws the frame dark while the application is in dark mode.
    void UpdateTitleBar();

    bool FConstructed = false;
    bool FReadsResource;
    Integer FMenuLoopDepth = 0;
    bool FStayOnTop = false;
    TShowInTaskbar FShowInTaskBar = TShowInTaskbar::stDefault;
    TZOLStyleForm* FStyle;
    TZOLPadding* FPadding;
    // The window given to the dialog constructor, nullptr for other forms.
    HWND FOwnerWindow;
    Integer FPositionLoading = 0;
};

// The window comes to the foreground with the focus.
void zoForceForegroundWindow(HWND AWindow);
// AMode 0 default, 1 square, 2 round, 3 small round corners; true when the desktop took it. No desktop
// of this system lets a program choose its windows' corners, so the answer is always false.
bool zoSetWindowCornerPreference(HWND AWindow, Integer AMode);

// Keeps the library forms that ask for it top-most, without activating them, and lets them drop the
// top-most state while a modal form runs.
class TZOLStayOnTopHelper
{
public:
    TZOLStayOnTopHelper() = delete;

    // Every library form of the screen, the last one first.
    static void Refresh();
    // Top-most when its FormStyle says so, or when it IsStayOnTop and no modal form runs; nothing for a
    // form designed or not shown.
    static void Update(TZOLCustomForm* AForm);
};
