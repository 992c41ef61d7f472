#pragma once

// A playlist that mirrors a playlist file or a playlist published at a URL, in the source's order.
//
// A download is bounded (MaxDownloadSize, DownloadTimeout, http and https only), and a downloaded list
// names no local files: its entries that are not URLs, or are file URLs, are dropped. Relative entries
// resolve against the URL and stay URLs.

#include "OVIX.Playlists.Preimages.h"

class TOVIXPlaylistBasedPreimage : public TOVIXPlaylistCustomAutoSyncPreimage
{
    RTL_CLASS(TOVIXPlaylistBasedPreimage, TOVIXPlaylistCustomAutoSyncPreimage)
public:
    using TOVIXPlaylistCustomAutoSyncPreimage::TOVIXPlaylistCustomAutoSyncPreimage;

    [[nodiscard]] bool IsOrderFixed() override { return true; }
    [[nodiscard]] bool IsEmpty() override { return URI.empty(); }
    [[nodiscard]] TOVIXPlaylistCustomPreimageTask* CreateTask() override;
    bool ShowDialog(HWND AOwner) override;
    [[nodiscard]] bool HasDialog() override { return true; }
    void ConfigSave(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext) override;
    // The file; nil for a URL.
    [[nodiscard]] TInterfacePtr<IZOLFileSystemWatcherTask> CreateWatcher() override;
    void AssignSource(TOVIXPlaylistCustomAutoSyncPreimage* ASource) override;
    void ConfigLoadSource(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext) override;

    // A local file name or a URL.
    UnicodeString URI;
};

class TOVIXPlaylistBasedPreimageTask final
    : public TImplements<TOVIXPlaylistCustomPreimageTask, IQUDPlaylistItemsReceiver>
{
    RTL_CLASS(TOVIXPlaylistBasedPreimageTask, TOVIXPlaylistCustomPreimageTask)
public:
    static constexpr Int64 MaxDownloadSize = Int64(16) << 20;
    // Milliseconds for the whole download.
    static constexpr UInt64 DownloadTimeout = 30000;

    explicit TOVIXPlaylistBasedPreimageTask(TOVIXPlaylistBasedPreimage* APreimage);

    // Groups of the source are dropped.
    void AddGroup(const UnicodeString&, bool) override {}
    void AddItem(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, Integer APlaybackIndex) override;

    // Up to and including the last ":", "\" or "/".
    [[nodiscard]] static UnicodeString URLBasePath(const UnicodeString& AURL);

protected:
    void CollectFiles() override;

private:
    // Raises the web error of a failed download, or an EHttpError for a bound passed.
    void Download(TStream* ATarget);
    [[nodiscard]] bool DownloadStopped();

    const UnicodeString FURI;
    const bool FIsURL;
    UInt64 FDeadline = 0;
};

class TOVIXPlaylistBasedPreimageFactory final : public TOVIXPlaylistPreimageFactory
{
    RTL_CLASS(TOVIXPlaylistBasedPreimageFactory, TOVIXPlaylistPreimageFactory)
public:
    static constexpr UnicodeStringView ID = u"TOVIXPlaylistBasedPreimage";

    TOVIXPlaylistBasedPreimageFactory() = default;
    [[nodiscard]] TOVIXPlaylistCustomPreimage* CreatePreimage() override;
    [[nodiscard]] UnicodeString GetID() override { return UnicodeString(ID); }
    [[nodiscard]] UnicodeString GetName() override;
};
