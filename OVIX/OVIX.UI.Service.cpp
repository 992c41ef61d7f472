/*
 * Creates forms, controls and components for plug-ins and answers for the shared dialogs.
 * Factories wait in two process-wide maps keyed by interface id; CreateControl and CreateObject
 * look the id up, build the adapter under the owner found by OwnerOf and hand out the interface
 * asked for. RegisterServiceUI only books StartServiceUI and StopServiceUI with the core, which
 * hold the running service in GService.
 */
#include "OVIX.UI.Service.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Adapters.h"
#include "OVIX.Core.h"
#include "OVIX.Strings.h"
#include "OVIX.UI.Dialogs.h"
#include "OVIX.UI.Forms.h"

#include "RTL.Classes.h"
#include "RTL.Exceptions.h"
#include "UI.Windows.h"
#include "ZOL.ObjectLinks.h"
#include "ZOL.Threading.h"

RTL_DEFINE_CLASS(TOVIXCoreServiceUI);

namespace {

using TAdapterClasses = std::map<TGUID, TOVIXUIAdapterFactory>;

// A static inside the function is built at its first use, so other units can register from their
// own static initialisers in whatever order those run.
TAdapterClasses& ControlClasses()
{
    static TAdapterClasses Classes;
    return Classes;
}

TAdapterClasses& ComponentClasses()
{
    static TAdapterClasses Classes;
    return Classes;
}

TOVIXUIAdapterFactory Find(const TAdapterClasses& AClasses, const TGUID& AIID)
{
    const auto Found = AClasses.find(AIID);
    return Found == AClasses.end() ? nullptr : Found->second;
}

template <class I> TInterfacePtr<IInterface> Shared(I* AObject)
{
    return TInterfacePtr<IInterface>(AObject);
}

TInterfacePtr<IOVIXServiceUI> GService;

void StartServiceUI()
{
    auto* Service = TOVIXCoreServiceUI::Create();
    // The first reference is taken before the core sees the service, so a passing AddRef and
    // Release there cannot free it.
    GService = TInterfacePtr<IOVIXServiceUI>(Service);
    TOVIXCore* Core = TOVIXCore::GetInstance();
    (void)Core->RegisterService(GService.get());
    (void)Core->Dispatcher()->Hook(static_cast<IOVIXMessageHook*>(Service));
}

void StopServiceUI()
{
    TOVIXCore* Core = TOVIXCore::GetInstance();
    TInterfacePtr<IOVIXMessageHook> Hook;
    // Unhooked before it is unregistered, so the dispatcher no longer calls a service that is
    // being withdrawn.
    if (Supports(GService.get(), Hook)) (void)Core->Dispatcher()->Unhook(Hook.get());
    (void)Core->UnregisterService(GService.get());
    // Last of the steps, because both calls above still need the pointer.
    GService.Reset();
}

} // namespace

// ---- Registration ----

void TOVIXCoreServiceUI::RegisterControlClass(const TGUID& AIID, TOVIXUIAdapterFactory AFactory)
{
    ControlClasses()[AIID] = AFactory;
}

void TOVIXCoreServiceUI::RegisterComponentClass(const TGUID& AIID, TOVIXUIAdapterFactory AFactory)
{
    ComponentClasses()[AIID] = AFactory;
}

void RegisterServiceUI(TOVIXCore* ACore)
{
    // Needs no running service, as the factory maps belong to the process and not to an instance.
    TOVIXCoreServiceUI::RegisterComponentClass(IOVIXUIFont::IID, [](IInterface* AEventsHandler, TComponent* AOwner) {
        return TInterfacePtr<IInterface>(static_cast<IOVIXUIFont*>(TOVIXUIFont::Create(AEventsHandler, AOwner)));
    });
    ACore->RegisterDeferredInitializer(&StartServiceUI, &StopServiceUI);
}

// ---- The service ----

TOVIXCoreServiceUI::TOVIXCoreServiceUI() : FRoot(TComponent::Create(nullptr))
{
    FRoot->SetName(u"OVIXUIRoot");
    auto* FileDialogs = TOVIXUIFileDialogs::Create();
    // The order counts: QueryInterface walks this list and takes the first object that answers the
    // id.
    FSharedObjects = {Shared(static_cast<IOVIXUIAuthDialog*>(TOVIXUIAuthDialog::Create())),
                      Shared(static_cast<IOVIXUIFileDialogs*>(FileDialogs)),
                      Shared(static_cast<IOVIXUIMessageDialog*>(TOVIXUIMessageBox::Create())),
                      Shared(static_cast<IOVIXUIInputDialog*>(TOVIXUIInputDialog::Create())),
                      Shared(static_cast<IOVIXUIColorSchema*>(TOVIXUIColorSchema::Create())),
                      Shared(static_cast<IOVIXUIColorPickerDialog*>(TOVIXUIColorPickerDialog::Create())),
                      Shared(static_cast<IOVIXUIFontPickerDialog*>(TOVIXUIFontPickerDialog::Create())),
                      Shared(static_cast<IOVIXUIMode*>(TOVIXUIMode::Create()))};
}

// FRoot becomes nil before its delete begins, so a shutdown message arriving meanwhile finds no
// root to mark.
TOVIXCoreServiceUI::~TOVIXCoreServiceUI()
{
    // Everything made without an owner of its own goes first, while the shared objects still exist.
    delete std::exchange(FRoot, nullptr);
    FSharedObjects.clear();
}

HRESULT TOVIXCoreServiceUI::QueryInterface(const TGUID& AIID, void** AObj)
{
    // A shared dialog answers with its own pointer, so what the caller gets back is a different
    // object from the service.
    if (TImplements::QueryInterface(AIID, AObj) == S_OK) return S_OK;
    for (const TInterfacePtr<IInterface>& Object : FSharedObjects)
        if (Object->QueryInterface(AIID, AObj) == S_OK) return S_OK;
    *AObj = nullptr;
    return E_NOINTERFACE;
}

TComponent* TOVIXCoreServiceUI::OwnerOf(IInterface* AOwner) const
{
    TObject* Object = nullptr;
    // An owner with no component behind it is not an error here; the new object simply goes to the
    // root.
    if (AOwner && ApiSucceeded(GetObjectFromInterface(AOwner, TComponent::StaticClass(), Object, false)))
        return static_cast<TComponent*>(Object);
    return FRoot;
}

HRESULT TOVIXCoreServiceUI::CreateControl(IOVIXUIForm* AOwner, IOVIXUIWinControl* AParent, IOVIXString* AName,
                                          IInterface* AEventsHandler, const TGUID& AIID, void** AObj)
{
    if (!AObj) return E_POINTER;
    *AObj = nullptr;
    if (!IsMainThread()) return E_ACCESSDENIED;
    const TOVIXUIAdapterFactory Factory = Find(ControlClasses(), AIID);
    if (!Factory) return E_INVALIDARG;
    return ApiBarrier([&] {
        // This reference holds the adapter while its parent and name are set; the caller's own
        // comes from the QueryInterface at the end.
        const TInterfacePtr<IInterface> Adapter = Factory(AEventsHandler, OwnerOf(AOwner));
        TInterfacePtr<IOVIXUIControl> Control;
        if (!Supports(Adapter.get(), Control)) throw Exception(u"GUI: unexpected cast error");
        // The parent first: the name may depend on where the control lives.
        if (AParent) CheckResult(Control->SetValueAsObject(4, AParent), u"GUI: cannot set the parent (%d)");
        if (AName) CheckResult(Control->SetValueAsObject(3, AName), u"GUI: cannot set the name (%d)");
        if (Adapter->QueryInterface(AIID, AObj) != S_OK) throw Exception(u"GUI: unexpected cast error");
        return S_OK;
    });
}

HRESULT TOVIXCoreServiceUI::CreateForm(HWND AOwnerWindow, Integer AFlags, IOVIXString* AName,
                                       IInterface* AEventsHandler, IOVIXUIForm** AForm)
{
    if (!AForm) return E_POINTER;
    *AForm = nullptr;
    if (!IsMainThread()) return E_ACCESSDENIED;
    const bool Child = (AFlags & OVIXUIFormChild) != 0;
    const bool Layered = (AFlags & OVIXUIFormLayered) != 0;
    if (Child && Layered) return E_INVALIDARG;
    TWinControl* OwnerControl = AOwnerWindow && IsWindow(AOwnerWindow) ? FindControl(AOwnerWindow) : nullptr;
    if (!OwnerControl) {
        if (Child) return E_INVALIDARG;
        // The handle is dropped together with the missing control, so the form is not given a
        // window that FindControl does not know. Root then becomes its owner.
        AOwnerWindow = nullptr;
    }
    return ApiBarrier([&] {
        TComponent* Owner = OwnerControl ? static_cast<TComponent*>(OwnerControl) : FRoot;
        const UnicodeString Name = OVIXStringToString(AName);
        // The layered form takes no flags; the child flag was already refused for it above.
        TOVIXUIFormControl* Adapter =
            Layered ? TOVIXUILayeredFormControl::Create(AEventsHandler, Owner, Name, AOwnerWindow)
                    : TOVIXUIFormControl::Create(AEventsHandler, Owner, Name, AOwnerWindow, AFlags);
        *AForm = TInterfacePtr<IOVIXUIForm>(static_cast<IOVIXUIForm2*>(Adapter)).Detach();
        return S_OK;
    });
}

HRESULT TOVIXCoreServiceUI::CreateObject(IOVIXUIForm* AOwner, IInterface* AEventsHandler, const TGUID& AIID,
                                         void** AObj)
{
    if (!AObj) return E_POINTER;
    *AObj = nullptr;
    // Answered before the thread check, so this dialog can be made on another thread; the owner is
    // not used for it.
    if (AIID == IOVIXUIProgressDialog::IID) {
        *AObj = static_cast<IOVIXUIProgressDialog*>(TOVIXUIProgressDialog::Create(AEventsHandler));
        // Create leaves the counting to its user, so the caller's reference is added by hand.
        static_cast<IInterface*>(*AObj)->_AddRef();
        return S_OK;
    }
    if (!IsMainThread()) return E_ACCESSDENIED;
    const TOVIXUIAdapterFactory Factory = Find(ComponentClasses(), AIID);
    if (!Factory) return E_INVALIDARG;
    return ApiBarrier([&] {
        const TInterfacePtr<IInterface> Adapter = Factory(AEventsHandler, OwnerOf(AOwner));
        void* Asked = nullptr;
        const HRESULT Result = Adapter->QueryInterface(AIID, &Asked);
        // Attach takes over the reference from QueryInterface, so it is released if a later step
        // throws. The caller's pointer stays nil until everything has succeeded.
        const auto Object = TInterfacePtr<IInterface>::Attach(static_cast<IInterface*>(Asked));
        if (Result != S_OK) return Result;
        if (AOwner) {
            // Kept alive by the owner's form adapter; anything else than one of ours fails here.
            TObject* Form = GetObjectOrRaise(AOwner, TOVIXUIForm::StaticClass());
            TInterfacePtr<IOVIXUIForm2> FormAdapter;
            if (!Form || !TZOLObjectLinks::Supports(Form, FormAdapter))
                throw EInvalidCast(TOVIXUIFormControl::StaticClass()->ClassName());
            static_cast<TOVIXUIFormControl*>(FormAdapter.get())->AddOwnedObject(Adapter.get());
        }
        *AObj = TInterfacePtr<IInterface>(Object).Detach();
        return S_OK;
    });
}

void TOVIXCoreServiceUI::CoreMessage(Integer AMessage, Integer, void*, HRESULT&)
{
    // Only marks the root; its components are freed later, by the destructor.
    if (AMessage == OVIXE_SHUTDOWN && FRoot) FRoot->Destroying();
}
