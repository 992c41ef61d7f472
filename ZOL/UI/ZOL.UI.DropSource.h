#pragma once

// The drag source: a drag of a control's that the program's own drop targets (ZOL.UI.DropTarget) and
// other programs understand (UI.DragDrop.h).
//
// The data is not produced up front. A drop source owns a list of data providers; each offers one
// clipboard format and renders it only when a drop target asks. There are providers for the settings
// block ("text/ovix-config"), for file lists (CF_HDROP, and the same block as "text/ovix-uri-list") and
// for virtual files (a "FileGroupDescriptorW" and one "FileContents" stream per file). The data object
// answers a request from the first provider that supports its format, has data and renders it.
//
// The drag runs on the GUI thread in the drag loop's nested loop, so painting and timers go on during a
// drag: Execute tells the requester DropSourceBegin, runs the drag, tells it DropSourceEnd with what the
// drop target did, and frees the drop source before it returns. GUI thread only.

#include "UI.Controls.h"
#include "UI.DragDrop.h"

#include "ZOL.Classes.h"
#include "ZOL.Generics.Collections.h"

#include <atomic>

class TZOLIniFile;
class TZOLStringList;

RTL_ENUM(TZOLDropSourceAction, dsaCopy, dsaMove, dsaLink);
using TZOLDropSourceActions = TSet<TZOLDropSourceAction>;

// The requester's callbacks, on the GUI thread.
struct IZOLDropSourceOperation : public IInterface
{
    RTL_INTERFACE(IZOLDropSourceOperation, IInterface, "{F8DF8282-CEEA-45A4-BD28-6036B3747D5F}")
    virtual void DropSourceBegin() = 0;
    virtual void DropSourceEnd(TZOLDropSourceActions AActions, TShiftState AShift) = 0;
};

// ---- Data providers ----

class TZOLDragDropDataProvider : public TObject
{
    RTL_CLASS(TZOLDragDropDataProvider, TObject)
public:
    // (format, no target device, DVASPECT_CONTENT, lindex -1, TYMED_HGLOBAL) unless a provider says
    // otherwise.
    virtual void GetFormat(TFormatEtc& AFormat) = 0;
    [[nodiscard]] virtual bool HasData() = 0;
    // The same format, and every medium of the provider's among the medium kinds asked for.
    [[nodiscard]] virtual bool IsSupported(const TFormatEtc& AFormat);
    // False when the data cannot be rendered; the medium then stays empty.
    [[nodiscard]] virtual bool GetData(TStgMedium& AMedium, const TFormatEtc& AFormat) = 0;

protected:
    TZOLDragDropDataProvider() = default;
};

using TZOLDragDropDataProviders = TZOLObjectListOf<TZOLDragDropDataProvider>;

// The settings block, from a copy of the settings taken at creation.
class TZOLDragDropDataProviderConfig : public TZOLDragDropDataProvider
{
    RTL_CLASS(TZOLDragDropDataProviderConfig, TZOLDragDropDataProvider)
public:
    explicit TZOLDragDropDataProviderConfig(const TZOLIniFile* AConfig);
    ~TZOLDragDropDataProviderConfig() override;
    TZOLDragDropDataProviderConfig(const TZOLDragDropDataProviderConfig&) = delete;
    TZOLDragDropDataProviderConfig& operator=(const TZOLDragDropDataProviderConfig&) = delete;

    void GetFormat(TFormatEtc& AFormat) override;
    [[nodiscard]] bool HasData() override { return true; }
    [[nodiscard]] bool GetData(TStgMedium& AMedium, const TFormatEtc& AFormat) override;

private:
    TZOLIniFile* FConfig;
};

// Files by index: their names, and a stream of each file's content.
struct IZOLDropSourceDataFiles : public IInterface
{
    RTL_INTERFACE(IZOLDropSourceDataFiles, IInterface, "{A39F822A-3659-4B6E-95BD-545DC3A68B8B}")
    [[nodiscard]] virtual Integer GetCount() = 0;
    [[nodiscard]] virtual UnicodeString GetName(Integer AIndex) = 0;
    // Owned by the data.
    [[nodiscard]] virtual TStream* GetStream(Integer AIndex) = 0;
};

// The file-list block of the names as CF_HDROP.
class TZOLDragDropDataProviderFiles : public TZOLDragDropDataProvider
{
    RTL_CLASS(TZOLDragDropDataProviderFiles, TZOLDragDropDataProvider)
public:
    explicit TZOLDragDropDataProviderFiles(IZOLDropSourceDataFiles* AData) : FData(AData) {}

    void GetFormat(TFormatEtc& AFormat) override;
    [[nodiscard]] bool HasData() override { return FData->GetCount() > 0; }
    [[nodiscard]] bool GetData(TStgMedium& AMedium, const TFormatEtc& AFormat) override;

protected:
    // The medium for the names: the file-list block; false when it cannot be had.
    virtual bool FillMedium(const TZOLStringList* AFiles, TStgMedium& AMedium);
    [[nodiscard]] IZOLDropSourceDataFiles* Data() const { return FData.get(); }

private:
    TInterfacePtr<IZOLDropSourceDataFiles> FData;
};

// The same block as "text/ovix-uri-list".
class TZOLDragDropDataProviderFileURIs : public TZOLDragDropDataProviderFiles
{
    RTL_CLASS(TZOLDragDropDataProviderFileURIs, TZOLDragDropDataProviderFiles)
public:
    using TZOLDragDropDataProviderFiles::TZOLDragDropDataProviderFiles;

    void GetFormat(TFormatEtc& AFormat) override;
};

// "FileGroupDescriptorW": the count, then one 592-byte descriptor per file (flags FD_UNICODE and
// FD_FILESIZE; the size of its stream, high part at 64 and low part at 68; the name without its folder
// at 72, UTF-16, at most 259 characters and the terminating zero).
class TZOLDragDropDataProviderFileStreamDescriptor : public TZOLDragDropDataProviderFiles
{
    RTL_CLASS(TZOLDragDropDataProviderFileStreamDescriptor, TZOLDragDropDataProviderFiles)
public:
    using TZOLDragDropDataProviderFiles::TZOLDragDropDataProviderFiles;

    void GetFormat(TFormatEtc& AFormat) override;

protected:
    bool FillMedium(const TZOLStringList* AFiles, TStgMedium& AMedium) override;
};

// "FileContents" of file AIndex as a stream (TYMED_ISTREAM, lindex AIndex) over the data's stream.
class TZOLDragDropDataProviderFileStream : public TZOLDragDropDataProviderFiles
{
    RTL_CLASS(TZOLDragDropDataProviderFileStream, TZOLDragDropDataProviderFiles)
public:
    TZOLDragDropDataProviderFileStream(IZOLDropSourceDataFiles* AData, Integer AIndex)
        : TZOLDragDropDataProviderFiles(AData), FIndex(AIndex)
    {}

    void GetFormat(TFormatEtc& AFormat) override;
    // The format, TYMED_ISTREAM among the medium kinds, and lindex the file's index.
    [[nodiscard]] bool IsSupported(const TFormatEtc& AFormat) override;
    [[nodiscard]] bool GetData(TStgMedium& AMedium, const TFormatEtc& AFormat) override;

private:
    Integer FIndex;
};

// ---- Data fetched on first use ----

class TZOLDropSourceData : public TInterfacedObject
{
    RTL_CLASS(TZOLDropSourceData, TInterfacedObject)
public:
    [[nodiscard]] bool Fetched() const { return FFetched; }

protected:
    TZOLDropSourceData() = default;
    // Runs once, before the data is first used.
    virtual void Fetch() = 0;
    void NeedFetched();

private:
    bool FFetched = false;
};

// Where a file data object gets its files when it is first used.
struct IZOLDropSourceDataProviderFiles : public IInterface
{
    RTL_INTERFACE(IZOLDropSourceDataProviderFiles, IInterface, "{7EA0E947-D689-432B-B82A-1626D7BA24B4}")
    virtual void GetFiles(TZOLStringList* AFiles) = 0;
};

// A provider of files that also makes the content of each (the caller owns the stream; nil for none).
struct IZOLDropSourceDataProviderFileStream : public IInterface
{
    RTL_INTERFACE(IZOLDropSourceDataProviderFileStream, IInterface, "{76453619-F799-43D4-AA93-D106CD4BD563}")
    [[nodiscard]] virtual TStream* CreateStream(Integer AIndex, const UnicodeString& AFileName) = 0;
};

// Files by name. The streams made are kept as the objects of the names, owned.
class TZOLDropSourceDataFiles : public TImplements<TZOLDropSourceData, IZOLDropSourceDataFiles>
{
    RTL_CLASS(TZOLDropSourceDataFiles, TZOLDropSourceData)
public:
    explicit TZOLDropSourceDataFiles(const TZOLStringList* AFiles);
    ~TZOLDropSourceDataFiles() override;
    TZOLDropSourceDataFiles(const TZOLDropSourceDataFiles&) = delete;
    TZOLDropSourceDataFiles& operator=(const TZOLDropSourceDataFiles&) = delete;

    [[nodiscard]] Integer GetCount() override;
    [[nodiscard]] UnicodeString GetName(Integer AIndex) override;
    // The stream kept for the file, else one made now (CreateStream, or an empty memory stream).
    [[nodiscard]] TStream* GetStream(Integer AIndex) override;

protected:
    // The streams made so far go; with a provider, the names are the provider's.
    void Fetch() override;
    // The provider's stream for the file when it makes them, else nil.
    [[nodiscard]] virtual TStream* CreateStream(Integer AIndex);
    void SetProvider(TInterfacePtr<IZOLDropSourceDataProviderFiles> AProvider)
    {
        FProvider = std::move(AProvider);
    }

private:
    void FreeStreams();

    TZOLStringList* FFiles;
    TInterfacePtr<IZOLDropSourceDataProviderFiles> FProvider;
};

// ---- The drop source ----

class TZOLDropSource : public TZOLComponent
{
    RTL_CLASS(TZOLDropSource, TZOLComponent)
public:
    // The drop source to use (a TZOLDropSourceImpl) for a drag from AControl: every action allowed, no
    // providers yet.
    [[nodiscard]] static TZOLDropSource* New(IZOLDropSourceOperation* AOperation, TComponent* AControl);
    ~TZOLDropSource() override;

    // Whether a drag of a drop source runs.
    [[nodiscard]] static bool IsActive() { return FRunningDrags.load() > 0; }

    // Runs the drag; the drop source is freed when it returns.
    virtual void Execute();
    // Lets go of the control and the requester; a running drag is cancelled at its next step.
    virtual void ReleaseOperation();

    [[nodiscard]] TZOLDropSourceActions AllowedActions() const { return FAllowedActions; }
    void SetAllowedActions(TZOLDropSourceActions Value) { FAllowedActions = Value; }
    // In the order the formats are offered.
    [[nodiscard]] TZOLDragDropDataProviders* DataProviders() const { return FDataProviders; }
    [[nodiscard]] TComponent* Control() const { return FControl; }
    [[nodiscard]] IZOLDropSourceOperation* Operation() const { return FOperation.get(); }
    // Passed to DropSourceEnd; the drop source never changes it.
    [[nodiscard]] TShiftState Shift() const { return FShift; }
    void SetShift(TShiftState Value) { FShift = Value; }
    // What the drop target did, after a drop.
    [[nodiscard]] TZOLDropSourceActions PerformedActions() const { return FPerformedActions; }

    // Interfaces the drop source lacks are asked of the requester.
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;

protected:
    TZOLDropSource(IZOLDropSourceOperation* AOperation, TComponent* AControl);
    virtual void DoDragDrop() = 0;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void SetPerformedActions(TZOLDropSourceActions Value) { FPerformedActions = Value; }

private:
    static inline std::atomic<Integer> FRunningDrags{0};

    TZOLDropSourceActions FAllowedActions;
    TZOLDragDropDataProviders* FDataProviders;
    TComponent* FControl = nullptr;
    TInterfacePtr<IZOLDropSourceOperation> FOperation;
    TShiftState FShift;
    TZOLDropSourceActions FPerformedActions;
};

// The drop source that drags: its data object and drop source for the drag loop.
class TZOLDropSourceImpl : public TImplements<TZOLDropSource, IDataObject, IDropSource>
{
    RTL_CLASS(TZOLDropSourceImpl, TZOLDropSource)
public:
    TZOLDropSourceImpl(IZOLDropSourceOperation* AOperation, TComponent* AControl)
        : TImplements(AOperation, AControl)
    {}

    // IDataObject
    HRESULT GetData(const TFormatEtc& formatetcIn, TStgMedium& medium) override;
    HRESULT GetDataHere(const TFormatEtc& formatetc, TStgMedium& medium) override;
    HRESULT QueryGetData(const TFormatEtc& formatetc) override;
    HRESULT GetCanonicalFormatEtc(const TFormatEtc& formatetc, TFormatEtc& formatetcOut) override;
    HRESULT SetData(const TFormatEtc& formatetc, TStgMedium& medium, bool fRelease) override;
    HRESULT EnumFormatEtc(Cardinal dwDirection, TInterfacePtr<IEnumFORMATETC>& enumFormatEtc) override;
    HRESULT DAdvise(const TFormatEtc& formatetc, Cardinal advf, IAdviseSink* advSink,
                    Cardinal& dwConnection) override;
    HRESULT DUnadvise(Cardinal dwConnection) override;
    HRESULT EnumDAdvise(TInterfacePtr<IEnumSTATDATA>& enumAdvise) override;

    // IDropSource
    HRESULT QueryContinueDrag(bool fEscapePressed, Cardinal grfKeyState) override;
    HRESULT GiveFeedback(Cardinal dwEffect) override;

protected:
    void DoDragDrop() override;
};

// ---- The format enumerator ----

class TZOLDropFormatEtcList : public TImplements<TInterfacedObject, IEnumFORMATETC>
{
    RTL_CLASS(TZOLDropFormatEtcList, TInterfacedObject)
public:
    TZOLDropFormatEtcList();
    ~TZOLDropFormatEtcList() override;
    TZOLDropFormatEtcList(const TZOLDropFormatEtcList&) = delete;
    TZOLDropFormatEtcList& operator=(const TZOLDropFormatEtcList&) = delete;

    [[nodiscard]] TZOLListOf<TFormatEtc>* List() const { return FList; }

    HRESULT Next(Cardinal celt, TFormatEtc* rgelt, Cardinal* pceltFetched) override;
    HRESULT Skip(Cardinal celt) override;
    HRESULT Reset() override;
    HRESULT Clone(TInterfacePtr<IEnumFORMATETC>& ppenum) override;

private:
    TZOLListOf<TFormatEtc>* FList;
    Integer FIndex = 0;
};
