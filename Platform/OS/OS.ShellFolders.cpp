/*
 * Turns packed item-identifier lists into file-system paths and back, and serves the shell's
 * folder interface on top of that. A list given to a folder is unpacked by ReadList, then PathsOf
 * checks its items step by step and builds a path for each; the folder methods work on those
 * paths, and MakeList packs what they hand out. Folder objects hold a path and a flag but no
 * cached content: places, bookmarks, mounts and directories are read again on each call that needs
 * them, so a list can outlive the thing it names. The exported functions at the end mostly start
 * from a fresh root folder.
 */
#include "OS.ShellFolders.h"

#include "OS.Shell.h"
#include "OS.XDG.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Items and lists

struct TItem
{
    Byte Kind = 0;
    UnicodeString Name;
};

// Also the smallest valid cb: the Quick Access item has no name and is exactly this long.
constexpr size_t ItemHeaderSize = 4;

Word ItemSize(const Byte* AItem)
{
    // Copied out instead of read through a Word pointer, because a caller's list is a plain byte
    // block that need not be aligned.
    Word Size;
    std::memcpy(&Size, AItem, sizeof(Size));
    return Size;
}

// Accepts a name that is one step below its folder. A "/" or ".." inside an item would let a list
// name something outside the folder it hangs under, and U+0000 would cut the path short at the
// c_str() of the system calls.
bool ValidEntryName(const UnicodeString& AName)
{
    return !AName.empty() && AName != u"." && AName != u".." && AName.find(u'/') == UnicodeString::npos &&
           AName.find(u'\0') == UnicodeString::npos;
}

// The items of a list; false for a malformed item.
bool ReadList(PCItemIDList AList, std::vector<TItem>& AItems)
{
    // A null pointer is malformed here, not empty: the empty list is a block that holds just the
    // final cb of 0.
    if (!AList) return false;
    // A list carries no total length, so the walk depends on the closing cb of 0 that MakeList
    // writes.
    for (const Byte* Item = reinterpret_cast<const Byte*>(AList); ItemSize(Item) != 0;
         Item += ItemSize(Item)) {
        const Word Size = ItemSize(Item);
        // Must come before the subtraction below is used: a cb of 1 to 3 would wrap around, and an
        // odd rest is no whole number of UTF-16 units. A cb of 12 gives (12 - 4) / 2 = 4
        // characters. Items read before a malformed one stay in AItems, so callers drop the vector
        // on false.
        if (Size < ItemHeaderSize || (Size - ItemHeaderSize) % 2) return false;
        TItem& Read = AItems.emplace_back();
        Read.Kind = Item[2];
        Read.Name.resize((Size - ItemHeaderSize) / 2);
        std::memcpy(Read.Name.data(), Item + ItemHeaderSize, Size - ItemHeaderSize);
    }
    return true;
}

// Packs the items into one block that the receiver frees with ILFree or CoTaskMemFree. One entry
// named "Docs" takes 4 + 8 = 12 bytes, its cb, and the block is 14 bytes with the end mark. No
// items give the 2-byte empty list, which is the root's own.
PItemIDList MakeList(const std::vector<TItem>& AItems)
{
    size_t Size = sizeof(Word);
    for (const TItem& Item : AItems)
        Size += ItemHeaderSize + Item.Name.size() * sizeof(Char);
    Byte* Block = static_cast<Byte*>(CoTaskMemAlloc(Size));
    // Supplies the zero byte at offset 3 of each item and the closing cb of 0, neither of which is
    // written below.
    std::memset(Block, 0, Size);
    Byte* P = Block;
    for (const TItem& Item : AItems) {
        const Word ItemBytes = Word(ItemHeaderSize + Item.Name.size() * sizeof(Char));
        std::memcpy(P, &ItemBytes, sizeof(ItemBytes));
        P[2] = Item.Kind;
        std::memcpy(P + ItemHeaderSize, Item.Name.data(), Item.Name.size() * sizeof(Char));
        P += ItemBytes;
    }
    return reinterpret_cast<PItemIDList>(Block);
}

// Names and paths

UnicodeString JoinPath(const UnicodeString& AFolder, const UnicodeString& AName)
{
    // The root already ends in "/", so "usr" below it becomes "/usr" and not "//usr", which would
    // fail the text comparisons of paths made elsewhere.
    return AFolder == u"/" ? u"/" + AName : AFolder + u"/" + AName;
}

UnicodeString BaseName(const UnicodeString& APath)
{
    // Without a "/" rfind returns npos, and npos + 1 wraps to 0, so the whole text is the name.
    return APath == u"/" ? APath : APath.substr(APath.rfind(u'/') + 1);
}

// Follows links, so IsFolder holds for a link to a folder and fails for a link whose target is
// gone.
bool StatPath(const UnicodeString& APath, struct stat& AStatus)
{
    return stat(UTF8Encode(APath).c_str(), &AStatus) == 0;
}

bool IsFolder(const UnicodeString& APath)
{
    struct stat Status
    {};
    return StatPath(APath, Status) && S_ISDIR(Status.st_mode);
}

// Looks at the link itself, so a link with a missing target exists here although StatPath fails on
// it. Parsing and the error choices below rely on that difference.
bool Exists(const UnicodeString& APath)
{
    struct stat Status
    {};
    return lstat(UTF8Encode(APath).c_str(), &Status) == 0;
}

// Places

struct TPlace
{
    Byte Kind;
    UnicodeString Path;
};

std::vector<TPlace> Places()
{
    const UnicodeString Home = XDGHomeFolder();
    // The home folder goes in first and without the IsFolder test, so it is listed even when it is
    // missing.
    std::vector<TPlace> Result{{ShellItemHome, Home}};
    auto Add = [&](Byte AKind, const UnicodeString& APath) {
        // The first kind to claim a path keeps it: a user folder set to the home folder is
        // dropped, and a volume mounted on a user folder stays a user folder. One path therefore
        // has one kind, and with it one list.
        const bool Known =
            std::any_of(Result.begin(), Result.end(), [&](const TPlace& P) { return P.Path == APath; });
        if (!Known && IsFolder(APath)) Result.push_back({AKind, APath});
    };
    for (const TXDGUserDirectory Directory : XDGUserDirectories)
        Add(ShellItemUserFolder, XDGUserDirectory(Directory));
    Add(ShellItemFileSystem, u"/");
    for (const UnicodeString& Volume : ShellVolumes())
        Add(ShellItemVolume, Volume);
    return Result;
}

// The GTK bookmarks: "file://" URIs, each followed by an optional label.
struct TBookmark
{
    UnicodeString Path;
    UnicodeString Label;
};

std::string BookmarksFile()
{
    return UTF8Encode(XDGConfigHome()) + "/gtk-3.0/bookmarks";
}

std::string DecodeUri(std::string_view AText)
{
    std::string Result;
    for (size_t I = 0; I < AText.size(); ++I) {
        // A "%" without two hex digits after it is kept as it stands. The casts are needed because
        // isxdigit is undefined for negative char values, which UTF-8 bytes can be.
        if (AText[I] == '%' && I + 2 < AText.size() && std::isxdigit((unsigned char)AText[I + 1]) &&
            std::isxdigit((unsigned char)AText[I + 2])) {
            // Yields single bytes, not characters: "%C3%A9" becomes two bytes that are one
            // character only after the caller's UTF8ToString.
            Result += char(std::stoi(std::string(AText.substr(I + 1, 2)), nullptr, 16));
            I += 2;
        } else {
            Result += AText[I];
        }
    }
    return Result;
}

// The bookmarked folders that exist, each once.
std::vector<TBookmark> Bookmarks()
{
    std::vector<TBookmark> Result;
    std::ifstream File(BookmarksFile());
    for (std::string Line; std::getline(File, Line);) {
        if (!Line.starts_with("file://")) continue;
        const size_t Blank = Line.find(' ');
        UnicodeString Path = UTF8ToString(DecodeUri(std::string_view(Line).substr(7, Blank == std::string::npos ? std::string::npos : Blank - 7)));
        // Bookmarks are compared as text with the paths in lists, so "/mnt/data/" and "/mnt/data"
        // have to become the same; a lone "/" is kept.
        while (Path.size() > 1 && Path.back() == u'/')
            Path.pop_back();
        const UnicodeString Label = Blank == std::string::npos ? UnicodeString() : UTF8ToString(Line.substr(Blank + 1));
        const bool Known = std::any_of(Result.begin(), Result.end(), [&](const TBookmark& B) { return B.Path == Path; });
        if (!Known && Path.starts_with(u'/') && IsFolder(Path)) Result.push_back({Path, Label});
    }
    return Result;
}

// Relies on the kinds 1 to 4 being consecutive. Quick Access (5) and bookmarks (6) lie outside,
// because they are not places of the root.
bool IsPlaceKind(Byte AKind)
{
    return AKind >= ShellItemHome && AKind <= ShellItemVolume;
}

UnicodeString PlaceName(const TItem& AItem)
{
    switch (AItem.Kind) {
    case ShellItemHome:
        return u"Home";
    case ShellItemFileSystem:
        return u"File System";
    case ShellItemQuickAccess:
        return u"Quick Access";
    case ShellItemBookmark:
        // The item holds just the path, so the label is looked up in the bookmarks file each time;
        // a bookmark removed since, or one without a label, shows its folder's name.
        for (const TBookmark& Bookmark : Bookmarks())
            if (Bookmark.Path == AItem.Name && !Bookmark.Label.empty()) return Bookmark.Label;
        return BaseName(AItem.Name);
    default:
        return BaseName(AItem.Name);
    }
}

// Attributes of the namespace's root.
constexpr Cardinal RootAttributes =
    SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_STORAGEANCESTOR | SFGAO_HASSUBFOLDER;

// Stops at the first subfolder, hidden ones included. A folder that cannot be opened counts as
// having none.
bool HasSubFolder(const UnicodeString& APath)
{
    DIR* Folder = opendir(UTF8Encode(APath).c_str());
    if (!Folder) return false;
    bool Found = false;
    while (const dirent* Entry = readdir(Folder)) {
        const std::string_view Name = Entry->d_name;
        if (Name == "." || Name == "..") continue;
        // The entry type from readdir spares a stat for most entries. Links need one to see their
        // target, and DT_UNKNOWN comes from file systems that do not report types.
        if (Entry->d_type == DT_DIR || ((Entry->d_type == DT_LNK || Entry->d_type == DT_UNKNOWN) &&
                                        IsFolder(JoinPath(APath, UTF8ToString(Name))))) {
            Found = true;
            break;
        }
    }
    closedir(Folder);
    return Found;
}

// 0 for a path that does not exist.
Cardinal PathAttributes(const UnicodeString& APath, Cardinal AMask)
{
    struct stat Status
    {};
    if (!StatPath(APath, Status)) return 0;
    const std::string Native = UTF8Encode(APath);
    Cardinal Result = SFGAO_FILESYSTEM;
    if (S_ISDIR(Status.st_mode))
        Result |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_STORAGEANCESTOR | SFGAO_STORAGE;
    else
        Result |= SFGAO_STREAM;
    if (access(Native.c_str(), W_OK) != 0) Result |= SFGAO_READONLY;
    struct stat LinkStatus
    {};
    // Needs its own lstat, as the status above is that of the link's target.
    if (lstat(Native.c_str(), &LinkStatus) == 0 && S_ISLNK(LinkStatus.st_mode)) Result |= SFGAO_LINK;
    if (BaseName(APath).starts_with(u'.')) Result |= SFGAO_HIDDEN;
    // Reads the directory, so it is done only when the caller asked for this attribute.
    if ((AMask & SFGAO_HASSUBFOLDER) && S_ISDIR(Status.st_mode) && HasSubFolder(APath))
        Result |= SFGAO_HASSUBFOLDER;
    // A result of 0 can also mean that the item has none of the attributes asked for;
    // GetAttributesOf tells that from a missing path with Exists.
    return Result & AMask;
}

// The enumeration

class TEnumIDList final : public TImplements<TInterfacedObject, IEnumIDList>
{
    RTL_CLASS_INLINE(TEnumIDList, TInterfacedObject)
public:
    // Takes a finished snapshot: changes to the folder after EnumObjects do not show up in the
    // enumeration.
    explicit TEnumIDList(std::vector<TItem> AItems) : FItems(std::move(AItems)) {}

    HRESULT Next(Cardinal ACount, PItemIDList* AItems, Cardinal* AFetched) override
    {
        Cardinal Fetched = 0;
        for (; Fetched < ACount && FNext < FItems.size(); ++Fetched)
            AItems[Fetched] = MakeList({FItems[FNext++]});
        if (AFetched) *AFetched = Fetched;
        // S_FALSE can still come with items, so a caller has to use AFetched. Five items fetched
        // three at a time give 3 with S_OK, then 2 with S_FALSE; six give S_OK twice, then 0 with
        // S_FALSE.
        return Fetched == ACount ? S_OK : S_FALSE;
    }

private:
    std::vector<TItem> FItems;
    size_t FNext = 0;
};

// The folders

HRESULT HandOut(IInterface* AObject, void** AResult)
{
    // The raw pointer carries no ownership by itself, so this reference is the receiver's, who has
    // to release it.
    AObject->_AddRef();
    *AResult = AObject;
    return S_OK;
}

// The root when FPath is empty, else the file-system folder at FPath.
class TNamespaceFolder final : public TImplements<TInterfacedObject, IShellFolder>
{
    RTL_CLASS_INLINE(TNamespaceFolder, TInterfacedObject)
public:
    explicit TNamespaceFolder(UnicodeString APath, bool AQuickAccess = false)
        : FPath(std::move(APath)), FQuickAccess(AQuickAccess)
    {}

    HRESULT ParseDisplayName(UnicodeStringView ADisplayName, PItemIDList& AList) override;
    HRESULT EnumObjects(Cardinal AFlags, TInterfacePtr<IEnumIDList>& AEnum) override;
    HRESULT BindToObject(PCItemIDList AList, const TGUID& AIID, void** AObject) override;
    HRESULT CompareIDs(NativeInt AColumn, PCItemIDList AFirst, PCItemIDList ASecond) override;
    HRESULT CreateViewObject(const TGUID& AIID, void** AObject) override;
    HRESULT GetAttributesOf(Cardinal ACount, const PCItemIDList* AItems, Cardinal& AAttributes) override;
    HRESULT GetUIObjectOf(Cardinal ACount, const PCItemIDList* AItems, const TGUID& AIID,
                          void** AObject) override;
    HRESULT GetDisplayNameOf(PCItemIDList AList, Cardinal AFlags, STRRET& AName) override;

private:
    // Quick Access has an empty path too, so the path alone does not tell the root.
    [[nodiscard]] bool IsRoot() const { return FPath.empty() && !FQuickAccess; }
    // The path of each item of a relative list, in order; false for a malformed list.
    [[nodiscard]] bool PathsOf(PCItemIDList AList, std::vector<TItem>& AItems,
                               std::vector<UnicodeString>& APaths) const;
    [[nodiscard]] UnicodeString DisplayName(const std::vector<TItem>& AItems) const;

    UnicodeString FPath;
    // The folder of the bookmarks, whose children are named by their absolute paths.
    bool FQuickAccess;
};

// Fills one path per item, so that items and paths can share an index, as CompareIDs does. From
// the root, home "/home/user" followed by the entries "src" and "a.txt" gives "/home/user",
// "/home/user/src" and "/home/user/src/a.txt". It works on the text alone and does not ask whether
// anything exists; after false both vectors may be partly filled.
bool TNamespaceFolder::PathsOf(PCItemIDList AList, std::vector<TItem>& AItems,
                               std::vector<UnicodeString>& APaths) const
{
    if (!ReadList(AList, AItems)) return false;
    UnicodeString Path = FPath;
    // Quick Access stands for no path; a bookmark below it for its own.
    bool BookmarkNext = FQuickAccess;
    for (const TItem& Item : AItems) {
        // Accepted just as the first item of a list read from the root. It adds an empty path to
        // keep the indexes in step, and an empty last path is how BindToObject recognises Quick
        // Access.
        if (Path.empty() && Item.Kind == ShellItemQuickAccess && IsRoot() && APaths.empty()) {
            BookmarkNext = true;
            APaths.emplace_back();
            continue;
        }
        // Path is empty until a place or bookmark has supplied an absolute one. From then on, and
        // from the start in a file-system folder, an item has to be a plain entry, so a place in
        // the middle of a list is refused.
        if (Path.empty()) {
            const bool Known = BookmarkNext ? Item.Kind == ShellItemBookmark : IsPlaceKind(Item.Kind) && Item.Kind != ShellItemQuickAccess;
            if (!Known || !Item.Name.starts_with(u'/')) return false;
            BookmarkNext = false;
            Path = Item.Name;
        } else {
            if (Item.Kind != ShellItemEntry || !ValidEntryName(Item.Name)) return false;
            Path = JoinPath(Path, Item.Name);
        }
        APaths.push_back(Path);
    }
    return true;
}

UnicodeString TNamespaceFolder::DisplayName(const std::vector<TItem>& AItems) const
{
    if (AItems.empty()) return IsRoot() ? u"Computer" : BaseName(FPath);
    // The last item names the node. Places and bookmarks hold an absolute path as their name and
    // go through PlaceName; a folder entry's name is shown as it is.
    const Byte Kind = AItems.back().Kind;
    return IsPlaceKind(Kind) || Kind == ShellItemQuickAccess || Kind == ShellItemBookmark ? PlaceName(AItems.back())
                                                                                          : AItems.back().Name;
}

HRESULT TNamespaceFolder::ParseDisplayName(UnicodeStringView ADisplayName, PItemIDList& AList)
{
    AList = nullptr;
    UnicodeString Name(ADisplayName);
    while (Name.size() > 1 && Name.back() == u'/')
        Name.pop_back();
    std::vector<TItem> Items;
    UnicodeString Rest = Name;
    UnicodeString Path = FPath;
    if (IsRoot()) {
        if (Name.empty()) {
            AList = MakeList({});
            return S_OK;
        }
        if (Name == ShellQuickAccessName) {
            if (!Exists(UTF8ToString(BookmarksFile()))) return HResultFromError(ENOENT);
            AList = MakeList({{ShellItemQuickAccess, {}}});
            return S_OK;
        }
        if (!Name.starts_with(u'/')) return E_INVALIDARG;
        // The place that holds the path most closely.
        const TPlace* Best = nullptr;
        // Kept in a variable because Best points into it after the loop.
        const std::vector<TPlace> AllPlaces = Places();
        for (const TPlace& Place : AllPlaces) {
            // The added "/" makes the match end at a whole step: "/mnt/data" does not hold
            // "/mnt/data2".
            const bool Holds =
                Place.Path == u"/" || Name == Place.Path || Name.starts_with(Place.Path + u"/");
            // The longest path wins. "/home/user/Music/a.ogg" lies below "/", the home folder and
            // perhaps the music folder; with the last among the places, the list is that user
            // folder followed by the entry "a.ogg".
            if (Holds && (!Best || Place.Path.size() > Best->Path.size())) Best = &Place;
        }
        if (!Best) return HResultFromError(ENOENT);
        Items.push_back({Best->Kind, Best->Path});
        Path = Best->Path;
        // The + 1 skips the "/" after the place. When the name is the place itself, "/home/user"
        // of length 10, it would point to 11, where substr throws; the cap at 10 leaves an empty
        // rest and a list of one item.
        Rest = Name.substr(std::min(Best->Path == u"/" ? 1 : Best->Path.size() + 1, Name.size()));
    } else if (Name.starts_with(u'/')) {
        return E_INVALIDARG;
    }
    // Empty steps are skipped, so "a//b" reads as "a/b". The steps "." and ".." are refused, not
    // resolved.
    for (size_t Start = 0; Start < Rest.size();) {
        const size_t End = std::min(Rest.find(u'/', Start), Rest.size());
        const UnicodeString Step = Rest.substr(Start, End - Start);
        if (!Step.empty() && !ValidEntryName(Step)) return E_INVALIDARG;
        if (!Step.empty()) {
            Items.push_back({ShellItemEntry, Step});
            Path = JoinPath(Path, Step);
        }
        Start = End + 1;
    }
    // One test of the full path covers its steps too. It does not follow a final link, so a link
    // with a missing target can still be named.
    if (!Items.empty() && !Exists(Path)) return HResultFromError(ENOENT);
    AList = MakeList(Items);
    return S_OK;
}

HRESULT TNamespaceFolder::EnumObjects(Cardinal AFlags, TInterfacePtr<IEnumIDList>& AEnum)
{
    std::vector<TItem> Items;
    if (FQuickAccess) {
        // Bookmarks and places all count as folders, so asking for other items alone gives an
        // empty enumeration, not an error.
        if (AFlags & SHCONTF_FOLDERS)
            for (const TBookmark& Bookmark : Bookmarks())
                Items.push_back({ShellItemBookmark, Bookmark.Path});
    } else if (IsRoot()) {
        if (AFlags & SHCONTF_FOLDERS)
            for (const TPlace& Place : Places())
                Items.push_back({Place.Kind, Place.Path});
    } else {
        DIR* Folder = opendir(UTF8Encode(FPath).c_str());
        if (!Folder) return HResultFromError(errno);
        while (const dirent* Entry = readdir(Folder)) {
            const UnicodeString Name = UTF8ToString(Entry->d_name);
            if (Name == u"." || Name == u"..") continue;
            if (Name.starts_with(u'.') && !(AFlags & SHCONTF_INCLUDEHIDDEN)) continue;
            // Links count as what they lead to: one to a folder is listed with the folders, one
            // with a missing target with the other items.
            const Cardinal Wanted = IsFolder(JoinPath(FPath, Name)) ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS;
            if (AFlags & Wanted) Items.push_back({ShellItemEntry, Name});
        }
        closedir(Folder);
    }
    AEnum = TEnumIDList::Create(std::move(Items));
    return S_OK;
}

HRESULT TNamespaceFolder::BindToObject(PCItemIDList AList, const TGUID& AIID, void** AObject)
{
    *AObject = nullptr;
    if (AIID != IShellFolder::IID) return E_NOINTERFACE;
    std::vector<TItem> Items;
    std::vector<UnicodeString> Paths;
    // An empty list names this folder itself and is refused, as binding is for folders below it.
    if (!PathsOf(AList, Items, Paths) || Paths.empty()) return E_INVALIDARG;
    if (Paths.back().empty()) return HandOut(static_cast<IShellFolder*>(TNamespaceFolder::Create(u"", true)), AObject);
    if (!Exists(Paths.back())) return HResultFromError(ENOENT);
    // Reached by links with a missing target too, since Exists accepts them: they report ENOTDIR,
    // not ENOENT.
    if (!IsFolder(Paths.back())) return HResultFromError(ENOTDIR);
    return HandOut(static_cast<IShellFolder*>(TNamespaceFolder::Create(Paths.back())), AObject);
}

HRESULT TNamespaceFolder::CompareIDs(NativeInt /*AColumn*/, PCItemIDList AFirst, PCItemIDList ASecond)
{
    std::vector<TItem> First, Second;
    std::vector<UnicodeString> FirstPaths, SecondPaths;
    if (!PathsOf(AFirst, First, FirstPaths) || !PathsOf(ASecond, Second, SecondPaths)) return E_INVALIDARG;
    int Order = 0;
    // Compares level by level, and the first level that differs decides.
    for (size_t I = 0; Order == 0 && I < std::min(First.size(), Second.size()); ++I) {
        if (IsRoot() && I == 0) {
            // The numbers of the kinds ascend in the order in which Places lists them.
            Order = First[0].Kind < Second[0].Kind ? -1 : First[0].Kind > Second[0].Kind ? 1 : 0;
        } else if (FQuickAccess && I == 0) {
            // The bookmarks in the file's order.
            const std::vector<TBookmark> All = Bookmarks();
            const auto Position = [&](const UnicodeString& APath) {
                // A path no longer bookmarked gets the position past the last one and sorts behind
                // the bookmarks; two such paths tie and are ordered by name.
                return std::find_if(All.begin(), All.end(), [&](const TBookmark& B) { return B.Path == APath; }) -
                       All.begin();
            };
            const auto A = Position(First[0].Name), B = Position(Second[0].Name);
            Order = A < B ? -1 : A > B ? 1 : 0;
        } else {
            const bool FirstFolder = IsFolder(FirstPaths[I]), SecondFolder = IsFolder(SecondPaths[I]);
            Order = FirstFolder == SecondFolder ? 0 : FirstFolder ? -1 : 1;
        }
        if (Order == 0) Order = CompareText(First[I].Name, Second[I].Name);
        // Separates names that differ only in case, such as "Readme" and "README", which would
        // otherwise compare as the same item.
        if (Order == 0) Order = CompareStr(First[I].Name, Second[I].Name);
    }
    // When one list is the beginning of the other, the shorter comes first: a folder before its
    // contents.
    if (Order == 0) Order = First.size() < Second.size() ? -1 : First.size() > Second.size() ? 1 : 0;
    // Confined to the low 16 bits so that a negative order is not a failure code: -1 becomes
    // 0x0000FFFF, which is positive as an HRESULT, while E_INVALIDARG is negative. The caller
    // reads the order back by casting the low word to SmallInt.
    return HRESULT(Word(SmallInt(Order)));
}

HRESULT TNamespaceFolder::CreateViewObject(const TGUID& /*AIID*/, void** AObject)
{
    *AObject = nullptr;
    return E_NOINTERFACE;
}

HRESULT TNamespaceFolder::GetAttributesOf(Cardinal ACount, const PCItemIDList* AItems, Cardinal& AAttributes)
{
    const Cardinal Mask = AAttributes;
    // Starts with all that was asked for and loses what an item lacks: a folder and a file asked
    // for SFGAO_FOLDER and SFGAO_FILESYSTEM leave the latter. With no items the request comes back
    // unchanged, as it does on failure.
    Cardinal Common = Mask;
    for (Cardinal I = 0; I < ACount; ++I) {
        std::vector<TItem> Items;
        std::vector<UnicodeString> Paths;
        if (!PathsOf(AItems[I], Items, Paths)) return E_INVALIDARG;
        // An empty list asks about this folder itself. The path is then empty for the root and
        // Quick Access, which have fixed attributes.
        const UnicodeString& Path = Paths.empty() ? FPath : Paths.back();
        const Cardinal Attributes = Path.empty() ? RootAttributes & Mask : PathAttributes(Path, Mask);
        if (Attributes == 0 && !Path.empty() && !Exists(Path)) return HResultFromError(ENOENT);
        Common &= Attributes;
    }
    AAttributes = Common;
    return S_OK;
}

HRESULT TNamespaceFolder::GetUIObjectOf(Cardinal /*ACount*/, const PCItemIDList* /*AItems*/,
                                        const TGUID& /*AIID*/, void** AObject)
{
    *AObject = nullptr;
    return E_NOINTERFACE;
}

HRESULT TNamespaceFolder::GetDisplayNameOf(PCItemIDList AList, Cardinal AFlags, STRRET& AName)
{
    std::vector<TItem> Items;
    std::vector<UnicodeString> Paths;
    if (!PathsOf(AList, Items, Paths)) return E_INVALIDARG;
    // SHGDN_INFOLDER overrides SHGDN_FORPARSING: with both set, the text is the display name and
    // not a path.
    const bool FullPath = (AFlags & SHGDN_FORPARSING) && !(AFlags & SHGDN_INFOLDER);
    const UnicodeString Name = FullPath ? (Paths.empty() ? FPath : Paths.back()) : DisplayName(Items);
    AName.uType = STRRET_WSTR;
    // The extra unit is for the terminating zero, which the copy from c_str() includes.
    AName.pOleStr = static_cast<Char*>(CoTaskMemAlloc((Name.size() + 1) * sizeof(Char)));
    std::memcpy(AName.pOleStr, Name.c_str(), (Name.size() + 1) * sizeof(Char));
    return S_OK;
}

// Uses the same allocator as MakeList and GetDisplayNameOf, so a list or text from a folder can be
// freed through this interface as well.
class TShellMalloc final : public TImplements<TInterfacedObject, IMalloc>
{
    RTL_CLASS_INLINE(TShellMalloc, TInterfacedObject)
public:
    void* Alloc(size_t ASize) override { return CoTaskMemAlloc(ASize); }
    void Free(void* ABlock) override { CoTaskMemFree(ABlock); }
};

// Mount tables

std::string UnescapeMountField(std::string_view AField)
{
    std::string Result;
    for (size_t I = 0; I < AField.size(); ++I) {
        // Needs a backslash and three octal digits; anything else is copied unchanged. "\040"
        // gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
        const bool Octal = AField[I] == '\\' && I + 3 < AField.size() &&
                           std::all_of(AField.begin() + I + 1, AField.begin() + I + 4,
                                       [](char C) { return C >= '0' && C <= '7'; });
        if (Octal) {
            Result += char((AField[I + 1] - '0') * 64 + (AField[I + 2] - '0') * 8 + (AField[I + 3] - '0'));
            I += 3;
        } else {
            Result += AField[I];
        }
    }
    return Result;
}

bool IsUserMount(const UnicodeString& AMountPoint, const UnicodeString& AHomeFolder)
{
    for (const UnicodeStringView Top : {u"/media/", u"/run/media/", u"/mnt/"})
        if (AMountPoint.starts_with(Top) && AMountPoint.size() > Top.size()) return true;
    // "/mnt" is itself a common mount point and counts, unlike a bare "/media". The home folder's
    // own mount does not count, and the added "/" keeps "/home/user2" from passing as part of
    // "/home/user".
    return AMountPoint == u"/mnt" || AMountPoint.starts_with(AHomeFolder + u"/");
}

} // namespace

HRESULT SHGetMalloc(TInterfacePtr<IMalloc>& AMalloc)
{
    AMalloc = TShellMalloc::Create();
    return S_OK;
}

HRESULT SHGetDesktopFolder(TInterfacePtr<IShellFolder>& AFolder)
{
    AFolder = TNamespaceFolder::Create(UnicodeString());
    return S_OK;
}

HRESULT SHGetSpecialFolderLocation(Integer ACsidl, PItemIDList& AList)
{
    AList = nullptr;
    // Handled first because SHGetSpecialFolderPath takes the same value for the user's desktop
    // folder, while here it stands for the root of the namespace.
    if (ACsidl == CSIDL_DESKTOP) {
        AList = MakeList({});
        return S_OK;
    }
    UnicodeString Path;
    if (!SHGetSpecialFolderPath(Path, ACsidl, false)) return E_INVALIDARG;
    AList = ILCreateFromPath(Path);
    return AList ? S_OK : E_FAIL;
}

// Relative paths fail in the root's parser and give nullptr. ShellQuickAccessName gets through,
// since the root parses it as well.
PItemIDList ILCreateFromPath(const UnicodeString& APath)
{
    TInterfacePtr<IShellFolder> Desktop;
    PItemIDList List = nullptr;
    if (APath.empty() || Failed(SHGetDesktopFolder(Desktop)) ||
        Failed(Desktop->ParseDisplayName(APath, List)))
        return nullptr;
    return List;
}

void ILFree(PItemIDList AList)
{
    CoTaskMemFree(AList);
}

HRESULT SHOpenFolderAndSelectItems(PCItemIDList AFolder, Cardinal ACount, const PCItemIDList* AChildren,
                                   Cardinal /*AFlags*/)
{
    TInterfacePtr<IShellFolder> Desktop;
    SHGetDesktopFolder(Desktop);
    STRRET Name;
    if (Failed(Desktop->GetDisplayNameOf(AFolder, SHGDN_FORPARSING, Name))) return E_FAIL;
    // Copied so that the allocated text can be freed at once, before the returns below.
    const UnicodeString Folder = Name.pOleStr;
    CoTaskMemFree(Name.pOleStr);
    std::vector<UnicodeString> Paths;
    if (ACount == 0) Paths.push_back(Folder);
    for (Cardinal I = 0; I < ACount; ++I) {
        std::vector<TItem> Items;
        // A child has to be a single plain name. Lists of several items are refused, and so are
        // places and bookmarks, whose names contain "/".
        if (!ReadList(AChildren[I], Items) || Items.size() != 1 || !ValidEntryName(Items[0].Name))
            return E_INVALIDARG;
        Paths.push_back(JoinPath(Folder, Items[0].Name));
    }
    // The root and Quick Access have no path, so there is nothing to show in the file manager and
    // the call fails.
    return !Folder.empty() && ShellShowItems(Paths) ? S_OK : E_FAIL;
}

// Volumes

std::vector<UnicodeString> ParseMountTable(std::string_view ATable, const UnicodeString& AHomeFolder)
{
    std::vector<UnicodeString> Result;
    std::istringstream Lines{std::string(ATable)};
    for (std::string Line; std::getline(Lines, Line);) {
        std::istringstream Fields(Line);
        std::string Source, MountPoint;
        // Splitting at blanks works because the table escapes those inside a mount point, so
        // unescaping has to wait until after it: "/dev/sdb1 /media/user/My\040Disk ext4" gives
        // "/media/user/My Disk".
        if (!(Fields >> Source >> MountPoint)) continue;
        const UnicodeString Point = UTF8ToString(UnescapeMountField(MountPoint));
        // A point mounted over again appears in several lines; the first one sets its position.
        if (IsUserMount(Point, AHomeFolder) && std::find(Result.begin(), Result.end(), Point) == Result.end())
            Result.push_back(Point);
    }
    return Result;
}

std::vector<UnicodeString> ShellVolumes()
{
    std::ifstream File("/proc/self/mounts");
    // Read to the end of the stream, as files in /proc report a size of 0. If the table cannot be
    // opened the text is empty, and there are no volumes.
    const std::string Table((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
    return ParseMountTable(Table, XDGHomeFolder());
}
