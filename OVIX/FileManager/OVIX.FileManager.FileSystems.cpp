/*
 * Supplies file commands (streams, attributes, size, existence, deletion, clipboard) and picks the
 * file system that answers them. A file name is reduced to its lower-case scheme, the scheme is
 * looked up among the registered systems, and the one found, or the default system for plain paths
 * and unknown schemes, is asked for the command by interface ID. The table of systems is shared
 * between threads under a read/write lock, and lookups return a counted reference that stays valid
 * after the lock is released. Most interface methods run inside ApiBarrier and report through an
 * HRESULT.
 */
#include "OVIX.FileManager.FileSystems.h"

#include "OVIX.FileManager.FileURI.h"
#include "OVIX.ObjectLists.h"
#include "OVIX.Streams.h"

#include "OS.Shell.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Utils.Clipboard.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Shell.h"

#include <cerrno>
#include <memory>

RTL_DEFINE_CLASS(TOVIXDefaultFileSystem);
RTL_DEFINE_CLASS(TOVIXContentFileSystem);
RTL_DEFINE_CLASS(TOVIXServiceFileSystems);

namespace {

// 262144 bytes, used when a stream is requested with flag 4.
constexpr Integer BufferSize = 0x40000;

// Changes A to Z only and ignores the locale, so a scheme gives the same key when it is registered
// and when it is looked up: "FTP" and "ftp" meet, and other characters stay as they are.
UnicodeString LowerAscii(UnicodeStringView AText)
{
    UnicodeString Result(AText);
    for (Char& C : Result)
        if (C >= u'A' && C <= u'Z') C = Char(C + 32);
    return Result;
}

// Empty for a plain path, which FindSystem answers with null and GetCommand then sends to the
// default system.
UnicodeString SchemeOf(UnicodeStringView AFileName)
{
    return zoIsUrlFileName(AFileName) ? LowerAscii(zoExtractFileScheme(AFileName)) : UnicodeString();
}

// A real file whose name merely looks like a virtual one counts as real, hence the check on disk.
bool IsVirtualName(const UnicodeString& AName)
{
    return TOVIXFileURI::IsVirtualFileName(AName) && !zoFileExists(AName);
}

template <class I> HRESULT ReturnInterface(I* AObject, void** AOut)
{
    if (!AOut) return E_POINTER;
    // The holder's reference passes to the caller through Detach, so the caller has to release the
    // object.
    TInterfacePtr<I> Holder(AObject);
    *AOut = Holder.Detach();
    return S_OK;
}

} // namespace

// Copies the list, with a reference to each item, under the read lock. Callers can then run the
// extensions' code without holding the lock, and an extension removed meanwhile lives until the
// copy is gone.
std::vector<TInterfacePtr<IInterface>> ExtensionsSnapshot(TOVIXExtensionList* AList)
{
    std::vector<TInterfacePtr<IInterface>> Result;
    if (!AList) return Result;
    const auto* Items = AList->LockListForRead();
    Result.reserve(size_t(Items->Count()));
    for (Integer I = 0; I < Items->Count(); ++I) Result.push_back(Items->Items(I));
    AList->UnlockListForRead();
    return Result;
}

// Packs the error into the HRESULT form used for system error codes, keeping its low 16 bits:
// ENOENT, 2, becomes 0x80070002. With 0 there is no reason to pass on, so the general failure is
// returned.
HRESULT HResultFromErrno(int AErrno)
{
    if (AErrno == 0) return E_FAIL;
    return HRESULT(0x80070000u | (Cardinal(AErrno) & 0xFFFF));
}

// ---- Commands with CanProcess and Process ----

class TOVIXDefaultFileSystem::TOpenFolderCommand final
    : public TImplements<TInterfacedObject, IOVIXFileSystemCommandOpenFileFolder>
{
    RTL_CLASS_INLINE(TOpenFolderCommand, TInterfacedObject)
public:
    explicit TOpenFolderCommand(TOVIXExtensionList* AExtensions) : FExtensions(AExtensions) {}

    // Accepts any name, even an empty one; the real decision is made in Process.
    HRESULT CanProcess(IOVIXString*) override { return S_OK; }
    HRESULT Process(IOVIXString* AFileName) override
    {
        return ApiBarrier([&]() -> HRESULT {
            const auto Extensions = ExtensionsSnapshot(FExtensions);
            // Goes from the end of the list, so a later entry is asked before an earlier one. An
            // extension that fails passes the turn to the next, and the built-in way below runs
            // only when none succeeded.
            for (auto It = Extensions.rbegin(); It != Extensions.rend(); ++It) {
                TInterfacePtr<IOVIXFileSystemCommandOpenFileFolder> Command;
                if (Supports(It->get(), Command) && ApiSucceeded(Command->Process(AFileName))) return S_OK;
            }
            // For a virtual file this is the file that contains it, since only that one can be
            // shown in a folder.
            const UnicodeString Name = TOVIXFileURI::ContainerFileName(IOVIXStringToText(AFileName));
            if (Name.empty()) return E_FAIL;
            // If the item itself cannot be shown, opening its folder is the fallback.
            if (ShellShowItems({Name})) return S_OK;
            return ShellOpenDocument(zoExtractFileDir(Name)) ? S_OK : E_FAIL;
        });
    }

private:
    // Not owned and not counted: the list has to outlive the commands handed out.
    TOVIXExtensionList* FExtensions;
};

class TOVIXDefaultFileSystem::TDeleteCommand final
    : public TImplements<TInterfacedObject, IOVIXFileSystemCommandDelete>
{
    RTL_CLASS_INLINE(TDeleteCommand, TInterfacedObject)
public:
    TDeleteCommand() = default;

    HRESULT CanProcess(IOVIXString* AFileName) override
    {
        return ApiBarrier([&]() -> HRESULT {
            const UnicodeString Name = IOVIXStringToText(AFileName);
            // A virtual name stands for a part inside another file, so there is nothing of its own
            // to delete. Whether the file exists is not checked here.
            return Name.empty() || zoIsUrlFileName(Name) || IsVirtualName(Name) ? E_FAIL : S_OK;
        });
    }
    HRESULT Process(IOVIXString* AFileName) override
    {
        return ApiBarrier([&]() -> HRESULT {
            // Repeated because callers may go straight to Process, as RunProcess below does.
            if (ApiFailed(CanProcess(AFileName))) return E_FAIL;
            // Files go to the recycle bin; the particular error is reduced to E_FAIL.
            return ApiSucceeded(TZOLRecycleBin::Delete(IOVIXStringToText(AFileName))) ? S_OK : E_FAIL;
        });
    }
};

// ---- TOVIXDefaultFileSystem ----

HRESULT TOVIXDefaultFileSystem::QueryInterface(const TGUID& AIID, void** AObj)
{
    // These two commands are separate objects, created anew for each query, so two queries give
    // two different pointers. All other interfaces are left to the inherited lookup.
    if (AIID == IOVIXFileSystemCommandOpenFileFolder::IID)
        return ReturnInterface<IOVIXFileSystemCommandOpenFileFolder>(TOpenFolderCommand::Create(FExtensions), AObj);
    if (AIID == IOVIXFileSystemCommandDelete::IID)
        return ReturnInterface<IOVIXFileSystemCommandDelete>(TDeleteCommand::Create(), AObj);
    return inherited::QueryInterface(AIID, AObj);
}

HRESULT TOVIXDefaultFileSystem::CreateStream(IOVIXString* AFileName, Int64 AOffset, Int64 ASize, Integer AFlags,
                                             IOVIXStream** AStream)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!AStream) return E_POINTER;
        *AStream = nullptr;
        // The caller's stream is already null here, so every failure below leaves it null.
        const UnicodeString Name = IOVIXStringToText(AFileName);
        if (Name.empty()) return E_INVALIDARG;
        // The two lowest flag bits select writing; with both clear the file is opened for reading.
        const bool Reading = (AFlags & 3) == 0;
        // A window needs both an offset from 0 up and a size of at least 1. Offset 100 with size
        // 50 gives 50 bytes from there; -1 and -1 give the whole file, and so does size 0.
        const bool Window = AOffset >= 0 && ASize >= 1;
        if (Window && !Reading) return E_INVALIDARG;
        // Bit 1 wins over bit 2, so flags 3 create the file. Reading shares the file with
        // everyone, while opening for read and write denies other writers.
        const Word Mode = (AFlags & 1) ? fmCreate : (AFlags & 2) ? Word(fmOpenReadWrite | fmShareDenyWrite)
                                                                 : Word(fmOpenRead | fmShareDenyNone);
        // Cleared so that a failed open that sets no errno is not reported with the value of some
        // earlier call.
        errno = 0;
        const THandle Handle = zoFileOpenHandle(Name, Mode, 0, false);
        if (Handle == INVALID_HANDLE_VALUE) return HResultFromErrno(errno);
        std::unique_ptr<TStream> Stream(TZOLFileStream::Create(Handle, Name));
        // The wrappers are stacked in a fixed order: the buffer lies over the file and the window
        // over the buffer, so positions seen by the caller count from the start of the window.
        // Each release hands the inner stream to the new outer one.
        if (AFlags & 4) Stream.reset(TZOLBufferedStream::Create(Stream.release(), true, BufferSize));
        if (Window) Stream.reset(TZOLSubStream::Create(Stream.release(), AOffset, ASize, true));
        *AStream = TInterfacePtr<IOVIXStream>(TOVIXFileStreamAdapterEx::Create(Stream.release(), Reading)).Detach();
        return S_OK;
    });
}

HRESULT TOVIXDefaultFileSystem::CreateStream(IOVIXString* AFileName, IOVIXStream** AStream)
{
    // No window and no flags: the whole file, read-only and without the extra buffer.
    return CreateStream(AFileName, -1, -1, 0, AStream);
}

HRESULT TOVIXDefaultFileSystem::GetFileAttrs(IOVIXString* AFileName, TOVIXFileAttributes* AAttrs)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!AAttrs) return E_POINTER;
        TZOLFileAttributeData Data;
        // On failure the caller's record is left as it was; it is reset only once the data has
        // been read.
        if (!zoGetFileAttributeData(IOVIXStringToText(AFileName), Data)) return E_FAIL;
        *AAttrs = TOVIXFileAttributes{};
        AAttrs->Attributes = Data.Attributes;
        AAttrs->CreationTime = Data.CreationTime;
        AAttrs->LastAccessTime = Data.LastAccessTime;
        AAttrs->LastWriteTime = Data.LastWriteTime;
        return S_OK;
    });
}

// S_OK says only that the query ran, not that the file exists; the size is whatever zoFileSize
// returns for the name.
HRESULT TOVIXDefaultFileSystem::GetFileSize(IOVIXString* AFileName, Int64* ASize)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!ASize) return E_POINTER;
        *ASize = zoFileSize(IOVIXStringToText(AFileName));
        return S_OK;
    });
}

HRESULT TOVIXDefaultFileSystem::IsFileExists(IOVIXString* AFileName)
{
    return ApiBarrier([&]() -> HRESULT {
        const UnicodeString Name = IOVIXStringToText(AFileName);
        // A URL counts as existing without being contacted.
        if (zoIsUrlFileName(Name)) return S_OK;
        if (zoFileExists(Name)) return S_OK;
        UnicodeString Container;
        // For a virtual name it is enough that the containing file exists; the part itself is not
        // looked up.
        return TOVIXFileURI::GetContainerFileName(Name, Container) && zoFileExists(Container) ? S_OK : E_FAIL;
    });
}

HRESULT TOVIXDefaultFileSystem::CopyToClipboard(IOVIXObjectList* AFiles)
{
    return ApiBarrier([&]() -> HRESULT {
        // Owns the list only when it had to be converted. Names merely points to that copy or into
        // the adapter, so it is valid no longer than this call.
        std::unique_ptr<TZOLStringList> Copy;
        TZOLStringList* Names = nullptr;
        TObject* Object = nullptr;
        if (ApiSucceeded(GetObjectFromInterface(AFiles, TOVIXStringListAdapter::StaticClass(), Object, false)))
            Names = static_cast<TOVIXStringListAdapter*>(Object)->List();
        else {
            Copy.reset(OVIXStringListToStringList(AFiles));
            Names = Copy.get();
        }
        if (!Names || Names->Count() == 0) return E_FAIL;
        // The first name decides for the whole list: if it is a URL, all names are copied as text,
        // even local paths further down.
        if (zoIsUrlFileName(Names->GetString(0)))
            zoClipboardSetText(Clipboard(), Names->GetText());
        else
            zoClipboardSetFiles(Clipboard(), Names);
        return S_OK;
    });
}

// ---- TOVIXContentFileSystem ----

void TOVIXContentFileSystem::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    // Property 1 is the scheme under which RegisterExtension files the system.
    if (APropertyID != 1) return inherited::DoGetValueAsVariant(APropertyID, AValue, AResult);
    AValue = UnicodeString(u"content");
    AResult = S_OK;
}

// ---- TOVIXServiceFileSystems ----

TOVIXServiceFileSystems::TOVIXServiceFileSystems(TOVIXExtensionList* AExtensions)
    : FDefault(static_cast<IOVIXFileSystemCommandStreaming*>(TOVIXDefaultFileSystem::Create(AExtensions))),
      FLock(TMultiReadExclusiveWriteSynchronizer::Create())
{
    // Registered in the body because RegisterExtension takes the lock, which must exist by then.
    // The content system is thus an ordinary entry and can be replaced by a later one for the same
    // scheme.
    TInterfacePtr<IOVIXExtensionFileSystem> Content(TOVIXContentFileSystem::Create());
    (void)RegisterExtension(Content.get());
}

TOVIXServiceFileSystems::~TOVIXServiceFileSystems() = default;

HRESULT TOVIXServiceFileSystems::RegisterExtension(IInterface* AExtension)
{
    return ApiBarrier([&]() -> HRESULT {
        TInterfacePtr<IOVIXExtensionFileSystem> System;
        TInterfacePtr<IOVIXString> Scheme;
        // An extension that is no file system, or names no scheme, is passed over with S_OK, so
        // the result does not tell whether anything was registered.
        if (!Supports(AExtension, System) || !TryGetPropertyAsString(System.get(), 1, Scheme) || !Scheme)
            return S_OK;
        const UnicodeString Key = LowerAscii(IOVIXStringToText(Scheme.get()));
        if (Key.empty()) return S_OK;
        FLock->BeginWrite();
        // One system per scheme: a later registration takes the place of the earlier one.
        FSystems[Key] = TInterfacePtr<IInterface>(AExtension);
        FLock->EndWrite();
        return S_OK;
    });
}

HRESULT TOVIXServiceFileSystems::UnregisterExtension(IInterface* AExtension)
{
    return ApiBarrier([&]() -> HRESULT {
        // Holds the removed entries until after EndWrite. A last reference dropped inside the lock
        // would run the extension's destructor there, and if that called back into this object it
        // could block.
        std::vector<TInterfacePtr<IInterface>> Removed;
        FLock->BeginWrite();
        std::erase_if(FSystems, [&](const auto& AEntry) {
            // Compared by pointer, so it has to be the same interface pointer that was registered.
            // Every scheme it is filed under goes.
            if (AEntry.second.get() != AExtension) return false;
            Removed.push_back(AEntry.second);
            return true;
        });
        FLock->EndWrite();
        return S_OK;
    });
}

TInterfacePtr<IInterface> TOVIXServiceFileSystems::FindSystem(const UnicodeString& AScheme)
{
    if (AScheme.empty()) return nullptr;
    FLock->BeginRead();
    const auto Found = FSystems.find(LowerAscii(AScheme));
    // The reference is taken while the lock is held, so the system stays alive even if it is
    // unregistered right after EndRead.
    TInterfacePtr<IInterface> Result = Found == FSystems.end() ? nullptr : Found->second;
    FLock->EndRead();
    return Result;
}

bool TOVIXServiceFileSystems::IsKnownScheme(const UnicodeString& AScheme)
{
    return FindSystem(AScheme) != nullptr;
}

// Looks at registered systems only; for an unknown or empty scheme the answer is false and the
// default system is not asked.
bool TOVIXServiceFileSystems::HasDropSource(const UnicodeString& AScheme)
{
    const TInterfacePtr<IInterface> System = FindSystem(AScheme);
    TInterfacePtr<IOVIXFileSystemCommandDropSource> Command;
    return System && Supports(System.get(), Command);
}

HRESULT TOVIXServiceFileSystems::GetCommand(const UnicodeString& AFileName, const TGUID& ACommandID,
                                            void** ACommand)
{
    if (!ACommand) return E_POINTER;
    *ACommand = nullptr;
    const TInterfacePtr<IInterface> System = FindSystem(SchemeOf(AFileName));
    return (System ? System : FDefault)->QueryInterface(ACommandID, ACommand);
}

// Calls Process without asking CanProcess first, so each command has to check the name itself. A
// missing command and a failed one both give false.
template <class I> bool TOVIXServiceFileSystems::RunProcess(const UnicodeString& AFileName)
{
    TInterfacePtr<I> Command;
    if (ApiFailed(GetCommand(AFileName, Command)) || !Command) return false;
    return ApiSucceeded(Command->Process(CreateOVIXString(AFileName).get()));
}

bool TOVIXServiceFileSystems::RunCommand(const TGUID& ACommandID, const UnicodeString& AFileName)
{
    // The template needs the interface at compile time, so the ID is matched by hand; an ID not
    // listed here returns false without running anything.
    if (ACommandID == IOVIXFileSystemCommandDelete::IID) return RunProcess<IOVIXFileSystemCommandDelete>(AFileName);
    if (ACommandID == IOVIXFileSystemCommandOpenFileFolder::IID)
        return RunProcess<IOVIXFileSystemCommandOpenFileFolder>(AFileName);
    return false;
}

HRESULT TOVIXServiceFileSystems::Get(IOVIXString* AFileURI, const TGUID& ACommandID, void** ACommand)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!AFileURI) return E_INVALIDARG;
        // A null ACommand is caught in GetCommand, so only the name is checked here.
        return GetCommand(IOVIXStringToText(AFileURI), ACommandID, ACommand);
    });
}

HRESULT TOVIXServiceFileSystems::GetDefault(const TGUID& ACommandID, void** ACommand)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!ACommand) return E_POINTER;
        // Skips the scheme lookup, so the default system's command is returned even when it will
        // be used on a URL.
        return FDefault->QueryInterface(ACommandID, ACommand);
    });
}
