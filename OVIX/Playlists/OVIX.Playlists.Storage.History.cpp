/*
 * Undo and redo work by swapping whole playlist files: a command holds one snapshot on disk, and
 * running it saves the present state to a new snapshot before loading the held one, so the same
 * code serves both directions. Every BeginHistoryAction that returns needs one EndHistoryAction,
 * because a shared placeholder count pairs up the calls that record nothing.
 */
#include "OVIX.Playlists.Storage.h"

#include "ZOL.Utils.FileSystem.h"

#include "RTL.DateTime.h"
#include "RTL.Format.h"

RTL_DEFINE_CLASS(TOVIXPlaylistStorageHistory);
RTL_DEFINE_CLASS(TOVIXPlaylistStorageHistoryCommand);

// ---- TOVIXPlaylistStorageHistoryCommand ----

TOVIXPlaylistStorageHistoryCommand::~TOVIXPlaylistStorageHistoryCommand()
{
    if (!FSnapshotFileName.empty()) zoDeleteFile(FSnapshotFileName);
}

void TOVIXPlaylistStorageHistoryCommand::Execute(TZOLHistoryCommandAction)
{
    // The first run holds no snapshot yet, so it only takes one and returns before any load.
    const UnicodeString Previous = FSnapshotFileName;
    // The copy below reads the file on disk, so changes still in memory must be written first.
    FStorage->Flush();
    const UnicodeString Snapshot = zoMakeUniqueFileName(
        FStorage->Manager()->GetUndoFolder() + zoExtractFileNameWithoutExt(FStorage->FileName()) +
        FormatDateTime(u" - yyyy.mm.dd hh.nn.ss.zzz", Now()) + u".ovixpl4");
    if (!zoForceFileDirectories(Snapshot))
        throw EFOpenError(Format(u"History: cannot create \"%s\"", {Snapshot}));
    // Through a temporary name, so that a half-copied snapshot is never loaded.
    const UnicodeString Partial = Snapshot + u".partial";
    if (!zoCopyFile(FStorage->FileName(), Partial, false) || !zoMoveFile(Partial, Snapshot)) {
        zoDeleteFile(Partial);
        throw EFOpenError(Format(u"History: cannot backup \"%s\" (%s)", {FStorage->FileName(), Snapshot}));
    }
    FSnapshotFileName = Snapshot;
    if (Previous.empty()) return;
    FStorage->LoadFromFile(Previous);
    FStorage->UpdateAutoName();
    FStorage->SetModified(true);
    zoDeleteFile(Previous);
}

// ---- TOVIXPlaylistStorageHistory ----

bool TOVIXPlaylistStorageHistory::IsEnabled()
{
    return PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AllowUndo);
}

void TOVIXPlaylistStorageHistory::BeginHistoryAction()
{
    // Once one placeholder is open, nested calls count too, even if the option changes meanwhile,
    // so that ends match begins.
    if (FPlaceholders > 0 || !IsEnabled() || InUndoRedo()) {
        ++FPlaceholders;
        return;
    }
    BeginAction();
    // A nested action is already covered by the snapshot of the outer one.
    if (CurrentAction()->Commands()->Count() > 0) return;
    // A snapshot that cannot be taken leaves no open level behind.
    try {
        AddCommand(TOVIXPlaylistStorageHistoryCommand::Create(FStorage));
    } catch (...) {
        EndAction(true);
        throw;
    }
}

void TOVIXPlaylistStorageHistory::EndHistoryAction(bool ACancel)
{
    if (FPlaceholders > 0) {
        --FPlaceholders;
        return;
    }
    EndAction(ACancel);
}

void TOVIXPlaylistStorageHistory::ClearIfDisabled()
{
    if (!IsEnabled()) Clear();
}
