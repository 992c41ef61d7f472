#pragma once

// How the program asks for album art: the search options (settings section "AlbumArtManager"), the
// options of one request, the receiver that carries a result back, and TOVIXServiceAlbumArts, the front
// end of the album-art implementation registered with the core (IOVIXServiceAlbumArtImpl), which does
// the search itself.

#include "OVIX.FileManager.Services.h"

#include "ZOL.Classes.h"

#include <functional>
#include <mutex>

class TQUDFileInfo;
class TZOLIniFile;
struct IOVIXImage;
struct IOVIXImageContainer;
class TOVIXAlbumArtSearchOptions;

inline constexpr TGUID IID_IOVIXAlbumArtReceiver{"{4F564958-416C-6241-7274-526563760000}"};
inline constexpr TGUID IID_IOVIXServiceAlbumArtImpl{"{4F564958-5372-7641-6C62-417274496D70}"};

// Receives the art of one request, in the thread of the album-art implementation; either may be nil.
struct IOVIXAlbumArtReceiver : public IInterface
{
    RTL_INTERFACE(IOVIXAlbumArtReceiver, IInterface, IID_IOVIXAlbumArtReceiver)
    virtual void OnReceive(IOVIXImage* AImage, IOVIXImageContainer* AContainer) = 0;
};

// The album-art search inside the program. Requests answer through the receiver and return the task
// identifier of the search (0 when it answered at once); the options belong to the caller and are read
// during the call only.
struct IOVIXServiceAlbumArtImpl : public IInterface
{
    RTL_INTERFACE(IOVIXServiceAlbumArtImpl, IInterface, IID_IOVIXServiceAlbumArtImpl)
    // Flag 1 waits.
    virtual HRESULT Cancel(Int64 ATaskID, Integer AFlags) = 0;
    virtual HRESULT CacheClear() = 0;
    virtual HRESULT CacheRemove(const UnicodeString& AFileName) = 0;
    // The synchronous lookup.
    virtual HRESULT Find(TQUDFileInfo* AFileInfo, TOVIXAlbumArtSearchOptions* AOptions, IOVIXImage** AImage,
                         IOVIXImageContainer** AContainer) = 0;
    virtual Int64 Get(TQUDFileInfo* AFileInfo, IOVIXAlbumArtReceiver* AReceiver,
                      TOVIXAlbumArtSearchOptions* AOptions) = 0;
    virtual HRESULT Find(const UnicodeString& AFileName, TQUDFileInfo* AFileInfo, TOVIXAlbumArtSearchOptions* AOptions,
                         IOVIXImage** AImage, IOVIXImageContainer** AContainer) = 0;
    virtual Int64 Get(const UnicodeString& AFileName, TQUDFileInfo* AFileInfo, IOVIXAlbumArtReceiver* AReceiver,
                      TOVIXAlbumArtSearchOptions* AOptions, Byte AFlags) = 0;
};

// ---- The search options ----

// The program-wide settings of the search, and the template of every request's options.
class TOVIXAlbumArtRootSearchOptions : public TZOLUnknownPersistent
{
    RTL_CLASS(TOVIXAlbumArtRootSearchOptions, TZOLUnknownPersistent)
public:
    static constexpr UnicodeStringView Section = u"AlbumArtManager";
    static constexpr UnicodeStringView DefaultFindInFolderExts = u"*.bmp;*.png;*.jpeg;*.jpg;*.gif;*.webp;";
    static constexpr UnicodeStringView DefaultFindInFolderMasks =
        u"*%filename%*;*folder*;*front*;*cover*;Cover\\*folder*;Cover\\*front*;Cover\\*cover*;Scans\\*folder*;"
        u"Scans\\*front*;Scans\\*cover*;*";
    static constexpr UnicodeStringView DefaultAutoSaveTemplate = u"%filename%";
    static constexpr Integer DefaultMaxFileSize = 524288;
    static constexpr Word DefaultCachingMaxAge = 30;

    TOVIXAlbumArtRootSearchOptions();
    // Releases the object's entries in the object links.
    ~TOVIXAlbumArtRootSearchOptions() override;

    void Assign(TPersistent* ASource) override { DoAssign(ASource); }
    // Copies the ten settings of another options object; nil changes nothing.
    virtual void DoAssign(TPersistent* ASource);
    virtual void LoadFromConfig(TZOLIniFile* AConfig);
    // Keys whose value is the default are deleted.
    virtual void SaveToConfig(TZOLIniFile* AConfig);
    virtual void Reset();

    // Line breaks become ";".
    void SetFindInFolderMasks(const UnicodeString& AValue);
    // Negative sizes become 0.
    void SetFindInInternetMaxFileSize(Integer AValue);
    [[nodiscard]] const UnicodeString& GetFindInFolderMasks() const noexcept { return FFindInFolderMasks; }
    [[nodiscard]] Integer GetFindInInternetMaxFileSize() const noexcept { return FFindInInternetMaxFileSize; }

    // Published, with the setters above.
    bool Caching = true;
    Word CachingMaxAge = DefaultCachingMaxAge;
    bool FindInFolder = true;
    UnicodeString FindInFolderExts;
    bool FindInInternet = false;
    bool FindInInternetAutoSaveToDisk = false;
    UnicodeString FindInInternetAutoSaveToDiskTemplate;
    bool FindInTags = true;

private:
    UnicodeString FFindInFolderMasks;
    Integer FFindInInternetMaxFileSize = DefaultMaxFileSize;
};

// The options of one request: a copy of the program-wide options when made, with the request's flags.
class TOVIXAlbumArtSearchOptions : public TOVIXAlbumArtRootSearchOptions
{
    RTL_CLASS(TOVIXAlbumArtSearchOptions, TOVIXAlbumArtRootSearchOptions)
public:
    TOVIXAlbumArtSearchOptions();

    // The flags too when ASource is a TOVIXAlbumArtSearchOptions.
    void DoAssign(TPersistent* ASource) override;
    // A copy of the program-wide options; UseCache follows their Caching.
    void Reset() override;

    // A picture for a preview of the file's art.
    bool Preview = false;
    // The original picture is wanted, not one from the cache.
    bool Original = false;
    bool UseCache = false;
};

// Created on first use, freed at exit.
[[nodiscard]] TOVIXAlbumArtRootSearchOptions* AlbumArtRootSearchOptions();

// The album-art catalogs; no catalog is registered in this program.
using TOVIXAlbumArtCatalogList = TZOLThreadListOf<TInterfacePtr<IInterface>>;
[[nodiscard]] TOVIXAlbumArtCatalogList* AlbumArtCatalogs();

// ---- The receiver ----

using TOVIXAlbumArtCallback = std::function<void(IOVIXImage* AImage, IOVIXImageContainer* AContainer)>;

class TOVIXAlbumArtReceiver final : public TImplements<TOVIXExtraFileInfoRequestProxy, IOVIXAlbumArtReceiver>
{
    RTL_CLASS(TOVIXAlbumArtReceiver, TOVIXExtraFileInfoRequestProxy)
public:
    explicit TOVIXAlbumArtReceiver(TOVIXAlbumArtCallback ACallback) : FCallback(std::move(ACallback)) {}

    // Calls the callback while it is held.
    void OnReceive(IOVIXImage* AImage, IOVIXImageContainer* AContainer) override;
    // Drops the callback, then cancels the task without waiting.
    void Cancel() override;

private:
    std::mutex FLock;
    TOVIXAlbumArtCallback FCallback;
};

// ---- The front end ----

class TOVIXServiceAlbumArts final : public TOVIXCustomExtraFileInfoService<IOVIXServiceAlbumArtImpl>
{
    RTL_CLASS(TOVIXServiceAlbumArts, TOVIXCustomExtraFileInfoService<IOVIXServiceAlbumArtImpl>)
public:
    // The implementation's task identifier, for the receiver's SetTaskHandle. Raise "The
    // TOVIXServiceAlbumArts service is not available" without an implementation.
    static Int64 Get(TQUDFileInfo* AFileInfo, IOVIXAlbumArtReceiver* AReceiver, TOVIXAlbumArtSearchOptions* AOptions);
    static Int64 Get(const UnicodeString& AFileName, TQUDFileInfo* AFileInfo, IOVIXAlbumArtReceiver* AReceiver,
                     TOVIXAlbumArtSearchOptions* AOptions, Byte AFlags);
};
