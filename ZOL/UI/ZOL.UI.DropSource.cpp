#include "ZOL.UI.DropSource.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Utils.Clipboard.h"
#include "ZOL.Utils.FileSystem.h"

#include <algorithm>
#include <cstring>
#include <memory>

RTL_DEFINE_CLASS(TZOLDragDropDataProvider);
RTL_DEFINE_CLASS(TZOLDragDropDataProviderConfig);
RTL_DEFINE_CLASS(TZOLDragDropDataProviderFiles);
RTL_DEFINE_CLASS(TZOLDragDropDataProviderFileURIs);
RTL_DEFINE_CLASS(TZOLDragDropDataProviderFileStreamDescriptor);
RTL_DEFINE_CLASS(TZOLDragDropDataProviderFileStream);
RTL_DEFINE_CLASS(TZOLDropSourceData);
RTL_DEFINE_CLASS(TZOLDropSourceDataFiles);
RTL_DEFINE_CLASS(TZOLDropSource);
RTL_DEFINE_CLASS(TZOLDropSourceImpl);
RTL_DEFINE_CLASS(TZOLDropFormatEtcList);

namespace {

constexpr size_t DescriptorSize = 592;
constexpr size_t DescriptorNameOffset = 72;
constexpr size_t MaxDescriptorName = 259;
constexpr Cardinal FD_UNICODE_FILESIZE = 0x4040;

struct TActionEffect
{
    TZOLDropSourceAction Action;
    Cardinal Effect;
};

constexpr TActionEffect ActionEffects[] = {{TZOLDropSourceAction::dsaCopy, DROPEFFECT_COPY},
                                           {TZOLDropSourceAction::dsaMove, DROPEFFECT_MOVE},
                                           {TZOLDropSourceAction::dsaLink, DROPEFFECT_LINK}};

void PutCardinal(Byte* AAt, Cardinal AValue)
{
    std::memcpy(AAt, &AValue, sizeof(AValue));
}

Cardinal EffectsOf(TZOLDropSourceActions AActions)
{
    Cardinal Result = 0;
    for (const TActionEffect& A : ActionEffects)
        if (AActions.Contains(A.Action)) Result |= A.Effect;
    return Result;
}

TZOLDropSourceActions ActionsOf(Cardinal AEffects)
{
    TZOLDropSourceActions Result;
    for (const TActionEffect& A : ActionEffects)
        if (AEffects & A.Effect) Result.Include(A.Action);
    return Result;
}

} // namespace

// ---- Data providers ----

bool TZOLDragDropDataProvider::IsSupported(const TFormatEtc& AFormat)
{
    TFormatEtc Own;
    GetFormat(Own);
    return AFormat.cfFormat == Own.cfFormat && (AFormat.tymed & Own.tymed) == Own.tymed;
}

TZOLDragDropDataProviderConfig::TZOLDragDropDataProviderConfig(const TZOLIniFile* AConfig)
    : FConfig(TZOLIniFile::Create())
{
    FConfig->Assign(AConfig);
}

TZOLDragDropDataProviderConfig::~TZOLDragDropDataProviderConfig()
{
    delete FConfig;
}

void TZOLDragDropDataProviderConfig::GetFormat(TFormatEtc& AFormat)
{
    AFormat = zoMakeFormatEtc(zoClipboardFormatConfig());
}

bool TZOLDragDropDataProviderConfig::GetData(TStgMedium& AMedium, const TFormatEtc&)
{
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    FConfig->SaveToStream(Stream.get());
    return zoMediumFromData(Stream->Memory(), size_t(Stream->GetSize()), AMedium);
}

void TZOLDragDropDataProviderFiles::GetFormat(TFormatEtc& AFormat)
{
    AFormat = zoMakeFormatEtc(CF_HDROP);
}

bool TZOLDragDropDataProviderFiles::GetData(TStgMedium& AMedium, const TFormatEtc&)
{
    const std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
    for (Integer I = 0; I < FData->GetCount(); ++I)
        Files->Add(FData->GetName(I));
    return FillMedium(Files.get(), AMedium);
}

bool TZOLDragDropDataProviderFiles::FillMedium(const TZOLStringList* AFiles, TStgMedium& AMedium)
{
    AMedium.hGlobal = TZOLGlobalMemory::FromFileList(AFiles);
    AMedium.tymed = AMedium.hGlobal ? TYMED_HGLOBAL : TYMED_NULL;
    return AMedium.hGlobal != 0;
}

void TZOLDragDropDataProviderFileURIs::GetFormat(TFormatEtc& AFormat)
{
    AFormat = zoMakeFormatEtc(zoClipboardFormatUriList());
}

void TZOLDragDropDataProviderFileStreamDescriptor::GetFormat(TFormatEtc& AFormat)
{
    AFormat = zoMakeFormatEtc(RegisterClipboardFormat(u"FileGroupDescriptorW"));
}

bool TZOLDragDropDataProviderFileStreamDescriptor::FillMedium(const TZOLStringList* AFiles,
                                                              TStgMedium& AMedium)
{
    const size_t Count = size_t(AFiles->Count());
    TBytes Block(4 + DescriptorSize * Count, 0);
    PutCardinal(Block.data(), Cardinal(Count));
    for (size_t I = 0; I < Count; ++I) {
        Byte* Descriptor = Block.data() + 4 + DescriptorSize * I;
        const UInt64 Size = UInt64(std::max<Int64>(0, Data()->GetStream(Integer(I))->GetSize()));
        PutCardinal(Descriptor, FD_UNICODE_FILESIZE);
        PutCardinal(Descriptor + 64, Cardinal(Size >> 32));
        PutCardinal(Descriptor + 68, Cardinal(Size));
        const UnicodeString Name =
            zoExtractFileName(AFiles->GetString(Integer(I))).substr(0, MaxDescriptorName);
        std::memcpy(Descriptor + DescriptorNameOffset, Name.data(), Name.size() * sizeof(Char));
    }
    return zoMediumFromData(Block.data(), Block.size(), AMedium);
}

void TZOLDragDropDataProviderFileStream::GetFormat(TFormatEtc& AFormat)
{
    AFormat = TFormatEtc{RegisterClipboardFormat(u"FileContents"), nullptr, DVASPECT_CONTENT, FIndex,
                         TYMED_ISTREAM};
}

bool TZOLDragDropDataProviderFileStream::IsSupported(const TFormatEtc& AFormat)
{
    TFormatEtc Own;
    GetFormat(Own);
    return AFormat.cfFormat == Own.cfFormat && (AFormat.tymed & TYMED_ISTREAM) && AFormat.lindex == FIndex;
}

bool TZOLDragDropDataProviderFileStream::GetData(TStgMedium& AMedium, const TFormatEtc& AFormat)
{
    if (!(AFormat.tymed & TYMED_ISTREAM)) return false;
    IStream* Stream = TStreamAdapter::Create(Data()->GetStream(FIndex), TStreamOwnership::soReference);
    Stream->_AddRef();
    AMedium.tymed = TYMED_ISTREAM;
    AMedium.pstm = Stream;
    return true;
}

// ---- Data fetched on first use ----

void TZOLDropSourceData::NeedFetched()
{
    if (FFetched) return;
    Fetch();
    FFetched = true;
}

TZOLDropSourceDataFiles::TZOLDropSourceDataFiles(const TZOLStringList* AFiles)
    : FFiles(TZOLStringList::Create())
{
    for (Integer I = 0; I < AFiles->Count(); ++I)
        FFiles->Add(AFiles->GetString(I));
}

TZOLDropSourceDataFiles::~TZOLDropSourceDataFiles()
{
    FreeStreams();
    delete FFiles;
}

void TZOLDropSourceDataFiles::FreeStreams()
{
    for (Integer I = 0; I < FFiles->Count(); ++I) {
        delete FFiles->GetObject(I);
        FFiles->PutObject(I, nullptr);
    }
}

void TZOLDropSourceDataFiles::Fetch()
{
    FreeStreams();
    if (!FProvider) return;
    FFiles->Clear();
    FProvider->GetFiles(FFiles);
}

Integer TZOLDropSourceDataFiles::GetCount()
{
    NeedFetched();
    return FFiles->Count();
}

UnicodeString TZOLDropSourceDataFiles::GetName(Integer AIndex)
{
    NeedFetched();
    return FFiles->GetString(AIndex);
}

TStream* TZOLDropSourceDataFiles::GetStream(Integer AIndex)
{
    NeedFetched();
    if (auto* Kept = static_cast<TStream*>(FFiles->GetObject(AIndex))) return Kept;
    TStream* Stream = CreateStream(AIndex);
    if (!Stream) Stream = TMemoryStream::Create();
    FFiles->PutObject(AIndex, Stream);
    return Stream;
}

TStream* TZOLDropSourceDataFiles::CreateStream(Integer AIndex)
{
    TInterfacePtr<IZOLDropSourceDataProviderFileStream> Streams;
    if (!Supports(FProvider, Streams)) return nullptr;
    return Streams->CreateStream(AIndex, FFiles->GetString(AIndex));
}

// ---- The drop source ----

TZOLDropSource* TZOLDropSource::New(IZOLDropSourceOperation* AOperation, TComponent* AControl)
{
    return TZOLDropSourceImpl::Create(AOperation, AControl);
}

TZOLDropSource::TZOLDropSource(IZOLDropSourceOperation* AOperation, TComponent* AControl)
    : TZOLComponent(nullptr), FAllowedActions{TZOLDropSourceAction::dsaCopy, TZOLDropSourceAction::dsaMove,
                                              TZOLDropSourceAction::dsaLink},
      FDataProviders(TZOLDragDropDataProviders::Create()), FOperation(AOperation)
{
    zoComponentFieldSet(FControl, this, AControl);
}

TZOLDropSource::~TZOLDropSource()
{
    ReleaseOperation();
    delete FDataProviders;
}

void TZOLDropSource::ReleaseOperation()
{
    zoComponentFieldSet(FControl, this, nullptr);
    FOperation = nullptr;
}

void TZOLDropSource::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FControl) ReleaseOperation();
}

HRESULT TZOLDropSource::QueryInterface(const TGUID& AIID, void** Obj)
{
    const HRESULT Result = inherited::QueryInterface(AIID, Obj);
    if (Result == S_OK || !FOperation) return Result;
    return FOperation->QueryInterface(AIID, Obj);
}

void TZOLDropSource::Execute()
{
    ++FRunningDrags;
    try {
        FPerformedActions = {};
        if (FOperation) FOperation->DropSourceBegin();
        try {
            DoDragDrop();
        } catch (const std::exception&) {
            // A failed drag ends as a cancelled one: nothing was performed.
            FPerformedActions = {};
        }
        if (FOperation) FOperation->DropSourceEnd(FPerformedActions, FShift);
    } catch (...) {
        --FRunningDrags;
        delete this;
        throw;
    }
    --FRunningDrags;
    delete this;
}

// ---- TZOLDropSourceImpl ----

void TZOLDropSourceImpl::DoDragDrop()
{
    Cardinal Effect = DROPEFFECT_NONE;
    if (::DoDragDrop(this, this, EffectsOf(AllowedActions()), Effect) == DRAGDROP_S_DROP)
        SetPerformedActions(ActionsOf(Effect));
}

HRESULT TZOLDropSourceImpl::GetData(const TFormatEtc& formatetcIn, TStgMedium& medium)
{
    medium = TStgMedium();
    for (TZOLDragDropDataProvider* Provider : *DataProviders())
        if (Provider->IsSupported(formatetcIn) && Provider->HasData()) {
            if (Provider->GetData(medium, formatetcIn)) return S_OK;
            medium = TStgMedium();
        }
    return DV_E_FORMATETC;
}

HRESULT TZOLDropSourceImpl::GetDataHere(const TFormatEtc&, TStgMedium&)
{
    return E_NOTIMPL;
}

HRESULT TZOLDropSourceImpl::QueryGetData(const TFormatEtc& formatetc)
{
    if (formatetc.dwAspect != DVASPECT_CONTENT) return DV_E_FORMATETC;
    for (TZOLDragDropDataProvider* Provider : *DataProviders())
        if (Provider->IsSupported(formatetc) && Provider->HasData()) return S_OK;
    return DV_E_FORMATETC;
}

HRESULT TZOLDropSourceImpl::GetCanonicalFormatEtc(const TFormatEtc&, TFormatEtc& formatetcOut)
{
    formatetcOut.ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT TZOLDropSourceImpl::SetData(const TFormatEtc&, TStgMedium& medium, bool fRelease)
{
    if (fRelease) ReleaseStgMedium(medium);
    return E_NOTIMPL;
}

HRESULT TZOLDropSourceImpl::EnumFormatEtc(Cardinal dwDirection, TInterfacePtr<IEnumFORMATETC>& enumFormatEtc)
{
    enumFormatEtc = nullptr;
    if (dwDirection != DATADIR_GET) return E_NOTIMPL;
    TZOLDropFormatEtcList* Formats = TZOLDropFormatEtcList::Create();
    const TInterfacePtr<IEnumFORMATETC> Enum(Formats);
    for (TZOLDragDropDataProvider* Provider : *DataProviders())
        if (Provider->HasData()) {
            TFormatEtc Format;
            Provider->GetFormat(Format);
            Formats->List()->Add(Format);
        }
    if (Formats->List()->Count() == 0) return E_NOTIMPL;
    enumFormatEtc = Enum;
    return S_OK;
}

HRESULT TZOLDropSourceImpl::DAdvise(const TFormatEtc&, Cardinal, IAdviseSink*, Cardinal&)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TZOLDropSourceImpl::DUnadvise(Cardinal)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TZOLDropSourceImpl::EnumDAdvise(TInterfacePtr<IEnumSTATDATA>& enumAdvise)
{
    enumAdvise = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TZOLDropSourceImpl::QueryContinueDrag(bool fEscapePressed, Cardinal grfKeyState)
{
    if (fEscapePressed || !Operation()) return DRAGDROP_S_CANCEL;
    if (!(grfKeyState & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
    return S_OK;
}

HRESULT TZOLDropSourceImpl::GiveFeedback(Cardinal)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

// ---- TZOLDropFormatEtcList ----

TZOLDropFormatEtcList::TZOLDropFormatEtcList() : FList(TZOLListOf<TFormatEtc>::Create()) {}

TZOLDropFormatEtcList::~TZOLDropFormatEtcList()
{
    delete FList;
}

HRESULT TZOLDropFormatEtcList::Next(Cardinal celt, TFormatEtc* rgelt, Cardinal* pceltFetched)
{
    Cardinal Copied = 0;
    while (Copied < celt && FIndex < FList->Count())
        rgelt[Copied++] = FList->Items(FIndex++);
    if (pceltFetched) *pceltFetched = Copied;
    return Copied == celt ? S_OK : S_FALSE;
}

HRESULT TZOLDropFormatEtcList::Skip(Cardinal celt)
{
    const Int64 Wanted = Int64(FIndex) + celt;
    FIndex = Integer(std::min<Int64>(FList->Count(), Wanted));
    return Wanted <= FList->Count() ? S_OK : S_FALSE;
}

HRESULT TZOLDropFormatEtcList::Reset()
{
    FIndex = 0;
    return S_OK;
}

HRESULT TZOLDropFormatEtcList::Clone(TInterfacePtr<IEnumFORMATETC>& ppenum)
{
    TZOLDropFormatEtcList* Copy = TZOLDropFormatEtcList::Create();
    ppenum = Copy;
    for (const TFormatEtc& Format : *FList)
        Copy->FList->Add(Format);
    Copy->FIndex = FIndex;
    return S_OK;
}
