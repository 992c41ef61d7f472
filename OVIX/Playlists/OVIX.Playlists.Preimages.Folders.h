#pragma once

// A playlist made of the audio files in a set of folders, kept in step with them.

#include "OVIX.Playlists.Preimages.h"

#include "OVIX.FileManager.Expanders.h"

#include "ZOL.UI.Dialogs.FolderBrowser.h"

class TOVIXPlaylistFoldersPreimage : public TOVIXPlaylistCustomAutoSyncPreimage
{
    RTL_CLASS(TOVIXPlaylistFoldersPreimage, TOVIXPlaylistCustomAutoSyncPreimage)
public:
    explicit TOVIXPlaylistFoldersPreimage(TOVIXPlaylistPreimageFactory* AFactory);
    ~TOVIXPlaylistFoldersPreimage() override;

    [[nodiscard]] bool IsEmpty() override { return FPaths->GetCount() == 0; }
    [[nodiscard]] TOVIXPlaylistCustomPreimageTask* CreateTask() override;
    bool ShowDialog(HWND AOwner) override;
    [[nodiscard]] bool HasDialog() override { return true; }
    void ConfigSave(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext) override;
    // Names and attributes of the folders' entries.
    [[nodiscard]] TInterfacePtr<IZOLFileSystemWatcherTask> CreateWatcher() override;
    void AssignSource(TOVIXPlaylistCustomAutoSyncPreimage* ASource) override;
    // Without a "paths" element the folders stay as they are.
    void ConfigLoadSource(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext) override;

    // Masks "*.ext;" one after the other.
    [[nodiscard]] const UnicodeString& IgnoredExts() const noexcept { return FIgnoredExts; }
    void SetIgnoredExts(const UnicodeString& AValue);
    // A change re-arms the watcher.
    [[nodiscard]] TZOLShellTreePaths* Paths() const noexcept { return FPaths; }

private:
    void PathsChanged(TObject*);

    UnicodeString FIgnoredExts;
    TZOLShellTreePaths* FPaths;
};

// Expands the folders through the file manager on a pool thread. File information comes from the file
// manager's cache only; the playlist's tags scan reads the rest.
class TOVIXPlaylistFoldersPreimageTask final
    : public TImplements<TOVIXPlaylistCustomPreimageTask, IOVIXFileManagerFilesReceiver>
{
    RTL_CLASS(TOVIXPlaylistFoldersPreimageTask, TOVIXPlaylistCustomPreimageTask)
public:
    explicit TOVIXPlaylistFoldersPreimageTask(TOVIXPlaylistFoldersPreimage* APreimage);
    ~TOVIXPlaylistFoldersPreimageTask() override;

    // Whether AMasks ("*.cue;*.log;") holds the extension of the file, ignoring case.
    [[nodiscard]] static bool IsIgnored(const UnicodeString& AMasks, const UnicodeString& AFileName);

    void ReceiveFile(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, bool& ACancel) override;

protected:
    void CollectFiles() override;

private:
    TQUDCustomFileInfo* FFileInfo;
    const UnicodeString FIgnoredExts;
    // A copy: the preimage may change its folders meanwhile.
    TZOLShellTreePaths* FPaths;
};

class TOVIXPlaylistFoldersPreimageFactory final : public TOVIXPlaylistPreimageFactory
{
    RTL_CLASS(TOVIXPlaylistFoldersPreimageFactory, TOVIXPlaylistPreimageFactory)
public:
    static constexpr UnicodeStringView ID = u"TOVIXPlaylistFoldersPreimage";

    TOVIXPlaylistFoldersPreimageFactory() = default;
    [[nodiscard]] TOVIXPlaylistCustomPreimage* CreatePreimage() override;
    [[nodiscard]] UnicodeString GetID() override { return UnicodeString(ID); }
    [[nodiscard]] UnicodeString GetName() override;
};
