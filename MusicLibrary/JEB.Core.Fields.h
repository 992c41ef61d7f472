#pragma once

// The field classes of the data library, the interned string table behind indexed string fields and the
// calculated field with its expression language (the format-string functions and "field"(N)).

#include "JEB.Core.h"
#include "ZOL.FormatString.h"

#include <array>
#include <vector>

class TZOLExpression;

class TJEBIntegerField : public TJEBField
{
    RTL_CLASS(TJEBIntegerField, TJEBField)
public:
    explicit TJEBIntegerField(UnicodeStringView AName) : TJEBField(AName) { FFlags |= jebffFilterByValues; }

    void GetValue(Variant& AValue, TJEBDataSelection* ASelection, Integer APosition) override;
    // The value as a 32-bit integer (the low 32 bits of a 64-bit one).
    [[nodiscard]] Integer GetHash(const Variant& V) const override;
};

class TJEBInt64Field : public TJEBIntegerField
{
    RTL_CLASS(TJEBInt64Field, TJEBIntegerField)
public:
    using TJEBIntegerField::TJEBIntegerField;

    void GetValue(Variant& AValue, TJEBDataSelection* ASelection, Integer APosition) override;
};

// A user rating.
class TJEBMarkField : public TJEBIntegerField
{
    RTL_CLASS(TJEBMarkField, TJEBIntegerField)
public:
    using TJEBIntegerField::TJEBIntegerField;

    [[nodiscard]] Byte GetDefaultGroupDetailsKind() const override { return jebgdkAverage; }
};

// Bytes, shown as "0.00 MB".
class TJEBFileSizeField : public TJEBInt64Field
{
    RTL_CLASS(TJEBFileSizeField, TJEBInt64Field)
public:
    using TJEBInt64Field::TJEBInt64Field;

    [[nodiscard]] UnicodeString GetDisplayText(const Variant& V) const override;
    [[nodiscard]] Byte GetDefaultGroupDetailsKind() const override { return jebgdkSum; }
};

class TJEBDoubleField : public TJEBField
{
    RTL_CLASS(TJEBDoubleField, TJEBField)
public:
    using TJEBField::TJEBField;

    void GetValue(Variant& AValue, TJEBDataSelection* ASelection, Integer APosition) override;
    [[nodiscard]] TJEBFieldKind GetKind() const override { return TJEBFieldKind::fkFloat; }
    // The hash of the double's 8 bytes.
    [[nodiscard]] Integer GetHash(const Variant& V) const override;
};

// Days since 30 December 1899, the fraction the time of day; 0 shows as the empty text.
class TJEBDateTimeField : public TJEBDoubleField
{
    RTL_CLASS(TJEBDateTimeField, TJEBDoubleField)
public:
    using TJEBDoubleField::TJEBDoubleField;

    [[nodiscard]] UnicodeString GetDisplayText(const Variant& V) const override;
};

// Seconds, shown as hours, minutes and seconds.
class TJEBDurationField : public TJEBDoubleField
{
    RTL_CLASS(TJEBDurationField, TJEBDoubleField)
public:
    using TJEBDoubleField::TJEBDoubleField;

    [[nodiscard]] UnicodeString GetDisplayText(const Variant& V) const override;
    [[nodiscard]] Byte GetDefaultGroupDetailsKind() const override { return jebgdkSum; }
};

// Texts compare naturally ("track 9" before "Track 10"), ignoring case.
class TJEBStringField : public TJEBField
{
    RTL_CLASS(TJEBStringField, TJEBField)
public:
    explicit TJEBStringField(UnicodeStringView AName) : TJEBField(AName) { FFlags |= jebffFilterByValues; }

    void GetValue(Variant& AValue, TJEBDataSelection* ASelection, Integer APosition) override;
    [[nodiscard]] Integer Compare(const Variant& V1, const Variant& V2) const override;
    [[nodiscard]] TJEBFieldKind GetKind() const override { return TJEBFieldKind::fkString; }
};

// A full path. Paths compare as the file system does: case-sensitively, in equality and in the hash.
// It shows its file name and groups by its folder.
class TJEBFileNameField : public TJEBStringField
{
    RTL_CLASS(TJEBFileNameField, TJEBStringField)
public:
    explicit TJEBFileNameField(UnicodeStringView AName) : TJEBStringField(AName)
    {
        FFlags &= Byte(~jebffFilterByValues);
    }

    [[nodiscard]] bool ValuesEqual(const Variant& V1, const Variant& V2) const override;
    [[nodiscard]] Char GetAlphabeticIndex(const Variant& V) const override;
    [[nodiscard]] UnicodeString GetDisplayText(const Variant& V) const override;
    [[nodiscard]] TJEBFieldKind GetKind() const override { return TJEBFieldKind::fkFileName; }
    [[nodiscard]] UnicodeString GetGroupingText(const Variant& V) const override;
    // 0 for an empty text; a text of more than 65,535 characters hashes as no bytes.
    [[nodiscard]] Integer GetHash(const Variant& V) const override;
};

// The interned texts of a data source: each distinct text once under a positive ID, found by ID through
// a fixed table of 65,535 chained buckets that never rehashes. Filled before the data is read; no lock.
class TJEBIndexedStrings : public TObject
{
    RTL_CLASS(TJEBIndexedStrings, TObject)
public:
    static constexpr Cardinal BucketCount = 65535;

    TJEBIndexedStrings();
    ~TJEBIndexedStrings() override;
    TJEBIndexedStrings(const TJEBIndexedStrings&) = delete;
    TJEBIndexedStrings& operator=(const TJEBIndexedStrings&) = delete;

    // AHash 0 means the hash of the text's UTF-8 bytes. No check for an ID or text already present: the
    // entry added last wins.
    void Add(Integer AID, UnicodeStringView AText, Cardinal AHash = 0);
    // The empty text for an ID of 0 or less and for an unknown one.
    [[nodiscard]] const UnicodeString& GetString(Integer AID) const;
    [[nodiscard]] Integer MaxID() const noexcept { return FMaxID; }
    // How many texts were added: what was computed from the texts of IDs holds while it stays.
    [[nodiscard]] Cardinal AddCount() const noexcept { return FAddCount; }

private:
    struct TJEBIndexedString
    {
        Integer ID;
        TJEBIndexedString* NextByText;
        TJEBIndexedString* NextByID;
        UnicodeString Text;
        Cardinal Hash;
    };

    [[nodiscard]] static Cardinal IDBucket(Integer AID);

    std::unique_ptr<std::array<TJEBIndexedString*, BucketCount>> FByText;
    std::unique_ptr<std::array<TJEBIndexedString*, BucketCount>> FByID;
    // The texts of the IDs below DirectIDs by ID, the entry added last for each: a row's text is then one
    // memory access instead of a chain walk.
    static constexpr Integer DirectIDs = 1 << 22;
    std::vector<const UnicodeString*> FDirect;
    Integer FMaxID = 0;
    Cardinal FAddCount = 0;
};

// Rows carry the ID of an interned text.
class TJEBIndexedStringField : public TJEBField
{
    RTL_CLASS(TJEBIndexedStringField, TJEBField)
public:
    // AStrings is not owned.
    TJEBIndexedStringField(UnicodeStringView AName, TJEBIndexedStrings* AStrings);

    void GetValue(Variant& AValue, TJEBDataSelection* ASelection, Integer APosition) override;
    [[nodiscard]] Integer Compare(const Variant& V1, const Variant& V2) const override;
    [[nodiscard]] UnicodeString GetDisplayText(const Variant& V) const override;
    [[nodiscard]] TJEBFieldKind GetKind() const override { return TJEBFieldKind::fkIndexedString; }

    [[nodiscard]] TJEBIndexedStrings* Strings() const noexcept { return FStrings; }

private:
    TJEBIndexedStrings* FStrings;
};

// A text computed from a row by a format-string expression whose "field"(N) reads the N-th source field.
// Its XML form: "name", "title" and "expression" attributes and one "field" child per source field.
class TJEBCalcField : public TJEBField
{
    RTL_CLASS(TJEBCalcField, TJEBField)
public:
    explicit TJEBCalcField(UnicodeStringView AName);
    // From XML: source fields named by unknown names are skipped.
    TJEBCalcField(const TZOLXMLNode* ANode, const TJEBDataProvider* ADataProvider);
    ~TJEBCalcField() override;

    // Never read from a selection: the provider reads the source fields instead.
    void GetValue(Variant& AValue, TJEBDataSelection* ASelection, Integer APosition) override;
    [[nodiscard]] TJEBFieldKind GetKind() const override { return TJEBFieldKind::fkString; }

    [[nodiscard]] TJEBCalcField* Clone() const;
    void SaveToNode(TZOLXMLNode* ANode) const;
    [[nodiscard]] bool IsValid() const { return FFields->Count() > 0 && !FExpression.empty(); }
    // Compiles a text that differs from the current one.
    void SetExpression(UnicodeStringView AText);
    [[nodiscard]] const UnicodeString& Expression() const noexcept { return FExpression; }
    // The empty string without an expression; errors of the expression pass to the caller.
    void Calculate(Variant& AValue, const TJEBDataTableRow* ARow) const;
    // The source fields, not owned.
    [[nodiscard]] TJEBFields* Fields() const noexcept { return FFields; }

private:
    UnicodeString FExpression;
    TZOLExpression* FCompiled = nullptr;
    TJEBFields* FFields;
};

// What "field"(N) reads: the calculated field's source fields and the row, which may be nil.
class TJEBCalcFieldContext : public TObject
{
    RTL_CLASS(TJEBCalcFieldContext, TObject)
public:
    TJEBCalcFieldContext(const TJEBFields* AFields, const TJEBDataTableRow* ARow) : Fields(AFields), Row(ARow)
    {}

    const TJEBFields* Fields;
    const TJEBDataTableRow* Row;
};

// The one factory of calculated-field expressions: the format-string functions and "field" with one
// argument. Created on first use, freed at exit.
class TJEBCalcFieldExpressionFactory : public TZOLFormatStringFactory
{
    RTL_CLASS(TJEBCalcFieldExpressionFactory, TZOLFormatStringFactory)
public:
    TJEBCalcFieldExpressionFactory() = default;

    [[nodiscard]] static TJEBCalcFieldExpressionFactory* Instance();

protected:
    void RegisterFunctions() override;

private:
    Variant DoField(TObject* AContext, const TZOLExpressionElements& AParams);
};
