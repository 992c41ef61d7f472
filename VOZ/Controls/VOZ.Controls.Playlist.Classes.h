#pragma once

// The playlist view: one playlist of the playlist model as a vertically scrolling list of rows, each a
// group header or an entry. All rows of a kind share one layout object (view info), so a row holds only
// its origin in content coordinates, its model object and its view info. The view keeps a scroll position
// (the viewport, X always 0), filters rows by a search text, follows the playlist controller and repaints
// on every model change.
//
// Coordinates. Rows are laid out in content coordinates from the top-left of the client rectangle less
// the scaled ContentOffsets; the display area is the client rectangle less the scaled DisplayAreaOffsets.
// A content point shows at client point = content point - viewport + display-area top-left.
//
// Sources by area: VOZ.Controls.Playlist.Classes.cpp (the view), .Rows.cpp (rows and their layouts),
// .Resources.cpp (look resources and the painter).
//
// GUI thread only.

#include "VOZ.Controls.h"
#include "VOZ.Resources.h"

#include "OVIX.FileManager.Services.AlbumArts.Helpers.h"
#include "OVIX.Playlists.Controller.h"
#include "OVIX.Playlists.Tools.h"

#include "ZOL.UI.DropSource.h"

#include "ZOL.UI.Controls.Edit.h"
#include "ZOL.Utils.Strings.h"

#include <array>
#include <atomic>
#include <memory>

class TVOZPlaylistView;
class TVOZPlaylistViewItemList;
class TQUDFileInfo;
class TQUDRatingStars;
class TZOLDropTarget;
class TZOLTimer;

// Display flags of the playlist settings that the view reads. Behaviour bits (Grouped, GroupDragDrop,
// ExpandOneGroup) follow the common settings with the playlist's grouping follow bit, the others with its
// view follow bit.
namespace VOZPlaylistDisplay {
inline constexpr Cardinal ContinuousNumbers = 1;
inline constexpr Cardinal Grouped = 2;
inline constexpr Cardinal Durations = 4;
inline constexpr Cardinal Numbers = 8;
inline constexpr Cardinal Switches = 16;
inline constexpr Cardinal TwoLines = 32;
inline constexpr Cardinal ExpandButtons = 512;
inline constexpr Cardinal Ratings = 1024;
inline constexpr Cardinal GroupDragDrop = 2048;
inline constexpr Cardinal ExpandOneGroup = 4096;
inline constexpr Cardinal Thumbnails = 8192;
} // namespace VOZPlaylistDisplay

// Row state flags for drawing.
namespace VOZPlaylistRowState {
inline constexpr Byte Playing = 1;
inline constexpr Byte Selected = 2;
inline constexpr Byte Focused = 4;
inline constexpr Byte Dead = 8;
} // namespace VOZPlaylistRowState

// Change bits of the view infos' layout pass.
inline constexpr Byte vpcScroll = 1;
inline constexpr Byte vpcSize = 2;
inline constexpr Byte vpcLayout = 4;

RTL_ENUM(TVOZPlaylistViewHitCode, phcNone, phcHeader, phcHeaderExpandButton, phcHeaderSwitch, phcItem,
         phcItemRating, phcItemSwitch, phcCalloutClose, phcCalloutSettings, phcCalloutYes, phcCalloutNo);

// ---- Base of the auxiliary objects ----

// Keeps the owner view and converts coordinates through it.
class TVOZPlaylistViewPersistent : public TImplements<TZOLLockablePersistent, IVOZCoordsConverter>
{
    RTL_CLASS(TVOZPlaylistViewPersistent, TZOLLockablePersistent)
public:
    explicit TVOZPlaylistViewPersistent(TVOZPlaylistView* AOwner) : FOwner(AOwner) {}

    [[nodiscard]] TVOZPlaylistView* Owner() const noexcept { return FOwner; }
    [[nodiscard]] TPoint ClientToScreen(const TPoint& APoint) override;
    [[nodiscard]] TPoint ScreenToClient(const TPoint& APoint) override;

protected:
    void DoChanged(TZOLChanges) override {}

private:
    TVOZPlaylistView* FOwner;
};

// ---- Callout ----

// A balloon over the rows with a message and buttons. Declared for the view's hit test and events; this
// program never shows one.
class TVOZPlaylistViewCallout final : public TVOZPlaylistViewPersistent
{
    RTL_CLASS(TVOZPlaylistViewCallout, TVOZPlaylistViewPersistent)
public:
    enum class TElement : Byte
    {
        eClose,
        eYes,
        eNo,
        eSettings,
        eMessage
    };

    using TVOZPlaylistViewPersistent::TVOZPlaylistViewPersistent;
};

using TVOZPlaylistViewCalloutClickEvent =
    TDelegate<void(TVOZPlaylistView* Sender, TVOZPlaylistViewCallout::TElement AElement)>;
using TVOZPlaylistViewDropToPositionEvent = TDelegate<void(TZOLDropTarget* Sender, const TPoint& P,
                                                           TOVIXPlaylistDropToPosition& APosition, bool& AAllow)>;
using TVOZPlaylistViewShowInfoEvent = TDelegate<void(TObject* Sender, TOVIXPlaylistItem* AItem)>;

// ---- Resources ----

// Colours of one row kind by state index, and the corner radius of their fills.
class TVOZPlaylistViewResourcesColors : public TVOZOptionsPersistent
{
    RTL_CLASS(TVOZPlaylistViewResourcesColors, TVOZOptionsPersistent)
public:
    TVOZPlaylistViewResourcesColors(TComponent* AOwner, TNotifyEvent AOnChange, Integer ACount);
    ~TVOZPlaylistViewResourcesColors() override;

    [[nodiscard]] TZOLResourceColor* GetColor(Integer AIndex) const { return FColors.at(size_t(AIndex)); }
    void SetColor(Integer AIndex, TZOLResourceColor* AValue) { GetColor(AIndex)->Assign(AValue); }
    [[nodiscard]] TZOLResourceInteger* CornerRadius() const noexcept { return FCornerRadius; }
    void SetCornerRadius(TZOLResourceInteger* AValue) { FCornerRadius->Assign(AValue); }
    void Assign(TPersistent* Source) override;
    virtual void ResetToDefaults();

private:
    std::vector<TZOLResourceColor*> FColors;
    TZOLResourceInteger* FCornerRadius;
};

// Selected 0, SelectedFocused 1, SelectedInactive 2.
class TVOZPlaylistViewResourcesHeaderBackgroundColors final : public TVOZPlaylistViewResourcesColors
{
    RTL_CLASS(TVOZPlaylistViewResourcesHeaderBackgroundColors, TVOZPlaylistViewResourcesColors)
public:
    TVOZPlaylistViewResourcesHeaderBackgroundColors(TComponent* AOwner, TNotifyEvent AOnChange)
        : TVOZPlaylistViewResourcesColors(AOwner, AOnChange, 3)
    {}
};

// Normal 0, Normal2 1, Playing 2, PlayingSelected 3, PlayingSelectedFocused 4, PlayingSelectedInactive 5,
// Selected 6, SelectedFocused 7, SelectedInactive 8.
class TVOZPlaylistViewResourcesItemBackgroundColors final : public TVOZPlaylistViewResourcesColors
{
    RTL_CLASS(TVOZPlaylistViewResourcesItemBackgroundColors, TVOZPlaylistViewResourcesColors)
public:
    TVOZPlaylistViewResourcesItemBackgroundColors(TComponent* AOwner, TNotifyEvent AOnChange)
        : TVOZPlaylistViewResourcesColors(AOwner, AOnChange, 9)
    {
        InitializeDefaults();
    }

private:
    void InitializeDefaults();
};

// Normal 0, Selected 1, SelectedFocused 2, SelectedInactive 3.
class TVOZPlaylistViewResourcesHeaderFonts final : public TVOZFonts
{
    RTL_CLASS(TVOZPlaylistViewResourcesHeaderFonts, TVOZFonts)
public:
    using TVOZFonts::TVOZFonts;
    static constexpr Integer Count = 4;
};

// Dead 0, DeadSelected 1, DeadSelectedFocused 2, DeadSelectedInactive 3, Normal 4, Playing 5,
// PlayingSelected 6, PlayingSelectedFocused 7, PlayingSelectedInactive 8, Selected 9, SelectedFocused 10,
// SelectedInactive 11.
class TVOZPlaylistViewResourcesItemFonts final : public TVOZFonts
{
    RTL_CLASS(TVOZPlaylistViewResourcesItemFonts, TVOZFonts)
public:
    using TVOZFonts::TVOZFonts;
    static constexpr Integer Count = 12;
    static constexpr Integer Normal = 4;
};

// The published look of the view. Any change of a part calls OnChange once per update.
class TVOZPlaylistViewResources final : public TVOZOptionsPersistent
{
    RTL_CLASS(TVOZPlaylistViewResources, TVOZOptionsPersistent)
public:
    // Texture indexes.
    static constexpr Integer txBackground = 0;
    static constexpr Integer txHeaderExpandButtons = 1;
    static constexpr Integer txItemMarks = 2;
    static constexpr Integer txItemSwitches = 3;
    static constexpr Integer txHeaderSwitches = 4;
    static constexpr Integer txHeaderBackground = 5;
    static constexpr Integer txItemBackground = 6;
    static constexpr Integer txItemIndicators = 7;
    static constexpr Integer txDefaultThumbnail = 8;
    // Colour indexes.
    static constexpr Integer clBackground = 0;
    static constexpr Integer clFocusRect = 1;
    static constexpr Integer clIncSearch = 2;
    static constexpr Integer clIncSearchText = 3;
    static constexpr Integer clOverlay = 4;
    static constexpr Integer clSelectionRect = 5;

    TVOZPlaylistViewResources(TComponent* AOwner, TNotifyEvent AOnChange);
    ~TVOZPlaylistViewResources() override;

    void Assign(TPersistent* Source) override;
    void ResetToDefaults();
    // Nothing while an update runs; one call at its end.
    void Changed() override;
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    [[nodiscard]] TZOLResourceColor* GetColor(Integer AIndex) const { return FColors.at(size_t(AIndex)); }
    void SetColor(Integer AIndex, TZOLResourceColor* AValue) { GetColor(AIndex)->Assign(AValue); }
    [[nodiscard]] TVOZTexture* GetTexture(Integer AIndex) const { return FTextures.at(size_t(AIndex)); }
    void SetTexture(Integer AIndex, TVOZTexture* AValue) { GetTexture(AIndex)->Assign(AValue); }

    [[nodiscard]] TZOLRect* ContentOffsets() const noexcept { return FContentOffsets; }
    void SetContentOffsets(TZOLRect* AValue) { FContentOffsets->Assign(AValue); }
    // Left and right are always 0.
    [[nodiscard]] TZOLRect* DisplayAreaOffsets() const noexcept { return FDisplayAreaOffsets; }
    void SetDisplayAreaOffsets(TZOLRect* AValue) { FDisplayAreaOffsets->Assign(AValue); }
    [[nodiscard]] TZOLRect* HeaderIndents() const noexcept { return FHeaderIndents; }
    void SetHeaderIndents(TZOLRect* AValue) { FHeaderIndents->Assign(AValue); }
    [[nodiscard]] TZOLRect* ItemIndents() const noexcept { return FItemIndents; }
    void SetItemIndents(TZOLRect* AValue) { FItemIndents->Assign(AValue); }
    [[nodiscard]] TVOZPlaylistViewResourcesHeaderBackgroundColors* HeaderBackgroundColors() const noexcept
    {
        return FHeaderBackgroundColors;
    }
    void SetHeaderBackgroundColors(TVOZPlaylistViewResourcesHeaderBackgroundColors* AValue)
    {
        FHeaderBackgroundColors->Assign(AValue);
    }
    [[nodiscard]] TVOZPlaylistViewResourcesItemBackgroundColors* ItemBackgroundColors() const noexcept
    {
        return FItemBackgroundColors;
    }
    void SetItemBackgroundColors(TVOZPlaylistViewResourcesItemBackgroundColors* AValue)
    {
        FItemBackgroundColors->Assign(AValue);
    }
    [[nodiscard]] TVOZPlaylistViewResourcesHeaderFonts* HeaderFonts() const noexcept { return FHeaderFonts; }
    void SetHeaderFonts(TVOZPlaylistViewResourcesHeaderFonts* AValue) { FHeaderFonts->Assign(AValue); }
    [[nodiscard]] TVOZPlaylistViewResourcesItemFonts* ItemLine1Fonts() const noexcept { return FItemLine1Fonts; }
    void SetItemLine1Fonts(TVOZPlaylistViewResourcesItemFonts* AValue) { FItemLine1Fonts->Assign(AValue); }
    [[nodiscard]] TVOZPlaylistViewResourcesItemFonts* ItemLine2Fonts() const noexcept { return FItemLine2Fonts; }
    void SetItemLine2Fonts(TVOZPlaylistViewResourcesItemFonts* AValue) { FItemLine2Fonts->Assign(AValue); }
    [[nodiscard]] TOVIXPlaylistHeaderExpandButtonPosition HeaderExpandButtonPosition() const noexcept
    {
        return FHeaderExpandButtonPosition;
    }
    void SetHeaderExpandButtonPosition(TOVIXPlaylistHeaderExpandButtonPosition AValue);
    [[nodiscard]] Integer ItemLine2Offset() const noexcept { return FItemLine2Offset; }
    void SetItemLine2Offset(Integer AValue);

private:
    void PartChanged(TObject* Sender);
    void ValidateDisplayAreaOffsets(TObject* Sender, TRect& AValue);

    TZOLRect* FItemIndents;
    TVOZPlaylistViewResourcesItemBackgroundColors* FItemBackgroundColors;
    TVOZPlaylistViewResourcesHeaderBackgroundColors* FHeaderBackgroundColors;
    TZOLRect* FHeaderIndents;
    TZOLRect* FDisplayAreaOffsets;
    TZOLRect* FContentOffsets;
    TVOZPlaylistViewResourcesHeaderFonts* FHeaderFonts;
    TVOZPlaylistViewResourcesItemFonts* FItemLine1Fonts;
    TVOZPlaylistViewResourcesItemFonts* FItemLine2Fonts;
    std::array<TVOZTexture*, 9> FTextures{};
    std::array<TZOLResourceColor*, 6> FColors{};
    TOVIXPlaylistHeaderExpandButtonPosition FHeaderExpandButtonPosition =
        TOVIXPlaylistHeaderExpandButtonPosition::ebpLeft;
    Integer FItemLine2Offset = 0;
    Integer FUpdateCount = 0;
    bool FChangePending = false;
};

// ---- Painter ----

// Metrics resolved once per reset (number font, widest digit, line and header heights) and the drawing of
// the background and the rows.
class TVOZPlaylistViewPainter final : public TVOZPlaylistViewPersistent
{
    RTL_CLASS(TVOZPlaylistViewPainter, TVOZPlaylistViewPersistent)
public:
    explicit TVOZPlaylistViewPainter(TVOZPlaylistView* AOwner);
    ~TVOZPlaylistViewPainter() override;

    // Recomputes the metrics, then the view relayouts without rebuilding.
    void Reset();
    void CalculateMetrics();

    // Lengths scaled from 96 DPI to the view's DPI.
    [[nodiscard]] Integer ScaleValue(Integer AValue) const;
    [[nodiscard]] TRect GetContentOffsets() const;
    [[nodiscard]] TRect GetDisplayAreaOffsets() const;
    [[nodiscard]] TRect GetHeaderIndents() const;
    [[nodiscard]] TRect GetItemIndents() const;
    [[nodiscard]] Integer GetItemLine2Offset() const;
    [[nodiscard]] TSize GetExpandButtonSize() const { return GetFrameSize(TVOZPlaylistViewResources::txHeaderExpandButtons); }
    [[nodiscard]] TSize GetMarkSize() const { return GetFrameSize(TVOZPlaylistViewResources::txItemMarks); }
    // One frame of the texture, scaled; 0 x 0 without an image.
    [[nodiscard]] TSize GetFrameSize(Integer ATexture) const;
    // The image's margins or content offsets, scaled; empty without an image.
    [[nodiscard]] TRect GetImageMargins(Integer ATexture) const;
    [[nodiscard]] TRect GetImageContentOffsets(Integer ATexture) const;
    [[nodiscard]] bool IsTextureEmpty(Integer ATexture) const;

    [[nodiscard]] Integer HeaderContentHeight() const noexcept { return FHeaderContentHeight; }
    [[nodiscard]] Integer LineHeight() const noexcept { return FLineHeight; }
    [[nodiscard]] Integer WidestDigit() const noexcept { return FWidestDigit; }
    [[nodiscard]] TZOLFont* NumberFont() const noexcept { return FNumberFont; }
    // The rubber band's colour: SelectionRectColor, else the SelectedFocused entry background.
    [[nodiscard]] TAlphaColor SelectionRectColor() const noexcept { return FSelectionRectColor; }
    // Type-to-find highlight: IncSearchTextColor, else navy; IncSearchColor, else yellow.
    [[nodiscard]] TColor IncSearchTextColor() const noexcept { return FIncSearchTextColor; }
    [[nodiscard]] TColor IncSearchColor() const noexcept { return FIncSearchColor; }
    // The header's fill colour of a state; claNone when not selected.
    [[nodiscard]] TAlphaColor GetHeaderBackgroundColor(Byte AState) const;
    [[nodiscard]] Integer GetHeaderFontIndex(Byte AState) const;
    // The fonts of a row's state, resolved at the last reset.
    [[nodiscard]] TZOLFont* GetLine1Font(Byte AState) const { return FLine1Fonts[size_t(GetItemFontIndex(AState))]; }
    [[nodiscard]] TZOLFont* GetLine2Font(Byte AState) const { return FLine2Fonts[size_t(GetItemFontIndex(AState))]; }
    [[nodiscard]] TZOLFont* GetHeaderFont(Byte AState) const { return FHeaderFonts[size_t(GetHeaderFontIndex(AState))]; }
    // The background colour index of an entry's state.
    [[nodiscard]] Integer GetItemBackgroundIndex(Byte AState, bool AOdd) const;
    // The font index of an entry's state within a line font group.
    [[nodiscard]] Integer GetItemFontIndex(Byte AState) const;
    // A text's width in the number font, every digit counted as the widest one.
    [[nodiscard]] Integer MeasureDigits(const UnicodeString& AText) const;
    [[nodiscard]] Integer MeasureNumberText(const UnicodeString& AText) const;
    // Column widths of the entry layout.
    [[nodiscard]] Integer GetDurationWidth() const;
    [[nodiscard]] Integer GetQueueWidth() const;
    [[nodiscard]] Integer GetRatingWidth() const;

    // The client rectangle: background colour and frame 0 of Background.
    void DrawBackground(TVOZRenderBuffer* ARenderer, const TRect& R);
    // With a Background or from 400 on: OverlayColor under the rows (content coordinates), from the first
    // row's top to the last row's bottom at least.
    void DrawContentBackground(TVOZRenderBuffer* ARenderer);
    // Frame 1 of a Background of more than one frame.
    void DrawOverlay(TVOZRenderBuffer* ARenderer, const TRect& R);
    // A message centred in R less 16 pixels on every side.
    void DrawMessage(TVOZRenderBuffer* ARenderer, const TRect& R, const UnicodeString& AText, bool AWordWrap);
    // The rubber band at opacity 100 with a frame, in the effective selection colour.
    void DrawSelectionRect(TVOZRenderBuffer* ARenderer, const TRect& R);
    void DrawHeader(TVOZRenderBuffer* ARenderer, TOVIXPlaylistGroup* AGroup, Byte AState);
    // AIndex: the entry's playlist index.
    void DrawItem(TVOZRenderBuffer* ARenderer, TOVIXPlaylistItem* AItem, Integer AIndex, Byte AState);
    // The entry's album thumbnail from the view's cache (filled), else the default one (fitted); a key
    // the cache does not know starts a fetch.
    void DrawThumbnail(TVOZRenderBuffer* ARenderer, const TRect& R, TOVIXPlaylistItem* AItem);
    // The focused row's focus rectangle in FocusRectColor, dotted.
    void DrawFocusRect(TVOZRenderBuffer* ARenderer, const TRect& R);
    // A band 2 pixels high at the row's top or bottom in the colour of ItemLine1Fonts.Normal.
    void DrawDropMark(TVOZRenderBuffer* ARenderer, const TRect& ARow, bool ABelow);

private:
    [[nodiscard]] TVOZPlaylistViewResources* Resources() const;
    [[nodiscard]] Integer Dpi() const;
    [[nodiscard]] Integer TextHeight(TFont* AFont) const;

    void FillRounded(TVOZRenderBuffer* ARenderer, const TRect& R, TAlphaColor AColor, Integer ARadius);
    void DrawFrame(TVOZRenderBuffer* ARenderer, Integer ATexture, const TRect& R, Integer AFrame);
    // Frame 0 or 1 of ItemIndicators; recoloured to AFontColor unless that is the default colour.
    void DrawIndicator(TVOZRenderBuffer* ARenderer, const TRect& R, TAlphaColor AFontColor);
    void DrawRating(TVOZRenderBuffer* ARenderer, const TRect& R, Byte ARating, bool ASelected);
    // A text with type-to-find's range highlighted in the focused row.
    void DrawRowText(TVOZRenderBuffer* ARenderer, const TRect& R, const UnicodeString& AText, TZOLFont* AFont,
                     Byte AState);
    // A resource font at the view's DPI and the skin's font scale into ADest.
    void AssignFont(TZOLFont* ADest, TVOZFont* ASource) const;
    // The fonts of a group, resolved into AFonts.
    void ResolveFonts(std::vector<TZOLFont*>& AFonts, TVOZFonts* ASource, Integer ACount) const;
    [[nodiscard]] Integer StateChoice(Byte AState) const;

    TZOLFont* FNumberFont;
    std::vector<TZOLFont*> FHeaderFonts;
    std::vector<TZOLFont*> FLine1Fonts;
    std::vector<TZOLFont*> FLine2Fonts;
    TAlphaColor FSelectionRectColor = claNone;
    TColor FIncSearchTextColor = TColor(0x800000);
    TColor FIncSearchColor = TColor(0x00FFFF);
    std::unique_ptr<TQUDRatingStars> FRatingStars;
    Integer FHeaderContentHeight = 0;
    Integer FLineHeight = 0;
    Integer FWidestDigit = 0;
};

// ---- Rows and their layouts ----

// What all rows of a kind share: size and part rectangles, row-local.
class TVOZPlaylistViewItemCustomViewInfo : public TVOZPlaylistViewPersistent
{
    RTL_CLASS(TVOZPlaylistViewItemCustomViewInfo, TVOZPlaylistViewPersistent)
public:
    using TVOZPlaylistViewPersistent::TVOZPlaylistViewPersistent;

    // The indent that group headers give entry rows: the expand-button width with display bit 512.
    [[nodiscard]] virtual Integer GetIndent();
    [[nodiscard]] virtual TRect GetFocusRect() const { return Rect(0, 0, Width, Height); }
    // AChanges: vpcSize, vpcLayout.
    virtual void Calculate(Byte AChanges) = 0;
    virtual void Draw(TVOZRenderBuffer* ARenderer, TObject* AData, Byte AState) = 0;
    [[nodiscard]] virtual TVOZPlaylistViewHitCode HitTest(const TPoint& P, TObject* AData) = 0;

    Integer Width = 0;
    Integer Height = 0;
    // The row being drawn.
    Integer RowIndex = -1;

protected:
    [[nodiscard]] TVOZPlaylistViewPainter* Painter() const;
    [[nodiscard]] bool Flag(Cardinal ABit) const;
    [[nodiscard]] bool AtLeast(TVOZCompatibilityMode AMode) const;
    void CalculateWidth();
};

class TVOZPlaylistViewItemGroupViewInfo final : public TVOZPlaylistViewItemCustomViewInfo
{
    RTL_CLASS(TVOZPlaylistViewItemGroupViewInfo, TVOZPlaylistViewItemCustomViewInfo)
public:
    using TVOZPlaylistViewItemCustomViewInfo::TVOZPlaylistViewItemCustomViewInfo;

    [[nodiscard]] TRect GetFocusRect() const override;
    void Calculate(Byte AChanges) override;
    void Draw(TVOZRenderBuffer* ARenderer, TObject* AData, Byte AState) override;
    [[nodiscard]] TVOZPlaylistViewHitCode HitTest(const TPoint& P, TObject* AData) override;
    // The scaled bottom margin band under the header content.
    [[nodiscard]] Integer BottomMargin() const;

    TRect Content;
    TRect ExpandButton;
    TRect Switch;
    TRect Text;
};

class TVOZPlaylistViewItemViewInfo final : public TVOZPlaylistViewItemCustomViewInfo
{
    RTL_CLASS(TVOZPlaylistViewItemViewInfo, TVOZPlaylistViewItemCustomViewInfo)
public:
    using TVOZPlaylistViewItemCustomViewInfo::TVOZPlaylistViewItemCustomViewInfo;

    [[nodiscard]] TRect GetFocusRect() const override { return FocusRect; }
    void Calculate(Byte AChanges) override;
    void Draw(TVOZRenderBuffer* ARenderer, TObject* AData, Byte AState) override;
    [[nodiscard]] TVOZPlaylistViewHitCode HitTest(const TPoint& P, TObject* AData) override;

    TRect Indents;
    TRect Thumbnail;
    TRect Duration;
    // 0 none, 1 on line 1, 2 under the switch, 3 under the number.
    Integer IndicatorMode = 0;
    TRect Indicator;
    TRect Rating;
    TRect Number;
    TRect Queue;
    TRect FocusRect;
    TRect Switch;
    TRect Line1;
    TRect Line2;

private:
    void CalculateLayout();
    [[nodiscard]] TRect CenteredIndicator(const TRect& AColumn, const TRect& ALine) const;
};

// One row: a group header or an entry.
class TVOZPlaylistViewItem final : public TObject
{
    RTL_CLASS(TVOZPlaylistViewItem, TObject)
public:
    // AItemIndex: the entry's playlist index, -1 for a header.
    TVOZPlaylistViewItem(TVOZPlaylistViewItemList* AOwner, TObject* AData, const TPoint& AOrigin,
                         TVOZPlaylistViewItemCustomViewInfo* AViewInfo, Integer AItemIndex);

    [[nodiscard]] TObject* Data() const noexcept { return FData; }
    [[nodiscard]] bool IsItem() const noexcept { return FIsItem; }
    // Nil for the other kind.
    [[nodiscard]] TOVIXPlaylistItem* Item() const;
    [[nodiscard]] TOVIXPlaylistGroup* Group() const;
    [[nodiscard]] TVOZPlaylistViewItemList* Owner() const noexcept { return FOwner; }
    [[nodiscard]] const TPoint& Origin() const noexcept { return FOrigin; }
    // Kept from the rebuild, which every change of the playlist's order causes: an entry's own lookup
    // searches the whole list.
    [[nodiscard]] Integer ItemIndex() const noexcept { return FItemIndex; }
    [[nodiscard]] TVOZPlaylistViewItemCustomViewInfo* ViewInfo() const noexcept { return FViewInfo; }
    // In content coordinates.
    [[nodiscard]] TRect Bounds() const;
    [[nodiscard]] Integer Bottom() const { return FOrigin.Y + FViewInfo->Height; }

    // P in content coordinates.
    [[nodiscard]] TVOZPlaylistViewHitCode HitTest(const TPoint& P) const;
    void Draw(TVOZRenderBuffer* ARenderer, Integer AIndex);
    [[nodiscard]] bool IsSelected() const;
    void SetSelected(bool AValue);
    [[nodiscard]] Byte StateFlags() const;

private:
    TObject* FData;
    TVOZPlaylistViewItemList* FOwner;
    TVOZPlaylistViewItemCustomViewInfo* FViewInfo;
    TPoint FOrigin;
    Integer FItemIndex;
    bool FIsItem;
};

// The rows, owning them.
class TVOZPlaylistViewItemList final : public TZOLObjectList
{
    RTL_CLASS(TVOZPlaylistViewItemList, TZOLObjectList)
public:
    explicit TVOZPlaylistViewItemList(TVOZPlaylistView* AView) : TZOLObjectList(true), FView(AView) {}

    [[nodiscard]] TVOZPlaylistView* View() const noexcept { return FView; }
    // Nil outside the list.
    [[nodiscard]] TVOZPlaylistViewItem* GetItem(Integer AIndex) const
    {
        return Cardinal(AIndex) < Cardinal(Count()) ? static_cast<TVOZPlaylistViewItem*>(Get(AIndex)) : nullptr;
    }
    // The row whose Data is AData; nil for none.
    [[nodiscard]] TVOZPlaylistViewItem* FindByData(TObject* AData) const;

private:
    TVOZPlaylistView* FView;
};

// ---- Drag and drop ----

// Whether a drag out of a playlist view runs in this process (the playlist tabs read it).
[[nodiscard]] bool InternalDragActive();

// What starts with a left press on a row and goes on while the button is held: the rubber band, the drag
// of the selected entries out of the view as files (copy only), moving entries inside the playlist with
// the drop mark, auto-scrolling near the edges, and files dropped on the view. One drag runs in the
// process at a time: its source playlist and InternalDragActive are process-wide, GUI thread only.
// Points are in the view's client coordinates unless named content points.
class TVOZPlaylistViewDragDropHelper final : public TImplements<TZOLUnknownObject, IZOLDropSourceOperation>
{
    RTL_CLASS(TVOZPlaylistViewDragDropHelper, TZOLUnknownObject)
public:
    // States.
    static constexpr Byte dsIdle = 0;
    static constexpr Byte dsPressed = 1;
    static constexpr Byte dsDragging = 2;
    // Drop positions: none, above the target row, below it.
    static constexpr Byte dpNone = 0;
    static constexpr Byte dpAbove = 1;
    static constexpr Byte dpBelow = 2;

    explicit TVOZPlaylistViewDragDropHelper(TVOZPlaylistView* AView);
    // A drag still running lets go of this object and ends the process-wide drag.
    ~TVOZPlaylistViewDragDropHelper() override;

    // The playlist the running drag started from; nil without one.
    [[nodiscard]] static TOVIXPlaylistStorage* SourcePlaylist();

    [[nodiscard]] Byte State() const noexcept { return FState; }
    [[nodiscard]] bool RubberBand() const noexcept { return FRubberBand; }
    // The row of the pressed model object, found again after the rows were rebuilt.
    [[nodiscard]] TVOZPlaylistViewItem* PressedRow() const;
    [[nodiscard]] Integer DropIndex() const noexcept { return FDropIndex; }
    [[nodiscard]] TObject* DropTarget() const noexcept { return FDropTarget; }
    [[nodiscard]] Byte DropPosition() const noexcept { return FDropPosition; }

    // The press on a row: by rectangle in the rating strip at the right edge or with exactly Shift.
    void MouseDown(const TPoint& P, TShiftState AShift, TVOZPlaylistViewItem* ARow);
    // While dragging by rectangle: the band to P, the rows between selected, auto-scroll.
    void MouseMove(const TPoint& P, TVOZPlaylistViewItem* ARow);
    void EndSelection();
    [[nodiscard]] bool CanStartDrag() const;
    // Dragging; without the rubber band the drag of the selected files starts after the current message.
    void StartDrag();
    // The drop position for P; Ctrl in AKeys copies instead of keeping to groups.
    void DragOver(const TPoint& P, TShiftState AKeys);
    // ADragOver: the pointer is over the view. Queues dropped files, or moves the dragged entries.
    void Drop(TZOLDropTarget* ASender, const TPoint& P, bool ADragOver);
    // Repaints when the index or the position changes.
    void SetDropTarget(Integer AIndex, TObject* AData, Byte APosition);
    void ClearDropTarget() { SetDropTarget(-1, nullptr, dpNone); }
    void SetState(Byte AValue);

    void DragStart();
    // APerformed with copy or move and Shift or Alt in AShift (as the drop found them) deletes the
    // source playlist's selected entries, unless the drop moved them inside that playlist.
    void DragFinish(TZOLDropSourceActions APerformed, TShiftState AShift);
    // IZOLDropSourceOperation
    void DropSourceBegin() override { DragStart(); }
    void DropSourceEnd(TZOLDropSourceActions AActions, TShiftState AShift) override { DragFinish(AActions, AShift); }

private:
    [[nodiscard]] TOVIXPlaylistStorage* Storage() const;
    void ExecuteDrag();
    void UpdateAutoScroll(const TPoint& P);
    void AutoScrollTick(TObject* Sender);
    // Above the row, or below it (AIndex + 1) when P lies in its lower half.
    void RowHalf(TVOZPlaylistViewItem* ARow, const TPoint& P, Integer& AIndex, Byte& APosition) const;
    [[nodiscard]] bool IsRefused(Integer AIndex, Byte APosition, bool ACtrl) const;
    void EntryRule(TOVIXPlaylistItem* AEntry, TVOZPlaylistViewItem* ARow, const TPoint& P, bool ACtrl,
                   bool AGroupAware);
    void GroupRule(TOVIXPlaylistGroup* AGroup, TVOZPlaylistViewItem* ARow, const TPoint& P, bool ACtrl,
                   bool AGroupAware);
    [[nodiscard]] bool EmptyAreaRule(const TPoint& P, bool ACtrl, bool AGroupAware);
    void MoveEntries();
    [[nodiscard]] TOVIXPlaylistItems* DraggedEntries() const;
    void AddDroppedFiles(TZOLDropTarget* ASender, const TPoint& P, TZOLStringList* AFiles, Integer AIndex);

    Integer FDropIndex = -1;
    TZOLTimer* FAutoScrollTimer = nullptr;
    Integer FAutoScrollStep = 0;
    TPoint FPressPoint;
    TPoint FPressClientPoint;
    TObject* FDragData = nullptr;
    TOVIXPlaylistGroup* FDragGroup = nullptr;
    TObject* FDropTarget = nullptr;
    Byte FDropPosition = dpNone;
    bool FRubberBand = false;
    Byte FState = dsIdle;
    TVOZPlaylistView* FView;
    TZOLDropSource* FDropSource = nullptr;
    bool FMovedInside = false;
};

// ---- Input ----

// Mouse, keyboard, wheel and touch-pan input of the view: focus, selection, expansion, switches, ratings,
// the playback queue and type-to-find on the bound playlist. Selection changes run inside one update of
// the playlist. The view resets the navigator whenever it frees its rows, so the rows it keeps are rows
// of the list or nil.
class TVOZPlaylistViewNavigator : public TVOZPlaylistViewPersistent
{
    RTL_CLASS(TVOZPlaylistViewNavigator, TVOZPlaylistViewPersistent)
public:
    // Selection modes of Focus and SelectAll: deselect, select, select when the switch is on, toggle.
    static constexpr Integer smDeselect = 0;
    static constexpr Integer smSelect = 1;
    static constexpr Integer smSwitchedOn = 2;
    static constexpr Integer smToggle = 3;

    explicit TVOZPlaylistViewNavigator(TVOZPlaylistView* AOwner);
    ~TVOZPlaylistViewNavigator() override;

    [[nodiscard]] TVOZPlaylistViewItem* FocusedRow() const noexcept { return FFocusedRow; }
    [[nodiscard]] TVOZPlaylistViewItem* AnchorRow() const noexcept { return FAnchorRow; }
    // The row of the pressed model object, found again after the rows were rebuilt.
    [[nodiscard]] TVOZPlaylistViewItem* PressedRow() const;
    [[nodiscard]] TVOZPlaylistViewItem* HotRow() const noexcept { return FHotRow; }
    [[nodiscard]] TZOLIncrementalSearch* IncrementalSearch() const noexcept { return FIncrementalSearch; }
    [[nodiscard]] TVOZPlaylistViewDragDropHelper* DragDrop() const noexcept { return FDragDrop; }
    [[nodiscard]] bool DragOverActive() const noexcept { return FDragOver; }
    void SetAnchorRow(TVOZPlaylistViewItem* ARow) { FAnchorRow = ARow; }

    // ---- Focus and selection ----
    // Only for another row: it becomes the playlist's focused object; with AMakeVisible it is scrolled to.
    void SetFocusedRow(TVOZPlaylistViewItem* ARow, bool AMakeVisible);
    // Focuses the row, then applies the mode to it.
    void Focus(TVOZPlaylistViewItem* ARow, Integer AMode);
    // Flags: 1 deselect everything first, 2 select the row.
    void Select(TVOZPlaylistViewItem* ARow, Byte AFlags);
    // Mode 0 deselects every entry; other modes apply to entry rows and the headers of collapsed groups.
    void SelectAll(Integer AMode);
    // The rows from ARow to AAnchor set to AValue; headers of expanded groups are deselected.
    void SelectRange(TVOZPlaylistViewItem* ARow, TVOZPlaylistViewItem* AAnchor, bool AClearFirst, bool AValue);
    // Clamped to the rows; with AExtend a range from the anchor.
    void FocusIndex(Integer AIndex, bool AExtend);
    [[nodiscard]] Integer FocusedIndex() const;
    // Clears every row reference.
    void Reset();
    // The Data of the focused and anchor rows, to find their rows after a rebuild; then Reset.
    void SaveFocus();
    // The anchor by its Data; the focus by its Data, else the playlist's focused object; no scrolling.
    void RestoreFocus();
    void CancelIncrementalSearch();

    // ---- Input ----
    // P in the view's client coordinates.
    void MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& P);
    void MouseMove(TShiftState AShift, const TPoint& P);
    void MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& P);
    void MouseLeave();
    // The wheel's lines per notch for the shift state.
    void MouseWheel(bool ADown, TShiftState AShift);
    void KeyDown(Word& AKey, TShiftState AShift);
    void KeyUp(Word& AKey, TShiftState AShift);
    void KeyChar(Char AChar);
    [[nodiscard]] bool WantKey(Word AKey, TShiftState AShift);
    // The pan gesture scrolls by the distance moved.
    void Gesture(const TGestureEventInfo& AInfo);
    void ScrollTo(Integer X, Integer Y);
    void ScrollBy(Integer DX, Integer DY);

    // ---- Drop target of the view ----
    void DragEnter();
    // AAllow: the playlist may be changed; the drop position follows P.
    void DragOver(const TPoint& P, TShiftState AKeys, bool& AAllow);
    void DragLeave();
    void Drop(TZOLDropTarget* ASender, const TPoint& P);

protected:
    virtual void DoubleClick(TShiftState AShift, const TPoint& P);
    virtual void LeftMouseDown(TShiftState AShift, const TPoint& P);
    virtual void MiddleMouseDown(TShiftState AShift, const TPoint& P);
    virtual void RightMouseDown(TShiftState AShift, const TPoint& P);

private:
    [[nodiscard]] TOVIXPlaylistStorage* Storage() const;
    [[nodiscard]] TVOZPlaylistViewItemList* Rows() const;
    void ApplyMode(TVOZPlaylistViewItem* ARow, Integer AMode);
    // Shift extends from the anchor, Ctrl toggles, else the row alone.
    void ClickSelect(TVOZPlaylistViewItem* ARow, TShiftState AShift);
    // With Alt every group, unless display bit 4096 is set.
    void ToggleExpansion(TVOZPlaylistViewItem* ARow, TShiftState AShift);
    void SetRating(TVOZPlaylistViewItem* ARow, const TPoint& P);
    // Moves the selected entries by ADelta, or (0) to the end or the start.
    void MoveSelection(bool AToEnd, Integer ADelta);
    void ToggleSelectedSwitches();
    void Lookup(TObject* Sender, bool& AFound);
    void IncrementalSearchChanged(TObject* Sender);

    // The drag of this playlist runs: moves and releases are the drag's.
    [[nodiscard]] bool IsDragSource() const;

    TVOZPlaylistViewDragDropHelper* FDragDrop;
    TVOZPlaylistViewItem* FFocusedRow = nullptr;
    bool FClickOnSelected = false;
    TVOZPlaylistViewItem* FHotRow = nullptr;
    TZOLIncrementalSearch* FIncrementalSearch;
    bool FDragOver = false;
    TVOZPlaylistViewItem* FPressedRow = nullptr;
    TVOZPlaylistViewItem* FAnchorRow = nullptr;
    TPoint FPanPoint;
    bool FLookingUp = false;
    TObject* FSavedFocus = nullptr;
    TObject* FSavedAnchor = nullptr;
};

// Hints for the texts that rows cut short. Class methods only.
class TVOZPlaylistViewHintWindow final
{
public:
    TVOZPlaylistViewHintWindow() = delete;

    // The full text under APoint (client coordinates) when it is wider than its area; else nothing.
    static void GetHint(TVOZPlaylistView* AView, TVOZHintData& AData, const TPoint& APoint);
};

// ---- Album thumbnails ----

// Fetches the album art of a snapshot of the visible entries into the view's cache, one request at a time,
// on the thread pool. It never reads the view's rows: only the first visible index, through an atomic, to
// tell the view at its end that the user scrolled meanwhile.
class TVOZPlaylistViewAlbumThumbnails final : public TOVIXCustomAlbumThumbnailsFetcher
{
    RTL_CLASS(TVOZPlaylistViewAlbumThumbnails, TOVIXCustomAlbumThumbnailsFetcher)
public:
    struct TEntry
    {
        UnicodeString FileName;
        std::unique_ptr<TQUDFileInfo> FileInfo;
    };

    TVOZPlaylistViewAlbumThumbnails(TVOZPlaylistView* AView, const TSize& ASize, std::vector<TEntry> AEntries,
                                    Integer AFirstVisible, Integer AGeneration);
    ~TVOZPlaylistViewAlbumThumbnails() override;

    // Queues the view's notice of the end, with whether the first visible row moved.
    void Complete() override;
    void Execute() override;
    // The answer is waited for until the base has taken all of it: the task may go right after.
    void OnReceive(IOVIXImage* AImage, IOVIXImageContainer* AContainer) override;

protected:
    // Into the cache under the key being fetched, unless canceled.
    void ThumbnailReceived(const TInterfacePtr<IZOLImage>& AThumbnail) override;

private:
    TVOZPlaylistView* FView;
    TOVIXAlbumThumbnailsCache* FCache;
    std::vector<TEntry> FEntries;
    Integer FFirstVisible;
    Integer FGeneration;
    bool FMoved = false;
    TZOLCriticalSection FKeyLock;
    UnicodeString FKey;
    TZOLEvent FAnswered;
};

// ---- The view ----

class TVOZPlaylistView
    : public TImplements<TVOZControl, IOVIXPlaylistStorageData, IOVIXPlaylistStorageUpdateLockListener,
                         IOVIXPlaylistStorageChangeListener, IOVIXPlaylistSettingsListener,
                         IOVIXPlaylistControllerListener, IVOZHandlerSpecialActionOnRMC, IVOZHandlerMouseWheel,
                         IVOZHandlerFocus, IVOZHandlerScrollMessage, IQUDFileChangeNotification, IVOZDropTarget>
{
    RTL_CLASS(TVOZPlaylistView, TVOZControl)
public:
    static constexpr Integer MessageBusy = 73;
    static constexpr Integer MessageNoMatch = 160;
    // Above this many rows the first-visible search starts at a quarter point.
    static constexpr Integer QuarterSearchThreshold = 1000;

    explicit TVOZPlaylistView(TComponent* AOwner);
    ~TVOZPlaylistView() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // ---- Binding ----
    [[nodiscard]] TOVIXPlaylistStorage* Storage() const noexcept { return FStorage; }
    void SetStorage(TOVIXPlaylistStorage* AValue);
    [[nodiscard]] bool Busy() const noexcept { return FBusy; }
    // A display flag of the bound playlist's settings, or of the common ones without a playlist.
    [[nodiscard]] bool DisplayFlag(Cardinal ABit) const;
    [[nodiscard]] TVOZCompatibilityMode CompatibilityMode() const;

    // ---- Rows ----
    using TVOZControl::Changed;
    // Rows (when ARebuild) and the visible range again, the viewport re-applied, a repaint.
    void Changed(bool ARebuild);
    [[nodiscard]] TVOZPlaylistViewItemList* Rows() const noexcept { return FRows; }
    [[nodiscard]] TVOZPlaylistViewItemGroupViewInfo* GroupViewInfo() const noexcept { return FGroupViewInfo; }
    [[nodiscard]] TVOZPlaylistViewItemViewInfo* ItemViewInfo() const noexcept { return FItemViewInfo; }
    [[nodiscard]] Integer FirstVisibleIndex() const noexcept { return FFirstVisible; }
    [[nodiscard]] Integer LastVisibleIndex() const noexcept { return FLastVisible; }
    [[nodiscard]] Integer HighestNumber() const noexcept { return FHighestNumber; }
    [[nodiscard]] bool StreamEntryVisible() const noexcept { return FStreamEntryVisible; }
    // The model object that stands for the entry at a playlist index; the playlist's display mapping.
    [[nodiscard]] TObject* GetDisplayObject(Integer AIndex) const;

    // ---- Search ----
    [[nodiscard]] UnicodeString SearchString() const { return FSearchString->Value(); }
    void SetSearchString(const UnicodeString& AValue);
    [[nodiscard]] bool IsSearchActive() const { return !FSearchString->IsEmpty(); }

    // ---- Viewport ----
    [[nodiscard]] const TPoint& Viewport() const noexcept { return FViewport; }
    void SetViewport(const TPoint& P);
    void GetScrollInfo(Integer& AContentHeight, Integer& AMin, Integer& APage, Integer& APosition) const;
    [[nodiscard]] TRect GetDisplayArea() const;
    // The display area in content coordinates.
    [[nodiscard]] TRect VisibleRect() const noexcept { return FVisibleRect; }
    [[nodiscard]] TPoint ContentToClient(const TPoint& P) const;
    [[nodiscard]] TPoint ClientToContent(const TPoint& P) const;
    using TVOZControl::MakeVisible;
    void MakeVisible(TVOZPlaylistViewItem* ARow, bool AKeepRowMargin);
    // The wheel's line amounts: to the first visible row's bottom (down) or back to its top (up).
    [[nodiscard]] Integer GetLineDownAmount() const;
    [[nodiscard]] Integer GetLineUpAmount() const;
    void ScrollLine(bool ADown);
    // WM_VSCROLL: SB_LINEUP and SB_LINEDOWN act as one wheel notch.
    bool ScrollMessage(UINT AMsg, WPARAM AWParam) override;

    // ---- Hit test ----
    using TVOZControl::HitTest;
    // APoint in client coordinates.
    [[nodiscard]] TVOZPlaylistViewHitCode HitTest(const TPoint& APoint, TVOZPlaylistViewItem*& ARow);

    // ---- Album thumbnails ----
    [[nodiscard]] TOVIXAlbumThumbnailsCache* ThumbnailCache() const noexcept { return FThumbnailCache; }
    // Unless a task runs: a task for the visible entry rows, with the size of the thumbnail rectangle.
    void StartThumbnailFetching();
    // Cancels the running task and waits for it up to ATimeout milliseconds.
    void CancelThumbnailFetching(Cardinal ATimeout = 500);
    [[nodiscard]] bool IsFetchingThumbnails() const noexcept { return FThumbnailTask != 0; }
    // What the task reads of the view.
    [[nodiscard]] Integer SharedFirstVisible() const noexcept { return FSharedFirstVisible.load(); }
    // The task of AGeneration ended; AMoved: the first visible row moved while it ran.
    void ThumbnailTaskEnded(Integer AGeneration, bool AMoved);

    // ---- Selection rectangle ----
    [[nodiscard]] const TRect& SelectionRect() const noexcept { return FSelectionRect; }
    void SetSelectionRect(const TRect& R);

    // ---- Model ----
    // The playlist's totals; all zero without a playlist.
    [[nodiscard]] TOVIXPlaylistStatistics GetSummary();
    bool GetSelectedItems(TOVIXPlaylistItems*& AItems) override;

    // ---- Parts ----
    [[nodiscard]] TVOZPlaylistViewNavigator* Navigator() const noexcept { return FNavigator; }
    [[nodiscard]] TVOZPlaylistViewPainter* Painter() const noexcept { return FPainter; }
    [[nodiscard]] TVOZPlaylistViewResources* Resources() const noexcept { return FResources; }
    void SetResources(TVOZPlaylistViewResources* AValue) { FResources->Assign(AValue); }
    [[nodiscard]] TVOZPlaylistViewCallout* Callout() const noexcept { return FCallout; }
    [[nodiscard]] bool ParentBackground() const noexcept { return FParentBackground; }
    void SetParentBackground(bool AValue);
    [[nodiscard]] bool ContextMenuShowing() const noexcept { return FContextMenuShowing; }

    // ---- Events ----
    void DoCalloutClick(TVOZPlaylistViewCallout::TElement AElement);
    void DoItemDblClick(TOVIXPlaylistItem* AItem);
    void DoShowInfo(TOVIXPlaylistItem* AItem);
    void DoUpdateStatistics();
    virtual void DoGetDropToIndex(TZOLDropTarget* ASender, const TPoint& P, TOVIXPlaylistDropToPosition& APosition,
                                  bool& AAllow);

    TVOZPlaylistViewCalloutClickEvent OnCalloutClick;
    TVOZPlaylistViewDropToPositionEvent OnGetDropToIndex;
    TNotifyEvent OnItemDblClick;
    TVOZPlaylistViewShowInfoEvent OnShowInfo;
    // May a key start type-to-find.
    TZOLIncrementalSearchCheckEvent OnStartIncrementalSearch;
    TNotifyEvent OnUpdateStatistics;

    // ---- Listeners ----
    void UpdateLockChanged(TOVIXPlaylistStorage* AStorage) override;
    void StorageChanged(TOVIXPlaylistStorage* AStorage, Word AChanges, NativeInt AParam) override;
    void SettingsChanged(Byte AKinds) override;
    void ControllerChanged(Byte AChanges) override;
    void FileChanging(const UnicodeString&) override {}
    void FileChanged(const UnicodeString& AFileName, Byte AKind, const UnicodeString& ANewFileName) override;

    // ---- Input ----
    // Unless busy, keys and presses go to the navigator as well.
    void KeyChar(Char AChar) override;
    void KeyDown(Word& AKey, TShiftState AShift) override;
    void KeyUp(Word& AKey, TShiftState AShift) override;
    // Page keys and arrows without Alt or Ctrl, and what type-to-find takes.
    [[nodiscard]] bool WantKey(Word AKey, TShiftState AShift);
    void MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void MouseMove(TShiftState AShift, const TPoint& APoint) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void MouseHover(bool AEntered) override;
    void Gesture(const TGestureEventInfo& AInfo, bool& AHandled) override;
    [[nodiscard]] TVOZMouseButtons GetMouseButtons() override;
    // Presses are the view's own: they never move the window.
    [[nodiscard]] Integer GetMouseHitMode(const TPoint&) override { return voPressUse; }
    void MouseWheel(TShiftState AShift, bool AUp) override;
    void FocusChanged() override;
    void GetGestureOptions(TInteractiveGestures& AGestures, TInteractiveGestureOptions& AOptions) override;
    void GetHint(TVOZHintData& AData, const TPoint& APoint) override;
    [[nodiscard]] bool HasContextMenu(TMouseButton AButton) override;
    void ShowContextMenu(TMouseButton AButton, const TPoint& APoint) override;

    // ---- IVOZDropTarget, answered by the navigator ----
    [[nodiscard]] TPoint ClientToScreen(const TPoint& APoint) override { return TVOZControl::ClientToScreen(APoint); }
    [[nodiscard]] TPoint ScreenToClient(const TPoint& APoint) override { return TVOZControl::ScreenToClient(APoint); }
    void DragDrop(TZOLDropTarget* AData, const TPoint& APoint) override;
    void DragEnter(TZOLDropTarget* AData) override;
    void DragLeave(TZOLDropTarget* AData) override;
    void DragOver(TZOLDropTarget* AData, TShiftState AKeyState, const TPoint& APoint, TZOLDropAction& AEffect,
                  bool& AAccept) override;

protected:
    virtual void ViewportChanged();
    virtual void StatisticsChanged();
    virtual void StorageChanged(Word AChanges);
    virtual void SearchStringChanged() {}
    // The viewport kept in the bound playlist, and put back from it (or to the playing entry).
    void StoreViewport();
    void RestoreViewport();

    void BoundsChanged() override;
    void DpiChanged() override;
    void DoResourceChanged() override;
    void Paint(TVOZRenderBuffer* ARenderer) override;
    void PaintContent(TVOZRenderBuffer*) override {}
    void PaintFrame(TVOZRenderBuffer*) override {}

private:
    void ResourcesChanged(TObject* Sender);
    void RebuildRows();
    void UpdateVisibleRange(Byte AChanges);
    [[nodiscard]] Integer FindFirstVisible(Integer ATop) const;
    [[nodiscard]] bool Matches(TOVIXPlaylistItem* AItem, Integer AIndex);
    [[nodiscard]] TPoint ClampViewport(const TPoint& P) const;
    void UpdateBusy();
    void PlayingItemChanged();
    [[nodiscard]] bool CanFollowPlayingItem();
    void PaintRows(TVOZRenderBuffer* ARenderer);
    void ThumbnailsArrived();

    TVOZPlaylistViewCallout* FCallout = nullptr;
    bool FBusy = true;
    bool FContextMenuShowing = false;
    bool FConstructed = false;
    bool FDestroying = false;
    TVOZPlaylistViewNavigator* FNavigator = nullptr;
    TVOZPlaylistViewPainter* FPainter = nullptr;
    bool FParentBackground = false;
    TVOZPlaylistViewResources* FResources = nullptr;
    TZOLSearchString* FSearchString = nullptr;
    TRect FSelectionRect;
    TOVIXPlaylistStorage* FStorage = nullptr;
    TVOZPlaylistViewItemList* FRows = nullptr;
    TPoint FViewport;
    Integer FFirstVisible = -1;
    Integer FLastVisible = -1;
    TRect FVisibleRect;
    bool FStreamEntryVisible = false;
    Integer FHighestNumber = 0;
    TVOZPlaylistViewItemGroupViewInfo* FGroupViewInfo = nullptr;
    TVOZPlaylistViewItemViewInfo* FItemViewInfo = nullptr;
    TOVIXAlbumThumbnailsCache* FThumbnailCache = nullptr;
    TObjHandle FThumbnailTask = 0;
    Integer FThumbnailGeneration = 0;
    std::atomic<Integer> FSharedFirstVisible = -1;
};
