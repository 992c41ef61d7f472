#pragma once

// An in-memory data provider for the data library's tests: eight fields of the usual kinds, rows held as
// variants, and helpers that build rows and generated libraries.

#include "JEB.Core.Fields.h"

#include <vector>

class TJEBTestProvider : public TJEBDataProvider
{
    RTL_CLASS_INLINE(TJEBTestProvider, TJEBDataProvider)
public:
    TJEBTestProvider() : FStrings(TJEBIndexedStrings::Create()) {}
    ~TJEBTestProvider() override { delete FStrings; }

    // The interned texts of Artist and Album.
    [[nodiscard]] TJEBIndexedStrings* Strings() const noexcept { return FStrings; }
    [[nodiscard]] TJEBField* Field(UnicodeStringView AName) const { return FindField(AName); }

    // A row of the provider's width with the given values by field name.
    [[nodiscard]] TJEBDataTableRow*
    NewRow(std::initializer_list<std::pair<UnicodeStringView, Variant>> AValues) const
    {
        TJEBDataTableRow* Row = TJEBDataTableRow::Create(FieldCount());
        for (const auto& [Name, Value] : AValues)
            Row->Values[size_t(Field(Name)->Index())] = Value;
        return Row;
    }

protected:
    void InitializeFields() override
    {
        AddKeyField(TJEBIntegerField::Create(u"ID"));
        AddField(TJEBIndexedStringField::Create(u"Artist", FStrings));
        AddField(TJEBIndexedStringField::Create(u"Album", FStrings));
        AddField(TJEBStringField::Create(u"Title"));
        AddField(TJEBIntegerField::Create(u"Year"));
        AddField(TJEBDurationField::Create(u"Duration"));
        AddField(TJEBFileSizeField::Create(u"Size"));
        AddField(TJEBFileNameField::Create(u"FileName"));
        AddField(TJEBDateTimeField::Create(u"Added"));
        AddField(TJEBStringField::Create(u"Genre"));
    }

private:
    TJEBIndexedStrings* FStrings;
};
