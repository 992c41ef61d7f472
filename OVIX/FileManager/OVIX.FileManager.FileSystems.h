#pragma once

// File systems by scheme: a name whose scheme a registered file-system extension serves goes to that
// extension, every other name to the default file system over the local disk. A file system's commands
// (streaming, file information, delete, open the folder, copy to the clipboard, drag source) are
// separate interfaces found by identifier. The registry is also the plug-in service of file systems;
// the "content" file system is built in and answers no file operations.
//
// The scheme table has a many-readers/one-writer lock: workers dispatch while plug-ins register.

#include "OVIX.API.FileManager.h"
#include "OVIX.Adapters.h"

#include "RTL.SyncObjs.h"
#include "ZOL.Threading.h"

#include <unordered_map>
#include <vector>

// The file manager's extensions, in registration order; shared by its parts.
using TOVIXExtensionList = TZOLThreadListOf<TInterfacePtr<IInterface>>;
// A copy taken under the read lock, so that an extension may unregister while it is called.
[[nodiscard]] std::vector<TInterfacePtr<IInterface>> ExtensionsSnapshot(TOVIXExtensionList* AList);

// The HRESULT of an errno value.
[[nodiscard]] HRESULT HResultFromErrno(int AErrno);

class TOVIXDefaultFileSystem final
    : public TImplements<TInterfacedObject, IOVIXFileSystemCommandStreaming, IOVIXFileSystemCommandDropSource,
                         IOVIXFileSystemCommandFileInfo, IOVIXFileSystemCommandCopyToClipboard>
{
    RTL_CLASS(TOVIXDefaultFileSystem, TInterfacedObject)
public:
    explicit TOVIXDefaultFileSystem(TOVIXExtensionList* AExtensions) : FExtensions(AExtensions) {}

    // Flags: 1 create, else 2 read and write denying writes to others, else read; 4 a 256 KiB read buffer.
    // A window (offset 0 or more, size 1 or more) only for reading, else E_INVALIDARG.
    HRESULT CreateStream(IOVIXString* AFileName, Int64 AOffset, Int64 ASize, Integer AFlags,
                         IOVIXStream** AStream) override;
    // The whole file for reading.
    HRESULT CreateStream(IOVIXString* AFileName, IOVIXStream** AStream) override;
    HRESULT GetFileAttrs(IOVIXString* AFileName, TOVIXFileAttributes* AAttrs) override;
    HRESULT GetFileSize(IOVIXString* AFileName, Int64* ASize) override;
    // URLs exist; a virtual name tests its container; folders do not count.
    HRESULT IsFileExists(IOVIXString* AFileName) override;
    // URLs go as text lines, other names as a file list; E_FAIL for an empty list.
    HRESULT CopyToClipboard(IOVIXObjectList* AFiles) override;

    // The open-folder and delete commands, whose methods share their names, are objects of their own.
    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override;

private:
    class TOpenFolderCommand;
    class TDeleteCommand;

    TOVIXExtensionList* FExtensions;
};

// Scheme "content"; no file exists there.
class TOVIXContentFileSystem final
    : public TOVIXPropertyListOf<TOVIXPropertyList, IOVIXExtensionFileSystem, IOVIXFileSystemCommandFileInfo>
{
    RTL_CLASS(TOVIXContentFileSystem, TOVIXPropertyList)
public:
    TOVIXContentFileSystem() = default;

    HRESULT GetFileAttrs(IOVIXString*, TOVIXFileAttributes*) override { return E_NOTIMPL; }
    HRESULT GetFileSize(IOVIXString*, Int64*) override { return E_NOTIMPL; }
    HRESULT IsFileExists(IOVIXString*) override { return E_FAIL; }

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
};

class TOVIXServiceFileSystems final
    : public TImplements<TZOLUnknownObject, IOVIXServiceFileSystems, IOVIXServiceAttrExtendable>
{
    RTL_CLASS(TOVIXServiceFileSystems, TZOLUnknownObject)
public:
    explicit TOVIXServiceFileSystems(TOVIXExtensionList* AExtensions);
    ~TOVIXServiceFileSystems() override;

    // An extension with the file-system interface and a scheme; anything else is ignored.
    HRESULT RegisterExtension(IInterface* AExtension) override;
    HRESULT UnregisterExtension(IInterface* AExtension) override;

    // ASCII case ignored.
    [[nodiscard]] bool IsKnownScheme(const UnicodeString& AScheme);
    [[nodiscard]] bool HasDropSource(const UnicodeString& AScheme);
    HRESULT GetCommand(const UnicodeString& AFileName, const TGUID& ACommandID, void** ACommand);
    template <class I> HRESULT GetCommand(const UnicodeString& AFileName, TInterfacePtr<I>& ACommand)
    {
        return GetCommand(AFileName, I::IID, ACommand.ReleaseAndGetAddressOf());
    }
    // The Process of the delete or open-folder command; true when the command exists and succeeded.
    bool RunCommand(const TGUID& ACommandID, const UnicodeString& AFileName);

    HRESULT Get(IOVIXString* AFileURI, const TGUID& ACommandID, void** ACommand) override;
    HRESULT GetDefault(const TGUID& ACommandID, void** ACommand) override;

private:
    [[nodiscard]] TInterfacePtr<IInterface> FindSystem(const UnicodeString& AScheme);
    template <class I> bool RunProcess(const UnicodeString& AFileName);

    TInterfacePtr<IInterface> FDefault;
    std::unordered_map<UnicodeString, TInterfacePtr<IInterface>> FSystems; // keys in lower case
    TInterfacePtr<IReadWriteSync> FLock;
};
