/*
 * Turns a folder, a symbolic link or a playlist file into further names and hands each of them
 * back to the file manager's expansion with the caller's receiver. One attributes object travels
 * along: it carries the caller's options and the chain of sources being expanded, which refuses
 * loops and limits the depth. The cancel flag is shared by reference, so a scan stops as soon as a
 * receiver sets it at a deeper level. Separately, the install function swaps five hooks of the
 * lower layers for functions that ask the file manager, and the uninstall function puts the saved
 * ones back.
 */
#include "OVIX.FileManager.Expanders.h"

#include "OVIX.FileManager.FileURI.h"
#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.FileManager.h"
#include "QUD.FileOps.h"
#include "QUD.Playlists.h"

#include "OS.Shell.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

RTL_DEFINE_CLASS(TOVIXFileManagerExpandAttributes);
RTL_DEFINE_CLASS(TOVIXFileManagerExpanderDirectory);
RTL_DEFINE_CLASS(TOVIXFileManagerExpanderShortcut);
RTL_DEFINE_CLASS(TOVIXFileManagerPlaylistExpander);

namespace {

// Every bit is set, so this value has to be ruled out before a single flag such as the directory
// one is tested.
constexpr Cardinal UnknownAttributes = 0xFFFFFFFF;

bool IsKnownFile(Cardinal AAttributes)
{
    return AAttributes != UnknownAttributes && !TOVIXFileAttrs::IsDirectory(AAttributes);
}

// Stable, so names that compare as equal keep the order in which the scan found them.
void SortLogically(std::vector<UnicodeString>& AList)
{
    std::stable_sort(AList.begin(), AList.end(), [](const UnicodeString& A, const UnicodeString& B) {
        return zoLogicalCompare(A, B, true) < 0;
    });
}

// One folder scan of the folder expander.
class TFolderScan
{
public:
    // The per-folder key can only switch recursion off: without the general "Recursive" it is not
    // looked at, and when it is absent it counts as true. It is built from the folder name as the
    // caller passed it, before a trailing delimiter is added, and keys match exactly, so the name
    // must be spelled as in the search path list.
    TFolderScan(IOVIXFileManagerFilesReceiver* AReceiver, TOVIXFileManagerExpandAttributes* AAttributes,
                bool& ATerminated, const UnicodeString& AFileName)
        : FReceiver(AReceiver), FAttributes(AAttributes), FTerminated(ATerminated),
          FExtensions(AAttributes->GetString(u"ScanForExts")),
          FRecursive(AAttributes->GetBoolean(u"Recursive", false) &&
                     AAttributes->GetBoolean(u"Recursive" + AFileName, true)),
          FSortChildren(AAttributes->GetBoolean(u"SortChildren", false))
    {
        (void)Supports(AReceiver, FPathReceiver);
    }

    void Scan(const UnicodeString& AFolder)
    {
        // A folder already on the chain, one nested too deep or one that cannot be queried is left
        // out silently; the scan of its siblings goes on.
        if (!FAttributes->Enter(AFolder)) return;
        ScanEntered(AFolder);
        FAttributes->Leave();
    }

private:
    void ScanEntered(const UnicodeString& AFolder)
    {
        bool Skip = false;
        // Asked after Enter, so a folder refused by the chain is never offered to the receiver.
        // The cancel answer goes straight into the caller's flag.
        if (FPathReceiver) FPathReceiver->ReceivePath(AFolder, Skip, FTerminated);
        if (Skip || FTerminated) return;
        // The listing is read to its end before anything is expanded. Files are handed on first
        // and subfolders afterwards, whatever order the file system returns them in.
        std::vector<UnicodeString> Files, Folders;
        TZOLFindFileObjects Objects{TZOLFindFileObject::ffoFile};
        // Without recursion folders are not even searched for, so the second loop below has
        // nothing to do.
        if (FRecursive) Objects.Include(TZOLFindFileObject::ffoFolder);
        TZOLFindFileInfo* Info = nullptr;
        for (bool Found = zoFindFirst(AFolder, FExtensions, Objects, Info); Found; Found = zoFindNext(Info)) {
            // The delimiter gives subfolders the same form as the top folder, which Expand passes
            // with a trailing one; ReceivePath therefore sees one spelling at all levels.
            if (Info->FileObject == TZOLFindFileObject::ffoFolder)
                Folders.push_back(Info->GetFullFileName() + PathDelim);
            else
                Files.push_back(Info->GetFullFileName());
        }
        // Files are sorted only on request and otherwise keep the order of the search; folders are
        // sorted in any case.
        if (FSortChildren) SortLogically(Files);
        for (const UnicodeString& File : Files) {
            if (FTerminated) return;
            // Passes the same attributes object on, and with it the chain, so whatever this file
            // expands to still counts the folders above it.
            FileManager()->ExpandFile(File, 0, nullptr, FReceiver, FAttributes, FTerminated);
        }
        SortLogically(Folders);
        for (const UnicodeString& Folder : Folders) {
            if (FTerminated) return;
            Scan(Folder);
        }
    }

    IOVIXFileManagerFilesReceiver* FReceiver;
    // Stays null when the receiver does not implement the path interface; folders are then scanned
    // without asking.
    TInterfacePtr<IOVIXFileManagerPathReceiver> FPathReceiver;
    TOVIXFileManagerExpandAttributes* FAttributes;
    // Refers to the caller's variable, not a copy: a cancel during a nested expansion is seen by
    // the loops of this scan.
    bool& FTerminated;
    UnicodeString FExtensions;
    bool FRecursive;
    bool FSortChildren;
};

} // namespace

// ---- TOVIXFileManagerExpandAttributes ----

bool TOVIXFileManagerExpandAttributes::GetBoolean(const UnicodeString& AKey, bool ADefault) const
{
    const auto Found = FValues.find(AKey);
    if (Found == FValues.end()) return ADefault;
    try {
        // A value that does not convert to a boolean is treated like a missing key, so a bad
        // option cannot break off an expansion.
        return Found->second.AsBoolean();
    } catch (const Exception&) {
        return ADefault;
    }
}

UnicodeString TOVIXFileManagerExpandAttributes::GetString(const UnicodeString& AKey) const
{
    const auto Found = FValues.find(AKey);
    return Found == FValues.end() ? UnicodeString() : VarToStr(Found->second);
}

void TOVIXFileManagerExpandAttributes::Assign(const TOVIXFileManagerExpandAttributes* ASource)
{
    // A null source leaves the values empty. The chain is untouched, as it belongs to the
    // expansion running on this object.
    FValues = ASource ? ASource->FValues : decltype(FValues)();
}

void TOVIXFileManagerExpandAttributes::Setup(UnicodeString& AExtensions, bool ARecursive,
                                              const TZOLSearchPaths* ASearchPaths)
{
    // The list is written back to the caller's variable too, so the caller sees which extensions
    // are really used.
    if (AExtensions.empty()) AExtensions = FileManager()->KnownFormats()->GetExtensions(3);
    SetValue(u"ScanForExts", AExtensions);
    SetValue(u"Recursive", ARecursive);
    if (!ASearchPaths) return;
    // Two folders "/a/" (true) and "/b/" (false) give the keys "Recursive/a/" and "Recursive/b/".
    // A path listed twice keeps its last setting, and keys from an earlier Setup stay unless they
    // are overwritten.
    for (Integer I = 0; I < ASearchPaths->GetCount(); ++I)
        SetValue(u"Recursive" + ASearchPaths->GetPath(I), ASearchPaths->GetRecursive(I));
}

// Identifies a source by device and inode instead of by name. As stat follows links, a folder
// reached through a link gets the same key as the folder itself, and a loop is found however its
// path is spelled.
bool TOVIXFileManagerExpandAttributes::Enter(const UnicodeString& AFileName)
{
    struct stat Info;
    // With 16 entries on the chain the 17th is refused. A name that does not exist, such as the
    // target of a broken link, fails in stat and is refused as well.
    if (FChain.size() >= MaxDepth || ::stat(UTF8Encode(AFileName).c_str(), &Info) != 0) return false;
    const std::pair<UInt64, UInt64> Key{UInt64(Info.st_dev), UInt64(Info.st_ino)};
    // Only the sources now being expanded are on the chain, not all those seen so far: a folder
    // named by two playlists, one after the other, is expanded twice.
    if (std::find(FChain.begin(), FChain.end(), Key) != FChain.end()) return false;
    FChain.push_back(Key);
    return true;
}

// ---- The expanders ----

bool TOVIXFileManagerExpanderDirectory::Expand(const UnicodeString& AFileName, Cardinal AFileAttributes,
                                               IOVIXFileManagerFilesReceiver* AReceiver,
                                               TOVIXFileManagerExpandAttributes* AAttributes, bool& ATerminated)
{
    // False leaves the source unclaimed. Once the scan has started the answer is true, even if the
    // folder was skipped, held no files or was cancelled.
    if (!AAttributes || AFileAttributes == UnknownAttributes || !TOVIXFileAttrs::IsDirectory(AFileAttributes))
        return false;
    // The name goes in twice: unchanged for the per-folder "Recursive" key and with the delimiter
    // as the path to scan.
    TFolderScan(AReceiver, AAttributes, ATerminated, AFileName).Scan(zoIncludeTrailingPathDelimiter(AFileName));
    return true;
}

bool TOVIXFileManagerExpanderShortcut::Expand(const UnicodeString& AFileName, Cardinal AFileAttributes,
                                              IOVIXFileManagerFilesReceiver* AReceiver,
                                              TOVIXFileManagerExpandAttributes* AAttributes, bool& ATerminated)
{
    UnicodeString Target;
    // The cheap tests come first, so a link is resolved only for an existing name that is not a
    // folder.
    if (!AAttributes || !IsKnownFile(AFileAttributes) || !ResolveShortcut(AFileName, Target)) return false;
    if (!AAttributes->Enter(Target)) return true;
    FileManager()->ExpandFile(Target, nullptr, AReceiver, AAttributes, ATerminated);
    AAttributes->Leave();
    return true;
}

// The playlist reader's items, each expanded further with the caller's receiver and cancel flag.
class TOVIXFileManagerPlaylistExpander::TExpander final : public TImplements<TInterfacedObject, IQUDPlaylistItemsReceiver>
{
    RTL_CLASS_INLINE(TExpander, TInterfacedObject)
public:
    TExpander(TOVIXFileManagerExpandAttributes* AAttributes, IOVIXFileManagerFilesReceiver* AReceiver, bool& ATerminated)
        : FAttributes(AAttributes), FReceiver(AReceiver), FTerminated(ATerminated)
    {}

    // Groups are dropped: the receiver gets one flat sequence of names.
    void AddGroup(const UnicodeString&, bool) override {}
    void AddItem(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, Integer) override
    {
        // This method has no way to tell the reader to stop, so after a cancel the remaining items
        // are still read and are ignored here.
        if (!FTerminated) FileManager()->ExpandFile(AFileName, AFileInfo, FReceiver, FAttributes, FTerminated);
    }

private:
    TOVIXFileManagerExpandAttributes* FAttributes;
    IOVIXFileManagerFilesReceiver* FReceiver;
    bool& FTerminated;
};

bool TOVIXFileManagerPlaylistExpander::Expand(const UnicodeString& AFileName, Cardinal AFileAttributes,
                                              IOVIXFileManagerFilesReceiver* AReceiver,
                                              TOVIXFileManagerExpandAttributes* AAttributes, bool& ATerminated)
{
    // The extension alone decides whether the file is taken for a playlist; its content is first
    // looked at by LoadPlaylist.
    if (!AAttributes || !IsKnownFile(AFileAttributes) || !TQUDPlaylistFormats::FindByExtension(zoExtractFileExt(AFileName)))
        return false;
    // A playlist that names itself, directly or through another one, ends here. The answer is
    // still true, so it is claimed but adds nothing.
    if (!AAttributes->Enter(AFileName)) return true;
    bool Read = false;
    try {
        const TInterfacePtr<IQUDPlaylistItemsReceiver> Items(TExpander::Create(AAttributes, AReceiver, ATerminated));
        // Items are expanded while the file is being read. If reading fails halfway the result is
        // false, but names already given to the receiver are not taken back.
        Read = TQUDPlaylistFormats::LoadPlaylist(AFileName, Items.get());
    } catch (const Exception&) {
        Read = false;
    }
    AAttributes->Leave();
    return Read;
}

// ---- The hooks ----

namespace {

// The hooks found at install time. This first one doubles as the mark that the manager's hooks are
// in place, so the existence hook must be set before the install.
TQUDFileExistsHook GPlainExists = nullptr;
TQUDFileFormatHook GPlainFormat = nullptr;
TQUDFileDatesHook GPlainDates = nullptr;
TQUDFileClippingHook GPlainClipping = nullptr;
TQUDFilePartHook GPlainPart = nullptr;

bool ManagerFileExists(const UnicodeString& AFileName)
{
    return FileManager()->FileExists(AFileName);
}

UnicodeString ManagerFileFormat(const UnicodeString& AFileName)
{
    return FileManager()->GetFileFormatText(AFileName);
}

bool ManagerFileDates(const UnicodeString& AFileName, TDateTime& ACreation, TDateTime& AModification)
{
    TOVIXFileManager* Manager = FileManager();
    // The dates are those of the name GetRealFileName returns, not of the name passed in. Both
    // results are written only on success.
    const UnicodeString Name = Manager->GetRealFileName(AFileName);
    TInterfacePtr<IOVIXFileSystemCommandFileInfo> Command;
    TOVIXFileAttributes Attributes{};
    if (ApiFailed(Manager->FileSystems()->GetCommand(Name, Command)) || !Command ||
        ApiFailed(Command->GetFileAttrs(CreateOVIXString(Name).get(), &Attributes)))
        return false;
    ACreation = Attributes.CreationTime;
    AModification = Attributes.LastWriteTime;
    return true;
}

// Gives -1 when the value cannot be read; the callers below test for it.
double FloatOf(IOVIXVirtualFile* AFile, Integer AID)
{
    double Value = -1;
    return ApiSucceeded(AFile->GetValueAsFloat(AID, &Value)) ? Value : -1.0;
}

bool ManagerFileClipping(UnicodeString& AFileName, double& AStart, double& AFinish)
{
    TInterfacePtr<IOVIXVirtualFile> File;
    if (!FileManager()->GetVirtualFile(AFileName, File)) return false;
    UnicodeString Data;
    // The name is replaced as soon as the virtual file names its data file, even if the clipping
    // values then make the result false.
    if (PropListGetString(File.get(), OVIXVirtualFileDataFileName, Data)) AFileName = Data;
    AStart = FloatOf(File.get(), OVIXVirtualFileClippingStart);
    AFinish = FloatOf(File.get(), OVIXVirtualFileClippingFinish);
    // The start is required, the finish is not. Start 0 without a finish gives 0 and -1, which
    // passes; a missing start gives -1, which is not above -1 and fails.
    return AStart > -1 && AFinish >= -1;
}

bool ManagerFilePart(const UnicodeString& AFileName, double APosition, UnicodeString& APart)
{
    TInterfacePtr<IOVIXFileContainer> Container;
    if (!FileManager()->ExpandContainer(AFileName, zoFileGetAttr(AFileName), Container, true)) return false;
    for (Integer I = 0; I < Container->GetCount(); ++I) {
        const float Start = float(FloatOf(Container->GetItem(I).get(), OVIXVirtualFileClippingStart));
        // An item without a start position ends the whole search, not just its own turn.
        if (Start < 0) return false;
        // The first item less than 1 away wins. With starts 0 and 180.5, position 180 finds the
        // second (0.5 away), while 181.5 finds none, as the distance is exactly 1.
        if (std::fabs(Start - float(APosition)) < 1.0f) {
            APart = Container->GetItemFileName(I);
            return true;
        }
    }
    return false;
}

} // namespace

void OVIXInstallFileManagerHooks()
{
    // A second install would otherwise save the manager's own functions as the plain ones, and the
    // uninstall could no longer restore them.
    if (GPlainExists) return;
    GPlainExists = std::exchange(QUDFileExistsHook, &ManagerFileExists);
    GPlainFormat = std::exchange(QUDFileFormatHook, &ManagerFileFormat);
    GPlainDates = std::exchange(QUDFileDatesHook, &ManagerFileDates);
    GPlainClipping = std::exchange(QUDFileClippingHook, &ManagerFileClipping);
    GPlainPart = std::exchange(QUDFilePartHook, &ManagerFilePart);
}

void OVIXUninstallFileManagerHooks()
{
    if (!GPlainExists) return;
    // Clearing the saved pointer also clears the installed mark, so a later install works again
    // and a repeated uninstall does nothing.
    QUDFileExistsHook = std::exchange(GPlainExists, nullptr);
    QUDFileFormatHook = GPlainFormat;
    QUDFileDatesHook = GPlainDates;
    QUDFileClippingHook = GPlainClipping;
    QUDFilePartHook = GPlainPart;
}
