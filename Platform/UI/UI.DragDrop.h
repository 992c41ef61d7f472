#pragma once

// Drag and drop: the platform's data objects, drop sources and drop targets, and the drag loop.
//
// A window takes drops once a drop target is registered for it (RegisterDragDrop): a drag over a window
// goes to the target of the window or of its nearest ancestor that has one. DoDragDrop runs a drag of the
// program's on the GUI thread, in a nested loop that returns when the drag is over. An unseen window of
// the loop holds the pointer; every move, key and a tick of 50 ms (so that a target can scroll while the
// pointer rests) asks the drop source whether to go on (QueryContinueDrag) and the target under the
// pointer for its effect: entering a target gives DragEnter and then DragOver at the same point, moving
// on it DragOver, leaving it DragLeave. The source shows the effect (GiveFeedback; the default cursors
// are the arrow and, for no effect, the no-drop cursor). Messages other than input are dispatched
// meanwhile; keys only steer the drag. A drop calls Drop with the effect of the target's last answer; a
// drag released where the effect is none leaves the target and ends with DRAGDROP_S_CANCEL.
//
// Over a window of another program that takes drops, the drag goes to that program through the backend
// (UI.WindowBackend.h), the data object's formats offered as the display's targets (UI.DataExchange.h).
// Another program's drag over the program's windows reaches the registered targets in the same way,
// with a data object over that program's data (DataObjectFromOtherProgram); such a data object hands out
// global memory blocks only and enumerates no formats.
//
// Key states (grfKeyState) are the MK_ flags of the mouse buttons, Shift and Ctrl (UI.Input.h), and
// MK_ALT. GUI thread only.

#include "UI.Input.h"
#include "UI.WindowBackend.h"

#include "OS.Clipboard.h"
#include "RTL.Interfaces.h"

inline constexpr Cardinal DROPEFFECT_NONE = 0;
inline constexpr Cardinal DROPEFFECT_COPY = 1;
inline constexpr Cardinal DROPEFFECT_MOVE = 2;
inline constexpr Cardinal DROPEFFECT_LINK = 4;
inline constexpr Cardinal DROPEFFECT_SCROLL = 0x80000000;

inline constexpr Cardinal MK_ALT = 0x0020;

inline constexpr Cardinal DATADIR_GET = 1;
inline constexpr Cardinal DATADIR_SET = 2;

inline constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
inline constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
inline constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
inline constexpr HRESULT DRAGDROP_E_NOTREGISTERED = HRESULT(0x80040100u);
inline constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = HRESULT(0x80040101u);
inline constexpr HRESULT DRAGDROP_E_INVALIDHWND = HRESULT(0x80040102u);
inline constexpr HRESULT DV_E_FORMATETC = HRESULT(0x80040064u);
inline constexpr HRESULT DV_E_TYMED = HRESULT(0x80040069u);
inline constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = HRESULT(0x80040003u);

struct IEnumFORMATETC : public IInterface
{
    RTL_INTERFACE(IEnumFORMATETC, IInterface, "{00000103-0000-0000-C000-000000000046}")
    // Up to celt descriptors into rgelt; pceltFetched (may be nullptr) receives how many. S_FALSE when
    // fewer than celt were left.
    virtual HRESULT Next(Cardinal celt, TFormatEtc* rgelt, Cardinal* pceltFetched) = 0;
    virtual HRESULT Skip(Cardinal celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(TInterfacePtr<IEnumFORMATETC>& ppenum) = 0;
};

// Advise sinks and their enumerators: named by data objects, made by nobody here.
struct IAdviseSink : public IInterface
{
    RTL_INTERFACE(IAdviseSink, IInterface, "{0000010F-0000-0000-C000-000000000046}")
};
struct IEnumSTATDATA : public IInterface
{
    RTL_INTERFACE(IEnumSTATDATA, IInterface, "{00000105-0000-0000-C000-000000000046}")
};

// Data by clipboard format. The receiver of a medium releases it (ReleaseStgMedium).
struct IDataObject : public IInterface
{
    RTL_INTERFACE(IDataObject, IInterface, "{0000010E-0000-0000-C000-000000000046}")
    virtual HRESULT GetData(const TFormatEtc& formatetcIn, TStgMedium& medium) = 0;
    virtual HRESULT GetDataHere(const TFormatEtc& formatetc, TStgMedium& medium) = 0;
    virtual HRESULT QueryGetData(const TFormatEtc& formatetc) = 0;
    virtual HRESULT GetCanonicalFormatEtc(const TFormatEtc& formatetc, TFormatEtc& formatetcOut) = 0;
    // With fRelease the data object owns the medium from then on.
    virtual HRESULT SetData(const TFormatEtc& formatetc, TStgMedium& medium, bool fRelease) = 0;
    virtual HRESULT EnumFormatEtc(Cardinal dwDirection, TInterfacePtr<IEnumFORMATETC>& enumFormatEtc) = 0;
    virtual HRESULT DAdvise(const TFormatEtc& formatetc, Cardinal advf, IAdviseSink* advSink,
                            Cardinal& dwConnection) = 0;
    virtual HRESULT DUnadvise(Cardinal dwConnection) = 0;
    virtual HRESULT EnumDAdvise(TInterfacePtr<IEnumSTATDATA>& enumAdvise) = 0;
};

struct IDropSource : public IInterface
{
    RTL_INTERFACE(IDropSource, IInterface, "{00000121-0000-0000-C000-000000000046}")
    // S_OK goes on, DRAGDROP_S_DROP drops, DRAGDROP_S_CANCEL (or a failure) cancels.
    virtual HRESULT QueryContinueDrag(bool fEscapePressed, Cardinal grfKeyState) = 0;
    // DRAGDROP_S_USEDEFAULTCURSORS shows the loop's cursor for the effect.
    virtual HRESULT GiveFeedback(Cardinal dwEffect) = 0;
};

// pt is in screen coordinates; pdwEffect holds the effects allowed (Drop: the last one answered) and
// receives the target's choice.
struct IDropTarget : public IInterface
{
    RTL_INTERFACE(IDropTarget, IInterface, "{00000122-0000-0000-C000-000000000046}")
    virtual HRESULT DragEnter(IDataObject* dataObj, Cardinal grfKeyState, TPoint pt, Cardinal& pdwEffect) = 0;
    virtual HRESULT DragOver(Cardinal grfKeyState, TPoint pt, Cardinal& pdwEffect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* dataObj, Cardinal grfKeyState, TPoint pt, Cardinal& pdwEffect) = 0;
};

// DRAGDROP_E_INVALIDHWND for an invalid window, DRAGDROP_E_ALREADYREGISTERED when it has a target,
// E_INVALIDARG without a target. The registration holds a reference to the target until it is revoked or the
// window is destroyed.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget);
// DRAGDROP_E_NOTREGISTERED when the window has no target.
HRESULT RevokeDragDrop(HWND hwnd);
// The drag (see above): DRAGDROP_S_DROP with the effect performed, DRAGDROP_S_CANCEL (pdwEffect 0), or
// E_INVALIDARG without a data object or source, E_UNEXPECTED off the GUI thread or within another drag.
HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, Cardinal dwOKEffects,
                   Cardinal& pdwEffect);
// Whether the data object stands for another program's data (its drag over the program's windows).
[[nodiscard]] bool DataObjectFromOtherProgram(IDataObject* AData);

namespace UIDetail {

// Another program's drag: an neDragOver, neDragLeave or neDrop event of the backend.
void ExternalDrag(const TNativeEvent& AEvent);
// The window goes: its registration with it.
void ForgetDropTarget(HWND AWnd);

} // namespace UIDetail
