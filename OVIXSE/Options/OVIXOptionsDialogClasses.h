#pragma once

// The options dialog service, which holds the pages of the options dialog for the whole run, and the
// base of the program's own pages.
//
// A page is a frame: an own frame is a form class descending from TOVIXOptionsDialogCustomFrameWindow,
// entered with AddFrame; an extension frame is an IOVIXOptionsDialogFrame registered with the service as
// an extension. The frames get their windows while the dialog is open (CreateWindows, DestroyWindows)
// and hear the dialog's notifications (load, localize, save, can save, reset) in registration order.
// The service answers its plug-in interface on the GUI thread only. GUI thread only.

#include "OVIX.API.h"

#include "ZOL.Classes.h"
#include "ZOL.UI.Forms.h"

#include "RTL.Sets.h"

#include <memory>
#include <vector>

class TOVIXCore;
class TZOLGroupBox;
class TZOLIniFile;

// The notifications of the frames.
inline constexpr Integer OVIXOptionsNotifyLoad = 1;
inline constexpr Integer OVIXOptionsNotifyLocalize = 2;
inline constexpr Integer OVIXOptionsNotifySave = 3;
inline constexpr Integer OVIXOptionsNotifyCanSave = 4;
inline constexpr Integer OVIXOptionsNotifyReset = 5;

// The page under which the pages of extensions are placed.
inline constexpr Integer OVIXOptionsExtensionsPageID = 21;

// The dialog as its frames see it. Busy: applying, the dialog must not be freed; locked: modifications
// do not enable Apply. Each call with true counts up, with false down.
struct IOVIXOptionsDialog : public IInterface
{
    RTL_INTERFACE(IOVIXOptionsDialog, IInterface, "{4E72E362-B0B9-4F75-8272-3F9E86149580}")
    // A command that needs administrator rights; joined to earlier ones by one blank.
    virtual void AddElevatedCommand(const UnicodeString& AText) = 0;
    virtual void Busy(bool ABegin) = 0;
    virtual void LockModifications(bool ALock) = 0;
};

RTL_ENUM(TOVIXOptionsDialogFrameOption, odfoLoadOnlyWhenVisible);
using TOVIXOptionsDialogFrameOptions = TSet<TOVIXOptionsDialogFrameOption>;

// The base of the program's own pages: a borderless form placed into the dialog's container. Its
// language and settings sections are its Name. A descendant gives its page ID through a static GetID.
class TOVIXOptionsDialogCustomFrameWindow : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXOptionsDialogCustomFrameWindow, TZOLLocalizableForm)
public:
    explicit TOVIXOptionsDialogCustomFrameWindow(TComponent* AOwner);
    ~TOVIXOptionsDialogCustomFrameWindow() override;
    void BeforeDestruction() override;

    // The hosting dialog, taken from the parents whenever the parent changes.
    [[nodiscard]] IOVIXOptionsDialog* OptionsDialog() const { return FOptionsDialog.get(); }
    // The controls hold the settings.
    [[nodiscard]] bool IsLoaded() const noexcept { return FLoaded; }
    // Above 0 while the frame fills its controls: changes are not modifications then.
    [[nodiscard]] Integer LoadingCount() const noexcept { return FLoadingCount; }

    // Called by the change handlers: core message 8201 with AFlags, unless loading or designing.
    virtual void Modified(Integer AFlags = 0);
    // Once per window: LoadSettings with the main settings file and the frame's section.
    virtual void InitializeSettings();
    // The frame's own view state (column widths and the like); empty here. SaveSettings runs before
    // destruction once InitializeSettings ran.
    virtual void LoadSettings(TZOLIniFile* AConfig, const UnicodeString& ASection);
    virtual void SaveSettings(TZOLIniFile* AConfig, const UnicodeString& ASection);
    // The controls from the settings, the defaults into the controls, the controls into the settings.
    virtual void ConfigLoad() {}
    virtual void ConfigReset() {}
    virtual void ConfigSave() {}
    [[nodiscard]] virtual TOVIXOptionsDialogFrameOptions GetOptions() { return {}; }

    // Notification 1: loads now, or (load only while visible, not visible) when next shown.
    void Load();
    // Notification 5.
    void Reset();

    void SetParent(TWinControl* AParent) override;

protected:
    // Becoming visible queues InitializeSettings and the load that was put off.
    void CMShowingChanged(TMessage& Message) override;

    // AWork fills controls: what their handlers report is no modification.
    template <class TWork> void Loading(TWork&& AWork)
    {
        ++FLoadingCount;
        try {
            AWork();
        } catch (...) {
            --FLoadingCount;
            throw;
        }
        --FLoadingCount;
    }
    // A control of class T owned by the page, named and aligned in AParent (the page when nil), after the
    // controls of the same alignment made before it.
    template <class T> T* NewControl(TWinControl* AParent, const UnicodeString& AName, TAlign AAlign = TAlign::alTop)
    {
        T* Control = T::Create(this);
        Control->SetName(AName);
        // Below the controls aligned to the top before it.
        if (AAlign == TAlign::alTop) Control->SetTop(0x7FFF);
        Control->SetAlign(AAlign);
        Control->SetParent(AParent ? AParent : this);
        return Control;
    }
    // A group box of AHeight (96-DPI pixels) aligned to the top of AParent (the page when nil), below the
    // one before it.
    TZOLGroupBox* NewGroup(TWinControl* AParent, const UnicodeString& AName, const UnicodeString& ACaption,
                           Integer AHeight);
    [[nodiscard]] Integer Scaled(Integer AValue);
    // A change handler for the controls: Modified (0).
    [[nodiscard]] TNotifyEvent ChangeHandler() { return TNotifyEvent(this, &TOVIXOptionsDialogCustomFrameWindow::Changed); }

private:
    void DoLoad();
    void ShownLoad();
    void Changed(TObject*) { Modified(); }

    bool FLoaded = false;
    TInterfacePtr<IOVIXOptionsDialog> FOptionsDialog;
    bool FSettingsLoaded = false;
    Integer FLoadingCount = 0;
};

using TOVIXOptionsDialogFrameWindowClass = TClassOf<TOVIXOptionsDialogCustomFrameWindow>;

// The IOVIXOptionsDialogFrame of an own frame class.
class TOVIXOptionsDialogFrame final : public TImplements<TInterfacedObject, IOVIXOptionsDialogFrame>
{
    RTL_CLASS(TOVIXOptionsDialogFrame, TInterfacedObject)
public:
    explicit TOVIXOptionsDialogFrame(TOVIXOptionsDialogFrameWindowClass AFrameClass) : FFrameClass(AFrameClass)
    {}
    ~TOVIXOptionsDialogFrame() override;

    [[nodiscard]] TOVIXOptionsDialogFrameWindowClass FrameClass() const { return FFrameClass; }
    // Nil while the dialog is closed.
    [[nodiscard]] TOVIXOptionsDialogCustomFrameWindow* Window() const { return FWindow; }

    // IOVIXOptionsDialogFrame. GetName: the window's caption; E_FAIL without a window.
    HRESULT GetName(IOVIXString** AName) override;
    HWND CreateFrame(HWND AParentWindow) override;
    void DestroyFrame() override;
    void Notification(Integer AID) override;

private:
    TOVIXOptionsDialogFrameWindowClass FFrameClass;
    TOVIXOptionsDialogCustomFrameWindow* FWindow = nullptr;
};

// One registered frame.
class TOVIXOptionsDialogFrameInfo final : public TObject
{
    RTL_CLASS(TOVIXOptionsDialogFrameInfo, TObject)
public:
    TOVIXOptionsDialogFrameInfo(IOVIXOptionsDialogFrame* AFrame, IInterface* AIdentity, Integer AID, bool AIsChild)
        : Identity(AIdentity), Frame(AFrame), ID(AID), IsChild(AIsChild)
    {}

    // An own frame's adapter, nil for an extension's frame.
    [[nodiscard]] TOVIXOptionsDialogFrame* OwnFrame() const;

    TInterfacePtr<IInterface> Identity;
    TInterfacePtr<IOVIXOptionsDialogFrame> Frame;
    // While the window exists.
    HWND Handle = nullptr;
    Integer ID;
    // Placed under the last top-level page.
    bool IsChild;
};

// Opens the dialog on page AID (negative: the page shown last), tab APage (negative: none); with
// AForceShow it is created when closed. False when no dialog showed.
using TOVIXOptionsShowDialogProc = bool (*)(Integer AID, Integer APage, bool AForceShow);

class TOVIXOptionsDialogFrames final
    : public TImplements<TZOLUnknownObject, IOVIXServiceOptionsDialog, IOVIXServiceAttrExtendable>
{
    RTL_CLASS(TOVIXOptionsDialogFrames, TZOLUnknownObject)
public:
    explicit TOVIXOptionsDialogFrames(TOVIXOptionsShowDialogProc AShowDialog) : FShowDialog(AShowDialog) {}
    ~TOVIXOptionsDialogFrames() override;

    // Registers the service with the living core unless it is registered there; it leaves the core when
    // the core stops.
    void RegisterWithCore();

    // An own page: 8200 follows.
    void AddFrame(TOVIXOptionsDialogFrameWindowClass AFrameClass, Integer AID, bool AIsChild);
    template <class TFrame> void AddFrame(bool AIsChild) { AddFrame(ClassOf<TFrame>(), TFrame::GetID(), AIsChild); }

    [[nodiscard]] Integer Count() const { return Integer(FFrames.size()); }
    [[nodiscard]] TOVIXOptionsDialogFrameInfo* Items(Integer AIndex) const { return FFrames[size_t(AIndex)].get(); }
    // The first frame with AID, else nil.
    [[nodiscard]] TOVIXOptionsDialogFrameInfo* FindByID(Integer AID) const;
    [[nodiscard]] bool WindowsCreated() const noexcept { return FWindowsCreated; }

    // Notification AID to every frame whose window exists, in registration order.
    void NotifyAll(Integer AID);
    // The windows of the frames that have none, as children of AContainer, each localized and loaded.
    void CreateWindows(TWinControl* AContainer);
    void DestroyWindows();
    // WM_DPICHANGED with ADpi in both words to every frame window while the windows exist.
    void BroadcastDpi(Integer ADpi);

    // IOVIXServiceOptionsDialog
    HRESULT FrameModified(IOVIXOptionsDialogFrame* AFrame) override;
    HRESULT FrameShow(IInterface* AFrame, bool AForceShow) override;
    // IOVIXServiceAttrExtendable: frames of extensions, with IDs from 256, under page 21.
    HRESULT RegisterExtension(IInterface* AExtension) override;
    HRESULT UnregisterExtension(IInterface* AExtension) override;

private:
    void CoreStarted();
    void CoreStopped();
    void Changed();
    [[nodiscard]] TOVIXOptionsDialogFrameInfo* Find(IInterface* AFrame) const;
    static void DestroyWindow(TOVIXOptionsDialogFrameInfo* AInfo);

    Integer FNextID = 255;
    std::vector<std::unique_ptr<TOVIXOptionsDialogFrameInfo>> FFrames;
    bool FWindowsCreated = false;
    TOVIXOptionsShowDialogProc FShowDialog;
    TOVIXCore* FCore = nullptr;
};

// The service; Exception "FOptionsFrames = nil" when it does not exist.
[[nodiscard]] TOVIXOptionsDialogFrames* OptionsFrames();

// The unit's initialization and finalization: the service, made with the show routine, then freed.
void OVIXOptionsDialogClassesInitialize(TOVIXOptionsShowDialogProc AShowDialog);
void OVIXOptionsDialogClassesFinalize();
