/*
 * Keeps a private copy of one file's details, cover art, lyrics and rating, and offers them as
 * binding pins. LoadInfo replaces the whole state under FLock and may start requests for art and
 * lyrics. Their answers come through callbacks, possibly on another thread, and are accepted only
 * if their generation number is still the current one. Notifications are raised outside the
 * methods' own lock scopes and, for late answers, passed to the main thread. The services at the
 * end hold no data and read through the provider.
 */
#include "VOZ.Providers.FileInfo.h"

#include "VOZ.Providers.Slider.h"
#include "VOZ.RenderBuffer.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.h"
#include "OVIX.FileManager.Formatter.h"
#include "OVIX.FileManager.Services.AlbumArts.Helpers.h"
#include "OVIX.FileManager.Services.AlbumArts.h"
#include "OVIX.FileManager.Services.Lyrics.h"
#include "OVIX.FileManager.h"
#include "QUD.FileInfo.h"
#include "QUD.SubTitles.h"

#include "ZOL.Log.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.FloatFormat.h"
#include "RTL.Format.h"
#include "RTL.Threads.h"

RTL_DEFINE_CLASS(TVOZProviderFileInfo);
RTL_DEFINE_CLASS(TVOZProviderFileInfoService);
RTL_DEFINE_CLASS(TVOZProviderFileInfoBitrateService);
RTL_DEFINE_CLASS(TVOZProviderFileInfoDurationService);
RTL_DEFINE_CLASS(TVOZProviderFileInfoAlbumArtService);
RTL_DEFINE_CLASS(TVOZProviderFileInfoFreqService);
RTL_DEFINE_CLASS(TVOZProviderFileInfoBitDepthService);
RTL_DEFINE_CLASS(TVOZProviderFileInfoMarkService);
RTL_DEFINE_CLASS(TVOZProviderFileInfoMarkAvailableService);
RTL_DEFINE_CLASS(TVOZProviderFileInfoSourceService);

namespace {

constexpr UnicodeStringView LogTag = u"prvFileInfo";
// Counts renderings, one for each size in which the cover is drawn, and not different covers.
constexpr Integer AlbumArtCacheCapacity = 4;
// Fill the whole target, high quality.
constexpr Integer AlbumArtDrawFlags = 17;

void Log(UnicodeStringView AFormat, const UnicodeString& AArgument)
{
    zoLogWriteFormat(zoGetLogFileName(), LogTag, AFormat, {AArgument});
}

void Log(UnicodeStringView AText)
{
    zoLogWrite(zoGetLogFileName(), LogTag, AText);
}

TZOLValueCacheManager<UInt64, TZOLDib*>* NewAlbumArtCache()
{
    return TZOLValueCacheManager<UInt64, TZOLDib*>::Create(AlbumArtCacheCapacity, nullptr, true);
}

// The rendering depends on the rectangle's size alone.
UInt64 CacheKey(const TRect& ARect)
{
    // The width fills the upper 32 bits and the height the lower ones, so 200x100 and 100x200 get
    // different keys: 200x100 gives 200 * 2^32 + 100.
    return UInt64(Cardinal(ARect.Width())) << 32 | Cardinal(ARect.Height());
}

UnicodeString BoolText(bool AValue)
{
    return AValue ? u"True" : u"False";
}

} // namespace

// ---- TVOZProviderFileInfo ----

TVOZProviderFileInfo::TVOZProviderFileInfo(TComponent* AOwner)
    : TImplements(AOwner), FAlbumArtCache(NewAlbumArtCache()), FFileInfo(TQUDPlayingFileInfo::Create()),
      FLyrics(TQUDSubTitles::Create())
{
    FHooked = ApiSucceeded(TOVIXCore::GetInstance()->Dispatcher()->Hook(this));
    // The pin names must stay the same as those the Notify methods pass to Changed.
    RegisterService(u"FileInfo", this);
    RegisterService(u"Bitrate", TVOZProviderFileInfoBitrateService::Create(this));
    RegisterService(u"Duration", TVOZProviderFileInfoDurationService::Create(this));
    RegisterService(u"CoverArt", TVOZProviderFileInfoAlbumArtService::Create(this));
    RegisterService(u"SampleRate", TVOZProviderFileInfoFreqService::Create(this));
    RegisterService(u"BitDepth", TVOZProviderFileInfoBitDepthService::Create(this));
    RegisterService(u"Mark", TVOZProviderFileInfoMarkService::Create(this));
    RegisterService(u"MarkAvailable", TVOZProviderFileInfoMarkAvailableService::Create(this));
    RegisterService(u"Source", TVOZProviderFileInfoSourceService::Create(this));
}

TVOZProviderFileInfo::~TVOZProviderFileInfo()
{
    // These three are plain pointers owned by the provider. BeforeDestruction has cancelled the
    // requests whose callbacks use them.
    delete FAlbumArtCache;
    delete FLyrics;
    delete FFileInfo;
}

void TVOZProviderFileInfo::BeforeDestruction()
{
    // The order matters: first no more core messages, then no more requests, and last the queued
    // calls are dropped. An answer may queue a call until its request is cancelled, so
    // unsubscribing earlier could leave one behind.
    if (FHooked) (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(this);
    FHooked = false;
    CancelRequests();
    TZOLMainThread::Unsubscribe(this);
    TImplements::BeforeDestruction();
}

bool TVOZProviderFileInfo::HasFile() const
{
    // The file name alone decides whether a file is loaded; LoadInfo empties it to unload.
    return !FFileInfo->GetFileName().empty();
}

TInterfacePtr<IOVIXImage> TVOZProviderFileInfo::AlbumArt()
{
    // Hands out a counted reference taken under the lock, so the caller's image stays alive even
    // if an answer replaces FAlbumArt right afterwards.
    TZOLSectionLock Lock(FLock);
    return FAlbumArt;
}

TOVIXFileInfoFormatStringFactory* TVOZProviderFileInfo::GetFormatter()
{
    return FileInfoFormatStringFactory();
}

// ---- Notifications ----

void TVOZProviderFileInfo::NotifyAlbumArtChanged()
{
    Changed(u"CoverArt");
}

void TVOZProviderFileInfo::NotifyInfoChanged()
{
    // "CoverArt" is left out on purpose of this list, as LoadInfo raises it by itself or leaves it
    // to the pending answer.
    for (const char16_t* Pin : {u"Bitrate", u"SampleRate", u"BitDepth", u"Duration", u"Source"})
        Changed(Pin);
    NotifyMarkChanged();
    NotifyTextChanged();
}

void TVOZProviderFileInfo::NotifyMarkChanged()
{
    Changed(u"Mark");
    Changed(u"MarkAvailable");
    Changed(u"FileInfo");
}

void TVOZProviderFileInfo::NotifyTextChanged()
{
    Changed(u"FileInfo");
}

void TVOZProviderFileInfo::OnMainThread(void (TVOZProviderFileInfo::*AMethod)())
{
    // On the main thread the call happens at once. From elsewhere it is queued under this provider
    // as its owner, which lets BeforeDestruction remove it.
    if (GetCurrentThreadId() == MainThreadID())
        (this->*AMethod)();
    else
        TZOLMainThread::RunPostponedProc([this, AMethod] { (this->*AMethod)(); }, this);
}

// ---- Loading ----

void TVOZProviderFileInfo::LoadFrom(TVOZProviderFileInfo* ASource)
{
    // Takes over the other provider's details and image without starting requests. The temporary
    // reference from AlbumArt() lives until LoadInfo has returned. Without a source file the state
    // is simply cleared.
    if (ASource && ASource->HasFile())
        LoadInfo(ASource->FileInfo(), ASource->AlbumArt().get(), false);
    else
        LoadInfo(nullptr, nullptr, true);
}

void TVOZProviderFileInfo::LoadFile(TQUDCustomFileInfo* AInfo)
{
    LoadInfo(AInfo, nullptr, true);
}

// Clears the old state, copies the new details and then starts the requests. AInfo must not be
// this provider's own FileInfo(), which is emptied before it is assigned from; null unloads the
// file.
void TVOZProviderFileInfo::LoadInfo(TQUDCustomFileInfo* AInfo, IOVIXImage* AImage, bool AFetchExtras)
{
    Log(u"LoadInfo(%s)", AInfo ? AInfo->GetFileName() : UnicodeString(u"nil"));
    bool Pending;
    {
        // CancelRequests and answers given on this thread take the same lock again inside this
        // block, so FLock has to allow re-entry by its holder.
        TZOLSectionLock Lock(FLock);
        // Tells the answer handlers that they run inside this load and must not notify; the calls
        // at the end of this method do that.
        FLoading = true;
        // Clients with an image hear of the change while the old art and its renderings still
        // exist.
        EnumClients([](IVOZBindingClient* AClient) {
            TInterfacePtr<IVOZBindingClientImage> Image;
            if (Supports(AClient, Image)) Image->ImageChanging();
        });
        // Comes before the fields are cleared and raises both generations, so a late answer for
        // the previous file can't fill in the new one.
        CancelRequests();
        FAlbumArtRequested = false;
        ClearAlbumArtCache();
        FAlbumArt = nullptr;
        FMark = 0;
        FLyrics->Clear();
        FFileInfo->Clear();
        FFileInfo->SetFileName({});
        if (AInfo) {
            FFileInfo->Assign(AInfo);
            FAlbumArt = AImage;
            // A file without a title tag gets its display name, so that the title is not left
            // blank.
            if (FFileInfo->GetValue(qivTitle).empty())
                FFileInfo->SetValue(qivTitle, GetFileDisplayName(FFileInfo->GetFileName()));
            if (AFetchExtras) {
                InternalFetchLyrics();
                // An image handed in by the caller makes the search needless.
                if (!AImage) InternalFetchAlbumArt(false);
                // The request may be over already: an immediate answer or a failure leaves
                // FAlbumArtRequest null, and then nothing is outstanding.
                FAlbumArtRequested = FAlbumArtRequest != nullptr;
            }
        }
        // Noted under the lock for use after it. While a request is open, AlbumArtReceived raises
        // "CoverArt"; with no file, a given image or an immediate answer it is raised below.
        Pending = FAlbumArtRequest != nullptr;
        FLoading = false;
    }
    NotifyInfoChanged();
    if (!Pending) NotifyAlbumArtChanged();
}

void TVOZProviderFileInfo::CancelRequests()
{
    // The locals keep the receivers alive through Cancel although the fields are null by then.
    TInterfacePtr<TOVIXAlbumArtReceiver> AlbumArtRequest;
    TInterfacePtr<TOVIXLyricsReceiver> LyricsRequest;
    {
        TZOLSectionLock Lock(FLock);
        AlbumArtRequest = std::move(FAlbumArtRequest);
        LyricsRequest = std::move(FLyricsRequest);
        FAlbumArtRequest = nullptr;
        FLyricsRequest = nullptr;
        // Raised even when no request is open. An answer already on its way then carries an
        // outdated number and is dropped.
        ++FAlbumArtGeneration;
        ++FLyricsGeneration;
    }
    if (AlbumArtRequest) {
        Log(u"CancelAlbumArtRequest");
        AlbumArtRequest->Cancel();
        Log(u"CancelAlbumArtRequest.Done");
    }
    if (LyricsRequest) {
        Log(u"CancelLyricsRequest");
        LyricsRequest->Cancel();
        Log(u"CancelLyricsRequest.Done");
    }
}

void TVOZProviderFileInfo::ReloadAlbumArt()
{
    TInterfacePtr<TOVIXAlbumArtReceiver> Request;
    {
        TZOLSectionLock Lock(FLock);
        // Only the art request is replaced; a lyrics request runs on. The current cover stays
        // visible until the new answer arrives.
        Request = std::move(FAlbumArtRequest);
        FAlbumArtRequest = nullptr;
        ++FAlbumArtGeneration;
    }
    if (Request) {
        Log(u"CancelAlbumArtRequest");
        Request->Cancel();
        Log(u"CancelAlbumArtRequest.Done");
    }
    TZOLSectionLock Lock(FLock);
    InternalFetchAlbumArt(true);
}

// The caller must hold FLock, as both LoadInfo and ReloadAlbumArt do.
void TVOZProviderFileInfo::InternalFetchAlbumArt(bool ARefetch)
{
    Log(u"FetchAlbumArt(%s)", FFileInfo->GetFileName());
    TOVIXAlbumArtSearchOptions* Options = TOVIXAlbumArtSearchOptions::Create();
    Options->Preview = true;
    Options->Original = false;
    // A reload asks the service again instead of accepting its cached result.
    if (ARefetch) Options->UseCache = false;
    // The callback carries this number. If a load took 7, ReloadAlbumArt goes to 8 when cancelling
    // and to 9 here, so the answer numbered 7 is ignored.
    const Cardinal Generation = ++FAlbumArtGeneration;
    // Set before the request: a service may answer before it returns.
    TInterfacePtr<TOVIXAlbumArtReceiver> Receiver(
        TOVIXAlbumArtReceiver::Create([this, Generation](IOVIXImage* AImage, IOVIXImageContainer*) {
            AlbumArtReceived(Generation, AImage);
        }));
    FAlbumArtRequest = Receiver;
    try {
        const Int64 Task = TOVIXServiceAlbumArts::Get(FFileInfo, Receiver.get(), Options);
        // An immediate answer has already cleared the field, and a finished request needs no
        // handle.
        if (FAlbumArtRequest == Receiver) Receiver->SetTaskHandle(Task);
    } catch (const Exception& E) {
        zoLogException(zoGetLogFileName(), LogTag, E, u"FetchAlbumArt");
        // A failed search leaves no open request, so LoadInfo treats the cover as settled and
        // notifies by itself.
        if (FAlbumArtRequest == Receiver) FAlbumArtRequest = nullptr;
    }
    delete Options;
}

void TVOZProviderFileInfo::AlbumArtReceived(Cardinal AGeneration, IOVIXImage* AImage)
{
    bool Notify = true;
    Log(u"AlbumArtReceived(%s)", BoolText(AImage != nullptr));
    {
        TZOLSectionLock Lock(FLock);
        // The answer belongs to a request since cancelled or replaced, so the state is left
        // untouched.
        if (AGeneration != FAlbumArtGeneration) return;
        // An answer inside the load's own request: the load notifies.
        if (FLoading) Notify = false;
        // The cached renderings show the previous image. The new one may be null, which means that
        // no cover was found.
        ClearAlbumArtCache();
        FAlbumArtRequested = false;
        FAlbumArtRequest = nullptr;
        FAlbumArt = AImage;
        FFileInfo->ClearAlbumArt();
    }
    // Done after the lock is released; the answer may have come on a thread other than the
    // clients'.
    if (Notify) OnMainThread(&TVOZProviderFileInfo::NotifyAlbumArtChanged);
}

void TVOZProviderFileInfo::InternalFetchLyrics()
{
    // Lyrics from the tags are parsed on the spot if the options allow them, and no request is
    // made.
    if (LyricsSearchOptions()->FindInTags && !FFileInfo->GetValue(qivLyrics).empty()) {
        TQUDSubTitlesFormatLRC::Instance()->Read(FLyrics, FFileInfo->GetValue(qivLyrics));
        return;
    }
    Log(u"FetchLyrics(%s)", FFileInfo->GetFileName());
    // Counted apart from the art, so reloading the cover doesn't invalidate a lyrics answer still
    // to come.
    const Cardinal Generation = ++FLyricsGeneration;
    TInterfacePtr<TOVIXLyricsReceiver> Receiver(TOVIXLyricsReceiver::Create(
        [this, Generation](TQUDSubTitles* ALyrics) { LyricsReceived(Generation, ALyrics); }));
    FLyricsRequest = Receiver;
    try {
        const Int64 Task = TOVIXServiceLyrics::Request(FFileInfo, Receiver.get(), nullptr);
        // As with the art, the handle is stored only if the request hasn't been answered yet.
        if (FLyricsRequest == Receiver) Receiver->SetTaskHandle(Task);
    } catch (const Exception& E) {
        zoLogException(zoGetLogFileName(), LogTag, E, u"FetchLyrics");
        if (FLyricsRequest == Receiver) FLyricsRequest = nullptr;
    }
}

void TVOZProviderFileInfo::LyricsReceived(Cardinal AGeneration, TQUDSubTitles* ALyrics)
{
    bool Notify = true;
    Log(u"LyricsReceived(%s)", BoolText(ALyrics && ALyrics->Count() > 0));
    {
        TZOLSectionLock Lock(FLock);
        // Drops lyrics that were requested for an earlier load.
        if (AGeneration != FLyricsGeneration) return;
        if (FLoading) Notify = false;
        FLyricsRequest = nullptr;
        if (ALyrics)
            FLyrics->Assign(ALyrics);
        else
            FLyrics->Clear();
        TZOLStringBuilder Text(256);
        TQUDSubTitlesFormatLRC::Instance()->Write(FLyrics, Text);
        // Found lyrics go back into the details as LRC text, so readers of this field get the same
        // lyrics as FLyrics holds.
        FFileInfo->SetValue(qivLyrics, Text.ToString());
    }
    if (Notify) OnMainThread(&TVOZProviderFileInfo::NotifyTextChanged);
}

// ---- Rating ----

Byte TVOZProviderFileInfo::GetMark()
{
    // 0 means that the rating has not been read yet. A file without a mark is therefore stored as
    // MakeRating(0), and later calls needn't look it up again.
    if (FMark != 0) return FMark;
    Byte Mark = 0;
    if (!HasFile() || !GetFileMark(FFileInfo->GetFileName(), Mark)) Mark = 0;
    FMark = Mark != 0 ? Mark : MakeRating(0);
    return FMark;
}

void TVOZProviderFileInfo::SetMark(float AValue)
{
    if (!HasFile()) return;
    const Byte Mark = GetMark();
    // The low six bits hold the rating in tenths and bit 64 marks it as automatic. With 109, which
    // is 64 + 45, setting 4.5 is still written, because it turns an automatic 4.5 into a chosen
    // one. FMark is not changed here but through SetMarkValue, when the core reports the rating.
    if (!VOZSameSingle(float(Mark & 63) / 10, AValue) || (Mark & 64) != 0)
        (void)SetFileMark(FFileInfo->GetFileName(), MakeRatingEx(AValue, false));
}

void TVOZProviderFileInfo::ClearAlbumArtCache()
{
    // The key holds only a size, so without a fresh cache a size drawn before would go on showing
    // the old cover.
    delete FAlbumArtCache;
    FAlbumArtCache = NewAlbumArtCache();
}

void TVOZProviderFileInfo::SetMarkValue(Byte AValue)
{
    // Passing 0 forgets the rating, and the next GetMark looks it up again.
    if (AValue == FMark) return;
    FMark = AValue;
    NotifyMarkChanged();
}

// ---- Album art and texts ----

TZOLDib* TVOZProviderFileInfo::GetAlbumArtImage(const TRect& ARect)
{
    TZOLSectionLock Lock(FLock);
    // Empty rectangles are turned away before a key or a bitmap is made for them. The returned
    // bitmap belongs to the cache, so callers must not delete it.
    if (!FAlbumArt || ARect.Width() <= 0 || ARect.Height() <= 0) return nullptr;
    TZOLDib* Result = nullptr;
    if (FAlbumArtCache->TryGetValue(CacheKey(ARect), Result)) return Result;
    Result = TZOLDib::Create(ARect.Width(), ARect.Height());
    (void)FAlbumArt->Draw(Result->Handle(), Result->GetClientRect(), AlbumArtDrawFlags, nullptr);
    FAlbumArtCache->Add(CacheKey(ARect), Result);
    return Result;
}

UnicodeString TVOZProviderFileInfo::GetText(const UnicodeString& AFormat)
{
    if (!HasFile()) return {};
    // Held while formatting, because a lyrics or art answer may change the details from another
    // thread.
    TZOLSectionLock Lock(FLock);
    TOVIXFileInfoFormatStringContext* Context = TOVIXFileInfoFormatStringContext::Create();
    Context->Initialize(FFileInfo, FFileInfo->PlayingIndex, FFileInfo->PlayingTotal, {});
    UnicodeString Result;
    try {
        Result = GetFormatter()->Format(AFormat, Context);
    } catch (...) {
        // The context is a plain pointer, so it is freed on this path too before the exception
        // goes on.
        delete Context;
        throw;
    }
    delete Context;
    return Result;
}

void TVOZProviderFileInfo::CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& /*AResult*/)
{
    switch (AMessage) {
    case OVIXE_RATING_CHANGED: {
        // AParam2 carries the name of the rated file and AParam1 its new rating; messages about
        // other files are ignored.
        if (!AParam2 || !HasFile()) break;
        UnicodeString Name;
        if (ApiFailed(ReadTextParam(static_cast<const Char*>(AParam2), -1, Name))) break;
        // File names compare as the file system does.
        if (Name == FFileInfo->GetFileName()) SetMarkValue(AParam1 < 1 ? 0 : MakeRating(AParam1));
        break;
    }
    case OVIXE_RATINGS_RESET:
        // No new values come with this message, so the stored one is dropped and read again on
        // demand.
        if (HasFile()) SetMarkValue(0);
        break;
    case OVIXE_SHUTDOWN:
        // Ends open requests while the core is still there to take the cancellation.
        CancelRequests();
        break;
    default:
        break;
    }
}

// ---- Services ----

Integer TVOZProviderFileInfoBitrateService::GetValue()
{
    return Provider()->FileInfo()->StreamInfo.Bitrate;
}

Integer TVOZProviderFileInfoDurationService::GetValue()
{
    // Turns milliseconds into whole seconds and cuts the rest: 215900 gives 215. GetText builds on
    // this value and so shows no fractions either.
    return Integer(Provider()->FileInfo()->StreamInfo.Duration / 1000);
}

UnicodeString TVOZProviderFileInfoDurationService::GetText()
{
    return TZOLTimeFormat::Format(
        float(GetValue()),
        {TZOLTimeFormatPart::tfpHours, TZOLTimeFormatPart::tfpMinutes, TZOLTimeFormatPart::tfpSeconds}, u":",
        true);
}

void TVOZProviderFileInfoAlbumArtService::Draw(TZOLBaseDib* ATarget, const TRect& ARect)
{
    // The image already has the size of ARect, so neither branch below needs to scale. A target of
    // another kind is left undrawn.
    TZOLDib* Image = Provider()->GetAlbumArtImage(ARect);
    if (!Image) return;
    if (auto* Buffer = dynamic_cast<TVOZRenderBuffer*>(ATarget))
        Buffer->DrawDib(ARect, Image, 255);
    else if (auto* Dib = dynamic_cast<TZOLDib*>(ATarget))
        Dib->CopyRect(ARect, Image, Image->GetClientRect());
}

TSize TVOZProviderFileInfoAlbumArtService::GetImageSize()
{
    TSize Size;
    const TInterfacePtr<IOVIXImage> Image = Provider()->AlbumArt();
    // No cover and a failed size query both give an empty size.
    if (!Image || ApiFailed(Image->GetSize(&Size))) return {};
    return Size;
}

bool TVOZProviderFileInfoAlbumArtService::GetEnabled()
{
    return Provider()->AlbumArt() != nullptr;
}

bool TVOZProviderFileInfoAlbumArtService::Execute()
{
    // The local reference keeps the image alive during the call, even if a new answer replaces the
    // cover meanwhile.
    const TInterfacePtr<IOVIXImage> Image = Provider()->AlbumArt();
    if (!Image) return false;
    ShowAlbumArt(Provider()->FileInfo(), Image.get());
    return true;
}

Integer TVOZProviderFileInfoFreqService::GetValue()
{
    // Whole kilohertz, cut off: 44100 gives 44.
    return Integer(Provider()->FileInfo()->StreamInfo.SampleRate / 1000);
}

UnicodeString TVOZProviderFileInfoFreqService::GetText()
{
    // Padded to three digits, so 44 is shown as "044" and 192 as "192".
    return FormatFloat(u"000", GetValue());
}

Integer TVOZProviderFileInfoBitDepthService::GetValue()
{
    return TQUDBitDepthHelper::Bits(Provider()->FileInfo()->StreamInfo.BitDepth);
}

UnicodeString TVOZProviderFileInfoBitDepthService::GetText()
{
    return BitDepthToText(Provider()->FileInfo()->StreamInfo.BitDepth);
}

float TVOZProviderFileInfoMarkService::GetRating(bool& AAutomatic)
{
    const Byte Mark = Provider()->GetMark();
    // A mark of 109 yields automatic and 4.5, as 109 - 64 is 45 tenths.
    AAutomatic = (Mark & 64) != 0;
    return float(Mark & 63) / 10;
}

Integer TVOZProviderFileInfoMarkService::GetValue()
{
    // The mask keeps the automatic flag out of the number. Tenths are cut, so 4.5 counts as 4.
    return (Provider()->GetMark() & 63) / 10;
}

bool TVOZProviderFileInfoMarkAvailableService::GetValue()
{
    const TOVIXFileManager* Manager = FileManagerOrNil();
    // A rating can be offered only with a music library present and a loaded file that is not a
    // URL. The manager may be null, so it is tested first.
    return Manager && Manager->HasMusicLibrary() && Provider()->HasFile() &&
           !zoIsUrlFileName(Provider()->FileInfo()->GetFileName());
}

Integer TVOZProviderFileInfoSourceService::GetValue()
{
    // Yields just two values: 2 for a URL and 0 for other names.
    return zoIsUrlFileName(Provider()->FileInfo()->GetFileName()) ? 2 : 0;
}
