#pragma once

// The colour palette: swatches over a checkerboard, picked with a click. The office layout puts a column of
// lighter and darker tints under each base colour; the classic one is a plain grid. The control always
// takes the size of its grid.

#include "ZOL.UI.Controls.Base.h"

#include <memory>
#include <vector>

class TZOLColorPalette;
class TZOLColorPaletteViewInfo;

RTL_ENUM(TZOLColorPaletteStyle, cpsOffice, cpsClassic);

// ---- Items ----

class TZOLColorPaletteItem : public TCollectionItem
{
    RTL_CLASS(TZOLColorPaletteItem, TCollectionItem)
public:
    explicit TZOLColorPaletteItem(TCollection* ACollection) : TCollectionItem(ACollection) {}

    [[nodiscard]] TAlphaColor Color() const { return FColor; }
    // A different colour is a change of this item.
    void SetColor(TAlphaColor Value);
    void Assign(TPersistent* Source) override;

private:
    TAlphaColor FColor = claNone;
};

class TZOLColorPaletteItems : public TOwnedCollection
{
    RTL_CLASS(TZOLColorPaletteItems, TOwnedCollection)
public:
    explicit TZOLColorPaletteItems(TZOLColorPalette* APalette);

    [[nodiscard]] TZOLColorPaletteItem* Items(Integer Index) const
    {
        return static_cast<TZOLColorPaletteItem*>(TCollection::Items(Index));
    }
    TZOLColorPaletteItem* Add(TAlphaColor AColor);

protected:
    // One item repaints; all items also size the palette again.
    void Update(TCollectionItem* Item) override;

private:
    TZOLColorPalette* FPalette;
};

class TZOLColorPaletteOptionsView : public TZOLCustomOptionsPersistent
{
    RTL_CLASS(TZOLColorPaletteOptionsView, TZOLCustomOptionsPersistent)
public:
    explicit TZOLColorPaletteOptionsView(TZOLColorPalette* APalette) : FPalette(APalette) {}

    // At least 1, at 96 DPI.
    [[nodiscard]] Integer CellSize() const { return FCellSize; }
    void SetCellSize(Integer Value);
    // -1 (any negative value): automatic, from the control's width.
    [[nodiscard]] Integer CellSpacing() const { return FCellSpacing; }
    void SetCellSpacing(Integer Value);
    [[nodiscard]] TZOLColorPaletteStyle Style() const { return FStyle; }
    void SetStyle(TZOLColorPaletteStyle Value);
    // At least 1.
    [[nodiscard]] Integer StyleClassicRowCount() const { return FStyleClassicRowCount; }
    void SetStyleClassicRowCount(Integer Value);
    // 1..10.
    [[nodiscard]] Integer StyleOfficeTintCount() const { return FStyleOfficeTintCount; }
    void SetStyleOfficeTintCount(Integer Value);

protected:
    void DoAssign(TPersistent* Source) override;
    // Every change refreshes the palette in full.
    void DoChanged(TZOLChanges AChanges) override;

private:
    TZOLColorPalette* FPalette;
    Integer FCellSize = 16;
    Integer FCellSpacing = -1;
    TZOLColorPaletteStyle FStyle = TZOLColorPaletteStyle::cpsOffice;
    Integer FStyleClassicRowCount = 3;
    Integer FStyleOfficeTintCount = 5;
};

class TZOLStyleColorPalette : public TZOLStyle
{
    RTL_CLASS(TZOLStyleColorPalette, TZOLStyle)
public:
    explicit TZOLStyleColorPalette(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    [[nodiscard]] TZOLResourceColor* ColorBorder1() const { return GetColor(0); }
    [[nodiscard]] TZOLResourceColor* ColorBorder2() const { return GetColor(1); }
    [[nodiscard]] TZOLResourceColor* ColorHatch1() const { return GetColor(2); }
    [[nodiscard]] TZOLResourceColor* ColorHatch2() const { return GetColor(3); }
    [[nodiscard]] TZOLResourceColor* ColorSelectedBorder1() const { return GetColor(4); }
    [[nodiscard]] TZOLResourceColor* ColorSelectedBorder2() const { return GetColor(5); }

protected:
    void InitializeResources() override;
};

// ---- View infos ----

struct TZOLColorPaletteItemViewInfo
{
    TZOLBorders Borders;
    TRect Bounds;
    TAlphaColor Color = claNone;
    TZOLColorPaletteViewInfo* Owner = nullptr;
};

class TZOLColorPaletteViewInfo
{
public:
    explicit TZOLColorPaletteViewInfo(TZOLColorPalette* AControl) : FControl(AControl) {}

    // Lays the cells out from R's top-left corner; the spacing may follow R's width.
    void Calculate(const TRect& R);
    [[nodiscard]] TZOLColorPaletteItemViewInfo* CellAt(TPoint P);
    void Draw(TCanvas* ACanvas);

    [[nodiscard]] const std::vector<std::unique_ptr<TZOLColorPaletteItemViewInfo>>& Cells() const
    {
        return FCells;
    }
    [[nodiscard]] Integer Width() const { return FWidth; }
    [[nodiscard]] Integer Height() const { return FHeight; }

private:
    void CalculateClassic(const TRect& R, Integer ACellSize);
    void CalculateOffice(const TRect& R, Integer ACellSize);
    TZOLColorPaletteItemViewInfo* AddCell(const TRect& ABounds, TAlphaColor AColor, TZOLBorders ABorders);
    void DrawCell(TCanvas* ACanvas, const TZOLColorPaletteItemViewInfo& ACell);

    TZOLColorPalette* FControl;
    std::vector<std::unique_ptr<TZOLColorPaletteItemViewInfo>> FCells;
    Integer FWidth = 0;
    Integer FHeight = 0;
};

// ---- The control ----

class TZOLColorPalette : public TZOLCustomControl
{
    RTL_CLASS(TZOLColorPalette, TZOLCustomControl)
public:
    explicit TZOLColorPalette(TComponent* AOwner);
    ~TZOLColorPalette() override;

    [[nodiscard]] TAlphaColor Color() const { return FColor; }
    // A change repaints and fires OnColorChanged.
    void SetColor(TAlphaColor Value);
    [[nodiscard]] TZOLColorPaletteItems* Items() const { return FItems; }
    void SetItems(TZOLColorPaletteItems* Value) { FItems->Assign(Value); }
    [[nodiscard]] TZOLColorPaletteOptionsView* OptionsView() const { return FOptionsView; }
    void SetOptionsView(TZOLColorPaletteOptionsView* Value) { FOptionsView->Assign(Value); }
    [[nodiscard]] TZOLStyleColorPalette* Style() const { return FStyle; }
    void SetStyle(TZOLStyleColorPalette* Value) { FStyle->Assign(Value); }
    [[nodiscard]] TZOLColorPaletteViewInfo* ViewInfo() const { return FViewInfo.get(); }
    [[nodiscard]] TZOLColorPaletteItemViewInfo* HoverCell() const { return FHoverCell; }

    // A tint of AColor: lighter for F towards 1.
    [[nodiscard]] static TAlphaColor Tint(TAlphaColor AColor, double F);
    // The layout at the current size, then the size of the grid.
    void FullRefresh();
    // Always the grid's size, laid out in the proposed rectangle.
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    // The items become the office colours, or for the classic style the default palette made opaque; the
    // constructor fills them for the office style.
    void PopulateStandardColors();

    TNotifyEvent OnColorChanged;

protected:
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void SetTargetDPI(Integer Value) override { FStyle->SetTargetDPI(Value); }
    // Never opaque.
    void UpdateTransparency() override;
    void DoFullRefresh() override { FullRefresh(); }
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;

private:
    void SetHoverCell(TZOLColorPaletteItemViewInfo* Value);

    TAlphaColor FColor = claNone;
    TZOLColorPaletteItemViewInfo* FHoverCell = nullptr;
    TZOLColorPaletteItems* FItems;
    TZOLColorPaletteOptionsView* FOptionsView;
    TZOLStyleColorPalette* FStyle;
    std::unique_ptr<TZOLColorPaletteViewInfo> FViewInfo;
};
