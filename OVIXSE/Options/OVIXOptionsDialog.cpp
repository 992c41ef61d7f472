/*
 * Runs the options dialog as a single modeless window kept in GInstance. ShowOptionsDialog creates
 * it on demand and focuses a page; construction then builds the footer, fills the page tree, hooks
 * the form into the core and restores its position. Pages report changes through core messages,
 * which CoreMessage turns into an enabled Apply button or a rebuilt tree. Two counters guard this:
 * while FLockCount is not zero change reports are ignored, and while FBusyCount is above zero the
 * form refuses to close. GActivePage outlives the form, so the next opening starts from the same
 * page.
 */
#include "OVIXOptionsDialog.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Background.h"
#include "OVIX.Core.h"
#include "OVIX.DialogsData.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Log.h"
#include "ZOL.MUI.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Insight.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Application.h"
#include "UI.ControlMessages.h"
#include "UI.Focus.h"
#include "UI.MessageQueue.h"
#include "UI.Forms.h"
#include "UI.Input.h"
#include "UI.Menus.h"
#include "UI.Screen.h"
#include "UI.Windows.h"

RTL_REGISTER_CLASS(TOVIXOptionsForm);

namespace {

constexpr const char16_t* SSection = u"Options";
constexpr const char16_t* SActivePage = u"ActivePage";
// The profile link's text.
constexpr Integer ProfileMessage = 74;
// Changes that would need administrator rights were not applied.
constexpr Integer ElevatedCommandsMessage = 42;
// Image 12 of the small list marks a change that needs administrator rights.
constexpr Integer ShieldImage = 12;
// Screens lower than this lose the search box and 50 pixels of the dialog's height.
constexpr Integer LowScreenHeight = 801;
// Unscaled pixels, brought to the current DPI before use. A screen 800 pixels high is shrunk, one
// of 801 is not.
constexpr Integer LowScreenShrink = 50;

TOVIXOptionsFormClass GDialogClass;
// Assigned only after the constructor chain has returned, and cleared in BeforeDestruction, so
// every way of destroying the form leaves it null.
TOVIXOptionsForm* GInstance = nullptr;
// True while the form is being constructed. GInstance is still null then, so without this flag a
// show request arriving during construction would create a second form.
bool GCreating = false;
TOVIXOptionsAboutProc GAboutProc = nullptr;
// The ID of a page, not its position in the tree. It stays -1 until Initialize reads the stored
// value.
Integer GActivePage = -1;

// The first tab control among the children of AControl, depth first.
TZOLCustomTabControl* FindTabControl(TWinControl* AControl)
{
    for (Integer I = 0; I < AControl->ControlCount(); ++I) {
        // A nested tab control wins over a later sibling: with the children Panel (holding tabs A)
        // and tabs B, the result is A.
        TControl* Child = AControl->Controls(I);
        if (auto* Tabs = dynamic_cast<TZOLCustomTabControl*>(Child)) return Tabs;
        if (auto* Parent = dynamic_cast<TWinControl*>(Child))
            if (TZOLCustomTabControl* Tabs = FindTabControl(Parent)) return Tabs;
    }
    return nullptr;
}

} // namespace

// ---- Construction ----

void TOVIXOptionsForm::AfterCreate()
{
    inherited::AfterCreate();
    SetName(SSection);
    SetCaption(u"Options");
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons(TBorderIcons{TBorderIcon::biSystemMenu});
    SetPosition(TPosition::poScreenCenter);
    SetShowHint(true);
    SetKeyPreview(true);
    const Integer Dpi = CurrentPPI();
    SetClientWidth(zoScaleByDpi(742, Dpi));
    SetClientHeight(zoScaleByDpi(574, Dpi));
    OnClose = TCloseEvent(this, &TOVIXOptionsForm::FormClose);
    Menu->OnPageChanged = TNotifyEvent(this, &TOVIXOptionsForm::MenuPageChanged);
    Menu->OnResize = TNotifyEvent(this, &TOVIXOptionsForm::MenuResize);
    Background->SearchBox()->OnSearchQuery =
        TZOLUIInsightSearchQueryEvent(this, &TOVIXOptionsForm::SearchQuery);
    // The footer must exist before Initialize runs, because Initialize sets the visibility of
    // btnAbout and hooks the form into the core, whose messages reach btnApply and btnOk.
    CreateFooter();
    // The form owns this component, which sees the application's messages before they are
    // dispatched. That is how keys for windows that are not controls of this program reach
    // FrameKeyMessage.
    FKeyEvents = TApplicationEvents::Create(this);
    FKeyEvents->OnMessage = TMessageEvent(this, &TOVIXOptionsForm::FrameKeyMessage);
    Initialize();
}

// Both helpers take a reference to the field they fill and a member function as the click handler.
// Buttons and menu items are owned by the form, so nothing here is deleted by hand.
void TOVIXOptionsForm::CreateFooter()
{
    const Integer Dpi = CurrentPPI();
    const auto NewButton = [&](TZOLButton*& AButton, const char16_t* AName, const char16_t* ACaption,
                               Integer AWidth, TAlignment ASide, void (TOVIXOptionsForm::*AClick)(TObject*)) {
        AButton = TZOLButton::Create(this);
        AButton->SetName(AName);
        AButton->SetCaption(ACaption);
        AButton->SetWidth(zoScaleByDpi(AWidth, Dpi));
        AButton->SetHeight(zoScaleByDpi(25, Dpi));
        AButton->OnClick = TNotifyEvent(this, AClick);
        AButton->SetParent(Background);
        Background->FooterControls()->Find(AButton)->SetAlignment(ASide);
    };
    NewButton(btnApply, u"btnApply", u"Apply", 100, TAlignment::taRightJustify, &TOVIXOptionsForm::btnApplyClick);
    // Apply stays disabled until FrameModified enables it. btnOkClick reads this state to decide
    // whether there is anything to save.
    btnApply->SetEnabled(false);
    NewButton(btnCancel, u"btnCancel", u"Cancel", 100, TAlignment::taRightJustify, &TOVIXOptionsForm::btnCancelClick);
    NewButton(btnOk, u"btnOk", u"OK", 100, TAlignment::taRightJustify, &TOVIXOptionsForm::btnOkClick);
    btnOk->SetDefault(true);
    NewButton(btnAbout, u"btnAbout", u"About", 100, TAlignment::taLeftJustify, &TOVIXOptionsForm::btnAboutClick);
    NewButton(btnReset, u"btnReset", u"Reset", 120, TAlignment::taLeftJustify, &TOVIXOptionsForm::miResetPageClick);
    // Only Apply and OK need the image list, since they are the two that FrameModified marks with
    // the shield.
    if (dmDialogsData)
        for (TZOLButton* Button : {btnApply, btnOk}) Button->SetImages(dmDialogsData->GetSmallImages(Button));

    pmResetOptions = TZOLPopupMenu::Create(this);
    pmResetOptions->SetName(u"pmResetOptions");
    const auto NewItem = [&](TMenuItem*& AItem, const char16_t* AName, const char16_t* ACaption,
                             void (TOVIXOptionsForm::*AClick)(TObject*)) {
        AItem = TMenuItem::Create(this);
        AItem->SetName(AName);
        AItem->SetCaption(ACaption);
        AItem->OnClick = TNotifyEvent(this, AClick);
        pmResetOptions->Items()->Add(AItem);
    };
    NewItem(miResetPage, u"miResetPage", u"Reset page", &TOVIXOptionsForm::miResetPageClick);
    // The default item does the same as a click on the button itself: both are wired to
    // miResetPageClick.
    miResetPage->SetDefault(true);
    NewItem(miResetSettings, u"miResetSettings", u"Reset settings", &TOVIXOptionsForm::miResetSettingsClick);
    NewItem(miResetProfile, u"miResetProfile", u"Reset profile", &TOVIXOptionsForm::miResetProfileClick);
    btnReset->SetKind(TZOLButtonKind::sbkDropDownButton);
    btnReset->SetDropDownMenu(pmResetOptions);
}

// The lock works through FrameModified, which returns at once while the count is not zero, so
// pages that report changes while they are filled leave Apply disabled.
void TOVIXOptionsForm::AfterConstruction()
{
    // The construction (AfterCreate) and the localization that follows it change nothing.
    ++FLockCount;
    inherited::AfterConstruction();
    UpdateColors();
    --FLockCount;
}

void TOVIXOptionsForm::Initialize()
{
    // The main form becomes the popup parent, except when this form is itself the main form.
    if (TCustomForm* Main = Application()->MainForm(); Main && Main != this) SetPopupParent(Main);
    // The stored page first: building the tree focuses a page.
    GActivePage = CoreConfig()->ReadInteger(SSection, SActivePage, 0);
    Menu->SetFocusedNode(nullptr);
    Menu->Initialize(OptionsFrames(), Container, GActivePage);
    Background->SearchBox()->SetTextHint(u"F6");
    btnAbout->SetVisible(GAboutProc != nullptr);
    Background->UpdateLayout();
    FElevatedCommands.reserve(16);
    // The result is kept so that BeforeDestruction unhooks only a hook that succeeded.
    FHooked = Succeeded(TOVIXCore::GetInstance()->Dispatcher()->Hook(this));
    LoadPosition(CoreConfig());
    if (Screen()->Height() < LowScreenHeight) {
        const Integer Shrink = zoScaleByDpi(LowScreenShrink, CurrentPPI());
        Background->SetShowSearchBox(false);
        SetClientHeight(ClientHeight() - Shrink);
    }
}

// Takes the form apart in the reverse direction. Postponed calls such as the one queued by
// Localize are dropped first, since they would run on a destroyed form, and the page and position
// are stored while the form is still whole.
void TOVIXOptionsForm::BeforeDestruction()
{
    TZOLMainThread::Unsubscribe(this);
    if (CoreConfig()) {
        CoreConfig()->WriteInteger(SSection, SActivePage, GActivePage);
        SavePosition(CoreConfig());
    }
    // The core may already be gone when the form is destroyed, hence the check before it is asked
    // to unhook.
    if (FHooked && TOVIXCore::HasInstance()) (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(this);
    FHooked = false;
    // The page windows are children of Container, so they go while it still exists. The frames
    // themselves stay registered and can get new windows when the dialog is opened again.
    OptionsFrames()->DestroyWindows();
    if (GInstance == this) GInstance = nullptr;
    inherited::BeforeDestruction();
}

// ---- Localization ----

void TOVIXOptionsForm::Localize()
{
    // The frames are told first and the tree captions refreshed after them, because a built-in
    // page takes its name from its window's caption.
    inherited::Localize();
    OptionsFrames()->NotifyAll(OVIXOptionsNotifyLocalize);
    Menu->RefreshCaptions();
    lbProfile->SetCaption(LangGetMsg(ProfileMessage));
    lbProfile->SetURL(TOVIXCore::GetProfilePath());
    MenuResize(Menu);
    TZOLMainThread::RunPostponed(TThreadMethod(this, &TOVIXOptionsForm::UpdateHeader), this);
}

// With no focused item the header becomes empty.
void TOVIXOptionsForm::UpdateHeader()
{
    const TOVIXOptionsMenuItem* Focused = Menu->FocusedItem();
    Background->SetCaption(Focused ? Focused->Caption() : UnicodeString());
}

// ---- Apply ----

bool TOVIXOptionsForm::Apply()
{
    TOVIXOptionsDialogFrames* Frames = OptionsFrames();
    // FBusyCount keeps the form from closing while a message box below is open, and FLockCount
    // keeps the reload from enabling Apply again. Both are lowered on the normal path and in the
    // outer catch, so an exception from saving leaves them balanced.
    ++FBusyCount;
    ++FLockCount;
    bool Result = true;
    try {
        try {
            // A frame refuses by raising an exception. The first one ends the round, its text is
            // shown, and no frame has been told to save yet.
            Frames->NotifyAll(OVIXOptionsNotifyCanSave);
        } catch (const Exception& E) {
            Result = false;
            ShowMessageDialog(Handle(), E.Message(), Caption(), MB_OK | MB_ICONHAND);
        }
        if (Result) {
            btnApply->SetEnabled(false);
            btnApply->SetImageIndex(-1);
            btnOk->SetImageIndex(-1);
            // Cleared before the save round, so that the list holds only what is added through
            // AddElevatedCommand from here on.
            FElevatedCommands.clear();
            Frames->NotifyAll(OVIXOptionsNotifySave);
            (void)CoreConfig()->UpdateFile();
            if (!FElevatedCommands.empty()) WarnElevatedCommands();
            // Loading again after the save makes the pages show the values that are now in effect,
            // including those of changes that were not applied.
            Frames->NotifyAll(OVIXOptionsNotifyLoad);
            (void)TOVIXCore::GetInstance()->Dispatcher()->Send(OVIXE_SETTINGS_APPLIED, 1, nullptr);
        }
    } catch (...) {
        --FLockCount;
        --FBusyCount;
        throw;
    }
    --FLockCount;
    --FBusyCount;
    return Result;
}

// This system has no administrator rights to gain: the commands are logged, the user is told, and no
// program is started with them.
void TOVIXOptionsForm::WarnElevatedCommands()
{
    zoLogWrite(zoGetLogFileName(), SSection, u"Not applied, administrator rights needed: " + FElevatedCommands, true);
    UnicodeString Text = LangGetMsg(ElevatedCommandsMessage);
    // Used when the language data yields no text for the message.
    if (Text.empty()) Text = u"Some changes need administrator rights and were not applied.";
    ShowMessageDialog(Handle(), Text, Caption(), MB_OK | MB_ICONEXCLAMATION);
}

// Joins the commands with single spaces: adding "a" and then "b" gives "a b", with no space in
// front of the first.
void TOVIXOptionsForm::AddElevatedCommand(const UnicodeString& AText)
{
    if (!FElevatedCommands.empty()) FElevatedCommands += u' ';
    FElevatedCommands += AText;
}

// AFlags other than 0 means the change needs administrator rights. The shield then stays on both
// buttons until the next Apply sets their image index back to -1; a later change with 0 does not
// remove it.
void TOVIXOptionsForm::FrameModified(Integer AFlags)
{
    if (FLockCount != 0) return;
    btnApply->SetEnabled(true);
    if (AFlags == 0) return;
    btnApply->SetImageIndex(ShieldImage);
    btnOk->SetImageIndex(ShieldImage);
}

void TOVIXOptionsForm::CoreMessage(Integer AMessage, Integer AParam1, void*, HRESULT&)
{
    if (AMessage == OVIXE_OPTIONS_FRAMES_CHANGED)
        Menu->Rebuild(GActivePage);
    else if (AMessage == OVIXE_OPTIONS_FRAME_MODIFIED)
        FrameModified(AParam1);
}

void TOVIXOptionsForm::ResetPage()
{
    // A tree item without FrameInfo has no page of its own, so nothing is reset for it.
    if (const TOVIXOptionsMenuItem* Focused = Menu->FocusedItem(); Focused && Focused->FrameInfo)
        Focused->FrameInfo->Frame->Notification(OVIXOptionsNotifyReset);
}

// ---- Events ----

bool TOVIXOptionsForm::DialogKey(TMessage& AMessage)
{
    // On low screens the search box is hidden, and F6 then takes the inherited path like other
    // keys.
    if (AMessage.Msg == CM_DIALOGKEY && AMessage.WParam == VK_F6 && Background->ShowSearchBox()) {
        Background->FocusSearchBox();
        return true;
    }
    return inherited::DialogKey(AMessage);
}

void TOVIXOptionsForm::DpiChanged()
{
    inherited::DpiChanged();
    Menu->Rebuild(GActivePage);
}

void TOVIXOptionsForm::FrameKeyMessage(MSG& AMsg, bool& AHandled)
{
    if (AMsg.message != WM_KEYDOWN && AMsg.message != WM_CHAR) return;
    // Windows that FindControl recognizes are controls of this program and get their dialog keys
    // in the usual way. What remains are foreign windows, and only those inside Container are
    // handled here.
    if (!AMsg.hwnd || FindControl(AMsg.hwnd) || !Container->HandleAllocated() ||
        !IsChild(Container->Handle(), AMsg.hwnd))
        return;
    TInterfacePtr<IOVIXOptionsDialogFrameKeyboardHelper> Helper;
    if (const TOVIXOptionsMenuItem* Item = Menu->FocusedItem(); Item && Item->FrameInfo)
        (void)Supports(Item->FrameInfo->Frame.get(), Helper);
    if (AMsg.message == WM_CHAR)
        AHandled = Helper && Helper->DialogChar(Word(AMsg.wParam), 0);
    else
        AHandled = FrameDialogKey(AMsg.hwnd, Word(AMsg.wParam), AMsg.lParam);
}

// Returns false to let the window have the key and true when the dialog has consumed it. Keys
// other than Tab, the arrows, Enter, Escape, Cancel and Execute go straight back to the window.
bool TOVIXOptionsForm::FrameDialogKey(HWND AWindow, Word AKey, LPARAM AKeyData)
{
    const bool Navigation = AKey == VK_TAB || AKey == VK_LEFT || AKey == VK_RIGHT || AKey == VK_UP || AKey == VK_DOWN;
    // Mask is what the window must claim in its WM_GETDLGCODE answer to keep the key. A window
    // answering only DLGC_WANTARROWS keeps Left, but loses Tab to the dialog; one answering
    // DLGC_WANTALLKEYS keeps both.
    LRESULT Mask = DLGC_WANTALLKEYS;
    if (AKey == VK_TAB)
        Mask = DLGC_WANTTAB;
    else if (Navigation)
        Mask = DLGC_WANTARROWS;
    else if (AKey != VK_RETURN && AKey != VK_ESCAPE && AKey != VK_CANCEL && AKey != VK_EXECUTE)
        return false;
    // The window's own keys stay with it.
    if ((SendMessage(AWindow, WM_GETDLGCODE, AKey, 0) & (Mask | DLGC_WANTALLKEYS)) != 0) return false;
    TInterfacePtr<IOVIXOptionsDialogFrameKeyboardHelper> Helper;
    if (const TOVIXOptionsMenuItem* Item = Menu->FocusedItem(); Item && Item->FrameInfo)
        (void)Supports(Item->FrameInfo->Frame.get(), Helper);
    if (Helper) {
        const bool Shift = GetKeyState(VK_SHIFT) < 0;
        // Plain navigation moves between groups: Tab, Right and Down go forward, Shift+Tab, Left
        // and Up go back. With Alt or Ctrl held the key is offered to the helper's DialogKey
        // instead, as Enter and Escape are.
        if (Navigation && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_CONTROL) >= 0) {
            const bool Forward = AKey == VK_TAB ? !Shift : AKey == VK_RIGHT || AKey == VK_DOWN;
            // Past the frame's last group the focus goes on in the dialog's order.
            if (!Helper->SelectNextGroup(Forward, AKey == VK_TAB)) SelectNext(Container, Forward, true);
            return true;
        }
        // A key the helper declines, or any key when the frame has no helper, is passed on as
        // CM_DIALOGKEY. It counts as consumed whatever comes of that.
        if (Helper->DialogKey(AKey, 0)) return true;
    }
    (void)Perform(CM_DIALOGKEY, AKey, AKeyData);
    return true;
}

void TOVIXOptionsForm::FormClose(TObject*, TCloseAction& AAction)
{
    // caFree destroys the form, which is what clears GInstance; hiding it instead would keep the
    // old instance alive.
    AAction = FBusyCount > 0 ? TCloseAction::caNone : TCloseAction::caFree;
}

void TOVIXOptionsForm::MenuPageChanged(TObject*)
{
    const TOVIXOptionsMenuItem* Focused = Menu->FocusedItem();
    // Items without a page leave GActivePage at the last real page, while the header still follows
    // the focus.
    if (Focused && Focused->FrameInfo) GActivePage = Focused->FrameInfo->ID;
    UpdateHeader();
}

void TOVIXOptionsForm::MenuResize(TObject*)
{
    // If the margin is not yet right, only the margin is changed and the link is placed by a later
    // call that finds it correct. With a gap of 4 and a link 13 high, the margin becomes 13 + 2 *
    // 4 = 21.
    const Integer Gap = zoScaleByDpi(4, CurrentPPI());
    const Integer Room = lbProfile->Height() + 2 * Gap;
    // The tree leaves the room of the link under it.
    if (Menu->Margins()->Bottom() != Room) return Menu->Margins()->SetBottom(Room);
    lbProfile->SetBounds(Menu->Left(), Menu->Top() + Menu->Height() + Gap, Menu->Width(), lbProfile->Height());
}

void TOVIXOptionsForm::SearchQuery(TObject*, TZOLUIInsightSearchQueueBuilder* ABuilder)
{
    ABuilder->Add(Menu);
    // Hidden buttons are left out, so About cannot be found when no about routine is set.
    for (TZOLButton* Button : {btnAbout, btnReset, btnOk, btnCancel, btnApply})
        if (Button->Visible()) ABuilder->Add(Button);
}

void TOVIXOptionsForm::btnApplyClick(TObject*)
{
    (void)Apply();
}

void TOVIXOptionsForm::btnCancelClick(TObject*)
{
    Close();
}

void TOVIXOptionsForm::btnOkClick(TObject*)
{
    // With Apply disabled there is nothing to save and the dialog just closes. If a frame refuses,
    // the dialog stays open for the user to correct the entry.
    if (btnApply->Enabled() && !Apply()) return;
    Close();
}

void TOVIXOptionsForm::btnAboutClick(TObject*)
{
    if (GAboutProc) GAboutProc();
}

void TOVIXOptionsForm::miResetPageClick(TObject*)
{
    ResetPage();
}

bool TOVIXOptionsForm::Confirm(const UnicodeString& AKey)
{
    // No is the default button, so pressing Enter by reflex does not reset anything.
    return ShowMessageDialog(Handle(), LangGet(AKey), Caption(), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == mrYes;
}

void TOVIXOptionsForm::miResetSettingsClick(TObject*)
{
    if (!Confirm(u"wcResetSettings")) return;
    // Reset comes before save, and built-in pages not loaded yet are loaded by it; otherwise the
    // save would skip them. The restart follows once the pages have written their values.
    OptionsFrames()->NotifyAll(OVIXOptionsNotifyReset);
    OptionsFrames()->NotifyAll(OVIXOptionsNotifySave);
    TOVIXCore::RestartApp(false);
}

void TOVIXOptionsForm::miResetProfileClick(TObject*)
{
    if (Confirm(u"wcResetProfile")) TOVIXCore::RestartApp(true);
}

// ---- The unit ----

void SetOptionsDialogClass(TOVIXOptionsFormClass AClass)
{
    // Takes effect at the next creation; a dialog that is already open keeps its class.
    GDialogClass = AClass;
}

void SetOptionsAboutProc(TOVIXOptionsAboutProc AProc)
{
    GAboutProc = AProc;
}

TOVIXOptionsAboutProc OptionsAboutProc()
{
    return GAboutProc;
}

TOVIXOptionsForm* OptionsDialogInstance()
{
    return GInstance;
}

Integer OptionsActivePage()
{
    return GActivePage;
}

bool ShowOptionsDialog(Integer AID, Integer APage, bool AForceShow)
{
    if (AForceShow && !GInstance && !GCreating) {
        GCreating = true;
        try {
            const TOVIXOptionsFormClass Class = GDialogClass ? GDialogClass : ClassOf<TOVIXOptionsForm>();
            GInstance = Class.Create(static_cast<TComponent*>(Application()));
        } catch (...) {
            // The flag is lowered before the exception goes on, or no later call could create the
            // dialog.
            GCreating = false;
            throw;
        }
        GCreating = false;
    }
    if (!GInstance) return false;
    // A negative ID means the page shown last. When the tree has no such page, the first child of
    // the root is focused, or nothing if the tree is empty.
    if (AID < 0) AID = GActivePage;
    TOVIXOptionsMenu* Menu = GInstance->Menu;
    TZOLTreeListNode* Node = Menu->FindItem(AID);
    if (!Node) Node = Menu->RootNode()->GetChildrenCount() ? Menu->RootNode()->GetChild(0) : nullptr;
    Menu->SetFocusedNode(Node);
    GInstance->ShowAndActivate(1);
    if (APage >= 0)
        if (const TOVIXOptionsMenuItem* Item = Menu->FocusedItem(); Item && Item->FrameInfo)
            if (TOVIXOptionsDialogFrame* Own = Item->FrameInfo->OwnFrame(); Own && Own->Window()) {
                // The page would otherwise load its settings later, from a postponed call, and a
                // page that restores its own tab there would undo the choice made below. Loading
                // them now makes that later call do nothing.
                Own->Window()->InitializeSettings();
                if (TZOLCustomTabControl* Tabs = FindTabControl(Own->Window())) Tabs->SetActiveIndex(APage);
            }
    return true;
}

void OVIXOptionsDialogInitialize()
{
    OVIXOptionsDialogClassesInitialize(&ShowOptionsDialog);
}

void OVIXOptionsDialogFinalize()
{
    // The form goes before the service, because its BeforeDestruction calls OptionsFrames, which
    // throws once the service is gone. It also still writes GActivePage, so that is reset only
    // afterwards.
    delete GInstance;
    GActivePage = -1;
    OVIXOptionsDialogClassesFinalize();
}

namespace {

// The initializer registers the service as a side effect of static initialization; the value
// itself carries no information.
const bool Initialized = [] {
    OVIXOptionsDialogInitialize();
    return true;
}();

} // namespace
