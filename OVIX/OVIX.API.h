#pragma once

// The plug-in API: reference-counted interfaces with HRESULT results, identified by 16-byte identifiers.
// A module built from these headers needs nothing of the program: they use only the inline parts of
// RTL.Interfaces.h. Interfaces derive from IInterface, whose slots come first (QueryInterface, _AddRef,
// _Release); they have no virtual destructors.

#include "RTL.Geometry.h"
#include "RTL.Interfaces.h"

// The handles of the graphics layer, for the image interfaces.
struct HDC__;
struct HBITMAP__;
// The window handle of the window layer, for the options dialog's frames.
struct HWND__;

// ---- Identifiers ----

// Every identifier of the API, as X(Name, "{...}"); each one is the constant IID_<Name>. Most spell
// their name in ASCII when their 16 bytes are read in the order of the groups: the product word (or its
// initial and "ui" for GUI interfaces) and a short name, padded with zero bytes. IID_OVIXNamedContainer
// is a class identifier: CreateObject gives an empty string for it.
// clang-format off
#define OVIX_API_IDENTIFIERS(X) \
    X(IOVIXCore, "{4F564958-436F-7265-0000-000000000000}") \
    X(IOVIXServiceAttrExtendable, "{4F564958-5372-7641-7474-724578740000}") \
    X(IOVIXServiceAttrObjects, "{4F564958-5372-7641-7474-724F626A7300}") \
    X(IOVIXCoreSystemNotification, "{72F3D43A-D4BB-45F8-8B62-7EA1290FB762}") \
    X(IOVIXMessageHook, "{FC6FB524-A959-4089-AA0A-EA40AB7374CD}") \
    X(IOVIXServiceMessageDispatcher, "{4F564958-5372-764D-7367-447370720000}") \
    X(IOVIXPropertyList, "{4F564958-5072-6F70-4C69-737400000000}") \
    X(IOVIXPropertyList2, "{4F564958-5072-6F70-4C69-737432000000}") \
    X(IOVIXStream, "{4F564958-5374-7265-616D-000000000000}") \
    X(IOVIXFileStream, "{4F564958-4669-6C65-5374-7265616D0000}") \
    X(IOVIXMemoryStream, "{4F564958-4D65-6D53-7472-65616D000000}") \
    X(IOVIXConfig, "{4F564958-436F-6E66-6967-000000000000}") \
    X(IOVIXServiceConfig, "{4F564958-5372-7643-6667-000000000000}") \
    X(OVIXNamedContainer, "{4F564958-4E61-6D65-6443-6E7472000000}") \
    X(IOVIXErrorInfo, "{4F564958-4572-7249-6E66-6F0000000000}") \
    X(IOVIXObjectList, "{4F564958-4F62-6A4C-6973-740000000000}") \
    X(IOVIXObjectList2, "{4F564958-4F62-6A4C-6973-743200000000}") \
    X(IOVIXString, "{4F564958-5374-7269-6E67-000000000000}") \
    X(IOVIXHashCode, "{4F564958-4861-7368-436F-646500000000}") \
    X(IOVIXStringInternal, "{54892371-8AF4-42B0-879F-9413B5FA9A25}") \
    X(IOVIXCoreClassAdapter, "{6F766978-436C-6173-7341-646170746572}") \
    X(IOVIXServiceConnectionSettings, "{494F5649-5853-7276-436F-6E6E43666700}") \
    X(IOVIXServiceMUI, "{4F564958-5372-764D-5549-000000000000}") \
    X(IOVIXServiceShutdown, "{4F564958-5372-7653-6875-74646F776E00}") \
    X(IOVIXServiceVersionInfo, "{4F564958-5372-7656-6572-496E666F0000}") \
    X(IOVIXServiceThreads, "{4F564958-5372-7654-6872-656164730000}") \
    X(IOVIXTask, "{4F564958-5461-736B-3200-000000000000}") \
    X(IOVIXTaskPriority, "{4F564958-5461-736B-5072-696F72697479}") \
    X(IOVIXTaskOwner, "{4F564958-5461-736B-4F77-6E6572320000}") \
    X(IOVIXDeprecatedTask, "{4F564958-5461-736B-0000-000000000000}") \
    X(IOVIXDeprecatedTaskOwner, "{4F564958-5461-736B-4F77-6E6572000000}") \
    X(IOVIXDeprecatedServiceThreadPool, "{4F564958-5372-7654-6872-64506F6F6C00}") \
    X(IOVIXDeprecatedServiceSynchronizer, "{4F564958-5372-7653-796E-637200000000}") \
    X(IOVIXServiceHTTPClient, "{4F564958-5372-7648-7474-70436C740000}") \
    X(IOVIXServiceHTTPClient2, "{4F564958-5372-7648-7474-70436C743200}") \
    X(IOVIXServiceHTTPClient3, "{4F564958-5372-7648-7474-70436C743300}") \
    X(IOVIXHTTPClientEvents, "{4F564958-4874-7470-436C-744576747300}") \
    X(IOVIXHTTPClientEvents2, "{4F564958-4874-7470-436C-744576747332}") \
    /* GUI object model and service */ \
    X(IOVIXUIControl, "{6F756943-6F6E-7472-6F6C-000000000000}") \
    X(IOVIXUIWinControl, "{6F756957-696E-4374-726C-000000000000}") \
    X(IOVIXUIControlContainer, "{96AED7F5-F884-47C5-B4AB-8F203820C047}") \
    X(IOVIXUIForm, "{6F756946-6F72-6D00-0000-000000000000}") \
    X(IOVIXUIForm2, "{6F756946-6F72-6D32-0000-000000000000}") \
    X(IOVIXUIDPIAwareness, "{6F756944-5049-4177-6172-656E65737300}") \
    X(IOVIXDPIAware, "{4F564958-4450-4941-7761-726500000000}") \
    X(IOVIXUIFont, "{6F756946-6F6E-7400-0000-000000000000}") \
    X(IOVIXUIMode, "{6F756955-494D-6F64-6500-000000000000}") \
    X(IOVIXUIColorSchema, "{6F7569D1-6F6C-6F72-5363-68656D610000}") \
    X(IOVIXUIChangeEvents, "{6F756945-766E-7443-6861-6E6765000000}") \
    X(IOVIXUIPlacementEvents, "{6F756945-766E-7442-6F75-6E6473000000}") \
    X(IOVIXUIPopupMenuEvents, "{6F756945-766E-7450-6F70-757000000000}") \
    X(IOVIXUIMouseEvents, "{6F756945-766E-744D-6F75-736500000000}") \
    X(IOVIXUIMouseWheelEvents, "{6F756945-766E-744D-6F75-736557686C00}") \
    X(IOVIXUIKeyboardEvents, "{6F756945-766E-744B-6579-626F61726400}") \
    X(IOVIXUIDrawEvents, "{6F756945-766E-7444-7261-770000000000}") \
    X(IOVIXUIFormEvents, "{6F756946-6F72-6D45-7665-6E7473000000}") \
    X(IOVIXUIFormEvents2, "{6F756946-6F72-6D45-7665-6E7473320000}") \
    X(IOVIXUIFormEvents3, "{6F756946-6F72-6D45-7665-6E7473330000}") \
    X(IOVIXServiceUI, "{4F564958-5365-7276-6963-655549000000}") \
    X(IOVIXUIBBCBox, "{6F756942-4243-426F-7800-000000000000}") \
    X(IOVIXUIBevel, "{6F756942-6576-656C-0000-000000000000}") \
    X(IOVIXUIBrandBox, "{6F756942-7261-6E64-426F-780000000000}") \
    X(IOVIXUIButton, "{6F756942-7574-746F-6E00-000000000000}") \
    X(IOVIXUICardView, "{6F756943-6172-6456-6965-770000000000}") \
    X(IOVIXUICategory, "{6F756943-6174-6567-6F72-790000000000}") \
    X(IOVIXUICheckBox, "{6F756943-6865-636B-426F-780000000000}") \
    X(IOVIXUICheckComboBox, "{6F756943-6865-636B-6564-436F6D626F00}") \
    X(IOVIXUIColorButton, "{6F756943-6F6C-6F72-4275-74746F6E0000}") \
    X(IOVIXUIComboBox, "{6F756943-6F6D-626F-0000-000000000000}") \
    X(IOVIXUIDateEdit, "{6F756944-6174-6545-6469-740000000000}") \
    X(IOVIXUIDateTimeEdit, "{6F756944-6174-6554-696D-654564697400}") \
    X(IOVIXUIEdit, "{6F756945-6469-7400-0000-000000000000}") \
    X(IOVIXUIGroupBox, "{6F756947-726F-7570-426F-780000000000}") \
    X(IOVIXUIImage, "{6F756949-6D61-6765-0000-000000000000}") \
    X(IOVIXUIImageComboBox, "{6F756949-6D61-6765-436F-6D626F000000}") \
    X(IOVIXUILabel, "{6F75694C-6162-656C-0000-000000000000}") \
    X(IOVIXUIMemo, "{6F75694D-656D-6F00-0000-000000000000}") \
    X(IOVIXUINumericEdit, "{6F75694E-756D-6572-6963-456469740000}") \
    X(IOVIXUIPageControl, "{6F756950-6167-6543-7472-6C0000000000}") \
    X(IOVIXUIPaintBox, "{6F756950-6169-6E74-426F-780000000000}") \
    X(IOVIXUIPanel, "{6F756950-616E-656C-0000-000000000000}") \
    X(IOVIXUIPathChooser, "{6F756950-6174-6843-6873-720000000000}") \
    X(IOVIXUIProgressBar, "{6F756950-726F-6772-6573-734261720000}") \
    X(IOVIXUIRadioBox, "{6F756952-6164-696F-426F-780000000000}") \
    X(IOVIXUIScrollBox, "{6F756953-6372-6F6C-6C42-6F7800000000}") \
    X(IOVIXUISlider, "{6F756953-6C69-6465-7200-000000000000}") \
    X(IOVIXUISpinEdit, "{6F756953-7069-6E45-6469-740000000000}") \
    X(IOVIXUISplitter, "{6F756953-706C-6974-7465-720000000000}") \
    X(IOVIXUITabControl, "{6F756954-6162-4374-726C-000000000000}") \
    X(IOVIXUITimeEdit, "{6F756954-696D-6545-6469-740000000000}") \
    X(IOVIXUIToolButton, "{6F756954-6F6F-6C42-7574-746F6E000000}") \
    X(IOVIXUITreeList, "{6F756954-4C00-0000-0000-000000000000}") \
    X(IOVIXUIValidationLabel, "{6F756956-616C-6964-4C61-62656C000000}") \
    X(IOVIXUIDeprecatedImageList2, "{6F756949-6D67-4C69-7374-320000000000}") \
    X(IOVIXUIImageList, "{6F756949-6D67-4C69-7374-000000000000}") \
    X(IOVIXUIImageList3, "{6F756949-6D67-4C69-7374-330000000000}") \
    X(IOVIXUIPopupMenu, "{6F756950-6F70-7570-4D65-6E7500000000}") \
    X(IOVIXUIPopupMenu2, "{6F756950-6F70-7570-4D65-6E7532000000}") \
    X(IOVIXUITrayIcon, "{4F564958-5372-7654-7261-7949636F6E00}") \
    /* plug-in dialogs */ \
    X(IOVIXUIAuthDialog, "{6F756941-7574-6844-6C67-000000000000}") \
    X(IOVIXUIAuthDialogEvents, "{6F756941-7574-6844-6C67-45766E740000}") \
    X(IOVIXUIColorPickerDialog, "{6F756943-6F6C-6F72-5069-636B65720000}") \
    X(IOVIXUIFontPickerDialog, "{6F756946-6F6E-7450-6963-6B6572000000}") \
    X(IOVIXUIFileDialogs, "{6F756946-696C-6544-6C67-730000000000}") \
    X(IOVIXUIBrowseFolderDialog, "{6F756942-7277-7346-6C64-72446C670000}") \
    X(IOVIXUIInputDialog, "{6F756949-6E70-7574-446C-670000000000}") \
    X(IOVIXUIInputDialogEvents, "{6F756949-6E70-7574-446C-6745766E7400}") \
    X(IOVIXUIMessageDialog, "{6F75694D-7367-446C-6700-000000000000}") \
    X(IOVIXUIProgressDialog, "{6F756950-726F-6772-6573-73446C670000}") \
    X(IOVIXUIProgressDialogEvents, "{6F756950-7267-7273-446C-6745766E7400}") \
    /* images */ \
    X(IOVIXImage, "{4F564958-496D-6167-6500-000000000000}") \
    X(IOVIXImage2, "{4F564958-496D-6167-6532-000000000000}") \
    X(IOVIXImage3, "{4F564958-496D-6167-6533-000000000000}") \
    X(IOVIXImageContainer, "{4F564958-496D-6167-6543-6F6E746E7200}") \
    /* hotkeys, actions and menus */ \
    X(IOVIXServiceHotkeysManager, "{B3B57D9D-7F1E-47D3-A151-12B76A8D4C60}") \
    X(IOVIXServiceActionManager, "{4F564958-5372-7641-6374-696F6E4D616E}") \
    X(IOVIXServiceMenuManager, "{4F564958-5372-764D-656E-754D6E677200}") \
    X(IOVIXAction, "{4F564958-4163-7469-6F6E-000000000000}") \
    X(IOVIXActionInternal, "{18620CB4-6D6F-4B52-8ADC-AC4B7F8E06A5}") \
    X(IOVIXActionEvent, "{4F564958-4163-7469-6F6E-4576656E7400}") \
    X(IOVIXMenuItem, "{4F564958-4D65-6E75-4974-656D00000000}") \
    X(IOVIXMenuItemInternal, "{C12B9F5B-C735-4C6C-9B82-E85E78D91196}") \
    /* control adapters */ \
    X(IOVIXUITabSheet, "{6F756954-6162-5368-6565-740000000000}") \
    X(IOVIXUITreeListColumn, "{6F756954-4C43-6F6C-756D-6E0000000000}") \
    X(IOVIXUITreeListGroup, "{6F756954-4C47-726F-7570-000000000000}") \
    X(IOVIXUITreeListNode, "{6F756954-4C4E-6F64-6500-000000000000}") \
    X(IOVIXUICardViewItem, "{6F756943-6172-6456-6965-7749746D0000}") \
    X(IOVIXUIMenuItem, "{6F75694D-656E-7549-7465-6D0000000000}") \
    X(IOVIXUITreeListEvents, "{6F756954-4C45-7665-6E74-730000000000}") \
    X(IOVIXUITreeListDeletionEvents, "{6F756954-4C44-656C-4576-656E74730000}") \
    X(IOVIXUITreeListDrawEvents, "{6F756954-4C44-7261-7745-766E74730000}") \
    X(IOVIXUITreeListEditEvents, "{6F756954-4C45-6474-4576-6E7473000000}") \
    X(IOVIXUITreeListDragSortingEvents, "{6F69544C-4472-6167-536F-727445766E74}") \
    X(IOVIXUICardViewEvents, "{6F756943-6172-6456-6965-7745766E7473}") \
    X(IOVIXUIBaseButtonnedEdit, "{6F756942-6173-6542-746E-456469740000}") \
    X(IOVIXUIBaseComboBox, "{6F756942-6173-6543-6F6D-626F00000000}") \
    X(IOVIXUIEditButton, "{6F756945-6469-7442-746E-000000000000}") \
    X(IOVIXUIBaseEdit, "{6F756942-6173-6545-6469-740000000000}") \
    X(IOVIXUIPageControlEvents, "{6F756950-6167-6543-7472-6C45766E7400}") \
    X(IOVIXUITabControlEvents, "{6F756954-6162-4374-726C-45766E747300}") \
    /* visualizations */ \
    X(IOVIXServiceVisualizations, "{4F564958-5372-7656-6973-75616C000000}") \
    X(IOVIXExtensionEmbeddedVisualization, "{4F564958-4578-7445-6D62-645669730000}") \
    X(IOVIXExtensionCustomVisualization, "{4F564958-4578-7443-7374-6D5669730000}") \
    /* chosen here, by the spelling rule: interfaces that the skin engine's providers use */ \
    X(IOVIXExtensionWaveformProvider, "{4F564958-4578-7457-6176-65666F726D00}") \
    X(IOVIXServiceWaveform, "{4F564958-5372-7657-6176-65666F726D00}") \
    X(IOVIXServiceScrobbler, "{4F564958-5372-7653-6372-6F62626C6572}") \
    X(IOVIXScrobblerListenerState, "{4F564958-5363-7262-4C73-745374617465}") \
    X(IOVIXScrobblerListenerTrackInfo, "{4F564958-5363-7262-4C73-74547261636B}") \
    X(IOVIXServiceUpdater, "{4F564958-5372-7655-7064-617465720000}") \
    /* options dialog */ \
    X(IOVIXOptionsDialogFrame, "{4F564958-4F70-7444-6C67-4672616D6500}") \
    X(IOVIXServiceOptionsDialog, "{4F564958-5372-764F-7074-446C67000000}") \
    X(IOVIXOptionsDialogFrameKeyboardHelper, "{4F564958-4F70-7444-6C67-46726D4B4870}")
// clang-format on

#define OVIX_DECLARE_IID(Name, Text) inline constexpr TGUID IID_##Name{Text};
OVIX_API_IDENTIFIERS(OVIX_DECLARE_IID)
#undef OVIX_DECLARE_IID

// ---- Interfaces ----
//
// Results are HRESULTs unless a method returns a plain value. Out-parameters are pointers that the
// callee fills; an interface it stores there carries a reference. Texts are UTF-16 characters with a
// count; a negative count means zero-terminated where a method says so. Booleans are one byte.
//
// The Variant methods of IOVIXPropertyList2 take the program's own Variant (RTL.Variants.h), whose layout
// is not the platform's VARIANT: a module may use them only when built from this repository's headers
// with the same compiler. Everything else crosses as integers, floats, pointers and interfaces.

class Variant;

// Text. Indexes are 0-based; Find flags: 1 ignores case, 2 matches whole words only.
struct IOVIXString : public IInterface
{
    RTL_INTERFACE(IOVIXString, IInterface, IID_IOVIXString)
    virtual HRESULT GetChar(Integer AIndex, Char* AChar) = 0;
    // Valid until the next change of the text.
    virtual const Char* GetData() = 0;
    virtual Integer GetLength() = 0;
    virtual Integer GetHashCode() = 0;
    virtual HRESULT SetChar(Integer AIndex, Char AChar) = 0;
    virtual HRESULT SetData(const Char* AChars, Integer ACharsCount) = 0;
    virtual HRESULT Add(IOVIXString* S) = 0;
    virtual HRESULT Add2(const Char* AChars, Integer ACharsCount) = 0;
    // 1 lower case, 2 upper case, 3 every word capitalized, 4 sentence case.
    virtual HRESULT ChangeCase(Integer AMode) = 0;
    virtual HRESULT Clone(IOVIXString** S) = 0;
    virtual HRESULT Compare(IOVIXString* S, Integer* AResult, bool AIgnoreCase) = 0;
    virtual HRESULT Compare2(const Char* AChars, Integer ACharsCount, Integer* AResult, bool AIgnoreCase) = 0;
    virtual HRESULT Delete(Integer AIndex, Integer ACount) = 0;
    virtual HRESULT Find(IOVIXString* S, Integer* AIndex, Integer AFlags, Integer AStartFromIndex) = 0;
    virtual HRESULT Find2(const Char* AChars, Integer ACharsCount, Integer* AIndex, Integer AFlags,
                          Integer AStartFromIndex) = 0;
    virtual HRESULT Insert(Integer AIndex, IOVIXString* S) = 0;
    virtual HRESULT Insert2(Integer AIndex, const Char* AChars, Integer ACharsCount) = 0;
    virtual HRESULT Replace(IOVIXString* AOldPattern, IOVIXString* ANewPattern, Integer AFlags) = 0;
    virtual HRESULT Replace2(const Char* AOldChars, Integer AOldCount, const Char* ANewChars,
                             Integer ANewCount, Integer AFlags) = 0;
    virtual HRESULT SubString(Integer AIndex, Integer ACount, IOVIXString** S) = 0;
};

struct IOVIXHashCode : public IInterface
{
    RTL_INTERFACE(IOVIXHashCode, IInterface, IID_IOVIXHashCode)
    virtual Integer GetHashCode() = 0;
    virtual void Recalculate() = 0;
};

// Values by a 32-bit property id.
struct IOVIXPropertyList : public IInterface
{
    RTL_INTERFACE(IOVIXPropertyList, IInterface, IID_IOVIXPropertyList)
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT GetValueAsFloat(Integer APropertyID, double* AValue) = 0;
    virtual HRESULT GetValueAsInt32(Integer APropertyID, Integer* AValue) = 0;
    virtual HRESULT GetValueAsInt64(Integer APropertyID, Int64* AValue) = 0;
    virtual HRESULT GetValueAsObject(Integer APropertyID, const TGUID& AIID, void** AValue) = 0;
    virtual HRESULT SetValueAsFloat(Integer APropertyID, double AValue) = 0;
    virtual HRESULT SetValueAsInt32(Integer APropertyID, Integer AValue) = 0;
    virtual HRESULT SetValueAsInt64(Integer APropertyID, Int64 AValue) = 0;
    virtual HRESULT SetValueAsObject(Integer APropertyID, IInterface* AValue) = 0;
};

struct IOVIXPropertyList2 : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXPropertyList2, IOVIXPropertyList, IID_IOVIXPropertyList2)
    virtual HRESULT GetValueAsVariant(Integer APropertyID, Variant* AValue) = 0;
    virtual HRESULT SetValueAsVariant(Integer APropertyID, const Variant& AValue) = 0;
};

struct IOVIXObjectList : public IInterface
{
    RTL_INTERFACE(IOVIXObjectList, IInterface, IID_IOVIXObjectList)
    virtual HRESULT Add(IInterface* AObj) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT Delete(Integer AIndex) = 0;
    virtual HRESULT Insert(Integer AIndex, IInterface* AObj) = 0;
    virtual Integer GetCount() = 0;
    virtual HRESULT GetObject(Integer AIndex, const TGUID& AIID, void** AObj) = 0;
    virtual HRESULT SetObject(Integer AIndex, IInterface* AObj) = 0;
};

struct IOVIXObjectList2 : public IOVIXObjectList
{
    RTL_INTERFACE(IOVIXObjectList2, IOVIXObjectList, IID_IOVIXObjectList2)
    virtual Integer IndexOf(IInterface* AObj) = 0;
};

// Bytes. Seek modes: 0 from the beginning, 1 from the current position, 2 from the end; Read gives the
// count read, -1 on an error.
struct IOVIXStream : public IInterface
{
    RTL_INTERFACE(IOVIXStream, IInterface, IID_IOVIXStream)
    virtual Int64 GetSize() = 0;
    virtual HRESULT SetSize(Int64 AValue) = 0;
    virtual Int64 GetPosition() = 0;
    virtual HRESULT Seek(Int64 AOffset, Integer AMode) = 0;
    virtual Integer Read(void* ABuffer, Cardinal ACount) = 0;
    // AWritten may be nil.
    virtual HRESULT Write(const void* ABuffer, Cardinal ACount, Cardinal* AWritten) = 0;
};

struct IOVIXMemoryStream : public IOVIXStream
{
    RTL_INTERFACE(IOVIXMemoryStream, IOVIXStream, IID_IOVIXMemoryStream)
    // Valid until the next change of the size.
    virtual void* GetData() = 0;
};

struct IOVIXFileStream : public IOVIXStream
{
    RTL_INTERFACE(IOVIXFileStream, IOVIXStream, IID_IOVIXFileStream)
    // The window of the file that the stream shows.
    virtual HRESULT GetClipping(Int64* AOffset, Int64* ASize) = 0;
    virtual HRESULT GetFileName(IOVIXString** AName) = 0;
};

// Settings by a key path 'Section\Key'; a path of a section alone names the whole section for Delete.
struct IOVIXConfig : public IInterface
{
    RTL_INTERFACE(IOVIXConfig, IInterface, IID_IOVIXConfig)
    virtual HRESULT Delete(IOVIXString* AKeyPath) = 0;
    virtual HRESULT GetValueAsFloat(IOVIXString* AKeyPath, double* AValue) = 0;
    virtual HRESULT GetValueAsInt32(IOVIXString* AKeyPath, Integer* AValue) = 0;
    virtual HRESULT GetValueAsInt64(IOVIXString* AKeyPath, Int64* AValue) = 0;
    virtual HRESULT GetValueAsStream(IOVIXString* AKeyPath, IOVIXStream** AValue) = 0;
    virtual HRESULT GetValueAsString(IOVIXString* AKeyPath, IOVIXString** AValue) = 0;
    virtual HRESULT SetValueAsFloat(IOVIXString* AKeyPath, double AValue) = 0;
    virtual HRESULT SetValueAsInt32(IOVIXString* AKeyPath, Integer AValue) = 0;
    virtual HRESULT SetValueAsInt64(IOVIXString* AKeyPath, Int64 AValue) = 0;
    virtual HRESULT SetValueAsStream(IOVIXString* AKeyPath, IOVIXStream* AValue) = 0;
    virtual HRESULT SetValueAsString(IOVIXString* AKeyPath, IOVIXString* AValue) = 0;
};

// The program's main settings file; main thread only.
struct IOVIXServiceConfig : public IOVIXConfig
{
    RTL_INTERFACE(IOVIXServiceConfig, IOVIXConfig, IID_IOVIXServiceConfig)
    // Saves the file now when it was changed.
    virtual HRESULT FlushCache() = 0;
};

// An error code (0 for none) with a message and details.
struct IOVIXErrorInfo : public IInterface
{
    RTL_INTERFACE(IOVIXErrorInfo, IInterface, IID_IOVIXErrorInfo)
    virtual HRESULT GetInfo(Integer* AErrorCode, IOVIXString** AMessage, IOVIXString** ADetails) = 0;
    virtual HRESULT GetInfoFormatted(IOVIXString** AText) = 0;
    virtual void SetInfo(Integer AErrorCode, IOVIXString* AMessage, IOVIXString* ADetails) = 0;
};

// The core: services are found with QueryInterface, objects made with CreateObject.
struct IOVIXCore : public IInterface
{
    RTL_INTERFACE(IOVIXCore, IInterface, IID_IOVIXCore)
    virtual HRESULT CreateObject(const TGUID& AIID, void** AObj) = 0;
    virtual HRESULT GetPath(Integer APathKind, IOVIXString** AValue) = 0;
    virtual HRESULT RegisterExtension(const TGUID& AServiceIID, IInterface* AExtension) = 0;
    virtual HRESULT RegisterService(IInterface* AService) = 0;
    virtual HRESULT UnregisterExtension(IInterface* AExtension) = 0;
};

// Kinds: 1 a service was registered, 2 one was unregistered (AData the service), 3 an extension was
// withdrawn (AData the extension).
struct IOVIXCoreSystemNotification : public IInterface
{
    RTL_INTERFACE(IOVIXCoreSystemNotification, IInterface, IID_IOVIXCoreSystemNotification)
    virtual HRESULT Notify(Integer AKind, IInterface* AData) = 0;
};

// ---- Plug-ins ----

// The header of a plug-in. It has no identifier: a module hands it out through its export
//   extern "C" HRESULT OVIXPluginGetHeader(IOVIXPlugin** AHeader);
// GetInfo texts are zero-terminated and stay valid while the plug-in lives: 0 its name, 1 to 3
// descriptive texts, nil for others. Categories: 4 visualization. Initialize gets the core the plug-in
// talks to; it registers its services and extensions through it, on the main thread.
struct IOVIXPlugin : public IInterface
{
    RTL_INTERFACE(IOVIXPlugin, IInterface, TGUID())
    virtual const Char* GetInfo(Integer AIndex) = 0;
    virtual Cardinal GetCategories() = 0;
    virtual HRESULT Initialize(IOVIXCore* ACore) = 0;
    virtual HRESULT Finalize() = 0;
    // Kinds of IOVIXCoreSystemNotification.
    virtual void SystemNotification(Integer AKind, IInterface* AData) = 0;
};

using TOVIXPluginGetHeaderProc = HRESULT (*)(IOVIXPlugin** AHeader);

// A service that takes extensions.
struct IOVIXServiceAttrExtendable : public IInterface
{
    RTL_INTERFACE(IOVIXServiceAttrExtendable, IInterface, IID_IOVIXServiceAttrExtendable)
    virtual HRESULT RegisterExtension(IInterface* AExtension) = 0;
    virtual HRESULT UnregisterExtension(IInterface* AExtension) = 0;
};

// A service that creates objects for CreateObject.
struct IOVIXServiceAttrObjects : public IInterface
{
    RTL_INTERFACE(IOVIXServiceAttrObjects, IInterface, IID_IOVIXServiceAttrObjects)
    virtual HRESULT CreateObject(const TGUID& AIID, void** AObj) = 0;
};

// ---- Core messages ----

// A receiver of core messages: it answers by setting AResult (see OVIX.Core.Messages.h).
struct IOVIXMessageHook : public IInterface
{
    RTL_INTERFACE(IOVIXMessageHook, IInterface, IID_IOVIXMessageHook)
    virtual void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) = 0;
};

struct IOVIXServiceMessageDispatcher : public IInterface
{
    RTL_INTERFACE(IOVIXServiceMessageDispatcher, IInterface, IID_IOVIXServiceMessageDispatcher)
    virtual HRESULT Send(Integer AMessage, Integer AParam1, void* AParam2) = 0;
    // AName is zero-terminated; the id of a name that cannot be read is 0.
    virtual Integer Register(const Char* AName) = 0;
    virtual HRESULT Hook(IOVIXMessageHook* ANewHook) = 0;
    virtual HRESULT Unhook(IOVIXMessageHook* AOldHook) = 0;
};

// ---- Core services ----

// IID_IOVIXServiceConnectionSettings answers the connection settings as an IOVIXPropertyList2 (ids 1-7).

// The texts of the current language file by key path 'Section\Key'; GetValuePart takes the Part-th
// piece between "|" (-1: the whole text).
struct IOVIXServiceMUI : public IInterface
{
    RTL_INTERFACE(IOVIXServiceMUI, IInterface, IID_IOVIXServiceMUI)
    virtual HRESULT GetName(IOVIXString** AName) = 0;
    virtual HRESULT GetValue(IOVIXString* AKeyPath, IOVIXString** AValue) = 0;
    virtual HRESULT GetValuePart(IOVIXString* AKeyPath, Integer APart, IOVIXString** AValue) = 0;
};

// Shutdown flags: the low four bits the action (0 none, 1 sleep, 2 power off, 3 hibernate, 4 restart
// the computer, 5 log off); 0x10 also closes the program; 0x20 acts at once, without the countdown.
struct IOVIXServiceShutdown : public IInterface
{
    RTL_INTERFACE(IOVIXServiceShutdown, IInterface, IID_IOVIXServiceShutdown)
    virtual HRESULT Restart(IOVIXString* AParams) = 0;
    virtual HRESULT Shutdown(Integer AFlags) = 0;
};

// The build date is (year shl 16) or (month shl 8) or day; the build state 0 release, 1 RC, 2 beta,
// 3 alpha.
struct IOVIXServiceVersionInfo : public IInterface
{
    RTL_INTERFACE(IOVIXServiceVersionInfo, IInterface, IID_IOVIXServiceVersionInfo)
    virtual HRESULT FormatInfo(IOVIXString** AText) = 0;
    virtual Integer GetBuildDate() = 0;
    virtual Integer GetBuildState() = 0;
    virtual Integer GetBuildNumber() = 0;
    virtual Integer GetVersionID() = 0;
};

// ---- Tasks ----

// Booleans of tasks are 32-bit: -1 true, 0 false.
struct IOVIXTaskOwner : public IInterface
{
    RTL_INTERFACE(IOVIXTaskOwner, IInterface, IID_IOVIXTaskOwner)
    virtual Integer IsCanceled() = 0;
};

struct IOVIXTask : public IInterface
{
    RTL_INTERFACE(IOVIXTask, IInterface, IID_IOVIXTask)
    virtual void Execute(IOVIXTaskOwner* AOwner) = 0;
};

// 1 low, 2 high, anything else normal.
struct IOVIXTaskPriority : public IInterface
{
    RTL_INTERFACE(IOVIXTaskPriority, IInterface, IID_IOVIXTaskPriority)
    virtual Integer GetPriority() = 0;
};

struct IOVIXDeprecatedTaskOwner : public IInterface
{
    RTL_INTERFACE(IOVIXDeprecatedTaskOwner, IInterface, IID_IOVIXDeprecatedTaskOwner)
    virtual Integer IsCanceled() = 0;
};

struct IOVIXDeprecatedTask : public IInterface
{
    RTL_INTERFACE(IOVIXDeprecatedTask, IInterface, IID_IOVIXDeprecatedTask)
    virtual void Execute(IOVIXDeprecatedTaskOwner* AOwner) = 0;
};

// Tasks on the thread pool or the main thread. Flag 1 waits.
struct IOVIXServiceThreads : public IInterface
{
    RTL_INTERFACE(IOVIXServiceThreads, IInterface, IID_IOVIXServiceThreads)
    virtual HRESULT ExecuteInMainThread(IOVIXTask* ATask, Integer AFlags) = 0;
    virtual HRESULT ExecuteInThread(IOVIXTask* ATask, Int64* ATaskHandle) = 0;
    virtual HRESULT Cancel(Int64 ATaskHandle, Integer AFlags) = 0;
    virtual HRESULT WaitFor(Int64 ATaskHandle) = 0;
};

struct IOVIXDeprecatedServiceThreadPool : public IInterface
{
    RTL_INTERFACE(IOVIXDeprecatedServiceThreadPool, IInterface, IID_IOVIXDeprecatedServiceThreadPool)
    virtual HRESULT Cancel(Int64 ATaskHandle, Integer AFlags) = 0;
    virtual HRESULT Execute(IOVIXDeprecatedTask* ATask, Int64* ATaskHandle) = 0;
    virtual HRESULT WaitFor(Int64 ATaskHandle) = 0;
};

struct IOVIXDeprecatedServiceSynchronizer : public IInterface
{
    RTL_INTERFACE(IOVIXDeprecatedServiceSynchronizer, IInterface, IID_IOVIXDeprecatedServiceSynchronizer)
    virtual HRESULT ExecuteInMainThread(IOVIXDeprecatedTask* ATask, bool AExecuteNow) = 0;
};

// ---- HTTP client ----

// The events of a request. Without flags 16, 32 and 64 they come on the main thread.
struct IOVIXHTTPClientEvents : public IInterface
{
    RTL_INTERFACE(IOVIXHTTPClientEvents, IInterface, IID_IOVIXHTTPClientEvents)
    // AContentSize: the Content-Length, 0 when absent. The request goes on while AAllow stays true.
    virtual void OnAccept(IOVIXString* AContentType, Int64 AContentSize, bool& AAllow) = 0;
    // AErrorInfo is nil on success; ACanceled exactly for a canceled request.
    virtual void OnComplete(IOVIXErrorInfo* AErrorInfo, bool ACanceled) = 0;
    // The bytes sent or received so far, of ATotal.
    virtual void OnProgress(Int64 APosition, Int64 ATotal) = 0;
};

// Asked before OnAccept, with the status line and the header lines of the answer.
struct IOVIXHTTPClientEvents2 : public IInterface
{
    RTL_INTERFACE(IOVIXHTTPClientEvents2, IInterface, IID_IOVIXHTTPClientEvents2)
    virtual void OnAcceptHeaders(IOVIXString* AHeaders, bool& AAllow) = 0;
};

// Requests of absolute http and https URLs; the answer is written to AnswerData. Flags: 1 runs in the
// calling thread, 4 low priority (the default), 8 high, 16 OnComplete in the request's thread, 32
// OnProgress there, 64 the accept events there. Params' "File\Offset" asks for the bytes from there to the
// end. Cancel's flag 1 waits for the request's end.
struct IOVIXServiceHTTPClient : public IInterface
{
    RTL_INTERFACE(IOVIXServiceHTTPClient, IInterface, IID_IOVIXServiceHTTPClient)
    virtual HRESULT Get(IOVIXString* AURL, Integer AFlags, IOVIXStream* AAnswerData,
                        IOVIXHTTPClientEvents* AEventsHandler, IOVIXConfig* AParams, Int64* ATaskHandle) = 0;
    virtual HRESULT Post(IOVIXString* AURL, Integer AFlags, IOVIXStream* AAnswerData, IOVIXStream* APostData,
                         IOVIXHTTPClientEvents* AEventsHandler, IOVIXConfig* AParams, Int64* ATaskHandle) = 0;
    virtual HRESULT Cancel(Int64 ATaskHandle, Integer AFlags) = 0;
};

// Methods: 0 GET, 1 POST, 2 PUT, 3 DELETE, 4 HEAD.
struct IOVIXServiceHTTPClient2 : public IInterface
{
    RTL_INTERFACE(IOVIXServiceHTTPClient2, IInterface, IID_IOVIXServiceHTTPClient2)
    virtual HRESULT Request(IOVIXString* AURL, Integer AMethod, Integer AFlags, IOVIXStream* AAnswerData,
                            IOVIXStream* APostData, IOVIXHTTPClientEvents* AEventsHandler, IOVIXConfig* AParams,
                            Int64* ATaskHandle) = 0;
    virtual HRESULT Cancel(Int64 ATaskHandle, Integer AFlags) = 0;
};

// The method as its name: 1 to 16 token characters.
struct IOVIXServiceHTTPClient3 : public IInterface
{
    RTL_INTERFACE(IOVIXServiceHTTPClient3, IInterface, IID_IOVIXServiceHTTPClient3)
    virtual HRESULT Request(IOVIXString* AURL, IOVIXString* AMethod, Integer AFlags, IOVIXStream* AAnswerData,
                            IOVIXStream* APostData, IOVIXHTTPClientEvents* AEventsHandler, IOVIXConfig* AParams,
                            Int64* ATaskHandle) = 0;
    virtual HRESULT Cancel(Int64 ATaskHandle, Integer AFlags) = 0;
};

// ---- Actions ----

// An action of a plug-in: its values by property id (1 ID, 2 Caption, 3 Category, 4 Enabled, 5-7 the
// defaults of its local and two global hotkeys, 8 its events handler).
struct IOVIXAction : public IOVIXPropertyList2
{
    RTL_INTERFACE(IOVIXAction, IOVIXPropertyList2, IID_IOVIXAction)
};

// ASender and AData are both the object that fired.
struct IOVIXActionEvent : public IInterface
{
    RTL_INTERFACE(IOVIXActionEvent, IInterface, IID_IOVIXActionEvent)
    virtual void OnExecute(IInterface* ASender, IInterface* AData) = 0;
};

struct IOVIXServiceActionManager : public IInterface
{
    RTL_INTERFACE(IOVIXServiceActionManager, IInterface, IID_IOVIXServiceActionManager)
    // The first action whose ID is AID, case-sensitive; E_INVALIDARG when none.
    virtual HRESULT GetByID(IOVIXString* AID, IOVIXAction** AAction) = 0;
    // AModifiers: 1 Ctrl, 2 Alt, 4 Shift, 8 Win; a hotkey value with AKey in the low byte.
    virtual Integer MakeHotkey(Word AModifiers, Word AKey) = 0;
};

// A menu item of a plug-in: its values by property id (1 Action, 2 ID, 3 Caption, 4 Enabled, 5 Style (0
// normal, 1 check box, 2 radio item), 6 OnClick and 7 OnShow handlers (IOVIXActionEvent), 8 Hint, 9 Tag,
// 10 Glyph (an image), 11 Parent (a menu item), 12 Visible, 13 Checked, 14 Default, 15 ShortCut).
struct IOVIXMenuItem : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXMenuItem, IOVIXPropertyList, IID_IOVIXMenuItem)
    // Withdraws every child that a plug-in holds, last first.
    virtual HRESULT DeleteChildren() = 0;
};

struct IOVIXServiceMenuManager : public IInterface
{
    RTL_INTERFACE(IOVIXServiceMenuManager, IInterface, IID_IOVIXServiceMenuManager)
    // A menu of the program's by its id; E_INVALIDARG when none.
    virtual HRESULT GetBuiltIn(Integer AID, IOVIXMenuItem** AMenuItem) = 0;
    // The first menu item whose ID is AID, case-sensitive; E_INVALIDARG when none.
    virtual HRESULT GetByID(IOVIXString* AID, IOVIXMenuItem** AMenuItem) = 0;
};

// ---- Visualizations ----

// The identifier under which visualizations are registered as extensions.
struct IOVIXServiceVisualizations : public IInterface
{
    RTL_INTERFACE(IOVIXServiceVisualizations, IInterface, IID_IOVIXServiceVisualizations)
};

// A visualization that draws into an area of the host's; ADC is the host's device context and AData the
// visual data (see OVIX.Visualization.h). Buttons of Click: 0 left, 1 middle.
struct IOVIXExtensionEmbeddedVisualization : public IInterface
{
    RTL_INTERFACE(IOVIXExtensionEmbeddedVisualization, IInterface, IID_IOVIXExtensionEmbeddedVisualization)
    virtual Integer GetFlags() = 0;
    virtual HRESULT GetMaxDisplaySize(Integer* AWidth, Integer* AHeight) = 0;
    virtual HRESULT GetName(IOVIXString** AName) = 0;
    virtual HRESULT Initialize(Integer AWidth, Integer AHeight) = 0;
    virtual void Finalize() = 0;
    virtual void Click(Integer X, Integer Y, Integer AButton) = 0;
    virtual void Draw(HDC__* ADC, const float* AData) = 0;
    virtual void Resize(Integer AWidth, Integer AHeight) = 0;
};

// A visualization that only receives the visual data (Process); the program never calls Reset.
struct IOVIXExtensionCustomVisualization : public IInterface
{
    RTL_INTERFACE(IOVIXExtensionCustomVisualization, IInterface, IID_IOVIXExtensionCustomVisualization)
    virtual void Reset() = 0;
    virtual void Process(const float* AData) = 0;
};

// ---- Services of plug-ins that the skin engine's providers use ----

// Fills ABuffer with ACount pairs of unsigned 16-bit values for the file, polling AOwner for
// cancellation.
struct IOVIXExtensionWaveformProvider : public IInterface
{
    RTL_INTERFACE(IOVIXExtensionWaveformProvider, IInterface, IID_IOVIXExtensionWaveformProvider)
    virtual HRESULT Calculate(IOVIXString* AFileName, IOVIXTaskOwner* AOwner, void* ABuffer,
                              Integer ACount) = 0;
};

// Marks the service that takes IOVIXExtensionWaveformProvider extensions.
struct IOVIXServiceWaveform : public IInterface
{
    RTL_INTERFACE(IOVIXServiceWaveform, IInterface, IID_IOVIXServiceWaveform)
};

// A scrobbling service; its listeners implement the two listener interfaces below. The service may also
// be a property list (1 scrobbling on, 2 current track liked).
struct IOVIXServiceScrobbler : public IInterface
{
    RTL_INTERFACE(IOVIXServiceScrobbler, IInterface, IID_IOVIXServiceScrobbler)
    virtual HRESULT AddListener(IInterface* AListener) = 0;
    virtual HRESULT RemoveListener(IInterface* AListener) = 0;
};

struct IOVIXScrobblerListenerState : public IInterface
{
    RTL_INTERFACE(IOVIXScrobblerListenerState, IInterface, IID_IOVIXScrobblerListenerState)
    virtual void StateChanged() = 0;
    virtual void TrackScrobbled() = 0;
    virtual void LikedStateChanged() = 0;
};

// AInfo answers texts by kind (2 wiki text, 3 wiki tags) as a property list of strings.
struct IOVIXScrobblerListenerTrackInfo : public IInterface
{
    RTL_INTERFACE(IOVIXScrobblerListenerTrackInfo, IInterface, IID_IOVIXScrobblerListenerTrackInfo)
    virtual void TrackInfoReceived(IOVIXPropertyList* AInfo) = 0;
};

struct IOVIXServiceUpdater : public IInterface
{
    RTL_INTERFACE(IOVIXServiceUpdater, IInterface, IID_IOVIXServiceUpdater)
    virtual HRESULT CheckForUpdates() = 0;
};

// ---- Options dialog ----

// A page of the options dialog offered by an extension of IOVIXServiceOptionsDialog. CreateFrame answers
// a child window of AParentWindow made in this process; the dialog shows and hides it and sends it
// WM_DPICHANGED. Notification ids: 1 load the settings into the controls, 2 localize, 3 save, 4 may
// refuse the saving by raising, 5 put the defaults into the controls.
struct IOVIXOptionsDialogFrame : public IInterface
{
    RTL_INTERFACE(IOVIXOptionsDialogFrame, IInterface, IID_IOVIXOptionsDialogFrame)
    virtual HRESULT GetName(IOVIXString** AName) = 0;
    virtual HWND__* CreateFrame(HWND__* AParentWindow) = 0;
    virtual void DestroyFrame() = 0;
    virtual void Notification(Integer AID) = 0;
};

// GUI thread only: E_ACCESSDENIED elsewhere. FrameShow takes a registered frame, nil (the page shown
// last) or an IOVIXConfig with "!\Id" (and "!\Page", the tab page): E_INVALIDARG without a page,
// E_FAIL when the dialog did not show.
struct IOVIXServiceOptionsDialog : public IInterface
{
    RTL_INTERFACE(IOVIXServiceOptionsDialog, IInterface, IID_IOVIXServiceOptionsDialog)
    virtual HRESULT FrameModified(IOVIXOptionsDialogFrame* AFrame) = 0;
    virtual HRESULT FrameShow(IInterface* AFrame, bool AForceShow) = 0;
};

// Offered by a frame whose window handles the dialog's keys itself; true when the key was taken.
struct IOVIXOptionsDialogFrameKeyboardHelper : public IInterface
{
    RTL_INTERFACE(IOVIXOptionsDialogFrameKeyboardHelper, IInterface, IID_IOVIXOptionsDialogFrameKeyboardHelper)
    virtual bool DialogChar(Word ACharCode, Integer AReserved) = 0;
    virtual bool DialogKey(Word ACharCode, Integer AReserved) = 0;
    virtual bool SelectFirstControl() = 0;
    virtual bool SelectLastControl() = 0;
    virtual bool SelectNextGroup(bool AForward, bool AIsTabKey) = 0;
};

// ---- Adapters of the program's objects ----

// Marks the adapter made for an internal object.
struct IOVIXCoreClassAdapter : public IInterface
{
    RTL_INTERFACE(IOVIXCoreClassAdapter, IInterface, IID_IOVIXCoreClassAdapter)
};

struct IOVIXDPIAware : public IInterface
{
    RTL_INTERFACE(IOVIXDPIAware, IInterface, IID_IOVIXDPIAware)
    virtual Integer GetDPI() = 0;
    virtual HRESULT SetDPI(Integer AValue) = 0;
};

// ---- Images ----

struct IOVIXImage;

// A decoded picture. Format ids: 0 unknown, 1 BMP, 2 GIF, 3 JPEG, 4 PNG. IOVIXImage2 and IOVIXImage3
// extend the table of IOVIXImage; an object answers all three with one table.
struct IOVIXImage : public IInterface
{
    RTL_INTERFACE(IOVIXImage, IInterface, IID_IOVIXImage)
    virtual HRESULT LoadFromFile(IOVIXString* AFileName) = 0;
    virtual HRESULT LoadFromStream(IOVIXStream* AStream) = 0;
    virtual HRESULT SaveToFile(IOVIXString* AFileName, Integer AFormatID) = 0;
    virtual HRESULT SaveToStream(IOVIXStream* AStream, Integer AFormatID) = 0;
    virtual Integer GetFormatID() = 0;
    virtual HRESULT GetSize(TSize* ASize) = 0;
    virtual HRESULT Clone(IOVIXImage** AImage) = 0;
    // Flags: 1 fill, else 2 proportional stretch, else stretch; 4 tiles; 8 nearest neighbour, else 16
    // high quality. AAttrs must be nil.
    virtual HRESULT Draw(HDC__* ADC, const TRect& R, Integer AFlags, IInterface* AAttrs) = 0;
    virtual HRESULT Resize(Integer AWidth, Integer AHeight) = 0;
};

struct IOVIXImage2 : public IOVIXImage
{
    RTL_INTERFACE(IOVIXImage2, IOVIXImage, IID_IOVIXImage2)
    // AInstance is 0 or the program's module.
    virtual HRESULT LoadFromResource(void* AInstance, const Char* AResName, const Char* AResType) = 0;
    virtual HRESULT LoadFromBitmap(HBITMAP__* ABitmap) = 0;
    // 32-bit premultiplied pixels, rows top-down.
    virtual HRESULT LoadFromBits(const void* ABits, Integer AWidth, Integer AHeight) = 0;
};

struct IOVIXImage3 : public IOVIXImage2
{
    RTL_INTERFACE(IOVIXImage3, IOVIXImage2, IID_IOVIXImage3)
    virtual HRESULT CopyToClipboard() = 0;
    virtual HRESULT CanPasteFromClipboard() = 0;
    virtual HRESULT PasteFromClipboard() = 0;
    // Width x Height x 4 bytes of premultiplied pixels; the caller owns that many bytes at ABits.
    virtual HRESULT SaveToBits(void* ABits) = 0;
};

// Encoded image bytes.
struct IOVIXImageContainer : public IInterface
{
    RTL_INTERFACE(IOVIXImageContainer, IInterface, IID_IOVIXImageContainer)
    virtual HRESULT CreateImage(IOVIXImage** AImage) = 0;
    // From the header only; S_OK with 0 x 0 and format 0 when it cannot be read.
    virtual HRESULT GetInfo(TSize* ASize, Integer* AFormatID) = 0;
    // Valid until the next change of the size.
    virtual void* GetData() = 0;
    virtual Integer GetDataSize() = 0;
    virtual HRESULT SetDataSize(Integer ASize) = 0;
};
