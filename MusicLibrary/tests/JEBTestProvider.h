#pragma once

// An in-memory data provider for the data library's tests: fields of the usual kinds, rows held as
// variants in the provider's field order, a cursor over them, and a generated library.

#include "JEB.Core.Fields.h"

#include "RTL.Conversions.h"

#include <atomic>
#include <random>
#include <vector>

class TJEBTestProvider;

// Walks the provider's rows; a position is the place of a field among the request's fetched fields.
class TJEBTestSelection : public TJEBDataSelection
{
    RTL_CLASS_INLINE(TJEBTestSelection, TJEBDataSelection)
public:
    TJEBTestSelection(const std::vector<std::vector<Variant>>& ARows, const TJEBFields* AFetchFields)
        : FRows(ARows)
    {
        for (TJEBField* Field : *AFetchFields)
            FColumns.push_back(size_t(Field->Index()));
    }

    double GetValueAsDouble(Integer APosition) override { return Value(APosition).AsDouble(); }
    Int64 GetValueAsInt64(Integer APosition) override { return Value(APosition).AsInt64(); }
    Integer GetValueAsInteger(Integer APosition) override { return Value(APosition).AsInteger(); }
    const Char* GetValueAsStringData(Integer APosition, Integer& ALength) override
    {
        FText = VarToStr(Value(APosition));
        ALength = Integer(FText.size());
        return FText.data();
    }
    bool MoveFirst() override
    {
        FIndex = 0;
        return FIndex < FRows.size();
    }
    bool MoveNext() override { return ++FIndex < FRows.size(); }

private:
    [[nodiscard]] const Variant& Value(Integer APosition) const
    {
        return FRows[FIndex][FColumns[size_t(APosition)]];
    }

    const std::vector<std::vector<Variant>>& FRows;
    std::vector<size_t> FColumns;
    size_t FIndex = 0;
    UnicodeString FText;
};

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

    // A row of values by field name; the others stay empty.
    void AddRow(std::initializer_list<std::pair<UnicodeStringView, Variant>> AValues)
    {
        std::vector<Variant>& Row = Rows.emplace_back(size_t(FieldCount()));
        for (const auto& [Name, Value] : AValues)
            Row[size_t(Field(Name)->Index())] = Value;
    }

    // ACount tracks by AArtists artists with ten albums each, the same for the same seed.
    void Generate(Integer ACount, Integer AArtists, unsigned ASeed = 1)
    {
        std::mt19937 Random(ASeed);
        for (Integer I = 1; I <= AArtists; ++I)
            FStrings->Add(I, u"Artist " + IntToStr(I));
        for (Integer I = 1; I <= AArtists * 10; ++I)
            FStrings->Add(AArtists + I, u"Album " + IntToStr(I));
        static constexpr UnicodeStringView Words[] = {u"love",  u"night", u"blue", u"song",  u"heart",
                                                      u"dance", u"rain",  u"fire", u"dream", u"road"};
        Rows.reserve(Rows.size() + size_t(ACount));
        for (Integer I = 0; I < ACount; ++I) {
            const Integer Artist = Integer(Random() % Cardinal(AArtists)) + 1;
            const Integer Album = AArtists + (Artist - 1) * 10 + Integer(Random() % 10) + 1;
            const UnicodeString Title = UnicodeString(Words[Random() % 10]) + u" " +
                                        UnicodeString(Words[Random() % 10]) + u" " +
                                        IntToStr(Integer(Random() % 100));
            AddRow({{u"ID", I + 1},
                    {u"Artist", Artist},
                    {u"Album", Album},
                    {u"Title", Title},
                    {u"Year", 1960 + Integer(Random() % 60)},
                    {u"Duration", double(60 + Random() % 600)},
                    {u"Size", Int64(1000000 + Random() % 9000000)},
                    {u"FileName", u"/music/" + IntToStr(Artist) + u"/" + IntToStr(I) + u".mp3"}});
        }
    }

    std::vector<std::vector<Variant>> Rows;
    // Whether CreateDataSelection opens a cursor.
    bool CanServe = true;
    UnicodeString BannerText;
    TInterfacePtr<IInterface> Continuation;
    // The requests that opened a cursor.
    std::atomic<Integer> Selections = 0;

protected:
    bool CreateDataSelection(TJEBDataRequest* ARequest,
                             std::unique_ptr<TJEBDataSelection>& ASelection) override
    {
        if (!CanServe) return false;
        ++Selections;
        ASelection.reset(TJEBTestSelection::Create(Rows, ARequest->FetchFields()));
        ASelection->SetBannerText(BannerText);
        ASelection->SetContinuation(Continuation);
        return true;
    }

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
