#pragma once

// The table view: the data controller's result table as tree-list rows, one column per field of the
// provider, in four modes (a flat table, groups with a details area, album thumbnails, rows with album
// images), each with its own column layout in the storage's table-view presets. Rows arrive in pages
// from the controller's fetches; the view's selection, focus, expanded groups and scroll position are
// carried across every refetch through the controller's bookmarks. While Ctrl alone is held a cell of a
// groupable field is a link ("short link") that navigates the library to the part of its text under the
// mouse. GUI thread only: the controller's fetch task reports through the fetch-data helper on the GUI
// thread.

#include "JEB.UI.Views.Custom.h"

#include "ZOL.Generics.Dictionary.h"
#include "ZOL.Graphics.TextLayout.h"
#include "ZOL.UI.TreeList.DragAndDrop.h"
#include "ZOL.UI.TreeList.Sorting.h"
#include "ZOL.UI.Menus.h"
#include "ZOL.UI.TreeList.ViewInfo.h"

class TJEBTableViewSubClass;
class TJEBTableViewAlbumThumbnailsContentViewInfo;
class TJEBTableViewFilterBox;
class TQUDRatingStars;
class TZOLDib;
class TJEBTableViewFilterBoxStyle;
class TZOLImage;
class TZOLPopupMenu;

// Change flag: column filters may need checking (a column was shown or hidden).
inline constexpr TZOLCompoundControlChanges jebtcnColumnFilters = 0x40000;

// Hit flags of the table view beside the tree list's.
inline constexpr Integer jebhtGroupDetailsResize = 3;
inline constexpr Integer jebhtGroupDetails = 6;
inline constexpr Integer jebhtFilterButton = 100;
inline constexpr Integer jebhtMark = 101;
inline constexpr Integer jebhtShortLink = 102;
inline constexpr Integer jebhtBannerLink = 103;
inline constexpr Integer jebhtGroupDetailsItem = 104;
// The rating under the mouse, times 100.
inline constexpr const char16_t* SJEBHitDataMark = u"mark";
inline constexpr const char16_t* SJEBHitDataShortLinkData = u"ShortLinkData";
inline constexpr const char16_t* SJEBHitDataShortLinkField = u"ShortLinkField";
inline constexpr const char16_t* SJEBHitDataShortLinkOwner = u"ShortLinkOwner";
inline constexpr const char16_t* SJEBHitDataLink = u"Link";

inline constexpr Integer JEBThumbnailSizeMin = 50;
inline constexpr Integer JEBThumbnailSizeMax = 200;

// ---- Columns ----

class TJEBTableViewColumn : public TZOLTreeListColumn
{
    RTL_CLASS(TJEBTableViewColumn, TZOLTreeListColumn)
public:
    explicit TJEBTableViewColumn(TCollection* ACollection) : TZOLTreeListColumn(ACollection) {}

    [[nodiscard]] TJEBField* Field() const noexcept { return FField; }
    // Compares smartly; a field with value filters takes the controller's filter of it.
    void SetField(TJEBField* AValue);
    // Owned by the controller; nil for a field without value filters.
    [[nodiscard]] TJEBFieldFilterByArray* Filter() const noexcept { return FFilter; }
    // The caption is the field's display name; the language file is not read.
    void Localize(const UnicodeString& ASection) override;

protected:
    void VisibilityChanged() override;

private:
    TJEBField* FField = nullptr;
    TJEBFieldFilterByArray* FFilter = nullptr;
};

class TJEBTableViewColumns : public TZOLTreeListColumns
{
    RTL_CLASS(TJEBTableViewColumns, TZOLTreeListColumns)
public:
    explicit TJEBTableViewColumns(IZOLTreeList* ATreeList)
        : TZOLTreeListColumns(ATreeList, ClassOf<TJEBTableViewColumn>())
    {}

    [[nodiscard]] TJEBTableViewColumn* Columns(Integer AIndex) const
    {
        return static_cast<TJEBTableViewColumn*>(Items(AIndex));
    }
    [[nodiscard]] TJEBTableViewColumn* FindByField(const TJEBField* AField) const;
    // Key fields get no column: nil for them.
    TJEBTableViewColumn* AddField(TJEBField* AField);
    // The preset's stream, else its default fields shown in their order, else nothing changes.
    void LoadColumnSet(TJEBDataStorageTableViewPreset* APreset);
    void SaveColumnSet(TJEBDataStorageTableViewPreset* APreset) const;
};

// ---- Nodes and groups ----

class TJEBTableViewNode : public TZOLTreeListNode
{
    RTL_CLASS(TJEBTableViewNode, TZOLTreeListNode)
public:
    explicit TJEBTableViewNode(IZOLTreeList* ATreeList) : TZOLTreeListNode(ATreeList) {}
    ~TJEBTableViewNode() override;

    // Owned by the controller's result table.
    TJEBDataTableRow* Row = nullptr;
    [[nodiscard]] TZOLImage* Image() const noexcept { return FImage.get(); }
    // Takes ownership.
    void SetImage(TZOLImage* AImage);
    bool ImageRequested = false;
    void ResetImage();

    // The display text of the row's value of column AIndex's field.
    [[nodiscard]] UnicodeString GetValue(Integer AIndex) const override;
    [[nodiscard]] Integer GetValuesCount() const override;

private:
    [[nodiscard]] TJEBTableViewSubClass* View() const;

    std::unique_ptr<TZOLImage> FImage;
};

class TJEBTableViewGroup : public TZOLTreeListGroup
{
    RTL_CLASS(TJEBTableViewGroup, TZOLTreeListGroup)
public:
    TJEBTableViewGroup(const UnicodeString& ACaption, TZOLTreeListGroups* AOwner);
    ~TJEBTableViewGroup() override;

    // The value of the view's key field in the group's first row; empty without one.
    [[nodiscard]] Variant GetKey() const;
    // "Untitled" without group-details items, else the text of details value 0.
    [[nodiscard]] UnicodeString GetDisplayCaption();
    // The text of group-details item AIndex over the group's rows, computed once until reset.
    [[nodiscard]] UnicodeString DetailsValue(Integer AIndex);
    [[nodiscard]] bool DetailsValuesLoaded() const noexcept { return FDetailsValuesLoaded; }
    void ResetDetails();

    [[nodiscard]] TZOLImage* Image() const noexcept { return FImage.get(); }
    // Takes ownership.
    void SetImage(TZOLImage* AImage);
    bool ImageRequested = false;
    // A kept image stays shown until a new one comes, unless AClear.
    void ResetImage(bool AClear);

private:
    [[nodiscard]] TJEBTableViewSubClass* View() const;

    std::vector<UnicodeString> FDetailsValues;
    std::vector<bool> FDetailsComputed;
    bool FDetailsValuesLoaded = false;
    std::unique_ptr<TZOLImage> FImage;
};

// Groups of equal display caption follow one another in the group-details mode.
class TJEBTableViewGroups : public TZOLTreeListGroups
{
    RTL_CLASS(TJEBTableViewGroups, TZOLTreeListGroups)
public:
    using TZOLTreeListGroups::TZOLTreeListGroups;

protected:
    [[nodiscard]] TZOLTreeListGroup* CreateGroup(const UnicodeString& ACaption) override;
    void UpdateSortIndexes() override;
};

// The aggregation of a group-details item over rows: kind 2 the sum, 1 the average to two decimals
// (halves to even), else the first row's value. Only numbers other than 0 count for sum and average.
[[nodiscard]] Variant JEBAggregateGroupDetails(const std::vector<TJEBDataTableRow*>& ARows, const TJEBField* AField,
                                               Byte AKind);

// Numbers by value and file names folder first; other kinds as the tree list compares texts.
class TJEBTableViewSorter : public TZOLTreeListSorter
{
    RTL_CLASS(TJEBTableViewSorter, TZOLTreeListSorter)
public:
    using TZOLTreeListSorter::TZOLTreeListSorter;

    [[nodiscard]] Integer CompareByColumn(TZOLTreeListNode* ALeft, TZOLTreeListNode* ARight,
                                          TZOLTreeListColumn* AColumn) override;
    // File names: the folders (up to the last ":", "\" or "/") logically, then the names.
    [[nodiscard]] static Integer CompareFileNames(UnicodeStringView A, UnicodeStringView B);
};

class TJEBTableViewHitTest : public TZOLTreeListHitTest
{
    RTL_CLASS(TJEBTableViewHitTest, TZOLTreeListHitTest)
public:
    TJEBTableViewHitTest() = default;

    [[nodiscard]] bool HasActionPart() const override;
};

// A scroll-bar thumb drag survives the data changes that rebuild the rows under it.
class TJEBTableViewDragAndDropController : public TZOLTreeListDragAndDropController
{
    RTL_CLASS(TJEBTableViewDragAndDropController, TZOLTreeListDragAndDropController)
public:
    using TZOLTreeListDragAndDropController::TZOLTreeListDragAndDropController;

    void ProcessChanges(TZOLCompoundControlChanges AChanges) override;
};

class TJEBTableViewPopupMenu : public TZOLPopupMenu
{
    RTL_CLASS(TJEBTableViewPopupMenu, TZOLPopupMenu)
public:
    using TZOLPopupMenu::TZOLPopupMenu;

    // An item captioned from the view's language section under AName.
    TMenuItem* AddItem(const UnicodeString& ASection, const UnicodeString& AName, TNotifyEvent AOnClick);
};

class TJEBTableViewColumnSets : public TObject
{
    RTL_CLASS(TJEBTableViewColumnSets, TObject)
public:
    explicit TJEBTableViewColumnSets(TJEBTableViewSubClass* AOwner) : FOwner(AOwner) {}

    // "default" for tvmDefault and tvmAlbumRows; nil without a controller.
    [[nodiscard]] TJEBDataStorageTableViewPreset* Preset(TJEBTableViewMode AMode) const;
    void Load(TJEBTableViewMode AMode);
    void Save(TJEBTableViewMode AMode);

private:
    TJEBTableViewSubClass* FOwner;
};

// What the data controller tells the view about its table; the view answers for it in QueryInterface.
class TJEBTableViewFetchDataHelper
    : public TImplements<TZOLUnknownObject, IJEBDataControllerTableSmartRefresh, IJEBDataControllerTableDataUser,
                         IJEBDataControllerGroupingDataListener, IJEBDataControllerFetchDataForTableListener>
{
    RTL_CLASS(TJEBTableViewFetchDataHelper, TZOLUnknownObject)
public:
    explicit TJEBTableViewFetchDataHelper(TJEBTableViewSubClass* AOwner) : FOwner(AOwner) {}
    // Drops the main-thread calls it queued.
    ~TJEBTableViewFetchDataHelper() override;

    [[nodiscard]] bool Fetching() const noexcept { return FFetching; }
    [[nodiscard]] bool DiscardViewport() const noexcept { return FDiscardViewport; }
    [[nodiscard]] bool Partial() const noexcept { return FPartial; }
    // Asks for the next page when the last row shows; queued after each fetch and layout change.
    void CheckLastRow();
    void PostCheckLastRow();
    // A fetch of every row of the controller's current table, unless a fetch runs.
    void Repopulate();

    // IJEBDataControllerFetchDataForTableListener
    void FetchDataStarted(bool APartial) override;
    void FetchDataRows(Integer AFirst, Integer ALast) override;
    void FetchDataFinished(bool ACanceled) override;
    // IJEBDataControllerTableDataUser
    void GetRequiredFields(TJEBFields* AFields) override;
    // IJEBDataControllerGroupingDataListener
    void GroupingDataChanged() override {}
    void GroupingFilterChanged(TJEBGroupingTreeNode*, bool ASameFilter) override;
    // IJEBDataControllerTableSmartRefresh
    void SmartRefresh(const TJEBFields* AFields, const Variant& AKey) override;

private:
    void QueuedCheckLastRow();

    TJEBTableViewSubClass* FOwner;
    bool FFetching = false;
    bool FDiscardViewport = false;
    bool FPartial = false;
};

// A view state that also carries the group images by group key; owns the images.
class TJEBTableViewExtendedState : public TMemoryStream
{
    RTL_CLASS(TJEBTableViewExtendedState, TMemoryStream)
public:
    TJEBTableViewExtendedState() = default;
    ~TJEBTableViewExtendedState() override;

    // Takes ownership of AImage.
    void AddImage(const Variant& AKey, TZOLImage* AImage);
    // The image of that key, moved out; nil when none.
    [[nodiscard]] TZOLImage* ExtractImage(const Variant& AKey);
    [[nodiscard]] Integer ImageCount() const { return Integer(FImages.size()); }

private:
    std::vector<std::pair<Variant, TZOLImage*>> FImages;
};

// The view state as RestoreState reads it, before anything is applied.
struct TJEBTableViewState
{
    bool HasSelection = false;
    Variant FocusedKey;
    bool FocusOnGroup = false;
    std::vector<Variant> SelectedKeys;
    std::vector<std::pair<UnicodeString, bool>> Groups;
    TPoint Viewport;

    // False for a short or malformed stream.
    [[nodiscard]] bool Read(TStream* AStream);
};

// ---- The look ----

// The table view's resources beside the tree list's; sizes at 96 DPI.
class TJEBStyleTableView : public TZOLStyleTreeList
{
    RTL_CLASS(TJEBStyleTableView, TZOLStyleTreeList)
public:
    using TZOLStyleTreeList::TZOLStyleTreeList;

    // Frame 0 without a filter, 1 with one.
    [[nodiscard]] TZOLResourceTexture* ColumnHeaderFilterButton() const { return GetTexture(5); }
    [[nodiscard]] TZOLResourceTexture* GroupDetailsPreviewArea() const { return GetTexture(6); }
    // The rating stars' frames: empty, filled, automatic, then the same for selected rows.
    [[nodiscard]] TZOLResourceTexture* Marks() const { return GetTexture(7); }
    [[nodiscard]] TZOLResourceTexture* ThumbnailsExpandButton() const { return GetTexture(8); }
    [[nodiscard]] TZOLResourceColor* GroupDetailsColor() const { return GetColor(22); }
    [[nodiscard]] TZOLResourceColor* GroupDetailsColorBorder() const { return GetColor(23); }
    [[nodiscard]] TZOLResourceColor* GroupDetailsColorText() const { return GetColor(24); }
    [[nodiscard]] TZOLResourceColor* ThumbnailsContentSeparator() const { return GetColor(25); }
    [[nodiscard]] TZOLResourceMargins* GroupDetailsContentOffsets() const { return GetMargins(2); }
    [[nodiscard]] TZOLResourceMargins* GroupDetailsTitleOffsets() const { return GetMargins(3); }
    [[nodiscard]] TZOLResourceMargins* ThumbnailsContentOffsets() const { return GetMargins(4); }
    [[nodiscard]] TZOLResourceMargins* ThumbnailsContentPadding() const { return GetMargins(5); }
    [[nodiscard]] TZOLResourceFont* GroupDetailsTitleFont() const { return GetFont(2); }

    [[nodiscard]] bool GroupDetailsAllowResize() const noexcept { return FGroupDetailsAllowResize; }
    void SetGroupDetailsAllowResize(bool AValue);
    [[nodiscard]] Integer GroupDetailsMinWidth() const noexcept { return FGroupDetailsMinWidth; }
    // Below 0 is 0; the width follows up to it.
    void SetGroupDetailsMinWidth(Integer AValue);
    [[nodiscard]] Integer GroupDetailsWidth() const noexcept { return FGroupDetailsWidth; }
    // Never below GroupDetailsMinWidth.
    void SetGroupDetailsWidth(Integer AValue);
    [[nodiscard]] Integer ThumbnailsCellSpacing() const noexcept { return FThumbnailsCellSpacing; }
    // Below 1 is 0.
    void SetThumbnailsCellSpacing(Integer AValue);

protected:
    void DoAssign(TPersistent* Source) override;
    void InitializeResources() override;

private:
    bool FGroupDetailsAllowResize = false;
    Integer FGroupDetailsMinWidth = 0;
    Integer FGroupDetailsWidth = 200;
    Integer FThumbnailsCellSpacing = 8;
};

// Draws what the tree list does not know, in the table style's resources at the view's DPI.
class TJEBTableViewPainter : public TZOLTreeListCustomViewInfo
{
    RTL_CLASS(TJEBTableViewPainter, TZOLTreeListCustomViewInfo)
public:
    explicit TJEBTableViewPainter(TJEBTableViewSubClass* AOwner);
    ~TJEBTableViewPainter() override;

    [[nodiscard]] TJEBStyleTableView* TableStyle() const;
    [[nodiscard]] TQUDRatingStars* Stars() const noexcept { return FStars; }
    // A style change: the cover goes, the stars are read again from Marks.
    void StyleChanged();

    virtual void DrawGroupDetailsBackground(TCanvas* ACanvas, const TRect& R);
    virtual void DrawGroupDetailsSeparator(TCanvas* ACanvas, const TRect& R);
    virtual void PrepareGroupDetailsFont(TCanvas* ACanvas);
    virtual void PrepareGroupDetailsTitleFont(TCanvas* ACanvas);
    virtual void DrawThumbnailBackground(TCanvas* ACanvas, const TRect& R, bool ASelected, bool AFocused);
    virtual void DrawThumbnailsSeparator(TCanvas* ACanvas, const TRect& R);
    virtual void DrawThumbnailExpandButton(TCanvas* ACanvas, const TRect& R, bool AExpanded, bool ASelected);
    // Only the left and right edges of R show.
    virtual void DrawThumbnailsContentFrame(TCanvas* ACanvas, const TRect& R);
    [[nodiscard]] virtual TSize GetThumbnailExpandButtonSize();
    virtual void PrepareThumbnailFont(TCanvas* ACanvas, bool ASelected, bool AFocused);
    virtual void DrawFilterButton(TCanvas* ACanvas, const TRect& R, Integer AFrame);
    [[nodiscard]] virtual TSize GetFilterButtonSize();
    // AValue 0 to 5.
    virtual void DrawMarks(TCanvas* ACanvas, const TRect& R, double AValue, bool ASelected);
    [[nodiscard]] virtual TSize GetMarksSize();

    // The GroupDetailsPreviewArea picture at the size first asked for; nil without an image.
    [[nodiscard]] TZOLDib* GetDefaultCover(TSize ASize);
    [[nodiscard]] TRect GetGroupDetailsTitleOffsets() const;
    [[nodiscard]] Integer GetThumbnailsCellSpacing() const;
    [[nodiscard]] TRect GetThumbnailsContentPadding() const;

private:
    [[nodiscard]] TColor RowFontColor(bool ASelected, bool AFocused) const;
    void PrepareRowFont(TCanvas* ACanvas) const;

    TQUDRatingStars* FStars;
    std::unique_ptr<TZOLDib> FDefaultCover;
};

// ---- View infos ----

class TJEBTableViewBannerText : public TZOLTextLayout
{
    RTL_CLASS(TJEBTableViewBannerText, TZOLTextLayout)
public:
    TJEBTableViewBannerText(TFont* AFont, TJEBTableViewSubClass* AOwner) : TZOLTextLayout(AFont), FOwner(AOwner) {}

    [[nodiscard]] TColor GetDefaultTextColor() const override;

private:
    TJEBTableViewSubClass* FOwner;
};

// The banner line above the rows: the view's BannerText centred and wrapped; no height without text.
class TJEBTableViewBannerViewInfo : public TZOLTreeListCustomViewInfo
{
    RTL_CLASS(TJEBTableViewBannerViewInfo, TZOLTreeListCustomViewInfo)
public:
    explicit TJEBTableViewBannerViewInfo(TJEBTableViewSubClass* AOwner);
    ~TJEBTableViewBannerViewInfo() override;

    [[nodiscard]] TJEBTableViewBannerText* Text() const noexcept { return FText.get(); }
    // The strip's height for AWidth: text height + 16, 0 without rows.
    [[nodiscard]] Integer MeasureHeight(const TRect& ATop);

protected:
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDraw(TCanvas* Canvas) override;

private:
    void UpdateText();

    std::unique_ptr<TJEBTableViewBannerText> FText;
    std::unique_ptr<TFont> FFont;
};

class TJEBTableViewColumnViewInfo : public TZOLTreeListColumnViewInfo
{
    RTL_CLASS(TJEBTableViewColumnViewInfo, TZOLTreeListColumnViewInfo)
public:
    using TZOLTreeListColumnViewInfo::TZOLTreeListColumnViewInfo;

    [[nodiscard]] const TRect& FilterButtonRect() const noexcept { return FFilterButtonRect; }
    // A rating column is never narrower than its stars.
    void CalculateWidth() override;

protected:
    void CalculateContentRects() override;
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDraw(TCanvas* Canvas) override;

private:
    TRect FFilterButtonRect;
};

class TJEBTableViewColumnBarViewInfo : public TZOLTreeListColumnBarViewInfo
{
    RTL_CLASS(TJEBTableViewColumnBarViewInfo, TZOLTreeListColumnBarViewInfo)
public:
    using TZOLTreeListColumnBarViewInfo::TZOLTreeListColumnBarViewInfo;

protected:
    [[nodiscard]] TZOLTreeListColumnViewInfo* CreateColumnViewInfo(TZOLTreeListColumn* AColumn,
                                                                   Integer AVisibleIndex) override;
};

// Rows: stars in rating columns, the album image in tvmAlbumRows, the hot short link underlined.
class TJEBTableViewNodeViewInfo : public TZOLTreeListNodeViewInfo
{
    RTL_CLASS(TJEBTableViewNodeViewInfo, TZOLTreeListNodeViewInfo)
public:
    using TZOLTreeListNodeViewInfo::TZOLTreeListNodeViewInfo;

    [[nodiscard]] TJEBTableViewSubClass* View() const;
    // The stars' area of a rating cell: its text rectangle narrowed, centred, to the stars' width.
    [[nodiscard]] TRect MarksRect(TZOLTreeListColumnViewInfo* AColumn) const;
    void Calculate(Integer AWidth, Integer AHeight) override;
    void CalculateHitTest(TPoint P, const TRect& Bounds, TZOLHitTestInfo* HitTest) override;

protected:
    void DrawCellContent(TCanvas* Canvas, const TRect& R, TZOLTreeListColumnViewInfo* AColumn) override;
    void DoDraw(TCanvas* Canvas) override;

private:
    TRect FAlbumImageRect;
};

// Group headers: the row count at the right, the caption cut with an ellipsis before it.
class TJEBTableViewGroupViewInfo : public TZOLTreeListGroupViewInfo
{
    RTL_CLASS(TJEBTableViewGroupViewInfo, TZOLTreeListGroupViewInfo)
public:
    using TZOLTreeListGroupViewInfo::TZOLTreeListGroupViewInfo;

    // Details values 0 and 1 joined with " / ", or value 0 alone, or empty.
    [[nodiscard]] virtual UnicodeString GetCaption();

protected:
    void DoDraw(TCanvas* Canvas) override;
};

class TJEBTableViewContentViewInfo : public TZOLTreeListContentViewInfo
{
    RTL_CLASS(TJEBTableViewContentViewInfo, TZOLTreeListContentViewInfo)
public:
    using TZOLTreeListContentViewInfo::TZOLTreeListContentViewInfo;

    // The size of the album images the mode shows: the album-rows square.
    [[nodiscard]] virtual TSize GetAlbumImageSize();

protected:
    [[nodiscard]] TZOLTreeListColumnBarViewInfo* CreateColumnBar() override;
    [[nodiscard]] TZOLTreeListGroupViewInfo* CreateGroupViewInfo() override;
    [[nodiscard]] TZOLTreeListNodeViewInfo* CreateNodeViewInfo() override;
};

// The banner at the top, the content of the mode below it.
class TJEBTableViewViewInfo : public TZOLTreeListViewInfo
{
    RTL_CLASS(TJEBTableViewViewInfo, TZOLTreeListViewInfo)
public:
    explicit TJEBTableViewViewInfo(TJEBTableViewSubClass* ASubClass);
    ~TJEBTableViewViewInfo() override;

    [[nodiscard]] TJEBTableViewBannerViewInfo* Banner() const noexcept { return FBanner; }

protected:
    [[nodiscard]] TZOLTreeListContentViewInfo* CreateContent() override;
    void CalculateSubCells(TZOLCompoundControlChanges Changes) override;
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDraw(TCanvas* Canvas) override;

private:
    TJEBTableViewBannerViewInfo* FBanner;
};

// ---- The engine ----

using TJEBTableViewFieldContextPopupEvent = TDelegate<void(TObject* Sender, TJEBField* AField, bool& AHandled)>;

class TJEBTableViewSubClass : public TJEBCustomViewSubClass
{
    RTL_CLASS(TJEBTableViewSubClass, TJEBCustomViewSubClass)
public:
    explicit TJEBTableViewSubClass(IZOLCompoundControlSubClassContainer* AContainer);
    void AfterConstruction() override;
    void BeforeDestruction() override;
    ~TJEBTableViewSubClass() override;

    // Parts
    [[nodiscard]] TJEBTableViewColumns* TableColumns() const { return static_cast<TJEBTableViewColumns*>(Columns()); }
    [[nodiscard]] TJEBTableViewColumnSets* ColumnSets() const noexcept { return FColumnSets; }
    [[nodiscard]] TJEBTableViewFetchDataHelper* FetchDataHelper() const noexcept { return FFetchDataHelper; }
    [[nodiscard]] TJEBTableViewFilterBox* FilterBox() const noexcept { return FFilterBox; }
    [[nodiscard]] TJEBTableViewFilterBoxStyle* FilterBoxStyle() const noexcept { return FFilterBoxStyle; }
    [[nodiscard]] TJEBTableViewPopupMenu* FilterMenu() const noexcept { return FFilterMenu; }
    [[nodiscard]] TJEBTableViewPopupMenu* CustomizeMenu() const noexcept { return FCustomizeMenu; }
    [[nodiscard]] TJEBStyleTableView* TableStyle() const { return static_cast<TJEBStyleTableView*>(Style()); }
    [[nodiscard]] TJEBTableViewPainter* Painter() const noexcept { return FPainter; }

    // Settings
    [[nodiscard]] bool AllowShortLinks() const noexcept { return FAllowShortLinks; }
    void SetAllowShortLinks(bool AValue) { FAllowShortLinks = AValue; }
    [[nodiscard]] const UnicodeString& BannerText() const noexcept { return FBannerText; }
    void SetBannerText(const UnicodeString& AValue);
    [[nodiscard]] Integer ThumbnailSize() const noexcept { return FThumbnailSize; }
    // Clamped to 50..200.
    void SetThumbnailSize(Integer AValue);
    [[nodiscard]] Integer GroupDetailsAreaWidth() const noexcept { return FGroupDetailsAreaWidth; }
    void SetGroupDetailsAreaWidth(Integer AValue);
    [[nodiscard]] TJEBTableViewMode ViewMode() const noexcept { return FViewMode; }
    // A mode that cannot be used becomes tvmDefault.
    void SetViewMode(TJEBTableViewMode AMode);
    [[nodiscard]] bool CanUseViewMode(TJEBTableViewMode AMode) const;
    // Identifies rows across refetches; without it no selection and no extended state is kept.
    [[nodiscard]] TJEBField* KeyField() const noexcept { return FKeyField; }
    void SetKeyField(TJEBField* AValue) { FKeyField = AValue; }

    // Short links
    [[nodiscard]] bool ShortLinksActive() const noexcept { return FShortLinksActive; }
    [[nodiscard]] Integer HotShortLinkField() const noexcept { return FHotShortLinkField; }
    [[nodiscard]] TObject* HotShortLinkOwner() const noexcept { return FHotShortLinkOwner; }
    [[nodiscard]] const TRect& HotShortLinkBounds() const noexcept { return FHotShortLinkBounds; }
    // The part of AText (split at "; ") under the mouse X, from ATextRect's left edge in AFont: flag
    // 102 with its index, the field and the owner; the bounds are ABounds. Whether a part was hit.
    bool CalculateShortLinkHitTest(TZOLHitTestInfo* AHitTest, const UnicodeString& AText, TFont* AFont,
                                   const TRect& ATextRect, const TRect& ABounds, Integer AField, TObject* AOwner);
    [[nodiscard]] static std::vector<UnicodeString> SplitShortLinkParts(const UnicodeString& AText);

    // State
    // Extended: a TJEBTableViewExtendedState with the group images (with a key field).
    [[nodiscard]] virtual TMemoryStream* CreateState(bool ASaveViewport, bool AExtended);
    // The group caption of ANode's row: the group-by values joined with " / ".
    [[nodiscard]] UnicodeString GetGroupCaption(TZOLTreeListNode* ANode) const;

    // The filter box of AColumn below its header cell.
    void ShowFilterBox(TJEBTableViewColumn* AColumn);
    [[nodiscard]] TJEBTableViewNode* RowNode(Integer AIndex) const;

    // Hooks of the descendant
    virtual void RequestGroupImage(TJEBTableViewGroup*) {}
    virtual void RequestNodeImage(TJEBTableViewNode*) {}
    virtual void BannerLinkClick(TObject*) {}
    // AMark: 0 to 5.
    virtual void SetNodeMark(TJEBTableViewNode*, float) {}
    virtual void GroupImageClick(TJEBTableViewNode*, TZOLImage*) {}
    [[nodiscard]] virtual TJEBTableViewNode* FindNodeByKey(const Variant&) { return nullptr; }

    void UpdateHitTest(TPoint P, TShiftState Shift, bool CalcHint) override;
    void BoundsChanged() override;
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;
    void ReloadData() override;
    void SelectAll() override;

    TNotifyEvent OnCustomize;
    TJEBTableViewFieldContextPopupEvent OnFieldContextPopup;

protected:
    [[nodiscard]] virtual TJEBTableViewColumnSets* CreateColumnSets();
    [[nodiscard]] virtual TJEBTableViewFetchDataHelper* CreateFetchDataHelper();
    [[nodiscard]] virtual TJEBTableViewFilterBoxStyle* CreateFilterBoxStyle();
    virtual void LayoutChanged() { Changed(cccnLayout); }
    virtual void ViewModeChanged() { LayoutChanged(); }
    virtual void RecreateColumns();
    virtual void UpdateBannerText();
    virtual void MarkClick();
    // Selects every group of AGroup's display caption (the selection cleared first without Ctrl) and
    // focuses the first selected row.
    virtual void TitleClick(TJEBTableViewGroup* AGroup, TShiftState AShift);
    virtual void ShortLinkClick(TJEBTableViewNode* ANode, TJEBTableViewColumn* AColumn, Integer APart);

    [[nodiscard]] TZOLCompoundControlDragAndDropController* CreateDragAndDropController() override;
    [[nodiscard]] TZOLHitTestInfo* CreateHitTest() override;
    [[nodiscard]] TZOLCompoundControlCustomViewInfo* CreateViewInfo() override;
    [[nodiscard]] TZOLTreeListColumns* CreateColumns() override;
    [[nodiscard]] TZOLTreeListGroups* CreateGroups() override;
    [[nodiscard]] TZOLTreeListSorter* CreateSorter() override;
    [[nodiscard]] TZOLStyleTreeList* CreateStyle() override;
    void DoGetNodeClass(TZOLTreeListNodeClass& AClass) override;
    void DoGetNodeChildren(TZOLTreeListNode* ANode) override;
    [[nodiscard]] bool DoNodeDblClicked(TZOLTreeListNode* ANode) override;
    // Structure changes refresh the painter, fetch rows and stop loaders as they come: none waits.
    [[nodiscard]] bool CanDeferChanges(TZOLCompoundControlChanges&) override { return false; }
    void ProcessChanges(TZOLCompoundControlChanges AChanges) override;
    void ProcessColumnClick(TShiftState AShift, TZOLTreeListColumn* AColumn) override;
    void ProcessContextPopup(bool& AHandled) override;
    void ProcessKeyDown(Word& AKey, TShiftState AShift) override;
    void ProcessKeyUp(Word& AKey, TShiftState AShift) override;
    void ProcessMouseClick(TShiftState AShift) override;
    void ProcessMouseWheel(TZOLMouseWheelDirection ADirection, TShiftState AShift) override;

    void DataControllerChanged() override;
    void DataControllerChanging() override;
    void DoRefresh() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    void RestoreState(TStream* AStream) override;
    [[nodiscard]] TMemoryStream* SaveState() override { return CreateState(true, false); }

private:
    friend class TJEBTableViewFetchDataHelper;
    friend class TJEBTableViewColumnSets;
    // Moves the focus through the tree list's focusing routine.
    friend class TJEBTableViewAlbumThumbnailsContentViewInfo;

    void ResetNodeImages();
    void FreeFilterBox();
    // Navigates by AField's value in the row, the element of part APart of AText for a multi-valued one.
    void NavigateByPart(TJEBTableViewNode* ANode, TJEBField* AField, Integer APart, const UnicodeString& AText);
    void SetShortLinksActive(bool AValue);
    void UpdateHotShortLink();
    void GroupCaptionNeeded(TObject* Sender, TZOLTreeListNode* ANode, UnicodeString& AGroupName);
    void CheckColumnFilters(TZOLCompoundControlChanges AChanges);
    void ResetFilterClick(TObject* Sender);
    void ResetAllFiltersClick(TObject* Sender);
    void CustomizeClick(TObject* Sender);
    void ApplyState(const TJEBTableViewState& AState, TJEBTableViewExtendedState* AImages);
    [[nodiscard]] Variant NodeKey(TZOLTreeListNode* ANode) const;
    [[nodiscard]] TJEBTableViewColumn* HitColumnOf(TZOLHitTestInfo* AHitTest) const;

    bool FAllowShortLinks = true;
    UnicodeString FBannerText;
    TJEBTableViewColumnSets* FColumnSets = nullptr;
    TJEBTableViewFetchDataHelper* FFetchDataHelper = nullptr;
    TJEBTableViewFilterBox* FFilterBox = nullptr;
    TJEBTableViewPopupMenu* FFilterMenu = nullptr;
    TJEBTableViewPopupMenu* FCustomizeMenu = nullptr;
    TJEBTableViewColumn* FMenuColumn = nullptr;
    Integer FHotShortLinkField = -1;
    bool FShortLinksActive = false;
    TObject* FHotShortLinkOwner = nullptr;
    TRect FHotShortLinkBounds;
    TJEBTableViewFilterBoxStyle* FFilterBoxStyle = nullptr;
    TJEBTableViewPainter* FPainter = nullptr;
    Integer FThumbnailSize = 100;
    Integer FGroupDetailsAreaWidth = 0;
    TJEBTableViewMode FViewMode = TJEBTableViewMode::tvmDefault;
    TJEBField* FKeyField = nullptr;
};
