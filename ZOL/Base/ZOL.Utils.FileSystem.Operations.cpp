// File operations, the file search and the search-path list.

#include "ZOL.Utils.FileSystem.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <vector>

RTL_REGISTER_CLASS(TZOLFindFileInfo);
RTL_REGISTER_CLASS(TZOLSearchPaths);

namespace {

// Characters reserved for each path in ToString; three paths start with room for 96.
constexpr Integer SearchPathTextCapacity = 32;

// Climbs until it meets a folder that exists, then creates the missing ones on the way back down.
// For "a/b/c" with only "a" present, "a/b" is created first and "a/b/c" after it. An empty path
// counts as done.
bool ForceDirectories(const UnicodeString& APath)
{
    const UnicodeString Folder = zoExcludeTrailingPathDelimiter(APath);
    if (Folder.empty() || zoDirectoryExists(Folder)) return true;
    const UnicodeString Parent = zoExtractFilePath(Folder);
    // Where no shorter parent is left, as at a root, the climb has to end or it would recurse
    // forever.
    if (Parent == Folder) return true;
    // Another process may have created the folder in between.
    return ForceDirectories(Parent) && (CreateDirectory(Folder) || zoDirectoryExists(Folder));
}

// Loads the entry just found into AInfo and tells whether the caller wants it. Both zoFindFirst
// and zoFindNext pass their entries through here, so the filters are the same for the first entry
// and the later ones.
bool AcceptEntry(TZOLFindFileInfo& AInfo)
{
    // The record is reused for the whole search, so the attributes of the previous entry must go.
    AInfo.FileAttributes.Reset();
    AInfo.FileName = AInfo.FindData.FileName;
    const Cardinal Attributes = AInfo.FindData.Attributes;
    AInfo.FileObject =
        (Attributes & FILE_ATTRIBUTE_DIRECTORY) ? TZOLFindFileObject::ffoFolder : TZOLFindFileObject::ffoFile;
    // Taking ".." as a subfolder would lead a recursive enumeration up and out of its start
    // folder.
    if (AInfo.FileName == u"." || AInfo.FileName == u".." || (Attributes & FILE_ATTRIBUTE_SYSTEM))
        return false;
    if (!AInfo.FileObjects.Contains(AInfo.FileObject)) return false;
    // The extension filter applies to files; folders of a wanted kind pass whatever their name.
    return AInfo.FileObject == TZOLFindFileObject::ffoFolder || AInfo.FileExtFilter.empty() ||
           zoIsOurFile(AInfo.FileExtFilter, zoExtractFileExt(AInfo.FileName));
}

// A search that is closed however its loop ends.
struct TSearch
{
    // Owned by this object. zoFindNext frees it and sets it to null at the end of the entries, so
    // the destructor matters for loops left early or by an exception.
    TZOLFindFileInfo* Info = nullptr;

    TSearch() = default;
    // Two copies would free the same search twice.
    TSearch(const TSearch&) = delete;
    TSearch& operator=(const TSearch&) = delete;
    ~TSearch() { zoFindClose(Info); }
};

// AChain holds the folders being enumerated, outermost first; a folder reached again through a link is
// left out.
void EnumFolder(const UnicodeString& AFolder, const UnicodeString& AExtFilter, const UnicodeString& AMask,
                TZOLFindFileObjects AObjects, const TZOLFindFileProc& AProc, bool ARecursive,
                std::vector<TOSFileId>& AChain)
{
    // The mask is appended straight to the folder, so the delimiter has to be there.
    const UnicodeString Folder = zoIncludeTrailingPathDelimiter(AFolder);
    // Subfolders are finished before the folder's own entries are reported. The search for them
    // uses neither the mask nor the extension filter, so a folder that matches neither is still
    // entered.
    if (ARecursive) {
        TOSFileId Id;
        // A folder whose identity cannot be read is left out with all its entries, because a cycle
        // through it could not be noticed.
        if (!GetFileId(Folder, Id) || std::find(AChain.begin(), AChain.end(), Id) != AChain.end()) return;
        AChain.push_back(Id);
        TSearch Folders;
        for (bool Found = zoFindFirst(Folder, {TZOLFindFileObject::ffoFolder}, Folders.Info); Found;
             Found = zoFindNext(Folders.Info))
            EnumFolder(Folders.Info->GetFullFileName(), AExtFilter, AMask, AObjects, AProc, true, AChain);
        // Taking the folder off again keeps just the ancestors in the chain. Two sibling links to
        // one folder are thus both followed, and only a way back to an ancestor is cut.
        AChain.pop_back();
    }
    // The callback gets the search's own record, which the next zoFindNext overwrites; what is
    // needed longer has to be copied.
    TSearch Entries;
    for (bool Found = zoFindFirst(Folder, AExtFilter, AMask, AObjects, Entries.Info); Found;
         Found = zoFindNext(Entries.Info))
        AProc(Entries.Info);
}

} // namespace

// File operations

bool zoCopyFile(const UnicodeString& ASource, const UnicodeString& ATarget, bool AFailIfExists)
{
    return CopyFile(ASource, ATarget, AFailIfExists);
}

bool zoMoveFile(const UnicodeString& ASource, const UnicodeString& ATarget)
{
    return MoveFile(ASource, ATarget);
}

bool zoReplaceFile(const UnicodeString& ASource, const UnicodeString& ATarget, const UnicodeString& ABackup)
{
    // Without a target there is nothing to replace, so the source is just moved and ABackup goes
    // unused.
    if (!zoFileExists(ATarget)) return zoMoveFile(ASource, ATarget);
    return ReplaceFile(ATarget, ASource, ABackup);
}

bool zoDeleteFile(const UnicodeString& AFileName)
{
    return DeleteFile(AFileName);
}

bool zoDeleteFiles(const TZOLStringList* AFileNames)
{
    bool Result = true;
    // The delete stands before "&& Result", so one failure does not keep the remaining files from
    // being deleted; the result is true only if all went. An empty list gives true.
    for (Integer I = 0; I < AFileNames->Count(); ++I)
        Result = zoDeleteFile(AFileNames->GetString(I)) && Result;
    return Result;
}

bool zoForceDirectories(const UnicodeString& APath)
{
    // Here an empty path is a failure, although the inner routine would take it as done.
    if (APath.empty()) return false;
    try {
        return ForceDirectories(APath);
    } catch (const Exception&) {
        return false;
    }
}

bool zoForceFileDirectories(const UnicodeString& AFileName)
{
    return zoForceDirectories(zoExtractFilePath(AFileName));
}

UnicodeString zoMakeUniqueFileName(const UnicodeString& AFileName)
{
    if (!zoFileExists(AFileName)) return AFileName;
    const UnicodeString Extension = zoExtractFileExt(AFileName);
    // Numbering starts at 2, as the plain name is the first: "a.txt" becomes "a (2).txt", then "a
    // (3).txt". Nothing is created, so the name is not reserved for the caller.
    for (Integer Number = 2;; ++Number) {
        UnicodeString Candidate = zoChangeFileExt(AFileName, Format(u" (%d)%s", {Number, Extension}));
        if (!zoFileExists(Candidate)) return Candidate;
    }
}

bool zoSaveToFile(const UnicodeString& AFileName, const std::function<void(TStream* AStream)>& ASave)
{
    // Clears a read-only attribute that would keep the file from being overwritten. The result is
    // ignored because the file may not exist yet.
    zoFileSetAttr(AFileName, 0);
    // The content is built in memory first. If ASave throws, the file's old content is still
    // there, and the exception reaches the caller because the call stands outside the try block.
    TMemoryStream Content;
    ASave(&Content);
    try {
        return StreamSaveToFile(&Content, AFileName);
    } catch (const Exception&) {
        return false;
    }
}

// File search

TZOLFindFileInfo::~TZOLFindFileInfo()
{
    // A record whose search never started holds no handle to close.
    if (FindHandle != INVALID_HANDLE_VALUE) FindClose(FindHandle);
}

// On success the caller owns AInfo and ends the search with zoFindClose, or by running zoFindNext
// to its end. On false AInfo is null.
bool zoFindFirst(const UnicodeString& AFolder, const UnicodeString& AExtFilter, const UnicodeString& AMask,
                 TZOLFindFileObjects AObjects, TZOLFindFileInfo*& AInfo)
{
    AInfo = nullptr;
    if (AObjects.IsEmpty()) return false;
    // Held by a unique_ptr until the search has started, so the early return frees it.
    std::unique_ptr<TZOLFindFileInfo> Info(TZOLFindFileInfo::Create());
    Info->FileExtFilter = AExtFilter;
    Info->FilePath = AFolder;
    Info->FileObjects = AObjects;
    Info->FindHandle = FindFirstFile(AFolder + AMask, Info->FindData);
    if (Info->FindHandle == INVALID_HANDLE_VALUE) return false;
    AInfo = Info.release();
    // If the first entry is refused, zoFindNext looks for the next fitting one, and closes the
    // search when there is none.
    return AcceptEntry(*AInfo) || zoFindNext(AInfo);
}

bool zoFindFirst(const UnicodeString& AFolder, const UnicodeString& AExtFilter, TZOLFindFileObjects AObjects,
                 TZOLFindFileInfo*& AInfo)
{
    return zoFindFirst(AFolder, AExtFilter, u"*", AObjects, AInfo);
}

bool zoFindFirst(const UnicodeString& AFolder, TZOLFindFileObjects AObjects, TZOLFindFileInfo*& AInfo)
{
    return zoFindFirst(AFolder, {}, u"*", AObjects, AInfo);
}

// Skips refused entries. At the end it frees the record and nulls the caller's pointer, so a
// further call just returns false.
bool zoFindNext(TZOLFindFileInfo*& AInfo)
{
    if (!AInfo) return false;
    while (FindNextFile(AInfo->FindHandle, AInfo->FindData))
        if (AcceptEntry(*AInfo)) return true;
    zoFindClose(AInfo);
    return false;
}

void zoFindClose(TZOLFindFileInfo*& AInfo)
{
    FreeAndNil(AInfo);
}

// Searches the file's folder with the file name as the mask, so a folder or a system file of that
// name is not found. The output values stay untouched when nothing is found.
bool zoFindFile(const UnicodeString& AFileName, UnicodeString* AFullFileName, Int64* AFileSize)
{
    TSearch Search;
    if (!zoFindFirst(zoExtractFilePath(AFileName), {}, zoExtractFileName(AFileName),
                     {TZOLFindFileObject::ffoFile}, Search.Info))
        return false;
    if (AFullFileName) *AFullFileName = Search.Info->GetFullFileName();
    if (AFileSize) *AFileSize = Search.Info->GetFileSize();
    return true;
}

void zoEnumFiles(const UnicodeString& AFolder, const UnicodeString& AExtFilter, const UnicodeString& AMask,
                 TZOLFindFileObjects AObjects, const TZOLFindFileProc& AProc, bool ARecursive)
{
    // A fresh chain for each call; it is filled only by a recursive run.
    std::vector<TOSFileId> Chain;
    EnumFolder(AFolder, AExtFilter, AMask, AObjects, AProc, ARecursive, Chain);
}

void zoEnumFiles(const UnicodeString& AFolder, const UnicodeString& AExtFilter, TZOLFindFileObjects AObjects,
                 const TZOLFindFileProc& AProc, bool ARecursive)
{
    zoEnumFiles(AFolder, AExtFilter, u"*", AObjects, AProc, ARecursive);
}

void zoEnumFiles(const UnicodeString& AFolder, const UnicodeString& AExtFilter,
                 const TZOLFileNameMethod& AProc)
{
    // The callback can be held by reference because the enumeration ends before this call returns.
    zoEnumFiles(
        AFolder, AExtFilter, {TZOLFindFileObject::ffoFile},
        [&AProc](TZOLFindFileInfo* AInfo) { AProc(AInfo->GetFullFileName()); }, false);
}

// TZOLSearchPaths

TZOLSearchPaths::TZOLSearchPaths() : FPaths(TZOLStringList::Create()) {}

TZOLSearchPaths::TZOLSearchPaths(TNotifyEvent AOnChange) : TZOLSearchPaths()
{
    FOnChange = AOnChange;
}

TZOLSearchPaths::~TZOLSearchPaths()
{
    delete FPaths;
}

// Reads the format that ToString writes: items separated by ";", each a flag character followed by
// the path. "1/a;0/b" gives "/a/" with subfolders and "/b/" without; any flag other than "0" means
// recursive. Clear and Add signal changes of their own, hence the enclosing zoUpdating.
void TZOLSearchPaths::Assign(UnicodeStringView AText)
{
    zoUpdating(*this, [&] {
        Clear();
        zoSplitStringProc(
            AText, u";",
            [this](const Char* AStart, const Char* AEnd) {
                // Empty items are skipped by the split, so there is a first character to read.
                Add(UnicodeString(AStart + 1, AEnd), *AStart != u'0');
            },
            zoSplitSkipEmpty);
    });
}

void TZOLSearchPaths::Add(const UnicodeString& APath, bool ARecursive)
{
    // The flag lives in the object slot of the string list: a non-null marker means recursive, and
    // GetRecursive tests just that.
    FPaths->Add(zoIncludeTrailingPathDelimiter(APath), ARecursive ? zoTagToObject(1) : nullptr);
    SignalChange();
}

void TZOLSearchPaths::Clear()
{
    FPaths->Clear();
    SignalChange();
}

void TZOLSearchPaths::Delete(Integer AIndex)
{
    // No change is signalled when nothing was removed.
    if (FPaths->DeleteRange(AIndex, 1)) SignalChange();
}

Integer TZOLSearchPaths::GetCount() const
{
    return FPaths->Count();
}

UnicodeString TZOLSearchPaths::GetPath(Integer AIndex) const
{
    return FPaths->GetString(AIndex);
}

bool TZOLSearchPaths::GetRecursive(Integer AIndex) const
{
    return FPaths->GetObject(AIndex) != nullptr;
}

// The caller owns the new list. It holds the paths without their recursive flags.
TZOLStringList* TZOLSearchPaths::GetPaths() const
{
    TZOLStringList* Result = TZOLStringList::Create();
    Result->SetCapacity(FPaths->Count());
    for (Integer I = 0; I < FPaths->Count(); ++I)
        Result->Add(FPaths->GetString(I));
    return Result;
}

// True in both directions: with "/a/b/" listed, "/a/b/c.txt" lies inside it and "/a/" contains it.
// The recursive flag plays no part.
bool TZOLSearchPaths::Contains(UnicodeStringView APath) const
{
    for (Integer I = 0; I < FPaths->Count(); ++I) {
        const UnicodeString Folder = FPaths->GetString(I);
        if (zoBeginsWith(APath, Folder, true) || zoBeginsWith(Folder, APath, true)) return true;
    }
    return false;
}

UnicodeString TZOLSearchPaths::ToString() const
{
    // The maximum with 1 keeps the capacity above zero for an empty list.
    auto Builder = TZOLStringBuilder::Get(SearchPathTextCapacity * std::max(FPaths->Count(), 1));
    for (Integer I = 0; I < FPaths->Count(); ++I) {
        if (I > 0) Builder->Append(u';');
        Builder->Append(GetRecursive(I) ? u'1' : u'0').Append(FPaths->GetString(I));
    }
    return Builder->ToString();
}

void TZOLSearchPaths::DoAssign(TPersistent* Source)
{
    auto* Paths = dynamic_cast<TZOLSearchPaths*>(Source);
    // A source of another class is ignored without an error or a change signal.
    if (!Paths) return;
    FPaths->Assign(Paths->FPaths);
    SignalChange();
}

void TZOLSearchPaths::DoChanged(TZOLChanges)
{
    if (FOnChange) FOnChange(this);
}

// One fixed bit is enough, since DoChanged does not look at which changes it gets.
void TZOLSearchPaths::SignalChange()
{
    Changed(TZOLChanges::FromBits(1));
}
