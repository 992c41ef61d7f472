#pragma once

// The lyrics service of the core: a request names a file (a plug-in file info) and a receiver; a pool
// task asks the lyrics providers (local files first, then the internet when the options say so), fills a
// lyrics object and hands it to the receiver in the thread that asked. Plug-ins reach it as
// IOVIXServiceLyrics, the program as IOVIXServiceLyricsImpl; lyrics objects (IOVIXLyrics) wrap the
// timed-text model.

#include "OVIX.Adapters.h"
#include "OVIX.FileManager.Services.h"
#include "QUD.SubTitles.h"

#include <functional>
#include <mutex>

struct IOVIXFileInfo;
class TQUDFileInfo;

inline constexpr TGUID IID_IOVIXLyrics{"{4F564958-4C79-7269-6373-000000000000}"};
inline constexpr TGUID IID_IOVIXLyricsReceiver{"{4F564958-4C79-7269-6373-526376720000}"};
inline constexpr TGUID IID_IOVIXExtensionLyricsProvider{"{4F564958-4578-744C-7972-696373507276}"};
inline constexpr TGUID IID_IOVIXServiceLyrics{"{4F564958-5372-764C-7972-696373000000}"};
inline constexpr TGUID IID_IOVIXServiceLyricsImpl{"{4F564958-5372-764C-7972-696373496D70}"};

// Lyrics: properties 1 "LyricsText" (the parts' texts; written as LRC), 2 "LyricsType" (2 timed, 1
// plain; read only), 3 Lyricist, 4 Offset (ms), 5 Album, 6 Title, 7 Creator, 8 CreatorApp, 9
// CreatorAppVersion. Formats: 0 plain text, 1 LRC, 2 SubRip; the file methods choose by extension.
struct IOVIXLyrics : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXLyrics, IOVIXPropertyList, IID_IOVIXLyrics)
    virtual HRESULT Assign(IOVIXLyrics* ASource) = 0;
    virtual HRESULT Clone(IOVIXLyrics** ALyrics) = 0;
    virtual HRESULT Add(IOVIXString* AText, Integer AStart, Integer AFinish) = 0;
    virtual HRESULT Delete(Integer AIndex) = 0;
    virtual HRESULT Find(Integer ATime, Integer* AIndex, IOVIXString** AText) = 0;
    virtual HRESULT Get(Integer AIndex, Integer* AStart, Integer* AFinish, IOVIXString** AText) = 0;
    virtual HRESULT GetCount(Integer* ACount) = 0;
    virtual HRESULT LoadFromFile(IOVIXString* AFileName) = 0;
    virtual HRESULT LoadFromStream(IOVIXStream* AStream, Integer AFormat) = 0;
    virtual HRESULT LoadFromString(IOVIXString* AText, Integer AFormat) = 0;
    virtual HRESULT SaveToFile(IOVIXString* AFileName) = 0;
    virtual HRESULT SaveToStream(IOVIXStream* AStream, Integer AFormat) = 0;
    virtual HRESULT SaveToString(IOVIXString** AText, Integer AFormat) = 0;
};

struct IOVIXLyricsReceiver : public IInterface
{
    RTL_INTERFACE(IOVIXLyricsReceiver, IInterface, IID_IOVIXLyricsReceiver)
    virtual void OnReceive(IOVIXLyrics* ALyrics) = 0;
};

// Categories: 1 local files, 2 the internet.
struct IOVIXExtensionLyricsProvider : public IInterface
{
    RTL_INTERFACE(IOVIXExtensionLyricsProvider, IInterface, IID_IOVIXExtensionLyricsProvider)
    // Fills ALyrics; a negative result moves the search on to the next provider.
    virtual HRESULT Get(IOVIXTaskOwner* AOwner, IOVIXFileInfo* AFileInfo, Integer AFlags, IOVIXLyrics* ALyrics) = 0;
    virtual Integer GetCategory() = 0;
};

// Receives the lyrics (nil when their text is empty) and the user data of the request.
using TOVIXLyricsCallback = void (*)(IOVIXLyrics* ALyrics, void* AUserData);

// Request flag 4: synchronous. Cancel flag 1: wait. Other request flags go to the providers.
struct IOVIXServiceLyrics : public IInterface
{
    RTL_INTERFACE(IOVIXServiceLyrics, IInterface, IID_IOVIXServiceLyrics)
    virtual HRESULT Get(IOVIXFileInfo* AFileInfo, Integer AFlags, TOVIXLyricsCallback ACallback, void* AUserData,
                        Int64* ATaskID) = 0;
    virtual HRESULT Cancel(Int64 ATaskID, Integer AFlags) = 0;
};

inline constexpr Integer OVIXLyricsSynchronous = 4;

class TOVIXLyricsSearchOptions;
// Receives the lyrics text and the lyricist.
using TOVIXLyricsListener = std::function<void(const UnicodeString& AText, const UnicodeString& ALyricist)>;

struct IOVIXServiceLyricsImpl : public IInterface
{
    RTL_INTERFACE(IOVIXServiceLyricsImpl, IInterface, IID_IOVIXServiceLyricsImpl)
    virtual bool CancelTask(Int64 ATaskID, bool AWait) = 0;
    virtual bool HasProviders(Integer ACategory) = 0;
    virtual bool WaitTask(Int64 ATaskID) = 0;
    // Nil options: the program-wide ones. ATaskID is 0 once the service is shutting down (nothing is
    // queued and nothing delivered).
    virtual void Request(IOVIXFileInfo* AFileInfo, Integer AFlags, IOVIXLyricsReceiver* AReceiver,
                         TOVIXLyricsListener AListener, TOVIXLyricsSearchOptions* AOptions, Int64& ATaskID) = 0;
};

// ---- The lyrics object ----

// Owns its model. Calls are taken on any thread (providers fill it in pool threads), one at a time.
// No exception leaves it: a bad format code or a foreign source gives E_INVALIDARG, a stream that fails
// E_FAIL; files above MaxFileSize are refused.
class TOVIXSubTitlesAdapter final : public TOVIXPropertyListOf<TOVIXMappedObjectAdapter, IOVIXLyrics>
{
    RTL_CLASS(TOVIXSubTitlesAdapter, TOVIXMappedObjectAdapter)
public:
    static constexpr Int64 MaxFileSize = 8 * 1024 * 1024;

    // Over a new model.
    TOVIXSubTitlesAdapter();
    // Over AObject (a TQUDSubTitles), for the adapters map.
    TOVIXSubTitlesAdapter(TObject* AObject, bool AOwnsObject);
    void AfterConstruction() override;

    [[nodiscard]] TQUDSubTitles* SubTitles() { return static_cast<TQUDSubTitles*>(GetObject()); }
    // nullptr for the codes outside 0..2.
    [[nodiscard]] static TQUDSubTitlesFormatClass FormatOf(Integer AFormat);
    // ".lrc" LRC, ".srt" SubRip (letter case ignored), anything else plain text.
    [[nodiscard]] static TQUDSubTitlesFormatClass FormatOfFile(const UnicodeString& AFileName);

    // Published
    [[nodiscard]] UnicodeString GetLyricsText();
    void SetLyricsText(const UnicodeString& AValue);
    [[nodiscard]] Integer GetLyricsType();

    // IOVIXLyrics
    HRESULT Assign(IOVIXLyrics* ASource) override;
    HRESULT Clone(IOVIXLyrics** ALyrics) override;
    HRESULT Add(IOVIXString* AText, Integer AStart, Integer AFinish) override;
    HRESULT Delete(Integer AIndex) override;
    HRESULT Find(Integer ATime, Integer* AIndex, IOVIXString** AText) override;
    HRESULT Get(Integer AIndex, Integer* AStart, Integer* AFinish, IOVIXString** AText) override;
    HRESULT GetCount(Integer* ACount) override;
    HRESULT LoadFromFile(IOVIXString* AFileName) override;
    HRESULT LoadFromStream(IOVIXStream* AStream, Integer AFormat) override;
    HRESULT LoadFromString(IOVIXString* AText, Integer AFormat) override;
    HRESULT SaveToFile(IOVIXString* AFileName) override;
    HRESULT SaveToStream(IOVIXStream* AStream, Integer AFormat) override;
    HRESULT SaveToString(IOVIXString** AText, Integer AFormat) override;

protected:
    HRESULT DoReset() override;

private:
    // ABody inside the access check and the exception barrier.
    template <class TBody> HRESULT Call(TBody&& ABody);
};

// ---- Options ----

class TOVIXLyricsSearchOptions : public TPersistent
{
    RTL_CLASS(TOVIXLyricsSearchOptions, TPersistent)
public:
    static constexpr UnicodeStringView DefaultFileNameTemplates = u"%filename%;%artist% - %title%";

    TOVIXLyricsSearchOptions() = default;
    // The five fields of another TOVIXLyricsSearchOptions; other sources are ignored.
    void Assign(TPersistent* ASource) override;

    [[nodiscard]] const UnicodeString& GetFileNameTemplates() const noexcept { return FFileNameTemplates; }
    // Line breaks become ";".
    void SetFileNameTemplates(const UnicodeString& AValue);

    // Ask the local-file providers.
    bool FindInFiles = true;
    // Ask the internet providers.
    bool FindInInternet = false;
    // Keep lyrics found on the internet as an ".lrc" file beside the audio file (never over one).
    bool FindInInternetAutoSaveToDisk = false;
    // For requesters: the file's Lyrics tag comes before the service.
    bool FindInTags = true;

private:
    UnicodeString FFileNameTemplates{DefaultFileNameTemplates};
};

// The options of requests without their own, and the templates of the built-in provider.
[[nodiscard]] TOVIXLyricsSearchOptions* LyricsSearchOptions();

// ---- The service ----

class TOVIXServiceLyricsImpl final
    : public TImplements<TOVIXCustomExtraFileInfoServiceImpl<IOVIXExtensionLyricsProvider>, IOVIXServiceLyrics,
                         IOVIXServiceLyricsImpl>
{
    RTL_CLASS(TOVIXServiceLyricsImpl, TOVIXCustomExtraFileInfoServiceImpl<IOVIXExtensionLyricsProvider>)
public:
    TOVIXServiceLyricsImpl() = default;

    // While the core runs: the IOVIXLyrics factory, the service, the adapter class of TQUDSubTitles and
    // the built-in providers. The file manager's start calls it; a second call changes nothing.
    static void RegisterWithCore();

    // IOVIXServiceLyrics
    HRESULT Get(IOVIXFileInfo* AFileInfo, Integer AFlags, TOVIXLyricsCallback ACallback, void* AUserData,
                Int64* ATaskID) override;
    HRESULT Cancel(Int64 ATaskID, Integer AFlags) override { return inherited::Cancel(ATaskID, AFlags); }
    // IOVIXServiceLyricsImpl
    bool CancelTask(Int64 ATaskID, bool AWait) override { return inherited::CancelTask(TObjHandle(ATaskID), AWait); }
    bool HasProviders(Integer ACategory) override { return inherited::HasProviders(ACategory); }
    bool WaitTask(Int64 ATaskID) override { return inherited::WaitTask(TObjHandle(ATaskID)); }
    void Request(IOVIXFileInfo* AFileInfo, Integer AFlags, IOVIXLyricsReceiver* AReceiver,
                 TOVIXLyricsListener AListener, TOVIXLyricsSearchOptions* AOptions, Int64& ATaskID) override;

protected:
    Integer GetProviderCategory(IOVIXExtensionLyricsProvider* AProvider) override
    {
        return AProvider->GetCategory();
    }
};

// One request: the providers fill the lyrics object, which goes to the receiver and the listener.
class TOVIXServiceLyricsAsyncTask final : public TOVIXAbstractExtraFileInfoTask
{
    RTL_CLASS(TOVIXServiceLyricsAsyncTask, TOVIXAbstractExtraFileInfoTask)
public:
    TOVIXServiceLyricsAsyncTask(TOVIXServiceLyricsImpl* AOwner, Integer AFlags, TOVIXLyricsSearchOptions* AOptions,
                                IOVIXFileInfo* AFileInfo, IOVIXLyricsReceiver* AReceiver,
                                TOVIXLyricsListener AListener);
    ~TOVIXServiceLyricsAsyncTask() override;

    void Execute() override;

protected:
    void Deliver() override;

private:
    bool Ask(Integer ACategory);
    // Writes the lyrics as "<audio file>.lrc" when no file has that name.
    void AutoSave();

    TInterfacePtr<IOVIXFileInfo> FFileInfo;
    Integer FFlags;
    TInterfacePtr<IOVIXLyrics> FLyrics;
    TOVIXLyricsSearchOptions* FOptions;
    TInterfacePtr<IOVIXLyricsReceiver> FReceiver;
    TOVIXLyricsListener FListener;
};

// ---- Receivers ----

class TOVIXLyricsReceiver final : public TImplements<TOVIXExtraFileInfoRequestProxy, IOVIXLyricsReceiver>
{
    RTL_CLASS(TOVIXLyricsReceiver, TOVIXExtraFileInfoRequestProxy)
public:
    using TCallback = std::function<void(TQUDSubTitles* ASubTitles)>;

    explicit TOVIXLyricsReceiver(TCallback ACallback) : FCallback(std::move(ACallback)) {}

    // The model behind ALyrics goes to the callback while it is held.
    void OnReceive(IOVIXLyrics* ALyrics) override;
    // Drops the callback, then cancels the task without waiting.
    void Cancel() override;

private:
    std::mutex FLock;
    TCallback FCallback;
};

// A plug-in's callback and user data.
class TOVIXLyricsCallbackReceiver final : public TImplements<TInterfacedObject, IOVIXLyricsReceiver>
{
    RTL_CLASS(TOVIXLyricsCallbackReceiver, TInterfacedObject)
public:
    TOVIXLyricsCallbackReceiver(TOVIXLyricsCallback ACallback, void* AUserData)
        : FCallback(ACallback), FUserData(AUserData)
    {}

    // Lyrics without text arrive as nil.
    void OnReceive(IOVIXLyrics* ALyrics) override;

private:
    TOVIXLyricsCallback FCallback;
    void* FUserData;
};

// ---- The front end ----

class TOVIXServiceLyrics final : public TOVIXCustomExtraFileInfoService<IOVIXServiceLyricsImpl>
{
    RTL_CLASS(TOVIXServiceLyrics, TOVIXCustomExtraFileInfoService<IOVIXServiceLyricsImpl>)
public:
    // A request for a copy of AFileInfo; the task identifier (0 after shutdown). Raises "The
    // TOVIXServiceLyrics service is not available" without the service.
    static Int64 Request(TQUDFileInfo* AFileInfo, IOVIXLyricsReceiver* AReceiver, TOVIXLyricsSearchOptions* AOptions);
};
