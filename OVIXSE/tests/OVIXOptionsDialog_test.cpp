/*
 * Tests the options dialog from outside: its page tree, its buttons, the settings it stores, the
 * service that plug-ins call, its keyboard routing and its search. Two own pages and a fake
 * plug-in page record what the dialog asks of them, and the fixture starts a core with a private
 * program folder and settings folder around them. A typical test opens the dialog, changes a check
 * box or injects a click or key, pumps the messages, and compares the counters, the core
 * configuration and the dialog's state. The counters and the elevated command are static, so they
 * outlive the page windows and have to be cleared before the next test.
 */
#include "OVIXOptionsDialog.h"

#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Options.Dialog.h"

#include "TestModal.h"
#include "TestPng.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Background.h"
#include "OVIX.Config.h"
#include "OVIX.Core.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Insight.h"

#include "RTL.Strings.h"
#include "UI.Application.h"
#include "UI.ControlMessages.h"
#include "UI.Focus.h"
#include "UI.Menus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Counts what the frames were asked to do.
struct TFrameCounters
{
    Integer Loads = 0;
    Integer Saves = 0;
    Integer Resets = 0;
};

// An own page with one check box stored in section "Test" under AKey.
class TTestFrame : public TOVIXOptionsDialogCustomFrameWindow
{
    RTL_CLASS_INLINE(TTestFrame, TOVIXOptionsDialogCustomFrameWindow)
public:
    explicit TTestFrame(TComponent* AOwner) : TOVIXOptionsDialogCustomFrameWindow(AOwner) {}

    TZOLCheckBox* cbValue = nullptr;
    // Shared by both own pages; empty means that saving asks for no elevated command.
    static inline UnicodeString ElevatedCommand;

protected:
    // Returns a reference to the counters of the concrete page class, so the base class can count
    // without knowing which page it is.
    [[nodiscard]] virtual TFrameCounters& Counters() = 0;
    [[nodiscard]] virtual UnicodeString Key() const = 0;

    // The check box is made here and not in the constructor because Key() is pure virtual: while
    // the base constructor runs, the override of the concrete page cannot be reached yet.
    void AfterCreate() override
    {
        inherited::AfterCreate();
        cbValue = TZOLCheckBox::Create(this);
        cbValue->SetName(u"cbValue");
        // The search test looks for this text, for example "Show the Fonts value" for page 41.
        cbValue->SetCaption(u"Show the " + Key() + u" value");
        cbValue->SetBounds(10, 10, 200, 20);
        cbValue->OnClick = TNotifyEvent(this, &TTestFrame::ValueClick);
        cbValue->SetParent(this);
    }
    // The call of Modified() at the end must have no effect on the dialog while it loads;
    // otherwise Apply would be enabled as soon as the dialog opens.
    void ConfigLoad() override
    {
        ++Counters().Loads;
        cbValue->SetChecked(CoreConfig()->ReadBool(u"Test", Key(), false));
        // A change handler that runs while the controls are filled.
        Modified();
    }
    // Writes to the core configuration only; bringing it to the disk is left to the dialog, which
    // one test checks by reading the file anew.
    void ConfigSave() override
    {
        ++Counters().Saves;
        CoreConfig()->WriteBool(u"Test", Key(), cbValue->Checked());
        if (!ElevatedCommand.empty()) OptionsDialog()->AddElevatedCommand(ElevatedCommand);
    }
    // Changes the control and leaves the configuration alone. ChangeState acts like a user's
    // click, so a box that was checked reports a change and enables Apply, while ConfigLoad fills
    // the box with SetChecked.
    void ConfigReset() override
    {
        ++Counters().Resets;
        cbValue->ChangeState(false);
    }

private:
    void ValueClick(TObject*) { Modified(); }
};

// Page 21, at the top level: the pages of extensions go under it.
class TTestPluginsFrame final : public TTestFrame
{
    RTL_CLASS_INLINE(TTestPluginsFrame, TTestFrame)
public:
    explicit TTestPluginsFrame(TComponent* AOwner) : TTestFrame(AOwner)
    {
        SetName(u"TestPluginsFrame");
        SetCaption(u"Plug-ins");
    }
    static Integer GetID() { return 21; }
    static inline TFrameCounters Count;

protected:
    TFrameCounters& Counters() override { return Count; }
    UnicodeString Key() const override { return u"Plugins"; }
};

// Page 41, loaded only while visible.
class TTestFontsFrame final : public TTestFrame
{
    RTL_CLASS_INLINE(TTestFontsFrame, TTestFrame)
public:
    explicit TTestFontsFrame(TComponent* AOwner) : TTestFrame(AOwner)
    {
        SetName(u"TestFontsFrame");
        SetCaption(u"Fonts");
    }
    static Integer GetID() { return 41; }
    static inline TFrameCounters Count;
    // Delays ConfigLoad until the page is first shown: the load counter stays 0 after opening and
    // becomes 1 when the page gets the focus.
    TOVIXOptionsDialogFrameOptions GetOptions() override
    {
        return {TOVIXOptionsDialogFrameOption::odfoLoadOnlyWhenVisible};
    }

protected:
    TFrameCounters& Counters() override { return Count; }
    UnicodeString Key() const override { return u"Fonts"; }
};

// A page of a plug-in: a plain child window of the container, which handles the dialog's keys.
class TFakeExtensionFrame final
    : public TImplements<TInterfacedObject, IOVIXOptionsDialogFrame, IOVIXOptionsDialogFrameKeyboardHelper>
{
    RTL_CLASS_INLINE(TFakeExtensionFrame, TInterfacedObject)
public:
    TFakeExtensionFrame() = default;

    // Detach passes the string's reference to the caller, who has to release it; without it the
    // string would be released here and AName would be left dangling.
    HRESULT GetName(IOVIXString** AName) override
    {
        *AName = CreateOVIXString(u"Extension").Detach();
        return S_OK;
    }
    // The window starts visible and 10 x 10, so a test that later finds it hidden, or as wide as
    // the container, sees the dialog's work. The window class must be registered before this call.
    HWND CreateFrame(HWND AParentWindow) override
    {
        Window = CreateWindowEx(0, u"TTestWindow", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, AParentWindow, nullptr);
        return Window;
    }
    // The window may already be gone, since a child window is destroyed with its parent, hence the
    // check. Clearing Window also shows a test that the page was taken down.
    void DestroyFrame() override
    {
        if (IsWindow(Window)) DestroyWindow(Window);
        Window = nullptr;
    }
    // Records the notification before it may throw, so a refused one is listed too. The exception
    // is the veto, and its text is what the user gets to read.
    void Notification(Integer AID) override
    {
        Notifications.push_back(AID);
        if (AID == OVIXOptionsNotifyCanSave && RefuseSave) throw Exception(u"The value is out of range.");
    }

    // Returning true claims the character, so the dialog does nothing more with it.
    bool DialogChar(Word ACharCode, Integer) override
    {
        Keys.push_back(u"char " + UnicodeString(1, Char(ACharCode)));
        return true;
    }
    // Returning false leaves the key to the dialog; this is how Escape is recorded here and still
    // closes the dialog.
    bool DialogKey(Word ACharCode, Integer) override
    {
        Keys.push_back(u"key " + IntToStr(ACharCode));
        return false;
    }
    bool SelectFirstControl() override { return false; }
    bool SelectLastControl() override { return false; }
    // Turns the request into words: Shift+Tab becomes "previous tab" and the right arrow "next
    // arrow".
    bool SelectNextGroup(bool AForward, bool AIsTabKey) override
    {
        Keys.push_back(UnicodeString(AForward ? u"next" : u"previous") + (AIsTabKey ? u" tab" : u" arrow"));
        return true;
    }

    HWND Window = nullptr;
    std::vector<Integer> Notifications;
    std::vector<UnicodeString> Keys;
    bool RefuseSave = false;
};

// Gives a test a fresh core, a temporary program folder with the English texts and a settings
// folder of its own, with pages 21 and 41 registered but no dialog open. The helpers below open
// the dialog, find its pages and answer its message boxes.
class OptionsDialog : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        std::string Template = (std::filesystem::temp_directory_path() / "ovix_options-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the string must be writable and is
        // used as the folder only afterwards.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
        std::filesystem::create_directories(Folder / "program/Langs");
        std::filesystem::copy_file(std::filesystem::path(OVIX_TEST_DATA_DIR).parent_path().parent_path() / "Langs/english.lng",
                                   Folder / "program/Langs/english.lng");
        // Has to be set before StartCore, so that the settings file lands in the temporary folder
        // and not among the user's own settings.
        setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
        OVIXDetail::SetProgramFile(UTF8ToString((Folder / "program/ovixse").string()));
        SavedLangFolder = LangFolder();
        LangSetFolder(UTF8ToString((Folder / "program/Langs").string()));
        // These statics keep their values from the test before, and the tests compare exact
        // counts.
        TTestPluginsFrame::Count = {};
        TTestFontsFrame::Count = {};
        TTestFrame::ElevatedCommand.clear();
        StartCore();
        LangFile()->LoadFromFile(u"english.lng");
    }
    void TearDown() override
    {
        StopCore();
        LangSetFolder(SavedLangFolder);
        // StopCore has ended the unit; starting it again leaves it usable for code that runs after
        // this test.
        OVIXOptionsDialogInitialize();
        OVIXDetail::SetProgramFile({});
        unsetenv("XDG_CONFIG_HOME");
        std::error_code Error;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(Folder, Error);
        TModalTest::TearDown();
    }
    // A fresh start of the program: the core, the service and the two own pages.
    void StartCore()
    {
        TOVIXCore::Initialize(false);
        // Must come before the calls below: OptionsFrames() throws while the unit is not
        // initialized. The core has to exist as well, since the service is registered with it.
        OVIXOptionsDialogInitialize();
        OptionsFrames()->RegisterWithCore();
        OptionsFrames()->AddFrame<TTestPluginsFrame>(false);
        // Passing true puts this page below the one added before it, so the tree has one top-level
        // node with one child.
        OptionsFrames()->AddFrame<TTestFontsFrame>(true);
    }
    void StopCore()
    {
        OVIXOptionsDialogFinalize();
        // Handles the messages still waiting while the core exists.
        PumpMessages();
        TOVIXCore::Finalize();
    }
    // With the default of -1 no page is asked for, and the dialog chooses: the page shown last,
    // else the first one. The call returns while the dialog is open, so the test goes on working
    // with it.
    TOVIXOptionsForm* Open(Integer AID = -1)
    {
        EXPECT_TRUE(ShowOptionsDialog(AID, -1, true));
        PumpMessages();
        return OptionsDialogInstance();
    }
    // The instance is gone once the messages are handled, so ADialog must not be used afterwards.
    static void Close(TOVIXOptionsForm* ADialog)
    {
        ADialog->Close();
        PumpMessages();
    }
    // Gives -1 both when no node has the focus and when the node has no page, so a comparison
    // fails instead of the test crashing.
    static Integer ActiveID(TOVIXOptionsForm* ADialog)
    {
        const TOVIXOptionsMenuItem* Item = ADialog->Menu->FocusedItem();
        return Item && Item->FrameInfo ? Item->FrameInfo->ID : -1;
    }
    // The window of an own page, or nullptr when the ID is unknown, the page has no own frame or
    // the window is of another class. Callers use the result unchecked, so the dialog must be
    // open. Ask again after reopening the dialog rather than keeping the pointer.
    template <class T> static T* Window(Integer AID)
    {
        TOVIXOptionsDialogFrameInfo* Info = OptionsFrames()->FindByID(AID);
        return Info && Info->OwnFrame() ? dynamic_cast<T*>(Info->OwnFrame()->Window()) : nullptr;
    }
    // Registers a plug-in page and pumps the messages, so that an open dialog has taken it in on
    // return. The returned pointer holds a reference of its own, which lets a test read the
    // frame's fields even after the page was unregistered.
    TInterfacePtr<TFakeExtensionFrame> AddExtension()
    {
        TInterfacePtr<TFakeExtensionFrame> Frame(TFakeExtensionFrame::Create());
        EXPECT_EQ(TOVIXCore::GetInstance()->RegisterExtension(IOVIXServiceOptionsDialog::IID,
                                                              static_cast<IOVIXOptionsDialogFrame*>(Frame.get())),
                  S_OK);
        PumpMessages();
        return Frame;
    }
    // The pointer is empty when the core does not know the service.
    static TInterfacePtr<IOVIXServiceOptionsDialog> Service()
    {
        return TOVIXCore::GetInstance()->QueryService<IOVIXServiceOptionsDialog>();
    }
    // The message box open over the dialog: its text, then the answer.
    static UnicodeString Answer(TModalResult AResult)
    {
        for (Integer I = 0; I < Screen()->CustomFormCount(); ++I)
            if (auto* Box = dynamic_cast<TZOLMessageDialog*>(Screen()->CustomForms(I));
                Box && Box->FormState().Contains(TFormStateItem::fsModal)) {
                // The text is copied before the answer is set, because the answer ends the box.
                UnicodeString Text = Box->MessageLabel()->Caption();
                Box->SetModalResult(AResult);
                return Text;
            }
        ADD_FAILURE() << "no message box";
        return {};
    }
    // Only injects the click at the middle of the control; the caller has to pump the messages
    // before it takes effect.
    void Click(TControl* AButton)
    {
        Null->Click(TMouseButton::mbLeft, AButton->ClientToScreen({AButton->Width() / 2, AButton->Height() / 2}));
    }

    std::filesystem::path Folder;
    UnicodeString SavedLangFolder;
};

TEST_F(OptionsDialog, TheServiceIsACoreServiceAndMissingAfterTheUnitsEnd)
{
    EXPECT_TRUE(Service());
    OVIXOptionsDialogFinalize();
    EXPECT_FALSE(Service());
    try {
        (void)OptionsFrames();
        FAIL() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"FOptionsFrames = nil");
    }
    // TearDown ends the unit once more, so it is put back into its initialized state first.
    OVIXOptionsDialogInitialize();
}

TEST_F(OptionsDialog, TheFirstPageWithoutAStoredOneAndTheLastPageAfterAReopeningAndARestart)
{
    TOVIXOptionsForm* Dialog = Open();
    ASSERT_NE(Dialog, nullptr);
    EXPECT_EQ(ActiveID(Dialog), 21);
    EXPECT_EQ(Dialog->Background->Caption(), u"Plug-ins");
    // The page tree: the own child page under the top-level one.
    ASSERT_EQ(Dialog->Menu->RootNode()->GetChildrenCount(), 1);
    EXPECT_EQ(Dialog->Menu->RootNode()->GetChild(0)->GetChildrenCount(), 1);
    Dialog->Menu->SetFocusedNode(Dialog->Menu->FindItem(41));
    PumpMessages();
    EXPECT_TRUE(Window<TTestFontsFrame>(41)->Visible());
    EXPECT_FALSE(Window<TTestPluginsFrame>(21)->Visible());
    Close(Dialog);
    EXPECT_EQ(OptionsDialogInstance(), nullptr);

    // Reopened in the same run with no page asked for, so the dialog itself remembered page 41.
    EXPECT_EQ(ActiveID(Open()), 41);
    Close(OptionsDialogInstance());
    // A restart reads the page from the settings file.
    (void)CoreConfig()->UpdateFile();
    StopCore();
    StartCore();
    // Nothing is remembered in memory after the restart, so the 41 expected below can only come
    // from the settings file.
    EXPECT_EQ(OptionsActivePage(), -1);
    EXPECT_EQ(CoreConfig()->ReadInteger(u"Options", u"ActivePage", 0), 41) << UTF8Encode(CoreConfig()->FileName());
    EXPECT_EQ(ActiveID(Open()), 41);
}

TEST_F(OptionsDialog, AChangeEnablesApplyButLoadingAndTheReloadOfApplyDoNot)
{
    TOVIXOptionsForm* Dialog = Open();
    EXPECT_FALSE(Dialog->btnApply->Enabled());
    EXPECT_EQ(TTestPluginsFrame::Count.Loads, 1);
    // The page loaded only while visible was not loaded yet.
    EXPECT_EQ(TTestFontsFrame::Count.Loads, 0);
    Dialog->Menu->SetFocusedNode(Dialog->Menu->FindItem(41));
    PumpMessages();
    EXPECT_EQ(TTestFontsFrame::Count.Loads, 1);
    EXPECT_FALSE(Dialog->btnApply->Enabled());

    // ChangeState triggers the page's OnClick, which calls Modified().
    Window<TTestFontsFrame>(41)->cbValue->ChangeState(true);
    EXPECT_TRUE(Dialog->btnApply->Enabled());
    EXPECT_EQ(Dialog->btnApply->ImageIndex(), -1);
    // A change that would need administrator rights marks Apply and OK.
    Window<TTestFontsFrame>(41)->Modified(1);
    EXPECT_EQ(Dialog->btnApply->ImageIndex(), 12);
    EXPECT_EQ(Dialog->btnOk->ImageIndex(), 12);
    Dialog->Repaint();
    PumpMessages();
    Click(Dialog->btnApply);
    PumpMessages();
    EXPECT_FALSE(Dialog->btnApply->Enabled());
    EXPECT_EQ(Dialog->btnOk->ImageIndex(), -1);
    EXPECT_EQ(TTestFontsFrame::Count.Saves, 1);
    // One load when the page was first shown and one more after applying. The second also calls
    // Modified(), yet Apply is disabled by then.
    EXPECT_EQ(TTestFontsFrame::Count.Loads, 2);
    EXPECT_TRUE(CoreConfig()->ReadBool(u"Test", u"Fonts", false));
    // Written to the disk.
    const std::unique_ptr<TZOLIniFile> Stored(TZOLIniFile::Create(CoreConfig()->FileName()));
    // A separate object reads the file from the disk, so a value held only in the core's memory
    // would not pass.
    EXPECT_TRUE(Stored->ReadBool(u"Test", u"Fonts", false));
}

// With nothing changed, OK only closes: the save counter stays at 0.
TEST_F(OptionsDialog, OkWithApplyDisabledClosesWithoutSaving)
{
    TOVIXOptionsForm* Dialog = Open();
    Click(Dialog->btnOk);
    PumpMessages();
    EXPECT_EQ(OptionsDialogInstance(), nullptr);
    EXPECT_EQ(TTestPluginsFrame::Count.Saves, 0);
}

TEST_F(OptionsDialog, OkWithAChangeSavesAndCancelLosesIt)
{
    TOVIXOptionsForm* Dialog = Open();
    Window<TTestPluginsFrame>(21)->cbValue->ChangeState(true);
    Press(VK_ESCAPE);
    EXPECT_EQ(OptionsDialogInstance(), nullptr);
    // The missing value reads as the default false; a page saved by mistake would have written
    // true.
    EXPECT_FALSE(CoreConfig()->ReadBool(u"Test", u"Plugins", false));

    Dialog = Open();
    // The page was filled again from the configuration, so the abandoned check mark is gone.
    EXPECT_FALSE(Window<TTestPluginsFrame>(21)->cbValue->Checked());
    Window<TTestPluginsFrame>(21)->cbValue->ChangeState(true);
    Click(Dialog->btnOk);
    PumpMessages();
    EXPECT_EQ(OptionsDialogInstance(), nullptr);
    EXPECT_TRUE(CoreConfig()->ReadBool(u"Test", u"Plugins", false));
}

TEST_F(OptionsDialog, ACanSaveVetoKeepsTheDialogOpenAndSavesNothing)
{
    TOVIXOptionsForm* Dialog = Open();
    const TInterfacePtr<TFakeExtensionFrame> Extension = AddExtension();
    Extension->RefuseSave = true;
    Window<TTestPluginsFrame>(21)->cbValue->ChangeState(true);
    UnicodeString Shown;
    // The first argument holds the steps played inside the message box's modal loop. Without such
    // an answer the click would not return.
    RunModal({[&] { Shown = Answer(mrOk); }}, [&] {
        Click(Dialog->btnOk);
        PumpMessages();
        return 0;
    });
    EXPECT_EQ(Shown, u"The value is out of range.");
    ASSERT_EQ(OptionsDialogInstance(), Dialog);
    EXPECT_TRUE(Dialog->btnApply->Enabled());
    // The page that was changed is not the one that refuses, so a count of 0 shows that the
    // consent is asked for before any page is saved.
    EXPECT_EQ(TTestPluginsFrame::Count.Saves, 0);
    // The exception must not leave the dialog busy or locked, or it could not be used after the
    // veto.
    EXPECT_EQ(Dialog->BusyCount(), 0);
    EXPECT_EQ(Dialog->LockCount(), 0);
}

TEST_F(OptionsDialog, ResetPagePutsTheDefaultsInAndStoresNothingUntilApply)
{
    // Stored before the dialog opens, so that the page starts with a value that differs from its
    // default.
    CoreConfig()->WriteBool(u"Test", u"Plugins", true);
    TOVIXOptionsForm* Dialog = Open();
    EXPECT_TRUE(Window<TTestPluginsFrame>(21)->cbValue->Checked());
    Click(Dialog->btnReset);
    PumpMessages();
    EXPECT_EQ(TTestPluginsFrame::Count.Resets, 1);
    EXPECT_FALSE(Window<TTestPluginsFrame>(21)->cbValue->Checked());
    EXPECT_TRUE(CoreConfig()->ReadBool(u"Test", u"Plugins", false));
    EXPECT_TRUE(Dialog->btnApply->Enabled());
    EXPECT_TRUE(Dialog->Apply());
    // The fallback is true here, so only a false that was really stored passes; a missing value
    // would fail.
    EXPECT_FALSE(CoreConfig()->ReadBool(u"Test", u"Plugins", true));
}

TEST_F(OptionsDialog, AnExtensionAddedWhileOpenShowsUnderPage21AndLoads)
{
    TOVIXOptionsForm* Dialog = Open();
    // Makes the fixture record this message from now on, before the plug-in window exists.
    Recorded.push_back(WM_DPICHANGED);
    const TInterfacePtr<TFakeExtensionFrame> Extension = AddExtension();
    ASSERT_TRUE(IsWindow(Extension->Window));
    const std::vector<TRecorded> Dpi = Seen(WM_DPICHANGED);
    ASSERT_EQ(Dpi.size(), 1u);
    EXPECT_EQ(Dpi[0].Wnd, Extension->Window);
    // Both halves hold 96, the horizontal and the vertical DPI of an unscaled monitor.
    EXPECT_EQ(Dpi[0].WParam, MAKEWPARAM(96, 96));
    // The order matters: the page gets its texts first and its values after them.
    EXPECT_EQ(Extension->Notifications, (std::vector<Integer>{OVIXOptionsNotifyLocalize, OVIXOptionsNotifyLoad}));
    // The first plug-in page is found under ID 256, well apart from the own pages 21 and 41.
    TOVIXOptionsMenuItem* Item = Dialog->Menu->FindItem(256);
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(static_cast<TOVIXOptionsMenuItem*>(Item->Parent())->FrameInfo->ID, 21);
    // Sorted below the top level: "Extension" before "Fonts".
    EXPECT_EQ(Item->Parent()->GetChild(0), Item);
    // Shown and hidden with the window layer's commands, its size the container's.
    EXPECT_FALSE(IsWindowVisible(Extension->Window));
    Dialog->Menu->SetFocusedNode(Item);
    PumpMessages();
    EXPECT_TRUE(IsWindowVisible(Extension->Window));
    TRect R;
    ASSERT_TRUE(GetClientRect(Extension->Window, R));
    EXPECT_EQ(R.Width(), Dialog->Container->ClientWidth());
    EXPECT_EQ(Dialog->Background->Caption(), u"Extension");
    // Withdrawn: window and node go.
    (void)TOVIXCore::GetInstance()->UnregisterExtension(static_cast<IOVIXOptionsDialogFrame*>(Extension.get()));
    PumpMessages();
    // DestroyFrame has cleared the field; the object itself lives on through the test's own
    // reference.
    EXPECT_EQ(Extension->Window, nullptr);
    EXPECT_EQ(Dialog->Menu->FindItem(256), nullptr);
}

TEST_F(OptionsDialog, TheKeysOfAnExtensionsWindowGoToItsKeyboardHelper)
{
    TOVIXOptionsForm* Dialog = Open();
    const TInterfacePtr<TFakeExtensionFrame> Extension = AddExtension();
    Dialog->Menu->SetFocusedNode(Dialog->Menu->FindItem(256));
    PumpMessages();
    (void)SetFocus(Extension->Window);
    // Handles the messages after each key, so that a key has its full effect before the next is
    // injected.
    const auto Key = [&](Word AKey, std::initializer_list<Word> AModifiers = {}) {
        Inject(AKey, AModifiers);
        Application()->ProcessMessages();
    };
    Key(VK_TAB);
    Key(VK_TAB, {VK_LSHIFT});
    Key(VK_UP);
    Key(VK_RIGHT);
    Null->TypeText(u"a");
    Application()->ProcessMessages();
    // Arrows the window takes itself stay with it.
    Handlers[{Extension->Window, WM_GETDLGCODE}] = [](WPARAM, LPARAM) { return DLGC_WANTARROWS; };
    Key(VK_DOWN);
    // Up counts as previous and right as next. The down arrow is missing from the list because the
    // window claimed the arrows for itself.
    EXPECT_EQ(Extension->Keys, (std::vector<UnicodeString>{u"next tab", u"previous tab", u"previous arrow",
                                                           u"next arrow", u"char a"}));
    // Escape, which the frame leaves, closes the dialog.
    Key(VK_ESCAPE);
    PumpMessages();
    // The code 27 is Escape; the frame saw it first and returned false, and only then did the
    // dialog close.
    EXPECT_EQ(Extension->Keys.back(), u"key 27");
    EXPECT_EQ(OptionsDialogInstance(), nullptr);
}

TEST_F(OptionsDialog, ExtensionsHaveNoNodeWithoutPage21)
{
    // Ends the core that SetUp started, to start another one by hand without page 21.
    StopCore();
    TOVIXCore::Initialize(false);
    OVIXOptionsDialogInitialize();
    OptionsFrames()->RegisterWithCore();
    // Fonts is added with false this time and so stands at the top level; it is the only node,
    // although registering the plug-in page succeeded.
    OptionsFrames()->AddFrame<TTestFontsFrame>(false);
    const TInterfacePtr<TFakeExtensionFrame> Extension = AddExtension();
    TOVIXOptionsForm* Dialog = Open();
    EXPECT_EQ(Dialog->Menu->RootNode()->GetChildrenCount(), 1);
    EXPECT_EQ(Dialog->Menu->FindItem(256), nullptr);
}

TEST_F(OptionsDialog, FrameShowByConfigurationAndItsErrors)
{
    const TInterfacePtr<IOVIXServiceOptionsDialog> S = Service();
    ASSERT_TRUE(S);
    TInterfacePtr<IOVIXConfig> Config(TOVIXConfigAdapter::Create());
    // The configuration has no Id value yet; a missing one is refused just like the -3 further
    // down.
    EXPECT_EQ(S->FrameShow(Config.get(), true), E_INVALIDARG);
    EXPECT_EQ(OptionsDialogInstance(), nullptr);
    (void)Config->SetValueAsInt32(CreateOVIXString(u"!\\Id").get(), -3);
    EXPECT_EQ(S->FrameShow(Config.get(), true), E_INVALIDARG);
    (void)Config->SetValueAsInt32(CreateOVIXString(u"!\\Id").get(), 41);
    // Without ForceShow there is no dialog to show.
    EXPECT_EQ(S->FrameShow(Config.get(), false), E_FAIL);
    EXPECT_EQ(S->FrameShow(Config.get(), true), S_OK);
    PumpMessages();
    ASSERT_NE(OptionsDialogInstance(), nullptr);
    EXPECT_EQ(ActiveID(OptionsDialogInstance()), 41);
    // Nil is the page shown last, an object of no kind is refused.
    EXPECT_EQ(S->FrameShow(nullptr, false), S_OK);
    TInterfacePtr<IOVIXString> Other = CreateOVIXString(u"41");
    // The string reads "41", but it is neither a configuration nor a page, so its text does not
    // help.
    EXPECT_EQ(S->FrameShow(Other.get(), false), E_INVALIDARG);
}

TEST_F(OptionsDialog, CallsFromAWorkerThreadAreRefused)
{
    const TInterfacePtr<IOVIXServiceOptionsDialog> S = Service();
    // Both start as S_OK, so a call that left its result untouched would fail the comparison.
    HRESULT Modified = S_OK, Shown = S_OK;
    std::thread([&] {
        Modified = S->FrameModified(nullptr);
        Shown = S->FrameShow(nullptr, true);
    }).join();
    // The main thread waits in join() and handles no messages meanwhile, so the service has to
    // refuse at once instead of handing the call over to it.
    EXPECT_EQ(Modified, E_ACCESSDENIED);
    EXPECT_EQ(Shown, E_ACCESSDENIED);
    EXPECT_EQ(OptionsDialogInstance(), nullptr);
}

TEST_F(OptionsDialog, ALowScreenHasNoSearchBoxAndALowerDialog)
{
    TOVIXOptionsForm* Dialog = Open();
    EXPECT_TRUE(Dialog->Background->ShowSearchBox());
    const Integer Height = Dialog->ClientHeight();
    Close(Dialog);
    // The work area is 728 high, 40 less than the screen. The monitor is replaced while the dialog
    // is closed, so that the next opening goes by the new size.
    Null->SetMonitors({{Rect(0, 0, 1366, 768), Rect(0, 0, 1366, 728), true, 96}});
    Dialog = Open();
    EXPECT_FALSE(Dialog->Background->ShowSearchBox());
    EXPECT_EQ(Dialog->ClientHeight(), Height - 50);
}

TEST_F(OptionsDialog, AnElevatedCommandIsWarnedAboutAndNotRun)
{
    TOVIXOptionsForm* Dialog = Open();
    // Set after opening, as it is read only when a page is saved.
    TTestFrame::ElevatedCommand = u"--associate";
    Window<TTestPluginsFrame>(21)->cbValue->ChangeState(true);
    UnicodeString Shown;
    // RunModal hands back the result of the inner function, here that of Apply(), which is true
    // although the command was not run.
    const bool Applied = RunModal({[&] { Shown = Answer(mrOk); }}, [&] { return Dialog->Apply(); });
    EXPECT_TRUE(Applied);
    EXPECT_EQ(Shown, LangGetMsg(42));
    // Without this check an empty message 42 would match an empty text and the comparison above
    // would prove nothing.
    EXPECT_FALSE(Shown.empty());
    // The page loaded only while visible was neither loaded nor saved.
    EXPECT_EQ(Dialog->ElevatedCommands(), u"--associate");
}

TEST_F(OptionsDialog, TheEditorsDialogHidesResetSettingsAndFillsItsSlot)
{
    SetOptionsDialogClass(ClassOf<TOVIXSEOptionsDialog>());
    ASSERT_TRUE(OVIXSEDialogs().Options);
    EXPECT_TRUE(OVIXSEDialogs().Options(-1, -1, true));
    PumpMessages();
    auto* Dialog = dynamic_cast<TOVIXSEOptionsDialog*>(OptionsDialogInstance());
    // Puts the plain dialog class back, so that the dialog opened further down is not the
    // editor's.
    SetOptionsDialogClass({});
    ASSERT_NE(Dialog, nullptr);
    EXPECT_FALSE(Dialog->miResetSettings->Visible());
    EXPECT_TRUE(Dialog->miResetProfile->Visible());
    EXPECT_FALSE(Dialog->btnAbout->Visible());
    Close(Dialog);
    // With an about routine the button shows and runs it.
    static Integer AboutRuns = 0;
    SetOptionsAboutProc([] { ++AboutRuns; });
    TOVIXOptionsForm* Plain = Open();
    ASSERT_TRUE(Plain->btnAbout->Visible());
    Click(Plain->btnAbout);
    PumpMessages();
    // The routine is set for the whole process and would otherwise still be there for the next
    // test.
    SetOptionsAboutProc(nullptr);
    EXPECT_EQ(AboutRuns, 1);
}

TEST_F(OptionsDialog, TheSearchFindsPagesAndTheirControls)
{
    TOVIXOptionsForm* Dialog = Open();
    TZOLUIInsightCandidates Candidates;
    TZOLUIInsightSearchQueueBuilder Builder(&Candidates);
    // Runs the query handler directly, with no text typed; the builder collects the results in
    // Candidates.
    Dialog->Background->SearchBox()->OnSearchQuery(Dialog, &Builder);
    bool FoundPage = false, FoundControl = false;
    for (Integer I = 0; I < Candidates.Count(); ++I) {
        TZOLUIInsightCandidate* Candidate = Candidates.Items(I);
        if (Candidate->Text() == u"Fonts") FoundPage = true;
        // The dialog opened on page 21, so the search also finds controls on a page that was not
        // shown yet.
        if (Candidate->Text() == u"Show the Fonts value") {
            FoundControl = true;
            EXPECT_EQ(Candidate->Location(), u"Plug-ins » Fonts");
            // Reaching the control shows its page.
            (void)Candidate->GetTarget();
            // Asking for the target has a side effect: the dialog moves from page 21 to page 41.
            EXPECT_EQ(ActiveID(Dialog), 41);
        }
    }
    EXPECT_TRUE(FoundPage);
    EXPECT_TRUE(FoundControl);
}

// Runs the fixture once for each DPI value in the list at the end.
class OptionsDialogPictures : public OptionsDialog, public testing::WithParamInterface<Integer>
{};

TEST_P(OptionsDialogPictures, TheDialogWithItsPages)
{
    const Integer Dpi = GetParam();
    // Screen and work area grow with the DPI: at 144 they are 2880 x 1620 and 2880 x 1560, so the
    // dialog has the same room in relation to its size.
    Null->SetMonitors({{Rect(0, 0, 1920 * Dpi / 96, 1080 * Dpi / 96), Rect(0, 0, 1920 * Dpi / 96, 1040 * Dpi / 96),
                        true, Dpi}});
    // Registered before the dialog opens, so the picture shows the plug-in page in the tree as
    // well.
    const TInterfacePtr<TFakeExtensionFrame> Extension = AddExtension();
    TOVIXOptionsForm* Dialog = Open(41);
    Window<TTestFontsFrame>(41)->cbValue->ChangeState(true);
    Dialog->Repaint();
    PumpMessages();
    const TPoint S = Dialog->ClientToScreen({0, 0});
    const Integer W = Dialog->ClientWidth(), H = Dialog->ClientHeight();
    // The design width is 742 at 96 DPI; at 144 it is 742 * 144 / 96 = 1113.
    EXPECT_EQ(W, 742 * Dpi / 96);
    // The DPI is part of the file name, so the two runs do not overwrite each other's picture.
    WritePng("OptionsDialog_" + std::to_string(Dpi), Null->Compose(Bounds(S.X, S.Y, W, H)), W, H);
}

INSTANTIATE_TEST_SUITE_P(Dpi, OptionsDialogPictures, testing::Values(96, 144));

} // namespace
