#pragma once

// The player's one entry point for questions about files: a file's information (through the cache,
// virtual files, plug-in extensions, the tag library and the audio decoders), streams of files and of
// parts of container files, existence, real names of virtual files, the music library's marks and
// statistics. One global object, created at start-up, published to plug-ins as core services; it owns
// the cache, the known formats, the file systems, the file-URI service and the virtual-file cache.
//
// Threads: file information and streams are read on any thread; the cache and the extension list
// lock. Mark and library-text writes are accepted on the main thread only. The music-library hook is
// called without extra locking.

#include "OVIX.API.FileManager.h"
#include "OVIX.FileManager.FileSystems.h"
#include "OVIX.FileManager.Formatter.h"
#include "YUB.FileFormats.Common.h"

#include "ZOL.UI.DropSource.h"

#include "ZOL.Classes.h"

#include <atomic>

class TOVIXFileInfoCache;
class TOVIXFileManagerExpandAttributes;
class TZOLStringList;
struct IOVIXFileManagerFilesReceiver;
class TOVIXFileManagerKnownFormats;
class TOVIXVirtualFileCacheList;
struct IOVIXFileContainer;

// The host's music library (the editor's emulation): marks, play statistics and a text per file.
struct IOVIXMusicLibrary : public IInterface
{
    RTL_INTERFACE(IOVIXMusicLibrary, IInterface, "{5C2E9A41-83D7-4B0F-A6E2-1F47C9D03B58}")
    virtual bool GetText(const UnicodeString& AFileName, UnicodeString& AText) = 0;
    virtual bool GetMark(const UnicodeString& AFileName, Byte& AMark) = 0;
    virtual bool GetStatistics(const UnicodeString& AFileName, TOVIXFileStatistics& AStatistics) = 0;
    virtual bool SetValue(const UnicodeString& AFileName, const UnicodeString& AValue) = 0;
    virtual bool SetMark(const UnicodeString& AFileName, Byte AMark) = 0;
    // The playlists read the file's information again.
    virtual void FileInfoUpdated(TQUDCustomFileInfo* AFileInfo) = 0;
};

// ---- The rating byte: bit 7 a mark is set, bit 6 a flag carried with it, bits 0-5 stars x 10 ----

inline constexpr Byte EmptyRating = 0;
[[nodiscard]] Byte MakeRating(Integer AStars);
[[nodiscard]] Byte MakeRatingEx(double AValue, bool AFlag);
[[nodiscard]] double RatingToFloat(Byte AMark);
[[nodiscard]] Integer RatingToStars(Byte AMark);
// "0.00".
[[nodiscard]] UnicodeString RatingToText(Byte AMark);
[[nodiscard]] constexpr bool IsEmptyRating(Byte AMark)
{
    return AMark == EmptyRating;
}

// ---- Lists of extensions ----

// Each ";"-separated entry once (letter case ignored, the first kept), each followed by ";".
[[nodiscard]] UnicodeString MergeExtensionLists(const UnicodeString& AList);
// ";" added unless the text is empty or ends with one.
[[nodiscard]] UnicodeString AppendSemicolon(const UnicodeString& AText);

class TOVIXFileAttrs
{
public:
    TOVIXFileAttrs() = delete;
    [[nodiscard]] static bool IsDirectory(Cardinal AAttributes)
    {
        return AAttributes != Cardinal(-1) && (AAttributes & 16) != 0;
    }
};

// The format-independent tags of any file (ID3v1, ID3v2, APEv2), read only to complete decoder-based
// information: the audio stream is not read.
class TOVIXFileManagerGeneralTags final : public TYUBTagsContainerCommon
{
    RTL_CLASS(TOVIXFileManagerGeneralTags, TYUBTagsContainerCommon)
public:
    TOVIXFileManagerGeneralTags() = default;

    [[nodiscard]] const TYUBTagsContainerClass& ClassInfo() const override
    {
        return TYUBTagsContainerClass::Of<TOVIXFileManagerGeneralTags>();
    }
    bool LoadStreamInfo(TStream*) override { return false; }
};

// Completes decoder-based information.
class TOVIXFileInfo
{
public:
    TOVIXFileInfo() = delete;

    // The stream info, then the file's general tags merged into the record (ID3v2 and APEv2 preferring
    // better values, then ID3v1). AClipDuration in seconds, -1 for none.
    static bool ReadFromDecoder(const UnicodeString& AFileName, IOVIXFileInfo* AInfo, IOVIXAudioDecoder* ADecoder,
                                double AClipDuration);
    // Duration, channels, rate, size and (when the info has none) bitrate from the decoder; a clip
    // shorter than the decoded length scales the size. False for an unknown sample format.
    static bool FillStreamInfo(Int64 ASize, IOVIXFileInfo* AInfo, IOVIXAudioDecoder* ADecoder, double AClipDuration);
};

// The drag data of files: the stream of entry I comes from the drop-source command of the file system
// that serves its name.
class TOVIXFileManagerDropSourceData final : public TZOLDropSourceDataFiles
{
    RTL_CLASS(TOVIXFileManagerDropSourceData, TZOLDropSourceDataFiles)
public:
    using TZOLDropSourceDataFiles::TZOLDropSourceDataFiles;

protected:
    TStream* CreateStream(Integer AIndex) override;
};

// Read flags of GetFileInfo.
inline constexpr Integer fmrCache = 1;
inline constexpr Integer fmrVirtualFile = 2;
inline constexpr Integer fmrExtensions = 4;
inline constexpr Integer fmrTags = 8;
inline constexpr Integer fmrDecoder = 16;
inline constexpr Integer fmrAll = 31;

class TOVIXFileManager final
    : public TImplements<TZOLUnknownObject, IOVIXServiceFileManager, IOVIXServiceFileInfo, IOVIXServiceFileStreaming,
                         IOVIXServiceAttrExtendable, IOVIXFileInfoFormatterHost>
{
    RTL_CLASS(TOVIXFileManager, TZOLUnknownObject)
public:
    // Creates the parts, registers the manager, the known formats and the file systems with the core and
    // answers the format strings' questions.
    TOVIXFileManager();
    ~TOVIXFileManager() override;

    // The global instance: made by Initialize, freed by Finalize (after the shared task dispatcher ended its
    // tasks). Called by the program's start and stop.
    static void Initialize();
    static void Finalize();

    // ---- File information ----
    // AFlags: the fmr... bits. E_INVALIDARG without a name or a file info.
    HRESULT GetFileInfo(const UnicodeString& AFileName, IOVIXFileInfo* AInfo, Integer AFlags);
    HRESULT GetFileInfo(const UnicodeString& AFileName, TQUDCustomFileInfo* AInfo, Integer AFlags);
    HRESULT GetFileInfoFromStream(TStream* AStream, IOVIXFileInfo* AInfo, Integer AFlags);
    // A new keeper of a TQUDFileInfo, nil when nothing could be read.
    [[nodiscard]] TInterfacePtr<IQUDFileInfo> GetFileInfoKeeper(const UnicodeString& AFileName, Integer AFlags);

    // ---- Streams ----
    // E_NOTIMPL when the file's system has no streaming.
    HRESULT CreateStreamForFile(const UnicodeString& AFileName, Integer AFlags, Int64 AOffset, Int64 ASize,
                                TInterfacePtr<IOVIXStream>& AStream);
    HRESULT CreateStreamForFileURI(const UnicodeString& AFileURI, TInterfacePtr<IOVIXVirtualFile>& AFile,
                                   TInterfacePtr<IOVIXStream>& AStream);

    // ---- Names and files ----
    // A virtual name that is not an existing file: the cached part, or the container expanded.
    bool GetVirtualFile(const UnicodeString& AFileName, TInterfacePtr<IOVIXVirtualFile>& AFile);
    [[nodiscard]] UnicodeString GetRealFileName(const UnicodeString& AFileName) override;
    [[nodiscard]] bool FileExists(const UnicodeString& AFileName);
    // A scheme that no file system serves.
    [[nodiscard]] bool IsInternetURL(const UnicodeString& AFileName) override;
    [[nodiscard]] Int64 GetFileSize(const UnicodeString& AFileName);
    [[nodiscard]] UnicodeString GetFileFormatText(const UnicodeString& AFileName) override;
    bool ExecuteDeleteCommand(const UnicodeString& AFileName);
    bool ExecuteOpenFolderCommand(const UnicodeString& AFileName);
    // A relative name joined to ABasePath, or rooted when only that exists; absolute names unchanged.
    [[nodiscard]] static UnicodeString ExpandRelativeFileName(const UnicodeString& ABasePath,
                                                              const UnicodeString& AFileName);
    // The parts of a container file, from the cache when AUseCache finds it there.
    bool ExpandContainer(const UnicodeString& AFileName, Cardinal AAttributes,
                         TInterfacePtr<IOVIXFileContainer>& AContainer, bool AUseCache);

    // ---- Expansion ----
    // The parts of a container (unless switched off), else what an object expander finds, else the name
    // itself when "CheckExt" is off or its format is known; all to AReceiver, on the caller's thread.
    void ExpandFile(const UnicodeString& AFileName, IQUDFileInfo* AInfo, IOVIXFileManagerFilesReceiver* AReceiver,
                    TOVIXFileManagerExpandAttributes* AOptions, bool& ACancel);
    // The same with the attributes known (0xFFFFFFFF: unknown).
    void ExpandFile(const UnicodeString& AFileName, Cardinal AAttributes, IQUDFileInfo* AInfo,
                    IOVIXFileManagerFilesReceiver* AReceiver, TOVIXFileManagerExpandAttributes* AOptions,
                    bool& ACancel);
    // Each entry with its attached IQUDFileInfo, stopping after an entry that set ACancel.
    void ExpandFiles(const TZOLStringList* AFiles, IOVIXFileManagerFilesReceiver* AReceiver,
                     TOVIXFileManagerExpandAttributes* AOptions, bool& ACancel);
    // Adds the providers for dragging the files: their names as file URIs, then the files that exist
    // (containers for parts, each once) as a file list, or, when a plug-in file system serves one of them,
    // as streamed file contents.
    void CreateDropSourceData(const TZOLStringList* AFiles, TZOLDragDropDataProviders* AProviders);
    // Whether container files are expanded at all; on by default.
    static inline std::atomic<bool> ContainersExpansion = true;

    // ---- Marks and statistics of the music library ----
    void SetMusicLibrary(IOVIXMusicLibrary* AValue) { FMusicLibrary = AValue; }
    [[nodiscard]] bool HasMusicLibrary() const noexcept { return FMusicLibrary != nullptr; }
    [[nodiscard]] UnicodeString GetText(const UnicodeString& AFileName);
    [[nodiscard]] Byte GetMark(const UnicodeString& AFileName) override;
    [[nodiscard]] bool GetStatistics(const UnicodeString& AFileName, TOVIXFileStatistics& AStatistics) override;
    // E_ACCESSDENIED off the main thread, E_NOTIMPL without a library, else S_OK or E_FAIL.
    HRESULT SetMark(const UnicodeString& AFileName, Byte AMark) override;
    HRESULT SetValue(const UnicodeString& AFileName, const UnicodeString& AValue);
    void FileInfoUpdated(TQUDCustomFileInfo* AFileInfo);

    // ---- Parts ----
    [[nodiscard]] TOVIXFileInfoCache* Cache() const { return FCache; }
    [[nodiscard]] TOVIXFileManagerKnownFormats* KnownFormats() const { return FKnownFormats; }
    [[nodiscard]] TOVIXServiceFileSystems* FileSystems() const { return FFileSystems; }
    [[nodiscard]] TOVIXVirtualFileCacheList* VirtualFiles() const { return FVirtualFiles; }
    [[nodiscard]] TOVIXExtensionList* Extensions() const { return FExtensions; }

    // ---- Plug-in interfaces ----
    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override;
    HRESULT RegisterExtension(IInterface* AExtension) override;
    HRESULT UnregisterExtension(IInterface* AExtension) override;
    // Flag 1: a quick read without decoding.
    HRESULT GetFileInfo(IOVIXString* AFileName, IOVIXFileInfo* AInfo, Integer AFlags) override;
    HRESULT GetFileInfoFromStream(IOVIXStream* AStream, IOVIXFileInfo* AInfo, Integer AFlags) override;
    HRESULT GetVirtualFile(IOVIXString* AFileName, IOVIXVirtualFile** AFile) override;
    HRESULT GetRealFileName(IOVIXString* AFileName, IOVIXString** AResult) override;
    HRESULT FileExists(IOVIXString* AFileName) override;
    HRESULT IsInternetURL(IOVIXString* AFileName) override;
    HRESULT GetFileSize(IOVIXString* AFileName, Int64* ASize) override;
    HRESULT GetFileFormat(IOVIXString* AFileName, IOVIXString** AText) override;
    HRESULT CreateStream(IOVIXString* AFileName, Integer AFlags, Int64 AOffset, Int64 ASize,
                         IOVIXStream** AStream) override;
    HRESULT CreateStreamForFileURI(IOVIXString* AFileURI, IOVIXVirtualFile** AFile, IOVIXStream** AStream) override;

private:
    enum class TVirtualLookup
    {
        Found,
        NotVirtual,
        ContainerFailed,
        PartMissing,
    };
    TVirtualLookup LookupVirtualFile(const UnicodeString& AFileName, TInterfacePtr<IOVIXVirtualFile>& AFile);
    [[nodiscard]] bool IsVirtualName(const UnicodeString& AFileName);
    [[nodiscard]] bool ReadFromExtensions(IOVIXString* AFileName, IOVIXStream* AStream, IOVIXFileInfo* AInfo);
    [[nodiscard]] bool ReadFromDecoder(const UnicodeString& AFileName, IOVIXStream* AStream, IOVIXFileInfo* AInfo,
                                       double AClipDuration);

    TOVIXFileInfoCache* FCache;
    TOVIXExtensionList* FExtensions;
    TInterfacePtr<IOVIXMusicLibrary> FMusicLibrary;
    TOVIXFileManagerKnownFormats* FKnownFormats;
    TOVIXVirtualFileCacheList* FVirtualFiles;
    TInterfacePtr<IOVIXServiceFileURI3> FFileURI;
    TOVIXServiceFileSystems* FFileSystems;
    TInterfacePtr<IOVIXServiceFileTagEditor> FTagsLibrary;
};

// The instance; raises "File Manager is nil" without one.
[[nodiscard]] TOVIXFileManager* FileManager();
// The instance or nil.
[[nodiscard]] TOVIXFileManager* FileManagerOrNil();
