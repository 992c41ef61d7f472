/*
 * Keeps the set of playlists with its active member, and moves a playlist between memory and its
 * file in the manager's folder. A storage is read on demand: EnsureLoaded leads to LoadFromFile
 * and ReadFrom, where a receiver appends groups and items as the reader delivers them. Flush goes
 * the other way, first settling which file belongs to the storage and then writing it through
 * SaveToFile. FFileName, FLoaded and FModified steer this, and an empty file name means that the
 * next Flush has to choose one.
 */
#include "OVIX.Playlists.Storage.h"

#include "OVIX.Playlists.Preimages.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Log.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Shell.h"
#include "ZOL.Utils.Strings.h"

#include <memory>
#include <utility>

RTL_DEFINE_CLASS(TOVIXPlaylistStorages);

namespace {

constexpr UnicodeStringView StorageFileExt = u".ovixpl4";

[[nodiscard]] bool StartsWithIgnoringCase(UnicodeStringView AText, UnicodeStringView APrefix)
{
    return AText.size() >= APrefix.size() && zoSameText(AText.substr(0, APrefix.size()), APrefix);
}

} // namespace

// What a reader delivers: groups and items appended in order.
class TOVIXPlaylistStorageReceiver final : public TImplements<TZOLUnknownObject, IQUDPlaylistItemsReceiver>
{
    RTL_CLASS_INLINE(TOVIXPlaylistStorageReceiver, TZOLUnknownObject)
public:
    explicit TOVIXPlaylistStorageReceiver(TOVIXPlaylistStorage* AStorage) : FStorage(AStorage) {}

    void AddGroup(const UnicodeString& AName, bool AExpanded) override
    {
        FStorage->FGroups->Add(AName)->SetExpanded(AExpanded);
    }
    void AddItem(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, Integer APlaybackIndex) override
    {
        FStorage->AppendReadItem(AFileName, AFileInfo, APlaybackIndex);
    }

private:
    TOVIXPlaylistStorage* FStorage;
};

// ---- TOVIXPlaylistStorageManager ----

TOVIXPlaylistStorageManager::TOVIXPlaylistStorageManager() : FStorages(TOVIXPlaylistStorages::Create(true)) {}

TOVIXPlaylistStorageManager::~TOVIXPlaylistStorageManager()
{
    delete FStorages;
}

void TOVIXPlaylistStorageManager::BeforeDestruction()
{
    // Each storage is marked before the first one goes, so it can tell that the manager is going
    // too. The active pointer is dropped before the list is cleared.
    for (Integer I = 0; I < FStorages->Count(); ++I)
        FStorages->GetItem(I)->AddState(OVIXPlaylistState::ManagerDestroying);
    FActiveStorage = nullptr;
    FStorages->Clear();
    inherited::BeforeDestruction();
}

void TOVIXPlaylistStorageManager::SetActiveStorage(TOVIXPlaylistStorage* AStorage)
{
    if (FActiveStorage == AStorage) return;
    // Set before the preimage and the listeners are called, so they already find the new active
    // storage.
    FActiveStorage = AStorage;
    if (AStorage)
        if (TOVIXPlaylistStorageAbstractPreimage* Preimage = AStorage->GetPreimage()) Preimage->Activate();
    ActiveStorageChanged();
}

void TOVIXPlaylistStorageManager::ActiveStorageChanged()
{
    if (!FActiveStorage) return;
    // A local copy, so the listeners are told of the same storage even if one of them switches the
    // active one.
    TOVIXPlaylistStorage* Storage = FActiveStorage;
    Storage->Listeners()->Notify<IOVIXPlaylistStorageActivateListener>(
        [Storage](IOVIXPlaylistStorageActivateListener* AListener) { AListener->StorageActivated(Storage); });
}

bool TOVIXPlaylistStorageManager::FindStorage(TOVIXPlaylistStorage*& AStorage,
                                              const std::function<bool(TOVIXPlaylistStorage*)>& APredicate) const
{
    for (Integer I = 0; I < FStorages->Count(); ++I)
        if (APredicate(FStorages->GetItem(I))) {
            AStorage = FStorages->GetItem(I);
            return true;
        }
    return false;
}

bool TOVIXPlaylistStorageManager::FindStorageByID(const UnicodeString& AID, TOVIXPlaylistStorage*& AStorage) const
{
    return !AID.empty() &&
           FindStorage(AStorage, [&AID](TOVIXPlaylistStorage* AItem) { return AItem->ID() == AID; });
}

// Keeps the proposed ID if it is free; an empty or taken one is replaced by new GUIDs until one is
// unused.
UnicodeString TOVIXPlaylistStorageManager::MakeUniqueID(const UnicodeString& AProposed)
{
    UnicodeString Result = AProposed;
    TOVIXPlaylistStorage* Existing;
    while (Result.empty() || FindStorageByID(Result, Existing))
        Result = zoCreateGUIDString();
    return Result;
}

UnicodeString TOVIXPlaylistStorageManager::GetUndoFolder() const
{
    if (FStoragePath.empty()) throw EInvalidOperation(u"StoragePath was not set");
    return zoIncludeTrailingPathDelimiter(FStoragePath) + u"Undo/";
}

void TOVIXPlaylistStorageManager::SetStoragePath(const UnicodeString& AValue)
{
    // The trailing delimiter matters: file names are appended directly, and folder checks compare
    // this text with an extracted path. Empty stays empty and means "not set".
    FStoragePath = AValue.empty() ? AValue : zoIncludeTrailingPathDelimiter(AValue);
}

// ---- The storage's file ----

UnicodeString TOVIXPlaylistStorage::GetDefaultFileName() const
{
    // Names come from files and tags: no delimiters, no hidden or relative names.
    UnicodeString Name = zoValidateFileName(FName, u'_');
    // "..mix" becomes "mix". A name of dots only is erased entirely and falls back to the default
    // below.
    Name.erase(0, Name.find_first_not_of(u'.'));
    if (Name.empty()) Name = u"Playlist";
    return FManager->StoragePath() + Name + UnicodeString(StorageFileExt);
}

bool TOVIXPlaylistStorage::IsInStorageFolder() const
{
    return !FManager->StoragePath().empty() && !FFileName.empty() &&
           zoExtractFilePath(FFileName) == FManager->StoragePath();
}

// Returns its own argument, so it can wrap the name in a call to Save; the exception for a foreign
// folder ends up in the handler of Flush.
const UnicodeString& TOVIXPlaylistStorage::CheckedTarget(const UnicodeString& AFileName) const
{
    if (FManager->StoragePath().empty() || zoExtractFilePath(AFileName) != FManager->StoragePath())
        throw EFCreateError(u"Playlist files are kept in the playlist folder only: \"" + AFileName + u"\"");
    return AFileName;
}

void TOVIXPlaylistStorage::EnsureLoaded()
{
    if (FLoaded) return;
    LoadFromFile(FFileName);
    // Filling the storage from its file is no change that needs saving.
    SetModified(false);
}

void TOVIXPlaylistStorage::LoadFromFile(const UnicodeString& AFileName)
{
    TQUDPlaylistSummary Summary;
    BeginUpdate();
    try {
        // Set before reading, so a call of EnsureLoaded on the way returns at once instead of
        // loading again.
        FLoaded = true;
        FState |= OVIXPlaylistState::Loading;
        ClearContent();
        TQUDPlaylistReader* Reader = nullptr;
        if (TQUDPlaylistFormats::CreateReader(AFileName, Reader)) {
            std::unique_ptr<TQUDPlaylistReader> Owner(Reader);
            ReadFrom(Reader, Summary);
        }
        FManager->StorageCreated(this);
    } catch (...) {
        FState &= Word(~OVIXPlaylistState::Loading);
        EndUpdate();
        throw;
    }
    FState = Word((FState & ~OVIXPlaylistState::Loading) | OVIXPlaylistState::ScanNeeded);
    if (FPreimage) FPreimage->Activate();
    EndUpdate();
}

void TOVIXPlaylistStorage::ReadFrom(TQUDPlaylistReader* AReader, TQUDPlaylistSummary& ASummary)
{
    ASummary.Clear();
    // Items that are read must not count as placed by hand. Both ways out take the count back.
    ++BatchCount;
    try {
        TOVIXPlaylistStorageReceiver Receiver(this);
        AReader->Read(&ASummary, &Receiver);
    } catch (...) {
        --BatchCount;
        throw;
    }
    --BatchCount;
    // A name of its own is taken over and an automatic one is made anew; if the summary has
    // neither, the present name stays.
    if (!ASummary.NameIsAutoSet && !ASummary.Name.empty())
        SetNameOrAuto(ASummary.Name);
    else if (ASummary.NameIsAutoSet)
        SetNameOrAuto(UnicodeString(AutoName));
    SetID(ASummary.ID);
    SetReadOnly(ASummary.ReadOnly);
    PlaybackCursor = ASummary.PlaybackCursor;
    AutoBookmark = ASummary.PlaybackCursorAutoBookmark;
    Tempo = ASummary.PlaybackTempo;
    UserReordered = ASummary.UserReordered;
    SortingTemplate = ASummary.SortingTemplate;
    FCustom->Clear();
    for (const UnicodeString& Line : ASummary.Custom)
        FCustom->Add(Line);
    // A file without settings makes the playlist follow the common formatting, grouping and view.
    if (std::unique_ptr<TZOLIniFileSection> Section{AReader->ReadSettings()}) {
        FSettings->Load(Section.get());
    } else {
        using S = TOVIXPlaylistSettings;
        FSettings->BeginUpdate();
        for (const Cardinal Flag : {S::FollowFormatting, S::FollowGrouping, S::FollowView})
            FSettings->SetFlag(Flag, true);
        FSettings->EndUpdate();
    }
    const std::unique_ptr<TZOLXMLDocument> Preimage(AReader->ReadPreimage());
    if (!Preimage || !TOVIXPlaylistPreimageRepository::CreateFromXML(this, Preimage.get(), AReader))
        SetPreimage(nullptr);
    // With fewer than two items the playback order cannot show a shuffle, so the saved flag is
    // used.
    Shuffled = GetCount() >= 2 ? FItems->IsPlaybackOrderShuffled() : ASummary.Shuffled;
}

void TOVIXPlaylistStorage::Save(const UnicodeString& AFileName)
{
    SaveToFile(AFileName,
               PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::SaveAbsoluteFileNames));
}

void TOVIXPlaylistStorage::SaveToFile(const UnicodeString& AFileName, bool AAbsoluteNames)
{
    // Saving a storage that was not loaded would write an empty playlist.
    EnsureLoaded();
    TQUDPlaylistWriter* Created = nullptr;
    if (!TQUDPlaylistFormats::CreateWriter(AFileName, Created)) return;
    std::unique_ptr<TQUDPlaylistWriter> Writer(Created);
    try {
        if (!AAbsoluteNames) {
            const UnicodeString Folder = zoExtractFilePath(AFileName);
            UnicodeString Common;
            // Files in D:/Music/ with the playlist in D:/Lists/ get the common folder as base. If
            // they lie in D:/Lists/Rock/, the playlist's own folder is the base.
            if (Writer->SupportsBasePath() && FItems->GetCommonFolder(true, Common) &&
                !StartsWithIgnoringCase(Common, Folder))
                Writer->SetBasePath(Common);
            else
                Writer->SetBasePath(Folder);
        }
        Writer->WriteHeader();
        TQUDPlaylistSummary Summary = GetSummary();
        Summary.Custom = FCustom->ToArray();
        Writer->WriteSummary(Summary);
        std::unique_ptr<TZOLIniFileSection> Section(TZOLIniFileSection::Create(u"SETTINGS"));
        FSettings->Save(Section.get());
        Writer->WriteSettings(Section.get());
        TOVIXPlaylistGroup* Group = nullptr;
        for (Integer I = 0; I < GetCount(); ++I) {
            TOVIXPlaylistItem* Item = GetItem(I);
            // A group is written wherever it differs from that of the item before, so it precedes
            // its items and is repeated if they are not adjacent.
            if (Item->Group() != Group) {
                Group = Item->Group();
                if (Group) Writer->WriteGroup(Group->Name, Group->Expanded());
            }
            Writer->WriteItem(Item, Item->PlaybackIndex);
        }
        if (auto* Preimage = dynamic_cast<TOVIXPlaylistCustomPreimage*>(FPreimage)) {
            const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
            Preimage->SaveToXML(Document.get(), Writer.get());
            if (Document->Count() > 0) Writer->WritePreimage(Document.get());
        }
        Writer->Commit();
    } catch (...) {
        Writer->Cancel();
        throw;
    }
}

void TOVIXPlaylistStorage::Flush()
{
    if (!FLoaded) return;
    try {
        ClaimFile();
        if (FFileName.empty()) FFileName = zoMakeUniqueFileName(GetDefaultFileName());
        // An unchanged playlist is still written if its file is missing, as after ClaimFile has
        // dropped the name.
        if (!FModified && zoFileExists(FFileName)) return;
        Save(CheckedTarget(FFileName));
        SetModified(false);
        FFlushFailureTold = false;
    } catch (const Exception& E) {
        // Still modified, so the next flush tries again.
        zoLogException(zoGetLogFileName(), u"Playlist", E, FID + u" ContentSave");
        // Told once per series of failures; a successful save resets the flag.
        if (!std::exchange(FFlushFailureTold, true)) FManager->FlushFailed(this, E);
    }
}

void TOVIXPlaylistStorage::ClaimFile()
{
    if (!FLoaded || FFileName.empty()) return;
    // A file outside the folder is only forgotten and stays where it is. One inside with another
    // extension goes to the recycle bin, and Flush then writes the content under a new name.
    if (!IsInStorageFolder()) {
        FFileName.clear();
    } else if (!zoSameText(zoExtractFileExt(FFileName), StorageFileExt)) {
        (void)TZOLRecycleBin::Delete(FFileName);
        FFileName.clear();
    }
}

void TOVIXPlaylistStorage::RenameFileToName()
{
    UnicodeString NewName = GetDefaultFileName();
    if (zoSameText(FFileName, NewName)) return;
    // With no file of its own to move, the storage drops the name, and the next Flush builds one
    // from the playlist's new name.
    if (!IsInStorageFolder() || !zoFileExists(FFileName)) {
        FFileName.clear();
        return;
    }
    NewName = zoMakeUniqueFileName(NewName);
    if (zoExtractFilePath(NewName) == FManager->StoragePath() && zoMoveFile(FFileName, NewName)) FFileName = NewName;
}

bool TOVIXPlaylistStorage::ShouldKeepFile() const
{
    const TOVIXPlaylistCommonSettings* Common = PlaylistCommonSettings();
    if (IsDefault() && !Common->GetOption(TOVIXPlaylistCommonSettings::SaveDefaultPlaylist)) return false;
    return !IsEmptyPlaylist() || Common->GetOption(TOVIXPlaylistCommonSettings::SaveEmptyPlaylists);
}

void TOVIXPlaylistStorage::DeleteFile()
{
    const bool Keep = ShouldKeepFile();
    // Written before the file goes to the recycle bin, so the copy there holds the latest content.
    // Flush may also change the file name, hence the folder test only afterwards.
    if (FLoaded && Keep) Flush();
    if (IsInStorageFolder()) {
        if (Keep)
            (void)TZOLRecycleBin::Delete(FFileName);
        else
            zoDeleteFile(FFileName);
    }
    FFileName.clear();
}
