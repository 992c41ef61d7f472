#pragma once

// The GUI part of the plug-in API: controls, forms, fonts, the colour schema and the UI mode as
// property lists with methods, the events a creator's handler may implement, the GUI service and the
// standard dialogs. Coordinates that cross are 96-DPI units unless a method says otherwise; Booleans
// answered as integers are -1 (all bits set) and 0.

#include "OVIX.API.h"

struct HWND__;

// ---- Placement ----

// Alignment: 0 none, 1 top, 2 bottom, 3 left, 4 right, 5 client. Anchors: non-zero is anchored to that
// side. A rectangle of (-1, -1, -1, -1) is not given.
struct TOVIXUIControlPlacement
{
    Integer Alignment;
    TRect AlignmentMargins;
    TRect Anchors;
    TRect Bounds;
};
static_assert(sizeof(TOVIXUIControlPlacement) == 52);

struct TOVIXUIControlPlacementConstraints
{
    Integer MaxHeight;
    Integer MaxWidth;
    Integer MinHeight;
    Integer MinWidth;
};
static_assert(sizeof(TOVIXUIControlPlacementConstraints) == 16);

// ---- Controls and forms ----

struct IOVIXUIControl : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXUIControl, IOVIXPropertyList, IID_IOVIXUIControl)
    virtual HRESULT GetPlacement(TOVIXUIControlPlacement* APlacement) = 0;
    virtual HRESULT GetPlacementConstraints(TOVIXUIControlPlacementConstraints* AConstraints) = 0;
    virtual HRESULT SetPlacement(const TOVIXUIControlPlacement& APlacement) = 0;
    virtual HRESULT SetPlacementConstraints(const TOVIXUIControlPlacementConstraints& AConstraints) = 0;
    // The client point in 96-DPI units, the screen point in screen pixels.
    virtual HRESULT ClientToScreen(TPoint* APoint) = 0;
    virtual HRESULT ScreenToClient(TPoint* APoint) = 0;
    virtual HRESULT PaintTo(HDC__* ADC, Integer X, Integer Y) = 0;
    virtual HRESULT Invalidate() = 0;
};

struct IOVIXUIWinControl : public IOVIXUIControl
{
    RTL_INTERFACE(IOVIXUIWinControl, IOVIXUIControl, IID_IOVIXUIWinControl)
    virtual HRESULT GetControl(Integer AIndex, const TGUID& AIID, void** AObj) = 0;
    virtual Integer GetControlCount() = 0;
    // Nil off the main thread.
    virtual HWND__* GetHandle() = 0;
    virtual Integer HasHandle() = 0;
    virtual HRESULT SetFocus() = 0;
};

// Internal: the child adapters that registered with their parent's adapter.
struct IOVIXUIControlContainer : public IInterface
{
    RTL_INTERFACE(IOVIXUIControlContainer, IInterface, IID_IOVIXUIControlContainer)
    virtual HRESULT ControlAdding(IOVIXUIControl* AControl) = 0;
    virtual HRESULT ControlRemoving(IOVIXUIControl* AControl) = 0;
};

// IOVIXUIForm and IOVIXUIForm2 share one table.
struct IOVIXUIForm : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUIForm, IOVIXUIWinControl, IID_IOVIXUIForm)
    virtual HRESULT Close() = 0;
    virtual HRESULT GetFocusedControl(IOVIXUIWinControl** AControl) = 0;
    virtual HRESULT Localize() = 0;
    virtual HRESULT Release(bool ADeferred) = 0;
    // The modal result, -1 when the form cannot be reached.
    virtual Integer ShowModal() = 0;
    virtual HRESULT BringToFront() = 0;
    virtual HRESULT RestorePlacement() = 0;
    virtual HRESULT SavePlacement() = 0;
    virtual HRESULT Hide() = 0;
    virtual HRESULT Show() = 0;
};

struct IOVIXUIForm2 : public IOVIXUIForm
{
    RTL_INTERFACE(IOVIXUIForm2, IOVIXUIForm, IID_IOVIXUIForm2)
    virtual HRESULT ShowWithoutActivation() = 0;
};

// With the flag set the adapter's DPI is 96: values cross unscaled.
struct IOVIXUIDPIAwareness : public IInterface
{
    RTL_INTERFACE(IOVIXUIDPIAwareness, IInterface, IID_IOVIXUIDPIAwareness)
    virtual Integer GetDPIAware() = 0;
    virtual HRESULT SetDPIAware(Integer AValue) = 0;
};

// Ids 1 Name, 2 Color (ARGB), 3 Style (1 bold, 2 italic, 4 underline, 8 strike-out), 4 Size (points),
// 5 AsText ("name,colour,height,style").
struct IOVIXUIFont : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXUIFont, IOVIXPropertyList, IID_IOVIXUIFont)
};

// Ids 1 the accent colour (0 without a colour schema), 2 the target DPI (0: follows the monitor), 3 dark.
struct IOVIXUIMode : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXUIMode, IOVIXPropertyList, IID_IOVIXUIMode)
};

// Recolours with the application's colour schema; nothing changes while none is set.
struct IOVIXUIColorSchema : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXUIColorSchema, IOVIXPropertyList, IID_IOVIXUIColorSchema)
    virtual HRESULT ApplyToAlphaColor(Cardinal* AColor) = 0;
    virtual HRESULT ApplyToColor(Integer* AColor) = 0;
    // ACount premultiplied 32-bit pixels.
    virtual HRESULT ApplyToPixels(void* APixels, Integer ACount) = 0;
    // An image object of the program's own; nothing for others.
    virtual HRESULT ApplyToImage(IInterface* AImage) = 0;
};

// ---- Events ----
//
// Asked of the creator's events handler each time an event fires. Sender is the adapter (a form's
// events pass its IOVIXUIForm). Modifiers: 1 Alt, 2 Ctrl, 4 Shift. Buttons: 0 left, 1 right, 2 middle.

struct IOVIXUIChangeEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUIChangeEvents, IInterface, IID_IOVIXUIChangeEvents)
    virtual void OnChanged(IInterface* ASender) = 0;
};

struct IOVIXUIPlacementEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUIPlacementEvents, IInterface, IID_IOVIXUIPlacementEvents)
    virtual void OnBoundsChanged(IInterface* ASender) = 0;
};

// True: handled.
struct IOVIXUIPopupMenuEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUIPopupMenuEvents, IInterface, IID_IOVIXUIPopupMenuEvents)
    virtual bool OnContextPopup(IInterface* ASender, Integer X, Integer Y) = 0;
};

struct IOVIXUIMouseEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUIMouseEvents, IInterface, IID_IOVIXUIMouseEvents)
    virtual void OnMouseDoubleClick(IInterface* ASender, Integer AButton, Integer X, Integer Y,
                                    Integer AModifiers) = 0;
    virtual void OnMouseDown(IInterface* ASender, Integer AButton, Integer X, Integer Y, Integer AModifiers) = 0;
    virtual void OnMouseLeave(IInterface* ASender) = 0;
    virtual void OnMouseMove(IInterface* ASender, Integer X, Integer Y, Integer AModifiers) = 0;
    virtual void OnMouseUp(IInterface* ASender, Integer AButton, Integer X, Integer Y, Integer AModifiers) = 0;
};

// True: handled.
struct IOVIXUIMouseWheelEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUIMouseWheelEvents, IInterface, IID_IOVIXUIMouseWheelEvents)
    virtual bool OnMouseWheel(IInterface* ASender, Integer AWheelDelta, Integer X, Integer Y,
                              Integer AModifiers) = 0;
};

struct IOVIXUIKeyboardEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUIKeyboardEvents, IInterface, IID_IOVIXUIKeyboardEvents)
    virtual void OnEnter(IInterface* ASender) = 0;
    virtual void OnExit(IInterface* ASender) = 0;
    virtual void OnKeyDown(IInterface* ASender, Word& AKey, Integer AModifiers) = 0;
    virtual void OnKeyPress(IInterface* ASender, Char& AKey) = 0;
    virtual void OnKeyUp(IInterface* ASender, Word& AKey, Integer AModifiers) = 0;
};

struct IOVIXUIDrawEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUIDrawEvents, IInterface, IID_IOVIXUIDrawEvents)
    virtual void OnDraw(IInterface* ASender, HDC__* ADC, const TRect& R) = 0;
};

// ACanClose and AHandled are 32-bit Booleans.
struct IOVIXUIFormEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUIFormEvents, IInterface, IID_IOVIXUIFormEvents)
    virtual void OnActivated(IInterface* ASender) = 0;
    virtual void OnDeactivated(IInterface* ASender) = 0;
    virtual void OnCreated(IInterface* ASender) = 0;
    virtual void OnDestroyed(IInterface* ASender) = 0;
    virtual void OnCloseQuery(IInterface* ASender, Integer& ACanClose) = 0;
    virtual void OnLocalize(IInterface* ASender) = 0;
    virtual void OnShortCut(IInterface* ASender, Integer AKey, Integer AModifiers, Integer& AHandled) = 0;
};

// After the form was rescaled; both values as the form holds them then.
struct IOVIXUIFormEvents2 : public IInterface
{
    RTL_INTERFACE(IOVIXUIFormEvents2, IInterface, IID_IOVIXUIFormEvents2)
    virtual void OnScaled(IInterface* ASender, Integer ANewDpi, Integer ACurrentDpi) = 0;
};

// After the form recoloured itself; 1 dark, 0 light.
struct IOVIXUIFormEvents3 : public IInterface
{
    RTL_INTERFACE(IOVIXUIFormEvents3, IInterface, IID_IOVIXUIFormEvents3)
    virtual void OnStyleChanged(IInterface* ASender, Integer AStyle) = 0;
};

// ---- The GUI service ----

// Flags of CreateForm: 1 a child form embedded into OwnerWindow, 2 a layered (per-pixel alpha) form; not
// both. Owner: the form that owns the new object, nil for none.
struct IOVIXServiceUI : public IInterface
{
    RTL_INTERFACE(IOVIXServiceUI, IInterface, IID_IOVIXServiceUI)
    virtual HRESULT CreateControl(IOVIXUIForm* AOwner, IOVIXUIWinControl* AParent, IOVIXString* AName,
                                  IInterface* AEventsHandler, const TGUID& AIID, void** AObj) = 0;
    virtual HRESULT CreateForm(HWND__* AOwnerWindow, Integer AFlags, IOVIXString* AName, IInterface* AEventsHandler,
                               IOVIXUIForm** AForm) = 0;
    virtual HRESULT CreateObject(IOVIXUIForm* AOwner, IInterface* AEventsHandler, const TGUID& AIID,
                                 void** AObj) = 0;
};

// ---- Dialogs ----
//
// Modal, main thread only; E_FAIL when the user cancels. An OwnerWnd of 0 means the application's main
// window (the authorization window and the pickers take it as it is).

struct IOVIXUIAuthDialogEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUIAuthDialogEvents, IInterface, IID_IOVIXUIAuthDialogEvents)
    // A failure shows AErrorText.
    virtual HRESULT ProcessAnswer(IOVIXString* AAnswer, IOVIXString** AErrorText) = 0;
    // An http or https address.
    virtual HRESULT GetURL(IOVIXString** AURL) = 0;
};

struct IOVIXUIAuthDialog : public IInterface
{
    RTL_INTERFACE(IOVIXUIAuthDialog, IInterface, IID_IOVIXUIAuthDialog)
    virtual HRESULT Execute(HWND__* AOwnerWnd, IOVIXString* ACaption, IOVIXString* AText,
                            IInterface* AEventsHandler) = 0;
};

// Flags 1 allows editing the alpha channel. AColor is ARGB.
struct IOVIXUIColorPickerDialog : public IInterface
{
    RTL_INTERFACE(IOVIXUIColorPickerDialog, IInterface, IID_IOVIXUIColorPickerDialog)
    virtual HRESULT Execute(HWND__* AOwnerWnd, IOVIXString* ACaption, Integer AFlags, Cardinal* AColor) = 0;
};

// AFont: a font object of the GUI service.
struct IOVIXUIFontPickerDialog : public IInterface
{
    RTL_INTERFACE(IOVIXUIFontPickerDialog, IInterface, IID_IOVIXUIFontPickerDialog)
    virtual HRESULT Execute(HWND__* AOwnerWnd, Integer AReserved1, Integer AReserved2, IOVIXUIFont* AFont) = 0;
};

// Filters as "name|masks|name|masks"; FilterIndex out is 0-based.
struct IOVIXUIFileDialogs : public IInterface
{
    RTL_INTERFACE(IOVIXUIFileDialogs, IInterface, IID_IOVIXUIFileDialogs)
    virtual HRESULT ExecuteOpenDialog(HWND__* AOwnerWnd, IOVIXString* ACaption, IOVIXString* AFilter,
                                      IOVIXString** AFileName) = 0;
    virtual HRESULT ExecuteOpenDialog2(HWND__* AOwnerWnd, IOVIXString* ACaption, IOVIXString* AFilter,
                                       IOVIXObjectList** AFileNames) = 0;
    // AFileName in: the proposed name.
    virtual HRESULT ExecuteSaveDialog(HWND__* AOwnerWnd, IOVIXString* ACaption, IOVIXString* AFilter,
                                      IOVIXString** AFileName, Integer* AFilterIndex) = 0;
};

// Flags: 1 adds the path edit, 2 chooses several folders with check boxes.
struct IOVIXUIBrowseFolderDialog : public IInterface
{
    RTL_INTERFACE(IOVIXUIBrowseFolderDialog, IInterface, IID_IOVIXUIBrowseFolderDialog)
    virtual HRESULT Execute(HWND__* AOwnerWnd, Integer AFlags, IOVIXString* ADefaultPath,
                            IOVIXObjectList** AFolders) = 0;
};

struct IOVIXUIInputDialogEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUIInputDialogEvents, IInterface, IID_IOVIXUIInputDialogEvents)
    // Success: the value is valid.
    virtual HRESULT Validate(const Variant& AValue, Integer AIndex) = 0;
};

// Execute2: AValues points at ACount values (at most 64), one per prompt.
struct IOVIXUIInputDialog : public IInterface
{
    RTL_INTERFACE(IOVIXUIInputDialog, IInterface, IID_IOVIXUIInputDialog)
    virtual HRESULT Execute(HWND__* AOwnerWnd, IOVIXString* ACaption, IInterface* AEventsHandler,
                            IOVIXString* APrompt, Variant* AValue) = 0;
    virtual HRESULT Execute2(HWND__* AOwnerWnd, IOVIXString* ACaption, IInterface* AEventsHandler,
                             IOVIXObjectList* APrompts, Variant* AValues, Integer ACount) = 0;
};

// Flags as message-box flags (buttons, icon, default button); the result is the button's code.
struct IOVIXUIMessageDialog : public IInterface
{
    RTL_INTERFACE(IOVIXUIMessageDialog, IInterface, IID_IOVIXUIMessageDialog)
    virtual HRESULT Execute(HWND__* AOwnerWnd, IOVIXString* ACaption, IOVIXString* AText, Integer AFlags) = 0;
};

struct IOVIXUIProgressDialogEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUIProgressDialogEvents, IInterface, IID_IOVIXUIProgressDialogEvents)
    virtual void OnCanceled(IInterface* ASender) = 0;
};

// Any thread. Ids 1 Caption and 2 Text (strings), 3 ShowOnTaskbar. E_UNEXPECTED in the wrong state.
struct IOVIXUIProgressDialog : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXUIProgressDialog, IOVIXPropertyList, IID_IOVIXUIProgressDialog)
    virtual HRESULT Close() = 0;
    virtual HRESULT Progress(Int64 APosition, Int64 ATotal, IOVIXString* AText) = 0;
    virtual HRESULT Show() = 0;
};

// ---- Control adapters ----
//
// Each control answers its own interface; the ids of its values are those of its adapter.

struct IOVIXUIBevel : public IOVIXUIControl
{
    RTL_INTERFACE(IOVIXUIBevel, IOVIXUIControl, IID_IOVIXUIBevel)
};

struct IOVIXUILabel : public IOVIXUIControl
{
    RTL_INTERFACE(IOVIXUILabel, IOVIXUIControl, IID_IOVIXUILabel)
};

struct IOVIXUIValidationLabel : public IOVIXUILabel
{
    RTL_INTERFACE(IOVIXUIValidationLabel, IOVIXUILabel, IID_IOVIXUIValidationLabel)
};

struct IOVIXUIProgressBar : public IOVIXUIControl
{
    RTL_INTERFACE(IOVIXUIProgressBar, IOVIXUIControl, IID_IOVIXUIProgressBar)
};

struct IOVIXUISplitter : public IOVIXUIControl
{
    RTL_INTERFACE(IOVIXUISplitter, IOVIXUIControl, IID_IOVIXUISplitter)
};

struct IOVIXUIBrandBox : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUIBrandBox, IOVIXUIWinControl, IID_IOVIXUIBrandBox)
};

// ShowDropDownMenu: E_FAIL without a menu.
struct IOVIXUIButton : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUIButton, IOVIXUIWinControl, IID_IOVIXUIButton)
    virtual HRESULT ShowDropDownMenu() = 0;
};

struct IOVIXUIToolButton : public IOVIXUIButton
{
    RTL_INTERFACE(IOVIXUIToolButton, IOVIXUIButton, IID_IOVIXUIToolButton)
};

struct IOVIXUIColorButton : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUIColorButton, IOVIXUIWinControl, IID_IOVIXUIColorButton)
};

struct IOVIXUICategory : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUICategory, IOVIXUIWinControl, IID_IOVIXUICategory)
};

struct IOVIXUICheckBox : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUICheckBox, IOVIXUIWinControl, IID_IOVIXUICheckBox)
};

struct IOVIXUIRadioBox : public IOVIXUICheckBox
{
    RTL_INTERFACE(IOVIXUIRadioBox, IOVIXUICheckBox, IID_IOVIXUIRadioBox)
};

struct IOVIXUIGroupBox : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUIGroupBox, IOVIXUIWinControl, IID_IOVIXUIGroupBox)
};

struct IOVIXUIPanel : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUIPanel, IOVIXUIWinControl, IID_IOVIXUIPanel)
};

// MakeVisible: scrolls a control inside the box into view.
struct IOVIXUIScrollBox : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUIScrollBox, IOVIXUIWinControl, IID_IOVIXUIScrollBox)
    virtual HRESULT MakeVisible(IOVIXUIControl* AControl) = 0;
};

struct IOVIXUISlider : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUISlider, IOVIXUIWinControl, IID_IOVIXUISlider)
};

struct IOVIXUISpinEdit : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUISpinEdit, IOVIXUIWinControl, IID_IOVIXUISpinEdit)
};

struct IOVIXUITimeEdit : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUITimeEdit, IOVIXUIWinControl, IID_IOVIXUITimeEdit)
};

struct IOVIXUIPaintBox : public IOVIXUIControl
{
    RTL_INTERFACE(IOVIXUIPaintBox, IOVIXUIControl, IID_IOVIXUIPaintBox)
};

// ---- Popup menus, menu items and the tray icon ----

struct IOVIXUIMenuItem;

// Add: a new item under the menu's root; a nil Id gives an item without an identifier. Points and
// rectangles are screen pixels.
struct IOVIXUIPopupMenu : public IInterface
{
    RTL_INTERFACE(IOVIXUIPopupMenu, IInterface, IID_IOVIXUIPopupMenu)
    virtual HRESULT Add(IOVIXString* AId, IOVIXUIMenuItem** AItem) = 0;
    virtual HRESULT Delete(Integer AIndex) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT Get(Integer AIndex, const TGUID& AIID, void** AItem) = 0;
    // -1 when the menu cannot be reached.
    virtual Integer GetCount() = 0;
    virtual HRESULT Popup(TPoint APoint) = 0;
    virtual HRESULT PopupBelowRect(const TRect& ARect) = 0;
    virtual HRESULT PopupAtCursor() = 0;
};

// One table with IOVIXUIPopupMenu.
struct IOVIXUIPopupMenu2 : public IOVIXUIPopupMenu
{
    RTL_INTERFACE(IOVIXUIPopupMenu2, IOVIXUIPopupMenu, IID_IOVIXUIPopupMenu2)
};

// The menu item's values as IOVIXMenuItem has them, then its children.
struct IOVIXUIMenuItem : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXUIMenuItem, IOVIXPropertyList, IID_IOVIXUIMenuItem)
    virtual HRESULT Clear() = 0;
    virtual HRESULT Add(IOVIXString* AId, IOVIXUIMenuItem** AItem) = 0;
    virtual HRESULT Delete(Integer AIndex) = 0;
    virtual HRESULT Get(Integer AIndex, const TGUID& AIID, void** AItem) = 0;
    virtual Integer GetCount() = 0;
};

// Ids 1 ID, 2 Hint, 3 Icon (set only: an image, an image container or a stream), 4 PopupMenu, 5
// IconVisible. ShowBalloon flags: 1 error, else 2 warning, else information; a click on the balloon is
// OnChanged of AEventsHandler.
struct IOVIXUITrayIcon : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXUITrayIcon, IOVIXPropertyList, IID_IOVIXUITrayIcon)
    virtual HRESULT ShowBalloon(IOVIXString* ATitle, IOVIXString* AText, Integer AFlags,
                                IInterface* AEventsHandler) = 0;
};

struct IOVIXUIBBCBox : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUIBBCBox, IOVIXUIWinControl, IID_IOVIXUIBBCBox)
};

// ---- Edits ----

// A button inside an edit: ids 1 Caption, 2 Enabled, 3 Hint, 4 Index, 5 ImageIndex, 6 Visible, 7 Width. A
// click is OnChanged of the handler it was added with.
struct IOVIXUIEditButton : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXUIEditButton, IOVIXPropertyList, IID_IOVIXUIEditButton)
};

// The edit commands, an empty selection at the start, and the edit's buttons.
struct IOVIXUIBaseButtonnedEdit : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUIBaseButtonnedEdit, IOVIXUIWinControl, IID_IOVIXUIBaseButtonnedEdit)
    virtual HRESULT CopyToClipboard() = 0;
    virtual HRESULT CutToClipboard() = 0;
    virtual HRESULT PasteFromClipboard() = 0;
    virtual HRESULT SelectAll() = 0;
    virtual HRESULT SelectNone() = 0;
    virtual HRESULT AddButton(IInterface* AEventsHandler, IOVIXUIEditButton** AButton) = 0;
    virtual HRESULT DeleteButton(Integer AIndex) = 0;
    virtual HRESULT DeleteButtonObject(IOVIXUIEditButton* AButton) = 0;
    virtual HRESULT GetButton(Integer AIndex, IOVIXUIEditButton** AButton) = 0;
    // -1 when the edit cannot be reached.
    virtual Integer GetButtonCount() = 0;
};

struct IOVIXUIEdit : public IOVIXUIBaseButtonnedEdit
{
    RTL_INTERFACE(IOVIXUIEdit, IOVIXUIBaseButtonnedEdit, IID_IOVIXUIEdit)
};

// Id 61 Mask: 1 decimals, 2 signs, 4 leading zeros allowed (digits always); 62 Value.
struct IOVIXUINumericEdit : public IOVIXUIEdit
{
    RTL_INTERFACE(IOVIXUINumericEdit, IOVIXUIEdit, IID_IOVIXUINumericEdit)
};

// Items are any objects; an item's text is its string (empty for another object).
struct IOVIXUIBaseComboBox : public IOVIXUIBaseButtonnedEdit
{
    RTL_INTERFACE(IOVIXUIBaseComboBox, IOVIXUIBaseButtonnedEdit, IID_IOVIXUIBaseComboBox)
    virtual HRESULT Add(IInterface* AItem, Integer AData) = 0;
    virtual HRESULT AddList(IOVIXObjectList* AList) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT Delete(Integer AIndex) = 0;
    virtual HRESULT GetItem(Integer AIndex, const TGUID& AIID, void** AItem) = 0;
    virtual Integer GetItemCount() = 0;
    virtual HRESULT SetItem(Integer AIndex, IInterface* AItem) = 0;
};

// Ids 51 AutoComplete, 52 ItemIndex, 53 the selected item (read only), 54 Text, 55 Mode (0 edit, 1 list).
// A change is the text's in edit mode, the selection's in list mode.
struct IOVIXUIComboBox : public IOVIXUIBaseComboBox
{
    RTL_INTERFACE(IOVIXUIComboBox, IOVIXUIBaseComboBox, IID_IOVIXUIComboBox)
};

// Id 51 Text. Add's Data non-zero adds a checked item.
struct IOVIXUICheckComboBox : public IOVIXUIBaseComboBox
{
    RTL_INTERFACE(IOVIXUICheckComboBox, IOVIXUIBaseComboBox, IID_IOVIXUICheckComboBox)
    // All bits set when checked.
    virtual Integer GetChecked(Integer AIndex) = 0;
    virtual HRESULT SetChecked(Integer AIndex, Integer AValue) = 0;
};

// Ids 51 Images, 52 ItemIndex. Add's Data is the item's image index.
struct IOVIXUIImageComboBox : public IOVIXUIBaseComboBox
{
    RTL_INTERFACE(IOVIXUIImageComboBox, IOVIXUIBaseComboBox, IID_IOVIXUIImageComboBox)
    virtual Integer GetImageIndex(Integer AIndex) = 0;
    virtual HRESULT SetImageIndex(Integer AIndex, Integer AValue) = 0;
};

// Id 31 ShowColumns. A path index outside the list gives E_INVALIDARG; Recursive comes back with all bits
// set for true. A change of the list is OnChanged.
struct IOVIXUIPathChooser : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUIPathChooser, IOVIXUIWinControl, IID_IOVIXUIPathChooser)
    virtual HRESULT AddPath(IOVIXString* APath, Integer ARecursive) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT DeletePath(Integer AIndex) = 0;
    virtual HRESULT GetPath(Integer AIndex, IOVIXString** APath, Integer* ARecursive) = 0;
    virtual Integer GetPathCount() = 0;
};

// Id 51 Value (the date).
struct IOVIXUIDateEdit : public IOVIXUIBaseButtonnedEdit
{
    RTL_INTERFACE(IOVIXUIDateEdit, IOVIXUIBaseButtonnedEdit, IID_IOVIXUIDateEdit)
};

// Id 51 Value (the date and time).
struct IOVIXUIDateTimeEdit : public IOVIXUIDateEdit
{
    RTL_INTERFACE(IOVIXUIDateTimeEdit, IOVIXUIDateEdit, IID_IOVIXUIDateTimeEdit)
};

// The memo's commands and its lines: one table with IOVIXUIMemo. SelectNone leaves an empty selection at
// the caret. Lines are the memo's rows; a line index outside them gives E_UNEXPECTED. The loads take at
// most 64 MiB (E_UNEXPECTED above), decoded by their preamble; the saves write UTF-8 with its preamble,
// and a file is replaced only once the whole new text was written.
struct IOVIXUIBaseEdit : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUIBaseEdit, IOVIXUIWinControl, IID_IOVIXUIBaseEdit)
    virtual HRESULT CopyToClipboard() = 0;
    virtual HRESULT CutToClipboard() = 0;
    virtual HRESULT PasteFromClipboard() = 0;
    virtual HRESULT SelectAll() = 0;
    virtual HRESULT SelectNone() = 0;
    virtual HRESULT AddLine(IOVIXString* AText) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT DeleteLine(Integer AIndex) = 0;
    virtual HRESULT InsertLine(Integer AIndex, IOVIXString* AText) = 0;
    virtual HRESULT GetLine(Integer AIndex, IOVIXString** AText) = 0;
    // -1 when the memo cannot be reached.
    virtual Integer GetLineCount() = 0;
    virtual HRESULT SetLine(Integer AIndex, IOVIXString* AText) = 0;
    virtual HRESULT LoadFromFile(IOVIXString* AFileName) = 0;
    virtual HRESULT LoadFromStream(IOVIXStream* AStream) = 0;
    virtual HRESULT SaveToFile(IOVIXString* AFileName) = 0;
    virtual HRESULT SaveToStream(IOVIXStream* AStream) = 0;
};

// Id 41 the caret: the line in the high 32 bits, the column in the low 32 bits.
struct IOVIXUIMemo : public IOVIXUIBaseEdit
{
    RTL_INTERFACE(IOVIXUIMemo, IOVIXUIBaseEdit, IID_IOVIXUIMemo)
};

// ---- Page and tab controls ----

// A page of a page control: ids 31 Caption, 32 PageIndex, 33 PageVisible.
struct IOVIXUITabSheet : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUITabSheet, IOVIXUIWinControl, IID_IOVIXUITabSheet)
};

// Ids 31 ActiveIndex (as an object: the active page's tab sheet; set a tab sheet of this control), 32
// TabPosition, 33 Style. A page index outside the pages gives E_UNEXPECTED.
struct IOVIXUIPageControl : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUIPageControl, IOVIXUIWinControl, IID_IOVIXUIPageControl)
    virtual HRESULT AddPage(IOVIXString* AName, IOVIXUITabSheet** ATabSheet) = 0;
    virtual HRESULT DeletePage(Integer AIndex) = 0;
    virtual HRESULT DeletePageObject(IOVIXUITabSheet* ATabSheet) = 0;
    virtual HRESULT GetPage(Integer AIndex, IOVIXUITabSheet** ATabSheet) = 0;
    // -1 when the control cannot be reached.
    virtual Integer GetPageCount() = 0;
};

// Neither fires while AddPage adds a page. AAllow comes in true; false keeps the active page.
struct IOVIXUIPageControlEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUIPageControlEvents, IInterface, IID_IOVIXUIPageControlEvents)
    virtual void OnActivePageChanging(IInterface* ASender, IOVIXUITabSheet* ATabSheet, bool& AAllow) = 0;
    virtual void OnActivePageChanged(IInterface* ASender, IOVIXUITabSheet* ATabSheet) = 0;
};

// Ids 31 ActiveIndex, 32 TabPosition, 33 Style (a header style makes every tab 100 wide, tsTab sizes them
// by their captions), 34 the padding on all sides. A tab index outside the tabs gives E_UNEXPECTED.
struct IOVIXUITabControl : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUITabControl, IOVIXUIWinControl, IID_IOVIXUITabControl)
    virtual HRESULT AddTab(IOVIXString* ACaption) = 0;
    virtual HRESULT DeleteTab(Integer AIndex) = 0;
    virtual HRESULT GetTab(Integer AIndex, IOVIXString** ACaption) = 0;
    // -1 when the control cannot be reached.
    virtual Integer GetTabCount() = 0;
};

// AAllow comes in true; false keeps the active tab.
struct IOVIXUITabControlEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUITabControlEvents, IInterface, IID_IOVIXUITabControlEvents)
    // Holds its place in the table; never called.
    virtual void OnReserved(IInterface* ASender) = 0;
    virtual void OnActiveTabChanging(IInterface* ASender, Integer AIndex, bool& AAllow) = 0;
    virtual void OnActiveTabChanged(IInterface* ASender, Integer AIndex) = 0;
};

// ---- Image lists and the image control ----
//
// One object answers the three list interfaces and IOVIXDPIAware (the list's source DPI: 0, or kept
// within 48..480). Device contexts must be the program's (E_INVALIDARG otherwise); an image index outside
// the list gives E_UNEXPECTED. Add takes a plug-in image (E_INVALIDARG when it gives no picture); the
// loads read an image sheet of images of the list's size. Sizes are those of the source DPI; SetSize
// sets the height, then the width. Drawing blends the image into the rectangle, stretched smoothly.

struct IOVIXUIImageList : public IInterface
{
    RTL_INTERFACE(IOVIXUIImageList, IInterface, IID_IOVIXUIImageList)
    virtual HRESULT Add(IOVIXImage* AImage) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT Delete(Integer AIndex) = 0;
    virtual HRESULT Draw(HDC__* ADC, Integer AIndex, Integer X, Integer Y, bool AEnabled) = 0;
    // AInstance is 0 or the program's module; both names are required.
    virtual HRESULT LoadFromResource(void* AInstance, const Char* AName, const Char* AResType) = 0;
    // -1 when the list cannot be reached.
    virtual Integer GetCount() = 0;
    virtual HRESULT GetSize(TSize* ASize) = 0;
    virtual HRESULT SetSize(const TSize& ASize) = 0;
};

struct IOVIXUIDeprecatedImageList2 : public IInterface
{
    RTL_INTERFACE(IOVIXUIDeprecatedImageList2, IInterface, IID_IOVIXUIDeprecatedImageList2)
    virtual HRESULT DrawInRect(HDC__* ADC, Integer AIndex, const TRect& R, bool AEnabled) = 0;
};

// Id 1 AllowColoration (the lists the GUI service makes).
struct IOVIXUIImageList3 : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXUIImageList3, IOVIXPropertyList, IID_IOVIXUIImageList3)
    virtual HRESULT Add(IOVIXImage* AImage) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT Delete(Integer AIndex) = 0;
    virtual HRESULT Draw(HDC__* ADC, Integer AIndex, Integer X, Integer Y, bool AEnabled) = 0;
    virtual HRESULT DrawInRect(HDC__* ADC, Integer AIndex, const TRect& R, bool AEnabled) = 0;
    virtual HRESULT LoadFromStream(IOVIXStream* AStream) = 0;
    virtual Integer GetCount() = 0;
    // A new image of the picture as drawn: grayed when not enabled.
    virtual HRESULT GetImage(Integer AIndex, bool AEnabled, IOVIXImage** AImage) = 0;
    virtual HRESULT GetSize(TSize* ASize) = 0;
    virtual HRESULT SetSize(const TSize& ASize) = 0;
};

// Ids 31 Image, 32 DrawFlags (as IOVIXImage's Draw takes them), 33 ImageIndex, 34 ImageList. It shows
// Image, else the list's image at ImageIndex (grayed while disabled), else paints as the paint box; OnDraw
// follows a picture.
struct IOVIXUIImage : public IOVIXUIPaintBox
{
    RTL_INTERFACE(IOVIXUIImage, IOVIXUIPaintBox, IID_IOVIXUIImage)
};
