/*
 * Supplies the building blocks of an in-memory query: comparing variants, describing and listing
 * fields, keeping sorted value lists, and reading strings and row values. A provider fills the
 * field list it owns once construction is done, and the index a field gets there is the slot
 * GetRowValue later reads in a row. Sorted lists rest on jebCompareValues alone, so lookup and
 * insertion agree on order and equality. Selections hand out strings through a shared table that
 * is freed with the selection.
 */
#include "JEB.Core.h"

#include "JEB.Core.Fields.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Hashes.h"

RTL_DEFINE_CLASS(TJEBField);
RTL_DEFINE_CLASS(TJEBFields);
RTL_DEFINE_CLASS(TJEBValues);
RTL_DEFINE_CLASS(TJEBUniqueValues);
RTL_DEFINE_CLASS(TJEBDataSelection);
RTL_DEFINE_CLASS(TJEBDataTableRow);
RTL_DEFINE_CLASS(TJEBDataProvider);

namespace {

constexpr UnicodeStringView SJEBFieldUnbound = u"The %s field is unbound";

} // namespace

// ---- Errors ----

EJEBFieldError EJEBFieldError::Unbound(const TJEBField* AField)
{
    const UnicodeString& Name = AField->Name().empty() ? AField->ClassName() : AField->Name();
    return EJEBFieldError(SJEBFieldUnbound, {Name});
}

// ---- Values ----

Integer jebCompareValues(const Variant& A, const Variant& B)
{
    const bool ANone = VarIsEmpty(A) || VarIsNull(A);
    const bool BNone = VarIsEmpty(B) || VarIsNull(B);
    if (ANone || BNone) {
        // The type test keeps empty and null apart, although both count as having no value.
        if (ANone && BNone && VarType(A) == VarType(B)) return 0;
        return ANone ? -1 : 1;
    }
    switch (VarCompareValue(A, B)) {
    case TVariantRelationship::vrEqual:
        return 0;
    case TVariantRelationship::vrLessThan:
        return -1;
    // Values that are greater and values that are merely unequal both give 1.
    default:
        return 1;
    }
}

// ---- TJEBField ----

TJEBField::TJEBField(UnicodeStringView AName) : FCaption(AName), FName(AName) {}

bool TJEBField::ValuesEqual(const Variant& V1, const Variant& V2) const
{
    const bool None1 = VarIsEmpty(V1) || VarIsNull(V1);
    const bool None2 = VarIsEmpty(V2) || VarIsNull(V2);
    if (None1 || None2) return None1 && None2 && VarType(V1) == VarType(V2);
    return VarCompareValue(V1, V2) == TVariantRelationship::vrEqual;
}

Integer TJEBField::Compare(const Variant& V1, const Variant& V2) const
{
    return jebCompareValues(V1, V2);
}

Char TJEBField::GetAlphabeticIndex(const Variant& V) const
{
    return TJEBAlphabeticIndex::Get(GetDisplayText(V));
}

UnicodeString TJEBField::GetDisplayText(const Variant& V) const
{
    // A provider set here also changes the default index letter and grouping text, which are built
    // from this text; GetHash keeps using the raw value.
    if (FDisplayTextProvider) return FDisplayTextProvider->GetDisplayText(V);
    return VarToStr(V);
}

UnicodeString TJEBField::GetGroupingText(const Variant& V) const
{
    return GetDisplayText(V);
}

Integer TJEBField::GetHash(const Variant& V) const
{
    // The hash covers the value's text and ignores its type, so the integer 1 and the text "1"
    // hash alike. Equal hashes therefore don't prove that ValuesEqual holds.
    const UnicodeString Text = VarToStr(V);
    return TZOLHash::Calculate<TZOLHashBobJenkins>(Text.data(), Cardinal(Text.size() * sizeof(Char)))
        .AsInteger();
}

// ---- TJEBFields ----

TJEBField* TJEBFields::FindByName(UnicodeStringView AName) const
{
    for (TJEBField* Field : *this)
        if (zoSameText(Field->Name(), AName)) return Field;
    return nullptr;
}

void TJEBFields::Assign(const TJEBFields* ASource)
{
    Clear();
    SetCapacity(ASource->Count());
    for (TJEBField* Field : *ASource)
        inherited::Add(Field);
}

bool TJEBFields::ContainsAny(const TJEBFields* AFields) const
{
    for (TJEBField* Field : *AFields)
        if (Contains(Field)) return true;
    return false;
}

void TJEBFields::RemoveDuplicates()
{
    for (Integer I = Count() - 1; I > 0; --I)
        for (Integer J = I - 1; J >= 0; --J)
            if (Items(J) == Items(I)) {
                Delete(J);
                --I;
            }
}

void TJEBFields::ConfigLoad(const TZOLXMLNode* ANode, const TJEBDataProvider* ADataProvider)
{
    // Fields are appended to whatever the list already holds.
    for (Integer I = 0; I < ANode->Count(); ++I)
        if (TJEBField* Field = ADataProvider->FindField(ANode->Nodes(I)->NodeValue())) inherited::Add(Field);
}

void TJEBFields::ConfigSave(TZOLXMLNode* ANode) const
{
    for (TJEBField* Field : *this)
        ANode->Add(u"item")->SetNodeValue(Field->Name());
}

// ---- TJEBValues ----

std::unique_ptr<TZOLListOfInteger> TJEBValues::ToIntegerList() const
{
    std::unique_ptr<TZOLListOfInteger> Result(TZOLListOfInteger::Create());
    Result->SetCapacity(Count());
    for (const Variant& Value : *this)
        Result->Add(Value.AsInteger());
    return Result;
}

Integer TJEBUniqueValues::LowerBound(const Variant& AValue) const
{
    Integer Low = 0, High = Count();
    // Everything before Low is less than AValue and everything from High on is not. For 4 in [1,
    // 3, 5], Middle = 1 moves Low to 2, then Middle = 2 moves High to 2, and 2 is returned.
    while (Low < High) {
        const Integer Middle = Low + (High - Low) / 2;
        if (jebCompareValues(Items(Middle), AValue) < 0)
            Low = Middle + 1;
        else
            High = Middle;
    }
    return Low;
}

Integer TJEBUniqueValues::IndexOf(const Variant& AValue) const
{
    const Integer Index = LowerBound(AValue);
    // LowerBound returns Count when every value is less, so the range test must come before the
    // read.
    return Index < Count() && jebCompareValues(Items(Index), AValue) == 0 ? Index : -1;
}

Integer TJEBUniqueValues::Add(const Variant& AValue)
{
    const Integer Index = LowerBound(AValue);
    if (Index < Count() && jebCompareValues(Items(Index), AValue) == 0) return Index;
    // Inserting at the lower bound is what keeps the list sorted for the next binary search.
    Insert(Index, AValue);
    return Index;
}

// ---- TJEBAlphabeticIndex ----

Char TJEBAlphabeticIndex::Get(UnicodeStringView AText)
{
    static constexpr UnicodeStringView Separators = u" -=*~#?.\"<>,)(_!@$%^&+:;`";
    static_assert(Separators.size() == 25);
    if (AText.empty() || Separators.find(AText[0]) != UnicodeStringView::npos) return u'!';
    return zoUpperCase(AText.substr(0, 1))[0];
}

// ---- Selections, rows and providers ----

TJEBDataSelection::TJEBDataSelection() : FStringTable(TZOLStringSharedTable::Create()) {}

TJEBDataSelection::~TJEBDataSelection()
{
    delete FStringTable;
}

UnicodeString TJEBDataSelection::GetValueAsString(Integer APosition)
{
    Integer Length = 0;
    const Char* Data = GetValueAsStringData(APosition, Length);
    return FStringTable->Share(Data, Length);
}

Variant TJEBDataSelection::GetValueAsStrings(Integer APosition)
{
    Integer Length = 0;
    const Char* Data = GetValueAsStringData(APosition, Length);
    const UnicodeStringView Text(Data, size_t(Length));
    // N separators make N + 1 parts, so the array runs from 0 to N; a text without any is returned
    // as a plain string.
    const Integer Separators = Integer(std::count(Text.begin(), Text.end(), u';'));
    if (Separators == 0) return FStringTable->Share(Data, Length);
    Variant Result = VarArrayCreate({0, Separators}, varVariant);
    size_t Start = 0;
    for (Integer I = 0; I <= Separators; ++I) {
        const size_t End = std::min(Text.find(u';', Start), Text.size());
        // "a;;b" stores an empty string in the middle, while for "a;b;" the last element stays
        // unassigned.
        if (End > Start || I < Separators)
            VarArrayPut(Result, FStringTable->Share(Data + Start, Integer(End - Start)), {I});
        Start = End + 1;
    }
    return Result;
}

void GetRowValue(const TJEBDataTableRow* ARow, Variant& AValue, const TJEBField* AField)
{
    // The index is tested first, so a calculated field that has one is read from the row and not
    // computed again.
    if (AField->Index() >= 0) {
        AValue = ARow->Values[size_t(AField->Index())];
        return;
    }
    if (const auto* CalcField = dynamic_cast<const TJEBCalcField*>(AField)) {
        CalcField->Calculate(AValue, ARow);
        return;
    }
    AValue = Variant();
}

TJEBDataProvider::TJEBDataProvider() : FFields(TJEBFields::Create(true)) {}

TJEBDataProvider::~TJEBDataProvider()
{
    delete FFields;
}

void TJEBDataProvider::AfterConstruction()
{
    inherited::AfterConstruction();
    // Virtual calls in a base constructor don't reach the descendant's override, so the fields are
    // added only here.
    InitializeFields();
}

void TJEBDataProvider::AddField(TJEBField* AField)
{
    // The count before adding is the position the field is about to take, so this must precede
    // Add.
    AField->SetIndex(FFields->Count());
    FFields->Add(AField);
}

void TJEBDataProvider::AddKeyField(TJEBField* AField)
{
    AField->SetFlags(AField->Flags() | jebffKey);
    AddField(AField);
}
