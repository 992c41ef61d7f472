#pragma once

// The plug-in interfaces of the file manager: reading file information, streams of files and of parts of
// container files (virtual files), file URIs, file systems with their commands per scheme, the known file
// formats, the audio decoders service, and the extensions that plug-ins register with these services.
// The identifiers spell their names in ASCII after the product word, as those of OVIX.API.h do.

#include "OVIX.API.FileInfo.h"

// clang-format off
inline constexpr TGUID IID_IOVIXServiceFileManager{"{4F564958-5372-7646-696C-654D67720000}"};
inline constexpr TGUID IID_IOVIXServiceFileInfo{"{4F564958-5372-7646-696C-65496E666F00}"};
inline constexpr TGUID IID_IOVIXServiceFileStreaming{"{4F564958-5372-7646-696C-655374726D00}"};
inline constexpr TGUID IID_IOVIXServiceFileURI{"{4F564958-5372-7646-696C-655552490000}"};
inline constexpr TGUID IID_IOVIXServiceFileURI2{"{4F564958-5372-7646-696C-655552493200}"};
inline constexpr TGUID IID_IOVIXServiceFileURI3{"{4F564958-5372-7646-696C-655552493300}"};
inline constexpr TGUID IID_IOVIXServiceFileSystems{"{4F564958-5372-7646-696C-655379730000}"};
inline constexpr TGUID IID_IOVIXServiceFileFormats{"{4F564958-5372-7646-696C-65466D747300}"};
inline constexpr TGUID IID_IOVIXServiceAudioDecoders{"{4F564958-5372-7641-7564-696F44656300}"};
inline constexpr TGUID IID_IOVIXAudioDecoder{"{4F564958-4175-6469-6F44-65636F646572}"};
inline constexpr TGUID IID_IOVIXVirtualFile{"{4F564958-5669-7274-7561-6C46696C6500}"};
inline constexpr TGUID IID_IOVIXExtensionFileInfo{"{4F564958-4578-7446-696C-65496E666F00}"};
inline constexpr TGUID IID_IOVIXExtensionFileExpander{"{4F564958-4578-7446-696C-654578706E64}"};
inline constexpr TGUID IID_IOVIXExtensionFileSystem{"{4F564958-4578-7446-696C-655379730000}"};
inline constexpr TGUID IID_IOVIXExtensionFileFormat{"{4F564958-4578-7446-696C-65466D740000}"};
inline constexpr TGUID IID_IOVIXFileSystemCommandStreaming{"{4F564958-4653-436D-6453-747265616D00}"};
inline constexpr TGUID IID_IOVIXFileSystemCommandDropSource{"{4F564958-4653-436D-6444-726F70537263}"};
inline constexpr TGUID IID_IOVIXFileSystemCommandOpenFileFolder{"{4F564958-4653-436D-644F-70656E446972}"};
inline constexpr TGUID IID_IOVIXFileSystemCommandFileInfo{"{4F564958-4653-436D-6446-696C65496E66}"};
inline constexpr TGUID IID_IOVIXFileSystemCommandDelete{"{4F564958-4653-436D-6444-656C65746500}"};
inline constexpr TGUID IID_IOVIXFileSystemCommandCopyToClipboard{"{4F564958-4653-436D-6443-6C6970627264}"};
// clang-format on

// ---- Virtual files ----

// Property ids of a virtual file.
inline constexpr Integer OVIXVirtualFileName = 0;
inline constexpr Integer OVIXVirtualFileDataFileName = 1;
inline constexpr Integer OVIXVirtualFileClippingStart = 2;
inline constexpr Integer OVIXVirtualFileClippingFinish = 3;

// A part of a container file (a track of a cue sheet): its name is the container's name, ":" and the
// part; the clipping times are seconds into the data file.
struct IOVIXVirtualFile : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXVirtualFile, IOVIXPropertyList, IID_IOVIXVirtualFile)
    virtual HRESULT GetFileInfo(IOVIXFileInfo* AInfo) = 0;
    // A stream over the part's data.
    virtual HRESULT CreateStream(IOVIXStream** AStream) = 0;
    // S_OK when the part's data exists.
    virtual HRESULT IsFileExists() = 0;
    virtual HRESULT GetFileSize(Int64* ASize) = 0;
    // The format text shown for the part ("FLAC"); E_NOTIMPL when the data file's own applies.
    virtual HRESULT GetFileFormat(IOVIXString** AText) = 0;
    // S_OK when the container changed since the part was made: the part must be looked up again.
    virtual HRESULT CheckForChanges() = 0;
};

// ---- Services ----

// Flags of GetFileInfo: 1 a quick read without decoding.
struct IOVIXServiceFileInfo : public IInterface
{
    RTL_INTERFACE(IOVIXServiceFileInfo, IInterface, IID_IOVIXServiceFileInfo)
    virtual HRESULT GetFileInfo(IOVIXString* AFileName, IOVIXFileInfo* AInfo, Integer AFlags) = 0;
    virtual HRESULT GetFileInfoFromStream(IOVIXStream* AStream, IOVIXFileInfo* AInfo, Integer AFlags) = 0;
};

// Names of files and virtual files. Boolean answers are S_OK or E_FAIL.
struct IOVIXServiceFileManager : public IInterface
{
    RTL_INTERFACE(IOVIXServiceFileManager, IInterface, IID_IOVIXServiceFileManager)
    virtual HRESULT GetVirtualFile(IOVIXString* AFileName, IOVIXVirtualFile** AFile) = 0;
    virtual HRESULT GetRealFileName(IOVIXString* AFileName, IOVIXString** AResult) = 0;
    virtual HRESULT FileExists(IOVIXString* AFileName) = 0;
    virtual HRESULT IsInternetURL(IOVIXString* AFileName) = 0;
    virtual HRESULT GetFileSize(IOVIXString* AFileName, Int64* ASize) = 0;
    virtual HRESULT GetFileFormat(IOVIXString* AFileName, IOVIXString** AText) = 0;
};

// Flags of CreateStream: 1 create for writing, 2 read and write, 4 buffered reading. An offset and size
// of -1 mean the whole file.
struct IOVIXServiceFileStreaming : public IInterface
{
    RTL_INTERFACE(IOVIXServiceFileStreaming, IInterface, IID_IOVIXServiceFileStreaming)
    virtual HRESULT CreateStream(IOVIXString* AFileName, Integer AFlags, Int64 AOffset, Int64 ASize,
                                 IOVIXStream** AStream) = 0;
    // A file or virtual-file name for reading; AFile is nil for a plain file.
    virtual HRESULT CreateStreamForFileURI(IOVIXString* AFileURI, IOVIXVirtualFile** AFile,
                                           IOVIXStream** AStream) = 0;
};

// File URIs. Flags of ChangeFileExt and ExtractFileExt: 1 a double extension, 2 the part of a virtual
// name instead of its container.
struct IOVIXServiceFileURI : public IInterface
{
    RTL_INTERFACE(IOVIXServiceFileURI, IInterface, IID_IOVIXServiceFileURI)
    virtual HRESULT Build(IOVIXString* AContainer, IOVIXString* APart, IOVIXString** AResult) = 0;
    // For a name that is not virtual AContainer is the given string and APart nil.
    virtual HRESULT Parse(IOVIXString* AFileURI, IOVIXString** AContainer, IOVIXString** APart) = 0;
    virtual HRESULT ChangeFileExt(IOVIXString** AFileURI, IOVIXString* ANewExt, Integer AFlags) = 0;
    virtual HRESULT ExtractFileExt(IOVIXString* AFileURI, IOVIXString** AResult, Integer AFlags) = 0;
    virtual HRESULT ExtractFileName(IOVIXString* AFileURI, IOVIXString** AResult) = 0;
    virtual HRESULT ExtractFileParentDirName(IOVIXString* AFileURI, IOVIXString** AResult) = 0;
    virtual HRESULT ExtractFileParentName(IOVIXString* AFileURI, IOVIXString** AResult) = 0;
    virtual HRESULT ExtractFilePath(IOVIXString* AFileURI, IOVIXString** AResult) = 0;
    virtual HRESULT IsURL(IOVIXString* AFileURI) = 0;
};

struct IOVIXServiceFileURI2 : public IOVIXServiceFileURI
{
    RTL_INTERFACE(IOVIXServiceFileURI2, IOVIXServiceFileURI, IID_IOVIXServiceFileURI2)
    virtual HRESULT GetScheme(IOVIXString* AFileURI, IOVIXString** AScheme) = 0;
};

// ProcessPathMacros: flags 1 replace the known folders by their macros, else the macros by their folders
// (with 0 also the environment variables).
struct IOVIXServiceFileURI3 : public IOVIXServiceFileURI2
{
    RTL_INTERFACE(IOVIXServiceFileURI3, IOVIXServiceFileURI2, IID_IOVIXServiceFileURI3)
    virtual HRESULT ProcessPathMacros(IOVIXString** AFileURI, Integer AFlags) = 0;
};

// The command ACommandID (an IOVIXFileSystemCommand... identifier) of the file system of a name.
struct IOVIXServiceFileSystems : public IInterface
{
    RTL_INTERFACE(IOVIXServiceFileSystems, IInterface, IID_IOVIXServiceFileSystems)
    virtual HRESULT Get(IOVIXString* AFileURI, const TGUID& ACommandID, void** ACommand) = 0;
    virtual HRESULT GetDefault(const TGUID& ACommandID, void** ACommand) = 0;
};

// Flags: 1 audio formats, 2 playlists, 3 both.
struct IOVIXServiceFileFormats : public IInterface
{
    RTL_INTERFACE(IOVIXServiceFileFormats, IInterface, IID_IOVIXServiceFileFormats)
    virtual HRESULT GetFormats(Integer AFlags, IOVIXString** AExtensions) = 0;
    virtual HRESULT IsSupported(IOVIXString* AFileName, Integer AFlags) = 0;
};

// ---- Audio decoders ----

// Sample formats: 1 8-bit, 2 16-bit, 3 24-bit, 4 32-bit, 5 32-bit float, 6 64-bit float.
struct IOVIXAudioDecoder : public IInterface
{
    RTL_INTERFACE(IOVIXAudioDecoder, IInterface, IID_IOVIXAudioDecoder)
    virtual HRESULT GetFormat(Integer* ASampleRate, Integer* AChannels, Integer* ASampleFormat) = 0;
    // The size of the decoded output in bytes.
    virtual Int64 GetSize() = 0;
    // S_OK when the decoder filled what it knows of the file.
    virtual HRESULT GetFileInfo(IOVIXFileInfo* AInfo) = 0;
};

// A decoder for a file (AStream nil) or a stream.
struct IOVIXServiceAudioDecoders : public IInterface
{
    RTL_INTERFACE(IOVIXServiceAudioDecoders, IInterface, IID_IOVIXServiceAudioDecoders)
    virtual HRESULT CreateDecoder(IOVIXString* AFileName, IOVIXStream* AStream, IOVIXAudioDecoder** ADecoder) = 0;
};

// ---- Extensions ----

// Reads a file (AStream nil) or a stream (AFileName nil) into AInfo.
struct IOVIXExtensionFileInfo : public IInterface
{
    RTL_INTERFACE(IOVIXExtensionFileInfo, IInterface, IID_IOVIXExtensionFileInfo)
    virtual HRESULT GetFileInfo(IOVIXString* AFileName, IOVIXStream* AStream, IOVIXFileInfo* AInfo) = 0;
};

// Expands a container file into its parts: AList receives IOVIXVirtualFile objects.
struct IOVIXExtensionFileExpander : public IInterface
{
    RTL_INTERFACE(IOVIXExtensionFileExpander, IInterface, IID_IOVIXExtensionFileExpander)
    virtual HRESULT Expand(IOVIXString* AFileName, IOVIXObjectList* AList) = 0;
};

// A file system: a property list whose property 1 is its scheme ("ftp"); its commands are found with
// QueryInterface.
struct IOVIXExtensionFileSystem : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXExtensionFileSystem, IOVIXPropertyList, IID_IOVIXExtensionFileSystem)
};

// A file format to register with the known formats. Flags: 1 audio, 2 playlist.
struct IOVIXExtensionFileFormat : public IInterface
{
    RTL_INTERFACE(IOVIXExtensionFileFormat, IInterface, IID_IOVIXExtensionFileFormat)
    virtual HRESULT GetDescription(IOVIXString** AText) = 0;
    virtual HRESULT GetExtList(IOVIXString** AText) = 0;
    virtual HRESULT GetFlags(Integer* AFlags) = 0;
};

// ---- File-system commands ----

// Flags as IOVIXServiceFileStreaming's; a window (an offset of 0 or more and a size of 1 or more) only
// for reading.
struct IOVIXFileSystemCommandStreaming : public IInterface
{
    RTL_INTERFACE(IOVIXFileSystemCommandStreaming, IInterface, IID_IOVIXFileSystemCommandStreaming)
    virtual HRESULT CreateStream(IOVIXString* AFileName, Int64 AOffset, Int64 ASize, Integer AFlags,
                                 IOVIXStream** AStream) = 0;
};

// The stream of a file that is dragged out of the program.
struct IOVIXFileSystemCommandDropSource : public IInterface
{
    RTL_INTERFACE(IOVIXFileSystemCommandDropSource, IInterface, IID_IOVIXFileSystemCommandDropSource)
    virtual HRESULT CreateStream(IOVIXString* AFileName, IOVIXStream** AStream) = 0;
};

struct IOVIXFileSystemCommandOpenFileFolder : public IInterface
{
    RTL_INTERFACE(IOVIXFileSystemCommandOpenFileFolder, IInterface, IID_IOVIXFileSystemCommandOpenFileFolder)
    virtual HRESULT CanProcess(IOVIXString* AFileName) = 0;
    virtual HRESULT Process(IOVIXString* AFileName) = 0;
};

// The attribute record of a file: 52 bytes; times are local date-times.
#pragma pack(push, 1)
struct TOVIXFileAttributes
{
    Cardinal Attributes;
    double CreationTime;
    double LastAccessTime;
    double LastWriteTime;
    Byte Reserved[24];
};
#pragma pack(pop)
static_assert(sizeof(TOVIXFileAttributes) == 52);

struct IOVIXFileSystemCommandFileInfo : public IInterface
{
    RTL_INTERFACE(IOVIXFileSystemCommandFileInfo, IInterface, IID_IOVIXFileSystemCommandFileInfo)
    virtual HRESULT GetFileAttrs(IOVIXString* AFileName, TOVIXFileAttributes* AAttrs) = 0;
    virtual HRESULT GetFileSize(IOVIXString* AFileName, Int64* ASize) = 0;
    virtual HRESULT IsFileExists(IOVIXString* AFileName) = 0;
};

struct IOVIXFileSystemCommandDelete : public IInterface
{
    RTL_INTERFACE(IOVIXFileSystemCommandDelete, IInterface, IID_IOVIXFileSystemCommandDelete)
    virtual HRESULT CanProcess(IOVIXString* AFileName) = 0;
    virtual HRESULT Process(IOVIXString* AFileName) = 0;
};

// AFiles: an IOVIXObjectList of strings.
struct IOVIXFileSystemCommandCopyToClipboard : public IInterface
{
    RTL_INTERFACE(IOVIXFileSystemCommandCopyToClipboard, IInterface, IID_IOVIXFileSystemCommandCopyToClipboard)
    virtual HRESULT CopyToClipboard(IOVIXObjectList* AFiles) = 0;
};

// ---- The tag library ----

inline constexpr TGUID IID_IOVIXServiceFileTagEditor{"{4F564958-5372-7654-6167-456469746F72}"};
inline constexpr TGUID IID_IOVIXFileTag{"{4F564958-4669-6C65-5461-670000000000}"};
inline constexpr TGUID IID_IOVIXFileTagEditor{"{4F564958-4669-6C65-5461-674564747200}"};

// One tag of a file: a file info with two more properties, 101 the tag's id (read only) and 102 its
// delete-on-save flag.
struct IOVIXFileTag : public IOVIXFileInfo
{
    RTL_INTERFACE(IOVIXFileTag, IOVIXFileInfo, IID_IOVIXFileTag)
};

// The tags of one opened file; main thread only.
struct IOVIXFileTagEditor : public IInterface
{
    RTL_INTERFACE(IOVIXFileTagEditor, IInterface, IID_IOVIXFileTagEditor)
    // The values of all tags merged.
    virtual HRESULT GetMixedInfo(IOVIXFileInfo** AInfo) = 0;
    virtual HRESULT GetTag(Integer AIndex, const TGUID& AIID, void** ATag) = 0;
    virtual Integer GetTagCount() = 0;
    // Every tag takes AInfo's values.
    virtual HRESULT SetToAll(IOVIXFileInfo* AInfo) = 0;
    virtual HRESULT Save() = 0;
};

// ASource: a file name (IOVIXString) or an IOVIXStream. Tag ids: 1 APE, 2 ID3v1, 3 ID3v2, 4 M4A,
// 5 Vorbis comments (Ogg Vorbis, FLAC or Opus), 6 WMA.
struct IOVIXServiceFileTagEditor : public IInterface
{
    RTL_INTERFACE(IOVIXServiceFileTagEditor, IInterface, IID_IOVIXServiceFileTagEditor)
    virtual HRESULT EditFile(IInterface* ASource, const TGUID& AIID, void** AEditor) = 0;
    virtual HRESULT GetTag(IInterface* ASource, Integer ATagID, const TGUID& AIID, void** ATag) = 0;
};
