/*
 * Runs lyrics requests: each becomes a pool task that asks local providers, then internet ones, to
 * fill one lyrics object, which goes to a receiver and a listener. That object wraps a timed-text
 * model, and its IOVIXLyrics methods pass through one helper that checks access and turns
 * exceptions into result codes. A task works on its own copy of the search options, taken from the
 * request or from the shared set. A registration object starts and stops the service with the
 * core, and the receivers pass the result on to program code or to a plug-in callback.
 */
#include "OVIX.FileManager.Services.Lyrics.h"

#include "OVIX.API.FileManager.h"
#include "OVIX.FileManager.Adapters.h"
#include "OVIX.FileManager.FileURI.h"
#include "OVIX.FileManager.Services.Lyrics.BuiltInExtensions.h"
#include "OVIX.FileManager.h"
#include "OVIX.Streams.h"
#include "OVIX.Strings.h"
#include "QUD.FileInfo.h"

#include "RTL.Strings.h"
#include "ZOL.Classes.Streams.h"
#include "ZOL.Utils.FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

RTL_PUBLISH(TOVIXSubTitlesAdapter)
{
    P.Property(u"LyricsText", &TOVIXSubTitlesAdapter::GetLyricsText, &TOVIXSubTitlesAdapter::SetLyricsText);
    P.Property(u"LyricsType", &TOVIXSubTitlesAdapter::GetLyricsType);
}
RTL_PUBLISH(TOVIXLyricsSearchOptions)
{
    using T = TOVIXLyricsSearchOptions;
    // The defaults declared here repeat the field initialisers in the class, so a change to one
    // needs the same change to the other.
    P.Property(u"FindInFiles", &T::FindInFiles, &T::FindInFiles).Default(true);
    P.Property(u"FileNameTemplates", &T::GetFileNameTemplates, &T::SetFileNameTemplates);
    P.Property(u"FindInInternet", &T::FindInInternet, &T::FindInInternet).Default(false);
    P.Property(u"FindInInternetAutoSaveToDisk", &T::FindInInternetAutoSaveToDisk, &T::FindInInternetAutoSaveToDisk)
        .Default(false);
    P.Property(u"FindInTags", &T::FindInTags, &T::FindInTags).Default(true);
}
RTL_DEFINE_CLASS(TOVIXServiceLyricsImpl);
RTL_DEFINE_CLASS(TOVIXServiceLyricsAsyncTask);
RTL_DEFINE_CLASS(TOVIXLyricsReceiver);
RTL_DEFINE_CLASS(TOVIXLyricsCallbackReceiver);
RTL_DEFINE_CLASS(TOVIXServiceLyrics);

namespace {

// Ids 1 and 2 are the adapter's, 3 to 9 the model's.
struct TLyricsProperty
{
    Integer ID;
    const char16_t* Name;
};
// These ids are also used as bare numbers further down: the task and the callback receiver read 1
// for the text, and the task reads 3 for the lyricist.
constexpr TLyricsProperty AdapterProperties[] = {{1, u"LyricsText"}, {2, u"LyricsType"}};
constexpr TLyricsProperty ModelProperties[] = {{3, u"Lyricist"}, {4, u"Offset"},     {5, u"Album"},
                                               {6, u"Title"},    {7, u"Creator"},    {8, u"CreatorApp"},
                                               {9, u"CreatorAppVersion"}};

constexpr Integer idFileName = 18;

TInterfacePtr<IOVIXServiceFileStreaming> FileStreaming()
{
    return TOVIXCore::GetInstance()->QueryService<IOVIXServiceFileStreaming>();
}

} // namespace

// ---- TOVIXSubTitlesAdapter ----

TOVIXSubTitlesAdapter::TOVIXSubTitlesAdapter() : TOVIXSubTitlesAdapter(TQUDSubTitles::Create(), true) {}

// AObject must be a TQUDSubTitles, because SubTitles() casts to it without a check. The default
// constructor comes through here with a new model that the adapter owns.
TOVIXSubTitlesAdapter::TOVIXSubTitlesAdapter(TObject* AObject, bool AOwnsObject)
    : TOVIXPropertyListOf(AObject, AOwnsObject)
{
    // A pool task fills the object and the receiver may read it in another thread, so access
    // cannot be bound to the creating thread.
    FAnyThread = true;
}

void TOVIXSubTitlesAdapter::AfterConstruction()
{
    inherited::AfterConstruction();
    // The first table is mapped to this adapter and the second to the model, so a new row belongs
    // in the table of the object that publishes the name.
    for (const TLyricsProperty& Property : AdapterProperties)
        MapProperty(Property.ID, Property.Name, this);
    for (const TLyricsProperty& Property : ModelProperties)
        MapProperty(Property.ID, Property.Name, SubTitles());
}

TQUDSubTitlesFormatClass TOVIXSubTitlesAdapter::FormatOf(Integer AFormat)
{
    switch (AFormat) {
    case 0:
        return TQUDSubTitlesFormatTXT::Instance();
    case 1:
        return TQUDSubTitlesFormatLRC::Instance();
    case 2:
        return TQUDSubTitlesFormatSRT::Instance();
    // Callers test for nullptr before they touch the model, so an unknown code gives E_INVALIDARG
    // and leaves the present lyrics as they were.
    default:
        return nullptr;
    }
}

TQUDSubTitlesFormatClass TOVIXSubTitlesAdapter::FormatOfFile(const UnicodeString& AFileName)
{
    const UnicodeString Ext = zoExtractFileExt(AFileName);
    if (SameText(Ext, TQUDSubTitlesFormatLRC::Instance()->GetExtension())) return TQUDSubTitlesFormatLRC::Instance();
    if (SameText(Ext, TQUDSubTitlesFormatSRT::Instance()->GetExtension())) return TQUDSubTitlesFormatSRT::Instance();
    // Names without an extension end here too, so the file methods always have a format to work
    // with.
    return TQUDSubTitlesFormatTXT::Instance();
}

UnicodeString TOVIXSubTitlesAdapter::GetLyricsText()
{
    return SubTitles()->ToString();
}

void TOVIXSubTitlesAdapter::SetLyricsText(const UnicodeString& AValue)
{
    // Reading and writing this property are not mirror images: the getter gives the parts' texts,
    // while the value set is parsed as LRC. SaveToString with format 1 writes LRC.
    SubTitles()->LoadFromString(AValue, TQUDSubTitlesFormatLRC::Instance());
}

Integer TOVIXSubTitlesAdapter::GetLyricsType()
{
    return SubTitles()->HasTimeStamps() ? 2 : 1;
}

// Common frame of the IOVIXLyrics methods: the access check comes first, then ABody gets the
// model, and exceptions end here. EStreamError is caught before the general handler so that stream
// trouble gives E_FAIL, not E_UNEXPECTED. Tests placed ahead of Call, such as the null test in
// Clone, run before the access check.
template <class TBody> HRESULT TOVIXSubTitlesAdapter::Call(TBody&& ABody)
{
    HRESULT Result = S_OK;
    if (!CheckAccess(Result)) return Result;
    try {
        return ABody(*SubTitles());
    } catch (const EStreamError&) {
        return E_FAIL;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT TOVIXSubTitlesAdapter::DoReset()
{
    SubTitles()->Clear();
    return S_OK;
}

HRESULT TOVIXSubTitlesAdapter::Assign(IOVIXLyrics* ASource)
{
    return Call([&](TQUDSubTitles& AModel) {
        TObject* Source = nullptr;
        if (ApiFailed(GetObjectFromInterface(ASource, TQUDSubTitles::StaticClass(), Source, false)))
            return E_INVALIDARG;
        AModel.Assign(static_cast<TQUDSubTitles*>(Source));
        return S_OK;
    });
}

HRESULT TOVIXSubTitlesAdapter::Clone(IOVIXLyrics** ALyrics)
{
    if (!ALyrics) return E_INVALIDARG;
    *ALyrics = nullptr;
    return Call([&](TQUDSubTitles& AModel) {
        // Copy holds the new adapter while the model is copied, so an exception in Assign releases
        // it. On success one reference is detached for the caller, who must release it.
        TInterfacePtr<TOVIXSubTitlesAdapter> Copy(TOVIXSubTitlesAdapter::Create());
        Copy->SubTitles()->Assign(&AModel);
        *ALyrics = TInterfacePtr<IOVIXLyrics>(Copy.get()).Detach();
        return S_OK;
    });
}

HRESULT TOVIXSubTitlesAdapter::Add(IOVIXString* AText, Integer AStart, Integer AFinish)
{
    return Call([&](TQUDSubTitles& AModel) {
        UnicodeString Text;
        HRESULT Result = S_OK;
        if (!TryStringParam(AText, Text, Result)) return Result;
        AModel.Add(Text, AStart, AFinish);
        return S_OK;
    });
}

HRESULT TOVIXSubTitlesAdapter::Delete(Integer AIndex)
{
    return Call([&](TQUDSubTitles& AModel) {
        if (AIndex < 0 || AIndex >= AModel.Count()) return E_INVALIDARG;
        AModel.Delete(AIndex);
        return S_OK;
    });
}

HRESULT TOVIXSubTitlesAdapter::Find(Integer ATime, Integer* AIndex, IOVIXString** AText)
{
    return Call([&](TQUDSubTitles& AModel) {
        const Integer Index = AModel.FindPart(ATime);
        // A time that no part covers is an ordinary miss, and both outputs stay as the caller left
        // them.
        if (Index < 0) return E_FAIL;
        if (AIndex) *AIndex = Index;
        if (AText) *AText = CreateOVIXString(AModel.Items(Index)->Text).Detach();
        return S_OK;
    });
}

HRESULT TOVIXSubTitlesAdapter::Get(Integer AIndex, Integer* AStart, Integer* AFinish, IOVIXString** AText)
{
    return Call([&](TQUDSubTitles& AModel) {
        // Valid indexes run from 0 to Count() - 1, so an empty model refuses every index. Each of
        // the three outputs may be null when the caller does not need it.
        if (AIndex < 0 || AIndex >= AModel.Count()) return E_INVALIDARG;
        const TQUDSubTitlesPart* Part = AModel.Items(AIndex);
        if (AStart) *AStart = Part->Start;
        if (AFinish) *AFinish = Part->Finish;
        if (AText) *AText = CreateOVIXString(Part->Text).Detach();
        return S_OK;
    });
}

HRESULT TOVIXSubTitlesAdapter::GetCount(Integer* ACount)
{
    if (!ACount) return E_INVALIDARG;
    return Call([&](TQUDSubTitles& AModel) {
        *ACount = AModel.Count();
        return S_OK;
    });
}

namespace {

// The name of a file method and the file-streaming service, or the error to answer.
HRESULT OpenFileParams(IOVIXString* AFileName, UnicodeString& AName, TInterfacePtr<IOVIXServiceFileStreaming>& AStreaming)
{
    HRESULT Result = S_OK;
    // The name is tested before the service is looked up, so a bad name gives its own error even
    // when no streaming service is registered, which gives E_NOTIMPL.
    if (!TryStringParam(AFileName, AName, Result)) return Result;
    AStreaming = FileStreaming();
    return AStreaming ? S_OK : E_NOTIMPL;
}

// At most the adapter's maximum of the stream's bytes, then the model reads them.
HRESULT ReadBounded(TQUDSubTitles& AModel, IOVIXStream* AStream, TQUDSubTitlesFormatClass AFormat)
{
    // The whole stream is read into memory before the model is touched, so a failed or oversized
    // read leaves the earlier lyrics in place.
    TMemoryStream Data;
    const HRESULT Result = ReadOVIXStream(AStream, Data, TOVIXSubTitlesAdapter::MaxFileSize);
    // E_INVALIDARG is kept for the caller's own bad arguments; the same code coming from the read
    // is reported as E_FAIL.
    if (ApiFailed(Result)) return Result == E_INVALIDARG ? E_FAIL : Result;
    // The model reads from the current position, so the filled buffer must be rewound first.
    Data.SetPosition(0);
    AModel.LoadFromStream(&Data, AFormat);
    return S_OK;
}

} // namespace

HRESULT TOVIXSubTitlesAdapter::LoadFromFile(IOVIXString* AFileName)
{
    return Call([&](TQUDSubTitles& AModel) {
        UnicodeString FileName;
        TInterfacePtr<IOVIXServiceFileStreaming> Streaming;
        HRESULT Result = OpenFileParams(AFileName, FileName, Streaming);
        if (ApiFailed(Result)) return Result;
        IOVIXVirtualFile* File = nullptr;
        IOVIXStream* Opened = nullptr;
        Result = Streaming->CreateStreamForFileURI(CreateOVIXString(FileName).get(), &File, &Opened);
        // Both pointers are attached before Result is tested, so whatever the call handed out is
        // released on failure too. The stream holder is declared second and is therefore released
        // before the file it came from.
        const TInterfacePtr<IOVIXVirtualFile> FileHolder = TInterfacePtr<IOVIXVirtualFile>::Attach(File);
        const TInterfacePtr<IOVIXStream> Stream = TInterfacePtr<IOVIXStream>::Attach(Opened);
        return ApiFailed(Result) ? Result : ReadBounded(AModel, Stream.get(), FormatOfFile(FileName));
    });
}

HRESULT TOVIXSubTitlesAdapter::LoadFromStream(IOVIXStream* AStream, Integer AFormat)
{
    return Call([&](TQUDSubTitles& AModel) {
        const TQUDSubTitlesFormatClass Format = FormatOf(AFormat);
        if (!Format || !AStream) return E_INVALIDARG;
        return ReadBounded(AModel, AStream, Format);
    });
}

HRESULT TOVIXSubTitlesAdapter::LoadFromString(IOVIXString* AText, Integer AFormat)
{
    return Call([&](TQUDSubTitles& AModel) {
        const TQUDSubTitlesFormatClass Format = FormatOf(AFormat);
        UnicodeString Text;
        HRESULT Result = S_OK;
        if (!Format) return E_INVALIDARG;
        if (!TryStringParam(AText, Text, Result)) return Result;
        AModel.LoadFromString(Text, Format);
        return S_OK;
    });
}

HRESULT TOVIXSubTitlesAdapter::SaveToFile(IOVIXString* AFileName)
{
    return Call([&](TQUDSubTitles& AModel) {
        UnicodeString FileName;
        TInterfacePtr<IOVIXServiceFileStreaming> Streaming;
        HRESULT Result = OpenFileParams(AFileName, FileName, Streaming);
        if (ApiFailed(Result)) return Result;
        IOVIXStream* Created = nullptr;
        Result = Streaming->CreateStream(CreateOVIXString(FileName).get(), 1, -1, -1, &Created);
        const TInterfacePtr<IOVIXStream> Stream = TInterfacePtr<IOVIXStream>::Attach(Created);
        if (ApiFailed(Result)) return Result;
        // The wrapper works on a borrowed pointer; Stream is declared earlier and so outlives it.
        TOVIXStreamWrapper Wrapper(Stream.get());
        AModel.SaveToStream(&Wrapper, FormatOfFile(FileName));
        return S_OK;
    });
}

HRESULT TOVIXSubTitlesAdapter::SaveToStream(IOVIXStream* AStream, Integer AFormat)
{
    return Call([&](TQUDSubTitles& AModel) {
        const TQUDSubTitlesFormatClass Format = FormatOf(AFormat);
        if (!Format || !AStream) return E_INVALIDARG;
        TOVIXStreamWrapper Wrapper(AStream);
        AModel.SaveToStream(&Wrapper, Format);
        return S_OK;
    });
}

HRESULT TOVIXSubTitlesAdapter::SaveToString(IOVIXString** AText, Integer AFormat)
{
    if (!AText) return E_INVALIDARG;
    *AText = nullptr;
    return Call([&](TQUDSubTitles& AModel) {
        const TQUDSubTitlesFormatClass Format = FormatOf(AFormat);
        // The output was cleared before Call, so a bad format code leaves the caller with null and
        // not a stale pointer.
        if (!Format) return E_INVALIDARG;
        *AText = CreateOVIXString(AModel.SaveToString(Format)).Detach();
        return S_OK;
    });
}

// ---- TOVIXLyricsSearchOptions ----

void TOVIXLyricsSearchOptions::Assign(TPersistent* ASource)
{
    // The cast also yields null for a null ASource, so such a call changes nothing.
    const auto* Source = dynamic_cast<const TOVIXLyricsSearchOptions*>(ASource);
    if (!Source) return;
    // Tasks get their options through this copy. A new option that is not added here would run
    // with its default in every request.
    FindInFiles = Source->FindInFiles;
    FFileNameTemplates = Source->FFileNameTemplates;
    FindInInternet = Source->FindInInternet;
    FindInInternetAutoSaveToDisk = Source->FindInInternetAutoSaveToDisk;
    FindInTags = Source->FindInTags;
}

void TOVIXLyricsSearchOptions::SetFileNameTemplates(const UnicodeString& AValue)
{
    // The built-in provider splits the templates at ";" only, so line breaks must be turned into
    // that separator before the value is stored.
    FFileNameTemplates = OVIXDetail::LineBreaksToList(AValue);
}

TOVIXLyricsSearchOptions* LyricsSearchOptions()
{
    // Created on the first call and kept until the program ends. The pointer returned is borrowed
    // and must not be deleted.
    static const std::unique_ptr<TOVIXLyricsSearchOptions> Options(TOVIXLyricsSearchOptions::Create());
    return Options.get();
}

// ---- TOVIXServiceLyricsAsyncTask ----

TOVIXServiceLyricsAsyncTask::TOVIXServiceLyricsAsyncTask(TOVIXServiceLyricsImpl* AOwner, Integer AFlags,
                                                         TOVIXLyricsSearchOptions* AOptions, IOVIXFileInfo* AFileInfo,
                                                         IOVIXLyricsReceiver* AReceiver, TOVIXLyricsListener AListener)
    : inherited(AOwner), FFileInfo(AFileInfo), FFlags(AFlags), FLyrics(TOVIXSubTitlesAdapter::Create()),
      FOptions(TOVIXLyricsSearchOptions::Create()), FReceiver(AReceiver), FListener(std::move(AListener))
{
    // The task keeps a private copy, so the requester may change or free AOptions once the task is
    // constructed.
    FOptions->Assign(AOptions);
}

TOVIXServiceLyricsAsyncTask::~TOVIXServiceLyricsAsyncTask()
{
    delete FOptions;
}

bool TOVIXServiceLyricsAsyncTask::Ask(Integer ACategory)
{
    auto* Service = static_cast<TOVIXServiceLyricsImpl*>(Owner());
    return Service->EnumProviders(ACategory, this, [this](IOVIXExtensionLyricsProvider* AProvider) {
        // Only the result code counts: a provider that succeeds without any text still counts as a
        // find.
        if (ApiSucceeded(AProvider->Get(this, FFileInfo.get(), FFlags, FLyrics.get()))) return true;
        // What a failing provider left is not the next one's start.
        (void)FLyrics->Reset();
        return false;
    });
}

void TOVIXServiceLyricsAsyncTask::Execute()
{
    // A local find ends the search, so the internet is asked only when local search is off or
    // found nothing. Only lyrics from category 2 are saved: with auto-save on, a local find still
    // writes no file.
    if (FOptions->FindInFiles && Ask(1)) return;
    if (FOptions->FindInInternet && Ask(2) && FOptions->FindInInternetAutoSaveToDisk) AutoSave();
}

void TOVIXServiceLyricsAsyncTask::AutoSave()
{
    const UnicodeString AudioFile = GetPropertyAsString(FFileInfo.get(), idFileName);
    // Without a name, or with an address or a virtual name, there is no ordinary folder to put the
    // lyrics file in.
    if (AudioFile.empty() || zoIsUrlFileName(AudioFile) || TOVIXFileURI::IsVirtualFileName(AudioFile)) return;
    // The extension is replaced, not appended: "song.mp3" gives "song.lrc".
    const UnicodeString Target = zoChangeFileExt(AudioFile, TQUDSubTitlesFormatLRC::Instance()->GetExtension());
    // The text is rendered in memory first, so an exception while formatting comes before any
    // temporary file exists.
    const std::unique_ptr<TMemoryStream> Data(TMemoryStream::Create());
    // The cast holds because the constructor always creates FLyrics as a TOVIXSubTitlesAdapter.
    static_cast<TOVIXSubTitlesAdapter*>(FLyrics.get())->SubTitles()->SaveToStream(Data.get(),
                                                                                 TQUDSubTitlesFormatLRC::Instance());
    // A temporary file beside the target, then a link under the target's name, which fails when the name
    // is taken: an existing file is never replaced.
    const std::string TargetPath = UTF8Encode(Target);
    // mkstemp overwrites the six X characters in place, so it needs this writable string, which
    // afterwards holds the real name for link and unlink. The same folder also matters because a
    // hard link cannot cross file systems.
    std::string Temporary = TargetPath + ".XXXXXX";
    const int File = mkstemp(Temporary.data());
    if (File < 0) return;
    const auto* Bytes = static_cast<const char*>(Data->Memory());
    Int64 Left = Data->GetSize();
    bool Written = true;
    while (Written && Left > 0) {
        // write may take fewer bytes than asked. With 10 bytes left and a Count of 4, Bytes moves
        // on by 4 and the next round writes the remaining 6.
        const ssize_t Count = write(File, Bytes, size_t(Left));
        // An interrupted call wrote nothing, so the same bytes are tried again.
        if (Count < 0 && errno == EINTR) continue;
        // Zero counts as a failure too; otherwise a write that makes no progress would loop
        // forever.
        Written = Count > 0;
        // The clamp keeps a Count of -1 from moving the pointer back.
        Bytes += std::max<ssize_t>(Count, 0);
        Left -= std::max<ssize_t>(Count, 0);
    }
    // close stands first so that it runs even after a failed write; with the operands swapped, the
    // descriptor would stay open. Its own error counts as well, since a delayed write failure may
    // show up only here.
    Written = close(File) == 0 && Written;
    // A link gives the same file a second name, so removing the temporary name afterwards leaves
    // the content under the target name, or removes it altogether when no link was made.
    if (Written) (void)link(Temporary.c_str(), TargetPath.c_str());
    (void)unlink(Temporary.c_str());
}

void TOVIXServiceLyricsAsyncTask::Deliver()
{
    TInterfacePtr<IQUDFileInfo> Record;
    if (Supports(FFileInfo.get(), Record)) NormalizeQuery(Record->GetData());
    // Neither call is told whether a provider succeeded; after a miss they get an empty lyrics
    // object or empty text. The receiver runs before the listener, and either may be absent.
    if (FReceiver) FReceiver->OnReceive(FLyrics.get());
    if (FListener) FListener(GetPropertyAsString(FLyrics.get(), 1), GetPropertyAsString(FLyrics.get(), 3));
}

// ---- TOVIXServiceLyricsImpl ----

HRESULT TOVIXServiceLyricsImpl::Get(IOVIXFileInfo* AFileInfo, Integer AFlags, TOVIXLyricsCallback ACallback,
                                    void* AUserData, Int64* ATaskID)
{
    return ApiBarrier([&] {
        Int64 TaskID = 0;
        const TInterfacePtr<IOVIXLyricsReceiver> Receiver(TOVIXLyricsCallbackReceiver::Create(ACallback, AUserData));
        // The task takes its own reference to the receiver, so the local one may go when this
        // method returns. During shutdown the result is still S_OK, and a task identifier of 0 is
        // the only sign that no callback will come.
        Request(AFileInfo, AFlags, Receiver.get(), nullptr, nullptr, TaskID);
        if (ATaskID) *ATaskID = TaskID;
        return S_OK;
    });
}

void TOVIXServiceLyricsImpl::Request(IOVIXFileInfo* AFileInfo, Integer AFlags, IOVIXLyricsReceiver* AReceiver,
                                     TOVIXLyricsListener AListener, TOVIXLyricsSearchOptions* AOptions,
                                     Int64& ATaskID)
{
    // Cleared first so that the early return during shutdown leaves 0.
    ATaskID = 0;
    if (Terminating()) return;
    auto* Task = TOVIXServiceLyricsAsyncTask::Create(this, AFlags, AOptions ? AOptions : LyricsSearchOptions(),
                                                     AFileInfo, AReceiver, std::move(AListener));
    // From here on only the identifier is used, because the pool may already have finished with
    // the task.
    ATaskID = Int64(TaskDispatcher().Run(Task));
    // The flag is tested as a bit: AFlags of 5 is 4 + 1, and 5 & 4 is 4, so the call waits. The
    // task receives the full value, including this bit.
    if (AFlags & OVIXLyricsSynchronous) (void)WaitTask(ATaskID);
}

namespace {

// The service while the core runs.
class TLyricsRegistration : public TObject
{
    RTL_CLASS_INLINE(TLyricsRegistration, TObject)
public:
    void Start()
    {
        // The held service doubles as the started mark, so a second Start without a Stop does
        // nothing.
        if (FService) return;
        TOVIXCore* Core = TOVIXCore::GetInstance();
        Core->RegisterFactory(IOVIXLyrics::IID, [] {
            return TInterfacePtr<IInterface>(static_cast<IOVIXLyrics*>(TOVIXSubTitlesAdapter::Create()));
        });
        FService = static_cast<IOVIXServiceLyrics*>(TOVIXServiceLyricsImpl::Create());
        (void)Core->RegisterService(FService.get());
        // The static makes this run once per process, however often the core starts; Stop does not
        // undo it. The adapter made here wraps an existing model and owns it only when AOwnsObject
        // says so.
        static const bool AdapterRegistered = [] {
            TOVIXCoreAdaptersMap::Register(TQUDSubTitles::StaticClass(), [](TObject* AObject, bool AOwnsObject, void*) {
                return TInterfacePtr<IInterface>(
                    static_cast<IOVIXLyrics*>(TOVIXSubTitlesAdapter::Create(AObject, AOwnsObject)));
            });
            return true;
        }();
        (void)AdapterRegistered;
        // The provider is attached under the identifier of the service, so this follows the
        // registration of the service.
        TOVIXLyricsServiceBuiltInExtensions::Register();
    }
    void Stop()
    {
        if (!FService) return;
        (void)TOVIXCore::GetInstance()->UnregisterService(FService.get());
        // Dropped last, since unregistering needs the pointer; the null also lets a later Start
        // run again.
        FService = nullptr;
    }

private:
    TInterfacePtr<IOVIXServiceLyrics> FService;
};

} // namespace

void TOVIXServiceLyricsImpl::RegisterWithCore()
{
    // The handlers keep a pointer to this object, so it is static and outlives the call.
    static TLyricsRegistration Registration;
    TOVIXCore::GetInstance()->Subscribe(TOVIXCoreHandler(&Registration, &TLyricsRegistration::Start),
                                        TOVIXCoreHandler(&Registration, &TLyricsRegistration::Stop));
}

// ---- Receivers ----

void TOVIXLyricsReceiver::OnReceive(IOVIXLyrics* ALyrics)
{
    TCallback Callback;
    {
        std::lock_guard Lock(FLock);
        // The callback is copied under the lock and run outside it, so it may itself call Cancel,
        // which takes the same non-recursive mutex. A Cancel that comes after the copy does not
        // stop this delivery.
        Callback = FCallback;
    }
    TObject* Model = nullptr;
    if (Callback && ApiSucceeded(GetObjectFromInterface(ALyrics, TQUDSubTitles::StaticClass(), Model, true)))
        Callback(static_cast<TQUDSubTitles*>(Model));
}

void TOVIXLyricsReceiver::Cancel()
{
    {
        std::lock_guard Lock(FLock);
        // Cleared before the task is cancelled, so a delivery that starts in between finds no
        // callback.
        FCallback = nullptr;
    }
    inherited::Cancel();
}

void TOVIXLyricsCallbackReceiver::OnReceive(IOVIXLyrics* ALyrics)
{
    if (!FCallback) return;
    FCallback(GetPropertyAsString(ALyrics, 1).empty() ? nullptr : ALyrics, FUserData);
}

// ---- TOVIXServiceLyrics ----

Int64 TOVIXServiceLyrics::Request(TQUDFileInfo* AFileInfo, IOVIXLyricsReceiver* AReceiver,
                                  TOVIXLyricsSearchOptions* AOptions)
{
    const TInterfacePtr<IOVIXServiceLyricsImpl> Service = GetService<TOVIXServiceLyrics>();
    // The task may outlast this call, so it gets a clone that its adapter owns, and the caller
    // stays free to change or delete AFileInfo. AFileInfo must not be null, as it is used without
    // a test.
    const TInterfacePtr<IOVIXFileInfo> Copy(
        static_cast<IOVIXFileInfo*>(TOVIXFileInfoAdapter::Create(AFileInfo->Clone(), true)));
    Int64 TaskID = 0;
    // Flags of 0 leave the synchronous bit unset, so this returns without waiting for the lyrics.
    Service->Request(Copy.get(), 0, AReceiver, nullptr, AOptions, TaskID);
    return TaskID;
}
