#pragma once

// Drop targets: non-visual components that make a windowed control take drops (UI.DragDrop.h).
//
// Several drop targets may share one control. A hook per control registers its window, registers it
// again when the window is made anew, asks its targets from the last added to the first which one lies
// under the cursor, and routes enter, over, leave and drop to that one; it shows the target's hint beside
// the cursor and lets the target scroll the control near its edges. The component turns the dragged data
// into what the program needs: a file list, a settings block or a text.
//
// Data from other programs: a settings block ("text/ovix-config") is taken only from the program's own
// drags unless the caller asks for other programs' blocks, since a block from outside could carry any
// settings; a URL counts as a file only while Options.AllowURLsInFiles holds.
//
// GUI thread only.

#include "ZOL.UI.Controls.Base.h"

#include "UI.Controls.h"
#include "UI.DragDrop.h"

#include "ZOL.Generics.Collections.h"

#include <functional>
#include <memory>

class TZOLDropTarget;
class TZOLIniFile;
class TZOLStringList;

RTL_ENUM(TZOLDropAction, daCopy, daMove, daLink);

// P is in client coordinates of the target control.
using TZOLDropTargetDropEvent =
    TDelegate<void(TZOLDropTarget* Sender, TShiftState Shift, const TPoint& P, TZOLDropAction Action)>;
using TZOLDropTargetOverEvent = TDelegate<void(TZOLDropTarget* Sender, TShiftState Shift, const TPoint& P,
                                               UnicodeString& Hint, bool& Allow, TZOLDropAction& Action)>;
using TZOLDropTargetScrollEvent = TDelegate<void(TObject* Sender, const TPoint& P, Integer Lines,
                                                 TZOLMouseWheelDirection Direction, bool& AHandled)>;

class TZOLDropTargetOptions : public TPersistent
{
    RTL_CLASS(TZOLDropTargetOptions, TPersistent)
public:
    TZOLDropTargetOptions();
    ~TZOLDropTargetOptions() override;
    TZOLDropTargetOptions(const TZOLDropTargetOptions&) = delete;
    TZOLDropTargetOptions& operator=(const TZOLDropTargetOptions&) = delete;

    void Assign(TPersistent* Source) override;

    // URLs count as files.
    [[nodiscard]] bool AllowURLsInFiles() const { return FAllowURLsInFiles; }
    void SetAllowURLsInFiles(bool Value) { FAllowURLsInFiles = Value; }
    // Dropped shortcut files give their targets.
    [[nodiscard]] bool ExpandShortcuts() const { return FExpandShortcuts; }
    void SetExpandShortcuts(bool Value) { FExpandShortcuts = Value; }
    // For the targets that read it (IZOLDropTarget::GetMimeTypes).
    [[nodiscard]] TZOLStringList* MimeTypes() const { return FMimeTypes; }
    void SetMimeTypes(TZOLStringList* Value);

private:
    bool FAllowURLsInFiles = true;
    bool FExpandShortcuts = true;
    TZOLStringList* FMimeTypes;
};

// One of the targets of a control's hook. Points are in screen coordinates.
struct IZOLDropTarget : public IInterface
{
    RTL_INTERFACE(IZOLDropTarget, IInterface, "{B57F63C7-8228-45FC-80DB-065E5FFC8F3A}")
    virtual void Drop(TShiftState AShift, TPoint AScreenPoint, TZOLDropAction AAction) = 0;
    virtual void Enter() = 0;
    virtual void Leave() = 0;
    virtual void Over(TShiftState AShift, TPoint AScreenPoint, UnicodeString& AHint, bool& AAllow,
                      TZOLDropAction& AAction) = 0;
    [[nodiscard]] virtual bool IsTargetAtPoint(TPoint AScreenPoint) = 0;
    [[nodiscard]] virtual TZOLStringList* GetMimeTypes() = 0;
};

// The hook's view of the running drag's data.
struct IZOLDropTargetHook : public IInterface
{
    RTL_INTERFACE(IZOLDropTargetHook, IInterface, "{D0B4CD71-C793-468C-895E-0DAC648D8AD6}")
    // The format as global memory; false (and an empty medium) without one. The caller releases it.
    virtual bool GetData(Word AFormat, TStgMedium& AMedium) = 0;
    [[nodiscard]] virtual bool HasFormat(Word AFormat) = 0;
    // Whether the running drag comes from another program.
    [[nodiscard]] virtual bool IsFromOtherProgram() = 0;
};

// Shows a drop target's hint beside the cursor.
class TZOLDropHintWindow
{
public:
    virtual ~TZOLDropHintWindow() = default;
    // The hint's top-left corner at APoint (screen).
    virtual void ShowHintAt(const UnicodeString& AHint, TPoint APoint) = 0;
};
using TZOLDropHintWindowFactory = std::function<std::unique_ptr<TZOLDropHintWindow>()>;

// A control's hook: it takes over the control's window procedure while it lives.
class TZOLDropTargetHook : public TImplements<TInterfacedObject, IZOLDropTargetHook>
{
    RTL_CLASS(TZOLDropTargetHook, TInterfacedObject)
public:
    // Makes the hooks' hint windows. The library's hint window installs itself here; without a factory
    // no hint shows.
    static inline TZOLDropHintWindowFactory HintWindowFactory;

    ~TZOLDropTargetHook() override;
    TZOLDropTargetHook(const TZOLDropTargetHook&) = delete;
    TZOLDropTargetHook& operator=(const TZOLDropTargetHook&) = delete;

    [[nodiscard]] TWinControl* Control() const { return FControl; }
    [[nodiscard]] IZOLDropTarget* CurrentTarget() const { return FCurrentTarget.get(); }
    [[nodiscard]] TZOLListOf<TInterfacePtr<IZOLDropTarget>>* Targets() const { return FTargets; }
    [[nodiscard]] bool Registered() const { return FRegistered; }
    [[nodiscard]] TZOLDropHintWindow* HintWindow() const { return FHintWindow.get(); }

protected:
    friend class TZOLDropTargetHookManager;

    explicit TZOLDropTargetHook(TWinControl* AControl);
    // The saved window procedure first; then WM_CREATE registers the window again, WM_DESTROY revokes it.
    virtual void WndProc(TMessage& Message);
    virtual void Register(HWND AHandle, bool AValue) = 0;
    // Registers or revokes the window when the control has one; without one it stays unregistered.
    void SetRegistered(bool AValue);
    // The current target becomes ATarget: the old one is left, the new one entered.
    void SetCurrentTarget(IZOLDropTarget* ATarget);
    // A non-empty hint shows beside the cursor; an empty one frees the hint window.
    void ShowHint(const UnicodeString& AHint);
    // Lets go of the control: unregisters and gives back its window procedure.
    void Detach();

private:
    TInterfacePtr<IZOLDropTarget> FCurrentTarget;
    TWinControl* FControl;
    TWndMethod FSavedWindowProc;
    std::unique_ptr<TZOLDropHintWindow> FHintWindow;
    bool FRegistered = false;
    TZOLListOf<TInterfacePtr<IZOLDropTarget>>* FTargets;
};

// The hook that the drag loop calls.
class TZOLDropTargetHookImpl : public TImplements<TZOLDropTargetHook, IDropTarget>
{
    RTL_CLASS(TZOLDropTargetHookImpl, TZOLDropTargetHook)
public:
    explicit TZOLDropTargetHookImpl(TWinControl* AControl) : TImplements(AControl) {}

    // IZOLDropTargetHook
    bool GetData(Word AFormat, TStgMedium& AMedium) override;
    [[nodiscard]] bool HasFormat(Word AFormat) override;
    [[nodiscard]] bool IsFromOtherProgram() override;

    // IDropTarget
    HRESULT DragEnter(IDataObject* dataObj, Cardinal grfKeyState, TPoint pt, Cardinal& pdwEffect) override;
    HRESULT DragOver(Cardinal grfKeyState, TPoint pt, Cardinal& pdwEffect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* dataObj, Cardinal grfKeyState, TPoint pt, Cardinal& pdwEffect) override;

protected:
    void Register(HWND AHandle, bool AValue) override;

private:
    TInterfacePtr<IDataObject> FDataObject;
};

// The hooks of all controls, by control.
class TZOLDropTargetHookManager
{
public:
    TZOLDropTargetHookManager() = delete;

    // The control's hook (made when it has none), with ATarget added to its targets and the window
    // registered.
    [[nodiscard]] static TInterfacePtr<IZOLDropTargetHook> Register(TWinControl* AControl,
                                                                    IZOLDropTarget* ATarget);
    // Removes ATarget from the hook (leaving it when it is the current one). The last target's going
    // lets the hook go of the control; the hook itself goes with the last reference to it.
    static void Unregister(IZOLDropTargetHook* AHook, IZOLDropTarget* ATarget);
    // The hook of a control, nil when it has none.
    [[nodiscard]] static TZOLDropTargetHook* HookOf(TWinControl* AControl);
};

class TZOLDropTarget : public TImplements<TComponent, IZOLDropTarget>
{
    RTL_CLASS(TZOLDropTarget, TComponent)
public:
    explicit TZOLDropTarget(TComponent* AOwner);
    ~TZOLDropTarget() override;
    void BeforeDestruction() override;

    [[nodiscard]] TWinControl* Target() const { return FTarget; }
    void SetTarget(TWinControl* Value);
    [[nodiscard]] TZOLDropTargetOptions* Options() const { return FOptions; }
    void SetOptions(TZOLDropTargetOptions* Value) { FOptions->Assign(Value); }
    [[nodiscard]] IZOLDropTargetHook* Hook() const { return FHook.get(); }
    // Between Enter and Leave.
    [[nodiscard]] bool IsActive() const { return FIsActive; }

    // The dragged data. The caller owns what these give.
    // The dragged files (see the header's overview for URLs); false when the data names none.
    bool GetFiles(TZOLStringList*& AFiles);
    // The settings block; one from another program only with AFromOtherPrograms.
    bool GetConfig(TZOLIniFile*& AConfig, bool AFromOtherPrograms = false);
    // The text as CF_UNICODETEXT, else CF_TEXT.
    bool GetText(UnicodeString& AText);
    // The text of one format; empty and false when it is missing.
    bool GetText(Word AFormat, UnicodeString& AText);
    // The format as global memory, through the hook; the caller releases the medium.
    bool GetData(Word AFormat, TStgMedium& AMedium);

    TZOLDropTargetDropEvent OnDrop;
    TNotifyEvent OnEnter;
    TNotifyEvent OnLeave;
    TZOLDropTargetOverEvent OnOver;
    TZOLDropTargetScrollEvent OnScroll;

    // IZOLDropTarget
    void Drop(TShiftState AShift, TPoint AScreenPoint, TZOLDropAction AAction) override
    {
        DoDrop(AShift, AScreenPoint, AAction);
    }
    void Enter() override { DoEnter(); }
    void Leave() override { DoLeave(); }
    void Over(TShiftState AShift, TPoint AScreenPoint, UnicodeString& AHint, bool& AAllow,
              TZOLDropAction& AAction) override
    {
        DoOver(AShift, AScreenPoint, AHint, AAllow, AAction);
    }
    [[nodiscard]] bool IsTargetAtPoint(TPoint AScreenPoint) override;
    [[nodiscard]] TZOLStringList* GetMimeTypes() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

    [[nodiscard]] virtual TRect GetTargetClientRect();
    [[nodiscard]] virtual TPoint ScreenToClient(TPoint P);
    virtual void DoEnter();
    virtual void DoLeave();
    virtual void DoOver(TShiftState AShift, TPoint AScreenPoint, UnicodeString& AHint, bool& AAllow,
                        TZOLDropAction& AAction);
    virtual void DoDrop(TShiftState AShift, TPoint AScreenPoint, TZOLDropAction AAction);
    // OnScroll, else ALines times WM_VSCROLL to the target.
    virtual void DoScroll(Integer ALines, TZOLMouseWheelDirection ADirection, TPoint P);

private:
    // Scrolls when P (client coordinates) rests near the top or bottom edge long enough.
    void AutoScroll(TPoint P);
    // Applies the URL and shortcut options to a dropped list, from the last entry to the first.
    void ProcessFiles(TZOLStringList* AFiles);

    TInterfacePtr<IZOLDropTargetHook> FHook;
    TZOLDropTargetOptions* FOptions;
    Cardinal FLastAutoScrollTime = 0;
    TWinControl* FTarget = nullptr;
    bool FIsActive = false;
};
