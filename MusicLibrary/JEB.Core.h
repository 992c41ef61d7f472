#pragma once

// The data library: a generic in-memory query engine over the rows of a data source. A source is a
// data provider that lists typed fields and opens forward-only cursors (selections); everything else,
// the filtering, sorting, grouping, start offset and limit, is done here in memory. There is no database
// and no SQL anywhere: conditions are objects that match rows, never texts handed to an engine.
//
// Values are variants: empty for no value, integers, doubles, strings, or a variant array for a
// multi-valued text. A row holds one value per field of its provider, at the field's Index.
//
// Threads: fields and filters are built on the main thread; a fetch task reads its own copy of a
// filter and the fields without locks (nobody changes them during a fetch).

#include "RTL.Generics.h"
#include "RTL.Variants.h"
#include "ZOL.Classes.h"
#include "ZOL.Collections.h"
#include "ZOL.Utils.Strings.h"

#include <memory>
#include <utility>
#include <vector>

class TJEBDataProvider;
class TJEBDataRequest;
class TJEBDataRequestResult;
class TJEBDataSelection;
class TJEBDataTable;
class TJEBFilter;
class TJEBIndexedStrings;
class TJEBDataTableRow;
class TJEBField;
class TZOLXMLNode;

// True stops a fetch; called from the fetching thread.
using TJEBCancelTest = TDelegate<bool()>;
using TJEBValueCallback = TDelegate<void(const Variant& AValue)>;

// ---- Errors ----

RTL_DECLARE_EXCEPTION(EJEBError, Exception);

// "The %s field is unbound": the field's name, or its class name when it has none.
class EJEBFieldError : public EJEBError
{
    RTL_CLASS_INLINE(EJEBFieldError, EJEBError)
public:
    using EJEBError::EJEBError;
    [[nodiscard]] static EJEBFieldError Unbound(const TJEBField* AField);
};

// ---- Fields ----

RTL_ENUM(TJEBFieldKind, fkInteger, fkFloat, fkString, fkIndexedString, fkFileName);

// The bits of TJEBField::Flags.
inline constexpr Byte jebffGroupable = 1;
inline constexpr Byte jebffFilterByValues = 2;
inline constexpr Byte jebffKey = 8;
inline constexpr Byte jebffAlwaysFetched = 16;

// The group-details kinds: the first row's value, the average, the sum.
inline constexpr Byte jebgdkFirst = 0;
inline constexpr Byte jebgdkAverage = 1;
inline constexpr Byte jebgdkSum = 2;

[[nodiscard]] constexpr bool jebIsTextKind(TJEBFieldKind AKind)
{
    return AKind == TJEBFieldKind::fkString || AKind == TJEBFieldKind::fkIndexedString ||
           AKind == TJEBFieldKind::fkFileName;
}

struct IJEBFieldDisplayTextProvider : public IInterface
{
    RTL_INTERFACE(IJEBFieldDisplayTextProvider, IInterface, "{3E0B6C59-2F6A-4C1E-9D0B-8A4E27C51F10}")
    [[nodiscard]] virtual UnicodeString GetDisplayText(const Variant& AValue) = 0;
};

// The variant comparison of the data library: two empty or two null values are equal; otherwise an
// empty or null A is less and an empty or null B greater; other values compare as variants (a text that
// is not a number against a number raises the variant conversion error). -1, 0 or 1.
[[nodiscard]] Integer jebCompareValues(const Variant& A, const Variant& B);
// Calls AProc with each element of a variant array, or with AValue itself; stops at the first true.
template <class TProc> bool jebAnyElement(const Variant& AValue, TProc&& AProc);

// A typed column of a data source. Its operations never change it, so fetch tasks share it freely.
class TJEBField : public TZOLUnknownObject
{
    RTL_CLASS(TJEBField, TZOLUnknownObject)
public:
    explicit TJEBField(UnicodeStringView AName);

    // Reads the value of the selection's current row; APosition is the field's place among the
    // request's fetched fields.
    virtual void GetValue(Variant& AValue, TJEBDataSelection* ASelection, Integer APosition) = 0;
    [[nodiscard]] virtual bool ValuesEqual(const Variant& V1, const Variant& V2) const;
    [[nodiscard]] virtual Integer Compare(const Variant& V1, const Variant& V2) const;
    [[nodiscard]] virtual Char GetAlphabeticIndex(const Variant& V) const;
    [[nodiscard]] virtual UnicodeString GetDisplayText(const Variant& V) const;
    [[nodiscard]] virtual TJEBFieldKind GetKind() const { return TJEBFieldKind::fkInteger; }
    [[nodiscard]] virtual Byte GetDefaultGroupDetailsKind() const { return jebgdkFirst; }
    [[nodiscard]] virtual UnicodeString GetGroupingText(const Variant& V) const;
    [[nodiscard]] virtual Integer GetHash(const Variant& V) const;

    [[nodiscard]] const UnicodeString& Caption() const noexcept { return FCaption; }
    void SetCaption(UnicodeStringView AValue) { FCaption = AValue; }
    [[nodiscard]] Integer ImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(Integer AValue) { FImageIndex = AValue; }
    [[nodiscard]] const UnicodeString& Name() const noexcept { return FName; }
    [[nodiscard]] Byte Flags() const noexcept { return FFlags; }
    void SetFlags(Byte AValue) { FFlags = AValue; }
    [[nodiscard]] bool HasFlag(Byte AFlag) const noexcept { return (FFlags & AFlag) != 0; }
    [[nodiscard]] IJEBFieldDisplayTextProvider* DisplayTextProvider() const noexcept
    {
        return FDisplayTextProvider.get();
    }
    void SetDisplayTextProvider(TInterfacePtr<IJEBFieldDisplayTextProvider> AValue)
    {
        FDisplayTextProvider = std::move(AValue);
    }
    // The position in the provider's field list and of the value in every row; -1 outside a provider.
    [[nodiscard]] Integer Index() const noexcept { return FIndex; }
    void SetIndex(Integer AValue) { FIndex = AValue; }

protected:
    Byte FFlags = jebffGroupable;

private:
    UnicodeString FCaption;
    Integer FImageIndex = 0;
    UnicodeString FName;
    TInterfacePtr<IJEBFieldDisplayTextProvider> FDisplayTextProvider;
    Integer FIndex = -1;
};

// A list of fields; whether it owns them is chosen at construction.
class TJEBFields : public TZOLObjectListOf<TJEBField>
{
    RTL_CLASS(TJEBFields, TZOLObjectListOf<TJEBField>)
public:
    explicit TJEBFields(bool AOwnsObjects) : inherited(AOwnsObjects) {}

    // The first field of that name ignoring case, or nil.
    [[nodiscard]] TJEBField* FindByName(UnicodeStringView AName) const;
    void Assign(const TJEBFields* ASource);
    [[nodiscard]] bool ContainsAny(const TJEBFields* AFields) const;
    // Keeps the last occurrence of each field; the survivors keep their order.
    void RemoveDuplicates();
    // One child per field, whose text names a field of the provider; unknown names are skipped.
    void ConfigLoad(const TZOLXMLNode* ANode, const TJEBDataProvider* ADataProvider);
    void ConfigSave(TZOLXMLNode* ANode) const;
};

// A list of variants with an Add that descendants replace.
class TJEBValues : public TZOLVariantList
{
    RTL_CLASS(TJEBValues, TZOLVariantList)
public:
    TJEBValues() = default;

    virtual Integer Add(const Variant& AValue) { return inherited::Add(AValue); }
    // Each value converted to an integer.
    [[nodiscard]] std::unique_ptr<TZOLListOfInteger> ToIntegerList() const;
};

// Sorted by jebCompareValues and free of duplicates.
class TJEBUniqueValues : public TJEBValues
{
    RTL_CLASS(TJEBUniqueValues, TJEBValues)
public:
    TJEBUniqueValues() = default;

    // The first of equal values, -1 when absent.
    [[nodiscard]] virtual Integer IndexOf(const Variant& AValue) const;
    // Inserts an absent value at its place; returns the value's index.
    Integer Add(const Variant& AValue) override;

private:
    // The index of the first value not less than AValue.
    [[nodiscard]] Integer LowerBound(const Variant& AValue) const;
};

class TJEBAlphabeticIndex
{
public:
    TJEBAlphabeticIndex() = delete;

    // "!" for an empty text and for one that starts with a separator; else the first character in upper
    // case.
    [[nodiscard]] static Char Get(UnicodeStringView AText);
};

// ---- Rows and providers ----

// One row of a result: a value per field of the provider (empty when not fetched). The group and order
// indexes are 32-bit, so tables of any size keep their grouping order.
class TJEBDataTableRow : public TObject
{
    RTL_CLASS(TJEBDataTableRow, TObject)
public:
    explicit TJEBDataTableRow(Integer AFieldCount) : Values(size_t(AFieldCount)) {}

    Cardinal GroupIndex = 0;
    Cardinal OrderIndex = 0;
    std::vector<Variant> Values;
};

// A forward-only cursor that a provider opens for one request. Positions are the places of the fields
// among the request's fetched fields. Strings read through it are shared through its string table.
class TJEBDataSelection : public TObject
{
    RTL_CLASS(TJEBDataSelection, TObject)
public:
    TJEBDataSelection();
    ~TJEBDataSelection() override;
    TJEBDataSelection(const TJEBDataSelection&) = delete;
    TJEBDataSelection& operator=(const TJEBDataSelection&) = delete;

    [[nodiscard]] virtual double GetValueAsDouble(Integer APosition) = 0;
    [[nodiscard]] virtual Int64 GetValueAsInt64(Integer APosition) = 0;
    [[nodiscard]] virtual Integer GetValueAsInteger(Integer APosition) = 0;
    // The shared string of GetValueAsStringData's characters.
    [[nodiscard]] virtual UnicodeString GetValueAsString(Integer APosition);
    [[nodiscard]] virtual const Char* GetValueAsStringData(Integer APosition, Integer& ALength) = 0;
    // A text with ";" becomes a variant array of its parts (a last empty part is left empty).
    [[nodiscard]] virtual Variant GetValueAsStrings(Integer APosition);
    [[nodiscard]] virtual bool MoveFirst() = 0;
    [[nodiscard]] virtual bool MoveNext() = 0;

    [[nodiscard]] TZOLStringSharedTable* StringTable() const noexcept { return FStringTable; }
    [[nodiscard]] const UnicodeString& BannerText() const noexcept { return FBannerText; }
    void SetBannerText(UnicodeStringView AValue) { FBannerText = AValue; }
    [[nodiscard]] const TInterfacePtr<IInterface>& Continuation() const noexcept { return FContinuation; }
    void SetContinuation(TInterfacePtr<IInterface> AValue) { FContinuation = std::move(AValue); }

private:
    TZOLStringSharedTable* FStringTable;
    UnicodeString FBannerText;
    TInterfacePtr<IInterface> FContinuation;
};

// The row's value of AField: the value at the field's index, a calculated field's value computed from
// the row, else empty.
void GetRowValue(const TJEBDataTableRow* ARow, Variant& AValue, const TJEBField* AField);
[[nodiscard]] inline Variant GetRowValue(const TJEBDataTableRow* ARow, const TJEBField* AField)
{
    Variant Result;
    GetRowValue(ARow, Result, AField);
    return Result;
}

// The data library's view of a data source. Fields are added by InitializeFields, which runs right
// after construction; the provider owns them.
class TJEBDataProvider : public TZOLUnknownObject
{
    RTL_CLASS(TJEBDataProvider, TZOLUnknownObject)
public:
    TJEBDataProvider();
    ~TJEBDataProvider() override;
    TJEBDataProvider(const TJEBDataProvider&) = delete;
    TJEBDataProvider& operator=(const TJEBDataProvider&) = delete;

    void AfterConstruction() override;

    void AddField(TJEBField* AField);
    void AddKeyField(TJEBField* AField);
    [[nodiscard]] Integer FieldCount() const { return FFields->Count(); }
    [[nodiscard]] TJEBField* FindField(UnicodeStringView AName) const { return FFields->FindByName(AName); }
    [[nodiscard]] const TJEBFields* FieldsOrAll(const TJEBFields* AFields) const
    {
        return AFields ? AFields : FFields;
    }
    [[nodiscard]] TJEBFields* Fields() const noexcept { return FFields; }

    // Requests and fetches, run by fetch tasks; see the request and result classes below.
    [[nodiscard]] std::unique_ptr<TJEBDataRequest> CreateRequest();
    // Nil when the source cannot serve the request. A request of another provider raises
    // EInvalidArgument "Request has different data provider".
    [[nodiscard]] std::unique_ptr<TJEBDataRequestResult> Execute(std::unique_ptr<TJEBDataRequest> ARequest);
    // Appends the passing rows to ATable (cleared by the caller, except for the next page of a paged
    // result). Nil AFields: every field.
    void FetchTable(TJEBDataTable* ATable, TJEBFilter* AFilter, TJEBCancelTest ACancelTest,
                    const TJEBFields* AFields);
    // Hands each value of AField in the passing rows to ACallback, each element of a multi-valued one on
    // its own; a calculated field hands its computed value.
    void FetchValues(TJEBField* AField, TJEBFilter* AFilter, TJEBCancelTest ACancelTest,
                     TJEBValueCallback ACallback);
    void FetchValues(TJEBField* AField, TJEBValues* AValues, TJEBFilter* AFilter);

protected:
    virtual void InitializeFields() = 0;
    // Opens a cursor for the request; false when the source cannot serve it.
    [[nodiscard]] virtual bool CreateDataSelection(TJEBDataRequest* ARequest,
                                                   std::unique_ptr<TJEBDataSelection>& ASelection) = 0;

private:
    TJEBFields* FFields;
};

// ---- Filters ----

RTL_ENUM(TJEBFieldFilterOperation, ffoEquals, ffoNotEquals, ffoBetween, ffoLessThan, ffoLessThanOrEquals,
         ffoGreaterThan, ffoGreaterThanOrEquals, ffoContains, ffoBeginsWith, ffoEndsWith, ffoLastDays,
         ffoNotContains);
RTL_ENUM(TJEBFieldFilterGroupOperation, fgoOR, fgoAND, fgoNOTOR, fgoNOTAND);

// The stored texts of the operations and sort directions, in the order of their members.
[[nodiscard]] UnicodeStringView jebFilterOperationText(TJEBFieldFilterOperation AOperation);
[[nodiscard]] UnicodeStringView jebGroupOperationText(TJEBFieldFilterGroupOperation AOperation);
[[nodiscard]] UnicodeStringView jebSortDirectionText(TZOLSortDirection ADirection);

// The root of the filter tree. Every change ends in OnChange (once per update); a group hands its
// items its own child-changed handler, so a change anywhere reaches the root.
class TJEBCustomFieldFilter : public TImplements<TZOLLockablePersistent, IZOLObjectLinksSupport>
{
    RTL_CLASS(TJEBCustomFieldFilter, TZOLLockablePersistent)
public:
    using TVirtualConstructor = TConstructorArgs<TJEBDataProvider*>;

    explicit TJEBCustomFieldFilter(TJEBDataProvider* ADataProvider) : FDataProvider(ADataProvider) {}
    void BeforeDestruction() override;

    virtual void BuildText(TZOLStringBuilder& ABuilder) const = 0;
    virtual void Clear() {}
    virtual void ConfigLoad(const TZOLXMLNode* ANode) = 0;
    virtual void ConfigSave(TZOLXMLNode* AParentNode) const = 0;
    // True when ARow passes; AToday is the current date as a whole day number.
    [[nodiscard]] virtual bool Match(const TJEBDataTableRow* ARow, Integer AToday) = 0;
    [[nodiscard]] virtual bool UsesField(const TJEBField* AField) const = 0;
    virtual void GetUsedFields(TJEBFields* AList) const = 0;
    [[nodiscard]] virtual bool IsTimeDependent() const { return false; }
    [[nodiscard]] virtual bool IsEmpty() const = 0;

    [[nodiscard]] UnicodeString ToString() const override;
    // Clear and ConfigLoad inside one update; the update ends also when loading raises.
    void LoadFromNode(const TZOLXMLNode* ANode);
    void SaveToNode(TZOLXMLNode* AParentNode);

    [[nodiscard]] TJEBDataProvider* DataProvider() const noexcept { return FDataProvider; }
    [[nodiscard]] const TNotifyEvent& OnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent AValue) { FOnChange = AValue; }

protected:
    void DoChanged(TZOLChanges AChanges) override;
    void Change() { Changed(TZOLChanges::FromBits(1)); }

private:
    TJEBDataProvider* FDataProvider;
    TNotifyEvent FOnChange;
};

// One condition on one field. Setting Field, Operation or Value2 chooses the matcher again; Value is a
// plain property, so writers set Value before Value2.
class TJEBFieldFilter : public TJEBCustomFieldFilter
{
    RTL_CLASS(TJEBFieldFilter, TJEBCustomFieldFilter)
public:
    explicit TJEBFieldFilter(TJEBDataProvider* ADataProvider);

    void BuildText(TZOLStringBuilder& ABuilder) const override;
    void ConfigLoad(const TZOLXMLNode* ANode) override;
    void ConfigSave(TZOLXMLNode* AParentNode) const override;
    [[nodiscard]] bool Match(const TJEBDataTableRow* ARow, Integer AToday) override;
    [[nodiscard]] bool UsesField(const TJEBField* AField) const override { return AField == FField; }
    void GetUsedFields(TJEBFields* AList) const override;
    [[nodiscard]] bool IsTimeDependent() const override
    {
        return FOperation == TJEBFieldFilterOperation::ffoLastDays;
    }
    [[nodiscard]] bool IsEmpty() const override { return FField == nullptr; }

    [[nodiscard]] TJEBField* Field() const noexcept { return FField; }
    void SetField(TJEBField* AValue);
    [[nodiscard]] TJEBFieldFilterOperation Operation() const noexcept { return FOperation; }
    void SetOperation(TJEBFieldFilterOperation AValue);
    [[nodiscard]] const Variant& Value() const noexcept { return FValue; }
    void SetValue(const Variant& AValue);
    [[nodiscard]] const Variant& Value2() const noexcept { return FValue2; }
    void SetValue2(const Variant& AValue);
    [[nodiscard]] bool IndexedText() const noexcept { return FIndexedText; }

protected:
    void DoAssign(TPersistent* ASource) override;

private:
    using TValueMatcher = bool (TJEBFieldFilter::*)(const Variant& E, Integer AToday) const;
    using TTextMatcher = bool (TJEBFieldFilter::*)(UnicodeStringView AText) const;

    void Prepare();
    // The texts of Value and Value2 that the text matchers compare with, made once per change.
    void PrepareTexts();
    [[nodiscard]] bool MatchElement(const Variant& E, Integer AToday) const;
    [[nodiscard]] bool CompareValues(const Variant& E, Integer AToday) const;
    [[nodiscard]] bool BetweenValues(const Variant& E, Integer AToday) const;
    [[nodiscard]] bool LastDays(const Variant& E, Integer AToday) const;
    [[nodiscard]] bool CompareTexts(UnicodeStringView AText) const;
    [[nodiscard]] bool BetweenTexts(UnicodeStringView AText) const;
    [[nodiscard]] bool Contains(UnicodeStringView AText) const;
    [[nodiscard]] bool NotContains(UnicodeStringView AText) const { return !Contains(AText); }
    [[nodiscard]] bool BeginsWith(UnicodeStringView AText) const;
    [[nodiscard]] bool EndsWith(UnicodeStringView AText) const;
    [[nodiscard]] bool InFolder(UnicodeStringView AText) const;
    // Whether a comparison result of -1, 0 or 1 passes the operation.
    [[nodiscard]] bool Passes(Integer ARelation) const;

    TJEBField* FField = nullptr;
    TJEBFieldFilterOperation FOperation = TJEBFieldFilterOperation::ffoEquals;
    Variant FValue;
    Variant FValue2;
    bool FIndexedText = false;
    TValueMatcher FValueMatcher = nullptr;
    TTextMatcher FTextMatcher = nullptr;
    // The interned texts of a plain indexed string field, read without a copy.
    const TJEBIndexedStrings* FIndexedStrings = nullptr;
    UnicodeString FValueText;
    UnicodeString FValueUpper;
    UnicodeString FValue2Text;
    // The text matcher's answer per interned ID (0 not yet asked, 1 passes, -1 fails), valid while the
    // table's AddCount is FTextResultsVersion: a library repeats its artists and titles in many rows.
    mutable std::vector<int8_t> FTextResults;
    mutable Cardinal FTextResultsVersion = 0;
};

// The condition that the field's value is one of a list. It has no stored form.
class TJEBFieldFilterByArray : public TJEBCustomFieldFilter
{
    RTL_CLASS(TJEBFieldFilterByArray, TJEBCustomFieldFilter)
public:
    explicit TJEBFieldFilterByArray(TJEBDataProvider* ADataProvider);
    TJEBFieldFilterByArray(TJEBDataProvider* ADataProvider, TJEBField* AField);
    ~TJEBFieldFilterByArray() override;

    void BuildText(TZOLStringBuilder& ABuilder) const override;
    // Both raise ENotSupportedException.
    void ConfigLoad(const TZOLXMLNode* ANode) override;
    void ConfigSave(TZOLXMLNode* AParentNode) const override;
    [[nodiscard]] bool Match(const TJEBDataTableRow* ARow, Integer AToday) override;
    [[nodiscard]] bool UsesField(const TJEBField* AField) const override { return AField == FField; }
    void GetUsedFields(TJEBFields* AList) const override;
    [[nodiscard]] bool IsEmpty() const override { return !FField || FValues->Count() == 0; }

    [[nodiscard]] TJEBField* Field() const noexcept { return FField; }
    void SetField(TJEBField* AValue);
    // Kept sorted, so that a row's value is found by a binary search.
    [[nodiscard]] TJEBUniqueValues* Values() const noexcept { return FValues; }

protected:
    void DoAssign(TPersistent* ASource) override;

private:
    void ValuesChanged(TObject* Sender, const Variant& Item, TCollectionNotification Action);

    TJEBField* FField = nullptr;
    TJEBUniqueValues* FValues;
};

// Items combined by AND or OR, optionally negated. A group without items matches every row.
class TJEBFieldFilterGroup : public TJEBCustomFieldFilter
{
    RTL_CLASS(TJEBFieldFilterGroup, TJEBCustomFieldFilter)
public:
    explicit TJEBFieldFilterGroup(TJEBDataProvider* ADataProvider);
    ~TJEBFieldFilterGroup() override;

    void BuildText(TZOLStringBuilder& ABuilder) const override;
    void Clear() override;
    // Reads the "group" element itself.
    void ConfigLoad(const TZOLXMLNode* ANode) override;
    void ConfigSave(TZOLXMLNode* AParentNode) const override;
    [[nodiscard]] bool Match(const TJEBDataTableRow* ARow, Integer AToday) override;
    [[nodiscard]] bool UsesField(const TJEBField* AField) const override;
    void GetUsedFields(TJEBFields* AList) const override;
    [[nodiscard]] bool IsTimeDependent() const override;
    [[nodiscard]] bool IsEmpty() const override;

    TJEBFieldFilter* Add(TJEBField* AField, TJEBFieldFilterOperation AOperation);
    TJEBFieldFilter* Add(TJEBField* AField, const Variant& AValue, const Variant& AValue2,
                         TJEBFieldFilterOperation AOperation);
    TJEBFieldFilterByArray* AddByArray(TJEBField* AField, const TJEBValues* AValues);
    TJEBFieldFilterGroup* AddGroup();
    void Delete(Integer AIndex);
    void Remove(TJEBCustomFieldFilter* AItem);
    [[nodiscard]] Integer Count() const { return FItems->Count(); }
    [[nodiscard]] TJEBCustomFieldFilter* Items(Integer AIndex) const { return FItems->Items(AIndex); }

    // Replace the content by the condition that AField's value is one of the values.
    void SetValues(const TJEBValues* AValues, TJEBField* AField);
    void SetIntegerValues(TZOLListOfInteger* AIntegers, TJEBField* AField);
    // Removes empty conditions and lifts a lone nested group; sends no change notification.
    void Pack();

    [[nodiscard]] TJEBFieldFilterGroupOperation Operation() const noexcept { return FOperation; }
    void SetOperation(TJEBFieldFilterGroupOperation AValue);

protected:
    void DoAssign(TPersistent* ASource) override;
    // Reads "operation" and the items of a "group" element.
    void LoadGroupPart(const TZOLXMLNode* ANode);
    // Writes "operation" and the items into a "group" element.
    void SaveItems(TZOLXMLNode* ANode) const;
    void ChildChanged(TObject* Sender);

private:
    template <class T> T* AddItem(T* AItem);

    TZOLObjectListOf<TJEBCustomFieldFilter>* FItems;
    TJEBFieldFilterGroupOperation FOperation = TJEBFieldFilterGroupOperation::fgoOR;
};

// Sort keys: (field, direction) pairs in order, each field once.
class TJEBSortByList : public TObject
{
    RTL_CLASS(TJEBSortByList, TObject)
public:
    TJEBSortByList() = default;

    // Ignored for a nil field, sdDefault and a field already in the list.
    void Add(TJEBField* AField, TZOLSortDirection ADirection);
    void Assign(const TJEBSortByList* ASource);
    void Clear();
    [[nodiscard]] bool Contains(const TJEBField* AField) const;
    void GetFields(TJEBFields* AList) const;
    [[nodiscard]] Integer Count() const { return Integer(FItems.size()); }
    [[nodiscard]] TJEBField* Fields(Integer AIndex) const { return FItems.at(size_t(AIndex)).first; }
    [[nodiscard]] TZOLSortDirection Directions(Integer AIndex) const
    {
        return FItems.at(size_t(AIndex)).second;
    }
    void ConfigLoad(const TZOLXMLNode* ANode, const TJEBDataProvider* ADataProvider);
    // One key from the "sortBy" and "sortDirection" attributes of ANode.
    void LoadItem(const TZOLXMLNode* ANode, const TJEBDataProvider* ADataProvider);
    void ConfigSave(TZOLXMLNode* ANode) const;

    [[nodiscard]] const TNotifyEvent& OnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent AValue) { FOnChange = AValue; }

private:
    void DoChange();

    std::vector<std::pair<TJEBField*, TZOLSortDirection>> FItems;
    TNotifyEvent FOnChange;
};

// A top-level filter: conditions plus sort keys, group-by fields, a start offset and a limit.
class TJEBFilter : public TJEBFieldFilterGroup
{
    RTL_CLASS(TJEBFilter, TJEBFieldFilterGroup)
public:
    explicit TJEBFilter(TJEBDataProvider* ADataProvider);
    ~TJEBFilter() override;

    void Clear() override;
    // Reads the "group" child of ANode (the element ConfigSave wrote into).
    void ConfigLoad(const TZOLXMLNode* ANode) override;
    void ConfigSave(TZOLXMLNode* AParentNode) const override;
    [[nodiscard]] bool UsesField(const TJEBField* AField) const override;
    void GetUsedFields(TJEBFields* AList) const override;
    [[nodiscard]] bool IsEmpty() const override;

    void Reset();
    [[nodiscard]] TJEBFilter* Clone() const;
    [[nodiscard]] bool HasSortingOrGrouping() const { return FSortBy->Count() > 0 || FGroupBy->Count() > 0; }

    // Every change of the list is a change of the filter.
    [[nodiscard]] TJEBFields* GroupBy() const noexcept { return FGroupBy; }
    [[nodiscard]] Cardinal Limit() const noexcept { return FLimit; }
    void SetLimit(Cardinal AValue);
    [[nodiscard]] TJEBSortByList* SortBy() const noexcept { return FSortBy; }
    [[nodiscard]] Cardinal Start() const noexcept { return FStart; }
    void SetStart(Cardinal AValue);

protected:
    void DoAssign(TPersistent* ASource) override;

private:
    void GroupByChanged(TObject* Sender, TJEBField* const& Item, TCollectionNotification Action);

    TJEBFields* FGroupBy;
    Cardinal FLimit = 0;
    TJEBSortByList* FSortBy;
    Cardinal FStart = 0;
};

// The letter of the alphabetic index that a field's values must fall under; #0 for none.
class TJEBAlphabeticIndexFilter : public TPersistent
{
    RTL_CLASS(TJEBAlphabeticIndexFilter, TPersistent)
public:
    TJEBAlphabeticIndexFilter() = default;

    void Assign(TPersistent* ASource) override;
    void Reset();
    [[nodiscard]] bool IsEmpty() const { return !FField || FChar == 0; }
    [[nodiscard]] bool Check(const TJEBDataTableRow* ARow) const;
    void GetUsedFields(TJEBFields* AList) const;

    [[nodiscard]] TJEBField* Field() const noexcept { return FField; }
    void SetField(TJEBField* AValue);
    [[nodiscard]] Char GetChar() const noexcept { return FChar; }
    void SetChar(Char AValue);
    [[nodiscard]] const TNotifyEvent& OnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent AValue) { FOnChange = AValue; }

private:
    void DoChange();

    TJEBField* FField = nullptr;
    Char FChar = 0;
    TNotifyEvent FOnChange;
};

class TJEBFilterSearchString : public TZOLSearchString
{
    RTL_CLASS(TJEBFilterSearchString, TZOLSearchString)
public:
    TJEBFilterSearchString() = default;
};

// A filter with the alphabetic-index letter and a free-text search, neither of which is stored.
class TJEBAdvancedFilter : public TJEBFilter
{
    RTL_CLASS(TJEBAdvancedFilter, TJEBFilter)
public:
    explicit TJEBAdvancedFilter(TJEBDataProvider* ADataProvider);
    ~TJEBAdvancedFilter() override;

    void Clear() override;
    [[nodiscard]] bool UsesField(const TJEBField* AField) const override;
    void GetUsedFields(TJEBFields* AList) const override;
    [[nodiscard]] bool IsEmpty() const override;
    // The index letter, the conditions, then the search; ASearchFields are the fields searched.
    [[nodiscard]] bool Match(const TJEBFields* ASearchFields, const TJEBDataTableRow* ARow, Integer AToday);
    using TJEBFieldFilterGroup::Match;

    [[nodiscard]] TJEBAlphabeticIndexFilter* AlphabeticIndex() const noexcept { return FAlphabeticIndex; }
    [[nodiscard]] TJEBFilterSearchString* SearchString() const noexcept { return FSearchString; }
    [[nodiscard]] UnicodeString SearchText() const { return FSearchString->Value(); }
    void SetSearchText(UnicodeStringView AValue);

protected:
    void DoAssign(TPersistent* ASource) override;

private:
    [[nodiscard]] bool MatchSearch(const TJEBFields* ASearchFields, const TJEBDataTableRow* ARow) const;

    TJEBAlphabeticIndexFilter* FAlphabeticIndex;
    TJEBFilterSearchString* FSearchString;
};

// ---- Requests, results and tables ----

// Owns its objects; grows by doubling and frees large contents in parallel chunks.
class TJEBFastObjectList : public TObject
{
    RTL_CLASS(TJEBFastObjectList, TObject)
public:
    // A run of consecutive items that one worker of ClearInParallel frees.
    struct TMtChunk
    {
        Integer Count;
        TObject** Items;
    };

    TJEBFastObjectList() = default;
    ~TJEBFastObjectList() override;
    TJEBFastObjectList(const TJEBFastObjectList&) = delete;
    TJEBFastObjectList& operator=(const TJEBFastObjectList&) = delete;

    void Add(TObject* AItem);
    // Frees every object in order.
    void Clear(bool AKeepCapacity);
    // The same in up to four chunks on the thread pool.
    void ClearInParallel(bool AKeepCapacity);
    [[nodiscard]] Integer Count() const noexcept { return FCount; }
    [[nodiscard]] Integer Capacity() const noexcept { return FCapacity; }
    [[nodiscard]] TObject* Items(Integer AIndex) const { return FItems[AIndex]; }

protected:
    [[nodiscard]] TObject** Data() const noexcept { return FItems.get(); }

private:
    void ReleaseStorage(bool AKeepCapacity);

    Integer FCapacity = 0;
    Integer FCount = 0;
    std::unique_ptr<TObject*[]> FItems;
};

class TJEBDataTableRows : public TJEBFastObjectList
{
    RTL_CLASS(TJEBDataTableRows, TJEBFastObjectList)
public:
    TJEBDataTableRows() = default;

    [[nodiscard]] TJEBDataTableRow* Rows(Integer AIndex) const
    {
        return static_cast<TJEBDataTableRow*>(Items(AIndex));
    }
    // Stable: rows equal on every key keep their order. Multithreaded above 100 rows.
    void Sort(const TJEBSortByList* ASortBy);
    // Groups appear in the order of their first row; rows keep their order inside a group.
    void Group(const TJEBFields* AGroupBy);
    // Exchanges the row at AIndex with ARow.
    void Exchange(Integer AIndex, TJEBDataTableRow*& ARow)
    {
        std::swap(reinterpret_cast<TJEBDataTableRow*&>(Data()[AIndex]), ARow);
    }

private:
    // Sorts by a comparer that ends with OrderIndex, multithreaded above 100 rows.
    void SortRows(IComparer<void*>* AComparer);
};

// The result of one fetch: a table view's rows, the fields fetched and what the provider attached.
class TJEBDataTable : public TObject
{
    RTL_CLASS(TJEBDataTable, TObject)
public:
    explicit TJEBDataTable(const TJEBDataProvider* ADataProvider);
    ~TJEBDataTable() override;
    TJEBDataTable(const TJEBDataTable&) = delete;
    TJEBDataTable& operator=(const TJEBDataTable&) = delete;

    // Above 5,000,000 cells the rows are freed in parallel; the row array keeps its capacity.
    void Clear();
    [[nodiscard]] Integer CountFetchedFields(const TJEBFields* AFields) const;
    [[nodiscard]] bool HasNoContinuation() const { return !FContinuation; }
    [[nodiscard]] bool IsPartialResult() const { return FContinuation || FPreviousContinuation; }

    [[nodiscard]] Integer FieldCount() const noexcept { return FFieldCount; }
    // Entry i is the provider's field of index i when the last fetch asked for it, else nil.
    [[nodiscard]] std::vector<TJEBField*>& Fields() noexcept { return FFields; }
    [[nodiscard]] TJEBDataTableRows* Rows() const noexcept { return FRows; }
    [[nodiscard]] const UnicodeString& BannerText() const noexcept { return FBannerText; }
    void SetBannerText(UnicodeStringView AValue) { FBannerText = AValue; }
    [[nodiscard]] const TInterfacePtr<IInterface>& Continuation() const noexcept { return FContinuation; }
    void SetContinuation(TInterfacePtr<IInterface> AValue) { FContinuation = std::move(AValue); }
    [[nodiscard]] const TInterfacePtr<IInterface>& PreviousContinuation() const noexcept
    {
        return FPreviousContinuation;
    }
    void SetPreviousContinuation(TInterfacePtr<IInterface> AValue)
    {
        FPreviousContinuation = std::move(AValue);
    }

private:
    Integer FFieldCount;
    std::vector<TJEBField*> FFields;
    TJEBDataTableRows* FRows;
    UnicodeString FBannerText;
    TInterfacePtr<IInterface> FContinuation;
    TInterfacePtr<IInterface> FPreviousContinuation;
};

// What one fetch reads: the fields, the filter (a copy), the cancel test and the continuation.
class TJEBDataRequest : public TObject
{
    RTL_CLASS(TJEBDataRequest, TObject)
public:
    explicit TJEBDataRequest(TJEBDataProvider* ADataProvider);
    ~TJEBDataRequest() override;
    TJEBDataRequest(const TJEBDataRequest&) = delete;
    TJEBDataRequest& operator=(const TJEBDataRequest&) = delete;

    // Appended to the fetched and the searched fields; nil is ignored.
    void AddField(TJEBField* AField);
    // With AOnlyAlwaysFetched only the fields of flag 16, and to the fetched fields only.
    void AddFields(const TJEBFields* AFields, bool AOnlyAlwaysFetched);
    // Copies and packs AFilter and fetches the fields it uses; nil is ignored.
    void SetFilter(TJEBFilter* AFilter);
    void SetCancelTest(TJEBCancelTest AValue) { FCancelTest = AValue; }
    void SetContinuation(TInterfacePtr<IInterface> AValue) { FContinuation = std::move(AValue); }
    // Replaces calculated fields by their sources (raising EJEBFieldError for an unbound field) and drops
    // duplicates.
    void Prepare();

    [[nodiscard]] TJEBFields* CalcFields() const noexcept { return FCalcFields; }
    [[nodiscard]] const TJEBCancelTest& CancelTest() const noexcept { return FCancelTest; }
    [[nodiscard]] TJEBFields* FetchFields() const noexcept { return FFetchFields; }
    [[nodiscard]] TJEBAdvancedFilter* Filter() const noexcept { return FFilter; }
    [[nodiscard]] const TInterfacePtr<IInterface>& Continuation() const noexcept { return FContinuation; }
    [[nodiscard]] TJEBDataProvider* DataProvider() const noexcept { return FDataProvider; }
    [[nodiscard]] TJEBFields* SearchFields() const noexcept { return FSearchFields; }

private:
    TJEBFields* FCalcFields;
    TJEBCancelTest FCancelTest;
    TJEBFields* FFetchFields;
    TJEBAdvancedFilter* FFilter;
    TInterfacePtr<IInterface> FContinuation;
    TJEBDataProvider* FDataProvider;
    TJEBFields* FSearchFields;
};

// Rows read once, front to back: First once, then Next until it is false. A caller that keeps the
// current row takes it.
class TJEBDataRequestResult : public TObject
{
    RTL_CLASS(TJEBDataRequestResult, TObject)
public:
    TJEBDataRequestResult();
    ~TJEBDataRequestResult() override;
    TJEBDataRequestResult(const TJEBDataRequestResult&) = delete;
    TJEBDataRequestResult& operator=(const TJEBDataRequestResult&) = delete;

    // Raises EInvalidOperation "Cannot jump back" when called again.
    [[nodiscard]] bool First();
    [[nodiscard]] bool Next();
    [[nodiscard]] TJEBDataTableRow* CurrentRow() const noexcept { return FCurrentRow; }
    // The current row, which the caller owns from now on.
    [[nodiscard]] TJEBDataTableRow* TakeCurrentRow() noexcept { return std::exchange(FCurrentRow, nullptr); }
    [[nodiscard]] const UnicodeString& BannerText() const noexcept { return FBannerText; }
    [[nodiscard]] virtual TInterfacePtr<IInterface> GetContinuation() const { return nullptr; }

    [[nodiscard]] Cardinal RemainingLimit() const noexcept { return FRemainingLimit; }
    [[nodiscard]] Cardinal Start() const noexcept { return FStart; }
    [[nodiscard]] Integer Today() const noexcept { return FToday; }

protected:
    [[nodiscard]] virtual bool MoveFirstRow() = 0;
    [[nodiscard]] virtual bool MoveNextRow() = 0;
    [[nodiscard]] virtual bool SkipStart(bool AFound);

    friend class TJEBDataProvider;
    bool FStarted = false;
    Cardinal FRemainingLimit = 0;
    Cardinal FStart = 0;
    Integer FToday;
    TJEBDataTableRow* FCurrentRow = nullptr;
    UnicodeString FBannerText;
};

// Streams the rows of a selection that pass the filter, reusing one row object while rows fail.
class TJEBDataRequestDirectResult : public TJEBDataRequestResult
{
    RTL_CLASS(TJEBDataRequestDirectResult, TJEBDataRequestResult)
public:
    TJEBDataRequestDirectResult(std::unique_ptr<TJEBDataRequest> ARequest,
                                std::unique_ptr<TJEBDataSelection> ASelection);
    ~TJEBDataRequestDirectResult() override;

    [[nodiscard]] TInterfacePtr<IInterface> GetContinuation() const override;

protected:
    [[nodiscard]] bool MoveFirstRow() override;
    [[nodiscard]] bool MoveNextRow() override;

private:
    // Reads rows from the selection's current one until one passes.
    [[nodiscard]] bool FetchPassingRow();
    void ReadFields(TJEBDataTableRow* ARow, const std::vector<Integer>& APositions);

    // The positions among the fetched fields read before the filter is asked, and those read only for
    // rows that pass it (none when the filter needs the whole row).
    std::vector<Integer> FEarlyPositions;
    std::vector<Integer> FLatePositions;
    TJEBFields* FCalcFields;
    TJEBAdvancedFilter* FFilter;
    TJEBFields* FFetchFields;
    std::unique_ptr<TJEBDataRequest> FRequest;
    TJEBFields* FSearchFields;
    std::unique_ptr<TJEBDataSelection> FSelection;
};

// Rows collected, sorted and grouped; start and limit are applied by index.
class TJEBDataRequestCachedResult : public TJEBDataRequestResult
{
    RTL_CLASS(TJEBDataRequestCachedResult, TJEBDataRequestResult)
public:
    TJEBDataRequestCachedResult();
    ~TJEBDataRequestCachedResult() override;

    [[nodiscard]] TJEBDataTableRows* Rows() const noexcept { return FRows; }

protected:
    [[nodiscard]] bool MoveFirstRow() override;
    [[nodiscard]] bool MoveNextRow() override;
    [[nodiscard]] bool SkipStart(bool AFound) override;

private:
    [[nodiscard]] bool ExchangeCurrent();

    TJEBDataTableRows* FRows;
    Integer FPosition = 0;
};

// ---- Templates ----

template <class TProc> bool jebAnyElement(const Variant& AValue, TProc&& AProc)
{
    if (!VarIsArray(AValue)) return AProc(AValue);
    const Integer High = VarArrayHighBound(AValue, 1);
    for (Integer I = VarArrayLowBound(AValue, 1); I <= High; ++I)
        if (AProc(VarArrayGet(AValue, {I}))) return true;
    return false;
}
