/*
 * Gives plug-ins and the file manager access to tags by three routes: an editor over a file's
 * tags, a single tag by id, and a merged read into a file info. The first two turn the source into
 * a stream with OpenSource; the merged read starts from a plug-in stream. For editing and merged
 * reads the tags manager finds the container, while a single tag is read by the class its id
 * selects. An editor keeps container and stream together until it is destroyed, and changes made
 * through its tags or SetToAll reach the file or stream when Save is called.
 */
#include "OVIX.FileManager.Services.Tags.h"

#include "OVIX.FileManager.FileURI.h"
#include "OVIX.FileManager.h"
#include "OVIX.Streams.h"
#include "YUB.Core.h"
#include "YUB.FileFormats.FLAC.h"
#include "YUB.FileFormats.M4A.h"
#include "YUB.FileFormats.OPUS.h"
#include "YUB.FileFormats.OggVorbis.h"
#include "YUB.FileFormats.WMA.h"
#include "YUB.Tags.APEv2.h"
#include "YUB.Tags.ID3v1.h"
#include "YUB.Tags.ID3v2.h"

#include "ZOL.Threading.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include <array>
#include <memory>

RTL_DEFINE_CLASS(TOVIXFileTagAdapter);
RTL_DEFINE_CLASS(TOVIXFileTagEditorAdapter);
RTL_DEFINE_CLASS(TOVIXServiceTagsLibrary);

namespace {

// The index of a name is its tag id, so the order is part of the plug-in interface and must match
// the cases of ReadTagByID.
constexpr std::array<UnicodeStringView, 7> TagNames{u"", u"APE", u"ID3v1", u"ID3v2", u"M4A", u"Vorbis", u"WMA"};
constexpr Integer idTagID = 101;
constexpr Integer idDeleteTagOnSave = 102;

// A stream over the source: a plug-in stream, or the file of a name opened read-only and shared.
std::unique_ptr<TStream> OpenSource(IInterface* ASource, bool& AFromFile, UnicodeString& AFileName)
{
    TInterfacePtr<IOVIXStream> Stream;
    // A source that offers both interfaces is taken as a stream; its name is then not looked at.
    if (Supports(ASource, Stream)) {
        AFromFile = false;
        return std::unique_ptr<TStream>(TOVIXStreamWrapper::Create(Stream.get()));
    }
    TInterfacePtr<IOVIXString> Name;
    if (!Supports(ASource, Name)) return nullptr;
    // Set before the file is opened, so that after a null result the caller can tell a file that
    // would not open (true) from a source of neither kind (false).
    AFromFile = true;
    AFileName = IOVIXStringToText(Name.get());
    TZOLBufferedFileStream* File = nullptr;
    // An editor keeps this stream for its whole life, so the share mode must let the file be
    // opened elsewhere meanwhile.
    if (!TZOLBufferedFileStream::TryCreate(AFileName, fmOpenRead | fmShareDenyNone, File)) return nullptr;
    return std::unique_ptr<TStream>(File);
}

// The first tag of a container of the class, loaded from the stream; nil when it does not load.
template <class TContainer> TYUBTag* FirstTagOf(TStream* AStream)
{
    // The container is freed on return, so the caller gets a copy of the tag and owns it.
    std::unique_ptr<TYUBTagsContainer> Container;
    try {
        Container.reset(TYUBTagsContainer::CreateFromStream(TYUBTagsContainerClass::Of<TContainer>(), AStream, 0));
    } catch (const Exception&) {
        // Data of another format may raise here; that counts as "no such tag", which lets
        // ReadTagByID go on to its next candidate.
        return nullptr;
    }
    if (!Container->Loaded() || Container->TagCount() == 0) return nullptr;
    TYUBTag* Tag = TYUBTag::Create();
    // The adapter derives the tag id from this name, so the copy needs it as well as the values.
    Tag->TagName = Container->GetTag(0)->TagName;
    Tag->Assign(Container->GetTag(0));
    return Tag;
}

template <class TTag> TYUBTag* TagOf(TStream* AStream)
{
    try {
        return TTag::CreateFromStream(AStream);
    } catch (const Exception&) {
        return nullptr;
    }
}

TYUBTag* ReadTagByID(TStream* AStream, Integer ATagID)
{
    switch (ATagID) {
    case 1: return TagOf<TYUBTagAPEv2>(AStream);
    case 2: return TagOf<TYUBTagID3v1>(AStream);
    case 3: return TagOf<TYUBTagID3v2>(AStream);
    case 4: return FirstTagOf<TYUBTagsContainerM4A>(AStream);
    case 5:
        // Id 5 stands for the comment format and not for one container, so three containers are
        // tried in this order and the first that yields a tag wins.
        for (auto* Read : {&FirstTagOf<TYUBTagsContainerOggVorbis>, &FirstTagOf<TYUBTagsContainerFLAC>,
                           &FirstTagOf<TYUBTagsContainerOpus>})
            if (TYUBTag* Tag = Read(AStream)) return Tag;
        return nullptr;
    case 6: return FirstTagOf<TYUBTagsContainerWMA>(AStream);
    default: return nullptr;
    }
}

template <class I, class T> HRESULT QueryNew(T* AObject, const TGUID& AIID, void** AOut)
{
    // Holds a reference during the query: when the interface is refused, releasing the holder
    // frees the new object, and on success the caller's reference keeps it.
    const TInterfacePtr<I> Holder(AObject);
    return Holder->QueryInterface(AIID, AOut);
}

} // namespace

Integer TagIDOf(const UnicodeString& ATagName)
{
    // Starts at 1 because 0 is the answer for an unknown name: "M4A" matches at index 4 and gives
    // 4, while "FLAC" matches nothing and gives 0.
    for (size_t I = 1; I < TagNames.size(); ++I)
        if (zoSameText(TagNames[I], ATagName)) return Integer(I);
    return 0;
}

// ---- TOVIXFileTagAdapter ----

TOVIXFileTagAdapter::TOVIXFileTagAdapter(TYUBTag* ATag, bool AOwnsTag)
    : TOVIXPropertyListOf(ATag, AOwnsTag), FTag(ATag)
{}

Integer TOVIXFileTagAdapter::TagID()
{
    return TagIDOf(FTag->TagName);
}

void TOVIXFileTagAdapter::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    AResult = S_OK;
    if (APropertyID == idTagID)
        AValue = TagID();
    else if (APropertyID == idDeleteTagOnSave)
        AValue = FTag->DeleteTagOnSave;
    else
        TOVIXFileInfoAdapter::DoGetValueAsVariant(APropertyID, AValue, AResult);
}

void TOVIXFileTagAdapter::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult)
{
    AResult = S_OK;
    // The id follows from the tag's name, so it can be read but not set.
    if (APropertyID == idTagID)
        AResult = E_INVALIDARG;
    else if (APropertyID == idDeleteTagOnSave)
        FTag->DeleteTagOnSave = AValue.AsBoolean();
    else
        TOVIXFileInfoAdapter::DoSetValueAsVariant(APropertyID, AValue, AResult);
}

// ---- TOVIXFileTagEditorAdapter ----

TOVIXFileTagEditorAdapter::TOVIXFileTagEditorAdapter(TYUBTagsContainer* AContainer, TStream* AStream, bool AFromFile)
    : FContainer(AContainer), FStream(AStream), FFromFile(AFromFile)
{}

TOVIXFileTagEditorAdapter::~TOVIXFileTagEditorAdapter()
{
    // The container goes before the stream it was found in.
    delete FContainer;
    delete FStream;
}

HRESULT TOVIXFileTagEditorAdapter::GetMixedInfo(IOVIXFileInfo** AInfo)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!IsMainThread()) return E_ACCESSDENIED;
        if (!AInfo) return E_POINTER;
        *AInfo = TInterfacePtr<IOVIXFileInfo>(
                     static_cast<IOVIXFileInfo*>(TOVIXFileInfoAdapter::Create(FContainer->CreateFileInfo(), true)))
                     .Detach();
        return S_OK;
    });
}

HRESULT TOVIXFileTagEditorAdapter::GetTag(Integer AIndex, const TGUID& AIID, void** ATag)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!IsMainThread()) return E_ACCESSDENIED;
        if (!ATag) return E_POINTER;
        *ATag = nullptr;
        // Valid indexes run from 0 to TagCount - 1; with two tags, 2 is refused.
        if (AIndex < 0 || AIndex >= FContainer->TagCount()) return E_INVALIDARG;
        // The container keeps the tag (false: not owned), so edits through the adapter change the
        // very object that Save writes.
        return QueryNew<IOVIXFileTag>(TOVIXFileTagAdapter::Create(FContainer->GetTag(AIndex), false), AIID, ATag);
    });
}

Integer TOVIXFileTagEditorAdapter::GetTagCount()
{
    // There is no result code to carry a refusal, so another thread sees a count of 0.
    return IsMainThread() ? FContainer->TagCount() : 0;
}

HRESULT TOVIXFileTagEditorAdapter::SetToAll(IOVIXFileInfo* AInfo)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!IsMainThread()) return E_ACCESSDENIED;
        TInterfacePtr<IOVIXFileInfoInternal> Internal;
        TInterfacePtr<IQUDFileInfo> Record;
        // Internal is not used further; asking for it checks that the file info is one of the file
        // manager's own, whose record can be read directly.
        if (!Supports(AInfo, Internal) || !Supports(AInfo, Record) || !Record->GetData()) return E_HANDLE;
        for (Integer I = 0; I < FContainer->TagCount(); ++I) FContainer->GetTag(I)->Assign(Record->GetData());
        return S_OK;
    });
}

HRESULT TOVIXFileTagEditorAdapter::Save()
{
    return ApiBarrier(
        [&]() -> HRESULT {
            if (!IsMainThread()) return E_ACCESSDENIED;
            // SaveToFile takes no name, so it relies on the one EditFile gave the container.
            if (FFromFile) {
                FContainer->SaveToFile();
                return S_OK;
            }
            // Finding the container has moved the position, so the stream is rewound before it is
            // written.
            FStream->SetPosition(0);
            return FContainer->Save(FStream) ? S_OK : E_FAIL;
        },
        HRESULT(E_FAIL));
}

// ---- TOVIXServiceTagsLibrary ----

HRESULT TOVIXServiceTagsLibrary::EditFile(IInterface* ASource, const TGUID& AIID, void** AEditor)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!AEditor) return E_POINTER;
        *AEditor = nullptr;
        bool FromFile = false;
        UnicodeString FileName;
        std::unique_ptr<TStream> Stream = OpenSource(ASource, FromFile, FileName);
        if (!Stream) return FromFile ? E_FAIL : E_INVALIDARG;
        TYUBTagsContainer* Found = nullptr;
        // For a plug-in stream FileName is still empty, so the extension hint carries nothing and
        // the stream's content has to decide.
        if (!TagsManager()->Find(Stream.get(), Found, 0, zoExtractFileExt(FileName, zoHasDoubleExt(FileName)), false) ||
            !Found)
            return E_FAIL;
        // Owned from here on, so the container is freed if a later step raises before the editor
        // takes it over.
        std::unique_ptr<TYUBTagsContainer> Container(Found);
        if (FromFile) Container->SetFileName(FileName);
        auto* Editor = TOVIXFileTagEditorAdapter::Create(Container.release(), Stream.release(), FromFile);
        return QueryNew<IOVIXFileTagEditor>(Editor, AIID, AEditor);
    });
}

HRESULT TOVIXServiceTagsLibrary::GetTag(IInterface* ASource, Integer ATagID, const TGUID& AIID, void** ATag)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!ATag) return E_POINTER;
        *ATag = nullptr;
        // The bounds are the ids of TagNames; 0, which TagIDOf returns for unknown names, is
        // refused too.
        if (ATagID < 1 || ATagID > 6) return E_INVALIDARG;
        bool FromFile = false;
        UnicodeString FileName;
        const std::unique_ptr<TStream> Stream = OpenSource(ASource, FromFile, FileName);
        if (!Stream) return FromFile ? E_FAIL : E_INVALIDARG;
        std::unique_ptr<TYUBTag> Tag(ReadTagByID(Stream.get(), ATagID));
        // A tag object can come back although the stream holds no such tag; one with neither size
        // nor values counts as absent.
        if (!Tag || (Tag->TagSize == 0 && Tag->IsEmpty())) return E_FAIL;
        // This tag belongs to no container, so the adapter owns it (true), unlike those an editor
        // hands out.
        return QueryNew<IOVIXFileTag>(TOVIXFileTagAdapter::Create(Tag.release(), true), AIID, ATag);
    });
}

HRESULT TOVIXServiceTagsLibrary::ReadTagsFromFile(const UnicodeString& AFileName, IOVIXFileInfo* AInfo)
{
    TInterfacePtr<IOVIXStream> Stream;
    if (ApiFailed(FileManager()->CreateStreamForFile(AFileName, 4, -1, -1, Stream)) || !Stream) return E_FAIL;
    return ReadTags(Stream.get(), zoExtractFileExt(AFileName, zoHasDoubleExt(AFileName)), AInfo);
}

HRESULT TOVIXServiceTagsLibrary::ReadTagsFromStream(IOVIXStream* AStream, IOVIXFileInfo* AInfo)
{
    TInterfacePtr<IOVIXFileStream> FileStream;
    TInterfacePtr<IOVIXString> Name;
    // The result is ignored because the name is merely a hint; without one the search still runs.
    if (Supports(AStream, FileStream)) (void)FileStream->GetFileName(OVIXOut(Name));
    return ReadTags(AStream, IOVIXStringToText(Name.get()), AInfo);
}

HRESULT TOVIXServiceTagsLibrary::ReadTags(IOVIXStream* AStream, const UnicodeString& ANameHint, IOVIXFileInfo* AInfo)
{
    TInterfacePtr<IOVIXFileInfoInternal> Internal;
    TInterfacePtr<IQUDFileInfo> Record;
    if (!AStream || !Supports(AInfo, Internal) || !Supports(AInfo, Record) || !Record->GetData())
        return E_INVALIDARG;
    // Declared before the container, so it is destroyed after it.
    std::unique_ptr<TStream> Wrapper(TOVIXStreamWrapper::Create(AStream));
    TYUBTagsContainer* Found = nullptr;
    if (!TagsManager()->Find(Wrapper.get(), Found, 0, ANameHint, false) || !Found) return E_FAIL;
    const std::unique_ptr<TYUBTagsContainer> Container(Found);
    // GetInfo fills a TQUDFileInfo; a record of another class is served through a temporary one
    // and Assign, which takes over what that class can hold.
    if (auto* Info = dynamic_cast<TQUDFileInfo*>(Record->GetData())) {
        Container->GetInfo(Info);
    } else {
        const std::unique_ptr<TQUDFileInfo> Merged(TQUDFileInfo::Create());
        Container->GetInfo(Merged.get());
        Record->GetData()->Assign(Merged.get());
    }
    if (TQUDChapters* Chapters = Internal->GetChapters()) Chapters->Assign(Container->Chapters());
    return S_OK;
}
