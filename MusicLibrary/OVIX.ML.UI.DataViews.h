#pragma once

// The music library's view engines over the data library's grouping-tree and table views. They know
// the library's fields by name ("FileName", "Duration", "FileSize", "Labels", "UserMark", "ID"), drag
// files out (and a playlist name with them), delete tracks through the storage's capabilities, keep
// the totals of the rows and of the selection, write ratings and load album art on the thread pool.
//
// Album art: a loader takes a snapshot of the visible cells on the GUI thread (key, file name, a copy
// of the row, whether it stands for a group), nearest first, and never touches the view on its pool
// thread. Each found image is queued to the main thread and matched back by key and by the engine's
// loader generation, so a cancelled loader delivers nothing and freed rows are never touched.

#include "JEB.UI.Views.GroupingTree.h"
#include "JEB.UI.Views.Table.FilterBox.h"
#include "JEB.UI.Views.Table.h"
#include "OVIX.ML.Types.h"

#include "OVIX.FileManager.Services.AlbumArts.Helpers.h"

#include <set>

class TZOLTimer;
class TOVIXMLTableSubClass;

// ---- The grouping tree ----

class TOVIXMLGroupingTreeViewStyle : public TJEBGroupingTreeViewStyle
{
    RTL_CLASS(TOVIXMLGroupingTreeViewStyle, TJEBGroupingTreeViewStyle)
public:
    using TJEBGroupingTreeViewStyle::TJEBGroupingTreeViewStyle;

    // Two frames per image index: the normal one, then the one for a selected node.
    [[nodiscard]] TZOLResourceTexture* NodeImages() const { return GetTexture(10); }
};

// Node images come from the style's NodeImages.
class TOVIXMLGroupingTreeSubClassNodeViewInfo : public TZOLTreeListNodeViewInfo
{
    RTL_CLASS(TOVIXMLGroupingTreeSubClassNodeViewInfo, TZOLTreeListNodeViewInfo)
public:
    using TZOLTreeListNodeViewInfo::TZOLTreeListNodeViewInfo;

    [[nodiscard]] TSize GetImageSize() override;

protected:
    void DrawImage(TCanvas* Canvas, const TRect& R, Integer AImageIndex) override;
};

class TOVIXMLGroupingTreeSubClassContentViewInfo : public TZOLTreeListContentViewInfo
{
    RTL_CLASS(TOVIXMLGroupingTreeSubClassContentViewInfo, TZOLTreeListContentViewInfo)
public:
    using TZOLTreeListContentViewInfo::TZOLTreeListContentViewInfo;

protected:
    [[nodiscard]] TZOLTreeListNodeViewInfo* CreateNodeViewInfo() override;
};

class TOVIXMLGroupingTreeSubClassViewInfo : public TJEBGroupingTreeViewViewInfo
{
    RTL_CLASS(TOVIXMLGroupingTreeSubClassViewInfo, TJEBGroupingTreeViewViewInfo)
public:
    using TJEBGroupingTreeViewViewInfo::TJEBGroupingTreeViewViewInfo;

protected:
    [[nodiscard]] TZOLTreeListContentViewInfo* CreateContent() override;
};

class TOVIXMLGroupingTreeSubClass : public TJEBGroupingTreeViewSubClass
{
    RTL_CLASS(TOVIXMLGroupingTreeSubClass, TJEBGroupingTreeViewSubClass)
public:
    // The section and key of the playlist name in the drag data.
    static constexpr const char16_t* SPlaylistsSection = u"OVIX:Playlists";
    static constexpr const char16_t* SPlaylistsName = u"Name";

    using TJEBGroupingTreeViewSubClass::TJEBGroupingTreeViewSubClass;
    // Drops the main-thread calls queued for the engine.
    void BeforeDestruction() override;

    [[nodiscard]] TOVIXMLGroupingTreeViewStyle* MLStyle() const
    {
        return static_cast<TOVIXMLGroupingTreeViewStyle*>(Style());
    }
    [[nodiscard]] TJEBField* FieldFileName() const noexcept { return FFieldFileName; }

    // The focused node's caption as a playlist name: a folder node's own value, else the values from
    // the top level down to the node joined with " - "; empty without grouping data.
    [[nodiscard]] UnicodeString GetPathCaption() const;
    // The files of the focused node (ALetter 0) or of every row whose index field starts with ALetter.
    void CollectFiles(Char ALetter, TZOLStringList* AFiles);
    // With the storage's removal by filter: the rows of the grouping filter go, then the selected nodes.
    void DeleteSelected() override;

protected:
    [[nodiscard]] TZOLStyleTreeList* CreateStyle() override;
    [[nodiscard]] TZOLCompoundControlCustomViewInfo* CreateViewInfo() override;
    void DataControllerChanged() override;
    [[nodiscard]] bool DoDropSourceStart(TZOLDropSourceActions& Actions, TZOLIniFile* Config) override;
    void DoDropSourceData(TZOLDropSource* Source) override;
    void Localize(const UnicodeString& ASection) override;

private:
    void UpdateFields();
    void QueuedReload();

    TJEBField* FFieldFileName = nullptr;
};

// ---- The table ----

class TOVIXMLTableFilterBoxStyle : public TJEBTableViewFilterBoxStyle
{
    RTL_CLASS(TOVIXMLTableFilterBoxStyle, TJEBTableViewFilterBoxStyle)
public:
    explicit TOVIXMLTableFilterBoxStyle(TPersistent* AOwner);
    void AfterConstruction() override;
    ~TOVIXMLTableFilterBoxStyle() override;

    void Assign(TPersistent* ASource) override;

    // The check boxes of the value list.
    [[nodiscard]] TJEBTableViewButtonStyle* StyleTreeListCheckBox() const noexcept { return FStyleTreeListCheckBox; }
    void SetStyleTreeListCheckBox(TJEBTableViewButtonStyle* AValue) { FStyleTreeListCheckBox->Assign(AValue); }

private:
    TJEBTableViewButtonStyle* FStyleTreeListCheckBox = nullptr;
};

// Keeps a track focused across a refetch that a short link started.
class TOVIXMLTableFetchDataHelper : public TJEBTableViewFetchDataHelper
{
    RTL_CLASS(TOVIXMLTableFetchDataHelper, TJEBTableViewFetchDataHelper)
public:
    explicit TOVIXMLTableFetchDataHelper(TOVIXMLTableSubClass* AOwner);

    void FetchDataFinished(bool ACanceled) override;
    // Every fetch also delivers the named fields and the key field.
    void GetRequiredFields(TJEBFields* AFields) override;

    UnicodeString PendingFileName;
    // While above 0 the pending file name outlives a finished fetch.
    Integer HoldCounter = 0;

private:
    TOVIXMLTableSubClass* FMLOwner;
};

// One visible cell as a loader sees it, taken on the GUI thread.
struct TOVIXMLAlbumArtCell
{
    // The row's key field value as text; a group is found by its first row's key.
    UnicodeString Key;
    UnicodeString FileName;
    // A copy of the row's values.
    std::unique_ptr<TJEBDataTableRow> Row;
    bool IsGroup = false;
};

// A pool task over a snapshot of cells: the storage's album art first, then the file manager's
// lookup. Found images are queued to the engine's main thread under the generation it was made with.
class TOVIXMLAlbumArtCustomLoader : public TOVIXCustomAlbumThumbnailsFetcher
{
    RTL_CLASS(TOVIXMLAlbumArtCustomLoader, TOVIXCustomAlbumThumbnailsFetcher)
public:
    // ATable is read (its field list) only through the storage's album-art capability.
    TOVIXMLAlbumArtCustomLoader(TOVIXMLTableSubClass* AOwner, const TSize& ASize, TJEBDataTable* ATable,
                                std::vector<TOVIXMLAlbumArtCell> ACells);
    ~TOVIXMLAlbumArtCustomLoader() override;

    void Execute() override;
    // Clears the engine's loader handle on the main thread.
    void Complete() override;
    // The answer is waited for until the base has taken all of it.
    void OnReceive(IOVIXImage* AImage, IOVIXImageContainer* AContainer) override;

protected:
    void ThumbnailReceived(const TInterfacePtr<IZOLImage>& AThumbnail) override;
    // Queues AImage (taken over) for the cell; nothing when cancelled.
    void Deliver(const TOVIXMLAlbumArtCell& ACell, TZOLImage* AImage);

private:
    void ProcessCell(const TOVIXMLAlbumArtCell& ACell);

    TOVIXMLTableSubClass* FOwner;
    TInterfacePtr<IOVIXMLAlbumArtService> FService;
    TJEBDataTable* FTable;
    std::vector<TOVIXMLAlbumArtCell> FCells;
    Integer FGeneration;
    TZOLEvent FAnswered;
    TZOLCriticalSection FReceivedLock;
    std::unique_ptr<TZOLImage> FReceived;
};

class TOVIXMLAlbumArtLoaderForNodes final : public TOVIXMLAlbumArtCustomLoader
{
    RTL_CLASS(TOVIXMLAlbumArtLoaderForNodes, TOVIXMLAlbumArtCustomLoader)
public:
    using TOVIXMLAlbumArtCustomLoader::TOVIXMLAlbumArtCustomLoader;
};

class TOVIXMLAlbumArtLoaderForGroups final : public TOVIXMLAlbumArtCustomLoader
{
    RTL_CLASS(TOVIXMLAlbumArtLoaderForGroups, TOVIXMLAlbumArtCustomLoader)
public:
    using TOVIXMLAlbumArtCustomLoader::TOVIXMLAlbumArtCustomLoader;
};

using TOVIXMLTableRemovePhysicallyConfirmationEvent =
    TDelegate<void(TObject* Sender, TZOLStringList* AFiles, bool& AAllowed)>;

class TOVIXMLTableSubClass : public TJEBTableViewSubClass
{
    RTL_CLASS(TOVIXMLTableSubClass, TJEBTableViewSubClass)
public:
    static constexpr Cardinal ImageRefreshInterval = 1000;
    // How long a structure change or a row's removal waits for a cancelled loader.
    static constexpr Cardinal LoaderCancelTimeout = 500;

    explicit TOVIXMLTableSubClass(IZOLCompoundControlSubClassContainer* AContainer);
    void AfterConstruction() override;
    void BeforeDestruction() override;
    ~TOVIXMLTableSubClass() override;

    // Fields
    [[nodiscard]] TJEBField* FieldDuration() const noexcept { return FFieldDuration; }
    [[nodiscard]] TJEBField* FieldFileName() const noexcept { return FFieldFileName; }
    [[nodiscard]] TJEBField* FieldFileSize() const noexcept { return FFieldFileSize; }
    [[nodiscard]] TJEBField* FieldLabels() const noexcept { return FFieldLabels; }
    [[nodiscard]] TJEBField* FieldUserMark() const noexcept { return FFieldUserMark; }
    [[nodiscard]] TOVIXMLTableFetchDataHelper* MLFetchDataHelper() const
    {
        return static_cast<TOVIXMLTableFetchDataHelper*>(FetchDataHelper());
    }

    // Totals: seconds and bytes
    virtual void UpdateTotals();
    virtual void UpdateSelectionTotals();
    [[nodiscard]] double SelectedDuration() const noexcept { return FSelectedDuration; }
    [[nodiscard]] Int64 SelectedSize() const noexcept { return FSelectedSize; }
    [[nodiscard]] double TotalDuration() const noexcept { return FTotalDuration; }
    [[nodiscard]] Int64 TotalSize() const noexcept { return FTotalSize; }

    // Rows by file name, compared as the file system does (case-sensitively).
    [[nodiscard]] bool FindByFileName(const UnicodeString& AFileName, TJEBTableViewNode*& ANode);
    // APhysically deletes the files too, and only when OnRemovePhysicallyConfirmation allowed it.
    void RemoveSelectedFiles(bool APhysically);
    // The caller owns the items.
    [[nodiscard]] TOVIXMLFileItems* CollectFileItems(bool ASelectedOnly);
    void DeleteSelected() override { RemoveSelectedFiles(false); }

    // Album art
    [[nodiscard]] bool IsLoadingImages() const noexcept { return FLoaderTask != 0; }
    [[nodiscard]] TZOLTimer* ImageRefreshTimer() const noexcept { return FImageRefreshTimer; }
    // The picture size that the content reports for the current view mode.
    [[nodiscard]] TSize GetAlbumImageSize() const;
    // Cancels the running loader, waiting at most ATimeout milliseconds.
    void CancelLoader(Cardinal ATimeout);
    // From the loader of AGeneration, on the main thread; takes AImage over.
    void ImageLoaded(Integer AGeneration, const UnicodeString& AKey, bool AGroup, TZOLImage* AImage);
    void LoaderFinished(TObjHandle ATask);
    [[nodiscard]] Integer LoaderGeneration() const noexcept { return FLoaderGeneration; }

    // Hooks of the base
    void RequestGroupImage(TJEBTableViewGroup* AGroup) override;
    void RequestNodeImage(TJEBTableViewNode* ANode) override;
    // Opens the folder of a link that names an existing local path.
    void BannerLinkClick(TObject* ALink) override;
    void SetNodeMark(TJEBTableViewNode* ANode, float AMark) override;
    void GroupImageClick(TJEBTableViewNode* ANode, TZOLImage* AImage) override;
    [[nodiscard]] TJEBTableViewNode* FindNodeByKey(const Variant& AKey) override;
    void SetTargetDPI(Integer Value) override;
    // A new size waits for the image refresh like any layout change.
    void BoundsChanged() override;

    TOVIXMLTableRemovePhysicallyConfirmationEvent OnRemovePhysicallyConfirmation;

protected:
    [[nodiscard]] TJEBTableViewFetchDataHelper* CreateFetchDataHelper() override;
    [[nodiscard]] TJEBTableViewFilterBoxStyle* CreateFilterBoxStyle() override;
    void LayoutChanged() override;
    void RecreateColumns() override;
    void ShortLinkClick(TJEBTableViewNode* ANode, TJEBTableViewColumn* AColumn, Integer APart) override;
    void DoSelectionChanged() override;
    void NodeRemoving(TZOLTreeListNode* ANode) override;
    void ProcessChanges(TZOLCompoundControlChanges AChanges) override;
    void DoDropSourceData(TZOLDropSource* Source) override;

private:
    friend class TOVIXMLAlbumArtCustomLoader;

    void ImageRefreshTimerFired(TObject* Sender);
    // A loader over the visible cells from AStart's cell on (nil: from the first visible one).
    void StartLoader(TJEBTableViewGroup* AStart, bool AGroups);
    [[nodiscard]] UnicodeString RowKey(const TJEBDataTableRow* ARow) const;
    [[nodiscard]] UnicodeString RowFileName(const TJEBDataTableRow* ARow) const;
    void SumRows(bool ASelectedOnly, double& ADuration, Int64& ASize);

    static constexpr Byte WantedNodes = 1;
    static constexpr Byte WantedGroups = 2;

    TObjHandle FLoaderTask = 0;
    Integer FLoaderGeneration = 0;
    // What was requested while a loader ran.
    Byte FWantedImages = 0;
    TZOLTimer* FImageRefreshTimer = nullptr;
    double FSelectedDuration = 0;
    Int64 FSelectedSize = 0;
    double FTotalDuration = 0;
    Int64 FTotalSize = 0;
    TJEBField* FFieldDuration = nullptr;
    TJEBField* FFieldFileName = nullptr;
    TJEBField* FFieldFileSize = nullptr;
    TJEBField* FFieldLabels = nullptr;
    TJEBField* FFieldUserMark = nullptr;
    // The keys of the groups whose image a loader delivered, until the next image refresh.
    std::set<UnicodeString> FLoadedGroups;
};
