/*
 * Keeps the table view in step with its data controller: it builds columns from fields, fills
 * nodes from fetched rows, groups and sorts them, and switches view modes. A whole fetch saves the
 * view's state, clears the nodes, adds the new rows and restores the state by key, while a partial
 * fetch only appends rows. Nodes point at rows of the controller's result table, so they have to
 * be rebuilt when that table is replaced. Change flags drive the follow-up work, such as fetching
 * again after a filter is reset or loading more when the last row comes into view.
 */
#include "JEB.UI.Views.Table.h"

#include "JEB.UI.Views.Table.FilterBox.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.h"
#include "ZOL.MUI.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Menus.h"
#include "ZOL.Utils.Streams.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Math.h"
#include "UI.Application.h"
#include "UI.Input.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

RTL_REGISTER_CLASS(TJEBTableViewColumn);
RTL_REGISTER_CLASS(TJEBTableViewColumns);
RTL_REGISTER_CLASS(TJEBTableViewNode);
RTL_REGISTER_CLASS(TJEBTableViewGroup);
RTL_REGISTER_CLASS(TJEBTableViewGroups);
RTL_REGISTER_CLASS(TJEBTableViewSorter);
RTL_REGISTER_CLASS(TJEBTableViewHitTest);
RTL_REGISTER_CLASS(TJEBTableViewDragAndDropController);
RTL_REGISTER_CLASS(TJEBTableViewPopupMenu);
RTL_REGISTER_CLASS(TJEBTableViewColumnSets);
RTL_REGISTER_CLASS(TJEBTableViewFetchDataHelper);
RTL_REGISTER_CLASS(TJEBTableViewExtendedState);
RTL_REGISTER_CLASS(TJEBTableViewSubClass);

namespace {

constexpr const char16_t* SUntitled = u"Untitled";

TJEBTableViewSubClass* ViewOf(IZOLTreeList* ATreeList)
{
    return static_cast<TJEBTableViewSubClass*>(ATreeList->GetObject());
}

} // namespace

// ---- TJEBTableViewColumn ----

void TJEBTableViewColumn::SetField(TJEBField* AValue)
{
    FField = AValue;
    FFilter = nullptr;
    SetCompareMode(TZOLTreeListCompareMode::tlcmSmart);
    if (!AValue || !AValue->HasFlag(jebffFilterByValues)) return;
    auto View = zoGetInterface<IJEBCustomView>(GetColumns()->TreeList()->GetObject());
    if (TJEBDataController* Controller = View ? View->GetDataController() : nullptr)
        FFilter = Controller->ColumnFilter(AValue);
}

void TJEBTableViewColumn::Localize(const UnicodeString&)
{
    // The caption follows the field and falls back to the field's name, by the same rule as in
    // AddField. The language section passed in plays no part, and a column without a field keeps
    // the caption it has.
    if (FField) SetCaption(FField->Caption().empty() ? FField->Name() : FField->Caption());
}

void TJEBTableViewColumn::VisibilityChanged()
{
    // Hiding a column has to end its filter, and showing one may need a field that was not fetched
    // so far. CheckColumnFilters deals with both when this flag is processed.
    Changed(jebtcnColumnFilters);
    inherited::VisibilityChanged();
}

// ---- TJEBTableViewColumns ----

TJEBTableViewColumn* TJEBTableViewColumns::FindByField(const TJEBField* AField) const
{
    for (Integer I = 0; I < Count(); ++I)
        if (Columns(I)->Field() == AField) return Columns(I);
    return nullptr;
}

// Key fields get no column, because the view uses them to recognise rows and not to show them;
// callers have to expect null. The catch block releases the update lock when adding fails, or the
// columns would stay locked.
TJEBTableViewColumn* TJEBTableViewColumns::AddField(TJEBField* AField)
{
    if (AField->HasFlag(jebffKey)) return nullptr;
    TJEBTableViewColumn* Column = nullptr;
    BeginUpdate();
    try {
        Column = static_cast<TJEBTableViewColumn*>(Add(AField->Caption().empty() ? AField->Name() : AField->Caption()));
        Column->SetField(AField);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return Column;
}

// A layout saved earlier wins, and the preset's default fields serve only while its stream is
// empty. With neither, the columns stay as they are.
void TJEBTableViewColumns::LoadColumnSet(TJEBDataStorageTableViewPreset* APreset)
{
    if (!APreset) return;
    TMemoryStream* Stream = APreset->Stream();
    if (Stream->GetSize() > 0) {
        // An earlier load moves the position towards the end of the stream, so it is set back
        // before each read.
        Stream->SetPosition(0);
        LoadFromStream(Stream);
        return;
    }
    TJEBFields* Defaults = APreset->Fields();
    if (Defaults->Count() == 0) return;
    BeginUpdate();
    try {
        // The columns are hidden first so that only the defaults show afterwards. Position grows
        // only for fields that have a column: for A, B and C where B has none, A gets 0 and C gets
        // 1.
        for (Integer I = 0; I < Count(); ++I)
            Columns(I)->SetVisible(false);
        Integer Position = 0;
        for (TJEBField* Field : *Defaults)
            if (TJEBTableViewColumn* Column = FindByField(Field)) {
                Column->SetDrawIndex(Position++);
                Column->SetVisible(true);
            }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TJEBTableViewColumns::SaveColumnSet(TJEBDataStorageTableViewPreset* APreset) const
{
    if (!APreset) return;
    TMemoryStream* Stream = APreset->Stream();
    // Clearing first keeps the tail of a longer old layout out of the new one. Once the stream
    // holds data, LoadColumnSet reads it and no longer looks at the default fields.
    Stream->Clear();
    SaveToStream(Stream);
    Stream->SetPosition(0);
}

// ---- TJEBTableViewNode ----

TJEBTableViewNode::~TJEBTableViewNode() = default;

TJEBTableViewSubClass* TJEBTableViewNode::View() const
{
    return ViewOf(TreeList());
}

void TJEBTableViewNode::SetImage(TZOLImage* AImage)
{
    // The node takes ownership of the picture and frees the one it had.
    FImage.reset(AImage);
}

// Clearing the flag along with the picture lets the next paint ask for it again; with the flag
// still set, the row would stay on the default cover.
void TJEBTableViewNode::ResetImage()
{
    FImage.reset();
    ImageRequested = false;
}

// AIndex counts columns, not fields: the column leads to its field, and the field's index to the
// value in the row. A missing link on the way, such as a node without a row or a row with fewer
// values, gives empty text.
UnicodeString TJEBTableViewNode::GetValue(Integer AIndex) const
{
    TJEBTableViewColumns* Columns = View()->TableColumns();
    if (!Row || AIndex < 0 || AIndex >= Columns->Count()) return {};
    TJEBField* Field = Columns->Columns(AIndex)->Field();
    if (!Field || Field->Index() < 0 || size_t(Field->Index()) >= Row->Values.size()) return {};
    return Field->GetDisplayText(Row->Values[size_t(Field->Index())]);
}

Integer TJEBTableViewNode::GetValuesCount() const
{
    TJEBDataController* Controller = View()->DataController();
    return Controller ? Controller->ResultTable()->FieldCount() : 0;
}

// ---- TJEBTableViewGroup ----

TJEBTableViewGroup::TJEBTableViewGroup(const UnicodeString& ACaption, TZOLTreeListGroups* AOwner)
    : TZOLTreeListGroup(ACaption, AOwner)
{
    // Groups made while thumbnails are shown start collapsed, in line with what SetViewMode does
    // to the groups that exist when the mode changes.
    SetExpanded(View()->ViewMode() != TJEBTableViewMode::tvmAlbumThumbnails);
}

TJEBTableViewGroup::~TJEBTableViewGroup() = default;

TJEBTableViewSubClass* TJEBTableViewGroup::View() const
{
    return ViewOf(TreeList());
}

// A group is known by the key of its first row, which lets a saved picture find its group again
// after the nodes are rebuilt. Without rows or a key field the result is an empty Variant. A
// negative field index turns into a huge size_t and so fails the range test.
Variant TJEBTableViewGroup::GetKey() const
{
    TJEBField* Key = View()->KeyField();
    auto* First = static_cast<TJEBTableViewNode*>(Links()->GetFirst());
    if (!Key || !First || !First->Row || size_t(Key->Index()) >= First->Row->Values.size()) return {};
    return First->Row->Values[size_t(Key->Index())];
}

UnicodeString TJEBTableViewGroup::GetDisplayCaption()
{
    TJEBDataController* Controller = View()->DataController();
    if (!Controller || Controller->Storage()->GroupDetails()->Count() == 0) return SUntitled;
    return DetailsValue(0);
}

// Works out each detail on first request and keeps it until ResetDetails. FDetailsComputed is
// needed beside the texts, because an empty text can be a valid result and would otherwise be
// worked out again on each call. The vectors take their length from the details list at the first
// call; the later range test also covers a list that has become shorter or longer since.
UnicodeString TJEBTableViewGroup::DetailsValue(Integer AIndex)
{
    TJEBDataController* Controller = View()->DataController();
    if (!Controller) return {};
    TJEBDataStorageTableViewGroupDetails* Details = Controller->Storage()->GroupDetails();
    if (!FDetailsValuesLoaded) {
        FDetailsValues.assign(size_t(Details->Count()), UnicodeString());
        FDetailsComputed.assign(size_t(Details->Count()), false);
        FDetailsValuesLoaded = true;
    }
    if (AIndex < 0 || size_t(AIndex) >= FDetailsValues.size() || AIndex >= Details->Count()) return {};
    if (!FDetailsComputed[size_t(AIndex)]) {
        FDetailsComputed[size_t(AIndex)] = true;
        std::vector<TJEBDataTableRow*> Rows;
        Rows.reserve(size_t(Links()->Count()));
        for (Integer I = 0; I < Links()->Count(); ++I)
            if (TJEBDataTableRow* Row = static_cast<TJEBTableViewNode*>(Links()->Items(I))->Row) Rows.push_back(Row);
        TJEBDataStorageTableViewGroupDetailsItem* Item = Details->Items(AIndex);
        // A group without rows, or a detail without a field, keeps an empty text but still counts
        // as computed.
        if (!Rows.empty() && Item->Field)
            FDetailsValues[size_t(AIndex)] =
                Item->Field->GetDisplayText(JEBAggregateGroupDetails(Rows, Item->Field, Item->Kind));
    }
    return FDetailsValues[size_t(AIndex)];
}

void TJEBTableViewGroup::ResetDetails()
{
    FDetailsValues.clear();
    FDetailsComputed.clear();
    FDetailsValuesLoaded = false;
}

void TJEBTableViewGroup::SetImage(TZOLImage* AImage)
{
    FImage.reset(AImage);
}

// With AClear false the old picture stays in place while a new one can be asked for, as
// SmartRefresh wants. DoRefresh passes true and drops the picture at once.
void TJEBTableViewGroup::ResetImage(bool AClear)
{
    ImageRequested = false;
    if (AClear) FImage.reset();
}

// Sum and average skip zeros and values that are not numbers, so such rows do not pull an average
// down: 4, 0 and 5 give (4 + 5) / 2 = 4.5. Other kinds take the value of the first row. When
// nothing was counted the result is 0, while an empty row list gives an empty Variant.
Variant JEBAggregateGroupDetails(const std::vector<TJEBDataTableRow*>& ARows, const TJEBField* AField, Byte AKind)
{
    if (ARows.empty()) return {};
    const size_t Index = size_t(AField->Index());
    if (AKind != jebgdkSum && AKind != jebgdkAverage) return Index < ARows[0]->Values.size() ? ARows[0]->Values[Index] : Variant();
    double Sum = 0;
    Integer Counted = 0;
    for (TJEBDataTableRow* Row : ARows) {
        if (Index >= Row->Values.size()) continue;
        const Variant& Value = Row->Values[Index];
        if (!VarIsNumeric(Value) || Value.AsDouble() == 0) continue;
        Sum += Value.AsDouble();
        ++Counted;
    }
    if (Counted == 0) return 0;
    if (AKind == jebgdkSum) return Sum;
    // Rounds to two decimals: 4, 4 and 5 average 4.3333, which times 100 rounds to 433 and gives
    // 4.33.
    return double(Round(Sum / Counted * 100)) / 100;
}

// ---- TJEBTableViewGroups ----

TZOLTreeListGroup* TJEBTableViewGroups::CreateGroup(const UnicodeString& ACaption)
{
    return TJEBTableViewGroup::Create(ACaption, this);
}

void TJEBTableViewGroups::UpdateSortIndexes()
{
    inherited::UpdateSortIndexes();
    if (ViewOf(TreeList())->ViewMode() != TJEBTableViewMode::tvmGroupDetails) return;
    // Groups of one caption gather where the first of them stands.
    TZOLDictionary<UnicodeString, Integer> Smallest;
    // The captions are worked out once and kept, because the second loop has to look up the very
    // texts that the first one stored.
    std::vector<UnicodeString> Captions(static_cast<size_t>(Count()));
    for (Integer I = 0; I < Count(); ++I) {
        auto* Group = static_cast<TJEBTableViewGroup*>(Items(I));
        Captions[size_t(I)] = Group->GetDisplayCaption();
        Integer Key = 0;
        // The sort indexes need not follow the order of Items, so the smallest one is kept and not
        // the first one met.
        if (!Smallest.TryGetValue(Captions[size_t(I)], Key) || Group->SortIndex < Key)
            Smallest.AddOrSetValue(Captions[size_t(I)], Group->SortIndex);
    }
    for (Integer I = 0; I < Count(); ++I) {
        TZOLTreeListGroup* Group = Items(I);
        const Integer First = Smallest.Items(Captions[size_t(I)]);
        // The smallest index of the caption goes into the high half and the group's own index
        // stays in the low half, so groups of one caption stand together in their old order. If
        // caption A has the indexes 0 and 2 and B has 1, A keeps 0 and 2, while B gets 65536 + 1 =
        // 65537 and follows both.
        Group->SortIndex = Integer(Cardinal(Group->SortIndex) + (Cardinal(First) << 16));
    }
}

// ---- TJEBTableViewSorter ----

Integer TJEBTableViewSorter::CompareFileNames(UnicodeStringView A, UnicodeStringView B)
{
    const auto Split = [](UnicodeStringView S) {
        const size_t Cut = S.find_last_of(u":\\/");
        return Cut == UnicodeStringView::npos ? std::pair{UnicodeStringView(), S}
                                              : std::pair{S.substr(0, Cut + 1), S.substr(Cut + 1)};
    };
    const auto [FolderA, NameA] = Split(A);
    const auto [FolderB, NameB] = Split(B);
    const Integer Result = zoLogicalCompare(FolderA, FolderB, true);
    return Result != 0 ? Result : zoLogicalCompare(NameA, NameB, true);
}

// Numbers and file names compare by the raw row values, since the display text may be formatted.
// Other kinds, and nodes without a row, go to the inherited comparison, whose result is returned
// as it is: only results worked out here are turned round for a descending column.
Integer TJEBTableViewSorter::CompareByColumn(TZOLTreeListNode* ALeft, TZOLTreeListNode* ARight,
                                             TZOLTreeListColumn* AColumn)
{
    TJEBField* Field = static_cast<TJEBTableViewColumn*>(AColumn)->Field();
    auto* Left = static_cast<TJEBTableViewNode*>(ALeft);
    auto* Right = static_cast<TJEBTableViewNode*>(ARight);
    if (!Field || !Left->Row || !Right->Row) return inherited::CompareByColumn(ALeft, ARight, AColumn);
    const size_t Index = size_t(Field->Index());
    // The conditional yields a temporary Variant whose life the reference extends, so A and B
    // remain valid to the end of the method. A row too short for the field compares as an empty
    // value.
    const Variant& A = Index < Left->Row->Values.size() ? Left->Row->Values[Index] : Variant();
    const Variant& B = Index < Right->Row->Values.size() ? Right->Row->Values[Index] : Variant();
    Integer Result = 0;
    switch (Field->GetKind()) {
    case TJEBFieldKind::fkInteger:
    case TJEBFieldKind::fkFloat:
        switch (VarCompareValue(A, B)) {
        case TVariantRelationship::vrLessThan:
            Result = -1;
            break;
        case TVariantRelationship::vrGreaterThan:
            Result = 1;
            break;
        // Equal values and values that cannot be compared both count as a tie.
        default:
            Result = 0;
        }
        break;
    case TJEBFieldKind::fkFileName:
        Result = CompareFileNames(VarToStr(A), VarToStr(B));
        break;
    default:
        return inherited::CompareByColumn(ALeft, ARight, AColumn);
    }
    return AColumn->SortDirection == TZOLSortDirection::sdDescending ? -Result : Result;
}

// ---- Hit test, drags, menus ----

bool TJEBTableViewHitTest::HasActionPart() const
{
    return inherited::HasActionPart() || GetHitObjectFlag(jebhtMark) || GetHitObjectFlag(jebhtShortLink) ||
           GetHitObjectFlag(jebhtBannerLink);
}

void TJEBTableViewDragAndDropController::ProcessChanges(TZOLCompoundControlChanges AChanges)
{
    // A thumb drag of a scroll bar belongs to the bar, not to the rows that the refetch replaces.
    if (IsActive() && SubClass()->HitTest()->GetHitObjectFlag(cchtScrollBar)) return;
    inherited::ProcessChanges(AChanges);
}

// AName serves as the component name, as the language key and as the last argument of LangGet, so
// it has to suit all three. The menu becomes the item's owner, so callers need not free what they
// get back.
TMenuItem* TJEBTableViewPopupMenu::AddItem(const UnicodeString& ASection, const UnicodeString& AName,
                                           TNotifyEvent AOnClick)
{
    TMenuItem* Item = TMenuItem::Create(this);
    Item->SetName(AName);
    Item->SetCaption(LangGet(ASection, AName, AName));
    Item->OnClick = AOnClick;
    Items()->Add(Item);
    return Item;
}

// ---- TJEBTableViewColumnSets ----

TJEBDataStorageTableViewPreset* TJEBTableViewColumnSets::Preset(TJEBTableViewMode AMode) const
{
    TJEBDataController* Controller = FOwner->DataController();
    if (!Controller) return nullptr;
    TJEBDataStorageTableViewPresets* Presets = Controller->Storage()->TableViewPresets();
    switch (AMode) {
    case TJEBTableViewMode::tvmGroupDetails:
        return Presets->GroupDetails();
    case TJEBTableViewMode::tvmAlbumThumbnails:
        return Presets->AlbumThumbnails();
    default:
        return Presets->Default();
    }
}

void TJEBTableViewColumnSets::Load(TJEBTableViewMode AMode)
{
    FOwner->TableColumns()->LoadColumnSet(Preset(AMode));
}

void TJEBTableViewColumnSets::Save(TJEBTableViewMode AMode)
{
    // With no columns there is nothing worth keeping, and saving would replace the stored layout
    // with an empty one.
    if (FOwner->TableColumns()->Count() > 0) FOwner->TableColumns()->SaveColumnSet(Preset(AMode));
}

// ---- TJEBTableViewFetchDataHelper ----

TJEBTableViewFetchDataHelper::~TJEBTableViewFetchDataHelper()
{
    // A check queued by PostCheckLastRow may still be waiting and would otherwise run on a freed
    // object.
    TZOLMainThread::Unsubscribe(this);
}

// Opens a fetch that FetchDataFinished has to close, since the paint lock, the long operation and
// the disabled state are undone there. FPartial remembers which of these were taken: a partial
// fetch keeps the rows and takes only the paint lock.
void TJEBTableViewFetchDataHelper::FetchDataStarted(bool APartial)
{
    FOwner->BeginPaintLock();
    FFetching = true;
    FPartial = APartial;
    if (!APartial) {
        // The state is taken before DeleteAll, while the nodes and the selection still exist. An
        // empty view adds no bookmark, as it has nothing to return to. After a change of filter
        // the scroll position is left out, as FDiscardViewport asks.
        if (FOwner->GetRootNode()->GetChildrenCount() > 0) {
            TJEBDataController* Controller = FOwner->DataController();
            Controller->Bookmarks()->Add(FOwner->ClassName(), FOwner->CreateState(!FDiscardViewport, true));
        }
        FOwner->ResetHotTrack();
        FOwner->BeginLongOperation();
        FOwner->SetEnabled(false);
        FOwner->FreeFilterBox();
        FOwner->DeleteAll();
        FOwner->SetBannerText(u"");
    }
    FDiscardViewport = false;
}

// AFirst and ALast both belong to the range: 100 to 199 adds 100 nodes, unless the table ends
// earlier. Each node gets a pointer to its row, which stays in the result table.
void TJEBTableViewFetchDataHelper::FetchDataRows(Integer AFirst, Integer ALast)
{
    TJEBDataTableRows* Rows = FOwner->DataController()->ResultTable()->Rows();
    zoUpdating(*FOwner, [&] {
        TZOLTreeListNode* Root = FOwner->GetRootNode();
        Root->ReserveChildren(Root->GetChildrenCount() + ALast - AFirst + 1);
        for (Integer I = AFirst; I <= ALast && I < Rows->Count(); ++I)
            static_cast<TJEBTableViewNode*>(Root->AddChild())->Row = Rows->Rows(I);
    });
}

void TJEBTableViewFetchDataHelper::FetchDataFinished(bool)
{
    FOwner->EndPaintLock();
    if (!FPartial) {
        // Setting the mode to itself tests it again: if the view can no longer use it, SetViewMode
        // falls back to the default mode. This comes before the state is restored, because a
        // change of mode expands or collapses the groups and would undo what was restored.
        FOwner->SetViewMode(FOwner->ViewMode());
        FOwner->SetEnabled(true);
        FOwner->RestoreStateFromBookmarks();
        FOwner->UpdateBannerText();
        FOwner->EndLongOperation();
    }
    FFetching = false;
    FDiscardViewport = false;
    FOwner->Invalidate();
    // The rows that came may still end inside the window, so the check runs again after each
    // portion and asks for more while the last row is in view.
    PostCheckLastRow();
}

// Taking back a waiting call first folds several requests into one. The delay matters because
// ProcessChanges calls this in the middle of change handling, and CheckLastRow can start a fetch
// that alters the rows.
void TJEBTableViewFetchDataHelper::PostCheckLastRow()
{
    TZOLMainThread::UnsubscribeMethod(TThreadMethod(this, &TJEBTableViewFetchDataHelper::QueuedCheckLastRow));
    TZOLMainThread::RunPostponed(TThreadMethod(this, &TJEBTableViewFetchDataHelper::QueuedCheckLastRow), this);
}

void TJEBTableViewFetchDataHelper::QueuedCheckLastRow()
{
    CheckLastRow();
}

// Asks for the next portion once the last row is fully visible: with 50 rows, that is when Last
// reaches 49. Last starts at -1, so a view that reports no visible row starts no fetch, as the row
// list is known not to be empty by then. The two fetching tests prevent a second request while one
// is running.
void TJEBTableViewFetchDataHelper::CheckLastRow()
{
    TJEBDataController* Controller = FOwner->DataController();
    if (!Controller || FFetching || Controller->IsFetchingData() || FOwner->Rows().empty()) return;
    TZOLTreeListContentViewInfo* Content = FOwner->Content();
    if (!Content) return;
    Integer First = 0, Last = -1;
    FOwner->GetFullyVisibleRows(First, Last);
    if (Last >= Integer(FOwner->Rows().size()) - 1) Controller->FetchData(true);
}

// Rebuilds the nodes from rows the controller already holds, going through the steps of a whole
// fetch without asking for data. The FFetching test also stops recursion, since DoGetNodeChildren
// calls back here whenever the root's children are wanted. After an exception the fetch is still
// closed, or the view would remain locked and disabled.
void TJEBTableViewFetchDataHelper::Repopulate()
{
    TJEBDataController* Controller = FOwner->DataController();
    if (FFetching || !Controller) return;
    const Integer Count = Controller->ResultTable()->Rows()->Count();
    FetchDataStarted(false);
    try {
        if (Count > 0) FetchDataRows(0, Count - 1);
    } catch (...) {
        FetchDataFinished(true);
        throw;
    }
    FetchDataFinished(false);
}

void TJEBTableViewFetchDataHelper::GetRequiredFields(TJEBFields* AFields)
{
    // Without its key field the view could not find its rows again after a fetch.
    if (FOwner->KeyField()) AFields->Add(FOwner->KeyField());
    TJEBTableViewColumns* Columns = FOwner->TableColumns();
    // Only visible columns count. When none is visible, the field of the first column is taken, so
    // that a view with its columns hidden still asks for one of them.
    if (Columns->Count() > 0) {
        bool Any = false;
        for (Integer I = 0; I < Columns->Count(); ++I)
            if (Columns->Columns(I)->Visible() && Columns->Columns(I)->Field()) {
                AFields->Add(Columns->Columns(I)->Field());
                Any = true;
            }
        if (!Any && Columns->Columns(0)->Field()) AFields->Add(Columns->Columns(0)->Field());
    }
    TJEBDataController* Controller = FOwner->DataController();
    if (!Controller || FOwner->ViewMode() == TJEBTableViewMode::tvmDefault) return;
    // Group captions and details are worked out from row values, so their fields are needed even
    // when the matching columns are hidden. The default mode does without them.
    for (TJEBDataStorageTableViewGroupDetails* Items :
         {Controller->Storage()->GroupBySettings(), Controller->Storage()->GroupDetails()})
        for (Integer I = 0; I < Items->Count(); ++I)
            if (Items->Items(I)->Field) AFields->Add(Items->Items(I)->Field);
}

// Another filter brings other rows, for which the old scroll position means nothing. The flag
// holds until the next FetchDataStarted has used it.
void TJEBTableViewFetchDataHelper::GroupingFilterChanged(TJEBGroupingTreeNode*, bool ASameFilter)
{
    if (!ASameFilter) FDiscardViewport = true;
}

// Does the least work that fits the changed fields: group again if a grouping column uses one,
// otherwise sort again if a sorting column does, otherwise only repaint. A key that is given first
// resets the cached picture of its row and the details of its group, whose old picture stays for
// the time being. An empty or null key skips that step.
void TJEBTableViewFetchDataHelper::SmartRefresh(const TJEBFields* AFields, const Variant& AKey)
{
    if (!VarIsEmpty(AKey) && !VarIsNull(AKey))
        if (TJEBTableViewNode* Node = FOwner->FindNodeByKey(AKey)) {
            Node->ResetImage();
            if (auto* Group = static_cast<TJEBTableViewGroup*>(Node->Group())) {
                Group->ResetDetails();
                Group->ResetImage(false);
            }
        }
    const auto Uses = [&](TZOLTreeListColumnList* AList) {
        for (Integer I = 0; I < AList->Count(); ++I)
            if (AFields->IndexOf(static_cast<TJEBTableViewColumn*>(AList->Items(I))->Field()) >= 0) return true;
        return false;
    };
    if (Uses(FOwner->GetGroupByList()))
        FOwner->Regroup();
    else if (Uses(FOwner->GetSortByList()))
        FOwner->Resort();
    else
        FOwner->Invalidate();
}

// ---- TJEBTableViewExtendedState ----

TJEBTableViewExtendedState::~TJEBTableViewExtendedState()
{
    // Frees the pictures that nobody extracted; an extracted one left null behind, which delete
    // ignores.
    for (auto& [Key, Image] : FImages)
        delete Image;
}

void TJEBTableViewExtendedState::AddImage(const Variant& AKey, TZOLImage* AImage)
{
    FImages.emplace_back(AKey, AImage);
}

// Hands the picture and its ownership to the caller and leaves null in the list, so each picture
// goes out once. When two entries have the same key, a second call returns the second picture.
TZOLImage* TJEBTableViewExtendedState::ExtractImage(const Variant& AKey)
{
    for (auto& [Key, Image] : FImages)
        if (Image && VarSameValue(Key, AKey)) return std::exchange(Image, nullptr);
    return nullptr;
}

// ---- TJEBTableViewState ----

bool TJEBTableViewState::Read(TStream* AStream)
{
    const TBytes Bytes = TJEBViewStateReader::ReadRest(AStream);
    TJEBViewStateReader Reader(Bytes);
    Byte Flag = 0;
    if (!Reader.ReadByte(Flag)) return false;
    HasSelection = Flag != 0;
    if (HasSelection) {
        if (!Reader.ReadVariant(FocusedKey) || !Reader.ReadByte(Flag)) return false;
        FocusOnGroup = Flag != 0;
        Integer Count = 0;
        // Every variant takes at least its tag byte.
        if (!Reader.ReadInt32(Count) || Count < 0 || size_t(Count) > Reader.Left()) return false;
        SelectedKeys.resize(size_t(Count));
        for (Variant& Key : SelectedKeys)
            if (!Reader.ReadVariant(Key)) return false;
    }
    Integer Count = 0;
    // A group is taken to need at least three bytes, so with 30 bytes left a count above 10 is
    // refused before resize would reserve memory for a damaged stream.
    if (!Reader.ReadInt32(Count) || Count < 0 || size_t(Count) > Reader.Left() / 3) return false;
    Groups.resize(size_t(Count));
    for (auto& [Caption, Expanded] : Groups) {
        if (!Reader.ReadText(Caption) || !Reader.ReadByte(Flag)) return false;
        Expanded = Flag != 0;
    }
    // Bytes left over after the viewport also make the reading fail, since they mean that the
    // stream was written in some other layout.
    return Reader.ReadInt32(Viewport.X) && Reader.ReadInt32(Viewport.Y) && Reader.AtEnd();
}

// ---- TJEBTableViewSubClass ----

TJEBTableViewSubClass::TJEBTableViewSubClass(IZOLCompoundControlSubClassContainer* AContainer)
    : TJEBCustomViewSubClass(AContainer)
{}

// The helpers are made here and not in the constructor, which is why QueryInterface tests
// FFetchDataHelper before it passes a request on.
void TJEBTableViewSubClass::AfterConstruction()
{
    inherited::AfterConstruction();
    FColumnSets = CreateColumnSets();
    FFetchDataHelper = CreateFetchDataHelper();
    FFilterBoxStyle = CreateFilterBoxStyle();
    FPainter = TJEBTableViewPainter::Create(this);
    OptionsBehavior()->SetGroupsAllowCollapse(true);
    // The column sets keep which columns show and in what order.
    OptionsCustomizing()->SetColumnVisibility(true);
    OptionsCustomizing()->SetColumnOrder(true);
    // GroupCaptionNeeded names the group of a node, and ApplyState later finds the groups again by
    // that same caption.
    OnGetNodeGroup = TZOLTreeListGetNodeGroupEvent(this, &TJEBTableViewSubClass::GroupCaptionNeeded);
}

void TJEBTableViewSubClass::BeforeDestruction()
{
    // Letting go of the controller leads to DataControllerChanging, which saves the columns
    // through FColumnSets, so it has to happen before the destructor frees the helpers.
    SetDataController(nullptr);
    inherited::BeforeDestruction();
}

TJEBTableViewSubClass::~TJEBTableViewSubClass()
{
    delete FFetchDataHelper;
    delete FFilterBoxStyle;
    delete FFilterMenu;
    delete FCustomizeMenu;
    delete FFilterBox;
    delete FColumnSets;
    delete FPainter;
}

TJEBTableViewColumnSets* TJEBTableViewSubClass::CreateColumnSets()
{
    return TJEBTableViewColumnSets::Create(this);
}

TJEBTableViewFetchDataHelper* TJEBTableViewSubClass::CreateFetchDataHelper()
{
    return TJEBTableViewFetchDataHelper::Create(this);
}

TJEBTableViewFilterBoxStyle* TJEBTableViewSubClass::CreateFilterBoxStyle()
{
    return TJEBTableViewFilterBoxStyle::Create(nullptr);
}

TZOLCompoundControlDragAndDropController* TJEBTableViewSubClass::CreateDragAndDropController()
{
    return TJEBTableViewDragAndDropController::Create(this);
}

TZOLHitTestInfo* TJEBTableViewSubClass::CreateHitTest()
{
    return TJEBTableViewHitTest::Create();
}

TZOLCompoundControlCustomViewInfo* TJEBTableViewSubClass::CreateViewInfo()
{
    return TJEBTableViewViewInfo::Create(this);
}

TZOLTreeListColumns* TJEBTableViewSubClass::CreateColumns()
{
    return TJEBTableViewColumns::Create(this);
}

TZOLTreeListGroups* TJEBTableViewSubClass::CreateGroups()
{
    return TJEBTableViewGroups::Create(this);
}

TZOLTreeListSorter* TJEBTableViewSubClass::CreateSorter()
{
    return TJEBTableViewSorter::Create(this);
}

TZOLStyleTreeList* TJEBTableViewSubClass::CreateStyle()
{
    return TJEBStyleTableView::Create(this);
}

void TJEBTableViewSubClass::DoGetNodeClass(TZOLTreeListNodeClass& AClass)
{
    // Set before the inherited call, which gets AClass by reference and so can replace it. A
    // replacement has to descend from TJEBTableViewNode, since this view casts its nodes without a
    // check.
    AClass = ClassOf<TJEBTableViewNode>();
    inherited::DoGetNodeClass(AClass);
}

// The view answers for its own interfaces first and passes the rest to the fetch helper, so a
// caller who knows only the view can also reach what the helper implements.
HRESULT TJEBTableViewSubClass::QueryInterface(const TGUID& AIID, void** Obj)
{
    const HRESULT Result = inherited::QueryInterface(AIID, Obj);
    if (Result == S_OK || !FFetchDataHelper) return Result;
    return FFetchDataHelper->QueryInterface(AIID, Obj);
}

// AIndex counts the children of the root, not the displayed rows, which can also include group
// headers. An index out of range, or a root without a child list, gives null.
TJEBTableViewNode* TJEBTableViewSubClass::RowNode(Integer AIndex) const
{
    TZOLTreeListNodeList* Children = const_cast<TJEBTableViewSubClass*>(this)->GetRootNode()->Children();
    return Children && AIndex >= 0 && AIndex < Children->Count() ? static_cast<TJEBTableViewNode*>(Children->Items(AIndex))
                                                                 : nullptr;
}

// ---- Settings ----

void TJEBTableViewSubClass::SetBannerText(const UnicodeString& AValue)
{
    if (AValue == FBannerText) return;
    FBannerText = AValue;
    // The banner takes its height off the content area, so a new text needs a new layout and not
    // just a repaint.
    Changed(cccnLayout | cccnStruct);
}

void TJEBTableViewSubClass::UpdateBannerText()
{
    TJEBDataController* Controller = DataController();
    SetBannerText(Controller ? Controller->ResultTable()->BannerText() : UnicodeString());
}

void TJEBTableViewSubClass::SetThumbnailSize(Integer AValue)
{
    // Clamped before the comparison, so going past a limit when the size already stands there
    // causes no new layout.
    AValue = std::clamp(AValue, JEBThumbnailSizeMin, JEBThumbnailSizeMax);
    if (AValue == FThumbnailSize) return;
    FThumbnailSize = AValue;
    LayoutChanged();
}

void TJEBTableViewSubClass::SetGroupDetailsAreaWidth(Integer AValue)
{
    AValue = std::max(AValue, 0);
    if (AValue == FGroupDetailsAreaWidth) return;
    FGroupDetailsAreaWidth = AValue;
    LayoutChanged();
}

// The default and album rows modes always work. The others depend on groups, so they need at least
// one grouping column and a controller that agrees.
bool TJEBTableViewSubClass::CanUseViewMode(TJEBTableViewMode AMode) const
{
    if (AMode == TJEBTableViewMode::tvmDefault || AMode == TJEBTableViewMode::tvmAlbumRows) return true;
    TJEBDataController* Controller = DataController();
    return const_cast<TJEBTableViewSubClass*>(this)->GetGroupByList()->Count() > 0 && Controller &&
           Controller->CanUseTableViewMode(AMode);
}

void TJEBTableViewSubClass::ResetNodeImages()
{
    TZOLTreeListNodeList* Children = GetRootNode()->Children();
    for (Integer I = 0; Children && I < Children->Count(); ++I)
        static_cast<TJEBTableViewNode*>(Children->Items(I))->ResetImage();
}

void TJEBTableViewSubClass::SetViewMode(TJEBTableViewMode AMode)
{
    // A mode that cannot be used turns into the default one without an error, so callers have to
    // read ViewMode() to learn what they got.
    if (!CanUseViewMode(AMode)) AMode = TJEBTableViewMode::tvmDefault;
    if (AMode == FViewMode) return;
    zoUpdating(*this, [&] {
        DragAndDropController()->Cancel();
        // The columns are saved under the old mode, so this has to come before FViewMode changes.
        // While the controller is being changed, DataControllerChanging has already saved them.
        if (!IsDataControllerChanging()) FColumnSets->Save(FViewMode);
        ResetNodeImages();
        FViewMode = AMode;
        const bool Grouped = AMode == TJEBTableViewMode::tvmGroupDetails || AMode == TJEBTableViewMode::tvmAlbumThumbnails;
        OptionsBehavior()->SetGroups(Grouped);
        OptionsBehavior()->SetGroupsFocusOnClick(AMode == TJEBTableViewMode::tvmAlbumThumbnails);
        Groups()->ExpandCollapse(AMode != TJEBTableViewMode::tvmAlbumThumbnails);
        FColumnSets->Load(AMode);
        Changed(jebtcnColumnFilters | cccnStruct);
        // CreateContent picks its class by view mode, so the view info has to be built again, and
        // only after FViewMode has its new value.
        RecreateViewInfo();
        ViewModeChanged();
    });
}

// ---- The controller ----

void TJEBTableViewSubClass::DataControllerChanging()
{
    // The columns and the mode go to the outgoing controller before the view returns to the
    // default mode; in the other order the controller would remember only the default.
    // DataControllerChanged reads the mode back from the controller that comes in.
    FColumnSets->Save(FViewMode);
    if (TJEBDataController* Controller = DataController()) {
        Controller->CancelDataFetch(true);
        Controller->SetTableViewMode(FViewMode);
    }
    inherited::DataControllerChanging();
    SetViewMode(TJEBTableViewMode::tvmDefault);
}

void TJEBTableViewSubClass::DataControllerChanged()
{
    // The order matters: the new columns bring the grouping that CanUseViewMode asks for, the mode
    // then picks the column set, and after that the nodes are filled from rows the controller may
    // already hold.
    RecreateColumns();
    if (TJEBDataController* Controller = DataController()) SetViewMode(Controller->TableViewMode());
    Changed(jebtcnColumnFilters);
    FFetchDataHelper->Repopulate();
    UpdateBannerText();
    inherited::DataControllerChanged();
}

void TJEBTableViewSubClass::RecreateColumns()
{
    zoUpdating(*this, [&] {
        Columns()->Clear();
        if (TJEBDataController* Controller = DataController()) {
            for (TJEBField* Field : *Controller->DataProvider()->Fields())
                (void)TableColumns()->AddField(Field);
            TJEBDataStorageTableViewGroupDetails* Items = Controller->Storage()->GroupBySettings();
            // A grouping field without a column, such as a key field, is passed over.
            for (Integer I = 0; I < Items->Count(); ++I)
                if (TJEBTableViewColumn* Column = TableColumns()->FindByField(Items->Items(I)->Field))
                    GroupBy(Column, false);
        }
        // Tests the current mode against the new grouping. If it still fits, SetViewMode returns
        // at once without loading columns, which is why the column set is loaded separately below.
        SetViewMode(FViewMode);
        Columns()->Localize(LangSection());
        FColumnSets->Load(FViewMode);
    });
}

// Throws away cached pictures and detail texts but keeps the nodes, unlike ReloadData, which
// builds the nodes anew from the result table.
void TJEBTableViewSubClass::DoRefresh()
{
    ResetNodeImages();
    for (Integer I = 0; I < Groups()->Count(); ++I) {
        auto* Group = static_cast<TJEBTableViewGroup*>(Groups()->Items(I));
        Group->ResetDetails();
        Group->ResetImage(true);
    }
    Changed(cccnContent);
}

void TJEBTableViewSubClass::ReloadData()
{
    FFetchDataHelper->Repopulate();
    UpdateBannerText();
}

void TJEBTableViewSubClass::DoGetNodeChildren(TZOLTreeListNode* ANode)
{
    inherited::DoGetNodeChildren(ANode);
    if (ANode == GetRootNode()) FFetchDataHelper->Repopulate();
}

void TJEBTableViewSubClass::GroupCaptionNeeded(TObject*, TZOLTreeListNode* ANode, UnicodeString& AGroupName)
{
    AGroupName = GetGroupCaption(ANode);
}

// Joins the display texts of the grouping columns in their order: "Rock" and "1999" give "Rock /
// 1999". Without grouping columns the caption is empty.
UnicodeString TJEBTableViewSubClass::GetGroupCaption(TZOLTreeListNode* ANode) const
{
    TZOLTreeListColumnList* GroupBy = const_cast<TJEBTableViewSubClass*>(this)->GetGroupByList();
    UnicodeString Result;
    for (Integer I = 0; I < GroupBy->Count(); ++I) {
        if (I > 0) Result += u" / ";
        Result += ANode->GetValue(GroupBy->Items(I)->Index());
    }
    return Result;
}

// ---- Changes ----

void TJEBTableViewSubClass::ProcessChanges(TZOLCompoundControlChanges AChanges)
{
    // The painter loads its images before the inherited processing, so that a layout made there
    // already measures mark columns by the new stars.
    if ((AChanges & cccnStruct) && FPainter) FPainter->StyleChanged();
    inherited::ProcessChanges(AChanges);
    if (AChanges & jebtcnColumnFilters) CheckColumnFilters(AChanges);
    if (AChanges & (cccnViewport | cccnLayout | cccnStruct)) FFetchDataHelper->PostCheckLastRow();
}

void TJEBTableViewSubClass::CheckColumnFilters(TZOLCompoundControlChanges AChanges)
{
    TJEBDataController* Controller = DataController();
    if (!Controller || IsDataControllerChanging()) return;
    bool Refetch = false;
    for (Integer I = 0; I < TableColumns()->Count(); ++I) {
        TJEBTableViewColumn* Column = TableColumns()->Columns(I);
        // A filter on a hidden column would go on leaving out rows with no header button to show
        // or change it, so it is reset. The fetch waits until the loop is over, so several such
        // columns cost one fetch.
        if (!Column->Visible() && Column->Filter() && !Column->Filter()->IsEmpty()) {
            Controller->ResetColumnFilter(Column->Field());
            Refetch = true;
        }
    }
    if ((AChanges & tlcnSorting) && GetSortByList()->Count() == 0) Refetch = true;
    if (Refetch)
        Controller->FetchData(false);
    else
        Controller->CheckRequiredFields();
}

// Keeps the user's place when the size changes. The anchor is picked before the inherited call,
// while the old visible range can still be asked for: the focused row if it is in full view,
// otherwise the first fully visible one. With rows 10 to 20 in view, a focus on 15 makes row 15
// the anchor, while a focus on 40 makes it row 10.
void TJEBTableViewSubClass::BoundsChanged()
{
    if (IsUpdateLocked()) return inherited::BoundsChanged();
    TObject* Anchor = nullptr;
    TZOLTreeListContentViewInfo* Content = this->Content();
    const bool FocusVisible = FocusedObject() && Content && [&] {
        Integer First = 0, Last = -1;
        GetFullyVisibleRows(First, Last);
        const Integer Row = GetRowIndex(FocusedObject());
        return Row >= First && Row <= Last;
    }();
    if (FocusVisible) {
        Anchor = FocusedObject();
    } else if (Content && !Rows().empty()) {
        Integer First = 0, Last = -1;
        GetFullyVisibleRows(First, Last);
        if (First >= 0 && First < Integer(Rows().size())) Anchor = Rows()[size_t(First)].Object;
    }
    inherited::BoundsChanged();
    if (!Anchor) return;
    // A focused anchor only has to stay in view, while any other one goes back to the top, where
    // it stood before.
    if (Anchor == FocusedObject())
        MakeVisible(Anchor);
    else
        MakeTop(Anchor);
}

// ---- State ----

Variant TJEBTableViewSubClass::NodeKey(TZOLTreeListNode* ANode) const
{
    auto* Node = static_cast<TJEBTableViewNode*>(ANode);
    if (!FKeyField || !Node || !Node->Row || size_t(FKeyField->Index()) >= Node->Row->Values.size()) return {};
    return Node->Row->Values[size_t(FKeyField->Index())];
}

// Writes the bytes that TJEBTableViewState::Read expects and returns a stream that the caller
// owns. An extended state also carries the group pictures, held beside the bytes and not in them.
// These are found by key, so without a key field a plain stream is made instead.
TMemoryStream* TJEBTableViewSubClass::CreateState(bool ASaveViewport, bool AExtended)
{
    const bool Extended = AExtended && FKeyField;
    std::unique_ptr<TMemoryStream> Stream(Extended ? TJEBTableViewExtendedState::Create() : TMemoryStream::Create());
    if (Extended)
        for (Integer I = 0; I < Groups()->Count(); ++I) {
            auto* Group = static_cast<TJEBTableViewGroup*>(Groups()->Items(I));
            // A group without rows has no key under which its picture could be found again. The
            // state gets an image object of its own, because it deletes whatever is not extracted
            // from it.
            if (Group->Image() && Group->Links()->Count() > 0)
                static_cast<TJEBTableViewExtendedState*>(Stream.get())
                    ->AddImage(Group->GetKey(), TZOLImage::CreateFrom(Group->Image()));
        }
    TZOLTreeListNode* Focused = FocusedNode();
    const bool HasSelection = SelectedCount() > 0 && Focused && FKeyField;
    const Byte Flag = HasSelection ? 1 : 0;
    Stream->WriteBuffer(&Flag, 1);
    if (HasSelection) {
        StreamWriteVariant(Stream.get(), NodeKey(Focused));
        // For a focused group header the key written above is still that of the focused node; this
        // flag tells ApplyState to go from that node to its group.
        const Byte OnGroup = dynamic_cast<TZOLTreeListGroup*>(FocusedObject()) ? 1 : 0;
        Stream->WriteBuffer(&OnGroup, 1);
        StreamWriteInt32(Stream.get(), SelectedCount());
        for (Integer I = 0; I < SelectedCount(); ++I)
            StreamWriteVariant(Stream.get(), NodeKey(Selected(I)));
    }
    StreamWriteInt32(Stream.get(), Groups()->Count());
    for (Integer I = 0; I < Groups()->Count(); ++I) {
        JEBWriteViewStateText(Stream.get(), Groups()->Items(I)->Caption());
        const Byte Expanded = Groups()->Items(I)->GetExpanded() ? 1 : 0;
        Stream->WriteBuffer(&Expanded, 1);
    }
    // A viewport that is not to be saved is written as a zero point, which ApplyState takes as a
    // request to scroll to the focused row.
    const TPoint Offset = ASaveViewport ? Viewport() : TPoint{};
    StreamWriteInt32(Stream.get(), Offset.X);
    StreamWriteInt32(Stream.get(), Offset.Y);
    return Stream.release();
}

void TJEBTableViewSubClass::RestoreState(TStream* AStream)
{
    TJEBTableViewState State;
    if (State.Read(AStream)) ApplyState(State, dynamic_cast<TJEBTableViewExtendedState*>(AStream));
}

void TJEBTableViewSubClass::ApplyState(const TJEBTableViewState& AState, TJEBTableViewExtendedState* AImages)
{
    TObject* Target = nullptr;
    zoUpdating(*this, [&] {
        // Groups are matched by caption and rows by key, and those that no longer exist are passed
        // over.
        for (const auto& [Caption, Expanded] : AState.Groups)
            if (TZOLTreeListGroup* Group = Groups()->Find(Caption)) Group->SetExpanded(Expanded);
        TZOLTreeListNodeList* Children = GetRootNode()->Children();
        if (AState.HasSelection && FKeyField && Children) {
            SelectNone();
            for (Integer I = 0; I < Children->Count(); ++I) {
                TZOLTreeListNode* Node = Children->Items(I);
                const Variant Key = NodeKey(Node);
                if (std::any_of(AState.SelectedKeys.begin(), AState.SelectedKeys.end(),
                                [&](const Variant& AKey) { return VarSameValue(AKey, Key); }))
                    SelectObject(Node, tlsaSelect, true);
                if (!Target && VarSameValue(Key, AState.FocusedKey))
                    Target = AState.FocusOnGroup && Node->Group() ? static_cast<TObject*>(Node->Group()) : Node;
            }
        }
        if (Target) SelectRange(Target, Target, Target, false, false, tlsaSelect);
        if (AImages && FKeyField)
            for (Integer I = 0; I < Groups()->Count(); ++I) {
                auto* Group = static_cast<TJEBTableViewGroup*>(Groups()->Items(I));
                if (TZOLImage* Image = AImages->ExtractImage(Group->GetKey())) {
                    // The group takes ownership of the extracted picture. The flag marks it as
                    // already asked for, as a restored picture needs no new request.
                    Group->SetImage(Image);
                    Group->ImageRequested = true;
                }
            }
    });
    // Scrolling waits until the update block is over, because row positions depend on the groups
    // expanded there. A zero viewport means that none was saved or that the list stood at its
    // start; if the focused row was found again, it is scrolled to, otherwise the saved offset is
    // set.
    if (AState.Viewport == TPoint{} && Target)
        ScrollTo(Target, 2, nullptr);
    else
        SetViewport(AState.Viewport);
}

