/*
 * Translates the component's settings into a portal request in UTF-8, then pumps the application's
 * messages until the call has a result or the application terminates. The outcome is an exception
 * when there is no portal, false when nothing was chosen, or the files appended to the component.
 * Filter indexes are one-based in the component and zero-based in the request, and are shifted on
 * the way in and out.
 */
#include "ZOL.UI.Dialogs.Impl.Portal.h"

#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Application.h"
#include "UI.MessageQueue.h"

#include "OS.FileChooser.h"

#include "RTL.Encoding.h"

RTL_REGISTER_CLASS(TZOLFileDialogPortalImpl);

namespace {

constexpr const char16_t* SNoPortal =
    u"The file dialog cannot be shown: %s. It needs a desktop portal with a file "
    u"chooser (xdg-desktop-portal) on the session bus.";

// The portal's filters: the pairs with their masks, "*.*" meaning every file.
std::vector<TFileChooserFilter> PortalFilters(UnicodeStringView AFilter)
{
    std::vector<TFileChooserFilter> Result;
    for (const TZOLFileDialogFilter& Pair : zoSplitFileDialogFilter(AFilter)) {
        TFileChooserFilter& Filter = Result.emplace_back();
        Filter.Name = UTF8Encode(Pair.Name);
        std::vector<UnicodeString> Masks;
        zoSplitString(Pair.Masks, u";", Masks, zoSplitTrim | zoSplitSkipEmpty);
        for (const UnicodeString& Mask : Masks)
            Filter.Patterns.push_back(Mask == u"*.*" ? std::string("*") : UTF8Encode(Mask));
    }
    return Result;
}

} // namespace

bool TZOLFileDialogPortalImpl::Execute(HWND)
{
    TZOLFileDialog* D = Dialog();
    TFileChooserRequest Request;
    Request.Save = Save();
    Request.Title = UTF8Encode(!D->Title().empty() ? D->Title() : Save() ? u"Save As" : u"Open");
    Request.Multiple = D->Options().Contains(TZOLFileDialogOption::ofAllowMultiSelect);
    Request.Filters = PortalFilters(D->Filter());
    // The first filter, FilterIndex 1, becomes 0; a FilterIndex of 0 becomes -1.
    Request.CurrentFilter = D->FilterIndex() - 1;
    UnicodeString Folder = InitialFolder();
    if (!D->FileName().empty()) {
        Request.CurrentName = UTF8Encode(zoExtractFileName(D->FileName()));
        // The folder in FileName counts only when InitialFolder gives none.
        if (Folder.empty()) Folder = zoExtractFilePath(D->FileName());
    }
    Request.CurrentFolder = UTF8Encode(Folder);

    // The answer wakes the loop with a message.
    TApplication* App = Application();
    const HWND Wake = App->Handle();
    // Without this message HandleMessage could go on waiting for input after the answer has come.
    // The handle is captured by value, so the callback uses no local of this method.
    TFileChooserCall Call(Request, [Wake] { PostMessage(Wake, WM_NULL, 0, 0); });
    while (Call.Result().Status == TFileChooserStatus::fcsPending && !App->Terminated())
        App->HandleMessage();
    const TFileChooserResult Result = Call.Result();
    if (Result.Status == TFileChooserStatus::fcsNoPortal)
        throw EZOLFileDialogError(SNoPortal, {UTF8ToString(Result.Error)});
    // Also reached with the status still pending, when the application terminated during the wait;
    // that counts as a cancel.
    if (Result.Status != TFileChooserStatus::fcsChosen || Result.Files.empty()) return false;

    // "txt;log" gives "txt"; without a semicolon find returns npos and substr takes the whole
    // text.
    const UnicodeString FirstDefault = DefaultExtension().substr(0, DefaultExtension().find(u';'));
    for (const std::string& File : Result.Files) {
        UnicodeString Name = UTF8ToString(File);
        // With "txt", a saved "notes" becomes "notes.txt", while "notes.md" keeps its extension.
        if (Save() && !FirstDefault.empty() && FirstDefault != u"*" && zoExtractFileExt(Name).empty())
            Name += u"." + FirstDefault;
        D->Files()->Add(Name);
    }
    if (Result.Filter >= 0) D->SetFilterIndex(Result.Filter + 1);
    return true;
}
