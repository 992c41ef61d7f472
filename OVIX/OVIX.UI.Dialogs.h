#pragma once

// The standard dialogs for plug-ins: each object adapts a plug-in call to one of the library's dialogs.
// All but the progress dialog are shared objects of the GUI service, run modally and answer
// E_ACCESSDENIED off the main thread; what a plug-in hands in is read through the bounded readers, and
// an exception raised on the way ends the call with E_UNEXPECTED.

#include "OVIX.API.UI.h"
#include "OVIX.Adapters.h"

#include "RTL.Exceptions.h"

class TZOLFileDialog;
class TZOLProgressDialog;

// A failed answer of the authorization dialog's handler.
RTL_DECLARE_EXCEPTION(EAuthorizationError, Exception);

// At most this many values in one input dialog.
inline constexpr Integer OVIXUIMaxInputValues = 64;

// The owner rule of the file, folder, input and message dialogs: AOwnerWnd, or the active or main form's
// window for none.
[[nodiscard]] HWND OVIXUIDialogOwner(HWND AOwnerWnd);

class TOVIXUIAuthDialog final : public TImplements<TInterfacedObjectEx, IOVIXUIAuthDialog>
{
    RTL_CLASS(TOVIXUIAuthDialog, TInterfacedObjectEx)
public:
    TOVIXUIAuthDialog() = default;

    // E_INVALIDARG without IOVIXUIAuthDialogEvents, and for an address that is not http or https
    // (asked before the window shows).
    HRESULT Execute(HWND AOwnerWnd, IOVIXString* ACaption, IOVIXString* AText, IInterface* AEventsHandler) override;
};

class TOVIXUIColorPickerDialog final : public TImplements<TInterfacedObjectEx, IOVIXUIColorPickerDialog>
{
    RTL_CLASS(TOVIXUIColorPickerDialog, TInterfacedObjectEx)
public:
    TOVIXUIColorPickerDialog() = default;

    HRESULT Execute(HWND AOwnerWnd, IOVIXString* ACaption, Integer AFlags, Cardinal* AColor) override;
};

class TOVIXUIFontPickerDialog final : public TImplements<TInterfacedObjectEx, IOVIXUIFontPickerDialog>
{
    RTL_CLASS(TOVIXUIFontPickerDialog, TInterfacedObjectEx)
public:
    TOVIXUIFontPickerDialog() = default;

    HRESULT Execute(HWND AOwnerWnd, Integer AReserved1, Integer AReserved2, IOVIXUIFont* AFont) override;
};

// One file dialog, made on first use and kept, so that its last folder carries over.
class TOVIXUIFileDialogs final
    : public TImplements<TInterfacedObjectEx, IOVIXUIFileDialogs, IOVIXUIBrowseFolderDialog>
{
    RTL_CLASS(TOVIXUIFileDialogs, TInterfacedObjectEx)
public:
    TOVIXUIFileDialogs() = default;
    ~TOVIXUIFileDialogs() override;

    // IOVIXUIFileDialogs: the out values only when confirmed.
    HRESULT ExecuteOpenDialog(HWND AOwnerWnd, IOVIXString* ACaption, IOVIXString* AFilter,
                              IOVIXString** AFileName) override;
    HRESULT ExecuteOpenDialog2(HWND AOwnerWnd, IOVIXString* ACaption, IOVIXString* AFilter,
                               IOVIXObjectList** AFileNames) override;
    HRESULT ExecuteSaveDialog(HWND AOwnerWnd, IOVIXString* ACaption, IOVIXString* AFilter, IOVIXString** AFileName,
                              Integer* AFilterIndex) override;
    // IOVIXUIBrowseFolderDialog
    HRESULT Execute(HWND AOwnerWnd, Integer AFlags, IOVIXString* ADefaultPath, IOVIXObjectList** AFolders) override;

private:
    // The shared dialog set up for a run.
    TZOLFileDialog* Prepare(IOVIXString* ACaption, IOVIXString* AFilter, bool AMultiSelect);

    TZOLFileDialog* FDialog = nullptr;
};

class TOVIXUIInputDialog final : public TImplements<TInterfacedObjectEx, IOVIXUIInputDialog>
{
    RTL_CLASS(TOVIXUIInputDialog, TInterfacedObjectEx)
public:
    TOVIXUIInputDialog() = default;

    HRESULT Execute(HWND AOwnerWnd, IOVIXString* ACaption, IInterface* AEventsHandler, IOVIXString* APrompt,
                    Variant* AValue) override;
    // E_INVALIDARG unless the prompts and values are given and their counts agree (1..64); E_POINTER
    // when the values cannot be read and written.
    HRESULT Execute2(HWND AOwnerWnd, IOVIXString* ACaption, IInterface* AEventsHandler, IOVIXObjectList* APrompts,
                     Variant* AValues, Integer ACount) override;

private:
    HRESULT Run(HWND AOwnerWnd, IOVIXString* ACaption, IInterface* AEventsHandler,
                const std::vector<UnicodeString>& APrompts, Variant* AValues);
};

class TOVIXUIMessageBox final : public TImplements<TInterfacedObjectEx, IOVIXUIMessageDialog>
{
    RTL_CLASS(TOVIXUIMessageBox, TInterfacedObjectEx)
public:
    TOVIXUIMessageBox() = default;

    // The button code as the result; only the known flag bits reach the dialog.
    HRESULT Execute(HWND AOwnerWnd, IOVIXString* ACaption, IOVIXString* AText, Integer AFlags) override;
};

// Any thread: Show, Progress and Close run on the main thread and wait for it. Destroying the object
// closes its window and drops its calls still queued.
class TOVIXUIProgressDialog final : public TOVIXPropertyListOf<TOVIXSimpleObjectAdapter, IOVIXUIProgressDialog>
{
    RTL_CLASS(TOVIXUIProgressDialog, TOVIXSimpleObjectAdapter)
public:
    explicit TOVIXUIProgressDialog(IInterface* AEventsHandler);
    void BeforeDestruction() override;

    // The window, nil while hidden; main thread only.
    [[nodiscard]] TZOLProgressDialog* Form() const { return FForm; }

    HRESULT Close() override;
    HRESULT Progress(Int64 APosition, Int64 ATotal, IOVIXString* AText) override;
    HRESULT Show() override;

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;

private:
    void CloseForm();
    void Canceled(TObject* Sender);

    TInterfacePtr<IOVIXUIProgressDialogEvents> FEvents;
    TZOLProgressDialog* FForm = nullptr;
    bool FShowOnTaskbar = false;
    UnicodeString FCaption;
    UnicodeString FText;
    Int64 FPosition = 0;
    Int64 FTotal = 0;
    UnicodeString FProgressText;
};
