/*
 * Implements the columns of a tree list and the collection that holds them. A column's setters
 * store the value and report the kind of change through the collection to the engine, and do so
 * silently when there is no engine. The collection keeps a separate drawing order beside its own
 * item order, and takes leaving columns out of that order and out of the engine's sort and group
 * lists. Changes that belong together run inside an update of the engine. The layout (order,
 * sorting, visibility, width) is saved as one fixed-size record per column in item order, and
 * loading relies on that same order.
 */
#include "ZOL.UI.TreeList.Types.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.MUI.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Properties.h"
#include "RTL.Streams.h"

#include <array>

// The defaults given here must equal the values set in InitializeFields. A property at its default
// is not written, so after loading it holds whatever construction gave it.
RTL_PUBLISH(TZOLTreeListColumn)
{
    using C = TZOLTreeListColumn;
    P.Property(u"AutoBestFit", &C::AutoBestFit, &C::SetAutoBestFit).Default(false);
    P.Property(u"CanResize", &C::CanResize, &C::SetCanResize).Stored(&C::IsCanResizeStored);
    P.Property(u"Caption", &C::Caption, &C::SetCaption);
    P.Property(u"CompareMode", &C::CompareMode, &C::SetCompareMode)
        .Default(TZOLTreeListCompareMode::tlcmSmart);
    P.Property(u"DrawIndex", &C::GetDrawIndex, &C::SetDrawIndex).Stored(&C::IsDrawIndexStored);
    P.Property(u"ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
    P.Property(u"MinWidth", &C::MinWidth, &C::SetMinWidth).Default(0);
    P.Property(u"Tag", &C::Tag).Default(Int64(0));
    P.Property(u"TextAlign", &C::TextAlign, &C::SetTextAlign).Default(TAlignment::taLeftJustify);
    P.Property(u"TextVisible", &C::TextVisible, &C::SetTextVisible).Default(true);
    P.Property(u"Visible", &C::Visible, &C::SetVisible).Default(true);
    P.Property(u"Width", &C::Width, &C::SetWidth).Stored(&C::IsWidthStored);
}
RTL_DEFINE_CLASS(TZOLTreeListColumns);

namespace {

// Bytes per column: draw position 1, sort direction 1, sort position 2, visibility 1, width 2.
// Saving and loading share this size, and layouts stored earlier can only be read while it and the
// byte order stay the same.
constexpr Integer LayoutRecordSize = 7;

} // namespace

// ---- Column ----

TZOLTreeListColumn::TZOLTreeListColumn(TCollection* ACollection) : TZOLCollectionItem(ACollection) {}

void TZOLTreeListColumn::AfterConstruction()
{
    // The fields are filled before the inherited step so that it already finds them in place.
    InitializeFields();
    inherited::AfterConstruction();
}

void TZOLTreeListColumn::InitializeFields()
{
    FAutoBestFit = false;
    FCanResize = true;
    FCompareMode = TZOLTreeListCompareMode::tlcmSmart;
    FImageIndex = -1;
    FMinWidth = 0;
    FTextAlign = TAlignment::taLeftJustify;
    FTextVisible = true;
    FVisible = true;
    FWidth = 100;
}

void TZOLTreeListColumn::Assign(TPersistent* Source)
{
    // The fields are copied directly because the setters affect one another: SetWidth and
    // SetCanResize would clear the FAutoBestFit just taken over. The engine gets a single
    // structural change at the end. Draw position and membership in the sort list stay those of
    // this column.
    auto* Column = dynamic_cast<TZOLTreeListColumn*>(Source);
    if (!Column) {
        inherited::Assign(Source);
        return;
    }
    FAutoBestFit = Column->FAutoBestFit;
    FCanResize = Column->FCanResize;
    FCaption = Column->FCaption;
    FImageIndex = Column->FImageIndex;
    FCompareMode = Column->FCompareMode;
    FTextAlign = Column->FTextAlign;
    FTextVisible = Column->FTextVisible;
    FVisible = Column->FVisible;
    FWidth = Column->FWidth;
    Changed(cccnStruct);
}

void TZOLTreeListColumn::ApplyBestFit()
{
    // FAutoBestFit is tested as well because switching it on turns FCanResize off. ApplyWidth is
    // used instead of SetWidth, which would end the automatic fitting. The column must be attached
    // to an engine, which does the measuring.
    if (FCanResize || FAutoBestFit) ApplyWidth(TreeList()->GetColumnBestFitWidth(this));
}

void TZOLTreeListColumn::Changed(TZOLCompoundControlChanges AChanges)
{
    if (IZOLTreeList* Engine = TreeList()) Engine->Changed(AChanges);
}

TZOLTreeListColumns* TZOLTreeListColumn::GetColumns() const
{
    return static_cast<TZOLTreeListColumns*>(Collection());
}

IZOLTreeList* TZOLTreeListColumn::TreeList() const
{
    return GetColumns() ? GetColumns()->TreeList() : nullptr;
}

Integer TZOLTreeListColumn::GetDrawIndex() const
{
    return GetColumns() ? GetColumns()->DrawingOrder()->IndexOf(const_cast<TZOLTreeListColumn*>(this)) : -1;
}

void TZOLTreeListColumn::SetDrawIndex(Integer Value)
{
    TZOLTreeListColumns* Columns = GetColumns();
    if (!Columns) return;
    // Out-of-range positions go to the nearest end: with 4 columns, 9 becomes 3 and -1 becomes 0.
    Value = std::clamp(Value, 0, Columns->Count() - 1);
    const Integer Current = GetDrawIndex();
    if (Value == Current) return;
    Columns->DrawingOrder()->Move(Current, Value);
    Changed(cccnStruct);
}

Integer TZOLTreeListColumn::GetGroupByIndex() const
{
    TZOLTreeListColumnList* List = GetColumns() ? GetColumns()->GetGroupByList() : nullptr;
    return List ? List->IndexOf(const_cast<TZOLTreeListColumn*>(this)) : -1;
}

Integer TZOLTreeListColumn::GetSortByIndex() const
{
    TZOLTreeListColumnList* List = GetColumns() ? GetColumns()->GetSortByList() : nullptr;
    return List ? List->IndexOf(const_cast<TZOLTreeListColumn*>(this)) : -1;
}

TZOLTreeListColumn* TZOLTreeListColumn::GetNextSibling() const
{
    const Integer Index = GetDrawIndex() + 1;
    // A column without a collection has draw index -1, which makes Index 0 here. The test for
    // Index > 0 therefore also keeps GetColumns() from being used when it is null. Count()
    // includes hidden columns, as hiding one does not take it out of the drawing order.
    return Index > 0 && Index < GetColumns()->Count() ? GetColumns()->GetDrawingItem(Index) : nullptr;
}

TZOLTreeListColumn* TZOLTreeListColumn::GetPrevSibling() const
{
    const Integer Index = GetDrawIndex() - 1;
    return Index >= 0 ? GetColumns()->GetDrawingItem(Index) : nullptr;
}

void TZOLTreeListColumn::Localize(const UnicodeString& ASection)
{
    // The key uses the position in the collection, not the draw position, so moving columns on
    // screen does not mix up their translations. The third column reads c[2].
    SetCaption(LangGet(ASection, u"c[" + IntToStr(Index()) + u"]", FCaption));
}

void TZOLTreeListColumn::SetAutoBestFit(bool Value)
{
    if (Value == FAutoBestFit) return;
    FAutoBestFit = Value;
    if (Value) {
        // Automatic fitting and resizing exclude each other. Switching the fitting off does not
        // restore FCanResize, which has to be set separately.
        FCanResize = false;
        Changed(cccnLayout);
    }
}

void TZOLTreeListColumn::SetCanResize(bool Value)
{
    if (Value == FCanResize) return;
    FCanResize = Value;
    // Cleared for both values: a column made resizable gives up automatic fitting, and one made
    // fixed keeps its present width.
    FAutoBestFit = false;
    Changed(cccnLayout);
}

void TZOLTreeListColumn::SetCaption(const UnicodeString& Value)
{
    if (Value == FCaption) return;
    FCaption = Value;
    Changed(cccnContent);
}

void TZOLTreeListColumn::SetCompareMode(TZOLTreeListCompareMode Value)
{
    if (Value == FCompareMode) return;
    FCompareMode = Value;
    Changed(tlcnSorting);
}

void TZOLTreeListColumn::SetImageIndex(Integer Value)
{
    if (Value == FImageIndex) return;
    FImageIndex = Value;
    Changed(cccnContent);
}

void TZOLTreeListColumn::SetMinWidth(Integer Value)
{
    Value = std::max(Value, 0);
    if (Value == FMinWidth) return;
    FMinWidth = Value;
    // Raising the minimum from 0 to 120 on a column 100 wide widens it to 120, which also ends
    // automatic fitting. If the width already satisfies the minimum, SetWidth sees no difference
    // and nothing is reported.
    SetWidth(std::max(FMinWidth, FWidth));
}

void TZOLTreeListColumn::SetTextAlign(TAlignment Value)
{
    if (Value == FTextAlign) return;
    FTextAlign = Value;
    Changed(cccnContent);
}

void TZOLTreeListColumn::SetTextVisible(bool Value)
{
    if (Value == FTextVisible) return;
    FTextVisible = Value;
    Changed(cccnContent);
}

void TZOLTreeListColumn::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    TZOLTreeListColumns* Columns = GetColumns();
    // VisibilityChanged works through the collection, so a column without one only stores the
    // flag.
    if (!Columns) {
        FVisible = Value;
        return;
    }
    zoUpdating(*Columns, [&] {
        FVisible = Value;
        VisibilityChanged();
    });
}

void TZOLTreeListColumn::SetWidth(Integer Value)
{
    if (Value == FWidth) return;
    // An explicitly set width replaces automatic fitting, even if the limits in ApplyWidth then
    // leave the width as it was.
    FAutoBestFit = false;
    ApplyWidth(Value);
}

void TZOLTreeListColumn::ApplyWidth(Integer Value)
{
    // No column gets narrower than 2 pixels, even with a minimum of 0. With a minimum of 50, a
    // request for 30 gives 50.
    Value = std::max({FMinWidth, Value, 2});
    if (Value == FWidth) return;
    FWidth = Value;
    Changed(cccnLayout);
}

void TZOLTreeListColumn::VisibilityChanged()
{
    // A column whose visibility changes leaves the sort list, and showing it again does not bring
    // it back. Remove returns a negative value for a column that was not listed, so a re-sort is
    // requested only when the sort columns really changed.
    if (TZOLTreeListColumnList* SortBy = GetColumns()->GetSortByList(); SortBy && SortBy->Remove(this) >= 0)
        Changed(tlcnSorting);
    Changed(cccnStruct);
}

// ---- Columns ----

TZOLTreeListColumns::TZOLTreeListColumns(IZOLTreeList* ATreeList) : TZOLTreeListColumns(ATreeList, GetColumnClass())
{}

// AColumnClass has to be TZOLTreeListColumn or a descendant, because items are cast to that type
// without a check.
TZOLTreeListColumns::TZOLTreeListColumns(IZOLTreeList* ATreeList, TClassOf<TCollectionItem> AColumnClass)
    : TCollection(AColumnClass), FTreeList(ATreeList), FDrawingOrder(TZOLTreeListColumnList::Create(false))
{}

TZOLTreeListColumns::~TZOLTreeListColumns()
{
    // The collection owns this list. Once this body has run, calls made by the base destructor no
    // longer reach the Notify of this class, so the deleted list is not used again.
    delete FDrawingOrder;
}

TClassOf<TCollectionItem> TZOLTreeListColumns::GetColumnClass()
{
    return ClassOf<TZOLTreeListColumn>();
}

void TZOLTreeListColumns::BeginUpdate()
{
    if (FTreeList) FTreeList->BeginUpdate();
}

void TZOLTreeListColumns::EndUpdate()
{
    if (FTreeList) FTreeList->EndUpdate();
}

TZOLTreeListColumn* TZOLTreeListColumns::Add(const UnicodeString& ACaption)
{
    TZOLTreeListColumn* Column = nullptr;
    zoUpdating(*this, [&] {
        // The call is qualified because this method hides the inherited Add. Setting the caption
        // inside the same update lets the engine handle the new column and its caption together.
        Column = static_cast<TZOLTreeListColumn*>(TCollection::Add());
        Column->SetCaption(ACaption);
    });
    return Column;
}

void TZOLTreeListColumns::ApplyBestFit(bool AOnlyAutoBestFit)
{
    zoUpdating(*this, [&] {
        // Passing false does not force every column: ApplyBestFit of the column still skips one
        // that is neither resizable nor fitted automatically.
        for (Integer I = 0; I < Count(); ++I)
            if (!AOnlyAutoBestFit || Items(I)->AutoBestFit()) Items(I)->ApplyBestFit();
    });
}

TZOLTreeListColumn* TZOLTreeListColumns::FindByCaption(UnicodeStringView ACaption) const
{
    // If several columns share a caption, the first in collection order is returned, wherever it
    // is drawn.
    for (Integer I = 0; I < Count(); ++I)
        if (zoSameText(Items(I)->Caption(), ACaption)) return Items(I);
    return nullptr;
}

void TZOLTreeListColumns::Localize(const UnicodeString& ASection)
{
    zoUpdating(*this, [&] {
        for (Integer I = 0; I < Count(); ++I)
            Items(I)->Localize(ASection);
    });
}

Integer TZOLTreeListColumns::GetVisibleCount() const
{
    Integer Result = 0;
    for (Integer I = 0; I < Count(); ++I)
        Result += Items(I)->Visible();
    return Result;
}

TPersistent* TZOLTreeListColumns::GetOwner()
{
    // Null without an engine, and also when the engine's object is not a TPersistent.
    return FTreeList ? dynamic_cast<TPersistent*>(FTreeList->GetObject()) : nullptr;
}

TZOLTreeListColumnList* TZOLTreeListColumns::GetGroupByList() const
{
    return FTreeList ? FTreeList->GetGroupByList() : nullptr;
}

TZOLTreeListColumnList* TZOLTreeListColumns::GetSortByList() const
{
    return FTreeList ? FTreeList->GetSortByList() : nullptr;
}

void TZOLTreeListColumns::Notify(TCollectionItem* Item, TCollectionNotification Action)
{
    auto* Column = static_cast<TZOLTreeListColumn*>(Item);
    // A new column is appended to the drawing order, so it is drawn last until it is moved.
    if (Action == TCollectionNotification::cnAdded)
        FDrawingOrder->Add(Column);
    else if (Action == TCollectionNotification::cnExtracting ||
             Action == TCollectionNotification::cnDeleting) {
        // The three lists hold plain pointers, so a leaving column must be taken out before it can
        // be destroyed. Should both notifications arrive for one column, the second finds nothing
        // left to remove.
        FDrawingOrder->Remove(Column);
        if (TZOLTreeListColumnList* SortBy = GetSortByList()) SortBy->Remove(Column);
        if (TZOLTreeListColumnList* GroupBy = GetGroupByList()) GroupBy->Remove(Column);
    }
    inherited::Notify(Item, Action);
}

void TZOLTreeListColumns::Update(TCollectionItem* Item)
{
    // A null Item stands for a change of the collection as a whole, such as its number of items,
    // and needs more than a new layout.
    if (FTreeList) FTreeList->Changed(Item ? cccnLayout : cccnStruct);
}

void TZOLTreeListColumns::SaveToStream(TStream* AStream) const
{
    for (Integer I = 0; I < Count(); ++I) {
        TZOLTreeListColumn* Column = Items(I);
        const Integer SortPosition = Column->GetSortByIndex();
        // The direction is stored one lower than its enum value, and -1 also marks an unsorted
        // column. A column drawn third, second in the sort list, with direction value 2, visible
        // and 300 wide gives the bytes 2, 1, 1, 0, 1, 44, 1.
        const ShortInt Direction = SortPosition < 0 ? -1 : ShortInt(Integer(Column->SortDirection) - 1);
        const SmallInt SortIndex = SmallInt(SortPosition);
        const Word Width = Word(Column->Width());
        std::array<Byte, LayoutRecordSize> Record{Byte(Column->GetDrawIndex()),
                                                  Byte(Direction),
                                                  Byte(SortIndex & 0xFF),
                                                  Byte((SortIndex >> 8) & 0xFF),
                                                  Byte(Column->Visible()),
                                                  Byte(Width & 0xFF),
                                                  Byte(Width >> 8)};
        AStream->WriteBuffer(Record.data(), LayoutRecordSize);
    }
}

void TZOLTreeListColumns::LoadFromStream(TStream* AStream)
{
    // The whole load is one update, so the engine does not have to act on the half-restored states
    // in between.
    zoUpdating(*this, [&] {
        TZOLTreeListColumnList* SortBy = GetSortByList();
        // The old sorting goes first, even if the stream then turns out to be empty. Columns
        // leaving the list fall back to the default direction, so this must come before the stored
        // directions are set.
        if (SortBy) SortBy->Clear();
        const Integer ColumnCount = Count();
        // Both tables map a position to a column index, with -1 for a position no record claimed.
        // Positions are collected first and applied after the loop, because moving columns while
        // reading would shift those already placed.
        std::vector<Integer> DrawingTable(size_t(ColumnCount), -1);
        std::vector<Integer> SortingTable(size_t(ColumnCount), -1);
        for (Integer I = 0; I < ColumnCount; ++I) {
            std::array<Byte, LayoutRecordSize> Record;
            // A short stream ends the reading, and the columns without a record keep their width
            // and visibility.
            if (AStream->Read(Record.data(), LayoutRecordSize) != LayoutRecordSize) break;
            TZOLTreeListColumn* Column = Items(I);
            const Integer DrawPosition = Record[0];
            const Integer Direction = ShortInt(Record[1]);
            const Integer SortPosition = SmallInt(Word(Record[2] | (Record[3] << 8)));
            // This has to precede the filling of the sort list below, since a change of visibility
            // removes the column from it.
            if (FTreeList && FTreeList->GetColumnVisibilityCustomizable()) Column->SetVisible(Record[4] != 0);
            // Fixed columns keep their width. That covers the automatically fitted ones too, whose
            // fitting SetWidth would end.
            if (Column->CanResize()) Column->SetWidth(Word(Record[5] | (Record[6] << 8)));
            if (DrawPosition < ColumnCount) DrawingTable[size_t(DrawPosition)] = I;
            if (SortPosition >= 0 && SortPosition < ColumnCount) {
                SortingTable[size_t(SortPosition)] = I;
                Column->SortDirection = TZOLSortDirection(std::clamp(Direction + 1, 0, 2));
            }
        }
        if (FTreeList && FTreeList->GetColumnOrderCustomizable())
            for (Integer K = 0; K < ColumnCount && DrawingTable[size_t(K)] >= 0; ++K)
                Items(DrawingTable[size_t(K)])->SetDrawIndex(K);
        if (SortBy)
            for (Integer K = 0; K < ColumnCount && SortingTable[size_t(K)] >= 0; ++K)
                SortBy->Add(Items(SortingTable[size_t(K)]));
        if (FTreeList) FTreeList->Changed(tlcnSorting);
    });
}

void TZOLTreeListColumns::ConfigSave(TZOLIniFile* ASettings, const UnicodeString& ASection,
                                     const UnicodeString& AKey) const
{
    TMemoryStream Stream;
    SaveToStream(&Stream);
    // Writing has left the position at the end, so the stream is rewound to the first record.
    Stream.Seek(0, TSeekOrigin::soBeginning);
    ASettings->WriteStream(ASection, AKey, &Stream);
}

void TZOLTreeListColumns::ConfigLoad(TZOLIniFile* ASettings, const UnicodeString& ASection,
                                     const UnicodeString& AKey)
{
    TMemoryStream Stream;
    // Without a stored layout the columns and their sorting stay as they are, because
    // LoadFromStream, which clears the sort list, is not reached.
    if (!ASettings->ReadStream(ASection, AKey, &Stream)) return;
    Stream.Seek(0, TSeekOrigin::soBeginning);
    LoadFromStream(&Stream);
}
