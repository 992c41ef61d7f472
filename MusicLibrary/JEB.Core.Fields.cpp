#include "JEB.Core.Fields.h"

#include "RTL.FloatFormat.h"
#include "ZOL.Expressions.Factory.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Hashes.h"
#include "ZOL.Utils.FileSystem.h"

#include <cstring>

RTL_DEFINE_CLASS(TJEBIntegerField);
RTL_DEFINE_CLASS(TJEBInt64Field);
RTL_DEFINE_CLASS(TJEBMarkField);
RTL_DEFINE_CLASS(TJEBFileSizeField);
RTL_DEFINE_CLASS(TJEBDoubleField);
RTL_DEFINE_CLASS(TJEBDateTimeField);
RTL_DEFINE_CLASS(TJEBDurationField);
RTL_DEFINE_CLASS(TJEBStringField);
RTL_DEFINE_CLASS(TJEBFileNameField);
RTL_DEFINE_CLASS(TJEBIndexedStrings);
RTL_DEFINE_CLASS(TJEBIndexedStringField);
RTL_DEFINE_CLASS(TJEBCalcField);
RTL_DEFINE_CLASS(TJEBCalcFieldContext);
RTL_DEFINE_CLASS(TJEBCalcFieldExpressionFactory);

namespace {

constexpr UnicodeStringView SJEBFieldInvalidArgument = u"Field has an invalid argument";
constexpr UnicodeStringView SJEBFieldNotFound = u"field%d was not found";
// The lower-casing buffer of the file-name hash, in characters.
constexpr size_t FileNameHashCapacity = 65535;

Integer BobJenkins(const void* AData, size_t ASize)
{
    return TZOLHash::Calculate<TZOLHashBobJenkins>(AData, Cardinal(ASize)).AsInteger();
}

bool IsNone(const Variant& V)
{
    return VarIsEmpty(V) || VarIsNull(V);
}

} // namespace

// ---- Numbers ----

void TJEBIntegerField::GetValue(Variant& AValue, TJEBDataSelection* ASelection, Integer APosition)
{
    AValue = ASelection->GetValueAsInteger(APosition);
}

Integer TJEBIntegerField::GetHash(const Variant& V) const
{
    return IsNone(V) ? 0 : Integer(V.AsInt64());
}

void TJEBInt64Field::GetValue(Variant& AValue, TJEBDataSelection* ASelection, Integer APosition)
{
    AValue = ASelection->GetValueAsInt64(APosition);
}

UnicodeString TJEBFileSizeField::GetDisplayText(const Variant& V) const
{
    return FormatFloat(u"0.00 MB", V.AsDouble() / 1048576.0);
}

void TJEBDoubleField::GetValue(Variant& AValue, TJEBDataSelection* ASelection, Integer APosition)
{
    AValue = ASelection->GetValueAsDouble(APosition);
}

Integer TJEBDoubleField::GetHash(const Variant& V) const
{
    const double Value = V.AsDouble();
    return BobJenkins(&Value, sizeof(Value));
}

UnicodeString TJEBDateTimeField::GetDisplayText(const Variant& V) const
{
    const double Value = V.AsDouble();
    return Value == 0 ? UnicodeString() : FormatDateTime(u"yyyy.MM.dd hh:mm:ss", Value);
}

UnicodeString TJEBDurationField::GetDisplayText(const Variant& V) const
{
    using P = TZOLTimeFormatPart;
    return TZOLTimeFormat::Format(float(V.AsDouble()),
                                  TZOLTimeFormatParts{P::tfpHours, P::tfpMinutes, P::tfpSeconds}, u":", true);
}

// ---- Texts ----

void TJEBStringField::GetValue(Variant& AValue, TJEBDataSelection* ASelection, Integer APosition)
{
    AValue = ASelection->GetValueAsString(APosition);
}

Integer TJEBStringField::Compare(const Variant& V1, const Variant& V2) const
{
    return zoLogicalCompare(VarToStr(V1), VarToStr(V2), true);
}

bool TJEBFileNameField::ValuesEqual(const Variant& V1, const Variant& V2) const
{
    return VarToStr(V1) == VarToStr(V2);
}

Char TJEBFileNameField::GetAlphabeticIndex(const Variant& V) const
{
    return TJEBAlphabeticIndex::Get(VarToStr(V));
}

UnicodeString TJEBFileNameField::GetDisplayText(const Variant& V) const
{
    return zoExtractFileName(VarToStr(V));
}

UnicodeString TJEBFileNameField::GetGroupingText(const Variant& V) const
{
    return zoExtractFilePath(VarToStr(V));
}

Integer TJEBFileNameField::GetHash(const Variant& V) const
{
    const UnicodeString Text = VarToStr(V);
    if (Text.empty()) return 0;
    if (Text.size() > FileNameHashCapacity) return BobJenkins(nullptr, 0);
    return BobJenkins(Text.data(), Text.size() * sizeof(Char));
}

// ---- TJEBIndexedStrings ----

TJEBIndexedStrings::TJEBIndexedStrings()
    : FByText(std::make_unique<std::array<TJEBIndexedString*, BucketCount>>()),
      FByID(std::make_unique<std::array<TJEBIndexedString*, BucketCount>>())
{
    FByText->fill(nullptr);
    FByID->fill(nullptr);
}

TJEBIndexedStrings::~TJEBIndexedStrings()
{
    for (TJEBIndexedString* Entry : *FByText)
        while (Entry)
            delete std::exchange(Entry, Entry->NextByText);
}

Cardinal TJEBIndexedStrings::IDBucket(Integer AID)
{
    return Cardinal(BobJenkins(&AID, sizeof(AID))) % BucketCount;
}

void TJEBIndexedStrings::Add(Integer AID, UnicodeStringView AText, Cardinal AHash)
{
    if (AHash == 0) {
        TZOLHashState State;
        TZOLHashBobJenkins::Initialize(State);
        TZOLHash::Update<TZOLHashBobJenkins>(State, AText);
        AHash = Cardinal(TZOLHashBobJenkins::Finalize(State).AsInteger());
    }
    FMaxID = std::max(FMaxID, AID);
    ++FAddCount;
    TJEBIndexedString*& TextHead = (*FByText)[AHash % BucketCount];
    TJEBIndexedString*& IDHead = (*FByID)[IDBucket(AID)];
    TextHead = new TJEBIndexedString{AID, TextHead, IDHead, UnicodeString(AText), AHash};
    IDHead = TextHead;
    if (AID > 0 && AID < DirectIDs) {
        if (size_t(AID) >= FDirect.size())
            FDirect.resize(std::max(size_t(AID) + 1, FDirect.size() * 2), nullptr);
        FDirect[size_t(AID)] = &TextHead->Text;
    }
}

const UnicodeString& TJEBIndexedStrings::GetString(Integer AID) const
{
    static const UnicodeString Empty;
    if (AID <= 0) return Empty;
    if (size_t(AID) < FDirect.size()) return FDirect[size_t(AID)] ? *FDirect[size_t(AID)] : Empty;
    for (const TJEBIndexedString* Entry = (*FByID)[IDBucket(AID)]; Entry; Entry = Entry->NextByID)
        if (Entry->ID == AID) return Entry->Text;
    return Empty;
}

TJEBIndexedStringField::TJEBIndexedStringField(UnicodeStringView AName, TJEBIndexedStrings* AStrings)
    : TJEBField(AName), FStrings(AStrings)
{
    FFlags |= jebffFilterByValues;
}

void TJEBIndexedStringField::GetValue(Variant& AValue, TJEBDataSelection* ASelection, Integer APosition)
{
    AValue = ASelection->GetValueAsInteger(APosition);
}

Integer TJEBIndexedStringField::Compare(const Variant& V1, const Variant& V2) const
{
    static const UnicodeString Empty;
    const UnicodeString& Text1 = IsNone(V1) ? Empty : FStrings->GetString(V1.AsInteger());
    const UnicodeString& Text2 = IsNone(V2) ? Empty : FStrings->GetString(V2.AsInteger());
    return zoLogicalCompare(Text1, Text2, true);
}

UnicodeString TJEBIndexedStringField::GetDisplayText(const Variant& V) const
{
    return IsNone(V) ? UnicodeString() : FStrings->GetString(V.AsInteger());
}

// ---- TJEBCalcField ----

TJEBCalcField::TJEBCalcField(UnicodeStringView AName) : TJEBField(AName), FFields(TJEBFields::Create(false))
{}

TJEBCalcField::TJEBCalcField(const TZOLXMLNode* ANode, const TJEBDataProvider* ADataProvider)
    : TJEBCalcField(ANode->Attributes()->GetValue(u"name"))
{
    SetCaption(ANode->Attributes()->GetValue(u"title"));
    for (Integer I = 0; I < ANode->Count(); ++I)
        if (TJEBField* Field = ADataProvider->FindField(ANode->Nodes(I)->NodeValue())) FFields->Add(Field);
    SetExpression(ANode->Attributes()->GetValue(u"expression"));
}

TJEBCalcField::~TJEBCalcField()
{
    delete FCompiled;
    delete FFields;
}

void TJEBCalcField::GetValue(Variant&, TJEBDataSelection*, Integer)
{
    throw EJEBFieldError::Unbound(this);
}

TJEBCalcField* TJEBCalcField::Clone() const
{
    TJEBCalcField* Result = TJEBCalcField::Create(Name());
    Result->SetCaption(Caption());
    Result->FFields->Assign(FFields);
    Result->SetExpression(FExpression);
    return Result;
}

void TJEBCalcField::SaveToNode(TZOLXMLNode* ANode) const
{
    TZOLXMLAttributes* Attributes = ANode->Attributes();
    if (!Name().empty()) Attributes->SetValue(u"name", Name());
    if (!Caption().empty()) Attributes->SetValue(u"title", Caption());
    if (!FExpression.empty()) Attributes->SetValue(u"expression", FExpression);
    for (TJEBField* Field : *FFields)
        ANode->Add(u"field")->SetNodeValue(Field->Name());
}

void TJEBCalcField::SetExpression(UnicodeStringView AText)
{
    if (AText == FExpression) return;
    delete std::exchange(FCompiled, nullptr);
    FExpression = AText;
    if (!FExpression.empty())
        FCompiled = TJEBCalcFieldExpressionFactory::Instance()->Compile(FExpression, true);
}

void TJEBCalcField::Calculate(Variant& AValue, const TJEBDataTableRow* ARow) const
{
    if (!FCompiled) {
        AValue = UnicodeString();
        return;
    }
    TJEBCalcFieldContext Context(FFields, ARow);
    AValue = FCompiled->Evaluate(&Context);
}

// ---- TJEBCalcFieldExpressionFactory ----

TJEBCalcFieldExpressionFactory* TJEBCalcFieldExpressionFactory::Instance()
{
    static TZOLSharedExpressionFactory<TJEBCalcFieldExpressionFactory> Shared;
    return Shared.Get();
}

void TJEBCalcFieldExpressionFactory::RegisterFunctions()
{
    inherited::RegisterFunctions();
    RegisterFunction(u"field", TZOLExpressionFunctionProc(this, &TJEBCalcFieldExpressionFactory::DoField), 1,
                     false, 0);
}

Variant TJEBCalcFieldExpressionFactory::DoField(TObject* AContext, const TZOLExpressionElements& AParams)
{
    Integer N = 0;
    if (!zoTryVarToInt(AParams.Evaluate(0, AContext), N))
        throw EInvalidArgument(UnicodeString(SJEBFieldInvalidArgument));
    const auto* Context = dynamic_cast<const TJEBCalcFieldContext*>(AContext);
    if (!Context || N < 0 || N >= Context->Fields->Count()) throw EInvalidArgument(SJEBFieldNotFound, {N});
    const TJEBField* Field = Context->Fields->Items(N);
    if (!Context->Row) return Field->Name();
    const Variant Value = GetRowValue(Context->Row, Field);
    if (!VarIsArray(Value)) return Field->GetDisplayText(Value);
    const Integer Low = VarArrayLowBound(Value, 1);
    return Low <= VarArrayHighBound(Value, 1) ? Field->GetDisplayText(VarArrayGet(Value, {Low}))
                                              : UnicodeString();
}
