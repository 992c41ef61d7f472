#pragma once

// The ID3v1 genre list (the genre numbers of ID3v1 and ID3v2 tags) and the lists of value suggestions
// that the tag editor offers.

#include "ZOL.Classes.StringList.h"

inline constexpr Integer YUBGenreCount = 148;

// The list name of 0 <= AIndex < 148, else empty.
[[nodiscard]] UnicodeString GenreName(Integer AIndex);
// The first index whose name equals AName ignoring case; -1 when none does.
[[nodiscard]] Integer GenreIndex(UnicodeStringView AName);
// GenreIndex above 0: "Blues" (0) counts as not found, so that writers keep it as text.
[[nodiscard]] bool TryGenreIndex(UnicodeStringView AName, Integer& AIndex);

// Suggestions for a field's values with a test of the values the field takes as its own.
class TYUBCustomValues : public TObject
{
    RTL_CLASS(TYUBCustomValues, TObject)
public:
    TYUBCustomValues();
    ~TYUBCustomValues() override;

    [[nodiscard]] virtual bool IsValid(UnicodeStringView AValue) = 0;
    virtual void Populate(TZOLStringList*) {}

    [[nodiscard]] TZOLStringList* Values() const noexcept { return FValues; }

private:
    TZOLStringList* FValues;
};

// Valid: the names of the genre list. Suggested: 33 further genres.
class TYUBCustomGenres : public TYUBCustomValues
{
    RTL_CLASS(TYUBCustomGenres, TYUBCustomValues)
public:
    TYUBCustomGenres() = default;

    void AfterConstruction() override;
    [[nodiscard]] bool IsValid(UnicodeStringView AValue) override { return GenreIndex(AValue) >= 0; }
    void Populate(TZOLStringList* AList) override;
};

// The one instance, made on first use.
[[nodiscard]] TYUBCustomGenres* YUBCustomGenres();
