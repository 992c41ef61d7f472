#include "UI.DragDrop.h"

#include "UI.Cursors.h"
#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.Timers.h"
#include "UI.Windows.h"

#include <cstring>
#include <map>

namespace {

// The cursor of a drop effect when the source leaves it to the loop: the window layer's own pictures,
// the no-drop sign where nothing takes the drop.
HCURSOR EffectCursor(Cardinal AEffect)
{
    const Char* Name = AEffect & DROPEFFECT_MOVE   ? u"CR_DROPMOVE"
                       : AEffect & DROPEFFECT_COPY ? u"CR_DROPCOPY"
                       : AEffect & DROPEFFECT_LINK ? u"CR_DROPLINK"
                                                   : u"CR_NODROP";
    if (const HCURSOR Cursor = LoadCursor(HInstance(), Name)) return Cursor;
    return LoadCursor(nullptr, AEffect ? IDC_ARROW : IDC_NO);
}

constexpr Cardinal AllEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
constexpr UINT_PTR TickTimer = 1;
constexpr UINT TickInterval = 50;

// ---- Registrations ----

std::map<HWND, TInterfacePtr<IDropTarget>>& Registrations()
{
    static std::map<HWND, TInterfacePtr<IDropTarget>> Map;
    return Map;
}

// The target of the window under APos or of its nearest ancestor with one.
TInterfacePtr<IDropTarget> TargetAt(TPoint APos)
{
    for (HWND W = WindowFromPoint(APos); W;
         W = (GetWindowLongPtr(W, GWL_STYLE) & WS_CHILD) ? GetParent(W) : nullptr)
        if (const auto It = Registrations().find(W); It != Registrations().end()) return It->second;
    return nullptr;
}

Cardinal CurrentKeys()
{
    static constexpr std::pair<Integer, Cardinal> Keys[] = {
        {VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON}, {VK_MBUTTON, MK_MBUTTON},
        {VK_SHIFT, MK_SHIFT},     {VK_CONTROL, MK_CONTROL}, {VK_MENU, MK_ALT}};
    Cardinal Result = 0;
    for (const auto& [Key, Flag] : Keys)
        if (GetKeyState(Key) < 0) Result |= Flag;
    return Result;
}

TFormatEtc HGlobalFormat(Word AFormat)
{
    return TFormatEtc{AFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// ---- The target under a drag ----

// Follows a drag over the registered targets: which one it is over, and the effect it answered last.
class TTargetTracker
{
public:
    // The drag is at APos: DragEnter (after DragLeave of the one before) and DragOver of the target there;
    // the effect it takes of AAllowed.
    Cardinal Over(IDataObject* AData, TPoint APos, Cardinal AKeys, Cardinal AAllowed)
    {
        const TInterfacePtr<IDropTarget> Target = TargetAt(APos);
        if (Target != FTarget) {
            Leave();
            if (!Target) return 0;
            FTarget = Target;
            Cardinal Effect = AAllowed;
            if (Failed(Target->DragEnter(AData, AKeys, APos, Effect))) {
                FTarget = nullptr;
                return 0;
            }
        }
        if (!FTarget) return 0;
        Cardinal Effect = AAllowed;
        FEffect = Succeeded(FTarget->DragOver(AKeys, APos, Effect)) ? Effect & AAllowed : 0;
        return FEffect;
    }

    void Leave()
    {
        if (const TInterfacePtr<IDropTarget> Target = std::exchange(FTarget, nullptr)) Target->DragLeave();
        FEffect = 0;
    }

    // Drops on the target with its last effect; none when that is none. The effect performed.
    Cardinal Drop(IDataObject* AData, TPoint APos, Cardinal AKeys, Cardinal AAllowed)
    {
        if (!FTarget || !FEffect) {
            Leave();
            return 0;
        }
        const TInterfacePtr<IDropTarget> Target = std::exchange(FTarget, nullptr);
        Cardinal Effect = std::exchange(FEffect, 0);
        return Succeeded(Target->Drop(AData, AKeys, APos, Effect)) ? Effect & AAllowed : 0;
    }

private:
    TInterfacePtr<IDropTarget> FTarget;
    Cardinal FEffect = 0;
};

// ---- The program's data object as the display sees it ----

class TDataObjectDisplayData final : public TProgramDisplayData
{
public:
    explicit TDataObjectDisplayData(IDataObject* AData) : FData(AData) {}

    // The drag is over: the data object may go.
    void Detach() { FData = nullptr; }

protected:
    [[nodiscard]] std::vector<Word> Formats() override
    {
        std::vector<Word> Result;
        TInterfacePtr<IEnumFORMATETC> Enum;
        if (!FData || FData->EnumFormatEtc(DATADIR_GET, Enum) != S_OK || !Enum) return Result;
        TFormatEtc Format;
        Cardinal Fetched = 0;
        while (Enum->Next(1, &Format, &Fetched) == S_OK && Fetched == 1)
            if (Format.tymed & TYMED_HGLOBAL) Result.push_back(Format.cfFormat);
        return Result;
    }

    [[nodiscard]] bool GetFormat(Word AFormat, TBytes& AData) override
    {
        TStgMedium Medium;
        if (!FData || FData->GetData(HGlobalFormat(AFormat), Medium) != S_OK) return false;
        const Byte* Memory =
            Medium.tymed == TYMED_HGLOBAL ? static_cast<const Byte*>(GlobalLock(Medium.hGlobal)) : nullptr;
        if (Memory) {
            AData.assign(Memory, Memory + GlobalSize(Medium.hGlobal));
            GlobalUnlock(Medium.hGlobal);
        }
        ReleaseStgMedium(Medium);
        return Memory != nullptr;
    }

private:
    IDataObject* FData;
};

// ---- Another program's data as a data object ----

class TDisplayDataObject final : public TImplements<TInterfacedObject, IDataObject>
{
    RTL_CLASS_INLINE(TDisplayDataObject, TInterfacedObject)
public:
    explicit TDisplayDataObject(std::shared_ptr<IDisplayData> AData) : FData(std::move(AData)) {}

    // The drag is over: later requests fail.
    void Detach() { FData = nullptr; }

    HRESULT GetData(const TFormatEtc& formatetcIn, TStgMedium& medium) override
    {
        medium = TStgMedium();
        if (!(formatetcIn.tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
        TBytes Bytes;
        if (!FData || formatetcIn.dwAspect != DVASPECT_CONTENT ||
            !DisplayDataGetFormat(*FData, formatetcIn.cfFormat, Bytes))
            return DV_E_FORMATETC;
        const HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE, Bytes.size());
        if (void* Memory = GlobalLock(Block)) {
            std::memcpy(Memory, Bytes.data(), Bytes.size());
            GlobalUnlock(Block);
        } else {
            GlobalFree(Block);
            return E_OUTOFMEMORY;
        }
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = Block;
        return S_OK;
    }
    HRESULT GetDataHere(const TFormatEtc&, TStgMedium&) override { return E_NOTIMPL; }
    HRESULT QueryGetData(const TFormatEtc& formatetc) override
    {
        return FData && formatetc.dwAspect == DVASPECT_CONTENT && (formatetc.tymed & TYMED_HGLOBAL) &&
                       DisplayDataHasFormat(*FData, formatetc.cfFormat)
                   ? S_OK
                   : DV_E_FORMATETC;
    }
    HRESULT GetCanonicalFormatEtc(const TFormatEtc&, TFormatEtc& formatetcOut) override
    {
        formatetcOut.ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT SetData(const TFormatEtc&, TStgMedium& medium, bool fRelease) override
    {
        if (fRelease) ReleaseStgMedium(medium);
        return E_NOTIMPL;
    }
    HRESULT EnumFormatEtc(Cardinal, TInterfacePtr<IEnumFORMATETC>& enumFormatEtc) override
    {
        enumFormatEtc = nullptr;
        return E_NOTIMPL;
    }
    HRESULT DAdvise(const TFormatEtc&, Cardinal, IAdviseSink*, Cardinal&) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT DUnadvise(Cardinal) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(TInterfacePtr<IEnumSTATDATA>& enumAdvise) override
    {
        enumAdvise = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    std::shared_ptr<IDisplayData> FData;
};

// ---- The drag loop ----

class TDragLoop
{
public:
    TDragLoop(IDataObject* AData, IDropSource* ASource, Cardinal AAllowed)
        : FData(AData), FSource(ASource), FAllowed(AAllowed & AllEffects),
          FDisplay(std::make_shared<TDataObjectDisplayData>(AData))
    {}
    TDragLoop(const TDragLoop&) = delete;
    TDragLoop& operator=(const TDragLoop&) = delete;

    static bool Running() { return FRunning; }

    HRESULT Run(Cardinal& AEffect)
    {
        FRunning = true;
        const HCURSOR OldCursor = GetCursor();
        FWindow = CreateWindow();
        SetCapture(FWindow);
        SetTimer(FWindow, TickTimer, TickInterval, nullptr);
        // Where the input that started the drag left the pointer.
        FPos = UIDetail::LastPointerPos();
        FKeys = CurrentKeys();
        HRESULT Result = DRAGDROP_S_CANCEL;
        AEffect = 0;
        try {
            // The source decides on every change before the target hears of it.
            for (bool Changed = true;; Changed = NextMessage()) {
                const HRESULT Answer =
                    FCancelled ? DRAGDROP_S_CANCEL : FSource->QueryContinueDrag(FEscape, FKeys);
                if (Answer == DRAGDROP_S_DROP) {
                    AEffect = End(true);
                    if (AEffect) Result = DRAGDROP_S_DROP;
                    break;
                }
                if (Answer != S_OK) {
                    End(false);
                    break;
                }
                if (Changed) Move();
            }
        } catch (...) {
            Close(OldCursor);
            throw;
        }
        Close(OldCursor);
        return Result;
    }

private:
    static LRESULT WindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
    {
        auto* Loop = reinterpret_cast<TDragLoop*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
        if (Msg == WM_CAPTURECHANGED && Loop && reinterpret_cast<HWND>(lParam) != hWnd)
            Loop->FCancelled = true;
        if (Msg == WM_NCHITTEST) return HTTRANSPARENT;
        return DefWindowProc(hWnd, Msg, wParam, lParam);
    }

    // An unseen window that holds the pointer: a shown drag image of one pixel far off the screens.
    HWND CreateWindow()
    {
        static constexpr const char16_t* ClassName = u"TDragDropLoop";
        if (WNDCLASS Known; !GetClassInfo(ClassName, Known)) RegisterClass({0, &WindowProc, ClassName});
        const HWND Wnd =
            CreateWindowEx(WS_EX_TRANSPARENT | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, ClassName,
                           u"", WS_POPUP, -10000, -10000, 1, 1, nullptr, nullptr);
        SetWindowLongPtr(Wnd, GWLP_USERDATA, LONG_PTR(this));
        ShowWindow(Wnd, SW_SHOWNOACTIVATE);
        return Wnd;
    }

    void Close(HCURSOR AOldCursor)
    {
        FDisplay->Detach();
        KillTimer(FWindow, TickTimer);
        SetWindowLongPtr(FWindow, GWLP_USERDATA, 0);
        if (GetCapture() == FWindow) ReleaseCapture();
        DestroyWindow(FWindow);
        SetCursor(AOldCursor);
        FRunning = false;
    }

    // Takes one message: true when the drag moved, its keys changed or the tick came.
    bool NextMessage()
    {
        MSG Msg;
        if (!PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!WaitMessage()) FCancelled = true;
            return false;
        }
        if (Msg.message == WM_QUIT) {
            // For the loop that runs the program.
            PostQuitMessage(Integer(Msg.wParam));
            FCancelled = true;
            return false;
        }
        if (Msg.message >= WM_MOUSEFIRST && Msg.message <= WM_MOUSELAST) {
            FPos = Msg.pt;
            FKeys = CurrentKeys();
            return true;
        }
        if (Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST) {
            if ((Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN) && Msg.wParam == VK_ESCAPE)
                FEscape = true;
            FKeys = CurrentKeys();
            return true;
        }
        if (Msg.message == WM_TIMER && Msg.hwnd == FWindow) return true;
        TranslateMessage(Msg);
        DispatchMessage(Msg);
        return false;
    }

    void Move()
    {
        Cardinal Answer = 0;
        FPlace = WindowBackend().DragTo(FPos, FKeys, FAllowed, FDisplay, Answer);
        Cardinal Effect = 0;
        if (FPlace == TDragPlace::dpOwnWindow)
            Effect = FTracker.Over(FData, FPos, FKeys, FAllowed);
        else {
            FTracker.Leave();
            if (FPlace == TDragPlace::dpOtherProgram) Effect = Answer & FAllowed;
        }
        if (FSource->GiveFeedback(Effect) == DRAGDROP_S_USEDEFAULTCURSORS) SetCursor(EffectCursor(Effect));
    }

    // The effect performed.
    Cardinal End(bool ADrop)
    {
        const Cardinal Outside = WindowBackend().EndDrag(ADrop && FPlace == TDragPlace::dpOtherProgram);
        if (FPlace == TDragPlace::dpOtherProgram) {
            FTracker.Leave();
            return Outside & FAllowed;
        }
        if (ADrop) return FTracker.Drop(FData, FPos, FKeys, FAllowed);
        FTracker.Leave();
        return 0;
    }

    static inline bool FRunning = false;

    IDataObject* FData;
    IDropSource* FSource;
    Cardinal FAllowed;
    std::shared_ptr<TDataObjectDisplayData> FDisplay;
    TTargetTracker FTracker;
    HWND FWindow = nullptr;
    TPoint FPos;
    Cardinal FKeys = 0;
    bool FEscape = false;
    bool FCancelled = false;
    TDragPlace FPlace = TDragPlace::dpNone;
};

// ---- Another program's drag ----

struct TExternalDrag
{
    TTargetTracker Tracker;
    TInterfacePtr<TDisplayDataObject> Data;

    void End()
    {
        if (Data) Data->Detach();
        Data = nullptr;
    }
};

TExternalDrag& External()
{
    static TExternalDrag Drag;
    return Drag;
}

} // namespace

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget)
{
    if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
    if (!pDropTarget) return E_INVALIDARG;
    return Registrations().try_emplace(hwnd, pDropTarget).second ? S_OK : DRAGDROP_E_ALREADYREGISTERED;
}

HRESULT RevokeDragDrop(HWND hwnd)
{
    return Registrations().erase(hwnd) ? S_OK : DRAGDROP_E_NOTREGISTERED;
}

HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, Cardinal dwOKEffects, Cardinal& pdwEffect)
{
    pdwEffect = 0;
    if (!pDataObj || !pDropSource) return E_INVALIDARG;
    if (!UIDetail::IsGUIThread() || TDragLoop::Running()) return E_UNEXPECTED;
    TDragLoop Loop(pDataObj, pDropSource, dwOKEffects);
    return Loop.Run(pdwEffect);
}

bool DataObjectFromOtherProgram(IDataObject* AData)
{
    return dynamic_cast<TDisplayDataObject*>(AData) != nullptr;
}

void UIDetail::ExternalDrag(const TNativeEvent& AEvent)
{
    TExternalDrag& Drag = External();
    IWindowBackend& Backend = WindowBackend();
    const Cardinal Keys = AEvent.Keys | (AEvent.Alt ? MK_ALT : 0);
    const Cardinal Allowed = AEvent.Effects & AllEffects;
    switch (AEvent.Kind) {
    case TNativeEvent::TKind::neDragOver:
        if (!Drag.Data) Drag.Data = TDisplayDataObject::Create(Backend.DragData());
        Backend.AnswerDrag(Drag.Tracker.Over(Drag.Data.get(), AEvent.Pos, Keys, Allowed));
        break;
    case TNativeEvent::TKind::neDrop: {
        const TInterfacePtr<TDisplayDataObject> Data = Drag.Data;
        Backend.AnswerDrag(Data ? Drag.Tracker.Drop(Data.get(), AEvent.Pos, Keys, Allowed) : 0);
        Drag.End();
        break;
    }
    default:
        Drag.Tracker.Leave();
        Drag.End();
        break;
    }
}

void UIDetail::ForgetDropTarget(HWND AWnd)
{
    Registrations().erase(AWnd);
}
