#pragma once

// Editor controls for the dialogs: the picker (a picture with round coloured notes, each joined by a
// line to a point of the picture; a click on a note picks it) and the skin image preview (a zoomable
// view of a skin image with its margins, tiled areas and content offsets, whose margins and tiled areas
// the mouse drags; the owner applies each edit and may refuse or limit it). Around the design desktop:
// the rulers (skin pixels at a zoom, with the selection and the mouse position), the form tabs and the
// loupe.

#include "ZOL.Geometry.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.Controls.MagnifierGlass.h"
#include "ZOL.UI.Controls.ScrollBox.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.Styles.h"

#include "RTL.Classes.h"

class TOVIXSEPicker;
class TZOLDib;

// ---- Picker ----

class TOVIXSEPickerItem final : public TCollectionItem
{
    RTL_CLASS(TOVIXSEPickerItem, TCollectionItem)
public:
    explicit TOVIXSEPickerItem(TCollection* ACollection);

    [[nodiscard]] TColor Color() const noexcept { return FColor; }
    void SetColor(TColor AValue);
    // 96-PPI pixels.
    [[nodiscard]] Integer NoteX() const noexcept { return FNoteX; }
    void SetNoteX(Integer AValue) { SetField(FNoteX, AValue); }
    [[nodiscard]] Integer NoteY() const noexcept { return FNoteY; }
    void SetNoteY(Integer AValue) { SetField(FNoteY, AValue); }
    [[nodiscard]] Integer PickX() const noexcept { return FPickX; }
    void SetPickX(Integer AValue) { SetField(FPickX, AValue); }
    [[nodiscard]] Integer PickY() const noexcept { return FPickY; }
    void SetPickY(Integer AValue) { SetField(FPickY, AValue); }
    [[nodiscard]] Integer NoteSize() const noexcept { return FNoteSize; }
    void SetNoteSize(Integer AValue) { SetField(FNoteSize, AValue); }

    // At the picker's current PPI.
    [[nodiscard]] TPoint PickPoint() const noexcept { return FPickPoint; }
    [[nodiscard]] TPoint NotePoint() const noexcept { return FNotePoint; }
    [[nodiscard]] const TRect& NoteRect() const noexcept { return FNoteRect; }
    void Calculate(Integer APPI);

private:
    void SetField(Integer& AField, Integer AValue);

    TColor FColor = clRed;
    Integer FNoteX = 0, FNoteY = 0, FPickX = 0, FPickY = 0;
    Integer FNoteSize = 15;
    TPoint FPickPoint, FNotePoint;
    TRect FNoteRect;
};

class TOVIXSEPickerItems final : public TOwnedCollection
{
    RTL_CLASS(TOVIXSEPickerItems, TOwnedCollection)
public:
    explicit TOVIXSEPickerItems(TOVIXSEPicker* APicker);

    [[nodiscard]] TOVIXSEPickerItem* Items(Integer AIndex) const
    {
        return static_cast<TOVIXSEPickerItem*>(TCollection::Items(AIndex));
    }
    TOVIXSEPickerItem* Add() { return static_cast<TOVIXSEPickerItem*>(TCollection::Add()); }

protected:
    // Any change recomputes and repaints the picker.
    void Update(TCollectionItem* AItem) override;

private:
    TOVIXSEPicker* FPicker;
};

using TOVIXSEPickerItemClickEvent = TDelegate<void(TObject* Sender, TOVIXSEPickerItem* AItem)>;

class TOVIXSEPicker : public TImplements<TZOLGraphicControl, IZOLCursorProvider>
{
    RTL_CLASS(TOVIXSEPicker, TZOLGraphicControl)
public:
    explicit TOVIXSEPicker(TComponent* AOwner);
    ~TOVIXSEPicker() override;

    [[nodiscard]] TColor ColorLines() const noexcept { return FColorLines; }
    void SetColorLines(TColor AValue);
    [[nodiscard]] TColor ColorLinesFocused() const noexcept { return FColorLinesFocused; }
    void SetColorLinesFocused(TColor AValue);
    [[nodiscard]] TColor ColorNoteBackground() const noexcept { return FColorNoteBackground; }
    void SetColorNoteBackground(TColor AValue);
    [[nodiscard]] TOVIXSEPickerItems* Items() const noexcept { return FItems; }
    void SetItems(TOVIXSEPickerItems* AValue) { FItems->Assign(AValue); }
    [[nodiscard]] TOVIXSEPickerItem* HotItem() const noexcept { return FHotItem; }

    // The first item whose note circle holds P, or nil.
    [[nodiscard]] TOVIXSEPickerItem* ItemAtPos(TPoint P) const;
    // Every item at the current PPI, then a repaint.
    void Recalculate();

    [[nodiscard]] TCursor GetCursor(TPoint P) override;

    TOVIXSEPickerItemClickEvent OnItemClick;
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void ChangeScale(Integer M, Integer D) override;

public:
    void MouseLeave() override;

private:
    void SetHotItem(TOVIXSEPickerItem* AValue);

    TColor FColorLines = TColor(0x505050);
    TColor FColorLinesFocused = clBlack;
    TColor FColorNoteBackground = clWhite;
    TOVIXSEPickerItems* FItems;
    TOVIXSEPickerItem* FHotItem = nullptr;
};

// ---- Skin image preview ----

class TOVIXSESkinImagePreviewStyle : public TZOLStyleHatch
{
    RTL_CLASS(TOVIXSESkinImagePreviewStyle, TZOLStyleHatch)
public:
    explicit TOVIXSESkinImagePreviewStyle(TPersistent* AOwner) : TZOLStyleHatch(AOwner) {}

    // Behind the image.
    [[nodiscard]] TZOLResourceColor* ColorContent3() const { return GetColor(3); }

protected:
    void InitializeResources() override;
};

// The drag zones, in hit-test order 3, 1, 2, 7, 4, 6, 5, else 0.
inline constexpr Integer spzNone = 0;
inline constexpr Integer spzTile1 = 1;
inline constexpr Integer spzTile2 = 2;
inline constexpr Integer spzGrip = 3;
inline constexpr Integer spzMarginLeft = 4;
inline constexpr Integer spzMarginTop = 5;
inline constexpr Integer spzMarginRight = 6;
inline constexpr Integer spzMarginBottom = 7;

using TOVIXSEEditMarginsEvent = TDelegate<void(TObject* Sender, TRect& AMargins)>;
using TOVIXSEEditTilePointEvent = TDelegate<void(TObject* Sender, TZOLSkinImageTiledAreas& AAreas)>;

class TOVIXSESkinImagePreview : public TImplements<TZOLCustomScrollingControl, IZOLCursorProvider>
{
    RTL_CLASS(TOVIXSESkinImagePreview, TZOLCustomScrollingControl)
public:
    static constexpr Integer GripSize = 8;

    explicit TOVIXSESkinImagePreview(TComponent* AOwner);
    ~TOVIXSESkinImagePreview() override;

    // Linked, not owned; the owner keeps it alive while it is shown.
    [[nodiscard]] TZOLSkinImage* Image() const noexcept { return FImage; }
    void SetImage(TZOLSkinImage* AValue);
    [[nodiscard]] Integer FrameIndex() const noexcept { return FFrameIndex; }
    void SetFrameIndex(Integer AValue);
    [[nodiscard]] bool ShowAllFrames() const noexcept { return FShowAllFrames; }
    void SetShowAllFrames(bool AValue);
    [[nodiscard]] bool ShowGrid() const noexcept { return FShowGrid; }
    void SetShowGrid(bool AValue);
    // Zoom / 100; a value below 2 is 1.
    [[nodiscard]] Integer ZoomFactor() const noexcept { return FZoom / 100; }
    void SetZoomFactor(Integer AValue);
    [[nodiscard]] TOVIXSESkinImagePreviewStyle* PreviewStyle() const noexcept { return FPreviewStyle; }
    [[nodiscard]] Integer ActiveZone() const noexcept { return FActiveZone; }
    // In image pixels.
    [[nodiscard]] const TRect& PreviewRect() const noexcept { return FPreviewRect; }
    // The zoomed preview rectangle in client coordinates.
    [[nodiscard]] TRect ZoomedPreviewRect() const;
    [[nodiscard]] Integer HitTest(TPoint P);

    // The whole image with all frames shown, else the current frame, as an image.
    void CopyToClipboard();
    void Recalculate();

    [[nodiscard]] TCursor GetCursor(TPoint P) override;

    TOVIXSEEditMarginsEvent OnEditMargins;
    TOVIXSEEditTilePointEvent OnEditTilePoint;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void UpdateScrollBars(const TRect& R) override;
    void Scroll(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos) override;
    void Resize() override;

private:
    [[nodiscard]] TRect Zoomed(const TRect& R) const;
    [[nodiscard]] bool IsMarginsMode() const;
    [[nodiscard]] bool IsTiledMode() const;
    void DrawFrame(TCanvas* ACanvas, Integer AFrame, const TRect& ADest);
    void DrawGrid(TCanvas* ACanvas);
    // The applied delta.
    Integer EditMargins(Integer AZone, Integer ADelta);
    Integer EditTile(Integer AZone, Integer ADelta);
    void ImageChanged(TObject*) { Recalculate(); }

    Integer FActiveZone = spzNone;
    TPoint FLastPoint;
    Integer FFrameIndex = 0;
    TZOLSkinImage* FImage = nullptr;
    TRect FPreviewRect;
    Integer FZoom = 100;
    TZOLDib* FDib;
    bool FShowAllFrames = false;
    bool FShowGrid = true;
    TOVIXSESkinImagePreviewStyle* FPreviewStyle;
};

// A skin image from the program's bitmap resource AName, its frames laid out by ALayout; the caller owns
// it.
[[nodiscard]] TZOLSkinImage* OVIXSELoadSkinImage(const char16_t* AName, Integer AFrameCount, const TRect& AMargins,
                                                 TZOLSkinImageLayout ALayout = TZOLSkinImageLayout::ilHorizontal);

// ---- Rulers ----

RTL_ENUM(TOVIXSERulerOrientation, roHorizontal, roVertical);

class TOVIXSERulerStyle : public TZOLStyle
{
    RTL_CLASS(TOVIXSERulerStyle, TZOLStyle)
public:
    explicit TOVIXSERulerStyle(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    [[nodiscard]] TZOLBorders Borders() const noexcept { return FBorders; }
    void SetBorders(TZOLBorders AValue);
    [[nodiscard]] TZOLResourceColor* ColorBackground() const { return GetColor(0); }
    [[nodiscard]] TZOLResourceColor* ColorBackgroundActive() const { return GetColor(1); }
    [[nodiscard]] TZOLResourceColor* ColorBorder() const { return GetColor(2); }
    [[nodiscard]] TZOLResourceColor* ColorCursor() const { return GetColor(3); }
    [[nodiscard]] TZOLResourceColor* ColorCursorLabel() const { return GetColor(4); }
    [[nodiscard]] TZOLResourceColor* ColorSelection() const { return GetColor(5); }
    [[nodiscard]] TZOLResourceColor* ColorSeparator() const { return GetColor(6); }
    [[nodiscard]] TZOLResourceColor* ColorText() const { return GetColor(7); }

    // Any change of the style.
    TNotifyEvent OnChange;

protected:
    void DoAssign(TPersistent* Source) override;
    void DoChanged(TZOLChanges AChanges) override;
    void InitializeResources() override;

private:
    TZOLBorders FBorders = zoAllBorders;
};

// A scale in skin pixels along one side of the desktop. Every setter repaints only on a change.
class TOVIXSERuler : public TCustomControl
{
    RTL_CLASS(TOVIXSERuler, TCustomControl)
public:
    static constexpr Integer MinZoom = 1, MaxZoom = 1000;

    explicit TOVIXSERuler(TComponent* AOwner);
    ~TOVIXSERuler() override;

    [[nodiscard]] TOVIXSERulerOrientation Orientation() const noexcept { return FOrientation; }
    void SetOrientation(TOVIXSERulerOrientation AValue);
    [[nodiscard]] TOVIXSERulerStyle* Style() const noexcept { return FStyle; }
    void SetStyle(TOVIXSERulerStyle* AValue) { FStyle->Assign(AValue); }
    // The mouse position in skin pixels; -1 for none.
    [[nodiscard]] Integer CursorValue() const noexcept { return FCursorValue; }
    using TCustomControl::SetCursor;
    void SetCursor(Integer AValue);
    [[nodiscard]] Integer Zoom() const noexcept { return FZoom; }
    // Percent, clamped to MinZoom..MaxZoom.
    void SetZoom(Integer AValue);
    // The active part, in pixels from the ruler's own start.
    [[nodiscard]] Integer RangeStart() const noexcept { return FRangeStart; }
    [[nodiscard]] Integer RangeLength() const noexcept { return FRangeLength; }
    void SetRange(Integer AStart, Integer ALength);
    // Skin pixels from the range start; the hint becomes "start - length" (empty below length 1).
    [[nodiscard]] Integer SelectionStart() const noexcept { return FSelectionStart; }
    [[nodiscard]] Integer SelectionLength() const noexcept { return FSelectionLength; }
    void SetSelection(Integer AStart, Integer ALength);
    // The cursor label's text: the value and " px", empty without a cursor.
    [[nodiscard]] UnicodeString CursorLabel() const;

protected:
    void Paint() override;

private:
    void StyleChanged(TObject*) { Invalidate(); }
    [[nodiscard]] bool Horizontal() const { return FOrientation == TOVIXSERulerOrientation::roHorizontal; }
    void DrawNumber(TCanvas* ACanvas, Integer AValue, Integer ATick, Integer AActiveStart, Integer AActiveEnd);

    Integer FCursorValue = -1;
    TOVIXSERulerStyle* FStyle;
    TOVIXSERulerOrientation FOrientation = TOVIXSERulerOrientation::roHorizontal;
    Integer FRangeStart = 0, FRangeLength = 0;
    Integer FSelectionStart = 0, FSelectionLength = 0;
    Integer FZoom = 100;
};

// ---- Form tabs and loupe ----

// The tabs of the desktop's forms: a strip without a page area, painted from two skin images.
class TOVIXSEDesktopTabs : public TZOLTabControl
{
    RTL_CLASS(TOVIXSEDesktopTabs, TZOLTabControl)
public:
    explicit TOVIXSEDesktopTabs(TComponent* AOwner);
    ~TOVIXSEDesktopTabs() override;

    [[nodiscard]] bool DarkMode() const noexcept { return FDarkMode; }
    void SetDarkMode(bool AValue);
    // The header frame of a tab: 0 and 1 light, 2 and 3 dark, the odd ones active.
    [[nodiscard]] Integer HeaderFrame(bool AActive) const { return (FDarkMode ? 2 : 0) + (AActive ? 1 : 0); }

protected:
    void CalculateTabPlaces(TRect R) override;
    void DrawContentArea(TCanvas* ACanvas) override;
    void DrawTab(TCanvas* ACanvas, TZOLTabViewItem* AItem) override;

private:
    TZOLSkinImage* FBackground;
    TZOLSkinImage* FHeader;
    bool FDarkMode = false;
};

// The loupe of the desktop's panel.
class TOVIXSEZoom final : public TZOLMagnifierGlass
{
    RTL_CLASS(TOVIXSEZoom, TZOLMagnifierGlass)
public:
    using TZOLMagnifierGlass::TZOLMagnifierGlass;
};
