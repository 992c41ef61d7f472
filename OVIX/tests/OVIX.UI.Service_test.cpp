/*
 * Checks how the UI service creates controls, objects and forms, which requests it refuses, which
 * interfaces it answers itself, and how it reacts to messages from the core. The fixture registers
 * its own factories first, one of them for a panel that records the order in which its object
 * properties are set. Creation calls then reach these factories by interface id. Other tests cover
 * lifetime under an owning form and calls from a worker thread.
 */
#include "OVIX.UI.Service.h"

#include "UIAdapterTest.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Strings.h"
#include "OVIX.UI.Controls.h"
#include "OVIX.UI.Forms.h"
#include "OVIX.UI.MenuAdapters.h"

#include "RTL.Classes.h"
#include "ZOL.UI.Controls.Panel.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A panel adapter that notes the order in which its object properties are set.
class TOrderPanelAdapter final : public TOVIXUIWinControl
{
    RTL_CLASS_INLINE(TOrderPanelAdapter, TOVIXUIWinControl)
public:
    using TOVIXUIWinControl::TOVIXUIWinControl;
    // Static because the service makes the adapter and a test has no hold on it before its
    // properties are set. All panels share the list, so SetUp clears it.
    static inline std::vector<Integer> Order;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override { return TZOLPanel::Create(AOwner); }
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override
    {
        // Noted before the inherited call, so the order also shows a property whose setting then
        // fails.
        Order.push_back(APropertyID);
        inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
    }
};

// An id no adapter answers: the registered class does not implement it.
constexpr TGUID IID_Unanswered{"{6F756954-6573-7400-0000-000000000001}"};

TInterfacePtr<IInterface> NewOrderPanel(IInterface* AEventsHandler, TComponent* AOwner)
{
    return TInterfacePtr<IInterface>(static_cast<IOVIXUIWinControl*>(TOrderPanelAdapter::Create(AEventsHandler, AOwner)));
}

class UIService : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        TOVIXCoreServiceUI::RegisterControlClass(IOVIXUIWinControl::IID, &NewOrderPanel);
        // The same factory under an id its panel does not answer: the panel gets created, but the
        // query for that id fails.
        TOVIXCoreServiceUI::RegisterControlClass(IID_Unanswered, &NewOrderPanel);
        TOVIXCoreServiceUI::RegisterComponentClass(IOVIXUIFont::IID, [](IInterface* AHandler, TComponent* AOwner) {
            return TInterfacePtr<IInterface>(static_cast<IOVIXUIFont*>(TOVIXUIFont::Create(AHandler, AOwner)));
        });
        Impl = TOVIXCoreServiceUI::Create();
        // Holds the reference that keeps the service alive; Impl is a bare pointer to the same
        // object and must not be used once this is reset.
        Service = TInterfacePtr<IOVIXServiceUI>(Impl);
        TOrderPanelAdapter::Order.clear();
    }
    void TearDown() override
    {
        Service.Reset();
        PumpMessages();
        TModalTest::TearDown();
    }
    TInterfacePtr<IOVIXUIForm> NewForm()
    {
        TInterfacePtr<IOVIXUIForm> Form;
        EXPECT_EQ(Service->CreateForm(nullptr, 0, CreateOVIXString(u"ServiceForm").get(), nullptr,
                                      reinterpret_cast<IOVIXUIForm**>(Form.ReleaseAndGetAddressOf())),
                  S_OK);
        return Form;
    }

    TOVIXCoreServiceUI* Impl = nullptr;
    TInterfacePtr<IOVIXServiceUI> Service;
};

} // namespace

TEST_F(UIService, CreateControlSetsTheParentBeforeTheName)
{
    const TInterfacePtr<IOVIXUIForm> Form = NewForm();
    TInterfacePtr<IOVIXUIWinControl> Panel;
    ASSERT_EQ(Service->CreateControl(Form.get(), Form.get(), CreateOVIXString(u"Panel1").get(), nullptr,
                                     IOVIXUIWinControl::IID, Panel.ReleaseAndGetAddressOf()),
              S_OK);
    // Property 4 is the parent and 3 the name, so the parent has to be set first.
    EXPECT_EQ(TOrderPanelAdapter::Order, (std::vector<Integer>{4, 3}));
    EXPECT_EQ(Form->GetControlCount(), 1);
    UnicodeString Name;
    EXPECT_TRUE(PropListGetString(Panel.get(), 3, Name));
    EXPECT_EQ(Name, u"Panel1");

    // Without a parent the control has none until property 4 is set.
    TInterfacePtr<IOVIXUIWinControl> Loose;
    ASSERT_EQ(Service->CreateControl(nullptr, nullptr, nullptr, nullptr, IOVIXUIWinControl::IID,
                                     Loose.ReleaseAndGetAddressOf()),
              S_OK);
    TInterfacePtr<IOVIXUIWinControl> Parent;
    (void)Loose->GetValueAsObject(4, IOVIXUIWinControl::IID, Parent.ReleaseAndGetAddressOf());
    EXPECT_EQ(Parent.get(), nullptr);
}

TEST_F(UIService, UnknownIdsAndAdaptersThatMissTheirIdAreRefused)
{
    // Starts as non-null, so the check below shows that a refused call clears its output.
    void* Obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(Service->CreateControl(nullptr, nullptr, nullptr, nullptr, IID_IOVIXUITreeListNode, &Obj), E_INVALIDARG);
    EXPECT_EQ(Obj, nullptr);
    // This id is registered, so the failure comes only after the panel was made, and its code
    // differs from that of an id with no class.
    EXPECT_EQ(Service->CreateControl(nullptr, nullptr, nullptr, nullptr, IID_Unanswered, &Obj), E_UNEXPECTED);
    EXPECT_EQ(Service->CreateObject(nullptr, nullptr, IID_IOVIXUIEditButton, &Obj), E_INVALIDARG);
    // Both flags at once, and a child form for a window that is not the program's.
    IOVIXUIForm* Form = reinterpret_cast<IOVIXUIForm*>(1);
    // 3 is flag 1 and flag 2 together. Each is tried alone below with a made-up window handle: 1
    // is refused, 2 succeeds.
    EXPECT_EQ(Service->CreateForm(nullptr, 3, nullptr, nullptr, &Form), E_INVALIDARG);
    EXPECT_EQ(Form, nullptr);
    EXPECT_EQ(Service->CreateForm(reinterpret_cast<HWND>(0x1234), 1, nullptr, nullptr, &Form), E_INVALIDARG);
    ASSERT_EQ(Service->CreateForm(reinterpret_cast<HWND>(0x1234), 2, nullptr, nullptr, &Form), S_OK);
    Form->_Release();
}

TEST_F(UIService, TheSharedObjectsAnswerThroughTheServiceAndTheFileDialogsAreOne)
{
    TInterfacePtr<IInterface> Files;
    TInterfacePtr<IInterface> Folders;
    TInterfacePtr<IOVIXUIFileDialogs> FileDialogs;
    TInterfacePtr<IOVIXUIBrowseFolderDialog> FolderDialog;
    ASSERT_TRUE(Supports(Service.get(), FileDialogs));
    ASSERT_TRUE(Supports(Service.get(), FolderDialog));
    // Both are brought down to IInterface before they are compared, since two interfaces of one
    // object may have different addresses.
    ASSERT_TRUE(Supports(FileDialogs.get(), Files));
    ASSERT_TRUE(Supports(FolderDialog.get(), Folders));
    EXPECT_EQ(Files.get(), Folders.get());
    for (const TGUID& IID : {IOVIXUIAuthDialog::IID, IOVIXUIMessageDialog::IID, IOVIXUIInputDialog::IID,
                             IOVIXUIColorSchema::IID, IOVIXUIColorPickerDialog::IID, IOVIXUIFontPickerDialog::IID,
                             IOVIXUIMode::IID, IOVIXMessageHook::IID})
        EXPECT_TRUE(Supports(Service.get(), IID));
    // The progress dialog is not a shared object of the service; it is made through CreateObject,
    // as the worker test does.
    EXPECT_FALSE(Supports(Service.get(), IOVIXUIProgressDialog::IID));
}

TEST_F(UIService, AComponentOwnedByAFormLivesAsLongAsTheFormsAdapter)
{
    TInterfacePtr<IOVIXUIForm> Form = NewForm();
    TInterfacePtr<IOVIXUIFont> Font;
    ASSERT_EQ(Service->CreateObject(Form.get(), nullptr, IOVIXUIFont::IID, Font.ReleaseAndGetAddressOf()), S_OK);
    auto* Adapter = static_cast<TOVIXUIFont*>(Font.get());
    // Gives up the caller's reference. The form's adapter still holds one, so the bare pointer
    // stays usable as long as Form does.
    Font.Reset();
    EXPECT_GT(Adapter->RefCount(), 0);
    EXPECT_EQ(Adapter->SetValueAsInt32(4, 12), S_OK);
    EXPECT_EQ(Adapter->Font()->GetSize(), 12);

    // A popup menu made with the form as owner likewise, until the form's adapter goes.
    TInterfacePtr<IOVIXUIPopupMenu> Menu;
    ASSERT_EQ(Service->CreateObject(Form.get(), nullptr, IOVIXUIPopupMenu::IID, Menu.ReleaseAndGetAddressOf()), S_OK);
    auto* MenuAdapter = static_cast<TOVIXUIPopupMenu*>(static_cast<IOVIXUIPopupMenu2*>(Menu.get()));
    Menu.Reset();
    EXPECT_GT(MenuAdapter->RefCount(), 0);
    EXPECT_EQ(MenuAdapter->GetCount(), 0);

    // An owner that is no form adapter of ours fails once the object exists.
    const TInterfacePtr<IInterface> Stranger = TRecordingHandler::Create()->AsUnknown();
    void* Obj = nullptr;
    // The recording handler is passed as a form. The font is created before the owner is found
    // unsuitable, so the call must fail and still leave the output null.
    EXPECT_EQ(Service->CreateObject(reinterpret_cast<IOVIXUIForm*>(Stranger.get()), nullptr, IOVIXUIFont::IID, &Obj),
              E_UNEXPECTED);
    EXPECT_EQ(Obj, nullptr);
}

TEST_F(UIService, WorkersGetAccessDeniedButForTheProgressDialog)
{
    // Each result starts as the opposite of what is expected, so a call that never wrote it would
    // fail the test.
    HRESULT Control = S_OK;
    HRESULT Form = S_OK;
    HRESULT Object = S_OK;
    HRESULT Progress = E_FAIL;
    TInterfacePtr<IOVIXUIProgressDialog> Dialog;
    // Joined at once, so the captured locals outlive the thread and are read only after it has
    // finished.
    std::thread([&] {
        void* Obj = nullptr;
        IOVIXUIForm* NewForm = nullptr;
        Control = Service->CreateControl(nullptr, nullptr, nullptr, nullptr, IOVIXUIWinControl::IID, &Obj);
        Form = Service->CreateForm(nullptr, 0, nullptr, nullptr, &NewForm);
        Object = Service->CreateObject(nullptr, nullptr, IOVIXUIFont::IID, &Obj);
        Progress = Service->CreateObject(nullptr, nullptr, IOVIXUIProgressDialog::IID, Dialog.ReleaseAndGetAddressOf());
    }).join();
    // 0x80070005 is the access denied error, expected for each of the three refused calls.
    EXPECT_EQ(Control, HRESULT(0x80070005));
    EXPECT_EQ(Form, HRESULT(0x80070005));
    EXPECT_EQ(Object, HRESULT(0x80070005));
    EXPECT_EQ(Progress, S_OK);
    EXPECT_NE(Dialog.get(), nullptr);
}

TEST_F(UIService, TheCoresShutdownMarksRootAsBeingDestroyed)
{
    HRESULT Result = S_OK;
    // Another message goes first to show that the mark comes from the shutdown message and not
    // from just any core message.
    Impl->CoreMessage(OVIXE_LANGUAGE_CHANGED, 0, nullptr, Result);
    EXPECT_FALSE(Impl->Root()->ComponentState().Contains(TComponentStateItem::csDestroying));
    Impl->CoreMessage(OVIXE_SHUTDOWN, 0, nullptr, Result);
    EXPECT_TRUE(Impl->Root()->ComponentState().Contains(TComponentStateItem::csDestroying));
}
