/*
 * Wraps the shell namespace: nodes that pair a folder interface with item-identifier lists,
 * helpers that measure, join and cut such lists, and routines that turn lists or search paths into
 * names. A node keeps one list relative to its parent and one counted from the desktop; display
 * names come from the parent's folder with the first, parsing names from the desktop's folder with
 * the second. Nodes point back to their parent without owning it, so a parent must outlive its
 * children. The desktop node is shared by the whole process.
 */
#include "ZOL.Utils.Shell.h"

#include "OS.Shell.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Log.h"
#include "ZOL.Utils.Encodings.h"

#include <cstring>
#include <memory>

RTL_REGISTER_CLASS(TZOLShellFolder);
RTL_REGISTER_CLASS(TPIDLHelper);
RTL_REGISTER_CLASS(TZOLShellSearchPaths);

namespace {

// Attributes asked for a node.
constexpr Cardinal NodeAttributes = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR |
                                    SFGAO_STORAGEANCESTOR | SFGAO_STREAM | SFGAO_READONLY | SFGAO_LINK |
                                    SFGAO_STORAGE;

// Copies the bytes instead of dereferencing, because items are packed: after an item of 5 bytes
// the next size field starts at an odd address.
Word ItemSize(const Byte* AItem)
{
    Word Size;
    std::memcpy(&Size, AItem, sizeof(Size));
    return Size;
}

const Byte* Bytes(PCItemIDList AList)
{
    return reinterpret_cast<const Byte*>(AList);
}

// The size of a list that lies within ALimit bytes, with its terminator; 0 when it reaches past them.
Cardinal BoundedSize(const Byte* AList, size_t ALimit)
{
    // With item sizes 6 and 4 and then 0, Offset goes 0, 6, 10 and the result is 12. An item that
    // ends past ALimit stops the loop, which gives 0.
    size_t Offset = 0;
    while (Offset + sizeof(Word) <= ALimit) {
        const Word Size = ItemSize(AList + Offset);
        if (Size == 0) return Cardinal(Offset + sizeof(Word));
        if (Size < sizeof(Word)) return 0;
        Offset += Size;
    }
    return 0;
}

// The interface an object gave through a void** out-parameter, with its reference.
TInterfacePtr<IShellFolder> BindFolder(const std::function<HRESULT(void**)>& ACall)
{
    void* Object = nullptr;
    if (Failed(ACall(&Object)) || !Object) return nullptr;
    // Attach takes over the reference the call handed out; adding one more would keep the object
    // alive for good.
    return TInterfacePtr<IShellFolder>::Attach(static_cast<IShellFolder*>(Object));
}

// The attributes of AMask that the folder gives the item; 0 on failure.
Cardinal AttributesOf(const TInterfacePtr<IShellFolder>& AFolder, PCItemIDList AItem, Cardinal AMask)
{
    PCItemIDList Items[] = {AItem};
    return AFolder && Succeeded(AFolder->GetAttributesOf(1, Items, AMask)) ? AMask : 0;
}

TInterfacePtr<IShellFolder> DesktopFolder()
{
    TInterfacePtr<IShellFolder> Folder;
    OleCheck(SHGetDesktopFolder(Folder));
    return Folder;
}

} // namespace

// TZOLShellFolder

TZOLShellFolder::TZOLShellFolder()
{
    FPIDL = TPIDLHelper::DesktopPIDL();
    FFullPIDL = TPIDLHelper::Copy(FPIDL);
    FShellFolder = DesktopFolder();
}

// Copies APIDL twice, once alone and once behind the parent's full list, so the caller may free it
// afterwards, as EnumChildren does. The folder interface is tried in several ways, each only when
// the one before gave nothing; failures are not reported, so users of the node must test
// ShellFolder().
TZOLShellFolder::TZOLShellFolder(TZOLShellFolder* AParent, PCItemIDList APIDL)
    : FFullPIDL(TPIDLHelper::Concat(AParent->FFullPIDL, APIDL)), FParent(AParent),
      FPIDL(TPIDLHelper::Copy(APIDL))
{
    const TInterfacePtr<IShellFolder>& Folder = AParent->FShellFolder;
    PCItemIDList Items[] = {APIDL};
    if (Folder) {
        FShellFolder = BindFolder(
            [&](void** AObject) { return Folder->BindToObject(APIDL, IShellFolder::IID, AObject); });
        if (!FShellFolder)
            FShellFolder = BindFolder(
                [&](void** AObject) { return Folder->GetUIObjectOf(1, Items, IShellFolder::IID, AObject); });
        if (!FShellFolder)
            FShellFolder = BindFolder(
                [&](void** AObject) { return Folder->CreateViewObject(IShellFolder::IID, AObject); });
    }
    // Also reached when the parent has no folder. SHGetDesktopFolder is called directly because
    // DesktopFolder would raise, while this constructor shows failure by leaving FShellFolder
    // empty.
    if (!FShellFolder) {
        TInterfacePtr<IShellFolder> Desktop;
        if (Succeeded(SHGetDesktopFolder(Desktop)))
            FShellFolder = BindFolder(
                [&](void** AObject) { return Desktop->BindToObject(APIDL, IShellFolder::IID, AObject); });
    }
}

// Both lists are the absolute one and FParent stays null, so ParentShellFolder answers with the
// desktop, the folder to which FPIDL is then relative.
TZOLShellFolder::TZOLShellFolder(PCItemIDList AFullPIDL)
    : FFullPIDL(TPIDLHelper::Copy(AFullPIDL)), FPIDL(TPIDLHelper::Copy(AFullPIDL))
{
    const TInterfacePtr<IShellFolder> Desktop = DesktopFolder();
    void* Object = nullptr;
    const HRESULT Result = Desktop->BindToObject(AFullPIDL, IShellFolder::IID, &Object);
    if (Failed(Result)) {
        // A constructor that throws gets no destructor call, so the lists have to be freed before
        // OleCheck raises.
        TPIDLHelper::Free(FFullPIDL);
        TPIDLHelper::Free(FPIDL);
        OleCheck(Result);
    }
    FShellFolder = TInterfacePtr<IShellFolder>::Attach(static_cast<IShellFolder*>(Object));
}

TZOLShellFolder::~TZOLShellFolder()
{
    TPIDLHelper::Free(FFullPIDL);
    TPIDLHelper::Free(FPIDL);
    delete FLibrarySources;
}

// First calls from several threads still make one node, as the language guards local statics; when
// the constructor raises, the next call tries again. Callers must not delete the node.
TZOLShellFolder* TZOLShellFolder::Desktop()
{
    static const std::unique_ptr<TZOLShellFolder> Node(TZOLShellFolder::Create());
    return Node.get();
}

TInterfacePtr<IShellFolder> TZOLShellFolder::ParentShellFolder() const
{
    return FParent ? FParent->FShellFolder : Desktop()->FShellFolder;
}

Cardinal TZOLShellFolder::GetAttributes() const
{
    return AttributesOf(ParentShellFolder(), FPIDL, NodeAttributes);
}

bool TZOLShellFolder::IsFileSystemFolder() const
{
    const Cardinal Attributes = GetAttributes();
    // A compressed archive shows as a folder that is also a stream.
    return (Attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)) != 0 &&
           (Attributes & (SFGAO_FOLDER | SFGAO_STREAM)) != (SFGAO_FOLDER | SFGAO_STREAM);
}

bool TZOLShellFolder::HasSubFolders() const
{
    return (AttributesOf(ParentShellFolder(), FPIDL, SFGAO_HASSUBFOLDER) & SFGAO_HASSUBFOLDER) != 0;
}

UnicodeString TZOLShellFolder::DisplayName() const
{
    return TPIDLHelper::GetDisplayName(ParentShellFolder().get(), FPIDL, SHGDN_INFOLDER);
}

UnicodeString TZOLShellFolder::ParsingName() const
{
    return TPIDLHelper::GetDisplayName(Desktop()->FShellFolder.get(), FFullPIDL, SHGDN_FORPARSING);
}

UnicodeString TZOLShellFolder::Path() const
{
    return GetAttributes() & SFGAO_FILESYSTEM ? ParsingName() : UnicodeString();
}

// The list is kept even when it stays empty, so the shell is asked once per node and the result is
// not null. It remains the node's property; callers must not delete it.
TZOLStringList* TZOLShellFolder::GetLibrarySources()
{
    if (FLibrarySources) return FLibrarySources;
    FLibrarySources = TZOLStringList::Create();
    // A library shows as something that holds file-system items without being one:
    // SFGAO_FILESYSANCESTOR set, SFGAO_FILESYSTEM clear.
    const Cardinal Attributes = GetAttributes();
    if (FParent && (Attributes & SFGAO_FILESYSANCESTOR) && !(Attributes & SFGAO_FILESYSTEM))
        zoShellEnumLibraryFolders(ParsingName(),
                                  [this](const UnicodeString& AFolder) { FLibrarySources->Add(AFolder); });
    return FLibrarySources;
}

bool TZOLShellFolder::HasLibrarySources()
{
    return GetLibrarySources()->Count() > 0;
}

void TZOLShellFolder::EnumChildren(HWND /*AWindow*/, bool AIncludeHidden,
                                   const TZOLShellEnumProc& AProc) const
{
    if (!FShellFolder) return;
    const Cardinal Flags = SHCONTF_FOLDERS | (AIncludeHidden ? SHCONTF_INCLUDEHIDDEN : 0);
    TInterfacePtr<IEnumIDList> Enum;
    if (Failed(FShellFolder->EnumObjects(Flags, Enum)) || !Enum) return;
    PItemIDList Item = nullptr;
    Cardinal Fetched = 0;
    // Next answers S_FALSE, also a success code, when the items run out, so the loop compares with
    // S_OK instead of using Succeeded.
    while (Enum->Next(1, &Item, &Fetched) == S_OK) {
        if (Fetched == 0 || !Item) continue;
        // The guard frees the item even when AProc throws; AProc has to copy what it wants to
        // keep.
        const std::unique_ptr<ITEMIDLIST, void (*)(ITEMIDLIST*)> Owned(
            Item, [](ITEMIDLIST* AList) { ILFree(AList); });
        AProc(Item);
    }
}

bool TZOLShellFolder::GetUIObjectOf(HWND /*AWindow*/, const TGUID& AIID, void** AObject) const
{
    PCItemIDList Items[] = {FPIDL};
    return FShellFolder && Succeeded(FShellFolder->GetUIObjectOf(1, Items, AIID, AObject));
}

SmallInt TZOLShellFolder::CompareIDs(PCItemIDList AFirst, PCItemIDList ASecond) const
{
    const TInterfacePtr<IShellFolder> Folder = ParentShellFolder();
    // The order is the signed low half of the result: 0xFFFF has to become -1, not 65535. Without
    // a folder any two lists compare as equal.
    return Folder ? SmallInt(Word(Folder->CompareIDs(0, AFirst, ASecond) & 0xFFFF)) : 0;
}

// TPIDLHelper

Cardinal TPIDLHelper::GetSize(PCItemIDList AList)
{
    // Walks to the terminator without a limit, so a list taken from a stream must pass BoundedSize
    // first. Items of 6 and 4 bytes give 10 + 2 = 12; an empty list gives 2.
    if (!AList) return 0;
    Cardinal Size = 0;
    for (const Byte* Item = Bytes(AList); ItemSize(Item) != 0; Item += ItemSize(Item))
        Size += ItemSize(Item);
    return Size + sizeof(Word);
}

PItemIDList TPIDLHelper::Alloc(Cardinal ASize)
{
    TInterfacePtr<IMalloc> Malloc;
    OleCheck(SHGetMalloc(Malloc));
    void* Block = Malloc->Alloc(ASize);
    // Concat relies on the zero fill for its terminator when the second list is missing.
    if (Block) std::memset(Block, 0, ASize);
    return static_cast<PItemIDList>(Block);
}

PItemIDList TPIDLHelper::Copy(PCItemIDList AList)
{
    const Cardinal Size = GetSize(AList);
    PItemIDList Result = Alloc(Size);
    if (Result && Size > 0) std::memcpy(Result, AList, Size);
    return Result;
}

PItemIDList TPIDLHelper::Concat(PCItemIDList AFirst, PCItemIDList ASecond)
{
    if (!AFirst) return Copy(ASecond);
    // The first list's terminator is dropped, or readers would stop before the second list. Lists
    // of 12 and 8 bytes join to 10 + 8 = 18; without a second list 2 bytes are reserved for the
    // terminator.
    const Cardinal FirstSize = GetSize(AFirst) - sizeof(Word);
    const Cardinal SecondSize = GetSize(ASecond);
    PItemIDList Result = Alloc(FirstSize + std::max<Cardinal>(SecondSize, sizeof(Word)));
    if (!Result) return nullptr;
    std::memcpy(Result, AFirst, FirstSize);
    if (SecondSize > 0) std::memcpy(reinterpret_cast<Byte*>(Result) + FirstSize, ASecond, SecondSize);
    return Result;
}

PItemIDList TPIDLHelper::CopyParent(PCItemIDList AList)
{
    if (!AList || AList->mkid.cb == 0) return nullptr;
    PItemIDList Result = Copy(AList);
    // Last stops at the item that the terminator follows, and a zero size is written over it. With
    // items of 6 and 4 bytes Last moves from 0 to 6 and the copy then measures 8 bytes. A list of
    // one item becomes an empty list, not null.
    Byte* Last = reinterpret_cast<Byte*>(Result);
    while (ItemSize(Last + ItemSize(Last)) != 0)
        Last += ItemSize(Last);
    std::memset(Last, 0, sizeof(Word));
    return Result;
}

void TPIDLHelper::Free(PItemIDList& AList)
{
    if (AList) CoTaskMemFree(AList);
    AList = nullptr;
}

PItemIDList TPIDLHelper::DesktopPIDL()
{
    PItemIDList List = nullptr;
    OleCheck(SHGetSpecialFolderLocation(CSIDL_DESKTOP, List));
    return List;
}

UnicodeString TPIDLHelper::GetDisplayName(IShellFolder* AFolder, PCItemIDList AList, Cardinal AFlags)
{
    STRRET Name{};
    if (!AFolder || Failed(AFolder->GetDisplayNameOf(AList, AFlags, Name))) return {};
    return StrRetToString(Name, AList);
}

UnicodeString TPIDLHelper::StrRetToString(STRRET& AStrRet, PCItemIDList AList)
{
    UnicodeString Result;
    switch (AStrRet.uType) {
    case STRRET_WSTR:
        if (AStrRet.pOleStr) Result = AStrRet.pOleStr;
        CoTaskMemFree(AStrRet.pOleStr);
        AStrRet.pOleStr = nullptr;
        break;
    case STRRET_CSTR:
        Result = zoStringFromAnsiString(
            std::string_view(AStrRet.cStr, strnlen(AStrRet.cStr, sizeof(AStrRet.cStr))));
        break;
    case STRRET_OFFSET:
        // The offset counts from the start of the list and must fall in its first item: with a
        // size of 20 and an offset of 4, the remaining 16 bytes are taken.
        if (AList && AStrRet.uOffset < AList->mkid.cb)
            Result = zoStringFromAnsiString(
                std::string_view(reinterpret_cast<const char*>(Bytes(AList) + AStrRet.uOffset),
                                 AList->mkid.cb - AStrRet.uOffset));
        break;
    default:
        break;
    }
    if (Result.size() > 1 && Result[0] == u'?' && Result[1] >= u'0' && Result[1] <= u'9')
        std::erase(Result, u'?');
    return Result;
}

// Routines

PItemIDList zoShellParseDisplayName(HWND /*AWindow*/, const UnicodeString& APath)
{
    const UnicodeString Path = zoShellIsLibraryPath(APath) ? APath : zoIncludeTrailingPathDelimiter(APath);
    PItemIDList List = nullptr;
    TInterfacePtr<IShellFolder> Desktop;
    if (Succeeded(SHGetDesktopFolder(Desktop)) && Succeeded(Desktop->ParseDisplayName(Path, List)))
        return List;
    zoLogWriteFormat(zoGetLogFileName(), u"Shell", u"ParseDisplayName(%s) failed", {APath});
    return nullptr;
}

bool zoShellReadIDListArray(TCustomMemoryStream* AStream, TZOLStringList*& AList)
{
    AList = nullptr;
    const Byte* Block = static_cast<const Byte*>(AStream->Memory());
    const Int64 BlockSize = AStream->GetSize();
    // The block holds the item count, then Count + 1 offsets of 4 bytes: the parent's and one per
    // item. For 2 items that is 4 + 12 = 16 bytes. Offsets count from the start of the block but
    // the reads go from the current position, so the stream must stand at its start.
    Integer Count = 0;
    if (AStream->Read(&Count, sizeof(Count)) != sizeof(Count) || Count <= 0) return false;
    std::vector<Cardinal> Offsets(size_t(Count) + 1);
    const Int64 OffsetBytes = Int64(Offsets.size()) * Int64(sizeof(Cardinal));
    if (OffsetBytes > BlockSize || AStream->Read(Offsets.data(), OffsetBytes) != OffsetBytes) return false;
    // The list at an offset, or none when it does not lie within the block.
    auto ListAt = [&](Cardinal AOffset) -> PCItemIDList {
        if (AOffset >= BlockSize || BoundedSize(Block + AOffset, size_t(BlockSize - AOffset)) == 0)
            return nullptr;
        return reinterpret_cast<PCItemIDList>(Block + AOffset);
    };
    PCItemIDList ParentList = ListAt(Offsets[0]);
    if (!ParentList) return false;
    // The parent's list is absolute, so the node is made as a child of the desktop; a failed
    // binding shows only as a missing folder.
    const std::unique_ptr<TZOLShellFolder> Parent(
        TZOLShellFolder::Create(TZOLShellFolder::Desktop(), ParentList));
    if (!Parent->ShellFolder()) return false;
    for (Integer I = 1; I <= Count; ++I) {
        PCItemIDList Item = ListAt(Offsets[size_t(I)]);
        // An item that reaches outside the block is skipped, whereas a bad parent list ends the
        // whole read.
        if (!Item) continue;
        const UnicodeString Name =
            TPIDLHelper::GetDisplayName(Parent->ShellFolder().get(), Item, SHGDN_FORPARSING);
        if (Name.empty()) continue;
        // Made with the first name, so a false result comes with a null AList and nothing to free;
        // otherwise the caller owns the list.
        if (!AList) {
            AList = TZOLStringList::Create();
            AList->SetCapacity(Count - I + 1);
        }
        AList->Add(zoRemoveLongPathPrefix(Name));
    }
    return AList != nullptr;
}

bool zoShellIsLibraryPath(UnicodeStringView AText)
{
    return AText.find(u"::") != UnicodeStringView::npos;
}

bool zoShellEnumLibraryFolders(const UnicodeString& /*AName*/, const TZOLStringEnumProc& /*AProc*/)
{
    return false;
}

void zoShellExpandPath(const UnicodeString& APath, const TZOLStringEnumProc& AProc)
{
    // A library path yields nothing as long as zoShellEnumLibraryFolders reports no folders, so
    // GetPaths then leaves it out.
    if (APath.empty()) return;
    if (!zoShellIsLibraryPath(APath))
        AProc(APath);
    else
        zoShellEnumLibraryFolders(APath, AProc);
}

// TZOLShellSearchPaths

TZOLStringList* TZOLShellSearchPaths::GetPaths() const
{
    TZOLStringList* Result = TZOLStringList::Create();
    Result->SetCapacity(GetCount());
    for (Integer I = 0; I < GetCount(); ++I)
        zoShellExpandPath(GetPath(I), [Result](const UnicodeString& AFolder) { Result->Add(AFolder); });
    return Result;
}
