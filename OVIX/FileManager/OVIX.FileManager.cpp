/*
 * Answers questions about files by asking a chain of sources in turn and taking the first that
 * succeeds. A name is classed as an internet URL, a part of a container file or a plain file, and
 * that class decides whether the cache, the part itself, plug-in extensions, the tag library or a
 * decoder is asked. One global instance owns the cache, the extension list and the services;
 * Initialize must run before FileManager is called, and Finalize takes the instance down. The
 * overloads with plug-in interface types convert their arguments and forward to the typed ones.
 * Calls into plug-ins go through CallPlugin, so an exception there reads as a failed source.
 */
#include "OVIX.FileManager.h"

#include "OVIX.Core.h"
#include "OVIX.FileManager.Adapters.h"
#include "OVIX.FileManager.Cache.h"
#include "OVIX.FileManager.Expanders.h"
#include "OVIX.FileManager.FileURI.h"
#include "OVIX.FileManager.Formatter.h"
#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.FileManager.Services.Lyrics.h"
#include "OVIX.FileManager.Services.Tags.h"
#include "OVIX.ObjectLists.h"
#include "OVIX.Streams.h"
#include "QUD.AudioTypes.h"
#include "YUB.Tags.APEv2.h"
#include "YUB.Tags.ID3v1.h"
#include "YUB.Tags.ID3v2.h"

#include "RTL.FloatFormat.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Threading.Pool.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include <atomic>
#include <map>
#include <cmath>
#include <memory>

RTL_DEFINE_CLASS(TOVIXFileManager);
RTL_DEFINE_CLASS(TOVIXFileManagerGeneralTags);
RTL_DEFINE_CLASS(TOVIXFileManagerDropSourceData);

namespace {

// Atomic because file information is read on any thread while start and stop change the pointer.
// It is set by Initialize and cleared by Finalize before the object is deleted.
std::atomic<TOVIXFileManager*> GFileManager = nullptr;

// Bits per sample for a decoder's format code; 4 and 5 share the 32-bit width. Zero marks an
// unknown code, and FillStreamInfo relies on that to refuse the stream before calculating with it.
Integer BitsOfSampleFormat(Integer AFormat)
{
    switch (AFormat) {
    case 1: return 8;
    case 2: return 16;
    case 3: return 24;
    case 4:
    case 5: return 32;
    case 6: return 64;
    default: return 0;
    }
}

// The record behind a file info, or nil when the info does not offer IQUDFileInfo. The local
// reference ends on return, so the caller has to keep AInfo alive while it uses the record.
TQUDCustomFileInfo* RecordOf(IOVIXFileInfo* AInfo)
{
    TInterfacePtr<IQUDFileInfo> Holder;
    return Supports(AInfo, Holder) ? Holder->GetData() : nullptr;
}

// The general tags of a file merged into the record: ID3v2 and APEv2 preferring better values, then ID3v1.
void MergeGeneralTags(const UnicodeString& AFileName, TQUDCustomFileInfo* ARecord)
{
    // Tags are optional here: when loading raises, the record keeps the stream values it already
    // has and the caller still reports success.
    const std::unique_ptr<TOVIXFileManagerGeneralTags> Tags(TOVIXFileManagerGeneralTags::Create());
    try {
        Tags->LoadFromFile(AFileName);
    } catch (const Exception&) {
        return;
    }
    // The order matters, because each merge sees what the earlier ones left in the record. ID3v1
    // comes last and without the preference for better values.
    ARecord->Merge(Tags->ID3v2, true);
    ARecord->Merge(Tags->APEv2, true);
    ARecord->Merge(Tags->ID3v1, false);
}

// Calls a plug-in; what it raises counts as a failure.
template <class TBody> HRESULT CallPlugin(TBody&& ABody)
{
    // The explicit HRESULT type keeps the fallback the same type as a plug-in's result. Callers
    // test it with ApiFailed or ApiSucceeded, so a raise simply moves them on to their next
    // source.
    return ApiBarrier(std::forward<TBody>(ABody), HRESULT(E_FAIL));
}

} // namespace

// ---- Rating bytes ----

Byte MakeRating(Integer AStars)
{
    // Four stars give 40 | 128 = 168. Zero stars give 128, which differs from EmptyRating: a mark
    // was set and its value is zero. The mask wraps instead of clamping, so 6 is the highest whole
    // number of stars that fits in the six bits.
    return Byte(((AStars * 10) & 63) | 128);
}

// Keeps tenths of a star: 3.5 with the flag gives 35 | 128 | 64 = 227. The product is rounded
// before the cast, so a value such as 34.999 does not lose a tenth. AValue has to lie between 0
// and 6.3 to fit in the six bits.
Byte MakeRatingEx(double AValue, bool AFlag)
{
    return Byte((Integer(std::nearbyint(AValue * 10)) & 63) | 128 | (AFlag ? 64 : 0));
}

// Masks off the set bit and the flag first, so 227 and 163 both give 3.5. An empty rating gives 0,
// the same as a mark of zero stars; use IsEmptyRating to tell them apart.
double RatingToFloat(Byte AMark)
{
    return (AMark & 63) / 10.0;
}

// Integer division drops the tenths: 227 holds 35 and gives 3 stars, not 4.
Integer RatingToStars(Byte AMark)
{
    return (AMark & 63) / 10;
}

// Mark 227 is formatted from 3.5 and reads 3.50 with a point as the separator. The flag and the
// set bit do not show in the text.
UnicodeString RatingToText(Byte AMark)
{
    return FormatFloat(u"0.00", RatingToFloat(AMark));
}

// ---- Extension lists ----

UnicodeString MergeExtensionLists(const UnicodeString& AList)
{
    // Given "*.mp3; *.MP3;;*.ogg", the second entry matches the first without regard to case, the
    // third is empty, and the result is "*.mp3;*.ogg;". Entries keep the order and spelling of
    // their first appearance.
    UnicodeString Result;
    std::vector<UnicodeString> Seen;
    size_t Start = 0;
    // The test includes Start equal to the size, which is where a trailing semicolon leaves it;
    // substr accepts that position and returns an empty entry, which is skipped. After the last
    // entry Start becomes size + 1 and the loop ends.
    while (Start <= AList.size()) {
        size_t End = AList.find(u';', Start);
        if (End == UnicodeString::npos) End = AList.size();
        const UnicodeString Entry = zoTrim(AList.substr(Start, End - Start));
        if (!Entry.empty() && std::none_of(Seen.begin(), Seen.end(),
                                           [&](const UnicodeString& AItem) { return zoSameText(AItem, Entry); })) {
            Seen.push_back(Entry);
            Result += Entry + u';';
        }
        Start = End + 1;
    }
    return Result;
}

UnicodeString AppendSemicolon(const UnicodeString& AText)
{
    // The empty test has to come first, since back() is not allowed on an empty string.
    return AText.empty() || AText.back() == u';' ? AText : AText + u';';
}

// ---- TOVIXFileInfo ----

bool TOVIXFileInfo::ReadFromDecoder(const UnicodeString& AFileName, IOVIXFileInfo* AInfo, IOVIXAudioDecoder* ADecoder,
                                    double AClipDuration)
{
    TOVIXFileManager* Manager = FileManager();
    // Size and tags come from the real file. For a part of a container that is the size of the
    // whole file, which FillStreamInfo then scales down to the length of the clip.
    const UnicodeString RealName = Manager->GetRealFileName(AFileName);
    if (!FillStreamInfo(Manager->GetFileSize(RealName), AInfo, ADecoder, AClipDuration)) return false;
    if (TQUDCustomFileInfo* Record = RecordOf(AInfo)) MergeGeneralTags(RealName, Record);
    return true;
}

// Writes nothing into AInfo until the decoder's format has been checked, so a false result leaves
// the info as it was. A size of zero or less is treated as unknown and not stored.
bool TOVIXFileInfo::FillStreamInfo(Int64 ASize, IOVIXFileInfo* AInfo, IOVIXAudioDecoder* ADecoder,
                                   double AClipDuration)
{
    Integer Rate = 0, Channels = 0, Format = 0;
    if (!AInfo || !ADecoder || ApiFailed(ADecoder->GetFormat(&Rate, &Channels, &Format))) return false;
    const Integer Bits = BitsOfSampleFormat(Format);
    if (Bits == 0 || Channels < 1 || Rate < 1) return false;
    Int64 DurationMs = TQUDStreamInfoUtils::BytesToMs(ADecoder->GetSize(), Channels, Bits, Rate);
    // With 200000 ms decoded and a clip of 50 s, Limit is 50000, so the size is scaled by that
    // pair of durations and the duration becomes 50000 ms. The size must be scaled before
    // DurationMs is overwritten, as it needs the old value. A clip longer than the decoded length
    // changes nothing.
    if (AClipDuration > 0) {
        const Int64 Limit = Int64(AClipDuration * 1000);
        if (DurationMs > Limit) {
            ASize = TQUDStreamInfoUtils::Scale(ASize, DurationMs, Limit);
            DurationMs = Limit;
        }
    }
    // The duration is kept in milliseconds up to here and stored in seconds, so 50000 becomes
    // 50.0.
    AInfo->SetValueAsFloat(17, double(DurationMs) / 1000);
    AInfo->SetValueAsInt32(9, Channels);
    AInfo->SetValueAsInt32(24, Rate);
    if (ASize > 0) AInfo->SetValueAsInt64(19, ASize);
    Integer Bitrate = 0;
    // A bitrate already supplied by the decoder's own information is kept. The calculated one uses
    // the size and duration after clipping, so both describe the same piece of audio.
    if (ApiSucceeded(AInfo->GetValueAsInt32(7, &Bitrate)) && Bitrate == 0)
        AInfo->SetValueAsInt32(7, TQUDStreamInfoUtils::CalcBitrate(ASize, DurationMs));
    return true;
}

// ---- The instance ----

TOVIXFileManager* FileManagerOrNil()
{
    return GFileManager.load();
}

// For code that cannot work without the manager. Before Initialize, and from the first step of
// Finalize on, it raises; code that may run at those times should use FileManagerOrNil and test
// the result.
TOVIXFileManager* FileManager()
{
    TOVIXFileManager* Result = GFileManager.load();
    if (!Result) throw Exception(u"File Manager is nil");
    return Result;
}

// A second call while an instance exists does nothing, so the registrations are not repeated. The
// instance is stored before the hooks and the dependent services are installed, so that they can
// already reach it through FileManager.
void TOVIXFileManager::Initialize()
{
    if (GFileManager.load()) return;
    TOVIXFileInfoAdapter::RegisterWithCore();
    GFileManager.store(Create());
    OVIXInstallFileManagerHooks();
    // The services over the file manager, while the core runs.
    TOVIXFileInfoFormatterService::RegisterWithCore();
    TOVIXServiceLyricsImpl::RegisterWithCore();
}

void TOVIXFileManager::Finalize()
{
    // The exchange hides the instance from new callers and also makes a second Finalize return at
    // once.
    TOVIXFileManager* Manager = GFileManager.exchange(nullptr);
    if (!Manager) return;
    // Tasks may still hold a pointer to the manager they fetched earlier, so the dispatcher is
    // emptied before the hooks go and the object is deleted.
    TaskDispatcher().CancelAll(true);
    OVIXUninstallFileManagerHooks();
    delete Manager;
}

// Members are initialised in the order the class declares them, not in the order written here.
// FFileSystems is given FExtensions, so FExtensions has to stay declared above it.
TOVIXFileManager::TOVIXFileManager()
    : FCache(TOVIXFileInfoCache::Create()), FExtensions(TOVIXExtensionList::CreateMultiReadExclusiveWrite()),
      FKnownFormats(TOVIXFileManagerKnownFormats::Create()), FVirtualFiles(TOVIXVirtualFileCacheList::Create()),
      FFileURI(static_cast<IOVIXServiceFileURI3*>(TOVIXServiceFileURI::Create())),
      FFileSystems(TOVIXServiceFileSystems::Create(FExtensions)),
      FTagsLibrary(static_cast<IOVIXServiceFileTagEditor*>(TOVIXServiceTagsLibrary::Create()))
{
    // These expanders share one list with the extensions that plug-ins register. ExpandFile walks
    // that list from the front and stops at the first that accepts a name, so their order here
    // sets which is asked first. The casts give the three classes one common pointer type for the
    // list.
    for (IOVIXFileManagerObjectExpander* Expander :
         {static_cast<IOVIXFileManagerObjectExpander*>(TOVIXFileManagerExpanderDirectory::Create()),
          static_cast<IOVIXFileManagerObjectExpander*>(TOVIXFileManagerExpanderShortcut::Create()),
          static_cast<IOVIXFileManagerObjectExpander*>(TOVIXFileManagerPlaylistExpander::Create())})
        FExtensions->Add(TInterfacePtr<IInterface>(Expander));
    TOVIXCore* Core = TOVIXCore::GetInstance();
    Core->RegisterService(static_cast<IOVIXServiceFileManager*>(this));
    Core->RegisterService(static_cast<IOVIXServiceFileFormats*>(FKnownFormats));
    Core->RegisterService(static_cast<IOVIXServiceFileSystems*>(FFileSystems));
    Core->RegisterService(FTagsLibrary.get());
    // The formatter host is set last, when the parts its questions depend on have been built.
    OVIXSetFileInfoFormatterHost(this);
}

TOVIXFileManager::~TOVIXFileManager()
{
    // Takes the manager down in the reverse order of the constructor: the formatter host first,
    // then the services from the last registered to the first, and only then the objects behind
    // them.
    OVIXSetFileInfoFormatterHost(nullptr);
    TOVIXCore* Core = TOVIXCore::GetInstance();
    (void)Core->UnregisterService(FTagsLibrary.get());
    (void)Core->UnregisterService(static_cast<IOVIXServiceFileSystems*>(FFileSystems));
    (void)Core->UnregisterService(static_cast<IOVIXServiceFileFormats*>(FKnownFormats));
    (void)Core->UnregisterService(static_cast<IOVIXServiceFileManager*>(this));
    FTagsLibrary = nullptr;
    // FFileSystems was built on FExtensions, so it has to be deleted before the list.
    delete FFileSystems;
    FFileURI = nullptr;
    delete FVirtualFiles;
    delete FKnownFormats;
    delete FExtensions;
    delete FCache;
}

HRESULT TOVIXFileManager::QueryInterface(const TGUID& AIID, void** AObj)
{
    // The manager does not implement the file-URI interfaces itself; these three requests are
    // passed to the separate service it holds. Any other identifier is resolved by the base class.
    if (AIID == IOVIXServiceFileURI::IID || AIID == IOVIXServiceFileURI2::IID || AIID == IOVIXServiceFileURI3::IID)
        return FFileURI->QueryInterface(AIID, AObj);
    return inherited::QueryInterface(AIID, AObj);
}

// ---- File information ----

bool TOVIXFileManager::ReadFromExtensions(IOVIXString* AFileName, IOVIXStream* AStream, IOVIXFileInfo* AInfo)
{
    // Walks the snapshot from its end, so an extension later in the list is asked before an
    // earlier one; ExpandContainer and ExpandFile go the other way. Callers pass either a name or
    // a stream and leave the other nil.
    const auto Extensions = ExtensionsSnapshot(FExtensions);
    for (auto It = Extensions.rbegin(); It != Extensions.rend(); ++It) {
        TInterfacePtr<IOVIXExtensionFileInfo> Extension;
        if (Supports(It->get(), Extension) &&
            ApiSucceeded(CallPlugin([&] { return Extension->GetFileInfo(AFileName, AStream, AInfo); })))
            return true;
    }
    return false;
}

bool TOVIXFileManager::ReadFromDecoder(const UnicodeString& AFileName, IOVIXStream* AStream, IOVIXFileInfo* AInfo,
                                       double AClipDuration)
{
    TInterfacePtr<IOVIXServiceAudioDecoders> Decoders;
    if (!GetService(Decoders)) return false;
    TInterfacePtr<IOVIXAudioDecoder> Decoder;
    // A stream takes precedence: the decoder then gets no name at all, and AFileName is not used.
    const TInterfacePtr<IOVIXString> Name = AStream ? nullptr : CreateOVIXString(AFileName);
    if (ApiFailed(CallPlugin([&] {
            return Decoders->CreateDecoder(Name.get(), AStream, OVIXOut(Decoder));
        })) ||
        !Decoder)
        return false;
    // The decoder's own information is read first, so that the stream step can see whether a
    // bitrate is already present. In the two lines below, the fill call stands left of the || on
    // purpose: the other way round it would be skipped whenever this read had succeeded. Success
    // of either step is enough.
    bool Result = ApiSucceeded(CallPlugin([&] { return Decoder->GetFileInfo(AInfo); }));
    if (AStream)
        Result = TOVIXFileInfo::FillStreamInfo(AStream->GetSize(), AInfo, Decoder.get(), -1) || Result;
    else
        Result = TOVIXFileInfo::ReadFromDecoder(AFileName, AInfo, Decoder.get(), AClipDuration) || Result;
    return Result;
}

// Each source runs only while Result is still a failure and its flag is set. The order is cache,
// virtual part, extensions, tags, decoder. An Exception raised on the way becomes E_FAIL, so the
// closing steps still run.
HRESULT TOVIXFileManager::GetFileInfo(const UnicodeString& AFileName, IOVIXFileInfo* AInfo, Integer AFlags)
{
    if (AFileName.empty() || !AInfo) return E_INVALIDARG;
    HRESULT Result = E_FAIL;
    TOVIXFileInfoCacheAttributes Attributes;
    double ClipDuration = -1;
    const bool IsURL = IsInternetURL(AFileName);
    const bool IsVirtual = !IsURL && IsVirtualName(AFileName);
    // For a URL only plug-in extensions may answer: fmrAll, 31, becomes 4. This keeps the cache,
    // the tag reader and the decoder away from network names.
    if (IsURL) AFlags &= fmrExtensions;
    AInfo->BeginUpdate();
    AInfo->Reset();
    try {
        // Parts of containers bypass the cache in both directions, here and at the store below.
        // The attributes are fetched only when extensions are allowed; the same value serves the
        // lookup and the later store.
        if (!IsVirtual && (AFlags & fmrCache)) {
            if (AFlags & fmrExtensions) FCache->FetchAttributes(AFileName, Attributes);
            if (FCache->TryGet(AFileName, AInfo, Attributes)) Result = S_OK;
        }
        if (ApiFailed(Result) && IsVirtual && (AFlags & fmrVirtualFile)) {
            TInterfacePtr<IOVIXVirtualFile> File;
            if (GetVirtualFile(AFileName, File)) {
                // The clip length is taken before the part is asked for its information. If the
                // part fails and the decoder step is reached, the length limits the duration and
                // scales the size.
                ClipDuration = TOVIXFileURI::GetVirtualFileDuration(File.get());
                Result = CallPlugin([&] { return File->GetFileInfo(AInfo); });
            }
        }
        if (ApiFailed(Result) && (AFlags & fmrExtensions) &&
            ReadFromExtensions(CreateOVIXString(AFileName).get(), nullptr, AInfo))
            Result = S_OK;
        if (ApiFailed(Result) && (AFlags & fmrTags)) Result = TOVIXServiceTagsLibrary::ReadTagsFromFile(AFileName, AInfo);
        if (ApiFailed(Result) && (AFlags & fmrDecoder) && ReadFromDecoder(AFileName, nullptr, AInfo, ClipDuration))
            Result = S_OK;
        // The store does not depend on fmrCache, so a read that skipped the cache still hands its
        // result over for later callers.
        if (ApiSucceeded(Result) && !IsVirtual && !IsURL) FCache->Add(AFileName, AInfo, Attributes);
    } catch (const Exception&) {
        Result = E_FAIL;
    }
    // Set on failure as well, after the sources have finished, so the info carries the name the
    // caller asked for, whatever a source stored there.
    AInfo->SetValueAsObject(18, CreateOVIXString(AFileName).get());
    AInfo->EndUpdate();
    return Result;
}

HRESULT TOVIXFileManager::GetFileInfo(const UnicodeString& AFileName, TQUDCustomFileInfo* AInfo, Integer AFlags)
{
    if (!AInfo) return E_INVALIDARG;
    // Wraps the plain record for the duration of the call, so that both overloads share one
    // reading path.
    const TInterfacePtr<IOVIXFileInfo> Adapter(static_cast<IOVIXFileInfo*>(TOVIXFileInfoAdapter::Create(AInfo, false)));
    return GetFileInfo(AFileName, Adapter.get(), AFlags);
}

HRESULT TOVIXFileManager::GetFileInfoFromStream(TStream* AStream, IOVIXFileInfo* AInfo, Integer AFlags)
{
    if (!AStream || !AInfo) return E_INVALIDARG;
    const TInterfacePtr<IOVIXStream> Stream(static_cast<IOVIXStream*>(TOVIXStreamAdapter::Create(AStream, false)));
    HRESULT Result = E_FAIL;
    AInfo->BeginUpdate();
    AInfo->Reset();
    try {
        // Extensions read from wherever the stream stands on entry. An earlier reader may have
        // moved the position, so the tag and decoder steps each go back to the start first. No
        // cache and no name are involved here.
        if ((AFlags & fmrExtensions) && ReadFromExtensions(nullptr, Stream.get(), AInfo)) Result = S_OK;
        if (ApiFailed(Result) && (AFlags & fmrTags)) {
            (void)Stream->Seek(0, 0);
            Result = TOVIXServiceTagsLibrary::ReadTagsFromStream(Stream.get(), AInfo);
        }
        if (ApiFailed(Result) && (AFlags & fmrDecoder)) {
            (void)Stream->Seek(0, 0);
            if (ReadFromDecoder({}, Stream.get(), AInfo, -1)) Result = S_OK;
        }
    } catch (const Exception&) {
        Result = E_FAIL;
    }
    AInfo->EndUpdate();
    return Result;
}

TInterfacePtr<IQUDFileInfo> TOVIXFileManager::GetFileInfoKeeper(const UnicodeString& AFileName, Integer AFlags)
{
    // The keeper is returned only after a successful read; on failure its reference is dropped and
    // a partly filled record does not reach the caller.
    TInterfacePtr<IQUDFileInfo> Keeper(TQUDFileInfoKeeper::Create());
    if (ApiFailed(GetFileInfo(AFileName, Keeper->GetData(), AFlags))) return nullptr;
    return Keeper;
}

// ---- Streams ----

HRESULT TOVIXFileManager::CreateStreamForFile(const UnicodeString& AFileName, Integer AFlags, Int64 AOffset,
                                              Int64 ASize, TInterfacePtr<IOVIXStream>& AStream)
{
    // Cleared first, so that a failure does not leave the caller with the stream of an earlier
    // call.
    AStream = nullptr;
    TInterfacePtr<IOVIXFileSystemCommandStreaming> Command;
    if (ApiFailed(FFileSystems->GetCommand(AFileName, Command)) || !Command) return E_NOTIMPL;
    return CallPlugin([&] {
        return Command->CreateStream(CreateOVIXString(AFileName).get(), AOffset, ASize, AFlags,
                                     OVIXOut(AStream));
    });
}

HRESULT TOVIXFileManager::CreateStreamForFileURI(const UnicodeString& AFileURI, TInterfacePtr<IOVIXVirtualFile>& AFile,
                                                 TInterfacePtr<IOVIXStream>& AStream)
{
    AFile = nullptr;
    AStream = nullptr;
    // A found part is asked for its own stream first. If it gives none, the real file is opened
    // instead, with -1 for both offset and size, and AFile stays set. A non-nil AFile therefore
    // does not prove that the stream holds the part alone.
    if (LookupVirtualFile(AFileURI, AFile) == TVirtualLookup::Found &&
        ApiSucceeded(CallPlugin([&] { return AFile->CreateStream(OVIXOut(AStream)); })) && AStream)
        return S_OK;
    return CreateStreamForFile(GetRealFileName(AFileURI), 0, -1, -1, AStream);
}

// ---- Names and files ----

bool TOVIXFileManager::IsVirtualName(const UnicodeString& AFileName)
{
    // An existing file wins over the name's form: a real file whose name looks like a virtual one
    // is treated as a plain file.
    return TOVIXFileURI::IsVirtualFileName(AFileName) && !zoFileExists(AFileName);
}

bool TOVIXFileManager::ExpandContainer(const UnicodeString& AFileName, Cardinal AAttributes,
                                       TInterfacePtr<IOVIXFileContainer>& AContainer, bool AUseCache)
{
    AContainer = nullptr;
    // The cache is asked before the directory test, so a cached container is returned without
    // looking at its attributes. Unknown attributes do not count as a directory, and such a name
    // still reaches the expanders.
    if (AUseCache && FVirtualFiles->TryGet(AFileName, AContainer)) return true;
    if (TOVIXFileAttrs::IsDirectory(AAttributes)) return false;
    const TInterfacePtr<IOVIXString> Name = CreateOVIXString(AFileName);
    for (const auto& Item : ExtensionsSnapshot(FExtensions)) {
        TInterfacePtr<IOVIXExtensionFileExpander> Expander;
        if (!Supports(Item.get(), Expander)) continue;
        // Each expander gets a new list, so parts added by one that then failed do not mix with
        // those of the next. The first success wins, even with an empty list.
        const TInterfacePtr<IOVIXObjectList> Parts(static_cast<IOVIXObjectList*>(TOVIXObjectListAdapter::Create()));
        if (ApiFailed(CallPlugin([&] { return Expander->Expand(Name.get(), Parts.get()); }))) continue;
        AContainer = TInterfacePtr<IOVIXFileContainer>(TOVIXFileContainer::Create(Parts.get()));
        if (AUseCache) FVirtualFiles->Add(AContainer.get());
        return true;
    }
    return false;
}

// Separates the reasons for not finding a part, because FileExists treats them differently. AFile
// is set only with Found.
TOVIXFileManager::TVirtualLookup TOVIXFileManager::LookupVirtualFile(const UnicodeString& AFileName,
                                                                     TInterfacePtr<IOVIXVirtualFile>& AFile)
{
    AFile = nullptr;
    UnicodeString Container, Part;
    if (!IsVirtualName(AFileName) || !TOVIXFileURI::Parse(AFileName, Container, Part))
        return TVirtualLookup::NotVirtual;
    if (FVirtualFiles->FindVirtualFile(AFileName, AFile)) {
        // S_OK here means that the file has changed. Any other answer, a failed call included,
        // keeps the cached part. After a change the whole container is dropped from the cache and
        // expanded again below, since its other parts may be stale too.
        if (CallPlugin([&] { return AFile->CheckForChanges(); }) != S_OK) return TVirtualLookup::Found;
        FVirtualFiles->Remove(Container);
        AFile = nullptr;
    } else if (FVirtualFiles->Contains(Container)) {
        // The container is cached and does not list this part, so expanding it again is avoided.
        return TVirtualLookup::PartMissing;
    }
    TInterfacePtr<IOVIXFileContainer> Files;
    if (!ExpandContainer(Container, zoFileGetAttr(Container), Files, true)) return TVirtualLookup::ContainerFailed;
    return Files->Find(Part, AFile) ? TVirtualLookup::Found : TVirtualLookup::PartMissing;
}

bool TOVIXFileManager::GetVirtualFile(const UnicodeString& AFileName, TInterfacePtr<IOVIXVirtualFile>& AFile)
{
    return LookupVirtualFile(AFileName, AFile) == TVirtualLookup::Found;
}

UnicodeString TOVIXFileManager::GetRealFileName(const UnicodeString& AFileName)
{
    TInterfacePtr<IOVIXVirtualFile> File;
    UnicodeString Name;
    // A part can name the file that holds its data, and that name is preferred. Without it a
    // virtual name falls back to its container, and any other name comes back unchanged.
    if (GetVirtualFile(AFileName, File) && PropListGetString(File.get(), OVIXVirtualFileDataFileName, Name))
        return Name;
    return IsVirtualName(AFileName) ? TOVIXFileURI::ContainerFileName(AFileName) : AFileName;
}

bool TOVIXFileManager::FileExists(const UnicodeString& AFileName)
{
    TInterfacePtr<IOVIXVirtualFile> File;
    const TVirtualLookup Lookup = LookupVirtualFile(AFileName, File);
    if (Lookup == TVirtualLookup::Found) return ApiSucceeded(CallPlugin([&] { return File->IsFileExists(); }));
    // The container was readable but has no such part, so the file system is not asked. When the
    // container could not be expanded, the name goes on to the file system command.
    if (Lookup == TVirtualLookup::PartMissing) return false;
    TInterfacePtr<IOVIXFileSystemCommandFileInfo> Command;
    if (ApiFailed(FFileSystems->GetCommand(AFileName, Command)) || !Command)
        return Lookup == TVirtualLookup::NotVirtual;
    return ApiSucceeded(CallPlugin([&] { return Command->IsFileExists(CreateOVIXString(AFileName).get()); }));
}

bool TOVIXFileManager::IsInternetURL(const UnicodeString& AFileName)
{
    // Looking like a URL is not enough: a scheme served by a registered file system counts as a
    // file, so its names keep access to the cache, tags and decoders.
    return zoIsUrlFileName(AFileName) && !FFileSystems->IsKnownScheme(zoExtractFileScheme(AFileName));
}

// Zero stands for failure as well as for an empty file, and FillStreamInfo does not store it. A
// part reports its own size; other names are answered by their file system.
Int64 TOVIXFileManager::GetFileSize(const UnicodeString& AFileName)
{
    Int64 Size = 0;
    TInterfacePtr<IOVIXVirtualFile> File;
    if (GetVirtualFile(AFileName, File))
        return ApiSucceeded(CallPlugin([&] { return File->GetFileSize(&Size); })) ? Size : 0;
    TInterfacePtr<IOVIXFileSystemCommandFileInfo> Command;
    if (ApiFailed(FFileSystems->GetCommand(AFileName, Command)) || !Command) return 0;
    return ApiSucceeded(CallPlugin([&] { return Command->GetFileSize(CreateOVIXString(AFileName).get(), &Size); }))
               ? Size
               : 0;
}

UnicodeString TOVIXFileManager::GetFileFormatText(const UnicodeString& AFileName)
{
    if (IsInternetURL(AFileName)) return {};
    TInterfacePtr<IOVIXVirtualFile> File;
    TInterfacePtr<IOVIXString> Text;
    // A part may describe its own format. Without such a text the format comes from the real
    // file's name, so a part then shows the format of the file it lies in.
    if (GetVirtualFile(AFileName, File) &&
        ApiSucceeded(CallPlugin([&] { return File->GetFileFormat(OVIXOut(Text)); })) && Text)
        return IOVIXStringToText(Text.get());
    return zoExtractFileFormat(GetRealFileName(AFileName));
}

bool TOVIXFileManager::ExecuteDeleteCommand(const UnicodeString& AFileName)
{
    return FFileSystems->RunCommand(IOVIXFileSystemCommandDelete::IID, AFileName);
}

bool TOVIXFileManager::ExecuteOpenFolderCommand(const UnicodeString& AFileName)
{
    return FFileSystems->RunCommand(IOVIXFileSystemCommandOpenFileFolder::IID, AFileName);
}

UnicodeString TOVIXFileManager::ExpandRelativeFileName(const UnicodeString& ABasePath, const UnicodeString& AFileName)
{
    if (!zoIsRelativePath(AFileName)) return AFileName;
    // With the base C:\Music and the name Rock\a.mp3, this tries C:\Music\Rock\a.mp3 and then
    // C:\Rock\a.mp3. If neither exists the first is returned, so a missing file is reported under
    // the base path.
    const UnicodeString Joined = zoIncludeTrailingPathDelimiter(ABasePath) + AFileName;
    if (zoFileExists(Joined)) return Joined;
    const UnicodeString Rooted = zoIncludeTrailingPathDelimiter(zoExtractFileDrive(ABasePath)) + AFileName;
    return zoFileExists(Rooted) ? Rooted : Joined;
}

// ---- Expansion ----

void TOVIXFileManager::ExpandFile(const UnicodeString& AFileName, IQUDFileInfo* AInfo,
                                  IOVIXFileManagerFilesReceiver* AReceiver, TOVIXFileManagerExpandAttributes* AOptions,
                                  bool& ACancel)
{
    ExpandFile(AFileName, zoFileGetAttr(AFileName), AInfo, AReceiver, AOptions, ACancel);
}

void TOVIXFileManager::ExpandFile(const UnicodeString& AFileName, Cardinal AAttributes, IQUDFileInfo* AInfo,
                                  IOVIXFileManagerFilesReceiver* AReceiver, TOVIXFileManagerExpandAttributes* AOptions,
                                  bool& ACancel)
{
    if (!AReceiver) return;
    TInterfacePtr<IOVIXFileContainer> Container;
    // The cache is bypassed for reading, so an explicit expansion sees the container as it is now;
    // the result is then stored for the later lookups of its parts. Once a container has been
    // recognised the file itself is not passed on, even if it has no parts.
    if (ContainersExpansion && (!AOptions || AOptions->GetBoolean(u"fmaExpandContainers", true)) &&
        ExpandContainer(AFileName, AAttributes, Container, false)) {
        FVirtualFiles->Add(Container.get());
        for (Integer I = 0; I < Container->GetCount() && !ACancel; ++I)
            AReceiver->ReceiveFile(Container->GetItemFileName(I), nullptr, ACancel);
        return;
    }
    for (const auto& Item : ExtensionsSnapshot(FExtensions)) {
        TInterfacePtr<IOVIXFileManagerObjectExpander> Expander;
        if (!Supports(Item.get(), Expander)) continue;
        // An expander that returns true has dealt with the name. A cancel also ends the search, so
        // the name is not delivered after the user has stopped.
        if (Expander->Expand(AFileName, AAttributes, AReceiver, AOptions, ACancel) || ACancel) return;
    }
    // With CheckExt off the name is delivered whatever its format. Without options the check
    // applies. Only this path passes AInfo on to the receiver.
    if ((AOptions && !AOptions->GetBoolean(u"CheckExt", true)) || FKnownFormats->IsSupported(AFileName))
        AReceiver->ReceiveFile(AFileName, AInfo, ACancel);
}

void TOVIXFileManager::ExpandFiles(const TZOLStringList* AFiles, IOVIXFileManagerFilesReceiver* AReceiver,
                                   TOVIXFileManagerExpandAttributes* AOptions, bool& ACancel)
{
    if (!AFiles) return;
    for (Integer I = 0; I < AFiles->Count() && !ACancel; ++I) {
        // An entry without attached information is still expanded, with a nil info.
        TInterfacePtr<IQUDFileInfo> Info;
        (void)Supports(AFiles->GetInterface(I).get(), Info);
        ExpandFile(AFiles->GetString(I), Info.get(), AReceiver, AOptions, ACancel);
    }
}

// ---- Drag data ----

TStream* TOVIXFileManagerDropSourceData::CreateStream(Integer AIndex)
{
    // A drop target can ask for data at any time, so a missing manager gives nil here instead of
    // an exception.
    TOVIXFileManager* Manager = FileManagerOrNil();
    if (!Manager) return nullptr;
    const UnicodeString Name = GetName(AIndex);
    TInterfacePtr<IOVIXFileSystemCommandDropSource> Command;
    TInterfacePtr<IOVIXStream> Stream;
    if (ApiFailed(Manager->FileSystems()->GetCommand(Name, Command)) || !Command ||
        ApiFailed(CallPlugin([&] { return Command->CreateStream(CreateOVIXString(Name).get(), OVIXOut(Stream)); })) ||
        !Stream)
        return nullptr;
    return TOVIXStreamWrapper::Create(Stream.get());
}

void TOVIXFileManager::CreateDropSourceData(const TZOLStringList* AFiles, TZOLDragDropDataProviders* AProviders)
{
    if (!AFiles || !AProviders) return;
    // The URI provider gets the names as passed in, parts of containers included. The providers
    // added further down work on real files instead.
    const TInterfacePtr<IZOLDropSourceDataFiles> Names(TZOLDropSourceDataFiles::Create(AFiles));
    AProviders->Add(TZOLDragDropDataProviderFileURIs::Create(Names.get()));

    const std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
    for (Integer I = 0; I < AFiles->Count(); ++I) {
        // Several parts of one container give the same real name, which is added once. Ten tracks
        // of a single image file thus become one dragged file.
        const UnicodeString Name = GetRealFileName(AFiles->GetString(I));
        if (Files->IndexOf(Name) < 0 && FileExists(Name)) Files->Add(Name);
    }
    bool Streamed = false;
    std::map<UnicodeString, bool> Served;
    // Runs backwards because Delete shifts the entries that follow. Names whose scheme has no drop
    // source are removed; plain paths have an empty scheme and stay. Served remembers the answer,
    // so the file systems are asked once per scheme.
    for (Integer I = Files->Count() - 1; I >= 0; --I) {
        const UnicodeString Scheme = zoIsUrlFileName(Files->GetString(I)) ? zoExtractFileScheme(Files->GetString(I)) : u"";
        auto Found = Served.find(Scheme);
        if (Found == Served.end()) Found = Served.emplace(Scheme, Scheme.empty() || FFileSystems->HasDropSource(Scheme)).first;
        if (!Found->second)
            Files->Delete(I);
        else if (!Scheme.empty())
            Streamed = true;
    }
    // Built after the removals, so that the indexes given to the stream providers below match the
    // entries left in Files.
    const TInterfacePtr<IZOLDropSourceDataFiles> Data(TOVIXFileManagerDropSourceData::Create(Files.get()));
    // One streamed entry switches the whole set: a local file dragged together with a plug-in file
    // is then also offered as a stream, and no plain file list is added.
    if (!Streamed) {
        AProviders->Add(TZOLDragDropDataProviderFiles::Create(Data.get()));
        return;
    }
    AProviders->Add(TZOLDragDropDataProviderFileStreamDescriptor::Create(Data.get()));
    for (Integer I = 0; I < Files->Count(); ++I) AProviders->Add(TZOLDragDropDataProviderFileStream::Create(Data.get(), I));
}

// ---- Marks and statistics ----

UnicodeString TOVIXFileManager::GetText(const UnicodeString& AFileName)
{
    UnicodeString Text;
    if (!FMusicLibrary || !FMusicLibrary->GetText(AFileName, Text)) return {};
    return Text;
}

Byte TOVIXFileManager::GetMark(const UnicodeString& AFileName)
{
    // The library's result decides, not the variable: if GetMark fails after writing to Mark, the
    // caller still gets EmptyRating.
    Byte Mark = EmptyRating;
    if (!FMusicLibrary || !FMusicLibrary->GetMark(AFileName, Mark)) return EmptyRating;
    return Mark;
}

bool TOVIXFileManager::GetStatistics(const UnicodeString& AFileName, TOVIXFileStatistics& AStatistics)
{
    return FMusicLibrary && FMusicLibrary->GetStatistics(AFileName, AStatistics);
}

HRESULT TOVIXFileManager::SetMark(const UnicodeString& AFileName, Byte AMark)
{
    // The thread is checked before the library, so a call from another thread gets E_ACCESSDENIED
    // even when no library is set.
    if (!IsMainThread()) return E_ACCESSDENIED;
    if (!FMusicLibrary) return E_NOTIMPL;
    return FMusicLibrary->SetMark(AFileName, AMark) ? S_OK : E_FAIL;
}

HRESULT TOVIXFileManager::SetValue(const UnicodeString& AFileName, const UnicodeString& AValue)
{
    if (!IsMainThread()) return E_ACCESSDENIED;
    if (!FMusicLibrary) return E_NOTIMPL;
    return FMusicLibrary->SetValue(AFileName, AValue) ? S_OK : E_FAIL;
}

void TOVIXFileManager::FileInfoUpdated(TQUDCustomFileInfo* AFileInfo)
{
    if (FMusicLibrary) FMusicLibrary->FileInfoUpdated(AFileInfo);
}

// ---- Extensions ----

HRESULT TOVIXFileManager::RegisterExtension(IInterface* AExtension)
{
    if (!AExtension) return E_INVALIDARG;
    FExtensions->Add(TInterfacePtr<IInterface>(AExtension));
    return S_OK;
}

HRESULT TOVIXFileManager::UnregisterExtension(IInterface* AExtension)
{
    FExtensions->Remove(TInterfacePtr<IInterface>(AExtension));
    return S_OK;
}

// ---- Plug-in methods ----

HRESULT TOVIXFileManager::GetFileInfo(IOVIXString* AFileName, IOVIXFileInfo* AInfo, Integer AFlags)
{
    // Flag 1 selects 15, which is fmrAll without fmrDecoder; otherwise all 31 are used. Other bits
    // of AFlags are ignored, so the internal read flags cannot be passed in from here.
    return ApiBarrier([&] { return GetFileInfo(IOVIXStringToText(AFileName), AInfo, (AFlags & 1) ? 15 : 31); });
}

HRESULT TOVIXFileManager::GetFileInfoFromStream(IOVIXStream* AStream, IOVIXFileInfo* AInfo, Integer AFlags)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!AStream) return E_INVALIDARG;
        // The typed overload works on a TStream, so the plug-in's stream is wrapped for this one
        // call and the wrapper is freed on return.
        const std::unique_ptr<TStream> Stream(TOVIXStreamWrapper::Create(AStream));
        return GetFileInfoFromStream(Stream.get(), AInfo, (AFlags & 1) ? 15 : 31);
    });
}

HRESULT TOVIXFileManager::GetVirtualFile(IOVIXString* AFileName, IOVIXVirtualFile** AFile)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!AFile) return E_POINTER;
        *AFile = nullptr;
        TInterfacePtr<IOVIXVirtualFile> File;
        if (!GetVirtualFile(IOVIXStringToText(AFileName), File)) return E_FAIL;
        *AFile = File.Detach();
        return S_OK;
    });
}

HRESULT TOVIXFileManager::GetRealFileName(IOVIXString* AFileName, IOVIXString** AResult)
{
    return ApiBarrier([&] { return OVIXReturnString(GetRealFileName(IOVIXStringToText(AFileName)), AResult); });
}

HRESULT TOVIXFileManager::FileExists(IOVIXString* AFileName)
{
    return ApiBarrier([&] { return FileExists(IOVIXStringToText(AFileName)) ? S_OK : E_FAIL; });
}

HRESULT TOVIXFileManager::IsInternetURL(IOVIXString* AFileName)
{
    return ApiBarrier([&] { return IsInternetURL(IOVIXStringToText(AFileName)) ? S_OK : E_FAIL; });
}

HRESULT TOVIXFileManager::GetFileSize(IOVIXString* AFileName, Int64* ASize)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!ASize) return E_POINTER;
        *ASize = GetFileSize(IOVIXStringToText(AFileName));
        return S_OK;
    });
}

HRESULT TOVIXFileManager::GetFileFormat(IOVIXString* AFileName, IOVIXString** AText)
{
    return ApiBarrier([&] { return OVIXReturnString(GetFileFormatText(IOVIXStringToText(AFileName)), AText); });
}

HRESULT TOVIXFileManager::CreateStream(IOVIXString* AFileName, Integer AFlags, Int64 AOffset, Int64 ASize,
                                       IOVIXStream** AStream)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!AStream) return E_POINTER;
        *AStream = nullptr;
        TInterfacePtr<IOVIXStream> Stream;
        const HRESULT Result = CreateStreamForFile(IOVIXStringToText(AFileName), AFlags, AOffset, ASize, Stream);
        *AStream = Stream.Detach();
        return Result;
    });
}

HRESULT TOVIXFileManager::CreateStreamForFileURI(IOVIXString* AFileURI, IOVIXVirtualFile** AFile,
                                                 IOVIXStream** AStream)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!AFile || !AStream) return E_POINTER;
        TInterfacePtr<IOVIXVirtualFile> File;
        TInterfacePtr<IOVIXStream> Stream;
        // A file can be returned along with a failed result, because the part may be found while
        // no stream could be opened. The caller releases whatever is not nil.
        const HRESULT Result = CreateStreamForFileURI(IOVIXStringToText(AFileURI), File, Stream);
        *AFile = File.Detach();
        *AStream = Stream.Detach();
        return Result;
    });
}
