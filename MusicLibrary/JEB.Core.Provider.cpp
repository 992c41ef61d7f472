// Requests, their results and the tables they fill: the data provider's fetching, sorting and grouping.

#include "JEB.Core.h"

#include "JEB.Core.Fields.h"
#include "RTL.Threads.h"
#include "ZOL.Generics.Dictionary.h"
#include "ZOL.Threading.Sorting.h"
#include "ZOL.Threading.h"

#include <algorithm>
#include <cmath>

// Turns a request for fields and a filter into rows, then fills a table or hands single values to
// a callback. Execute settles the request's fields, opens a selection and wraps both in a direct
// result, which reads and filters one row per step. If the filter sorts or groups, that result is
// drained into a cached one, which orders the rows before start and limit apply. Callers use First
// once, then Next until either answers false. Rows sit in lists that delete what they hold.
RTL_DEFINE_CLASS(TJEBFastObjectList);
RTL_DEFINE_CLASS(TJEBDataTableRows);
RTL_DEFINE_CLASS(TJEBDataTable);
RTL_DEFINE_CLASS(TJEBDataRequest);
RTL_DEFINE_CLASS(TJEBDataRequestResult);
RTL_DEFINE_CLASS(TJEBDataRequestDirectResult);
RTL_DEFINE_CLASS(TJEBDataRequestCachedResult);

namespace {

constexpr UnicodeStringView SJEBDifferentDataProvider = u"Request has different data provider";
constexpr UnicodeStringView SJEBCannotJumpBack = u"Cannot jump back";
// Compared with rows times fields, not rows alone: with 10 fields a table is cleared in parallel
// from 500,001 rows up.
constexpr Int64 ParallelClearCells = 5000000;
constexpr Integer ParallelSortRows = 100;

Integer CompareOrder(const TJEBDataTableRow* A, const TJEBDataTableRow* B)
{
    // Compares instead of subtracting, because the indexes are unsigned and a difference such as 2
    // - 5 would wrap to a large positive number.
    return A->OrderIndex < B->OrderIndex ? -1 : A->OrderIndex > B->OrderIndex ? 1 : 0;
}

// The sort keys of a table, then the rows' fetch order.
class TJEBRowKeyComparer final : public TImplements<TInterfacedObject, IComparer<void*>>
{
    RTL_CLASS_INLINE(TJEBRowKeyComparer, TInterfacedObject)
public:
    explicit TJEBRowKeyComparer(const TJEBSortByList* ASortBy)
    {
        // Copies field, index and direction into a flat vector once, so Compare, which runs many
        // times per sort, need not go back to the sort list.
        for (Integer I = 0; I < ASortBy->Count(); ++I)
            FKeys.push_back({ASortBy->Fields(I), ASortBy->Fields(I)->Index(),
                             ASortBy->Directions(I) == TZOLSortDirection::sdDescending});
    }

    Integer Compare(void* const& ALeft, void* const& ARight) override
    {
        const auto* A = static_cast<const TJEBDataTableRow*>(ALeft);
        const auto* B = static_cast<const TJEBDataTableRow*>(ARight);
        for (const TKey& Key : FKeys) {
            // A field with an index has its value in the row's own slot; one with a negative index
            // has no slot, so GetRowValue has to supply the value.
            const Integer Result =
                Key.Index >= 0
                    ? Key.Field->Compare(A->Values[size_t(Key.Index)], B->Values[size_t(Key.Index)])
                    : Key.Field->Compare(GetRowValue(A, Key.Field), GetRowValue(B, Key.Field));
            if (Result != 0) return Key.Descending ? -Result : Result;
        }
        // The tie-break is not negated for descending keys, so equal rows stay in fetch order in
        // either direction. It also leaves no two rows equal, so the outcome does not depend on
        // the sorter being stable.
        return CompareOrder(A, B);
    }

private:
    struct TKey
    {
        const TJEBField* Field;
        Integer Index;
        bool Descending;
    };
    std::vector<TKey> FKeys;
};

// Orders rows by group number and, within a group, by the OrderIndex that Group has just assigned,
// which keeps an earlier sort intact inside each group.
class TJEBRowGroupComparer final : public TImplements<TInterfacedObject, IComparer<void*>>
{
    RTL_CLASS_INLINE(TJEBRowGroupComparer, TInterfacedObject)
public:
    TJEBRowGroupComparer() = default;

    Integer Compare(void* const& ALeft, void* const& ARight) override
    {
        const auto* A = static_cast<const TJEBDataTableRow*>(ALeft);
        const auto* B = static_cast<const TJEBDataTableRow*>(ARight);
        if (A->GroupIndex != B->GroupIndex) return A->GroupIndex < B->GroupIndex ? -1 : 1;
        return CompareOrder(A, B);
    }
};

// Worker for ClearInParallel: deletes the objects of one chunk but leaves the slots as they are,
// so the list must drop its count before anything reads them again.
void FreeChunk(void* AItem)
{
    const auto* Chunk = static_cast<const TJEBFastObjectList::TMtChunk*>(AItem);
    for (Integer I = 0; I < Chunk->Count; ++I)
        delete Chunk->Items[I];
}

} // namespace

// ---- TJEBFastObjectList ----

TJEBFastObjectList::~TJEBFastObjectList()
{
    Clear(false);
}

// Appends an item that the list will delete later. When full, the capacity grows from 0 to 4, 16,
// 64 and so on: at 4 items the loop doubles until it exceeds 2 * 4 + 1 = 9, giving 16.
void TJEBFastObjectList::Add(TObject* AItem)
{
    if (FCount + 1 > FCapacity) {
        Int64 Capacity = std::max<Int64>(FCapacity, 4);
        while (Capacity <= 2 * Int64(FCount) + 1)
            Capacity *= 2;
        // Computed in 64 bits so that the doubling cannot overflow before this test. Throwing
        // here, or in the allocation below, leaves the old array and count untouched.
        if (Capacity > INT32_MAX) throw EOutOfMemory();
        auto Items = std::make_unique<TObject*[]>(size_t(Capacity));
        std::copy(FItems.get(), FItems.get() + FCount, Items.get());
        FItems = std::move(Items);
        FCapacity = Integer(Capacity);
    }
    FItems[FCount++] = AItem;
}

// Forgets the items without deleting them, so both clearing methods must delete them first.
// Keeping the capacity lets a refill reuse the array.
void TJEBFastObjectList::ReleaseStorage(bool AKeepCapacity)
{
    FCount = 0;
    if (!AKeepCapacity) {
        FItems.reset();
        FCapacity = 0;
    }
}

void TJEBFastObjectList::Clear(bool AKeepCapacity)
{
    for (Integer I = 0; I < FCount; ++I)
        delete FItems[I];
    ReleaseStorage(AKeepCapacity);
}

void TJEBFastObjectList::ClearInParallel(bool AKeepCapacity)
{
    if (FCount == 0) return;
    // At most four chunks and never more than there are items; the early return for an empty list
    // keeps the upper bound at 1 or more, as clamp requires.
    const Integer Chunks = std::clamp(std::min(TThread::ProcessorCount(), 4), 1, FCount);
    std::vector<TMtChunk> Records(static_cast<size_t>(Chunks));
    std::vector<void*> Items(static_cast<size_t>(Chunks));
    const Integer Size = FCount / Chunks;
    for (Integer I = 0; I < Chunks; ++I) {
        // The last chunk also takes the remainder: 10 items in 4 chunks give sizes 2, 2, 2 and 4.
        Records[size_t(I)] = {I == Chunks - 1 ? FCount - I * Size : Size, FItems.get() + I * Size};
        Items[size_t(I)] = &Records[size_t(I)];
    }
    // The chunk records are locals and point into FItems, so all workers must be done when this
    // call returns, before the storage is released.
    TZOLMultithreadedOperation::Run(Items.data(), Chunks, &FreeChunk);
    ReleaseStorage(AKeepCapacity);
}

// ---- TJEBDataTableRows ----

void TJEBDataTableRows::SortRows(IComparer<void*>* AComparer)
{
    // The comparers cast each slot straight back to a row and dereference it, so the list may hold
    // no null slot while it is sorted.
    TZOLMultithreadedListSorter::Sort(reinterpret_cast<void**>(Data()), Count(), AComparer,
                                      Count() > ParallelSortRows);
}

void TJEBDataTableRows::Sort(const TJEBSortByList* ASortBy)
{
    if (Count() < 2 || ASortBy->Count() == 0) return;
    // Records the present positions as the tie-break that TJEBRowKeyComparer falls back on; stale
    // indexes would shuffle rows with equal keys.
    for (Integer I = 0; I < Count(); ++I)
        Rows(I)->OrderIndex = Cardinal(I);
    TJEBRowKeyComparer Comparer(ASortBy);
    SortRows(&Comparer);
}

// Brings rows with the same key text together, with groups in order of first appearance. Keys B,
// A, B get the numbers 0, 1, 0, so both B rows come first and then A. Run it after Sort, whose
// order then decides both the order of the groups and the order within them.
void TJEBDataTableRows::Group(const TJEBFields* AGroupBy)
{
    if (Count() < 2 || AGroupBy->Count() == 0) return;
    const std::unique_ptr<TZOLStringIndexes> Groups(TZOLStringIndexes::Create(Count()));
    const TZOLStringBuilder::TPooled Key = TZOLStringBuilder::Get(128);
    for (Integer I = 0; I < Count(); ++I) {
        TJEBDataTableRow* Row = Rows(I);
        Key->SetLength(0);
        if (AGroupBy->Count() == 1) {
            Key->Append(AGroupBy->Items(0)->GetDisplayText(GetRowValue(Row, AGroupBy->Items(0))));
        } else {
            for (TJEBField* Field : *AGroupBy)
                Key->Append(Field->GetGroupingText(GetRowValue(Row, Field))).Append(u" / ");
        }
        const UnicodeString Text = Key->ToString();
        Integer Number;
        if (!Groups->TryGetValue(Text, Number)) {
            // The count before the insertion is the next free number, so groups are numbered 0, 1,
            // 2 without gaps.
            Number = Groups->Count();
            Groups->Add(Text, Number);
        }
        Row->GroupIndex = Cardinal(Number);
        // Overwrites the index set by Sort with the row's sorted position; keeping the old one
        // would bring back the fetch order inside each group.
        Row->OrderIndex = Cardinal(I);
    }
    TJEBRowGroupComparer Comparer;
    SortRows(&Comparer);
}

// ---- TJEBDataTable ----

TJEBDataTable::TJEBDataTable(const TJEBDataProvider* ADataProvider)
    : FFieldCount(ADataProvider->FieldCount()), FFields(size_t(FFieldCount)),
      FRows(TJEBDataTableRows::Create())
{}

TJEBDataTable::~TJEBDataTable()
{
    delete FRows;
}

// Empties the table but keeps the row list's capacity for the next fetch. Dropping the
// continuation matters too: FetchTable passes it on with its request, so without this a new fetch
// would carry the old one.
void TJEBDataTable::Clear()
{
    FBannerText.clear();
    FPreviousContinuation = nullptr;
    FContinuation = nullptr;
    // Widened before multiplying, since rows times fields can exceed 32 bits.
    if (Int64(FRows->Count()) * FFieldCount <= ParallelClearCells)
        FRows->Clear(true);
    else
        FRows->ClearInParallel(true);
}

// Looks the fields up among those FetchTable last entered in the table. A field listed twice in
// AFields counts twice.
Integer TJEBDataTable::CountFetchedFields(const TJEBFields* AFields) const
{
    Integer Result = 0;
    for (TJEBField* Field : *AFields)
        if (std::find(FFields.begin(), FFields.end(), Field) != FFields.end()) ++Result;
    return Result;
}

// ---- TJEBDataRequest ----

TJEBDataRequest::TJEBDataRequest(TJEBDataProvider* ADataProvider)
    : FCalcFields(TJEBFields::Create(false)), FFetchFields(TJEBFields::Create(false)),
      FFilter(TJEBAdvancedFilter::Create(ADataProvider)), FDataProvider(ADataProvider),
      FSearchFields(TJEBFields::Create(false))
{}

TJEBDataRequest::~TJEBDataRequest()
{
    delete FCalcFields;
    delete FFetchFields;
    delete FFilter;
    delete FSearchFields;
}

void TJEBDataRequest::AddField(TJEBField* AField)
{
    if (!AField) return;
    FFetchFields->Add(AField);
    FSearchFields->Add(AField);
}

// With AOnlyAlwaysFetched, flagged fields join the fetch list but not the search list, so they are
// loaded without taking part in a text search.
void TJEBDataRequest::AddFields(const TJEBFields* AFields, bool AOnlyAlwaysFetched)
{
    if (!AFields) return;
    for (TJEBField* Field : *AFields) {
        if (!AOnlyAlwaysFetched)
            AddField(Field);
        else if (Field->HasFlag(jebffAlwaysFetched))
            FFetchFields->Add(Field);
    }
}

// Works on the request's own filter object, leaving the caller's alone. The fields the filter uses
// are gathered for fetching even if nobody asked for them, since matching needs their values; this
// must happen before Prepare expands and checks the fetch list. A null filter leaves the request's
// filter as it was.
void TJEBDataRequest::SetFilter(TJEBFilter* AFilter)
{
    if (!AFilter) return;
    FFilter->Assign(AFilter);
    FFilter->Pack();
    FFilter->GetUsedFields(FFetchFields);
}

// Replaces calculated fields in the fetch list by their sources until only fields with an index
// remain. Sources may be calculated themselves, hence the repeated passes; a field that led back
// to itself would keep the loop from ending.
void TJEBDataRequest::Prepare()
{
    for (bool Changed = true; Changed;) {
        Changed = false;
        // Runs backwards because Delete shifts later items down and sources are added to the list
        // being walked; the next pass examines them.
        for (Integer I = FFetchFields->Count() - 1; I >= 0; --I) {
            TJEBField* Field = FFetchFields->Items(I);
            if (auto* CalcField = dynamic_cast<TJEBCalcField*>(Field)) {
                FFetchFields->Delete(I);
                for (TJEBField* Source : *CalcField->Fields())
                    FFetchFields->Add(Source);
                // A calculated field without an index has no slot in the row to be written to, so
                // only its sources are kept.
                if (CalcField->Index() >= 0) FCalcFields->Add(CalcField);
                Changed = true;
            } else if (Field->Index() < 0) {
                throw EJEBFieldError::Unbound(Field);
            }
        }
    }
    FCalcFields->RemoveDuplicates();
    FFetchFields->RemoveDuplicates();
}

// ---- TJEBDataRequestResult ----

TJEBDataRequestResult::TJEBDataRequestResult() : FToday(Integer(std::floor(Now()))) {}

TJEBDataRequestResult::~TJEBDataRequestResult()
{
    delete FCurrentRow;
}

// May be called once only. A limit of 0 means no limit and becomes the largest counter value, so
// that the countdown in Next works for both cases.
bool TJEBDataRequestResult::First()
{
    if (FStarted) throw EInvalidOperation(UnicodeString(SJEBCannotJumpBack));
    FStarted = true;
    if (FRemainingLimit == 0) FRemainingLimit = UINT32_MAX;
    const bool Found = MoveFirstRow();
    if (Found && FStart == 0) return true;
    return SkipStart(Found);
}

bool TJEBDataRequestResult::Next()
{
    // Counts the row from First as well: with limit 3, First gives one row, two calls of Next give
    // two more, and the third brings the counter to 0. Stop at the first false.
    if (--FRemainingLimit == 0) return false;
    return MoveNextRow();
}

// Steps over FStart rows through MoveNextRow rather than Next, so skipped rows use up none of the
// limit, and rows the filter rejects are not counted as skipped.
bool TJEBDataRequestResult::SkipStart(bool AFound)
{
    while (AFound && FStart > 0) {
        --FStart;
        AFound = MoveNextRow();
    }
    return AFound;
}

// Takes over request and selection. Members are initialised in the order of their declaration, so
// those read from ARequest must be declared before FRequest, which empties it, and those read
// through FRequest after it.
TJEBDataRequestDirectResult::TJEBDataRequestDirectResult(std::unique_ptr<TJEBDataRequest> ARequest,
                                                         std::unique_ptr<TJEBDataSelection> ASelection)
    : FCalcFields(ARequest->CalcFields()),
      FFilter(ARequest->Filter()->IsEmpty() ? nullptr : ARequest->Filter()),
      FFetchFields(ARequest->FetchFields()), FRequest(std::move(ARequest)),
      FSearchFields(FRequest->SearchFields()), FSelection(std::move(ASelection))
{
    FBannerText = FSelection->BannerText();
    FStart = FRequest->Filter()->Start();
    FRemainingLimit = FRequest->Filter()->Limit();
    // Without calculated fields or a search the filter reads only its own fields, so the others wait
    // until a row passes.
    const bool Split = FFilter && FCalcFields->Count() == 0 && FFilter->SearchString()->IsEmpty();
    // With a fetch list of five fields and a filter that uses positions 1 and 3, a split gives 1,
    // 3 early and 0, 2, 4 late. Without a split every position is early.
    for (Integer P = 0; P < FFetchFields->Count(); ++P)
        (!Split || FFilter->UsesField(FFetchFields->Items(P)) ? FEarlyPositions : FLatePositions)
            .push_back(P);
}

TJEBDataRequestDirectResult::~TJEBDataRequestDirectResult() = default;

TInterfacePtr<IInterface> TJEBDataRequestDirectResult::GetContinuation() const
{
    return FSelection->Continuation();
}

bool TJEBDataRequestDirectResult::MoveFirstRow()
{
    return FSelection->MoveFirst() && FetchPassingRow();
}

bool TJEBDataRequestDirectResult::MoveNextRow()
{
    return FSelection->MoveNext() && FetchPassingRow();
}

// Starts at the selection's present record and moves on until one passes the filter. Cancelling
// answers false just as the end of the data does, so callers keep the rows read so far.
bool TJEBDataRequestDirectResult::FetchPassingRow()
{
    const TJEBCancelTest& CancelTest = FRequest->CancelTest();
    const Integer FieldCount = FRequest->DataProvider()->FieldCount();
    for (;;) {
        if (CancelTest && CancelTest()) return false;
        // A rejected row object is still here and is filled again; a new one is needed only at the
        // start or after the caller took the last.
        if (!FCurrentRow) FCurrentRow = TJEBDataTableRow::Create(FieldCount);
        TJEBDataTableRow* Row = FCurrentRow;
        ReadFields(Row, FEarlyPositions);
        // Needs the source values read just above and must precede Match, which may test the
        // calculated ones.
        for (TJEBField* Field : *FCalcFields)
            static_cast<TJEBCalcField*>(Field)->Calculate(Row->Values[size_t(Field->Index())], Row);
        if (!FFilter || FFilter->Match(FSearchFields, Row, FToday)) {
            ReadFields(Row, FLatePositions);
            return true;
        }
        if (!FSelection->MoveNext()) return false;
    }
}

void TJEBDataRequestDirectResult::ReadFields(TJEBDataTableRow* ARow, const std::vector<Integer>& APositions)
{
    for (const Integer P : APositions) {
        TJEBField* Field = FFetchFields->Items(P);
        // Two numberings meet here: the row is addressed by the field's index, the selection by
        // the position in the fetch list. That list must therefore keep its order once the
        // selection has been created.
        Field->GetValue(ARow->Values[size_t(Field->Index())], FSelection.get(), P);
    }
}

TJEBDataRequestCachedResult::TJEBDataRequestCachedResult() : FRows(TJEBDataTableRows::Create()) {}

TJEBDataRequestCachedResult::~TJEBDataRequestCachedResult()
{
    delete FRows;
}

// Swaps the current row with the one at FPosition, so each row has exactly one owner, the list or
// the result. The slot receives the previous current row, or null if there was none.
bool TJEBDataRequestCachedResult::ExchangeCurrent()
{
    if (FPosition >= FRows->Count()) return false;
    FRows->Exchange(FPosition, FCurrentRow);
    return true;
}

bool TJEBDataRequestCachedResult::MoveFirstRow()
{
    return ExchangeCurrent();
}

bool TJEBDataRequestCachedResult::MoveNextRow()
{
    ++FPosition;
    return ExchangeCurrent();
}

// Jumps straight to the start position instead of stepping. First also comes here when the list is
// empty, and the bounds test in ExchangeCurrent then answers false. The cap keeps a huge start
// from turning negative in the cast.
bool TJEBDataRequestCachedResult::SkipStart(bool)
{
    FPosition = Integer(std::min<Int64>(FStart, INT32_MAX));
    FStart = 0;
    return ExchangeCurrent();
}

// ---- TJEBDataProvider: requests and fetches ----

std::unique_ptr<TJEBDataRequest> TJEBDataProvider::CreateRequest()
{
    return std::unique_ptr<TJEBDataRequest>(TJEBDataRequest::Create(this));
}

// Answers null if no selection comes about, so callers must test the result. Prepare has to run
// before CreateDataSelection, which needs the final fetch list.
std::unique_ptr<TJEBDataRequestResult> TJEBDataProvider::Execute(std::unique_ptr<TJEBDataRequest> ARequest)
{
    if (ARequest->DataProvider() != this) throw EInvalidArgument(UnicodeString(SJEBDifferentDataProvider));
    ARequest->Prepare();
    std::unique_ptr<TJEBDataSelection> Selection;
    if (!CreateDataSelection(ARequest.get(), Selection) || !Selection) return nullptr;
    // Stays valid after the request is moved, because the direct result then owns it and lives
    // until this method ends.
    const TJEBAdvancedFilter* Filter = ARequest->Filter();
    std::unique_ptr<TJEBDataRequestDirectResult> Direct(
        TJEBDataRequestDirectResult::Create(std::move(ARequest), std::move(Selection)));
    if (!Filter->HasSortingOrGrouping()) return Direct;

    std::unique_ptr<TJEBDataRequestCachedResult> Cached(TJEBDataRequestCachedResult::Create());
    // Start and limit must count sorted rows, so they move to the cached result and the direct one
    // runs without either. With start 10 and limit 5, all passing rows are read and sorted, and
    // those at positions 10 to 14 are delivered.
    Cached->FStart = std::exchange(Direct->FStart, 0);
    Cached->FRemainingLimit = std::exchange(Direct->FRemainingLimit, 0);
    if (Direct->First()) do
            Cached->Rows()->Add(Direct->TakeCurrentRow());
        while (Direct->Next());
    Cached->Rows()->Sort(Filter->SortBy());
    Cached->Rows()->Group(Filter->GroupBy());
    return Cached;
}

// Appends to the rows already in the table, so successive calls can load further portions through
// the continuation; call Clear first for a fresh fetch.
void TJEBDataProvider::FetchTable(TJEBDataTable* ATable, TJEBFilter* AFilter, TJEBCancelTest ACancelTest,
                                  const TJEBFields* AFields)
{
    const TJEBFields* Fields = FieldsOrAll(AFields);
    std::unique_ptr<TJEBDataRequest> Request = CreateRequest();
    Request->AddFields(Fields, false);
    Request->AddFields(FFields, true);
    Request->SetFilter(AFilter);
    Request->SetCancelTest(ACancelTest);
    Request->SetContinuation(ATable->Continuation());
    // Only requested fields that have a slot are entered by index. Always-fetched extras are
    // loaded but not listed, so CountFetchedFields does not count them.
    std::fill(ATable->Fields().begin(), ATable->Fields().end(), nullptr);
    for (TJEBField* Field : *Fields)
        if (Field->Index() >= 0 && Field->Index() < ATable->FieldCount())
            ATable->Fields()[size_t(Field->Index())] = Field;
    // Done after the request has received the continuation. Clearing it now means that a fetch
    // without a result leaves no used continuation behind.
    ATable->SetPreviousContinuation(ATable->Continuation());
    ATable->SetContinuation(nullptr);
    const std::unique_ptr<TJEBDataRequestResult> Result = Execute(std::move(Request));
    if (!Result) return;
    if (Result->First()) do
            ATable->Rows()->Add(Result->TakeCurrentRow());
        while (Result->Next());
    ATable->SetContinuation(Result->GetContinuation());
    ATable->SetBannerText(Result->BannerText());
}

// Passes the field's value from each matching row to the callback, repeats included. For a
// calculated field only the sources are requested and the value is worked out here, so it needs no
// slot of its own in the row.
void TJEBDataProvider::FetchValues(TJEBField* AField, TJEBFilter* AFilter, TJEBCancelTest ACancelTest,
                                   TJEBValueCallback ACallback)
{
    auto* CalcField = dynamic_cast<TJEBCalcField*>(AField);
    std::unique_ptr<TJEBDataRequest> Request = CreateRequest();
    if (CalcField)
        Request->AddFields(CalcField->Fields(), false);
    else
        Request->AddField(AField);
    Request->SetFilter(AFilter);
    Request->SetCancelTest(ACancelTest);
    const std::unique_ptr<TJEBDataRequestResult> Result = Execute(std::move(Request));
    if (!Result || !Result->First()) return;
    do {
        const TJEBDataTableRow* Row = Result->CurrentRow();
        if (CalcField) {
            // Lives for one pass of the loop, so a callback that receives it by reference must
            // copy what it wants to keep.
            Variant Value;
            CalcField->Calculate(Value, Row);
            ACallback(Value);
        } else {
            jebAnyElement(GetRowValue(Row, AField), [&](const Variant& E) {
                ACallback(E);
                return false;
            });
        }
    } while (Result->Next());
}

namespace {
// Adds each value handed to it to a value list.
class TJEBValuesCollector : public TObject
{
    RTL_CLASS_INLINE(TJEBValuesCollector, TObject)
public:
    explicit TJEBValuesCollector(TJEBValues* AValues) : FValues(AValues) {}
    void Add(const Variant& AValue) { FValues->Add(AValue); }

private:
    TJEBValues* FValues;
};
} // namespace

void TJEBDataProvider::FetchValues(TJEBField* AField, TJEBValues* AValues, TJEBFilter* AFilter)
{
    // Can live on the stack because the callback is used only during the call below, not kept for
    // later.
    TJEBValuesCollector Collector(AValues);
    FetchValues(AField, AFilter, nullptr, TJEBValueCallback(&Collector, &TJEBValuesCollector::Add));
}
