/*
 * Keeps a plug-in's folder list: the folders are the children of the list control's root node,
 * each with a flag for its subfolders. The calls that return an HRESULT check access and arguments
 * first and touch the list inside ApiBarrier. Between BindEvents and UnbindEvents the list's
 * modified event is passed on to the plug-in as a change.
 */
#include "OVIX.UI.PathChooser.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.SearchPathList.h"
#include "OVIX.Strings.h"
#include "OVIX.UI.Service.h"

RTL_DEFINE_CLASS(TOVIXUIPathChooser);

namespace {

// Runs while the program's statics are set up, so the class is registered without a call from
// elsewhere.
[[maybe_unused]] const bool Registered = [] {
    TOVIXCoreServiceUI::RegisterControlClass(IOVIXUIPathChooser::IID, [](IInterface* AEventsHandler,
                                                                         TComponent* AOwner) {
        return TInterfacePtr<IInterface>(
            static_cast<IOVIXUIPathChooser*>(TOVIXUIPathChooser::Create(AEventsHandler, AOwner)));
    });
    return true;
}();

} // namespace

TOVIXSearchPathList* TOVIXUIPathChooser::PathList()
{
    return static_cast<TOVIXSearchPathList*>(Control());
}

TComponent* TOVIXUIPathChooser::CreateComponent(TComponent* AOwner)
{
    return TOVIXSearchPathList::Create(AOwner);
}

void TOVIXUIPathChooser::MapProperties()
{
    inherited::MapProperties();
    MapIds({{31, u"ShowColumns"}}, Control());
}

void TOVIXUIPathChooser::BindEvents()
{
    inherited::BindEvents();
    PathList()->SetOnModified(TNotifyEvent(this, &TOVIXUIPathChooser::Modified));
}

void TOVIXUIPathChooser::UnbindEvents()
{
    PathList()->SetOnModified(nullptr);
    inherited::UnbindEvents();
}

bool TOVIXUIPathChooser::ValidIndex(Integer AIndex)
{
    // With three folders 0 to 2 pass, while -1 and 3 fail; an empty list refuses every index.
    return AIndex >= 0 && AIndex < PathList()->RootNode()->GetChildrenCount();
}

HRESULT TOVIXUIPathChooser::AddPath(IOVIXString* APath, Integer ARecursive)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    UnicodeString Path;
    if (!APath || !TryOVIXStringToString(APath, Path)) return E_INVALIDARG;
    return ApiBarrier([&] {
        // Any nonzero flag counts as set, so the -1 answered by GetPath can be passed back.
        PathList()->AddPath(Path, ARecursive != 0);
        return S_OK;
    });
}

HRESULT TOVIXUIPathChooser::Clear()
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    return ApiBarrier([&] {
        PathList()->RootNode()->DeleteChildren();
        return S_OK;
    });
}

HRESULT TOVIXUIPathChooser::DeletePath(Integer AIndex)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    if (!ValidIndex(AIndex)) return E_INVALIDARG;
    return ApiBarrier([&] {
        delete PathList()->RootNode()->GetChild(AIndex);
        return S_OK;
    });
}

HRESULT TOVIXUIPathChooser::GetPath(Integer AIndex, IOVIXString** APath, Integer* ARecursive)
{
    // Checked and cleared before the access test, so a later refusal leaves nil and 0 behind.
    if (!APath || !ARecursive) return E_POINTER;
    *APath = nullptr;
    *ARecursive = 0;
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    if (!ValidIndex(AIndex)) return E_INVALIDARG;
    return ApiBarrier([&] {
        TZOLTreeListNode* Node = PathList()->RootNode()->GetChild(AIndex);
        *APath = CreateOVIXString(Node->GetValue(0)).Detach();
        *ARecursive = Node->Tag != 0 ? -1 : 0;
        return S_OK;
    });
}

Integer TOVIXUIPathChooser::GetPathCount()
{
    HRESULT Result;
    // A refusal is -1, which no real count can be.
    if (!CheckAccess(Result)) return -1;
    return PathList()->RootNode()->GetChildrenCount();
}
