#pragma once

// The options dialog: a modeless, single-instance window with the page tree, the page, a search box
// and the footer (About, Reset with its menu, OK, Cancel, Apply). It is hooked into the core while it
// lives: 8200 rebuilds the page tree, 8201 enables Apply. Apply asks every frame whether it may save,
// saves them, writes the settings file, reloads them and sends 8194. Its settings section "Options"
// keeps "ActivePage", the page shown last. GUI thread only.

#include "OVIXOptionsDialogClassesUI.h"

class TApplicationEvents;
class TPopupMenu;
class TMenuItem;
class TZOLButton;
class TZOLPopupMenu;
class TZOLUIInsightSearchQueueBuilder;

class TOVIXOptionsForm : public TImplements<TOVIXOptionsCustomForm, IOVIXOptionsDialog, IOVIXMessageHook>
{
    RTL_CLASS(TOVIXOptionsForm, TOVIXOptionsCustomForm)
public:
    explicit TOVIXOptionsForm(TComponent* AOwner) : TImplements(AOwner) {}
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // The steps of Apply; false when a frame refused to save (nothing was saved then).
    bool Apply();
    // Notification 5 to the frame of the focused page.
    void ResetPage();
    [[nodiscard]] Integer LockCount() const noexcept { return FLockCount; }
    [[nodiscard]] Integer BusyCount() const noexcept { return FBusyCount; }
    [[nodiscard]] const UnicodeString& ElevatedCommands() const noexcept { return FElevatedCommands; }

    void Localize() override;

    // IOVIXOptionsDialog
    void AddElevatedCommand(const UnicodeString& AText) override;
    void Busy(bool ABegin) override { FBusyCount += ABegin ? 1 : -1; }
    void LockModifications(bool ALock) override { FLockCount += ALock ? 1 : -1; }
    // IOVIXMessageHook
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;

    // The components, named as their fields.
    TZOLButton* btnApply = nullptr;
    TZOLButton* btnCancel = nullptr;
    TZOLButton* btnOk = nullptr;
    TZOLButton* btnAbout = nullptr;
    TZOLButton* btnReset = nullptr;
    TZOLPopupMenu* pmResetOptions = nullptr;
    TMenuItem* miResetPage = nullptr;
    TMenuItem* miResetSettings = nullptr;
    TMenuItem* miResetProfile = nullptr;

protected:
    void AfterCreate() override;
    [[nodiscard]] bool CanCloseByEscape() override { return true; }
    // F6 focuses the search box.
    bool DialogKey(TMessage& AMessage) override;
    // The page tree anew for the new DPI.
    void DpiChanged() override;

private:
    void CreateFooter();
    // The pages, the hook and the settings.
    void Initialize();
    void FrameModified(Integer AFlags);
    void UpdateHeader();
    void PostedHeader(LPARAM);
    void WarnElevatedCommands();

    // Keys of an extension's own windows inside the container: dialog keys go to the frame's keyboard
    // helper, else to the dialog.
    void FrameKeyMessage(MSG& AMsg, bool& AHandled);
    [[nodiscard]] bool FrameDialogKey(HWND AWindow, Word AKey, LPARAM AKeyData);
    void FormClose(TObject*, TCloseAction& AAction);
    void MenuPageChanged(TObject*);
    void MenuResize(TObject*);
    void SearchQuery(TObject*, TZOLUIInsightSearchQueueBuilder* ABuilder);
    void btnApplyClick(TObject*);
    void btnCancelClick(TObject*);
    void btnOkClick(TObject*);
    void btnAboutClick(TObject*);
    void miResetPageClick(TObject*);
    void miResetSettingsClick(TObject*);
    void miResetProfileClick(TObject*);
    // Yes of a warning with the text of AKey.
    [[nodiscard]] bool Confirm(const UnicodeString& AKey);

    TApplicationEvents* FKeyEvents = nullptr;
    UnicodeString FElevatedCommands;
    Integer FLockCount = 0;
    Integer FBusyCount = 0;
    bool FHooked = false;
};

using TOVIXOptionsFormClass = TClassOf<TOVIXOptionsForm>;
// Runs the program's about box.
using TOVIXOptionsAboutProc = void (*)();

// The class the show routine creates (TOVIXOptionsForm unless the host sets another).
void SetOptionsDialogClass(TOVIXOptionsFormClass AClass);
// The About button shows only with a routine.
void SetOptionsAboutProc(TOVIXOptionsAboutProc AProc);
[[nodiscard]] TOVIXOptionsAboutProc OptionsAboutProc();
// The open dialog, or nil.
[[nodiscard]] TOVIXOptionsForm* OptionsDialogInstance();
// The ID of the page shown last, -1 before any.
[[nodiscard]] Integer OptionsActivePage();

// The service's show routine: with AForceShow the dialog is made when none exists; a negative AID is the
// page shown last, an unknown one the first page; APage 0 or more activates that tab of the page's first
// tab control. False when no dialog exists.
bool ShowOptionsDialog(Integer AID, Integer APage, bool AForceShow);

// The unit's initialization and finalization: the service with this show routine, for tests also anew.
void OVIXOptionsDialogInitialize();
void OVIXOptionsDialogFinalize();
