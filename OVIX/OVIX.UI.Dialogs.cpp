#include "OVIX.UI.Dialogs.h"

#include "OVIX.Core.h"
#include "OVIX.ObjectLists.h"
#include "OVIX.Strings.h"
#include "OVIX.UI.Controls.h"

#include "Graphics.Font.h"
#include "OS.Memory.h"
#include "RTL.Variants.h"
#include "UI.Windows.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Dialogs.Auth.h"
#include "ZOL.UI.Dialogs.ColorPicker.h"
#include "ZOL.UI.Dialogs.FolderBrowser.h"
#include "ZOL.UI.Dialogs.FontPicker.h"
#include "ZOL.UI.Dialogs.Input.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Dialogs.Progress.h"
#include "ZOL.UI.Dialogs.h"
#include "ZOL.UI.Forms.h"
#include "ZOL.Utils.FileSystem.h"

#include <vector>

RTL_DEFINE_CLASS(TOVIXUIAuthDialog);
RTL_DEFINE_CLASS(TOVIXUIColorPickerDialog);
RTL_DEFINE_CLASS(TOVIXUIFontPickerDialog);
RTL_DEFINE_CLASS(TOVIXUIFileDialogs);
RTL_DEFINE_CLASS(TOVIXUIInputDialog);
RTL_DEFINE_CLASS(TOVIXUIMessageBox);
RTL_DEFINE_CLASS(TOVIXUIProgressDialog);

namespace {

// Buttons, icon, default button and the system-modal bit.
constexpr UINT KnownMessageBoxFlags = 0x1FFF;

// The dialogs' barrier: E_ACCESSDENIED off the main thread, E_UNEXPECTED for an exception.
template <class TBody> HRESULT DialogCall(TBody&& ABody)
{
    if (!IsMainThread()) return E_ACCESSDENIED;
    return ApiBarrier(std::forward<TBody>(ABody));
}

// Stores a new reference in an out-parameter, releasing what it held.
template <class I> void Replace(I** AOut, TInterfacePtr<I> AValue)
{
    if (*AOut) (*AOut)->_Release();
    *AOut = AValue.Detach();
}

bool IsWebAddress(const UnicodeString& AURL)
{
    const auto StartsWith = [&](UnicodeStringView APrefix) {
        return AURL.size() > APrefix.size() && SameText(AURL.substr(0, APrefix.size()), APrefix);
    };
    return StartsWith(u"http://") || StartsWith(u"https://");
}

// The bytes of ACount values can be read and written.
bool ValuesAccessible(Variant* AValues, Integer ACount)
{
    std::vector<Byte> Copy(sizeof(Variant) * size_t(ACount));
    return TryReadMemory(Copy.data(), AValues, Copy.size()) && TryWriteMemory(AValues, Copy.data(), Copy.size());
}

TInterfacePtr<IOVIXObjectList> StringList(TZOLStringList* AList)
{
    return TInterfacePtr<IOVIXObjectList>(TOVIXStringListAdapter::CreateCopy(AList));
}

} // namespace

HWND OVIXUIDialogOwner(HWND AOwnerWnd)
{
    return AOwnerWnd ? AOwnerWnd : GetActiveOrMainFormHandle();
}

// ---- Authorization ----

HRESULT TOVIXUIAuthDialog::Execute(HWND AOwnerWnd, IOVIXString* ACaption, IOVIXString* AText,
                                   IInterface* AEventsHandler)
{
    return DialogCall([&]() -> HRESULT {
        TInterfacePtr<IOVIXUIAuthDialogEvents> Events;
        if (!Supports(AEventsHandler, Events)) return E_INVALIDARG;
        // The address is asked before the window shows, so that only a web address is ever opened.
        IOVIXString* Given = nullptr;
        const HRESULT Asked = Events->GetURL(&Given);
        const auto Answer = TInterfacePtr<IOVIXString>::Attach(Given);
        if (ApiFailed(Asked)) return E_INVALIDARG;
        const UnicodeString URL = OVIXStringToString(Answer.get());
        if (!IsWebAddress(URL)) return E_INVALIDARG;
        const auto Authorized = [Events](const UnicodeString& ARequestLine, UnicodeString& AErrorText) {
            try {
                IOVIXString* Given = nullptr;
                const HRESULT Processed = Events->ProcessAnswer(CreateOVIXString(ARequestLine).get(), &Given);
                const auto ErrorText = TInterfacePtr<IOVIXString>::Attach(Given);
                if (ApiFailed(Processed)) throw EAuthorizationError(OVIXStringToString(ErrorText.get()));
            } catch (const EAuthorizationError& E) {
                AErrorText = E.Message();
            } catch (...) {
                TOVIXCore::HandlePluginException();
                AErrorText = u"Authorization failed";
            }
        };
        const bool Confirmed = TZOLAuthDialog::Execute(FindControl(AOwnerWnd), Authorized, [URL] { return URL; },
                                                       OVIXStringToString(ACaption), OVIXStringToString(AText));
        return Confirmed ? S_OK : E_FAIL;
    });
}

// ---- Pickers ----

HRESULT TOVIXUIColorPickerDialog::Execute(HWND AOwnerWnd, IOVIXString* ACaption, Integer AFlags, Cardinal* AColor)
{
    return DialogCall([&]() -> HRESULT {
        Integer Value = 0;
        HRESULT Result;
        if (!TryReadInt32Param(AColor, Value, Result)) return Result;
        TAlphaColor Color = TAlphaColor(Cardinal(Value));
        if (!TZOLColorPickerDialog::Execute(Color, (AFlags & 1) != 0, AOwnerWnd, OVIXStringToString(ACaption),
                                            nullptr))
            return E_FAIL;
        return WriteInt32Param(AColor, Integer(Cardinal(Color)));
    });
}

HRESULT TOVIXUIFontPickerDialog::Execute(HWND AOwnerWnd, Integer, Integer, IOVIXUIFont* AFont)
{
    return DialogCall([&]() -> HRESULT {
        TObject* Font = nullptr;
        if (const HRESULT Result = GetObjectFromInterface(AFont, TFont::StaticClass(), Font, false); ApiFailed(Result))
            return Result;
        return TZOLFontPickerDialog::Execute(static_cast<TFont*>(Font), AOwnerWnd, nullptr) ? S_OK : E_FAIL;
    });
}

// ---- Files and folders ----

TOVIXUIFileDialogs::~TOVIXUIFileDialogs()
{
    delete FDialog;
}

TZOLFileDialog* TOVIXUIFileDialogs::Prepare(IOVIXString* ACaption, IOVIXString* AFilter, bool AMultiSelect)
{
    if (!FDialog) FDialog = TZOLFileDialog::Create(nullptr);
    FDialog->SetTitle(OVIXStringToString(ACaption));
    FDialog->SetFilter(OVIXStringToString(AFilter));
    FDialog->SetFilterIndex(0);
    TZOLFileDialogOptions Options = zoDefaultFileDialogOptions;
    if (AMultiSelect) Options.Include(TZOLFileDialogOption::ofAllowMultiSelect);
    FDialog->SetOptions(Options);
    FDialog->SetFileName({});
    return FDialog;
}

HRESULT TOVIXUIFileDialogs::ExecuteOpenDialog(HWND AOwnerWnd, IOVIXString* ACaption, IOVIXString* AFilter,
                                              IOVIXString** AFileName)
{
    return DialogCall([&]() -> HRESULT {
        if (!AFileName) return E_POINTER;
        *AFileName = nullptr;
        TZOLFileDialog* Dialog = Prepare(ACaption, AFilter, false);
        if (!Dialog->Execute(false, OVIXUIDialogOwner(AOwnerWnd))) return E_FAIL;
        *AFileName = CreateOVIXString(Dialog->FileName()).Detach();
        return S_OK;
    });
}

HRESULT TOVIXUIFileDialogs::ExecuteOpenDialog2(HWND AOwnerWnd, IOVIXString* ACaption, IOVIXString* AFilter,
                                               IOVIXObjectList** AFileNames)
{
    return DialogCall([&]() -> HRESULT {
        if (!AFileNames) return E_POINTER;
        *AFileNames = nullptr;
        TZOLFileDialog* Dialog = Prepare(ACaption, AFilter, true);
        if (!Dialog->Execute(false, OVIXUIDialogOwner(AOwnerWnd))) return E_FAIL;
        *AFileNames = StringList(Dialog->Files()).Detach();
        return S_OK;
    });
}

HRESULT TOVIXUIFileDialogs::ExecuteSaveDialog(HWND AOwnerWnd, IOVIXString* ACaption, IOVIXString* AFilter,
                                              IOVIXString** AFileName, Integer* AFilterIndex)
{
    return DialogCall([&]() -> HRESULT {
        if (!AFileName || !AFilterIndex) return E_POINTER;
        TZOLFileDialog* Dialog = Prepare(ACaption, AFilter, false);
        Dialog->SetFileName(OVIXStringToString(*AFileName));
        if (!Dialog->Execute(true, OVIXUIDialogOwner(AOwnerWnd))) return E_FAIL;
        Replace(AFileName, CreateOVIXString(Dialog->FileName()));
        *AFilterIndex = std::max(Dialog->FilterIndex() - 1, 0);
        return S_OK;
    });
}

HRESULT TOVIXUIFileDialogs::Execute(HWND AOwnerWnd, Integer AFlags, IOVIXString* ADefaultPath,
                                    IOVIXObjectList** AFolders)
{
    return DialogCall([&]() -> HRESULT {
        if (!AFolders) return E_POINTER;
        *AFolders = nullptr;
        TZOLFolderBrowserOptions Options;
        if (AFlags & 1) Options.Include(TZOLFolderBrowserOption::fboShowPath);
        if (AFlags & 2) Options.Include(TZOLFolderBrowserOption::fboMultiSelect);
        TZOLSearchPaths Paths;
        bool Recursive = false;
        if (!TZOLFolderBrowser::Execute(OVIXStringToString(ADefaultPath), &Paths, Recursive, Options,
                                        OVIXUIDialogOwner(AOwnerWnd), {}) ||
            Paths.GetCount() == 0)
            return E_FAIL;
        std::unique_ptr<TZOLStringList> Folders(TZOLStringList::Create());
        for (Integer I = 0; I < Paths.GetCount(); ++I) Folders->Add(Paths.GetPath(I));
        *AFolders = StringList(Folders.get()).Detach();
        return S_OK;
    });
}

// ---- Input ----

HRESULT TOVIXUIInputDialog::Execute(HWND AOwnerWnd, IOVIXString* ACaption, IInterface* AEventsHandler,
                                    IOVIXString* APrompt, Variant* AValue)
{
    return DialogCall([&]() -> HRESULT {
        if (!AValue) return E_INVALIDARG;
        if (!ValuesAccessible(AValue, 1)) return E_POINTER;
        return Run(AOwnerWnd, ACaption, AEventsHandler, {OVIXStringToString(APrompt)}, AValue);
    });
}

HRESULT TOVIXUIInputDialog::Execute2(HWND AOwnerWnd, IOVIXString* ACaption, IInterface* AEventsHandler,
                                     IOVIXObjectList* APrompts, Variant* AValues, Integer ACount)
{
    return DialogCall([&]() -> HRESULT {
        if (!APrompts || !AValues || ACount < 1 || ACount > OVIXUIMaxInputValues || APrompts->GetCount() != ACount)
            return E_INVALIDARG;
        if (!ValuesAccessible(AValues, ACount)) return E_POINTER;
        std::vector<UnicodeString> Prompts;
        for (Integer I = 0; I < ACount; ++I) {
            TInterfacePtr<IInterface> Item;
            (void)APrompts->GetObject(I, IInterface::IID, Item.ReleaseAndGetAddressOf());
            Prompts.push_back(OVIXStringToString(Item.get()));
        }
        return Run(AOwnerWnd, ACaption, AEventsHandler, Prompts, AValues);
    });
}

HRESULT TOVIXUIInputDialog::Run(HWND AOwnerWnd, IOVIXString* ACaption, IInterface* AEventsHandler,
                                const std::vector<UnicodeString>& APrompts, Variant* AValues)
{
    std::vector<Variant> Values(AValues, AValues + APrompts.size());
    TInterfacePtr<IOVIXUIInputDialogEvents> Events;
    TZOLInputQueryValidateEvent Validate;
    if (Supports(AEventsHandler, Events)) {
        Validate = [Events](TObject*, Integer AIndex, const UnicodeString& AValue, bool& AValid) {
            try {
                AValid = ApiSucceeded(Events->Validate(Variant(AValue), AIndex));
            } catch (...) {
                TOVIXCore::HandlePluginException();
                AValid = false;
            }
        };
    }
    if (!TZOLInputQueryDialog::ExecuteEx(OVIXStringToString(ACaption), APrompts, Values,
                                         OVIXUIDialogOwner(AOwnerWnd), Validate))
        return E_FAIL;
    std::copy(Values.begin(), Values.end(), AValues);
    return S_OK;
}

// ---- Message box ----

HRESULT TOVIXUIMessageBox::Execute(HWND AOwnerWnd, IOVIXString* ACaption, IOVIXString* AText, Integer AFlags)
{
    return DialogCall([&]() -> HRESULT {
        if (!AText) return E_INVALIDARG;
        return ShowMessageDialog(OVIXUIDialogOwner(AOwnerWnd), OVIXStringToString(AText),
                                 OVIXStringToString(ACaption), UINT(AFlags) & KnownMessageBoxFlags);
    });
}

// ---- Progress ----

TOVIXUIProgressDialog::TOVIXUIProgressDialog(IInterface* AEventsHandler)
{
    (void)Supports(AEventsHandler, FEvents);
}

void TOVIXUIProgressDialog::BeforeDestruction()
{
    TZOLMainThread::Unsubscribe(this);
    TZOLMainThread::RunProc([this] { CloseForm(); }, true, this);
    inherited::BeforeDestruction();
}

void TOVIXUIProgressDialog::CloseForm()
{
    if (!FForm) return;
    FForm->OnCancel = nullptr;
    std::exchange(FForm, nullptr)->Release();
}

void TOVIXUIProgressDialog::Canceled(TObject*)
{
    try {
        FEvents->OnCanceled(static_cast<IOVIXUIProgressDialog*>(this));
    } catch (...) {
        TOVIXCore::HandlePluginException();
    }
}

HRESULT TOVIXUIProgressDialog::Show()
{
    HRESULT Result = S_OK;
    TZOLMainThread::RunProc(
        [&] {
            if (FForm) {
                Result = E_UNEXPECTED;
                return;
            }
            Result = ApiBarrier([&] {
                FForm = TZOLProgressDialog::Create(nullptr);
                FForm->SetCaptionText(FCaption);
                FForm->SetCaption(FCaption);
                FForm->SetDefaultMessageText(FText);
                if (FShowOnTaskbar) FForm->SetShowInTaskBar(TShowInTaskbar::stAlways);
                if (FEvents) FForm->OnCancel = TNotifyEvent(this, &TOVIXUIProgressDialog::Canceled);
                FForm->Show();
                return S_OK;
            });
        },
        true, this);
    return Result;
}

HRESULT TOVIXUIProgressDialog::Progress(Int64 APosition, Int64 ATotal, IOVIXString* AText)
{
    const UnicodeString Text = OVIXStringToString(AText);
    HRESULT Result = S_OK;
    TZOLMainThread::RunProc(
        [&] {
            if (!FForm) {
                Result = E_UNEXPECTED;
                return;
            }
            FPosition = APosition;
            FTotal = ATotal;
            FProgressText = Text;
            FForm->Progress(FPosition, FTotal, FProgressText);
        },
        true, this);
    return Result;
}

HRESULT TOVIXUIProgressDialog::Close()
{
    HRESULT Result = S_OK;
    TZOLMainThread::RunProc(
        [&] {
            if (!FForm)
                Result = E_UNEXPECTED;
            else
                CloseForm();
        },
        true, this);
    return Result;
}

void TOVIXUIProgressDialog::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    switch (APropertyID) {
    case 1: AValue = Variant(FCaption); return;
    case 2: AValue = Variant(FText); return;
    case 3: AValue = Variant(FShowOnTaskbar ? 1 : 0); return;
    default: inherited::DoGetValueAsVariant(APropertyID, AValue, AResult);
    }
}

void TOVIXUIProgressDialog::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult)
{
    switch (APropertyID) {
    case 1: FCaption = AValue.AsString(); return;
    case 2: FText = AValue.AsString(); return;
    case 3: FShowOnTaskbar = AValue.AsInteger() != 0; return;
    default: inherited::DoSetValueAsVariant(APropertyID, AValue, AResult);
    }
}
