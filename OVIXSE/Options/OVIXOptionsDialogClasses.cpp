/*
 * Keeps the list of option pages and serves it to the dialog and the core. Pages come from the
 * program as window classes or from extensions through RegisterExtension, and every change of the
 * list is announced by a core message. CreateWindows gives the frames their windows, and NotifyAll
 * then reaches those that have one; a built-in frame translates the notifications into loading,
 * saving and resetting its window. A page window loads its values either at once or when it is
 * first shown, and reports edits back through the core. The list is a single object that must be
 * initialized before OptionsFrames is called.
 */
#include "OVIXOptionsDialogClasses.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Core.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.MessageQueue.h"
#include "UI.Windows.h"

#include <algorithm>

RTL_REGISTER_CLASS(TOVIXOptionsDialogCustomFrameWindow);
RTL_REGISTER_CLASS(TOVIXOptionsDialogFrame);
RTL_REGISTER_CLASS(TOVIXOptionsDialogFrameInfo);
RTL_REGISTER_CLASS(TOVIXOptionsDialogFrames);

namespace {

// A default unique_ptr is constant-initialized, so it is already null when static initializers of
// other files run and fill it, in whatever order they come.
std::unique_ptr<TOVIXOptionsDialogFrames> GOptionsFrames;

void SendCoreMessage(Integer AMessage, Integer AParam1)
{
    // Without a core the message is dropped silently, so pages and the list can be used before it
    // exists.
    if (TOVIXCore::HasInstance()) (void)TOVIXCore::GetInstance()->Dispatcher()->Send(AMessage, AParam1, nullptr);
}

// An integer of AConfig at APath; false when it has none.
bool ReadConfigInteger(IOVIXConfig* AConfig, UnicodeStringView APath, Integer& AValue)
{
    return ApiSucceeded(AConfig->GetValueAsInt32(CreateOVIXString(APath).get(), &AValue));
}

} // namespace

// ---- TOVIXOptionsDialogCustomFrameWindow ----

TOVIXOptionsDialogCustomFrameWindow::TOVIXOptionsDialogCustomFrameWindow(TComponent* AOwner)
    : TZOLLocalizableForm(AOwner, 0)
{}

TOVIXOptionsDialogCustomFrameWindow::~TOVIXOptionsDialogCustomFrameWindow()
{
    // Covers calls postponed after BeforeDestruction has dropped the earlier ones.
    TZOLMainThread::Unsubscribe(this);
}

void TOVIXOptionsDialogCustomFrameWindow::BeforeDestruction()
{
    TZOLMainThread::Unsubscribe(this);
    // Settings that were never loaded are not written, since they would replace the stored ones
    // with defaults. This happens here and not in the destructor, where a derived class's
    // SaveSettings could no longer be reached.
    if (FSettingsLoaded) SaveSettings(CoreConfig(), LangSection());
    inherited::BeforeDestruction();
}

void TOVIXOptionsDialogCustomFrameWindow::Modified(Integer AFlags)
{
    // Filling the controls can fire their change events; while a load is counted these are not
    // reported as edits by the user.
    if (FLoadingCount > 0 || ComponentState().Contains(TComponentStateItem::csDesigning)) return;
    SendCoreMessage(OVIXE_OPTIONS_FRAME_MODIFIED, AFlags);
}

void TOVIXOptionsDialogCustomFrameWindow::InitializeSettings()
{
    if (FSettingsLoaded) return;
    // Set before the call, so that a nested request during LoadSettings returns at once and the
    // settings are read once per window.
    FSettingsLoaded = true;
    LoadSettings(CoreConfig(), LangSection());
}

void TOVIXOptionsDialogCustomFrameWindow::LoadSettings(TZOLIniFile*, const UnicodeString&) {}

void TOVIXOptionsDialogCustomFrameWindow::SaveSettings(TZOLIniFile*, const UnicodeString&) {}

void TOVIXOptionsDialogCustomFrameWindow::Load()
{
    // A hidden page with this option is only marked as not loaded, and ShownLoad reads its values
    // when it appears. Until then a save skips it, so after an Apply an unseen page does not write
    // back old values.
    if (GetOptions().Contains(TOVIXOptionsDialogFrameOption::odfoLoadOnlyWhenVisible) && !Showing()) {
        FLoaded = false;
        return;
    }
    DoLoad();
}

// Loads first for two reasons: the save that may follow passes over pages that are not loaded, and
// a load on first showing would overwrite the values just reset.
void TOVIXOptionsDialogCustomFrameWindow::Reset()
{
    InitializeSettings();
    if (!FLoaded) DoLoad();
    ConfigReset();
}

void TOVIXOptionsDialogCustomFrameWindow::DoLoad()
{
    Loading([this] {
        FLoaded = true;
        ConfigLoad();
    });
}

TZOLGroupBox* TOVIXOptionsDialogCustomFrameWindow::NewGroup(TWinControl* AParent, const UnicodeString& AName,
                                                           const UnicodeString& ACaption, Integer AHeight)
{
    auto* Group = NewControl<TZOLGroupBox>(AParent, AName);
    Group->SetCaption(ACaption);
    // AHeight is given in unscaled pixels and brought to the window's current DPI.
    Group->SetHeight(Scaled(AHeight));
    Group->SetAlignWithMargins(true);
    return Group;
}

Integer TOVIXOptionsDialogCustomFrameWindow::Scaled(Integer AValue)
{
    return zoScaleByDpi(AValue, CurrentPPI());
}

// Runs after the showing message has been handled. A page that is already loaded keeps its values,
// so switching between pages does not discard edits.
void TOVIXOptionsDialogCustomFrameWindow::ShownLoad()
{
    InitializeSettings();
    if (!FLoaded) DoLoad();
}

void TOVIXOptionsDialogCustomFrameWindow::SetParent(TWinControl* AParent)
{
    inherited::SetParent(AParent);
    // The search goes up from the new parent and stops at the first control that supports the
    // interface. Clearing the old reference first matters, because the loop would otherwise end at
    // once; with a null parent it stays empty.
    FOptionsDialog.Reset();
    for (TWinControl* Control = AParent; Control && !FOptionsDialog; Control = Control->Parent())
        (void)Supports(Control, FOptionsDialog);
}

void TOVIXOptionsDialogCustomFrameWindow::CMShowingChanged(TMessage& Message)
{
    inherited::CMShowingChanged(Message);
    if (Showing()) TZOLMainThread::RunPostponed(TThreadMethod(this, &TOVIXOptionsDialogCustomFrameWindow::ShownLoad), this);
}

// ---- TOVIXOptionsDialogFrame ----

TOVIXOptionsDialogFrame::~TOVIXOptionsDialogFrame()
{
    delete std::exchange(FWindow, nullptr);
}

// The name is the window's caption, so it can be had only between CreateFrame and DestroyFrame.
// The caller receives its own reference to the string.
HRESULT TOVIXOptionsDialogFrame::GetName(IOVIXString** AName)
{
    if (!AName) return E_INVALIDARG;
    *AName = nullptr;
    if (!FWindow) return E_FAIL;
    *AName = CreateOVIXString(FWindow->Caption()).Detach();
    return S_OK;
}

HWND TOVIXOptionsDialogFrame::CreateFrame(HWND AParentWindow)
{
    DestroyFrame();
    // Created without an owner, so this object alone deletes the window, in DestroyFrame or the
    // destructor. A second CreateFrame replaces the first window.
    FWindow = FFrameClass.Create(static_cast<TComponent*>(nullptr));
    FWindow->SetBorderStyle(TFormBorderStyle::bsNone);
    FWindow->SetParent(FindControl(AParentWindow));
    FWindow->Show();
    return FWindow->Handle();
}

void TOVIXOptionsDialogFrame::DestroyFrame()
{
    // FWindow is null before the deletion starts, so a notification arriving meanwhile finds no
    // window.
    delete std::exchange(FWindow, nullptr);
}

// Notifications not listed here, such as localize and can-save, do nothing, so a frame of this
// class does not refuse a save at this point.
void TOVIXOptionsDialogFrame::Notification(Integer AID)
{
    if (!FWindow) return;
    switch (AID) {
    case OVIXOptionsNotifyLoad:
        FWindow->Load();
        break;
    case OVIXOptionsNotifySave:
        if (FWindow->IsLoaded()) FWindow->ConfigSave();
        break;
    case OVIXOptionsNotifyReset:
        FWindow->Reset();
        break;
    default:
        break;
    }
}

// ---- TOVIXOptionsDialogFrameInfo ----

TOVIXOptionsDialogFrame* TOVIXOptionsDialogFrameInfo::OwnFrame() const
{
    // Null for frames that extensions implement themselves; callers use this to tell built-in
    // pages from foreign ones.
    return dynamic_cast<TOVIXOptionsDialogFrame*>(static_cast<IInterface*>(Frame.get()));
}

// ---- TOVIXOptionsDialogFrames ----

TOVIXOptionsDialogFrames::~TOVIXOptionsDialogFrames()
{
    DestroyWindows();
    // The stored pointer is compared with the current core before it is used, as that core may
    // have been destroyed since.
    if (FCore && TOVIXCore::HasInstance() && TOVIXCore::GetInstance() == FCore) {
        // Unsubscribe runs the stop handler, which leaves the core.
        FCore->Unsubscribe(TOVIXCoreHandler(this, &TOVIXOptionsDialogFrames::CoreStopped));
        CoreStopped();
    }
}

void TOVIXOptionsDialogFrames::RegisterWithCore()
{
    TOVIXCore* Core = TOVIXCore::GetInstance();
    if (FCore == Core) return;
    // Set before subscribing, because CoreStarted does nothing while FCore is null. A repeated
    // call for the same core returns above and does not subscribe twice.
    FCore = Core;
    Core->Subscribe(TOVIXCoreHandler(this, &TOVIXOptionsDialogFrames::CoreStarted),
                    TOVIXCoreHandler(this, &TOVIXOptionsDialogFrames::CoreStopped));
}

void TOVIXOptionsDialogFrames::CoreStarted()
{
    if (FCore) (void)FCore->RegisterService(static_cast<IOVIXServiceOptionsDialog*>(this));
}

void TOVIXOptionsDialogFrames::CoreStopped()
{
    // Makes a second call harmless, which the destructor relies on. Clearing FCore also lets
    // RegisterWithCore subscribe again later.
    if (!FCore) return;
    (void)FCore->UnregisterService(static_cast<IOVIXServiceOptionsDialog*>(this));
    FCore = nullptr;
}

void TOVIXOptionsDialogFrames::Changed()
{
    SendCoreMessage(OVIXE_OPTIONS_FRAMES_CHANGED, 0);
}

void TOVIXOptionsDialogFrames::AddFrame(TOVIXOptionsDialogFrameWindowClass AFrameClass, Integer AID, bool AIsChild)
{
    TInterfacePtr<IOVIXOptionsDialogFrame> Frame(TOVIXOptionsDialogFrame::Create(AFrameClass));
    FFrames.emplace_back(TOVIXOptionsDialogFrameInfo::Create(Frame.get(), Frame.get(), AID, AIsChild));
    Changed();
}

TOVIXOptionsDialogFrameInfo* TOVIXOptionsDialogFrames::FindByID(Integer AID) const
{
    for (const auto& Info : FFrames)
        if (Info->ID == AID) return Info.get();
    return nullptr;
}

TOVIXOptionsDialogFrameInfo* TOVIXOptionsDialogFrames::Find(IInterface* AFrame) const
{
    // The cheap pointer comparison comes first. Only if it fails is the object asked for its
    // identity, since one object may be reached through different interface pointers and only the
    // identity pointer is the same for all of them.
    if (!AFrame) return nullptr;
    for (const auto& Info : FFrames)
        if (static_cast<IInterface*>(Info->Frame.get()) == AFrame || Info->Identity.get() == AFrame) return Info.get();
    TInterfacePtr<IInterface> Identity;
    if (ApiFailed(AFrame->QueryInterface(IInterface::IID, Identity.ReleaseAndGetAddressOf()))) return nullptr;
    for (const auto& Info : FFrames)
        if (Info->Identity == Identity) return Info.get();
    return nullptr;
}

void TOVIXOptionsDialogFrames::NotifyAll(Integer AID)
{
    // A frame may be withdrawn by what another one does: walk a copy.
    std::vector<TInterfacePtr<IOVIXOptionsDialogFrame>> Frames;
    // Frames without a window are left out. The copies hold references, so a frame withdrawn
    // during the round stays alive until the round ends.
    for (const auto& Info : FFrames)
        if (Info->Handle) Frames.push_back(Info->Frame);
    // An exception from one frame ends the round and reaches the caller, which is how the dialog
    // learns of a refused save.
    for (const auto& Frame : Frames) Frame->Notification(AID);
}

void TOVIXOptionsDialogFrames::CreateWindows(TWinControl* AContainer)
{
    FWindowsCreated = true;
    // Walks by index and reads the size anew each time, because creating a window may add frames
    // to the list and invalidate iterators. Frames that have a window are skipped, so a repeated
    // call serves only the new ones and those whose creation failed.
    for (size_t I = 0; I < FFrames.size(); ++I) {
        TOVIXOptionsDialogFrameInfo* Info = FFrames[I].get();
        if (Info->Handle) continue;
        const TInterfacePtr<IOVIXOptionsDialogFrame> Frame = Info->Frame;
        Info->Handle = Frame->CreateFrame(AContainer->Handle());
        if (!Info->Handle) continue;
        // Localized before loading, so that values are filled into controls that already have
        // their final texts.
        Frame->Notification(OVIXOptionsNotifyLocalize);
        Frame->Notification(OVIXOptionsNotifyLoad);
    }
}

void TOVIXOptionsDialogFrames::DestroyWindow(TOVIXOptionsDialogFrameInfo* AInfo)
{
    if (!AInfo->Handle) return;
    // Cleared first, so NotifyAll and BroadcastDpi pass over the frame while its window is going
    // down.
    AInfo->Handle = nullptr;
    AInfo->Frame->DestroyFrame();
}

void TOVIXOptionsDialogFrames::DestroyWindows()
{
    FWindowsCreated = false;
    for (const auto& Info : FFrames) DestroyWindow(Info.get());
}

void TOVIXOptionsDialogFrames::BroadcastDpi(Integer ADpi)
{
    if (!FWindowsCreated) return;
    // WM_DPICHANGED carries the horizontal and vertical DPI in the two words of wParam; here both
    // are the same, for example 144 and 144.
    for (const auto& Info : FFrames)
        if (Info->Handle) (void)SendMessage(Info->Handle, WM_DPICHANGED, MAKEWPARAM(ADpi, ADpi), 0);
}

HRESULT TOVIXOptionsDialogFrames::FrameModified(IOVIXOptionsDialogFrame*)
{
    if (!IsMainThread()) return E_ACCESSDENIED;
    return ApiBarrier([] {
        // The flags are 0, so a change reported this way enables Apply without the shield.
        SendCoreMessage(OVIXE_OPTIONS_FRAME_MODIFIED, 0);
        return S_OK;
    });
}

HRESULT TOVIXOptionsDialogFrames::FrameShow(IInterface* AFrame, bool AForceShow)
{
    if (!IsMainThread()) return E_ACCESSDENIED;
    return ApiBarrier([&]() -> HRESULT {
        // A null AFrame leaves both at -1: the page shown last, with its tab untouched. A
        // registered frame supplies its ID. A configuration must hold a non-negative Id and may
        // hold a Page: Id 5 without Page opens page 5 on tab 0.
        Integer ID = -1;
        Integer Page = -1;
        TInterfacePtr<IOVIXConfig> Config;
        if (AFrame) {
            if (TOVIXOptionsDialogFrameInfo* Info = Find(AFrame)) {
                ID = Info->ID;
            } else if (Supports(AFrame, Config)) {
                if (!ReadConfigInteger(Config.get(), u"!\\Id", ID) || ID < 0) return E_INVALIDARG;
                if (!ReadConfigInteger(Config.get(), u"!\\Page", Page)) Page = 0;
            } else {
                return E_INVALIDARG;
            }
        }
        // Fails when no dialog is open and AForceShow is false.
        if (!FShowDialog || !FShowDialog(ID, Page, AForceShow)) return E_FAIL;
        if (!Config) return S_OK;
        TInterfacePtr<IObject> Object;
        // The configuration's settings are loaded over the page's own, so this must follow the
        // showing, which creates the window. It applies only to built-in pages and to a
        // configuration backed by an ini file; otherwise the page is simply shown.
        TOVIXOptionsDialogFrameInfo* Info = FindByID(ID);
        TOVIXOptionsDialogFrame* Own = Info ? Info->OwnFrame() : nullptr;
        if (Own && Own->Window() && Supports(Config.get(), Object))
            if (auto* Ini = dynamic_cast<TZOLIniFile*>(Object->GetObject()))
                Own->Window()->LoadSettings(Ini, Own->Window()->LangSection());
        return S_OK;
    });
}

HRESULT TOVIXOptionsDialogFrames::RegisterExtension(IInterface* AExtension)
{
    TInterfacePtr<IOVIXOptionsDialogFrame> Frame;
    // Extensions that offer no options page are accepted and ignored.
    if (!Supports(AExtension, Frame)) return S_OK;
    TInterfacePtr<IInterface> Identity;
    (void)AExtension->QueryInterface(IInterface::IID, Identity.ReleaseAndGetAddressOf());
    // The identity is stored beside the frame so that Find can match whichever interface is passed
    // on withdrawal. IDs are counted up and not reused.
    FFrames.emplace_back(TOVIXOptionsDialogFrameInfo::Create(Frame.get(), Identity.get(), ++FNextID, true));
    Changed();
    return S_OK;
}

HRESULT TOVIXOptionsDialogFrames::UnregisterExtension(IInterface* AExtension)
{
    TOVIXOptionsDialogFrameInfo* Info = Find(AExtension);
    // Built-in pages cannot be withdrawn this way, and an unknown extension is not an error.
    if (!Info || Info->OwnFrame()) return S_OK;
    // The window goes before the entry, because erasing the entry frees Info. The change is
    // announced last, when the list no longer holds the page.
    DestroyWindow(Info);
    std::erase_if(FFrames, [Info](const auto& AItem) { return AItem.get() == Info; });
    Changed();
    return S_OK;
}

// ---- The service ----

TOVIXOptionsDialogFrames* OptionsFrames()
{
    // Raises instead of returning null, so callers use the result without checking it.
    if (!GOptionsFrames) throw Exception(u"FOptionsFrames = nil");
    return GOptionsFrames.get();
}

void OVIXOptionsDialogClassesInitialize(TOVIXOptionsShowDialogProc AShowDialog)
{
    // A repeated call keeps the existing list and its show routine; a new routine is taken only
    // after finalization.
    if (!GOptionsFrames) GOptionsFrames.reset(TOVIXOptionsDialogFrames::Create(AShowDialog));
}

void OVIXOptionsDialogClassesFinalize()
{
    // Runs the destructor, which destroys the page windows and leaves the core.
    GOptionsFrames.reset();
}
