/*
 * Turns album art into cached thumbnails for background tasks, and opens a file's art in the
 * desktop's image viewer. On the first path a fetcher task receives results, has its cache find or
 * make the thumbnail, hands it to the descendant and queues throttled updates for an owner that
 * may go away meanwhile. On the second, ShowAlbumArt opens the image's own file or requests the
 * art, which the receiver writes into a private folder and passes to OpenAlbumArtFile.
 */
#include "OVIX.FileManager.Services.AlbumArts.Helpers.h"

#include "OVIX.Images.h"
#include "OVIX.Streams.h"
#include "QUD.FileInfo.h"

#include "OS.Shell.h"
#include "RTL.Conversions.h"
#include "RTL.Strings.h"
#include "UI.Timers.h"
#include "ZOL.Hashes.h"
#include "ZOL.ObjectLinks.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

RTL_DEFINE_CLASS(TOVIXAlbumThumbnailsCache);
RTL_DEFINE_CLASS(TOVIXCustomAlbumThumbnailsFetcher);
RTL_DEFINE_CLASS(TAlbumArtReceiveHelper);

// ---- TOVIXAlbumThumbnailsCache ----

TOVIXAlbumThumbnailsCache::TOVIXAlbumThumbnailsCache(const TSize& ASize, TZOLFitMode AFitMode, Integer ACapacity)
    : FCache(TZOLValueCacheManager<UnicodeString, TInterfacePtr<IZOLImage>>::Create(ACapacity)),
      FLock(this, u"TOVIXAlbumThumbnailsCache"), FSize(ASize), FFitMode(AFitMode)
{}

TOVIXAlbumThumbnailsCache::~TOVIXAlbumThumbnailsCache()
{
    delete FCache;
}

void TOVIXAlbumThumbnailsCache::Add(const UnicodeString& AKey, const TInterfacePtr<IZOLImage>& AImage)
{
    TZOLSectionLock Lock(FLock);
    FCache->Add(AKey, AImage);
}

bool TOVIXAlbumThumbnailsCache::TryGet(const UnicodeString& AKey, TInterfacePtr<IZOLImage>& AImage)
{
    TZOLSectionLock Lock(FLock);
    return FCache->TryGetValue(AKey, AImage);
}

void TOVIXAlbumThumbnailsCache::Remove(const UnicodeString& AKey)
{
    TZOLSectionLock Lock(FLock);
    FCache->Remove(AKey);
}

// The lock is taken inside TryGet and Add but not held while decoding, so two threads that miss on
// the same key both do the work. Without container bytes there is no key and nothing is cached.
TInterfacePtr<IZOLImage> TOVIXAlbumThumbnailsCache::GetThumbnail(IOVIXImage* AImage, IOVIXImageContainer* AContainer)
{
    UnicodeString Key;
    TInterfacePtr<IZOLImage> Result;
    if (AContainer && AContainer->GetDataSize() > 0) {
        Key = zoHashContentKey(AContainer->GetData(), Cardinal(AContainer->GetDataSize()));
        // A hit may carry nil, the remembered answer for bytes that are no picture, so TryGet's
        // return value decides here and not Result.
        if (TryGet(Key, Result)) return Result;
    }
    TInterfacePtr<IOVIXImage> Image;
    TOVIXImageHelper::ToImage(Image, AImage, AContainer);
    TInterfacePtr<IZOLImage> Source;
    if (Image && Supports(Image.get(), Source) && !Source->GetImage()->IsEmpty()) {
        // An image of the caller's or of the album-art search is not resized under them.
        if (AImage) {
            TZOLImage* Copy = TZOLImage::Create();
            Copy->Assign(Source->GetImage());
            Result = TZOLImageKeeper::Create(Copy);
        } else
            Result = Source;
        TZOLImage* Thumbnail = Result->GetImage();
        const TSize Fitted = zoFitSize(FSize, Thumbnail->Width(), Thumbnail->Height(), FFitMode);
        if (Fitted.cx > 0 && Fitted.cy > 0) Thumbnail->Resize(Fitted.cx, Fitted.cy);
    }
    if (!Key.empty()) Add(Key, Result);
    return Result;
}

// ---- TOVIXCustomAlbumThumbnailsFetcher ----

// Forgets the owner when it goes, dropping the calls queued on its behalf.
class TOVIXCustomAlbumThumbnailsFetcher::TOwnerWatch final
    : public TImplements<TInterfacedObject, IZOLObjectRemoveNotify>
{
    RTL_CLASS_INLINE(TOwnerWatch, TInterfacedObject)
public:
    explicit TOwnerWatch(TComponent* AOwner) : FOwner(AOwner)
    {
        if (FOwner) TZOLObjectLinks::RegisterRemoveListener(FOwner, this);
    }
    void Detach()
    {
        std::lock_guard Lock(FLock);
        if (FOwner) TZOLObjectLinks::UnregisterRemoveListener(this, FOwner);
        FOwner = nullptr;
    }

    // Shares its lock with Post: a call is either queued before Unsubscribe, which drops it, or
    // Post finds FOwner nil and queues nothing.
    void Removing(TObject* AObject) override
    {
        std::lock_guard Lock(FLock);
        FOwner = nullptr;
        TZOLMainThread::Unsubscribe(AObject);
    }
    // Queues AMethod on behalf of the owner while it lives and is not being destroyed.
    void Post(TThreadMethod AMethod)
    {
        std::lock_guard Lock(FLock);
        if (FOwner && !FOwner->ComponentState().Contains(TComponentStateItem::csDestroying))
            TZOLMainThread::RunPostponed(AMethod, FOwner);
    }

private:
    std::mutex FLock;
    TComponent* FOwner;
};

TOVIXCustomAlbumThumbnailsFetcher::TOVIXCustomAlbumThumbnailsFetcher(const TSize& ASize, TComponent* AOwner,
                                                                     TThreadMethod AOnUpdate)
    : FCache(TOVIXAlbumThumbnailsCache::Create(ASize, TZOLFitMode::afmFill, CacheCapacity)),
      FOwner(TOwnerWatch::Create(AOwner)), FOnUpdate(AOnUpdate), FOptions(TOVIXAlbumArtSearchOptions::Create()),
      FNotifyLock(this, u"TOVIXCustomAlbumThumbnailsFetcher")
{
    FOptions->UseCache = true;
    FOptions->Caching = true;
}

TOVIXCustomAlbumThumbnailsFetcher::~TOVIXCustomAlbumThumbnailsFetcher()
{
    // Reports results the interval held back. This must come before Detach, which clears the owner
    // and would make Post do nothing.
    if (!IsCanceled()) Notify();
    FOwner->Detach();
    delete FOptions;
    delete FCache;
}

void TOVIXCustomAlbumThumbnailsFetcher::OnReceive(IOVIXImage* AImage, IOVIXImageContainer* AContainer)
{
    FPending = true;
    if (IsCanceled()) return;
    ThumbnailReceived(FCache->GetThumbnail(AImage, AContainer));
    if (IsCanceled()) return;
    const UInt64 Now = GetTimerClock();
    {
        TZOLSectionLock Lock(FNotifyLock);
        // With an interval of 800, results at clock 1000, 1300 and 1900 notify at 1000 and 1900,
        // since 300 is below 800 and 900 is not. Check and update share one lock, so two threads
        // can't both pass. A result stopped here leaves FPending set.
        if (FLastNotification && Now - *FLastNotification < NotifyInterval) return;
        FLastNotification = Now;
    }
    Notify();
}

void TOVIXCustomAlbumThumbnailsFetcher::Notify()
{
    // Reading and clearing the mark is one step, so threads that meet here post once for the same
    // batch of results.
    if (!FPending.exchange(false)) return;
    if (FOnUpdate) FOwner->Post(FOnUpdate);
}

// ---- Opening album-art files ----

namespace {

std::mutex GOpenerLock;
OVIXDetail::TAlbumArtOpener GOpener;

// A folder of ours: made with mode 0700 when missing, and no link.
bool IsPrivateFolder(const std::string& APath)
{
    if (mkdir(APath.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat Info{};
    // lstat looks at a link itself, so a link to a folder fails S_ISDIR. Group and others must
    // have no rights: 0700 & 0077 is 0, while 0755 & 0077 is 0055 and is refused.
    return lstat(APath.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode) && Info.st_uid == geteuid() &&
           (Info.st_mode & 0077) == 0;
}

// Falls back to a temporary folder when the runtime variable is unset or relative, or a check
// fails. mkdir makes one level at a time, so OVIX has to be made before albumart.
std::string MakeAlbumArtFolder()
{
    if (const char* Runtime = std::getenv("XDG_RUNTIME_DIR"); Runtime && *Runtime == '/') {
        const std::string Own = std::string(Runtime) + "/OVIX";
        if (IsPrivateFolder(Own) && IsPrivateFolder(Own + "/albumart")) return Own + "/albumart/";
    }
    const char* Temp = std::getenv("TMPDIR");
    std::string Template = std::string(Temp && *Temp == '/' ? Temp : "/tmp") + "/ovix-albumart-XXXXXX";
    return mkdtemp(Template.data()) ? Template + "/" : std::string();
}

// The name part of a file for the art of AFileName.
UnicodeString AlbumArtName(const UnicodeString& AFileName)
{
    const UnicodeString Name = zoChangeFileExt(zoExtractFileName(AFileName), u"");
    UnicodeString Valid = Trim(zoValidateFileName(UnicodeStringView(Name).substr(0, 64), u'\0'));
    return Valid.empty() ? zoCreateGUIDString() : Valid;
}

// write may take fewer bytes than asked, so the loop moves on by the count written. A call
// interrupted by a signal is repeated; any other lack of progress ends in failure.
bool WriteAll(int AFile, const void* AData, size_t ASize)
{
    const auto* Bytes = static_cast<const char*>(AData);
    while (ASize > 0) {
        const ssize_t Written = write(AFile, Bytes, ASize);
        if (Written < 0 && errno == EINTR) continue;
        if (Written <= 0) return false;
        Bytes += Written;
        ASize -= size_t(Written);
    }
    return true;
}

bool IsKnownPicture(const UnicodeString& APath)
{
    // O_NOFOLLOW makes open fail when the last part of the path is a link. The format is told from
    // at most 64 leading bytes, not from the extension.
    const int File = open(UTF8Encode(APath).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (File < 0) return false;
    Byte Head[64];
    const ssize_t Read = read(File, Head, sizeof(Head));
    close(File);
    return Read > 0 && TZOLImageFormatRepository::GetFormat(Head, Integer(Read)) != nullptr;
}

} // namespace

UnicodeString OVIXDetail::AlbumArtFolder()
{
    // Made once per process; the runtime folder is checked again when it went away meanwhile.
    static std::mutex Lock;
    static std::string Folder;
    std::lock_guard Guard(Lock);
    struct stat Info{};
    // A failed attempt leaves Folder empty, so the next call tries again.
    if (Folder.empty() || lstat(Folder.c_str(), &Info) != 0) Folder = MakeAlbumArtFolder();
    return UTF8ToString(Folder);
}

UnicodeString OVIXDetail::WriteAlbumArtFile(const UnicodeString& AFileName, UnicodeStringView AExt,
                                            const void* AData, size_t ASize)
{
    const UnicodeString Folder = AlbumArtFolder();
    if (Folder.empty()) return {};
    const UnicodeString Name = AlbumArtName(AFileName);
    for (Integer Attempt = 0; Attempt < 1000; ++Attempt) {
        // For "Song" and ".png", attempt 0 gives "Song.png" and attempt 1 gives "Song (1).png".
        const UnicodeString Path =
            Folder + Name + (Attempt > 0 ? u" (" + IntToStr(Attempt) + u")" : UnicodeString()) + UnicodeString(AExt);
        // O_EXCL makes the test for a taken name and the creation one step, so an existing file is
        // not overwritten even if it appears just now.
        const int File = open(UTF8Encode(Path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (File < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        const bool Written = WriteAll(File, AData, ASize);
        // close can report a write error that came late, so its result counts too. Being first in
        // the condition, it runs even when writing failed.
        if (close(File) != 0 || !Written) {
            (void)unlink(UTF8Encode(Path).c_str());
            return {};
        }
        return Path;
    }
    return {};
}

void OVIXDetail::SetAlbumArtOpener(TAlbumArtOpener AOpener)
{
    std::lock_guard Lock(GOpenerLock);
    GOpener = std::move(AOpener);
}

bool OVIXDetail::OpenAlbumArtFile(const UnicodeString& APath)
{
    if (APath.empty() || !IsKnownPicture(APath)) return false;
    TAlbumArtOpener Opener;
    {
        std::lock_guard Lock(GOpenerLock);
        // Copied so that the opener runs without the lock; calling SetAlbumArtOpener from inside
        // it would otherwise deadlock.
        Opener = GOpener;
    }
    if (Opener)
        Opener(APath);
    else
        TZOLMainThread::RunPostponedProc([APath] { (void)ShellOpenDocument(APath); });
    return true;
}

// ---- The album-art viewer ----

namespace {

bool IsUrl(const UnicodeString& AFileName)
{
    return zoIsUrlFileName(AFileName);
}

bool FileExists(const UnicodeString& APath)
{
    return !APath.empty() && zoFileExists(APath);
}

} // namespace

void ShowAlbumArt(const UnicodeString& AFileName, TQUDFileInfo* AFileInfo, IOVIXImage* AImage)
{
    if (!AImage) return;
    const UnicodeString Source = TOVIXImageHelper::ToText(AImage);
    if (FileExists(Source)) {
        (void)OVIXDetail::OpenAlbumArtFile(Source);
        return;
    }
    UnicodeString FileName = AFileName;
    if (AFileInfo && FileName.empty()) FileName = AFileInfo->GetFileName();
    const std::unique_ptr<TOVIXAlbumArtSearchOptions> Options(TOVIXAlbumArtSearchOptions::Create());
    Options->FindInTags = true;
    Options->FindInFolder = true;
    // A URL gets UseCache and FindInInternet on and Original off; a local file gets the reverse.
    Options->UseCache = IsUrl(FileName);
    Options->FindInInternet = Options->UseCache;
    Options->Original = !Options->UseCache;
    const TInterfacePtr<IOVIXAlbumArtReceiver> Receiver(TAlbumArtReceiveHelper::Create(FileName, AImage));
    (void)TOVIXServiceAlbumArts::Get(FileName, AFileInfo, Receiver.get(), Options.get(), 0);
}

void ShowAlbumArt(TQUDFileInfo* AFileInfo, IOVIXImage* AImage)
{
    ShowAlbumArt(UnicodeString(), AFileInfo, AImage);
}

void ShowAlbumArt(const UnicodeString& AFileName, IInterface* AImage)
{
    TInterfacePtr<IOVIXImage> Image;
    TInterfacePtr<IZOLImage> Object;
    // An object with neither interface leaves Image nil, and the call below then returns at once.
    if (!Supports(AImage, Image) && Supports(AImage, Object))
        Image = TOVIXImageAdapter::Create(Object.get(), UnicodeString());
    ShowAlbumArt(AFileName, nullptr, Image.get());
}

// Looks first for an existing file named by the container or the image, then for container bytes
// of a known format, which are written unchanged, and last for an image to save as a stream.
// OpenAlbumArtFile refuses the empty path left when nothing could be written.
void TAlbumArtReceiveHelper::OnReceive(IOVIXImage* AImage, IOVIXImageContainer* AContainer)
{
    UnicodeString Path = TOVIXImageHelper::ToText(AContainer);
    if (Path.empty()) Path = TOVIXImageHelper::ToText(AImage);
    if (!FileExists(Path)) {
        Path.clear();
        if (AContainer && AContainer->GetDataSize() > 0) {
            const auto* Data = static_cast<const Byte*>(AContainer->GetData());
            if (const TZOLImageFormatClass Format = TZOLImageFormatRepository::GetFormat(Data, AContainer->GetDataSize())) {
                Path = OVIXDetail::WriteAlbumArtFile(FFileName, Format->Ext(), Data, size_t(AContainer->GetDataSize()));
                (void)OVIXDetail::OpenAlbumArtFile(Path);
                return;
            }
        }
        // Reached without container bytes or with bytes of unknown format. FImage, given at
        // construction, stands in when the result brought no image.
        IOVIXImage* Image = AImage ? AImage : FImage.get();
        if (Image) {
            const TInterfacePtr<TOVIXMemoryStreamAdapter> Stream(TOVIXMemoryStreamAdapter::Create());
            if (ApiSucceeded(Image->SaveToStream(Stream.get(), 4)))
                Path = OVIXDetail::WriteAlbumArtFile(FFileName, u".png", Stream->GetData(), size_t(Stream->GetSize()));
        }
    }
    (void)OVIXDetail::OpenAlbumArtFile(Path);
}
