#pragma once

// Virtual file names: a part of a container file is named by the container's file name, ":" and the
// part ("/music/album.cue:3"). TOVIXFileURI parses and builds such names and expands the path macros;
// a file container holds the parts of one container file; the virtual-file cache keeps the containers
// the file manager expanded; the file-URI service offers all of it to plug-ins.
//
// Linux file names may hold ":": a name is virtual only when its container part has an extension as
// well, and the file manager, where it touches the disk anyway, also asks that the whole name is not an
// existing file.

#include "OVIX.API.FileManager.h"

#include "ZOL.Threading.h"

#include <unordered_map>
#include <vector>

class TOVIXFileURI
{
public:
    TOVIXFileURI() = delete;

    // ASeparator: the 0-based index of the last ":".
    [[nodiscard]] static bool IsVirtualFileName(UnicodeStringView AName, size_t& ASeparator);
    [[nodiscard]] static bool IsVirtualFileName(UnicodeStringView AName);
    // Both empty and false for a name that is not virtual.
    static bool Parse(UnicodeStringView AName, UnicodeString& AContainer, UnicodeString& APart);
    static bool GetContainerFileName(UnicodeStringView AName, UnicodeString& AContainer);
    // The container of a virtual name, else the name.
    [[nodiscard]] static UnicodeString ContainerFileName(const UnicodeString& AName);
    // An empty part gives the container. Raises "PartName is invalid" for a part with ":", and
    // "TOVIXFileURI.Build: something goes wrong" when the result would not parse back.
    [[nodiscard]] static UnicodeString Build(const UnicodeString& AContainer, const UnicodeString& APart);

    // Flags 1: the known folders become their macros; else the macros become their folders, and with
    // flags 0 the environment variables are expanded too. Raises "Profile path is not found" when the
    // text needs the profile and the core has none.
    static void ProcessPathMacros(UnicodeString& APath, Integer AFlags);
    // The clipping finish minus its start, -1 when either is missing or negative, or for nil.
    [[nodiscard]] static double GetVirtualFileDuration(IOVIXVirtualFile* AFile);
};

// The parts of one container file, found by part name (letter case ignored).
struct IOVIXFileContainer : public IInterface
{
    RTL_INTERFACE(IOVIXFileContainer, IInterface, "{1C0E5E2B-7D43-4C7A-9C36-2B8E7F61A0D4}")
    virtual bool Find(const UnicodeString& APart, TInterfacePtr<IOVIXVirtualFile>& AFile) = 0;
    [[nodiscard]] virtual TInterfacePtr<IOVIXVirtualFile> GetItem(Integer AIndex) = 0;
    [[nodiscard]] virtual Integer GetCount() = 0;
    // The part's virtual file name.
    [[nodiscard]] virtual UnicodeString GetItemFileName(Integer AIndex) = 0;
    [[nodiscard]] virtual UnicodeString GetFileName() = 0;
};

class TOVIXFileContainer final : public TImplements<TInterfacedObject, IOVIXFileContainer>
{
    RTL_CLASS(TOVIXFileContainer, TInterfacedObject)
public:
    TOVIXFileContainer() = default;
    // Adds every virtual file of the list.
    explicit TOVIXFileContainer(IOVIXObjectList* AList);

    // The first file names the container; files whose name is not virtual or names another container
    // are left out; a part added twice keeps the newer file.
    void Add(IOVIXVirtualFile* AFile);

    bool Find(const UnicodeString& APart, TInterfacePtr<IOVIXVirtualFile>& AFile) override;
    TInterfacePtr<IOVIXVirtualFile> GetItem(Integer AIndex) override;
    Integer GetCount() override { return Integer(FItems.size()); }
    UnicodeString GetItemFileName(Integer AIndex) override;
    UnicodeString GetFileName() override { return FFileName; }

private:
    struct TItem
    {
        UnicodeString Part;
        TInterfacePtr<IOVIXVirtualFile> File;
    };
    [[nodiscard]] TItem* FindItem(const UnicodeString& APart);

    std::vector<TItem> FItems;
    UnicodeString FFileName;
};

// Containers by their exact file name; every call locks.
class TOVIXVirtualFileCacheList final : public TObject
{
    RTL_CLASS(TOVIXVirtualFileCacheList, TObject)
public:
    TOVIXVirtualFileCacheList() = default;

    // Replaces an earlier container of the same file.
    void Add(IOVIXFileContainer* AContainer);
    [[nodiscard]] bool Contains(const UnicodeString& AFileName);
    bool TryGet(const UnicodeString& AFileName, TInterfacePtr<IOVIXFileContainer>& AContainer);
    void Remove(const UnicodeString& AFileName);
    void Clear();
    bool FindVirtualFile(const UnicodeString& AName, TInterfacePtr<IOVIXVirtualFile>& AFile);

private:
    TZOLCriticalSection FLock{this, u"VirtualFileCache"};
    std::unordered_map<UnicodeString, TInterfacePtr<IOVIXFileContainer>> FItems;
};

// The plug-in service. Exceptions stop here: a name that Build refuses answers E_INVALIDARG.
class TOVIXServiceFileURI final : public TImplements<TInterfacedObject, IOVIXServiceFileURI3>
{
    RTL_CLASS(TOVIXServiceFileURI, TInterfacedObject)
public:
    TOVIXServiceFileURI() = default;

    HRESULT Build(IOVIXString* AContainer, IOVIXString* APart, IOVIXString** AResult) override;
    HRESULT Parse(IOVIXString* AFileURI, IOVIXString** AContainer, IOVIXString** APart) override;
    HRESULT ChangeFileExt(IOVIXString** AFileURI, IOVIXString* ANewExt, Integer AFlags) override;
    HRESULT ExtractFileExt(IOVIXString* AFileURI, IOVIXString** AResult, Integer AFlags) override;
    HRESULT ExtractFileName(IOVIXString* AFileURI, IOVIXString** AResult) override;
    HRESULT ExtractFileParentDirName(IOVIXString* AFileURI, IOVIXString** AResult) override;
    HRESULT ExtractFileParentName(IOVIXString* AFileURI, IOVIXString** AResult) override;
    HRESULT ExtractFilePath(IOVIXString* AFileURI, IOVIXString** AResult) override;
    HRESULT IsURL(IOVIXString* AFileURI) override;
    HRESULT GetScheme(IOVIXString* AFileURI, IOVIXString** AScheme) override;
    HRESULT ProcessPathMacros(IOVIXString** AFileURI, Integer AFlags) override;

private:
    // Splits the name, lets AStep change the pair and hands back the pair built again.
    template <class TStep> HRESULT Transform(IOVIXString* AFileURI, IOVIXString** AResult, TStep&& AStep);
};

// The slot of a typed out-parameter that receives a counted pointer.
template <class I> [[nodiscard]] I** OVIXOut(TInterfacePtr<I>& APtr)
{
    return reinterpret_cast<I**>(APtr.ReleaseAndGetAddressOf());
}

// A new reference in AOut: S_OK, or E_POINTER for a nil AOut.
HRESULT OVIXReturnString(const UnicodeString& AText, IOVIXString** AOut);
