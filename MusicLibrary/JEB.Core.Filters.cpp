// The filters of the data library and their XML form.

#include "JEB.Core.h"

#include "JEB.Core.Fields.h"

#include "RTL.Conversions.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.ObjectLinks.h"
#include "ZOL.Utils.FileSystem.h"

#include <algorithm>
#include <array>

RTL_DEFINE_CLASS(TJEBCustomFieldFilter);
RTL_DEFINE_CLASS(TJEBFieldFilter);
RTL_DEFINE_CLASS(TJEBFieldFilterByArray);
RTL_DEFINE_CLASS(TJEBFieldFilterGroup);
RTL_DEFINE_CLASS(TJEBSortByList);
RTL_DEFINE_CLASS(TJEBFilter);
RTL_DEFINE_CLASS(TJEBAlphabeticIndexFilter);
RTL_DEFINE_CLASS(TJEBFilterSearchString);
RTL_DEFINE_CLASS(TJEBAdvancedFilter);

namespace {

using TOp = TJEBFieldFilterOperation;
using TGroupOp = TJEBFieldFilterGroupOperation;

constexpr std::array<UnicodeStringView, 12> OperationTexts = {
    u"=",  u"<>",       u"BETWEEN", u"<",    u"<=",       u">",
    u">=", u"CONTAINS", u"BEGINS",  u"ENDS", u"LASTDAYS", u"NOTCONTAINS"};
constexpr std::array<UnicodeStringView, 4> GroupOperationTexts = {u"OR", u"AND", u"NOT OR", u"NOT AND"};
constexpr std::array<UnicodeStringView, 3> SortDirectionTexts = {u"Default", u"Ascending", u"Descending"};
static_assert(OperationTexts.size() == EnumCount<TOp> && GroupOperationTexts.size() == EnumCount<TGroupOp> &&
              SortDirectionTexts.size() == EnumCount<TZOLSortDirection>);

constexpr UnicodeStringView SJEBFieldNotFoundInProvider = u"The %s field was not found in DataProvider";

// The member whose stored text is exactly AText, else ADefault.
template <class E, size_t N>
E ParseText(const std::array<UnicodeStringView, N>& ATexts, UnicodeStringView AText, E ADefault)
{
    const auto It = std::find(ATexts.begin(), ATexts.end(), AText);
    return It == ATexts.end() ? ADefault : E(It - ATexts.begin());
}

bool IsNone(const Variant& V)
{
    return VarIsEmpty(V) || VarIsNull(V);
}

// An unsigned 32-bit attribute; 0 when absent or not such a number.
Cardinal GetCardinal(const TZOLXMLNode* ANode, UnicodeStringView AName)
{
    const Int64 Value = ANode->Attributes()->GetValueAsInt64(AName, 0);
    return Value >= 0 && Value <= Int64(UINT32_MAX) ? Cardinal(Value) : 0;
}

void AppendQuoted(TZOLStringBuilder& ABuilder, const Variant& AValue)
{
    ABuilder.Append(u'"').Append(VarToStr(AValue)).Append(u'"');
}

} // namespace

UnicodeStringView jebFilterOperationText(TJEBFieldFilterOperation AOperation)
{
    return OperationTexts[size_t(AOperation)];
}

UnicodeStringView jebGroupOperationText(TJEBFieldFilterGroupOperation AOperation)
{
    return GroupOperationTexts[size_t(AOperation)];
}

UnicodeStringView jebSortDirectionText(TZOLSortDirection ADirection)
{
    return SortDirectionTexts[size_t(ADirection)];
}

// ---- TJEBCustomFieldFilter ----

void TJEBCustomFieldFilter::BeforeDestruction()
{
    TZOLObjectLinks::Release(this);
    inherited::BeforeDestruction();
}

UnicodeString TJEBCustomFieldFilter::ToString() const
{
    const TZOLStringBuilder::TPooled Builder = TZOLStringBuilder::Get(128);
    BuildText(*Builder);
    return Builder->ToString();
}

void TJEBCustomFieldFilter::LoadFromNode(const TZOLXMLNode* ANode)
{
    zoUpdating(*this, [&] {
        Clear();
        ConfigLoad(ANode);
    });
}

void TJEBCustomFieldFilter::SaveToNode(TZOLXMLNode* AParentNode)
{
    zoUpdating(*this, [&] { ConfigSave(AParentNode); });
}

void TJEBCustomFieldFilter::DoChanged(TZOLChanges)
{
    if (FOnChange) FOnChange(this);
}

// ---- TJEBFieldFilter ----

TJEBFieldFilter::TJEBFieldFilter(TJEBDataProvider* ADataProvider) : TJEBCustomFieldFilter(ADataProvider)
{
    Prepare();
}

void TJEBFieldFilter::SetField(TJEBField* AValue)
{
    FField = AValue;
    Prepare();
}

void TJEBFieldFilter::SetOperation(TJEBFieldFilterOperation AValue)
{
    FOperation = AValue;
    Prepare();
}

void TJEBFieldFilter::SetValue(const Variant& AValue)
{
    FValue = AValue;
    PrepareTexts();
}

void TJEBFieldFilter::SetValue2(const Variant& AValue)
{
    FValue2 = AValue;
    Prepare();
}

void TJEBFieldFilter::Prepare()
{
    const TJEBFieldKind Kind = FField ? FField->GetKind() : TJEBFieldKind::fkInteger;
    const bool Text = jebIsTextKind(Kind);
    FValueMatcher = nullptr;
    FTextMatcher = nullptr;
    switch (FOperation) {
    case TOp::ffoLastDays:
        FValueMatcher = &TJEBFieldFilter::LastDays;
        break;
    case TOp::ffoNotContains:
        FTextMatcher = &TJEBFieldFilter::NotContains;
        break;
    case TOp::ffoEndsWith:
        FTextMatcher = &TJEBFieldFilter::EndsWith;
        break;
    case TOp::ffoBetween:
        if (Text)
            FTextMatcher = &TJEBFieldFilter::BetweenTexts;
        else
            FValueMatcher = &TJEBFieldFilter::BetweenValues;
        break;
    case TOp::ffoContains:
        FTextMatcher = &TJEBFieldFilter::Contains;
        break;
    case TOp::ffoBeginsWith:
        FTextMatcher = Kind == TJEBFieldKind::fkFileName && VarIsNumeric(FValue2) && FValue2.AsDouble() != 0
                           ? &TJEBFieldFilter::InFolder
                           : &TJEBFieldFilter::BeginsWith;
        break;
    default:
        if (Text)
            FTextMatcher = &TJEBFieldFilter::CompareTexts;
        else
            FValueMatcher = &TJEBFieldFilter::CompareValues;
        break;
    }
    FIndexedText = Kind == TJEBFieldKind::fkIndexedString && VarIsStr(FValue);
    FIndexedStrings = FIndexedText && FField->ClassType() == TJEBIndexedStringField::StaticClass()
                          ? static_cast<TJEBIndexedStringField*>(FField)->Strings()
                          : nullptr;
    PrepareTexts();
    Change();
}

void TJEBFieldFilter::PrepareTexts()
{
    FTextResults.clear();
    // A value without a text raises the conversion error when a row is matched, not here.
    try {
        FValueText = VarToStr(FValue);
        FValue2Text = VarToStr(FValue2);
    } catch (const Exception&) {
        FValueText.clear();
        FValue2Text.clear();
    }
    FValueUpper = zoUpperCase(FValueText);
}

bool TJEBFieldFilter::Match(const TJEBDataTableRow* ARow, Integer AToday)
{
    if (!FField) return false;
    if (FField->Index() >= 0)
        return jebAnyElement(ARow->Values[size_t(FField->Index())],
                             [&](const Variant& E) { return MatchElement(E, AToday); });
    return jebAnyElement(GetRowValue(ARow, FField),
                         [&](const Variant& E) { return MatchElement(E, AToday); });
}

bool TJEBFieldFilter::MatchElement(const Variant& E, Integer AToday) const
{
    if (FIndexedStrings && FTextMatcher && !VarIsEmpty(E) && !VarIsNull(E)) {
        const Integer ID = E.AsInteger();
        if (ID <= 0 || ID > FIndexedStrings->MaxID())
            return (this->*FTextMatcher)(FIndexedStrings->GetString(ID));
        if (FTextResultsVersion != FIndexedStrings->AddCount()) {
            FTextResults.clear();
            FTextResultsVersion = FIndexedStrings->AddCount();
        }
        if (size_t(ID) >= FTextResults.size()) FTextResults.resize(size_t(FIndexedStrings->MaxID()) + 1, 0);
        int8_t& Result = FTextResults[size_t(ID)];
        if (Result == 0) Result = (this->*FTextMatcher)(FIndexedStrings->GetString(ID)) ? 1 : -1;
        return Result > 0;
    }
    if (FIndexedText) {
        const UnicodeString Text = FField->GetDisplayText(E);
        return FTextMatcher ? (this->*FTextMatcher)(Text) : (this->*FValueMatcher)(Text, 0);
    }
    if (FTextMatcher) {
        if (!FValueText.empty() || IsNone(FValue)) return (this->*FTextMatcher)(VarToStr(E));
        // Value has no text: the conversion raises.
        (void)VarToStr(FValue);
        return (this->*FTextMatcher)(VarToStr(E));
    }
    return (this->*FValueMatcher)(E, AToday);
}

bool TJEBFieldFilter::Passes(Integer ARelation) const
{
    switch (FOperation) {
    case TOp::ffoEquals:
        return ARelation == 0;
    case TOp::ffoNotEquals:
        return ARelation != 0;
    case TOp::ffoLessThan:
        return ARelation < 0;
    case TOp::ffoLessThanOrEquals:
        return ARelation <= 0;
    case TOp::ffoGreaterThan:
        return ARelation > 0;
    case TOp::ffoGreaterThanOrEquals:
        return ARelation >= 0;
    default:
        return false;
    }
}

bool TJEBFieldFilter::CompareValues(const Variant& E, Integer) const
{
    if (IsNone(E) || IsNone(FValue)) {
        if (IsNone(E) && IsNone(FValue) && VarType(E) == VarType(FValue)) return Passes(0);
        return FOperation == TOp::ffoNotEquals;
    }
    switch (VarCompareValue(E, FValue)) {
    case TVariantRelationship::vrEqual:
        return Passes(0);
    case TVariantRelationship::vrLessThan:
        return Passes(-1);
    case TVariantRelationship::vrGreaterThan:
        return Passes(1);
    default:
        return FOperation == TOp::ffoNotEquals;
    }
}

bool TJEBFieldFilter::BetweenValues(const Variant& E, Integer) const
{
    const TVariantRelationship Low = VarCompareValue(E, FValue);
    if (Low != TVariantRelationship::vrEqual && Low != TVariantRelationship::vrGreaterThan) return false;
    const TVariantRelationship High = VarCompareValue(E, FValue2);
    return High == TVariantRelationship::vrEqual || High == TVariantRelationship::vrLessThan;
}

bool TJEBFieldFilter::LastDays(const Variant& E, Integer AToday) const
{
    const Variant Bound = Variant(AToday) - FValue;
    const TVariantRelationship Relation = VarCompareValue(E, Bound);
    return Relation == TVariantRelationship::vrEqual || Relation == TVariantRelationship::vrGreaterThan;
}

bool TJEBFieldFilter::CompareTexts(UnicodeStringView AText) const
{
    return Passes(zoLogicalCompare(AText, FValueText, true));
}

bool TJEBFieldFilter::BetweenTexts(UnicodeStringView AText) const
{
    return zoLogicalCompare(AText, FValueText, true) >= 0 && zoLogicalCompare(AText, FValue2Text, true) <= 0;
}

namespace {
Char UpperCodeUnit(Char C)
{
    if (C < 0x80) return C >= u'a' && C <= u'z' ? Char(C - 32) : C;
    return zoCharUpper(C);
}
} // namespace

// As zoPos ignoring case (upper-cased code unit by code unit), without copying the text.
bool TJEBFieldFilter::Contains(UnicodeStringView AText) const
{
    const size_t Length = FValueUpper.size();
    if (Length == 0 || Length > AText.size()) return false;
    const Char First = FValueUpper[0];
    for (size_t I = 0; I + Length <= AText.size(); ++I) {
        if (UpperCodeUnit(AText[I]) != First) continue;
        size_t J = 1;
        while (J < Length && UpperCodeUnit(AText[I + J]) == FValueUpper[J])
            ++J;
        if (J == Length) return true;
    }
    return false;
}

bool TJEBFieldFilter::BeginsWith(UnicodeStringView AText) const
{
    return zoBeginsWith(AText, FValueText, true);
}

bool TJEBFieldFilter::EndsWith(UnicodeStringView AText) const
{
    return zoEndsWith(AText, FValueText, true);
}

// Only files directly in the folder pass; the folder is compared as file names are, case-sensitively.
bool TJEBFieldFilter::InFolder(UnicodeStringView AText) const
{
    int P = zoLastDelimiter(u"\\/", AText);
    if (P < 0) P = zoCharPos(u':', AText);
    const size_t Length = size_t(P + 1);
    return P >= 0 && Length == FValueText.size() && AText.substr(0, Length) == FValueText;
}

void TJEBFieldFilter::BuildText(TZOLStringBuilder& ABuilder) const
{
    if (!FField) return;
    ABuilder.Append(FField->Name()).Append(u' ').Append(jebFilterOperationText(FOperation)).Append(u' ');
    AppendQuoted(ABuilder, FValue);
    if ((FOperation == TOp::ffoBetween || FOperation == TOp::ffoBeginsWith) && !IsNone(FValue2)) {
        ABuilder.Append(u',');
        AppendQuoted(ABuilder, FValue2);
    }
}

void TJEBFieldFilter::GetUsedFields(TJEBFields* AList) const
{
    AList->Add(FField);
}

void TJEBFieldFilter::DoAssign(TPersistent* ASource)
{
    const auto* Source = dynamic_cast<TJEBFieldFilter*>(ASource);
    if (!Source) return inherited::DoAssign(ASource);
    FField = Source->FField;
    FOperation = Source->FOperation;
    FValue = Source->FValue;
    FValue2 = Source->FValue2;
    Prepare();
}

void TJEBFieldFilter::ConfigLoad(const TZOLXMLNode* ANode)
{
    const TZOLXMLAttributes* Attributes = ANode->Attributes();
    const UnicodeString FieldName = Attributes->GetValue(u"fieldName");
    TJEBField* Found = DataProvider()->FindField(FieldName);
    if (!Found) throw EInvalidOperation(SJEBFieldNotFoundInProvider, {FieldName});
    FField = Found;
    FOperation = ParseText(OperationTexts, Attributes->GetValue(u"operation"), TOp::ffoEquals);
    FValue = Attributes->GetValueAsVariant(u"Value");
    FValue2 = Attributes->GetValueAsVariant(u"Value2");
    Prepare();
}

void TJEBFieldFilter::ConfigSave(TZOLXMLNode* AParentNode) const
{
    TZOLXMLAttributes* Attributes = AParentNode->Add(u"item")->Attributes();
    if (FField) Attributes->SetValue(u"fieldName", FField->Name());
    Attributes->SetValue(u"operation", jebFilterOperationText(FOperation));
    Attributes->SetValueAsVariant(u"Value", FValue);
    Attributes->SetValueAsVariant(u"Value2", FValue2);
}

// ---- TJEBFieldFilterByArray ----

TJEBFieldFilterByArray::TJEBFieldFilterByArray(TJEBDataProvider* ADataProvider)
    : TJEBCustomFieldFilter(ADataProvider), FValues(TJEBUniqueValues::Create())
{
    FValues->SetOnNotify(TCollectionNotifyEvent<Variant>(this, &TJEBFieldFilterByArray::ValuesChanged));
}

TJEBFieldFilterByArray::TJEBFieldFilterByArray(TJEBDataProvider* ADataProvider, TJEBField* AField)
    : TJEBFieldFilterByArray(ADataProvider)
{
    FField = AField;
}

TJEBFieldFilterByArray::~TJEBFieldFilterByArray()
{
    FValues->SetOnNotify(nullptr);
    delete FValues;
}

void TJEBFieldFilterByArray::ValuesChanged(TObject*, const Variant&, TCollectionNotification)
{
    Change();
}

void TJEBFieldFilterByArray::SetField(TJEBField* AValue)
{
    if (AValue == FField) return;
    FField = AValue;
    Change();
}

void TJEBFieldFilterByArray::BuildText(TZOLStringBuilder& ABuilder) const
{
    if (FField) ABuilder.Append(FField->Name()).Append(u" IN ARRAY(...)");
}

void TJEBFieldFilterByArray::ConfigLoad(const TZOLXMLNode*)
{
    throw ENotSupportedException(ClassName() + u".Load");
}

void TJEBFieldFilterByArray::ConfigSave(TZOLXMLNode*) const
{
    throw ENotSupportedException(ClassName() + u".Save");
}

bool TJEBFieldFilterByArray::Match(const TJEBDataTableRow* ARow, Integer)
{
    if (!FField) return false;
    return jebAnyElement(GetRowValue(ARow, FField),
                         [&](const Variant& E) { return FValues->IndexOf(E) >= 0; });
}

void TJEBFieldFilterByArray::GetUsedFields(TJEBFields* AList) const
{
    AList->Add(FField);
}

void TJEBFieldFilterByArray::DoAssign(TPersistent* ASource)
{
    const auto* Source = dynamic_cast<TJEBFieldFilterByArray*>(ASource);
    if (!Source) return inherited::DoAssign(ASource);
    SetField(Source->FField);
    FValues->Clear();
    for (const Variant& Value : *Source->FValues)
        FValues->Add(Value);
}

// ---- TJEBFieldFilterGroup ----

TJEBFieldFilterGroup::TJEBFieldFilterGroup(TJEBDataProvider* ADataProvider)
    : TJEBCustomFieldFilter(ADataProvider), FItems(TZOLObjectListOf<TJEBCustomFieldFilter>::Create(true))
{}

TJEBFieldFilterGroup::~TJEBFieldFilterGroup()
{
    delete FItems;
}

void TJEBFieldFilterGroup::ChildChanged(TObject*)
{
    Change();
}

template <class T> T* TJEBFieldFilterGroup::AddItem(T* AItem)
{
    AItem->SetOnChange(TNotifyEvent(this, &TJEBFieldFilterGroup::ChildChanged));
    zoUpdating(*this, [&] {
        FItems->Add(AItem);
        Change();
    });
    return AItem;
}

TJEBFieldFilter* TJEBFieldFilterGroup::Add(TJEBField* AField, TJEBFieldFilterOperation AOperation)
{
    TJEBFieldFilter* Item = TJEBFieldFilter::Create(DataProvider());
    Item->SetField(AField);
    Item->SetOperation(AOperation);
    return AddItem(Item);
}

TJEBFieldFilter* TJEBFieldFilterGroup::Add(TJEBField* AField, const Variant& AValue, const Variant& AValue2,
                                           TJEBFieldFilterOperation AOperation)
{
    TJEBFieldFilter* Item = TJEBFieldFilter::Create(DataProvider());
    Item->SetField(AField);
    Item->SetOperation(AOperation);
    Item->SetValue(AValue);
    Item->SetValue2(AValue2);
    return AddItem(Item);
}

TJEBFieldFilterByArray* TJEBFieldFilterGroup::AddByArray(TJEBField* AField, const TJEBValues* AValues)
{
    TJEBFieldFilterByArray* Item = TJEBFieldFilterByArray::Create(DataProvider(), AField);
    if (AValues)
        for (const Variant& Value : *AValues)
            Item->Values()->Add(Value);
    return AddItem(Item);
}

TJEBFieldFilterGroup* TJEBFieldFilterGroup::AddGroup()
{
    return AddItem(TJEBFieldFilterGroup::Create(DataProvider()));
}

void TJEBFieldFilterGroup::Delete(Integer AIndex)
{
    zoUpdating(*this, [&] {
        FItems->Delete(AIndex);
        Change();
    });
}

void TJEBFieldFilterGroup::Remove(TJEBCustomFieldFilter* AItem)
{
    const Integer Index = FItems->IndexOf(AItem);
    if (Index >= 0) Delete(Index);
}

void TJEBFieldFilterGroup::Clear()
{
    if (FItems->Count() == 0) return;
    zoUpdating(*this, [&] {
        FItems->Clear();
        Change();
    });
}

void TJEBFieldFilterGroup::SetOperation(TJEBFieldFilterGroupOperation AValue)
{
    if (AValue == FOperation) return;
    FOperation = AValue;
    Change();
}

bool TJEBFieldFilterGroup::Match(const TJEBDataTableRow* ARow, Integer AToday)
{
    if (FItems->Count() == 0) return true;
    // AND stops at the first item that fails, OR at the first that passes.
    const bool All = FOperation == TGroupOp::fgoAND || FOperation == TGroupOp::fgoNOTAND;
    bool Result = All;
    for (TJEBCustomFieldFilter* Item : *FItems)
        if (Item->Match(ARow, AToday) != All) {
            Result = !All;
            break;
        }
    return FOperation == TGroupOp::fgoNOTOR || FOperation == TGroupOp::fgoNOTAND ? !Result : Result;
}

bool TJEBFieldFilterGroup::UsesField(const TJEBField* AField) const
{
    for (TJEBCustomFieldFilter* Item : *FItems)
        if (Item->UsesField(AField)) return true;
    return false;
}

void TJEBFieldFilterGroup::GetUsedFields(TJEBFields* AList) const
{
    for (TJEBCustomFieldFilter* Item : *FItems)
        Item->GetUsedFields(AList);
}

bool TJEBFieldFilterGroup::IsTimeDependent() const
{
    for (TJEBCustomFieldFilter* Item : *FItems)
        if (Item->IsTimeDependent()) return true;
    return false;
}

bool TJEBFieldFilterGroup::IsEmpty() const
{
    for (TJEBCustomFieldFilter* Item : *FItems)
        if (!Item->IsEmpty()) return false;
    return true;
}

void TJEBFieldFilterGroup::BuildText(TZOLStringBuilder& ABuilder) const
{
    const bool Negated = FOperation == TGroupOp::fgoNOTOR || FOperation == TGroupOp::fgoNOTAND;
    const bool And = FOperation == TGroupOp::fgoAND || FOperation == TGroupOp::fgoNOTAND;
    if (Negated) ABuilder.Append(u" NOT (");
    for (Integer I = 0; I < FItems->Count(); ++I) {
        if (I > 0) ABuilder.Append(And ? u" AND " : u" OR ");
        ABuilder.Append(u'(');
        FItems->Items(I)->BuildText(ABuilder);
        ABuilder.Append(u')');
    }
    if (Negated) ABuilder.Append(u')');
}

void TJEBFieldFilterGroup::DoAssign(TPersistent* ASource)
{
    const auto* Source = dynamic_cast<TJEBFieldFilterGroup*>(ASource);
    if (!Source) return inherited::DoAssign(ASource);
    FItems->Clear();
    FOperation = Source->FOperation;
    for (TJEBCustomFieldFilter* SourceItem : *Source->FItems) {
        TJEBCustomFieldFilter* Item =
            TClassOf<TJEBCustomFieldFilter>(SourceItem->ClassType()).Create(DataProvider());
        Item->Assign(SourceItem);
        AddItem(Item);
    }
    Change();
}

void TJEBFieldFilterGroup::SetValues(const TJEBValues* AValues, TJEBField* AField)
{
    const TJEBFieldKind Kind = AField->GetKind();
    if (Kind == TJEBFieldKind::fkInteger || Kind == TJEBFieldKind::fkIndexedString) {
        const std::unique_ptr<TZOLListOfInteger> Integers = AValues->ToIntegerList();
        SetIntegerValues(Integers.get(), AField);
        return;
    }
    zoUpdating(*this, [&] {
        Clear();
        SetOperation(TGroupOp::fgoOR);
        AddByArray(AField, AValues);
    });
}

void TJEBFieldFilterGroup::SetIntegerValues(TZOLListOfInteger* AIntegers, TJEBField* AField)
{
    zoUpdating(*this, [&] {
        Clear();
        AIntegers->Sort();
        SetOperation(TGroupOp::fgoOR);
        TJEBFieldFilterByArray* Singles = nullptr;
        const Integer Count = AIntegers->Count();
        for (Integer I = 0; I < Count;) {
            Integer J = I;
            while (J + 1 < Count && Int64(AIntegers->Items(J + 1)) == Int64(AIntegers->Items(J)) + 1)
                ++J;
            if (J > I) {
                Add(AField, AIntegers->Items(I), AIntegers->Items(J), TOp::ffoBetween);
            } else {
                if (!Singles) {
                    Singles = AddByArray(AField, nullptr);
                    Singles->Values()->SetCapacity((Count - I) / 2);
                }
                Singles->Values()->Add(AIntegers->Items(I));
            }
            I = J + 1;
        }
        if (Singles && Singles->Values()->Count() == 1) {
            const Variant Single = Singles->Values()->Items(0);
            Remove(Singles);
            Add(AField, Single, Variant(), TOp::ffoEquals);
        }
    });
}

void TJEBFieldFilterGroup::Pack()
{
    BeginUpdate();
    try {
        for (Integer I = FItems->Count() - 1; I >= 0; --I)
            if (auto* Group = dynamic_cast<TJEBFieldFilterGroup*>(FItems->Items(I))) Group->Pack();
        for (Integer I = FItems->Count() - 1; I >= 0; --I)
            if (FItems->Items(I)->IsEmpty()) FItems->Delete(I);
        if (FItems->Count() == 1 && InheritsFrom(FItems->Items(0)->ClassType())) {
            const std::unique_ptr<TJEBCustomFieldFilter> Item(FItems->ExtractAt(0));
            Assign(Item.get());
        }
    } catch (...) {
        CancelUpdate();
        throw;
    }
    CancelUpdate();
}

void TJEBFieldFilterGroup::ConfigLoad(const TZOLXMLNode* ANode)
{
    LoadGroupPart(ANode);
}

void TJEBFieldFilterGroup::LoadGroupPart(const TZOLXMLNode* ANode)
{
    SetOperation(
        ParseText(GroupOperationTexts, ANode->Attributes()->GetValue(u"operation"), TGroupOp::fgoAND));
    for (Integer I = 0; I < ANode->Count(); ++I) {
        const TZOLXMLNode* Child = ANode->Nodes(I);
        if (Child->NodeName() == u"item")
            Add(nullptr, TOp::ffoEquals)->LoadFromNode(Child);
        else if (Child->NodeName() == u"group")
            AddGroup()->LoadFromNode(Child);
    }
}

void TJEBFieldFilterGroup::ConfigSave(TZOLXMLNode* AParentNode) const
{
    SaveItems(AParentNode->Add(u"group"));
}

void TJEBFieldFilterGroup::SaveItems(TZOLXMLNode* ANode) const
{
    ANode->Attributes()->SetValue(u"operation", jebGroupOperationText(FOperation));
    for (TJEBCustomFieldFilter* Item : *FItems)
        Item->ConfigSave(ANode);
}

// ---- TJEBSortByList ----

void TJEBSortByList::DoChange()
{
    if (FOnChange) FOnChange(this);
}

void TJEBSortByList::Add(TJEBField* AField, TZOLSortDirection ADirection)
{
    if (!AField || ADirection == TZOLSortDirection::sdDefault || Contains(AField)) return;
    FItems.emplace_back(AField, ADirection);
    DoChange();
}

void TJEBSortByList::Assign(const TJEBSortByList* ASource)
{
    FItems = ASource->FItems;
    DoChange();
}

void TJEBSortByList::Clear()
{
    if (FItems.empty()) return;
    FItems.clear();
    DoChange();
}

bool TJEBSortByList::Contains(const TJEBField* AField) const
{
    return std::any_of(FItems.begin(), FItems.end(), [&](const auto& Item) { return Item.first == AField; });
}

void TJEBSortByList::GetFields(TJEBFields* AList) const
{
    for (const auto& Item : FItems)
        AList->Add(Item.first);
}

void TJEBSortByList::ConfigLoad(const TZOLXMLNode* ANode, const TJEBDataProvider* ADataProvider)
{
    for (Integer I = 0; I < ANode->Count(); ++I)
        LoadItem(ANode->Nodes(I), ADataProvider);
}

void TJEBSortByList::LoadItem(const TZOLXMLNode* ANode, const TJEBDataProvider* ADataProvider)
{
    const TZOLXMLAttributes* Attributes = ANode->Attributes();
    Add(ADataProvider->FindField(Attributes->GetValue(u"sortBy")),
        ParseText(SortDirectionTexts, Attributes->GetValue(u"sortDirection"),
                  TZOLSortDirection::sdAscending));
}

void TJEBSortByList::ConfigSave(TZOLXMLNode* ANode) const
{
    for (const auto& [Field, Direction] : FItems) {
        TZOLXMLAttributes* Attributes = ANode->Add(u"item")->Attributes();
        Attributes->SetValue(u"sortBy", Field->Name());
        Attributes->SetValue(u"sortDirection", jebSortDirectionText(Direction));
    }
}

// ---- TJEBFilter ----

TJEBFilter::TJEBFilter(TJEBDataProvider* ADataProvider)
    : TJEBFieldFilterGroup(ADataProvider), FGroupBy(TJEBFields::Create(false)),
      FSortBy(TJEBSortByList::Create())
{
    FGroupBy->SetOnNotify(TCollectionNotifyEvent<TJEBField*>(this, &TJEBFilter::GroupByChanged));
    FSortBy->SetOnChange(TNotifyEvent(this, &TJEBFilter::ChildChanged));
}

TJEBFilter::~TJEBFilter()
{
    FGroupBy->SetOnNotify(nullptr);
    delete FGroupBy;
    delete FSortBy;
}

void TJEBFilter::GroupByChanged(TObject*, TJEBField* const&, TCollectionNotification)
{
    Change();
}

void TJEBFilter::SetLimit(Cardinal AValue)
{
    if (AValue == FLimit) return;
    FLimit = AValue;
    Change();
}

void TJEBFilter::SetStart(Cardinal AValue)
{
    if (AValue == FStart) return;
    FStart = AValue;
    Change();
}

void TJEBFilter::Clear()
{
    zoUpdating(*this, [&] {
        inherited::Clear();
        FGroupBy->Clear();
        FSortBy->Clear();
        SetStart(0);
        SetLimit(0);
    });
}

void TJEBFilter::Reset()
{
    zoUpdating(*this, [&] { Clear(); });
}

TJEBFilter* TJEBFilter::Clone() const
{
    TJEBFilter* Result = TClassOf<TJEBFilter>(ClassType()).Create(DataProvider());
    Result->Assign(const_cast<TJEBFilter*>(this));
    return Result;
}

bool TJEBFilter::UsesField(const TJEBField* AField) const
{
    return inherited::UsesField(AField) || FSortBy->Contains(AField) ||
           FGroupBy->Contains(const_cast<TJEBField*>(AField));
}

void TJEBFilter::GetUsedFields(TJEBFields* AList) const
{
    inherited::GetUsedFields(AList);
    FSortBy->GetFields(AList);
    for (TJEBField* Field : *FGroupBy)
        AList->Add(Field);
}

bool TJEBFilter::IsEmpty() const
{
    return inherited::IsEmpty() && FLimit == 0 && FStart == 0 && !HasSortingOrGrouping();
}

void TJEBFilter::DoAssign(TPersistent* ASource)
{
    inherited::DoAssign(ASource);
    if (const auto* Source = dynamic_cast<TJEBFilter*>(ASource)) {
        SetStart(Source->FStart);
        SetLimit(Source->FLimit);
        FSortBy->Assign(Source->FSortBy);
        FGroupBy->Assign(Source->FGroupBy);
    }
}

void TJEBFilter::ConfigLoad(const TZOLXMLNode* ANode)
{
    const TZOLXMLNode* Group = ANode->FindNode(u"group");
    if (!Group) return;
    if (const TZOLXMLNode* GroupBy = Group->FindNode(u"groupBy"))
        FGroupBy->ConfigLoad(GroupBy, DataProvider());
    if (const TZOLXMLNode* SortBy = Group->FindNode(u"sortBy"))
        FSortBy->ConfigLoad(SortBy, DataProvider());
    else
        FSortBy->LoadItem(Group, DataProvider());
    SetLimit(GetCardinal(Group, u"limit"));
    SetStart(GetCardinal(Group, u"start"));
    LoadGroupPart(Group);
}

void TJEBFilter::ConfigSave(TZOLXMLNode* AParentNode) const
{
    TZOLXMLNode* Group = AParentNode->Add(u"group");
    if (FLimit != 0) Group->Attributes()->SetValue(u"limit", IntToStr(Int64(FLimit)));
    if (FStart != 0) Group->Attributes()->SetValue(u"start", IntToStr(Int64(FStart)));
    if (FSortBy->Count() > 0) FSortBy->ConfigSave(Group->Add(u"sortBy"));
    if (FGroupBy->Count() > 0) FGroupBy->ConfigSave(Group->Add(u"groupBy"));
    SaveItems(Group);
}

// ---- TJEBAlphabeticIndexFilter ----

void TJEBAlphabeticIndexFilter::DoChange()
{
    if (FOnChange) FOnChange(this);
}

void TJEBAlphabeticIndexFilter::Assign(TPersistent* ASource)
{
    const auto* Source = dynamic_cast<TJEBAlphabeticIndexFilter*>(ASource);
    if (!Source) return inherited::Assign(ASource);
    SetField(Source->FField);
    SetChar(Source->FChar);
}

void TJEBAlphabeticIndexFilter::Reset()
{
    SetField(nullptr);
    SetChar(0);
}

void TJEBAlphabeticIndexFilter::SetField(TJEBField* AValue)
{
    if (AValue == FField) return;
    FField = AValue;
    DoChange();
}

void TJEBAlphabeticIndexFilter::SetChar(Char AValue)
{
    if (AValue == FChar) return;
    FChar = AValue;
    DoChange();
}

bool TJEBAlphabeticIndexFilter::Check(const TJEBDataTableRow* ARow) const
{
    if (IsEmpty()) return true;
    return jebAnyElement(GetRowValue(ARow, FField),
                         [&](const Variant& E) { return FField->GetAlphabeticIndex(E) == FChar; });
}

void TJEBAlphabeticIndexFilter::GetUsedFields(TJEBFields* AList) const
{
    if (!IsEmpty()) AList->Add(FField);
}

// ---- TJEBAdvancedFilter ----

TJEBAdvancedFilter::TJEBAdvancedFilter(TJEBDataProvider* ADataProvider)
    : TJEBFilter(ADataProvider), FAlphabeticIndex(TJEBAlphabeticIndexFilter::Create()),
      FSearchString(TJEBFilterSearchString::Create())
{
    FAlphabeticIndex->SetOnChange(TNotifyEvent(this, &TJEBAdvancedFilter::ChildChanged));
}

TJEBAdvancedFilter::~TJEBAdvancedFilter()
{
    delete FAlphabeticIndex;
    delete FSearchString;
}

void TJEBAdvancedFilter::SetSearchText(UnicodeStringView AValue)
{
    if (AValue == FSearchString->Value()) return;
    FSearchString->SetValue(AValue);
    Change();
}

void TJEBAdvancedFilter::Clear()
{
    zoUpdating(*this, [&] {
        inherited::Clear();
        FAlphabeticIndex->Reset();
        SetSearchText(u"");
    });
}

bool TJEBAdvancedFilter::UsesField(const TJEBField* AField) const
{
    return inherited::UsesField(AField) ||
           (!FAlphabeticIndex->IsEmpty() && FAlphabeticIndex->Field() == AField);
}

void TJEBAdvancedFilter::GetUsedFields(TJEBFields* AList) const
{
    inherited::GetUsedFields(AList);
    FAlphabeticIndex->GetUsedFields(AList);
}

bool TJEBAdvancedFilter::IsEmpty() const
{
    return inherited::IsEmpty() && FSearchString->IsEmpty() && FAlphabeticIndex->IsEmpty();
}

void TJEBAdvancedFilter::DoAssign(TPersistent* ASource)
{
    inherited::DoAssign(ASource);
    if (auto* Source = dynamic_cast<TJEBAdvancedFilter*>(ASource)) {
        SetSearchText(Source->SearchText());
        FAlphabeticIndex->Assign(Source->FAlphabeticIndex);
    }
}

bool TJEBAdvancedFilter::Match(const TJEBFields* ASearchFields, const TJEBDataTableRow* ARow, Integer AToday)
{
    return FAlphabeticIndex->Check(ARow) && Match(ARow, AToday) && MatchSearch(ASearchFields, ARow);
}

// The search's lock is left also when reading a value raises.
bool TJEBAdvancedFilter::MatchSearch(const TJEBFields* ASearchFields, const TJEBDataTableRow* ARow) const
{
    if (FSearchString->IsEmpty()) return true;
    FSearchString->BeginComparing();
    try {
        for (TJEBField* Field : *ASearchFields) {
            if (Field->HasFlag(jebffKey) || !jebIsTextKind(Field->GetKind())) continue;
            jebAnyElement(GetRowValue(ARow, Field), [&](const Variant& E) {
                FSearchString->CompareText(Field->GetDisplayText(E));
                return false;
            });
        }
    } catch (...) {
        (void)FSearchString->EndComparing();
        throw;
    }
    return FSearchString->EndComparing();
}
