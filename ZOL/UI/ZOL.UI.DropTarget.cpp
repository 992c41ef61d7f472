/*
 * Lets several drop targets share one windowed control by putting a reference-counted hook on its
 * window procedure and passing the platform's drag calls to the target under the cursor. Setting a
 * target control registers the component with the control's hook, which is found or made through
 * one map. DragEnter stores the data object, DragOver picks the current target and DragLeave
 * clears both; Drop ends in DragLeave too. The component's data readers go back through the hook
 * to that stored object, so they give data only during a drag. When the last target goes, the hook
 * gives the control back.
 */
#include "ZOL.UI.DropTarget.h"

#include "UI.Input.h"
#include "UI.Monitors.h"
#include "UI.Timers.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.Clipboard.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Shell.h"

#include "RTL.Strings.h"

#include <map>
#include <memory>

RTL_PUBLISH(TZOLDropTargetOptions)
{
    P.Property(u"AllowURLsInFiles", &TZOLDropTargetOptions::AllowURLsInFiles,
               &TZOLDropTargetOptions::SetAllowURLsInFiles)
        .Default(true);
    P.Property(u"ExpandShortcuts", &TZOLDropTargetOptions::ExpandShortcuts,
               &TZOLDropTargetOptions::SetExpandShortcuts)
        .Default(true);
    P.Property(u"MimeTypes", &TZOLDropTargetOptions::MimeTypes, &TZOLDropTargetOptions::SetMimeTypes);
}
RTL_DEFINE_CLASS(TZOLDropTargetHook);
RTL_DEFINE_CLASS(TZOLDropTargetHookImpl);
RTL_PUBLISH(TZOLDropTarget)
{
    P.Property(u"Options", &TZOLDropTarget::Options, &TZOLDropTarget::SetOptions);
    P.Property(u"Target", &TZOLDropTarget::Target, &TZOLDropTarget::SetTarget);
    P.Property(u"OnDrop", &TZOLDropTarget::OnDrop, &TZOLDropTarget::OnDrop);
    P.Property(u"OnEnter", &TZOLDropTarget::OnEnter, &TZOLDropTarget::OnEnter);
    P.Property(u"OnLeave", &TZOLDropTarget::OnLeave, &TZOLDropTarget::OnLeave);
    P.Property(u"OnOver", &TZOLDropTarget::OnOver, &TZOLDropTarget::OnOver);
    P.Property(u"OnScroll", &TZOLDropTarget::OnScroll, &TZOLDropTarget::OnScroll);
}

namespace {

// Compares the whole value, not single bits: a mask such as copy and move together (1 | 2 = 3)
// equals neither constant and gives daCopy, as does zero. DragOver and Drop therefore test for
// zero on their own.
TZOLDropAction ActionOf(Cardinal AEffect)
{
    return AEffect == DROPEFFECT_MOVE   ? TZOLDropAction::daMove
           : AEffect == DROPEFFECT_LINK ? TZOLDropAction::daLink
                                        : TZOLDropAction::daCopy;
}

Cardinal EffectOf(TZOLDropAction AAction)
{
    return AAction == TZOLDropAction::daMove   ? DROPEFFECT_MOVE
           : AAction == TZOLDropAction::daLink ? DROPEFFECT_LINK
                                               : DROPEFFECT_COPY;
}

// Created on first use, freed when it becomes empty.
std::map<TWinControl*, TZOLDropTargetHook*>*& Hooks()
{
    static std::map<TWinControl*, TZOLDropTargetHook*>* Map = nullptr;
    return Map;
}

// Reads a file list from the format's block; nil when there is none.
TZOLStringList* FileListOf(TZOLDropTarget* ATarget, Word AFormat, bool& AFound)
{
    // AFound tells whether the format was there at all, apart from whether it could be read.
    // GetFiles needs both: a format that is present but unreadable ends its search instead of
    // passing on to the next one.
    TStgMedium Medium;
    AFound = ATarget->GetData(AFormat, Medium);
    TZOLStringList* List = nullptr;
    if (AFound && !zoMediumToFileList(Medium, List)) List = nullptr;
    ReleaseStgMedium(Medium);
    return List;
}

} // namespace

// ---- TZOLDropTargetOptions ----

TZOLDropTargetOptions::TZOLDropTargetOptions() : FMimeTypes(TZOLStringList::Create()) {}

TZOLDropTargetOptions::~TZOLDropTargetOptions()
{
    delete FMimeTypes;
}

void TZOLDropTargetOptions::Assign(TPersistent* Source)
{
    if (auto* Other = dynamic_cast<TZOLDropTargetOptions*>(Source)) {
        FAllowURLsInFiles = Other->FAllowURLsInFiles;
        FExpandShortcuts = Other->FExpandShortcuts;
        FMimeTypes->Assign(Other->FMimeTypes);
        return;
    }
    inherited::Assign(Source);
}

// Fills the list the options already own instead of storing Value, so a pointer got from
// MimeTypes() stays valid and the caller keeps its own list.
void TZOLDropTargetOptions::SetMimeTypes(TZOLStringList* Value)
{
    FMimeTypes->Assign(Value);
}

// ---- TZOLDropTargetHook ----

TZOLDropTargetHook::TZOLDropTargetHook(TWinControl* AControl)
    : FControl(AControl), FSavedWindowProc(AControl->WindowProc),
      FTargets(TZOLListOf<TInterfacePtr<IZOLDropTarget>>::Create())
{
    FControl->WindowProc = TWndMethod(this, &TZOLDropTargetHook::WndProc);
}

TZOLDropTargetHook::~TZOLDropTargetHook()
{
    Detach();
    FHintWindow.reset();
    delete FTargets;
}

void TZOLDropTargetHook::Detach()
{
    if (!FControl) return;
    SetRegistered(false);
    if (std::map<TWinControl*, TZOLDropTargetHook*>*& Map = Hooks()) {
        Map->erase(FControl);
        if (Map->empty()) {
            delete Map;
            Map = nullptr;
        }
    }
    FControl->WindowProc = FSavedWindowProc;
    FControl = nullptr;
}

void TZOLDropTargetHook::WndProc(TMessage& Message)
{
    FSavedWindowProc(Message);
    if (Message.Msg == WM_CREATE) {
        // The flag may still be true from the old window, as SetRegistered(false) leaves it alone
        // once the handle is gone. Without this reset the next call would see no change and the
        // new window would not be registered.
        FRegistered = false;
        SetRegistered(true);
    } else if (Message.Msg == WM_DESTROY)
        SetRegistered(false);
}

void TZOLDropTargetHook::SetRegistered(bool AValue)
{
    if (AValue == FRegistered || !FControl || !FControl->HandleAllocated()) return;
    FRegistered = AValue;
    Register(FControl->Handle(), AValue);
}

void TZOLDropTargetHook::SetCurrentTarget(IZOLDropTarget* ATarget)
{
    if (FCurrentTarget.get() == ATarget) return;
    // The current target is cleared before Leave runs, so a handler that asks for it sees none,
    // and Old holds a reference until the call is over.
    if (const TInterfacePtr<IZOLDropTarget> Old = std::exchange(FCurrentTarget, nullptr)) Old->Leave();
    FCurrentTarget = ATarget;
    if (FCurrentTarget) FCurrentTarget->Enter();
}

void TZOLDropTargetHook::ShowHint(const UnicodeString& AHint)
{
    if (AHint.empty()) {
        FHintWindow.reset();
        return;
    }
    if (!FHintWindow && HintWindowFactory) FHintWindow = HintWindowFactory();
    if (!FHintWindow) return;
    TPoint Cursor;
    GetCursorPos(Cursor);
    // Offset by the cursor's size to keep the hint clear of it: with the cursor at (100, 200) and
    // a size of 32 by 32, the hint's corner is at (132, 232).
    FHintWindow->ShowHintAt(AHint,
                            Cursor + TPoint{GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR)});
}

// ---- TZOLDropTargetHookImpl ----

void TZOLDropTargetHookImpl::Register(HWND AHandle, bool AValue)
{
    // Failures of the registration are not reported.
    if (AValue)
        (void)RegisterDragDrop(AHandle, this);
    else
        (void)RevokeDragDrop(AHandle);
}

bool TZOLDropTargetHookImpl::GetData(Word AFormat, TStgMedium& AMedium)
{
    AMedium = TStgMedium();
    if (!FDataObject) return false;
    if (FDataObject->GetData(zoMakeFormatEtc(AFormat), AMedium) == S_OK && AMedium.tymed == TYMED_HGLOBAL &&
        AMedium.hGlobal)
        return true;
    // A call may succeed and still give another kind of storage, such as a stream. That medium is
    // freed here, so a caller that gets false has nothing to release.
    ReleaseStgMedium(AMedium);
    return false;
}

bool TZOLDropTargetHookImpl::HasFormat(Word AFormat)
{
    return FDataObject && FDataObject->QueryGetData(zoMakeFormatEtc(AFormat)) == S_OK;
}

bool TZOLDropTargetHookImpl::IsFromOtherProgram()
{
    return FDataObject && DataObjectFromOtherProgram(FDataObject.get());
}

// Only keeps the data object, for GetData and HasFormat to use. No target is entered yet, since
// the first DragOver does the hit test, and the effect stays as it came in.
HRESULT TZOLDropTargetHookImpl::DragEnter(IDataObject* dataObj, Cardinal, TPoint, Cardinal&)
{
    FDataObject = dataObj;
    return S_OK;
}

HRESULT TZOLDropTargetHookImpl::DragOver(Cardinal grfKeyState, TPoint pt, Cardinal& pdwEffect)
{
    // The effect that comes in sets the starting values of Allow and Action, and the target may
    // change both. For example 2 (move) starts as daMove; if OnOver switches to daLink, 4 (link)
    // goes back.
    bool Allow = pdwEffect != 0;
    TZOLDropAction Action = ActionOf(pdwEffect);
    const TShiftState Shift = KeysToShiftState(grfKeyState & 0xFFFF);
    UnicodeString Hint;
    IZOLDropTarget* Under = nullptr;
    for (Integer I = Targets()->Count() - 1; I >= 0 && !Under; --I)
        if (Targets()->Items(I)->IsTargetAtPoint(pt)) Under = Targets()->Items(I).get();
    SetCurrentTarget(Under);
    if (CurrentTarget())
        CurrentTarget()->Over(Shift, pt, Hint, Allow, Action);
    else
        Allow = false;
    // Hint starts empty on each call, so a target has to set it every time or the hint window goes
    // away.
    ShowHint(Hint);
    pdwEffect = Allow ? EffectOf(Action) : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT TZOLDropTargetHookImpl::DragLeave()
{
    ShowHint({});
    // The target leaves while the data object is still held, so its OnLeave handler can read the
    // data a last time.
    SetCurrentTarget(nullptr);
    FDataObject = nullptr;
    return S_OK;
}

// The target is the one the last DragOver chose; there is no new hit test, and the data comes from
// the object stored by DragEnter, not from the first argument. The call ends in DragLeave, so a
// target gets Leave after its Drop, and pdwEffect is left unchanged.
HRESULT TZOLDropTargetHookImpl::Drop(IDataObject*, Cardinal grfKeyState, TPoint pt, Cardinal& pdwEffect)
{
    if (FDataObject && pdwEffect != 0) {
        ShowHint({});
        if (const TInterfacePtr<IZOLDropTarget> Target = CurrentTarget())
            Target->Drop(KeysToShiftState(grfKeyState & 0xFFFF), pt, ActionOf(pdwEffect));
    }
    return DragLeave();
}

// ---- TZOLDropTargetHookManager ----

TInterfacePtr<IZOLDropTargetHook> TZOLDropTargetHookManager::Register(TWinControl* AControl,
                                                                      IZOLDropTarget* ATarget)
{
    TZOLDropTargetHook* Hook = HookOf(AControl);
    if (!Hook) {
        Hook = TZOLDropTargetHookImpl::Create(AControl);
        if (!Hooks()) Hooks() = new std::map<TWinControl*, TZOLDropTargetHook*>;
        Hooks()->emplace(AControl, Hook);
    }
    // The map holds bare pointers and owns nothing. This reference is what keeps a new hook alive
    // until the caller stores the result.
    const TInterfacePtr<IZOLDropTargetHook> Result(Hook);
    Hook->Targets()->Add(ATarget);
    Hook->SetRegistered(true);
    return Result;
}

void TZOLDropTargetHookManager::Unregister(IZOLDropTargetHook* AHook, IZOLDropTarget* ATarget)
{
    auto* Hook = dynamic_cast<TZOLDropTargetHook*>(AHook);
    if (!Hook) return;
    const TInterfacePtr<IZOLDropTargetHook> Keep(AHook);
    Hook->Targets()->Remove(ATarget);
    if (Hook->CurrentTarget() == ATarget) Hook->SetCurrentTarget(nullptr);
    if (Hook->Targets()->Count() == 0) Hook->Detach();
}

TZOLDropTargetHook* TZOLDropTargetHookManager::HookOf(TWinControl* AControl)
{
    if (!Hooks()) return nullptr;
    const auto It = Hooks()->find(AControl);
    return It == Hooks()->end() ? nullptr : It->second;
}

// ---- TZOLDropTarget ----

TZOLDropTarget::TZOLDropTarget(TComponent* AOwner)
    : TImplements(AOwner), FOptions(TZOLDropTargetOptions::Create())
{}

TZOLDropTarget::~TZOLDropTarget()
{
    delete FOptions;
}

void TZOLDropTarget::BeforeDestruction()
{
    // Has to happen while the object is whole: unregistering can run DoLeave and its event, and
    // takes away the reference the hook holds on this component.
    SetTarget(nullptr);
    inherited::BeforeDestruction();
}

void TZOLDropTarget::SetTarget(TWinControl* Value)
{
    if (Value == FTarget) return;
    if (FTarget) {
        // Unregister goes first because it may call Leave, whose handler can still use FTarget for
        // coordinates. Only then are the control and the hook let go, before a new control is
        // taken.
        TZOLDropTargetHookManager::Unregister(FHook.get(), this);
        FTarget->RemoveFreeNotification(this);
        FTarget = nullptr;
        FHook = nullptr;
    }
    if (Value) {
        FTarget = Value;
        Value->FreeNotification(this);
        FHook = TZOLDropTargetHookManager::Register(Value, this);
    }
}

void TZOLDropTarget::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FTarget) SetTarget(nullptr);
}

TZOLStringList* TZOLDropTarget::GetMimeTypes()
{
    return FOptions->MimeTypes();
}

bool TZOLDropTarget::GetData(Word AFormat, TStgMedium& AMedium)
{
    AMedium = TStgMedium();
    return FHook && FHook->GetData(AFormat, AMedium);
}

bool TZOLDropTarget::GetFiles(TZOLStringList*& AFiles)
{
    AFiles = nullptr;
    // The order is the URI list, then CF_HDROP, then the shell's ID list, then plain text. The
    // first of the three file formats that is present decides the result, even when it cannot be
    // read.
    for (const Word Format : {zoClipboardFormatUriList(), Word(CF_HDROP)}) {
        bool Found = false;
        AFiles = FileListOf(this, Format, Found);
        if (!Found) continue;
        if (AFiles) ProcessFiles(AFiles);
        return AFiles != nullptr;
    }
    TStgMedium Medium;
    if (GetData(zoClipboardFormatShellIDList(), Medium)) {
        TStream* Stream = nullptr;
        if (zoMediumToStream(Medium, Stream)) {
            const std::unique_ptr<TStream> Owned(Stream);
            const std::unique_ptr<TMemoryStream> Copy(TMemoryStream::Create());
            Copy->CopyFrom(Stream);
            if (!zoShellReadIDListArray(Copy.get(), AFiles)) AFiles = nullptr;
        }
        ReleaseStgMedium(Medium);
        if (AFiles) ProcessFiles(AFiles);
        return AFiles != nullptr;
    }
    UnicodeString Text;
    // Plain text is the last resort. It must pass the URL test as a whole, and then the lines that
    // fail it alone are dropped.
    if (!FOptions->AllowURLsInFiles() || !GetText(Text) || !zoIsUrlFileName(Text)) return false;
    AFiles = TZOLStringList::Create();
    AFiles->SetText(Text);
    for (Integer I = AFiles->Count() - 1; I >= 0; --I)
        if (!zoIsUrlFileName(AFiles->GetString(I))) AFiles->Delete(I);
    return true;
}

void TZOLDropTarget::ProcessFiles(TZOLStringList* AFiles)
{
    for (Integer I = AFiles->Count() - 1; I >= 0; --I) {
        const UnicodeString Name = AFiles->GetString(I);
        if (zoIsUrlFileName(Name)) {
            if (!FOptions->AllowURLsInFiles()) AFiles->Delete(I);
        } else if (FOptions->ExpandShortcuts()) {
            UnicodeString Resolved;
            // When resolving fails, the name stays as it was dropped; zoExpandFileName applies
            // only while shortcuts are not expanded.
            if (zoShellResolveLink(Name, Resolved)) AFiles->PutString(I, Resolved);
        } else
            AFiles->PutString(I, zoExpandFileName(Name));
    }
}

bool TZOLDropTarget::GetConfig(TZOLIniFile*& AConfig, bool AFromOtherPrograms)
{
    AConfig = nullptr;
    if (!FHook || (!AFromOtherPrograms && FHook->IsFromOtherProgram())) return false;
    TStgMedium Medium;
    if (!GetData(zoClipboardFormatConfig(), Medium)) return false;
    TStream* Stream = nullptr;
    if (zoMediumToStream(Medium, Stream)) {
        const std::unique_ptr<TStream> Owned(Stream);
        AConfig = TZOLIniFile::Create();
        AConfig->LoadFromStream(Stream);
    }
    ReleaseStgMedium(Medium);
    return AConfig != nullptr;
}

bool TZOLDropTarget::GetText(UnicodeString& AText)
{
    // CF_TEXT is tried only when CF_UNICODETEXT is missing. Unicode text that is present but empty
    // still gives true and ends the search.
    return GetText(CF_UNICODETEXT, AText) || GetText(CF_TEXT, AText);
}

bool TZOLDropTarget::GetText(Word AFormat, UnicodeString& AText)
{
    AText.clear();
    TStgMedium Medium;
    if (!GetData(AFormat, Medium)) return false;
    AText = TZOLGlobalMemory::ToString(Medium, AFormat);
    ReleaseStgMedium(Medium);
    return true;
}

TRect TZOLDropTarget::GetTargetClientRect()
{
    return FTarget ? FTarget->ClientRect() : TRect();
}

TPoint TZOLDropTarget::ScreenToClient(TPoint P)
{
    return FTarget ? FTarget->ScreenToClient(P) : P;
}

bool TZOLDropTarget::IsTargetAtPoint(TPoint AScreenPoint)
{
    return FTarget && GetTargetClientRect().Contains(ScreenToClient(AScreenPoint));
}

void TZOLDropTarget::DoEnter()
{
    FIsActive = true;
    if (OnEnter) OnEnter(this);
}

void TZOLDropTarget::DoLeave()
{
    FIsActive = false;
    if (OnLeave) OnLeave(this);
}

void TZOLDropTarget::DoOver(TShiftState AShift, TPoint AScreenPoint, UnicodeString& AHint, bool& AAllow,
                            TZOLDropAction& AAction)
{
    const TPoint P = ScreenToClient(AScreenPoint);
    // Scrolling comes before OnOver, so the handler works out what lies at P after the content has
    // moved.
    AutoScroll(P);
    if (OnOver) OnOver(this, AShift, P, AHint, AAllow, AAction);
}

void TZOLDropTarget::DoDrop(TShiftState AShift, TPoint AScreenPoint, TZOLDropAction AAction)
{
    if (OnDrop) OnDrop(this, AShift, ScreenToClient(AScreenPoint), AAction);
}

void TZOLDropTarget::AutoScroll(TPoint P)
{
    if (!FTarget) return;
    Cardinal Delay = 0;
    const Integer Dpi = FTarget->CurrentPPI() > 0 ? FTarget->CurrentPPI() : zoGetSystemDpi();
    // 1 scrolls up and 2 scrolls down; other results do nothing. This call also fills Delay, so it
    // must run before the period test.
    const Integer Direction =
        CalculateAutoScrollingDirection(P, GetTargetClientRect(), Dpi, Delay, true, true);
    // On the timer clock, which the drag loop's ticks follow.
    if ((Direction == 1 || Direction == 2) &&
        TZOLThread::IsPeriodElapsed(FLastAutoScrollTime, Delay, Cardinal(GetTimerClock())))
        DoScroll(1, Direction == 1 ? TZOLMouseWheelDirection::mwdUp : TZOLMouseWheelDirection::mwdDown, P);
}

void TZOLDropTarget::DoScroll(Integer ALines, TZOLMouseWheelDirection ADirection, TPoint P)
{
    bool Handled = false;
    if (OnScroll) OnScroll(this, P, ALines, ADirection, Handled);
    if (Handled || !FTarget) return;
    const WPARAM Request = ADirection == TZOLMouseWheelDirection::mwdDown ? SB_LINEDOWN : SB_LINEUP;
    for (Integer I = 0; I < ALines; ++I)
        FTarget->Perform(WM_VSCROLL, Request, 0);
}
