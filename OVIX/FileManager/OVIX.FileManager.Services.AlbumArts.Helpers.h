#pragma once

// Built on the album-art front end: a cache of album thumbnails keyed by a digest of the encoded art,
// the base of the pool tasks that fetch thumbnails for many items and tell their owner in batches, and
// the viewer that opens a file's album art with the desktop's image viewer.

#include "OVIX.FileManager.Services.AlbumArts.h"

#include "ZOL.Generics.ValueCache.h"
#include "ZOL.Geometry.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.Threading.h"
#include "ZOL.Threading.Pool.h"

#include <atomic>
#include <functional>
#include <optional>

class TComponent;
class TQUDFileInfo;

// ---- The thumbnails cache ----

// Thread-safe. Thumbnails of encoded art are cached by the MD5 and SHA-1 of its bytes (72 hex
// characters), nil for data that is no picture, so that it is not decoded again.
class TOVIXAlbumThumbnailsCache : public TObject
{
    RTL_CLASS(TOVIXAlbumThumbnailsCache, TObject)
public:
    TOVIXAlbumThumbnailsCache(const TSize& ASize, TZOLFitMode AFitMode, Integer ACapacity);
    ~TOVIXAlbumThumbnailsCache() override;

    void Add(const UnicodeString& AKey, const TInterfacePtr<IZOLImage>& AImage);
    bool TryGet(const UnicodeString& AKey, TInterfacePtr<IZOLImage>& AImage);
    void Remove(const UnicodeString& AKey);

    // The thumbnail of AImage, or of the picture AContainer holds; nil when there is none. A given image
    // is copied before it is resized, so the caller's stays as it was.
    [[nodiscard]] TInterfacePtr<IZOLImage> GetThumbnail(IOVIXImage* AImage, IOVIXImageContainer* AContainer);

    [[nodiscard]] const TSize& Size() const noexcept { return FSize; }

private:
    TZOLValueCacheManager<UnicodeString, TInterfacePtr<IZOLImage>>* FCache;
    TZOLCriticalSection FLock;
    TSize FSize;
    TZOLFitMode FFitMode;
};

// ---- The thumbnail fetcher ----

// A pool task whose descendants request the art of their items with this object as the receiver and
// Options() as the options. Each result is made a thumbnail for ThumbnailReceived; the owner's OnUpdate
// is queued to the main thread at the first result and then at most every 800 ms, and once more when
// the task is freed unless it was canceled; never once the owner is being destroyed or gone.
class TOVIXCustomAlbumThumbnailsFetcher : public TImplements<TZOLTask, IOVIXAlbumArtReceiver>
{
    RTL_CLASS(TOVIXCustomAlbumThumbnailsFetcher, TZOLTask)
public:
    static constexpr Cardinal NotifyInterval = 800;
    static constexpr Integer CacheCapacity = 1024;

    // AOwner is not owned; OnUpdate runs on its behalf.
    TOVIXCustomAlbumThumbnailsFetcher(const TSize& ASize, TComponent* AOwner, TThreadMethod AOnUpdate);
    ~TOVIXCustomAlbumThumbnailsFetcher() override;

    // In the album-art implementation's thread.
    void OnReceive(IOVIXImage* AImage, IOVIXImageContainer* AContainer) override;

    [[nodiscard]] TOVIXAlbumThumbnailsCache* Cache() const noexcept { return FCache; }
    [[nodiscard]] TOVIXAlbumArtSearchOptions* Options() const noexcept { return FOptions; }

protected:
    // For every result, in the receiver's thread; nil when the result was no picture.
    virtual void ThumbnailReceived(const TInterfacePtr<IZOLImage>& AThumbnail) = 0;
    void Notify();

private:
    class TOwnerWatch;

    TOVIXAlbumThumbnailsCache* FCache;
    TInterfacePtr<TOwnerWatch> FOwner;
    TThreadMethod FOnUpdate;
    std::atomic<bool> FPending = false;
    TOVIXAlbumArtSearchOptions* FOptions;
    // The timer clock at the last notification; none before the first.
    std::optional<UInt64> FLastNotification;
    TZOLCriticalSection FNotifyLock;
};

// ---- The album-art viewer ----

// Opens the art of a file with the desktop's viewer: the image's own file when it was loaded from an
// existing picture file; else the art is requested and written into the private folder of album-art
// files first. Nothing happens without an image.
void ShowAlbumArt(const UnicodeString& AFileName, TQUDFileInfo* AFileInfo, IOVIXImage* AImage);
void ShowAlbumArt(TQUDFileInfo* AFileInfo, IOVIXImage* AImage);
// An image object that is no IOVIXImage (an IZOLImage) is shown through the core's image adapter.
void ShowAlbumArt(const UnicodeString& AFileName, IInterface* AImage);

// Writes the art it receives into the private folder (unless it names an existing picture file) and
// opens it.
class TAlbumArtReceiveHelper final : public TImplements<TInterfacedObject, IOVIXAlbumArtReceiver>
{
    RTL_CLASS(TAlbumArtReceiveHelper, TInterfacedObject)
public:
    // AImage, which may be nil, is shown when the art received holds no picture.
    TAlbumArtReceiveHelper(const UnicodeString& AFileName, IOVIXImage* AImage) : FFileName(AFileName), FImage(AImage)
    {}

    void OnReceive(IOVIXImage* AImage, IOVIXImageContainer* AContainer) override;

private:
    UnicodeString FFileName;
    TInterfacePtr<IOVIXImage> FImage;
};

namespace OVIXDetail {

// The folder of album-art files: $XDG_RUNTIME_DIR/OVIX/albumart, else a folder of this process made
// under $TMPDIR (or /tmp); mode 0700, with a trailing delimiter. Empty when none can be made.
[[nodiscard]] UnicodeString AlbumArtFolder();
// Creates a new file for the art of AFileName in AlbumArtFolder(): the name without folder and
// extension, at most 64 characters, made valid (else a new GUID), then AExt; a name already taken (by
// anything, a link included) gets " (2)", " (3)"... The path, or empty when no file could be made.
[[nodiscard]] UnicodeString WriteAlbumArtFile(const UnicodeString& AFileName, UnicodeStringView AExt,
                                              const void* AData, size_t ASize);
// Opens APath with the desktop (on the main thread, later) when its bytes are a picture the image-format
// repository knows. Tests replace the opener; nil restores the desktop's.
using TAlbumArtOpener = std::function<void(const UnicodeString& APath)>;
void SetAlbumArtOpener(TAlbumArtOpener AOpener);
bool OpenAlbumArtFile(const UnicodeString& APath);

} // namespace OVIXDetail
