/*
 * Lays out, draws and picks from a palette of colour cells, either as rows of plain colours or as
 * one column of tints below each colour. Changes of the collection or the options lead to a new
 * layout by the view info, which copies the colours into its cells; painting and mouse handling
 * then work on these cells alone. The layout also decides the control's size: SetBounds takes the
 * requested width as input and replaces both dimensions with what the cells need. A click on a
 * cell makes its colour the selected one, and the cell under the mouse supplies the hint.
 */
#include "ZOL.UI.Controls.ColorPalette.h"

#include "ZOL.Graphics.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Application.h"

#include "Graphics.Objects.h"

#include "RTL.Properties.h"

#include <algorithm>
#include <iterator>

RTL_PUBLISH(TZOLColorPaletteItem)
{
    using C = TZOLColorPaletteItem;
    P.Property(u"Color", &C::Color, &C::SetColor).Default(claNone);
}

RTL_REGISTER_CLASS(TZOLColorPaletteItems);

RTL_PUBLISH(TZOLColorPaletteOptionsView)
{
    using C = TZOLColorPaletteOptionsView;
    P.Property(u"CellSize", &C::CellSize, &C::SetCellSize).Default(16);
    P.Property(u"CellSpacing", &C::CellSpacing, &C::SetCellSpacing).Default(-1);
    P.Property(u"Style", &C::Style, &C::SetStyle).Default(TZOLColorPaletteStyle::cpsOffice);
    P.Property(u"StyleClassicRowCount", &C::StyleClassicRowCount, &C::SetStyleClassicRowCount).Default(3);
    P.Property(u"StyleOfficeTintCount", &C::StyleOfficeTintCount, &C::SetStyleOfficeTintCount).Default(5);
}

RTL_PUBLISH(TZOLStyleColorPalette)
{
    using C = TZOLStyleColorPalette;
    // The position of a name is its colour index, the same one InitializeResources uses:
    // ColorHatch1 is third, so it is GetColor(2). Reordering the names would swap the colours.
    const char16_t* Names[] = {u"ColorBorder1", u"ColorBorder2",         u"ColorHatch1",
                               u"ColorHatch2",  u"ColorSelectedBorder1", u"ColorSelectedBorder2"};
    Integer Index = 0;
    for (const char16_t* Name : Names)
        P.Property(Name, &C::GetColor, &C::SetColor).Index(Index++).Stored(&C::IsColorStored);
}

RTL_PUBLISH(TZOLColorPalette)
{
    using C = TZOLColorPalette;
    P.Property(u"DoubleBuffered", &C::DoubleBuffered, &C::SetDoubleBuffered).Default(true);
    // The cast picks one overload of SetFocusOnClick.
    P.Property(u"FocusOnClick", &C::FocusOnClick, static_cast<void (C::*)(bool)>(&C::SetFocusOnClick))
        .Default(false);
    P.Property(u"Items", &C::Items, &C::SetItems);
    P.Property(u"OptionsView", &C::OptionsView, &C::SetOptionsView);
    P.Property(u"Color", &C::Color, &C::SetColor).Default(claNone);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"OnColorChanged", &C::OnColorChanged, &C::OnColorChanged);
}

namespace {

constexpr TZOLBorders NoBorders{};
constexpr Integer HatchSize = 4;

constexpr TAlphaColor OfficeColors[] = {
    TAlphaColor(0xFF0000FF), TAlphaColor(0xFF00FF00), TAlphaColor(0xFFFF0000), TAlphaColor(0xFFFFFF00),
    TAlphaColor(0xFFFF00FF), TAlphaColor(0xFF00FFFF), TAlphaColor(0xFF000080), TAlphaColor(0xFF008000),
    TAlphaColor(0xFF800000), TAlphaColor(0xFF808000), TAlphaColor(0xFF800080), TAlphaColor(0xFF008080),
    TAlphaColor(0xFFFFFFFF), TAlphaColor(0xFF808080), TAlphaColor(0xFF000000)};

// The automatic spacing of ACount cells of ACellSize in AWidth; not limited below.
Integer AutoSpacing(Integer AWidth, Integer ACellSize, Integer ACount)
{
    // 15 cells of 16 in a width of 296 give (296 - 240) / 14 = 4. In a width of 200 the result is
    // -40 / 14 = -2, an overlap of two pixels. A single cell has no gaps, and the test avoids a
    // division by zero.
    return ACount > 1 ? (AWidth - ACellSize * ACount) / (ACount - 1) : 0;
}

} // namespace

// ---- Items ----

void TZOLColorPaletteItem::SetColor(TAlphaColor Value)
{
    if (FColor == Value) return;
    FColor = Value;
    Changed(false);
}

void TZOLColorPaletteItem::Assign(TPersistent* Source)
{
    auto* Item = dynamic_cast<TZOLColorPaletteItem*>(Source);
    if (!Item) {
        inherited::Assign(Source);
        return;
    }
    SetColor(Item->FColor);
}

TZOLColorPaletteItems::TZOLColorPaletteItems(TZOLColorPalette* APalette)
    : TOwnedCollection(APalette, ClassOf<TZOLColorPaletteItem>()), FPalette(APalette)
{}

TZOLColorPaletteItem* TZOLColorPaletteItems::Add(TAlphaColor AColor)
{
    auto* Item = static_cast<TZOLColorPaletteItem*>(TCollection::Add());
    Item->SetColor(AColor);
    return Item;
}

void TZOLColorPaletteItems::Update(TCollectionItem* Item)
{
    // A single changed item can only alter colours, and the size of the layout does not depend on
    // them, so new cells and a repaint are enough. Without an item the count may have changed, and
    // with it the control's size.
    if (Item) {
        FPalette->ViewInfo()->Calculate(FPalette->ClientRect());
        FPalette->Invalidate();
    } else
        FPalette->FullRefresh();
}

// ---- Options ----

void TZOLColorPaletteOptionsView::SetCellSize(Integer Value)
{
    SetIntegerFieldValue(FCellSize, std::max(Value, 1), TZOLChanges::FromBits(1));
}

void TZOLColorPaletteOptionsView::SetCellSpacing(Integer Value)
{
    // -1 stands for automatic spacing, and lower values are raised to it.
    SetIntegerFieldValue(FCellSpacing, std::max(Value, -1), TZOLChanges::FromBits(1));
}

void TZOLColorPaletteOptionsView::SetStyle(TZOLColorPaletteStyle Value)
{
    if (FStyle == Value) return;
    FStyle = Value;
    Changed(TZOLChanges::FromBits(1));
}

void TZOLColorPaletteOptionsView::SetStyleClassicRowCount(Integer Value)
{
    // CalculateClassic divides by the row count, so it must not reach zero.
    SetIntegerFieldValue(FStyleClassicRowCount, std::max(Value, 1), TZOLChanges::FromBits(1));
}

void TZOLColorPaletteOptionsView::SetStyleOfficeTintCount(Integer Value)
{
    SetIntegerFieldValue(FStyleOfficeTintCount, std::clamp(Value, 1, 10), TZOLChanges::FromBits(1));
}

void TZOLColorPaletteOptionsView::DoAssign(TPersistent* Source)
{
    auto* Options = dynamic_cast<TZOLColorPaletteOptionsView*>(Source);
    if (!Options) {
        inherited::DoAssign(Source);
        return;
    }
    SetCellSize(Options->FCellSize);
    SetCellSpacing(Options->FCellSpacing);
    SetStyle(Options->FStyle);
    SetStyleClassicRowCount(Options->FStyleClassicRowCount);
    SetStyleOfficeTintCount(Options->FStyleOfficeTintCount);
}

void TZOLColorPaletteOptionsView::DoChanged(TZOLChanges)
{
    // Every option affects the layout, so the kind of change is not looked at.
    FPalette->FullRefresh();
}

// ---- TZOLStyleColorPalette ----

void TZOLStyleColorPalette::InitializeResources()
{
    GetColor(0)->InitializeDefaults(u"Common.Colors.Border1", true);
    GetColor(1)->InitializeDefaults(u"Common.Colors.Border2", true);
    GetColor(2)->InitializeDefaultsFromColor(u"Common.Colors.Hatch1", TColor(0xFFFFFF));
    GetColor(3)->InitializeDefaultsFromColor(u"Common.Colors.Hatch2", TColor(0xBFBFBF));
    GetColor(4)->InitializeDefaults(u"Common.Colors.Text", true);
    GetColor(5)->InitializeDefaults(u"Common.Colors.Border2", true);
}

// ---- TZOLColorPaletteViewInfo ----

TZOLColorPaletteItemViewInfo* TZOLColorPaletteViewInfo::AddCell(const TRect& ABounds, TAlphaColor AColor,
                                                                TZOLBorders ABorders)
{
    // Cells are allocated one by one, so the returned pointer stays valid while the vector grows.
    auto Cell = std::make_unique<TZOLColorPaletteItemViewInfo>();
    Cell->Bounds = ABounds;
    Cell->Color = AColor;
    Cell->Borders = ABorders;
    Cell->Owner = this;
    return FCells.emplace_back(std::move(Cell)).get();
}

void TZOLColorPaletteViewInfo::Calculate(const TRect& R)
{
    // The old cells are destroyed here: a pointer from AddCell or CellAt lasts only until the next
    // layout.
    FCells.clear();
    FWidth = FHeight = 0;
    TZOLColorPaletteOptionsView* Options = FControl->OptionsView();
    const Integer CellSize = zoScaleByDpi(Options->CellSize(), FControl->CurrentPPI());
    if (Options->Style() == TZOLColorPaletteStyle::cpsClassic)
        CalculateClassic(R, CellSize);
    else
        CalculateOffice(R, CellSize);
}

void TZOLColorPaletteViewInfo::CalculateClassic(const TRect& R, Integer ACellSize)
{
    TZOLColorPaletteItems* Items = FControl->Items();
    const Integer Count = Items->Count();
    // The size stays 0 x 0, and the calls of front and back below need at least one cell.
    if (Count == 0) return;
    const Integer Rows = FControl->OptionsView()->StyleClassicRowCount();
    // Rounded up, so the option is the highest number of rows rather than an exact one: 20 colours
    // in 3 rows give 22 / 3 = 7 columns, filled 7, 7 and 6; 4 colours give 2 columns and only 2
    // rows.
    const Integer Columns = (Count + Rows - 1) / Rows;
    const Integer Option = FControl->OptionsView()->CellSpacing();
    // A set spacing is scaled by the DPI; the automatic one comes from a width already in pixels.
    // Here it stops at zero, so the cells never overlap.
    const Integer Spacing = Option >= 0 ? zoScaleByDpi(Option, FControl->CurrentPPI())
                                        : std::max(AutoSpacing(R.Width(), ACellSize, Columns), 0);
    for (Integer I = 0; I < Count; ++I) {
        const TRect Cell = ::Bounds(R.Left + I % Columns * (ACellSize + Spacing),
                                    R.Top + I / Columns * (ACellSize + Spacing), ACellSize, ACellSize);
        AddCell(Cell, Items->Items(I)->Color(), zoAllBorders);
    }
    FWidth = Columns * ACellSize + (Columns - 1) * Spacing;
    // Taken from the last cell because fewer rows than the option says may be in use.
    FHeight = FCells.back()->Bounds.Bottom - FCells.front()->Bounds.Top;
}

void TZOLColorPaletteViewInfo::CalculateOffice(const TRect& R, Integer ACellSize)
{
    TZOLColorPaletteItems* Items = FControl->Items();
    const Integer Count = Items->Count();
    const Integer Option = FControl->OptionsView()->CellSpacing();
    // Unlike in the classic layout, automatic spacing may be negative here, so that the columns
    // overlap in a narrow control.
    const Integer Spacing =
        Option >= 0 ? zoScaleByDpi(Option, FControl->CurrentPPI()) : AutoSpacing(R.Width(), ACellSize, Count);
    const Integer Tints = FControl->OptionsView()->StyleOfficeTintCount();
    for (Integer I = 0; I < Count; ++I) {
        const TAlphaColor Color = Items->Items(I)->Color();
        const Integer Left = R.Left + I * (ACellSize + Spacing);
        AddCell(::Bounds(Left, R.Top, ACellSize, ACellSize), Color, zoAllBorders);
        // Without a colour there is nothing to tint; the column keeps its place but holds the top
        // cell alone.
        if (Color == claNone) continue;
        // Neighbouring tints share two pixels.
        Integer Top = R.Top + ACellSize + Spacing;
        // With 5 tints the factor runs from 5/6 down to 1/6, lightest first, and never reaches 0
        // or 1. The top border goes to the first tint and the bottom one to the last, so the
        // column is framed as one strip.
        for (Integer T = 0; T < Tints; ++T, Top += ACellSize - 2) {
            TZOLBorders Borders{TZOLBorder::mLeft, TZOLBorder::mRight};
            if (T == 0) Borders.Include(TZOLBorder::mTop);
            if (T == Tints - 1) Borders.Include(TZOLBorder::mBottom);
            AddCell(::Bounds(Left, Top, ACellSize, ACellSize),
                    TZOLColorPalette::Tint(Color, 1 - double(T + 1) / (Tints + 1)), Borders);
        }
    }
    FWidth = ACellSize * Count + Spacing * (Count - 1);
    // Each of the Tints - 1 joints saves two pixels: cells of 16, spacing 4 and 5 tints give 16 +
    // 4 + 80 - 8 = 92. The tints count even if no item has a colour.
    FHeight = ACellSize + Spacing + Tints * ACellSize - 2 * (Tints - 1);
    if (Count == 0) FWidth = FHeight = 0;
}

// Null in the gaps between cells and outside them.
TZOLColorPaletteItemViewInfo* TZOLColorPaletteViewInfo::CellAt(TPoint P)
{
    // The last one drawn is on top where tints overlap.
    for (auto It = FCells.rbegin(); It != FCells.rend(); ++It)
        if ((*It)->Bounds.Contains(P)) return It->get();
    return nullptr;
}

void TZOLColorPaletteViewInfo::DrawCell(TCanvas* ACanvas, const TZOLColorPaletteItemViewInfo& ACell)
{
    TZOLStyleColorPalette* Style = FControl->Style();
    const TRect& R = ACell.Bounds;
    zoFillRect(ACanvas, R, Style->ColorHatch1()->GetAsColor());
    // The second hatch colour fills every other square: in a cell of 16 the first row has them at
    // 4 and 12, the next at 0 and 8. Squares are cut off at the cell's right and bottom edges.
    const TColor Hatch2 = Style->ColorHatch2()->GetAsColor();
    for (Integer Y = R.Top; Y < R.Bottom; Y += HatchSize)
        for (Integer X = R.Left + ((Y - R.Top) / HatchSize % 2 ? 0 : HatchSize); X < R.Right;
             X += 2 * HatchSize)
            zoFillRect(ACanvas,
                       TRect(X, Y, std::min(X + HatchSize, R.Right), std::min(Y + HatchSize, R.Bottom)),
                       Hatch2);
    // Drawn over the hatch, which therefore shows through as far as the colour is transparent.
    zoFillRectAlpha(ACanvas, R, ACell.Color);
    if (ACell.Borders != NoBorders)
        zoDrawDoubleFrameAlpha(ACanvas, R, Style->ColorBorder1()->GetValue(),
                               Style->ColorBorder2()->GetValue(), ACell.Borders);
}

void TZOLColorPaletteViewInfo::Draw(TCanvas* ACanvas)
{
    TZOLStyleColorPalette* Style = FControl->Style();
    const TAlphaColor Selected = FControl->Color();
    // The clip exclusions below add up during the loop; restoring the DC removes them for whatever
    // paints next.
    const Integer Saved = SaveCanvasDC(ACanvas);
    for (const auto& Cell : FCells) {
        DrawCell(ACanvas, *Cell);
        // Selection goes by colour, not by cell, so several cells of the same colour are all
        // framed.
        if (Cell->Color != Selected) continue;
        zoDrawDoubleFrameAlpha(ACanvas, Cell->Bounds, Style->ColorSelectedBorder1()->GetValue(),
                               Style->ColorSelectedBorder2()->GetValue());
        // Later cells overlapping this one leave its frame alone.
        zoExcludeClipRect(ACanvas->GetHandle(), Cell->Bounds);
    }
    RestoreCanvasDC(ACanvas, Saved);
}

// ---- TZOLColorPalette ----

TZOLColorPalette::TZOLColorPalette(TComponent* AOwner)
    : TZOLCustomControl(AOwner), FItems(TZOLColorPaletteItems::Create(this)),
      FOptionsView(TZOLColorPaletteOptionsView::Create(this)), FStyle(TZOLStyleColorPalette::Create(this)),
      FViewInfo(std::make_unique<TZOLColorPaletteViewInfo>(this))
{
    SetDoubleBuffered(true);
    // The colours have to be there before the bounds are set: without items the layout would
    // shrink the control to 0 x 0.
    PopulateStandardColors();
    // Automatic spacing of 4 pixels between the office colours.
    SetBounds(Left(), Top(), 296, 92);
}

TZOLColorPalette::~TZOLColorPalette()
{
    // The hover cell belongs to the view info, so the pointer goes first. Setting the field
    // directly leaves the hint alone.
    FHoverCell = nullptr;
    FViewInfo.reset();
    delete FStyle;
    delete FOptionsView;
    delete FItems;
}

TAlphaColor TZOLColorPalette::Tint(TAlphaColor AColor, double F)
{
    double H, S, L;
    TZOLColors::RGBtoHSL(zoAlphaColorToColor(AColor), H, S, L);
    // The colour's own lightness only selects a band, and F, between 0 and 1, the place in it.
    // With F from 5/6 to 1/6 white runs from about 0.97 to 0.83 and black from about 0.41 to 0.08.
    // Hue, saturation and alpha are kept.
    if (L >= 0.8)
        L = 0.8 + 0.2 * F;
    else if (L >= 0.5)
        L = 0.5 + 0.5 * F;
    else
        L = 0.49 * F;
    return zoColorToAlphaColor(TZOLColors::HSLtoRGB(H, S, L), zoAlphaColorAlpha(AColor));
}

void TZOLColorPalette::PopulateStandardColors()
{
    zoUpdating(*FItems, [&] {
        FItems->Clear();
        if (FOptionsView->Style() == TZOLColorPaletteStyle::cpsOffice) {
            for (TAlphaColor Color : OfficeColors)
                FItems->Add(Color);
            // Leaves only the lambda, not the update around it.
            return;
        }
        // A stock object, which must not be deleted. If reading its entries fails, the count is 0
        // and the palette stays empty.
        const auto Palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
        PALETTEENTRY Entries[20];
        const Cardinal Count = GetPaletteEntries(Palette, 0, Cardinal(std::size(Entries)), Entries);
        for (Cardinal I = 0; I < Count; ++I)
            FItems->Add(zoMakeAlphaColor(255, Entries[I].peRed, Entries[I].peGreen, Entries[I].peBlue));
    });
}

void TZOLColorPalette::SetColor(TAlphaColor Value)
{
    // The event is raised for changes from code as well as from clicks, but not when the same
    // colour is set again.
    if (FColor == Value) return;
    FColor = Value;
    Invalidate();
    if (OnColorChanged) OnColorChanged(this);
}

void TZOLColorPalette::FullRefresh()
{
    SetHoverCell(nullptr);
    // Fits the size to the new layout. The cells are then laid out once more for the client area
    // the control really got.
    SetBounds(Left(), Top(), Width(), Height());
    FViewInfo->Calculate(ClientRect());
    Invalidate();
}

void TZOLColorPalette::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // The requested height has no influence. A width of 300 with 15 cells of 16 gives a spacing of
    // 4 and becomes 296, which yields the same spacing when laid out again. Once the destructor
    // has released the view info, sizes pass unchanged.
    if (FViewInfo) {
        SetHoverCell(nullptr);
        FViewInfo->Calculate(Rect(0, 0, AWidth, AHeight));
        AWidth = FViewInfo->Width();
        AHeight = FViewInfo->Height();
    }
    TZOLCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

bool TZOLColorPalette::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    FViewInfo->Calculate(Rect(0, 0, NewWidth, NewHeight));
    NewWidth = FViewInfo->Width();
    NewHeight = FViewInfo->Height();
    return true;
}

void TZOLColorPalette::UpdateTransparency()
{
    TControlStyle Style = ControlStyle();
    // Paint leaves the gaps between the cells untouched, so the control must not claim to cover
    // its whole area.
    Style.Exclude(TControlStyleItem::csOpaque);
    SetControlStyle(Style);
}

void TZOLColorPalette::Paint()
{
    FViewInfo->Draw(Canvas());
}

void TZOLColorPalette::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TZOLCustomControl::MouseDown(Button, Shift, X, Y);
    // Any mouse button selects. The colour is passed by value, so an OnColorChanged handler may
    // cause a new layout that destroys the cell.
    if (TZOLColorPaletteItemViewInfo* Cell = FViewInfo->CellAt({X, Y})) SetColor(Cell->Color);
}

void TZOLColorPalette::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TZOLCustomControl::MouseMove(Shift, X, Y);
    SetHoverCell(FViewInfo->CellAt({X, Y}));
}

void TZOLColorPalette::SetHoverCell(TZOLColorPaletteItemViewInfo* Value)
{
    // Moves within one cell end here and leave a visible hint alone. On a new cell the old hint is
    // cancelled before its text is replaced, and between cells the text is empty.
    if (FHoverCell == Value) return;
    FHoverCell = Value;
    if (Application()) Application()->CancelHint();
    SetHint(Value ? zoAlphaColorToString(Value->Color) : UnicodeString());
}
